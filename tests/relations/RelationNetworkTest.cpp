// The document's relation network on sketches drawn with the pen: the
// Voronoi neighbourhood, the typed lists and the active list, the temporal
// sequence at both levels, making, grouping and browsing relations, the
// object ranks, and the hit tests on the analysed objects.
#include "relations/RelationNetwork.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "geometry/Geometry.h"
#include "platform/Messages.h"
#include "recognition/SketchObject.h"
#include "relations/Relation.h"
#include "support/DocTestSupport.h"
#include "support/SketchPen.h"

namespace {

// Each test draws with the pen into a document of its own, runs Process() or a part of it, and
// then reads the network's lists. List() hands them out by reference, so a test that needs the
// contents from before a refresh has to copy them.
class RelationNetworkTest : public ::testing::Test {
protected:
    void SetUp() override { doc.AttachViews(&views); }
    // The views are declared after the document and so are destroyed before it, which is why the
    // document has to let go of their address here.
    void TearDown() override { doc.AttachViews(nullptr); }

    // Update Objects and Update Relations, as the two buttons run them.
    void Process() {
        // The order matters: the drawing is completed first, then the objects are updated, and
        // only then the relations between them.
        sketch.Finish();
        doc.OnUpdateAllObjects();
        doc.OnUpdateAllRelations();
    }
    RelationList& List(unsigned type) { return *doc.Network().GetRelationList(type); }
    static bool Contains(const RelationList& list, const CSRelation* r) {
        return std::find(list.begin(), list.end(), r) != list.end();
    }

    // Members are built from top to bottom and destroyed in reverse. The folder and the message
    // capture are in place before the document is made and outlast it; the pen comes last because
    // it draws into the document.
    ScopedAppFolder folder;
    ScopedMessageCapture messages;
    CPendrixDoc doc;
    FakeViews views;
    SketchPen sketch{doc};
};

TEST_F(RelationNetworkTest, RegionsSideBySideAreVoronoiNeighbours) {
    CSObject* a = sketch.Rect({1000, -1000}, {1400, -1400});
    // Drawn apart and moved against the first: nothing lies between them.
    CSObject* b = sketch.Rect({1416, -1000}, {1816, -1400}, true);
    CSObject* far = sketch.Circle({4000, -4000}, 200);
    Process();
    ASSERT_EQ(doc.Sketch().GetObjectCount(), 3);
    ASSERT_EQ(a->m_Type, ObjRegion);
    ASSERT_EQ(b->m_Type, ObjRegion);
    CSBinRelation* ab = doc.Network().FindRelation(a, b);
    ASSERT_NE(ab, nullptr);
    EXPECT_TRUE(Contains(List(ListVoronoi), ab));
    auto lists = [](const CSObject* o, int id) {
        return std::find(o->m_VoronoiNeighbors.begin(), o->m_VoronoiNeighbors.end(), id) !=
               o->m_VoronoiNeighbors.end();
    };
    EXPECT_TRUE(lists(a, b->m_ID));
    EXPECT_TRUE(lists(b, a->m_ID));
    // Every mesh edge of class 3 joins two different objects at their vertices.
    int neighbourEdges = 0;
    for (const MeshEdge& e : doc.Network().MeshEdges()) {
        if (e.edgeClass != 3) continue;
        ++neighbourEdges;
        EXPECT_NE(e.object1, e.object2);
        // The ends must not be mixed up: (x1, y1) is a point of element1 and (x2, y2) one of
        // element2.
        EXPECT_TRUE(e.element1->HasPoint({e.x1, e.y1}));
        EXPECT_TRUE(e.element2->HasPoint({e.x2, e.y2}));
    }
    // Without this count the loop would also pass on a mesh that has no edge of class 3.
    EXPECT_GT(neighbourEdges, 0);
    (void)far;
    EXPECT_TRUE(messages.Texts().empty());
}

// An object with several kernels gives mesh edges that start and end in the same object. Such
// edges must not turn into a relation or a neighbour entry of the object with itself.
TEST_F(RelationNetworkTest, ALineWhoseKernelsCrossIsNotItsOwnNeighbour) {
    // A plus sign of two strokes: one line object with two crossing kernels.
    CSObject* plus = sketch.Draw([](StrokeSynth& s, CSize) {
        std::vector<CStroke> out{s.Line({1000, -1500}, {2000, -1500})};
        s.PauseWithinObject();
        out.push_back(s.Line({1500, -1000}, {1500, -2000}));
        return out;
    });
    CSObject* box = sketch.Rect({2500, -1200}, {2900, -1800});
    Process();
    ASSERT_EQ(plus->m_Type, ObjLine);
    ASSERT_GE(plus->m_Kernels.size(), 2u);
    EXPECT_TRUE(messages.Texts().empty());
    // Proves that the mesh really has an edge inside the plus sign; if it had none, the checks
    // that follow would say nothing about the case.
    bool twoKernelEdge = false;
    for (const MeshEdge& e : doc.Network().MeshEdges())
        if (e.edgeClass == 2 && e.object1 == plus) twoKernelEdge = true;
    EXPECT_TRUE(twoKernelEdge);
    for (int id : plus->m_VoronoiNeighbors)
        EXPECT_NE(id, plus->m_ID);
    EXPECT_EQ(doc.Network().AllRelations().size(), 1u);
    EXPECT_EQ(doc.Network().FindRelation(plus, plus), nullptr);
    EXPECT_EQ(List(ListVoronoi).size(), 1u);
    EXPECT_EQ(List(ListVoronoi).front(), doc.Network().FindRelation(plus, box));
}

// A row of objects for the list tests: nine objects on a 3 x 3 grid, the
// middle ones wide enough to be close to all around them.
void DrawGrid(SketchPen& sketch) {
    // Odd sums of row and column give the four lines, even sums the five rectangles. Row 1, column
    // 2 has x = 3800 and y = -2300 and the odd sum 3, so a line runs from (3800, -2500) to (4400,
    // -2700).
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            const int x = 800 + 1500 * col;
            const int y = -800 - 1500 * row;
            if ((row + col) % 2)
                sketch.Line({{x, y - 200}, {x + 600, y - 400}});
            else
                sketch.Rect({x, y}, {x + 500, y - 400});
        }
}

