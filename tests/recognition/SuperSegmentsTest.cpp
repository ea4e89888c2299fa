/*
 * Checks how pen-stroke segments are chained at shared nodes, joined over gaps, and turned into
 * the outline lines of an object. The first fixture builds segment graphs by hand, so expected
 * results follow from plain coordinates. The second sends synthetic strokes through the document's
 * segmentation first and then asks for the same outline lines. Error reports are captured as text
 * in both fixtures, so a test can demand either silence or an exact message. Coordinates have y
 * running negative.
 */
#include "recognition/SuperSegments.h"

#include <gtest/gtest.h>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "platform/Messages.h"
#include "recognition/SketchObject.h"
#include "support/DocTestSupport.h"
#include "support/StrokeSynth.h"

namespace {

// Fills in nothing but the coordinates. A segment made here has no links and no type until Graph
// adds them, which is enough for the gap joining and inside tests.
CSegment Seg(const std::vector<CPoint>& points) {
    CSegment s;
    for (CPoint p : points) {
        PPoint q;
        q.X = p.x;
        q.Y = p.y;
        s.m_PointList.push_back(q);
    }
    return s;
}

// Links every segment end to the ends of other segments at the same node,
// as the object segmentation leaves them, and types the segments.
std::vector<CSegment> Graph(const std::vector<std::vector<CPoint>>& pieces) {
    // Indices in the links are positions in this vector, so the order of the pieces is part of the
    // input. Reordering segs after linking would make the links name other segments.
    std::vector<CSegment> segs;
    for (const auto& p : pieces)
        segs.push_back(Seg(p));
    // A link holds the index of the other segment and that segment's second point from the node,
    // which gives the direction it leaves in. For the T with its node at (500, -500), the tail of
    // the left bar half gets {1, 750, -500} and {2, 500, -750}. Nodes match on exactly equal
    // coordinates, so pieces that end one unit apart stay unlinked.
    for (size_t i = 0; i < segs.size(); ++i) {
        for (int end = 0; end < 2; ++end) {
            const CPoint node = end == 0 ? segs[i].GetHeadPoint(0) : segs[i].GetTailPoint(0);
            for (size_t j = 0; j < segs.size(); ++j) {
                if (j == i) continue;
                SegmentLink link;
                link.Index = static_cast<int>(j);
                CPoint next;
                if (segs[j].GetHeadPoint(0) == node)
                    next = segs[j].GetHeadPoint(1);
                else if (segs[j].GetTailPoint(0) == node)
                    next = segs[j].GetTailPoint(1);
                else
                    continue;
                link.X = next.x;
                link.Y = next.y;
                (end == 0 ? segs[i].m_HeadList : segs[i].m_TailList).push_back(link);
            }
        }
    }
    // Called for its effect on the segment, as the result is dropped; it runs once the links are
    // complete.
    for (CSegment& s : segs)
        s.GetSegmentType();
    return segs;
}

// Expected line given by its two ends and its length. The ends may be met in either order, so a
// case need not know which way a chain was walked.
struct LineShape {
    CPoint first;
    CPoint last;
    double length;
};

struct OutlineCase {
    const char* name;
    std::vector<std::vector<CPoint>> pieces;
    // Return value of GetOutlineLines, kept apart from lines.size() because the two can differ:
    // the piece below 5 percent is still counted in the answer of 2, though one line is left.
    int answer;
    std::vector<LineShape> lines; // longest first
    double strokeLength = 0.0;    // 0: the pieces' total
};

class SuperSegmentsTest : public ::testing::Test {
protected:
    ScopedAppFolder folder;
    ScopedMessageCapture messages;

