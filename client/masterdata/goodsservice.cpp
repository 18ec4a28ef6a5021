/*
 * Database side of the goods-category and goods windows: listing, checking, saving, deleting, CSV
 * export and import and the printed list over the wzdml and wzdm tables, plus operator rights and
 * the link between list price, reference prices and discounts. Goods travel as a Record mapping
 * column name to text; numeric columns become numbers only in write and return to text through
 * numberText when loaded. Each writing method opens a Db::Transaction and commits only after its
 * checks pass, returning the failures otherwise. Import and recomputeReferencePrices keep
 * ck_inprice and ck_show equal to list price times the matching discount over 100.
 */
#include "goodsservice.h"
#include "amounts.h"
#include "csv.h"
#include "db.h"
#include "errors.h"
#include "goodscsv.h"
#include "grobals.h"
#include "logon.h"
#include "rounding.h"

#include <QLocale>
#include <QSet>
#include <QHash>
#include <QSqlQuery>

#include <cmath>

namespace kolva::masterdata {

namespace {

// The column order here is the same as GoodsService::columns(), which recordFrom relies on when it
// reads q.value(i) by position.
const QString kGoodsSelect = QStringLiteral("SELECT code, name, type, short, auther, shape, units, area, "
                                            "txm_code, all_price, ck_inprice, ck_show, rate_in, "
                                            "rate_show, alarm_point, num1, information, comment FROM wzdm");

// Only a leading space character counts; code and name are checked with it.
bool startsWithSpace(const QString& s) {
    return s.startsWith(QLatin1Char(' '));
}

// A box holding a finite number (an empty box is not one).
bool isNumber(const QString& s) {
    return csv::finite(s).has_value();
}

double toNumber(const QString& s) {
    // Text that is not a finite number reads as 0, so callers test isNumber first wherever a
    // silent 0 would hide bad input.
    return csv::finite(s).value_or(0);
}

// A number of a goods column beyond what a shop enters there: the refusal naming the column ("" when
// the number is within its bound, or the column holds no number).
QString goodsOutOfRange(const QString& column, double value) {
    static const QHash<QString, std::pair<Magnitude, const char*>> sorts{
        {"all_price", {Magnitude::Price, "定价"}},         {"ck_inprice", {Magnitude::Price, "参考进价"}},
        {"ck_show", {Magnitude::Price, "参考售价"}},       {"rate_in", {Magnitude::Discount, "进货折扣"}},
        {"rate_show", {Magnitude::Discount, "销售折扣"}},  {"alarm_point", {Magnitude::Quantity, "库存告警点"}},
        {"num1", {Magnitude::Quantity, "包型"}}};
    // A column missing from the table, such as "code", gives an empty string, meaning no refusal.
    const auto it = sorts.constFind(column);
    return it == sorts.cend() ? QString() : outOfRange(QString::fromUtf8(it->second), value, it->first);
}

int count(Db& db, const QString& sql, const QVariantList& params) {
    // A null scalar (no row) converts to 0, so the callers' "> 0" means at least one match.
    return db.scalar(sql, params).toInt();
}

// Numeric columns turn NULL into "0" and a stored 12.50 into "12.5" through numberText; other
// columns come back as plain text, NULL giving an empty string.
Record recordFrom(const QSqlQuery& q, const QStringList& columns) {
    Record r;
    for (int i = 0; i < columns.size(); ++i) {
        const QVariant v = q.value(i);
        if (GoodsService::isNumeric(columns[i]))
            r.insert(columns[i], v.isNull() ? QStringLiteral("0") : numberText(v.toDouble()));
        else
            r.insert(columns[i], v.toString());
    }
    return r;
}


} // namespace

// --- rights

Rights Rights::of(Db& db, const QString& word) {
    Rights r;
    const QString op = TgrobalsForm::currentOperator();
    // With no operator logged on, both rights stay false.
    if (op.isEmpty()) return r;
    r.super = op == kSuperUser;
    // The super user gets entry and query without any lookup.
    if (r.super) {
        r.entry = r.query = true;
        return r;
    }
    TgrobalsForm g(db);
    // Each right is one seek3 lookup of operator, the window's word and the name of the right.
    r.entry = g.seek3(op, word, QStringLiteral("录入"));
    r.query = g.seek3(op, word, QStringLiteral("查询"));
    return r;
}

QString numberText(double v) {
    // Returning early keeps a negative zero from printing with a sign.
    if (v == 0) return QStringLiteral("0");
    // The C locale gives a '.' decimal point whatever the user's locale, and shortest form drops
    // trailing zeros: 3.0 gives "3", 12.5 gives "12.5".
    return QLocale::c().toString(v, 'f', QLocale::FloatingPointShortest);
}

double storedMoney(double v) {
    // Money columns keep four decimals, with ties going to the even digit.
    return double(roundHalfEven(v, 4));
}

QStringList choiceList(Db& db, const QString& table, const QString& column) {
    QStringList out;
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                              .arg(checkedIdentifier(column), checkedIdentifier(table), db.storedOrder()));
    while (q.next())
        if (const QString v = q.value(0).toString(); !v.isEmpty()) out << v;
    return out;
}

