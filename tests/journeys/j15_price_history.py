"""The purchase price history of a book, from the menu: two stock-ins of the book saved today at two
discounts, its code typed into 图书代码, 查询 clicked. The grid lists today's lines of the book with
their list and unit prices, the highest, lowest and average price stand under it, and Esc closes the
window."""

import datetime
import os

import harness

WINDOW = "进货单价查询"


def stock_in_today(j):
    """Two lines of one book at 80 % and 50 % of its list price 40, saved today through kolvactl."""
    code = j.value("SELECT code FROM wzdm ORDER BY code")
    department = j.value("SELECT department FROM department ORDER BY department")
    person = j.value("SELECT name FROM name WHERE department = ? ORDER BY code", (department,))
    supplier = j.value("SELECT code FROM gfdm ORDER BY code")
    store = j.value("SELECT storename FROM ck ORDER BY storename")
    # One stock-in a discount: an import takes each book once.
    for n, (num, discount, net) in enumerate(((2, 80, 64), (1, 50, 20)), start=1):
        lines = os.path.join(j.files, "lines%d.csv" % n)
        with open(lines, "wb") as f:
            f.write(("书号,图书名称,图书规格,计量单位,单价,数量,码洋,税率(％),实洋,备注\r\n"
                     "%s,,,,40,%d,%d,%d,%d,\r\n" % (code, num, 40 * num, discount, net)).encode("gbk"))
        j.kolvactl("import-document", "in", lines, "--number",
                   "JH-%s900%d" % (datetime.date.today().strftime("%y%m%d"), n), "--department", department,
                   "--purchaser", person, "--supplier", supplier, "--store", store, "--operator", "超级用户")
    j.data["code"] = code


def lists_the_lines(j):
    j.expect_rows(WINDOW, 2)
    prices = sorted(harness.name(j.cell(WINDOW, i, "单价")) for i in range(2))
    if prices != ["20", "32"]:
        j.fail("the unit prices shown are %s, expected 20 and 32 (40 at 50 %% and 80 %%)" % prices)
    for i in range(2):
        if harness.name(j.cell(WINDOW, i, "定价")) != "40":
            j.fail("row %d does not show the list price 40" % (i + 1))


def setup(j):
    harness.demo_data()(j)
    stock_in_today(j)


STEPS = harness.LOGON + [
    ("menu", "进仓管理", "进仓", "进仓单价查询"),
    ("wait_window", WINDOW),
    ("click", "push button", "查询"),
    ("expect_message", "请选择商品", "确定"),
    (lambda j: j.fill("text", "图书代码", j.data["code"]),),
    ("click", "push button", "查询"),
    (lists_the_lines,),
    ("expect_value", "text", "最高价", "32"),
    ("expect_value", "text", "最低价", "20"),
    ("expect_value", "text", "平均价", "26"),
    ("shot", WINDOW),
    ("key", "Escape"),
    ("wait_closed", WINDOW),
    ("still_open", harness.MAIN),
]

if __name__ == "__main__":
    harness.main("price_history", STEPS, setup=setup)
