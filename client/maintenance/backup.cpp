#include "backup.h"
#include "errors.h"
#include "schema.h"
#include "settings.h"
#include "wholefile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSet>
#include <QUuid>

#include <cerrno>
#include <csignal>
#include <optional>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace kolva::maintenance {

namespace {

const QString kUnreadable = QStringLiteral("备份文件无法读取或不是本系统的数据库: %1");
const QString kDamaged = QStringLiteral("备份文件已损坏,不能使用: %1");
const QString kIncomplete = QStringLiteral("备份文件缺少本系统的数据表或字段(%2),不能使用: %1");

Q_LOGGING_CATEGORY(lcBackup, "kolva.backup")

// pg_dump / pg_restore / psql with the connection of db; the password only in the child's environment.
// The child dies with this process: a backup cut off midway leaves no writer behind.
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
    env.insert(QStringLiteral("LC_MESSAGES"), QStringLiteral("C"));
    proc->setProcessEnvironment(env);
    proc->setProgram(program);
    proc->setArguments(conn + QStringList{QStringLiteral("--no-password")} + args);
    proc->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    return proc;
}

// What went wrong with a tool, in the operator's words; its own text goes to the log.
QString toolFailure(const QString& program, const QString& text) {
    qCWarning(lcBackup, "%s: %s", qUtf8Printable(program), qUtf8Printable(text));
    auto says = [&](const char* words) { return text.contains(QLatin1String(words), Qt::CaseInsensitive); };
    if (says("No space left on device") || says("disk full") || says("could not extend file"))
        return QStringLiteral("磁盘空间不足");
    if (says("Permission denied") || says("Read-only file system"))
        return QStringLiteral("没有写入文件的权限");
    if (says("password authentication failed") || says("no password supplied"))
        return QStringLiteral("数据库登录名或密码不对");
    if (says("server version mismatch") || says("unsupported version"))
        return QStringLiteral("%1的版本与数据库服务器不符").arg(program);
    if (says("could not connect") || says("connection to server") || says("Connection refused") || says("timeout expired"))
        return QStringLiteral("无法连接数据库服务器");
    return QStringLiteral("%1出错(原因已写入日志)").arg(program);
}

// Runs a tool to its end; throws FileError with the reason in the operator's words when it fails.
// Returns its output.
QByteArray runTool(QProcess* proc) {
    const QString name = QFileInfo(proc->program()).fileName();
    proc->start();
    if (!proc->waitForStarted(30000))
        throw FileError(QStringLiteral("%1无法启动(请安装 postgresql-client-15)").arg(name));
    proc->waitForFinished(-1);
    const QByteArray out = proc->readAllStandardOutput();
    if (proc->exitStatus() != QProcess::NormalExit || proc->exitCode() != 0)
        throw FileError(toolFailure(name, QString::fromLocal8Bit(proc->readAllStandardError()).simplified()));
    return out;
}

// The program's tables and columns that a backup lacks, given the columns of each of its tables: a
// stub or a database of another program is no backup of this shop.
QStringList lacking(const QHash<QString, QSet<QString>>& found) {
    QStringList out;
    for (const schema::Table& t : schema::tables()) {
        const auto have = found.constFind(t.name);
        if (have == found.cend()) {
            out << t.name;
            continue;
        }
        for (const schema::Column& c : t.columns)
            if (!have->contains(c.name))
                out << t.name + QLatin1Char('.') + c.name;
    }
    return out;
}

QString shortList(const QStringList& names) {
    return names.size() <= 5 ? names.join(QStringLiteral(", "))
                             : names.mid(0, 5).join(QStringLiteral(", ")) + QStringLiteral(" 等%1项").arg(names.size());
}

// A private SQLite connection to a file (gone at the end of the scope).
class SqliteFile {
public:
    explicit SqliteFile(const QString& file, bool readOnly)
        : name_(QStringLiteral("file_") + QUuid::createUuid().toString(QUuid::Id128)) {
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        c.setDatabaseName(file);
        if (readOnly)
            c.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        open_ = c.open();
    }
    ~SqliteFile() {
        {
            QSqlDatabase c = QSqlDatabase::database(name_, false);
            c.close();
        }
        QSqlDatabase::removeDatabase(name_);
    }
    SqliteFile(const SqliteFile&) = delete;
    SqliteFile& operator=(const SqliteFile&) = delete;
    bool isOpen() const { return open_; }
    // Runs a statement; nullopt when it fails.
    std::optional<QSqlQuery> run(const QString& sql, const QVariantList& params = {}) {
        QSqlQuery q(QSqlDatabase::database(name_, false));
        q.setForwardOnly(true);
        if (!q.prepare(sql))
            return std::nullopt;
        for (const QVariant& v : params)
            q.addBindValue(v);
        if (!q.exec())
            return std::nullopt;
        return q;
    }

private:
    QString name_;
    bool open_ = false;
};

