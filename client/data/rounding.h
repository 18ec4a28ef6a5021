#pragma once

namespace kolva {

// Rounds to the given number of decimals, halves to the even neighbour, on long double.
// The one rounding rule of the program (amounts to cents, averages to thousandths).
long double roundHalfEven(long double value, int decimals);

// Cent rounding of an amount.
inline double roundMoney(long double value) { return double(roundHalfEven(value, 2)); }

} // namespace kolva
