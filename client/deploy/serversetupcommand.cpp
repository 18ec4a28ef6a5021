/*
 * Parses the arguments of the server-setup command into a ServerSetup, checks that they fit
 * together and runs runServerSetup, printing each step on standard output as it starts. Flags
 * without a value are handled first; every other option takes the next argument. Only --conf-dir
 * and --avahi-dir turn the word "none" into an empty value. The return value is the exit status.
 */
#include "db.h"
#include "errors.h"
#include "serversetup.h"

#include <cstdio>

namespace kolva::deploy {

int serverSetupCommand(const QStringList& args) {
    ServerSetup s;
    bool confGiven = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--install")) {
            s.installPackages = true;
            continue;
        }
        if (a == QLatin1String("--no-restart")) {
            s.restartServices = false;
            continue;
        }
        // Reached by any option other than the two flags. An option given last with no value after
        // it ends the command here with status 2.
        if (i + 1 >= args.size()) {
            std::fprintf(stderr, "kolvactl: bad option: %s\n", a.toUtf8().constData());
            return 2;
        }
        // This consumes the value before the option name is checked, so an unknown option is
        // rejected at the final else along with its value.
        const QString value = args[++i];
        const QString none = value == QLatin1String("none") ? QString() : value;
        if (a == QLatin1String("--role"))
            s.role = value;
        else if (a == QLatin1String("--host"))
            s.adminHost = value;
        else if (a == QLatin1String("--admin-user"))
            s.adminUser = value;
        else if (a == QLatin1String("--cluster"))
            s.cluster = value;
        else if (a == QLatin1String("--conf-dir")) {
            s.confDir = none;
            confGiven = true;
        }
        else if (a == QLatin1String("--avahi-dir"))
            s.avahiDir = none;
        else if (a == QLatin1String("--port")) {
            bool ok = false;
            s.port = value.toInt(&ok);
            if (!ok || s.port <= 0 || s.port > 65535) {
                std::fprintf(stderr, "kolvactl: bad port: %s\n", value.toUtf8().constData());
                return 2;
            }
        } else {
            std::fprintf(stderr, "kolvactl: bad option: %s\n", a.toUtf8().constData());
            return 2;
        }
    }
    // --host and --admin-user must be given together or not at all. The cluster must hold exactly
    // one slash, as in "15/main".
    if (!isIdentifier(s.role) || s.cluster.count(QLatin1Char('/')) != 1 || s.adminHost.isEmpty() != s.adminUser.isEmpty()) {
        std::fprintf(stderr, "kolvactl: server-setup needs a plain role name, --cluster VERSION/NAME, and --host with --admin-user\n");
        return 2;
    }
    // Without --conf-dir, the configuration directory follows the cluster. For example, --cluster
    // 16/main gives /etc/postgresql/16/main. An explicit "--conf-dir none" stays empty.
    if (!confGiven)
        s.confDir = QStringLiteral("/etc/postgresql/%1").arg(s.cluster);
    try {
        runServerSetup(s, [](const QString& step) {
            std::fprintf(stdout, "%s\n", step.toUtf8().constData());
            // Flushed so each step shows at once, even when output is piped and a later step takes
            // long.
            std::fflush(stdout);
        });
    } catch (const Error& e) {
        std::fprintf(stderr, "kolvactl: %s\n", e.text().toUtf8().constData());
        return 3;
    }
    return 0;
}

} // namespace kolva::deploy
