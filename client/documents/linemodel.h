#pragma once
#include "document.h"

#include <QAbstractTableModel>

namespace kolva {

// The lines of the document shown in a document window (the edit table), as a grid model. Each line
// keeps its own id: lines are found by identity, never by goods code and quantity.
class LineModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        QString name;
        QString title;
        bool editable = false;
        int decimals = -1; // numbers: fixed decimals to show (-1: as they are)
    };
    LineModel(DocumentStore& store, QList<Column> columns, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    const QList<DocLine>& lines() const { return lines_; }
    void setLines(QList<DocLine> lines);
    void clear() { setLines({}); }
    // Appends a line (a new id is given); returns its row.
    int append(DocLine line);
    void replace(int row, DocLine line);
    void removeAt(int row);
    int rowOf(qint64 id) const;
    // Whether a net amount typed in the grid sets the line's discount ("实洋算折扣").
    void setNetDecides(bool on) { netDecides_ = on; }
    // Whether the price column is read-only (lines taken from an order keep the order's prices). New
    // lines (setLines, clear) unlock it.
    void setPriceLocked(bool on) { priceLocked_ = on; }
    bool priceLocked() const { return priceLocked_; }
    // The grid column showing a line column (-1 when not shown).
    int columnOf(const QString& name) const;
    const DocLine& at(int row) const { return lines_.at(row); }
    bool containsGoods(const QString& goods, qint64 exceptId = 0) const;
    QStringList goodsCodes() const;
    void setRemark(int row, const QString& remark);
    // Sets a value shown beside the line (a balance), not part of its amounts.
    void setShown(int row, const QString& name, const QVariant& value);

signals:
    // A quantity, price or discount changed: amounts were recomputed.
    void amountsChanged();

private:
    DocumentStore& store_;
    QList<Column> columns_;
    QList<DocLine> lines_;
    qint64 nextId_ = 1;
    bool netDecides_ = false;
    bool priceLocked_ = false;
    bool editable(int column) const;
};

} // namespace kolva
