/*
 * Lays reports out into pages, paints them on any paged device, and writes PDFs whose ToUnicode
 * text maps are corrected afterwards. paginate turns band heights into a per-page list of
 * placements. PagePainter then walks those placements, converts millimetres to device pixels, and
 * fills in labels, fields, page expressions and column sums. Painting can record each drawn string
 * and its font in a TextUse, which printToPdf and fixPdfFile pass to sharedGlyphFixes and
 * fixTextMaps to rewrite the PDF bytes. Painting paginates on the device's own page layout, so the
 * device must be set up before paint is called.
 */
#include "renderer.h"
#include "errors.h"
#include "printing_p.h"
#include "wholefile.h"

#include <QBuffer>
#include <QFile>
#include <QFontMetricsF>
#include <QHash>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

namespace kolva::printing {

namespace {

// Tolerance so that a band ending exactly on the footer's top still fits despite floating-point
// rounding.
constexpr qreal kEpsilon = 1e-6;
// Dots per inch of the PDF writer: 1200 / 25.4 ≈ 47.24 device pixels per millimetre.
constexpr int kPdfResolution = 1200;

// Maps a placement kind to its band. PageFooter, and any value outside the enum, falls through to
// the page footer.
const Band& bandOf(const Report& r, Placement::Kind kind) {
    switch (kind) {
    case Placement::Kind::PageHeader:
        return r.pageHeader;
    case Placement::Kind::Title:
        return r.title;
    case Placement::Kind::ColumnHeader:
        return r.columnHeader;
    case Placement::Kind::Detail:
        return r.detail;
    case Placement::Kind::Summary:
        return r.summary;
    case Placement::Kind::PageFooter:
        break;
    }
    return r.pageFooter;
}

// Paints the pages of one report on one device, in device pixels converted from millimetres.
class PagePainter {
public:
    PagePainter(const Report& report, const RowSource& rows, QPagedPaintDevice& device, detail::TextUse* use,
                bool fullPage)
        : report_(report), rows_(rows), device_(device), use_(use) {
        const QPageLayout layout = device.pageLayout();
        pageMm_ = layout.fullRect(QPageLayout::Millimeter).size();
        // Pixels per millimetre for each axis, e.g. at 600 dpi 600 / 25.4 ≈ 23.6.
        kx_ = device.logicalDpiX() / 25.4;
        ky_ = device.logicalDpiY() / 25.4;
        // The painter's origin is the corner of the paper for a full-page printer, else the corner of the
        // layout's paint rectangle; the report measures from the corner of the paper.
        if (!fullPage) {
            const QRectF paint = layout.paintRect(QPageLayout::Millimeter);
            // Negated so that adding originMm_ to a paper coordinate gives a painter coordinate; a
            // paint rectangle at (5, 5) mm maps paper (5, 5) to painter (0, 0).
            originMm_ = -paint.topLeft();
        }
    }

    void run() {
        // Pagination uses the device's own page size, not the report's format.
        const QList<PagePlan> pages = paginate(report_, rows_.rowCount(), pageMm_);
        if (!painter_.begin(&device_))
            throw Error(QStringLiteral("不能开始打印"));
        for (qsizetype i = 0; i < pages.size(); ++i) {
            // The first page exists once begin() succeeds; each later page needs newPage().
            if (i > 0 && !device_.newPage())
                throw Error(QStringLiteral("不能开始新的一页"));
            for (const Placement& p : pages.at(i))
                paintBand(bandOf(report_, p.kind), p.top, p.row, int(i) + 1, int(pages.size()));
        }
        painter_.end();
    }

private:
    // Shifts paper millimetres by the origin, then scales them to device pixels. Sizes are only
    // scaled.
    QRectF toDevice(const QRectF& mm) const {
        return QRectF((mm.left() + originMm_.x()) * kx_, (mm.top() + originMm_.y()) * ky_, mm.width() * kx_,
                      mm.height() * ky_);
    }
    QPointF toDevice(const QPointF& mm) const {
        return QPointF((mm.x() + originMm_.x()) * kx_, (mm.y() + originMm_.y()) * ky_);
    }

    void paintBand(const Band& band, qreal top, int row, int page, int pages) {
        // Items are offset from the left margin and from the band's top as computed by paginate.
        const QPointF origin(report_.margins.left(), top);
        for (const Item& item : band.items)
            paintItem(item, origin, row, page, pages);
    }

