#pragma once
#include "db.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace kolva::maintenance {

// Backups of the whole database: on SQLite a consistent copy of the live file (VACUUM INTO), on
// PostgreSQL a pg_dump archive in custom format. The login reaches pg_dump and pg_restore through the
// environment, never on a command line. Every backup is written beside its target, checked readable and
// only then moved over it, so a failed backup never destroys an older one.

// The folder of automatic backups: the setting "backup", else a folder "backup" beside the SQLite
// database file, or beside the settings file for PostgreSQL.
QString backupFolder(const Db& db);
// The automatic backup's file of a day: "kolva" + MMDD.
QString dailyBackupName(const QDate& day);

// Writes a backup of the database to file (replacing it once the new copy is checked). Throws
// FileError or DbError naming what failed; the file is then as it was.
void backupTo(Db& db, const QString& file);
// The automatic backup of the day into folder (created when missing); returns the file written.
QString dailyBackup(Db& db, const QString& folder, const QDate& day);
// A backup named after what is about to happen ("clear", "restore") and the moment, in the backup
// folder; returns the file written.
QString safetyBackup(Db& db, const QString& what);

// Throws Error when file is not a readable backup of this program's database for the engine of db
// (unreadable, damaged, or without the program's tables).
void checkBackup(const Db& db, const QString& file);

// PostgreSQL: the other sessions connected to the database (0 on SQLite, where a writer locks alone).
int otherSessions(Db& db);

struct RestoreOptions {
    // PostgreSQL: other sessions are ended first (the operator confirmed they may be cut off); without
    // it a restore with other sessions connected is refused.
    bool cutOffOthers = false;
};

// Restores the database from a backup file. The file is checked first; the database being replaced is
// kept as a safety backup (its file is returned). SQLite: the connection is closed, the checked copy
// swapped in and the connection opened again (db is replaced); refused while another process holds the
// database. PostgreSQL: one pg_restore in a single transaction. Throws Error (refusal, nothing changed),
// FileError or DbError.
QString restoreFrom(std::unique_ptr<Db>& db, const QString& file, const RestoreOptions& options = {});

} // namespace kolva::maintenance
