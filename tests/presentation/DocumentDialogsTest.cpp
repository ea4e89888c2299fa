// The rules of the small dialogs without their windows: the attachment
// list, the directory chooser, the user preferences, the random database
// settings and the analysis texts.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "document/PendrixApp.h"
#include "platform/Files.h"
#include "platform/Messages.h"
#include "presentation/DocumentDialogs.h"
#include "support/DocTestSupport.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// The stream is a temporary that is closed at the end of the statement, so the file is complete on
// return. A missing parent folder gives no error here, only no file.
void Touch(const fs::path& p) {
    std::ofstream(p) << "x";
}

// Each test gets a folder of its own, named after the test, besides the application folder.
// Messages are captured, so questions are answered by the test and no window is needed.
class DocumentDialogsTest : public ::testing::Test {
public:
    DocumentDialogsTest() : folder(CurrentTestFolderName("pendrix-dialogs-")) {}
    // Ends with a slash because the tests append names to it directly and the models expect their
    // base folders in that form.
    std::string Dir() const { return folder.Path().string() + "/"; }
    ScopedAppFolder app;
    ScopedMessageCapture messages;
    TempFolder folder;
};

// ---- attachments ----

TEST_F(DocumentDialogsTest, AttachmentsAreAddedOnceAndReordered) {
    CAttachFilesModel m;
    m.Init({"/maps/a.bmp", "/maps/b.txt"});
    EXPECT_EQ(m.m_Selected, 0);
    EXPECT_TRUE(m.Add("/maps/c.gif"));
    // The check for duplicates compares beginnings: "/maps/a" starts the entry "/maps/a.bmp" and
    // is refused, although it names another file.
    EXPECT_FALSE(m.Add("/maps/a")) << "an entry begins with it";
    EXPECT_FALSE(m.Add("/maps/a.bmp"));
    EXPECT_TRUE(m.Add("/maps/A.bmp")) << "names differing in case are other files";
    m.Select(0);
    m.SetOnTop();
    EXPECT_EQ(m.m_Entries[0], "/maps/a.bmp") << "the first entry stays";
    // The list is now a.bmp, b.txt, c.gif, A.bmp. Moving index 2 to the front shifts the two
    // before it down by one, and the selection follows the moved entry to 0.
    m.Select(2);
    m.SetOnTop();
    EXPECT_EQ(m.m_Entries,
              (std::vector<std::string>{"/maps/c.gif", "/maps/a.bmp", "/maps/b.txt", "/maps/A.bmp"}));
    EXPECT_EQ(m.m_Selected, 0);
    m.Select(3);
    m.Remove();
    EXPECT_EQ(m.m_Entries.size(), 3u);
    EXPECT_EQ(m.m_Selected, 0);
    std::list<std::string> out = {"old"};
    // An empty entry is dropped on Commit, and the old contents of the target list are replaced
    // rather than added to.
    m.m_Entries.push_back("");
    m.Commit(out);
    EXPECT_EQ(out, (std::list<std::string>{"/maps/c.gif", "/maps/a.bmp", "/maps/b.txt"}));
}

