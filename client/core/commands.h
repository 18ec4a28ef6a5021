#pragma once
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QDialog;
class QWidget;

namespace kolva {

class TgrobalsForm;

// How a command's gate decides.
enum class Gate {
    Rights,    // super user, or "查询" or "录入" on the rights word; refusal says so
    Silent,    // as Rights, but a refusal shows nothing
    QueryOnly, // super user, or "查询" on the rights word
    SuperOnly, // super user only
    Empower,   // super user only, with its own refusal text
    Open,      // everyone
};

// One command of the main window: its menu item, buttons, gate and window.
struct Command {
    QString item;        // object name of the menu item (unique id of the command)
    QString menuPath;    // "资料管理>计量单位"; empty when no menu item opens it
    QString word;        // rights word (empowers.menu2)
    Gate gate = Gate::Rights;
    QString windowClass; // class of the window it opens
    QString caption;     // that window's caption
    QStringList buttons; // tool-bar and panel buttons bound to the command
    QString iniButton;   // panel button that the rights pass enables with the menu item
    bool ini = false;    // whether the rights pass enables or disables the item
};

// Every command, in menu order.
const std::vector<Command>& commands();
const Command* commandByItem(const QString& item);
const Command* commandByButton(const QString& button);

// A window is offered once its factory is registered (the subsystem that builds it does that at start).
using WindowFactory = std::function<QDialog*(QWidget* parent)>;
void registerWindow(const QString& windowClass, WindowFactory factory);
bool isRegistered(const QString& windowClass);
QDialog* createWindow(const QString& windowClass, QWidget* parent);
// Creates the window, shows it modally and destroys it when it closes; false when it is not built.
bool openModal(const QString& windowClass, QWidget* parent);
// Work run once when the main window closes (the day's backup), registered by the subsystem that owns it.
void registerClosingTask(std::function<void()> task);
void runClosingTasks();
// Opens the pick dialog of that window class modally and returns the codes it handed back (non-empty
// lines of code.txt); empty when it was cancelled, nothing was chosen or the dialog is not built. With a
// search text the dialog opens listing what matches it (its find box holds the text).
QStringList pickCodes(const QString& windowClass, QWidget* parent, const QString& search = {});

// The gate: true when the operator (first line of name.txt) may run the command; otherwise shows the
// refusal (unless silent) and returns false.
bool gatePasses(const Command& c, TgrobalsForm& g);
// Whether the operator holds "查询" or "录入" on word (the super user holds everything).
bool holdsRight(const QString& op, const QString& word, TgrobalsForm& g);
// Whether the operator may enter ("录入") under word (the super user may).
bool holdsEntryRight(const QString& op, const QString& word, TgrobalsForm& g);

} // namespace kolva
