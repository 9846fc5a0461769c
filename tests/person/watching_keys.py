#!/usr/bin/env python3
"""Watching like a television, on an Xvfb display with real X input: Ctrl+Down from the list
plays the first channel and then the next (their pages asked of the demo service), F11 fills
the screen (the window's geometry is the screen's) and Escape gives the window back as it was,
a double click on the video does the same, typed digits on the video play the channel of that
number, a number that names none says so, Ctrl+Down, Backspace and Page Down work while the page
has the keyboard, the wheel over the video turns the sound down and M
mutes and unmutes (read back from the settings file the program keeps them in). The screenshots
(full screen with the information over the video, 没有这个频道, the level) stay for a look.

usage: watching_keys.py BUILD_DIR [SCREENSHOT_DIR]
"""
import configparser
import os
import subprocess
import sys
import tempfile
import time
import urllib.request

sys.dont_write_bytecode = True   # the source tree stays free of compiled copies
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import xsession  # noqa: E402
from xsession import check, failures, settled, start, stop_all, wait_for  # noqa: E402

BUILD = os.path.abspath(sys.argv[1])
SHOTS = os.path.abspath(sys.argv[2]) if len(sys.argv) > 2 else tempfile.mkdtemp(prefix="watching-keys-")
os.makedirs(SHOTS, exist_ok=True)
PROGRAM = os.path.join(BUILD, "src/app/chengyu-tv")
SCREEN = (1024, 768)
LIST = (572, 52, 170, 507)            # the list host in the 745 x 585 window
PLAYER = (3, 52, 569, 507)

ENV = xsession.start_display(SCREEN)


def xdo(*args):
    subprocess.run(["xdotool", *map(str, args)], check=True, env=ENV)


def save(name):
    return xsession.save_screen(ENV, os.path.join(SHOTS, name + ".png"))


def listed_pages(base):
    """The service's channels in list order (their player pages), numbered by their place."""
    text = urllib.request.urlopen(base + "tv/qqlb.html").read().decode("gbk")
    pages = []
    for line in text.splitlines():
        fields = line.split("★")
        if len(fields) >= 3 and fields[1]:
            pages.append("/" + fields[1])
    return pages


def page_asked(requests, mark, page):
    return wait_for(lambda: page in requests.since(mark), 20)


def keys_play(requests, keys, page, what):
    """Presses keys and checks that the channel of page is asked for."""
    mark = requests.mark()
    xdo("key", *keys)
    check(bool(page_asked(requests, mark, page)), what)


SETTINGS = os.path.join(os.environ["XDG_CONFIG_HOME"], "chengyu-tv", "settings.ini")


def kept_sound():
    """The level and mute the program has written down, or None before it has."""
    parser = configparser.ConfigParser(interpolation=None)
    if not parser.read(SETTINGS, encoding="utf-8") or not parser.has_section("player"):
        return None
    return (parser.get("player", "volume", fallback=None), parser.get("player", "muted", fallback=None))


def geometry():
    g = xsession.window_geometry(ENV)
    return (g["X"], g["Y"], g["WIDTH"], g["HEIGHT"]) if g else None


try:
    base, requests = xsession.start_demo_service(BUILD)
    pages = listed_pages(base)
    program = start([PROGRAM, "--service-base", base, "--guide-base", base], env=ENV,
                    stderr=None if os.environ.get("TV_SHOW_LOG") else subprocess.DEVNULL)
    window = geometry()
    check(window is not None, "the window is shown")
    check(bool(wait_for(lambda: "/tv/qq.html" in requests.since(0), 30)), "the channel list is read")
    x, y = window[0], window[1]
    settled(lambda: xsession.ink(ENV, (x + LIST[0], y + LIST[1], LIST[2], LIST[3])))   # the list's last paint

    # A click below the rows gives the window the keyboard (there is no window manager).
    xdo("mousemove", x + LIST[0] + 80, y + LIST[1] + 480)
    xdo("click", 1)
    keys_play(requests, ["ctrl+Down"], pages[0], "Ctrl+Down with nothing playing plays the first channel")
    keys_play(requests, ["ctrl+Down"], pages[1], "Ctrl+Down plays the next channel")
    keys_play(requests, ["ctrl+Up", "ctrl+Up"], pages[-1], "Ctrl+Up twice wraps round to the last channel")

    # Full screen and back.
    before = geometry()
    xdo("key", "F11")
    check(wait_for(lambda: geometry() == (0, 0) + SCREEN, 10), "F11 fills the screen: %s" % (geometry(),))
    xdo("key", "i")
    # For the screenshot only: the information paints itself over a picture that moves, so there
    # is no still screen to wait for.
    time.sleep(1.0)
    save("1-full-screen-with-information")
    xdo("key", "Escape")
    check(wait_for(lambda: geometry() == before, 10), "Escape gives the window back as it was: %s" % (geometry(),))
    save("2-window-again")

    # A double click on the video: full screen; another: back.
    xdo("mousemove", x + PLAYER[0] + 200, y + PLAYER[1] + 200)
    xdo("click", "--repeat", 2, "--delay", 80, 1)
    check(wait_for(lambda: geometry() == (0, 0) + SCREEN, 10), "a double click on the video fills the screen")
    xdo("click", "--repeat", 2, "--delay", 80, 1)
    check(wait_for(lambda: geometry() == before, 10), "another gives the window back")

    # Digits typed on the video (it has the keyboard since the click): the channel of that number.
    xdo("mousemove", x + PLAYER[0] + 200, y + PLAYER[1] + 200)
    xdo("click", 1)
    mark = requests.mark()
    xdo("key", "3")
    check(bool(page_asked(requests, mark, pages[2])), "3 typed on the video plays the third channel")
    xdo("key", "9", "9")   # the service has 64 channels
    time.sleep(2.0)   # for the screenshot only: the typed number's 1.5 s run out and its message shows
    save("3-no-such-channel")

    # The page's engine has the keyboard since the click: the window's keys still work there, and
    # so do the video's own.
    keys_play(requests, ["ctrl+Down"], pages[3], "Ctrl+Down on the video plays the next channel")
    keys_play(requests, ["BackSpace"], pages[2], "Backspace on the video goes back to the one before")
    keys_play(requests, ["Next"], pages[3], "Page Down on the video plays the next channel")

    # The sound: the wheel over the video (which has the keyboard) turns it down by steps, M mutes
    # and unmutes; the settings file has each, a moment after.
    xdo("mousemove", x + PLAYER[0] + 200, y + PLAYER[1] + 200)
    xdo("click", "--repeat", 2, "--delay", 150, 5)
    time.sleep(0.3)   # for the screenshot only: the level shows in the corner for 1.5 s
    save("4-sound-level")
    check(wait_for(lambda: kept_sound() == ("90", "false"), 10), "two turns of the wheel down: 90 (%s)" % (kept_sound(),))
    xdo("click", 4)
    check(wait_for(lambda: kept_sound() == ("95", "false"), 10), "a turn up: 95 (%s)" % (kept_sound(),))
    xdo("key", "m")
    check(wait_for(lambda: kept_sound() == ("95", "true"), 10), "M mutes (%s)" % (kept_sound(),))
    time.sleep(0.3)   # for the screenshot only, as above
    save("5-muted")
    xdo("key", "m")
    check(wait_for(lambda: kept_sound() == ("95", "false"), 10), "M again unmutes (%s)" % (kept_sound(),))
    check(program.poll() is None, "the program runs on")
finally:
    stop_all()

print("screenshots in", SHOTS)
sys.exit(1 if failures else 0)
