"""Stock-in of three books with the keyboard only: header, barcode scans, quantities, 存盘 by its
shortcut; then the saved document printed to a PDF file through the preview and the print dialog.
The database then holds one header, three lines, and the stock balances went up by the quantities."""

import os
import subprocess

import harness

MAIN = "Orvik图书进销存"
WINDOW = "进仓-"
GRID = "单据明细"
STORE = "总仓"
SUPPLIER = "C00001"
QUANTITIES = [5, 7, 9]


def pick_books(j):
    """Three books with their barcodes, and their stock in the store before the journey."""
    books = j.sql("SELECT code, txm_code FROM wzdm ORDER BY code LIMIT 3")
    if len(books) != 3 or not all(b[1] for b in books):
        j.fail("the demo data has no three books with barcodes: %s" % books)
    j.data["books"] = books
    j.data["before"] = {b[0]: stock(j, b[0]) for b in books}
    j.data["headers"] = int(j.value("SELECT count(*) FROM in_name"))


def stock(j, code):
    return harness.stock(j, code, STORE)


def scan(j, i):
    code, barcode = j.data["books"][i]
    harness.scan_barcode(j, code, barcode, i)


def quantity(j, i):
    j.edit_cell(GRID, i, "数量", str(QUANTITIES[i]))


def remember_number(j):
    number = harness.read_text(j.find("text", "进仓单号"))
    if not number:
        j.fail("the document has no number after the department was chosen")
    j.data["number"] = number


def saved(j):
    number = j.data["number"]
    if int(j.value("SELECT count(*) FROM in_name")) != j.data["headers"] + 1:
        return "expected one new header in in_name"
    head = j.sql("SELECT department, store, gfdm, input_name FROM in_name WHERE code = ?", (number,))
    if head != [("采购部", STORE, SUPPLIER, "超级用户")]:
        return "header of %s is %s" % (number, head)
    lines = j.sql("SELECT wz_code, wz_num FROM in_all WHERE code = ? ORDER BY wz_code", (number,))
    want = [(b[0], q) for b, q in zip(j.data["books"], QUANTITIES)]
    if [(c, float(n)) for c, n in lines] != [(c, float(q)) for c, q in want]:
        return "lines of %s are %s, expected %s" % (number, lines, want)
    for (code, _), q in zip(j.data["books"], QUANTITIES):
        now = stock(j, code)
        if abs(now - (j.data["before"][code] + q)) > 1e-9:
            return "stock of %s in %s is %s, expected %s + %s" % (code, STORE, now, j.data["before"][code], q)
    return None


def pdf_path(j):
    return os.path.join(j.files, "stockin.pdf")


def type_pdf_path(j):
    j.focus("text", "输出文件(F)：")
    j.key("ctrl+a")
    j.type(pdf_path(j))


def printed(j):
    path = pdf_path(j)
    if not os.path.exists(path) or os.path.getsize(path) == 0:
        return "no PDF file at %s" % path
    text = subprocess.run(["pdftotext", "-layout", path, "-"], capture_output=True, text=True).stdout
    missing = [w for w in ["进仓单", j.data["number"]] if w not in text]
    names = [r[0] for r in j.sql("SELECT name FROM wzdm WHERE code IN (?, ?, ?)",
                                 tuple(b[0] for b in j.data["books"]))]
    missing += [n for n in names if n not in text]
    return "the PDF lacks %s" % missing if missing else None


STEPS = [
    (pick_books,),
    ("start",),
    ("wait_window", "用户注册"),
    ("focus", "combo box", "操作员"),
    ("key", "Down"),
    ("focus", "password text", "密码"),
    ("key", "Return"),
    ("wait_window", MAIN),
    ("focus", "push button", "进仓单"),
    ("key", "space"),
    ("wait_window", WINDOW),
    # Header, moving forward with Tab from where the window puts the focus.
    ("focus", "combo box", "采购部门"),
    ("key", "Down"),
    ("expect_value", "combo box", "采购部门", "采购部"),
    (remember_number,),
    ("focus", "combo box", "采购人"),
    ("key", "Down"),
] + harness.pick_party("供货单位", "供应商选择", SUPPLIER, "人民文学出版社") + [
    ("focus", "combo box", "进仓仓库"),
    ("key", "Down"),
    ("expect_value", "combo box", "进仓仓库", STORE),
    # Three books by barcode, then their quantities in the lines table.
    (scan, 0),
    (scan, 1),
    (scan, 2),
    ("expect_rows", GRID, 3),
    (quantity, 0),
    (quantity, 1),
    (quantity, 2),
    ("expect_value", "text", "数量合计", str(sum(QUANTITIES))),
    ("shot", "before-save"),
    ("use_shortcut", "push button", "存盘"),
    ("expect_enabled", "push button", "存盘", False),
    ("check", "saved document", saved),
    # Printing: the print button's menu (A4), the preview, its print dialog writing a PDF file.
    ("use_shortcut", "push button", "打印"),
    ("known", "进仓单"),
    ("key", "Down"),
    ("key", "Return"),
    ("wait_window", "进仓单"),
    ("click", "push button", "打印", {"window": "进仓单"}),
    ("wait_window", "打印"),
    (type_pdf_path,),
    ("key", "Return"),
    ("wait_closed", "打印"),
    ("check", "printed document", printed),
]

if __name__ == "__main__":
    harness.main("stockin-keyboard", STEPS, setup=harness.demo_data())