TEST_F(RelationNetworkTest, TheMethodChoosesTheListsOfTheActiveList) {
    DrawGrid(sketch);
    Process();
    // Nine objects give 9 * 8 / 2 = 36 pairs, one relation for each, near or not.
    ASSERT_EQ(doc.Network().AllRelations().size(), 36u);
    // Copies, so that the refreshes below cannot alter what the active list is compared with.
    const RelationList voronoi = List(ListVoronoi);
    const RelationList close = List(ListClose);
    ASSERT_FALSE(voronoi.empty());
    ASSERT_FALSE(close.empty());

    // 0: every relation, in creation order.
    doc.m_Query.m_RLMethod = 0;
    doc.Network().RefreshRelations();
    EXPECT_EQ(List(ListActive), doc.Network().AllRelations());

    // 3: the Voronoi relations, then the close ones not among them.
    doc.m_Query.m_RLMethod = 3;
    doc.Network().RefreshRelations();
    // The order counts, since whole lists are compared. A relation that is both Voronoi and close
    // stands once, at its Voronoi place.
    RelationList expected = voronoi;
    for (CSRelation* r : close)
        if (!Contains(voronoi, r)) expected.push_back(r);
    EXPECT_EQ(List(ListActive), expected);
    // Each object lists the active relations it takes part in, and no other.
    for (const auto& o : doc.Sketch().Objects())
        for (CSRelation* r : o->m_Relations)
            EXPECT_TRUE(Contains(expected, r));

    // The close list is the relation list read backwards and filtered by
    // the centre distance against the factor times the root of the areas.
    RelationList byRule;
    for (auto it = doc.Network().AllRelations().rbegin(); it != doc.Network().AllRelations().rend(); ++it) {
        // The cast holds because Process() has made only pairs here; a group in the list would not
        // be a CSBinRelation.
        auto* r = static_cast<CSBinRelation*>(*it);
        const CRect& ra = r->m_pObjA->m_Rect;
        const CRect& rb = r->m_pObjB->m_Rect;
        // The halves are taken in integers, so each centre is cut to a whole unit before the
        // distance is formed; with doubles a borderline pair could fall on the other side.
        const double dx = (ra.left + ra.right) / 2 - (rb.left + rb.right) / 2;
        const double dy = (ra.top + ra.bottom) / 2 - (rb.top + rb.bottom) / 2;
        // Two exact 500 by 400 rectangles have areas of 200000 each, and 4 * sqrt(400000) is about
        // 2530. Diagonal neighbours in the grid lie about 2121 apart and are close; two columns
        // apart makes 3000, which is not.
        if (std::sqrt(dx * dx + dy * dy) < 4.0 * std::sqrt(r->m_pObjA->GetArea() + r->m_pObjB->GetArea()))
            byRule.push_back(r);
    }
    EXPECT_EQ(close, byRule);
    EXPECT_TRUE(messages.Texts().empty());
}

