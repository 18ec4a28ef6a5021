/*
 * Reads and writes the staff register table name, passing each employee as a QStringList in
 * columns() order. Writes go through bound(), which checks the length and turns null strings into
 * empty text. update() then finds the old row by those same values, so reads, writes and lookups
 * agree on what an empty box looks like. The password and permission columns are touched only by
 * insert(), which starts them empty.
 */
#include "employeeservice.h"
#include "db.h"
#include "errors.h"

#include <QSqlQuery>

#include <stdexcept>

namespace kolva {

namespace {
QVariantList bound(const QStringList& values) {
    // A wrong count throws before any SQL runs, so a short list can never shift values into the
    // wrong columns.
    if (values.size() != EmployeeService::columns().size())
        throw std::logic_error("an employee needs every column");
    // An empty box is stored as an empty text, never as NULL, so stored rows compare by their values.
    QVariantList out;
    for (const QString& v : values)
        out << (v.isNull() ? QStringLiteral("") : v);
    return out;
}
} // namespace

const QStringList& EmployeeService::columns() {
    static const QStringList cols =
        QStringLiteral("name code sex department duty post exprience special tel mobil email native "
                       "call idcard address workdate remark")
            .split(QLatin1Char(' '));
    return cols;
}

const QStringList& EmployeeService::titles() {
    static const QStringList t = QStringLiteral("姓名,工号,性别,部门,职务,岗位,学历,专业,电话,移动电话,"
                                                "电子邮件,籍贯,职称,身份证,住址,入职时间,备注")
                                     .split(QLatin1Char(','));
    return t;
}

QList<QStringList> EmployeeService::list() {
    QList<QStringList> out;
    QSqlQuery q = db_.exec(QStringLiteral("SELECT %1 FROM name ORDER BY %2")
                               .arg(columns().join(QStringLiteral(", ")), db_.storedOrder()));
    while (q.next()) {
        QStringList e;
        for (int i = 0; i < columns().size(); ++i)
            e << (q.value(i).isNull() ? QString() : q.value(i).toString());
        out << e;
    }
    return out;
}

int EmployeeService::count() {
    // count(code) skips rows whose code is NULL.
    return db_.scalar(QStringLiteral("SELECT count(code) FROM name")).toInt();
}

QString EmployeeService::inputMethod() {
    // Takes the first userunit row in stored order; when there is no row the result is an empty
    // string.
    return db_.scalar(QStringLiteral("SELECT ime FROM userunit ORDER BY %1 LIMIT 1").arg(db_.storedOrder()))
        .toString();
}

QString EmployeeService::missing(const QStringList& e) {
    const std::pair<const char*, QString> required[] = {{"code", QStringLiteral("工号不能为空")},
                                                        {"name", QStringLiteral("姓名不能为空")},
                                                        {"department", QStringLiteral("部门不能为空")},
                                                        {"sex", QStringLiteral("性别不能为空")}};
    // Checked in this order, so when both number and name are empty the message is about the
    // number.
    for (const auto& [col, text] : required)
        if (e.value(column(QString::fromLatin1(col))).isEmpty())
            return text;
    return {};
}

QString EmployeeService::duplicate(const QStringList& e) {
    auto stored = [&](const char* col) {
        // Both sides are upper-cased, so "ab01" clashes with a stored "AB01".
        const QString value = e.value(column(QString::fromLatin1(col))).toUpper();
        return db_.scalar(QStringLiteral("SELECT count(*) FROM name WHERE upper(%1) = ?")
                              .arg(QString::fromLatin1(col)),
                          {value})
                   .toInt() > 0;
    };
    // The number is checked before the name, so a row clashing on both reports the number.
    if (stored("code"))
        return QStringLiteral("工号重复，请输入正确的工号");
    if (stored("name"))
        return QStringLiteral("姓名重复，请输入正确的姓名");
    return {};
}

void EmployeeService::insert(const QStringList& employee) {
    const QVariantList params = bound(employee);
    Db::Transaction tx(db_);
    // A new employee has no password and may not log on until authorised.
    db_.exec(QStringLiteral("INSERT INTO name (%1, secu, empowers) VALUES (%2, '', '')")
                 .arg(columns().join(QStringLiteral(", ")),
                      QStringList(columns().size(), QStringLiteral("?")).join(QStringLiteral(", "))),
             params);
    tx.commit();
}

void EmployeeService::update(const QStringList& original, const QStringList& employee) {
    // The new values bind first, for the SET placeholders, then the original ones for the WHERE
    // placeholders, matching their order in the statement.
    QVariantList params = bound(employee);
    params += bound(original);
    QStringList sets, where;
    // COALESCE lets a stored NULL match the empty text that bound() makes from a null original
    // value.
    for (const QString& c : columns()) {
        sets << c + QStringLiteral(" = ?");
        where << QStringLiteral("COALESCE(%1, '') = ?").arg(c);
    }
    const QString key = db_.storedOrder();
    Db::Transaction tx(db_);
    // The stored row is addressed by its values; only one of equal rows changes.
    QSqlQuery q =
        db_.exec(QStringLiteral("UPDATE name SET %1 WHERE %2 = (SELECT %2 FROM name WHERE %3 LIMIT 1)")
                     .arg(sets.join(QStringLiteral(", ")), key, where.join(QStringLiteral(" AND "))),
                 params);
    // Zero changed rows means the original is no longer stored; throwing before commit leaves the
    // transaction uncommitted.
    if (q.numRowsAffected() == 0)
        throw Error(QStringLiteral("该记录已被删除或修改,请刷新后再存盘"));
    tx.commit();
}

} // namespace kolva