    void setPen(qreal widthMm) {
        QPen pen(Qt::black);
        // The pen width uses the horizontal scale in both directions.
        pen.setWidthF(widthMm * kx_);
        pen.setCapStyle(Qt::SquareCap);
        pen.setJoinStyle(Qt::MiterJoin);
        painter_.setPen(pen);
        painter_.setBrush(Qt::NoBrush);
    }

    // Lines and frames draw no text. Every other kind gets an optional box and then its text.
    void paintItem(const Item& item, const QPointF& origin, int row, int page, int pages) {
        QRectF rect = item.rect.translated(origin);
        switch (item.kind) {
        case ItemKind::Line:
            setPen(item.lineWidth);
            // The line runs corner to corner of rect, e.g. from (0, 5) to (180, 5) gives a
            // horizontal rule.
            painter_.drawLine(toDevice(rect.topLeft()), toDevice(rect.bottomRight()));
            return;
        case ItemKind::Frame:
            setPen(item.lineWidth);
            painter_.drawRect(toDevice(rect));
            return;
        default:
            break;
        }
        // A text item of width 0 or less reaches the right margin. On a 210 mm page with a 10 mm
        // right margin, its right edge becomes 200 mm from the paper's left.
        if (rect.width() <= 0)
            rect.setRight(pageMm_.width() - report_.margins.right());
        if (item.box) {
            setPen(item.lineWidth);
            painter_.drawRect(toDevice(rect));
        }
        drawText(item, rect, textOf(item, row, page, pages));
    }

    QString textOf(const Item& item, int row, int page, int pages) {
        switch (item.kind) {
        case ItemKind::Label:
            return item.text;
        case ItemKind::Field:
            // Outside the detail band a field shows the first row (the document's header values).
            return item.prefix + item.format.apply(rows_.value(row < 0 ? 0 : row, item.column)) + item.suffix;
        case ItemKind::Expression: {
            QString s = item.text;
            // The "{page}" pattern includes the closing brace, so it never matches inside
            // "{pages}", which is replaced next.
            s.replace(QLatin1String("{page}"), QString::number(page));
            s.replace(QLatin1String("{pages}"), QString::number(pages));
            return s;
        }
        case ItemKind::Sum:
            // The sum covers all rows, not only those on the current page, so it is the same
            // wherever it prints.
            return item.prefix + item.format.apply(double(sumOf(item.column))) + item.suffix;
        default:
            return {};
        }
    }

    long double sumOf(const QString& column) {
        const auto it = sums_.constFind(column);
        if (it != sums_.cend())
            return *it;
        long double sum = 0;
        for (int r = 0; r < rows_.rowCount(); ++r)
            sum += rows_.value(r, column).toDouble();
        sums_.insert(column, sum);
        return sum;
    }

    void drawText(const Item& item, const QRectF& rectMm, QString text) {
        if (text.isEmpty())
            return;
        const QFont font = item.font.value_or(report_.font);
        const QRectF cell = toDevice(rectMm);
        const QRectF inner = cell.adjusted(item.padding * kx_, 0, -item.padding * kx_, 0);
        Qt::Alignment align = item.alignment;
        // A missing horizontal alignment becomes left and a missing vertical one becomes centred,
        // e.g. AlignHCenter alone becomes AlignHCenter | AlignVCenter.
        if (!(align & Qt::AlignHorizontal_Mask))
            align |= Qt::AlignLeft;
        if (!(align & Qt::AlignVertical_Mask))
            align |= Qt::AlignVCenter;
        int flags = int(align);
        if (item.wrap) {
            flags |= Qt::TextWordWrap;
        } else {
            // One line, cut short with "…" where it is wider than its cell.
            text.replace(QLatin1Char('\n'), QLatin1Char(' '));
            // Metrics are taken against the device, so the elision width is measured in the same
            // device pixels as inner.
            const QFontMetricsF metrics(font, &device_);
            text = metrics.elidedText(text, Qt::ElideRight, inner.width());
            flags |= Qt::TextSingleLine;
        }
        // save/restore keeps the clip and font from carrying over to the next item's lines and
        // boxes.
        painter_.save();
        painter_.setClipRect(cell);
        painter_.setFont(font);
        painter_.setPen(Qt::black);
        painter_.drawText(inner, flags, text);
        painter_.restore();
        // The elided text actually drawn is recorded, so the recorded characters match those in
        // the PDF.
        if (use_)
            use_->add(text, font);
    }

