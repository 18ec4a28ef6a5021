/*
 * Builds the program's schema description from a table dictionary compiled into the program, and
 * generates DDL from it. The dictionary text is parsed into tables on the first call to tables(),
 * and the four work copies are appended as clones of their masters. The name map and the index
 * list are built lazily on top of that vector and hold pointers into it, which stay valid for the
 * whole process. createTableSql and createIndexSql turn a table or an index into a statement for
 * the engine at hand.
 */
#include "schema.h"
#include "db.h"

#include <QHash>
#include <stdexcept>

namespace kolva::schema {

namespace {

const char* const kDictionary =
#include "schema_tables.inc"
    ;

// Work copies with the same columns as their master table.
const std::pair<const char*, const char*> kCopies[] = {
    {"wzdmtemp", "wzdm"}, {"gfdmtemp", "gfdm"}, {"xfdmtemp", "xfdm"}, {"nametemp", "name"}};

// One letter per role: M, H, L, S or W. Any other first letter of the role word throws
// logic_error, and so does a character outside Latin-1, which toLatin1 turns into 0.
Role roleOf(QChar c) {
    switch (c.toLatin1()) {
    case 'M': return Role::Master;
    case 'H': return Role::Header;
    case 'L': return Role::Line;
    case 'S': return Role::Stock;
    case 'W': return Role::Work;
    }
    throw std::logic_error("bad table role");
}

// A spec is "name kind caption words". Kind "n" is a number and "d" a date; "t" or "t<digits>" is
// text, so "t20" gives length 20 and a bare "t" gives 0, as do digits that toInt cannot parse. The
// caption is the remaining words joined with single spaces.
Column parseColumn(const QString& spec) {
    const QStringList parts = spec.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() < 2)
        throw std::logic_error("bad column: " + spec.toStdString());
    Column c;
    c.name = parts[0];
    const QString kind = parts[1];
    if (kind == QLatin1String("n"))
        c.kind = Kind::Number;
    else if (kind == QLatin1String("d"))
        c.kind = Kind::Date;
    else if (kind.startsWith(QLatin1Char('t')))
        c.length = kind.size() > 1 ? kind.mid(1).toInt() : 0;
    else
        throw std::logic_error("bad column kind: " + spec.toStdString());
    c.caption = parts.mid(2).join(QLatin1Char(' '));
    return c;
}

// Each non-empty line is "name role: spec, spec, ...", with the name and the role word before the
// colon. Tables keep the dictionary's line order, which is the stable order tables() gives.
std::vector<Table> parse() {
    std::vector<Table> out;
    const QStringList lines = QString::fromUtf8(kDictionary).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        const QStringList head = line.left(colon).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        Table t;
        t.name = head.at(0);
        t.role = roleOf(head.at(1).at(0));
        for (const QString& spec : line.mid(colon + 1).split(QLatin1Char(',')))
            t.columns.push_back(parseColumn(spec));
        out.push_back(std::move(t));
    }
    // A work copy takes every column of its master, so every master named in kCopies has to be a
    // table of the dictionary.
    for (const auto& [copy, master] : kCopies) {
        const auto it = std::find_if(out.begin(), out.end(), [&](const Table& t) { return t.name == master; });
        Table t = *it;
        t.name = QString::fromLatin1(copy);
        t.role = Role::Work;
        out.push_back(std::move(t));
    }
    return out;
}

} // namespace

const QStringList& documentHeaders() {
    static const QStringList names{QStringLiteral("in_name"),   QStringLiteral("buy1_name"), QStringLiteral("togf_name"),
                                   QStringLiteral("out_name"),  QStringLiteral("bad_name"),  QStringLiteral("chg_name"),
                                   QStringLiteral("loan_name"), QStringLiteral("check_name"), QStringLiteral("show_name"),
                                   QStringLiteral("reshow_name"), QStringLiteral("toxf_name")};
    return names;
}

