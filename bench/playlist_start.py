#!/usr/bin/env python3
"""Start to loaded list with a big playlist, against the same with a small one, in one run.

Runs the real program (`chengyu-tv --playlist FILE --export-list OUT`, offscreen) on a generated
playlist of 10 entries and one of 100,000 (200 groups, every entry with tvg-id, tvg-logo and
group-title, as the playlists people bring), five times each, alternating, and prints the medians
of wall time and peak resident memory, their ratio, and the peak memory each channel of the big
list costs beyond the small one's (the program's base).

--form txt does the same with the lists written in the TXT form TV boxes use ("分组,#genre#",
"名称,地址"): the same groups, channels and addresses, without what that form cannot carry (tvg-id,
logo). --form both runs the two forms in turn, round by round, prints both tables and the big TXT
list's time and memory against the big M3U one's.

    bench/playlist_start.py [path/to/chengyu-tv] [--entries N] [--runs N] [--form m3u|txt|both]
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time


GROUPS = 200


def write_playlist(path, entries):
    with open(path, "w", encoding="utf-8") as f:
        f.write('#EXTM3U url-tvg="http://127.0.0.1:9/guide.xml.gz"\n')
        for i in range(entries):
            f.write(f'#EXTINF:-1 tvg-id="ch{i}.tv" tvg-name="频道 {i}" tvg-logo="http://127.0.0.1:9/logo/{i}.png" '
                    f'group-title="分组 {i % GROUPS}",频道 {i}\nhttp://127.0.0.1:9/live/{i}.m3u8\n')


def write_txt_playlist(path, entries):
    """The same list in the TXT form: a group line, then its channels, group by group."""
    with open(path, "w", encoding="utf-8") as f:
        for group in range(min(GROUPS, entries)):
            f.write(f"分组 {group},#genre#\n")
            for i in range(group, entries, GROUPS):
                f.write(f"频道 {i},http://127.0.0.1:9/live/{i}.m3u8\n")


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


def spread(values, form):
    """The median, with the least and the most of the runs."""
    return f"{form.format(statistics.median(values))} ({form.format(min(values))}–{form.format(max(values))})"


def print_table(title, entries, runs, small, big):
    """small, big: (seconds, MB) of each run, in the order run."""
    seconds = {"small": [r[0] for r in small], "big": [r[0] for r in big]}
    memory = {"small": [r[1] for r in small], "big": [r[1] for r in big]}
    # Ratios pair by pair (each big run with the small run just before it), so that a machine
    # whose speed drifts does not tilt them.
    time_ratios = [b / s for s, b in zip(seconds["small"], seconds["big"])]
    memory_ratios = [b / s for s, b in zip(memory["small"], memory["big"])]
    if title:
        print(title)
    print(f"medians of {runs} runs, (least–most)")
    print(f"| playlist | start to loaded list (s) | peak RSS (MB) |")
    print(f"|---|---|---|")
    print(f"| 10 entries | {spread(seconds['small'], '{:.2f}')} | {spread(memory['small'], '{:.0f}')} |")
    print(f"| {entries:,} entries | {spread(seconds['big'], '{:.2f}')} | {spread(memory['big'], '{:.0f}')} |")
    print(f"| ratio | {spread(time_ratios, '{:.2f}×')} (target ≤ 1.5×) | {spread(memory_ratios, '{:.2f}×')} |")
    # What each channel costs beyond the program's own base, pair by pair as the ratios.
    per_channel = [(b - s) * 1024.0 / (entries - 10) for s, b in zip(memory["small"], memory["big"])]
    print(f"| peak RSS a channel beyond the base | | {spread(per_channel, '{:.2f}')} KB (target ≤ 1 KB) |")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser()
    parser.add_argument("program", nargs="?", default=os.path.join(here, "..", "build", "src", "app", "chengyu-tv"))
    parser.add_argument("--entries", type=int, default=100_000)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--form", choices=("m3u", "txt", "both"), default="m3u")
    args = parser.parse_args()
    forms = ("m3u", "txt") if args.form == "both" else (args.form,)
    writers = {"m3u": write_playlist, "txt": write_txt_playlist}

    with tempfile.TemporaryDirectory() as tmp:
        lists = {}
        for form in forms:
            small, big = os.path.join(tmp, f"small.{form}"), os.path.join(tmp, f"big.{form}")
            writers[form](small, 10)
            writers[form](big, args.entries)
            lists[form] = (small, big)
        out = os.path.join(tmp, "list.xml")
        results = {form: {"small": [], "big": []} for form in forms}
        run_once(args.program, lists[forms[0]][0], out)   # warms the disk cache and the font cache
        for _ in range(args.runs):
            for form in forms:
                small, big = lists[form]
                results[form]["small"].append(run_once(args.program, small, out))
                results[form]["big"].append(run_once(args.program, big, out))

    for form in forms:
        title = f"{form.upper()} lists" if len(forms) > 1 or form != "m3u" else ""
        print_table(title, args.entries, args.runs, results[form]["small"], results[form]["big"])
        if len(forms) > 1:
            print()
    if len(forms) > 1:
        # Each big TXT run against the big M3U run of the same round.
        time_ratios = [t[0] / m[0] for m, t in zip(results["m3u"]["big"], results["txt"]["big"])]
        memory_ratios = [t[1] / m[1] for m, t in zip(results["m3u"]["big"], results["txt"]["big"])]
        print(f"| {args.entries:,} entries, TXT / M3U | time {spread(time_ratios, '{:.2f}×')} (target ≤ 1.10×) "
              f"| peak RSS {spread(memory_ratios, '{:.2f}×')} |")


if __name__ == "__main__":
    main()
