/*
 * Tests DocumentStore for the stock-in kind against every engine: line amounts and their rounding,
 * the checks a save runs and the order of their messages, and storing a header with its lines and
 * stock in one step. It also covers loading, day lists, next numbers, scanning, and CSV export and
 * import. init() gives each test a fresh database with its schema, three goods and one supplier,
 * and a store built on it. The helpers line() and header() build a line and a header with every
 * field the checks need, and tests change one field at a time. After each refusal or failure,
 * tests count rows to show that no table changed.
 */
#include "db.h"
#include "document.h"
#include "errors.h"
#include "gbk.h"
#include "buykinds.h"
#include "inkind.h"
#include "returnkinds.h"
#include "testdb.h"

#include <QFile>
#include <QTest>

using namespace kolva;

namespace {
// Builds a line from its editable fields only. The amounts are left for recompute(), and the goods
// details for fillFromGoods().
DocLine line(const QString& goods, double num, double price, double discount, const QString& remark = {}) {
    DocLine l;
    l.values = {{"wz_code", goods}, {"wz_num", num}, {"wz_price", price}, {"tax_rate", discount}, {"remark", remark}};
    return l;
}

// Every field is filled, so a test can empty a single field and see just its message.
QVariantMap header(const QString& number) {
    return {{"code", number},          {"date1", QDate(2026, 12, 14)}, {"input_date", QDate(2026, 12, 14)},
            {"name1", "李建国"},        {"input_name", "超级用户"},     {"store", "总仓"},
            {"gfdm", "C00001"},        {"explain", "首批"},            {"department", "采购部"},
            {"buy1_code", ""}};
}
} // namespace

class TestDocument : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDb> t;
    // Works on the stock-in kind, except where csvImportRefusesTextInTheReturnsListAmount builds a
    // store for a return kind.
    std::unique_ptr<DocumentStore> s;
    Db& db() { return t->db(); }
    double stock(const QString& goods) {
        // Stock is read for the 总仓 warehouse only, which is the one every header() names.
        return db().number("SELECT num FROM kc_name_all WHERE code1 = ? AND store = '总仓'", {goods});
    }

