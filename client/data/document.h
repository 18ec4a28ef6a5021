#pragma once
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QMap>
#include <QVariantMap>

#include <array>
#include <functional>
#include <optional>

namespace kolva {

class Db;

// One column of a document's lines: what the grid, the line dialog, CSV files and printed layouts
// pick from.
struct LineColumn {
    QString key = {};           // column of the line ("wz_num")
    QString title = {};         // grid and printed title ("数量")
    bool editable = false; // typed in the grid
    int decimals = -1;     // numbers shown with this many decimals (-1: as they are)
    double printWidth = 20; // millimetres in printed layouts
    enum class Align { Left, Centre, Right } align = Align::Left;
};

// Where a line's price and discount come from when goods are chosen ("售价转入": the reference selling
// price at no discount; "定价转入": the list price at the goods' own discount).
struct PriceRule {
    QString name = {};           // what the price selector shows
    QString priceColumn = {};    // wzdm column of the price
    QString discountColumn = {}; // wzdm column of the discount; "" = 100 (none)
};

// A field of the document header and how the window offers it.
struct HeaderField {
    enum class Kind {
        Department, // department box; choosing one proposes the day's first number for it
        Person,     // employee box filled with the chosen department's people
        Employee,   // employee box of all employees
        Party,      // supplier or customer through its picker, shown by name, stored by code
        Store,      // warehouse box, written to ck.txt
        Text,       // free text
        Choice,     // box filled from a code list (choiceTable.choiceColumn)
        Date,       // date box
        OrderImport, // number of an order whose lines are taken over (see DocumentKind::orderImport)
        LinesFrom    // number of another document typed in: each change takes that document's lines over
                     // (DocumentKind::orderImport); not stored, column ""
    };
    Kind kind;
    QString column = {};     // header column stored
    QString label = {};      // caption
    QString objectName = {}; // the control's name
    QString choiceTable = {};
    QString choiceColumn = {};
    int span = 1;       // header cells taken
    QString initial = {}; // what a new document starts with ("现金")
};

// One check before a save. Consecutive checks marked firstOnly report only their first failure;
// the others are each reported; any failure stops the save.
struct SaveCheck {
    enum class Test {
        Required,     // header column not empty
        NotStored,    // the number is not stored yet
        MinLength,    // number of at least 5 characters
        TailDigits,   // last four characters of the number are digits
        LeadingBlank, // number does not start with a blank
        LineRequired  // every line with goods has this line column filled
    };
    Test test;
    QString column = {}; // header column (Required) or line column (LineRequired)
    QString message = {};
    bool firstOnly = false;
    bool emptyFails = false; // TailDigits: an empty number fails too
    int maxLength = 0;       // MinLength: a number longer than this fails too (0 = no limit)
    QString whenColumn = {}; // Required: only when this header column holds whenValue ("" = always)
    QString whenValue = {};
};

// A stock movement of a saved document: each stored line moves factor x quantity in the warehouse
// named by the header column.
struct Movement {
    QString storeColumn = QStringLiteral("store");
    double factor = 1;
};

// A labelled value on a printed document: a header column, "partyname", a column of the party's record
// as "party.<column>", "party.telfax" (telephone / fax), "input_name" (who saved it), "today" (the print
// date), "num_total", "net_total" (with "元"), "signer" (the signer line, no label) or "" (a blank to
// sign on).
struct PrintField {
    QString label = {};
    QString key = {};
};

// A printed layout of a document.
struct PrintLayout {
    QString menuText = {};     // "打印(a4)"
    QString format = {};       // "a4", "24x9" (210 x 90), "24x14" (210 x 140), "21x17" (210 x 170)
    QStringList columns = {};  // line columns printed, in order
    QStringList titles = {};   // their printed titles where they differ from the grid's ("" = the grid's)
    bool listTotal = true;   // 码洋 total with capitals
    bool netTotal = true;    // 实洋 total with capitals
    QStringList extraFields = {}; // header columns printed in the summary ("sfk" …), with labels below
    bool companyLines = true; // the own company's address, telephone, e-mail and fax above the header fields
    bool totalsRow = true;    // the 合计 row under the grid
    QString noteLabel = QStringLiteral("备注："); // the label of the header note in the summary
    // When set, the lines under the grid (three to a row), in place of 备注, 开单人, 经手人 and the signer.
    QList<PrintField> summary = {};
};

// Everything that distinguishes one kind of document from another. The store service and the window
// framework are written once against it; a new kind is a new description.
struct DocumentKind {
    QString word;        // rights word of its command ("in", "show")
    QString entryWord;   // the word whose "录入" lets an operator enter documents ("" = word)
    QString title;       // printed heading after the company name ("进仓单")
    QString headerTable; // in_name
    QString dateColumn = QStringLiteral("date1"); // the header's date: the day lists go by it
    // Where other kinds write rows into the same header table (the receipt a till sale writes beside
    // itself): the condition, a constant of the program, that the day lists keep this kind's own rows by
    // ("" = every row). Stored numbers stay taken whoever wrote them.
    QString ownRows;
    QString lineTable;   // in_all
    QString templ;       // in1: columns of a line in the window
    QString type1;       // stored in type1 of header and lines where kinds share tables ("" = none)
    QStringList headerColumns; // stored header columns, in insert order
    QStringList lineColumns;   // stored line columns, in insert order
    QStringList loadColumns;   // line columns copied back into the window when a document is loaded

