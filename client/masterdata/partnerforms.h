#pragma once
// Windows of suppliers and customers: one record window, one search window and one add dialog, each
// driven by the kind's description.
#include "recordwindows.h"
#include "partnerservice.h"

#include <QDialog>
#include <QHash>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace kolva::masterdata {

// The boxes of a supplier or customer.
class PartnerBoxes : public QWidget {
    Q_OBJECT
public:
    // pinyin: the full name fills the short code.
    PartnerBoxes(const QList<PartnerField>& fields, bool pinyin, QWidget* parent);

    Record record() const;
    void showRecord(const Record& r);
    // Empty boxes (member discount "100"), code and full name writable.
    void clear();
    void setWritable(bool on);
    // Code and full name fixed for a stored record.
    void lockStored();
    QLineEdit* edit(const QString& column) const { return edits_.value(column); }

private:
    QHash<QString, QLineEdit*> edits_;
    ChoiceBox* region_;
    bool loading_ = false;
};

class PartnerRecordForm : public RecordWindow {
    Q_OBJECT
public:
    PartnerRecordForm(const PartnerKind& kind, QWidget* parent);
    void FormActivate() override;
    // "存盘"; true when stored.
    bool okBitBtnClick();

private:
    QStringList loadCodes() override;
    void showCurrent() override;
    Record boxValues() const override;
    void addBitBtnClick();
    void findBitBtnClick();
    void quitBitBtnClick();

    const PartnerKind& kind_;
    Rights rights_;
    PartnerBoxes* boxes_;
    QPushButton* add_;
    QPushButton* ok_;
    QPushButton* delete_;
    QPushButton* find_;
    QPushButton* export_;
    QPushButton* import_;
};

class PartnerSearchForm : public SearchWindow {
    Q_OBJECT
public:
    PartnerSearchForm(const PartnerKind& kind, QWidget* parent);

private:
    QList<Record> search(const QString& text) override;
    void showMatch(int row) override;
    void okBitBtnClick();

    const PartnerKind& kind_;
    bool entry_ = false;
    PartnerBoxes* boxes_;
    QList<QPushButton*> navigation_;
    QPushButton* refresh_;
    QPushButton* ok_;
};

class PartnerAddForm : public QDialog {
    Q_OBJECT
public:
    PartnerAddForm(const PartnerKind& kind, QWidget* parent);
    void okBitBtnClick();

private:
    const PartnerKind& kind_;
    PartnerBoxes* boxes_;
};

// 供应商资料 / 客户资料 and their search windows and add dialogs.
class TgfdmForm : public PartnerRecordForm {
    Q_OBJECT
public:
    explicit TgfdmForm(QWidget* parent = nullptr) : PartnerRecordForm(PartnerKind::suppliers(), parent) {}
};
class TxfdmForm : public PartnerRecordForm {
    Q_OBJECT
public:
    explicit TxfdmForm(QWidget* parent = nullptr) : PartnerRecordForm(PartnerKind::customers(), parent) {}
};
class Tgfdm_cxForm : public PartnerSearchForm {
    Q_OBJECT
public:
    explicit Tgfdm_cxForm(QWidget* parent = nullptr) : PartnerSearchForm(PartnerKind::suppliers(), parent) {}
};
class Txfdm_cxForm : public PartnerSearchForm {
    Q_OBJECT
public:
    explicit Txfdm_cxForm(QWidget* parent = nullptr) : PartnerSearchForm(PartnerKind::customers(), parent) {}
};
class Tgfdm_addForm : public PartnerAddForm {
    Q_OBJECT
public:
    explicit Tgfdm_addForm(QWidget* parent = nullptr) : PartnerAddForm(PartnerKind::suppliers(), parent) {}
};
class Txfdm_addForm : public PartnerAddForm {
    Q_OBJECT
public:
    explicit Txfdm_addForm(QWidget* parent = nullptr) : PartnerAddForm(PartnerKind::customers(), parent) {}
};

} // namespace kolva::masterdata
