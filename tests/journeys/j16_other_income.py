"""Other income entered with the mouse: the entry window from the 资金管理 menu shows today's first
number; department chosen from its list, summary and amount typed, 存盘 stores the entry, a second 存盘
of the shown entry is refused with "单号重复,请重新输入一个单号", 增加 proposes the next number, Esc closes
without a question. The query window then lists the entry with its total."""

import datetime

import harness

ENTRY = "其他收入情况-"
QUERY = "其它收入情况查询"
TODAY = datetime.date.today().strftime("%y%m%d")


def stored(j):
    rows = j.sql("SELECT code1, brief, in_money, department FROM zj2_in_all")
    want = [(TODAY + "0001", "old shelves", 150.0, "门市部")]
    got = [(c, b, float(m), d) for c, b, m, d in rows]
    return None if got == want else "zj2_in_all holds %s, expected %s" % (got, want)


def listed(j):
    if j.rows(QUERY) != 1:
        return "the query lists %d rows, expected the one entry" % j.rows(QUERY)
    if harness.name(j.cell(QUERY, 0, "单号")) != TODAY + "0001":
        return "the query lists %s" % harness.name(j.cell(QUERY, 0, "单号"))
    total = harness.read_text(j.find("text", "合计收入", QUERY))
    return None if total == "150.00" else "合计收入 shows '%s', expected 150.00" % total


STEPS = harness.LOGON + [
    ("menu", "资金管理", "其它收入输入"),
    ("wait_window", ENTRY),
    (lambda j: j.expect_value("text", "单号", TODAY + "0001"),),
    ("choose", "部门", "门市部"),
    # Typed by xdotool, which races with the program on characters outside the keyboard map: plain letters.
    ("fill", "text", "摘要", "old shelves"),
    ("fill", "text", "收入金额", "150"),
    ("shot", "other-income-typed"),
    ("click", "push button", "存盘"),
    ("check", "the entry stored", stored),
    ("click", "push button", "存盘"),
    ("expect_message", "单号重复,请重新输入一个单号", "确定"),
    ("check", "nothing stored twice", stored),
    ("click", "push button", "增加"),
    (lambda j: j.expect_value("text", "单号", TODAY + "0002"),),
    ("shot", "other-income-added"),
    ("key", "Escape"),
    ("wait_closed", ENTRY),
    ("menu", "资金管理", "其它收入查询"),
    ("wait_window", QUERY),
    ("click", "push button", "查询"),
    ("check", "the entry listed with its total", listed),
    ("shot", "other-income-query"),
    ("key", "Escape"),
    ("wait_closed", QUERY),
    ("expect_running",),
    ("still_open", harness.MAIN),
]

if __name__ == "__main__":
    harness.main("other_income", STEPS, setup=harness.demo_data())
