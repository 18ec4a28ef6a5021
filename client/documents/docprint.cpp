#include "docprint.h"
#include "amounts.h"
#include "db.h"
#include "printlabels.h"
#include "report.h"

#include <QDate>
#include <QSqlQuery>

namespace kolva {

using namespace printing;

void fillCompany(Db& db, DocumentPrint& p) {
    p.company = db.scalar(QStringLiteral("SELECT userunit FROM userunit")).toString();
    QSqlQuery q = db.exec(QStringLiteral("SELECT address, tel, email, fax FROM mycompany"));
    if (q.next())
        p.info = QList<QPair<QString, QString>>{{QStringLiteral("本单位地址："), q.value(0).toString()},
                                                {QStringLiteral("本单位电话："), q.value(1).toString()},
                                                {QStringLiteral("e-mail："), q.value(2).toString()},
                                                {QStringLiteral("传真："), q.value(3).toString()}} +
                 p.info;
}

RowList documentRows(const DocumentPrint& p) {
    RowList rows;
    for (const DocLine& l : p.lines)
        if (!l.goods().isEmpty())
            rows.append(l.values);
    return rows;
}

Report documentReport(const DocumentPrint& p, const QString& format) {
    Report r;
    r.documentName = p.title;
    r.format = format == QLatin1String("24x9")    ? PageFormat::s210x90()
               : format == QLatin1String("24x14") ? PageFormat::s210x140()
                                                  : PageFormat::a4();
    // The small forms (210x90, 210x140) print a few lines with their header and totals on one page:
    // narrower margins, three header fields to a row and a compact summary.
    const bool small = format == QLatin1String("24x9") || format == QLatin1String("24x14");
    r.margins = small ? QMarginsF(10, 5, 10, 5) : QMarginsF(10, 10, 10, 10);
    const qreal width = r.format->sizeMm().width() - 20;

    r.pageHeader.height = small ? 8 : 10;
    r.pageHeader.add(Item::label({0, 0, width, r.pageHeader.height - 1}, p.company + p.title, Qt::AlignHCenter)
                         .named(QStringLiteral("title"))
                         .withFont(printFont(small ? 12 : 14, true)));

    // Header fields, then the grid. Every document shows its date; every label ends with a colon.
    QList<QPair<QString, QString>> info = p.info;
    if (const QDate d = p.header.value(QStringLiteral("date1")).toDate(); d.isValid())
        info.prepend({QStringLiteral("日期："), d.toString(QStringLiteral("yyyy-MM-dd"))});
    const int perRow = small ? 3 : 2;
    const qreal line = small ? 4.5 : 5;
    int n = 0;
    for (const auto& [label, value] : info) {
        const qreal x = (n % perRow) * width / perRow;
        const qreal y = (n / perRow) * line;
        const QString colon = label.endsWith(QChar(0xFF1A)) ? QString() : QStringLiteral("：");
        r.columnHeader.add(Item::label({x, y, width / perRow, line}, label + colon + value));
        ++n;
    }
    const qreal top = ((n + perRow - 1) / perRow) * line + 1;
    const QList<Column> cols{
        {QStringLiteral("书名"), QStringLiteral("wz_name"), 54},
        {QStringLiteral("单位"), QStringLiteral("wz_unit"), 12, NumberFormat::text(), Qt::AlignHCenter},
        {QStringLiteral("数量"), QStringLiteral("wz_num"), 16, NumberFormat::quantity(), Qt::AlignRight},
        {QStringLiteral("单价"), QStringLiteral("wz_price"), 18, NumberFormat::money(), Qt::AlignRight},
        {QStringLiteral("码洋"), QStringLiteral("wz_money"), 22, NumberFormat::money(), Qt::AlignRight},
        {QStringLiteral("折扣(%)"), QStringLiteral("tax_rate"), 16, NumberFormat::quantity(), Qt::AlignRight},
        {QStringLiteral("实洋"), QStringLiteral("all_money"), 22, NumberFormat::money(), Qt::AlignRight},
        {QStringLiteral("备注"), QStringLiteral("remark"), width - 160},
    };
    const qsizetype infoItems = r.columnHeader.items.size();
    const qreal rowHeight = small ? 5 : 5.5;
    const QList<QRectF> cells = addTable(r, cols, rowHeight, rowHeight);
    for (qsizetype i = infoItems; i < r.columnHeader.items.size(); ++i) // the grid titles go below the info
        r.columnHeader.items[i].rect.translate(0, top);
    r.columnHeader.height += top;

    const double net = p.header.value(QStringLiteral("all_money")).toDouble();
    const double list = p.header.value(QStringLiteral("my_money")).toDouble();
    const double qty = p.header.value(QStringLiteral("all_num")).toDouble();
    auto money = [](double v) { return QStringLiteral("￥") + QString::number(v, 'f', 2) + QStringLiteral("元"); };
    const qreal h = rowHeight;
    r.summary.add(Item::label({0, 0, cells[0].width() + cells[1].width(), h}, QStringLiteral("合计"), Qt::AlignHCenter).boxed());
    r.summary.add(Item::label({cells[2].left(), 0, cells[2].width(), h}, NumberFormat::quantity().apply(qty), Qt::AlignRight).boxed());
    r.summary.add(Item::label({cells[3].left(), 0, cells[3].width(), h}, QString()).boxed());
    r.summary.add(Item::label({cells[4].left(), 0, cells[4].width(), h}, money(list), Qt::AlignRight).boxed());
    r.summary.add(Item::label({cells[5].left(), 0, cells[5].width(), h}, QString()).boxed());
    r.summary.add(Item::label({cells[6].left(), 0, cells[6].width(), h}, money(net), Qt::AlignRight).boxed());
    r.summary.add(Item::label({cells[7].left(), 0, cells[7].width(), h}, QString()).boxed());
    auto capitals = [](double v) {
        try {
            return SmallTOBig(v);
        } catch (const std::exception&) {
            return QString();
        }
    };
    qreal y = h + 1;
    r.summary.add(Item::label({0, y, width / 2, line}, QStringLiteral("码洋合计(大写）：") + capitals(list)));
    r.summary.add(Item::label({width / 2, y, width / 2, line}, QStringLiteral("实洋合计(大写）：") + capitals(net)));
    y += line + (small ? 0 : 1);
    const QString note = QStringLiteral("备注：") + p.header.value(QStringLiteral("explain")).toString();
    const QString issuer = QStringLiteral("开单人：") + p.operatorName;
    const QString handler = QStringLiteral("经手人：") + p.header.value(QStringLiteral("name1")).toString();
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
    r.summary.height = y + line;
    addPageNumberFooter(r, small ? 5 : 7);
    return r;
}

} // namespace kolva