// --- categories

QList<Category> CategoryService::list() {
    QList<Category> out;
    // Fields are read in the order code, name, short, unit, remark, the same order byName and
    // exportCsv use.
    QSqlQuery q = db_.exec(QStringLiteral("SELECT code, name, short, unit, remark FROM wzdml ORDER BY %1")
                               .arg(db_.storedOrder()));
    while (q.next())
        out.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                    q.value(3).toString(), q.value(4).toString()});
    return out;
}

bool CategoryService::exists(const QString& code) {
    return count(db_, QStringLiteral("SELECT count(*) FROM wzdml WHERE code = ?"), {code}) > 0;
}

std::optional<Category> CategoryService::byName(const QString& name) {
    QSqlQuery q = db_.exec(
        QStringLiteral("SELECT code, name, short, unit, remark FROM wzdml WHERE name = ? ORDER BY %1")
            .arg(db_.storedOrder()),
        {name});
    // When names repeat, the first match in stored order is returned.
    if (!q.next()) return std::nullopt;
    return Category{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                    q.value(3).toString(), q.value(4).toString()};
}

QStringList CategoryService::names() {
    QStringList out;
    QSqlQuery q = db_.exec(QStringLiteral("SELECT name FROM wzdml ORDER BY %1").arg(db_.storedOrder()));
    while (q.next())
        if (const QString n = q.value(0).toString(); !n.isEmpty()) out << n;
    return out;
}

QList<Failure> CategoryService::check(const Category& c) {
    QList<Failure> f;
    // The three required-field checks are exclusive: only the first missing one is reported, in
    // the order name, code, short code.
    if (c.name.isEmpty())
        f.append({QStringLiteral("名称不能为空"), {}});
    else if (c.code.isEmpty())
        f.append({QStringLiteral("单号不能为空"), {}});
    else if (c.shortCode.isEmpty())
        f.append({QStringLiteral("简称不能为空"), {}});
    // The duplicate and leading-zero checks are independent of those above, so code "012" already
    // stored yields both messages.
    if (!c.code.isEmpty() && exists(c.code)) f.append({QStringLiteral("单号重复,请重新输入一个单号"), {}});
    if (c.code.startsWith(QLatin1Char('0'))) f.append({QStringLiteral("单号第一位不能为0"), {}});
    return f;
}

QList<Failure> CategoryService::save(const Category& c) {
    Db::Transaction tx(db_);
    // The check runs inside the transaction, so the duplicate lookup and the insert see the same
    // table.
    const QList<Failure> f = check(c);
    if (!f.isEmpty()) return f;
    db_.exec(QStringLiteral("INSERT INTO wzdml (code, name, short, unit, remark) VALUES (?, ?, ?, ?, ?)"),
             {c.code, c.name, c.shortCode.toUpper(), c.unit, c.remark});
    tx.commit();
    return {};
}

