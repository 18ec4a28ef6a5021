#pragma once
#include <QStringList>
#include <QStyledItemDelegate>
#include <QTableView>

namespace kolva::ui {

// Edits a cell with a drop-down list of fixed choices.
class ChoiceDelegate : public QStyledItemDelegate {
public:
    ChoiceDelegate(const QStringList& choices, QObject* parent) : QStyledItemDelegate(parent), choices_(choices) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    QStringList choices_;
};

// Edits a cell as a password: typed characters show as dots, and so does the stored text.
class PasswordDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override;
    QString displayText(const QVariant& value, const QLocale&) const override;
};

// A grid that Tab leaves: arrows move between cells, Tab and Shift+Tab go on to the next control of the
// window, also from a cell being edited (the value typed is kept). Ctrl+Tab, the usual way out of
// controls that keep Tab for themselves, leaves it too.
class TabLeavingTable : public QTableView {
    Q_OBJECT
public:
    explicit TabLeavingTable(QWidget* parent = nullptr);

protected:
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void keyPressEvent(QKeyEvent* e) override;
};

} // namespace kolva::ui
