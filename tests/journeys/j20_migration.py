"""Moving a shop in from its old database, from 系统维护: the database already holds a small demo shop;
the clerk opens 数据迁移, picks the folder of the old server's exports in the folder dialog and starts.
The program asks before it replaces the data (answered 取消 first: nothing happens; then 确定). While
the tables are copied the window shows the table, its rows and rows per second, and the progress bar
moves; afterwards the result grid lists every table with its rows read and written and the notes say
which balances disagreed with the documents. Esc closes the window and the program ends without
a question (its database was replaced), and the old shop's operator logs on with his old password."""

import os
import subprocess

import harness

WINDOW = "数据迁移"
LINES = 200000  # stock-in lines beyond the fixture's own: enough for the progress to be seen


def make_export(j):
    """The old server's exports, as the shop's export script writes them, in the clerk's files."""
    folder = os.path.join(j.files, "kolva_export")
    tool = os.environ.get("KOLVA_LEGACY_FIXTURE")
    if not tool:
        raise harness.JourneyFailure("KOLVA_LEGACY_FIXTURE does not name the fixture program")
    subprocess.run([tool, folder, "--lines", str(LINES)], check=True, timeout=300)
    j.data["folder"] = folder


def setup(j):
    harness.demo_data(books=20, days=2, per_day=1)(j)
    make_export(j)


def status_found(j):
    """The window's status line, found before the copy starts (while it runs, every question to the busy
    program waits for its next look at the screen)."""
    j.data["status"] = j.find("label", "选择旧数据库，再按“开始迁移”", WINDOW)
    j.data["bar"] = j.find("progress bar", "迁移进度", WINDOW)


def progress_shown(j):
    """While the copy runs: the status line names the table with its rows and rows per second, and the bar
    moves on."""
    status, bar = j.data["status"], j.data["bar"]
    seen = None
    texts = []
    deadline = harness.time.time() + 120
    while harness.time.time() < deadline and seen is None:
        j.check_alive("migrating")
        harness.clear_cache(status)
        text = harness.name(status)
        if not texts or texts[-1] != text:
            texts.append(text)
        if "行/秒" in text and "[" in text:
            seen = text
            j.screenshot("progress")
        elif text.startswith("迁移"):
            break  # done before a line with a rate was seen
        harness.time.sleep(0.05)
    if not seen:
        j.fail("no progress line (table, rows, rows per second) was shown while migrating; seen: %s" % texts)
    harness.clear_cache(bar)
    if bar.queryValue().currentValue <= 0 and not seen.startswith("[1/"):
        j.fail("the progress bar did not move: %s" % seen)
    j.data["progress"] = seen


def summary_read(j):
    table = j.find("table", "迁移结果")
    harness.clear_cache(table)
    cells = table.queryTable()
    col = {title: j.column_of(table, title) for title in ("表", "读入", "写入", "拒绝")}
    tables = {}
    for i in range(cells.nRows):
        t = harness.name(cells.getAccessibleAt(i, col["表"]))
        if t in ("in_all", "wzdm"):
            tables[t] = tuple(harness.name(cells.getAccessibleAt(i, col[c])) for c in ("读入", "写入", "拒绝"))
    want = str(LINES + 2)
    if tables.get("in_all") != (want, want, "0"):
        j.fail("the result shows in_all as %s, expected %s read and written" % (tables.get("in_all"), want))
    if tables.get("wzdm") != ("3", "3", "0"):
        j.fail("the result shows wzdm as %s" % (tables.get("wzdm"),))
    notes = harness.read_text(j.find("text", "迁移说明"))
    for line in ("TS-00001 总仓: 99 -> %d" % (7 + LINES // 2), "本系统没有的表,已略去: shop_notes",
                 "替换前的数据库备份在: ", "迁移完成"):
        if line not in notes:
            j.fail("the notes do not say '%s':\n%s" % (line, notes))


def data_moved(j):
    books = j.value("SELECT count(*) FROM wzdm")
    if int(books) != 3:
        return "wzdm holds %s books, expected the old shop's 3" % books
    secu = j.value("SELECT secu FROM name WHERE code = '001'")
    if not str(secu).startswith("$argon2id$"):
        return "the old clear-text password was not stored as a hash"
    return None


STEPS = harness.LOGON + [
    ("menu", "系统维护", "数据迁移"),
    ("wait_window", WINDOW),
    ("click", "push button", "开始迁移"),
    ("expect_message", "请选择导出文件所在的文件夹", "确定"),
    ("click", "push button", "浏览..."),
    (lambda j: j.file_dialog("选择导出文件所在的文件夹", j.data["folder"]),),
    (lambda j: j.expect_value("text", "文件夹", j.data["folder"]),),
    ("shot", "folder chosen"),
    ("click", "push button", "开始迁移"),
    ("expect_message", "当前数据库中已有数据", "取消"),
    ("still_open", WINDOW),
    (status_found,),
    ("click", "push button", "开始迁移"),
    ("expect_message", "当前数据库中已有数据", "确定"),
    (progress_shown,),
    ("expect_message", "迁移完成", "确定", None, 300),
    (summary_read,),
    ("shot", WINDOW),
    (lambda j: j.check("the old shop is in the database", data_moved),),
    ("key", "Escape"),
    ("expect_exit",),
    # The old shop's operator, with his old password.
    ("start",),
    ("wait_window", "用户注册"),
    (lambda j: j.choose("操作员", "欧阳堃"),),
    ("focus", "password text", "密码"),
    ("type", "abc123"),
    ("key", "Return"),
    ("wait_window", harness.MAIN),
    ("shot", "logged on as the old operator"),
]

if __name__ == "__main__":
    harness.main("migration", STEPS, setup=setup)
