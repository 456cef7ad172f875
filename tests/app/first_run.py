#!/usr/bin/python3
# The first run of daxo-activity against daxo-devservice, driven as a user
# would through the accessibility bus: sign in with the code the service hands
# out, every onboarding step, "Start tracking"; then the settings window shows
# what the service holds, and "Sign out" brings the onboarding back.
#
# usage: first_run.py APP DAXOCTL DEVSERVICE SEED
# Runs inside the test desktop (scripts/test-desktop); it needs its display,
# session bus, keyring and accessibility bus.
import glob
import os
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

EMAIL = "maren@holmgrenstudio.example"
SEEDED_RULE = "castellanhotels.example"
ONBOARDING = "Welcome to DAXO"
SETTINGS = "DAXO Settings"
# Each wait is bounded; the whole run stays well under a minute.
DEADLINE = 15.0


class Failure(Exception):
    pass


# The application under test: a wait ends at once when it has ended.
watched = []


def wait_for(what, probe, timeout=DEADLINE):
    """Polls probe() until it returns something true; fails naming `what`."""
    end = time.monotonic() + timeout
    while True:
        for process in watched:
            if process.poll() is not None:
                raise Failure("daxo-activity ended with %d while waiting for %s" % (process.returncode, what))
        try:
            value = probe()
        except gi.repository.GLib.Error:
            value = None  # a node went away while being read
        if value:
            return value
        if time.monotonic() > end:
            raise Failure("timed out waiting for " + what)
        time.sleep(0.05)


class Service:
    """daxo-devservice with the sample studio, its output read as it comes."""

    def __init__(self, binary, seed, data):
        self.data = data
        self.lines = []
        self.process = subprocess.Popen(
            [binary, "--port", "0", "--seed", seed, "--data", data],
            stdout=subprocess.PIPE, text=True)
        threading.Thread(target=self._read, daemon=True).start()
        line = wait_for("the service to listen", lambda: self._line("listening on "))
        self.url = line[len("listening on "):]

    def _read(self):
        for line in self.process.stdout:
            self.lines.append(line.rstrip("\n"))

    def _line(self, prefix):
        return next((l for l in reversed(self.lines) if l.startswith(prefix)), None)

    def code_count(self):
        return sum(1 for l in self.lines if l.startswith("otp " + EMAIL + " "))

    def latest_code(self):
        line = self._line("otp " + EMAIL + " ")
        return line.split(" ")[2] if line else None

    def devices(self):
        with sqlite3.connect("file:%s?mode=ro" % self.data, uri=True) as db:
            return db.execute("SELECT platform, revokedAt FROM devices").fetchall()


# ---- the application's accessible tree --------------------------------------

def application():
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_name() == "DAXO Activity":
            return app
    return None


def has_state(node, state):
    states = node.get_state_set()
    return states is not None and states.contains(state)


def descendants(node, depth=0):
    if node is None or depth > 40:
        return
    yield node
    for i in range(node.get_child_count()):
        yield from descendants(node.get_child_at_index(i), depth + 1)


def find(name, roles, root=None, enabled=False):
    """The first showing node with that name and one of the roles."""
    root = root or application()
    for node in descendants(root):
        if (node.get_name() == name and node.get_role_name() in roles and has_state(node, Atspi.StateType.SHOWING)
                and (not enabled or has_state(node, Atspi.StateType.ENABLED))):
            return node
    return None


def window(title):
    """The accessible root of the application's top-level window with that
    title, while the display shows it."""
    shown = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % title],
                           capture_output=True, text=True).stdout.strip()
    if not shown:
        return None
    app = application()
    for i in range(app.get_child_count() if app else 0):
        child = app.get_child_at_index(i)
        if child is not None and child.get_name() == title:
            return child
    return None


def button(name, root=None):
    return find(name, ("push button", "menu item"), root, enabled=True)


def press(name, root=None):
    node = wait_for('"%s"' % name, lambda: button(name, root))
    node.do_action(0)


def type_into(field_name, text):
    field = wait_for('the field "%s"' % field_name, lambda: find(field_name, ("text", "entry"), enabled=True))
    field.set_text_contents(text)


def open_tab(settings, label):
    tab = wait_for('the tab "%s"' % label, lambda: find(label, ("page tab",), settings))
    tab.do_action(0)
    # The tabs do not report their selection; the page that shows does.
    wait_for('the page "%s"' % label, lambda: page(settings, label))


def page(settings, label):
    return next((node for node in descendants(settings) if node.get_name() == label
                 and node.get_role_name() != "page tab" and has_state(node, Atspi.StateType.SHOWING)), None)


