/*
 * The kolvactl entry point: it builds the kind of Qt application the command needs, registers the
 * document kinds, and dispatches the first argument to a command function, either once or for
 * every line of a batch. This file's commands are merged into one map with those of the
 * maintenance, sales and settlement modules. The run lambda turns every exception into an exit
 * status. Most commands read "--key value" options with options(), get a connection from
 * cli::openDatabase (the shared one in a batch), and write results to stdout and errors to stderr
 * with the "kolvactl: " prefix. import-document maps its options to the header columns of the
 * chosen kind before cli::importDocuments saves the files.
 */
#include "batch.h"
#include "connection.h"
#include "csv.h"
#include "db.h"
#include "errors.h"
#include "codelistexchange.h"
#include "demodata.h"
#include "goodsexchange.h"
#include "handoff.h"
#include "docprint.h"
#include "documentscript.h"
#include "inkind.h"
#include "maintenancecommands.h"
#ifndef KOLVACTL_CHART_PROGRAM
#include "reportchart.h"
#endif
#include "reportdesc.h"
#include "salescommands.h"
#include "settlecommands.h"
#include "settleprint.h"
#include "saleskinds.h"
#include "sample.h"
#include "tillsale.h"
#include "serversetup.h"
#include "upgrade.h"
#include "warehousekinds.h"

#ifndef KOLVACTL_CHART_PROGRAM
#include <QApplication>
#endif
#include <QProcess>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QDate>
#include <QMap>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>

#include <unistd.h>

using namespace kolva;