// The update returns what the window has to do with its preview: load the file, clear the picture
// or keep it. The model remembers the path it last asked to load, so asking twice for one image
// gives Keep the second time.
TEST_F(DocumentDialogsTest, TheInfoAndThePreviewFollowTheSelectedFile) {
    Touch(Dir() + "map.bmp");
    Touch(Dir() + "notes.txt");
    CAttachFilesModel m;
    // Only the first two files exist on disk.
    m.Init({Dir() + "map.bmp", Dir() + "notes.txt", Dir() + "missing.bmp", Dir() + "photo.jpeg"});
    EXPECT_EQ(m.UpdateFileInfo(), CAttachFilesModel::Preview::Clear) << "Preview is off";
    EXPECT_EQ(m.m_Info, "Image File");
    EXPECT_TRUE(m.m_Type.empty());
    m.SetPreview(true);
    EXPECT_EQ(m.UpdateFileInfo(), CAttachFilesModel::Preview::Load);
    EXPECT_EQ(m.m_PreviewedPath, Dir() + "map.bmp");
    EXPECT_EQ(m.UpdateFileInfo(), CAttachFilesModel::Preview::Keep) << "already shown";
    m.Select(1);
    EXPECT_EQ(m.UpdateFileInfo(), CAttachFilesModel::Preview::Clear);
    EXPECT_EQ(m.m_Info, "Document File");
    m.Select(2);
    EXPECT_EQ(m.UpdateFileInfo(), CAttachFilesModel::Preview::Keep) << "a missing file is of no type";
    EXPECT_TRUE(m.m_Info.empty());
    m.Select(3);
    EXPECT_EQ(m.UpdateFileInfo(), CAttachFilesModel::Preview::Keep) << "four letters are no type";
    m.SetPreview(false);
    m.Select(0);
    EXPECT_EQ(m.UpdateFileInfo(), CAttachFilesModel::Preview::Clear);
    // Removing the last entry clears the preview.
    CAttachFilesModel one;
    one.Init({Dir() + "map.bmp"});
    one.SetPreview(true);
    EXPECT_EQ(one.UpdateFileInfo(), CAttachFilesModel::Preview::Load);
    // With no entry left the selection becomes -1, and the next update clears the picture and
    // forgets its path.
    one.Remove();
    EXPECT_EQ(one.UpdateFileInfo(), CAttachFilesModel::Preview::Clear);
    EXPECT_TRUE(one.m_PreviewedPath.empty());
    EXPECT_EQ(one.m_Selected, -1);
}

TEST_F(DocumentDialogsTest, TheFileFilterListsEveryTypeInBothCases) {
    const std::string f = AttachFilesFilter();
    // Searching backwards from position 0 can match only at the start, so this checks the
    // beginning of the filter.
    EXPECT_EQ(f.rfind("Image Files (*.awd;*.bmp;*.dcx;*.gif;*.jpg;*.pcx;*.tga;*.tif;*.wif;*.xif)|*.awd;", 0),
              0u);
    EXPECT_NE(f.find("|Acrobat Files (*.pdf)|*.pdf;*.PDF|"), std::string::npos);
    EXPECT_NE(f.find("|All Files (*.*)|*"), std::string::npos);
    // Each of the 17 types is a label and a pattern list. That makes 34 parts, and 33 bars between
    // them.
    EXPECT_EQ(std::count(f.begin(), f.end(), '|'), 2 * 17 - 1);
}

// ---- directory selection ----

TEST_F(DocumentDialogsTest, TheDirectoryChooserWalksTheFolders) {
    fs::create_directories(Dir() + "data/beta");
    fs::create_directories(Dir() + "data/alpha/inner");
    fs::create_directories(Dir() + "empty");
    Touch(Dir() + "data/file.txt");
    CDirSelectionModel d;
    d.m_Base = Dir();
    // The trailing separators are there to be removed by Init.
    d.m_Name = "data//";
    d.m_Path = Dir() + "data/";
    d.m_AppFolder = app.Folder();
    d.Init();
    EXPECT_EQ(d.m_Name, "data");
    EXPECT_EQ(d.m_Entries, (std::vector<std::string>{"[..]", "[data]", "[empty]"}));
    // A single click only fills in name and path; the base folder and the list stay.
    d.OnSelect(2);
    EXPECT_EQ(d.m_Name, "empty");
    EXPECT_EQ(d.m_Path, Dir() + "empty/");
    d.OnSelect(0);
    EXPECT_EQ(d.m_Name, "empty") << "the parent entry changes nothing";
    // Into a folder with folders: its first folder is chosen.
    d.OnDoubleClick(1);
    EXPECT_EQ(d.m_Base, Dir() + "data/");
    EXPECT_EQ(d.m_Entries, (std::vector<std::string>{"[..]", "[alpha]", "[beta]"}));
    EXPECT_EQ(d.m_Selected, 1);
    EXPECT_EQ(d.m_Name, "alpha");
    EXPECT_EQ(d.m_Path, Dir() + "data/alpha/");
    // Into one without: everything returns.
    d.OnDoubleClick(2);
    EXPECT_EQ(d.m_Base, Dir() + "data/");
    EXPECT_EQ(d.m_Name, "alpha");
    d.OnDoubleClick(0);
    EXPECT_EQ(d.m_Base, Dir());
    // Typing a name rebuilds the path from the base, the name and a closing slash, without asking
    // whether the folder exists.
    d.OnChangeName("typed");
    EXPECT_EQ(d.m_Path, Dir() + "typed/");
}

