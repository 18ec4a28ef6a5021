// The runner of report descriptions: checks, run, CSV, print and text.
#include "reportdesc.h"
#include "amounts.h"
#include "csv.h"
#include "db.h"
#include "grobals.h"
#include "errors.h"
#include "printlabels.h"
#include "renderer.h"
#include "rounding.h"

#include <QDate>
#include <QMap>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace kolva::reports {

using namespace printing;

namespace {
// A function-local static exists before the first registerReport call, whatever order static
// objects are built in. It is keyed by word, so a later report with the same word replaces the
// earlier one.
QMap<QString, ReportDescription>& registry() {
    static QMap<QString, ReportDescription> r;
    return r;
}

// A failed conversion gives an empty string, so the capitals line prints empty instead of ending
// the print.
QString capitals(double v) {
    try {
        return SmallTOBig(v);
    } catch (const std::exception&) {
        return QString();
    }
}

// Display width of text in a fixed-width terminal: CJK characters take two cells.
int cells(const QString& s) {
    int n = 0;
    for (const QChar c : s)
        n += c.unicode() >= 0x2E80 ? 2 : 1;
    return n;
}
} // namespace

// Returns the first filter with the key, or nullptr. The pointer points into this description's
// list.
const Filter* ReportDescription::filter(const QString& key) const {
    for (const Filter& f : filters)
        if (f.key == key)
            return &f;
    return nullptr;
}

const ResultColumn* ReportDescription::column(const QString& key) const {
    for (const ResultColumn& c : columns)
        if (c.key == key)
            return &c;
    return nullptr;
}

void registerReport(const ReportDescription& d) { registry().insert(d.word, d); }

// Returns a pointer into the registry, or nullptr for an unknown word.
const ReportDescription* reportByWord(const QString& word) {
    auto it = registry().constFind(word);
    return it == registry().constEnd() ? nullptr : &it.value();
}

// Linear search in word order; the first description with this window class wins.
const ReportDescription* reportByClass(const QString& windowClass) {
    for (const ReportDescription& d : registry())
        if (d.windowClass == windowClass)
            return &d;
    return nullptr;
}

QStringList reportWords() { return registry().keys(); }

// A missing key or a non-text value gives an empty or converted string, always trimmed.
QString text(const Params& p, const QString& key) { return p.value(key).toString().trimmed(); }

// A criterion counts unless its On key is present and false; a missing keyOn means ticked. For
// example, department 发行部 with departmentOn false gives an empty string.
QString applied(const Params& p, const QString& key) {
    const QString on = key + QStringLiteral("On");
    if (p.contains(on) && !p.value(on).toBool())
        return {};
    return text(p, key);
}

// Both ends are inclusive. A missing or invalid date becomes today, so with no dates given the
// period is today only.
void addPeriod(QStringList& where, QVariantList& params, const Params& p, const QString& column) {
    auto day = [&](const QString& key) {
        const QDate d = p.value(key).toDate();
        return d.isValid() ? d : QDate::currentDate();
    };
    where << column + QStringLiteral(" >= ?") << column + QStringLiteral(" <= ?");
    params << day(QStringLiteral("from")) << day(QStringLiteral("to"));
}

// The select is wrapped as the derived table s, so order can refer to the select's output column
// names.
QString Source::sql() const {
    return order.isEmpty() ? QStringLiteral("SELECT * FROM (%1) s").arg(select)
                           : QStringLiteral("SELECT * FROM (%1) s ORDER BY %2").arg(select, order);
}

namespace {
// Names are lower-cased so that lookups with lower-case keys work whatever case the driver
// reports.
QStringList columnNames(const QSqlQuery& q) {
    const QSqlRecord rec = q.record();
    QStringList names;
    for (int i = 0; i < rec.count(); ++i)
        names << rec.fieldName(i).toLower();
    return names;
}
} // namespace

// Streams the query and appends every row it returns.
Rows readRows(Db& db, const QString& sql, const QVariantList& params) {
    QSqlQuery q = db.stream(sql, params);
    Rows rows(columnNames(q));
    rows.appendFrom(q);
    return rows;
}

