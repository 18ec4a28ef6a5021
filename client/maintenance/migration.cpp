/*
 * Copies an older database into the program's tables, checks what it copied and reports on the
 * result. migrate first upgrades the target. If the target already holds data, it needs the
 * replace option, no other sessions and a safety backup before going on. It then plans which
 * source table fills each schema table. Inside one Db::Transaction it clears the tables, lets a
 * Copier convert and insert each table, and, only when nothing was refused, rebuilds stock
 * balances and checks amounts before committing. Each copy appends a TableResult to the shared
 * Report, which progressLine and summaryLines turn into the text the window shows.
 */
#include "migration.h"
#include "backup.h"
#include "db.h"
#include "documentscript.h"
#include "passwords.h"
#include "schema.h"
#include "stockcheck.h"
#include "upgrade.h"

#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QStringDecoder>

#include <cmath>
#include <map>

namespace kolva::migrate {

// Sums the rows read over the report's tables; rowsWritten does the same with written rows, which
// are zero for a failed table and, after a failed migration, for all of them.
qint64 Report::rowsRead() const {
    qint64 n = 0;
    for (const TableResult& t : tables)
        n += t.read;
    return n;
}

qint64 Report::rowsWritten() const {
    qint64 n = 0;
    for (const TableResult& t : tables)
        n += t.written;
    return n;
}

namespace {

// The tables without which the old database was never delivered: master data, documents and the stock
// balance. The work, template and result tables may be missing from older versions; they stay empty.
bool required(const schema::Table& t) { return t.role != schema::Role::Work; }

// Gives the typed null for a column kind, so a bound NULL still carries the column's type: double
// for numbers, QDate for dates, QString for text.
QVariant nullOf(schema::Kind k) {
    switch (k) {
    case schema::Kind::Number: return QVariant(QMetaType::fromType<double>());
    case schema::Kind::Date: return QVariant(QMetaType::fromType<QDate>());
    case schema::Kind::Text: break;
    }
    return QVariant(QMetaType::fromType<QString>());
}

// A value of the source as the column of the program keeps it; false with why when it does not fit.
bool convert(const QVariant& in, const schema::Column& c, QVariant& out, QString& why) {
    // Missing and null values are accepted and become the kind's typed null.
    if (!in.isValid() || in.isNull()) {
        out = nullOf(c.kind);
        return true;
    }
    // The variant's own type decides how it is read for each kind of target column.
    const int type = in.metaType().id();
    switch (c.kind) {
    case schema::Kind::Text: {
        QString s;
        // Dates become ISO text, and a date-time at midnight keeps only its date: 2001-03-04 00:00
        // gives "2001-03-04", while 2001-03-04 08:15 gives "2001-03-04 08:15:00".
        if (type == QMetaType::QDate)
            s = in.toDate().toString(Qt::ISODate);
        else if (type == QMetaType::QDateTime) {
            const QDateTime dt = in.toDateTime();
            s = dt.time() == QTime(0, 0) ? dt.date().toString(Qt::ISODate) : dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        } else if (type == QMetaType::QByteArray) {
            // Raw bytes are decoded as GBK, each value on its own. Any sequence the decoder flags
            // refuses the value instead of passing on replacement characters.
            QStringDecoder dec("GBK", QStringConverter::Flag::Stateless);
            s = dec.decode(in.toByteArray());
            if (dec.hasError()) {
                why = QStringLiteral("%1 的文字不是代码页936(GBK)").arg(c.name);
                return false;
            }
        } else
            s = in.toString();
        // Fixed-width columns come padded with spaces to their width.
        qsizetype end = s.size();
        while (end > 0 && s.at(end - 1) == QLatin1Char(' '))
            --end;
        s.truncate(end);
        // A NUL character left inside the text refuses the value.
        if (s.contains(QChar(0))) {
            why = QStringLiteral("%1 含有空字符").arg(c.name);
            return false;
        }
        // An empty string stays one: a null QString would be bound as NULL.
        out = s.isEmpty() ? QVariant(QStringLiteral("")) : QVariant(s);
        return true;
    }
    case schema::Kind::Number: {
        double d = 0;
        bool ok = true;
        // Numeric and boolean variants convert directly, so true becomes 1.
        if (type == QMetaType::Double || type == QMetaType::Float || type == QMetaType::Int || type == QMetaType::LongLong ||
            type == QMetaType::UInt || type == QMetaType::ULongLong || type == QMetaType::Short || type == QMetaType::Bool)
            d = in.toDouble();
        else {
            // Any other value is read as text in the C locale, so "12.50" gives 12.5 and "abc" is
            // refused. Blank text becomes a null number, not zero.
            const QString s = in.toString().trimmed();
            if (s.isEmpty()) {
                out = nullOf(c.kind);
                return true;
            }
            d = QLocale::c().toDouble(s, &ok);
        }
        // Text that fails to parse is refused, and so is an infinite or NaN result; the message
        // quotes at most the first 40 characters of the source value.
        if (!ok || !std::isfinite(d)) {
            why = QStringLiteral("%1 不是数字: %2").arg(c.name, in.toString().left(40));
            return false;
        }
        out = d;
        return true;
    }
    case schema::Kind::Date: {
        // Date-typed values keep only their date part, and an invalid date is refused.
        if (type == QMetaType::QDate || type == QMetaType::QDateTime) {
            const QDate d = type == QMetaType::QDate ? in.toDate() : in.toDateTime().date();
            if (!d.isValid()) {
                why = QStringLiteral("%1 不是日期").arg(c.name);
                return false;
            }
            out = d;
            return true;
        }
        const QString s = in.toString().trimmed();
        if (s.isEmpty()) {
            out = nullOf(c.kind);
            return true;
        }
        // The server's own forms: a date, or a date and a time of day (which the program does not keep).
        static const QRegularExpression re(
            QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})(?:[ T]\\d{2}:\\d{2}(?::\\d{2}(?:\\.\\d{1,9})?)?)?$"));
        // "2003-07-15 14:30:00.123" matches and keeps 2003-07-15. "2003-7-15" does not match, and
        // "2003-02-30" matches but makes an invalid QDate, so both are refused.
        const auto m = re.match(s);
        const QDate d = m.hasMatch() ? QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()) : QDate();
        if (!d.isValid()) {
            why = QStringLiteral("%1 不是日期: %2").arg(c.name, s.left(40));
            return false;
        }
        out = d;
        return true;
    }
    }
    // Reached only for a kind outside the three cases above.
    return false;
}

