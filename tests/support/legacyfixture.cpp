/*
 * Builds a picture of an older shop database in memory and turns it into the forms a migration
 * reads and checks. The tables take their shape from the current schema, minus the columns the
 * older version lacked, plus one table the schema does not have. They are filled with sample rows
 * that carry awkward text, nulls, float edge values and an optional bulk of extra lines.
 * legacyFixture builds the picture, and every row goes in through add, which rejects unknown
 * tables and columns. writeBcpFolder writes it as bulk-copy files, loadLegacy creates and fills
 * the tables in a Db, and expectedValue gives what a reader of either should get back.
 */
#include "legacyfixture.h"
#include "db.h"
#include "gbk.h"
#include "schema.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMap>

#include <stdexcept>

namespace kolva::test {

// Linear search by name that gives the column's index, or -1 for an unknown name; add relies on
// the -1 to reject keys.
int LegacyTable::column(const QString& n) const {
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name == n)
            return int(i);
    return -1;
}

// Returns the first table of that name, or nullptr.
const LegacyTable* LegacyFixture::table(const QString& name) const {
    for (const LegacyTable& t : tables)
        if (t.name == name)
            return &t;
    return nullptr;
}

LegacyTable* LegacyFixture::table(const QString& name) {
    // The non-const overload reuses the const search; the const_cast is sound because this fixture
    // itself is not const.
    return const_cast<LegacyTable*>(static_cast<const LegacyFixture*>(this)->table(name));
}

namespace {

// Columns that an older version did not have yet: the upgrade adds them.
const QMap<QString, QStringList>& olderMissing() {
    // Table name to the column names that tableLike leaves out of that table.
    static const QMap<QString, QStringList> m{
        {"wzdm", {"auther", "hw_code", "produce_ph", "pf_show"}},
        {"gfdm", {"bankname2", "bankcode2"}},
        {"show_name", {"sk_department", "reshow_code"}},
        {"in_all", {"type1"}},
        {"toxf_name", {"yes1", "yes_tk"}},
        {"base", {"jh_status"}},
    };
    return m;
}

// Fixed-width columns of the old tables (char(20)); other text is varchar.
bool fixedWidth(const QString& column) {
    // These names are char(20) in whatever table they appear.
    static const QStringList names{"code", "wz_code", "code1", "store", "storename", "gfdm", "xfdm"};
    return names.contains(column);
}

// Copies a schema table's columns in schema order, skipping those olderMissing lists for it.
// Numbers map to 'f' and dates to 'd'. Text maps to 'c' with width 20 for the fixed-width names
// and to 'v' with width 0 otherwise.
LegacyTable tableLike(const schema::Table& t) {
    LegacyTable out;
    out.name = t.name;
    const QStringList missing = olderMissing().value(t.name);
    for (const schema::Column& c : t.columns) {
        if (missing.contains(c.name))
            continue;
        LegacyColumn lc;
        lc.name = c.name;
        switch (c.kind) {
        case schema::Kind::Number: lc.type = 'f'; break;
        case schema::Kind::Date: lc.type = 'd'; break;
        case schema::Kind::Text:
            lc.type = fixedWidth(c.name) ? 'c' : 'v';
            lc.width = lc.type == 'c' ? 20 : 0;
            break;
        }
        out.columns.push_back(lc);
    }
    return out;
}

// Builds the row in the table's column order, so any column the map lacks becomes an invalid
// QVariant, that is a null. A key naming no column throws before the row is appended, which leaves
// the table unchanged.
void add(LegacyFixture& f, const QString& table, const QVariantMap& values) {
    LegacyTable* t = f.table(table);
    if (!t)
        throw std::logic_error("no legacy table " + table.toStdString());
    QVariantList row;
    for (const LegacyColumn& c : t->columns)
        row << values.value(c.name);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        if (t->column(it.key()) < 0)
            throw std::logic_error("no legacy column " + table.toStdString() + "." + it.key().toStdString());
    t->rows << row;
}

QString sqlType(const LegacyColumn& c) {
    switch (c.type) {
    case 'c': return QStringLiteral("char(%1)").arg(c.width);
    case 'f': return QStringLiteral("double precision");
    case 'd': return QStringLiteral("timestamp");
    }
    // 'v' and any other type end up as varchar(200).
    return QStringLiteral("varchar(200)");
}

// A value as the bulk-copy tool writes it in character mode: NULL as nothing, the empty string as one NUL
// byte, fixed-width text padded to its width, floats with 17 digits, datetimes with milliseconds.
QByteArray bcpField(const LegacyColumn& c, const QVariant& v) {
    // Null is checked first, so a null field is zero bytes in any column type; an empty string in
    // a 'v' column is one NUL byte, which keeps the two apart.
    if (!v.isValid() || v.isNull())
        return {};
    // A string in a number or date column is written as it is, before the switch could convert it.
    if (v.metaType().id() == QMetaType::QString && c.type != 'c' && c.type != 'v')
        return gbk::encode(v.toString()); // text where the column wants a number or a date: a damaged export
    switch (c.type) {
    // Seventeen significant digits, with the exponent in capitals: 1e-7 is written as
    // 9.9999999999999995E-08.
    case 'f': return QByteArray::number(v.toDouble(), 'g', 17).toUpper();
    case 'd': {
        // A plain QDate becomes midnight, so 2024-01-15 is written as "2024-01-15 00:00:00.000".
        const QDateTime dt = v.metaType().id() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime();
        return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
    }
    default: break;
    }
    QByteArray b = gbk::encode(v.toString());
    // Padding counts GBK bytes: "C00001" gets 14 blanks and "总仓", 4 bytes, gets 16. Longer text is
    // not cut.
    if (c.type == 'c') {
        if (b.size() < c.width)
            b.append(QByteArray(c.width - b.size(), ' '));
        return b;
    }
    return b.isEmpty() ? QByteArray(1, '\0') : b;
}

} // namespace

