/*
 * Prepares a PostgreSQL server for the shop, reports each step through progress, and turns any
 * failure into an Error that names the step. runServerSetup may install packages and start the
 * cluster. It creates or updates the login and database through a psql script that carries a
 * locally computed SCRAM verifier. It saves the connection settings, in the invoking user's home
 * under sudo or pkexec, then opens the server to the LAN by editing postgresql.conf and
 * pg_hba.conf. Finally it builds the tables through upgrade and writes an Avahi service file. The
 * helpers run external programs and rewrite files while keeping their owner and mode.
 */
#include "serversetup.h"
#include "wholefile.h"
#include "connection.h"
#include "errors.h"
#include "settings.h"
#include "upgrade.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageAuthenticationCode>
#include <QNetworkInterface>
#include <QProcess>
#include <QRandomGenerator>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kolva::deploy {

namespace {

// Outcome of run. code is -1 when the program could not start, timed out or crashed, and err then
// holds the message to show.
struct Ran {
    int code = -1;
    QString out;
    QString err;
};

// Runs a program to its end (timeoutMs < 0: however long it takes); input goes to its standard input.
Ran run(const QString& program, const QStringList& args, const QByteArray& input = {},
        const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(), int timeoutMs = 120000) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(QStringLiteral("/"));
    p.start(program, args);
    Ran r;
    if (!p.waitForStarted(10000)) {
        r.err = QStringLiteral("无法运行 %1").arg(program);
        return r;
    }
    p.write(input);
    p.closeWriteChannel();
    // A negative timeout makes waitForFinished wait without limit, which the package installs rely
    // on.
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished(5000);
        r.err = QStringLiteral("%1 超时").arg(program);
        return r;
    }
    // A crash is folded into code -1, so callers only need to test code != 0.
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
    return r;
}

// The last line a failed program said, for the operator.
QString reason(const Ran& r) {
    // Standard error wins when it has text. When neither stream says anything, the exit code is
    // shown instead.
    const QStringList lines = (r.err.isEmpty() ? r.out : r.err).trimmed().split(QLatin1Char('\n'));
    return lines.isEmpty() || lines.last().isEmpty() ? QStringLiteral("退出码 %1").arg(r.code) : lines.last().trimmed();
}

QByteArray hmac(const QByteArray& key, const QByteArray& message) {
    return QMessageAuthenticationCode::hash(message, key, QCryptographicHash::Sha256);
}

// Writes text to path through a file beside it, renamed over it; owner and mode are those of `like`.
void writeKeepingOwner(const QString& path, const QByteArray& text, const QString& like) {
    struct stat st {};
    const bool known = ::stat(QFile::encodeName(like).constData(), &st) == 0;
    // The third argument is true only when `like` exists and its mode grants group and others
    // nothing.
    writeWholeFile(path, text, known && (st.st_mode & 077) == 0);
    // When `like` cannot be stat'ed, the written file keeps whatever mode and owner the write gave
    // it.
    if (known && !QFile::setPermissions(path, QFileInfo(like).permissions()))
        throw FileError(QStringLiteral("无法设定文件 %1 的权限").arg(path));
    // A failed chown is an error only when running as root; an unprivileged caller keeps its own
    // ownership.
    if (known && ::chown(QFile::encodeName(path).constData(), st.st_uid, st.st_gid) != 0 && ::geteuid() == 0)
        throw FileError(QStringLiteral("无法设定文件 %1 的所有者").arg(path));
}

QString readText(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("无法读文件 %1: %2").arg(path, f.errorString()));
    return QString::fromUtf8(f.readAll());
}

constexpr const char* kBlockBegin = "# kolva begin: the shop's desktops (written by server setup)";
constexpr const char* kBlockEnd = "# kolva end";

// Under sudo or pkexec the settings belong to the user who asked, not to root.
uid_t invokingUser() {
    // When the process is not root there is no other user to act for, and a KOLVA_CONFIG that is
    // already set fixes the settings path by itself. In both cases -1 means "save as is".
    if (::geteuid() != 0 || qEnvironmentVariableIsSet("KOLVA_CONFIG"))
        return uid_t(-1);
    // pkexec's variable is checked before sudo's. A uid of 0 is skipped, so root asking for itself
    // changes nothing.
    for (const char* name : {"PKEXEC_UID", "SUDO_UID"}) {
        bool ok = false;
        const uint uid = qEnvironmentVariable(name).toUInt(&ok);
        if (ok && uid != 0)
            return uid_t(uid);
    }
    return uid_t(-1);
}

