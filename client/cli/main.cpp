#include "connection.h"
#include "db.h"
#include "errors.h"
#include "upgrade.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <functional>
#include <map>

using namespace kolva;

namespace {

void out(const QString& s) { std::fprintf(stdout, "%s\n", s.toUtf8().constData()); }
void err(const QString& s) { std::fprintf(stderr, "kolvactl: %s\n", s.toUtf8().constData()); }

int usage() {
    err(QStringLiteral("usage: kolvactl COMMAND\n"
                       "  init    create or upgrade the database named by ip.txt and the settings\n"
                       "  check   list tables and columns of the program that the database lacks"));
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

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usage();
    const QString command = args.takeFirst();
    const std::map<QString, std::function<int(const QStringList&)>> commands{
        {QStringLiteral("init"), cmdInit}, {QStringLiteral("check"), cmdCheck}};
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
