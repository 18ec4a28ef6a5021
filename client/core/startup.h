#pragma once

namespace kolva {

// The client's main routine: single-instance guard, data module, first window, event loop.
int runClient(int argc, char** argv);

} // namespace kolva
