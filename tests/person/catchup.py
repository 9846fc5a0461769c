#!/usr/bin/env python3
"""Watching back (回看) as a person does it, on an Xvfb display under openbox with real X input:
the row's menu opens 节目单 of the demo's channel with an archive, the arrow keys choose the
programme before the one on air, Enter plays it back, and the demo service is asked for exactly
that programme's times; Space holds the picture and lets it go on; a channel key goes on to the
next channel live. On a session bus of its own, the desktop's controls (MPRIS) say Paused while
it is held, and their Pause and Play hold it and let it go on. Screenshots of the list with its 回看 marks and of the programme playing back
are kept for a look.

usage: catchup.py BUILD_DIR [SCREENSHOT_DIR]
"""
import gzip
import os
import subprocess
import sys
import tempfile
import time
import urllib.request
import xml.etree.ElementTree as ET
from datetime import datetime, timezone

sys.dont_write_bytecode = True   # the source tree stays free of compiled copies
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import xsession  # noqa: E402
from xsession import check, failures, moves, start, stop_all, wait_for  # noqa: E402

BUILD = os.path.abspath(sys.argv[1])
SHOTS = os.path.abspath(sys.argv[2]) if len(sys.argv) > 2 else tempfile.mkdtemp(prefix="catchup-")
os.makedirs(SHOTS, exist_ok=True)
LIST = (572, 52, 170, 507)            # the list host in the 745 x 585 window
PLAYER = (3, 52, 569, 507)
FIRST = 24 + 15                       # the first channel under the open first group


def xdo(*args):
    subprocess.run(["xdotool", *map(str, args)], check=True, env=ENV)


def save(name):
    return xsession.save_screen(ENV, os.path.join(SHOTS, name + ".png"))


def programmes(base, channel):
    """The channel's programmes in the demo guide, by start: (start, stop) in unix seconds."""
    xml = gzip.decompress(urllib.request.urlopen(base + "iptv/guide.xml.gz").read())
    found = []
    for p in ET.fromstring(xml).iter("programme"):
        if p.get("channel") == channel:
            found.append(tuple(int(datetime.strptime(p.get(k), "%Y%m%d%H%M%S %z").timestamp())
                               for k in ("start", "stop")))
    return sorted(found)


MPRIS = ("--dest", "org.mpris.MediaPlayer2.chengyu_tv", "--object-path", "/org/mpris/MediaPlayer2")
ON_BUS = bool(os.environ.get("DBUS_SESSION_BUS_ADDRESS"))


def mpris(*args):
    result = subprocess.run(["gdbus", "call", "--session", *MPRIS, *args], capture_output=True, text=True)
    return result.stdout if result.returncode == 0 else ""


def mpris_status():
    return mpris("--method", "org.freedesktop.DBus.Properties.Get", "org.mpris.MediaPlayer2.Player", "PlaybackStatus")


def utc(seconds):
    return datetime.fromtimestamp(seconds, timezone.utc).strftime("%Y%m%d%H%M%S")


def local_day(seconds):
    return time.localtime(seconds)[:3]


ENV = xsession.start_display()
try:
    base, requests = xsession.start_demo_service(BUILD)
    mark = requests.mark()
    start([os.path.join(BUILD, "src/app/chengyu-tv"), "--playlist", base + "iptv/demo.m3u"], env=ENV,
          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    g = xsession.window_geometry(ENV)
    check(g is not None, "the window appears")
    window = (g["X"], g["Y"])

    def at(x, y):
        return window[0] + x, window[1] + y

    check(bool(wait_for(lambda: "/iptv/guide.xml.gz" in requests.since(mark), 30)), "the playlist's guide is read")
    time.sleep(2.5)
    xdo("mousemove", *at(LIST[0] + 60, LIST[1] + 12))
    xdo("click", 1)                                   # 央视频道 opens
    time.sleep(0.8)

    # 节目单 from the row's menu (its L), the programme before the one on air chosen with the keys.
    xdo("mousemove", *at(LIST[0] + 80, LIST[1] + FIRST))
    xdo("click", 1)
    time.sleep(0.5)
    xdo("click", 3)
    time.sleep(0.8)
    xdo("key", "l")
    check(bool(wait_for(lambda: xsession.windows(ENV, "节目单 - CCTV-1"), 10)), "节目单 opens")
    time.sleep(1.5)
    now = time.time()
    guide = programmes(base, "cctv1")
    on_air = next(i for i, (s, e) in enumerate(guide) if s <= now < e)
    wanted = guide[on_air - 1]
    # The list opens on the programme on air, its day open. The one before it stands above it,
    # or, just after midnight, as the first of the day before, which opens with →.
    if local_day(wanted[0]) == local_day(guide[on_air][0]):
        keys = ["Up"]
    else:
        first_of_day = next(p for p in guide if local_day(p[0]) == local_day(wanted[0]))
        wanted = first_of_day
        keys = ["Up", "Up", "Right", "Down"]
    xdo("key", *keys)
    time.sleep(0.8)
    save("1-programme-list")

    mark = requests.mark()
    xdo("key", "Return")
    asked = "/iptv/live/cctv1.m3u8?playseek=%s-%s" % (utc(wanted[0]), utc(wanted[1]))
    check(bool(wait_for(lambda: asked in requests.since(mark), 20)), "the archive is asked for the programme's times")
    check(bool(wait_for(lambda: not xsession.windows(ENV, "节目单 - CCTV-1"), 10)), "节目单 closes as it plays")
    check(bool(wait_for(lambda: [t for t in requests.since(mark) if t.startswith("/iptv/live/cctv1/")], 30)),
          "its recording is fetched")
    video = (window[0] + PLAYER[0] + 40, window[1] + PLAYER[1] + 40, 400, 300)
    check(moves(ENV, video, 20), "the programme plays back")
    check(moves(ENV, video, 10), "and goes on playing")   # past its first picture: holding it shows
    save("2-catchup-playing")

    # Space on the video holds it; Space again lets it go on.
    xdo("mousemove", *at(PLAYER[0] + 200, PLAYER[1] + 200))
    xdo("click", 1)                                   # the video takes the keyboard
    xdo("key", "space")
    time.sleep(1.0)
    save("3-catchup-held")
    check(not moves(ENV, video, 2.5), "Space holds the picture")
    if ON_BUS:
        check(bool(wait_for(lambda: "Paused" in mpris_status(), 5)), "the desktop's controls say Paused")
    xdo("key", "shift+Left")
    time.sleep(0.5)
    xdo("key", "space")
    check(moves(ENV, video, 10), "Space lets it go on")
    if ON_BUS:
        check(bool(wait_for(lambda: "Playing" in mpris_status(), 5)), "and they say Playing again")
        mpris("--method", "org.mpris.MediaPlayer2.Player.Pause")
        check(bool(wait_for(lambda: "Paused" in mpris_status(), 5)), "their Pause holds it in place")
        check(not moves(ENV, video, 2.5), "the picture stands")
        mpris("--method", "org.mpris.MediaPlayer2.Player.Play")
        check(moves(ENV, video, 10), "their Play lets it go on")

    # Channel down: the next channel, live.
    mark = requests.mark()
    xdo("key", "Next")
    check(bool(wait_for(lambda: "/iptv/live/cctv13.m3u8" in requests.since(mark), 20)),
          "a channel key goes on to the next channel live")
    check(not [t for t in requests.since(mark) if "playseek" in t], "and asks for no archive")
    time.sleep(1.0)
    save("4-next-channel-live")
finally:
    stop_all()

print("screenshots in", SHOTS)
sys.exit(1 if failures else 0)
