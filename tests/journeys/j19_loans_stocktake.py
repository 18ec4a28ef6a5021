"""Books lent out and brought back (借出/借入), and a stocktake (仓库盘点单) with a gain and a loss.

  mouse     the loan window from the menu, 借出 (the default): department, handler and warehouse chosen
            from their lists, a book scanned, three copies typed, 存盘 clicked: one 借出 document, the
            warehouse holds three copies fewer
  keyboard  增加一张单 by its shortcut, 借入 chosen with the arrow keys (the number turns to a JR one),
            the header with Tab and the arrows, the same book and quantity, 存盘 by its shortcut: one
            借入 document, the warehouse holds what it held before the loan
  keyboard  the stocktake window from the menu (Alt and the arrows), 盘赢 (the default): two copies
            found: one 盘赢 document, the stock two copies higher
  Esc       盘亏 chosen with the mouse, a line entered, Esc asks first: 确定 closes the window and
            nothing is stored
"""

import harness

LOAN = "借出/借入"
CHECK = "仓库盘点单"
GRID = "单据明细"
STORE = "总仓"
DEPARTMENT = "仓储部"


def stock(j, code):
    return harness.stock(j, code, STORE)


def prepare(j):
    rows = j.sql("SELECT k.code1, w.txm_code FROM kc_name_all k JOIN wzdm w ON w.code = k.code1 "
                 "WHERE k.store = ? AND k.num >= 5 AND w.txm_code <> '' ORDER BY k.code1", (STORE,))
    if len(rows) < 2:
        j.fail("the demo shop has fewer than two books with five copies in %s" % STORE)
    j.data["lent"], j.data["counted"] = rows[0], rows[1]
    j.data["before"] = {c: stock(j, c) for c, _ in rows[:2]}
    j.data["person"] = j.value("SELECT name FROM name WHERE department = ? ORDER BY code", (DEPARTMENT,))
    j.data["checks"] = int(j.value("SELECT count(*) FROM check_all"))


def scan(j, key):
    code, barcode = j.data[key]
    harness.scan_barcode(j, code, barcode, 0)


def remember_number(j, label, key, prefix=None):
    number = harness.read_text(j.find("text", label))
    if not number or (prefix and not number.startswith(prefix)):
        j.fail("%s shows '%s'%s" % (label, number, ", expected one starting %s" % prefix if prefix else ""))
    j.data[key] = number


def stored(table_head, table_lines, key, mode, book, quantity, change):
    def check(j):
        number = j.data[key]
        head = j.sql("SELECT type1, store, department FROM %s WHERE code = ?" % table_head, (number,))
        if head != [(mode, STORE, DEPARTMENT)]:
            return "the header of %s is %s, expected %s" % (number, head, [(mode, STORE, DEPARTMENT)])
        lines = [(c, float(n)) for c, n in j.sql("SELECT wz_code, wz_num FROM %s WHERE code = ?" % table_lines,
                                                 (number,))]
        code = j.data[book][0]
        if lines != [(code, float(quantity))]:
            return "the lines of %s are %s, expected %s" % (number, lines, [(code, float(quantity))])
        want = j.data["before"][code] + change
        return None if abs(stock(j, code) - want) < 1e-9 else "the stock of %s is %s, expected %s" % (
            code, stock(j, code), want)
    return check


def nothing_more(j):
    n = int(j.value("SELECT count(*) FROM check_all"))
    return None if n == j.data["checks"] + 1 else "check_all holds %d lines, expected %d" % (n, j.data["checks"] + 1)


def keyboard_header(j):
    loan = j.window.startswith(LOAN)
    j.choose_keys("经手部门" if loan else "盘点部门", DEPARTMENT)
    j.choose_keys("经手人", j.data["person"])
    j.choose_keys("存储仓库" if loan else "盘点仓库", STORE)


STEPS = harness.LOGON + [
    (prepare,),
    # 借出 with the mouse.
    ("menu", "进仓管理", "借出/归还", "借出/归还单"),
    ("wait_window", LOAN),
    ("choose", "经手部门", DEPARTMENT),
    (lambda j: j.choose("经手人", j.data["person"]),),
    ("choose", "存储仓库", STORE),
    (lambda j: remember_number(j, "借出单号", "out", "JC"),),
    ("click", "text", "条形码扫描"),
    (scan, "lent"),
    (lambda j: j.edit_cell(GRID, 0, "数量", "3"),),
    ("click", "push button", "存盘"),
    ("expect_enabled", "push button", "存盘", False),
    ("check", "the loan stored", stored("loan_name", "loan_all", "out", "借出", "lent", 3, -3)),
    # 借入 with the keyboard.
    ("use_shortcut", "push button", "增加一张单"),
    ("expect_enabled", "push button", "存盘", True),
    ("focus", "radio button", "借出"),
    ("key", "Right"),
    (lambda j: j.find("text", "借入单号"),),
    (keyboard_header,),
    (lambda j: remember_number(j, "借入单号", "in", "JR"),),
    ("focus", "text", "条形码扫描"),
    (scan, "lent"),
    (lambda j: j.edit_cell(GRID, 0, "数量", "3"),),
    ("use_shortcut", "push button", "存盘"),
    ("expect_enabled", "push button", "存盘", False),
    ("check", "the return stored", stored("loan_name", "loan_all", "in", "借入", "lent", 3, 0)),
    ("key", "Escape"),
    ("wait_closed", LOAN),
    # A stocktake gain with the keyboard.
    ("menu_keys", "仓库管理", "库存盘点单"),
    ("wait_window", CHECK),
    (keyboard_header,),
    (lambda j: remember_number(j, "盘赢单号", "gain"),),
    ("focus", "text", "条形码扫描"),
    (scan, "counted"),
    (lambda j: j.edit_cell(GRID, 0, "数量", "2"),),
    ("use_shortcut", "push button", "存盘"),
    ("expect_enabled", "push button", "存盘", False),
    ("check", "the gain stored", stored("check_name", "check_all", "gain", "盘赢", "counted", 2, 2)),
    # A loss entered, then left with Esc.
    ("use_shortcut", "push button", "增加一张单"),
    ("click", "radio button", "盘亏"),
    (lambda j: j.find("text", "盘亏单号"),),
    ("choose", "盘点部门", DEPARTMENT),
    (lambda j: j.choose("经手人", j.data["person"]),),
    ("choose", "盘点仓库", STORE),
    ("click", "text", "条形码扫描"),
    (scan, "counted"),
    ("key", "Escape"),
    ("expect_question", "操作提示", "确定"),
    ("wait_closed", CHECK),
    ("check", "the loss left unsaved is not stored", nothing_more),
]

if __name__ == "__main__":
    harness.main("loans-stocktake", STEPS, setup=harness.demo_data())
