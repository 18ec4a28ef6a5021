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

namespace {
// Questions of the form "is there such a row?", asked of the database in one statement.
class Probes {
public:
    // The index of the answer of sql, a statement that gives a row when the answer is yes.
    int add(const QString& sql, const QVariantList& params) {
        parts_ << QStringLiteral("CASE WHEN EXISTS (%1) THEN 1 ELSE 0 END").arg(sql);
        params_ << params;
        return int(parts_.size() - 1);
    }
    QList<bool> answers(Db& db) const {
        QList<bool> out;
        if (parts_.isEmpty())
            return out;
        const QList<QVariantList> rows = db.rows(QStringLiteral("SELECT ") + parts_.join(QStringLiteral(", ")), params_);
        for (const QVariant& v : rows.value(0))
            out << (v.toInt() != 0);
        return out;
    }

private:
    QStringList parts_;
    QVariantList params_;
};

// The refusals of unknownHeaderValues, the party's first when party is given ("客户代码不存在: …"), every
// question in one statement.
QStringList headerRefusals(Db& db, const DocumentKind& kind, const QVariantMap& header, bool party) {
    Probes probes;
    auto listed = [&](const QString& table, const QString& column, const QString& value) {
        return probes.add(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(checkedIdentifier(table), checkedIdentifier(column)), {value});
    };
    const QString partyCode = header.value(kind.partyColumn).toString();
    const int partyKnown = party && !kind.partyColumn.isEmpty() && !partyCode.isEmpty() ? listed(kind.partyColumn, QStringLiteral("code"), partyCode) : -1;
    using K = HeaderField::Kind;
    const QString department = header.value(QStringLiteral("department")).toString();
    struct Asked {
        const HeaderField* field;
        QString value;
        int known = -1;      // the answer: the value is listed
        int inDepartment = -1; // a person's: an employee of the header's department
    };
    QList<Asked> asked;
    for (const HeaderField& f : kind.header) {
        const QString value = header.value(f.column).toString();
        if (f.column.isEmpty() || value.isEmpty())
            continue;
        Asked a{&f, value};
        switch (f.kind) {
        case K::Department:
            a.known = listed(QStringLiteral("department"), QStringLiteral("department"), value);
            break;
        case K::Person:
            a.known = listed(QStringLiteral("name"), QStringLiteral("name"), value);
            if (!department.isEmpty())
                a.inDepartment = probes.add(QStringLiteral("SELECT 1 FROM name WHERE name = ? AND department = ?"), {value, department});
            break;
        case K::Employee:
            a.known = listed(QStringLiteral("name"), QStringLiteral("name"), value);
            break;
        case K::Store:
            a.known = listed(QStringLiteral("ck"), QStringLiteral("storename"), value);
            break;
        case K::Choice:
            a.known = listed(f.choiceTable, f.choiceColumn, value);
            break;
        default:
            continue;
        }
        asked << a;
    }
    const QString op = header.value(QStringLiteral("input_name")).toString();
    const int operatorKnown = kind.headerColumns.contains(QStringLiteral("input_name")) && !op.isEmpty()
                                  ? probes.add(QStringLiteral("SELECT 1 FROM userunit WHERE superuser = ? UNION ALL "
                                                              "SELECT 1 FROM name WHERE name = ? AND empowers = ?"),
                                               {op, op, QStringLiteral("是")})
                                  : -1;
    const QList<bool> yes = probes.answers(db);

    QStringList refused;
    if (partyKnown >= 0 && !yes.value(partyKnown))
        refused << (kind.partyColumn == QLatin1String("xfdm") ? QStringLiteral("客户代码不存在: ") : QStringLiteral("供应商代码不存在: ")) +
                       partyCode;
    bool departmentKnown = true; // an unknown department is told once, not again for its people
    for (const Asked& a : asked) {
        const bool known = yes.value(a.known);
        if (a.field->kind == K::Department)
            departmentKnown = known;
        // Without a department the save checks say so; the person must still be an employee.
        if (a.field->kind == K::Person && known && departmentKnown && a.inDepartment >= 0 && !yes.value(a.inDepartment)) {
            refused << QStringLiteral("%1不是%2的员工: %3").arg(a.field->label, department, a.value);
            continue;
        }
        if (!known)
            refused << QStringLiteral("%1不存在: %2").arg(a.field->label, a.value);
    }
    if (operatorKnown >= 0 && !yes.value(operatorKnown))
        refused << QStringLiteral("操作员不存在: ") + op;
    return refused;
}
} // namespace

// The header values that must come from a list, checked as the window's boxes offer them: departments,
// the chosen department's people, employees, warehouses and code lists; and the operator, who must be one
// that may log on (the super user or an employee marked as an operator). Returns the refusals.
QStringList unknownHeaderValues(Db& db, const DocumentKind& kind, const QVariantMap& header) {
    return headerRefusals(db, kind, header, false);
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
    refused << headerRefusals(store.db(), kind, in.header, true);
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
