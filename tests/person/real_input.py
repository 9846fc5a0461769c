#!/usr/bin/env python3
"""The player used as a person uses it: the real chengyu-tv on an Xvfb display against the demo
service, driven with real X pointer and keyboard input (xdotool), checked by reading the screen
back (ImageMagick's import) and by what the service was asked for.

usage: real_input.py BUILD_DIR [SCREENSHOT_DIR]
"""
import os
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True   # the source tree stays free of compiled copies
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import xsession  # noqa: E402
from xsession import count_colour, check, failures, settled, start, stop_all, wait_for  # noqa: E402

BUILD = os.path.abspath(sys.argv[1])
SHOTS = os.path.abspath(sys.argv[2]) if len(sys.argv) > 2 else tempfile.mkdtemp(prefix="real-input-")
os.makedirs(SHOTS, exist_ok=True)

# Where the controls lie in the 745 x 585 window (the layout rules at the design size).
LIST = (572, 52, 170, 507)            # x, y, w, h of the list host
SEARCH_BOX = (536 + 40, 28 + 8)
LIST_BUTTON = (718 + 9, 27 + 9)
PLAYER = (3, 52, 569, 507)
GROUP_ROW = 24
SELECTED_FILL = (0xFF, 0xE7, 0xA9)    # the list's selected-row fill, 0x00A9E7FF
TIP_GROUND = (18, 40, 86)

def xdo(*args):
    subprocess.run(["xdotool", *map(str, args)], check=True, env=ENV)




def screen():
    return xsession.screen(ENV)


def save(name):
    return xsession.save_screen(ENV, os.path.join(SHOTS, name + ".png"))




def at(window, x, y):
    return window[0] + x, window[1] + y


WINDOW = (0, 0, 745, 585)
TITLE_BAR = (0, 0, 745, 22)


def tip_pixels(rect=WINDOW):
    """How many pixels of the tip's ground lie in rect (window coordinates)."""
    return count_colour(screen(), (window[0] + rect[0], window[1] + rect[1], rect[2], rect[3]), TIP_GROUND)


def row_centre(window, top):
    return at(window, LIST[0] + 60, LIST[1] + top + 12)


def list_rect():
    """The list on the screen."""
    return window[0] + LIST[0], window[1] + LIST[1], LIST[2], LIST[3]


def list_ink():
    """How much of the list is drawn: a group that opens adds its channels' rows."""
    return xsession.ink(ENV, list_rect())


def open_first_group():
    """Clicks the first group's row; true once its channels are drawn below it."""
    closed = list_ink()
    xdo("mousemove", *row_centre(window, 0))
    xdo("click", 1)
    return bool(wait_for(lambda: list_ink() > closed + 1000, 10)) and settled(list_ink) is not None


def menu_open(before):
    return len(xsession.program_windows(ENV)) > before


# --- the display, the service and the program --------------------------------------------------
ENV = xsession.start_display()

