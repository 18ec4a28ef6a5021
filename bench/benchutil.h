#pragma once
// What the benchmarks share: a timing line beside the bare SQL doing the same work.
#include <cstdio>

namespace kolva::bench {

inline void report(const char* what, double ours, double bare) {
    if (bare > 0)
        std::printf("  %-52s %9.3f ms   bare %9.3f ms   ratio %5.2f\n", what, ours, bare, ours / bare);
    else
        std::printf("  %-52s %9.3f\n", what, ours);
    std::fflush(stdout);
}

} // namespace kolva::bench
