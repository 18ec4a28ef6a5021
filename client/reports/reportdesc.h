#pragma once
// A report as data: its filters, its set-based query, its columns, totals, CSV and printed layout.
// One window class shows any description; kolvactl runs the same descriptions without widgets.
#include "report.h"
#include "rows.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <QSqlQuery>

#include <functional>
#include <optional>

namespace kolva {
class Db;
}

namespace kolva::reports {

// What the descriptions' columns and totals say most: figures right-aligned, amounts to the cent,
// quantities as they are.
inline constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
inline const printing::NumberFormat kMoney = printing::NumberFormat::money();
inline const printing::NumberFormat kQty = printing::NumberFormat::quantity();

// The values a run was asked for, by filter key ("store", "sort", "search" ...): text, or QDate.
using Params = QMap<QString, QVariant>;

// One filter of the filter bar (and the kolvactl option of the same name).
struct Filter {
    enum class Kind {
        Store,  // a warehouse box: the fixed entries, then every warehouse of ck
        Choice, // a drop-down list of fixed items, nothing chosen at first
        Search, // a text box
        Date,   // a date box, today at first
        List,   // an editable drop-down list filled by listSql each time it is entered
        Radio,  // radio buttons, one per item (object names in aliases' place: radioNames)
    };
    Filter(Kind kind = Kind::Choice, QString key = {}, QString label = {}, QString objectName = {}, QStringList items = {},
           QStringList aliases = {}, QString emptyMessage = {})
        : kind(kind), key(std::move(key)), label(std::move(label)), objectName(std::move(objectName)), items(std::move(items)),
          aliases(std::move(aliases)), emptyMessage(std::move(emptyMessage)) {}
    Kind kind = Kind::Choice;
    QString key;        // Params key and kolvactl option (--key)
    QString label;      // the label beside the box
    QString objectName; // the box's object name
    QStringList items;  // Store: fixed entries before the warehouses; Choice: the items
    QStringList aliases; // Choice: short English words kolvactl also takes, item by item
    QString emptyMessage; // shown when the box is left empty; empty: the filter may stay empty
    QString listSql;      // List: the statement whose first column gives the entries
    // List: while the box of filter narrowedBy holds a value, the entries are those of narrowedSql with
    // that value bound (a person box listing the employees of the chosen department).
    QString narrowedBy;
    QString narrowedSql;
    // A "选择" button (object name pickerButton) beside the box opens the pick dialog of this window
    // class; the box then shows the first column of pickedSql with the picked code bound (empty: the code).
    QString picker;
    QString pickerButton;
    QString pickedSql;
    // A ticked criterion: the label is a check box of this name, and the box counts only when it is
    // ticked (Params key + "On"). kolvactl ticks it by giving the option.
    QString checkObjectName;
    // Radio: the object names of the buttons, item by item.
    QStringList radioNames;
    // The value the box holds when the window opens and that kolvactl takes when the option is not
    // given (the current year, "包括退货退款" ...); empty function: none.
    std::function<QString()> initial;
};

// One column of the result.
struct ResultColumn {
    QString key;   // column of the result rows
    QString title; // grid title; empty: not shown in the grid
    printing::NumberFormat format = printing::NumberFormat::text();
    Qt::Alignment alignment = Qt::AlignLeft;
    int width = 90; // grid width in pixels
};

// A total under the grid: the sum of a column, in a read-only box.
struct Total {
    QString label;
    QString objectName;
    QString column;
    printing::NumberFormat format = printing::NumberFormat::money();
};

// A line of the printed summary.
struct SummaryLine {
    enum class Kind {
        Sum,      // label + the sum of column in format
        Money,    // label + "￥" + the sum of column to the cent + "元"
        Capitals, // label + the sum of column in capital numerals ("负" in front when negative)
        Signer,   // the signer line of the settings
    };
    Kind kind = Kind::Sum;
    QString label;
    QString column;
    printing::NumberFormat format = printing::NumberFormat::quantity();
};

// The printed list: the title after the company name, header fields, columns, summary and footer.
struct PrintLayout {
    QString title;
    bool landscape = false;
    qreal fontPoints = 9;
    // Header fields: label and the Params key whose value is printed ("today": the printing date).
    QList<QPair<QString, QString>> header;
    QList<printing::Column> columns;
    QList<SummaryLine> summary;
    QStringList signatures; // "打印：", "仓管：", "会计：" places at the foot of the list
};

// A bar or a point of a chart: its label and value.
using ChartPoint = QPair<QString, double>;

// Rows still in the database: one statement, read forward-only as they are walked, never all held.
struct Source {
    QString select;      // the statement, without its order
    QString order;       // its ORDER BY list, in the names of the statement's result columns
    QVariantList params; // its values
    bool isNull() const { return select.isEmpty(); }
    // The whole statement: select ordered by order.
    QString sql() const;
};

// What a run produced.
struct Result {
    Params params; // the filter values of this run: export and print use these, not the boxes of later
    Rows rows;
    // The rows of a run that left them in the database (runStreamed, a query whose rows one statement
    // gives): rows stays empty, and RowCursor reads them from here.
    Source source;
    QStringList warnings; // shown after the run; the rows are shown all the same
    // Values the run worked out for the printed header and the CSV (the period as words ...), by key;
    // a print header key is looked up here before the filter values.
    QMap<QString, QVariant> values;
    // The trend of the period (daily or monthly totals) for a chart with a trend part: filled by
    // addTrend when the chart is drawn.
    QList<ChartPoint> trend;
};

// The chart beside the grid: bars of valueColumn summed by labelColumn over the rows, and where the
// description asks for it the run's trend as a line.
struct ChartPart {
    QString title;       // above the bars ("按图书类别")
    QString labelColumn; // the bars' labels
    QString valueColumn; // summed per label
    QString valueTitle;  // the axis and legend of the bars ("实洋")
    QString emptyLabel = QStringLiteral("(未分类)"); // the label of rows whose label is empty
    QString trendTitle;  // empty: no trend part
    // The trend of a run's period, a statement of its own run when the chart is drawn.
    std::function<QList<ChartPoint>(Db&, const Params&)> trend;
    bool enabled() const { return !valueColumn.isEmpty(); }
};

// A chart worked out from a run, ready to draw.
struct ChartData {
    QString title;
    QString valueTitle;
    QList<ChartPoint> bars;
    QString trendTitle;
    QList<ChartPoint> trend;
};

// Reports progress of a long run: step of steps.
using Progress = std::function<void(int step, int steps)>;

struct ReportDescription {
    QString word;        // rights word, and the kolvactl report name
    QString windowClass; // the window's class name
    QString caption;     // window caption
    QString runCaption = QStringLiteral("查询"); // the button that runs it
    bool runsByItself = false; // the window runs it as it opens and again on every change of a date
    QList<Filter> filters;
    QList<ResultColumn> columns;
    QList<Total> totals;
    // Checks beyond the empty-filter messages; returns the refusals (empty: run).
    std::function<QStringList(const Params&)> check;
    // The query: a few set-based statements, every value bound.
    std::function<Result(Db&, const Params&, const Progress&)> query;
    int steps = 1;          // steps the query reports through Progress
    QString emptyMessage;   // shown when a run gives no row; empty: none
    QString doneMessage;    // shown in the status label after a run
    bool blankTotalsWhenEmpty = false;  // a run without rows leaves the total boxes empty
    QString busyMessage;    // the status label while the query runs
    QString note;           // a line under the grid ("注:…")
    QString csvHeader;      // the first line of the CSV file
    QStringList csvColumns; // one value per column, in the columns' formats
    PrintLayout print;