// The row as read, for a refusal: column=value, passwords masked.
QString rowText(const QStringList& columns, const QVariantList& values) {
    // Pairs columns and values up to the shorter list. The secu column shows only NULL or
    // asterisks, never its content.
    QStringList parts;
    for (qsizetype i = 0; i < values.size() && i < columns.size(); ++i) {
        const QVariant& v = values[i];
        QString s;
        if (columns[i] == QLatin1String("secu"))
            s = v.isNull() ? QStringLiteral("NULL") : QStringLiteral("***");
        else if (!v.isValid() || v.isNull())
            s = QStringLiteral("NULL");
        else {
            // Trailing padding is dropped and long values are cut to 40 characters plus an
            // ellipsis, so a refusal line stays readable.
            s = v.toString();
            while (s.endsWith(QLatin1Char(' ')))
                s.chop(1);
            if (s.size() > 40)
                s = s.left(40) + QStringLiteral("…");
        }
        parts << columns[i] + QLatin1Char('=') + s;
    }
    return parts.join(QStringLiteral(" | "));
}

// Holds what the table copies share: the target, the options, the progress callback and the report
// each copy appends to. It keeps references, so those objects must outlive it, as they do inside
// migrate.
class Copier {
public:
    Copier(Db& db, const Options& options, const ProgressFn& progress, Report& report)
        : db_(db), options_(options), progress_(progress), report_(report) {}

