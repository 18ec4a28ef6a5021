// Codes and document numbers.
#include "db.h"
#include "errors.h"
#include "grobals.h"
#include "messages.h"

#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>

namespace kolva {

namespace {
// Six digits: two each for year, month and day.
QString yymmdd(const QDate& date) { return date.toString(QStringLiteral("yyMMdd")); }

// Accepts ASCII digits only; an empty string and full-width digits both fail.
bool allDigits(const QString& s) {
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Five digits at least: 42 gives C00042, while 100000 gives C100000, since the width is a minimum.
QString supplierCode(qint64 n) { return QStringLiteral("C%1").arg(n, 5, 10, QLatin1Char('0')); }
} // namespace

QString TgrobalsForm::cac_codefirst(const QString& department, const QDate& date) {
    QString shortCode;
    // A DbError outside a transaction is shown and the date-only code is used, as when the
    // department has no short code. Inside a transaction the error is rethrown to the
    // transaction's owner.
    try {
        QSqlQuery q = db_.exec(QStringLiteral("SELECT short FROM department WHERE department = ?"), {department});
        if (q.next())
            shortCode = q.value(0).toString();
    } catch (const DbError&) {
        if (db_.inTransaction())
            throw;
        messages().inform(QStringLiteral("数据库出错,恢复原来数据库"));
    }
    if (shortCode.isEmpty())
        return cac_codefirst1(date);
    // A department short code "sa" gives "SA-", then six date digits, then 0001.
    return shortCode.toUpper() + QLatin1Char('-') + yymmdd(date) + QStringLiteral("0001");
}

QString TgrobalsForm::cac_codefirst1(const QDate& date) { return yymmdd(date) + QStringLiteral("0001"); }

QString TgrobalsForm::codenext(const QString& code, bool* ok) {
    if (ok)
        *ok = true;
    if (code.isEmpty())
        return {};
    // The counter is the last four characters: codenext("X-0009") gives "X-0010", and 9999 becomes
    // 10000, one character longer. In a code of four characters or fewer, every character is
    // counter.
    const QString counter = code.right(4);
    if (!allDigits(counter)) {
        if (ok)
            *ok = false;
        return {};
    }
    const QString prefix = code.left(code.size() - counter.size());
    return prefix + QStringLiteral("%1").arg(counter.toLongLong() + 1, 4, 10, QLatin1Char('0'));
}

QString TgrobalsForm::codenext_gxfdm(const QString& t, const QStringList& listedCodes) {
    static const QRegularExpression cCode(QStringLiteral("^C\\d{5}$"));
    QSet<QString> taken;
    try {
        // The table name is checked before it goes into the SQL text. If the query fails outside a
        // transaction, taken stays empty and C00001 is returned.
        QSqlQuery q = db_.exec(QStringLiteral("SELECT code FROM %1 WHERE code LIKE 'C%'").arg(checkedIdentifier(t)));
        while (q.next())
            taken.insert(q.value(0).toString());
    } catch (const DbError&) {
        if (db_.inTransaction())
            throw;
        messages().inform(QStringLiteral("数据库出错,恢复原来数据库"));
    }
    if (!taken.contains(QStringLiteral("C00001")))
        return QStringLiteral("C00001");
    // Starts from the last listed code of the form C plus five digits, or from C00001 if there is
    // none, and steps up past every taken code. With C00001 and C00002 taken and C00002 listed
    // last, the result is C00003.
    QString candidate = QStringLiteral("C00001");
    for (auto it = listedCodes.crbegin(); it != listedCodes.crend(); ++it) {
        if (cCode.match(*it).hasMatch()) {
            candidate = *it;
            break;
        }
    }
    qint64 n = candidate.mid(1).toLongLong();
    while (taken.contains(candidate))
        candidate = supplierCode(++n);
    return candidate;
}

QString TgrobalsForm::codenext_wzdm(const QString& prefixIn) {
    const QString prefix = prefixIn.isEmpty() ? QStringLiteral("C") : prefixIn;
    QStringList codes;
    try {
        // A free first code is returned at once, under the prefix exactly as given.
        if (!db_.scalar(QStringLiteral("SELECT 1 FROM wzdm WHERE code = ?"), {prefix + QStringLiteral("-00001")})
                 .isValid())
            return prefix + QStringLiteral("-00001");
        // Case-insensitive order, ties by exact code: the same on both engines whatever the server locale.
        const QString byCode = db_.isPostgres() ? QStringLiteral("upper(code) COLLATE \"C\", code COLLATE \"C\"")
                                                : QStringLiteral("upper(code), code");
        QSqlQuery q = db_.exec(QStringLiteral("SELECT code FROM wzdm WHERE %1 ORDER BY %2")
                                   .arg(db_.containsExpr(QStringLiteral("upper(code)"), QStringLiteral("upper(?)")), byCode),
                               {prefix});
        while (q.next())
            codes << q.value(0).toString();
    } catch (const DbError&) {
        if (db_.inTransaction())
            throw;
        messages().inform(QStringLiteral("数据库出错,恢复原来数据库"));
        return {};
    }
    // Walks the codes from the end of the sorted list. It takes the first whose text after the
    // prefix and one separator is all digits, at most nine of them, so the value read stays well
    // inside qint64. If none qualifies, numbering starts at 1.
    qint64 number = 1;
    for (auto it = codes.crbegin(); it != codes.crend(); ++it) {
        const QString suffix = it->mid(prefix.size() + 1);
        if (allDigits(suffix) && suffix.size() <= 9) {
            number = suffix.toLongLong() + 1;
            break;
        }
    }
    // Past 99999 the code no longer fits five digits, so the caller gets an empty string, as on a
    // database error.
    if (number > 99999)
        return {};
    // For example, prefix "a" with A-00001 and A-00007 stored gives A-00008.
    return prefix.toUpper() + QStringLiteral("-%1").arg(number, 5, 10, QLatin1Char('0'));
}

} // namespace kolva
