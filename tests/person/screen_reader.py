#!/usr/bin/python3
"""The player as a screen reader meets it: the real chengyu-tv on an Xvfb display with the
AT-SPI accessibility bus, read through pyatspi the way Orca reads it, while real keys (xdotool)
move through the channel list.

Run inside its own session bus: dbus-run-session -- screen_reader.py BUILD_DIR
"""
import os
import subprocess
import sys

import pyatspi

sys.dont_write_bytecode = True   # the source tree stays free of compiled copies
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from xsession import check, failures, start, stop_all, wait_for  # noqa: E402

BUILD = os.path.abspath(sys.argv[1])
def find(node, predicate, depth=0):
    if node is None or depth > 12:
        return None
    if predicate(node):
        return node
    for i in range(node.childCount):
        found = find(node.getChildAtIndex(i), predicate, depth + 1)
        if found:
            return found
    return None


def key(name):
    subprocess.run(["xdotool", "key", name], check=True, env=ENV)


def selected_names(tree):
    names = []
    for i in range(tree.childCount):
        row = tree.getChildAtIndex(i)
        if row.getState().contains(pyatspi.STATE_SELECTED):
            names.append(row.name)
    return names


xvfb = start(["Xvfb", "-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
display = xvfb.stdout.readline().decode().strip()
os.environ["DISPLAY"] = ":" + display
ENV = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
           QTWEBENGINE_DISABLE_SANDBOX="1", QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu --no-sandbox")
ENV.pop("WAYLAND_DISPLAY", None)

try:
    service = start([os.path.join(BUILD, "tools/demo-service/tv-demo-service"), "--port", "0"],
                    stdout=subprocess.PIPE)
    port = int(service.stdout.readline())
    base = "http://127.0.0.1:%d/" % port
    start([os.path.join(BUILD, "src/app/chengyu-tv"), "--service-base", base, "--guide-base", base],
          env=ENV, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    desktop = pyatspi.Registry.getDesktop(0)
    app = wait_for(lambda: find(desktop, lambda n: n.getRole() == pyatspi.ROLE_APPLICATION
                                and n.name == "chengyu-tv"), 30)
    check(app is not None, "the program is on the accessibility bus")
    if app is None:
        raise SystemExit(1)
    tree = wait_for(lambda: find(app, lambda n: n.getRole() == pyatspi.ROLE_TREE), 30)
    check(tree is not None and tree.name == "频道列表", "the channel list is a tree named 频道列表")
    check(bool(wait_for(lambda: tree.childCount >= 9, 30)), "the loaded groups are its rows")
    first = tree.getChildAtIndex(0)
    # Qt presents the rows of a tree as its cells, as it does for its own tree views.
    check(first.getRole() in (pyatspi.ROLE_TREE_ITEM, pyatspi.ROLE_TABLE_CELL) and first.name != "",
          "a row has a name: %s" % first.name)
    check(first.getState().contains(pyatspi.STATE_EXPANDABLE)
          and first.getState().contains(pyatspi.STATE_COLLAPSED), "a group row is expandable and collapsed")

    named = {find(app, lambda n, r=r: n.getRole() == r and n.name != "") is not None
             for r in (pyatspi.ROLE_TEXT, pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_CHECK_BOX)}
    check(named == {True}, "the search box, the buttons and the check box have names")

    # The keyboard is in the list after the load (the window is given the X focus, as a window
    # manager would): open the first group, walk to its first channel.
    window = subprocess.run(["xdotool", "search", "--name", "澄屿网络电视"], env=ENV, capture_output=True,
                            text=True).stdout.split()
    subprocess.run(["xdotool", "windowfocus", "--sync", window[0]], env=ENV, check=True)
    check(bool(wait_for(lambda: tree.getState().contains(pyatspi.STATE_FOCUSED), 10)), "the list has the focus")
    # The bridge hands each change on asynchronously: each key's is waited for before the next.
    key("Down")
    check(bool(wait_for(lambda: selected_names(tree) == [first.name], 5)), "Down selects the first group")
    key("Right")
    check(bool(wait_for(lambda: tree.getChildAtIndex(0).getState().contains(pyatspi.STATE_EXPANDED), 5)),
          "Right opens the group, and the reader hears it expanded")
    key("Down")
    channel = tree.getChildAtIndex(1)
    check(bool(wait_for(lambda: selected_names(tree) == [channel.name], 5)),
          "the selected row is the channel the keys moved to: %s" % channel.name)
    check(bool(wait_for(lambda: channel.getState().contains(pyatspi.STATE_FOCUSED), 5)), "and it has the focus")
    check(channel.description != "", "its description is its group: %s" % channel.description)

    # Enter plays it: the status line says so, and a reader finds the new text as the label's name.
    key("Return")
    status = wait_for(lambda: find(app, lambda n: n.getRole() == pyatspi.ROLE_LABEL
                                   and n.name.startswith("正在播放：")), 10)
    check(status is not None and channel.name in status.name, "Enter plays it: %s" % (status.name if status else None))
finally:
    stop_all()

print("%d failure(s)" % len(failures))
sys.exit(1 if failures else 0)