    // Copies one table of the source into table t of the program; false when the table was refused.
    bool copy(Source& source, const QString& from, const schema::Table& t, int index, int count, bool write) {
        // The result is filed under the program's table name; copiedFrom is set only when the
        // source table had a different name.
        TableResult r;
        r.table = t.name;
        if (from != t.name)
            r.copiedFrom = from;
        QElapsedTimer clock;
        clock.start();
        Progress p;
        p.table = t.name;
        p.index = index;
        p.count = count;
        say(p);
        bool failed = false;
        // Marks the table failed and counts every refusal, but keeps details only up to
        // options_.listedRefusals; summaryLines reports the remainder as a count.
        auto refuse = [&](qint64 row, const QString& reason, const QString& values) {
            failed = true;
            ++r.refused;
            if (r.refusals.size() < options_.listedRefusals)
                r.refusals.append({t.name, row, reason, values});
        };
        // Declared outside the try so that a refusal raised by an exception still reaches the
        // rollback below.
        std::unique_ptr<Db::Transaction> sp;
        try {
            std::unique_ptr<TableReader> reader = source.open(from);
            const QStringList cols = reader->columns();
            // Source column -> the program's column (nullptr: left out).
            std::vector<const schema::Column*> target;
            QStringList insertCols;
            std::vector<int> insertFrom; // source index of each inserted column
            // Maps each source column to a program column. For source columns (code, junk, code):
            // insertCols is [code], insertFrom is [0], target is [code, null, null], and
            // unknownColumns gets junk and code.
            for (int i = 0; i < cols.size(); ++i) {
                const schema::Column* c = t.column(cols[i]);
                if (c && insertCols.contains(c->name))
                    c = nullptr; // a column named twice: the first one counts
                target.push_back(c);
                if (c) {
                    insertCols << c->name;
                    insertFrom.push_back(i);
                } else if (!r.unknownColumns.contains(cols[i]))
                    r.unknownColumns << cols[i];
            }
            // Program columns the source lacks are not named in the INSERT; they are only listed
            // for the summary.
            for (const schema::Column& c : t.columns)
                if (!insertCols.contains(c.name))
                    r.absentColumns << c.name;
            // Rows of kc_name_all are gathered and merged in memory before writing instead of
            // going out in chunks.
            const bool balances = t.name == QLatin1String("kc_name_all");
            // A document's number is unique in its header table.
            const int keyAt = schema::documentHeaders().contains(t.name) ? int(insertCols.indexOf(QStringLiteral("code"))) : -1;
            QHash<QString, qint64> keys;
            const int secuAt = int(insertCols.indexOf(QStringLiteral("secu")));
            std::map<std::pair<QString, QString>, QVariantList> merged; // balances by (code1, store)
            const int codeAt = int(insertCols.indexOf(QStringLiteral("code1")));
            const int storeAt = int(insertCols.indexOf(QStringLiteral("store")));
            const int numAt = int(insertCols.indexOf(QStringLiteral("num")));

            // Only a writing pass opens a transaction for the table. When write is false, because
            // an earlier table or the plan failed, rows are still read and checked so the report
            // lists every problem.
            if (write)
                sp = std::make_unique<Db::Transaction>(db_);
            // Rows per INSERT are the statement's value limit divided by columns per row, at least
            // one. For example, a limit of 1000 values and 12 columns give 83 rows per statement.
            const qsizetype perRow = std::max<qsizetype>(1, insertCols.size());
            const qsizetype chunk = std::max<qsizetype>(1, db_.valuesPerStatement() / perRow);
            const QString rowMarks = QStringLiteral("(%1)").arg(marks(perRow));
            QVariantList pending;
            qsizetype pendingRows = 0;
            // Sends all pending rows as one multi-row INSERT with one placeholder group per row,
            // then counts them as written. Nothing is sent when the table has no insertable
            // columns.
            auto flush = [&] {
                if (pendingRows == 0 || insertCols.isEmpty())
                    return;
                db_.write(QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                              .arg(t.name, insertCols.join(QStringLiteral(", ")),
                                   QStringList(pendingRows, rowMarks).join(QStringLiteral(", "))),
                          pending);
                r.written += pendingRows;
                pending.clear();
                pendingRows = 0;
            };

            QVariantList raw;
            QVariantList row;
            qint64 lastSaid = 0;
            while (true) {
                try {
                    if (!reader->next(raw))
                        break;
                } catch (const RowError& e) {
                    refuse(e.row(), e.text(), {});
                    break; // nothing after a row that cannot be read can be trusted
                }
                ++r.read;
                row.clear();
                QStringList why;
                // Every kept column is converted, and failures are collected so one refusal names
                // all bad columns of the row. A failed value is still appended so that indexes
                // like keyAt and secuAt stay aligned.
                for (size_t k = 0; k < insertFrom.size(); ++k) {
                    const int i = insertFrom[k];
                    QVariant v;
                    QString w;
                    // A source row shorter than its column list converts its missing cells as
                    // nulls.
                    if (!convert(i < raw.size() ? raw[i] : QVariant(), *target[size_t(i)], v, w))
                        why << w;
                    row << v;
                }
                if (!why.isEmpty()) {
                    refuse(reader->row(), why.join(QStringLiteral("; ")), rowText(cols, raw));
                } else if (keyAt >= 0 && !row[keyAt].isNull()) {
                    const QString key = row[keyAt].toString();
                    const auto it = keys.constFind(key);
                    if (it != keys.cend())
                        refuse(reader->row(), QStringLiteral("单号 %1 重复(第%2行已有此单号)").arg(key).arg(*it), rowText(cols, raw));
                    else
                        keys.insert(key, reader->row());
                }
                // After the first refusal nothing more of this table is written, but reading goes
                // on so the read count and refusals cover the whole table.
                if (!failed && write) {
                    // Plain passwords are hashed before writing, and the ones counted; values
                    // passwords::isHash accepts are left as they are.
                    if (secuAt >= 0) {
                        const QString secu = row[secuAt].toString();
                        if (!secu.isEmpty() && !passwords::isHash(secu)) {
                            row[secuAt] = passwords::hash(secu);
                            ++r.passwords;
                        }
                    }
                    if (balances && codeAt >= 0 && storeAt >= 0) {
                        // As the upgrade does before the balance's key: one row per book and warehouse,
                        // duplicates summed.
                        if (row[codeAt].isNull())
                            row[codeAt] = QString();
                        if (row[storeAt].isNull())
                            row[storeAt] = QString();
                        // Null code1 or store is written as empty text, the same key toString
                        // gives a null. Rows (B1, S1, 5) and (B1, S1, 3) leave one row with num 8
                        // and merged 1; the first row's other columns are kept, and a null num
                        // adds 0.
                        auto [it, fresh] = merged.try_emplace({row[codeAt].toString(), row[storeAt].toString()}, row);
                        if (!fresh) {
                            ++r.merged;
                            if (numAt >= 0)
                                it->second[numAt] = it->second[numAt].toDouble() + row[numAt].toDouble();
                        }
                    } else {
                        pending << row;
                        if (++pendingRows >= chunk)
                            flush();
                    }
                }
                // Progress is checked once every 512 rows and reported at most every 100 ms, so
                // callbacks stay cheap on large tables.
                if ((r.read & 511) == 0 && clock.elapsed() - lastSaid >= 100) {
                    lastSaid = clock.elapsed();
                    p.rows = r.read;
                    p.fraction = reader->fraction();
                    // The elapsed time has a floor of 1 ms so the rate never divides by zero.
                    p.rowsPerSecond = r.read / std::max(0.001, clock.elapsed() / 1000.0);
                    say(p);
                }
            }
            // Merged balances are written after all rows are read, in (code1, store) order,
            // followed by the last partial chunk.
            if (!failed && write) {
                for (auto& [key, values] : merged) {
                    pending << values;
                    if (++pendingRows >= chunk)
                        flush();
                }
                flush();
            }
        } catch (const DbError& e) {
            // Exceptions become a refusal with row 0, which summaryLines prints without a row
            // number; database errors add their detail in parentheses.
            refuse(0, e.text() + (e.detail().isEmpty() ? QString() : QStringLiteral(" (%1)").arg(e.detail())), {});
        } catch (const Error& e) {
            refuse(0, e.text(), {});
        }
        if (sp) {
            if (failed)
                sp->rollback();
            else
                sp->commit();
        }
        // A failed table reports zero written even when chunks were already inserted, because its
        // transaction is rolled back above.
        if (failed)
            r.written = 0;
        r.seconds = clock.elapsed() / 1000.0;
        p.rows = r.read;
        p.fraction = 1;
        p.rowsPerSecond = r.read / std::max(0.001, r.seconds);
        // The closing report marks the table done with its full row count and a fraction of 1.
        p.tableDone = true;
        say(p);
        report_.tables.push_back(std::move(r));
        return !failed;
    }

