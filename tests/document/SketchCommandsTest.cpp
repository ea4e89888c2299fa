// The commands that serve the sketch as a whole, on small synthesised
// sketches: the program's clipboard and Duplicate, the annotation commands,
// the object information entry point, the rotations, the attachments and
// preferences, and the file hooks.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "document/Commands.h"
#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "platform/Files.h"
#include "platform/Messages.h"
#include "relations/Relation.h"
#include "support/DocTestSupport.h"
#include "support/StrokeSynth.h"

namespace {

// Runs the document's commands on small synthetic sketches and checks the strokes, object numbers,
// undo counts, dialogs and lights that result. A test builds objects with the helpers, sets the
// answers of the dialogs in the fake views, starts a command by its identifier or its handler, and
// then reads the document, the views and the captured messages. The views have to be attached
// before a command runs and are detached after the test. Settings and status lights also live in
// the application object, which is reached through GetPendrixApp() and not through the fixture.
class SketchServicesTest : public ::testing::Test {
protected:
    void SetUp() override { doc.AttachViews(&views); }
    void TearDown() override {
        // Runs after every test here, so a command that leaves a stroke with the wrong owner fails
        // even where the test itself does not look. The views are detached next because they are
        // declared after the document and therefore destroyed before it.
        EXPECT_EQ(CheckStrokeOwners(doc), "");
        doc.AttachViews(nullptr);
    }

    // An object of n straight strokes drawn one after the other at x.
    CSObject* Object(int n, int x) {
        auto o = doc.Sketch().NewObject();
        for (int k = 0; k < n; ++k) {
            // Strokes are 400 wide and 100 apart downwards: Object(2, 1000) asks for lines from
            // (1000, -200) to (1400, -200) and from (1000, -300) to (1400, -300).
            auto s = StrokeSynth::Finished(synth.Line({x, -200 - 100 * k}, {x + 400, -200 - 100 * k}));
            StrokeSynth::SetTimes(*s, clock, clock + 1.0);
            // A stroke lasts 1.0 and the clock advances by 2.0, so the first runs from 10 to 11
            // and the second from 12 to 13. The clock is never set back, which keeps times
            // increasing across objects too.
            clock += 2.0;
            o->AddElement(s);
        }
        // The object is moved into the sketch, so callers must use the returned pointer, and only
        // as long as the object stays in the sketch.
        return doc.Sketch().AddObject(std::move(o));
    }
    // An object of one closed rectangle stroke.
    CSObject* Box(CPoint topLeft, CPoint bottomRight) {
        auto o = doc.Sketch().NewObject();
        auto s = StrokeSynth::Finished(synth.Rectangle(topLeft, bottomRight));
        StrokeSynth::SetTimes(*s, clock, clock + 1.0);
        clock += 2.0;
        o->AddElement(s);
        return doc.Sketch().AddObject(std::move(o));
    }
    static CPoint FirstPoint(const CSObject* o) {
        // Needs an object with at least one stroke and a stroke with at least one point, because
        // front() on an empty list is undefined.
        const PPoint& p = o->m_StrokeList.front()->m_PointList.front();
        return {p.X, p.Y};
    }
    // Every point of every stroke, in order.
    std::vector<CPoint> AllPoints() const {
        // The fixed order lets a test compare two snapshots index by index, provided that no
        // object, stroke or point was added, removed or reordered in between.
        std::vector<CPoint> points;
        for (const auto& o : doc.Sketch().Objects())
            for (const StrokePtr& s : o->m_StrokeList)
                for (const PPoint& p : s->m_PointList)
                    points.push_back({p.X, p.Y});
        return points;
    }
    int StrokeTotal() const {
        int n = 0;
        for (const auto& o : doc.Sketch().Objects())
            n += o->GetStrokeCount();
        return n;
    }

