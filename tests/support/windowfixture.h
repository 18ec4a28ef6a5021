#pragma once
// What a window test needs: a fresh database with the basic lists, the data module on it, a message
// recorder answering the boxes, and the super user logged on in a scratch program directory.
#include "handoff.h"
#include "messageservice.h"
#include "tdm1.h"
#include "testdb.h"

#include <QDir>

#include <memory>

namespace kolva::test {

// The basic lists every document window asks for, a company, two books with barcodes, a supplier and a
// customer with address and contact, an employee of each department.
inline void seedBasicLists(Db& db) {
    for (const char* sql :
         {"INSERT INTO units (units) VALUES ('本')",
          "INSERT INTO mycompany (unitname, address, tel) VALUES ('新华路书店', '新华路8号', '12345678')",
          "INSERT INTO userunit (userunit, superuser) VALUES ('新华路书店', '超级用户')",
          "INSERT INTO department (department, short) VALUES ('采购部', 'cg'), ('门市部', 'ms')",
          "INSERT INTO region (region) VALUES ('华东')", "INSERT INTO ck (storename) VALUES ('总仓'), ('门市仓')",
          "INSERT INTO wzdml (code, name) VALUES ('A', '文学')",
          "INSERT INTO wzdm (code, name, shape, units, all_price, rate_in, ck_inprice, ck_show, rate_show, txm_code) VALUES "
          "('A-00001', '围城', '32开', '本', 29.8, 80, 20, 28, 90, '9787020024759'), "
          "('A-00002', '边城', '16开', '册', 18, 75, 12, 17, 85, '9787020000002')",
          "INSERT INTO gfdm (code, unitname) VALUES ('C00001', '人民文学出版社')",
          "INSERT INTO xfdm (code, unitname, address, tel, fax, name) VALUES "
          "('C00001', '城南中学', '城南路1号', '021-5551234', '021-5551235', '王老师')",
          "INSERT INTO name (code, name, department, empowers) VALUES ('001', '李建国', '采购部', '是'), "
          "('002', '周敏', '门市部', '是')",
          "INSERT INTO sfk (sfk_name) VALUES ('现金')", "INSERT INTO rmb (name1, rate1) VALUES ('人民币', 1)",
          "INSERT INTO base (experience, jh_status) VALUES ('本科', '未交货'), ('大专', '已交货')"})
        db.exec(QString::fromUtf8(sql));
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
