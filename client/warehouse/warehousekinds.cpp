#include "warehousekinds.h"
#include "document.h"
#include "documentscript.h"

namespace kolva {

namespace {
using F = HeaderField::Kind;
using A = LineColumn::Align;
using T = SaveCheck::Test;
using Of = DocumentKind::TotalBox::Of;

const QString kRemark = QStringLiteral("备                 注");

// What the documents that move goods without money share: header of department, handler, warehouse and
// note; lines of goods, quantity and remark; a total quantity; the quantity-only line dialog.
DocumentKind movement(const QString& word, const QString& title) {
    DocumentKind k;
    k.word = word;
    k.title = title;
    k.headerTable = word + QStringLiteral("_name");
    k.lineTable = word + QStringLiteral("_all");
    k.templ = word + QStringLiteral("1");
    k.headerColumns = QStringList{"code", "date1", "input_date", "name1", "input_name", "store", "explain", "department"};
    k.lineColumns = QStringList{"code", "date1", "wz_code", "wz_num", "remark", "store"};
    k.loadColumns = QStringList{"code", "wz_code", "wz_num", "remark"};
    k.valuation = DocumentKind::Valuation::None;
    k.totalBoxes = {{Of::Num, "All_numEdit", "合计数量"}};
    k.dialogName = word + QStringLiteral("_inForm");
    k.dialogCodeLabel = QStringLiteral("图书代码");
    k.dialogNameLabel = QStringLiteral("图书名称");
    k.remarkTooLong = QStringLiteral("备注不能超过30个字符或15个字");
    k.emptyMessage = QStringLiteral("没有数据,不能存盘");
    k.links = {{"seek_cxBitBtn", "查找单据", word + QStringLiteral("_cxmenu")}};
    return k;
}

// The header fields: department, handler, warehouse and note.
QList<HeaderField> header(const QString& department, const QString& person, const QString& store) {
    return {{F::Department, "department", department, "departmentBox"},
            {F::Person, "name1", person, "name1Box"},
            {F::Store, "store", store, "storeBox"},
            {F::Text, "explain", "说明", "ExplainEdit", {}, {}, 2}};
}

// Book lines as most warehouse windows show them.
QList<LineColumn> bookColumns(const QString& code, const QString& type, const QString& unit) {
    QList<LineColumn> out{{"wz_code", code, false, -1, 30}, {"wz_name", "图书名称", false, -1, 70}};
    if (!type.isEmpty())
        out.append({"wz_type", type, false, -1, 20});
    out.append({{"wz_unit", unit, false, -1, 14, A::Centre}, {"wz_num", "数量", true, -1, 18, A::Right}, {"remark", "备注", false, -1, 40}});
    return out;
}

// The printed book list: code, title, unit, quantity and remark.
PrintLayout bookLayout(const QList<PrintField>& summary) {
    PrintLayout l{"打印", "a4", {"wz_code", "wz_name", "wz_unit", "wz_num", "remark"}, {"图书代码", "图书名称", "单位", "数量", kRemark},
                  false, false};
    l.companyLines = false;
    l.totalsRow = false;
    l.summary = summary;
    return l;
}
} // namespace

const DocumentKind& outKind() {
    static const DocumentKind kind = [] {
        DocumentKind k = movement("out", "领料单");
        k.labels = {"领料单", "领料日期", "领料单号", {}, "没有领料单", "没有你要查找的领料单", "增加商品", "删除商品"};
        k.header = header("领料部门", "领料人", "领料仓库");
        k.columns = {{"wz_code", "商品代码", false, -1, 30},  {"wz_name", "商品名称", false, -1, 56},
                     {"wz_type", "规格/型号", false, -1, 20}, {"wz_unit", "计量单位", false, -1, 14, A::Centre},
                     {"wz_num", "数量", true, -1, 16, A::Right}, {"kc_num", "库存数量", false, -1, 18, A::Right},
                     {"wz_price", "均价", false, -1, 18, A::Right}, {"wz_money", "金额", false, -1, 22, A::Right},
                     {"remark", "备注", false, -1, 30}};
        k.lineDialog = false;
        k.links << DocumentKind::Link{"kc_numBitBtn", "库存数量", "kc_namemenu"};
        k.links[0].commandItem = QStringLiteral("out_cxcommand");
        // Valued at the average purchase price, to four decimals a line and cents in total; never stored.
        k.valuation = DocumentKind::Valuation::PriceTimesQuantity;
        k.netAmountColumn = QStringLiteral("wz_money");
        k.amountDecimals = 4;
        k.averagePurchasePrice = true;
        k.stockColumn = QStringLiteral("kc_num");
        k.revalueButton = QStringLiteral("统计");
        k.totalBoxes << DocumentKind::TotalBox{Of::Net, "all_moneyEdit", "合计金额"};
        k.checks = {{T::NotStored, {}, "此领料单号已经存在，不能存盘", true},
                    {T::Required, "name1", "领料人不能为空", true},
                    {T::Required, "department", "领料部门不能为空", true},
                    {T::Required, "store", "领料仓库不能为空", true},
                    {T::MinLength, {}, "领料单号长度必须大于4位"},
                    {T::TailDigits, {}, "领料单号最后4位必须为数字"},
                    {T::LineRequired, "wz_name", "商品名称不能为空"},
                    {T::LeadingBlank, {}, "单号不能为空"}};
        k.emptyMessage = QStringLiteral("没有数据, 不能存盘");
        k.duplicateMessage = QStringLiteral("此领料单号已经存在，不能存盘");
        k.saveQuestion = QStringLiteral("确定存盘么,一旦存盘就不能修改该单据了,如果要更改,只能补单处理?");
        k.movements = {{"store", -1}};
        k.checkStock = true;
        k.printSavesFirst = false;
        k.csvHeader = QStringLiteral("商品代码,商品名称,规格/型号,计量单位,数量,备注");
        k.csvHeaderWord = QStringLiteral("商品名称");
        k.csvColumns = QStringList{"wz_code", "wz_name", "wz_type", "wz_unit", "wz_num", "remark"};
        k.printInfo = {{"领料单号：", "code"}, {"领料日期：", "date1"}, {"领料仓库:", "store"}};
        PrintLayout l{"打印", "a4", {"wz_code", "wz_name", "wz_type", "wz_unit", "wz_num", "wz_price", "wz_money"},
                      {"商品代码", "商品名称", "商品规格", "单位", "数量", "均价", "金额"}, false, false};
        l.companyLines = false;
        l.totalsRow = false;
        l.summary = {{"数量合计：", "num_total"}, {"金额合计：", "net_total"}, {"开单人：", "input_name"},
                     {"领料人：", "name1"}, {"仓管：", ""}};
        k.layouts = {l};
        return k;
    }();
    return kind;
}

const DocumentKind& badKind() {
    static const DocumentKind kind = [] {
        DocumentKind k = movement("bad", "报废单");
        k.labels = {"报废单", "报废日期", "报废单号", {}, "没有报废单", "没有你要查找的报废单"};
        k.header = header("报废部门", "经手人", "存储仓库");
        k.columns = bookColumns("书号", "规格", "单位");
        k.checks = {{T::NotStored, {}, "此报废单号已经存在，不能存盘", true},
                    {T::Required, "name1", "经手人空，不能存盘", true},
                    {T::Required, "department", "报废部门空，不能存盘", true},
                    {T::Required, "store", "存储仓库空，不能存盘", true},
                    {T::Required, "code", "报废单号空，不能存盘"},
                    {T::MinLength, {}, "报废单号长度必须大于4位"},
                    {T::TailDigits, {}, "报废单号最后4位必须为数字"},
                    {T::LineRequired, "wz_name", "商品名称不能为空"},
                    {T::LeadingBlank, {}, "单号不能为空"}};
        k.duplicateMessage = QStringLiteral("此报废单号已经存在，不能存盘");
        k.movements = {{"store", -1}};
        k.checkStock = true;
        k.csvHeader = QStringLiteral("书号,图书名称,规格,单位,数量,备注");
        k.csvHeaderWord = QStringLiteral("图书名称");
        k.csvColumns = QStringList{"wz_code", "wz_name", "wz_type", "wz_unit", "wz_num", "remark"};
        k.printInfo = {{"报废单号：", "code"}, {"储存仓库:", "store"}, {"报废日期：", "date1"}};
        PrintLayout l = bookLayout({{"数量合计：", "num_total"}, {"说明：", "explain"}, {"开单人：", "input_name"},
                                    {"证明人：", ""}, {"打印日期：", "today"}, {"", "signer"}});
        l.titles[1] = QStringLiteral("书名");
        k.layouts = {l};
        return k;
    }();
    return kind;
}

const DocumentKind& chgKind() {
    static const DocumentKind kind = [] {
        DocumentKind k = movement("chg", "转仓单");
        k.headerColumns = QStringList{"code", "date1", "input_date", "name1", "input_name", "in_store", "out_store", "explain", "department"};
        k.lineColumns = QStringList{"code", "date1", "wz_code", "wz_num", "remark", "in_store", "out_store"};
        k.labels = {"转仓单", "转仓日期", "转仓单号", {}, "没有转仓单", "没有你要查找的转仓单"};
        k.header = {{F::Department, "department", "转仓部门", "departmentBox"},
                    {F::Person, "name1", "经手人", "name1Box"},
                    {F::Store, "out_store", "转出仓库", "out_storeBox"},
                    {F::Store, "in_store", "转入仓库", "in_storeBox"},
                    {F::Text, "explain", "说明", "ExplainEdit", {}, {}, 2},
                    {F::LinesFrom, "", "由进仓单号导入", "In_codeEdit"}};
        k.columns = bookColumns("图书代码", {}, "计量单位");
        k.checks = {{T::NotStored, {}, "此转仓单号已经存在，不能存盘", true},
                    {T::Required, "code", "转仓单号不能为空", true},
                    {T::Required, "department", "转仓部门不能为空", true},
                    {T::Required, "name1", "经手人不能为空", true},
                    {T::Required, "in_store", "转入仓库不能为空", true},
                    {T::Required, "out_store", "转出仓库不能为空", true},
                    {T::MinLength, {}, "转仓单号长度必须大于4位"},
                    {T::TailDigits, {}, "转仓单号最后4位必须为数字"},
                    {T::LineRequired, "wz_name", "图书名称不能为空"},
                    {T::LeadingBlank, {}, "单号不能为空"}};
        k.duplicateMessage = QStringLiteral("此转仓单号已经存在，不能存盘");
        // Out of one warehouse and into the other in the same save.
        k.movements = {{"in_store", 1}, {"out_store", -1}};
        k.printSavesFirst = false;
        // The lines of a stock-in document, by its number.
        k.orderImport = {"in_name", "in_all", {}, {}, {"code", "wz_code", "wz_num", "remark"}, {"code", "wz_code", "wz_num", "remark"},
                         "wz_num > 0"};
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
        k.headerColumns << QStringLiteral("type1");
        k.lineColumns << QStringLiteral("type1");
        k.labels = {"借出/借入", "借出日期", "借出单号", {}, "没有借出/归还单", "没有你要查找的{mode}单号"};
        k.header = header("经手部门", "经手人", "存储仓库");
        k.columns = bookColumns("图书代码", "规格", "单位");
        // 借出 takes goods out, 借入 brings them in; numbers JC… and JR…, one number space.
        k.modes = {{"借出", "loan_outButton", "JC", "借出日期", "借出单号", -1, "仓库借出单",
                    {{"借出单号：", "code"}, {"借出日期：", "date1"}, {"储存仓库:", "store"}}},
                   {"借入", "loan_inButton", "JR", "借入日期", "借入单号", 1, "仓库借入单",
                    {{"归还单号：", "code"}, {"借出日期：", "date1"}, {"储存仓库:", "store"}}}};
        k.checks = {{T::NotStored, {}, "此单号已经存在，不能存盘", true},
                    {T::Required, "store", "存储仓库空，不能存盘", true},
                    {T::Required, "code", "{mode}单号不能为空", true},
                    {T::Required, "name1", "经手人空，不能存盘", true},
                    {T::Required, "department", "经手部门空，不能存盘", true},
                    {T::MinLength, {}, "单号长度必须大于4位,小于11位", false, false, 20},
                    {T::TailDigits, {}, "单号最后4位必须为数字"},
                    {T::LineRequired, "wz_name", "商品名称不能为空"},
                    {T::LeadingBlank, {}, "{mode}单号不能为空"}};
        k.emptyMessage = QStringLiteral("没有数据, 不能存盘");
        k.duplicateMessage = QStringLiteral("此单号已经存在，不能存盘");
        k.movements = {{"store", 1}};
        k.csvHeader = QStringLiteral("图书代码,图书名称,规格,单位,数量,备注");
        k.csvHeaderWord = QStringLiteral("图书名称");
        k.csvColumns = QStringList{"wz_code", "wz_name", "wz_type", "wz_unit", "wz_num", "remark"};
        k.layouts = {bookLayout({{"数量合计：", "num_total"}, {"经手人：", "name1"}, {"仓管：", ""}, {"说明：", "explain"}})};
        return k;
    }();
    return kind;
}

const DocumentKind& checkKind() {
    static const DocumentKind kind = [] {
        DocumentKind k = movement("check", "盘点盘赢单");
        k.headerColumns << QStringLiteral("type1");
        k.lineColumns = QStringList{"code", "date1", "wz_code", "wz_price", "wz_num", "remark", "type1", "store"};
        k.loadColumns = QStringList{"code", "wz_code", "wz_price", "wz_num", "remark"};
        k.labels = {"仓库盘点单", "盘点日期", "盘赢单号", {}, "没有盘点单", "没有你要查找的{mode}单号"};
        k.header = header("盘点部门", "经手人", "盘点仓库");
        k.columns = {{"wz_code", "图书代码", false, -1, 28},   {"wz_name", "书名", false, -1, 62},
                     {"wz_unit", "计量单位", false, -1, 14, A::Centre}, {"wz_num", "数量", true, -1, 18, A::Right},
                     {"wz_price", "价格", true, -1, 20, A::Right}, {"wz_money", "实洋", false, -1, 26, A::Right},
                     {"remark", "备注", false, -1, 30}};
        // Gains raise the stock, losses lower it; both share one number space.
        k.modes = {{"盘赢", "check_winButton", {}, "盘点日期", "盘赢单号", 1, "盘点盘赢单",
                    {{"盘赢单号：", "code"}, {"盘点仓库:", "store"}, {"盘点日期：", "date1"}, {"打印日期：", "today"}},
                    {{"wz_name", "图书名称"}}},
                   {"盘亏", "check_lossButton", {}, "盘点日期", "盘亏单号", -1, "盘点盘亏单",
                    {{"盘亏单号：", "code"}, {"盘点仓库:", "store"}, {"盘点日期：", "date1"}, {"打印日期：", "today"}},
                    {{"wz_name", "书名"}}}};
        k.modesShareNumbers = true;
        // At cost, price x quantity as computed: nothing rounded, the value never stored.
        k.valuation = DocumentKind::Valuation::PriceTimesQuantity;
        k.netAmountColumn = QStringLiteral("wz_money");
        k.amountDecimals = -1;
        k.totalDecimals = -1;
        k.priceRules = {{"成本价", "ck_inprice", ""}};
        k.scanRule = k.priceRules.first();
        k.totalBoxes << DocumentKind::TotalBox{Of::Net, "all_moneyEdit", "合计实洋"};
        k.dialogCodeLabel = QStringLiteral("商品代码");
        k.dialogNameLabel = QStringLiteral("商品名称");
        k.checks = {{T::Required, "department", "盘点部门空，不能存盘", true},
                    {T::Required, "store", "盘点仓库空，不能存盘", true},
                    {T::Required, "code", "盘点单号空，不能存盘", true},
                    {T::NotStored, {}, "此盘点单号已经存在，不能存盘", true},
                    {T::Required, "name1", "经手人空，不能存盘", true},
                    {T::MinLength, {}, "盘点单号长度必须大于4位"},
                    {T::TailDigits, {}, "盘点单号最后4位必须为数字"},
                    {T::LineRequired, "wz_name", "商品名称不能为空"},
                    {T::LeadingBlank, {}, "{mode}单号不能为空"}};
        k.duplicateMessage = QStringLiteral("此盘点单号已经存在，不能存盘");
        k.movements = {{"store", 1}};
        k.csvHeader = QStringLiteral("图书代码,书名,计量单位,价格,数量,实洋,备注");
        k.csvHeaderWord = QStringLiteral("书名");
        k.csvColumns = QStringList{"wz_code", "wz_name", "wz_unit", "wz_price", "wz_num", "wz_money", "remark"};
        PrintLayout l{"打印", "a4", {"wz_code", "wz_name", "wz_unit", "wz_num", "wz_price", "wz_money"},
                      {"图书代码", {}, "单位", "数量", "成本价", "实洋"}, false, false};
        l.companyLines = false;
        l.summary = {{"开单人：", "input_name"}, {"证明人：", "name1"}, {"仓管：", ""}, {"说明：", "explain"}, {"", "signer"}};
        k.layouts = {l};
        return k;
    }();
    return kind;
}

namespace warehouse {
void registerKinds() {
    for (const DocumentKind* k : {&outKind(), &badKind(), &chgKind(), &loanKind(), &checkKind()})
        registerDocumentKind(*k);
}
} // namespace warehouse

} // namespace kolva
