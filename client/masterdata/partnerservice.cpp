/*
 * Describes the supplier and customer kinds and stores their records. One field table is filtered
 * per kind for the windows, two static descriptions give each kind's table, captions and CSV
 * layout, and PartnerService lists, loads, checks, writes, deletes, searches, exports and imports
 * rows of the kind's table. Table and column names go into SQL through checkedIdentifier, and
 * values go as bound parameters. The member discount column card_rate is numeric in storage: a
 * null or empty value reads back as "100", and text is turned into a number before writing.
 * Changes that span several statements run in a Db::Transaction that is committed only after the
 * last step.
 */
#include "partnerservice.h"
#include "csv.h"
#include "db.h"
#include "errors.h"
#include "goodscsv.h"
#include "grobals.h"

#include <QSet>
#include <QSqlQuery>

namespace kolva::masterdata {

namespace {

QStringList split(const char* s) {
    return QString::fromUtf8(s).split(QLatin1Char(','));
}

// Field order is the box order of the windows. The two bank fields have empty labels here because
// fields() fills them per kind.
const QList<PartnerField>& allFields() {
    static const QList<PartnerField> f{
        {"code", "codeEdit", "代码"},
        {"unitname", "unitnameEdit", "全称"},
        {"short", "shortEdit", "简称"},
        {"name", "nameEdit", "联系人"},
        {"tel", "TelEdit", "电话"},
        {"mobil", "MobilEdit", "移动电话"},
        {"fax", "faxEdit", "传真"},
        {"email", "emailEdit", "电子邮箱"},
        {"unitnet", "unitnetEdit", "单位网址"},
        {"post", "postEdit", "邮编"},
        {"qq", "qqEdit", "QQ号"},
        {"taxcode", "taxcodeEdit", "纳税号"},
        {"bankname", "banknameEdit", ""},
        {"bankcode", "bankcodeEdit", ""},
        {"bankname2", "bankname2Edit", "开户银行2"},
        {"bankcode2", "bankcode2Edit", "银行账号2"},
        {"region", "regionBox", "所属地区"},
        {"address", "addressEdit", "地址"},
        {"hc_unitname", "hc_unitnameedit", "货场名称"},
        {"hc_tel", "Hc_telEdit", "货场电话"},
        {"hc_address", "hc_addressEdit", "货场地址"},
        {"card", "cardEdit", "会员卡号"},
        {"card_rate", "card_rateEdit", "会员折扣"},
        {"remark", "remarkEdit", "备注"},
    };
    return f;
}

bool isMembership(const QString& column) {
    return column == QLatin1String("card") || column == QLatin1String("card_rate");
}

// Text from which csv::finite gives no number is stored as 100, so "85" stores 85.
double memberDiscount(const QString& text) {
    return csv::finite(text).value_or(100);
}

} // namespace

// --- kinds

QList<PartnerField> PartnerKind::fields(const std::function<bool(const QString&)>& shown) const {
    // f is a copy, so putting in the kind's bank labels never changes the shared table.
    QList<PartnerField> out;
    for (PartnerField f : allFields()) {
        if (!shown(f.column)) continue;
        if (f.column == QLatin1String("bankname"))
            f.label = bankLabel;
        else if (f.column == QLatin1String("bankcode"))
            f.label = bankCodeLabel;
        out << f;
    }
    return out;
}

QList<PartnerField> PartnerKind::recordFields() const {
    // The membership columns card and card_rate are kept only for a kind with membership set.
    return fields([this](const QString& c) { return membership || !isMembership(c); });
}

QList<PartnerField> PartnerKind::addFields() const {
    // Leaves out the second bank and the goods yard columns; this filter does not look at
    // membership.
    static const QStringList left{"bankname2", "bankcode2", "hc_unitname", "hc_tel", "hc_address"};
    return fields([](const QString& c) { return !left.contains(c); });
}

const PartnerKind& PartnerKind::suppliers() {
    // The CSV titles and columns match by position, 22 of each here. importCsv takes the code from
    // field 0 and the full name from field 1, so both lists keep that order.
    static const PartnerKind k{
        "gfdm",
        "TgfdmForm",
        "Tgfdm_cxForm",
        "Tgfdm_addForm",
        "TgfdmselForm",
        "供应商资料",
        "供应商资料-增加",
        "供应商选择 ",
        "供应商总数：",
        "in_name",
        false,
        "开户银行1",
        "银行账号1",
        "供应商名称",
        split("供应商代码,供应商名称,简称,联系人,地址,所属地区,电话,移动电话,传真,"
              "电子邮箱,qq号,单位网址,邮编,开户银行,银行账号,"
              "纳税号,货场电话,货场地址,货场名称,备注,开户银行2,银行账号2"),
        split("code,unitname,short,name,address,region,tel,mobil,fax,email,qq,unitnet,post,bankname,bankcode,"
              "taxcode,hc_tel,hc_address,hc_unitname,remark,bankname2,bankcode2"),
        "供方代码",
        "供货单位",
    };
    return k;
}

const PartnerKind& PartnerKind::customers() {
    // 24 titles and 24 columns, with card and card_rate at positions 4 and 5; membership is true,
    // so the record window shows them.
    static const PartnerKind k{
        "xfdm",
        "TxfdmForm",
        "Txfdm_cxForm",
        "Txfdm_addForm",
        "TxfdmselForm",
        "客户资料",
        "客户资料-增加",
        "客户选择 ",
        "客户总数：",
        "show_name",
        true,
        "开户银行",
        "银行账号",
        "客户名称",
        split("客户代码,客户名称,简称,联系人,会员卡号,会员折扣,地址,所属地区,电话,移动电话,传真,"
              "电子邮箱,qq号,单位网址,邮编,开户银行,银行账号,纳税号,"
              "货场电话,货场地址,货场名称,备注,开户银行2,银行账号2"),
        split("code,unitname,short,name,card,card_rate,address,region,tel,mobil,fax,email,qq,unitnet,post,"
              "bankname,"
              "bankcode,taxcode,hc_tel,hc_address,hc_unitname,remark,bankname2,bankcode2"),
        "客户代码",
        "客户",
    };
    return k;
}

// --- service

QStringList PartnerService::columns() const {
    // load and search select these columns in this order, and partnerFrom reads them back by
    // position.
    QStringList out;
    for (const PartnerField& f : kind_.recordFields())
        out << f.column;
    return out;
}

bool PartnerService::exists(const QString& sql, const QVariantList& params) {
    // sql must contain %1, which is replaced with the kind's table.
    return db_.scalar(sql.arg(checkedIdentifier(kind_.table)), params).toInt() > 0;
}

QStringList PartnerService::listCodes() {
    QStringList out;
    QSqlQuery q = db_.exec(QStringLiteral("SELECT code FROM %1 ORDER BY %2")
                               .arg(checkedIdentifier(kind_.table), db_.storedOrder()));
    while (q.next())
        out << q.value(0).toString();
    return out;
}

int PartnerService::count() {
    return db_.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(checkedIdentifier(kind_.table))).toInt();
}

