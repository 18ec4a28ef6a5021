#pragma once
#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace kolva {

class Tmenu_shuForm;

// The log-on window: the first window and the program's main window. A dialog, so that screen readers
// announce it as a window; Esc does not close it (only its frame's close button ends the program).
class Tsecu_shuForm : public QDialog {
    Q_OBJECT
public:
    explicit Tsecu_shuForm(QWidget* parent = nullptr);

    // The log-on attempt (the "确定" button).
    void yesBitBtnClick();
    int failures() const { return counter_; }
    // The main window while it is open (tests drive it).
    Tmenu_shuForm* mainWindow() const { return menu_; }

signals:
    // The program should end (closing, or the third failed attempt).
    void finished();

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override {}

private:
    void FormActivate();
    void nameBoxEnter();
    void preselectOperator();
    void ComboBox1Change(const QString& text);

    QComboBox* nameBox_;
    QLineEdit* secuEdit_;
    QComboBox* imeBox_;
    QPushButton* yesButton_;
    QStringList installedIme_;
    Tmenu_shuForm* menu_ = nullptr;
    int counter_ = 0;
    bool firstActivation_ = true;
    bool activating_ = false;
    bool connectFailed_ = false;
};

} // namespace kolva
