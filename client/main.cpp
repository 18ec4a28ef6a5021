#include "startup.h"

int main(int argc, char** argv) { return kolva::runClient(argc, argv); }