LegacyFixture legacyFixture(int extraLines) {
    LegacyFixture f;
    // Takes every schema table whose role is not Work, and of the Work tables only margin_xf and
    // kc_lastnum.
    for (const schema::Table& t : schema::tables())
        if (t.role != schema::Role::Work || t.name == QLatin1String("margin_xf") || t.name == QLatin1String("kc_lastnum"))
            f.tables.push_back(tableLike(t));
    // shop_notes is built whole, with its columns and one row, without going through add.
    f.tables.push_back({QStringLiteral("shop_notes"),
                        {{QStringLiteral("id"), 'f', 0}, {QStringLiteral("note"), 'v', 0}},
                        {{1.0, QStringLiteral("旧系统的备忘")}}});

    const QDate jan15(2024, 1, 15), jan20(2024, 1, 20);
    add(f, "userunit", {{"userunit", "新华路书店"}, {"superuser", "超级用户"}, {"secu", "Boss#2024"}, {"username", "欧阳堃"}});
    add(f, "name", {{"name", "欧阳堃"}, {"code", "001"}, {"department", "采购部"}, {"secu", "abc123"}, {"empowers", "是"},
                    {"remark", "他说:\"好\"; it's ok"}, {"workdate", "2019-03-01"}});
    add(f, "name", {{"name", "龘犇"}, {"code", "002"}, {"department", "销售部"}, {"secu", ""}, {"empowers", "是"}});
    add(f, "name", {{"name", "王五"}, {"code", "003"}, {"secu", QVariant()}, {"empowers", "否"}, {"tel", ""}});
    // The secu values that carry a password; the empty and null secu of the other two users are
    // not listed.
    f.passwords = {QStringLiteral("Boss#2024"), QStringLiteral("abc123")};
    add(f, "department", {{"department", "采购部"}, {"short", "RK"}});
    add(f, "department", {{"department", "销售部"}, {"short", "XS"}});
    add(f, "ck", {{"storename", "总仓"}, {"storeplace", "一楼"}});
    add(f, "ck", {{"storename", "门市仓"}, {"storeplace", QVariant()}});
    add(f, "units", {{"units", "本"}});
    add(f, "region", {{"region", "华东"}});
    add(f, "base", {{"sex", "男"}, {"fk_type", "现金"}});
    add(f, "wzdml", {{"code", "01"}, {"name", "文学"}, {"short", "WX"}});
    // Values chosen to test the round trip: quotes inside a name, 0.1 and 0.30000000000000004 that
    // print long at 17 digits, a tiny 1e-7, 123456789.125 that is exact in binary, and a negative
    // price.
    add(f, "wzdm", {{"code", "TS-00001"}, {"name", "《\"小王子\"》"}, {"type", "01"}, {"shape", "32开"}, {"units", "本"},
                    {"ck_inprice", 12.5}, {"ck_show", 0.1}, {"alarm_point", 1e-7}, {"num1", 123456789.125},
                    {"all_price", -3.0}, {"rate_in", 0.30000000000000004}, {"txm_code", "9787020042494"},
                    {"comment", "含€符号与〇、兀"}});
    add(f, "wzdm", {{"code", "TS-00002"}, {"name", "鱻龘考 O'Brien"}, {"type", "01"}, {"units", "本"}, {"ck_inprice", 20.25},
                    {"information", ""}, {"comment", "  前导空格保留"}});
    add(f, "wzdm", {{"code", "TS-00003"}, {"name", "丂乀字书"}, {"units", "套"}});
    add(f, "gfdm", {{"code", "C00001"}, {"unitname", "人民文学出版社"}, {"short", "RMWX"}, {"tel", "010-65252014"},
                    {"region", "华北"}});
    add(f, "xfdm", {{"code", "C00002"}, {"unitname", "堃鑫图书批发"}, {"card_rate", 95.5}, {"bankname2", "工商银行"}});
    add(f, "empowers", {{"code", "001"}, {"name", "欧阳堃"}, {"menu1", "in"}, {"menu2", "in"}, {"empowers", "录入"}});
    add(f, "function_name", {{"function_name", "进仓单"}});
    add(f, "delete_mx", {{"date1", QDate(2023, 12, 31)}, {"time1", "17:05:00"}, {"function1", "进仓单"},
                         {"code1", "RK-2312310001"}, {"remarks", "录错了"}, {"name1", "超级用户"}});
    add(f, "margin_xf", {{"wz_code", "TS-00001"}, {"wz_name", "《\"小王子\"》"}, {"wz_num", 3.0}, {"margin", 7.5}});

    // A stock-in of two lines, and one without lines.
    add(f, "in_name", {{"code", "RK-2401150001"}, {"date1", jan15}, {"input_date", QDateTime(jan15, QTime(13, 45, 10))},
                       {"name1", "欧阳堃"}, {"input_name", "超级用户"}, {"store", "总仓"}, {"gfdm", "C00001"},
                       {"explain", "首批到货'甲'"}, {"department", "采购部"}, {"all_money", 206.0}, {"my_money", 226.25}});
    add(f, "in_all", {{"code", "RK-2401150001"}, {"date1", jan15}, {"wz_code", "TS-00001"}, {"wz_num", 10.0},
                      {"wz_price", 12.5}, {"tax_rate", 100.0}, {"store", "总仓"}, {"wz_money", 125.0}, {"all_money", 125.0},
                      {"rate", 100.0}});
    add(f, "in_all", {{"code", "RK-2401150001"}, {"date1", jan15}, {"wz_code", "TS-00002"}, {"wz_num", 5.0},
                      {"wz_price", 20.25}, {"tax_rate", 80.0}, {"remark", ""}, {"store", "总仓"}, {"wz_money", 101.25},
                      {"all_money", 81.0}, {"rate", 80.0}});
    add(f, "in_name", {{"code", "RK-2401150002"}, {"date1", jan15}, {"input_date", jan15}, {"store", "总仓"},
                       {"gfdm", "C00001"}, {"department", "采购部"}, {"all_money", 0.0}});
    // A sale of three.
    add(f, "show_name", {{"code", "XS-2401200001"}, {"date1", jan20}, {"input_date", jan20}, {"name1", "龘犇"},
                         {"store", "总仓"}, {"xfdm", "C00002"}, {"department", "销售部"}, {"type1", "销售"},
                         {"wz_money", 37.5}, {"all_money", 37.5}});
    add(f, "show_all", {{"code", "XS-2401200001"}, {"date1", jan20}, {"wz_code", "TS-00001"}, {"wz_num", 3.0},
                        {"wz_price", 12.5}, {"rate", 100.0}, {"store", "总仓"}, {"wz_money", 37.5}, {"all_money", 37.5},
                        {"type1", "销售"}});
    // The balances as the old database kept them: 99 where the documents give 7, a book with no documents.
    add(f, "kc_name_all", {{"code1", "TS-00001"}, {"wz_name", "《\"小王子\"》"}, {"store", "总仓"}, {"num", 99.0}});
    add(f, "kc_name_all", {{"code1", "TS-00002"}, {"wz_name", "鱻龘考 O'Brien"}, {"store", "总仓"}, {"num", 5.0}});
    add(f, "kc_name_all", {{"code1", "TS-00003"}, {"wz_name", "丂乀字书"}, {"store", "门市仓"}, {"num", 4.0}});

    // A big shop: stock-in documents of ten lines each.
    for (int i = 0; i < extraLines; i += 10) {
        const QString code = QStringLiteral("RK-2402%1").arg(i / 10, 6, 10, QLatin1Char('0'));
        const int lines = std::min(10, extraLines - i);
        add(f, "in_name", {{"code", code}, {"date1", QDate(2024, 2, 1)}, {"store", "总仓"}, {"gfdm", "C00001"},
                           {"department", "采购部"}, {"all_money", 12.5 * lines}});
        for (int k = 0; k < lines; ++k)
            add(f, "in_all", {{"code", code}, {"date1", QDate(2024, 2, 1)}, {"wz_code", k % 2 ? "TS-00002" : "TS-00001"},
                              {"wz_num", 1.0}, {"wz_price", 12.5}, {"tax_rate", 100.0}, {"store", "总仓"},
                              {"wz_money", 12.5}, {"all_money", 12.5}, {"rate", 100.0}, {"remark", "第二批"}});
    }
    return f;
}