namespace {
// A value is read by its index in the select list. A card_rate that is null or empty becomes
// "100", and any other value becomes shortest text, so 85.0 reads "85" and 37.5 reads "37.5".
Record partnerFrom(const QSqlQuery& q, const QStringList& columns) {
    Record r;
    for (int i = 0; i < columns.size(); ++i) {
        const QVariant v = q.value(i);
        if (columns[i] == QLatin1String("card_rate"))
            r.insert(columns[i],
                     v.isNull() || v.toString().isEmpty() ? QStringLiteral("100") : numberText(v.toDouble()));
        else
            r.insert(columns[i], v.toString());
    }
    return r;
}
} // namespace

std::optional<Record> PartnerService::load(const QString& code) {
    const QStringList cols = columns();
    QSqlQuery q = db_.exec(QStringLiteral("SELECT %1 FROM %2 WHERE code = ?")
                               .arg(cols.join(QStringLiteral(", ")), checkedIdentifier(kind_.table)),
                           {code});
    // No row with this code gives nullopt.
    if (!q.next()) return std::nullopt;
    return partnerFrom(q, cols);
}

bool PartnerService::isUsed(const QString& code) {
    // Counts the rows of the kind's usedTable whose column named after the kind's table holds this
    // code.
    return db_.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ?")
                          .arg(checkedIdentifier(kind_.usedTable), checkedIdentifier(kind_.table)),
                      {code})
               .toInt() > 0;
}

bool PartnerService::remove(const QString& code) {
    // The usage test and the delete share one transaction, and the early return skips the commit.
    Db::Transaction tx(db_);
    if (isUsed(code)) return false;
    db_.exec(QStringLiteral("DELETE FROM %1 WHERE code = ?").arg(checkedIdentifier(kind_.table)), {code});
    tx.commit();
    return true;
}

QString PartnerService::proposeCode(const QStringList& listedCodes) {
    // The next code comes from TgrobalsForm::codenext_gxfdm, given the kind's table and the codes
    // already listed.
    return TgrobalsForm(db_).codenext_gxfdm(kind_.table, listedCodes);
}

