"""A photographic wallpaper for the benchmarks' desktops, the same on every run: sky with clouds
over fields, smooth light and colour with sensor grain, so that it compresses as a photograph
does rather than as flat colour. Pure Python, a few seconds per size."""

import functools
import math
import random
import struct
import zlib

# The scene is drawn once at this size, then widened to the screen's; the grain is per pixel.
SCENE = (960, 540)


def _noise(rnd, octaves):
    """Fractal value noise over SCENE, rows of values in about 0..1."""
    width, height = SCENE
    field = [[0.0] * width for _ in range(height)]
    total = 0.0
    for octave in range(octaves):
        cells, weight = 3 * 2 ** octave, 0.55 ** octave
        total += weight
        lattice = [[rnd.random() for _ in range(cells + 2)] for _ in range(cells + 2)]
        columns = []
        for x in range(width):
            at = x * cells / width
            i = int(at)
            t = at - i
            columns.append((i, t * t * (3 - 2 * t)))
        for y in range(height):
            at = y * cells / width  # square cells
            j = int(at)
            s = at - j
            s = s * s * (3 - 2 * s)
            upper, lower, row = lattice[j], lattice[j + 1], field[y]
            for x, (i, t) in enumerate(columns):
                a = upper[i] + (upper[i + 1] - upper[i]) * t
                b = lower[i] + (lower[i + 1] - lower[i]) * t
                row[x] += weight * (a + (b - a) * s)
    return [[v / total for v in row] for row in field]


def _mix(a, b, t):
    return tuple(p + (q - p) * t for p, q in zip(a, b))


@functools.lru_cache(maxsize=1)
def _scene():
    """RGB rows at SCENE size, every channel at most 243 so that the grain never overflows."""
    rnd = random.Random(2026)
    width, height = SCENE
    clouds, soil = _noise(rnd, 5), _noise(rnd, 5)
    ridge = [rnd.random() for _ in range(12)]
    rows = []
    for y in range(height):
        v = y / height
        row = bytearray()
        for x in range(width):
            u = x / width
            k = u * 10
            i = int(k)
            t = k - i
            horizon = 0.52 + 0.07 * (ridge[i] + (ridge[i + 1] - ridge[i]) * t * t * (3 - 2 * t)) + 0.04 * math.sin(u * 9)
            if v < horizon:
                sky = _mix((52, 96, 178), (176, 198, 222), (v / horizon) ** 1.4)
                cover = min(1.0, max(0.0, (clouds[y][x] - 0.45) * 3.2))
                colour = _mix(sky, (232, 230, 226), cover * (0.6 + 0.4 * (1 - v)))
            else:
                n = soil[y][x]
                depth = (v - horizon) / (1 - horizon)
                colour = _mix((84, 118, 52), (156, 132, 78), min(1.0, max(0.0, (n - 0.35) * 2.5)))
                colour = _mix(colour, (150, 168, 170), max(0.0, 1 - depth * 6) * 0.5)  # haze
                colour = _mix(colour, (30, 36, 22), depth * 0.45)
                furrows = 0.92 + 0.16 * math.sin(u * 140 + n * 20)
                colour = tuple(c * furrows for c in colour)
            row += bytes(min(243, max(0, int(c))) for c in colour)
        rows.append(bytes(row))
    return rows


def photo_png(width, height):
    """The wallpaper as an 8-bit RGB PNG file of width x height (whole multiples of SCENE)."""
    step = width // SCENE[0]
    if step * SCENE[0] != width or step * SCENE[1] != height:
        raise ValueError(f"{width}x{height} is not a whole multiple of {SCENE[0]}x{SCENE[1]}")
    rnd = random.Random(7)
    # Grain 0..12 added to each byte of a row at once, as one big integer: no carries, as no
    # channel exceeds 243.
    grain = [int.from_bytes(bytes(rnd.randrange(13) for _ in range(width * 3)), "little") for _ in range(61)]
    raw = bytearray()
    count = 0
    for row in _scene():
        wide = int.from_bytes(b"".join(row[i:i + 3] * step for i in range(0, len(row), 3)), "little")
        for _ in range(step):
            raw += b"\0" + (wide + grain[count * 7 % 61]).to_bytes(width * 3, "little")
            count += 1

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(bytes(raw), 1)) + chunk(b"IEND", b""))
