#pragma once
// The parts every document window is made of, whatever its centre (a line grid, a list of documents
// to settle): the labelled header grid, command buttons with their keys, the print menu, buttons to
// linked windows, and the status bar.
#include "document.h"

#include <QKeySequence>
#include <QString>

#include <functional>

class QBoxLayout;
class QDateEdit;
class QGridLayout;
class QLabel;
class QPushButton;
class QStatusBar;
class QLineEdit;
class QWidget;

namespace kolva::shell {

// A button in a row; a key, when given, works from anywhere in the window and shows in the tool tip.
QPushButton* button(QWidget* parent, QBoxLayout* row, const QString& name, const QString& text,
                    const QKeySequence& key = {});

// A date box showing the whole date beside its arrows or calendar button, even at 1366 wide.
QDateEdit* dateBox(QWidget* parent, const QString& name, bool calendar = true);
// A document's number box and its 查找单号 button in one row (returned in row), with room for a long
// number (a prefix before the department's number) without scrolling its start out of sight.
QLineEdit* numberBox(QWidget* parent, QWidget** row, QPushButton** find);

// The header: labelled fields, four to a row; a label names its field for screen readers.
class HeaderGrid {
public:
    explicit HeaderGrid(QWidget* owner);
    QGridLayout* layout() const { return grid_; }
    QLabel* place(const QString& label, QWidget* field, int span = 1);
    // A label placed here that now reads otherwise (a kind's mode): its field is named anew as well.
    static void relabel(QLabel* label, const QString& text);

private:
    QWidget* owner_;
    QGridLayout* grid_;
    int cell_ = 0;
};

// The print button's menu: one entry per layout; Enter prints the first at once.
void printMenu(QPushButton* button, const QList<PrintLayout>& layouts, const std::function<void(const QString&)>& print);
// Buttons to the windows a kind links to, offered once those windows are built; each passes its gate.
void linkButtons(QWidget* window, QBoxLayout* row, const QList<DocumentKind::Link>& links);
// Operator, today and the signer.
QStatusBar* statusBar(QWidget* window);
// A read-only box of a figure (totals), not visited by Tab.
QLineEdit* figureBox(QWidget* parent, const QString& name);

} // namespace kolva::shell
