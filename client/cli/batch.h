#pragma once
// What lets one kolvactl process do many things: a connection shared by the commands of a batch, the
// batch itself, and the import of several documents in one command.
#include "logon.h"

#include <QString>
#include <QStringList>

#include <cstdio>
#include <functional>
#include <memory>

namespace kolva {
class Db;
struct DocumentImport;
struct DocumentKind;
} // namespace kolva

namespace kolva::cli {

// A line on standard output, or on standard error after "kolvactl: ".
void say(FILE* to, const QString& s);

// The database connection of a command. A command run on its own opens its own; the commands of a
// batch share the one the first of them opened.
std::shared_ptr<Db> openDatabase(bool createIfMissing);

// The operator a command acts for: the one given (--operator), else the first line of name.txt.
QString operatorOf(const QString& given);
// Whether that operator may do this with the window of the rights word, as the windows decide
// (LogonService::may); when not, says "对不起,你无权使用" (or "操作员不存在: OP" for an operator who may
// not log on) on standard error, and the command exits 1.
bool permitted(Db& db, const QString& op, const QString& word, LogonService::Need need);

// Brings the database of a command up to date (upgrade::run). The commands of a batch check their shared
// connection once: the first of them upgrades an older database, the others find it done.
void upgradeDatabase(Db& db);

// Closes the connection a batch's commands share (the next command opens a new one).
void closeSharedConnection();

// "kolvactl batch [FILE]": runs the commands read from FILE (standard input without one or with "-"),
// one per line, words split as a shell splits them ("…" and '…' keep spaces); empty lines and lines
// starting with "#" are skipped. A failing command is named with its line number on standard error and
// the batch goes on. Returns the highest exit status of its commands (2 for a bad batch command line).
int runBatch(const QStringList& args, const std::function<int(const QString& command, const QStringList& args)>& run);

// Saves one document per file, through the same checks and save as the window, on one connection; the
// operator (input_name) must hold "录入" on the kind's word. With
// several files each document is saved under its file's name without the suffix ("XS-2612140001.csv").
// Prints "saved: NUMBER" for each document saved and the refusals of the others (with their file when
// there are several); a file that cannot be read does not stop the others. Returns the highest status
// (0 all saved, 1 one refused, 3 a file unreadable; 2 for several files with one --number).
int importDocuments(const DocumentKind& kind, const DocumentImport& in, const QStringList& files);

} // namespace kolva::cli
