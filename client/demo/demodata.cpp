/*
 * Fills an empty database with a made-up bookshop: first the fixed lists, twelve staff, the
 * publishers and customers of the tables below and a configurable number of books, then a run of
 * days ending yesterday, each with deliveries, sales and at times a warehouse document, a purchase
 * order or a customer order. DemoShop drives everything from one seeded random generator and saves
 * each document through the same DocumentStore and SettlementStore services the windows use, so
 * any refusal from them aborts the fill. Shelf keeps the stock each warehouse should hold, so that
 * sales and outgoing documents never ask for more copies than were delivered. fillDemoData refuses
 * a database that already has books and keeps a larger SQLite page cache while it runs.
 */
#include "demodata.h"
#include "db.h"
#include "document.h"
#include "errors.h"
#include "grobals.h"
#include "buykinds.h"
#include "inkind.h"
#include "paykind.h"
#include "receiptkind.h"
#include "settlement.h"
#include "saleskinds.h"
#include "warehousekinds.h"
#include "pinyin.h"

#include <QDate>
#include <cmath>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlQuery>
#include <QStringList>

namespace kolva {

namespace {

// A book category: its code prefixes the book codes ("WX-00001"), its name becomes the book type,
// and one of its words starts each generated title.
struct Category {
    const char* code;
    const char* name;
    const char* words; // title words, space separated
};

const Category kCategories[] = {
    {"WX", "文学", "春天 故乡 远方 城南 雨巷 月光 河流 旧事 长夜 山谷 青春 岁月 星空 归途 花园"},
    {"LS", "历史", "大唐 宋朝 明清 丝路 帝国 王朝 战国 三国 秦汉 史记 边疆 古都 变法 盛世 考古"},
    {"SE", "少儿", "小熊 兔子 恐龙 宇宙 海洋 森林 魔法 童话 冒险 小猫 彩虹 汽车 太空 动物 故事"},
    {"JF", "教辅", "语文 数学 英语 物理 化学 生物 地理 作文 阅读 口算 练习 真题 考点 复习 同步"},
    {"KJ", "科技", "编程 算法 数据 网络 电子 机器 人工智能 芯片 物理学 天文 生命 医学 材料 能源 工程"},
    {"YS", "艺术", "书法 绘画 摄影 音乐 设计 建筑 戏剧 电影 舞蹈 国画 油画 篆刻 陶瓷 园林 服饰"},
    {"SK", "社科", "经济 管理 心理 哲学 法律 社会 教育 传播 文化 城市 乡村 家庭 思想 政治 伦理"},
    {"SH", "生活", "家常菜 茶道 旅行 健身 养生 园艺 手工 烘焙 收纳 育儿 宠物 咖啡 瑜伽 阅读 理财"},
};

// The second half of a title is one of these tails after a category word, so titles repeat while
// the book codes stay unique.
const char* const kTails[] = {"之歌", "简史", "故事", "研究", "入门", "精讲", "笔记", "手册", "全集", "图鉴",
                              "散文集", "小说选", "讲义", "百问", "新编", "概论", "漫谈", "指南", "三十讲", "图解"};

// A character is drawn by index from these strings, so they are plain runs of characters with no
// separators.
const char* const kSurnames = "王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹彭曾肖田董袁潘";
const char* const kGiven = "建国华明伟芳敏静丽强磊军洋勇艳杰娟涛超秀英霞平刚桂兰晓红志文海燕玉梅立新宁";

const char* const kPublishers[] = {
    "人民文学出版社", "中华书局", "商务印书馆", "生活·读书·新知三联书店", "作家出版社", "译林出版社",
    "人民教育出版社", "科学出版社", "中信出版社", "北京大学出版社", "清华大学出版社", "上海译文出版社",
    "浙江少年儿童出版社", "接力出版社", "外语教学与研究出版社", "机械工业出版社", "电子工业出版社",
    "上海古籍出版社", "湖南文艺出版社", "长江文艺出版社", "广西师范大学出版社", "中国青年出版社"};

const char* const kCustomers[] = {
    "第一中学图书馆", "实验小学", "市图书馆", "师范学院图书馆", "育才中学", "新城区文化馆", "科技职业学院",
    "光明小学", "区少年宫", "外国语学校", "第二中学", "理工大学图书馆", "阳光幼儿园", "市档案馆",
    "红星机械厂工会", "博雅培训学校"};

const char* const kRegions[] = {"华东", "华北", "华南", "华中", "西南", "西北", "东北"};

// A 13-digit number beginning 9787 with a valid check digit. The first twelve digits are weighted
// 1,3,1,3…, and the check digit brings the sum up to a multiple of ten: for 978700000000 the sum
// is 9+21+8+21 = 59, which gives (10 - 9) % 10 = 1.
QString isbn(QRandomGenerator& rng) {
    QString digits = QStringLiteral("9787");
    for (int i = 0; i < 8; ++i)
        digits += QChar('0' + int(rng.bounded(10)));
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (digits[i].unicode() - '0') * (i % 2 ? 3 : 1);
    return digits + QChar('0' + (10 - sum % 10) % 10);
}

// A surname of one character and a given name of one or two characters, each length equally
// likely.
QString personName(QRandomGenerator& rng) {
    const QString s = QString::fromUtf8(kSurnames), g = QString::fromUtf8(kGiven);
    QString n = s.at(rng.bounded(int(s.size())));
    n += g.at(rng.bounded(int(g.size())));
    if (rng.bounded(2))
        n += g.at(rng.bounded(int(g.size())));
    return n;
}

void exec(Db& db, const char* sql, const QVariantList& params = {}) { db.exec(QString::fromUtf8(sql), params); }

// save() returns the reasons it refused the document; they are joined into one Error, which ends
// the fill.
void saveOrRefuse(DocumentStore& store, const QVariantMap& header, const QList<DocLine>& lines) {
    if (const QStringList refused = store.save(header, lines); !refused.isEmpty())
        throw Error(refused.join(QLatin1Char(' ')));
}

// SQLite: a bigger page cache while a year of documents is written (the pages of the growing line
// tables and their indexes are read again for every document), the connection's own size afterwards.
struct PageCache {
    Db& db;
    QVariant kept;
    explicit PageCache(Db& d) : db(d) {
        if (db.isPostgres())
            return;
        // Kept as read, so the destructor can put it back; on Postgres it stays invalid and the
        // destructor does nothing.
        kept = db.scalar(QStringLiteral("PRAGMA cache_size"));
        // A negative cache_size counts kibibytes, so -65536 asks for 64 MiB whatever the page
        // size.
        db.exec(QStringLiteral("PRAGMA cache_size=-65536"));
    }
    ~PageCache() {
        // A destructor also runs while an exception unwinds, so a failing restore is swallowed
        // rather than thrown.
        try {
            if (kept.isValid())
                db.exec(QStringLiteral("PRAGMA cache_size=%1").arg(kept.toLongLong()));
        } catch (const DbError&) { // only a setting of this connection; the data is written
        }
    }
};

// What the documents so far left in a warehouse, so that every sale is covered, and the books it ever
// held (to pick from).
struct Shelf {
    QHash<QString, double> quantity;
    QStringList stocked;
    // Only the first add of a book appends it to stocked; later adds only change the count, even
    // down to zero. A book therefore stays in stocked after it runs out, and anyone picking from
    // it must check value().
    void add(const QString& goods, double n) {
        auto it = quantity.find(goods);
        if (it == quantity.end()) {
            quantity.insert(goods, n);
            stocked << goods;
        } else {
            *it += n;
        }
    }
    // A book that was never added reads as 0.
    double value(const QString& goods) const { return quantity.value(goods); }
};

// The demo shop, written step by step: the lists, staff, partners and books in one transaction, then
// each day's documents in one transaction of its own, every document through its service. One random
// sequence drives it all, so the shop is the same every time.
class DemoShop {
public:
    // With the fixed seed, every draw and so every name, price and quantity repeats from run to
    // run. Each store is bound to its document kind once, for the whole fill.
    DemoShop(Db& db, const DemoSizes& sizes)
        : db_(db), sizes_(sizes), rng_(20261214), store_(db, inKind()), sales_(db, showKind()),
          orders_(db, reshowKind()), purchaseOrders_(db, buy1Kind()), returns_(db, togfKind()),
          payments_(db, supplierPaymentKind()), receipts_(db, customerReceiptKind()) {}

