#pragma once
#include <QDialog>
#include <QList>

class QLineEdit;
class QPushButton;

namespace kolva {

// "公司信息": the own company's record; its name heads the reports.
class TmycompanyForm : public QDialog {
    Q_OBJECT
public:
    explicit TmycompanyForm(QWidget* parent = nullptr);

    void okBitBtnClick();
    void refreshBitBtnClick();
    // Closes the window; the report heading is set back to the stored company name.
    void quitBitBtnClick();

private:
    void FormActivate();
    void load();

    QList<QLineEdit*> edits_; // in CompanyService::columns() order
    QPushButton* ok_;
};

} // namespace kolva
