#include "stockcheck.h"
#include "csv.h"
#include "deletion.h"
#include "db.h"
#include "document.h"
#include "documentscript.h"
#include "rounding.h"

#include <QSet>
#include <cmath>
#include <QSqlQuery>

namespace kolva::maintenance {

namespace {

void step(const std::function<void(int, int)>& progress, int done, int steps) {
    if (progress)
        progress(done, steps);
}

struct Balances {
    QString sql; // code1, store, num per goods and warehouse
    QVariantList params;
    QStringList lineTables;
};

// One SELECT per line table and warehouse column: the quantity with the sign of the kind (and mode) it
// belongs to, told apart by type1 where kinds share a table; all of them in one UNION ALL, grouped once.
Balances balances() {
    struct Scan {
        QString table, store;
        QList<QPair<QString, double>> typed; // type1, sign
        double untyped = 0;                  // sign of the lines of kinds that do not type their lines
        bool hasUntyped = false;
    };
    QList<Scan> scans;
    auto scanOf = [&](const QString& table, const QString& store) -> Scan& {
        for (Scan& s : scans)
            if (s.table == table && s.store == store)
                return s;
        scans.append({table, store, {}, 0, false});
        return scans.last();
    };
    Balances b;
    QList<const DocumentKind*> kinds;
    for (const QString& word : documentKindWords())
        kinds << documentKind(word);
    // Legacy 退料单 lines, which the stock detail report counts too.
    if (!documentKind(QStringLiteral("turn")))
        kinds << storedOnlyKind(QStringLiteral("turn"));
    for (const DocumentKind* kind : kinds) {
        const DocumentKind& k = *kind;
        if (k.lineTable.isEmpty() || k.movements.isEmpty())
            continue;
        if (!b.lineTables.contains(k.lineTable))
            b.lineTables << k.lineTable;
        const bool typed = k.lineColumns.contains(QStringLiteral("type1"));
        for (const Movement& m : k.movements) {
            const QString store = k.lineColumns.contains(m.storeColumn)
                                      ? QStringLiteral("l.%1").arg(checkedIdentifier(m.storeColumn))
                                      : QStringLiteral("(SELECT h.%1 FROM %2 h WHERE h.code = l.code LIMIT 1)")
                                            .arg(checkedIdentifier(m.storeColumn), k.headerTable);
            Scan& scan = scanOf(k.lineTable, store);
            if (typed && !k.modes.isEmpty())
                for (const DocumentKind::Mode& mode : k.modes)
                    scan.typed.append({mode.name, m.factor * mode.factor});
            else if (typed && !k.type1.isEmpty())
                scan.typed.append({k.type1, m.factor});
            else {
                scan.untyped += m.factor;
                scan.hasUntyped = true;
            }
        }
    }
    QStringList parts;
    const QString part = QStringLiteral("SELECT l.wz_code AS code1, COALESCE(%1, '') AS store, %2 * COALESCE(l.wz_num, 0) AS q "
                                        "FROM %3 l WHERE l.wz_code IS NOT NULL%4");
    for (const Scan& s : scans) {
        if (s.hasUntyped)
            parts << part.arg(s.store, QString::number(s.untyped, 'g', 17), s.table, QString());
        if (s.typed.isEmpty())
            continue;
        QStringList cases;
        QVariantList names;
        for (const auto& [type, sign] : s.typed) {
            cases << QStringLiteral("WHEN ? THEN %1").arg(QString::number(sign, 'g', 17));
            b.params << type;
            names << type;
        }
        parts << part.arg(s.store, QStringLiteral("CASE l.type1 %1 END").arg(cases.join(QLatin1Char(' '))), s.table,
                          QStringLiteral(" AND l.type1 IN (%1)").arg(QStringList(names.size(), QStringLiteral("?")).join(QLatin1Char(','))));
        b.params << names;
    }
    if (parts.isEmpty())
        parts << QStringLiteral("SELECT CAST(NULL AS TEXT) AS code1, CAST(NULL AS TEXT) AS store, CAST(0 AS DOUBLE PRECISION) AS q "
                                "WHERE 1 = 0");
    b.sql = QStringLiteral("SELECT u.code1, u.store, sum(u.q) AS num FROM (%1) u GROUP BY u.code1, u.store")
                .arg(parts.join(QStringLiteral(" UNION ALL ")));
    return b;
}

QStringList column(Db& db, const QString& sql) {
    QStringList out;
    QSqlQuery q = db.exec(sql);
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// Rounds a column to decimals, halves to even, on the rows whose value is not already so rounded (the
// server only finds them; the value written is rounded here, the same on both engines). Rows that round
// to zero are deleted when dropZero.
void roundColumn(Db& db, const QString& table, const QString& key, const QString& col, int decimals, bool dropZero) {
    const QString scale = QString::number(std::pow(10, decimals), 'f', 0);
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %2 * %4 <> round(%2 * %4)").arg(key, col, table, scale));
    QList<QPair<QVariantList, double>> fix;
    const int keys = key.count(QLatin1Char(',')) + 1;
    while (q.next()) {
        QVariantList k;
        for (int i = 0; i < keys; ++i)
            k << q.value(i);
        fix.append({k, double(roundHalfEven(q.value(keys).toDouble(), decimals))});
    }
    QStringList cond;
    for (const QString& k : key.split(QLatin1Char(',')))
        cond << k.trimmed() + QStringLiteral(" = ?");
    const QString where = cond.join(QStringLiteral(" AND "));
    for (const auto& f : fix) {
        if (dropZero && f.second == 0)
            db.write(QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, where), f.first);
        else
            db.write(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3").arg(table, col, where), QVariantList{f.second} + f.first);
    }
}

} // namespace

RebuildReport rebuildStock(Db& db, const std::function<void(int, int)>& progress) {
    constexpr int kSteps = 7;
    RebuildReport r;
    const Balances b = balances();
    step(progress, 0, kSteps);
    Db::Transaction tx(db);
    if (db.isPostgres()) {
        // One statement run once: compiling its many branches to machine code costs more than it saves.
        db.exec(QStringLiteral("SET LOCAL jit = off"));
        // Balances first, in the order saves take them, then the lines: no save can change either until
        // the rebuild ends, and none waits in a cycle with it.
        db.exec(QStringLiteral("LOCK TABLE kc_name_all IN EXCLUSIVE MODE"));
        if (!b.lineTables.isEmpty())
            db.exec(QStringLiteral("LOCK TABLE %1 IN SHARE MODE").arg(b.lineTables.join(QStringLiteral(", "))));
    }
    step(progress, 1, kSteps);
    if (db.number(QStringLiteral("SELECT count(*) FROM kc_lastnum")) > 0) {
        r.refused = true;
        return r;
    }
    db.exec(QStringLiteral("DELETE FROM kc_name_all"));
    step(progress, 2, kSteps);
    // Name, shape and unit of each balance come from the goods list, all three from one of its rows (the
    // list does not forbid a code twice). PostgreSQL joins the list once, one row per code; SQLite finds
    // each balance's row through the code's index, which is as quick there.
    const QString goods = db.isPostgres()
                              ? QStringLiteral("LEFT JOIN (SELECT DISTINCT ON (code) code, name, shape, units FROM wzdm) w "
                                               "ON w.code = b.code1")
                              : QStringLiteral("LEFT JOIN wzdm w ON w.rowid = (SELECT w1.rowid FROM wzdm w1 "
                                               "WHERE w1.code = b.code1 LIMIT 1)");
    db.exec(QStringLiteral("INSERT INTO kc_name_all (code1, wz_name, wz_type, wz_unit, store, num) "
                           "SELECT b.code1, w.name, w.shape, w.units, b.store, b.num FROM (%1) b %2 WHERE b.num <> 0")
                .arg(b.sql, goods),
            b.params);
    step(progress, 3, kSteps);
    roundColumn(db, QStringLiteral("kc_name_all"), QStringLiteral("code1, store"), QStringLiteral("num"), 3, true);
    step(progress, 4, kSteps);
    r.rows = int(db.number(QStringLiteral("SELECT count(*) FROM kc_name_all")));
    r.unknownStores = column(db, QStringLiteral("SELECT DISTINCT k.store FROM kc_name_all k WHERE NOT EXISTS "
                                                "(SELECT 1 FROM ck c WHERE c.storename = k.store) ORDER BY k.store"));
    step(progress, 5, kSteps);
    r.unknownGoods = column(db, QStringLiteral("SELECT DISTINCT k.code1 FROM kc_name_all k WHERE NOT EXISTS "
                                               "(SELECT 1 FROM wzdm w WHERE w.code = k.code1) ORDER BY k.code1"));
    step(progress, 6, kSteps);
    tx.commit();
    step(progress, kSteps, kSteps);
    return r;
}

int exportBalances(Db& db, const QString& file) {
    QStringList lines{QStringLiteral("商品代码,商品名称,商品规格,计量单位,库存量")};
    QSqlQuery q = db.exec(QStringLiteral("SELECT code1, wz_name, wz_type, wz_unit, num FROM kc_name_all ORDER BY %1, %2")
                              .arg(db.binary(QStringLiteral("code1")), db.binary(QStringLiteral("store"))));
    while (q.next())
        lines << csv::join({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                            QString::number(q.value(4).toDouble(), 'g', 15)});
    csv::writeLines(csv::withCsvSuffix(file), lines);
    return int(lines.size() - 1);
}

void checkAmounts(Db& db, const std::function<void(int, int)>& progress) {
    constexpr int kSteps = 5;
    step(progress, 0, kSteps);
    Db::Transaction tx(db);
    // Return lines: quantity x price x discount, to whole hundredths. Lines with the same three values get
    // the same amount, so one statement serves each distinct combination.
    const struct {
        const char* table;
        const char* discount;
        const char* money;
    } lines[] = {{"togf_all", "tax_rate", "wz_money"}, {"toxf_all", "rate", "all_money"}};
    int done = 1;
    for (const auto& l : lines) {
        const QString t = QString::fromLatin1(l.table), rate = QString::fromLatin1(l.discount), money = QString::fromLatin1(l.money);
        const auto combos = db.rows(QStringLiteral("SELECT DISTINCT COALESCE(wz_num, 0), COALESCE(wz_price, 0), COALESCE(%1, 0) "
                                                   "FROM %2").arg(rate, t),
                                    {});
        for (const QVariantList& c : combos) {
            const long double cents = roundHalfEven(static_cast<long double>(c[0].toDouble()) * c[1].toDouble() * c[2].toDouble(), 0);
            db.write(QStringLiteral("UPDATE %1 SET %2 = ? WHERE COALESCE(wz_num, 0) = ? AND COALESCE(wz_price, 0) = ? "
                                    "AND COALESCE(%3, 0) = ?")
                         .arg(t, money, rate),
                     {double(cents / 100), c[0], c[1], c[2]});
        }
        step(progress, done++, kSteps);
    }
    // Headers: the sum of their lines, to cents.
    const struct {
        const char* header;
        const char* line;
        const char* column;
    } totals[] = {{"in_name", "in_all", "all_money"}, {"show_name", "show_all", "wz_money"}};
    for (const auto& s : totals) {
        const QString h = QString::fromLatin1(s.header), l = QString::fromLatin1(s.line), c = QString::fromLatin1(s.column);
        db.exec(QStringLiteral("UPDATE %1 SET %3 = COALESCE((SELECT sum(l.%3) FROM %2 l WHERE l.code = %1.code), 0)").arg(h, l, c));
        roundColumn(db, h, QStringLiteral("code"), c, 2, false);
        step(progress, done++, kSteps);
    }
    tx.commit();
    step(progress, kSteps, kSteps);
}

} // namespace kolva::maintenance