// An empty name is resolved by splitting the base: its last folder becomes the name and its parent
// the new base. The folder exists, so no question is asked.
TEST_F(DocumentDialogsTest, OkWithAnEmptyNameTakesTheBaseFolderItself) {
    fs::create_directories(Dir() + "db");
    CDirSelectionModel d;
    d.m_Base = Dir() + "db/";
    d.m_AppFolder = app.Folder();
    d.Init();
    EXPECT_TRUE(d.OnOK());
    EXPECT_EQ(d.m_Name, "db");
    EXPECT_EQ(d.m_Base, Dir());
    EXPECT_EQ(d.m_Path, Dir() + "db/");
    EXPECT_TRUE(messages.Texts().empty());
}

// Three ways through OK for a folder that is not there: No refuses it, Yes creates it, and a
// failed creation falls back to the application folder and still counts as accepted.
TEST_F(DocumentDialogsTest, AMissingFolderIsMadeOnYesAndNoCancels) {
    CDirSelectionModel d;
    d.m_Base = Dir();
    d.m_AppFolder = app.Folder();
    d.Init();
    d.OnChangeName("new");
    messages.Answer(MsgAnswer::No);
    EXPECT_FALSE(d.OnOK());
    EXPECT_FALSE(fs::exists(Dir() + "new"));
    messages.Answer(MsgAnswer::Yes);
    EXPECT_TRUE(d.OnOK());
    EXPECT_TRUE(fs::is_directory(Dir() + "new"));
    EXPECT_EQ(messages.Texts()[0],
              "The specified directory does not exist.\n\nDo you want to create a new directory?");
    // A folder that cannot be made: the application folder, named whole.
    Touch(Dir() + "file");
    d.OnChangeName("file/sub");
    messages.Answer(MsgAnswer::Yes);
    EXPECT_TRUE(d.OnOK());
    EXPECT_EQ(messages.Texts().back(),
              "Error creating the database directory\nUsing current working directory!");
    EXPECT_EQ(d.m_Path, app.Folder());
    EXPECT_EQ(d.m_Base + d.m_Name + "/", app.Folder()) << "base and name say the same folder";
}

// An empty path falls back to the application folder, and backslashes separate as well as slashes
// do. Going up keeps the closing separator, so "/data/db/" becomes "/data/" and the root stays the
// root.
TEST_F(DocumentDialogsTest, FolderNameHelpers) {
    const std::string appFolder = "/home/u/pendrix/";
    EXPECT_EQ(CDirSelectionModel::GetLastFolderName("", appFolder), appFolder);
    EXPECT_EQ(CDirSelectionModel::GetLastFolderName("/", appFolder), "");
    EXPECT_EQ(CDirSelectionModel::GetLastFolderName("/data/db/", appFolder), "db");
    EXPECT_EQ(CDirSelectionModel::GetLastFolderName("C:\\data\\db\\", appFolder), "db");
    EXPECT_EQ(CDirSelectionModel::GoUpOneFolder("/data/db/"), "/data/");
    EXPECT_EQ(CDirSelectionModel::GoUpOneFolder("/data/"), "/");
    EXPECT_EQ(CDirSelectionModel::GoUpOneFolder("/"), "/") << "the root is as high as it goes";
    EXPECT_EQ(CDirSelectionModel::StripBrackets("[db]"), "db");
    CDirSelectionModel root;
    root.m_Base = "/";
    root.FillDirList();
    // Stops the test on an empty list, since the next line reads its first entry.
    ASSERT_FALSE(root.m_Entries.empty());
    EXPECT_NE(root.m_Entries[0], "[..]") << "the root has no parent";
}