// The first column of a statement on the file; a statement that fails means a file that cannot be read.
QStringList firstColumn(SqliteFile& f, const QString& file, const QString& sql, const QVariantList& params = {}) {
    std::optional<QSqlQuery> q = f.run(sql, params);
    if (!q)
        throw Error(kUnreadable.arg(file));
    QStringList values;
    while (q->next())
        values << q->value(0).toString();
    return values;
}

// Checks an SQLite file whole, read-only: every page and every index (integrity_check), and with
// wholeSchema every table and column of the program.
void checkSqlite(const QString& file, bool wholeSchema) {
    if (!QFileInfo(file).isFile())
        throw Error(kUnreadable.arg(file));
    SqliteFile f(file, true);
    if (!f.isOpen())
        throw Error(kUnreadable.arg(file));
    const QStringList problems = firstColumn(f, file, QStringLiteral("PRAGMA integrity_check"));
    if (problems != QStringList{QStringLiteral("ok")}) {
        qCWarning(lcBackup, "%s: %s", qUtf8Printable(file), qUtf8Printable(problems.mid(0, 10).join(QStringLiteral("; "))));
        throw Error(kDamaged.arg(file));
    }
    if (!wholeSchema)
        return;
    QHash<QString, QSet<QString>> found;
    for (const QString& t : firstColumn(f, file, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"))) {
        if (!schema::table(t))
            continue;
        for (const QString& column : firstColumn(f, file, QStringLiteral("SELECT name FROM pragma_table_info(?)"), {t}))
            found[t.toLower()].insert(column.toLower());
    }
    if (const QStringList missing = lacking(found); !missing.isEmpty())
        throw Error(kIncomplete.arg(file, shortList(missing)));
}

// Checks a pg_dump archive whole: every block of it readable, and with wholeSchema every table and
// column of the program in its definitions.
void checkPostgres(const Db& db, const QString& file, bool wholeSchema) {
    if (!QFileInfo(file).isFile())
        throw Error(kUnreadable.arg(file));
    QObject owner;
    // pg_restore reads the archive alone here (no connection): to nowhere for the whole of it, then
    // the definitions as text.
    QProcess* toc = pgTool(db.params(), QStringLiteral("pg_restore"), {}, &owner);
    toc->setArguments({QStringLiteral("-l"), file});
    try {
        runTool(toc);
    } catch (const FileError&) {
        throw Error(kUnreadable.arg(file)); // not an archive at all
    }
    QProcess* whole = pgTool(db.params(), QStringLiteral("pg_restore"), {}, &owner);
    whole->setArguments({QStringLiteral("-f"), QStringLiteral("/dev/null"), file});
    QProcess* ddl = pgTool(db.params(), QStringLiteral("pg_restore"), {}, &owner);
    ddl->setArguments({QStringLiteral("--schema-only"), QStringLiteral("-f"), QStringLiteral("-"), file});
    QByteArray text;
    try {
        runTool(whole);
        if (!wholeSchema)
            return;
        text = runTool(ddl);
    } catch (const FileError&) {
        throw Error(kDamaged.arg(file));
    }
    // CREATE TABLE public.name (\n    column type,\n ...\n);
    QHash<QString, QSet<QString>> found;
    static const QRegularExpression create(QStringLiteral("^CREATE TABLE public\\.\"?(\\w+)\"? \\($"));
    static const QRegularExpression column(QStringLiteral("^    \"?(\\w+)\"? "));
    QString table;
    for (const QByteArray& raw : text.split('\n')) {
        const QString line = QString::fromUtf8(raw);
        if (const auto m = create.match(line); m.hasMatch()) {
            table = m.captured(1).toLower();
            found[table];
        } else if (line.startsWith(QLatin1String(");"))) {
            table.clear();
        } else if (const auto c = column.match(line); !table.isEmpty() && c.hasMatch()) {
            found[table].insert(c.captured(1).toLower());
        }
    }
    if (found.isEmpty())
        throw Error(kUnreadable.arg(file));
    if (const QStringList missing = lacking(found); !missing.isEmpty())
        throw Error(kIncomplete.arg(file, shortList(missing)));
}

// A file of the program's backups: written with no access for anyone but its owner (it holds every
// password hash).
void ownerOnly(const QString& file) { QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner); }