// Returns only the first failure, in this order: duplicate code, duplicate full name, leading
// space in code, leading space in name, then duplicate card for a kind with membership. The
// duplicate tests ignore case, so a stored "A01" refuses "a01".
QList<Failure> PartnerService::newRecordTests(const Record& r, bool leadingSpaces) {
    const QString code = r.value(QStringLiteral("code"));
    const QString name = r.value(QStringLiteral("unitname"));
    if (!code.isEmpty() &&
        exists(QStringLiteral("SELECT count(*) FROM %1 WHERE upper(code) = upper(?)"), {code}))
        return {{QStringLiteral("代码重复，请输入正确的代码"), {}}};
    if (!name.isEmpty() &&
        exists(QStringLiteral("SELECT count(*) FROM %1 WHERE upper(unitname) = upper(?)"), {name}))
        return {{QStringLiteral("全称重复，请输入正确的全称"), {}}};
    if (leadingSpaces && code.startsWith(QLatin1Char(' ')))
        return {{QStringLiteral("代码第一位不能为空"), {}}};
    if (leadingSpaces && name.startsWith(QLatin1Char(' ')))
        return {{QStringLiteral("名称第一位不能为空"), {}}};
    const QString card = r.value(QStringLiteral("card"));
    if (kind_.membership && !card.isEmpty() &&
        exists(QStringLiteral("SELECT count(*) FROM %1 WHERE upper(card) = upper(?)"), {card}))
        return {{QStringLiteral("卡号重复，请输入正确的卡号"), {}}};
    return {};
}

void PartnerService::write(const Record& r, bool isNew, const QString& storedCode) {
    QStringList cols;
    QVariantList values;
    // Columns come from the record's keys, so only the boxes the window holds are written, and
    // card_rate goes through memberDiscount.
    for (auto it = r.cbegin(); it != r.cend(); ++it) {
        cols << checkedIdentifier(it.key());
        if (it.key() == QLatin1String("card_rate"))
            values << memberDiscount(it.value());
        else
            values << it.value();
    }
    const QString& t = checkedIdentifier(kind_.table);
    if (isNew) {
        db_.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                     .arg(t, cols.join(QStringLiteral(", ")),
                          QStringList(cols.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
                 values);
    } else {
        QStringList sets;
        for (const QString& c : cols)
            sets << c + QStringLiteral(" = ?");
        // The stored code is bound last, for the WHERE clause, after one value for each SET
        // column.
        values << storedCode;
        db_.exec(QStringLiteral("UPDATE %1 SET %2 WHERE code = ?").arg(t, sets.join(QStringLiteral(", "))),
                 values);
    }
}

// The three required-field checks all run and are returned together. Duplicate and leading-space
// tests run only for a new record, inside the same transaction as the insert.
QList<Failure> PartnerService::save(const Record& r, bool isNew, const QString& storedCode) {
    QList<Failure> f;
    if (r.value(QStringLiteral("code")).isEmpty()) f.append({QStringLiteral("代码不能为空"), {}});
    if (r.value(QStringLiteral("unitname")).isEmpty()) f.append({QStringLiteral("全称不能为空"), {}});
    if (r.value(QStringLiteral("region")).isEmpty()) f.append({QStringLiteral("所属地区不能为空"), {}});
    if (!f.isEmpty()) return f;
    Db::Transaction tx(db_);
    if (isNew) {
        f = newRecordTests(r, true);
        if (!f.isEmpty()) return f;
    }
    write(r, isNew, storedCode);
    tx.commit();
    return {};
}

// The duplicate code test runs before the empty-field checks and has its own wording. Leading
// spaces are allowed here, and region is not required.
QList<Failure> PartnerService::saveAdded(const Record& r) {
    Db::Transaction tx(db_);
    const QString code = r.value(QStringLiteral("code"));
    if (!code.isEmpty() &&
        exists(QStringLiteral("SELECT count(*) FROM %1 WHERE upper(code) = upper(?)"), {code}))
        return {{QStringLiteral("代码重复，请重新输入代码"), {}}};
    QList<Failure> f;
    if (code.isEmpty()) f.append({QStringLiteral("代码不能为空"), {}});
    if (r.value(QStringLiteral("unitname")).isEmpty()) f.append({QStringLiteral("全称不能为空"), {}});
    if (!f.isEmpty()) return f;
    f = newRecordTests(r, false);
    if (!f.isEmpty()) return f;
    write(r, true, {});
    tx.commit();
    return {};
}

QList<Failure> PartnerService::saveFound(const Record& r, const QString& storedCode) {
    // The search window's save stops at the first missing field and runs no duplicate tests.
    if (r.value(QStringLiteral("code")).isEmpty()) return {{QStringLiteral("代码不能为空"), {}}};
    if (r.value(QStringLiteral("unitname")).isEmpty()) return {{QStringLiteral("全称不能为空"), {}}};
    Db::Transaction tx(db_);
    write(r, false, storedCode);
    tx.commit();
    return {};
}

QList<Record> PartnerService::search(const QString& text) {
    QStringList where;
    QVariantList params;
    // One case-insensitive contains test each for code, full name, contact and address, joined
    // with OR, so the text is bound once for each of the four columns.
    for (const char* c : {"code", "unitname", "name", "address"}) {
        where << db_.containsExpr(QStringLiteral("upper(%1)").arg(QLatin1String(c)),
                                  QStringLiteral("upper(?)"));
        params << text;
    }
    const QStringList cols = columns();
    QSqlQuery q = db_.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4")
                               .arg(cols.join(QStringLiteral(", ")), checkedIdentifier(kind_.table),
                                    where.join(QStringLiteral(" OR ")), db_.storedOrder()),
                           params);
    QList<Record> out;
    while (q.next())
        out << partnerFrom(q, cols);
    return out;
}

