#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Measures how far each picture's SVG and PDF are from its own PNG.

Usage: output_agreement.py PIXWRIGHT FOLDER... [--jobs N] [--worst N] [--over RMSE]
                           [--pdf-renderer pdftoppm|pdftocairo]

Every WPG file below the folders is converted by pixwright to PNG, SVG and
PDF; the SVG is drawn by rsvg-convert and the PDF by pdftoppm at the PNG's
size, all three over white, and ImageMagick's compare gives the RMSE of
each against the PNG (0 same, 1 opposite). Prints the median, p99 and
maximum of both over all files and over the files that hold a linear
gradient turned by an angle (a drawing-class brush gradient record with a
non-zero angle), then the worst files, and every file above --over.
"""
import argparse
import concurrent.futures
import os
import statistics
import struct
import subprocess
import sys
import tempfile

DRAWING_CLASS = 4
BRUSH_GRADIENT = (47, 48)


def _varlen(data, at):
    first = data[at]
    if first != 0xFF:
        return first, at + 1
    word = struct.unpack_from("<H", data, at + 1)[0]
    if word & 0x8000:
        low = struct.unpack_from("<H", data, at + 3)[0]
        return (word & 0x7FFF) << 16 | low, at + 5
    return word, at + 3


def has_angled_gradient(path):
    """True when a version-2 file holds a drawing-class gradient record with an angle."""
    with open(path, "rb") as f:
        data = f.read()
    if len(data) < 16 or data[:4] != b"\xffWPC" or data[10] != 2:
        return False
    at = struct.unpack_from("<I", data, 4)[0]
    try:
        while at + 4 <= len(data):
            cls, kind = data[at], data[at + 1]
            _, at = _varlen(data, at + 2)
            length, at = _varlen(data, at)
            if cls == DRAWING_CLASS and kind in BRUSH_GRADIENT and length >= 4:
                if struct.unpack_from("<I", data, at)[0] != 0:
                    return True
            at += length
            if kind == 2:
                break
    except (IndexError, struct.error):
        pass
    return False


def rmse(a, b):
    """compare's normalised RMSE of two images of one size, or None."""
    run = subprocess.run(["compare", "-metric", "RMSE", a, b, "null:"],
                         capture_output=True, text=True)
    text = run.stderr.strip()
    try:
        return float(text[text.index("(") + 1:text.index(")")])
    except ValueError:
        return None


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    return struct.unpack(">II", head[16:24])


def measure(pixwright, path, work, pdf_renderer):
    base = os.path.join(work, str(abs(hash(path))))
    outputs = {ext: base + "." + ext for ext in ("png", "svg", "pdf")}
    for out in outputs.values():
        run = subprocess.run([pixwright, "convert", "--max-work", "0", path, out],
                             capture_output=True)
        if run.returncode != 0:
            return path, None, None
    width, height = png_size(outputs["png"])
    flat = base + ".flat.png"
    subprocess.run(["convert", outputs["png"], "-background", "white", "-alpha", "remove",
                    "-alpha", "off", flat], check=True)
    svg_png = base + ".svg.png"
    subprocess.run(["rsvg-convert", "-b", "white", "-w", str(width), "-h", str(height),
                    "-o", svg_png, outputs["svg"]], check=True, capture_output=True)
    subprocess.run([pdf_renderer, "-png", "-singlefile", "-scale-to-x", str(width),
                    "-scale-to-y", str(height), outputs["pdf"], base + ".pdf"],
                   check=True, capture_output=True)
    result = path, rmse(svg_png, flat), rmse(base + ".pdf.png", flat)
    for name in list(outputs.values()) + [flat, svg_png, base + ".pdf.png"]:
        if os.path.exists(name):
            os.remove(name)
    return result


def summary(label, values):
    values = sorted(v for v in values if v is not None)
    if not values:
        return f"{label}: no files"
    p99 = values[min(len(values) - 1, int(0.99 * len(values)))]
    return (f"{label}: {len(values)} files, median {statistics.median(values):.4f}, "
            f"p99 {p99:.4f}, max {values[-1]:.4f}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("pixwright")
    parser.add_argument("folders", nargs="+")
    parser.add_argument("--jobs", type=int, default=os.cpu_count())
    parser.add_argument("--worst", type=int, default=10)
    parser.add_argument("--over", type=float, default=None)
    parser.add_argument("--pdf-renderer", choices=("pdftoppm", "pdftocairo"), default="pdftoppm")
    args = parser.parse_args()

    files = sorted(os.path.join(folder, name)
                   for top in args.folders
                   for folder, _, names in os.walk(top)
                   for name in names if name.lower().endswith(".wpg"))
    angled = {f for f in files if has_angled_gradient(f)}
    with tempfile.TemporaryDirectory() as work, \
            concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        results = list(pool.map(lambda f: measure(args.pixwright, f, work, args.pdf_renderer), files))
    failed = [p for p, s, d in results if s is None or d is None]
    measured = [r for r in results if r[1] is not None and r[2] is not None]
    for label, rows in (("all", measured), ("angled gradients", [r for r in measured if r[0] in angled])):
        print(summary(f"SVG vs PNG, {label}", [r[1] for r in rows]))
        print(summary(f"PDF vs PNG, {label}", [r[2] for r in rows]))
    for index, name in ((1, "SVG"), (2, "PDF")):
        print(f"worst {name}:")
        for row in sorted(measured, key=lambda r: -r[index])[:args.worst]:
            print(f"  {row[index]:.4f}  {row[0]}{'  (angled)' if row[0] in angled else ''}")
    if args.over is not None:
        for index, name in ((1, "SVG"), (2, "PDF")):
            over = [r for r in measured if r[index] > args.over]
            print(f"{name} above {args.over}: {len(over)}")
            for row in sorted(over, key=lambda r: -r[index]):
                print(f"  {row[index]:.4f}  {row[0]}")
    if failed:
        print(f"not converted: {len(failed)}")
        for path in failed:
            print(f"  {path}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
