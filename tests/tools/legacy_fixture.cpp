// legacy_fixture DIR [--lines N]: writes the bulk-copy exports of a generated old database into DIR, as the
// shop's export script makes them; --lines adds N stock-in lines (timing a big shop's migration).
#include "legacyfixture.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    int lines = 0;
    if (args.size() == 3 && args[1] == QLatin1String("--lines"))
        lines = args[2].toInt();
    else if (args.size() != 1) {
        std::fprintf(stderr, "usage: legacy_fixture DIR [--lines N]\n");
        return 2;
    }
    kolva::test::writeBcpFolder(kolva::test::legacyFixture(lines), args[0]);
    return 0;
}
