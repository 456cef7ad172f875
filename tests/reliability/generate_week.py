#!/usr/bin/python3
"""Writes a recorded working week as replay lines: a probe line every 5 s,
a window change every few minutes, lock/unlock breaks, and a share of windows
whose titles and documents name the projects in vocabulary.json.

The same seed always gives the same week. Each day goes into files of its
own (DIR/part-NN.jsonl, one per part of a day), so that a test can replay
one part per run on the same database, as a user's days follow each other.
"""
import argparse
import datetime
import json
import os
import random

PROBE_SECONDS = 5

# (appName, bundleId, title, documentPath, url); the first ones name a project.
MATCHED = [
    ("LibreOffice Draw", "org.libreoffice.draw", "Hartley Residence – elevations.odg",
     "/home/ann/Projects/Hartley Residence/elevations.odg", None),
    ("LibreOffice Writer", "org.libreoffice.writer", "Hartley Residence – 14 Elm Row specification.odt",
     "/home/ann/Projects/Hartley Residence/specification.odt", None),
    ("LibreOffice Calc", "org.libreoffice.calc", "Quayside Offices costs.ods",
     "/home/ann/Projects/Quayside Offices/costs.ods", None),
    ("Inkscape", "org.inkscape.Inkscape", "Quayside Offices – 3 Harbour Street site plan.svg",
     "/home/ann/Projects/Quayside Offices/site plan.svg", None),
    ("LibreOffice Draw", "org.libreoffice.draw", "Millbrook School – Millbrook Lane sections.odg",
     "/home/ann/Projects/Millbrook School/sections.odg", None),
]
UNMATCHED = [
    ("Firefox", "firefox", "Weather – Today", None, "https://www.weather.example/today"),
    ("Firefox", "firefox", "Inbox", None, "https://mail.example/inbox"),
    ("Thunderbird", "org.mozilla.Thunderbird", "Inbox – Local Folders", None, None),
    ("Files", "org.gnome.Nautilus", "Downloads", "/home/ann/Downloads", None),
    ("Text Editor", "org.gnome.TextEditor", "notes.txt", "/home/ann/notes.txt", None),
]


def stamp(t):
    return t.strftime("%Y-%m-%dT%H:%M:%SZ")


def probe(t, window):
    app, bundle, title, document, url = window
    return {"at": stamp(t), "status": "tracking", "appName": app, "bundleId": bundle, "title": title,
            "documentPath": document, "url": url, "isFullScreen": False, "idleSeconds": 0}


def day_parts(rng, day, parts_per_day):
    """One day around the clock cut into parts_per_day runs of lines."""
    start = datetime.datetime(2026, 3, 2, 0, tzinfo=datetime.timezone.utc) + datetime.timedelta(days=day)
    end = start + datetime.timedelta(hours=24)
    part_seconds = (end - start).total_seconds() / parts_per_day
    parts = [[] for _ in range(parts_per_day)]
    t = start
    window = None
    while t < end:
        # Always another window, each kept long enough to make a session.
        window = rng.choice([w for w in (MATCHED if rng.random() < 0.6 else UNMATCHED) if w != window])
        stay = rng.randrange(95, 241, PROBE_SECONDS)
        part = parts[min(int((t - start).total_seconds() // part_seconds), parts_per_day - 1)]
        for _ in range(stay // PROBE_SECONDS):
            part.append(probe(t, window))
            t += datetime.timedelta(seconds=PROBE_SECONDS)
        if rng.random() < 0.01:
            # A break: the screen locks, then unlocks a few minutes later.
            part.append({"at": stamp(t), "event": "lock"})
            t += datetime.timedelta(seconds=rng.randrange(120, 900, PROBE_SECONDS))
            part.append({"at": stamp(t), "event": "unlock"})
    return parts


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("directory")
    parser.add_argument("--seed", type=int, default=15)
    parser.add_argument("--days", type=int, default=7)
    parser.add_argument("--parts-per-day", type=int, default=14)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    os.makedirs(args.directory, exist_ok=True)
    number = 0
    for day in range(args.days):
        for lines in day_parts(rng, day, args.parts_per_day):
            with open(os.path.join(args.directory, "part-%02d.jsonl" % number), "w") as f:
                for line in lines:
                    f.write(json.dumps(line, ensure_ascii=False, separators=(",", ":")) + "\n")
            number += 1


if __name__ == "__main__":
    main()
