/*
 * Builds a row of tool buttons that move the current cell of a table view over the rows of a
 * QSqlTableModel and pass insert, delete, save, cancel and refresh to the model. Every move goes
 * through go, which clamps the row and keeps the current column. The view and model are not
 * deleted here, and every slot dereferences them, so both must outlive the navigator.
 */
#include "dbnavigator.h"
#include "messages.h"

#include <QHBoxLayout>
#include <QSqlError>
#include <QSqlTableModel>
#include <QTableView>
#include <QToolButton>

namespace kolva::ui {

DbNavigator::DbNavigator(QTableView* view, QSqlTableModel* model, QWidget* parent)
    : QWidget(parent), view_(view), model_(model) {
    // The layout must exist before any button is made, because button adds each one through
    // layout(). The order of the calls below is the left-to-right order of the buttons.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    connect(button(QStringLiteral("First"), QStringLiteral("|◀"), QStringLiteral("第一条")), &QToolButton::clicked, this, &DbNavigator::first);
    connect(button(QStringLiteral("Prior"), QStringLiteral("◀"), QStringLiteral("上一条")), &QToolButton::clicked, this, &DbNavigator::prior);
    connect(button(QStringLiteral("Next"), QStringLiteral("▶"), QStringLiteral("下一条")), &QToolButton::clicked, this, &DbNavigator::next);
    connect(button(QStringLiteral("Last"), QStringLiteral("▶|"), QStringLiteral("最后一条")), &QToolButton::clicked, this, &DbNavigator::last);
    connect(button(QStringLiteral("Insert"), QStringLiteral("＋"), QStringLiteral("增加")), &QToolButton::clicked, this, &DbNavigator::insert);
    connect(button(QStringLiteral("Delete"), QStringLiteral("－"), QStringLiteral("删除")), &QToolButton::clicked, this, &DbNavigator::remove);
    connect(button(QStringLiteral("Post"), QStringLiteral("✔"), QStringLiteral("保存")), &QToolButton::clicked, this, &DbNavigator::post);
    connect(button(QStringLiteral("Cancel"), QStringLiteral("✘"), QStringLiteral("取消")), &QToolButton::clicked, this, &DbNavigator::cancel);
    connect(button(QStringLiteral("Refresh"), QStringLiteral("⟳"), QStringLiteral("刷新")), &QToolButton::clicked, this, &DbNavigator::refresh);
    row->addStretch();
}

QToolButton* DbNavigator::button(const QString& name, const QString& text, const QString& tip) {
    auto* b = new QToolButton(this);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(tip);
    b->setMinimumSize(30, 26);
    layout()->addWidget(b);
    return b;
}

// An empty model leaves the view as it is. Otherwise prior on row 0 (asking for -1) stays on row
// 0, and next on the last row stays there. With no current index, column() is -1, so max picks
// column 0.
void DbNavigator::go(int row) {
    if (model_->rowCount() == 0)
        return;
    row = std::clamp(row, 0, model_->rowCount() - 1);
    const int col = std::max(0, view_->currentIndex().column());
    view_->setCurrentIndex(model_->index(row, col));
}

void DbNavigator::first() { go(0); }
// With no current index, row() is -1. So next asks for row 0 and selects the first row.
void DbNavigator::prior() { go(view_->currentIndex().row() - 1); }
void DbNavigator::next() { go(view_->currentIndex().row() + 1); }
void DbNavigator::last() { go(model_->rowCount() - 1); }

void DbNavigator::insert() {
    const int row = model_->rowCount();
    model_->insertRow(row);
    go(row);
    view_->edit(view_->currentIndex());
}

void DbNavigator::remove() {
    const QModelIndex cur = view_->currentIndex();
    if (!cur.isValid())
        return;
    // Outside manual submit, the model has already written the removal, so select reloads the
    // rows. Under manual submit the row waits for post or cancel.
    if (model_->removeRow(cur.row()) && model_->editStrategy() != QSqlTableModel::OnManualSubmit)
        model_->select();
}

// An unchanged model counts as saved. On failure the clerk sees a fixed message and the database
// error goes only to the log.
bool DbNavigator::post() {
    if (!model_->isDirty())
        return true;
    if (!model_->submitAll()) {
        messages().inform(QStringLiteral("数据库出错,恢复原来数据库"));
        qWarning("%s", qUtf8Printable(model_->lastError().text()));
        return false;
    }
    return true;
}

void DbNavigator::cancel() { model_->revertAll(); }

// Unlike cancel, refresh also rereads the table, so rows changed elsewhere show up.
void DbNavigator::refresh() {
    model_->revertAll();
    model_->select();
}

} // namespace kolva::ui
