/*
 * Shared widget helpers for the code-list windows: buttons that also fire on Enter, the grid view,
 * showing only a kind's columns, a label-and-box layout in two pairs, error reporting and the
 * entry-right test.
 */
#include "codelistwidgets.h"
#include "windows.h"
#include "codelistservice.h"
#include "commands.h"
#include "errors.h"
#include "grobals.h"
#include "logon.h"
#include "messages.h"
#include "tdm1.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QSqlTableModel>
#include <QTableView>

namespace kolva::codelist {

QPushButton* button(QWidget* parent, QBoxLayout* row, const QString& name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    // With autoDefault off, Enter does not fall through to a dialog's default button; the onEnter
    // action below clicks this button only while it is enabled.
    b->setAutoDefault(false);
    b->setMinimumWidth(84);
    onEnter(b, [b] {
        if (b->isEnabled())
            b->click();
    });
    // With a null row the caller places the button itself.
    if (row)
        row->addWidget(b);
    return b;
}

QTableView* grid(QWidget* parent) {
    auto* g = new QTableView(parent);
    g->setObjectName(QStringLiteral("DBGrid1"));
    g->setAlternatingRowColors(true);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->setDefaultSectionSize(24);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    g->horizontalHeader()->setHighlightSections(false);
    return g;
}

// Every model column is hidden first, then only the listed ones are shown and titled. The grid
// keeps the model's column order, not the order of columns.
void showColumns(QTableView* grid, QSqlTableModel* model, const std::vector<CodeListColumn>& columns,
                 int width) {
    for (int c = 0; c < model->columnCount(); ++c)
        grid->setColumnHidden(c, true);
    for (const CodeListColumn& col : columns) {
        const int at = model->fieldIndex(col.column);
        model->setHeaderData(at, Qt::Horizontal, col.title);
        grid->setColumnHidden(at, false);
        grid->setColumnWidth(at, width);
    }
}

TwoColumnForm::TwoColumnForm(QGridLayout* grid) : grid_(grid) {
    grid_->setHorizontalSpacing(10);
    grid_->setVerticalSpacing(8);
    grid_->setColumnStretch(1, 1);
    grid_->setColumnStretch(3, 1);
}

// Labels go in grid columns 0 and 2 and boxes in 1 and 3. A wide box moves to a fresh row and
// spans columns 1 to 3. A narrow box placed after another fills the right pair and ends the row.
void TwoColumnForm::add(const QString& label, QWidget* box, bool wide) {
    auto* l = new QLabel(label, box->parentWidget());
    l->setBuddy(box);
    if (wide && col_ != 0) {
        ++row_;
        col_ = 0;
    }
    grid_->addWidget(l, row_, col_ * 2, Qt::AlignRight);
    if (wide) {
        grid_->addWidget(box, row_++, 1, 1, 3);
        return;
    }
    grid_->addWidget(box, row_, col_ * 2 + 1);
    col_ = 1 - col_;
    if (col_ == 0)
        ++row_;
}

// A DbError's text goes only to the log, and the user sees a fixed database message; any other
// error shows its own text.
void report(const Error& e) {
    if (dynamic_cast<const DbError*>(&e)) {
        qWarning("%s", qUtf8Printable(e.text()));
        messages().inform(QStringLiteral("数据库出错,恢复原来数据库"));
    } else {
        messages().inform(e.text());
    }
}

void onEnter(QWidget* w, std::function<void()> action) {
    ui::onEnter(w, std::move(action));
}


bool holdsEntryRight(const QString& word) {
    return kolva::holdsEntryRight(TgrobalsForm::currentOperator(), word, Tdm1::instance().grobals());
}

} // namespace kolva::codelist
