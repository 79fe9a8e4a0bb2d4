#!/usr/bin/env python3
"""Reads the running window over AT-SPI, as a screen reader does, and checks
names, roles, key bindings and the progress bar's value, before and after a
catalogue is opened with the keyboard alone.

Runs inside a session bus (dbus-run-session) on an X display, with
QUENLOR set to the program and CACHE to a cache file. Exit status 0 when
every check holds, 1 otherwise; each failed check is printed."""

import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAILED: " + what, flush=True)


def pump(seconds):
    """Lets AT-SPI events arrive for `seconds`."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        while context.pending():
            context.iteration(False)
        time.sleep(0.02)


def wait_for(condition, seconds):
    """Pumps AT-SPI events until `condition()` gives a true value, which it
    returns; None after `seconds`."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        pump(0.1)
        value = condition()
        if value:
            return value
    return None


def walk(node, depth=0):
    """Every node of the tree, without the cells of the tables."""
    yield node
    if node.getRole() == pyatspi.ROLE_TABLE or depth > 40:
        return
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child, depth + 1)


def find_application(name, timeout):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == name and app.childCount > 0:
                return app
        time.sleep(0.2)
    return None


def by_name(nodes, role, name):
    return [n for n in nodes if n.getRole() == role and n.name == name]


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True)


