#!/usr/bin/python3
# daxoctl probe and daxo-activity on a real desktop shell, headless
# (scripts/wayland-desktop): GNOME Shell with DAXO's extension, or KWin with
# the script DAXO loads. GTK windows (tests/fixtures/wayland-window) are put
# in front; what is read must be the front window, its title, its full-screen
# state, the window that gets the focus when the front one closes, and the
# idle time. The application itself must track the front window and record a
# session (stored once it lasted 90 s: this test takes about two minutes).
#
# usage: real_desktops.py gnome|kde DAXOCTL APP WAYLAND_DESKTOP WINDOW [EXTENSION]
import glob
import json
import os
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

DEADLINE = 20.0
# The catalog tracks it by default; "Beta Fixture" it does not know.
FILES = {"appId": "org.gnome.Nautilus", "name": "Files", "bundleId": "org.gnome.nautilus"}
BETA = {"appId": "daxo-fixture-beta", "name": "Beta Fixture"}
ENTRIES = {
    "org.gnome.Nautilus.desktop": "[Desktop Entry]\nType=Application\nName=Files\nExec=nautilus\n",
    "daxo-fixture-beta.desktop": "[Desktop Entry]\nType=Application\nName=Beta Fixture\nExec=beta\n",
}
EXTENSION_UUID = "daxo-activity@daxo.app"


class Failure(Exception):
    pass


def wait_for(what, probe, timeout=DEADLINE):
    """Polls probe() until it returns something true; fails naming `what`."""
    end = time.monotonic() + timeout
    last = None
    while True:
        last = probe()
        if last:
            return last
        if time.monotonic() > end:
            raise Failure("timed out waiting for %s (last: %r)" % (what, last))
        time.sleep(0.2)


def check(what, actual, expected):
    if actual != expected:
        raise Failure("%s: expected %r, got %r" % (what, expected, actual))


