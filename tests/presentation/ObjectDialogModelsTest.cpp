// The object annotation and object description dialogs without their
// windows: the annotation lines kept, the measures shown of point, line and
// region objects, the shape and weight written back, and the needle.
#include "presentation/ObjectDialogModels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <list>
#include <string>

#include "document/PendrixDoc.h"
#include "geometry/TextHelpers.h"
#include "recognition/ObjectShape.h"
#include "recognition/SketchObject.h"
#include "support/DocTestSupport.h"
#include "support/SketchPen.h"

namespace {

// Members are destroyed in reverse order, so the message capture ends while the folder still
// exists. googletest builds a new fixture for each test, and no captured text carries over.
class ObjectDialogModelsTest : public testing::Test {
protected:
    ScopedAppFolder folder;
    ScopedMessageCapture messages;
};

// Checks the path from raw edit text to the stored list. Text is cut at line ends, cleaned of
// control characters, and only then tested for emptiness and duplicates; the other order would let
// "la\x02ke" through as a second "lake".
TEST_F(ObjectDialogModelsTest, AnnotationTextBecomesCleanDistinctLines) {
    struct Case {
        const char* name;
        std::string text;
        std::list<std::string> lines;
    };
    // The non-ASCII literal is split in two because a hex escape takes in all hex digits that
    // follow, so the "e" after \x9f would become part of the escape.
    const Case cases[] = {
        {"plain lines", "river\nbridge\n", {"river", "bridge"}},
        {"TAB, CR and LF all cut", "a\tb\r\nc\rd", {"a", "b", "c", "d"}},
        {"empty lines skipped", "\n\n a \n\n\nb", {" a ", "b"}},
        {"lines beginning with a full stop dropped", "keep\n.drop\n.", {"keep"}},
        {"control characters removed, equal lines kept once", "lake\x01\nla\x02ke\nlake", {"lake"}},
        {"a line of control characters only", "\x01\x02\nx", {"x"}},
        {"non-ASCII bytes go too",
         "Stra\xc3\x9f"
         "e",
         {"Strae"}},
        {"nothing", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSObject o;
        // The earlier line has to vanish in each case, even for empty text, which shows that
        // storing replaces the list and does not append to it.
        o.AddAnnotation("old");
        StoreAnnotationText(o, c.text);
        EXPECT_EQ(o.m_Annotations, c.lines);
        // m_Annotation repeats the first stored line, or is empty when no line is left, so the two
        // members must be changed together.
        EXPECT_EQ(o.m_Annotation, c.lines.empty() ? "" : c.lines.front());
    }
    CSObject o;
    // Three characters beyond the limit and no line break: the result must still be one line, cut
    // and not rejected.
    StoreAnnotationText(o, std::string(AnnotationTextLimit, 'x') + "yyy");
    ASSERT_EQ(o.m_Annotations.size(), 1u);
    EXPECT_EQ(o.m_Annotations.front().size(), 1023u); // RemoveControlChars keeps 1023
    // The last line gets its newline too, so joined text ends with a line break unless the list is
    // empty.
    EXPECT_EQ(JoinAnnotationLines({"a", "b"}), "a\nb\n");
    EXPECT_EQ(JoinAnnotationLines({}), "");
}

// The full stop must be the last character, directly after a newline, with text before that
// newline. This is why "\n." alone does not end the dialog although "a\n." does.
TEST_F(ObjectDialogModelsTest, AFullStopAtTheStartOfANewLineEndsTheDialog) {
    EXPECT_TRUE(EndsWithDotLine("abc\n."));
    EXPECT_TRUE(EndsWithDotLine("a\n."));
    EXPECT_FALSE(EndsWithDotLine("\n."));
    EXPECT_FALSE(EndsWithDotLine("abc."));
    EXPECT_FALSE(EndsWithDotLine("abc\n.x"));
    EXPECT_FALSE(EndsWithDotLine("abc\n"));
    CSObject o;
    // The full stop that closes the dialog is a signal and not content, so storing the same text
    // leaves just "abc".
    StoreAnnotationText(o, "abc\n.");
    EXPECT_EQ(o.m_Annotations, (std::list<std::string>{"abc"}));
}

// Directions are degrees clockwise from the line between centre and top, with y growing downwards.
// The mouse at (260, 140) is 60 right of and 60 above the centre, which gives 45.
TEST_F(ObjectDialogModelsTest, NeedleDirectionFromTheMouse) {
    const CPoint centre(200, 200);
    const CPoint top(200, 100);
    struct Case {
        CPoint mouse;
        double direction;
    };
    const Case cases[] = {
        {{200, 120}, 0.0},   {{260, 140}, 45.0},  {{280, 200}, 90.0},
        {{260, 260}, 135.0}, {{200, 290}, 180.0}, {{140, 260}, 225.0},
        {{120, 200}, 270.0}, {{140, 140}, 315.0}, {{200, 200}, 180.0}, // at the centre itself
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(NeedleDirection(top, centre, c.mouse), c.direction) << c.mouse.x << "," << c.mouse.y;
    // One pixel to the side at a height of 100 is atan(1/100), about 0.573 degrees; the expected
    // 0.6 shows the rounding to one decimal.
    EXPECT_DOUBLE_EQ(NeedleDirection(top, centre, CPoint(201, 100)), 0.6);

    // Frame (134, 166)-(261, 265): centre (197, 215), radius 49 - 5.
    EXPECT_EQ(GetNeedleEnd(DescriptionPreviewFrame, 0.0), CPoint(197, 171));
    // With a needle of 44 pixels, a quarter turn moves x to 197 + 44 = 241 and leaves y at 215;
    // 180 degrees gives y = 215 + 44 = 259.
    EXPECT_EQ(GetNeedleEnd(DescriptionPreviewFrame, 90.0), CPoint(241, 215));
    EXPECT_EQ(GetNeedleEnd(DescriptionPreviewFrame, 180.0), CPoint(197, 259));
    EXPECT_EQ(GetNeedleEnd(DescriptionPreviewFrame, 270.0), CPoint(153, 215));
}

TEST_F(ObjectDialogModelsTest, DescriptionOfARegionAndOfALine) {
    PenDocument sketch;
    CSObject* region = sketch.Rect({1000, -1000}, {1400, -1300});
    CSObject* line = sketch.Line({{2000, -1000}, {2600, -1400}});
    sketch.Prepare(region, line);
    // A mean of half the region's area makes the region 200 percent of the mean. The zero mean
    // length tests the other branch, where a percentage cannot be computed by division.
    sketch.doc.Network().SetMeanSizes(region->GetArea() / 2.0, 0.0);
    region->m_AreaRank = 3;
    region->m_ObjectNumber = 17;
    region->m_TimeRank = 2;
    // A relevance of -1 means none has been set. Index 3 belongs to the shape and is shown as 100
    // because a shape is assigned, while the 80 at index 4 is shown unchanged as the area
    // relevance.
    region->m_Completeness = {-1, 0, -1, -1, 80, 70, 60};
    region->m_Interpretation = "a lake";
    region->m_ShapeFlags = ShapeCircle;

    CObjectDescriptionModel m;
    ASSERT_TRUE(m.Load(region, &sketch.doc));
    const ObjectDescriptionValues& v = m.m_Values;
    EXPECT_EQ(v.type, " Region");
    // Rounding happens between the two factors, which leaves two decimals: an area of 120000
    // becomes 1200 and is shown as 12.00.
    EXPECT_DOUBLE_EQ(v.area, std::round(region->GetArea() * 0.01) * 0.01);
    EXPECT_EQ(v.areaPercent, 200);
    EXPECT_EQ(v.areaRank, 3);
    EXPECT_EQ(v.objectID, 17);
    EXPECT_EQ(v.sequence, 2);
    EXPECT_EQ(v.interpretationRelevance, 100); // an interpretation and no relevance yet
    EXPECT_EQ(v.locationRelevance, -1);        // no location
    EXPECT_EQ(v.shapeRelevance, 100);
    EXPECT_EQ(v.areaRelevance, 80);
    EXPECT_EQ(v.location, NoLocationText);
    EXPECT_TRUE(m.HasArea());
    EXPECT_FALSE(m.HasLength());
    EXPECT_TRUE(m.HasDirection());
    ASSERT_EQ(m.GetShapeEntries(), (std::vector<std::string>{"No Shape assigned", "Box", "Square", "Complex",
                                                             "Circle", "Ellipse"}));
    // The index is a position in the list above, where entry 0 means no shape, so Circle is found
    // at 4.
    EXPECT_EQ(m.GetShapeIndex(), 4);
    double orientation = region->GetOrientation();
    // RoundDouble changes its argument, hence the local copy; the shown value must match the
    // rounded orientation and not the exact one.
    RoundDouble(orientation, 1);
    EXPECT_DOUBLE_EQ(v.orientation, orientation);

    CObjectDescriptionModel l;
    ASSERT_TRUE(l.Load(line, &sketch.doc));
    EXPECT_EQ(l.m_Values.type, " Line");
    // Lengths are rounded to whole units before scaling: 721.11 would be shown as 7.21.
    EXPECT_DOUBLE_EQ(l.m_Values.length, std::round(line->GetLength()) * 0.01);
    EXPECT_EQ(l.m_Values.lengthPercent, 0); // the mean length is 0
    EXPECT_TRUE(l.HasLength());
    EXPECT_FALSE(l.HasArea());
    // The choice of shapes depends on the object type, so the same index can mean different
    // shapes: 4 is Meander here and Circle for a region.
    EXPECT_EQ(l.GetShapeEntries().size(), 5u);
    EXPECT_EQ(l.GetShapeEntries()[4], "Meander");
    double direction = line->GetDirection();
    RoundDouble(direction, 1);
    EXPECT_DOUBLE_EQ(l.m_Values.direction, direction);
    EXPECT_FALSE(l.IsDirectionChecked()); // no direction defined by the user yet
    EXPECT_TRUE(sketch.messages.Texts().empty());
}

TEST_F(ObjectDialogModelsTest, APointShowsNoMeasuresAndNoDirection) {
    CSObject point;
    point.m_Type = ObjPoint;
    point.m_Rect = CRect(100, -100, 110, -110);
    // The flag is set on purpose: a point has no direction, and the type must win over a flag left
    // in the object.
    point.m_DirectionFlag = 1;
    CObjectDescriptionModel m;
    ASSERT_TRUE(m.Load(&point, nullptr));
    EXPECT_EQ(m.m_Values.type, " Point");
    EXPECT_FALSE(m.HasLength());
    EXPECT_FALSE(m.HasArea());
    EXPECT_FALSE(m.HasDirection());
    EXPECT_FALSE(m.IsDirectionChecked());
    EXPECT_EQ(m.GetShapeEntries(), (std::vector<std::string>{"No Shape assigned"}));

    // A failed load leaves the placeholder texts in the values, and Store then refuses because
    // there is no object to write to.
    CObjectDescriptionModel none;
    EXPECT_FALSE(none.Load(nullptr, nullptr));
    EXPECT_EQ(none.m_Values.location, "No Geographic Location assigned");
    EXPECT_EQ(none.m_Values.type, "No Type assigned");
    EXPECT_FALSE(none.Store());
}

TEST_F(ObjectDialogModelsTest, ShapeAndWeightReachTheObject) {
    CSObject o;
    o.m_Type = ObjRegion;
    o.m_Rect = CRect(0, 0, 400, -300);
    o.m_ShapeFlags = ShapeBox;
    o.m_Weight = 100;
    o.m_Description.Weight = 100;
    o.m_Completeness = {0, 0, 0, 0, 0, 0, 0};

    CObjectDescriptionModel m;
    ASSERT_TRUE(m.Load(&o, nullptr));
    EXPECT_EQ(m.GetShapeIndex(), 1);
    // Choosing "No Shape assigned" also takes the relevance down to 0, and both reach the object
    // only through Store.
    m.SelectShape(0);
    EXPECT_EQ(m.m_Values.shapeRelevance, 0);
    EXPECT_EQ(m.GetShapeFlags(), 0);
    ASSERT_EQ(m.Validate(), "");
    ASSERT_TRUE(m.Store());
    EXPECT_EQ(o.m_ShapeFlags, 0);
    EXPECT_EQ(o.m_Completeness[3], 0);
    // A new shape alone does not mark the object as changed; below, the weight going from 100 to
    // 40 comes with m_Changed = 1.
    EXPECT_EQ(o.m_Changed, 0); // the weight stayed

    CObjectDescriptionModel again;
    again.Load(&o, nullptr);
    // A shape chosen while its relevance is 0 raises the relevance to 100, since a shape without
    // relevance would count for nothing.
    again.SelectShape(5); // Ellipse at relevance 0
    EXPECT_EQ(again.m_Values.shapeRelevance, 100);
    again.m_Values.weight = 40;
    ASSERT_EQ(again.Validate(), "");
    ASSERT_TRUE(again.Store());
    EXPECT_EQ(o.m_ShapeFlags, ShapeEllipse);
    EXPECT_EQ(o.m_Completeness[3], 100);
    EXPECT_EQ(o.m_Weight, 40);
    // The weight is held in two places, and Store has to keep them equal.
    EXPECT_EQ(o.m_Description.Weight, 40);
    EXPECT_EQ(o.m_Changed, 1);

    CObjectDescriptionModel bad;
    bad.Load(&o, nullptr);
    // One above the highest weight accepted; Validate reports it with a non-empty text.
    bad.m_Values.weight = 101;
    EXPECT_NE(bad.Validate(), "");
}

// Rounding 359.96 to one decimal gives 360.0, a value the user never typed. Validate therefore
// accepts exactly 360 and turns it into 0, but refuses 360.5.
TEST_F(ObjectDialogModelsTest, DirectionNearAFullTurnCanBeConfirmed) {
    CSObject o;
    o.m_Type = ObjLine;
    o.m_Rect = CRect(0, 0, 400, -300);
    o.m_StartPoint = CPoint(0, 0);
    o.m_EndPoint = CPoint(400, -300);
    o.m_Direction = 359.96;
    o.m_DirectionFlag = 1;
    CObjectDescriptionModel m;
    ASSERT_TRUE(m.Load(&o, nullptr));
    EXPECT_TRUE(m.IsDirectionChecked());
    EXPECT_DOUBLE_EQ(m.m_Values.direction, 360.0);
    EXPECT_EQ(m.Validate(), "");
    EXPECT_DOUBLE_EQ(m.m_Values.direction, 0.0);
    m.m_Values.direction = 360.5;
    EXPECT_NE(m.Validate(), "");
}

TEST_F(ObjectDialogModelsTest, DraggingSetsTheDirectionOnlyOnceItIsChecked) {
    CSObject o;
    o.m_Type = ObjLine;
    o.m_Rect = CRect(0, 0, 400, -300);
    CObjectDescriptionModel m;
    ASSERT_TRUE(m.Load(&o, nullptr));
    const CRect frame(100, 100, 301, 301);
    // The mouse lies straight right of the frame's centre (200, 200), which would be 90 degrees,
    // yet nothing moves before the direction is checked.
    EXPECT_FALSE(m.DragNeedle(frame, CPoint(290, 200)));
    EXPECT_DOUBLE_EQ(m.m_Values.direction, 0.0);
    m.SetDirectionChecked(true);
    EXPECT_TRUE(m.DragNeedle(frame, CPoint(290, 200)));
    EXPECT_DOUBLE_EQ(m.m_Values.direction, 90.0);
    EXPECT_FALSE(m.DragNeedle(frame, CPoint(350, 200))); // outside the frame
    // The refused drag outside the frame has left 90 in place, and Store writes it together with
    // the flag that marks a direction set by the user.
    ASSERT_TRUE(m.Store());
    EXPECT_DOUBLE_EQ(o.m_Direction, 90.0);
    EXPECT_EQ(o.m_DirectionFlag, 1);
}

TEST_F(ObjectDialogModelsTest, PreviewOfTheObject) {
    CSObject o;
    o.m_Rect = CRect(1000, -1000, 1400, -1200);
    CObjectDescriptionModel m;
    m.Load(&o, nullptr);
    const PreviewFit fit = m.GetPreviewFit();
    ASSERT_TRUE(fit.valid);
    // Inner frame 107 x 79; the wide object takes the width.
    EXPECT_DOUBLE_EQ(fit.scale, 107.0 / 400.0);
    EXPECT_EQ(fit.origin, CPoint(1000, -1000));
    // At scale 0.2675 the height of 200 becomes 53.5, leaving 25.5 of 79 free. Half of that is cut
    // to 12, so the top left corner lands at (144, 188).
    EXPECT_EQ(m.MapToPreview(CPoint(1000, -1000)), CPoint(144, 176 + static_cast<int>((79 - 53.5) / 2)));
    // The model is not loaded again, so it reads the rectangle from the object at each call and
    // the object must outlive it. A rectangle without size gives no valid scale.
    o.m_Rect = CRect(5, 5, 5, 5);
    EXPECT_FALSE(m.GetPreviewFit().valid);
}

} // namespace
