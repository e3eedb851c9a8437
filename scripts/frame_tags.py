#!/usr/bin/env python3
"""Reads the frame tags of the live picture in captures of the main window.

The simulator's natural pictures carry their frame (modulo 16) as a grey
stripe, 16 pixels wide, down both edges: grey 16 k + 8 for frame k. This finds
the picture in each capture (the widest run of rows whose left and right
stripes are flat grey at the same place), reads the tag of every band of 8
rows at both edges and reports captures whose bands disagree.
Usage: frame_tags.py [--at LEFT,TOP,WIDTH,HEIGHT] capture.png ...
(any format ImageMagick's convert reads)
"""
import subprocess
import sys


def load(path):
    size = subprocess.run(["identify", "-format", "%w %h", path], check=True,
                          capture_output=True, text=True).stdout.split()
    w, h = int(size[0]), int(size[1])
    raw = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], check=True,
                         capture_output=True).stdout
    return w, h, raw


def grey_at(img, x, y):
    w, _, raw = img
    i = 3 * (y * w + x)
    r, g, b = raw[i], raw[i + 1], raw[i + 2]
    if max(abs(r - g), abs(g - b), abs(r - b)) > 6:
        return None
    return (r + g + b) // 3


def stripe_tag(img, x0, y0, rows):
    """The tag of a 16-pixel stripe from (x0, y0), rows tall: None unless flat grey."""
    values = []
    for y in range(y0, y0 + rows):
        for x in range(x0 + 4, x0 + 12, 2):
            g = grey_at(img, x, y)
            if g is None:
                return None
            values.append(g)
    if max(values) - min(values) > 12:
        return None
    return min(15, sum(values) // len(values) // 16)


def find_picture(img):
    """(left, top, width, height) of the picture: its two stripes' outer edges.

    Candidates are pairs of flat grey runs 14 to 64 pixels wide on one row,
    300 or more apart, of one grey; the pair whose stripes run down the most
    rows (grey at both, equal at both) is the picture."""
    w, h, _ = img
    candidates = set()
    for y in range(4, h - 4, 16):
        row = [grey_at(img, x, y) for x in range(w)]
        runs, x = [], 0
        while x < w:
            if row[x] is None:
                x += 1
                continue
            start = x
            while x < w and row[x] is not None and abs(row[x] - row[start]) <= 6:
                x += 1
            # A tag's grey is one of the sixteen levels 16 k + 8.
            if 14 <= x - start <= 64 and abs(row[start] % 16 - 8) <= 4:
                runs.append((start, x, row[start]))
        for a in runs:
            for b in runs:
                if b[0] - a[1] >= 300 and abs(a[2] - b[2]) <= 12:
                    candidates.add((a[0], b[1]))
    best, best_rows = None, 0
    for left, right in candidates:
        xs, xe = left + 4, right - 12
        rows = [y for y in range(h) if (lambda g, k: g is not None and k is not None and abs(g - k) <= 12)(
            grey_at(img, xs, y), grey_at(img, xe, y))]
        if not rows:
            continue
        # The longest run of such rows.
        run_start, longest, longest_start = rows[0], 1, rows[0]
        for i in range(1, len(rows)):
            if rows[i] != rows[i - 1] + 1:
                run_start = rows[i]
            if rows[i] - run_start + 1 > longest:
                longest, longest_start = rows[i] - run_start + 1, run_start
        if longest > best_rows:
            best, best_rows = (left, longest_start, right - left, longest), longest
    return best


def main(args):
    # --at LEFT,TOP,WIDTH,HEIGHT: where the picture is in every capture
    # (otherwise it is looked for).
    at = None
    if args[:1] == ["--at"]:
        at = tuple(int(v) for v in args[1].split(","))
        args = args[2:]
    paths = args
    torn = 0
    for path in paths:
        img = load(path)
        where = at or find_picture(img)
        if where is None:
            print(f"{path}: no picture found")
            torn += 1
            continue
        left, top, width, height = where
        tags = []
        for y in range(top, top + height - 7, 8):
            for x in (left, left + width - 16):
                tags.append((y - top, stripe_tag(img, x, y, 8)))
        seen = sorted({t for _, t in tags if t is not None})
        # A band that straddles a seam is no stripe at all; where it lies tells the seam.
        seams = [row for row, t in tags if t is None]
        whole = len(seen) == 1 and not seams
        torn += 0 if whole else 1
        detail = f"tag {seen[0]}" if whole else f"tags {seen} rows without one {sorted(set(seams))[:6]}"
        print(f"{path}: picture {width}x{height} at ({left},{top}): {'whole' if whole else 'TORN'}, {detail}")
    print(f"{len(paths) - torn} of {len(paths)} captures whole")
    return 1 if torn else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
