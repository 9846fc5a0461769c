#!/usr/bin/env python3
"""A new user's first days with the player, on an Xvfb display with real X input: a playlist
opened from the window by keys (Ctrl+O) becomes the current source, a channel is played by
keys, the window is closed by its close button, and the next start from the menu (no arguments)
loads that playlist and plays that channel again without a click; a further start hands over to
the running window and ends. Runs in XDG folders of its own (tests/support/fresh_xdg).

usage: sources.py BUILD_DIR [SCREENSHOT_DIR]
"""
import configparser
import json
import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

sys.dont_write_bytecode = True   # the source tree stays free of compiled copies
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import xsession  # noqa: E402
from xsession import Requests, check, failures, start, stop_all, wait_for  # noqa: E402

BUILD = os.path.abspath(sys.argv[1])
SHOTS = os.path.abspath(sys.argv[2]) if len(sys.argv) > 2 else tempfile.mkdtemp(prefix="sources-")
os.makedirs(SHOTS, exist_ok=True)
PROGRAM = os.path.join(BUILD, "src/app/chengyu-tv")
CONFIG = os.path.join(os.environ["XDG_CONFIG_HOME"], "chengyu-tv", "settings.ini")
HISTORY = os.path.join(os.environ["XDG_DATA_HOME"], "chengyu-tv", "history.json")
FAVOURITES = os.path.join(os.environ["XDG_DATA_HOME"], "chengyu-tv", "favourites.json")
LIST = (572, 52, 170, 507)            # the list host in the 745 x 585 window
CLOSE = (735, 10)


def xdo(*args):
    subprocess.run(["xdotool", *map(str, args)], check=True, env=ENV)


def save(name):
    return xsession.save_screen(ENV, os.path.join(SHOTS, name + ".png"))




def window_origin():
    wid = wait_for(lambda: subprocess.run(["xdotool", "search", "--name", "澄屿网络电视"], env=ENV,
                                          capture_output=True, text=True).stdout.split(), 30)
    if not wid:
        return None
    shell = subprocess.run(["xdotool", "getwindowgeometry", "--shell", wid[0]], env=ENV, check=True,
                           capture_output=True, text=True).stdout
    g = dict(line.split("=") for line in shell.split())
    return int(g["X"]), int(g["Y"])


def settings():
    parser = configparser.ConfigParser(interpolation=None)
    parser.read(CONFIG, encoding="utf-8")
    return parser