bool CategoryService::isUsed(const QString& code) {
    // Goods refer to a category by its name in wzdm.type, so the code is matched through wzdml's
    // name.
    return count(db_,
                 QStringLiteral(
                     "SELECT count(*) FROM wzdm WHERE type IN (SELECT name FROM wzdml WHERE code = ?)"),
                 {code}) > 0;
}

bool CategoryService::remove(const QString& code) {
    Db::Transaction tx(db_);
    // A category still used by any goods is not deleted and false is returned.
    if (isUsed(code)) return false;
    db_.exec(QStringLiteral("DELETE FROM wzdml WHERE code = ?"), {code});
    tx.commit();
    return true;
}

const QStringList& CategoryService::csvTitles() {
    // The titles follow the column order of exportCsv and of the import fields f[0] to f[4].
    static const QStringList t =
        QStringLiteral("商品类别代码,商品类别名称,简称,计量单位,备注").split(QLatin1Char(','));
    return t;
}

int CategoryService::exportCsv(const QString& path) {
    QSqlQuery q = db_.exec(QStringLiteral("SELECT code, name, short, unit, remark FROM wzdml ORDER BY %1")
                               .arg(db_.storedOrder()));
    return writeExport(path, csvTitles(), q, [](int, const QVariant& v) { return v.toString(); });
}

ImportResult CategoryService::importCsv(const QString& path, const ImportProgress& progress) {
    // readImport is given the category-name title as the header it looks for; each line is then
    // split into 5 fields.
    const QStringList lines = csv::readImport(path, QStringLiteral("商品类别名称"));
    Db::Transaction tx(db_);
    QSet<QString> codes = storedValues(db_, QStringLiteral("wzdml"), QStringLiteral("code"));
    QSet<QString> names = storedValues(db_, QStringLiteral("wzdml"), QStringLiteral("name"));
    BatchInsert insert(db_, QStringLiteral("wzdml"), {"code", "name", "short", "unit", "remark"});
    const ImportResult result = importLines(lines, 5, progress, [&](QStringList& f, int) {
        // A line is left out when its code is empty or its code or name is already stored or
        // appeared on an earlier line, since both sets grow as lines are accepted.
        if (f[0].isEmpty() || codes.contains(f[0]) || names.contains(f[1])) return false;
        insert.add({f[0], f[1], f[2], f[3], f[4]});
        codes.insert(f[0]);
        names.insert(f[1]);
        return true;
    });
    // Flushing before the commit writes the last partly filled batch.
    insert.flush();
    tx.commit();
    return result;
}

// --- price link

PriceBoxes linkPrices(PriceBoxes b, PriceChange changed, bool discountsDrivePrices) {
    // Any box that is not a finite number, including an empty one, is set to "0" first, and the
    // cleaned text goes back to the caller with the result.
    for (QString* s : {&b.list, &b.purchase, &b.sale, &b.rateIn, &b.rateShow})
        if (!isNumber(*s)) *s = QStringLiteral("0");
    const long double list = toNumber(b.list);
    auto text = [](long double v) { return numberText(double(roundHalfEven(v, 4))); };
    switch (changed) {
    case PriceChange::List:
    case PriceChange::Purchase:
    case PriceChange::Sale:
        // A price change recomputes both discounts as a percentage of list price: list 40,
        // purchase 28 and sale 36 give rateIn 70 and rateShow 90.
        if (list != 0) {
            b.rateIn = text(toNumber(b.purchase) / list * 100);
            b.rateShow = text(toNumber(b.sale) / list * 100);
        } else {
            // A zero list price forces both discounts to 0 rather than dividing by zero.
            b.rateIn = b.rateShow = QStringLiteral("0");
        }
        break;
    case PriceChange::RateIn:
        // Unless discounts drive prices, a changed discount is left exactly as typed and nothing
        // else moves.
        if (!discountsDrivePrices) break;
        if (list != 0) {
            // rateIn 70 with list 40 gives purchase 28; a zero list price here clears both
            // discounts, while the RateShow case below clears only its own.
            b.purchase = text(list * toNumber(b.rateIn) / 100);
        } else {
            b.rateIn = b.rateShow = QStringLiteral("0");
        }
        break;
    case PriceChange::RateShow:
        if (!discountsDrivePrices) break;
        if (list != 0)
            b.sale = text(list * toNumber(b.rateShow) / 100);
        else
            b.rateShow = QStringLiteral("0");
        break;
    }
    return b;
}

