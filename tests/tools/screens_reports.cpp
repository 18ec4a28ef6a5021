// Renders the report windows with a run of the demo shop to PNG, and their printed lists to PDF:
// screens_reports OUTDIR
#include "demoshop.h"
#include "demodata.h"
#include "messageservice.h"
#include "reportdesc.h"
#include "reportwindow.h"
#include "tdm1.h"
#include "testdb.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>

#include <cstdio>

using namespace kolva;

// Builds a demo shop, registers the report windows, and runs each listed report with the filters
// given for it. Each window is shown, searched, grabbed to <word>.png and printed to <word>.pdf. A
// line is printed with the PNG path, the number of result rows and the messages recorded for that
// window, and the recorder is cleared before the next one.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString out = test::screenshotFolder(argc, argv);
    // With no output folder the run exits with status 2.
    if (out.isEmpty())
        return 2;
    ui::MessageRecorder rec;
    const auto shop = test::demoShop(300, 60);
    test::TestDb& t = *shop;
    Tdm1 dm;
    dm.attach(t.connect());
    reports::registerWindows();
    // Each window with the filters a shop owner picks at month end.
    const QList<QPair<QString, reports::Params>> runs{
        {"kc_mx", {{"store", "全部仓库"}}},
        {"kc_name", {{"store", "总仓"}, {"sort", "按商品名称排序"}}},
        {"kc_money", {{"store", "全部仓库汇总"}, {"sort", "按图书代码排序"}}},
        {"kc_alarm", {{"mode", "下限告警"}, {"store", "全部仓库明细"}, {"status", "数量不包含0"}}},
        {"in_cx", {{"from", QDate::currentDate().addDays(-20)}, {"store", "总仓"}, {"storeOn", true}}},
        {"in_lsz", {{"from", QDate::currentDate().addDays(-7)}, {"sort", "图书代码"}}},
        {"show_lsz", {{"from", QDate::currentDate().addDays(-3)}, {"sort", "商品代码"}}},
        {"show_cx", {{"from", QDate::currentDate().addDays(-10)}}},
        {"reshow_cx", {{"from", QDate::currentDate().addDays(-60)}}},
        {"in_fk_cx", {{"from", QDate::currentDate().addDays(-30)}}},
        {"show_sk_cx", {{"from", QDate::currentDate().addDays(-30)}}},
        {"togf_cx", {{"from", QDate::currentDate().addDays(-60)}}},
        {"chg_lsz", {{"from", QDate::currentDate().addDays(-30)}, {"sort", "图书代码"}}},
        {"loan_cx", {{"from", QDate::currentDate().addDays(-30)}}},
    };
    // reportByWord is dereferenced without a check, so every word listed must have a registered
    // report.
    for (const auto& [word, params] : runs) {
        reports::ReportWindow w(*reports::reportByWord(word));
        for (auto it = params.cbegin(); it != params.cend(); ++it) {
            // A key ending in "On" sets a check box rather than a value: "storeOn" drops its last
            // two characters to find the "store" filter, then ticks that filter's check box.
            if (it.key().endsWith(QStringLiteral("On"))) {
                const reports::Filter* f = w.description().filter(it.key().chopped(2));
                w.findChild<QCheckBox*>(f->checkObjectName)->setChecked(it.value().toBool());
                continue;
            }
            const reports::Filter* f = w.description().filter(it.key());
            // Each filter is tried as a date edit first, then a combo box chosen by findText (-1
            // clears the choice when the text is not listed), then a line edit.
            if (auto* e = w.findChild<QDateEdit*>(f->objectName)) {
                e->setDate(it.value().toDate());
                continue;
            }
            if (auto* c = w.findChild<QComboBox*>(f->objectName))
                c->setCurrentIndex(c->findText(it.value().toString()));
            else if (auto* e = w.findChild<QLineEdit*>(f->objectName))
                e->setText(it.value().toString());
        }
        // Shown before the search so the grab below captures a laid-out window.
        w.show();
        w.findBitBtnClick();
        QApplication::processEvents();
        const QString png = QDir(out).filePath(word + QStringLiteral(".png"));
        w.grab().save(png);
        w.print(QDir(out).filePath(word + QStringLiteral(".pdf")));
        // The row count comes from the window's model after the search; clearing the recorder
        // keeps each line to that window's own messages.
        std::printf("%s (%lld rows) %s\n", qPrintable(png), qlonglong(w.model()->rowCount()), qPrintable(rec.said().join(' ')));
        rec.clear();
    }
    return 0;
}
