#!/usr/bin/env python3
"""Fails when a library under src/ includes a header of a library above it.

The layers, lowest first; a library may include its own headers and those of
the layers below it. storage and backend sit side by side and use neither.
"""
import pathlib
import re
import sys

LAYERS = [["common"], ["catalog"], ["sessions"], ["capture"], ["matching"], ["storage", "backend"],
          ["pipeline"], ["services"], ["app"], ["ui"]]
RANK = {name: rank for rank, layer in enumerate(LAYERS) for name in layer}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^/"]+)/')


def main(src: pathlib.Path) -> int:
    found = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp") or path.relative_to(src).parts[0] not in RANK:
            continue
        library = path.relative_to(src).parts[0]
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match or match.group(1) == library:
                continue
            other = match.group(1)
            # Generated headers (a desktop's script) live outside src/.
            if other in RANK and RANK[other] >= RANK[library]:
                found.append(f"{path.relative_to(src)}:{number}: {library} includes {other}")
    missing = sorted({p.name for p in src.iterdir() if p.is_dir()} - set(RANK) - {"main"})
    for name in missing:
        found.append(f"src/{name} has no layer")
    print("\n".join(found) if found else "every library includes only from below")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(pathlib.Path(sys.argv[1])))
