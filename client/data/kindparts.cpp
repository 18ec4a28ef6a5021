/*
 * Builds the shared parts of document kind descriptions as plain aggregates with designated
 * initializers: header fields with fixed column and object names, save checks, a document number's
 * list of checks, size copies of one print layout, and a kind's CSV format. Each function returns
 * a fresh value, except csvAs, which overwrites three members of the kind it is given.
 */
#include "kindparts.h"

namespace kolva::kinds {

using F = HeaderField::Kind;
using T = SaveCheck::Test;

HeaderField department(const QString& label) {
    return {.kind = F::Department, .column = "department", .label = label, .objectName = "departmentBox"};
}

HeaderField person(const QString& label) {
    return {.kind = F::Person, .column = "name1", .label = label, .objectName = "name1Box"};
}

HeaderField supplier(const QString& label) {
    return {.kind = F::Party, .column = "gfdm", .label = label, .objectName = "gfmcEdit"};
}

HeaderField customer(const QString& label) {
    return {.kind = F::Party, .column = "xfdm", .label = label, .objectName = "xfmcEdit"};
}

HeaderField store(const QString& label, const QString& column) {
    // The object name follows the column, so the default column "store" gives "storeBox" and a
    // column "in_store" gives "in_storeBox".
    return {.kind = F::Store, .column = column, .label = label, .objectName = column + QStringLiteral("Box")};
}

HeaderField note(const QString& label) {
    return {.kind = F::Text, .column = "explain", .label = label, .objectName = "ExplainEdit", .span = 2};
}

SaveCheck required(const QString& column, const QString& message) {
    return {.test = T::Required, .column = column, .message = message, .firstOnly = true};
}

SaveCheck notStored(const QString& message) {
    return {.test = T::NotStored, .message = message, .firstOnly = true};
}

QList<SaveCheck> numberChecks(const NumberRule& r) {
    // The checks run in list order: length, last four digits, the optional named-line check, then
    // the leading blank. An empty r.length builds the message from r.number, so number "X" gives
    // "X长度必须大于4位".
    QList<SaveCheck> out{
        {.test = T::MinLength,
         .message = r.length.isEmpty() ? r.number + QStringLiteral("长度必须大于4位") : r.length,
         .maxLength = r.maxLength},
        {.test = T::TailDigits,
         .message = r.number + QStringLiteral("最后4位必须为数字"),
         .emptyFails = r.emptyFails}};
    // Added only when a message is given; the message text doubles as the switch.
    if (!r.namedLines.isEmpty())
        out << SaveCheck{.test = T::LineRequired, .column = "wz_name", .message = r.namedLines};
    out << SaveCheck{.test = T::LeadingBlank, .message = r.blank};
    return out;
}

QList<PrintLayout> inSizes(const PrintLayout& layout, const QList<std::pair<QString, QString>>& sizes) {
    QList<PrintLayout> out;
    // Each pair yields one copy with only menuText and format replaced, in the order given; an
    // empty list gives no layouts.
    for (const auto& [menu, format] : sizes) {
        PrintLayout l = layout;
        l.menuText = menu;
        l.format = format;
        out << l;
    }
    return out;
}

// Only the header line, header word and columns are copied; every other member of kind stays as it
// was.
void csvAs(DocumentKind& kind, const DocumentKind& format) {
    kind.csvHeader = format.csvHeader;
    kind.csvHeaderWord = format.csvHeaderWord;
    kind.csvColumns = format.csvColumns;
}

} // namespace kolva::kinds