Rows readRows(Db& db, const Source& source) { return readRows(db, source.sql(), source.params); }

// The same WHERE text follows both the lines select and the returns select, so the parameters are
// passed twice, once for each half of the UNION ALL. tie is the third sort key, between goods code
// and document code.
Source journalRows(Db& db, const QString& lines, const QString& returns, const QStringList& where, const QVariantList& params,
                   const QString& tie) {
    const QString cond = QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    return {QStringLiteral("%1%2 UNION ALL %3%2").arg(lines, cond, returns),
            QStringLiteral("date1, %1, %2, %3")
                .arg(db.binary(QStringLiteral("wz_code")), db.binary(tie), db.binary(QStringLiteral("code"))),
            params + params};
}

// The conditions are joined with AND, and the rows are ordered by the binary form of the header
// code.
Source headerRows(Db& db, const QString& select, const QString& table, const QStringList& where, const QVariantList& params) {
    return {QStringLiteral("SELECT %1 FROM %2 h WHERE %3").arg(select, table, where.join(QStringLiteral(" AND "))),
            db.binary(QStringLiteral("code")), params};
}

// Text columns are left-aligned. Money and quantity columns are right-aligned and vertically
// centred.
ResultColumn textColumn(const QString& key, const QString& title, int width) {
    return {key, title, NumberFormat::text(), Qt::AlignLeft, width};
}
ResultColumn moneyColumn(const QString& key, const QString& title, int width) {
    return {key, title, NumberFormat::money(), Qt::AlignRight | Qt::AlignVCenter, width};
}
ResultColumn quantityColumn(const QString& key, const QString& title, int width) {
    return {key, title, NumberFormat::quantity(), Qt::AlignRight | Qt::AlignVCenter, width};
}

Filter goodsCodeFilter() {
    Filter f{Filter::Kind::Search, QStringLiteral("search"), QStringLiteral("查询图书代码"), QStringLiteral("nameEdit")};
    f.picker = QStringLiteral("TwzdmselForm3");
    f.pickerButton = QStringLiteral("selewzdmBitBtn");
    return f;
}

// The search text is upper-cased and matched as contained in upper(l.wz_code), so the match
// ignores case.
void addJournalLines(Db& db, QStringList& where, QVariantList& params, const Params& p) {
    addPeriod(where, params, p, QStringLiteral("l.date1"));
    where << QStringLiteral("l.wz_num IS NOT NULL");
    if (const QString s = text(p, QStringLiteral("search")); !s.isEmpty()) {
        where << db.containsExpr(QStringLiteral("upper(l.wz_code)"), QStringLiteral("?"));
        params << s.toUpper();
    }
}

// Two steps, matching journal queries that report progress(1, 2) and then progress(2, 2).
void asJournal(ReportDescription& d, const QString& note) {
    d.steps = 2;
    d.busyMessage = QStringLiteral("正在统计，请稍候...");
    d.doneMessage = QStringLiteral("统计完毕");
    d.note = note;
}

// The chosen item's position among the filter's items picks the column. An empty or unknown item
// gives -1 and falls back to the first column. The filter with this key must exist in d.
QString chosen(const ReportDescription& d, const Params& p, const QString& key, const QStringList& columns) {
    const qsizetype i = d.filter(key)->items.indexOf(text(p, key));
    return columns.value(i < 0 ? 0 : i);
}

// The table name is spliced into the SQL, so only the two party tables are allowed. Each match is
// tried in turn; the first non-empty min(code) wins, and an empty string is returned when none
// matches.
QString codeByName(Db& db, const QString& table, const QString& name) {
    Q_ASSERT(table == QLatin1String("gfdm") || table == QLatin1String("xfdm"));
    // Its full name first; a clerk may also type its code or its pinyin initials.
    for (const char* match : {"unitname = ?", "code = ?", "upper(short) = upper(?)"}) {
        const QString code =
            db.scalar(QStringLiteral("SELECT min(code) FROM %1 WHERE %2").arg(table, QLatin1String(match)), {name}).toString();
        if (!code.isEmpty())
            return code;
    }
    return {};
}

