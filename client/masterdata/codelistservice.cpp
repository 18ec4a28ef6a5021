/*
 * Builds the fixed table of code-list kinds once and answers the record windows' list, check and
 * save requests against the database. makeKinds fills each kind through grid, or through record,
 * which starts from grid and switches to the record shape; codeListKind looks a kind up by window
 * class in that static vector. CodeListService reads rows in stored order, runs the empty,
 * duplicate and GBK-length checks, and saves in one transaction. An edited row is found again by
 * its stored values, since no key of it is kept. Table and column names taken from a kind pass
 * checkedIdentifier before they enter SQL text, while values go as bound parameters.
 */
#include "codelistservice.h"
#include "db.h"
#include "errors.h"
#include "gbk.h"

#include <QSqlQuery>

#include <stdexcept>

namespace kolva {

namespace {

// Gives a Grid kind with the navigator on, no unique columns and no header word; callers change
// those fields on the returned copy afterwards.
CodeListKind grid(const char* windowClass, const char* caption, const char* table, const char* tableObject,
                  std::vector<CodeListColumn> columns) {
    CodeListKind k;
    k.windowClass = QString::fromLatin1(windowClass);
    k.caption = QString::fromUtf8(caption);
    k.table = QString::fromLatin1(table);
    k.tableObject = QString::fromLatin1(tableObject);
    k.shape = CodeListShape::Grid;
    k.columns = std::move(columns);
    k.okCaption = QStringLiteral("确定");
    return k;
}

// A record window: a name box and a second box, the grid showing both columns under its own titles.
CodeListKind record(const char* windowClass, const char* caption, const char* table, const char* tableObject,
                    std::vector<CodeListBox> boxes, const char* firstTitle, const char* secondTitle) {
    // boxes must hold at least two entries, since entries 0 and 1 are read unchecked; the grid
    // columns become the two box columns under the given titles.
    CodeListKind k = grid(windowClass, caption, table, tableObject,
                          {{boxes[0].column, QString::fromUtf8(firstTitle)},
                           {boxes[1].column, QString::fromUtf8(secondTitle)}});
    k.shape = CodeListShape::Record;
    k.rightsWord = k.table;
    k.okCaption = QStringLiteral("存盘");
    k.boxes = std::move(boxes);
    return k;
}

// Each kind is finished before push_back because the vector holds copies, so later edits to the
// local would not reach it.
std::vector<CodeListKind> makeKinds() {
    std::vector<CodeListKind> v;

    CodeListKind units = grid("TunitsForm", "计量单位", "units", "unitsADOTable", {{"units", "计量单位"}});
    units.headerWord = QStringLiteral("计量单位");
    units.uniqueColumns = {QStringLiteral("units")};
    v.push_back(units);

    CodeListKind region = grid("TregionForm", "地区 ", "region", "regionADOTable", {{"region", "地区"}});
    region.headerWord = QStringLiteral("地区");
    region.appendWhenEmpty = true;
    region.uniqueColumns = {QStringLiteral("region")};
    v.push_back(region);

    CodeListKind sfk = grid(
        "TsfkForm", "收付款方式", "sfk", "sfkADOTable",
        {{"sfk_name", "名称"}, {"bank_name", "收付款方式"}, {"bank_code", "资金账号"}, {"beizhu", "备注"}});
    sfk.navigator = false;
    sfk.uniqueColumns = {QStringLiteral("sfk_name")};
    v.push_back(sfk);

    CodeListKind rmb =
        grid("TrmbForm", "币种汇率", "rmb", "rmbADOTable", {{"name1", "币种"}, {"rate1", "汇率"}});
    rmb.okCaption = QStringLiteral("存盘");
    rmb.rightsWord = QStringLiteral("rmb");
    rmb.uniqueColumns = {QStringLiteral("name1")};
    v.push_back(rmb);

    CodeListKind base = grid("TbaseForm", "选择项目", "base", "baseADOTable",
                             {{"experience", "学历"},
                              {"dutycall", "职称"},
                              {"area", "区域"},
                              {"fp_type", "发票类型"},
                              {"fk_type", "付款类型"},
                              {"sk_type", "收款类型"},
                              {"sex", "性别"},
                              {"jh_status", "订单状况"},
                              {"yes1", "是否退款"}});
    base.rightsWord = QStringLiteral("base");
    // The choice lists of every window, side by side: a value may repeat across lists, not within one.
    base.uniqueColumns = {QStringLiteral("experience"), QStringLiteral("dutycall"), QStringLiteral("area"),
                          QStringLiteral("fp_type"),    QStringLiteral("fk_type"),  QStringLiteral("sk_type"),
                          QStringLiteral("sex"),        QStringLiteral("jh_status"), QStringLiteral("yes1")};
    v.push_back(base);

    CodeListKind dep =
        record("TdepartmentForm", "部门资料", "department", "departmentADOTable",
               {{"departmentEdit", "部门", "department"}, {"shortEdit", "简称", "short"}}, "部门", "简称");
    dep.firstEmptyText = QStringLiteral("部门不能为空");
    dep.secondEmptyText = QStringLiteral("简称不能为空");
    dep.firstDuplicateText = QStringLiteral("部门重复,请重新输入部门");
    dep.secondDuplicateText = QStringLiteral("简称重复,请重新输入简称");
    // Counted by gbkByteLength: two Chinese characters give 4 bytes and pass, while three give 6
    // and are refused.
    dep.secondMaxBytes = 4;
    dep.secondTooLongText = QStringLiteral("简称不能超过4个字节");
    v.push_back(dep);

    CodeListKind ck =
        record("TckForm", "仓库资料", "ck", "ckADOTable",
               {{"ckEdit", "仓库名称", "storename"}, {"placeEdit", "位置", "storeplace"}}, "仓库名", "位置");
    ck.appendWhenEmpty = true;
    ck.imeOnSecond = true;
    ck.firstEmptyText = QStringLiteral("仓库名称不能为空");
    ck.firstDuplicateText = QStringLiteral("仓库名称重复,请重新输入仓库名称");
    ck.secondDuplicateText = QStringLiteral("位置重复,请重新输入位置");
    v.push_back(ck);
    return v;
}

const QString kGone = QStringLiteral("该记录已被删除或修改,请刷新后再存盘");

// A NULL column becomes a null QString, which isEmpty treats like an empty one, so check sees NULL
// and empty alike.
QString text(const QVariant& v) {
    return v.isNull() ? QString() : v.toString();
}

// An empty box is stored as an empty text, never as NULL, so stored rows compare by their values.
QString value(const QString& v) {
    return v.isNull() ? QStringLiteral("") : v;
}

} // namespace

const std::vector<CodeListKind>& codeListKinds() {
    // A function-local static is built once, on the first call. The references handed out stay
    // valid for the whole run, which the windows rely on when they keep a const reference to their
    // kind.
    static const std::vector<CodeListKind> kinds = makeKinds();
    return kinds;
}

const CodeListKind& codeListKind(const QString& windowClass) {
    for (const CodeListKind& k : codeListKinds())
        if (k.windowClass == windowClass)
            return k;
    // Only a window class missing from makeKinds reaches here.
    throw std::logic_error("unknown code list window " + windowClass.toStdString());
}

// Counts per code point (toUcs4 joins surrogate pairs), taking each encodable character's GBK
// size. For example, "AB中" gives 1 + 1 + 2 = 4.
int gbkByteLength(const QString& text) {
    int n = 0;
    for (const uint c : text.toUcs4()) {
        const QString one = QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1);
        n += gbk::canEncode(one) ? int(gbk::encode(one).size()) : 4;
    }
    return n;
}