// The strokes run X, Y, X, so the sequence passes from X to Y and back again. Both steps name the
// same pair, which may enter the temporal list only once.
TEST_F(RelationNetworkTest, StrokesDrawnXYXLinkXAndYOnceAtBothLevels) {
    for (int level : {0, 1}) {
        SCOPED_TRACE(level);
        doc.ClearSketch();
        CSObject* x = sketch.Line({{1000, -1000}, {1800, -1000}});
        CSObject* y = sketch.Rect({3000, -3000}, {3500, -3400});
        // Continues X from its end: the stroke analyser puts it into X.
        CSObject* again = sketch.Line({{1800, -1000}, {1800, -1600}});
        ASSERT_EQ(again, x);
        ASSERT_EQ(x->GetStrokeCount(), 2);
        doc.m_Query.m_TimeConstraintLevel = level;
        Process();
        const RelationList& temporal = List(ListTemporal);
        ASSERT_EQ(temporal.size(), 1u);
        EXPECT_EQ(temporal.front(), doc.Network().FindRelation(x, y));
    }
}

TEST_F(RelationNetworkTest, TwelveObjectsDrawnInTurnMakeAChain) {
    std::vector<CSObject*> drawn;
    for (int k = 0; k < 12; ++k) {
        // Four objects go to a row: k = 5 gives x = 2700 and y = -3200, and being odd it is a
        // line. From k = 3 to k = 4 the drawing jumps from x = 6700 back to 700, so the chain
        // cannot come from nearness alone.
        const int x = 700 + 2000 * (k % 4);
        const int y = -700 - 2500 * (k / 4);
        drawn.push_back(k % 2 ? sketch.Line({{x, y}, {x + 700, y - 300}})
                              : sketch.Rect({x, y}, {x + 600, y - 500}));
    }
    doc.m_Query.m_RLMethod = ListTemporal;
    Process();
    RelationList chain;
    // Eleven links join the twelve objects in drawing order. A missing pair would put a null into
    // the chain and fail the comparison.
    for (size_t k = 1; k < drawn.size(); ++k)
        chain.push_back(doc.Network().FindRelation(drawn[k - 1], drawn[k]));
    EXPECT_EQ(List(ListTemporal), chain);
    EXPECT_EQ(List(ListActive), chain);
    // The ranks by time: 1 for the first drawn.
    for (size_t k = 0; k < drawn.size(); ++k)
        EXPECT_EQ(drawn[k]->m_TimeRank, static_cast<int>(k) + 1);
}

