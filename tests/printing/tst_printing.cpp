/*
 * Prints reports to PDF and checks the output with the pdftotext and pdfinfo tools: page count,
 * first-page size in points, the text of each page, and word positions. The fixture bookList is an
 * A4 table whose rows per page follow the layout comment above it; pagesOfABookList checks how
 * rows split across pages and where the summary lands. Other tests cover number formats, page
 * formats taken from the job or from PrinterDefaults, printing through a QPrinter, the preview
 * dialog, rows read from an SQL query, the signer labels from settings, and the sample command of
 * the separate command-line binary. All PDFs go into one temporary directory owned by the test
 * object.
 */
#include "amounts.h"
#include "preview.h"
#include "printerdefaults.h"
#include "printlabels.h"
#include "renderer.h"
#include "report.h"
#include "sample.h"
#include "settings.h"
#include "testdb.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>

using namespace kolva;
using namespace kolva::printing;

// Registers PageFormat as a metatype so namedFormats_data can use it as a data column.
Q_DECLARE_METATYPE(kolva::printing::PageFormat)

namespace {

// --- poppler-utils

QString runTool(const QString& program, const QStringList& args) {
    // Waits up to 60 s. On timeout, crash or a non-zero exit, it logs stderr and returns an empty
    // string, so the parsers below find no match.
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning("%s failed: %s", qPrintable(program), p.readAllStandardError().constData());
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text of each page, laid out as printed.
QStringList pdfPages(const QString& file) {
    // With layout mode, pages are separated by form feeds and one more follows the last page.
    // "p1\fp2\f" splits into three parts, and the blank last one is dropped.
    QStringList pages =
        runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")})
            .split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// Returns -1 when the pdfinfo output has no Pages line, for example because the tool failed.
int pdfPageCount(const QString& file) {
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                       .match(runTool(QStringLiteral("pdfinfo"), {file}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Size of the first page in points.
QSizeF pdfPageSize(const QString& file) {
    const auto m = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts"))
                       .match(runTool(QStringLiteral("pdfinfo"), {file}));
    // Returns an empty size when nothing matches, so a size check fails instead of passing by
    // chance.
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

// One word box from the bbox output, with its left and right edges in points.
struct Word {
    QString text;
    qreal xMin, xMax;
};

// Words of the first page with their horizontal extent in points.
QList<Word> pdfWords(const QString& file) {
    const QString html = runTool(QStringLiteral("pdftotext"),
                                 {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
                                  QStringLiteral("-l"), QStringLiteral("1"), file, QStringLiteral("-")});
    // Attributes must appear in the order xMin, yMin, xMax, yMax; captures 1 and 2 are the edges
    // and capture 3 is the word.
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"[\\d.]+\" xMax=\"([\\d.]+)\" yMax=\"[\\d.]+\">([^<]*)</word>"));
    QList<Word> words;
    for (const auto& m : word.globalMatch(html))
        words.append({m.captured(3), m.captured(1).toDouble(), m.captured(2).toDouble()});
    return words;
}

// Compares whole trimmed lines, so "页码 1" does not match a line reading "页码 12".
bool hasLine(const QString& page, const QString& line) {
    const QStringList lines = page.split(QLatin1Char('\n'));
    return std::any_of(lines.begin(), lines.end(), [&](const QString& l) { return l.trimmed() == line; });
}

// 72 points to the inch over 25.4 mm to the inch: 100 mm is about 283.5 pt.
qreal mmToPt(qreal mm) {
    return mm / 25.4 * 72;
}

// --- fixture: a tabular book list, A4 portrait, 10 mm margins.
// Content height 277 mm: page header 8, title 20 (first page only), column header 8, footer 8, rows of 6 mm,
// so the first page holds 38 rows and every further page 42; the summary is 10 mm high.

const QStringList kNames{
    QStringLiteral("一日金角门长页车马见贝"), // characters whose glyphs the font shares with radicals
    QStringLiteral("ABC 12.50 ISBN 978-7-5063"),
    QStringLiteral("中国历史地理概论与古代城市变迁研究附历代都城图录及索引"), // wider than its column
    QStringLiteral("红楼梦"),
};

// Row i has price 10 + (i % 7) × 2.25 and quantity 1 + i % 5. Row 2, for example, has price 14.50,
// quantity 3 and money 43.50, and carries the over-long third name.
RowList books(int count) {
    RowList rows;
    for (int i = 0; i < count; ++i) {
        const double price = 10 + i % 7 * 2.25;
        const int num = 1 + i % 5;
        rows.append({{QStringLiteral("code"), QStringLiteral("B-%1").arg(i + 1, 5, 10, QLatin1Char('0'))},
                     {QStringLiteral("name"), kNames.at(i % kNames.size())},
                     {QStringLiteral("num"), num},
                     {QStringLiteral("price"), price},
                     {QStringLiteral("money"), price * num}});
    }
    return rows;
}

// Values that do not convert to a number add 0 to the sum.
double total(const RowList& rows, const QString& column) {
    double sum = 0;
    for (int i = 0; i < rows.rowCount(); ++i)
        sum += rows.value(i, column).toDouble();
    return sum;
}

// Rows per page from the layout: page 1 has 277 − 8 − 20 − 8 − 8 = 233 mm, so 38 rows with 5 mm
// left over; later pages have 253 mm, so 42 rows with 1 mm left over. A 10 mm summary therefore
// fits on neither full page.
Report bookList() {
    Report r;
    r.format = PageFormat::a4();
    r.pageHeader.height = 8;
    r.pageHeader.add(Item::label(QRectF(0, 0, 190, 8), QStringLiteral("页眉文字")));
    r.title.height = 20;
    // The title label has no width of its own; its text is set through its name by setText at the
    // end.
    r.title.add(Item::label(QRectF(0, 0, 0, 20), QString(), Qt::AlignHCenter)
                    .named(QStringLiteral("title"))
                    .withFont(printFont(16, true)));
    // Column widths 30 + 60 + 25 + 25 + 30 make 170 mm, inside the 190 mm between the margins;
    // header rows are 8 mm and data rows 6 mm.
    addTable(r,
             {{QStringLiteral("图书代码"), QStringLiteral("code"), 30},
              {QStringLiteral("图书名称"), QStringLiteral("name"), 60},
              {QStringLiteral("数量"), QStringLiteral("num"), 25, NumberFormat::quantity(), Qt::AlignRight},
              {QStringLiteral("定价"), QStringLiteral("price"), 25, NumberFormat::money(), Qt::AlignRight},
              {QStringLiteral("码洋"), QStringLiteral("money"), 30, NumberFormat::money(), Qt::AlignRight}},
             8, 6);
    r.summary.height = 10;
    r.summary.add(Item::label(QRectF(0, 0, 40, 10), QStringLiteral("合计码洋")));
    r.summary.add(
        Item::sum(QRectF(40, 0, 60, 10), QStringLiteral("money"), NumberFormat::money(), Qt::AlignLeft)
            .around(QStringLiteral("￥"), QStringLiteral("元")));
    addPageNumberFooter(r, 8);
    r.setText(QStringLiteral("title"), QStringLiteral("测试清单"));
    return r;
}

// A null format leaves the page size to the printer defaults, as pageFormats checks; the report
// always fits on one page.
Report oneLabel(std::optional<PageFormat> format) {
    Report r;
    r.format = format;
    r.margins = QMarginsF(5, 5, 5, 5);
    r.title.height = 8;
    r.title.add(Item::label(QRectF(0, 0, 60, 8), QStringLiteral("单页")));
    addPageNumberFooter(r, 6);
    return r;
}

} // namespace

// Each data row of a test writes to the same file name in the shared directory, overwriting the
// previous row's PDF.
class TestPrinting : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString pdf(const QString& name) const { return dir.filePath(name + QStringLiteral(".pdf")); }

private slots:
    void numberFormats_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("text");
        // The enum values index the formats array in numberFormats, so the two orders must match.
        enum { Money, Price, Quantity, Text };
        QTest::newRow("money two decimals") << QVariant(12.5) << int(Money) << "12.50";
        // Money rounds on the decimal value: 0.125 goes to even as 0.12, while 2.675 gives 2.68
        // although its double lies just below 2.675.
        QTest::newRow("money half cent to even") << QVariant(0.125) << int(Money) << "0.12";
        QTest::newRow("money binary half") << QVariant(2.675) << int(Money) << "2.68";
        // A tiny negative amount rounds to a plain 0.00 with no sign; non-numeric text passes
        // through unchanged and null gives empty.
        QTest::newRow("money no negative zero") << QVariant(-0.001) << int(Money) << "0.00";
        QTest::newRow("money negative") << QVariant(-3.5) << int(Money) << "-3.50";
        QTest::newRow("money from text") << QVariant(QStringLiteral("7.1")) << int(Money) << "7.10";
        QTest::newRow("money not a number") << QVariant(QStringLiteral("暂缺")) << int(Money) << "暂缺";
        QTest::newRow("money null") << QVariant() << int(Money) << "";
        QTest::newRow("price three decimals") << QVariant(310.0 / 15) << int(Price) << "20.667";
        QTest::newRow("quantity whole") << QVariant(12.0) << int(Quantity) << "12";
        QTest::newRow("quantity fraction") << QVariant(12.5) << int(Quantity) << "12.5";
        QTest::newRow("quantity three decimals") << QVariant(1.23456) << int(Quantity) << "1.235";
        QTest::newRow("quantity tiny negative") << QVariant(-0.0001) << int(Quantity) << "0";
        QTest::newRow("quantity integer 100") << QVariant(100) << int(Quantity) << "100";
        QTest::newRow("text date") << QVariant(QDate(2024, 1, 5)) << int(Text) << "2024-01-05";
        QTest::newRow("text") << QVariant(QStringLiteral("B-00001")) << int(Text) << "B-00001";
    }
    void numberFormats() {
        QFETCH(QVariant, value);
        QFETCH(int, format);
        QFETCH(QString, text);
        const NumberFormat formats[] = {NumberFormat::money(), NumberFormat::price(),
                                        NumberFormat::quantity(), NumberFormat::text()};
        QCOMPARE(formats[format].apply(value), text);
    }

    void pagesOfABookList_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QList<int>>("rowsPerPage");
        QTest::newRow("no rows") << 0 << QList<int>{0};
        QTest::newRow("one page") << 30 << QList<int>{30};
        // With 38 rows the first page is full, so the summary starts a second page holding no
        // rows; 80 rows do the same on page 2.
        QTest::newRow("full first page, summary moves") << 38 << QList<int>{38, 0};
        QTest::newRow("two pages") << 60 << QList<int>{38, 22};
        QTest::newRow("full second page, summary moves") << 80 << QList<int>{38, 42, 0};
        QTest::newRow("three pages") << 81 << QList<int>{38, 42, 1};
    }
    void pagesOfABookList() {
        QFETCH(int, rows);
        QFETCH(QList<int>, rowsPerPage);
        const RowList data = books(rows);
        const Report report = bookList();
        const QString file = pdf(QStringLiteral("list%1").arg(rows));
        printToPdf(report, data, file);

        // The page count in the PDF must match pageCount() computed without printing.
        QCOMPARE(pdfPageCount(file), rowsPerPage.size());
        QCOMPARE(pageCount(report, data), rowsPerPage.size());
        const QStringList pages = pdfPages(file);
        QCOMPARE(pages.size(), rowsPerPage.size());

        static const QRegularExpression code(QStringLiteral("B-(\\d{5})"));
        // Row codes counted across all pages must run 1..rows with no gap or repeat.
        int next = 1;
        for (int p = 0; p < pages.size(); ++p) {
            const QString& page = pages.at(p);
            const bool last = p == pages.size() - 1;
            QVERIFY2(page.contains(QStringLiteral("页眉文字")), qPrintable(page));
            QCOMPARE(page.contains(QStringLiteral("测试清单")), p == 0);
            QVERIFY(page.contains(QStringLiteral("图书代码")) && page.contains(QStringLiteral("码洋")));
            QVERIFY2(hasLine(page, QStringLiteral("页码 %1").arg(p + 1)), qPrintable(page));
            QCOMPARE(page.contains(QStringLiteral("合计码洋")), last);
            // The rows of this page, in order, continuing from the previous page.
            int count = 0;
            for (const auto& m : code.globalMatch(page)) {
                QCOMPARE(m.captured(1).toInt(), next);
                ++next;
                ++count;
            }
            QCOMPARE(count, rowsPerPage.at(p));
            // The footer is the last line of the page.
            QCOMPARE(page.trimmed().split(QLatin1Char('\n')).last().trimmed(),
                     QStringLiteral("页码 %1").arg(p + 1));
        }
        QCOMPARE(next, rows + 1);
        // The expected total is formatted to two decimals and wrapped in the summary's ￥ and 元.
        const QString sum = QStringLiteral("￥%1元").arg(
            QString::number(double(total(data, QStringLiteral("money"))), 'f', 2));
        QVERIFY2(pages.last().contains(sum), qPrintable(sum));
    }

    void textExtractsAsPrinted() {
        const RowList data = books(4);
        const QString file = pdf(QStringLiteral("text"));
        printToPdf(bookList(), data, file);
        const QString page = pdfPages(file).value(0);
        QVERIFY2(page.contains(kNames.at(0)), qPrintable(page));
        QVERIFY2(page.contains(kNames.at(1)), qPrintable(page));
        QVERIFY(page.contains(QStringLiteral("页码 1")));
        QVERIFY(page.contains(QStringLiteral("B-00004")));
    }

    void longTextStaysInItsColumn() {
        const RowList data = books(4);
        const QString file = pdf(QStringLiteral("elide"));
        printToPdf(bookList(), data, file);
        // Name column: 30..90 mm right of the 10 mm margin; the quantity column follows.
        const qreal nameRight = mmToPt(10 + 90);
        const QList<Word> words = pdfWords(file);
        const QString longName = kNames.at(2);
        // The long name is found by its first six characters; it must end in an ellipsis and be
        // shorter than the full name.
        const auto cut = std::find_if(words.begin(), words.end(),
                                      [&](const Word& w) { return w.text.startsWith(longName.left(6)); });
        QVERIFY(cut != words.end());
        QVERIFY2(cut->text.endsWith(QChar(0x2026)) && cut->text.size() < longName.size(),
                 qPrintable(cut->text));
        QVERIFY2(cut->xMax <= nameRight + 0.5, qPrintable(QString::number(cut->xMax)));
        // The third row's quantity "3" still stands whole in its own column.
        const auto quantity =
            std::find_if(cut + 1, words.end(), [](const Word& w) { return w.text == QLatin1String("3"); });
        QVERIFY(quantity != words.end());
        QVERIFY(quantity->xMin >= nameRight);
    }

    // Steps are applied in order: "A4pagesize" calls A4pagesize(), and a number calls
    // SetPaperHeight(). Heights are held between 27 and 432 mm, and a height after A4pagesize
    // keeps its 240 mm width.
    void pageFormats_data() {
        QTest::addColumn<QString>("defaults"); // steps on the printer defaults
        QTest::addColumn<bool>("ownFormat");   // the job has its own format 210 x 90
        QTest::addColumn<QSizeF>("sizeMm");
        QTest::newRow("210x90 job") << "" << true << QSizeF(210, 90);
        QTest::newRow("own format ignores defaults") << "A4pagesize,20" << true << QSizeF(210, 90);
        QTest::newRow("defaults: A4") << "" << false << QSizeF(210, 297);
        QTest::newRow("defaults: A4pagesize") << "A4pagesize" << false << QSizeF(240, 93);
        QTest::newRow("defaults: height 140") << "140" << false << QSizeF(210, 140);
        QTest::newRow("defaults: height held at 27") << "20" << false << QSizeF(210, 27);
        QTest::newRow("defaults: height held at 432") << "500" << false << QSizeF(210, 432);
        QTest::newRow("defaults: height keeps the width") << "A4pagesize,140" << false << QSizeF(240, 140);
    }
    void pageFormats() {
        QFETCH(QString, defaults);
        QFETCH(bool, ownFormat);
        QFETCH(QSizeF, sizeMm);
        PrinterDefaults printer;
        for (const QString& step : defaults.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            if (step == QLatin1String("A4pagesize"))
                printer.A4pagesize();
            else
                printer.SetPaperHeight(step.toDouble());
        }
        const QString file = pdf(QStringLiteral("format"));
        printToPdf(oneLabel(ownFormat ? std::optional(PageFormat::s210x90()) : std::nullopt), RowList(), file,
                   printer);
        const QSizeF pts = pdfPageSize(file);
        QVERIFY2(qAbs(pts.width() - mmToPt(sizeMm.width())) < 1 &&
                     qAbs(pts.height() - mmToPt(sizeMm.height())) < 1,
                 qPrintable(QStringLiteral("%1 x %2 pts").arg(pts.width()).arg(pts.height())));
        QVERIFY(pdfPages(file).value(0).contains(QStringLiteral("页码 1")));
    }

    void namedFormats_data() {
        QTest::addColumn<PageFormat>("format");
        QTest::addColumn<QSizeF>("sizeMm");
        QTest::newRow("A4") << PageFormat::a4() << QSizeF(210, 297);
        QTest::newRow("A4 landscape") << PageFormat::a4Landscape() << QSizeF(297, 210);
        QTest::newRow("210x90") << PageFormat::s210x90() << QSizeF(210, 90);
        QTest::newRow("210x140") << PageFormat::s210x140() << QSizeF(210, 140);
        QTest::newRow("210x170") << PageFormat::s210x170() << QSizeF(210, 170);
    }
    void namedFormats() {
        QFETCH(PageFormat, format);
        QFETCH(QSizeF, sizeMm);
        const QString file = pdf(QStringLiteral("named"));
        printToPdf(oneLabel(format), RowList(), file);
        const QSizeF pts = pdfPageSize(file);
        QVERIFY2(qAbs(pts.width() - mmToPt(sizeMm.width())) < 1 &&
                     qAbs(pts.height() - mmToPt(sizeMm.height())) < 1,
                 qPrintable(QStringLiteral("%1 x %2 pts").arg(pts.width()).arg(pts.height())));
    }

    void paperHeightFeedsByHand() {
        PrinterDefaults printer;
        QVERIFY(!printer.manualFeed());
        // Setting a paper height turns manual feed on; it is off by default.
        printer.SetPaperHeight(100);
        QVERIFY(printer.manualFeed());
    }

    // A printer writing PDF: the job's format and extractable text, as with printToPdf.
    void printerWritingPdf() {
        PrinterDefaults defaults;
        // The job has no format of its own, so the defaults give the 240 × 93 mm page checked
        // below.
        defaults.A4pagesize();
        const QString file = pdf(QStringLiteral("printer"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        Report report = oneLabel(std::nullopt);
        report.title.items.first().text = kNames.at(0);
        print(report, RowList(), printer, defaults);
        const QSizeF pts = pdfPageSize(file);
        QVERIFY2(qAbs(pts.width() - mmToPt(240)) < 1 && qAbs(pts.height() - mmToPt(93)) < 1,
                 qPrintable(QStringLiteral("%1 x %2 pts").arg(pts.width()).arg(pts.height())));
        const QString page = pdfPages(file).value(0);
        QVERIFY2(page.contains(kNames.at(0)) && page.contains(QStringLiteral("页码 1")), qPrintable(page));
    }

    void previewShowsEveryPage() {
        // preview() blocks in a modal dialog. A 50 ms timer finds the dialog, records the page
        // count once the widget reports pages, and rejects it. After 20 s it rejects anyway,
        // leaving shown at -1 so the test fails instead of hanging.
        int shown = -1;
        QTimer poll;
        poll.setInterval(50);
        QElapsedTimer waited;
        waited.start();
        connect(&poll, &QTimer::timeout, this, [&] {
            auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
            auto* view = dialog ? dialog->findChild<QPrintPreviewWidget*>() : nullptr;
            if (view && view->pageCount() > 0) {
                shown = view->pageCount();
                dialog->reject();
            } else if (waited.elapsed() > 20000 && dialog) {
                dialog->reject();
            }
        });
        poll.start();
        // 60 rows split 38 + 22, hence two pages.
        preview(bookList(), books(60), nullptr);
        QCOMPARE(shown, 2);
    }

    // Engines as data rows, so this test runs once per database engine.
    void rowsFromAQuery_data() { test::addEngines(); }
    void rowsFromAQuery() {
        QFETCH(QString, engine);
        test::TestDb t(engine);
        t.db().exec(QStringLiteral(
            "CREATE TABLE book_rows (code varchar(20), name varchar(60), num double precision)"));
        t.db().exec(QStringLiteral("INSERT INTO book_rows VALUES (?, ?, ?), (?, ?, ?)"),
                    {QStringLiteral("B-00001"), QStringLiteral("红楼梦"), 2.5, QStringLiteral("B-00002"),
                     QVariant(), 3});
        // The column aliased Code is still read back as code.
        QSqlQuery q =
            t.db().exec(QStringLiteral("SELECT code AS Code, name, num FROM book_rows ORDER BY code"));
        const RowList rows = rowsFromQuery(q);
        QCOMPARE(rows.rowCount(), 2);
        QCOMPARE(rows.value(0, QStringLiteral("code")).toString(), QStringLiteral("B-00001"));
        QCOMPARE(rows.value(0, QStringLiteral("name")).toString(), QStringLiteral("红楼梦"));
        QCOMPARE(rows.value(1, QStringLiteral("num")).toDouble(), 3.0);
        // A NULL in the database stays a null value, while a row past the end gives an invalid
        // QVariant.
        QVERIFY(rows.value(1, QStringLiteral("name")).isNull());
        QVERIFY(!rows.value(2, QStringLiteral("code")).isValid());

        const QString file = pdf(QStringLiteral("query"));
        printToPdf(bookList(), rows, file);
        const QString page = pdfPages(file).value(0);
        QVERIFY2(page.contains(QStringLiteral("B-00002")) && page.contains(QStringLiteral("红楼梦")),
                 qPrintable(page));
    }

    // label puts 制单单位： before the signer setting, label1 is the setting alone, and an empty
    // setting leaves only the prefix.
    void signerLine_data() {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("label1");
        QTest::newRow("set") << "Orvik书店 电话 010-12345678"
                             << "制单单位：Orvik书店 电话 010-12345678"
                             << "Orvik书店 电话 010-12345678";
        QTest::newRow("empty") << ""
                               << "制单单位："
                               << "";
    }
    void signerLine() {
        QFETCH(QString, setting);
        QFETCH(QString, label);
        QFETCH(QString, label1);
        // The settings file is pointed into the temporary directory for this test and the variable
        // is removed at the end.
        qputenv("KOLVA_CONFIG", dir.filePath(QStringLiteral("kolva.conf")).toUtf8());
        Settings s;
        s.setValue(QStringLiteral("signer"), setting);
        s.save();
        QCOMPARE(get_print_label(), label);
        QCOMPARE(get_print_label1(), label1);
        QCOMPARE(get_software_name(), QStringLiteral("-Orvik图书进销存"));
        qunsetenv("KOLVA_CONFIG");
    }

    void kolvactlPrintSample() {
        const QString file = pdf(QStringLiteral("sample"));
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Display variables are removed, so the child has to choose its platform by itself.
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) // offscreen by itself
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("KOLVA_CONFIG"), dir.filePath(QStringLiteral("none.conf")));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(KOLVACTL_BIN),
                {QStringLiteral("print-sample"), QStringLiteral("--pdf"), file});
        QVERIFY(p.waitForFinished(60000));
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());

        // The 60 sample rows split 38 + 22, so the summary with the total written through
        // SmallTOBig is on page 2.
        QCOMPARE(pdfPageCount(file), 2);
        const QStringList pages = pdfPages(file);
        const RowList rows = sampleRows();
        QCOMPARE(rows.rowCount(), 60);
        QVERIFY(pages.at(0).contains(QStringLiteral("图书码洋清单（样张）")));
        QVERIFY(pages.at(1).contains(QStringLiteral("图书名称")));
        QVERIFY(hasLine(pages.at(1), QStringLiteral("页码 2")));
        QVERIFY2(pages.at(1).contains(SmallTOBig(total(rows, QStringLiteral("money")))),
                 qPrintable(pages.at(1)));

        // Without --pdf the command exits with status 2.
        QCOMPARE(QProcess::execute(QStringLiteral(KOLVACTL_BIN), {QStringLiteral("print-sample")}), 2);
    }
};

// QTEST_MAIN builds a QApplication, which the preview dialog needs.
QTEST_MAIN(TestPrinting)
#include "tst_printing.moc"
