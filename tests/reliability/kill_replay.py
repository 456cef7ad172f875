#!/usr/bin/python3
"""Kill at any moment: replays a generated week through `daxoctl replay`, one
part per run on the same database, and SIGKILLs the run at random moments.
After every kill the database must pass SQLite's integrity check, hold every
session the replay reported stored, and keep sessions and blocks consistent:
a matched session names its block once its run of work counts (until then it
waits, pending, without one), and every block named exists.

usage: kill_replay.py DAXOCTL [--kills 30] [--seed 15]
"""
import argparse
import os
import random
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def check(db, stored):
    """The faults found in the database at db, given every id reported stored."""
    faults = []
    with sqlite3.connect(db) as c:
        integrity = c.execute("PRAGMA integrity_check").fetchall()
        if integrity != [("ok",)]:
            faults.append("integrity_check: %r" % integrity)
        ids = {row[0] for row in c.execute("SELECT id FROM sessions")}
        lost = sorted(stored - ids)
        if lost:
            faults.append("%d stored sessions missing, e.g. %s" % (len(lost), lost[:3]))
        unblocked = c.execute(
            "SELECT id FROM sessions WHERE folderUuid IS NOT NULL AND blockId IS NULL AND pending = 0").fetchall()
        if unblocked:
            faults.append("%d matched sessions without a block, e.g. %s" % (len(unblocked), unblocked[:3]))
        orphans = c.execute(
            "SELECT DISTINCT blockId FROM sessions WHERE blockId IS NOT NULL"
            " AND blockId NOT IN (SELECT clientBlockId FROM blocks)").fetchall()
        if orphans:
            faults.append("%d blocks named by sessions do not exist, e.g. %s" % (len(orphans), orphans[:3]))
    return faults, len(ids)


def stored_ids(path):
    """Ids from complete `stored ID` lines; a line cut by the kill is ignored."""
    with open(path, "rb") as f:
        text = f.read().decode("utf-8", "replace")
    return {line[len("stored "):] for line in text.split("\n")[:-1] if line.startswith("stored ")}


def replay(daxoctl, part, db, out_path, kill_after=None):
    """Runs one replay; returns (killed while running, exit code)."""
    env = dict(os.environ)
    # A run that may be killed checks no leaks: a kill during the check at its
    # exit leaves a torn report of the sanitized build, and a killed run has
    # none to give. The runs left whole still check.
    if kill_after is not None and "ASAN_OPTIONS" in env:
        env["ASAN_OPTIONS"] += ":detect_leaks=0"
    with open(out_path, "wb") as out:
        process = subprocess.Popen(
            [daxoctl, "replay", part, "--db", db, "--vocabulary", os.path.join(HERE, "vocabulary.json")],
            stdout=out, stderr=subprocess.PIPE, env=env)
        if kill_after is None:
            _, err = process.communicate(timeout=60)
            if process.returncode != 0:
                sys.exit("replay of %s failed: %s" % (part, err.decode(errors="replace")))
            return False, 0
        try:
            process.wait(timeout=kill_after)
            return False, process.returncode
        except subprocess.TimeoutExpired:
            process.send_signal(signal.SIGKILL)
            process.wait()
            return True, process.returncode


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("daxoctl")
    parser.add_argument("--kills", type=int, default=30)
    parser.add_argument("--seed", type=int, default=15)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    os.environ["DAXO_API_URL"] = "https://daxo.invalid"
    os.environ["DAXO_WEB_URL"] = "https://daxo.invalid"
    began = time.monotonic()

    with tempfile.TemporaryDirectory(prefix="daxo-kill-") as tmp:
        week = os.path.join(tmp, "week")
        subprocess.run([sys.executable, os.path.join(HERE, "generate_week.py"), week, "--seed", str(args.seed)],
                       check=True)
        parts = sorted(os.path.join(week, name) for name in os.listdir(week))
        if len(parts) <= args.kills:
            sys.exit("the week has %d parts; %d kills need more" % (len(parts), args.kills))
        db = os.path.join(tmp, "activity.sqlite")
        out = os.path.join(tmp, "out.txt")

        # Whole runs show how long a run takes; kill moments fall within it.
        durations = []

        def whole(part):
            start = time.monotonic()
            replay(args.daxoctl, part, db, out)
            durations.append(time.monotonic() - start)
            return stored_ids(out)

        stored = whole(parts[0])
        failures, moments, stored_at_kills = [], 0, []
        for number, part in enumerate(parts[1:], start=1):
            if len(stored_at_kills) == args.kills or rng.random() < 0.4:
                stored |= whole(part)
                continue
            moment = rng.uniform(0.0, sorted(durations)[len(durations) // 2])
            moments += 1
            killed, code = replay(args.daxoctl, part, db, out, kill_after=moment)
            reported = stored_ids(out)
            stored |= reported
            if not killed:
                continue
            stored_at_kills.append(len(reported))
            faults, _ = check(db, stored)
            for fault in faults:
                failures.append("part %d, killed after %.3f s: %s" % (number, moment, fault))
        if len(stored_at_kills) < args.kills:
            failures.append("only %d of %d kills landed while a replay ran" % (len(stored_at_kills), args.kills))
        faults, sessions = check(db, stored)
        failures += ["at the end: " + f for f in faults]

    print("%d parts; %d kills while a replay ran (of %d kill moments); stored lines before a kill: min %d,"
          " max %d; %d sessions reported stored, %d in the database; %.1f s in all"
          % (len(parts), len(stored_at_kills), moments, min(stored_at_kills, default=0),
             max(stored_at_kills, default=0), len(stored), sessions, time.monotonic() - began))
    for failure in failures:
        print("FAULT " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
