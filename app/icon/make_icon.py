#!/usr/bin/env python3
"""Draws the program's 32 x 32, 16-colour icon (a calendar page with a marked day) as XPM.

Run it and convert the result: python3 make_icon.py > calendar.xpm &&
convert calendar.xpm -define png:color-type=3 PNG8:calendar.png
"""

W = H = 32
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

px = [["." for _ in range(W)] for _ in range(H)]


def rect(x0, y0, x1, y1, c):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            px[y][x] = c


# Shadow, page, border.
rect(4, 5, 30, 31, "g")
rect(2, 3, 28, 29, "w")
for x in range(2, 29):
    px[3][x] = px[29][x] = "k"
for y in range(3, 30):
    px[y][2] = px[y][28] = "k"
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

used = sorted({c for row in px for c in row})
print("/* XPM */")
print("static const char* calendar_xpm[] = {")
print(f'"{W} {H} {len(used)} 1",')
for c in used:
    print(f'"{c} c {PALETTE[c]}",')
print(",\n".join(f'"{"".join(row)}"' for row in px))
print("};")
