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

// Writes a backup of the database to file, readable by its owner only, replacing it once the new copy
// is read back whole. Throws FileError or DbError naming what failed; the file is then as it was. What
// a backup cut off by a killed process left beside the file is removed.
void backupTo(Db& db, const QString& file);
// The automatic backup of the day into folder (created when missing); returns the file written.
QString dailyBackup(Db& db, const QString& folder, const QDate& day);
// A backup named after what is about to happen ("clear", "restore") and the moment to the millisecond,
// in the backup folder, never over another file; returns the file written.
QString safetyBackup(Db& db, const QString& what);

// Throws Error when file is not a backup that may replace this program's database on the engine of db:
// unreadable, damaged anywhere (SQLite: integrity_check of every page and index; PostgreSQL: every block
// of the archive read), or without every table and column of the program.
void checkBackup(const Db& db, const QString& file);

// SQLite: whether another process has the database open (every connection in WAL mode holds a lock on
// its "-shm" file), read from the kernel's table of locks, so that this process's own connection stays
// open while it asks. False on PostgreSQL.
bool heldByOtherProcess(const Db& db);

// PostgreSQL: the other sessions connected to the database (0 on SQLite, where a writer locks alone).
int otherSessions(Db& db);

struct RestoreOptions {
    // PostgreSQL: other sessions are ended first (the operator confirmed they may be cut off); without
    // it a restore with other sessions connected is refused.
    bool cutOffOthers = false;
};

// Restores the database from a backup file. The file is checked whole first (checkBackup); the database
// being replaced is kept as a safety backup (its file is returned). Only the program's own tables (made
// from its own description), their rows and its indexes are restored: nothing else the file holds
// (triggers, views, functions, other tables). SQLite: a new file is built beside the live one from a
// copy of the backup, the connection closed, the new file swapped in and the connection opened again
// (db is replaced); refused while another process holds the database. PostgreSQL: the tables dropped,
// made anew and filled in one psql transaction. Throws Error (refusal, nothing changed), FileError or
// DbError.
QString restoreFrom(std::unique_ptr<Db>& db, const QString& file, const RestoreOptions& options = {});

} // namespace kolva::maintenance
