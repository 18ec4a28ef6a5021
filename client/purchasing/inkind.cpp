#include "inkind.h"
#include "docprint.h"
#include "document.h"

namespace kolva {

const DocumentKind& inKind() {
    static const DocumentKind kind = [] {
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
        k.required = {{QStringLiteral("department"), QStringLiteral("采购部门空，不能存盘")},
                      {QStringLiteral("name1"), QStringLiteral("采购人空，不能存盘")},
                      {QStringLiteral("gfdm"), QStringLiteral("供货单位空，不能存盘")},
                      {QStringLiteral("code"), QStringLiteral("进仓单号空，不能存盘")},
                      {QStringLiteral("store"), QStringLiteral("仓库空，不能存盘")}};
        k.tooShortMessage = QStringLiteral("进仓单号长度必须大于4位");
        k.notDigitsMessage = QStringLiteral("进仓单号最后4位必须为数字");
        k.blankFirstMessage = QStringLiteral("单号不能为空");
        k.emptyMessage = QStringLiteral("没有数据, 不能存盘");
        k.duplicateMessage = QStringLiteral("此进仓单号已经存在，不能存盘");
        k.stockFactor = 1;
        k.csvHeader = QStringLiteral("书号,图书名称,图书规格,计量单位,单价,数量,码洋,税率(％),实洋,备注");
        k.csvHeaderWord = QStringLiteral("图书名称");
        k.csvColumns = QStringList{"wz_code", "wz_name", "wz_type", "wz_unit", "wz_price", "wz_num", "wz_money",
                                   "tax_rate", "all_money", "remark"};
        return k;
    }();
    return kind;
}

void fillInPrint(DocumentPrint& p, const QString& number, const QString& store, const QString& supplierName) {
    p.title = QStringLiteral("进仓单");
    p.info = {{QStringLiteral("进仓单号："), number},
              {QStringLiteral("进仓仓库："), store},
              {QStringLiteral("进货单位："), supplierName}};
}

} // namespace kolva
