/*
 * Describes two documents on the sales side, each built once as a function-local static.
 * toxfKind() is the sales return: header and lines in toxf_name and toxf_all, the sales document's
 * grid and file format, and import of a sale's lines from show_name and show_all. It also writes a
 * refund row in show_sk when yes_tk is 是. showXkKind() starts from a copy of showKind() and turns
 * it into a cash sale whose receipt row has no condition attached. Both call showKind() the first
 * time they are called.
 */
#include "returnkinds.h"
#include "document.h"
#include "kindparts.h"
#include "saleskinds.h"

namespace kolva {

namespace {
using F = HeaderField::Kind;
using namespace kinds;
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
        // loadColumns is lineColumns without date1, store and yes_tk, the three line columns that
        // the header also holds.
        k.loadColumns = QStringList{"code", "wz_code", "wz_num", "wz_price", "rate", "remark", "wz_money", "all_money"};
        // yes_tk is the one column named to go from the header into the lines.
        k.headerIntoLines = QStringList{"yes_tk"};
        k.labels = {.caption = "销售退货", .date = "退货日期", .number = "退货单号", .priceType = "售价方式",
                    .none = "没有销售退货单", .notFound = "没有你要查找的退货单"};
        k.header = {department("部门"),
                    person("经手人"),
                    customer(),
                    store("储存仓库"),
                    {.kind = F::Choice, .column = "yes_tk", .label = "是否退款", .objectName = "yes_tkBox", .choiceTable = "base",
                     .choiceColumn = "yes1"},
                    {.kind = F::OrderImport, .column = "show_code", .label = "由销售单号导入", .objectName = "show_codeBox"},
                    note()};
        // A copy of showKind()'s columns taken on the first call; showKind() itself is left
        // untouched.
        k.columns = showKind().columns; // the sales document's grid
        k.editButtonText = QStringLiteral("编辑图书");
        k.dialogName = QStringLiteral("toxf_inForm");
        k.dialogDiscountLabel = QStringLiteral("税率");
        k.dialogDiscountDefault = QStringLiteral("0");
        k.remarkTooLong = QStringLiteral("备注不能超过30个字符或15个字");
        k.priceSelectors = false;
        k.links = {{.objectName = "seek_cxBitBtn", .text = "查找单据", .commandItem = "toxf_cxmenu"}};
        k.partyColumn = QStringLiteral("xfdm");
        k.discountColumn = QStringLiteral("rate");
        k.listAmountColumn = QStringLiteral("all_money");
        k.netAmountColumn = QStringLiteral("wz_money");
        k.headerNetTotal = QStringLiteral("all_money");
        k.headerListTotal = QStringLiteral("my_money");
        k.priceRules = {{.name = "参考售价", .priceColumn = "ck_show", .discountColumn = "rate_show"}};
        k.scanRule = {.name = "names"};
        k.numberPrefix = QStringLiteral("toxf");
        k.checks = {notStored("此退货单号已经存在，不能存盘"), required("department", "部门不能为空"),
                    required("name1", "经手人不能为空"),          required("xfdm", "客户不能为空"),
                    required("code", "退货单号不能为空"),         required("store", "储存仓库不能为空"),
                    required("yes_tk", "是否退款不能为空")};
        k.checks += numberChecks({.number = "退货单号", .emptyFails = true, .namedLines = "图书名称不能为空"});
        k.emptyMessage = QStringLiteral("没有数据,不能存盘");
        // The same text as the first notStored check above.
        k.duplicateMessage = QStringLiteral("此退货单号已经存在，不能存盘");
        k.movements = {{.storeColumn = "store", .factor = 1}};
        // The refund: a negative receipt of the return's net total, under the return's own number.
        k.sideRows = {{.table = "show_sk",
                       .values = {{"code", "code"}, {"sk_date", "date1"}, {"all_money", "-net"}, {"sk_money", "-net"},
                                  {"remark", "explain"}, {"show_code", "code"}, {"name1", "name1"}, {"input_name", "input_name"},
                                  {"show_date", "date1"}, {"input_date", "date1"}, {"department", "department"}, {"xfdm", "xfdm"}},
                       .onlyIf = "yes_tk",
                       .onlyIfValue = "是"}};
        // The refund row takes the return's own code for both code and show_code, and its amounts
        // are the negated net total. customerReceiptKind's ownRows leaves out receipt rows whose
        // code is found in toxf_name, so refunds stay out of the receipt window. The row is
        // written only when yes_tk is 是.
        k.sidePostings = {QStringLiteral("show_sk")};
        const QStringList saleLine{"code", "wz_code", "wz_num", "wz_price", "rate", "wz_money", "remark", "all_money"};
        // saleLine serves as both the source and the target column list, so each imported sale
        // line fills the same-named columns of the return.
        k.orderImport = {.headerTable = "show_name", .lineTable = "show_all", .partyColumn = "xfdm", .lineColumns = saleLine,
                         .intoColumns = saleLine};
        // Lines as files (kolvactl) in the sales document's format.
        csvAs(k, showKind());
        k.printInfo = {{"退货单号：", "code"},       {"退货日期：", "date1"},          {"出仓仓库：", "store"},
                       {"业务员：", "name1"},        {"客户单位：", "partyname"},      {"客户地址：", "party.address"},
                       {"电话传真：", "party.telfax"}, {"联系人：", "party.name"},     {"说明：", "explain"}};
        // The eight titles line up one to one with the eight columns.
        k.layouts = inSizes({.columns = {"wz_name", "wz_unit", "wz_num", "wz_price", "rate", "wz_money", "all_money", "remark"},
                             .titles = {"图书名称", "单位", "数量", "单价", "折扣(%)", "实洋", "码洋", "备注"}},
                            {{"打印(a4)", "a4"}, {"打印(24x9)", "24x9"}, {"打印(24x14)", "24x14"}});
        return k;
    }();
    return kind;
}

