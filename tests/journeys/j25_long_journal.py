"""A long stock-in journal, as a busy day gives one: opened from the menu, 查询 run with today's period
(the status line says "统计完毕"), the grid shows the first page of rows while the totals under it are
those of every line of the day; a click into the grid and Ctrl+End, pressed until the grid ends, read the
rest page by page, the last row being the last line of the day in date and book order; Esc closes it."""

import datetime

import harness

CAPTION = "进货流水账"
LINES = 4500  # lines dated today: more than two pages of the grid
PAGE = 2000   # rows the grid reads at a time


def number(text):
    return float(text.replace(",", "").strip() or 0)


def busy_day(j):
    """The demo shop's stock-in lines moved to today and copied until there are LINES of them."""
    today = datetime.date.today().isoformat()
    columns = "code, date1, wz_code, wz_num, wz_price, tax_rate, store, wz_money, all_money, remark"
    j.execute("UPDATE in_all SET date1 = ?", (today,))
    while True:
        have = int(j.value("SELECT count(*) FROM in_all WHERE date1 = ?", (today,)))
        if have >= LINES:
            break
        j.execute("INSERT INTO in_all (%s) SELECT %s FROM in_all WHERE date1 = ? LIMIT %d" % (columns, columns, LINES - have),
                  (today,))


def day_figures(j):
    today = datetime.date.today().isoformat()
    where = "WHERE date1 = ? AND wz_num IS NOT NULL"
    j.data["rows"] = int(j.value("SELECT count(*) FROM in_all " + where, (today,))) + \
        int(j.value("SELECT count(*) FROM togf_all " + where, (today,)))
    j.data["net"] = float(j.value("SELECT coalesce(sum(all_money), 0) FROM in_all " + where, (today,))) - \
        float(j.value("SELECT coalesce(sum(wz_money), 0) FROM togf_all " + where, (today,)))
    # The last row of the day: the largest book code, of it the largest document number (byte order).
    last = sorted(j.sql("SELECT wz_code, code FROM in_all " + where + " UNION ALL SELECT wz_code, code FROM togf_all " + where,
                        (today, today)), key=lambda r: (r[0].encode("utf-8"), r[1].encode("utf-8")))[-1]
    j.data["last"] = (last[0], last[1])
    if j.data["rows"] <= 2 * PAGE:
        j.fail("the day has %d journal lines, not more than two pages" % j.data["rows"])


def first_page(j):
    j.expect_rows(CAPTION, PAGE)
    shown = harness.read_text(j.find("text", "合计实洋", CAPTION))
    if abs(number(shown) - j.data["net"]) > 0.005:
        j.fail("合计实洋 shows '%s' over the first %d rows; the day's %d lines sum to %.2f"
               % (shown, PAGE, j.data["rows"], j.data["net"]))


def to_the_end(j):
    """Ctrl+End from the first row until the grid has every row: each press reads the next page."""
    j.click_obj(j.cell(CAPTION, 0, "图书代码"))
    pages = []
    for _ in range(j.data["rows"] // PAGE + 2):
        j.press("ctrl+End")
        j.sync()
        pages.append(j.rows(CAPTION))
        if pages[-1] == j.data["rows"]:
            break
    if pages[-1] != j.data["rows"]:
        j.fail("after Ctrl+End %d times the grid has %s rows, the day %d" % (len(pages), pages, j.data["rows"]))
    if len(pages) < 2:
        j.fail("the grid had every row after one Ctrl+End (%s): it did not read them page by page" % pages)
    row = j.data["rows"] - 1
    got = (harness.name(j.cell(CAPTION, row, "图书代码")), harness.name(j.cell(CAPTION, row, "单号")))
    if got != j.data["last"]:
        j.fail("the last row shows %s, the last line of the day is %s" % (got, j.data["last"]))


def setup(j):
    harness.demo_data()(j)
    busy_day(j)


STEPS = harness.LOGON + [
    (day_figures,),
    ("menu", "进仓管理", "进仓", "进货流水帐"),
    ("wait_window", CAPTION),
    ("click", "push button", "查询"),
    ("expect_status", "统计完毕", CAPTION),
    (first_page,),
    ("shot", "first-page"),
    (to_the_end,),
    ("shot", "last-row"),
    ("still_open", CAPTION),
    ("key", "Escape"),
    ("wait_closed", CAPTION),
    ("expect_running",),
    ("still_open", harness.MAIN),
]

if __name__ == "__main__":
    harness.main("long_journal", STEPS, setup=setup)