void saveSettingsFor(const Settings& settings, uid_t owner) {
    if (owner == uid_t(-1)) {
        settings.save();
        return;
    }
    const passwd* pw = ::getpwuid(owner);
    if (!pw)
        throw FileError(QStringLiteral("找不到用户 %1").arg(owner));
    const QString home = QFile::decodeName(pw->pw_dir);
    // The directories are noted before saving. Afterwards only those the save created, plus the
    // settings file, are handed to the user; directories that already existed keep their owner.
    const QStringList dirs{home + QStringLiteral("/.config"), home + QStringLiteral("/.config/kolva")};
    QStringList created;
    for (const QString& d : dirs)
        if (!QFileInfo::exists(d))
            created << d;
    settings.save();
    for (const QString& p : created + QStringList{Settings::path()})
        if (::chown(QFile::encodeName(p).constData(), owner, pw->pw_gid) != 0)
            throw FileError(QStringLiteral("无法设定文件 %1 的所有者").arg(p));
}

void runOrFail(const QString& step, const QString& program, const QStringList& args, int timeoutMs = 120000) {
    const Ran r = run(program, args, {}, QProcessEnvironment::systemEnvironment(), timeoutMs);
    if (r.code != 0)
        throw Error(QStringLiteral("%1失败: %2").arg(step, reason(r)));
}

bool installed(const QString& package) {
    const Ran r = run(QStringLiteral("dpkg-query"), {QStringLiteral("-W"), QStringLiteral("-f=${Status}"), package});
    // Only a package whose status reads fully installed counts; an unknown package, or one that is
    // removed but still configured, gives false.
    return r.code == 0 && r.out.contains(QLatin1String("install ok installed"));
}

} // namespace

QString generatePassword(int length) {
    // The alphabet leaves out easily confused characters such as I, O, l, 0 and 1. Subtracting one
    // from sizeof drops the terminating NUL, so the index runs over the 57 letters and digits.
    static const char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    QString s;
    for (int i = 0; i < length; ++i)
        s += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(int(sizeof alphabet - 1))]);
    return s;
}

QString scramVerifier(const QString& password, const QByteArray& salt, int iterations) {
    // PBKDF2-HMAC-SHA-256, one block.
    const QByteArray pw = password.toUtf8();
    // One block is enough because SHA-256's 32-byte output is the whole key. The block number 1 is
    // appended big-endian to the salt for the first round. Each later round XORs its HMAC into the
    // running result, and with iterations 1 the loop does not run.
    QByteArray u = hmac(pw, salt + QByteArray::fromHex("00000001"));
    QByteArray salted = u;
    for (int i = 1; i < iterations; ++i) {
        u = hmac(pw, u);
        for (int k = 0; k < salted.size(); ++k)
            salted[k] = char(salted[k] ^ u[k]);
    }
    const QByteArray clientKey = hmac(salted, "Client Key");
    // StoredKey is the hash of ClientKey, so the server can check a client's proof without being
    // able to produce one.
    const QByteArray storedKey = QCryptographicHash::hash(clientKey, QCryptographicHash::Sha256);
    const QByteArray serverKey = hmac(salted, "Server Key");
    // This is PostgreSQL's stored form, with the salt and keys in base64. CREATE ROLE and ALTER
    // ROLE accept it as an already encrypted password, so the plain password is never sent to the
    // server.
    return QStringLiteral("SCRAM-SHA-256$%1:%2$%3:%4")
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(storedKey.toBase64()),
             QString::fromLatin1(serverKey.toBase64()));
}

