#include "backup.h"
#include "errors.h"
#include "settings.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <fcntl.h>
#include <unistd.h>

namespace kolva::maintenance {

namespace {

// Tables every database of the program has; a file without them is not one of its backups.
const QStringList kMarkers{QStringLiteral("in_name"), QStringLiteral("in_all"), QStringLiteral("wzdm"),
                           QStringLiteral("kc_name_all")};

const QString kUnreadable = QStringLiteral("备份文件无法读取或不是本系统的数据库: %1");

// pg_dump / pg_restore with the connection of db; the password only in the child's environment.
QProcess* pgTool(const DbParams& p, const QString& program, QStringList args, QObject* owner) {
    QStringList conn;
    if (!p.host.isEmpty())
        conn << QStringLiteral("-h") << p.host;
    if (p.port > 0)
        conn << QStringLiteral("-p") << QString::number(p.port);
    if (!p.user.isEmpty())
        conn << QStringLiteral("-U") << p.user;
    auto* proc = new QProcess(owner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("PGPASSFILE"));
    if (!p.password.isEmpty())
        env.insert(QStringLiteral("PGPASSWORD"), p.password);
    env.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("15"));
    proc->setProcessEnvironment(env);
    proc->setProgram(program);
    proc->setArguments(conn + QStringList{QStringLiteral("--no-password")} + args);
    return proc;
}

// Runs a tool to its end; throws FileError with its own words when it fails. Returns its output.
QByteArray runTool(QProcess* proc, const QString& what) {
    proc->start();
    if (!proc->waitForStarted(30000))
        throw FileError(QStringLiteral("%1 无法启动: %2").arg(proc->program(), proc->errorString()));
    proc->waitForFinished(-1);
    const QByteArray out = proc->readAllStandardOutput();
    if (proc->exitStatus() != QProcess::NormalExit || proc->exitCode() != 0)
        throw FileError(QStringLiteral("%1失败: %2").arg(what, QString::fromLocal8Bit(proc->readAllStandardError()).trimmed()));
    return out;
}

// Checks an SQLite file on a read-only connection of its own.
void checkSqlite(const QString& file) {
    if (!QFileInfo(file).isFile())
        throw Error(kUnreadable.arg(file));
    const QString name = QStringLiteral("check_") + QUuid::createUuid().toString(QUuid::Id128);
    QString failure;
    {
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        c.setDatabaseName(file);
        c.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!c.open()) {
            failure = c.lastError().text();
        } else {
            QSqlQuery q(c);
            if (!q.exec(QStringLiteral("PRAGMA quick_check")) || !q.next() || q.value(0).toString() != QLatin1String("ok")) {
                failure = q.lastError().isValid() ? q.lastError().text() : q.value(0).toString();
            } else {
                int found = 0;
                for (const QString& t : kMarkers) {
                    QSqlQuery m(c);
                    m.prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"));
                    m.addBindValue(t);
                    if (m.exec() && m.next())
                        ++found;
                }
                if (found != kMarkers.size())
                    failure = QStringLiteral("no tables");
            }
        }
        c.close();
    }
    QSqlDatabase::removeDatabase(name);
    if (!failure.isEmpty())
        throw Error(kUnreadable.arg(file));
}

// Checks a pg_dump archive by its table of contents.
void checkPostgres(const Db& db, const QString& file) {
    if (!QFileInfo(file).isFile())
        throw Error(kUnreadable.arg(file));
    QObject owner;
    QProcess* proc = pgTool(db.params(), QStringLiteral("pg_restore"), {}, &owner);
    // pg_restore -l reads the archive alone; no connection options apply.
    proc->setArguments({QStringLiteral("-l"), file});
    QByteArray toc;
    try {
        toc = runTool(proc, QStringLiteral("pg_restore"));
    } catch (const FileError&) {
        throw Error(kUnreadable.arg(file));
    }
    const QString text = QString::fromUtf8(toc);
    for (const QString& t : kMarkers)
        if (!text.contains(QStringLiteral(" TABLE public %1 ").arg(t)))
            throw Error(kUnreadable.arg(file));
}

// Writes the backup to a file beside target.
void writeCopy(Db& db, const QString& part) {
    QFile::remove(part);
    if (db.isPostgres()) {
        QObject owner;
        runTool(pgTool(db.params(), QStringLiteral("pg_dump"),
                       {QStringLiteral("-Fc"), QStringLiteral("-f"), part, QStringLiteral("-d"), db.params().database}, &owner),
                QStringLiteral("数据备份"));
    } else {
        // One read transaction: a consistent copy while other clients go on working.
        db.exec(QStringLiteral("VACUUM INTO ?"), {part});
    }
}

bool replaceFile(const QString& from, const QString& to) {
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// SQLite: whether another process has the database open. Every connection in WAL mode holds a read
// lock on the dead-man byte of the "-shm" file while it is attached; this process holds none at the
// time of asking (its connection is closed first, as closing a descriptor would drop its own locks).
bool sqliteHeldElsewhere(const QString& dbFile) {
    const QByteArray shm = QFile::encodeName(dbFile + QStringLiteral("-shm"));
    const int fd = ::open(shm.constData(), O_RDWR);
    if (fd < 0)
        return false;
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 128;
    lock.l_len = 1;
    const bool held = ::fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    ::close(fd);
    return held;
}

} // namespace