// --- goods

const QStringList& GoodsService::columns() {
    // The order matches kGoodsSelect and is the column and value order of write's INSERT and
    // UPDATE.
    static const QStringList c{"code",    "name",      "type",        "short",     "auther",      "shape",
                               "units",   "area",      "txm_code",    "all_price", "ck_inprice",  "ck_show",
                               "rate_in", "rate_show", "alarm_point", "num1",      "information", "comment"};
    return c;
}

const QStringList& GoodsService::numericColumns() {
    static const QStringList c{"all_price", "ck_inprice",  "ck_show", "rate_in",
                               "rate_show", "alarm_point", "num1"};
    return c;
}

bool GoodsService::isNumeric(const QString& column) {
    return numericColumns().contains(column);
}

// Text columns start empty and numeric ones at 0, except rate_show, which starts at 100.
Record GoodsService::defaults() {
    Record r;
    for (const QString& c : columns())
        r.insert(c, QString());
    for (const char* c : {"alarm_point", "all_price", "ck_inprice", "ck_show", "rate_in", "num1"})
        r.insert(QString::fromLatin1(c), QStringLiteral("0"));
    r.insert(QStringLiteral("rate_show"), QStringLiteral("100"));
    return r;
}

QStringList GoodsService::listCodes() {
    QStringList out;
    QSqlQuery q = db_.exec(QStringLiteral("SELECT code FROM wzdm ORDER BY %1").arg(db_.storedOrder()));
    while (q.next())
        out << q.value(0).toString();
    return out;
}

int GoodsService::count() {
    return masterdata::count(db_, QStringLiteral("SELECT count(*) FROM wzdm"), {});
}

std::optional<Record> GoodsService::load(const QString& code) {
    QSqlQuery q = db_.exec(kGoodsSelect + QStringLiteral(" WHERE code = ?"), {code});
    if (!q.next()) return std::nullopt;
    return recordFrom(q, columns());
}

bool GoodsService::isUsed(const QString& code) {
    // scalar yields an invalid value when the query returns no row, so isValid means the code
    // occurs in in_all or show_all.
    return db_
        .scalar(QStringLiteral("SELECT 1 WHERE EXISTS (SELECT 1 FROM in_all WHERE wz_code = ?) "
                               "OR EXISTS (SELECT 1 FROM show_all WHERE wz_code = ?)"),
                {code, code})
        .isValid();
}

