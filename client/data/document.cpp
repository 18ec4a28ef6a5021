/*
 * Loads, checks and stores documents of one configured DocumentKind: a header row in its header
 * table, lines in its line table, optional side rows, and stock changes through TgrobalsForm. load
 * reads the header, filtered by the current mode's type1, and every line of the number, then fills
 * goods details from wzdm and recomputes the amounts that are not stored. save runs the line and
 * header checks and recomputes amounts and totals. saveOnce then writes the header, lines, side
 * rows and stock deltas in one transaction, which save retries when another client holds the rows.
 * The CSV and order-import methods build DocLine lists that go through the same recompute and save
 * path.
 */
#include "document.h"
#include "amounts.h"
#include "csv.h"
#include "db.h"
#include "errors.h"
#include "grobals.h"
#include "rounding.h"
#include "schema.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QRandomGenerator>
#include <QThread>

#include <algorithm>
#include <tuple>

namespace kolva {

namespace {

const QString kGoods = QStringLiteral("wz_code");
const QString kNum = QStringLiteral("wz_num");
const QString kPrice = QStringLiteral("wz_price");

// NULL and an invalid QVariant both read as 0, so a missing column counts as a zero quantity or
// price.
double num(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }

// Doubles are written with 15 significant digits: 12.5 gives "12.5", and 0.1 gives "0.1" rather
// than its binary expansion.
QString text(const QVariant& v) {
    if (v.metaType().id() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

// Goods rows by code, read in one query per 500 codes.
QHash<QString, QSqlRecord> goodsRows(Db& db, const QStringList& codes) {
    QHash<QString, QSqlRecord> out;
    QStringList unique;
    QSet<QString> seen;
    // Empty codes are dropped and repeats are kept once, so a code found on many lines is asked
    // for only once.
    for (const QString& c : codes)
        if (!c.isEmpty() && !seen.contains(c)) {
            seen.insert(c);
            unique << c;
        }
    // At most 500 bound codes go into one query: 1200 codes make three queries, of 500, 500 and
    // 200.
    for (qsizetype i = 0; i < unique.size(); i += 500) {
        const QStringList part = unique.mid(i, 500);
        QVariantList params;
        for (const QString& c : part)
            params << c;
        QSqlQuery q = db.exec(QStringLiteral("SELECT * FROM wzdm WHERE code IN (%1)")
                                  .arg(QStringList(part.size(), QStringLiteral("?")).join(QLatin1Char(','))),
                              params);
        while (q.next()) {
            const QString code = q.value(QStringLiteral("code")).toString();
            // If wzdm holds several rows of one code, the first row returned is kept.
            if (!out.contains(code))
                out.insert(code, q.record());
        }
    }
    return out;
}

void applyGoods(DocLine& line, const QSqlRecord& g, const PriceRule* rule, const QString& discountColumn) {
    // The descriptive columns are copied from the goods row in every case; price and discount are
    // set only when a price rule is given.
    line.values[QStringLiteral("wz_name")] = g.value(QStringLiteral("name")).toString();
    line.values[QStringLiteral("wz_type")] = g.value(QStringLiteral("shape")).toString();
    line.values[QStringLiteral("wz_unit")] = g.value(QStringLiteral("units")).toString();
    line.values[QStringLiteral("hw_code")] = g.value(QStringLiteral("hw_code")).toString();
    if (!rule)
        return;
    line.values[kPrice] = num(g.value(rule->priceColumn));
    // A rule without a discount column sets 100, with which recompute makes the net amount equal
    // the list amount.
    line.values[discountColumn] = rule->discountColumn.isEmpty() ? 100.0 : num(g.value(rule->discountColumn));
}

// The stock effect of a document's stored lines, one delta per goods item and warehouse: movements of
// one goods item in one warehouse are summed first, so a transfer within one warehouse changes nothing,
// not even an empty balance row.
QList<TgrobalsForm::StockDelta> stockDeltas(const DocumentKind& kind, double sign, const QVariantMap& header,
                                            const QList<DocLine>& lines) {
    // Keys are kept in first-seen order, so the same lines always give their deltas in the same
    // order.
    QList<QPair<QString, QString>> order;
    QHash<QPair<QString, QString>, long double> sum;
    for (const Movement& m : kind.movements) {
        const QString store = header.value(m.storeColumn).toString();
        for (const DocLine& l : lines) {
            const QPair<QString, QString> key{l.goods(), store};
            if (!sum.contains(key))
                order << key;
            // Summed in long double over all movements. Two movements of factor -1 and +1 that
            // name the same warehouse, with quantity 3, give -3 + 3 = 0 and therefore no delta.
            sum[key] += static_cast<long double>(m.factor) * sign * l.num();
        }
    }
    QList<TgrobalsForm::StockDelta> deltas;
    for (const auto& key : order)
        if (sum.value(key) != 0)
            deltas.append({key.first, key.second, double(sum.value(key))});
    return deltas;
}

// How often a save is tried when the server gives it up because of other clients.
constexpr int kSaveAttempts = 5;

} // namespace

const LineColumn* DocumentKind::column(const QString& key) const {
    // Linear search; returns null when no column of the kind has this key.
    for (const LineColumn& c : columns)
        if (c.key == key)
            return &c;
    return nullptr;
}

bool DocumentKind::numberColumn(const QString& key) const {
    // A column counts as a number when either the template table's schema or the line table's
    // schema declares it one.
    for (const QString& table : {templ, lineTable})
        if (const schema::Table* t = schema::table(table))
            if (const schema::Column* c = t->column(key); c && c->kind == schema::Kind::Number)
                return true;
    return false;
}

QString DocumentKind::orderColumn() const {
    // The first header field of the order-import kind names the order column; the result is empty
    // when the kind has no such field.
    for (const HeaderField& f : header)
        if (f.kind == HeaderField::Kind::OrderImport)
            return f.column;
    return {};
}

const PriceRule* DocumentKind::priceRule(const QString& name) const {
    for (const PriceRule& r : priceRules)
        if (r.name == name)
            return &r;
    // Named rules are searched first. scanRule answers only to its own non-empty name, so an empty
    // name finds no rule.
    return scanRule.name == name && !name.isEmpty() ? &scanRule : nullptr;
}

bool numberTailIsInteger(const QString& number) {
    bool ok = false;
    // Only codenext's ok flag is used, and an empty number never counts.
    TgrobalsForm::codenext(number, &ok);
    return ok && !number.isEmpty();
}

void DocumentStore::setMode(int index) {
    // An index outside the kind's modes leaves the mode as it was.
    if (index >= 0 && index < kind_.modes.size())
        mode_ = index;
}

bool DocumentStore::setMode(const QString& name) {
    // An unknown name returns false and keeps the current mode.
    for (int i = 0; i < kind_.modes.size(); ++i)
        if (kind_.modes[i].name == name) {
            mode_ = i;
            return true;
        }
    return false;
}

const DocumentKind::Mode* DocumentStore::mode() const {
    // Null for a kind without modes, which makes type1, title and printInfo fall back to the
    // kind's own values.
    return kind_.modes.isEmpty() ? nullptr : &kind_.modes[mode_];
}

QString DocumentStore::type1() const { return mode() ? mode()->name : kind_.type1; }

QString DocumentStore::title() const { return mode() && !mode()->title.isEmpty() ? mode()->title : kind_.title; }

const QList<PrintField>& DocumentStore::printInfo() const {
    return mode() && !mode()->printInfo.isEmpty() ? mode()->printInfo : kind_.printInfo;
}

QString DocumentStore::text(const QString& message) const {
    QString out = message;
    // Replaces each {mode} mark in a kind's message with the mode's name, or with nothing when
    // there is no mode.
    return out.replace(QStringLiteral("{mode}"), mode() ? mode()->name : QString());
}

QString DocumentStore::typeFilter(const QString& alias) const {
    // The condition carries one ? mark. Callers append type1() to their values, at the place of
    // that mark, exactly when type1() is non-empty. With alias "h." it reads " AND h.type1 = ?".
    return type1().isEmpty() ? QString() : QStringLiteral(" AND %1type1 = ?").arg(alias);
}

QStringList DocumentStore::dayList(const QDate& day) {
    // Values follow the marks: the day first, then type1 for the filter. The kind's ownRows
    // condition binds no values.
    QVariantList params{day};
    if (!type1().isEmpty())
        params << type1();
    QStringList out;
    const QString own = kind_.ownRows.isEmpty() ? QString() : QStringLiteral(" AND (%1)").arg(kind_.ownRows);
    // GROUP BY lists a number once even when it has several header rows, and the numbers are
    // ordered byte by byte.
    QSqlQuery q = db_.exec(QStringLiteral("SELECT code FROM %1 WHERE %4 = ?%2%5 GROUP BY code ORDER BY %3")
                               .arg(kind_.headerTable, typeFilter(), db_.binary(QStringLiteral("code")),
                                    checkedIdentifier(kind_.dateColumn), own),
                           params);
    while (q.next())
        out << q.value(0).toString();
    return out;
}

bool DocumentStore::exists(const QString& number) {
    // Any header row of the number counts, whatever its mode; existsAsMode counts only rows of the
    // current mode.
    return !db_.rows(QStringLiteral("SELECT 1 FROM %1 WHERE code = ?").arg(kind_.headerTable), {number}).isEmpty();
}

bool DocumentStore::existsAsMode(const QString& number) {
    QVariantList params{number};
    if (!type1().isEmpty())
        params << type1();
    return !db_.rows(QStringLiteral("SELECT 1 FROM %1 WHERE code = ?%2").arg(kind_.headerTable, typeFilter()), params).isEmpty();
}

DocumentStore::Loaded DocumentStore::load(const QString& number) {
    Loaded out;
    QVariantList params{number};
    if (!type1().isEmpty())
        params << type1();
    QSqlQuery h = db_.exec(QStringLiteral("SELECT * FROM %1 WHERE code = ?%2").arg(kind_.headerTable, typeFilter()), params);
    if (h.next()) {
        const QSqlRecord r = h.record();
        for (int i = 0; i < r.count(); ++i) {
            // Field names are lower-cased so the keys match the schema's names, and date columns
            // are normalised by toDate on both engines.
            const QString field = r.fieldName(i).toLower();
            const schema::Column* def = schema::table(kind_.headerTable) ? schema::table(kind_.headerTable)->column(field) : nullptr;
            out.header.insert(field, def && def->kind == schema::Kind::Date ? QVariant(toDate(r.value(i))) : r.value(i));
        }
        // partyname is looked up in the table named by partyColumn, keyed by the header's value in
        // that column.
        if (!kind_.partyColumn.isEmpty())
            out.header[QStringLiteral("partyname")] =
                db_.scalar(QStringLiteral("SELECT unitname FROM %1 WHERE code = ?").arg(checkedIdentifier(kind_.partyColumn)),
                           {out.header.value(kind_.partyColumn)})
                    .toString();
    }
    // The lines of the number, whatever the kind of the header (a number of another kind shows its lines).
    QSqlQuery q = db_.exec(QStringLiteral("SELECT %1 FROM %2 WHERE code = ? ORDER BY %3")
                               .arg(kind_.loadColumns.join(QStringLiteral(", ")), kind_.lineTable, db_.storedOrder()),
                           {number});
    qint64 id = 0;
    while (q.next()) {
        DocLine line;
        // Line ids run 1, 2, 3 and so on in stored order, and number only this load.
        line.id = ++id;
        for (int i = 0; i < kind_.loadColumns.size(); ++i)
            line.values.insert(kind_.loadColumns[i], q.value(i));
        out.lines << line;
    }
    QStringList codes;
    for (const DocLine& l : out.lines)
        codes << l.goods();
    const auto goods = goodsRows(db_, codes);
    // keepNet records quantity, price and discount before valueLines may replace the price. When
    // it does, recompute sees that the basis changed and works the net amount out again.
    for (DocLine& l : out.lines) {
        if (goods.contains(l.goods()))
            applyGoods(l, goods.value(l.goods()), nullptr, kind_.discountColumn);
        keepNet(l); // a stored net amount is the document's, whatever its discount gives
    }
    valueLines(out.lines);
    // Values that are not stored (a price worked out when shown) are computed again.
    for (DocLine& l : out.lines)
        recompute(l);
    return out;
}

bool DocumentStore::locked(const QVariantMap& header) const {
    // Locked when the kind has a lock column and the header's value in it is one of lockValues.
    return !kind_.lockColumn.isEmpty() && kind_.lockValues.contains(header.value(kind_.lockColumn).toString());
}

bool DocumentStore::fillFromGoods(DocLine& line, const QString& priceRule) {
    // A known rule name fills in price and discount as well; otherwise only the descriptive
    // columns are filled. The result is false, and the line is left untouched, when wzdm has no
    // such code.
    const PriceRule* rule = kind_.priceRule(priceRule);
    if (rule)
        return fillFromGoods(line, *rule);
    const auto goods = goodsRows(db_, {line.goods()});
    if (!goods.contains(line.goods()))
        return false;
    applyGoods(line, goods.value(line.goods()), nullptr, kind_.discountColumn);
    // valueLines works on a list, so the line goes through it as a list of one and is then copied
    // back.
    QList<DocLine> one{line};
    valueLines(one);
    line = one.first();
    return true;
}

bool DocumentStore::fillFromGoods(DocLine& line, const PriceRule& rule) {
    const auto goods = goodsRows(db_, {line.goods()});
    if (!goods.contains(line.goods()))
        return false;
    applyGoods(line, goods.value(line.goods()), &rule, kind_.discountColumn);
    QList<DocLine> one{line};
    valueLines(one);
    line = one.first();
    return true;
}

void DocumentStore::valueLines(QList<DocLine>& lines) {
    // Only kinds valued at the average purchase price have each line's price replaced.
    if (!kind_.averagePurchasePrice)
        return;
    TgrobalsForm g(db_);
    QHash<QString, double> prices;
    for (DocLine& l : lines) {
        if (l.goods().isEmpty())
            continue;
        // jj_price is asked once for each distinct code.
        if (!prices.contains(l.goods()))
            prices.insert(l.goods(), g.jj_price(l.goods()));
        l.values[kPrice] = prices.value(l.goods());
    }
}

QHash<QString, double> DocumentStore::balances(const QStringList& goods, const QString& store) {
    QHash<QString, double> out;
    QHash<QString, int> rowsOf;
    // Balances of one store, 500 codes per query. Codes with no row are absent from the result.
    for (qsizetype i = 0; i < goods.size(); i += 500) {
        const QStringList part = goods.mid(i, 500);
        QVariantList params{store};
        for (const QString& g : part)
            params << g;
        for (const QVariantList& row : db_.rows(QStringLiteral("SELECT code1, num FROM kc_name_all WHERE store = ? AND code1 IN (%1)")
                                                    .arg(marks(part.size())),
                                                params)) {
            out[row.value(0).toString()] += num(row.value(1));
            rowsOf[row.value(0).toString()] += 1;
        }
    }
    for (auto it = rowsOf.cbegin(); it != rowsOf.cend(); ++it)
        if (it.value() != 1)
            out[it.key()] = 0; // a goods item counts with exactly one row
    return out;
}

QString DocumentStore::shortage(const QVariantMap& header, const QList<DocLine>& lines) {
    if (!kind_.checkStock)
        return {};
    // A mode's factor reverses the movements' directions. Only the warehouses whose stock this
    // document lowers (factor × sign < 0) are tested, and the first shortage found is returned.
    const double sign = mode() ? mode()->factor : 1.0;
    for (const Movement& m : kind_.movements)
        if (m.factor * sign < 0)
            if (const QString refusal = uncovered(lines, header.value(m.storeColumn).toString()); !refusal.isEmpty())
                return refusal;
    return {};
}

QStringList DocumentStore::unknownGoods(const QStringList& codes) {
    // Returns the codes wzdm does not hold, each once, in first-seen order. An empty code is never
    // found, so it is listed too.
    const auto known = goodsRows(db_, codes);
    QStringList out;
    QSet<QString> listed;
    for (const QString& c : codes)
        if (!known.contains(c) && !listed.contains(c)) {
            listed.insert(c);
            out << c;
        }
    return out;
}

QStringList goodsNamedBy(Db& db, const QString& typed, int limit) {
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return {};
    // An exact code, and then an exact barcode, each give a single code; min picks the least of
    // several. On no match, min's NULL becomes an empty string and the search passes to the next
    // column.
    for (const char* column : {"code", "txm_code"})
        if (const QVariant code = db.scalar(QStringLiteral("SELECT min(code) FROM wzdm WHERE %1 = ?").arg(QLatin1String(column)), {text});
            !code.toString().isEmpty())
            return {code.toString()};
    QStringList out;
    // Otherwise the search takes codes whose short name or name contains the text, compared
    // case-insensitively through upper(), and keeps the first limit codes in byte order.
    for (const QVariantList& row :
         db.rows(QStringLiteral("SELECT code FROM wzdm WHERE %1 OR %2 GROUP BY code ORDER BY %3 LIMIT ?")
                     .arg(db.containsExpr(QStringLiteral("upper(short)"), QStringLiteral("upper(?)")),
                          db.containsExpr(QStringLiteral("upper(name)"), QStringLiteral("upper(?)")), db.binary(QStringLiteral("code"))),
                 {text, text, limit}))
        out << row.value(0).toString();
    return out;
}

QString DocumentStore::goodsForScan(const QString& scanned) {
    if (scanned.isEmpty())
        return {};
    QVariant code = db_.scalar(QStringLiteral("SELECT code FROM wzdm WHERE code = ?"), {scanned});
    // No row gives an invalid QVariant. A barcode shared by several goods gives the first of them
    // in stored order.
    if (!code.isValid())
        code = db_.scalar(QStringLiteral("SELECT code FROM wzdm WHERE txm_code = ? ORDER BY %1").arg(db_.storedOrder()),
                          {scanned});
    return code.isValid() ? code.toString() : QString();
}

namespace {
std::array<double, 3> netBasis(const DocLine& line, const QString& discountColumn) {
    return {num(line.values.value(kNum)), num(line.values.value(kPrice)), num(line.values.value(discountColumn))};
}
} // namespace

void DocumentStore::keepNet(DocLine& line) const {
    if (kind_.valuation == DocumentKind::Valuation::None || line.values.value(kind_.netAmountColumn).isNull())
        return; // no net amount to keep: it is worked out
    // Records the inputs of the net amount at the moment it was taken; recompute keeps that net
    // amount while they stay equal.
    line.netKeptAt = netBasis(line, kind_.discountColumn);
}

void DocumentStore::recompute(DocLine& line) const {
    const long double qty = num(line.values.value(kNum));
    const long double price = num(line.values.value(kPrice));
    const long double discount = num(line.values.value(kind_.discountColumn));
    // A negative amountDecimals leaves amounts unrounded; otherwise they are rounded half-even to
    // that many places.
    auto rounded = [this](long double v) {
        return kind_.amountDecimals < 0 ? double(v) : double(roundHalfEven(v, kind_.amountDecimals));
    };
    if (line.netKeptAt && *line.netKeptAt != netBasis(line, kind_.discountColumn))
        line.netKeptAt.reset(); // quantity, price or discount changed since: the net amount follows them
    const bool kept = line.netKeptAt.has_value();
    switch (kind_.valuation) {
    // Example: quantity 3, price 12.5, discount 80 and two decimals give a list amount of 37.5 and
    // a net amount of 3 × 12.5 × 80 / 100 = 30.
    case DocumentKind::Valuation::Discounted:
        line.values[kind_.listAmountColumn] = rounded(qty * price);
        line.values[kind_.netAmountColumn] = rounded(kept ? num(line.values.value(kind_.netAmountColumn))
                                                          : qty * price * discount / 100.0L);
        break;
    case DocumentKind::Valuation::PriceTimesQuantity:
        line.values[kind_.netAmountColumn] = rounded(kept ? num(line.values.value(kind_.netAmountColumn)) : qty * price);
        break;
    case DocumentKind::Valuation::None:
        break;
    }
}

double DocumentStore::discountFor(const DocLine& line, int decimals) const {
    // The discount that a net amount implies: a net of 30 on quantity 3 at 12.5 gives 30 / 37.5 ×
    // 100 = 80. A zero list amount gives 0.
    const long double base = num(line.values.value(kNum)) * static_cast<long double>(num(line.values.value(kPrice)));
    if (base == 0)
        return 0.0;
    return double(roundHalfEven(num(line.values.value(kind_.netAmountColumn)) / base * 100.0L, decimals));
}

Totals DocumentStore::totals(const QList<DocLine>& lines) const {
    // Sums are kept in long double. Net and list totals are rounded to totalDecimals (unrounded
    // when that is negative); the quantity total is never rounded.
    long double net = 0, list = 0, n = 0;
    for (const DocLine& l : lines) {
        net += num(l.values.value(kind_.netAmountColumn));
        list += num(l.values.value(kind_.listAmountColumn));
        n += num(l.values.value(kNum));
    }
    auto rounded = [this](long double v) {
        return kind_.totalDecimals < 0 ? double(v) : double(roundHalfEven(v, kind_.totalDecimals));
    };
    return {rounded(net), rounded(list), double(n)};
}

namespace {
// The first line whose quantity, price, discount or amounts no shop could have, as the refusal naming
// its column ("" when there is none).
QString magnitudeRefusal(const DocumentStore& store, const QList<DocLine>& lines) {
    const DocumentKind& kind = store.kind();
    const auto title = [&kind](const QString& key, const char* fallback) {
        const LineColumn* c = kind.column(key);
        return c && !c->title.isEmpty() ? c->title : QString::fromUtf8(fallback);
    };
    // Each line is a copy, so the recompute below changes nothing in the caller's lines.
    for (DocLine l : lines) {
        if (l.goods().isEmpty())
            continue;
        // The entered values are tested in this order before anything is computed, so the first
        // refusal names the column the operator typed.
        const std::initializer_list<std::tuple<QString, const char*, Magnitude>> typed{
            {kNum, "数量", Magnitude::Quantity}, {kPrice, "单价", Magnitude::Price},
            {kind.discountColumn, "折扣", Magnitude::Discount}, {kind.netAmountColumn, "实洋", Magnitude::Amount}};
        for (const auto& [key, fallback, sort] : typed)
            if (const QString r = outOfRange(title(key, fallback), num(l.values.value(key)), sort); !r.isEmpty())
                return r;
        store.recompute(l); // what quantity and price make of it
        for (const auto& [key, fallback] : {std::pair{kind.listAmountColumn, "码洋"}, std::pair{kind.netAmountColumn, "实洋"}})
            if (const QString r = outOfRange(title(key, fallback), num(l.values.value(key)), Magnitude::Amount); !r.isEmpty())
                return r;
    }
    return {};
}
} // namespace

QStringList DocumentStore::check(const QVariantMap& header, const QList<DocLine>& lines) {
    QStringList codes;
    bool anyStored = false; // only lines with goods and a quantity are stored
    for (const DocLine& l : lines) {
        codes << l.goods();
        anyStored = anyStored || (!l.goods().isEmpty() && l.num() != 0);
    }
    // can_save judges the list of codes. A document with no line that has both goods and a
    // non-zero quantity gets the kind's empty message.
    if (!TgrobalsForm::can_save(codes) || !anyStored)
        return {text(kind_.emptyMessage)};
    // Quantities, prices and amounts no shop has are refused first, their column named.
    if (const QString refusal = magnitudeRefusal(*this, lines); !refusal.isEmpty())
        return {refusal};
    // Each stage returns as soon as it refuses; only the header checks can give several refusals
    // together.
    return checkHeader(header, lines);
}

QStringList DocumentStore::checkHeader(const QVariantMap& header, const QList<DocLine>& lines) {
    const QString number = header.value(QStringLiteral("code")).toString();
    QStringList out;
    bool groupFailed = false;
    for (const SaveCheck& c : kind_.checks) {
        // Consecutive firstOnly checks form a group that stops at its first failure. With A and B
        // firstOnly and C not, a failure of A skips B, while C runs either way and starts a new
        // group.
        if (!c.firstOnly)
            groupFailed = false;
        else if (groupFailed)
            continue;
        bool fails = false;
        switch (c.test) {
        case SaveCheck::Test::Required:
            fails = header.value(c.column).toString().isEmpty() &&
                    (c.whenColumn.isEmpty() || header.value(c.whenColumn).toString() == c.whenValue);
            break;
        case SaveCheck::Test::NotStored:
            // This test is left to the insert while save defers it. Any header row of the number
            // counts, whatever its mode.
            fails = !number.isEmpty() && !numberTestInInsert_ && exists(number);
            break;
        case SaveCheck::Test::MinLength:
            // A number shorter than five characters fails, as does one longer than maxLength when
            // that is set; "A12" fails.
            fails = number.size() < 5 || (c.maxLength > 0 && number.size() > c.maxLength);
            break;
        case SaveCheck::Test::TailDigits:
            // An empty number fails only when the check says so; otherwise the number's tail must
            // be an integer.
            fails = number.isEmpty() ? c.emptyFails : !numberTailIsInteger(number);
            break;
        case SaveCheck::Test::LeadingBlank:
            fails = number.startsWith(QLatin1Char(' '));
            break;
        case SaveCheck::Test::LineRequired:
            // Fails when any line with goods has this column empty.
            for (const DocLine& l : lines)
                fails = fails || (!l.goods().isEmpty() && l.values.value(c.column).toString().isEmpty());
            break;
        }
        if (fails) {
            out << text(c.message);
            groupFailed = c.firstOnly;
        }
    }
    return out;
}

QString DocumentStore::uncovered(const QList<DocLine>& lines, const QString& store, const QList<QVariantList>& locked) {
    QStringList goods;
    QHash<QString, long double> wanted;
    // Quantities of one code on several lines are summed; lines without goods or without a
    // quantity ask for nothing.
    for (const DocLine& l : lines) {
        if (l.goods().isEmpty() || l.num() == 0)
            continue;
        if (!wanted.contains(l.goods()))
            goods << l.goods();
        wanted[l.goods()] += l.num();
    }
    // In a save the balance rows are locked already (lockBalances): another client selling the same
    // copies waits, then sees what this sale left.
    QHash<QString, QPair<long double, int>> balance;
    // Locked rows are (code, store, quantity), and only the rows of this store count.
    for (const QVariantList& row : locked)
        if (row.value(1).toString() == store) {
            auto& b = balance[row.value(0).toString()];
            b.first += num(row.value(2));
            b.second += 1;
        }
    // Read only when a goods item has no locked row here (a save that locks none, a book never stocked).
    const bool allLocked = !locked.isEmpty() && std::all_of(goods.cbegin(), goods.cend(), [&](const QString& g) {
        return balance.contains(g);
    });
    const QStringList unread = allLocked ? QStringList() : goods;
    if (!allLocked)
        balance.clear();
    for (qsizetype i = 0; i < unread.size(); i += 500) {
        const QStringList part = unread.mid(i, 500);
        QVariantList params{store};
        for (const QString& g : part)
            params << g;
        const auto rows = db_.rows(QStringLiteral("SELECT code1, num FROM kc_name_all WHERE store = ? AND code1 IN (%1)")
                                       .arg(marks(part.size())),
                                   params);
        for (const QVariantList& row : rows) {
            auto& b = balance[row.value(0).toString()];
            b.first += num(row.value(1));
            b.second += 1;
        }
    }
    for (const QString& g : goods) {
        const auto b = balance.value(g, {0.0L, 0});
        const long double onHand = b.second == 1 ? b.first : 0.0L; // a goods item counts with exactly one row
        // The first code, in line order, that wants more than it has is refused.
        if (wanted.value(g) > onHand)
            return QStringLiteral("代码") + g + QStringLiteral("数量超出库存,不能存盘");
    }
    return {};
}

QStringList DocumentStore::save(QVariantMap header, QList<DocLine> lines) {
    // A number test that, failing, would say just what the save's insert says for a stored number is left
    // to that insert; when another test refuses, the checks run again with it, for the same refusals.
    numberTestInInsert_ =
        !kind_.replaceOnSave && std::any_of(kind_.checks.cbegin(), kind_.checks.cend(), [&](const SaveCheck& c) {
            return c.test == SaveCheck::Test::NotStored && text(c.message) == text(kind_.duplicateMessage);
        });
    QStringList refused;
    try {
        refused = check(header, lines);
    } catch (...) {
        numberTestInInsert_ = false;
        throw;
    }
    const bool deferred = numberTestInInsert_;
    numberTestInInsert_ = false;
    // Another test refused, so the checks run again with the number test on, and the operator sees
    // every refusal, the number's included.
    if (!refused.isEmpty() && deferred)
        refused = check(header, lines);
    if (!refused.isEmpty())
        return refused;
    for (DocLine& l : lines)
        recompute(l);
    // The totals come from freshly computed amounts over all lines and go into the header before
    // its row is built.
    const Totals t = totals(lines);
    header[kind_.headerNetTotal] = t.net;
    if (!kind_.headerListTotal.isEmpty())
        header[kind_.headerListTotal] = t.list;
    // type1 is stored so that the header belongs to the current mode.
    if (!type1().isEmpty())
        header[QStringLiteral("type1")] = type1();
    QList<DocLine> stored;
    // Only lines with goods and a non-zero quantity are written, although the totals above include
    // the rest.
    for (const DocLine& l : lines)
        if (!l.goods().isEmpty() && l.num() != 0)
            stored << l;
    // Inside a caller's transaction a failure belongs to the caller: the whole transaction is gone.
    const bool retry = !db_.inTransaction();
    for (int attempt = 1;; ++attempt) {
        try {
            return saveOnce(header, stored);
        } catch (const DbError& e) {
            // Only transient errors (deadlock, serialization failure, a locked SQLite database)
            // are retried, for at most five tries, and never inside a caller's transaction.
            if (!retry || !e.transient() || attempt >= kSaveAttempts)
                throw;
            // The other client goes on once this one has let go; a short, growing, uneven pause keeps
            // two clients from meeting again at the same moment.
            QThread::msleep(QRandomGenerator::global()->bounded(5, 20) * attempt);
        }
    }
}

QStringList DocumentStore::saveOnce(const QVariantMap& header, const QList<DocLine>& stored) {
    const QString number = header.value(QStringLiteral("code")).toString();
    const double sign = mode() ? mode()->factor : 1.0;
    try {
        // Every return below leaves through this object's destructor, so a refusal also rolls back
        // the header already inserted.
        Db::Transaction tx(db_);
        QVariantList hv;
        // Header values follow headerColumns, the order of the insert's column list.
        for (const QString& c : kind_.headerColumns)
            hv << header.value(c);
        const QString insertHeader =
            QStringLiteral("INSERT INTO %1 (%2) ").arg(kind_.headerTable, kind_.headerColumns.join(QStringLiteral(", ")));
        // The header first: a stored number is refused before anything else is read or locked.
        if (kind_.replaceOnSave) {
            QVariantList params{number};
            if (!type1().isEmpty())
                params << type1();
            // A stored document that its status locks is not replaced.
            if (!kind_.lockColumn.isEmpty()) {
                const QVariant status = db_.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE code = ?%3")
                                                       .arg(checkedIdentifier(kind_.lockColumn), kind_.headerTable, typeFilter()),
                                                   params);
                if (status.isValid() && kind_.lockValues.contains(status.toString()))
                    return {text(kind_.duplicateMessage)};
            }
            // Lines are deleted by number alone, whatever their mode; the header only within the
            // current mode, since params carries type1 when one is needed.
            db_.exec(QStringLiteral("DELETE FROM %1 WHERE code = ?").arg(kind_.lineTable), {number});
            db_.exec(QStringLiteral("DELETE FROM %1 WHERE code = ?%2").arg(kind_.headerTable, typeFilter()), params);
            db_.write(insertHeader + QStringLiteral("VALUES (%1)").arg(marks(kind_.headerColumns.size())), hv);
        } else {
            // The insert tests the number itself: no row comes back when it is stored already.
            if (db_.rows(insertHeader + QStringLiteral("SELECT %1 WHERE NOT EXISTS (SELECT 1 FROM %2 WHERE code = ?) RETURNING 1")
                                            .arg(marks(kind_.headerColumns.size()), kind_.headerTable),
                         hv + QVariantList{number})
                    .isEmpty())
                return {text(kind_.duplicateMessage)};
        }
        // A side table that already holds this number refuses the save, which rolls back the
        // header.
        if (sideRowTaken(header))
            return {text(kind_.duplicateMessage)};
        // Every balance row the save changes is locked first, in the one order all clients use; the
        // stock test then reads balances no other client can change before this save ends (on
        // PostgreSQL the lock reads them).
        TgrobalsForm ledger(db_);
        const QList<TgrobalsForm::StockDelta> deltas = stockDeltas(kind_, sign, header, stored);
        // Locking before testing makes a concurrent sale of the same goods wait until this save
        // commits or rolls back.
        const QList<QVariantList> locked = ledger.lockBalances(deltas);
        if (kind_.checkStock)
            for (const Movement& m : kind_.movements)
                if (m.factor * sign < 0)
                    if (const QString refusal = uncovered(stored, header.value(m.storeColumn).toString(), locked); !refusal.isEmpty())
                        return {refusal};
        // The lines, side rows, stock and imported order change only after every test has passed,
        // all within the one transaction.
        insertLines(header, stored);
        insertSideRows(header);
        ledger.applyDeltas(deltas);
        // An imported order is marked closed when the header names it, its close field holds 是,
        // and the kind defines a close status.
        if (const QString order = header.value(kind_.orderColumn()).toString();
            !order.isEmpty() && header.value(kCloseOrder).toString() == QStringLiteral("是") &&
            !kind_.orderImport.closeStatus.isEmpty())
            db_.write(QStringLiteral("UPDATE %1 SET status = ? WHERE code = ?").arg(kind_.orderImport.headerTable),
                      {kind_.orderImport.closeStatus, order});
        tx.commit();
    } catch (const DbError& e) {
        // A unique violation means a concurrent save stored this number first; the transaction was
        // already rolled back while unwinding.
        if (e.duplicateKey() && !kind_.replaceOnSave)
            return {text(kind_.duplicateMessage)}; // another client stored this number first
        throw;
    }
    return {};
}

namespace {
bool sideRowDue(const DocumentKind::SideRow& side, const QVariantMap& header, double net) {
    // A side row is due unless the onlyIf header column differs from its value, or a positive net
    // is required and the net is not positive.
    if (!side.onlyIf.isEmpty() && header.value(side.onlyIf).toString() != side.onlyIfValue)
        return false;
    return !side.onlyIfNetPositive || net > 0;
}
} // namespace

bool DocumentStore::sideRowTaken(const QVariantMap& header) {
    // The net is read back from the header total that save set.
    const double net = header.value(kind_.headerNetTotal).toDouble();
    for (const DocumentKind::SideRow& side : kind_.sideRows)
        if (sideRowDue(side, header, net) &&
            !db_.rows(QStringLiteral("SELECT 1 FROM %1 WHERE code = ?").arg(checkedIdentifier(side.table)),
                      {header.value(QStringLiteral("code"))})
                 .isEmpty())
            return true;
    return false;
}

void DocumentStore::insertSideRows(const QVariantMap& header) {
    const double net = header.value(kind_.headerNetTotal).toDouble();
    for (const DocumentKind::SideRow& side : kind_.sideRows) {
        if (!sideRowDue(side, header, net))
            continue;
        QStringList columns;
        QVariantList values;
        // Value sources: "net" and "-net" take the net total; "-net?x" takes -net when header
        // column x holds 是, and 0 otherwise; "=text" takes the text itself; an empty source gives
        // an empty string; any other source names a header column.
        for (const auto& [column, source] : side.values) {
            columns << checkedIdentifier(column);
            if (source == QLatin1String("net"))
                values << net;
            else if (source == QLatin1String("-net"))
                values << -net;
            else if (source.startsWith(QLatin1String("-net?")))
                values << (header.value(source.mid(5)).toString() == QStringLiteral("是") ? -net : 0.0);
            else if (source.startsWith(QLatin1Char('=')))
                values << source.mid(1);
            else if (source.isEmpty())
                values << QString();
            else
                values << header.value(source);
        }
        db_.write(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(checkedIdentifier(side.table), columns.join(QStringLiteral(", ")), marks(columns.size())),
                  values);
    }
}

void DocumentStore::insertLines(const QVariantMap& header, const QList<DocLine>& stored) {
    // Many lines to one statement: a document of 50 lines is one round trip, not 50.
    static const QStringList fromHeader{"code", "date1", "store", "type1", "in_store", "out_store"};
    const qsizetype perRow = kind_.lineColumns.size();
    // Example on SQLite, with 240 values and 12 columns: 20 lines go into each statement, so 50
    // lines make statements of 20, 20 and 10. Each row count is a separate text in write's cache.
    const qsizetype chunk = std::max<qsizetype>(1, db_.valuesPerStatement() / perRow);
    const QString row = QStringLiteral("(%1)").arg(marks(perRow));
    for (qsizetype i = 0; i < stored.size(); i += chunk) {
        const QList<DocLine> part = stored.mid(i, chunk);
        QVariantList lv;
        lv.reserve(part.size() * perRow);
        for (const DocLine& l : part)
            for (const QString& c : kind_.lineColumns) {
                if (fromHeader.contains(c) || kind_.headerIntoLines.contains(c))
                    lv << header.value(c);
                else if (c == kind_.discountColumn && kind_.zeroDiscountStoredAs100 && num(l.values.value(c)) == 0)
                    lv << 100.0;
                else
                    lv << l.values.value(c);
            }
        db_.write(QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                      .arg(kind_.lineTable, kind_.lineColumns.join(QStringLiteral(", ")),
                           QStringList(part.size(), row).join(QStringLiteral(", "))),
                  lv);
    }
}

void DocumentStore::exportCsv(const QString& path, const QList<DocLine>& lines) const {
    // The kind's header line comes first, then one line per DocLine with its csvColumns in order.
    QStringList out{kind_.csvHeader};
    for (const DocLine& l : lines) {
        QStringList fields;
        for (const QString& c : kind_.csvColumns)
            fields << kolva::text(l.values.value(c));
        out << csv::join(fields);
    }
    csv::writeLines(path, out);
}

QList<DocLine> DocumentStore::importCsv(const QString& path, const QList<DocLine>& existing) const {
    const QStringList fileLines = csv::readImport(path, kind_.csvHeaderWord);
    QSet<QString> have;
    for (const DocLine& l : existing)
        have.insert(l.goods());
    QList<DocLine> out;
    const int n = int(kind_.csvColumns.size());
    const QStringList titles = csv::split(kind_.csvHeader);
    csv::NumberErrors bad; // lines with text in a number field: the file is refused
    // Index 0 is the header line; i + 1 is the file's line number given in errors.
    for (qsizetype i = 1; i < fileLines.size(); ++i) {
        const QString& raw = fileLines[i];
        // A line without a comma is passed over as empty.
        if (!raw.contains(QLatin1Char(',')))
            continue;
        const QStringList f = csv::fields(raw, n); // the last field takes the rest of the line
        DocLine line;
        csv::NumberErrors lineBad;
        bool netGiven = false; // the file's net amount is taken as it stands
        for (int c = 0; c < n; ++c) {
            const QString& col = kind_.csvColumns[c];
            if (kind_.numberColumn(col)) {
                bool ok = false;
                line.values.insert(col, csv::number(f[c], &ok));
                if (!ok)
                    lineBad.add(i + 1, titles.value(c, col), f[c]);
                // A non-blank net amount in the file is kept as given, as long as quantity, price
                // and discount stay as read.
                netGiven = netGiven || (col == kind_.netAmountColumn && !f[c].trimmed().isEmpty());
            } else {
                line.values.insert(col, f[c]);
            }
        }
        if (netGiven)
            keepNet(line);
        const QString goods = line.goods().trimmed();
        // Lines without goods, or with goods already in the document or earlier in the file, are
        // skipped, and their number errors with them.
        if (goods.isEmpty() || have.contains(goods))
            continue;
        bad.add(lineBad);
        line.values[kGoods] = goods;
        have.insert(goods);
        out << line;
    }
    // Throws only after the whole file has been read, so the refusal names the first bad lines;
    // nothing is returned in that case.
    bad.refuseIfAny();
    return out;
}

QString DocumentStore::nextNumber(const QDate& day) {
    QStringList list;
    // When modes share numbers, the last number of the day is taken over all modes, so two modes
    // never give out the same next number.
    if (kind_.modesShareNumbers) {
        QSqlQuery q = db_.exec(QStringLiteral("SELECT code FROM %1 WHERE %3 = ? GROUP BY code ORDER BY %2")
                                   .arg(kind_.headerTable, db_.binary(QStringLiteral("code")), checkedIdentifier(kind_.dateColumn)),
                               {day});
        while (q.next())
            list << q.value(0).toString();
    } else {
        list = dayList(day);
    }
    // The last number in byte order is passed to codenext; the result is empty when the day has
    // none.
    return list.isEmpty() ? QString() : TgrobalsForm::codenext(list.last());
}

QStringList DocumentStore::openOrders(const QString& party) {
    const DocumentKind::OrderImport& o = kind_.orderImport;
    if (o.headerTable.isEmpty())
        return {};
    QVariantList params{party};
    QString closed;
    if (!o.closedStatuses.isEmpty()) {
        // COALESCE lets an order without a status count as open, unless the empty string is itself
        // a closed status.
        closed = QStringLiteral(" AND COALESCE(status, '') NOT IN (%1)").arg(marks(o.closedStatuses.size()));
        for (const QString& st : o.closedStatuses)
            params << st;
    }
    QStringList out;
    QSqlQuery q = db_.exec(QStringLiteral("SELECT code FROM %1 WHERE %2 = ?%3 ORDER BY %4")
                               .arg(o.headerTable, checkedIdentifier(o.partyColumn), closed, db_.binary(QStringLiteral("code"))),
                           params);
    while (q.next())
        out << q.value(0).toString();
    return out;
}

QList<DocLine> DocumentStore::orderLines(const QString& order) {
    const DocumentKind::OrderImport& o = kind_.orderImport;
    QList<DocLine> out;
    if (o.lineTable.isEmpty())
        return out;
    const QString condition = o.lineCondition.isEmpty() ? QString() : QStringLiteral(" AND (%1)").arg(o.lineCondition);
    QSqlQuery q = db_.exec(QStringLiteral("SELECT %1 FROM %2 WHERE code = ?%3 ORDER BY %4")
                               .arg(o.lineColumns.join(QStringLiteral(", ")), o.lineTable, condition, db_.storedOrder()),
                           {order});
    while (q.next()) {
        DocLine l;
        // lineColumns and intoColumns pair by position: the order's i-th column fills the document
        // column intoColumns[i].
        for (int i = 0; i < o.lineColumns.size(); ++i)
            l.values.insert(o.intoColumns.value(i), q.value(i));
        out << l;
    }
    QStringList codes;
    for (const DocLine& l : out)
        codes << l.goods();
    const auto goods = goodsRows(db_, codes);
    // When the order supplies the net amount, it is kept as it stands unless valueLines changes
    // the price afterwards.
    const bool netTaken = o.intoColumns.contains(kind_.netAmountColumn);
    for (DocLine& l : out) {
        if (goods.contains(l.goods()))
            applyGoods(l, goods.value(l.goods()), nullptr, kind_.discountColumn);
        if (netTaken)
            keepNet(l); // the order's net amount is taken as it stands
    }
    valueLines(out);
    return out;
}

} // namespace kolva
