#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Orca over every page of the launcher by keyboard alone, and what it said, page by page.
# Usage: orca-walk.sh [BUILD_DIR]   (default: build). Prints the speech; the full debug log is
# left in BUILD_DIR/orca-walk.log. Not part of CTest: a screen reader's timing is its own.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
export ORCA_LOG="$build/orca-walk.log"
rm -f "$ORCA_LOG" "$ORCA_LOG.steps"

# One step a line: a comment naming what comes (printed as a heading), keys for xdotool, "type
# TEXT", or "sleep SECONDS".
steps="$(mktemp)"
trap 'rm -f "$steps"' EXIT
cat >"$steps" <<'STEPS'
# Main: every control in Tab order, the pop-ups' values and changes, the command shown
sleep 2
Tab
Tab
alt+Down
Down
Escape
Tab
Tab
Down
Tab
Down
Tab
Tab
Tab
space
space
Tab
Tab
Tab
Tab
Tab
Tab
Tab
Tab
Tab
Tab
# Maps: the page's name, the count after typing in Find, an empty result
ctrl+2
type citadel
sleep 1
ctrl+a BackSpace
type zzz
sleep 1
ctrl+a BackSpace
sleep 1
# Maps: a rescan; the table entered, its rows by arrows and back to the first
F5
sleep 3
Tab
Down
Down
Up
Up
Down
# Maps: on past the table, round to Find, the table entered again on its current row
Tab
Tab
Tab
Tab
# Keys: the table's rows
ctrl+3
Down
Up
# Server: the fields, a typed text selected, the spin box, the command shown, Start
ctrl+4
type root
shift+Home
BackSpace
Tab
Tab
Up
Down
Tab
Tab
Tab
Tab
Tab
Tab
Tab
space
sleep 3
# Server: the console line by line, its new lines on request
shift+Tab
shift+Tab
shift+Tab
shift+Tab
Up
Up
ctrl+Home
Down
ctrl+End
ctrl+shift+r
sleep 1
# Server: Stop, and the end line
Tab
Tab
Tab
Tab
space
sleep 2
# DuskHollow
ctrl+5
# Maps again: a later visit said as the first
ctrl+2
# Back to Main
ctrl+1
sleep 2
STEPS

"$here/run-on-bus.sh" "$build/Launcher.app" "$build/fixtures/vantamere.app" \
    "$root/tests/fixtures/sample-game" bash -c '
    while IFS= read -r step; do
        case "$step" in
            "#"*) echo "$(date +%H:%M:%S.%N | cut -c1-15) - STEP: ${step#\# }" >>"$ORCA_LOG.steps" ;;
            sleep*) sleep "${step#sleep }" ;;
            type*) xdotool type --delay 120 "${step#type }" ;;
            "") ;;
            *) xdotool key --delay 100 $step ;;
        esac
        sleep 0.8
    done <"$0"
    sleep 2' "$steps" >/dev/null

# The speech, each step under its heading.
/usr/bin/python3 - "$ORCA_LOG" <<'PY'
import re, sys
said = []
# An utterance may run over several lines of the log (a console line is said with its line feed).
log = open(sys.argv[1], errors="replace").read()
for m in re.finditer(r"^(\d\d:\d\d:\d\d\.\d+) - SPEECH OUTPUT: '(.*?)' ?\[?\{'established", log,
                     re.M | re.S):
    text = " ".join(m.group(2).split())
    if text:
        said.append((m.group(1), "  " + text))
for line in open(sys.argv[1] + ".steps"):
    stamp, _, step = line.rstrip("\n").partition(" - STEP: ")
    said.append((stamp, step))
for _, text in sorted(said):
    print(text)
PY