QList<Filter> periodFilters() {
    return {{Filter::Kind::Date, QStringLiteral("from"), QStringLiteral("查询日期  从"), QStringLiteral("DateTimePicker1")},
            {Filter::Kind::Date, QStringLiteral("to"), QStringLiteral("到"), QStringLiteral("DateTimePicker2")}};
}

// Refuses only when both dates are valid and from is after to. A missing date is never refused
// here.
QStringList periodRefusal(const Params& p) {
    const QDate from = p.value(QStringLiteral("from")).toDate(), to = p.value(QStringLiteral("to")).toDate();
    if (from.isValid() && to.isValid() && from > to)
        return {QStringLiteral("请重新选择日期")};
    return {};
}

// The initial value is the item at position initial, or an empty string when that position is out
// of range.
Filter radioFilter(const QString& key, const QStringList& items, const QStringList& names, const QStringList& aliases,
                   int initial) {
    Filter f{Filter::Kind::Radio, key, QString(), QString(), items, aliases};
    f.radioNames = names;
    const QString first = items.value(initial);
    f.initial = [first] { return first; };
    return f;
}

// Replaces only the columns, CSV and print layout; filters and query stay the same. An item with
// no shape uses the first shape, so shapes must not be empty when shapedBy is set.
ReportDescription shapedFor(const ReportDescription& d, const Params& p) {
    if (d.shapedBy.isEmpty())
        return d;
    const QString item = text(p, d.shapedBy);
    const auto it = d.shapes.constFind(item);
    ReportDescription s = d;
    const ReportDescription::Shape& shape = it != d.shapes.constEnd() ? it.value() : d.shapes.first();
    s.columns = shape.columns;
    s.csvHeader = shape.csvHeader;
    s.csvColumns = shape.csvColumns;
    s.print = shape.print;
    return s;
}

// Initial values fill only keys the caller left out. Ticked filters also get keyOn false, so
// applied ignores the filled value.
Params withInitials(const ReportDescription& d, Params p) {
    for (const Filter& f : d.filters)
        if (f.initial && !p.contains(f.key)) {
            p.insert(f.key, f.initial());
            // A ticked criterion not given keeps its initial value unticked.
            if (!f.checkObjectName.isEmpty())
                p.insert(f.key + QStringLiteral("On"), false);
        }
    return p;
}

// The trend is cleared first, so no earlier trend survives. It is only queried for a non-empty
// result, with the run's own params.
void addTrend(Db& db, const ReportDescription& d, Result& r) {
    r.trend.clear();
    if (d.chart.trend && !r.rows.isEmpty())
        r.trend = d.chart.trend(db, r.params);
}

// Rows are grouped by trimmed label in first-seen order, and values are summed as long double and
// rounded as money. Empty labels use emptyLabel, and a missing value column adds 0.
ChartData chartData(const ReportDescription& d, const Result& r) {
    ChartData c;
    if (!d.chart.enabled())
        return c;
    c.title = d.chart.title;
    c.valueTitle = d.chart.valueTitle;
    QMap<QString, long double> sums;
    QStringList order;
    const int labelAt = r.rows.indexOf(d.chart.labelColumn), valueAt = r.rows.indexOf(d.chart.valueColumn);
    for (qsizetype i = 0; i < r.rows.size(); ++i) {
        QString label = labelAt < 0 ? QString() : r.rows.at(i, labelAt).toString().trimmed();
        if (label.isEmpty())
            label = d.chart.emptyLabel;
        if (!sums.contains(label))
            order << label;
        sums[label] += valueAt < 0 ? 0.0 : r.rows.at(i, valueAt).toDouble();
    }
    for (const QString& label : order)
        c.bars << ChartPoint(label, roundMoney(sums.value(label)));
    // At most kChartBars bars: the largest, and the rest together as "其他".
    constexpr int kChartBars = 15;
    // With 20 labels, the bars are sorted by absolute size, and the stable sort keeps first-seen
    // order on ties. The first 14 are kept and bars 15 to 20 are summed into 其他, giving 15 bars.
    if (c.bars.size() > kChartBars) {
        std::stable_sort(c.bars.begin(), c.bars.end(),
                         [](const ChartPoint& a, const ChartPoint& b) { return std::abs(a.second) > std::abs(b.second); });
        long double rest = 0;
        for (qsizetype i = kChartBars - 1; i < c.bars.size(); ++i)
            rest += c.bars[i].second;
        c.bars.resize(kChartBars - 1);
        c.bars << ChartPoint(QStringLiteral("其他"), roundMoney(rest));
    }
    c.trendTitle = d.chart.trendTitle;
    if (!c.trendTitle.isEmpty())
        c.trend = r.trend;
    return c;
}