    // The window.
    struct Labels {
        QString caption = {};   // window caption before the product title ("进仓")
        QString date = {};      // "进仓日期"
        QString number = {};    // "进仓单号"
        QString priceType = {}; // "进价方式"
        QString none = {};      // day list empty ("没有进仓单")
        QString notFound = {};  // "查找单号" without result
        QString addLine = QStringLiteral("增加图书");
        QString deleteLine = QStringLiteral("删除图书");
    } labels;
    QList<HeaderField> header;  // fields after date and number, in the order shown
    QList<LineColumn> columns;  // the line grid
    bool goodsLines = true;     // lines name goods (a line without goods is blank: neither stored nor printed)
    bool lineDialog = true;     // lines are also edited in the dialog "编辑"
    bool dialogShowsList = false; // the dialog shows the list amount (码洋) beside the net amount
    QString dialogNetLabel = QStringLiteral("金额");
    QString editButtonText = QStringLiteral("编辑商品");
    // Buttons to other windows (query, payments, price history), offered once those windows exist.
    struct Link {
        QString objectName = {};
        QString text = {};
        QString commandItem = {}; // the main menu item whose command opens the window
    };
    QList<Link> links;

    // Party: the supplier (gfdm) or customer (xfdm) of the document, "" for none.
    QString partyColumn;

    // Line amounts: list amount = quantity x price; net amount = quantity x price x discount / 100, each
    // rounded to cents halves to even.
    QString discountColumn = QStringLiteral("tax_rate");
    QString listAmountColumn = QStringLiteral("wz_money");
    QString netAmountColumn = QStringLiteral("all_money");
    // Header columns that receive the totals.
    QString headerNetTotal = QStringLiteral("all_money");
    QString headerListTotal = QStringLiteral("my_money");
    bool zeroDiscountStoredAs100 = false; // sales: a discount of 0 or empty is stored as 100
    int gridDiscountDecimals = 2;         // discount computed from a typed net amount in the grid
    int dialogDiscountDecimals = 2;       // the same in the line dialog
    // The price selector's rules, the first the default; and the rule of barcode entry.
    QList<PriceRule> priceRules;
    PriceRule scanRule;
    // Lines taken from an order keep its prices: the price column (and the line dialog's price) is
    // read-only until the lines are replaced.
    bool priceLockedAfterOrderImport = false;
    // What a line is worth: quantity x price x discount (list and net amount); quantity x price (the
    // net amount column, no discount); or nothing (lines of goods and quantities only).
    enum class Valuation { Discounted, PriceTimesQuantity, None } valuation = Valuation::Discounted;
    int amountDecimals = 2; // line amounts rounded to this many decimals, halves to even (-1: not rounded)
    int totalDecimals = 2;  // the same for the totals
    // Lines priced at the weighted purchase price of their goods, shown and printed, never stored.
    bool averagePurchasePrice = false;
    // A grid column showing the balance of each line's goods in the document's (first) warehouse ("" = none).
    QString stockColumn;
    // A button that reprices the lines and recomputes the totals ("统计"; "" = none).
    QString revalueButton;
    // The read-only total boxes under the header.
    struct TotalBox {
        enum class Of { Net, List, Num } of;
        QString objectName = {};
        QString label = {};
    };
    QList<TotalBox> totalBoxes{{TotalBox::Of::Net, QStringLiteral("All_MoneyEdit"), QStringLiteral("实洋合计")},
                               {TotalBox::Of::List, QStringLiteral("all_money1Edit"), QStringLiteral("码洋合计")},
                               {TotalBox::Of::Num, QStringLiteral("all_numEdit"), QStringLiteral("数量合计")}};
    // The line dialog: its object name, the titles of its goods fields, and the message for a remark over
    // 30 bytes ("" = not tested).
    QString dialogName = QStringLiteral("in_inForm");
    QString dialogDiscountLabel = QStringLiteral("折扣(%)");
    QString dialogDiscountDefault = QStringLiteral("100");
    // The price and calculation selectors in the window and its dialog (false: the first price rule
    // always, the net amount from the discount).
    bool priceSelectors = true;
    bool remarkBox = true;     // the "输入备注" box over the current line
    bool discardButton = true; // "删除本单", which throws away a document not stored yet
    bool csvButtons = true;    // "导出数据" and "导入数据" (without them the CSV format still serves kolvactl)
    bool helpButton = true;    // "帮助", once the text window exists
    // A button that sets the current line's discount, to whole percent, from its net amount and writes
    // it to every line of that goods ("算折扣"; "" = none).
    QString discountButton;
    QString dialogCodeLabel = QStringLiteral("商品代码");
    QString dialogNameLabel = QStringLiteral("商品名称");
    QString remarkTooLong;

