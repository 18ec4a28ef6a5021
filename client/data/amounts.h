#pragma once
#include <QString>

namespace kolva {

// The amount in capital numerals for the "大写" lines of printed documents, after rounding to cents
// (halves to even): every digit with the unit of its position, zeros included, e.g. 1005.2 gives
// 壹仟零百零拾伍元贰角零分. A negative amount gives "负" and the capitals of its absolute value.
// Throws Error for amounts of 10^12 and more (no unit for such digits) and for non-finite values.
QString SmallTOBig(double amount);

// The largest magnitude a shop ever enters in a column of each sort. Beyond it a value is a typing or
// file mistake that would wreck every total it enters (1e308 makes them infinite); it is refused with
// the column named. Amounts stay far inside what cents in 64 bits and the capital numerals can hold.
enum class Magnitude { Quantity, Price, Discount, Amount };
double magnitudeBound(Magnitude sort);
// "" when value is within the bound of its sort; else the refusal naming the column by its title:
// "数量超出范围(最大100000000),不能存盘: 1e+308".
QString outOfRange(const QString& title, double value, Magnitude sort);

// Days in a month of the Gregorian calendar (month 1..12; 0 for any other month).
int monthday(int year, int month);

} // namespace kolva
