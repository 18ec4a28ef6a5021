/*
 * Keeps the client's single database connection, a TgrobalsForm built on it, and the table models
 * windows fetch by object name. connect() or attach() installs a Db and builds the TgrobalsForm on
 * it; disconnect() tears down the models, then the TgrobalsForm, then the Db. table() creates each
 * model on first request from the name-to-table bindings, caches it in tables_ and parents it to
 * the data module. The first Tdm1 constructed is reachable through instance() until it is
 * destroyed.
 */
#include "tdm1.h"
#include "connection.h"
#include "db.h"
#include "errors.h"
#include "grobals.h"
#include "messages.h"

#include <QSqlTableModel>

namespace kolva {

namespace {

// Set by the first constructed Tdm1 only; a later one does not replace it, and only the registered
// object clears it again.
Tdm1* theInstance = nullptr;

// Table objects and the tables they read. Some read a table other than their name suggests; windows
// rely on exactly these bindings.
const QHash<QString, QString>& bindings() {
    // Built once, on the first call; object names are the keys, so each lookup is one hash probe.
    static const QHash<QString, QString> map = [] {
        const char* const pairs[][2] = {
            {"rmbADOTable", "rmb"}, {"userunitADOTable", "userunit"}, {"baseADOTable", "base"},
            {"nameADOTable", "name"}, {"in_allADOTable", "in_all"}, {"show_allADOTable", "show_all"},
            {"regionADOTable", "region"}, {"sfkADOTable", "sfk"}, {"WzdmlADOTable", "wzdml"},
            {"mycompanyADOTable", "mycompany"}, {"tempADOTable", "temp"}, {"temp1ADOTable", "temp1"},
            {"base1ADOTable", "base1"}, {"nametempADOTable", "nametemp"}, {"departmentADOTable", "department"},
            {"gfdmADOTable", "gfdm"}, {"gfdmtempADOTable", "gfdmtemp"}, {"xfdmtempADOTable", "xfdmtemp"},
            {"xfdmADOTable", "xfdm"}, {"empowersADOTable", "empowers"}, {"empowers_tempADOTable", "empowers_temp"},
            {"ckADOTable", "ck"}, {"out_allADOTable", "out_all"}, {"wzdmADOTable", "wzdm"},
            {"in_alltempADOTable", "in_alltemp"}, {"in_cxADOTable", "in_cx"}, {"in_fkADOTable", "in_fk"},
            {"in_fk1ADOTable", "in_fk1"}, {"in_fk_cxADOTable", "in_fk_cx"}, {"in_fktempADOTable", "in_fktemp"},
            {"wzdmtempADOTable", "wzdmtemp"}, {"un_fkADOTable", "un_fk"}, {"ADOTable2", "in1"},
            {"bad_allADOTable", "bad_all"}, {"un_fk1ADOTable", "un_fk1"}, {"bad_nameADOTable", "bad_name"},
            {"un_fk2ADOTable", "un_fk2"}, {"bad_cxADOTable", "bad_cx"}, {"chg_allADOTable", "chg_all"},
            {"chg_nameADOTable", "chg_name"}, {"un_skADOTable", "out1"}, {"out_nameADOTable", "out_name"},
            {"out_cxADOTable", "out_cx"}, {"turn_nameADOTable", "turn_name"}, {"turn_allADOTable", "turn_all"},
            {"turn_cxADOTable", "turn_cx"}, {"loan_allADOTable", "loan_all"}, {"loan_nameADOTable", "loan_name"},
            {"loan_cxADOTable", "loan_cx"}, {"checkADOTable", "check1"}, {"check_nameADOTable", "check_name"},
            {"check_allADOTable", "check_all"}, {"check_cxADOTable", "check_cx"}, {"kc_mxADOTable", "kc_mx"},
            {"kc_lastnumADOTable", "kc_lastnum"}, {"kc_nameADOTable", "kc_name"}, {"kc_moneyADOTable", "kc_money"},
            {"show_cxADOTable", "show_cx"}, {"show_nameADOTable", "show_name"}, {"show_skADOTable", "show_sk"},
            {"show_sk1ADOTable", "show_sk1"}, {"show_sktempADOTable", "show_sktemp"},
            {"show_alltempADOTable", "show_alltemp"}, {"toxfADOTable", "toxf1"}, {"show_tkADOTable", "show_tk"},
            {"toxf_allADOTable", "toxf_all"}, {"toxf_fkADOTable", "toxf_fk"}, {"toxf_nameADOTable", "toxf_name"},
            {"toxf_tempADOTable", "toxf_temp"}, {"togf_allADOTable", "togf_all"}, {"togf_nameADOTable", "togf_name"},
            {"togf_skADOTable", "togf_sk"}, {"togf_fkADOTable", "togf_fk"}, {"in_tkADOTable", "in_tk"},
            {"function_nameADOTable", "function_name"}, {"delete_mxADOTable", "delete_mx"},
            {"zj2_in_allADOTable", "zj2_in_all"}, {"zj2_out_allADOTable", "zj2_out_all"},
            {"in_nameADOTable", "in_name"}, {"kc_name_allADOTable", "kc_name_all"}, {"buy1_allADOTable", "buy1_all"},
            {"buy1_nameADOTable", "buy1_name"}, {"buy1_cxADOTable", "buy1_cx"},
            {"buy1_alltempADOTable", "buy1_alltemp"}, {"reshow_allADOTable", "reshow_all"},
            {"reshow_alltempADOTable", "reshow_alltemp"}, {"reshow_nameADOTable", "buy1_cx"},
            {"reshow_cxADOTable", "reshow_cx"}, {"unitsADOTable", "units"}};
        QHash<QString, QString> h;
        for (const auto& p : pairs)
            h.insert(QString::fromLatin1(p[0]), QString::fromLatin1(p[1]));
        return h;
    }();
    return map;
}

// A code-list table object that asks before a row is deleted; Cancel keeps the row.
class GuardedTableModel final : public QSqlTableModel {
public:
    using QSqlTableModel::QSqlTableModel;
    // Asks once per call, however many rows are asked for; on Cancel nothing is marked. With
    // manual submit, confirmed rows are only marked for deletion until the caller submits.
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override {
        if (!messages().confirm(QStringLiteral("确定要删除吗?"), QStringLiteral("操作提示")))
            return false;
        return QSqlTableModel::removeRows(row, count, parent);
    }
};

// The five objects whose models get the delete confirmation; every other bound name gets a plain
// QSqlTableModel.
bool isGuarded(const QString& objectName) {
    return objectName == QLatin1String("rmbADOTable") || objectName == QLatin1String("baseADOTable") ||
           objectName == QLatin1String("sfkADOTable") || objectName == QLatin1String("base1ADOTable") ||
           objectName == QLatin1String("ckADOTable");
}

} // namespace

Tdm1::Tdm1(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("dm1"));
    if (!theInstance)
        theInstance = this;
}

