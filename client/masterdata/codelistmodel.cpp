/*
 * Holds the rows of one code list in memory, each with the QVariant identity it had when read and
 * a changed flag, and writes them back by that identity. select() reads the identity plus the
 * kind's columns; setData marks a row changed; appendRow adds rows with a null identity.
 * duplicates() and store() are to run in one transaction: duplicates counts stored and typed
 * values per unique column, store inserts new rows and updates changed ones. store leaves flags
 * and null identities as they were, so the caller reselects afterwards.
 */
#include "codelistmodel.h"
#include "codelistservice.h"
#include "db.h"
#include "errors.h"
#include "schema.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

namespace kolva {

namespace {
// Thrown when an update or delete by identity finds no row.
const QString kGone = QStringLiteral("该记录已被删除或修改,请刷新后再操作");
}

CodeListModel::CodeListModel(Db& db, const CodeListKind& kind, QObject* parent)
    : QAbstractTableModel(parent), db_(db), kind_(kind) {
    // Every column name and the table name pass checkedIdentifier here, since they are later put
    // into SQL text with arg(); the table's result is not kept.
    for (const CodeListColumn& c : kind_.columns)
        columns_ << checkedIdentifier(c.column);
    checkedIdentifier(kind_.table);
}

QString CodeListModel::identity() const {
    // ctid is read as text so it fits a QVariant and compares as a string; byIdentity casts it
    // back to tid.
    return db_.isPostgres() ? QStringLiteral("ctid::text") : QStringLiteral("rowid");
}

QString CodeListModel::byIdentity() const {
    return db_.isPostgres() ? QStringLiteral("ctid = CAST(? AS tid)") : QStringLiteral("rowid = ?");
}

QString CodeListModel::trimmed(const QVariant& v) {
    return v.isNull() ? QString() : v.toString().trimmed();
}

void CodeListModel::select() {
    // Rows are read into a local list first, so a failing query leaves rows_ and the views as they
    // were; the reset happens only after every row is read.
    QList<Row> rows;
    QSqlQuery q = db_.exec(QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %4")
                               .arg(identity(), columns_.join(QStringLiteral(", ")), kind_.table,
                                    db_.storedOrder()));
    while (q.next()) {
        Row r;
        r.id = q.value(0);
        for (int c = 0; c < columns_.size(); ++c)
            r.values << q.value(c + 1);
        rows << r;
    }
    beginResetModel();
    rows_ = rows;
    endResetModel();
}

int CodeListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

int CodeListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant CodeListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const QVariant v = rows_.at(index.row()).values.at(index.column());
    // Number columns display up to 15 significant digits, e.g. 2.5 as "2.5"; the edit role still
    // returns the raw value.
    if (role == Qt::DisplayRole && isNumberColumn(index.column()) && !v.isNull())
        return QString::number(v.toDouble(), 'g', 15);
    return v;
}

bool CodeListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    Row& r = rows_[index.row()];
    // An equal value is accepted without marking the row changed, so re-typing the same text does
    // not make the list dirty.
    if (r.values.at(index.column()) == value)
        return true;
    r.values[index.column()] = value;
    r.changed = true;
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    emit headerDataChanged(Qt::Vertical, index.row(), index.row());
    return true;
}

Qt::ItemFlags CodeListModel::flags(const QModelIndex& index) const {
    // Every cell reports editable; whether editing can start is left to the view's edit triggers.
    return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

QVariant CodeListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < int(kind_.columns.size()) ? QVariant(kind_.columns[section].title)
                                                                   : QVariant();
    if (section < 0 || section >= rows_.size())
        return {};
    // New rows show "*", stored ones their 1-based position, e.g. row 0 shows "1".
    return isNew(section) ? QStringLiteral("*") : QString::number(section + 1);
}

int CodeListModel::column(const QString& name) const {
    return int(columns_.indexOf(name));
}

bool CodeListModel::isNumberColumn(int column) const {
    const schema::Table* t = schema::table(kind_.table);
    // A table or column not found in the schema counts as not a number.
    const schema::Column* c = t && column >= 0 && column < columns_.size() ? t->column(columns_[column]) : nullptr;
    return c && c->kind == schema::Kind::Number;
}

int CodeListModel::appendRow() {
    const int row = int(rows_.size());
    beginInsertRows({}, row, row);
    Row r;
    for (int c = 0; c < columns_.size(); ++c)
        r.values << QVariant();
    rows_ << r;
    endInsertRows();
    return row;
}

bool CodeListModel::isNew(int row) const {
    return row >= 0 && row < rows_.size() && rows_.at(row).id.isNull();
}

