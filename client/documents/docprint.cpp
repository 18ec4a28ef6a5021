#include "docprint.h"
#include "amounts.h"
#include "db.h"
#include "printlabels.h"
#include "report.h"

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
    r.margins = QMarginsF(10, 10, 10, 10);
    const qreal width = r.format->sizeMm().width() - 20;

    r.pageHeader.height = 10;
    r.pageHeader.add(Item::label({0, 0, width, 9}, p.company + p.title, Qt::AlignHCenter)
                         .named(QStringLiteral("title"))
                         .withFont(printFont(14, true)));

    // Header lines, two to a row, then the grid.
    const qreal line = 5;
    int n = 0;
    for (const auto& [label, value] : p.info) {
        const qreal x = (n % 2) * width / 2;
        const qreal y = (n / 2) * line;
        const QString sep = label.endsWith(QChar(0xFF1A)) ? QString() : QStringLiteral(" ");
        r.columnHeader.add(Item::label({x, y, width / 2, line}, label + sep + value));
        ++n;
    }
    const qreal top = ((n + 1) / 2) * line + 1;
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
    const QList<QRectF> cells = addTable(r, cols, 6, 5.5);
    for (qsizetype i = infoItems; i < r.columnHeader.items.size(); ++i) // the grid titles go below the info
        r.columnHeader.items[i].rect.translate(0, top);
    r.columnHeader.height += top;

    const double net = p.header.value(QStringLiteral("all_money")).toDouble();
    const double list = p.header.value(QStringLiteral("my_money")).toDouble();
    const double qty = p.header.value(QStringLiteral("all_num")).toDouble();
    auto money = [](double v) { return QStringLiteral("￥") + QString::number(v, 'f', 2) + QStringLiteral("元"); };
    r.summary.height = 34;
    r.summary.add(Item::label({0, 0, cells[0].width() + cells[1].width(), 6}, QStringLiteral("合计"), Qt::AlignHCenter).boxed());
    r.summary.add(Item::label({cells[2].left(), 0, cells[2].width(), 6}, NumberFormat::quantity().apply(qty), Qt::AlignRight).boxed());
    r.summary.add(Item::label({cells[3].left(), 0, cells[3].width(), 6}, QString()).boxed());
    r.summary.add(Item::label({cells[4].left(), 0, cells[4].width(), 6}, money(list), Qt::AlignRight).boxed());
    r.summary.add(Item::label({cells[5].left(), 0, cells[5].width(), 6}, QString()).boxed());
    r.summary.add(Item::label({cells[6].left(), 0, cells[6].width(), 6}, money(net), Qt::AlignRight).boxed());
    r.summary.add(Item::label({cells[7].left(), 0, cells[7].width(), 6}, QString()).boxed());
    auto capitals = [](double v) {
        try {
            return SmallTOBig(v);
        } catch (const std::exception&) {
            return QString();
        }
    };
    r.summary.add(Item::label({0, 7, width / 2, 5}, QStringLiteral("码洋合计(大写）：") + capitals(list)));
    r.summary.add(Item::label({width / 2, 7, width / 2, 5}, QStringLiteral("实洋合计(大写）：") + capitals(net)));
    r.summary.add(Item::label({0, 13, width, 5}, QStringLiteral("备注：") + p.header.value(QStringLiteral("explain")).toString()));
    r.summary.add(Item::label({0, 19, width / 3, 5}, QStringLiteral("开单人：") + p.operatorName));
    r.summary.add(Item::label({width / 3, 19, width / 3, 5}, QStringLiteral("经手人：") + p.header.value(QStringLiteral("name1")).toString()));
    r.summary.add(Item::label({0, 25, width, 5}, get_print_label()).named(QStringLiteral("signer")));
    addPageNumberFooter(r, 7);
    return r;
}

} // namespace kolva