namespace {
// Builds a list filter whose choices come from sql, with the given tick box.
Filter listFilter(const QString& key, const QString& label, const QString& objectName, const QString& sql,
                  const QString& checkObjectName) {
    Filter f{Filter::Kind::List, key, label, objectName};
    f.listSql = sql;
    f.checkObjectName = checkObjectName;
    return f;
}
} // namespace

// Names are listed in code order. A code picked in the picker form is turned back into a name by
// pickedSql.
Filter supplierFilter(const QString& label) {
    Filter f = listFilter(QStringLiteral("supplier"), label, QStringLiteral("gfmcEdit"),
                          QStringLiteral("SELECT unitname FROM gfdm WHERE unitname IS NOT NULL AND unitname <> '' ORDER BY code"),
                          QStringLiteral("gfmcCheckBox"));
    f.picker = QStringLiteral("TgfdmselForm");
    f.pickerButton = QStringLiteral("selegfdmBitBtn");
    f.pickedSql = QStringLiteral("SELECT min(unitname) FROM gfdm WHERE code = ?");
    return f;
}

Filter customerFilter(const QString& label) {
    Filter f = listFilter(QStringLiteral("customer"), label, QStringLiteral("xfmcEdit"),
                          QStringLiteral("SELECT unitname FROM xfdm WHERE unitname IS NOT NULL AND unitname <> '' ORDER BY code"),
                          QStringLiteral("xfmcCheckBox"));
    f.picker = QStringLiteral("TxfdmselForm");
    f.pickerButton = QStringLiteral("selexfdmBitBtn");
    f.pickedSql = QStringLiteral("SELECT min(unitname) FROM xfdm WHERE code = ?");
    return f;
}

Filter tickedStoreFilter() {
    Filter f{Filter::Kind::Store, QStringLiteral("store"), QStringLiteral("仓库"), QStringLiteral("storeBox")};
    f.checkObjectName = QStringLiteral("ckCheckBox");
    return f;
}

Filter departmentFilter() {
    return listFilter(QStringLiteral("department"), QStringLiteral("部门"), QStringLiteral("departmentBox"),
                      QStringLiteral("SELECT department FROM department WHERE department IS NOT NULL AND department <> '' "
                                     "ORDER BY department"),
                      QStringLiteral("departmentCheckBox"));
}

Filter personFilter() {
    Filter f = listFilter(QStringLiteral("person"), QStringLiteral("经手人"), QStringLiteral("name1Box"),
                          QStringLiteral("SELECT name FROM name WHERE name IS NOT NULL AND name <> '' ORDER BY code"), {});
    // While a department is chosen, the person list shows only that department's names.
    f.narrowedBy = QStringLiteral("department");
    f.narrowedSql = QStringLiteral("SELECT name FROM name WHERE name IS NOT NULL AND name <> '' AND department = ? ORDER BY code");
    return f;
}

// A correlated subquery gives the smallest unitname for the code, or '' when no row matches.
QString partyName(const QString& table, const QString& codeExpr) {
    return QStringLiteral("coalesce((SELECT min(x.unitname) FROM %1 x WHERE x.code = %2), '')").arg(table, codeExpr);
}

