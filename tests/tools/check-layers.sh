#!/usr/bin/env bash
# Checks that the layers hold in what was built: the programs given (the practice partner, the
# unit tests, the fuzz targets) build on the rules and the platform below the forms alone, so
# none of them may link Qt Widgets or Qt Gui, which only the board window needs.
set -euo pipefail
status=0
for program in "$@"; do
    if ldd "$program" | grep -E 'libQt6(Widgets|Gui)\.so'; then
        echo "$program links Qt Widgets or Qt Gui: something it builds on reaches the forms" >&2
        status=1
    fi
done
[ $status -eq 0 ] && echo "$# programs link neither Qt Widgets nor Qt Gui"
exit $status
