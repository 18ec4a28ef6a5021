/*
 * Builds a fixed sample book list and renders it as a PDF report. sampleRows makes sixty rows from
 * a table of titles and simple arithmetic for quantity and price. sampleReport lays out an A4
 * report and lines its summary boxes up with the cell rectangles that addTable returns, then fills
 * its named labels by name. printSamplePdf joins the two and passes the same rows both to the
 * report's totals and to printToPdf.
 */
#include "sample.h"
#include "amounts.h"
#include "printlabels.h"
#include "renderer.h"
#include "rounding.h"

#include <QDate>

namespace kolva::printing {

RowList sampleRows() {
    // Row i takes titles[i % titleCount], so with 20 titles and 60 rows each title appears three
    // times.
    static const char* const titles[] = {
        "红楼梦",         "西游记",         "三国演义",     "水浒传",   "围城",
        "骆驼祥子",       "边城",           "呐喊",         "朝花夕拾", "平凡的世界（全三册）",
        "活着",           "城南旧事",       "中国历史地理概论与古代城市变迁研究（修订版）附历代都城图录及索引",
        "唐诗三百首",     "宋词选",         "论语译注",     "古文观止", "史记选读",
        "现代汉语词典",   "新华字典",
    };
    const int titleCount = int(std::size(titles));
    RowList rows;
    for (int i = 0; i < 60; ++i) {
        // Row 0 gets 12.5, row 1 gets 12.5 + 37 * 0.8 = 42.1, and row 3 gets 111 % 90 = 21, so
        // 12.5 + 16.8 = 29.3. Prices stay between 12.5 and 12.5 + 89 * 0.8 = 83.7.
        const double price = 12.5 + (i * 37 % 90) * 0.8;
        // Quantities run from 1 to 23: row 0 gives 1 and row 4 gives 1 + 28 % 23 = 6.
        const int quantity = 1 + (i * 7) % 23;
        // The code is "B-" followed by i + 1 padded to five digits, for example B-00001 for row 0.
        // The money value is rounded once from a long double product, so the summary adds already
        // rounded amounts.
        rows.append({{QStringLiteral("code"), QStringLiteral("B-%1").arg(i + 1, 5, 10, QLatin1Char('0'))},
                     {QStringLiteral("name"), QString::fromUtf8(titles[i % titleCount])},
                     {QStringLiteral("num"), quantity},
                     {QStringLiteral("price"), price},
                     {QStringLiteral("money"), roundMoney((long double)price * quantity)}});
    }
    return rows;
}

Report sampleReport(const RowList& rows) {
    Report r;
    r.documentName = QStringLiteral("图书码洋清单");
    r.format = PageFormat::a4();
    const qreal width = 190; // A4 between 10 mm margins

    r.pageHeader.height = 9;
    // The date label starts empty and carries a name so that setText at the end can fill it.
    r.pageHeader.add(Item::label(QRectF(0, 0, width, 6), QString(), Qt::AlignRight)
                         .named(QStringLiteral("printDate"))
                         .withFont(printFont(8)));
    r.pageHeader.add(Item::line(QPointF(0, 6), QPointF(width, 6), 0.3));

    r.title.height = 18;
    r.title.add(Item::label(QRectF(0, 1, width, 10), QString(), Qt::AlignHCenter)
                    .named(QStringLiteral("title"))
                    .withFont(printFont(16, true)));
    r.title.add(Item::label(QRectF(0, 11, width / 2, 6), QString()).named(QStringLiteral("store")));

    // addTable returns one rectangle per column in the order given, and these place the summary
    // boxes below. The widths add up to 28 + 80 + 22 + 25 + 35 = 190, the full printable width.
    const QList<QRectF> cells = addTable(r, {{QStringLiteral("图书代码"), QStringLiteral("code"), 28},
                                             {QStringLiteral("图书名称"), QStringLiteral("name"), 80},
                                             {QStringLiteral("数量"), QStringLiteral("num"), 22,
                                              NumberFormat::quantity(), Qt::AlignRight},
                                             {QStringLiteral("定价"), QStringLiteral("price"), 25,
                                              NumberFormat::money(), Qt::AlignRight},
                                             {QStringLiteral("码洋"), QStringLiteral("money"), 35,
                                              NumberFormat::money(), Qt::AlignRight}});

    QFont bold = r.font;
    bold.setBold(true);
    r.summary.height = 22;
    // The 合计 box spans the code and name cells, so the sums that follow sit under their own
    // columns.
    const QRectF totals(0, 0, cells[0].width() + cells[1].width(), 7);
    r.summary.add(Item::label(totals, QStringLiteral("合计"), Qt::AlignHCenter).boxed().withFont(bold));
    r.summary.add(Item::sum(QRectF(cells[2].left(), 0, cells[2].width(), 7), QStringLiteral("num"),
                            NumberFormat::quantity())
                      .boxed());
    // The price column gets an empty boxed label so the row of boxes has no gap.
    r.summary.add(Item::label(QRectF(cells[3].left(), 0, cells[3].width(), 7), QString()).boxed());
    r.summary.add(Item::sum(QRectF(cells[4].left(), 0, cells[4].width(), 7), QStringLiteral("money"),
                            NumberFormat::money())
                      .around(QStringLiteral("￥"), QStringLiteral("元"))
                      .boxed());
    // These two labels sit at 9 mm and 15 mm, below the 7 mm boxes and inside the 22 mm summary
    // band.
    r.summary.add(Item::label(QRectF(0, 9, width, 6), QString()).named(QStringLiteral("capitals")));
    r.summary.add(Item::label(QRectF(0, 15, width, 6), QString()).named(QStringLiteral("signer")));

    addPageNumberFooter(r);

    // The total is accumulated as long double and rounded once before SmallTOBig turns it into
    // capital numerals.
    long double total = 0;
    for (int i = 0; i < rows.rowCount(); ++i)
        total += rows.value(i, QStringLiteral("money")).toDouble();
    r.setText(QStringLiteral("printDate"), QStringLiteral("打印日期：") + QDate::currentDate().toString(Qt::ISODate));
    r.setText(QStringLiteral("title"), QStringLiteral("图书码洋清单（样张）"));
    r.setText(QStringLiteral("store"), QStringLiteral("仓库名：全部仓库"));
    r.setText(QStringLiteral("capitals"), QStringLiteral("码洋合计(大写）：") + SmallTOBig(roundMoney(total)));
    r.setText(QStringLiteral("signer"), get_print_label());
    return r;
}

void printSamplePdf(const QString& fileName) {
    // The rows are kept in one variable so the report and printToPdf both work from the same list.
    const RowList rows = sampleRows();
    printToPdf(sampleReport(rows), rows, fileName);
}

} // namespace kolva::printing
