#pragma once
// What a window test needs: a fresh database with the basic lists, the data module on it, a message
// recorder answering the boxes, and the super user logged on in a scratch program directory.
#include "commands.h"
#include "handoff.h"
#include "messageservice.h"
#include "tdm1.h"
#include "seed.h"
#include "testdb.h"

#include <QDialog>
#include <QDir>
#include <QTimer>

#include <memory>

namespace kolva::test {

// Pick dialogs that answer through code.txt as the real ones do, with the codes in `picks`.
inline QStringList& picks() {
    static QStringList codes;
    return codes;
}
inline void registerPicker(const QString& windowClass) {
    registerWindow(windowClass, [](QWidget* p) {
        handoff::writeLines(QStringLiteral("code.txt"), picks());
        auto* d = new QDialog(p);
        QTimer::singleShot(0, d, &QDialog::accept);
        return d;
    });
}

struct WindowFixture {
    explicit WindowFixture(const QString& engine) : t(std::make_unique<TestDb>(engine)), home(QDir::currentPath()) {
        QDir::setCurrent(t->dir()); // hand-off files of this test only
        t->createSchema();
        seedBasicLists(t->db());
        dm = std::make_unique<Tdm1>();
        dm->attach(t->connect());
        rec = std::make_unique<ui::MessageRecorder>();
        handoff::writeLine(QStringLiteral("name.txt"), QStringLiteral("超级用户"));
    }
    ~WindowFixture() {
        rec.reset();
        dm.reset();
        QDir::setCurrent(home);
        t.reset();
    }
    Db& db() { return t->db(); }
    // The balance of a book in a warehouse (0 without a row).
    double stock(const QString& goods, const QString& store = QStringLiteral("总仓")) {
        return db().number(QStringLiteral("SELECT num FROM kc_name_all WHERE code1 = ? AND store = ?"), {goods, store});
    }

    std::unique_ptr<TestDb> t;
    QString home;
    std::unique_ptr<Tdm1> dm;
    std::unique_ptr<ui::MessageRecorder> rec;
};

} // namespace kolva::test
