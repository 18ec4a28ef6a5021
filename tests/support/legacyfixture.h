#pragma once
// A shop's old database as an older version left it, made here: the tables of the old layout with a few of
// the columns that the upgrade adds still missing, text in code page 936 with rare characters and quotes,
// fixed-width columns padded, NULLs and empty strings, a document without lines, a stock balance that
// disagrees with the documents, clear-text passwords, a table the program does not know. Written as the
// old server's bulk-copy exports, or loaded into a database (for the ODBC path).
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace kolva {
class Db;
}

namespace kolva::test {

struct LegacyColumn {
    QString name;
    char type = 'v'; // 'c' fixed-width char(width), 'v' varchar, 'f' float, 'd' datetime
    int width = 0;   // of 'c' columns, in bytes of code page 936
};

struct LegacyTable {
    QString name;
    std::vector<LegacyColumn> columns;
    QList<QVariantList> rows; // null QVariant: NULL; QString, double, QDate or QDateTime
    int column(const QString& name) const;
};

struct LegacyFixture {
    std::vector<LegacyTable> tables;
    const LegacyTable* table(const QString& name) const;
    LegacyTable* table(const QString& name);
    QStringList passwords; // the clear-text passwords it holds
};

// The fixture; extraLines adds that many stock-in lines (ten to a document) for timing a big shop.
LegacyFixture legacyFixture(int extraLines = 0);

// Writes TABLE.txt, TABLE.fmt and TABLE.rows of every table into dir, as the export script makes them
// (bcp ... out -c -C 936, bcp ... format nul -c -C 936, the row count).
void writeBcpFolder(const LegacyFixture& f, const QString& dir);

// Creates the tables in db (char(n), varchar, double precision, timestamp) and loads the rows.
void loadLegacy(Db& db, const LegacyFixture& f);

// What the program should hold for a value of a column: text without its padding, dates without time.
QVariant expectedValue(const LegacyColumn& c, const QVariant& v);

} // namespace kolva::test
