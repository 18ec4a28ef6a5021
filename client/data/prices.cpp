// Purchase prices and price columns of result tables.
#include "db.h"
#include "errors.h"
#include "grobals.h"
#include "messages.h"
#include "pgcopy.h"
#include "rounding.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QSqlQuery>

namespace kolva {

namespace {
struct Running {
    long double money = 0;
    long double num = 0;
    void add(double price, double quantity, double taxRate) {
        // Each step is rounded to cents, as the amounts were when added up one line at a time.
        money = roundHalfEven(price * (long double)quantity * taxRate / 100.0L + money, 2);
        num += quantity;
    }
    void add(const QSqlQuery& q) { add(q.value(1).toDouble(), q.value(2).toDouble(), q.value(3).toDouble()); }
    double price() const { return num == 0 ? 0.0 : double(roundHalfEven(money / num, 3)); }
};
QHash<QString, double> pricesOf(const QHash<QString, Running>& running) {
    QHash<QString, double> out;
    out.reserve(running.size());
    for (auto it = running.cbegin(); it != running.cend(); ++it)
        out.insert(it.key(), it.value().price());
    return out;
}

// PostgreSQL: the lines in the server's binary form, in stored order without a sort. A plain sequential
// scan returns a table's rows in their stored order (ctid order) when it is neither split among parallel
// workers nor joined halfway into another client's scan of the same table; both settings are made for
// the pass only, and the plan is asked for first. Should it be anything but that plain scan, the lines
// are read sorted by their place instead (a sort of the whole table on the server: slower, same result).
QHash<QString, Running> storedOrderPass(Db& db) {
    const QString lines = QStringLiteral("SELECT wz_code, wz_price::float8, wz_num::float8, tax_rate::float8 FROM in_all");
    Db::Transaction settings(db); // rolled back at the end: it takes the settings back, and nothing was written
    db.exec(QStringLiteral("SELECT set_config('max_parallel_workers_per_gather', '0', true), "
                           "set_config('synchronize_seqscans', 'off', true)"));
    const QJsonObject plan = QJsonDocument::fromJson(db.scalar(QStringLiteral("EXPLAIN (FORMAT JSON) ") + lines).toByteArray())
                                 .array()
                                 .at(0)
                                 .toObject()
                                 .value(QLatin1String("Plan"))
                                 .toObject();
    const bool plainScan = plan.value(QLatin1String("Node Type")).toString() == QLatin1String("Seq Scan") &&
                           !plan.contains(QLatin1String("Plans"));
    QHash<QByteArray, Running> byCode;
    pgcopy::read(db, plainScan ? lines : lines + QStringLiteral(" ORDER BY ctid"), 4, [&](const pgcopy::Field* f) {
        const QByteArrayView code = f[0].bytes();
        auto it = byCode.find(QByteArray::fromRawData(code.data(), code.size())); // looked up without a copy
        if (it == byCode.end())
            it = byCode.insert(code.toByteArray(), Running());
        it->add(f[1].float8(), f[2].float8(), f[3].float8());
    });
    QHash<QString, Running> running;
    running.reserve(byCode.size());
    for (auto it = byCode.cbegin(); it != byCode.cend(); ++it)
        running.insert(QString::fromUtf8(it.key()), it.value());
    return running;
}
} // namespace

double TgrobalsForm::jj_price(const QString& goods) {
    Running r;
    try {
        QSqlQuery q = db_.exec(QStringLiteral("SELECT wz_code, wz_price, wz_num, tax_rate FROM in_all WHERE wz_code = ? "
                                              "ORDER BY %1")
                                   .arg(db_.storedOrder()),
                               {goods});
        while (q.next())
            r.add(q);
    } catch (const DbError&) {
        if (db_.inTransaction())
            throw;
        return 0;
    }
    return r.price();
}

QHash<QString, double> TgrobalsForm::jj_prices() {
    QHash<QString, Running> running;
    try {
        if (db_.isPostgres())
            return pricesOf(storedOrderPass(db_));
        QSqlQuery q = db_.stream(QStringLiteral("SELECT wz_code, wz_price, wz_num, tax_rate FROM in_all ORDER BY %1")
                                     .arg(db_.storedOrder()));
        while (q.next())
            running[q.value(0).toString()].add(q);
    } catch (const DbError&) {
        if (db_.inTransaction())
            throw;
        return {};
    }
    return pricesOf(running);
}

QHash<QString, double> TgrobalsForm::jj_prices(const QStringList& goods) {
    QHash<QString, Running> running;
    const QStringList unique = QSet<QString>(goods.cbegin(), goods.cend()).values();
    try {
        for (qsizetype i = 0; i < unique.size(); i += 500) {
            const QStringList part = unique.mid(i, 500);
            QSqlQuery q = db_.exec(QStringLiteral("SELECT wz_code, wz_price, wz_num, tax_rate FROM in_all WHERE wz_code IN (%1) "
                                                  "ORDER BY %2")
                                       .arg(QStringList(part.size(), QStringLiteral("?")).join(QLatin1Char(',')), db_.storedOrder()),
                                   QVariantList(part.cbegin(), part.cend()));
            while (q.next())
                running[q.value(0).toString()].add(q);
        }
    } catch (const DbError&) {
        if (db_.inTransaction())
            throw;
        return {};
    }
    return pricesOf(running);
}

void TgrobalsForm::cal_price(const QString& t) {
    if (run(QStringLiteral("UPDATE %1 SET wz_price = wz_money / wz_num WHERE wz_num <> 0").arg(checkedIdentifier(t)), {}, t))
        run(QStringLiteral("UPDATE %1 SET wz_price = 0 WHERE wz_num = 0").arg(t), {}, t);
}

void TgrobalsForm::get_price_2(const QString& t, const QString& col, const QString& keycol) {
    checkedIdentifier(t);
    checkedIdentifier(col);
    checkedIdentifier(keycol);
    try {
        QList<QPair<QVariant, double>> rows;
        QSqlQuery q = db_.exec(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %2 IS NOT NULL").arg(keycol, col, t));
        while (q.next())
            rows.append({q.value(0), double(roundHalfEven(q.value(1).toDouble(), 3))});
        Db::Transaction tx(db_);
        const QString sql = QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(t, col, keycol);
        for (const auto& [key, value] : rows)
            db_.exec(sql, {value, key});
        tx.commit();
    } catch (const DbError& e) {
        if (db_.inTransaction())
            throw;
        qWarning("%s [%s]", qUtf8Printable(e.text()), qUtf8Printable(e.sql()));
        error_db(t);
    }
}

void TgrobalsForm::aggregate(const QString& fn, const QString& t, const QString& col, QString& out) {
    try {
        const QVariant v =
            db_.scalar(QStringLiteral("SELECT %1(%2) FROM %3").arg(fn, checkedIdentifier(col), checkedIdentifier(t)));
        out = v.isNull() ? QString() : QString::number(v.toDouble(), 'g', 15);
    } catch (const DbError&) {
        if (db_.inTransaction())
            throw;
    }
}

void TgrobalsForm::max_price(const QString& t, const QString& col, QString& out) {
    aggregate(QStringLiteral("max"), t, col, out);
}
void TgrobalsForm::min_price(const QString& t, const QString& col, QString& out) {
    aggregate(QStringLiteral("min"), t, col, out);
}
void TgrobalsForm::average_price(const QString& t, const QString& col, QString& out) {
    aggregate(QStringLiteral("avg"), t, col, out);
}

} // namespace kolva
