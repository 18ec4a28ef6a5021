#include "goodsexchange.h"
#include "db.h"
#include "errors.h"
#include "goodsservice.h"
#include "partnerservice.h"
#include "pinyin.h"

#include <QSqlError>
#include <QSqlQuery>

namespace kolva::masterdata {

ImportResult importCsv_categories(Db& db, const QString& path, const ImportProgress& progress) {
    return CategoryService(db).importCsv(path, progress);
}

ImportResult importCsv_goods(Db& db, const QString& path, const ImportProgress& progress) {
    return GoodsService(db).importCsv(path, progress);
}

ImportResult importCsv_suppliers(Db& db, const QString& path, const ImportProgress& progress) {
    return PartnerService(db, PartnerKind::suppliers()).importCsv(path, progress);
}

ImportResult importCsv_customers(Db& db, const QString& path, const ImportProgress& progress) {
    return PartnerService(db, PartnerKind::customers()).importCsv(path, progress);
}

int exportCsv_categories(Db& db, const QString& path) {
    return CategoryService(db).exportCsv(path);
}
int exportCsv_goods(Db& db, const QString& path) {
    return GoodsService(db).exportCsv(path);
}
int exportCsv_suppliers(Db& db, const QString& path) {
    return PartnerService(db, PartnerKind::suppliers()).exportCsv(path);
}
int exportCsv_customers(Db& db, const QString& path) {
    return PartnerService(db, PartnerKind::customers()).exportCsv(path);
}

int fillShortCodes(Db& db) {
    struct Source {
        const char* table;
        const char* nameColumn;
    };
    int changed = 0;
    Db::Transaction tx(db);
    for (const Source& s : {Source{"wzdm", "name"}, Source{"gfdm", "unitname"}, Source{"xfdm", "unitname"}}) {
        const QString t = QString::fromLatin1(s.table);
        const QString n = QString::fromLatin1(s.nameColumn);
        QStringList names;
        QSqlQuery q = db.exec(
            QStringLiteral("SELECT DISTINCT %1 FROM %2 WHERE (short IS NULL OR short = '') AND %1 <> ''")
                .arg(n, t));
        while (q.next())
            names << q.value(0).toString();
        QSqlQuery u(db.handle());
        if (!u.prepare(
                QStringLiteral("UPDATE %1 SET short = ? WHERE (short IS NULL OR short = '') AND %2 = ?")
                    .arg(t, n)))
            throw DbError(u.lastError().text().simplified(), u.lastQuery());
        for (const QString& name : names) {
            const QString code = TpinyinForm::MakeSpellCode(name, 0);
            if (code.isEmpty()) continue;
            u.bindValue(0, code);
            u.bindValue(1, name);
            if (!u.exec()) throw DbError(u.lastError().text().simplified(), u.lastQuery());
            changed += u.numRowsAffected();
        }
    }
    tx.commit();
    return changed;
}

} // namespace kolva::masterdata
