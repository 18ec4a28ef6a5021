"""Journeys through the client in a real X session.

A journey is a table of steps run against the real program: an Xvfb screen with openbox as window
manager, a D-Bus session with the accessibility bus, the client started in its program directory as a
user starts it, controls found through the AT-SPI tree by role and accessible name, input sent as real
X events through XTEST (xdotool). Checks read the accessibility tree, the database and the files.

Every journey runs on SQLite and, when the PostgreSQL test server is configured (KOLVA_TEST_PG*), on
PostgreSQL too; each engine in its own X session (a child process of the script, or one engine alone
with --engine, as ctest runs them).

Guards that hold for the whole journey:
  * a window or message box that no step expected fails the journey;
  * the same message shown twice in a row fails the journey;
  * the program ending when no step said it should fails the journey.

Run with Debian's /usr/bin/python3 (python3-pyatspi), e.g.
  /usr/bin/python3 tests/journeys/j1_logon_mouse.py --client build/client/client \
      --kolvactl build/client/cli/kolvactl --out build/tests/journeys
"""

import argparse
import os
import re
import select
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time
import traceback

# pyatspi binds to the accessibility bus of the D-Bus session found in the environment when it is
# first used, so it is imported only after the session is up (Session.start).
pyatspi = None
Atspi = None

# Every step waits for a condition: on the accessibility tree, the database, a file or the process. Its
# one ceiling is generous, since only a program that never gets there costs it; a busy machine makes a
# step slower, never wrong.
CEILING = 60.0
POLL = 0.1
# The exit code of a journey asked to run on an engine this machine does not offer (ctest: skipped).
SKIPPED = 77


class JourneyFailure(Exception):
    """A step found the program behaving differently from what the journey expects."""


# ---------------------------------------------------------------------------------------------------
# The X session: Xvfb, D-Bus with the accessibility bus, openbox.


