#pragma once
#include "windows.h"

#include <QHash>

class QAction;
class QFrame;
class QMenuBar;
class QSystemTrayIcon;
class QToolButton;

namespace kolva {

struct Command;

// The main window: main menu, tool bar, section column with nested panels, all through one gate.
class Tmenu_shuForm : public ui::WorkWindow {
    Q_OBJECT
public:
    explicit Tmenu_shuForm(QWidget* parent = nullptr);
    ~Tmenu_shuForm() override;

    // Enables menu items and panel buttons from this client's operator's rights.
    void menu_ini();
    // Runs a command through the gate (by menu item name).
    void runCommand(const QString& item);
    // 系统退出: asks, then closes.
    void quitmenuClick();
    // Shows the panels of a section button, as the mouse over it does.
    void showSection(const QString& sectionButton);
    void done(int r) override;

protected:
    bool event(QEvent* e) override;
    // Closing the main window ends the program: always asked first.
    bool unsavedWork() const override { return true; }
    QString discardQuestion() const override { return QStringLiteral("确定要退出菜单吗?"); }
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void FormActivate();
    QToolButton* largeButton(const QString& objectName, QWidget* parent);
    QFrame* panel(const QString& objectName, const QString& title, const QStringList& buttons);
    void buildMenu(QMenuBar* bar);
    void buildToolBar(QWidget* panel3);
    void buildSections(QWidget* panel2);
    void setPanels(const QStringList& visible);

    QHash<QString, QAction*> items_;
    QHash<QString, QToolButton*> buttons_;
    QHash<QString, QFrame*> panels_;
    QSystemTrayIcon* tray_ = nullptr;
    bool activating_ = false;
    bool closing_ = false;
};

} // namespace kolva
