/*
 * Builds, once, the SettlementKind that drives the customer receipt window. It sets the show_sk
 * table and its columns, and the sources whose amounts make up what a customer owes. It also sets
 * the texts of the list and the entry dialog, and the receipt document in s.header with its
 * fields, save checks, grid and print layouts. customerReceiptKind() returns a reference to a
 * function-local static, so the description is built on the first call and shared by every caller
 * after that.
 */
#include "receiptkind.h"
#include "kindparts.h"
#include "settlement.h"

namespace kolva {

namespace {
using F = HeaderField::Kind;
using A = LineColumn::Align;
using T = SaveCheck::Test;
using namespace kinds;
} // namespace

const SettlementKind& customerReceiptKind() {
    // The immediately invoked lambda fills a local SettlementKind and returns it to initialise the
    // static; C++ runs that initialisation once, even if several threads make the first call at
    // the same time.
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
        // The two sources carry opposite signs: a sale's wz_money in show_name counts +1 and a
        // return's all_money in toxf_name counts −1, and only the return source names show_code as
        // its reference column. With these signs, a sale of 100 against which 30 was returned
        // leaves 70.
        s.sources = {{.table = "show_name", .amount = "wz_money", .sign = 1},
                     {.table = "toxf_name", .amount = "all_money", .sign = -1, .refColumn = "show_code"}};
        s.docLineTable = QStringLiteral("show_all");
        // Columns of the sale's lines in show_all; decimals is set only for the price and the two
        // amounts.
        s.docLineColumns = {{.key = "wz_code", .title = "图书代码"},          {.key = "wz_name", .title = "图书名称"},
                            {.key = "wz_unit", .title = "计量单位"},          {.key = "wz_price", .title = "单价", .decimals = 2},
                            {.key = "wz_num", .title = "数量"},               {.key = "all_money", .title = "码洋", .decimals = 2},
                            {.key = "rate", .title = "折扣(%)"},              {.key = "wz_money", .title = "实洋", .decimals = 2},
                            {.key = "remark", .title = "备注"}};
        // Receipts are not held to the open amount; a stored receipt shows what was received before it,
        // and the status box decides whether fully received sales are listed.
        s.settledShownWithSelf = false;
        s.statusHidesSettled = true;
        s.texts.amountLabel = QStringLiteral("输入现收金额");
        s.texts.amountWrong = QStringLiteral("现收金额错，请重新输入");
        s.texts.statusLabel = QStringLiteral("收款状态");
        // Two statuses, in this order: the first leaves fully received sales out of the list, the
        // second takes them in.
        s.texts.statuses = {QStringLiteral("不包括已收齐款"), QStringLiteral("包括已收齐款")};
        s.texts.viewDocument = QStringLiteral("查看销售单");
        s.texts.viewObjectName = QStringLiteral("BitBtn1");
        // Six list titles and six dialog labels, one for each of the six settlement columns set in
        // k.columns below, in the same order.
        s.texts.listTitles = {"日期", "单号", "应收码洋", "已收实洋", "未收实洋", "现收实洋"};
        s.texts.dialogName = QStringLiteral("show_sk_inForm");
        s.texts.dialogLabels = {"收款日期", "销售单号", "应收码洋", "已收码洋", "未收码洋", "现收码洋"};

        // k is a reference into s, so everything set through it lands in s.header; word, table,
        // date column and party column are copied from s, so s's fields must be set before these
        // lines.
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
        // goodsLines is off: the receipt's grid rows are the settlement columns below, not goods.
        k.goodsLines = false;
        k.labels = {.caption = "销售收款", .date = "收款日期", .number = "收款单号", .none = "没有销售收款单",
                    .notFound = "没有你要查找的收款单"};
        k.header = {department("收款部门"),
                    person("经手人"),
                    customer(),
                    {.kind = F::Choice, .column = "sk_type", .label = "收款方式", .objectName = "sfk_typeBox", .choiceTable = "sfk",
                     .choiceColumn = "sfk_name", .initial = "现金"},
                    {.kind = F::Choice, .column = "sk_source", .label = "收款来源", .objectName = "sfk_sourceBox",
                     .choiceTable = "sfk", .choiceColumn = "bank_name", .initial = "现金—人民币"},
                    {.kind = F::Text, .column = "sk_check", .label = "支票号", .objectName = "checkcodeEdit"},
                    {.kind = F::Choice, .column = "sk_lx", .label = "收款类型", .objectName = "sfk_lxBox", .choiceTable = "base",
                     .choiceColumn = "sk_type", .initial = "应收款"},
                    {.kind = F::Text, .column = "remark", .label = "备注", .objectName = "ExplainEdit"}};
        k.links = {{.objectName = "seek_cxBitBtn", .text = "查找单据", .commandItem = "show_sk_cxmenu"}};
        // The last entry makes the cheque number required only when sk_type holds 支票.
        k.checks = {required("department", "收款部门空，不能存盘"), required("name1", "经手人空，不能存盘"),
                    required("code", "收款单号空，不能存盘"), required("xfdm", "客户空，不能存盘"),
                    required("sk_lx", "收款类型空，不能存盘"), required("sk_type", "收款方式空，不能存盘"),
                    required("sk_source", "收款来源空，不能存盘"), notStored("此收款单号已经存在，不能存盘"),
                    {.test = T::Required, .column = "sk_check", .message = "支票号空，不能存盘", .firstOnly = true,
                     .whenColumn = "sk_type", .whenValue = "支票"}};
        // += appends the checks built by numberChecks after the ones listed above.
        k.checks += numberChecks({.number = "收款单号", .emptyFails = true});
        // A second NotStored check, worded differently from the one in the list above, goes at the
        // very end of the list.
        k.checks << SaveCheck{.test = T::NotStored, .message = "该单号已存在，不能存盘"};
        k.emptyMessage = QStringLiteral("没有数据, 不能存盘");
        k.saveQuestion = QStringLiteral("确定存盘么,一旦存盘就不能修改该单据了,如果要更改,只能补单处理?");
        // The keys doc, date, owed, settled, open and now are the ones the layouts' columns name
        // below; only the four money columns get two decimals and right alignment.
        k.columns = {{.key = "doc", .title = "销售单号", .printWidth = 34},
                     {.key = "date", .title = "销售日期", .printWidth = 26},
                     {.key = "owed", .title = "应收实洋", .decimals = 2, .printWidth = 28, .align = A::Right},
                     {.key = "settled", .title = "已收实洋", .decimals = 2, .printWidth = 28, .align = A::Right},
                     {.key = "open", .title = "未收实洋", .decimals = 2, .printWidth = 28, .align = A::Right},
                     {.key = "now", .title = "现收实洋", .decimals = 2, .printWidth = 28, .align = A::Right}};
        k.printInfo = {{"收款单号：", "code"}, {"收款日期：", "sk_date"}, {"客户名称：", "partyname"}};
        const QList<PrintField> summary{{"开单人：", "input_name"}, {"经手人：", "name1"}, {"备注：", "remark"},
                                        {"打印日期：", "today"}, {"现收金额合计：", "now_total"}, {"大写金额：", "now_capitals"},
                                        {"", "signer"}};
        // One layout spec, with the list total, net total, company lines and totals row switched
        // off and the summary fields above, is paired with three titled sizes: a4, 24x9 and 24x14.
        k.layouts = inSizes({.columns = {"doc", "date", "owed", "settled", "open", "now"}, .listTotal = false, .netTotal = false,
                             .companyLines = false, .totalsRow = false, .summary = summary},
                            {{"打印(a4)", "a4"}, {"打印(24x9)", "24x9"}, {"打印(24x14)", "24x14"}});
        return s;
    }();
    return kind;
}

} // namespace kolva