namespace {

// The commands of a batch share one connection.
using cli::openDatabase;

// Plain result lines go to stdout without a prefix; err adds the same "kolvactl: " prefix as
// cli::say does for stderr.
void out(const QString& s) { std::fprintf(stdout, "%s\n", s.toUtf8().constData()); }
void err(const QString& s) { std::fprintf(stderr, "kolvactl: %s\n", s.toUtf8().constData()); }

// Always returns 2, so every wrong-usage path can simply return usage(). The maintenance, sales
// and settlement usage texts follow this file's own text.
int usage() {
    err(QStringLiteral("usage: kolvactl [--verbose] COMMAND   (--verbose: the database engine's own messages too)\n"
                       "  init    create or upgrade the database named by ip.txt and the settings\n"
                       "  check   list tables and columns of the program that the database lacks\n"
                       "  print-sample --pdf FILE   write a two-page sample list as a PDF file\n"
                       "  import-document KIND FILE --number N --department D --store S\n"
                       "                  [--purchaser P --supplier CODE | --salesperson P --customer CODE | --handler P]\n"
                       "                  [--date YYYY-MM-DD] [--note T] [--operator O] [--order N] [--price-source RULE]\n"
                       "                  [--from-store S --to-store S] [--mode 借出|借入|盘赢|盘亏] [--from-document N]\n"
                       "                  [--till N [--paid AMOUNT]]   (show_ls: the till; without --number the\n"
                       "                  till's next number; --paid prints the change)\n"
                       "                  [--status S --delivery-date YYYY-MM-DD] [--refund yes|no]\n"
                       "          save a document whose lines are in FILE (the window's CSV format; \"-\" for none with\n"
                       "          --from-document, whose lines come first); KIND: in buy1 togf show reshow out bad chg loan\n"
                       "          check; a return (togf) needs --refund, the answer to whether all of it is refunded\n"
                       "  import-document KIND FILE FILE... [options]   one document per file, each numbered by its\n"
                       "          file name without the suffix, on one connection\n"
                       "  batch [FILE]   run the commands of FILE (standard input without one), one per line, on one\n"
                       "          connection; exit status: the highest of its commands\n"
                       "  print-document KIND NUMBER --format FORMAT --pdf FILE   print a stored document\n"
                       "          FORMAT: a4 24x9 24x14, or a print menu entry of the window\n"
                       "  report NAME [--from D --to D --store S --supplier N --customer N --sort S --search T ...] [--csv FILE | --pdf FILE]\n"
                       "          run a report (NAME: the report window's rights word, kolvactl report lists them);\n"
                       "          a text table without a file\n"
                       "  chart NAME [filters] --png FILE   draw the chart of a statistics or margin report as PNG\n"
                       "  demo-data [--books N] [--days N] [--documents-per-day N]   fill an empty database\n"
                       "  import KIND FILE [--operator OP]   import a CSV file (GBK); KIND: units regions categories\n"
                       "                     goods suppliers customers employees\n"
                       "  export KIND FILE   export a list as a CSV file (GBK)\n"
                       "  fill-short-codes [--operator OP]   fill empty short codes of books, suppliers and customers\n"
                       "          from their names\n"
                       "  Commands that write act for --operator OP (else the operator in name.txt), who needs the\n"
                       "  right to enter with the window that does the same (\"对不起,你无权使用\", exit 1)\n"
                       "  server-setup [--install] [--role NAME] [--port P] [--host H --admin-user U]\n"
                       "               [--cluster 15/main] [--conf-dir DIR|none] [--avahi-dir DIR|none] [--no-restart]\n"
                       "          make this machine the shop's database server (as root): login, database, tables, LAN, DNS-SD"));
    std::fprintf(stderr, "%s\n", qUtf8Printable(maintenance::usageText()));
    std::fprintf(stderr, "%s\n", qUtf8Printable(sales::usageText()));
    std::fprintf(stderr, "%s\n", qUtf8Printable(settle::usageText()));
    return 2;
}

// Opens with createIfMissing, so an absent database is created before it is upgraded. Changes that
// fail are listed as skipped, and the command still exits 0.
int cmdInit(const QStringList&) {
    auto db = openDatabase(true);
    const upgrade::Report r = upgrade::run(*db);
    for (const QString& s : r.applied)
        out(s);
    for (const QString& s : r.failed)
        err(QStringLiteral("skipped: ") + s);
    out(r.applied.isEmpty() ? QStringLiteral("database is up to date")
                            : QStringLiteral("%1 changes applied").arg(r.applied.size()));
    return 0;
}

// Exits 1 when anything is missing, so a script can test the schema without parsing the output.
int cmdCheck(const QStringList&) {
    auto db = openDatabase(false);
    const QStringList missing = upgrade::missing(*db);
    for (const QString& m : missing)
        out(QStringLiteral("missing: ") + m);
    if (missing.isEmpty())
        out(QStringLiteral("schema complete"));
    return missing.isEmpty() ? 0 : 1;
}

// Exactly two arguments are accepted, "--pdf" and a non-empty file name; anything else is wrong
// usage.
int cmdPrintSample(const QStringList& args) {
    if (args.size() != 2 || args.at(0) != QLatin1String("--pdf") || args.at(1).isEmpty())
        return usage();
    printing::printSamplePdf(args.at(1));
    out(QStringLiteral("written: ") + args.at(1));
    return 0;
}

// --key value pairs after the positional arguments; an unknown or valueless option is an error.
bool options(const QStringList& args, int positional, const QStringList& known, QMap<QString, QString>& out) {
    // Fewer arguments than the command's positional ones count as wrong usage; no message is
    // given, and the caller prints usage.
    if (args.size() < positional)
        return false;
    // Options are read strictly in pairs, and a value may be any text, even one starting with
    // "--". A repeated key keeps its last value. Example with positional 2: for
    // {"in","a.csv","--note","x","--date"}, "--note x" is taken, then "--date" has no value and is
    // reported as a bad option.
    for (int i = positional; i < args.size(); i += 2) {
        const QString key = args[i];
        if (!key.startsWith(QLatin1String("--")) || i + 1 >= args.size() || !known.contains(key.mid(2))) {
            err(QStringLiteral("bad option: ") + key);
            return false;
        }
        out.insert(key.mid(2), args[i + 1]);
    }
    return true;
}

// A whole number of at least 0 given as option key (value keeps its default when the option is absent);
// anything else ("abc", "nan", "1e309", "2.5", "-1") is reported and false returned.
bool countOption(const QMap<QString, QString>& o, const QString& key, int& value) {
    if (!o.contains(key))
        return true;
    // Rejected values: any text for which csv::finite gives no number, a negative number, a number
    // above INT_MAX, or one with a fraction. For "2.5", floor gives 2, which is not equal to 2.5.
    const std::optional<double> v = csv::finite(o.value(key));
    if (!v || *v < 0 || *v > std::numeric_limits<int>::max() || *v != std::floor(*v)) {
        err(QStringLiteral("bad number: --%1 %2").arg(key, o.value(key)));
        return false;
    }
    // The cast is exact, because the range and the whole-number checks above have passed.
    value = int(*v);
    return true;
}

// Header options of import-document and the header columns they fill; the party and order options
// name the kind's own columns.
QString headerColumnOf(const DocumentKind& kind, const QString& option) {
    // purchaser, salesperson and handler all fill name1; which of them a kind accepts is decided
    // by the caller's headerColumns check, not here.
    static const QMap<QString, QString> plain{{"number", "code"},        {"date", "date1"},
                                              {"department", "department"}, {"purchaser", "name1"},
                                              {"salesperson", "name1"},  {"handler", "name1"},
                                              {"store", "store"},        {"from-store", "out_store"},
                                              {"to-store", "in_store"},  {"note", "explain"},
                                              {"operator", "input_name"}, {"status", "status"},
                                              {"delivery-date", "jh_date"}, {"till", "table1"}};
    // Both party options fill the kind's own party column; the caller still checks that the kind's
    // header has that column.
    if (option == QLatin1String("supplier") || option == QLatin1String("customer"))
        return kind.partyColumn;
    // The order option maps to the column of the kind's OrderImport field. A kind without one
    // falls through to the plain map, which has no "order" entry, so the result is empty and the
    // caller reports that the option does not apply.
    if (option == QLatin1String("order"))
        for (const HeaderField& f : kind.header)
            if (f.kind == HeaderField::Kind::OrderImport)
                return f.column;
    // Any option not in the map gives an empty string.
    return plain.value(option);
}

int cmdImportDocument(const QStringList& args) {
    QMap<QString, QString> o;
    const QStringList known{"number",   "date",       "department", "purchaser", "salesperson", "handler",
                            "supplier", "customer",   "store",      "from-store", "to-store",   "note",
                            "operator", "order",      "price-source", "mode",   "from-document",
                            "status",   "delivery-date", "refund", "till", "paid"};
    // KIND, then one file or several, then the options.
    const qsizetype positional = std::find_if(args.cbegin(), args.cend(), [](const QString& a) { return a.startsWith(QLatin1String("--")); }) - args.cbegin();
    // positional is the index of the first "--" argument, so at least KIND and one file are
    // needed. For {"in","a.csv","b.csv","--store","S"} it is 3, and the files are a.csv and b.csv.
    if (positional < 2 || !options(args, int(positional), known, o))
        return usage();
    const DocumentKind* kind = documentKind(args[0]);
    if (!kind) {
        err(QStringLiteral("unknown document kind: ") + args[0]);
        return 2;
    }
    DocumentImport in;
    // "-" means no line file only together with --from-document; otherwise it is passed on as a
    // file name.
    in.file = args[1] == QLatin1String("-") && o.contains("from-document") ? QString() : args[1];
    in.priceSource = o.value("price-source");
    in.mode = o.value("mode");
    in.fromDocument = o.value("from-document");
    // --mode is refused for kinds with no modes, and for names that are not among the kind's
    // modes, before anything is opened.
    if (o.contains("mode") && kind->modes.isEmpty()) {
        err(QStringLiteral("option --mode does not apply to ") + kind->word);
        return 2;
    }
    if (o.contains("mode") && std::none_of(kind->modes.cbegin(), kind->modes.cend(),
                                           [&](const DocumentKind::Mode& m) { return m.name == o.value("mode"); })) {
        err(QStringLiteral("unknown mode: ") + o.value("mode"));
        return 2;
    }
    // --from-document needs a kind whose order import names a line table.
    if (o.contains("from-document") && kind->orderImport.lineTable.isEmpty()) {
        err(QStringLiteral("option --from-document does not apply to ") + kind->word);
        return 2;
    }
    // Options handled on their own are skipped here. Every other option must map to a column that
    // the kind's header has, or the command stops with 2.
    for (auto it = o.cbegin(); it != o.cend(); ++it) {
        if (it.key() == QLatin1String("price-source") || it.key() == QLatin1String("mode") ||
            it.key() == QLatin1String("from-document") || it.key() == QLatin1String("refund") ||
            it.key() == QLatin1String("paid"))
            continue;
        const QString column = headerColumnOf(*kind, it.key());
        if (column.isEmpty() || !kind->headerColumns.contains(column)) {
            err(QStringLiteral("option --%1 does not apply to %2").arg(it.key(), kind->word));
            return 2;
        }
        // Values are stored as text here; the two date options are replaced below by parsed dates.
        in.header.insert(column, it.value());
    }
    // Each date option present is parsed as an ISO date and overwrites the text inserted above. A
    // day that does not exist, or any other format, stops with 2.
    for (const auto& [option, column] : {std::pair{"date", "date1"}, {"delivery-date", "jh_date"}}) {
        if (!o.contains(option))
            continue;
        const QDate date = QDate::fromString(o.value(option), Qt::ISODate);
        if (!date.isValid()) {
            err(QStringLiteral("bad date: ") + o.value(option));
            return 2;
        }
        in.header.insert(QString::fromLatin1(column), date);
    }
    // The answer to the window's question at saving (a return: whether the whole amount is refunded), or
    // the choice of a return's 是否退款 box.
    if (kind->answerKey.isEmpty() && o.contains("refund") && kind->headerColumns.contains(QStringLiteral("yes_tk"))) {
        const QString answer = o.value("refund");
        if (answer != QLatin1String("yes") && answer != QLatin1String("no")) {
            err(QStringLiteral("bad --refund: %1 (yes or no)").arg(answer));
            return 2;
        }
        in.header.insert(QStringLiteral("yes_tk"), answer == QLatin1String("yes") ? QStringLiteral("是") : QStringLiteral("否"));
    } else if (kind->answerKey.isEmpty() && o.contains("refund")) {
        err(QStringLiteral("option --refund does not apply to ") + kind->word);
        return 2;
    }
    // A kind with an answer key cannot be saved without --refund. An absent option gives an empty
    // answer, which fails the yes/no test.
    if (!kind->answerKey.isEmpty()) {
        const QString answer = o.value("refund");
        if (answer != QLatin1String("yes") && answer != QLatin1String("no")) {
            err(QStringLiteral("%1 needs --refund yes|no (%2)").arg(kind->word, kind->answerQuestion));
            return 2;
        }
        in.header.insert(kind->answerKey, answer == QLatin1String("yes") ? QStringLiteral("是") : QStringLiteral("否"));
    }
    // Without --operator, the first line of the handoff file becomes input_name, the same rule
    // that cli::operatorOf follows.
    if (in.header.value(QStringLiteral("input_name")).toString().isEmpty() && handoff::exists(QString::fromLatin1(handoff::kName)))
        in.header.insert(QStringLiteral("input_name"), handoff::readFirstLine(QString::fromLatin1(handoff::kName)).trimmed());
    // The till: a whole number of at most three digits; its sale numbered by the till's rule; what was
    // paid gives the change.
    std::optional<double> paid;
    // --paid is accepted only with --till, and only as a finite number that is not negative.
    if (o.contains("paid")) {
        paid = csv::finite(o.value("paid"));
        if (!o.contains("till") || !paid || *paid < 0) {
            err(o.contains("till") ? QStringLiteral("bad number: --paid ") + o.value("paid")
                                   : QStringLiteral("option --paid goes with --till"));
            return 2;
        }
    }
    if (o.contains("till")) {
        // A refused till number is a failed check (exit 1), not wrong usage.
        if (const QString refusal = till::tillRefusal(o.value("till")); !refusal.isEmpty()) {
            err(refusal);
            return 1;
        }
        // Without --number, the till's next free number is taken for the department, till and
        // date, with today used when --date is absent. Inside a batch this opens or reuses the
        // shared connection.
        if (!o.contains("number")) {
            auto db = openDatabase(false);
            in.header.insert(QStringLiteral("code"),
                             till::freeNumber(*db, o.value("department"), o.value("till"),
                                              in.header.value(QStringLiteral("date1"), QDate::currentDate()).toDate()));
        }
    }
    // The files are the arguments from index 1 up to the first option.
    const int status = cli::importDocuments(*kind, in, args.mid(1, positional - 1));
    // The change is printed only after a successful save with --paid. The total is read back from
    // show_name by the header code; for example, a total of 37.5 with 50 paid prints 12.5 change.
    if (status == 0 && paid) {
        auto db = openDatabase(false);
        const double total = db->scalar(QStringLiteral("SELECT wz_money FROM show_name WHERE code = ?"),
                                        {in.header.value(QStringLiteral("code"))}).toDouble();
        out(QStringLiteral("小计: %1  实收: %2  找零: %3")
                .arg(till::amountText(total), till::amountText(*paid), till::amountText(*paid - total)));
    }
    return status;
}

int cmdPrintDocument(const QStringList& args) {
    QMap<QString, QString> o;
    // Exactly KIND and NUMBER come before the options, and --pdf must be present and non-empty.
    if (!options(args, 2, {"format", "pdf"}, o) || o.value("pdf").isEmpty())
        return usage();
    // Settlement kinds are looked up first, so a name known both as a settlement and as a document
    // kind prints the settlement.
    if (const SettlementKind* settlement = settle::kindOf(args[0])) {
        // The format defaults to a4, and a format without a layout for that kind is wrong usage.
        const QString format = o.value("format", QStringLiteral("a4"));
        if (!layoutOf(settlement->header, format))
            return usage();
        auto db = openDatabase(false);
        SettlementStore store(*db, *settlement);
        printStoredSettlement(store, args[1], format, o.value("pdf"));
        out(QStringLiteral("written: ") + o.value("pdf"));
        return 0;
    }
    const DocumentKind* kind = documentKind(args[0]);
    if (!kind) {
        err(QStringLiteral("unknown document kind: ") + args[0]);
        return 2;
    }
    const QString format = o.value("format", QStringLiteral("a4"));
    if (!layoutOf(*kind, format))
        return usage();
    auto db = openDatabase(false);
    DocumentStore store(*db, *kind);
    printStoredDocument(store, args[1], format, o.value("pdf"));
    out(QStringLiteral("written: ") + o.value("pdf"));
    return 0;
}

// The filter values of a report's options; false (after saying why) when one is wrong.
bool reportParams(const reports::ReportDescription* d, const QMap<QString, QString>& o, reports::Params& p) {
    // Only filters given as options are converted here; reports::withInitials then completes the
    // others.
    for (const reports::Filter& f : d->filters) {
        if (!o.contains(f.key))
            continue;
        const QString v = o.value(f.key);
        if (f.kind == reports::Filter::Kind::Choice || f.kind == reports::Filter::Kind::Radio) {
            // A choice without short words (a month) takes any text: the report's own checks answer it.
            const qsizetype i = f.aliases.indexOf(v);
            // A value is accepted as an alias, as an item, or as any text when the filter has no
            // aliases. An alias at index i becomes items[i], so aliases are read as running in
            // parallel with items.
            if (i < 0 && !f.items.contains(v) && !f.aliases.isEmpty()) {
                err(QStringLiteral("bad --%1: %2 (one of: %3)").arg(f.key, v, (f.items + f.aliases).join(QLatin1Char(' '))));
                return false;
            }
            p.insert(f.key, i < 0 ? v : f.items[i]);
        } else if (f.kind == reports::Filter::Kind::Date) {
            const QDate date = QDate::fromString(v, Qt::ISODate);
            if (!date.isValid()) {
                err(QStringLiteral("bad date: --%1 %2").arg(f.key, v));
                return false;
            }
            // Date filters hold a QDate, not the option's text.
            p.insert(f.key, date);
        } else {
            p.insert(f.key, v);
        }
    }
    p = reports::withInitials(*d, p);
    return true;
}

// All reports are registered before the lookup. An empty argument list, or an unknown word, prints
// the list of valid words and gives null.
const reports::ReportDescription* reportNamed(const QStringList& args) {
    reports::registerAllReports();
    const reports::ReportDescription* d = args.isEmpty() ? nullptr : reports::reportByWord(args[0]);
    if (!d)
        err(QStringLiteral("unknown report; reports: ") + reports::reportWords().join(QLatin1Char(' ')));
    return d;
}

// kolvactl report NAME [filters] [--csv FILE | --pdf FILE]: the report window's run without the window.
int cmdReport(const QStringList& args) {
    const reports::ReportDescription* d = reportNamed(args);
    if (!d)
        return 2;
    QStringList known{QStringLiteral("csv"), QStringLiteral("pdf")};
    for (const reports::Filter& f : d->filters)
        known << f.key;
    QMap<QString, QString> o;
    // --csv and --pdf exclude each other; giving neither prints a text table.
    if (!options(args, 1, known, o) || (o.contains("csv") && o.contains("pdf")))
        return usage();
    reports::Params p;
    if (!reportParams(d, o, p))
        return 2;
    auto db = openDatabase(false);
    QStringList refused;
    // The step counter is drawn only when stderr is a terminal, so scripts reading stderr see only
    // the messages.
    const bool terminal = isatty(STDERR_FILENO);
    // A CSV file takes the rows as they come; the PDF and the text table lay out all of them at once.
    reports::Result r = reports::runStreamed(*db, *d, p, &refused, [terminal](int step, int steps) {
        if (terminal)
            std::fprintf(stderr, "\r%d/%d", step, steps);
    });
    // The carriage return puts the cursor back at the start of the line, so the next message
    // begins over the counter.
    if (terminal)
        std::fprintf(stderr, "\r");
    for (const QString& t : refused)
        err(t);
    // Refusals end the command with 1 before any file is written.
    if (!refused.isEmpty())
        return 1;
    for (const QString& w : r.warnings)
        err(w);
    if (o.contains("csv")) {
        reports::Written written;
        try {
            // A CSV export that hits a character it cannot encode ends with 3.
            written = reports::exportCsv(*db, *d, r, o.value("csv"));
        } catch (const EncodingError& e) {
            err(e.text());
            return 3;
        }
        // An empty result still writes the file and exits 0; the report's empty message goes only
        // to stderr.
        if (written.rows == 0 && !d->emptyMessage.isEmpty())
            err(d->emptyMessage);
        // The printed name is the one csv::withCsvSuffix gives, which may differ from the
        // argument.
        out(QStringLiteral("written: ") + csv::withCsvSuffix(o.value("csv")));
        return 0;
    }
    reports::hold(*db, r);
    if (r.rows.isEmpty() && !d->emptyMessage.isEmpty())
        err(d->emptyMessage);
    if (o.contains("pdf")) {
        reports::printToPdf(*db, *d, r, o.value("pdf"));
        out(QStringLiteral("written: ") + o.value("pdf"));
    } else {
        std::fputs(reports::textTable(*d, r).toUtf8().constData(), stdout);
    }
    return 0;
}

// kolvactl chart NAME [filters] --png FILE: the chart beside the report window's grid, as PNG.
int cmdChart(const QStringList& args) {
#ifdef KOLVACTL_CHART_PROGRAM
    // Charts are drawn with Qt Charts, which needs Qt Widgets: the program beside this one, built from
    // the same source with charts, draws them, so that kolvactl itself links no widgets.
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/" KOLVACTL_CHART_PROGRAM);
    // The child's stdout and stderr are forwarded as this process's own. Its exit code is passed
    // through, and a crash gives 3.
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    // "chart" is put back in front of the arguments, so the chart program runs the same command.
    p.start(program, QStringList{QStringLiteral("chart")} + args);
    if (!p.waitForStarted()) {
        err(QStringLiteral("cannot start ") + program);
        return 3;
    }
    // A timeout of -1 waits as long as the child runs.
    p.waitForFinished(-1);
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : 3;
#else
    const reports::ReportDescription* d = reportNamed(args);
    if (!d)
        return 2;
    // Only reports with an enabled chart are accepted; any other report name ends with 2.
    if (!d->chart.enabled()) {
        err(QStringLiteral("report %1 has no chart").arg(d->word));
        return 2;
    }
    QStringList known{QStringLiteral("png")};
    for (const reports::Filter& f : d->filters)
        known << f.key;
    QMap<QString, QString> o;
    // Without a non-empty --png file name the command is wrong usage.
    if (!options(args, 1, known, o) || o.value("png").isEmpty())
        return usage();
    reports::Params p;
    if (!reportParams(d, o, p))
        return 2;
    auto db = openDatabase(false);
    QStringList refused;
    // reports::run is called here rather than reports::runStreamed, so no progress counter is
    // shown.
    reports::Result r = reports::run(*db, *d, p, &refused);
    for (const QString& t : refused)
        err(t);
    if (!refused.isEmpty())
        return 1;
    if (r.rows.isEmpty() && !d->emptyMessage.isEmpty())
        err(d->emptyMessage);
    // The trend is added to the result before the chart data is built from it.
    reports::addTrend(*db, *d, r);
    try {
        reports::saveChartPng(reports::chartData(*d, r), o.value("png"));
    } catch (const FileError& e) {
        err(e.text());
        return 3;
    }
    out(QStringLiteral("written: ") + o.value("png"));
    return 0;
#endif
}

int cmdDemoData(const QStringList& args) {
    QMap<QString, QString> o;
    if (!options(args, 0, {"books", "days", "documents-per-day"}, o))
        return usage();
    DemoSizes sizes;
    if (!countOption(o, "books", sizes.books) || !countOption(o, "days", sizes.days) ||
        !countOption(o, "documents-per-day", sizes.documentsPerDay))
        return 2;
    // When --books is 0, or stays at a default that is not positive, the command is wrong usage;
    // --days and --documents-per-day may be 0.
    if (sizes.books <= 0)
        return usage();
    auto db = openDatabase(true);
    cli::upgradeDatabase(*db);
    // Progress only where someone watches it.
    const bool terminal = isatty(fileno(stderr));
    // Progress is printed every 50 documents and at the last one, which also ends the line.
    fillDemoData(*db, sizes, [terminal](int done, int total) {
        if (terminal && (done % 50 == 0 || done == total))
            std::fprintf(stderr, "\rdocuments: %d/%d%s", done, total, done == total ? "\n" : "");
    });
    int warehouse = 0;
    // The warehouse figure is the sum of the counts of these five tables.
    for (const char* t : {"out_name", "bad_name", "chg_name", "loan_name", "check_name"})
        warehouse += db->scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QString::fromLatin1(t))).toInt();
    out(QStringLiteral("demo data written: %1 books, %2 stock-in documents, %3 sales documents, %4 sales orders, "
                       "%5 warehouse documents")
            .arg(sizes.books)
            .arg(db->scalar(QStringLiteral("SELECT count(*) FROM in_name")).toInt())
            .arg(db->scalar(QStringLiteral("SELECT count(*) FROM show_name")).toInt())
            .arg(db->scalar(QStringLiteral("SELECT count(*) FROM reshow_name")).toInt())
            .arg(warehouse));
    return 0;
}