TEST_F(RelationNetworkTest, CreateRelationRefusesWhatDoesNotFit) {
    CSObject* a = sketch.Rect({1000, -1000}, {1400, -1400});
    CSObject* b = sketch.Rect({2000, -1000}, {2400, -1400});
    CSObject* c = sketch.Rect({3000, -1000}, {3400, -1400});
    // Only the pen is finished. Process() would already make a relation for every pair, and
    // CreateRelation refuses a pair that exists, so the successful call further down could not be
    // tested.
    sketch.Finish();
    struct Case {
        const char* name;
        std::vector<CSObject*> objects;
        int kind;
        std::vector<std::string> messages;
    };
    // The kind has to fit the number of objects: two are refused as a group and three as a pair.
    // Of these refusals only the null object is reported with a message; the others are silent.
    const std::vector<Case> cases = {
        {"two objects as a group", {a, b}, RelationMultiple, {}},
        {"three objects as a pair", {a, b, c}, RelationBinary, {}},
        {"one object", {a}, RelationBinary, {}},
        {"an unknown kind", {a, b}, 7, {}},
        {"a missing object",
         {a, nullptr},
         RelationBinary,
         {"Error in CPendrixDoc::CreateRelation()\nNULL Ptr for an Object detected, Could not create "
          "relation"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        messages.Clear();
        EXPECT_EQ(doc.Network().CreateRelation(k.objects, k.kind), nullptr);
        EXPECT_EQ(messages.Texts(), k.messages);
    }
    EXPECT_TRUE(doc.Network().AllRelations().empty());

    CSObject* const ab[] = {a, b};
    CSObject* const ba[] = {b, a};
    auto* made = static_cast<CSBinRelation*>(doc.Network().CreateRelation(ab, RelationBinary));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->m_pObjA, a);
    EXPECT_EQ(made->m_pObjB, b);
    EXPECT_EQ(a->m_Relations.back(), made);
    EXPECT_EQ(b->m_Relations.back(), made);
    // The pair exists in either order.
    EXPECT_EQ(doc.Network().CreateRelation(ba, RelationBinary), nullptr);
    // Where CreateRelation answers null for an existing pair, RelationExists and FindRelation
    // return the relation itself, again for either order.
    EXPECT_EQ(doc.Network().RelationExists(ba), made);
    EXPECT_EQ(doc.Network().FindRelation(b, a), made);
    EXPECT_EQ(doc.Network().AllRelations().size(), 1u);
    CSObject* const one[] = {a};
    messages.Clear();
    EXPECT_EQ(doc.Network().RelationExists(one), nullptr);
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{"Error in CPendrixDoc::RelationExists()\nNot enough objects!"});
}

// Unlike CreateRelation, CreateGroupRelation does not refuse objects that are already related as a
// group: it returns the existing relation, here for a different order of the objects.
TEST_F(RelationNetworkTest, GroupingTwiceGivesOneRelationListedOnce) {
    CSObject* a = sketch.Rect({1000, -1000}, {1400, -1400});
    CSObject* b = sketch.Rect({2000, -1000}, {2400, -1400});
    CSObject* c = sketch.Circle({3200, -1200}, 200);
    Process();
    const size_t before = doc.Network().AllRelations().size();
    CSObject* const group[] = {a, b, c};
    CSRelation* first = doc.Network().CreateGroupRelation(group, RelationMultiple);
    ASSERT_NE(first, nullptr);
    CSObject* const again[] = {c, a, b};
    EXPECT_EQ(doc.Network().CreateGroupRelation(again, RelationMultiple), first);
    EXPECT_EQ(doc.Network().AllRelations().size(), before + 1);
    const RelationList& active = List(ListActive);
    EXPECT_EQ(std::count(active.begin(), active.end(), first), 1);
    const auto& members = static_cast<CSMultiRelation*>(first)->m_Members;
    std::vector<CSObject*> order;
    for (const RelationMember& m : members)
        order.push_back(m.pObject);
    EXPECT_EQ(order, (std::vector<CSObject*>{a, b, c}));
    for (CSObject* o : group)
        EXPECT_EQ(std::count(o->m_Relations.begin(), o->m_Relations.end(), first), 1);
    // A refresh builds the active list anew; the group stays a relation.
    doc.Network().RefreshRelations();
    EXPECT_FALSE(Contains(List(ListActive), first));
    EXPECT_TRUE(Contains(doc.Network().AllRelations(), first));
    // Removing a relation takes it from its objects and the active list only.
    CSRelation* pair = List(ListActive).front();
    // The network goes on owning the relation, so the pointer stays valid for the checks below.
    doc.Network().RemoveRelation(pair);
    EXPECT_FALSE(Contains(List(ListActive), pair));
    EXPECT_TRUE(Contains(doc.Network().AllRelations(), pair));
}

