#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""What a screen reader gets from the launcher over the accessibility bus: names that begin with
the visible labels, the pop-ups' values, the page switcher, the Maps count and the server's start
and end said as notifications, and the console read line by line. Run by run-on-bus.sh."""

import os
import shutil
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

failures = []
events = []


def check(what, ok, detail=""):
    print(("ok   " if ok else "FAIL ") + what + (": " + detail if detail and not ok else ""))
    if not ok:
        failures.append(what)


def pump(seconds):
    end = time.monotonic() + seconds
    context = GLib.MainContext.default()
    while time.monotonic() < end:
        while context.iteration(False):
            pass
        time.sleep(0.02)


def record(event):
    try:
        events.append((event.type, event.source.getRoleName(), event.source.name,
                       event.detail1, event.any_data, event.source.getIndexInParent()))
    except Exception:  # a source gone meanwhile
        pass


def notices():
    return [e[2] for e in events
            if e[0].startswith("object:state-changed:showing") and e[1] == "notification"
            and e[3] == 1]


def wait_for(predicate, seconds=10.0):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        pump(0.1)
        value = predicate()
        if value:
            return value
    return predicate()


def walk(node):
    yield node
    for child in node:
        if child is not None:
            yield from walk(child)


def find(root, role, name=None, showing=True):
    for node in walk(root):
        try:
            if node.getRoleName() != role or (name is not None and node.name != name):
                continue
            if showing and not node.getState().contains(pyatspi.STATE_SHOWING):
                continue
            return node
        except Exception:
            continue
    return None


def text_of(node):
    text = node.queryText()
    return text.getText(0, text.characterCount)


def read_as_runs(text, start, end):
    """The text a screen reader gathers between two offsets: run by run of its attributes."""
    read, offset = "", start
    while offset < end:
        _, run_start, run_end = text.getAttributeRun(offset, False)
        run_end = min(run_end, end)
        read += text.getText(max(run_start, offset), run_end)
        offset = max(run_end, offset + 1)
    return read


def keys(*names):
    subprocess.run(["xdotool", "key", "--delay", "80", *names], check=True)
    pump(0.5)


def type_text(text):
    subprocess.run(["xdotool", "type", "--delay", "80", text], check=True)


def names_begin_with_labels(root):
    """Every control a label is for is named beginning with the label's text."""
    for node in walk(root):
        try:
            if node.getRoleName() != "label":
                continue
            for relation in node.getRelationSet():
                if relation.getRelationType() != pyatspi.RELATION_LABEL_FOR:
                    continue
                label = node.name.rstrip(":").strip()
                target = relation.getTarget(0)
                if target.getRoleName() == "panel" or not label:
                    continue
                check("'%s' begins with its label '%s'" % (target.name, label),
                      target.name.startswith(label))
        except Exception:
            continue


def application():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == int(os.environ["LAUNCHER_PID"]):
            return app
    return None


