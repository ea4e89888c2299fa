// Ordinary drawing shows no error box: maps of 25 to 200 objects drawn as a
// hand draws them (DrawHandMap: wobbling strokes, pen stops, hooks, loose
// closes, regions in one stroke or in three, roads of two strokes, tiny
// objects, lines crossing regions, labels), processed with Update Objects
// and Update Relations, stored and queried, and the boxes counted by text.
// Beside the count, one small case for each kind of drawing that used to
// show a box.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <numeric>
#include <set>
#include <random>
#include <string>
#include <vector>

#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "geometry/Region.h"
#include "recognition/SketchObject.h"
#include "recognition/StrokeAnalyser.h"
#include "relations/Relation.h"
#include "geometry/Geometry.h"
#include "geometry/Line.h"
#include "platform/Messages.h"
#include "support/DocTestSupport.h"
#include "support/GeometryTestSupport.h"
#include "support/HandShapes.h"
#include "support/MapSketch.h"
#include "support/SketchPen.h"
#include "support/TempFolder.h"

namespace {

// The boxes ordinary drawing must never show (texts as they begin and end).
const char* const DrawingFaults[][2] = {
    {"Error in: double GetDirection(", "Found twice the same point in line!"},
    {"Error in: DoIntersection()", "No Elements in List"},
    {"Error in: CheckKernels()", "We get something weird back from GetIntersection Angle"},
    {"Error in: CSObject::IsInsideOutline()", "No outline present!"},
};

bool IsFault(const std::string& text, const char* const (&fault)[2]) {
    const std::string head = fault[0], tail = fault[1];
    return text.rfind(head, 0) == 0 && text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The object count of the next map, from least to most: mostly small and
// middle-sized maps, a few large ones.
int MapSize(std::mt19937& sizes, int least, int most) {
    const double u = HandShapes::Real(sizes, 0, 1);
    return least + static_cast<int>((most - least) * u * u * u);
}

// Draws and processes maps of count objects, sizes drawn between least and
// most, each stored and then queried against the last few stored, and
// expects none of the faults' boxes.
void ExpectNoFaultBoxes(int maps, int least, int most) {
    ScopedFixedClock clock;
    ScopedAppFolder folder;
    const TempFolder base(CurrentTestFolderName("pendrix-drawn-maps-"));
    std::filesystem::create_directory(base.Path() / "database");
    std::map<std::string, int> shown;
    int unclosed = 0;
    std::mt19937 sizes(3606);
    for (int map = 0; map < maps; ++map) {
        const int count = MapSize(sizes, least, most);
        ScopedMessageCapture messages;
        CPendrixDoc doc;
        FakeViews views;
        doc.AttachViews(&views);
        doc.m_Query.m_BaseFolder = base.Path().string() + "/";
        doc.m_Query.m_DBFolder = "database/";
        doc.m_ConfirmStore = 0;
        SketchPen pen(doc, 100 + static_cast<uint32_t>(map));
        pen.synth.jitter = 2;
        DrawHandMap(pen, count, 7000 + static_cast<uint32_t>(map));
        doc.OnUpdateAllObjects();
        // Every region is closed: its last point repeats its first.
        for (const auto& o : doc.Sketch().Objects())
            for (const CSRegion& r : o->m_Regions)
                if (r.m_PointList.size() > 2 && r.m_PointList.front().Pt() != r.m_PointList.back().Pt())
                    ++unclosed;
        doc.OnUpdateAllRelations();
        // The database holds the three maps drawn last.
        std::vector<std::filesystem::path> stored;
        for (const auto& e : std::filesystem::directory_iterator(base.Path() / "database"))
            stored.push_back(e.path());
        std::sort(stored.begin(), stored.end());
        for (size_t k = 0; k + 2 < stored.size(); ++k)
            std::filesystem::remove(stored[k]);
        doc.StoreSketchInDB(0);
        doc.OnQueryButton();
        EXPECT_EQ(views.queryResults.size(), 1u) << "map " << map;
        for (const std::string& t : messages.Texts())
            ++shown[t];
        doc.AttachViews(nullptr);
    }
    for (const auto& fault : DrawingFaults) {
        int n = 0;
        for (const auto& [text, count] : shown)
            if (IsFault(text, fault)) n += count;
        EXPECT_EQ(n, 0) << fault[1];
    }
    EXPECT_EQ(unclosed, 0);
}

TEST(DrawnMapMessages, OrdinaryMapsShowNoErrorBox) {
    ExpectNoFaultBoxes(6, 25, 45);
}

// The long run: 30 maps of 25 to 200 objects. A minute or more under the
// address sanitizer, so the optimised builds run it (a test of its own in
// tests/CMakeLists.txt); elsewhere run with --gtest_also_run_disabled_tests.
TEST(DrawnMapMessages, DISABLED_ThirtyMapsOf25To200Objects) {
    ExpectNoFaultBoxes(30, 25, 200);
}

// Every box shown while maps of count objects, sizes drawn between least
// and most, are drawn with the wide hand (DrawWideHandMap: dots, ticks,
// clicks, labels in Write mode, regions in two to four loose strokes, lines
// running back beside themselves) through the pen-up and processed with
// Update Objects and Update Relations: each text with the maps that showed it;
// beside the boxes, the maps where a region kept an area other than its
// outline's after Update Objects.
std::map<std::string, std::vector<int>> WideMapBoxes(int maps, int least, int most) {
    ScopedFixedClock clock;
    ScopedAppFolder folder;
    std::map<std::string, std::vector<int>> shown;
    std::mt19937 sizes(4811);
    for (int map = 0; map < maps; ++map) {
        const int count = MapSize(sizes, least, most);
        ScopedMessageCapture messages;
        CPendrixDoc doc;
        FakeViews views;
        doc.AttachViews(&views);
        SketchPen pen(doc, 300 + static_cast<uint32_t>(map));
        pen.synth.jitter = 2;
        DrawWideHandMap(pen, count, 9000 + static_cast<uint32_t>(map));
        doc.OnUpdateAllObjects();
        // The area kept is the area of the outline as analysed.
        for (const auto& o : doc.Sketch().Objects())
            if (o->m_Type == ObjRegion) {
                const double kept = o->GetArea();
                if (std::fabs(kept - o->RecalcArea()) > 1e-6 * std::max(1.0, kept)) {
                    std::vector<int>& seen = shown["(no box) an area kept from before the analysis"];
                    if (seen.empty() || seen.back() != map) seen.push_back(map);
                }
            }
        doc.OnUpdateAllRelations();
        for (const std::string& t : messages.Texts()) {
            std::vector<int>& seen = shown[t];
            if (seen.empty() || seen.back() != map) seen.push_back(map);
        }
        doc.AttachViews(nullptr);
    }
    return shown;
}

// No box of any text: each text is reported with the maps (drawn from seed
// 9000 + map) that showed it.
void ExpectNoBoxOnWideMaps(int maps, int least, int most) {
    for (const auto& [text, seen] : WideMapBoxes(maps, least, most)) {
        std::string which;
        for (int map : seen)
            which += " " + std::to_string(map);
        ADD_FAILURE() << "\"" << text << "\" in maps" << which;
    }
}

TEST(DrawnMapMessages, WideHandMapsShowNoBox) {
    ExpectNoBoxOnWideMaps(4, 25, 45);
}

// The long run: 100 maps of 25 to 200 objects, for the optimised builds
// (a test of its own in tests/CMakeLists.txt).
TEST(DrawnMapMessages, DISABLED_HundredWideHandMapsOf25To200ObjectsShowNoBox) {
    ExpectNoBoxOnWideMaps(100, 25, 200);
}

// Maps where labels are written over what is drawn (across lines and
// roads, over hatches, inside regions from their outline, a line drawn
// through a label just written) and dots put at the ends of lines and on
// them, drawn through the pen-up and processed with Update Objects and
// Update Relations. No box of any text; no drawn stroke ends in a label, no
// label stroke in a drawn object; every region's area as kept is the area
// of its outline.
void ExpectLabelledMapsKeepTheirObjects(uint32_t from, uint32_t to) {
    ScopedFixedClock clock;
    ScopedAppFolder folder;
    std::map<std::string, std::vector<uint32_t>> shown;
    int swallowed = 0, strayLetters = 0, staleAreas = 0, labels = 0;
    std::string which;
    for (uint32_t seed = from; seed < to; ++seed) {
        ScopedMessageCapture messages;
        CPendrixDoc doc;
        FakeViews views;
        doc.AttachViews(&views);
        StrokeSynth synth(seed);
        synth.jitter = 2;
        std::set<long long> letters, drawn;
        auto key = [](const CStroke& s) { return std::llround(s.m_StartTime.GetSeconds() * 1000.0); };
        const MapSketch map = MakeLabelledMapSketch(seed, 36);
        std::vector<int> order(map.objects.size());
        std::iota(order.begin(), order.end(), 0);
        DrawMapSketch(doc, synth, map, order, [&](const MapObject& o, const CStroke& s) {
            (o.kind == MapObject::Text ? letters : drawn).insert(key(s));
        });
        doc.OnUpdateAllObjects();
        for (const auto& o : doc.Sketch().Objects())
            if (o->m_Type == ObjRegion) {
                const double kept = o->GetArea();
                const double outline = o->RecalcArea();
                if (std::fabs(kept - outline) > 1e-6 * std::max(1.0, outline)) ++staleAreas;
            }
        doc.OnUpdateAllRelations();
        for (const auto& o : doc.Sketch().Objects()) {
            const bool text = o->m_Type == ObjText;
            labels += text;
            for (const StrokePtr& s : o->m_StrokeList) {
                if (text && drawn.count(key(*s))) {
                    ++swallowed;
                    which += " " + std::to_string(seed);
                }
                if (!text && letters.count(key(*s))) ++strayLetters;
            }
        }
        for (const std::string& t : messages.Texts()) {
            std::vector<uint32_t>& seen = shown[t];
            if (seen.empty() || seen.back() != seed) seen.push_back(seed);
        }
        doc.AttachViews(nullptr);
    }
    for (const auto& [text, seen] : shown) {
        std::string maps;
        for (uint32_t m : seen)
            maps += " " + std::to_string(m);
        ADD_FAILURE() << "\"" << text << "\" in maps" << maps;
    }
    EXPECT_EQ(swallowed, 0) << "drawn strokes in labels, maps" << which;
    EXPECT_EQ(strayLetters, 0) << "letters in drawn objects";
    EXPECT_EQ(staleAreas, 0);
    EXPECT_GT(labels, static_cast<int>(to - from) * 10);
}

TEST(DrawnMapMessages, LabelledMapsKeepTheirObjects) {
    ExpectLabelledMapsKeepTheirObjects(1, 4);
}

// The long run: 100 maps, for the optimised builds (a test of its own in
// tests/CMakeLists.txt).
TEST(DrawnMapMessages, DISABLED_HundredLabelledMapsKeepTheirObjects) {
    ExpectLabelledMapsKeepTheirObjects(1, 101);
}

class DrawnShapes : public ::testing::Test {
protected:
    DrawnShapes() { doc.AttachViews(&views); }
    ~DrawnShapes() override { doc.AttachViews(nullptr); }

    ScopedFixedClock clock;
    ScopedAppFolder folder;
    ScopedMessageCapture messages;
    CPendrixDoc doc;
    FakeViews views;
};

CSLine Line(const std::vector<CPoint>& points) {
    CSLine l;
    for (CPoint p : points)
        l.AddPoint(p);
    return l;
}

// Two loops drawn in one go (a park with a pond, a block with its yard)
// are one object of two closed strokes. Such a pair has no chords to cross,
// so it is no erase gesture, and no direction of a chord is asked for.
TEST_F(DrawnShapes, TwoLoopsInOneObjectAreNoEraseGesture) {
    SketchPen pen(doc);
    CSObject* park = pen.Draw([](StrokeSynth& s, CSize) {
        std::vector<CStroke> out{s.Circle({3000, -3000}, 400)};
        s.Pause(0.3);
        out.push_back(s.Circle({3000, -3000}, 150));
        return out;
    });
    pen.Finish();
    ASSERT_EQ(doc.Sketch().GetObjectCount(), 1);
    EXPECT_EQ(doc.Sketch().Objects().front().get(), park);
    EXPECT_EQ(park->GetStrokeCount(), 2);
    int flag = 1;
    EXPECT_EQ(IsEraseGesture(*park, flag), 0);
    EXPECT_EQ(flag, 0);
    EXPECT_TRUE(messages.Texts().empty()) << messages.Texts().front();
}

// Line objects whose centre lines are all too short to keep: the two
// strokes run side by side for a few units only. The lines as drawn stand
// for the object, so it keeps kernels and buffer regions for the relations.
TEST_F(DrawnShapes, LinesWhoseCentreLineIsTooShortAreTheirOwnKernels) {
    struct Case {
        const char* name;
        std::vector<CPoint> a, b;
    };
    const Case cases[] = {
        {"a long stroke with a short one close beside it",
         {{1000, -1000}, {2000, -1000}},
         {{1500, -1005}, {1525, -1005}}},
        {"a small equals sign", {{1000, -1000}, {1025, -1000}}, {{1000, -1010}, {1025, -1010}}},
    };
    GetSettings().m_SimpleLineWidth = 8;
    for (const Case& c : cases) {
        CSObject o;
        o.m_Type = ObjLine;
        o.m_OutlineLines = {Line(c.a), Line(c.b)};
        EXPECT_EQ(o.BuildKernels(), 2) << c.name;
        ASSERT_EQ(o.m_Kernels.size(), 2u) << c.name;
        EXPECT_EQ(PointsOf(o.m_Kernels.front()), c.a) << c.name;
        EXPECT_EQ(PointsOf(o.m_Kernels.back()), c.b) << c.name;
        for (const CSLine& k : o.m_Kernels)
            for (const PPoint& p : k.m_PointList)
                EXPECT_EQ(p.PenSize, 8) << c.name;
        o.MakeRegionsFromLines();
        EXPECT_EQ(o.m_Regions.size(), 2u) << c.name;
    }
    EXPECT_TRUE(messages.Texts().empty()) << messages.Texts().front();
}

// The same through the pen: a small equals sign drawn over a block's edge
// takes part in the relations without a box.
TEST_F(DrawnShapes, SmallEqualsSignOverABlockIsRelatedWithoutABox) {
    SketchPen pen(doc);
    CSObject* block = pen.Rect({1000, -1000}, {1400, -1400});
    CSObject* sign = pen.Draw(
        [](StrokeSynth& s, CSize d) {
            std::vector<CStroke> out{s.Line(CPoint(1388, -1200) + d, CPoint(1413, -1200) + d)};
            s.Pause(0.3);
            out.push_back(s.Line(CPoint(1388, -1210) + d, CPoint(1413, -1210) + d));
            return out;
        },
        CSize(5000, 0));
    pen.Finish();
    ASSERT_NE(block, sign);
    doc.OnUpdateAllObjects();
    EXPECT_EQ(sign->m_Type, ObjLine);
    EXPECT_FALSE(sign->m_Kernels.empty());
    EXPECT_FALSE(sign->m_Regions.empty());
    doc.OnUpdateAllRelations();
    ASSERT_EQ(doc.Network().AllRelations().size(), 1u);
    auto* relation = dynamic_cast<CSBinRelation*>(doc.Network().AllRelations().front());
    ASSERT_NE(relation, nullptr);
    EXPECT_GT(relation->GetTrueInterSectCount(), 0);
    EXPECT_TRUE(messages.Texts().empty()) << messages.Texts().front();
}

// A line object whose first kernel ends where it starts has no direction,
// like an object that ends where it starts.
TEST_F(DrawnShapes, ClosedKernelHasNoDirection) {
    CSObject o;
    o.m_Type = ObjLine;
    o.m_Kernels.push_back(Line({{1000, -1000}, {1200, -1000}, {1100, -1200}, {1000, -1000}}));
    o.m_StartPoint = CPoint(1000, -1000);
    o.m_EndPoint = CPoint(1200, -1000);
    EXPECT_EQ(o.GetDirection(), -1.0);
    o.m_Kernels.front().m_PointList.pop_back();
    EXPECT_DOUBLE_EQ(o.GetDirection(), GetDirection(CPoint(1000, -1000), CPoint(1100, -1200), 1));
    EXPECT_TRUE(messages.Texts().empty()) << messages.Texts().front();
}

// How the strokes of a region drawn in three meet: each runs on past the
// join by 10 to 80 units, or, join by join, either that or it stops 3 to 7
// units short of the join (the next begins at the join; with the pen's
// wobble the end stays within the vicinity where ends meet).
enum class Join { Overshoot, Either };

// A hand-drawn loop of seed's size and shape round (5000, -5000), drawn
// into doc as one object of three strokes that meet as join says; the
// object, null when the strokes did not make one object.
CSObject* DrawLoopInThree(CPendrixDoc& doc, uint32_t seed, Join join, std::vector<CPoint>& loop) {
    std::mt19937 rng(seed);
    const double radius = HandShapes::Real(rng, 100, 600);
    loop = HandShapes::Loop(rng, {5000, -5000}, radius);
    const size_t n = loop.size();
    std::vector<std::vector<CPoint>> parts{
        std::vector<CPoint>(loop.begin(), loop.begin() + static_cast<long>(n / 3) + 1),
        std::vector<CPoint>(loop.begin() + static_cast<long>(n / 3), loop.begin() + static_cast<long>(2 * n / 3) + 1),
        std::vector<CPoint>(loop.begin() + static_cast<long>(2 * n / 3), loop.end())};
    for (auto& p : parts) {
        const double over = HandShapes::Real(rng, 10, 80);
        const double shortBy = (HandShapes::Real(rng, 10, 80) - 10) / 70 * 4 + 3;
        const bool overshoot = join == Join::Overshoot || over < 45;
        const CPoint from = p[p.size() - 2], to = p.back();
        const double dx = to.x - from.x, dy = to.y - from.y, l = std::max(1.0, std::hypot(dx, dy));
        if (overshoot)
            p.push_back(HandShapes::Round(to.x + dx / l * over, to.y + dy / l * over));
        else
            p.back() = HandShapes::Round(to.x - dx / l * std::min(shortBy, l / 2), to.y - dy / l * std::min(shortBy, l / 2));
    }
    SketchPen pen(doc);
    pen.synth.jitter = 2;
    CSObject* region = pen.Draw([&](StrokeSynth& s, CSize) {
        std::vector<CStroke> out;
        for (const auto& p : parts) {
            out.push_back(s.Polyline(p));
            s.Pause(0.25);
        }
        return out;
    });
    pen.Finish();
    return doc.Sketch().GetObjectCount() == 1 && region && region->GetStrokeCount() == 3 ? region : nullptr;
}

double EnclosedArea(const std::vector<CPoint>& points) {
    double twice = 0;
    for (size_t k = 0; k < points.size(); ++k) {
        const CPoint a = points[k], b = points[(k + 1) % points.size()];
        twice += double(a.x) * b.y - double(b.x) * a.y;
    }
    return std::abs(twice) / 2;
}

// A region drawn in three strokes that each run on past the join is closed:
// its last point repeats its first, and the closing edge is crossed and
// measured like every other edge.
TEST_F(DrawnShapes, ThreeStrokeRegionWithOvershootingJoinsIsClosed) {
    std::vector<CPoint> loop;
    CSObject* region = DrawLoopInThree(doc, 584, Join::Overshoot, loop);
    ASSERT_NE(region, nullptr);
    doc.OnUpdateAllObjects();
    ASSERT_EQ(region->m_Type, ObjRegion);
    ASSERT_FALSE(region->m_Regions.empty());
    const CSRegion& outline = region->m_Regions.front();
    ASSERT_GT(outline.m_PointList.size(), 3u);
    EXPECT_EQ(outline.m_PointList.front().Pt(), outline.m_PointList.back().Pt());
    // The closing edge: from the point before the last to the last.
    const CPoint a = std::prev(outline.m_PointList.end(), 2)->Pt();
    const CPoint b = outline.m_PointList.back().Pt();
    ASSERT_GT(GetDistance(a, b), 20.0);
    const CPoint mid((a.x + b.x) / 2, (a.y + b.y) / 2);
    EXPECT_LE(outline.GetMinDistance(mid, 0), 1.0);
    // A short line across the middle of the closing edge crosses it.
    const double len = GetDistance(a, b);
    const CSize across(static_cast<int>(std::lround(-(b.y - a.y) / len * 15)),
                       static_cast<int>(std::lround((b.x - a.x) / len * 15)));
    CPoint at;
    EXPECT_GE(outline.IntersectSegment(mid - across, mid + across, at), 1);
    EXPECT_LE(GetDistance(at, mid), 2.0);
}


// The outline of a region drawn in three strokes goes all the way round,
// however the strokes meet: its area is the drawn loop's. The overshoot of
// the last stroke runs along the start of the first and ends on it, so two
// segments join the same two nodes there, and the walk round the outline
// must not turn back along the second of them.
void ExpectLoopsInThreeGoAllTheWayRound(const std::vector<uint32_t>& seeds) {
    ScopedFixedClock clock;
    ScopedAppFolder folder;
    const Join joins[] = {Join::Overshoot, Join::Either};
    for (const Join join : joins)
        for (const uint32_t seed : seeds) {
            ScopedMessageCapture messages;
            CPendrixDoc doc;
            FakeViews views;
            doc.AttachViews(&views);
            std::vector<CPoint> loop;
            CSObject* region = DrawLoopInThree(doc, seed, join, loop);
            const std::string name = "seed " + std::to_string(seed) + ", joins " + std::to_string(int(join));
            ASSERT_NE(region, nullptr) << name;
            doc.OnUpdateAllObjects();
            EXPECT_EQ(region->m_Type, ObjRegion) << name;
            ASSERT_FALSE(region->m_Regions.empty()) << name;
            const double drawn = EnclosedArea(loop);
            EXPECT_NEAR(region->m_Regions.front().GetArea() / drawn, 1.0, 0.05) << name;
            EXPECT_TRUE(messages.Texts().empty()) << name << ": " << messages.Texts().front();
            doc.AttachViews(nullptr);
        }
}

std::vector<uint32_t> Seeds(uint32_t from, uint32_t to) {
    std::vector<uint32_t> seeds;
    for (uint32_t s = from; s < to; ++s)
        seeds.push_back(s);
    return seeds;
}

TEST(DrawnLoops, ThreeStrokeOutlinesGoAllTheWayRound) {
    // Loops whose walk once stopped half-way, and a run of others.
    std::vector<uint32_t> seeds{272, 617, 645, 1324, 1429};
    for (uint32_t s : Seeds(0, 40))
        seeds.push_back(s);
    ExpectLoopsInThreeGoAllTheWayRound(seeds);
}

// The long run: 1,500 loops each way. Minutes under the address sanitizer,
// so the optimised builds run it (a test of its own in tests/CMakeLists.txt).
TEST(DrawnLoops, DISABLED_ThreeStrokeOutlinesOf1500LoopsGoAllTheWayRound) {
    ExpectLoopsInThreeGoAllTheWayRound(Seeds(0, 1500));
}

} // namespace
