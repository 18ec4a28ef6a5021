/*
 * Builds the printed deletion log. Each row from deletionLog becomes a row keyed by the field
 * names that the report's table columns read. The report gets an A4 page, a centred title with the
 * company's name, a five-column table, the print date on the right at the end, and a page-number
 * footer.
 */
#include "logprint.h"
#include "db.h"
#include "grobals.h"
#include "deletion.h"

#include <QDate>

namespace kolva::maintenance {

using namespace printing;

LogPrint deletionLogPrint(Db& db, const QDate& today) {
    LogPrint p;
    // The keys date1, function1, code1, time1 and remarks must match the field names given to
    // addTable below, or that column prints empty.
    for (const LogRow& r : deletionLog(db))
        p.rows.append({{"date1", r.date.toString(Qt::ISODate)},
                       {"function1", r.caption},
                       {"code1", r.number},
                       {"time1", r.time},
                       {"remarks", r.reason}});
    Report& rep = p.report;
    rep.documentName = QStringLiteral("删除单据列表");
    rep.format = PageFormat::a4();
    const qreal width = 190;
    const QString company = companyName(db);
    rep.title.height = 14;
    rep.title.add(Item::label(QRectF(0, 1, width, 10), company + QStringLiteral("删除单据列表"), Qt::AlignHCenter)
                      .named(QStringLiteral("title"))
                      .withFont(printFont(16, true)));
    // The widths 26 + 34 + 40 + 22 + 68 add up to 190, the same width as the title and the summary
    // label.
    addTable(rep, {{QStringLiteral("日期"), QStringLiteral("date1"), 26},
                   {QStringLiteral("单据名称"), QStringLiteral("function1"), 34},
                   {QStringLiteral("单据号"), QStringLiteral("code1"), 40},
                   {QStringLiteral("时间"), QStringLiteral("time1"), 22},
                   {QStringLiteral("备注"), QStringLiteral("remarks"), 68}});
    rep.summary.height = 10;
    rep.summary.add(Item::label(QRectF(0, 3, width, 6), QStringLiteral("打印日期：") + today.toString(Qt::ISODate), Qt::AlignRight));
    addPageNumberFooter(rep);
    return p;
}

} // namespace kolva::maintenance
