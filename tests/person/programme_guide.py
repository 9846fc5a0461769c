#!/usr/bin/env python3
"""节目指南 as a person uses it, on an Xvfb display under openbox with real X input: Ctrl+G in the
main window opens the grid of every channel's programmes at now, Down moves to the next channel
keeping the time, Enter plays the programme on air there, and the demo service is asked for
that channel's stream; the grid closes as it plays. A screenshot of the grid is kept for a look.

usage: programme_guide.py BUILD_DIR [SCREENSHOT_DIR]
"""
import os
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True   # the source tree stays free of compiled copies
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import xsession  # noqa: E402
from xsession import check, failures, start, stop_all, wait_for  # noqa: E402

BUILD = os.path.abspath(sys.argv[1])
SHOTS = os.path.abspath(sys.argv[2]) if len(sys.argv) > 2 else tempfile.mkdtemp(prefix="guide-")
os.makedirs(SHOTS, exist_ok=True)
PLAYER = (3, 52, 569, 507)            # the player in the 745 x 585 window


NOW_LINE = (0xe0, 0x30, 0x30)
CHOSEN = (0x2f, 0x6f, 0xd6)


def mean_row(shot, rect, colour):
    """How many pixels of rect have colour, and their mean y (None when there are none)."""
    w, _, px = shot
    x0, y0, rw, rh = rect
    n = total = 0
    for y in range(y0, y0 + rh):
        row = (y * w + x0) * 3
        for i in range(rw):
            if tuple(px[row + 3 * i: row + 3 * i + 3]) == colour:
                n += 1
                total += y
    return n, (total / n if n else None)


def xdo(*args):
    subprocess.run(["xdotool", *map(str, args)], check=True, env=ENV)


ENV = xsession.start_display((1280, 900))
try:
    base, requests = xsession.start_demo_service(BUILD)
    mark = requests.mark()
    start([os.path.join(BUILD, "src/app/chengyu-tv"), "--playlist", base + "iptv/demo.m3u"], env=ENV,
          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    g = xsession.window_geometry(ENV)
    check(g is not None, "the window appears")
    check(bool(wait_for(lambda: "/iptv/guide.xml.gz" in requests.since(mark), 30)), "the playlist's guide is read")
    time.sleep(2.5)
    # The player has the keyboard, as after a click on the video.
    xdo("mousemove", g["X"] + PLAYER[0] + 200, g["Y"] + PLAYER[1] + 200)
    xdo("click", 1)
    time.sleep(0.5)

    xdo("key", "ctrl+g")
    check(bool(wait_for(lambda: xsession.windows(ENV, "节目指南"), 10)), "Ctrl+G opens 节目指南")
    time.sleep(1.5)
    xsession.save_screen(ENV, os.path.join(SHOTS, "1-guide-at-now.png"))
    guide = xsession.window_geometry(ENV, "节目指南")
    area = (guide["X"], guide["Y"], min(guide["WIDTH"], 1280 - guide["X"]), min(guide["HEIGHT"], 900 - guide["Y"]))
    line, _ = mean_row(xsession.screen(ENV), area, NOW_LINE)
    chosen, first_y = mean_row(xsession.screen(ENV), area, CHOSEN)
    check(line > 200, "the line at now is drawn down the grid")
    check(chosen > 1000, "the programme on air is chosen")
    xdo("key", "Right")
    xdo("key", "Left")                 # along time and back: the programme on air again
    xdo("key", "Down")                 # the second channel, CCTV-13, at the same time
    time.sleep(0.8)
    xsession.save_screen(ENV, os.path.join(SHOTS, "2-guide-second-channel.png"))
    _, second_y = mean_row(xsession.screen(ENV), area, CHOSEN)
    check(first_y is not None and second_y is not None and second_y - first_y > 30,
          "Down chooses a programme a row lower")

    mark = requests.mark()
    xdo("key", "Return")
    check(bool(wait_for(lambda: "/iptv/live/cctv13.m3u8" in requests.since(mark), 20)),
          "Enter plays the channel under the cursor")
    check(bool(wait_for(lambda: not xsession.windows(ENV, "节目指南"), 10)), "the grid closes as it plays")
    time.sleep(1.0)
    xsession.save_screen(ENV, os.path.join(SHOTS, "3-playing.png"))
finally:
    stop_all()

print("screenshots in", SHOTS)
sys.exit(1 if failures else 0)