xvfb = start(["Xvfb", "-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
display = xvfb.stdout.readline().decode().strip()
ENV = dict(os.environ, DISPLAY=":" + display, QT_QPA_PLATFORM="xcb",
           QTWEBENGINE_DISABLE_SANDBOX="1", QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu --no-sandbox")
ENV.pop("WAYLAND_DISPLAY", None)

try:
    service = start([os.path.join(BUILD, "tools/demo-service/tv-demo-service"), "--port", "0", "--log-requests"],
                    stdout=subprocess.PIPE)
    port = int(service.stdout.readline())
    service.stdout.readline()
    requests = Requests(service.stdout)
    base = "http://127.0.0.1:%d/" % port
    playlist = base + "iptv/demo.m3u"

    # 1. A run given its service for itself alone remembers nothing of it.
    first = start([PROGRAM, "--service-base", base, "--guide-base", base], env=ENV,
                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    window = window_origin()
    check(window is not None, "the window appears")
    check(bool(wait_for(lambda: "/tv/qq.html" in requests.since(0), 30)), "the service's list loads")

    # 2. Ctrl+O, the playlist's address typed, Enter: the playlist loads and is remembered.
    xdo("mousemove", window[0] + LIST[0] + 80, window[1] + LIST[1] + 300)
    xdo("click", 1)
    mark = requests.mark()
    xdo("key", "ctrl+o")
    opened = wait_for(lambda: subprocess.run(["xdotool", "search", "--name", "打开播放列表"], env=ENV,
                                             capture_output=True, text=True).stdout.strip(), 10)
    check(bool(opened), "Ctrl+O opens 打开播放列表")
    save("1-open-playlist")
    xdo("type", "--delay", 10, playlist)
    xdo("key", "Return")
    check(bool(wait_for(lambda: "/iptv/demo.m3u" in requests.since(mark), 20)), "the playlist is read")
    current = wait_for(lambda: settings().get("sources", "current", fallback="") == "playlist:" + playlist, 10)
    check(bool(current), "the playlist is the remembered current source")
    kinds = [settings().get("sources", "%d\\kind" % i, fallback="") for i in (1, 2)]
    check(kinds == ["service", "playlist"], "the built-in service stays in the sources (%s)" % kinds)

    # 3. The first group opened and its first channel played, by keys.
    wait_for(lambda: "/iptv/logos/" in " ".join(requests.since(mark)), 10)
    # Without a window manager nothing gives the window back its activation when the dialog
    # closes: a click in the list's empty part does, as a person's would.
    xdo("mousemove", window[0] + LIST[0] + 80, window[1] + LIST[1] + 400)
    xdo("click", 1)
    mark = requests.mark()
    xdo("key", "Down", "Right", "Down", "Return")
    played = wait_for(lambda: [t for t in requests.since(mark) if t.startswith("/iptv/live/")], 20)
    check(bool(played), "Enter plays the channel (%s)" % (played[:1] or "nothing"))
    save("2-playing")
    recorded = wait_for(lambda: os.path.exists(HISTORY) and json.load(open(HISTORY, encoding="utf-8")), 5)
    check(bool(recorded), "the channel played is remembered")

    # 3b. Ctrl+D marks it a favourite: 我的收藏 stands above the list, nothing is read again.
    mark = requests.mark()
    xdo("key", "ctrl+d")
    marked = wait_for(lambda: os.path.exists(FAVOURITES) and "cctv1" in open(FAVOURITES, encoding="utf-8").read(), 5)
    check(bool(marked), "Ctrl+D keeps the channel as a favourite")
    wait_for(lambda: False, 1.0)
    check(not [t for t in requests.since(mark) if t.endswith(".m3u")], "marking reads no list again")
    save("2b-favourite")

    # 4. The close button ends the program.
    xdo("mousemove", window[0] + CLOSE[0], window[1] + CLOSE[1])
    xdo("click", 1)
    check(wait_for(lambda: first.poll() is not None, 15) and first.returncode == 0, "the close button ends it")
    check(bool(settings().get("window", "geometry", fallback="")), "the window's place is remembered")

    # 5. The next start from the menu: the playlist again, its channel playing without a click.
    mark = requests.mark()
    second = start([PROGRAM], env=ENV, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    check(window_origin() is not None, "the window appears again")
    check(bool(wait_for(lambda: "/iptv/demo.m3u" in requests.since(mark), 30)), "the remembered playlist loads")
    stream = played[0].rsplit(".", 1)[0] if played else "?"   # its playlist and its segments
    resumed = wait_for(lambda: [t for t in requests.since(mark) if t.startswith(stream)], 30)
    check(bool(resumed), "the channel played last plays again without a click")
    save("3-resumed")
    # The list button's menu, by the Menu key on the focused button, for a person to look at.
    xdo("mousemove", window[0] + 727, window[1] + 36)
    xdo("click", 3)
    xsession.wait_for(lambda: False, 0.6)
    save("4-sources-menu")
    xdo("key", "Escape")

    # 6. A further start hands over to the running window and ends; the window stays alone.
    third = subprocess.run([PROGRAM], env=ENV, capture_output=True, timeout=30)
    check(third.returncode == 0, "a further start ends at once, handing over")
    windows = subprocess.run(["xdotool", "search", "--name", "澄屿网络电视"], env=ENV,
                             capture_output=True, text=True).stdout.split()
    check(len(windows) == 1 and second.poll() is None, "one window still runs")

    # 7. What a start shows, exported: the person's groups first, then the playlist's.
    out = os.path.join(SHOTS, "list.xml")
    subprocess.run([PROGRAM, "--export-list", out], env=ENV, capture_output=True, timeout=60)
    root = ET.parse(out).getroot()
    groups = [(g.get("分组名称"), [i.get("QQ名称") for i in g]) for g in root]
    check(groups[:2] == [("我的收藏", ["CCTV-1 综合"]), ("最近观看", ["CCTV-1 综合"])],
          "我的收藏 and 最近观看 stand first (%s)" % groups[:3])
finally:
    stop_all()

print("screenshots in", SHOTS)
if failures:
    print("%d check(s) failed" % len(failures))
    sys.exit(1)
