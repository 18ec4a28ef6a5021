"""The deletion tool (系统维护工具) as the super user uses it: an other-income entry chosen by mouse in
单据名称, number and reason typed, 执行删除 and the question answered OK removes it without a word and
without a log row; the same number again is answered "此单不存在，不能删除". Then, by keyboard only, a
legacy 退料单 chosen with the arrow keys is deleted: "已经删除此单", its lines gone, the stock it brought
in taken out again and one log row written. Esc closes the tool."""

import harness

WINDOW = "系统维护工具"
ENTRY = "2612140001"
RETURNED = "TL-2612140001"


def setup(j):
    harness.demo_data(books=20, days=2, per_day=1)(j)
    j.execute("INSERT INTO zj2_in_all (date1, department, brief, code1, in_money) VALUES ('2026-12-14', '门市部', 'rent', ?, 100)",
              (ENTRY,))
    book = j.value("SELECT min(code) FROM wzdm")
    store = j.value("SELECT min(storename) FROM ck")
    j.data["book"], j.data["store"] = book, store
    j.execute("INSERT INTO turn_name (code, date1, store) VALUES (?, '2026-12-14', ?)", (RETURNED, store))
    j.execute("INSERT INTO turn_all (code, date1, wz_code, wz_num, store) VALUES (?, '2026-12-14', ?, 3, ?)",
              (RETURNED, book, store))
    # The balance as a stock verification makes it, 退料 lines counted in.
    j.kolvactl("rebuild-stock", "--operator", "超级用户")
    j.data["before"] = float(j.value("SELECT num FROM kc_name_all WHERE code1 = ? AND store = ?", (book, store)) or 0)


def entry_gone(j):
    if int(j.value("SELECT count(*) FROM zj2_in_all WHERE code1 = ?", (ENTRY,))) != 0:
        return "the entry is still stored"
    return None if int(j.value("SELECT count(*) FROM delete_mx")) == 0 else "the entry's deletion was logged"


def returned_gone(j):
    if int(j.value("SELECT count(*) FROM turn_all WHERE code = ?", (RETURNED,))) != 0:
        return "the 退料单's lines are still stored"
    now = float(j.value("SELECT num FROM kc_name_all WHERE code1 = ? AND store = ?", (j.data["book"], j.data["store"])) or 0)
    if abs(now - (j.data["before"] - 3)) > 1e-9:
        return "the balance is %s, expected %s" % (now, j.data["before"] - 3)
    rows = j.sql("SELECT function1, code1, name1 FROM delete_mx")
    return None if rows == [("退料单", RETURNED, "超级用户")] else "the log holds %s" % rows


STEPS = harness.LOGON + [
    ("menu", "系统维护", "系统维护工具"),
    ("wait_window", WINDOW),
    ("choose", "单据名称", "其它收入单"),
    ("fill", "text", "单据号", ENTRY),
    ("fill", "text", "删除原因", "typed twice"),
    ("shot", "deletion-entry"),
    ("click", "push button", "执行删除"),
    ("expect_message", "确定要删除吗?", "确定"),
    ("check", "the entry removed without a log row", entry_gone),
    ("fill", "text", "单据号", ENTRY),
    ("fill", "text", "删除原因", "typed twice"),
    ("click", "push button", "执行删除"),
    ("expect_message", "确定要删除吗?", "确定"),
    ("expect_message", "此单不存在，不能删除", "确定"),
    # Keyboard only: 退料单 is the sixth kind of the list.
    ("focus", "combo box", "单据名称"),
    ("key", "Home"),
    ("key", "Down"), ("key", "Down"), ("key", "Down"), ("key", "Down"), ("key", "Down"),
    (lambda j: j.expect_value("combo box", "单据名称", "退料单"),),
    ("focus", "text", "单据号"),
    ("key", "ctrl+a"),
    ("type", RETURNED),
    ("focus", "text", "删除原因"),
    ("key", "ctrl+a"),
    ("type", "wrong store"),
    ("focus", "push button", "执行删除"),
    ("key", "space"),
    ("expect_message", "确定要删除吗?", {"key": "Return"}),
    ("expect_message", "已经删除此单", {"key": "Return"}),
    ("check", "the 退料单 removed, its stock taken out, one log row", returned_gone),
    ("shot", "deletion-done"),
    ("key", "Escape"),
    ("wait_closed", WINDOW),
    ("expect_running",),
    ("still_open", harness.MAIN),
]

if __name__ == "__main__":
    harness.main("deletion_entries", STEPS, setup=setup)
