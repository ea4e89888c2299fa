// The object annotation and object description dialogs as the document's
// views run them: the lines an annotation keeps, the measures of a known
// object, the shape and weight written back, and the direction needle.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include <wx/uiaction.h>
#include <wx/utils.h>

#include "app/CommandBars.h"
#include "app/MainFrame.h"
#include "app/PendrixWxApp.h"
#include "app/PendrixWxDoc.h"
#include "dialogs/DialogLayout.h"
#include "dialogs/LocationBrowserDlg.h"
#include "dialogs/ObjectAnnotationDlg.h"
#include "dialogs/ObjectDescriptionDlg.h"
#include "document/Commands.h"
#include "document/PendrixApp.h"
#include "gui/DialogScript.h"
#include "gui/GuiTestSupport.h"
#include "platform/Messages.h"
#include "recognition/ObjectShape.h"

namespace {

// Drives the annotation and description dialogs through the document's RunDialog and checks both
// what they display and what they leave in the object. RunDialog is modal, so a test first queues
// steps on a DialogScript; a step runs while its dialog is open and brings it to an end, and only
// then does RunDialog return and the test look at the object. Steps are used in the order the
// dialogs open, which gives a dialog opened from another its own step. The document and its views
// belong to the application and are shared between tests, so changes to the model are cleared or
// set back.
std::string Value(wxTextCtrl* t) {
    return t->GetValue().utf8_string();
}

class ObjectDialogsTest : public testing::Test {
protected:
    void SetUp() override {
        doc = OpenSketchDocument();
        ASSERT_NE(doc, nullptr);
        views = &doc->GetSketchViews();
    }

    // Checks that the step was handed the dialog it expects. It uses EXPECT because ASSERT cannot
    // stand in a function that returns a value.
    static CObjectDescriptionDlg* Description(wxDialog* d) {
        auto* dialog = dynamic_cast<CObjectDescriptionDlg*>(d);
        EXPECT_NE(dialog, nullptr);
        return dialog;
    }
    static CObjectAnnotationDlg* Annotation(wxDialog* d) {
        auto* dialog = dynamic_cast<CObjectAnnotationDlg*>(d);
        EXPECT_NE(dialog, nullptr);
        return dialog;
    }

    // A mouse event on the preview at a point of the dialog.
    static void Mouse(CObjectDescriptionDlg* d, wxEventType type, CPoint dialogPixel, bool leftDown) {
        wxMouseEvent event(type);
        event.SetEventObject(d->m_Preview);
        // A window's mouse events carry positions relative to that window, so the preview's own
        // position is taken off. With the preview at (20, 30), the dialog point (120, 80) becomes
        // (100, 50).
        event.SetPosition(wxPoint(dialogPixel.x, dialogPixel.y) - d->m_Preview->GetPosition());
        event.m_leftDown = leftDown;
        // Handled at once rather than queued, so the caller can check the result on its next line.
        d->m_Preview->GetEventHandler()->ProcessEvent(event);
    }

