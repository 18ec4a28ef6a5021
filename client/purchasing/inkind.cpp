#include "inkind.h"
#include "buykinds.h"
#include "document.h"
#include "documentscript.h"
#include "paykind.h"
#include "settlement.h"

namespace kolva {

const DocumentKind& inKind() {
    static const DocumentKind kind = [] {
        using F = HeaderField::Kind;
        using A = LineColumn::Align;
        using T = SaveCheck::Test;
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
        k.loadColumns = QStringList{"code", "wz_code", "wz_num", "wz_price", "tax_rate", "remark", "wz_money", "all_money"};
        k.labels = {QStringLiteral("进仓"), QStringLiteral("进仓日期"), QStringLiteral("进仓单号"), QStringLiteral("进价方式"),
                    QStringLiteral("没有进仓单"), QStringLiteral("没有你要查找的进货单")};
        k.header = {{F::Department, "department", "采购部门", "departmentBox"},
                    {F::Person, "name1", "采购人", "name1Box"},
                    {F::Party, "gfdm", "供货单位", "gfmcEdit"},
                    {F::Store, "store", "进仓仓库", "storeBox"},
                    {F::Text, "explain", "说明", "ExplainEdit", {}, {}, 2},
                    {F::OrderImport, "buy1_code", "进货订单号导入", "buy1_codeBox"}};
        k.columns = {{"wz_code", "图书代码", false, -1, 26},
                     {"wz_name", "书名", false, -1, 54},
                     {"wz_unit", "单位", false, -1, 12, A::Centre},
                     {"wz_num", "数量", true, -1, 16, A::Right},
                     {"wz_price", "价格", true, 2, 18, A::Right},
                     {"wz_money", "码洋", false, 2, 22, A::Right},
                     {"tax_rate", "折扣", true, -1, 16, A::Right},
                     {"all_money", "实样", false, 2, 22, A::Right},
                     {"remark", "备注", false, -1, 30}};
        k.links = {{"seek_cxBitBtn", "查找单据", "in_cxmenu"},
                   {"in_fkBitBtn", "进仓付款", "in_fkmenu"},
                   {"gfdm_priceBitBtn", "进货单价查询", "in_pricemenu"}};
        k.partyColumn = QStringLiteral("gfdm");
        k.priceRules = {{"进价转入", "ck_inprice", ""}, {"定价转入", "all_price", "rate_in"}};
        k.scanRule = {"list", "all_price", "rate_in"};
        k.checks = {{T::Required, "department", "采购部门空，不能存盘", true},
                    {T::Required, "name1", "采购人空，不能存盘", true},
                    {T::Required, "gfdm", "供货单位空，不能存盘", true},
                    {T::Required, "code", "进仓单号空，不能存盘", true},
                    {T::Required, "store", "仓库空，不能存盘", true},
                    {T::MinLength, {}, "进仓单号长度必须大于4位"},
                    {T::TailDigits, {}, "进仓单号最后4位必须为数字", false, true},
                    {T::LeadingBlank, {}, "单号不能为空"}};
        k.emptyMessage = QStringLiteral("没有数据, 不能存盘");
        k.duplicateMessage = QStringLiteral("此进仓单号已经存在，不能存盘");
        k.movements = {{"store", 1}};
        k.orderImport = {"buy1_name", "buy1_all", "gfdm", {"已交货"},
                         {"code", "wz_code", "wz_num", "wz_price", "tax_rate", "wz_money", "all_money", "remark"},
                         {"code", "wz_code", "wz_num", "wz_price", "tax_rate", "wz_money", "all_money", "remark"},
                         {}, "进货订单 {order} 标记为已交货吗?(标记后不再导入)", "已交货"};
        k.csvHeader = QStringLiteral("书号,图书名称,图书规格,计量单位,单价,数量,码洋,税率(％),实洋,备注");
        k.csvHeaderWord = QStringLiteral("图书名称");
        k.csvColumns = QStringList{"wz_code", "wz_name", "wz_type", "wz_unit", "wz_price", "wz_num", "wz_money",
                                   "tax_rate", "all_money", "remark"};
        k.printInfo = {{"进仓单号：", "code"}, {"进仓仓库：", "store"}, {"进货单位：", "partyname"}};
        const QStringList printed{"wz_name", "wz_unit", "wz_num", "wz_price", "wz_money", "tax_rate", "all_money", "remark"};
        const QStringList titles{"书名", "单位", "数量", "单价", "码洋", "折扣(%)", "实洋", "备注"};
        k.layouts = {{"打印(a4)", "a4", printed, titles},
                     {"打印(24x9)", "24x9", printed, titles},
                     {"打印(24x14)", "24x14", printed, titles}};
        return k;
    }();
    return kind;
}

namespace purchasing {
void registerKinds() {
    registerDocumentKind(inKind());
    registerDocumentKind(buy1Kind());
    registerDocumentKind(togfKind());
    registerSettlementKind(supplierPaymentKind());
}
} // namespace purchasing

} // namespace kolva