// Grouping by code gives one row per code, so the join never multiplies report rows even if a code
// appears twice.
QString partyJoin(const QString& table, const QString& alias, const QString& codeExpr) {
    return QStringLiteral(" LEFT JOIN (SELECT code, min(unitname) AS unitname FROM %1 GROUP BY code) %2 ON %2.code = %3")
        .arg(table, alias, codeExpr);
}

// The name is compared by its code, since the column holds codes; see codeByName for how a name,
// code or initials is matched.
void addParty(Db& db, QStringList& where, QVariantList& params, const Params& p, const QString& key, const QString& table,
              const QString& column) {
    const QString name = applied(p, key);
    if (name.isEmpty())
        return;
    where << column + QStringLiteral(" = ?");
    params << codeByName(db, table, name);
}

void addEqual(QStringList& where, QVariantList& params, const Params& p, const QString& key, const QString& column) {
    if (const QString v = applied(p, key); !v.isEmpty()) {
        where << column + QStringLiteral(" = ?");
        params << v;
    }
}

// A missing departmentOn counts as ticked.
bool departmentTicked(const Params& p) { return p.value(QStringLiteral("departmentOn"), true).toBool(); }

// The registration order matters only for reports sharing a word: the later one replaces the
// earlier.
void registerAllReports() {
    registerStockReports();
    registerPurchaseReports();
    registerSalesReports();
    registerStatReports();
    registerLedgerReports();
    registerMarginReports();
    registerFundReports();
    registerSettlementQueries();
    registerOrderReturnQueries();
    registerWarehouseQueries();
}

// For example, abc gives %ABC%.
QString likePattern(const QString& search) { return QLatin1Char('%') + search.toUpper() + QLatin1Char('%'); }

// Every filter whose emptyMessage is set refuses while its text is empty. The description's own
// check runs only when no filter refused.
QStringList refusals(const ReportDescription& d, const Params& p) {
    QStringList out;
    for (const Filter& f : d.filters)
        if (!f.emptyMessage.isEmpty() && text(p, f.key).isEmpty())
            out << f.emptyMessage;
    if (out.isEmpty() && d.check)
        out << d.check(p);
    return out;
}

namespace {
// A refused run returns an empty result that still carries the params. A missing progress callback
// is replaced by one that does nothing.
Result runQuery(Db& db, const ReportDescription& d, const Params& p, QStringList* refused, const Progress& progress) {
    const QStringList no = refusals(d, p);
    if (refused)
        *refused = no;
    if (!no.isEmpty()) {
        Result none;
        none.params = p;
        return none;
    }
    Result r = d.query(db, p, progress ? progress : Progress([](int, int) {}));
    r.params = p;
    return r;
}
} // namespace

// Reads all rows into the result.
Result run(Db& db, const ReportDescription& d, const Params& p, QStringList* refused, const Progress& progress) {
    Result r = runQuery(db, d, p, refused, progress);
    hold(db, r);
    return r;
}

// Leaves the source unread, so RowCursor, summarize and exportCsv can stream it later.
Result runStreamed(Db& db, const ReportDescription& d, const Params& p, QStringList* refused, const Progress& progress) {
    return runQuery(db, d, p, refused, progress);
}

// Clears the source after reading, so later code treats the result as held.
void hold(Db& db, Result& r) {
    if (r.source.isNull())
        return;
    r.rows = readRows(db, r.source);
    r.source = {};
}

// A held result is iterated by index over r.rows. A streamed one keeps the open query and one row
// at a time in current_.
RowCursor::RowCursor(Db& db, const Result& r) {
    if (r.source.isNull()) {
        held_ = &r.rows;
        return;
    }
    query_.emplace(db.stream(r.source.sql(), r.source.params));
    current_ = Rows(columnNames(*query_));
}

const QStringList& RowCursor::columns() const { return held_ ? held_->columns() : current_.columns(); }

int RowCursor::indexOf(const QString& column) const { return held_ ? held_->indexOf(column) : current_.indexOf(column); }

