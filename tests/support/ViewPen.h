// Pen input for a sketch view in device pixels: the mouse positions a hand
// passes while it draws through the given logical vertices, for the view
// controller's tests (headless, with FakeViewHost) and for mouse events
// posted to the real window.
//
//   const Mapping m = controller.GetMapping();
//   std::vector<CPoint> path = DevicePath(m, {{1000, -1000}, {2000, -1000}});
#pragma once

#include <cmath>
#include <vector>

#include "platform/Canvas.h"
#include "platform/Types.h"

// Through the vertices (logical units) in steps of about step pixels; every
// vertex is a point of the path.
inline std::vector<CPoint> DevicePath(const Mapping& m, const std::vector<CPoint>& vertices,
                                      double step = 3.0) {
    std::vector<CPoint> path;
    for (size_t i = 0; i < vertices.size(); ++i) {
        const CPoint b = m.LPtoDP(vertices[i]);
        if (i == 0) {
            path.push_back(b);
            continue;
        }
        const CPoint a = m.LPtoDP(vertices[i - 1]);
        const double length = std::hypot(double(b.x - a.x), double(b.y - a.y));
        const int n = std::max(1, static_cast<int>(length / step));
        for (int k = 1; k <= n; ++k)
            path.push_back(CPoint(static_cast<int32_t>(std::lround(a.x + (b.x - a.x) * double(k) / n)),
                                  static_cast<int32_t>(std::lround(a.y + (b.y - a.y) * double(k) / n))));
    }
    return path;
}

// Round a rectangle from its top-left corner and back to it.
inline std::vector<CPoint> DeviceRectangle(const Mapping& m, CPoint topLeft, CPoint bottomRight,
                                           double step = 3.0) {
    return DevicePath(
        m,
        {topLeft, CPoint(bottomRight.x, topLeft.y), bottomRight, CPoint(topLeft.x, bottomRight.y), topLeft},
        step);
}

// Zig-zag letters as in handwriting: teeth alternately height above and at
// the baseline from start, each toothWidth further right.
inline std::vector<CPoint> DeviceZigZag(const Mapping& m, CPoint start, int teeth, int toothWidth, int height,
                                        double step = 2.0) {
    std::vector<CPoint> vertices;
    for (int i = 0; i <= teeth; ++i)
        vertices.push_back(CPoint(start.x + i * toothWidth, start.y + (i % 2 ? height : 0)));
    return DevicePath(m, vertices, step);
}
