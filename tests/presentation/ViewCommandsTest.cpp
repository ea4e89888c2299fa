// The sketch view's commands on a fake window: zoom arithmetic and scroll
// sizes, fit and centring, the document-area test, strokes cut at the
// border of the area, the dashed lasso, band and lasso selection, the
// keyboard and the typing of an annotation with its caret, the cursor, the
// display switches, part stepping and digitized polygons.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "document/Commands.h"
#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "document/SketchEditor.h"
#include "geometry/PPoint.h"
#include "platform/DibImage.h"
#include "platform/Messages.h"
#include "presentation/SketchPainter.h"
#include "presentation/ViewCommands.h"
#include "support/DocTestSupport.h"
#include "support/FakeViewHost.h"
#include "support/StrokeSynth.h"

namespace {

// The sketch view's window at a client size of 800 x 600 that keeps its
// scroll position within range, as the toolkit's does, and records what the
// commands ask of it besides.
class CommandsHost : public FakeViewHost, public IViewCommandHost {
public:
    // The centre of this client area is (400, 300) and its diagonal 1000, numbers that the
    // expected values below are built on.
    CommandsHost() { client = CSize(800, 600); }
    CSize scrollSize;
    int timerStarts = 0;
    int timerKills = 0;
    bool timerRunning = false;
    // The objects whose annotation label was to be repainted, in the order of the calls.
    std::vector<const CSObject*> labels;

    // A new size can leave the old position out of range, so the position is set again and goes
    // through the clamp of ScrollTo.
    void SetScrollSize(CSize size) override {
        scrollSize = size;
        ScrollTo(scroll);
    }
    // The range runs from 0 to the scroll size less the client size: 3700 x 3699 in a client of
    // 800 x 600 allows 0..2900 and 0..3099. The inner max keeps the upper bound at 0 when the
    // document is smaller than the window, as std::clamp needs a lower bound not above the upper
    // one. A test that scrolls has to call UpdateScrollSizes first, since the range comes from the
    // last size set.
    void ScrollTo(CPoint p) override {
        FakeViewHost::ScrollTo({std::clamp(p.x, 0, std::max(0, scrollSize.cx - client.cx)),
                                std::clamp(p.y, 0, std::max(0, scrollSize.cy - client.cy))});
    }
    void StartTimer(int, int) override {
        ++timerStarts;
        timerRunning = true;
    }
    void KillTimer(int) override {
        ++timerKills;
        timerRunning = false;
    }
    // Half the font height a character, the font height high.
    CSize GetTextExtent(const Font& font, const std::string& text, const Mapping&) override {
        // The size depends on nothing but the length of the text and the font height, so the
        // typing tests can work out positions by hand: two characters at height 80 are 2 * 80 / 2
        // = 80 wide.
        return {static_cast<int>(text.size()) * font.height / 2, font.height};
    }
    void InvalidateAnnotationLabel(const CSObject* o) override { labels.push_back(o); }
};

// Sets up a document with fake views and the view commands on the fake window. The commands are
// called directly, and the tests then read the state of the view, the document and the fakes. Each
// test gets a fresh fixture, so zoom, scroll position and sketch carry over between the cases of
// one test but not between tests.
class ViewCommandsTest : public ::testing::Test {
protected:
    void SetUp() override { doc.AttachViews(&views); }
    // The views are declared after the document and so are destroyed before it. Detaching them
    // here keeps the document from holding a pointer to fakes that are gone.
    void TearDown() override { doc.AttachViews(nullptr); }

    // An object of straight strokes between the given pairs of points.
    CSObject* Object(const std::vector<std::pair<CPoint, CPoint>>& strokes, int type = ObjUnclassified) {
        // The object is built completely, with strokes, type and geometry, before the sketch takes
        // it over. The returned pointer is for looking at it and does not own it, so it must not
        // be used after the object is deleted or the sketch is cleared.
        auto o = doc.Sketch().NewObject();
        for (const auto& [from, to] : strokes) {
            auto s = StrokeSynth::Finished(synth.Line(from, to));
            // Each stroke lasts one second and is followed by a pause of one second: the first
            // runs from 10 to 11, the next from 12 to 13. The clock goes on across objects, so no
            // two strokes overlap in time.
            StrokeSynth::SetTimes(*s, clock, clock + 1.0);
            clock += 2.0;
            o->AddElement(s);
        }
        o->m_Type = type;
        o->UpdateGeometry();
        return doc.Sketch().AddObject(std::move(o));
    }
    // The result holds for the zoom and scroll position at the time of the call. Points converted
    // before a change of either do not fit afterwards.
    CPoint ToDevice(CPoint logical) { return view.GetMapping().LPtoDP(logical); }
    // A lasso through the logical vertices, closed, as the pen input
    // gathers it: every point added and the bounding rectangle widened.
    void DrawLassoThrough(std::vector<CPoint> vertices) {
        // Closing repeats the first vertex, so five vertices make a lasso of six points. That
        // count matters, as a lasso of five points is not evaluated.
        vertices.push_back(vertices.front());
        view.m_Lasso.clear();
        // The rectangle starts with no size at the first point. Starting from an empty rectangle
        // at the origin instead would widen it to take in (0, 0) as well.
        view.m_LassoRect = CRect(ToDevice(vertices.front()), ToDevice(vertices.front()));
        for (CPoint v : vertices) {
            view.AddLassoPoint(ToDevice(v));
            view.ExtendLassoRect(ToDevice(v));
        }
    }
    // Sets the band directly from two opposite corners, without the mouse events of a drag.
    void Band(CPoint a, CPoint b) { view.m_BandRect = CRect(ToDevice(a), ToDevice(b)); }