    // The outline of an object whose segments are the pieces; the stroke
    // length is the pieces' total, as when each piece was drawn: the object
    // holds one straight stroke of that length far away.
    static void Check(const OutlineCase& c, int& answer, std::list<CSLine>& lines) {
        CSObject o;
        auto pieces = Graph(c.pieces);
        double length = 0.0;
        // The sum has to be taken before the pieces are moved into the object below.
        for (CSegment& s : pieces)
            length += s.GetLength();
        if (c.strokeLength > 0) length = c.strokeLength;
        auto stroke = std::make_shared<CStroke>();
        stroke->AddPoint({20000, -20000}, 5, CTimeStamp());
        stroke->AddPoint({20000 + static_cast<int>(std::lround(length)), -20000}, 5, CTimeStamp());
        stroke->UpdateRect();
        o.AddElement(stroke);
        o.m_Segments = std::move(pieces);
        answer = o.GetOutlineLines();
        // Copied, because the object and its list end with this function.
        lines = o.m_OutlineLines;
    }
};

TEST_F(SuperSegmentsTest, OutlineLines) {
    const CPoint n{500, -500};
    // Two limits act on short pieces. The tail of 40 is gone before the answer is counted, hence
    // 1. The tail of 60 passes that step and also exceeds 5 percent of the total 1060, which is
    // 53. In the far pair, 40 is below 5 percent of 1040, which is 52, so it is counted but yields
    // no line. With strokeLength 100 the piece of 3 is below 5, yet 100 is less than 60 percent of
    // 1000, so its short flag is cleared again.
    const std::vector<OutlineCase> cases = {
        {"plus: two lines straight through the node",
         {{{100, -500}, {300, -500}, n},
          {n, {700, -500}, {900, -500}},
          {{500, -100}, {500, -300}, n},
          {n, {500, -700}, {500, -900}}},
         2,
         {{{100, -500}, {900, -500}, 800}, {{500, -100}, {500, -900}, 800}}},
        {"T: the bar runs through, the stem stands alone",
         {{{0, -500}, {250, -500}, n}, {n, {750, -500}, {1000, -500}}, {n, {500, -750}, {500, -1000}}},
         2,
         {{{0, -500}, {1000, -500}, 1000}, {n, {500, -1000}, 500}}},
        {"T whose stem is drawn first",
         {{n, {500, -750}, {500, -1100}}, {{0, -500}, {250, -500}, n}, {n, {750, -500}, {1000, -500}}},
         2,
         {{{0, -500}, {1000, -500}, 1000}, {{500, -1100}, n, 600}}},
        {"a tail of 40 is dropped before chaining",
         {{{0, -500}, {250, -500}, n}, {n, {750, -500}, {1000, -500}}, {n, {500, -540}}},
         1,
         {{{0, -500}, {1000, -500}, 1000}}},
        {"a tail of 60 stays a line of its own",
         {{{0, -500}, {250, -500}, n}, {n, {750, -500}, {1000, -500}}, {n, {500, -560}}},
         2,
         {{{0, -500}, {1000, -500}, 1000}, {n, {500, -560}, 60}}},
        {"two straight pairs end the diagonal arriving at their node",
         {{{76, -76}, n},
          {{100, -500}, {300, -500}, n},
          {n, {700, -500}, {900, -500}},
          {{500, -100}, {500, -300}, n},
          {n, {500, -700}, {500, -900}}},
         3,
         {{{100, -500}, {900, -500}, 800}, {{500, -100}, {500, -900}, 800}, {{76, -76}, n, 599.6}}},
        {"two far strokes: longest first",
         {{{100, -100}, {400, -100}}, {{100, -2000}, {900, -2000}}},
         2,
         {{{100, -2000}, {900, -2000}, 800}, {{100, -100}, {400, -100}, 300}}},
        {"aligned strokes 50 apart are joined",
         {{{100, -500}, {300, -500}, {500, -500}}, {{550, -500}, {750, -500}, {950, -500}}},
         1,
         {{{100, -500}, {950, -500}, 850}}},
        {"the second stroke turned by 50 degrees is not joined",
         {{{100, -500}, {300, -500}, {500, -500}}, {{550, -500}, {679, -654}, {807, -807}}},
         2,
         {{{550, -500}, {807, -807}, 400.5}, {{100, -500}, {500, -500}, 400}}},
        {"a piece below 5 percent of the stroke length is no line",
         {{{100, -500}, {600, -500}, {1100, -500}}, {{100, -3000}, {140, -3000}}},
         2,
         {{{100, -500}, {1100, -500}, 1000}}},
        // The short flags are cleared again when the stroke length is below
        // 60 percent of what the long pieces add up to.
        {"a short piece kept when the strokes are much shorter than the pieces",
         {{{100, -500}, {600, -500}, {1100, -500}}, {{100, -3000}, {103, -3000}}},
         2,
         {{{100, -500}, {1100, -500}, 1000}, {{100, -3000}, {103, -3000}, 3}},
         100.0},
        {"one free segment", {{{100, -500}, {600, -500}}}, 1, {{{100, -500}, {600, -500}, 500}}},
    };
    for (const OutlineCase& c : cases) {
        SCOPED_TRACE(c.name);
        int answer = 0;
        std::list<CSLine> lines;
        Check(c, answer, lines);
        EXPECT_EQ(answer, c.answer);
        // Fatal, because the loop below steps through both lists together and would run past the
        // end of the shorter one.
        ASSERT_EQ(lines.size(), c.lines.size());
        auto it = lines.begin();
        for (const LineShape& want : c.lines) {
            CSLine& got = *it++;
            const CPoint a = got.m_PointList.front().Pt();
            const CPoint b = got.m_PointList.back().Pt();
            // A line may run either way.
            EXPECT_TRUE((a == want.first && b == want.last) || (a == want.last && b == want.first))
                << a.x << "," << a.y << " - " << b.x << "," << b.y;
            // A joined gap counts towards the length: the strokes 50 apart give 400 + 50 + 400 =
            // 850.
            EXPECT_NEAR(got.GetLength(), want.length, 2.0);
            // Two chained pieces both contain the node they share, so the finished line must have
            // dropped one of the copies.
            for (auto p = got.m_PointList.begin(); std::next(p) != got.m_PointList.end(); ++p)
                EXPECT_FALSE(p->Pt() == std::next(p)->Pt()) << "doubled node point";
        }
    }
    // The streamed part is evaluated only when the expectation fails, so front() is not reached on
    // an empty list.
    EXPECT_TRUE(messages.Texts().empty()) << messages.Texts().front();
}

// Tests the choice of the way on at a node. The chain arrives from west at n, and the answer is
// the index stored in the chosen candidate, not its position in the vector.
TEST_F(SuperSegmentsTest, PreferedSegment) {
    const CPoint n{0, 0};
    const CPoint west{-100, 0}; // arriving eastwards
    struct Case {
        const char* name;
        std::vector<SegmentCandidate> candidates;
        int answer;
    };
    // A candidate lists its point, its turn in degrees, its length, its index and a last number
    // that is 1 for a free end. In the second case candidate 7 turns by 3 and candidate 8 by 5,
    // yet 8 wins because the free end halves the score of 7. Candidates opposite each other, such
    // as (0, 100) and (0, -100), form a straight pair of their own and are not available as a
    // continuation.
    const std::vector<Case> cases = {
        {"straight on beats a right angle", {{0, 100, 90, 500, 7, 3}, {100, 0, 0, 500, 8, 3}}, 8},
        {"a free end counts half", {{100, 5, 3, 500, 7, 1}, {100, -8, 5, 500, 8, 3}}, 8},
        {"a short candidate counts by its length", {{100, 2, 1, 100, 7, 3}, {100, -5, 3, 500, 8, 3}}, 8},
        {"exactly the straight limit scores 0 at first, then the least turn wins",
         {{100, 18, 10, 500, 7, 3}, {0, 100, 90, 500, 8, 3}, {-50, 100, 120, 500, 9, 3}},
         7},
        {"two straight pairs: no continuation",
         {{100, 100, 45, 500, 1, 3},
          {-100, -100, 135, 500, 2, 3},
          {100, -100, 45, 500, 3, 3},
          {-100, 100, 135, 500, 4, 3}},
         -1},
        {"one straight pair leaves the third candidate",
         {{0, 100, 90, 500, 1, 3}, {0, -100, 90, 500, 2, 3}, {100, 50, 26.6, 500, 3, 3}},
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<SegmentCandidate> candidates = c.candidates;
        EXPECT_EQ(GetPreferedSegment(candidates, west, n), c.answer);
    }
    EXPECT_TRUE(messages.Texts().empty());
    // An empty vector gives the same -1 as a node without continuation; the message is what tells
    // the two apart.
    std::vector<SegmentCandidate> none;
    EXPECT_EQ(GetPreferedSegment(none, west, n), -1);
    EXPECT_EQ(messages.Texts().back(), "Error in: GetPreferedSegment()\nArray is empty!");
}

TEST_F(SuperSegmentsTest, GapJoiningCasesAndSquares) {
    // S runs from (1000, -500) to (1400, -500); C lies on the same line.
    const std::vector<CPoint> s{{1000, -500}, {1200, -500}, {1400, -500}};
    struct Case {
        const char* name;
        std::vector<CPoint> c;
        int count;
        std::vector<CPoint> joined; // the first, second-to-last and last point
    };
    // The search square reaches 150 from an end of S, and its two sides differ. Case 1 has C
    // ending at 850, exactly 150 before 1000, and is joined. After S's last point at 1400, 1549 is
    // joined and 1550 is not. The numbers in the names say which ends meet, and so which piece is
    // reversed: in case 4 the result runs 1900, 1450, 1400, 1200, 1000, with S turned round.
    const std::vector<Case> cases = {
        {"1: C's last at the far edge of the square before S's first",
         {{450, -500}, {850, -500}},
         1,
         {{450, -500}, {1200, -500}, {1400, -500}}},
        {"2: C's first near S's first",
         {{990, -500}, {600, -500}},
         1,
         {{600, -500}, {1200, -500}, {1400, -500}}},
        {"3: C's first near S's last",
         {{1549, -500}, {1900, -500}},
         1,
         {{1000, -500}, {1549, -500}, {1900, -500}}},
        {"3: a gap of 150 is outside the square", {{1550, -500}, {1900, -500}}, 2, {}},
        {"4: C's last near S's last",
         {{1900, -500}, {1450, -500}},
         1,
         {{1900, -500}, {1200, -500}, {1000, -500}}},
        {"parallel, 20 aside: within the aperture",
         {{1450, -480}, {1900, -480}},
         1,
         {{1000, -500}, {1450, -480}, {1900, -480}}},
        {"parallel, 60 aside: outside the aperture", {{1450, -440}, {1900, -440}}, 2, {}},
        {"deflected by 56: no join", {{1405, -505}, {1600, -800}}, 2, {}},
        {"deflected by 40 with its end in the buffer square",
         {{1405, -500}, {1788, -821}},
         1,
         {{1000, -500}, {1405, -500}, {1788, -821}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::list<CSegment> list{Seg(s), Seg(c.c)};
        EXPECT_EQ(GetSuperSegments(list), c.count);
        ASSERT_EQ(list.size(), static_cast<size_t>(c.count));
        // Cases that stay at two segments have an empty joined vector, so the checks below must
        // not index it.
        if (c.count != 1) continue;
        const CSegment& j = list.front();
        EXPECT_EQ(j.GetHeadPoint(0), c.joined[0]);
        // The second-to-last point shows which piece forms the tail and which way it runs, which
        // the two ends alone would not prove.
        EXPECT_EQ(j.GetTailPoint(1), c.joined[1]);
        EXPECT_EQ(j.GetTailPoint(0), c.joined[2]);
    }
    EXPECT_TRUE(messages.Texts().empty());
}

// Empty input is reported and answered without a crash, but the answers differ: -1 from
// GetOutlineLines, 0 from the others. The texts are compared word for word and in call order, so
// moving a call means moving its message too.
TEST_F(SuperSegmentsTest, EmptyInputsAreReported) {
    CSObject o;
    EXPECT_EQ(o.GetOutlineLines(), -1);
    EXPECT_EQ(o.ObjectIsConnected(), 0);
    std::vector<CSegment> array;
    std::list<CSegment> list;
    EXPECT_EQ(GetSuperSegments(array, &o), 0);
    EXPECT_EQ(GetSuperSegments(list), 0);
    EXPECT_EQ(messages.Texts(),
              (std::vector<std::string>{"Error in: CSObject::GetOutlineLines()\nArray is empty!",
                                        "Error in: CSObject::ObjectIsConnected()()\nArray is empty!",
                                        "Error in: GetSuperSegments()\nList is empty!",
                                        "Error in: GetSuperSegments()\nList is empty!"}));
}

TEST_F(SuperSegmentsTest, LinksNamingNoSegmentEndTheChain) {
    std::vector<CSegment> segs = Graph({{{0, -500}, {500, -500}}, {{500, -500}, {1000, -500}}});
    // Neither 7 nor -2 is an index into the two segments, so following such a link would read
    // outside the vector. The valid link to segment 1 must still be used, which gives one chain.
    segs[0].m_TailList.push_back({7, 900, -900});
    segs[0].m_TailList.push_back({-2, 900, -100});
    EXPECT_EQ(GetSuperSegments(segs, nullptr), 1);
    // 4 is 2 + 2, the points of both pieces with the node at (500, -500) counted from each.
    EXPECT_EQ(segs.front().GetCount(), 4);
}

// Where every link at a node turns straight back along the arriving
// segment (loose joins drawn over each other), there is no way on: the
// chain ends there, without a box.
TEST_F(SuperSegmentsTest, LinksThatOnlyTurnBackEndTheChain) {
    // The first segment arrives eastwards at (500, -500), while the other two leave towards (300,
    // -500) and (400, -500), a turn of 180 degrees. Their lengths are 500, 400 and 300, so the
    // first one is expected at the front.
    std::vector<CSegment> segs = Graph({{{0, -500}, {500, -500}},
                                        {{500, -500}, {300, -500}, {300, -300}},
                                        {{500, -500}, {400, -500}, {400, -700}}});
    // Guards the setup: without both links the test would pass for the wrong reason, as a plain
    // free end.
    ASSERT_EQ(segs[0].m_TailList.size(), 2u);
    const int n = GetSuperSegments(segs, nullptr);
    // A lower bound, since the test leaves open what becomes of the two shorter segments.
    EXPECT_GE(n, 2);
    EXPECT_EQ(segs.front().GetCount(), 2); // the longest, on its own
    EXPECT_TRUE(messages.Texts().empty()) << messages.Texts().front();
}

TEST_F(SuperSegmentsTest, SortLinesByLengthIsStable) {
    std::list<CSLine> lines;
    // Each line is placed at y = -length, so the resulting order can be read back from the first
    // point without measuring.
    for (int length : {100, 300, 100, 200, 300}) {
        CSLine l;
        l.AddPoint({0, -length});
        l.AddPoint({length, -length});
        lines.push_back(l);
    }
    EXPECT_EQ(SortLinesByLength(lines), 5);
    std::vector<int> order;
    for (const CSLine& l : lines)
        order.push_back(-l.m_PointList.front().Y);
    EXPECT_EQ(order, (std::vector<int>{300, 300, 200, 100, 100}));
}

// The answers are 0 for outside, 1 for inside and 2 for partly inside. With several regions each
// point may lie in a different one and the whole still counts as inside.
TEST_F(SuperSegmentsTest, InsideOutline) {
    CSObject o;
    o.m_Type = ObjRegion;
    EXPECT_EQ(o.IsInsideOutline(CPoint(10, -10), 0), 0);
    EXPECT_EQ(messages.Texts().back(), "Error in CSObject::IsInsideOutline()\nNo region in region object");
    // Two squares, x from 0 to 200 and from 300 to 500, leave a gap in which the test points at x
    // = 250 and 260 lie. Each ring is closed by repeating its first point.
    for (int x : {0, 300}) {
        CSegment square = Seg({{x, 0}, {x + 200, 0}, {x + 200, -200}, {x, -200}, {x, 0}});
        o.m_Regions.emplace_back(square);
    }
    // Drops the message about the missing region, so that the later check for silence covers just
    // the calls in between.
    messages.Clear();
    struct Case {
        std::vector<CPoint> points;
        int answer;
    } cases[] = {
        {{{100, -100}}, 1}, // point form: inside either region
        {{{250, -100}}, 0},
        {{{100, -100}, {400, -100}}, 1}, // each point in one of the regions: inside the object
        {{{100, -100}, {250, -100}}, 2}, // one point in a region, one between them
        {{{250, -100}, {260, -150}}, 0},
    };
    for (const Case& c : cases) {
        if (c.points.size() == 1) {
            EXPECT_EQ(o.IsInsideOutline(c.points.front(), 0), c.answer);
            continue;
        }
        // The segment form and the point list form have to agree on the same points.
        EXPECT_EQ(o.IsInsideOutline(Seg(c.points), 0), c.answer);
        EXPECT_EQ(o.IsInsideOutline(Seg(c.points).m_PointList, 0), c.answer);
    }
    // One region: a segment wholly inside it.
    o.m_Regions.pop_back();
    EXPECT_EQ(o.IsInsideOutline(Seg({{50, -50}, {150, -150}}), 0), 1);
    EXPECT_TRUE(messages.Texts().empty());
    EXPECT_EQ(o.IsInsideOutline(CSegment(), 0), 0);
    // A second argument other than 0 is tried here: 1 is answered with 0 and a message, even
    // though the point lies inside the remaining square.
    EXPECT_EQ(o.IsInsideOutline(Seg({{50, -50}}), 1), 0);
    EXPECT_EQ(messages.Texts(),
              (std::vector<std::string>{
                  "Error in: CSObject::IsInsideOutline()\nSegment contains no points",
                  "Error in: CSObject::IsInsideOutline()\nThis option is not yet implemented"}));
}

// GetNextLine takes the current line by reference and moves it on. Starting from null it returns
// the first line but leaves pos null, so a caller must store the result itself or it will get the
// first line again. At the end of the list it returns null and resets pos.
TEST_F(SuperSegmentsTest, NextLineAndDrawing) {
    CSObject o;
    CSLine* pos = nullptr;
    EXPECT_EQ(o.GetNextLine(pos), nullptr);
    for (int k = 1; k <= 2; ++k) {
        CSegment s = Seg({{0, -100 * k}, {500, -100 * k}});
        o.AddLine(s);
    }
    // These addresses stay valid because the lines live in a std::list, and they are what
    // identifies a line to GetNextLine and DrawLine.
    CSLine* first = &o.m_OutlineLines.front();
    CSLine* second = &o.m_OutlineLines.back();
    EXPECT_EQ(o.GetNextLine(pos), first);
    EXPECT_EQ(pos, nullptr);
    pos = first;
    EXPECT_EQ(o.GetNextLine(pos), second);
    EXPECT_EQ(pos, second);
    EXPECT_EQ(o.GetNextLine(pos), nullptr);
    EXPECT_EQ(pos, nullptr);
    CSLine stranger;
    pos = &stranger;
    EXPECT_EQ(o.GetNextLine(pos), nullptr);

    // A null line, or one that does not belong to the object, must leave the canvas untouched.
    RecordingCanvas dc;
    o.DrawLine(dc, nullptr, 0);
    o.DrawLine(dc, &stranger, 0);
    EXPECT_TRUE(dc.Calls().empty());
    o.DrawLine(dc, second, 1);
    EXPECT_FALSE(dc.Calls().empty());
}

} // namespace

namespace {

// Strokes drawn as one object, cut and linked by the segmentation, then the
// outline lines as the object analysis makes them.
class OutlinePipelineTest : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse, so the folder and the message
    // capture exist before the document and outlast it.
    ScopedAppFolder folder;
    ScopedMessageCapture messages;
    CPendrixDoc doc;
    StrokeSynth synth{11};

    // Finishes the raw strokes, collects them in one object, hands that object to the document and
    // has it cut into linked segments. The document takes ownership at AddObject, so the returned
    // pointer is valid only while the document keeps the object.
    CSObject* Draw(const std::vector<CStroke>& strokes) {
        auto o = doc.Sketch().NewObject();
        for (const CStroke& raw : strokes) {
            StrokePtr s = StrokeSynth::Finished(raw);
            EXPECT_NE(s, nullptr);
            if (s) o->AddElement(s);
            synth.PauseWithinObject();
        }
        CSObject* object = doc.Sketch().AddObject(std::move(o));
        doc.AssessObject(object, -1);
        object->CleanSegments();
        // Overwrites whatever type the assessment left, so that the outline lines start from an
        // unclassified object.
        object->m_Type = ObjUnclassified;
        return object;
    }
};

struct PipelineCase {
    const char* name;
    std::vector<std::vector<CPoint>> strokes;
    size_t segments; // as cut by the segmentation
    int answer;
    std::vector<LineShape> lines; // longest first, ends within 6 units
};

TEST_F(OutlinePipelineTest, OutlineLinesOfDrawnStrokes) {
    // In the T the stem ends at -512 but is expected to reach the bar at -500, with length 500
    // instead of 488. The difference of 12 is above both tolerances, 6 for ends and 8 for lengths,
    // so the case fails if the gap is not closed. The bar is cut there too, giving 3 segments.
    const std::vector<PipelineCase> cases = {
        {"plus",
         {{{100, -500}, {900, -500}}, {{500, -100}, {500, -900}}},
         4,
         2,
         {{{100, -500}, {900, -500}, 800}, {{500, -100}, {500, -900}, 800}}},
        {"T with the stem stopping 12 short of the bar",
         {{{0, -500}, {1000, -500}}, {{500, -1000}, {500, -512}}},
         3,
         2,
         {{{0, -500}, {1000, -500}, 1000}, {{500, -1000}, {500, -500}, 500}}},
        {"two far strokes",
         {{{100, -100}, {400, -100}}, {{100, -2000}, {900, -2000}}},
         2,
         2,
         {{{100, -2000}, {900, -2000}, 800}, {{100, -100}, {400, -100}, 300}}},
        {"aligned strokes 50 apart",
         {{{100, -500}, {500, -500}}, {{550, -500}, {950, -500}}},
         2,
         1,
         {{{100, -500}, {950, -500}, 850}}},
    };
    auto near = [](CPoint a, CPoint b) { return std::abs(a.x - b.x) <= 6 && std::abs(a.y - b.y) <= 6; };
    for (const PipelineCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CStroke> raw;
        for (const auto& v : c.strokes)
            raw.push_back(synth.Polyline(v));
        CSObject* o = Draw(raw);
        // Checked on its own, so that a wrong cut can be told from wrong chaining of correctly cut
        // segments.
        EXPECT_EQ(o->m_Segments.size(), c.segments);
        EXPECT_EQ(o->GetOutlineLines(), c.answer);
        ASSERT_EQ(o->m_OutlineLines.size(), c.lines.size());
        auto it = o->m_OutlineLines.begin();
        for (const LineShape& want : c.lines) {
            CSLine& got = *it++;
            const CPoint a = got.m_PointList.front().Pt();
            const CPoint b = got.m_PointList.back().Pt();
            EXPECT_TRUE((near(a, want.first) && near(b, want.last)) ||
                        (near(a, want.last) && near(b, want.first)))
                << a.x << "," << a.y << " - " << b.x << "," << b.y;
            EXPECT_NEAR(got.GetLength(), want.length, 8.0);
        }
        // Lets time pass on the synthesizer before the next case, whose strokes go into another
        // object of the same document.
        synth.PauseBetweenObjects();
    }
    EXPECT_TRUE(messages.Texts().empty()) << messages.Texts().front();
}

TEST_F(OutlinePipelineTest, InsideTheKernelBuffersOfALineObject) {
    CSObject o;
    o.m_Type = ObjLine;
    EXPECT_EQ(o.IsInsideOutline(CPoint(300, -500), 0), 0); // no kernels: nothing inside
    CSLine kernel;
    kernel.AddPoint({100, -500});
    kernel.AddPoint({900, -500});
    kernel.SetPenSize(20);
    kernel.BuildBuffer();
    o.m_Kernels.push_back(std::move(kernel)); // a copy would leave the buffer behind
    struct Case {
        CPoint p;
        int inside;
    } cases[] = {{{300, -500}, 1}, {{300, -510}, 1}, {{300, -560}, 0}, {{1200, -500}, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(o.IsInsideOutline(c.p, 0), c.inside) << c.p.x << "," << c.p.y;
    EXPECT_EQ(o.m_BufferRegions.size(), 1u); // made once, on first use
    EXPECT_TRUE(messages.Texts().empty()) << messages.Texts().front();
}

// Checks rules that hold for any graph instead of exact chains: the returned count matches the
// container, chaining never adds segments or length, and each chain has at least two points.
TEST_F(OutlinePipelineTest, RandomLatticeGraphsChainEverySegmentAtMostOnce) {
    // Edges of a 5 x 5 lattice, 100 apart, each kept with probability 0.6,
    // and short diagonal spikes at some nodes; seeded.
    std::mt19937 random(20261215);
    for (int round = 0; round < 200; ++round) {
        std::vector<std::vector<CPoint>> pieces;
        std::bernoulli_distribution keep(0.6);
        std::bernoulli_distribution spike(0.2);
        for (int i = 0; i < 5; ++i)
            for (int j = 0; j < 5; ++j) {
                const CPoint p{100 + 100 * i, -100 - 100 * j};
                // The border test comes first, so no random number is drawn for an edge that
                // cannot exist. Swapping the operands would change all graphs that follow.
                // Horizontal edges carry a middle point and vertical ones do not, so both kinds of
                // piece meet at the nodes.
                if (i < 4 && keep(random)) pieces.push_back({p, {p.x + 50, p.y}, {p.x + 100, p.y}});
                if (j < 4 && keep(random)) pieces.push_back({p, {p.x, p.y - 100}});
                if (spike(random)) pieces.push_back({p, {p.x + 20, p.y - 20}});
            }
        if (pieces.empty()) continue;
        std::vector<CSegment> segs = Graph(pieces);
        // Total and count must be taken before the call, which replaces the pieces in segs with
        // the chains.
        double total = 0.0;
        for (CSegment& s : segs)
            total += s.GetLength();
        const size_t count = segs.size();
        const int n = GetSuperSegments(segs, nullptr);
        ASSERT_EQ(n, static_cast<int>(segs.size()));
        EXPECT_LE(segs.size(), count);
        double joined = 0.0;
        for (CSegment& s : segs) {
            EXPECT_GE(s.GetCount(), 2);
            joined += s.GetLength();
        }
        // A segment used in two chains would add its length twice. The small margin allows for
        // rounding, as the lengths are summed in another order.
        EXPECT_LE(joined, total + 1e-6) << "round " << round;
        // Second pass, joining over gaps. Nodes are 100 apart and the search square reaches 150,
        // so ends at neighbouring nodes come into question. Bridged gaps can add length, so here
        // just the count is bounded.
        std::list<CSegment> list(segs.begin(), segs.end());
        const int e = GetSuperSegments(list);
        EXPECT_EQ(e, static_cast<int>(list.size()));
        EXPECT_LE(list.size(), segs.size());
    }
    EXPECT_TRUE(messages.Texts().empty()) << messages.Texts().front();
}

} // namespace
