#!/usr/bin/env python3
"""Start to loaded list with a big playlist, against the same with a small one, in one run.

Runs the real program (`chengyu-tv --playlist FILE --export-list OUT`, offscreen) on a generated
playlist of 10 entries and one of 100,000 (200 groups, every entry with tvg-id, tvg-logo and
group-title, as the playlists people bring), five times each, alternating, and prints the medians
of wall time and peak resident memory and their ratio.

    bench/playlist_start.py [path/to/chengyu-tv] [--entries N] [--runs N]
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time


def write_playlist(path, entries):
    with open(path, "w", encoding="utf-8") as f:
        f.write('#EXTM3U url-tvg="http://127.0.0.1:9/guide.xml.gz"\n')
        for i in range(entries):
            f.write(f'#EXTINF:-1 tvg-id="ch{i}.tv" tvg-name="频道 {i}" tvg-logo="http://127.0.0.1:9/logo/{i}.png" '
                    f'group-title="分组 {i % 200}",频道 {i}\nhttp://127.0.0.1:9/live/{i}.m3u8\n')


def run_once(program, playlist, out):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", QTWEBENGINE_DISABLE_SANDBOX="1")
    start = time.monotonic()
    child = subprocess.Popen([program, "--playlist", playlist, "--export-list", out],
                             env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    seconds = time.monotonic() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{program} failed on {playlist}")
    return seconds, usage.ru_maxrss / 1024.0


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser()
    parser.add_argument("program", nargs="?", default=os.path.join(here, "..", "build", "src", "app", "chengyu-tv"))
    parser.add_argument("--entries", type=int, default=100_000)
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()

    with tempfile.TemporaryDirectory() as tmp:
        small, big = os.path.join(tmp, "small.m3u"), os.path.join(tmp, "big.m3u")
        write_playlist(small, 10)
        write_playlist(big, args.entries)
        out = os.path.join(tmp, "list.xml")
        results = {small: [], big: []}
        run_once(args.program, small, out)   # warms the disk cache and the font cache
        for _ in range(args.runs):
            for playlist in (small, big):
                results[playlist].append(run_once(args.program, playlist, out))

    def spread(values, form):
        """The median, with the least and the most of the runs."""
        return f"{form.format(statistics.median(values))} ({form.format(min(values))}–{form.format(max(values))})"

    seconds = {p: [r[0] for r in results[p]] for p in results}
    memory = {p: [r[1] for r in results[p]] for p in results}
    # Ratios pair by pair (each big run with the small run just before it), so that a machine
    # whose speed drifts does not tilt them.
    time_ratios = [b / s for s, b in zip(seconds[small], seconds[big])]
    memory_ratios = [b / s for s, b in zip(memory[small], memory[big])]
    print(f"medians of {args.runs} runs, (least–most)")
    print(f"| playlist | start to loaded list (s) | peak RSS (MB) |")
    print(f"|---|---|---|")
    print(f"| 10 entries | {spread(seconds[small], '{:.2f}')} | {spread(memory[small], '{:.0f}')} |")
    print(f"| {args.entries:,} entries | {spread(seconds[big], '{:.2f}')} | {spread(memory[big], '{:.0f}')} |")
    print(f"| ratio | {spread(time_ratios, '{:.2f}×')} (target ≤ 1.5×) | {spread(memory_ratios, '{:.2f}×')} |")


if __name__ == "__main__":
    main()
