#include "documentscript.h"
#include "db.h"
#include "errors.h"

#include <QHash>

namespace kolva {

namespace {
QHash<QString, const DocumentKind*>& kinds() {
    static QHash<QString, const DocumentKind*> all;
    return all;
}
} // namespace

void registerDocumentKind(const DocumentKind& kind) { kinds().insert(kind.word, &kind); }

const DocumentKind* documentKind(const QString& word) { return kinds().value(word, nullptr); }

QStringList documentKindWords() {
    QStringList out = kinds().keys();
    out.sort();
    return out;
}

// The header values that must come from a list, checked as the window's boxes offer them: departments,
// the chosen department's people, employees, warehouses and code lists; and the operator, who must be one
// that may log on (the super user or an employee marked as an operator). Returns the refusals.
QStringList unknownHeaderValues(Db& db, const DocumentKind& kind, const QVariantMap& header) {
    QStringList refused;
    auto listed = [&](const QString& table, const QString& column, const QString& value) {
        return db.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(checkedIdentifier(table), checkedIdentifier(column)),
                         {value}).isValid();
    };
    using K = HeaderField::Kind;
    const QString department = header.value(QStringLiteral("department")).toString();
    bool departmentKnown = true; // an unknown department is told once, not again for its people
    for (const HeaderField& f : kind.header) {
        const QString value = header.value(f.column).toString();
        if (f.column.isEmpty() || value.isEmpty())
            continue;
        bool known = true;
        switch (f.kind) {
        case K::Department:
            known = listed(QStringLiteral("department"), QStringLiteral("department"), value);
            departmentKnown = known;
            break;
        case K::Person:
            // Without a department the save checks say so; the person must still be an employee.
            known = listed(QStringLiteral("name"), QStringLiteral("name"), value);
            if (known && departmentKnown && !department.isEmpty() &&
                !db.scalar(QStringLiteral("SELECT 1 FROM name WHERE name = ? AND department = ?"), {value, department})
                     .isValid()) {
                refused << QStringLiteral("%1不是%2的员工: %3").arg(f.label, department, value);
                continue;
            }
            break;
        case K::Employee:
            known = listed(QStringLiteral("name"), QStringLiteral("name"), value);
            break;
        case K::Store:
            known = listed(QStringLiteral("ck"), QStringLiteral("storename"), value);
            break;
        case K::Choice:
            known = listed(f.choiceTable, f.choiceColumn, value);
            break;
        default:
            break;
        }
        if (!known)
            refused << QStringLiteral("%1不存在: %2").arg(f.label, value);
    }
    const QString op = header.value(QStringLiteral("input_name")).toString();
    if (kind.headerColumns.contains(QStringLiteral("input_name")) && !op.isEmpty() &&
        !db.scalar(QStringLiteral("SELECT 1 FROM userunit WHERE superuser = ? UNION ALL "
                                  "SELECT 1 FROM name WHERE name = ? AND empowers = ?"),
                   {op, op, QStringLiteral("是")})
             .isValid())
        refused << QStringLiteral("操作员不存在: ") + op;
    return refused;
}

QStringList importDocument(DocumentStore& store, const DocumentImport& in, QString* saved) {
    const DocumentKind& kind = store.kind();
    QStringList refused;
    if (!in.mode.isEmpty() && !store.setMode(in.mode))
        return {QStringLiteral("没有这种方式: ") + in.mode};
    QList<DocLine> lines;
    if (!in.fromDocument.isEmpty()) {
        // Only a document the window offers for the party: its own, and an order not closed.
        const QString party = in.header.value(kind.partyColumn).toString();
        if (!kind.orderImport.partyColumn.isEmpty() && !store.openOrders(party).contains(in.fromDocument))
            return {QStringLiteral("单号不在可导入的单据中: ") + in.fromDocument};
        lines = store.orderLines(in.fromDocument);
        if (lines.isEmpty())
            return {QStringLiteral("单号不存在或没有数据: ") + in.fromDocument};
    }
    if (!in.file.isEmpty())
        lines += store.importCsv(in.file, lines);
    const QString party = in.header.value(kind.partyColumn).toString();
    if (!kind.partyColumn.isEmpty() && !party.isEmpty() &&
        !store.db().scalar(QStringLiteral("SELECT 1 FROM %1 WHERE code = ?").arg(checkedIdentifier(kind.partyColumn)), {party}).isValid())
        refused << (kind.partyColumn == QLatin1String("xfdm") ? QStringLiteral("客户代码不存在: ")
                                                             : QStringLiteral("供应商代码不存在: ")) +
                       party;
    refused << unknownHeaderValues(store.db(), kind, in.header);
    QStringList codes;
    for (const DocLine& l : lines)
        codes << l.goods();
    for (const QString& c : store.unknownGoods(codes))
        refused << QStringLiteral("图书代码不存在: ") + c;
    if (!in.priceSource.isEmpty() && !kind.priceRule(in.priceSource))
        refused << QStringLiteral("没有这种价格来源: ") + in.priceSource;
    if (!refused.isEmpty())
        return refused;
    QVariantMap header = in.header;
    if (!header.value(QStringLiteral("date1")).toDate().isValid())
        header[QStringLiteral("date1")] = QDate::currentDate();
    header[QStringLiteral("input_date")] = QDate::currentDate();
    // Lines taken from another document name it where the kind keeps the number of its source.
    if (!in.fromDocument.isEmpty())
        for (const HeaderField& f : kind.header)
            if (f.kind == HeaderField::Kind::OrderImport && header.value(f.column).toString().isEmpty())
                header[f.column] = in.fromDocument;
    if (kind.completeImport)
        kind.completeImport(store.db(), header);
    const QString number = header.value(QStringLiteral("code")).toString();
    if (saved)
        *saved = number;
    for (DocLine& l : lines) {
        l.values[QStringLiteral("code")] = number;
        if (!in.priceSource.isEmpty())
            store.fillFromGoods(l, in.priceSource);
    }
    return store.save(header, lines);
}

} // namespace kolva
