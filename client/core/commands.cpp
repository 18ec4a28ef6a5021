/*
 * Holds the main window's command table and the registry that turns a window class into a dialog.
 * The constant rows of kRows are converted once, on the first call to commands(), into Command
 * values that the lookups by menu item or by button scan in table order. Subsystems fill the
 * factory registry and the closing-task list at start. openModal and pickCodes create a window
 * through that registry, run it modally and delete it on return. gatePasses decides, per Gate,
 * whether the current operator may run a command: it reads rights through TgrobalsForm::seek3 and
 * shows the refusal text unless the gate is Silent.
 */
#include "commands.h"
#include "errors.h"
#include "grobals.h"
#include "handoff.h"
#include "logon.h"
#include "messages.h"

#include <QDialog>
#include <QLineEdit>

#include <memory>
#include <QHash>

namespace kolva {

namespace {

// A command as plain UTF-8 literals, so the whole table can be a constant array; build() turns
// each row into a Command. The word field is the rights word handed to seek3, and it is left empty
// only in rows whose gate (SuperOnly, Open, Empower) never reads it.
struct Row {
    const char* item;
    const char* path;
    const char* word;
    Gate gate;
    const char* windowClass;
    const char* caption;
    const char* buttons; // space separated
    const char* iniButton; // "-" = menu item only, "" = not in the rights pass
};

// Row order is menu order, and it is also the order of the linear searches below, so when two rows
// list the same button, commandByButton returns the earlier one. Rows may share a rights word:
// gfdm_mx serves both gfdm_mxmenu and function_setcommand, so both gates check the same right.
const Row kRows[] = {
    {"unitsmenu", "资料管理>计量单位", "units", Gate::Rights, "TunitsForm", "计量单位", "unitsSpeedButton", "unitsSpeedButton"},
    {"mycompanymenu", "资料管理>本单位资料", "mycompany", Gate::Rights, "TmycompanyForm", "公司信息", "mycompanySpeedButton", "mycompanySpeedButton"},
    {"departmentmenu", "资料管理>部门资料", "department", Gate::Rights, "TdepartmentForm", "部门资料", "departmentSpeedButton", "departmentSpeedButton"},
    {"regionmenu", "资料管理>地区资料", "region", Gate::Rights, "TregionForm", "地区 ", "regionSpeedButton", "regionSpeedButton"},
    {"ckmenu", "资料管理>仓库资料", "ck", Gate::Rights, "TckForm", "仓库资料", "ckSpeedButton", "ckSpeedButton"},
    {"wzdmlmenu", "资料管理>图书类别", "wzdml", Gate::Rights, "TwzdmlForm", "商品类别", "wzdmlSpeedButton", "wzdmlSpeedButton"},
    {"wzdmmenu", "资料管理>图书资料", "wzdm", Gate::Rights, "TWzdmform", "图书资料", "wzdmSpeedButton", "wzdmSpeedButton"},
    {"gfdmmenu", "资料管理>供应商资料", "gfdm", Gate::Rights, "TgfdmForm", "供应商资料", "gfdmSpeedButton", "gfdmSpeedButton"},
    {"xfdmmenu", "资料管理>客户资料", "xfdm", Gate::Rights, "TxfdmForm", "客户资料", "xfdmSpeedButton", "xfdmSpeedButton"},
    {"namemenu", "资料管理>员工资料", "name", Gate::Rights, "TNameForm", "员工资料", "nameSpeedButton", "nameSpeedButton"},
    {"sfkmenu", "资料管理>收付款方式", "sfk", Gate::Rights, "TsfkForm", "收付款方式", "", "-"},
    {"rmbmenu", "资料管理>币种汇率", "rmb", Gate::Rights, "TrmbForm", "币种汇率", "", "-"},
    {"basemenu", "资料管理>数据选择", "base", Gate::Rights, "TbaseForm", "选择项目", "", "-"},
    {"buy1menu", "进仓管理>进货订单>进货订单", "buy1", Gate::Rights, "Tbuy1Form", "采购订购单", "buy1SpeedButton", "buy1SpeedButton"},
    {"buy1_cxmenu", "进仓管理>进货订单>进货订单查询", "buy1_cx", Gate::Rights, "Tbuy1_cxForm", "采购订货单据查询", "", "-"},
    {"inmenu", "进仓管理>进仓>进仓单", "in", Gate::Rights, "TinForm", "进仓单", "inSpeedButton1 inSpeedButton", "inSpeedButton"},
    {"in_cxmenu", "进仓管理>进仓>进仓单据查询", "in_cx", Gate::Rights, "Tin_cxForm", "进仓单据查询", "", "-"},
    {"in_fkmenu", "进仓管理>进仓>进仓付款单", "in_fk", Gate::Rights, "Tin_fkForm", "进货付款", "in_fkSpeedButton1 in_fkSpeedButton", "in_fkSpeedButton"},
    {"in_fk_cxmenu", "进仓管理>进仓>进仓付款单据查询", "in_fk_cx", Gate::Rights, "Tin_fk_cxForm", "进仓付款单据查询", "", "-"},
    {"togfmenu", "进仓管理>进仓>进仓退货退款单", "togf", Gate::Rights, "TtogfForm", "进货退货退款单", "togfSpeedButton1 togfSpeedButton", "togfSpeedButton"},
    {"togf_cxmenu", "进仓管理>进仓>进货退货退款单据查询", "togf_cx", Gate::Rights, "Ttogf_cxForm", "进货退款单据查询", "", "-"},
    {"in_lszmenu", "进仓管理>进仓>进货流水帐", "in_lsz", Gate::Rights, "Tin_lszForm", "进货流水账", "", "-"},
    {"in_pricemenu", "进仓管理>进仓>进仓单价查询", "gfdm_price", Gate::Rights, "Tgfdm_priceForm", "进货单价查询", "", "-"},
    {"chgmenu", "进仓管理>转仓>转仓单", "chg", Gate::Rights, "Tchgform", "转仓单", "chgSpeedButton1 chgSpeedButton", "chgSpeedButton"},
    {"chg_cxmenu", "进仓管理>转仓>转仓单据查询", "chg_cx", Gate::Rights, "Tchg_cxForm", "转仓单据查询", "", "-"},
    {"chg_lszmenu", "进仓管理>转仓>转仓流水帐", "chg_lsz", Gate::Rights, "Tchg_lszForm", "转仓流水账", "", ""},
    {"badmenu", "进仓管理>报废>报废单", "bad", Gate::Rights, "TbadForm", "报废单", "badSpeedButton1 badSpeedButton", "badSpeedButton"},
    {"bad_cxmenu", "进仓管理>报废>报废单查询", "bad_cx", Gate::Rights, "Tbad_cxForm", "报废单据查询", "", "-"},
    {"loanmenu", "进仓管理>借出/归还>借出/归还单", "loan", Gate::Rights, "TloanForm", "借出/借入", "lendSpeedButton loanSpeedButton", "loanSpeedButton"},
    {"loan_cxmenu", "进仓管理>借出/归还>借出/归还单据查询", "loan_cx", Gate::Rights, "Tloan_cxForm", "借出/归还单据查询", "", "-"},
    {"reshowmenu", "销售管理>销售订单", "reshow", Gate::Rights, "TreshowForm", "销售订单", "reshowSpeedButton", "reshowSpeedButton"},
    {"reshow_cxmenu", "销售管理>销售订单查询", "reshow_cx", Gate::Rights, "Treshow_cxForm", "销售订单单据查询", "", "-"},
    {"showmenu", "销售管理>销售出库单", "show", Gate::Silent, "TshowForm", "销售单", "salesSpeedButton showSpeedButton", "showSpeedButton"},
    {"show_cxmenu", "销售管理>销售出库单据查询", "show_cx", Gate::Rights, "Tshow_cxForm", "销售单据查询", "", "-"},
    {"show_skmenu", "销售管理>销售收款单", "show_sk", Gate::Rights, "Tshow_skForm", "销售收款", "sales_skSpeedButton show_skSpeedButton", "show_skSpeedButton"},
    {"show_sk_cxmenu", "销售管理>销售收款单据查询", "show_sk_cx", Gate::Rights, "Tshow_sk_cxForm", "销售收款单据查询", "", "-"},
    {"toxfmenu", "销售管理>销售退货单", "toxf", Gate::Rights, "TtoxfForm", "销售退货单", "toxfSpeedButton1 toxfSpeedButton", "toxfSpeedButton"},
    {"toxf_cxmenu", "销售管理>销售退货单据查询", "toxf_cx", Gate::Rights, "Ttoxf_cxForm", "销售退款单据查询", "", "-"},
    {"show_lszmenu", "销售管理>销售流水账", "show_lsz", Gate::Rights, "Tshow_lszForm", "销售流水账", "", "-"},
    {"show_lsmenu", "销售管理>超市零售", "show_ls", Gate::Rights, "Tshow_lsForm", "前台零售", "show_lsSpeedButton3 show_lsSpeedButton", "show_lsSpeedButton"},
    {"show_xkmenu", "销售管理>现款销售", "show_xk", Gate::Rights, "Tshow_xkForm", "现款销售单", "show_xkSpeedButton2 show_xkSpeedButton", "show_xkSpeedButton"},
    {"xfdm_pricemenu", "销售管理>销售单价查询", "xfdm_price", Gate::Rights, "Txfdm_priceForm", "销售单价查询", "", "-"},
    {"checkmenu", "仓库管理>库存盘点单", "check", Gate::Rights, "TcheckForm", "仓库盘点单", "checkSpeedButton1 checkSpeedButton check1SpeedButton", "checkSpeedButton"},
    {"check_cxmenu", "仓库管理>盘点单据查询", "check_cx", Gate::Rights, "Tcheck_cxForm", "盘点单据查询", "", "-"},
    {"kc_mxmenu", "仓库管理>库存明细表", "kc_mx", Gate::Silent, "Tkc_mxForm", "库存明细表", "kc_mx1SpeedButton kc_mxSpeedButton", "kc_mxSpeedButton"},
    {"kc_namemenu", "仓库管理>库存数量表", "kc_name", Gate::Silent, "Tkc_nameForm", "库存数量表", "kc_nameSpeedButton", "kc_nameSpeedButton"},
    {"kc_moneymenu", "仓库管理>库存金额表", "kc_money", Gate::Silent, "Tkc_moneyForm", "库存金额表", "kc_moneySpeedButton1 kc_moneySpeedButton", "kc_moneySpeedButton"},
    {"kc_alarmmenu", "仓库管理>库存告警表", "kc_alarm", Gate::Silent, "Tkc_alarmForm", "库存告警表", "kc_alarmSpeedButton1 kc_alarmSpeedButton", "kc_alarmSpeedButton"},
    {"un_skmenu", "统计管理>应收应付>应收帐汇总", "un_sk", Gate::Silent, "Tun_skForm", "应收帐汇总", "un_skSpeedButton1 un_skSpeedButton", "un_skSpeedButton"},
    {"show_sk_mxmenu", "统计管理>应收应付>应收帐明细", "show_sk_mx", Gate::QueryOnly, "Tshow_sk_mxForm", "应收帐明细表", "show_sk_mxSpeedButton", "show_sk_mxSpeedButton"},
    {"un_fkmenu", "统计管理>应收应付>应付帐汇总", "un_fk", Gate::Silent, "Tun_fkForm", "应付帐汇总", "un_fkSpeedButton1 un_fkSpeedButton", "un_fkSpeedButton"},
    {"in_fk_mxmenu", "统计管理>应收应付>未付款明细", "in_fk_mx", Gate::Rights, "Tin_fk_mxForm", "应付帐明细表", "in_fk_mxSpeedButton", "in_fk_mxSpeedButton"},
    {"tj_in_yearmenu", "统计管理>进仓统计>进仓年统计", "tj_in_year", Gate::Rights, "Ttj_in_yearForm", "进仓按年统计", "tj_in_yearSpeedButton", "tj_in_yearSpeedButton"},
    {"tj_in_monthmenu", "统计管理>进仓统计>进仓月统计", "tj_in_month", Gate::Rights, "Ttj_in_monthForm", "进仓按月统计", "tj_in_monthSpeedButton1 tj_in_monthSpeedButton", "tj_in_monthSpeedButton"},
    {"tj_in_daymenu", "统计管理>进仓统计>进仓日统计", "tj_in_day", Gate::Rights, "Ttj_in_dayForm", "进仓按日统计", "tj_in_daySpeedButton1 tj_in_daySpeedButton", "tj_in_daySpeedButton"},
    {"gfdm_mxmenu", "统计管理>进仓统计>供货明细", "gfdm_mx", Gate::Rights, "Tgfdm_mxForm", "购货明细汇总表", "gfdm_mxSpeedButton1 gfdm_mxSpeedButton", "gfdm_mxSpeedButton"},
    {"gfdm_totalmenu", "统计管理>进仓统计>进仓汇总", "gfdm_total", Gate::Rights, "Tgfdm_totalForm", "进仓汇总表", "gfdm_totalSpeedButton", ""},
    {"tj_show_daymenu", "统计管理>销售统计>销售日统计", "tj_show_day", Gate::Rights, "Ttj_show_dayForm", "销售按日统计", "tj_show_daySpeedButton1 tj_show_daySpeedButton", "tj_show_daySpeedButton"},
    {"tj_show_monthmenu", "统计管理>销售统计>销售月统计", "tj_show_month", Gate::Rights, "Ttj_show_monthForm", "销售按月统计", "tj_show_monthSpeedButton1 tj_show_monthSpeedButton", "tj_show_monthSpeedButton"},
    {"tj_show_yearmenu", "统计管理>销售统计>销售年统计", "tj_show_year", Gate::Rights, "Ttj_show_yearForm", "销售按年统计", "tj_show_yearSpeedButton", "tj_show_yearSpeedButton"},
    {"margin_xf2menu", "统计管理>销售统计>毛利分析表", "margin_xf2", Gate::Rights, "Tmargin_xf2Form", "毛利分析表", "margin_xf2SpeedButton", "margin_xf2SpeedButton"},
    {"margin_xf1menu", "统计管理>销售统计>销售明细", "xfdm_mx", Gate::Rights, "Txfdm_mxForm", "客户销售明细表", "xfdm_mxSpeedButton", "xfdm_mxSpeedButton"},
    {"xfdm_mxmenu", "统计管理>销售统计>客户请款明细", "margin_xf1", Gate::Rights, "Tmargin_xf1Form", "客户销售明细汇总表", "margin_xf1SpeedButton", "margin_xf1SpeedButton"},
    {"xfdm_totalmenu", "统计管理>销售统计>销售汇总", "xfdm_total", Gate::Rights, "Txfdm_totalForm", "销售汇总表", "xfdm_totalSpeedButton", ""},
    {"zj2_inmenu", "资金管理>其它收入输入", "zj2_in", Gate::Rights, "Tzj2_inForm", "其他收入情况", "", "-"},
    {"zj2_in_cxmenu", "资金管理>其它收入查询", "zj2_in_cx", Gate::Rights, "Tzj2_in_cxForm", "其它收入情况查询", "", "-"},
    {"zj2_outmenu", "资金管理>其它支出输入", "zj2_out", Gate::Rights, "Tzj2_outForm", "其他支出情况", "", "-"},
    {"zj2_out_cxmenu", "资金管理>其它支出查询", "zj2_out_cx", Gate::Rights, "Tzj2_out_cxForm", "其它支出情况查询", "", "-"},
    {"clear_dbmenu", "系统维护>清空数据库", "", Gate::SuperOnly, "Tclear_db_allForm", "清空数据库", "clear_all_dbSpeedButton", ""},
    {"chg_passw_allmenu", "系统维护>设置所有密码", "", Gate::SuperOnly, "Tchg_passw_allForm", "设置所有用户密码", "set_all_passwSpeedButton", ""},
    {"chg_passwmenu", "系统维护>密码修改", "", Gate::Open, "Tchg_passwForm", "修改口令", "chg_passwSpeedButton", ""},
    {"empowers1menu", "系统维护>授权", "", Gate::Empower, "TEmpowersForm", "授权", "empower1SpeedButton", ""},
    {"empowers2menu", "系统维护>权限设置", "", Gate::SuperOnly, "Tempower1Form", "操作员及授权维护", "empower2SpeedButton", ""},
    {"delete_codemenu", "系统维护>系统维护工具", "", Gate::SuperOnly, "Tdelete_codeForm", "系统维护工具", "delete_codeSpeedButton", ""},
    {"delete_mxmenu", "系统维护>系统维护日志", "delete_record", Gate::Rights, "Tdelete_recordForm", "删除单据日志", "delete_recordSpeedButton", ""},
    {"backupmenu", "系统维护>数据备份", "backup", Gate::Rights, "TbackupForm", "数据备份", "backupSpeedButton1 backupSpeedButton", ""},
    {"restoremenu", "系统维护>数据恢复", "restore", Gate::Rights, "TrestoreForm", "数据恢复", "restoreSpeedButton1 restoreSpeedButton", ""},
    {"kc_name_allmenu", "系统维护>库存校验", "kc_name_all", Gate::Rights, "Tkc_name_allForm", "库存校验", "kc_name_allSpeedButton", "kc_name_allSpeedButton"},
    // Moving a shop in from its old database replaces everything: the super user's alone, as clearing is.
    {"migratemenu", "系统维护>数据迁移", "", Gate::SuperOnly, "TmigrateForm", "数据迁移", "", ""},
    {"initialmenu", "帮助>如何初始化", "", Gate::Open, "TexplainBox", "初始化", "explainSpeedButton", ""},
    {"aboutmenu", "帮助>关于", "", Gate::Open, "TAbout_shuBox", "关于", "", ""},
    // Commands with a gate and a window but no menu item.
    {"outcommand", "", "out", Gate::Rights, "Toutform", "领料单", "", ""},
    {"out_cxcommand", "", "out_cx", Gate::Rights, "Tout_cxForm", "领料单据查询", "", ""},
    {"database_checkcommand", "系统维护>数据校验及升级", "database_check", Gate::Rights, "Tdatabase_checkForm", "数据校验及升级", "", ""},
    // The function settings, offered from the supply-detail panel.
    {"function_setcommand", "", "gfdm_mx", Gate::Rights, "Tfunction_setForm", "功能设置", "functionSpeedButton", ""},
};

// Converts every row in table order. The buttons string is split on single spaces with empty parts
// dropped, so "inSpeedButton1 inSpeedButton" gives two names and "" gives an empty list.
std::vector<Command> build() {
    std::vector<Command> out;
    for (const Row& r : kRows) {
        Command c;
        c.item = QString::fromUtf8(r.item);
        c.menuPath = QString::fromUtf8(r.path);
        c.word = QString::fromUtf8(r.word);
        c.gate = r.gate;
        c.windowClass = QString::fromUtf8(r.windowClass);
        c.caption = QString::fromUtf8(r.caption);
        c.buttons = QString::fromUtf8(r.buttons).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // The iniButton marker sets two fields. An empty marker gives ini=false and no button. "-"
        // gives ini=true with an empty iniButton, so the rights pass touches the menu item alone.
        // Any other text gives ini=true with that button name.
        const QString ini = QString::fromUtf8(r.iniButton);
        c.ini = !ini.isEmpty();
        c.iniButton = ini == QLatin1String("-") ? QString() : ini;
        out.push_back(std::move(c));
    }
    return out;
}

// A function-local static, so the registry exists before the first registerWindow call, whatever
// order static initialisation runs in.
QHash<QString, WindowFactory>& factories() {
    static QHash<QString, WindowFactory> f;
    return f;
}

} // namespace

// Built on first use and kept for the program's life. The pointers returned by commandByItem and
// commandByButton point into this const vector, and they stay valid because the vector is never
// changed after build().
const std::vector<Command>& commands() {
    static const std::vector<Command> all = build();
    return all;
}

// Linear scan by the exact item name; returns nullptr when no row has it.
const Command* commandByItem(const QString& item) {
    for (const Command& c : commands())
        if (c.item == item)
            return &c;
    return nullptr;
}

// Returns the first command in table order whose buttons list holds the exact name. The match is
// whole-name and case-sensitive, so "inSpeedButton" does not match "inSpeedButton1".
const Command* commandByButton(const QString& button) {
    for (const Command& c : commands())
        if (c.buttons.contains(button))
            return &c;
    return nullptr;
}

// Keyed by window class. Registering a class a second time replaces the earlier factory, because
// QHash::insert overwrites.
void registerWindow(const QString& windowClass, WindowFactory factory) { factories().insert(windowClass, std::move(factory)); }

bool isRegistered(const QString& windowClass) { return factories().contains(windowClass); }

// Returns nullptr for a class with no factory. Otherwise it returns whatever the factory builds,
// with parent passed through; the callers in this file take the result into a unique_ptr.
QDialog* createWindow(const QString& windowClass, QWidget* parent) {
    const auto it = factories().constFind(windowClass);
    return it == factories().cend() ? nullptr : (*it)(parent);
}

bool openModal(const QString& windowClass, QWidget* parent) {
    // The unique_ptr owns the dialog for the length of the call. When no factory is registered,
    // nothing is shown and the function returns false.
    std::unique_ptr<QDialog> w(createWindow(windowClass, parent));
    if (!w)
        return false;
    // Switched off so that closing the window does not delete the dialog while the unique_ptr
    // still holds it; the unique_ptr alone frees it when this function returns.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->exec();
    // The keyboard goes back to the window the clerk came from. Left to the window manager, it may land
    // nowhere when the window and a message box of it close together, and the next key (Esc) is lost.
    if (parent && parent->window()->isVisible())
        parent->window()->activateWindow();
    return true;
}

// The picked codes come back through the code handoff file, not through a return value: the dialog
// writes them there, and they are read after exec(). Each line is trimmed and blank lines are
// skipped, so a file holding "A01", an empty line and " B02 " yields A01 and B02. Any Error from
// reading the file yields an empty list.
QStringList pickCodes(const QString& windowClass, QWidget* parent, const QString& search) {
    std::unique_ptr<QDialog> w(createWindow(windowClass, parent));
    if (!w)
        return {};
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    // The find box is found by its object name findEdit. A picker without such a child opens
    // unfiltered, and the search text is ignored.
    if (!search.isEmpty())
        if (auto* find = w->findChild<QLineEdit*>(QStringLiteral("findEdit")))
            find->setText(search); // the picker lists what matches it
    w->exec();
    QStringList codes;
    try {
        for (const QString& line : handoff::readLines(QString::fromLatin1(handoff::kCode)))
            if (!line.trimmed().isEmpty())
                codes << line.trimmed();
    } catch (const Error&) {
        // no file: nothing chosen
    }
    return codes;
}

namespace {
// A function-local static for the same reason as the factory registry: it is usable by any
// subsystem that registers during start.
std::vector<std::function<void()>>& closingTasks() {
    static std::vector<std::function<void()>> tasks;
    return tasks;
}
} // namespace

void registerClosingTask(std::function<void()> task) { closingTasks().push_back(std::move(task)); }

// Runs the tasks in registration order, each once per call, so calling this twice runs every task
// twice. An exception thrown by a task escapes here and skips the tasks after it.
void runClosingTasks() {
    for (const auto& task : closingTasks())
        task();
}

// The super user passes without any lookup. For anyone else, either of the two rights on word is
// enough, and "查询" is tried first. An empty op is not refused here; gatePasses checks for that
// before it calls.
bool holdsRight(const QString& op, const QString& word, TgrobalsForm& g) {
    if (op == kSuperUser)
        return true;
    return g.seek3(op, word, QStringLiteral("查询")) || g.seek3(op, word, QStringLiteral("录入"));
}

// Unlike holdsRight, this refuses an empty operator itself and accepts only "录入", so an operator
// who holds only "查询" may open a window but may not store with it.
bool holdsEntryRight(const QString& op, const QString& word, TgrobalsForm& g) {
    return op == kSuperUser || (!op.isEmpty() && g.seek3(op, word, QStringLiteral("录入")));
}

// Reads the operator again on every call, so a new log-on takes effect on the next command without
// any cached state. Each case returns its own decision; the refusal message is shown before
// returning false.
bool gatePasses(const Command& c, TgrobalsForm& g) {
    const QString refused = QStringLiteral("对不起,你无权使用");
    const QString op = TgrobalsForm::currentOperator();
    const bool super = op == kSuperUser;
    switch (c.gate) {
    case Gate::Open:
        return true;
    // SuperOnly and Empower decide the same way and differ only in the text shown on refusal.
    case Gate::SuperOnly:
        if (!super)
            messages().inform(refused);
        return super;
    case Gate::Empower:
        if (!super)
            messages().inform(QStringLiteral("你无权修改授权权限"));
        return super;
    // Checks "查询" alone, so an operator who holds only "录入" on the word is refused here, although
    // a Rights gate on the same word would let them through.
    case Gate::QueryOnly:
        if (super || g.seek3(op, c.word, QStringLiteral("查询")))
            return true;
        messages().inform(refused);
        return false;
    case Gate::Rights:
    case Gate::Silent:
        // An empty operator is refused before any rights lookup.
        if (!op.isEmpty() && holdsRight(op, c.word, g))
            return true;
        // Only a Rights gate tells the clerk; a Silent gate returns false with nothing shown.
        if (c.gate == Gate::Rights)
            messages().inform(refused);
        return false;
    }
    // Reached only for a Gate value outside the listed enumerators, for example one cast from an
    // integer; such a command is refused without a message.
    return false;
}

} // namespace kolva
