#!/usr/bin/env python3
"""The player on a small, dense screen, as a person sees it: the real chengyu-tv at a display
scale of 2 (QT_SCALE_FACTOR=2) on a 1024 x 768 Xvfb display without a compositing manager,
whose root window is white. The 512 x 384 logical pixels are less than the window's design
size, so the window must open fitted to the screen; its rounded corners and the guide tip's
outline must show what lies beneath, never black; a double click must still go through the tip.

usage: dense_screen.py BUILD_DIR [SCREENSHOT_DIR]
"""
import os
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True   # the source tree stays free of compiled copies
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import xsession  # noqa: E402
from xsession import check, failures, settled, start, stop_all, wait_for  # noqa: E402

BUILD = os.path.abspath(sys.argv[1])
SHOTS = os.path.abspath(sys.argv[2]) if len(sys.argv) > 2 else tempfile.mkdtemp(prefix="dense-screen-")
os.makedirs(SHOTS, exist_ok=True)

SCALE = 2
SCREEN = (1024, 768)
# The layout rules at 512 x 384 logical pixels: the list host keeps 170 against the right border.
LIST = (512 - 3 - 170, 52, 170, 384 - 78)    # x, y, w, h, logical
TIP_GROUND = (18, 40, 86)
WHITE = (255, 255, 255)

def xdo(*args):
    subprocess.run(["xdotool", *map(str, args)], check=True, env=ENV)


def screen():
    return xsession.screen(ENV)


def save(name):
    return xsession.save_screen(ENV, os.path.join(SHOTS, name + ".png"))


def pixel(shot, x, y):
    w, _, px = shot
    i = (y * w + x) * 3
    return tuple(px[i: i + 3])


def black(c):
    return sum(c) < 24


def device(x, y):
    return int(x * SCALE), int(y * SCALE)


def list_ink():
    """How much of the list is drawn (the window lies at the screen's corner): a group that opens
    adds its channels' rows."""
    return xsession.ink(ENV, device(LIST[0], LIST[1]) + device(LIST[2], LIST[3]))


def bounding_box(shot, colour, area):
    """The smallest (left, top, right, bottom) holding every pixel of colour within area."""
    x0, y0, x1, y1 = area
    box = None
    for y in range(y0, y1):
        for x in range(x0, x1):
            if pixel(shot, x, y) == colour:
                box = (x, y, x, y) if box is None else (min(box[0], x), min(box[1], y), max(box[2], x), max(box[3], y))
    return box


def black_pixels(shot, area):
    x0, y0, x1, y1 = area
    return [(x, y) for y in range(max(0, y0), y1) for x in range(max(0, x0), x1) if black(pixel(shot, x, y))]


# --- the display, the service and the program --------------------------------------------------
ENV = xsession.start_display(SCREEN, "-wr", QT_SCALE_FACTOR=str(SCALE))

try:
    base, requests = xsession.start_demo_service(BUILD)
    start([os.path.join(BUILD, "src/app/chengyu-tv"), "--service-base", base, "--guide-base", base],
          env=ENV, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    g = xsession.window_geometry(ENV)
    check(g is not None, "the window appears")
    check((g["X"], g["Y"], g["WIDTH"], g["HEIGHT"]) == (0, 0) + SCREEN,
          "the window opens fitted to the %dx%d screen (%sx%s+%s+%s)" % (SCREEN + (g["WIDTH"], g["HEIGHT"], g["X"], g["Y"])))

    check(bool(wait_for(lambda: "/tv/qq.html" in requests.since(0), 30)), "the channel list loads")
    settled(list_ink)   # the load's last paint
    shot = screen()
    save("1-loaded")
    # The corners are cut one device pixel a step and show the white root; nothing inside them
    # is left black.
    w, h = SCREEN
    corners = [(0, 0, 8, 8), (w - 8, 0, w, 8), (0, h - 8, 8, h)]
    check(all(pixel(shot, x, y) == WHITE for x, y in [(0, 0), (w - 1, 0), (0, h - 1)]),
          "the window's corners are cut round")
    check(not any(black_pixels(shot, c) for c in corners), "no black pixel in the window's corners")
    starts = [next((x for x in range(8) if pixel(shot, x, y) != WHITE), None) for y in range(4)]
    check(starts[0] != starts[1], "the top-left corner steps one device pixel at a time (rows start at %s)" % starts)

    # Open the first group, click its first channel: the guide tip shows above it.
    closed = list_ink()
    xdo("mousemove", *device(LIST[0] + 60, LIST[1] + 12))
    xdo("click", 1)
    check(wait_for(lambda: list_ink() > closed + 2000, 10) and settled(list_ink) is not None,
          "a click on the first group's row opens it")
    xdo("mousemove", *device(LIST[0] + 80, LIST[1] + 24 + 15))
    xdo("click", 1)
    tip = wait_for(lambda: bounding_box(screen(), TIP_GROUND, (device(LIST[0], 0)[0] - 80, 0, w, h)), 10)
    check(bool(tip), "a click shows the guide tip")
    save("2-tip")
    if tip:
        shot = screen()
        left, top, right, bottom = tip
        # The balloon's body: the rows its ground fills across (the arrow's rows do not).
        rows = [y for y in range(top, bottom + 1)
                if sum(pixel(shot, x, y) == TIP_GROUND for x in range(left, right + 1)) > (right - left) // 2]
        body_top, body_bottom = rows[0], rows[-1]
        # Its four rounded corners, frame and all, with what shows beside them.
        found = []
        for x0, y0 in [(left - 4, body_top - 4), (right - 11, body_top - 4), (left - 4, body_bottom - 11),
                       (right - 11, body_bottom - 11)]:
            found += black_pixels(shot, (x0, y0, x0 + 16, y0 + 16))
        check(not found, "no black pixel at the tip's corners (%d found, first %s)" % (len(found), found[:3]))

    # There is no room above the first channel, so the tip hangs below it over the next one: a
    # double click there goes through the tip and plays that channel.
    mark = requests.mark()
    xdo("mousemove", *device(LIST[0] + 80, LIST[1] + 24 + 54 + 15))
    xdo("click", "--repeat", 2, "--delay", 120, 1)
    played = wait_for(lambda: [t for t in requests.since(mark) if t.startswith("/tv/play/")], 20)
    check(bool(played), "a double click through the tip plays the channel under it (%s)" % (played[:1] or "nothing"))
finally:
    stop_all()

print("screenshots in", SHOTS)
if failures:
    print("%d check(s) failed" % len(failures))
    sys.exit(1)
