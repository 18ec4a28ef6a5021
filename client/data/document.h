#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace kolva {

class Db;

// What distinguishes one kind of document from another: its tables, its columns, its checks and
// messages, and how it moves stock. The windows and the store service are written once against it.
struct DocumentKind {
    QString word;        // rights word of its command
    QString title;       // "进仓单"
    QString headerTable; // in_name
    QString lineTable;   // in_all
    QString templ;       // in1: columns of a line in the window
    QStringList headerColumns; // stored header columns, in insert order
    QStringList lineColumns;   // stored line columns, in insert order
    QStringList loadColumns;   // line columns copied back into the window when a document is loaded

    // Line amounts: list amount = quantity x price; net amount = quantity x price x discount / 100.
    QString discountColumn = QStringLiteral("tax_rate");
    QString listAmountColumn = QStringLiteral("wz_money");
    QString netAmountColumn = QStringLiteral("all_money");
    // Header columns that receive the totals.
    QString headerNetTotal = QStringLiteral("all_money");
    QString headerListTotal = QStringLiteral("my_money");

    // Save checks: fields that must not be empty, in order; only the first failing one is reported.
    struct Required {
        QString column;
        QString message;
    };
    QList<Required> required;
    QString tooShortMessage;   // number shorter than 5 characters
    QString notDigitsMessage;  // last four characters not digits
    QString blankFirstMessage; // number starting with a blank
    QString emptyMessage;      // no line with goods
    QString duplicateMessage;  // a new document under a number already stored

    // Stock effect when saved: every stored line of the number, factor x quantity, in the header's store.
    double stockFactor = 0; // 0: the kind moves no stock
    QString stockType1;     // only lines of this type1 ("" = all)

    // Lines as CSV.
    QString csvHeader;         // the header line written on export
    QString csvHeaderWord;     // what the first line must contain on import
    QStringList csvColumns;    // line columns in file order (the last one takes the rest of the line)
};

// One line of a document being edited. id identifies it in the window, whatever its goods or quantity.
struct DocLine {
    qint64 id = 0;
    QVariantMap values; // template columns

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

    // Numbers of the documents dated on that day, in number order.
    QStringList dayList(const QDate& day);
    bool exists(const QString& number);

    struct Loaded {
        QVariantMap header; // empty when the number is not stored
        QList<DocLine> lines;
    };
    // The stored document: its header (with the supplier's name as "gfmc" when it has one) and its lines,
    // whose names, types and units are refreshed from the goods table.
    Loaded load(const QString& number);

    // Fills name, type, unit, location of a line from the goods table (nothing for unknown goods); with
    // a price rule, also the price and discount: "进价转入" purchase price at 100, "定价转入" list price at
    // the purchase discount, "list" list price at the purchase discount (barcode entries).
    bool fillFromGoods(DocLine& line, const QString& priceRule = {});
    // The codes among these that the goods table does not know (one query per 500 codes).
    QStringList unknownGoods(const QStringList& codes);
    // The goods code for a scanned text: a goods code first, else a barcode; "" when neither.
    QString goodsForScan(const QString& text);

    // Amounts of one line, rounded to cents halves to even; and the totals of all lines.
    void recompute(DocLine& line) const;
    Totals totals(const QList<DocLine>& lines) const;

    // The save checks; returns the messages to show, empty when the document may be saved.
    QStringList check(const QVariantMap& header, const QList<DocLine>& lines) const;

    // Runs the checks, then saves a new document in one transaction: header, the lines with goods and a
    // quantity other than 0, and the stock effect. Returns the messages of failed checks (nothing stored),
    // or an empty list.
    // A number already stored is refused. Throws DbError when the database fails (nothing stored).
    QStringList save(QVariantMap header, QList<DocLine> lines);

    // Lines as CSV (GBK). Export throws FileError/EncodingError. Import returns the lines read, skipping
    // those without goods or whose goods are already in `existing`; throws Error with the window's text
    // when the header line lacks the header word, and Error naming each line whose number field holds
    // text that is not a finite number ("十八", "3件", "nan"), in which case nothing is imported.
    void exportCsv(const QString& path, const QList<DocLine>& lines) const;
    QList<DocLine> importCsv(const QString& path, const QList<DocLine>& existing) const;

    // The number after the last one of the day ("" when the day has none).
    QString nextNumber(const QDate& day);

private:
    Db& db_;
    const DocumentKind& kind_;
};

// Whether the last four characters of a document number (all of it when shorter) are digits.
bool numberTailIsInteger(const QString& number);

} // namespace kolva
