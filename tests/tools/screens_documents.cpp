// Renders the stock-in window and its line-edit dialog to PNG files: screens_documents OUTDIR
#include "db.h"
#include "demodata.h"
#include "document.h"
#include "handoff.h"
#include "inform.h"
#include "inkind.h"
#include "lineedit.h"
#include "linemodel.h"
#include "messageservice.h"
#include "tdm1.h"
#include "testdb.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTableView>

#include <cstdio>

using namespace kolva;

namespace {
void save(QWidget& w, const QString& dir, const QString& name) {
    w.show();
    QApplication::processEvents();
    const QString file = QDir(dir).filePath(name + QStringLiteral(".png"));
    w.grab().save(file);
    std::printf("%s\n", qPrintable(file));
}
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 10));
    if (argc < 2)
        return 2;
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    ui::MessageRecorder rec;
    test::TestDb t(QStringLiteral("sqlite"));
    t.createSchema();
    DemoSizes sizes;
    sizes.books = 400;
    sizes.days = 5;
    fillDemoData(t.db(), sizes);
    // Today: a ten-line document.
    DocumentStore store(t.db(), inKind());
    QList<DocLine> lines;
    QSqlQuery q = t.db().exec(QStringLiteral("SELECT code, all_price, rate_in FROM wzdm ORDER BY code LIMIT 10"));
    int n = 0;
    while (q.next()) {
        DocLine l;
        l.values = {{"wz_code", q.value(0)}, {"wz_num", 10 + 7 * n++}, {"wz_price", q.value(1)}, {"tax_rate", q.value(2)},
                    {"remark", n == 3 ? QStringLiteral("封面有折痕") : QString()}};
        lines << l;
    }
    const QString number = QStringLiteral("CG-") + QDate::currentDate().toString(QStringLiteral("yyMMdd")) + QStringLiteral("0001");
    store.save({{"code", number}, {"date1", QDate::currentDate()}, {"input_date", QDate::currentDate()},
                {"name1", QStringLiteral("李建国")}, {"input_name", QStringLiteral("超级用户")}, {"store", QStringLiteral("总仓")},
                {"gfdm", QStringLiteral("C00003")}, {"explain", QStringLiteral("年底补货")}, {"department", QStringLiteral("采购部")},
                {"buy1_code", QString()}},
               lines);
    handoff::writeLine(QStringLiteral("name.txt"), QStringLiteral("超级用户"));
    Tdm1 dm;
    dm.attach(t.connect());
    TinForm w;
    save(w, out, QStringLiteral("in-stored"));
    w.appendBitBtnClick();
    w.setCurrentRow(-1);
    Tin_inForm dialog(w);
    dialog.showGoods(lines.value(4).goods());
    dialog.field(QStringLiteral("wz_numEdit"))->setText(QStringLiteral("24"));
    dialog.field(QStringLiteral("remarkEdit"))->setText(QStringLiteral("样书两本"));
    save(dialog, out, QStringLiteral("in-edit"));
    return 0;
}
