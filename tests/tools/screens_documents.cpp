// Renders the stock-in window and its line-edit dialog to PNG files: screens_documents OUTDIR
#include "db.h"
#include "demoshop.h"
#include "demodata.h"
#include "document.h"
#include "handoff.h"
#include "inform.h"
#include "inkind.h"
#include "docprint.h"
#include "salesforms.h"
#include "saleskinds.h"
#include "linedialog.h"
#include "linemodel.h"
#include "messageservice.h"
#include "tdm1.h"
#include "warehouseforms.h"
#include "payform.h"
#include "paykind.h"
#include "receiptform.h"
#include "docheader.h"
#include "settleprint.h"
#include "warehousekinds.h"
#include "testdb.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QLineEdit>
#include <QComboBox>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTableView>

#include <cstdio>

using namespace kolva;

namespace {
// Builds a demo shop and stores a ten-line stock-in, then a sale and a customer order drawn from
// its goods, and seven warehouse documents (one per kind and mode). Each stored document is shown
// in its window, captured to PNG and printed to PDF. Unstored entry windows are captured for a
// requisition, scrap and stocktake line dialogs, a supplier payment (also printed) and a customer
// receipt. The helper save shows a widget, lets pending events run, grabs it to <name>.png in the
// output folder and prints the path. The operator name file and the Tdm1 attachment are set up
// before the first window is built.
void save(QWidget& w, const QString& dir, const QString& name) {
    w.show();
    // Pending layout and paint events are processed before the grab; without this the picture can
    // be taken before the widget is laid out.
    QApplication::processEvents();
    const QString file = QDir(dir).filePath(name + QStringLiteral(".png"));
    w.grab().save(file);
    // The path is printed so whoever runs the tool sees each file as it is written.
    std::printf("%s\n", qPrintable(file));
}
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString out = test::screenshotFolder(argc, argv);
    // With no output folder there is nowhere to save, so the run exits with status 2 before
    // building any data.
    if (out.isEmpty())
        return 2;
    ui::MessageRecorder rec;
    const auto shop = test::demoShop(400, 5);
    test::TestDb& t = *shop;
    // Today: a ten-line document.
    DocumentStore store(t.db(), inKind());
    QList<DocLine> lines;
    // Price and tax rate are copied from the goods row into each line here, while later documents
    // use fillFromGoods instead.
    QSqlQuery q = t.db().exec(QStringLiteral("SELECT code, all_price, rate_in FROM wzdm ORDER BY code LIMIT 10"));
    int n = 0;
    while (q.next()) {
        DocLine l;
        // n++ runs before the remark test in this braced list, so line one gets 10 with n becoming
        // 1. The third line gets 24 with n becoming 3, so only that line (index 2) carries the
        // remark. Quantities run 10, 17, … 73.
        l.values = {{"wz_code", q.value(0)}, {"wz_num", 10 + 7 * n++}, {"wz_price", q.value(1)}, {"tax_rate", q.value(2)},
                    {"remark", n == 3 ? QStringLiteral("封面有折痕") : QString()}};
        lines << l;
    }
    const QString number = QStringLiteral("CG-") + QDate::currentDate().toString(QStringLiteral("yyMMdd")) + QStringLiteral("0001");
    // The list of refusals from save is not checked here, unlike the sale and warehouse documents
    // below.
    store.save({{"code", number}, {"date1", QDate::currentDate()}, {"input_date", QDate::currentDate()},
                {"name1", QStringLiteral("李建国")}, {"input_name", QStringLiteral("超级用户")}, {"store", QStringLiteral("总仓")},
                {"gfdm", QStringLiteral("C00003")}, {"explain", QStringLiteral("年底补货")}, {"department", QStringLiteral("采购部")},
                {"buy1_code", QString()}},
               lines);
    // Written and attached only after the stock-in is stored, but before the first window is
    // constructed.
    handoff::writeLine(QStringLiteral("name.txt"), QStringLiteral("超级用户"));
    Tdm1 dm;
    dm.attach(t.connect());
    TinForm w;
    save(w, out, QStringLiteral("in-stored"));
    w.appendBitBtnClick();
    w.setCurrentRow(-1);
    LineDialog dialog(w.lineDialogHost(), &w);
    // value(4) returns an empty DocLine when fewer than five goods were read.
    dialog.showGoods(lines.value(4).goods());
    dialog.field(QStringLiteral("wz_numEdit"))->setText(QStringLiteral("24"));
    dialog.field(QStringLiteral("remarkEdit"))->setText(QStringLiteral("样书两本"));
    save(dialog, out, QStringLiteral("in-edit"));
    dialog.close();
    w.close();

