#pragma once
#include <QFont>
#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

class QSqlQuery;

// The description of a band report: page format, margins and six bands of items. All lengths are in
// millimetres; item positions are relative to the band's top-left corner, which lies on the left margin.
namespace kolva::printing {

// A page size and orientation of a print job.
struct PageFormat {
    QPageSize pageSize = QPageSize(QPageSize::A4);
    QPageLayout::Orientation orientation = QPageLayout::Portrait;

    static PageFormat a4() { return {}; }
    static PageFormat a4Landscape() { return {QPageSize(QPageSize::A4), QPageLayout::Landscape}; }
    // A paper of width x height millimetres as it lies on the page (210 x 90, 210 x 140, 240 x 93 ...).
    static PageFormat custom(qreal widthMm, qreal heightMm);
    static PageFormat s210x90() { return custom(210, 90); }
    static PageFormat s210x140() { return custom(210, 140); }
    static PageFormat s210x170() { return custom(210, 170); }

    // Width and height of the page as printed, orientation applied.
    QSizeF sizeMm() const;
    QPageLayout layout() const; // no margins: the report places everything itself
    bool operator==(const PageFormat& other) const = default;
};

// How a value is written.
struct NumberFormat {
    enum class Kind {
        Text,     // as it stands (dates as YYYY-MM-DD)
        Fixed,    // rounded (halves to even) to exactly `decimals` decimals
        Quantity, // rounded to at most `decimals` decimals, without trailing zeros
    };
    Kind kind = Kind::Text;
    int decimals = 0;
    bool blankZero = false; // a zero value prints nothing

    static NumberFormat text() { return {}; }
    static NumberFormat money() { return {Kind::Fixed, 2}; }
    static NumberFormat price() { return {Kind::Fixed, 3}; } // average prices
    static NumberFormat quantity() { return {Kind::Quantity, 3}; }
    static NumberFormat fixed(int decimals) { return {Kind::Fixed, decimals}; }

    // An empty (null) value prints nothing; a value that is not a number prints as text.
    QString apply(const QVariant& value) const;
};

// The report font: Noto Sans CJK SC (or Serif), in points, shaped glyph by glyph so that every printed
// character keeps its own glyph (PDF text stays extractable).
QFont printFont(qreal pointSize, bool bold = false, bool serif = false);

enum class ItemKind {
    Label,      // fixed text, may be changed at run time by name (Report::setText)
    Field,      // the value of a column of the current row
    Expression, // text with {page} (page number) and {pages} (page count)
    Sum,        // the sum of a column over all rows
    Line,       // a straight line from rect.topLeft() to rect.bottomRight()
    Frame,      // the outline of rect
};

struct Item {
    ItemKind kind = ItemKind::Label;
    QRectF rect;  // mm, relative to the band; text items of width 0 reach to the right margin
    QString name; // lets Report::setText() find a label
    QString text; // Label: the text; Expression: the template
    QString column;
    NumberFormat format;
    QString prefix; // Field, Sum: text before the value ("￥")
    QString suffix; // Field, Sum: text after the value ("元")
    std::optional<QFont> font; // none: the report's font
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool box = false;       // text items: draw the outline of rect (grid cells)
    bool wrap = false;      // text items: wrap over lines inside rect instead of eliding
    qreal lineWidth = 0.2;  // mm; lines, frames and boxes
    qreal padding = 1.0;    // mm between rect's sides and the text

    static Item label(const QRectF& rect, const QString& text, Qt::Alignment alignment = Qt::AlignLeft);
    static Item field(const QRectF& rect, const QString& column, const NumberFormat& format = {},
                      Qt::Alignment alignment = Qt::AlignLeft);
    static Item expression(const QRectF& rect, const QString& templ, Qt::Alignment alignment = Qt::AlignLeft);
    static Item sum(const QRectF& rect, const QString& column, const NumberFormat& format,
                    Qt::Alignment alignment = Qt::AlignRight);
    static Item line(const QPointF& from, const QPointF& to, qreal widthMm = 0.2);
    static Item frame(const QRectF& rect, qreal widthMm = 0.2);

    // Modifiers for building items in one expression: Item::label(...).named("title").withFont(f).
    Item& named(const QString& n) { name = n; return *this; }
    Item& withFont(const QFont& f) { font = f; return *this; }
    Item& boxed(bool on = true) { box = on; return *this; }
    Item& wrapped(bool on = true) { wrap = on; return *this; }
    Item& around(const QString& before, const QString& after) { prefix = before; suffix = after; return *this; }
};

struct Band {
    qreal height = 0; // mm; a band of height 0 is not printed
    QList<Item> items;
    Band& add(const Item& item) { items.append(item); return *this; }
};

// Page header and footer print on every page, the title on the first page, the column header on every
// page above the detail rows, one detail band per row, the summary once after the last row.
struct Report {
    QString documentName;             // the print job's name
    std::optional<PageFormat> format; // the job's own page format; none: the printer defaults
    QMarginsF margins{10, 10, 10, 10}; // mm
    QFont font = printFont(9);
    Band pageHeader, title, columnHeader, detail, summary, pageFooter;

    // Sets the text of every label of that name (labels set at run time); false when there is none.
    bool setText(const QString& name, const QString& text);
    QString text(const QString& name) const;
};

// One column of a tabular report.
struct Column {
    QString title;
    QString column;
    qreal width = 20; // mm
    NumberFormat format = {};
    Qt::Alignment alignment = Qt::AlignLeft;
};

// Puts the titles of the columns, boxed, into the column header and the fields, boxed, into the
// detail band, left to right from x; sets both bands' heights. Returns each column's cell (x and width)
// so that summary items can be placed under their column.
QList<QRectF> addTable(Report& report, const QList<Column>& columns, qreal headerHeight = 7, qreal rowHeight = 6,
                       qreal x = 0);

// A page footer of the given height with "页码 " and the page number, centred.
void addPageNumberFooter(Report& report, qreal height = 8);

// Rows of a report.
class RowSource {
public:
    virtual ~RowSource() = default;
    virtual int rowCount() const = 0;
    // Null when the row has no such column.
    virtual QVariant value(int row, const QString& column) const = 0;
};

// Rows held in memory, one map of column name to value per row.
class RowList : public RowSource {
public:
    RowList() = default;
    explicit RowList(QList<QVariantMap> rows) : rows_(std::move(rows)) {}
    void append(const QVariantMap& row) { rows_.append(row); }
    int rowCount() const override { return int(rows_.size()); }
    QVariant value(int row, const QString& column) const override;
    const QList<QVariantMap>& rows() const { return rows_; }

private:
    QList<QVariantMap> rows_;
};

// Reads the remaining rows of an executed query; columns are named by their field names in lower case.
RowList rowsFromQuery(QSqlQuery& query);

} // namespace kolva::printing
