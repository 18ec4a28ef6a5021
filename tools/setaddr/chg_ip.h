#pragma once
#include <QDialog>

class QLineEdit;

namespace kolva {

// setaddr: writes the server name or address typed by the operator as the one line of ip.txt in the
// program directory.
class Tchg_ipForm : public QDialog {
    Q_OBJECT
public:
    explicit Tchg_ipForm(QWidget* parent = nullptr);
    void chg_ip();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* ipEdit_;
};

} // namespace kolva
