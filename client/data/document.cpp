#include "document.h"
#include "csv.h"
#include "db.h"
#include "errors.h"
#include "grobals.h"
#include "rounding.h"
#include "schema.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>

namespace kolva {

namespace {

const QString kGoods = QStringLiteral("wz_code");
const QString kNum = QStringLiteral("wz_num");
const QString kPrice = QStringLiteral("wz_price");

double num(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }

QString text(const QVariant& v) {
    if (v.metaType().id() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

// Goods rows by code, read in one query per 500 codes.
QHash<QString, QSqlRecord> goodsRows(Db& db, const QStringList& codes) {
    QHash<QString, QSqlRecord> out;
    QStringList unique;
    for (const QString& c : codes)
        if (!c.isEmpty() && !unique.contains(c))
            unique << c;
    for (qsizetype i = 0; i < unique.size(); i += 500) {
        const QStringList part = unique.mid(i, 500);
        QVariantList params;
        for (const QString& c : part)
            params << c;
        QSqlQuery q = db.exec(QStringLiteral("SELECT * FROM wzdm WHERE code IN (%1)")
                                  .arg(QStringList(part.size(), QStringLiteral("?")).join(QLatin1Char(','))),
                              params);
        while (q.next()) {
            const QString code = q.value(QStringLiteral("code")).toString();
            if (!out.contains(code))
                out.insert(code, q.record());
        }
    }
    return out;
}

void applyGoods(DocLine& line, const QSqlRecord& g, const QString& priceRule) {
    line.values[QStringLiteral("wz_name")] = g.value(QStringLiteral("name")).toString();
    line.values[QStringLiteral("wz_type")] = g.value(QStringLiteral("shape")).toString();
    line.values[QStringLiteral("wz_unit")] = g.value(QStringLiteral("units")).toString();
    line.values[QStringLiteral("hw_code")] = g.value(QStringLiteral("hw_code")).toString();
    if (priceRule == QStringLiteral("进价转入")) {
        line.values[kPrice] = num(g.value(QStringLiteral("ck_inprice")));
        line.values[QStringLiteral("tax_rate")] = 100.0;
    } else if (priceRule == QStringLiteral("定价转入") || priceRule == QLatin1String("list")) {
        line.values[kPrice] = num(g.value(QStringLiteral("all_price")));
        line.values[QStringLiteral("tax_rate")] = num(g.value(QStringLiteral("rate_in")));
    }
}

} // namespace

bool numberTailIsInteger(const QString& number) {
    bool ok = false;
    TgrobalsForm::codenext(number, &ok);
    return ok && !number.isEmpty();
}

QStringList DocumentStore::dayList(const QDate& day) {
    QStringList out;
    QSqlQuery q = db_.exec(QStringLiteral("SELECT code FROM %1 WHERE date1 = ? GROUP BY code ORDER BY %2")
                               .arg(kind_.headerTable, db_.binary(QStringLiteral("code"))),
                           {day});
    while (q.next())
        out << q.value(0).toString();
    return out;
}

bool DocumentStore::exists(const QString& number) {
    return db_.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE code = ?").arg(kind_.headerTable), {number}).isValid();
}

DocumentStore::Loaded DocumentStore::load(const QString& number) {
    Loaded out;
    QSqlQuery h = db_.exec(QStringLiteral("SELECT * FROM %1 WHERE code = ?").arg(kind_.headerTable), {number});
    if (h.next()) {
        const QSqlRecord r = h.record();
        for (int i = 0; i < r.count(); ++i)
            out.header.insert(r.fieldName(i).toLower(), r.value(i));
        out.header[QStringLiteral("date1")] = toDate(r.value(QStringLiteral("date1")));
        out.header[QStringLiteral("input_date")] = toDate(r.value(QStringLiteral("input_date")));
        if (out.header.contains(QStringLiteral("gfdm")))
            out.header[QStringLiteral("gfmc")] =
                db_.scalar(QStringLiteral("SELECT unitname FROM gfdm WHERE code = ?"), {out.header.value(QStringLiteral("gfdm"))})
                    .toString();
    }
    QSqlQuery q = db_.exec(QStringLiteral("SELECT %1 FROM %2 WHERE code = ? ORDER BY %3")
                               .arg(kind_.loadColumns.join(QStringLiteral(", ")), kind_.lineTable, db_.storedOrder()),
                           {number});
    qint64 id = 0;
    while (q.next()) {
        DocLine line;
        line.id = ++id;
        for (int i = 0; i < kind_.loadColumns.size(); ++i)
            line.values.insert(kind_.loadColumns[i], q.value(i));
        out.lines << line;
    }
    QStringList codes;
    for (const DocLine& l : out.lines)
        codes << l.goods();
    const auto goods = goodsRows(db_, codes);
    for (DocLine& l : out.lines)
        if (goods.contains(l.goods()))
            applyGoods(l, goods.value(l.goods()), {});
    return out;
}

bool DocumentStore::fillFromGoods(DocLine& line, const QString& priceRule) {
    const auto goods = goodsRows(db_, {line.goods()});
    if (!goods.contains(line.goods()))
        return false;
    applyGoods(line, goods.value(line.goods()), priceRule);
    return true;
}

QStringList DocumentStore::unknownGoods(const QStringList& codes) {
    const auto known = goodsRows(db_, codes);
    QStringList out;
    for (const QString& c : codes)
        if (!known.contains(c) && !out.contains(c))
            out << c;
    return out;
}

QString DocumentStore::goodsForScan(const QString& scanned) {
    if (scanned.isEmpty())
        return {};
    QVariant code = db_.scalar(QStringLiteral("SELECT code FROM wzdm WHERE code = ?"), {scanned});
    if (!code.isValid())
        code = db_.scalar(QStringLiteral("SELECT code FROM wzdm WHERE txm_code = ? ORDER BY %1").arg(db_.storedOrder()),
                          {scanned});
    return code.isValid() ? code.toString() : QString();
}

void DocumentStore::recompute(DocLine& line) const {
    const long double qty = num(line.values.value(kNum));
    const long double price = num(line.values.value(kPrice));
    const long double discount = num(line.values.value(kind_.discountColumn));
    line.values[kind_.listAmountColumn] = roundMoney(qty * price);
    line.values[kind_.netAmountColumn] = roundMoney(qty * price * discount / 100.0L);
}

Totals DocumentStore::totals(const QList<DocLine>& lines) const {
    long double net = 0, list = 0, n = 0;
    for (const DocLine& l : lines) {
        net += num(l.values.value(kind_.netAmountColumn));
        list += num(l.values.value(kind_.listAmountColumn));
        n += num(l.values.value(kNum));
    }
    return {roundMoney(net), roundMoney(list), double(n)};
}

QStringList DocumentStore::check(const QVariantMap& header, const QList<DocLine>& lines) const {
    QStringList codes;
    bool anyStored = false; // only lines with goods and a quantity are stored
    for (const DocLine& l : lines) {
        codes << l.goods();
        anyStored = anyStored || (!l.goods().isEmpty() && l.num() != 0);
    }
    if (!TgrobalsForm::can_save(codes) || !anyStored)
        return {kind_.emptyMessage};
    QStringList out;
    for (const DocumentKind::Required& r : kind_.required) {
        if (header.value(r.column).toString().isEmpty()) {
            out << r.message;
            break;
        }
    }
    const QString number = header.value(QStringLiteral("code")).toString();
    if (number.size() < 5)
        out << kind_.tooShortMessage;
    if (!number.isEmpty() && !numberTailIsInteger(number))
        out << kind_.notDigitsMessage;
    if (number.startsWith(QLatin1Char(' ')))
        out << kind_.blankFirstMessage;
    return out;
}

QStringList DocumentStore::save(QVariantMap header, QList<DocLine> lines) {
    if (const QStringList refused = check(header, lines); !refused.isEmpty())
        return refused;
    for (DocLine& l : lines)
        recompute(l);
    const Totals t = totals(lines);
    header[kind_.headerNetTotal] = t.net;
    if (!kind_.headerListTotal.isEmpty())
        header[kind_.headerListTotal] = t.list;
    const QString number = header.value(QStringLiteral("code")).toString();
    const QString store = header.value(QStringLiteral("store")).toString();

    Db::Transaction tx(db_);
    if (exists(number))
        return {kind_.duplicateMessage};
    QVariantList hv;
    for (const QString& c : kind_.headerColumns)
        hv << header.value(c);
    db_.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                 .arg(kind_.headerTable, kind_.headerColumns.join(QStringLiteral(", ")),
                      QStringList(kind_.headerColumns.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
             hv);
    Db::Statement insertLine(db_, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                      .arg(kind_.lineTable, kind_.lineColumns.join(QStringLiteral(", ")),
                                           QStringList(kind_.lineColumns.size(), QStringLiteral("?")).join(QStringLiteral(", "))));
    for (const DocLine& l : lines) {
        if (l.goods().isEmpty() || l.num() == 0)
            continue;
        QVariantList lv;
        for (const QString& c : kind_.lineColumns) {
            if (c == QLatin1String("code") || c == QLatin1String("date1") || c == QLatin1String("store"))
                lv << header.value(c);
            else if (c == QLatin1String("type1") && !kind_.stockType1.isEmpty())
                lv << kind_.stockType1;
            else
                lv << l.values.value(c);
        }
        insertLine.exec(lv);
    }
    if (kind_.stockFactor != 0) {
        TgrobalsForm g(db_);
        if (kind_.stockType1.isEmpty())
            g.cacu_kc_name_all1(kind_.lineTable, kind_.stockFactor, store, number);
        else
            g.cacu_kc_name_all2(kind_.lineTable, kind_.stockType1, kind_.stockFactor, store, number);
    }
    tx.commit();
    return {};
}

void DocumentStore::exportCsv(const QString& path, const QList<DocLine>& lines) const {
    QStringList out{kind_.csvHeader};
    for (const DocLine& l : lines) {
        QStringList fields;
        for (const QString& c : kind_.csvColumns)
            fields << text(l.values.value(c));
        out << csv::join(fields);
    }
    csv::writeLines(path, out);
}

QList<DocLine> DocumentStore::importCsv(const QString& path, const QList<DocLine>& existing) const {
    const QStringList fileLines = csv::readImport(path, kind_.csvHeaderWord);
    QSet<QString> have;
    for (const DocLine& l : existing)
        have.insert(l.goods());
    QList<DocLine> out;
    const int n = int(kind_.csvColumns.size());
    const QStringList titles = csv::split(kind_.csvHeader);
    QStringList bad; // lines with text in a number field: the file is refused
    for (qsizetype i = 1; i < fileLines.size(); ++i) {
        const QString& raw = fileLines[i];
        if (!raw.contains(QLatin1Char(',')))
            continue;
        const QStringList f = csv::fields(raw, n); // the last field takes the rest of the line
        DocLine line;
        QStringList lineBad;
        for (int c = 0; c < n; ++c) {
            const QString& col = kind_.csvColumns[c];
            const schema::Column* def = schema::table(kind_.templ) ? schema::table(kind_.templ)->column(col) : nullptr;
            if (def && def->kind == schema::Kind::Number) {
                bool ok = false;
                line.values.insert(col, csv::number(f[c], &ok));
                if (!ok)
                    lineBad << QStringLiteral("第%1行的%2不是数字: %3").arg(i + 1).arg(titles.value(c, col), f[c]);
            } else {
                line.values.insert(col, f[c]);
            }
        }
        const QString goods = line.goods().trimmed();
        if (goods.isEmpty() || have.contains(goods))
            continue;
        bad << lineBad;
        line.values[kGoods] = goods;
        have.insert(goods);
        out << line;
    }
    if (!bad.isEmpty()) {
        constexpr int kShown = 10;
        QStringList message = bad.mid(0, kShown);
        if (bad.size() > kShown)
            message << QStringLiteral("……共%1处错误").arg(bad.size());
        message << QStringLiteral("请改正后再导入,没有导入任何数据");
        throw Error(message.join(QLatin1Char('\n')));
    }
    return out;
}

QString DocumentStore::nextNumber(const QDate& day) {
    const QStringList list = dayList(day);
    return list.isEmpty() ? QString() : TgrobalsForm::codenext(list.last());
}

} // namespace kolva
