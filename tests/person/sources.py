#!/usr/bin/env python3
"""A new user's first days with the player, on an Xvfb display with real X input: a playlist
opened from the window by keys (Ctrl+O) becomes the current source, a channel is played by
keys, the window is closed by its close button, and the next start from the menu (no arguments)
loads that playlist and plays that channel again without a click; a further start hands over to
the running window and ends; with the playlist's server gone, the next start still shows the
list read last time, the last channel selected. The very first start, with no service to reach,
says so and shows the welcome panel. Runs in XDG folders of its own (tests/support/fresh_xdg).

usage: sources.py BUILD_DIR [SCREENSHOT_DIR]
"""
import configparser
import json
import os
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ET

sys.dont_write_bytecode = True   # the source tree stays free of compiled copies
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import xsession  # noqa: E402
from xsession import check, failures, start, stop_all, wait_for  # noqa: E402

BUILD = os.path.abspath(sys.argv[1])
SHOTS = os.path.abspath(sys.argv[2]) if len(sys.argv) > 2 else tempfile.mkdtemp(prefix="sources-")
os.makedirs(SHOTS, exist_ok=True)
PROGRAM = os.path.join(BUILD, "src/app/chengyu-tv")
CONFIG = os.path.join(os.environ["XDG_CONFIG_HOME"], "chengyu-tv", "settings.ini")
HISTORY = os.path.join(os.environ["XDG_DATA_HOME"], "chengyu-tv", "history.json")
FAVOURITES = os.path.join(os.environ["XDG_DATA_HOME"], "chengyu-tv", "favourites.json")
LIST = (572, 52, 170, 507)            # the list host in the 745 x 585 window
PLAYER = (3, 52, 566, 507)            # the player area beside it
WELCOME_TOP = (0, 20, 46)             # the welcome panel's fill at its top
SELECTED_FILL = (0xFF, 0xE7, 0xA9)    # the list's selected-row fill
CLOSE = (735, 10)


def xdo(*args):
    subprocess.run(["xdotool", *map(str, args)], check=True, env=ENV)


def save(name):
    return xsession.save_screen(ENV, os.path.join(SHOTS, name + ".png"))




def window_origin():
    g = xsession.window_geometry(ENV)
    return (g["X"], g["Y"]) if g else None


def settings():
    parser = configparser.ConfigParser(interpolation=None)
    parser.read(CONFIG, encoding="utf-8")
    return parser


ENV = xsession.start_display()

