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
# Main: the pop-ups, their values and changes
sleep 2
Tab
Tab
Tab
Tab
Down
Tab
Down
Tab
Tab
# Maps: the page's name, the count after typing in Find, an empty result, the table
ctrl+2
type citadel
sleep 1
ctrl+a BackSpace
type zzz
sleep 1
ctrl+a BackSpace
sleep 1
Tab
Down
Down
# Keys
ctrl+3
Tab
Down
# Server: the fields, the console, Start, the console line by line, new lines on request, Stop
ctrl+4
Tab
Tab
Tab
Tab
Tab
Tab
Tab
Tab
Tab
space
sleep 3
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
Tab
Tab
Tab
Tab
space
sleep 2
# DuskHollow
ctrl+5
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
for line in open(sys.argv[1], errors="replace"):
    m = re.match(r"(\d\d:\d\d:\d\d\.\d+) - SPEECH OUTPUT: '(.*)' ?\{'established", line)
    if m and m.group(2).strip():
        said.append((m.group(1), "  " + m.group(2).strip()))
for line in open(sys.argv[1] + ".steps"):
    stamp, _, step = line.rstrip("\n").partition(" - STEP: ")
    said.append((stamp, step))
for _, text in sorted(said):
    print(text)
PY
