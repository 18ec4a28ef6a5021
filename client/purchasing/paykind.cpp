/*
 * Builds the supplier-payment settlement kind on first call as a function-local static filled by a
 * lambda, and returns that same object on every later call. The SettlementKind names the in_fk
 * table and its columns, the stock-in and purchase-return tables whose amounts add to or subtract
 * from what is owed, the line columns shown for a document, and the window's texts. Its embedded
 * DocumentKind header reuses the same word, table, date and party columns, then adds header
 * fields, save checks, list columns and print layouts.
 */
#include "paykind.h"
#include "kindparts.h"
#include "settlement.h"

namespace kolva {

namespace {
using F = HeaderField::Kind;
using A = LineColumn::Align;
using T = SaveCheck::Test;
using namespace kinds;
} // namespace

const SettlementKind& supplierPaymentKind() {
    // C++ initializes this static once, even when the first calls are concurrent, so the lambda
    // runs a single time.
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
        // Stock-ins add their all_money with sign 1; purchase returns subtract theirs with sign -1
        // and are tied to a stock-in through in_code. Example: a stock-in of 500 with a return of
        // 80 against it leaves 420 to pay.
        s.sources = {{.table = "in_name", .amount = "all_money", .sign = 1},
                     {.table = "togf_name", .amount = "all_money", .sign = -1, .refColumn = "in_code"}};
        s.docLineTable = QStringLiteral("in_all");
        s.docLineColumns = {{.key = "wz_code", .title = "图书代码"},          {.key = "wz_name", .title = "图书名称"},
                            {.key = "wz_unit", .title = "计量单位"},          {.key = "wz_price", .title = "单价", .decimals = 2},
                            {.key = "wz_num", .title = "数量"},               {.key = "wz_money", .title = "码洋", .decimals = 2},
                            {.key = "tax_rate", .title = "折扣(%)"},          {.key = "all_money", .title = "实洋", .decimals = 2},
                            {.key = "remark", .title = "备注"}};
        // refuseOverpayment goes with texts.overpaid below, the message that names the case where
        // the current payment exceeds the unpaid amount.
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

        // The header is filled in place through this reference, so its word, table, date and party
        // columns copy the settlement fields set above and must come after them.
        DocumentKind& k = s.header;
        k.word = s.word;
        k.title = QStringLiteral("进货付款单");
        k.headerTable = s.table;
        k.dateColumn = s.dateColumn;
        // The refund rows purchase returns write under their own numbers are theirs, not payments.
        k.ownRows = QStringLiteral("NOT EXISTS (SELECT 1 FROM togf_name t WHERE t.code = in_fk.code)");
        k.partyColumn = s.partyColumn;
        k.goodsLines = false;
        k.labels = {.caption = "进货付款", .date = "付款日期", .number = "付款单号", .none = "没有进货付款单",
                    .notFound = "没有你要查找的付款单"};
        k.header = {department("付款部门"),
                    person("经手人"),
                    supplier("供应商"),
                    {.kind = F::Choice, .column = "fk_type", .label = "付款方式", .objectName = "sfk_typeBox", .choiceTable = "sfk",
                     .choiceColumn = "sfk_name", .initial = "现金"},
                    {.kind = F::Choice, .column = "fk_source", .label = "付款来源", .objectName = "sfk_sourceBox",
                     .choiceTable = "sfk", .choiceColumn = "bank_name", .initial = "现金—人民币"},
                    {.kind = F::Text, .column = "fk_check", .label = "支票号", .objectName = "checkcodeEdit"},
                    {.kind = F::Choice, .column = "fk_lx", .label = "付款类型", .objectName = "sfk_lxBox", .choiceTable = "base",
                     .choiceColumn = "fk_type", .initial = "应付款"},
                    {.kind = F::Text, .column = "remark", .label = "备注", .objectName = "ExplainEdit"}};
        k.links = {{.objectName = "seek_cxBitBtn", .text = "查找单据", .commandItem = "in_fk_cxmenu"}};
        // The cheque-number check is the only conditional one here: it requires fk_check only when
        // fk_type equals 支票, and it alone sets firstOnly.
        k.checks = {required("department", "付款部门空，不能存盘"), required("name1", "经手人空，不能存盘"),
                    required("code", "付款单号空，不能存盘"), required("gfdm", "供方单位空，不能存盘"),
                    required("fk_lx", "付款类型空，不能存盘"), required("fk_type", "付款方式空，不能存盘"),
                    required("fk_source", "付款来源空，不能存盘"), notStored("此付款单号已经存在，不能存盘"),
                    {.test = T::Required, .column = "fk_check", .message = "支票号空，不能存盘", .firstOnly = true,
                     .whenColumn = "fk_type", .whenValue = "支票"}};
        k.checks += numberChecks({.number = "付款单号", .emptyFails = true});
        // With notStored above, the list holds two not-stored checks with different messages,
        // besides whatever numberChecks adds.
        k.checks << SaveCheck{.test = T::NotStored, .message = "该单号已存在，不能存盘"};
        k.emptyMessage = QStringLiteral("没有数据, 不能存盘");
        k.saveQuestion = QStringLiteral("确定存盘么,一旦存盘就不能修改该单据了,如果要更改,只能补单处理?");
        // The keys doc, date, owed, settled, open and now are the names the print layout below
        // selects, so renaming one here needs the same change there.
        k.columns = {{.key = "doc", .title = "进仓单号", .printWidth = 34},
                     {.key = "date", .title = "进仓日期", .printWidth = 26},
                     {.key = "owed", .title = "需付金额", .decimals = 2, .printWidth = 28, .align = A::Right},
                     {.key = "settled", .title = "已付实洋", .decimals = 2, .printWidth = 28, .align = A::Right},
                     {.key = "open", .title = "未付实洋", .decimals = 2, .printWidth = 28, .align = A::Right},
                     {.key = "now", .title = "现付实洋", .decimals = 2, .printWidth = 28, .align = A::Right}};
        k.printInfo = {{"付款单号：", "code"}, {"付款日期：", "fk_date"}, {"供货单位：", "partyname"}};
        const QList<PrintField> summary{{"开单人：", "input_name"}, {"经手人：", "name1"}, {"现付合计：", "now_total"},
                                        {"大写实洋：", "now_capitals"}, {"打印日期：", "today"}, {"备注：", ""},
                                        {"", "signer"}};
        // Three print layouts share one column set and summary and differ only by size word (a4,
        // 24x9, 24x14); list and net totals, company lines and the totals row are switched off.
        k.layouts = inSizes({.columns = {"doc", "date", "owed", "settled", "open", "now"}, .listTotal = false, .netTotal = false,
                             .companyLines = false, .totalsRow = false, .summary = summary},
                            {{"打印(a4)", "a4"}, {"打印(24x9)", "24x9"}, {"打印(24x14)", "24x14"}});
        return s;
    }();
    return kind;
}

} // namespace kolva