bool RowCursor::next() {
    if (held_)
        return ++row_ < held_->size();
    current_.clear();
    // Reads at most one row into current_; a count other than 1 means the end.
    return current_.appendFrom(*query_, 1) == 1;
}

const QVariant& RowCursor::value(int column) const { return held_ ? held_->at(row_, column) : current_.at(0, column); }

// Dates always print as yyyy-MM-dd, whatever the column's format. Columns not in the grid use the
// text format.
QString formatted(const ReportDescription& d, const QString& column, const QVariant& value) {
    if (value.metaType().id() == QMetaType::QDate)
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    const ResultColumn* c = d.column(column);
    return (c ? c->format : NumberFormat::text()).apply(value);
}

// Sums as long double, and a missing column gives 0.
double columnSum(const Rows& rows, const QString& column) {
    const int at = rows.indexOf(column);
    long double s = 0;
    if (at >= 0)
        for (qsizetype i = 0; i < rows.size(); ++i)
            s += rows.at(i, at).toDouble();
    return double(s);
}

double columnSum(const Result& r, const QString& column) { return columnSum(r.rows, column); }

// Held results are counted and summed in memory. Streamed ones get one aggregate query over the
// unordered select, and each column name goes through checkedIdentifier before it is spliced in.
Summary summarize(Db& db, const Result& r, const QStringList& columns) {
    Summary out;
    if (r.source.isNull()) {
        out.rows = r.rows.size();
        for (const QString& c : columns)
            out.sums << columnSum(r.rows, c);
        return out;
    }
    QStringList select{QStringLiteral("count(*)")};
    for (const QString& c : columns)
        select << QStringLiteral("sum(s.%1)").arg(checkedIdentifier(c));
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM (%2) s").arg(select.join(QStringLiteral(", ")), r.source.select),
                          r.source.params);
    // An aggregate query without GROUP BY returns exactly one row.
    q.next();
    out.rows = q.value(0).toLongLong();
    for (int i = 0; i < columns.size(); ++i)
        out.sums << q.value(i + 1).toDouble();
    return out;
}

namespace {
// The CSV line of a row: the description's CSV columns found once among the result's columns, each value
// in its column's format.
class CsvLine {
public:
    // Positions and formats are worked out once, so each row needs only index lookups. A column
    // absent from the result gets -1.
    CsvLine(const ReportDescription& d, const QStringList& resultColumns) {
        for (const QString& c : d.csvColumns) {
            places_ << int(resultColumns.indexOf(c));
            const ResultColumn* rc = d.column(c);
            formats_ << (rc ? rc->format : NumberFormat::text());
        }
    }
    template <typename Value>
    QString of(const Value& valueAt) const {
        QStringList values;
        values.reserve(places_.size());
        for (qsizetype i = 0; i < places_.size(); ++i) {
            // An absent column is given the null none_ and passed through its format.
            const QVariant& v = places_[i] < 0 ? none_ : valueAt(places_[i]);
            values << (v.metaType().id() == QMetaType::QDate ? v.toDate().toString(QStringLiteral("yyyy-MM-dd"))
                                                              : formats_[i].apply(v));
        }
        return csv::join(values);
    }

private:
    QList<int> places_;
    QList<NumberFormat> formats_;
    QVariant none_;
};
} // namespace

// Only held rows are written here; a streamed result would give just the header.
QStringList csvLines(const ReportDescription& shapeless, const Result& r) {
    const ReportDescription d = shapedFor(shapeless, r.params);
    QStringList lines{d.csvHeader};
    lines.reserve(r.rows.size() + 1);
    const CsvLine line(d, r.rows.columns());
    for (qsizetype i = 0; i < r.rows.size(); ++i)
        lines << line.of([&](int c) -> const QVariant& { return r.rows.at(i, c); });
    return lines;
}

