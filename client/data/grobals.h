#pragma once
#include <QDate>
#include <QHash>
#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>

class QSqlTableModel;

namespace kolva {

class Db;

// The shared record routines every window calls. Table and column names come from the program;
// every value is bound. A failed statement is reported through the message service and the routine
// returns a neutral result (false, 0, unchanged output) — unless a transaction is open, in which case
// the error is passed on so the transaction's owner rolls it back whole.
// The shop's name (userunit), as printed at the head of documents, lists and receipts.
QString companyName(Db& db);

class TgrobalsForm {
public:
    explicit TgrobalsForm(Db& db) : db_(db) {}
    Db& db() { return db_; }

    // The rows that the last existence test (seek1, seek22, ...) found, for the caller to read.
    const QList<QSqlRecord>& found() const { return found_; }

    // Error convention: the recovery message after a failed statement.
    void error_db(const QString& table);

    // --- work tables
    // Empties T; with a model, points it at T and reselects it (on failure the model is cleared).
    bool db_clear(const QString& table, QSqlTableModel* model = nullptr);
    void close_db1(QSqlTableModel* model, const QString& table);
    // A connection-private copy "t_<n>" of template T (with its rows) and an id key; returns the new
    // name, or current unchanged when the copy fails.
    QString tonewtable(const QString& templ, const QString& current = {});

    // --- single-statement updates
    void update1(const QString& t, const QString& col, const QVariant& v);
    void update11(const QString& t, const QString& col, const QDate& date);
    void update2(const QString& t, const QString& setcol, const QVariant& wherev, const QString& wherecol,
                 const QVariant& setv);
    void update21(const QString& t, const QString& setcol, const QVariant& wherev, const QString& wherecol,
                  double currency);
    void update22(const QString& t, const QString& setcol, const QVariant& wherev, const QString& wherecol,
                  double number);
    void update23(const QString& t, const QString& setcol, const QVariant& wherev, const QString& wherecol,
                  const QDate& date);
    void update33(const QString& t, const QString& setcol, const QVariant& val2, const QString& col2,
                  const QVariant& val1, const QString& col1, double number);

    // --- deletes
    void deletefromtable3(const QString& t, const QString& col, const QVariant& v);
    void deletefromtable4(const QString& t, const QString& col1, double number, const QString& col2,
                          const QVariant& val1);
    // delete from T where col = rhsColumn (a column of T, not a value)
    void deletefromtable5(const QString& t, const QString& col, const QString& rhsColumn);
    void del_money_equ_0(const QString& t, const QString& col);
    void moneyed_equ_0(const QString& t);

    // --- inserts
    void inserttocode(const QString& t, const QVariant& v, const QString& col);

    // --- existence tests; found() holds the selected rows afterwards
    bool seek11(const QString& t, const QString& col, const QVariant& v);
    bool seek12(const QString& t, const QString& col, const QVariant& v);
    bool seek12_1(QList<QSqlRecord>& out, const QString& t, const QVariant& v, const QString& col);
    bool seek1(const QString& t, const QString& col, const QString& v);
    bool seek21(const QString& t, const QString& col, const QVariant& v);
    bool seek_upper21(const QString& t, const QString& col, const QVariant& v);
    bool seek22(const QString& t, const QString& col1, const QVariant& val2, const QString& col2,
                const QVariant& val1);
    bool seek3(const QString& op, const QString& word, const QString& kind);

    // --- goods descriptions into line tables (rows whose keycol equals the goods code)
    void seekwzdm(const QString& t, const QString& goods, const QString& keycol);
    void seekwzdm11(const QString& t, const QString& keycol, const QString& goods);
    void seekwzdm1(const QString& t, const QString& keycol, const QString& goods);
    void seekwzdm15(const QString& t, const QString& keycol, const QString& goods);
    void seekwzdm2(const QString& t, const QString& keycol, const QString& goods);
    void seekwzdm25(const QString& t, const QString& keycol, const QString& goods);
    void seekwzdm_type(const QString& t, const QString& goods, const QString& keycol);
    // Fills every row of T from wzdm by its keycol, in one statement.
    void towzdm(const QString& keycol, const QString& t);
    void towzdm_type(const QString& keycol, const QString& t);

    // --- sums and counts (0 on failure)
    double All_num1(const QString& t);
    double All_num2(const QString& t, const QString& col);
    double All_money1(const QString& t, const QString& col);
    double tj_money1(const QString& t);
    int all_num(const QString& t);

    // --- copies of line rows: code, wz_code, wz_num, remark of the rows with this code
    void alltabletotable1(const QString& source, const QString& dest, const QVariant& code);

