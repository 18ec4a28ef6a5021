// Renders the program's windows to PNG files so they can be looked at: screens OUTDIR [name...]
#include "adminforms.h"
#include "handoff.h"
#include "helpboxes.h"
#include "menu_shu.h"
#include "messageservice.h"
#include "secu_shu.h"
#include "tdm1.h"
#include "testdb.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFont>
#include <QToolButton>

#include <cstdio>
#include <functional>
#include <map>

using namespace kolva;

namespace {
QString outDir;

void save(QWidget& w, const QString& name) {
    w.show();
    QApplication::processEvents();
    const QString file = QDir(outDir).filePath(name + QStringLiteral(".png"));
    w.grab().save(file);
    std::printf("%s\n", qPrintable(file));
}

void sampleData(Db& db) {
    db.exec("INSERT INTO userunit (userunit, superuser, username) VALUES ('新华路书店', '超级用户', '超级用户')");
    db.exec("INSERT INTO name (code, name, department, empowers) VALUES ('001', '张晓梅', '门市部', '是'), "
            "('002', '李建国', '采购部', '是'), ('003', '王芳', '财务部', '否'), ('004', '陈立', '仓储部', '是')");
}
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 10));
    if (argc < 2) {
        std::fprintf(stderr, "usage: screens OUTDIR\n");
        return 2;
    }
    outDir = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(outDir);
    ui::MessageRecorder rec;
    registerCoreWindows();
    admin::registerWindows();

    test::TestDb t(QStringLiteral("sqlite"));
    t.createSchema();
    sampleData(t.db());
    t.exportConnection();
    handoff::writeLine(QStringLiteral("name.txt"), QStringLiteral("超级用户"));
    Tdm1 dm;
    dm.attach(t.connect());

    {
        Tsecu_shuForm w;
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
        for (const char* section : {"showmenuSpeedButton", "tjmenuSpeedButton", "maintainsmenuSpeedButton"}) {
            menu.showSection(QString::fromLatin1(section));
            save(menu, QStringLiteral("main-") + QString::fromLatin1(section));
        }
    }
    const std::map<QString, std::function<QDialog*()>> windows{
        {QStringLiteral("empowers"), [] { return new TEmpowersForm; }},
        {QStringLiteral("empower1"), [] { return new Tempower1Form; }},
        {QStringLiteral("chg_passw"), [] { return new Tchg_passwForm; }},
        {QStringLiteral("chg_passw_all"), [] { return new Tchg_passw_allForm; }},
        {QStringLiteral("function_set"), [] { return new Tfunction_setForm; }},
        {QStringLiteral("explain"), [] { return new TexplainBox; }},
        {QStringLiteral("about"), [] { return new TAbout_shuBox; }},
    };
    for (const auto& [name, make] : windows) {
        std::unique_ptr<QDialog> d(make());
        save(*d, name);
    }
    return 0;
}
