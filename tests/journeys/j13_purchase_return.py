"""A purchase return as a purchasing clerk enters it: the window from the menu, department and handler
chosen with the mouse, the supplier through its picker by keyboard, the warehouse, the lines taken from
one of the supplier's stock-ins chosen in 由进仓单号导入, 存盘 and Cancel to "确定要退全部货款吗?". The
database then holds the return with the stock-in's lines, the stock of every book fell by its quantity,
and there is exactly one refund row: minus the net total owed, nothing paid back."""

import harness

WINDOW = "进货退货退款单-"
GRID = "单据明细"
DEPARTMENT = "采购部"


stock = harness.stock


def pick_stock_in(j):
    """The latest stock-in: its supplier, warehouse and lines."""
    row = j.sql("SELECT code, gfdm, store FROM in_name ORDER BY date1 DESC, code DESC")
    if not row:
        j.fail("the demo data has no stock-in")
    j.data["stock_in"], j.data["supplier"], j.data["store"] = row[0]
    j.data["name"] = j.value("SELECT unitname FROM gfdm WHERE code = ?", (j.data["supplier"],))
    j.data["lines"] = [(c, float(n)) for c, n in j.sql(
        "SELECT wz_code, sum(wz_num) FROM in_all WHERE code = ? GROUP BY wz_code ORDER BY wz_code", (j.data["stock_in"],))]
    j.data["net"] = float(j.value("SELECT all_money FROM in_name WHERE code = ?", (j.data["stock_in"],)))
    j.data["before"] = {c: stock(j, c, j.data["store"]) for c, _ in j.data["lines"]}
    j.data["person"] = j.value("SELECT name FROM name WHERE department = ? ORDER BY code", (DEPARTMENT,))
    j.data["refunds"] = int(j.value("SELECT count(*) FROM in_fk"))


def remember_number(j):
    number = harness.read_text(j.find("text", "退货单号"))
    if not number.startswith("gfdm"):
        j.fail("the return's number after the department was chosen is '%s', expected gfdm + the department's" % number)
    j.data["number"] = number


def lines_taken(j):
    want = sorted(c for c, _ in j.data["lines"])
    j.expect_rows(GRID, len(want))
    shown = sorted(harness.name(j.cell(GRID, i, "图书代码")) for i in range(len(want)))
    if shown != want:
        j.fail("the lines taken from %s show the books %s, expected %s" % (j.data["stock_in"], shown, want))
    j.expect_value("text", "合计实洋", "%.2f" % j.data["net"])


def saved(j):
    number = j.data["number"]
    head = j.sql("SELECT department, name1, gfdm, store, in_code FROM togf_name WHERE code = ?", (number,))
    want = [(DEPARTMENT, j.data["person"], j.data["supplier"], j.data["store"], j.data["stock_in"])]
    if head != want:
        return "header of %s is %s, expected %s" % (number, head, want)
    wrong = ["%s: %s, expected %s" % (c, stock(j, c, j.data["store"]), j.data["before"][c] - n)
             for c, n in j.data["lines"] if abs(stock(j, c, j.data["store"]) - (j.data["before"][c] - n)) > 1e-9]
    if wrong:
        return "balances did not fall by the return: %s" % "; ".join(wrong)
    if int(j.value("SELECT count(*) FROM in_fk")) != j.data["refunds"] + 1:
        return "expected exactly one new row in in_fk"
    rows = j.sql("SELECT all_money, fk_money, in_code, gfdm FROM in_fk WHERE code = ?", (number,))
    if len(rows) != 1:
        return "refund rows of %s: %s" % (number, rows)
    owed, paid, in_code, gfdm = rows[0]
    if abs(float(owed) + j.data["net"]) > 0.005 or abs(float(paid)) > 0.005 or (in_code, gfdm) != (number, j.data["supplier"]):
        return "the refund row is %s, expected -%.2f owed, 0 paid back" % (rows[0], j.data["net"])
    return None


STEPS = harness.LOGON + [
    (pick_stock_in,),
    ("menu", "进仓管理", "进仓", "进仓退货退款单"),
    ("wait_window", WINDOW),
    ("choose", "部门", DEPARTMENT),
    (remember_number,),
    (lambda j: j.choose("经手人", j.data["person"]),),
] + harness.pick_party("供货单位", "供应商选择", lambda j: j.data["supplier"], lambda j: j.data["name"]) + [
    (lambda j: j.choose("储存仓库", j.data["store"]),),
    (lambda j: j.choose("由进仓单号导入", j.data["stock_in"]),),
    (lines_taken,),
    ("shot", "before-save"),
    ("click", "push button", "存盘"),
    ("expect_message", "确定要退全部货款吗?", "取消"),
    ("expect_enabled", "push button", "存盘", False),
    ("check", "the return stored with one refund row", saved),
    ("shot", "after-save"),
]

if __name__ == "__main__":
    harness.main("purchase_return", STEPS, setup=harness.demo_data())
