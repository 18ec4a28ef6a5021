#pragma once
// What many kind descriptions share, written once: the usual header fields, the save checks of a
// document number, one layout in several paper sizes.
#include "document.h"

#include <utility>

namespace kolva::kinds {

// The department box (choosing one proposes the day's first number), the department's people, the
// supplier or customer through its picker, a warehouse box (object name: column + "Box") and the note.
HeaderField department(const QString& label);
HeaderField person(const QString& label);
HeaderField supplier(const QString& label = QStringLiteral("供货单位"));
HeaderField customer(const QString& label = QStringLiteral("客户"));
HeaderField store(const QString& label, const QString& column = QStringLiteral("store"));
HeaderField note(const QString& label = QStringLiteral("说明"));

// A header column that must be filled, and the number not stored yet: each reports only the first
// failure of a run of such checks.
SaveCheck required(const QString& column, const QString& message);
SaveCheck notStored(const QString& message);

// The checks of a document number after the header's: at least five characters, the last four digits
// and no leading blank; between them, if asked, every line with goods has its name.
struct NumberRule {
    QString number;          // what the messages call it ("进仓单号")
    bool emptyFails = false; // an empty number fails the digits test too
    QString namedLines = {}; // "商品名称": the message for a line without a name ("" = not tested)
    QString blank = QStringLiteral("单号不能为空");
    QString length = {}; // the length message ("" = number + "长度必须大于4位")
    int maxLength = 0;   // a longer number fails the length test (0 = no limit)
};
QList<SaveCheck> numberChecks(const NumberRule& rule);

// One layout in several paper sizes: a copy per (menu text, format).
QList<PrintLayout> inSizes(const PrintLayout& layout, const QList<std::pair<QString, QString>>& sizes);

// The lines as files in another kind's format: header line, header word and columns.
void csvAs(DocumentKind& kind, const DocumentKind& format);

} // namespace kolva::kinds
