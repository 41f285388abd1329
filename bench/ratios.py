#!/usr/bin/env python3
"""Prints the targets of the benchmarks as ratios measured in one run.

Usage: ratios.py RESULT.json...   (Google Benchmark's JSON output)
Exits 1 when a target is missed, so a regression shows in the run's status.
"""
import json
import sys


def load(paths):
    runs = {}
    for path in paths:
        with open(path) as f:
            for b in json.load(f)["benchmarks"]:
                if b.get("run_type", "iteration") == "iteration" and not b.get("error_occurred"):
                    runs[b["name"]] = b
    return runs


def main(paths):
    runs = load(paths)
    missed = 0

    def check(label, value, target, at_least=True):
        nonlocal missed
        ok = value >= target if at_least else value <= target
        missed += 0 if ok else 1
        sign = ">=" if at_least else "<="
        print(f"{label:<46} {value:8.3f}   target {sign} {target:<5} {'ok' if ok else 'MISSED'}")

    def bandwidth(name):
        b = runs.get(name)
        return b["bytes_per_second"] if b else None

    print("== bandwidth against memcpy of the same output bytes")
    out = bandwidth("memcpy/output/262144*32") or next(
        (b["bytes_per_second"] for n, b in runs.items() if n.startswith("memcpy/output")), None)
    for version in (1, 2):
        for depth in (1, 2, 4, 8, 24):
            v = next((b["bytes_per_second"] for n, b in runs.items()
                      if n == f"wpg{version}_rle/depth:{depth}"), None)
            if v and out:
                if depth == 8:
                    check(f"wpg{version} rle 8-bit -> 32-bit / memcpy", v / out, 0.25)
                else:
                    print(f"wpg{version} rle {depth}-bit -> 32-bit / memcpy".ljust(46) + f" {v / out:8.3f}")
    for depth in (1, 2, 4, 8, 24):
        v = bandwidth(f"expand_row/depth:{depth}")
        if v and out:
            print(f"expand_row {depth}-bit / memcpy".ljust(46) + f" {v / out:8.3f}")
    block = next((b["bytes_per_second"] for n, b in runs.items() if n.startswith("memcpy/block")), None)
    for axes, label in ((1, "vertical"), (2, "horizontal"), (3, "both")):
        v = bandwidth(f"mirror32/axes:{axes}")
        if v and block:
            check(f"mirror 32-bit {label} / memcpy", v / block, 0.5)

    print("== parsing and recording against playback at 96 dpi")
    for version in (1, 2):
        per_figure = {}
        for figures in (1000, 10000, 100000, 1000000):
            parse = runs.get(f"parse_record/v{version}/figures:{figures}")
            play = runs.get(f"playback/v{version}/figures:{figures}")
            if parse and play:
                check(f"v{version} {figures:>7} figures: parse+record / playback",
                      parse["real_time"] / play["real_time"], 0.20, at_least=False)
            if parse:
                per_figure[figures] = (parse["real_time"] / figures, parse.get("heap_bytes_per_figure"))
        if 1000 in per_figure and 1000000 in per_figure:
            growth = per_figure[1000000][0] / per_figure[1000][0]
            check(f"v{version} time per figure, 10^6 / 10^3", growth, 2.0, at_least=False)
        for figures, (t, heap) in sorted(per_figure.items()):
            unit = runs[f"parse_record/v{version}/figures:{figures}"]["time_unit"]
            print(f"v{version} {figures:>7} figures: {t * 1e3:9.3f} u{unit} per 1000 figures, "
                  f"{heap or 0:8.1f} heap bytes per figure")
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
