// Renders the maintenance windows on the demo shop to PNG, the stock verification half way through its
// run, and the printed deletion log to PDF: screens_maintenance OUTDIR
#include "backup.h"
#include "deletion.h"
#include "demoshop.h"
#include "documentscript.h"
#include "handoff.h"
#include "inkind.h"
#include "logprint.h"
#include "maintenanceforms.h"
#include "messageservice.h"
#include "renderer.h"
#include "saleskinds.h"
#include "tdm1.h"
#include "warehousekinds.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>

#include <cstdio>

using namespace kolva;
using namespace kolva::maintenance;


// Builds a demo shop, registers the purchasing, sales and warehouse kinds, and deletes the latest
// stock-in and the latest sale so the deletion log has two entries. Each maintenance window is
// then captured to PNG. The deletion window gets a number and reason typed in without being
// submitted, and the log for the current date is printed to PDF. The stock verification is
// captured twice: once from inside its own run when its progress bar first reaches 3, and once
// after it finishes. Last come the purchase and sale price windows, each searched for its most
// frequently traded goods.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString out = test::screenshotFolder(argc, argv);
    // With no output folder the run exits with status 2.
    if (out.isEmpty())
        return 2;
    // The kinds must be registered before documentKind and captionOfKind are looked up below; the
    // documentKind result is dereferenced without a check.
    purchasing::registerKinds();
    sales::registerKinds();
    warehouse::registerKinds();
    ui::MessageRecorder rec;
    const auto shop = test::demoShop(300, 60);
    // The working directory is changed first, so the relative name.txt written next lands in the
    // shop's folder; KOLVA_CONFIG then points at kolva.conf in that same folder.
    QDir::setCurrent(shop->dir());
    handoff::writeLine(QStringLiteral("name.txt"), QStringLiteral("超级用户"));
    qputenv("KOLVA_CONFIG", (shop->dir() + QStringLiteral("/kolva.conf")).toUtf8());
    Tdm1 dm;
    dm.attach(shop->connect());
    Db& db = dm.db();

    // Two deletions for the log.
    for (const QString& word : {QStringLiteral("in"), QStringLiteral("show")}) {
        const DocumentKind& k = *documentKind(word);
        Deletion d;
        d.caption = captionOfKind(word);
        // ORDER BY code DESC picks the highest-numbered document in each header table.
        d.number = db.scalar(QStringLiteral("SELECT code FROM %1 ORDER BY code DESC LIMIT 1").arg(k.headerTable)).toString();
        d.reason = word == QLatin1String("in") ? QStringLiteral("供货单位录错，重新录入") : QStringLiteral("客户退单");
        d.operatorName = QStringLiteral("超级用户");
        deleteDocument(db, k, d);
    }

    TbackupForm backup;
    test::saveScreenshot(backup, out, QStringLiteral("backup"));
    TrestoreForm restore;
    test::saveScreenshot(restore, out, QStringLiteral("restore"));
    Tdatabase_checkForm check;
    // The check runs before the screenshot so the picture shows its results.
    check.database_checkBitBtnClick();
    test::saveScreenshot(check, out, QStringLiteral("database_check"));
    Tdelete_codeForm deletion;
    deletion.findChild<QLineEdit*>(QStringLiteral("codeEdit"))->setText(QStringLiteral("CG-2612140001"));
    deletion.findChild<QLineEdit*>(QStringLiteral("remarksEdit"))->setText(QStringLiteral("重复录入"));
    test::saveScreenshot(deletion, out, QStringLiteral("delete_code"));
    Tdelete_recordForm log;
    test::saveScreenshot(log, out, QStringLiteral("delete_record"));
    // Only deletions logged on the current date are printed, which covers the two made above.
    const LogPrint p = deletionLogPrint(db, QDate::currentDate());
    printing::printToPdf(p.report, p.rows, QDir(out).filePath(QStringLiteral("delete_record.pdf")));
    Tclear_db_allForm clear;
    test::saveScreenshot(clear, out, QStringLiteral("clear_db_all"));

    // The stock verification: a picture while it runs (at its fourth step) and one when done.
    Tkc_name_allForm kc;
    kc.show();
    auto* bar = kc.findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
    bool taken = false;
    // The lambda captures by reference and runs during findBitBtnClick, so the picture is taken
    // mid-run. The taken flag keeps it to one capture even if the bar passes 3 again.
    QObject::connect(bar, &QProgressBar::valueChanged, [&](int v) {
        if (v == 3 && !taken) {
            taken = true;
            test::saveScreenshot(kc, out, QStringLiteral("kc_name_all_running"));
        }
    });
    kc.findBitBtnClick();
    test::saveScreenshot(kc, out, QStringLiteral("kc_name_all"));

    for (bool sales : {false, true}) {
        TpriceForm w(sales, nullptr);
        // Picks the wz_code with the most rows in in_all for purchases or in show_all for sales.
        const QString goods = db.scalar(QStringLiteral("SELECT wz_code FROM %1 GROUP BY wz_code ORDER BY count(*) DESC LIMIT 1")
                                            .arg(sales ? QStringLiteral("show_all") : QStringLiteral("in_all")))
                                  .toString();
        w.findChild<QLineEdit*>(QStringLiteral("wzmcEdit"))->setText(goods);
        // The search starts 60 days back.
        w.findChild<QDateEdit*>(QStringLiteral("DateTimePicker1"))->setDate(QDate::currentDate().addDays(-60));
        w.findBitBtnClick();
        test::saveScreenshot(w, out, sales ? QStringLiteral("xfdm_price") : QStringLiteral("gfdm_price"));
    }
    // All recorded messages on one line, separated by " / ".
    std::printf("%s\n", qPrintable(rec.said().join(QStringLiteral(" / "))));
    return 0;
}
