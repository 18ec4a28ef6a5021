#pragma once
// The rows of a report run: the column names once, every row's values in column order, side by side in
// one list. A reader finds a column's place once (indexOf) and takes the values of every row by it.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <functional>

class QSqlQuery;

namespace kolva::reports {

class Rows {
public:
    Rows() = default;
    explicit Rows(const QStringList& columns);
    // Rows given by name, as a report worked them out row by row: the columns in the order of their first
    // appearance (a row lacking one has NULL there).
    static Rows fromMaps(const QList<QVariantMap>& maps);

    const QStringList& columns() const { return columns_; }
    int columnCount() const { return int(columns_.size()); }
    // The place of a column; -1 when the rows have no such column.
    int indexOf(const QString& column) const { return index_.value(column, -1); }
    // The place of a column, added (NULL in every row) when the rows lack it.
    int addColumn(const QString& column);

    qsizetype size() const { return columns_.isEmpty() ? 0 : values_.size() / columns_.size(); }
    bool isEmpty() const { return values_.isEmpty(); }
    void reserve(qsizetype rows) { values_.reserve(rows * columns_.size()); }
    void clear() { values_.clear(); }

    // Appends one row: a value per column, in column order.
    void append(const QVariantList& values);
    // Appends one row given by name; a name the rows lack becomes a column of its own.
    void append(const QVariantMap& row);
    // Appends the next rows of an executed query (all of them; with most >= 0, at most that many), its
    // columns in the order of these columns; how many it appended. Throws DbError when the rows stop
    // short (a connection lost on the way): never a short list taken for the whole.
    qsizetype appendFrom(QSqlQuery& query, qsizetype most = -1);

    const QVariant& at(qsizetype row, int column) const { return values_[row * columns_.size() + column]; }
    void set(qsizetype row, int column, const QVariant& value) { values_[row * columns_.size() + column] = value; }
    // A value by column name: an invalid QVariant when the row or the column is not there.
    QVariant value(qsizetype row, const QString& column) const;
    // One row as a map of column name to value (a row handed to code that takes it by name).
    QVariantMap map(qsizetype row) const;
    // Keeps the rows keep says yes to, in their order.
    void keepIf(const std::function<bool(qsizetype row)>& keep);

    // One row of the rows, read by column place or name.
    class Row {
    public:
        Row(const Rows* rows, qsizetype row) : rows_(rows), row_(row) {}
        const QVariant& operator[](int column) const { return rows_->at(row_, column); }
        QVariant value(const QString& column) const { return rows_->value(row_, column); }
        QVariantMap toMap() const { return rows_->map(row_); }
        qsizetype index() const { return row_; }

    private:
        const Rows* rows_;
        qsizetype row_;
    };
    class const_iterator {
    public:
        const_iterator(const Rows* rows, qsizetype row) : rows_(rows), row_(row) {}
        Row operator*() const { return Row(rows_, row_); }
        const_iterator& operator++() {
            ++row_;
            return *this;
        }
        bool operator!=(const const_iterator& o) const { return row_ != o.row_; }
        bool operator==(const const_iterator& o) const { return row_ == o.row_; }

    private:
        const Rows* rows_;
        qsizetype row_;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }
    Row first() const { return Row(this, 0); }
    Row operator[](qsizetype row) const { return Row(this, row); }

private:
    QStringList columns_;
    QHash<QString, int> index_;
    QList<QVariant> values_; // row by row, columns_.size() values each
};

} // namespace kolva::reports
