#pragma once
#include <QHash>
#include <QObject>
#include <QString>

#include <memory>

class QSqlTableModel;

namespace kolva {

class Db;
class TgrobalsForm;

// The data module: the one database connection of the client, the shared routines on it, and the
// table objects windows bind to.
class Tdm1 : public QObject {
    Q_OBJECT
public:
    explicit Tdm1(QObject* parent = nullptr);
    ~Tdm1() override;

    // The one instance (created at start-up).
    static Tdm1& instance();

    // Reads (or creates) ip.txt, builds the connection and opens it; throws DbError / FileError.
    void connect();
    // Uses an already open database (tests, tools).
    void attach(std::unique_ptr<Db> db);
    void disconnect();
    bool connected() const { return db_ != nullptr; }

    Db& db();
    TgrobalsForm& grobals();

    // The table object of that name (for example "ckADOTable"), bound to its table; created on first
    // use. The objects of RMB, BASE, SFK, base1 and CK ask "确定要删除吗?" before a row is deleted.
    QSqlTableModel* table(const QString& objectName);
    // The table a table object reads, or "" for an unknown object.
    static QString tableOf(const QString& objectName);

private:
    std::unique_ptr<Db> db_;
    std::unique_ptr<TgrobalsForm> grobals_;
    QHash<QString, QSqlTableModel*> tables_;
};

} // namespace kolva
