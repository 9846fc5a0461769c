#!/usr/bin/env python3
"""The desktop's media controls, on a session bus of the test's own (dbus-run-session): the
program is org.mpris.MediaPlayer2.chengyu_tv; Next plays the first channel and then the next
(their streams asked of the demo service); Metadata names the channel as the artist, the
programme on air as the title and the logo as a file that is there; while a channel plays the
screen saver (a stand-in on the same bus) is held off; Volume sets and reads the level; Stop
lets the screen saver be and Play starts the channel again and holds it off again; the hold
ends with the program. A playlist's channel plays in the program's player page, and no other
player (the web engine's own) is on the bus meanwhile.

usage: dbus-run-session -- mpris.py BUILD_DIR
"""
import os
import re
import subprocess
import sys
import threading
import urllib.parse
import urllib.request

sys.dont_write_bytecode = True   # the source tree stays free of compiled copies
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import xsession  # noqa: E402
from xsession import check, failures, start, stop_all, wait_for  # noqa: E402

import gi  # noqa: E402
gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

BUILD = os.path.abspath(sys.argv[1])
PROGRAM = os.path.join(BUILD, "src/app/chengyu-tv")
NAME = "org.mpris.MediaPlayer2.chengyu_tv"
PATH = "/org/mpris/MediaPlayer2"

SCREEN_SAVER_XML = """<node><interface name="org.freedesktop.ScreenSaver">
<method name="Inhibit"><arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="u" direction="out"/></method>
<method name="UnInhibit"><arg type="u" direction="in"/></method>
</interface></node>"""
holds = {}
holds_lock = threading.Lock()


def screen_saver_call(connection, sender, path, interface, method, args, invocation):
    with holds_lock:
        if method == "Inhibit":
            cookie = len(holds) + 1
            holds[cookie] = args[0]
            invocation.return_value(GLib.Variant("(u)", (cookie,)))
        else:
            holds.pop(args[0], None)
            invocation.return_value(None)


def serve_screen_saver():
    """A stand-in for the desktop's screen saver, counting who holds it off."""
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    info = Gio.DBusNodeInfo.new_for_xml(SCREEN_SAVER_XML).interfaces[0]
    bus.register_object("/org/freedesktop/ScreenSaver", info, screen_saver_call, None, None)
    Gio.bus_own_name_on_connection(bus, "org.freedesktop.ScreenSaver", Gio.BusNameOwnerFlags.NONE, None, None)
    GLib.MainLoop().run()


def gdbus(*args):
    result = subprocess.run(["gdbus", "call", "--session", "--dest", NAME, "--object-path", PATH, *args],
                            capture_output=True, text=True)
    return result.stdout if result.returncode == 0 else ""


def metadata():
    return gdbus("--method", "org.freedesktop.DBus.Properties.Get", "org.mpris.MediaPlayer2.Player", "Metadata")


def players():
    """The MPRIS players on the bus."""
    result = subprocess.run(["gdbus", "call", "--session", "--dest", "org.freedesktop.DBus", "--object-path",
                             "/org/freedesktop/DBus", "--method", "org.freedesktop.DBus.ListNames"],
                            capture_output=True, text=True)
    return sorted(re.findall(r"'(org\.mpris\.MediaPlayer2\.[^']*)'", result.stdout))


def listed(base):
    """The service's channels in list order: (name, player page)."""
    text = urllib.request.urlopen(base + "tv/qqlb.html").read().decode("gbk")
    return [(f[0], "/" + f[1]) for f in (line.split("★") for line in text.splitlines()) if len(f) >= 3 and f[1]]


def page_asked(requests, mark, page):
    return wait_for(lambda: page in requests.since(mark), 20)


threading.Thread(target=serve_screen_saver, daemon=True).start()
ENV = xsession.start_display()

