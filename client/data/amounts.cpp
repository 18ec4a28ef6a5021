/*
 * Checks entered numbers against a bound for their column sort, spells amounts in capital numerals
 * digit by digit, and gives month lengths.
 */
#include "amounts.h"
#include "errors.h"
#include "rounding.h"

#include <cmath>

namespace kolva {

namespace {
// Indexed by digit value 0..9.
const char16_t kNumerals[] = u"零壹贰叁肆伍陆柒捌玖";
// Unit of each digit position, from cents (-2) up to hundreds of billions (11).
const char16_t kUnits[] = u"分角元拾百仟万拾佰千亿十佰千";
constexpr int kLowestPosition = -2;
constexpr int kHighestPosition = 11;
} // namespace

double magnitudeBound(Magnitude sort) {
    switch (sort) {
    case Magnitude::Quantity:
        return 1e8; // a hundred million copies
    case Magnitude::Price:
        return 1e7;
    case Magnitude::Discount:
        return 1e4; // percent
    case Magnitude::Amount:
        break;
    }
    // Amount, and any value outside the enumerators, ends here.
    return 1e11; // capitals reach 10^12; a year's totals in cents stay exact
}

QString outOfRange(const QString& title, double value, Magnitude sort) {
    const double bound = magnitudeBound(sort);
    // NaN and infinities fail isfinite and are refused like any value past the bound; the bound
    // itself is accepted. For example, outOfRange("单价", 2e7, Magnitude::Price) names 10000000 as
    // the maximum.
    if (std::isfinite(value) && std::fabs(value) <= bound)
        return {};
    return QStringLiteral("%1超出范围(最大%2),不能存盘: %3")
        .arg(title, QString::number(bound, 'f', 0), QString::number(value, 'g', 15));
}

QString SmallTOBig(double amount) {
    if (!std::isfinite(amount))
        throw Error(QStringLiteral("金额无效，不能转换为大写"));
    // Rounded to two decimals, not scaled: 1005.2 stays 1005.20.
    const long double cents = roundHalfEven(amount, 2);
    if (cents < 0)
        return QStringLiteral("负") + SmallTOBig(double(-cents));

    // The two-decimal text without its point: 1005.2 becomes "100520", six digits whose last is
    // cents. Fourteen digits is the most the positions have units for, so 10^12, with fifteen, is
    // refused.
    const QString digits = QString::number(double(cents), 'f', 2).remove(QLatin1Char('.'));
    if (digits.size() > kHighestPosition - kLowestPosition + 1)
        throw Error(QStringLiteral("金额过大，不能转换为大写"));

    QString result;
    int position = kLowestPosition;
    // Walks from the cents digit leftward, prepending the unit and then the numeral: "100520"
    // yields 零分, 贰角, 伍元, 零拾, 零百, 壹仟 in turn.
    for (qsizetype i = digits.size() - 1; i >= 0; --i, ++position) {
        const int digit = digits.at(i).digitValue();
        result.prepend(QChar(kUnits[position - kLowestPosition]));
        result.prepend(QChar(kNumerals[digit]));
    }
    return result;
}

int monthday(int year, int month) {
    switch (month) {
    case 2:
        // Gregorian leap rule: 2000 gives 29 and 1900 gives 28.
        return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0 ? 29 : 28;
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12:
        return 31;
    default:
        return 0;
    }
}

} // namespace kolva
