/*
 * Describes the stock-in document, built once into a function-local static and shared by
 * reference; buy1Kind and togfKind reuse its price rules, scan rule and CSV format. Headers are
 * stored in in_name and lines in in_all. Goods are added to the header's warehouse, lines can be
 * imported from purchase orders, which can then be marked delivered, and lines can be read and
 * written as CSV. registerKinds registers the three purchase kinds and the supplier payment
 * settlement kind.
 */
#include "inkind.h"
#include "buykinds.h"
#include "document.h"
#include "documentscript.h"
#include "kindparts.h"
#include "paykind.h"
#include "settlement.h"

namespace kolva {

const DocumentKind& inKind() {
    static const DocumentKind kind = [] {
        using A = LineColumn::Align;
        using namespace kinds;
        DocumentKind k;
        k.word = QStringLiteral("in");
        k.title = QStringLiteral("进仓单");
        k.headerTable = QStringLiteral("in_name");
        k.lineTable = QStringLiteral("in_all");
        k.templ = QStringLiteral("in1");
        k.headerColumns = QStringList{"code", "date1", "input_date", "name1", "input_name", "store", "gfdm", "explain",
                                      "department", "all_money", "my_money", "buy1_code"};
        k.lineColumns = QStringList{"code", "date1", "wz_code", "wz_num", "wz_price", "tax_rate", "remark", "store",
                                    "wz_money", "all_money"};
        // loadColumns is lineColumns without date1 and store.
        k.loadColumns = QStringList{"code", "wz_code", "wz_num", "wz_price", "tax_rate", "remark", "wz_money", "all_money"};
        k.labels = {.caption = "进仓", .date = "进仓日期", .number = "进仓单号", .priceType = "进价方式", .none = "没有进仓单",
                    .notFound = "没有你要查找的进货单"};
        k.header = {department("采购部门"),
                    person("采购人"),
                    supplier(),
                    store("进仓仓库"),
                    note(),
                    {.kind = HeaderField::Kind::OrderImport, .column = "buy1_code", .label = "进货订单号导入", .objectName = "buy1_codeBox"}};
        // Here wz_money is the list amount (码洋) and all_money the net amount, the same as the
        // order and the reverse of the return.
        k.columns = {{.key = "wz_code", .title = "图书代码", .printWidth = 26},
                     {.key = "wz_name", .title = "书名", .printWidth = 54},
                     {.key = "wz_unit", .title = "单位", .printWidth = 12, .align = A::Centre},
                     {.key = "wz_num", .title = "数量", .editable = true, .printWidth = 16, .align = A::Right},
                     {.key = "wz_price", .title = "价格", .editable = true, .decimals = 2, .printWidth = 18, .align = A::Right},
                     {.key = "wz_money", .title = "码洋", .decimals = 2, .printWidth = 22, .align = A::Right},
                     {.key = "tax_rate", .title = "折扣", .editable = true, .printWidth = 16, .align = A::Right},
                     {.key = "all_money", .title = "实样", .decimals = 2, .printWidth = 22, .align = A::Right},
                     {.key = "remark", .title = "备注", .printWidth = 30}};
        k.links = {{.objectName = "seek_cxBitBtn", .text = "查找单据", .commandItem = "in_cxmenu"},
                   {.objectName = "in_fkBitBtn", .text = "进仓付款", .commandItem = "in_fkmenu"},
                   {.objectName = "gfdm_priceBitBtn", .text = "进货单价查询", .commandItem = "in_pricemenu"}};
        k.partyColumn = QStringLiteral("gfdm");
        // The first rule takes the purchase price alone. The second takes the list price with the
        // rate_in discount. The scan rule uses the same two columns as the second rule.
        k.priceRules = {{.name = "进价转入", .priceColumn = "ck_inprice"},
                        {.name = "定价转入", .priceColumn = "all_price", .discountColumn = "rate_in"}};
        k.scanRule = {.name = "list", .priceColumn = "all_price", .discountColumn = "rate_in"};
        k.checks = {required("department", "采购部门空，不能存盘"), required("name1", "采购人空，不能存盘"),
                    required("gfdm", "供货单位空，不能存盘"), required("code", "进仓单号空，不能存盘"),
                    required("store", "仓库空，不能存盘")};
        // Here emptyFails is set, which the order and return leave at its default.
        k.checks += numberChecks({.number = "进仓单号", .emptyFails = true});
        k.emptyMessage = QStringLiteral("没有数据, 不能存盘");
        k.duplicateMessage = QStringLiteral("此进仓单号已经存在，不能存盘");
        // A factor of +1 adds goods to the store, the opposite of the return's -1.
        k.movements = {{.storeColumn = "store", .factor = 1}};
        // The same list is used on both sides, so order lines are copied column for column, unlike
        // the return's swapped amounts.
        const QStringList orderLine{"code", "wz_code", "wz_num", "wz_price", "tax_rate", "wz_money", "all_money", "remark"};
        // Orders with status 已交货 are not offered. The question's {order} placeholder names the
        // order, and answering it writes closeStatus, which buy1Kind's lockValues then blocks from
        // saving.
        k.orderImport = {.headerTable = "buy1_name",
                         .lineTable = "buy1_all",
                         .partyColumn = "gfdm",
                         .closedStatuses = {"已交货"},
                         .lineColumns = orderLine,
                         .intoColumns = orderLine,
                         .closeQuestion = "进货订单 {order} 标记为已交货吗?(标记后不再导入)",
                         .closeStatus = "已交货"};
        // Ten headings, one for each csvColumns entry in the same order.
        k.csvHeader = QStringLiteral("书号,图书名称,图书规格,计量单位,单价,数量,码洋,税率(％),实洋,备注");
        k.csvHeaderWord = QStringLiteral("图书名称");
        k.csvColumns = QStringList{"wz_code", "wz_name", "wz_type", "wz_unit", "wz_price", "wz_num", "wz_money",
                                   "tax_rate", "all_money", "remark"};
        k.printInfo = {{"进仓单号：", "code"}, {"进仓仓库：", "store"}, {"进货单位：", "partyname"}};
        k.layouts = inSizes({.columns = {"wz_name", "wz_unit", "wz_num", "wz_price", "wz_money", "tax_rate", "all_money", "remark"},
                             .titles = {"书名", "单位", "数量", "单价", "码洋", "折扣(%)", "实洋", "备注"}},
                            {{"打印(a4)", "a4"}, {"打印(24x9)", "24x9"}, {"打印(24x14)", "24x14"}});
        return k;
    }();
    return kind;
}

namespace purchasing {
// The settlement kind for supplier payments is registered alongside the three document kinds.
void registerKinds() {
    registerDocumentKind(inKind());
    registerDocumentKind(buy1Kind());
    registerDocumentKind(togfKind());
    registerSettlementKind(supplierPaymentKind());
}
} // namespace purchasing

} // namespace kolva
