// The till with 100,000 books: a scan until its line is on screen, beside the bare indexed lookup of
// the scanned text (a goods code first, then a barcode).
#include "benchutil.h"
#include "handoff.h"
#include "linemodel.h"
#include "messageservice.h"
#include "tdm1.h"
#include "tillform.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QRandomGenerator>

#include <algorithm>

using namespace kolva;

namespace {
// One hundred thousand books are loaded, and 300 scans make up one sale.
constexpr int kBooks = 100000;
constexpr int kScans = 300;

void run(const QString& engine) {
    const auto shop = bench::demoShop(engine, kBooks, 0);
    Db& db = shop->db();
    // The base row and the card on the lowest-coded customer give the form what it reads. The card
    // '1' is the one entered into cardEdit below.
    db.exec(QStringLiteral("INSERT INTO base (sk_type) VALUES ('应收款')"));
    db.exec(QStringLiteral("UPDATE xfdm SET card = '1' WHERE code = (SELECT min(code) FROM xfdm)"));
    // Barcodes, as a scanner reads them, of books picked at random.
    QStringList scans;
    // Every barcode is read into memory so scans can be drawn from the whole catalogue.
    QSqlQuery q = db.exec(QStringLiteral("SELECT txm_code FROM wzdm"));
    QStringList all;
    while (q.next())
        all << q.value(0).toString();
    // The fixed seed 7 gives every run and both engines the same scan sequence. Picks are with
    // replacement, so a barcode can repeat.
    QRandomGenerator rng(7);
    for (int i = 0; i < kScans; ++i)
        scans << all[rng.bounded(int(all.size()))];

    const QString home = QDir::currentPath();
    // The handoff file name.txt is written relative to the working directory, so the shop's
    // directory is made current here and the original is restored at the end.
    QDir::setCurrent(shop->dir());
    handoff::writeLine(QStringLiteral("name.txt"), QStringLiteral("超级用户"));
    // The recorder collects any messages the form shows; they are printed after the scans.
    ui::MessageRecorder rec;
    Tdm1 dm;
    // The data module is attached to the shop's connection before the form is built.
    dm.attach(shop->connect());
    {
        Tshow_lsForm w;
        w.findChild<QComboBox*>(QStringLiteral("departmentBox"))->setCurrentText(QStringLiteral("门市部"));
        w.findChild<QComboBox*>(QStringLiteral("storeBox"))->setCurrentText(QStringLiteral("总仓"));
        w.findChild<QLineEdit*>(QStringLiteral("cardEdit"))->setText(QStringLiteral("1"));
        w.resize(1366, 768);
        w.show();
        // Pending events are processed so the window is laid out and painted before the first
        // timed scan.
        QApplication::processEvents();
        auto* scan = w.findChild<QLineEdit*>(QStringLiteral("txm_codeEdit"));
        QList<double> times;
        double painting = 0;
        for (const QString& code : scans) {
            QElapsedTimer t;
            t.start();
            // The time up to this point covers the lookup and line insertion set off by the text
            // change. The time after processEvents adds the painting.
            scan->setText(code); // the scanner's text arrives; the line is added
            const qint64 added = t.nsecsElapsed();
            QApplication::processEvents(); // and painted
            times << t.nsecsElapsed() / 1e6;
            painting += (t.nsecsElapsed() - added) / 1e6;
        }
        // A complete sale has 300 lines and no messages; anything else is printed as a warning.
        if (w.lines()->rowCount() != kScans || !rec.said().isEmpty())
            std::printf("  lines %d, messages: %s\n", w.lines()->rowCount(), qPrintable(rec.said().join(QLatin1Char(' '))));
        // The first and last ten are averaged before sorting, because the sort loses the scan
        // order.
        double firstTen = 0, lastTen = 0;
        for (int i = 0; i < 10; ++i) {
            firstTen += times[i] / 10;
            lastTen += times[kScans - 1 - i] / 10;
        }
        // Sorting yields the percentile by index: int(300 * 0.95) = 285, the 286th fastest of 300.
        std::sort(times.begin(), times.end());
        double sum = 0;
        for (double v : times)
            sum += v;
        // The bare lookup: by code (not found), then by barcode, on the indexes.
        QElapsedTimer t;
        t.start();
        for (const QString& code : scans) {
            // Scanned text is first tried as a goods code, which misses for a barcode, then as a
            // barcode.
            db.rows(QStringLiteral("SELECT code FROM wzdm WHERE code = ?"), {code});
            db.rows(QStringLiteral("SELECT code FROM wzdm WHERE txm_code = ?"), {code});
        }
        const double bare = t.nsecsElapsed() / 1e6 / kScans;
        bench::report("scan to line on screen, mean (100,000 books)", sum / kScans, bare);
        bench::report("scan to line on screen, 95th percentile", times[int(kScans * 0.95)], bare);
        bench::report("scan to line on screen, slowest", times.last(), bare);
        bench::report("  of which painting, mean", painting / kScans, 0);
        bench::report("scan to line, first ten scans of the sale", firstTen, bare);
        bench::report("scan to line, last ten scans (300 lines)", lastTen, bare);
        w.close();
    }
    QDir::setCurrent(home);
}
} // namespace

int main(int argc, char** argv) {
    // Unless a platform is already chosen, the offscreen one lets the window run without a
    // display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    run(QStringLiteral("sqlite"));
    if (test::pgConfigured())
        run(QStringLiteral("postgres"));
    return 0;
}
