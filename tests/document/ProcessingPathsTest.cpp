// One sketch, one reading: every command that processes the strokes of a
// sketch gives the objects the pen-up gives, whether the objects were
// assessed when the next one was begun, never assessed, reset, saved and
// opened again, stored or reprocessed in the database.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "database/DBRecord.h"
#include "database/QuerySession.h"
#include "document/DatabaseTools.h"
#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "document/SketchEditor.h"
#include "presentation/DocumentDialogs.h"
#include "platform/Files.h"
#include "platform/Messages.h"
#include "recognition/SketchObject.h"
#include "support/DocTestSupport.h"
#include "support/PenFixture.h"
#include "support/RoughShapes.h"
#include "support/StrokeSynth.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// ---- hand-drawn shapes, seeded ----

using Random = std::mt19937;

int U(Random& random, int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(random);
}

std::vector<CStroke> OneStrokeRectangle(StrokeSynth& synth, Random& r, CPoint tl, int size) {
    const CPoint br(tl.x + U(r, size / 3, size), tl.y - U(r, size / 3, size));
    // The end stops short of the start or runs past it, a little aside.
    const CPoint end(tl.x + U(r, -8, 8), tl.y + U(r, -15, 15));
    return {synth.Polyline({tl, {br.x, tl.y}, br, {tl.x, br.y}, end})};
}

std::vector<CStroke> FourStrokeRectangle(StrokeSynth& synth, Random& r, CPoint tl, int size) {
    const CPoint br(tl.x + U(r, size / 3, size), tl.y - U(r, size / 3, size));
    const CPoint corners[4] = {tl, {br.x, tl.y}, br, {tl.x, br.y}};
    std::vector<CStroke> out;
    for (int k = 0; k < 4; ++k) {
        const CPoint a = corners[k];
        const CPoint b = corners[(k + 1) % 4];
        const double dx = b.x - a.x;
        const double dy = b.y - a.y;
        const double length = std::hypot(dx, dy);
        // Each side starts and ends a little before or past its corners.
        auto along = [&](CPoint p, int by) {
            return CPoint(p.x + static_cast<int32_t>(std::lround(dx / length * by)),
                          p.y + static_cast<int32_t>(std::lround(dy / length * by)));
        };
        const int before = U(r, -6, 12);
        const int past = U(r, -6, 12);
        out.push_back(synth.Line(along(a, -before), along(b, past)));
        synth.Pause(0.3);
    }
    return out;
}

std::vector<CStroke> Ellipse(StrokeSynth& synth, Random& r, CPoint tl, int size) {
    const int radius = U(r, size / 4, size / 2);
    return {RoughEllipse(synth, r, CPoint(tl.x + radius, tl.y - radius), radius, radius * 4 / 5)};
}

std::vector<CStroke> Road(StrokeSynth& synth, Random& r, CPoint tl, int size) {
    const int fromY = U(r, 0, size / 2);
    const int toX = U(r, size / 2, size);
    const int toY = U(r, 0, size / 2);
    const CPoint from(tl.x, tl.y - fromY);
    const CPoint to(tl.x + toX, tl.y - toY);
    const int width = U(r, 40, 80);
    const int shiftFrom = U(r, -10, 10);
    const int shiftTo = U(r, -10, 10);
    std::vector<CStroke> out;
    out.push_back(synth.Line(from, to));
    synth.Pause(0.3);
    out.push_back(synth.Line({from.x + shiftFrom, from.y - width}, {to.x + shiftTo, to.y - width}));
    return out;
}

std::vector<CStroke> Hatch(StrokeSynth& synth, Random& r, CPoint tl, int) {
    return RoughHatchFrom(synth, r, CPoint(tl.x + 100, tl.y - 400));
}

std::vector<CStroke> BentLine(StrokeSynth& synth, Random& r, CPoint tl, int size) {
    const int ya = U(r, 0, size);
    const int yb = U(r, 0, size);
    const int yc = U(r, 0, size);
    return {synth.Polyline({{tl.x, tl.y - ya}, {tl.x + size / 2, tl.y - yb}, {tl.x + size, tl.y - yc}})};
}

// A label of three to five zig-zag letters, written in Write mode.
std::vector<CStroke> Label(StrokeSynth& synth, Random& r, CPoint tl, int) {
    std::vector<CStroke> out;
    const int letters = U(r, 3, 5);
    for (int k = 0; k < letters; ++k) {
        out.push_back(synth.ZigZag(tl + CSize(90 * k, -U(r, 0, 10)), 4, 15, 80));
        synth.Pause(0.3);
    }
    return out;
}

