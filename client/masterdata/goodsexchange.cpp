#include "goodsexchange.h"
#include "db.h"
#include "errors.h"
#include "goodsservice.h"
#include "partnerservice.h"
#include "pinyin.h"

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
    // One read of the names still without a short code, the codes made here, then one statement per
    // chunk of names: a shop of tens of thousands of books is one pass, not a statement per book. The
    // rows are found again by name on PostgreSQL (one hash join per chunk) and by row number on SQLite
    // (whose chunks are small, see valuesPerStatement).
    const qsizetype chunk = std::max<qsizetype>(1, db.valuesPerStatement() / 2);
    int changed = 0;
    Db::Transaction tx(db);
    for (const Source& s : {Source{"wzdm", "name"}, Source{"gfdm", "unitname"}, Source{"xfdm", "unitname"}}) {
        const QString t = QString::fromLatin1(s.table);
        const QString n = QString::fromLatin1(s.nameColumn);
        const QString key = db.isPostgres() ? n : QStringLiteral("rowid");
        QList<QPair<QVariant, QString>> codes; // key, short code
        QHash<QString, QString> made;          // name, short code
        QSqlQuery q = db.exec(QStringLiteral("SELECT DISTINCT %1, %2 FROM %3 WHERE (short IS NULL OR short = '') AND %2 <> ''")
                                  .arg(key, n, t));
        while (q.next()) {
            const QString name = q.value(1).toString();
            auto it = made.constFind(name);
            if (it == made.cend())
                it = made.insert(name, TpinyinForm::MakeSpellCode(name, 0));
            if (!it->isEmpty())
                codes.append({q.value(0), *it});
        }
        for (qsizetype i = 0; i < codes.size(); i += chunk) {
            const auto part = codes.mid(i, chunk);
            QVariantList params;
            params.reserve(part.size() * 2);
            for (const auto& [k, code] : part)
                params << k << code;
            const QString values = QStringList(part.size(), QStringLiteral("(?, ?)")).join(QStringLiteral(", "));
            QSqlQuery u = db.exec(QStringLiteral("WITH v(k, code) AS (VALUES %1) "
                                                 "UPDATE %2 SET short = v.code FROM v "
                                                 "WHERE %2.%3 = v.k AND (%2.short IS NULL OR %2.short = '')")
                                      .arg(values, t, key),
                                  params);
            changed += u.numRowsAffected();
        }
    }
    tx.commit();
    return changed;
}

} // namespace kolva::masterdata
