// Renders the purchase order and purchase return windows, their line dialogs and their printed layouts:
// screens_buy OUTDIR
#include "buyforms.h"
#include "buykinds.h"
#include "demoshop.h"
#include "docheader.h"
#include "docprint.h"
#include "handoff.h"
#include "linedialog.h"
#include "linemodel.h"
#include "messageservice.h"
#include "tdm1.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFocusEvent>
#include <QLineEdit>
#include <QSqlQuery>

using namespace kolva;

// Builds a demo shop database, stores an open eight-line purchase order through DocumentStore,
// captures its window and a line dialog being filled in, and prints the stored order in every
// layout of its kind to PDF. It then fills the return window by hand from the newest stock-in:
// department, buyer, supplier, store and source document, trimmed to three lines with quantities 1
// to 3. It stores the return with one confirmation answered yes, captures it again with a new line
// dialog, and prints it from a fresh store by its number. Messages recorded during the run are
// printed last.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString out = test::screenshotFolder(argc, argv);
    // Without an output folder nothing can be written, so the run stops with status 2 before any
    // data is built.
    if (out.isEmpty())
        return 2;
    // Created before any window; its confirmAnswers is filled just before the return is stored,
    // and its said() list is printed at the end.
    ui::MessageRecorder rec;
    const auto shop = test::demoShop(400, 12);
    // t refers into shop, so shop has to stay alive for every later use of t.
    test::TestDb& t = *shop;
    handoff::writeLine(QStringLiteral("name.txt"), QStringLiteral("超级用户"));
    // Runs before the order is stored and printed, so every print below sees the supplier row as
    // updated here.
    t.db().exec(QStringLiteral("UPDATE gfdm SET address = '北京市朝阳门内大街166号', fax = '010-65252001' WHERE code = 'C00001'"));
    Tdm1 dm;
    dm.attach(t.connect());
    // Six digits taken from the current date; they become part of the order number and of the
    // other-income codes elsewhere.
    const QString today = QDate::currentDate().toString(QStringLiteral("yyMMdd"));

    // Today's order of eight books, still open.
    DocumentStore orders(t.db(), buy1Kind());
    QList<DocLine> lines;
    // Takes at most the first eight goods by code; with fewer goods rows the order simply has
    // fewer lines.
    QSqlQuery q = t.db().exec(QStringLiteral("SELECT code FROM wzdm ORDER BY code LIMIT 8"));
    while (q.next()) {
        DocLine l;
        // Quantities rise by ten per line (20, 30, … 90), and only the third line (index 2)
        // carries a remark.
        l.values = {{"wz_code", q.value(0)}, {"wz_num", double(20 + 10 * lines.size())},
                    {"remark", lines.size() == 2 ? QStringLiteral("要精装本") : QString()}};
        // Completes each line from its goods code under the named pricing rule before it is
        // appended.
        orders.fillFromGoods(l, QStringLiteral("定价转入"));
        lines << l;
    }
    const QString order = QStringLiteral("CG-") + today + QStringLiteral("0101");
    // save hands back the messages for anything it refused; an empty list means the order was
    // stored.
    QStringList refused = orders.save({{"code", order}, {"date1", QDate::currentDate()}, {"input_date", QDate::currentDate()},
                                       {"name1", t.db().scalar(QStringLiteral("SELECT min(name) FROM name WHERE department = '采购部'"))},
                                       {"input_name", QStringLiteral("超级用户")}, {"gfdm", QStringLiteral("C00001")},
                                       {"department", QStringLiteral("采购部")}, {"explain", QStringLiteral("春季教材备货")},
                                       {"jh_date", QDate::currentDate().addDays(10)}, {"status", QStringLiteral("未交货")}},
                                      lines);
    // Any refusal stops the run, because the window and the prints below expect the stored order.
    if (!refused.isEmpty())
        qFatal("%s", qPrintable(refused.join(' ')));
    {
        // Scoped so the window and its dialog are destroyed before the order is printed.
        Tbuy1Form w;
        test::saveScreenshot(w, out, QStringLiteral("buy1-stored"));
        w.appendBitBtnClick();
        w.setCurrentRow(-1);
        LineDialog dialog(w.lineDialogHost(), &w);
        // lines.value(3) yields a default DocLine when fewer than four goods were read, rather
        // than reading past the end.
        dialog.showGoods(lines.value(3).goods());
        dialog.field(QStringLiteral("wz_numEdit"))->setText(QStringLiteral("40"));
        test::saveScreenshot(dialog, out, QStringLiteral("buy1-edit"));
    }
    // One PDF per layout of the kind, named buy1-<menu text>.pdf.
    for (const PrintLayout& l : buy1Kind().layouts)
        printStoredDocument(orders, order, l.menuText, QDir(out).filePath(QStringLiteral("buy1-") + l.menuText + QStringLiteral(".pdf")));

    // A return of three lines of the supplier's latest stock-in, entered in the window and stored.
    {
        TtogfForm w;
        auto* department = w.findChild<QComboBox*>(QStringLiteral("departmentBox"));
        department->setCurrentText(QStringLiteral("采购部"));
        // setCurrentText does not emit textActivated, which QComboBox sends only for user choices,
        // so it is emitted by hand to run whatever a real pick of the department triggers.
        emit department->textActivated(QStringLiteral("采购部"));
        w.findChild<QComboBox*>(QStringLiteral("name1Box"))->setCurrentText(
            t.db().scalar(QStringLiteral("SELECT min(name) FROM name WHERE department = '采购部'")).toString());
        // The first row is the newest stock-in; if there are none, value(0) gives an empty list
        // and every field below reads as an empty string.
        const QVariantList stockIn =
            t.db().rows(QStringLiteral("SELECT gfdm, code, store FROM in_name ORDER BY date1 DESC, code"), {}).value(0);
        // Columns are gfdm, code and store in that order, so index 0 is the supplier, 1 the
        // stock-in number and 2 its store.
        w.headerPanel().setParty(stockIn.value(0).toString());
        w.findChild<QComboBox*>(QStringLiteral("storeBox"))->setCurrentText(stockIn.value(2).toString());
        w.findChild<QLineEdit*>(QStringLiteral("ExplainEdit"))->setText(QStringLiteral("运输破损"));
        // Chosen as a clerk chooses it: entering the box lists the supplier's stock-ins.
        auto* from = w.findChild<QComboBox*>(QStringLiteral("in_codeBox"));
        QFocusEvent in(QEvent::FocusIn);
        QApplication::sendEvent(from, &in);
        // findText gives -1 when the number is not listed, which leaves the box with no selection.
        from->setCurrentIndex(from->findText(stockIn.value(1).toString()));
        // Loads the stock-in's lines into the window; the loops below then cut them to three and
        // set their quantities.
        w.takeStockIn(stockIn.value(1).toString());
        // Removing row 3 repeatedly keeps only the first three lines.
        while (w.lines()->rowCount() > 3)
            w.lines()->removeAt(3);
        // Each remaining line gets quantity row + 1 (1, 2, 3) through the wz_num column in edit
        // role.
        for (int r = 0; r < w.lines()->rowCount(); ++r)
            w.lines()->setData(w.lines()->index(r, w.lines()->columnOf(QStringLiteral("wz_num"))), 1 + r, Qt::EditRole);
        test::saveScreenshot(w, out, QStringLiteral("togf-new"));
        // Read before storing so the prints below use the same number the window stored under.
        const QString number = w.number();
        // Queues a single yes for the confirmation that storing asks for.
        rec.confirmAnswers = {true};
        w.okBitBtnClick();
        test::saveScreenshot(w, out, QStringLiteral("togf-stored"));
        w.appendBitBtnClick();
        w.setCurrentRow(-1);
        LineDialog dialog(w.lineDialogHost(), &w);
        dialog.showGoods(lines.value(1).goods());
        dialog.field(QStringLiteral("wz_numEdit"))->setText(QStringLiteral("2"));
        test::saveScreenshot(dialog, out, QStringLiteral("togf-edit"));
        // The dialog is closed before the stored return is printed.
        dialog.close();
        // A separate store of the return kind so the return can be printed by its number.
        DocumentStore returns(t.db(), togfKind());
        for (const PrintLayout& l : togfKind().layouts)
            printStoredDocument(returns, number, l.menuText, QDir(out).filePath(QStringLiteral("togf-") + l.menuText + QStringLiteral(".pdf")));
    }
    // Everything the recorder caught during the run, one line each.
    for (const QString& s : rec.said())
        std::printf("said: %s\n", qPrintable(s));
    return 0;
}