TEST_F(RelationNetworkTest, BrowsingTheMatchedRelationsWraps) {
    DrawGrid(sketch);
    doc.m_Query.m_RLMethod = 0;
    Process();
    EXPECT_EQ(doc.Network().GetNextActiveRelation(nullptr), nullptr); // nothing matched
    std::vector<CSRelation*> matched;
    int k = 0;
    // Marks positions 1, 6, 11 and so on up to 31, seven of the 36 relations. Position 0 stays
    // unmatched so that a later check can start the walk from an unmatched relation.
    for (CSRelation* r : List(ListActive))
        if (k++ % 5 == 1) {
            r->m_Matched = 1;
            matched.push_back(r);
        }
    ASSERT_GE(matched.size(), 3u);
    EXPECT_EQ(doc.Network().GetNextActiveRelation(nullptr), matched.front());
    EXPECT_EQ(doc.Network().GetNextActiveRelation(matched[0]), matched[1]);
    EXPECT_EQ(doc.Network().GetNextActiveRelation(matched.back()), matched.front());
    EXPECT_EQ(doc.Network().GetPrevActiveRelation(nullptr), matched.back());
    EXPECT_EQ(doc.Network().GetPrevActiveRelation(matched.front()), matched.back());
    EXPECT_EQ(doc.Network().GetPrevActiveRelation(matched[1]), matched[0]);
    // From an unmatched relation the walk goes on to the next matched one.
    EXPECT_EQ(doc.Network().GetNextActiveRelation(List(ListActive).front()), matched[0]);
    // The network's own List() takes a slot, whereas the fixture's List() takes a list type. With
    // the active list empty, even a matched start relation leads to null.
    doc.Network().List(SlotActive).clear();
    EXPECT_EQ(doc.Network().GetNextActiveRelation(matched[0]), nullptr);
}

TEST_F(RelationNetworkTest, ListTypesAndSlots) {
    const std::pair<unsigned, int> slots[] = {{ListActive, SlotActive}, {ListVoronoi, SlotVoronoi},
                                              {ListClose, SlotClose},   {ListTemporal, SlotTemporal},
                                              {ListAll, SlotOther},     {3u, SlotVoronoi}};
    for (auto [type, slot] : slots)
        EXPECT_EQ(GetRelationListIndex(type), slot) << type;
    EXPECT_EQ(doc.Network().GetRelationList(ListAll), &doc.Network().AllRelations());
    EXPECT_EQ(doc.Network().GetRelationList(ListTemporal), &doc.Network().List(SlotTemporal));
    EXPECT_EQ(doc.Network().GetRelationList(8), nullptr);
    EXPECT_EQ(doc.Network().IsRelationListEmpty(ListActive), 1);
    // An unknown type is answered with 0, the same as a list with entries, so 0 does not prove
    // that the list exists.
    EXPECT_EQ(doc.Network().IsRelationListEmpty(8), 0);
}

