#pragma once
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace kolva {

class Db;
class Settings;
struct DocumentKind;

// 前台零售: a retail sale at the till, stored as a sale of kind "零售" with its receipt row.
const DocumentKind& showLsKind();

namespace till {

// Whether a till number is acceptable: an integer of at most three characters. The message otherwise
// ("请输入数字" for no integer, "收款台编号必须为数字，不得超过3位" for a longer one), "" when it is.
QString tillRefusal(const QString& till);

// The first retail number of a day for a till and department: [SHORT-]ls0N-YYMMDD0001 for a one-digit
// till, [SHORT-]lsNN-YYMMDD0001 for two digits; "" for a till of three digits or none. SHORT is the
// department's short code in upper case, left out with its "-" without one.
QString firstNumber(Db& db, const QString& department, const QString& till, const QDate& day);
// The first number of that scheme not yet held by any sale ("" as above).
QString freeNumber(Db& db, const QString& department, const QString& till, const QDate& day);

// The entries of the till's payment lists by header column: 收款方式 (sfk: sfk.sfk_name), 收款类型
// (sk_lx: base.sk_type), 收款来源 (sk_source: sfk.bank_name), each in stored order without repeats.
QMap<QString, QStringList> paymentLists(Db& db);
// The first entries of the till's payment lists: 收款方式 (sfk), 收款类型 (sk_lx) and 收款来源
// (sk_source), as header columns.
QVariantMap paymentDefaults(Db& db);

// One line of a till receipt.
struct ReceiptLine {
    QString name;
    double num = 0;
    double amount = 0; // N(quantity x price x discount) / 100
};

struct Receipt {
    QString company; // userunit.userunit
    QString till;
    QString cashier; // this client's operator
    QDateTime printedAt;
    QString number;
    QList<ReceiptLine> lines;
    double total = 0; // 小计
    double paid = 0;  // 实收
    QString signer;   // the signer line
};

// A stored retail (or any) sale as a receipt; paid is what the customer handed over. An empty receipt
// (no number) when the sale is not stored.
Receipt storedReceipt(Db& db, const QString& number, double paid, const QString& cashier, const QDateTime& at,
                      const QString& signer);
// The receipt text, its widths counted in GBK bytes (a Chinese character counts two), one "\n" after
// each line; and the same as GBK bytes.
QStringList receiptLines(const Receipt& r);
QByteArray receiptBytes(const Receipt& r);

// The day summary of every sale of a day (汇总打印): per goods category its quantity and amount.
struct SummaryRow {
    QString category;
    double num = 0;
    double amount = 0;
};
QList<SummaryRow> daySummary(Db& db, const QDate& day);
QByteArray summaryBytes(const QString& company, const QDate& today, const QList<SummaryRow>& rows, const QString& signer);

// Sends text to the till printer of the settings ("till_printer"): a path (starting with "/") is a
// device file written raw; any other name a CUPS queue sent raw (lp -d QUEUE -o raw); without a setting
// the text goes to the default printer as plain text (UTF-8). Throws FileError naming what failed.
void sendToTillPrinter(const QByteArray& gbkBytes, const Settings& settings);
// What went wrong, in the program's words, from what the print command said (which goes to the log).
QString printFailure(const QString& printer, const QString& said);

// Amounts as the till shows them: the shortest decimal text of the amount in cents ("17.5", "20").
QString amountText(double v);

} // namespace till
} // namespace kolva
