/*
 * Prints documents. documentPrint gathers the header, lines, totals, party record and company data
 * into one DocumentPrint. layoutOf picks a layout by its menu text or page format. documentReport
 * lays the print out as a Report through Sheet, whose calls must run in a fixed order: page() sets
 * the width, line heights and small flag that the rest use, and header fields come before the grid
 * so the grid's titles can be moved below them. printStoredDocument chains these steps for a
 * stored number and writes a PDF.
 */
#include "docprint.h"
#include "amounts.h"
#include "db.h"
#include "printlabels.h"
#include "errors.h"
#include "renderer.h"
#include "report.h"

#include <QDate>

#include <algorithm>
#include <QSqlQuery>
#include <QSqlRecord>

namespace kolva {

using namespace printing;

namespace {
LineColumn::Align alignOf(const DocumentKind& kind, const QString& key) {
    const LineColumn* c = kind.column(key);
    // A column the kind does not describe is aligned left.
    return c ? c->align : LineColumn::Align::Left;
}

Qt::Alignment qtAlign(LineColumn::Align a) {
    switch (a) {
    case LineColumn::Align::Centre:
        return Qt::AlignHCenter;
    case LineColumn::Align::Right:
        return Qt::AlignRight;
    case LineColumn::Align::Left:
        break;
    }
    return Qt::AlignLeft;
}
} // namespace

DocumentPrint documentPrint(DocumentStore& store, const QVariantMap& header, const QList<DocLine>& lines,
                            const QString& operatorName) {
    const DocumentKind& kind = store.kind();
    Db& db = store.db();
    DocumentPrint p;
    p.kind = &kind;
    p.title = store.title();
    if (store.mode())
        p.titles = store.mode()->printTitles;
    p.header = header;
    p.lines = lines;
    p.operatorName = operatorName;
    // The totals go into the header under net_total, list_total and num_total. Sheet reads them
    // back from there, and a missing total counts as 0.
    const Totals t = store.totals(lines);
    p.header[QStringLiteral("net_total")] = t.net;
    p.header[QStringLiteral("list_total")] = t.list;
    p.header[QStringLiteral("num_total")] = t.num;

    QSqlRecord party;
    if (!kind.partyColumn.isEmpty()) {
        // Reads the party's whole row by its code, so "party." print fields can name any of its
        // columns. With no row the record stays empty and those fields print empty.
        QSqlQuery q = db.exec(QStringLiteral("SELECT * FROM %1 WHERE code = ?").arg(checkedIdentifier(kind.partyColumn)),
                              {header.value(kind.partyColumn)});
        if (q.next())
            party = q.record();
    }
    for (const PrintField& f : store.printInfo()) {
        QString value;
        if (f.key == QLatin1String("partyname"))
            value = party.value(QStringLiteral("unitname")).toString();
        else if (f.key == QLatin1String("party.telfax")) {
            value = party.value(QStringLiteral("tel")).toString();
            if (const QString fax = party.value(QStringLiteral("fax")).toString(); !fax.isEmpty())
                value += QLatin1Char('/') + fax;
        } else if (f.key.startsWith(QLatin1String("party.")))
            value = party.value(f.key.mid(6)).toString();
        else if (f.key == QLatin1String("input_name"))
            value = operatorName;
        else if (f.key == QLatin1String("today"))
            value = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        else if (const QVariant v = header.value(f.key); v.metaType().id() == QMetaType::QDate)
            value = v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
        else
            value = v.toString();
        p.info.append({f.label, value});
    }

    // Every document shows its date.
    const QList<PrintField>& fields = store.printInfo();
    const bool dated = std::any_of(fields.cbegin(), fields.cend(), [](const PrintField& f) { return f.key == QLatin1String("date1"); });
    // The header's date1 is put first unless a print field already shows it.
    if (const QDate d = header.value(QStringLiteral("date1")).toDate(); d.isValid() && !dated)
        p.info.prepend({QStringLiteral("日期："), d.toString(QStringLiteral("yyyy-MM-dd"))});
    p.company = db.scalar(QStringLiteral("SELECT userunit FROM userunit")).toString();
    // Only the first row of mycompany is used; with no row, company_info stays empty.
    QSqlQuery q = db.exec(QStringLiteral("SELECT address, tel, email, fax, unitnet FROM mycompany"));
    if (q.next()) {
        p.company_info = {{QStringLiteral("本单位地址："), q.value(0).toString()},
                          {QStringLiteral("本单位电话："), q.value(1).toString()},
                          {QStringLiteral("e-mail："), q.value(2).toString()},
                          {QStringLiteral("传真："), q.value(3).toString()}};
        p.header[QStringLiteral("company.unitnet")] = q.value(4).toString(); // for a layout's extra fields
    }
    return p;
}

const PrintLayout* layoutOf(const DocumentKind& kind, const QString& nameOrFormat) {
    // Three passes in order of precedence: exact menu text, then page format ignoring case, then a
    // menu text of the form 打印(name). For example, "A4" matches a layout whose format is "a4"
    // before any entry named 打印(a4).
    for (const PrintLayout& l : kind.layouts)
        if (l.menuText == nameOrFormat)
            return &l;
    for (const PrintLayout& l : kind.layouts)
        if (l.format.compare(nameOrFormat, Qt::CaseInsensitive) == 0)
            return &l;
    // "a4" also names the entry "打印(a4)" where that one prints on another page.
    for (const PrintLayout& l : kind.layouts)
        if (l.menuText.compare(QStringLiteral("打印(%1)").arg(nameOrFormat), Qt::CaseInsensitive) == 0)
            return &l;
    return nullptr;
}

void printStoredDocument(DocumentStore& store, const QString& number, const QString& layoutName, const QString& pdfPath) {
    const PrintLayout* layout = layoutOf(store.kind(), layoutName);
    // An unknown layout throws before the database is read.
    if (!layout)
        throw Error(QStringLiteral("没有这种打印格式: ") + layoutName);
    if (!store.kind().modes.isEmpty()) {
        // The document's own mode: its number is stored once, whatever the mode.
        const QString mode = store.db().scalar(QStringLiteral("SELECT type1 FROM %1 WHERE code = ?").arg(store.kind().headerTable),
                                               {number}).toString();
        store.setMode(mode);
    }
    const DocumentStore::Loaded doc = store.load(number);
    // An unknown number leaves the loaded header empty and throws the kind's not-found text.
    if (doc.header.isEmpty())
        throw Error(store.kind().labels.notFound + QStringLiteral(": ") + number);
    // The issuer printed is the document's stored input_name, not the person running the print.
    const DocumentPrint p = documentPrint(store, doc.header, doc.lines, doc.header.value(QStringLiteral("input_name")).toString());
    printing::printToPdf(documentReport(p, *layout), documentRows(p), pdfPath);
}

RowList documentRows(const DocumentPrint& p) {
    RowList rows;
    for (const DocLine& l : p.lines)
        if (!p.kind->goodsLines || !l.goods().isEmpty())
            rows.append(l.values);
    return rows;
}

namespace {

// One printed document being laid out: its page, its header fields, its grid and its summary.
struct Sheet {
    const DocumentPrint& p;
    const PrintLayout& layout;
    const DocumentKind& kind;
    Report r;
    // Set by page() from the layout's format; the other methods depend on it.
    bool small = false; // 210x90 and 210x140: a few lines with header and totals on one page
    qreal width = 0;
    qreal line = 0;      // the height of a line of header fields and of the summary
    qreal rowHeight = 0; // the height of a grid row
    double net = 0, list = 0, qty = 0;

