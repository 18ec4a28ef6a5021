#include "adminforms.h"
#include "startup.h"

int main(int argc, char** argv) {
    kolva::admin::registerWindows();
    return kolva::runClient(argc, argv);
}