def main():
    program = os.environ["QUENLOR"]
    cache = os.environ["CACHE"]
    heard = []
    pyatspi.Registry.registerEventListener(
        lambda event: heard.append((time.monotonic(), event.source)),
        "object:property-change:accessible-value")

    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
    window = subprocess.Popen([program], env=env)
    try:
        app = find_application("Quenlor", 30)
        check(app is not None, "the program appears on the accessibility bus")
        if app is None:
            return
        pump(1.0)
        nodes = list(walk(app))
        frames = [n for n in nodes if n.getRole() == pyatspi.ROLE_FRAME]
        check([f.name.strip() for f in frames] == ["Quenlor"], "one frame, named Quenlor (got %r)" % [
            f.name for f in frames])
        check(len(by_name(nodes, pyatspi.ROLE_TOOL_BAR, "Toolbar")) == 1, "a tool bar")
        check(len(by_name(nodes, pyatspi.ROLE_STATUS_BAR, "Status bar")) == 1, "a status bar")

        keys = {"Open": "Ctrl+O", "Export to TXT": "Ctrl+E", "Export to HTML": "Ctrl+Shift+E", "Settings": "Ctrl+,",
                "Info": "Ctrl+I", "Help": "F1", "Exit Program": "Ctrl+Q"}

        def check_buttons(nodes, names):
            for name in names:
                buttons = by_name(nodes, pyatspi.ROLE_PUSH_BUTTON, name)
                check(len(buttons) == 1, "one push button named %r (found %d)" % (name, len(buttons)))
                if not buttons:
                    continue
                check(buttons[0].description not in ("", name), "button %r has a description" % name)
                action = buttons[0].queryAction()
                # A disabled button offers no action, and so no key.
                if action.nActions > 0:
                    # A button with a menu (Open) offers showing it first.
                    names = [action.getName(i).lower() for i in range(action.nActions)]
                    press = names.index("press") if "press" in names else 0
                    binding = action.getKeyBinding(press)
                    check(binding.lower() == keys[name].lower(),
                          "button %r is bound to %s (got %r)" % (name, keys[name], binding))

        check_buttons(nodes, keys)

        for name in ("All Tracks", "Albums", "Artists", "Genres"):
            check(len(by_name(nodes, pyatspi.ROLE_TABLE, name)) == 1, "a table named %r" % name)

        # The settings tab waits hidden in the bar: it is not on screen and
        # offers nothing to press; the other tabs are and do.
        tabs = [n for n in nodes if n.getRole() == pyatspi.ROLE_PAGE_TAB]
        hidden = [t.name for t in tabs if not t.getState().contains(pyatspi.STATE_SHOWING)]
        check(hidden == ["Settings"], "only the settings tab is hidden (got %r)" % hidden)
        for tab in tabs:
            shown = tab.getState().contains(pyatspi.STATE_SHOWING)
            check((tab.queryAction().nActions > 0) == shown,
                  "tab %r offers Press exactly when it is showing" % tab.name)

        # The tab list lies in the page control, a panel named Pages, beside
        # the pages, each a panel named as its tab; no unnamed filler.
        lists = [n for n in nodes if n.getRole() == pyatspi.ROLE_PAGE_TAB_LIST]
        check(len(lists) == 1, "one page tab list (found %d)" % len(lists))
        if lists:
            holder = lists[0].parent
            check(holder.getRole() == pyatspi.ROLE_PANEL and holder.name == "Pages",
                  "the tab list lies in a panel named Pages (got %s %r)" % (holder.getRoleName(), holder.name))
        for name in ("All Tracks", "Albums", "Artists", "Genres", "Statistics", "Settings"):
            check(len(by_name(nodes, pyatspi.ROLE_PANEL, name)) == 1, "a page panel named %r" % name)

        bars = [n for n in nodes if n.getRole() == pyatspi.ROLE_PROGRESS_BAR]
        check(len(bars) == 1, "one progress bar (found %d)" % len(bars))
        if bars:
            check(bars[0].name == "Progress", "the progress bar is named Progress (got %r)" % bars[0].name)
            value = bars[0].queryValue()
            check((value.currentValue, value.minimumValue, value.maximumValue) == (0, 0, 100),
                  "the idle bar reads 0 within 0..100 (got %r)" % (
                      (value.currentValue, value.minimumValue, value.maximumValue),))
        check(len(by_name(nodes, pyatspi.ROLE_TEXT, "Table tag")) == 1, "an edit named 'Table tag'")
        check(len(by_name(nodes, pyatspi.ROLE_CHECK_BOX, "Remember columns width")) == 1,
              "the check box 'Remember columns width'")

        # Open the catalogue with the keyboard alone: Ctrl+O, the path, Enter.
        # Each step waits for what it needs rather than for a fixed time, so a
        # loaded machine only makes the check slower.
        del heard[:]
        xdotool("key", "--delay", "100", "ctrl+o")
        check(wait_for(lambda: app.childCount > 1, 30), "Ctrl+O opens the Open dialog")
        pump(0.5)
        xdotool("type", "--delay", "5", cache)
        started = time.monotonic()
        xdotool("key", "Return")

        # The statistics come last in a load.
        def loaded_labels():
            names = [n.name for n in walk(app) if n.getRole() == pyatspi.ROLE_LABEL]
            return names if any(name.startswith("MP3: ") for name in names) else None

        labels = wait_for(loaded_labels, 60) or []
        took = time.monotonic() - started
        pump(0.5)
        tracks = [name for name in labels if name.startswith("Tracks: ")]
        check(tracks == ["Tracks: " + os.environ.get("TRACKS", "")], "status panel 0 reads %r" % tracks)
        for prefix in ("Albums: ", "Artists: ", "Genres: "):
            check(any(name.startswith(prefix) and name[len(prefix):].isdigit() for name in labels),
                  "a status panel reads %r and a count" % prefix)
        codec = [name for name in labels if name.startswith("MP3: ")]
        check(len(codec) == 1 and "\t" not in codec[0] and "  " not in codec[0],
              "the codec line is read as one piece (got %r)" % codec)
        export = by_name(nodes, pyatspi.ROLE_PUSH_BUTTON, "Export to TXT")
        check(bool(export) and export[0].queryAction().nActions > 0, "the export buttons are enabled after the load")
        check_buttons(nodes, ["Export to TXT", "Export to HTML"])
        bars = [n for n in nodes if n.getRole() == pyatspi.ROLE_PROGRESS_BAR]
        if bars:
            check(bars[0].queryValue().currentValue == 0, "the bar is empty again after the load")
            mine = [t for t, source in heard if source == bars[0]]
            print("heard %d value changes of the progress bar during the load" % len(mine), flush=True)
            check(len(mine) >= 1, "the load was announced as value changes (heard %d)" % len(mine))
            # The bus may hand over several events at once on a loaded
            # machine, so the pace is judged by their number over the whole
            # load: at most one each quarter of a second, and the last.
            check(len(mine) <= took / 0.25 + 2,
                  "announcements come at most a few times a second: %d in %.2f s" % (len(mine), took))

        # While the settings page is open no tab shows, nor the list that
        # holds them; Escape leaves the page as Abort does.
        def tab_list_showing():
            found = [n for n in walk(app) if n.getRole() == pyatspi.ROLE_PAGE_TAB_LIST]
            return bool(found) and found[0].getState().contains(pyatspi.STATE_SHOWING)

        xdotool("key", "ctrl+comma")
        check(wait_for(lambda: not tab_list_showing(), 10), "the tab list is not showing on the settings page")
        xdotool("key", "Escape")
        check(wait_for(tab_list_showing, 10), "Escape leaves the settings page and the tab list shows again")
    finally:
        window.terminate()
        try:
            window.wait(10)
        except subprocess.TimeoutExpired:
            window.kill()
    print("%d failed checks" % len(failures))


if __name__ == "__main__":
    main()
    sys.exit(1 if failures else 0)
