/*
 * Cell editors and a grid: a drop-down of fixed choices, a masked password field, and a table view
 * that Tab leaves instead of moving to the next cell.
 */
#include "delegates.h"

#include <QKeyEvent>

#include <QComboBox>
#include <QLineEdit>

namespace kolva::ui {

QWidget* ChoiceDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const {
    auto* box = new QComboBox(parent);
    box->addItems(choices_);
    return box;
}

void ChoiceDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    // A value not among the choices gives index -1, so the box opens with nothing chosen, and
    // saving then writes an empty text.
    static_cast<QComboBox*>(editor)->setCurrentIndex(choices_.indexOf(index.data(Qt::EditRole).toString()));
}

void ChoiceDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    model->setData(index, static_cast<QComboBox*>(editor)->currentText());
}

QWidget* PasswordDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const {
    auto* edit = new QLineEdit(parent);
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

QString PasswordDelegate::displayText(const QVariant& value, const QLocale&) const {
    // One dot per character of the stored text, so an empty value shows nothing.
    return QString(value.toString().size(), QChar(0x25CF));
}

TabLeavingTable::TabLeavingTable(QWidget* parent) : QTableView(parent) { setTabKeyNavigation(false); }

void TabLeavingTable::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    if (hint != QAbstractItemDelegate::EditNextItem && hint != QAbstractItemDelegate::EditPreviousItem) {
        QTableView::closeEditor(editor, hint);
        return;
    }
    // The delegate saw Tab in the editor: the value is committed; the focus leaves the grid.
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    // Closing without the hint keeps the view from opening the next cell's editor. The focus then
    // moves on by the key pressed.
    focusNextPrevChild(hint == QAbstractItemDelegate::EditNextItem);
}

void TabLeavingTable::keyPressEvent(QKeyEvent* e) {
    const bool tab = e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab;
    if (tab && (e->modifiers() & Qt::ControlModifier)) {
        // Only Ctrl+Tab without Shift goes forward.
        focusNextPrevChild(e->key() == Qt::Key_Tab && !(e->modifiers() & Qt::ShiftModifier));
        return;
    }
    QTableView::keyPressEvent(e);
}

} // namespace kolva::ui