    // Save checks, in order.
    QList<SaveCheck> checks;
    QString emptyMessage;     // no line with goods and a quantity
    QString duplicateMessage; // a new document under a number already stored; where saving replaces, a
                              // stored document that its status locks
    QString saveQuestion;     // asked (操作提示, OK/Cancel) once the checks and the stock test pass ("" = none)

    // Stock: the movements of a saved document; with checkStock the goods leaving a warehouse must be
    // covered by its balance ("代码…数量超出库存,不能存盘"), tested on locked balance rows.
    QList<Movement> movements;
    bool checkStock = false;
    // Tables that hold rows under a stored document's number in their column code beside its header and
    // lines (the receipt taken with a sale, the refund of a return): removed with the document.
    QStringList sidePostings;
    // Rows written into such a table in the save's transaction (list the table in sidePostings too). Each
    // value comes from a header column, "net" / "-net" (the net total, negated), "-net?column" (the net
    // total negated when that header column holds "是", else 0), "=text" (that text) or "" (empty). The
    // row is written when the header column onlyIf holds onlyIfValue ("" = always) and, with
    // onlyIfNetPositive, the net total is above 0. A table already holding a row under the number
    // refuses the save with the duplicate message: a document never gets a second such row.
    struct SideRow {
        QString table = {};
        QList<QPair<QString, QString>> values = {}; // column, source
        QString onlyIf = {};
        QString onlyIfValue = {};
        bool onlyIfNetPositive = false;
    };
    QList<SideRow> sideRows;
    // A question asked (操作提示, OK/Cancel) once the checks pass whose answer is data, not a way out: the
    // save goes on with "是" (OK) or "否" (Cancel) as the header value answerKey, which side rows read
    // (the refund of a return). Saved without the window, the answer is given ("" = no question).
    QString answerQuestion;
    QString answerKey;
    // Header columns also stored in every line (beside code, date1, store and type1).
    QStringList headerIntoLines;
    // A document number chosen through a department starts with this ("toxf"; a mode's own prefix wins).
    QString numberPrefix;
    // Fills header values that a document saved without its window does not name (defaults of the
    // window's lists, a number by the kind's own rule); nullptr = nothing to fill.
    std::function<void(Db&, QVariantMap&)> completeImport;

    // Lifecycle.
    bool replaceOnSave = false;    // saving a stored number replaces that document (orders)
    bool printSavesFirst = true;   // printing a new document stores it first, through the save checks
    QString lockColumn;            // a stored document with lockColumn in lockValues is read-only
    QStringList lockValues;

    // Taking the lines of an order: header and line tables of the order, its party column, and the
    // statuses whose orders are no longer offered.
    struct OrderImport {
        QString headerTable = {}; // "" = the kind takes no orders
        QString lineTable = {};
        QString partyColumn = {};
        QStringList closedStatuses = {};
        QStringList lineColumns = {};  // order line columns copied ...
        QStringList intoColumns = {};  // ... into these line columns
        QString lineCondition = {};    // a fixed condition on the lines taken ("wz_num > 0"; "" = all)
        // A document saved with an order's lines may close the order in the same transaction: the
        // question asked before the save ("{order}" is its number; OK, the default: the order's status
        // becomes closeStatus and it is offered no more). The answer travels in the header as
        // kCloseOrder. "" = never asked.
        QString closeQuestion = {};
        QString closeStatus = {};
    } orderImport;
    // The header column holding the number of the order whose lines were taken ("" = none).
    QString orderColumn() const;

