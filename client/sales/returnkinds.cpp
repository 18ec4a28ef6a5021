#include "returnkinds.h"
#include "document.h"
#include "saleskinds.h"

namespace kolva {

namespace {
using F = HeaderField::Kind;
using T = SaveCheck::Test;
} // namespace

const DocumentKind& toxfKind() {
    static const DocumentKind kind = [] {
        DocumentKind k;
        k.word = QStringLiteral("toxf");
        k.title = QStringLiteral("销售退货单");
        k.headerTable = QStringLiteral("toxf_name");
        k.lineTable = QStringLiteral("toxf_all");
        k.templ = QStringLiteral("toxf1");
        k.headerColumns = QStringList{"code",   "date1",      "input_date", "name1",     "input_name", "store", "xfdm",
                                      "explain", "department", "all_money",  "show_code", "my_money",   "yes_tk"};
        k.lineColumns = QStringList{"code", "date1", "wz_code", "wz_num", "wz_price", "rate", "remark", "store",
                                    "wz_money", "all_money", "yes_tk"};
        k.loadColumns = QStringList{"code", "wz_code", "wz_num", "wz_price", "rate", "remark", "wz_money", "all_money"};
        k.headerIntoLines = QStringList{"yes_tk"};
        k.labels = {"销售退货", "退货日期", "退货单号", "售价方式", "没有销售退货单", "没有你要查找的退货单"};
        k.header = {{F::Department, "department", "部门", "departmentBox"},
                    {F::Person, "name1", "经手人", "name1Box"},
                    {F::Party, "xfdm", "客户", "xfmcEdit"},
                    {F::Store, "store", "储存仓库", "storeBox"},
                    {F::Choice, "yes_tk", "是否退款", "yes_tkBox", "base", "yes1"},
                    {F::OrderImport, "show_code", "由销售单号导入", "show_codeBox"},
                    {F::Text, "explain", "说明", "ExplainEdit", {}, {}, 2}};
        k.columns = showKind().columns; // the sales document's grid
        k.editButtonText = QStringLiteral("编辑图书");
        k.dialogName = QStringLiteral("toxf_inForm");
        k.dialogDiscountLabel = QStringLiteral("税率");
        k.dialogDiscountDefault = QStringLiteral("0");
        k.remarkTooLong = QStringLiteral("备注不能超过30个字符或15个字");
        k.priceSelectors = false;
        k.links = {{"seek_cxBitBtn", "查找单据", "toxf_cxmenu"}};
        k.partyColumn = QStringLiteral("xfdm");
        k.discountColumn = QStringLiteral("rate");
        k.listAmountColumn = QStringLiteral("all_money");
        k.netAmountColumn = QStringLiteral("wz_money");
        k.headerNetTotal = QStringLiteral("all_money");
        k.headerListTotal = QStringLiteral("my_money");
        k.priceRules = {{"参考售价", "ck_show", "rate_show"}};
        k.scanRule = {"names", "", ""};
        k.numberPrefix = QStringLiteral("toxf");
        k.checks = {{T::NotStored, {}, "此退货单号已经存在，不能存盘", true},
                    {T::Required, "department", "部门不能为空", true},
                    {T::Required, "name1", "经手人不能为空", true},
                    {T::Required, "xfdm", "客户不能为空", true},
                    {T::Required, "code", "退货单号不能为空", true},
                    {T::Required, "store", "储存仓库不能为空", true},
                    {T::Required, "yes_tk", "是否退款不能为空", true},
                    {T::MinLength, {}, "退货单号长度必须大于4位"},
                    {T::TailDigits, {}, "退货单号最后4位必须为数字", false, true},
                    {T::LineRequired, "wz_name", "图书名称不能为空"},
                    {T::LeadingBlank, {}, "单号不能为空"}};
        k.emptyMessage = QStringLiteral("没有数据,不能存盘");
        k.duplicateMessage = QStringLiteral("此退货单号已经存在，不能存盘");
        k.movements = {{"store", 1}};
        // The refund: a negative receipt of the return's net total, under the return's own number.
        k.sideRows = {{"show_sk",
                       {{"code", "code"}, {"sk_date", "date1"}, {"all_money", "-net"}, {"sk_money", "-net"},
                        {"remark", "explain"}, {"show_code", "code"}, {"name1", "name1"}, {"input_name", "input_name"},
                        {"show_date", "date1"}, {"input_date", "date1"}, {"department", "department"}, {"xfdm", "xfdm"}},
                       "yes_tk", "是"}};
        k.sidePostings = {QStringLiteral("show_sk")};
        k.orderImport = {"show_name", "show_all", "xfdm", {},
                         {"code", "wz_code", "wz_num", "wz_price", "rate", "wz_money", "remark", "all_money"},
                         {"code", "wz_code", "wz_num", "wz_price", "rate", "wz_money", "remark", "all_money"}};
        // Lines as files (kolvactl) in the sales document's format.
        k.csvHeader = showKind().csvHeader;
        k.csvHeaderWord = showKind().csvHeaderWord;
        k.csvColumns = showKind().csvColumns;
        k.printInfo = {{"退货单号：", "code"},       {"退货日期：", "date1"},          {"出仓仓库：", "store"},
                       {"业务员：", "name1"},        {"客户单位：", "partyname"},      {"客户地址：", "party.address"},
                       {"电话传真：", "party.telfax"}, {"联系人：", "party.name"},     {"说明：", "explain"}};
        const QStringList printed{"wz_name", "wz_unit", "wz_num", "wz_price", "rate", "wz_money", "all_money", "remark"};
        const QStringList titles{"图书名称", "单位", "数量", "单价", "折扣(%)", "实洋", "码洋", "备注"};
        k.layouts = {{"打印(a4)", "a4", printed, titles},
                     {"打印(24x9)", "24x9", printed, titles},
                     {"打印(24x14)", "24x14", printed, titles}};
        return k;
    }();
    return kind;
}

const DocumentKind& showXkKind() {
    static const DocumentKind kind = [] {
        // The sales document of another kind of sale, paid in full when it is saved.
        DocumentKind k = showKind();
        k.word = QStringLiteral("show_xk");
        k.entryWord = QStringLiteral("show"); // entered by whoever enters sales documents
        k.editButtonText = QStringLiteral("编辑商品");
        k.type1 = QStringLiteral("现款");
        k.labels.caption = QStringLiteral("现款销售");
        k.labels.none = QStringLiteral("没有现款销售单");
        k.dialogName = QStringLiteral("show_xk_inForm");
        k.dialogShowsList = false;
        k.dialogNetLabel = QStringLiteral("金额");
        k.discountButton = QStringLiteral("算折扣");
        k.numberPrefix = QStringLiteral("xk");
        k.links = {{"seek_cxBitBtn", "查找单据", "show_cxmenu"},
                   {"xfdm_priceBitBtn", "销售单价查询", "xfdm_pricemenu"},
                   {"gfdm_priceBitBtn", "进货单价查询", "in_pricemenu"},
                   {"kc_numBitBtn", "库存数量", "kc_namemenu"}};
        k.checks = {{T::Required, "code", "现款销售单号不能为空", true},
                    {T::NotStored, {}, "此现款销售单号已经存在，不能存盘", true},
                    {T::Required, "department", "销售部门不能为空", true},
                    {T::Required, "name1", "业务员不能为空", true},
                    {T::Required, "store", "出仓仓库不能为空", true},
                    {T::Required, "xfdm", "客户不能为空", true},
                    {T::MinLength, {}, "销售单号长度必须大于4位"},
                    {T::TailDigits, {}, "销售单号最后4位必须为数字", false, true},
                    {T::LeadingBlank, {}, "单号不能为空"}};
        k.duplicateMessage = QStringLiteral("此现款销售单号已经存在，不能存盘");
        // Paid in full at once: one receipt of the net total under the sale's number.
        k.sideRows = {{"show_sk",
                       {{"code", "code"}, {"sk_date", "date1"}, {"all_money", "net"}, {"sk_money", "net"},
                        {"sk_lx", "sfk"}, {"sk_source", ""}, {"sk_check", "check_code"}, {"remark", "explain"},
                        {"show_code", "code"}, {"name1", "name1"}, {"input_name", "input_name"}, {"sk_type", "sfk"},
                        {"show_date", "date1"}, {"input_date", "date1"}, {"department", "department"}, {"xfdm", "xfdm"}}}};
        k.sidePostings = {QStringLiteral("show_sk")};
        k.layouts.removeLast(); // no 打印7
        return k;
    }();
    return kind;
}

} // namespace kolva
