#pragma once
#include <QDialog>
#include <QStringList>

#include <functional>

class QLabel;
class QPushButton;

namespace kolva {

// installer: 网络版安装 makes this machine the shop's database server and sets up its client; 客户端安装
// sets up the client of a desktop that uses a server elsewhere on the LAN. Progress shows in Label2.
class Tkolva_odbc_setupForm : public QDialog {
    Q_OBJECT
public:
    explicit Tkolva_odbc_setupForm(QWidget* parent = nullptr);

    void all_setupSpeedButton1Click();
    void clientSpeedButtonClick();

    // The program and arguments that do the server steps, as the administrator (each step's text on its
    // standard output, a failure on its standard error and a non-zero exit).
    QStringList setupCommand;

    // After the server steps, when the operator answers the attach question with OK: brings in the shop's
    // old database (the migration window on the new database).
    std::function<void()> attachDatabase;
    void openMigration();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Runs setupCommand, showing its lines in Label2; true when it succeeded, else says why.
    bool runServerSteps();
    // Writes ip1.txt with the servers visible on the LAN; returns them.
    QStringList recordServers();
    void setBusy(bool busy);

    QLabel* label2_;
    QPushButton* network_;
    QPushButton* client_;
    bool busy_ = false;
};

} // namespace kolva
