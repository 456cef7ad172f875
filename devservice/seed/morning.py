#!/usr/bin/python3
"""Writes a worked morning at the sample studio (studio.json, as Maren) as
lines for `daxoctl replay`: a probe line every 5 s over three and a half
hours that end a minute before now, in the windows of her projects (matched by
document, by the studio's rules and by title), of her mail and the weather
(left unattributed), of a news site the studio ignores, and a break with the
screen locked.

usage: morning.py [--end ISO8601]   (the lines go to standard output)
"""
import argparse
import datetime
import json
import sys

PROBE_SECONDS = 5

DRAW = ("LibreOffice Draw", "libreoffice-draw")
WRITER = ("LibreOffice Writer", "libreoffice-writer")
FIREFOX = ("Firefox", "firefox")
INKSCAPE = ("Inkscape", "org.inkscape.Inkscape")
THUNDERBIRD = ("Thunderbird", "thunderbird")
FILES = ("Files", "org.gnome.Nautilus")

HARTLEY_PLAN = (DRAW, "Hartley ground floor plan.odg - LibreOffice Draw",
                "/home/maren/Projects/Hartley Residence/ground floor plan.odg", None)

# (application, title, document, page address, minutes); None for a break.
MORNING = [
    HARTLEY_PLAN + (45,),
    (FIREFOX, "Bristol weather — Mozilla Firefox", None, "https://weather.example.org/bristol", 8),
    (FIREFOX, "Lobby finishes — Mozilla Firefox", None, "https://castellanhotels.example/lobby/finishes", 25),
    (THUNDERBIRD, "Inbox - Mozilla Thunderbird", None, None, 10),
    (INKSCAPE, "level3-layout.svg - Inkscape", "/home/maren/projects/greenwood/level3-layout.svg", None, 35),
    None,
    (FIREFOX, "Morning headlines — Mozilla Firefox", None, "https://news.example/today", 6),
    (WRITER, "Okafor Loft Conversion specification.odt - LibreOffice Writer",
     "/home/maren/Projects/Okafor Loft/specification.odt", None, 30),
    (FILES, "Downloads", "/home/maren/Downloads", None, 5),
    (FIREFOX, "Okafor loft – planning portal — Mozilla Firefox", None,
     "https://planning.example.org/applications/okafor", 12),
    HARTLEY_PLAN + (30,),
]
BREAK_MINUTES = 10


def stamp(t):
    return t.astimezone(datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ")


def lines(end):
    minutes = sum(w[-1] if w else BREAK_MINUTES for w in MORNING)
    t = end - datetime.timedelta(minutes=minutes)
    for window in MORNING:
        if window is None:
            yield {"at": stamp(t), "event": "lock"}
            t += datetime.timedelta(minutes=BREAK_MINUTES)
            yield {"at": stamp(t), "event": "unlock"}
            continue
        (app, bundle), title, document, url, stay = window
        for _ in range(stay * 60 // PROBE_SECONDS):
            yield {"at": stamp(t), "status": "tracking", "appName": app, "bundleId": bundle, "title": title,
                   "documentPath": document, "url": url, "isFullScreen": False, "idleSeconds": 1}
            t += datetime.timedelta(seconds=PROBE_SECONDS)
    # The drawing is put away: the last session ends here.
    yield {"at": stamp(t), "status": "appNotTracked", "appName": "Terminal"}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--end", help="when the morning ends (default: a minute ago)")
    args = parser.parse_args()
    if args.end:
        end = datetime.datetime.fromisoformat(args.end.replace("Z", "+00:00"))
    else:
        end = datetime.datetime.now(datetime.timezone.utc) - datetime.timedelta(minutes=1)
    for line in lines(end.replace(microsecond=0)):
        sys.stdout.write(json.dumps(line, ensure_ascii=False, separators=(",", ":")) + "\n")


if __name__ == "__main__":
    main()
