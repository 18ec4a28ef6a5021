#include "settlecommands.h"
#include "batch.h"
#include "csv.h"
#include "db.h"
#include "documentscript.h"
#include "paykind.h"
#include "receiptkind.h"
#include "settlement.h"

#include <QDate>
#include <QMap>

#include <cstdio>

namespace kolva::settle {

namespace {

using cli::say;

// kolvactl pay|receive --supplier|--customer CODE --number N [--date D] --department D --handler P
// [--kind K] [--method M] [--source S] [--cheque C] [--note T] [--operator O] DOCUMENT=AMOUNT …
// The amounts settle the party's open documents named; the window's checks and texts decide.
int settle(const SettlementKind& kind, const QString& partyOption, const QStringList& args) {
    QMap<QString, QString> o;
    QMap<QString, QString> amounts; // document -> amount, in the order given
    QStringList order;
    const QStringList known{partyOption, "number", "date", "department", "handler", "kind", "method",
                            "source", "cheque", "note", "operator"};
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a.startsWith(QLatin1String("--"))) {
            if (!known.contains(a.mid(2)) || i + 1 >= args.size()) {
                say(stderr, QStringLiteral("bad option: ") + a);
                return 2;
            }
            o.insert(a.mid(2), args[++i]);
            continue;
        }
        const qsizetype eq = a.lastIndexOf(QLatin1Char('='));
        if (eq <= 0 || order.contains(a.left(eq))) {
            say(stderr, QStringLiteral("expected DOCUMENT=AMOUNT (each document once): ") + a);
            return 2;
        }
        order << a.left(eq);
        amounts.insert(a.left(eq), a.mid(eq + 1));
    }
    if (!o.contains(partyOption) || order.isEmpty()) {
        say(stderr, QStringLiteral("usage:\n") + usageText());
        return 2;
    }
    const QDate date = o.contains("date") ? QDate::fromString(o.value("date"), Qt::ISODate) : QDate::currentDate();
    if (!date.isValid()) {
        say(stderr, QStringLiteral("bad date: ") + o.value("date"));
        return 2;
    }
    const QString op = cli::operatorOf(o.value("operator"));
    // The header as the window stores it; a choice left out takes the window's default.
    QVariantMap header{{"code", o.value("number")}, {kind.dateColumn, date}, {"input_date", QDate::currentDate()},
                       {"department", o.value("department")}, {"name1", o.value("handler")},
                       {kind.partyColumn, o.value(partyOption)}, {kind.chequeColumn, o.value("cheque")},
                       {"remark", o.value("note")}, {"input_name", op}};
    for (const auto& [option, column] : {std::pair{"kind", kind.kindColumn}, {"method", kind.methodColumn}, {"source", kind.sourceColumn}})
        for (const HeaderField& f : kind.header.header)
            if (f.column == column)
                header.insert(column, o.value(QString::fromLatin1(option), f.initial));

    auto db = cli::openDatabase(false);
    if (!cli::permitted(*db, op, kind.word, LogonService::Need::Entry))
        return 1;
    SettlementStore store(*db, kind);
    QStringList refused = unknownHeaderValues(*db, kind.header, header);
    if (!header.value(kind.partyColumn).toString().isEmpty() &&
        !db->scalar(QStringLiteral("SELECT 1 FROM %1 WHERE code = ?").arg(checkedIdentifier(kind.partyColumn)),
                    {header.value(kind.partyColumn)}).isValid())
        refused << (kind.partyColumn == QLatin1String("xfdm") ? QStringLiteral("客户代码不存在: ")
                                                             : QStringLiteral("供应商代码不存在: ")) +
                       header.value(kind.partyColumn).toString();
    // The amounts go on the rows of the party's list; a document not in it cannot be settled.
    QList<SettleRow> rows = store.openDocuments(header.value(kind.partyColumn).toString(), true);
    for (const QString& doc : order) {
        const auto it = std::find_if(rows.begin(), rows.end(), [&](const SettleRow& r) { return r.doc == doc; });
        if (it == rows.end()) {
            refused << QStringLiteral("单号不在未结清的单据中: ") + doc;
            continue;
        }
        it->now = amounts.value(doc);
        if (!csv::finite(it->now)) // the window takes no text that is not a number (the checks bound the others)
            refused << kind.texts.amountWrong + QStringLiteral(": ") + doc;
    }
    if (refused.isEmpty())
        refused = store.check(header, rows);
    for (const QString& m : refused)
        say(stderr, m);
    if (!refused.isEmpty())
        return 1;
    int stored = 0;
    refused = store.store(header, rows, &stored); // another client may have settled or taken the number since
    for (const QString& m : refused)
        say(stderr, m);
    if (!refused.isEmpty())
        return 1;
    say(stdout, QStringLiteral("saved: %1 (%2)").arg(header.value("code").toString()).arg(stored));
    return 0;
}

} // namespace

const SettlementKind* kindOf(const QString& word) { return settlementKind(word); }

std::map<QString, std::function<int(const QStringList&)>> commands() {
    return {{QStringLiteral("pay"), [](const QStringList& a) { return settle(supplierPaymentKind(), QStringLiteral("supplier"), a); }},
            {QStringLiteral("receive"), [](const QStringList& a) { return settle(customerReceiptKind(), QStringLiteral("customer"), a); }}};
}

QString usageText() {
    return QStringLiteral(
        "  pay --supplier CODE --number N [--date D] --department D --handler P [--kind K] [--method M]\n"
        "      [--source S] [--cheque C] [--note T] [--operator O] DOCUMENT=AMOUNT ...\n"
        "          pay a supplier against its open stock-ins, as the payment window stores it\n"
        "  receive --customer CODE --number N ... DOCUMENT=AMOUNT ...\n"
        "          a receipt from a customer against its open sales, as the receipt window stores it");
}

} // namespace kolva::settle
