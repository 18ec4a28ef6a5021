/*
 * Defines the retail sale document kind and the till helpers around it: numbering sales by
 * department, till and day, reading the payment lists and their defaults, laying out receipts and
 * the day summary as GBK text, and sending those bytes to the till printer. showLsKind builds its
 * description once, and its import completion fills blank header fields through the till helpers.
 * A receipt passes from storedReceipt to receiptLines to receiptBytes to sendToTillPrinter; the
 * summary passes from daySummary to summaryBytes to the same printer. A printing failure reaches
 * the caller as a FileError that carries a message for the clerk.
 */
#include "tillsale.h"
#include "db.h"
#include "document.h"
#include "errors.h"
#include "gbk.h"
#include "grobals.h"
#include "kindparts.h"
#include "rounding.h"
#include "saleskinds.h"
#include "settings.h"

#include <QFile>
#include <QHash>
#include <QProcess>
#include <QSqlQuery>

namespace kolva {

namespace {
using A = LineColumn::Align;

// Null database values become an empty QString, so the isEmpty tests below treat NULL and an empty
// column alike.
QString text(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

// The text followed by blanks up to width GBK bytes, but at least minBlanks blanks.
QString padded(const QString& s, int width, int minBlanks) {
    // Width is counted in GBK bytes when the text can be encoded, because on the receipt a Chinese
    // character takes two bytes and two columns; otherwise the UTF-8 byte count is used. For
    // example, a two-character name is 4 bytes, so width 13 adds 9 blanks; a name of 13 bytes or
    // more still gets minBlanks.
    const qsizetype bytes = gbk::canEncode(s) ? gbk::encode(s).size() : s.toUtf8().size();
    return s + QString(std::max<qsizetype>(minBlanks, width - bytes), QLatin1Char(' '));
}

// Up to 12 significant digits with no trailing zeros: 3 prints as "3" and 2.5 as "2.5".
QString numberText(double v) { return QString::number(v, 'g', 12); }
} // namespace

// The static local is built by the lambda on the first call only, and every caller shares the same
// DocumentKind by reference.
const DocumentKind& showLsKind() {
    static const DocumentKind kind = [] {
        DocumentKind k;
        k.word = QStringLiteral("show_ls");
        k.title = QStringLiteral("零售单");
        k.headerTable = QStringLiteral("show_name");
        k.lineTable = QStringLiteral("show_all");
        k.templ = QStringLiteral("show1");
        k.type1 = QStringLiteral("零售");
        k.headerColumns = QStringList{"code", "date1",      "input_date", "name1", "input_name", "store",  "xfdm",  "explain",
                                      "check_code", "sk_name", "department", "sfk", "wz_money",   "table1", "type1", "sk_lx",
                                      "sk_source"};
        k.lineColumns = QStringList{"code", "date1", "wz_code", "wz_num", "wz_price", "rate", "remark", "store", "wz_money", "type1"};
        k.loadColumns = QStringList{"code", "wz_code", "wz_num", "wz_price", "rate", "remark", "wz_money"};
        k.labels = {.caption = "前台零售", .date = "销售日期", .number = "单号", .priceType = "售价方式", .none = "没有零售单",
                    .notFound = "没有你要查找的销售单"};
        k.columns = {{.key = "wz_name", .title = "图书名称", .printWidth = 60},
                     {.key = "wz_price", .title = "单价", .decimals = 2, .printWidth = 20, .align = A::Right},
                     {.key = "wz_num", .title = "数量", .printWidth = 16, .align = A::Right},
                     {.key = "rate", .title = "折扣(%)", .printWidth = 16, .align = A::Right},
                     {.key = "wz_money", .title = "金额", .decimals = 2, .printWidth = 22, .align = A::Right}};
        k.lineDialog = false;
        k.partyColumn = QStringLiteral("xfdm");
        k.discountColumn = QStringLiteral("rate");
        k.listAmountColumn = QStringLiteral("all_money"); // carried, not stored
        k.netAmountColumn = QStringLiteral("wz_money");
        k.headerNetTotal = QStringLiteral("wz_money");
        k.headerListTotal = QString();
        k.zeroDiscountStoredAs100 = true;
        k.priceRules = {{.name = "参考售价", .priceColumn = "ck_show", .discountColumn = "rate_show"}};
        k.scanRule = k.priceRules.first();
        k.checks = {kinds::required("code", "销售单号不能为空"),         kinds::notStored("此销售单号已经存在，不能存盘"),
                    kinds::required("department", "销售部门不能为空"),   kinds::required("store", "出仓仓库不能为空"),
                    kinds::required("xfdm", "客户不能为空"),             kinds::required("sk_lx", "收款类型空，不能存盘"),
                    kinds::required("sfk", "收款方式空，不能存盘"),      kinds::required("sk_source", "收款来源空，不能存盘"),
                    kinds::required("table1", "收款台编号空，不能存盘")};
        k.checks += kinds::numberChecks({.number = "销售单号", .emptyFails = true, .namedLines = "商品名称不能为空"});
        k.emptyMessage = QStringLiteral("没有数据,不能存盘");
        k.duplicateMessage = QStringLiteral("此销售单号已经存在，不能存盘");
        k.movements = {{.storeColumn = "store", .factor = -1}}; // no stock test at the counter: a sale may go below zero
        // Maps each show_sk column to the header field or value that fills it.
        k.sideRows = {{.table = "show_sk",
                       .values = {{"code", "code"}, {"show_code", "code"}, {"sk_date", "date1"}, {"show_date", "date1"},
                                  {"all_money", "net"}, {"sk_money", "net"}, {"sk_lx", "sk_lx"}, {"sk_source", "sk_source"},
                                  {"sk_check", ""}, {"remark", ""}, {"name1", "name1"}, {"input_name", "input_name"},
                                  {"sk_type", "sfk"}, {"input_date", "input_date"}, {"department", "department"}, {"xfdm", "xfdm"}},
                       .onlyIfNetPositive = true}};
        k.sidePostings = {QStringLiteral("show_sk")};
        // Lines as files (kolvactl) in the sales document's format.
        kinds::csvAs(k, showKind());
        // Fills the fields an imported sale leaves blank. The number comes last because freeNumber
        // needs the department, till and date already in place; name1 is always replaced by
        // input_name, even when the file set it.
        k.completeImport = [](Db& db, QVariantMap& h) {
            // The cashier sells in their own name; the payment lists offer their first entries.
            h[QStringLiteral("name1")] = h.value(QStringLiteral("input_name"));
            if (h.value(QStringLiteral("table1")).toString().isEmpty())
                h[QStringLiteral("table1")] = QStringLiteral("1");
            const QVariantMap defaults = till::paymentDefaults(db);
            for (auto it = defaults.cbegin(); it != defaults.cend(); ++it)
                if (h.value(it.key()).toString().isEmpty())
                    h[it.key()] = it.value();
            // freeNumber returns an empty string for a bad till or an invalid date, so the code
            // stays empty and the required "code" check refuses the sale.
            if (h.value(QStringLiteral("code")).toString().isEmpty())
                h[QStringLiteral("code")] = till::freeNumber(db, h.value(QStringLiteral("department")).toString(),
                                                             h.value(QStringLiteral("table1")).toString(),
                                                             h.value(QStringLiteral("date1")).toDate());
        };
        return k;
    }();
    return kind;
}

namespace till {

// "7" and "123" pass. " 7" fails the trimmed test, "+7" and "-7" fail the sign test, "1234" is too
// long, and "abc" or an empty string fails toInt.
QString tillRefusal(const QString& till) {
    bool ok = false;
    till.toInt(&ok);
    if (!ok || till.trimmed() != till || till.startsWith(QLatin1Char('+')) || till.startsWith(QLatin1Char('-')))
        return QStringLiteral("请输入数字");
    if (till.size() > 3)
        return QStringLiteral("收款台编号必须为数字，不得超过3位");
    return {};
}

QString firstNumber(Db& db, const QString& department, const QString& till, const QDate& day) {
    // Only tills of one or two digits are numbered, although tillRefusal accepts three; for "123"
    // this returns an empty string.
    if (!tillRefusal(till).isEmpty() || till.size() > 2 || !day.isValid())
        return {};
    QString prefix;
    if (!department.isEmpty()) {
        const QString shortCode = text(db.scalar(QStringLiteral("SELECT short FROM department WHERE department = ?"), {department}))
                                      .trimmed()
                                      .toUpper();
        if (!shortCode.isEmpty())
            prefix = shortCode + QLatin1Char('-');
    }
    // For example, a department whose short code is "ab" and till "7" give "AB-ls07-" followed by
    // cac_codefirst1 of the day. With no department, or an empty short code, there is no prefix.
    return prefix + QStringLiteral("ls") + till.rightJustified(2, QLatin1Char('0')) + QLatin1Char('-') +
           TgrobalsForm::cac_codefirst1(day);
}

QString freeNumber(Db& db, const QString& department, const QString& till, const QDate& day) {
    QString number = firstNumber(db, department, till, day);
    if (number.isEmpty())
        return {};
    // One statement for the day's last number of this till, then the next; a gap left by a deleted
    // sale is not filled. A receipt filed under such a number holds it as well (the sale's own receipt
    // row goes there).
    const QString stem = number.left(number.size() - 4);
    const QVariantList part{int(stem.size()), stem, int(number.size())};
    const QVariant last = db.scalar(QStringLiteral("SELECT max(code) FROM (SELECT code FROM show_name WHERE substr(code, 1, ?) = ? "
                                                   "AND length(code) = ? UNION ALL SELECT code FROM show_sk WHERE "
                                                   "substr(code, 1, ?) = ? AND length(code) = ?) x"),
                                    part + part);
    // A code whose tail is not an integer is ignored, and the first number is returned unchanged.
    if (const QString l = text(last); !l.isEmpty() && numberTailIsInteger(l))
        number = TgrobalsForm::codenext(l);
    return number;
}

QMap<QString, QStringList> paymentLists(Db& db) {
    // Keeps each trimmed, non-empty value once, in query order; duplicates can occur because the
    // same sfk rows feed both the sfk and sk_source lists.
    auto list = [&](const QString& sql) {
        QStringList out;
        for (const QVariantList& row : db.rows(sql, {}))
            if (const QString v = text(row.value(0)).trimmed(); !v.isEmpty() && !out.contains(v))
                out << v;
        return out;
    };
    const QString order = db.storedOrder();
    return {{QStringLiteral("sfk"), list(QStringLiteral("SELECT sfk_name FROM sfk ORDER BY %1").arg(order))},
            {QStringLiteral("sk_lx"), list(QStringLiteral("SELECT sk_type FROM base ORDER BY %1").arg(order))},
            {QStringLiteral("sk_source"), list(QStringLiteral("SELECT bank_name FROM sfk ORDER BY %1").arg(order))}};
}

QVariantMap paymentDefaults(Db& db) {
    QVariantMap out;
    const QMap<QString, QStringList> lists = paymentLists(db);
    for (auto it = lists.cbegin(); it != lists.cend(); ++it)
        out.insert(it.key(), it.value().value(0));
    return out;
}

// Rounds half-even to cents, then prints without trailing zeros: 12.5 shows as "12.5", not
// "12.50".
QString amountText(double v) { return QString::number(double(roundHalfEven(v, 2)), 'g', 15); }

Receipt storedReceipt(Db& db, const QString& number, double paid, const QString& cashier, const QDateTime& at,
                      const QString& signer) {
    Receipt r;
    const auto head = db.rows(QStringLiteral("SELECT table1, name1 FROM show_name WHERE code = ?"), {number});
    // An unknown number returns a default Receipt with an empty number and no lines.
    if (head.isEmpty())
        return r;
    r.number = number;
    r.till = text(head.first().value(0));
    // A cashier passed in takes priority over the stored name1.
    r.cashier = cashier.isEmpty() ? text(head.first().value(1)) : cashier;
    r.company = companyName(db);
    r.printedAt = at;
    r.signer = signer;
    QSqlQuery q = db.exec(QStringLiteral("SELECT a.wz_num, a.wz_price, a.rate, w.name FROM show_all a "
                                         "LEFT JOIN wzdm w ON w.code = a.wz_code WHERE a.code = ? ORDER BY a.%1")
                              .arg(db.storedOrder()),
                          {number});
    long double total = 0;
    while (q.next()) {
        ReceiptLine l;
        l.num = q.value(0).toDouble();
        // The rate is a percentage, so the amount is num × price × rate rounded to a whole number,
        // then divided by 100. Example: 2 × 12.35 × 85 = 2099.5, which rounds half-even to 2100,
        // giving 21.00. Amounts are recomputed from price and rate rather than read from wz_money.
        const long double amount = roundHalfEven(l.num * static_cast<long double>(q.value(1).toDouble()) * q.value(2).toDouble(), 0) / 100;
        l.amount = double(amount);
        l.name = text(q.value(3));
        total += amount;
        r.lines << l;
    }
    // The total is the sum of the already rounded line amounts, so it matches the printed lines.
    r.total = double(roundHalfEven(total, 2));
    r.paid = paid;
    return r;
}

QStringList receiptLines(const Receipt& r) {
    QStringList out;
    out << r.company + QStringLiteral("小票") << QString();
    // The same cashier name is printed for both 收银 and 核价.
    out << QStringLiteral("台号:") + r.till + QStringLiteral(" 收银:") + r.cashier + QStringLiteral(" 核价:") + r.cashier;
    out << r.printedAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" No:") + r.number;
    out << QStringLiteral("===================") << QStringLiteral(" 书名       数量   合计");
    long double count = 0;
    for (const ReceiptLine& l : r.lines) {
        out << padded(l.name, 13, 2) + padded(numberText(l.num), 7, 1) + amountText(l.amount);
        count += l.num;
    }
    out << QStringLiteral("--------------------");
    out << QStringLiteral(" 总数量:") + numberText(double(count)) + QStringLiteral("   总金额:") + amountText(r.total) +
               QStringLiteral("元");
    // The change is paid minus total and prints as negative when the paid amount is short.
    out << QStringLiteral(" 实收:") + amountText(r.paid) + QStringLiteral("元   找款:") + amountText(r.paid - r.total) +
               QStringLiteral("元");
    out << QString() << QStringLiteral("小票是退货唯一凭证请保留");
    out << r.signer;
    return out;
}

// Lines are joined by newlines with a final newline, then encoded as GBK for the printer.
QByteArray receiptBytes(const Receipt& r) { return gbk::encode(receiptLines(r).join(QLatin1Char('\n')) + QLatin1Char('\n')); }

QList<SummaryRow> daySummary(Db& db, const QDate& day) {
    // Every sale of the day, of any kind, by the category of its goods (none for goods not found).
    QList<SummaryRow> out;
    // Goods missing from wzdm are grouped under the empty category. Unlike the receipt, the
    // amounts here are the stored wz_money values.
    QSqlQuery q = db.exec(QStringLiteral("SELECT COALESCE(w.type, ''), sum(a.wz_num), sum(a.wz_money) FROM show_all a "
                                         "LEFT JOIN wzdm w ON w.code = a.wz_code WHERE a.date1 = ? "
                                         "GROUP BY COALESCE(w.type, '') ORDER BY 1"),
                          {day});
    while (q.next())
        out.append({text(q.value(0)), q.value(1).toDouble(), q.value(2).toDouble()});
    return out;
}

// today is only the date printed in the heading; the rows may come from any day.
QByteArray summaryBytes(const QString& company, const QDate& today, const QList<SummaryRow>& rows, const QString& signer) {
    QStringList out{QString(), company + QStringLiteral("汇总"), today.toString(QStringLiteral("yyyy-MM-dd")),
                    QStringLiteral("商品类别   数量   金额")};
    long double num = 0, amount = 0;
    for (const SummaryRow& r : rows) {
        out << padded(r.category, 13, 1) + padded(numberText(r.num), 6, 1) + amountText(r.amount);
        num += r.num;
        amount += r.amount;
    }
    out << QStringLiteral("-----------------");
    out << QStringLiteral(" 总数量:") + numberText(double(num)) + QStringLiteral("  总金额:") + amountText(double(amount)) +
               QStringLiteral("元");
    out << signer;
    return gbk::encode(out.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

QString printFailure(const QString& printer, const QString& said) {
    // What the print system said goes to the log; the clerk is told in the program's words.
    qWarning("lp: %s", qUtf8Printable(said));
    // The lowercased message is matched by substring, and the first test that matches wins. A
    // message containing both "not found" and "connect" is reported as a missing printer. named
    // pads the printer name with blanks and is empty for the default printer.
    const QString reason = said.toLower();
    const QString named = printer.isEmpty() ? QString() : QStringLiteral(" %1 ").arg(printer);
    if (reason.contains(QLatin1String("no default destination")))
        return QStringLiteral("没有设置默认打印机");
    if (reason.contains(QLatin1String("does not exist")) || reason.contains(QLatin1String("unknown destination")) ||
        reason.contains(QLatin1String("not found")))
        return QStringLiteral("打印机%1不存在").arg(named);
    if (reason.contains(QLatin1String("connect")) || reason.contains(QLatin1String("scheduler")))
        return QStringLiteral("打印服务没有运行");
    if (reason.contains(QLatin1String("not accepting")) || reason.contains(QLatin1String("disabled")))
        return QStringLiteral("打印机%1暂停使用").arg(named);
    return QStringLiteral("打印机出错");
}

void sendToTillPrinter(const QByteArray& gbkBytes, const Settings& settings) {
    const QString printer = settings.value(QStringLiteral("till_printer")).trimmed();
    // A setting that starts with '/' is treated as a device file, and the GBK bytes are written to
    // it directly. Failing to open it, a short write or a failed flush throws a FileError.
    if (printer.startsWith(QLatin1Char('/'))) {
        QFile device(printer);
        if (!device.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered) ||
            device.write(gbkBytes) != gbkBytes.size() || !device.flush())
            throw FileError(QStringLiteral("小票打印机 %1 不能写入").arg(printer));
        return;
    }
    QStringList args;
    QByteArray data = gbkBytes;
    if (printer.isEmpty()) {
        // The default printer takes plain text; its filters read UTF-8.
        data = gbk::decode(gbkBytes).toUtf8();
    } else {
        // The raw option passes the GBK bytes through to the named printer untouched.
        args << QStringLiteral("-d") << printer << QStringLiteral("-o") << QStringLiteral("raw");
    }
    QProcess lp;
    lp.start(QStringLiteral("lp"), args);
    // If lp cannot be started within 5 seconds, the clerk is told that the print service is not
    // installed.
    if (!lp.waitForStarted(5000))
        throw FileError(QStringLiteral("打印服务没有安装"));
    lp.write(data);
    lp.closeWriteChannel();
    // A timeout after 30 seconds, a crash or a nonzero exit code turns lp's error output into a
    // clerk-facing message through printFailure.
    if (!lp.waitForFinished(30000) || lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0)
        throw FileError(printFailure(printer, QString::fromLocal8Bit(lp.readAllStandardError()).trimmed()));
}

} // namespace till
} // namespace kolva
