// The menus, the main tool bar, the context menu and the accelerators built
// from the command table, and their enabled and checked states read through
// the toolkit's update mechanism while a sketch is drawn, selected, undone
// and switched between drawing modes.
#include <cstdint>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>
#include <wx/accel.h>
#include <wx/docview.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>

#include "app/CommandBars.h"
#include "app/MainFrame.h"
#include "app/PendrixWxApp.h"
#include "app/PendrixWxDoc.h"
#include "app/ToolBarPictures.h"
#include "document/CommandState.h"
#include "document/Commands.h"
#include "document/PendrixDoc.h"
#include "document/SketchEditor.h"
#include "gui/GuiTestSupport.h"
#include "support/StrokeSynth.h"
#include "views/CommandMenus.h"
#include "views/PendrixView.h"
#include "views/SketchCanvas.h"

namespace {

class CommandBarsTest : public testing::Test {
protected:
    void SetUp() override {
        if (!wxGetApp().GetMainFrame()) {
            ASSERT_TRUE(wxGetApp().CreateMainWindow());
        }
        // One fresh, empty sketch window.
        ASSERT_TRUE(Docs()->CloseDocuments(true));
        ASSERT_NE(Docs()->CreateDocument(wxString(), wxDOC_NEW), nullptr);
        PumpEvents();
        ASSERT_NE(Doc(), nullptr);
        ASSERT_NE(Frame()->GetToolBar(), nullptr);
        Doc()->GetModel().Editor().SetMode(ModeSketch);
        Doc()->GetModel().Editor().SetPrevMode(ModeSelect);
    }

    static CMainFrame* Frame() { return wxGetApp().GetMainFrame(); }
    static wxDocManager* Docs() { return wxGetApp().GetDocManager(); }
    static CPendrixWxDoc* Doc() { return dynamic_cast<CPendrixWxDoc*>(Docs()->GetCurrentDocument()); }
    static CPendrixDoc& Model() { return Doc()->GetModel(); }
    static wxToolBar* Tools() { return Frame()->GetToolBar(); }

    // The idle pass of the toolkit: menus and tool bar ask for their state.
    static void UpdateStates() {
        Frame()->DoMenuUpdates();
        Tools()->UpdateWindowUI();
    }
    // The command as the user gives it from the menu or the tool bar.
    static void FromMenu(int command) {
        wxCommandEvent event(wxEVT_MENU, WxCommandId(command));
        Frame()->ProcessWindowEvent(event);
        PumpEvents();
    }
    static void FromToolBar(int command) {
        wxCommandEvent event(wxEVT_TOOL, WxCommandId(command));
        event.SetEventObject(Tools());
        Tools()->ProcessWindowEvent(event);
        PumpEvents();
    }

    struct State {
        bool enabled;
        bool checked;
        bool operator==(const State&) const = default;
    };
    static State MenuState(int command) {
        wxMenuItem* item = Frame()->GetMenuBar()->FindItem(WxCommandId(command));
        EXPECT_NE(item, nullptr) << command;
        if (!item) return {false, false};
        return {item->IsEnabled(), item->IsCheckable() && item->IsChecked()};
    }
    static State ToolState(int command) {
        const int id = WxCommandId(command);
        EXPECT_NE(Tools()->FindById(id), nullptr) << command;
        return {Tools()->GetToolEnabled(id), Tools()->GetToolState(id)};
    }

    // Draws a line as the pen-up sequence receives it.
    void Draw(CPoint from, CPoint to) { Model().Editor().PenUp(synth.Line(from, to)); }

