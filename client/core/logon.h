#pragma once
#include <QString>
#include <QStringList>

namespace kolva {

class Db;

inline const QString kSuperUser = QStringLiteral("超级用户");

// Who may log on, and the log-on attempt itself. No widgets.
class LogonService {
public:
    explicit LogonService(Db& db) : db_(db) {}

    // On a new database: creates the one userunit row (organisation name and the super user).
    void ensureUserunit();
    // The super user's display name first, then every employee allowed to log on, in stored order.
    QStringList operators();

    // Records the attempt (userunit.username, name.txt, code.txt, ck.txt, function.txt when missing) and
    // checks the password. The credential row must exist exactly once. A password found stored in the
    // clear is replaced by its hash when it matches. Throws FileError/DbError on a failure to record.
    bool attempt(const QString& op, const QString& password);

    // What an operator may do with the window of a rights word, as the command gate and the windows
    // decide: Use (open it: "查询" or "录入" on the word), Entry (store with it: "录入"), Super (the super
    // user alone). Anyone else than the super user must be an employee allowed to log on.
    enum class Need { Use, Entry, Super };
    // The super user, or an employee allowed to log on.
    bool mayLogOn(const QString& op);
    bool may(const QString& op, const QString& word, Need need);

    // The credential row of op ("userunit" for the super user, else "name"), its key column.
    static QString credentialTable(const QString& op);
    static QString credentialKey(const QString& op);

private:
    Db& db_;
};

} // namespace kolva