QList<LanAddress> lanAddresses() {
    QList<LanAddress> lan;
    for (const QNetworkInterface& iface : QNetworkInterface::allInterfaces()) {
        const auto flags = iface.flags();
        if (!(flags & QNetworkInterface::IsUp) || (flags & QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& e : iface.addressEntries()) {
            if (e.ip().protocol() != QAbstractSocket::IPv4Protocol || e.ip().isLoopback() || e.prefixLength() <= 0)
                continue;
            const quint32 mask = ~quint32(0) << (32 - e.prefixLength());
            lan << LanAddress{e.ip(), QStringLiteral("%1/%2").arg(QHostAddress(e.ip().toIPv4Address() & mask).toString())
                                          .arg(e.prefixLength())};
        }
    }
    return lan;
}

void openLan(const QString& confDir, const QList<LanAddress>& lan, const QString& role, const QString& database) {
    const QString mainConf = confDir + QStringLiteral("/postgresql.conf");
    QString conf = readText(mainConf);
    static const QRegularExpression includesConfD(QStringLiteral("^\\s*include_dir\\s*=\\s*'conf\\.d'"),
                                                  QRegularExpression::MultilineOption);
    // The include is appended only when no line already starts with it, so reruns do not add it
    // twice. Without it the conf.d file written below would not be read.
    if (!conf.contains(includesConfD)) {
        conf += QStringLiteral("\ninclude_dir = 'conf.d'\n");
        writeKeepingOwner(mainConf, conf.toUtf8(), mainConf);
    }
    const QString confD = confDir + QStringLiteral("/conf.d");
    if (!QDir().mkpath(confD))
        throw FileError(QStringLiteral("无法建立目录 %1").arg(confD));
    // localhost stays first so local connections keep working, and each LAN address is listed
    // once.
    QStringList listen{QStringLiteral("localhost")};
    for (const LanAddress& a : lan)
        if (!listen.contains(a.address.toString()))
            listen << a.address.toString();
    const QByteArray own = "# Written by the shop system's server setup: this machine's own addresses only.\n"
                           "listen_addresses = '" + listen.join(QLatin1Char(',')).toLatin1() + "'\n"
                           "password_encryption = scram-sha-256\n";
    // Owner and mode are copied from postgresql.conf, so the new file matches the server's own
    // configuration.
    writeKeepingOwner(confD + QStringLiteral("/kolva.conf"), own, mainConf);

    const QString hbaPath = confDir + QStringLiteral("/pg_hba.conf");
    QStringList kept;
    bool inBlock = false;
    // Any earlier block is dropped, its two marker lines included, so a rerun replaces it instead
    // of stacking a second copy.
    for (const QString& line : readText(hbaPath).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String(kBlockBegin)))
            inBlock = true;
        else if (inBlock && line.startsWith(QLatin1String(kBlockEnd)))
            inBlock = false;
        else if (!inBlock)
            kept << line;
    }
    // Trailing blank lines are trimmed, so exactly one blank line separates the kept rules from
    // the new block.
    while (!kept.isEmpty() && kept.last().isEmpty())
        kept.removeLast();
    kept << QString() << QString::fromLatin1(kBlockBegin);
    QStringList subnets;
    for (const LanAddress& a : lan)
        if (!subnets.contains(a.subnet)) {
            subnets << a.subnet;
            kept << QStringLiteral("host    %1    %2    %3    scram-sha-256").arg(database, role, a.subnet);
        }
    kept << QString::fromLatin1(kBlockEnd) << QString();
    writeKeepingOwner(hbaPath, kept.join(QLatin1Char('\n')).toUtf8(), hbaPath);
}

void writeAnnouncement(const QString& avahiDir, int port, const QString& database) {
    if (!QDir().mkpath(avahiDir))
        throw FileError(QStringLiteral("无法建立目录 %1").arg(avahiDir));
    // Because replace-wildcards is set, Avahi replaces %h in the name with the host name. The TXT
    // record carries the database name.
    const QByteArray xml = "<?xml version=\"1.0\" standalone='no'?>\n"
                           "<!DOCTYPE service-group SYSTEM \"avahi-service.dtd\">\n"
                           "<!-- The shop's database server, found by the desktops' server address tool. -->\n"
                           "<service-group>\n"
                           "  <name replace-wildcards=\"yes\">" + database.toUtf8() + " on %h</name>\n"
                           "  <service>\n"
                           "    <type>_postgresql._tcp</type>\n"
                           "    <port>" + QByteArray::number(port) + "</port>\n"
                           "    <txt-record>database=" + database.toUtf8() + "</txt-record>\n"
                           "  </service>\n"
                           "</service-group>\n";
    const QString path = avahiDir + QStringLiteral("/kolva-postgresql.service");
    // The owner is taken from the directory, and the directory's mode is then replaced with owner
    // read-write and read for everyone else.
    writeKeepingOwner(path, xml, avahiDir);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}