// Reads boxes[0] and boxes[1], so it is meant for record kinds only; grid kinds leave boxes empty.
QList<CodeListRow> CodeListService::rows(const CodeListKind& kind) {
    const QString sql =
        QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %4")
            .arg(checkedIdentifier(kind.boxes[0].column), checkedIdentifier(kind.boxes[1].column),
                 checkedIdentifier(kind.table), db_.storedOrder());
    QList<CodeListRow> out;
    QSqlQuery q = db_.exec(sql);
    while (q.next())
        out.append({text(q.value(0)), text(q.value(1))});
    return out;
}

// Counts stored rows holding the value and takes away one when the edited row's own value is the
// same. Editing ("Sales", …) and keeping "Sales" gives 1 - 1 = 0, so no clash. If another row also
// holds "Sales", it gives 2 - 1 = 1, a duplicate. With no own value nothing is taken away.
bool CodeListService::duplicate(const CodeListKind& kind, const QString& column, const QString& value,
                                const std::optional<QString>& own) {
    const int n = db_.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ?")
                                 .arg(checkedIdentifier(kind.table), checkedIdentifier(column)),
                             {value})
                      .toInt();
    return n - (own == value ? 1 : 0) > 0;
}

QStringList CodeListService::check(const CodeListKind& kind, const CodeListRow& row,
                                   const std::optional<CodeListRow>& editing) {
    const QString firstCol = kind.boxes[0].column;
    const QString secondCol = kind.boxes[1].column;
    // A value can only clash with a row other than the one being changed.
    const auto ownFirst = editing ? std::optional<QString>(editing->first) : std::nullopt;
    const auto ownSecond = editing ? std::optional<QString>(editing->second) : std::nullopt;
    // The first three tests are exclusive: only the earliest failing one gives a message. The
    // second-value duplicate and length tests run independently, so one row can collect up to
    // three messages.
    QStringList out;
    if (row.first.isEmpty())
        out << kind.firstEmptyText;
    else if (!kind.secondEmptyText.isEmpty() && row.second.isEmpty())
        out << kind.secondEmptyText;
    else if (duplicate(kind, firstCol, row.first, ownFirst))
        out << kind.firstDuplicateText;
    // An empty second value clashes with nothing: it is either refused above or allowed to stay empty.
    if (!row.second.isEmpty() && duplicate(kind, secondCol, row.second, ownSecond))
        out << kind.secondDuplicateText;
    // A limit of 0 turns this test off.
    if (kind.secondMaxBytes > 0 && gbkByteLength(row.second) > kind.secondMaxBytes)
        out << kind.secondTooLongText;
    return out;
}

