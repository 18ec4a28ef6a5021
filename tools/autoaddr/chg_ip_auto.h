#pragma once
#include <QDialog>

class QLabel;

namespace kolva {

// autoaddr: finds the PostgreSQL servers visible on the LAN and writes them to ip.txt, one a line, then an
// empty line. A small window says what it is doing while it looks (a few seconds).
class Tchg_ip_autoForm : public QDialog {
    Q_OBJECT
public:
    explicit Tchg_ip_autoForm(QWidget* parent = nullptr);
    // Looks, writes and tells the operator; true when servers were found and written.
    bool GetSQLServerListtoip();

private:
    QLabel* status_;
};

// Writes servers then one empty line to the hand-off file `fileName` (ip.txt, ip1.txt). Throws Error.
void writeServerList(const QString& fileName, const QStringList& servers);

} // namespace kolva
