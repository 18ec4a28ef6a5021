"""A supplier payment entered with the keyboard only: the window from the menu, department, handler,
the supplier through its picker, which lists its unpaid stock-ins; an amount over the unpaid one is
refused with "现付金额>未付款金额,不能存盘" and nothing stored; the unpaid amount typed instead and
saved with its shortcut after the question. The database then holds one payment row for that stock-in,
and the payment window lists the stock-in no more."""

import harness

WINDOW = "进货付款-"
GRID = "进货付款"


def pick_supplier(j):
    """The supplier of the latest stock-in, and what it owes on it (no payments in the demo shop)."""
    rows = j.sql("SELECT gfdm, code, all_money FROM in_name ORDER BY date1 DESC, code DESC")
    if not rows:
        j.fail("the demo data has no stock-in")
    code, number, amount = rows[0]
    j.data["supplier"] = code
    j.data["name"] = j.value("SELECT unitname FROM gfdm WHERE code = ?", (code,))
    j.data["payments"] = int(j.value("SELECT count(*) FROM in_fk"))
    # The first row of the list: the supplier's numbers in order, less returns and payments.
    j.data["documents"] = int(j.value("SELECT count(*) FROM in_name WHERE gfdm = ?", (code,)))


def listed(j):
    rows = j.rows(GRID)
    if rows <= 0:
        return "the supplier's stock-ins are not listed"
    first = harness.name(j.cell(GRID, 0, "单号"))
    unpaid = harness.name(j.cell(GRID, 0, "未付实洋"))
    j.data["first"] = first
    j.data["unpaid"] = unpaid
    owed = j.value("SELECT all_money FROM in_name WHERE code = ?", (first,))
    if owed is None or abs(float(owed) - float(unpaid)) > 0.005:
        return "the first row %s shows %s unpaid, the stock-in owes %s" % (first, unpaid, owed)
    return None


def type_too_much(j):
    j.focus("text", "输入现付金额")
    j.type("%.2f" % (float(j.data["unpaid"]) + 0.01))


def nothing_stored(j):
    n = int(j.value("SELECT count(*) FROM in_fk"))
    return None if n == j.data["payments"] else "in_fk has %d rows after a refusal, expected %d" % (n, j.data["payments"])


def type_unpaid(j):
    j.focus("text", "输入现付金额")
    j.key("ctrl+a")
    j.type(j.data["unpaid"])


def saved(j):
    rows = j.sql("SELECT in_code, fk_money, gfdm, fk_type, input_name FROM in_fk")
    if len(rows) != j.data["payments"] + 1:
        return "in_fk holds %s, expected one payment row" % rows
    in_code, money, gfdm, method, op = rows[-1]
    if (in_code, gfdm, method, op) != (j.data["first"], j.data["supplier"], "现金", "超级用户") or \
            abs(float(money) - float(j.data["unpaid"])) > 0.005:
        return "the payment row is %s" % (rows[-1],)
    return None


def paid_in_full_not_listed(j):
    for r in range(j.rows(GRID)):
        if harness.name(j.cell(GRID, r, "单号")) == j.data["first"]:
            return "%s is listed again though it is paid in full" % j.data["first"]
    return None


STEPS = harness.LOGON + [
    (pick_supplier,),
    ("menu_keys", "进仓管理", "进仓", "进仓付款单"),
    ("wait_window", WINDOW),
    ("focus", "combo box", "付款部门"),
    ("key", "Down"),
    ("focus", "combo box", "经手人"),
    ("key", "Down"),
] + harness.pick_party("供应商", "供应商选择", lambda j: j.data["supplier"], lambda j: j.data["name"]) + [
    ("check", "the unpaid stock-ins are listed", listed),
    (type_too_much,),
    ("use_shortcut", "push button", "存盘"),
    ("expect_message", "现付金额>未付款金额,不能存盘", None, "Return"),
    ("check", "nothing stored", nothing_stored),
    (type_unpaid,),
    ("shot", "before-save"),
    ("use_shortcut", "push button", "存盘"),
    ("expect_message", "确定存盘么", None, "Return"),
    ("check", "the payment stored", saved),
    # The same supplier again: the stock-in paid in full is no longer offered.
    ("use_shortcut", "push button", "增加一张单"),
    ("check", "paid in full is not listed", paid_in_full_not_listed),
    ("shot", "after-save"),
]

if __name__ == "__main__":
    harness.main("payment", STEPS, setup=harness.demo_data())