void runServerSetup(const ServerSetup& s, const SetupProgress& progress) {
    // Both names go into the SQL script unquoted, so each one passes through checkedIdentifier
    // first. The database name falls back to $KOLVA_DB_NAME, then to kDatabaseName.
    const QString database = checkedIdentifier(
        s.database.isEmpty() ? qEnvironmentVariable("KOLVA_DB_NAME", QString::fromLatin1(kDatabaseName)) : s.database);
    const QString role = checkedIdentifier(s.role);
    // s.cluster is "version/name"; for example, "16/main" gives version "16" and cluster "main".
    // An empty adminHost means this machine.
    const QString version = s.cluster.section(QLatin1Char('/'), 0, 0);
    const QString clusterName = s.cluster.section(QLatin1Char('/'), 1);
    const bool local = s.adminHost.isEmpty();

    if (s.installPackages) {
        QStringList missing;
        for (const QString& p : {QStringLiteral("postgresql-") + version, QStringLiteral("avahi-daemon")})
            if (!installed(p))
                missing << p;
        // The first install runs without refreshing the package lists. Only if it fails are the
        // lists updated and the install tried once more, with no time limit on either attempt.
        if (!missing.isEmpty()) {
            progress(QStringLiteral("正在安装数据库服务器 (%1)，时间较长，请耐心等待...").arg(missing.join(QLatin1Char(' '))));
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("DEBIAN_FRONTEND"), QStringLiteral("noninteractive"));
            Ran r = run(QStringLiteral("apt-get"), QStringList{QStringLiteral("install"), QStringLiteral("-y"), QStringLiteral("-q")} + missing,
                        {}, env, -1);
            if (r.code != 0) {
                progress(QStringLiteral("正在更新软件包列表..."));
                run(QStringLiteral("apt-get"), {QStringLiteral("update"), QStringLiteral("-q")}, {}, env, -1);
                r = run(QStringLiteral("apt-get"), QStringList{QStringLiteral("install"), QStringLiteral("-y"), QStringLiteral("-q")} + missing,
                        {}, env, -1);
            }
            if (r.code != 0)
                throw Error(QStringLiteral("安装数据库服务器失败: %1").arg(reason(r)));
        }
    }
    if (local && s.restartServices) {
        const Ran status = run(QStringLiteral("pg_ctlcluster"), {version, clusterName, QStringLiteral("status")});
        // A non-zero status is taken to mean the cluster is not running, so it is started.
        if (status.code != 0) {
            progress(QStringLiteral("正在启动数据库服务器..."));
            runOrFail(QStringLiteral("启动数据库服务器"), QStringLiteral("pg_ctlcluster"), {version, clusterName, QStringLiteral("start")});
        }
    }

    // The login: the password the settings already hold for it, else a new one.
    const uid_t owner = invokingUser();
    // KOLVA_CONFIG is pointed at the invoking user's file before Settings::load. That way the load
    // and the later save use that user's settings rather than root's.
    if (owner != uid_t(-1)) {
        const passwd* pw = ::getpwuid(owner);
        if (!pw)
            throw Error(QStringLiteral("找不到用户 %1").arg(owner));
        qputenv("KOLVA_CONFIG", QFile::encodeName(QFile::decodeName(pw->pw_dir) + QStringLiteral("/.config/kolva/kolva.conf")));
    }
    Settings settings = Settings::load();
    // A saved password is reused only when the saved user is this role, so a rerun leaves the
    // role's password matching the settings.
    QString password = settings.value(QStringLiteral("user")) == role ? settings.value(QStringLiteral("password")) : QString();
    if (password.isEmpty())
        password = generatePassword();
    QByteArray salt(16, '\0');
    // The 16 salt bytes are filled as four random 32-bit words.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), salt.size() / 4);

    progress(QStringLiteral("正在建立数据库登录 %1 和数据库 %2...").arg(role, database));
    const QString verifier = scramVerifier(password, salt);
    // With ON_ERROR_STOP, psql exits non-zero at the first error, which shows up in created.code.
    // CREATE DATABASE cannot run inside a DO block, so the SELECT builds that statement only when
    // the database is missing and \gexec runs it. The final ALTER hands an existing database to
    // the role as well.
    const QByteArray script = QStringLiteral(
        "\\set VERBOSITY terse\n"
        "\\set ON_ERROR_STOP on\n"
        "DO $$BEGIN\n"
        "  IF EXISTS (SELECT FROM pg_roles WHERE rolname = '%1') THEN\n"
        "    ALTER ROLE %1 LOGIN PASSWORD '%3';\n"
        "  ELSE\n"
        "    CREATE ROLE %1 LOGIN PASSWORD '%3';\n"
        "  END IF;\n"
        "END$$;\n"
        "SELECT 'CREATE DATABASE %2 OWNER %1 ENCODING ''UTF8'' TEMPLATE template0'\n"
        "  WHERE NOT EXISTS (SELECT FROM pg_database WHERE datname = '%2')\\gexec\n"
        "ALTER DATABASE %2 OWNER TO %1;\n").arg(role, database, verifier).toUtf8();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QStringList psqlArgs{QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-d"), QStringLiteral("postgres")};
    QString program = QStringLiteral("psql");
    // For a remote server, psql connects as the admin user with the password from
    // $KOLVA_ADMIN_PASSWORD. Locally as root, runuser runs psql as the postgres system user.
    if (!local) {
        psqlArgs << QStringLiteral("-h") << s.adminHost << QStringLiteral("-p") << QString::number(s.port)
                 << QStringLiteral("-U") << s.adminUser;
        env.insert(QStringLiteral("PGPASSWORD"), qEnvironmentVariable("KOLVA_ADMIN_PASSWORD"));
    } else {
        psqlArgs << QStringLiteral("-p") << QString::number(s.port);
        if (::geteuid() == 0) {
            psqlArgs = QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), program} + psqlArgs;
            program = QStringLiteral("runuser");
        }
    }
    const Ran created = run(program, psqlArgs, script, env);
    if (created.code != 0)
        throw Error(QStringLiteral("建立数据库登录失败: %1").arg(reason(created)));

    // Settings are saved before the LAN and table steps, so a later failure leaves them in place.
    // The default port is stored as empty.
    settings.setValue(QStringLiteral("driver"), QStringLiteral("postgres"));
    settings.setValue(QStringLiteral("user"), role);
    settings.setValue(QStringLiteral("password"), password);
    settings.setValue(QStringLiteral("port"), s.port == 5432 ? QString() : QString::number(s.port));
    saveSettingsFor(settings, owner);

    if (!s.confDir.isEmpty()) {
        const QList<LanAddress> lan = lanAddresses();
        if (lan.isEmpty())
            throw Error(QStringLiteral("向局域网开放数据库失败: 本机没有局域网地址"));
        QStringList subnets;
        for (const LanAddress& a : lan)
            subnets << a.subnet;
        progress(QStringLiteral("正在向局域网开放数据库 (%1)...").arg(subnets.join(QStringLiteral(", "))));
        try {
            openLan(s.confDir, lan, role, database);
        } catch (const FileError& e) {
            throw Error(QStringLiteral("向局域网开放数据库失败: %1").arg(e.text()));
        }
        // listen_addresses only takes effect on a restart, so the cluster is restarted after the
        // configuration change when restarts are allowed.
        if (local && s.restartServices) {
            progress(QStringLiteral("正在重新启动数据库服务器..."));
            runOrFail(QStringLiteral("重新启动数据库服务器"), QStringLiteral("pg_ctlcluster"),
                      {version, clusterName, QStringLiteral("restart")});
        }
    }

    progress(QStringLiteral("正在建立数据表..."));
    // Tables are built over the new login itself, which also shows that the role and password
    // work; locally the connection goes to localhost.
    DbParams params;
    params.dialect = Dialect::Postgres;
    params.database = database;
    params.host = local ? QStringLiteral("localhost") : s.adminHost;
    params.port = s.port;
    params.user = role;
    params.password = password;
    try {
        auto db = openDatabase(params, false);
        const upgrade::Report r = upgrade::run(*db);
        // Only the first failed step or the first missing item is reported.
        if (!r.failed.isEmpty())
            throw DbError(r.failed.first());
        const QStringList missing = upgrade::missing(*db);
        if (!missing.isEmpty())
            throw DbError(QStringLiteral("缺少 %1").arg(missing.first()));
    } catch (const DbError& e) {
        throw Error(QStringLiteral("建立数据表失败: %1").arg(e.text()));
    }

    if (!s.avahiDir.isEmpty()) {
        progress(QStringLiteral("正在发布数据库服务 (_postgresql._tcp)..."));
        try {
            writeAnnouncement(s.avahiDir, s.port, database);
        } catch (const FileError& e) {
            throw Error(QStringLiteral("发布数据库服务失败: %1").arg(e.text()));
        }
        // If the daemon is not running, it is enabled through systemd when systemd is present and
        // daemonized directly otherwise, then checked again. With restartServices off, nothing is
        // started.
        if (s.restartServices && run(QStringLiteral("avahi-daemon"), {QStringLiteral("--check")}).code != 0) {
            if (QFileInfo::exists(QStringLiteral("/run/systemd/system")))
                run(QStringLiteral("systemctl"), {QStringLiteral("enable"), QStringLiteral("--now"), QStringLiteral("avahi-daemon")});
            else
                run(QStringLiteral("avahi-daemon"), {QStringLiteral("--daemonize")});
            if (run(QStringLiteral("avahi-daemon"), {QStringLiteral("--check")}).code != 0)
                throw Error(QStringLiteral("发布数据库服务失败: avahi-daemon 没有运行"));
        }
    }
    progress(QStringLiteral("数据库服务器设置完毕"));
}

} // namespace kolva::deploy