private slots:
    void initTestCase_data() { test::addEngines(); }
    void init() {
        QFETCH_GLOBAL(QString, engine);
        t = std::make_unique<test::TestDb>(engine);
        t->createSchema();
        s = std::make_unique<DocumentStore>(t->db(), inKind());
        // The barcode of A-00002 is the text A-00001, which is another goods code; scanning() uses
        // this to show that codes are matched before barcodes.
        db().exec("INSERT INTO wzdm (code, name, shape, units, all_price, rate_in, ck_inprice, txm_code) VALUES "
                  "('A-00001', '围城', '32开', '本', 29.8, 80, 20, '9787020024759'), "
                  "('A-00002', '边城', '16开', '册', 18, 75, 12, 'A-00001'), "
                  "('A-00003', '家', '', '本', 0.5, 100, 0.5, '')");
        db().exec("INSERT INTO gfdm (code, unitname) VALUES ('C00001', '人民文学出版社')");
    }
    void cleanup() {
        s.reset();
        t.reset();
    }

    void amounts_data() {
        QTest::addColumn<double>("num");
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("discount");
        QTest::addColumn<double>("list");
        QTest::addColumn<double>("net");
        // Net is list × discount / 100, rounded to cents with ties going to even. 0.50 × 5% =
        // 0.025 gives 0.02, 1.50 × 5% = 0.075 gives 0.08, and 12 × 29.80 = 357.60 at 80 gives
        // 286.08.
        QTest::newRow("tie to even down") << 1.0 << 0.50 << 5.0 << 0.50 << 0.02;
        QTest::newRow("tie to even up") << 1.0 << 1.50 << 5.0 << 1.50 << 0.08;
        QTest::newRow("plain") << 12.0 << 29.80 << 80.0 << 357.60 << 286.08;
        QTest::newRow("zero quantity") << 0.0 << 10.0 << 100.0 << 0.0 << 0.0;
    }
    void amounts() {
        QFETCH(double, num);
        QFETCH(double, price);
        QFETCH(double, discount);
        QFETCH(double, list);
        QFETCH(double, net);
        DocLine l = line("A-00001", num, price, discount);
        // recompute() writes the list amount into wz_money and the net amount into all_money, from
        // the quantity, price and discount.
        s->recompute(l);
        QCOMPARE(l.values.value("wz_money").toDouble(), list);
        QCOMPARE(l.values.value("all_money").toDouble(), net);
    }

    void saveChecks_data() {
        QTest::addColumn<QVariantMap>("changes");
        QTest::addColumn<bool>("withLines");
        QTest::addColumn<QStringList>("messages");
        // Without lines, the single blank line counts as no data.
        QTest::newRow("no lines") << QVariantMap{} << false << QStringList{"没有数据, 不能存盘"};
        // Goods without a quantity store no line: an empty header would be stored.
        QTest::newRow("only quantity 0") << QVariantMap{{"zero", true}} << true << QStringList{"没有数据, 不能存盘"};
        // An emptied department and a three-character number each give their own message, in this
        // order.
        QTest::newRow("department and short number")
            << QVariantMap{{"department", ""}, {"code", "123"}} << true
            << QStringList{"采购部门空，不能存盘", "进仓单号长度必须大于4位"};
        // With the buyer and the supplier both empty, only the buyer's message comes.
        QTest::newRow("only the first empty field") << QVariantMap{{"name1", ""}, {"gfdm", ""}} << true
                                                    << QStringList{"采购人空，不能存盘"};
        QTest::newRow("warehouse") << QVariantMap{{"store", ""}} << true << QStringList{"仓库空，不能存盘"};
        QTest::newRow("letters at the end") << QVariantMap{{"code", "CG-26121400A1"}} << true
                                            << QStringList{"进仓单号最后4位必须为数字"};
        // A leading blank gives only 单号不能为空, without the length or digit messages.
        QTest::newRow("leading blank") << QVariantMap{{"code", " 2612140001"}} << true << QStringList{"单号不能为空"};
        // An empty number breaks all three number rules at once.
        QTest::newRow("empty number") << QVariantMap{{"code", ""}} << true
                                      << QStringList{"进仓单号空，不能存盘", "进仓单号长度必须大于4位", "进仓单号最后4位必须为数字"};
    }
    void saveChecks() {
        QFETCH(QVariantMap, changes);
        QFETCH(bool, withLines);
        QFETCH(QStringList, messages);
        QVariantMap h = header("CG-2612140001");
        for (auto it = changes.cbegin(); it != changes.cend(); ++it)
            h[it.key()] = it.value();
        // The zero row sets the first line's quantity to 0 as well. The second line always has 0.
        const double qty = changes.value("zero").toBool() ? 0 : 1;
        const QList<DocLine> lines = withLines ? QList<DocLine>{line("A-00001", qty, 1, 100), line("A-00002", 0, 1, 100)}
                                               : QList<DocLine>{line("", 0, 0, 0)};
        QCOMPARE(s->save(h, lines), messages);
        // Every refusal leaves in_name empty.
        QCOMPARE(db().scalar("SELECT count(*) FROM in_name").toInt(), 0);
    }

    // Quantities, prices, discounts and amounts no shop has are refused with their column named, before
    // anything is stored (1e308 would make every total infinite).
    void magnitudesNoShopHasAreRefused_data() {
        QTest::addColumn<double>("num");
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("discount");
        QTest::addColumn<QString>("message");
        // The limits are: quantity 1e8, price 1e7 in size whatever its sign, discount 1e4, list
        // amount 1e11. The offending value follows the colon.
        QTest::newRow("quantity") << 1e308 << 1.0 << 100.0 << "数量超出范围(最大100000000),不能存盘: 1e+308";
        QTest::newRow("negative price") << 1.0 << -2e7 << 100.0 << "价格超出范围(最大10000000),不能存盘: -20000000";
        QTest::newRow("discount") << 1.0 << 1.0 << 1e5 << "折扣超出范围(最大10000),不能存盘: 100000";
        // 1e8 × 1e7 = 1e15. Each value is at its own limit, but the list amount passes 1e11.
        QTest::newRow("amount of both") << 1e8 << 1e7 << 100.0 << "码洋超出范围(最大100000000000),不能存盘: 1e+15";
        // 1e4 × 1e7 = 1e11 sits exactly on the amount limit and is stored.
        QTest::newRow("largest of each") << 1e4 << 1e7 << 100.0 << "";
    }
    void magnitudesNoShopHasAreRefused() {
        QFETCH(double, num);
        QFETCH(double, price);
        QFETCH(double, discount);
        QFETCH(QString, message);
        // The faulty line comes second, so the refusal must also keep the valid first line from
        // being stored.
        const QStringList said = s->save(header("CG-2612140001"), {line("A-00002", 1, 1, 100), line("A-00001", num, price, discount)});
        QCOMPARE(said, message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(db().scalar("SELECT count(*) FROM in_name").toInt(), message.isEmpty() ? 1 : 0);
        // The stock of A-00002 rises by its single copy only when the save goes through.
        QCOMPARE(stock("A-00002"), message.isEmpty() ? 1.0 : 0.0);
    }

    void savingStoresLinesAndStock() {
        // The A-00002 line with quantity 0 and the empty line are skipped, so two lines are
        // stored.
        const QList<DocLine> lines{line("A-00001", 10, 29.8, 80, "破损两本"), line("A-00002", 0, 18, 75),
                                   line("", 0, 0, 0), line("A-00003", 1, 0.5, 5)};
        QCOMPARE(s->save(header("CG-2612140001"), lines), QStringList());
        QCOMPARE(db().scalar("SELECT count(*) FROM in_all WHERE code = 'CG-2612140001'").toInt(), 2);
        // The net is 10 × 29.80 × 80% = 238.40, plus 0.50 × 5% = 0.025 rounded to 0.02, giving
        // 238.42. The list total is 298 + 0.5 = 298.5.
        QCOMPARE(db().number("SELECT all_money FROM in_name"), 238.42);
        QCOMPARE(db().number("SELECT my_money FROM in_name"), 298.5);
        // A line takes its store from the header.
        QCOMPARE(db().scalar("SELECT store FROM in_all WHERE wz_code = 'A-00003'").toString(), QString("总仓"));
        QCOMPARE(stock("A-00001"), 10.0);
        QCOMPARE(stock("A-00003"), 1.0);
        // A line with quantity 0 creates no stock row at all.
        QCOMPARE(db().scalar("SELECT count(*) FROM kc_name_all WHERE code1 = 'A-00002'").toInt(), 0);

        // The same number again is refused; nothing changes.
        QCOMPARE(s->save(header("CG-2612140001"), {line("A-00001", 5, 1, 100)}),
                 QStringList{"此进仓单号已经存在，不能存盘"});
        QCOMPARE(stock("A-00001"), 10.0);
        QCOMPARE(db().scalar("SELECT count(*) FROM in_all").toInt(), 2);
        // With another fault as well, the save tells just what the checks tell.
        QVariantMap noDepartment = header("CG-2612140001");
        noDepartment.remove("department");
        const QStringList refusals = s->save(noDepartment, {line("A-00001", 5, 1, 100)});
        // The refused save returns exactly check()'s list for the same header and lines.
        QCOMPARE(refusals, s->check(noDepartment, {line("A-00001", 5, 1, 100)}));
        QVERIFY(!refusals.isEmpty());
        QCOMPARE(db().scalar("SELECT count(*) FROM in_all").toInt(), 2);

        // Loading gives the header, the supplier's name and the lines with their goods descriptions.
        const DocumentStore::Loaded doc = s->load("CG-2612140001");
        QCOMPARE(doc.header.value("partyname").toString(), QString("人民文学出版社"));
        QCOMPARE(doc.header.value("date1").toDate(), QDate(2026, 12, 14));
        QCOMPARE(doc.lines.size(), 2);
        QCOMPARE(doc.lines[0].values.value("wz_name").toString(), QString("围城"));
        QCOMPARE(doc.lines[0].values.value("remark").toString(), QString("破损两本"));
        // An unknown number loads an empty header and throws nothing.
        QVERIFY(s->load("NOPE-0001").header.isEmpty());

        QCOMPARE(s->save(header("CG-2612140002"), {line("A-00002", 2, 18, 75)}), QStringList());
        QCOMPARE(s->dayList(QDate(2026, 12, 14)), (QStringList{"CG-2612140001", "CG-2612140002"}));
        // The next number follows the day's last one, so 0002 is followed by 0003. A day with no
        // documents gives an empty string.
        QCOMPARE(s->nextNumber(QDate(2026, 12, 14)), QString("CG-2612140003"));
        QCOMPARE(s->nextNumber(QDate(2026, 12, 13)), QString());
    }

    void aFailureInTheMiddleStoresNothing() {
        // The engine is read again because the trigger syntax differs. postgres needs a plpgsql
        // function, while the other engine takes a WHEN clause with RAISE(ABORT).
        QFETCH_GLOBAL(QString, engine);
        // The database refuses the second line: the header, the first line and the stock stay untouched.
        if (engine == "postgres") {
            db().exec("CREATE FUNCTION refuse_line() RETURNS trigger AS $$ BEGIN "
                      "IF NEW.wz_code = 'A-00002' THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql");
            db().exec("CREATE TRIGGER refuse BEFORE INSERT ON in_all FOR EACH ROW EXECUTE FUNCTION refuse_line()");
        } else {
            db().exec("CREATE TRIGGER refuse BEFORE INSERT ON in_all WHEN NEW.wz_code = 'A-00002' "
                      "BEGIN SELECT RAISE(ABORT, 'refused'); END");
        }
        // The first line is inserted before the trigger refuses the second. Empty tables
        // afterwards show that the header, lines and stock were undone together.
        QVERIFY_THROWS_EXCEPTION(DbError, s->save(header("CG-2612140001"),
                                                  {line("A-00001", 3, 1, 100), line("A-00002", 4, 1, 100)}));
        QCOMPARE(db().scalar("SELECT count(*) FROM in_name").toInt(), 0);
        QCOMPARE(db().scalar("SELECT count(*) FROM in_all").toInt(), 0);
        QCOMPARE(db().scalar("SELECT count(*) FROM kc_name_all").toInt(), 0);
    }

    void scanning() {
        // A barcode finds its goods code.
        QCOMPARE(s->goodsForScan("9787020024759"), QString("A-00001"));
        // A text that is a goods code is taken as the code before barcodes are searched.
        QCOMPARE(s->goodsForScan("A-00001"), QString("A-00001"));
        // Text matching no code or barcode gives an empty code.
        QCOMPARE(s->goodsForScan("000"), QString());
        DocLine l = line("A-00001", 1, 0, 0);
        // 进价转入 takes the purchase price ck_inprice 20 at discount 100. 定价转入 takes the list price
        // all_price 29.8 at rate_in 80.
        QVERIFY(s->fillFromGoods(l, "进价转入"));
        QCOMPARE(l.values.value("wz_price").toDouble(), 20.0);
        QCOMPARE(l.values.value("tax_rate").toDouble(), 100.0);
        QVERIFY(s->fillFromGoods(l, "定价转入"));
        QCOMPARE(l.values.value("wz_price").toDouble(), 29.8);
        QCOMPARE(l.values.value("tax_rate").toDouble(), 80.0);
        DocLine unknown = line("Z-1", 1, 0, 0);
        // Goods not found in wzdm fill nothing and return false.
        QVERIFY(!s->fillFromGoods(unknown));
    }

    void csvRoundTrip() {
        const QString path = t->dir() + "/lines.csv";
        // The second remark holds commas, one of them at the end.
        QList<DocLine> lines{line("A-00001", 10, 29.8, 80, "注意"), line("A-00002", 2, 18, 75, "先付,后发,")};
        for (DocLine& l : lines) {
            s->fillFromGoods(l);
            s->recompute(l);
        }
        s->exportCsv(path, lines);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // The file is GBK with CRLF line ends and a fixed header row.
        QVERIFY(bytes.startsWith(gbk::encode("书号,图书名称,图书规格,计量单位,单价,数量,码洋,税率(％),实洋,备注") + "\r\n"));
        // Numbers are written without trailing zeros: 298, 238.4.
        QVERIFY(bytes.contains(gbk::encode("\r\nA-00001,围城,32开,本,29.8,10,298,80,238.4,注意\r\n")));
        // The remark is the last field: its commas stay, and the import gives them back.
        QVERIFY(bytes.endsWith(gbk::encode(",先付,后发,\r\n")));
        f.close();
        // An empty list of lines already present means every row is imported.
        const QList<DocLine> back = s->importCsv(path, {});
        QCOMPARE(back.size(), 2);
        for (int i = 0; i < 2; ++i)
            for (const char* c : {"wz_code", "wz_name", "wz_num", "wz_price", "tax_rate", "remark"})
                QCOMPARE(back[i].values.value(c).toString(), lines[i].values.value(c).toString());
        // Lines already in the window are skipped.
        QCOMPARE(s->importCsv(path, {lines[0]}).size(), 1);
        // No csv sidecar copy is made.
        QVERIFY(!QFile::exists(t->dir() + "/lines.txt"));
    }

    // Text in a number field is not read as 0: the file is refused, naming the line and the field.
    void csvImportRefusesTextInNumbers_data() {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("chinese quantity") << "A-00001,围城,,,20,6,,,,\r\nA-00002,边城,,,18,十八,,,,\r\n"
                                          << "第3行的数量不是数字: 十八";
        QTest::newRow("quantity with unit") << "A-00001,围城,,,20,3件,,,,\r\n" << "第2行的数量不是数字: 3件";
        QTest::newRow("nan price") << "A-00001,围城,,,nan,1,,,,\r\n" << "第2行的单价不是数字: nan";
        QTest::newRow("infinite discount") << "A-00001,围城,,,1,1,,inf,,\r\n" << "第2行的税率(％)不是数字: inf";
        // 1e309 is beyond the range of a double and is refused like text.
        QTest::newRow("overflow") << "A-00001,围城,,,1,1e309,,,,\r\n" << "第2行的数量不是数字: 1e309";
    }
    void csvImportRefusesTextInNumbers() {
        QFETCH(QString, body);
        QFETCH(QString, message);
        const QString path = t->dir() + "/in.csv";
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Each body is preceded by the stock-in header row and encoded as GBK.
        f.write(gbk::encode("书号,图书名称,图书规格,计量单位,单价,数量,码洋,税率(％),实洋,备注\r\n" + body));
        f.close();
        try {
            s->importCsv(path, {});
            QFAIL("a line with text in a number field was read");
        } catch (const Error& e) {
            // The error adds a second line saying that nothing was imported.
            QCOMPARE(e.text(), message + "\n请改正后再导入,没有导入任何数据");
        }
    }

    // The returns' files carry the list amount in a column their window tables hold under another name:
    // it is still a stored number, and text there refuses the file as it does in every other kind.
    void csvImportRefusesTextInTheReturnsListAmount_data() {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("line");
        // Each line puts 十八 in the column the kind's csvHeader calls 码洋. The sales return has one
        // column fewer before it.
        QTest::newRow("purchase return") << "togf" << "A-00001,围城,,,20,6,十八,,,";
        QTest::newRow("sales return") << "toxf" << "A-00001,围城,,20,6,十八,,,";
    }
    void csvImportRefusesTextInTheReturnsListAmount() {
        QFETCH(QString, word);
        QFETCH(QString, line);
        // word picks the kind; a store for it is built below instead of using s.
        const DocumentKind& kind = word == "togf" ? togfKind() : toxfKind();
        const QString path = t->dir() + "/return.csv";
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The kind's own csvHeader is used as the header row, so the file is read until it reaches
        // the bad field.
        f.write(gbk::encode(kind.csvHeader + "\r\n" + line + "\r\n"));
        f.close();
        try {
            DocumentStore(t->db(), kind).importCsv(path, {});
            QFAIL("text in the list amount was read");
        } catch (const Error& e) {
            QCOMPARE(e.text(), QStringLiteral("第2行的码洋不是数字: 十八\n请改正后再导入,没有导入任何数据"));
        }
    }

    void csvImportOfHandMadeFiles() {
        const QString path = t->dir() + "/in.csv";
        QFile f(path);
        // A remark with commas, a line without goods, a line without commas, empty numbers.
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The first line is given as raw bytes followed by an extra field x. It is accepted as a
        // header, while a plain code,name header is refused below.
        f.write(QByteArray("\xca\xe9\xba\xc5,\xcd\xbc\xca\xe9\xc3\xfb\xb3\xc6,x\r\n"
                           "A-00001,a,,b,,,,,,r1,r2\r\n,n,,,1,1\r\nA-00002\r\nA-00003,c,,,2,3,,,,\r\n"));
        f.close();
        // Of the four data rows, only A-00001 and A-00003 are read; the row without goods and the
        // row without commas are dropped. The fields after the tenth join the remark again as
        // r1,r2.
        const QList<DocLine> read = s->importCsv(path, {});
        QCOMPARE(read.size(), 2);
        QCOMPARE(read[0].values.value("remark").toString(), QString("r1,r2"));
        QCOMPARE(read[0].values.value("wz_num").toDouble(), 0.0); // empty numbers are 0
        // The fifth and sixth fields are the price and the quantity, as in the header row.
        QCOMPARE(read[1].values.value("wz_price").toDouble(), 2.0);
        QCOMPARE(read[1].values.value("wz_num").toDouble(), 3.0);

        QVERIFY(f.open(QIODevice::WriteOnly));
        // This second file overwrites the first. Without the expected header word, the whole file
        // is refused.
        f.write("code,name\r\nA-00001,x\r\n");
        f.close();
        try {
            s->importCsv(path, {});
            QFAIL("accepted a file without the header word");
        } catch (const Error& e) {
            QCOMPARE(e.text(), QString("你导入的文件的格式不正确"));
        }
    }
};

// QTEST_GUILESS_MAIN runs with only a QCoreApplication, as no window is built here.
QTEST_GUILESS_MAIN(TestDocument)
#include "tst_document.moc"