// A dot: a tick a few units long on each axis.
std::vector<CStroke> Dot(StrokeSynth& synth, Random& r, CPoint tl, int) {
    const int d = U(r, 6, 9);
    return {synth.Line(tl, {tl.x + d, tl.y - d})};
}

using ShapeMaker = std::vector<CStroke> (*)(StrokeSynth&, Random&, CPoint, int);
enum Shape { ShapeLabel = 6, ShapeDot = 7 };
const ShapeMaker Shapes[] = {
    OneStrokeRectangle, FourStrokeRectangle, Ellipse, Road, Hatch, BentLine, Label, Dot};
const char* const ShapeNames[] = {
    "one-stroke rectangle", "four-stroke rectangle", "ellipse", "road", "hatch", "line", "label", "dot"};

// The strokes of a sketch of count objects, object by object, each at its
// place on a grid, with the times a hand takes; then a label written beside
// the second object, one written over the first from where it was begun, a
// dot in the next free cell and a label in the cell after it, written last.
struct DrawnSketch {
    std::vector<std::vector<CStroke>> objects;
    std::vector<int> shapes;
};

DrawnSketch MakeSketch(uint32_t seed, int count) {
    StrokeSynth synth(seed);
    Random random(seed * 7919u);
    DrawnSketch sketch;
    auto cell = [](int k) { return CPoint(400 + 2300 * (k % 4), -400 - 2300 * (k / 4)); };
    auto add = [&](int shape, CPoint tl) {
        sketch.objects.push_back(Shapes[shape](synth, random, tl, 1200));
        sketch.shapes.push_back(shape);
        synth.PauseBetweenObjects();
    };
    for (int k = 0; k < count; ++k)
        add((k + static_cast<int>(seed)) % 6, cell(k));
    add(ShapeLabel, cell(1) + CSize(1350, -200));
    // Written over the first object, from where its drawing began.
    add(ShapeLabel, cell(0) + CSize(6, -6));
    add(ShapeDot, cell(count) + CSize(600, -600));
    add(ShapeLabel, cell(count + 1) + CSize(100, -300));
    return sketch;
}

// The shape of the drawn object whose first point was drawn nearest to the
// time given.
int ShapeDrawnAt(const DrawnSketch& sketch, double seconds) {
    int best = -1;
    double nearest = 1e30;
    for (size_t k = 0; k < sketch.objects.size(); ++k) {
        const double d = std::fabs(sketch.objects[k].front().m_PointList.front().Time.GetSeconds() - seconds);
        if (d < nearest) {
            nearest = d;
            best = sketch.shapes[k];
        }
    }
    return nearest < 1.0 ? best : -1;
}

// ---- what a path made of the sketch ----

struct Reading {
    int type = 0;
    double area = 0; // regions only
    int shape = -1;  // what was drawn, when known
};

Reading ReadingOf(CSObject& o) {
    return {o.m_Type, o.m_Type == ObjRegion ? o.GetArea() : 0.0};
}

std::vector<Reading> ReadingsOf(CPendrixDoc& doc) {
    std::vector<Reading> out;
    for (const auto& o : doc.Sketch().Objects())
        out.push_back(ReadingOf(*o));
    return out;
}

// The labels a record's header counts.
int TextsOf(const fs::path& record) {
    CPendrixDoc reader;
    std::FILE* in = std::fopen(record.c_str(), "r");
    EXPECT_NE(in, nullptr) << record;
    if (!in) return -1;
    int regions = 0, lines = 0, points = 0, texts = 0;
    std::string annotation;
    reader.Session().ReadDBHeader(in, &regions, &lines, &points, &texts, annotation);
    std::fclose(in);
    return texts;
}

// The line and region objects as a record's object table lists them.
std::vector<Reading> TableOf(const fs::path& record) {
    CPendrixDoc reader;
    CDBRecord r;
    std::FILE* in = std::fopen(record.c_str(), "r");
    EXPECT_NE(in, nullptr) << record;
    if (!in) return {};
    reader.Session().ReadDBRecordInto(in, record.filename().string(), r);
    std::fclose(in);
    std::vector<Reading> out;
    for (const CObjDescription& d : r.m_ObjDescriptions)
        out.push_back({d.Type, d.Type == ObjRegion && !d.AreaLength.empty() ? d.AreaLength.front() : 0.0});
    return out;
}

