#pragma once
#include "db.h"

#include <QMap>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <memory>

namespace kolva::test {

// Adds the global "engine" rows: sqlite always, postgres when the test server is configured.
// Call from initTestCase_data(); read with QFETCH_GLOBAL(QString, engine).
void addEngines();

// A fresh, empty database on one engine, and a scratch program directory; both gone afterwards.
class TestDb {
public:
    explicit TestDb(const QString& engine);
    ~TestDb();

    Db& db() { return *db_; }
    const DbParams& params() const { return params_; }
    // A second, independent connection to the same database.
    std::unique_ptr<Db> connect() const { return std::make_unique<Db>(params_); }
    // Drops the connection (temporary tables vanish) and opens a new one.
    void reconnect();
    // Drops the connection (while another program needs the database to itself); reconnect() opens it again.
    void disconnect() { db_.reset(); }
    // Creates every table of the program.
    void createSchema();
    QString dir() const { return dir_.path(); }
    // Sets KOLVA_DB_* and ip.txt so that the program's own connection code reaches this database.
    void exportConnection() const;
    bool isPostgres() const { return params_.dialect == Dialect::Postgres; }

private:
    QTemporaryDir dir_;
    DbParams params_;
    std::unique_ptr<Db> db_;
    QString pgName_;
};

// Runs a program of the project in the test database's folder, connected to that database (ip.txt and
// the KOLVA_DB_* variables), offscreen; name.txt names the super user unless the folder holds one.
struct Run {
    int code = -1;
    QString out;
    QString err;
};
// extraEnv adds to or overrides the environment.
Run runProgram(const QString& program, const QStringList& args, const TestDb& db,
               const QMap<QString, QString>& extraEnv = {});
// What runProgram sets up, for a program the test starts and watches itself: writes ip.txt and returns
// the environment.
QProcessEnvironment programEnvironment(const TestDb& db);

// The text of a PDF file as pdftotext -layout reads it ("" when it cannot be read).
QString pdfText(const QString& pdf);

// Connection to the PostgreSQL test server's maintenance database (tests must check pgConfigured()).
bool pgConfigured();
DbParams pgParams(const QString& database);

} // namespace kolva::test