class Session:
    def __init__(self, workdir, logdir):
        self.workdir = workdir
        self.logdir = logdir  # logs of the X server, the window manager and the buses, kept
        self.procs = []  # (name, Popen), stopped in reverse order
        self.env = dict(os.environ)
        self.display = None
        self.dbus_pid = None
        self.x = None
        self.focus = None

    def _spawn(self, name, argv, **kw):
        log = open(os.path.join(self.logdir, name + ".log"), "wb")
        p = subprocess.Popen(argv, env=self.env, stdout=log, stderr=subprocess.STDOUT,
                             stdin=subprocess.DEVNULL, start_new_session=True, **kw)
        self.procs.append((name, p))
        return p

    def start(self):
        global pyatspi, Atspi
        # Xvfb picks a free display number and writes it to the pipe: journeys may run in parallel.
        r, w = os.pipe()
        xlog = open(os.path.join(self.logdir, "xvfb.log"), "wb")
        x = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "1366x768x24", "-nolisten", "tcp",
                              "-noreset"], pass_fds=(w,), stdout=xlog, stderr=subprocess.STDOUT,
                             stdin=subprocess.DEVNULL, start_new_session=True)
        self.procs.append(("xvfb", x))
        os.close(w)
        number = b""
        deadline = time.time() + 30
        while time.time() < deadline and not number.endswith(b"\n"):
            chunk = os.read(r, 16)
            if not chunk:
                break
            number += chunk
        os.close(r)
        if not number.strip():
            raise JourneyFailure("Xvfb did not start (see xvfb.log)")
        self.display = ":" + number.decode().strip()
        self.env["DISPLAY"] = self.display
        for k in ("WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS", "QT_QPA_PLATFORM",
                  "XAUTHORITY", "SESSION_MANAGER"):
            self.env.pop(k, None)
        self.env["XDG_RUNTIME_DIR"] = self._dir("runtime", 0o700)
        self.env["HOME"] = self._dir("home")

        out = subprocess.run(["dbus-launch", "--sh-syntax", "--exit-with-x11"], env=self.env,
                             capture_output=True, text=True, timeout=30)
        if out.returncode != 0:
            raise JourneyFailure("dbus-launch failed: " + out.stderr)
        for line in out.stdout.splitlines():
            if "=" in line and line.startswith("DBUS_"):
                key, value = line.split("=", 1)
                value = value.rstrip(";").strip().strip("'")
                if key == "DBUS_SESSION_BUS_ADDRESS":
                    self.env[key] = value
                elif key == "DBUS_SESSION_BUS_PID":
                    self.dbus_pid = int(value)
        if "DBUS_SESSION_BUS_ADDRESS" not in self.env:
            raise JourneyFailure("dbus-launch gave no session address: " + out.stdout)

        self._spawn("at-spi-bus-launcher", ["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
        self._wait_for_a11y_bus()
        self._spawn("at-spi2-registryd", ["/usr/libexec/at-spi2-registryd"])
        self._spawn("openbox", ["openbox", "--sm-disable"])
        self._wait_for_window_manager()
        self.x = XLink(self.display)
        # The pointer rests in the corner, on no window's content: a window that opens or grows under a
        # resting pointer gets hover events a clerk at the keyboard does not make (the main window shows
        # the section the pointer is over, and a focus moved that way ends keyboard work in progress).
        subprocess.run(["xdotool", "mousemove", "0", "0"], env=self.env, capture_output=True, timeout=60)

        os.environ.update({k: v for k, v in self.env.items() if k in (
            "DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR")})
        os.environ.pop("AT_SPI_BUS_ADDRESS", None)
        import pyatspi as _pyatspi  # noqa: E402  (see the note at the top)
        from gi.repository import Atspi as _Atspi
        pyatspi, Atspi = _pyatspi, _Atspi
        self.focus = FocusEvents()

    def _dir(self, name, mode=0o755):
        d = os.path.join(self.workdir, name)
        os.makedirs(d, exist_ok=True)
        os.chmod(d, mode)
        return d

    def _wait_for_a11y_bus(self):
        deadline = time.time() + 20
        while time.time() < deadline:
            r = subprocess.run(["dbus-send", "--session", "--dest=org.a11y.Bus", "--print-reply",
                                "/org/a11y/bus", "org.a11y.Bus.GetAddress"], env=self.env, capture_output=True)
            if r.returncode == 0:
                return
            time.sleep(0.2)
        raise JourneyFailure("the accessibility bus (at-spi-bus-launcher) did not come up")

    def _wait_for_window_manager(self):
        deadline = time.time() + 20
        while time.time() < deadline:
            r = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.env,
                               capture_output=True, text=True)
            if r.returncode == 0 and "window id" in r.stdout:
                return
            time.sleep(0.2)
        raise JourneyFailure("openbox did not take the screen")

    def save_window_tree(self, path):
        """The X server's windows as it sees them (for a failure: mapped or not, managed or not)."""
        if self.display:
            with open(path, "wb") as f:
                subprocess.run(["xwininfo", "-root", "-tree"], env=self.env, stdout=f, stderr=subprocess.STDOUT,
                               timeout=60)

    def ended(self):
        """The programs of the desktop that are no longer running, with their exit status."""
        return ["%s (%s)" % (name, p.returncode) for name, p in self.procs if p.poll() is not None]

    def stop(self):
        if self.x is not None:
            self.x.close()
            self.x = None
        for name, p in reversed(self.procs):
            if p.poll() is None:
                try:
                    os.killpg(p.pid, signal.SIGTERM)
                except OSError:
                    pass
        for name, p in reversed(self.procs):
            try:
                p.wait(5)
            except subprocess.TimeoutExpired:
                try:
                    os.killpg(p.pid, signal.SIGKILL)
                except OSError:
                    pass
                p.wait(5)
        if self.dbus_pid:
            try:
                os.kill(self.dbus_pid, signal.SIGTERM)
            except OSError:
                pass
        self.procs = []


# ---------------------------------------------------------------------------------------------------
# Round trips through a program's X connection


class XLink:
    """Tells when a program has handled every X event sent to it so far.

    Input reaches a program as X events, which it handles in order. A window manager's ping
    (_NET_WM_PING, a client message the program answers on the root window) queued behind them is
    answered only once the program has read them; Qt hands input on to its widgets one pass of its
    event loop later, so a second ping, sent after the first answer, comes back once the input was
    handled and what it opened (a menu, a message box with its own event loop) is there."""

    def __init__(self, display):
        from Xlib import X, display as xdisplay, error as xerror
        self.X, self.xerror = X, xerror
        self.d = xdisplay.Display(display)
        # A window gone between finding it and pinging it is noticed by the check below, not here.
        self.d.set_error_handler(lambda *args: None)
        self.root = self.d.screen().root
        self.root.change_attributes(event_mask=X.StructureNotifyMask)
        # No key repeats: a busy machine can hold xdotool between a key's press and its release for longer
        # than the repeat delay, and the program then reads the key several times (an Alt read twice
        # opens the menu bar and closes it again; a Tab or an arrow goes one step too far).
        self.d.change_keyboard_control(auto_repeat_mode=X.AutoRepeatModeOff)
        self.d.sync()
        self.protocols = self.d.intern_atom("WM_PROTOCOLS")
        self.ping_atom = self.d.intern_atom("_NET_WM_PING")
        self.pid_atom = self.d.intern_atom("_NET_WM_PID")
        self.serial = 0
        self.known = {}  # process id -> a window of the process
        self.display_name = display
        self._x11 = None  # libX11 and its connection, for screenshots
        self._name_atoms = None
        self._wm_state = None

    def _window_of(self, pid):
        """A window the process made (Qt names its process on each of them), the showing ones first."""
        w = self.known.get(pid)
        if w is not None and self._exists(w):
            return w
        found = []

        def visit(win):
            try:
                prop = win.get_full_property(self.pid_atom, self.X.AnyPropertyType)
                if prop is not None and len(prop.value) and int(prop.value[0]) == pid:
                    found.append((win.get_attributes().map_state != self.X.IsViewable, win.id, win))
                for c in win.query_tree().children:
                    visit(c)
            except self.xerror.XError:
                pass

        visit(self.root)
        found.sort(key=lambda f: f[:2])
        self.known[pid] = found[0][2] if found else None
        return self.known[pid]

    def _exists(self, w):
        try:
            w.get_attributes()
            return True
        except self.xerror.XError:
            return False

    def _answered(self, serial):
        from Xlib import X
        while self.d.pending_events():
            e = self.d.next_event()
            if e.type == X.ClientMessage and e.client_type == self.protocols:
                fmt, data = e.data
                if data[0] == self.ping_atom and data[1] == serial:
                    return True
        return False

    def ping(self, pid, alive, deadline):
        """One round trip; False when the program has ended (alive() says so) before it answered, None
        when the deadline passed."""
        from Xlib import protocol
        while True:
            w = self._window_of(pid)
            if w is None:
                # No window yet (starting) or none any more (ending): no input of ours waits in it.
                return bool(alive())
            self.serial = (self.serial + 1) & 0x7fffffff
            serial = self.serial
            w.send_event(protocol.event.ClientMessage(window=w, client_type=self.protocols,
                                                      data=(32, [self.ping_atom, serial, w.id, 0, 0])),
                         event_mask=0)
            self.d.flush()
            checked = time.time()
            while True:
                if self._answered(serial):
                    return True
                if not alive():
                    return False
                if time.time() > deadline:
                    return None
                select.select([self.d.fileno()], [], [], POLL)
                if time.time() - checked > 1.0:
                    checked = time.time()
                    if not self._exists(w):
                        break  # the window went away before it answered: ask another one

    def window_manager_behind(self, pid):
        """The windows of the process the window manager has not caught up with: shown but not managed
        yet, or hidden but still managed. The window manager hands the keyboard around as it manages and
        lets go of windows, and a key pressed meanwhile can go astray."""
        if self._wm_state is None:
            self._wm_state = self.d.intern_atom("WM_STATE")
        behind = []

        def visit(win, depth):
            try:
                prop = win.get_full_property(self.pid_atom, self.X.AnyPropertyType)
                if prop is not None and len(prop.value) and int(prop.value[0]) == pid:
                    attrs = win.get_attributes()
                    if not attrs.override_redirect:
                        state = win.get_full_property(self._wm_state, self._wm_state)
                        managed = state is not None and len(state.value) and int(state.value[0]) != 0
                        if (attrs.map_state == self.X.IsViewable) != bool(managed):
                            behind.append(win.id)
                    return
                if depth < 3:
                    for c in win.query_tree().children:
                        visit(c, depth + 1)
            except self.xerror.XError:
                pass

        visit(self.root, 0)
        return behind

    def keep_keys_for(self, text):
        """Gives every character of text outside the keyboard map a key of its own for the rest of the
        session; True when the map changed. xdotool types such a character by mapping it onto a spare
        key for the moment of the key press, and a program that reads the map after it was put back
        (Qt fetches it anew when told it changed) gets another character or none."""
        def keysym(ch):
            cp = ord(ch)
            return cp if cp <= 0xff else 0x1000000 + cp
        first = self.d.display.info.min_keycode
        count = self.d.display.info.max_keycode - first + 1
        mapping = self.d.get_keyboard_mapping(first, count)
        present = {ks for row in mapping for ks in row}
        need = []
        for ch in text:
            if ord(ch) > 0x7e and keysym(ch) not in present and keysym(ch) not in need:
                need.append(keysym(ch))
        if not need:
            return False
        free = [first + i for i, row in enumerate(mapping) if not any(row)]
        width = len(mapping[0]) if mapping else 2
        for code, ks in zip(free, need):
            self.d.change_keyboard_mapping(code, [(ks,) * width])
        self.d.sync()
        return True

    def focus_title(self):
        """The title of the top-level window that has the X keyboard focus ("" when none has)."""
        if self._name_atoms is None:
            self._name_atoms = (self.d.intern_atom("_NET_WM_NAME"), self.d.intern_atom("UTF8_STRING"))
        net_name, utf8 = self._name_atoms
        try:
            w = self.d.get_input_focus().focus
            for _ in range(8):
                if not hasattr(w, "get_full_property"):
                    return ""  # PointerRoot or None
                prop = w.get_full_property(net_name, utf8)
                if prop is not None:
                    v = prop.value
                    return v.decode("utf-8", "replace") if isinstance(v, bytes) else str(v)
                parent = w.query_tree().parent
                if not parent or parent.id == self.root.id:
                    return ""
                w = parent
        except self.xerror.XError:
            return ""
        return ""

    def screenshot(self, path):
        """The whole screen as a PNG file, read through libX11 (python-xlib decodes an image of the screen
        in Python, some ten times slower)."""
        import ctypes
        import struct
        import zlib
        if self._x11 is None:
            x = ctypes.cdll.LoadLibrary("libX11.so.6")
            x.XOpenDisplay.restype = ctypes.c_void_p
            x.XOpenDisplay.argtypes = [ctypes.c_char_p]
            x.XDefaultRootWindow.restype = ctypes.c_ulong
            x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
            x.XGetImage.restype = ctypes.c_void_p
            x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                    ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
            x.XFree.argtypes = [ctypes.c_void_p]
            x.XCloseDisplay.argtypes = [ctypes.c_void_p]
            dpy = x.XOpenDisplay(self.display_name.encode())
            if not dpy:
                raise JourneyFailure("cannot open the display %s for a screenshot" % self.display_name)
            self._x11 = (x, dpy)
        x, dpy = self._x11

        class XImage(ctypes.Structure):
            _fields_ = [(n, ctypes.c_int) for n in ("width", "height", "xoffset", "format")] + [
                ("data", ctypes.c_void_p)] + [(n, ctypes.c_int) for n in (
                    "byte_order", "bitmap_unit", "bitmap_bit_order", "bitmap_pad", "depth", "bytes_per_line",
                    "bits_per_pixel")]

        g = self.root.get_geometry()
        p = x.XGetImage(dpy, x.XDefaultRootWindow(dpy), 0, 0, g.width, g.height, 0xffffffff, 2)  # ZPixmap
        if not p:
            raise JourneyFailure("the screen could not be read for a screenshot")
        try:
            im = XImage.from_address(p)
            if im.bits_per_pixel != 32 or im.byte_order != 0:
                raise JourneyFailure("screenshots read 32-bit little-endian screens; this one has %d bits, order %d" % (
                    im.bits_per_pixel, im.byte_order))
            w, h, stride = im.width, im.height, im.bytes_per_line
            data = ctypes.string_at(im.data, stride * h)
        finally:
            x.XFree(XImage.from_address(p).data)
            x.XFree(p)
        rows = []
        for y in range(h):
            px = data[y * stride:y * stride + w * 4]
            rgb = bytearray(w * 3)
            rgb[0::3], rgb[1::3], rgb[2::3] = px[2::4], px[1::4], px[0::4]
            rows.append(b"\x00" + rgb)

        def chunk(kind, body):
            return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xffffffff)

        png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
               chunk(b"IDAT", zlib.compress(b"".join(rows), 1)) + chunk(b"IEND", b""))
        with open(path, "wb") as f:
            f.write(png)

    def close(self):
        if self._x11 is not None:
            self._x11[0].XCloseDisplay(self._x11[1])
            self._x11 = None
        try:
            self.d.close()
        except Exception:
            pass