    const Report& report_;
    const RowSource& rows_;
    QPagedPaintDevice& device_;
    detail::TextUse* use_;
    QPainter painter_;
    QSizeF pageMm_;
    QPointF originMm_;
    qreal kx_ = 1;
    qreal ky_ = 1;
    QHash<QString, long double> sums_;
};

// Reads the whole file. A failure to open it throws FileError with the file name and the system's
// message.
QByteArray readFile(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("无法读文件 %1: %2").arg(fileName, file.errorString()));
    return file.readAll();
}

void writeFile(const QString& fileName, const QByteArray& data) { writeWholeFile(fileName, data); }

} // namespace

QList<PagePlan> paginate(const Report& report, int rowCount, const QSizeF& pageMm) {
    using Kind = Placement::Kind;
    // The footer's top, measured from the page's top: a 297 mm A4 page with a 10 mm bottom margin
    // and an 8 mm footer gives 279 mm. Every other band must end at or above it.
    const qreal footerTop = pageMm.height() - report.margins.bottom() - report.pageFooter.height;
    QList<PagePlan> pages;
    qreal y = 0;
    int rowsOnPage = 0;

    auto place = [&](Kind kind, const Band& band, int row = -1) {
        // Bands of height 0 get no placement and take no space.
        if (band.height <= 0)
            return;
        pages.last().append({kind, y, row});
        y += band.height;
    };
    auto fits = [&](const Band& band) { return y + band.height <= footerTop + kEpsilon; };
    // Each page restarts at the top margin with the page header, the title (page one only), and
    // then the column header.
    auto startPage = [&] {
        pages.append(PagePlan());
        y = report.margins.top();
        rowsOnPage = 0;
        place(Kind::PageHeader, report.pageHeader);
        if (pages.size() == 1)
            place(Kind::Title, report.title);
        place(Kind::ColumnHeader, report.columnHeader);
    };

    startPage();
    // With a zero-height detail band no row is placed, and only the summary follows the headers.
    if (report.detail.height > 0) {
        for (int row = 0; row < rowCount; ++row) {
            // A page takes at least one row, so that a band taller than the page cannot loop forever.
            if (!fits(report.detail) && rowsOnPage > 0)
                startPage();
            place(Kind::Detail, report.detail, row);
            ++rowsOnPage;
        }
    }
    // The summary moves to a new page only when it does not fit and the current page already holds
    // a row. Otherwise it is placed even if it overflows.
    if (report.summary.height > 0 && !fits(report.summary) && rowsOnPage > 0)
        startPage();
    place(Kind::Summary, report.summary);

    // Footers are added last, to every page, at the same top.
    if (report.pageFooter.height > 0)
        for (PagePlan& page : pages)
            page.append({Kind::PageFooter, footerTop, -1});
    return pages;
}

void paint(const Report& report, const RowSource& rows, QPagedPaintDevice& device) {
    detail::paint(report, rows, device, nullptr);
}

int pageCount(const Report& report, const RowSource& rows, const PrinterDefaults& defaults) {
    // Counts pages on the job format's size, which is the size print() and printToPdf set up.
    return int(paginate(report, rows.rowCount(), jobFormat(report, defaults).sizeMm()).size());
}

void printToPdf(const Report& report, const RowSource& rows, const QString& fileName,
                const PrinterDefaults& defaults) {
    // The PDF is built in memory so its text maps can be rewritten before the file is written
    // once.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    detail::TextUse use;
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(kPdfResolution);
        writer.setCreator(QStringLiteral("kolva"));
        writer.setTitle(report.documentName);
        writer.setPageLayout(jobFormat(report, defaults).layout());
        // Ending the painter inside detail::paint completes the PDF output in the buffer. The
        // block then destroys the writer before the bytes are taken.
        detail::paint(report, rows, writer, &use);
    }
    writeFile(fileName, detail::fixTextMaps(buffer.data(), detail::sharedGlyphFixes(use)));
}

namespace detail {

void paint(const Report& report, const RowSource& rows, QPagedPaintDevice& device, TextUse* use, bool fullPage) {
    // A fresh PagePainter per call, so column sums are never shared between paintings.
    PagePainter(report, rows, device, use, fullPage).run();
}

void fixPdfFile(const QString& fileName, const TextUse& use) {
    // Reads the file back, rewrites its text maps and writes it over the same name. readFile
    // throws FileError when the file cannot be opened.
    writeFile(fileName, fixTextMaps(readFile(fileName), sharedGlyphFixes(use)));
}

} // namespace detail

} // namespace kolva::printing
