"""The deletion tool (系统维护工具), as the super user uses it to take back a document saved by mistake.

  mouse     the window from the menu; 执行删除 with nothing typed is refused ("单据号不能为空"); a
            number no stock-in has is refused after the question ("无此单据,无法删除"); 取消 on the
            question of a real number deletes nothing; 确定 deletes it: header and lines gone, the stock
            it brought in taken back out, one row in the deletion log with the reason and the operator
  keyboard  a sale chosen and deleted with Tab, the arrow keys and Enter: its lines' copies go back
            into the warehouse
  Esc       closes the tool without a question; the deletion log (系统维护日志) lists both deletions
"""

import datetime

import harness

WINDOW = "系统维护工具"
STORE = "总仓"
SALE = "XS-%s0901" % datetime.date.today().strftime("%y%m%d")
LOG = "删除单据日志"
REASON = "录错单据"


stock = harness.stock


def movements(j, line_table, number):
    return [(c, float(n)) for c, n in j.sql(
        "SELECT wz_code, sum(wz_num) FROM %s WHERE code = ? GROUP BY wz_code ORDER BY wz_code" % line_table, (number,))]


def setup(j):
    harness.demo_data()(j)
    # A sale of two copies of a book the warehouse holds (the demo shop's documents are all stock-ins).
    harness.sale_on_credit(j, SALE, "C00001", STORE, 2)


def pick_documents(j):
    """The latest stock-in, whose books are all still in stock, and the latest sale."""
    for number, store in j.sql("SELECT code, store FROM in_name ORDER BY date1 DESC, code DESC"):
        lines = movements(j, "in_all", number)
        if lines and all(stock(j, c, store) >= n for c, n in lines):
            j.data["in"] = (number, store, lines, {c: stock(j, c, store) for c, _ in lines})
            break
    else:
        j.fail("the demo data has no stock-in whose books are all still in stock")
    number, store = SALE, STORE
    lines = movements(j, "show_all", number)
    j.data["sale"] = (number, store, lines, {c: stock(j, c, store) for c, _ in lines})
    j.data["log"] = int(j.value("SELECT count(*) FROM delete_mx"))


def still_there(j, kind):
    number = j.data[kind][0]
    table = {"in": "in_name", "sale": "show_name"}[kind]
    n = int(j.value("SELECT count(*) FROM %s WHERE code = ?" % table, (number,)))
    return None if n == 1 else "%s was deleted" % number


def deleted(kind, header, lines_table):
    def check(j):
        number, store, lines, before = j.data[kind]
        left = int(j.value("SELECT count(*) FROM %s WHERE code = ?" % header, (number,))) + \
            int(j.value("SELECT count(*) FROM %s WHERE code = ?" % lines_table, (number,)))
        if left:
            return "%s has %d header and line rows left" % (number, left)
        sign = -1 if kind == "in" else 1
        wrong = ["%s: %s, expected %s" % (c, stock(j, c, store), before[c] + sign * n)
                 for c, n in lines if abs(stock(j, c, store) - (before[c] + sign * n)) > 1e-9]
        if wrong:
            return "the stock in %s did not take the deletion back: %s" % (store, "; ".join(wrong))
        log = j.sql("SELECT function1, code1, remarks, name1 FROM delete_mx WHERE code1 = ?", (number,))
        caption = {"in": "进仓单", "sale": "销售单"}[kind]
        if log != [(caption, number, REASON, "超级用户")]:
            return "the deletion log holds %s for %s" % (log, number)
        return None
    return check


def type_number(j, number):
    j.fill("text", "单据号", number)
    j.fill("text", "删除原因", REASON)


def log_lists_both(j):
    want = sorted([j.data["in"][0], j.data["sale"][0]])
    table = "删除单据日志"
    j.expect_rows(table, j.data["log"] + 2)
    shown = sorted(harness.name(j.cell(table, r, "单据号")) for r in range(j.data["log"], j.data["log"] + 2))
    if shown != want:
        j.fail("the deletion log lists %s, expected %s" % (shown, want))


STEPS = harness.LOGON + [
    (pick_documents,),
    ("menu", "系统维护", "系统维护工具"),
    ("wait_window", WINDOW),
    ("click", "push button", "执行删除"),
    ("expect_message", "单据号不能为空", "确定"),
    ("choose", "单据名称", "进仓单"),
    (type_number, "JH-NOSUCH0001"),
    ("click", "push button", "执行删除"),
    ("expect_message", "确定要删除吗?", "确定"),
    ("expect_message", "无此单据,无法删除", "确定"),
    (lambda j: type_number(j, j.data["in"][0]),),
    ("click", "push button", "执行删除"),
    ("expect_message", "确定要删除吗?", "取消"),
    ("check", "取消 keeps the stock-in", lambda j: still_there(j, "in")),
    ("click", "push button", "执行删除"),
    ("expect_message", "确定要删除吗?", "确定"),
    ("expect_message", "已经删除此单", "确定"),
    ("check", "the stock-in deleted", deleted("in", "in_name", "in_all")),
    ("expect_value", "text", "单据号", ""),
    # The keyboard: the sale.
    ("choose_keys", "单据名称", "销售单"),
    ("focus", "text", "单据号"),
    (lambda j: j.type(j.data["sale"][0]),),
    ("focus", "text", "删除原因"),
    ("type", REASON),
    ("focus", "push button", "执行删除"),
    ("key", "space"),
    ("expect_message", "确定要删除吗?", None, "Return"),
    ("expect_message", "已经删除此单", None, "Return"),
    ("check", "the sale deleted", deleted("sale", "show_name", "show_all")),
    ("key", "Escape"),
    ("wait_closed", WINDOW),
    ("expect_running",),
    ("menu", "系统维护", "系统维护日志"),
    ("wait_window", LOG),
    (log_lists_both,),
    ("key", "Escape"),
    ("wait_closed", LOG),
]

if __name__ == "__main__":
    harness.main("deletion", STEPS, setup=setup)