# ---------------------------------------------------------------------------------------------------
# Database engines


class Engine:
    """Where a journey's data lives and how the client and the checks reach it."""

    def __init__(self, kind, name, progdir):
        self.kind = kind
        self.progdir = progdir
        self.dbname = None
        if kind == "postgres":
            self.host = os.environ.get("KOLVA_TEST_PGHOST", "127.0.0.1")
            self.port = os.environ["KOLVA_TEST_PGPORT"]
            self.user = os.environ["KOLVA_TEST_PGUSER"]
            self.password = os.environ["KOLVA_TEST_PGPASSWORD"]
            self.dbname = "kj_%d_%s" % (os.getpid(), name.replace("-", "_"))

    def client_env(self, config):
        env = {"KOLVA_CONFIG": config}
        if self.kind == "postgres":
            env.update(KOLVA_DB_DRIVER="postgres", KOLVA_DB_USER=self.user, KOLVA_DB_PASSWORD=self.password,
                       KOLVA_DB_PORT=str(self.port), KOLVA_DB_NAME=self.dbname)
        else:
            env.update(KOLVA_DB_DRIVER="sqlite")
        return env

    def create(self):
        with open(os.path.join(self.progdir, "ip.txt"), "wb") as f:
            f.write(b"127.0.0.1\r\n" if self.kind == "postgres" else b".\r\n")
        if self.kind == "postgres":
            self._psql("postgres", "DROP DATABASE IF EXISTS %s" % self.dbname)
            self._psql("postgres", "CREATE DATABASE %s ENCODING 'UTF8' TEMPLATE template0" % self.dbname)

    def drop(self):
        if self.kind == "postgres":
            try:
                self._psql("postgres", "DROP DATABASE IF EXISTS %s WITH (FORCE)" % self.dbname)
            except JourneyFailure as e:
                print("warning: " + str(e), file=sys.stderr)

    def _psql(self, db, sql):
        env = dict(os.environ, PGPASSWORD=self.password)
        r = subprocess.run(["psql", "-X", "-q", "-v", "ON_ERROR_STOP=1", "-At", "-F", "\t", "-h", self.host,
                            "-p", str(self.port), "-U", self.user, "-d", db, "-c", sql],
                           env=env, capture_output=True, text=True, timeout=60)
        if r.returncode != 0:
            raise JourneyFailure("psql failed on %r: %s" % (sql, r.stderr.strip()))
        return r.stdout

    @staticmethod
    def _literal(v):
        if v is None:
            return "NULL"
        if isinstance(v, (int, float)):
            return repr(v)
        return "'" + str(v).replace("'", "''") + "'"

    def sql(self, query, params=()):
        """Rows of a query; '?' marks parameters. PostgreSQL values come back as text."""
        if self.kind == "postgres":
            parts = query.split("?")
            if len(parts) - 1 != len(params):
                raise ValueError("parameter count does not match: " + query)
            text = parts[0] + "".join(self._literal(p) + rest for p, rest in zip(params, parts[1:]))
            out = self._psql(self.dbname, text)
            return [tuple(line.split("\t")) for line in out.splitlines() if line != ""]
        # A short-lived connection: a check never holds the database while the program works on it.
        con = sqlite3.connect(os.path.join(self.progdir, "kolva_shu.db"), timeout=10)
        try:
            return [tuple(r) for r in con.execute(query, params).fetchall()]
        finally:
            con.close()

    def value(self, query, params=()):
        rows = self.sql(query, params)
        return rows[0][0] if rows else None

    def execute(self, query, params=()):
        """A statement that changes data, committed at once."""
        if self.kind == "postgres":
            self.sql(query, params)
            return
        con = sqlite3.connect(os.path.join(self.progdir, "kolva_shu.db"), timeout=10)
        try:
            con.execute(query, params)
            con.commit()
        finally:
            con.close()


# ---------------------------------------------------------------------------------------------------
# Accessible objects


def _states(obj):
    try:
        return obj.getState()
    except Exception:
        return None


def is_showing(obj):
    s = _states(obj)
    return bool(s) and s.contains(pyatspi.STATE_SHOWING) and s.contains(pyatspi.STATE_VISIBLE)


def has_state(obj, state_name):
    s = _states(obj)
    return bool(s) and s.contains(getattr(pyatspi, "STATE_" + state_name.upper()))


def role(obj):
    try:
        return obj.getRoleName()
    except Exception:
        return "?"


def name(obj):
    try:
        return obj.name or ""
    except Exception:
        return ""


def labels_of(obj):
    """Texts of the labels that label the control (QLabel buddies, form layout labels)."""
    out = []
    try:
        for rel in obj.getRelationSet():
            if rel.getRelationType() == pyatspi.RELATION_LABELLED_BY:
                for i in range(rel.getNTargets()):
                    t = rel.getTarget(i)
                    if t is not None:
                        out.append(name(t))
    except Exception:
        pass
    return out


def extents(obj):
    e = obj.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return e.x, e.y, e.width, e.height


def children(obj):
    try:
        return [c for c in obj if c is not None]
    except Exception:
        return []


# Containers whose children are cells or items: walked only when a cell or an item is looked for.
_ITEM_CONTAINERS = {"table", "tree table", "list", "tree", "list box"}
_ITEM_ROLES = {"table cell", "list item", "tree item", "column header", "row header"}


def walk(obj, items=False, depth=0):
    yield obj, depth
    if role(obj) in _ITEM_CONTAINERS and not items and depth > 0:
        return
    for c in children(obj):
        yield from walk(c, items, depth + 1)


def describe(obj):
    lab = labels_of(obj)
    text = "[%s] '%s'" % (role(obj), name(obj))
    if lab:
        text += " labelled by %s" % ", ".join("'%s'" % l for l in lab)
    try:
        d = obj.description
        if d:
            text += " description '%s'" % d
    except Exception:
        pass
    return text


def tree_text(obj, items=False, limit=400):
    lines = []
    for o, d in walk(obj, items):
        if d > 0 and not is_showing(o):
            continue
        flags = []
        if has_state(o, "focused"):
            flags.append("focused")
        if d > 0 and not has_state(o, "enabled"):
            flags.append("disabled")
        value = read_text(o) if role(o) in ("text", "password text", "entry", "spin button") else None
        lines.append("  " * d + describe(o) + (" = '%s'" % value if value else "") +
                     (" (%s)" % ", ".join(flags) if flags else ""))
        if len(lines) >= limit:
            lines.append("  ... (tree cut at %d lines)" % limit)
            break
    return "\n".join(lines)


def read_text(obj):
    """What the control shows: the text of an edit, the chosen entry of a combo box, a label's text."""
    r = role(obj)
    if r == "combo box":
        for c in children(obj):
            if role(c) in ("text", "entry"):
                return read_text(c)
        # A combo box without an edit: Qt names it by its current entry, and by its label when empty.
        n = name(obj)
        return "" if n in labels_of(obj) else n
    try:
        t = obj.queryText()
        return t.getText(0, -1)
    except Exception:
        pass
    return name(obj)


def matches(obj, want_role, want_name):
    if want_role and role(obj) != want_role:
        return False
    if want_name is None:
        return True
    return name(obj) == want_name or want_name in labels_of(obj)


def clear_cache(obj):
    try:
        obj.clear_cache()
    except Exception:
        try:
            Atspi.Accessible.clear_cache(obj)
        except Exception:
            pass


class FocusEvents:
    """The controls that took the keyboard focus, newest last, as the programs announce them on the
    accessibility bus. Finding the focused control by walking a window's tree costs a bus round trip
    for every object in it; the announcement names it at once (and is checked against its state)."""

    def __init__(self):
        from gi.repository import GLib
        self.context = GLib.MainContext.default()
        self.recent = []
        pyatspi.Registry.registerEventListener(self._event, "object:state-changed:focused")

    def _event(self, event):
        if event.detail1:
            self.recent.append(event.source)
            del self.recent[:-8]

    def newest(self):
        """The newest announcement received; a round trip with the program just before makes sure that
        what it announced before it answered has arrived."""
        while self.context.pending():
            self.context.iteration(False)
        return self.recent[-1] if self.recent else None


def top_window(obj, limit=60):
    """The window (child of the application) that holds obj."""
    for _ in range(limit):
        try:
            parent = obj.parent
        except Exception:
            return None
        if parent is None or role(parent) == "application":
            return obj
        obj = parent
    return None


# ---------------------------------------------------------------------------------------------------
# The journey