Tdm1::~Tdm1() {
    // The models must go before the QObject base deletes its children, and the TgrobalsForm before
    // the Db it was built on. disconnect() does both, in that order, and empties tables_.
    disconnect();
    if (theInstance == this)
        theInstance = nullptr;
}

Tdm1& Tdm1::instance() {
    if (!theInstance)
        throw std::logic_error("data module not created");
    return *theInstance;
}

void Tdm1::connect() {
    // Drops the old connection before opening the new one, so no model or TgrobalsForm outlives
    // the Db it was made for; if openDatabase throws, the module stays disconnected.
    disconnect();
    attach(openDatabase(true));
}

void Tdm1::attach(std::unique_ptr<Db> db) {
    // attach() may be called directly, so it clears again. The TgrobalsForm is rebuilt for each
    // new Db, which keeps grobals_ set exactly when db_ is.
    disconnect();
    db_ = std::move(db);
    grobals_ = std::make_unique<TgrobalsForm>(*db_);
}

void Tdm1::disconnect() {
    // Models go first because they were created on the Db's handle; clearing the hash keeps
    // table() from handing out a deleted pointer.
    qDeleteAll(tables_);
    tables_.clear();
    grobals_.reset();
    db_.reset();
}

Db& Tdm1::db() {
    if (!db_)
        throw DbError(QStringLiteral("数据库未连接"));
    return *db_;
}

TgrobalsForm& Tdm1::grobals() {
    // Called for its throw: when not connected, DbError is raised here instead of dereferencing
    // the empty grobals_.
    db();
    return *grobals_;
}

QString Tdm1::tableOf(const QString& objectName) { return bindings().value(objectName); }

QSqlTableModel* Tdm1::table(const QString& objectName) {
    // A cached model is returned as it stands, with any edits not yet submitted.
    if (auto* t = tables_.value(objectName))
        return t;
    const QString name = tableOf(objectName);
    // Unknown names give nullptr without touching the database, so this works even when
    // disconnected.
    if (name.isEmpty())
        return nullptr;
    // db() throws DbError here when not connected, before any model is created.
    QSqlTableModel* model = isGuarded(objectName) ? new GuardedTableModel(this, db().handle())
                                                  : new QSqlTableModel(this, db().handle());
    model->setObjectName(objectName);
    // Edits are held in the model until the caller submits them.
    model->setEditStrategy(QSqlTableModel::OnManualSubmit);
    model->setTable(name);
    tables_.insert(objectName, model);
    return model;
}

} // namespace kolva
