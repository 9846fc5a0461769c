#!/usr/bin/env python3
"""A playlist whose only guide is a DIYP server, on an Xvfb display with real X input: nothing is
asked of the server while the list loads; a click on a channel asks it for that channel's day
and shows the programme on air and the next one in the tip. Screenshots are kept for a look.

usage: diyp_tip.py BUILD_DIR [SCREENSHOT_DIR]
"""
import os
import subprocess
import sys
import tempfile
import time
import urllib.parse

sys.dont_write_bytecode = True   # the source tree stays free of compiled copies
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import xsession  # noqa: E402
from xsession import check, count_colour, failures, settled, start, stop_all, wait_for  # noqa: E402

BUILD = os.path.abspath(sys.argv[1])
SHOTS = os.path.abspath(sys.argv[2]) if len(sys.argv) > 2 else tempfile.mkdtemp(prefix="diyp-tip-")
os.makedirs(SHOTS, exist_ok=True)
LIST = (572, 52, 170, 507)            # the list host in the 745 x 585 window
WINDOW = (0, 0, 745, 585)
TIP_GROUND = (18, 40, 86)
FIRST = 24 + 15                       # the first channel's centre once its group is open


def xdo(*args):
    subprocess.run(["xdotool", *map(str, args)], check=True, env=ENV)


def save(name):
    return xsession.save_screen(ENV, os.path.join(SHOTS, name + ".png"))


def list_ink(window):
    return xsession.ink(ENV, (window[0] + LIST[0], window[1] + LIST[1], LIST[2], LIST[3]))


def tip_pixels(window):
    return count_colour(xsession.screen(ENV), (window[0], window[1], WINDOW[2], WINDOW[3]), TIP_GROUND)


def diyp_requests(since=0):
    return [t for t in requests.since(since) if t.startswith("/iptv/diyp/")]


ENV = xsession.start_display()
try:
    base, requests = xsession.start_demo_service(BUILD)
    start([os.path.join(BUILD, "src/app/chengyu-tv"), "--playlist", base + "iptv/diyp.m3u"], env=ENV,
          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    g = xsession.window_geometry(ENV)
    check(g is not None, "the window appears")
    window = (g["X"], g["Y"])

    def at(x, y):
        return window[0] + x, window[1] + y

    check(wait_for(lambda: list_ink(window) > 100, 30) and settled(lambda: list_ink(window)) is not None,
          "the playlist is listed")
    time.sleep(1)   # deliberately: time for anything a load would ask of the guide server
    check(diyp_requests() == [], "the load asks the DIYP server nothing (%s)" % diyp_requests()[:2])
    save("0-listed")

    closed = list_ink(window)
    xdo("mousemove", *at(LIST[0] + 60, LIST[1] + 12))
    xdo("click", 1)
    check(wait_for(lambda: list_ink(window) > closed + 500, 10) and settled(lambda: list_ink(window)) is not None,
          "a click on the group's row opens it")

    mark = requests.mark()
    xdo("mousemove", *at(LIST[0] + 80, LIST[1] + FIRST))
    xdo("click", 1)
    asked = wait_for(lambda: diyp_requests(mark), 10)
    check(bool(asked) and len(asked) == 1, "a click asks the DIYP server once (%s)" % (asked or "nothing"))
    if asked:
        query = urllib.parse.parse_qs(urllib.parse.urlparse(asked[0]).query)
        check(query.get("ch") == ["CCTV-1 综合"], "for the channel by its name (%s)" % query.get("ch"))
    tip = wait_for(lambda: tip_pixels(window) > 200, 10)
    check(bool(tip), "the channel's tip is shown")
    settled(lambda: tip_pixels(window))
    save("1-diyp-tip")

    # A click on the same channel again is answered from memory.
    xdo("key", "Escape")
    wait_for(lambda: tip_pixels(window) < 30, 5)
    mark = requests.mark()
    xdo("mousemove", *at(LIST[0] + 80, LIST[1] + FIRST + 2))
    xdo("click", 1)
    check(bool(wait_for(lambda: tip_pixels(window) > 200, 10)), "a second click shows the tip again")
    check(diyp_requests(mark) == [], "and asks the server nothing more (%s)" % diyp_requests(mark)[:2])
    check(not [t for t in requests.since(0) if "guide.xml" in t], "no XMLTV guide is asked for")
finally:
    stop_all()

print("screenshots in", SHOTS)
sys.exit(1 if failures else 0)
