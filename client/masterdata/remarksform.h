#pragma once
#include <QDialog>
#include <QStringList>

namespace kolva {

// "说明": how the master-data windows are used.
class TremarksForm : public QDialog {
    Q_OBJECT
public:
    explicit TremarksForm(QWidget* parent = nullptr);
    static const QStringList& lines();
};

} // namespace kolva
