"""Esc in every window the clerk reaches: nothing typed is lost without a question.

  log-on            Esc does not end the program behind the clerk's back (no question, window stays)
  stock-in          with unsaved lines Esc asks (操作提示): Cancel keeps the lines, OK drops them
  company info      with an edit Esc asks: Cancel keeps the edit, OK goes by what was asked
  code list         unchanged: Esc closes it at once; with a new entry typed: Esc asks first
  main window       Esc asks 确定要退出菜单吗?: OK ends the program
"""

import harness

WINDOW = "进仓-"
GRID = "单据明细"
COMPANY = "公司信息"
CODES = "部门资料"
QUIT = "确定要退出菜单吗?"


def remember(j):
    j.data["documents"] = int(j.value("SELECT count(*) FROM in_name"))
    j.data["tel"] = j.value("SELECT tel FROM mycompany")


def scan_two_books(j):
    j.data["books"] = j.sql("SELECT code, txm_code FROM wzdm ORDER BY code LIMIT 2")
    for i, (code, barcode) in enumerate(j.data["books"]):
        j.click("text", "条形码扫描")
        j.type(barcode)
        j.key("Return")
        j.expect_cell(GRID, i, "图书代码", code)


def no_document_stored(j):
    n = int(j.value("SELECT count(*) FROM in_name"))
    return None if n == j.data["documents"] else "Esc stored a document (%d headers, were %d)" % (
        n, j.data["documents"])


def ok_saves(question):
    """Whether OK on the question stores the edit ("存盘么?") or drops it ("...确定要退出吗?", "放弃")."""
    if "退出" in question or "放弃" in question:
        return False
    return "存盘" in question or "保存" in question


def answer_company_question(j):
    """OK on the question: the telephone number is stored if the question offered to save, else dropped."""
    text = j.expect_question("操作提示", "确定")
    j.wait_closed(COMPANY)
    tel = j.value("SELECT tel FROM mycompany")
    want = "0571-11112222" if ok_saves(text) else j.data["tel"]
    if tel != want:
        j.fail("after OK on '%s' the stored telephone is '%s', expected '%s'" % (text, tel, want))


def answer_codes_question(j):
    text = j.expect_question("操作提示", "确定")
    j.wait_closed(CODES)
    stored = int(j.value("SELECT count(*) FROM department WHERE department = ?", ("Test",)))
    if stored != (1 if ok_saves(text) else 0):
        j.fail("after OK on '%s' the department typed is %s" % (text, "stored" if stored else "not stored"))


STEPS = [
    (remember,),
    ("start",),
    ("wait_window", "用户注册"),
    ("key", "Escape"),
    ("still_open", "用户注册"),
    ("expect_running",),
] + harness.LOGON[2:] + [
    # Stock-in window with two unsaved lines.
    ("click", "push button", "进仓单"),
    ("wait_window", WINDOW),
    (scan_two_books,),
    ("key", "Escape"),
    ("expect_question", "操作提示", "取消"),
    ("still_open", WINDOW),
    ("expect_rows", GRID, 2),
    ("key", "Escape"),
    ("expect_question", "操作提示", "确定"),
    ("wait_closed", WINDOW),
    ("check", "nothing stored", no_document_stored),
    # Company info with an edit.
    ("click", "push button", "本单位资料"),
    ("wait_window", COMPANY),
    ("fill", "text", "电话", "0571-11112222"),
    ("key", "Escape"),
    ("expect_question", "操作提示", "取消"),
    ("still_open", COMPANY),
    ("expect_value", "text", "电话", "0571-11112222"),
    ("key", "Escape"),
    (answer_company_question,),
    # A code list: unchanged it closes at once; changed it asks.
    ("click", "push button", "部门资料"),
    ("wait_window", CODES),
    ("key", "Escape"),
    ("wait_closed", CODES),
    ("click", "push button", "部门资料"),
    ("wait_window", CODES),
    ("click", "push button", "增加"),
    ("fill", "text", "部门", "Test"),
    ("fill", "text", "简称", "TS"),
    ("key", "Escape"),
    ("expect_question", "操作提示", "取消"),
    ("still_open", CODES),
    ("key", "Escape"),
    (answer_codes_question,),
    # The main window.
    ("key", "Escape"),
    ("expect_message", QUIT, "确定"),
    ("expect_exit",),
]

if __name__ == "__main__":
    harness.main("escape", STEPS, setup=harness.demo_data())