const DocumentKind& showXkKind() {
    static const DocumentKind kind = [] {
        // The sales document of another kind of sale, paid in full when it is saved.
        DocumentKind k = showKind();
        // Starting from a copy of showKind() keeps every field that is not set below; word changes
        // to show_xk while entryWord stays show.
        k.word = QStringLiteral("show_xk");
        k.entryWord = QStringLiteral("show"); // entered by whoever enters sales documents
        k.editButtonText = QStringLiteral("编辑商品");
        // type1 现款 marks these sales in show_name. customerReceiptKind's ownRows drops show_sk
        // rows whose code belongs to a show_name row with type1 other than 销售, so this sale's own
        // receipt stays out of the receipt window.
        k.type1 = QStringLiteral("现款");
        k.labels.caption = QStringLiteral("现款销售");
        k.labels.none = QStringLiteral("没有现款销售单");
        k.dialogName = QStringLiteral("show_xk_inForm");
        k.dialogShowsList = false;
        k.dialogNetLabel = QStringLiteral("金额");
        k.discountButton = QStringLiteral("算折扣");
        k.numberPrefix = QStringLiteral("xk");
        // The stock in place of 销售收款: a cash sale is paid when it is saved.
        k.links.last() = {.objectName = "kc_numBitBtn", .text = "库存数量", .commandItem = "kc_namemenu"};
        // The links.last() assignment just before needs showKind()'s links to be non-empty;
        // checks, unlike links, are replaced as a whole list rather than edited.
        k.checks = {required("code", "现款销售单号不能为空"), notStored("此现款销售单号已经存在，不能存盘"),
                    required("department", "销售部门不能为空"), required("name1", "业务员不能为空"),
                    required("store", "出仓仓库不能为空"),     required("xfdm", "客户不能为空")};
        k.checks += numberChecks({.number = "销售单号", .emptyFails = true});
        k.duplicateMessage = QStringLiteral("此现款销售单号已经存在，不能存盘");
        // Paid in full at once: one receipt of the net total under the sale's number.
        k.sideRows = {{.table = "show_sk",
                       .values = {{"code", "code"}, {"sk_date", "date1"}, {"all_money", "net"}, {"sk_money", "net"},
                                  {"sk_lx", "sfk"}, {"sk_source", ""}, {"sk_check", "check_code"}, {"remark", "explain"},
                                  {"show_code", "code"}, {"name1", "name1"}, {"input_name", "input_name"}, {"sk_type", "sfk"},
                                  {"show_date", "date1"}, {"input_date", "date1"}, {"department", "department"}, {"xfdm", "xfdm"}}}};
        // Unlike the refund in toxfKind, this receipt row has no onlyIf condition. It carries the
        // positive net total, sfk as both sk_lx and sk_type, and an empty sk_source.
        k.sidePostings = {QStringLiteral("show_sk")};
        // removeLast drops the last layout copied from showKind() and needs that list to be
        // non-empty.
        k.layouts.removeLast(); // no 打印7
        return k;
    }();
    return kind;
}

} // namespace kolva