// Rank 1 is the largest. Regions and lines are ranked apart: 800 by 800 comes before 200 by 200,
// and a line of about 1118 units before one of 300.
TEST_F(RelationNetworkTest, RanksByAreaLengthAndTime) {
    CSObject* small = sketch.Rect({1000, -1000}, {1200, -1200});
    CSObject* line = sketch.Line({{3000, -1000}, {3300, -1000}});
    CSObject* large = sketch.Rect({1000, -3000}, {1800, -3800});
    CSObject* longer = sketch.Line({{3000, -3000}, {4000, -3500}});
    sketch.Finish();
    doc.OnUpdateAllObjects();
    EXPECT_EQ(large->m_AreaRank, 1);
    EXPECT_EQ(small->m_AreaRank, 2);
    EXPECT_EQ(longer->m_LengthRank, 1);
    EXPECT_EQ(line->m_LengthRank, 2);
    EXPECT_DOUBLE_EQ(doc.Network().MeanRegionArea(), (small->GetArea() + large->GetArea()) / 2);
    EXPECT_DOUBLE_EQ(doc.Network().MeanLineLength(), (line->GetLength() + longer->GetLength()) / 2);
    // Two objects begun at the same time: the later in the list ranks first.
    large->m_StartTime = small->m_StartTime;
    // The ranks follow from the start times as they stand now. The large square was drawn third,
    // but with the small one's time it moves to the front and pushes the line to rank 3.
    doc.Network().RankObjects();
    EXPECT_EQ(large->m_TimeRank, 1);
    EXPECT_EQ(small->m_TimeRank, 2);
    EXPECT_EQ(line->m_TimeRank, 3);
    EXPECT_EQ(longer->m_TimeRank, 4);
}

TEST_F(RelationNetworkTest, ActivityEnablesTheRelationsOfActiveObjects) {
    CSObject* a = sketch.Rect({1000, -1000}, {1400, -1400});
    CSObject* b = sketch.Rect({2000, -1000}, {2400, -1400});
    Process();
    CSRelation* ab = doc.Network().FindRelation(a, b);
    ASSERT_NE(ab, nullptr);
    b->m_Active = 0;
    // Process() may have recorded changes of its own, and the record is compared as a whole below.
    views.changedRelations.clear();
    // Asks to enable, but a pair is enabled only when both its objects are active, and b is not.
    doc.Network().EnableObjectRelations(a, 1);
    EXPECT_EQ(ab->m_Enabled, 0);
    // The relation's change is told whichever view is active; the views
    // decide what it means for them.
    EXPECT_EQ(views.changedRelations, std::vector<const CSRelation*>{ab});
    doc.Network().ActivateAllObjects();
    views.formal = true;
    doc.Network().EnableObjectRelations(a, 1);
    EXPECT_EQ(ab->m_Enabled, 1);
    EXPECT_EQ(views.changedRelations, (std::vector<const CSRelation*>{ab, ab}));
    views.formal = false;
    doc.Network().EnableObjectRelations(a, 0);
    EXPECT_EQ(ab->m_Enabled, 0);
    doc.Network().EnableActiveRelations();
    EXPECT_EQ(ab->m_Enabled, 1);
}

TEST_F(RelationNetworkTest, HitTestsFindTheAnalysedObjects) {
    CSObject* box = sketch.Rect({1000, -1000}, {1400, -1400});
    CSObject* line = sketch.Line({{2000, -1200}, {2800, -1200}});
    sketch.Finish();
    doc.OnUpdateAllObjects();
    struct Case {
        CPoint point;
        CSObject* atPoint;
        CSObject* inside;
    };
    // The box ends at y = -1400, where 19 units outside is still a hit and 21 is not, so the reach
    // is about 20. The line lies at y = -1200: 2 units off is inside, 15 is only near, 60 is
    // neither.
    const Case cases[] = {
        {{1200, -1200}, box, box},                                      // inside the region: distance 0
        {{1200, -1419}, box, nullptr},                                  // 19 outside its edge
        {{1200, -1421}, nullptr, nullptr}, {{2400, -1202}, line, line}, // within the kernel's buffer
        {{2400, -1215}, line, nullptr},                                 // near the kernel, outside its buffer
        {{2400, -1260}, nullptr, nullptr}, {{5000, -5000}, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
        CSObject* found = nullptr;
        CSElement* element = nullptr;
        EXPECT_EQ(doc.Sketch().FindObjectAtPoint(c.point, found, element), c.atPoint != nullptr);
        EXPECT_EQ(found, c.atPoint);
        EXPECT_EQ(element != nullptr, c.atPoint != nullptr);
        CSObject* within = nullptr;
        EXPECT_EQ(doc.Sketch().FindObjectInsideOutline(c.point, within), c.inside != nullptr);
        EXPECT_EQ(within, c.inside);
    }
}

} // namespace

