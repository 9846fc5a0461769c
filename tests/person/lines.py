#!/usr/bin/env python3
"""Channels with several lines, on an Xvfb display with real X input: a channel whose first line
answers 404 and whose second never answers at all plays its third by itself, and the history keeps
that line for the next time; Right on the video plays the other line of a two-line channel.
Screenshots are kept for a look.

usage: lines.py BUILD_DIR [SCREENSHOT_DIR]
"""
import json
import os
import socket
import subprocess
import sys
import tempfile
import threading
import time

sys.dont_write_bytecode = True   # the source tree stays free of compiled copies
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import xsession  # noqa: E402
from xsession import check, failures, start, stop_all, wait_for  # noqa: E402

BUILD = os.path.abspath(sys.argv[1])
SHOTS = os.path.abspath(sys.argv[2]) if len(sys.argv) > 2 else tempfile.mkdtemp(prefix="lines-")
os.makedirs(SHOTS, exist_ok=True)
LIST = (572, 52, 170, 507)            # the list host in the 745 x 585 window
PLAYER = (3, 52, 569, 507)
FIRST, SECOND = 24 + 15, 24 + 54 + 15   # the channels' centres under the open group


def xdo(*args):
    subprocess.run(["xdotool", *map(str, args)], check=True, env=ENV)


def save(name):
    return xsession.save_screen(ENV, os.path.join(SHOTS, name + ".png"))


class SilentServer:
    """A server that takes connections and never says a word: a line that hangs."""

    def __init__(self):
        self.sock = socket.socket()
        self.sock.bind(("127.0.0.1", 0))
        self.sock.listen(8)
        self.port = self.sock.getsockname()[1]
        self.accepted = 0
        self.held = []
        threading.Thread(target=self.serve, daemon=True).start()

    def serve(self):
        while True:
            try:
                conn, _ = self.sock.accept()
            except OSError:
                return
            self.held.append(conn)
            self.accepted += 1


def history():
    path = os.path.join(os.environ.get("XDG_DATA_HOME", os.path.expanduser("~/.local/share")),
                        "chengyu-tv", "history.json")
    try:
        with open(path, encoding="utf-8") as f:
            return json.load(f)
    except (OSError, ValueError):
        return {}


def worked_lines():
    return [channel.get("worked") for source in history().get("lines", {}).values() for channel in source.values()]


ENV = xsession.start_display()
try:
    base, requests = xsession.start_demo_service(BUILD)
    silent = SilentServer()
    missing = base + "iptv/live/nosuch.m3u8"
    hanging = "http://127.0.0.1:%d/live/hang.m3u8" % silent.port
    good = base + "iptv/live/hunan.m3u8"
    other = base + "iptv/live/zhejiang.m3u8"
    playlist = os.path.join(tempfile.mkdtemp(prefix="lines-list-"), "lines.m3u")
    with open(playlist, "w", encoding="utf-8") as f:
        f.write("#EXTM3U\n")
        for name, address in (("三线路频道", missing), ("三线路频道", hanging), ("三线路频道", good),
                              ("双线路频道", good), ("双线路频道", other)):
            f.write('#EXTINF:-1 group-title="测试",%s\n%s\n' % (name, address))
    # As a person opens a file: the source is remembered, and so is what its channels' lines did.
    start([os.path.join(BUILD, "src/app/chengyu-tv"), playlist], env=ENV,
          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    g = xsession.window_geometry(ENV)
    check(g is not None, "the window appears")
    window = (g["X"], g["Y"])

    def at(x, y):
        return window[0] + x, window[1] + y

    time.sleep(2.0)
    xdo("mousemove", *at(LIST[0] + 60, LIST[1] + 12))
    xdo("click", 1)                                   # the group opens
    time.sleep(0.8)
    save("0-list")

    # 1. A 404, then a server that never answers (the start time-out), then the line that plays.
    mark = requests.mark()
    started = time.monotonic()
    xdo("mousemove", *at(LIST[0] + 80, LIST[1] + FIRST))
    xdo("click", "--repeat", 2, "--delay", 80, 1)
    check(bool(wait_for(lambda: "/iptv/live/nosuch.m3u8" in requests.since(mark), 20)), "the first line is asked for")
    check(bool(wait_for(lambda: silent.accepted > 0, 20)), "the second line is tried after the first's 404")
    time.sleep(1.0)
    save("1-trying")
    check(bool(wait_for(lambda: "/iptv/live/hunan.m3u8" in requests.since(mark), 40)),
          "the third line is tried once the second shows nothing")
    waited = time.monotonic() - started
    check(waited > 6, "the silent line had its start time (%.1f s)" % waited)
    check(bool(wait_for(lambda: good in worked_lines(), 20)), "the history keeps the line that played")
    time.sleep(1.5)
    save("2-third-line-plays")

    # 2. Right on the video: the two-line channel's other line.
    xdo("mousemove", *at(LIST[0] + 80, LIST[1] + SECOND))
    xdo("click", "--repeat", 2, "--delay", 80, 1)
    time.sleep(3.0)
    mark = requests.mark()
    xdo("mousemove", *at(PLAYER[0] + 200, PLAYER[1] + 200))
    xdo("click", 1)                                   # the video takes the keyboard
    xdo("key", "Right")
    check(bool(wait_for(lambda: [t for t in requests.since(mark) if t.startswith("/iptv/live/zhejiang")], 20)),
          "Right plays the channel's other line")
    time.sleep(0.5)   # for a look at the words over the video; nothing waits on them
    save("3-other-line")
    # The video's menu lists the lines, the one playing ticked: 线路 is its sixth item.
    xdo("click", 3)
    time.sleep(0.8)
    xdo("key", "Down", "Down", "Down", "Down", "Down", "Down", "Right")
    time.sleep(0.8)
    save("4-line-menu")
    xdo("key", "Escape", "Escape")
finally:
    stop_all()

print("screenshots in", SHOTS)
sys.exit(1 if failures else 0)
