#pragma once
// A small shop for tests of windows and services alike (no widgets).
#include "db.h"

#include <QStringList>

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

// Rights of an operator: one empowers row per rights word, of the kind "录入" (entry) or "查询" (query).
inline void grant(Db& db, const QString& name, const QString& kind, const QStringList& words) {
    for (const QString& word : words)
        db.exec(QStringLiteral("INSERT INTO empowers (name, menu2, empowers) VALUES (?, ?, ?)"), {name, word, kind});
}

} // namespace kolva::test
