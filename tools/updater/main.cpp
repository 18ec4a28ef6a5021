/*
 * Runs the updater window until it is closed; the exit code comes from the event loop.
 */
#include "update1.h"
#include "toolapp.h"

int main(int argc, char** argv) { return kolva::deploy::runTool<kolva::Tupdate1Form>(argc, argv, QStringLiteral("updater")); }
