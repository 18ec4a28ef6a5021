#pragma once
// Settling a party's documents: money paid to a supplier against its stock-ins, or received from a
// customer against its sales. Nothing stores a balance: what is owed, what was settled and what is open
// are recomputed from the documents and the settlement rows each time. No widgets.
#include "document.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kolva {

class Db;

// Everything that tells supplier payments from customer receipts.
struct SettlementKind {
    QString word;          // rights word and window ("in_fk")
    QString table;         // settlement rows, one per settlement and document settled ("in_fk")
    QString dateColumn;    // "fk_date"
    QString amountColumn;  // settled now ("fk_money")
    QString kindColumn;    // "fk_lx"
    QString methodColumn;  // "fk_type"
    QString sourceColumn;  // "fk_source"
    QString chequeColumn;  // "fk_check"
    QString docColumn;     // the document settled ("in_code")
    QString docDateColumn; // its date ("in_date")
    QString partyColumn;   // "gfdm"

    // What is owed on a document: the first source's rows under their own number, the others (returns)
    // under the number they return against, or their own when that is empty.
    struct Source {
        QString table = {};      // "in_name"
        QString amount = {};     // its net total column
        int sign = 1;
        QString refColumn = {};  // "" = its own number; else the number of the document it returns against
    };
    QList<Source> sources;
    // Lines of a settled document shown by the "查看…" button: table and columns in grid order.
    QString docLineTable;  // "in_all"
    QList<LineColumn> docLineColumns;

    bool refuseOverpayment = false;   // more than the open amount is refused
    bool settledShownWithSelf = true; // a stored settlement shows as settled what it paid itself
    bool statusHidesSettled = false;  // the status box decides whether settled documents are listed
                                      // (otherwise they never are)

    // The header as fields of the document framework (department, handler, party, choices, texts), with
    // the day's numbers and the print layouts. Its headerTable is `table`.
    DocumentKind header;

    struct Texts {
        QString amountLabel;      // "输入现付金额"
        QString amountWrong;      // "现付金额错，请重新输入"
        QString statusLabel;      // "收款状态"
        QStringList statuses;     // first: settled documents left out
        QString viewDocument;     // "查看进仓单"
        QString viewObjectName;   // "inBitBtn"
        QStringList listTitles;   // 日期, 单号, 应付实洋, 已付实洋, 未付实洋, 现付实洋
        QString overpaid;         // "现付金额>未付款金额,不能存盘"
        int sumDecimals = 2;      // decimals of the printed sum settled now
        QString dialogName;       // "in_fk_inForm"
        QStringList dialogLabels; // the six boxes of the row dialog
    } texts;
};

// The settlement kinds of this program by rights word ("in_fk"); each subsystem registers its own at
// start. Their header descriptions let the deletion tool remove a stored settlement like a document.
void registerSettlementKind(const SettlementKind& kind);
const SettlementKind* settlementKind(const QString& word);
QStringList settlementKindWords();

// One document of the list: its number and date, what is owed, what was settled before, what is settled
// now (as typed: "" for nothing), all amounts in cents.
struct SettleRow {
    QString doc;
    QDate date;
    qint64 owed = 0;
    qint64 settled = 0;
    QString now;

    qint64 open() const { return owed - settled; }
    // The amount typed now in cents (0 for nothing); nullopt when it is not a number or beyond any
    // amount a shop settles.
    std::optional<qint64> nowCents() const;
};

// Cents of an amount, halves to even. Throws Error for amounts no shop has (never a wrapped number).
qint64 toCents(double amount);
QString fromCents(qint64 cents);

class SettlementStore {
public:
    SettlementStore(Db& db, const SettlementKind& kind) : db_(db), kind_(kind), documents_(db, kind.header) {}
    const SettlementKind& kind() const { return kind_; }
    Db& db() { return db_; }
    // The header's document store: day list, stored numbers and the next number of a day.
    DocumentStore& documents() { return documents_; }

    // The open documents of a party, one grouped statement: owed minus returns, settled so far, by
    // number. Settled documents are left out unless includeSettled (and the kind lets the status decide).
    QList<SettleRow> openDocuments(const QString& party, bool includeSettled = false);
    // A stored settlement: its header (first row) and one list row per document it settled; settled
    // counts this settlement or only those recorded before it, as the kind says. Empty header: not stored.
    struct Loaded {
        QVariantMap header;
        QList<SettleRow> rows;
    };
    Loaded load(const QString& number);
    // The messages that refuse saving, in the window's order (empty: it may be saved).
    QStringList check(const QVariantMap& header, const QList<SettleRow>& rows);
    // Stores one row per document settled now (> 0) in one transaction. The checks run again inside it,
    // on the number and the amounts owed and settled as they are once no other client can store a
    // settlement of this kind: what another client stored since the list was read counts. Returns their
    // refusals (nothing stored) or an empty list; storedRows receives the rows stored. Throws DbError
    // (nothing stored).
    QStringList store(const QVariantMap& header, QList<SettleRow> rows, int* storedRows = nullptr);
    // The lines of a settled document, columns as docLineColumns (names from the goods list).
    QList<DocLine> documentLines(const QString& doc);

private:
    QList<SettleRow> withSettled(QList<SettleRow> rows, const QString& before);

    Db& db_;
    const SettlementKind& kind_;
    DocumentStore documents_;
};

} // namespace kolva
