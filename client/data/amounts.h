#pragma once
#include <QString>

namespace kolva {

// The amount in capital numerals for the "大写" lines of printed documents, after rounding to cents
// (halves to even): every digit with the unit of its position, zeros included, e.g. 1005.2 gives
// 壹仟零百零拾伍元贰角零分. A negative amount gives "负" and the capitals of its absolute value.
// Throws Error for amounts of 10^12 and more (no unit for such digits) and for non-finite values.
QString SmallTOBig(double amount);

// Days in a month of the Gregorian calendar (month 1..12; 0 for any other month).
int monthday(int year, int month);

} // namespace kolva
