"""A purchase order as a purchasing clerk enters it: the window from the menu, department and buyer
chosen with the mouse, the supplier through its picker by keyboard, the status 未交货, two books scanned,
存盘 clicked. The database then holds the order with its two lines at the books' prices, no stock has
moved, and the open order stays editable in the window."""

import harness

WINDOW = "采购订单-"
DEPARTMENT = "采购部"


def prepare(j):
    j.data["supplier"], j.data["name"] = j.sql("SELECT code, unitname FROM gfdm ORDER BY code")[0]
    j.data["books"] = j.sql("SELECT code, txm_code FROM wzdm WHERE txm_code <> '' ORDER BY code")[:2]
    j.data["person"] = j.value("SELECT name FROM name WHERE department = ? ORDER BY code", (DEPARTMENT,))
    j.data["stock"] = j.sql("SELECT code1, store, num FROM kc_name_all ORDER BY code1, store")


def remember_number(j):
    number = harness.read_text(j.find("text", "订货单号"))
    if not number:
        j.fail("the order has no number after the department was chosen")
    j.data["number"] = number


def scan(j, i):
    code, barcode = j.data["books"][i]
    harness.scan_barcode(j, code, barcode, i)


def saved(j):
    number = j.data["number"]
    head = j.sql("SELECT department, name1, gfdm, status FROM buy1_name WHERE code = ?", (number,))
    if head != [(DEPARTMENT, j.data["person"], j.data["supplier"], "未交货")]:
        return "header of %s is %s" % (number, head)
    lines = j.sql("SELECT wz_code, wz_num FROM buy1_all WHERE code = ? ORDER BY wz_code", (number,))
    want = [(code, 1.0) for code, _ in sorted(j.data["books"])]
    if [(c, float(n)) for c, n in lines] != want:
        return "lines of %s are %s, expected %s" % (number, lines, want)
    if j.sql("SELECT code1, store, num FROM kc_name_all ORDER BY code1, store") != j.data["stock"]:
        return "saving an order moved stock"
    return None


STEPS = harness.LOGON + [
    (prepare,),
    ("menu", "进仓管理", "进货订单", "进货订单"),
    ("wait_window", WINDOW),
    ("choose", "采购部门", DEPARTMENT),
    (remember_number,),
    (lambda j: j.choose("采购人", j.data["person"]),),
] + harness.pick_party("供货单位", "供应商选择", lambda j: j.data["supplier"], lambda j: j.data["name"]) + [
    ("choose", "订单状况", "未交货"),
    (scan, 0),
    (scan, 1),
    ("shot", "before-save"),
    ("click", "push button", "存盘"),
    ("check", "the order stored, no stock moved", saved),
    ("expect_enabled", "push button", "存盘", True),
    ("shot", "after-save"),
]

if __name__ == "__main__":
    harness.main("purchase_order", STEPS, setup=harness.demo_data())