// Streams through RowCursor, so it also works on results that were never held. Totals are summed
// while writing, a missing total column stays 0, and the file is committed only after the last
// row.
Written exportCsv(Db& db, const ReportDescription& shapeless, const Result& r, const QString& path) {
    const ReportDescription d = shapedFor(shapeless, r.params);
    csv::Writer file(csv::withCsvSuffix(path));
    file.add(d.csvHeader);
    RowCursor rows(db, r);
    const CsvLine line(d, rows.columns());
    QList<int> totalAt;
    QList<long double> sums(d.totals.size(), 0);
    for (const Total& t : d.totals)
        totalAt << rows.indexOf(t.column);
    Written w;
    while (rows.next()) {
        file.add(line.of([&](int c) -> const QVariant& { return rows.value(c); }));
        for (qsizetype t = 0; t < totalAt.size(); ++t)
            if (totalAt[t] >= 0)
                sums[t] += rows.value(totalAt[t]).toDouble();
        ++w.rows;
    }
    file.commit();
    for (long double s : sums)
        w.totals << double(s);
    return w;
}

printing::RowList printRows(const ReportDescription& shapeless, const Result& r) {
    const ReportDescription d = shapedFor(shapeless, r.params);
    RowList rows;
    for (qsizetype i = 0; i < r.rows.size(); ++i) {
        // Text-format print columns get formatted strings, such as dates as yyyy-MM-dd. Numeric
        // ones stay raw for the printer's own format.
        QVariantMap shown = r.rows.map(i);
        for (const printing::Column& c : d.print.columns)
            if (c.format.kind == NumberFormat::Kind::Text)
                shown[c.column] = formatted(d, c.column, r.rows.value(i, c.column));
        rows.append(shown);
    }
    return rows;
}

printing::Report printReport(Db& db, const ReportDescription& shapeless, const Result& r) {
    const ReportDescription d = shapedFor(shapeless, r.params);
    const PrintLayout& l = d.print;
    Report rep;
    rep.documentName = d.caption;
    rep.format = l.landscape ? PageFormat::a4Landscape() : PageFormat::a4();
    rep.font = printFont(l.fontPoints);
    // The usable width of the page in millimetres.
    const qreal width = rep.format->sizeMm().width() - rep.margins.left() - rep.margins.right();

    rep.pageHeader.height = 11;
    rep.pageHeader.add(Item::label({0, 0, width, 10}, companyName(db) + l.title, Qt::AlignHCenter)
                           .named(QStringLiteral("title"))
                           .withFont(printFont(15, true)));

    // Header fields, two to a row. The own company's details where the layout names them.
    QMap<QString, QString> company;
    // The own company row is read once, and only if some header key starts with mycompany..
    for (const auto& [label, key] : l.header)
        if (key.startsWith(QLatin1String("mycompany."))) {
            const Rows rows = readRows(db, QStringLiteral("SELECT address, tel, email, fax FROM mycompany"), {});
            for (int c = 0; !rows.isEmpty() && c < rows.columnCount(); ++c)
                company.insert(rows.columns()[c], rows.at(0, c).toString());
            break;
        }
    const qreal line = 5.5;
    int n = 0;
    for (const auto& [label, key] : l.header) {
        QString value;
        // The value comes from the first source that has it: today, then mycompany, then the
        // result's values, then the params.
        if (key == QLatin1String("today"))
            value = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        else if (key.startsWith(QLatin1String("mycompany.")))
            value = company.value(key.mid(10));
        else if (r.values.contains(key))
            value = r.values.value(key).toString();
        else
            value = text(r.params, key);
        // Even fields go on the left half and odd ones on the right, row n / 2. Five fields take
        // three rows, so the title is 3 × 5.5 + 1.5 = 18 mm high.
        rep.title.add(Item::label({(n % 2) * width / 2, (n / 2) * line, width / 2, line}, label + value));
        ++n;
    }
    rep.title.height = ((n + 1) / 2) * line + 1.5;

    // Columns, scaled to the width of the page.
    QList<printing::Column> cols = l.columns;
    qreal sum = 0;
    for (const printing::Column& c : cols)
        sum += c.width;
    // Widths are relative. For example, widths 20 and 30 on a 250 mm width become 100 and 150.
    for (printing::Column& c : cols)
        c.width = c.width * width / sum;
    addTable(rep, cols, 7, 6);

    // Summary lines, then the signature places in one row.
    qreal y = 2;
    for (const SummaryLine& s : l.summary) {
        QString value;
        switch (s.kind) {
        case SummaryLine::Kind::Sum:
            // Each summary line is one line high, starting 2 mm below the table.
            value = s.label + s.format.apply(columnSum(r, s.column));
            break;
        case SummaryLine::Kind::Money:
            // The total is rounded as money before formatting, so ￥ and 元 surround a rounded
            // value.
            value = s.label + QStringLiteral("￥") + NumberFormat::money().apply(roundMoney(columnSum(r, s.column))) +
                    QStringLiteral("元");
            break;
        case SummaryLine::Kind::Capitals:
            value = s.label + capitals(roundMoney(columnSum(r, s.column)));
            break;
        case SummaryLine::Kind::Signer:
            try {
                // If the signer label cannot be read, the line prints empty instead of failing the
                // print.
                value = get_print_label();
            } catch (const Error&) {
                value.clear();
            }
            break;
        }
        rep.summary.add(Item::label({0, y, width, line}, value));
        y += line;
    }
    if (!l.signatures.isEmpty()) {
        y += 2;
        // The signatures share the width equally in a single row.
        const qreal w = width / l.signatures.size();
        for (int i = 0; i < l.signatures.size(); ++i)
            rep.summary.add(Item::label({i * w, y, w, line}, l.signatures[i]));
        y += line;
    }
    rep.summary.height = y + 1;
    addPageNumberFooter(rep);
    return rep;
}