// Each table gets three files: name.fmt describes the columns, name.txt holds the rows and
// name.rows holds the row count. The folder is created if needed.
void writeBcpFolder(const LegacyFixture& f, const QString& dir) {
    QDir().mkpath(dir);
    for (const LegacyTable& t : f.tables) {
        QByteArray fmt = "8.0\r\n" + QByteArray::number(qsizetype(t.columns.size())) + "\r\n";
        for (size_t i = 0; i < t.columns.size(); ++i) {
            const LegacyColumn& c = t.columns[i];
            // Field length per type: the char width, 30 for floats, 24 for datetimes and 200 for
            // any other text.
            const int length = c.type == 'c' ? c.width : c.type == 'f' ? 30 : c.type == 'd' ? 24 : 200;
            const bool last = i + 1 == t.columns.size();
            // The first arg fills both %1 markers, the column's place in the file and in the
            // table; the three-argument arg then fills %3, %4 and %5. Text columns carry a
            // collation and the others an empty quoted one, and the last column ends with \r\n
            // where the rest end with a tab.
            fmt += QStringLiteral("%1       SQLCHAR       0       %2      \"%3\"   %1     %4      %5\r\n")
                       .arg(i + 1)
                       .arg(length)
                       .arg(last ? QStringLiteral("\\r\\n") : QStringLiteral("\\t"), c.name,
                            c.type == 'c' || c.type == 'v' ? QStringLiteral("Chinese_PRC_CI_AS") : QStringLiteral("\"\""))
                       .toLatin1();
        }
        QByteArray data;
        for (const QVariantList& row : t.rows) {
            // Field terminators match the format file: a tab between fields and CRLF after the
            // last. A row shorter than the columns gives null fields.
            for (size_t i = 0; i < t.columns.size(); ++i) {
                data += bcpField(t.columns[i], row.value(qsizetype(i)));
                data += i + 1 == t.columns.size() ? "\r\n" : "\t";
            }
        }
        auto write = [&](const QString& suffix, const QByteArray& bytes) {
            QFile out(QDir(dir).filePath(t.name + suffix));
            // Throws if the file cannot be opened or the write comes up short; QFile closes when
            // it leaves scope.
            if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
                throw std::runtime_error("cannot write " + out.fileName().toStdString());
        };
        write(QStringLiteral(".fmt"), fmt);
        write(QStringLiteral(".txt"), data);
        write(QStringLiteral(".rows"), QByteArray::number(t.rows.size()) + "\r\n");
    }
}

