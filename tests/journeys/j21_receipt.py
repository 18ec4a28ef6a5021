"""A customer pays for a sale in two parts (销售收款).

  keyboard  the window from the menu (Alt and the arrows), department, handler, the customer through
            its picker, which lists the customer's unpaid sale; an amount that is no number is refused
            as it is typed ("现收金额错，请重新输入") and nothing stored; part of the amount typed and saved with the
            shortcut after the question: one receipt row, the sale listed again with what is still open
  mouse     the rest typed into the amount box and 存盘 clicked, 确定 on the question: a second row, and
            the sale paid in full is listed no more
  Esc       with an amount typed and not saved, Esc asks first; 取消 keeps the window
"""

import datetime

import harness

WINDOW = "销售收款"
GRID = "销售收款"
STORE = "总仓"
CUSTOMER = "C00002"
SALE = "XS-%s0902" % datetime.date.today().strftime("%y%m%d")


def setup(j):
    """The demo shop and a sale on credit to the customer: three copies of a book in stock."""
    harness.demo_data()(j)
    seller = harness.sale_on_credit(j, SALE, CUSTOMER, STORE, 3)
    j.data["seller"] = seller
    j.data["owed"] = float(j.value("SELECT wz_money FROM show_name WHERE code = ?", (SALE,)))
    j.data["name"] = j.value("SELECT unitname FROM xfdm WHERE code = ?", (CUSTOMER,))
    j.data["receipts"] = int(j.value("SELECT count(*) FROM show_sk"))
    if j.data["owed"] <= 1:
        j.fail("the sale %s is worth %s; a receipt in two parts needs more" % (SALE, j.data["owed"]))
    j.data["first"] = "%.2f" % round(j.data["owed"] / 3, 2)
    j.data["rest"] = "%.2f" % round(j.data["owed"] - float(j.data["first"]), 2)


def row_of_sale(j):
    for r in range(j.rows(GRID)):
        if harness.name(j.cell(GRID, r, "单号")) == SALE:
            return r
    return None


def listed_with(open_amount):
    def check(j):
        r = row_of_sale(j)
        if r is None:
            return "the customer's sale %s is not listed" % SALE
        shown = harness.name(j.cell(GRID, r, "未收实洋"))
        want = open_amount(j)
        if abs(float(shown.replace(",", "")) - want) > 0.005:
            return "%s shows %s still open, expected %.2f" % (SALE, shown, want)
        return None
    return check


def type_amount(text):
    def step(j):
        j.focus("text", "输入现收金额")
        j.key("ctrl+a")
        j.type(text(j) if callable(text) else text)
    return step


def stored(count):
    def check(j):
        rows = j.sql("SELECT show_code, sk_money, xfdm, input_name FROM show_sk ORDER BY sk_money")
        if len(rows) != j.data["receipts"] + count:
            return "show_sk holds %s, expected %d receipt row(s) more" % (rows, count)
        mine = sorted(float(m) for c, m, x, op in rows if c == SALE and x == CUSTOMER and op == "超级用户")
        want = sorted(float(j.data[k]) for k in ("first", "rest")[:count])
        if len(mine) != len(want) or any(abs(a - b) > 0.005 for a, b in zip(mine, want)):
            return "the receipts of %s are %s, expected %s" % (SALE, mine, want)
        return None
    return check


def nothing_stored(j):
    n = int(j.value("SELECT count(*) FROM show_sk"))
    return None if n == j.data["receipts"] else "show_sk has %d rows after a refusal, expected %d" % (n, j.data["receipts"])


def not_listed(j):
    return None if row_of_sale(j) is None else "%s is listed again though it is paid in full" % SALE


def header_steps():
    return [
        ("choose_keys", "收款部门", "门市部"),
        (lambda j: j.choose_keys("经手人", j.data["seller"]),),
    ] + harness.pick_party("客户", "客户选择", CUSTOMER, lambda j: j.data["name"])


STEPS = harness.LOGON + [
    ("menu_keys", "销售管理", "销售收款单"),
    ("wait_window", WINDOW),
] + header_steps() + [
    ("check", "the unpaid sale is listed", listed_with(lambda j: j.data["owed"])),
    (type_amount("12a"),),
    ("expect_message", "现收金额错，请重新输入", None, "Return"),
    ("check", "nothing stored", nothing_stored),
    (type_amount(lambda j: j.data["first"]),),
    ("use_shortcut", "push button", "存盘"),
    ("expect_message", "确定存盘么", None, "Return"),
    ("check", "the first part stored", stored(1)),
    ("use_shortcut", "push button", "增加一张单"),
] + header_steps() + [
    ("check", "the rest is open", listed_with(lambda j: j.data["owed"] - float(j.data["first"]))),
    # The rest with the mouse; first Esc with the amount typed asks, and 取消 keeps it.
    (lambda j: j.fill("text", "输入现收金额", j.data["rest"]),),
    ("key", "Escape"),
    ("expect_question", "操作提示", "取消"),
    ("still_open", WINDOW),
    ("click", "push button", "存盘"),
    ("expect_message", "确定存盘么", "确定"),
    ("check", "the rest stored", stored(2)),
    ("click", "push button", "增加一张单"),
] + header_steps() + [
    ("check", "paid in full is not listed", not_listed),
    ("shot", "after-both-parts"),
]

if __name__ == "__main__":
    harness.main("receipt", STEPS, setup=setup)