// All failures are collected rather than stopping at the first; none of them names a box.
QList<Failure> GoodsService::checks(const Record& r) {
    QList<Failure> f;
    const QString code = r.value(QStringLiteral("code"));
    const QString name = r.value(QStringLiteral("name"));
    if (code.isEmpty()) f.append({QStringLiteral("书号不能为空"), {}});
    if (name.isEmpty()) f.append({QStringLiteral("图书名称不能为空"), {}});
    if (r.value(QStringLiteral("type")).isEmpty()) f.append({QStringLiteral("图书类别不能为空"), {}});
    static const QList<std::pair<const char*, const char*>> numbers{
        {"all_price", "请输入正确的定价"},   {"ck_inprice", "请输入正确的参考进价"},
        {"ck_show", "请输入正确的参考售价"}, {"alarm_point", "请输入正确的库存告警点"},
        {"rate_in", "请输入正确的预定税率"}, {"rate_show", "请输入正确的预定折扣"}};
    for (const auto& [column, message] : numbers) {
        const QString text = r.value(QString::fromLatin1(column));
        // A non-number gets the "enter a correct value" message; only a real number is then
        // checked against its column's bound.
        if (!isNumber(text))
            f.append({QString::fromUtf8(message), {}});
        else if (const QString big = goodsOutOfRange(QString::fromLatin1(column), toNumber(text)); !big.isEmpty())
            f.append({big, {}});
    }
    // rate_in is also held between 0 and 100; rate_show is bounded only by goodsOutOfRange.
    if (const QString rate = r.value(QStringLiteral("rate_in")); isNumber(rate)) {
        const double v = toNumber(rate);
        if (v < 0 || v > 100) f.append({QStringLiteral("折扣错,请检查"), {}});
    }
    if (startsWithSpace(code)) f.append({QStringLiteral("商品代码第一位不能为空"), {}});
    if (startsWithSpace(name)) f.append({QStringLiteral("商品名称第一位不能为空"), {}});
    return f;
}

void GoodsService::write(const Record& r, bool isNew, const QString& storedCode) {
    QVariantList values;
    // Text columns go in as typed, the three money columns are rounded by storedMoney, and the
    // other numeric columns are stored as read, 0 for unreadable text.
    for (const QString& c : columns()) {
        const QString v = r.value(c);
        if (!isNumeric(c))
            values << v;
        else if (c == QLatin1String("all_price") || c == QLatin1String("ck_inprice") ||
                 c == QLatin1String("ck_show"))
            values << storedMoney(toNumber(v));
        else
            values << toNumber(v);
    }
    if (isNew) {
        db_.exec(QStringLiteral("INSERT INTO wzdm (%1) VALUES (%2)")
                     .arg(columns().join(QStringLiteral(", ")),
                          QStringList(columns().size(), QStringLiteral("?")).join(QStringLiteral(", "))),
                 values);
    } else {
        QStringList sets;
        for (const QString& c : columns())
            sets << c + QStringLiteral(" = ?");
        // The UPDATE also rewrites code, and storedCode picks the old row, so a book's code can be
        // changed.
        values << storedCode;
        db_.exec(QStringLiteral("UPDATE wzdm SET %1 WHERE code = ?").arg(sets.join(QStringLiteral(", "))),
                 values);
    }
}

QList<Failure> GoodsService::save(const Record& r, bool isNew, const QString& storedCode) {
    Db::Transaction tx(db_);
    QList<Failure> f = checks(r);
    const QString code = r.value(QStringLiteral("code"));
    const QString name = r.value(QStringLiteral("name"));
    const QString barcode = r.value(QStringLiteral("txm_code"));
    // Duplicate checks run only for a new book; each failure names its column as the second field.
    if (isNew) {
        if (!code.isEmpty() &&
            masterdata::count(db_, QStringLiteral("SELECT count(*) FROM wzdm WHERE code = ?"), {code}) > 0)
            f.append({QStringLiteral("图书代码重复,请重新输入"), QStringLiteral("code")});
        // coalesce makes a stored NULL shape equal an empty shape, so name "X" with no shape
        // clashes with a stored "X" whose shape is NULL.
        if (!name.isEmpty() &&
            masterdata::count(
                db_, QStringLiteral("SELECT count(*) FROM wzdm WHERE name = ? AND coalesce(shape, '') = ?"),
                {name, r.value(QStringLiteral("shape"))}) > 0)
            f.append({QStringLiteral("图书名称+规格重复,请重新输入"), QStringLiteral("name")});
        // Barcodes are compared in upper case, so "ab1" clashes with a stored "AB1".
        if (!barcode.isEmpty() &&
            masterdata::count(db_,
                              QStringLiteral("SELECT count(*) FROM wzdm WHERE upper(txm_code) = upper(?)"),
                              {barcode}) > 0)
            f.append({QStringLiteral("条形码重复，请输入正确的条形码"), QStringLiteral("txm_code")});
    }
    if (!f.isEmpty()) return f;
    write(r, isNew, storedCode);
    tx.commit();
    return {};
}

