/*
 * Runs kolvactl commands one after another from a file or standard input, and lets them share one
 * database connection while the batch runs. runBatch sets the file-scope flag inBatch. While it is
 * set, openDatabase hands every command the same connection, and upgradeDatabase upgrades that
 * connection only once. Outside a batch, each call opens its own connection and each upgrade runs
 * in full. importDocuments saves several documents on one connection after checking the operator's
 * entry right once.
 */
#include "batch.h"
#include "connection.h"
#include "db.h"
#include "document.h"
#include "documentscript.h"
#include "errors.h"
#include "handoff.h"
#include "upgrade.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

namespace kolva::cli {

namespace {
// Reset by dropBatchConnection, so the next openDatabase call inside a batch opens a fresh
// connection.
std::shared_ptr<Db> batchConnection; // open while a batch runs and one of its commands has connected
// Cleared whenever the shared connection is replaced or dropped, so a new connection gets upgraded
// again.
bool batchConnectionChecked = false;  // its schema has been checked (and brought up to date) once
// True only while runBatch's loop runs; outside it, openDatabase never reads or stores
// batchConnection.
bool inBatch = false;

void dropBatchConnection() {
    batchConnection.reset();
    batchConnectionChecked = false;
}
} // namespace

void say(FILE* to, const QString& s) { std::fprintf(to, "%s%s\n", to == stderr ? "kolvactl: " : "", s.toUtf8().constData()); }

std::shared_ptr<Db> openDatabase(bool createIfMissing) {
    // Outside a batch the caller is the only owner of the new connection, and it closes when the
    // last shared_ptr goes.
    if (!inBatch)
        return std::shared_ptr<Db>(kolva::openDatabase(createIfMissing));
    // The first command of a batch, or the first after a drop, opens the connection; while it
    // stays open, later createIfMissing arguments have no effect.
    if (!batchConnection) {
        batchConnection = std::shared_ptr<Db>(kolva::openDatabase(createIfMissing));
        batchConnectionChecked = false;
    }
    return batchConnection;
}

void closeSharedConnection() { dropBatchConnection(); }

void upgradeDatabase(Db& db) {
    // Only the shared connection is remembered as checked; any other Db passed in is upgraded on
    // every call.
    const bool shared = inBatch && batchConnection && &db == batchConnection.get();
    if (shared && batchConnectionChecked)
        return;
    upgrade::run(db);
    if (shared)
        batchConnectionChecked = true;
}

QString operatorOf(const QString& given) {
    // An operator given explicitly wins even when the handoff file exists; an empty one with no
    // handoff file stays empty.
    if (!given.isEmpty() || !handoff::exists(QString::fromLatin1(handoff::kName)))
        return given;
    return handoff::readFirstLine(QString::fromLatin1(handoff::kName)).trimmed();
}

bool permitted(Db& db, const QString& op, const QString& word, LogonService::Need need) {
    LogonService logon(db);
    if (logon.may(op, word, need))
        return true;
    // The "does not exist" text is chosen only for a non-empty operator who may not log on; an
    // empty operator gets the general refusal.
    say(stderr, !op.isEmpty() && !logon.mayLogOn(op) ? QStringLiteral("操作员不存在: ") + op : QStringLiteral("对不起,你无权使用"));
    return false;
}

int runBatch(const QStringList& args, const std::function<int(const QString&, const QStringList&)>& run) {
    if (args.size() > 1) {
        say(stderr, QStringLiteral("usage: kolvactl batch [FILE]"));
        return 2;
    }
    QFile file;
    // Either no argument or "-" reads standard input; any other argument is a file name.
    const bool fromStdin = args.isEmpty() || args.first() == QLatin1String("-");
    if (fromStdin ? !file.open(stdin, QIODevice::ReadOnly) : (file.setFileName(args.first()), !file.open(QIODevice::ReadOnly))) {
        say(stderr, QStringLiteral("cannot read ") + (fromStdin ? QStringLiteral("standard input") : args.first()));
        return 3;
    }
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    inBatch = true;
    int worst = 0;
    // The line number counts every line read, blank and "#" lines included, so the numbers in
    // messages match the file.
    for (int number = 1; !in.atEnd(); ++number) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // A line that splits into no words gives an empty command name, which run receives as it
        // is.
        QStringList words = QProcess::splitCommand(line);
        const QString command = words.isEmpty() ? QString() : words.takeFirst();
        // Status 2 is kept for a nested "batch", which is refused without running anything.
        int status = 2;
        if (command == QLatin1String("batch"))
            say(stderr, QStringLiteral("a batch does not run batches"));
        else
            status = run(command, words);
        // Flushing first keeps a command's output ahead of its status message when both streams go
        // to the same place.
        std::fflush(stdout);
        if (status != 0)
            say(stderr, QStringLiteral("line %1 (%2): exit status %3").arg(number).arg(command).arg(status));
        // The highest status wins: commands ending 0, 1 and 3 give the batch 3.
        worst = std::max(worst, status);
        // A connection that failed is not handed to the next command.
        if (status == 3)
            dropBatchConnection();
    }
    inBatch = false;
    dropBatchConnection();
    return worst;
}

int importDocuments(const DocumentKind& kind, const DocumentImport& in, const QStringList& files) {
    // A non-empty code in the header means --number was given, and a single number cannot name
    // several documents.
    const bool numbered = !in.header.value(QStringLiteral("code")).toString().isEmpty();
    if (numbered && files.size() > 1) {
        say(stderr, QStringLiteral("--number names one document; several files take their numbers from their names"));
        return 2;
    }
    auto db = openDatabase(false);
    upgradeDatabase(*db);
    if (!permitted(*db, in.header.value(QStringLiteral("input_name")).toString(), kind.word, LogonService::Need::Entry))
        return 1;
    int status = 0;
    for (const QString& file : files) {
        // Each file works on its own copy, so a code or file set for one document does not carry
        // over to the next.
        DocumentImport one = in;
        one.file = file;
        if (file == QLatin1String("-") && !in.fromDocument.isEmpty())
            one.file.clear();
        if (files.size() > 1)
            one.header.insert(QStringLiteral("code"), QFileInfo(file).completeBaseName());
        DocumentStore store(*db, kind);
        QStringList refused;
        try {
            refused = importDocument(store, one);
        } catch (const DbError&) {
            throw;
        } catch (const Error& e) { // a file that cannot be read or holds bad lines: the others go on
            // With one file, the error reaches the caller unchanged, which turns it into the
            // command's exit status.
            if (files.size() == 1)
                throw;
            say(stderr, file + QStringLiteral(": ") + e.text());
            // An unreadable file counts as 3 and any other Error as 1; max keeps the worst result
            // seen so far.
            status = std::max(status, dynamic_cast<const FileError*>(&e) ? 3 : 1);
            continue;
        }
        for (const QString& m : refused)
            say(stderr, files.size() > 1 ? file + QStringLiteral(": ") + m : m);
        if (refused.isEmpty())
            say(stdout, QStringLiteral("saved: ") + one.header.value(QStringLiteral("code")).toString());
        else
            status = std::max(status, 1);
    }
    return status;
}

} // namespace kolva::cli