    // A ten-line sale out of that stock-in, and an order; the sales window, the order window and every
    // printed layout of both.
    DocumentStore sales(t.db(), showKind());
    QList<DocLine> sold;
    for (const DocLine& in : lines) {
        DocLine l;
        // Same goods as the stock-in, with quantities cycling 1, 2, 3, 4, 1, … by the number of
        // lines already built.
        l.values = {{"wz_code", in.goods()}, {"wz_num", double(1 + sold.size() % 4)}};
        sales.fillFromGoods(l, QStringLiteral("定价转入"));
        sold << l;
    }
    const QString saleNumber = QStringLiteral("MS-") + QDate::currentDate().toString(QStringLiteral("yyMMdd")) + QStringLiteral("0001");
    const QStringList refused = sales.save({{"code", saleNumber}, {"date1", QDate::currentDate()}, {"input_date", QDate::currentDate()},
                                            {"name1", QStringLiteral("周敏")}, {"input_name", QStringLiteral("超级用户")},
                                            {"store", QStringLiteral("总仓")}, {"xfdm", QStringLiteral("C00002")},
                                            {"department", QStringLiteral("门市部")}, {"sfk", QStringLiteral("现金")},
                                            {"sk_name", QStringLiteral("周敏")}, {"explain", QStringLiteral("学期用书")}},
                                           sold);
    // A refused sale stops the run, since the sales window and prints below depend on it.
    if (!refused.isEmpty())
        qFatal("%s", qPrintable(refused.join(' ')));
    TshowForm sale;
    save(sale, out, QStringLiteral("show-stored"));
    sale.close();
    DocumentStore orders(t.db(), reshowKind());
    const QString orderNumber = QStringLiteral("DD-") + QDate::currentDate().toString(QStringLiteral("yyMMdd")) + QStringLiteral("0001");
    // The order reuses the first six sale lines; its refusals are not checked.
    orders.save({{"code", orderNumber}, {"date1", QDate::currentDate()}, {"input_date", QDate::currentDate()},
                 {"name1", QStringLiteral("周敏")}, {"input_name", QStringLiteral("超级用户")}, {"xfdm", QStringLiteral("C00002")},
                 {"department", QStringLiteral("门市部")}, {"jh_date", QDate::currentDate().addDays(10)},
                 {"status", QStringLiteral("未交货")}},
                sold.mid(0, 6));
    TreshowForm order;
    save(order, out, QStringLiteral("reshow-stored"));
    order.close();
    // Each layout of each kind becomes its own PDF, prefixed by the kind's word.
    for (const PrintLayout& l : showKind().layouts)
        printStoredDocument(sales, saleNumber, l.menuText, QDir(out).filePath(QStringLiteral("show-") + l.menuText + QStringLiteral(".pdf")));
    for (const PrintLayout& l : reshowKind().layouts)
        printStoredDocument(orders, orderNumber, l.menuText, QDir(out).filePath(QStringLiteral("reshow-") + l.menuText + QStringLiteral(".pdf")));