    void fill(const std::function<void(int, int)>& progress);

private:
    void masterData();
    void basicLists();
    void staff();
    void partners();
    void books();
    void readGoods();

    void deliveries(const QDate& day, int d);
    void damagedReturn(int d, const QVariantMap& delivery);
    void daySales(const QDate& day, int d);
    void warehouseDocument(const QDate& day, int d);
    void purchaseOrder(const QDate& day, int d);
    void customerOrder(const QDate& day, int d);

    void settle(SettlementStore& s, const QString& party, const QString& doc, double part, QVariantMap header);
    QList<DocLine> randomLines(DocumentStore& kind, const QString& number, int picks, int least, int spread);
    // Seven draws in ten pick the first warehouse and the other three spread over all three, so
    // the first gets 80 % of the documents and each of the others 10 %.
    QString storeForTheDay() { return stores_[rng_.bounded(10) < 7 ? 0 : int(rng_.bounded(3))]; }
    // Codes run from C00001 up to one per publisher, the same numbering partners() gives them, so
    // every pick names a stored supplier.
    QString publisher() {
        return QStringLiteral("C%1").arg(1 + rng_.bounded(int(std::size(kPublishers))), 5, 10, QChar('0'));
    }
    // The same scheme for the customers that partners() writes.
    QString customer() { return QStringLiteral("C%1").arg(1 + rng_.bounded(int(std::size(kCustomers))), 5, 10, QChar('0')); }
    // Called once per delivery and once per planned sale, which matches the total that fill()
    // sets.
    void stepDone() {
        if (progress_)
            progress_(++done_, total_);
    }

