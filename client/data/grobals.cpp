/*
 * Carries out the shared record routines: each builds its SQL from names passed through
 * checkedIdentifier and bound values, and sends it through Db. run and select are the two funnels
 * for most statements. On a DbError outside a transaction, most routines log the text and SQL,
 * show a message and return false, 0 or an unchanged result; inside a transaction every catch
 * rethrows, so the transaction's owner rolls back all of it. select refills found_, which found()
 * and seek12_1 then read. fillPairs maps a Fill variant to target/source column pairs, applied to
 * one goods code by fillGoods or to a whole table in one statement by fillAllGoods.
 */
#include "grobals.h"
#include "csv.h"
#include "db.h"
#include "errors.h"
#include "handoff.h"
#include "messages.h"
#include "rounding.h"
#include "schema.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlTableModel>

namespace kolva {

namespace {
// The texts shown after failures: kRecover after failed deletes, db_clear, tj_money1 and all_num;
// kDbFault after the exact-match seeks and tonewtable; kDuplicate through error_db and the
// any-match seeks; kOpFault after del_money_equ_0.
const QString kRecover = QStringLiteral("恢复原来数据库");
const QString kDbFault = QStringLiteral("数据库出错,恢复原来数据库");
const QString kDuplicate = QStringLiteral("数据重复,恢复原来数据库");
const QString kOpFault = QStringLiteral("操作错误,恢复原来数据库");

// Every table or column name spliced into SQL goes through here; values never do, they are bound
// as "?" parameters.
const QString& id(const QString& name) { return checkedIdentifier(name); }
} // namespace

// Shows kDuplicate whatever table is named; the table argument is not used.
void TgrobalsForm::error_db(const QString&) { messages().inform(kDuplicate); }

// With a firstText, two messages appear in turn: a failed delete shows kRecover, then kDuplicate
// through error_db.
void TgrobalsForm::fail(const QString& firstText, const QString& table) {
    if (!firstText.isEmpty())
        messages().inform(firstText);
    error_db(table);
}

// Only the SQL text and the error's own text reach the log, never params. Outside a transaction
// the failure is reported through fail and false is returned; inside one the DbError is rethrown
// untouched.
bool TgrobalsForm::run(const QString& sql, const QVariantList& params, const QString& table,
                       const QString& firstText) {
    try {
        db_.exec(sql, params);
        return true;
    } catch (const DbError& e) {
        if (db_.inTransaction())
            throw;
        qWarning("%s [%s]", qUtf8Printable(e.text()), qUtf8Printable(e.sql()));
        fail(firstText, table);
        return false;
    }
}

// found_ is cleared first, so after a failure it is empty. With exactlyOne, zero or two rows both
// give false, yet found_ still holds whatever was read. The last parameter is not used.
bool TgrobalsForm::select(const QString& sql, const QVariantList& params, const QString& failText,
                          bool exactlyOne, const QString&) {
    found_.clear();
    try {
        QSqlQuery q = db_.exec(sql, params);
        while (q.next())
            found_ << q.record();
    } catch (const DbError& e) {
        if (db_.inTransaction())
            throw;
        qWarning("%s [%s]", qUtf8Printable(e.text()), qUtf8Printable(e.sql()));
        messages().inform(failText);
        found_.clear();
        return false;
    }
    return exactlyOne ? found_.size() == 1 : !found_.isEmpty();
}

// --- work tables

bool TgrobalsForm::db_clear(const QString& table, QSqlTableModel* model) {
    // The model lets go of its table before the truncate and is pointed back at it only on
    // success, so a failure leaves it cleared.
    if (model)
        model->clear();
    try {
        db_.exec(db_.truncateSql(table));
    } catch (const DbError& e) {
        if (db_.inTransaction())
            throw;
        qWarning("%s [%s]", qUtf8Printable(e.text()), qUtf8Printable(e.sql()));
        messages().inform(kRecover);
        return false;
    }
    if (model) {
        model->setTable(table);
        model->select();
    }
    return true;
}

// The model is detached and renamed to table but not selected, so it holds no rows until its owner
// calls select.
void TgrobalsForm::close_db1(QSqlTableModel* model, const QString& table) {
    if (!model)
        return;
    model->clear();
    model->setTable(id(table));
}

// Takes the first row's userunit; no DbError is caught here, so a failure reaches the caller.
QString companyName(Db& db) { return db.scalar(QStringLiteral("SELECT userunit FROM userunit")).toString(); }

// The new table has the engine's id column first, then each template column with the type
// schema::columnType picks for this engine. Creating it and copying the template's rows share one
// transaction, so both happen or neither does. An unknown template or a failure leaves the caller
// on current.
QString TgrobalsForm::tonewtable(const QString& templ, const QString& current) {
    const schema::Table* t = schema::table(templ);
    if (!t) {
        messages().inform(kDbFault);
        return current;
    }
    const QString name = db_.newTempName();
    QStringList defs;
    for (const schema::Column& c : t->columns)
        defs << c.name + QLatin1Char(' ') + schema::columnType(db_, c);
    const QString cols = t->columnNames().join(QStringLiteral(", "));
    try {
        Db::Transaction tx(db_);
        db_.exec(QStringLiteral("CREATE TEMP TABLE %1 (%2, %3)").arg(name, db_.idColumnDdl(), defs.join(QStringLiteral(", "))));
        db_.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3").arg(name, cols, t->name));
        tx.commit();
    } catch (const DbError& e) {
        if (db_.inTransaction())
            throw;
        qWarning("%s [%s]", qUtf8Printable(e.text()), qUtf8Printable(e.sql()));
        messages().inform(kDbFault);
        return current;
    }
    return name;
}

// --- updates

void TgrobalsForm::update1(const QString& t, const QString& col, const QVariant& v) {
    // No WHERE clause: col takes v in every row of t.
    run(QStringLiteral("UPDATE %1 SET %2 = ?").arg(id(t), id(col)), {v}, t);
}

void TgrobalsForm::update11(const QString& t, const QString& col, const QDate& date) { update1(t, col, date); }

void TgrobalsForm::update2(const QString& t, const QString& setcol, const QVariant& wherev, const QString& wherecol,
                           const QVariant& setv) {
    run(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(id(t), id(setcol), id(wherecol)), {setv, wherev}, t);
}

void TgrobalsForm::update21(const QString& t, const QString& setcol, const QVariant& wherev, const QString& wherecol,
                            double currency) {
    // Money is rounded half-even to four decimals before it is stored, so a tie at the fifth
    // decimal goes to the even fourth digit.
    update2(t, setcol, wherev, wherecol, double(roundHalfEven(currency, 4)));
}

void TgrobalsForm::update22(const QString& t, const QString& setcol, const QVariant& wherev, const QString& wherecol,
                            double number) {
    update2(t, setcol, wherev, wherecol, number);
}

void TgrobalsForm::update23(const QString& t, const QString& setcol, const QVariant& wherev, const QString& wherecol,
                            const QDate& date) {
    update2(t, setcol, wherev, wherecol, date);
}

void TgrobalsForm::update33(const QString& t, const QString& setcol, const QVariant& val2, const QString& col2,
                            const QVariant& val1, const QString& col1, double number) {
    // The bindings follow the names, not the parameter order: col1 is matched with val1 and col2
    // with val2, although col2 and val2 come first in the signature.
    run(QStringLiteral("UPDATE %1 SET %2 = ? WHERE (%3 = ?) AND (%4 = ?)").arg(id(t), id(setcol), id(col1), id(col2)),
        {number, val1, val2}, t);
}

// --- deletes

void TgrobalsForm::deletefromtable3(const QString& t, const QString& col, const QVariant& v) {
    run(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(id(t), id(col)), {v}, t, kRecover);
}

void TgrobalsForm::deletefromtable4(const QString& t, const QString& col1, double number, const QString& col2,
                                    const QVariant& val1) {
    // col1 is matched with val1 and col2 with number, so the binding order is {val1, number}.
    run(QStringLiteral("DELETE FROM %1 WHERE %2 = ? AND %3 = ?").arg(id(t), id(col1), id(col2)), {val1, number}, t,
        kRecover);
}

void TgrobalsForm::deletefromtable5(const QString& t, const QString& col, const QString& rhsColumn) {
    // Compares two columns of the same row; nothing is bound.
    run(QStringLiteral("DELETE FROM %1 WHERE %2 = %3").arg(id(t), id(col), id(rhsColumn)), {}, t, kRecover);
}

void TgrobalsForm::del_money_equ_0(const QString& t, const QString& col) {
    // Only rows whose col is exactly 0 go; a NULL col is kept, since NULL = 0 is not true in SQL.
    run(QStringLiteral("DELETE FROM %1 WHERE %2 = 0").arg(id(t), id(col)), {}, t, kOpFault);
}

void TgrobalsForm::moneyed_equ_0(const QString& t) {
    // Turns NULL moneyed into 0 so later sums and zero tests see a number.
    run(QStringLiteral("UPDATE %1 SET moneyed = 0 WHERE moneyed IS NULL").arg(id(t)), {}, t);
}

void TgrobalsForm::inserttocode(const QString& t, const QVariant& v, const QString& col) {
    run(QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(id(t), id(col)), {v}, t);
}

// --- existence tests

bool TgrobalsForm::seek11(const QString& t, const QString& col, const QVariant& v) {
    // True for one or more matching rows.
    return select(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(id(t), id(col)), {v}, kDuplicate, false, t);
}

bool TgrobalsForm::seek12(const QString& t, const QString& col, const QVariant& v) {
    // Only the column is upper-cased; v is compared as given, so the caller must pass it
    // upper-cased to match.
    return select(QStringLiteral("SELECT * FROM %1 WHERE upper(%2) = ?").arg(id(t), id(col)), {v}, kDuplicate, false,
                  t);
}

bool TgrobalsForm::seek12_1(QList<QSqlRecord>& out, const QString& t, const QVariant& v, const QString& col) {
    // Copies found_ out even on failure, when it is empty.
    const bool ok = seek12(t, col, v);
    out = found_;
    return ok;
}

bool TgrobalsForm::seek1(const QString& t, const QString& col, const QString& v) {
    // A substring test with both sides upper-cased; the containment expression is the one Db
    // writes for its engine.
    const QString where = db_.containsExpr(QStringLiteral("upper(%1)").arg(id(col)), QStringLiteral("upper(?)"));
    return select(QStringLiteral("SELECT * FROM %1 WHERE %2").arg(id(t), where), {v}, kDuplicate, false, t);
}

bool TgrobalsForm::seek21(const QString& t, const QString& col, const QVariant& v) {
    // Exactly one matching row is needed: a duplicate gives false as surely as no row.
    return select(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(id(t), id(col)), {v}, kDbFault, true, t);
}

bool TgrobalsForm::seek_upper21(const QString& t, const QString& col, const QVariant& v) {
    return select(QStringLiteral("SELECT * FROM %1 WHERE upper(%2) = ?").arg(id(t), id(col)), {v}, kDbFault, true, t);
}

bool TgrobalsForm::seek22(const QString& t, const QString& col1, const QVariant& val2, const QString& col2,
                          const QVariant& val1) {
    // As in update33, col1 is matched with val1 and col2 with val2.
    return select(QStringLiteral("SELECT * FROM %1 WHERE (%2 = ?) AND (%3 = ?)").arg(id(t), id(col1), id(col2)),
                  {val1, val2}, kDbFault, true, t);
}

bool TgrobalsForm::seek3(const QString& op, const QString& word, const QString& kind) {
    // True only when empowers holds exactly one row for this operator, menu word and kind.
    return select(QStringLiteral("SELECT * FROM empowers WHERE name = ? AND menu2 = ? AND empowers = ?"),
                  {op, word, kind}, kDbFault, true, QStringLiteral("empowers"));
}

// --- goods descriptions

namespace {
// Columns each fill variant sets, and where they come from. A goods code missing from wzdm gives ''/0.
QList<QPair<QString, QString>> fillPairs(int fill) {
    // Every variant writes name, shape and units; Fill's order (Names 0 … Type 5) picks the extra
    // pairs below.
    QList<QPair<QString, QString>> p{{QStringLiteral("wz_name"), QStringLiteral("name")},
                                     {QStringLiteral("wz_type"), QStringLiteral("shape")},
                                     {QStringLiteral("wz_unit"), QStringLiteral("units")}};
    // The source "100" is a literal value, not a column. For example, Fill::PurchaseStore (2) adds
    // wz_price from ck_inprice and sets tax_rate to 100.
    switch (fill) {
    case 1: p << qMakePair(QStringLiteral("wz_price"), QStringLiteral("all_price"))
              << qMakePair(QStringLiteral("tax_rate"), QStringLiteral("rate_in")); break;
    case 2: p << qMakePair(QStringLiteral("wz_price"), QStringLiteral("ck_inprice"))
              << qMakePair(QStringLiteral("tax_rate"), QStringLiteral("100")); break;
    case 3: p << qMakePair(QStringLiteral("wz_price"), QStringLiteral("all_price"))
              << qMakePair(QStringLiteral("rate"), QStringLiteral("rate_show")); break;
    case 4: p << qMakePair(QStringLiteral("wz_price"), QStringLiteral("ck_show"))
              << qMakePair(QStringLiteral("rate"), QStringLiteral("100")); break;
    case 5: p << qMakePair(QStringLiteral("txm_code"), QStringLiteral("txm_code"))
              << qMakePair(QStringLiteral("type"), QStringLiteral("type")); break;
    default: break;
    }
    return p;
}

// Decides whether a missing goods item or NULL value becomes 0 or ''; the literal "100" counts as
// a number.
bool isNumberSource(const QString& source) {
    return source == QLatin1String("all_price") || source == QLatin1String("rate_in") ||
           source == QLatin1String("ck_inprice") || source == QLatin1String("rate_show") ||
           source == QLatin1String("ck_show") || source == QLatin1String("100");
}
} // namespace

// A failed read of wzdm shows kRecover and then kDuplicate, and the line table is left untouched.
void TgrobalsForm::fillGoods(Fill fill, const QString& t, const QString& keycol, const QString& goods) {
    QSqlRecord row;
    try {
        QSqlQuery q = db_.exec(QStringLiteral("SELECT * FROM wzdm WHERE code = ?"), {goods});
        if (q.next())
            row = q.record();
    } catch (const DbError& e) {
        if (db_.inTransaction())
            throw;
        qWarning("%s [%s]", qUtf8Printable(e.text()), qUtf8Printable(e.sql()));
        fail(kRecover, QStringLiteral("wzdm"));
        return;
    }
    QStringList sets;
    QVariantList values;
    for (const auto& [target, source] : fillPairs(int(fill))) {
        sets << id(target) + QStringLiteral(" = ?");
        // values keeps the order of sets, and goods is appended last for the WHERE placeholder. An
        // unknown goods code still runs the update, writing '' and 0.
        if (source == QLatin1String("100"))
            values << 100.0;
        else if (isNumberSource(source))
            values << (row.isEmpty() || row.value(source).isNull() ? 0.0 : row.value(source).toDouble());
        else
            values << (row.isEmpty() ? QString() : row.value(source).toString());
    }
    values << goods;
    run(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?").arg(id(t), sets.join(QStringLiteral(", ")), id(keycol)),
        values, t);
}

// One correlated subquery per target column, all in one UPDATE. LIMIT 1 keeps a duplicated wzdm
// code from failing the statement, and COALESCE writes 0 or '' for goods missing from wzdm or a
// NULL value.
void TgrobalsForm::fillAllGoods(Fill fill, const QString& t, const QString& keycol) {
    QStringList sets;
    for (const auto& [target, source] : fillPairs(int(fill))) {
        const QString empty = isNumberSource(source) ? QStringLiteral("0") : QStringLiteral("''");
        const QString expr = source == QLatin1String("100") ? QStringLiteral("100")
                             : QStringLiteral("COALESCE((SELECT w.%1 FROM wzdm w WHERE w.code = %2.%3 LIMIT 1), %4)")
                                   .arg(source, id(t), id(keycol), empty);
        sets << id(target) + QStringLiteral(" = ") + expr;
    }
    run(QStringLiteral("UPDATE %1 SET %2").arg(id(t), sets.join(QStringLiteral(", "))), {}, t, kDbFault);
}

// seekwzdm and seekwzdm_type take goods before keycol; the other wrappers take keycol first.
void TgrobalsForm::seekwzdm(const QString& t, const QString& goods, const QString& keycol) {
    fillGoods(Fill::Names, t, keycol, goods);
}
void TgrobalsForm::seekwzdm11(const QString& t, const QString& keycol, const QString& goods) {
    fillGoods(Fill::Names, t, keycol, goods);
}
void TgrobalsForm::seekwzdm1(const QString& t, const QString& keycol, const QString& goods) {
    fillGoods(Fill::PurchaseList, t, keycol, goods);
}
void TgrobalsForm::seekwzdm15(const QString& t, const QString& keycol, const QString& goods) {
    fillGoods(Fill::PurchaseStore, t, keycol, goods);
}
void TgrobalsForm::seekwzdm2(const QString& t, const QString& keycol, const QString& goods) {
    fillGoods(Fill::SalesList, t, keycol, goods);
}
void TgrobalsForm::seekwzdm25(const QString& t, const QString& keycol, const QString& goods) {
    fillGoods(Fill::SalesStore, t, keycol, goods);
}
void TgrobalsForm::seekwzdm_type(const QString& t, const QString& goods, const QString& keycol) {
    fillGoods(Fill::Type, t, keycol, goods);
}
void TgrobalsForm::towzdm(const QString& keycol, const QString& t) { fillAllGoods(Fill::Names, t, keycol); }
void TgrobalsForm::towzdm_type(const QString& keycol, const QString& t) { fillAllGoods(Fill::Type, t, keycol); }

// --- sums and counts

double TgrobalsForm::All_num1(const QString& t) { return All_num2(t, QStringLiteral("wz_num")); }

double TgrobalsForm::All_num2(const QString& t, const QString& col) {
    try {
        // Failure returns 0 with no message and nothing logged.
        return db_.number(QStringLiteral("SELECT sum(%1) FROM %2").arg(id(col), id(t)));
    } catch (const DbError&) {
        if (db_.inTransaction())
            throw;
        return 0;
    }
}

double TgrobalsForm::All_money1(const QString& t, const QString& col) {
    // The sum is rounded half-even to four decimals, as update21 rounds money.
    return double(roundHalfEven(All_num2(t, col), 4));
}

double TgrobalsForm::tj_money1(const QString& t) {
    try {
        // Unlike All_num2, a failure here shows kRecover before returning 0.
        return db_.number(QStringLiteral("SELECT sum(wz_money) FROM %1").arg(id(t)));
    } catch (const DbError&) {
        if (db_.inTransaction())
            throw;
        messages().inform(kRecover);
        return 0;
    }
}

int TgrobalsForm::all_num(const QString& t) {
    try {
        // count(code) counts only rows whose code is not NULL.
        return db_.scalar(QStringLiteral("SELECT count(code) FROM %1").arg(id(t))).toInt();
    } catch (const DbError&) {
        if (db_.inTransaction())
            throw;
        messages().inform(kRecover);
        return 0;
    }
}

void TgrobalsForm::alltabletotable1(const QString& source, const QString& dest, const QVariant& code) {
    // Copies code, wz_code, wz_num and remark only; a failure is reported under the source table's
    // name.
    run(QStringLiteral("INSERT INTO %1 (code, wz_code, wz_num, remark) SELECT code, wz_code, wz_num, remark FROM %2 "
                       "WHERE code = ?")
            .arg(id(dest), id(source)),
        {code}, source);
}

// --- files

QString TgrobalsForm::getdir() { return programDir(); }

// The first line of the hand-off file, trimmed of surrounding blanks.
QString TgrobalsForm::get_Operator() { return handoff::readFirstLine(QString::fromLatin1(handoff::kName)).trimmed(); }

QString TgrobalsForm::currentOperator() {
    try {
        // A FileError, the missing hand-off file, becomes "", meaning nobody has logged on here.
        return get_Operator();
    } catch (const FileError&) {
        return {};
    }
}

// Unlike get_Operator, the line is returned untrimmed.
QString TgrobalsForm::imename() { return handoff::readFirstLine(QString::fromLatin1(handoff::kIme)); }

// --- checks

bool TgrobalsForm::can_save(const QStringList& goodsCodes) {
    if (goodsCodes.isEmpty())
        return false;
    // The lone-code test is not trimmed, so a single code of blanks passes here though can_add1
    // would refuse it.
    return !(goodsCodes.size() == 1 && goodsCodes.first().isEmpty());
}

bool TgrobalsForm::can_add1(const QStringList& goodsCodes) {
    // An empty list passes, as no code is empty.
    for (const QString& c : goodsCodes)
        if (c.trimmed().isEmpty())
            return false;
    return true;
}

bool TgrobalsForm::isint(const QString& s) {
    bool ok = false;
    // Surrounding blanks are ignored; "12.0" or a value beyond 64 bits gives false.
    s.trimmed().toLongLong(&ok);
    return ok;
}

// Whatever csv::finite accepts counts as a number.
bool TgrobalsForm::isfloat(const QString& s) { return csv::finite(s).has_value(); }

} // namespace kolva
