"""Backup (数据备份) and restore (数据恢复), as a shop does at the end of a day and after a mistake.

  Esc       the backup window, opened and left with Esc, writes nothing
  each      of these windows ends the program when it closes, without asking again (the next start
            opens the database afresh)
  keyboard  the backup window from the menu (Alt and the arrows): the file name typed, 开始备份, Enter on
            the question, "数据备份完成": the backup file holds the shop (an SQLite database or a
            PostgreSQL archive, whichever the shop runs on)
  then      a unit is added to the shop after the backup
  mouse     the restore window from the menu, 恢复kolva_shu, 确定 on the question, the backup chosen in the
            real file dialog, "数据库已还原成功": the shop is as it was at the backup (the unit added
            afterwards is gone, every document still there), and the database replaced was kept first
"""

import glob
import os
import sqlite3
import subprocess

import harness

BACKUP = "数据备份"
RESTORE = "数据恢复"
LATE_UNIT = "箱"


def remember(j):
    j.data["documents"] = int(j.value("SELECT count(*) FROM in_name"))
    j.data["lines"] = int(j.value("SELECT count(*) FROM in_all"))
    j.data["path"] = os.path.join(j.files, "shop-backup")
    if int(j.value("SELECT count(*) FROM units WHERE units = ?", (LATE_UNIT,))):
        j.fail("the demo shop already has the unit %s" % LATE_UNIT)


def kept_folder(j):
    """Where the program keeps its own copies: beside the SQLite file, or beside the settings."""
    return os.path.join(j.progdir if j.engine.kind == "sqlite" else os.path.dirname(j.config), "backup")


def nothing_written(j):
    """Neither the file the window offers (kolva_ and the date, in the program's backup folder) nor any
    in the clerk's folder; the daily backup the program writes as it ends is another matter."""
    written = os.listdir(j.files) + glob.glob(os.path.join(kept_folder(j), "kolva_*"))
    return "leaving the backup window with Esc wrote %s" % written if written else None


def backup_holds_the_shop(j):
    path = j.data["path"]
    if not os.path.isfile(path) or os.path.getsize(path) == 0:
        return "no backup at %s; the folder holds %s" % (path, os.listdir(j.files))
    if j.engine.kind == "sqlite":
        con = sqlite3.connect("file:%s?mode=ro" % path, uri=True)
        try:
            ok = con.execute("PRAGMA integrity_check").fetchone()[0]
            documents = con.execute("SELECT count(*) FROM in_name").fetchone()[0]
        finally:
            con.close()
        if ok != "ok":
            return "the backup fails the integrity check: %s" % ok
        if documents != j.data["documents"]:
            return "the backup holds %d stock-ins, the shop %d" % (documents, j.data["documents"])
        return None
    toc = subprocess.run(["pg_restore", "-l", path], capture_output=True, text=True)
    if toc.returncode != 0:
        return "pg_restore cannot read the backup: %s" % toc.stderr.strip()
    missing = [t for t in ("in_name", "in_all", "wzdm", "kc_name_all") if " TABLE DATA public %s " % t not in toc.stdout]
    return "the backup lacks the data of %s" % missing if missing else None


def add_unit_later(j):
    j.execute("INSERT INTO units (units) VALUES (?)", (LATE_UNIT,))


def restored(j):
    if int(j.value("SELECT count(*) FROM units WHERE units = ?", (LATE_UNIT,))):
        return "the unit added after the backup is still there"
    documents, lines = int(j.value("SELECT count(*) FROM in_name")), int(j.value("SELECT count(*) FROM in_all"))
    if (documents, lines) != (j.data["documents"], j.data["lines"]):
        return "after the restore the shop has %d stock-ins with %d lines, at the backup %d with %d" % (
            documents, lines, j.data["documents"], j.data["lines"])
    kept = glob.glob(os.path.join(kept_folder(j), "kolva_before_restore_*"))
    if len(kept) != 1:
        return "the database replaced was not kept once in %s: %s" % (kept_folder(j), kept)
    return None


def names_the_copy(j):
    kept = glob.glob(os.path.join(kept_folder(j), "kolva_before_restore_*"))
    return None if kept and kept[0] in j.last_message else "the message '%s' does not name the copy kept %s" % (
        j.last_message, kept)


def ends(j):
    """The window ends the program, as closing the log-on window does, without asking again."""
    j.expect_exit()


STEPS = harness.LOGON + [
    (remember,),
    # Opened and left with Esc: nothing written, and the program ends.
    ("menu_keys", "系统维护", BACKUP),
    ("wait_window", BACKUP),
    ("key", "Escape"),
    (ends,),
    ("check", "Esc writes nothing", nothing_written),
] + harness.LOGON + [
    # The backup with the keyboard.
    ("menu_keys", "系统维护", BACKUP),
    ("wait_window", BACKUP),
    ("focus", "text", "备份文件到"),
    ("key", "ctrl+a"),
    (lambda j: j.type(j.data["path"]),),
    ("focus", "push button", "开始备份"),
    ("key", "space"),
    ("expect_message", "确定要备份么", None, "Return"),
    ("expect_message", "数据备份完成", None, "Return"),
    (ends,),
    ("check", "the backup holds the shop", backup_holds_the_shop),
    (add_unit_later,),
] + harness.LOGON + [
    # The restore with the mouse.
    ("menu", "系统维护", RESTORE),
    ("wait_window", RESTORE),
    ("click", "push button", "恢复kolva_shu"),
    ("expect_message", "要继续么", "确定"),
    (lambda j: j.file_dialog(RESTORE, j.data["path"]),),
    ("expect_message", "数据库已还原成功", "确定"),
    ("check", "the message names the copy kept", names_the_copy),
    ("click", "push button", "退出"),
    (ends,),
    ("check", "the shop as at the backup", restored),
]

if __name__ == "__main__":
    harness.main("backup-restore", STEPS, setup=harness.demo_data())
