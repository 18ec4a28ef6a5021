"""CSV export and import through the real file dialogs, in the goods window and in the stock-in window.
After "数据导出完毕" / "数据导入完毕" is closed the window and the program are still there; the exported
files exist and are GBK text; what was imported is in the window (stock-in) or the database (goods)."""

import csv
import io
import os

import harness

GOODS = "图书资料"
WINDOW = "进仓-"
GRID = "单据明细"
NEW_BOOKS = ["JT-90001", "JT-90002"]


def path(j, file_name):
    return os.path.join(j.files, file_name)


def read_gbk(file_name_path):
    with open(file_name_path, "rb") as f:
        data = f.read()
    return data.decode("gbk")  # raises on anything that is not GBK


def exported_goods(j):
    p = path(j, "books.csv")
    if not os.path.exists(p):
        return "the export wrote no file at %s" % p
    try:
        text = read_gbk(p)
    except UnicodeDecodeError as e:
        return "the exported file is not GBK: %s" % e
    rows = list(csv.reader(io.StringIO(text)))
    books = j.sql("SELECT code, name FROM wzdm")
    if not any("图书代码" in cell for cell in rows[0]):
        return "the first line is not the column header: %s" % rows[0]
    body = [r for r in rows[1:] if r]
    if len(body) != len(books):
        return "%d books exported, the database has %d" % (len(body), len(books))
    exported = {r[0]: r for r in body}
    missing = [code for code, title in books if code not in exported or title not in exported[code]]
    return "books missing from the file or without their names: %s" % missing[:5] if missing else None


def write_new_books(j):
    """A file of two books the shop does not have yet, in the export's own format (GBK, CRLF)."""
    rows = list(csv.reader(io.StringIO(read_gbk(path(j, "books.csv")))))
    header, sample = rows[0], rows[1]
    out = io.StringIO()
    w = csv.writer(out, lineterminator="\r\n")
    w.writerow(header)
    for i, code in enumerate(NEW_BOOKS):
        r = list(sample)
        r[0] = code
        barcode_col = next((k for k, h in enumerate(header) if "条形码" in h or "条码" in h), None)
        if barcode_col is not None:
            r[barcode_col] = "978000000000%d" % i
        w.writerow(r)
    with open(path(j, "new-books.csv"), "wb") as f:
        f.write(out.getvalue().encode("gbk"))


def imported_goods(j):
    got = [r[0] for r in j.sql("SELECT code FROM wzdm WHERE code IN (?, ?) ORDER BY code", tuple(NEW_BOOKS))]
    return None if got == NEW_BOOKS else "after the import the goods table holds %s of %s" % (got, NEW_BOOKS)


def open_document(j):
    """Looks up the first stored stock-in document by its number."""
    number, count = j.sql("SELECT code, (SELECT count(*) FROM in_all a WHERE a.code = h.code) FROM in_name h "
                          "ORDER BY code LIMIT 1")[0]
    j.data["number"], j.data["lines"] = number, int(count)
    j.fill("text", "进仓单号", number)
    j.click("push button", "查找单号")
    j.expect_rows(GRID, j.data["lines"])


def exported_lines(j):
    p = path(j, "stockin.csv")
    if not os.path.exists(p):
        return "the export wrote no file at %s" % p
    try:
        text = read_gbk(p)
    except UnicodeDecodeError as e:
        return "the exported file is not GBK: %s" % e
    lines = [l for l in text.splitlines() if l.strip()]
    codes = [r[0] for r in j.sql("SELECT wz_code FROM in_all WHERE code = ?", (j.data["number"],))]
    missing = [c for c in codes if c not in text]
    if missing:
        return "goods %s of document %s are not in the file" % (missing, j.data["number"])
    if len(lines) < len(codes) + 1:
        return "the file has %d lines for %d goods and a header" % (len(lines), len(codes))
    return None


STEPS = harness.LOGON + [
    # Goods window: export all books, import two new ones.
    ("click", "push button", GOODS),
    ("wait_window", GOODS),
    ("click", "push button", "导出数据"),
    (lambda j: j.file_dialog("导出数据", path(j, "books.csv")),),
    ("expect_message", "数据导出完毕", "确定"),
    ("still_open", GOODS),
    ("expect_running",),
    ("check", "exported goods file", exported_goods),
    (write_new_books,),
    ("click", "push button", "导入数据"),
    (lambda j: j.file_dialog("导入数据", path(j, "new-books.csv")),),
    ("expect_message", "数据导入完毕", "确定"),
    ("still_open", GOODS),
    ("expect_running",),
    ("check", "imported goods", imported_goods),
    ("click", "push button", "取消"),  # leaves without saving the record shown
    ("wait_closed", GOODS),
    ("expect_running",),
    # Stock-in window: export the lines of a stored document, import them into a new one.
    ("click", "push button", "进仓单"),
    ("wait_window", WINDOW),
    (open_document,),
    ("click", "push button", "导出数据"),
    (lambda j: j.file_dialog("导出数据", path(j, "stockin.csv")),),
    ("expect_message", "数据导出完毕", "确定"),
    ("still_open", WINDOW),
    ("expect_running",),
    ("check", "exported stock-in lines", exported_lines),
    ("click", "push button", "增加一张单"),
    ("expect_enabled", "push button", "存盘", True),
    ("click", "push button", "导入数据"),
    (lambda j: j.file_dialog("导入数据", path(j, "stockin.csv")),),
    ("expect_message", "数据导入完毕", "确定"),
    ("still_open", WINDOW),
    ("expect_running",),
    (lambda j: j.expect_rows(GRID, j.data["lines"]),),
]

if __name__ == "__main__":
    harness.main("csv-files", STEPS, setup=harness.demo_data())
