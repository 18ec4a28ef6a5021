#pragma once
#include <QString>
#include <QStringList>

namespace kolva {

class Db;

// The own company's one-row record (mycompany) and the company name that report headings print
// (userunit.userunit). No widgets.
class CompanyService {
public:
    explicit CompanyService(Db& db) : db_(db) {}

    // The columns of mycompany in the order values() uses.
    static const QStringList& columns();
    // The company name a new database starts with.
    static QString defaultName();

    // The stored record's values (columns() order); stores the default record first when there is none.
    // Throws DbError.
    QStringList load();
    // Replaces the record and sets every userunit row's company name to it, in one transaction.
    void save(const QStringList& values);
    // Makes the report heading the stored company name again (nothing when no record is stored).
    void syncHeading();

private:
    Db& db_;
};

} // namespace kolva