    // Members are constructed in this order, so the application folder and the message capture are
    // in place before the document exists and remain until after it is gone.
    ScopedAppFolder folder;
    ScopedMessageCapture messages;
    CPendrixDoc doc;
    FakeViews views;
    StrokeSynth synth{5};
    double clock = 10.0;
};

// ---- clipboard ----

TEST_F(SketchServicesTest, CopyPasteTwiceCutAndRedoRoundTrip) {
    CSObject* source = Object(2, 1000);
    Object(1, 3000);
    doc.Sketch().SetCurrentObject(source);
    // Building the sketch may have set the flag; clearing it here means that the later check
    // answers for the clipboard commands alone.
    doc.SetModifiedFlag(false);
    const CPoint at = FirstPoint(source);

    // Copy: a clipboard object with strokes of its own and the next number.
    const int next = doc.Sketch().NextObjectNumber();
    ASSERT_TRUE(RunDocumentCommand(doc, CmdEditCopy));
    ASSERT_NE(doc.m_pClipboard, nullptr);
    EXPECT_EQ(doc.m_pClipboard->m_ObjectNumber, next);
    ASSERT_EQ(doc.m_pClipboard->GetStrokeCount(), 2);
    // Different stroke pointers prove a deep copy. With shared strokes, moving a pasted copy or
    // cutting the source would disturb the clipboard.
    EXPECT_NE(doc.m_pClipboard->m_StrokeList.front().get(), source->m_StrokeList.front().get());
    EXPECT_EQ(doc.m_pClipboard->m_StrokeList.front()->m_pObject, doc.m_pClipboard.get());
    EXPECT_EQ(FirstPoint(doc.m_pClipboard.get()), at);
    EXPECT_EQ(doc.Sketch().GetObjectCount(), 2);

    // Paste twice: both copies at (+10, +10) from the clipboard, each with a
    // new number, the newest current; the sketch asks to be saved again.
    RunDocumentCommand(doc, CmdEditPaste);
    CSObject* first = doc.Sketch().CurrentObject();
    RunDocumentCommand(doc, CmdEditPaste);
    CSObject* second = doc.Sketch().CurrentObject();
    ASSERT_EQ(doc.Sketch().GetObjectCount(), 4);
    ASSERT_NE(first, second);
    EXPECT_EQ(FirstPoint(first), at + CPoint(10, 10));
    EXPECT_EQ(FirstPoint(second), at + CPoint(10, 10));
    // The clipboard object already used up the number in next, so the pasted objects get the two
    // after it.
    EXPECT_EQ(first->m_ObjectNumber, next + 1);
    EXPECT_EQ(second->m_ObjectNumber, next + 2);
    EXPECT_EQ(second->GetStrokeCount(), 2);
    EXPECT_EQ(second->m_StrokeList.back()->m_pObject, second);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(FirstPoint(doc.m_pClipboard.get()), at) << "the clipboard stays where it was";

    // Cut the source: copied, then deleted with its strokes on the undo stack.
    doc.Sketch().SetCurrentObject(source);
    const int sourceNumber = source->m_ObjectNumber;
    const int undoBefore = doc.Sketch().UndoCount();
    RunDocumentCommand(doc, CmdEditCut);
    EXPECT_EQ(doc.Sketch().GetObjectCount(), 3);
    EXPECT_FALSE(doc.Sketch().IsInList(source));
    // The undo stack grows by one entry per stroke, not per object, and the source has two
    // strokes.
    EXPECT_EQ(doc.Sketch().UndoCount(), undoBefore + 2);
    ASSERT_NE(doc.m_pClipboard, nullptr);
    EXPECT_EQ(FirstPoint(doc.m_pClipboard.get()), at);
    EXPECT_EQ(CheckStrokeOwners(doc), "");

    // Redo gives the cut strokes back, to an object of the cut one's number.
    RunDocumentCommand(doc, CmdRedoButton);
    // Each call brings back one stroke, so two are needed. The second stroke joins the object made
    // for the first, which is why the count rises from 3 to 4 and not to 5.
    RunDocumentCommand(doc, CmdRedoButton);
    EXPECT_EQ(doc.Sketch().GetObjectCount(), 4);
    ASSERT_NE(doc.Sketch().CurrentObject(), nullptr);
    EXPECT_EQ(doc.Sketch().CurrentObject()->m_ObjectNumber, sourceNumber);
    EXPECT_EQ(doc.Sketch().CurrentObject()->GetStrokeCount(), 2);
    // Two strokes restored, one in the untouched object and two in each of the two pasted copies:
    // 2 + 1 + 2 + 2 = 7.
    EXPECT_EQ(StrokeTotal(), 7);

    // And the clipboard still pastes.
    RunDocumentCommand(doc, CmdEditPaste);
    EXPECT_EQ(doc.Sketch().GetObjectCount(), 5);
    EXPECT_EQ(FirstPoint(doc.Sketch().CurrentObject()), at + CPoint(10, 10));
}

TEST_F(SketchServicesTest, CutWithoutCurrentObjectOnlyEmptiesTheClipboard) {
    doc.Sketch().SetCurrentObject(Object(1, 1000));
    doc.OnEditCopy();
    ASSERT_NE(doc.m_pClipboard, nullptr);
    doc.Sketch().SetCurrentObject(nullptr);
    doc.OnEditCut();
    // Cut empties the clipboard before it looks for something to copy, so the earlier copy is lost
    // although nothing is cut. The object and undo counts show that nothing was deleted either.
    EXPECT_EQ(doc.m_pClipboard, nullptr);
    EXPECT_EQ(doc.Sketch().GetObjectCount(), 1);
    EXPECT_EQ(doc.Sketch().UndoCount(), 0);
}

TEST_F(SketchServicesTest, CutWithShiftHeldTakesTheCurrentObjectOnly) {
    // Shift+Delete is a key of Cut; Shift turns Delete into Delete Sketch.
    Object(1, 1000);
    CSObject* cut = Object(2, 3000);
    Object(1, 5000);
    doc.Sketch().SetCurrentObject(cut);
    // The state of the Shift key comes from the views, so the test can hold it down without any
    // keyboard input.
    views.shift = true;
    doc.OnEditCut();
    EXPECT_EQ(doc.Sketch().GetObjectCount(), 2);
    EXPECT_FALSE(doc.Sketch().IsInList(cut));
    // Two entries for the two strokes of the cut object; deleting the whole sketch would have
    // removed 1 + 2 + 1 = 4 strokes.
    EXPECT_EQ(doc.Sketch().UndoCount(), 2);
    ASSERT_NE(doc.m_pClipboard, nullptr);
    EXPECT_EQ(doc.m_pClipboard->GetStrokeCount(), 2);
}

TEST_F(SketchServicesTest, ClipboardCommandsActOnTheSketchAsDrawnOnly) {
    CSObject* o = Object(1, 1000);
    doc.Sketch().SetCurrentObject(o);
    doc.OnEditCopy();
    for (int mode : {static_cast<int>(ViewInterpreted), static_cast<int>(ViewFormal)}) {
        SCOPED_TRACE(mode);
        views.mode = mode;
        // The clipboard is full at this point, so a Paste that ignored the display mode would show
        // up as a second object.
        doc.OnEditPaste();
        doc.OnEditDuplicate();
        EXPECT_EQ(doc.Sketch().GetObjectCount(), 1);
        doc.OnEditCopy();
        EXPECT_EQ(doc.m_pClipboard, nullptr) << "Copy empties the clipboard first";
        views.mode = ViewSketch;
        // Refills the clipboard in sketch mode. Without this the second round would start with an
        // empty one, and neither its Paste nor its check for null would prove anything.
        doc.OnEditCopy();
    }
}

TEST_F(SketchServicesTest, DuplicateAddsACopyAtTheDuplicateOffset) {
    CSObject* o = Object(2, 1000);
    doc.Sketch().SetCurrentObject(o);
    doc.SetModifiedFlag(false);
    // Copied by value before the command, so the expected rectangle rests on the original
    // position.
    const CRect rect = o->m_Rect;
    const int next = doc.Sketch().NextObjectNumber();
    ASSERT_TRUE(RunDocumentCommand(doc, CmdEditDuplicate));
    ASSERT_EQ(doc.Sketch().GetObjectCount(), 2);
    CSObject* copy = doc.Sketch().CurrentObject();
    ASSERT_NE(copy, o);
    // The copy takes the next number directly; unlike Copy followed by Paste, no number is spent
    // on a clipboard object.
    EXPECT_EQ(copy->m_ObjectNumber, next);
    EXPECT_EQ(FirstPoint(copy), FirstPoint(o) + CPoint(100, 100));
    CRect moved = rect;
    moved.OffsetRect(CPoint(100, 100));
    EXPECT_EQ(copy->m_Rect, moved) << "the geometry follows the strokes";
    EXPECT_EQ(copy->m_StrokeList.front()->m_pObject, copy);
    EXPECT_TRUE(doc.IsModified());
    // Without a current object nothing happens.
    doc.Sketch().SetCurrentObject(nullptr);
    doc.OnEditDuplicate();
    EXPECT_EQ(doc.Sketch().GetObjectCount(), 2);
}

// ---- rotations ----

TEST_F(SketchServicesTest, RotateSketchTurnsEveryPointAboutTheSketchCentre) {
    Box({1000, -1000}, {3000, -2000});
    Box({4000, -3000}, {5000, -5000});
    doc.OnUpdateAllObjects();
    // The light has to be green first, otherwise the red objects light at the end would not show
    // that the rotation caused it.
    ASSERT_EQ(GetPendrixApp().m_StatusLights[0], LightGreen);
    std::list<CSObject*> all;
    for (const auto& o : doc.Sketch().Objects())
        all.push_back(o.get());
    const CRect r = doc.GetObjectsRect(all);
    // Integer division cuts off halves, and the expected points below depend on the same rounding.
    // With the corners as given, the rectangle spans (1000, -1000) to (5000, -5000) and the centre
    // is (3000, -3000).
    const CPoint centre((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    const std::vector<CPoint> before = AllPoints();

    views.rotationAngle = 90;
    // The last angle is what the dialog opens with, so 15 must appear as the preset and then be
    // replaced by the 90 that the dialog returns.
    doc.m_LastRotation = 15;
    ASSERT_TRUE(RunDocumentCommand(doc, CmdRotateSketch));
    EXPECT_EQ(views.rotationPresets, std::vector<int>{15});
    EXPECT_EQ(doc.m_LastRotation, 90);
    const std::vector<CPoint> after = AllPoints();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        // A quarter turn counter-clockwise, y up.
        const CSize d = before[i] - centre;
        // For the point (1000, -1000) and the centre (3000, -3000) the offset is (-2000, 2000);
        // turned it becomes (-2000, -2000), which gives (1000, -5000).
        EXPECT_EQ(after[i], centre + CPoint(-d.cy, d.cx)) << i;
    }
    for (const auto& o : doc.Sketch().Objects())
        EXPECT_EQ(o->m_Type, ObjUnclassified);
    // The rotation discards the analysis and does not run it again, so the objects wait for the
    // next update.
    EXPECT_EQ(doc.m_ObjectsLight, LightRed);
}

TEST_F(SketchServicesTest, RotatingTheSketchAFullTurnInStepsGivesItBack) {
    Box({1000, -1000}, {3000, -2000});
    Box({4000, -3000}, {5000, -5000});
    doc.OnUpdateAllObjects();
    // Taken once for all cases. Each case goes on from the points the one before left, so drift
    // from earlier cases also counts against the later tolerances.
    const std::vector<CPoint> start = AllPoints();
    // Each turn processes the objects again first, so the centre is found
    // anew from their rectangles and truncated to whole units: it may move
    // by a unit a step.
    struct Case {
        int angle, steps, tolerance;
    };
    // Angle times steps makes one full turn in each case: 90 * 4 and 30 * 12 are 360, -45 * 8 is
    // -360. The tolerance allows one unit for each step.
    for (const Case& c : {Case{90, 4, 4}, Case{30, 12, 12}, Case{-45, 8, 8}}) {
        SCOPED_TRACE(c.angle);
        views.rotationAngle = c.angle;
        for (int k = 0; k < c.steps; ++k)
            doc.OnRotateSketch();
        const std::vector<CPoint> back = AllPoints();
        ASSERT_EQ(back.size(), start.size());
        for (size_t i = 0; i < start.size(); ++i) {
            EXPECT_LE(std::abs(back[i].x - start[i].x), c.tolerance) << i;
            EXPECT_LE(std::abs(back[i].y - start[i].y), c.tolerance) << i;
        }
    }
}

TEST_F(SketchServicesTest, RotateObjectTurnsTheCurrentObjectAboutItsOwnCentre) {
    CSObject* still = Box({1000, -1000}, {3000, -2000});
    CSObject* turned = Box({4000, -3000}, {5000, -5000});
    doc.Sketch().SetCurrentObject(turned);
    const std::vector<CPoint> stillBefore = [&] {
        std::vector<CPoint> p;
        for (const PPoint& q : still->m_StrokeList.front()->m_PointList)
            p.push_back({q.X, q.Y});
        return p;
    }();
    // Stands for a cancelled dialog. The handler simplifies the object before it asks for the
    // angle, so that change remains.
    views.rotationOK = false;
    doc.OnRotateObject();
    EXPECT_EQ(turned->m_Simplified, 1) << "simplified even when the dialog is cancelled";
    views.rotationOK = true;
    views.rotationAngle = -90;
    // Rectangle and corner are read after the cancelled run, because that run has already
    // simplified the object and the real rotation starts from this state.
    const CRect r = turned->m_Rect;
    const CPoint centre(static_cast<int>((r.left + r.right) * 0.5),
                        static_cast<int>((r.top + r.bottom) * 0.5));
    const CPoint corner = FirstPoint(turned);
    ASSERT_TRUE(RunDocumentCommand(doc, CmdRotateObject));
    const CSize d = corner - centre;
    // A quarter turn clockwise takes an offset (dx, dy) to (dy, -dx). With the centre (4500,
    // -4000), the corner (4000, -3000) has the offset (-500, 1000), which becomes (1000, 500) and
    // gives (5500, -3500).
    EXPECT_EQ(FirstPoint(turned), centre + CPoint(d.cy, -d.cx));
    EXPECT_EQ(turned->m_Type, ObjUnclassified);
    EXPECT_EQ(turned->m_TMBR.Area, 0.0);
    EXPECT_EQ(doc.m_LastRotation, -90);
    // The dialog opened twice and offered 0 both times: only the accepted run stores its angle,
    // and it does so after the preset was shown.
    EXPECT_EQ(views.rotationPresets, (std::vector<int>{0, 0}));
    EXPECT_EQ(still->m_StrokeList.front()->m_PointList.front().X, stillBefore.front().x);
}

TEST_F(SketchServicesTest, RotatingBy0StillResetsTheAnalysisAndDeletesTheRelations) {
    CSObject* a = Box({1000, -1000}, {3000, -2000});
    CSObject* b = Box({4000, -3000}, {5000, -5000});
    doc.OnUpdateAllObjects();
    CSObject* pair[] = {a, b};
    // Creates a relation by hand, so that there is certainly one for the rotation to delete.
    ASSERT_NE(doc.Network().CreateGroupRelation(pair, RelationBinary), nullptr);
    const std::vector<CPoint> before = AllPoints();
    doc.SetModifiedFlag(false);
    views.rotationAngle = 0;
    doc.OnRotateSketch();
    // There is no shortcut for an angle of 0: relations and types are reset as for a real turn,
    // although the points compared below stay the same.
    EXPECT_TRUE(doc.Network().AllRelations().empty());
    EXPECT_EQ(a->m_Type, ObjUnclassified);
    EXPECT_EQ(b->m_Type, ObjUnclassified);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(AllPoints(), before);
    // A cancelled dialog changes nothing, and without objects nothing runs.
    views.rotationOK = false;
    // Classifies the objects again; left unclassified by the turn before, they could not show
    // whether the cancelled dialog reset them.
    doc.OnUpdateAllObjects();
    doc.OnRotateSketch();
    EXPECT_NE(a->m_Type, ObjUnclassified);
    // Declared before the document that points to it, so it is destroyed after it and needs no
    // detaching.
    FakeViews none;
    CPendrixDoc empty;
    empty.AttachViews(&none);
    empty.OnRotateSketch();
    // An empty list of presets means that the rotation dialog was never opened.
    EXPECT_TRUE(none.rotationPresets.empty());
}

// ---- annotations ----

TEST_F(SketchServicesTest, AnnotateObjectNeedsACurrentObjectAndRunsTheDialogForIt) {
    doc.OnAnnotateObject();
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_EQ(messages.Texts()[0], "Error in: CPendrixDoc::OnAnnotateObject()\nNo Current Object Selected!");
    EXPECT_TRUE(views.dialogs.empty());

    CSObject* o = Object(1, 1000);
    CSObject* other = Object(1, 3000);
    doc.Sketch().SetCurrentObject(o);
    doc.SetModifiedFlag(false);
    // Plays the user's part in the dialog: it edits the object it is given, and returning true
    // stands for OK. It stays set, so the later call for the other object runs it too.
    views.dialogScript = [](DocumentDialog, CSObject* object) {
        object->SetAnnotation("Church");
        return true;
    };
    ASSERT_TRUE(RunDocumentCommand(doc, CmdAnnotateObject));
    ASSERT_EQ(views.dialogs.size(), 1u);
    EXPECT_EQ(views.dialogs[0].which, DocumentDialog::ObjectAnnotation);
    EXPECT_EQ(views.dialogs[0].object, o);
    EXPECT_EQ(o->m_Annotation, "Church");
    EXPECT_TRUE(doc.IsModified());
    EXPECT_GT(views.allChanged, 0);

    // From the object description dialog: the object is current while its
    // dialog runs, then the one before is current again.
    doc.AnnotateObject(other);
    ASSERT_EQ(views.dialogs.size(), 2u);
    EXPECT_EQ(views.dialogs[1].object, other);
    EXPECT_EQ(doc.Sketch().CurrentObject(), o);
    // A null object is ignored without a dialog, so the count stays at two.
    doc.AnnotateObject(nullptr);
    EXPECT_EQ(views.dialogs.size(), 2u);
}

TEST_F(SketchServicesTest, SketchAnnotationCommandsAndTheAnnotationBar) {
    CSObject* o = Object(1, 1000);
    doc.Sketch().SetCurrentObject(o);
    views.dialogScript = [](DocumentDialog, CSObject* object) {
        object->AddAnnotation("Harbour");
        object->AddAnnotation("Old town");
        return true;
    };
    RunDocumentCommand(doc, CmdAnnotateSketch);
    ASSERT_EQ(views.dialogs.size(), 1u);
    // Sketch annotations are kept in an object that the document itself holds, apart from the
    // sketch's list. The same dialog can therefore edit them while the current object stays as it
    // is.
    EXPECT_EQ(views.dialogs[0].object, &doc.m_SketchLevelObject);
    EXPECT_TRUE(views.dialogs[0].object->m_Flags & SketchLevelFlag) << "the dialog's caption";
    EXPECT_EQ(doc.Sketch().CurrentObject(), o);
    // The bar shows the first annotation of the list, not the one added last.
    EXPECT_EQ(views.annotation, "Harbour");
    EXPECT_EQ(doc.GetCommandState(CmdDeleteSketchAnnotation)->enabled, true);

    // Typing into the bar replaces the first annotation at every key.
    doc.SetModifiedFlag(false);
    doc.OnAnnotationEdited("H");
    doc.OnAnnotationEdited("Ha");
    EXPECT_EQ(doc.m_SketchLevelObject.m_Annotation, "Ha");
    // The single field and the front of the list have to change together. Typing turns "Harbour"
    // into "H" and then "Ha" in place, while "Old town" keeps its position; adding instead of
    // replacing would leave one entry for each key pressed.
    EXPECT_EQ(doc.m_SketchLevelObject.m_Annotations, (std::list<std::string>{"Ha", "Old town"}));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(views.annotation, "Harbour") << "the bar holds what the user typed";
    // Emptying it removes that annotation and shows the next.
    doc.OnAnnotationEdited("");
    EXPECT_EQ(doc.m_SketchLevelObject.m_Annotations, std::list<std::string>{"Old town"});
    EXPECT_EQ(views.annotation, "Old town");
    // At most 1024 characters are taken.
    doc.OnAnnotationEdited(std::string(1500, 'x'));
    EXPECT_EQ(doc.m_SketchLevelObject.m_Annotation.size(), 1024u);

    // Delete Sketch Annotation drops the current one; the next shows.
    RunDocumentCommand(doc, CmdDeleteSketchAnnotation);
    // The long text had replaced "Old town" and was the only annotation left, so deleting it
    // leaves nothing to show and disables the command.
    EXPECT_EQ(views.annotation, "");
    EXPECT_TRUE(doc.m_SketchLevelObject.m_Annotations.empty());
    EXPECT_EQ(doc.GetCommandState(CmdDeleteSketchAnnotation)->enabled, false);
}

TEST_F(SketchServicesTest, DisplayInfoShowsTheCurrentObjectsDescription) {
    CSObject* a = Object(1, 1000);
    doc.Sketch().SetCurrentObject(a);
    RunDocumentCommand(doc, CmdDisplayInfo);
    ASSERT_EQ(views.dialogs.size(), 1u);
    EXPECT_EQ(views.dialogs[0].which, DocumentDialog::ObjectDescription);
    EXPECT_EQ(views.dialogs[0].object, a);
    // Neither a null object nor a missing current object opens a dialog, so the count below stays
    // at one.
    doc.ShowObjectInfo(nullptr);
    doc.Sketch().SetCurrentObject(nullptr);
    doc.OnDisplayInfo();
    EXPECT_EQ(views.dialogs.size(), 1u);
}

// ---- attachments and preferences ----

TEST_F(SketchServicesTest, AttachmentsAndTheirDisplaySwitch) {
    Object(1, 1000);
    const std::string image = folder.Folder() + "map.bmp";
    // The temporary stream is destroyed at the end of the statement, so the file is written and
    // closed before the command runs.
    std::ofstream(image) << "BM";
    // Captures a local variable by reference while the views outlive this test's body; the script
    // is cleared further down, before the second run.
    views.attachmentScript = [&](std::list<std::string>& files) { files.push_back(image); };
    doc.SetModifiedFlag(false);
    // Starts at a value other than 0, so that the reset by the command can be seen.
    views.backgroundFlag = 1;
    RunDocumentCommand(doc, CmdAttachFiles);
    EXPECT_EQ(doc.GetMainAttachment(), image);
    EXPECT_EQ(views.backgroundFlag, 0) << "a new main attachment frees the image";
    EXPECT_TRUE(doc.IsModified());
    EXPECT_FALSE(views.lightsShown.empty());

    // Unchanged by the dialog: nothing to save.
    views.attachmentScript = nullptr;
    doc.SetModifiedFlag(false);
    doc.OnAttachFiles();
    EXPECT_FALSE(doc.IsModified());

    CPendrixApp& app = GetPendrixApp();
    app.Settings().SK_ShowAttachmentChk = 0;
    // Compared as a difference, because the commands above may already have caused repaints.
    const int repaints = views.allChanged;
    RunDocumentCommand(doc, CmdShowHideAttachments);
    EXPECT_EQ(app.Settings().SK_ShowAttachmentChk, 1);
    EXPECT_EQ(views.allChanged, repaints + 1);
    EXPECT_TRUE(doc.GetCommandState(CmdShowHideAttachments)->checked);
    doc.OnShowHideAttachments();
    EXPECT_EQ(app.Settings().SK_ShowAttachmentChk, 0);
}

TEST_F(SketchServicesTest, ResetPreferencesDeletesTheConfigurationFileAndRestoresDefaults) {
    CPendrixApp& app = GetPendrixApp();
    // Without a configuration file nothing changes.
    app.Settings().SK_ShowAttachmentChk = 1;
    // Both values differ from the defaults 0 and "database/", so a reset would be visible in
    // either of them.
    doc.m_Query.m_DBFolder = "other/";
    ASSERT_FALSE(Files::FileExists(app.m_IniPath));
    RunDocumentCommand(doc, CmdResetPreferences);
    // The question is asked even when there is no file to delete; the missing file only matters
    // after the answer.
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_EQ(messages.Texts()[0], "Do you really want to reset all preferences\nto their default values?");
    EXPECT_EQ(messages.Buttons()[0], MsgButtons::YesNo);
    EXPECT_EQ(app.Settings().SK_ShowAttachmentChk, 1);
    EXPECT_EQ(doc.m_Query.m_DBFolder, "other/");

    // No keeps the file.
    ASSERT_TRUE(app.WriteIniFile(&doc.m_Query));
    // The answer serves one question only. The next reset finds none waiting and gets Yes from the
    // message capture.
    messages.Answer(MsgAnswer::No);
    doc.OnResetPreferences();
    EXPECT_TRUE(Files::FileExists(app.m_IniPath));
    // Yes deletes it and restores the defaults.
    doc.OnResetPreferences();
    EXPECT_FALSE(Files::FileExists(app.m_IniPath));
    EXPECT_EQ(app.Settings().SK_ShowAttachmentChk, 0);
    EXPECT_EQ(doc.m_Query.m_DBFolder, "database/");
}

TEST_F(SketchServicesTest, PreferencesRunTheConfigurationSheet) {
    // The sheet ends in the application folder; the tests go on where they were.
    Files::ScopedWorkingDirectory keep;
    // Cancelled each time, so nothing is applied or written.
    int sheets = 0;
    // Returning false stands for Cancel, and the counter shows that the sheet was really opened.
    views.configScript = [&sheets](CConfigSheetModel&) {
        ++sheets;
        return false;
    };
    EXPECT_EQ(doc.OnEditConfiguration(), 0);
    RunDocumentCommand(doc, CmdApplicationPreferences);
    RunDocumentCommand(doc, CmdEditConfiguration);
    // The handler called directly and the two commands all lead to the same sheet, one opening
    // each.
    EXPECT_EQ(sheets, 3);
}

// ---- file hooks ----

TEST_F(SketchServicesTest, FileHooksAnswerWhatTheyDid) {
    // Save without objects.
    EXPECT_EQ(doc.OnFileSave(), 0);
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_EQ(messages.Texts()[0], "There are no objects to store!");
    // Open and Save As cancelled in the file dialog answer failure.
    EXPECT_FALSE(doc.OnOpenDocument(""));
    EXPECT_EQ(doc.Sketch().GetObjectCount(), 0);

    // A pasted object makes the close ask; Cancel keeps the sketch.
    doc.Sketch().SetCurrentObject(Object(1, 1000));
    // Cleared after the object is built, so that what makes the close ask comes from the clipboard
    // commands.
    doc.SetModifiedFlag(false);
    doc.OnEditCopy();
    doc.OnEditPaste();
    // Drops the message of the empty save, so that the question is the first text captured.
    messages.Clear();
    messages.Answer(MsgAnswer::Cancel);
    EXPECT_FALSE(doc.SaveModifiedOnClose());
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_EQ(messages.Texts()[0], "Do you want to save this sketch?");
    // Save with a cancelled Save As keeps it too.
    EXPECT_FALSE(doc.SaveModifiedOnClose());
    EXPECT_FALSE(doc.OnSaveDocument("ignored.dmp"));
    // A saved sketch closes without asking.
    doc.SetModifiedFlag(false);
    messages.Clear();
    EXPECT_TRUE(doc.SaveModifiedOnClose());
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(SketchServicesTest, ClosingTheLastSketchDocumentTurnsTheLightsGrey) {
    CPendrixApp& app = GetPendrixApp();
    int open = 2;
    // The application object outlives this test and the lambda refers to a local variable, so the
    // counter has to be removed at the end. The checks in between are all EXPECT, which lets a
    // failing one still reach that line.
    app.m_DocumentCounter = [&] { return open; };
    doc.SetStatusLights(LightGreen, LightRed, LightYellow);
    // The count includes the document that is closing: 2 means another one remains and the lights
    // stay, 1 means this is the last.
    doc.OnCloseDocument();
    EXPECT_EQ(app.m_StatusLights, (std::array<int, 3>{LightGreen, LightRed, LightYellow}));
    {
        // The second-to-last document goes: the lights stay.
        FakeViews closingViews;
        CPendrixDoc closing;
        closing.AttachViews(&closingViews);
        // Sets the colours again, so that the check after the block starts from a known state
        // whatever creating the second document did.
        app.SetStatusLights(LightGreen, LightRed, LightYellow);
        closing.OnCloseDocument();
    }
    EXPECT_EQ(app.m_StatusLights, (std::array<int, 3>{LightGreen, LightRed, LightYellow}));
    open = 1;
    // Closing does not destroy the fixture's document, so the same one can be closed again, this
    // time as the last.
    doc.OnCloseDocument();
    EXPECT_EQ(app.m_StatusLights, (std::array<int, 3>{LightGrey, LightGrey, LightGrey}));
    EXPECT_EQ(views.lights, (std::array<int, 3>{LightGrey, LightGrey, LightGrey}));
    app.m_DocumentCounter = nullptr;
}

} // namespace