// The file a backup is written to before it is checked and moved over its target. Its name carries this
// process, so that one left by a backup that was cut off (the process killed) is known as such.
QString partFile(const QString& target) {
    return target + QStringLiteral(".kolva-part-") + QString::number(::getpid());
}

// Removes what backups and restores cut off left beside a target (a backup, the live SQLite file): the
// files of processes that no longer run, and the part an older version named after the target alone.
void removeAbandonedParts(const QString& target) {
    QFile::remove(target + QStringLiteral(".part"));
    static const QRegularExpression part(QStringLiteral("\\.(?:kolva-part|restore|restore-src)-(\\d+)$"));
    for (const QFileInfo& f : QFileInfo(target).dir().entryInfoList(QDir::Files | QDir::Hidden)) {
        const auto m = part.match(f.fileName());
        if (!m.hasMatch())
            continue;
        const pid_t pid = pid_t(m.captured(1).toLongLong());
        if (pid == ::getpid() || ::kill(pid, 0) == 0 || errno == EPERM)
            continue; // a backup still being written
        QFile::remove(f.absoluteFilePath());
    }
}

// Writes the backup to a file beside its target, readable by its owner only.
void writeCopy(Db& db, const QString& part) {
    QFile::remove(part);
    {
        // Made empty and private first: the copy is written into it, never readable by others.
        QFile f(part);
        if (!f.open(QIODevice::WriteOnly))
            throw FileError(QStringLiteral("无法写入文件 %1: %2").arg(part, f.errorString()));
    }
    ownerOnly(part);
    if (db.isPostgres()) {
        QObject owner;
        runTool(pgTool(db.params(), QStringLiteral("pg_dump"),
                       {QStringLiteral("-Fc"), QStringLiteral("-f"), part, QStringLiteral("-d"), db.params().database}, &owner));
    } else {
        // One read transaction: a consistent copy while other clients go on working.
        db.exec(QStringLiteral("VACUUM INTO ?"), {part});
    }
    ownerOnly(part);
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

bool heldByOtherProcess(const Db& db) {
    if (db.isPostgres())
        return false;
    struct stat st {};
    if (::stat(QFile::encodeName(QFileInfo(db.params().database).absoluteFilePath() + QStringLiteral("-shm")).constData(), &st) != 0)
        return false; // no shared memory file: nobody has it open in WAL mode
    // Lines such as "1: POSIX  ADVISORY  READ 4242 fe:00:5317031 128 128": holder, device, inode.
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return false;
    const QString device = QStringLiteral("%1:%2:%3").arg(major(st.st_dev), 2, 16, QLatin1Char('0'))
                               .arg(minor(st.st_dev), 2, 16, QLatin1Char('0')).arg(quint64(st.st_ino));
    const QString self = QString::number(::getpid());
    for (const QByteArray& line : locks.readAll().split('\n')) {
        const QStringList f = QString::fromLatin1(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (f.size() >= 6 && f[1] == QLatin1String("POSIX") && f[5] == device && f[4] != self)
            return true;
    }
    return false;
}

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
        checkPostgres(db, file, true);
    else
        checkSqlite(file, true);
}

void backupTo(Db& db, const QString& file) {
    if (file.isEmpty() || file.endsWith(QLatin1Char('/')))
        throw Error(QStringLiteral("请输入正确的文件名"));
    const QFileInfo info(file);
    if (!QDir().mkpath(info.absolutePath()))
        throw FileError(QStringLiteral("数据备份失败: 无法建立文件夹 %1").arg(info.absolutePath()));
    removeAbandonedParts(info.absoluteFilePath());
    const QString part = partFile(info.absoluteFilePath());
    try {
        writeCopy(db, part);
        // Read back whole: a copy of what the database holds, even one that lacks a table, is kept;
        // whether it may replace a database is asked when it is restored.
        if (db.isPostgres())
            checkPostgres(db, part, false);
        else
            checkSqlite(part, false);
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
    const QDir folder(backupFolder(db));
    if (!QDir().mkpath(folder.absolutePath()))
        throw FileError(QStringLiteral("数据备份失败: 无法建立文件夹 %1").arg(folder.absolutePath()));
    // Named to the millisecond and never over an existing copy: two clears in one second keep both.
    const QString stem = QStringLiteral("kolva_%1_%2").arg(what, QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss_zzz")));
    for (int n = 1;; ++n) {
        const QString file = folder.absoluteFilePath(n == 1 ? stem : stem + QStringLiteral("_%1").arg(n));
        // Taken by creating it: another process naming its copy at the same moment takes the next name.
        const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            throw FileError(QStringLiteral("数据备份失败: 无法写入 %1").arg(file));
        }
        ::close(fd);
        try {
            backupTo(db, file);
        } catch (...) {
            QFile::remove(file);
            throw;
        }
        return file;
    }
}

int otherSessions(Db& db) {
    if (!db.isPostgres())
        return 0;
    return db.scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() "
                                    "AND pid <> pg_backend_pid() AND backend_type = 'client backend'"))
        .toInt();
}