bool SameReading(const Reading& a, const Reading& b) {
    if (a.type != b.type) return false;
    if (a.type != ObjRegion) return true;
    return std::fabs(a.area - b.area) <= 0.01 * std::max(a.area, b.area);
}

// A document with the fake views of a sketch window.
struct Sketch {
    Sketch() { doc.AttachViews(&views); }
    ~Sketch() { doc.AttachViews(nullptr); }
    CPendrixDoc doc;
    FakeViews views;
};

// As the user draws: labels are written in Write mode.
void Draw(CPendrixDoc& doc, const DrawnSketch& sketch) {
    for (size_t k = 0; k < sketch.objects.size(); ++k) {
        doc.Editor().SetMode(sketch.shapes[k] == ShapeLabel ? ModeWrite : ModeSketch);
        for (const CStroke& s : sketch.objects[k])
            EXPECT_TRUE(doc.Editor().PenUp(s).accepted);
    }
    doc.Editor().SetMode(ModeSketch);
}

// A short stroke far from the sketch, drawn after it, begins an object of
// its own: its pen-up assesses the object drawn last.
void DrawProbe(CPendrixDoc& doc) {
    StrokeSynth synth(1, 10000.0);
    EXPECT_TRUE(doc.Editor().PenUp(synth.Line({9000, -9800}, {9600, -9800})).accepted);
}

void SaveTo(CPendrixDoc& doc, const fs::path& path) {
    ASSERT_TRUE(doc.SaveDumpFileAs(path.string()));
}

void Open(CPendrixDoc& doc, const fs::path& path) {
    std::FILE* in = std::fopen(path.c_str(), "r+");
    ASSERT_NE(in, nullptr);
    ASSERT_EQ(doc.ReadDumpFile(in, 1), 1);
    GetPendrixApp().m_DumpFile.Release();
}

class ProcessingPathsTest : public ::testing::Test {
protected:
    ProcessingPathsTest() : folder(CurrentTestFolderName("pendrix-paths-")) {
        GetSettings().AutoDetectText = 0;
        fs::create_directory(DB());
        fs::create_directory(folder.Path() / "opened");
    }
    fs::path DB() const { return folder.Path() / "database"; }
    void PointAtDB(CPendrixDoc& d) const {
        d.m_Query.m_BaseFolder = folder.Path().string() + "/";
        d.m_Query.m_DBFolder = "database/";
        d.m_ConfirmStore = 0;
    }

    ScopedAppFolder app;
    ScopedMessageCapture messages;
    TempFolder folder;
};

// ---- the paths over seeded sketches ----

// Which of the pen-up's objects a path can give: all of them in the sketch,
// all but the labels once a dump file (which keeps no labels) was read, the
// lines and regions in a record's object table.
enum class Kept { All, NoLabels, LinesAndRegions };

bool IsKept(Kept kept, int type) {
    switch (kept) {
    case Kept::All:
        return true;
    case Kept::NoLabels:
        return type != ObjText;
    case Kept::LinesAndRegions:
        return type == ObjLine || type == ObjRegion;
    }
    return true;
}