// One list kind: its CSV import and export functions and the rights word used for the import
// check.
struct Exchange {
    ImportResult (*import)(Db&, const QString&, const ImportProgress&);
    int (*exportTo)(Db&, const QString&);
    const char* word; // rights word of the list's window
};

// The keys are the KIND words of the command line; the map is built once on first use.
const std::map<QString, Exchange>& exchanges() {
    using namespace masterdata;
    static const std::map<QString, Exchange> kinds{
        {QStringLiteral("units"), {importCsv_units, exportCsv_units, "units"}},
        {QStringLiteral("regions"), {importCsv_regions, exportCsv_regions, "region"}},
        {QStringLiteral("categories"), {importCsv_categories, exportCsv_categories, "wzdml"}},
        {QStringLiteral("goods"), {importCsv_goods, exportCsv_goods, "wzdm"}},
        {QStringLiteral("suppliers"), {importCsv_suppliers, exportCsv_suppliers, "gfdm"}},
        {QStringLiteral("customers"), {importCsv_customers, exportCsv_customers, "xfdm"}},
        {QStringLiteral("employees"), {importCsv_employees, exportCsv_employees, "name"}}};
    return kinds;
}

// Importing needs the entry right on the list's rights word for the operator given or read from
// the handoff file.
int cmdImport(const QStringList& args) {
    QMap<QString, QString> o;
    if (args.size() < 2 || !exchanges().count(args[0]) || !options(args, 2, {"operator"}, o))
        return usage();
    auto db = openDatabase(false);
    cli::upgradeDatabase(*db);
    if (!cli::permitted(*db, cli::operatorOf(o.value("operator")), QString::fromLatin1(exchanges().at(args[0]).word),
                        LogonService::Need::Entry))
        return 1;
    // Progress only where someone watches it: scripts read standard error for the messages.
    const bool terminal = isatty(STDERR_FILENO);
    const ImportResult r = exchanges().at(args[0]).import(*db, args[1], [terminal](int done, int total) {
        // Progress appears only on a terminal and only for 5000 rows or more: every 5000 rows, and
        // at the end with a newline.
        if (!terminal || total < 5000)
            return;
        if (done % 5000 == 0 || done == total)
            std::fprintf(stderr, "\r%d/%d", done, total);
        if (done == total)
            std::fprintf(stderr, "\n");
    });
    // Skipped rows are only counted, and the command still exits 0.
    out(QStringLiteral("imported %1, skipped %2").arg(r.imported).arg(r.skipped));
    return 0;
}