void CodeListService::save(const CodeListKind& kind, const CodeListRow& row,
                           const std::optional<CodeListRow>& editing) {
    const QString t = checkedIdentifier(kind.table);
    const QString a = checkedIdentifier(kind.boxes[0].column);
    const QString b = checkedIdentifier(kind.boxes[1].column);
    // commit is reached only when the statements did not throw; a thrown DbError or Error leaves
    // before it.
    Db::Transaction tx(db_);
    if (editing) {
        // The stored row is addressed by its values; only one of equal rows changes.
        const QString key = db_.storedOrder();
        // The subquery picks one stored row whose values, with NULL read as empty, equal the
        // edited ones. The storedOrder column of that row addresses the UPDATE, so only one of
        // several equal rows changes. If no row matches, the subquery yields NULL, the comparison
        // matches nothing and no row is affected.
        QSqlQuery q = db_.exec(
            QStringLiteral(
                "UPDATE %1 SET %2 = ?, %3 = ? WHERE %4 = (SELECT %4 FROM %1 WHERE COALESCE(%2, '') = ? "
                "AND COALESCE(%3, '') = ? LIMIT 1)")
                .arg(t, a, b, key),
            {value(row.first), value(row.second), value(editing->first), value(editing->second)});
        // Zero affected rows means the edited row was deleted or changed since it was read, and
        // kGone is thrown.
        if (q.numRowsAffected() == 0)
            throw Error(kGone);
    } else {
        db_.exec(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)").arg(t, a, b),
                 {value(row.first), value(row.second)});
    }
    tx.commit();
}

} // namespace kolva
