// The "Configuration" sheet's rules without its windows: the Relation
// Network page's controls, what the sheet shows of the document and the
// application, what OK applies and what the configuration file then holds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "platform/Files.h"
#include "platform/Messages.h"
#include "presentation/ConfigSheetModel.h"
#include "support/DocTestSupport.h"
#include "support/ImageFiles.h"
#include "support/SketchPen.h"
#include "support/StrokeSynth.h"

namespace {

// Reads a text file into its lines without their line ends. A file that cannot be opened gives an
// empty vector, not an error.
std::vector<std::string> Lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Gives each test a document with fake views, an application folder and captured messages. The
// order of the members matters: they are destroyed from the last to the first, so the working
// directory kept in the first member is dealt with after the application folder is gone.
class ConfigSheetTest : public ::testing::Test {
public:
    ConfigSheetTest() { doc.AttachViews(&views); }
    // The views are declared after the document and so are destroyed before it. Detaching them
    // here keeps the document from holding a pointer to a dead object.
    ~ConfigSheetTest() override { doc.AttachViews(nullptr); }
    // The sheet leaves the application folder current, which goes with the
    // test.
    Files::ScopedWorkingDirectory keep;
    ScopedAppFolder app;
    ScopedMessageCapture messages;
    CPendrixDoc doc;
    FakeViews views;
};

// The model is a set of bits: 1 for Voronoi, 2 for closeness and 4 for temporal, so 5 checks the
// first and the last. The controls that belong to a relation are enabled only while its bit
// counts, and choosing all relations disables them without clearing the bits.
TEST_F(ConfigSheetTest, AllRelationsKeepsTheBitsAndTheLastBitOffSwitchesToAll) {
    doc.m_Query.m_RLMethod = 5;
    CRelationCfgPage page;
    page.Init(&doc, GetPendrixApp());
    EXPECT_TRUE(page.m_Ui.subset);
    EXPECT_TRUE(page.m_Ui.voronoiCheck);
    EXPECT_FALSE(page.m_Ui.closenessCheck);
    EXPECT_TRUE(page.m_Ui.temporalCheck);
    EXPECT_FALSE(page.m_Ui.distanceEnabled);
    EXPECT_TRUE(page.m_Ui.sequenceEnabled);
    EXPECT_FALSE(page.m_Ui.ringEnabled) << "the depth is never edited";
    EXPECT_EQ(page.m_VoronoiSelected, 1);
    EXPECT_DOUBLE_EQ(page.m_DistanceFactor, 4.0);

    page.OnAllRelations();
    EXPECT_TRUE(page.m_Ui.all);
    EXPECT_FALSE(page.m_Ui.voronoiEnabled);
    EXPECT_FALSE(page.m_Ui.temporalEnabled);
    EXPECT_EQ(page.m_Model, 5) << "the bits stay for the subset";
    EXPECT_EQ(page.m_VoronoiSelected, 0);
    page.OnSubsetOfRelations();
    EXPECT_EQ(page.m_Model, 5);
    EXPECT_TRUE(page.m_Ui.voronoiCheck && page.m_Ui.temporalCheck && !page.m_Ui.closenessCheck);
    EXPECT_TRUE(page.m_Ui.closenessEnabled);

    // Taking 4 from 5 leaves 1, so the page stays on the subset and only the sequence controls go
    // off.
    page.ToggleBit(4);
    EXPECT_TRUE(page.m_Ui.subset);
    EXPECT_FALSE(page.m_Ui.sequenceEnabled);
    // Taking away the remaining 1 gives 0. A subset of nothing makes no sense, so the page goes
    // over to all relations by itself.
    page.ToggleBit(1);
    EXPECT_TRUE(page.m_Ui.all) << "no bit left";
    EXPECT_EQ(page.m_Model, 0);
    page.OnSubsetOfRelations();
    EXPECT_EQ(page.m_Model, 1) << "an empty model becomes the Voronoi model";
    EXPECT_EQ(page.m_VoronoiSelected, 1);
    EXPECT_TRUE(page.m_Ui.voronoiCheck);

    page.OnAllRelations();
    page.SetSequenceMode(0);
    // With all relations chosen the document receives 0 as its method, the value that stands for
    // no restriction to single bits. The sequence mode lands in the time constraint level.
    page.Apply(&doc, GetPendrixApp());
    EXPECT_EQ(doc.m_Query.m_RLMethod, 0);
    EXPECT_EQ(doc.m_Query.m_TimeConstraintLevel, 0);
    EXPECT_EQ(page.m_Modified, 1);
}

TEST_F(ConfigSheetTest, WithoutADocumentThePageShowsTheVoronoiAndTemporalModel) {
    CRelationCfgPage page;
    // A null document is allowed: the page then falls back to 5, which is Voronoi 1 plus temporal
    // 4, with ring 1 and sequence mode 1.
    page.Init(nullptr, GetPendrixApp());
    EXPECT_EQ(page.m_Model, 5);
    EXPECT_EQ(page.m_Ring, 1);
    EXPECT_EQ(page.m_SequenceMode, 1);
    EXPECT_TRUE(page.m_Ui.objectsRadio);
}

TEST_F(ConfigSheetTest, TheSharesAreEnabledOnlyAfterTheRelationPageWasShown) {
    doc.m_Query.m_RLMethod = 1;
    // The page to open first is kept in the application, not in the sheet, so it has to be set
    // before the sheet is built.
    GetPendrixApp().m_ConfigPage = 1;
    CConfigSheetModel sheet(&doc);
    EXPECT_EQ(sheet.StartPage(), 1);
    sheet.Activate(1);
    // Showing page 1 first is not enough. The shares come on when page 1 is shown again after page
    // 0 has been active.
    EXPECT_FALSE(sheet.m_Query.m_SharesEnabled);
    sheet.Activate(0);
    EXPECT_EQ(GetPendrixApp().m_ConfigPage, 0);
    sheet.Activate(1);
    EXPECT_TRUE(sheet.m_Query.m_SharesEnabled);
    sheet.Activate(3);
    EXPECT_EQ(GetPendrixApp().m_ConfigPage, 3) << "the sheet opens here next time";
}

// The page shows the folder name without its trailing separators, be they slashes or backslashes,
// while dots, dashes and blanks inside the name survive. Applying puts back exactly one slash, so
// "Sketches 2//" is shown as "Sketches 2" and stored as "Sketches 2/".
TEST_F(ConfigSheetTest, TheDatabaseFolderKeepsItsNameAndGetsOneSeparator) {
    const struct {
        std::string stored;
        std::string shown;
    } cases[] = {
        {"database/", "database"},
        {"my-db.2020\\", "my-db.2020"},
        {"Sketches 2//", "Sketches 2"},
        {"plain", "plain"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        doc.m_Query.m_DBFolder = c.stored;
        CConfigSheetModel sheet(&doc);
        EXPECT_EQ(sheet.m_Query.m_DBFolderName, c.shown);
        // The full path is built from the stored text, so it still has the original separators.
        EXPECT_EQ(sheet.m_Query.m_PathText, doc.m_Query.m_BaseFolder + c.stored);
        sheet.Apply();
        EXPECT_EQ(doc.m_Query.m_DBFolder, c.shown + "/");
    }
}

TEST_F(ConfigSheetTest, PresetFromTheDocumentAndApplied) {
    // A reference into the document, so the checks after Apply read what the sheet has written.
    CQuerySettings& q = doc.m_Query;
    // The values all differ, so a page field filled from the wrong setting is noticed.
    q.m_SketchCompWeight = 90;
    q.m_ObjectCompWeight = 80;
    q.m_RelationCompWeight = 70;
    q.m_GeometryWeight = 60;
    q.m_SemanticWeight = 50;
    q.m_TopologyWeight = 40;
    q.m_MetricWeight = 30;
    q.m_DirectionWeight = 20;
    q.m_ObjAssessThreshold = 11;
    q.m_RecordSimThreshold = 12;
    // This one lives in the application settings, not in the document's query settings, and the
    // same page has to carry both.
    GetSettings().m_SaveOnExit = 0;
    CConfigSheetModel sheet(&doc);
    const CDBQueryPage& p = sheet.m_Query;
    EXPECT_EQ(p.m_Completeness, 90);
    EXPECT_EQ(p.m_ObjectShare, 80);
    EXPECT_EQ(p.m_RelationShare, 70);
    EXPECT_EQ(p.m_Geometry, 60);
    EXPECT_EQ(p.m_Semantic, 50);
    EXPECT_EQ(p.m_Topology, 40);
    EXPECT_EQ(p.m_Metric, 30);
    EXPECT_EQ(p.m_Direction, 20);
    EXPECT_EQ(p.m_ObjectThreshold, 11);
    EXPECT_EQ(p.m_OverallThreshold, 12);
    EXPECT_EQ(p.m_SaveOnExit, 0);
    sheet.m_Query.m_Metric = 99;
    sheet.m_Query.m_OverallThreshold = 77;
    sheet.m_Query.m_SaveOnExit = 1;
    sheet.Apply();
    EXPECT_EQ(q.m_MetricWeight, 99);
    EXPECT_EQ(q.m_RecordSimThreshold, 77);
    // A field nobody touched is written back with the value it was loaded with.
    EXPECT_EQ(q.m_GeometryWeight, 60);
    EXPECT_EQ(GetSettings().m_SaveOnExit, 1);
}

TEST_F(ConfigSheetTest, OkWritesExactlyTheRowsChangedAndCancelWritesNothing) {
    CPendrixApp& a = GetPendrixApp();
    // Writes the file once with the starting settings, as the base for the comparison by rows
    // further down.
    ASSERT_TRUE(a.WriteIniFile(&doc.m_Query));
    const std::vector<std::string> before = Lines(a.m_IniPath);

    // Cancel, after a change on every page: nothing is written or changed.
    views.configScript = [](CConfigSheetModel& s) {
        // The script plays the user inside the sheet, and its result is the button: false for
        // Cancel, true for OK. Showing the four pages first makes sure that the changes would
        // count if the sheet were accepted.
        for (int page = 0; page < 4; ++page)
            s.Activate(page);
        s.m_Relations.ToggleBit(2);
        s.m_Query.m_Geometry = 10;
        s.m_Images.m_SKBrightness = 222;
        s.m_AutoDetectText = 1;
        return false;
    };
    // With the file gone, its absence after Cancel proves that nothing was written, which a
    // comparison of contents could not show.
    std::filesystem::remove(a.m_IniPath);
    EXPECT_EQ(doc.OnEditConfiguration(), 0);
    EXPECT_FALSE(std::filesystem::exists(a.m_IniPath));
    EXPECT_EQ(doc.m_Query.m_RLMethod, 1);
    EXPECT_EQ(doc.m_Query.m_GeometryWeight, 100);
    EXPECT_EQ(a.Settings().SK_Brightness, 150);
    EXPECT_EQ(a.Settings().AutoDetectText, 0);

    // OK: one value of each page.
    views.configScript = [](CConfigSheetModel& s) {
        for (int page = 0; page < 4; ++page)
            s.Activate(page);
        s.m_Relations.ToggleBit(2);
        s.m_Query.m_Geometry = 10;
        s.m_Images.m_SKBrightness = 222;
        s.m_AutoDetectText = 1;
        return true;
    };
    EXPECT_EQ(doc.OnEditConfiguration(), 1);
    const std::vector<std::string> after = Lines(a.m_IniPath);
    // Must stop the test on failure, because the loop below indexes both vectors with the same i.
    ASSERT_EQ(after.size(), before.size());
    std::vector<size_t> changed;
    // Index 5 is row 1, so index 9 gives row 5. A difference in the first four header lines would
    // wrap around to a huge unsigned number and fail the comparison too.
    for (size_t i = 0; i < before.size(); ++i)
        if (before[i] != after[i]) changed.push_back(i - 5 + 1); // rows count after the 5 header lines
    EXPECT_EQ(changed, (std::vector<size_t>{5, 12, 23, 105}));
    // Method 1 with bit 2 switched on is 3.
    EXPECT_EQ(doc.m_Query.m_RLMethod, 3);
    EXPECT_EQ(Files::GetWorkingDirectory(), a.m_AppFolder);
}

// No page is activated before Apply. The relation settings come out as they went in, but the image
// page writes its values all the same: it read brightness 10 when the sheet was built and so
// overwrites the later 20.
TEST_F(ConfigSheetTest, PagesNotShownLeaveTheirSettings) {
    CPendrixApp& a = GetPendrixApp();
    a.Settings().m_RelationDistFact = 7.5;
    a.Settings().m_DirRelApproach = 1;
    a.Settings().SK_Brightness = 10;
    doc.m_Query.m_RLMethod = 2;
    CConfigSheetModel sheet(&doc);
    a.Settings().SK_Brightness = 20; // changed behind the sheet's back
    sheet.Apply();
    EXPECT_DOUBLE_EQ(a.Settings().m_RelationDistFact, 7.5);
    EXPECT_EQ(a.Settings().m_DirRelApproach, 1);
    EXPECT_EQ(doc.m_Query.m_RLMethod, 2);
    EXPECT_EQ(a.Settings().SK_Brightness, 10) << "the page holds what the application had when the sheet was built";
}

// The reset button writes to the document straight away and not through Apply, so Cancel cannot
// take it back. The question it asks decides only about the weights of the sketch objects.
TEST_F(ConfigSheetTest, ResetActsAtOnceWhateverTheOutcome) {
    doc.m_Query.m_GeometryWeight = 5;
    doc.m_Query.m_RelationCompWeight = 9;
    StrokeSynth synth(3);
    DrawSketch(doc, synth, 2);
    // Neither the default of 100 nor a value used elsewhere here, so it shows whether the object
    // was reset.
    doc.Sketch().FirstObject()->m_Weight = 7;
    views.configScript = [this](CConfigSheetModel& s) {
        s.Activate(1);
        s.m_Query.OnResetWeights(&doc);
        EXPECT_EQ(s.m_Query.m_Geometry, 100);
        EXPECT_EQ(s.m_Query.m_RelationShare, 25);
        return false;
    };
    // The answer has to be given before the sheet runs, because the question comes up inside the
    // script.
    messages.Answer(MsgAnswer::No);
    EXPECT_EQ(doc.OnEditConfiguration(), 0);
    EXPECT_EQ(messages.Texts().back(), "Should all weights be reset?\n(Sketch object and relation weights)");
    EXPECT_EQ(doc.m_Query.m_GeometryWeight, 100) << "Cancel keeps the reset weights";
    EXPECT_EQ(doc.m_Query.m_RelationCompWeight, 25);
    EXPECT_EQ(doc.Sketch().FirstObject()->m_Weight, 7);
    messages.Answer(MsgAnswer::Yes);
    // The same script runs a second time, now with Yes as the answer; the outcome of the sheet is
    // still Cancel.
    EXPECT_EQ(doc.OnEditConfiguration(), 0);
    EXPECT_EQ(doc.Sketch().FirstObject()->m_Weight, 100) << "Yes resets the objects' weights too";
}

// The blocks share one document and one count of zoom resets, so their order matters: the image
// stays unloaded through the first two and the count goes on from block to block.
TEST_F(ConfigSheetTest, TheBackgroundIsLoadedAgainOnlyWhenTheImageSettingsAskForIt) {
    const std::string image = app.Folder() + "map.bmp";
    BmpSpec spec;
    spec.width = 8;
    spec.height = 6;
    WriteBytes(image, MakeBmpFile(spec));
    doc.m_Attachments = {image};
    CPendrixApp& a = GetPendrixApp();
    a.Settings().SK_ShowAttachmentChk = 0;
    {
        // Only the colour changes while the background is off: nothing.
        CConfigSheetModel sheet(&doc);
        sheet.Activate(2);
        sheet.m_Images.m_Colour = 0x00FF00;
        sheet.Apply();
        // The setting is stored although no image is loaded for it.
        EXPECT_EQ(a.Settings().SK_ColorizeColor, 0x00FF00);
        EXPECT_EQ(doc.m_pBackgroundImage, nullptr);
        EXPECT_EQ(views.zoomResets, 0);
    }
    {
        // Nothing differs: nothing, even with the background on.
        a.Settings().SK_ShowAttachmentChk = 1;
        // Built after the setting was switched on directly, so the sheet sees no difference
        // between its values and the application's, and applying it has nothing to load.
        CConfigSheetModel sheet(&doc);
        sheet.Apply();
        EXPECT_EQ(doc.m_pBackgroundImage, nullptr);
    }
    {
        CConfigSheetModel sheet(&doc);
        sheet.Activate(2);
        // The background is on by now, so a changed brightness is enough to load the image and to
        // reset the zoom once.
        sheet.m_Images.m_SKBrightness = 99;
        sheet.Apply();
        EXPECT_NE(doc.m_pBackgroundImage, nullptr);
        EXPECT_EQ(views.zoomResets, 1);
    }
    {
        // In the formal view the image is loaded but the view stays.
        views.formal = true;
        CConfigSheetModel sheet(&doc);
        // Another value than the 99 applied before, or the sheet would find nothing changed and
        // the check would prove nothing.
        sheet.m_Images.m_SKBrightness = 98;
        sheet.Apply();
        EXPECT_EQ(views.zoomResets, 1);
    }
}

// Whole-number fields refuse "5.5", while the distance factor takes fractions and exponents such
// as "1e3". Blanks around a number are accepted, an empty text is not. Limits belong to the range:
// 1000.0 passes and 1000.01 fails.
TEST_F(ConfigSheetTest, EveryNumberFieldHasItsRangeAndRefusesOtherText) {
    const struct {
        int id;
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {CfgGeometry, "100", true, 100},
        {CfgGeometry, "101", false, 0},
        {CfgGeometry, "-1", false, 0},
        {CfgGeometry, "abc", false, 0},
        {CfgGeometry, "5.5", false, 0},
        {CfgGeometry, " 0 ", true, 0},
        {CfgGeometry, "", false, 0},
        {CfgRing, "0", false, 0},
        {CfgRing, "100", true, 100},
        {CfgDistanceFactor, "1000.0", true, 1000},
        {CfgDistanceFactor, "4.25", true, 4.25},
        {CfgDistanceFactor, "1000.01", false, 0},
        {CfgDistanceFactor, "1e3", true, 1000},
        {CfgDistanceFactor, "nan", false, 0},
        {CfgOverallThreshold, "50", true, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " " + c.text);
        const FieldRange* r = FindConfigField(c.id);
        ASSERT_NE(r, nullptr);
        // Lies outside the ranges tried here, so a refused text that still changed the value would
        // show.
        double value = -7;
        std::string message;
        EXPECT_EQ(ReadField(c.text, *r, value, message), c.ok);
        if (c.ok) {
            EXPECT_DOUBLE_EQ(value, c.value);
        } else {
            EXPECT_EQ(value, -7) << "the value stays";
            EXPECT_FALSE(message.empty());
        }
    }
    std::string message;
    int weight = 40;
    // The same reading into an int: a refused text leaves the variable alone, and the message is
    // worded from the range and from the kind of number.
    EXPECT_FALSE(ReadField("101", *FindConfigField(CfgMetric), weight, message));
    EXPECT_EQ(weight, 40);
    EXPECT_EQ(message, "Please enter a whole number from 0 to 100.");
    double factor = 4;
    EXPECT_FALSE(ReadField("x", *FindConfigField(CfgDistanceFactor), factor, message));
    EXPECT_EQ(message, "Please enter a number from 0 to 1000.");
    // Adding or removing a number field on the sheet changes this count.
    EXPECT_EQ(ConfigFieldRanges().size(), 12u);
}

} // namespace