class Journey:
    def __init__(self, name, engine_kind, client, kolvactl, out):
        self.name = name
        self.engine_kind = engine_kind
        self.client_bin = os.path.abspath(client)
        self.kolvactl_bin = os.path.abspath(kolvactl)
        self.label = "%s-%s" % (name, engine_kind)
        self.tmp = tempfile.mkdtemp(prefix="kolva-journey-%s-" % self.label)
        self.progdir = os.path.join(self.tmp, "program")
        os.makedirs(self.progdir)
        self.files = os.path.join(self.tmp, "files")  # where the clerk keeps exported files
        os.makedirs(self.files)
        self.config = os.path.join(self.tmp, "kolva.conf")
        self.shots = os.path.join(os.path.abspath(out), self.label)
        shutil.rmtree(self.shots, ignore_errors=True)
        os.makedirs(self.shots)
        self.shot_no = 0
        self.session = Session(self.tmp, self.shots)
        self.engine = Engine(engine_kind, name, self.progdir)
        self.proc = None  # the client under test
        self.others = []  # further programs started by the journey
        self.known_windows = set()  # titles of windows the journey has waited for
        self.exit_expected = False
        self.last_message = None  # text of the last message box answered
        self.messages = []  # every message box answered, in order
        self.window = None  # the window steps work in (last waited for)
        self.step_no = 0
        self.data = {}  # values steps hand to later steps
        self.found = {}  # (window, role, name) -> the control find() returned

    # --- environment -------------------------------------------------------------------------------

    def client_env(self, instance=None, extra=None):
        env = dict(self.session.env)
        env.update(self.engine.client_env(self.config))
        env.update(QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb",
                   KOLVA_INSTANCE_NAME=instance or "kolva-journey-" + self.label, LANG="C.UTF-8")
        env.pop("KOLVA_MESSAGE_LOG", None)
        if extra:
            env.update(extra)
        return env

    def kolvactl(self, *args, expect=0):
        env = dict(os.environ)
        env.update(self.engine.client_env(self.config))
        env.pop("DISPLAY", None)
        env["QT_QPA_PLATFORM"] = "offscreen"
        r = subprocess.run([self.kolvactl_bin] + list(args), cwd=self.progdir, env=env, capture_output=True,
                           timeout=300)
        out = r.stdout.decode("utf-8", "replace")
        err = r.stderr.decode("utf-8", "replace")
        if expect is not None and r.returncode != expect:
            raise JourneyFailure("kolvactl %s ended with %d (expected %d)\nstdout: %s\nstderr: %s" % (
                " ".join(args), r.returncode, expect, out.strip(), err.strip()))
        return out

    def sql(self, query, params=()):
        return self.engine.sql(query, params)

    def value(self, query, params=()):
        return self.engine.value(query, params)

    def execute(self, query, params=()):
        self.engine.execute(query, params)

    # --- reporting ---------------------------------------------------------------------------------

    def fail(self, message, obj=None):
        raise JourneyFailure(message)

    def screenshot(self, what="screen"):
        self.shot_no += 1
        safe = "".join(ch if ch.isalnum() or ch in "-_" else "_" for ch in what)[:60]
        path = os.path.join(self.shots, "%02d-%s.png" % (self.shot_no, safe))
        if self.session.x is None:
            return None  # the X session is not up (yet)
        self.session.x.screenshot(path)
        print("    screenshot %s" % path)
        return path

    # --- the program -------------------------------------------------------------------------------

    def start_client(self, extra_env=None):
        log = open(os.path.join(self.shots, "client.log"), "ab")
        self.proc = subprocess.Popen([self.client_bin], cwd=self.progdir, env=self.client_env(extra=extra_env),
                                     stdout=log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
        self.exit_expected = False
        self.known_windows = set()

    def start_second_client(self, instance, log_name="client2.log"):
        log = open(os.path.join(self.shots, log_name), "ab")
        p = subprocess.Popen([self.client_bin], cwd=self.progdir, env=self.client_env(instance=instance),
                             stdout=log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
        self.others.append(p)
        return p

    def sync(self, proc=None):
        """Waits until the program (or another one the journey started) has handled all input sent so
        far; returns at once when it has ended: whether it should have is for the step to say."""
        proc = proc or self.proc
        if proc is None or proc.poll() is not None:
            return
        deadline = time.time() + CEILING
        for _ in range(2):
            r = self.session.x.ping(proc.pid, lambda: proc.poll() is None, deadline)
            if r is None:
                self.screenshot("not-answering")
                self.fail("the program has not handled its input within %.0f s" % CEILING)
            if r is False:
                return

    def check_alive(self, doing):
        if self.proc is None:
            self.fail("the client was not started")
        code = self.proc.poll()
        if code is not None and not self.exit_expected:
            self.fail("the program ended (exit status %s) while %s" % (code, doing))

    def app(self, pid=None, timeout=CEILING):
        """The client's accessible application, found by its process id."""
        pid = pid or self.proc.pid
        deadline = time.time() + timeout
        while True:
            desktop = pyatspi.Registry.getDesktop(0)
            clear_cache(desktop)
            for a in children(desktop):
                try:
                    if a.get_process_id() == pid:
                        clear_cache(a)
                        return a
                except Exception:
                    continue
            if pid == self.proc.pid:
                self.check_alive("waiting for it on the accessibility bus")
            if time.time() > deadline:
                self.fail("the program (pid %d) did not appear on the accessibility bus within %.0f s; is "
                          "QT_LINUX_ACCESSIBILITY_ALWAYS_ON honoured?" % (pid, timeout))
            time.sleep(POLL)

    def windows(self, pid=None):
        """Showing top-level windows of the program (message boxes included)."""
        return [w for w in children(self.app(pid)) if is_showing(w)]

    @staticmethod
    def is_message_box(w):
        return role(w) == "alert"

    @staticmethod
    def message_text(w):
        texts = [name(o) for o, _ in walk(w) if role(o) == "label" and name(o)]
        return "\n".join(texts)

    def active_window(self):
        wins = self.windows()
        for w in wins:
            if has_state(w, "active"):
                return w
        # Without an active window (focus in a popup), the window the journey last waited for.
        for w in wins:
            if self.window is not None and name(w) == self.window:
                return w
        return wins[-1] if wins else None

    def window_by_title(self, title):
        for w in self.windows():
            if name(w).startswith(title) and not self.is_message_box(w):
                return w
        return None

    # --- guards ------------------------------------------------------------------------------------

    def guard(self, doing):
        """No unexpected window, no message box nobody waits for, the program still running."""
        self.check_alive(doing)
        for w in self.windows():
            if self.is_message_box(w):
                text = self.message_text(w)
                self.screenshot("unexpected-message")
                if self.last_message is not None and text == self.last_message:
                    self.fail("the message '%s' was shown twice in a row (before %s)" % (text, doing))
                self.fail("unexpected message box '%s': '%s' (before %s)" % (name(w), text, doing))
            if not any(name(w).startswith(t) for t in self.known_windows):
                self.screenshot("unexpected-window")
                self.fail("unexpected window [%s] '%s' (before %s); windows the journey knows: %s\n%s" % (
                    role(w), name(w), doing, sorted(self.known_windows), tree_text(w)))

    # --- finding -----------------------------------------------------------------------------------

    def scope(self, window=None):
        if window is None:
            w = self.active_window()
            if w is None:
                self.fail("the program shows no window")
            return w
        w = self.window_by_title(window)
        if w is None:
            self.fail("window '%s' is not showing; showing: %s" % (
                window, [name(x) for x in self.windows()]))
        return w

    def find_all(self, role_name, acc_name, window=None, items=None):
        w = self.scope(window)
        if items is None:
            items = role_name in _ITEM_ROLES
        return [o for o, d in walk(w, items) if d > 0 and matches(o, role_name, acc_name) and is_showing(o)]

    def find(self, role_name, acc_name, window=None, timeout=CEILING, enabled=None):
        deadline = time.time() + timeout
        key = (window, role_name, acc_name)
        while True:
            self.check_alive("looking for [%s] '%s'" % (role_name, acc_name))
            # The control found last time, when it still is what was asked for: walking a window's tree
            # costs a bus round trip for every object in it.
            o = self.found.get(key)
            try:
                if o is not None and matches(o, role_name, acc_name) and is_showing(o) and \
                        (enabled is None or has_state(o, "enabled") == enabled) and \
                        top_window(o) == self.scope(window):
                    return o
            except JourneyFailure:
                pass
            try:
                found = self.find_all(role_name, acc_name, window)
            except JourneyFailure:
                found = []
            if enabled is not None:
                found = [o for o in found if has_state(o, "enabled") == enabled]
            if found:
                self.found[key] = found[0]
                return found[0]
            if time.time() > deadline:
                w = None
                try:
                    w = self.scope(window)
                except JourneyFailure:
                    pass
                self.screenshot("not-found")
                self.fail("no %s[%s] named '%s' in window '%s' within %.0f s. A control a clerk uses needs an "
                          "accessible name (its label). Tree of the window:\n%s" % (
                              "enabled " if enabled else "", role_name, acc_name, name(w) if w else "?", timeout,
                              tree_text(w) if w else "(no window)"))
            time.sleep(POLL)

    def focused(self, window=None):
        """The control with the keyboard focus. A table keeps a "focused" current cell even without the
        focus; such a cell counts only while its table has the focus."""
        w = self.scope(window)  # a round trip with the program, before its announcements are read
        got = self._focused_announced(w)
        return got if got is not None else self._focused_walk(w)

    def _focused_announced(self, w):
        o = self.session.focus.newest()
        if o is not None and has_state(o, "focused") and is_showing(o) and top_window(o) == w:
            if role(o) in _ITEM_ROLES:
                if has_state(o.parent, "focused"):
                    return o
            elif role(o) in _ITEM_CONTAINERS:
                for c in children(o):
                    if role(c) in _ITEM_ROLES and has_state(c, "focused") and is_showing(c):
                        return c
                return o
            else:
                # A control made of others (an editable combo box and its edit): the deepest one, as
                # the tree shows it.
                deeper = True
                while deeper:
                    deeper = False
                    for c in children(o):
                        if role(c) not in _ITEM_ROLES and has_state(c, "focused") and is_showing(c):
                            o, deeper = c, True
                            break
                return o
        return None

    def _focused_walk(self, w):
        # Nothing announced, or not what the tree says now: the tree decides.
        found = [o for o, d in walk(w, items=True) if d > 0 and has_state(o, "focused") and is_showing(o)]
        # Containers of the focused control may say "focused" too: the deepest one is the control.
        controls = [o for o in found if role(o) not in _ITEM_ROLES]
        if not controls:
            return None
        o = controls[-1]
        if role(o) in _ITEM_CONTAINERS:
            for c in found:
                if role(c) in _ITEM_ROLES and c.parent == o:
                    return c
        return o

    # --- input -------------------------------------------------------------------------------------

    def xdotool(self, *args):
        r = subprocess.run(["xdotool"] + [str(a) for a in args], env=self.session.env, capture_output=True,
                           text=True, timeout=60)
        if r.returncode != 0:
            self.fail("xdotool %s failed: %s" % (" ".join(map(str, args)), r.stderr.strip()))

    def click_at(self, x, y, button=1):
        self.xdotool("mousemove", "--sync", x, y)
        self.sync()
        self.xdotool("click", button)
        self.sync()

    def click_obj(self, obj, button=1):
        x, y, w, h = extents(obj)
        if w <= 0 or h <= 0:
            self.fail("%s has no place on the screen (extents %s)" % (describe(obj), (x, y, w, h)))
        self.click_at(x + w // 2, y + h // 2, button)

    def keyboard_on_active_window(self):
        """Waits until the window manager has caught up with the program's windows and the X keyboard
        focus is on the window the program shows as active. A program whose modal window just opened
        over another hands the focus on from the one the window manager gave it to, and a key sent
        meanwhile lands in the blocked window and is dropped."""
        deadline = time.time() + CEILING
        while self.proc is not None and self.proc.poll() is None and self.session.x.window_manager_behind(self.proc.pid):
            if time.time() > deadline:
                self.screenshot("window-manager-behind")
                self.fail("the window manager has not caught up with the program's windows %s in %.0f s" % (
                    self.session.x.window_manager_behind(self.proc.pid), CEILING))
            time.sleep(POLL)
        while True:
            active = [w for w in self.windows() if has_state(w, "active")]
            if not active:
                return  # no window of it has the keyboard: the step waiting for one says so
            got = self.session.x.focus_title()
            if got == name(active[0]):
                return
            if time.time() > deadline:
                self.screenshot("keyboard-elsewhere")
                self.fail("the window '%s' shows as active, but the keyboard is on '%s' for %.0f s" % (
                    name(active[0]), got, CEILING))
            time.sleep(POLL)

    def press(self, *keys):
        for k in keys:
            self.keyboard_on_active_window()
            if k.lower() in ("alt", "ctrl", "shift", "super"):
                # A modifier pressed alone (Alt opens the menu bar) goes down and up as a hand presses it:
                # the program handles the press before the release arrives. Read in one go, a release
                # coming right after the press turned the menu bar on and at once off again.
                self.xdotool("keydown", k)
                self.sync()
                self.xdotool("keyup", k)
            else:
                self.xdotool("key", "--clearmodifiers", k)
            self.sync()

    def write(self, text):
        if self.session.x.keep_keys_for(text):
            self.sync()  # the program has read the new keyboard map
        self.keyboard_on_active_window()
        self.xdotool("type", "--clearmodifiers", text)
        self.sync()

    # --- steps -------------------------------------------------------------------------------------
    # Each method below is a step verb usable in a journey's table.

    def start(self, extra_env=None):
        self.start_client(extra_env)
        self.app()

    def wait_window(self, title, timeout=CEILING, active=True):
        """Waits until a window whose title starts with title shows and, unless active is False, has
        the keyboard (what is typed next goes to it); a message box meanwhile fails."""
        deadline = time.time() + timeout
        self.known_windows.add(title)
        while True:
            self.check_alive("waiting for window '%s'" % title)
            wins = self.windows()
            for w in wins:
                if self.is_message_box(w):
                    self.screenshot("message-instead-of-window")
                    self.fail("waiting for window '%s', a message box appeared: '%s'" % (
                        title, self.message_text(w)))
            for w in wins:
                if name(w).startswith(title) and (not active or has_state(w, "active")):
                    self.window = name(w)
                    self.sync()
                    self.screenshot(title)
                    return w
            if time.time() > deadline:
                self.screenshot("window-missing")
                shown = [w for w in wins if name(w).startswith(title)]
                if shown:
                    self.fail("window '%s' showed but did not get the keyboard within %.0f s; active: %s" % (
                        title, timeout, [name(w) for w in wins if has_state(w, "active")]))
                self.fail("window '%s' did not show within %.0f s; showing: %s" % (
                    title, timeout, [name(w) for w in wins]))
            time.sleep(POLL)

    def known(self, title):
        """A window the journey will meet without waiting for it (e.g. one opened by the program itself)."""
        self.known_windows.add(title)

    def wait_closed(self, title, timeout=CEILING):
        """Waits until the window is gone and, when the program shows others, one of them has the keyboard
        again (the window manager hands it on): what is typed next goes there."""
        deadline = time.time() + timeout
        while True:
            self.check_alive("waiting for window '%s' to close" % title)
            if self.window_by_title(title) is None:
                self.wait_for_keyboard("window '%s' closed" % title, deadline)
                return
            for w in self.windows():
                if self.is_message_box(w):
                    self.screenshot("message-instead-of-closing")
                    self.fail("waiting for window '%s' to close, a message box appeared: '%s'" % (
                        title, self.message_text(w)))
            if time.time() > deadline:
                self.screenshot("window-still-open")
                self.fail("window '%s' is still open after %.0f s" % (title, timeout))
            time.sleep(POLL)

    def wait_for_keyboard(self, after, deadline):
        while True:
            wins = self.windows()
            if not wins or any(has_state(w, "active") for w in wins):
                return
            if time.time() > deadline:
                self.screenshot("no-active-window")
                self.fail("after %s no window of the program has the keyboard; showing: %s; the X focus is "
                          "on '%s'" % (after, [name(w) for w in wins], self.session.x.focus_title()))
            time.sleep(POLL)

    def still_open(self, title):
        """Once the program has handled what was sent to it, the window is still open and no message box
        shows."""
        self.sync()
        self.check_alive("checking that window '%s' stays open" % title)
        if self.window_by_title(title) is None:
            self.screenshot("window-gone")
            self.fail("window '%s' closed; it should have stayed open" % title)
        self.guard("checking that window '%s' stays open" % title)

    def click(self, role_name, acc_name, window=None):
        self.guard("clicking [%s] '%s'" % (role_name, acc_name))
        obj = self.find(role_name, acc_name, window)
        if not has_state(obj, "enabled"):
            self.screenshot("disabled")
            self.fail("%s is disabled" % describe(obj))
        self.click_obj(obj)

    def choose(self, combo_name, item, window=None):
        """Mouse only: opens the combo box's list with a click and clicks the entry."""
        self.guard("choosing '%s' in '%s'" % (item, combo_name))
        combo = self.find("combo box", combo_name, window)
        cx, cy, cw, ch = extents(combo)
        self.click_at(cx + cw - 8, cy + ch // 2)  # the arrow
        deadline = time.time() + CEILING
        target = None
        while time.time() < deadline and target is None:
            clear_cache(combo)
            for o, d in walk(combo, items=True):
                if role(o) == "list item" and name(o) == item and is_showing(o):
                    x, y, w, h = extents(o)
                    if w > 0 and h > 0 and y > 0:
                        target = (x, y, w, h)
            if target is None:
                time.sleep(POLL)
        if target is None:
            self.screenshot("list-entry-missing")
            self.fail("the list of combo box '%s' shows no entry '%s'; tree:\n%s" % (
                combo_name, item, tree_text(combo, items=True)))
        x, y, w, h = target
        self.screenshot("list-of-" + combo_name)
        self.click_at(x + min(w, cw) // 3, y + h // 2)
        try:
            self.expect_value("combo box", combo_name, item, window)
        except JourneyFailure as e:
            self.fail("a mouse click on the entry '%s' in the open list of combo box '%s' did not choose it: %s" % (
                item, combo_name, e))

    def choose_keys(self, combo_name, item, window=None, limit=60):
        """Keyboard only: Tab to the combo box, then Down (Up once Down reaches the end) until it shows
        the entry."""
        self.focus("combo box", combo_name, window)
        combo = self.find("combo box", combo_name, window)
        seen = []
        for key in ("Down", "Up"):
            last = None
            for _ in range(limit):
                clear_cache(combo)
                shown = read_text(combo)
                if shown == item:
                    return
                if shown == last:
                    break  # the end of the list this way
                last = shown
                seen.append(shown)
                self.key(key)
        self.screenshot("entry-not-reached")
        self.fail("the arrow keys in combo box '%s' did not reach '%s'; it showed %s" % (combo_name, item, seen))

    def focus(self, role_name, acc_name, window=None, key="Tab", limit=60, within=None):
        """Keyboard only: presses Tab (or another key) until the control has the focus.

        In a table Tab moves from cell to cell, so Ctrl+Tab is used to leave it."""
        self.guard("moving the focus to [%s] '%s'" % (role_name, acc_name))
        trapped = 0
        for _ in range(limit):
            f = self.focused(window)
            parent = None
            if f is not None:
                try:
                    parent = f.parent
                except Exception:
                    parent = None
                inside = within is None or (parent is not None and role(parent) == "table" and
                                            name(parent) == within)
                if inside and matches(f, role_name, acc_name):
                    return
                if within is None and parent is not None and matches(parent, role_name, acc_name):
                    return
            if f is not None and role(self.scope(window)) == "alert" or any(
                    self.is_message_box(w) for w in self.windows()):
                self.guard("moving the focus with %s towards [%s] '%s' (the focus was on %s)" % (
                    key, role_name, acc_name, describe(f) if f is not None else "nothing"))
            in_table = f is not None and role(f) in ("table cell", "table")
            trapped = trapped + 1 if in_table else 0
            if trapped > 20:
                table = f.parent if role(f) == "table cell" else f
                self.screenshot("keyboard-trap")
                self.fail("keyboard trap on the way to [%s] '%s': the table '%s' in window '%s' keeps the focus; "
                          "%d presses of %s (and Ctrl+%s) only moved between its cells" % (
                              role_name, acc_name, name(table), self.window, trapped, key, key))
            self.press(("ctrl+" + key) if in_table and key in ("Tab", "shift+Tab") else key)
        f = self.focused(window)
        self.screenshot("focus-not-reached")
        self.fail("%d presses of %s did not bring the focus to [%s] '%s' in window '%s'; the focus is on %s. "
                  "Tree:\n%s" % (limit, key, role_name, acc_name, self.window, describe(f) if f else "nothing",
                                 tree_text(self.scope(window))))

    def shortcut_of(self, role_name, acc_name, window=None):
        """The keyboard shortcut a control announces in its description ("存盘 (F2)"), as xdotool keys."""
        obj = self.find(role_name, acc_name, window)
        try:
            desc = obj.description or ""
        except Exception:
            desc = ""
        m = re.search(r"\(([^()]+)\)\s*$", desc)
        if not m:
            self.fail("%s announces no keyboard shortcut in its description (tooltip); a keyboard user cannot "
                      "find it" % describe(obj))
        names = {"ctrl": "ctrl", "shift": "shift", "alt": "alt", "esc": "Escape", "del": "Delete",
                 "ins": "Insert", "enter": "Return", "return": "Return", "pgup": "Prior", "pgdown": "Next",
                 "space": "space"}
        parts = []
        for part in m.group(1).split("+"):
            low = part.strip().lower()
            if low in names:
                parts.append(names[low])
            elif len(low) == 1:
                parts.append(low)
            else:
                parts.append(part.strip())
        return "+".join(parts)

    def use_shortcut(self, role_name, acc_name, window=None):
        """Keyboard only: presses the shortcut the control announces (read from the accessibility tree)."""
        keys = self.shortcut_of(role_name, acc_name, window)
        print("    shortcut of %s is %s" % (acc_name, keys))
        obj = self.find(role_name, acc_name, window)
        self.key(keys)
        # A button's shortcut shows the button pressed for a moment and clicks it when it comes up: the
        # click has happened once the button is up again.
        deadline = time.time() + CEILING
        while self.proc.poll() is None:
            clear_cache(obj)
            if not has_state(obj, "pressed"):
                break
            if time.time() > deadline:
                self.screenshot("button-stays-down")
                self.fail("%s is still down %.0f s after its shortcut %s" % (describe(obj), CEILING, keys))
            time.sleep(POLL)
        self.sync()

    # --- the menu bar ------------------------------------------------------------------------------
    # Qt puts a menu's entries under the entry that opens it (a popup menu in between); entries of a
    # closed menu are in the tree but not showing.

    def menu_bar(self, window=None):
        bars = self.find_all("menu bar", None, window)
        if not bars:
            self.fail("window '%s' has no menu bar:\n%s" % (self.window, tree_text(self.scope(window))))
        return bars[0]

    @staticmethod
    def menu_entries(owner):
        """The entries of the menu bar, or of the menu an entry opens, in their order."""
        out = []
        for c in children(owner):
            if role(c) == "menu item":
                out.append(c)
            elif role(c) in ("popup menu", "menu"):
                out.extend(o for o in children(c) if role(o) == "menu item")
        return out

    def menu_entry(self, owner, text, timeout=CEILING):
        """The showing entry named text of the menu bar or of the open menu of owner."""
        deadline = time.time() + timeout
        while True:
            clear_cache(owner)
            entries = self.menu_entries(owner)
            for e in entries:
                if name(e) == text and is_showing(e):
                    return e
            if time.time() > deadline:
                self.screenshot("menu-entry-missing")
                self.fail("the menu '%s' shows no entry '%s'; it shows %s" % (
                    name(owner) or "menu bar", text, [name(e) for e in entries if is_showing(e)]))
            time.sleep(POLL)

    def menu(self, *path, window=None):
        """Mouse only: clicks the menu bar entry and each entry of the path in the menus it opens."""
        self.guard("opening the menu %s" % " › ".join(path))
        owner = self.menu_bar(window)
        for i, text in enumerate(path):
            entry = self.menu_entry(owner, text)
            if not has_state(entry, "enabled"):
                self.screenshot("menu-entry-disabled")
                self.fail("the menu entry %s is disabled" % " › ".join(path[:i + 1]))
            if i == len(path) - 1:
                self.screenshot("menu-" + "-".join(path))
            self.click_obj(entry)
            owner = entry

    def menu_keys(self, *path, window=None, limit=30):
        """Keyboard only: Alt puts the focus on the menu bar; Right and Down move to each entry of the
        path, Right opens a submenu, Enter takes the last entry. Where the focus is comes from the tree."""
        self.guard("opening the menu %s with the keyboard" % " › ".join(path))
        bar = self.menu_bar(window)
        self.press("alt")

        def focused_entry(owner):
            clear_cache(owner)
            for e in self.menu_entries(owner):
                if is_showing(e) and has_state(e, "focused"):
                    return e
            return None

        deadline = time.time() + CEILING
        while focused_entry(bar) is None:
            if time.time() > deadline:
                self.screenshot("menu-bar-not-reached")
                self.fail("Alt did not put the keyboard on the menu bar of window '%s' (the focus is on %s)" % (
                    self.window, describe(self.focused()) if self.focused() is not None else "nothing"))
            time.sleep(POLL)
        owner = bar
        for i, text in enumerate(path):
            move = "Right" if owner is bar else "Down"
            seen = []
            for _ in range(limit):
                f = focused_entry(owner)
                if f is not None and name(f) == text:
                    break
                seen.append(name(f) if f is not None else "nothing")
                self.press(move)
            else:
                self.screenshot("menu-key-not-reached")
                self.fail("%d presses of %s in the menu '%s' did not reach '%s'; the focus went over %s" % (
                    limit, move, name(owner) or "menu bar", text, seen))
            entry = focused_entry(owner)
            if i == len(path) - 1:
                self.screenshot("menu-" + "-".join(path))
                self.press("Return")
            else:
                self.press("Down" if owner is bar else "Right")  # opens its menu on the first entry
                self.menu_entries(entry) or self.fail("the menu entry '%s' opens no menu" % text)
            owner = entry

    def column_of(self, table, title):
        heads = [name(o) for o in children(table) if role(o) == "table column header"]
        if title not in heads:
            self.fail("table '%s' has no column '%s'; columns: %s" % (name(table), title, heads))
        return heads.index(title)

    def cell(self, table_name, row, column, window=None):
        """The cell at row (0-based) and column (title) of a table."""
        table = self.find("table", table_name, window)
        clear_cache(table)
        col = self.column_of(table, column)
        t = table.queryTable()
        if row >= t.nRows:
            self.fail("table '%s' has %d rows; row %d asked for\n%s" % (table_name, t.nRows, row + 1,
                                                                     tree_text(table, items=True)))
        return t.getAccessibleAt(row, col)

    def rows(self, table_name, window=None):
        table = self.find("table", table_name, window)
        clear_cache(table)
        return table.queryTable().nRows

    def expect_rows(self, table_name, count, window=None, timeout=CEILING):
        deadline = time.time() + timeout
        while True:
            n = self.rows(table_name, window)
            if n == count:
                return
            if time.time() > deadline:
                self.screenshot("row-count")
                self.fail("table '%s' has %d rows, expected %d" % (table_name, n, count))
            time.sleep(POLL)

    def expect_cell(self, table_name, row, column, text, window=None, timeout=CEILING):
        deadline = time.time() + timeout
        while True:
            got = name(self.cell(table_name, row, column, window))
            if got == text:
                return
            if time.time() > deadline:
                self.screenshot("cell-differs")
                self.fail("table '%s' row %d column '%s' shows '%s', expected '%s'" % (
                    table_name, row + 1, column, got, text))
            time.sleep(POLL)

    def edit_cell(self, table_name, row, column, text, window=None):
        """Keyboard only: into the table, Ctrl+Home, arrows to the cell, type the value, Enter."""
        self.focus("table cell", None, window, within=table_name)
        table = self.find("table", table_name, window)
        col = self.column_of(table, column)
        self.press("ctrl+Home")
        self.press(*(["Down"] * row + ["Right"] * col))
        self.write(text)
        self.press("Return")
        self.expect_cell(table_name, row, column, text, window)

    def key(self, *keys):
        self.guard("pressing %s" % "+".join(keys))
        self.press(*keys)

    def type(self, text):
        self.guard("typing '%s'" % text)
        self.write(text)

    def fill(self, role_name, acc_name, text, window=None):
        """Mouse and keyboard: clicks into the box, selects what is there and types the text."""
        self.click(role_name, acc_name, window)
        obj = self.find(role_name, acc_name, window)
        if has_state(obj, "read_only"):
            self.screenshot("read-only")
            self.fail("%s is read-only; the text '%s' cannot be typed" % (describe(obj), text))
        self.press("ctrl+a")
        self.write(text)
        self.expect_value(role_name, acc_name, text, window)

    def file_dialog(self, title, path, timeout=CEILING):
        """A file dialog: waits for it to have the keyboard with the focus in its name box, types the full
        file name there and presses Enter. The dialog may carry the title of the window that opened it:
        it is told apart by its name box, and its closing followed as that window."""
        deadline = time.time() + timeout
        self.known_windows.add(title)
        dialog = None
        while dialog is None:
            self.check_alive("waiting for the file dialog '%s'" % title)
            for w in self.windows():
                if name(w).startswith(title) and has_state(w, "active"):
                    f = self._focused_announced(w) or self._focused_walk(w)
                    if f is not None and role(f) in ("text", "entry"):
                        dialog = w
            if dialog is None:
                if time.time() > deadline:
                    self.screenshot("file-dialog-missing")
                    shown = [w for w in self.windows() if name(w).startswith(title)]
                    self.fail("no file dialog '%s' with the focus in its file name box within %.0f s; windows of "
                              "that title:\n%s" % (title, timeout, "\n".join(tree_text(w) for w in shown)))
                time.sleep(POLL)
        self.window = name(dialog)
        self.sync()
        self.screenshot(title)
        self.press("ctrl+a")
        self.write(path)
        self.press("Return")
        while True:
            self.check_alive("waiting for the file dialog '%s' to close" % title)
            clear_cache(dialog)
            if not is_showing(dialog):
                break
            for w in self.windows():
                if self.is_message_box(w):
                    self.screenshot("message-instead-of-closing")
                    self.fail("waiting for the file dialog '%s' to close, a message box appeared: '%s'" % (
                        title, self.message_text(w)))
            if time.time() > deadline:
                self.screenshot("file-dialog-stays")
                self.fail("the file dialog '%s' is still open after %.0f s" % (title, timeout))
            time.sleep(POLL)
        self.wait_for_keyboard("the file dialog '%s' closed" % title, deadline)

    def expect_value(self, role_name, acc_name, text, window=None, timeout=CEILING):
        """The control shows text (an edit's text, a combo box's chosen entry)."""
        deadline = time.time() + timeout
        got = None
        obj = self.find(role_name, acc_name, window)
        while True:
            clear_cache(obj)
            got = read_text(obj)
            if got == text:
                return
            if time.time() > deadline:
                self.screenshot("value-differs")
                self.fail("[%s] '%s' shows '%s', expected '%s'" % (role_name, acc_name, got, text))
            time.sleep(POLL)

    def expect_enabled(self, role_name, acc_name, enabled=True, window=None, timeout=CEILING):
        obj = self.find(role_name, acc_name, window)
        deadline = time.time() + timeout
        while True:
            clear_cache(obj)
            if has_state(obj, "enabled") == enabled:
                return
            if time.time() > deadline:
                self.screenshot("enabled-state")
                self.fail("%s is %s, expected %s" % (describe(obj), "enabled" if not enabled else "disabled",
                                                      "enabled" if enabled else "disabled"))
            time.sleep(POLL)

    def expect_status(self, text, window=None, timeout=CEILING):
        """Waits for a window's status line to say text (work that ends without a message box)."""
        return self.find("label", text, window, timeout)

    def expect_question(self, caption, button=None, key=None, timeout=CEILING):
        """Waits for a message box with the caption (whatever its text), answers it, returns its text."""
        return self.expect_message("", button, key, timeout, caption=caption)

    def expect_message(self, text, button=None, key=None, timeout=CEILING, caption=None):
        """Waits for a message box containing text, then answers it with button (a click) or key."""
        deadline = time.time() + timeout
        box = None
        what = "'%s'" % text if text else "with the caption '%s'" % caption
        while box is None:
            self.check_alive("waiting for the message %s" % what)
            for w in self.windows():
                if self.is_message_box(w):
                    shown = self.message_text(w)
                    if text in shown and (caption is None or name(w) == caption):
                        box = w
                        break
                    self.screenshot("other-message")
                    self.fail("expected the message %s, the program showed '%s' captioned '%s'" % (
                        what, shown, name(w)))
            if box is None:
                if time.time() > deadline:
                    self.screenshot("message-missing")
                    showing = [name(w) for w in self.windows()]
                    closed = (" (the window '%s' closed without asking)" % self.window
                              if self.window and self.window not in showing else "")
                    self.fail("the message %s did not appear within %.0f s%s; showing: %s" % (
                        what, timeout, closed, showing))
                time.sleep(POLL)
        self.sync()
        self.screenshot("message-" + (text or caption)[:20])
        shown = self.message_text(box)
        if key:
            self.press(key)
        else:
            b = None
            for o, d in walk(box):
                if role(o) == "push button" and name(o) == (button or "确定") and is_showing(o):
                    b = o
            if b is None:
                self.fail("message box '%s' has no button '%s':\n%s" % (shown, button, tree_text(box)))
            self.click_obj(b)
        # The box goes away, and once the program has handled the answer the same text is not back. The
        # answer may end the program: whether it should have is for the next step to say.
        deadline = time.time() + CEILING
        while self.proc.poll() is None:
            clear_cache(box)
            if not is_showing(box):
                self.sync()
                try:
                    again = [w for w in self.windows() if self.is_message_box(w) and self.message_text(w) == shown]
                except JourneyFailure:
                    if self.proc.poll() is not None:
                        break
                    raise
                if again:
                    self.screenshot("message-twice")
                    self.fail("the message '%s' was shown twice in a row" % shown)
                break
            if time.time() > deadline:
                self.screenshot("message-stays")
                self.fail("the message '%s' is still showing %.0f s after it was answered" % (shown, CEILING))
            time.sleep(POLL)
        self.last_message = shown
        self.messages.append((shown, self.step_no))
        return shown

    def expect_running(self):
        """Once the program has handled what was sent to it, it is still running, with no window or
        message box the journey did not expect."""
        self.sync()
        self.guard("checking that the program keeps running")

    def expect_exit(self, timeout=CEILING):
        self.exit_expected = True
        try:
            self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            self.screenshot("still-running")
            self.exit_expected = False
            self.fail("the program is still running %.0f s after it was told to end; showing: %s" % (
                timeout, [name(w) for w in self.windows()]))

    def allow_exit(self):
        self.exit_expected = True

    def check(self, description, fn):
        """A check on the database or the files: fn(journey) returns None when fine, else the fault."""
        fault = fn(self)
        if fault:
            self.screenshot("check-failed")
            self.fail("%s: %s" % (description, fault))

    def shot(self, what):
        self.screenshot(what)

    # --- running -----------------------------------------------------------------------------------

    def run(self, steps, setup=None):
        print("journey %s: screenshots in %s" % (self.label, self.shots))
        ok = False
        try:
            self.engine.create()
            if setup:
                setup(self)
            self.session.start()
            for i, step in enumerate(steps, 1):
                self.step_no = i
                verb, args = step[0], step[1:]
                kwargs = {}
                if args and isinstance(args[-1], dict):
                    args, kwargs = args[:-1], args[-1]
                text = verb if isinstance(verb, str) else getattr(verb, "__name__", "step")
                print("  %2d %s %s" % (i, text, " ".join(repr(a) if not callable(a) else "" for a in args)),
                      flush=True)
                if callable(verb):
                    verb(self, *args, **kwargs)
                else:
                    getattr(self, verb)(*args, **kwargs)
            if self.proc is not None and self.proc.poll() is None:
                self.sync()
                self.guard("the end of the journey")
            self.screenshot("end")
            ok = True
        except JourneyFailure as e:
            print("FAIL %s at step %d: %s" % (self.label, self.step_no, e), flush=True)
            ended = self.session.ended()
            if ended:
                print("  the desktop lost programs meanwhile: %s (their logs: %s)" % (ended, self.shots), flush=True)
            self.session.save_window_tree(os.path.join(self.shots, "x-windows.txt"))
            try:
                if self.session.display:
                    self.screenshot("failure")
            except Exception:
                pass
        except Exception:
            print("ERROR %s at step %d:\n%s" % (self.label, self.step_no, traceback.format_exc()), flush=True)
            try:
                if self.session.display:
                    self.screenshot("error")
            except Exception:
                pass
        finally:
            self.teardown()
        print("%s %s" % ("PASS" if ok else "FAIL", self.label), flush=True)
        return ok

    def teardown(self):
        for p in [self.proc] + self.others:
            if p is not None and p.poll() is None:
                p.kill()
                try:
                    p.wait(10)
                except subprocess.TimeoutExpired:
                    pass
        self.session.stop()
        self.engine.drop()
        shutil.rmtree(self.tmp, ignore_errors=True)


# ---------------------------------------------------------------------------------------------------
# Entry point of a journey script


def engines():
    out = ["sqlite"]
    if os.environ.get("KOLVA_TEST_PGPORT"):
        out.append("postgres")
    elif os.environ.get("KOLVA_TEST_REQUIRE_PG") == "1":
        print("KOLVA_TEST_REQUIRE_PG is set but the PostgreSQL test server is not configured", file=sys.stderr)
        sys.exit(1)
    return out


def main(name, steps, setup=None):
    """Runs the journey on every engine, each in a child process with its own X session."""
    p = argparse.ArgumentParser()
    p.add_argument("--client", required=True)
    p.add_argument("--kolvactl", required=True)
    p.add_argument("--out", required=True, help="folder for screenshots and logs (kept)")
    p.add_argument("--engine", choices=["sqlite", "postgres"])
    a = p.parse_args()
    if a.engine:
        if a.engine not in engines():
            print("journey %s: no PostgreSQL test server configured; skipped" % name)
            sys.exit(SKIPPED)
        ok = Journey(name, a.engine, a.client, a.kolvactl, a.out).run(steps, setup)
        sys.exit(0 if ok else 1)
    failed = []
    for engine in engines():
        r = subprocess.run([sys.executable, os.path.abspath(sys.argv[0]), "--client", a.client, "--kolvactl",
                            a.kolvactl, "--out", a.out, "--engine", engine])
        if r.returncode != 0:
            failed.append(engine)
    if failed:
        print("journey %s failed on: %s" % (name, ", ".join(failed)))
        sys.exit(1)


MAIN = "Orvik图书进销存"

# Log-on as the super user with the keyboard (the journeys on log-on itself check it in detail).
LOGON = [
    ("start",),
    ("wait_window", "用户注册"),
    ("choose_keys", "操作员", "超级用户"),
    ("focus", "password text", "密码"),
    ("key", "Return"),
    ("wait_window", MAIN),
]


def scan_barcode(j, code, barcode, row):
    """The barcode typed into a document window's scan box as a scanner does, ended by Enter; the book
    lands in row of the lines grid."""
    j.focus("text", "条形码扫描")
    j.type(barcode)
    j.key("Return")
    j.expect_cell("单据明细", row, "图书代码", code)


def pick_party(box, picker, typed, shown=None):
    """Steps: Enter in a supplier or customer box opens its picker, typed and Enter take the entry, the
    picker closes and the box shows shown. typed and shown are texts or functions of the journey."""
    def value(v):
        return v if callable(v) else (lambda j: v)
    steps = [("focus", "text", box), ("key", "Return"), ("wait_window", picker),
             (lambda j: j.type(value(typed)(j)),), ("key", "Return"), ("wait_closed", picker)]
    if shown is not None:
        steps.append((lambda j: j.expect_value("text", box, value(shown)(j)),))
    return steps


def demo_data(books=50, days=5, per_day=2):
    """A setup: a book shop with books, suppliers, staff and past stock-in documents."""
    def setup(j):
        j.kolvactl("demo-data", "--books", str(books), "--days", str(days), "--documents-per-day", str(per_day))
        input_methods(j)
    return setup


def stock(j, code, store):
    """The balance of a book in a warehouse (0 where it has none)."""
    v = j.value("SELECT num FROM kc_name_all WHERE code1 = ? AND store = ?", (code, store))
    return float(v) if v not in (None, "") else 0.0


def sale_on_credit(j, number, customer, store, copies):
    """A sale of copies of the first book the warehouse holds enough of, to the customer on credit, stored
    through kolvactl for the super user; returns its salesperson (the first of 门市部)."""
    code, title, unit, price = j.sql("SELECT w.code, w.name, w.units, w.all_price FROM wzdm w JOIN kc_name_all k "
                                     "ON k.code1 = w.code WHERE k.store = ? AND k.num >= ? ORDER BY w.code",
                                     (store, copies))[0]
    path = os.path.join(j.files, "sale.csv")
    with open(path, "wb") as f:
        f.write(("图书代码,图书名称,计量单位,单价,数量,码洋,折扣(％),实洋,备注\r\n%s,%s,%s,%s,%d,,100,,\r\n" % (
            code, title, unit, price, copies)).encode("gbk"))
    seller = j.value("SELECT name FROM name WHERE department = ? ORDER BY code", ("门市部",))
    j.kolvactl("import-document", "show", path, "--number", number, "--department", "门市部", "--salesperson", seller,
               "--customer", customer, "--store", store, "--operator", "超级用户")
    return seller


def input_methods(j, names=("keyboard-us", "pinyin")):
    """The clerk's desktop has the usual input methods configured (fcitx5 profile in the home folder)."""
    d = os.path.join(j.tmp, "home", ".config", "fcitx5")
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, "profile"), "w") as f:
        f.write("[Groups/0]\nName=Default\nDefault Layout=us\nDefaultIM=%s\n\n" % names[-1])
        for i, n in enumerate(names):
            f.write("[Groups/0/Items/%d]\nName=%s\nLayout=\n\n" % (i, n))
        f.write("[GroupOrder]\n0=Default\n")


def read_gbk_line(path):
    with open(path, "rb") as f:
        return f.read().decode("gbk").splitlines()[0].strip() if os.path.getsize(path) else ""