TEST_F(ProcessingPathsTest, EveryPathGivesTheObjectsThePenUpGives) {
    const int seeds = 10;
    const int count = 10;
    int compared = 0;
    int differing = 0;
    std::ostringstream differences;
    auto compare = [&](const char* path, uint32_t seed, const std::vector<Reading>& expected,
                       const std::vector<Reading>& got, Kept kept) {
        std::vector<Reading> want;
        for (const Reading& r : expected)
            if (IsKept(kept, r.type)) want.push_back(r);
        compared += static_cast<int>(want.size());
        if (got.size() != want.size()) {
            differing += static_cast<int>(want.size());
            differences << path << ", seed " << seed << ": " << got.size() << " objects, not " << want.size()
                        << "\n";
            return;
        }
        for (size_t k = 0; k < want.size(); ++k)
            if (!SameReading(got[k], want[k])) {
                ++differing;
                differences << path << ", seed " << seed << ", "
                            << (want[k].shape >= 0 ? ShapeNames[want[k].shape] : "object") << " " << k
                            << ": type " << got[k].type << " area " << got[k].area << ", pen-up: type "
                            << want[k].type << " area " << want[k].area << "\n";
            }
    };

    int regions = 0;
    int labels = 0;
    std::vector<std::vector<Reading>> penUps;
    std::vector<DrawnSketch> sketches;
    for (uint32_t seed = 1; seed <= seeds; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        sketches.push_back(MakeSketch(seed, count));
        const DrawnSketch& sketch = sketches.back();
        const size_t drawn = sketch.objects.size();

        // The pen-up: every object assessed when the next one began, then
        // processed as the query processes it.
        std::vector<Reading> penUp;
        {
            Sketch s;
            Draw(s.doc, sketch);
            DrawProbe(s.doc);
            s.doc.OnUpdateAllObjects();
            // Each object named by the drawing it began with; a dot may be
            // gone, nothing else.
            for (const auto& o : s.doc.Sketch().Objects()) {
                Reading r = ReadingOf(*o);
                r.shape = ShapeDrawnAt(sketch, o->m_StartTime.GetSeconds());
                penUp.push_back(r);
            }
            ASSERT_GE(penUp.size(), drawn);
            ASSERT_LE(penUp.size(), drawn + 1);
            penUp.pop_back(); // the probe
            for (const Reading& r : penUp) {
                regions += r.type == ObjRegion;
                labels += r.type == ObjText;
                if (r.shape == ShapeLabel) EXPECT_EQ(r.type, ObjText);
            }
            // The area kept is the area of the outline as analysed.
            for (const auto& o : s.doc.Sketch().Objects())
                if (o->m_Type == ObjRegion) {
                    const double kept = o->GetArea();
                    EXPECT_DOUBLE_EQ(kept, o->RecalcArea()) << "object " << o->m_ObjectNumber;
                }
            penUps.push_back(penUp);
        }

        {
            // Assessed by the later pen-ups alone.
            Sketch s;
            Draw(s.doc, sketch);
            DrawProbe(s.doc);
            std::vector<Reading> got = ReadingsOf(s.doc);
            if (!got.empty()) got.pop_back(); // the probe
            compare("later pen-ups", seed, penUp, got, Kept::All);
        }

        const fs::path saved = folder.Path() / ("sketch" + std::to_string(seed) + ".dmp");
        {
            // Update Objects with the last object never assessed.
            Sketch s;
            Draw(s.doc, sketch);
            s.doc.OnUpdateAllObjects();
            compare("Update Objects", seed, penUp, ReadingsOf(s.doc), Kept::All);
            for (const auto& o : s.doc.Sketch().Objects())
                if (o->m_Type != ObjText)
                    EXPECT_EQ(o->HasElements(), 1) << "object " << o->m_ObjectNumber << " has its geometry";

            // Everything reset, then processed again.
            s.doc.ResetAllObjects();
            s.doc.OnUpdateAllObjects();
            compare("reset and Update Objects", seed, penUp, ReadingsOf(s.doc), Kept::All);

            // Turned by 0 degrees, which resets every object, and processed.
            s.views.rotationAngle = 0;
            s.doc.OnRotateSketch();
            s.doc.OnUpdateAllObjects();
            compare("Rotate Sketch by 0 and Update Objects", seed, penUp, ReadingsOf(s.doc), Kept::All);

            SaveTo(s.doc, saved);
        }
        {
            // The switch to the object view processes every object afresh.
            Sketch s;
            Draw(s.doc, sketch);
            s.doc.m_ForceAll = 1;
            s.doc.OnUpdateAllObjects();
            compare("object view", seed, penUp, ReadingsOf(s.doc), Kept::All);
        }
        {
            // Saved, opened and processed again.
            Sketch s;
            Open(s.doc, saved);
            s.doc.OnUpdateAllObjects();
            compare("Save, Open and Update Objects", seed, penUp, ReadingsOf(s.doc), Kept::NoLabels);
        }
        {
            // Opened and stored at once.
            Sketch s;
            Open(s.doc, saved);
            PointAtDB(s.doc);
            s.doc.m_Query.m_DBFolder = "opened/";
            s.doc.StoreSketchInDB(0);
        }
        {
            // Stored straight after drawing.
            Sketch s;
            PointAtDB(s.doc);
            Draw(s.doc, sketch);
            s.doc.StoreSketchInDB(0);
        }
        {
            // Drawn and made into random datasets that vary nothing: every
            // record holds the objects of the pen-up, its labels as labels.
            Sketch s;
            Draw(s.doc, sketch);
            CRandomDBModel r;
            r.Init(GetPendrixApp());
            r.m_DeltaX = r.m_DeltaY = r.m_ObjectRotation = r.m_ObjectScale = r.m_SketchRotation = r.m_SketchScale = 0;
            r.m_RecordCount = 2;
            r.m_MainFolder = folder.Path().string();
            r.m_Name = "random" + std::to_string(seed);
            fs::create_directory(folder.Path() / r.m_Name);
            DatabaseTools::GenerateRandomDatasets(s.doc, r, seed);
            const std::vector<std::string> made = Files::ListDumpFiles((folder.Path() / r.m_Name).string());
            EXPECT_EQ(made.size(), 2u);
            int penUpLabels = 0;
            for (const Reading& p : penUp)
                penUpLabels += p.type == ObjText;
            for (const std::string& name : made) {
                compare("Create Random Datasets", seed, penUp, TableOf(folder.Path() / r.m_Name / name),
                        Kept::LinesAndRegions);
                EXPECT_EQ(TextsOf(folder.Path() / r.m_Name / name), penUpLabels) << name;
            }
        }
    }
    // The records, as stored and as reprocessed with unchanged settings.
    const std::vector<std::string> records = Files::ListDumpFiles(DB().string());
    ASSERT_EQ(records.size(), static_cast<size_t>(seeds));
    std::vector<std::vector<Reading>> stored;
    for (const std::string& name : records)
        stored.push_back(TableOf(DB() / name));
    {
        Sketch worker;
        const DatabaseTools::ReprocessOutcome outcome =
            DatabaseTools::ReprocessFolder(worker.doc, DB().string());
        EXPECT_EQ(outcome.rewritten, seeds);
    }
    for (uint32_t seed = 1; seed <= seeds; ++seed) {
        const std::vector<Reading>& penUp = penUps[seed - 1];
        const Kept table = Kept::LinesAndRegions;
        compare("Store", seed, penUp, stored[seed - 1], table);
        compare("Open and Store", seed, penUp, TableOf(folder.Path() / "opened" / records[seed - 1]), table);
        compare("Reprocess", seed, penUp, TableOf(DB() / records[seed - 1]), table);
    }

    EXPECT_EQ(differing, 0) << "of " << compared << "\n" << differences.str();
    EXPECT_GE(regions, seeds * count / 2) << "closed shapes and hatches are regions";
    EXPECT_EQ(labels, 3 * seeds) << "every label written is a label";
    RecordProperty("differing", differences.str());
    if (differing > 0) std::printf("%s", differences.str().c_str());
}

