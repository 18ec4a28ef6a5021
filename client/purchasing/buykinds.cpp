#include "buykinds.h"
#include "document.h"
#include "inkind.h"

namespace kolva {

namespace {
using F = HeaderField::Kind;
using A = LineColumn::Align;
using T = SaveCheck::Test;
} // namespace

const DocumentKind& buy1Kind() {
    static const DocumentKind kind = [] {
        DocumentKind k;
        k.word = QStringLiteral("buy1");
        k.title = QStringLiteral("采购订货单");
        k.headerTable = QStringLiteral("buy1_name");
        k.lineTable = QStringLiteral("buy1_all");
        k.templ = QStringLiteral("buy1");
        k.headerColumns = QStringList{"code", "date1", "input_date", "name1", "input_name", "gfdm", "explain", "department",
                                      "all_money", "jh_date", "status", "wz_money"};
        k.lineColumns = QStringList{"code", "date1", "wz_code", "wz_num", "wz_price", "tax_rate", "remark", "wz_money", "all_money"};
        k.loadColumns = QStringList{"code", "wz_code", "wz_num", "wz_price", "tax_rate", "remark", "wz_money", "all_money"};
        k.labels = {"采购订单", "订货日期", "订货单号", "进价方式", "没有采购订货单", "没有你要查找的进货单"};
        k.header = {{F::Department, "department", "采购部门", "departmentBox"},
                    {F::Person, "name1", "采购人", "name1Box"},
                    {F::Party, "gfdm", "供货单位", "gfmcEdit"},
                    {F::Text, "explain", "说明", "ExplainEdit", {}, {}, 2},
                    {F::Date, "jh_date", "交货日期", "jhDateTimePicker"},
                    {F::Choice, "status", "订单状况", "statusBox", "base", "jh_status"}};
        k.columns = {{"wz_code", "图书代码", false, -1, 26},
                     {"wz_name", "图书名称", false, -1, 42},
                     {"wz_type", "商品规格", false, -1, 16},
                     {"wz_unit", "计量单位", false, -1, 12, A::Centre},
                     {"wz_num", "数量", true, -1, 14, A::Right},
                     {"wz_price", "价格", true, 2, 16, A::Right},
                     {"wz_money", "码洋", false, 2, 26, A::Right},
                     {"tax_rate", "折扣(%)", true, -1, 16, A::Right},
                     {"all_money", "实洋", true, 2, 26, A::Right},
                     {"remark", "备注", false, -1, 30}};
        k.totalBoxes = {{DocumentKind::TotalBox::Of::Net, "All_MoneyEdit", "合计实洋"},
                        {DocumentKind::TotalBox::Of::List, "all_money1Edit", "合计码洋"},
                        {DocumentKind::TotalBox::Of::Num, "all_numEdit", "数量合计"}};
        k.dialogName = QStringLiteral("buy1_inForm");
        k.links = {{"seek_cxBitBtn", "查找单据", "buy1_cxmenu"}};
        k.partyColumn = QStringLiteral("gfdm");
        k.headerListTotal = QStringLiteral("wz_money");
        // A net amount typed in the grid gives the discount to four decimals.
        k.gridDiscountDecimals = 4;
        k.priceRules = {{"进价转入", "ck_inprice", ""}, {"定价转入", "all_price", "rate_in"}};
        k.scanRule = {"list", "all_price", "rate_in"};
        k.checks = {{T::Required, "department", "采购部门空，不能存盘", true},
                    {T::Required, "name1", "采购人空，不能存盘", true},
                    {T::Required, "status", "订单状况空，不能存盘", true},
                    {T::Required, "gfdm", "供货单位空，不能存盘", true},
                    {T::Required, "code", "采购订货单号空，不能存盘", true},
                    {T::MinLength, {}, "采购订货单号长度必须大于4位"},
                    {T::TailDigits, {}, "采购订货单号最后4位必须为数字"},
                    {T::LineRequired, "wz_name", "商品名称不能为空"},
                    {T::LeadingBlank, {}, "单号不能为空"}};
        k.emptyMessage = QStringLiteral("没有数据, 不能存盘");
        // Saving a stored order again replaces it, until it is completed or delivered.
        k.replaceOnSave = true;
        k.lockColumn = QStringLiteral("status");
        k.lockValues = {QStringLiteral("已完成"), QStringLiteral("已交货")};
        k.duplicateMessage = QStringLiteral("此采购订货单已完成或已交货，不能存盘");
        k.discardButton = false;
        // Lines as CSV in the stock-in's file format.
        k.csvHeader = inKind().csvHeader;
        k.csvHeaderWord = inKind().csvHeaderWord;
        k.csvColumns = inKind().csvColumns;
        k.printInfo = {{"采购订货单号：", "code"}, {"进货单位：", "partyname"}, {"交货日期：", "jh_date"}};
        const QStringList printed{"wz_name", "wz_unit", "wz_num", "wz_price", "wz_money", "tax_rate", "all_money", "remark"};
        const QStringList titles{"图书名称", "单位", "数量", "单价", "码洋", "折扣(%)", "实洋", "备注"};
        PrintLayout a4{"打印(a4)", "21x17", printed, titles, true, true, {"本单位网址：=company.unitnet"}};
        a4.noteLabel = QStringLiteral("说明：");
        PrintLayout small = a4;
        small.menuText = QStringLiteral("打印(24x14)");
        small.format = QStringLiteral("24x14");
        k.layouts = {a4, small};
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
        k.headerColumns = QStringList{"code", "date1", "input_date", "name1", "input_name", "store", "gfdm", "explain",
                                      "department", "all_money", "in_code", "my_money"};
        k.lineColumns = QStringList{"code", "date1", "wz_code", "wz_num", "wz_price", "tax_rate", "remark", "store",
                                    "wz_money", "all_money"};
        k.loadColumns = QStringList{"code", "wz_code", "wz_num", "wz_price", "tax_rate", "remark", "wz_money", "all_money"};
        k.labels = {"进货退货退款单", "退货日期", "退货单号", {}, "没有进货退货退款单", "没有你要查找的进货单"};
        k.header = {{F::Department, "department", "部门", "departmentBox"},
                    {F::Person, "name1", "经手人", "name1Box"},
                    {F::Party, "gfdm", "供货单位", "gfmcEdit"},
                    {F::Store, "store", "储存仓库", "storeBox"},
                    {F::Text, "explain", "说明", "ExplainEdit", {}, {}, 2},
                    {F::OrderImport, "in_code", "由进仓单号导入", "in_codeBox"}};
        // Return lines keep the net amount in wz_money and the list amount in all_money.
        k.columns = {{"wz_code", "图书代码", false, -1, 26},
                     {"wz_name", "图书名称", false, -1, 46},
                     {"wz_unit", "计量单位", false, -1, 12, A::Centre},
                     {"wz_price", "价格", true, 2, 18, A::Right},
                     {"wz_num", "数量", true, -1, 16, A::Right},
                     {"all_money", "码洋", false, 2, 26, A::Right},
                     {"tax_rate", "折扣(%)", true, -1, 16, A::Right},
                     {"wz_money", "实洋", false, 2, 26, A::Right},
                     {"remark", "备注", false, -1, 30}};
        k.listAmountColumn = QStringLiteral("all_money");
        k.netAmountColumn = QStringLiteral("wz_money");
        k.headerNetTotal = QStringLiteral("all_money");
        k.headerListTotal = QStringLiteral("my_money");
        k.totalBoxes = {{DocumentKind::TotalBox::Of::Net, "All_MoneyEdit", "合计实洋"},
                        {DocumentKind::TotalBox::Of::List, "all_money1Edit", "合计码洋"}};
        k.dialogName = QStringLiteral("togf_inForm");
        k.remarkTooLong = QStringLiteral("备注不能超过30个字符或15个字");
        k.links = {{"seek_cxBitBtn", "查找单据", "togf_cxmenu"}};
        k.partyColumn = QStringLiteral("gfdm");
        // Goods come at their purchase price and purchase discount; there is no choice of price.
        k.priceSelectors = false;
        k.remarkBox = false;
        k.helpButton = false;
        k.priceRules = {{"进价转入", "ck_inprice", "rate_in"}};
        k.scanRule = k.priceRules.first();
        // Numbers "gfdm" + the department's number: apart from stock-in numbers where payments name both.
        k.numberPrefix = QStringLiteral("gfdm");
        k.checks = {{T::NotStored, {}, "此退货退款单号已经存在，不能存盘", true},
                    {T::Required, "department", "部门不能为空", true},
                    {T::Required, "name1", "经手人不能为空", true},
                    {T::Required, "gfdm", "供货单位不能为空", true},
                    {T::Required, "code", "退货退款单号不能为空", true},
                    {T::Required, "store", "储存仓库不能为空", true},
                    {T::MinLength, {}, "退货退款单号长度必须大于4位"},
                    {T::TailDigits, {}, "退货退款单号最后4位必须为数字"},
                    {T::LineRequired, "wz_name", "商品名称不能为空"},
                    {T::LeadingBlank, {}, "单号不能为空"}};
        k.emptyMessage = QStringLiteral("没有数据,不能存盘");
        k.duplicateMessage = QStringLiteral("此退货退款单号已经存在，不能存盘");
        // Goods go back out of the warehouse, beyond its balance if need be.
        k.movements = {{"store", -1}};
        // The refund: one supplier payment row under the return's own number, of minus the net total, paid
        // in full or not at all as the clerk answers.
        k.answerQuestion = QStringLiteral("确定要退全部货款吗?");
        k.answerKey = QStringLiteral("refund");
        k.sidePostings = {QStringLiteral("in_fk")};
        k.sideRows = {{"in_fk",
                       {{"code", "code"},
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
        k.orderImport = {"in_name", "in_all", "gfdm", {},
                         {"code", "wz_code", "wz_num", "wz_price", "tax_rate", "wz_money", "all_money", "remark"},
                         {"code", "wz_code", "wz_num", "wz_price", "tax_rate", "all_money", "wz_money", "remark"}};
        // No CSV in the window; kolvactl reads a return's lines in the stock-in's file format.
        k.csvButtons = false;
        k.csvHeader = inKind().csvHeader;
        k.csvHeaderWord = inKind().csvHeaderWord;
        k.csvColumns = QStringList{"wz_code", "wz_name", "wz_type", "wz_unit", "wz_price", "wz_num", "all_money",
                                   "tax_rate", "wz_money", "remark"};
        k.printInfo = {{"退货单号：", "code"},          {"退货日期：", "date1"},       {"出仓仓库：", "store"},
                       {"经手人：", "name1"},           {"供应商:", "partyname"},      {"地址:", "party.address"},
                       {"电话传真:", "party.telfax"},   {"联系人:", "party.name"}};
        const QStringList printed{"wz_name", "wz_unit", "wz_num", "wz_price", "all_money", "tax_rate", "wz_money", "remark"};
        const QStringList titles{"书名", "单位", "数量", "单价", "码洋", "折扣(%)", "实洋", "备注"};
        PrintLayout a4{"打印(a4)", "a4", printed, titles};
        a4.companyLines = false;
        PrintLayout nine = a4;
        nine.menuText = QStringLiteral("打印(24x9)");
        nine.format = QStringLiteral("24x14"); // both small entries print on 210 x 140
        PrintLayout fourteen = nine;
        fourteen.menuText = QStringLiteral("打印(24x14)");
        k.layouts = {a4, nine, fourteen};
        return k;
    }();
    return kind;
}

} // namespace kolva