    void say(const Progress& p) {
        if (progress_)
            progress_(p);
    }

private:
    Db& db_;
    const Options& options_;
    const ProgressFn& progress_;
    Report& report_;
};

// Empties each schema table that holds at least one row, using the statement db.truncateSql gives;
// empty tables are skipped. migrate calls it inside its own transaction.
void clearAll(Db& db) {
    for (const schema::Table& t : schema::tables())
        if (db.scalar(QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(t.name)).isValid())
            db.exec(db.truncateSql(t.name));
}

// Rebuilds the balances from the documents and lists those that the old database had otherwise.
void rebuildBalances(Db& db, Report& report, const ProgressFn& progress, int index, int count) {
    Progress p;
    p.table = QStringLiteral("库存校验");
    p.index = index;
    p.count = count;
    // The balances as copied are saved to a temporary table first, so they can be compared with
    // the rebuilt ones afterwards.
    const QString snap = db.newTempName();
    db.exec(QStringLiteral("CREATE TEMPORARY TABLE %1 AS SELECT code1, store, num FROM kc_name_all").arg(snap));
    const maintenance::RebuildReport r = maintenance::rebuildStock(db, [&](int step, int steps) {
        // With an unknown step count the fraction is -1, and progressLine then leaves out the
        // percentage.
        p.fraction = steps > 0 ? double(step) / steps : -1;
        if (progress)
            progress(p);
    });
    // When rebuildStock refuses, only stockRefused is set; the copied balances stay, and no
    // comparison is made.
    if (r.refused) {
        report.stockRefused = true;
    } else {
        report.stockRebuilt = true;
        report.balanceRows = r.rows;
        report.unknownStores = r.unknownStores;
        report.unknownGoods = r.unknownGoods;
        // Lists pairs whose quantity differs, with null counted as 0, including pairs that are
        // only in the snapshot. It then adds pairs that exist only after the rebuild, with a null
        // old side. Snapshot (B1,S1,5) against rebuilt (B1,S1,8) and (B2,S1,2) gives B1 S1 5->8
        // and B2 S1 NULL->2.
        QSqlQuery q = db.exec(
            QStringLiteral("SELECT s.code1, s.store, s.num, k.num FROM %1 s LEFT JOIN kc_name_all k "
                           "ON k.code1 = s.code1 AND k.store = s.store "
                           "WHERE COALESCE(s.num, 0) <> COALESCE(k.num, 0) "
                           "UNION ALL SELECT k.code1, k.store, NULL, k.num FROM kc_name_all k WHERE NOT EXISTS "
                           "(SELECT 1 FROM %1 s WHERE s.code1 = k.code1 AND s.store = k.store) "
                           "ORDER BY 1, 2")
                .arg(snap));
        while (q.next()) {
            BalanceChange c;
            c.code = q.value(0).toString();
            c.store = q.value(1).toString();
            if (!q.value(2).isNull())
                c.stored = q.value(2).toDouble();
            if (!q.value(3).isNull())
                c.rebuilt = q.value(3).toDouble();
            report.balances.append(c);
        }
    }
    // The snapshot is dropped in both branches before the step is reported done.
    db.exec(QStringLiteral("DROP TABLE %1").arg(snap));
    p.fraction = 1;
    p.tableDone = true;
    if (progress)
        progress(p);
}

} // namespace