// ---- recorded input ----

int Messages(const std::vector<std::string>& texts, const std::string& text) {
    return static_cast<int>(std::count(texts.begin(), texts.end(), text));
}

TEST_F(ProcessingPathsTest, AFourStrokeRectangleDrawnLastIsARegionOnceProcessed) {
    // A map of ten objects drawn with the mouse; the last four strokes are a
    // rectangle whose corners meet within 9 units. Nothing is drawn after it.
    const std::vector<CStroke> strokes = LoadPenFixture("processing/rect4-last-object-without-kernels.txt");
    Sketch s;
    for (const CStroke& stroke : strokes)
        ASSERT_TRUE(s.doc.Editor().PenUp(stroke).accepted);
    ASSERT_EQ(s.doc.Sketch().GetObjectCount(), 10);
    CSObject* last = s.doc.Sketch().LastObject();
    ASSERT_EQ(last->GetStrokeCount(), 4);
    EXPECT_EQ(last->m_NeedsAssessment, 1) << "no pen-up has assessed it";

    s.doc.OnUpdateAllObjects();
    EXPECT_EQ(last->m_Type, ObjRegion);
    EXPECT_EQ(last->m_Regions.size(), 1u);
    for (const auto& o : s.doc.Sketch().Objects())
        EXPECT_EQ(o->HasElements(), 1) << "object " << o->m_ObjectNumber << " has its geometry";
    EXPECT_EQ(Messages(messages.Texts(), "Error in: CSObject::FindTMBRs()\nRegion List is empty!"), 0);
    EXPECT_EQ(s.doc.m_ObjectsLight, LightGreen);

    // Stored: the header counts the rows of the object table.
    PointAtDB(s.doc);
    s.doc.StoreSketchInDB(0);
    const std::vector<std::string> records = Files::ListDumpFiles(DB().string());
    ASSERT_EQ(records.size(), 1u);
    std::FILE* in = std::fopen((DB() / records[0]).c_str(), "r");
    ASSERT_NE(in, nullptr);
    int regions = 0, lines = 0, points = 0, texts = 0;
    std::string annotation;
    s.doc.Session().ReadDBHeader(in, &regions, &lines, &points, &texts, annotation);
    std::fclose(in);
    const std::vector<Reading> rows = TableOf(DB() / records[0]);
    EXPECT_EQ(regions + lines, static_cast<int>(rows.size()));
    EXPECT_EQ(regions + lines, 10);
    EXPECT_TRUE(messages.Texts().empty()) << messages.Texts().front();
}