    // Borrowed from the application; the fixture does not delete them.
    CPendrixWxDoc* doc = nullptr;
    IDocumentViews* views = nullptr;
    ScopedMessageCapture messages;
};

TEST_F(ObjectDialogsTest, AnnotationDialogEditsTheLinesAndAFullStopClosesIt) {
    CSObject object;
    object.AddAnnotation("river");
    DialogScript script;
    script.Then([&](wxDialog* d) {
        CObjectAnnotationDlg* dialog = Annotation(d);
        EXPECT_EQ(d->GetTitle(), "Object Annotation");
        // Every stored line is shown with a line feed after it, the last one too.
        EXPECT_EQ(Value(dialog->m_Edit), "river\n");
        EXPECT_TRUE(SaveScreenshot("object-annotation.png"));
        // ChangeValue raises no text event, so the full stop at the start of a line does not close
        // the dialog here. On OK the line ".hidden" is dropped and the tab splits the last line in
        // two, which gives river, bridge and ford.
        dialog->m_Edit->ChangeValue("river\n.hidden\nbridge\tford\n");
        PressId(d, wxID_OK);
    });
    EXPECT_TRUE(views->RunDialog(DocumentDialog::ObjectAnnotation, &object));
    EXPECT_EQ(object.m_Annotations, (std::list<std::string>{"river", "bridge", "ford"}));
    // The single annotation text follows the first entry of the list.
    EXPECT_EQ(object.m_Annotation, "river");

    // "abc", a line feed and a full stop: the dialog ends with one line.
    script.Then([&](wxDialog* d) { Annotation(d)->m_Edit->SetValue("abc\n."); });
    // SetValue, unlike ChangeValue, raises a text event, and that alone ends the dialog: the step
    // presses no button, yet the result is true. The full stop is not stored.
    EXPECT_TRUE(views->RunDialog(DocumentDialog::ObjectAnnotation, &object));
    EXPECT_EQ(object.m_Annotations, (std::list<std::string>{"abc"}));

    script.Then([&](wxDialog* d) {
        Annotation(d)->m_Edit->ChangeValue("lost");
        PressId(d, wxID_CANCEL);
    });
    // A cancelled dialog returns false and leaves the list from the run before.
    EXPECT_FALSE(views->RunDialog(DocumentDialog::ObjectAnnotation, &object));
    EXPECT_EQ(object.m_Annotations, (std::list<std::string>{"abc"}));
    EXPECT_EQ(script.Opened(), 3);
}

TEST_F(ObjectDialogsTest, TypingAFullStopOnANewLineClosesTheAnnotationDialog) {
    CSObject object;
    // Set inside the step and read after RunDialog has returned.
    bool closedByTyping = false;
    DialogScript script;
    script.Then([&](wxDialog* d) {
        CObjectAnnotationDlg* dialog = Annotation(d);
        dialog->Raise();
        // About 150 ms for the raised dialog to get the focus; simulated keys go to whichever
        // window has it.
        for (int i = 0; i < 5; ++i) {
            PumpEvents();
            wxMilliSleep(30);
        }
        // The keys are in the text box from the start.
        EXPECT_EQ(wxWindow::FindFocus(), dialog->m_Edit);
        wxUIActionSimulator keys;
        keys.Text("abc");
        keys.Char(WXK_RETURN);
        keys.Char('.');
        // The keys arrive through the display server, so their effect has to be waited for: three
        // seconds at most, less once the dialog has ended.
        for (int i = 0; i < 150 && d->IsModal(); ++i) {
            PumpEvents();
            wxMilliSleep(20);
        }
        // Noted before the fallback below, so a dialog ended by that fallback does not count as
        // closed by typing.
        closedByTyping = !d->IsModal();
        if (d->IsModal()) d->EndModal(wxID_CANCEL); // never leave the test waiting
    });
    EXPECT_TRUE(views->RunDialog(DocumentDialog::ObjectAnnotation, &object));
    EXPECT_TRUE(closedByTyping);
    EXPECT_EQ(object.m_Annotations, (std::list<std::string>{"abc"}));
}

TEST_F(ObjectDialogsTest, SketchAnnotation) {
    CSObject& sketch = doc->GetModel().m_SketchLevelObject;
    // The sketch object belongs to the shared document and may still carry annotations from
    // earlier, so it is emptied before and after.
    sketch.ClearAnnotations();
    DialogScript script;
    script.Then([&](wxDialog* d) {
        EXPECT_EQ(d->GetTitle(), "Sketch Annotation");
        // The last line has no line feed, and is still stored.
        Annotation(d)->m_Edit->ChangeValue("Old town\nharbour");
        PressId(d, wxID_OK);
    });
    EXPECT_TRUE(views->RunDialog(DocumentDialog::ObjectAnnotation, &sketch));
    EXPECT_EQ(sketch.m_Annotations, (std::list<std::string>{"Old town", "harbour"}));
    EXPECT_EQ(sketch.m_Annotation, "Old town");
    sketch.ClearAnnotations();
}

TEST_F(ObjectDialogsTest, DescriptionShowsTheMeasuresAndWritesShapeAndWeight) {
    auto region = DrawnRegion(PairObjects::Square(1000, -1000, 600));
    region->m_ShapeFlags = ShapeSquare;
    // Entry 3 is the relevance of the shape and -1 stands for unset. Since the region has a shape,
    // the dialog shows 100 for it, while the 90 in entry 4 is shown as it is.
    region->m_Completeness = {-1, 0, -1, -1, 90, 0, 50};
    region->m_AreaRank = 2;
    region->m_ObjectNumber = 7;
    region->m_Weight = 100;
    // The weight is held in two places; both start equal and both must follow the dialog.
    region->m_Description.Weight = 100;
    region->AddAnnotation("park");
    CPendrixDoc& model = doc->GetModel();
    // A mean area of twice the region's own makes the percentage shown 50. The mean line length is
    // passed back unchanged.
    model.Network().SetMeanSizes(region->GetArea() * 2.0, model.Network().MeanLineLength());
    // The displayed area is scaled down by 10000 and rounded to two decimals: 123456 gives
    // round(1234.56) = 1235 and then 12.35.
    const double area = std::round(region->GetArea() * 0.01) * 0.01;

    DialogScript script;
    script.Then([&](wxDialog* d) {
        CObjectDescriptionDlg* dialog = Description(d);
        EXPECT_EQ(d->GetTitle(), "Object Description");
        EXPECT_EQ(dialog->m_Type->GetLabel(), " Region");
        EXPECT_EQ(dialog->m_Area->GetValue(), DialogLayout::Number(area));
        EXPECT_EQ(Value(dialog->m_AreaPercent), "50");
        EXPECT_EQ(Value(dialog->m_AreaRank), "2");
        EXPECT_EQ(Value(dialog->m_ObjectID), "7");
        EXPECT_EQ(Value(dialog->m_Relevance[4]), "90");
        EXPECT_EQ(Value(dialog->m_Relevance[3]), "100"); // a shape, its relevance unset
        EXPECT_EQ(dialog->m_Annotations->GetValue(), "park");
        EXPECT_EQ(dialog->m_Shape->GetStringSelection(), "Square");
        // A region offers its area and not its length; the line tested further down has it the
        // other way round.
        EXPECT_FALSE(dialog->m_Length->IsEnabled());
        EXPECT_TRUE(dialog->m_Area->IsEnabled());
        EXPECT_TRUE(dialog->m_DirectionCheck->IsEnabled());
        EXPECT_FALSE(dialog->m_Direction->IsEnabled());
        EXPECT_TRUE(SaveScreenshot("object-description-region.png"));

        dialog->m_Shape->SetSelection(dialog->m_Shape->FindString("Circle"));
        // Selecting from code raises no event, so the choice event a user would cause is built and
        // sent by hand; without it the dialog would not learn of the new shape.
        wxCommandEvent choice(wxEVT_CHOICE, dialog->m_Shape->GetId());
        choice.SetEventObject(dialog->m_Shape);
        choice.SetInt(dialog->m_Shape->GetSelection());
        dialog->m_Shape->GetEventHandler()->ProcessEvent(choice);
        dialog->m_Weight->ChangeValue("35");
        // ChangeValue is silent as well; the slider takes over the typed weight when the field is
        // left.
        LeaveField(dialog->m_Weight);
        EXPECT_EQ(dialog->m_WeightSlider->GetValue(), 35);
        PressId(d, wxID_OK);
    });
    EXPECT_TRUE(views->RunDialog(DocumentDialog::ObjectDescription, region.get()));
    EXPECT_EQ(region->m_ShapeFlags, ShapeCircle);
    EXPECT_EQ(region->m_Weight, 35);
    EXPECT_EQ(region->m_Description.Weight, 35);
    EXPECT_EQ(region->m_Changed, 1);

    // "No Shape assigned" and an unchanged weight: shape 0, changed flag kept 0.
    region->m_Changed = 0;
    script.Then([&](wxDialog* d) {
        CObjectDescriptionDlg* dialog = Description(d);
        // Entry 0 of the list is the one for no shape.
        dialog->m_Shape->SetSelection(0);
        wxCommandEvent choice(wxEVT_CHOICE, dialog->m_Shape->GetId());
        choice.SetEventObject(dialog->m_Shape);
        dialog->m_Shape->GetEventHandler()->ProcessEvent(choice);
        // Taking the shape away brings its relevance from 100 down to 0, and OK writes that 0 to
        // the object.
        EXPECT_EQ(Value(dialog->m_Relevance[3]), "0");
        PressId(d, wxID_OK);
    });
    EXPECT_TRUE(views->RunDialog(DocumentDialog::ObjectDescription, region.get()));
    EXPECT_EQ(region->m_ShapeFlags, 0);
    EXPECT_EQ(region->m_Completeness[3], 0);
    // The shape went from circle to none in this run and the flag still stayed 0, so a change of
    // shape alone does not mark the object; the first run also changed the weight.
    EXPECT_EQ(region->m_Changed, 0);
    // The network belongs to the shared document, so the mean area set for this test is cleared
    // again.
    model.Network().SetMeanSizes(0.0, model.Network().MeanLineLength());
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(ObjectDialogsTest, DraggingTheNeedleSetsTheDirection) {
    auto line = DrawnLine({{1000, -1000}, {1800, -1400}});
    DialogScript script;
    script.Then([&](wxDialog* d) {
        CObjectDescriptionDlg* dialog = Description(d);
        EXPECT_EQ(dialog->m_Type->GetLabel(), " Line");
        EXPECT_TRUE(dialog->m_Length->IsEnabled());
        EXPECT_FALSE(dialog->m_Area->IsEnabled());
        const CRect frame = dialog->FramePixels();
        const CPoint centre = frame.CenterPoint();
        // Five pixels inside the right edge of the frame, level with its centre.
        const CPoint right(frame.right - 5, centre.y);
        // Before the check is set a drag changes nothing.
        const std::string before = Value(dialog->m_Direction);
        Mouse(dialog, wxEVT_LEFT_DOWN, right, true);
        Mouse(dialog, wxEVT_MOTION, right, true);
        EXPECT_EQ(Value(dialog->m_Direction), before);

        dialog->m_DirectionCheck->SetValue(true);
        // Setting the check from code raises no event either, so the dialog is told by a hand-made
        // one; that is what enables the direction field.
        wxCommandEvent check(wxEVT_CHECKBOX, dialog->m_DirectionCheck->GetId());
        check.SetEventObject(dialog->m_DirectionCheck);
        check.SetInt(1);
        dialog->m_DirectionCheck->GetEventHandler()->ProcessEvent(check);
        EXPECT_TRUE(dialog->m_Direction->IsEnabled());
        Mouse(dialog, wxEVT_MOTION, right, true);
        // Right of the centre is 90 and below it 180, so the direction runs clockwise in degrees
        // from the top.
        EXPECT_EQ(Value(dialog->m_Direction), "90");
        Mouse(dialog, wxEVT_MOTION, CPoint(centre.x, frame.bottom - 5), true);
        EXPECT_EQ(Value(dialog->m_Direction), "180");
        // Without the button nothing follows the mouse.
        Mouse(dialog, wxEVT_MOTION, CPoint(frame.left + 5, centre.y), false);
        // The pointer is now left of the centre, but the event says the button is up, so the
        // direction stays at 180.
        EXPECT_EQ(Value(dialog->m_Direction), "180");
        EXPECT_TRUE(SaveScreenshot("object-description-needle.png"));
        // A double click shows the kernels instead of the strokes, and back.
        Mouse(dialog, wxEVT_LEFT_DCLICK, centre, false);
        // Each double click flips the flag; the second brings back the 1 that the dialog started
        // with.
        EXPECT_EQ(dialog->m_Model.m_StrokeView, 0);
        EXPECT_TRUE(SaveScreenshot("object-description-outline.png"));
        Mouse(dialog, wxEVT_LEFT_DCLICK, centre, false);
        EXPECT_EQ(dialog->m_Model.m_StrokeView, 1);
        PressId(d, wxID_OK);
    });
    EXPECT_TRUE(views->RunDialog(DocumentDialog::ObjectDescription, line.get()));
    // OK stores the last direction dragged to, and the flag records that a direction was set.
    EXPECT_DOUBLE_EQ(line->m_Direction, 180.0);
    EXPECT_EQ(line->m_DirectionFlag, 1);
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(ObjectDialogsTest, ChangeBesideTheLocationOpensTheLocationBrowser) {
    const std::filesystem::path bitmaps = GetPendrixApp().m_BitmapPath;
    std::filesystem::create_directories(bitmaps);
    // Without overwrite_existing the copy would throw if the file were already there from an
    // earlier run.
    std::filesystem::copy_file(std::filesystem::path(PENDRIX_SOURCE_DIR) / "resources/Bitmaps/map.bmp",
                               bitmaps / "map.bmp", std::filesystem::copy_options::overwrite_existing);
    auto line = DrawnLine({{1000, -1000}, {1800, -1400}});
    const std::string location = line->m_Location;
    DialogScript script;
    // Pressing the button opens the location browser on top of this dialog, and that one is served
    // by the second step.
    script.Then([&](wxDialog* d) {
        Press(Description(d)->m_ChangeLocation);
        PressId(d, wxID_OK);
    });
    script.Then([&](wxDialog* d) {
        EXPECT_EQ(d->GetTitle(), "Location Browser");
        auto* browser = dynamic_cast<CLocationBrowserDlg*>(d);
        ASSERT_NE(browser, nullptr);
        // The map the program ships is drawn in the frame.
        EXPECT_TRUE(browser->HasMap());
        PumpEvents();
        EXPECT_TRUE(SaveScreenshot("location-browser.png"));
        PressId(d, wxID_OK);
    });
    EXPECT_TRUE(views->RunDialog(DocumentDialog::ObjectDescription, line.get()));
    EXPECT_EQ(script.Opened(), 2);
    // OK in the browser with no place picked keeps the location the line had.
    EXPECT_EQ(line->m_Location, location);
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(ObjectDialogsTest, AnalyzeSelectedFromTheMenuDescribesTheCurrentObject) {
    auto line = DrawnLine({{1000, -1000}, {1800, -1400}});
    CPendrixDoc& model = doc->GetModel();
    // The sketch is given a plain pointer to a line that this test owns, so the former current
    // object has to be put back before the line is destroyed at the end of the test.
    CSObject* const before = model.Sketch().CurrentObject();
    model.Sketch().SetCurrentObject(line.get());
    DialogScript script;
    script.Then([&](wxDialog* d) {
        EXPECT_EQ(Description(d)->m_Type->GetLabel(), " Line");
        PressId(d, wxID_CANCEL);
    });
    // Goes through the frame's menu handling instead of RunDialog, so it also covers how the
    // command finds the current object.
    wxCommandEvent event(wxEVT_MENU, WxCommandId(CmdAnalyzeSelected));
    wxGetApp().GetMainFrame()->ProcessWindowEvent(event);
    PumpEvents();
    model.Sketch().SetCurrentObject(before);
    EXPECT_EQ(script.Opened(), 1);
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(ObjectDialogsTest, APointHasNoMeasuresAndChangeRunsTheAnnotationDialog) {
    CSObject point;
    point.m_Type = ObjPoint;
    // The rectangle is set by hand and encloses the stroke added below; y values are negative and
    // fall towards the bottom edge.
    point.m_Rect = CRect(1000, -1000, 1020, -1020);
    AddStroke(point, {{1005, -1005}, {1010, -1012}});
    DialogScript script;
    script.Then([&](wxDialog* d) {
        CObjectDescriptionDlg* dialog = Description(d);
        EXPECT_EQ(dialog->m_Type->GetLabel(), " Point");
        EXPECT_FALSE(dialog->m_Length->IsEnabled());
        EXPECT_FALSE(dialog->m_Area->IsEnabled());
        EXPECT_FALSE(dialog->m_DirectionCheck->IsEnabled());
        EXPECT_FALSE(dialog->m_Orientation->IsEnabled());
        // Returns only after the annotation dialog has closed, so the new text can be checked on
        // the next line.
        Press(dialog->m_ChangeAnnotation);
        EXPECT_EQ(dialog->m_Annotations->GetValue(), "well");
        // An annotation raises its relevance to 100 in the dialog. The cancel below drops that
        // figure, so the object itself still holds 0 afterwards.
        EXPECT_EQ(Value(dialog->m_Relevance[1]), "100");
        // Cancel here keeps what the annotation dialog stored.
        PressId(d, wxID_CANCEL);
    });
    // Runs while the first step is still inside its Press, with the description dialog waiting
    // underneath.
    script.Then([&](wxDialog* d) {
        Annotation(d)->m_Edit->ChangeValue("well\n");
        PressId(d, wxID_OK);
    });
    EXPECT_FALSE(views->RunDialog(DocumentDialog::ObjectDescription, &point));
    EXPECT_EQ(script.Opened(), 2);
    EXPECT_EQ(point.m_Annotations, (std::list<std::string>{"well"}));
    EXPECT_EQ(point.m_Completeness[1], 0); // the description itself was cancelled
}

TEST_F(ObjectDialogsTest, DescriptionWithoutAnObject) {
    DialogScript script;
    script.Then([&](wxDialog* d) {
        EXPECT_EQ(Description(d)->m_Type->GetLabel(), "No Type assigned");
        // OK writes nothing and the dialog stays open.
        PressId(d, wxID_OK);
        // OK with no object reports the error and refuses to close, so the step needs Cancel to
        // let RunDialog return.
        EXPECT_TRUE(d->IsModal());
        PressId(d, wxID_CANCEL);
    });
    EXPECT_FALSE(views->RunDialog(DocumentDialog::ObjectDescription, nullptr));
    // Exactly one message: the refused OK reports the missing object, while opening and cancelling
    // report nothing.
    EXPECT_EQ(messages.Texts(), (std::vector<std::string>{"Error: There is no object selected!"}));
}

} // namespace
