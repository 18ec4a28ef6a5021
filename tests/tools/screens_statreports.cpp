// Renders the statistics, supplier, customer, payables, receivables, margin and other income windows
// with a run of the demo shop to PNG, their charts to PNG and their printed lists to PDF:
// screens_statreports OUTDIR
#include "demoshop.h"
#include "fundwindow.h"
#include "handoff.h"
#include "messageservice.h"
#include "reportchart.h"
#include "reportdesc.h"
#include "reportwindow.h"
#include "tdm1.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QRadioButton>

#include <cstdio>

using namespace kolva;

// Adds payments, receipts and two other incomes to a demo shop, then runs each statistics,
// supplier, customer, payables, receivables, margin and income report with the filters given for
// it. Each window is grabbed to <word>.png and printed to <word>.pdf, with a chart saved only when
// the report's description enables one. A line per report gives the PNG path, the result row count
// and that window's messages. Last, the income entry window is captured and printed without being
// filled in.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString out = test::screenshotFolder(argc, argv);
    // With no output folder the run exits with status 2.
    if (out.isEmpty())
        return 2;
    ui::MessageRecorder rec;
    const auto shop = test::demoShop(300, 60);
    test::TestDb& t = *shop;
    // Part of each stock-in and sale paid, some in full; a few other incomes and expenses.
    t.db().exec("INSERT INTO in_fk (code, fk_date, gfdm, in_code, all_money, fk_money) SELECT 'FK' || code, date1, gfdm, code, "
                "all_money, CASE WHEN length(code) % 2 = 0 THEN all_money ELSE round(all_money * 0.6, 2) END FROM in_name");
    // Receipts follow the same rule, but pay half of the sale's wz_money on odd-length codes.
    t.db().exec("INSERT INTO show_sk (code, sk_date, xfdm, show_code, all_money, sk_money) SELECT 'SK' || code, date1, xfdm, code, "
                "wz_money, CASE WHEN length(code) % 2 = 0 THEN wz_money ELSE round(wz_money * 0.5, 2) END FROM show_name");
    const QDate today = QDate::currentDate();
    // Two incomes dated today, numbered with the six date digits plus 0001 and 0002, for 3000 and
    // 126.5.
    t.db().exec("INSERT INTO zj2_in_all (date1, department, brief, code1, in_money, name1) VALUES (?, '门市部', '门面转租', ?, 3000, ''), "
                "(?, '门市部', '废纸回收', ?, 126.5, '')",
                {today, today.toString("yyMMdd") + "0001", today, today.toString("yyMMdd") + "0002"});
    // The rows above go in through t.db() before dm attaches its own connection.
    Tdm1 dm;
    dm.attach(t.connect());
    handoff::writeLine(QStringLiteral("name.txt"), QStringLiteral("超级用户"));
    reports::registerWindows();
    const QString year = QString::number(today.year()), month = QString::number(today.month());
    const QDate from = today.addDays(-30);
    // The supplier is the lowest unit name; the customer is the one on the lowest customer code
    // that appears in any sale.
    const QString supplier = t.db().scalar("SELECT min(unitname) FROM gfdm").toString();
    const QString customer = t.db().scalar("SELECT unitname FROM xfdm WHERE code = (SELECT min(xfdm) FROM show_name)").toString();
    // un_fk and un_sk run with no filters, so they use whatever their windows default to.
    const QList<QPair<QString, reports::Params>> runs{
        {"tj_in_day", {{"date", today.addDays(-1)}, {"store", "全部仓库"}}},
        {"tj_in_month", {{"year", year}, {"month", month}, {"store", "全部仓库"}}},
        {"tj_in_year", {{"year", year}, {"store", "全部仓库"}}},
        {"tj_show_day", {{"date", today.addDays(-1)}, {"store", "全部仓库"}}},
        {"tj_show_month", {{"year", year}, {"month", month}, {"store", "全部仓库"}}},
        {"tj_show_year", {{"year", year}, {"store", "全部仓库"}}},
        {"gfdm_mx", {{"from", from}, {"supplier", supplier}}},
        {"gfdm_total", {{"from", from}}},
        {"xfdm_mx", {{"from", from}, {"customer", customer}}},
        {"xfdm_total", {{"from", from}}},
        {"un_fk", {}},
        {"in_fk_mx", {{"from", from}, {"supplier", supplier}, {"status", "全部"}}},
        {"un_sk", {}},
        {"show_sk_mx", {{"from", from}, {"customer", customer}, {"status", "全部"}}},
        {"margin_xf2", {{"from", from}, {"mode", "按商品类别查询"}}},
        {"margin_xf1", {{"from", from}, {"customer", customer}}},
        {"zj2_in_cx", {{"from", from}}},
    };
    for (const auto& [word, params] : runs) {
        reports::ReportWindow w(*reports::reportByWord(word));
        for (auto it = params.cbegin(); it != params.cend(); ++it) {
            const reports::Filter* f = w.description().filter(it.key());
            // c, declared in the if's init statement, stays in scope in the else branches that
            // follow. An editable combo takes the text directly, even when it is not in the list,
            // while a fixed one is chosen by findText.
            if (auto* e = w.findChild<QDateEdit*>(f->objectName))
                e->setDate(it.value().toDate());
            else if (auto* c = w.findChild<QComboBox*>(f->objectName); c && c->isEditable())
                c->setEditText(it.value().toString());
            else if (c)
                c->setCurrentIndex(c->findText(it.value().toString()));
            else if (auto* e = w.findChild<QLineEdit*>(f->objectName))
                e->setText(it.value().toString());
        }
        w.show();
        w.findBitBtnClick();
        QApplication::processEvents();
        const QString png = QDir(out).filePath(word + QStringLiteral(".png"));
        w.grab().save(png);
        w.print(QDir(out).filePath(word + QStringLiteral(".pdf")));
        // Only reports whose description enables a chart get a <word>-chart.png.
        if (w.description().chart.enabled())
            w.saveChart(QDir(out).filePath(word + QStringLiteral("-chart.png")));
        std::printf("%s (%lld rows) %s\n", qPrintable(png), qlonglong(w.model()->rowCount()), qPrintable(rec.said().join(' ')));
        rec.clear();
    }
    // Captured and printed as first shown, with nothing entered.
    funds::FundEntryWindow entry(funds::Side{true});
    entry.show();
    QApplication::processEvents();
    entry.grab().save(QDir(out).filePath(QStringLiteral("zj2_in.png")));
    entry.print(QDir(out).filePath(QStringLiteral("zj2_in.pdf")));
    return 0;
}