TEST_F(ProcessingPathsTest, AOneStrokeRectangleSavedAsARegionOpensAsARegion) {
    // Saved after its assessment: the closing point the analysis added
    // carries the removal flag. The stroke read back is shown closed by it;
    // drawn, it ends 21 units from its start, and is analysed as drawn.
    const fs::path path = folder.Path() / "region.dmp";
    fs::copy_file(fs::path(PENDRIX_SOURCE_DIR) / "tests/data/processing/region-saved-reopened-as-line.dmp",
                  path);
    Sketch s;
    Open(s.doc, path);
    ASSERT_EQ(s.doc.Sketch().GetObjectCount(), 2);
    CSObject* rectangle = s.doc.Sketch().FirstObject();
    const PPointList& shown = rectangle->m_StrokeList.front()->m_PointList;
    ASSERT_EQ(shown.size(), 18u);
    EXPECT_EQ(shown.back().Pt(), shown.front().Pt()) << "closed";
    EXPECT_NE(shown.back().Flag & PF_REMOVE, 0);
    EXPECT_EQ(std::count_if(shown.begin(), shown.end(), [](const PPoint& p) { return p.Flag & PF_REMOVE; }), 1);
    s.doc.OnUpdateAllObjects();
    EXPECT_EQ(rectangle->m_Type, ObjRegion);
    ASSERT_EQ(rectangle->m_Regions.size(), 1u);
    EXPECT_EQ(s.doc.Sketch().LastObject()->m_Type, ObjLine);
    const double area = rectangle->GetArea();

    // Processed again and saved and opened once more: the same region.
    s.doc.ResetAllObjects();
    s.doc.OnUpdateAllObjects();
    EXPECT_EQ(rectangle->m_Type, ObjRegion);
    EXPECT_NEAR(rectangle->GetArea(), area, 0.01 * area);
    const fs::path again = folder.Path() / "again.dmp";
    SaveTo(s.doc, again);
    Sketch t;
    Open(t.doc, again);
    t.doc.OnUpdateAllObjects();
    EXPECT_EQ(t.doc.Sketch().FirstObject()->m_Type, ObjRegion);
    EXPECT_NEAR(t.doc.Sketch().FirstObject()->GetArea(), area, 0.01 * area);
    EXPECT_TRUE(messages.Texts().empty()) << messages.Texts().front();
}

// The flag of the drawn point at p in the object's strokes (the points the
// analysis added are passed over); -1 when no point is there.
int FlagAt(const CSObject& o, CPoint p) {
    for (const StrokePtr& s : o.m_StrokeList)
        for (const PPoint& q : s->m_PointList)
            if (q.Pt() == p && !(q.Flag & PF_REMOVE)) return q.Flag;
    return -1;
}

