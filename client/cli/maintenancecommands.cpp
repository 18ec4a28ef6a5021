// kolvactl's maintenance commands: the services of the maintenance windows without the windows.
#include "maintenancecommands.h"
#include "backup.h"
#include "batch.h"
#include "connection.h"
#include "deletion.h"
#include "documentscript.h"
#include "errors.h"
#include "migration.h"
#include "pricehistory.h"
#include "stockcheck.h"
#include "upgrade.h"

#include <QDate>
#include <QMap>
#include <QRegularExpression>

#include <cstdio>
#include <cstring>

#include <termios.h>
#include <unistd.h>

namespace kolva::maintenance {

namespace {

using cli::openDatabase;

// Both write one line, UTF-8 encoded; err adds the "kolvactl: " prefix and goes to stderr, so
// stdout carries only results.
void out(const QString& s) { std::fprintf(stdout, "%s\n", s.toUtf8().constData()); }
void err(const QString& s) { std::fprintf(stderr, "kolvactl: %s\n", s.toUtf8().constData()); }

// 2 is the wrong-usage exit status, so each command can return this call directly after a parse
// failure.
int usage(const QString& text) {
    err(QStringLiteral("usage: kolvactl ") + text);
    return 2;
}

// Positional arguments, "--key value" options and "--flag" flags; false for anything unknown.
struct Args {
    // Valued options are kept by name without the leading dashes; a repeated option keeps its last
    // value, and a repeated flag is listed twice.
    QStringList positional;
    QMap<QString, QString> options;
    QStringList flags;
};
// Any argument without "--" is positional. "--name" is a flag if listed in flags, or takes the
// next argument if listed in valued. Example: "f.bak --operator li" with valued {operator} gives
// positional [f.bak] and options {operator: li}. A valued option given last, with nothing after
// it, fails, and so does any unlisted name.
bool parse(const QStringList& args, const QStringList& valued, const QStringList& flags, Args& a) {
    for (int i = 0; i < args.size(); ++i) {
        const QString& s = args[i];
        if (!s.startsWith(QLatin1String("--"))) {
            a.positional << s;
        } else if (flags.contains(s.mid(2))) {
            a.flags << s.mid(2);
        } else if (valued.contains(s.mid(2)) && i + 1 < args.size()) {
            a.options.insert(s.mid(2), args[++i]);
        } else {
            err(QStringLiteral("bad option: ") + s);
            return false;
        }
    }
    return true;
}

// Whether stderr is a terminal is checked once. When output is redirected the callback prints
// nothing, so logs get no carriage returns. On a terminal it overwrites "3/10" in place and ends
// the line when done equals steps.
std::function<void(int, int)> terminalProgress() {
    const bool terminal = isatty(STDERR_FILENO);
    return [terminal](int done, int steps) {
        if (terminal)
            std::fprintf(stderr, "\r%d/%d%s", done, steps, done == steps ? "\n" : "");
    };
}

// The operator of a maintenance command (--operator, else name.txt) may do it with its window: exit 1
// with "对不起,你无权使用" otherwise.
bool permitted(Db& db, const Args& a, const QString& word, LogonService::Need need) {
    // With no --operator, operatorOf gets an empty string and picks the operator itself, as the
    // comment above describes.
    return cli::permitted(db, cli::operatorOf(a.options.value(QStringLiteral("operator"))), word, need);
}

// Takes exactly one positional FILE; the permission check comes before anything is written.
int backupCommand(const QStringList& args) {
    Args a;
    if (!parse(args, {QStringLiteral("operator")}, {}, a) || a.positional.size() != 1)
        return usage(QStringLiteral("backup FILE [--operator OP]"));
    auto db = openDatabase(false);
    if (!permitted(*db, a, QStringLiteral("backup"), LogonService::Need::Entry))
        return 1;
    backupTo(*db, a.positional[0]);
    out(QStringLiteral("数据备份完成: ") + a.positional[0]);
    return 0;
}

// Takes exactly one FILE; --cut-off is a flag and takes no value.
int restoreCommand(const QStringList& args) {
    Args a;
    if (!parse(args, {QStringLiteral("operator")}, {QStringLiteral("cut-off")}, a) || a.positional.size() != 1)
        return usage(QStringLiteral("restore FILE [--cut-off] [--operator OP]   (--cut-off: end other PostgreSQL sessions first)"));
    // The restore replaces the database under any connection of a batch: it takes its own.
    cli::closeSharedConnection();
    // This connection comes from kolva::openDatabase, not cli::openDatabase, because the shared
    // batch connection was closed just above.
    std::unique_ptr<Db> db = kolva::openDatabase(false);
    if (!permitted(*db, a, QStringLiteral("restore"), LogonService::Need::Use))
        return 1;
    RestoreOptions o;
    o.cutOffOthers = a.flags.contains(QStringLiteral("cut-off"));
    // restoreFrom gets the owning pointer itself, not *db, and returns the path where the previous
    // database was kept.
    const QString kept = restoreFrom(db, a.positional[0], o);
    // The upgrade runs on the restored database before success is reported.
    upgrade::run(*db);
    out(QStringLiteral("数据库已还原成功"));
    out(QStringLiteral("原来的数据库备份在: ") + kept);
    return 0;
}

// Takes no positional arguments; --csv is optional and is used only after a rebuild that was not
// refused.
int rebuildCommand(const QStringList& args) {
    Args a;
    if (!parse(args, {QStringLiteral("csv"), QStringLiteral("operator")}, {}, a) || !a.positional.isEmpty())
        return usage(QStringLiteral("rebuild-stock [--csv FILE] [--operator OP]"));
    auto db = openDatabase(false);
    if (!permitted(*db, a, QStringLiteral("kc_name_all"), LogonService::Need::Use))
        return 1;
    const RebuildReport r = rebuildStock(*db, terminalProgress());
    // A refused rebuild prints kOpeningBalances and exits 1. Unknown stores and goods are only
    // reported, and the command still exits 0.
    if (r.refused) {
        err(kOpeningBalances);
        return 1;
    }
    for (const QString& s : r.unknownStores)
        err(QStringLiteral("仓库资料中没有的仓库: ") + s);
    for (const QString& g : r.unknownGoods)
        err(QStringLiteral("图书资料中没有的图书: ") + g);
    out(QStringLiteral("统计完成: %1 rows").arg(r.rows));
    if (a.options.contains(QStringLiteral("csv"))) {
        exportBalances(*db, a.options.value(QStringLiteral("csv")));
        out(QStringLiteral("数据导出完毕"));
    }
    return 0;
}

// KIND must map both to a non-empty caption and to a DocumentKind; otherwise it is a usage error
// with exit 2.
int deleteCommand(const QStringList& args) {
    Args a;
    if (!parse(args, {QStringLiteral("reason"), QStringLiteral("operator")}, {}, a) || a.positional.size() != 2)
        return usage(QStringLiteral("delete-document KIND NUMBER --reason TEXT [--operator OP]"));
    const QString caption = captionOfKind(a.positional[0]);
    const DocumentKind* kind = kindOfCaption(caption);
    if (!kind || caption.isEmpty()) {
        err(QStringLiteral("unknown document kind: ") + a.positional[0]);
        return 2;
    }
    Deletion d;
    d.caption = caption;
    d.number = a.positional[1];
    d.reason = a.options.value(QStringLiteral("reason"));
    d.operatorName = cli::operatorOf(a.options.value(QStringLiteral("operator")));
    auto db = openDatabase(false);
    // The deletion tool opens for the super user alone; inside it the right on delete_code decides.
    if (!permitted(*db, a, QString(), LogonService::Need::Super))
        return 1;
    // The refusal check comes before deleteDocument, so a refused deletion changes nothing.
    if (const QString refused = deletionRefusal(*db, d); !refused.isEmpty()) {
        err(refused);
        return 1;
    }
    const QString result = deleteDocument(*db, *kind, d);
    // Three outcomes: kDeleted is printed to stdout with exit 0; any other non-empty text is an
    // error with exit 1; an empty result exits 0 with no output.
    if (result != kDeleted && !result.isEmpty()) {
        err(result);
        return 1;
    }
    if (!result.isEmpty())
        out(result);
    return 0;
}

// Exactly one of --keep-master and --all must be given, because the equality test is true when
// both or neither are present. --yes is always required. Example: "--all --yes" passes, while
// "--all --keep-master --yes" fails.
int clearCommand(const QStringList& args) {
    Args a;
    if (!parse(args, {QStringLiteral("operator")}, {QStringLiteral("keep-master"), QStringLiteral("all"), QStringLiteral("yes")}, a) ||
        !a.positional.isEmpty() || a.flags.contains(QStringLiteral("keep-master")) == a.flags.contains(QStringLiteral("all")) ||
        !a.flags.contains(QStringLiteral("yes")))
        return usage(QStringLiteral("clear --keep-master|--all --yes [--operator OP]   (a backup is written first)"));
    auto db = openDatabase(false);
    if (!permitted(*db, a, QString(), LogonService::Need::Super))
        return 1;
    // true keeps the master data (--keep-master); false clears everything (--all). The result is
    // the path of the backup written first.
    const QString kept = clearDatabase(*db, a.flags.contains(QStringLiteral("keep-master")));
    out(QStringLiteral("已经清空数据库"));
    out(QStringLiteral("清空前的数据库备份在: ") + kept);
    return 0;
}

// Takes no positional arguments; progress goes to the terminal as in rebuild-stock.
int checkAmountsCommand(const QStringList& args) {
    Args a;
    if (!parse(args, {QStringLiteral("operator")}, {}, a) || !a.positional.isEmpty())
        return usage(QStringLiteral("check-amounts [--operator OP]"));
    auto db = openDatabase(false);
    if (!permitted(*db, a, QStringLiteral("database_check"), LogonService::Need::Use))
        return 1;
    checkAmounts(*db, terminalProgress());
    out(QStringLiteral("数据校验完毕"));
    return 0;
}

// Takes exactly one BOOK; every valued option is optional.
int priceHistoryCommand(const QStringList& args) {
    Args a;
    const QStringList valued{"from", "to", "side", "supplier", "customer", "department", "person"};
    if (!parse(args, valued, {}, a) || a.positional.size() != 1)
        return usage(QStringLiteral("price-history BOOK [--from YYYY-MM-DD --to YYYY-MM-DD] [--side purchase|sales]\n"
                                    "         [--supplier NAME | --customer NAME] [--department D] [--person P]"));
    PriceQuery q;
    q.goods = a.positional[0];
    // --side defaults to purchase; any value other than purchase or sales is a usage error.
    const QString side = a.options.value(QStringLiteral("side"), QStringLiteral("purchase"));
    if (side != QLatin1String("purchase") && side != QLatin1String("sales"))
        return usage(QStringLiteral("price-history: --side purchase or --side sales"));
    q.side = side == QLatin1String("sales") ? PriceSide::Sales : PriceSide::Purchase;
    // A missing bound is set to 1900-01-01 or 9999-12-31, so no bound means every date. A
    // malformed date, such as month 13, is invalid and gives exit 2.
    q.from = a.options.contains(QStringLiteral("from")) ? QDate::fromString(a.options.value(QStringLiteral("from")), Qt::ISODate)
                                                        : QDate(1900, 1, 1);
    q.to = a.options.contains(QStringLiteral("to")) ? QDate::fromString(a.options.value(QStringLiteral("to")), Qt::ISODate)
                                                    : QDate(9999, 12, 31);
    if (!q.from.isValid() || !q.to.isValid())
        return usage(QStringLiteral("price-history: dates as YYYY-MM-DD"));
    // Only the party option that fits the side is read: --customer for sales, --supplier for
    // purchase. The other one is ignored.
    q.party = a.options.value(q.side == PriceSide::Sales ? QStringLiteral("customer") : QStringLiteral("supplier"));
    q.department = a.options.value(QStringLiteral("department"));
    q.person = a.options.value(QStringLiteral("person"));
    auto db = openDatabase(false);
    // The book by its code, barcode (ISBN), pinyin initials or name, when that names one book.
    const QStringList named = goodsNamedBy(*db, q.goods, 2);
    if (named.size() != 1) {
        err(named.isEmpty() ? QStringLiteral("没有此商品") : QStringLiteral("不止一种图书符合: ") + q.goods);
        return 1;
    }
    q.goods = named.first();
    const PriceHistory h = priceHistory(*db, q);
    // No rows is reported with kNoRows on stderr but still exits 0.
    if (h.rows.isEmpty()) {
        err(kNoRows);
        return 0;
    }
    // The output is tab-separated: one header row, whose party column name follows the side, and
    // then one row per price.
    out(QStringList{"日期", "图书名称", "规格", "计量单位", "定价", "单价", q.side == PriceSide::Sales ? "客户" : "供货单位", "部门",
                    "经手人", "单号"}
            .join(QLatin1Char('\t')));
    for (const PriceRow& r : h.rows)
        out(QStringList{r.date.toString(Qt::ISODate), r.name, r.type, r.unit, QString::number(r.listPrice, 'g', 15),
                        QString::number(r.unitPrice, 'g', 15), r.party, r.department, r.person, r.number}
                .join(QLatin1Char('\t')));
    // The highest, lowest and average come from PriceHistory as text and are printed as they are.
    out(QStringLiteral("最高价\t%1\n最低价\t%2\n平均价\t%3").arg(h.highest, h.lowest, h.average));
    return 0;
}

// The old server's password: $KOLVA_MIGRATE_PASSWORD, else asked on the terminal without echo. Never an
// argument, which every user of the machine could read.
bool migratePassword(QString& password) {
    if (qEnvironmentVariableIsSet("KOLVA_MIGRATE_PASSWORD")) {
        password = qEnvironmentVariable("KOLVA_MIGRATE_PASSWORD");
        return true;
    }
    // Using /dev/tty lets the prompt and the answer use the terminal even when stdin or stdout is
    // redirected. Without a controlling terminal the function returns false.
    FILE* tty = std::fopen("/dev/tty", "r+");
    if (!tty)
        return false;
    std::fputs("旧数据库的密码: ", tty);
    std::fflush(tty);
    termios old{};
    const int fd = fileno(tty);
    // Echo is turned off only if the current settings could be read, and those same settings are
    // restored after the read. TCSAFLUSH drops any input typed before each change.
    const bool echoOff = tcgetattr(fd, &old) == 0;
    if (echoOff) {
        termios quiet = old;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(fd, TCSAFLUSH, &quiet);
    }
    char buf[512];
    // One line is read, up to the buffer size.
    const bool got = std::fgets(buf, sizeof buf, tty) != nullptr;
    if (echoOff)
        tcsetattr(fd, TCSAFLUSH, &old);
    // With echo off, the Enter key did not move to a new line, so one is written here.
    std::fputs("\n", tty);
    std::fclose(tty);
    if (!got)
        return false;
    password = QString::fromLocal8Bit(buf);
    // The line ending is removed, including a CR from a CRLF terminal.
    while (password.endsWith(QLatin1Char('\n')) || password.endsWith(QLatin1Char('\r')))
        password.chop(1);
    // The plain-text copy in the buffer is wiped once it has been converted to a QString.
    std::memset(buf, 0, sizeof buf);
    return true;
}

int migrateCommand(const QStringList& args) {
    Args a;
    const QString use = QStringLiteral(
        "migrate --from-files DIR | --from-server HOST[:PORT] [--database NAME] --login L\n"
        "         | --from-odbc CONNECTION [--login L]   [--replace]\n"
        "         (the old server's password from KOLVA_MIGRATE_PASSWORD or asked on the terminal)");
    // Takes no positional arguments; --replace is the only flag.
    if (!parse(args, {"from-files", "from-server", "from-odbc", "database", "login", "operator"}, {"replace"}, a) ||
        !a.positional.isEmpty())
        return usage(use);
    // Exactly one source is required. --from-server also needs --login, and --from-files allows
    // neither --login nor --database. Example: "--from-odbc X" with no --login passes and is never
    // asked for a password.
    const int sources = int(a.options.contains("from-files")) + int(a.options.contains("from-server")) +
                        int(a.options.contains("from-odbc"));
    if (sources != 1 || (a.options.contains("from-server") && !a.options.contains("login")) ||
        (a.options.contains("from-files") && (a.options.contains("login") || a.options.contains("database"))))
        return usage(use);
    std::unique_ptr<migrate::Source> source;
    if (a.options.contains("from-files")) {
        source = migrate::openFolder(a.options.value("from-files"));
    } else {
        QString password;
        // A password is obtained only when --login is given; failing to get one exits 2.
        if (a.options.contains("login") && !migratePassword(password)) {
            err(QStringLiteral("旧数据库的密码: 请在终端上输入,或放在环境变量 KOLVA_MIGRATE_PASSWORD 中"));
            return 2;
        }
        if (a.options.contains("from-server")) {
            migrate::ServerLogin s;
            // parseServer fills in host and port. A --database option overrides whatever database
            // it set.
            migrate::parseServer(a.options.value("from-server"), s);
            s.database = a.options.value("database", s.database);
            s.login = a.options.value("login");
            s.password = password;
            source = migrate::openOdbc(migrate::freetdsConnectionString(s),
                                       QStringLiteral("服务器 %1:%2 数据库 %3").arg(s.host).arg(s.port).arg(s.database));
        } else {
            QString conn = a.options.value("from-odbc");
            // Refuses a PWD= or PASSWORD= key at the start of the string or after a semicolon, in
            // any letter case. This way a password cannot come in through the command line.
            static const QRegularExpression secret(QStringLiteral("(^|;)\\s*(PWD|PASSWORD)\\s*="), QRegularExpression::CaseInsensitiveOption);
            if (secret.match(conn).hasMatch()) {
                err(QStringLiteral("密码不能写在命令行上: 请放在环境变量 KOLVA_MIGRATE_PASSWORD 中"));
                return 2;
            }
            // The label keeps the string as the user gave it, before UID and PWD are added, so the
            // password never appears in progress or summary lines.
            const QString shown = conn;
            if (a.options.contains("login")) {
                // A semicolon separator is added unless the string is empty or already ends with
                // one.
                if (!conn.isEmpty() && !conn.endsWith(QLatin1Char(';')))
                    conn += QLatin1Char(';');
                conn += QStringLiteral("UID=%1;PWD=%2;").arg(migrate::odbcValue(a.options.value("login")), migrate::odbcValue(password));
            }
            source = migrate::openOdbc(conn, QStringLiteral("ODBC %1").arg(shown));
        }
    }
    auto db = openDatabase(true);
    // Into an empty database a migration sets up the shop, as init does; replacing a shop's data is the
    // super user's, as the window is.
    if (a.flags.contains(QStringLiteral("replace")) && !permitted(*db, a, QString(), LogonService::Need::Super))
        return 1;
    migrate::Options o;
    o.replace = a.flags.contains(QStringLiteral("replace"));
    const bool terminal = isatty(STDERR_FILENO);
    // "\r\033[K" returns to the start of the line and clears it, so each progress line replaces
    // the last; a finished table keeps its line.
    const migrate::Report r = migrate::migrate(*db, *source, o, [terminal](const migrate::Progress& p) {
        if (terminal)
            std::fprintf(stderr, "\r\033[K%s%s", qUtf8Printable(migrate::progressLine(p)), p.tableDone ? "\n" : "");
    });
    for (const QString& line : migrate::summaryLines(r)) {
        // Summary lines that start with the error or failure prefixes go to stderr; all others go
        // to stdout.
        if (line.startsWith(QStringLiteral("错误")) || line.startsWith(QStringLiteral("迁移失败")))
            err(line);
        else
            out(line);
    }
    // The exit status follows the report: 0 if r.ok, otherwise 1, even after a partial migration.
    return r.ok ? 0 : 1;
}

} // namespace

// Each command name maps to a handler that returns the process exit status: 0 done, 1 refused or
// failed, 2 wrong usage.
std::map<QString, std::function<int(const QStringList&)>> commands() {
    return {{QStringLiteral("backup"), backupCommand},
            {QStringLiteral("restore"), restoreCommand},
            {QStringLiteral("rebuild-stock"), rebuildCommand},
            {QStringLiteral("delete-document"), deleteCommand},
            {QStringLiteral("clear"), clearCommand},
            {QStringLiteral("check-amounts"), checkAmountsCommand},
            {QStringLiteral("price-history"), priceHistoryCommand},
            {QStringLiteral("migrate"), migrateCommand}};
}

// These lines must match the options that parse accepts in each command above.
QString usageText() {
    return QStringLiteral("  backup FILE        write a checked backup of the database to FILE\n"
                          "  restore FILE [--cut-off]   restore the database from a backup (the old one is kept)\n"
                          "  rebuild-stock [--csv FILE] rebuild the stock balances from every document's lines\n"
                          "  delete-document KIND NUMBER --reason TEXT [--operator OP]   delete one document\n"
                          "  clear --keep-master|--all --yes   empty the database after a backup\n"
                          "  check-amounts      recompute stored totals from their lines\n"
                          "  price-history BOOK [--from D --to D --side purchase|sales ...]   prices of one book\n"
                          "  migrate --from-files DIR | --from-server HOST[:PORT] [--database NAME] --login L\n"
                          "          | --from-odbc CONNECTION [--login L]   [--replace]\n"
                          "                     move a shop in from its old SQL Server database: the old server's\n"
                          "                     bulk-copy exports (TABLE.txt and TABLE.fmt, code page 936), or the server\n"
                          "                     itself through FreeTDS; password from KOLVA_MIGRATE_PASSWORD or asked;\n"
                          "                     --replace: back up and replace the data this database holds");
}

} // namespace kolva::maintenance