def shows_text(root, text):
    """Whether some showing node below root is named or reads `text`."""
    return root is not None and any(
        text in (node.get_name() or "") and has_state(node, Atspi.StateType.SHOWING) for node in descendants(root))


# ---- the run ------------------------------------------------------------------

def step(text):
    print("==", text, flush=True)


def run(app_binary, daxoctl, service_binary, seed, work):
    env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(work, "config"), XDG_DATA_HOME=os.path.join(work, "data"))
    os.makedirs(env["XDG_CONFIG_HOME"])
    os.makedirs(env["XDG_DATA_HOME"])
    processes = []
    try:
        service = Service(service_binary, seed, os.path.join(work, "service.sqlite"))
        processes.append(service.process)
        env["DAXO_API_URL"] = env["DAXO_WEB_URL"] = service.url
        processes.append(subprocess.Popen(
            ["trayer", "--edge", "top", "--align", "right", "--widthtype", "request", "--height", "24"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        app = subprocess.Popen([app_binary], env=env)
        processes.append(app)
        watched.append(app)

        step("a fresh start opens the onboarding")
        onboarding = wait_for("the onboarding window", lambda: window(ONBOARDING))

        step("sign in with the code the service sends")
        type_into("Email", EMAIL)
        press("Send code", onboarding)
        wait_for("a one-time code", service.code_count)
        type_into("6-digit code", service.latest_code())
        press("Verify", onboarding)

        step("through every step")
        press("I understand, continue", onboarding)
        wait_for("the accessibility step", lambda: button("Skip for now", onboarding))
        press("Continue" if button("Continue", onboarding) else "Skip for now", onboarding)
        wait_for("the apps step", lambda: not button("Skip for now", onboarding))
        press("Continue", onboarding)
        press("Start tracking", onboarding)
        wait_for("the onboarding window to close", lambda: not window(ONBOARDING))

        step("started at login, registered, tracking")
        autostart = glob.glob(os.path.join(env["XDG_CONFIG_HOME"], "autostart", "*.desktop"))
        if not autostart:
            raise Failure("no autostart entry in " + env["XDG_CONFIG_HOME"] + "/autostart")
        devices = service.devices()
        if len(devices) != 1 or devices[0][0] != "linux" or devices[0][1] is not None:
            raise Failure("the service holds devices %r, not this computer alone" % (devices,))

        def status():
            result = subprocess.run([daxoctl, "status"], env=env, capture_output=True, text=True, timeout=10)
            line = result.stdout.strip()
            # Services that run answer with what the sampler sees.
            not_running = ("", "Signed out", "Finish setup", "Not tracking")
            return line if result.returncode == 0 and line not in not_running else None

        print("   daxoctl status:", wait_for("a tracking status from daxoctl status", status), flush=True)

        step("settings from the panel show what the service holds")
        subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=app.daxo.Activity", "/app/daxo/Activity",
                        "app.daxo.Activity.ShowPanel"], env=env, check=True, stdout=subprocess.DEVNULL, timeout=10)
        press("Settings\u2026")
        settings = wait_for("the settings window", lambda: window(SETTINGS))
        open_tab(settings, "Rules")
        wait_for("the seeded rule in the Rules tab", lambda: shows_text(page(settings, "Rules"), SEEDED_RULE))
        # Each row's button is found by browsing, not only by Tab.
        wait_for('"Delete" in the Rules tab', lambda: find("Delete", ("push button",), page(settings, "Rules")))
        open_tab(settings, "Devices")
        wait_for('"this computer" in the Devices tab', lambda: shows_text(page(settings, "Devices"), "this computer"))
        wait_for('"Revoke" in the Devices tab', lambda: find("Revoke", ("push button",), page(settings, "Devices")))

        step("signing out brings the onboarding back")
        open_tab(settings, "Privacy & Data")
        press("Sign out", settings)
        onboarding = wait_for("the onboarding window after signing out", lambda: window(ONBOARDING))
        wait_for("the sign-in step", lambda: find("Sign in to DAXO", ("label",), onboarding))
    finally:
        for process in reversed(processes):
            process.terminate()
        for process in processes:
            try:
                process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                process.kill()


def main():
    if len(sys.argv) != 5:
        sys.exit("usage: first_run.py APP DAXOCTL DEVSERVICE SEED")
    if not os.environ.get("DISPLAY") or not os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
        sys.exit("first_run.py runs inside the test desktop (scripts/test-desktop)")
    started = time.monotonic()
    with tempfile.TemporaryDirectory() as work:
        try:
            run(*sys.argv[1:], work)
        except Failure as failure:
            sys.exit("FAIL: %s" % failure)
    print("first run passed in %.1f s" % (time.monotonic() - started))


if __name__ == "__main__":
    main()
