// Every kind the client and kolvactl register is a sound description: nothing in it contradicts what
// the store, the window or the printed document do with it. And each contradiction the check knows is
// refused, naming the kind and the field.
#include "buykinds.h"
#include "documentscript.h"
#include "inkind.h"
#include "kindcheck.h"
#include "paykind.h"
#include "returnkinds.h"
#include "saleskinds.h"
#include "settlement.h"
#include "tillsale.h"
#include "warehousekinds.h"

#include <QTest>

#include <functional>

using namespace kolva;

namespace {
using F = HeaderField::Kind;
using T = SaveCheck::Test;

// One refusal case. base returns a registered kind and breakIt changes a copy of it. The finding
// must start with expected followed by ": ".
struct Broken {
    const char* what;
    const DocumentKind& (*base)();
    std::function<void(DocumentKind&)> breakIt;
    QString expected; // "word: field" of the finding
};
} // namespace

// Checks that validate finds nothing in any registered kind, and names the right kind and field
// for each broken copy.
class TestKinds : public QObject {
    Q_OBJECT

private slots:
    // The kinds must be registered before any test, since documentKindWords and
    // settlementKindWords list only what registration added.
    void initTestCase() {
        // As client/main.cpp and kolvactl's main() do.
        purchasing::registerKinds();
        sales::registerKinds();
        warehouse::registerKinds();
    }

    // 13 document kinds and the two settlement kinds in_fk and show_sk are expected. Findings from
    // every kind are collected, so one failure reports all of them.
    void registeredKindsAreSound() {
        const QStringList words = documentKindWords();
        QCOMPARE(words.size(), 13);
        QStringList found;
        for (const QString& w : words)
            found << validate(*documentKind(w));
        const QStringList settlements = settlementKindWords();
        QCOMPARE(settlements, (QStringList{"in_fk", "show_sk"}));
        for (const QString& w : settlements)
            found << validate(*settlementKind(w));
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    }

