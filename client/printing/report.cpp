/*
 * Implements the report model: zero-margin page formats, value formatting for fields and sums, the
 * CJK print font, item factories, label lookup by name, table and footer helpers, and row sources
 * from lists or SQL queries. The factories only set some members of a default Item, so every other
 * member keeps its default from the header. addTable and addPageNumberFooter change the report's
 * band heights and append items directly.
 */
#include "report.h"
#include "rounding.h"

#include <QDate>
#include <QDateTime>
#include <QSqlQuery>
#include <QSqlRecord>

namespace kolva::printing {

PageFormat PageFormat::custom(qreal widthMm, qreal heightMm) {
    // The size is named after its dimensions, so 240 x 93 becomes "240x93mm". ExactMatch keeps the
    // size as given instead of snapping it to a standard size.
    const QString name = QStringLiteral("%1x%2mm").arg(widthMm).arg(heightMm);
    return {QPageSize(QSizeF(widthMm, heightMm), QPageSize::Millimeter, name, QPageSize::ExactMatch),
            QPageLayout::Portrait};
}

// With zero margins, fullRect is the whole page with orientation applied, so landscape A4 gives
// 297 x 210.
QSizeF PageFormat::sizeMm() const { return layout().fullRect(QPageLayout::Millimeter).size(); }

QPageLayout PageFormat::layout() const {
    return QPageLayout(pageSize, orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

QString NumberFormat::apply(const QVariant& value) const {
    if (!value.isValid() || value.isNull())
        return {};
    // Dates print as YYYY-MM-DD whatever the kind, and date-times keep only their date part.
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(Qt::ISODate);
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().date().toString(Qt::ISODate);
    if (kind == Kind::Text)
        return value.toString();

    bool ok = false;
    const double number = value.toDouble(&ok);
    // A value that does not convert, such as non-numeric text, prints as its string form.
    if (!ok)
        return value.toString();
    const long double rounded = roundHalfEven(number, decimals);
    // The zero test uses the rounded value, so 0.004 with 2 decimals prints nothing when blankZero
    // is set.
    if (rounded == 0 && blankZero)
        return {};
    // Adding 0 turns a negative zero into a positive one, so -0.001 does not print as "-0.00".
    QString s = QString::number(double(rounded) + 0.0, 'f', decimals);
    // Trailing zeros are stripped only from a decimal part: 12.500 becomes 12.5 and 3.000 becomes
    // 3, while 100 stays 100 because it has no point.
    if (kind == Kind::Quantity && s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    return s;
}

QFont printFont(qreal pointSize, bool bold, bool serif) {
    // The family is only a request; Qt substitutes another font when this one is not installed.
    QFont font(serif ? QStringLiteral("Noto Serif CJK SC") : QStringLiteral("Noto Sans CJK SC"));
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    // Without shaping every character is drawn with the glyph of its own code point; shaped runs may use
    // substitute glyphs (digits after Latin letters) that the PDF cannot map back to text.
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferNoShaping | QFont::PreferOutline));
    // Hinting is turned off so that glyph shapes do not depend on the device's resolution.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

namespace {
Item textItem(ItemKind kind, const QRectF& rect, const QString& text, Qt::Alignment alignment) {
    Item i;
    i.kind = kind;
    i.rect = rect;
    i.text = text;
    i.alignment = alignment;
    return i;
}
} // namespace

Item Item::label(const QRectF& rect, const QString& text, Qt::Alignment alignment) {
    return textItem(ItemKind::Label, rect, text, alignment);
}

Item Item::expression(const QRectF& rect, const QString& templ, Qt::Alignment alignment) {
    return textItem(ItemKind::Expression, rect, templ, alignment);
}

Item Item::field(const QRectF& rect, const QString& column, const NumberFormat& format, Qt::Alignment alignment) {
    Item i = textItem(ItemKind::Field, rect, QString(), alignment);
    i.column = column;
    i.format = format;
    return i;
}

Item Item::sum(const QRectF& rect, const QString& column, const NumberFormat& format, Qt::Alignment alignment) {
    // Built as a field first, so a sum keeps the column, format and alignment and only its kind
    // changes.
    Item i = field(rect, column, format, alignment);
    i.kind = ItemKind::Sum;
    return i;
}

Item Item::line(const QPointF& from, const QPointF& to, qreal widthMm) {
    Item i;
    i.kind = ItemKind::Line;
    // The two points are stored as a rect's corners. The rect may have a negative width or height,
    // and paintItem reads the points back through topLeft and bottomRight.
    i.rect = QRectF(from, to);
    i.lineWidth = widthMm;
    return i;
}

Item Item::frame(const QRectF& rect, qreal widthMm) {
    Item i;
    i.kind = ItemKind::Frame;
    i.rect = rect;
    i.lineWidth = widthMm;
    return i;
}

bool Report::setText(const QString& name, const QString& text) {
    bool found = false;
    // Every band is searched and every matching label is set, so all labels sharing a name change.
    // Non-label items with that name are left alone.
    for (Band* band : {&pageHeader, &title, &columnHeader, &detail, &summary, &pageFooter}) {
        for (Item& item : band->items) {
            if (item.kind == ItemKind::Label && item.name == name) {
                item.text = text;
                found = true;
            }
        }
    }
    return found;
}

QString Report::text(const QString& name) const {
    // Returns the first matching label in band order, or an empty string when none matches.
    for (const Band* band : {&pageHeader, &title, &columnHeader, &detail, &summary, &pageFooter})
        for (const Item& item : band->items)
            if (item.kind == ItemKind::Label && item.name == name)
                return item.text;
    return {};
}

QList<QRectF> addTable(Report& report, const QList<Column>& columns, qreal headerHeight, qreal rowHeight, qreal x) {
    QList<QRectF> cells;
    report.columnHeader.height = headerHeight;
    report.detail.height = rowHeight;
    // The header font is the report font, made bold, as it stands when addTable runs; later
    // changes to report.font do not reach it.
    QFont headerFont = report.font;
    headerFont.setBold(true);
    for (const Column& c : columns) {
        const QRectF head(x, 0, c.width, headerHeight);
        report.columnHeader.add(Item::label(head, c.title, Qt::AlignHCenter).boxed().withFont(headerFont));
        report.detail.add(Item::field(QRectF(x, 0, c.width, rowHeight), c.column, c.format, c.alignment).boxed());
        cells.append(head);
        // x advances by each column's width: columns of 20 and 30 mm from x = 0 give cells at 0–20
        // and 20–50 mm. Items are appended to whatever the bands already hold.
        x += c.width;
    }
    return cells;
}

void addPageNumberFooter(Report& report, qreal height) {
    report.pageFooter.height = height;
    // Width 0 makes the text reach the right margin when painted, so it centres between the
    // margins.
    report.pageFooter.add(Item::expression(QRectF(0, 0, 0, height), QStringLiteral("页码 {page}"), Qt::AlignHCenter));
}

QVariant RowList::value(int row, const QString& column) const {
    // Out-of-range rows and missing columns both give an invalid QVariant, which
    // NumberFormat::apply prints as nothing.
    if (row < 0 || row >= rows_.size())
        return {};
    return rows_.at(row).value(column);
}

RowList rowsFromQuery(QSqlQuery& query) {
    RowList rows;
    // Reading starts at the query's current position, so rows already read are skipped.
    while (query.next()) {
        const QSqlRecord rec = query.record();
        QVariantMap row;
        for (int i = 0; i < rec.count(); ++i)
            row.insert(rec.fieldName(i).toLower(), rec.value(i));
        rows.append(row);
    }
    return rows;
}

} // namespace kolva::printing
