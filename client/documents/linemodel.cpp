/*
 * Presents a list of DocLine values as a flat table whose columns are fixed at construction, each
 * column naming a key in a line's values map. Each line entering through setLines or append gets a
 * fresh id from a counter that is never reset. Each change that can touch amounts (setLines,
 * append, replace, setData) runs the store's recompute on the line and then emits amountsChanged.
 * setRemark and setShown change values without recomputing and without that signal.
 */
#include "linemodel.h"
#include "csv.h"
#include "messages.h"

#include <QBrush>
#include <QColor>

namespace kolva {

LineModel::LineModel(DocumentStore& store, QList<Column> columns, QObject* parent)
    : QAbstractTableModel(parent), store_(store), columns_(std::move(columns)) {}

int LineModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(lines_.size()); }

int LineModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(columns_.size()); }

// Display formats numbers with the column's fixed decimals (1.5 with decimals 2 shows "1.50");
// other doubles show up to 12 significant digits, and any other value is returned as stored.
QVariant LineModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= lines_.size())
        return {};
    const Column& c = columns_[index.column()];
    const QVariant v = lines_[index.row()].values.value(c.name);
    switch (role) {
    case Qt::DisplayRole:
        if (c.decimals >= 0 && !v.isNull())
            return QString::number(v.toDouble(), 'f', c.decimals);
        if (v.metaType().id() == QMetaType::Double)
            return QString::number(v.toDouble(), 'g', 12);
        return v;
    case Qt::EditRole:
        return v;
    case Qt::TextAlignmentRole:
        return v.metaType().id() == QMetaType::Double || c.decimals >= 0 ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                                                          : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        // Read-only columns get a light background; editable ones keep the view's default.
        return c.editable ? QVariant() : QVariant(QBrush(QColor(0xf6, 0xf6, 0xf2)));
    default:
        return {};
    }
}

// Row headers count from 1.
QVariant LineModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < columns_.size())
        return columns_[section].title;
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return section + 1;
    return {};
}

// The column named "wz_price" is read-only while priceLocked_ is set, even when its Column says
// editable.
bool LineModel::editable(int column) const {
    return columns_[column].editable && !(priceLocked_ && columns_[column].name == QLatin1String("wz_price"));
}

Qt::ItemFlags LineModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && editable(index.column()))
        f |= Qt::ItemIsEditable;
    return f;
}

bool LineModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || !editable(index.column()))
        return false;
    bool ok = false;
    const double v = csv::number(value.toString(), &ok); // finite numbers only; empty is 0
    if (!ok) {
        messages().inform(QStringLiteral("请输入数字"));
        return false;
    }
    DocLine& line = lines_[index.row()];
    const QString& column = columns_[index.column()].name;
    // The typed value is written before the discount is derived, so discountFor sees the new net
    // amount; keepNet then pins it before recompute runs.
    line.values[column] = v;
    const DocumentKind& kind = store_.kind();
    if (column == kind.netAmountColumn) {
        // A typed net amount stays as typed (and is stored so); with 实洋算折扣 it sets the discount too.
        if (netDecides_)
            line.values[kind.discountColumn] = store_.discountFor(line, kind.gridDiscountDecimals);
        store_.keepNet(line);
    }
    store_.recompute(line);
    // The whole row is reported changed because recompute may alter columns other than the edited
    // one.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    emit amountsChanged();
    return true;
}

int LineModel::columnOf(const QString& name) const {
    for (int c = 0; c < columns_.size(); ++c)
        if (columns_[c].name == name)
            return c;
    return -1;
}

void LineModel::setLines(QList<DocLine> lines) {
    beginResetModel();
    // A new set of lines always unlocks the price column.
    priceLocked_ = false;
    lines_ = std::move(lines);
    for (DocLine& l : lines_) {
        // Ids continue from earlier sets, so an id kept from a previous set never matches a line
        // of this one.
        l.id = nextId_++;
        store_.recompute(l);
    }
    endResetModel();
    emit amountsChanged();
}

int LineModel::append(DocLine line) {
    const int row = int(lines_.size());
    beginInsertRows({}, row, row);
    line.id = nextId_++;
    store_.recompute(line);
    lines_.append(std::move(line));
    endInsertRows();
    emit amountsChanged();
    return row;
}

// The replaced line keeps the row's id, so rowOf still finds it after the edit.
void LineModel::replace(int row, DocLine line) {
    line.id = lines_[row].id;
    store_.recompute(line);
    lines_[row] = std::move(line);
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    emit amountsChanged();
}

void LineModel::removeAt(int row) {
    if (row < 0 || row >= lines_.size())
        return;
    beginRemoveRows({}, row, row);
    lines_.removeAt(row);
    endRemoveRows();
    emit amountsChanged();
}

int LineModel::rowOf(qint64 id) const {
    for (int i = 0; i < lines_.size(); ++i)
        if (lines_[i].id == id)
            return i;
    return -1;
}

// nextId_ starts at 1, so no line has id 0 and the default exceptId excludes nothing.
bool LineModel::containsGoods(const QString& goods, qint64 exceptId) const {
    for (const DocLine& l : lines_)
        if (l.id != exceptId && l.goods() == goods)
            return true;
    return false;
}

QStringList LineModel::goodsCodes() const {
    QStringList out;
    for (const DocLine& l : lines_)
        out << l.goods();
    return out;
}

void LineModel::setRemark(int row, const QString& remark) {
    if (row < 0 || row >= lines_.size())
        return;
    lines_[row].values[QStringLiteral("remark")] = remark;
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

// Nothing is emitted when the value is unchanged or out of range; only the one cell repaints, and
// nothing is emitted when the column is not shown.
void LineModel::setShown(int row, const QString& name, const QVariant& value) {
    if (row < 0 || row >= lines_.size() || lines_[row].values.value(name) == value)
        return;
    lines_[row].values[name] = value;
    const int c = columnOf(name);
    if (c >= 0)
        emit dataChanged(index(row, c), index(row, c));
}

} // namespace kolva
