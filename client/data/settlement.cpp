/*
 * Settles documents against a party in whole cents: amounts become qint64 cents so that owed,
 * settled and paid compare exactly. A registry maps each word to its SettlementKind, which names
 * the tables and columns that SettlementStore builds its SQL from. openDocuments sums what each
 * document number owes across the kind's sources and what was settled against it. load reads one
 * stored settlement back and recomputes its settled amounts through withSettled. store rereads the
 * open amounts under a lock, runs check, and inserts one row per document paid on.
 */
#include "settlement.h"
#include "amounts.h"
#include "csv.h"
#include "db.h"
#include "rounding.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

#include <cmath>

namespace kolva {

// At the bound, the cent value is 1e17, well inside qint64 (about 9.2e18). For example, 12.345 is
// stored as 12.3449999…; scaled, it snaps to 1234.5 and rounds to 1234, the even neighbour.
qint64 toCents(double amount) {
    // Far beyond any amount a shop has (the typed ones are bounded before): refused, never wrapped round.
    if (!std::isfinite(amount) || std::fabs(amount) > 1e15)
        throw Error(outOfRange(QStringLiteral("金额"), amount, Magnitude::Amount));
    return qint64(roundHalfEven(static_cast<long double>(amount) * 100, 0));
}

// The sign is written separately and the cents are padded to two digits: -1205 gives "-12.05" and
// 7 gives "0.07".
QString fromCents(qint64 cents) {
    const QString sign = cents < 0 ? QStringLiteral("-") : QString();
    const qint64 a = cents < 0 ? -cents : cents;
    return sign + QString::number(a / 100) + QLatin1Char('.') + QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
}

namespace {
QHash<QString, const SettlementKind*>& settlementKinds() {
    static QHash<QString, const SettlementKind*> kinds;
    return kinds;
}
} // namespace

// The registry holds the caller's object by address, so a registered kind must outlive its use.
// Registering a word again replaces the earlier kind, and settlementKind gives nullptr for a word
// never registered.
void registerSettlementKind(const SettlementKind& kind) { settlementKinds().insert(kind.word, &kind); }
const SettlementKind* settlementKind(const QString& word) { return settlementKinds().value(word); }
// Sorted, since QHash keys come in no set order.
QStringList settlementKindWords() {
    QStringList out = settlementKinds().keys();
    out.sort();
    return out;
}

// An empty box means nothing is paid now and gives 0 cents. Text that csv::finite does not accept,
// or a value past the amount bound, gives no value: check counts that as an overpayment, and store
// inserts nothing for it.
std::optional<qint64> SettleRow::nowCents() const {
    if (now.trimmed().isEmpty())
        return 0;
    const std::optional<double> v = csv::finite(now.trimmed());
    if (!v || std::fabs(*v) > magnitudeBound(Magnitude::Amount))
        return std::nullopt;
    return toCents(*v);
}

namespace {
double amountOf(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }
} // namespace

// No party, or a kind without sources, gives an empty list without any query.
QList<SettleRow> SettlementStore::openDocuments(const QString& party, bool includeSettled) {
    if (party.isEmpty() || kind_.sources.isEmpty())
        return {};
    // What is owed per number (documents under their own, returns under the one they return against),
    // its date from the first source, and what was settled against it: one statement.
    QStringList parts;
    QVariantList params;
    const QString partyColumn = checkedIdentifier(kind_.partyColumn);
    // Each source adds one SELECT to the union, with its own placeholder for the party, so params
    // holds the party once per source, in placeholder order. With refColumn set, a row whose
    // reference is empty or NULL counts under its own code, and any other row under the number it
    // names. A negative sign makes the amount subtract.
    for (const SettlementKind::Source& s : kind_.sources) {
        const QString ref = s.refColumn.isEmpty()
                                ? QStringLiteral("code")
                                : QStringLiteral("CASE WHEN COALESCE(%1, '') = '' THEN code ELSE %1 END").arg(checkedIdentifier(s.refColumn));
        parts << QStringLiteral("SELECT %1 AS ref, %2COALESCE(%3, 0) AS amount FROM %4 WHERE %5 = ?")
                     .arg(ref, s.sign < 0 ? QStringLiteral("-") : QString(), checkedIdentifier(s.amount),
                          checkedIdentifier(s.table), partyColumn);
        params << party;
    }
    const QString first = checkedIdentifier(kind_.sources.first().table);
    // PostgreSQL joins the grouped settlements; SQLite does best with lookups through the indexes on
    // the number and the document settled.
    const QString sql = (db_.isPostgres()
                             ? QStringLiteral("WITH o AS (SELECT ref, SUM(amount) AS owed FROM (%5) d GROUP BY ref) "
                                              "SELECT o.ref, o.owed, h.date1, p.settled FROM o LEFT JOIN %1 h ON h.code = o.ref "
                                              "LEFT JOIN (SELECT %4 AS ref, SUM(%2) AS settled FROM %3 WHERE %4 IN (SELECT ref FROM o) "
                                              "GROUP BY %4) p ON p.ref = o.ref ORDER BY %6")
                             : QStringLiteral("SELECT o.ref, o.owed, (SELECT h.date1 FROM %1 h WHERE h.code = o.ref), "
                                              "(SELECT SUM(f.%2) FROM %3 f WHERE f.%4 = o.ref) "
                                              "FROM (SELECT ref, SUM(amount) AS owed FROM (%5) d GROUP BY ref) o ORDER BY %6"))
                            .arg(first, checkedIdentifier(kind_.amountColumn), checkedIdentifier(kind_.table),
                                 checkedIdentifier(kind_.docColumn), parts.join(QStringLiteral(" UNION ALL ")),
                                 db_.binary(QStringLiteral("o.ref")));
    // A row whose open() is 0 is kept only when the kind hides settled documents by status and the
    // caller asked for them. NULL sums, such as a document with nothing settled yet, count as 0
    // through amountOf.
    const bool keepSettled = kind_.statusHidesSettled && includeSettled;
    QList<SettleRow> out;
    QSqlQuery q = db_.exec(sql, params);
    while (q.next()) {
        SettleRow r;
        r.doc = q.value(0).toString();
        r.owed = toCents(amountOf(q.value(1)));
        r.date = q.value(2).toDate();
        r.settled = toCents(amountOf(q.value(3)));
        if (r.open() != 0 || keepSettled)
            out << r;
    }
    return out;
}

QList<SettleRow> SettlementStore::withSettled(QList<SettleRow> rows, const QString& before) {
    // Every settlement row of these documents in the order recorded; a kind that shows only what was
    // settled before this settlement stops at its first row.
    QStringList docs;
    // Each document is listed once, and documents are read in batches of 500, so each IN list
    // carries at most 500 bound values.
    for (const SettleRow& r : rows)
        if (!docs.contains(r.doc))
            docs << r.doc;
    QHash<QString, double> settled;
    for (qsizetype i = 0; i < docs.size(); i += 500) {
        const QStringList part = docs.mid(i, 500);
        QVariantList params;
        for (const QString& d : part)
            params << d;
        QSqlQuery q = db_.exec(QStringLiteral("SELECT %1, %2, code FROM %3 WHERE %1 IN (%4) ORDER BY %5")
                                   .arg(checkedIdentifier(kind_.docColumn), checkedIdentifier(kind_.amountColumn),
                                        checkedIdentifier(kind_.table), marks(part.size()), db_.storedOrder()),
                               params);
        while (q.next()) {
            // Rows come in stored order. When the kind does not show a settlement alongside
            // itself, summing stops at the first row of settlement `before`, keeping only what was
            // recorded ahead of it.
            if (!kind_.settledShownWithSelf && q.value(2).toString() == before)
                break;
            settled[q.value(0).toString()] += amountOf(q.value(1));
        }
    }
    // A document with no settlement rows gets 0.
    for (SettleRow& r : rows)
        r.settled = toCents(settled.value(r.doc));
    return rows;
}

// Each stored row of the settlement is one document paid on. The first row also gives the header:
// the first eleven columns of headerColumns, plus the number. Columns 11 to 14 give the document,
// its date, what it owed and what was paid; a payment of 12.5 comes back as "12.50" through cents.
SettlementStore::Loaded SettlementStore::load(const QString& number) {
    Loaded out;
    const QStringList headerColumns{kind_.dateColumn, QStringLiteral("input_date"), QStringLiteral("name1"),
                                    kind_.chequeColumn, kind_.methodColumn, kind_.kindColumn, kind_.sourceColumn,
                                    QStringLiteral("remark"), QStringLiteral("department"), kind_.partyColumn,
                                    QStringLiteral("input_name"), kind_.docColumn, kind_.docDateColumn,
                                    QStringLiteral("all_money"), kind_.amountColumn};
    QStringList select;
    for (const QString& c : headerColumns)
        select << checkedIdentifier(c);
    QSqlQuery q = db_.exec(QStringLiteral("SELECT %1 FROM %2 WHERE code = ? ORDER BY %3")
                               .arg(select.join(QStringLiteral(", ")), checkedIdentifier(kind_.table), db_.storedOrder()),
                           {number});
    while (q.next()) {
        if (out.header.isEmpty()) {
            for (int i = 0; i < 11; ++i)
                out.header.insert(headerColumns[i], q.value(i));
            out.header.insert(QStringLiteral("code"), number);
        }
        SettleRow r;
        r.doc = q.value(11).toString();
        r.date = q.value(12).toDate();
        r.owed = toCents(amountOf(q.value(13)));
        r.now = fromCents(toCents(amountOf(q.value(14))));
        out.rows << r;
    }
    // An empty header means no row has this number, so an empty Loaded is returned.
    if (out.header.isEmpty())
        return out;
    const QString partyTable = checkedIdentifier(kind_.partyColumn);
    out.header.insert(QStringLiteral("partyname"),
                      db_.scalar(QStringLiteral("SELECT unitname FROM %1 WHERE code = ?").arg(partyTable),
                                 {out.header.value(kind_.partyColumn)}));
    // Settled amounts are recomputed with this settlement's own number as the stopping point.
    out.rows = withSettled(out.rows, number);
    return out;
}

// Only the first finding is returned in two cases: no rows gives only the empty message, and an
// amount past the bound gives only its range message. Otherwise the header check's messages come
// first, followed by at most one overpayment message.
QStringList SettlementStore::check(const QVariantMap& header, const QList<SettleRow>& rows) {
    if (rows.isEmpty())
        return {kind_.header.emptyMessage};
    // An amount no shop settles is refused whatever the kind, its column named.
    for (const SettleRow& r : rows)
        if (const std::optional<double> v = csv::finite(r.now.trimmed()))
            if (const QString big = outOfRange(kind_.texts.listTitles.value(5), *v, Magnitude::Amount); !big.isEmpty())
                return {big};
    QStringList out = documents_.checkHeader(header);
    if (kind_.refuseOverpayment) {
        for (const SettleRow& r : rows) {
            if (r.now.trimmed().isEmpty())
                continue; // nothing paid on it now
            const std::optional<qint64> now = r.nowCents();
            if (!now || *now > r.open()) {
                out << kind_.texts.overpaid;
                break;
            }
        }
    }
    return out;
}

QStringList SettlementStore::store(const QVariantMap& header, QList<SettleRow> rows, int* storedRows) {
    // Zeroed first, so a refusal or a throw leaves the caller with 0 stored rows.
    if (storedRows)
        *storedRows = 0;
    const QStringList columns{QStringLiteral("code"), kind_.dateColumn, QStringLiteral("all_money"), kind_.amountColumn,
                              kind_.kindColumn, kind_.sourceColumn, kind_.chequeColumn, QStringLiteral("remark"),
                              kind_.docColumn, QStringLiteral("name1"), QStringLiteral("input_name"), kind_.methodColumn,
                              kind_.docDateColumn, QStringLiteral("input_date"), QStringLiteral("department"),
                              kind_.partyColumn};
    QStringList checked;
    for (const QString& c : columns)
        checked << checkedIdentifier(c);
    // Returning before commit, on refusal or on a throw, leaves tx uncommitted, so no part of this
    // settlement stays stored.
    Db::Transaction tx(db_);
    // One store at a time per kind: a second client waits here, then reads what the first stored. (SQLite
    // lets one writer in at a time from the transaction's start.)
    if (db_.isPostgres())
        db_.exec(QStringLiteral("LOCK TABLE %1 IN SHARE ROW EXCLUSIVE MODE").arg(checkedIdentifier(kind_.table)));
    // What is owed and settled is read again under that lock: the list on screen may be older than a
    // settlement another client stored meanwhile, and a number stored meanwhile is refused, never replaced.
    QHash<QString, QPair<qint64, qint64>> current;
    for (const SettleRow& r : openDocuments(header.value(kind_.partyColumn).toString(), true))
        current.insert(r.doc, {r.owed, r.settled});
    // Each row takes the amounts read under the lock, so check judges the payments against that
    // state, not against the one the window showed.
    for (SettleRow& r : rows) {
        const auto it = current.constFind(r.doc);
        if (it != current.cend()) {
            r.owed = it->first;
            r.settled = it->second;
        } else {
            r.settled = r.owed; // settled in full meanwhile (or no longer the party's): nothing open
        }
    }
    if (const QStringList refused = check(header, rows); !refused.isEmpty())
        return refused;
    const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(checkedIdentifier(kind_.table), checked.join(QStringLiteral(", ")), marks(columns.size()));
    int stored = 0;
    // Only rows with a positive payment are inserted. Each carries the document's full owed amount
    // in all_money and the payment in the kind's amount column, both converted from cents (12050
    // cents is 120.5). Other columns come from the header by name.
    for (const SettleRow& r : rows) {
        const qint64 now = r.nowCents().value_or(0);
        if (now <= 0)
            continue; // nothing settled on this document now
        QVariantList v;
        for (const QString& c : columns) {
            if (c == QLatin1String("all_money"))
                v << double(r.owed) / 100;
            else if (c == kind_.amountColumn)
                v << double(now) / 100;
            else if (c == kind_.docColumn)
                v << r.doc;
            else if (c == kind_.docDateColumn)
                v << (r.date.isValid() ? QVariant(r.date) : QVariant());
            else
                v << header.value(c);
        }
        db_.write(insert, v);
        ++stored;
    }
    tx.commit();
    if (storedRows)
        *storedRows = stored;
    return {};
}

// Names and units are not read from the line table. They are looked up in wzdm by goods code, in
// batches of 500 distinct codes; a code missing from wzdm leaves both empty.
QList<DocLine> SettlementStore::documentLines(const QString& doc) {
    QList<DocLine> out;
    if (kind_.docLineTable.isEmpty())
        return out;
    QStringList stored;
    for (const LineColumn& c : kind_.docLineColumns)
        if (c.key != QLatin1String("wz_name") && c.key != QLatin1String("wz_unit"))
            stored << checkedIdentifier(c.key);
    QSqlQuery q = db_.exec(QStringLiteral("SELECT %1 FROM %2 WHERE code = ? ORDER BY %3")
                               .arg(stored.join(QStringLiteral(", ")), checkedIdentifier(kind_.docLineTable), db_.storedOrder()),
                           {doc});
    QStringList goods;
    while (q.next()) {
        DocLine l;
        for (int i = 0; i < stored.size(); ++i)
            l.values.insert(stored[i], q.value(i));
        goods << l.goods();
        out << l;
    }
    const QSet<QString> unique(goods.begin(), goods.end());
    const QStringList codes(unique.begin(), unique.end());
    QHash<QString, QPair<QString, QString>> names;
    for (qsizetype i = 0; i < codes.size(); i += 500) {
        const QStringList part = codes.mid(i, 500);
        QVariantList params;
        for (const QString& c : part)
            params << c;
        QSqlQuery n = db_.exec(QStringLiteral("SELECT code, name, units FROM wzdm WHERE code IN (%1)").arg(marks(part.size())), params);
        while (n.next())
            names.insert(n.value(0).toString(), {n.value(1).toString(), n.value(2).toString()});
    }
    for (DocLine& l : out) {
        l.values.insert(QStringLiteral("wz_name"), names.value(l.goods()).first);
        l.values.insert(QStringLiteral("wz_unit"), names.value(l.goods()).second);
    }
    return out;
}

} // namespace kolva
