#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Prints the speed targets as a table of ratios measured in one run.

Usage: ratios.py RESULT.json...   (Google Benchmark's JSON output)

With repetitions the median of each benchmark is used and its coefficient
of variation is shown as the run's noise. Exits 1 when a target is missed,
so a regression shows in the run's status.
"""
import json
import math
import sys

SIZES = (1000, 10000, 100000, 1000000)
DEPTHS = (1, 2, 4, 8, 24)


def load(paths):
    """name -> {"time": ms, "bps": bytes/s, "items": items/s, counters..., "cv": fraction}."""
    iterations, medians, cvs = {}, {}, {}
    for path in paths:
        with open(path) as f:
            for b in json.load(f)["benchmarks"]:
                if b.get("error_occurred"):
                    continue
                name = b.get("run_name", b["name"])
                if b.get("run_type", "iteration") == "iteration":
                    iterations.setdefault(name, []).append(b)
                elif b.get("aggregate_name") == "median":
                    medians[name] = b
                elif b.get("aggregate_name") == "cv":
                    cvs[name] = b
    runs = {}
    for name in set(iterations) | set(medians):
        if name in medians:
            b = medians[name]
        else:
            # Without aggregates, the median of the repetitions kept.
            reps = sorted(iterations[name], key=lambda r: r["real_time"])
            b = reps[len(reps) // 2]
        scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b.get("time_unit", "ns")]
        entry = dict(b)
        entry["time"] = b["real_time"] * scale
        entry["bps"] = b.get("bytes_per_second")
        entry["cv"] = cvs[name]["real_time"] if name in cvs else None
        runs[name] = entry
    return runs


class Table:
    def __init__(self):
        self.missed = 0
        self.rows = []

    def row(self, label, value, target=None, at_least=True, fmt="{:.3f}", noise=None):
        status, goal = "", ""
        if target is not None:
            ok = value >= target if at_least else value <= target
            self.missed += 0 if ok else 1
            goal = (">= " if at_least else "<= ") + fmt.format(target)
            status = "ok" if ok else "MISSED"
        shown = fmt.format(value)
        if noise is not None:
            shown += f" (±{noise * 100:.0f}%)"
        self.rows.append((label, shown, goal, status))

    def section(self, title):
        self.rows.append((title, None, None, None))

    def print(self):
        width = max((len(r[0]) for r in self.rows if r[1] is not None), default=0)
        for label, shown, goal, status in self.rows:
            if shown is None:
                print(f"\n== {label}")
            else:
                print(f"{label:<{width}}  {shown:>16}  {goal:<10} {status}")


def noise_of(*entries):
    """The larger coefficient of variation of the benchmarks a ratio uses."""
    cvs = [e["cv"] for e in entries if e and e.get("cv") is not None]
    return max(cvs) if cvs else None


def main(paths):
    runs = load(paths)
    t = Table()

    t.section("run-length decoding and row expansion: output bytes per second / memcpy of the same bytes")
    out = runs.get("memcpy/output/262144*32") or next(
        (b for n, b in runs.items() if n.startswith("memcpy/output")), None)
    if out:
        t.row("memcpy of the output, GB/s", out["bps"] / 1e9, fmt="{:.2f}", noise=noise_of(out))
        for version in (2, 1):
            for depth in DEPTHS:
                b = runs.get(f"wpg{version}_rle/depth:{depth}")
                if not b:
                    continue
                label = f"version-{version} run-length {depth}-bit -> 32-bit"
                if depth == 8:
                    t.row(label, b["bps"] / out["bps"], 0.25, noise=noise_of(b, out))
                else:
                    t.row(label, b["bps"] / out["bps"], noise=noise_of(b, out))
        for depth in DEPTHS:
            b = runs.get(f"expand_row/depth:{depth}")
            if b:
                t.row(f"row expansion {depth}-bit -> 32-bit", b["bps"] / out["bps"],
                      noise=noise_of(b, out))

    pixels = next((b for n, b in runs.items() if n.startswith("memcpy/bitmap_pixels")), None)
    fresh = next((b for n, b in runs.items() if n.startswith("fresh_memory/bitmap_pixels")), None)
    for version in (2, 1):
        b = runs.get(f"load_bitmap_4000x4000_rle8/v{version}")
        if b and pixels:
            # Decoding into fresh pages, which the recording then keeps:
            # shown, not a target.
            t.row(f"version-{version} whole load of a 4000 x 4000 8-bit run-length picture",
                  b["bps"] / pixels["bps"], noise=noise_of(b, pixels))
        if b and fresh:
            t.row(f"version-{version} whole load time / fresh pages of its size touched once",
                  fresh["bps"] / b["bps"], target=1.5, at_least=False, noise=noise_of(b, fresh))

    t.section("mirror of a 4096 x 4096 32-bit block / memcpy of the block")
    block = next((b for n, b in runs.items() if n.startswith("memcpy/block")), None)
    if block:
        for axes, label in ((1, "vertical"), (2, "horizontal"), (3, "both")):
            b = runs.get(f"mirror32/axes:{axes}")
            if b:
                t.row(f"mirror 32-bit {label}", b["bps"] / block["bps"], 0.5, noise=noise_of(b, block))

    t.section("parsing and recording / playback into a bitmap at 96 dpi")
    for version in (1, 2):
        for figures in SIZES:
            parse = runs.get(f"parse_record/v{version}/figures:{figures}")
            play = runs.get(f"playback/v{version}/figures:{figures}")
            if parse and play:
                t.row(f"v{version} {figures:>7} figures", parse["time"] / play["time"], 0.20,
                      at_least=False, noise=noise_of(parse, play))
    load_real, play_real = runs.get("real_file/load"), runs.get("real_file/playback")
    if load_real and play_real:
        t.row("v2-large-vector-206k.wpg", load_real["time"] / play_real["time"], 0.20,
              at_least=False, noise=noise_of(load_real, play_real))

    t.section("growth with the number of figures, 10^3 -> 10^6 (linear: per-figure cost within 2x)")
    for version in (1, 2):
        parse = {n: runs.get(f"parse_record/v{version}/figures:{n}") for n in SIZES}
        parse = {n: b for n, b in parse.items() if b}
        for n, b in sorted(parse.items()):
            t.row(f"v{version} {n:>7} figures: parse+record, us per figure", b["time"] * 1e3 / n,
                  fmt="{:.3f}", noise=noise_of(b))
        for n, b in sorted(parse.items()):
            held = b.get("heap_bytes_per_figure")
            if held is not None:
                t.row(f"v{version} {n:>7} figures: heap bytes held per figure", held, fmt="{:.0f}")
        if 1000 in parse and 1000000 in parse:
            lo, hi = parse[1000], parse[1000000]
            growth = (hi["time"] / 1e6) / (lo["time"] / 1e3)
            t.row(f"v{version} time per figure, 10^6 / 10^3", growth, 2.0, at_least=False)
            t.row(f"v{version} time exponent (1 = linear)",
                  math.log(hi["time"] / lo["time"]) / math.log(1000), fmt="{:.3f}")
            if lo.get("heap_bytes_per_figure") and hi.get("heap_bytes_per_figure"):
                t.row(f"v{version} heap per figure, 10^6 / 10^3",
                      hi["heap_bytes_per_figure"] / lo["heap_bytes_per_figure"], 2.0, at_least=False)
                # What one more figure costs, without the fixed cost of a picture.
                marginal = (hi["heap_bytes_per_figure"] * 1e6 - lo["heap_bytes_per_figure"] * 1e3) / (1e6 - 1e3)
                t.row(f"v{version} bytes per recorded figure (10^3 -> 10^6 slope)", marginal, fmt="{:.0f}")
        for n in SIZES:
            play = runs.get(f"playback/v{version}/figures:{n}")
            if play:
                t.row(f"v{version} {n:>7} figures: playback, us per figure", play["time"] * 1e3 / n,
                      fmt="{:.3f}", noise=noise_of(play))

    t.section("the real file v2-large-vector-206k.wpg, ms")
    for name, label in (("real_file/load", "LoadImageData"), ("real_file/playback", "playback at 96 dpi"),
                        ("real_file/load_and_render", "load and playback"),
                        ("pixwright_convert/real_file", "pixwright convert to PNG (median)")):
        b = runs.get(name)
        if b:
            t.row(label, b["time"], fmt="{:.1f}", noise=noise_of(b))

    t.section("SVG and PDF output (bench_vector_output): PNG time at 96 dpi / SVG time, at least 1")
    for figures in (10000, 100000):
        svg, pdf, png = (runs.get(f"paintedFigures/{f}/{figures}") for f in ("svg", "pdf", "png96"))
        if svg and png:
            t.row(f"{figures:>7} painted figures: PNG / SVG", png["time"] / svg["time"], 1.0,
                  noise=noise_of(svg, png))
        if pdf and png:
            t.row(f"{figures:>7} painted figures: PNG / PDF (shown)", png["time"] / pdf["time"],
                  noise=noise_of(pdf, png))
    svg_small, svg_large = runs.get("paintedFigures/svg/10000"), runs.get("paintedFigures/svg/100000")
    if svg_small and svg_large:
        t.row("SVG time per figure, 10^5 / 10^4 (linear: within 2x)",
              (svg_large["time"] / 1e5) / (svg_small["time"] / 1e4), 2.0, at_least=False)
    svg_real, png_real = runs.get("realFile/svg"), runs.get("realFile/png96")
    if svg_real and png_real:
        t.row("v2-large-vector-206k.wpg: PNG / SVG", png_real["time"] / svg_real["time"], 1.0,
              noise=noise_of(svg_real, png_real))
    memcpy_svg = next((b for n, b in runs.items() if n.startswith("memcpy/svg_document")), None)
    if memcpy_svg and svg_small:
        t.row("SVG bytes written per second / memcpy (shown)", svg_small["bps"] / memcpy_svg["bps"],
              noise=noise_of(svg_small, memcpy_svg))

    t.print()
    print(f"\n{t.missed} target(s) missed" if t.missed else "\nall targets met")
    return 1 if t.missed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
