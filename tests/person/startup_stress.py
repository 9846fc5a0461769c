#!/usr/bin/env python3
"""Starts the real program again and again, in every state a person can leave it in, on an Xvfb
display under a window manager (openbox), as a desktop starts it: each start must bring a window
on screen, finish its list (or raise its prompt), stay up while idle and end cleanly on a quit
signal. A start that crashes, hangs or ends with another status fails the test.

The states: the service reachable and unreachable; a playlist with a channel to play again,
without one, and with its server gone (the list kept from the last run); a playlist of 100,000
channels; favourites kept; a damaged settings file. Each start gets XDG folders of its own,
copied from its state's, so that no start steers the next; several run at once on one display.

usage: startup_stress.py BUILD_DIR [SCREENSHOT_DIR] [--starts N] [--parallel P]
"""
import argparse
import http.server
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request
from concurrent.futures import ThreadPoolExecutor

sys.dont_write_bytecode = True   # the source tree stays free of compiled copies
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import xsession  # noqa: E402
from xsession import check, failures, start, stop_all, wait_for  # noqa: E402

parser = argparse.ArgumentParser()
parser.add_argument("build")
parser.add_argument("shots", nargs="?")
parser.add_argument("--starts", type=int, default=20, help="starts of each state")
parser.add_argument("--parallel", type=int, default=3, help="starts at once")
parser.add_argument("--idle", type=float, default=2.0, help="seconds a ready window is left alone")
ARGS = parser.parse_args()

BUILD = os.path.abspath(ARGS.build)
SHOTS = os.path.abspath(ARGS.shots) if ARGS.shots else tempfile.mkdtemp(prefix="startup-stress-")
os.makedirs(SHOTS, exist_ok=True)
PROGRAM = os.path.join(BUILD, "src/app/chengyu-tv")
WORK = tempfile.mkdtemp(prefix="startup-stress-work-", dir=os.environ.get("TMPDIR"))
PROMPT_TITLES = ("节目列表读取超时", "无法连接节目列表所在的服务器", "节目列表")
LOADED = "list load finished"   # the program's debug line once a load has ended


def ini(current, sources, extra=""):
    """A settings file as the program writes it: the sources in order and the current one."""
    lines = ["[sources]"]
    for i, (kind, address) in enumerate(sources, 1):
        lines += ["%d\\kind=%s" % (i, kind), "%d\\address=%s" % (i, address), "%d\\guide=" % i, "%d\\title=" % i]
    lines += ["size=%d" % len(sources), "current=%s" % current, "", "[player]", "resume=true", extra]
    return "\n".join(lines) + "\n"


def channel_entries(m3u_text):
    """(tvg-id, name, group, address) of each entry of an M3U text."""
    entries, info = [], None
    for line in m3u_text.splitlines():
        line = line.strip()
        if line.startswith("#EXTINF"):
            info = line
        elif line and not line.startswith("#") and info:
            def attribute(name):
                at = info.find(name + '="')
                return info[at + len(name) + 2: info.index('"', at + len(name) + 2)] if at >= 0 else ""
            entries.append((attribute("tvg-id"), info.rsplit(",", 1)[1].strip(), attribute("group-title"), line))
            info = None
    return entries


def kept_channels(source_key, entry):
    tvg_id, name, group, address = entry
    identity = "id:" + tvg_id if tvg_id else "name:%s\n%s" % (name, address)
    return {"sources": {source_key: [{"id": identity, "name": name, "group": group, "address": address}]}}


class State:
    def __init__(self, name, args=(), expect_prompt=False):
        self.name, self.args, self.expect_prompt = name, list(args), expect_prompt
        self.root = os.path.join(WORK, "state-" + name)
        for part in ("config/chengyu-tv", "data/chengyu-tv", "cache"):
            os.makedirs(os.path.join(self.root, part), exist_ok=True)

    def write(self, part, text):
        path = os.path.join(self.root, part)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)

    def env_for(self, folder):
        return dict(ENV, XDG_CONFIG_HOME=os.path.join(folder, "config"), XDG_DATA_HOME=os.path.join(folder, "data"),
                    XDG_CACHE_HOME=os.path.join(folder, "cache"), QT_LOGGING_RULES="tv.channels.debug=true")


def serve_folder(folder):
    """A plain HTTP server for folder on a free loopback port: (its base address, the server)."""
    handler = lambda *a, **kw: http.server.SimpleHTTPRequestHandler(*a, directory=folder, **kw)  # noqa: E731
    http.server.SimpleHTTPRequestHandler.log_message = lambda *a: None
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return "http://127.0.0.1:%d/" % server.server_address[1], server


def seed(state):
    """Runs the program once in state's own folders, until its list has loaded and it has ended:
    what a person's earlier run leaves behind (the kept list, the settings it writes)."""
    log_path = os.path.join(WORK, "seed-%s.txt" % state.name)
    with open(log_path, "wb") as log:
        program = start([PROGRAM], env=state.env_for(state.root), stdout=subprocess.DEVNULL, stderr=log)

    def loaded():
        with open(log_path, "rb") as f:
            return LOADED in f.read().decode("utf-8", "replace")
    ok = bool(wait_for(loaded, 60))
    program.send_signal(signal.SIGTERM)
    return program.wait(20) == 0 and ok


def prompt_of(program):
    """Whether program shows its retry prompt (a window of its own besides the main one)."""
    shown = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(program.pid), "--name", "."],
                           env=ENV, capture_output=True, text=True).stdout.split()
    names = [subprocess.run(["xdotool", "getwindowname", w], env=ENV, capture_output=True, text=True).stdout
             for w in shown]
    return any(t in name for name in names for t in PROMPT_TITLES)


