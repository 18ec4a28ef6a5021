#include "paykind.h"
#include "settlement.h"

namespace kolva {

namespace {
using F = HeaderField::Kind;
using A = LineColumn::Align;
using T = SaveCheck::Test;
} // namespace

const SettlementKind& supplierPaymentKind() {
    static const SettlementKind kind = [] {
        SettlementKind s;
        s.word = QStringLiteral("in_fk");
        s.table = QStringLiteral("in_fk");
        s.dateColumn = QStringLiteral("fk_date");
        s.amountColumn = QStringLiteral("fk_money");
        s.kindColumn = QStringLiteral("fk_lx");
        s.methodColumn = QStringLiteral("fk_type");
        s.sourceColumn = QStringLiteral("fk_source");
        s.chequeColumn = QStringLiteral("fk_check");
        s.docColumn = QStringLiteral("in_code");
        s.docDateColumn = QStringLiteral("in_date");
        s.partyColumn = QStringLiteral("gfdm");
        s.sources = {{"in_name", "all_money", 1, ""}, {"togf_name", "all_money", -1, "in_code"}};
        s.docLineTable = QStringLiteral("in_all");
        s.docLineColumns = {{"wz_code", "图书代码"}, {"wz_name", "图书名称"}, {"wz_unit", "计量单位"},
                            {"wz_price", "单价", false, 2}, {"wz_num", "数量"}, {"wz_money", "码洋", false, 2},
                            {"tax_rate", "折扣(%)"}, {"all_money", "实洋", false, 2}, {"remark", "备注"}};
        s.refuseOverpayment = true;
        s.settledShownWithSelf = true;
        s.texts.amountLabel = QStringLiteral("输入现付金额");
        s.texts.amountWrong = QStringLiteral("现付金额错，请重新输入");
        s.texts.statusLabel = QStringLiteral("收款状态");
        s.texts.statuses = {QStringLiteral("不包括已付齐款"), QStringLiteral("包括已付齐款")};
        s.texts.viewDocument = QStringLiteral("查看进仓单");
        s.texts.viewObjectName = QStringLiteral("inBitBtn");
        s.texts.listTitles = {"日期", "单号", "应付实洋", "已付实洋", "未付实洋", "现付实洋"};
        s.texts.overpaid = QStringLiteral("现付金额>未付款金额,不能存盘");
        s.texts.sumDecimals = 4;
        s.texts.dialogName = QStringLiteral("in_fk_inForm");
        // The row dialog's captions are those of the receipts' dialog, as the shop knows them.
        s.texts.dialogLabels = {"收款日期", "销售单号", "应收码洋", "已收码洋", "未收码洋", "现收码洋"};

        DocumentKind& k = s.header;
        k.word = s.word;
        k.title = QStringLiteral("进货付款单");
        k.headerTable = s.table;
        k.dateColumn = s.dateColumn;
        // The refund rows purchase returns write under their own numbers are theirs, not payments.
        k.ownRows = QStringLiteral("NOT EXISTS (SELECT 1 FROM togf_name t WHERE t.code = in_fk.code)");
        k.partyColumn = s.partyColumn;
        k.goodsLines = false;
        k.labels = {"进货付款", "付款日期", "付款单号", {}, "没有进货付款单", "没有你要查找的付款单"};
        k.header = {{F::Department, "department", "付款部门", "departmentBox"},
                    {F::Person, "name1", "经手人", "name1Box"},
                    {F::Party, "gfdm", "供应商", "gfmcEdit"},
                    {F::Choice, "fk_type", "付款方式", "sfk_typeBox", "sfk", "sfk_name", 1, "现金"},
                    {F::Choice, "fk_source", "付款来源", "sfk_sourceBox", "sfk", "bank_name", 1, "现金—人民币"},
                    {F::Text, "fk_check", "支票号", "checkcodeEdit"},
                    {F::Choice, "fk_lx", "付款类型", "sfk_lxBox", "base", "fk_type", 1, "应付款"},
                    {F::Text, "remark", "备注", "ExplainEdit"}};
        k.links = {{"seek_cxBitBtn", "查找单据", "in_fk_cxmenu"}};
        k.checks = {{T::Required, "department", "付款部门空，不能存盘", true},
                    {T::Required, "name1", "经手人空，不能存盘", true},
                    {T::Required, "code", "付款单号空，不能存盘", true},
                    {T::Required, "gfdm", "供方单位空，不能存盘", true},
                    {T::Required, "fk_lx", "付款类型空，不能存盘", true},
                    {T::Required, "fk_type", "付款方式空，不能存盘", true},
                    {T::Required, "fk_source", "付款来源空，不能存盘", true},
                    {T::NotStored, {}, "此付款单号已经存在，不能存盘", true},
                    {T::Required, "fk_check", "支票号空，不能存盘", true, false, 0, "fk_type", "支票"},
                    {T::MinLength, {}, "付款单号长度必须大于4位"},
                    {T::TailDigits, {}, "付款单号最后4位必须为数字", false, true},
                    {T::LeadingBlank, {}, "单号不能为空"},
                    {T::NotStored, {}, "该单号已存在，不能存盘"}};
        k.emptyMessage = QStringLiteral("没有数据, 不能存盘");
        k.saveQuestion = QStringLiteral("确定存盘么,一旦存盘就不能修改该单据了,如果要更改,只能补单处理?");
        k.columns = {{"doc", "进仓单号", false, -1, 34},
                     {"date", "进仓日期", false, -1, 26},
                     {"owed", "需付金额", false, 2, 28, A::Right},
                     {"settled", "已付实洋", false, 2, 28, A::Right},
                     {"open", "未付实洋", false, 2, 28, A::Right},
                     {"now", "现付实洋", false, 2, 28, A::Right}};
        k.printInfo = {{"付款单号：", "code"}, {"付款日期：", "fk_date"}, {"供货单位：", "partyname"}};
        const QList<PrintField> summary{{"开单人：", "input_name"}, {"经手人：", "name1"}, {"现付合计：", "now_total"},
                                        {"大写实洋：", "now_capitals"}, {"打印日期：", "today"}, {"备注：", ""},
                                        {"", "signer"}};
        const QStringList columns{"doc", "date", "owed", "settled", "open", "now"};
        for (const auto& [menu, format] : {std::pair{"打印(a4)", "a4"}, {"打印(24x9)", "24x9"}, {"打印(24x14)", "24x14"}})
            k.layouts << PrintLayout{.menuText = menu, .format = format, .columns = columns, .listTotal = false,
                                     .netTotal = false, .companyLines = false, .totalsRow = false, .summary = summary};
        return s;
    }();
    return kind;
}

} // namespace kolva
