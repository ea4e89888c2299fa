#!/usr/bin/env python3
"""Draws the three conceptual-neighbourhood pictures of the relation sheet's
Topology page (region-region, line-region, line-line) as 8-bit BMP files.

The page stretches each picture into its diagram rectangle (12,61)-(228,242)
in dialog units and frames the markers at fixed dialog-unit positions, so the
pictures are drawn on that grid, two pixels to a dialog unit, with each
topology's cell where its marker falls.

    python3 scripts/make_concept_diagrams.py resources/Bitmaps
"""
import os
import struct
import sys

ORIGIN = (12, 61)
WIDTH, HEIGHT = 216 * 2, 181 * 2
WHITE, BLACK, GREY, A, B, LIGHT = range(6)
PALETTE = [(255, 255, 255), (0, 0, 0), (160, 160, 160), (105, 135, 242), (216, 19, 130), (240, 240, 240)]


class Picture:
    def __init__(self):
        self.px = [[WHITE] * WIDTH for _ in range(HEIGHT)]

    def fill(self, x0, y0, x1, y1, c):
        for y in range(max(0, y0), min(HEIGHT, y1)):
            row = self.px[y]
            for x in range(max(0, x0), min(WIDTH, x1)):
                row[x] = c

    def frame(self, x0, y0, x1, y1, c, w=1):
        self.fill(x0, y0, x1, y0 + w, c)
        self.fill(x0, y1 - w, x1, y1, c)
        self.fill(x0, y0, x0 + w, y1, c)
        self.fill(x1 - w, y0, x1, y1, c)

    def line(self, x0, y0, x1, y1, c, w=2):
        n = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(n + 1):
            x = x0 + (x1 - x0) * i // n
            y = y0 + (y1 - y0) * i // n
            self.fill(x - w // 2, y - w // 2, x + (w + 1) // 2, y + (w + 1) // 2, c)

    def save(self, path):
        stride = (WIDTH + 3) & ~3
        pixels = b"".join(bytes(row) + b"\0" * (stride - WIDTH) for row in reversed(self.px))
        palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
        offset = 14 + 40 + len(palette)
        header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
        info = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 8, 0, len(pixels), 2835, 2835,
                           len(PALETTE), 0)
        with open(path, "wb") as f:
            f.write(header + info + palette + pixels)


def cell(pos, size):
    """A marker's cell in picture pixels."""
    x0 = (pos[0] - ORIGIN[0]) * 2
    y0 = (pos[1] - ORIGIN[1]) * 2
    return x0, y0, x0 + size[0] * 2, y0 + size[1] * 2


def centre(c):
    return (c[0] + c[2]) // 2, (c[1] + c[3]) // 2


RR = {0: (84, 71), 1: (86, 106), 2: (86, 142), 3: (47, 176), 4: (128, 176), 5: (12, 211), 6: (164, 211),
      7: (86, 211)}
RR_EDGES = [(0, 1), (1, 2), (2, 3), (2, 4), (3, 5), (4, 6), (3, 7), (4, 7)]
# Object A's and object B's square in a 60 x 22 cell (picture pixels inside the cell).
RR_SQUARES = {
    0: ((20, 8, 48, 36), (72, 8, 100, 36)),   # disjoint
    1: ((28, 8, 56, 36), (56, 8, 84, 36)),    # meet
    2: ((32, 8, 62, 36), (52, 12, 82, 40)),   # overlap
    3: ((36, 4, 80, 40), (36, 14, 56, 30)),   # covers
    4: ((36, 14, 56, 30), (36, 4, 80, 40)),   # covered by
    5: ((36, 4, 80, 40), (50, 14, 66, 30)),   # contains
    6: ((50, 14, 66, 30), (36, 4, 80, 40)),   # contained by
    7: ((44, 6, 76, 38), (47, 9, 73, 35)),    # equal
}


def region_region():
    p = Picture()
    size = (60, 22)
    for a, b in RR_EDGES:
        p.line(*centre(cell(RR[a], size)), *centre(cell(RR[b], size)), GREY)
    for code, pos in RR.items():
        c = cell(pos, size)
        p.fill(c[0], c[1], c[2], c[3], LIGHT)
        p.frame(c[0], c[1], c[2], c[3], BLACK)
        sa, sb = RR_SQUARES[code]
        p.frame(c[0] + sa[0], c[1] + sa[1], c[0] + sa[2], c[1] + sa[3], A, 2)
        p.frame(c[0] + sb[0], c[1] + sb[1], c[0] + sb[2], c[1] + sb[3], B, 2)
    return p


LR = {1: (107, 72), 2: (61, 115), 3: (154, 115), 4: (38, 136), 5: (84, 137), 6: (129, 137), 7: (175, 137),
      8: (16, 158), 9: (61, 158), 10: (106, 158), 11: (154, 158), 12: (197, 158), 13: (38, 179), 14: (84, 179),
      15: (129, 179), 16: (175, 179), 17: (61, 201), 18: (106, 201), 19: (154, 201)}


def line_region():
    p = Picture()
    size = (28, 19)
    for code, pos in LR.items():
        for other, opos in LR.items():
            if other > code and abs(opos[1] - pos[1]) in range(15, 45) and abs(opos[0] - pos[0]) < 50:
                p.line(*centre(cell(pos, size)), *centre(cell(opos, size)), GREY)
    for code, pos in LR.items():
        c = cell(pos, size)
        p.fill(c[0], c[1], c[2], c[3], LIGHT)
        p.frame(c[0], c[1], c[2], c[3], BLACK)
        # The region in the cell's middle; the line starts further in with each code.
        p.frame(c[0] + 16, c[1] + 8, c[0] + 40, c[1] + 30, B, 2)
        start = c[0] + 3 + (code * 5) % 40
        p.line(start, c[1] + 6 + code % 3 * 10, start + 14, c[1] + 30 - code % 2 * 14, A)
    return p


def line_line():
    p = Picture()
    boxes = [(30, 30), (230, 30), (30, 190), (230, 190)]
    for i in range(3):
        p.line(boxes[i][0] + 86, boxes[i][1] + 60, boxes[i + 1][0] + 86, boxes[i + 1][1] + 60, GREY)
    for i, (x, y) in enumerate(boxes):
        p.fill(x, y, x + 172, y + 120, LIGHT)
        p.frame(x, y, x + 172, y + 120, BLACK)
        p.line(x + 20, y + 90, x + 150, y + 30, A, 3)
        ends = [(x + 60, y + 110, x + 150, y + 90), (x + 40, y + 110, x + 85, y + 61),
                (x + 85, y + 61, x + 150, y + 110), (x + 40, y + 20, x + 150, y + 110)]
        p.line(*ends[i], B, 3)
    return p


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "resources/Bitmaps"
    os.makedirs(folder, exist_ok=True)
    region_region().save(os.path.join(folder, "ConceptNeighborRR.bmp"))
    line_region().save(os.path.join(folder, "ConceptNeighborLR.bmp"))
    line_line().save(os.path.join(folder, "ConceptNeighborLL.bmp"))


if __name__ == "__main__":
    main()