// Export checks no rights and runs no upgrade, unlike import.
int cmdExport(const QStringList& args) {
    if (args.size() != 2 || !exchanges().count(args[0]))
        return usage();
    auto db = openDatabase(false);
    const int rows = exchanges().at(args[0]).exportTo(*db, args[1]);
    out(QStringLiteral("exported %1 rows to %2").arg(rows).arg(args[1]));
    return 0;
}

int cmdFillShortCodes(const QStringList& args) {
    QMap<QString, QString> o;
    if (!options(args, 0, {"operator"}, o))
        return usage();
    auto db = openDatabase(false);
    cli::upgradeDatabase(*db);
    // Books, suppliers and customers are written: the right to enter each of their lists.
    const QString op = cli::operatorOf(o.value("operator"));
    // All three rights are needed. The first one missing stops the command with 1 before anything
    // is filled.
    for (const char* word : {"wzdm", "gfdm", "xfdm"})
        if (!cli::permitted(*db, op, QString::fromLatin1(word), LogonService::Need::Entry))
            return 1;
    out(QStringLiteral("filled %1 short codes").arg(masterdata::fillShortCodes(*db)));
    return 0;
}

// Commands that draw text need the fonts of a GUI application; without a display they draw offscreen.
bool needsGui(int argc, char** argv) {
    return argc > 1 && (qstrcmp(argv[1], "print-sample") == 0 || qstrcmp(argv[1], "print-document") == 0 ||
                        qstrcmp(argv[1], "report") == 0);
}

