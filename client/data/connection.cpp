/*
 * Turns the server line of ip.txt and the settings into connection parameters for SQLite or
 * PostgreSQL, then opens the database. The parameterless openDatabase reads both and passes them
 * on. The other overload tries the connection; for PostgreSQL it may create a missing database
 * through the maintenance database, then try once more.
 */
#include "connection.h"
#include "errors.h"
#include "handoff.h"
#include "settings.h"

#include <QDir>
#include <QFileInfo>

namespace kolva {

QString serverAddress() {
    if (!handoff::exists(QString::fromLatin1(handoff::kIp))) {
        handoff::writeLine(QString::fromLatin1(handoff::kIp), QStringLiteral("."));
        return QStringLiteral(".");
    }
    return handoff::readFirstLine(QString::fromLatin1(handoff::kIp));
}

DbParams connectionParams(const QString& server, const Settings& settings) {
    DbParams p;
    // Trimmed and lowercased, so " SQLite " counts as sqlite.
    const QString driver = settings.value(QStringLiteral("driver"), QStringLiteral("sqlite")).trimmed().toLower();
    if (driver == QLatin1String("sqlite")) {
        p.dialect = Dialect::Sqlite;
        const QString dir = (server.isEmpty() || server == QLatin1String(".")) ? programDir() : server;
        if (!QFileInfo(dir).isDir())
            throw DbError(QStringLiteral("数据库目录不存在: %1").arg(dir));
        p.database = QDir(dir).filePath(QString::fromLatin1(kDatabaseName) + QStringLiteral(".db"));
        return p;
    }
    if (driver != QLatin1String("postgres") && driver != QLatin1String("postgresql"))
        throw DbError(QStringLiteral("未知的数据库类型: %1").arg(driver));

    p.dialect = Dialect::Postgres;
    // KOLVA_DB_NAME, when set, replaces the built-in name.
    p.database = qEnvironmentVariable("KOLVA_DB_NAME", QString::fromLatin1(kDatabaseName));
    // The name goes into CREATE DATABASE unquoted, where the server would fold upper case anyway.
    if (!isIdentifier(p.database))
        throw DbError(QStringLiteral("数据库名称不对: %1(只能用小写字母、数字和下划线,不以数字开头)").arg(p.database));
    p.user = settings.value(QStringLiteral("user"));
    p.password = settings.value(QStringLiteral("password"));
    // A port set here holds unless the server line carries its own, which replaces it.
    const QString portSetting = settings.value(QStringLiteral("port"));
    if (!portSetting.isEmpty()) {
        bool ok = false;
        p.port = portSetting.toInt(&ok);
        if (!ok || p.port <= 0 || p.port > 65535)
            throw DbError(QStringLiteral("端口设置不对: %1").arg(portSetting));
    }
    QString host = server;
    if (host == QLatin1String(".") || host.isEmpty()) {
        host = QStringLiteral("localhost");
    } else {
        // host:port, or [v6]:port
        qsizetype colon = -1;
        // For "[::1]:5433" the ']' is at 4 with ':' right after, so colon is 5. Removing both
        // brackets shifts it to 3, leaving host "::1" and port 5433. "[::1]" keeps the host with
        // no port.
        if (host.startsWith(QLatin1Char('['))) {
            const qsizetype close = host.indexOf(QLatin1Char(']'));
            if (close > 0 && close + 1 < host.size() && host.at(close + 1) == QLatin1Char(':'))
                colon = close + 1;
            host.remove(close, 1).remove(0, 1);
            if (colon > 0)
                colon -= 2;
        } else if (host.count(QLatin1Char(':')) == 1) {
            // Reached only with exactly one colon. Unbracketed text with several colons, such as a
            // bare IPv6 address, is taken whole as the host.
            colon = host.indexOf(QLatin1Char(':'));
        }
        // "db:5432" gives host db and port 5432. A port that is not a number in 1..65535 is
        // refused, with the whole server line in the message.
        if (colon >= 0) {
            bool ok = false;
            const int port = host.mid(colon + 1).toInt(&ok);
            if (!ok || port <= 0 || port > 65535)
                throw DbError(QStringLiteral("服务器地址不对: %1").arg(server));
            p.port = port;
            host = host.left(colon);
        }
    }
    p.host = host;
    return p;
}

std::unique_ptr<Db> openDatabase(const DbParams& params, bool createIfMissing) {
    try {
        return std::make_unique<Db>(params);
    } catch (const DbError& first) {
        // SQLite errors, and any error when creation is not asked for, propagate unchanged.
        if (!createIfMissing || params.dialect != Dialect::Postgres)
            throw;
        // The server may be reachable while the database does not exist yet.
        DbParams maintenance = params;
        // Same server and login, but the maintenance database, used to look up the target and
        // create it.
        maintenance.database = QStringLiteral("postgres");
        std::unique_ptr<Db> admin;
        try {
            admin = std::make_unique<Db>(maintenance);
        } catch (const DbError&) {
            throw first; // the server itself is not reachable
        }
        // The bare throw rethrows the DbError being handled, which is the first failure.
        if (admin->scalar(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"), {params.database}).isValid())
            throw; // it exists: the first error stands
        // The name is checked again right before it goes unquoted into the statement.
        checkedIdentifier(params.database);
        // template0 lets the new database take UTF8 whatever the encoding of the default template.
        admin->exec(QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0").arg(params.database));
        // Closes the maintenance connection before reopening; an error from the second open
        // propagates to the caller.
        admin.reset();
        return std::make_unique<Db>(params);
    }
}

std::unique_ptr<Db> openDatabase(bool createIfMissing) {
    const Settings settings = Settings::load();
    return openDatabase(connectionParams(serverAddress(), settings), createIfMissing);
}

} // namespace kolva
