#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command beside a launcher on an accessibility bus of its own: a virtual display with a
# window manager, a private session bus and its accessibility bus, and the launcher started from
# a copy of its bundle beside a copy of the sample game, in a home of its own.
# Usage: run-on-bus.sh LAUNCHER_BUNDLE STANDIN_APP SAMPLE_GAME COMMAND...
# Inside COMMAND: LAUNCHER_PID, LAUNCHER_HOME and the usual DISPLAY and DBUS_SESSION_BUS_ADDRESS.
set -euo pipefail

if [ -z "${A11Y_INNER:-}" ]; then
    export A11Y_INNER=1
    exec xvfb-run -a -s "-screen 0 1280x1024x24" dbus-run-session -- "$0" "$@"
fi

bundle="$1" standin="$2" sample="$3"
shift 3

work="$(mktemp -d)"
pids=()
# Ends one process, killing it when it has not ended within five seconds.
stop() {
    kill "$1" 2>/dev/null || return 0
    for _ in $(seq 50); do
        kill -0 "$1" 2>/dev/null || return 0
        sleep 0.1
    done
    kill -9 "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}
cleanup() {
    local i
    # The screen reader first, while what it reads is still there; then the others, the last
    # started first.
    if [ -n "${reader:-}" ]; then stop "$reader"; fi
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do stop "${pids[i]}"; done
    rm -rf "$work"
}
trap cleanup EXIT

openbox >/dev/null 2>&1 &
pids+=($!)
# The window manager is up once it names itself on the root window.
for _ in $(seq 50); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.1
done
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
        >/dev/null 2>&1 && break
    sleep 0.1
done

cp -a "$bundle" "$work/"
cp -a "$sample" "$work/vantamere"
cp -a "$standin" "$work/vantamere/"
mkdir -p "$work/home"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_STATE_HOME="$work/home/.state"
export XDG_DATA_HOME="$work/home/.local/share" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
export LANGUAGE=en QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
unset QT_QPA_PLATFORM

# With ORCA_LOG set, the screen reader runs too, its speech written to that debug log instead of
# a speech server.
if [ -n "${ORCA_LOG:-}" ]; then
    mkdir -p "$work/orca"
    cat >"$work/orca/user-settings.conf" <<'JSON'
{"general": {"speechServerFactory": "", "speechFactoryModules": [], "enableBraille": false},
 "pronunciations": {}, "keybindings": {}, "profiles": {"default": {"profile": ["Default", "default"]}}}
JSON
    # Its log written a line at a time: idle, the screen reader may not see a signal in time and
    # is killed, and the lines it held back would be lost.
    /usr/bin/python3 -c '
import builtins, sys
log = sys.argv[-1]
opened = builtins.open
def line_buffered(name, mode="r", *rest, **named):
    return opened(name, mode, 1) if name == log else opened(name, mode, *rest, **named)
builtins.open = line_buffered
sys.argv[0] = "/usr/bin/orca"
exec(compile(opened("/usr/bin/orca").read(), "/usr/bin/orca", "exec"))' \
        -d braille -u "$work/orca" --debug-file "$ORCA_LOG" >"$work/orca.out" 2>&1 &
    reader=$!
    sleep 4
    # It refuses to run beside another screen reader of the same user.
    if ! kill -0 "$reader" 2>/dev/null; then
        echo "The screen reader did not start:" >&2
        cat "$work/orca.out" >&2
        exit 1
    fi
fi

"$work/$(basename "$bundle")/Contents/MacOS/launcher" >"$work/launcher.log" 2>&1 &
LAUNCHER_PID=$!
pids+=($LAUNCHER_PID)
export LAUNCHER_PID LAUNCHER_HOME="$HOME"

status=0
"$@" || status=$?
if [ $status -ne 0 ]; then
    echo "--- launcher output" >&2
    cat "$work/launcher.log" >&2
fi
exit $status
