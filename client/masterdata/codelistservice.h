#pragma once
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace kolva {

class Db;

// The small reference lists (units, regions, departments, warehouses, payment methods, currencies,
// choice lists) and what each list window does differently, as data.
enum class CodeListShape { Grid, Record };

struct CodeListColumn {
    QString column;
    QString title;
};

// An edit box of a record window.
struct CodeListBox {
    QString objectName;
    QString label;
    QString column;
};

struct CodeListKind {
    QString windowClass;
    QString caption;
    QString table;
    QString tableObject; // the data module's table object
    QString rightsWord;  // entry-right test of the window (empty: none beyond the command gate)
    CodeListShape shape = CodeListShape::Grid;
    std::vector<CodeListColumn> columns; // grid columns in order

    // Grid windows.
    QString headerWord; // CSV header word; empty: no export, import or help
    bool navigator = true;
    QString okCaption; // "确定" or "存盘"
    bool appendWhenEmpty = false;
    // Columns in which a value may be stored only once (empty values aside); each column on its own.
    QStringList uniqueColumns;

    // Record windows: the name box, then the second box.
    std::vector<CodeListBox> boxes;
    bool imeOnSecond = false;
    QString firstEmptyText;
    QString secondEmptyText; // empty: the second box may stay empty
    QString firstDuplicateText;
    QString secondDuplicateText;
    int secondMaxBytes = 0; // GBK bytes; 0 = no limit
    QString secondTooLongText;
};

const std::vector<CodeListKind>& codeListKinds();
// The kind of that window class; throws std::logic_error for an unknown one.
const CodeListKind& codeListKind(const QString& windowClass);

// Length of text in the GBK code page (a character GBK cannot hold counts 4, as in GB 18030).
int gbkByteLength(const QString& text);

// One row of a record window: the name and the second value.
struct CodeListRow {
    QString first;
    QString second;
    bool operator==(const CodeListRow&) const = default;
};

// Checks and saving of the record windows, and the choice lists other windows offer. No widgets.
class CodeListService {
public:
    explicit CodeListService(Db& db) : db_(db) {}

    // Every row of a record window's table in stored order.
    QList<CodeListRow> rows(const CodeListKind& kind);

    // The save checks in their order; every failing one gives its message (empty: the row may be saved).
    // A value is a duplicate when another stored row holds it; editing gives the stored row being changed,
    // which does not count against itself. Throws DbError when a test cannot run.
    QStringList check(const CodeListKind& kind, const CodeListRow& row,
                      const std::optional<CodeListRow>& editing);
    // Inserts the row, or replaces the one stored row equal to editing; one transaction. Throws DbError, or
    // Error when that row is no longer stored.
    void save(const CodeListKind& kind, const CodeListRow& row, const std::optional<CodeListRow>& editing);

private:
    bool duplicate(const CodeListKind& kind, const QString& column, const QString& value,
                   const std::optional<QString>& own);

    Db& db_;
};

} // namespace kolva