// Unlike save, this returns at the first failure, skips the duplicate and goodsOutOfRange checks
// and opens the transaction only after the checks, which read no table.
QList<Failure> GoodsService::saveFound(const Record& r, const QString& storedCode) {
    static const QList<std::pair<const char*, const char*>> required{
        {"code", "商品代码不能为空"}, {"name", "商品名称不能为空"}, {"type", "商品类别不能为空"}};
    for (const auto& [column, message] : required)
        if (r.value(QString::fromLatin1(column)).isEmpty()) return {{QString::fromUtf8(message), {}}};
    static const QList<std::pair<const char*, const char*>> numbers{
        {"all_price", "请输入正确的定价"},   {"ck_inprice", "请输入正确的参考进价"},
        {"ck_show", "请输入正确的参考售价"}, {"alarm_point", "请输入正确的库存告警点"},
        {"rate_in", "请输入正确的预定税率"}, {"rate_show", "请输入正确的预定折扣"}};
    for (const auto& [column, message] : numbers)
        if (!isNumber(r.value(QString::fromLatin1(column)))) return {{QString::fromUtf8(message), {}}};
    const double rate = toNumber(r.value(QStringLiteral("rate_in")));
    if (rate < 0 || rate > 100) return {{QStringLiteral("折扣错,请检查"), {}}};
    Db::Transaction tx(db_);
    write(r, false, storedCode);
    tx.commit();
    return {};
}

bool GoodsService::remove(const QString& code) {
    Db::Transaction tx(db_);
    // Goods that occur in in_all or show_all are kept and false is returned.
    if (isUsed(code)) return false;
    db_.exec(QStringLiteral("DELETE FROM wzdm WHERE code = ?"), {code});
    tx.commit();
    return true;
}

QString GoodsService::proposeCode(const QString& prefix) {
    return TgrobalsForm(db_).codenext_wzdm(prefix);
}

QList<Record> GoodsService::search(const QString& text) {
    QList<Record> out;
    // Matches code or name containing the text, case-insensitively since both sides go through
    // upper; the text is bound once for each placeholder.
    QSqlQuery q = db_.exec(
        kGoodsSelect + QStringLiteral(" WHERE %1 OR %2 ORDER BY %3")
                           .arg(db_.containsExpr(QStringLiteral("upper(code)"), QStringLiteral("upper(?)")),
                                db_.containsExpr(QStringLiteral("upper(name)"), QStringLiteral("upper(?)")),
                                db_.storedOrder()),
        {text, text});
    while (q.next())
        out.append(recordFrom(q, columns()));
    return out;
}

// --- CSV

namespace {
// Columns of the goods file, in the order of its titles.
const QStringList& csvColumns() {
    // This order differs from columns(), for example rate_show before rate_in, to follow the
    // titles 销售折扣 then 进货折扣.
    static const QStringList c{"code",        "name",        "type",      "short",     "shape",
                               "units",       "area",        "all_price", "rate_show", "rate_in",
                               "alarm_point", "information", "comment",   "txm_code",  "num1",
                               "ck_inprice",  "ck_show",     "auther"};
    return c;
}
} // namespace

const QStringList& GoodsService::csvTitles() {
    static const QStringList t = QStringLiteral("图书代码,图书名称,图书类别,简称,开本/尺寸,计量单价,"
                                                "版别,定价,销售折扣,进货折扣,库存告警点,"
                                                "供货信息,用户注解,条形码,包型,参考进价,参考售价,作者")
                                     .split(QLatin1Char(','));
    return t;
}