// True when the database holds more than a new one brings. That means more than one userunit row,
// or any row in another table that upgrade::holdsOnlyItsOwnValues does not accept.
bool holdsData(Db& db) {
    for (const schema::Table& t : schema::tables()) {
        if (t.name == QLatin1String("userunit")) {
            if (db.number(QStringLiteral("SELECT count(*) FROM userunit")) > 1)
                return true;
        } else if (upgrade::holdsOnlyItsOwnValues(db, t.name)) {
            continue; // the choice lists a new database brings
        } else if (db.scalar(QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(t.name)).isValid()) {
            return true;
        }
    }
    return false;
}

Report migrate(Db& db, Source& source, const Options& options, const ProgressFn& progress) {
    QElapsedTimer clock;
    clock.start();
    // The balances are rebuilt from the lines of the registered document kinds: without them every balance
    // would go. A program that migrates registers them first.
    if (documentKindWords().isEmpty())
        throw Error(QStringLiteral("程序内部错误: 单据种类没有登记,不能重算库存"));
    Report report;
    report.source = source.description();
    // Upgrading first gives the target the current tables before it is tested for data and filled.
    upgrade::run(db);
    // A target with data needs the replace option and no other sessions. It is then backed up, and
    // the backup's path goes into the report.
    if (holdsData(db)) {
        if (!options.replace)
            throw Error(kTargetNotEmpty);
        if (const int others = maintenance::otherSessions(db); others > 0)
            throw Error(QStringLiteral("还有%1个其他连接在使用数据库,请先退出其他客户端").arg(others));
        report.backup = maintenance::safetyBackup(db, QStringLiteral("before_migrate"));
    }

    // Which table of the source fills which table of the program.
    const QStringList found = source.tables();
    const QSet<QString> have(found.cbegin(), found.cend());
    // Tables the source could not read, each with its reason.
    const QMap<QString, QString> broken = source.broken();
    QHash<QString, QString> copies; // copy -> source, as the upgrade makes a missing table
    for (const auto& [copy, from] : upgrade::tableCopies())
        copies.insert(copy, from);
    std::vector<std::pair<QString, const schema::Table*>> plan;
    // Each schema table is handled in schema order. A broken table is a problem; otherwise it is
    // copied from the same name, or from the table the upgrade would copy it from. Failing that, a
    // missing required table is a problem and a missing work table stays empty.
    for (const schema::Table& t : schema::tables()) {
        if (broken.contains(t.name)) {
            report.problems.append({t.name, 0, broken.value(t.name), {}});
        } else if (have.contains(t.name)) {
            plan.emplace_back(t.name, &t);
        } else if (copies.contains(t.name) && have.contains(copies.value(t.name))) {
            plan.emplace_back(copies.value(t.name), &t);
        } else if (required(t)) {
            report.problems.append({t.name, 0, QStringLiteral("源数据库中没有表 %1").arg(t.name), {}});
        } else {
            report.absentTables << t.name;
        }
    }
    // Source tables the schema does not know, broken ones included, are listed once and sorted.
    for (const QString& t : found)
        if (!schema::table(t))
            report.unknownTables << t;
    for (auto it = broken.cbegin(); it != broken.cend(); ++it)
        if (!schema::table(it.key()) && !report.unknownTables.contains(it.key()))
            report.unknownTables << it.key();
    report.unknownTables.sort();

    // Any planning problem makes ok false from the start, so the tables are then only read and
    // checked, not written.
    bool ok = report.problems.isEmpty();
    // Two steps are added to the count, for the balance rebuild and the amount check, so the
    // [n/count] shown in progress includes them.
    const int count = int(plan.size()) + 2;
    {
        Db::Transaction tx(db);
        clearAll(db);
        Copier copier(db, options, progress, report);
        int index = 0;
        // copy is called before "&& ok" so each table still runs after a failure and its problems
        // reach the report.
        for (const auto& [from, table] : plan)
            ok = copier.copy(source, from, *table, ++index, count, ok) && ok;
        if (ok) {
            // Lists an older version did not have get the values a new database brings.
            upgrade::fillEmptyLists(db);
            rebuildBalances(db, report, progress, ++index, count);
            Progress p;
            p.table = QStringLiteral("数据校验");
            p.index = ++index;
            p.count = count;
            maintenance::checkAmounts(db, [&](int step, int steps) {
                p.fraction = steps > 0 ? double(step) / steps : -1;
                p.tableDone = step == steps;
                if (progress)
                    progress(p);
            });
            report.amountsChecked = true;
            // This is the only commit; a refusal anywhere leaves the outer transaction
            // uncommitted.
            tx.commit();
        }
    }
    // Nothing was committed, so the written counts and the stock and check results are cleared to
    // match the database.
    if (!ok) {
        for (TableResult& t : report.tables)
            t.written = 0;
        report.balances.clear();
        report.stockRebuilt = report.amountsChecked = false;
    }
    report.ok = ok;
    report.seconds = clock.elapsed() / 1000.0;
    return report;
}

