#!/usr/bin/env python3
"""Draws the program's icon, a calendar page with a marked day, from one design on a 32 x 32 grid.

    python3 make_icon.py xpm > calendar.xpm && \\
        convert calendar.xpm -define png:color-type=3 PNG8:calendar.png
        (the about window's 32 x 32, 16-colour picture)
    python3 make_icon.py sizes DIR
        (DIR/16.png ... DIR/256.png and DIR/scalable.svg: the window, tray and menu icon)

Each size is the same design scaled: at whole multiples of 32 every grid cell becomes a block of
pixels; at other sizes a pixel takes the mean of the cells it covers.
"""

import struct
import sys
import zlib

W = H = 32
SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
# The 16 colours of the classic palette; "." is transparent.
PALETTE = {
    ".": "None",
    "k": "#000000",
    "m": "#800000",
    "r": "#FF0000",
    "w": "#FFFFFF",
    "s": "#C0C0C0",
    "g": "#808080",
    "b": "#0000FF",
    "n": "#000080",
    "y": "#FFFF00",
}

# The design: filled rectangles (x0, y0, x1, y1 inclusive, in grid cells) in painting order.
SHAPES = []


def rect(x0, y0, x1, y1, c):
    SHAPES.append((x0, y0, x1, y1, c))


# Shadow, page, border.
rect(4, 5, 30, 31, "g")
rect(2, 3, 28, 29, "w")
rect(2, 3, 28, 3, "k")
rect(2, 29, 28, 29, "k")
rect(2, 3, 2, 29, "k")
rect(28, 3, 28, 29, "k")
# Red header band with a darker lower edge.
rect(3, 4, 27, 10, "r")
rect(3, 11, 27, 11, "m")
# Two binder rings over the header.
for cx in (9, 21):
    rect(cx, 1, cx + 1, 6, "s")
    rect(cx, 1, cx + 1, 1, "g")
    rect(cx, 6, cx + 1, 6, "k")
# Day grid: 5 columns x 4 rows of small cells.
for row in range(4):
    for col in range(5):
        x = 5 + col * 5
        y = 14 + row * 4
        rect(x, y, x + 2, y + 1, "s")
# The marked day: a blue cell with a yellow ring.
mx, my = 5 + 3 * 5, 14 + 2 * 4
rect(mx - 1, my - 1, mx + 3, my + 2, "y")
rect(mx, my, mx + 2, my + 1, "b")
# Sunday column in red.
for row in range(4):
    rect(5, 14 + row * 4, 7, 15 + row * 4, "r")


def grid():
    """The design as 32 x 32 palette letters."""
    px = [["." for _ in range(W)] for _ in range(H)]
    for x0, y0, x1, y1, c in SHAPES:
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                px[y][x] = c
    return px


def xpm():
    px = grid()
    used = sorted({c for row in px for c in row})
    out = ["/* XPM */", "static const char* calendar_xpm[] = {", f'"{W} {H} {len(used)} 1",']
    out += [f'"{c} c {PALETTE[c]}",' for c in used]
    out.append(",\n".join(f'"{"".join(row)}"' for row in px))
    out.append("};")
    return "\n".join(out) + "\n"


def rgba(c):
    if c == ".":
        return (0, 0, 0, 0)
    v = PALETTE[c]
    return (int(v[1:3], 16), int(v[3:5], 16), int(v[5:7], 16), 255)


def render(size):
    """RGBA rows of the design at size x size: each pixel the mean of the area it covers."""
    px = grid()
    # Supersample so that grid cells and pixels both fall on whole subpixels.
    k = 1
    while (size * k) % W != 0:
        k += 1
    fine = size * k  # subpixels per side; one grid cell is fine / W of them
    cell = fine // W
    rows = []
    for oy in range(size):
        row = []
        for ox in range(size):
            acc = [0, 0, 0, 0]
            for sy in range(oy * k, oy * k + k):
                for sx in range(ox * k, ox * k + k):
                    r, g, b, a = rgba(px[sy // cell][sx // cell])
                    # Premultiplied, so transparent cells add no colour.
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            n = k * k
            a = acc[3]
            if a == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append(tuple(round(acc[i] / a) for i in range(3)) + (round(a / n),))
        rows.append(row)
    return rows


def png(rows):
    size = len(rows)
    raw = b"".join(b"\0" + bytes(v for p in row for v in p) for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def svg():
    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32"'
           ' shape-rendering="crispEdges">']
    for x0, y0, x1, y1, c in SHAPES:
        out.append(f'<rect x="{x0}" y="{y0}" width="{x1 - x0 + 1}" height="{y1 - y0 + 1}"'
                   f' fill="{PALETTE[c]}"/>')
    out.append("</svg>")
    return "\n".join(out) + "\n"


if __name__ == "__main__":
    what = sys.argv[1] if len(sys.argv) > 1 else "xpm"
    if what == "xpm":
        sys.stdout.write(xpm())
    elif what == "sizes":
        folder = sys.argv[2]
        for s in SIZES:
            with open(f"{folder}/{s}.png", "wb") as f:
                f.write(png(render(s)))
        with open(f"{folder}/scalable.svg", "w") as f:
            f.write(svg())
    else:
        sys.exit(f"usage: {sys.argv[0]} xpm | sizes DIR")