std::unique_ptr<QCoreApplication> makeApplication(int& argc, char** argv) {
    // Charts are drawn on a graphics scene, which wants a widget application (so may a batch's commands);
    // kolvactl itself hands them to its chart program.
#ifdef KOLVACTL_CHART_PROGRAM
    const bool chart = false;
#else
    // In this build a batch also gets a widget application, since any of its lines may be a chart.
    const bool chart = argc > 1 && (qstrcmp(argv[1], "chart") == 0 || qstrcmp(argv[1], "batch") == 0);
#endif
    if (!needsGui(argc, argv) && !chart)
        return std::make_unique<QCoreApplication>(argc, argv);
    // The offscreen platform is chosen only when no platform, X display or Wayland display is set,
    // so a desktop session still uses its own.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY") &&
        !qEnvironmentVariableIsSet("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#ifndef KOLVACTL_CHART_PROGRAM
    if (chart)
        return std::make_unique<QApplication>(argc, argv);
#endif
    return std::make_unique<QGuiApplication>(argc, argv);
}

} // namespace

int main(int argc, char** argv) {
    // The application is made before any other Qt call, and it lives until main returns.
    const auto app = makeApplication(argc, argv);
    // Kinds are registered before any command runs, so documentKind and the print layouts find
    // them.
    kolva::purchasing::registerKinds();
    kolva::sales::registerKinds();
    kolva::warehouse::registerKinds();
    QStringList args = QCoreApplication::arguments().mid(1);
    // Messages are the program's own words; the engine's text (which may quote values) only on request.
    const bool verbose = !args.isEmpty() && args.first() == QLatin1String("--verbose");
    if (verbose)
        args.removeFirst();
    else
        QLoggingCategory::setFilterRules(QStringLiteral("kolva.db.warning=false"));
    if (args.isEmpty())
        return usage();
    const QString command = args.takeFirst();
    const std::map<QString, std::function<int(const QStringList&)>> commands{
        {QStringLiteral("init"), cmdInit}, {QStringLiteral("check"), cmdCheck},
        {QStringLiteral("print-sample"), cmdPrintSample},
        {QStringLiteral("import-document"), cmdImportDocument},
        {QStringLiteral("print-document"), cmdPrintDocument},
        {QStringLiteral("report"), cmdReport},
        {QStringLiteral("chart"), cmdChart},
        {QStringLiteral("demo-data"), cmdDemoData},
        {QStringLiteral("import"), cmdImport},
        {QStringLiteral("export"), cmdExport},
        {QStringLiteral("fill-short-codes"), cmdFillShortCodes},
        {QStringLiteral("server-setup"), deploy::serverSetupCommand}};
    // std::map::merge and range insert never overwrite a key already present. A command name
    // defined in several maps keeps the maintenance entry first, then sales, then settlement, then
    // this file's.
    auto all = maintenance::commands();
    all.merge(sales::commands());
    all.merge(settle::commands());
    all.insert(commands.begin(), commands.end());
    // The same lambda runs a single command and each line of a batch, so both get the same exit
    // statuses. An unknown name prints usage and gives 2.
    const auto run = [&all, verbose](const QString& command, const QStringList& args) {
        const auto it = all.find(command);
        if (it == all.end())
            return usage();
        // 0 done; 1 refused by a check; 2 wrong usage; 3 database or file failure (nothing stored).
        try {
            // The handlers are checked in order: DbError and FileError give 3, any other Error
            // gives 1.
            return it->second(args);
        } catch (const DbError& e) {
            err(e.text());
            if (verbose && !e.detail().isEmpty())
                err(e.detail());
            return 3;
        } catch (const FileError& e) {
            err(e.text());
            return 3;
        } catch (const Error& e) {
            err(e.text());
            return 1;
        } catch (const std::exception& e) {
            // A fault of the program itself: said, never an abort; an open transaction was rolled back.
            err(QStringLiteral("程序内部错误: ") + QString::fromLocal8Bit(e.what()));
            return 3;
        }
    };
    // Only a leading "batch" goes to runBatch, which refuses a nested batch line itself.
    return command == QLatin1String("batch") ? cli::runBatch(args, run) : run(command, args);
}