namespace {

// Each object's relations as AddRelationRef would list them, walking the
// source in order: the reference for UpdateObjRelList.
std::vector<std::vector<const CSRelation*>> ListedByHand(const std::vector<CSObject*>& objects,
                                                         const RelationList& source) {
    std::vector<std::vector<const CSRelation*>> lists(objects.size());
    // Objects that are not among those given match no entry and are passed over. The second
    // condition keeps a relation from being listed twice when a group names the same object twice.
    auto add = [&](const CSObject* o, const CSRelation* r) {
        for (size_t k = 0; k < objects.size(); ++k)
            if (objects[k] == o && std::find(lists[k].begin(), lists[k].end(), r) == lists[k].end())
                lists[k].push_back(r);
    };
    for (const CSRelation* r : source) {
        // The kind decides the cast, so m_RelationKind has to match the real class of the
        // relation.
        if (r->m_RelationKind == RelationBinary) {
            add(static_cast<const CSBinRelation*>(r)->m_pObjA, r);
            add(static_cast<const CSBinRelation*>(r)->m_pObjB, r);
        } else {
            for (const RelationMember& m : static_cast<const CSMultiRelation*>(r)->m_Members)
                add(m.pObject, r);
        }
    }
    return lists;
}

} // namespace

TEST_F(RelationNetworkTest, ObjectRelationListsListEachRelationOnce) {
    DrawGrid(sketch);
    doc.m_Query.m_RLMethod = 0;
    Process();
    std::vector<CSObject*> objects;
    for (const auto& o : doc.Sketch().Objects())
        objects.push_back(o.get());
    ASSERT_GE(objects.size(), 3u);
    auto listed = [&]() {
        std::vector<std::vector<const CSRelation*>> lists;
        for (CSObject* o : objects)
            lists.emplace_back(o->m_Relations.begin(), o->m_Relations.end());
        return lists;
    };
    // Every relation once, none twice.
    doc.Network().UpdateObjRelList();
    EXPECT_EQ(listed(), ListedByHand(objects, doc.Network().AllRelations()));
    // A group naming an object twice is listed by it once.
    auto group = std::make_unique<CSMultiRelation>();
    for (CSObject* o : {objects[0], objects[1], objects[0], objects[2]})
        group->m_Members.push_back({o, 0, 0});
    doc.Network().AddRelation(std::move(group));
    doc.Network().UpdateObjRelList();
    EXPECT_EQ(listed(), ListedByHand(objects, doc.Network().AllRelations()));
    // An object of no sketch keeps the relations it lists and gains the
    // others once.
    CSObject stray;
    stray.m_Type = ObjRegion;
    auto pair = std::make_unique<CSBinRelation>();
    pair->m_pObjA = objects[1];
    pair->m_pObjB = &stray;
    CSRelation* strayPair = doc.Network().AddRelation(std::move(pair));
    // Entered by hand beforehand: the update must find it there and not add a second entry.
    stray.m_Relations.push_back(strayPair);
    doc.Network().UpdateObjRelList();
    EXPECT_EQ(listed(), ListedByHand(objects, doc.Network().AllRelations()));
    EXPECT_EQ(std::vector<const CSRelation*>(stray.m_Relations.begin(), stray.m_Relations.end()),
              std::vector<const CSRelation*>{strayPair});
    // The stray object goes before the document: the relation no longer
    // names it.
    doc.Network().RemoveRelation(strayPair);
    // The relation is removed while it still names both objects, and only then is the pointer
    // cleared. The network owns the relation until the document goes, which is after this local
    // object.
    static_cast<CSBinRelation*>(strayPair)->m_pObjB = nullptr;
}
