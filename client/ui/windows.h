#pragma once
#include <QDialog>

#include <functional>

class QApplication;
class QFileDialog;
class QLineEdit;

namespace kolva::ui {

// A window that may hold work not yet stored. Every way the operator closes it — its 退出 button,
// Esc, the frame's close button — passes through reject(), which asks before throwing the work away.
// (done() stays the program's own way to close without a question.)
class WorkWindow : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;
    void reject() override;

protected:
    // True while closing would lose something the operator entered.
    virtual bool unsavedWork() const { return false; }
    // The question asked then ("操作提示", OK/Cancel); OK closes.
    virtual QString discardQuestion() const;
};

// Runs action each time the operator enters the widget (Tab, Shift+Tab, a click, a shortcut) — not
// when the focus merely comes back to it after a message box, a popup list or another window, so an
// action that shows a message cannot repeat itself.
void whenEntered(QWidget* widget, std::function<void()> action);

// Runs action when Enter is pressed in the widget (instead of what Enter would do there).
void onEnter(QWidget* widget, std::function<void()> action);

// A number box whose text is selected whenever it is entered, so typing replaces it.
void selectAllOnEntry(QLineEdit* box);

// The window a message box or file dialog belongs to: the active modal window, else the active
// window, else the top-most visible window. Never a window that is closing.
QWidget* dialogParent();

// Makes a file dialog safe beside an open SQLite database: file types and icons come from names only
// (reading a file to guess its type closes a descriptor of it, and that drops every POSIX lock this
// process holds on the file — SQLite's locks included), and the database's own files are not listed.
// Applied to every file dialog of the program, Qt's own included, by keepWindowPlaces.
void protectFileDialog(QFileDialog* dialog);

// Every top-level window of the client opens inside the screen's available area, with its size and
// position as this operator last left it; the main window opens maximised on small screens.
// Installed once on the application.
void keepWindowPlaces(QApplication& app);

} // namespace kolva::ui
