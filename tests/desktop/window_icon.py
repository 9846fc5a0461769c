#!/usr/bin/env python3
"""The installed program's window carries the installed icon: run from a prefix the desktop does
not search, on an Xvfb display, its main window offers the window manager (_NET_WM_ICON) every
icon size, and the 16-pixel one is the installed 16-pixel icon pixel for pixel.

usage: window_icon.py BUILD_DIR APP_ID
Exits 77 (skipped) when Xvfb, xdotool or xprop is missing; scripts/setup installs them.
"""
import os
import shutil
import subprocess
import sys
import tempfile

# The helper is imported from the source tree, which stays free of compiled copies.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from pngfile import read_png  # noqa: E402
from xsession import processes, stop_all, wait_for  # noqa: E402

BUILD, APP_ID = sys.argv[1:3]
CMAKE = os.environ.get("CMAKE", "cmake")
SIZES = {16, 22, 24, 32, 48, 64, 128, 256}
NAME = "澄屿网络电视"

missing = [tool for tool in ("Xvfb", "xdotool", "xprop") if not shutil.which(tool)]
if missing:
    print("SKIP: %s not installed (scripts/setup installs xvfb, xdotool and x11-utils)" % ", ".join(missing))
    sys.exit(77)


def window_icons(env, wid):
    """The icons of window wid as {size: [ARGB, ...]}, read back from the X server."""
    # xprop reads 250000 bytes of a property unless told otherwise: the 256-pixel icon alone is more.
    out = subprocess.run(["xprop", "-len", "4000000", "-id", wid, "-notype", "-f", "_NET_WM_ICON", "32c", " $0+",
                          "_NET_WM_ICON"], env=env, capture_output=True, text=True).stdout
    if "," not in out:
        return {}
    values = [int(v) for v in out.split(None, 1)[1].split(",")]
    icons = {}
    while len(values) >= 2:
        w, h = values[0], values[1]
        icons[w if w == h else (w, h)] = values[2:2 + w * h]
        values = values[2 + w * h:]
    return icons


with tempfile.TemporaryDirectory(prefix="tv-window-icon-") as tmp:
    try:
        prefix = os.path.join(tmp, "prefix")
        subprocess.run([CMAKE, "--install", BUILD, "--prefix", prefix], check=True,
                       stdout=subprocess.DEVNULL)
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        processes.append(xvfb)
        display = xvfb.stdout.readline().decode().strip()
        # No theme on the search path holds the icon (nor an older installed one): the window
        # must get it from the program itself.
        nowhere = os.path.join(tmp, "nowhere")
        env = dict(os.environ, DISPLAY=":" + display, QT_QPA_PLATFORM="xcb", HOME=nowhere,
                   XDG_DATA_HOME=nowhere, XDG_DATA_DIRS=nowhere, XDG_CONFIG_HOME=nowhere,
                   XDG_CACHE_HOME=nowhere, QTWEBENGINE_DISABLE_SANDBOX="1",
                   QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu --no-sandbox")
        for name in ("WAYLAND_DISPLAY", "XDG_CURRENT_DESKTOP", "QT_QPA_PLATFORMTHEME"):
            env.pop(name, None)

        service = subprocess.Popen([os.path.join(BUILD, "tools/demo-service/tv-demo-service"), "--port", "0"],
                                   stdout=subprocess.PIPE)
        processes.append(service)
        base = "http://127.0.0.1:%d/" % int(service.stdout.readline())
        processes.append(subprocess.Popen([os.path.join(prefix, "bin/chengyu-tv"), "--service-base", base,
                                           "--guide-base", base], env=env,
                                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))

        def main_window():
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", NAME], env=env,
                                   capture_output=True, text=True).stdout.split()
            return found[0] if found else None

        wid = wait_for(main_window, 30)
        if not wid:
            print("FAIL  the program's window appears")
            sys.exit(1)
        def offered_icons():
            # The window found first may be one the start shows briefly: each visible one is asked.
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", NAME], env=env,
                                   capture_output=True, text=True).stdout.split()
            return next((icons for icons in (window_icons(env, w) for w in found) if icons), {})
        icons = wait_for(offered_icons, 20)
        print("window icon sizes: %s" % sorted(icons, key=str))
        failures = []
        if not SIZES <= set(icons):
            failures.append("the window offers every icon size (missing %s)" % sorted(SIZES - set(icons)))
        if 16 in icons:
            _, _, rows = read_png(os.path.join(prefix, "share/icons/hicolor/16x16/apps/%s.png" % APP_ID))
            shown = icons[16]
            differ = 0
            for y in range(16):
                for x in range(16):
                    r, g, b, a = rows[y][x]
                    argb = shown[y * 16 + x]
                    sa, sr, sg, sb = argb >> 24 & 255, argb >> 16 & 255, argb >> 8 & 255, argb & 255
                    # Partly covered pixels pass through premultiplied alpha: their colour may round.
                    if abs(sa - a) > 1 or (a == 255 and (sr, sg, sb) != (r, g, b)):
                        differ += 1
            if differ:
                failures.append("the window's 16-pixel icon is the installed one (%d pixels differ)" % differ)
        for f in failures:
            print("FAIL  " + f)
        if not failures:
            print("ok    the window carries the installed icon at every size")
        sys.exit(1 if failures else 0)
    finally:
        stop_all()
