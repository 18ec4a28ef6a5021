"""Two programs on one database: the client has opened and closed a file dialog; then kolvactl saves a
stock-in document, then the client saves one, then the client is killed (kill -9). Both documents are
stored whole, and the SQLite file passes PRAGMA integrity_check."""

import datetime
import os
import sqlite3

import harness

WINDOW = "进仓-"
GRID = "单据明细"
CTL_NUMBER = "CG-%s0009" % datetime.date.today().strftime("%y%m%d")


def setup(j):
    harness.demo_data()(j)
    books = j.sql("SELECT code, name, units, all_price, rate_in, txm_code FROM wzdm ORDER BY code LIMIT 3")
    j.data["books"] = books
    j.data["buyer"] = j.value("SELECT name FROM name WHERE department = ? ORDER BY code", ("采购部",))
    # The lines kolvactl saves: the stock-in window's CSV format, GBK.
    rows = ["书号,图书名称,图书规格,计量单位,单价,数量,码洋,税率(％),实洋,备注"]
    for code, title, unit, price, rate, _ in books[:2]:
        qty = 4
        money = float(price) * qty
        rows.append("%s,%s,,%s,%s,%d,%.2f,%s,%.2f," % (code, title, unit, price, qty, money, rate,
                                                     money * float(rate) / 100))
    with open(os.path.join(j.files, "lines.csv"), "wb") as f:
        f.write(("\r\n".join(rows) + "\r\n").encode("gbk"))


def kolvactl_saves(j):
    out = j.kolvactl("import-document", "in", os.path.join(j.files, "lines.csv"), "--number", CTL_NUMBER,
                     "--department", "采购部", "--purchaser", j.data["buyer"], "--supplier", "C00002",
                     "--store", "总仓")
    print("    kolvactl: %s" % out.strip())


def client_header(j):
    j.click("combo box", "采购部门")
    j.key("Down")
    j.expect_value("combo box", "采购部门", "采购部")
    j.data["number"] = harness.read_text(j.find("text", "进仓单号"))
    j.focus("combo box", "采购人")
    j.key("Down")
    j.focus("text", "供货单位")
    j.key("Return")
    j.wait_window("供应商选择")
    j.type("C00001")
    j.key("Return")
    j.wait_closed("供应商选择")
    j.focus("combo box", "进仓仓库")
    j.key("Down")


def client_line(j):
    code, barcode = j.data["books"][2][0], j.data["books"][2][5]
    j.click("text", "条形码扫描")
    j.type(barcode)
    j.key("Return")
    j.expect_cell(GRID, 0, "图书代码", code)
    j.edit_cell(GRID, 0, "数量", "6")


def kill_client(j):
    j.allow_exit()
    j.proc.kill()  # SIGKILL: no chance to tidy up
    j.proc.wait(10)


def both_stored(j):
    want = {CTL_NUMBER: [(b[0], 4.0) for b in j.data["books"][:2]],
            j.data["number"]: [(j.data["books"][2][0], 6.0)]}
    for number, lines in want.items():
        if int(j.value("SELECT count(*) FROM in_name WHERE code = ?", (number,))) != 1:
            return "document %s has no header" % number
        got = [(c, float(n)) for c, n in j.sql(
            "SELECT wz_code, wz_num FROM in_all WHERE code = ? ORDER BY wz_code", (number,))]
        if got != sorted(lines):
            return "document %s has lines %s, expected %s" % (number, got, sorted(lines))
    return None


def integrity(j):
    if j.engine.kind != "sqlite":
        return None
    con = sqlite3.connect(os.path.join(j.progdir, "kolva_shu.db"), timeout=10)
    try:
        result = [r[0] for r in con.execute("PRAGMA integrity_check").fetchall()]
    finally:
        con.close()
    return None if result == ["ok"] else "PRAGMA integrity_check: %s" % result


STEPS = harness.LOGON + [
    ("click", "push button", "进仓单"),
    ("wait_window", WINDOW),
    # An open dialog left with Esc.
    ("click", "push button", "导入数据"),
    ("wait_window", "导入数据"),
    ("key", "Escape"),
    ("wait_closed", "导入数据"),
    ("still_open", WINDOW),
    # And a save dialog used to write a file.
    ("click", "push button", "导出数据"),
    (lambda j: j.file_dialog("导出数据", os.path.join(j.files, "blank.csv")),),
    ("expect_message", "数据导出完毕", "确定"),
    ("still_open", WINDOW),
    # Another program saves while the client is open on the same database.
    (kolvactl_saves,),
    # Then the client saves a document of its own.
    (client_header,),
    (client_line,),
    ("click", "push button", "存盘"),
    ("expect_enabled", "push button", "存盘", False),
    ("expect_running",),
    (kill_client,),
    ("check", "both documents stored", both_stored),
    ("check", "database file sound", integrity),
]

if __name__ == "__main__":
    harness.main("two-programs", STEPS, setup=setup)