namespace {

std::vector<Index> buildIndexes(const std::vector<Table>& all) {
    std::vector<Index> out;
    // Names are built from prefix, table and columns: table wzdm with txm_code gives
    // ix_wzdm_txm_code.
    auto add = [&](const QString& table, const QStringList& cols, bool unique = false) {
        out.push_back({(unique ? QStringLiteral("ux_") : QStringLiteral("ix_")) + table + QLatin1Char('_') +
                           cols.join(QLatin1Char('_')),
                       table, cols, unique});
    };
    for (const Table& t : all) {
        if (t.role == Role::Header) {
            // A header table is keyed by code, or by code1 when it has no code column. The key
            // index is unique only for the tables in documentHeaders, and a date1 column gets a
            // plain index.
            const QString key = t.column(QStringLiteral("code")) ? QStringLiteral("code") : QStringLiteral("code1");
            // A document's number is its key: two clients saving one number cannot both succeed.
            add(t.name, {key}, documentHeaders().contains(t.name));
            if (t.column(QStringLiteral("date1")))
                add(t.name, {QStringLiteral("date1")});
        } else if (t.role == Role::Line) {
            // Each line table gets one index on its document number and one on its goods code.
            add(t.name, {QStringLiteral("code")});
            add(t.name, {QStringLiteral("wz_code")});
        }
    }
    add(QStringLiteral("in_fk"), {QStringLiteral("in_code")});
    add(QStringLiteral("show_sk"), {QStringLiteral("show_code")});
    add(QStringLiteral("wzdm"), {QStringLiteral("code")});
    add(QStringLiteral("wzdm"), {QStringLiteral("txm_code")});
    add(QStringLiteral("gfdm"), {QStringLiteral("code")});
    add(QStringLiteral("xfdm"), {QStringLiteral("code")});
    add(QStringLiteral("empowers"), {QStringLiteral("name"), QStringLiteral("menu2")});
    add(QStringLiteral("kc_name_all"), {QStringLiteral("code1"), QStringLiteral("store")}, true);
    return out;
}

} // namespace

const Column* Table::column(const QString& n) const {
    for (const Column& c : columns)
        if (c.name == n)
            return &c;
    return nullptr;
}

QStringList Table::columnNames() const {
    QStringList out;
    for (const Column& c : columns)
        out << c.name;
    return out;
}

const std::vector<Table>& tables() {
    static const std::vector<Table> all = parse();
    return all;
}

// The asked name is lower-cased, so only names stored in lower case can be found.
const Table* table(const QString& name) {
    static const QHash<QString, const Table*> byName = [] {
        QHash<QString, const Table*> h;
        for (const Table& t : tables())
            h.insert(t.name, &t);
        return h;
    }();
    return byName.value(name.toLower(), nullptr);
}

const std::vector<Index>& indexes() {
    static const std::vector<Index> all = buildIndexes(tables());
    return all;
}

QString columnType(const Db& db, const Column& c) {
    const bool pg = db.isPostgres();
    switch (c.kind) {
    case Kind::Number: return pg ? QStringLiteral("double precision") : QStringLiteral("REAL");
    case Kind::Date: return pg ? QStringLiteral("date") : QStringLiteral("DATE");
    case Kind::Text: break;
    }
    return pg ? QStringLiteral("text") : QStringLiteral("TEXT");
}

QString createTableSql(const Db& db, const Table& t) {
    QStringList cols;
    for (const Column& c : t.columns)
        cols << c.name + QLatin1Char(' ') + columnType(db, c);
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(t.name, cols.join(QStringLiteral(", ")));
}

// The kc_name_all index becomes "CREATE UNIQUE INDEX ux_kc_name_all_code1_store ON kc_name_all
// (code1, store)".
QString createIndexSql(const Index& ix) {
    return QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
        .arg(ix.unique ? QStringLiteral("UNIQUE ") : QString(), ix.name, ix.table, ix.columns.join(QStringLiteral(", ")));
}

} // namespace kolva::schema
