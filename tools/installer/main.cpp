/*
 * Runs the installer window until it is closed; the exit code comes from the event loop.
 */
#include "odbc_setup.h"
#include "toolapp.h"

int main(int argc, char** argv) { return kolva::deploy::runTool<kolva::Tkolva_odbc_setupForm>(argc, argv, QStringLiteral("installer")); }
