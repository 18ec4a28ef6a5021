// The stock balance ledger: relative, atomic changes of kc_name_all.
#include "db.h"
#include "errors.h"
#include "grobals.h"
#include "messages.h"

#include <QHash>
#include <algorithm>
#include <QSet>
#include <QSqlQuery>

namespace kolva {

// linesSql yields (wz_code, store, delta). One upsert per call: balances change by delta, never by a
// value read earlier, so concurrent saves of several clients cannot lose a change. A balance row is
// created only for goods known in wzdm, with their name, type and unit as they are now.
QString TgrobalsForm::movementSql(const QString& linesSql) const {
    return QStringLiteral(
        "INSERT INTO kc_name_all (code1, wz_name, wz_type, wz_unit, store, num) "
        "SELECT g.wz_code, "
        "(SELECT w.name FROM wzdm w WHERE w.code = g.wz_code LIMIT 1), "
        "(SELECT w.shape FROM wzdm w WHERE w.code = g.wz_code LIMIT 1), "
        "(SELECT w.units FROM wzdm w WHERE w.code = g.wz_code LIMIT 1), "
        "g.store, g.delta "
        "FROM (SELECT m.wz_code, m.store, sum(m.delta) AS delta FROM (%1) m GROUP BY m.wz_code, m.store) g "
        "WHERE EXISTS (SELECT 1 FROM wzdm w WHERE w.code = g.wz_code) "
        "OR EXISTS (SELECT 1 FROM kc_name_all k WHERE k.code1 = g.wz_code AND k.store = g.store) "
        // Rows are changed in one order by every client (byte order of goods code, then warehouse), so two
        // saves on the same books queue, never deadlock.
        "ORDER BY %2, %3 "
        "ON CONFLICT (code1, store) DO UPDATE SET num = COALESCE(kc_name_all.num, 0) + excluded.num")
        .arg(linesSql, db_.binary(QStringLiteral("g.wz_code")), db_.binary(QStringLiteral("g.store")));
}

namespace {
// The order in which balance rows are locked and changed: goods code, then warehouse, byte by byte (the
// order of COLLATE "C" on the server and of SQLite's own comparison).
bool lockOrder(const TgrobalsForm::StockDelta& a, const TgrobalsForm::StockDelta& b) {
    const int goods = a.goods.toUtf8().compare(b.goods.toUtf8());
    return goods != 0 ? goods < 0 : a.store.toUtf8() < b.store.toUtf8();
}
constexpr qsizetype kDeltaRows = 300;
} // namespace

QList<QVariantList> TgrobalsForm::lockBalances(QList<StockDelta> rows) {
    QList<QVariantList> locked;
    if (!db_.isPostgres()) // SQLite: the save's BEGIN IMMEDIATE already holds the only write lock
        return locked;
    std::sort(rows.begin(), rows.end(), lockOrder);
    for (qsizetype i = 0; i < rows.size(); i += kDeltaRows) {
        const QList<StockDelta> part = rows.mid(i, kDeltaRows);
        QVariantList params;
        for (const StockDelta& d : part)
            params << d.goods << d.store;
        QStringList pairs(part.size(), QStringLiteral("(?, ?)"));
        pairs.first() = QStringLiteral("(CAST(? AS TEXT), CAST(? AS TEXT))");
        // A join on the pairs finds each row through the key's index (a list of row comparisons would be
        // planned as a scan of the whole table).
        locked += db_.rows(QStringLiteral("SELECT k.code1, k.store, k.num FROM kc_name_all k JOIN (VALUES %1) AS v(c, s) ON k.code1 = v.c AND k.store = v.s "
                                "ORDER BY %2, %3 FOR UPDATE OF k")
                     .arg(pairs.join(QStringLiteral(", ")), db_.binary(QStringLiteral("k.code1")), db_.binary(QStringLiteral("k.store"))),
                 params);
    }
    return locked;
}

void TgrobalsForm::applyMovement(const QString& linesSql, const QVariantList& params) {
    run(movementSql(linesSql), params, QStringLiteral("kc_name_all"));
}

void TgrobalsForm::applyDeltas(QList<StockDelta> deltas) {
    // Sorted as a whole: the statements of a long document change their rows in the same order as the
    // lock taken before them and as every other client.
    std::sort(deltas.begin(), deltas.end(), lockOrder);
    const qsizetype chunk = db_.isPostgres() ? kDeltaRows : db_.valuesPerStatement() / 3;
    for (qsizetype i = 0; i < deltas.size(); i += chunk) {
        if (db_.isPostgres()) {
            // The rows as one VALUES list, each goods item's name looked up once: a statement the server
            // plans in a fraction of the time of a union of single-row selects.
            const QList<StockDelta> part = deltas.mid(i, kDeltaRows);
            QVariantList params;
            for (const StockDelta& d : part)
                params << d.goods << d.store << d.delta;
            QStringList rows(part.size(), QStringLiteral("(?, ?, ?)"));
            rows.first() = QStringLiteral("(CAST(? AS TEXT), CAST(? AS TEXT), CAST(? AS DOUBLE PRECISION))");
            db_.write(QStringLiteral(
                          "INSERT INTO kc_name_all (code1, wz_name, wz_type, wz_unit, store, num) "
                          "SELECT v.c, w.name, w.shape, w.units, v.s, v.n FROM (VALUES %1) AS v(c, s, n) "
                          "LEFT JOIN LATERAL (SELECT 1 AS known, name, shape, units FROM wzdm WHERE code = v.c LIMIT 1) w ON TRUE "
                          "WHERE w.known IS NOT NULL OR EXISTS (SELECT 1 FROM kc_name_all k WHERE k.code1 = v.c AND k.store = v.s) "
                          "ORDER BY v.c COLLATE \"C\", v.s COLLATE \"C\" "
                          "ON CONFLICT (code1, store) DO UPDATE SET num = COALESCE(kc_name_all.num, 0) + excluded.num")
                          .arg(rows.join(QStringLiteral(", "))),
                      params);
            continue;
        }
        QStringList rows;
        QVariantList params;
        for (const StockDelta& d : deltas.mid(i, chunk)) {
            rows << QStringLiteral("SELECT CAST(? AS TEXT) AS wz_code, CAST(? AS TEXT) AS store, "
                                   "CAST(? AS DOUBLE PRECISION) AS delta");
            params << d.goods << d.store << d.delta;
        }
        db_.write(movementSql(rows.join(QStringLiteral(" UNION ALL "))), params);
    }
}

void TgrobalsForm::cacu_kc_name_all1(const QString& t, double factor, const QString& store, const QString& code) {
    applyMovement(QStringLiteral("SELECT wz_code, CAST(? AS TEXT) AS store, CAST(? AS DOUBLE PRECISION) * COALESCE(wz_num, 0) AS delta "
                                 "FROM %1 WHERE code = ? AND wz_code IS NOT NULL")
                      .arg(checkedIdentifier(t)),
                  {store, factor, code});
}

void TgrobalsForm::cacu_kc_name_all2(const QString& t, const QString& type1, double factor, const QString& store,
                                     const QString& code) {
    applyMovement(QStringLiteral("SELECT wz_code, CAST(? AS TEXT) AS store, CAST(? AS DOUBLE PRECISION) * COALESCE(wz_num, 0) AS delta "
                                 "FROM %1 WHERE code = ? AND type1 = ? AND wz_code IS NOT NULL")
                      .arg(checkedIdentifier(t)),
                  {store, factor, code, type1});
}

void TgrobalsForm::cacu_kc_name_all_chg(const QString& code, double factor) {
    applyMovement(QStringLiteral("SELECT wz_code, COALESCE(in_store, '') AS store, CAST(? AS DOUBLE PRECISION) * COALESCE(wz_num, 0) AS delta "
                                 "FROM chg_all WHERE code = ? AND wz_code IS NOT NULL "
                                 "UNION ALL "
                                 "SELECT wz_code, COALESCE(out_store, ''), -CAST(? AS DOUBLE PRECISION) * COALESCE(wz_num, 0) "
                                 "FROM chg_all WHERE code = ? AND wz_code IS NOT NULL"),
                  {factor, code, factor, code});
}

void TgrobalsForm::inserttokc_name_all(const QString& goods, const QString& store, double num) {
    run(QStringLiteral("INSERT INTO kc_name_all (code1, wz_name, wz_type, wz_unit, store, num) "
                       "SELECT code, name, shape, units, CAST(? AS TEXT), ? FROM wzdm WHERE code = ? LIMIT 1 "
                       "ON CONFLICT (code1, store) DO NOTHING"),
        {store, num, goods}, QStringLiteral("kc_name_all"));
}

bool TgrobalsForm::check_num(const QList<Line>& lines, const QString& store) {
    if (lines.isEmpty())
        return true;
    // Balances of the goods involved: a goods item counts only with exactly one balance row.
    QHash<QString, QPair<double, int>> balance;
    try {
        QStringList goods;
        QSet<QString> seen;
        for (const Line& l : lines)
            if (!seen.contains(l.goods)) {
                seen.insert(l.goods);
                goods << l.goods;
            }
        const int chunk = 500;
        for (int i = 0; i < goods.size(); i += chunk) {
            const QStringList part = goods.mid(i, chunk);
            QVariantList params{store};
            for (const QString& g : part)
                params << g;
            QStringList marks(part.size(), QStringLiteral("?"));
            QSqlQuery q = db_.exec(QStringLiteral("SELECT code1, sum(num), count(*) FROM kc_name_all "
                                                  "WHERE store = ? AND code1 IN (%1) GROUP BY code1")
                                       .arg(marks.join(QLatin1Char(','))),
                                   params);
            while (q.next())
                balance.insert(q.value(0).toString(), {q.value(1).toDouble(), q.value(2).toInt()});
        }
    } catch (const DbError&) {
        if (db_.inTransaction())
            throw;
        messages().inform(QStringLiteral("数据库出错,恢复原来数据库"));
        return false;
    }
    for (const Line& l : lines) {
        const auto b = balance.value(l.goods, {0.0, 0});
        const double onHand = b.second == 1 ? b.first : 0.0;
        if (l.num > onHand) {
            messages().inform(QStringLiteral("代码") + l.goods + QStringLiteral("数量超出库存,不能存盘"));
            return false;
        }
    }
    return true;
}

} // namespace kolva
