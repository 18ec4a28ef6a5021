/*
 * Checks a document kind's description against the schema and against itself, and collects every
 * contradiction as text instead of stopping at the first. validate works out once the set of
 * values a header can hold and the set a line can hold. It then runs each check in turn over a
 * shared Findings collector, so messages come out in check order, each prefixed with the kind's
 * word. Many checks treat an empty column set as an unknown table. Validating a settlement checks
 * its own fields first, then appends the findings of validating the document kind it embeds as its
 * header.
 */
#include "kindcheck.h"
#include "csv.h"
#include "schema.h"
#include "settlement.h"

#include <QSet>

namespace kolva {

namespace {

using K = HeaderField::Kind;

// Collects the contradictions of one description, each as "word: field: what is wrong".
class Findings {
public:
    // An empty word is labelled "(no word)" so messages keep a prefix; validate reports the
    // missing word itself as a separate finding.
    explicit Findings(const QString& word) : word_(word.isEmpty() ? QStringLiteral("(no word)") : word) {}
    void add(const QString& field, const QString& what) {
        // For example, word "sale", field "header[2]" and what "no column" give "sale: header[2]:
        // no column".
        out_ << QStringLiteral("%1: %2: %3").arg(word_, field, what);
    }
    // Each check is written as the condition that must hold; a finding is added only when it
    // fails.
    void require(bool ok, const QString& field, const QString& what) {
        if (!ok) add(field, what);
    }
    QStringList list() const { return out_; }

private:
    QString word_;
    QStringList out_;
};

QString at(const char* list, qsizetype i) {
    // For example, at("lineColumns", 3) gives "lineColumns[3]".
    return QStringLiteral("%1[%2]").arg(QLatin1String(list)).arg(i);
}
QString quoted(const QString& s) {
    return QLatin1Char('"') + s + QLatin1Char('"');
}

// The columns of a table of the schema; empty when there is no such table.
QSet<QString> columnsOf(const QString& table) {
    QSet<QString> out;
    // A null table means the name is unknown to the schema, so the set stays empty.
    if (const schema::Table* t = schema::table(table))
        for (const schema::Column& c : t->columns)
            out.insert(c.name);
    return out;
}

// Every listed name is in the set.
void allIn(Findings& f, const QStringList& names, const QSet<QString>& known, const char* field,
           const QString& what) {
    // One finding for each missing name, indexed by its position in the list.
    for (qsizetype i = 0; i < names.size(); ++i)
        f.require(known.contains(names[i]), at(field, i), quoted(names[i]) + what);
}

void noDuplicates(Findings& f, const QStringList& names, const QString& field) {
    QSet<QString> seen;
    // Each occurrence after the first is reported, so a name listed three times gives two
    // findings.
    for (const QString& n : names) {
        if (seen.contains(n)) f.add(field, quoted(n) + QStringLiteral(" appears twice"));
        seen.insert(n);
    }
}

// What a line of the kind can hold: what it stores and loads, what goods fill in, what the amounts and
// the stock column compute, what its window table and an order's lines bring.
QSet<QString> lineValues(const DocumentKind& k) {
    // Starts from the columns of the template table, then adds what is stored, loaded and brought
    // in from orders.
    QSet<QString> out = columnsOf(k.templ);
    for (const QStringList* list : {&k.lineColumns, &k.loadColumns, &k.orderImport.intoColumns})
        for (const QString& c : *list)
            out.insert(c);
    // These goods values count as line values whatever the tables hold.
    for (const char* c : {"code", "wz_code", "wz_num", "wz_name", "wz_type", "wz_unit", "hw_code"})
        out.insert(QLatin1String(c));
    // The net amount exists only on valued lines; Discounted adds the list amount and the discount
    // column.
    if (k.valuation != DocumentKind::Valuation::None) out.insert(k.netAmountColumn);
    if (k.valuation == DocumentKind::Valuation::Discounted) out << k.listAmountColumn << k.discountColumn;
    if (!k.stockColumn.isEmpty()) out.insert(k.stockColumn);
    return out;
}

// What a header being saved can hold: its stored columns, the window's fields, the number, dates and
// operator the window adds, and the answer to the kind's question.
QSet<QString> headerValues(const DocumentKind& k) {
    // The stored columns count even if the header table lacks them; checkTables reports that
    // mismatch separately.
    QSet<QString> out(k.headerColumns.cbegin(), k.headerColumns.cend());
    for (const HeaderField& h : k.header)
        if (!h.column.isEmpty()) out.insert(h.column);
    // The number, the date and the input stamps count as header values without being listed
    // anywhere.
    out << QStringLiteral("code") << k.dateColumn << QStringLiteral("input_date")
        << QStringLiteral("input_name");
    if (!k.answerKey.isEmpty()) out.insert(k.answerKey);
    return out;
}

void checkTables(Findings& f, const DocumentKind& k) {
    // The header table must be both named and found in the schema.
    f.require(!k.headerTable.isEmpty() && schema::table(k.headerTable), QStringLiteral("headerTable"),
              quoted(k.headerTable) + QStringLiteral(" is not a table"));
    const QSet<QString> header = columnsOf(k.headerTable);
    // When the header table is unknown the set is empty, so only the headerTable finding appears,
    // not a date finding as well.
    f.require(header.isEmpty() || header.contains(k.dateColumn), QStringLiteral("dateColumn"),
              quoted(k.dateColumn) + QStringLiteral(" is not a column of ") + k.headerTable);
    allIn(f, k.headerColumns, header, "headerColumns",
          QStringLiteral(" is not a column of ") + k.headerTable);
    noDuplicates(f, k.headerColumns, QStringLiteral("headerColumns"));
    // A kind without goods lines must declare nothing that belongs to lines, and the line-table
    // checks below are skipped.
    if (!k.goodsLines) {
        f.require(k.movements.isEmpty() && k.sideRows.isEmpty() && k.lineColumns.isEmpty(),
                  QStringLiteral("goodsLines"),
                  QStringLiteral("a kind without goods lines stores no lines, movements or side rows"));
        return;
    }
    f.require(schema::table(k.lineTable), QStringLiteral("lineTable"),
              quoted(k.lineTable) + QStringLiteral(" is not a table"));
    f.require(schema::table(k.templ), QStringLiteral("templ"),
              quoted(k.templ) + QStringLiteral(" is not a table"));
    const QSet<QString> line = columnsOf(k.lineTable);
    allIn(f, k.lineColumns, line, "lineColumns", QStringLiteral(" is not a column of ") + k.lineTable);
    allIn(f, k.loadColumns, line, "loadColumns", QStringLiteral(" is not a column of ") + k.lineTable);
    noDuplicates(f, k.lineColumns, QStringLiteral("lineColumns"));
    // Stored lines must carry the document number and the goods identity columns.
    for (const char* c : {"code", "wz_code", "wz_num"})
        f.require(k.lineColumns.contains(QLatin1String(c)), QStringLiteral("lineColumns"),
                  QStringLiteral("lines are stored without %1").arg(QLatin1String(c)));
    f.require(k.loadColumns.contains(QStringLiteral("wz_code")), QStringLiteral("loadColumns"),
              QStringLiteral("lines are loaded without wz_code"));
    f.require(k.headerColumns.contains(QStringLiteral("code")), QStringLiteral("headerColumns"),
              QStringLiteral("the header is stored without its number (code)"));
    // Kinds that share tables tell their rows apart by type1, in header and lines.
    if (!k.type1.isEmpty() || !k.modes.isEmpty()) {
        f.require(k.headerColumns.contains(QStringLiteral("type1")), QStringLiteral("headerColumns"),
                  QStringLiteral("type1 or modes given, but type1 is not stored in the header"));
        f.require(k.lineColumns.contains(QStringLiteral("type1")), QStringLiteral("lineColumns"),
                  QStringLiteral("type1 or modes given, but type1 is not stored in the lines"));
    }
    // With modes, each mode's name is what goes into type1, so a fixed type1 contradicts them.
    f.require(k.type1.isEmpty() || k.modes.isEmpty(), QStringLiteral("type1"),
              QStringLiteral("a kind with modes stores the mode's name as type1, not its own"));
    for (qsizetype i = 0; i < k.headerIntoLines.size(); ++i) {
        const QString& c = k.headerIntoLines[i];
        // A value copied from the header into the lines must be stored on both sides.
        f.require(k.headerColumns.contains(c) && k.lineColumns.contains(c), at("headerIntoLines", i),
                  quoted(c) + QStringLiteral(" must be stored in both the header and the lines"));
    }
}

void checkHeaderFields(Findings& f, const DocumentKind& k) {
    QStringList columns;
    int orderFields = 0;
    // Worked out before the loop because a Person field may come before its Department field.
    const bool anyDepartment = std::any_of(k.header.cbegin(), k.header.cend(),
                                           [](const HeaderField& h) { return h.kind == K::Department; });
    for (qsizetype i = 0; i < k.header.size(); ++i) {
        const HeaderField& h = k.header[i];
        const QString field = at("header", i);
        // A LinesFrom field must leave its column empty; every other kind of field must name one.
        if (h.kind == K::LinesFrom)
            f.require(h.column.isEmpty(), field,
                      QStringLiteral("a LinesFrom field is not stored: its column stays empty"));
        else
            f.require(!h.column.isEmpty(), field, QStringLiteral("no column"));
        if (!h.column.isEmpty()) {
            columns << h.column;
            // Where the kind lists its stored header columns, what a field holds is stored.
            f.require(k.headerColumns.isEmpty() || k.headerColumns.contains(h.column), field,
                      quoted(h.column) + QStringLiteral(" is not among headerColumns"));
        }
        switch (h.kind) {
        case K::Choice:
            // The choice list must name a real table and column; an unknown table gives an empty
            // set, so it fails.
            f.require(columnsOf(h.choiceTable).contains(h.choiceColumn), field,
                      QStringLiteral("its list %1.%2 is not a column").arg(h.choiceTable, h.choiceColumn));
            break;
        case K::Party:
            f.require(!k.partyColumn.isEmpty() && h.column == k.partyColumn, field,
                      QStringLiteral("a party field must store partyColumn (%1)").arg(quoted(k.partyColumn)));
            break;
        case K::Person:
            f.require(anyDepartment, field,
                      QStringLiteral("a person is chosen from a department, and the header has none"));
            break;
        case K::OrderImport:
        case K::LinesFrom:
            // OrderImport and LinesFrom fields share one counter; at most one of them may appear
            // in the header.
            ++orderFields;
            f.require(!k.orderImport.headerTable.isEmpty(), field,
                      QStringLiteral("takes lines, but orderImport is empty"));
            if (h.kind == K::OrderImport)
                f.require(
                    !k.orderImport.partyColumn.isEmpty(), field,
                    QStringLiteral("orders are offered by party, but orderImport.partyColumn is empty"));
            break;
        default:
            break;
        }
        // Only Choice fields may carry a choice table or choice column.
        if (h.kind != K::Choice)
            f.require(h.choiceTable.isEmpty() && h.choiceColumn.isEmpty(), field,
                      QStringLiteral("a list given to a field that is not a Choice"));
    }
    // Two fields storing into the same column are reported as a duplicate.
    noDuplicates(f, columns, QStringLiteral("header"));
    f.require(orderFields <= 1, QStringLiteral("header"),
              QStringLiteral("more than one field takes lines from another document"));
    f.require(k.partyColumn.isEmpty() || k.headerColumns.isEmpty() || k.headerColumns.contains(k.partyColumn),
              QStringLiteral("partyColumn"),
              quoted(k.partyColumn) + QStringLiteral(" is not among headerColumns"));
    // The party column name is also looked up as a schema table.
    f.require(k.partyColumn.isEmpty() || schema::table(k.partyColumn), QStringLiteral("partyColumn"),
              quoted(k.partyColumn) + QStringLiteral(" is not a party table"));
}

// The object names of the window's own controls must tell them apart.
void checkObjectNames(Findings& f, const DocumentKind& k) {
    QStringList names;
    // An empty name is reported at its own field; non-empty names are collected so duplicates are
    // found across header fields, total boxes, links and modes together.
    auto named = [&](const QString& name, const QString& field) {
        f.require(!name.isEmpty(), field, QStringLiteral("no object name"));
        if (!name.isEmpty()) names << name;
    };
    for (qsizetype i = 0; i < k.header.size(); ++i)
        named(k.header[i].objectName, at("header", i));
    for (qsizetype i = 0; i < k.totalBoxes.size(); ++i)
        named(k.totalBoxes[i].objectName, at("totalBoxes", i));
    for (qsizetype i = 0; i < k.links.size(); ++i) {
        named(k.links[i].objectName, at("links", i));
        f.require(!k.links[i].text.isEmpty() && !k.links[i].commandItem.isEmpty(), at("links", i),
                  QStringLiteral("a link needs its text and command item"));
    }
    for (qsizetype i = 0; i < k.modes.size(); ++i)
        named(k.modes[i].objectName, at("modes", i));
    noDuplicates(f, names, QStringLiteral("object names"));
}

void checkLines(Findings& f, const DocumentKind& k, const QSet<QString>& line) {
    QStringList keys;
    for (qsizetype i = 0; i < k.columns.size(); ++i) {
        keys << k.columns[i].key;
        // Grid keys are tested against line values only when the kind has goods lines.
        f.require(!k.goodsLines || line.contains(k.columns[i].key), at("columns", i),
                  quoted(k.columns[i].key) + QStringLiteral(" is not a value of the lines"));
    }
    noDuplicates(f, keys, QStringLiteral("columns"));
    // The stock column must be one of the grid's keys.
    f.require(k.stockColumn.isEmpty() || keys.contains(k.stockColumn), QStringLiteral("stockColumn"),
              quoted(k.stockColumn) + QStringLiteral(" is not a grid column"));
    if (!k.goodsLines) return;
    using V = DocumentKind::Valuation;
    if (k.valuation == V::Discounted) {
        // A discounted kind must store both its discount and its net amount in the lines.
        for (const auto& [column, field] :
             {std::pair{k.discountColumn, "discountColumn"}, std::pair{k.netAmountColumn, "netAmountColumn"}})
            f.require(k.lineColumns.contains(column), QLatin1String(field),
                      quoted(column) + QStringLiteral(" is not stored in the lines"));
        f.require(k.listAmountColumn != k.netAmountColumn, QStringLiteral("listAmountColumn"),
                  QStringLiteral("the list and the net amount share one column"));
    }
    for (qsizetype i = 0; i < k.totalBoxes.size(); ++i) {
        const auto of = k.totalBoxes[i].of;
        // Quantity totals are always allowed; amount totals need valued lines, and list totals
        // need discounted ones.
        f.require(of == DocumentKind::TotalBox::Of::Num || k.valuation != V::None, at("totalBoxes", i),
                  QStringLiteral("an amount total on lines without amounts"));
        f.require(of != DocumentKind::TotalBox::Of::List || k.valuation == V::Discounted, at("totalBoxes", i),
                  QStringLiteral("a list total on lines without list amounts"));
    }
    // Lines that store their amounts have their totals stored in the header.
    if (k.valuation != V::None) {
        // A header net total is required only when the lines actually store their net amounts.
        f.require(!k.lineColumns.contains(k.netAmountColumn) || k.headerColumns.contains(k.headerNetTotal),
                  QStringLiteral("headerNetTotal"),
                  quoted(k.headerNetTotal) +
                      QStringLiteral(" is not among headerColumns, and the lines store their net amounts"));
        // An empty headerListTotal, or lines without stored list amounts, skips this test.
        f.require(k.headerListTotal.isEmpty() || !k.lineColumns.contains(k.listAmountColumn) ||
                      k.headerColumns.contains(k.headerListTotal),
                  QStringLiteral("headerListTotal"),
                  quoted(k.headerListTotal) +
                      QStringLiteral(" is not among headerColumns, and the lines store their list amounts"));
    }
    f.require(k.discountButton.isEmpty() || k.valuation == V::Discounted, QStringLiteral("discountButton"),
              QStringLiteral("a discount is worked out on lines without discounts"));
    f.require(!k.priceLockedAfterOrderImport || !k.orderImport.headerTable.isEmpty(),
              QStringLiteral("priceLockedAfterOrderImport"),
              QStringLiteral("prices locked after an order is taken, but the kind takes no orders"));
    // A line dialog needs an object name.
    f.require(!k.lineDialog || !k.dialogName.isEmpty(), QStringLiteral("dialogName"),
              QStringLiteral("the line dialog has no object name"));
}

void checkPrices(Findings& f, const DocumentKind& k) {
    if (!k.goodsLines) return;
    // Price and discount columns of rules refer to the goods table wzdm.
    const QSet<QString> goods = columnsOf(QStringLiteral("wzdm"));
    auto rule = [&](const PriceRule& r, const QString& field) {
        // An empty price or discount column is allowed; a named one must exist in wzdm.
        f.require(r.priceColumn.isEmpty() || goods.contains(r.priceColumn), field,
                  quoted(r.priceColumn) + QStringLiteral(" is not a column of wzdm"));
        f.require(r.discountColumn.isEmpty() || goods.contains(r.discountColumn), field,
                  quoted(r.discountColumn) + QStringLiteral(" is not a column of wzdm"));
    };
    QStringList names;
    for (qsizetype i = 0; i < k.priceRules.size(); ++i) {
        rule(k.priceRules[i], at("priceRules", i));
        f.require(!k.priceRules[i].name.isEmpty(), at("priceRules", i), QStringLiteral("no name"));
        names << k.priceRules[i].name;
    }
    noDuplicates(f, names, QStringLiteral("priceRules"));
    // The scan rule is checked for its columns only; it needs no name.
    rule(k.scanRule, QStringLiteral("scanRule"));
    // Priced lines take their price from a rule, the first by default, unless the kind prices them itself.
    const bool priced = k.valuation != DocumentKind::Valuation::None && !k.averagePurchasePrice;
    f.require(!priced || !k.priceRules.isEmpty(), QStringLiteral("priceRules"),
              QStringLiteral("priced lines without a default price rule"));
}

void checkSaving(Findings& f, const DocumentKind& k, const QSet<QString>& header, const QSet<QString>& line) {
    bool notStored = false;
    for (qsizetype i = 0; i < k.checks.size(); ++i) {
        const SaveCheck& c = k.checks[i];
        const QString field = at("checks", i);
        f.require(!c.message.isEmpty(), field, QStringLiteral("no message"));
        using T = SaveCheck::Test;
        switch (c.test) {
        case T::Required:
            // Required tests name a header value; whenValue is meaningful only together with
            // whenColumn.
            f.require(header.contains(c.column), field,
                      quoted(c.column) + QStringLiteral(" is not a header value of the kind"));
            f.require(c.whenColumn.isEmpty() || header.contains(c.whenColumn), field,
                      quoted(c.whenColumn) + QStringLiteral(" is not a header value of the kind"));
            f.require(!c.whenColumn.isEmpty() || c.whenValue.isEmpty(), field,
                      QStringLiteral("whenValue without whenColumn"));
            break;
        case T::LineRequired:
            // LineRequired needs goods lines and a column that lines hold.
            f.require(k.goodsLines && line.contains(c.column), field,
                      quoted(c.column) + QStringLiteral(" is not a value of the lines"));
            break;
        default:
            // Every other test concerns the document number, so it must name no column; any
            // NotStored test is remembered for the check after the loop.
            f.require(c.column.isEmpty(), field, QStringLiteral("a test of the number names no column"));
            notStored = notStored || c.test == T::NotStored;
            break;
        }
        // A maxLength of 0 means unset; otherwise it belongs to MinLength and must be at least 5,
        // so MinLength with 4 fails.
        f.require(c.maxLength == 0 || (c.test == T::MinLength && c.maxLength >= 5), field,
                  QStringLiteral("maxLength belongs to a MinLength test and is at least 5"));
        f.require(!c.emptyFails || c.test == T::TailDigits, field,
                  QStringLiteral("emptyFails belongs to a TailDigits test"));
        f.require(c.test == T::Required || c.whenColumn.isEmpty(), field,
                  QStringLiteral("whenColumn belongs to a Required test"));
    }
    // NotStored refuses a number that is already stored, which is exactly what replaceOnSave needs
    // to accept.
    f.require(!(notStored && k.replaceOnSave), QStringLiteral("checks"),
              QStringLiteral("a NotStored test refuses the stored number that replaceOnSave replaces"));
    if (k.goodsLines) {
        f.require(!k.emptyMessage.isEmpty(), QStringLiteral("emptyMessage"), QStringLiteral("no message"));
        f.require(!k.duplicateMessage.isEmpty(), QStringLiteral("duplicateMessage"),
                  QStringLiteral("no message"));
    }
    // Comparing the two isEmpty results requires both to be given or neither.
    f.require(k.answerQuestion.isEmpty() == k.answerKey.isEmpty(), QStringLiteral("answerKey"),
              QStringLiteral("answerQuestion and answerKey go together"));
    f.require(k.lockColumn.isEmpty() == k.lockValues.isEmpty(), QStringLiteral("lockValues"),
              QStringLiteral("lockColumn and lockValues go together"));
    f.require(k.lockColumn.isEmpty() || k.headerColumns.contains(k.lockColumn), QStringLiteral("lockColumn"),
              quoted(k.lockColumn) + QStringLiteral(" is not among headerColumns"));
}

void checkStock(Findings& f, const DocumentKind& k) {
    QSet<QString> stores;
    for (const HeaderField& h : k.header)
        if (h.kind == K::Store) stores.insert(h.column);
    bool leaves = false;
    for (qsizetype i = 0; i < k.movements.size(); ++i) {
        const Movement& m = k.movements[i];
        const QString field = at("movements", i);
        f.require(k.headerColumns.contains(m.storeColumn), field,
                  quoted(m.storeColumn) + QStringLiteral(" is not among headerColumns"));
        // A window of header fields offers the warehouse; a kind without them (the till) fills it itself.
        f.require(k.header.isEmpty() || stores.contains(m.storeColumn), field,
                  quoted(m.storeColumn) + QStringLiteral(" is not a warehouse field of the header"));
        // A factor of 0 is rejected because it moves nothing.
        f.require(m.factor != 0, field, QStringLiteral("a movement of factor 0 moves nothing"));
        // Goods leave when a movement's factor times a mode's factor is negative; for example,
        // movement 1 under a mode of -1 gives -1.
        for (const DocumentKind::Mode& mode : k.modes)
            leaves = leaves || m.factor * mode.factor < 0;
        // Without modes, the movement's own factor decides.
        leaves = leaves || (k.modes.isEmpty() && m.factor < 0);
    }
    // Testing stock is allowed only when some movement takes goods out.
    f.require(!k.checkStock || leaves, QStringLiteral("checkStock"),
              QStringLiteral("stock is tested, but no movement takes goods out"));
    f.require(k.pickNeedsStore.isEmpty() || !stores.isEmpty(), QStringLiteral("pickNeedsStore"),
              QStringLiteral("the picker needs a warehouse, and the header has no warehouse field"));
}

void checkSideRows(Findings& f, const DocumentKind& k, const QSet<QString>& header) {
    for (qsizetype i = 0; i < k.sidePostings.size(); ++i)
        f.require(columnsOf(k.sidePostings[i]).contains(QStringLiteral("code")), at("sidePostings", i),
                  quoted(k.sidePostings[i]) + QStringLiteral(" is not a table with a column code"));
    for (qsizetype i = 0; i < k.sideRows.size(); ++i) {
        const DocumentKind::SideRow& s = k.sideRows[i];
        const QString field = at("sideRows", i);
        f.require(k.sidePostings.contains(s.table), field,
                  quoted(s.table) + QStringLiteral(" is not among sidePostings"));
        const QSet<QString> columns = columnsOf(s.table);
        QStringList written;
        for (const auto& [column, source] : s.values) {
            written << column;
            f.require(columns.contains(column), field,
                      quoted(column) + QStringLiteral(" is not a column of ") + s.table);
            QString from = source;
            // The sources "net", "-net", an empty source and "=…" constants need no header value,
            // so they skip the header test.
            if (source == QLatin1String("net") || source == QLatin1String("-net") || source.isEmpty() ||
                source.startsWith(QLatin1Char('=')))
                continue;
            // For "-net?pay", mid(5) strips "-net?" and leaves "pay" to be tested as a header
            // value.
            if (source.startsWith(QLatin1String("-net?"))) from = source.mid(5);
            f.require(
                header.contains(from), field,
                QStringLiteral("%1 takes %2, not a header value of the kind").arg(column, quoted(from)));
        }
        // Every side row must write the document number into code.
        f.require(written.contains(QStringLiteral("code")), field,
                  QStringLiteral("the row is not written under the document's number"));
        noDuplicates(f, written, field);
        // An onlyIf condition must name a header value, and onlyIfValue is meaningful only
        // together with onlyIf.
        f.require(s.onlyIf.isEmpty() || header.contains(s.onlyIf), field,
                  quoted(s.onlyIf) + QStringLiteral(" is not a header value of the kind"));
        f.require(!s.onlyIf.isEmpty() || s.onlyIfValue.isEmpty(), field,
                  QStringLiteral("onlyIfValue without onlyIf"));
    }
}

void checkOrderImport(Findings& f, const DocumentKind& k, const QSet<QString>& line) {
    const DocumentKind::OrderImport& o = k.orderImport;
    // No header table means no order import, so every other part of it must be empty as well.
    if (o.headerTable.isEmpty()) {
        f.require(o.lineTable.isEmpty() && o.partyColumn.isEmpty() && o.lineColumns.isEmpty() &&
                      o.intoColumns.isEmpty() && o.closedStatuses.isEmpty() && o.closeQuestion.isEmpty() &&
                      o.closeStatus.isEmpty() && o.lineCondition.isEmpty(),
                  QStringLiteral("orderImport"), QStringLiteral("half filled: no headerTable"));
        return;
    }
    const QSet<QString> header = columnsOf(o.headerTable);
    // An empty column set means the order header table is unknown to the schema.
    f.require(!header.isEmpty(), QStringLiteral("orderImport.headerTable"),
              quoted(o.headerTable) + QStringLiteral(" is not a table"));
    f.require(o.partyColumn.isEmpty() || header.contains(o.partyColumn),
              QStringLiteral("orderImport.partyColumn"),
              quoted(o.partyColumn) + QStringLiteral(" is not a column of ") + o.headerTable);
    const bool statuses = !o.closedStatuses.isEmpty() || !o.closeStatus.isEmpty();
    // Closing or filtering orders by status needs a status column in the order header table.
    f.require(!statuses || header.contains(QStringLiteral("status")), QStringLiteral("orderImport"),
              o.headerTable + QStringLiteral(" has no status to close orders by"));
    f.require(o.closeQuestion.isEmpty() == o.closeStatus.isEmpty(), QStringLiteral("orderImport.closeStatus"),
              QStringLiteral("closeQuestion and closeStatus go together"));
    // Taken line columns and their target columns pair by position, so the two lists must be
    // non-empty and of equal length.
    f.require(!o.lineColumns.isEmpty() && o.lineColumns.size() == o.intoColumns.size(),
              QStringLiteral("orderImport.intoColumns"),
              QStringLiteral("each line column taken needs the column it goes into"));
    // An unknown order line table gives an empty set, so every taken column is reported.
    allIn(f, o.lineColumns, columnsOf(o.lineTable), "orderImport.lineColumns",
          QStringLiteral(" is not a column of ") + o.lineTable);
    allIn(f, o.intoColumns, line, "orderImport.intoColumns", QStringLiteral(" is not a value of the lines"));
    // An order import needs a header field through which the user takes the lines.
    f.require(
        std::any_of(k.header.cbegin(), k.header.cend(),
                    [](const HeaderField& h) { return h.kind == K::OrderImport || h.kind == K::LinesFrom; }),
        QStringLiteral("orderImport"), QStringLiteral("no header field takes the lines"));
}

void checkModes(Findings& f, const DocumentKind& k, const QSet<QString>& line) {
    // Sharing numbers across modes makes sense only when there are modes.
    f.require(!k.modesShareNumbers || !k.modes.isEmpty(), QStringLiteral("modesShareNumbers"),
              QStringLiteral("a kind without modes"));
    QStringList names;
    for (qsizetype i = 0; i < k.modes.size(); ++i) {
        const DocumentKind::Mode& m = k.modes[i];
        names << m.name;
        f.require(!m.name.isEmpty(), at("modes", i), QStringLiteral("no name"));
        f.require(m.factor != 0, at("modes", i), QStringLiteral("a mode of factor 0 moves nothing"));
        // Each key of printTitles must be a line value.
        for (auto it = m.printTitles.cbegin(); it != m.printTitles.cend(); ++it)
            f.require(line.contains(it.key()), at("modes", i),
                      QStringLiteral("printTitles names %1, not a value of the lines").arg(quoted(it.key())));
    }
    noDuplicates(f, names, QStringLiteral("modes"));
}

void checkCsv(Findings& f, const DocumentKind& k, const QSet<QString>& line) {
    if (!k.goodsLines) return;
    f.require(!k.csvButtons || !k.csvColumns.isEmpty(), QStringLiteral("csvColumns"),
              QStringLiteral("CSV buttons without CSV columns"));
    // With neither columns nor a header line configured, there is no CSV to check.
    if (k.csvColumns.isEmpty() && k.csvHeader.isEmpty()) return;
    allIn(f, k.csvColumns, line, "csvColumns", QStringLiteral(" is not a value of the lines"));
    f.require(k.csvColumns.contains(QStringLiteral("wz_code")), QStringLiteral("csvColumns"),
              QStringLiteral("a file's lines name no goods (wz_code)"));
    // The header line is split with csv::split, and its title count must equal the column count;
    // two titles for three columns give "2 titles for 3 columns".
    f.require(csv::split(k.csvHeader).size() == k.csvColumns.size(), QStringLiteral("csvHeader"),
              QStringLiteral("%1 titles for %2 columns")
                  .arg(csv::split(k.csvHeader).size())
                  .arg(k.csvColumns.size()));
    // A file written by export must be read back by import.
    f.require(!k.csvHeaderWord.isEmpty() && k.csvHeader.contains(k.csvHeaderWord),
              QStringLiteral("csvHeaderWord"),
              quoted(k.csvHeaderWord) + QStringLiteral(" is not in the exported header line"));
}

void checkPrint(Findings& f, const DocumentKind& k, const QSet<QString>& header, const QSet<QString>& line) {
    // Printable values are the header values plus every column of the header table, plus fixed
    // special keys that include the empty string, so an empty key passes.
    QSet<QString> known = header + columnsOf(k.headerTable);
    for (const char* special : {"today", "num_total", "net_total", "list_total", "signer", "", "now_total",
                                "now_capitals", "company.unitnet"})
        known.insert(QLatin1String(special));
    const QSet<QString> party = k.partyColumn.isEmpty() ? QSet<QString>() : columnsOf(k.partyColumn);
    auto fields = [&](const QList<PrintField>& list, const QString& name) {
        for (qsizetype i = 0; i < list.size(); ++i) {
            const QString& key = list[i].key;
            bool ok = known.contains(key);
            // partyname and party.telfax need only a known party table; any other "party.X" needs
            // X among its columns, for example "party.addr" tests "addr".
            if (key == QLatin1String("partyname") || key == QLatin1String("party.telfax"))
                ok = !party.isEmpty();
            else if (key.startsWith(QLatin1String("party.")))
                ok = party.contains(key.mid(6));
            f.require(ok, QStringLiteral("%1[%2]").arg(name).arg(i),
                      quoted(key) + QStringLiteral(" is not a printable value of the kind"));
        }
    };
    fields(k.printInfo, QStringLiteral("printInfo"));
    for (qsizetype i = 0; i < k.modes.size(); ++i)
        fields(k.modes[i].printInfo, QStringLiteral("modes[%1].printInfo").arg(i));
    // A layout's format must be one of these paper sizes.
    static const QStringList formats{"a4", "24x9", "24x14", "21x17"};
    QStringList menus;
    for (qsizetype i = 0; i < k.layouts.size(); ++i) {
        const PrintLayout& l = k.layouts[i];
        const QString field = at("layouts", i);
        menus << l.menuText;
        f.require(!l.menuText.isEmpty(), field, QStringLiteral("no menu text"));
        f.require(formats.contains(l.format), field,
                  QStringLiteral("format %1 is not one of %2")
                      .arg(quoted(l.format), formats.join(QLatin1Char(' '))));
        f.require(!l.columns.isEmpty(), field, QStringLiteral("prints no columns"));
        // Titles may be fewer than columns but not more.
        f.require(l.titles.size() <= l.columns.size(), field, QStringLiteral("more titles than columns"));
        for (const QString& c : l.columns)
            f.require(line.contains(c) || k.column(c), field,
                      quoted(c) + QStringLiteral(" is not a value of the lines"));
        for (const QString& extra : l.extraFields)
            f.require(extra.contains(QLatin1Char('=')) &&
                          known.contains(extra.mid(extra.indexOf(QLatin1Char('=')) + 1)),
                      field,
                      QStringLiteral("extra field %1 is not \"label=value\" of a printable value")
                          .arg(quoted(extra)));
        // A layout's summary entries are checked like print fields.
        fields(l.summary, field + QStringLiteral(".summary"));
    }
    // Menu texts must be unique across layouts.
    noDuplicates(f, menus, QStringLiteral("layouts"));
}

} // namespace

QStringList validate(const DocumentKind& k) {
    Findings f(k.word);
    f.require(!k.word.isEmpty(), QStringLiteral("word"), QStringLiteral("no rights word"));
    // Both value sets are built once and shared by the checks that need them.
    const QSet<QString> header = headerValues(k);
    const QSet<QString> line = lineValues(k);
    checkTables(f, k);
    checkHeaderFields(f, k);
    checkObjectNames(f, k);
    checkLines(f, k, line);
    checkPrices(f, k);
    checkSaving(f, k, header, line);
    checkStock(f, k);
    checkSideRows(f, k, header);
    checkOrderImport(f, k, line);
    checkModes(f, k, line);
    checkCsv(f, k, line);
    checkPrint(f, k, header, line);
    return f.list();
}

QStringList validate(const SettlementKind& s) {
    Findings f(s.word);
    const DocumentKind& h = s.header;
    // The embedded header kind must repeat the settlement's own word, table, date column and party
    // column.
    f.require(h.word == s.word && h.headerTable == s.table && h.dateColumn == s.dateColumn &&
                  h.partyColumn == s.partyColumn,
              QStringLiteral("header"),
              QStringLiteral("word, table, dateColumn and partyColumn must be the settlement's own"));
    f.require(!h.goodsLines, QStringLiteral("header.goodsLines"),
              QStringLiteral("a settlement's rows are not goods lines"));
    const QSet<QString> table = columnsOf(s.table);
    f.require(!table.isEmpty(), QStringLiteral("table"), quoted(s.table) + QStringLiteral(" is not a table"));
    // Each of these settlement columns must exist in the settlement table.
    const std::initializer_list<std::pair<const QString&, const char*>> columns{
        {s.dateColumn, "dateColumn"},     {s.amountColumn, "amountColumn"},
        {s.kindColumn, "kindColumn"},     {s.methodColumn, "methodColumn"},
        {s.sourceColumn, "sourceColumn"}, {s.chequeColumn, "chequeColumn"},
        {s.docColumn, "docColumn"},       {s.docDateColumn, "docDateColumn"},
        {s.partyColumn, "partyColumn"}};
    for (const auto& [column, field] : columns)
        f.require(table.contains(column), QLatin1String(field),
                  quoted(column) + QStringLiteral(" is not a column of ") + s.table);
    f.require(!s.sources.isEmpty(), QStringLiteral("sources"), QStringLiteral("nothing is owed"));
    for (qsizetype i = 0; i < s.sources.size(); ++i) {
        const SettlementKind::Source& src = s.sources[i];
        const QSet<QString> c = columnsOf(src.table);
        // A source table needs its amount and the party column, plus its reference column when one
        // is given.
        f.require(c.contains(src.amount) && c.contains(s.partyColumn) &&
                      (src.refColumn.isEmpty() || c.contains(src.refColumn)),
                  at("sources", i),
                  QStringLiteral("%1 lacks its amount, party or reference column").arg(quoted(src.table)));
        // A source's sign must be exactly 1 or -1.
        f.require(src.sign == 1 || src.sign == -1, at("sources", i), QStringLiteral("sign is 1 or -1"));
    }
    // The list's dates are the first source's.
    f.require(s.sources.isEmpty() || columnsOf(s.sources.first().table).contains(QStringLiteral("date1")),
              QStringLiteral("sources[0]"), QStringLiteral("the documents settled have no date1"));
    const QSet<QString> lines = columnsOf(s.docLineTable);
    for (qsizetype i = 0; i < s.docLineColumns.size(); ++i) {
        const QString& key = s.docLineColumns[i].key;
        // wz_name and wz_unit are accepted although the document line table lacks them.
        f.require(lines.contains(key) || key == QLatin1String("wz_name") || key == QLatin1String("wz_unit"),
                  at("docLineColumns", i),
                  quoted(key) + QStringLiteral(" is not a column of ") + s.docLineTable);
    }
    // The status box, list columns and dialog boxes have fixed counts of 2, 6 and 6.
    f.require(s.texts.statuses.size() == 2, QStringLiteral("texts.statuses"),
              QStringLiteral("the status box offers two entries"));
    f.require(s.texts.listTitles.size() == 6, QStringLiteral("texts.listTitles"),
              QStringLiteral("the list has six columns"));
    f.require(s.texts.dialogLabels.size() == 6, QStringLiteral("texts.dialogLabels"),
              QStringLiteral("the row dialog has six boxes"));
    // The settlement's own findings come first, then those of its header kind, which carry the
    // same word.
    return f.list() + validate(h);
}

} // namespace kolva