bool CodeListModel::isDirty() const {
    // A new row counts as unsaved even when blank, so callers drop blank new rows before asking.
    for (const Row& r : rows_)
        if (r.changed || r.id.isNull())
            return true;
    return false;
}

void CodeListModel::dropBlankNewRows() {
    // Walks from the end so that removing a row does not shift rows still to be checked.
    for (int i = int(rows_.size()) - 1; i >= 0; --i) {
        if (!isNew(i))
            continue;
        bool blank = true;
        for (const QVariant& v : rows_.at(i).values)
            blank = blank && trimmed(v).isEmpty();
        if (blank) {
            beginRemoveRows({}, i, i);
            rows_.removeAt(i);
            endRemoveRows();
        }
    }
}

// Example: stored "本" and "个", the grid changes the "个" row to "本"; that row's identity is left
// out of the stored count, so 本 counts 1 stored plus 1 typed, giving 2 and one message. Values
// only untouched rows hold twice are never typed, so they are never reported.
QStringList CodeListModel::duplicates() {
    QStringList out;
    for (const QString& name : kind_.uniqueColumns) {
        const int c = column(name);
        if (c < 0)
            continue;
        // Stored values, less those of the rows the grid changes; then the grid's typed values.
        QHash<QString, int> count;
        QSet<QString> changedIds;
        QStringList typed;
        for (const Row& r : std::as_const(rows_)) {
            if (!r.id.isNull() && !r.changed)
                continue;
            if (!r.id.isNull())
                changedIds.insert(r.id.toString());
            const QString v = trimmed(r.values.at(c));
            if (!v.isEmpty())
                typed << v;
        }
        // No typed value in this column: no query is run.
        if (typed.isEmpty())
            continue;
        QSqlQuery q = db_.exec(QStringLiteral("SELECT %1, %2 FROM %3").arg(identity(), columns_[c], kind_.table));
        // Stored values are trimmed before counting, so a stored "本 " clashes with a typed "本".
        while (q.next())
            if (!changedIds.contains(q.value(0).toString()))
                ++count[trimmed(q.value(1))];
        for (const QString& v : std::as_const(typed))
            ++count[v];
        QStringList seen;
        // seen keeps one message per value even when it was typed in several rows.
        for (const QString& v : std::as_const(typed))
            if (count.value(v) > 1 && !seen.contains(v)) {
                seen << v;
                out << QStringLiteral("%1“%2”数据重复,不能存盘").arg(kind_.columns[c].title, v);
            }
    }
    return out;
}

void CodeListModel::store() {
    const auto params = [&](const Row& r) {
        QVariantList p;
        for (int c = 0; c < columns_.size(); ++c) {
            const QVariant& v = r.values.at(c);
            if (isNumberColumn(c))
                p << (v.isNull() || v.toString().trimmed().isEmpty() ? QVariant(0.0) : QVariant(v.toDouble()));
            else
                p << (v.isNull() ? QStringLiteral("") : v.toString()); // empty cells are stored as empty text
        }
        return p;
    };
    QStringList sets;
    for (const QString& c : std::as_const(columns_))
        sets << c + QStringLiteral(" = ?");
    // The update sets every shown column, not only the changed cell; the identity is appended as
    // the last parameter.
    const QString update = QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(kind_.table, sets.join(QStringLiteral(", ")), byIdentity());
    const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(kind_.table, columns_.join(QStringLiteral(", ")),
                                    QStringList(columns_.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
    for (const Row& r : std::as_const(rows_)) {
        if (r.id.isNull()) {
            db_.exec(insert, params(r));
        } else if (r.changed) {
            QSqlQuery q = db_.exec(update, params(r) << r.id);
            // No affected row means the addressed row is gone, or its ctid moved after a change
            // since select; the throw ends store and leaves the caller's transaction uncommitted.
            if (q.numRowsAffected() == 0)
                throw Error(kGone);
        }
    }
}

void CodeListModel::removeRowAt(int row) {
    if (row < 0 || row >= rows_.size())
        return;
    // A new row exists only in the grid. The grid row is removed only after the delete succeeded,
    // so a throw leaves it in place.
    if (!isNew(row)) {
        QSqlQuery q = db_.exec(QStringLiteral("DELETE FROM %1 WHERE %2").arg(kind_.table, byIdentity()),
                               {rows_.at(row).id});
        if (q.numRowsAffected() == 0)
            throw Error(kGone);
    }
    beginRemoveRows({}, row, row);
    rows_.removeAt(row);
    endRemoveRows();
}

} // namespace kolva
