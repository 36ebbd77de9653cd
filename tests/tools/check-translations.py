#!/usr/bin/python3
"""The catalogues in translations/ against the sources, for CTest.

  check-translations.py LUPDATE SOURCE_ROOT TS_FILE... -- LUPDATE_OPTION...

Fails when lupdate, run over the sources into a copy of the catalogues, changes them (a text
was added, changed or removed in the code and the catalogue does not follow), when an entry is
unfinished or empty, or when a translation drops or adds a place marker (%1, %n) of its source.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

MARKER = re.compile(r"%(?:n|[1-9][0-9]?)")


def markers(text):
    return sorted(set(MARKER.findall(text or "")))


def problems_in(path):
    found = []
    for context in ET.parse(path).getroot().iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            source = message.findtext("source")
            where = f"{os.path.basename(path)}: {name}: {source!r}"
            translation = message.find("translation")
            kind = translation.get("type") if translation is not None else "missing"
            if kind:
                found.append(f"{where} is {kind}")
                continue
            forms = [f.text for f in translation.iter("numerusform")] if message.get("numerus") == "yes" \
                else [translation.text]
            for form in forms:
                if not form:
                    found.append(f"{where} has an empty translation")
                elif markers(form) != markers(source):
                    found.append(f"{where} has markers {markers(form)} for {markers(source)}: {form!r}")
    return found


def main(argv):
    if "--" not in argv or len(argv) < 5:
        print(__doc__, file=sys.stderr)
        return 2
    split = argv.index("--")
    lupdate, root, catalogues, options = argv[1], argv[2], argv[3:split], argv[split + 1:]
    problems = []
    with tempfile.TemporaryDirectory() as scratch:
        copies = [shutil.copy(ts, scratch) for ts in catalogues]
        run = subprocess.run([lupdate, "-silent", *options, os.path.join(root, "game"), os.path.join(root, "platform"),
                              "-ts", *copies], capture_output=True, text=True)
        if run.returncode != 0 or run.stderr.strip():
            problems.append(f"lupdate failed or warned: {run.stderr.strip()}")
        for original, copy in zip(catalogues, copies):
            with open(original, encoding="utf-8") as a, open(copy, encoding="utf-8") as b:
                if a.read() != b.read():
                    problems.append(f"{os.path.basename(original)} does not follow the sources: "
                                    "run cmake --build build --target lumaduel_lupdate and translate what it adds")
            problems += problems_in(copy)
    for problem in problems:
        print(problem)
    print(f"{len(catalogues)} catalogues checked, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
