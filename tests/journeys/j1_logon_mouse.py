"""First start and log-on with the mouse only; Esc in the main window asks before the program ends."""

import os

import harness

MAIN = "Orvik图书进销存"
QUIT = "确定要退出菜单吗?"


def logged_on_operator(j):
    path = os.path.join(j.progdir, "name.txt")
    if not os.path.exists(path):
        return "name.txt was not written at log-on"
    got = harness.read_gbk_line(path)
    if got != "超级用户":
        return "name.txt holds '%s', expected '超级用户'" % got
    user = j.value("SELECT username FROM userunit")
    if user != "超级用户":
        return "userunit.username is '%s', expected '超级用户'" % user
    return None


STEPS = [
    ("start",),
    ("wait_window", "用户注册"),
    ("choose", "操作员", "超级用户"),
    ("expect_value", "password text", "密码", ""),
    ("click", "push button", "确定"),
    ("wait_window", MAIN),
    ("check", "log-on recorded", logged_on_operator),
    # Esc asks first; Cancel keeps the program and its main window.
    ("key", "Escape"),
    ("expect_message", QUIT, "取消"),
    ("still_open", MAIN),
    ("expect_running",),
    # OK ends the program.
    ("key", "Escape"),
    ("expect_message", QUIT, "确定"),
    ("expect_exit",),
]

if __name__ == "__main__":
    harness.main("logon-mouse", STEPS, setup=harness.demo_data())
