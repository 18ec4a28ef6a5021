#pragma once
#include <QDialog>

namespace kolva {

// "初始化": how to set the system up, in the order the program asks for the basic lists.
class TexplainBox : public QDialog {
    Q_OBJECT
public:
    explicit TexplainBox(QWidget* parent = nullptr);
    static QString text();
};

// "关于".
class TAbout_shuBox : public QDialog {
    Q_OBJECT
public:
    explicit TAbout_shuBox(QWidget* parent = nullptr);
};

// Registers the windows of the application core with the command table.
void registerCoreWindows();

} // namespace kolva