class Desktop:
    """The headless desktop shell, its buses and a home of its own."""

    def __init__(self, kind, launcher, root, extension):
        self.root = root
        if extension:
            shutil.copytree(extension, os.path.join(root, "extensions", EXTENSION_UUID))
        # A session of its own: everything it starts ends with it.
        self.launcher = subprocess.Popen([launcher, kind, root], stdout=subprocess.PIPE, text=True,
                                         start_new_session=True)
        out, _ = self.launcher.communicate(timeout=90)
        if self.launcher.returncode != 0:
            raise Failure("%s did not start" % kind)
        self.env = {"PATH": os.environ["PATH"], "LANG": "C.UTF-8"}
        self.env.update(line.split("=", 1) for line in out.splitlines() if "=" in line)
        self.processes = []

    def start(self, args, **extra):
        env = dict(self.env, **extra)
        process = subprocess.Popen(args, env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        self.processes.append(process)
        return process

    def run(self, args, **extra):
        return subprocess.run(args, env=dict(self.env, **extra), capture_output=True, text=True, timeout=60)

    def close(self):
        for process in self.processes:
            if process.poll() is None:
                process.kill()
            process.wait()
        try:
            os.killpg(self.launcher.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass


class Window:
    """A GTK 3 window on the desktop, driven through its stdin."""

    def __init__(self, desktop, fixture, app, title):
        self.process = desktop.start([fixture, app["appId"], title], GDK_BACKEND="wayland")
        check("window shown", self.process.stdout.readline().strip(), "shown")

    def send(self, command):
        self.process.stdin.write(command + "\n")
        self.process.stdin.flush()
        check(command, self.process.stdout.readline().strip(), "ok")

    def close(self):
        self.process.stdin.close()
        self.process.wait(timeout=10)


class Reader:
    """daxoctl and daxo-activity with the desktop entries of this test only."""

    def __init__(self, desktop, daxoctl, app):
        self.desktop = desktop
        self.daxoctl = daxoctl
        self.app = app
        apps = os.path.join(desktop.root, "entries")
        os.makedirs(os.path.join(apps, "applications"))
        for name, text in ENTRIES.items():
            with open(os.path.join(apps, "applications", name), "w") as f:
                f.write(text)
        self.extra = {"XDG_DATA_DIRS": apps}

    def probe(self):
        run = self.desktop.run([self.daxoctl, "probe"], **self.extra)
        if run.returncode != 0:
            raise Failure("probe failed: " + run.stderr)
        lines = run.stdout.splitlines()
        check("probe lines", len(lines), 1)
        return json.loads(lines[0])

    def watch(self):
        return self.desktop.start([self.daxoctl, "probe", "--watch"], **self.extra)


def front(line):
    return (line["status"], line["appName"], line["title"], line["isFullScreen"])


def read_window(desktop, reader, fixture):
    kind = desktop.env["XDG_CURRENT_DESKTOP"].lower()
    files = Window(desktop, fixture, FILES, "Hartley Residence")
    first = wait_for("the window in front", lambda: (lambda l: l["title"] and l)(reader.probe()))
    check("backend", first["backend"], kind)
    check("front window", front(first), ("tracking", "Files", "Hartley Residence", False))
    check("bundle id", first["bundleId"], FILES["bundleId"])

    files.send("title Hartley Residence – plans")
    wait_for("the new title", lambda: reader.probe()["title"] == "Hartley Residence – plans")
    files.send("fullscreen")
    wait_for("full screen", lambda: reader.probe()["isFullScreen"] is True)
    files.send("unfullscreen")
    wait_for("full screen left", lambda: reader.probe()["isFullScreen"] is False)

    beta = Window(desktop, fixture, BETA, "Beta plan")
    wait_for("the second window in front",
             lambda: (lambda l: (l["status"], l["appName"]))(reader.probe()) == ("appNotTracked", "Beta Fixture"))
    beta.close()
    wait_for("the focus back on the first window", lambda: reader.probe()["appName"] == "Files")
    return files


SCRIPTING = ["gdbus", "call", "--session", "-d", "org.kde.KWin", "-o", "/Scripting", "-m"]


def kwin_script_loaded(desktop, plugin):
    return desktop.run(SCRIPTING + ["org.kde.kwin.Scripting.isScriptLoaded", plugin]).stdout.strip()


def unload_and_terminate_kde(desktop, reader):
    """The watching probe loads its script again when someone unloads it, and
    SIGTERM unloads it and removes its file."""
    watch = reader.watch()
    first = json.loads(watch.stdout.readline())
    check("watch, first line", first["appName"], "Files")
    plugin = "daxo-activity-%d" % watch.pid
    loaded = lambda: kwin_script_loaded(desktop, plugin)
    check("script loaded", loaded(), "(true,)")
    desktop.run(SCRIPTING + ["org.kde.kwin.Scripting.unloadScript", plugin])
    check("script unloaded by someone else", loaded(), "(false,)")
    second = json.loads(watch.stdout.readline())
    check("watch, after the unload", front(second), ("tracking", "Files", "Hartley Residence – plans", False))
    check("script loaded again", loaded(), "(true,)")
    check("idle grows", second["idleSeconds"] > first["idleSeconds"], True)
    watch.send_signal(signal.SIGTERM)
    check("probe ends on SIGTERM", watch.wait(timeout=10), 0)
    check("script unloaded at exit", loaded(), "(false,)")
    check("script file removed", glob.glob(os.path.join(desktop.env["XDG_RUNTIME_DIR"], "daxo-activity-kwin-*")), [])


def idle_gnome(desktop, reader):
    """Idle time grows without input and starts again with input from Mutter's
    remote desktop interface (xdotool's is not seen by Mutter)."""
    first = reader.probe()["idleSeconds"]
    time.sleep(1.5)
    check("idle grows", reader.probe()["idleSeconds"] > first, True)
    move = desktop.run(["/usr/bin/python3", "-c", POINTER_MOTION])
    if move.returncode != 0:
        raise Failure("remote desktop input: " + move.stderr)
    check("idle after input", reader.probe()["idleSeconds"] < 1, True)


POINTER_MOTION = """
from gi.repository import Gio, GLib
bus = Gio.bus_get_sync(Gio.BusType.SESSION)
def call(path, method, args=None, iface="org.gnome.Mutter.RemoteDesktop.Session"):
    return bus.call_sync("org.gnome.Mutter.RemoteDesktop", path, iface, method, args, None, 0, 5000).unpack()
(session,) = call("/org/gnome/Mutter/RemoteDesktop", "CreateSession", iface="org.gnome.Mutter.RemoteDesktop")
call(session, "Start")
call(session, "NotifyPointerMotionRelative", GLib.Variant("(dd)", (4.0, 4.0)))
call(session, "Stop")
"""


def refused_gnome(desktop):
    """The extension answers DAXO alone."""
    call = desktop.run(["gdbus", "call", "--session", "-d", "org.gnome.Shell", "-o", "/app/daxo/Activity/GnomeShell",
                        "-m", "app.daxo.Activity.GnomeShell.FocusedWindow"])
    check("another caller is refused", "AccessDenied" in call.stderr, True)


def application_records(desktop, reader):
    """The application tracks the front window and records a session."""
    env = reader.extra
    store = subprocess.run(["secret-tool", "store", "--label=DAXO", "xdg:schema", "com.tessaline.activity",
                            "service", "com.tessaline.activity", "account", "refresh"],
                           input="refresh-token", env=desktop.env, capture_output=True, text=True, timeout=20)
    check("refresh token stored", store.returncode, 0)
    config = os.path.join(desktop.env["XDG_CONFIG_HOME"], "DAXO Activity")
    os.makedirs(config)
    with open(os.path.join(config, "settings.ini"), "w") as f:
        f.write("[General]\nonboardingComplete=true\n")
    app = desktop.start([reader.app], QT_QPA_PLATFORM="offscreen", DAXO_API_URL="https://daxo.invalid/",
                        DAXO_WEB_URL="https://daxo.invalid/", **env)
    status = lambda: desktop.run([reader.daxoctl, "status"], **env).stdout.strip()
    wait_for("the application tracking", lambda: status() == "Tracking Files" or app.poll() is not None)
    check("application status", status(), "Tracking Files")
    time.sleep(95)
    check("pause", desktop.run([reader.daxoctl, "pause"], **env).returncode, 0)
    database = os.path.join(desktop.env["XDG_DATA_HOME"], "DAXO Activity", "activity.sqlite")

    def sessions():
        try:
            with sqlite3.connect("file:%s?mode=ro" % database, uri=True, timeout=2) as db:
                return db.execute("SELECT appName, bundleId FROM sessions").fetchall()
        except sqlite3.Error:
            return None

    check("recorded session", wait_for("a session", sessions), [("Files", FILES["bundleId"])])
    app.send_signal(signal.SIGTERM)
    check("application ends on SIGTERM", app.wait(timeout=15), 0)
    if desktop.env["XDG_CURRENT_DESKTOP"] == "KDE":
        check("the application's script unloaded", kwin_script_loaded(desktop, "daxo-activity-%d" % app.pid),
              "(false,)")


def main():
    kind, daxoctl, app, launcher, fixture = sys.argv[1:6]
    extension = sys.argv[6] if len(sys.argv) > 6 else None
    shell = {"gnome": "gnome-shell", "kde": "kwin_wayland"}[kind]
    if not shutil.which(shell):
        print("skipped: needs %s (scripts/setup installs it)" % shell)
        return 77
    with tempfile.TemporaryDirectory(prefix="daxo-%s-" % kind) as root:
        desktop = Desktop(kind, launcher, root, extension)
        try:
            if kind == "gnome":
                enable = desktop.run(["gdbus", "call", "--session", "-d", "org.gnome.Shell", "-o", "/org/gnome/Shell",
                                      "-m", "org.gnome.Shell.Extensions.EnableExtension", EXTENSION_UUID])
                check("extension enabled", enable.stdout.strip(), "(true,)")
            # Unlocked before anything asks for it: the bus would start a locked one.
            keyring = desktop.start(["gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets"])
            keyring.stdin.write("test\n")
            keyring.stdin.close()
            secrets = ["gdbus", "introspect", "--session", "-d", "org.freedesktop.secrets", "-o",
                       "/org/freedesktop/secrets"]
            wait_for("the keyring", lambda: desktop.run(secrets).returncode == 0)
            reader = Reader(desktop, daxoctl, app)
            read_window(desktop, reader, fixture)
            if kind == "kde":
                unload_and_terminate_kde(desktop, reader)
            else:
                idle_gnome(desktop, reader)
                refused_gnome(desktop)
            application_records(desktop, reader)
        except Failure as failure:
            print("FAILED:", failure, file=sys.stderr)
            log = os.path.join(root, "log")
            if os.path.exists(log):
                print("".join(open(log, errors="replace").readlines()[-15:]), file=sys.stderr)
            return 1
        finally:
            desktop.close()
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