int GoodsService::exportCsv(const QString& path) {
    const QStringList& cols = csvColumns();
    QSqlQuery q = db_.exec(QStringLiteral("SELECT %1 FROM wzdm ORDER BY %2")
                               .arg(cols.join(QStringLiteral(", ")), db_.storedOrder()));
    return writeExport(path, csvTitles(), q, [&](int i, const QVariant& v) {
        if (cols[i] ==
            QLatin1String("txm_code")) // "T" in front keeps a spreadsheet from reading it as a number
            return v.toString().isEmpty() ? QString() : QStringLiteral("T") + v.toString();
        // A NULL number exports as an empty field, whereas recordFrom shows it as "0".
        if (isNumeric(cols[i])) return v.isNull() ? QString() : numberText(v.toDouble());
        return v.toString();
    });
}

ImportResult GoodsService::importCsv(const QString& path, const ImportProgress& progress) {
    // The title 图书代码 is the header readImport looks for; each line then holds as many fields as
    // csvColumns.
    const QStringList lines = csv::readImport(path, QStringLiteral("图书代码"));
    const QStringList& cols = csvColumns();
    const auto at = [&](const char* c) { return int(cols.indexOf(QLatin1String(c))); };
    const int barcode = at("txm_code"), list = at("all_price"), rateIn = at("rate_in"),
              rateShow = at("rate_show");
    Db::Transaction tx(db_);
    QSet<QString> codes = storedValues(db_, QStringLiteral("wzdm"), QStringLiteral("code"));
    BatchInsert insert(db_, QStringLiteral("wzdm"), cols);
    csv::NumberErrors bad; // a number field holding text refuses the file
    const QStringList titles = csvTitles();
    const ImportResult result = importLines(lines, int(cols.size()), progress, [&](QStringList& f, int line) {
        // Lines with an empty code or a code already stored or earlier in the file are left out.
        if (f[0].isEmpty() || codes.contains(f[0])) return false;
        // Drops the "T" that exportCsv puts before a barcode, in either case.
        if (f[barcode].startsWith(QLatin1Char('T'), Qt::CaseInsensitive)) f[barcode].remove(0, 1);
        QVariantList row;
        row.reserve(cols.size());
        for (int c = 0; c < cols.size(); ++c) {
            bool good = true;
            // csv::number clears good for text that is not a number; the bad field is recorded
            // with its line and title and the line goes on.
            row << (isNumeric(cols[c]) ? QVariant(csv::number(f[c], &good)) : QVariant(f[c]));
            if (!good)
                bad.add(line, titles.value(c), f[c]);
            else if (const QString big = goodsOutOfRange(cols[c], row.last().toDouble()); !big.isEmpty())
                bad.addRefusal(line, big);
        }
        // Reference prices follow from list price and discounts, as the recomputation below sets them.
        const long double price = row[list].toDouble();
        // List 40 with rateIn 70 gives ck_inprice 28, overriding whatever the file held in those
        // two columns.
        row[at("ck_inprice")] = roundMoney(price * row[rateIn].toDouble() / 100);
        row[at("ck_show")] = roundMoney(price * row[rateShow].toDouble() / 100);
        insert.add(row);
        codes.insert(f[0]);
        return true;
    });
    // Bad fields from the whole file are gathered first and reported together before anything is
    // flushed.
    bad.refuseIfAny();
    insert.flush();
    // Runs over the whole table inside the import's transaction, so stored rows get the same
    // reference prices as the imported ones.
    recomputeReferencePrices();
    tx.commit();
    return result;
}

