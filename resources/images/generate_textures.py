#!/usr/bin/env python3
"""Draws the interface's four texture images and writes them as 8-bit RGBA PNG files.

Every pixel comes from an integer hash of its position, so the same bytes come out on every run
and every machine (Python's standard library only). Each texture repeats seamlessly when tiled:
its coarse patterns have periods that divide the image size.

    generate_textures.py [--output DIR]   write the PNGs (default: this script's folder)
    generate_textures.py --check [DIR]    exit 1 unless the PNGs in DIR are exactly what
                                          this script writes
"""

import argparse
import pathlib
import struct
import sys
import zlib

HERE = pathlib.Path(__file__).resolve().parent


def hash32(x, y, seed):
    """A well-mixed 32-bit hash of a pixel position (lowbias32 over the packed inputs)."""
    h = (x * 0x9E3779B1 + y * 0x85EBCA77 + seed * 0xC2B2AE3D) & 0xFFFFFFFF
    h ^= h >> 16
    h = (h * 0x7FEB352D) & 0xFFFFFFFF
    h ^= h >> 15
    h = (h * 0x846CA68B) & 0xFFFFFFFF
    h ^= h >> 16
    return h


def noise(x, y, seed):
    """Uniform noise in [-1, 1] for a pixel."""
    return hash32(x, y, seed) / 0x7FFFFFFF - 1.0


def smooth_noise(x, y, cell, period_x, period_y, seed):
    """Value noise on a lattice of `cell` pixels that wraps every period (in lattice cells), so the
    result tiles; in [-1, 1]."""
    gx, gy = x // cell, y // cell
    fx, fy = (x % cell) / cell, (y % cell) / cell
    fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)

    def corner(cx, cy):
        return noise(cx % period_x, cy % period_y, seed)

    top = corner(gx, gy) * (1 - fx) + corner(gx + 1, gy) * fx
    bottom = corner(gx, gy + 1) * (1 - fx) + corner(gx + 1, gy + 1) * fx
    return top * (1 - fy) + bottom * fy


def row_streak(x, y, cell, period_x, seed):
    """Noise that changes from row to row but only slowly along a row (a woven streak); wraps
    every period (in cells of `cell` pixels) along x; in [-1, 1]."""
    gx = x // cell
    fx = (x % cell) / cell
    fx = fx * fx * (3 - 2 * fx)
    return noise(gx % period_x, y, seed) * (1 - fx) + noise((gx + 1) % period_x, y, seed) * fx


def clamp_byte(v):
    return max(0, min(255, int(round(v))))


def fine_noise(width, height, base, grain, tint, seed):
    """Fine per-pixel grain over a base colour, with a faint mottle so the surface is not flat."""
    pixels = bytearray()
    for y in range(height):
        for x in range(width):
            g = noise(x, y, seed) * grain
            m = smooth_noise(x, y, 16, width // 16, height // 16, seed + 1) * grain * 0.45
            c = noise(x, y, seed + 2) * tint
            pixels += bytes((clamp_byte(base[0] + g + m - c),
                             clamp_byte(base[1] + g + m),
                             clamp_byte(base[2] + g + m + c),
                             255))
    return pixels


def woven(size, seed):
    """Dark-navy weave: 8-pixel threads crossing in a plain over-under pattern, each thread
    shaded across its width, with fine grain on top."""
    thread = 8
    base = (15, 27, 46)
    pixels = bytearray()
    for y in range(size):
        for x in range(size):
            cx, cy = x // thread, y // thread
            ux, uy = (x % thread) + 0.5, (y % thread) + 0.5
            horizontal_on_top = (cx + cy) % 2 == 0
            # Position across the visible thread: 0 at its edges, 1 along its middle.
            across = uy if horizontal_on_top else ux
            along = ux if horizontal_on_top else uy
            profile = 1.0 - abs(across - thread / 2) / (thread / 2)
            # Threads dip where they pass under the crossing ones.
            dip = 1.0 - 0.35 * (abs(along - thread / 2) / (thread / 2)) ** 2
            shade = (profile * dip - 0.55) * 14.0
            # A soft gap line between neighbouring threads.
            if across < 1.0:
                shade -= 5.0
            g = noise(x, y, seed) * 3.5
            fibre = noise(x if horizontal_on_top else y, cy if horizontal_on_top else cx, seed + 3) * 2.0
            v = shade + g + fibre
            pixels += bytes((clamp_byte(base[0] + v * 0.55),
                             clamp_byte(base[1] + v * 0.8),
                             clamp_byte(base[2] + v),
                             255))
    return pixels


def olive(size, seed):
    """Dark-olive cloth: a mottled, slightly streaked surface with fine grain."""
    base = (42, 47, 29)
    pixels = bytearray()
    for y in range(size):
        for x in range(size):
            mottle = (smooth_noise(x, y, 32, size // 32, size // 32, seed) * 6.0
                      + smooth_noise(x, y, 8, size // 8, size // 8, seed + 1) * 3.5)
            streak = row_streak(x, y, 16, size // 16, seed + 2) * 2.0
            g = noise(x, y, seed + 4) * 4.0
            v = mottle + streak + g
            pixels += bytes((clamp_byte(base[0] + v * 0.95),
                             clamp_byte(base[1] + v),
                             clamp_byte(base[2] + v * 0.6),
                             255))
    return pixels


def png_bytes(width, height, rgba):
    """An 8-bit RGBA PNG without ancillary chunks (so no time stamp), rows unfiltered."""
    raw = bytearray()
    stride = width * 4
    for y in range(height):
        raw.append(0)
        raw += rgba[y * stride:(y + 1) * stride]

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + chunk(b"IEND", b""))


TEXTURES = {
    "button-face-standard.png": (512, 128, lambda: fine_noise(512, 128, (17, 30, 50), 7.0, 1.5, 101)),
    "button-face-tactical.png": (512, 128, lambda: fine_noise(512, 128, (22, 40, 24), 7.0, 1.5, 202)),
    "panel-standard.png": (128, 128, lambda: woven(128, 303)),
    "panel-tactical.png": (128, 128, lambda: olive(128, 404)),
}


def generate():
    return {name: png_bytes(w, h, make()) for name, (w, h, make) in TEXTURES.items()}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--output", type=pathlib.Path, default=HERE, help="folder to write the PNGs into")
    parser.add_argument("--check", nargs="?", type=pathlib.Path, const=HERE,
                        help="compare the PNGs in this folder with the generated ones instead of writing")
    args = parser.parse_args()

    images = generate()

    if args.check is not None:
        differing = [name for name, data in images.items()
                     if not (args.check / name).is_file() or (args.check / name).read_bytes() != data]
        for name in differing:
            print(f"{args.check / name} differs from the generator's output", file=sys.stderr)
        return 1 if differing else 0

    args.output.mkdir(parents=True, exist_ok=True)
    for name, data in images.items():
        (args.output / name).write_bytes(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