try:
    base, requests = xsession.start_demo_service(BUILD)
    start([os.path.join(BUILD, "src/app/chengyu-tv"), "--service-base", base, "--guide-base", base],
          env=ENV, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    g = xsession.window_geometry(ENV)
    check(g is not None, "the window appears")
    window = (g["X"], g["Y"])

    # 1. The list loads: the banner is asked for when the load has finished.
    check(bool(wait_for(lambda: "/tv/qq.html" in requests.since(0), 30)), "the channel list loads")
    settled(list_ink)   # the load's last paint
    save("1-loaded")

    # Expand the first group with a click on its row; its channels follow at 30 pixels each.
    check(open_first_group(), "a click on the first group's row opens it")
    first, second = 24 + 15, 24 + 30 + 15

    # 2. A fresh double click plays the channel.
    mark = requests.mark()
    xdo("mousemove", *at(window, LIST[0] + 80, LIST[1] + first))
    xdo("click", "--repeat", 2, "--delay", 120, 1)
    played = wait_for(lambda: [t for t in requests.since(mark) if t.startswith("/tv/play/")], 20)
    check(bool(played), "a fresh double click plays the channel (%s)" % (played[:1] or "nothing"))
    xsession.moves(ENV, (window[0] + PLAYER[0] + 40, window[1] + PLAYER[1] + 100, 200, 150), 20)   # for the screenshot
    save("2-playing")
    # The first click of the double click asked for the guide; its answer must open no tip
    # ("双击播放" while the channel plays).
    check(bool(wait_for(lambda: [t for t in requests.since(mark) if t.startswith("/ext/")], 5)),
          "the double click's first click asked for the guide")
    time.sleep(0.5)   # deliberately: time for its answer to come and open a tip, which it must not
    check(tip_pixels() < 30, "no tip is left after the double click (%d tip pixels)" % tip_pixels())

    # 2b. A click on the channel at the top of the list: its tip goes below the row, inside the
    # window, never over the title bar and its buttons.
    mark = requests.mark()
    xdo("mousemove", *at(window, LIST[0] + 80, LIST[1] + first))
    xdo("click", 1)
    top_tip = wait_for(lambda: tip_pixels() > 200, 10)
    save("2b-tip-at-the-top")
    check(bool(top_tip), "a click on the top channel shows its tip")
    check(tip_pixels(TITLE_BAR) == 0, "the tip leaves the title bar free (%d tip pixels on it)" % tip_pixels(TITLE_BAR))

    # 3. A double click on another channel while a tip is on screen plays that channel. The
    # first channel is selected and 54 pixels high now: the second one starts at 78, and once
    # it is selected in turn, the third starts at 108.
    mark = requests.mark()
    xdo("mousemove", *at(window, LIST[0] + 80, LIST[1] + 78 + 15))
    xdo("click", 1)
    guide = wait_for(lambda: [t for t in requests.since(mark) if t.startswith("/ext/")], 10)
    tip = wait_for(lambda: count_colour(screen(), (LIST[0] - 200, LIST[1], 400, 300), TIP_GROUND) > 200, 10)
    check(bool(tip), "a click shows the guide tip")
    save("3-tip")
    mark = requests.mark()
    xdo("mousemove", *at(window, LIST[0] + 80, LIST[1] + 108 + 15))
    xdo("click", "--repeat", 2, "--delay", 120, 1)
    other = wait_for(lambda: [t for t in requests.since(mark) if t.startswith("/tv/play/")], 20)
    tipped = guide[0].split("c=")[-1] if guide else "?"
    check(bool(other) and other[0] != played[0] and tipped not in other[0],
          "a double click while the tip of %s is shown plays another channel (%s)" % (tipped, other[:1] or "nothing"))
    closed = wait_for(lambda: tip_pixels() < 30, 5)
    # Its first click asked for that channel's guide: once asked, the answer has the time it had
    # above to open a tip again, which it must not.
    wait_for(lambda: [t for t in requests.since(mark) if t.startswith("/ext/")], 5)
    time.sleep(0.5)   # deliberately, as above
    save("3-playing-another")
    check(bool(closed) and tip_pixels() < 30, "the double click closed the tip (%d tip pixels left)" % tip_pixels())

    # 4. Right click and Escape in the search box keep the typed keyword.
    xdo("mousemove", *at(window, *SEARCH_BOX))
    xdo("click", 1)
    xdo("type", "--delay", 30, "CCTV")
    shown = len(xsession.program_windows(ENV))
    xdo("click", 3)
    check(bool(wait_for(lambda: menu_open(shown), 5)), "a right click in the search box opens its menu")
    save("4-context-menu")
    xdo("key", "Escape")
    check(bool(wait_for(lambda: not menu_open(shown), 5)), "Escape closes the menu")
    xdo("key", "ctrl+a", "ctrl+c")
    kept = wait_for(lambda: subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=ENV,
                                           capture_output=True, text=True).stdout == "CCTV", 5)
    check(bool(kept), "a right click and Escape keep the typed keyword")

    # 5. After the list button no row is shown selected.
    mark = requests.mark()
    xdo("mousemove", *at(window, *LIST_BUTTON))
    xdo("click", 1)
    check(bool(wait_for(lambda: "/tv/qqlb.html" in requests.since(mark), 10)), "the list button loads the list")
    clean = wait_for(lambda: count_colour(screen(), list_rect(), SELECTED_FILL, 2) == 0, 10)
    save("5-reloaded")
    check(bool(clean), "after the list button no row is shown selected")

    # 6. A press on a row released outside the list does nothing.
    check(open_first_group(), "the first group opens again")
    before = count_colour(screen(), list_rect(), SELECTED_FILL, 2)
    mark = requests.mark()
    xdo("mousemove", *at(window, LIST[0] + 80, LIST[1] + second))
    xdo("mousedown", 1)
    xdo("mousemove", *at(window, PLAYER[0] + 200, PLAYER[1] + 200))
    xdo("mouseup", 1)
    time.sleep(0.8)   # deliberately: time for a click's selection and guide request, which must not come
    after = count_colour(screen(), list_rect(), SELECTED_FILL, 2)
    guide = [t for t in requests.since(mark) if t.startswith("/ext/")]
    check(not guide and after == before, "a press released outside the list does nothing")
    save("6-released-outside")
finally:
    stop_all()

print("screenshots in", SHOTS)
if failures:
    print("%d check(s) failed" % len(failures))
    sys.exit(1)
