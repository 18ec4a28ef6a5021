"""A transfer entered with the mouse only: the window from the menu, department, handler, the
warehouses it moves from and to, the lines taken from a stored stock-in by typing its number into
由进仓单号导入, 存盘 clicked. The database then holds the transfer, and for every book the stock in
the warehouse it left fell and the stock in the one it reached rose by the quantity."""

import harness

WINDOW = "转仓单-"
GRID = "单据明细"
FROM = "总仓"
TO = "门市仓"
DEPARTMENT = "仓储部"


stock = harness.stock


def pick_stock_in(j):
    """A stock-in into the warehouse the goods leave whose lines that warehouse still covers."""
    for (number,) in j.sql("SELECT code FROM in_name WHERE store = ? ORDER BY code", (FROM,)):
        lines = [(c, float(n)) for c, n in j.sql(
            "SELECT wz_code, sum(wz_num) FROM in_all WHERE code = ? AND wz_num > 0 GROUP BY wz_code ORDER BY wz_code",
            (number,))]
        if lines and all(stock(j, c, FROM) >= n for c, n in lines):
            j.data["number"], j.data["lines"] = number, lines
            break
    else:
        j.fail("the demo data has no stock-in into %s whose lines are still in stock" % FROM)
    j.data["before"] = {(c, s): stock(j, c, s) for c, _ in j.data["lines"] for s in (FROM, TO)}
    j.data["transfers"] = int(j.value("SELECT count(*) FROM chg_name"))
    j.data["person"] = j.value("SELECT name FROM name WHERE department = ? ORDER BY code", (DEPARTMENT,))


def lines_taken(j):
    """The stock-in's books, each once, in the lines (in the order the stock-in stored them)."""
    want = sorted(c for c, _ in j.data["lines"])
    j.expect_rows(GRID, len(want))
    shown = sorted(harness.name(j.cell(GRID, i, "图书代码")) for i in range(len(want)))
    if shown != want:
        j.fail("the lines taken from %s show the books %s, expected %s" % (j.data["number"], shown, want))


def remember_number(j):
    number = harness.read_text(j.find("text", "转仓单号"))
    if not number:
        j.fail("the transfer has no number after the department was chosen")
    j.data["transfer"] = number


def saved(j):
    number = j.data["transfer"]
    if int(j.value("SELECT count(*) FROM chg_name")) != j.data["transfers"] + 1:
        return "expected one new transfer in chg_name"
    head = j.sql("SELECT department, name1, out_store, in_store FROM chg_name WHERE code = ?", (number,))
    if head != [(DEPARTMENT, j.data["person"], FROM, TO)]:
        return "header of %s is %s" % (number, head)
    lines = [(c, float(n), o, i) for c, n, o, i in j.sql(
        "SELECT wz_code, sum(wz_num), max(out_store), max(in_store) FROM chg_all WHERE code = ? GROUP BY wz_code "
        "ORDER BY wz_code", (number,))]
    want = [(c, n, FROM, TO) for c, n in j.data["lines"]]
    if lines != want:
        return "lines of %s are %s, expected %s" % (number, lines, want)
    wrong = []
    for code, n in j.data["lines"]:
        for store, sign in ((FROM, -1), (TO, 1)):
            was, now = j.data["before"][(code, store)], stock(j, code, store)
            if abs(now - (was + sign * n)) > 1e-9:
                wrong.append("%s in %s: %s, expected %s %+g" % (code, store, now, was, sign * n))
    return "balances did not move by the transfer: %s" % "; ".join(wrong) if wrong else None


def total(j):
    j.expect_value("text", "合计数量", "%g" % sum(n for _, n in j.data["lines"]))


# Log-on with the mouse as well.
LOGON_MOUSE = [
    ("start",),
    ("wait_window", "用户注册"),
    ("choose", "操作员", "超级用户"),
    ("click", "push button", "确定"),
    ("wait_window", harness.MAIN),
]

STEPS = LOGON_MOUSE + [
    (pick_stock_in,),
    ("menu", "进仓管理", "转仓", "转仓单"),
    ("wait_window", WINDOW),
    ("choose", "转仓部门", DEPARTMENT),
    (remember_number,),
    (lambda j: j.choose("经手人", j.data["person"]),),
    ("choose", "转出仓库", FROM),
    ("choose", "转入仓库", TO),
    (lambda j: j.fill("text", "由进仓单号导入", j.data["number"]),),
    (lines_taken,),
    (total,),
    ("shot", "before-save"),
    ("click", "push button", "存盘"),
    ("expect_enabled", "push button", "存盘", False),
    ("check", "saved transfer", saved),
]

if __name__ == "__main__":
    harness.main("transfer", STEPS, setup=harness.demo_data())
