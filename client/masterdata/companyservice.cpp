/*
 * Reads and writes the single company record in mycompany and keeps userunit.userunit, the name
 * that report headings print, in step with it. Values pass as a list in columns() order. load()
 * creates the default record when the table is empty. save() replaces both the record and the
 * heading in one transaction, and syncHeading() copies the stored name back.
 */
#include "companyservice.h"
#include "db.h"

#include <QSqlQuery>

#include <stdexcept>

namespace kolva {

const QStringList& CompanyService::columns() {
    static const QStringList cols{QStringLiteral("unitname"), QStringLiteral("tel"),
                                  QStringLiteral("fax"),      QStringLiteral("address"),
                                  QStringLiteral("email"),    QStringLiteral("unitnet"),
                                  QStringLiteral("bankname"), QStringLiteral("bankcode"),
                                  QStringLiteral("taxcode"),  QStringLiteral("post")};
    return cols;
}

QString CompanyService::defaultName() {
    return QStringLiteral("vevir");
}

QStringList CompanyService::load() {
    const QString select = QStringLiteral("SELECT %1 FROM mycompany ORDER BY %2 LIMIT 1")
                               .arg(columns().join(QStringLiteral(", ")), db_.storedOrder());
    QSqlQuery q = db_.exec(select);
    // An empty table gets a record holding only the default name and is then read again, so a
    // fresh database yields that record.
    if (!q.next()) {
        db_.exec(QStringLiteral("INSERT INTO mycompany (unitname) VALUES (?)"), {defaultName()});
        q = db_.exec(select);
        q.next();
    }
    QStringList values;
    for (int i = 0; i < columns().size(); ++i)
        values << (q.value(i).isNull() ? QString() : q.value(i).toString());
    return values;
}

void CompanyService::save(const QStringList& values) {
    if (values.size() != columns().size())
        throw std::logic_error("company record needs every column");
    QVariantList params;
    for (const QString& v : values)
        params << v;
    Db::Transaction tx(db_);
    // Deleting every row before the insert keeps the table at one record.
    db_.exec(QStringLiteral("DELETE FROM mycompany"));
    db_.exec(QStringLiteral("INSERT INTO mycompany (%1) VALUES (%2)")
                 .arg(columns().join(QStringLiteral(", ")),
                      QStringList(columns().size(), QStringLiteral("?")).join(QStringLiteral(", "))),
             params);
    // values.first() is unitname, the first of columns().
    db_.exec(QStringLiteral("UPDATE userunit SET userunit = ?"), {values.first()});
    tx.commit();
}

void CompanyService::syncHeading() {
    const QVariant name = db_.scalar(
        QStringLiteral("SELECT unitname FROM mycompany ORDER BY %1 LIMIT 1").arg(db_.storedOrder()));
    if (name.isValid())
        db_.exec(QStringLiteral("UPDATE userunit SET userunit = ? WHERE userunit IS NULL OR userunit <> ?"),
                 {name.toString(), name.toString()});
}

} // namespace kolva
