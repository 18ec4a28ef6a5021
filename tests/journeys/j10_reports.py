"""The stock quantity and stock value reports, each opened from the menu: a warehouse and an order
chosen, 查询 run (the status line says "统计完毕"), the rows read from the grid against the stock balances, the
result exported through the real file dialog to a GBK CSV file, Esc closing the window without a
question."""

import csv
import io
import os

import harness

STORE = "门市仓"

# menu entry (window caption and grid name), order chosen, title of the code column, CSV header,
# the total under the grid and the CSV column it sums.
REPORTS = [
    ("库存数量表", "按商品代码排序", "商品代码", "图书代码,书名,规格/型号,计量单位,数量,仓库", "数量合计", "数量"),
    ("库存金额表", "按图书代码排序", "图书代码", "图书代码,书名,规格/型号,计量单位,数量,单价,金额,仓库", "合计金额",
     "金额"),
]


def number(text):
    return float(text.replace(",", "")) if text.strip() else 0.0


def balances(j):
    """The warehouse's balances by book code, in the byte order of the codes."""
    rows = j.sql("SELECT code1, num FROM kc_name_all WHERE store = ? AND code1 IS NOT NULL AND code1 <> ''", (STORE,))
    if len(rows) < 2:
        j.fail("the demo data has fewer than two balances in %s: %s" % (STORE, rows))
    return sorted((c.encode("utf-8"), c, float(n)) for c, n in rows)


def csv_path(j, caption):
    # Typed by xdotool, which sends characters outside the keyboard map through a remapped key that
    # can race with the program reading it: the names are kept to plain letters.
    return os.path.join(j.files, {"库存数量表": "stock-quantity.csv", "库存金额表": "stock-value.csv"}[caption])


def shows_balances(j, caption, code_title):
    """Every balance of the warehouse is a row; the first and the last rows are the books with the
    lowest and highest codes, with their quantities."""
    want = balances(j)
    j.expect_rows(caption, len(want))
    for row, (_, code, num) in ((0, want[0]), (len(want) - 1, want[-1])):
        j.expect_cell(caption, row, code_title, code)
        shown = harness.name(j.cell(caption, row, "数量"))
        if abs(number(shown) - num) > 1e-9:
            j.fail("%s row %d (%s) shows the quantity '%s', the balance is %g" % (caption, row + 1, code, shown, num))
        if harness.name(j.cell(caption, row, "仓库")) != STORE:
            j.fail("%s row %d does not show the warehouse %s" % (caption, row + 1, STORE))


def exported(j, caption, header):
    path = csv_path(j, caption)
    if not os.path.exists(path):
        return "the export wrote no file at %s; the folder holds %s" % (path, os.listdir(j.files))
    try:
        with open(path, "rb") as f:
            text = f.read().decode("gbk")
    except UnicodeDecodeError as e:
        return "the exported file is not GBK: %s" % e
    rows = [r for r in csv.reader(io.StringIO(text)) if r]
    if not rows or ",".join(rows[0]) != header:
        return "the first line is %s, expected the header '%s'" % (rows[:1], header)
    want = {code: num for _, code, num in balances(j)}
    got = {}
    for r in rows[1:]:
        got[r[0]] = (number(r[4]), r[-1])
    if sorted(got) != sorted(want):
        return "the file holds the books %s, the warehouse %s" % (sorted(got), sorted(want))
    wrong = [(c, got[c], want[c]) for c in want if abs(got[c][0] - want[c]) > 1e-9 or got[c][1] != STORE]
    return "rows differ from the balances (file, balance): %s" % wrong[:5] if wrong else None


def total_matches_file(j, caption, total, column):
    """The total under the grid is the sum of its column over the exported rows, to the cent."""
    with open(csv_path(j, caption), "rb") as f:
        rows = [r for r in csv.reader(io.StringIO(f.read().decode("gbk"))) if r]
    k = rows[0].index(column)
    want = sum(number(r[k]) for r in rows[1:])
    shown = harness.read_text(j.find("text", total, caption))
    if abs(number(shown) - want) > 0.005:
        return "%s shows '%s', the rows sum to %.2f" % (total, shown, want)
    return None


def report_steps(caption, order, code_title, header, total, column):
    return [
        ("menu", "仓库管理", caption),
        ("wait_window", caption),
        ("choose", "仓库名", STORE),
        ("choose", "排序方式", order),
        ("click", "push button", "查询"),
        ("expect_status", "统计完毕", caption),
        (shows_balances, caption, code_title),
        ("shot", caption + "-rows"),
        ("click", "push button", "导出数据"),
        (lambda j: j.file_dialog("导出数据", csv_path(j, caption)),),
        ("expect_message", "数据导出完毕", "确定"),
        ("check", "exported " + caption, lambda j: exported(j, caption, header)),
        ("check", total, lambda j: total_matches_file(j, caption, total, column)),
        ("still_open", caption),
        ("key", "Escape"),
        ("wait_closed", caption),
        ("expect_running",),
        ("still_open", harness.MAIN),
    ]


STEPS = harness.LOGON + [step for r in REPORTS for step in report_steps(*r)]

if __name__ == "__main__":
    harness.main("reports", STEPS, setup=harness.demo_data())