void printToPdf(Db& db, const ReportDescription& d, const Result& r, const QString& path) {
    printing::printToPdf(printReport(db, d, r), printRows(d, r), path);
}

QString textTable(const ReportDescription& shapeless, const Result& r) {
    const ReportDescription d = shapedFor(shapeless, r.params);
    // Untitled columns are hidden from the text table.
    QList<const ResultColumn*> shown;
    for (const ResultColumn& c : d.columns)
        if (!c.title.isEmpty())
            shown << &c;
    QList<QStringList> table;
    QStringList titles;
    for (const ResultColumn* c : shown)
        titles << c->title;
    table << titles;
    QList<int> places;
    for (const ResultColumn* c : shown)
        places << r.rows.indexOf(c->key);
    for (qsizetype i = 0; i < r.rows.size(); ++i) {
        QStringList values;
        for (qsizetype c = 0; c < shown.size(); ++c)
            values << formatted(d, shown[c]->key, places[c] < 0 ? QVariant() : r.rows.at(i, places[c]));
        table << values;
    }
    QList<int> widths(shown.size(), 0);
    for (const QStringList& row : table)
        for (int i = 0; i < row.size(); ++i)
            widths[i] = std::max(widths[i], cells(row[i]));
    QString out;
    for (const QStringList& row : table) {
        QString line;
        for (int i = 0; i < row.size(); ++i) {
            const QString pad(widths[i] - cells(row[i]), QLatin1Char(' '));
            // Right-aligned columns are padded on the left, and other columns on the right.
            const bool right = shown[i]->alignment & Qt::AlignRight;
            line += (right ? pad + row[i] : row[i] + pad) + (i + 1 < row.size() ? QStringLiteral("  ") : QString());
        }
        // Trailing spaces are removed, and a line of only spaces becomes empty.
        out += line.trimmed().isEmpty() ? QString() : line.replace(QRegularExpression(QStringLiteral("\\s+$")), QString());
        out += QLatin1Char('\n');
    }
    // The totals follow the table, one per line with a full-width colon, summed from the result's
    // rows.
    for (const Total& t : d.totals)
        out += t.label + QStringLiteral("：") + t.format.apply(columnSum(r, t.column)) + QLatin1Char('\n');
    return out;
}

} // namespace kolva::reports