int GoodsService::recomputeReferencePrices() {
    Db::Transaction tx(db_);
    struct Change {
        QVariant id;
        double in, show;
    };
    QList<Change> changes;
    {
        // The storedOrder expression is selected as the row's id and reused in the UPDATE's WHERE.
        QSqlQuery q =
            db_.exec(QStringLiteral("SELECT %1, all_price, rate_in, rate_show, ck_inprice, ck_show FROM wzdm")
                         .arg(db_.storedOrder()));
        while (q.next()) {
            const long double list = q.value(1).toDouble();
            const double in = roundMoney(list * q.value(2).toDouble() / 100);
            const double show = roundMoney(list * q.value(3).toDouble() / 100);
            // Only rows whose reference prices are NULL or differ are changed: list 40, rate_in
            // 70, rate_show 90 with ck_inprice 27 becomes 28 and 36.
            if (q.value(4).isNull() || q.value(5).isNull() || q.value(4).toDouble() != in ||
                q.value(5).toDouble() != show)
                changes.append({q.value(0), in, show});
        }
    }
    if (!changes.isEmpty()) {
        // Changes are gathered first and written after the reading query's scope has closed, with
        // one prepared statement bound again for each row.
        QSqlQuery u(db_.handle());
        if (!u.prepare(QStringLiteral("UPDATE wzdm SET ck_inprice = ?, ck_show = ? WHERE %1 = ?")
                           .arg(db_.storedOrder())))
            throw DbError(QStringLiteral("数据库出错,恢复原来数据库"), u.lastQuery());
        for (const Change& c : changes) {
            u.bindValue(0, c.in);
            u.bindValue(1, c.show);
            u.bindValue(2, c.id);
            if (!u.exec()) throw DbError(QStringLiteral("数据库出错,恢复原来数据库"), u.lastQuery());
        }
    }
    tx.commit();
    // The count is the number of rows rewritten, 0 when all already matched.
    return int(changes.size());
}

// --- print

printing::RowList GoodsService::listRows() {
    // These column names are the field names the table in listReport reads.
    QSqlQuery q = db_.exec(QStringLiteral("SELECT code, name, type, auther, shape, units, txm_code, area, "
                                          "num1, all_price FROM wzdm ORDER BY %1")
                               .arg(db_.storedOrder()));
    return printing::rowsFromQuery(q);
}

printing::Report GoodsService::listReport(const QString& company) {
    using namespace printing;
    Report r;
    r.documentName = QStringLiteral("商品资料");
    r.format = PageFormat::a4Landscape();
    const qreal width = 277;
    r.title.height = 14;
    // The title is the company name joined to 商品资料, centred across the full width.
    r.title.add(Item::label(QRectF(0, 1, width, 10), company + QStringLiteral("商品资料"), Qt::AlignHCenter)
                    .named(QStringLiteral("titlename"))
                    .withFont(printFont(16, true)));
    // The column widths add up to 277, the width used for the title.
    addTable(
        r,
        {{QStringLiteral("图书代码"), QStringLiteral("code"), 30},
         {QStringLiteral("图书名称"), QStringLiteral("name"), 62},
         {QStringLiteral("图书类别"), QStringLiteral("type"), 24},
         {QStringLiteral("作者"), QStringLiteral("auther"), 26},
         {QStringLiteral("开本/尺寸"), QStringLiteral("shape"), 18},
         {QStringLiteral("单位"), QStringLiteral("units"), 11},
         {QStringLiteral("条形码"), QStringLiteral("txm_code"), 32},
         {QStringLiteral("版别"), QStringLiteral("area"), 40},
         {QStringLiteral("包型"), QStringLiteral("num1"), 14, NumberFormat::quantity(), Qt::AlignRight},
         {QStringLiteral("定价"), QStringLiteral("all_price"), 20, NumberFormat::money(), Qt::AlignRight}});
    addPageNumberFooter(r);
    return r;
}

QString GoodsService::company() {
    // The first userunit row in stored order; with no row the result is an empty string.
    return db_.scalar(QStringLiteral("SELECT userunit FROM userunit ORDER BY %1").arg(db_.storedOrder()))
        .toString();
}

} // namespace kolva::masterdata
