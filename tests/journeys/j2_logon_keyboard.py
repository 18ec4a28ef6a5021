"""Log-on with the keyboard only: Tab, arrow keys, Enter; Esc in the main window asks before ending."""

import harness

MAIN = "Orvik图书进销存"
QUIT = "确定要退出菜单吗?"

STEPS = [
    ("start",),
    ("wait_window", "用户注册"),
    ("focus", "combo box", "操作员"),
    ("key", "Down"),
    ("expect_value", "combo box", "操作员", "超级用户"),
    ("focus", "password text", "密码"),
    ("key", "Return"),
    ("wait_window", MAIN),
    # Esc asks; Esc on the question answers Cancel and the program stays.
    ("key", "Escape"),
    ("expect_message", QUIT, {"key": "Escape"}),
    ("still_open", MAIN),
    ("expect_running",),
    # Esc again, Enter takes the default OK: the program ends.
    ("key", "Escape"),
    ("expect_message", QUIT, {"key": "Return"}),
    ("expect_exit",),
]

if __name__ == "__main__":
    harness.main("logon-keyboard", STEPS, setup=harness.demo_data())
