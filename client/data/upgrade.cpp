/*
 * Brings an existing database up to the program's schema. plan() replays the earlier versions'
 * change list, then the schema description, against an in-memory model of the catalogue, and turns
 * each difference into a named step of SQL. run() executes those steps, each one in a nested
 * transaction inside one outer transaction, and records which steps were applied and which failed.
 * A stamp row holds a hash of the description and change list together with the engine's own
 * measure of the database's shape; run() does nothing while both still match, and writes the stamp
 * again only after a run in which no step failed. Choice lists that the windows rely on are seeded
 * when their table or column is created.
 */
#include "upgrade.h"
#include "db.h"
#include "errors.h"
#include "schema.h"

#include <QCryptographicHash>

#include <array>
#include <QRegularExpression>
#include <QSqlQuery>

namespace kolva::upgrade {

namespace {

// AddText and AddNumber add a column only when it is missing. WidenText enlarges a declared text
// length. CopyTable creates a table from the rows and columns of another.
enum class Op { AddText, AddNumber, WidenText, CopyTable };

// One change from the list. Its effect depends on the catalogue model at the point where it is
// replayed, not on the database as first read.
struct ListEntry {
    Op op;
    const char* table;
    const char* arg; // column, or the source table of a copy
    // For AddText this is the declared length, and for WidenText it is the target length.
    // AddNumber and CopyTable leave it at 0 and do not read it.
    int length;
};

// Changes made by earlier versions, in their order. Copies come before their source tables are extended.
const ListEntry kList[] = {
    {Op::AddText, "wzdm", "auther", 20}, {Op::AddText, "wzdm", "hw_code", 12},
    {Op::AddText, "wzdm", "produce_ph", 16}, {Op::AddNumber, "wzdm", "pf_show", 0},
    {Op::AddText, "wzdmtemp", "auther", 20}, {Op::AddText, "wzdmtemp", "hw_code", 12},
    {Op::AddText, "gfdm", "bankname2", 30}, {Op::AddText, "gfdm", "bankcode2", 50},
    {Op::AddText, "gfdmtemp", "bankname2", 30}, {Op::AddText, "gfdmtemp", "bankcode2", 50},
    {Op::AddText, "xfdm", "bankname2", 30}, {Op::AddText, "xfdm", "bankcode2", 50},
    {Op::AddText, "xfdmtemp", "bankcode2", 50}, {Op::AddText, "xfdmtemp", "bankname2", 30},
    {Op::AddText, "show1", "n_code", 4}, {Op::AddText, "show1", "txm_code", 16}, {Op::AddText, "show1", "a2", 8},
    {Op::AddNumber, "in_all", "rate", 0}, {Op::AddNumber, "in_all", "all_money", 0},
    {Op::AddNumber, "in_all", "wz_money", 0}, {Op::AddText, "in_all", "type1", 12},
    {Op::AddNumber, "in_alltemp", "rate", 0}, {Op::AddNumber, "in_alltemp", "all_money", 0},
    {Op::AddNumber, "in_alltemp", "wz_money", 0}, {Op::AddText, "in_alltemp", "gfdm", 16},
    {Op::AddText, "in_alltemp", "type1", 12},
    {Op::AddNumber, "in1", "rate", 0}, {Op::AddText, "in1", "hw_code", 12}, {Op::AddText, "in1", "store", 20},
    {Op::AddText, "in1", "n_code", 4},
    {Op::AddNumber, "gfdm_mx", "rate", 0},
    {Op::AddNumber, "in_price", "rate", 0}, {Op::AddText, "in_price", "code", 20},
    {Op::AddNumber, "check_all", "wz_money", 0},
    {Op::AddNumber, "togf_all", "rate", 0}, {Op::AddNumber, "togf_all", "all_money", 0},
    {Op::AddNumber, "togf_all", "wz_money", 0},
    {Op::AddNumber, "togf1", "rate", 0},
    {Op::AddNumber, "in_name", "all_money", 0}, {Op::AddText, "in_name", "buy1_code", 18},
    {Op::WidenText, "in_name", "store", 20},
    {Op::AddNumber, "show_name", "all_money", 0}, {Op::AddNumber, "show_name", "wz_money", 0},
    {Op::AddText, "show_name", "sk_department", 12}, {Op::AddText, "show_name", "sk_department", 18},
    {Op::AddText, "show_name", "reshow_code", 18}, {Op::WidenText, "show_name", "store", 20},
    {Op::AddNumber, "show_alltemp", "all_money", 0}, {Op::AddText, "show_alltemp", "xfdm", 16},
    {Op::AddText, "show_alltemp", "yes1", 12}, {Op::AddText, "show_alltemp", "reshow_code", 20},
    {Op::AddText, "show_alltemp", "buy1_code", 20},
    {Op::AddNumber, "togf_name", "all_money", 0},
    {Op::AddNumber, "toxf_name", "all_money", 0}, {Op::AddText, "toxf_name", "yes1", 12},
    {Op::AddText, "toxf_name", "show_code", 18}, {Op::AddText, "toxf_name", "yes_tk", 4},
    {Op::AddNumber, "toxf_all", "wz_money", 0}, {Op::AddText, "toxf_all", "yes1", 12},
    {Op::AddText, "toxf_all", "yes_tk", 4},
    {Op::AddText, "base", "jh_status", 12},
    {Op::AddText, "show_price", "code", 20},
    {Op::AddText, "show_cx", "department", 20}, {Op::WidenText, "show_cx", "xfmc", 60},
    {Op::WidenText, "show_cx", "store", 20},
    {Op::AddText, "show_all", "yes1", 12}, {Op::AddText, "show_all", "buy1_code", 20},
    {Op::AddNumber, "out1", "wz_price", 0}, {Op::AddNumber, "out1", "wz_money", 0},
    {Op::AddNumber, "out_all", "wz_money", 0}, {Op::AddNumber, "out_all", "wz_price", 0},
    {Op::AddNumber, "turn1", "wz_price", 0}, {Op::AddNumber, "turn1", "wz_money", 0},
    {Op::AddNumber, "turn_all", "wz_price", 0}, {Op::AddNumber, "turn_all", "wz_money", 0},
    {Op::AddText, "in_lsz", "department", 18}, {Op::AddText, "in_lsz", "name1", 12},
    {Op::AddText, "in_lsz", "explain", 40}, {Op::AddNumber, "in_lsz", "my_money", 0},
    {Op::WidenText, "in_lsz", "explain", 200}, {Op::WidenText, "in_lsz", "store", 20},
    {Op::AddText, "show_lsz", "department", 18}, {Op::AddText, "show_lsz", "name1", 12},
    {Op::AddText, "show_lsz", "explain", 40}, {Op::AddNumber, "show_lsz", "my_money", 0},
    {Op::AddNumber, "show_lsz", "all_money", 0}, {Op::WidenText, "show_lsz", "explain", 200},
    {Op::WidenText, "show_lsz", "store", 20},
    {Op::AddText, "buy1_cx", "status", 12}, {Op::WidenText, "buy1_cx", "gfmc", 60},
    {Op::AddText, "reshow_cx", "status", 12}, {Op::WidenText, "reshow_cx", "xfmc", 60},
    {Op::WidenText, "show_sk_cx", "xfmc", 60}, {Op::WidenText, "show_sk_cx", "name1", 12},
    {Op::WidenText, "show_sk_cx", "show_code", 18}, {Op::WidenText, "show_sk_cx", "code", 18},
    {Op::WidenText, "in_fk_cx", "gfmc", 60}, {Op::WidenText, "in_fk_cx", "code", 18},
    {Op::WidenText, "in_fk_cx", "in_code", 18},
    {Op::WidenText, "toxf_cx", "xfmc", 60},
    {Op::WidenText, "in_cx", "gfmc", 60}, {Op::WidenText, "in_cx", "store", 20},
    {Op::WidenText, "togf_cx", "gfmc", 60},
    {Op::WidenText, "chg_cx", "in_store", 20}, {Op::WidenText, "chg_cx", "out_store", 20},
    {Op::WidenText, "out_name", "store", 20}, {Op::WidenText, "out_cx", "store", 20},
    {Op::WidenText, "bad_name", "store", 20}, {Op::WidenText, "bad_cx", "store", 20},
    {Op::WidenText, "check_name", "store", 20}, {Op::WidenText, "check_cx", "store", 20},
    {Op::WidenText, "chg_name", "in_store", 20}, {Op::WidenText, "chg_name", "out_store", 20},
    {Op::WidenText, "kc_name", "store", 20}, {Op::WidenText, "kc_mx", "store", 20},
    {Op::WidenText, "kc_alarm", "store", 20},
    {Op::WidenText, "kc_money", "store", 20}, {Op::AddNumber, "kc_money", "price1", 0},
    {Op::AddNumber, "kc_money", "money1", 0},
    {Op::WidenText, "turn_name", "store", 20}, {Op::WidenText, "turn_cx", "store", 20},
    {Op::WidenText, "loan_name", "store", 20}, {Op::WidenText, "loan_cx", "store", 20},
    {Op::WidenText, "bad1", "code", 18},
    {Op::WidenText, "check1", "wz_name", 36},
    {Op::CopyTable, "margin_xf4", "margin_xf", 0}, {Op::AddText, "margin_xf4", "type", 16},
    {Op::AddText, "margin_xf", "type", 16}, {Op::AddText, "margin_xf", "txm_code", 16},
    {Op::CopyTable, "margin_xf5", "margin_xf3", 0}, {Op::AddText, "margin_xf5", "region", 12},
    {Op::AddText, "margin_xf3", "region", 12},
    {Op::CopyTable, "function_limited", "temp", 0}, {Op::AddText, "function_limited", "function1", 18},
    {Op::AddText, "function_limited", "yes1", 2},
};

// Reads a column's text length from its declared type. "character varying(12)" gives 12, "text" or
// a bare "varchar" gives -1 for unbounded, and anything else, such as "double precision", gives 0.
int textLength(const QString& type) {
    static const QRegularExpression sized(QStringLiteral("^(?:character varying|varchar|nvarchar|character|char)\\s*\\((\\d+)\\)$"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QString t = type.trimmed();
    const auto m = sized.match(t);
    if (m.hasMatch())
        return m.captured(1).toInt();
    static const QRegularExpression unbounded(QStringLiteral("^(text|character varying|varchar|clob)$"),
                                              QRegularExpression::CaseInsensitiveOption);
    // Because the sized pattern is tried first, only a type with no parenthesised length can reach
    // this unbounded check.
    return unbounded.match(t).hasMatch() ? -1 : 0;
}

// The same varchar type for both engines; only the case of the keyword differs.
QString textType(const Db& db, int length) {
    return (db.isPostgres() ? QStringLiteral("varchar(%1)") : QStringLiteral("VARCHAR(%1)")).arg(length);
}

QString numberType(const Db& db) { return db.isPostgres() ? QStringLiteral("double precision") : QStringLiteral("REAL"); }

// Choice lists whose values the windows need or give a meaning to (a refund on "是", an order closed by
// "已交货", the default 收款类型 and 付款类型): a list that comes into being, with its table or as a new
// column, starts with them, so that a new shop can sell, take receipts and return goods at once.
struct Seed {
    const char* table;
    const char* column;
    std::array<const char*, 3> values; // nullptr ends a shorter list
};
// Each list is filled only when its table or column is created, or later by fillEmptyLists when it
// holds no non-empty value. Rows that already exist are never touched.
const Seed kSeeds[] = {
    {"base", "jh_status", {"未交货", "已交货", "已完成"}},
    {"base", "sk_type", {"应收款", "预收款", nullptr}},
    {"base", "fk_type", {"应付款", "预付款", nullptr}},
    {"base", "yes1", {"是", "否", nullptr}},
};

// The statements that fill a new list column with its values (none for other columns). The values are
// the program's own constants.
QStringList seedSql(const QString& table, const QString& column) {
    // At most one seed matches a given table and column, so the result is either empty or a single
    // INSERT holding several value rows. For example, base.sk_type gives INSERT INTO base
    // (sk_type) VALUES ('应收款'), ('预收款').
    QStringList out;
    for (const Seed& s : kSeeds) {
        if (table != QLatin1String(s.table) || column != QLatin1String(s.column))
            continue;
        QStringList rows;
        for (const char* v : s.values)
            if (v)
                rows << QStringLiteral("('%1')").arg(QString::fromUtf8(v));
        out << QStringLiteral("INSERT INTO %1 (%2) VALUES %3").arg(table, column, rows.join(QStringLiteral(", ")));
    }
    return out;
}

QString addColumnSql(const QString& table, const QString& column, const QString& type) {
    return QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(table, column, type);
}

// Merges duplicate balance rows so that the unique key on (code1, store) can be created; quantities are summed.
QStringList mergeBalanceDuplicates() {
    // NULLs are turned into '' first because NULL never equals NULL. Without this, rows with a
    // missing store would neither group as duplicates nor match the DELETE below. Every row of a
    // duplicated group is deleted, and one merged row per group is inserted back from the
    // temporary table.
    return {QStringLiteral("UPDATE kc_name_all SET store = '' WHERE store IS NULL"),
            QStringLiteral("UPDATE kc_name_all SET code1 = '' WHERE code1 IS NULL"),
            QStringLiteral("CREATE TEMP TABLE t_kc_merge AS SELECT code1, store, max(wz_name) AS wz_name, "
                           "max(wz_type) AS wz_type, max(wz_unit) AS wz_unit, sum(num) AS num FROM kc_name_all "
                           "GROUP BY code1, store HAVING count(*) > 1"),
            QStringLiteral("DELETE FROM kc_name_all WHERE EXISTS (SELECT 1 FROM t_kc_merge m "
                           "WHERE m.code1 = kc_name_all.code1 AND m.store = kc_name_all.store)"),
            QStringLiteral("INSERT INTO kc_name_all (code1, wz_name, wz_type, wz_unit, store, num) "
                           "SELECT code1, wz_name, wz_type, wz_unit, store, num FROM t_kc_merge"),
            QStringLiteral("DROP TABLE t_kc_merge")};
}

// What the program's schema is: every table, column and index of the description and the list of
// earlier versions' changes. A database stamped with it after a complete upgrade needs nothing more.
const QString& descriptionStamp() {
    // Computed once per process. Any change to a table, column kind or length, index, or list
    // entry gives a different hash, so a database stamped by another build fails the check and is
    // planned in full.
    static const QString stamp = [] {
        QCryptographicHash h(QCryptographicHash::Sha1);
        for (const schema::Table& t : schema::tables()) {
            h.addData(t.name.toUtf8() + ':');
            for (const schema::Column& c : t.columns)
                h.addData(QStringLiteral("%1 %2 %3,").arg(c.name).arg(int(c.kind)).arg(c.length).toUtf8());
        }
        for (const schema::Index& ix : schema::indexes())
            h.addData(QStringLiteral("%1 %2 %3 %4;").arg(ix.name, ix.table, ix.columns.join(','), ix.unique ? "u" : "").toUtf8());
        // List entries go into the hash as well, because a changed list can call for steps even
        // when the description is the same.
        for (const ListEntry& e : kList)
            h.addData(QStringLiteral("%1 %2 %3 %4;").arg(int(e.op)).arg(QLatin1String(e.table), QLatin1String(e.arg)).arg(e.length).toUtf8());
        return QString::fromLatin1(h.result().toHex());
    }();
    return stamp;
}

// The shape of the database as the engine counts it, changed by anything that adds, drops or alters a
// table, column or index (from outside the program too): SQLite's schema version; on PostgreSQL the
// number of relations and of live columns of the schema, and a sum over the columns' types and lengths.
QString shapeExpr(const Db& db) {
    if (!db.isPostgres())
        return QStringLiteral("CAST((SELECT schema_version FROM pragma_schema_version) AS TEXT)");
    // On PostgreSQL the expression is three numbers joined by colons: the count of relations, the
    // count of live columns, and a weighted sum of type and type modifier. Widening a varchar
    // changes its atttypmod and therefore the sum, even though neither count moves.
    return QStringLiteral(
        "(SELECT count(*) FROM pg_class c WHERE c.relnamespace = current_schema()::text::regnamespace)::text || ':' || "
        "(SELECT count(*) || ':' || sum(a.atttypid::int8 * 1000003 + a.atttypmod) FROM pg_attribute a "
        "JOIN pg_class c ON c.oid = a.attrelid "
        "WHERE c.relnamespace = current_schema()::text::regnamespace AND a.attnum > 0 AND NOT a.attisdropped)");
}

// One query: whether the database carries the stamp of this program's schema and has not changed shape
// since it was stamped.
bool stampedUpToDate(Db& db) {
    // The result is true only when the single stamp row matches both the hash and the current
    // shape. An empty table, or a NULL from a mismatch, reads as not up to date.
    const QString sql = QStringLiteral("SELECT stamp = ? AND shape = %1 FROM schema_stamp").arg(shapeExpr(db));
    auto ask = [&] {
        const ExpectedFaults probe; // an older database has no stamp table: not worth a line in the log
        const QVariant v = db.scalar(sql, {descriptionStamp()});
        return v.isValid() && v.toBool();
    };
    // Outside a transaction the probe runs directly. Inside one, it is wrapped in a nested
    // transaction so that a failure is contained there.
    try {
        if (!db.inTransaction())
            return ask();
        Db::Transaction sp(db); // a database without the stamp table must not spoil the caller's transaction
        const bool yes = ask();
        sp.commit();
        return yes;
    } catch (const DbError&) {
        return false; // not stamped yet
    }
}

// Called only after every change has been made, so the shape it stores is the final shape. Any
// later change from outside then invalidates the stamp.
void writeStamp(Db& db) {
    Db::Transaction tx(db);
    // The table is created on first use. Deleting before inserting keeps exactly one row for
    // stampedUpToDate to compare.
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS schema_stamp (stamp TEXT, shape TEXT)"));
    db.exec(QStringLiteral("DELETE FROM schema_stamp"));
    db.exec(QStringLiteral("INSERT INTO schema_stamp (stamp, shape) SELECT ?, %1").arg(shapeExpr(db)), {descriptionStamp()});
    tx.commit();
}

} // namespace

// Reads every table's columns and every index of the current schema in one query. Names are
// lowercased so that they match the description's names.
Catalogue readCatalogue(Db& db) {
    QString sql;
    if (db.isPostgres()) {
        sql = QStringLiteral(
            "SELECT 'c', c.relname, a.attname, format_type(a.atttypid, a.atttypmod) "
            "FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
            "JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped "
            "WHERE c.relkind IN ('r', 'p') AND n.nspname = current_schema() "
            "UNION ALL SELECT 'i', c.relname, c.relname, '' FROM pg_class c "
            "JOIN pg_namespace n ON n.oid = c.relnamespace WHERE c.relkind = 'i' AND n.nspname = current_schema()");
    } else {
        sql = QStringLiteral("SELECT 'c', m.name, p.name, p.type FROM sqlite_schema AS m "
                             "JOIN pragma_table_info(m.name) AS p WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite_%' "
                             "UNION ALL SELECT 'i', name, name, '' FROM sqlite_schema WHERE type = 'index'");
    }
    Catalogue cat;
    QSqlQuery q = db.exec(sql);
    while (q.next()) {
        const QString kind = q.value(0).toString();
        if (kind == QLatin1String("i")) {
            // For an index row only its name is kept. The table and type columns of that row are
            // not read.
            cat.indexes.insert(q.value(1).toString().toLower());
            continue;
        }
        const QString type = q.value(3).toString();
        // Each column keeps its declared type and the length derived from it. WidenText relies on
        // that length to decide whether to act.
        cat.tables[q.value(1).toString().toLower()].insert(q.value(2).toString().toLower(),
                                                           ColumnInfo{type, textLength(type)});
    }
    return cat;
}

// Pure planning: nothing is executed here. The returned steps are in execution order: first the
// list changes, then missing tables and columns, then missing indexes.
std::vector<Step> plan(const Db& db, const Catalogue& catalogue) {
    // Each step updates this copy, so later entries see earlier ones. For example,
    // show_name.sk_department is listed as 12 and then as 18; the second entry finds the column
    // already added and is skipped. The original catalogue is still consulted later to tell
    // pre-existing tables from new ones.
    Catalogue cat = catalogue; // the model the steps are applied to
    std::vector<Step> steps;

    for (const ListEntry& e : kList) {
        const QString table = QString::fromLatin1(e.table);
        const QString arg = QString::fromLatin1(e.arg);
        if (e.op == Op::CopyTable) {
            // A copy runs only when its target is absent and its source exists. The model gives
            // the target the source's columns as they are at this point in the list, which is why
            // the comment above kList requires copies to come before their sources are extended.
            if (cat.tables.contains(table) || !cat.tables.contains(arg))
                continue;
            steps.push_back({QStringLiteral("copy %1 to %2").arg(arg, table),
                             {QStringLiteral("CREATE TABLE %1 AS SELECT * FROM %2").arg(table, arg)}});
            cat.tables.insert(table, cat.tables.value(arg));
            continue;
        }
        auto t = cat.tables.find(table);
        if (t == cat.tables.end())
            continue; // the earlier versions' statement fails on a missing table and is skipped
        // c is only valid when the column exists. Each branch below checks it against t->end()
        // before it is dereferenced.
        auto c = t->find(arg);
        if (e.op == Op::AddText || e.op == Op::AddNumber) {
            if (c != t->end())
                continue;
            const QString type = e.op == Op::AddText ? textType(db, e.length) : numberType(db);
            steps.push_back({QStringLiteral("add %1.%2 %3").arg(table, arg, type),
                             QStringList{addColumnSql(table, arg, type)} + seedSql(table, arg)});
            // A column added here with a length is visible to a later WidenText. For example, on
            // PostgreSQL in_lsz.explain is added at 40 and then widened to 200 within the same
            // plan.
            t->insert(arg, ColumnInfo{type, e.op == Op::AddText ? e.length : 0});
        } else if (e.op == Op::WidenText) {
            // Only ever widens: a column that already holds e.length characters or more is left alone.
            // SQLite does not enforce declared lengths, so there is nothing to change there.
            if (c == t->end() || c->length <= 0 || c->length >= e.length || !db.isPostgres())
                continue;
            const QString type = textType(db, e.length);
            steps.push_back({QStringLiteral("widen %1.%2 to %3").arg(table, arg, type),
                             {QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TYPE %3").arg(table, arg, type)}});
            *c = ColumnInfo{type, e.length};
        }
    }

    // Tables and columns of the description that are still absent after the list has been
    // replayed. Columns are only added, never changed; type mismatches are not considered.
    for (const schema::Table& t : schema::tables()) {
        auto have = cat.tables.find(t.name);
        if (have == cat.tables.end()) {
            // A new table receives the seed values of each of its columns as part of the same
            // step.
            Step create{QStringLiteral("create %1").arg(t.name), {schema::createTableSql(db, t)}};
            QHash<QString, ColumnInfo> cols;
            for (const schema::Column& c : t.columns) {
                // Text columns are modelled as unbounded (-1) here, but nothing after this point
                // reads lengths.
                cols.insert(c.name, ColumnInfo{schema::columnType(db, c), c.kind == schema::Kind::Text ? -1 : 0});
                create.sql << seedSql(t.name, c.name);
            }
            steps.push_back(std::move(create));
            cat.tables.insert(t.name, cols);
            continue;
        }
        for (const schema::Column& c : t.columns) {
            if (have->contains(c.name))
                continue;
            const QString type = schema::columnType(db, c);
            steps.push_back({QStringLiteral("add %1.%2 %3").arg(t.name, c.name, type),
                             QStringList{addColumnSql(t.name, c.name, type)} + seedSql(t.name, c.name)});
            have->insert(c.name, ColumnInfo{type, c.kind == schema::Kind::Text ? -1 : 0});
        }
    }

    // A missing index gets its own step. Only tables that already existed when the catalogue was
    // read can hold rows that violate a new unique key, so only those get a merge or a duplicate
    // check.
    for (const schema::Index& ix : schema::indexes()) {
        if (cat.indexes.contains(ix.name))
            continue;
        Step step{QStringLiteral("index %1").arg(ix.name), {}};
        // Duplicate balance rows are merged by summing their quantities. On any other pre-existing
        // table, duplicates are only queried, and run() reports them.
        if (ix.unique && ix.table == QLatin1String("kc_name_all") && catalogue.tables.contains(ix.table))
            step.sql = mergeBalanceDuplicates();
        else if (ix.unique && catalogue.tables.contains(ix.table))
            step.duplicates = QStringLiteral("SELECT %1 FROM %2 GROUP BY %1 HAVING count(*) > 1 ORDER BY %1")
                                  .arg(ix.columns.join(QStringLiteral(", ")), ix.table);
        // The CREATE INDEX statement comes last, after any merge statements in the same step.
        step.sql << schema::createIndexSql(ix);
        steps.push_back(std::move(step));
    }
    return steps;
}

// Returns an empty report when the stamp is current. When there is nothing to plan, it only writes
// the stamp.
Report run(Db& db) {
    Report report;
    if (stampedUpToDate(db))
        return report;
    // The catalogue is read fresh on each run, so steps already applied in earlier runs drop out
    // of the plan.
    const std::vector<Step> steps = plan(db, readCatalogue(db));
    if (steps.empty()) {
        writeStamp(db);
        return report;
    }
    // Each step's nested transaction lets a failed step be undone alone. The outer transaction
    // still commits whatever steps succeeded.
    Db::Transaction tx(db);
    for (const Step& step : steps) {
        Db::Transaction sp(db);
        try {
            // Stored rows that break a new unique key are reported, not deleted; the key waits.
            if (!step.duplicates.isEmpty()) {
                QSqlQuery q = db.exec(step.duplicates);
                QStringList keys;
                while (q.next())
                    keys << q.value(0).toString();
                if (!keys.isEmpty()) {
                    sp.rollback();
                    // Only the first column of each duplicate key is listed. Beyond 20 keys the
                    // list is cut short and ends with " …".
                    report.failed << step.what + QStringLiteral(": 重复的单号 ") + keys.mid(0, 20).join(QStringLiteral(", ")) +
                                         (keys.size() > 20 ? QStringLiteral(" …") : QString());
                    continue;
                }
            }
            for (const QString& sql : step.sql)
                db.exec(sql);
            sp.commit();
            report.applied << step.what;
        } catch (const DbError& e) {
            sp.rollback();
            report.failed << step.what + QStringLiteral(": ") + e.text();
        }
    }
    // The outer transaction is committed before the stamp is written, because writeStamp opens its
    // own transaction and measures the shape.
    tx.commit();
    // A database that still lacks something is checked in full again next time.
    if (report.failed.isEmpty())
        writeStamp(db);
    return report;
}

// Returns target and source table pairs in list order, such as (margin_xf4, margin_xf).
QList<QPair<QString, QString>> tableCopies() {
    QList<QPair<QString, QString>> out;
    for (const ListEntry& e : kList)
        if (e.op == Op::CopyTable)
            out.append({QString::fromLatin1(e.table), QString::fromLatin1(e.arg)});
    return out;
}

// Refills each seeded choice list that has no non-empty value. Returns "table.column" for each
// list it filled, so an empty result means nothing was inserted.
QStringList fillEmptyLists(Db& db) {
    QStringList filled;
    for (const Seed& s : kSeeds) {
        const QString table = QString::fromLatin1(s.table), column = QString::fromLatin1(s.column);
        // A list that holds any non-empty value is left as it is, even if some of the seed values
        // are missing from it.
        if (db.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE coalesce(%2, '') <> '' LIMIT 1").arg(table, column)).isValid())
            continue;
        for (const QString& sql : seedSql(table, column))
            db.exec(sql);
        filled << table + QLatin1Char('.') + column;
    }
    return filled;
}

// True only when the table contains exactly the seed rows and nothing else. For base, with its
// 3+2+2+2 seed values, that means each value appears once in its column and the table has 9 rows
// in total. A table with no seeds gives false.
bool holdsOnlyItsOwnValues(Db& db, const QString& table) {
    int seeded = 0;
    for (const Seed& s : kSeeds) {
        if (table != QLatin1String(s.table))
            continue;
        // One seed value that is absent or repeated makes the whole answer false at once.
        for (const char* v : s.values)
            if (v && db.number(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ?").arg(table, QLatin1String(s.column)),
                               {QString::fromUtf8(v)}) == 1)
                ++seeded;
            else if (v)
                return false;
    }
    // The total row count must equal the number of matched seed values. Any extra row, such as one
    // a user added, makes the answer false.
    return seeded > 0 && db.number(QStringLiteral("SELECT count(*) FROM %1").arg(table)) == seeded;
}

// Lists what the description names but the database lacks: whole tables, table.column for columns
// missing from tables that exist, and index names. Column types, lengths and the change list are
// not checked.
QStringList missing(Db& db) {
    const Catalogue cat = readCatalogue(db);
    QStringList out;
    for (const schema::Table& t : schema::tables()) {
        const auto have = cat.tables.find(t.name);
        if (have == cat.tables.end()) {
            out << t.name;
            continue;
        }
        for (const schema::Column& c : t.columns)
            if (!have->contains(c.name))
                out << t.name + QLatin1Char('.') + c.name;
    }
    for (const schema::Index& ix : schema::indexes())
        if (!cat.indexes.contains(ix.name))
            out << QStringLiteral("index ") + ix.name;
    return out;
}

} // namespace kolva::upgrade