namespace {

// The program's tables as this engine creates them, and its indexes.
QStringList ownTables(const Db& db) {
    QStringList out;
    for (const schema::Table& t : schema::tables())
        out << schema::createTableSql(db, t);
    return out;
}
QStringList ownIndexes() {
    QStringList out;
    for (const schema::Index& ix : schema::indexes())
        out << schema::createIndexSql(ix);
    return out;
}

// PostgreSQL: the program's tables dropped and made anew from the program's own description, the
// archive's rows of those tables loaded into them, the indexes made: in one transaction of psql. Nothing
// else the archive holds (functions, triggers, rules, views, other tables) is restored.
void restorePostgres(const Db& db, const DbParams& params, const QString& file, const QString& workFolder) {
    QObject owner;
    QProcess* list = pgTool(params, QStringLiteral("pg_restore"), {}, &owner);
    list->setArguments({QStringLiteral("-l"), file});
    const QStringList toc = QString::fromUtf8(runTool(list)).split(QLatin1Char('\n'));
    static const QRegularExpression data(QStringLiteral("^\\d+; \\d+ \\d+ TABLE DATA public (\\w+) "));
    QStringList keep;
    for (const QString& entry : toc)
        if (const auto m = data.match(entry); m.hasMatch() && schema::table(m.captured(1)))
            keep << entry;
    QTemporaryDir work(workFolder + QStringLiteral("/kolva_restore_XXXXXX"));
    if (!work.isValid())
        throw FileError(QStringLiteral("数据恢复失败: 无法在 %1 建立临时文件夹").arg(workFolder));
    QFile::setPermissions(work.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    auto write = [&](const QString& name, const QStringList& lines) {
        writeWholeFile(work.filePath(name), (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8(), true);
        return work.filePath(name);
    };
    QStringList drop;
    for (const schema::Table& t : schema::tables())
        drop << t.name;
    QStringList before{QStringLiteral("SET client_min_messages TO warning;"),
                       QStringLiteral("DROP TABLE IF EXISTS %1, schema_stamp CASCADE;").arg(drop.join(QStringLiteral(", ")))};
    for (const QString& sql : ownTables(db))
        before << sql + QLatin1Char(';');
    QStringList after{QStringLiteral("SELECT pg_catalog.set_config('search_path', 'public', false);")};
    for (const QString& sql : ownIndexes())
        after << sql + QLatin1Char(';');
    const QString listFile = write(QStringLiteral("list"), keep);
    const QString beforeFile = write(QStringLiteral("before.sql"), before);
    const QString afterFile = write(QStringLiteral("after.sql"), after);
    // The rows as statements, whole, before anything is changed: a cut-off stream never commits half.
    const QString rows = work.filePath(QStringLiteral("rows.sql"));
    QProcess* dump = pgTool(params, QStringLiteral("pg_restore"), {}, &owner);
    dump->setArguments({QStringLiteral("--data-only"), QStringLiteral("-L"), listFile, QStringLiteral("-f"), rows, file});
    runTool(dump);
    QFile::setPermissions(rows, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    runTool(pgTool(params, QStringLiteral("psql"),
                   {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                    QStringLiteral("--single-transaction"), QStringLiteral("-d"), params.database, QStringLiteral("-f"),
                    beforeFile, QStringLiteral("-f"), rows, QStringLiteral("-f"), afterFile},
                   &owner));
}

// SQLite: a new database file made from the program's own description beside the live one, the checked
// copy's rows of the program's tables (in their stored order) put into it, the indexes made; nothing
// else the file holds comes along. Returns the new file, ready to take the live one's place.
QString rebuildSqlite(const Db& db, const QString& copy, const QString& live) {
    const QString fresh = live + QStringLiteral(".restore-") + QString::number(::getpid());
    QFile::remove(fresh);
    {
        QFile f(fresh);
        if (!f.open(QIODevice::WriteOnly))
            throw FileError(QStringLiteral("数据恢复失败: 无法写入 %1").arg(fresh));
    }
    ownerOnly(fresh);
    QString failure;
    {
        SqliteFile f(fresh, false);
        auto run = [&](const QString& sql, const QVariantList& params = {}) {
            if (failure.isEmpty() && !f.run(sql, params))
                failure = sql.left(60);
        };
        if (!f.isOpen())
            failure = fresh;
        run(QStringLiteral("ATTACH DATABASE ? AS src"), {copy});
        run(QStringLiteral("BEGIN"));
        for (const QString& sql : ownTables(db))
            run(sql);
        for (const schema::Table& t : schema::tables()) {
            const QString cols = t.columnNames().join(QStringLiteral(", "));
            run(QStringLiteral("INSERT INTO main.%1 (rowid, %2) SELECT rowid, %2 FROM src.%1 ORDER BY rowid").arg(t.name, cols));
        }
        for (const QString& sql : ownIndexes())
            run(sql);
        run(QStringLiteral("COMMIT"));
        run(QStringLiteral("DETACH DATABASE src"));
    }
    if (!failure.isEmpty()) {
        qCWarning(lcBackup, "restore: %s", qUtf8Printable(failure));
        QFile::remove(fresh);
        throw FileError(QStringLiteral("数据恢复失败: 备份文件中的数据不能放入数据库(重复的图书库存行或错误的数据),原来的数据库没有改动"));
    }
    return fresh;
}

} // namespace

QString restoreFrom(std::unique_ptr<Db>& db, const QString& file, const RestoreOptions& options) {
    const DbParams params = db->params();
    if (!params.database.isEmpty() && !db->isPostgres() &&
        QFileInfo(file).canonicalFilePath() == QFileInfo(params.database).canonicalFilePath())
        throw Error(QStringLiteral("不能用正在使用的数据库文件恢复"));
    if (db->isPostgres()) {
        checkBackup(*db, file);
        const int others = otherSessions(*db);
        if (others > 0 && !options.cutOffOthers)
            throw Error(QStringLiteral("还有%1个其他连接在使用数据库,请先退出其他客户端").arg(others));
        const QString kept = safetyBackup(*db, QStringLiteral("before_restore"));
        if (others > 0)
            db->exec(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = current_database() "
                                    "AND pid <> pg_backend_pid() AND backend_type = 'client backend'"));
        const std::unique_ptr<Db> old = std::move(db); // prepared statements of the old tables go with it
        try {
            restorePostgres(*old, params, file, QFileInfo(kept).absolutePath());
        } catch (const Error& e) {
            db = std::make_unique<Db>(params);
            throw FileError(QStringLiteral("数据恢复失败: %1").arg(e.text()));
        }
        db = std::make_unique<Db>(params);
        return kept;
    }
    // The file is copied first and the copy is what is checked and read: the file may change meanwhile.
    const QString live = QFileInfo(params.database).absoluteFilePath();
    removeAbandonedParts(live);
    const QString copy = live + QStringLiteral(".restore-src-") + QString::number(::getpid());
    struct Remove {
        QString file;
        ~Remove() { QFile::remove(file); }
    } removeCopy{copy};
    QFile::remove(copy);
    if (!QFile::copy(file, copy)) {
        if (!QFileInfo(file).isFile())
            throw Error(kUnreadable.arg(file));
        throw FileError(QStringLiteral("数据恢复失败: 无法复制 %1").arg(file));
    }
    ownerOnly(copy);
    try {
        checkSqlite(copy, true);
    } catch (const Error& e) {
        throw Error(QString(e.text()).replace(copy, file));
    }
    const QString kept = safetyBackup(*db, QStringLiteral("before_restore"));
    const QString fresh = rebuildSqlite(*db, copy, live);
    db.reset();
    if (sqliteHeldElsewhere(live)) {
        QFile::remove(fresh);
        db = std::make_unique<Db>(params);
        throw Error(QStringLiteral("还有其他客户端在使用数据库,请先退出其他客户端"));
    }
    // A journal of the old database must never be replayed onto the restored one.
    QFile::remove(live + QStringLiteral("-wal"));
    QFile::remove(live + QStringLiteral("-shm"));
    if (!replaceFile(fresh, live)) {
        QFile::remove(fresh);
        db = std::make_unique<Db>(params);
        throw FileError(QStringLiteral("数据恢复失败: 无法写入 %1").arg(live));
    }
    db = std::make_unique<Db>(params);
    return kept;
}

} // namespace kolva::maintenance