QString backupFolder(const Db& db) {
    const QString set = Settings::load().value(QStringLiteral("backup"));
    if (!set.isEmpty())
        return set;
    const QString base = db.isPostgres() ? QFileInfo(Settings::path()).absolutePath()
                                         : QFileInfo(db.params().database).absolutePath();
    return base + QStringLiteral("/backup");
}

QString dailyBackupName(const QDate& day) { return QStringLiteral("kolva") + day.toString(QStringLiteral("MMdd")); }

void checkBackup(const Db& db, const QString& file) {
    if (db.isPostgres())
        checkPostgres(db, file);
    else
        checkSqlite(file);
}

void backupTo(Db& db, const QString& file) {
    if (file.isEmpty() || file.endsWith(QLatin1Char('/')))
        throw Error(QStringLiteral("请输入正确的文件名"));
    const QFileInfo info(file);
    if (!QDir().mkpath(info.absolutePath()))
        throw FileError(QStringLiteral("无法建立文件夹 %1").arg(info.absolutePath()));
    const QString part = info.absoluteFilePath() + QStringLiteral(".part");
    try {
        writeCopy(db, part);
        checkBackup(db, part);
    } catch (const Error& e) {
        QFile::remove(part);
        throw FileError(QStringLiteral("数据备份失败: %1").arg(e.text()));
    }
    if (!replaceFile(part, info.absoluteFilePath())) {
        QFile::remove(part);
        throw FileError(QStringLiteral("数据备份失败: 无法写入 %1").arg(file));
    }
}

QString dailyBackup(Db& db, const QString& folder, const QDate& day) {
    const QString file = QDir(folder).absoluteFilePath(dailyBackupName(day));
    backupTo(db, file);
    return file;
}

QString safetyBackup(Db& db, const QString& what) {
    const QString file = QDir(backupFolder(db)).absoluteFilePath(
        QStringLiteral("kolva_%1_%2").arg(what, QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss"))));
    backupTo(db, file);
    return file;
}

int otherSessions(Db& db) {
    if (!db.isPostgres())
        return 0;
    return db.scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() "
                                    "AND pid <> pg_backend_pid() AND backend_type = 'client backend'"))
        .toInt();
}

QString restoreFrom(std::unique_ptr<Db>& db, const QString& file, const RestoreOptions& options) {
    const DbParams params = db->params();
    checkBackup(*db, file);
    if (!params.database.isEmpty() && !db->isPostgres() &&
        QFileInfo(file).canonicalFilePath() == QFileInfo(params.database).canonicalFilePath())
        throw Error(QStringLiteral("不能用正在使用的数据库文件恢复"));
    if (db->isPostgres()) {
        const int others = otherSessions(*db);
        if (others > 0 && !options.cutOffOthers)
            throw Error(QStringLiteral("还有%1个其他连接在使用数据库,请先退出其他客户端").arg(others));
        const QString kept = safetyBackup(*db, QStringLiteral("before_restore"));
        if (others > 0)
            db->exec(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = current_database() "
                                    "AND pid <> pg_backend_pid() AND backend_type = 'client backend'"));
        db.reset(); // prepared statements of the old tables go with the connection
        QObject owner;
        try {
            runTool(pgTool(params, QStringLiteral("pg_restore"),
                           {QStringLiteral("--clean"), QStringLiteral("--if-exists"), QStringLiteral("--no-owner"),
                            QStringLiteral("--no-privileges"), QStringLiteral("--single-transaction"),
                            QStringLiteral("--exit-on-error"), QStringLiteral("-d"), params.database, file},
                           &owner),
                    QStringLiteral("数据恢复"));
        } catch (...) {
            db = std::make_unique<Db>(params);
            throw;
        }
        db = std::make_unique<Db>(params);
        return kept;
    }
    const QString kept = safetyBackup(*db, QStringLiteral("before_restore"));
    const QString live = QFileInfo(params.database).absoluteFilePath();
    db.reset();
    if (sqliteHeldElsewhere(live)) {
        db = std::make_unique<Db>(params);
        throw Error(QStringLiteral("还有其他客户端在使用数据库,请先退出其他客户端"));
    }
    const QString part = live + QStringLiteral(".restore");
    QFile::remove(part);
    if (!QFile::copy(file, part)) {
        QFile::remove(part);
        db = std::make_unique<Db>(params);
        throw FileError(QStringLiteral("数据恢复失败: 无法复制 %1").arg(file));
    }
    // A journal of the old database must never be replayed onto the restored one.
    QFile::remove(live + QStringLiteral("-wal"));
    QFile::remove(live + QStringLiteral("-shm"));
    if (!replaceFile(part, live)) {
        QFile::remove(part);
        db = std::make_unique<Db>(params);
        throw FileError(QStringLiteral("数据恢复失败: 无法写入 %1").arg(live));
    }
    db = std::make_unique<Db>(params);
    return kept;
}

} // namespace kolva::maintenance