    StrokeSynth synth{11};
};

struct Shown {
    int level;
    std::string text;
    int id; // 0: a popup, -1: a separator
    std::string help;
    bool check;
    bool operator==(const Shown&) const = default;
};

void Collect(wxMenu* menu, int level, std::vector<Shown>& out) {
    for (wxMenuItem* item : menu->GetMenuItems()) {
        if (item->IsSeparator()) {
            out.push_back({level, "", -1, "", false});
        } else if (item->IsSubMenu()) {
            out.push_back({level, item->GetItemLabel().utf8_string(), 0, "", false});
            Collect(item->GetSubMenu(), level + 1, out);
        } else {
            out.push_back({level, item->GetItemLabel().utf8_string(), item->GetId(),
                           item->GetHelp().utf8_string(), item->IsCheckable()});
        }
    }
}

// The lines as the menu shows them: the recent-file place and the separator
// before it are the document manager's.
std::vector<Shown> Expected(std::span<const MenuLine> lines, int base) {
    std::vector<Shown> out;
    for (size_t i = 0; i < lines.size(); ++i) {
        const MenuLine& l = lines[i];
        if (l.id == CmdFileRecent) continue;
        if (!l.id && !l.text) {
            if (i + 1 < lines.size() && lines[i + 1].id == CmdFileRecent) continue;
            out.push_back({l.level - base, "", -1, "", false});
        } else if (!l.id) {
            out.push_back({l.level - base, l.text, 0, "", false});
        } else {
            out.push_back({l.level - base, ShownMenuText(MenuLineText(l)).utf8_string(), WxCommandId(l.id),
                           CommandPrompt(*FindCommand(l.id)), IsCheckCommand(l.id)});
        }
    }
    return out;
}

TEST_F(CommandBarsTest, EveryMenuItemShowsItsTextPromptAndKind) {
    wxMenuBar* bar = Frame()->GetMenuBar();
    std::vector<Shown> shown;
    for (size_t m = 0; m < bar->GetMenuCount(); ++m) {
        shown.push_back({0, bar->GetMenuLabel(m).utf8_string(), 0, "", false});
        Collect(bar->GetMenu(m), 1, shown);
    }
    const std::vector<Shown> expected = Expected(MainMenu(), 0);
    ASSERT_EQ(shown.size(), expected.size());
    for (size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(expected[i].text);
        EXPECT_EQ(shown[i].level, expected[i].level);
        EXPECT_EQ(shown[i].text, expected[i].text);
        EXPECT_EQ(shown[i].id, expected[i].id);
        EXPECT_EQ(shown[i].help, expected[i].help);
        EXPECT_EQ(shown[i].check, expected[i].check);
    }
    ASSERT_NE(Frame()->GetAcceleratorTable(), nullptr);
    EXPECT_TRUE(Frame()->GetAcceleratorTable()->IsOk());

    // A key text written as the toolkit writes keys is the item's key; the
    // two the File menu shows otherwise stand as written and make no key
    // (Open and Save As have theirs in the key table: Alt+Shift+G, Alt+Shift+P).
    const std::tuple<int, const char*, const char*> keys[] = {
        {CmdOpenDumpFile, "&Open...   Shit-Ctrl+G", nullptr},
        {CmdFileSaveAs, "Save &As...    Shift-Ctrl-P", nullptr},
        {CmdEditCopy, "&Copy\tCtrl+C", "Ctrl+C"},
        {CmdEditDeleteAll, "D&elete All\tShift+Delete", "Shift+Delete"},
    };
    for (const auto& [command, text, key] : keys) {
        wxMenuItem* item = bar->FindItem(WxCommandId(command));
        ASSERT_NE(item, nullptr) << command;
        EXPECT_EQ(item->GetItemLabel().utf8_string(), text);
        std::unique_ptr<wxAcceleratorEntry> accel(item->GetAccel());
        if (!key) {
            EXPECT_EQ(accel, nullptr) << text;
        } else {
            ASSERT_NE(accel, nullptr) << text;
            EXPECT_EQ(accel->ToString().utf8_string(), key);
        }
    }
}

TEST_F(CommandBarsTest, ToolBarButtonsInOrderWithTheirPicturesAndTips) {
    const std::span<const int> order = MainToolBar();
    ASSERT_EQ(Tools()->GetToolsCount(), order.size());
    std::set<uint64_t> pictures; // a digest of each picture's pixels
    for (size_t i = 0; i < order.size(); ++i) {
        const wxToolBarToolBase* tool = Tools()->GetToolByPos(static_cast<int>(i));
        ASSERT_NE(tool, nullptr);
        if (order[i] == 0) {
            EXPECT_TRUE(tool->IsSeparator()) << i;
            continue;
        }
        const CommandInfo* info = FindCommand(order[i]);
        SCOPED_TRACE(info->text);
        EXPECT_EQ(tool->GetId(), WxCommandId(order[i]));
        EXPECT_EQ(tool->GetShortHelp().utf8_string(), CommandShortName(*info));
        EXPECT_EQ(tool->GetLongHelp().utf8_string(), CommandPrompt(*info));
        EXPECT_EQ(tool->CanBeToggled(), IsCheckCommand(order[i]));
        const wxImage picture = ToolBarPicture(order[i]).ConvertToImage();
        ASSERT_EQ(picture.GetWidth(), ToolBarPictureSize);
        ASSERT_TRUE(picture.HasAlpha());
        const unsigned char* alpha = picture.GetAlpha();
        const int size = ToolBarPictureSize * ToolBarPictureSize;
        EXPECT_GT(std::count_if(alpha, alpha + size, [](unsigned char a) { return a > 128; }), 10);
        uint64_t digest = 1469598103934665603ull;
        const auto mix = [&digest](const unsigned char* from, int count) {
            for (int k = 0; k < count; ++k)
                digest = (digest ^ from[k]) * 1099511628211ull;
        };
        mix(picture.GetData(), 3 * size);
        mix(alpha, size);
        EXPECT_TRUE(pictures.insert(digest).second) << "a picture of its own";
    }
    EXPECT_EQ(Tools()->GetToolShortHelp(WxCommandId(CmdBindButton)), "Bind Stroke to previous Object");
    EXPECT_EQ(Tools()->GetToolShortHelp(WxCommandId(CmdShowHideAttachments)), "Show\\Hide Attachments");
}

TEST_F(CommandBarsTest, StatesFollowTheSketchThroughDrawingSelectingUndoingAndModes) {
    // An empty sketch in Sketch mode.
    UpdateStates();
    EXPECT_EQ(ToolState(CmdSketchMode), (State{true, true}));
    EXPECT_EQ(MenuState(CmdSketchMode), (State{true, true}));
    EXPECT_EQ(ToolState(CmdSelectMode), (State{true, false}));
    EXPECT_EQ(ToolState(CmdDigitizeMode), (State{true, false}));
    for (int command : {CmdUndoButton, CmdRedoButton, CmdBindButton, CmdDeleteButton, CmdFileSave,
                        CmdUpdateObjects, CmdChangeViews, CmdGroupUngroup, CmdToggleTextMode})
        EXPECT_FALSE(ToolState(command).enabled) << command;
    // Without a rule of its own a command is there while it is carried out;
    // Delete All itself then needs a current object.
    EXPECT_TRUE(MenuState(CmdEditDeleteAll).enabled);
    // These need an object.
    for (int command : {CmdStoreSketch, CmdFilePrint, CmdSearchDatabase, CmdShowHideText})
        EXPECT_FALSE(ToolState(command).enabled) << command;
    // Attaching files is always there.
    EXPECT_TRUE(ToolState(CmdAttachFiles).enabled);

    // Drawing: a line, then an object of two strokes.
    Draw({1000, -1000}, {3000, -1200});
    synth.PauseBetweenObjects();
    Draw({5000, -5000}, {7000, -5000});
    synth.PauseWithinObject();
    Draw({5000, -5200}, {7000, -5200});
    ASSERT_EQ(Model().Sketch().GetObjectCount(), 2);
    ASSERT_EQ(Model().Sketch().CurrentObject()->GetStrokeCount(), 2);
    UpdateStates();
    for (int command : {CmdUndoButton, CmdBindButton, CmdDeleteButton, CmdFileSave, CmdUpdateObjects,
                        CmdToggleTextMode, CmdDetachButton})
        EXPECT_TRUE(ToolState(command).enabled) << command;
    EXPECT_EQ(ToolState(CmdGroupUngroup), (State{true, true}));
    EXPECT_FALSE(ToolState(CmdRedoButton).enabled);
    EXPECT_TRUE(MenuState(CmdEditUndo).enabled);
    EXPECT_FALSE(ToolState(CmdUpdateRelations).enabled);

    // Selecting both strokes of the current object: nothing to split off.
    for (const StrokePtr& s : Model().Sketch().CurrentObject()->m_StrokeList)
        Model().Sketch().AddToStrokeSelection(s.get());
    UpdateStates();
    EXPECT_EQ(ToolState(CmdGroupUngroup), (State{false, false}));
    Model().Sketch().ClearSelection();

    // Undoing from the Edit menu: the second stroke goes, Redo comes.
    FromMenu(CmdEditUndo);
    EXPECT_EQ(Model().Sketch().UndoCount(), 1);
    UpdateStates();
    EXPECT_TRUE(ToolState(CmdRedoButton).enabled);
    EXPECT_EQ(ToolState(CmdGroupUngroup), (State{false, false}));
    FromToolBar(CmdRedoButton);
    EXPECT_EQ(Model().Sketch().UndoCount(), 0);
    UpdateStates();
    EXPECT_FALSE(ToolState(CmdRedoButton).enabled);

    // Switching modes from the tool bar and the menu.
    FromToolBar(CmdSelectMode);
    UpdateStates();
    EXPECT_EQ(ToolState(CmdSelectMode), (State{true, true}));
    EXPECT_EQ(ToolState(CmdSketchMode), (State{true, false}));
    EXPECT_EQ(MenuState(CmdSelectMode), (State{true, true}));
    FromMenu(CmdZoomMode);
    UpdateStates();
    EXPECT_EQ(ToolState(CmdZoomMode), (State{true, true}));
    EXPECT_EQ(ToolState(CmdSelectMode), (State{true, false}));
    FromToolBar(CmdZoomMode);
    UpdateStates();
    EXPECT_EQ(Model().Editor().Mode(), ModeSelect);
    EXPECT_EQ(MenuState(CmdSelectMode), (State{true, true}));

    // The text toggle from the tool bar checks its button.
    FromToolBar(CmdToggleTextMode);
    UpdateStates();
    EXPECT_EQ(ToolState(CmdToggleTextMode), (State{true, true}));
    EXPECT_FALSE(ToolState(CmdBindButton).enabled);
    FromToolBar(CmdToggleTextMode);
    UpdateStates();
    EXPECT_EQ(ToolState(CmdToggleTextMode), (State{true, false}));

    // With no current object the idle pass makes the last one current.
    Model().Sketch().SetCurrentObject(nullptr);
    UpdateStates();
    EXPECT_EQ(Model().Sketch().CurrentObject(), Model().Sketch().LastObject());
    EXPECT_TRUE(ToolState(CmdBindButton).enabled);

    // Deleting from the tool bar.
    FromToolBar(CmdDeleteButton);
    EXPECT_EQ(Model().Sketch().GetObjectCount(), 1);
    UpdateStates();
    EXPECT_FALSE(ToolState(CmdBindButton).enabled);

    ASSERT_TRUE(SaveScreenshot("main-window-commands.png"));
}

TEST_F(CommandBarsTest, TheKeyTableReachesTheDocumentsCommands) {
    Draw({1000, -1000}, {3000, -1200});
    synth.PauseBetweenObjects();
    Draw({5000, -5000}, {7000, -5000});
    auto* view = dynamic_cast<CPendrixView*>(Doc()->GetFirstView());
    ASSERT_NE(view, nullptr);
    view->GetCanvas()->SetFocus();
    PumpEvents();
    // Alt+Backspace is in the key table only; Ctrl+Z is also the menu's.
    wxUIActionSimulator keys;
    const std::pair<int, int> presses[] = {{WXK_BACK, wxMOD_ALT}, {'z', wxMOD_CONTROL}};
    int undone = 0;
    for (const auto& [key, modifiers] : presses) {
        ASSERT_TRUE(keys.Char(key, modifiers));
        for (int i = 0; i < 10 && Model().Sketch().UndoCount() == undone; ++i) {
            PumpEvents();
            wxMilliSleep(20);
        }
        EXPECT_EQ(Model().Sketch().UndoCount(), ++undone) << key;
    }
    EXPECT_EQ(Model().Sketch().GetObjectCount(), 0);
}

TEST_F(CommandBarsTest, ContextMenusHoldTheirItemsAndFollowTheMode) {
    const std::pair<ContextMenuKind, std::vector<std::string>> menus[] = {
        {ContextObject, {"&Delete", "&Annotate", "Display &Info", "Reset Segmentation"}},
        {ContextNoObject,
         {"&Delete Sketch", "&Annotate Sketch", "A&ttach Files to Sketch", "Reset Segmentation"}},
        {ContextTextObject, {"&Delete", "Re-Associate"}},
    };
    Draw({1000, -1000}, {3000, -1200});
    for (const auto& [kind, own] : menus) {
        SCOPED_TRACE(kind);
        std::unique_ptr<wxMenu> menu(CreateContextMenu(kind));
        std::vector<std::string> texts;
        for (wxMenuItem* item : menu->GetMenuItems())
            texts.push_back(item->IsSeparator() ? "-" : item->GetItemLabel().utf8_string());
        std::vector<std::string> want = own;
        for (const char* mode : {"-", "&Select", "S&ketch", "&Write", "&Type", "&Zoom"})
            want.push_back(mode);
        EXPECT_EQ(texts, want);

        menu->UpdateUI(Frame()->GetEventHandler());
        EXPECT_TRUE(menu->IsChecked(WxCommandId(CmdSketchMode)));
        EXPECT_FALSE(menu->IsChecked(WxCommandId(CmdSelectMode)));
        // Type mode has no command of its own.
        EXPECT_FALSE(menu->IsEnabled(WxCommandId(CmdTypeMode)));
    }
}

} // namespace