    // The warehouse documents: one of each kind and mode out of the stock-in above, each window showing
    // it and each printed; a requisition being entered and the line dialogs of the scrap and stocktake.
    struct Shot {
        // Points at the kind object itself; the window class below is chosen by comparing this
        // address.
        const DocumentKind* kind;
        // Empty for kinds that are stored without a mode.
        QString mode;
        QString name;
    };
    // Seven documents in all, with the loan and stocktake kinds appearing twice, once for each of
    // their two modes.
    const QList<Shot> shots{{&outKind(), {}, "out"},          {&badKind(), {}, "bad"},
                            {&chgKind(), {}, "chg"},          {&loanKind(), QStringLiteral("借出"), "loan-out"},
                            {&loanKind(), QStringLiteral("借入"), "loan-in"}, {&checkKind(), QStringLiteral("盘赢"), "check-win"},
                            {&checkKind(), QStringLiteral("盘亏"), "check-loss"}};
    // Shared across all shots, so the documents get serials 0001 to 0007 and never collide.
    int serial = 0;
    for (const Shot& shot : shots) {
        DocumentStore ws(t.db(), *shot.kind);
        ws.setMode(shot.mode);
        // The number is the mode's prefix (if a mode is set), then "CC-", the six date digits and
        // a four-digit zero-padded serial; the third shot ends in 0003.
        const QString wn = (ws.mode() ? ws.mode()->numberPrefix : QString()) + QStringLiteral("CC-") +
                           QDate::currentDate().toString(QStringLiteral("yyMMdd")) + QStringLiteral("%1").arg(++serial, 4, 10, QChar('0'));
        QList<DocLine> wl;
        // lines[i] requires the stock-in to have at least six lines; quantities run 1, 2, 3, 1, 2,
        // 3 and index 2 gets the remark.
        for (int i = 0; i < 6; ++i) {
            DocLine l;
            l.values = {{"wz_code", lines[i].goods()}, {"wz_num", double(1 + i % 3)},
                        {"remark", i == 2 ? QStringLiteral("封面破损") : QString()}};
            // Only the stocktake kind fills lines under the cost-price rule; the others pass an
            // empty rule.
            ws.fillFromGoods(l, shot.kind == &checkKind() ? QStringLiteral("成本价") : QString());
            wl << l;
        }
        // The same header is used for every kind, carrying a store and both out and in stores
        // whichever of them the kind needs.
        const QStringList no = ws.save({{"code", wn}, {"date1", QDate::currentDate()}, {"input_date", QDate::currentDate()},
                                        {"name1", QStringLiteral("李建国")}, {"input_name", QStringLiteral("超级用户")},
                                        {"store", QStringLiteral("总仓")}, {"out_store", QStringLiteral("总仓")},
                                        {"in_store", QStringLiteral("门市仓")}, {"department", QStringLiteral("采购部")},
                                        {"explain", QStringLiteral("年底盘点")}},
                                       wl);
        if (!no.isEmpty())
            qFatal("%s", qPrintable(no.join(' ')));
        // The unique_ptr deletes the window at the end of each pass. Any kind not matched earlier
        // falls through to TcheckForm, which here is only the stocktake kind.
        std::unique_ptr<DocumentWindow> win(shot.kind == &outKind()   ? static_cast<DocumentWindow*>(new Toutform)
                                            : shot.kind == &badKind() ? static_cast<DocumentWindow*>(new TbadForm)
                                            : shot.kind == &chgKind() ? static_cast<DocumentWindow*>(new Tchgform)
                                            : shot.kind == &loanKind() ? static_cast<DocumentWindow*>(new TloanForm)
                                                                       : static_cast<DocumentWindow*>(new TcheckForm));
        // The window is switched to its second mode only for kinds with several modes, and only
        // when the store's chosen mode is index 1.
        if (shot.kind->modes.size() > 1 && ws.modeIndex() == 1)
            win->setMode(1);
        save(*win, out, shot.name + QStringLiteral("-stored"));
        win->close();
        // Warehouse documents are printed through the single menu text "打印" into <name>.pdf.
        printStoredDocument(ws, wn, QStringLiteral("打印"), QDir(out).filePath(shot.name + QStringLiteral(".pdf")));
    }
    {
        Toutform req;
        req.appendBitBtnClick();
        // Serial 0009 stays clear of the 0001 to 0007 given to the stored warehouse documents.
        req.setNumber(QStringLiteral("CC-") + QDate::currentDate().toString(QStringLiteral("yyMMdd")) + QStringLiteral("0009"));
        req.findChild<QComboBox*>(QStringLiteral("storeBox"))->setCurrentText(QStringLiteral("总仓"));
        auto* scan = req.findChild<QLineEdit*>(QStringLiteral("txm_codeEdit"));
        // Each goods code is set in turn into the scan field, replacing the previous text;
        // lines[i] needs at least nine stock-in lines.
        for (int i = 6; i < 9; ++i)
            scan->setText(lines[i].goods());
        save(req, out, QStringLiteral("out-new"));
        TbadForm bad;
        bad.appendBitBtnClick();
        // Clearing the current row after appending, before the dialog is built against the
        // window's line host, as done for the stock-in dialog.
        bad.setCurrentRow(-1);
        LineDialog badDialog(bad.lineDialogHost(), &bad);
        badDialog.showGoods(lines.value(3).goods());
        badDialog.field(QStringLiteral("wz_numEdit"))->setText(QStringLiteral("2"));
        save(badDialog, out, QStringLiteral("bad-edit"));
        badDialog.close();
        TcheckForm check;
        check.appendBitBtnClick();
        check.setCurrentRow(-1);
        LineDialog checkDialog(check.lineDialogHost(), &check);
        checkDialog.showGoods(lines.value(3).goods());
        checkDialog.field(QStringLiteral("wz_numEdit"))->setText(QStringLiteral("3"));
        save(checkDialog, out, QStringLiteral("check-edit"));
        checkDialog.close();
    }

    // A payment to the stock-in's supplier being entered, then stored and printed; a receipt from the
    // sale's customer being entered.
    {
        Tin_fkForm pay;
        pay.appendBitBtnClick();
        pay.setNumber(QStringLiteral("FK-") + QDate::currentDate().toString(QStringLiteral("yyMMdd")) + QStringLiteral("0001"));
        pay.findChild<QComboBox*>(QStringLiteral("departmentBox"))->setCurrentText(QStringLiteral("采购部"));
        pay.findChild<QComboBox*>(QStringLiteral("name1Box"))->setCurrentText(QStringLiteral("李建国"));
        pay.headerPanel().setParty(QStringLiteral("C00003"));
        // The first row is selected before the amount is set.
        pay.setCurrentRow(0);
        pay.setAmount(QStringLiteral("1000"));
        save(pay, out, QStringLiteral("in_fk-new"));
        // Prints the payment once per header layout of the supplier payment kind, then captures
        // the window again under the -stored name.
        for (const PrintLayout& l : supplierPaymentKind().header.layouts)
            pay.print(l.menuText, QDir(out).filePath(QStringLiteral("in_fk-") + l.menuText + QStringLiteral(".pdf")));
        save(pay, out, QStringLiteral("in_fk-stored"));
        Tshow_skForm receive;
        receive.appendBitBtnClick();
        receive.headerPanel().setParty(QStringLiteral("C00002"));
        receive.setCurrentRow(0);
        // The receipt is only captured while being entered; it is neither stored nor printed.
        receive.setAmount(QStringLiteral("50"));
        save(receive, out, QStringLiteral("show_sk-new"));
    }
    return 0;
}
