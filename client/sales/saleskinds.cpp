/*
 * Describes the sales document (销售单) and the sales order (销售订单) as DocumentKind values: tables,
 * columns, header fields, grid columns, checks, stock movement, CSV import and print layouts. Each
 * kind is built once, the first time its function is called, by a lambda that fills a local
 * DocumentKind and stores it in a function-local static; every later call returns the same object.
 * reshowKind() copies showKind().scanRule, so asking for the order also builds the sale.
 * registerKinds() hands these two, the return, the cash sale, the retail sale and the customer
 * receipt to the registries.
 */
#include "saleskinds.h"
#include "document.h"
#include "documentscript.h"
#include "kindparts.h"
#include "receiptkind.h"
#include "settlement.h"
#include "returnkinds.h"
#include "tillsale.h"

namespace kolva {

namespace {
using F = HeaderField::Kind;
using A = LineColumn::Align;
using namespace kinds;

// Shared by both kinds. Its nine titles follow the order of each kind's csvColumns, so the 码洋
// position is read into all_money for a sale and into my_money for an order.
const QString kCsvHeader = QStringLiteral("图书代码,图书名称,计量单位,单价,数量,码洋,折扣(％),实洋,备注");
} // namespace

const DocumentKind& showKind() {
    // A function-local static is initialised once, even with concurrent first calls, and the
    // reference returned stays valid until the program ends.
    static const DocumentKind kind = [] {
        DocumentKind k;
        k.word = QStringLiteral("show");
        k.title = QStringLiteral("销售单");
        k.headerTable = QStringLiteral("show_name");
        k.lineTable = QStringLiteral("show_all");
        k.templ = QStringLiteral("show1");
        k.type1 = QStringLiteral("销售");
        // The columns written to show_name. reshow_code keeps the order a sale was imported from.
        k.headerColumns = QStringList{"code", "date1", "input_date", "name1", "input_name", "store", "xfdm", "explain",
                                      "department", "sfk", "check_code", "sk_name", "wz_money", "all_money", "type1",
                                      "reshow_code"};
        k.lineColumns = QStringList{"code", "date1", "wz_code", "wz_num", "wz_price", "rate", "remark", "store",
                                    "wz_money", "all_money", "type1"};
        // Reading lines back takes a subset of lineColumns: date1, store and type1 are written
        // with each line but not loaded into the grid.
        k.loadColumns = QStringList{"code", "wz_code", "wz_num", "wz_price", "rate", "remark", "wz_money", "all_money"};
        k.labels = {.caption = "销售", .date = "销售日期", .number = "销售单号", .priceType = "售价方式", .none = "没有销售单",
                    .notFound = "没有你要查找的销售单"};
        // The header fields in screen order. department, person, customer, store and note are
        // helper builders; the rest are spelled out because they are specific to this kind.
        k.header = {department("销售部门"),
                    person("业务员"),
                    customer(),
                    store("出仓仓库"),
                    {.kind = F::Choice, .column = "sfk", .label = "收款方式", .objectName = "sfkBox", .choiceTable = "sfk",
                     .choiceColumn = "sfk_name"},
                    {.kind = F::Text, .column = "check_code", .label = "支票号", .objectName = "checkcodeEdit"},
                    {.kind = F::Employee, .column = "sk_name", .label = "收款人", .objectName = "sk_nameBox"},
                    {.kind = F::OrderImport, .column = "reshow_code", .label = "由销售订单号导入", .objectName = "reshow_codeBox"},
                    note()};
        // Price, quantity, discount and net amount (实洋) can be edited; the list amount (码洋) is
        // shown but not typed, and the discount is a percentage by its title.
        k.columns = {{.key = "wz_code", .title = "图书代码", .printWidth = 26},
                     {.key = "wz_name", .title = "图书名称", .printWidth = 54},
                     {.key = "wz_unit", .title = "计量单位", .printWidth = 12, .align = A::Centre},
                     {.key = "wz_price", .title = "价格", .editable = true, .decimals = 2, .printWidth = 18, .align = A::Right},
                     {.key = "wz_num", .title = "数量", .editable = true, .printWidth = 16, .align = A::Right},
                     {.key = "all_money", .title = "码洋", .decimals = 2, .printWidth = 22, .align = A::Right},
                     {.key = "rate", .title = "折扣(%)", .editable = true, .printWidth = 16, .align = A::Right},
                     {.key = "wz_money", .title = "实洋", .editable = true, .decimals = 2, .printWidth = 22, .align = A::Right},
                     {.key = "remark", .title = "备注", .printWidth = 30}};
        k.editButtonText = QStringLiteral("编辑图书");
        k.dialogShowsList = true;
        k.dialogNetLabel = QStringLiteral("实洋");
        // Each button runs the command item named in it, so the window can reach order search,
        // sale and purchase price lookups and customer receipts.
        k.links = {{.objectName = "seek_cxBitBtn", .text = "查找单据", .commandItem = "show_cxmenu"},
                   {.objectName = "xfdm_priceBitBtn", .text = "销售单价查询", .commandItem = "xfdm_pricemenu"},
                   {.objectName = "gfdm_priceBitBtn", .text = "进货单价查询", .commandItem = "in_pricemenu"},
                   {.objectName = "show_skBitBtn", .text = "销售收款", .commandItem = "show_skmenu"}};
        // The customer code lives in xfdm; the net line amount is wz_money and the list amount
        // all_money, and the header stores their totals under the same two names.
        k.partyColumn = QStringLiteral("xfdm");
        k.discountColumn = QStringLiteral("rate");
        k.listAmountColumn = QStringLiteral("all_money");
        k.netAmountColumn = QStringLiteral("wz_money");
        k.headerNetTotal = QStringLiteral("wz_money");
        k.headerListTotal = QStringLiteral("all_money");
        k.zeroDiscountStoredAs100 = true;
        // The grid shows discounts with four decimals, while the rate column above has no decimals
        // setting of its own.
        k.gridDiscountDecimals = 4;
        // Two ways to price a line: 售价转入 takes the price from ck_show alone; 定价转入 takes all_price
        // and a discount from rate_show.
        k.priceRules = {{.name = "售价转入", .priceColumn = "ck_show"},
                        {.name = "定价转入", .priceColumn = "all_price", .discountColumn = "rate_show"}};
        // The rule used when a book is scanned: the same columns as 定价转入, under the name list.
        k.scanRule = {.name = "list", .priceColumn = "all_price", .discountColumn = "rate_show"};
        // Checked in this order, so an empty number is reported before a number that is already
        // stored.
        k.checks = {required("code", "销售单号不能为空"), notStored("此销售单号已经存在，不能存盘"),
                    required("department", "销售部门不能为空"), required("name1", "业务员不能为空"),
                    required("store", "出仓仓库不能为空"), required("xfdm", "客户不能为空")};
        // Line checks; emptyFails is set here and not for the order, and a line whose book has no
        // name is refused with the given text.
        k.checks += numberChecks({.number = "销售单号", .emptyFails = true, .namedLines = "图书名称不能为空"});
        k.emptyMessage = QStringLiteral("没有数据,不能存盘");
        k.duplicateMessage = QStringLiteral("此销售单号已经存在，不能存盘");
        // A factor of -1 takes each line's quantity out of the warehouse named in store.
        k.movements = {{.storeColumn = "store", .factor = -1}};
        k.checkStock = true;
        // Order lines are copied column by column in list order: the order's my_money lands in the
        // sale's all_money, both being the 码洋 amount, and each other column keeps its name.
        k.orderImport = {.headerTable = "reshow_name",
                         .lineTable = "reshow_all",
                         .partyColumn = "xfdm",
                         .lineColumns = {"code", "wz_code", "wz_num", "wz_price", "rate", "wz_money", "remark", "my_money"},
                         .intoColumns = {"code", "wz_code", "wz_num", "wz_price", "rate", "wz_money", "remark", "all_money"}};
        k.priceLockedAfterOrderImport = true;
        // Shown when books are picked before a warehouse is chosen.
        k.pickNeedsStore = QStringLiteral("请先选择仓库");
        k.csvHeader = kCsvHeader;
        k.csvHeaderWord = QStringLiteral("图书名称");
        k.csvColumns = QStringList{"wz_code", "wz_name", "wz_unit", "wz_price", "wz_num", "all_money", "rate", "wz_money", "remark"};
        k.csvImportQuestion = QStringLiteral("确定要导入数据吗?");
        // Both import texts ask for a stock check afterwards.
        k.csvImportNotice = QStringLiteral("提示：导入数据后，请运行 系统维护-〉库存校验");
        k.csvImportDone = QStringLiteral("数据导入完毕，请运行 系统维护-〉库存校验");
        // Label and field pairs for the print heading; a party. prefix reads a field of the
        // customer record rather than the sale header.
        k.printInfo = {{"销售单号：", "code"},         {"销售日期：", "date1"},      {"出仓仓库：", "store"},
                       {"业务员：", "name1"},          {"客户：", "partyname"},      {"客户地址：", "party.address"},
                       {"电话：", "party.telfax"},     {"联系人：", "party.name"},   {"收款人：", "sk_name"}};
        // A label and header column joined by =, added only to layouts that take payment as an
        // extra field.
        const QStringList payment{"收款方式：=sfk"};
        // The narrow layout with payment, reused below for two paper sizes.
        const PrintLayout narrow{.columns = {"wz_name", "wz_unit", "wz_num", "wz_price", "rate", "wz_money", "all_money"},
                                 .titles = {"图书名称", "单位", "数量", "单价", "折扣(%)", "实洋", "码洋"},
                                 .extraFields = payment};
        // A packing-list layout: codes, names, units, quantities and remarks with neither total.
        const PrintLayout listed{.columns = {"wz_code", "wz_name", "wz_unit", "wz_num", "remark"}, .listTotal = false, .netTotal = false};
        k.layouts = {{.menuText = "打印(a4)",
                      .format = "a4",
                      .columns = {"wz_name", "wz_unit", "wz_num", "wz_price", "rate", "wz_money", "all_money", "remark"},
                      .titles = {"书名", "单位", "数量", "单价", "折扣(%)", "实洋", "码洋", "备注"},
                      .extraFields = payment}};
        // The narrow layout goes out in the 24x9 and 24x14 sizes, appended after the A4 layout.
        k.layouts += inSizes(narrow, {{"打印(24x9)", "24x9"}, {"打印(24x14)", "24x14"}});
        // 打印5 lists the list amount only, without a net total, still with the payment field.
        k.layouts << PrintLayout{.menuText = "打印5",
                                 .format = "24x14",
                                 .columns = {"wz_code", "wz_name", "wz_unit", "wz_num", "wz_price", "all_money"},
                                 .netTotal = false,
                                 .extraFields = payment};
        // The packing list at 24x14 and A4, appended last, so the print menu keeps the order
        // written here.
        k.layouts += inSizes(listed, {{"打印6", "24x14"}, {"打印7", "a4"}});
        return k;
    }();
    return kind;
}

const DocumentKind& reshowKind() {
    static const DocumentKind kind = [] {
        DocumentKind k;
        k.word = QStringLiteral("reshow");
        k.title = QStringLiteral("销售订单");
        k.headerTable = QStringLiteral("reshow_name");
        k.lineTable = QStringLiteral("reshow_all");
        // The order's own header table keeps jh_date and status, and no store column, since no
        // movements are set for this kind.
        k.templ = QStringLiteral("reshow1");
        k.headerColumns = QStringList{"code", "date1", "input_date", "name1", "input_name", "xfdm", "explain", "department",
                                      "wz_money", "jh_date", "status", "my_money"};
        k.lineColumns = QStringList{"code", "date1", "wz_code", "wz_num", "wz_price", "rate", "remark", "wz_money", "my_money"};
        k.loadColumns = QStringList{"code", "wz_code", "wz_num", "wz_price", "rate", "remark", "wz_money", "my_money"};
        k.labels = {.caption = "销售订单", .date = "订货日期", .number = "订货单号", .priceType = "售价方式",
                    .none = "没有销售订单", .notFound = "没有你要查找的销售订单"};
        // The delivery date is a date field; the status is chosen from the jh_status column of the
        // base table.
        k.header = {department("订货部门"),
                    person("业务员"),
                    customer(),
                    {.kind = F::Date, .column = "jh_date", .label = "交货日期", .objectName = "jhDateTimePicker"},
                    {.kind = F::Choice, .column = "status", .label = "订单状况", .objectName = "statusBox", .choiceTable = "base",
                     .choiceColumn = "jh_status"},
                    note("备注")};
        // Same grid as the sale with an extra 规格 column from wz_type, and 码洋 kept in my_money
        // instead of all_money.
        k.columns = {{.key = "wz_code", .title = "图书代码", .printWidth = 26},
                     {.key = "wz_name", .title = "图书名称", .printWidth = 54},
                     {.key = "wz_type", .title = "规格", .printWidth = 16},
                     {.key = "wz_unit", .title = "计量单位", .printWidth = 12, .align = A::Centre},
                     {.key = "wz_price", .title = "价格", .editable = true, .decimals = 2, .printWidth = 18, .align = A::Right},
                     {.key = "wz_num", .title = "数量", .editable = true, .printWidth = 16, .align = A::Right},
                     {.key = "my_money", .title = "码洋", .decimals = 2, .printWidth = 22, .align = A::Right},
                     {.key = "rate", .title = "折扣(%)", .editable = true, .printWidth = 16, .align = A::Right},
                     {.key = "wz_money", .title = "实洋", .editable = true, .decimals = 2, .printWidth = 22, .align = A::Right},
                     {.key = "remark", .title = "备注", .printWidth = 30}};
        // With lineDialog false the order's lines are not edited through the line dialog that the
        // sale uses.
        k.lineDialog = false;
        k.links = {{.objectName = "seek_cxBitBtn", .text = "查找单据", .commandItem = "reshow_cxmenu"},
                   {.objectName = "kc_nameBitBtn", .text = "库存数量", .commandItem = "kc_namemenu"}};
        k.partyColumn = QStringLiteral("xfdm");
        k.discountColumn = QStringLiteral("rate");
        // The list amount and its header total use my_money, matching the grid column above.
        k.listAmountColumn = QStringLiteral("my_money");
        k.netAmountColumn = QStringLiteral("wz_money");
        k.headerNetTotal = QStringLiteral("wz_money");
        k.headerListTotal = QStringLiteral("my_money");
        k.zeroDiscountStoredAs100 = true;
        k.gridDiscountDecimals = 4;
        // The first rule is named 进价转入 here yet reads the same ck_show column as the sale's 售价转入.
        k.priceRules = {{.name = "进价转入", .priceColumn = "ck_show"},
                        {.name = "定价转入", .priceColumn = "all_price", .discountColumn = "rate_show"}};
        // Copying the sale's rule builds showKind() first if it has not been built yet.
        k.scanRule = showKind().scanRule;
        k.checks = {required("code", "销售订单号不能为空"), required("department", "销售部门不能为空"),
                    required("name1", "业务员不能为空"), required("xfdm", "客户不能为空")};
        // Without emptyFails, unlike the sale; a line with no name is refused with the goods
        // wording.
        k.checks += numberChecks({.number = "销售订单号", .namedLines = "商品名称不能为空"});
        k.emptyMessage = QStringLiteral("没有数据, 不能存盘");
        k.duplicateMessage = QStringLiteral("此销售订单号已经存在，不能存盘");
        // A stored order is replaced when saved again, while printing does not store it first.
        k.replaceOnSave = true;
        k.printSavesFirst = false;
        // An order whose status reads 已交货 is locked against change.
        k.lockColumn = QStringLiteral("status");
        k.lockValues = {QStringLiteral("已交货")};
        k.csvHeader = kCsvHeader;
        k.csvHeaderWord = QStringLiteral("图书名称");
        k.csvColumns = QStringList{"wz_code", "wz_name", "wz_unit", "wz_price", "wz_num", "my_money", "rate", "wz_money", "remark"};
        k.printInfo = {{"销售订单号：", "code"},      {"订单日期：", "date1"},        {"业务员：", "name1"},
                       {"客户单位：", "partyname"},   {"客户地址：", "party.address"}, {"电话传真：", "party.telfax"},
                       {"联系人：", "party.name"},    {"交货时间：", "jh_date"},      {"订单状况：", "status"}};
        // Both layouts print the order lines without a net total.
        k.layouts = inSizes({.columns = {"wz_name", "wz_unit", "wz_price", "wz_num", "rate", "wz_money", "my_money", "remark"},
                             .titles = {"图书名称", "单位", "单价", "数量", "折扣(%)", "实洋", "码洋", "备注"},
                             .netTotal = false},
                            {{"打印(A4)", "a4"}, {"打印(27x14)", "24x14"}});
        return k;
    }();
    return kind;
}

namespace sales {
// Both kinds here plus the return, cash and retail sale kinds go to the document registry; the
// customer receipt goes to the settlement registry instead.
void registerKinds() {
    registerDocumentKind(showKind());
    registerDocumentKind(reshowKind());
    registerDocumentKind(toxfKind());
    registerDocumentKind(showXkKind());
    registerDocumentKind(showLsKind());
    registerSettlementKind(customerReceiptKind());
}
} // namespace sales

} // namespace kolva