    // Kinds of one table told apart by type1 and chosen in the window (借出/借入, 盘赢/盘亏): each with
    // its radio button, number prefix, labels, stock factor (times the movements'), printed title and
    // header fields. Messages of the kind may name the mode as "{mode}".
    struct Mode {
        QString name = {}; // stored in type1
        QString objectName = {};
        QString numberPrefix = {};
        QString dateLabel = {};
        QString numberLabel = {};
        double factor = 1;
        QString title = {};
        QList<PrintField> printInfo = {};
        QMap<QString, QString> printTitles = {}; // printed column titles of this mode, by line column
    };
    QList<Mode> modes; // the first is the default
    bool modesShareNumbers = false; // the next number of the day counts the documents of every mode

    // Lines as CSV.
    QString csvHeader;         // the header line written on export
    QString csvHeaderWord;     // what the first line must contain on import
    QStringList csvColumns;    // line columns in file order (the last one takes the rest of the line)
    QString csvImportQuestion;       // asked before an import ("" = none)
    QString csvImportNotice;         // said before the file is chosen ("" = none)
    QString csvImportDone = QStringLiteral("数据导入完毕");

    // Header fields of printed documents (see PrintField).
    using PrintField = kolva::PrintField;
    QList<PrintField> printInfo;
    QList<PrintLayout> layouts;
    // The grid's goods picker needs a chosen warehouse: this message otherwise ("" = not needed).
    QString pickNeedsStore;

    // Whether a line column holds a number (the window's table or the stored lines say so): a file's
    // field of that column must be one.
    bool numberColumn(const QString& key) const;
    // The grid column of a line column, or nullptr.
    const LineColumn* column(const QString& key) const;
    // The price rule of that name, or nullptr.
    const PriceRule* priceRule(const QString& name) const;
};

// The header value that closes the order a document took its lines from ("是"; see OrderImport).
inline const QString kCloseOrder = QStringLiteral("close_order");

// One line of a document being edited. id identifies it in the window, whatever its goods or quantity.
struct DocLine {
    qint64 id = 0;
    QVariantMap values; // template columns
    // The quantity, price and discount under which the net amount was typed, read from a file or stored:
    // while the line keeps them, its net amount stays as it is; once one of them changes, the net
    // amount is worked out again (DocumentStore::keepNet, recompute).
    std::optional<std::array<double, 3>> netKeptAt;

    QString goods() const { return values.value(QStringLiteral("wz_code")).toString(); }
    double num() const { return values.value(QStringLiteral("wz_num")).toDouble(); }
};

struct Totals {
    double net = 0;  // 实洋
    double list = 0; // 码洋
    double num = 0;
};

// Reading and saving documents of one kind. No widgets.
class DocumentStore {
public:
    DocumentStore(Db& db, const DocumentKind& kind) : db_(db), kind_(kind) {}
    const DocumentKind& kind() const { return kind_; }
    Db& db() { return db_; }

    // The mode of a kind with modes (its index in kind().modes); everything below reads and saves
    // documents of that mode.
    void setMode(int index);
    int modeIndex() const { return mode_; }
    const DocumentKind::Mode* mode() const;
    // Sets the mode by its name; false when the kind has no such mode.
    bool setMode(const QString& name);
    // type1 of the documents read and saved ("" = none), the printed title, the printed header fields.
    QString type1() const;
    QString title() const;
    const QList<PrintField>& printInfo() const;
    // A text of the kind with "{mode}" replaced by the mode's name.
    QString text(const QString& message) const;

    // Numbers of the documents dated on that day, in number order.
    QStringList dayList(const QDate& day);
    // Whether the number is stored, as any mode; and as the current mode.
    bool exists(const QString& number);
    bool existsAsMode(const QString& number);

    struct Loaded {
        QVariantMap header; // empty when the number is not stored (as this kind)
        QList<DocLine> lines;
    };
    // The stored document: its header (with the party's name as "partyname" when it has one) and its
    // lines, whose names, types and units are refreshed from the goods table.
    Loaded load(const QString& number);
    // Whether a stored document is read-only by its status.
    bool locked(const QVariantMap& header) const;