def main():
    app = wait_for(application, 20)
    if not app:
        print("FAIL the launcher never appeared on the accessibility bus")
        return 1
    pyatspi.Registry.registerEventListener(record, "object:state-changed:showing",
                                           "object:state-changed:focused",
                                           "object:text-selection-changed",
                                           "object:text-caret-moved",
                                           "object:property-change:accessible-name",
                                           "object:property-change:accessible-value",
                                           "object:text-changed")
    frame = wait_for(lambda: find(app, "frame"), 10)
    # The window manager gives the new window the focus; the keys below need it.
    active = lambda: frame.getState().contains(pyatspi.STATE_ACTIVE)
    if not wait_for(active, 10):
        # A window manager slow to start may have missed the window's first showing.
        windows = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid",
                                  os.environ["LAUNCHER_PID"]], capture_output=True, text=True)
        for window in windows.stdout.split():
            subprocess.run(["xdotool", "windowactivate", window], check=False)
    check("the window is active", wait_for(active, 10))
    pump(1)

    # The page switcher: a tab list named for the pages, the shown page's tab selected.
    tabs = find(frame, "page tab list")
    check("the toolbar is a page tab list named Pages", tabs is not None and tabs.name == "Pages",
          tabs.name if tabs else "none")
    main_tab = find(frame, "page tab", "Main")
    check("the Main page's tab is selected",
          main_tab is not None and main_tab.getState().contains(pyatspi.STATE_SELECTED))
    check("no page button is a check box",
          not any(n.getRoleName() == "check box" and n.name in ("Main", "Maps", "Keys", "Server",
                                                                 "DuskHollow")
                  for n in walk(frame)))

    # The pop-ups: named by their labels, the chosen item as their text.
    for name, value in (("Resolution", None), ("Antialiasing", "Off"), ("Shaders", "Low")):
        combo = find(frame, "combo box", name)
        check("the %s pop-up is named by its label" % name, combo is not None)
        if combo is not None and value is not None:
            check("the %s pop-up reads its value" % name, text_of(combo) == value, text_of(combo))

    names_begin_with_labels(frame)

    # A changed pop-up is heard while it has the focus.
    fsaa = find(frame, "combo box", "Antialiasing")
    fsaa.queryComponent().grabFocus()
    wait_for(lambda: fsaa.getState().contains(pyatspi.STATE_FOCUSED), 5)
    keys("Down")
    check("a pop-up's new value is said", wait_for(lambda: "2×" in notices(), 5), str(notices()))

    # A field left with its text selected unselects it without a word to the screen reader.
    name = find(frame, "text", "Player name")
    name.queryComponent().grabFocus()
    pump(0.3)
    name.queryText().setSelection(0, 0, name.queryText().characterCount)
    wait_for(lambda: [e for e in events if e[0] == "object:text-selection-changed"], 5)
    pump(0.5)
    check("the field's text is selected", name.queryText().getNSelections() == 1)
    start, end = name.queryText().getSelection(0)
    check("the selected text is read whole",
          read_as_runs(name.queryText(), start, end) == text_of(name) and text_of(name),
          read_as_runs(name.queryText(), start, end))
    # The command shown is one line however it wraps, and read to its end.
    shown = find(frame, "text", "Command Play runs")
    line = shown.queryText().getTextAtOffset(0, pyatspi.TEXT_BOUNDARY_LINE_START)[0]
    whole = text_of(shown)
    check("the command shown is read whole",
          " -w" in whole and line.rstrip("\n") == whole
          and read_as_runs(shown.queryText(), 0, len(whole)) == whole, line)
    del events[:]
    fsaa.queryComponent().grabFocus()
    pump(1)
    check("leaving it unselects the text", name.queryText().getNSelections() == 0)
    check("quietly", not [e for e in events if e[0] == "object:text-selection-changed"],
          str(events))

    # The command shown: one text read whole, however it wraps; selected by keyboard, and the
    # selection heard.
    shown = find(frame, "text", "Command Play runs")
    check("the command shown is a text named by its label", shown is not None)
    if shown is not None:
        command = text_of(shown)
        check("it reads the whole command", command.startswith("cd ") and "vantamere" in command
              and "\n" not in command, command)
        line = shown.queryText().getTextAtOffset(0, pyatspi.TEXT_BOUNDARY_LINE_START)
        check("its line is the whole command", line[0] == command, str(line))
        check("it is not editable", not shown.getState().contains(pyatspi.STATE_EDITABLE))
        shown.queryComponent().grabFocus()
        wait_for(lambda: shown.getState().contains(pyatspi.STATE_FOCUSED), 5)
        del events[:]
        keys("ctrl+Home", "shift+End")
        heard = wait_for(lambda: [e for e in events if e[0] == "object:text-selection-changed"
                                  and e[2] == "Command Play runs"], 5)
        check("a selection made by keyboard is heard", bool(heard), str(events))
        selection = shown.queryText().getSelection(0) if shown.queryText().getNSelections() else None
        check("the selection is the first line", selection is not None and selection[0] == 0
              and 0 < selection[1] < len(command), str(selection))

    # Maps: the page's name on a switch, the count in the tree and said after typing in Find.
    del events[:]
    keys("ctrl+2")
    maps_panel = wait_for(lambda: find(frame, "panel", "Maps"), 5)
    check("Ctrl+2 shows the Maps panel", maps_panel is not None)
    # The control left behind is never told as focused again (a screen reader would read it
    # before the new page); the first control told is the new page's.
    focused = lambda: [(e[1], e[2]) for e in events
                       if e[0] == "object:state-changed:focused" and e[3] == 1]
    wait_for(focused, 5)
    check("a page switch tells the new page's focus only",
          focused() == [("text", "Find maps and demos")], str(focused()))
    count = wait_for(lambda: next((n for n in walk(maps_panel) if n.getRoleName() == "label"
                                   and " of " in n.name), None), 10)
    check("the Maps count is in the tree", count is not None)
    wait_for(lambda: "found" in " ".join(notices()) or False, 5)
    field = find(maps_panel, "text", "Find maps and demos")
    field.queryComponent().grabFocus()
    pump(0.5)
    del events[:]
    type_text("citadel")
    said = wait_for(lambda: [n for n in notices() if " of " in n], 5)
    check("the count is said after typing in Find", said and said[-1].startswith("1 of"),
          str(notices()))
    check("the count's name is its text", count.name.startswith("1 of"), count.name)
    del events[:]
    type_text("zzz")
    said = wait_for(lambda: [n for n in notices() if "No match" in n], 5)
    check("an empty result is said", bool(said), str(notices()))
    keys("ctrl+a", "BackSpace")

    # The table entered by keyboard tells its current row, the first to begin with; Down tells
    # the next (none skipped); a mark is read with its column's title; entered again, the table
    # tells the row it was left on.
    table = find(maps_panel, "table", "Maps and demos")
    wait_for(lambda: table.queryTable().nRows == 8, 5)
    cells = table.queryTable()
    focused_rows = lambda: [cells.getRowAtIndex(e[5]) for e in events
                            if e[0] == "object:state-changed:focused" and e[3] == 1
                            and e[1] == "table cell"]
    for what, step, row in (("entering the Maps table", "Tab", 0), ("Down in it", "Down", 1),
                            ("entering it again", "Tab Tab Tab Tab", 1)):
        del events[:]
        keys(*step.split())
        said = wait_for(focused_rows, 5)
        check("%s tells row %d" % (what, row), said and said[-1] == row, str(said))
    marks = [cells.getAccessibleAt(0, column).name for column in range(cells.nColumns)]
    check("a mark is read with its column's title", "Picture: yes" in marks, str(marks))
    # A rescan (F5) says how many it found; a scan this short says no more than that.
    del events[:]
    keys("F5")
    said = wait_for(lambda: [n for n in notices() if "Maps and demos found: 8" in n], 10)
    check("a rescan's end is said", bool(said), str(notices()))

    # Server: Start said, its console read line by line, new lines on request, the end said.
    keys("ctrl+4")
    server_panel = wait_for(lambda: find(frame, "panel", "Server"), 5)
    names_begin_with_labels(server_panel)
    # A spin box stepped by a key says its new value, and nothing of its text on the way there
    # (a screen reader read "unselected" and half the new text).
    spin = find(server_panel, "spin button", "Maximum players")
    spin.queryComponent().grabFocus()
    wait_for(lambda: spin.getState().contains(pyatspi.STATE_FOCUSED), 5)
    pump(0.5)
    for key, value in (("Up", "1"), ("Down", "Server's choice")):
        del events[:]
        keys(key)
        wait_for(lambda: text_of(spin) == value, 5)
        pump(0.3)
        told = [e[0] for e in events if e[1] == "spin button"]
        check("%s on the spin box tells its value %s alone" % (key, value),
              text_of(spin) == value and told == ["object:property-change:accessible-value"],
              "%s %s" % (text_of(spin), told))
    start = find(server_panel, "push button", "Start")
    del events[:]
    start.queryAction().doAction(0)
    check("the server's start is said", wait_for(lambda: "Server started" in notices(), 10),
          str(notices()))
    console = find(server_panel, "terminal")
    wait_for(lambda: "server started" in text_of(console), 10)
    check("Start became Stop",
          find(server_panel, "push button", "Stop") is not None)
    stop = find(server_panel, "push button", "Stop")
    console.queryComponent().grabFocus()
    pump(0.5)
    lines = text_of(console).split("\n")
    del events[:]
    keys("ctrl+Home")
    moved = wait_for(lambda: [e for e in events if e[0] == "object:text-caret-moved"], 5)
    check("Ctrl+Home moves the console's caret to its first line", moved and moved[-1][3] == 0,
          str(moved))
    line = console.queryText().getTextAtOffset(0, pyatspi.TEXT_BOUNDARY_LINE_START)[0]
    check("the caret's line is the console's first", line.rstrip("\n") == lines[0], line)
    if len(lines) > 1:
        del events[:]
        keys("Down")
        moved = wait_for(lambda: [e for e in events if e[0] == "object:text-caret-moved"], 5)
        check("Down moves the caret to the next line",
              moved and moved[-1][3] == len(lines[0]) + 1, str(moved))
    del events[:]
    keys("ctrl+shift+r")
    said = wait_for(lambda: [n for n in notices() if n.startswith("New lines")], 5)
    check("the new lines are said on request", said and "server started" in said[-1],
          str(notices()))
    del events[:]
    stop.queryComponent().grabFocus()
    wait_for(lambda: stop.getState().contains(pyatspi.STATE_FOCUSED), 5)
    keys("space")
    said = wait_for(lambda: [n for n in notices() if "Server was stopped" in n], 10)
    check("the server's end line is said", bool(said), str(notices()))
    # The button's notice may come after the end line's, or be said together with it.
    became = wait_for(lambda: [n for n in notices() if "Start" in n.split(". ")], 5)
    check("the focused Stop says it became Start", bool(became), str(notices()))

    # A run whose log cannot be kept (a file stands where its folder goes) says so, as it says
    # its start.
    state = os.path.join(os.environ["LAUNCHER_HOME"], ".state", "vantamere")
    os.makedirs(state, exist_ok=True)
    shutil.rmtree(os.path.join(state, "server-logs"), ignore_errors=True)
    open(os.path.join(state, "server-logs"), "w").close()
    del events[:]
    keys("space")
    said = wait_for(lambda: [n for n in notices() if "not kept in a log" in n], 10)
    check("a log notice is said", bool(said), str(notices()))
    keys("space")
    wait_for(lambda: [n for n in notices() if "Server was stopped" in n], 10)

    print("%d failed" % len(failures) if failures else "all passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
