/*
 * Builds the descriptions of the purchase order and the purchase return. Each is a function-local
 * static, filled once by a lambda on the first call and then handed out by reference. Both take
 * parts from inKind(): the order takes its price rules, scan rule and CSV format, and the return
 * takes its CSV format, with the CSV columns changed. Helpers from kinds supply the common header
 * fields, checks and print layouts. The order sets no stock movements and may be saved again until
 * its status locks it. The return takes goods out of a warehouse, books a refund row in in_fk, and
 * imports lines from stock-in documents.
 */
#include "buykinds.h"
#include "document.h"
#include "inkind.h"
#include "kindparts.h"

namespace kolva {

namespace {
using F = HeaderField::Kind;
using A = LineColumn::Align;
using Of = DocumentKind::TotalBox::Of;
using namespace kinds;
} // namespace

const DocumentKind& buy1Kind() {
    // The lambda runs only on the first call; every later call returns the same object. It calls
    // inKind(), so the stock-in description is built first.
    static const DocumentKind kind = [] {
        DocumentKind k;
        k.word = QStringLiteral("buy1");
        k.title = QStringLiteral("采购订货单");
        k.headerTable = QStringLiteral("buy1_name");
        k.lineTable = QStringLiteral("buy1_all");
        k.templ = QStringLiteral("buy1");
        k.headerColumns = QStringList{"code", "date1", "input_date", "name1", "input_name", "gfdm", "explain", "department",
                                      "all_money", "jh_date", "status", "wz_money"};
        // loadColumns is lineColumns without date1.
        k.lineColumns = QStringList{"code", "date1", "wz_code", "wz_num", "wz_price", "tax_rate", "remark", "wz_money", "all_money"};
        k.loadColumns = QStringList{"code", "wz_code", "wz_num", "wz_price", "tax_rate", "remark", "wz_money", "all_money"};
        k.labels = {.caption = "采购订单", .date = "订货日期", .number = "订货单号", .priceType = "进价方式",
                    .none = "没有采购订货单", .notFound = "没有你要查找的进货单"};
        // Four shared header fields, plus a delivery date and a status choice whose values come
        // from the jh_status column of table base.
        k.header = {department("采购部门"),
                    person("采购人"),
                    supplier(),
                    note(),
                    {.kind = F::Date, .column = "jh_date", .label = "交货日期", .objectName = "jhDateTimePicker"},
                    {.kind = F::Choice, .column = "status", .label = "订单状况", .objectName = "statusBox", .choiceTable = "base",
                     .choiceColumn = "jh_status"}};
        // In this kind wz_money holds the list amount (码洋) and all_money the net amount (实洋).
        // Quantity, price, discount and net amount are editable.
        k.columns = {{.key = "wz_code", .title = "图书代码", .printWidth = 26},
                     {.key = "wz_name", .title = "图书名称", .printWidth = 42},
                     {.key = "wz_type", .title = "商品规格", .printWidth = 16},
                     {.key = "wz_unit", .title = "计量单位", .printWidth = 12, .align = A::Centre},
                     {.key = "wz_num", .title = "数量", .editable = true, .printWidth = 14, .align = A::Right},
                     {.key = "wz_price", .title = "价格", .editable = true, .decimals = 2, .printWidth = 16, .align = A::Right},
                     {.key = "wz_money", .title = "码洋", .decimals = 2, .printWidth = 26, .align = A::Right},
                     {.key = "tax_rate", .title = "折扣(%)", .editable = true, .printWidth = 16, .align = A::Right},
                     {.key = "all_money", .title = "实洋", .editable = true, .decimals = 2, .printWidth = 26, .align = A::Right},
                     {.key = "remark", .title = "备注", .printWidth = 30}};
        // The order shows three total boxes and is the only one of the two with a quantity total.
        k.totalBoxes = {{.of = Of::Net, .objectName = "All_MoneyEdit", .label = "合计实洋"},
                        {.of = Of::List, .objectName = "all_money1Edit", .label = "合计码洋"},
                        {.of = Of::Num, .objectName = "all_numEdit", .label = "数量合计"}};
        k.dialogName = QStringLiteral("buy1_inForm");
        k.links = {{.objectName = "seek_cxBitBtn", .text = "查找单据", .commandItem = "buy1_cxmenu"}};
        k.partyColumn = QStringLiteral("gfdm");
        // The header's list total is kept in its wz_money column.
        k.headerListTotal = QStringLiteral("wz_money");
        // A net amount typed in the grid gives the discount to four decimals.
        k.gridDiscountDecimals = 4;
        // Order prices follow the stock-in's rules, so prices entered on an order match those
        // entered on the stock-in document.
        k.priceRules = inKind().priceRules;
        k.scanRule = inKind().scanRule;
        k.checks = {required("department", "采购部门空，不能存盘"), required("name1", "采购人空，不能存盘"),
                    required("status", "订单状况空，不能存盘"), required("gfdm", "供货单位空，不能存盘"),
                    required("code", "采购订货单号空，不能存盘")};
        k.checks += numberChecks({.number = "采购订货单号", .namedLines = "商品名称不能为空"});
        k.emptyMessage = QStringLiteral("没有数据, 不能存盘");
        // Saving a stored order again replaces it, until it is completed or delivered.
        k.replaceOnSave = true;
        // "已交货" is also the closeStatus that inKind's order import writes, so an order closed by a
        // stock-in import can no longer be saved.
        k.lockColumn = QStringLiteral("status");
        k.lockValues = {QStringLiteral("已完成"), QStringLiteral("已交货")};
        k.duplicateMessage = QStringLiteral("此采购订货单已完成或已交货，不能存盘");
        k.discardButton = false;
        // Lines as CSV in the stock-in's file format.
        csvAs(k, inKind());
        k.printInfo = {{"采购订货单号：", "code"}, {"进货单位：", "partyname"}, {"交货日期：", "jh_date"}};
        // The print columns and titles are followed by pairs of menu caption and page size. Here
        // the A4 entry uses size "21x17".
        k.layouts = inSizes({.columns = {"wz_name", "wz_unit", "wz_num", "wz_price", "wz_money", "tax_rate", "all_money", "remark"},
                             .titles = {"图书名称", "单位", "数量", "单价", "码洋", "折扣(%)", "实洋", "备注"},
                             .extraFields = {"本单位网址：=company.unitnet"},
                             .noteLabel = "说明："},
                            {{"打印(a4)", "21x17"}, {"打印(24x14)", "24x14"}});
        return k;
    }();
    return kind;
}

const DocumentKind& togfKind() {
    static const DocumentKind kind = [] {
        DocumentKind k;
        k.word = QStringLiteral("togf");
        k.title = QStringLiteral("进货退货退款单");
        k.headerTable = QStringLiteral("togf_name");
        k.lineTable = QStringLiteral("togf_all");
        k.templ = QStringLiteral("togf1");
        // in_code holds the imported stock-in number and my_money the header's list total.
        k.headerColumns = QStringList{"code", "date1", "input_date", "name1", "input_name", "store", "gfdm", "explain",
                                      "department", "all_money", "in_code", "my_money"};
        k.lineColumns = QStringList{"code", "date1", "wz_code", "wz_num", "wz_price", "tax_rate", "remark", "store",
                                    "wz_money", "all_money"};
        // loadColumns is lineColumns without date1 and store.
        k.loadColumns = QStringList{"code", "wz_code", "wz_num", "wz_price", "tax_rate", "remark", "wz_money", "all_money"};
        k.labels = {.caption = "进货退货退款单", .date = "退货日期", .number = "退货单号", .none = "没有进货退货退款单",
                    .notFound = "没有你要查找的进货单"};
        k.header = {department("部门"),
                    person("经手人"),
                    supplier(),
                    store("储存仓库"),
                    note(),
                    {.kind = F::OrderImport, .column = "in_code", .label = "由进仓单号导入", .objectName = "in_codeBox"}};
        // Return lines keep the net amount in wz_money and the list amount in all_money.
        k.columns = {{.key = "wz_code", .title = "图书代码", .printWidth = 26},
                     {.key = "wz_name", .title = "图书名称", .printWidth = 46},
                     {.key = "wz_unit", .title = "计量单位", .printWidth = 12, .align = A::Centre},
                     {.key = "wz_price", .title = "价格", .editable = true, .decimals = 2, .printWidth = 18, .align = A::Right},
                     {.key = "wz_num", .title = "数量", .editable = true, .printWidth = 16, .align = A::Right},
                     {.key = "all_money", .title = "码洋", .decimals = 2, .printWidth = 26, .align = A::Right},
                     {.key = "tax_rate", .title = "折扣(%)", .editable = true, .printWidth = 16, .align = A::Right},
                     {.key = "wz_money", .title = "实洋", .decimals = 2, .printWidth = 26, .align = A::Right},
                     {.key = "remark", .title = "备注", .printWidth = 30}};
        // Both amount columns are named explicitly because the return swaps them compared with
        // buy1 and the stock-in document. The header's net total goes to all_money and its list
        // total to my_money.
        k.listAmountColumn = QStringLiteral("all_money");
        k.netAmountColumn = QStringLiteral("wz_money");
        k.headerNetTotal = QStringLiteral("all_money");
        k.headerListTotal = QStringLiteral("my_money");
        // Only the net and list totals are shown; there is no quantity box.
        k.totalBoxes = {{.of = Of::Net, .objectName = "All_MoneyEdit", .label = "合计实洋"},
                        {.of = Of::List, .objectName = "all_money1Edit", .label = "合计码洋"}};
        k.dialogName = QStringLiteral("togf_inForm");
        k.remarkTooLong = QStringLiteral("备注不能超过30个字符或15个字");
        k.links = {{.objectName = "seek_cxBitBtn", .text = "查找单据", .commandItem = "togf_cxmenu"}};
        k.partyColumn = QStringLiteral("gfdm");
        // Goods come at their purchase price and purchase discount; there is no choice of price.
        k.priceSelectors = false;
        k.remarkBox = false;
        k.helpButton = false;
        // One rule, which the scan rule copies, so scanned goods also take the purchase price and
        // the rate_in discount.
        k.priceRules = {{.name = "进价转入", .priceColumn = "ck_inprice", .discountColumn = "rate_in"}};
        k.scanRule = k.priceRules.first();
        // Numbers "gfdm" + the department's number: apart from stock-in numbers where payments name both.
        k.numberPrefix = QStringLiteral("gfdm");
        // The notStored check comes first, ahead of the required-field checks.
        k.checks = {notStored("此退货退款单号已经存在，不能存盘"), required("department", "部门不能为空"),
                    required("name1", "经手人不能为空"), required("gfdm", "供货单位不能为空"),
                    required("code", "退货退款单号不能为空"), required("store", "储存仓库不能为空")};
        k.checks += numberChecks({.number = "退货退款单号", .namedLines = "商品名称不能为空"});
        k.emptyMessage = QStringLiteral("没有数据,不能存盘");
        k.duplicateMessage = QStringLiteral("此退货退款单号已经存在，不能存盘");
        // Goods go back out of the warehouse, beyond its balance if need be.
        k.movements = {{.storeColumn = "store", .factor = -1}};
        // The refund: one supplier payment row under the return's own number, of minus the net total, paid
        // in full or not at all as the clerk answers.
        k.answerQuestion = QStringLiteral("确定要退全部货款吗?");
        // The key "refund" is what the "-net?refund" value below refers to. Example: with a net
        // total of 250.00, all_money is -250.00, and fk_money is -250.00 only when the clerk
        // answers yes.
        k.answerKey = QStringLiteral("refund");
        // The in_fk side posting matches the table of the single side row.
        k.sidePostings = {QStringLiteral("in_fk")};
        k.sideRows = {{.table = "in_fk",
                       .values = {{"code", "code"},
                                  {"fk_date", "date1"},
                                  {"all_money", "-net"},
                                  {"fk_money", "-net?refund"},
                                  {"remark", "explain"},
                                  {"in_code", "code"},
                                  {"name1", "name1"},
                                  {"input_name", "input_name"},
                                  {"in_date", "date1"},
                                  {"input_date", "date1"},
                                  {"department", "department"},
                                  {"gfdm", "gfdm"}}}};
        // The lines of a stock-in document of the supplier, amounts turned round.
        k.orderImport = {.headerTable = "in_name",
                         .lineTable = "in_all",
                         .partyColumn = "gfdm",
                         .lineColumns = {"code", "wz_code", "wz_num", "wz_price", "tax_rate", "wz_money", "all_money", "remark"},
                         .intoColumns = {"code", "wz_code", "wz_num", "wz_price", "tax_rate", "all_money", "wz_money", "remark"}};
        // No CSV in the window; kolvactl reads a return's lines in the stock-in's file format.
        k.csvButtons = false;
        // csvAs copies the stock-in CSV format, then csvColumns replaces its columns. Positions 7
        // and 9 become all_money and wz_money, the reverse of inKind, so the 码洋 and 实洋 headings
        // still match this kind's amounts.
        csvAs(k, inKind());
        k.csvColumns = QStringList{"wz_code", "wz_name", "wz_type", "wz_unit", "wz_price", "wz_num", "all_money",
                                   "tax_rate", "wz_money", "remark"};
        // The party.* entries print fields of the supplier record next to the return's own
        // columns.
        k.printInfo = {{"退货单号：", "code"},          {"退货日期：", "date1"},       {"出仓仓库：", "store"},
                       {"经手人：", "name1"},           {"供应商:", "partyname"},      {"地址:", "party.address"},
                       {"电话传真:", "party.telfax"},   {"联系人:", "party.name"}};
        // Both small entries print on 210 x 140.
        k.layouts = inSizes({.columns = {"wz_name", "wz_unit", "wz_num", "wz_price", "all_money", "tax_rate", "wz_money", "remark"},
                             .titles = {"书名", "单位", "数量", "单价", "码洋", "折扣(%)", "实洋", "备注"},
                             .companyLines = false},
                            {{"打印(a4)", "a4"}, {"打印(24x9)", "24x14"}, {"打印(24x14)", "24x14"}});
        return k;
    }();
    return kind;
}

} // namespace kolva
