/*
 * Keeps a report run as one flat list of values, row after row, with a name-to-place hash beside
 * the column names, so value (r, c) sits at r * width + c. addColumn widens the stored rows in
 * place, so append by map may bring new names at any time. Append by list and appendFrom take the
 * width as it stands, so their columns must be settled first.
 */
#include "rows.h"

#include "db.h"
#include "errors.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace kolva::reports {

Rows::Rows(const QStringList& columns) {
    for (const QString& c : columns)
        addColumn(c);
}

Rows Rows::fromMaps(const QList<QVariantMap>& maps) {
    Rows rows;
    for (const QVariantMap& m : maps)
        rows.append(m);
    return rows;
}

int Rows::addColumn(const QString& column) {
    if (const int i = indexOf(column); i >= 0)
        return i;
    const qsizetype n = size(), width = columns_.size();
    if (n > 0) {
        // Every row one value wider: rebuilt once, from the last row backwards in place.
        values_.resize((width + 1) * n);
        for (qsizetype r = n - 1; r >= 0; --r) {
            // Set first because this slot may still hold a value already moved out of a later row.
            values_[r * (width + 1) + width] = QVariant();
            for (qsizetype c = width - 1; c >= 0; --c)
                values_[r * (width + 1) + c] = std::move(values_[r * width + c]);
        }
    }
    columns_ << column;
    index_.insert(column, int(width));
    return int(width);
}

void Rows::append(const QVariantList& values) {
    Q_ASSERT(values.size() == columns_.size());
    values_.append(values);
}

void Rows::append(const QVariantMap& row) {
    for (auto it = row.cbegin(); it != row.cend(); ++it)
        addColumn(it.key());
    // Every name is added before the resize, so the new row has the full width; a column the map
    // lacks stays NULL in it.
    const qsizetype start = values_.size();
    values_.resize(start + columns_.size());
    for (auto it = row.cbegin(); it != row.cend(); ++it)
        values_[start + indexOf(it.key())] = it.value();
}

qsizetype Rows::appendFrom(QSqlQuery& query, qsizetype most) {
    const int n = columnCount();
    qsizetype added = 0;
    // With most < 0 it reads to the end, and with most == 0 it reads nothing. Query column i goes
    // to place i.
    for (; most < 0 || added < most; ++added) {
        if (!query.next()) {
            if (const QSqlError e = query.lastError(); e.isValid())
                throw engineError(e, query.lastQuery());
            break;
        }
        for (int i = 0; i < n; ++i)
            values_.append(query.value(i));
    }
    return added;
}

QVariant Rows::value(qsizetype row, const QString& column) const {
    const int c = indexOf(column);
    if (c < 0 || row < 0 || row >= size())
        return {};
    return at(row, c);
}

QVariantMap Rows::map(qsizetype row) const {
    QVariantMap m;
    if (row < 0 || row >= size())
        return m;
    for (int c = 0; c < columnCount(); ++c)
        m.insert(columns_[c], at(row, c));
    return m;
}

void Rows::keepIf(const std::function<bool(qsizetype row)>& keep) {
    const qsizetype n = size(), width = columns_.size();
    qsizetype kept = 0;
    // kept never passes r, so a row is only ever moved onto a slot that has already been read.
    for (qsizetype r = 0; r < n; ++r) {
        if (!keep(r))
            continue;
        if (kept != r)
            for (qsizetype c = 0; c < width; ++c)
                values_[kept * width + c] = std::move(values_[r * width + c]);
        ++kept;
    }
    values_.resize(kept * width);
}

} // namespace kolva::reports
