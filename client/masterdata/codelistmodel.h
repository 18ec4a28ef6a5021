#pragma once
#include <QAbstractTableModel>
#include <QList>
#include <QStringList>
#include <QVariant>

namespace kolva {

class Db;
struct CodeListKind;

// The rows of a grid code list (units, regions, payment methods, currencies, choice lists) as the grid
// edits them. Each stored row is addressed by its identity in the table (SQLite rowid, PostgreSQL ctid),
// never by its values, so that changing or deleting one of two equal rows touches that row only. Typed
// values stay in the model until submit(). No widgets.
class CodeListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    CodeListModel(Db& db, const CodeListKind& kind, QObject* parent = nullptr);

    // Reads the stored rows in stored order, dropping what was typed. Throws DbError.
    void select();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Column titles; row headers are "*" for a row not stored yet.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Column of the table's column name, -1 when the list does not show it.
    int column(const QString& name) const;
    bool isNumberColumn(int column) const;

    // Appends an empty row to be typed into; returns its row.
    int appendRow();
    bool isNew(int row) const;
    // Whether anything typed is not stored yet.
    bool isDirty() const;
    // Drops new rows in which nothing was typed.
    void dropBlankNewRows();

    // What the stored list would hold twice once the typed rows are stored, one message per value
    // ("计量单位“本”数据重复,不能存盘"); rows stored twice before and left alone do not count. Run it in
    // the transaction of store(). Throws DbError.
    QStringList duplicates();
    // Stores the typed rows: changed stored rows by their identity, new rows appended. Run in a
    // transaction; afterwards select(). Throws DbError, or Error when a changed row is no longer stored.
    void store();
    // Deletes that row: a stored one from the table by its identity (only it, whatever other rows hold),
    // a new one from the grid. Throws DbError; Error when the row was deleted or changed meanwhile.
    void removeRowAt(int row);

private:
    struct Row {
        QVariant id; // null for a row not stored yet
        QVariantList values;
        bool changed = false;
    };
    QString identity() const; // the select expression of a row's identity
    QString byIdentity() const; // the WHERE condition addressing one row
    static QString trimmed(const QVariant& v);

    Db& db_;
    const CodeListKind& kind_;
    QStringList columns_;
    QList<Row> rows_;
};

} // namespace kolva
