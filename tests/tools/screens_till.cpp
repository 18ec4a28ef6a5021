// Renders the retail till, the sales return and the cash sale to PNG files, and writes the till
// receipt as it prints: screens_till OUTDIR
#include "demoshop.h"
#include "docheader.h"
#include "gbk.h"
#include "handoff.h"
#include "linedialog.h"
#include "linemodel.h"
#include "messageservice.h"
#include "salesforms.h"
#include "tdm1.h"
#include "tillform.h"
#include "tillsale.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTest>

#include <cstdio>

using namespace kolva;

namespace {
// Shows the widget and processes pending events before grabbing, so the picture has its layout and
// paint done; the PNG goes to OUTDIR/name.png and its path is printed on stdout.
void save(QWidget& w, const QString& dir, const QString& name) {
    w.show();
    QApplication::processEvents();
    const QString file = QDir(dir).filePath(name + QStringLiteral(".png"));
    w.grab().save(file);
    std::printf("%s\n", qPrintable(file));
}

// setCurrentText does not emit textActivated, so the department's signal is emitted by hand to run
// what the window connects to it, before handler, customer and store are chosen.
void header(DocumentWindow& w, const QString& person, const QString& customer) {
    auto* department = w.findChild<QComboBox*>(QStringLiteral("departmentBox"));
    department->setCurrentText(QStringLiteral("门市部"));
    emit department->textActivated(QStringLiteral("门市部"));
    w.findChild<QComboBox*>(QStringLiteral("name1Box"))->setCurrentText(person);
    w.headerPanel().setParty(customer);
    w.findChild<QComboBox*>(QStringLiteral("storeBox"))->setCurrentText(QStringLiteral("总仓"));
}
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString out = test::screenshotFolder(argc, argv);
    // Exit code 2 when no output folder was given.
    if (out.isEmpty())
        return 2;
    ui::MessageRecorder rec;
    const auto shop = test::demoShop(400, 3);
    Db& db = shop->db();
    db.exec(QStringLiteral("INSERT INTO base (sk_type, yes1) VALUES ('应收款', '是'), ('预收款', '否')"));
    // The customer with the smallest code gets card 6200001, the same card the till's card field
    // is given below.
    const QString customer = db.scalar(QStringLiteral("SELECT min(code) FROM xfdm")).toString();
    db.exec(QStringLiteral("UPDATE xfdm SET card = '6200001' WHERE code = ?"), {customer});
    // The handler is the first name, in sort order, among the people of 门市部.
    const QString person = db.scalar(QStringLiteral("SELECT min(name) FROM name WHERE department = '门市部'")).toString();
    QStringList barcodes;
    // Up to five barcodes, in goods-code order; the till and cash sale scan all of them, the
    // return only the first three.
    QSqlQuery q = db.exec(QStringLiteral("SELECT txm_code FROM wzdm ORDER BY code LIMIT 5"));
    while (q.next())
        barcodes << q.value(0).toString();
    // name.txt is written by a relative path, so the current folder is moved to the shop's folder
    // first; the operator 超级用户 is also the name on the receipt.
    QDir::setCurrent(shop->dir());
    handoff::writeLine(QStringLiteral("name.txt"), QStringLiteral("超级用户"));
    Tdm1 dm;
    dm.attach(shop->connect());

