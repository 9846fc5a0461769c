#!/usr/bin/env python3
"""Zapping: from the double click on a channel to its first new frame on screen.

Runs the real program on an Xvfb display against the demo service (loopback), with a playlist of
two live HLS channels (2-second segments) or two endless MPEG-TS channels, and double-clicks
between them with real X input (xdotool). The player page reports the composition time of each
stream's first frame (requestVideoFrameCallback) on the tv.player debug log; the time from the
double click (from just before xdotool is started to send its second press) to that frame is what is
measured. Each start also
measures the first play after the list has loaded, which loads the player page.

    bench/zapping.py [BUILD_DIR] [--kind hls|ts|both] [--switches N] [--starts N]
"""
import argparse
import json
import os
import re
import statistics
import subprocess
import sys
import tempfile
import threading
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "support"))
import xsession  # noqa: E402

LIST = (572, 52, 170, 507)          # the list host in the 745 x 585 window
FIRST, SECOND = 24 + 15, 24 + 54 + 15   # the channels' centres, the first one selected (54 px)

PLAYLISTS = {
    "hls": [("CCTV-1 综合", "iptv/live/cctv1.m3u8"), ("CCTV-13 新闻", "iptv/live/cctv13.m3u8")],
    "ts": [("湖南卫视 TS", "iptv/ts/hunan"), ("浙江卫视 TS", "iptv/ts/zhejiang")],
}


class Reports:
    """The player's "player-state {…}" lines from the program's log, as they come."""

    def __init__(self, stream):
        self.lines = []
        self.lock = threading.Lock()
        threading.Thread(target=self._read, args=(stream,), daemon=True).start()

    def _read(self, stream):
        for raw in stream:
            m = re.search(r"player-state (\{.*\})", raw.decode("utf-8", "replace"))
            if m:
                with self.lock:
                    self.lines.append(json.loads(m.group(1)))

    def first_frame_after(self, session):
        with self.lock:
            for r in self.lines:
                if r["session"] > session and r.get("firstFrameAt"):
                    return r["session"], r["firstFrameAt"] / 1000.0
        return None


def one_start(build, base, kind, switches, env):
    tmp = tempfile.mkdtemp(prefix="zapping-")
    playlist = os.path.join(tmp, "zapping.m3u")
    with open(playlist, "w", encoding="utf-8") as f:
        f.write("#EXTM3U\n")
        for name, path in PLAYLISTS[kind]:
            f.write('#EXTINF:-1 group-title="频道",%s\n%s%s\n' % (name, base, path))
    run_env = dict(env, XDG_CONFIG_HOME=os.path.join(tmp, "config"), XDG_DATA_HOME=os.path.join(tmp, "data"),
                   XDG_CACHE_HOME=os.path.join(tmp, "cache"), XDG_RUNTIME_DIR=tmp,
                   QT_LOGGING_RULES="tv.player.debug=true")
    program = xsession.start([os.path.join(build, "src/app/chengyu-tv"), "--playlist", playlist],
                             env=run_env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    reports = Reports(program.stderr)
    g = xsession.window_geometry(run_env)
    if g is None:
        sys.exit("the window did not appear")
    time.sleep(2.0)   # the list loads (a local file: at once) and the window settles

    def xdo(*args):
        subprocess.run(["xdotool", *map(str, args)], check=True, env=run_env)

    def at(y):
        return g["X"] + LIST[0] + 80, g["Y"] + LIST[1] + y

    xdo("mousemove", g["X"] + LIST[0] + 60, g["Y"] + LIST[1] + 12)
    xdo("click", 1)                     # the group opens
    time.sleep(0.8)

    times, session = [], 0
    for i in range(switches + 1):
        xdo("mousemove", *at(FIRST if i % 2 == 0 else SECOND))
        time.sleep(0.3)
        # The double click counts from just before its second press is sent: the few
        # milliseconds xdotool takes to start are counted against the player.
        xdo("click", 1)
        time.sleep(0.06)
        clicked = time.time()
        xdo("mousedown", 1)
        xdo("mouseup", 1)
        found = xsession.wait_for(lambda: reports.first_frame_after(session), 15, 0.02)
        if not found:
            sys.exit("no first frame after double click %d" % (i + 1))
        session, frame = found
        times.append(frame - clicked)
        time.sleep(1.5)                 # it plays a while before the next channel
    program.terminate()
    program.wait(10)
    return times[0], times[1:]


def spread(values):
    return "median %.3f s (min %.3f, max %.3f, n=%d)" % (statistics.median(values), min(values), max(values), len(values))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser()
    parser.add_argument("build", nargs="?", default=os.path.join(here, "..", "build"))
    parser.add_argument("--kind", choices=["hls", "ts", "both"], default="both")
    parser.add_argument("--switches", type=int, default=10)
    parser.add_argument("--starts", type=int, default=3)
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    try:
        env = xsession.start_display((1024, 768))
        base, _ = xsession.start_demo_service(build)
        for kind in (["hls", "ts"] if args.kind == "both" else [args.kind]):
            firsts, switches = [], []
            for _ in range(args.starts):
                first, rest = one_start(build, base, kind, args.switches, env)
                firsts.append(first)
                switches += rest
            print("%-4s first play after start: %s" % (kind, spread(firsts)), flush=True)
            print("%-4s switch:                 %s" % (kind, spread(switches)), flush=True)
    finally:
        xsession.stop_all()


if __name__ == "__main__":
    main()
