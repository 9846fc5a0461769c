#!/usr/bin/env python3
"""The player with the streams people bring, on an Xvfb display with real X input: a channel whose
playlist entry gives its request headers in the address suffix plays (its server hands out
segments only to those headers); the video's right-click menu is the program's own, and its
复制频道地址 copies the address without the suffix; an endless MPEG-TS channel plays; the mouse's
and the keyboard's Back walk nowhere. Screenshots are kept for a look.

usage: streams.py BUILD_DIR [SCREENSHOT_DIR]
"""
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
SHOTS = os.path.abspath(sys.argv[2]) if len(sys.argv) > 2 else tempfile.mkdtemp(prefix="streams-")
os.makedirs(SHOTS, exist_ok=True)
LIST = (572, 52, 170, 507)            # the list host in the 745 x 585 window
PLAYER = (3, 52, 569, 507)
FIRST, SECOND = 24 + 15, 24 + 54 + 15   # the channels' centres, the first one selected


def xdo(*args):
    subprocess.run(["xdotool", *map(str, args)], check=True, env=ENV)


def save(name):
    return xsession.save_screen(ENV, os.path.join(SHOTS, name + ".png"))


def clipboard():
    return subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=ENV, capture_output=True,
                          text=True).stdout


def picture_moves(window):
    """Whether the player's area changes within two seconds (the test card's clock runs)."""
    return xsession.moves(ENV, (window[0] + PLAYER[0] + 40, window[1] + PLAYER[1] + 100, 200, 150), 2.0)


def list_ink(window):
    """How much of the list is drawn: a group that opens adds its channels' rows."""
    return xsession.ink(ENV, (window[0] + LIST[0], window[1] + LIST[1], LIST[2], LIST[3]))


def menu_open(before):
    return len(xsession.program_windows(ENV)) > before


ENV = xsession.start_display()
try:
    base, requests = xsession.start_demo_service(BUILD)
    gated = base + "iptv/gated/zhejiang.m3u8"
    playlist = os.path.join(tempfile.mkdtemp(prefix="streams-list-"), "list.m3u")
    with open(playlist, "w", encoding="utf-8") as f:
        f.write("#EXTM3U\n#EXTINF:-1 group-title=\"测试\",要请求头的频道\n"
                + gated + "|User-Agent=ChengyuDemo%2F1.0&Referer=http%3A%2F%2Fdemo.invalid%2F\n"
                "#EXTINF:-1 group-title=\"测试\",TS 频道\n" + base + "iptv/ts/hunan\n")
    start([os.path.join(BUILD, "src/app/chengyu-tv"), "--playlist", playlist], env=ENV,
          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    g = xsession.window_geometry(ENV)
    check(g is not None, "the window appears")
    window = (g["X"], g["Y"])

    def at(x, y):
        return window[0] + x, window[1] + y

    # The playlist is listed: its one group row, closed, as a load leaves it.
    check(wait_for(lambda: list_ink(window) > 100, 30) and settled(lambda: list_ink(window)) is not None,
          "the playlist is listed")
    save("0-started")
    closed = list_ink(window)
    xdo("mousemove", *at(LIST[0] + 60, LIST[1] + 12))
    xdo("click", 1)
    check(wait_for(lambda: list_ink(window) > closed + 500, 10) and settled(lambda: list_ink(window)) is not None,
          "a click on the group's row opens it")

    # 1. The headers of the address suffix reach the server: it hands out segments.
    mark = requests.mark()
    xdo("mousemove", *at(LIST[0] + 80, LIST[1] + FIRST))
    xdo("click", "--repeat", 2, "--delay", 80, 1)
    segments = wait_for(lambda: [t for t in requests.since(mark) if t.startswith("/iptv/gated/zhejiang/")], 30)
    check(bool(segments), "the channel's own headers open its stream (%s)" % (segments[:1] or "no segment"))
    check(wait_for(lambda: picture_moves(window), 20), "its picture plays")
    save("1-headers-playing")

    # 2. The video's menu is ours: its third item copies the address, without the suffix.
    subprocess.run(["xclip", "-selection", "clipboard"], input="", text=True, env=ENV)
    xdo("mousemove", *at(PLAYER[0] + 200, PLAYER[1] + 200))
    shown = len(xsession.program_windows(ENV))
    xdo("click", 3)
    check(bool(wait_for(lambda: menu_open(shown), 5)), "a right click on the video opens its menu")
    save("2-menu")
    xdo("key", "Down", "Down", "Down", "Return")
    copied = wait_for(lambda: clipboard() == gated, 5)
    check(bool(copied), "复制频道地址 copies the address without its headers (%r)" % clipboard())

    # 3. An endless MPEG-TS body plays; the channel before stops.
    # (The service logs a request once answered: the endless body never is while it plays.)
    xdo("mousemove", *at(LIST[0] + 80, LIST[1] + SECOND))
    xdo("click", "--repeat", 2, "--delay", 80, 1)
    # Deliberately: a request of the channel before that was on its way at the switch is answered
    # (and logged) in this time; only a later one would mean that it still plays.
    time.sleep(1.0)
    stale = requests.mark()
    quiet_from = time.monotonic()
    check(wait_for(lambda: picture_moves(window), 20), "the TS channel's picture plays")
    # Deliberately: at least three seconds (longer than a segment of the channel before) in
    # which it must ask for nothing.
    time.sleep(max(1.0, 3.0 - (time.monotonic() - quiet_from)))
    check(not [t for t in requests.since(stale) if t.startswith("/iptv/gated/")],
          "the channel before asks for nothing more")
    save("3-ts-playing")

    # 4. Back, from the mouse and from the keyboard, does not walk back to the channel before.
    mark = requests.mark()
    xdo("mousemove", *at(PLAYER[0] + 200, PLAYER[1] + 200))
    xdo("click", 8)
    xdo("key", "alt+Left")
    time.sleep(1.5)   # deliberately: time for Back to play the channel before, which it must not
    check(not [t for t in requests.since(mark) if t.startswith("/iptv/gated/")],
          "Back does not play the channel before")
finally:
    stop_all()

print("screenshots in", SHOTS)
sys.exit(1 if failures else 0)