    // The till is rendered at two window sizes; only the 1366 pass saves the sale and writes the
    // receipt, so it is stored once.
    for (const QSize size : {QSize(1366, 768), QSize(1920, 1080)}) {
        Tshow_lsForm w;
        w.findChild<QComboBox*>(QStringLiteral("departmentBox"))->setCurrentText(QStringLiteral("门市部"));
        w.findChild<QComboBox*>(QStringLiteral("storeBox"))->setCurrentText(QStringLiteral("总仓"));
        w.findChild<QLineEdit*>(QStringLiteral("cardEdit"))->setText(QStringLiteral("6200001"));
        w.resize(size);
        w.show();
        auto* scan = w.findChild<QLineEdit*>(QStringLiteral("txm_codeEdit"));
        // Each barcode is put into the scan field in turn, as a scanner would deliver one code
        // after another.
        for (const QString& code : barcodes)
            scan->setText(code);
        auto* num = w.findChild<QLineEdit*>(QStringLiteral("wz_numEdit"));
        num->setFocus();
        // Backspace then 2 replaces the last character of the quantity field with 2; Return
        // commits it.
        QTest::keyClicks(num, QStringLiteral("\b2"));
        QTest::keyClick(num, Qt::Key_Return);
        auto* paid = w.findChild<QLineEdit*>(QStringLiteral("sk_moneyEdit"));
        paid->setFocus();
        // The 300 paid here is the same 300 handed to storedReceipt below.
        paid->setText(QStringLiteral("300"));
        QTest::keyClick(paid, Qt::Key_Return);
        save(w, out, QStringLiteral("till_%1x%2").arg(size.width()).arg(size.height()));
        if (size.width() == 1366) {
            // The number is read before saving because the stored receipt is looked up by it.
            const QString number = w.number();
            w.okBitBtnClick();
            till::Receipt r = till::storedReceipt(db, number, 300, QStringLiteral("超级用户"), QDateTime::currentDateTime(),
                                                  QStringLiteral("签字："));
            QFile f(QDir(out).filePath(QStringLiteral("receipt.txt")));
            f.open(QIODevice::WriteOnly);
            // The receipt's bytes are written unchanged, as they would go to the printer.
            f.write(till::receiptBytes(r));
            std::printf("%s\n", qPrintable(f.fileName()));
        }
    }
    {
        // The sales return, with yes_tk set to 是 and three scanned lines.
        TtoxfForm w;
        header(w, person, customer);
        w.findChild<QComboBox*>(QStringLiteral("yes_tkBox"))->setCurrentText(QStringLiteral("是"));
        auto* scan = w.findChild<QLineEdit*>(QStringLiteral("txm_codeEdit"));
        for (const QString& code : barcodes.mid(0, 3))
            scan->setText(code);
        for (int r = 0; r < 3; ++r) {
            // Price, quantity and rate go straight into the line model: row 0 gets 30, 1 and 70,
            // row 1 gets 34.5, 2 and 70, row 2 gets 39, 3 and 70.
            w.lines()->setData(w.lines()->index(r, w.lines()->columnOf(QStringLiteral("wz_price"))), 30 + r * 4.5, Qt::EditRole);
            w.lines()->setData(w.lines()->index(r, w.lines()->columnOf(QStringLiteral("wz_num"))), r + 1, Qt::EditRole);
            w.lines()->setData(w.lines()->index(r, w.lines()->columnOf(QStringLiteral("rate"))), 70, Qt::EditRole);
        }
        w.resize(1366, 700);
        save(w, out, QStringLiteral("toxf"));
        // The line dialog for the goods of smallest code, quantity 2, saved as toxf_in.
        LineDialog d(w.lineDialogHost(), &w);
        d.showGoods(db.scalar(QStringLiteral("SELECT min(code) FROM wzdm")).toString());
        d.field(QStringLiteral("wz_numEdit"))->setText(QStringLiteral("2"));
        save(d, out, QStringLiteral("toxf_in"));
    }
    {
        // The cash sale, paid in 现金, with all scanned barcodes and its line dialog at quantity 3.
        Tshow_xkForm w;
        header(w, person, customer);
        w.findChild<QComboBox*>(QStringLiteral("sfkBox"))->setCurrentText(QStringLiteral("现金"));
        auto* scan = w.findChild<QLineEdit*>(QStringLiteral("txm_codeEdit"));
        for (const QString& code : barcodes)
            scan->setText(code);
        w.resize(1366, 700);
        save(w, out, QStringLiteral("show_xk"));
        LineDialog d(w.lineDialogHost(), &w);
        d.showGoods(db.scalar(QStringLiteral("SELECT min(code) FROM wzdm")).toString());
        d.field(QStringLiteral("wz_numEdit"))->setText(QStringLiteral("3"));
        save(d, out, QStringLiteral("show_xk_in"));
    }
    return 0;
}
