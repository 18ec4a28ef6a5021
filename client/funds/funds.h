#pragma once
// Other income and other expense entries: one numbered row each (date, department, summary, number,
// amount, employee, remark), entered a day at a time and never changed once stored.
#include "report.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace kolva {
class Db;
}

namespace kolva::funds {

// The income side or the expense side; the two are twins.
struct Side {
    bool income = true;
    QString word() const { return income ? QStringLiteral("zj2_in") : QStringLiteral("zj2_out"); }
    QString table() const { return word() + QStringLiteral("_all"); }
    QString moneyColumn() const { return income ? QStringLiteral("in_money") : QStringLiteral("out_money"); }
    QString amountLabel() const { return income ? QStringLiteral("收入金额") : QStringLiteral("支出金额"); }
    QString caption() const { return income ? QStringLiteral("其他收入情况") : QStringLiteral("其他支出情况"); }
    QString windowClass() const { return QStringLiteral("T") + word() + QStringLiteral("Form"); }
};

struct Entry {
    QDate date;
    QString department;
    QString brief;
    QString code;
    QString amount; // as typed; empty stores no amount
    QString name1;
    QString remarks;
};

// The stored entries of a day in number order. Throws DbError.
QList<Entry> day(Db& db, const Side& side, const QDate& date);
// The first number of a day: YYMMDD0001.
QString firstNumber(const QDate& date);
// The number "增加" proposes after the one shown: the next by its last four digits that is not stored;
// after a number not ending in four digits, the first free number of the day. Throws DbError.
QString nextFreeNumber(Db& db, const Side& side, const QString& shown, const QDate& date);
// What stops a save, in the window's order: the first missing box, then a number already stored, the
// number's form and an amount that is not a number. Throws DbError.
QStringList refusals(Db& db, const Side& side, const Entry& e);
// Stores the entry (after refusals() found nothing). Throws DbError (a number stored meanwhile by
// another client breaks nothing: the save is refused by the database's answer and nothing is stored).
void save(Db& db, const Side& side, const Entry& e);
// The voucher of one entry as the boxes hold it.
printing::Report voucher(Db& db, const Side& side, const Entry& e);

} // namespace kolva::funds
