#!/usr/bin/env python3
"""`cmake --install` into an empty prefix puts the program where a Linux desktop finds it: the
installed tree holds exactly the program, its desktop entry, its AppStream metainfo and its icons;
the desktop's own validators accept the entry and the metainfo; the icons have the sizes their
folders promise and stay crisp at the small ones.

usage: check_install.py BUILD_DIR APP_ID VERSION
Exits 77 (skipped) when a validator is missing; scripts/setup installs them.
"""
import configparser
import os
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

# The helper is imported from the source tree, which stays free of compiled copies.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pngfile import read_png  # noqa: E402

BUILD, APP_ID, VERSION = sys.argv[1:4]
CMAKE = os.environ.get("CMAKE", "cmake")
NAME = "澄屿网络电视"
SIZES = [16, 22, 24, 32, 48, 64, 128, 256]
# Up to 32 pixels the icons are drawn on the pixel grid: only rounded corners and slanted lines
# may leave partly covered pixels. A drawing merely scaled down to these sizes has two to three times as many.
SMALL, MOST_SOFT = 32, 0.18

failures = []


def check(condition, what, detail=""):
    print(("ok    " if condition else "FAIL  ") + what + (": " + detail if detail and not condition else ""),
          flush=True)
    if not condition:
        failures.append(what)
    return condition


def run(*args):
    p = subprocess.run(args, capture_output=True, text=True)
    output = (p.stdout + p.stderr).strip()
    print("$ " + " ".join(os.path.basename(a) if i == 0 else a for i, a in enumerate(args)))
    if output:
        print("\n".join("  " + line for line in output.splitlines()))
    return p.returncode, output


missing = [tool for tool in ("desktop-file-validate", "appstreamcli") if not shutil.which(tool)]
if missing:
    print("SKIP: %s not installed (scripts/setup installs desktop-file-utils and appstream)"
          % ", ".join(missing))
    sys.exit(77)

with tempfile.TemporaryDirectory(prefix="tv-install-") as prefix:
    code, output = run(CMAKE, "--install", BUILD, "--prefix", prefix)
    if not check(code == 0, "cmake --install succeeds", output):
        sys.exit(1)

    # 1. Exactly these files: nothing missing, nothing from the tools, tests or examples.
    desktop = "share/applications/%s.desktop" % APP_ID
    metainfo = "share/metainfo/%s.metainfo.xml" % APP_ID
    pngs = {size: "share/icons/hicolor/%dx%d/apps/%s.png" % (size, size, APP_ID) for size in SIZES}
    svg = "share/icons/hicolor/scalable/apps/%s.svg" % APP_ID
    expected = {"bin/chengyu-tv", desktop, metainfo, svg, *pngs.values()}
    installed = {os.path.relpath(os.path.join(d, f), prefix) for d, _, files in os.walk(prefix) for f in files}
    check(installed == expected, "the installed files are the program, its entry, metainfo and icons",
          "missing %s, unexpected %s" % (sorted(expected - installed), sorted(installed - expected)))
    program = os.path.join(prefix, "bin/chengyu-tv")
    check(os.access(program, os.X_OK), "the program is installed executable")

    # 2. The desktop's validators, on the installed files.
    code, output = run("desktop-file-validate", os.path.join(prefix, desktop))
    complaints = [line for line in output.splitlines() if "error:" in line or "warning:" in line]
    check(code == 0 and not complaints, "desktop-file-validate accepts the desktop entry", output)
    code, output = run("appstreamcli", "validate", "--no-net", os.path.join(prefix, metainfo))
    check(code == 0, "appstreamcli validate accepts the metainfo", output)
    # The tree as a whole: the metainfo's launchable names the installed desktop entry.
    code, output = run("appstreamcli", "validate-tree", "--no-net", prefix)
    check(code == 0, "appstreamcli validate-tree accepts the installed tree", output)

    # 3. The entry, the metainfo and the icons name one another with the same id.
    entry = configparser.ConfigParser(interpolation=None, strict=False)
    entry.optionxform = str
    entry.read(os.path.join(prefix, desktop), encoding="utf-8")
    e = entry["Desktop Entry"]
    check(e.get("Name") == NAME, "the entry's name is " + NAME, e.get("Name"))
    check(e.get("Exec", "").split()[:1] == ["chengyu-tv"], "the entry starts the installed program",
          e.get("Exec"))
    check(e.get("Exec", "").split()[1:] == ["%U"], "the entry passes the files and addresses it opens", e.get("Exec"))
    mime = set(filter(None, e.get("MimeType", "").split(";")))
    playlists = {"audio/x-mpegurl", "audio/mpegurl", "application/vnd.apple.mpegurl", "application/x-mpegurl"}
    check(playlists <= mime, "a file manager offers the program for M3U playlists", e.get("MimeType"))
    check(e.get("Icon") == APP_ID, "the entry's icon is the installed one", e.get("Icon"))
    categories = e.get("Categories", "").split(";")
    check({"AudioVideo", "Video", "TV"} <= set(categories), "the entry is filed under AudioVideo, Video and TV",
          e.get("Categories"))

    component = ET.parse(os.path.join(prefix, metainfo)).getroot()
    check(component.findtext("id") == APP_ID, "the metainfo's id is the app id", component.findtext("id"))
    check(component.findtext("name") == NAME, "the metainfo's name is " + NAME, component.findtext("name"))
    check(component.findtext("launchable") == APP_ID + ".desktop", "the metainfo launches the entry",
          component.findtext("launchable"))
    releases = [r.get("version") for r in component.iter("release")]
    check(releases[:1] == [VERSION], "the newest release is the build's version " + VERSION, str(releases))

    # 4. The icons.
    root = ET.parse(os.path.join(prefix, svg)).getroot()
    box = root.get("viewBox", "").split()
    check(root.tag == "{http://www.w3.org/2000/svg}svg" and len(box) == 4 and box[2] == box[3],
          "the scalable icon is a square SVG drawing", "%s viewBox %s" % (root.tag, box))
    for size, path in pngs.items():
        width, height, rows = read_png(os.path.join(prefix, path))
        if not check((width, height) == (size, size), "the %d-pixel icon is %d x %d" % (size, size, size),
                     "%d x %d" % (width, height)):
            continue
        alpha = [p[3] for row in rows for p in row]
        corners = [rows[0][0][3], rows[0][-1][3], rows[-1][0][3], rows[-1][-1][3]]
        drawn = [a for a in alpha if a]
        check(corners == [0, 0, 0, 0] and alpha.count(255) > size * size // 3,
              "the %d-pixel icon is a drawing on a transparent ground" % size,
              "corner alpha %s, %d opaque pixels" % (corners, alpha.count(255)))
        if size <= SMALL:
            soft = sum(1 for a in drawn if a < 255) / max(len(drawn), 1)
            check(soft <= MOST_SOFT, "the %d-pixel icon is crisp (%.0f%% of its pixels partly covered)"
                  % (size, 100 * soft), "more than %.0f%%" % (100 * MOST_SOFT))

if failures:
    print("\n%d failed: %s" % (len(failures), "; ".join(failures)))
    sys.exit(1)