    // --- program directory, operator, input method (FileError when the file is missing)
    static QString getdir();
    static QString get_Operator();
    // This client's operator, or "" when nobody has logged on here (no name.txt).
    static QString currentOperator();
    static QString imename();

    // --- codes and document numbers
    // First number of the day: upper(short code of the department) + "-" + YYMMDD + "0001", or YYMMDD + "0001"
    // when the department has no short code.
    QString cac_codefirst(const QString& department, const QDate& date);
    static QString cac_codefirst1(const QDate& date);
    // The number after code: its last four characters counted up by one (9999 grows to 10000).
    // Empty for an empty code, or when the last four characters are not digits (ok set to false).
    static QString codenext(const QString& code, bool* ok = nullptr);
    // Next free supplier (T = gfdm) or customer (T = xfdm) code; listedCodes are the codes in the order the
    // window lists them: the search continues from the last listed "C" + 5 digits code.
    QString codenext_gxfdm(const QString& t, const QStringList& listedCodes);
    // Next goods code for a category prefix ("C" when empty); "" beyond 99999.
    QString codenext_wzdm(const QString& prefix);

    // --- stock balance (kc_name_all); each call is one relative upsert, part of the caller's transaction
    // factor x quantity of every line of T with this code, into the balances of store.
    void cacu_kc_name_all1(const QString& t, double factor, const QString& store, const QString& code);
    // The same for the lines of one kind (type1).
    void cacu_kc_name_all2(const QString& t, const QString& type1, double factor, const QString& store,
                           const QString& code);
    // A transfer: + into each line's in_store, - out of its out_store.
    void cacu_kc_name_all_chg(const QString& code, double factor);
    // Creates a balance row for goods known in wzdm (nothing otherwise, nothing when it exists).
    void inserttokc_name_all(const QString& goods, const QString& store, double num);
    // Changes the balances by these amounts in one statement (per 300 rows), inside the caller's
    // transaction: the stock effect of a document being saved, taken from its lines as they are stored.
    struct StockDelta {
        QString goods;
        QString store;
        double delta = 0;
    };
    void applyDeltas(QList<StockDelta> deltas);
    // Locks the existing balance rows of these (goods, warehouse) pairs until the transaction ends, in
    // the order every statement changing balances takes (PostgreSQL; SQLite has one writer at a time).
    // Returns the rows locked as (goods, warehouse, quantity): what they hold until the save ends (none on
    // SQLite).
    QList<QVariantList> lockBalances(QList<StockDelta> rows);
    struct Line {
        QString goods;
        double num = 0;
    };
    // True when every line is covered by its balance in store; otherwise shows
    // "代码<goods>数量超出库存,不能存盘" for the first uncovered line and returns false.
    bool check_num(const QList<Line>& lines, const QString& store);

    // --- prices
    // Weighted purchase price of one goods item over all stock-in lines (0 when never stocked in).
    double jj_price(const QString& goods);
    // The same for every goods item, in one ordered pass over the stock-in lines.
    QHash<QString, double> jj_prices();
    // The same for these goods only (read through the goods-code index).
    QHash<QString, double> jj_prices(const QStringList& goods);
    // wz_price = wz_money / wz_num (0 where wz_num is 0) in T.
    void cal_price(const QString& t);
    // Rounds col of T to 3 decimals.
    void get_price_2(const QString& t, const QString& col, const QString& keycol);
    // Maximum, minimum, mean of col over T as text ("" for no row; unchanged output on failure).
    void max_price(const QString& t, const QString& col, QString& out);
    void min_price(const QString& t, const QString& col, QString& out);
    void average_price(const QString& t, const QString& col, QString& out);

    // --- small checks
    // False for no row, or exactly one row without a goods code.
    static bool can_save(const QStringList& goodsCodes);
    // True when every goods code, trimmed, is non-empty.
    static bool can_add1(const QStringList& goodsCodes);
    static bool isint(const QString& s);
    static bool isfloat(const QString& s);

private:
    enum class Fill { Names, PurchaseList, PurchaseStore, SalesList, SalesStore, Type };
    void fillGoods(Fill fill, const QString& t, const QString& keycol, const QString& goods);
    void fillAllGoods(Fill fill, const QString& t, const QString& keycol);
    bool select(const QString& sql, const QVariantList& params, const QString& failText, bool exactlyOne,
                const QString& table);
    // Runs a statement under the error convention; false when it failed.
    void applyMovement(const QString& linesSql, const QVariantList& params);
    QString movementSql(const QString& linesSql) const;
    void aggregate(const QString& fn, const QString& t, const QString& col, QString& out);
    bool run(const QString& sql, const QVariantList& params, const QString& table, const QString& firstText = {});
    void fail(const QString& firstText, const QString& table);

    Db& db_;
    QList<QSqlRecord> found_;
};

} // namespace kolva
