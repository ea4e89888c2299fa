#include "recognition/TextDetection.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "document/SketchEditor.h"
#include "platform/Messages.h"
#include "support/DocTestSupport.h"
#include "support/StrokeSynth.h"

namespace {

class TextDetectionTest : public ::testing::Test {
protected:
    ScopedAppFolder folder;
    ScopedMessageCapture messages;
    CPendrixDoc doc;
    FakeViews views;
    StrokeSynth synth{5};
    int textCount = 0; // the count TextDetection keeps

    void SetUp() override { doc.AttachViews(&views); }
    void TearDown() override { doc.AttachViews(nullptr); }

    // An object of the given strokes, outside the document's list.
    std::unique_ptr<CSObject> Object(const std::vector<CStroke>& strokes) {
        auto o = doc.Sketch().NewObject();
        for (const CStroke& raw : strokes) {
            StrokePtr s = StrokeSynth::Finished(raw);
            EXPECT_NE(s, nullptr);
            if (s) o->AddElement(s);
            synth.PauseWithinObject();
        }
        return o;
    }
    // Handwritten "letters": zig-zags 60 wide and 80 high on one baseline.
    std::vector<CStroke> Letters(int count, CPoint first, CSize advance) {
        std::vector<CStroke> out;
        for (int k = 0; k < count; ++k)
            out.push_back(synth.ZigZag(first + CSize(advance.cx * k, advance.cy * k), 4, 15, 80));
        return out;
    }
    // What the document's assessment does after the detection has made an
    // object text: a fresh analysis as text, then the link to its object.
    CSObject* DetectAndLink(CSObject* object) {
        if (GetSettings().AutoDetectText) TextDetection(&textCount, doc.GetActiveView(), object);
        if (object->m_Type != ObjText) return nullptr;
        object->ResetAnalysis(ObjText);
        object->UpdateGeometry();
        return doc.AssociateText(object);
    }
};

struct TextCase {
    const char* name;
    std::vector<std::vector<CPoint>> strokes; // vertices of each stroke
    bool text;
};

TEST_F(TextDetectionTest, HandwritingTestsInOrder) {
    const std::vector<TextCase> cases = {
        // One stroke is text only by its own turning: a sum of at least 150
        // degrees and at least one change of side.
        {"wide zig-zag stroke",
         {{{100, -500},
           {130, -440},
           {160, -500},
           {190, -440},
           {220, -500},
           {250, -440},
           {280, -500},
           {310, -440},
           {340, -500}}},
         true},
        {"Z stroke, two opposite sharp turns", {{{100, -400}, {300, -400}, {100, -500}, {300, -500}}}, true},
        {"U stroke, turning 180 on one side only",
         {{{100, -400}, {100, -450}, {400, -450}, {400, -400}}},
         false},
        {"straight stroke", {{{100, -400}, {600, -420}}}, false},
        // Two strokes skip the linearity test.
        {"two letters",
         {{{100, -500}, {115, -420}, {130, -500}, {145, -420}, {160, -500}},
          {{250, -500}, {265, -420}, {280, -500}, {295, -420}, {310, -500}}},
         true},
        // As high as wide: aspect score 0.
        {"letters in a square",
         {{{100, -500}, {115, -420}, {130, -500}, {145, -420}, {160, -500}},
          {{100, -560}, {115, -480}, {130, -560}, {145, -480}, {160, -560}}},
         false},
        // Written right to left: the chain of strokes runs west.
        {"letters right to left",
         {{{400, -500}, {415, -420}, {430, -500}, {445, -420}, {460, -500}},
          {{250, -500}, {265, -420}, {280, -500}, {295, -420}, {310, -500}},
          {{100, -500}, {115, -420}, {130, -500}, {145, -420}, {160, -500}}},
         false},
        // Centres that wander off the line between the first and the last.
        {"letters off a line",
         {{{100, -500}, {115, -420}, {130, -500}, {145, -420}, {160, -500}},
          {{250, -650}, {265, -570}, {280, -650}, {295, -570}, {310, -650}},
          {{400, -500}, {415, -420}, {430, -500}, {445, -420}, {460, -500}}},
         false},
    };
    synth.jitter = 0; // the turns are exactly the drawn ones
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CStroke> raw;
        for (const auto& v : c.strokes)
            raw.push_back(synth.Polyline(v));
        auto o = Object(raw);
        EXPECT_EQ(ObjectIsText(*o, &views), c.text);
    }
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(TextDetectionTest, AspectScore) {
    struct Case {
        CRect rect;
        double score;
    } cases[] = {
        {{0, -60, 200, 0}, 0.7},  // 60 high, 200 wide
        {{0, -100, 100, 0}, 0.0}, // square: ratio 1
        {{0, -101, 100, 0}, 0.0}, // higher than wide
        {{0, -1, 100, 0}, 0.99},  // ratio 0.01 is still scored
        {{0, -1, 101, 0}, 0.0},   // flatter than 1:100
        {{50, -10, 50, 0}, 0.0},  // no width
        {{50, 0, 50, 0}, 0.0},    // a point: no NaN
    };
    for (const Case& c : cases) {
        CSObject o;
        o.m_Rect = c.rect;
        EXPECT_NEAR(GetAspectScore(o), c.score, 1e-12) << c.rect.left << "," << c.rect.top;
    }
}

TEST_F(TextDetectionTest, HandwritingWithAutoDetectIsLinkedText) {
    GetSettings().AutoDetectText = 1;
    // A building and, just below it, its name written in five letters.
    ASSERT_TRUE(doc.Editor().PenUp(synth.Rectangle({100, -100}, {700, -500})).accepted);
    CSObject* building = doc.Sketch().CurrentObject();
    synth.PauseBetweenObjects();
    for (const CStroke& letter : Letters(5, {150, -650}, {90, 0})) {
        ASSERT_TRUE(doc.Editor().PenUp(letter).accepted);
        synth.Pause(0.3);
    }
    CSObject* name = doc.Sketch().CurrentObject();
    ASSERT_NE(name, building);
    ASSERT_EQ(name->GetStrokeCount(), 5);

    CSObject* labelled = DetectAndLink(name);
    EXPECT_EQ(name->m_Type, ObjText);
    EXPECT_EQ(name->m_PrevType, ObjUnclassified);
    EXPECT_EQ(textCount, 1);
    EXPECT_EQ(labelled, building);
    EXPECT_TRUE(name->IsAffiliatedWith(building));
    EXPECT_TRUE(building->IsAffiliatedWith(name));
    EXPECT_EQ(building->m_Affiliations.front().Type, 1);

    // Without the setting the same letters stay unclassified.
    GetSettings().AutoDetectText = 0;
    auto plain = Object(Letters(5, {150, -900}, {90, 0}));
    EXPECT_EQ(DetectAndLink(plain.get()), nullptr);
    EXPECT_EQ(plain->m_Type, ObjUnclassified);
}

TEST_F(TextDetectionTest, TypeColourStateAndCount) {
    auto o = Object(Letters(5, {150, -650}, {90, 0}));
    TextDetection(&textCount, &views, o.get());
    EXPECT_EQ(o->m_Type, ObjText);
    EXPECT_EQ(o->m_Color, TextObjectColor);
    for (const StrokePtr& s : o->m_StrokeList) {
        EXPECT_EQ(s->m_Color, TextObjectColor);
        EXPECT_EQ(s->m_State, 1);
    }
    EXPECT_EQ(o->m_StrokeState, 1);
    EXPECT_EQ(textCount, 1);

    // Detected again: counted once.
    TextDetection(&textCount, &views, o.get());
    EXPECT_EQ(o->m_Type, ObjText);
    EXPECT_EQ(o->m_PrevType, ObjText);
    EXPECT_EQ(textCount, 1);

    // Stacked up the page the letters are no text any more: unclassified,
    // and out of the count.
    auto stacked = Object(Letters(3, {150, -300}, {0, -120}));
    o->m_StrokeList = stacked->m_StrokeList;
    o->ResetAnalysis(ObjText);
    o->UpdateGeometry();
    TextDetection(&textCount, &views, o.get());
    EXPECT_EQ(o->m_Type, ObjUnclassified);
    EXPECT_EQ(o->m_PrevType, ObjText);
    EXPECT_EQ(textCount, 0);
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(TextDetectionTest, MissingArgumentsChangeNothing) {
    auto o = Object(Letters(5, {150, -650}, {90, 0}));
    const std::string text =
        "Error in: TextDetection(CPendrixDoc* pDoc, CPendrixView* pView, CSObject* pObject)";
    TextDetection(nullptr, &views, o.get());
    TextDetection(&textCount, nullptr, o.get());
    TextDetection(&textCount, &views, nullptr);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>(3, text));
    EXPECT_EQ(o->m_Type, ObjUnclassified);
    EXPECT_EQ(o->m_StrokeState, 0);
    EXPECT_EQ(textCount, 0);

    CSObject empty;
    EXPECT_FALSE(ObjectIsText(empty, &views));
    EXPECT_EQ(messages.Texts().back(), "Error in: ObjectIsText()\nThere are no strokes in this object");
}

} // namespace