    // A second grid under the list: the lines of the row chosen in the list, with totals of their own.
    QList<ResultColumn> lineColumns;
    std::function<Rows(Db&, const QVariantMap& row)> lines;
    QList<Total> lineTotals;

    // A description whose grid, CSV and print follow a Choice filter (the grouping of a margin
    // report): the key of that filter, and per item the columns, CSV and print of that item.
    struct Shape {
        QList<ResultColumn> columns;
        QString csvHeader;
        QStringList csvColumns;
        PrintLayout print;
    };
    QString shapedBy;
    QMap<QString, Shape> shapes;

    // The chart beside the grid (none when not enabled).
    ChartPart chart;

    const Filter* filter(const QString& key) const;
    const ResultColumn* column(const QString& key) const;
};

// Every report description, by rights word; registered at start.
void registerReport(const ReportDescription& d);
const ReportDescription* reportByWord(const QString& word);
const ReportDescription* reportByClass(const QString& windowClass);
QStringList reportWords();

// The description as the values of a run shape it (itself when it has no shapes).
ReportDescription shapedFor(const ReportDescription& d, const Params& p);
// The values with every filter not given set to its initial value (a ticked criterion unticked).
Params withInitials(const ReportDescription& d, Params p);
// Works out the trend of a run whose chart has one (one grouped statement). Throws DbError.
void addTrend(Db& db, const ReportDescription& d, Result& r);
// The chart of a run: the bars in the order their labels first occur, at most fifteen (the largest,
// the others summed as "其他").
ChartData chartData(const ReportDescription& d, const Result& r);

// The refusals of a run with these values, in the window's order (empty filters first).
QStringList refusals(const ReportDescription& d, const Params& p);

// Runs the report: the refusals are returned in refused (nothing runs then). Throws DbError.
Result run(Db& db, const ReportDescription& d, const Params& p, QStringList* refused, const Progress& progress = {});
// As run, but rows that one statement gives stay in the database (Result::source), for a reader that
// takes them as they come: a CSV written row by row, a grid that fetches as it scrolls.
Result runStreamed(Db& db, const ReportDescription& d, const Params& p, QStringList* refused, const Progress& progress = {});
// The rows of a run held: those of its source read (the source then cleared). Throws DbError.
void hold(Db& db, Result& r);

// Walks the rows of a run in order: those it holds, or those of its source, read forward-only while
// walked (no other statement may run on that connection until the walk is done).
class RowCursor {
public:
    // Throws DbError.
    RowCursor(Db& db, const Result& r);
    const QStringList& columns() const;
    int indexOf(const QString& column) const;
    // Moves to the next row; false after the last. Throws DbError when the rows stop short.
    bool next();
    // A value of the current row by its column's place.
    const QVariant& value(int column) const;

private:
    const Rows* held_ = nullptr;
    qsizetype row_ = -1;
    Rows current_; // a source's current row
    std::optional<QSqlQuery> query_;
};

// A value of a result row as the grid, the CSV and the print show it.
QString formatted(const ReportDescription& d, const QString& column, const QVariant& value);
// The sum of a column over the rows held (as long double, then plainly).
double columnSum(const Result& r, const QString& column);
double columnSum(const Rows& rows, const QString& column);

// How many rows a run has and the sums of some of its columns.
struct Summary {
    qsizetype rows = 0;
    QList<double> sums; // in the order of the columns asked for
};
// Counted and summed by the database in one statement for a run whose rows are in its source, over the
// rows held otherwise. Throws DbError.
Summary summarize(Db& db, const Result& r, const QStringList& columns);

// What a CSV export wrote: its rows, and the sum of every total's column (in the order of d.totals).
struct Written {
    qsizetype rows = 0;
    QList<double> totals;
};
// The CSV lines (header first) of a run that holds its rows; csv::writeLines writes them as the export does.
QStringList csvLines(const ReportDescription& d, const Result& r);
// Writes the CSV of a run to path (".csv" added when the name has none) as the rows come, the totals
// summed as they pass: the old file is replaced only once the new one is complete. Throws FileError,
// EncodingError, DbError.
Written exportCsv(Db& db, const ReportDescription& d, const Result& r, const QString& path);

// The printed list of a run, and its rows for the engine.
printing::Report printReport(Db& db, const ReportDescription& d, const Result& r);
printing::RowList printRows(const ReportDescription& d, const Result& r);
// Prints a run to a PDF file. Throws FileError.
void printToPdf(Db& db, const ReportDescription& d, const Result& r, const QString& path);

// Plain text of a run, columns aligned (kolvactl without a file).
QString textTable(const ReportDescription& d, const Result& r);

// Shared pieces of queries.
// The value of a Params key as text.
QString text(const Params& p, const QString& key);
// The value of a filter when it counts: its check box (if any) ticked and its box not empty.
QString applied(const Params& p, const QString& key);
// Adds "column >= ? AND column <= ?" for the period of the "from" and "to" filters (today when
// missing), the dates bound as dates.
void addPeriod(QStringList& where, QVariantList& params, const Params& p, const QString& column);
// The rows of a statement, read forward-only; the columns named by the result's column names in lower case.
Rows readRows(Db& db, const QString& sql, const QVariantList& params);
Rows readRows(Db& db, const Source& source);
// A journal of document lines: the rows of two statements (the lines, then their returns) that share
// one WHERE and its values, merged by date and goods code; tie orders the rows of one book on one day.
Source journalRows(Db& db, const QString& lines, const QString& returns, const QStringList& where,
                   const QVariantList& params, const QString& tie);
// The headers of a document table (alias h) meeting where, one row each in order of their numbers
// (select lists the result columns, code among them).
Source headerRows(Db& db, const QString& select, const QString& table, const QStringList& where,
                  const QVariantList& params);
// Grid columns: text on the left, money and quantities on the right.
ResultColumn textColumn(const QString& key, const QString& title, int width = 90);
ResultColumn moneyColumn(const QString& key, const QString& title, int width = 100);
ResultColumn quantityColumn(const QString& key, const QString& title, int width = 56);
// The search box "查询图书代码" (nameEdit) with its goods picker.
Filter goodsCodeFilter();
// The lines of a journal (alias l): dated in the period, with a quantity, their goods code containing
// the search text.
void addJournalLines(Db& db, QStringList& where, QVariantList& params, const Params& p);
// A journal's steps, status texts and note under the grid.
void asJournal(ReportDescription& d, const QString& note);
// The entry of columns at the place of a Choice filter's chosen item (the first when none is chosen).
QString chosen(const ReportDescription& d, const Params& p, const QString& key, const QStringList& columns);
// The code of the supplier (gfdm) or customer (xfdm) that name names: its unitname, else its code, else its
// pinyin initials (the first in code order); empty when none.
QString codeByName(Db& db, const QString& table, const QString& name);
// The "from" and "to" filters: "查询日期  从" and "到".
QList<Filter> periodFilters();
// "请重新选择日期" when the "from" date is after the "to" date.
QStringList periodRefusal(const Params& p);
// A radio choice of items (object names names), the first chosen at first.
Filter radioFilter(const QString& key, const QStringList& items, const QStringList& names, const QStringList& aliases,
                   int initial = 0);
// Ticked criteria of the document lists: supplier (gfmcEdit) or customer (xfmcEdit) by name, warehouse,
// department (which ticks the person too); and the person box (name1Box), employees.
Filter supplierFilter(const QString& label = QStringLiteral("供货单位"));
Filter customerFilter(const QString& label = QStringLiteral("客户"));
Filter tickedStoreFilter();
Filter departmentFilter();
Filter personFilter();
// The name (unitname) of the supplier or customer whose code is codeExpr, as an SQL expression.
QString partyName(const QString& table, const QString& codeExpr);
// The same name for many rows: a join of the party table read once, grouped by code, as alias; its
// name is alias.unitname (NULL when no party has the code). A statement over many lines uses this
// instead of partyName, which looks the name up again for every row.
QString partyJoin(const QString& table, const QString& alias, const QString& codeExpr);
// The supplier or customer criterion of filter key on column: a name no supplier or customer has
// lists nothing rather than everything.
void addParty(Db& db, QStringList& where, QVariantList& params, const Params& p, const QString& key, const QString& table,
              const QString& column);
// An equality criterion on column when the filter key counts.
void addEqual(QStringList& where, QVariantList& params, const Params& p, const QString& key, const QString& column);
// Whether the ticked department switches its person box on (kolvactl: always).
bool departmentTicked(const Params& p);

// "%TEXT%" with the search text upper-cased, for LIKE on upper(column).
QString likePattern(const QString& search);

// The stock reports (库存明细表, 库存数量表, 库存金额表, 库存告警表); registered by registerStockReports().
void registerStockReports();
// The purchase-side document query and journal (进仓单据查询, 进货流水账).
void registerPurchaseReports();
// The sales-side document lists and journal (销售单据查询, 销售订单单据查询, 销售流水账).
void registerSalesReports();
// The statistics by day, month and year (进仓/销售 按日, 按月, 按年统计).
void registerStatReports();
// The supplier and customer detail and summary reports, payables and receivables.
void registerLedgerReports();
// The gross margin reports (毛利分析表, 客户销售明细汇总表).
void registerMarginReports();
// The other income and expense queries (其它收入/支出情况查询).
void registerFundReports();
// The payment and receipt lists (进仓付款单据查询, 销售收款单据查询).
void registerSettlementQueries();
// The purchase order, purchase return and sales return lists.
void registerOrderReturnQueries();
// The warehouse document lists and the transfer journal (领料, 报废, 转仓, 借出/归还, 盘点; 转仓流水账).
void registerWarehouseQueries();
// Every report description.
void registerAllReports();

} // namespace kolva::reports
