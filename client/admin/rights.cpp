/*
 * Defines the catalogue of rights check boxes and the RightsService queries over the name and
 * empowers tables. A static table of tabs, each holding a packed string of boxes, is expanded once
 * into RightBox records that both the rights editor and save() walk in the same order. Each
 * employee marked "是" gets two work rows, one per kind, and rights are stored as one empowers row
 * per word, operator and kind. Password changes check the old password against the stored hash and
 * write a new hash inside a transaction.
 */
#include "rights.h"
#include "db.h"
#include "logon.h"
#include "passwords.h"

#include <QSqlQuery>

namespace kolva {

namespace {

// One tab of the rights editor: its page object name, its title, the group stored as menu1 for
// each of its boxes, and its boxes packed into one string.
struct Tab {
    const char* tab;
    const char* title;
    const char* group;
    const char* boxes; // checkBox|caption|word;...
};

// Each boxes string lists entries split by ';', each with exactly three '|' fields: check box
// name, caption and rights word. build indexes f[0] to f[2] without checking, so an entry with
// fewer fields or a trailing ';' must not appear.
const Tab kTabs[] = {
    {"baseTabSheet", "基本资料", "base",
     "mycompanyCheckBox|本单位资料|mycompany;departmentCheckBox|部门资料|department;regionCheckBox|地区资料|region;"
     "ckCheckBox|仓库资料|ck;wzdmlCheckBox|商品代码类|wzdml;wzdmCheckBox|商品名称|wzdm;gfdmCheckBox|供应商资料|gfdm;"
     "xfdmCheckBox|客户资料|xfdm;nameCheckBox|员工资料|name;rmbCheckBox|币种汇率|rmb;sfkCheckBox|收付款方式|sfk;"
     "baseCheckBox|项目选择|base;wzdm_comCheckBox|商品组合|wzdm_com;unitsCheckBox|计量单位|units;"
     "bomCheckBox|产品BOM表|bom;base1CheckBox|装卸码头及发货地点|base1;colorCheckBox|颜色资料|color"},
    {"inTabSheet", "进仓管理", "in",
     "inCheckBox|进仓单|in;in_cxCheckBox|进仓单据查询|in_cx;turnCheckBox|退料单|turn;badCheckBox|报废单|bad;"
     "chgCheckBox|转仓单|chg;loanCheckBox|借出/归还|loan;in_fkCheckBox|进仓付款|in_fk;togfCheckBox|进仓退货退款|togf;"
     "outCheckBox|领料单|out;out_cxCheckBox|领料单据查询|out_cx;turn_cxCheckBox|退料单据查询|turn_cx;"
     "bad_cxCheckBox|报废单据查询|bad_cx;chg_cxCheckBox|转仓单据查询|chg_cx;loan_cxCheckBox|借出/归还单据查询|loan_cx;"
     "in_fk_cxCheckBox|进仓付款单据查询|in_fk_cx;togf_cxCheckBox|进仓退货退款单据查询|togf_cx;"
     "gfdm_priceCheckBox|进仓单价查询|gfdm_price;buy1CheckBox|采购订货单|buy1;buy1_cxCheckBox|采购订货单查询|buy1_cx;"
     "in_lszCheckBox|进货流水帐|in_lsz;in_gyCheckBox|工业进仓单|in_gy"},
    {"showTabSheet", "销售单", "show",
     "showCheckBox|销售单|show;show_skCheckBox|销售收款|show_sk;toxfCheckBox|销售退货退款|toxf;"
     "show_cxCheckBox|销售单据查询|show_cx;show_sk_cxCheckBox|销售收款单据查询|show_sk_cx;"
     "toxf_cxCheckBox|销售退货退款单据查询|toxf_cx;xfdm_priceCheckBox|销售单价查询|xfdm_price;"
     "show_lszCheckBox|销售流水帐|show_lsz;reshowCheckBox|销售订单|reshow;reshow_cxCheckBox|销售订单据查询|reshow_cx;"
     "show_lsCheckBox|超市零售|show_ls;show_xkCheckBox|现款销售|show_xk"},
    {"ck_zjTabSheet", "仓库/资金管理", "ck_zj2",
     "checkCheckBox|库存盘点|check;kc_mxCheckBox|库存明细表|kc_mx;kc_nameCheckBox|库存数量表|kc_name;"
     "kc_moneyCheckBox|库存金额表|kc_money;zj2_inCheckBox|其他收入输入|zj2_in;zj2_in_cxCheckBox|其他收入查询|zj2_in_cx;"
     "kc_alarmCheckBox|库存告警表|kc_alarm;check_cxCheckBox|库存盘点单据查询|check_cx;"
     "zj2_outCheckBox|其他支出输入|zj2_out;zj2_out_cxCheckBox|其他支出查询|zj2_out_cx"},
    {"tjTabSheet", "统计管理", "tj",
     "un_skCheckBox|应收款汇总|un_sk;un_fkCheckBox|应付款汇总|un_fk;tj_show_yearCheckBox|销售年统计|tj_show_year;"
     "tj_show_monthCheckBox|销售月统计|tj_show_month;tj_show_dayCheckBox|销售日统计|tj_show_day;"
     "tj_in_yearCheckBox|进仓年统计|tj_in_year;tj_in_monthCheckBox|进仓月统计|tj_in_month;"
     "tj_in_dayCheckBox|进仓日统计|tj_in_day;gfdm_mxCheckBox|供货明细表|gfdm_mx;"
     "margin_xf1checkBox|客户销售明细表|margin_xf1;margin_xf2CheckBox|毛利分析表|margin_xf2;"
     "xfdm_mxCheckBox|客户请款明细表|xfdm_mx;tj_out_yearCheckBox|领料年统计|tj_out_year;"
     "tj_out_monthCheckBox|领料月统计|tj_out_month;tj_out_dayCheckBox|领料日统计|tj_out_day;"
     "out_lszCheckBox|领料流水帐|out_lsz;show_sk_mxCheckBox|应收款明细|show_sk_mx;in_fk_mxCheckBox|应付款明细|in_fk_mx;"
     "gfdm_totalCheckBox|进货汇总|gfdm_total;xfdm_totalCheckBox|销售汇总|xfdm_total;"
     "tj_income_monthCheckBox|月收入统计|tj_income_month"},
    {"maintainTabSheet", "维护管理", "Maintenance",
     "backupCheckBox|数据备份|backup;restoreCheckBox|数据恢复|restore;combime_databaseCheckBox|数据合并|combime_database;"
     "delete_codeCheckBox|系统维护工具|delete_code;delete_recordCheckBox|系统维护日志|delete_record;"
     "kc_name_allCheckBox|库存校验|kc_name_all"},
};

// Keeps table order, tab by tab and box by box, which sets the order of tabs and grid positions in
// the dialog and the order of inserts in save.
std::vector<RightBox> build() {
    std::vector<RightBox> out;
    for (const Tab& t : kTabs) {
        for (const QString& box : QString::fromUtf8(t.boxes).split(QLatin1Char(';'))) {
            const QStringList f = box.split(QLatin1Char('|'));
            out.push_back({QString::fromUtf8(t.tab), QString::fromUtf8(t.title), QString::fromUtf8(t.group), f[0], f[1], f[2]});
        }
    }
    return out;
}

const QString kEntry = QStringLiteral("录入");
const QString kQuery = QStringLiteral("查询");

} // namespace

// Built on the first call only; a function-local static is initialised once even across threads,
// and the reference stays valid for the rest of the program.
const std::vector<RightBox>& rightBoxes() {
    static const std::vector<RightBox> all = build();
    return all;
}

// Only employees whose empowers is "是" are listed; each yields an entry row and then a query row,
// and that kind string is what load and save match in the empowers column.
QList<WorkRow> RightsService::workList() {
    QList<WorkRow> out;
    QSqlQuery q = db_.exec(QStringLiteral("SELECT code, name FROM name WHERE empowers = ? ORDER BY %1").arg(db_.storedOrder()),
                           {QStringLiteral("是")});
    while (q.next()) {
        const QString code = q.value(0).toString();
        const QString name = q.value(1).toString();
        out.append({code, name, kEntry});
        out.append({code, name, kQuery});
    }
    return out;
}

// The menu2 words stored for this operator and kind; an empty set when none are stored.
QSet<QString> RightsService::load(const QString& code, const QString& kind) {
    QSet<QString> words;
    QSqlQuery q = db_.exec(QStringLiteral("SELECT menu2 FROM empowers WHERE code = ? AND empowers = ?"), {code, kind});
    while (q.next())
        words.insert(q.value(0).toString());
    return words;
}

// Within one transaction all rows of the operator and kind are deleted, then one row is inserted
// per checked word in catalogue order. Words absent from the catalogue are dropped, done keeps a
// word from being inserted twice, and an empty set leaves the operator with no rights of that
// kind.
void RightsService::save(const WorkRow& row, const QSet<QString>& words) {
    Db::Transaction tx(db_);
    db_.exec(QStringLiteral("DELETE FROM empowers WHERE code = ? AND empowers = ?"), {row.code, row.kind});
    QSet<QString> done;
    for (const RightBox& b : rightBoxes()) {
        if (!words.contains(b.word) || done.contains(b.word))
            continue;
        done.insert(b.word);
        db_.exec(QStringLiteral("INSERT INTO empowers (code, name, menu1, menu2, empowers) VALUES (?, ?, ?, ?, ?)"),
                 {row.code, row.name, b.group, b.word, row.kind});
    }
    tx.commit();
}

// Both NULL and empty empowers become "否"; other values stay as they are.
void RightsService::fillEmptyEmpowers() {
    db_.exec(QStringLiteral("UPDATE name SET empowers = ? WHERE empowers IS NULL OR empowers = ''"), {QStringLiteral("否")});
}

// A mismatch between new password and confirmation is returned before any database access, so it
// is reported even if the old password is also wrong. The table and key column come from
// LogonService for this operator, the lookup ignores case and only the first matching row is
// verified.
RightsService::PasswordChange RightsService::changeOwnPassword(const QString& op, const QString& oldPassword,
                                                               const QString& newPassword, const QString& confirm) {
    if (newPassword != confirm)
        return PasswordChange::Mismatch;
    const QString table = LogonService::credentialTable(op);
    const QString key = LogonService::credentialKey(op);
    QSqlQuery q = db_.exec(QStringLiteral("SELECT secu FROM %1 WHERE upper(%2) = upper(?)").arg(table, key), {op});
    QStringList stored;
    while (q.next())
        stored << q.value(0).toString();
    // No credential row: nothing could be changed, so the change is refused rather than reported done.
    if (stored.isEmpty() || !passwords::verify(stored.first(), oldPassword).ok)
        return PasswordChange::WrongOld;
    Db::Transaction tx(db_);
    // The update matches the key column with plain equality, not the upper() comparison used by
    // the lookup above.
    db_.exec(QStringLiteral("UPDATE %1 SET secu = ? WHERE %2 = ?").arg(table, key), {passwords::hash(newPassword), op});
    tx.commit();
    return PasswordChange::Changed;
}

// All updates run in one transaction. Blank passwords are skipped, and COALESCE lets rows with a
// NULL code or name match the empty text the grid sends. The returned count is of non-blank
// entries sent, not of rows the updates matched.
int RightsService::setPasswords(const QList<NewPassword>& list) {
    int n = 0;
    Db::Transaction tx(db_);
    for (const NewPassword& p : list) {
        if (p.password.isEmpty())
            continue;
        db_.exec(QStringLiteral("UPDATE name SET secu = ? WHERE COALESCE(code, '') = ? AND COALESCE(name, '') = ?"),
                 {passwords::hash(p.password), p.code, p.name});
        ++n;
    }
    tx.commit();
    return n;
}

} // namespace kolva