    Sheet(const DocumentPrint& print, const PrintLayout& l) : p(print), layout(l), kind(*print.kind) {
        net = p.header.value(QStringLiteral("net_total")).toDouble();
        list = p.header.value(QStringLiteral("list_total")).toDouble();
        qty = p.header.value(QStringLiteral("num_total")).toDouble();
    }

    void page();
    qreal headerFields(); // returns their height
    QList<Column> columns() const;
    void totalsRow(const QList<Column>& cols, const QList<QRectF>& cells);
    void layoutSummary(qreal y);
    void usualSummary(qreal y);

    // Totals as the kind keeps them: to the cent, or as computed.
    QString figure(double v) const {
        // With totalDecimals negative, the value prints with up to 12 significant digits, so 12.5
        // gives "12.5". With 2, it gives "12.50".
        return kind.totalDecimals < 0 ? QString::number(v, 'g', 12) : QString::number(v, 'f', kind.totalDecimals);
    }
    QString money(double v) const { return QStringLiteral("￥") + figure(v) + QStringLiteral("元"); }
};

void Sheet::page() {
    r.documentName = p.title;
    const QString& format = layout.format;
    // Any other format prints on A4.
    r.format = format == QLatin1String("24x9")    ? PageFormat::s210x90()
               : format == QLatin1String("24x14") ? PageFormat::s210x140()
               : format == QLatin1String("21x17") ? PageFormat::s210x170()
                                                  : PageFormat::a4();
    // The small forms print narrower margins, three header fields to a row and a compact summary.
    small = format == QLatin1String("24x9") || format == QLatin1String("24x14");
    r.margins = small ? QMarginsF(10, 5, 10, 5) : QMarginsF(10, 10, 10, 10);
    // The printable width leaves out the 10 mm left and right margins, which both margin settings
    // share.
    width = r.format->sizeMm().width() - 20;
    line = small ? 4.5 : 5;
    rowHeight = small ? 5 : 5.5;
    r.pageHeader.height = small ? 8 : 10;
    // The title line joins the company name and the document title, centred across the page.
    r.pageHeader.add(Item::label({0, 0, width, r.pageHeader.height - 1}, p.company + p.title, Qt::AlignHCenter)
                         .named(QStringLiteral("title"))
                         .withFont(printFont(small ? 12 : 14, true)));
}

// Header fields above the grid. Every document shows its date; every label ends with a colon.
qreal Sheet::headerFields() {
    // With companyLines, the company's address lines come before the document's own fields.
    const QList<QPair<QString, QString>> info = layout.companyLines ? p.company_info + p.info : p.info;
    const int perRow = small ? 3 : 2;
    int n = 0;
    for (const auto& [label, value] : info) {
        // Fields fill rows left to right. With two to a row, the fourth field (n = 3) goes to x =
        // width/2, y = line.
        const qreal x = (n % perRow) * width / perRow;
        const qreal y = (n / perRow) * line;
        // A label that already ends in either colon gets no second one.
        const QString colon = label.endsWith(QChar(0xFF1A)) || label.endsWith(QLatin1Char(':')) ? QString() : QStringLiteral("：");
        r.columnHeader.add(Item::label({x, y, width / perRow, line}, label + colon + value));
        ++n;
    }
    return ((n + perRow - 1) / perRow) * line + 1;
}

// The layout's columns: titles from the kind's grid unless the layout names its own; the last column
// takes the rest of the width.
QList<Column> Sheet::columns() const {
    QList<Column> cols;
    qreal used = 0;
    for (int i = 0; i < layout.columns.size(); ++i) {
        const QString& key = layout.columns[i];
        const LineColumn* c = kind.column(key);
        // Title precedence: the mode's print titles by key, then the layout's titles by position,
        // then the kind's column title, then the key itself.
        QString title = p.titles.value(key, layout.titles.value(i));
        if (title.isEmpty())
            title = c ? c->title : key;
        const bool last = i == layout.columns.size() - 1;
        // Unknown columns are 20 wide. The last column takes what remains but at least 12, so with
        // width 190 and earlier widths 30 and 40 it gets 120.
        const qreal w = last ? std::max<qreal>(width - used, 12) : (c ? c->printWidth : 20);
        used += w;
        NumberFormat f = NumberFormat::text();
        // Checked in order, so a two-decimal column prints as money even when it is also an amount
        // column.
        if (c && c->decimals == 2 && kind.amountDecimals >= 0)
            f = NumberFormat::money();
        else if (c && (key == QLatin1String("wz_num") || key == kind.discountColumn))
            f = NumberFormat::quantity();
        else if (c && (key == QLatin1String("wz_price") || key == kind.netAmountColumn || key == kind.listAmountColumn))
            f = {NumberFormat::Kind::Quantity, 8}; // as computed, without the binary noise
        cols.append({title, key, w, f, qtAlign(alignOf(kind, key))});
    }
    return cols;
}

// The totals row under the grid: 合计 over the first columns, then the quantity and amount totals in
// their columns (without a totals row, nothing).
void Sheet::totalsRow(const QList<Column>& cols, const QList<QRectF>& cells) {
    if (!layout.totalsRow)
        return;
    const qreal h = rowHeight;
    // The first column holding a quantity or amount total. With none, it is the column count, so
    // 合计 spans the whole row and no total cells follow.
    const int firstTotal = [&] {
        for (int i = 0; i < cols.size(); ++i)
            if (cols[i].column == QLatin1String("wz_num") || cols[i].column == kind.netAmountColumn ||
                cols[i].column == kind.listAmountColumn)
                return i;
        return int(cols.size());
    }();
    // When the first column is already a total, there is no room for 合计, and the label is left
    // out.
    if (firstTotal > 0)
        r.summary.add(Item::label({0, 0, cells[firstTotal - 1].right(), h}, QStringLiteral("合计"), Qt::AlignHCenter).boxed());
    for (int i = firstTotal; i < cols.size(); ++i) {
        QString v;
        if (cols[i].column == QLatin1String("wz_num"))
            v = NumberFormat::quantity().apply(qty);
        else if (cols[i].column == kind.netAmountColumn)
            v = money(net);
        else if (cols[i].column == kind.listAmountColumn)
            v = money(list);
        // Columns after the first total that hold no total still get an empty boxed cell, so the
        // row stays ruled.
        r.summary.add(Item::label({cells[i].left(), 0, cells[i].width(), h}, v, Qt::AlignRight).boxed());
    }
}

// The layout's own summary lines: three labelled values to a row, the signer line across the page.
void Sheet::layoutSummary(qreal y) {
    int at = 0;
    for (const PrintField& f : layout.summary) {
        if (f.key == QLatin1String("signer")) {
            // The signer line starts on a row of its own. A partly filled row of three is closed
            // first; for example, after four fields at = 4 and y moves down one row.
            if (at % 3)
                y += line + 1;
            at = 0;
            r.summary.add(Item::label({0, y, width, line}, get_print_label()).named(QStringLiteral("signer")));
            y += line + 1;
            continue;
        }
        QString value;
        if (f.key == QLatin1String("num_total"))
            value = NumberFormat::quantity().apply(qty);
        else if (f.key == QLatin1String("net_total"))
            value = figure(net) + QStringLiteral("元");
        else if (f.key == QLatin1String("input_name"))
            value = p.operatorName;
        else if (f.key == QLatin1String("today"))
            value = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        else if (!f.key.isEmpty())
            value = p.header.value(f.key).toString();
        r.summary.add(Item::label({(at % 3) * width / 3, y, width / 3, line}, f.label + value));
        if (++at % 3 == 0)
            y += line + 1;
    }
    // Closes a partly filled last row so the summary height covers it.
    if (at % 3)
        y += line + 1;
    r.summary.height = y;
    addPageNumberFooter(r, 7);
}

// The usual summary: the totals in capitals, the note and the layout's extra fields, issuer and
// handler, the signer line.
void Sheet::usualSummary(qreal y) {
    auto capitals = [](double v) {
        try {
            // A value that SmallTOBig rejects prints an empty capital amount instead of stopping
            // the print.
            return SmallTOBig(v);
        } catch (const std::exception&) {
            return QString();
        }
    };
    if (layout.listTotal || layout.netTotal) {
        // The net total takes the right half when the list total is shown, and the left half when
        // it is not.
        qreal x = 0;
        if (layout.listTotal) {
            r.summary.add(Item::label({x, y, width / 2, line}, QStringLiteral("码洋合计(大写）：") + capitals(list)));
            x += width / 2;
        }
        if (layout.netTotal)
            r.summary.add(Item::label({x, y, width / 2, line}, QStringLiteral("实洋合计(大写）：") + capitals(net)));
        y += line + (small ? 0 : 1);
    }
    QStringList notes{layout.noteLabel + p.header.value(QStringLiteral("explain")).toString()};
    for (const QString& extra : layout.extraFields) {
        // Each extra field is written as "label=key"; the text before '=' is printed before the
        // header's value under the key.
        const int sep = extra.indexOf(QLatin1Char('='));
        notes << extra.left(sep) + p.header.value(extra.mid(sep + 1)).toString();
    }
    const QString note = notes.join(QStringLiteral("    "));
    const QString issuer = QStringLiteral("开单人：") + p.operatorName;
    const QString handler = QStringLiteral("经手人：") + p.header.value(QStringLiteral("name1")).toString();
    // Small forms put the note, issuer and handler on one row at widths 1/2, 1/4 and 1/4.
    if (small) {
        r.summary.add(Item::label({0, y, width / 2, line}, note));
        r.summary.add(Item::label({width / 2, y, width / 4, line}, issuer));
        r.summary.add(Item::label({width * 3 / 4, y, width / 4, line}, handler));
        y += line;
    } else {
        r.summary.add(Item::label({0, y, width, line}, note));
        y += line + 1;
        r.summary.add(Item::label({0, y, width / 3, line}, issuer));
        r.summary.add(Item::label({width / 3, y, width / 3, line}, handler));
        y += line + 1;
    }
    r.summary.add(Item::label({0, y, width, line}, get_print_label()).named(QStringLiteral("signer")));
    // The height includes the signer line at y.
    r.summary.height = y + line;
    addPageNumberFooter(r, small ? 5 : 7);
}

} // namespace

Report documentReport(const DocumentPrint& p, const PrintLayout& layout) {
    Sheet sheet(p, layout);
    sheet.page();
    const qreal top = sheet.headerFields();
    const QList<Column> cols = sheet.columns();
    // The grid titles go below the header fields.
    const qsizetype infoItems = sheet.r.columnHeader.items.size();
    const QList<QRectF> cells = addTable(sheet.r, cols, sheet.rowHeight, sheet.rowHeight);
    for (qsizetype i = infoItems; i < sheet.r.columnHeader.items.size(); ++i)
        sheet.r.columnHeader.items[i].rect.translate(0, top);
    sheet.r.columnHeader.height += top;
    sheet.totalsRow(cols, cells);
    // The summary starts below the totals row when there is one, since that row takes the summary
    // band's first rowHeight.
    const qreal y = layout.totalsRow ? sheet.rowHeight + 1 : 1;
    if (!layout.summary.isEmpty())
        sheet.layoutSummary(y);
    else
        sheet.usualSummary(y);
    return std::move(sheet.r);
}

} // namespace kolva
