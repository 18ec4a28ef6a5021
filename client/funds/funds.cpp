/*
 * Reads, numbers, checks, stores and prints the other-income and other-expense entries, and every
 * statement targets the table and money column that the given Side names. The entry window calls
 * day() to list a date, nextFreeNumber() to propose a number, refusals() and then save() to store
 * an entry, and voucher() to print what its boxes hold. refusals() and nextFreeNumber() share the
 * stored() count, and save() expects refusals() to have come back empty.
 */
#include "funds.h"
#include "amounts.h"
#include "csv.h"
#include "db.h"
#include "grobals.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace kolva::funds {

QList<Entry> day(Db& db, const Side& side, const QDate& date) {
    QList<Entry> out;
    QSqlQuery q = db.exec(QStringLiteral("SELECT date1, department, brief, code1, %1, name1, remarks FROM %2 "
                                         "WHERE date1 = ? ORDER BY %3")
                              .arg(side.moneyColumn(), side.table(), db.binary(QStringLiteral("code1"))),
                          {date});
    while (q.next()) {
        // The money column may be null, and then it becomes an empty amount, matching save()
        // storing an empty amount as null. Otherwise up to 15 significant digits are kept, so a
        // stored 12.5 reads back as "12.5" without trailing zeros.
        const QVariant money = q.value(4);
        out << Entry{q.value(0).toDate(),
                     q.value(1).toString(),
                     q.value(2).toString(),
                     q.value(3).toString(),
                     money.isNull() ? QString() : QString::number(money.toDouble(), 'g', 15),
                     q.value(5).toString(),
                     q.value(6).toString()};
    }
    return out;
}

QString firstNumber(const QDate& date) { return TgrobalsForm::cac_codefirst1(date); }

namespace {
bool stored(Db& db, const Side& side, const QString& code) {
    return db.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE code1 = ?").arg(side.table()), {code}).toInt() > 0;
}
} // namespace

QString nextFreeNumber(Db& db, const Side& side, const QString& shown, const QDate& date) {
    bool ok = false;
    // The shown number is trimmed before stepping. When it cannot be stepped (ok false) or steps
    // to nothing, counting starts over from the day's first number. The loop then steps past every
    // number already in the table.
    QString candidate = TgrobalsForm::codenext(shown.trimmed(), &ok);
    if (!ok || candidate.isEmpty())
        candidate = firstNumber(date);
    while (stored(db, side, candidate))
        candidate = TgrobalsForm::codenext(candidate);
    return candidate;
}

QStringList refusals(Db& db, const Side& side, const Entry& e) {
    QStringList out;
    // The else-if chain reports only the first empty box among department, number and summary. The
    // checks below can each add a further message for the same save.
    if (e.department.trimmed().isEmpty())
        out << QStringLiteral("部门不能为空");
    else if (e.code.trimmed().isEmpty())
        out << QStringLiteral("单号不能为空");
    else if (e.brief.trimmed().isEmpty())
        out << QStringLiteral("摘要不能为空");
    const QString code = e.code.trimmed();
    if (!code.isEmpty() && stored(db, side, code))
        out << QStringLiteral("单号重复,请重新输入一个单号");
    // At least one character must come before the four final digits: "A0001" and "00001" pass,
    // while "0001" and "A001" fail.
    static const QRegularExpression form(QStringLiteral("^.+\\d{4}$"));
    if (!code.isEmpty() && !form.match(code).hasMatch())
        out << QStringLiteral("单号须以四位数字结尾,请重新输入单号");
    if (!e.amount.trimmed().isEmpty()) {
        // A typed amount that does not parse as a finite number is refused outright. Otherwise
        // outOfRange() returns a message only when the value exceeds the amount magnitude, and an
        // empty answer adds nothing.
        const std::optional<double> amount = csv::finite(e.amount);
        if (!amount)
            out << QStringLiteral("金额请输入数字");
        else if (const QString big = outOfRange(side.amountLabel(), *amount, Magnitude::Amount); !big.isEmpty())
            out << big;
    }
    return out;
}

void save(Db& db, const Side& side, const Entry& e) {
    const QString amount = e.amount.trimmed();
    // Text fields are stored trimmed and remarks exactly as typed. An empty amount goes in as a
    // typed null double.
    db.exec(QStringLiteral("INSERT INTO %1 (date1, department, brief, code1, %2, name1, remarks) VALUES (?, ?, ?, ?, ?, ?, ?)")
                .arg(side.table(), side.moneyColumn()),
            {e.date, e.department.trimmed(), e.brief.trimmed(), e.code.trimmed(),
             amount.isEmpty() ? QVariant(QMetaType(QMetaType::Double)) : QVariant(csv::finite(amount).value_or(0)), e.name1.trimmed(),
             e.remarks});
}

printing::Report voucher(Db& db, const Side& side, const Entry& e) {
    using printing::Item;
    printing::Report rep;
    rep.documentName = side.caption();
    rep.format = printing::PageFormat::s210x140();
    // Items are laid out across the printable width, which is the page width less the left and
    // right margins.
    const qreal width = rep.format->sizeMm().width() - rep.margins.left() - rep.margins.right();
    rep.pageHeader.height = 14;
    rep.pageHeader.add(Item::label({0, 0, width, 10},
                                   companyName(db) + (side.income ? QStringLiteral("其它收入单") : QStringLiteral("其它支出单")),
                                   Qt::AlignHCenter)
                           .withFont(printing::printFont(15, true)));
    const QList<QPair<QString, QString>> fields{
        {QStringLiteral("日期："), e.date.toString(QStringLiteral("yyyy-MM-dd"))},
        {QStringLiteral("单号："), e.code},
        {QStringLiteral("部门："), e.department},
        {QStringLiteral("经手人："), e.name1},
        {QStringLiteral("摘要："), e.brief},
        {side.amountLabel() + QStringLiteral("："), QStringLiteral("￥") + e.amount.trimmed() + QStringLiteral("元")},
        {QStringLiteral("备注："), e.remarks}};
    const qreal line = 9;
    for (qsizetype i = 0; i < fields.size(); ++i)
        rep.title.add(Item::label({0, i * line, width, line}, fields[i].first + fields[i].second).withFont(printing::printFont(11)));
    // Seven fields at 9 mm each plus 4 mm give a 67 mm title band under the 14 mm page header.
    rep.title.height = fields.size() * line + 4;
    printing::addPageNumberFooter(rep);
    return rep;
}

} // namespace kolva::funds
