#!/usr/bin/env python3
"""Searching as a Chinese viewer types, on an Xvfb display with real X keys: a playlist of 24
channels (all rows fit, so that fewer rows show as less ink) is opened, Ctrl+F goes to the search box, and "hnws" typed letter by letter narrows the
list (fewer painted rows after each key, 湖南卫视 still there at the end); Escape brings the whole
list back as it was (its groups closed). A word that matches nothing, then Enter, says so on the
status line with no prompt (nothing timed out, no one was asked), and Escape brings the whole list
back again. The screenshots stay for a look.

usage: typed_search.py BUILD_DIR [SCREENSHOT_DIR]
"""
import os
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True   # the source tree stays free of compiled copies
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import xsession  # noqa: E402
from xsession import check, failures, start, stop_all, wait_for  # noqa: E402

BUILD = os.path.abspath(sys.argv[1])
SHOTS = os.path.abspath(sys.argv[2]) if len(sys.argv) > 2 else tempfile.mkdtemp(prefix="typed-search-")
os.makedirs(SHOTS, exist_ok=True)
PROGRAM = os.path.join(BUILD, "src/app/chengyu-tv")
LIST = (572, 52, 170, 507)            # the list host in the 745 x 585 window
WHITE = (0xFF, 0xFF, 0xFF)

names = ["湖南卫视", "湖南都市", "河南卫视", "海南卫视", "湖北卫视", "CCTV-1 综合", "鳳凰衛視中文台",
         "浙江卫视", "江苏卫视", "黑龙江卫视", "重庆卫视", "广东卫视"]
playlist = os.path.join(tempfile.mkdtemp(prefix="typed-search-"), "big.m3u")
with open(playlist, "w", encoding="utf-8") as f:
    f.write("#EXTM3U\n")
    for i in range(24):
        name = names[i % len(names)] + ("" if i < len(names) else f" {i}")
        f.write(f'#EXTINF:-1 tvg-id="c{i}" group-title="分组{i // 300}",{name}\nhttp://127.0.0.1:9/{i}.m3u8\n')

ENV = xsession.start_display()


def xdo(*args):
    subprocess.run(["xdotool", *map(str, args)], check=True, env=ENV)


def ink(origin):
    """Pixels of the list that are not its white background: more rows, more ink."""
    shot = xsession.screen(ENV)
    x, y = origin
    rect = (x + LIST[0], y + LIST[1], LIST[2], LIST[3])
    return LIST[2] * LIST[3] - xsession.count_colour(shot, rect, WHITE, tolerance=8)


try:
    program = start([PROGRAM, "--playlist", playlist], env=ENV, stderr=subprocess.DEVNULL)
    geometry = xsession.window_geometry(ENV)
    check(geometry is not None, "the window is shown")
    origin = (geometry["X"], geometry["Y"])
    # The list is loaded when its rows are painted and stay: its one group row, closed, as a load
    # leaves it (about 140 pixels of ink).
    check(wait_for(lambda: ink(origin) > 100, timeout=60), "the playlist is listed")
    whole = xsession.settled(lambda: ink(origin)) or ink(origin)   # once the load's last paint is over
    xsession.save_screen(ENV, os.path.join(SHOTS, "whole.png"))

    # A click below the rows gives the window the keyboard (there is no window manager).
    xdo("mousemove", origin[0] + LIST[0] + 80, origin[1] + LIST[1] + 480)
    xdo("click", 1)
    xdo("key", "ctrl+f")
    seen = []
    for letter in "hnws":
        xdo("key", letter)
        before = seen[-1] if seen else None
        # Each key is answered at once; the list settles within a moment.
        wait_for(lambda: ink(origin) > whole + 300 if before is None else ink(origin) < before, timeout=5)
        seen.append(ink(origin))
        xsession.save_screen(ENV, os.path.join(SHOTS, f"typed-{len(seen)}-{letter}.png"))
    print("ink after h, hn, hnw, hnws:", seen, "whole list:", whole)
    check(all(b <= a for a, b in zip(seen, seen[1:])), "each letter narrows the list (or keeps it)")
    check(seen[-1] < seen[0], "hnws shows fewer rows than h")
    check(seen[-1] > whole + 300, "hnws still shows its channels (湖南卫视 under its group)")

    xdo("key", "Escape")
    check(wait_for(lambda: abs(ink(origin) - whole) < 200, timeout=5), "Escape brings the whole list back as it was")
    xsession.save_screen(ENV, os.path.join(SHOTS, "after-escape.png"))

    # Enter on a word that matches nothing: the list stays empty, no prompt comes up, and the
    # keyboard stays in the box, where Escape gives the whole list back.
    xdo("type", "--delay", "50", "zzqx")
    check(wait_for(lambda: ink(origin) < whole / 2, timeout=5), "the typed word matches nothing")
    xdo("key", "Return")
    prompt = wait_for(lambda: xsession.windows(ENV, "读取") or xsession.windows(ENV, "温馨提示"), timeout=3)
    check(not prompt, "Enter on a word that matches nothing brings up no prompt")
    check(ink(origin) < whole / 2, "the list stays empty after Enter")
    xsession.save_screen(ENV, os.path.join(SHOTS, "no-match.png"))
    xdo("key", "Escape")
    check(wait_for(lambda: abs(ink(origin) - whole) < 200, timeout=5), "Escape after the search brings the whole list back")
    xsession.save_screen(ENV, os.path.join(SHOTS, "after-no-match-escape.png"))
    # The keyboard is still in the box: the next word narrows the whole list again.
    xdo("key", "h")
    check(wait_for(lambda: ink(origin) > whole + 300, timeout=5), "the keyboard stays in the search box")
    print("screenshots in", SHOTS)
finally:
    stop_all()

sys.exit(1 if failures else 0)
