/*
 * Builds the descriptions of the five warehouse documents (领料, 报废, 转仓, 借出/借入 and 盘点) that the
 * document framework runs on. Each kind starts from movement(), which derives tables, template,
 * line dialog and search link from a one-word stem and sets the common columns and quantity total.
 * Each kind then overrides labels, header fields, line columns, save checks, stock movements, CSV
 * import and print layouts. Every description is built once, on the first call of its function, in
 * a function-local static, so callers always get the same object. registerKinds hands all five to
 * the framework.
 */
#include "warehousekinds.h"
#include "document.h"
#include "documentscript.h"
#include "kindparts.h"

namespace kolva {

namespace {
using F = HeaderField::Kind;
using A = LineColumn::Align;
using T = SaveCheck::Test;
using Of = DocumentKind::TotalBox::Of;
using namespace kinds;

// The padded remark title appears only in the printed book list's titles.
const QString kRemark = QStringLiteral("备                 注");

// What the documents that move goods without money share: header of department, handler, warehouse and
// note; lines of goods, quantity and remark; a total quantity; the quantity-only line dialog.
DocumentKind movement(const QString& word, const QString& title) {
    DocumentKind k;
    k.word = word;
    k.title = title;
    // Names come from the stem. For "out" the header table is out_name, the line table out_all,
    // the template out1, the line dialog out_inForm and the search command out_cxmenu.
    k.headerTable = word + QStringLiteral("_name");
    k.lineTable = word + QStringLiteral("_all");
    k.templ = word + QStringLiteral("1");
    k.headerColumns = QStringList{"code", "date1", "input_date", "name1", "input_name", "store", "explain", "department"};
    k.lineColumns = QStringList{"code", "date1", "wz_code", "wz_num", "remark", "store"};
    // Only code, wz_code, wz_num and remark are listed here, with no date or store. checkKind adds
    // wz_price.
    k.loadColumns = QStringList{"code", "wz_code", "wz_num", "remark"};
    // Movement documents carry no money by default. outKind and checkKind switch to
    // PriceTimesQuantity and append a net-amount total box to the quantity box.
    k.valuation = DocumentKind::Valuation::None;
    k.totalBoxes = {{.of = Of::Num, .objectName = "All_numEdit", .label = "合计数量"}};
    k.dialogName = word + QStringLiteral("_inForm");
    k.dialogCodeLabel = QStringLiteral("图书代码");
    k.dialogNameLabel = QStringLiteral("图书名称");
    k.remarkTooLong = QStringLiteral("备注不能超过30个字符或15个字");
    k.emptyMessage = QStringLiteral("没有数据,不能存盘");
    k.links = {{.objectName = "seek_cxBitBtn", .text = "查找单据", .commandItem = word + QStringLiteral("_cxmenu")}};
    return k;
}

// The header fields: department, handler, warehouse and note.
QList<HeaderField> header(const QString& departmentLabel, const QString& personLabel, const QString& storeLabel) {
    return {department(departmentLabel), person(personLabel), store(storeLabel), note()};
}

// Book lines as most warehouse windows show them.
QList<LineColumn> bookColumns(const QString& code, const QString& type, const QString& unit) {
    // When the type title is empty, as chgKind passes it, wz_type is left out and five columns
    // remain instead of six. Only the quantity column is editable.
    QList<LineColumn> out{{.key = "wz_code", .title = code, .printWidth = 30}, {.key = "wz_name", .title = "图书名称", .printWidth = 70}};
    if (!type.isEmpty())
        out << LineColumn{.key = "wz_type", .title = type, .printWidth = 20};
    out << LineColumn{.key = "wz_unit", .title = unit, .printWidth = 14, .align = A::Centre}
        << LineColumn{.key = "wz_num", .title = "数量", .editable = true, .printWidth = 18, .align = A::Right}
        << LineColumn{.key = "remark", .title = "备注", .printWidth = 40};
    return out;
}

// The printed book list: code, title, unit, quantity and remark.
PrintLayout bookLayout(const QList<PrintField>& summary) {
    // All total switches are off, so only the given summary lines print under the list; checkKind
    // turns totalsRow back on. Titles follow columns by position, which the index edits in the
    // kinds rely on.
    return {.menuText = "打印",
            .format = "a4",
            .columns = {"wz_code", "wz_name", "wz_unit", "wz_num", "remark"},
            .titles = {"图书代码", "图书名称", "单位", "数量", kRemark},
            .listTotal = false,
            .netTotal = false,
            .companyLines = false,
            .totalsRow = false,
            .summary = summary};
}
} // namespace

const DocumentKind& outKind() {
    static const DocumentKind kind = [] {
        // 领料 differs most from movement(): its lines are valued, it shows a stock-quantity column
        // and link, and it turns off the line dialog.
        DocumentKind k = movement("out", "领料单");
        k.labels = {.caption = "领料单", .date = "领料日期", .number = "领料单号", .none = "没有领料单",
                    .notFound = "没有你要查找的领料单", .addLine = "增加商品", .deleteLine = "删除商品"};
        k.header = header("领料部门", "领料人", "领料仓库");
        k.columns = {{.key = "wz_code", .title = "商品代码", .printWidth = 30},
                     {.key = "wz_name", .title = "商品名称", .printWidth = 56},
                     {.key = "wz_type", .title = "规格/型号", .printWidth = 20},
                     {.key = "wz_unit", .title = "计量单位", .printWidth = 14, .align = A::Centre},
                     {.key = "wz_num", .title = "数量", .editable = true, .printWidth = 16, .align = A::Right},
                     {.key = "kc_num", .title = "库存数量", .printWidth = 18, .align = A::Right},
                     {.key = "wz_price", .title = "均价", .printWidth = 18, .align = A::Right},
                     {.key = "wz_money", .title = "金额", .printWidth = 22, .align = A::Right},
                     {.key = "remark", .title = "备注", .printWidth = 30}};
        k.lineDialog = false;
        k.links << DocumentKind::Link{.objectName = "kc_numBitBtn", .text = "库存数量", .commandItem = "kc_namemenu"};
        // links[0] is the 查找单据 link from movement(). Its command is moved from out_cxmenu to
        // out_cxcommand, while the link appended above stays at index 1.
        k.links[0].commandItem = QStringLiteral("out_cxcommand");
        // Valued at the average purchase price, to four decimals a line and cents in total; never stored.
        k.valuation = DocumentKind::Valuation::PriceTimesQuantity;
        k.netAmountColumn = QStringLiteral("wz_money");
        k.amountDecimals = 4;
        k.averagePurchasePrice = true;
        // kc_num is the line key shown under the title 库存数量 in the columns above.
        k.stockColumn = QStringLiteral("kc_num");
        k.revalueButton = QStringLiteral("统计");
        k.totalBoxes << DocumentKind::TotalBox{.of = Of::Net, .objectName = "all_moneyEdit", .label = "合计金额"};
        k.checks = {notStored("此领料单号已经存在，不能存盘"), required("name1", "领料人不能为空"),
                    required("department", "领料部门不能为空"), required("store", "领料仓库不能为空")};
        // numberChecks adds the number and line checks after the four above. Only the number label
        // and the empty-name message are given here.
        k.checks += numberChecks({.number = "领料单号", .namedLines = "商品名称不能为空"});
        // This replaces movement()'s emptyMessage, which differs only by the space after the
        // comma.
        k.emptyMessage = QStringLiteral("没有数据, 不能存盘");
        k.duplicateMessage = QStringLiteral("此领料单号已经存在，不能存盘");
        k.saveQuestion = QStringLiteral("确定存盘么,一旦存盘就不能修改该单据了,如果要更改,只能补单处理?");
        // factor -1 counts each line's quantity against the warehouse named in the header's store
        // column.
        k.movements = {{.storeColumn = "store", .factor = -1}};
        k.checkStock = true;
        k.printSavesFirst = false;
        k.csvHeader = QStringLiteral("商品代码,商品名称,规格/型号,计量单位,数量,备注");
        k.csvHeaderWord = QStringLiteral("商品名称");
        // CSV fields pair with these keys by position, six of each: 商品代码 goes to wz_code and so on
        // through 备注 to remark.
        k.csvColumns = QStringList{"wz_code", "wz_name", "wz_type", "wz_unit", "wz_num", "remark"};
        k.printInfo = {{"领料单号：", "code"}, {"领料日期：", "date1"}, {"领料仓库:", "store"}};
        PrintLayout l = bookLayout({{"数量合计：", "num_total"}, {"金额合计：", "net_total"}, {"开单人：", "input_name"},
                                    {"领料人：", "name1"}, {"仓管：", ""}});
        // The book layout's five columns give way to seven that add price and amount, with the
        // titles replaced to match. The summary prints num_total and net_total and leaves an empty
        // key for 仓管.
        l.columns = {"wz_code", "wz_name", "wz_type", "wz_unit", "wz_num", "wz_price", "wz_money"};
        l.titles = {"商品代码", "商品名称", "商品规格", "单位", "数量", "均价", "金额"};
        k.layouts = {l};
        return k;
    }();
    return kind;
}

const DocumentKind& badKind() {
    static const DocumentKind kind = [] {
        // 报废 removes goods from the store warehouse with factor -1 and checks stock like 领料. It
        // keeps movement()'s unvalued lines and line dialog.
        DocumentKind k = movement("bad", "报废单");
        k.labels = {.caption = "报废单", .date = "报废日期", .number = "报废单号", .none = "没有报废单", .notFound = "没有你要查找的报废单"};
        k.header = header("报废部门", "经手人", "存储仓库");
        // With a type title, bookColumns gives six columns: 书号, 图书名称, 规格, 单位, 数量 and 备注.
        k.columns = bookColumns("书号", "规格", "单位");
        k.checks = {notStored("此报废单号已经存在，不能存盘"), required("name1", "经手人空，不能存盘"),
                    required("department", "报废部门空，不能存盘"), required("store", "存储仓库空，不能存盘"),
                    {.test = T::Required, .column = "code", .message = "报废单号空，不能存盘"}};
        k.checks += numberChecks({.number = "报废单号", .namedLines = "商品名称不能为空"});
        k.duplicateMessage = QStringLiteral("此报废单号已经存在，不能存盘");
        k.movements = {{.storeColumn = "store", .factor = -1}};
        k.checkStock = true;
        k.csvHeader = QStringLiteral("书号,图书名称,规格,单位,数量,备注");
        k.csvHeaderWord = QStringLiteral("图书名称");
        k.csvColumns = QStringList{"wz_code", "wz_name", "wz_type", "wz_unit", "wz_num", "remark"};
        k.printInfo = {{"报废单号：", "code"}, {"储存仓库:", "store"}, {"报废日期：", "date1"}};
        PrintLayout l = bookLayout({{"数量合计：", "num_total"}, {"说明：", "explain"}, {"开单人：", "input_name"},
                                    {"证明人：", ""}, {"打印日期：", "today"}, {"", "signer"}});
        // Only the second title changes, from 图书名称 to 书名, over the five book columns.
        l.titles[1] = QStringLiteral("书名");
        k.layouts = {l};
        return k;
    }();
    return kind;
}

const DocumentKind& chgKind() {
    static const DocumentKind kind = [] {
        DocumentKind k = movement("chg", "转仓单");
        // 转仓 names two warehouses, so both stored column lists are replaced: store gives way to
        // in_store and out_store.
        k.headerColumns = QStringList{"code", "date1", "input_date", "name1", "input_name", "in_store", "out_store", "explain", "department"};
        k.lineColumns = QStringList{"code", "date1", "wz_code", "wz_num", "remark", "in_store", "out_store"};
        k.labels = {.caption = "转仓单", .date = "转仓日期", .number = "转仓单号", .none = "没有转仓单", .notFound = "没有你要查找的转仓单"};
        // The last field has an empty column, so it adds nothing to the stored header. Its box
        // In_codeEdit takes the stock-in number that orderImport below reads lines by.
        k.header = {department("转仓部门"),
                    person("经手人"),
                    store("转出仓库", "out_store"),
                    store("转入仓库", "in_store"),
                    note(),
                    {.kind = F::LinesFrom, .column = "", .label = "由进仓单号导入", .objectName = "In_codeEdit"}};
        // An empty type title drops wz_type, leaving five columns, matching the five CSV fields
        // below.
        k.columns = bookColumns("图书代码", {}, "计量单位");
        k.checks = {notStored("此转仓单号已经存在，不能存盘"),  required("code", "转仓单号不能为空"),
                    required("department", "转仓部门不能为空"),   required("name1", "经手人不能为空"),
                    required("in_store", "转入仓库不能为空"),     required("out_store", "转出仓库不能为空")};
        k.checks += numberChecks({.number = "转仓单号", .namedLines = "图书名称不能为空"});
        k.duplicateMessage = QStringLiteral("此转仓单号已经存在，不能存盘");
        // Out of one warehouse and into the other in the same save.
        k.movements = {{.storeColumn = "in_store", .factor = 1}, {.storeColumn = "out_store", .factor = -1}};
        k.printSavesFirst = false;
        // The lines of a stock-in document, by its number.
        const QStringList stockInLine{"code", "wz_code", "wz_num", "remark"};
        // Lines are read from in_name and in_all, keeping only those with wz_num above zero. Read
        // and written columns are the same four, so each value lands under its own name.
        k.orderImport = {.headerTable = "in_name", .lineTable = "in_all", .lineColumns = stockInLine, .intoColumns = stockInLine,
                         .lineCondition = "wz_num > 0"};
        k.csvHeader = QStringLiteral("图书代码,图书名称,计量单位,数量,备注");
        k.csvHeaderWord = QStringLiteral("图书名称");
        k.csvColumns = QStringList{"wz_code", "wz_name", "wz_unit", "wz_num", "remark"};
        k.printInfo = {{"转仓单号：", "code"}, {"转出仓库:", "out_store"}, {"转入仓库:", "in_store"}, {"转仓日期：", "date1"}};
        k.layouts = {bookLayout({{"数量合计：", "num_total"}, {"说明：", "explain"}, {"开单人：", "input_name"},
                                 {"经手人：", "name1"}, {"仓管：", ""}, {"打印日期：", "today"}})};
        return k;
    }();
    return kind;
}

const DocumentKind& loanKind() {
    static const DocumentKind kind = [] {
        DocumentKind k = movement("loan", "仓库借出单");
        // type1 joins both stored column lists beside the two modes below.
        k.headerColumns << QStringLiteral("type1");
        k.lineColumns << QStringLiteral("type1");
        k.labels = {.caption = "借出/借入", .date = "借出日期", .number = "借出单号", .none = "没有借出/归还单",
                    .notFound = "没有你要查找的{mode}单号"};
        k.header = header("经手部门", "经手人", "存储仓库");
        k.columns = bookColumns("图书代码", "规格", "单位");
        // 借出 takes goods out, 借入 brings them in; numbers JC… and JR…, one number space.
        k.modes = {{.name = "借出",
                    .objectName = "loan_outButton",
                    .numberPrefix = "JC",
                    .dateLabel = "借出日期",
                    .numberLabel = "借出单号",
                    .factor = -1,
                    .title = "仓库借出单",
                    .printInfo = {{"借出单号：", "code"}, {"借出日期：", "date1"}, {"储存仓库:", "store"}}},
                   {.name = "借入",
                    .objectName = "loan_inButton",
                    .numberPrefix = "JR",
                    .dateLabel = "借入日期",
                    .numberLabel = "借入单号",
                    .factor = 1,
                    .title = "仓库借入单",
                    .printInfo = {{"归还单号：", "code"}, {"借出日期：", "date1"}, {"储存仓库:", "store"}}}};
        k.checks = {notStored("此单号已经存在，不能存盘"), required("store", "存储仓库空，不能存盘"),
                    required("code", "{mode}单号不能为空"), required("name1", "经手人空，不能存盘"),
                    required("department", "经手部门空，不能存盘")};
        // Unlike the other kinds, loan passes its own blank and length messages and maxLength, and
        // {mode} again takes the mode name.
        k.checks += numberChecks({.number = "单号",
                                  .namedLines = "商品名称不能为空",
                                  .blank = "{mode}单号不能为空",
                                  .length = "单号长度必须大于4位,小于11位",
                                  .maxLength = 20});
        k.emptyMessage = QStringLiteral("没有数据, 不能存盘");
        k.duplicateMessage = QStringLiteral("此单号已经存在，不能存盘");
        k.movements = {{.storeColumn = "store", .factor = 1}};
        k.csvHeader = QStringLiteral("图书代码,图书名称,规格,单位,数量,备注");
        k.csvHeaderWord = QStringLiteral("图书名称");
        k.csvColumns = QStringList{"wz_code", "wz_name", "wz_type", "wz_unit", "wz_num", "remark"};
        // There is no kind-level printInfo; each mode supplies its own.
        k.layouts = {bookLayout({{"数量合计：", "num_total"}, {"经手人：", "name1"}, {"仓管：", ""}, {"说明：", "explain"}})};
        return k;
    }();
    return kind;
}

const DocumentKind& checkKind() {
    static const DocumentKind kind = [] {
        DocumentKind k = movement("check", "盘点盘赢单");
        k.headerColumns << QStringLiteral("type1");
        // Lines store and load wz_price, because counted lines carry their own price, and type1
        // records the mode.
        k.lineColumns = QStringList{"code", "date1", "wz_code", "wz_price", "wz_num", "remark", "type1", "store"};
        k.loadColumns = QStringList{"code", "wz_code", "wz_price", "wz_num", "remark"};
        k.labels = {.caption = "仓库盘点单", .date = "盘点日期", .number = "盘赢单号", .none = "没有盘点单",
                    .notFound = "没有你要查找的{mode}单号"};
        k.header = header("盘点部门", "经手人", "盘点仓库");
        // Both quantity and price can be edited. wz_money, titled 实洋, is shown but not among the
        // stored line columns.
        k.columns = {{.key = "wz_code", .title = "图书代码", .printWidth = 28},
                     {.key = "wz_name", .title = "书名", .printWidth = 62},
                     {.key = "wz_unit", .title = "计量单位", .printWidth = 14, .align = A::Centre},
                     {.key = "wz_num", .title = "数量", .editable = true, .printWidth = 18, .align = A::Right},
                     {.key = "wz_price", .title = "价格", .editable = true, .printWidth = 20, .align = A::Right},
                     {.key = "wz_money", .title = "实洋", .printWidth = 26, .align = A::Right},
                     {.key = "remark", .title = "备注", .printWidth = 30}};
        // Gains raise the stock, losses lower it; both share one number space.
        k.modes = {{.name = "盘赢",
                    .objectName = "check_winButton",
                    .dateLabel = "盘点日期",
                    .numberLabel = "盘赢单号",
                    .factor = 1,
                    .title = "盘点盘赢单",
                    .printInfo = {{"盘赢单号：", "code"}, {"盘点仓库:", "store"}, {"盘点日期：", "date1"}, {"打印日期：", "today"}},
                    .printTitles = {{"wz_name", "图书名称"}}},
                   {.name = "盘亏",
                    .objectName = "check_lossButton",
                    .dateLabel = "盘点日期",
                    .numberLabel = "盘亏单号",
                    .factor = -1,
                    .title = "盘点盘亏单",
                    .printInfo = {{"盘亏单号：", "code"}, {"盘点仓库:", "store"}, {"盘点日期：", "date1"}, {"打印日期：", "today"}},
                    .printTitles = {{"wz_name", "书名"}}}};
        // Neither mode sets a numberPrefix, unlike loanKind's JC and JR.
        k.modesShareNumbers = true;
        // At cost, price x quantity as computed: nothing rounded, the value never stored.
        k.valuation = DocumentKind::Valuation::PriceTimesQuantity;
        k.netAmountColumn = QStringLiteral("wz_money");
        k.amountDecimals = -1;
        k.totalDecimals = -1;
        // A single price rule reads ck_inprice under the name 成本价, and the scan rule is set to
        // that same rule.
        k.priceRules = {{.name = "成本价", .priceColumn = "ck_inprice"}};
        k.scanRule = k.priceRules.first();
        k.totalBoxes << DocumentKind::TotalBox{.of = Of::Net, .objectName = "all_moneyEdit", .label = "合计实洋"};
        // These replace movement()'s 图书 labels for the line dialog with 商品 wording.
        k.dialogCodeLabel = QStringLiteral("商品代码");
        k.dialogNameLabel = QStringLiteral("商品名称");
        // Here notStored comes fourth, after three required fields. The other kinds list it first.
        k.checks = {required("department", "盘点部门空，不能存盘"), required("store", "盘点仓库空，不能存盘"),
                    required("code", "盘点单号空，不能存盘"),       notStored("此盘点单号已经存在，不能存盘"),
                    required("name1", "经手人空，不能存盘")};
        k.checks += numberChecks({.number = "盘点单号", .namedLines = "商品名称不能为空", .blank = "{mode}单号不能为空"});
        k.duplicateMessage = QStringLiteral("此盘点单号已经存在，不能存盘");
        k.movements = {{.storeColumn = "store", .factor = 1}};
        k.csvHeader = QStringLiteral("图书代码,书名,计量单位,价格,数量,实洋,备注");
        k.csvHeaderWord = QStringLiteral("书名");
        k.csvColumns = QStringList{"wz_code", "wz_name", "wz_unit", "wz_price", "wz_num", "wz_money", "remark"};
        PrintLayout l = bookLayout({{"开单人：", "input_name"}, {"证明人：", "name1"}, {"仓管：", ""}, {"说明：", "explain"}, {"", "signer"}});
        l.columns = {"wz_code", "wz_name", "wz_unit", "wz_num", "wz_price", "wz_money"};
        // The second title is left empty; each mode's printTitles names wz_name as 图书名称 or 书名.
        l.titles = {"图书代码", {}, "单位", "数量", "成本价", "实洋"};
        l.totalsRow = true; // the 合计 row under the counted lines
        k.layouts = {l};
        return k;
    }();
    return kind;
}

namespace warehouse {
void registerKinds() {
    // Taking each address calls the kind function, which builds its description on the first call.
    for (const DocumentKind* k : {&outKind(), &badKind(), &chgKind(), &loanKind(), &checkKind()})
        registerDocumentKind(*k);
}
} // namespace warehouse

} // namespace kolva