def run_once(state, number):
    """One start of state: (what went wrong or None, seconds to a ready window)."""
    folder = os.path.join(WORK, "run-%s-%d" % (state.name, number))
    shutil.copytree(state.root, folder)
    log_path = os.path.join(folder, "stderr.txt")
    began = time.monotonic()
    with open(log_path, "wb") as log:
        program = subprocess.Popen([PROGRAM, *state.args], env=state.env_for(folder), stdout=subprocess.DEVNULL,
                                   stderr=log)
    try:
        def ready():
            if program.poll() is not None:
                return "ended"
            with open(log_path, "rb") as f:
                text = f.read().decode("utf-8", "replace")
            shown = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(program.pid), "--name", "."],
                                   env=ENV, capture_output=True, text=True).stdout.split()
            if not shown:
                return None
            if LOADED in text:
                return "loaded"
            if state.expect_prompt and prompt_of(program):
                return "prompt"
            return None
        outcome = wait_for(ready, 60, 0.1)
        took = time.monotonic() - began
        if outcome in (None, "ended"):
            problem = "never ready" if outcome is None else "ended before it was ready"
        else:
            time.sleep(ARGS.idle)   # deliberately idle: a window that ends by itself meanwhile fails
            problem = None if program.poll() is None else "ended while idle"
        if program.poll() is None:
            program.send_signal(signal.SIGTERM)
        try:
            code = program.wait(20)
        except subprocess.TimeoutExpired:
            program.kill()
            program.wait()
            code = None   # killed here: no status of its own
            problem = problem or "did not end within 20 s of a quit signal"
        if code is not None and code != 0:
            problem = "exit status %d%s" % (code, " (crash)" if code < 0 else "")
        if problem:
            shutil.copy(log_path, os.path.join(SHOTS, "%s-%d-stderr.txt" % (state.name, number)))
        return problem, took
    finally:
        if program.poll() is None:
            program.kill()
        shutil.rmtree(folder, ignore_errors=True)


ENV = xsession.start_display()

try:
    base, _, _ = xsession.start_demo_service_process(BUILD)
    demo = urllib.request.urlopen(base + "iptv/demo.m3u").read().decode("utf-8")
    entries = channel_entries(demo)
    dead = "http://127.0.0.1:9/"   # the discard port: nothing answers there

    states = []
    # The channel service, reachable and not (the latter raises the retry prompt).
    service = State("service")
    service.write("config/chengyu-tv/settings.ini", ini("service:" + base, [("service", base)]))
    states.append(service)
    unreachable = State("service-unreachable", expect_prompt=True)
    unreachable.write("config/chengyu-tv/settings.ini", ini("service:" + dead, [("service", dead)]))
    states.append(unreachable)

    # A local playlist: with a channel to play again, without one, with favourites.
    playlist_file = os.path.join(WORK, "demo.m3u")
    with open(playlist_file, "w", encoding="utf-8") as f:
        f.write(demo)
    key = "playlist:" + playlist_file
    for name, kept in (("playlist-resume", "history.json"), ("playlist", None), ("favourites", "favourites.json")):
        state = State(name)
        state.write("config/chengyu-tv/settings.ini", ini(key, [("service", base), ("playlist", playlist_file)]))
        if kept:
            state.write("data/chengyu-tv/" + kept, json.dumps(kept_channels(key, entries[0]), ensure_ascii=False))
        states.append(state)

    # A playlist whose server has gone since the last run: its kept list shows, the read fails.
    served = os.path.join(WORK, "served")
    os.makedirs(served)
    shutil.copy(playlist_file, os.path.join(served, "gone.m3u"))
    served_base, server = serve_folder(served)
    gone = State("playlist-server-gone")
    gone.write("config/chengyu-tv/settings.ini", ini("playlist:" + served_base + "gone.m3u",
                                                     [("service", base), ("playlist", served_base + "gone.m3u")]))
    check(seed(gone), "a first start keeps the list of a playlist on a server")
    server.shutdown()
    server.server_close()
    states.append(gone)

    # 100,000 channels in 200 groups, from a local file.
    big = os.path.join(WORK, "big.m3u")
    with open(big, "w", encoding="utf-8") as f:
        f.write("#EXTM3U\n")
        for i in range(100000):
            f.write('#EXTINF:-1 tvg-id="c%d" group-title="分组%d",频道 %d\nhttp://127.0.0.1:9/%d.m3u8\n'
                    % (i, i // 500, i, i))
    large = State("playlist-100000")
    large.write("config/chengyu-tv/settings.ini", ini("playlist:" + big, [("service", base), ("playlist", big)]))
    states.append(large)

    # A settings file that is no settings file.
    # Its defaults name the built-in service, which is not running here: the retry prompt.
    damaged = State("damaged-settings", expect_prompt=True)
    with open(os.path.join(damaged.root, "config/chengyu-tv/settings.ini"), "wb") as f:
        f.write(b"\x00\xff[sources\n\x01\x02garbage=\xfe\xfd\n" * 40)
    states.append(damaged)

    runs = [(state, n) for n in range(1, ARGS.starts + 1) for state in states]
    results = {state.name: [] for state in states}
    with ThreadPoolExecutor(ARGS.parallel) as pool:
        for (state, n), (problem, took) in zip(runs, pool.map(lambda run: run_once(*run), runs)):
            results[state.name].append((problem, took))
    for state in states:
        problems = [p for p, _ in results[state.name] if p]
        times = sorted(t for _, t in results[state.name])
        check(not problems, "%s: %d starts, %d sound (ready in %.1f–%.1f s)%s"
              % (state.name, len(times), len(times) - len(problems), times[0], times[-1],
                 "; " + ", ".join(sorted(set(problems))) if problems else ""))
finally:
    stop_all()
    shutil.rmtree(WORK, ignore_errors=True)

sys.exit(1 if failures else 0)
