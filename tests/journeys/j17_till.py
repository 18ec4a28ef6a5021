"""A retail sale at the till of a new shop (its 收款类型 as a new database brings them), by keyboard and
scanner only: the till from the menu (Alt and the arrows),
department and warehouse chosen once, the member card typed, two books scanned (each barcode ended by
Enter, as a scanner sends it), a quantity typed, 实收 typed, Enter on 打印. The sale is stored with its
lines, its receipt row and the lower balances, and the receipt lands on the till printer (a device file
named in the settings) in GBK, naming the cashier and the change. A third scan then starts the next sale
under the next number."""

import os

import harness

WINDOW = "前台零售-"
GRID = "零售明细"
STORE = "总仓"
DEPARTMENT = "门市部"  # the second department of the demo shop: Down twice
CARD = "6200001"
PAID = "500"


def stock(j, code):
    return harness.stock(j, code, STORE)


def prepare(j):
    """A member card, two books with barcodes, and the till printer (收款类型 comes with the shop)."""
    customer = j.value("SELECT min(code) FROM xfdm")
    j.execute("UPDATE xfdm SET card = ? WHERE code = ?", (CARD, customer))
    j.data["customer"] = (customer, j.value("SELECT unitname FROM xfdm WHERE code = ?", (customer,)))
    rows = j.sql("SELECT code, txm_code, name FROM wzdm WHERE txm_code <> '' ORDER BY code")
    j.data["books"] = rows[:3]
    j.data["before"] = {c: stock(j, c) for c, _, _ in rows[:3]}
    j.data["printer"] = os.path.join(j.tmp, "till-printer")
    with open(j.config, "a", encoding="utf-8") as f:
        f.write("[kolva]\ntill_printer=%s\n" % j.data["printer"])


def scan(j, i, rows):
    j.type(j.data["books"][i][1])
    j.key("Return")
    j.expect_rows(GRID, rows)


def remember_number(j):
    number = harness.read_text(j.find("text", "单号"))
    if "-ls01-" not in number:
        j.fail("the till offers the number '%s', expected one of till 01" % number)
    j.data["number"] = number


def saved(j):
    number = j.data["number"]
    head = j.sql("SELECT department, store, xfdm, name1, type1, table1 FROM show_name WHERE code = ?", (number,))
    want = [(DEPARTMENT, STORE, j.data["customer"][0], "超级用户", "零售", "1")]
    if head != want:
        return "header of %s is %s, expected %s" % (number, head, want)
    lines = sorted((c, float(n)) for c, n in j.sql("SELECT wz_code, wz_num FROM show_all WHERE code = ?", (number,)))
    (a, _, _), (b, _, _) = j.data["books"][:2]
    if lines != sorted([(a, 1.0), (b, 2.0)]):
        return "lines of %s are %s" % (number, lines)
    total = float(j.value("SELECT wz_money FROM show_name WHERE code = ?", (number,)))
    paid = j.sql("SELECT sk_money FROM show_sk WHERE code = ?", (number,))
    if len(paid) != 1 or abs(float(paid[0][0]) - total) > 1e-9:
        return "receipt rows of %s: %s, expected one of %s" % (number, paid, total)
    for code, q in ((a, 1), (b, 2)):
        if abs(stock(j, code) - (j.data["before"][code] - q)) > 1e-9:
            return "stock of %s is %s, expected %s" % (code, stock(j, code), j.data["before"][code] - q)
    j.data["total"] = total
    return None


def printed(j):
    try:
        with open(j.data["printer"], "rb") as f:
            text = f.read().decode("gbk")
    except OSError as e:
        return "nothing reached the till printer: %s" % e
    lines = text.split("\n")
    change = float(PAID) - j.data["total"]
    want = [" 实收:%s元   找款:%s元" % (PAID, ("%.2f" % change).rstrip("0").rstrip("."))]
    if "台号:1 收银:超级用户 核价:超级用户" not in lines or not any(l.endswith("No:" + j.data["number"]) for l in lines):
        return "the receipt does not name the till, cashier and number:\n%s" % text
    if want[0] not in lines:
        return "the receipt lacks '%s':\n%s" % (want[0], text)
    return None


def next_sale(j):
    number = harness.read_text(j.find("text", "单号"))
    want = j.data["number"][:-4] + "%04d" % (int(j.data["number"][-4:]) + 1)
    return None if number == want else "after the save the till offers '%s', expected '%s'" % (number, want)


STEPS = harness.LOGON + [
    (prepare,),
    ("menu_keys", "销售管理", "超市零售"),
    ("wait_window", WINDOW),
    ("focus", "combo box", "销售部门"),
    ("key", "Down"),
    ("key", "Down"),
    ("expect_value", "combo box", "销售部门", DEPARTMENT),
    ("focus", "combo box", "出仓仓库"),
    ("key", "Down"),
    ("expect_value", "combo box", "出仓仓库", STORE),
    (remember_number,),
    ("focus", "text", "卡号"),
    ("type", CARD),
    ("key", "Return"),  # on to the scan box
    (lambda j: j.expect_value("text", "客户", j.data["customer"][1]),),
    (scan, 0, 1),
    (scan, 1, 2),
    ("key", "Return"),  # the empty scan box: on to 数量
    ("type", "2"),
    ("key", "Return"),  # 单价
    ("key", "Return"),  # 折扣
    ("key", "Return"),  # 实收金额
    ("type", PAID),
    ("key", "Return"),  # the change panel; the focus on 打印
    ("shot", "paid"),
    ("key", "Return"),  # 打印: stored, then printed
    ("check", "the sale is stored whole", saved),
    ("check", "the receipt is printed", printed),
    ("check", "the next number is offered", next_sale),
    (scan, 2, 1),
    ("shot", "next-sale"),
]

if __name__ == "__main__":
    harness.main("till", STEPS, setup=harness.demo_data())