namespace {

// NaN prints as (无); other values print with up to 15 significant digits, so 12.5 gives "12.5".
QString number(double v) { return std::isnan(v) ? QStringLiteral("(无)") : QString::number(v, 'g', 15); }



} // namespace

// Shows "-" under 0.05 s, where the ratio says little, and whole rows per second otherwise: 10000
// rows in 2.5 s give 4000.
QString TableResult::rowsPerSecond() const {
    return seconds < 0.05 ? QStringLiteral("-") : QString::number(qint64(read / seconds));
}

// Index 3 of 12 for kc_name_all, 2048 rows, fraction 0.25 and 5000 rows/s give "[3/12] kc_name_all
// 2048 行  25%  5000 行/秒". The percentage is left out once the table is done.
QString progressLine(const Progress& p) {
    QString line = QStringLiteral("[%1/%2] %3").arg(p.index).arg(p.count).arg(p.table);
    if (p.rows > 0 || p.tableDone)
        line += QStringLiteral("  %1 行").arg(p.rows);
    if (p.fraction >= 0 && !p.tableDone)
        line += QStringLiteral("  %1%").arg(int(p.fraction * 100));
    if (p.rowsPerSecond > 0)
        line += QStringLiteral("  %1 行/秒").arg(qint64(p.rowsPerSecond));
    return line;
}