    Db& db_;
    const DemoSizes& sizes_;
    QRandomGenerator rng_;
    const QStringList stores_{QStringLiteral("总仓"), QStringLiteral("门市仓"), QStringLiteral("二号库")};
    QStringList buyers_;
    QStringList keepers_; // the warehouse staff
    QList<QPair<QString, QString>> sellers_; // name, department
    QStringList goods_;
    QHash<QString, QPair<double, double>> prices_; // list price, purchase discount
    QHash<QString, Shelf> onHand_; // by warehouse, every one there from the start (references stay valid)
    DocumentStore store_;
    DocumentStore sales_;
    DocumentStore orders_;
    DocumentStore purchaseOrders_;
    DocumentStore returns_;
    SettlementStore payments_;
    SettlementStore receipts_;
    std::function<void(int, int)> progress_;
    int done_ = 0;
    int total_ = 0;
};

// The master data must be committed before readGoods() can list the books. Every warehouse key is
// created before any Shelf reference is taken, so onHand_ never grows during the days.
void DemoShop::fill(const std::function<void(int, int)>& progress) {
    masterData();
    readGoods();
    for (const QString& s : stores_)
        onHand_[s];
    progress_ = progress;
    // Each day counts documentsPerDay deliveries and as many sale attempts; the other documents
    // are not counted. With 365 days and 20 a day, progress runs to 14600.
    total_ = sizes_.days * sizes_.documentsPerDay * 2;
    const QDate today = QDate::currentDate();
    // The loop runs from the oldest day forward, so stock delivered on earlier days is on the
    // shelves for later sales. d is the day's age and sets which periodic documents are made,
    // counted back from today.
    for (int d = sizes_.days; d >= 1; --d) {
        const QDate day = today.addDays(-d);
        // A day's documents in one transaction: each is still saved through its service, but the
        // database commits once a day instead of once a document.
        Db::Transaction dayTx(db_);
        deliveries(day, d);
        daySales(day, d);
        if (d % 3 == 0)
            warehouseDocument(day, d);
        // A database with no books makes no orders, since randomLines() draws by index from
        // goods_.
        if (d % 5 == 0 && !goods_.isEmpty())
            purchaseOrder(day, d);
        if (d % 7 == 0 && !goods_.isEmpty())
            customerOrder(day, d);
        dayTx.commit();
    }
}

void DemoShop::masterData() {
    Db::Transaction tx(db_);
    basicLists();
    staff();
    partners();
    books();
    tx.commit();
    // Twelve staff dealt round five departments give three buyers, two keepers and five sellers.
    // The fallbacks keep the later picks, which index these lists by a random draw, from ever
    // meeting an empty list.
    if (buyers_.isEmpty())
        buyers_ << QStringLiteral("李建国");
    if (keepers_.isEmpty())
        keepers_ << buyers_.first();
    if (sellers_.isEmpty())
        sellers_ << QPair<QString, QString>{QStringLiteral("周敏"), QStringLiteral("门市部")};
}

void DemoShop::basicLists() {
    for (const char* u : {"本", "册", "套", "盒"})
        exec(db_, "INSERT INTO units (units) VALUES (?)", {QString::fromUtf8(u)});
    // mycompany is emptied first, so the shop's details end up as its only row.
    exec(db_, "DELETE FROM mycompany");
    exec(db_, "INSERT INTO mycompany (unitname, tel, fax, address, email, unitnet, bankname, bankcode, taxcode, post) "
              "VALUES ('新华路书店', '0571-87654321', '0571-87654322', '杭州市新华路88号', 'shop@xinhualu.example', "
              "'www.xinhualu.example', '工商银行新华路支行', '1202020309000012345', '91330100MA2XXXXXX1', '310000')");
    // userunit gets a row if it has none; otherwise every existing row is renamed to the shop.
    if (db_.scalar(QStringLiteral("SELECT count(*) FROM userunit")).toInt() == 0)
        exec(db_, "INSERT INTO userunit (userunit, superuser) VALUES ('新华路书店', '超级用户')");
    else
        exec(db_, "UPDATE userunit SET userunit = '新华路书店'");
    for (const auto& [d, s] : {std::pair{"采购部", "CG"}, {"门市部", "MS"}, {"批发部", "PF"}, {"财务部", "CW"}, {"仓储部", "CC"}})
        exec(db_, "INSERT INTO department (department, short) VALUES (?, ?)", {QString::fromUtf8(d), QString::fromUtf8(s)});
    for (const char* r : kRegions)
        exec(db_, "INSERT INTO region (region) VALUES (?)", {QString::fromUtf8(r)});
    for (const auto& [n, p] : {std::pair{"总仓", "城东物流园3号库"}, {"门市仓", "新华路门市二楼"}, {"二号库", "城西仓储中心"}})
        exec(db_, "INSERT INTO ck (storename, storeplace) VALUES (?, ?)", {QString::fromUtf8(n), QString::fromUtf8(p)});
    for (const auto& [n, b, c] : {std::tuple{"现金", "现金", ""}, {"银行转账", "工商银行", "1202020309000012345"},
                                  {"支票", "工商银行", "1202020309000012345"}})
        exec(db_, "INSERT INTO sfk (sfk_name, bank_name, bank_code) VALUES (?, ?, ?)",
             {QString::fromUtf8(n), QString::fromUtf8(b), QString::fromUtf8(c)});
    exec(db_, "INSERT INTO rmb (name1, rate1) VALUES ('人民币', 1), ('美元', 7.1), ('港币', 0.91)");
    // The lists the program fills itself (收款类型, 付款类型, 订单状况, 是否退款) came with the schema.
    exec(db_, "INSERT INTO base (experience, dutycall, area, fp_type, sex) VALUES "
              "('本科', '经理', '城区', '普通发票', '男'), ('大专', '主管', '郊县', '增值税发票', '女'), "
              "('高中', '职员', '外地', '', '')");
}

void DemoShop::staff() {
    const QStringList departments{QStringLiteral("采购部"), QStringLiteral("门市部"), QStringLiteral("批发部"),
                                  QStringLiteral("财务部"), QStringLiteral("仓储部")};
    // Departments are dealt in turn (i % 5). The first five staff get 主管 as duty and the rest 职员,
    // odd positions are women, and codes run from 001 to 012.
    for (int i = 0; i < 12; ++i) {
        const QString name = personName(rng_);
        const QString dept = departments[i % departments.size()];
        if (dept == QStringLiteral("采购部"))
            buyers_ << name;
        if (dept == QStringLiteral("仓储部"))
            keepers_ << name;
        if (dept == QStringLiteral("门市部") || dept == QStringLiteral("批发部"))
            sellers_.append({name, dept});
        exec(db_, "INSERT INTO name (code, name, sex, department, duty, tel, empowers) VALUES (?, ?, ?, ?, ?, ?, ?)",
             {QStringLiteral("%1").arg(i + 1, 3, 10, QChar('0')), name, i % 2 ? QStringLiteral("女") : QStringLiteral("男"),
              dept, i < 5 ? QStringLiteral("主管") : QStringLiteral("职员"),
              QStringLiteral("138%1").arg(rng_.bounded(10000000, 99999999)), QStringLiteral("是")});
    }
}

void DemoShop::partners() {
    int p = 0;
    // ++p both numbers the code and picks the region, so the first publisher gets region 1 and
    // every seventh wraps round to region 0.
    for (const char* pub : kPublishers) {
        const QString name = QString::fromUtf8(pub);
        exec(db_, "INSERT INTO gfdm (code, unitname, short, name, tel, address, region, bankname) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
             {QStringLiteral("C%1").arg(++p, 5, 10, QChar('0')), name, TpinyinForm::MakeSpellCode(name, 0), name,
              QStringLiteral("010-6%1").arg(rng_.bounded(1000000, 9999999)), QStringLiteral("北京市"),
              QString::fromUtf8(kRegions[p % 7]), QStringLiteral("建设银行")});
    }
    int c = 0;
    for (const char* cust : kCustomers) {
        const QString name = QString::fromUtf8(cust);
        exec(db_, "INSERT INTO xfdm (code, unitname, short, name, region, card_rate) VALUES (?, ?, ?, ?, ?, 100)",
             {QStringLiteral("C%1").arg(++c, 5, 10, QChar('0')), name, TpinyinForm::MakeSpellCode(name, 0), name,
              QString::fromUtf8(kRegions[c % 7])});
    }
}

void DemoShop::books() {
    for (const Category& cat : kCategories)
        exec(db_, "INSERT INTO wzdml (code, name, short, unit) VALUES (?, ?, ?, '本')",
             {QString::fromUtf8(cat.code), QString::fromUtf8(cat.name), TpinyinForm::MakeSpellCode(QString::fromUtf8(cat.name), 0)});
    QHash<QString, int> counters;
    for (int b = 0; b < sizes_.books; ++b) {
        const Category& cat = kCategories[rng_.bounded(int(std::size(kCategories)))];
        const QStringList words = QString::fromUtf8(cat.words).split(QLatin1Char(' '));
        const QString title = words[rng_.bounded(int(words.size()))] + QString::fromUtf8(kTails[rng_.bounded(int(std::size(kTails)))]);
        const QString code = QString::fromUtf8(cat.code) + QStringLiteral("-%1").arg(++counters[QString::fromUtf8(cat.code)], 5, 10, QChar('0'));
        // bounded(80, 1280) draws 80…1279, so list prices run from 8.0 to 127.9 in steps of 0.1;
        // the purchase discount rateIn is one of 55, 60, …, 80.
        const double price = double(rng_.bounded(80, 1280)) / 10.0 + 0.0;
        const double rateIn = 55 + rng_.bounded(6) * 5;
        // The purchase price is the list price times the discount, kept to cents: 40.0 at 60 gives
        // qRound(2400) / 100 = 24.00. The selling discount is 100, 95 or 90. A braced list is
        // evaluated left to right, so the draws keep the same order on every run.
        exec(db_, "INSERT INTO wzdm (code, name, type, short, shape, units, ck_inprice, ck_show, alarm_point, "
                  "alarm_point_hight, rate_in, rate_show, txm_code, all_price, auther, hw_code, produce_ph) "
                  "VALUES (?, ?, ?, ?, ?, '本', ?, ?, 5, 200, ?, ?, ?, ?, ?, ?, ?)",
             {code, title, QString::fromUtf8(cat.name), TpinyinForm::MakeSpellCode(title, 0),
              rng_.bounded(3) ? QStringLiteral("16开") : QStringLiteral("32开"), double(qRound(price * rateIn)) / 100.0,
              price, rateIn, 100.0 - rng_.bounded(3) * 5, isbn(rng_), price, personName(rng_),
              QStringLiteral("%1-%2").arg(QChar('A' + rng_.bounded(6))).arg(rng_.bounded(1, 40), 2, 10, QChar('0')),
              QString::fromUtf8(kPublishers[rng_.bounded(int(std::size(kPublishers)))])});
    }
}

// Read back in code order once the master data is committed. goods_ is what every document picks
// from, and prices_ holds each book's list price and rate_in for the deliveries.
void DemoShop::readGoods() {
    QSqlQuery q = db_.exec(QStringLiteral("SELECT code, all_price, rate_in FROM wzdm ORDER BY code"));
    while (q.next()) {
        goods_ << q.value(0).toString();
        prices_.insert(q.value(0).toString(), {q.value(1).toDouble(), q.value(2).toDouble()});
    }
}

// Settling a document: the open amount or part of it, in the window's form.
void DemoShop::settle(SettlementStore& s, const QString& party, const QString& doc, double part, QVariantMap header) {
    // openDocuments lists the party's unsettled documents. Only this document's row gets an
    // amount, a share of its open balance rounded with llround; every other row is left as it
    // came.
    QList<SettleRow> rows = s.openDocuments(party);
    for (SettleRow& r : rows)
        if (r.doc == doc && r.open() > 0)
            r.now = fromCents(qint64(std::llround(r.open() * part)));
    header.insert(s.kind().partyColumn, party);
    // The kind's settledShownWithSelf flag decides which of the two account labels goes into its
    // kind column.
    header.insert(s.kind().kindColumn, s.kind().settledShownWithSelf ? QStringLiteral("应付款") : QStringLiteral("应收款"));
    header.insert(s.kind().methodColumn, QStringLiteral("现金"));
    header.insert(s.kind().sourceColumn, QStringLiteral("现金—人民币"));
    header.insert(QStringLiteral("input_name"), QStringLiteral("超级用户"));
    // check() returns the window's objections; any one of them ends the fill before store() writes
    // anything.
    if (const QStringList said = s.check(header, rows); !said.isEmpty())
        throw Error(said.join(QLatin1Char(' ')));
    s.store(header, rows);
}

// The lines of an order: up to picks different books at their list prices and discounts, between least
// and least + spread - 1 copies each.
QList<DocLine> DemoShop::randomLines(DocumentStore& kind, const QString& number, int picks, int least, int spread) {
    QList<DocLine> lines;
    QSet<QString> used;
    // A repeated draw is skipped rather than drawn again, so an order can have fewer than picks
    // lines.
    for (int i = 0; i < picks; ++i) {
        const QString g = goods_[rng_.bounded(int(goods_.size()))];
        if (used.contains(g))
            continue;
        used.insert(g);
        DocLine l;
        l.values = {{QStringLiteral("code"), number}, {QStringLiteral("wz_code"), g},
                    {QStringLiteral("wz_num"), double(least + rng_.bounded(spread))}};
        // fillFromGoods completes the line from the book's stored record, in the named mode.
        kind.fillFromGoods(l, QStringLiteral("定价转入"));
        lines << l;
    }
    return lines;
}

// The day's stock-in documents; the first of a day now and then partly returned, or paid.
void DemoShop::deliveries(const QDate& day, int d) {
    for (int k = 1; k <= sizes_.documentsPerDay; ++k) {
        // Numbered by day and position: the third delivery of a day gets "CG-", the day as yyMMdd,
        // then 0003.
        const QString number = QStringLiteral("CG-") + day.toString(QStringLiteral("yyMMdd")) +
                               QStringLiteral("%1").arg(k, 4, 10, QChar('0'));
        const QString storeName = storeForTheDay();
        QList<DocLine> lines;
        QSet<QString> used;
        // This gives 3 to maxLines lines when maxLines is at least 3 (8 gives 3…8), and always 3
        // when it is smaller. Duplicates skipped below can leave fewer lines.
        const int n = 3 + int(rng_.bounded(std::max(1, sizes_.maxLines - 2)));
        for (int i = 0; i < n && !goods_.isEmpty(); ++i) {
            const QString g = goods_[rng_.bounded(int(goods_.size()))];
            if (used.contains(g))
                continue;
            used.insert(g);
            DocLine l;
            l.values = {{QStringLiteral("code"), number},
                        {QStringLiteral("wz_code"), g},
                        {QStringLiteral("wz_num"), double(5 + rng_.bounded(96))},
                        {QStringLiteral("wz_price"), prices_.value(g).first},
                        {QStringLiteral("tax_rate"), prices_.value(g).second},
                        {QStringLiteral("remark"), QString()}};
            lines << l;
        }
        const QVariantMap header{{QStringLiteral("code"), number},
                                 {QStringLiteral("date1"), day},
                                 {QStringLiteral("input_date"), day},
                                 {QStringLiteral("name1"), buyers_[rng_.bounded(int(buyers_.size()))]},
                                 {QStringLiteral("input_name"), QStringLiteral("超级用户")},
                                 {QStringLiteral("store"), storeName},
                                 {QStringLiteral("gfdm"), publisher()},
                                 {QStringLiteral("explain"), QString()},
                                 {QStringLiteral("department"), QStringLiteral("采购部")},
                                 {QStringLiteral("buy1_code"), QString()}};
        saveOrRefuse(store_, header, lines);
        // The stock is counted only after the save succeeded, so Shelf never holds copies from a
        // refused document.
        for (const DocLine& l : lines)
            onHand_[storeName].add(l.goods(), l.num());
        // This happens on days 11, 22, 33… before today. A payment on every fifth day covers half
        // the delivery when d is odd, and the whole of it otherwise.
        if (k == 1 && d % 11 == 0)
            damagedReturn(d, header);
        // Every fifth day's first delivery is paid, half of it or all.
        if (k == 1 && d % 5 == 0)
            settle(payments_, header.value(QStringLiteral("gfdm")).toString(), number, d % 2 ? 0.5 : 1.0,
                   {{"code", QStringLiteral("FK-") + number.mid(3)}, {"fk_date", day}, {"input_date", day},
                    {"department", QStringLiteral("采购部")}, {"name1", header.value(QStringLiteral("name1"))}});
        stepDone();
    }
}

// A few damaged copies of a delivery go back to the supplier, the money refunded or left to be settled.
void DemoShop::damagedReturn(int d, const QVariantMap& delivery) {
    const QString number = delivery.value(QStringLiteral("code")).toString();
    const QString returnNumber = QStringLiteral("gfdm") + number;
    QList<DocLine> back;
    // The lines are read back from the saved delivery: at most two of them, each cut to no more
    // than two copies.
    for (DocLine l : returns_.orderLines(number)) {
        if (back.size() == 2)
            break;
        l.values[QStringLiteral("code")] = returnNumber;
        l.values[QStringLiteral("wz_num")] = std::min(l.num(), 2.0);
        back << l;
    }
    QVariantMap h = delivery;
    h[QStringLiteral("code")] = returnNumber;
    h[QStringLiteral("explain")] = QStringLiteral("破损退货");
    h[QStringLiteral("in_code")] = number;
    // (d / 11) % 2 alternates: the delivery 11 days ago is refunded, the one 22 days ago is not,
    // the one 33 days ago is again.
    h[QStringLiteral("refund")] = (d / 11) % 2 ? QStringLiteral("是") : QStringLiteral("否");
    saveOrRefuse(returns_, h, back);
    // The returned copies leave the warehouse that received the delivery.
    for (const DocLine& l : back)
        onHand_[delivery.value(QStringLiteral("store")).toString()].add(l.goods(), -l.num());
}

// Sales of the day out of what is on hand, at the books' selling prices.
void DemoShop::daySales(const QDate& day, int d) {
    for (int k = 1; k <= sizes_.documentsPerDay; ++k) {
        const QString storeName = storeForTheDay();
        // A reference into onHand_. It is lowered after each save, so later sales on the same day
        // see the reduced stock.
        Shelf& shelf = onHand_[storeName];
        const QStringList& stocked = shelf.stocked;
        const auto& [seller, department] = sellers_[rng_.bounded(int(sellers_.size()))];
        const QString prefix = department == QStringLiteral("门市部") ? QStringLiteral("MS-") : QStringLiteral("PF-");
        const QString number = prefix + day.toString(QStringLiteral("yyMMdd")) + QStringLiteral("%1").arg(k, 4, 10, QChar('0'));
        QList<DocLine> lines;
        QSet<QString> used;
        // One to six draws from the books this warehouse ever held; books with less than one copy
        // left are skipped.
        for (int i = 0, n = 1 + int(rng_.bounded(6)); i < n && !stocked.isEmpty(); ++i) {
            const QString g = stocked[rng_.bounded(int(stocked.size()))];
            if (used.contains(g) || shelf.value(g) < 1)
                continue;
            used.insert(g);
            DocLine l;
            l.values = {{QStringLiteral("code"), number}, {QStringLiteral("wz_code"), g},
                        {QStringLiteral("wz_num"), std::min(shelf.value(g), double(1 + rng_.bounded(5)))}};
            sales_.fillFromGoods(l, QStringLiteral("定价转入"));
            lines << l;
        }
        // A warehouse with nothing to sell makes no document, but the step is still counted so
        // that progress reaches its total.
        if (!lines.isEmpty()) {
            const QVariantMap header{{QStringLiteral("code"), number},
                                     {QStringLiteral("date1"), day},
                                     {QStringLiteral("input_date"), day},
                                     {QStringLiteral("name1"), seller},
                                     {QStringLiteral("input_name"), QStringLiteral("超级用户")},
                                     {QStringLiteral("store"), storeName},
                                     {QStringLiteral("xfdm"), customer()},
                                     {QStringLiteral("department"), department},
                                     {QStringLiteral("sfk"), QStringLiteral("现金")}};
            saveOrRefuse(sales_, header, lines);
            for (const DocLine& l : lines)
                shelf.add(l.goods(), -l.num());
            // Every fourth day the day's first sale is paid for.
            if (k == 1 && d % 4 == 0)
                settle(receipts_, header.value(QStringLiteral("xfdm")).toString(), number, 1.0,
                       {{"code", QStringLiteral("SK-") + number.mid(3)}, {"sk_date", day}, {"input_date", day},
                        {"department", department}, {"name1", seller}});
        }
        stepDone();
    }
}

// Every third day a warehouse document, each kind and mode in turn: requisition, scrap, transfer, loan
// out, loan in, stocktake gain, stocktake loss.
void DemoShop::warehouseDocument(const QDate& day, int d) {
    struct Movement {
        const DocumentKind* kind;
        QString mode;
        int sign; // what it does to the stock of its (first) warehouse
    };
    // Built once. The entries hold the kinds' addresses, which the code compares with == to tell
    // the kinds apart.
    static const QList<Movement> movements{{&outKind(), {}, -1},         {&badKind(), {}, -1},
                                           {&chgKind(), {}, -1},         {&loanKind(), QStringLiteral("借出"), -1},
                                           {&loanKind(), QStringLiteral("借入"), 1}, {&checkKind(), QStringLiteral("盘赢"), 1},
                                           {&checkKind(), QStringLiteral("盘亏"), -1}};
    // (d / 3) % 7 walks the list as the days go: d = 3 gives entry 1 (scrap), and d = 21 gives 7 %
    // 7 = 0 (requisition).
    const Movement& m = movements[(d / 3) % movements.size()];
    DocumentStore w(db_, *m.kind);
    w.setMode(m.mode);
    // A transfer always goes from the first warehouse to the second. The other kinds use the first
    // warehouse six times in ten, and the second otherwise.
    const QString from = m.kind == &chgKind() ? stores_[0] : stores_[rng_.bounded(10) < 6 ? 0 : 1];
    const QString to = stores_[1];
    Shelf& shelf = onHand_[from];
    const QStringList& stocked = shelf.stocked;
    // Where the mode has a numberPrefix, it goes in front. There is at most one warehouse document
    // a day, hence the fixed 0001.
    const QString number = (w.mode() ? w.mode()->numberPrefix : QString()) + QStringLiteral("CC-") +
                           day.toString(QStringLiteral("yyMMdd")) + QStringLiteral("0001");
    QList<DocLine> lines;
    QSet<QString> used;
    for (int i = 0, n = 1 + int(rng_.bounded(m.kind == &chgKind() ? 8 : 3)); i < n && !stocked.isEmpty(); ++i) {
        const QString g = stocked[rng_.bounded(int(stocked.size()))];
        // At least two copies are required, so most is at least 1 under either rule below and
        // bounded() always gets a positive bound.
        if (used.contains(g) || shelf.value(g) < 2)
            continue;
        used.insert(g);
        // A transfer moves up to half the stock (7 copies: up to 3), every other kind up to three
        // copies; the draw below then gives 1…most.
        const double most = m.kind == &chgKind() ? std::floor(shelf.value(g) / 2) : std::min(shelf.value(g), 3.0);
        DocLine l;
        l.values = {{QStringLiteral("code"), number}, {QStringLiteral("wz_code"), g},
                    {QStringLiteral("wz_num"), double(1 + rng_.bounded(int(most)))},
                    {QStringLiteral("remark"), m.kind == &badKind() ? QStringLiteral("水渍") : QString()}};
        // Stocktakes are valued with the 成本价 mode; the other kinds use fillFromGoods' default.
        w.fillFromGoods(l, m.kind == &checkKind() ? QStringLiteral("成本价") : QString());
        lines << l;
    }
    if (lines.isEmpty())
        return;
    const QVariantMap header{{QStringLiteral("code"), number},
                             {QStringLiteral("date1"), day},
                             {QStringLiteral("input_date"), day},
                             {QStringLiteral("name1"), keepers_[rng_.bounded(int(keepers_.size()))]},
                             {QStringLiteral("input_name"), QStringLiteral("超级用户")},
                             {QStringLiteral("store"), from},
                             {QStringLiteral("out_store"), from},
                             {QStringLiteral("in_store"), to},
                             {QStringLiteral("department"), QStringLiteral("仓储部")},
                             {QStringLiteral("explain"), m.kind == &outKind() ? QStringLiteral("门市陈列用书") : QString()}};
    saveOrRefuse(w, header, lines);
    for (const DocLine& l : lines) {
        // sign applies to the warehouse the goods leave. A transfer also adds the same count to
        // the receiving warehouse, so the shop's total is unchanged.
        shelf.add(l.goods(), m.sign * l.num());
        if (m.kind == &chgKind())
            onHand_[to].add(l.goods(), l.num());
    }
}

// Every fifth day an order to a publisher: long delivered or completed, lately still open.
void DemoShop::purchaseOrder(const QDate& day, int d) {
    const QString number = QStringLiteral("CG-") + day.toString(QStringLiteral("yyMMdd")) + QStringLiteral("0101");
    const QList<DocLine> lines = randomLines(purchaseOrders_, number, 6, 20, 80);
    const QVariantMap header{{QStringLiteral("code"), number},
                             {QStringLiteral("date1"), day},
                             {QStringLiteral("input_date"), day},
                             {QStringLiteral("name1"), buyers_[rng_.bounded(int(buyers_.size()))]},
                             {QStringLiteral("input_name"), QStringLiteral("超级用户")},
                             {QStringLiteral("gfdm"), publisher()},
                             {QStringLiteral("department"), QStringLiteral("采购部")},
                             {QStringLiteral("explain"), QString()},
                             {QStringLiteral("jh_date"), day.addDays(10)},
                             {QStringLiteral("status"), d > 60   ? QStringLiteral("已完成")
                                                        : d > 20 ? QStringLiteral("已交货")
                                                                 : QStringLiteral("未交货")}};
    saveOrRefuse(purchaseOrders_, header, lines);
}

// Now and then a customer orders books for later delivery.
void DemoShop::customerOrder(const QDate& day, int d) {
    const QString number = QStringLiteral("DD-") + day.toString(QStringLiteral("yyMMdd")) + QStringLiteral("0001");
    const QList<DocLine> lines = randomLines(orders_, number, 4, 10, 40);
    // Customer orders always go to the first seller and that seller's department; their status
    // turns delivered after 30 days.
    const QVariantMap header{{QStringLiteral("code"), number},
                             {QStringLiteral("date1"), day},
                             {QStringLiteral("input_date"), day},
                             {QStringLiteral("name1"), sellers_.first().first},
                             {QStringLiteral("input_name"), QStringLiteral("超级用户")},
                             {QStringLiteral("xfdm"), customer()},
                             {QStringLiteral("department"), sellers_.first().second},
                             {QStringLiteral("jh_date"), day.addDays(14)},
                             {QStringLiteral("status"), d > 30 ? QStringLiteral("已交货") : QStringLiteral("未交货")}};
    saveOrRefuse(orders_, header, lines);
}

} // namespace

void fillDemoData(Db& db, const DemoSizes& sizes, const std::function<void(int, int)>& progress) {
    // A database that already lists books is refused before anything is written.
    if (db.scalar(QStringLiteral("SELECT count(*) FROM wzdm")).toInt() > 0)
        throw Error(QStringLiteral("数据库里已经有图书资料,不能再生成演示数据"));
    // Lives until the fill returns or throws, so the cache size is restored either way.
    PageCache cache(db);
    DemoShop(db, sizes).fill(progress);
}

} // namespace kolva
