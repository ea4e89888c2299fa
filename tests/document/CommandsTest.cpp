// The command table and the layouts built from it: menus, tool bars,
// context menu and accelerators name only commands of the table, each
// command says truly where it is reached, and the texts are the resources'.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "document/Commands.h"

namespace {

// Collects the command ids of a menu into a set. Lines with id 0, which are popup titles and
// separators, are skipped, and a command listed twice counts once. The set sorts by id, so the
// order tests below walk the menu lines themselves.
std::set<int> Ids(std::span<const MenuLine> lines) {
    std::set<int> ids;
    for (const MenuLine& l : lines)
        if (l.id) ids.insert(l.id);
    return ids;
}

// Checks both directions: from the layouts to the table through the map, then from the table back
// to the layouts. A command added to the table without a place in a layout fails here, and so does
// a layout entry whose command lacks the matching reach bit.
TEST(Commands, EveryLayoutNamesTableCommandsAndTheTableSaysWhereEachIsReached) {
    // Reach bits gathered per command id. A new key starts at 0, so the bits of several layouts
    // add up: a command in the main menu and on the tool bar ends as ReachMenu | ReachToolBar.
    std::map<int, unsigned> reached;
    for (int id : Ids(MainMenu()))
        reached[id] |= ReachMenu;
    // A 0 in a bar is a separator. Let through, it would become a key of the map and the lookup
    // below would demand a command 0.
    for (int id : MainToolBar())
        if (id) reached[id] |= ReachToolBar;
    for (int id : AnnotationBar())
        if (id) reached[id] |= ReachAnnotationBar;
    // The three kinds share one bit, so reach tells that a command is in some context menu but not
    // in which.
    for (ContextMenuKind kind : {ContextObject, ContextNoObject, ContextTextObject})
        for (int id : Ids(ContextMenu(kind)))
            reached[id] |= ReachContextMenu;
    // There is no test for 0 here: an accelerator has to name a command, and an id of 0 would go
    // on to the lookup and need a table entry.
    for (const Accelerator& a : Accelerators())
        reached[a.id] |= ReachKey;
    // This menu has no reach bit. Its commands must be in the table, but being listed here does
    // not count as reached, so each needs a place in another layout as well.
    for (int id : Ids(NoDocumentMenu()))
        EXPECT_NE(FindCommand(id), nullptr) << id;

    // The whole mask is compared, so a bit too many fails just like a bit too few. The ASSERT
    // guards the dereference that follows it.
    for (const auto& [id, where] : reached) {
        const CommandInfo* info = FindCommand(id);
        ASSERT_NE(info, nullptr) << id;
        EXPECT_EQ(info->reach, where) << id;
    }
    for (const CommandInfo& info : CommandTable()) {
        EXPECT_TRUE(reached.count(info.id)) << info.id << " is reached by nothing";
        // A prompt has two parts divided by a line feed, the long prompt and the short name;
        // CommandPrompt and CommandShortName rely on that division.
        EXPECT_NE(std::string(info.prompt).find('\n'), std::string::npos) << info.id;
        // A prompt that ends in its line feed passes the check above but has an empty short name,
        // which a command on a bar may not have.
        if (info.reach & (ReachToolBar | ReachAnnotationBar)) {
            EXPECT_FALSE(CommandShortName(info).empty()) << info.id;
        }
        // Only commands aimed at the document may carry a run function; those with another target
        // must leave it null.
        if (info.target != CommandTarget::Document) {
            EXPECT_EQ(info.run, nullptr) << info.id;
        }
    }
}

// Labels are compared character by character, with the ampersand that marks the mnemonic and the
// tab before the shortcut. Different commands may share a label, as CmdRotateSketch and
// CmdProcessSketch do with "&Sketch", so the lookup goes by id.
TEST(Commands, TextsAndPromptsAreTheResources) {
    const std::pair<int, const char*> texts[] = {
        {CmdSelectMode, "&Select"},
        {CmdSketchMode, "S&ketch"},
        {CmdWriteMode, "&Write"},
        {CmdDigitizeMode, "Digitize"},
        {CmdZoomMode, "&Zoom"},
        {CmdChangeViews, "Toggle Views"},
        {CmdBindButton, "Bind Stroke to previous Object"},
        {CmdDetachButton, "Detach from Object"},
        {CmdUndoButton, "Undo"},
        {CmdRedoButton, "Redo"},
        {CmdDeleteButton, "&Delete"},
        {CmdDeleteSketch, "&Delete Sketch"},
        {CmdGroupUngroup, "Group/Ungroup"},
        {CmdToggleTextMode, "Toggle Text Mode"},
        {CmdReAssociate, "Re-Associate"},
        {CmdAnnotateObject, "&Annotate"},
        {CmdAnnotateSketch, "&Annotate Sketch"},
        {CmdDeleteSketchAnnotation, "Delete Sketch Annotation"},
        {CmdDisplayInfo, "Display &Info"},
        {CmdEditCopy, "&Copy\tCtrl+C"},
        {CmdEditCut, "Cu&t\tCtrl+X"},
        {CmdEditPaste, "&Paste\tCtrl+V"},
        {CmdEditDuplicate, "&Duplicate\tCtrl+D"},
        {CmdEditUndo, "&Undo\tCtrl+Z"},
        {CmdEditDelete, "&Delete\tDelete"},
        {CmdEditDeleteAll, "D&elete All\tShift+Delete"},
        {CmdRotateSketch, "&Sketch"},
        {CmdRotateObject, "&Object"},
        {CmdShowHideAttachments, "Show\\Hide Attachments"},
        {CmdAttachFiles, "A&ttach Files to Sketch"},
        {CmdEditConfiguration, "&Application"},
        {CmdApplicationPreferences, "Application Preferences"},
        {CmdResetPreferences, "&Reset Preferences"},
        {CmdFileOpen, "&Open...\tCtrl+O"},
        {CmdFileSave, "&Save\tCtrl+S"},
        {CmdOpenDumpFile, "&Open...\tShit-Ctrl+G"},
        {CmdFileSaveAs, "Save &As... \tShift-Ctrl-P"},
        {CmdStoreSketch, "Store Sketch in Database"},
        {CmdQuery, "&Query!"},
        {CmdProcessSketch, "&Sketch"},
        {CmdSearchDatabase, "Search Database"},
        {CmdCreateRandomDatasets, "&Create Random Datasets"},
        {CmdUpdateObjects, "&Objects"},
        {CmdUpdateRelations, "&Relations"},
        {CmdToggleObjectType, "Toggle Object Type"},
        {CmdInterpretedView, "&Interpreted View"},
        {CmdFormalView, "&Formal View"},
        {CmdSketchView, "&Sketch View"},
        {CmdLegend, "&Legend"},
        {CmdAnalyzeSelected, "&Selected"},
        {CmdFilePrint, "&Print...\tCtrl+P"},
        {CmdPrintDatabase, "Print &Database"},
        {CmdAppAbout, "&About Pendrix..."},
        {CmdHelpTopics, "&Help Topics"},
        {CmdReprocessDatasets, "&Reprocess Datasets"},
        {CmdAnalyzeDatasets, "&Analyze Datasets"},
    };
    // ASSERT stops at an id that is not in the table, because the next line reads through the
    // pointer.
    for (const auto& [id, text] : texts) {
        ASSERT_NE(FindCommand(id), nullptr) << id;
        EXPECT_STREQ(FindCommand(id)->text, text) << id;
    }
    const std::pair<int, const char*> prompts[] = {
        {CmdBindButton, "Bind last drawn stroke to the previous Object\nBind Stroke to previous Object"},
        {CmdEditCopy, "Copy the selection and put it on the Pendrix clipboard\nCopy"},
        {CmdQuery, "Search the currently selected database for similar datasets\nQuery Sketch"},
        {CmdProcessSketch, "Process the sketch manually\nProcess the Sketch"},
        {CmdSearchDatabase, "Search for similar configurations in the database\nSearch Database"},
        {CmdReprocessDatasets, "Process or reprocess a database\nProcess\\Reprocess Database"},
        {CmdAnalyzeDatasets, "Compute statistical information of a database\nAnalyse Database"},
        {CmdCreateRandomDatasets,
         "Create random datasets based on the current sketch\nCreate Random Datasets"},
    };
    // These lookups are not tested for null. Each id also stands in the list of texts above, where
    // a missing one has already ended the test; an id added only here would lose that protection.
    for (const auto& [id, prompt] : prompts)
        EXPECT_STREQ(FindCommand(id)->prompt, prompt) << id;
    // The prompt "Copy the selection and put it on the Pendrix clipboard\nCopy" splits at the line
    // feed, which belongs to neither part.
    EXPECT_EQ(CommandPrompt(*FindCommand(CmdEditCopy)),
              "Copy the selection and put it on the Pendrix clipboard");
    EXPECT_EQ(CommandShortName(*FindCommand(CmdEditCopy)), "Copy");
    // An id that is not in the table answers null rather than some default command.
    EXPECT_EQ(FindCommand(4711), nullptr);
}

TEST(Commands, ToolBarsInTheirOrder) {
    // A 0 stands for a separator, and its position is compared like that of a button.
    const std::vector<int> main = {CmdFileNew,
                                   CmdFileOpen,
                                   0,
                                   CmdApplicationPreferences,
                                   0,
                                   CmdFileSave,
                                   CmdStoreSketch,
                                   CmdFilePrint,
                                   CmdAttachFiles,
                                   0,
                                   CmdSelectMode,
                                   CmdSketchMode,
                                   CmdDigitizeMode,
                                   CmdWriteMode,
                                   CmdZoomMode,
                                   0,
                                   CmdDeleteButton,
                                   CmdUndoButton,
                                   CmdRedoButton,
                                   0,
                                   CmdBindButton,
                                   CmdDetachButton,
                                   0,
                                   CmdGroupUngroup,
                                   0,
                                   CmdToggleTextMode,
                                   CmdToggleObjectType,
                                   0,
                                   CmdChangeViews,
                                   CmdShowHideText,
                                   CmdShowHideAttachments,
                                   0,
                                   CmdUpdateObjects,
                                   CmdUpdateRelations,
                                   CmdSearchDatabase};
    // The span is copied into a vector so that both sides have the same type and a failure prints
    // the whole bar.
    EXPECT_EQ(std::vector<int>(MainToolBar().begin(), MainToolBar().end()), main);
    // Counts the buttons apart from the separators: the 35 entries are 26 commands and 9 zeros.
    int buttons = 0;
    for (int id : MainToolBar())
        buttons += id != 0;
    EXPECT_EQ(buttons, 26);
    // The braces contain commas, so the expected vector needs its own parentheses to reach the
    // macro as one argument.
    EXPECT_EQ(std::vector<int>(AnnotationBar().begin(), AnnotationBar().end()),
              (std::vector<int>{CmdAnnotationLabel, CmdAnnotationEdit, 0, CmdDeleteSketchAnnotation}));
    // The trailing blank belongs to the label and is compared too.
    EXPECT_STREQ(FindCommand(CmdAnnotationLabel)->text, "Sketch Annotation: ");
}

TEST(Commands, MenusInTheirOrder) {
    std::vector<std::string> popups;
    // Level 0 marks the title of a popup. Such a line must have a text, as a string is built from
    // it directly.
    for (const MenuLine& l : MainMenu())
        if (l.level == 0) popups.push_back(l.text);
    EXPECT_EQ(popups, (std::vector<std::string>{"&File", "&Edit", "&Preferences", "&Interface", "&Tools",
                                                "&Views", "Analyze", "Process", "Windows", "&Help"}));
    // Each popup's items in order (separators left out), sub-popups by name.
    std::map<std::string, std::vector<std::string>> items;
    // The popup whose lines are being read. The menu is a flat list, so a line belongs to the last
    // level 0 title before it.
    std::string popup;
    // A line with neither id nor text is a separator and is dropped. An entry of a sub-popup
    // (level 2) gets "> " in front: "&Rotate" is followed by "> &Object" and "> &Sketch", which
    // tells them from items beside it.
    for (const MenuLine& l : MainMenu()) {
        if (l.level == 0) {
            popup = l.text;
        } else if (l.id || l.text) {
            items[popup].push_back(std::string(l.level == 2 ? "> " : "") + MenuLineText(l));
        }
    }
    // A title missing from the menu makes operator[] add an empty list, so the comparison fails
    // instead of being passed over.
    EXPECT_EQ(items["&Edit"], (std::vector<std::string>{"&Undo\tCtrl+Z", "Cu&t\tCtrl+X", "&Copy\tCtrl+C",
                                                        "&Paste\tCtrl+V", "&Delete\tDelete",
                                                        "D&elete All\tShift+Delete", "&Duplicate\tCtrl+D"}));
    EXPECT_EQ(items["&Preferences"],
              (std::vector<std::string>{"&User", "&View", "&Application", "&Reset Preferences"}));
    EXPECT_EQ(items["&Tools"], (std::vector<std::string>{
                                   "&Select", "S&ketch", "&Write", "&Zoom", "&Move", "&Rotate", "> &Object",
                                   "> &Sketch", "S&cale", "&Database Tools", "> &Analyze Datasets",
                                   "> &Reprocess Datasets", "> &Create Random Datasets"}));
    EXPECT_EQ(items["&Views"],
              (std::vector<std::string>{"C&enter Sketch", "&Zoom Dialog", "Zoom to &Fit", "C&onfigure View",
                                        "&Change View", "> &Sketch View", "> &Interpreted View",
                                        "> &Formal View", "&Legend"}));
    EXPECT_EQ(items["Process"],
              (std::vector<std::string>{"&Objects", "&Relations", "&Sketch", "&Database", "&Query!"}));
    // Index 1 is the second item because separators were left out of the lists.
    EXPECT_EQ(items["&File"][1], "&Open...\tShit-Ctrl+G");

    // The context menu: the commands of what is under the mouse, then the
    // drawing modes.
    const std::vector<int> modes = {CmdSelectMode, CmdSketchMode, CmdWriteMode, CmdTypeMode, CmdZoomMode};
    // Each kind is listed with its own commands alone; the drawing modes are appended in the loop,
    // so a new mode is added in one place.
    const std::pair<ContextMenuKind, std::vector<int>> contexts[] = {
        {ContextObject, {CmdDeleteButton, CmdAnnotateObject, CmdDisplayInfo, CmdResetSegmentation}},
        {ContextNoObject, {CmdDeleteSketch, CmdAnnotateSketch, CmdAttachFiles, CmdResetSegmentationAll}},
        {ContextTextObject, {CmdDeleteButton, CmdReAssociate}},
    };
    // For ContextTextObject the expected menu has seven ids: CmdDeleteButton and CmdReAssociate,
    // then the five modes. Order counts, separators do not.
    for (const auto& [kind, own] : contexts) {
        std::vector<int> want = own;
        want.insert(want.end(), modes.begin(), modes.end());
        std::vector<int> got;
        for (const MenuLine& l : ContextMenu(kind))
            if (l.id) got.push_back(l.id);
        EXPECT_EQ(got, want) << kind;
    }
}

// The count is fixed on purpose: adding or removing a key has to be repeated here.
TEST(Commands, FortyThreeDistinctAccelerators) {
    EXPECT_EQ(Accelerators().size(), 43u);
    // insert answers false in second for a pair already there, so two entries with the same
    // modifiers and key fail. Several keys for one command are allowed.
    std::set<std::pair<unsigned, int>> keys;
    for (const Accelerator& a : Accelerators())
        EXPECT_TRUE(keys.insert({a.modifiers, a.key}).second) << a.key;
    // Finds the command of a key, or 0 if there is none. The modifiers must match exactly, so a
    // key held with Shift is not found under the plain key.
    const auto command = [](unsigned modifiers, int key) {
        for (const Accelerator& a : Accelerators())
            if (a.modifiers == modifiers && a.key == key) return a.id;
        return 0;
    };
    EXPECT_EQ(command(KeyShift, KeyDelete), CmdEditCut);
    EXPECT_EQ(command(KeyAlt, KeyBackspace), CmdEditUndo);
    EXPECT_EQ(command(KeyCtrl, KeyTab), CmdChangeViews);
    EXPECT_EQ(command(KeyAlt | KeyShift, 'G'), CmdOpenDumpFile);
    EXPECT_EQ(command(0, KeyF9), CmdToggleObjectTypeKey);
    EXPECT_EQ(command(KeyCtrl | KeyAlt, 'R'), CmdNextRegionPart);
    // The Delete key alone is no accelerator, although Shift with Delete is one.
    EXPECT_EQ(command(0, KeyDelete), 0);
}

} // namespace
