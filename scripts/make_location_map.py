#!/usr/bin/env python3
"""Draws the small map the Location Browser shows, map.bmp: a lake, a river,
a forest, roads and the blocks of a town, as a 24-bit BMP file.

The browser stretches the picture into its frame (17,58)-(170,165) in dialog
units, so the map is drawn on that frame, two pixels to a dialog unit.

    python3 scripts/make_location_map.py resources/Bitmaps
"""
import math
import os
import struct
import sys

W, H = 153 * 2, 107 * 2
LAND = (236, 232, 208)
WATER = (150, 192, 232)
SHORE = (96, 140, 196)
FOREST = (164, 204, 140)
TREE = (112, 160, 96)
ROAD = (255, 255, 255)
ROAD_EDGE = (150, 150, 150)
BLOCK = (206, 176, 150)
BLOCK_EDGE = (150, 116, 92)
RAIL = (80, 80, 80)
FRAME = (96, 96, 96)


class Map:
    def __init__(self):
        self.rows = [[LAND] * W for _ in range(H)]

    def dot(self, x, y, colour):
        if 0 <= x < W and 0 <= y < H:
            self.rows[y][x] = colour

    def disc(self, cx, cy, r, colour):
        for y in range(int(cy - r), int(cy + r) + 1):
            for x in range(int(cx - r), int(cx + r) + 1):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    self.dot(x, y, colour)

    def path(self, points, width, colour):
        """A thick polyline: discs along every edge."""
        for (x0, y0), (x1, y1) in zip(points, points[1:]):
            steps = max(1, int(math.hypot(x1 - x0, y1 - y0)))
            for i in range(steps + 1):
                t = i / steps
                self.disc(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, width / 2, colour)

    def polygon(self, corners, colour):
        """Even-odd scan-line fill."""
        ys = [p[1] for p in corners]
        for y in range(max(0, int(min(ys))), min(H, int(max(ys)) + 1)):
            crossings = []
            for (x0, y0), (x1, y1) in zip(corners, corners[1:] + corners[:1]):
                if (y0 <= y < y1) or (y1 <= y < y0):
                    crossings.append(x0 + (y - y0) * (x1 - x0) / (y1 - y0))
            crossings.sort()
            for a, b in zip(crossings[::2], crossings[1::2]):
                for x in range(int(math.ceil(a)), int(b) + 1):
                    self.dot(x, y, colour)

    def ellipse(self, cx, cy, rx, ry, colour):
        corners = [(cx + rx * math.cos(k * math.pi / 24), cy + ry * math.sin(k * math.pi / 24)) for k in range(48)]
        self.polygon(corners, colour)

    def box(self, x0, y0, x1, y1, fill, edge):
        for y in range(y0, y1):
            for x in range(x0, x1):
                on_edge = x in (x0, x1 - 1) or y in (y0, y1 - 1)
                self.dot(x, y, edge if on_edge else fill)

    def write(self, path):
        stride = (3 * W + 3) & ~3
        data = bytearray()
        for row in reversed(self.rows):
            line = b"".join(struct.pack("<BBB", b, g, r) for r, g, b in row)
            data += line + b"\0" * (stride - len(line))
        header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
        info = struct.pack("<IiiHHIIiiII", 40, W, H, 1, 24, 0, len(data), 2835, 2835, 0, 0)
        with open(path, "wb") as out:
            out.write(header + info + bytes(data))


def draw():
    m = Map()
    # The forest in the north-east, with a few tree crowns.
    m.polygon([(190, 8), (292, 6), (298, 70), (250, 84), (206, 60)], FOREST)
    for x, y in [(214, 28), (236, 18), (258, 34), (280, 22), (244, 56), (270, 62), (226, 44)]:
        m.disc(x, y, 5, TREE)
    # The lake in the north-west and the river that leaves it for the south.
    m.ellipse(62, 46, 46, 28, SHORE)
    m.ellipse(62, 46, 43, 25, WATER)
    river = [(96, 64), (118, 92), (130, 128), (124, 162), (140, 196), (150, 214)]
    m.path(river, 9, SHORE)
    m.path(river, 6, WATER)
    # The roads: a main road across, one to the north, a bridge over the river.
    main = [(0, 132), (70, 126), (160, 120), (230, 124), (306, 116)]
    north = [(176, 120), (184, 80), (200, 40), (212, 0)]
    for road in (main, north):
        m.path(road, 8, ROAD_EDGE)
    for road in (main, north):
        m.path(road, 5, ROAD)
    # The railway along the south.
    m.path([(0, 190), (306, 178)], 2, RAIL)
    for x in range(4, 306, 8):
        y = 190 - 12 * x / 306
        m.path([(x, y - 3), (x, y + 3)], 1, RAIL)
    # The town's blocks on both sides of the main road, east of the river.
    for x0, y0, x1, y1 in [(150, 96, 170, 112), (176, 98, 196, 112), (202, 100, 224, 114), (150, 132, 172, 150),
                           (178, 132, 200, 152), (206, 134, 230, 150), (236, 130, 256, 148),
                           (240, 96, 262, 114)]:
        m.box(x0, y0, x1, y1, BLOCK, BLOCK_EDGE)
    # A village west of the river.
    for x0, y0, x1, y1 in [(34, 104, 50, 118), (56, 102, 70, 116), (40, 138, 58, 152)]:
        m.box(x0, y0, x1, y1, BLOCK, BLOCK_EDGE)
    # The north arrow in the south-west corner.
    m.polygon([(20, 150), (14, 170), (20, 166), (26, 170)], FRAME)
    # The map's edge.
    for x in range(W):
        m.dot(x, 0, FRAME)
        m.dot(x, H - 1, FRAME)
    for y in range(H):
        m.dot(0, y, FRAME)
        m.dot(W - 1, y, FRAME)
    return m


if __name__ == "__main__":
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "resources",
                                                                "Bitmaps")
    m = draw()
    m.write(os.path.join(folder, "map.bmp"))
