#include "receiptkind.h"
#include "settlement.h"

namespace kolva {

namespace {
using F = HeaderField::Kind;
using A = LineColumn::Align;
using T = SaveCheck::Test;
} // namespace

const SettlementKind& customerReceiptKind() {
    static const SettlementKind kind = [] {
        SettlementKind s;
        s.word = QStringLiteral("show_sk");
        s.table = QStringLiteral("show_sk");
        s.dateColumn = QStringLiteral("sk_date");
        s.amountColumn = QStringLiteral("sk_money");
        s.kindColumn = QStringLiteral("sk_lx");
        s.methodColumn = QStringLiteral("sk_type");
        s.sourceColumn = QStringLiteral("sk_source");
        s.chequeColumn = QStringLiteral("sk_check");
        s.docColumn = QStringLiteral("show_code");
        s.docDateColumn = QStringLiteral("show_date");
        s.partyColumn = QStringLiteral("xfdm");
        s.sources = {{"show_name", "wz_money", 1, ""}, {"toxf_name", "all_money", -1, "show_code"}};
        s.docLineTable = QStringLiteral("show_all");
        s.docLineColumns = {{"wz_code", "图书代码"}, {"wz_name", "图书名称"}, {"wz_unit", "计量单位"},
                            {"wz_price", "单价", false, 2}, {"wz_num", "数量"}, {"all_money", "码洋", false, 2},
                            {"rate", "折扣(%)"}, {"wz_money", "实洋", false, 2}, {"remark", "备注"}};
        // Receipts are not held to the open amount; a stored receipt shows what was received before it,
        // and the status box decides whether fully received sales are listed.
        s.settledShownWithSelf = false;
        s.statusHidesSettled = true;
        s.texts.amountLabel = QStringLiteral("输入现收金额");
        s.texts.amountWrong = QStringLiteral("现收金额错，请重新输入");
        s.texts.statusLabel = QStringLiteral("收款状态");
        s.texts.statuses = {QStringLiteral("不包括已收齐款"), QStringLiteral("包括已收齐款")};
        s.texts.viewDocument = QStringLiteral("查看销售单");
        s.texts.viewObjectName = QStringLiteral("BitBtn1");
        s.texts.listTitles = {"日期", "单号", "应收码洋", "已收实洋", "未收实洋", "现收实洋"};
        s.texts.dialogName = QStringLiteral("show_sk_inForm");
        s.texts.dialogLabels = {"收款日期", "销售单号", "应收码洋", "已收码洋", "未收码洋", "现收码洋"};

        DocumentKind& k = s.header;
        k.word = s.word;
        k.title = QStringLiteral("销售收款单");
        k.headerTable = s.table;
        k.dateColumn = s.dateColumn;
        // The receipts that cash sales, the till and refunded returns write under their own numbers
        // are theirs, not receipts of this window.
        k.ownRows = QStringLiteral("NOT EXISTS (SELECT 1 FROM show_name s WHERE s.code = show_sk.code AND s.type1 <> '销售') "
                                   "AND NOT EXISTS (SELECT 1 FROM toxf_name t WHERE t.code = show_sk.code)");
        k.partyColumn = s.partyColumn;
        k.goodsLines = false;
        k.labels = {"销售收款", "收款日期", "收款单号", {}, "没有销售收款单", "没有你要查找的收款单"};
        k.header = {{F::Department, "department", "收款部门", "departmentBox"},
                    {F::Person, "name1", "经手人", "name1Box"},
                    {F::Party, "xfdm", "客户", "xfmcEdit"},
                    {F::Choice, "sk_type", "收款方式", "sfk_typeBox", "sfk", "sfk_name", 1, "现金"},
                    {F::Choice, "sk_source", "收款来源", "sfk_sourceBox", "sfk", "bank_name", 1, "现金—人民币"},
                    {F::Text, "sk_check", "支票号", "checkcodeEdit"},
                    {F::Choice, "sk_lx", "收款类型", "sfk_lxBox", "base", "sk_type", 1, "应收款"},
                    {F::Text, "remark", "备注", "ExplainEdit"}};
        k.links = {{"seek_cxBitBtn", "查找单据", "show_sk_cxmenu"}};
        k.checks = {{T::Required, "department", "收款部门空，不能存盘", true},
                    {T::Required, "name1", "经手人空，不能存盘", true},
                    {T::Required, "code", "收款单号空，不能存盘", true},
                    {T::Required, "xfdm", "客户空，不能存盘", true},
                    {T::Required, "sk_lx", "收款类型空，不能存盘", true},
                    {T::Required, "sk_type", "收款方式空，不能存盘", true},
                    {T::Required, "sk_source", "收款来源空，不能存盘", true},
                    {T::NotStored, {}, "此收款单号已经存在，不能存盘", true},
                    {T::Required, "sk_check", "支票号空，不能存盘", true, false, 0, "sk_type", "支票"},
                    {T::MinLength, {}, "收款单号长度必须大于4位"},
                    {T::TailDigits, {}, "收款单号最后4位必须为数字", false, true},
                    {T::LeadingBlank, {}, "单号不能为空"},
                    {T::NotStored, {}, "该单号已存在，不能存盘"}};
        k.emptyMessage = QStringLiteral("没有数据, 不能存盘");
        k.saveQuestion = QStringLiteral("确定存盘么,一旦存盘就不能修改该单据了,如果要更改,只能补单处理?");
        k.columns = {{"doc", "销售单号", false, -1, 34},
                     {"date", "销售日期", false, -1, 26},
                     {"owed", "应收实洋", false, 2, 28, A::Right},
                     {"settled", "已收实洋", false, 2, 28, A::Right},
                     {"open", "未收实洋", false, 2, 28, A::Right},
                     {"now", "现收实洋", false, 2, 28, A::Right}};
        k.printInfo = {{"收款单号：", "code"}, {"收款日期：", "sk_date"}, {"客户名称：", "partyname"}};
        const QList<PrintField> summary{{"开单人：", "input_name"}, {"经手人：", "name1"}, {"备注：", "remark"},
                                        {"打印日期：", "today"}, {"现收金额合计：", "now_total"}, {"大写金额：", "now_capitals"},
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
