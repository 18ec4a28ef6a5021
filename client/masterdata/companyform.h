#pragma once
#include "windows.h"

#include <QList>
#include <QStringList>

class QLineEdit;
class QPushButton;

namespace kolva {

// "公司信息": the own company's record; its name heads the reports.
class TmycompanyForm : public ui::WorkWindow {
    Q_OBJECT
public:
    explicit TmycompanyForm(QWidget* parent = nullptr);

    void okBitBtnClick();
    void refreshBitBtnClick();
    // Closes the window (asking first when edits are not stored).
    void quitBitBtnClick();
    // Every close: the report heading is set back to the stored company name.
    void done(int r) override;

protected:
    bool unsavedWork() const override;

private:
    void FormActivate();
    void load();

    QStringList shown() const;

    QList<QLineEdit*> edits_; // in CompanyService::columns() order
    QStringList loaded_;      // what the boxes held after loading
    QPushButton* ok_;
};

} // namespace kolva