    // Fills name, type, unit, location of a line from the goods table (nothing for unknown goods); with
    // a rule, also the price and discount. A rule name that the kind does not know sets no price.
    bool fillFromGoods(DocLine& line, const QString& priceRule = {});
    bool fillFromGoods(DocLine& line, const PriceRule& rule);
    // The codes among these that the goods table does not know (one query per 500 codes).
    QStringList unknownGoods(const QStringList& codes);
    // The goods code for a scanned text: a goods code first, else a barcode; "" when neither.
    QString goodsForScan(const QString& text);

    // Prices lines at the weighted purchase price where the kind says so.
    void valueLines(QList<DocLine>& lines);
    // The balances of these goods in a warehouse (goods without exactly one balance row: 0).
    QHash<QString, double> balances(const QStringList& goods, const QString& store);
    // The first line leaving a warehouse that its balance does not cover, as the refusal text ("" =
    // covered); read without locks, for a question asked before the save (which tests again).
    QString shortage(const QVariantMap& header, const QList<DocLine>& lines);

    // Amounts of one line, rounded to cents halves to even; and the totals of all lines. A net amount the
    // line keeps (keepNet) stays as it is, rounded to cents, while quantity, price and discount stay.
    void recompute(DocLine& line) const;
    // The line's net amount is what it holds now (typed, read from a file or stored), not what its
    // quantity, price and discount give: it is kept until one of those changes.
    void keepNet(DocLine& line) const;
    // The discount that gives a line its typed net amount, to the kind's decimals (0 when the list
    // amount is 0).
    double discountFor(const DocLine& line, int decimals) const;
    Totals totals(const QList<DocLine>& lines) const;

    // The save checks; returns the messages to show, empty when the document may be saved.
    QStringList check(const QVariantMap& header, const QList<DocLine>& lines);
    // The kind's checks alone, without the test for lines (documents whose rows are not goods lines).
    QStringList checkHeader(const QVariantMap& header, const QList<DocLine>& lines = {});

    // Runs the checks, then saves in one transaction: header, the lines with goods and a quantity other
    // than 0, the stock test on locked balances and the movements. Returns the messages of failed checks
    // (nothing stored), or an empty list. A number already stored is refused (another client saving the
    // same number at the same moment included), unless the kind replaces on save. A save the server
    // gives up because of other clients (deadlock, serialization) is run again a few times. Throws
    // DbError when the database fails (nothing stored).
    QStringList save(QVariantMap header, QList<DocLine> lines);

    // Lines as CSV (GBK). Export throws FileError/EncodingError. Import returns the lines read, skipping
    // those without goods or whose goods are already in `existing`; throws Error with the window's text
    // when the header line lacks the header word, and Error naming each line whose number field holds
    // text that is not a finite number ("十八", "3件", "nan"), in which case nothing is imported.
    void exportCsv(const QString& path, const QList<DocLine>& lines) const;
    QList<DocLine> importCsv(const QString& path, const QList<DocLine>& existing) const;

    // The number after the last one of the day ("" when the day has none).
    QString nextNumber(const QDate& day);

    // Orders whose lines this kind can take, for a party; and an order's lines in this kind's columns.
    QStringList openOrders(const QString& party);
    QList<DocLine> orderLines(const QString& order);

private:
    // The first line whose quantity leaving store is not covered, as the refusal text ("" = covered).
    // locked: the balance rows the save has locked and read already as (goods, warehouse, quantity); the
    // balances not among them are read.
    QString uncovered(const QList<DocLine>& lines, const QString& store, const QList<QVariantList>& locked = {});
    // One attempt of save(), in one transaction.
    QStringList saveOnce(const QVariantMap& header, const QList<DocLine>& lines);
    // The stored lines of a document, many to a statement.
    void insertLines(const QVariantMap& header, const QList<DocLine>& lines);
    // The kind's side rows of a header being saved: whether one is stored already; writing them.
    bool sideRowTaken(const QVariantMap& header);
    void insertSideRows(const QVariantMap& header);
    QString typeFilter(const QString& alias = {}) const;

    Db& db_;
    const DocumentKind& kind_;
    int mode_ = 0;
    // While save() checks a document whose number test, failing, would say just what its insert says
    // for a stored number: the insert tests the number (one statement fewer).
    bool numberTestInInsert_ = false;
};

// The books a text typed where a book is asked for names: the book whose code or barcode (ISBN) it is;
// otherwise those whose pinyin initials or name contain it, at most limit of them, in code order.
QStringList goodsNamedBy(Db& db, const QString& text, int limit);

// Whether the last four characters of a document number (all of it when shorter) are digits.
bool numberTailIsInteger(const QString& number);

} // namespace kolva
