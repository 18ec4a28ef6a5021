#pragma once
#include <QList>
#include <QString>
#include <QStringList>

namespace kolva {

class Db;

// The staff register (table name). An employee is the list of its values in columns() order; password
// and log-on permission are never read or written here. No widgets.
class EmployeeService {
public:
    explicit EmployeeService(Db& db) : db_(db) {}

    // The 17 columns in the order of the window's save and of the CSV file.
    static const QStringList& columns();
    // Their titles: the CSV header.
    static const QStringList& titles();
    static int column(const QString& name) { return columns().indexOf(name); }

    // Every employee in stored order.
    QList<QStringList> list();
    // Employees with a number.
    int count();
    // The input method the employee window starts with (userunit.ime).
    QString inputMethod();

    // The message of the first required value that is empty (number, name, department, sex), or "".
    static QString missing(const QStringList& employee);
    // For a new employee: the message when its number or name (letter case ignored) is already stored, or "".
    QString duplicate(const QStringList& employee);

    // Stores a new employee, or replaces the one stored row equal to original; one transaction.
    // Throws DbError, or Error when the original is no longer stored.
    void insert(const QStringList& employee);
    void update(const QStringList& original, const QStringList& employee);

private:
    Db& db_;
};

} // namespace kolva