TEST_F(DocumentDialogsTest, TheDirectoryChooserRunsOverTheFolderChoice) {
    fs::create_directories(Dir() + "db/inner");
    FolderChoice choice;
    choice.m_Base = Dir();
    choice.m_Name = "db";
    choice.m_Path = Dir() + "db/";
    choice.m_AppFolder = app.Folder();
    CDirSelectionModel shown;
    // The callback takes the place of the dialog. It copies the model before changing it, so the
    // checks below see what the dialog was given, and its false result means Cancel.
    EXPECT_FALSE(RunDirSelectionModel(choice, [&shown](CDirSelectionModel& d) {
        shown = d;
        d.OnChangeName("elsewhere");
        return false;
    }));
    EXPECT_EQ(shown.m_Base, Dir());
    EXPECT_EQ(shown.m_Name, "db");
    EXPECT_EQ(shown.m_Path, Dir() + "db/");
    EXPECT_EQ(shown.m_AppFolder, app.Folder());
    EXPECT_EQ(choice.m_Name, "db") << "Cancel leaves the choice";
    EXPECT_TRUE(RunDirSelectionModel(choice, [](CDirSelectionModel& d) {
        // Init lists [db] after the parent entry. The double click goes into it and selects its
        // only folder, inner, and OK then copies base, name and path back to the choice.
        d.Init();
        d.OnDoubleClick(1);
        return d.OnOK();
    }));
    EXPECT_EQ(choice.m_Base, Dir() + "db/");
    EXPECT_EQ(choice.m_Name, "inner");
    EXPECT_EQ(choice.m_Path, Dir() + "db/inner/");
    EXPECT_EQ(choice.m_AppFolder, app.Folder());
}

// ---- user preferences ----

TEST_F(DocumentDialogsTest, PreferencesFromTheSettingsResetAndStored) {
    CPendrixApp& a = GetPendrixApp();
    a.Settings().max_TimeSpan = 0.8;
    a.Settings().max_SnapDist = 15.0;
    a.Settings().StartEndSnapDist = 25.0;
    a.Settings().DefaultPenSize = 5;
    a.Settings().SelectionThreshold = 20.7;
    a.Settings().Tolerance2 = 5.0;
    CPreferencesModel p;
    p.FromSettings(a);
    // Sliders hold whole numbers, so four of the settings are scaled by 10: 0.8 becomes 8 and 15.0
    // becomes 150. Pen size and selection threshold go over unscaled, and 20.7 loses its fraction.
    EXPECT_EQ(p.m_Positions, (std::array<int, 6>{8, 150, 250, 5, 20, 50}));
    // The text beside a slider has a scale of its own: position 150, which stands for the setting
    // 15.0, reads "1.5", and pen size 5 reads "0.5".
    EXPECT_EQ(p.Text(0), "0.8");
    EXPECT_EQ(p.Text(1), "1.5");
    EXPECT_EQ(p.Text(3), "0.5");
    p.m_Positions = {30, 200, 300, 12, 40, 100};
    // Storing divides by 10 again where loading multiplied: 30 becomes 3.0 and 100 becomes 10.0.
    p.Store(a);
    EXPECT_DOUBLE_EQ(a.Settings().max_TimeSpan, 3.0);
    EXPECT_DOUBLE_EQ(a.Settings().max_SnapDist, 20.0);
    EXPECT_DOUBLE_EQ(a.Settings().StartEndSnapDist, 30.0);
    EXPECT_EQ(a.Settings().DefaultPenSize, 12);
    EXPECT_DOUBLE_EQ(a.Settings().SelectionThreshold, 40.0);
    EXPECT_DOUBLE_EQ(a.Settings().Tolerance2, 10.0);
    p.Reset();
    EXPECT_EQ(p.m_Positions, (std::array<int, 6>{8, 150, 250, 6, 20, 50}));
    EXPECT_EQ(a.Settings().DefaultPenSize, 12) << "Reset moves the sliders only";
}

