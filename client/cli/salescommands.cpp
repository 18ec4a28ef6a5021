/*
 * Prints the till receipt of a stored sale. printReceipt checks the sale number and its option
 * pairs, takes the cashier from the handoff file when there is one, and loads the sale with
 * till::storedReceipt. It then sets the amount paid, renders the receipt bytes, and either writes
 * them to a file or sends them to the till printer in Settings. commands() exposes it to kolvactl
 * as print-receipt.
 */
#include "salescommands.h"
#include "batch.h"
#include "connection.h"
#include "csv.h"
#include "db.h"
#include "errors.h"
#include "handoff.h"
#include "printlabels.h"
#include "settings.h"
#include "tillsale.h"
#include "wholefile.h"

#include <QDateTime>

#include <cstdio>
#include <optional>

namespace kolva::sales {

namespace {

using cli::openDatabase;

void err(const QString& s) { std::fprintf(stderr, "kolvactl: %s\n", s.toUtf8().constData()); }

// kolvactl print-receipt NUMBER [--text FILE] [--paid AMOUNT] [--at "YYYY-MM-DD HH:MM:SS"]: the till
// receipt of a stored sale, written byte for byte to FILE, or sent to the till printer of the settings.
int printReceipt(const QStringList& args) {
    // Expected form: the sale number, then "--key value" pairs, so the count is always odd.
    // Example: "S1 --paid 100" has 3 arguments and passes; "S1 --paid" has 2 and fails.
    if (args.isEmpty() || args.size() % 2 != 1) {
        err(QStringLiteral("usage:\n") + usageText());
        return 2;
    }
    QMap<QString, QString> o;
    for (int i = 1; i + 1 < args.size(); i += 2) {
        const QString key = args[i].mid(2);
        // Each key is checked against the three known names after its dashes are stripped; any
        // unknown key stops the command with exit 2.
        if (!args[i].startsWith(QLatin1String("--")) || !QStringList{"text", "paid", "at"}.contains(key)) {
            err(QStringLiteral("bad option: ") + args[i]);
            return 2;
        }
        o.insert(key, args[i + 1]);
    }
    std::optional<double> paid;
    if (o.contains("paid")) {
        // csv::finite must yield a number, and negative amounts are rejected.
        paid = csv::finite(o.value("paid"));
        if (!paid || *paid < 0) {
            err(QStringLiteral("bad number: --paid ") + o.value("paid"));
            return 2;
        }
    }
    QDateTime at = QDateTime::currentDateTime();
    if (o.contains("at")) {
        // The time must match the exact format, with seconds; a date alone is invalid.
        at = QDateTime::fromString(o.value("at"), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!at.isValid()) {
            err(QStringLiteral("bad time: --at ") + o.value("at"));
            return 2;
        }
    }
    // The cashier is this machine's operator; without one, whoever made the sale.
    QString cashier;
    // When the handoff file is missing, the cashier stays empty and storedReceipt is given no
    // name.
    if (handoff::exists(QString::fromLatin1(handoff::kName)))
        cashier = handoff::readFirstLine(QString::fromLatin1(handoff::kName)).trimmed();
    auto db = openDatabase(false);
    till::Receipt r = till::storedReceipt(*db, args[0], 0, cashier, at, get_print_label1());
    // An empty number on the receipt means the sale was not found, which exits 1.
    if (r.number.isEmpty()) {
        err(QStringLiteral("没有你要查找的销售单: ") + args[0]);
        return 1;
    }
    // Without --paid the amount handed over equals the total.
    r.paid = paid.value_or(r.total);
    const QByteArray bytes = till::receiptBytes(r);
    if (o.contains("text")) {
        writeWholeFile(o.value("text"), bytes);
        std::fprintf(stdout, "written: %s\n", qUtf8Printable(o.value("text")));
    } else {
        till::sendToTillPrinter(bytes, Settings::load());
        std::fprintf(stdout, "printed: %s\n", qUtf8Printable(args[0]));
    }
    return 0;
}

} // namespace

std::map<QString, std::function<int(const QStringList&)>> commands() {
    return {{QStringLiteral("print-receipt"), printReceipt}};
}

QString usageText() {
    return QStringLiteral(
        "  print-receipt NUMBER [--text FILE] [--paid AMOUNT] [--at \"YYYY-MM-DD HH:MM:SS\"]\n"
        "          the till receipt of a stored sale (GBK): written to FILE, else sent to the till printer\n"
        "          of the settings (till_printer: a CUPS queue or a device file); --paid: what was handed\n"
        "          over (default: the total)");
}

} // namespace kolva::sales