TEST_F(ProcessingPathsTest, ACutMarkLeftOnADrawnPointIsGoneWhenTheRegionIsAnalysedAgain) {
    // A building in four strokes; the top side runs on past the corner
    // straight through the corner the right side was drawn with (a hook
    // that comes down onto it), so the first analysis marks that drawn
    // corner as a cut point.
    const CPoint corner(3000, -1000);
    StrokeSynth synth(5);
    synth.jitter = 0;
    const std::vector<CStroke> strokes = {
        synth.Polyline({{1000, -1003}, {3030, -1000}}),
        synth.Polyline({{3014, -986}, corner, {3000, -2000}, {2996, -2012}}),
        synth.Polyline({{3008, -2000}, {1000, -2002}}),
        synth.Polyline({{1003, -2010}, {1000, -990}}),
    };
    Sketch s;
    for (const CStroke& stroke : strokes) {
        ASSERT_TRUE(s.doc.Editor().PenUp(stroke).accepted);
        synth.Pause(0.3);
    }
    CSObject* building = s.doc.Sketch().LastObject();
    ASSERT_EQ(building->GetStrokeCount(), 4);
    ASSERT_EQ(FlagAt(*building, corner) & PF_NODE, 0) << "a drawn point, not an end";
    synth.PauseBetweenObjects();
    DrawProbe(s.doc);
    s.doc.OnUpdateAllObjects();
    ASSERT_EQ(building->m_Type, ObjRegion);
    const double area = building->GetArea();
    EXPECT_NEAR(area, 1000.0 * 2000.0, 0.05 * 2.0e6);
    ASSERT_NE(FlagAt(*building, corner) & PF_NODE, 0) << "the first analysis cut the side there";

    // Reset: the strokes are as drawn again, the mark included.
    s.doc.ResetAllObjects();
    EXPECT_EQ(FlagAt(*building, corner) & PF_NODE, 0);
    s.doc.OnUpdateAllObjects();
    EXPECT_EQ(building->m_Type, ObjRegion);
    EXPECT_DOUBLE_EQ(building->GetArea(), area);

    // The file keeps the mark with the point; the sketch read back is
    // analysed from the strokes as drawn all the same.
    const fs::path path = folder.Path() / "building.dmp";
    SaveTo(s.doc, path);
    int savedFlag = -1;
    {
        std::FILE* in = std::fopen(path.c_str(), "r");
        ASSERT_NE(in, nullptr);
        char line[200];
        while (std::fgets(line, sizeof line, in)) {
            int x = 0, y = 0, pen = 0, flag = 0;
            float t = 0;
            if (std::sscanf(line, "%d %d %d %f %d", &x, &y, &pen, &t, &flag) == 5 && CPoint(x, y) == corner)
                savedFlag = flag;
        }
        std::fclose(in);
    }
    EXPECT_NE(savedFlag & PF_NODE, 0) << savedFlag;
    Sketch t;
    Open(t.doc, path);
    CSObject* read = t.doc.Sketch().FirstObject();
    EXPECT_EQ(FlagAt(*read, corner) & PF_NODE, 0);
    t.doc.OnUpdateAllObjects();
    EXPECT_EQ(read->m_Type, ObjRegion);
    EXPECT_DOUBLE_EQ(read->GetArea(), area);
    EXPECT_TRUE(messages.Texts().empty()) << messages.Texts().front();
}

// A hatch whose strokes cross one another closes small loops; read as a
// hatch, it is the region round all its strokes, and its area is that
// region's, not the small loops' found on the way.
TEST_F(ProcessingPathsTest, AHatchWhoseStrokesCrossHasTheAreaOfItsOutline) {
    Sketch s;
    StrokeSynth synth(9);
    synth.jitter = 0;
    const std::vector<std::pair<CPoint, CPoint>> strokes = {
        {{1000, -1000}, {1230, -1500}}, {{1100, -1000}, {1190, -1500}}, {{1230, -1000}, {1130, -1500}},
        {{1300, -1000}, {1390, -1500}}, {{1400, -1000}, {1490, -1500}}, {{1500, -1000}, {1590, -1500}}};
    for (const auto& [a, b] : strokes) {
        ASSERT_TRUE(s.doc.Editor().PenUp(synth.Line(a, b)).accepted);
        synth.Pause(0.3);
    }
    synth.PauseBetweenObjects();
    DrawProbe(s.doc);
    s.doc.OnUpdateAllObjects();
    CSObject* hatch = s.doc.Sketch().FirstObject();
    ASSERT_EQ(hatch->GetStrokeCount(), 6);
    ASSERT_EQ(hatch->m_Type, ObjRegion);
    const double kept = hatch->GetArea();
    EXPECT_DOUBLE_EQ(kept, hatch->RecalcArea());
    EXPECT_GT(kept, 0.5 * 500 * 590);
}

// ---- text labels ----

std::vector<CStroke> Letters(StrokeSynth& synth, CPoint at, int letters) {
    std::vector<CStroke> out;
    for (int k = 0; k < letters; ++k) {
        out.push_back(synth.ZigZag(at + CSize(90 * k, 0), 4, 15, 80));
        synth.Pause(0.3);
    }
    return out;
}