// ---- random database ----

TEST_F(DocumentDialogsTest, TheRandomDatabaseProposesTheNextFreeName) {
    CPendrixApp& a = GetPendrixApp();
    a.Settings().m_DeltaX = 7;
    a.Settings().m_RandDBRecordCount = 33;
    // RandDB1 and RandDB2 are taken, so the first free number is 3.
    fs::create_directories(app.Folder() + "RandDBs/RandDB1");
    fs::create_directories(app.Folder() + "RandDBs/RandDB2");
    Files::ScopedWorkingDirectory keep;
    // Makes the current folder differ from the application folder, so that the check after Init
    // shows it was left alone.
    ASSERT_TRUE(Files::SetWorkingDirectory(Dir()));
    CRandomDBModel r;
    r.Init(a);
    EXPECT_EQ(Files::GetWorkingDirectory(), Dir());
    EXPECT_EQ(r.m_Name, "RandDB3");
    EXPECT_EQ(r.m_MainFolder, app.Folder() + "RandDBs/");
    EXPECT_EQ(r.m_FullPath, app.Folder() + "RandDBs/RandDB3");
    EXPECT_DOUBLE_EQ(r.m_DeltaX, 7);
    EXPECT_EQ(r.m_RecordCount, 33);
    EXPECT_EQ(r.m_CurrentWindow, 1);

    r.m_AnimateOnly = 1;
    r.m_DeltaY = 3;
    // The settings are stored on OK even when only the animation is asked for; just the making of
    // the folder is skipped.
    EXPECT_TRUE(r.OnOK(a, false));
    EXPECT_FALSE(fs::exists(r.m_FullPath)) << "only animating makes no folder";
    EXPECT_DOUBLE_EQ(a.Settings().m_DeltaY, 3);
    EXPECT_EQ(r.m_CurrentWindow, 0);
    r.m_AnimateOnly = 0;
    EXPECT_TRUE(r.OnOK(a, true));
    EXPECT_TRUE(fs::is_directory(r.m_FullPath));

    CDirSelectionModel chosen;
    chosen.m_Base = Dir();
    chosen.m_Name = "mine";
    chosen.m_Path = Dir() + "mine/";
    // The chosen path ends with a slash, while the full path of the database is kept without one.
    // The base of the choice becomes the main folder.
    r.TakeDirectory(chosen);
    EXPECT_EQ(r.m_FullPath, Dir() + "mine");
    EXPECT_EQ(r.m_MainFolder, Dir());
    // A file in the place of a folder makes the creation fail. OK then returns false and shows a
    // message.
    Touch(Dir() + "blocker");
    r.m_FullPath = Dir() + "blocker/x";
    EXPECT_FALSE(r.OnOK(a, true));
    EXPECT_EQ(messages.Texts().back(),
              "Error in CRandomDBDlg::OnInitDialog()\nCould not create selected DB Directory");
}