int PartnerService::exportCsv(const QString& path) {
    QSqlQuery q = db_.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                               .arg(kind_.csvColumns.join(QStringLiteral(", ")),
                                    checkedIdentifier(kind_.table), db_.storedOrder()));
    // Columns are written in the kind's CSV order under its titles. A null member discount is
    // exported empty, and a stored one as shortest text.
    return writeExport(path, kind_.csvTitles, q, [this](int i, const QVariant& v) {
        if (kind_.csvColumns[i] == QLatin1String("card_rate"))
            return v.isNull() ? QString() : numberText(v.toDouble());
        return v.toString();
    });
}

ImportResult PartnerService::importCsv(const QString& path, const ImportProgress& progress) {
    // Reads the file's lines, with readImport checking the kind's header word.
    const QStringList lines = csv::readImport(path, kind_.headerWord);
    // -1 for a kind with no card_rate column, which skips the discount handling.
    const int rate = int(kind_.csvColumns.indexOf(QStringLiteral("card_rate")));
    Db::Transaction tx(db_);
    // The known codes and names are loaded once and grown with each inserted line, so a repeat
    // within the file is left out as well. These tests are exact, unlike the upper() tests used
    // when saving.
    QSet<QString> codes = storedValues(db_, kind_.table, QStringLiteral("code"));
    QSet<QString> names = storedValues(db_, kind_.table, QStringLiteral("unitname"));
    BatchInsert insert(db_, kind_.table, kind_.csvColumns);
    csv::NumberErrors bad; // a member discount holding text refuses the file
    const ImportResult result =
        importLines(lines, int(kind_.csvColumns.size()), progress, [&](QStringList& f, int line) {
            // A line is left out when its code is empty, or when its code or full name is already
            // known.
            if (f[0].isEmpty() || codes.contains(f[0]) || names.contains(f[1])) return false;
            QVariantList row(f.cbegin(), f.cend());
            if (rate >= 0) {
                // An empty member discount means no discount (100), as in the windows.
                bool ok = true;
                row[rate] = f[rate].trimmed().isEmpty() ? 100.0 : csv::number(f[rate], &ok);
                if (!ok) bad.add(line, kind_.csvTitles.value(rate), f[rate]);
            }
            insert.add(row);
            codes.insert(f[0]);
            names.insert(f[1]);
            return true;
        });
    // Runs before the batch is flushed and the transaction committed, so a file with any text in a
    // member discount stores nothing.
    bad.refuseIfAny();
    insert.flush();
    tx.commit();
    return result;
}

// Gives the distinct non-empty regions in stored order. A non-empty containing keeps only the
// names that include it, and an empty one keeps all of them.
QStringList regionNames(Db& db, const QString& containing) {
    QStringList out;
    QSqlQuery q = db.exec(QStringLiteral("SELECT region FROM region ORDER BY %1").arg(db.storedOrder()));
    while (q.next()) {
        const QString r = q.value(0).toString();
        if (!r.isEmpty() && !out.contains(r) && (containing.isEmpty() || r.contains(containing))) out << r;
    }
    return out;
}

} // namespace kolva::masterdata