    ScopedAppFolder folder;
    // Catches the message texts, so that a test can compare them, and gives the answers that a
    // test has set beforehand.
    ScopedMessageCapture messages;
    CPendrixDoc doc;
    FakeViews views;
    CommandsHost host;
    // The one host is passed twice because it implements both interfaces the commands take. The
    // document and the host are declared before the view, since the view is constructed from them
    // and must be destroyed first.
    CViewCommands view{doc, host, host};
    StrokeSynth synth{3};
    // Start time, in seconds, of the next stroke that Object makes.
    double clock = 10.0;
};

// ---- zoom, scroll sizes, centring ----

// The display switches a new sketch view starts with.
ViewDisplayFlags ViewOnStart() {
    // Switches not set here keep the defaults of ViewDisplayFlags. The tests of the switches go
    // back to this state before each case, so that one case's changes do not reach the next.
    ViewDisplayFlags f;
    f.m_ShowDebugInfo = 0;
    f.m_ShowOutlineLines = 1;
    f.m_ShowOutlineRegions = 1;
    return f;
}

TEST_F(ViewCommandsTest, ZoomFactorsOutsideTheRangeAreIgnored) {
    struct Case {
        double zoom;
        double expected;
    };
    // Both ends of the range, 0.1 and 4.0, are valid. A factor outside is dropped and not moved to
    // the nearest end: 4.01 leaves the zoom at 1.0 instead of making it 4.0.
    for (const Case& c : {Case{4.0, 4.0}, Case{4.01, 1.0}, Case{0.09, 1.0}, Case{0.1, 0.1}, Case{2.5, 2.5}}) {
        view.m_Zoom = 1.0;
        view.SetZoomFactor(c.zoom);
        EXPECT_DOUBLE_EQ(view.m_Zoom, c.expected) << c.zoom;
    }
}

TEST_F(ViewCommandsTest, ViewportExtentAndScrollSizesFollowTheZoom) {
    struct Case {
        double zoom;
        CSize extent;
        CSize limit; // client 800 x 600
    };
    // The width is 3700 times the zoom and the height one less than that, as in 7400 and 7399 at
    // zoom 2. The limit is the extent less the client, with y counted negative: 3700 - 800 = 2900
    // and -3699 + 600 = -3099. At zoom 0.1 the area is smaller than the window and both signs turn
    // over: 370 - 800 = -430 and -369 + 600 = 231.
    const Case cases[] = {
        {1.0, {3700, -3699}, {2900, -3099}},
        {2.0, {7400, -7399}, {6600, -6799}},
        {0.1, {370, -369}, {-430, 231}},
        {4.0, {14800, -14799}, {14000, -14199}},
    };
    for (const Case& c : cases) {
        view.m_Zoom = c.zoom;
        // The extent is negative in y because logical y grows upwards while device y grows
        // downwards. A size in pixels is positive, hence the change of sign.
        EXPECT_EQ(view.GetDocumentPixels(), CSize(c.extent.cx, -c.extent.cy)) << c.zoom;
        view.UpdateScrollSizes();
        EXPECT_EQ(host.scrollSize, CSize(c.extent.cx, -c.extent.cy)) << c.zoom;
        EXPECT_EQ(view.m_ScrollLimit, c.limit) << c.zoom;
    }
}

TEST_F(ViewCommandsTest, ZoomKeepsTheDocumentPointAtTheClientCentre) {
    view.UpdateScrollSizes();
    host.ScrollTo({1000, 1000});
    view.SetZoomFactor(2.0);
    // The centre showed pixel (1400, 1300) at zoom 1; it shows twice that now.
    EXPECT_EQ(host.scroll, CPoint(2400, 2300));
    // The view centre is the scroll position plus half the client: 2400 + 400 and 2300 + 300.
    // SetZoomFactor scales this point by the ratio of new to old zoom and takes half the client
    // off again to get the new position.
    EXPECT_EQ(view.GetViewCenter(), CPoint(2800, 2600));
    EXPECT_EQ(view.m_Panned, 0);
    EXPECT_DOUBLE_EQ(view.m_PrevZoom, 1.0);
    view.SetZoomFactor(1.0);
    // Zooming back must return to the exact starting position, with no drift from rounding.
    EXPECT_EQ(host.scroll, CPoint(1000, 1000));
    // The viewport origin is the scroll position with its sign turned, so it has to change
    // together with each scroll.
    EXPECT_EQ(view.m_ViewportOrg, CPoint(-1000, -1000));
}

TEST_F(ViewCommandsTest, ZoomNearTheTopLeftCornerKeepsTheNegativeOffsetAsPan) {
    view.UpdateScrollSizes();
    // From scroll position 0 the centre shows pixel (400, 300). At half the zoom that point lies
    // at (200, 150), and keeping it in the centre would take a negative scroll position, which the
    // window does not accept. The part that cannot be scrolled becomes the pan offset.
    view.SetZoomFactor(0.5);
    // x = (400 - 800) * 0.5; y = (300 - 600) * 0.5, less one more as negative.
    EXPECT_EQ(view.m_Panned, 1);
    EXPECT_EQ(view.m_PanOffset, CPoint(-200, -151));
    EXPECT_EQ(host.scroll, CPoint(0, 0));
    // The pan in logical units shifts the picture by that many pixels.
    const Mapping m = view.GetMapping();
    // The same offset is held twice, in pixels as m_PanOffset and in logical units as m_PanLP.
    // Converting the logical one must give back the pixels exactly, or the picture and the scroll
    // arithmetic would part.
    EXPECT_EQ(m.LPtoDP(CSize(view.m_PanLP.x, view.m_PanLP.y)), CSize(-200, -151));
    // Zooming back in from there scrolls again and drops the pan.
    view.SetZoomFactor(2.0);
    EXPECT_EQ(view.m_Panned, 0);
    EXPECT_EQ(view.m_PanOffset, CPoint(0, 0));
    // Both forms of the pan have to be cleared. A leftover in one of them would shift the picture
    // although the view says that it is not panned.
    EXPECT_EQ(view.m_PanLP, CPoint(0, 0));
    EXPECT_GE(host.scroll.x, 0);
    EXPECT_GE(host.scroll.y, 0);
}

TEST_F(ViewCommandsTest, CenterSketchScrollsToTheMiddleOfTheArea) {
    view.UpdateScrollSizes();
    view.OnCenterSketch();
    // Half of what extends beyond the window: (3700 - 800) / 2 = 1450 across, and (3699 - 600) / 2
    // = 1549.5 down, which comes out as 1550.
    EXPECT_EQ(host.scroll, CPoint(1450, 1550));
    EXPECT_EQ(view.m_CenterPending, 0);
    EXPECT_EQ(view.GetClientCenter(), CPoint(400, 300));
    host.client = CSize(4000, 4000); // larger than the area: no negative scroll
    view.CenterSketch();
    // The middle would be at (3700 - 4000) / 2 = -150, which is held at 0.
    EXPECT_EQ(host.scroll, CPoint(0, 0));
}

// The centring of the first paint: the area's middle; a view asked to show
// its sketch (a recovered one) shows the whole of it, zoomed and scrolled as
// Fit Sketch shows it; with a background image, which fixes the zoom, the
// middle of the objects, as far as the scroll reaches.
TEST_F(ViewCommandsTest, TheFirstPaintCentresTheAreaOrShowsTheWholeSketchWhenAsked) {
    view.UpdateScrollSizes();
    // The request to show the objects is made on an empty sketch, where there is no extent to fit,
    // so the centring falls back to the area.
    view.m_CenterOnObjects = 1;
    view.CenterPending();
    EXPECT_EQ(host.scroll, CPoint(1450, 1550)) << "no objects: the area's middle";
    EXPECT_EQ(view.m_CenterPending, 0);

    // One real object makes the sketch non-empty. The cases then set the extent themselves, and it
    // need not agree with this stroke.
    Object({{CPoint(2000, -2500), CPoint(3000, -3500)}});
    struct Case {
        const char* name;
        CRect extent;
        bool image; // a background image behind the sketch
        bool centred; // with the image: else held at the area's top left
    };
    // At zoom 1 a logical unit is 0.37 pixels. Behind an image, the middle (2500, -3000) of the
    // fifth case lies at pixel (925, 1110), so a scroll position of (525, 810) centres it. The
    // middle (100, -150) of the last case lies at about (37, 55) and would need a negative
    // position, so the view stays at the top left.
    const Case cases[] = {
        {"objects off the middle", CRect(2000, -3500, 3000, -2500), false, false},
        {"a sketch larger than the window", CRect(1000, -9000, 9000, -1000), false, false},
        {"objects in the far corner", CRect(8000, -9500, 9800, -8600), false, false},
        {"a small sketch at the top left corner, beyond the largest zoom", CRect(0, -300, 200, 0), false, false},
        {"objects off the middle behind an image", CRect(2000, -3500, 3000, -2500), true, true},
        {"objects at the top left corner behind an image", CRect(0, -300, 200, 0), true, false},
    };
    // Brings zoom, scroll position, extent and image back to the same start. It runs twice in each
    // case, so that Fit Sketch and the centring begin from equal conditions and their results can
    // be compared.
    auto reset = [&](const Case& c) {
        view.SetZoomFactor(1.0);
        host.ScrollTo({0, 0});
        doc.Sketch().SetExtent(c.extent);
        if (c.image)
            doc.m_pBackgroundImage = std::make_unique<CDibImage>();
        else
            doc.m_pBackgroundImage.reset();
    };
    for (const Case& c : cases) {
        // What Fit Sketch shows.
        reset(c);
        // Fit Sketch serves as the reference: its zoom and position are kept, the state is reset,
        // and the centring must then arrive at the same values.
        view.OnFitSketch();
        const double fitZoom = view.m_Zoom;
        const CPoint fitScroll = host.scroll;

        reset(c);
        view.m_CenterPending = 1;
        view.m_CenterOnObjects = 1;
        view.CenterPending();
        // Both requests are used up by one centring. If they stayed set, a later paint would move
        // the view away from where the user has scrolled.
        EXPECT_EQ(view.m_CenterPending, 0) << c.name;
        EXPECT_EQ(view.m_CenterOnObjects, 0) << c.name;
        const Mapping m = view.GetMapping();
        if (!c.image) {
            EXPECT_DOUBLE_EQ(view.m_Zoom, fitZoom) << c.name;
            EXPECT_EQ(host.scroll, fitScroll) << c.name;
            // The whole sketch lies in the client area.
            CRect shown = m.LPtoDP(CRect(c.extent.left, c.extent.bottom, c.extent.right, c.extent.top));
            // The extent keeps its smallest y in top and its largest in bottom, the reverse of the
            // screen, so the two are passed swapped. Normalizing then makes the comparisons below
            // independent of the direction of the y axis.
            shown.NormalizeRect();
            EXPECT_GE(shown.left, 0) << c.name;
            EXPECT_GE(shown.top, 0) << c.name;
            EXPECT_LE(shown.right, host.client.cx) << c.name;
            EXPECT_LE(shown.bottom, host.client.cy) << c.name;
        } else if (c.centred) {
            EXPECT_DOUBLE_EQ(view.m_Zoom, 1.0) << c.name;
            const CPoint middle = m.LPtoDP(c.extent.CenterPoint());
            // One pixel of tolerance, because the middle is rounded to whole pixels when it is
            // mapped and when the view is scrolled.
            EXPECT_LE(std::abs(middle.x - 400), 1) << c.name;
            EXPECT_LE(std::abs(middle.y - 300), 1) << c.name;
        } else {
            EXPECT_DOUBLE_EQ(view.m_Zoom, 1.0) << c.name;
            EXPECT_EQ(host.scroll, CPoint(0, 0)) << c.name;
        }
    }
    // Once done, the next centring is the area's again.
    doc.m_pBackgroundImage.reset();
    view.SetZoomFactor(1.0);
    // The flag for the objects was cleared by the last case, so this call takes the other path
    // even though the sketch has an object.
    view.CenterPending();
    EXPECT_EQ(host.scroll, CPoint(1450, 1550));
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(ViewCommandsTest, ScaleDialogAnswerBecomesTheZoom) {
    view.UpdateScrollSizes();
    // The dialog answers in percent, while the view works with factors: 250 becomes 2.5. The
    // dialog is opened with the factor, as the 1.0 below shows.
    views.scalePercent = 250.0;
    view.RunCommand(CmdZoomDialog);
    ASSERT_EQ(views.scaleOpened.size(), 1u);
    EXPECT_DOUBLE_EQ(views.scaleOpened[0], 1.0);
    EXPECT_DOUBLE_EQ(view.m_Zoom, 2.5);
    // 5 percent is 0.05, below the smallest factor 0.1, so the previous zoom of 2.5 stays.
    views.scalePercent = 5.0; // below the range: ignored
    view.OnZoomDialog();
    EXPECT_DOUBLE_EQ(view.m_Zoom, 2.5);
}

// ---- fit ----

TEST_F(ViewCommandsTest, FitFillsAboutNinetyPercentOfTheLimitingDimension) {
    struct Case {
        CRect extent; // min x, min y, max x, max y
    };
    // In the third case 3000 x 2000 units are 1110 x 740 pixels at zoom 1. The width allows 720 /
    // 1110 = 0.65 and the height 540 / 740 = 0.73; the smaller one counts, so the width fills 0.9
    // of the window and the height 0.8.
    const Case cases[] = {
        {{8000, -9500, 9800, -8600}}, // the far corner, wider than high
        {{200, -5000, 1000, -1000}},  // high and narrow
        {{4000, -6000, 7000, -4000}},
        {{1000, -9000, 9000, -1000}}, // most of the sheet: a small zoom
        {{0, -10000, 10000, 0}},      // the whole sheet
    };
    for (const Case& c : cases) {
        view.m_Zoom = 1.0;
        view.UpdateScrollSizes();
        host.ScrollTo({0, 0});
        doc.Sketch().SetExtent(c.extent);
        view.OnFitSketch();
        const Mapping m = view.GetMapping();
        CRect shown = m.LPtoDP(CRect(c.extent.left, c.extent.bottom, c.extent.right, c.extent.top));
        shown.NormalizeRect();
        const double fillX = double(shown.Width()) / host.client.cx;
        const double fillY = double(shown.Height()) / host.client.cy;
        // The larger of the two fractions belongs to the limiting dimension; the other may be far
        // smaller. The tolerance covers the rounding to whole pixels.
        EXPECT_NEAR(std::max(fillX, fillY), 0.9, 0.01) << c.extent.left;
        // The whole sketch lies in the client area.
        EXPECT_GE(shown.left, 0) << c.extent.left;
        EXPECT_GE(shown.top, 0) << c.extent.left;
        EXPECT_LE(shown.right, host.client.cx) << c.extent.left;
        EXPECT_LE(shown.bottom, host.client.cy) << c.extent.left;
    }
}

TEST_F(ViewCommandsTest, FitOfAnEmptyOrFlatSketchKeepsAValidZoom) {
    view.UpdateScrollSizes();
    // An empty extent, and the single point after it, have neither width nor height, so no ratio
    // can be formed from them and the zoom is left alone.
    doc.Sketch().SetExtent(CRect());
    view.OnFitSketch();
    EXPECT_DOUBLE_EQ(view.m_Zoom, 1.0);
    doc.Sketch().SetExtent(CRect(1000, -2000, 1000, -2000)); // one point
    view.OnFitSketch();
    EXPECT_DOUBLE_EQ(view.m_Zoom, 1.0);
    doc.Sketch().SetExtent(CRect(1000, -2000, 2000, -2000)); // a horizontal line
    view.OnFitSketch();
    EXPECT_TRUE(std::isfinite(view.m_Zoom));
    // With no height the width alone decides: 1000 units are 370 pixels, and 720 / 370 gives a
    // zoom of about 1.9.
    EXPECT_GT(view.m_Zoom, 1.0);
}

TEST_F(ViewCommandsTest, ZoomDialogAndFitDoNothingWhileThereIsABackgroundImage) {
    doc.Sketch().SetExtent(CRect(4000, -6000, 7000, -4000));
    views.scalePercent = 250.0;
    struct Case {
        int id;
        int imageShown; // the setting that shows the image behind the sketch
    };
    // The zoom is blocked by the image being there, whether or not the setting shows it, so both
    // values of the setting are run. Fit Sketch is tried under its second command id as well.
    const Case cases[] = {
        {CmdZoomDialog, 1}, {CmdZoomDialog, 0}, {CmdFitSketch, 1}, {CmdFitSketch, 0}, {CmdFitSketchKey, 1}};
    for (const Case& c : cases) {
        view.m_Zoom = 1.0;
        view.UpdateScrollSizes();
        host.ScrollTo({100, 200});
        GetSettings().SK_ShowAttachmentChk = c.imageShown;
        doc.m_pBackgroundImage = std::make_unique<CDibImage>();
        // The counters add up over the cases, so their values before the command are kept and
        // compared with those after it. This also finds a scroll or repaint that ends in the same
        // picture.
        const size_t opened = views.scaleOpened.size();
        const size_t scrolls = host.scrolledTo.size();
        const int repaints = host.allInvalidated, updates = host.updates;
        // The command counts as handled even though it changes nothing.
        ASSERT_TRUE(view.RunCommand(c.id));
        EXPECT_EQ(views.scaleOpened.size(), opened) << c.id << ": no dialog";
        EXPECT_DOUBLE_EQ(view.m_Zoom, 1.0) << c.id;
        EXPECT_EQ(host.scrolledTo.size(), scrolls) << c.id;
        EXPECT_EQ(host.allInvalidated, repaints) << c.id;
        EXPECT_EQ(host.updates, updates) << c.id;
        // Without the image the same command zooms.
        doc.m_pBackgroundImage.reset();
        // The counterpart without the image shows that the command would have had an effect here:
        // the dialog gives 2.5 and the fit about 0.65.
        ASSERT_TRUE(view.RunCommand(c.id));
        EXPECT_NE(view.m_Zoom, 1.0) << c.id;
    }
    EXPECT_TRUE(messages.Texts().empty());
}

// ---- intuitive zoom and panning ----

TEST_F(ViewCommandsTest, IntuitiveZoomRampsBetweenNearAndFar) {
    view.UpdateScrollSizes();
    // Down in the top-left quarter: measured from the bottom-right corner.
    view.m_DownPoint = {200, 150};
    // Fixes the reference for the drag: the client corner opposite the quarter of the press, and
    // the distance to it, here the root of 600 * 600 + 450 * 450 = 750. The far and near distances
    // lie 1000 to either side of it.
    view.BeginIntuitiveZoom();
    EXPECT_EQ(view.m_ZoomCorner, 1);
    EXPECT_DOUBLE_EQ(view.m_ZoomStartDist, 750.0);
    EXPECT_DOUBLE_EQ(view.m_ZoomFarDist, 1750.0); // D = 1000, s = 2
    EXPECT_DOUBLE_EQ(view.m_ZoomNearDist, -250.0);
    view.IntuitiveZoom({200, 150}); // no change: nothing applied
    EXPECT_DOUBLE_EQ(view.m_Zoom, 1.0);
    // The distance to the corner is now 1000. The factor 3 is the room from the starting zoom 1.0
    // up to 4.0, so a full 1000 farther would reach the largest zoom.
    view.IntuitiveZoom({0, 0}); // 250 farther: z + 3 * 250 / 1000
    EXPECT_DOUBLE_EQ(view.m_Zoom, 1.75);
    // The change is measured from the distance at the press, 750, and not from the last position,
    // but it is added to the current zoom of 1.75. The factor 0.9 is the room from 1.0 down to
    // 0.1.
    view.IntuitiveZoom({800, 600}); // at the corner: 1.75 - 0.9 * 750 / 1000
    EXPECT_NEAR(view.m_Zoom, 1.075, 1e-12);
    EXPECT_DOUBLE_EQ(view.m_LastIntuitiveZoom, view.m_Zoom);
    struct Corner {
        CPoint down;
        int code;
    };
    // The codes name the quarter of the press and run clockwise from the top left: 1 top left, 2
    // top right, 3 bottom right, 4 bottom left.
    for (const Corner& c : {Corner{{100, 500}, 4}, Corner{{700, 100}, 2}, Corner{{700, 500}, 3}}) {
        view.m_DownPoint = c.down;
        view.BeginIntuitiveZoom();
        EXPECT_EQ(view.m_ZoomCorner, c.code);
    }
}

TEST_F(ViewCommandsTest, IntuitiveZoomWithoutSensitivityStaysFinite) {
    // A sensitivity of 0 must not reach the zoom as an infinity or a NaN. One call without
    // movement and one with a small movement are made, since 0 / 0 and x / 0 go wrong in different
    // ways.
    GetSettings().m_ZoomSensitivity = 0.0;
    view.UpdateScrollSizes();
    view.m_DownPoint = {200, 150};
    view.BeginIntuitiveZoom();
    view.IntuitiveZoom({200, 150});
    view.IntuitiveZoom({190, 140});
    EXPECT_TRUE(std::isfinite(view.m_Zoom));
    EXPECT_GE(view.m_Zoom, 0.1);
    EXPECT_LE(view.m_Zoom, 4.0);
}

TEST_F(ViewCommandsTest, PanningMovesTheDocumentPointWithThePointer) {
    view.UpdateScrollSizes();
    host.ScrollTo({1000, 1000});
    const CPoint down{400, 300};
    // The press is kept as a logical point. PanView scrolls so that this point lies under the
    // pointer again, whatever the scroll position is by then.
    view.m_StartPoint = view.GetMapping().DPtoLP(down);
    view.PanView({350, 250});
    // The pointer went 50 pixels left and up, so the position grows by 50 in both directions.
    EXPECT_EQ(host.scroll, CPoint(1050, 1050));
    // This would need a position of 1400 - 5000 = -3600 across, which is held at 0.
    view.PanView({5000, 5000}); // never below 0
    EXPECT_EQ(host.scroll, CPoint(0, 0));
}

// ---- the document area and the stroke cut ----

TEST_F(ViewCommandsTest, DocumentAreaIncludesItsBorders) {
    struct Case {
        CPoint p;
        bool outside;
    };
    // The area runs from 0 to 10000 in x and from 0 down to -10000 in y. One unit beyond a border
    // is outside, and a positive y lies above the sheet.
    const Case cases[] = {
        {{0, 0}, false},     {{10000, -10000}, false}, {{0, -10000}, false},
        {{10000, 0}, false}, {{5000, -5000}, false},   {{-1, -5}, true},
        {{10001, -5}, true}, {{5, 1}, true},           {{5, -10001}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(view.IsOutsideSketch(c.p), c.outside) << c.p.x << "," << c.p.y;
    // With the pan added, x = 100 becomes 0 and lies on the border, while 99 becomes -1 and is
    // outside. In both, y becomes -50 + 50 = 0.
    view.m_PanLP = CPoint(-100, 50); // the test adds the pan
    EXPECT_FALSE(view.IsOutsideSketch({100, -50}));
    EXPECT_TRUE(view.IsOutsideSketch({99, -50}));
}

TEST_F(ViewCommandsTest, StrokeIsCutWhereItLeavesTheArea) {
    // At zoom 0.1 the whole area shows in the window, with room around it.
    view.m_Zoom = 0.1;
    view.UpdateScrollSizes();
    doc.Editor().SetMode(ModeSketch);
    // With a default start time the stroke's times can be compared with the host's seconds without
    // an offset.
    GetPendrixApp().m_StartTime = CTimeStamp();
    const double start = 1000.0;
    auto at = [this](CPoint logical) { return view.GetPaintMapping().LPtoDP(logical); };
    // The clock is set before the event, because the point is stamped with the time that the host
    // gives while the move is handled.
    auto move = [&](CPoint logical, double seconds) {
        host.seconds = seconds;
        view.OnMouseMove(MK_LBUTTON, at(logical));
    };
    struct Case {
        const char* name;
        std::vector<CPoint> path; // the first point is the press
        CPoint first, last;       // of the stroke kept
        double firstTime, lastTime;
    };
    // The pen moves 1 s a point; a device pixel is about 27 units here.
    const Case cases[] = {
        {"leaves right",
         {{9000, -5000}, {9500, -5000}, {9800, -5000}, {10400, -5000}, {10800, -5000}},
         {9000, -5000},
         {10000, -5000},
         0.0,
         3.0},
        {"leaves at the bottom",
         {{4000, -9000}, {4000, -9400}, {4000, -9800}, {4000, -10400}},
         {4000, -9000},
         {4000, -10000},
         0.0,
         3.0},
        {"enters from the right",
         {{10600, -3000}, {10300, -3000}, {9700, -3000}, {9200, -3000}, {8700, -3000}},
         {10000, -3000},
         {8700, -3000},
         2.0,
         4.0},
    };
    for (const Case& c : cases) {
        doc.ClearSketch();
        // Each case starts again at 1000 s, earlier than the end of the case before, so the latest
        // time of the sketch has to go back too.
        doc.Sketch().SetLatestTime(CTimeStamp());
        host.seconds = start;
        view.OnLButtonDown(MK_LBUTTON, at(c.path.front()));
        for (size_t k = 1; k < c.path.size(); ++k)
            move(c.path[k], start + static_cast<double>(k));
        // The release comes at the last point of the path. Where that lies outside, it must not
        // add a point or change the end time.
        view.OnLButtonUp(0, at(c.path.back()));
        // One press gives one object, also when the pen went down outside the area.
        ASSERT_EQ(doc.Sketch().GetObjectCount(), 1) << c.name;
        const CStroke* s = doc.Sketch().LastObject()->GetFirstElement();
        ASSERT_NE(s, nullptr) << c.name;
        const PPoint& first = s->m_PointList.front();
        const PPoint& last = s->m_PointList.back();
        // Points off the border are the nearest logical point to a pixel.
        const int slack = view.GetMapping().PixelsToLogical(1);
        EXPECT_NEAR(first.X, c.first.x, c.first.x == 10000 ? 0 : slack) << c.name;
        EXPECT_NEAR(first.Y, c.first.y, slack) << c.name;
        EXPECT_NEAR(last.X, c.last.x, c.last.x == 10000 ? 0 : slack) << c.name;
        EXPECT_NEAR(last.Y, c.last.y, c.last.y == -10000 ? 0 : slack) << c.name;
        EXPECT_DOUBLE_EQ(s->m_StartTime.GetSeconds(), start + c.firstTime) << c.name;
        EXPECT_DOUBLE_EQ(s->m_EndTime.GetSeconds(), start + c.lastTime) << c.name;
        // Not just the ends but each point in between must lie within the area.
        for (const PPoint& p : s->m_PointList)
            EXPECT_FALSE(view.IsOutsideSketch(p.Pt())) << c.name;
    }
}

// ---- lasso ----

TEST_F(ViewCommandsTest, LassoKeepsAPointAtEveryDashMark) {
    view.AddLassoPoint({0, 0});
    view.AddLassoPoint({12, 0});
    EXPECT_EQ(view.m_Lasso, (std::vector<CPoint>{{0, 0}, {12, 0}}));
    // Marks come every 5 pixels along the path, from 0. The 12 pixels so far reach the marks at 0,
    // 5 and 10; the next is due at 15.
    EXPECT_EQ(view.m_LassoDashes, (std::vector<CPoint>{{0, 0}, {5, 0}, {10, 0}}));
    EXPECT_EQ(view.m_DashCount, 3);
    view.AddLassoPoint({13, 0}); // short of the next mark: not kept
    EXPECT_EQ(view.m_Lasso.size(), 2u);
    // The distance runs from (12, 0), the last point kept, as (13, 0) was dropped. The seven
    // pixels lead from 12 to 19, and the mark at 15 lies 3 pixels along them, at (12, 3).
    view.AddLassoPoint({12, 7}); // 19 along: one more dash, truncated
    EXPECT_EQ(view.m_LassoDashes.back(), CPoint(12, 3));
    EXPECT_DOUBLE_EQ(view.m_LassoLength, 19.0);

    // The rectangle replaces the earlier lasso and closes on its first corner, so four corners
    // give five points.
    view.SetRectLasso(0, 0, 20, 10);
    EXPECT_EQ(view.m_Lasso, (std::vector<CPoint>{{0, 0}, {20, 0}, {20, 10}, {0, 10}, {0, 0}}));
    // The view paints the dash marks in pairs with a dashed one-pixel pen.
    view.m_LassoActive = 1;
    RecordingCanvas dc(view.GetPaintMapping());
    CSketchPainter painter;
    painter.PaintOverlay(dc, doc, view);
    const auto lines = dc.CallsOf(RecordingCanvas::Op::LineTo);
    // Two marks make one dash, from an even mark to the odd one after it, and the step to the next
    // pair is the gap. An odd mark at the end draws nothing.
    ASSERT_EQ(lines.size(), view.m_LassoDashes.size() / 2);
    EXPECT_EQ(lines.front().pen, (Pen{PenStyle::Dash, 0, 0}));
    const Mapping m = view.GetPaintMapping();
    // The marks are kept in pixels and the canvas records logical points, hence the conversion
    // with the mapping the canvas was made for.
    EXPECT_EQ(lines.front().points,
              (std::vector<CPoint>{m.DPtoLP(view.m_LassoDashes[0]), m.DPtoLP(view.m_LassoDashes[1])}));
}

TEST_F(ViewCommandsTest, LassoOfFivePointsSelectsNothingAndOfSixIsEvaluated) {
    CSObject* a = Object({{{1000, -1000}, {1400, -1000}}});
    // The selection is emptied first, so that a current object afterwards can come from the lasso
    // alone.
    doc.Sketch().SetCurrentObject(nullptr);
    // Five corners: selects nothing.
    view.SetRectLasso(ToDevice({500, -500}).x, ToDevice({500, -500}).y, ToDevice({3000, -3000}).x,
                      ToDevice({3000, -3000}).y);
    // SetRectLasso is given the points, and the bounding rectangle is set here by hand, so that
    // the number of points is what turns this lasso down and not its rectangle.
    view.m_LassoRect = CRect(ToDevice({500, -500}), ToDevice({3000, -3000}));
    ASSERT_EQ(view.m_Lasso.size(), 5u);
    EXPECT_EQ(view.SelectInLasso(), 0);
    EXPECT_EQ(doc.Sketch().CurrentObject(), nullptr);
    // The lasso is used up even when it was not evaluated, so the next one starts without old
    // points.
    EXPECT_TRUE(view.m_Lasso.empty());
    // Six points.
    DrawLassoThrough({{500, -500}, {3000, -500}, {3000, -3000}, {1750, -3200}, {500, -3000}});
    ASSERT_EQ(view.m_Lasso.size(), 6u);
    EXPECT_EQ(view.SelectInLasso(), 1);
    EXPECT_EQ(doc.Sketch().CurrentObject(), a);
    // One object alone becomes the current object and is not put into the selection list, which is
    // for several.
    EXPECT_TRUE(doc.Sketch().ObjectSelection().empty());
    EXPECT_TRUE(view.m_Lasso.empty());
    EXPECT_TRUE(view.m_LassoDashes.empty());
    EXPECT_TRUE(doc.Sketch().LassoList().empty());
    // An empty lasso cannot be converted.
    EXPECT_FALSE(view.LassoToLP());
    EXPECT_EQ(messages.Texts().back(), "Error in: CPendrixView::LassoToLP(CDC* pDC)\nLasso is empty!");
}

TEST_F(ViewCommandsTest, LassoSelectsObjectsInsideAndStrokesOfACrossingOne) {
    // A hexagon that surrounds x from 500 to 3000 and bulges to 300 and 3200 halfway down. With
    // the closing point it has seven points, enough to be evaluated.
    const std::vector<CPoint> lasso{{500, -500},   {3000, -500}, {3200, -1750},
                                    {3000, -3000}, {500, -3000}, {300, -1750}};
    struct Case {
        const char* name;
        bool inside, inside2, crossing, missing;
        const char* current; // "a", "d", "b" or "" (unchanged)
        size_t objectsSelected;
        size_t strokesSelected;
    };
    // Whole objects come before strokes. With objects inside, the crossing one is ignored; with
    // two inside, both are listed and the last becomes current. A crossing object becomes current
    // when nothing lies wholly inside, and its strokes inside are selected. With nothing inside,
    // the current object stays.
    const Case cases[] = {
        {"inside alone", true, false, false, true, "a", 0, 0},
        {"two inside", true, true, false, true, "d", 2, 0},
        {"crossing alone", false, false, true, true, "b", 0, 1},
        {"inside and crossing", true, false, true, true, "a", 0, 0},
        {"nothing inside", false, false, false, true, "", 0, 0},
    };
    for (const Case& c : cases) {
        doc.ClearSketch();
        // Lies far outside the lasso and is current beforehand, so the cases can tell an unchanged
        // current object from a new one.
        CSObject* missing = Object({{{6000, -6000}, {6400, -6000}}});
        CSObject* a =
            c.inside ? Object({{{1000, -1000}, {1400, -1000}}, {{1000, -1200}, {1400, -1200}}}) : nullptr;
        CSObject* d = c.inside2 ? Object({{{1000, -2500}, {1400, -2500}}}) : nullptr;
        // The first stroke lies inside. The second starts inside at x = 2800 and ends outside at
        // 3600, so it is not selected and keeps the whole object from counting as inside.
        CSObject* b =
            c.crossing ? Object({{{1000, -2000}, {1400, -2000}}, {{2800, -2200}, {3600, -2200}}}) : nullptr;
        Object({{{1000, -1500}, {1400, -1500}}}, ObjText); // text is never selected
        doc.Sketch().SetCurrentObject(missing);
        // A stroke is selected beforehand, so that an expected count of 0 proves that
        // SelectInLasso empties the old selection.
        doc.Sketch().AddToStrokeSelection(missing->GetFirstElement()); // emptied first
        DrawLassoThrough(lasso);
        // The result says that the lasso was evaluated, not that something was found: it is 1 even
        // with nothing inside.
        EXPECT_EQ(view.SelectInLasso(), 1) << c.name;
        // The names are turned into strings because comparing two character pointers would compare
        // addresses and not letters.
        CSObject* expected = std::string(c.current) == "a"   ? a
                             : std::string(c.current) == "d" ? d
                             : std::string(c.current) == "b" ? b
                                                             : missing;
        EXPECT_EQ(doc.Sketch().CurrentObject(), expected) << c.name;
        EXPECT_EQ(doc.Sketch().ObjectSelection().size(), c.objectsSelected) << c.name;
        EXPECT_EQ(doc.Sketch().StrokeSelection().size(), c.strokesSelected) << c.name;
        if (c.strokesSelected) {
            EXPECT_EQ(doc.Sketch().StrokeSelection().front(), b->GetFirstElement()) << c.name;
        }
        if (c.objectsSelected == 2) {
            // The list keeps the order in which the objects were added to the sketch.
            EXPECT_EQ(doc.Sketch().ObjectSelection(), (std::list<CSObject*>{a, d})) << c.name;
        }
    }
}

// ---- band ----

TEST_F(ViewCommandsTest, BandSelectsTheObjectsWhollyInsideIt) {
    struct Case {
        const char* name;
        CPoint from, to;
        int result;
        const char* current;
        size_t selected;
    };
    // Objects: a (1000..1400, -1000), b (2000..2400, -1000), c crossing 2900..3600.
    const Case cases[] = {
        {"around a", {900, -900}, {1500, -1100}, 1, "a", 0},
        {"around a and b", {900, -900}, {2500, -1100}, 1, "b", 2},
        {"cutting c", {2500, -900}, {3200, -1100}, 1, "", 0},
        {"meets nothing", {5000, -5000}, {6000, -6000}, 1, "", 0},
        {"empty band", {1000, -1000}, {1000, -1000}, 0, "", 1},
    };
    for (const Case& c : cases) {
        doc.ClearSketch();
        CSObject* a = Object({{{1000, -1000}, {1400, -1000}}});
        CSObject* b = Object({{{2000, -1000}, {2400, -1000}}});
        CSObject* cross = Object({{{2900, -1000}, {3600, -1000}}});
        // This text lies inside the first two bands. Were it selected, the case around a alone
        // would find two objects.
        Object({{{1100, -1050}, {1300, -1050}}}, ObjText);
        // The crossing object is current and selected at the start, so the cases can see whether
        // the band kept or replaced each of the two.
        doc.Sketch().SetCurrentObject(cross);
        doc.Sketch().ClearObjectSelection();
        doc.Sketch().AddToObjectSelection(cross);
        Band(c.from, c.to);
        EXPECT_EQ(view.SelectInRectangle(), c.result) << c.name;
        CSObject* expected = std::string(c.current) == "a" ? a : std::string(c.current) == "b" ? b : cross;
        EXPECT_EQ(doc.Sketch().CurrentObject(), expected) << c.name;
        EXPECT_EQ(doc.Sketch().ObjectSelection().size(), c.selected) << c.name;
        EXPECT_TRUE(doc.Sketch().LassoList().empty()) << c.name;
        EXPECT_EQ(doc.Sketch().LassoCount(), 0) << c.name;
    }
}

// ---- typing ----

class TypingTest : public ViewCommandsTest {
protected:
    // Every typing test starts in sketch mode with a current object that is not text, which is the
    // state in which a key press can begin an annotation.
    void SetUp() override {
        ViewCommandsTest::SetUp();
        target = Object({{{1000, -1000}, {1400, -1000}}});
        doc.Sketch().SetCurrentObject(target);
        doc.Editor().SetMode(ModeSketch);
        // The previous mode differs from the current one, so that a test can tell which of them
        // was saved and which came back.
        doc.Editor().SetPrevMode(ModeSelect);
        view.m_Active = 1;
        view.UpdateScrollSizes();
    }
    CSObject* target = nullptr;
};

TEST_F(TypingTest, AnAlphanumericKeyEntersTypeMode) {
    // The key press changes the mode and adds no text; the characters come separately through
    // OnChar. If the press added its letter too, the annotation would start with a double H.
    view.OnKeyDown('H', true);
    EXPECT_EQ(doc.Editor().Mode(), ModeType);
    EXPECT_EQ(doc.Editor().PrevMode(), ModeSketch);
    // Type mode takes the place of the previous mode, so the older value is kept aside. Return
    // then restores both, and not the mode alone.
    EXPECT_EQ(view.m_SavedPrevMode, ModeSelect);
    view.OnChar('H');
    view.OnChar('i');
    view.OnChar(ViewKeyReturn);
    EXPECT_EQ(doc.Editor().Mode(), ModeSketch);
    EXPECT_EQ(doc.Editor().PrevMode(), ModeSelect);
    EXPECT_EQ(target->GetAnnotation(), "Hi");
}

TEST_F(TypingTest, KeysThatDoNotEnterTypeMode) {
    struct Case {
        int key;
        bool scanned;
        int currentType;
    };
    // Four reasons to stay in sketch mode: the press was not marked as scanned, the key is not
    // alphanumeric, the current object is itself text, or the key is Shift.
    for (const Case& c : {Case{'H', false, ObjUnclassified}, Case{'-', true, ObjUnclassified},
                          Case{'H', true, ObjText}, Case{ViewKeyShift, true, ObjUnclassified}}) {
        // Mode and type are set anew each time, so that a case which wrongly changed the mode
        // would not affect the next one.
        doc.Editor().SetMode(ModeSketch);
        target->m_Type = c.currentType;
        view.OnKeyDown(c.key, c.scanned);
        EXPECT_EQ(doc.Editor().Mode(), ModeSketch) << c.key;
    }
}

TEST_F(TypingTest, InsertBackspaceReturnAndEscape) {
    struct Step {
        int code;
        std::string text;
        // Counts the starts since the beginning of the case. It stays at 1 while more is typed,
        // because the caret timer starts with the first character and not with each one.
        int timerStarts;
        bool running;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::string annotation;
    };
    // Return stores the text in the object and stops the timer, while Escape stops it and stores
    // nothing. Backspace on empty text does not start the timer. The control codes 7 and 9 are not
    // taken into the text. Cases that end without Return expect no annotation.
    const Case cases[] = {
        {"insert and return",
         {{'a', "a", 1, true},
          {'b', "ab", 1, true},
          {' ', "ab ", 1, true},
          {'7', "ab 7", 1, true},
          {ViewKeyReturn, "", 1, false}},
         "ab 7"},
        {"backspace",
         {{'x', "x", 1, true},
          {'y', "xy", 1, true},
          {ViewKeyBack, "x", 1, true},
          {ViewKeyReturn, "", 1, false}},
         "x"},
        {"backspace on empty", {{ViewKeyBack, "", 0, false}, {'q', "q", 1, true}}, ""},
        {"escape", {{'z', "z", 1, true}, {ViewKeyEscape, "", 1, false}}, ""},
        {"the delete command's bell", {{'k', "k", 1, true}, {7, "k", 1, true}, {9, "k", 1, true}}, ""},
    };
    for (const Case& c : cases) {
        // Some cases end with text still being typed, which would otherwise stand in front of the
        // next case's text.
        doc.Editor().ClearTypedText();
        target->m_Annotations.clear();
        target->GetAnnotationRef().clear();
        // The new value is assigned into the same object, so the references held by the view stay
        // good. The counters begin again at 0, and the scroll size is lost with the rest, which is
        // why it is set again.
        host = CommandsHost{};
        view.UpdateScrollSizes();
        doc.Editor().SetMode(ModeType);
        doc.Editor().SetPrevMode(ModeSketch);
        for (const Step& s : c.steps) {
            view.OnChar(s.code);
            EXPECT_EQ(doc.Editor().TypedText(), s.text) << c.name << " " << s.code;
            EXPECT_EQ(host.timerStarts, s.timerStarts) << c.name << " " << s.code;
            EXPECT_EQ(host.timerRunning, s.running) << c.name << " " << s.code;
        }
        EXPECT_EQ(target->m_Annotations.empty() ? "" : target->m_Annotations.back(), c.annotation) << c.name;
    }
}

TEST_F(TypingTest, TextAndCaretAreLaidOutAtTheClientCentre) {
    doc.Editor().SetMode(ModeType);
    view.OnChar('a');
    view.OnChar('b');
    // "ab" is 80 wide and 80 high, "_" 40 by 80 in the fake's font.
    const CPoint centre = view.GetMapping().DPtoLP(view.GetClientCenter());
    EXPECT_EQ(view.m_CaretSize, CSize(40, 80));
    // The text is centred: half its width to the left and half its height up, since logical y
    // grows upwards.
    EXPECT_EQ(view.m_TypedTextPos, centre + CSize(-40, 40));
    // The caret stands 5 units behind the end of the text: 80 + 5 = 85.
    EXPECT_EQ(view.m_CaretPos, view.m_TypedTextPos + CSize(85, 0));
    // The area repainted for the text is wider than the text by its full width of 80 on both
    // sides, from -80 to 160 around its left edge.
    const CRect text =
        view.GetMapping().LPtoDP(CRect(view.m_TypedTextPos.x - 80, view.m_TypedTextPos.y,
                                       view.m_TypedTextPos.x + 160, view.m_TypedTextPos.y - 80));
    EXPECT_EQ(view.m_TypedTextRect, text.NormalizedCopy());
    EXPECT_EQ(host.invalidated.back(), view.m_TypedTextRect);
    // Return repaints the text and its caret.
    host.invalidated.clear();
    view.OnChar(ViewKeyReturn);
    ASSERT_FALSE(host.invalidated.empty());
    const CRect cover = host.invalidated.front();
    // A union that equals the first rectangle means that the other one lies wholly within it. This
    // allows a larger repaint but not a smaller one.
    EXPECT_EQ(cover | view.m_TypedTextRect, cover);
    EXPECT_EQ(cover | view.m_CaretRect, cover);
    EXPECT_EQ(host.labels, std::vector<const CSObject*>{target});
}

TEST_F(TypingTest, WithoutACurrentObjectKeysGoToTheAnnotationBar) {
    doc.Sketch().SetCurrentObject(nullptr);
    doc.Editor().SetMode(ModeType);
    view.OnChar('a');
    view.OnChar(ViewKeyReturn);
    // Both keys were passed on, Return included, so it neither stored a text nor left type mode.
    EXPECT_EQ(host.annotationFocused, 2);
    EXPECT_TRUE(doc.Editor().TypedText().empty());
    EXPECT_EQ(doc.Editor().Mode(), ModeType);
}

TEST_F(TypingTest, CaretBlinksOnEveryTickWhileThereIsText) {
    doc.Editor().SetMode(ModeType);
    // A tick without text must not count as a blink, or the caret would start in the wrong phase.
    view.OnTimer();
    EXPECT_EQ(view.m_CaretBlinks, 0);
    view.OnChar('a');
    for (int tick = 1; tick <= 4; ++tick) {
        view.OnTimer();
        // Every tick turns the caret over, so it shows after odd ticks and is gone after even
        // ones.
        EXPECT_EQ(view.m_CaretInverted, tick % 2 == 1);
    }
    EXPECT_EQ(view.m_CaretBlinks, 4);
    EXPECT_EQ(host.invalidated.back(), view.m_CaretRect);
    const CRect block = view.CaretBlockRect();
    // The block hangs down from the caret position by its height of 80. The rectangle takes the
    // smaller y first, hence the position less 80 in second place.
    EXPECT_EQ(block,
              CRect(view.m_CaretPos.x, view.m_CaretPos.y - 80, view.m_CaretPos.x + 40, view.m_CaretPos.y));
}

TEST_F(TypingTest, TheCaretGoesWithTheTypingAndComesBackWithTheNextKey) {
    doc.Editor().SetMode(ModeType);
    view.OnChar('a');
    view.OnTimer();
    ASSERT_TRUE(view.m_CaretInverted);
    // Another mode: the next tick takes the shown block off and stops.
    doc.Editor().SetMode(ModeSelect);
    // Emptied so that a repaint found afterwards must come from this tick.
    host.invalidated.clear();
    view.OnTimer();
    EXPECT_FALSE(view.m_CaretInverted);
    EXPECT_FALSE(host.timerRunning);
    EXPECT_FALSE(host.invalidated.empty());
    // Typing again blinks again.
    doc.Editor().SetMode(ModeType);
    const int starts = host.timerStarts;
    view.OnChar('b');
    EXPECT_EQ(host.timerStarts, starts + 1);
    EXPECT_TRUE(host.timerRunning);
    // Return with the block shown takes it off as well.
    view.OnTimer();
    ASSERT_TRUE(view.m_CaretInverted);
    // The text is finished while the block shows. No further tick will come to remove it, so
    // Return has to do that itself.
    view.OnChar(ViewKeyReturn);
    EXPECT_FALSE(view.m_CaretInverted);
    EXPECT_FALSE(host.timerRunning);
}

TEST_F(TypingTest, DeleteKeyInTypeModeIsABackspace) {
    doc.Editor().SetMode(ModeType);
    view.OnChar('a');
    view.OnChar('b');
    // In type mode the press itself takes the last character off, without waiting for the release
    // as the deletion of an object does.
    view.OnKeyDown(ViewKeyDelete, true);
    EXPECT_EQ(doc.Editor().TypedText(), "a");
}

// ---- keyboard ----

TEST_F(TypingTest, DeleteLetGoDeletesOnceAndWithShiftAsTheKeysCameAsksFirst) {
    CSObject* other = Object({{{2000, -1000}, {2400, -1000}}});
    doc.Sketch().SetCurrentObject(other);
    view.OnKeyDown(ViewKeyDelete, true);
    EXPECT_EQ(doc.Sketch().GetObjectCount(), 2) << "the press deletes nothing";
    // The deletion hangs on the release, so a key held down, which repeats its press, deletes one
    // object and not one for each repeat.
    view.OnKeyUp(ViewKeyDelete);
    EXPECT_EQ(doc.Sketch().GetObjectCount(), 1);
    EXPECT_TRUE(messages.Texts().empty());

    // Shift went down before Delete and comes up after it: the keyboard may
    // show it up already when the release of Delete is handled.
    doc.Sketch().SetCurrentObject(target);
    // The answer has to be set before the keys, because the question is asked while the release is
    // being handled.
    messages.Answer(MsgAnswer::Cancel);
    view.OnKeyDown(ViewKeyShift, true);
    view.OnKeyDown(ViewKeyDelete, true);
    // Whether Shift belongs to the deletion is decided from the keys as the view got them, and not
    // from the state of the keyboard at this moment.
    view.OnKeyUp(ViewKeyDelete);
    view.OnKeyUp(ViewKeyShift);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"This will delete the entire Sketch!"});
    EXPECT_EQ(doc.Sketch().GetObjectCount(), 1) << "Cancel";
    // Cancel also takes back the request to delete the whole sketch, so it does not hang over to
    // the next Delete.
    EXPECT_EQ(doc.Editor().DeleteWholeSketch(), 0);
}

TEST_F(TypingTest, ShiftDeleteAsksHoweverTheKeysComeAndOnlyThePressTheViewTookDeletes) {
    struct Case {
        const char* name;
        std::vector<std::pair<bool, int>> keys; // down (true) or up, and the key
        bool shiftInReleaseEvent;               // the window saw Shift in the release's event
        int wantQuestions, wantObjects;
    };
    // Shift counts if it was down at the press of Delete or was seen with its release. A release
    // without a press seen by the view neither asks nor deletes. The plain Delete has to stay
    // last: it removes the target, which the other cases make current again.
    const Case cases[] = {
        {"Shift let go before Delete", {{true, ViewKeyShift}, {true, ViewKeyDelete}, {false, ViewKeyShift},
                                        {false, ViewKeyDelete}}, false, 1, 1},
        {"Shift seen only in the release", {{true, ViewKeyDelete}, {false, ViewKeyDelete}}, true, 1, 1},
        {"the press taken by the key table", {{false, ViewKeyDelete}}, false, 0, 1},
        {"plain Delete", {{true, ViewKeyDelete}, {false, ViewKeyDelete}}, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc.Sketch().SetCurrentObject(target);
        messages.Clear();
        messages.Answer(MsgAnswer::Cancel);
        for (const auto& [down, key] : c.keys) {
            if (down) {
                view.OnKeyDown(key, true);
            } else {
                // Stands for the window, which sets this flag when the event of the release
                // carries Shift.
                if (key == ViewKeyDelete && c.shiftInReleaseEvent) view.m_DeleteWithShift = 1;
                view.OnKeyUp(key);
            }
        }
        EXPECT_EQ(messages.Texts().size(), static_cast<size_t>(c.wantQuestions));
        EXPECT_EQ(doc.Sketch().GetObjectCount(), c.wantObjects);
        EXPECT_EQ(doc.Editor().DeleteWholeSketch(), 0);
        // Both flags belong to one press and release. Left set, they would let a later release
        // delete something or turn a plain Delete into the question.
        EXPECT_EQ(view.m_DeletePressed, 0);
        EXPECT_EQ(view.m_DeleteWithShift, 0);
    }
}

TEST_F(TypingTest, TabStepsThroughTheObjects) {
    CSObject* second = Object({{{2000, -1000}, {2400, -1000}}});
    doc.Sketch().SetCurrentObject(target);
    view.OnKeyDown(ViewKeyTab, true);
    EXPECT_EQ(doc.Sketch().CurrentObject(), second);
    // Shift is set in the editor directly, which is where the state of the key is kept for other
    // commands.
    doc.Editor().SetShiftDown(true);
    view.OnKeyDown(ViewKeyTab, true);
    EXPECT_EQ(doc.Sketch().CurrentObject(), target);
}

TEST_F(TypingTest, ShiftAndControlKeys) {
    // In zoom mode Shift switches to panning for as long as it is held, and the cursor changes
    // with it both ways.
    doc.Editor().SetMode(ModeZoom);
    view.OnKeyDown(ViewKeyShift, true);
    EXPECT_EQ(view.m_PanMode, 1);
    EXPECT_EQ(doc.Editor().ShiftDown(), 1);
    EXPECT_EQ(host.cursors.back(), CursorPan);
    view.OnKeyUp(ViewKeyShift);
    EXPECT_EQ(view.m_PanMode, 0);
    EXPECT_EQ(doc.Editor().ShiftDown(), 0);
    EXPECT_EQ(host.cursors.back(), CursorZoom);

    doc.Editor().SetMode(ModeSelect);
    // What Shift does in select mode depends on the order. With the button already down it
    // switches to picking strokes; pressed before the button, it is just noted in m_ShiftFirst and
    // the picking of strokes stays off.
    view.m_ButtonDown = 1;
    view.OnKeyDown(ViewKeyShift, true);
    EXPECT_EQ(view.m_SelectStroke, 1);
    EXPECT_EQ(view.m_ShiftPick, 1);
    view.OnKeyUp(ViewKeyShift);
    EXPECT_EQ(view.m_SelectStroke, 0);
    view.m_ButtonDown = 0;
    view.OnKeyDown(ViewKeyShift, true);
    EXPECT_EQ(view.m_ShiftFirst, 1);
    EXPECT_EQ(view.m_SelectStroke, 0);

    view.OnKeyDown(ViewKeyControl, true);
    EXPECT_EQ(view.m_CtrlDown, 1);
    view.OnKeyUp(ViewKeyControl);
    EXPECT_EQ(view.m_CtrlDown, 0);

    // The menu key has no position of its own, so the menu opens at the last known mouse point.
    view.m_MousePoint = {30, 40};
    view.OnKeyDown(ViewKeyApps, true);
    ASSERT_EQ(host.menus.size(), 1u);
    EXPECT_EQ(host.menus[0].at, CPoint(30, 40));
}

// ---- cursor ----

TEST_F(ViewCommandsTest, CursorFollowsTheModeAndIsSetOnlyOnChange) {
    struct Case {
        int mode;
        int selectStroke;
        int panMode;
        bool current;
        int cursor;
    };
    // Two modes depend on more than the mode: select mode looks at stroke picking and zoom mode at
    // panning. Type mode shows its cursor when there is an object to annotate and none otherwise.
    const Case cases[] = {
        {ModeSelect, 0, 0, false, CursorSelect},
        {ModeSelect, 1, 0, false, CursorSelectStroke},
        {ModeSketch, 0, 0, false, CursorDraw},
        {ModeWrite, 0, 0, false, CursorDraw},
        {2, 0, 0, false, CursorDraw},
        {ModeType, 0, 0, true, CursorType},
        {ModeType, 0, 0, false, CursorNone},
        {ModeZoom, 0, 0, false, CursorZoom},
        {ModeZoom, 0, 1, false, CursorPan},
        {ModeDigitize, 0, 0, false, CursorDigi},
    };
    CSObject* o = Object({{{1000, -1000}, {1400, -1000}}});
    for (const Case& c : cases) {
        doc.Editor().SetMode(c.mode);
        view.m_SelectStroke = c.selectStroke;
        view.m_PanMode = c.panMode;
        doc.Sketch().SetCurrentObject(c.current ? o : nullptr);
        host.cursors.clear();
        // UpdateCursor skips a cursor that is already set, so the remembered one is reset before
        // each case.
        view.m_CurCursor = -1;
        view.UpdateCursor();
        // No call to the host counts the same as CursorNone here.
        EXPECT_EQ(host.cursors.empty() ? CursorNone : host.cursors.back(), c.cursor) << c.mode;
    }
    host.cursors.clear();
    view.m_CurCursor = CursorNone;
    doc.Editor().SetMode(ModeSketch);
    view.UpdateCursor();
    view.UpdateCursor();
    // Two updates without a change in between must reach the host once.
    EXPECT_EQ(host.cursors, std::vector<int>{CursorDraw});
}

// ---- display switches ----

TEST_F(ViewCommandsTest, ShowingAnAnalysisLayerShowsTheAnalysis) {
    struct Case {
        int id;
        // A pointer to the member, so that one loop can set and read a different switch in each
        // case.
        int CSketchViewState::*flag;
        bool setsDebug;
    };
    // The layers marked true are part of the analysis. Switching one on has to switch the analysis
    // on as well, as it would otherwise not be seen.
    const Case cases[] = {
        {CmdToggleInnerParts, &CSketchViewState::m_ShowInnerParts, true},
        {CmdToggleLines, &CSketchViewState::m_ShowOutlineLines, true},
        {CmdToggleRegions, &CSketchViewState::m_ShowOutlineRegions, true},
        {CmdToggleSegments, &CSketchViewState::m_ShowSegments, true},
        {CmdToggleKernels, &CSketchViewState::m_ShowKernels, true},
        {ViewCmdToggleStrokes, &CSketchViewState::m_ShowStrokes, false},
        {CmdToggleAnnotations, &CSketchViewState::m_ShowAnnotations, false},
        {CmdShowHideText, &CSketchViewState::m_ShowText, false},
    };
    for (const Case& c : cases) {
        for (int start : {0, 1}) {
            // The analysis is off in this state, so a 1 afterwards comes from the command.
            view.SetSwitches(ViewOnStart());
            view.*c.flag = start;
            const int repaints = host.allInvalidated;
            ASSERT_TRUE(view.RunCommand(c.id));
            EXPECT_EQ(view.*c.flag, 1 - start) << c.id;
            // Switching a layer on brings up the analysis; switching it off does not.
            EXPECT_EQ(view.m_ShowDebugInfo, c.setsDebug && start == 0 ? 1 : 0) << c.id << " " << start;
            EXPECT_EQ(host.allInvalidated, repaints + 1);
        }
    }
    view.SetSwitches(ViewOnStart()); // lines and regions both on
    view.RunCommand(CmdToggleObjectGeometry);
    // The command treats lines and regions as one switch. A sum of 0 or 2 shows that both went the
    // same way.
    EXPECT_EQ(view.m_ShowOutlineLines + view.m_ShowOutlineRegions, 0);
    EXPECT_EQ(view.m_ShowDebugInfo, 0);
    view.RunCommand(CmdToggleObjectGeometry);
    EXPECT_EQ(view.m_ShowOutlineLines + view.m_ShowOutlineRegions, 2);
    EXPECT_EQ(view.m_ShowDebugInfo, 1);
    view.RunCommand(CmdToggleAnalysis);
    EXPECT_EQ(view.m_ShowDebugInfo, 0);
    // A command that is not the view's is reported as not handled and left to the caller.
    EXPECT_FALSE(view.RunCommand(CmdFileSave));
}

TEST_F(ViewCommandsTest, ConfigureViewTakesOverTheDialogsSwitches) {
    struct Case {
        int ViewDisplayFlags::*dialog;
        int CSketchViewState::*view;
    };
    // Each switch is paired with its namesake in the view. Turning over one at a time finds a
    // switch that is copied to the wrong place, which turning over all of them would hide.
    const Case cases[] = {
        {&ViewDisplayFlags::m_ShowText, &CSketchViewState::m_ShowText},
        {&ViewDisplayFlags::m_ShowInnerParts, &CSketchViewState::m_ShowInnerParts},
        {&ViewDisplayFlags::m_ShowObjectInfo, &CSketchViewState::m_ShowObjectInfo},
        {&ViewDisplayFlags::m_ShowDebugInfo, &CSketchViewState::m_ShowDebugInfo},
        {&ViewDisplayFlags::m_ShowSegments, &CSketchViewState::m_ShowSegments},
        {&ViewDisplayFlags::m_ShowOutlineLines, &CSketchViewState::m_ShowOutlineLines},
        {&ViewDisplayFlags::m_ShowOutlineRegions, &CSketchViewState::m_ShowOutlineRegions},
        {&ViewDisplayFlags::m_ShowStrokes, &CSketchViewState::m_ShowStrokes},
        {&ViewDisplayFlags::m_ShowAnnotations, &CSketchViewState::m_ShowAnnotations},
        {&ViewDisplayFlags::m_ShowKernels, &CSketchViewState::m_ShowKernels},
        {&ViewDisplayFlags::m_ShowVoronoi, &CSketchViewState::m_ShowVoronoi},
        {&ViewDisplayFlags::m_ShowBuffers, &CSketchViewState::m_ShowBuffers},
    };
    const ViewDisplayFlags start = ViewOnStart();
    for (const Case& c : cases) {
        view.SetSwitches(start);
        // Emptied so that the first entry is the one this case's dialog was opened with.
        views.configureOpened.clear();
        // The dialog turns this one switch over.
        ViewDisplayFlags answer = start;
        answer.*c.dialog = 1 - answer.*c.dialog;
        views.configureAnswer = answer;
        const int before = view.*c.view;
        ASSERT_TRUE(view.RunCommand(CmdConfigureView));
        ASSERT_EQ(views.configureOpened.size(), 1u);
        EXPECT_EQ(views.configureOpened[0], start) << "opened with the view's switches";
        EXPECT_EQ(view.*c.view, 1 - before);
        EXPECT_EQ(view.GetSwitches(), answer) << "the others stay";
    }
    // Without a dialog nothing changes.
    view.SetSwitches(start);
    // The dialog does not run, so its answer, still set from the last case, must not be taken
    // over.
    views.configureRuns = false;
    view.OnConfigureView();
    EXPECT_EQ(view.GetSwitches(), start);
}

TEST_F(ViewCommandsTest, ShowHideTextStateAndHighlightToggle) {
    // The first value follows whether the sketch has an object, the second whether text is shown.
    // An empty sketch therefore gives false and true.
    EXPECT_EQ(view.GetCommandState(CmdShowHideText), (CommandUi{false, true}));
    Object({{{1000, -1000}, {1400, -1000}}});
    view.m_ShowText = 0;
    EXPECT_EQ(view.GetCommandState(CmdShowHideText), (CommandUi{true, false}));
    const int before = GetSettings().HighlightObjects;
    view.RunCommand(CmdToggleHighlight);
    EXPECT_EQ(GetSettings().HighlightObjects, 1 - before);
}

TEST_F(ViewCommandsTest, AnalyzeSelectedDescribesTheCurrentObject) {
    EXPECT_EQ(view.GetCommandState(CmdAnalyzeSelected), (CommandUi{false, false}));
    // Without a current object the command still counts as handled but opens no dialog.
    EXPECT_TRUE(view.RunCommand(CmdAnalyzeSelected));
    EXPECT_TRUE(views.dialogs.empty());
    CSObject* o = Object({{{1000, -1000}, {1400, -1000}}});
    doc.Sketch().SetCurrentObject(o);
    EXPECT_EQ(view.GetCommandState(CmdAnalyzeSelected), (CommandUi{true, false}));
    EXPECT_TRUE(view.RunCommand(CmdAnalyzeSelected));
    ASSERT_EQ(views.dialogs.size(), 1u);
    EXPECT_EQ(views.dialogs[0].which, DocumentDialog::ObjectDescription);
    EXPECT_EQ(views.dialogs[0].object, o);
}

// ---- part stepping ----

TEST_F(ViewCommandsTest, PartSteppingWithoutACurrentObjectDoesNothing) {
    doc.Sketch().SetCurrentObject(nullptr);
    view.OnNextLinePart();
    view.OnNextRegionPart();
    // A position of -1 means that no part is chosen. Without an object there are no parts to
    // count, so nothing changes and nothing is repainted.
    EXPECT_EQ(view.m_LinePartPos, -1);
    EXPECT_EQ(view.m_RegionPartPos, -1);
    EXPECT_TRUE(host.invalidated.empty());
}

TEST_F(ViewCommandsTest, PartSteppingWalksTheLinesAndStartsAgain) {
    CSObject* o = Object({{{1000, -1000}, {1400, -1000}}});
    // Two default lines are enough, since the stepping goes by their number.
    o->m_OutlineLines.resize(2);
    doc.Sketch().SetCurrentObject(o);
    // After the last part comes one step with none chosen, and then the first again, so a round
    // over two lines takes three steps.
    const std::vector<int> expected{0, 1, -1, 0};
    for (int e : expected) {
        view.OnNextLinePart();
        EXPECT_EQ(view.m_LinePartPos, e);
    }
    // The step to -1 repaints too, to take the mark off the last part.
    EXPECT_EQ(host.invalidated.size(), expected.size());
}

// ---- digitizing ----

TEST_F(ViewCommandsTest, DigitizedPolygonClosesOnItsFirstPoint) {
    const CTimeStamp t(5.0);
    view.m_pDigiStroke = std::make_shared<CStroke>(CPoint(1000, -1000), CPoint(2000, -1000), t, t, 255, 4, 3);
    // With this third point the stroke encloses an area and can be closed to a polygon.
    view.m_pDigiStroke->AddPoint({2000, -2000}, 4, t);
    view.m_StartPoint = {1010, -1010};
    EXPECT_FALSE(view.DigiEndCondition({1500, -1500}));
    // This point is 5 units from the start point, while the one before it was several hundred
    // away. The polygon can be closed without hitting its start exactly.
    EXPECT_TRUE(view.DigiEndCondition({1010, -1005}));
    view.m_PenSize = 5;
    const int objects = doc.Sketch().GetObjectCount();
    view.EndDigitizing({1010, -1005}, CTimeStamp(6.0));
    ASSERT_EQ(doc.Sketch().GetObjectCount(), objects + 1);
    CSObject* o = doc.Sketch().LastObject();
    EXPECT_EQ(doc.Sketch().CurrentObject(), o);
    const CStroke* s = o->GetFirstElement();
    const PPoint& first = s->m_PointList.front();
    const PPoint& last = s->m_PointList.back();
    // The end is set to the stroke's own first point and not to the point clicked, so the outline
    // has no gap.
    EXPECT_EQ(CPoint(last.X, last.Y), CPoint(first.X, first.Y));
    // Colour and pen size are set when the stroke is finished: the 255 it was made with is
    // replaced, and the size comes from the view.
    EXPECT_EQ(s->m_Color, NewStrokeColor);
    EXPECT_EQ(s->m_PenSize, 5);
    // The view lets go of the stroke and its count, so the next digitizing starts from nothing.
    EXPECT_EQ(view.m_pDigiStroke, nullptr);
    EXPECT_EQ(view.m_DigiCount, 0);
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(ViewCommandsTest, ShortDigitizedStrokeIsDiscarded) {
    const CTimeStamp t(5.0);
    view.m_pDigiStroke = std::make_shared<CStroke>(CPoint(100, -100), CPoint(110, -100), t, t, 255, 4, 3);
    // The stroke has two points 10 units apart, too little to keep. It ends without a closing
    // point, and the view is cleared although no object is made.
    view.EndDigitizing(NoPoint, t);
    EXPECT_EQ(doc.Sketch().GetObjectCount(), 0);
    EXPECT_EQ(view.m_pDigiStroke, nullptr);
    // With no stroke left there is nothing to close, which gives false and an error message
    // instead of an access through a null pointer.
    EXPECT_FALSE(view.DigiEndCondition({100, -100}));
    EXPECT_EQ(messages.Texts().back(), "Error in CPendrixView::DigiEndCondition()\nNULL ptr");
}

} // namespace
