#pragma once
// Goods categories and goods: checks, saving, numbering, search, CSV exchange and the goods list print.
// No widgets: the windows and kolvactl call this.
#include "records.h"
#include "report.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace kolva {
class Db;
}

namespace kolva::masterdata {

using kolva::Failure;
using kolva::ImportFormatError;
using kolva::ImportProgress;
using kolva::ImportResult;
using kolva::Record;

// The rights of this client's operator (first line of name.txt) on one rights word.
struct Rights {
    bool entry = false; // super user or "录入"
    bool query = false; // super user or "查询"
    bool super = false;
    static Rights of(Db& db, const QString& word);
};

// --- goods categories (wzdml)

struct Category {
    QString code, name, shortCode, unit, remark;
};

class CategoryService {
public:
    explicit CategoryService(Db& db) : db_(db) {}

    QList<Category> list(); // in stored order
    bool exists(const QString& code);
    std::optional<Category> byName(const QString& name);
    // Non-empty category names in stored order.
    QStringList names();
    // The save checks; all run. Empty when the category may be stored.
    QList<Failure> check(const Category& c);
    // Checks and inserts (short code upper-cased) in one transaction; the failures when refused.
    QList<Failure> save(const Category& c);
    // Whether a book's category is the name of a category with this code.
    bool isUsed(const QString& code);
    // Deletes the categories with this code; false (nothing deleted) when a book uses one.
    bool remove(const QString& code);

    int exportCsv(const QString& path);
    ImportResult importCsv(const QString& path, const ImportProgress& progress = {});

    static const QStringList& csvTitles();

private:
    Db& db_;
};

// --- goods (wzdm)

// The price/discount link: list price, reference purchase and sale prices, purchase and sales discounts.
struct PriceBoxes {
    QString list, purchase, sale, rateIn, rateShow;
    bool operator==(const PriceBoxes&) const = default;
};
enum class PriceChange { List, Purchase, Sale, RateIn, RateShow };
// The boxes after a change of one of them. discountsDrivePrices: "折扣算进价" is selected.
PriceBoxes linkPrices(PriceBoxes b, PriceChange changed, bool discountsDrivePrices);

// Shortest decimal text of a number ("60", "37.5").
QString numberText(double v);

class GoodsService {
public:
    explicit GoodsService(Db& db) : db_(db) {}

    // The columns the goods windows show, in box order.
    static const QStringList& columns();
    static const QStringList& numericColumns();
    static bool isNumeric(const QString& column);
    // What an empty form or "增加" shows.
    static Record defaults();

    QStringList listCodes(); // stored order
    int count();
    std::optional<Record> load(const QString& code);
    // Named on a stock-in or sales line.
    bool isUsed(const QString& code);

    // "存盘" of the goods and add windows: the checks (all run), in the adding state also the duplicate
    // tests, then the insert (isNew) or the update of the book storedCode, in one transaction.
    // Returns the failures; empty when the book was stored.
    QList<Failure> save(const Record& r, bool isNew, const QString& storedCode = {});
    // "存盘" of the search window: its checks in order, stopping at the first; then the update of storedCode.
    QList<Failure> saveFound(const Record& r, const QString& storedCode);
    // Deletes the book; false when it is used.
    bool remove(const QString& code);

    // The proposed code for a category prefix (TgrobalsForm::codenext_wzdm).
    QString proposeCode(const QString& prefix);
    // Books whose code or title contains text (case-insensitive), stored order.
    QList<Record> search(const QString& text);

    int exportCsv(const QString& path);
    // Inserts the books of the file whose codes are new, then recomputes every book's reference prices.
    ImportResult importCsv(const QString& path, const ImportProgress& progress = {});
    // ck_inprice and ck_show of every book from list price and discounts (cents); returns rows changed.
    int recomputeReferencePrices();

    static const QStringList& csvTitles();

    // The goods list print.
    printing::RowList listRows();
    static printing::Report listReport(const QString& company);
    QString company();

private:
    QList<Failure> checks(const Record& r);
    void write(const Record& r, bool isNew, const QString& storedCode);

    Db& db_;
};

// Non-empty values of a column in stored order: the list of a choice box.
QStringList choiceList(Db& db, const QString& table, const QString& column);

// Money as stored: fixed point with 4 decimals.
double storedMoney(double v);

} // namespace kolva::masterdata
