// Renders the program's windows to PNG files so they can be looked at: screens OUTDIR [name...]
#include "adminforms.h"
#include "codelists.h"
#include "companyform.h"
#include "employeeform.h"
#include "goodsforms.h"
#include "goodspartners.h"
#include "inform.h"
#include "handoff.h"
#include "helpboxes.h"
#include "menu_shu.h"
#include "remarksform.h"
#include "messageservice.h"
#include "partnerforms.h"
#include "pickerforms.h"
#include "secu_shu.h"
#include "tdm1.h"
#include "testdb.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFont>
#include <QLineEdit>
#include <QToolButton>

#include <cstdio>
#include <functional>
#include <map>

using namespace kolva;

namespace {
// Set once in main before any window is saved.
QString outDir;

// Showing the window and processing events lets it lay itself out before grab() paints it; the
// path is printed so a caller can collect the files.
void save(QWidget& w, const QString& name) {
    w.show();
    QApplication::processEvents();
    const QString file = QDir(outDir).filePath(name + QStringLiteral(".png"));
    w.grab().save(file);
    std::printf("%s\n", qPrintable(file));
}

// Fills every list the rendered windows read; only employee 001 gets the full set of personal
// fields, so the employee form has one complete record.
void sampleData(Db& db) {
    // Marks the shop's super user, the operator logged on below.
    db.exec("INSERT INTO userunit (userunit, superuser, username) VALUES ('新华路书店', '超级用户', '超级用户')");
    db.exec("INSERT INTO name (code, name, department, empowers) VALUES ('001', '张晓梅', '门市部', '是'), "
            "('002', '李建国', '采购部', '是'), ('003', '王芳', '财务部', '否'), ('004', '陈立', '仓储部', '是')");
    db.exec("UPDATE name SET sex = '女', duty = '店长', post = '门市', exprience = '本科', special = '图书发行', "
            "tel = '021-64381234', mobil = '13901234567', email = 'zhangxm@xinhualu.cn', native = '浙江绍兴', "
            "call = '发行员', idcard = '330602198506120021', address = '上海市徐汇区漕溪北路 88 弄 3 号', "
            "workdate = '2012-03-01', remark = '负责门市零售和会员' WHERE code = '001'");
    db.exec("INSERT INTO units (units) VALUES ('本'), ('册'), ('套'), ('盒'), ('张')");
    db.exec("INSERT INTO region (region) VALUES ('华东'), ('华北'), ('华南'), ('西南')");
    db.exec("INSERT INTO department (department, short) VALUES ('门市部', 'MS'), ('采购部', 'CG'), ('批发部', 'PF'), "
            "('财务部', 'CW')");
    db.exec("INSERT INTO ck (storename, storeplace) VALUES ('总仓', '漕溪北路 88 号一楼'), ('门市仓', '门市部后库'), "
            "('退货仓', '地下一层')");
    db.exec("INSERT INTO sfk (sfk_name, bank_name, bank_code, beizhu) VALUES ('现金', '现金', '', ''), "
            "('转账', '工商银行徐汇支行', '1001 2345 6789 0123', '对公账户'), ('支票', '建设银行', '3100 1234 5678', '')");
    db.exec("INSERT INTO rmb (name1, rate1) VALUES ('人民币', 1), ('美元', 7.1846), ('港币', 0.9187)");
    db.exec("INSERT INTO base (experience, dutycall, area, fp_type, fk_type, sex) VALUES "
            "('本科', '编辑', '华东', '增值税专用发票', '现金', '男'), ('大专', '发行员', '华北', '普通发票', '转账', '女'), "
            "('硕士', '会计师', '', '', '支票', '')");
    db.exec("INSERT INTO mycompany (unitname, tel, fax, address, email, unitnet, bankname, bankcode, taxcode, post) "
            "VALUES ('新华路书店', '021-64381234', '021-64381235', '上海市徐汇区漕溪北路 88 号', 'service@xinhualu.cn', "
            "'www.xinhualu.cn', '工商银行徐汇支行', '1001 2345 6789 0123', '91310104MA1FR2XK3Q', '200030')");
    db.exec("INSERT INTO wzdml (code, name, short, unit, remark) VALUES ('1', '文学', 'WX', '册', '小说 散文 诗歌'), "
            "('2', '少儿', 'SE', '本', '绘本与儿童读物'), ('3', '社科', 'SK', '本', ''), ('4', '工具书', 'GJS', '册', '')");
    db.exec("INSERT INTO wzdm (code, name, type, short, auther, shape, units, area, txm_code, all_price, ck_inprice, "
            "ck_show, rate_in, rate_show, alarm_point, num1, information, comment) VALUES "
            "('文学-00001', '红楼梦（全两册）', '文学', 'HLMQLC', '曹雪芹 高鹗', '32开', '套', '人民文学出版社', "
            "'9787020002207', 59.7, 35.82, 47.76, 60, 80, 10, 20, '人民文学出版社发行部直供', '常销书'), "
            "('文学-00002', '围城', '文学', 'WC', '钱锺书', '32开', '册', '人民文学出版社', '9787020090006', 39, "
            "23.4, 31.2, 60, 80, 5, 40, '', ''), "
            "('少儿-00001', '小王子', '少儿', 'XWZ', '圣埃克苏佩里', '16开', '本', '人民文学出版社', '9787020042494', "
            "25, 15, 22.5, 60, 90, 5, 50, '', '')");
    db.exec("INSERT INTO gfdm (code, unitname, short, name, tel, mobil, fax, email, unitnet, post, bankname, bankcode, "
            "taxcode, remark, qq, address, region, hc_tel, hc_address, hc_unitname, bankname2, bankcode2) VALUES "
            "('C00001', '人民文学出版社发行部', 'RMWXCBSFXB', '刘建华', '010-65252000', '13801010101', "
            "'010-65252001', 'fxb@rw-cn.com', 'www.rw-cn.com', '100705', '工商银行朝阳门支行', "
            "'0200 0012 3456 7890', '91110000100001234X', '月结', '800012345', '北京市东城区朝内大街 166 号', "
            "'华北', '010-65252010', '北京市通州区物流园 8 号库', '人文社通州库', '建设银行东四支行', '1100 1234 5678'), "
            "('C00002', '上海译文出版社', 'SHYWCBS', '陈敏', '021-53594508', '', '', '', '', '200001', '', '', "
            "'', '', '', '上海市福建中路 193 号', '华东', '', '', '', '', '')");
    db.exec("INSERT INTO xfdm (code, unitname, short, name, tel, mobil, region, address, card, card_rate) VALUES "
            "('C00001', '徐汇区图书馆', 'XHQTSG', '周老师', '021-64871234', '13611112222', '华东', "
            "'上海市徐汇区南丹东路 80 号', 'VIP-0001', 92), "
            "('C00002', '向明中学', 'XMZX', '孙主任', '021-53061234', '', '华东', '上海市瑞金一路 151 号', '', 100)");
    // Stock balances: two books in 门市仓 and one in 总仓, under the wzdm codes inserted above.
    db.exec("INSERT INTO kc_name_all (code1, wz_name, store, num) VALUES ('文学-00001', '红楼梦（全两册）', '门市仓', 12), "
            "('文学-00002', '围城', '门市仓', 30), ('少儿-00001', '小王子', '总仓', 80)");
}
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 10));
    // Without an output folder it exits with code 2 before anything is created.
    if (argc < 2) {
        std::fprintf(stderr, "usage: screens OUTDIR\n");
        return 2;
    }
    outDir = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(outDir);
    // Kept for the whole run, so message boxes the windows raise are answered by the recorder
    // rather than waiting for a user.
    ui::MessageRecorder rec;
    // The registrations come before any window is built, so windows that open others by class name
    // find them.
    registerCoreWindows();
    admin::registerWindows();
    registerCodeListWindows();
    registerGoodsPartnerWindows();
    purchasing::registerWindows();

    // A scratch SQLite database, removed when t goes out of scope at the end of main.
    test::TestDb t(QStringLiteral("sqlite"));
    t.createSchema();
    sampleData(t.db());
    // Done after the data is loaded, so windows using the program's own connection code reach this
    // database; name.txt makes the super user the last operator, as WindowFixture does.
    t.exportConnection();
    handoff::writeLine(QStringLiteral("name.txt"), QStringLiteral("超级用户"));
    Tdm1 dm;
    // The data module gets a second, independent connection rather than sharing t.db().
    dm.attach(t.connect());

    {
        Tsecu_shuForm w;
        // The window gets the activation it would receive on showing before it is saved;
        // afterwards a name is added to nameBox so the box is not empty in the picture.
        QEvent ev(QEvent::WindowActivate);
        QApplication::sendEvent(&w, &ev);
        w.findChild<QComboBox*>("nameBox")->addItem(QStringLiteral("超级用户"));
        save(w, QStringLiteral("logon"));
    }
    {
        Tmenu_shuForm menu;
        QEvent ev(QEvent::WindowActivate);
        QApplication::sendEvent(&menu, &ev);
        save(menu, QStringLiteral("main"));
        // Each section is shown in the same main window and saved as main-<button name>.
        for (const char* section : {"showmenuSpeedButton", "tjmenuSpeedButton", "maintainsmenuSpeedButton"}) {
            menu.showSection(QString::fromLatin1(section));
            save(menu, QStringLiteral("main-") + QString::fromLatin1(section));
        }
    }
    // A std::map is ordered by name, so the pictures come out alphabetically; each lambda builds
    // its dialog only when its turn comes.
    const std::map<QString, std::function<QDialog*()>> windows{
        {QStringLiteral("empowers"), [] { return new TEmpowersForm; }},
        {QStringLiteral("empower1"), [] { return new Tempower1Form; }},
        {QStringLiteral("chg_passw"), [] { return new Tchg_passwForm; }},
        {QStringLiteral("chg_passw_all"), [] { return new Tchg_passw_allForm; }},
        {QStringLiteral("function_set"), [] { return new Tfunction_setForm; }},
        {QStringLiteral("explain"), [] { return new TexplainBox; }},
        {QStringLiteral("about"), [] { return new TAbout_shuBox; }},
        {QStringLiteral("units"), [] { return new TunitsForm; }},
        {QStringLiteral("region"), [] { return new TregionForm; }},
        {QStringLiteral("sfk"), [] { return new TsfkForm; }},
        {QStringLiteral("rmb"), [] { return new TrmbForm; }},
        {QStringLiteral("base"), [] { return new TbaseForm; }},
        {QStringLiteral("department"), [] { return new TdepartmentForm; }},
        {QStringLiteral("ck"), [] { return new TckForm; }},
        {QStringLiteral("mycompany"), [] { return new TmycompanyForm; }},
        {QStringLiteral("name"), [] { return new TNameForm; }},
        {QStringLiteral("remarks"), [] { return new TremarksForm; }},
        {QStringLiteral("wzdml"), [] { return new masterdata::TwzdmlForm; }},
        {QStringLiteral("wzdm"), [] { return new masterdata::TWzdmform; }},
        {QStringLiteral("wzdm_add"), [] { return new masterdata::TWzdm_addform; }},
        {QStringLiteral("wzdm_cx"), [] {
             // The search is filled with 文学 and run, so the picture shows found rows, since two
             // sample books have that type.
             auto* w = new masterdata::TWzdm_cxform;
             w->findChild<QLineEdit*>(QStringLiteral("findEdit"))->setText(QStringLiteral("文学"));
             w->findBitBtnClick();
             return w;
         }},
        {QStringLiteral("gfdm"), [] { return new masterdata::TgfdmForm; }},
        {QStringLiteral("xfdm"), [] { return new masterdata::TxfdmForm; }},
        {QStringLiteral("gfdm_cx"), [] { return new masterdata::Tgfdm_cxForm; }},
        {QStringLiteral("xfdm_add"), [] { return new masterdata::Txfdm_addForm; }},
        {QStringLiteral("gfdm_add"), [] { return new masterdata::Tgfdm_addForm; }},
        {QStringLiteral("gfdmsel"), [] { return new masterdata::TgfdmselForm; }},
        {QStringLiteral("wzdmsel3"), [] {
             // The warehouse goes into ck.txt before the form is constructed; 门市仓 holds stock rows
             // for two sample books.
             handoff::writeLine(QStringLiteral("ck.txt"), QStringLiteral("门市仓"));
             return new masterdata::TwzdmselForm3;
         }},
    };
    for (const auto& [name, make] : windows) {
        // The dialog has no parent and is deleted by the unique_ptr right after its picture is
        // saved, before the next one is made.
        std::unique_ptr<QDialog> d(make());
        save(*d, name);
    }
    // No event loop is entered; processEvents in save is all the windows get.
    return 0;
}