TEST_F(DocumentDialogsTest, TheRandomDatabaseModelRunsFromTheSettingsAndGivesItsChoice) {
    CPendrixApp& a = GetPendrixApp();
    a.Settings().m_DeltaY = 4;
    a.Settings().m_DeltaAlphaS = 6;
    RandomDatasetsChoice choice;
    CRandomDBModel shown;
    // The settings are already loaded and a free name is proposed when the callback gets the
    // model, so it need not call Init itself.
    EXPECT_FALSE(RunRandomDBModel(a, choice, [&shown](CRandomDBModel& r) {
        shown = r;
        return false;
    }));
    EXPECT_EQ(shown.m_Name, "RandDB1");
    EXPECT_DOUBLE_EQ(shown.m_DeltaY, 4);
    EXPECT_TRUE(fs::is_directory(app.Folder() + "RandDBs")) << "the main folder is made on opening";
    EXPECT_TRUE(choice.m_Name.empty()) << "Cancel leaves the choice";
    // On OK the choice receives the edited fields together with those that came from the settings.
    // The setting m_DeltaAlphaS arrives as the sketch rotation, here 6.
    EXPECT_TRUE(RunRandomDBModel(a, choice, [&a](CRandomDBModel& r) {
        r.m_RecordCount = 3;
        r.m_ObjectRotation = 9;
        r.m_AnimateOnly = 1;
        return r.OnOK(a, false);
    }));
    EXPECT_EQ(choice.m_RecordCount, 3);
    EXPECT_DOUBLE_EQ(choice.m_ObjectRotation, 9);
    EXPECT_DOUBLE_EQ(choice.m_DeltaY, 4);
    EXPECT_DOUBLE_EQ(choice.m_SketchRotation, 6);
    EXPECT_EQ(choice.m_AnimateOnly, 1);
    EXPECT_EQ(choice.m_CurrentWindow, 0);
    EXPECT_EQ(choice.m_MainFolder, app.Folder() + "RandDBs/");
    // The cancelled run made only the main folder, so the first name is still free.
    EXPECT_EQ(choice.m_Name, "RandDB1");
    EXPECT_EQ(choice.m_FullPath, app.Folder() + "RandDBs/RandDB1");
}

TEST_F(DocumentDialogsTest, TheRandomDatabaseFieldsAndTheirRanges) {
    std::string message;
    double v = 1;
    // Tries the edges of each range: the maximum itself is accepted, one more is refused, and so
    // is -1. Writing the limits with FieldText gives whole-number fields a text without a
    // fraction.
    for (const FieldRange& f : CRandomDBModel::Fields()) {
        SCOPED_TRACE(f.id);
        EXPECT_TRUE(ReadField(FieldText(f.max, f.isInt), f, v, message));
        EXPECT_FALSE(ReadField(FieldText(f.max + 1, f.isInt), f, v, message));
        EXPECT_FALSE(ReadField("-1", f, v, message));
    }
}

// ---- database analysis ----

TEST_F(DocumentDialogsTest, TheAnalysisTexts) {
    CDBAnalysisValues v;
    // The texts are stored in the order of their control numbers, so the offset from the first
    // control is the index.
    auto text = [](const std::array<std::string, AnalysisTextCount>& t, int id) {
        return t[id - AnalysisFirstControl];
    };
    // All counts are zero at first. Shares and averages would divide by zero, so the texts have a
    // placeholder or stay empty instead.
    auto t = FormatAnalysisTexts(v);
    EXPECT_EQ(text(t, 1240), "0");
    EXPECT_EQ(text(t, 1244), "XXX.X ") << "no binary relations";
    EXPECT_EQ(text(t, 1246), "") << "no sketches: the averages stay empty";
    EXPECT_EQ(text(t, 1251), "");
    v.sketchCount = 4;
    v.objectTotal = 10;
    v.regionTotal = 5;
    v.lineTotal = 3;
    v.pointTotal = 2;
    v.binaryTotal = 30;
    v.voronoiTotal = 7;
    v.averageNeighbours = 1.456;
    // No number at all, which shows that formatting also copes with a value it cannot print.
    v.averageParts = std::numeric_limits<double>::quiet_NaN();
    v.objectsDeviation = 0.5;
    t = FormatAnalysisTexts(v);
    EXPECT_EQ(text(t, 1241), "10");
    // 7 Voronoi relations out of 30 binary ones are 23.33 percent, shown with one decimal.
    EXPECT_EQ(text(t, 1244), "23.3 %");
    // The averages are per sketch: 10 objects over 4 sketches give 2.5, and 30 relations over 4
    // give 7.5.
    EXPECT_EQ(text(t, 1246), "2.5");
    EXPECT_EQ(text(t, 1247), "1.2");
    EXPECT_EQ(text(t, 1250), "7.5");
    EXPECT_EQ(text(t, 1252), "0.50");
    // The value 1.456 is cut after two decimals; rounding would give 1.46.
    EXPECT_EQ(text(t, 1245), "1.45");
    EXPECT_EQ(text(t, 1259), "TooBig!") << "a value that is no number still formats";
}

} // namespace
