"""The stock-in statistics and their charts (进仓按月统计, 进仓按年统计), as the owner reads them.

  mouse     the month window from the menu; a year that is no year is refused ("请输入正确的年份");
            the month of the shop's latest stock-ins, all warehouses, 统计 (the status line says "统计完成"): a row for every
            book bought that month, 合计实洋 the sum of the month's stock-in lines, the bar chart by
            category and the daily trend beside the grid; 保存图表 through the real file dialog writes
            the charts as a PNG picture
  keyboard  the year window from the menu (Alt and the arrows), the year typed, 统计 with the space bar:
            合计实洋 the sum of the year's lines
  Esc       closes each window without a question
"""

import os
import struct

import harness

MONTH = "进仓按月统计"
YEAR = "进仓按年统计"
STORES = "全部仓库"


def number(text):
    return float(text.replace(",", "").replace("￥", "").strip() or 0)


def pick_period(j):
    """The month of the latest stock-in, what the month and its year hold."""
    day = str(j.value("SELECT max(date1) FROM in_name"))[:10]
    year, month = int(day[:4]), int(day[5:7])
    first, last = "%04d-%02d-01" % (year, month), "%04d-%02d-31" % (year, month)
    j.data.update(year=str(year), month=str(month))
    j.data["books"] = int(j.value("SELECT count(DISTINCT wz_code) FROM in_all WHERE date1 >= ? AND date1 <= ?",
                                  (first, last)))
    j.data["month_net"] = float(j.value("SELECT coalesce(sum(all_money), 0) FROM in_all WHERE date1 >= ? AND date1 <= ?",
                                        (first, last)))
    j.data["year_net"] = float(j.value("SELECT coalesce(sum(all_money), 0) FROM in_all WHERE date1 >= ? AND date1 <= ?",
                                       ("%04d-01-01" % year, "%04d-12-31" % year)))
    if j.data["books"] < 2:
        j.fail("the demo shop bought fewer than two books in %s-%s" % (year, month))
    j.data["png"] = os.path.join(j.files, "stock-in-month.png")


def month_result(j):
    j.expect_rows(MONTH, j.data["books"])
    shown = harness.read_text(j.find("text", "合计实洋", MONTH))
    if abs(number(shown) - j.data["month_net"]) > 0.005:
        j.fail("合计实洋 shows '%s', the month's stock-in lines sum to %.2f" % (shown, j.data["month_net"]))


def charts_shown(j):
    for title in ("按图书类别", "每日进仓实洋"):
        chart = j.find(None, title, MONTH)
        x, y, w, h = harness.extents(chart)
        if w < 100 or h < 100:
            j.fail("the chart '%s' is %dx%d on the screen" % (title, w, h))


def png_written(j):
    path = j.data["png"]
    if not os.path.isfile(path):
        return "保存图表 wrote no file at %s; the folder holds %s" % (path, os.listdir(j.files))
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return "%s is not a PNG picture" % path
    w, h = struct.unpack(">II", head[16:24])
    if w < 200 or h < 150 or os.path.getsize(path) < 4000:
        return "the chart picture is %dx%d, %d bytes: too small to hold the charts" % (w, h, os.path.getsize(path))
    return None


def year_total(j):
    shown = harness.read_text(j.find("text", "合计实洋", YEAR))
    if abs(number(shown) - j.data["year_net"]) > 0.005:
        j.fail("合计实洋 shows '%s', the year's stock-in lines sum to %.2f" % (shown, j.data["year_net"]))


STEPS = harness.LOGON + [
    (pick_period,),
    # The month, with the mouse.
    ("menu", "统计管理", "进仓统计", "进仓月统计"),
    ("wait_window", MONTH),
    ("fill", "text", "年", "20x6"),
    ("choose", "仓库名", STORES),
    ("click", "push button", "统计"),
    ("expect_message", "请输入正确的年份", "确定"),
    (lambda j: j.fill("text", "年", j.data["year"]),),
    (lambda j: j.choose("月", j.data["month"]),),
    ("click", "push button", "统计"),
    ("expect_status", "统计完成", MONTH),
    (month_result,),
    (charts_shown,),
    ("shot", "month-with-charts"),
    ("click", "push button", "保存图表"),
    (lambda j: j.file_dialog("保存图表", j.data["png"]),),
    ("check", "the charts saved as a picture", png_written),
    ("key", "Escape"),
    ("wait_closed", MONTH),
    # The year, with the keyboard.
    ("menu_keys", "统计管理", "进仓统计", "进仓年统计"),
    ("wait_window", YEAR),
    ("focus", "text", "年"),
    ("key", "ctrl+a"),
    (lambda j: j.type(j.data["year"]),),
    ("choose_keys", "仓库名", STORES),
    ("focus", "push button", "统计"),
    ("key", "space"),
    ("expect_status", "统计完成", YEAR),
    (year_total,),
    ("shot", "year-with-charts"),
    ("key", "Escape"),
    ("wait_closed", YEAR),
    ("expect_running",),
]

if __name__ == "__main__":
    harness.main("statistics", STEPS, setup=harness.demo_data())
