// The warehouse document lists (requisitions, scrap, transfers, loans, stocktakes: one row per document
// of a period, no amounts) and the transfer journal (every transfer line valued at the book's reference
// purchase price).
#include "db.h"
#include "reportdesc.h"

namespace kolva::reports {

using printing::NumberFormat;

namespace {

// Returns a copy of the filter with its label and tick-box name replaced. The 方式 filter needs this
// because radioFilter creates it with neither.
Filter ticked(Filter f, const QString& label, const QString& checkObjectName) {
    f.label = label;
    f.checkObjectName = checkObjectName;
    return f;
}

// The box and tick-box object names are built from the prefix. For example, the prefix out_store
// gives out_storeBox and out_storeCheckBox.
Filter storeBox(const QString& key, const QString& label, const QString& prefix) {
    Filter f{Filter::Kind::Store, key, label, prefix + QStringLiteral("Box")};
    f.checkObjectName = prefix + QStringLiteral("CheckBox");
    return f;
}

// How a list reads its department and person boxes.
enum class People {
    Ticked,      // 部门 → department and 经手人 → name1, each ticked on its own
    DeptAndName, // 部门 → department and, when a person is chosen, name1; 经手人 ticked → name1
    Narrowing,   // the department narrows the person list; a person counts while 部门 is ticked
    AnyPerson,   // a chosen person counts whether 部门 is ticked or not
};

// Holds the settings of one warehouse document list. registerWarehouseQueries fills one for each
// of the five kinds.
struct ListSpec {
    const char* kind;    // the document kind: its header table is kind_name
    const char* caption;
    const char* printTitle;
    People people = People::Ticked;
    // These labels name the department and person filters and the department print header. The out
    // list renames them to 领料部门 and 领料人.
    const char* department = "部门";
    const char* person = "经手人";
    bool transfer = false;            // 转出仓库/转入仓库 instead of 仓库
    QStringList types{};              // 方式: the radio items, and the type1 each stands for
    // typeValues[i] is the stored type1 of types[i], and typeAliases[i] is the other name handed
    // to radioFilter. loan shows 归还 but stores 借入, so the shown item and the stored value can
    // differ.
    QStringList typeValues{};
    QStringList typeAliases{};
};

// Builds one list's description from its spec. The filters, grid, query, CSV and print layout all
// branch on transfer, types and people, and the rows come from the kind_name header table.
ReportDescription warehouseList(const ListSpec& s) {
    const QString kind = QString::fromUtf8(s.kind);
    ReportDescription d;
    d.word = kind + QStringLiteral("_cx");
    d.windowClass = QStringLiteral("T%1_cxForm").arg(kind);
    d.caption = QString::fromUtf8(s.caption);
    d.filters = periodFilters();
    // Transfer lists filter the outgoing and incoming stores separately, each with its own tick
    // box. The other kinds have the single store filter keyed store.
    if (s.transfer)
        d.filters << storeBox(QStringLiteral("out-store"), QStringLiteral("转出仓库"), QStringLiteral("out_store"))
                  << storeBox(QStringLiteral("in-store"), QStringLiteral("转入仓库"), QStringLiteral("in_store"));
    else
        d.filters << tickedStoreFilter();
    if (!s.types.isEmpty()) {
        // The button names are built from the kind, such as loan1Button and loan2Button: one for
        // each item of the two-item types lists.
        Filter type = radioFilter(QStringLiteral("mode"), s.types, {kind + QStringLiteral("1Button"), kind + QStringLiteral("2Button")},
                                  s.typeAliases);
        d.filters << ticked(type, QStringLiteral("方式"), QStringLiteral("modeCheckBox"));
    }
    Filter department = departmentFilter();
    department.label = QString::fromUtf8(s.department);
    Filter person = personFilter();
    person.label = QString::fromUtf8(s.person);
    // Only Ticked and DeptAndName give the person filter a tick box. personFilter itself creates
    // it without one.
    if (s.people == People::Ticked || s.people == People::DeptAndName)
        person.checkObjectName = QStringLiteral("name1CheckBox");
    d.filters << department << person;

    // These grid columns also become the CSV columns and CSV header further down, so their order
    // here is the CSV order.
    d.columns = {textColumn(QStringLiteral("date1"), QStringLiteral("日期")), textColumn(QStringLiteral("code"), QStringLiteral("单号"), 130)};
    if (s.transfer)
        d.columns << textColumn(QStringLiteral("in_store"), QStringLiteral("转入仓库"), 80)
                  << textColumn(QStringLiteral("out_store"), QStringLiteral("转出仓库"), 80);
    else
        d.columns << textColumn(QStringLiteral("store"), QStringLiteral("仓库"), 80)
                  << textColumn(QStringLiteral("department"), QStringLiteral("部门"), 80);
    d.columns << textColumn(QStringLiteral("name1"), QStringLiteral("经手人"), 80);
    if (!s.types.isEmpty())
        d.columns << textColumn(QStringLiteral("type1"), QStringLiteral("方式"), 60);

    // The query keeps its own copy of the spec. The caller's ListSpec is an element of a temporary
    // list in registerWarehouseQueries and is gone by the time the query runs.
    const ListSpec spec = s;
    d.query = [spec, kind](Db& db, const Params& p, const Progress& progress) {
        QStringList where;
        QVariantList params;
        // The period filters the header's date1, inclusive at both ends.
        addPeriod(where, params, p, QStringLiteral("h.date1"));
        if (spec.transfer) {
            addEqual(where, params, p, QStringLiteral("out-store"), QStringLiteral("h.out_store"));
            addEqual(where, params, p, QStringLiteral("in-store"), QStringLiteral("h.in_store"));
        } else {
            addEqual(where, params, p, QStringLiteral("store"), QStringLiteral("h.store"));
        }
        Result r;
        if (!spec.types.isEmpty()) {
            // 方式 prints the stored way while ticked, else nothing.
            const QString type = applied(p, QStringLiteral("mode"));
            // applied is empty while 方式 is unticked. Otherwise the item's position in types picks
            // the stored value: for loan, 归还 is at index 1 and gives 借入. An item not in types
            // gives index -1, value() returns an empty string, and no condition is added.
            const QString value = type.isEmpty() ? QString() : spec.typeValues.value(spec.types.indexOf(type));
            if (!value.isEmpty()) {
                where << QStringLiteral("h.type1 = ?");
                params << value;
            }
            // The stored value, or empty, goes into the result's values under mode. printReport
            // reads r.values before the params, so the print header shows the stored value rather
            // than the chosen item.
            r.values.insert(QStringLiteral("mode"), value);
        }
        // This is the raw person text, ticked or not. Only DeptAndName and AnyPerson use it
        // directly.
        const QString person = text(p, QStringLiteral("person"));
        switch (spec.people) {
        // Each criterion counts only while its own box is ticked, through applied inside addEqual.
        case People::Ticked:
            addEqual(where, params, p, QStringLiteral("department"), QStringLiteral("h.department"));
            addEqual(where, params, p, QStringLiteral("person"), QStringLiteral("h.name1"));
            break;
        case People::DeptAndName:
            // The department is compared only when it is ticked and not empty. A chosen person is
            // then compared even while 经手人 is unticked.
            if (!applied(p, QStringLiteral("department")).isEmpty()) {
                addEqual(where, params, p, QStringLiteral("department"), QStringLiteral("h.department"));
                // Skipping this when 经手人 is ticked keeps h.name1 from being compared twice,
                // because the addEqual below covers that case.
                if (!person.isEmpty() && applied(p, QStringLiteral("person")).isEmpty()) {
                    where << QStringLiteral("h.name1 = ?");
                    params << person;
                }
            }
            addEqual(where, params, p, QStringLiteral("person"), QStringLiteral("h.name1"));
            break;
        // The department is never compared itself; it only narrows the person list.
        // departmentTicked treats a missing departmentOn as ticked.
        case People::Narrowing:
            if (departmentTicked(p))
                addEqual(where, params, p, QStringLiteral("person"), QStringLiteral("h.name1"));
            break;
        // The department is never compared. The person counts whenever one is chosen.
        case People::AnyPerson:
            if (!person.isEmpty()) {
                where << QStringLiteral("h.name1 = ?");
                params << person;
            }
            break;
        }
        // The selected place columns follow the grid: transfers show both stores, and other kinds
        // show store and department. type1 is selected only for kinds with types.
        const QString places = spec.transfer ? QStringLiteral("h.in_store, h.out_store") : QStringLiteral("h.store, h.department");
        r.source = headerRows(db,
                            QStringLiteral("h.date1, h.code, %1, h.name1%2")
                                .arg(places, spec.types.isEmpty() ? QString() : QStringLiteral(", h.type1")),
                            kind + QStringLiteral("_name"), where, params);
        progress(1, 1);
        return r;
    };
    // The titles and keys come from the same loop over the grid columns, so the CSV header and the
    // CSV columns stay in step.
    QStringList titles;
    for (const ResultColumn& c : d.columns) {
        titles << c.title;
        d.csvColumns << c.key;
    }
    d.csvHeader = titles.join(QLatin1Char(','));

    d.print.title = QString::fromUtf8(s.printTitle);
    d.print.header = {{QStringLiteral("查询日期： 从"), QStringLiteral("from")}, {QStringLiteral("到"), QStringLiteral("to")}};
    if (!s.types.isEmpty())
        d.print.header << qMakePair(QStringLiteral("方式："), QStringLiteral("mode"));
    if (s.transfer)
        d.print.header << qMakePair(QStringLiteral("转出仓库:"), QStringLiteral("out-store"))
                       << qMakePair(QStringLiteral("转入仓库:"), QStringLiteral("in-store"));
    // The spec's department label gets a full-width colon, so the out list prints 领料部门：.
    d.print.header << qMakePair(QString::fromUtf8(s.department) + QStringLiteral("："), QStringLiteral("department"));
    // Only the out list calls its store 领料仓库.
    if (!s.transfer)
        d.print.header << qMakePair(kind == QLatin1String("out") ? QStringLiteral("领料仓库:") : QStringLiteral("仓库:"),
                                    QStringLiteral("store"));
    d.print.header << qMakePair(QStringLiteral("经手人："), QStringLiteral("person"))
                   << qMakePair(QStringLiteral("打印日期："), QStringLiteral("today"));
    d.print.columns = {{QStringLiteral("日期"), QStringLiteral("date1"), 22, NumberFormat::text(), Qt::AlignHCenter},
                       {QStringLiteral("单据号"), QStringLiteral("code"), 32}};
    if (s.transfer)
        d.print.columns << printing::Column{QStringLiteral("转出仓库"), QStringLiteral("out_store"), 24}
                        << printing::Column{QStringLiteral("转入仓库"), QStringLiteral("in_store"), 24};
    else
        d.print.columns << printing::Column{QStringLiteral("仓库"), QStringLiteral("store"), 24}
                        << printing::Column{QStringLiteral("部门"), QStringLiteral("department"), 24};
    d.print.columns << printing::Column{QStringLiteral("经手人"), QStringLiteral("name1"), 20};
    if (!s.types.isEmpty())
        d.print.columns << printing::Column{QStringLiteral("方式"), QStringLiteral("type1"), 14};
    return d;
}

// ---------------------------------------------------------------- 转仓流水账
ReportDescription transferJournal() {
    ReportDescription d;
    d.word = QStringLiteral("chg_lsz");
    d.windowClass = QStringLiteral("Tchg_lszForm");
    d.caption = QStringLiteral("转仓流水账");
    // chosen maps an item's position to the order column: 图书代码 to wz_code and 备注 to remark. An
    // unknown item falls back to wz_code.
    Filter sort{Filter::Kind::Choice, QStringLiteral("sort"), QStringLiteral("排序方式"), QStringLiteral("sortBox"),
                {QStringLiteral("图书代码"), QStringLiteral("备注")}, {QStringLiteral("code"), QStringLiteral("remark")},
                QStringLiteral("请选择排序方式")};
    d.filters = periodFilters() << sort << goodsCodeFilter()
                                << storeBox(QStringLiteral("out-store"), QStringLiteral("转出仓库"), QStringLiteral("out_store"))
                                << storeBox(QStringLiteral("in-store"), QStringLiteral("转入仓库"), QStringLiteral("in_store"));
    // The untitled wz_type and wz_code entries are kept as result columns but left out of
    // textTable, which shows titled columns only.
    d.columns = {textColumn(QStringLiteral("date1"), QStringLiteral("转仓日期"), 86),
                 textColumn(QStringLiteral("wz_name"), QStringLiteral("图书名称"), 160),
                 textColumn(QStringLiteral("wz_unit"), QStringLiteral("单位"), 50),
                 quantityColumn(QStringLiteral("wz_num"), QStringLiteral("数量")),
                 moneyColumn(QStringLiteral("wz_price"), QStringLiteral("定价"), 64),
                 moneyColumn(QStringLiteral("all_money"), QStringLiteral("码洋"), 80),
                 textColumn(QStringLiteral("in_store"), QStringLiteral("转入仓库"), 70),
                 textColumn(QStringLiteral("out_store"), QStringLiteral("转出仓库"), 70),
                 textColumn(QStringLiteral("name1"), QStringLiteral("经手人"), 70),
                 textColumn(QStringLiteral("code"), QStringLiteral("单号"), 120),
                 textColumn(QStringLiteral("remark"), QStringLiteral("备注"), 90),
                 {QStringLiteral("wz_type"), {}},
                 {QStringLiteral("wz_code"), {}}};
    d.totals = {{QStringLiteral("合计数量"), QStringLiteral("All_numEdit"), QStringLiteral("wz_num"), kQty},
                {QStringLiteral("合计码洋"), QStringLiteral("all_moneyEdit"), QStringLiteral("all_money")}};
    // The lambda copies d as it is at this point. The copy already holds the sort filter that
    // chosen looks up; later changes to d are not in it.
    d.query = [d](Db& db, const Params& p, const Progress& progress) {
        QStringList where;
        QVariantList params;
        // Adds the period on l.date1, drops lines without a quantity, and adds the optional
        // goods-code search.
        addJournalLines(db, where, params, p);
        // Both store criteria compare against the chg_name header's stores.
        addEqual(where, params, p, QStringLiteral("out-store"), QStringLiteral("h.out_store"));
        addEqual(where, params, p, QStringLiteral("in-store"), QStringLiteral("h.in_store"));
        // This reports the first of the two steps that asJournal declares.
        progress(1, 2);
        // A book the goods table no longer has is valued at 0.
        Result r;
        // Price and value come from wzdm.ck_inprice at query time. For example, 3 copies at 12.50
        // give an all_money of 37.50.
        r.source = {QStringLiteral("SELECT l.date1, l.wz_code, coalesce(w.name, '') AS wz_name, coalesce(w.shape, '') AS wz_type, "
                                   "coalesce(w.units, '') AS wz_unit, l.wz_num, coalesce(w.ck_inprice, 0) AS wz_price, "
                                   "coalesce(w.ck_inprice, 0) * l.wz_num AS all_money, l.in_store, l.out_store, h.name1, l.code, "
                                   "coalesce(l.remark, '') AS remark "
                                   "FROM chg_all l JOIN chg_name h ON h.code = l.code LEFT JOIN wzdm w ON w.code = l.wz_code "
                                   "WHERE %1")
                        .arg(where.join(QStringLiteral(" AND "))),
                    QStringLiteral("date1, %1, %2, %3")
                        .arg(db.binary(QStringLiteral("wz_code")),
                             db.binary(chosen(d, p, QStringLiteral("sort"), {QStringLiteral("wz_code"), QStringLiteral("remark")})),
                             db.binary(QStringLiteral("code"))),
                    params};
        progress(2, 2);
        return r;
    };
    // asJournal sets two progress steps and the busy and done messages, with no note.
    asJournal(d, {});
    // The CSV has its own order of twelve columns: remark follows the date, and it includes
    // wz_type and wz_code, which the grid hides.
    d.csvHeader = QStringLiteral("转仓日期,备注,图书代码,商品名称,规格/型号,计量单位,数量,单价,码洋,出仓仓库,进仓仓库,转仓单号");
    d.csvColumns = {QStringLiteral("date1"),   QStringLiteral("remark"),  QStringLiteral("wz_code"),  QStringLiteral("wz_name"),
                    QStringLiteral("wz_type"), QStringLiteral("wz_unit"), QStringLiteral("wz_num"),   QStringLiteral("wz_price"),
                    QStringLiteral("all_money"), QStringLiteral("out_store"), QStringLiteral("in_store"), QStringLiteral("code")};
    d.print.title = QStringLiteral("转仓流水账");
    d.print.header = {{QStringLiteral("查询日期： 从"), QStringLiteral("from")}, {QStringLiteral("到"), QStringLiteral("to")},
                      {QStringLiteral("转出仓库："), QStringLiteral("out-store")}, {QStringLiteral("进仓仓库:"), QStringLiteral("in-store")},
                      {QStringLiteral("打印日期："), QStringLiteral("today")}};
    d.print.columns = {{QStringLiteral("转仓日期"), QStringLiteral("date1"), 20, NumberFormat::text(), Qt::AlignHCenter},
                       {QStringLiteral("图书名称"), QStringLiteral("wz_name"), 50},
                       {QStringLiteral("单价"), QStringLiteral("wz_price"), 14, kMoney, Qt::AlignRight},
                       {QStringLiteral("数量"), QStringLiteral("wz_num"), 12, kQty, Qt::AlignRight},
                       {QStringLiteral("码洋"), QStringLiteral("all_money"), 18, kMoney, Qt::AlignRight},
                       {QStringLiteral("转出仓库"), QStringLiteral("out_store"), 18},
                       {QStringLiteral("转入仓库"), QStringLiteral("in_store"), 18}};
    // Quantity sum, money total, the same total in capitals, then the signer. Each value is
    // recomputed from the result's rows at print time.
    d.print.summary = {{SummaryLine::Kind::Sum, QStringLiteral("小计  数量："), QStringLiteral("wz_num")},
                       {SummaryLine::Kind::Money, QStringLiteral("码洋合计："), QStringLiteral("all_money")},
                       {SummaryLine::Kind::Capitals, QStringLiteral("码洋合计(大写)："), QStringLiteral("all_money")},
                       {SummaryLine::Kind::Signer, {}, {}}};
    return d;
}
} // namespace

// Registers the five document lists, then the transfer journal.
void registerWarehouseQueries() {
    ListSpec out{"out", "领料单据查询", "领料单据查询", People::Ticked, "领料部门", "领料人"};
    ListSpec bad{"bad", "报废单据查询", "报废单据查询", People::DeptAndName};
    ListSpec chg{"chg", "转仓单据查询", "转仓单据查询列表", People::Narrowing};
    chg.transfer = true;
    ListSpec loan{"loan", "借出/归还单据查询", "借出/归还单据列表", People::AnyPerson};
    loan.types = {QStringLiteral("借出"), QStringLiteral("归还")};
    loan.typeValues = {QStringLiteral("借出"), QStringLiteral("借入")};
    loan.typeAliases = {QStringLiteral("out"), QStringLiteral("back")};
    ListSpec check{"check", "盘点单据查询", "盘点单据查询列表", People::AnyPerson};
    // check stores the same words it shows, so one list serves as both types and typeValues.
    check.types = check.typeValues = {QStringLiteral("盘赢"), QStringLiteral("盘亏")};
    check.typeAliases = {QStringLiteral("gain"), QStringLiteral("loss")};
    // Each spec is copied into its description's query, so the temporary list can end after this
    // loop.
    for (const ListSpec& s : {out, bad, chg, loan, check})
        registerReport(warehouseList(s));
    registerReport(transferJournal());
}

} // namespace kolva::reports
