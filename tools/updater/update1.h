#pragma once
#include <QDialog>

class QLabel;

namespace kolva {

// updater: replaces a program file of the installation with a newer one of the same name that the
// operator unpacked elsewhere. Runs when the window is first shown, and again on 更新.
class Tupdate1Form : public QDialog {
    Q_OBJECT
public:
    explicit Tupdate1Form(QWidget* parent = nullptr);
    void update2();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* label1_;
    bool started_ = false;
};

} // namespace kolva