// Lines come in order: source and backup, a tab-separated count table with totals, per-table
// notes, unknown and absent tables, plan problems, row refusals, stock results, then the verdict.
QStringList summaryLines(const Report& r) {
    QStringList out;
    out << QStringLiteral("数据来源: %1").arg(r.source);
    if (!r.backup.isEmpty())
        out << QStringLiteral("替换前的数据库备份在: %1").arg(r.backup);
    out << QStringLiteral("%1\t%2\t%3\t%4\t%5").arg(QStringLiteral("表"), QStringLiteral("读入"), QStringLiteral("写入"),
                                                    QStringLiteral("拒绝"), QStringLiteral("行/秒"));
    for (const TableResult& t : r.tables)
        out << QStringLiteral("%1\t%2\t%3\t%4\t%5").arg(t.table).arg(t.read).arg(t.written).arg(t.refused).arg(t.rowsPerSecond());
    out << QStringLiteral("合计\t%1\t%2").arg(r.rowsRead()).arg(r.rowsWritten());
    for (const TableResult& t : r.tables) {
        if (!t.copiedFrom.isEmpty())
            out << QStringLiteral("%1: 源数据库没有此表,按升级的做法由 %2 复制").arg(t.table, t.copiedFrom);
        if (!t.absentColumns.isEmpty())
            out << QStringLiteral("%1: 源表没有列 %2,按升级的做法补为空").arg(t.table, t.absentColumns.join(QStringLiteral(", ")));
        if (!t.unknownColumns.isEmpty())
            out << QStringLiteral("%1: 本系统没有列 %2,已略去").arg(t.table, t.unknownColumns.join(QStringLiteral(", ")));
        if (t.merged > 0)
            out << QStringLiteral("%1: 同一图书同一仓库的%2行重复库存已合并").arg(t.table).arg(t.merged);
        if (t.passwords > 0)
            out << QStringLiteral("%1: %2个明文密码已加密保存").arg(t.table).arg(t.passwords);
    }
    if (!r.unknownTables.isEmpty())
        out << QStringLiteral("本系统没有的表,已略去: %1").arg(r.unknownTables.join(QStringLiteral(", ")));
    if (!r.absentTables.isEmpty())
        out << QStringLiteral("源数据库没有的表,保持为空: %1").arg(r.absentTables.join(QStringLiteral(", ")));
    for (const Refusal& p : r.problems)
        out << QStringLiteral("错误: 表 %1: %2").arg(p.table, p.reason);
    for (const TableResult& t : r.tables) {
        for (const Refusal& f : t.refusals)
            out << (f.row > 0 ? QStringLiteral("错误: 表 %1 第%2行: %3").arg(f.table).arg(f.row).arg(f.reason)
                              : QStringLiteral("错误: 表 %1: %2").arg(f.table, f.reason)) +
                       (f.values.isEmpty() ? QString() : QStringLiteral("\n    ") + f.values);
        // Refusals beyond the listed ones are reported only as a count.
        if (t.refused > t.refusals.size())
            out << QStringLiteral("错误: 表 %1 另有%2行被拒绝").arg(t.table).arg(t.refused - t.refusals.size());
    }
    if (r.stockRefused)
        out << QStringLiteral("期初库存表中有数据,不能进行库存校验: 库存按旧数据库保留");
    if (r.stockRebuilt) {
        out << QStringLiteral("库存校验: %1行库存; 与单据不符而重算的库存 %2 行").arg(r.balanceRows).arg(r.balances.size());
        // At most 50 balance changes are listed, and the rest as a count.
        const int shown = 50;
        for (int i = 0; i < r.balances.size() && i < shown; ++i) {
            const BalanceChange& b = r.balances[i];
            out << QStringLiteral("    %1 %2: %3 -> %4").arg(b.code, b.store, number(b.stored), number(b.rebuilt));
        }
        if (r.balances.size() > shown)
            out << QStringLiteral("    另有%1行").arg(r.balances.size() - shown);
        if (!r.unknownStores.isEmpty())
            out << QStringLiteral("仓库资料中没有的仓库: %1").arg(r.unknownStores.join(QStringLiteral(", ")));
        if (!r.unknownGoods.isEmpty())
            out << QStringLiteral("图书资料中没有的图书: %1 种").arg(r.unknownGoods.size());
    }
    if (r.amountsChecked)
        out << QStringLiteral("数据校验完毕");
    out << (r.ok ? QStringLiteral("迁移完成: %1行, 用时%2秒").arg(r.rowsWritten()).arg(r.seconds, 0, 'f', 1)
                 : QStringLiteral("迁移失败: 没有写入任何数据。请改正上面的问题后重新迁移"));
    return out;
}

} // namespace kolva::migrate
