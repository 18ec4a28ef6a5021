#include "rounding.h"

#include <cmath>

namespace kolva {

long double roundHalfEven(long double value, int decimals) {
    long double scale = 1.0L;
    for (int i = 0; i < decimals; ++i)
        scale *= 10.0L;
    // Amounts arrive as binary doubles (1.005 is 1.00499999...); the scaled value is first rounded to
    // 9 significant decimals beyond the cent so that a decimal half is recognised as a half.
    long double scaled = value * scale;
    const long double snapped = std::nearbyint(scaled * 1e6L) / 1e6L;
    return std::nearbyint(snapped) / scale; // the default rounding mode: nearest, ties to even
}

} // namespace kolva
