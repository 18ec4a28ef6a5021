"""A sale entered with the keyboard only: the window from the menu (Alt and the arrows), department,
salesman, the customer through its picker, the warehouse, two books scanned, a quantity typed in the
lines, 存盘 by its shortcut. Then a second sale of one copy more than the warehouse holds is refused
with "代码…数量超出库存,不能存盘" and nothing more is stored.
The database then holds one more sale (header and lines of type 销售) and the balances fell."""

import harness

WINDOW = "销售-"
GRID = "单据明细"
STORE = "总仓"
DEPARTMENT = "门市部"  # the second department of the demo shop: Down twice
CUSTOMER = "C00003"
# Quantities of the two lines: the first typed in the grid, the second left at the one copy a scan counts.
QUANTITIES = [4, 1]


def stock(j, code):
    return harness.stock(j, code, STORE)


def pick_books(j):
    """Two books with a good stock in the warehouse for the sale, and the one with the least stock for
    the refused sale; each with its barcode."""
    rows = j.sql("SELECT k.code1, w.txm_code, k.num FROM kc_name_all k JOIN wzdm w ON w.code = k.code1 "
                 "WHERE k.store = ? AND k.num > 0 AND w.txm_code <> '' ORDER BY k.num, k.code1", (STORE,))
    if len(rows) < 3:
        j.fail("the demo data has fewer than three books with stock in %s: %s" % (STORE, rows))
    j.data["scarce"] = (rows[0][0], rows[0][1])
    j.data["books"] = [(c, b) for c, b, n in rows[-2:]]
    j.data["before"] = {c: stock(j, c) for c, b, n in rows}
    j.data["sales"] = int(j.value("SELECT count(*) FROM show_name"))
    j.data["sale_lines"] = int(j.value("SELECT count(*) FROM show_all"))
    j.data["customer"] = j.value("SELECT unitname FROM xfdm WHERE code = ?", (CUSTOMER,))


def scan_book(j, i):
    code, barcode = j.data["books"][i]
    harness.scan_barcode(j, code, barcode, i)


def remember_number(j):
    number = harness.read_text(j.find("text", "销售单号"))
    if not number:
        j.fail("the sale has no number after the department was chosen")
    j.data["number"] = number


def customer_chosen(j):
    j.expect_value("text", "客户", j.data["customer"])


def saved(j):
    number = j.data["number"]
    if int(j.value("SELECT count(*) FROM show_name")) != j.data["sales"] + 1:
        return "expected one new sale in show_name"
    head = j.sql("SELECT department, store, xfdm, input_name, type1 FROM show_name WHERE code = ?", (number,))
    if head != [(DEPARTMENT, STORE, CUSTOMER, "超级用户", "销售")]:
        return "header of %s is %s" % (number, head)
    if not j.value("SELECT name1 FROM show_name WHERE code = ?", (number,)):
        return "the sale %s was stored without its salesman" % number
    lines = j.sql("SELECT wz_code, wz_num, type1, store FROM show_all WHERE code = ? ORDER BY wz_code", (number,))
    want = sorted((c, float(q), "销售", STORE) for (c, _), q in zip(j.data["books"], QUANTITIES))
    got = [(c, float(n), t, s) for c, n, t, s in lines]
    if got != want:
        return "lines of %s are %s, expected %s" % (number, got, want)
    for (code, _), q in zip(j.data["books"], QUANTITIES):
        now = stock(j, code)
        if abs(now - (j.data["before"][code] - q)) > 1e-9:
            return "stock of %s in %s is %s, expected %s - %s" % (code, STORE, now, j.data["before"][code], q)
    j.data["after_sale"] = {c: stock(j, c) for c in j.data["before"]}
    return None


def scan_scarce(j):
    code, barcode = j.data["scarce"]
    harness.scan_barcode(j, code, barcode, 0)


def too_many(j):
    """One copy more than the warehouse holds."""
    code = j.data["scarce"][0]
    j.edit_cell(GRID, 0, "数量", "%g" % (j.data["after_sale"][code] + 1))


def refusal_names_the_book(j):
    code = j.data["scarce"][0]
    want = "代码%s数量超出库存,不能存盘" % code
    return None if want in j.last_message else "the refusal reads '%s', expected '%s'" % (j.last_message, want)


def nothing_more_stored(j):
    if int(j.value("SELECT count(*) FROM show_name")) != j.data["sales"] + 1:
        return "the refused sale was stored (show_name has %s rows, expected %d)" % (
            j.value("SELECT count(*) FROM show_name"), j.data["sales"] + 1)
    lines = int(j.value("SELECT count(*) FROM show_all"))
    if lines != j.data["sale_lines"] + len(QUANTITIES):
        return "show_all has %d lines, expected %d" % (lines, j.data["sale_lines"] + len(QUANTITIES))
    moved = {c: (n, stock(j, c)) for c, n in j.data["after_sale"].items() if abs(stock(j, c) - n) > 1e-9}
    return "the refused sale moved stock (before, after): %s" % moved if moved else None


STEPS = harness.LOGON + [
    (pick_books,),
    ("menu_keys", "销售管理", "销售出库单"),
    ("wait_window", WINDOW),
    # Header, moving forward with Tab from where the window puts the focus.
    ("focus", "combo box", "销售部门"),
    ("key", "Down"),
    ("key", "Down"),
    ("expect_value", "combo box", "销售部门", DEPARTMENT),
    (remember_number,),
    ("focus", "combo box", "业务员"),
    ("key", "Down"),
] + harness.pick_party("客户", "客户选择", CUSTOMER) + [
    (customer_chosen,),
    ("focus", "combo box", "出仓仓库"),
    ("key", "Down"),
    ("expect_value", "combo box", "出仓仓库", STORE),
    # Two books by barcode, a quantity typed over the first.
    (scan_book, 0),
    (scan_book, 1),
    ("expect_rows", GRID, 2),
    (lambda j: j.edit_cell(GRID, 0, "数量", str(QUANTITIES[0])),),
    ("expect_cell", GRID, 1, "数量", str(QUANTITIES[1])),
    ("shot", "before-save"),
    ("use_shortcut", "push button", "存盘"),
    ("expect_enabled", "push button", "存盘", False),
    ("check", "saved sale", saved),
    # A second sale of more copies than are on hand: refused, the lines stay, nothing stored.
    ("use_shortcut", "push button", "增加一张单"),
    ("expect_enabled", "push button", "存盘", True),
    (scan_scarce,),
    (too_many,),
    ("use_shortcut", "push button", "存盘"),
    ("expect_message", "数量超出库存,不能存盘", None, "Return"),
    ("check", "the refusal names the book", refusal_names_the_book),
    ("still_open", WINDOW),
    ("expect_enabled", "push button", "存盘", True),
    ("expect_rows", GRID, 1),
    ("check", "nothing more stored", nothing_more_stored),
]

if __name__ == "__main__":
    harness.main("sale", STEPS, setup=harness.demo_data())
