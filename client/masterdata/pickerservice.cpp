/*
 * Runs the queries behind the pick dialogs. partnerChoices lists the code and full name of the
 * supplier or customer table, filtered by region or by text in four columns, then re-sorts them by
 * full name with a Chinese collator. GoodsPicker builds one WHERE clause that count and page
 * share, so the page count and the pages agree. It pages wzdm by code, then fetches the stock for
 * that page's codes from kc_name_all in one more query. pickWarehouse reads the warehouse name
 * from the ck handoff file.
 */
#include "pickerservice.h"
#include "db.h"
#include "errors.h"
#include "handoff.h"
#include "report.h"

#include <QCollator>
#include <QHash>
#include <QLocale>
#include <QSqlQuery>

#include <algorithm>

namespace kolva::masterdata {

QList<PartnerChoice> partnerChoices(Db& db, const PartnerKind& kind, const PartnerFilter& filter) {
    QString where;
    QVariantList params;
    switch (filter.by) {
    case PartnerFilter::By::All:
        break;
    case PartnerFilter::By::Region:
        where = QStringLiteral(" WHERE region = ?");
        params << filter.value;
        break;
    case PartnerFilter::By::Text: {
        QStringList parts;
        for (const char* c : {"code", "unitname", "short", "address"}) {
            // Each of the four columns, upper-cased, is tested for containing the upper-cased
            // value; every column takes its own copy of the parameter, and the tests are joined
            // with OR.
            parts << db.containsExpr(QStringLiteral("upper(%1)").arg(QLatin1String(c)),
                                     QStringLiteral("upper(?)"));
            params << filter.value;
        }
        where = QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" OR "));
        break;
    }
    }
    // The table name is written into the SQL text, so it goes through checkedIdentifier; the
    // filter values travel only as parameters.
    QSqlQuery q = db.exec(QStringLiteral("SELECT code, unitname FROM %1%2 ORDER BY %3")
                              .arg(checkedIdentifier(kind.table), where, db.storedOrder()),
                          params);
    QList<PartnerChoice> out;
    while (q.next())
        out.append({q.value(0).toString(), q.value(1).toString()});
    QCollator pinyin(QLocale(QLocale::Chinese, QLocale::China));
    // stable_sort keeps the stored order among rows with equal full names.
    std::stable_sort(out.begin(), out.end(), [&](const PartnerChoice& a, const PartnerChoice& b) {
        return pinyin.compare(a.unitname, b.unitname) < 0;
    });
    return out;
}

// Appends its parameters to params in the order of its placeholders, so a caller must add any
// later parameters after calling it, as page does for LIMIT and OFFSET.
QString GoodsPicker::where(const GoodsFilter& f, QVariantList& params) const {
    switch (f.by) {
    case GoodsFilter::By::All:
        return {};
    case GoodsFilter::By::Category:
        params << f.value;
        return QStringLiteral(" WHERE type = ?");
    case GoodsFilter::By::Text: {
        QStringList parts;
        for (const char* c : {"code", "name", "type", "shape", "short", "txm_code"}) {
            parts << db_.containsExpr(QStringLiteral("upper(%1)").arg(QLatin1String(c)),
                                      QStringLiteral("upper(?)"));
            params << f.value;
        }
        return QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" OR "));
    }
    }
    return {};
}

int GoodsPicker::count(const GoodsFilter& f) {
    QVariantList params;
    const QString w = where(f, params);
    return db_.scalar(QStringLiteral("SELECT count(*) FROM wzdm") + w, params).toInt();
}

QList<GoodsChoice> GoodsPicker::page(const GoodsFilter& f, int index) {
    QVariantList params;
    const QString w = where(f, params);
    // Byte order of the codes, the same on both engines whatever the server locale.
    const QString byCode = db_.isPostgres() ? QStringLiteral("code COLLATE \"C\"") : QStringLiteral("code");
    // A negative index counts as 0; index 2 gives LIMIT 30 OFFSET 60.
    params << kGoodsPage << qMax(0, index) * kGoodsPage;
    QSqlQuery q =
        db_.exec(QStringLiteral("SELECT code, name, shape, units FROM wzdm%1 ORDER BY %2 LIMIT ? OFFSET ?")
                     .arg(w, byCode),
                 params);
    QList<GoodsChoice> out;
    QStringList codes;
    while (q.next()) {
        out.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                    q.value(3).toString(), QStringLiteral("0")});
        codes << out.last().code;
    }
    if (out.isEmpty()) return out;
    // Stock of the page's books in one statement: with a warehouse, its row when there is exactly one;
    // without, the book's first row.
    const QString marks = QStringList(codes.size(), QStringLiteral("?")).join(QLatin1Char(','));
    QVariantList sp;
    for (const QString& c : codes)
        sp << c;
    QString sql = QStringLiteral("SELECT code1, num FROM kc_name_all WHERE code1 IN (%1)").arg(marks);
    if (!store_.isEmpty()) {
        sql += QStringLiteral(" AND store = ?");
        sp << store_;
    }
    // Stored order makes n.first() below the earliest stored row of a book.
    sql += QStringLiteral(" ORDER BY %1").arg(db_.storedOrder());
    QHash<QString, QList<double>> nums;
    QSqlQuery s = db_.exec(sql, sp);
    while (s.next())
        nums[s.value(0).toString()].append(s.value(1).toDouble());
    const printing::NumberFormat qty = printing::NumberFormat::quantity();
    for (GoodsChoice& g : out) {
        const QList<double> n = nums.value(g.code);
        // With a warehouse, a book that has no row or several rows there keeps "0". Without one,
        // the first row's number is taken even when more rows exist.
        if (store_.isEmpty() ? !n.isEmpty() : n.size() == 1) g.stock = qty.apply(n.first());
    }
    return out;
}

QString pickWarehouse() {
    try {
        return handoff::readFirstLine(QString::fromLatin1(handoff::kCk)).trimmed();
    } catch (const Error&) {
        return {};
    }
}

} // namespace kolva::masterdata
