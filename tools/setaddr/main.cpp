/*
 * Runs the address window until it is closed; the exit code comes from the event loop.
 */
#include "chg_ip.h"
#include "toolapp.h"

int main(int argc, char** argv) { return kolva::deploy::runTool<kolva::Tchg_ipForm>(argc, argv, QStringLiteral("setaddr")); }