// Creates each table with sqlType's types and inserts the rows one by one with placeholders.
void loadLegacy(Db& db, const LegacyFixture& f) {
    for (const LegacyTable& t : f.tables) {
        QStringList cols, names;
        for (const LegacyColumn& c : t.columns) {
            cols << c.name + QLatin1Char(' ') + sqlType(c);
            names << c.name;
        }
        db.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(t.name, cols.join(QStringLiteral(", "))));
        for (const QVariantList& row : t.rows) {
            QVariantList values;
            for (size_t i = 0; i < t.columns.size(); ++i) {
                const QVariant& v = row.value(qsizetype(i));
                const LegacyColumn& c = t.columns[i];
                // Nulls are bound as null QVariants of the column's own type. A QDate in a date
                // column becomes midnight, as in bcpField.
                if (!v.isValid() || v.isNull())
                    values << (c.type == 'f' ? QVariant(QMetaType::fromType<double>())
                               : c.type == 'd' ? QVariant(QMetaType::fromType<QDateTime>())
                                               : QVariant(QMetaType::fromType<QString>()));
                else if (c.type == 'd' && v.metaType().id() == QMetaType::QDate)
                    values << QDateTime(v.toDate(), QTime(0, 0));
                else
                    values << v;
            }
            db.write(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(t.name, names.join(QStringLiteral(", ")), marks(names.size())),
                     values);
        }
    }
}

// What a reader should get back for a value written by either path. Null gives an invalid
// QVariant, numbers give doubles and dates give only the date. Text loses its trailing blanks,
// which undoes the char(20) padding but keeps leading blanks.
QVariant expectedValue(const LegacyColumn& c, const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return {};
    switch (c.type) {
    case 'f': return v.toDouble();
    case 'd': return v.metaType().id() == QMetaType::QDate ? v.toDate() : v.toDateTime().date();
    default: break;
    }
    QString s = v.toString();
    while (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    return s;
}

} // namespace kolva::test
