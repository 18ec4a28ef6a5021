#include "connection.h"
#include "db.h"
#include "errors.h"
#include "sample.h"
#include "upgrade.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QStringList>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>

using namespace kolva;

namespace {

void out(const QString& s) { std::fprintf(stdout, "%s\n", s.toUtf8().constData()); }
void err(const QString& s) { std::fprintf(stderr, "kolvactl: %s\n", s.toUtf8().constData()); }

int usage() {
    err(QStringLiteral("usage: kolvactl COMMAND\n"
                       "  init    create or upgrade the database named by ip.txt and the settings\n"
                       "  check   list tables and columns of the program that the database lacks\n"
                       "  print-sample --pdf FILE   write a two-page sample list as a PDF file"));
    return 2;
}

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

int cmdCheck(const QStringList&) {
    auto db = openDatabase(false);
    const QStringList missing = upgrade::missing(*db);
    for (const QString& m : missing)
        out(QStringLiteral("missing: ") + m);
    if (missing.isEmpty())
        out(QStringLiteral("schema complete"));
    return missing.isEmpty() ? 0 : 1;
}

int cmdPrintSample(const QStringList& args) {
    if (args.size() != 2 || args.at(0) != QLatin1String("--pdf") || args.at(1).isEmpty())
        return usage();
    printing::printSamplePdf(args.at(1));
    out(QStringLiteral("written: ") + args.at(1));
    return 0;
}

// Commands that draw text need the fonts of a GUI application; without a display they draw offscreen.
bool needsGui(int argc, char** argv) { return argc > 1 && qstrcmp(argv[1], "print-sample") == 0; }

std::unique_ptr<QCoreApplication> makeApplication(int& argc, char** argv) {
    if (!needsGui(argc, argv))
        return std::make_unique<QCoreApplication>(argc, argv);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY") &&
        !qEnvironmentVariableIsSet("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QGuiApplication>(argc, argv);
}

} // namespace

int main(int argc, char** argv) {
    const auto app = makeApplication(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty())
        return usage();
    const QString command = args.takeFirst();
    const std::map<QString, std::function<int(const QStringList&)>> commands{
        {QStringLiteral("init"), cmdInit}, {QStringLiteral("check"), cmdCheck},
        {QStringLiteral("print-sample"), cmdPrintSample}};
    const auto it = commands.find(command);
    if (it == commands.end())
        return usage();
    try {
        return it->second(args);
    } catch (const Error& e) {
        err(e.text());
        return 1;
    }
}
