/*
 * Names the basic tables a document depends on, each with the prompt shown and the window class
 * that fills it, and reads values from them for choice boxes. Table and column names pass through
 * checkedIdentifier before they go into SQL text, while the department value is bound as a
 * parameter.
 */
#include "basiclists.h"
#include "db.h"

#include <QSqlQuery>

namespace kolva {

const std::vector<BasicList>& basicLists() {
    // Built once, on the first call; the order here is the order in which the lists are checked
    // and asked for.
    static const std::vector<BasicList> lists{
        {QStringLiteral("units"), QStringLiteral("计量单位未输入,请输入数据"), QStringLiteral("TunitsForm")},
        {QStringLiteral("mycompany"), QStringLiteral("本单位资料未输入,请输入数据"),
         QStringLiteral("TmycompanyForm")},
        {QStringLiteral("department"), QStringLiteral("部门资料未输入,请输入数据"),
         QStringLiteral("TdepartmentForm")},
        {QStringLiteral("region"), QStringLiteral("地区资料未输入,请输入数据"),
         QStringLiteral("TregionForm")},
        {QStringLiteral("ck"), QStringLiteral("仓库资料未输入,请输入数据"), QStringLiteral("TckForm")},
        {QStringLiteral("wzdml"), QStringLiteral("商品类别未输入,请输入数据"), QStringLiteral("TwzdmlForm")},
        {QStringLiteral("wzdm"), QStringLiteral("商品资料未输入,请输入数据"), QStringLiteral("TWzdmform")},
        {QStringLiteral("gfdm"), QStringLiteral("供应商资料未输入,请输入数据"), QStringLiteral("TgfdmForm")},
        {QStringLiteral("xfdm"), QStringLiteral("客户资料未输入,请输入数据"), QStringLiteral("TxfdmForm")},
        {QStringLiteral("name"), QStringLiteral("员工资料未输入,请输入数据"), QStringLiteral("TNameForm")},
        {QStringLiteral("sfk"), QStringLiteral("收付款资料未输入,请输入数据"), QStringLiteral("TsfkForm")},
        {QStringLiteral("rmb"), QStringLiteral("币种汇率未输入,请输入数据"), QStringLiteral("TrmbForm")},
        {QStringLiteral("base"), QStringLiteral("数据选择未输入,请输入数据"), QStringLiteral("TbaseForm")},
    };
    return lists;
}

bool basicListEmpty(Db& db, const QString& table) {
    // Reads at most one row; a result that is not a valid value is taken as an empty table.
    return !db.scalar(QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(checkedIdentifier(table))).isValid();
}

QStringList columnValues(Db& db, const QString& table, const QString& column) {
    QStringList out;
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                              .arg(checkedIdentifier(column), checkedIdentifier(table), db.storedOrder()));
    while (q.next()) {
        // NULL and empty values are both dropped, so the list can be shorter than the table.
        const QString v = q.value(0).isNull() ? QString() : q.value(0).toString();
        if (!v.isEmpty())
            out << v;
    }
    return out;
}

QStringList employeesOf(Db& db, const QString& department) {
    QStringList out;
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT name FROM name WHERE department = ? ORDER BY %1").arg(db.storedOrder()),
        {department});
    // Unlike columnValues, NULL names are kept as empty strings, giving one entry per matching
    // row.
    while (q.next())
        out << (q.value(0).isNull() ? QString() : q.value(0).toString());
    return out;
}

} // namespace kolva
