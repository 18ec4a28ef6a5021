#pragma once
#include <QDialog>
#include <QList>
#include <QStringList>

class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;

namespace kolva {

// "员工资料": the staff register, one employee at a time. Passwords and log-on permission are kept elsewhere.
class TNameForm : public QDialog {
    Q_OBJECT
public:
    explicit TNameForm(QWidget* parent = nullptr);

    // The employee the boxes show (-1: none) and whether they hold a new one.
    int currentRow() const { return current_; }
    bool adding() const { return adding_; }

    void firstBitBtnClick();
    void priorSpeedButtonClick();
    void nextBitBtnClick();
    void lastBitBtnClick();
    void addBitBtnClick();
    // Asks, then saves; the count labels are refreshed either way.
    void okBitBtnClick();
    void refreshBitBtnClick();
    // Offers the save where "存盘" is enabled, then closes.
    void quitBitBtnClick();
    void out_dataBitBtnClick();
    void in_dataBitBtnClick();
    void helpBitBtnClick();

private:
    void FormActivate();
    void showEmployee(int row);
    void rightsRule();
    void setCounts();
    void setNow();
    void clearBoxes();
    QStringList boxValues() const;
    void save();

    QList<QWidget*> boxes_; // in EmployeeService::columns() order
    QList<QStringList> list_;
    QString operator_;
    int current_ = -1;
    bool adding_ = false;
    QLabel* all_;
    QLabel* now_;
    QPushButton* ok_;
    QPushButton* add_;
    QProgressBar* progress_;
};

} // namespace kolva
