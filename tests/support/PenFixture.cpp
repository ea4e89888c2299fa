/*
 * Turns a text recording of pen input into strokes. LoadPenFixture reads line by line, gathers
 * points until the count announced by the last stroke line is reached, then hands them to
 * BuildStroke. Unreadable input records a test failure and returns the strokes finished so far.
 */
#include "support/PenFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

struct TimedPoint {
    CPoint point;
    double seconds;
};

// Needs at least one point. A single point serves as both constructor points, so the stroke starts
// and ends there.
CStroke BuildStroke(const std::vector<TimedPoint>& points) {
    const int penSize = 5;
    const TimedPoint& first = points.front();
    const TimedPoint& second = points.size() > 1 ? points[1] : points.front();
    CStroke stroke(first.point, second.point, CTimeStamp(first.seconds), CTimeStamp(second.seconds),
                   0xF28769, penSize, 0);
    // Starts at 2 because the constructor already took points 0 and 1.
    for (size_t i = 2; i < points.size(); ++i)
        stroke.AddPoint(points[i].point, penSize, CTimeStamp(points[i].seconds));
    stroke.SetStartTime(CTimeStamp(first.seconds));
    stroke.SetEndTime(CTimeStamp(points.back().seconds));
    stroke.m_EndPoint = points.back().point;
    return stroke;
}

} // namespace

std::vector<CStroke> LoadPenFixture(const std::string& relativePath) {
    std::vector<CStroke> strokes;
    const std::string path = std::string(PENDRIX_SOURCE_DIR) + "/tests/data/" + relativePath;
    std::ifstream in(path);
    if (!in) {
        ADD_FAILURE() << "cannot read " << path;
        return strokes;
    }
    std::vector<TimedPoint> points;
    size_t expected = 0;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        if (line.rfind("stroke", 0) == 0) {
            std::string word;
            fields >> word >> expected;
            points.clear();
            continue;
        }
        long x = 0, y = 0, t = 0;
        if (!(fields >> x >> y >> t)) {
            ADD_FAILURE() << path << ": bad line \"" << line << "\"";
            return strokes;
        }
        points.push_back({CPoint(static_cast<int32_t>(x), static_cast<int32_t>(y)), t / 1000.0});
        // Checked after the push, so BuildStroke gets at least one point. With expected at 0,
        // points outside a stroke never match and are reported at the end of the file.
        if (points.size() == expected) {
            strokes.push_back(BuildStroke(points));
            points.clear();
            expected = 0;
        }
    }
    if (!points.empty()) ADD_FAILURE() << path << ": last stroke cut short";
    return strokes;
}
