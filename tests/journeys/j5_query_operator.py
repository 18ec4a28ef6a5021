"""An operator who holds only the 查询 (query) right on stock-in documents logs on and browses them:
the window opens, documents of a day can be paged through, nothing can be changed or saved, and
windows the operator holds no right for are not offered."""

import harness

OPERATOR = "王查询"
PASSWORD = "cx2024"
WINDOW = "进仓-"
GRID = "单据明细"


def setup(j):
    harness.demo_data()(j)
    # A member of staff who may log on, with a password kept from an older version (plain text), and
    # the query right on stock-in documents only.
    j.execute("INSERT INTO name (code, name, sex, department, duty, empowers, secu) VALUES (?, ?, ?, ?, ?, ?, ?)",
              ("099", OPERATOR, "女", "门市部", "职员", "是", PASSWORD))
    j.execute("INSERT INTO empowers (code, name, menu1, menu2, empowers) VALUES (?, ?, ?, ?, ?)",
              ("099", OPERATOR, "in", "in", "查询"))
    day = j.value("SELECT max(date1) FROM in_name")
    j.data["day"] = str(day)
    j.data["documents"] = [(c, int(n)) for c, n in j.sql(
        "SELECT h.code, (SELECT count(*) FROM in_all a WHERE a.code = h.code) FROM in_name h "
        "WHERE h.date1 = ? ORDER BY h.code", (day,))]
    if len(j.data["documents"]) != 2:
        j.fail("the demo data should have two documents on %s: %s" % (day, j.data["documents"]))
    j.data["count"] = int(j.value("SELECT count(*) FROM in_all"))


def choose_operator(j):
    """The new operator is the last of the list: End in the focused box."""
    j.focus("combo box", "操作员")
    j.key("End")
    j.expect_value("combo box", "操作员", OPERATOR)


def shows_document(j, i):
    number, lines = j.data["documents"][i]
    j.expect_value("text", "进仓单号", number)
    j.expect_rows(GRID, lines)


def go_to_day(j):
    """Types the day of the latest documents into the date box."""
    j.click("spin button", "进仓日期")
    j.key("ctrl+a")
    j.type(j.data["day"])
    j.key("Tab")
    j.expect_value("spin button", "进仓日期", j.data["day"])


def try_typing_in_grid(j):
    """Typing over a quantity changes nothing for a query-only operator."""
    before = harness.name(j.cell(GRID, 0, "数量"))
    j.click_obj(j.cell(GRID, 0, "数量"))
    j.type("99")
    j.key("Return")
    j.expect_cell(GRID, 0, "数量", before)


def password_hashed(j):
    stored = j.value("SELECT secu FROM name WHERE name = ?", (OPERATOR,))
    return "the plain-text password is still stored after log-on" if stored == PASSWORD else None


def nothing_changed(j):
    n = int(j.value("SELECT count(*) FROM in_all"))
    return None if n == j.data["count"] else "stock-in lines went from %d to %d" % (j.data["count"], n)


STEPS = [
    ("start",),
    ("wait_window", "用户注册"),
    (choose_operator,),
    ("focus", "password text", "密码"),
    ("type", PASSWORD),
    ("key", "Return"),
    ("wait_window", harness.MAIN),
    ("check", "password stored as a hash after log-on", password_hashed),
    # Only what the rights allow is offered.
    ("expect_enabled", "push button", "进仓单", True),
    ("expect_enabled", "push button", "图书资料", False),
    ("click", "push button", "进仓单"),
    ("wait_window", WINDOW),
    ("expect_enabled", "push button", "存盘", False),
    ("expect_enabled", "push button", "增加图书", False),
    ("expect_enabled", "push button", "删除本单", False),
    # Paging through the documents of a day.
    (go_to_day,),
    (shows_document, 0),
    ("click", "push button", "下一张单"),
    (shows_document, 1),
    ("click", "push button", "下一张单"),
    ("expect_message", "这是最后一张单", "确定"),
    (shows_document, 1),
    ("click", "push button", "上一张单"),
    (shows_document, 0),
    ("expect_enabled", "push button", "存盘", False),
    (try_typing_in_grid,),
    ("check", "nothing stored by a query-only operator", nothing_changed),
]

if __name__ == "__main__":
    harness.main("query-operator", STEPS, setup=setup)