    // Each case copies its base kind, requires the copy to validate clean, breaks it, and requires
    // some finding to start with the expected name. For example, inKind given an out_store
    // movement must yield "in: movements[0]: …".
    void contradictionsAreRefused() {
        const QList<Broken> cases{
            {"movement without a warehouse field", &inKind,
             [](DocumentKind& k) {
                 // An out_store movement needs a warehouse field that inKind's header does not
                 // offer.
                 k.movements = {{"out_store", 1}};
             },
             "in: movements[0]"},
            {"warehouse field dropped from the header", &outKind,
             [](DocumentKind& k) {
                 // Dropping the Store field is reported against the movement that needs it, not
                 // against the header.
                 k.header.removeIf([](const HeaderField& h) { return h.kind == F::Store; });
             },
             "out: movements[0]"},
            {"stock tested with nothing leaving", &loanKind,
             [](DocumentKind& k) {
                 // checkStock with the first mode's factor at 1 is reported under checkStock.
                 k.checkStock = true;
                 k.modes[0].factor = 1;
             },
             "loan: checkStock"},
            {"side row whose table is not removed with the document", &toxfKind,
             [](DocumentKind& k) { k.sidePostings.clear(); }, "toxf: sideRows[0]"},
            {"side row from a header value the kind lacks", &showXkKind,
             [](DocumentKind& k) {
                 k.sideRows[0].values[6] = {"sk_check", "cheque"};
             },
             "show_xk: sideRows[0]"},
            {"side row into a column its table lacks", &togfKind,
             [](DocumentKind& k) {
                 k.sideRows[0].values.append({QStringLiteral("sk_money"), QStringLiteral("-net")});
             },
             "togf: sideRows[0]"},
            {"check on a header column the kind does not have", &badKind,
             [](DocumentKind& k) {
                 // The appended check is expected at index 9, so badKind has nine checks, indices
                 // 0 to 8.
                 k.checks << SaveCheck{T::Required, "gfdm", "供货单位空"};
             },
             "bad: checks[9]"},
            {"check on a line column the kind does not have", &chgKind,
             [](DocumentKind& k) { k.checks[8].column = "wz_nmae"; }, "chg: checks[8]"},
            {"total into a column the header lacks", &buy1Kind,
             [](DocumentKind& k) { k.headerListTotal = "my_money"; }, "buy1: headerListTotal"},
            {"list total on lines without list amounts", &checkKind,
             [](DocumentKind& k) {
                 // The appended box is expected as totalBoxes[2], so checkKind has two total
                 // boxes.
                 k.totalBoxes << DocumentKind::TotalBox{DocumentKind::TotalBox::Of::List, "listEdit", "码洋"};
             },
             "check: totalBoxes[2]"},
            {"CSV column the lines lack", &inKind, [](DocumentKind& k) { k.csvColumns[6] = "my_money"; },
             "in: csvColumns[6]"},
            {"CSV header word not in the exported header", &reshowKind,
             [](DocumentKind& k) { k.csvHeaderWord = "商品名称"; }, "reshow: csvHeaderWord"},
            {"CSV titles and columns of different counts", &showKind,
             [](DocumentKind& k) { k.csvColumns.removeLast(); }, "show: csvHeader"},
            {"headerIntoLines column not stored in the lines", &toxfKind,
             [](DocumentKind& k) { k.headerIntoLines = {"show_code"}; }, "toxf: headerIntoLines[0]"},
            {"two header fields of one object name", &inKind,
             [](DocumentKind& k) { k.header[1].objectName = "departmentBox"; }, "in: object names"},
            {"a total box named like a link", &showKind,
             [](DocumentKind& k) { k.totalBoxes[0].objectName = "seek_cxBitBtn"; }, "show: object names"},
            {"a mode named like a header field", &checkKind,
             [](DocumentKind& k) { k.modes[1].objectName = "storeBox"; }, "check: object names"},
            {"a mode without object name", &loanKind, [](DocumentKind& k) { k.modes[0].objectName.clear(); },
             "loan: modes[0]"},
            {"two grid columns of one key", &togfKind, [](DocumentKind& k) { k.columns[1].key = "wz_code"; },
             "togf: columns"},
            {"priced lines without a default price rule", &toxfKind,
             [](DocumentKind& k) { k.priceRules.clear(); }, "toxf: priceRules"},
            {"price rule on a column the goods lack", &buy1Kind,
             [](DocumentKind& k) { k.priceRules[1].discountColumn = "rate_buy"; }, "buy1: priceRules[1]"},
            {"lockValues without lockColumn", &reshowKind, [](DocumentKind& k) { k.lockColumn.clear(); },
             "reshow: lockValues"},
            {"replacing a stored number that a check refuses", &buy1Kind,
             [](DocumentKind& k) {
                 // A NotStored check placed first is reported as "checks", with no index.
                 k.checks.prepend(SaveCheck{T::NotStored, {}, "已经存在"});
             },
             "buy1: checks"},
            {"order import without the column it goes into", &inKind,
             [](DocumentKind& k) { k.orderImport.intoColumns.removeLast(); }, "in: orderImport.intoColumns"},
            {"order import without tables", &showKind,
             [](DocumentKind& k) { k.orderImport.headerTable.clear(); }, "show: orderImport"},
            {"order import without a field taking the lines", &togfKind,
             [](DocumentKind& k) {
                 k.header.removeIf([](const HeaderField& h) { return h.kind == F::OrderImport; });
             },
             "togf: orderImport"},
            {"order closed without its status", &inKind,
             [](DocumentKind& k) { k.orderImport.closeStatus.clear(); }, "in: orderImport.closeStatus"},
            {"answer question without its key", &togfKind, [](DocumentKind& k) { k.answerKey.clear(); },
             "togf: answerKey"},
            {"person without a department", &outKind,
             [](DocumentKind& k) {
                 // With the Department field gone, the finding names header[0].
                 k.header.removeIf([](const HeaderField& h) { return h.kind == F::Department; });
             },
             "out: header[0]"},
            {"party field on another column than the party's", &showKind,
             [](DocumentKind& k) { k.partyColumn = "gfdm"; }, "show: header[2]"},
            {"choice from a list that does not exist", &buy1Kind,
             [](DocumentKind& k) { k.header[5].choiceColumn = "status"; }, "buy1: header[5]"},
            {"printed column the lines lack", &chgKind,
             [](DocumentKind& k) { k.layouts[0].columns << "wz_money"; }, "chg: layouts[0]"},
            {"printed party value of a kind without party", &badKind,
             [](DocumentKind& k) {
                 // The appended field is expected as printInfo[3], so badKind prints three info
                 // fields.
                 k.printInfo << PrintField{"供货单位：", "partyname"};
             },
             "bad: printInfo[3]"},
            {"printed format the printer does not know", &showKind,
             [](DocumentKind& k) { k.layouts[2].format = "24x12"; }, "show: layouts[2]"},
            {"type1 beside modes", &loanKind, [](DocumentKind& k) { k.type1 = "借出"; }, "loan: type1"},
            {"type1 not stored in the lines", &showLsKind,
             [](DocumentKind& k) { k.lineColumns.removeAll("type1"); }, "show_ls: lineColumns"},
            {"stored header column its table lacks", &showLsKind,
             [](DocumentKind& k) { k.headerColumns << "yes_tk"; }, "show_ls: headerColumns[17]"},
        };
        // Unmatched cases are collected instead of failing at the first one, so one run lists
        // every case with the findings validate actually returned.
        QStringList failures;
        for (const Broken& c : cases) {
            DocumentKind k = c.base();
            // An unsound base kind stops the whole test here, since any later finding could come
            // from the base rather than the break.
            QVERIFY2(validate(k).isEmpty(), c.what); // the registered kind itself is sound
            c.breakIt(k);
            const QStringList found = validate(k);
            // The trailing ": " in the match keeps "buy1: checks" from being satisfied by a
            // finding such as "buy1: checks[0]: …".
            const bool named = std::any_of(found.cbegin(), found.cend(),
                                           [&](const QString& m) { return m.startsWith(c.expected + ": "); });
            if (!named)
                failures << QStringLiteral("%1: expected \"%2: …\", got [%3]")
                                .arg(QLatin1String(c.what), c.expected, found.join(QStringLiteral("; ")));
        }
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
    }

    // Three breaks are made at once to in_fk, and each must be named. This shows validate reports
    // every finding, not only the first.
    void settlementContradictionsAreRefused() {
        SettlementKind s = supplierPaymentKind();
        QVERIFY(validate(s).isEmpty());
        s.docColumn = QStringLiteral("show_code");
        s.sources[1].refColumn = QStringLiteral("show_code");
        s.header.header[3].objectName = QStringLiteral("sfk_sourceBox");
        const QStringList found = validate(s);
        for (const char* expected : {"in_fk: docColumn: ", "in_fk: sources[1]: ", "in_fk: object names: "})
            QVERIFY2(std::any_of(found.cbegin(), found.cend(),
                                 [&](const QString& m) { return m.startsWith(QLatin1String(expected)); }),
                     qPrintable(QStringLiteral("%1 not in [%2]")
                                    .arg(QLatin1String(expected), found.join(QStringLiteral("; ")))));
    }
};

QTEST_GUILESS_MAIN(TestKinds)
#include "tst_kinds.moc"