try:
    base, requests, service = xsession.start_demo_service_process(BUILD)
    playlist = base + "iptv/demo.m3u"

    # 0. The first start from the menu, the built-in service nowhere to be reached: the prompt
    # says the connection failed (not a time-out), and after No the welcome panel offers the
    # ways to a playlist, reachable by Tab.
    zeroth = start([PROGRAM], env=ENV, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    prompt = wait_for(lambda: xsession.windows(ENV, "无法连接节目列表所在的服务器"), 30)
    check(bool(prompt), "the prompt says the service cannot be reached")
    save("0-cannot-connect")
    # Without a window manager the prompt has the keyboard only once it is given it.
    shown = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "无法连接节目列表所在的服务器"],
                           env=ENV, capture_output=True, text=True).stdout.split()
    if shown:
        xdo("windowfocus", "--sync", shown[0])
    xdo("key", "Escape")
    window = window_origin()
    def welcome_shows():
        shot = xsession.screen(ENV)
        x, y = window[0] + PLAYER[0], window[1] + PLAYER[1]
        return xsession.count_colour(shot, (x, y, PLAYER[2], 8), WELCOME_TOP, 8) > PLAYER[2] * 4
    check(window is not None and bool(wait_for(welcome_shows, 15)), "the welcome panel fills the player area")
    main = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "澄屿网络电视"], env=ENV,
                          capture_output=True, text=True).stdout.split()
    if main:
        xdo("windowfocus", "--sync", main[0])
    save("0b-welcome")
    xdo("key", "Return")
    check(bool(wait_for(lambda: xsession.windows(ENV, "打开播放列表"), 10)),
          "the keyboard is on 添加播放列表…, and Enter opens it")
    xdo("key", "Escape")
    wait_for(lambda: not xsession.windows(ENV, "打开播放列表"), 5)
    if main:
        xdo("windowfocus", "--sync", main[0])
    xdo("key", "Tab", "Return")
    check(bool(wait_for(lambda: xsession.windows(ENV, "频道来源"), 10)), "Tab goes on to 频道来源…, and Enter opens it")
    save("0c-sources-dialog")
    xdo("key", "Escape")
    wait_for(lambda: not xsession.windows(ENV, "频道来源"), 5)
    xdo("mousemove", window[0] + CLOSE[0], window[1] + CLOSE[1])
    xdo("click", 1)
    check(wait_for(lambda: zeroth.poll() is not None, 15), "the close button ends it")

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
    opened = wait_for(lambda: xsession.windows(ENV, "打开播放列表"), 10)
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
    marked_at = requests.mark()
    xdo("key", "ctrl+d")
    marked = wait_for(lambda: os.path.exists(FAVOURITES) and "cctv1" in open(FAVOURITES, encoding="utf-8").read(), 5)
    check(bool(marked), "Ctrl+D keeps the channel as a favourite")
    # Laid out again, the open group and the selected row are kept, now under 我的收藏 and 最近观看:
    # the selection's fill shows, three group rows (72 pixels) down instead of one.
    def selection_below_three_groups():
        shot = xsession.screen(ENV)
        x, y = window[0] + LIST[0], window[1] + LIST[1]
        return (xsession.count_colour(shot, (x, y, LIST[2], 72), SELECTED_FILL, 2) == 0
                and xsession.count_colour(shot, (x, y + 72, LIST[2], 60), SELECTED_FILL, 2) > 500)
    check(bool(wait_for(selection_below_three_groups, 10)), "the list stands again with the channel still selected")
    save("2b-favourite")

    # 4. The close button ends the program.
    xdo("mousemove", window[0] + CLOSE[0], window[1] + CLOSE[1])
    xdo("click", 1)
    check(wait_for(lambda: first.poll() is not None, 15) and first.returncode == 0, "the close button ends it")
    check(bool(settings().get("window", "geometry", fallback="")), "the window's place is remembered")
    # The program has ended: whatever marking would have read has been asked for by now.
    check(not [t for t in requests.since(marked_at) if t.endswith(".m3u")], "marking reads no list again")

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
    shown = len(xsession.program_windows(ENV))
    xdo("click", 3)
    check(bool(wait_for(lambda: len(xsession.program_windows(ENV)) > shown, 5)), "a right click opens the sources menu")
    save("4-sources-menu")
    xdo("key", "Escape")

    # 6. A further start hands over to the running window and ends; the window stays alone.
    third = subprocess.run([PROGRAM], env=ENV, capture_output=True, timeout=30)
    check(third.returncode == 0, "a further start ends at once, handing over")
    windows = xsession.windows(ENV)
    check(len(windows) == 1 and second.poll() is None, "one window still runs")

    # 7. What a start shows, exported: the person's groups first, then the playlist's.
    out = os.path.join(SHOTS, "list.xml")
    subprocess.run([PROGRAM, "--export-list", out], env=ENV, capture_output=True, timeout=60)
    root = ET.parse(out).getroot()
    groups = [(g.get("分组名称"), [i.get("QQ名称") for i in g]) for g in root]
    check(groups[:2] == [("我的收藏", ["CCTV-1 综合"]), ("最近观看", ["CCTV-1 综合"])],
          "我的收藏 and 最近观看 stand first (%s)" % groups[:3])

    # 8. Offline: the playlist's server is gone. The next start shows the list read last time,
    # with the channel played last selected, and asks nothing.
    xdo("mousemove", window[0] + CLOSE[0], window[1] + CLOSE[1])
    xdo("click", 1)
    check(wait_for(lambda: second.poll() is not None, 15), "the close button ends the second run")
    service.terminate()
    service.wait(10)
    fourth = start([PROGRAM], env=ENV, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    window = window_origin()
    def last_channel_selected():
        shot = xsession.screen(ENV)
        x, y = window[0] + LIST[0], window[1] + LIST[1]
        return xsession.count_colour(shot, (x, y, LIST[2], LIST[3]), SELECTED_FILL, 2) > 500
    check(window is not None and bool(wait_for(last_channel_selected, 30)),
          "offline, the list read last time stands with the last channel selected")
    time.sleep(1)   # deliberately: whatever prompt a failed read would bring has come by now
    check(not xsession.windows(ENV, "播放列表"), "no prompt is asked")
    save("5-offline")

    # 8. A playlist whose guide is eight hours off, added by keys: the hours are kept with it.
    xdo("mousemove", window[0] + 727, window[1] + 36)
    shown = len(xsession.program_windows(ENV))
    xdo("click", 3)
    wait_for(lambda: len(xsession.program_windows(ENV)) > shown, 5)
    xdo("key", "s")
    check(bool(wait_for(lambda: xsession.windows(ENV, "频道来源"), 10)), "the menu's 频道来源… opens the dialog")
    xdo("key", "alt+a")
    check(bool(wait_for(lambda: xsession.windows(ENV, "添加频道来源"), 10)), "Alt+A opens 添加频道来源")
    xdo("type", "--delay", "20", "http://127.0.0.1:9/hours.m3u")
    xdo("key", "alt+h", "ctrl+a", "minus", "8")
    save("6-guide-hours")
    xdo("key", "Return")
    check(bool(wait_for(lambda: not xsession.windows(ENV, "添加频道来源"), 10)), "Enter adds the source")
    xdo("key", "Escape")

    def hours_kept():
        kept = settings()
        return [kept.get("sources", "%d\\guideShift" % i, fallback="") for i in range(1, 6)
                if kept.get("sources", "%d\\address" % i, fallback="").endswith("/hours.m3u")]
    check(wait_for(hours_kept, 10) == ["-8"], "the guide's hours are kept with the source (%s)" % hours_kept())
finally:
    stop_all()

print("screenshots in", SHOTS)
if failures:
    print("%d check(s) failed" % len(failures))
    sys.exit(1)
