// The smallest things a hand puts on the sheet, drawn through the pen-up and
// processed with Update Objects and Update Relations: a dot is a short line
// (a point feature, the dot of a label), input too small to be a stroke is
// dropped at the pen-up, and none of it shows a box. Beside them, settings
// at the ends of their ranges on an ordinary sketch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "document/ConfigFile.h"
#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "recognition/SketchObject.h"
#include "relations/Relation.h"
#include "support/CaseNames.h"
#include "support/SketchPen.h"

namespace {

// A dot: two points d units apart each way from at.
CSObject* Dot(SketchPen& pen, CPoint at, CSize d = CSize(8, -8)) {
    return pen.Line({at, at + d});
}

CSObject* Click(SketchPen& pen, CPoint at) {
    return pen.Draw([=](StrokeSynth& s, CSize) { return std::vector<CStroke>{s.Polyline({at})}; });
}

struct TinyRow {
    const char* name;
    std::function<void(SketchPen&)> draw;
    std::vector<int> types; // of the objects in list order after processing
};

std::vector<TinyRow> TinyRows() {
    const CPoint dot(5000, -5000);
    return {
        {"a dot between a block and a line",
         [=](SketchPen& p) {
             p.Rect({1000, -1000}, {1400, -1400});
             Dot(p, dot);
             p.Line({{7000, -7000}, {7500, -7200}});
         },
         {ObjRegion, ObjLine, ObjLine}},
        {"a dot drawn last", [=](SketchPen& p) {
             p.Rect({1000, -1000}, {1400, -1400});
             Dot(p, dot);
         },
         {ObjRegion, ObjLine}},
        {"a dot drawn first", [=](SketchPen& p) {
             Dot(p, dot);
             p.Rect({1000, -1000}, {1400, -1400});
         },
         {ObjLine, ObjRegion}},
        {"dots of 6 and of 9 units each way, either way round",
         [=](SketchPen& p) {
             Dot(p, dot, CSize(6, 6));
             Dot(p, dot + CSize(2000, 0), CSize(-9, -9));
             Dot(p, dot + CSize(0, -2000), CSize(7, -9));
         },
         {ObjLine, ObjLine, ObjLine}},
        {"a dot drawn straight with Shift",
         [=](SketchPen& p) {
             p.Draw([=](StrokeSynth& s, CSize) { return std::vector<CStroke>{s.Straight(dot, dot + CSize(8, -8))}; });
             p.Rect({1000, -1000}, {1400, -1400});
         },
         {ObjLine, ObjRegion}},
        {"a single click",
         [=](SketchPen& p) {
             p.Rect({1000, -1000}, {1400, -1400});
             Click(p, dot);
             p.Line({{7000, -7000}, {7500, -7200}});
         },
         {ObjRegion, ObjLine}},
        {"two clicks on one spot",
         [=](SketchPen& p) {
             p.Rect({1000, -1000}, {1400, -1400});
             p.Draw([=](StrokeSynth& s, CSize) {
                 std::vector<CStroke> out{s.Polyline({dot})};
                 s.Pause(0.3);
                 out.push_back(s.Polyline({dot}));
                 return out;
             });
             p.Line({{7000, -7000}, {7500, -7200}});
         },
         {ObjRegion, ObjLine}},
        {"a stroke of two points on one spot",
         [=](SketchPen& p) {
             p.Rect({1000, -1000}, {1400, -1400});
             p.Line({dot, dot});
         },
         {ObjRegion}},
        {"a tick across one unit",
         [=](SketchPen& p) {
             p.Rect({1000, -1000}, {1400, -1400});
             p.Line({dot, dot + CSize(1, 0)});
             p.Line({{7000, -7000}, {7500, -7200}});
         },
         {ObjRegion, ObjLine}},
        {"a dot inside a region",
         [=](SketchPen& p) {
             p.Rect({1000, -1000}, {1400, -1400});
             Dot(p, {1200, -1200});
         },
         {ObjRegion, ObjLine}},
        {"a dot just before a region drawn in three strokes",
         [=](SketchPen& p) {
             Dot(p, {1900, -1200});
             p.Draw([](StrokeSynth& s, CSize) {
                 std::vector<CStroke> out{s.Polyline({{1000, -1000}, {1400, -1000}, {1400, -1200}})};
                 s.Pause(0.3);
                 out.push_back(s.Polyline({{1400, -1200}, {1400, -1400}, {1000, -1400}}));
                 s.Pause(0.3);
                 out.push_back(s.Polyline({{1000, -1400}, {1000, -1000}}));
                 return out;
             });
         },
         {ObjLine, ObjRegion}},
        {"a label with the dot of an i written in Write mode",
         [=](SketchPen& p) {
             p.Rect({1000, -1000}, {1400, -1400});
             p.Write({{{1000, -950}, {1015, -880}, {1030, -950}, {1045, -880}},
                      {{1060, -950}, {1060, -880}},
                      {{1060, -860}, {1068, -852}}});
             p.Line({{7000, -7000}, {7500, -7200}});
         },
         {ObjRegion, ObjText, ObjLine}},
        {"two dots in one object, a colon",
         [=](SketchPen& p) {
             p.Draw([=](StrokeSynth& s, CSize) {
                 std::vector<CStroke> out{s.Line(dot, dot + CSize(8, -8))};
                 s.Pause(0.3);
                 out.push_back(s.Line(dot + CSize(0, -25), dot + CSize(8, -33)));
                 return out;
             });
             p.Rect({1000, -1000}, {1400, -1400});
         },
         {ObjLine, ObjRegion}},
        // Put on the end of a line, the dot joins it.
        {"a dot on the end of a line",
         [=](SketchPen& p) {
             p.Line({{3000, -3000}, {3800, -3100}});
             Dot(p, {3800, -3100});
             p.Rect({1000, -1000}, {1400, -1400});
         },
         {ObjLine, ObjRegion}},
    };
}

class TinyInput : public ::testing::TestWithParam<TinyRow> {};

TEST_P(TinyInput, IsReadWithoutABox) {
    const TinyRow& row = GetParam();
    SketchDocument d;
    SketchPen pen(d.doc);
    row.draw(pen);
    pen.Finish();
    d.doc.OnUpdateAllObjects();
    d.doc.OnUpdateAllRelations();
    std::vector<int> types;
    for (const auto& o : d.doc.Sketch().Objects()) {
        types.push_back(o->m_Type);
        // A line has what the relations take of a line: its centre line and
        // its buffer.
        if (o->m_Type == ObjLine) {
            EXPECT_FALSE(o->m_Kernels.empty());
            EXPECT_FALSE(o->m_BufferRegions.empty());
            EXPECT_GT(o->GetArea(), 0.0);
        }
    }
    EXPECT_EQ(types, row.types);
    for (const std::string& t : d.messages.Texts())
        ADD_FAILURE() << "box: " << t;
}

INSTANTIATE_TEST_SUITE_P(Table, TinyInput, ::testing::ValuesIn(TinyRows()), RowNames(TinyRows()));

// A dot inside a region is inside it, like any line inside a region.
TEST(TinyInputRelations, DotInsideARegionIsInsideIt) {
    SketchDocument d;
    SketchPen pen(d.doc);
    pen.Rect({1000, -1000}, {1400, -1400});
    Dot(pen, {1200, -1200});
    pen.Finish();
    d.doc.OnUpdateAllObjects();
    d.doc.OnUpdateAllRelations();
    ASSERT_EQ(d.doc.Network().AllRelations().size(), 1u);
    auto* relation = dynamic_cast<CSBinRelation*>(d.doc.Network().AllRelations().front());
    ASSERT_NE(relation, nullptr);
    ASSERT_EQ(relation->m_pObjA->m_Type, ObjRegion);
    EXPECT_EQ(relation->m_Topology, TopoContains);
    EXPECT_TRUE(d.messages.Texts().empty()) << d.messages.Texts().front();
}

// A value the configuration accepts never makes an ordinary sketch show a
// box, nor lose an object.
struct SettingRow {
    const char* name;
    std::function<void(CPendrixApp&)> set;
};

class SettingAtRangeEnd : public ::testing::TestWithParam<SettingRow> {};

// A mixed sketch, and a map as a hand draws it in haste, each drawn after
// set has changed the settings, processed without a box and without losing
// an object.
void ExpectOrdinarySketchesShowNoBox(const std::function<void(CPendrixDoc&)>& set, const std::string& what) {
    for (int sketch = 0; sketch < 2; ++sketch) {
        SketchDocument d;
        set(d.doc);
        SketchPen pen(d.doc, 11);
        if (sketch == 0)
            DrawMixedSketch(pen, 20, 4);
        else
            DrawWideHandMap(pen, 30, 9001);
        const int drawn = d.doc.Sketch().GetObjectCount();
        d.doc.OnUpdateAllObjects();
        d.doc.OnUpdateAllRelations();
        EXPECT_EQ(d.doc.Sketch().GetObjectCount(), drawn) << what << ", sketch " << sketch;
        for (const auto& o : d.doc.Sketch().Objects())
            EXPECT_GT(o->GetStrokeCount(), 0) << what << ", sketch " << sketch;
        for (const std::string& t : d.messages.Texts())
            ADD_FAILURE() << what << ", sketch " << sketch << ", box: " << t;
    }
}

TEST_P(SettingAtRangeEnd, OrdinarySketchShowsNoBox) {
    ExpectOrdinarySketchesShowNoBox([](CPendrixDoc&) { GetParam().set(GetPendrixApp()); }, GetParam().name);
}

std::vector<SettingRow> SettingRows() {
    return {
        {"VicinityThreshold 100000", [](CPendrixApp& a) { a.Settings().VicinityThreshold = 100000; }},
        {"VicinityThreshold 0", [](CPendrixApp& a) { a.Settings().VicinityThreshold = 0; }},
        {"m_SimpleLineWidth 1000", [](CPendrixApp& a) { a.Settings().m_SimpleLineWidth = 1000; }},
        {"VicinityThreshold 100000 and m_SimpleLineWidth 1000",
         [](CPendrixApp& a) {
             a.Settings().VicinityThreshold = 100000;
             a.Settings().m_SimpleLineWidth = 1000;
         }},
        {"MinLength 1", [](CPendrixApp& a) { a.Settings().MinLength = 1.0; }},
        {"MinLength 0.5", [](CPendrixApp& a) { a.Settings().MinLength = 0.5; }},
    };
}

INSTANTIATE_TEST_SUITE_P(Table, SettingAtRangeEnd, ::testing::ValuesIn(SettingRows()), RowNames(SettingRows()));

// The configuration rows the recognition and the relations read: the stroke
// analyser and segmentation, smoothing, line and region extraction, kernels,
// hatches, areas and the relations' tolerances.
std::vector<int> AnalysisRows() {
    std::vector<int> rows;
    auto span = [&rows](int from, int to) {
        for (int r = from; r <= to; ++r)
            rows.push_back(r);
    };
    span(30, 45);
    span(51, 55);
    span(60, 72);
    span(74, 89);
    span(93, 94);
    span(96, 103);
    span(109, 113);
    return rows;
}

// The configuration file with row set to value, read in.
void ReadRowAs(CPendrixDoc& doc, int row, double value) {
    std::string text;
    ASSERT_TRUE(ConfigFile::Compose(GetPendrixApp(), doc.m_Query, text));
    std::vector<std::string> lines;
    std::istringstream all(text);
    for (std::string line; std::getline(all, line);)
        lines.push_back(line);
    const size_t at = 5 + static_cast<size_t>(row) - 1;
    ASSERT_LT(at, lines.size());
    char number[64];
    std::snprintf(number, sizeof number, "%.17g", value);
    lines[at] = number + lines[at].substr(lines[at].find(' '));
    std::string changed;
    for (const std::string& line : lines)
        changed += line + "\n";
    std::istringstream in(changed);
    std::vector<std::string> outOfRange;
    EXPECT_EQ(ConfigFile::Parse(in, GetPendrixApp(), doc.m_Query, &outOfRange), ConfigFile::ParseResult::Complete);
    EXPECT_TRUE(outOfRange.empty()) << outOfRange.front();
    std::string read;
    ASSERT_TRUE(ConfigFile::Compose(GetPendrixApp(), doc.m_Query, read));
    std::istringstream back(read);
    std::string line;
    for (size_t k = 0; k <= at && std::getline(back, line); ++k) {
    }
    double kept = -1;
    std::istringstream(line) >> kept;
    EXPECT_NEAR(kept, value, 1e-3 * std::max(1.0, std::fabs(value))) << "row " << row;
}

// Every analysis row at both ends of its range: an ordinary sketch shows
// no box and keeps its objects. Minutes under the address sanitizer, so the
// optimised builds run it (a test of its own in tests/CMakeLists.txt).
TEST(SettingsAtRangeEnds, DISABLED_EveryAnalysisRowAtBothEndsShowsNoBox) {
    for (const int row : AnalysisRows()) {
        double least = 0, most = 0;
        ASSERT_TRUE(ConfigFile::RowRange(row, least, most)) << row;
        for (const double value : {least, most})
            ExpectOrdinarySketchesShowNoBox([&](CPendrixDoc& doc) { ReadRowAs(doc, row, value); },
                                            "row " + std::to_string(row) + " at " + std::to_string(value));
    }
}

} // namespace
