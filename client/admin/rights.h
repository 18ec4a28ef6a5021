#pragma once
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

namespace kolva {

class Db;

// One check box of the rights window.
struct RightBox {
    QString tab;      // object name of the tab page
    QString tabTitle; // its caption
    QString group;    // empowers.menu1
    QString checkBox; // object name of the check box
    QString caption;
    QString word;     // empowers.menu2
};

// Every rights box, in the order of the window's tabs.
const std::vector<RightBox>& rightBoxes();

// One row of the rights window's work list: an operator and a kind of right.
struct WorkRow {
    QString code;
    QString name;
    QString kind; // "录入" or "查询"
};

// Operators, rights and passwords. No widgets; every change is one transaction.
class RightsService {
public:
    explicit RightsService(Db& db) : db_(db) {}

    // Two rows per employee allowed to log on (录入, then 查询), in stored order.
    QList<WorkRow> workList();
    // The rights words held by that employee number for that kind.
    QSet<QString> load(const QString& code, const QString& kind);
    // Replaces the rights of that employee number and kind with the given words (in box order, each once).
    void save(const WorkRow& row, const QSet<QString>& words);
    // Employees whose "may log on" is empty get "否".
    void fillEmptyEmpowers();

    enum class PasswordChange { Mismatch, WrongOld, Changed };
    // Changes the operator's own password: the new one twice, the old one must match the stored one.
    PasswordChange changeOwnPassword(const QString& op, const QString& oldPassword, const QString& newPassword,
                                     const QString& confirm);
    // Stores a password for each (employee number, name) given; empty passwords are skipped.
    struct NewPassword {
        QString code;
        QString name;
        QString password;
    };
    int setPasswords(const QList<NewPassword>& passwords);

private:
    Db& db_;
};

} // namespace kolva
