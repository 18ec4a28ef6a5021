/*
 * Decides who may log on and what each operator may do, and carries out the log-on attempt against
 * the database. The super user is recognised by name and passes every check without a lookup. Any
 * other operator needs a name row whose empowers column is 是. attempt first records the operator
 * in userunit and resets the handoff files; it then checks the password against the single stored
 * hash, and on success it replaces a cleartext password with its hash.
 */
#include "logon.h"
#include "grobals.h"
#include "db.h"
#include "handoff.h"
#include "passwords.h"

#include <QSqlQuery>

namespace kolva {

// The count and the insert run in one transaction, so the row is created only when the table is
// empty; on an existing database this changes nothing.
void LogonService::ensureUserunit() {
    Db::Transaction tx(db_);
    if (db_.scalar(QStringLiteral("SELECT count(*) FROM userunit")).toInt() == 0)
        db_.exec(QStringLiteral("INSERT INTO userunit (userunit, superuser) VALUES (?, ?)"),
                 {QStringLiteral("本公司"), kSuperUser});
    tx.commit();
}

QStringList LogonService::operators() {
    QStringList out;
    QSqlQuery su = db_.exec(QStringLiteral("SELECT superuser FROM userunit ORDER BY %1").arg(db_.storedOrder()));
    if (su.next())
        out << su.value(0).toString();
    QSqlQuery q = db_.exec(QStringLiteral("SELECT name FROM name WHERE empowers = ? ORDER BY %1").arg(db_.storedOrder()),
                           {QStringLiteral("是")});
    while (q.next())
        out << q.value(0).toString();
    return out;
}

bool LogonService::mayLogOn(const QString& op) {
    return op == kSuperUser ||
           (!op.isEmpty() &&
            db_.scalar(QStringLiteral("SELECT 1 FROM name WHERE name = ? AND empowers = ?"), {op, QStringLiteral("是")}).isValid());
}

// Need::Super refuses everyone but the super user. Entry accepts only 录入, while Use also accepts
// 查询. An operator who may no longer log on is refused before any rights lookup.
bool LogonService::may(const QString& op, const QString& word, Need need) {
    if (op == kSuperUser)
        return true;
    if (need == Need::Super || !mayLogOn(op))
        return false;
    TgrobalsForm g(db_);
    return g.seek3(op, word, QStringLiteral("录入")) || (need == Need::Use && g.seek3(op, word, QStringLiteral("查询")));
}

QString LogonService::credentialTable(const QString& op) {
    return op == kSuperUser ? QStringLiteral("userunit") : QStringLiteral("name");
}

QString LogonService::credentialKey(const QString& op) {
    return op == kSuperUser ? QStringLiteral("superuser") : QStringLiteral("name");
}

bool LogonService::attempt(const QString& op, const QString& password) {
    db_.exec(QStringLiteral("UPDATE userunit SET username = ?"), {op});
    handoff::writeLine(QString::fromLatin1(handoff::kName), op);
    handoff::writeLine(QString::fromLatin1(handoff::kCode), QString());
    handoff::writeLine(QString::fromLatin1(handoff::kCk), QString());
    if (!handoff::exists(QString::fromLatin1(handoff::kFunction)))
        handoff::writeLines(QString::fromLatin1(handoff::kFunction),
                            {QStringLiteral("in_fk=0"), QStringLiteral("show=0"), QStringLiteral("show_sk=0")});

    const QString table = credentialTable(op);
    const QString key = credentialKey(op);
    QSqlQuery q = db_.exec(QStringLiteral("SELECT secu FROM %1 WHERE %2 = ?").arg(table, key), {op});
    QStringList stored;
    while (q.next())
        stored << q.value(0).toString();
    // Both zero rows (an unknown operator) and several rows fail the log-on, even though the
    // attempt has already been recorded above.
    if (stored.size() != 1)
        return false;
    const passwords::Check check = passwords::verify(stored.first(), password);
    if (check.ok && check.rehash)
        db_.exec(QStringLiteral("UPDATE %1 SET secu = ? WHERE %2 = ?").arg(table, key), {passwords::hash(password), op});
    return check.ok;
}

} // namespace kolva
