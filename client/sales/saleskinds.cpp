#include "saleskinds.h"
#include "document.h"
#include "documentscript.h"
#include "receiptkind.h"
#include "settlement.h"
#include "returnkinds.h"
#include "tillsale.h"

namespace kolva {

namespace {
using F = HeaderField::Kind;
using A = LineColumn::Align;
using T = SaveCheck::Test;

const QString kCsvHeader = QStringLiteral("图书代码,图书名称,计量单位,单价,数量,码洋,折扣(％),实洋,备注");
} // namespace

const DocumentKind& showKind() {
    static const DocumentKind kind = [] {
        DocumentKind k;
        k.word = QStringLiteral("show");
        k.title = QStringLiteral("销售单");
        k.headerTable = QStringLiteral("show_name");
        k.lineTable = QStringLiteral("show_all");
        k.templ = QStringLiteral("show1");
        k.type1 = QStringLiteral("销售");
        k.headerColumns = QStringList{"code", "date1", "input_date", "name1", "input_name", "store", "xfdm", "explain",
                                      "department", "sfk", "check_code", "sk_name", "wz_money", "all_money", "type1",
                                      "reshow_code"};
        k.lineColumns = QStringList{"code", "date1", "wz_code", "wz_num", "wz_price", "rate", "remark", "store",
                                    "wz_money", "all_money", "type1"};
        k.loadColumns = QStringList{"code", "wz_code", "wz_num", "wz_price", "rate", "remark", "wz_money", "all_money"};
        k.labels = {"销售", "销售日期", "销售单号", "售价方式", "没有销售单", "没有你要查找的销售单"};
        k.header = {{F::Department, "department", "销售部门", "departmentBox"},
                    {F::Person, "name1", "业务员", "name1Box"},
                    {F::Party, "xfdm", "客户", "xfmcEdit"},
                    {F::Store, "store", "出仓仓库", "storeBox"},
                    {F::Choice, "sfk", "收款方式", "sfkBox", "sfk", "sfk_name"},
                    {F::Text, "check_code", "支票号", "checkcodeEdit"},
                    {F::Employee, "sk_name", "收款人", "sk_nameBox"},
                    {F::OrderImport, "reshow_code", "由销售订单号导入", "reshow_codeBox"},
                    {F::Text, "explain", "说明", "ExplainEdit", {}, {}, 2}};
        k.columns = {{"wz_code", "图书代码", false, -1, 26},
                     {"wz_name", "图书名称", false, -1, 54},
                     {"wz_unit", "计量单位", false, -1, 12, A::Centre},
                     {"wz_price", "价格", true, 2, 18, A::Right},
                     {"wz_num", "数量", true, -1, 16, A::Right},
                     {"all_money", "码洋", false, 2, 22, A::Right},
                     {"rate", "折扣(%)", true, -1, 16, A::Right},
                     {"wz_money", "实洋", true, 2, 22, A::Right},
                     {"remark", "备注", false, -1, 30}};
        k.editButtonText = QStringLiteral("编辑图书");
        k.dialogShowsList = true;
        k.dialogNetLabel = QStringLiteral("实洋");
        k.links = {{"seek_cxBitBtn", "查找单据", "show_cxmenu"},
                   {"xfdm_priceBitBtn", "销售单价查询", "xfdm_pricemenu"},
                   {"gfdm_priceBitBtn", "进货单价查询", "in_pricemenu"},
                   {"show_skBitBtn", "销售收款", "show_skmenu"}};
        k.partyColumn = QStringLiteral("xfdm");
        k.discountColumn = QStringLiteral("rate");
        k.listAmountColumn = QStringLiteral("all_money");
        k.netAmountColumn = QStringLiteral("wz_money");
        k.headerNetTotal = QStringLiteral("wz_money");
        k.headerListTotal = QStringLiteral("all_money");
        k.zeroDiscountStoredAs100 = true;
        k.gridDiscountDecimals = 4;
        k.priceRules = {{"售价转入", "ck_show", ""}, {"定价转入", "all_price", "rate_show"}};
        k.scanRule = {"list", "all_price", "rate_show"};
        k.checks = {{T::Required, "code", "销售单号不能为空", true},
                    {T::NotStored, {}, "此销售单号已经存在，不能存盘", true},
                    {T::Required, "department", "销售部门不能为空", true},
                    {T::Required, "name1", "业务员不能为空", true},
                    {T::Required, "store", "出仓仓库不能为空", true},
                    {T::Required, "xfdm", "客户不能为空", true},
                    {T::MinLength, {}, "销售单号长度必须大于4位"},
                    {T::TailDigits, {}, "销售单号最后4位必须为数字", false, true},
                    {T::LineRequired, "wz_name", "图书名称不能为空"},
                    {T::LeadingBlank, {}, "单号不能为空"}};
        k.emptyMessage = QStringLiteral("没有数据,不能存盘");
        k.duplicateMessage = QStringLiteral("此销售单号已经存在，不能存盘");
        k.movements = {{"store", -1}};
        k.checkStock = true;
        k.orderImport = {"reshow_name", "reshow_all", "xfdm", {},
                         {"code", "wz_code", "wz_num", "wz_price", "rate", "wz_money", "remark", "my_money"},
                         {"code", "wz_code", "wz_num", "wz_price", "rate", "wz_money", "remark", "all_money"}};
        k.priceLockedAfterOrderImport = true;
        k.pickNeedsStore = QStringLiteral("请先选择仓库");
        k.csvHeader = kCsvHeader;
        k.csvHeaderWord = QStringLiteral("图书名称");
        k.csvColumns = QStringList{"wz_code", "wz_name", "wz_unit", "wz_price", "wz_num", "all_money", "rate", "wz_money", "remark"};
        k.csvImportQuestion = QStringLiteral("确定要导入数据吗?");
        k.csvImportNotice = QStringLiteral("提示：导入数据后，请运行 系统维护-〉库存校验");
        k.csvImportDone = QStringLiteral("数据导入完毕，请运行 系统维护-〉库存校验");
        k.printInfo = {{"销售单号：", "code"},         {"销售日期：", "date1"},      {"出仓仓库：", "store"},
                       {"业务员：", "name1"},          {"客户：", "partyname"},      {"客户地址：", "party.address"},
                       {"电话：", "party.telfax"},     {"联系人：", "party.name"},   {"收款人：", "sk_name"}};
        const QStringList wide{"wz_name", "wz_unit", "wz_num", "wz_price", "rate", "wz_money", "all_money", "remark"};
        const QStringList wideTitles{"书名", "单位", "数量", "单价", "折扣(%)", "实洋", "码洋", "备注"};
        const QStringList narrow{"wz_name", "wz_unit", "wz_num", "wz_price", "rate", "wz_money", "all_money"};
        const QStringList narrowTitles{"图书名称", "单位", "数量", "单价", "折扣(%)", "实洋", "码洋"};
        const QStringList payment{"收款方式：=sfk"};
        const QStringList listed{"wz_code", "wz_name", "wz_unit", "wz_num", "remark"};
        k.layouts = {{"打印(a4)", "a4", wide, wideTitles, true, true, payment},
                     {"打印(24x9)", "24x9", narrow, narrowTitles, true, true, payment},
                     {"打印(24x14)", "24x14", narrow, narrowTitles, true, true, payment},
                     {"打印5", "24x14", {"wz_code", "wz_name", "wz_unit", "wz_num", "wz_price", "all_money"}, {}, true, false, payment},
                     {"打印6", "24x14", listed, {}, false, false},
                     {"打印7", "a4", listed, {}, false, false}};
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
        k.templ = QStringLiteral("reshow1");
        k.headerColumns = QStringList{"code", "date1", "input_date", "name1", "input_name", "xfdm", "explain", "department",
                                      "wz_money", "jh_date", "status", "my_money"};
        k.lineColumns = QStringList{"code", "date1", "wz_code", "wz_num", "wz_price", "rate", "remark", "wz_money", "my_money"};
        k.loadColumns = QStringList{"code", "wz_code", "wz_num", "wz_price", "rate", "remark", "wz_money", "my_money"};
        k.labels = {"销售订单", "订货日期", "订货单号", "售价方式", "没有销售订单", "没有你要查找的销售订单"};
        k.header = {{F::Department, "department", "订货部门", "departmentBox"},
                    {F::Person, "name1", "业务员", "name1Box"},
                    {F::Party, "xfdm", "客户", "xfmcEdit"},
                    {F::Date, "jh_date", "交货日期", "jhDateTimePicker"},
                    {F::Choice, "status", "订单状况", "statusBox", "base", "jh_status"},
                    {F::Text, "explain", "备注", "ExplainEdit", {}, {}, 2}};
        k.columns = {{"wz_code", "图书代码", false, -1, 26},
                     {"wz_name", "图书名称", false, -1, 54},
                     {"wz_type", "规格", false, -1, 16},
                     {"wz_unit", "计量单位", false, -1, 12, A::Centre},
                     {"wz_price", "价格", true, 2, 18, A::Right},
                     {"wz_num", "数量", true, -1, 16, A::Right},
                     {"my_money", "码洋", false, 2, 22, A::Right},
                     {"rate", "折扣(%)", true, -1, 16, A::Right},
                     {"wz_money", "实洋", true, 2, 22, A::Right},
                     {"remark", "备注", false, -1, 30}};
        k.lineDialog = false;
        k.links = {{"seek_cxBitBtn", "查找单据", "reshow_cxmenu"}, {"kc_nameBitBtn", "库存数量", "kc_namemenu"}};
        k.partyColumn = QStringLiteral("xfdm");
        k.discountColumn = QStringLiteral("rate");
        k.listAmountColumn = QStringLiteral("my_money");
        k.netAmountColumn = QStringLiteral("wz_money");
        k.headerNetTotal = QStringLiteral("wz_money");
        k.headerListTotal = QStringLiteral("my_money");
        k.zeroDiscountStoredAs100 = true;
        k.gridDiscountDecimals = 4;
        k.priceRules = {{"进价转入", "ck_show", ""}, {"定价转入", "all_price", "rate_show"}};
        k.scanRule = {"list", "all_price", "rate_show"};
        k.checks = {{T::Required, "code", "销售订单号不能为空", true},
                    {T::Required, "department", "销售部门不能为空", true},
                    {T::Required, "name1", "业务员不能为空", true},
                    {T::Required, "xfdm", "客户不能为空", true},
                    {T::MinLength, {}, "销售订单号长度必须大于4位"},
                    {T::TailDigits, {}, "销售订单号最后4位必须为数字"},
                    {T::LineRequired, "wz_name", "商品名称不能为空"},
                    {T::LeadingBlank, {}, "单号不能为空"}};
        k.emptyMessage = QStringLiteral("没有数据, 不能存盘");
        k.duplicateMessage = QStringLiteral("此销售订单号已经存在，不能存盘");
        k.replaceOnSave = true;
        k.printSavesFirst = false;
        k.lockColumn = QStringLiteral("status");
        k.lockValues = {QStringLiteral("已交货")};
        k.csvHeader = kCsvHeader;
        k.csvHeaderWord = QStringLiteral("图书名称");
        k.csvColumns = QStringList{"wz_code", "wz_name", "wz_unit", "wz_price", "wz_num", "my_money", "rate", "wz_money", "remark"};
        k.printInfo = {{"销售订单号：", "code"},      {"订单日期：", "date1"},        {"业务员：", "name1"},
                       {"客户单位：", "partyname"},   {"客户地址：", "party.address"}, {"电话传真：", "party.telfax"},
                       {"联系人：", "party.name"},    {"交货时间：", "jh_date"},      {"订单状况：", "status"}};
        const QStringList printed{"wz_name", "wz_unit", "wz_price", "wz_num", "rate", "wz_money", "my_money", "remark"};
        const QStringList titles{"图书名称", "单位", "单价", "数量", "折扣(%)", "实洋", "码洋", "备注"};
        k.layouts = {{"打印(A4)", "a4", printed, titles, true, false}, {"打印(27x14)", "24x14", printed, titles, true, false}};
        return k;
    }();
    return kind;
}

namespace sales {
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
