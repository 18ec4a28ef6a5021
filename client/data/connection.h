#pragma once
#include "db.h"

#include <memory>

namespace kolva {

class Settings;

inline constexpr const char* kDatabaseName = "kolva_shu";

// The first line of ip.txt in the program directory, untrimmed; creates the file with "." when missing.
QString serverAddress();

// Connection parameters for the server line and settings. SQLite (default): "." or "" is the program
// directory, anything else a directory holding kolva_shu.db. PostgreSQL: "." is this machine, else a host
// or address with an optional ":port". Throws DbError for an unusable address or database name.
DbParams connectionParams(const QString& server, const Settings& settings);

// Opens the database named by ip.txt and the settings. With createIfMissing a PostgreSQL database that does
// not exist yet is created first. Throws DbError or FileError; the message never contains the login.
std::unique_ptr<Db> openDatabase(bool createIfMissing);
std::unique_ptr<Db> openDatabase(const DbParams& params, bool createIfMissing);

} // namespace kolva