try:
    base, requests = xsession.start_demo_service(BUILD)
    channels = listed(base)
    program = start([PROGRAM, "--service-base", base, "--guide-base", base], env=ENV, stderr=subprocess.DEVNULL)
    check(bool(wait_for(lambda: "/tv/qq.html" in requests.since(0), 30)), "the channel list is read")
    check(bool(wait_for(lambda: gdbus("--method", "org.freedesktop.DBus.Properties.Get",
                                      "org.mpris.MediaPlayer2", "Identity"), 20)), "the player is on the bus")
    check("澄屿网络电视" in gdbus("--method", "org.freedesktop.DBus.Properties.Get", "org.mpris.MediaPlayer2",
                                "Identity"), "it says who it is")

    mark = requests.mark()
    gdbus("--method", "org.mpris.MediaPlayer2.Player.Next")
    check(bool(page_asked(requests, mark, channels[0][1])), "Next with nothing playing plays the first channel")
    mark = requests.mark()
    gdbus("--method", "org.mpris.MediaPlayer2.Player.Next")
    name = channels[1][0]
    check(bool(page_asked(requests, mark, channels[1][1])), "Next plays the next channel")

    # The title comes once the channel's guide has been read.
    meta = wait_for(lambda: (lambda m: m if "xesam:title" in m and "<['%s']>" % name in m
                             and "<'%s'>" % name not in m else None)(metadata()), 10) or metadata()
    print("Metadata:", meta)
    check("'xesam:artist': <['%s']>" % name in meta, "the channel is the artist")
    title = re.search(r"'xesam:title': <'([^']*)'>", meta)
    check(title is not None and title.group(1) != name, "the programme on air is the title: %s"
          % (title.group(1) if title else None))
    art = re.search(r"'mpris:artUrl': <'(file://[^']*)'>", meta)
    check(art is not None and os.path.isfile(urllib.parse.unquote(urllib.parse.urlparse(art.group(1)).path)),
          "the logo is a file that is there")
    status = gdbus("--method", "org.freedesktop.DBus.Properties.Get", "org.mpris.MediaPlayer2.Player", "PlaybackStatus")
    check("Playing" in status, "it is playing")
    check(bool(wait_for(lambda: len(holds) == 1, 10)), "the screen saver is held off while a channel plays")

    def player_property(name):
        return gdbus("--method", "org.freedesktop.DBus.Properties.Get", "org.mpris.MediaPlayer2.Player", name)

    check("true" in player_property("CanPlay") and "true" in player_property("CanPause"),
          "a channel can be played and paused")
    gdbus("--method", "org.freedesktop.DBus.Properties.Set", "org.mpris.MediaPlayer2.Player", "Volume",
          "<0.4>")
    check(bool(wait_for(lambda: "0.4" in player_property("Volume"), 5)), "Volume sets the level: %s"
          % player_property("Volume"))
    gdbus("--method", "org.mpris.MediaPlayer2.Player.Stop")
    check(bool(wait_for(lambda: "Stopped" in player_property("PlaybackStatus"), 5)), "Stop stops")
    check(bool(wait_for(lambda: len(holds) == 0, 5)), "the screen saver is let be once stopped")
    mark = requests.mark()
    gdbus("--method", "org.mpris.MediaPlayer2.Player.Play")
    check(bool(page_asked(requests, mark, channels[1][1])), "Play starts the channel again")
    check(bool(wait_for(lambda: "Playing" in player_property("PlaybackStatus"), 5)), "it plays again")
    check(bool(wait_for(lambda: len(holds) == 1, 10)), "the screen saver is held off again")
    # Live television keeps no place: Pause ends the stream, and the panel hears what the
    # window's status line says (已停止), not a pause that Play would go on from.
    gdbus("--method", "org.mpris.MediaPlayer2.Player.Pause")
    check(bool(wait_for(lambda: "Stopped" in player_property("PlaybackStatus"), 5)),
          "Pause ends the live stream: Stopped (%s)" % player_property("PlaybackStatus"))
    mark = requests.mark()
    gdbus("--method", "org.mpris.MediaPlayer2.Player.PlayPause")
    check(bool(page_asked(requests, mark, channels[1][1])), "PlayPause after a pause starts the channel again")
    check(bool(wait_for(lambda: "Playing" in player_property("PlaybackStatus"), 5)), "it plays once more")

    gdbus("--method", "org.mpris.MediaPlayer2.Quit")
    check(bool(wait_for(lambda: program.poll() is not None, 15)), "Quit ends the program")
    check(bool(wait_for(lambda: len(holds) == 0, 5)), "the hold ends with the program")

    # A playlist's channel plays in the program's own player page, whose sound the web engine
    # would offer the desktop as a second player (…chromium.instance<pid>).
    mark = requests.mark()
    program = start([PROGRAM, "--playlist", base + "iptv/demo.m3u"], env=ENV, stderr=subprocess.DEVNULL)
    check(bool(wait_for(lambda: "/iptv/demo.m3u" in requests.since(mark), 30)), "the playlist is read")
    check(bool(wait_for(lambda: gdbus("--method", "org.freedesktop.DBus.Properties.Get",
                                      "org.mpris.MediaPlayer2", "Identity"), 20)), "the player is on the bus again")
    mark = requests.mark()
    gdbus("--method", "org.mpris.MediaPlayer2.Player.Next")
    check(bool(wait_for(lambda: [t for t in requests.since(mark) if t.startswith("/iptv/live/") and t.endswith(".ts")],
                        30)), "a playlist channel plays")
    others = wait_for(lambda: [n for n in players() if n != NAME], 8, 0.5)
    check(not others and players() == [NAME], "ours is the only player on the bus: %s" % players())
    gdbus("--method", "org.mpris.MediaPlayer2.Quit")
    check(bool(wait_for(lambda: program.poll() is not None, 15)), "Quit ends it")
finally:
    stop_all()

sys.exit(1 if failures else 0)
