#!/usr/bin/env python3
"""选择节目单频道 on an Xvfb display with real X input: the row menu opens the dialog with the
guide's channels, typing narrows them, Enter chooses one, and the choice is kept for the source
in the data folder. Screenshots are kept for a look.

usage: guide_choice.py BUILD_DIR [SCREENSHOT_DIR]
"""
import glob
import json
import os
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True   # the source tree stays free of compiled copies
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import xsession  # noqa: E402
from xsession import check, failures, settled, start, stop_all, wait_for  # noqa: E402

BUILD = os.path.abspath(sys.argv[1])
SHOTS = os.path.abspath(sys.argv[2]) if len(sys.argv) > 2 else tempfile.mkdtemp(prefix="guide-choice-")
os.makedirs(SHOTS, exist_ok=True)
LIST = (572, 52, 170, 507)            # the list host in the 745 x 585 window
FIRST = 24 + 15                       # the first channel under the open first group
DIALOG = "选择节目单频道"


def xdo(*args):
    subprocess.run(["xdotool", *map(str, args)], check=True, env=ENV)


def save(name):
    return xsession.save_screen(ENV, os.path.join(SHOTS, name + ".png"))


def list_ink(window):
    return xsession.ink(ENV, (window[0] + LIST[0], window[1] + LIST[1], LIST[2], LIST[3]))


def kept_choices():
    data = os.environ.get("XDG_DATA_HOME", os.path.expanduser("~/.local/share"))
    for path in glob.glob(os.path.join(data, "*", "guide-choices.json")):
        with open(path, encoding="utf-8") as f:
            return json.load(f)
    return None


ENV = xsession.start_display()
try:
    base, requests = xsession.start_demo_service(BUILD)
    mark = requests.mark()
    # Given as the source (not --playlist), so that it is remembered and its choices kept.
    start([os.path.join(BUILD, "src/app/chengyu-tv"), base + "iptv/demo.m3u"], env=ENV,
          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    g = xsession.window_geometry(ENV)
    check(g is not None, "the window appears")
    window = (g["X"], g["Y"])

    def at(x, y):
        return window[0] + x, window[1] + y

    check(wait_for(lambda: list_ink(window) > 100, 30) and settled(lambda: list_ink(window)) is not None,
          "the playlist is listed")
    check(bool(wait_for(lambda: "/iptv/guide.xml.gz" in requests.since(mark), 30)), "the playlist's guide is read")
    time.sleep(2.5)   # the guide read to its end
    xdo("mousemove", *at(LIST[0] + 60, LIST[1] + 12))
    xdo("click", 1)   # the first group opens
    time.sleep(0.8)

    xdo("mousemove", *at(LIST[0] + 80, LIST[1] + FIRST))
    xdo("click", 1)
    time.sleep(0.5)
    xdo("key", "Escape")   # the tip goes
    xdo("click", 3)
    time.sleep(0.8)
    save("0-row-menu")
    xdo("key", "e")
    dialog = wait_for(lambda: xsession.windows(ENV, DIALOG), 10)
    check(bool(dialog), "选择节目单频道 opens from the row menu")
    time.sleep(0.8)
    save("1-dialog")
    xdo("type", "--delay", "80", "ws")   # 卫视: both satellite channels
    time.sleep(0.8)
    xdo("key", "Down")                   # the second, moved to from the search field
    time.sleep(0.5)
    save("2-narrowed")
    mark = requests.mark()
    xdo("key", "Return")
    check(bool(wait_for(lambda: not xsession.windows(ENV, DIALOG), 10)), "Enter chooses the row and closes it")
    kept = wait_for(kept_choices, 10)
    chosen = [c for source in (kept or {}).get("sources", {}).values() for c in source.values()]
    check(any(c.get("id") == "zhejiang" for c in chosen), "the choice is kept in the data folder (%s)" % chosen)
    check(bool(wait_for(lambda: "/iptv/guide.xml.gz" in requests.since(mark), 20)), "the guide is read again at once")
finally:
    stop_all()

print("screenshots in", SHOTS)
sys.exit(1 if failures else 0)
