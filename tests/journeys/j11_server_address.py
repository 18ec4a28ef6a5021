"""The server address, set by hand with setaddr, is where the client then finds its data.

  setaddr           opens with "." in its box; an empty box is refused (ip地址不能为空) and ip.txt keeps
                    its line; the typed address, confirmed with Enter, is written as the one GBK line of
                    ip.txt (ip地址修改完毕) and the window stays; 退出 ends it
  client            started afterwards in the same program directory, logs on to the shop's database at
                    that address (at the address it had before there was none), not to a new one
"""

import os
import subprocess

import harness

TITLE = "修改ip地址或服务器名"
BOX = "请输入服务器名或者IP地址"


def setaddr_bin(j):
    # ctest names the program; run by hand, it lies in the build folder beside the client's.
    return os.environ.get("KOLVA_SETADDR") or os.path.join(os.path.dirname(j.kolvactl_bin), "..", "..", "tools",
                                                           "setaddr")


def shared_database(j):
    """The shop's data lives elsewhere: a folder of its own (SQLite) or the server on its port (PostgreSQL);
    ip.txt of the program directory names a place where there is none."""
    if j.engine_kind == "sqlite":
        place = os.path.join(j.tmp, "shared")
        os.makedirs(place)
    else:
        place = "127.0.0.1:%s" % j.engine.port
    with open(os.path.join(j.progdir, "ip.txt"), "wb") as f:
        f.write(place.encode() + b"\r\n")
    j.kolvactl("demo-data", "--books", "20", "--days", "1", "--documents-per-day", "1")
    with open(os.path.join(j.progdir, "ip.txt"), "wb") as f:
        f.write(b"no-such-place\r\n")
    j.data["place"] = place


def start_setaddr(j):
    log = open(os.path.join(j.shots, "setaddr.log"), "ab")
    j.proc = subprocess.Popen([setaddr_bin(j)], cwd=j.progdir, env=j.client_env(), stdout=log,
                              stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
    j.exit_expected = False
    j.known_windows = set()
    j.app(timeout=30)


def ip_txt_is(want):
    def check(j):
        with open(os.path.join(j.progdir, "ip.txt"), "rb") as f:
            got = f.read()
        expected = (want if isinstance(want, bytes) else j.data[want].encode("gbk") + b"\r\n")
        if got != expected:
            j.fail("ip.txt holds %r, expected %r" % (got, expected))
    check.__name__ = "ip_txt_is"
    return check


def type_place(j):
    j.type(j.data["place"])


def no_new_database(j):
    # Reaching the main window already says the client connected at the new address: at "no-such-place"
    # it could not have. It must not have made a database of its own either.
    if os.path.exists(os.path.join(j.progdir, "kolva_shu.db")):
        j.fail("the client made a new database in its program directory instead of using the one at the address")


STEPS = [
    (start_setaddr,),
    ("wait_window", TITLE),
    ("expect_value", "text", BOX, "."),
    # An empty box is refused; nothing is written.
    ("key", "ctrl+a"),
    ("key", "BackSpace"),
    ("key", "Return"),
    ("expect_message", "ip地址不能为空"),
    (ip_txt_is(b"no-such-place\r\n"),),
    # The address typed and confirmed with Enter.
    ("focus", "text", BOX),
    ("key", "ctrl+a"),
    (type_place,),
    ("key", "Return"),
    ("expect_message", "ip地址修改完毕"),
    (ip_txt_is("place"),),
    ("still_open", TITLE),
    ("click", "push button", "退出"),
    ("expect_exit",),
    # The client follows the address.
] + harness.LOGON + [
    (no_new_database,),
    ("key", "Escape"),
    ("expect_message", "确定要退出菜单吗?", {"key": "Return"}),
    ("expect_exit",),
]

if __name__ == "__main__":
    harness.main("server-address", STEPS, setup=shared_database)
