#pragma once
#include <QStringList>
#include <QStyledItemDelegate>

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

} // namespace kolva::ui