TEST_F(ProcessingPathsTest, AWrittenLabelIsCountedAsTextByTheLights) {
    Sketch s;
    StrokeSynth synth(3);
    s.doc.Editor().PenUp(synth.Circle({1500, -1500}, 400));
    synth.PauseBetweenObjects();
    s.doc.Editor().PenUp(synth.Rectangle({2500, -1000}, {3300, -1800}));
    synth.PauseBetweenObjects();
    s.doc.Editor().PenUp(synth.Polyline({{500, -2500}, {2000, -2800}, {3500, -2600}}));
    synth.PauseBetweenObjects();
    s.doc.OnUpdateAllObjects();
    ASSERT_EQ(s.doc.m_ObjectsLight, LightGreen);

    s.doc.Editor().SetMode(ModeWrite);
    for (const CStroke& letter : Letters(synth, {1400, -1550}, 2))
        s.doc.Editor().PenUp(letter);
    synth.PauseBetweenObjects();
    s.doc.Editor().SetMode(ModeSketch);
    CSObject* label = s.doc.Sketch().LastObject();
    ASSERT_EQ(label->m_Type, ObjText);
    s.doc.OnUpdateAllObjects();
    EXPECT_EQ(label->m_Type, ObjText);
    EXPECT_EQ(s.doc.m_ObjectsLight, LightGreen);
    s.doc.OnUpdateAllRelations();
    EXPECT_EQ(s.doc.m_RelationsLight, LightGreen);

    // The label deleted, then everything else: grey, nothing to process.
    s.doc.DeleteObject(label);
    EXPECT_EQ(s.doc.m_ObjectsLight, LightGreen);
    while (s.doc.Sketch().GetObjectCount() > 0)
        s.doc.DeleteObject(s.doc.Sketch().FirstObject());
    EXPECT_EQ(s.doc.m_ObjectsLight, LightGrey);
    EXPECT_EQ(s.doc.m_RelationsLight, LightGrey);
    EXPECT_TRUE(messages.Texts().empty()) << messages.Texts().front();
}

TEST_F(ProcessingPathsTest, WeightsComeBackAndWhatTheFileCannotKeepIsNamed) {
    Sketch s;
    StrokeSynth synth(4);
    s.doc.Editor().PenUp(synth.Rectangle({1000, -1000}, {2000, -1800}));
    synth.PauseBetweenObjects();
    s.doc.Editor().PenUp(synth.Polyline({{500, -2500}, {2000, -2800}, {3500, -2600}}));
    synth.PauseBetweenObjects();
    // Nothing the file cannot keep: no question before the file is asked for.
    EXPECT_EQ(s.doc.SaveSketchFileAs(), 0);
    EXPECT_TRUE(messages.Texts().empty());
    s.doc.Editor().SetMode(ModeWrite);
    for (const CStroke& letter : Letters(synth, {1200, -1300}, 2))
        s.doc.Editor().PenUp(letter);
    s.doc.Editor().SetMode(ModeSketch);
    s.doc.OnUpdateAllObjects();
    // Weights are given once the relations are processed (processing them
    // sets every weight to 100).
    s.doc.OnUpdateAllRelations();
    CSObject* lake = s.doc.Sketch().FirstObject();
    CSObject* river = std::next(s.doc.Sketch().Objects().begin())->get();
    lake->AddAnnotation("Lake Constance");
    river->AddAnnotation("Rhine");
    lake->m_ShapeFlags = 0x08;
    lake->m_Weight = 70;
    river->m_Weight = 40;
    messages.Answer(MsgAnswer::No);
    EXPECT_EQ(s.doc.SaveSketchFileAs(), 0);
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{
                  "The sketch file does not keep\n  1 text object(s)\n  2 object annotation(s)\n"
                  "  1 chosen object shape(s)\nThey will be missing when the sketch is opened "
                  "again.\nSave anyway?"});
    messages.Clear();

    const fs::path path = folder.Path() / "weights.dmp";
    SaveTo(s.doc, path);
    Sketch t;
    Open(t.doc, path);
    ASSERT_EQ(t.doc.Sketch().GetObjectCount(), 2);
    EXPECT_EQ(t.doc.Sketch().FirstObject()->m_Weight, 70);
    EXPECT_EQ(t.doc.Sketch().LastObject()->m_Weight, 40);
    EXPECT_TRUE(messages.Texts().empty()) << messages.Texts().front();
}

} // namespace
