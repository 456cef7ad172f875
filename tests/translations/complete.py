#!/usr/bin/python3
"""complete.py LUPDATE SOURCES TRANSLATIONS: reads the sources' texts into a
copy of each .ts file, as the update_translations target would, and fails
for every text without a finished translation or whose translation drops or
adds a placeholder (%1, %n)."""
import pathlib
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

PLACEHOLDER = re.compile(r'%(?:n|L?\d+)')


def placeholders(text):
    return sorted(PLACEHOLDER.findall(text or ''))


def problems(ts):
    for context in ET.parse(ts).getroot().iter('context'):
        name = context.findtext('name')
        for message in context.iter('message'):
            source = message.findtext('source')
            translation = message.find('translation')
            forms = [f.text for f in translation.iter('numerusform')] or [translation.text]
            where = f'{name}: {source!r}'
            if translation.get('type') is not None or not all(forms):
                yield f'{where} is not translated'
                continue
            for form in forms:
                # A plural form may spell out its number ("eine Minute").
                wanted = [p for p in placeholders(source) if p != '%n' or len(forms) == 1]
                got = [p for p in placeholders(form) if p != '%n' or len(forms) == 1]
                if wanted != got:
                    yield f'{where}: {form!r} has placeholders {got}, not {wanted}'


def main(lupdate, sources, translations):
    failures = []
    files = sorted(pathlib.Path(translations).glob('*.ts'))
    if not files:
        failures.append(f'no .ts file in {translations}')
    for original in files:
        with tempfile.TemporaryDirectory() as scratch:
            ts = pathlib.Path(scratch) / original.name
            ts.write_bytes(original.read_bytes())
            subprocess.run([lupdate, '-silent', '-no-obsolete', '-locations', 'none', sources, '-ts', str(ts)],
                           check=True)
            failures += [f'{original.name}: {p}' for p in problems(ts)]
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main(*sys.argv[1:]))
