/*
 * Turns the command table into a tool bar, an accelerator table and handlers for menu and update
 * events. A document's handlers run its model's commands and answer their state; when the model
 * has no answer, the update event is skipped and the search goes on to the frame, whose handlers
 * enable only what the shell or the application tools carry out. Both binding functions work on wx
 * ids, and IsCommandCarriedOut keeps a command grey that the model allows but nothing runs.
 */
#include "app/CommandBars.h"

#include <optional>
#include <set>
#include <vector>

#include <wx/mdi.h>
#include <wx/statusbr.h>

#include "app/ApplicationTools.h"
#include "app/MainFrame.h"
#include "app/PendrixWxDoc.h"
#include "app/ToolBarPictures.h"
#include "document/CommandState.h"

namespace {

// Commands the shell carries out itself, not the sketch document's model.
const std::set<int>& ShellCommands() {
    static const std::set<int> commands = {CmdFileNew,     CmdFileOpen,      CmdOpenDumpFile,  CmdFileClose,
                                           CmdFileSave,    CmdFileSaveAs,    CmdAppExit,       CmdAppAbout,
                                           CmdViewToolBar, CmdViewStatusBar, CmdWindowCascade, CmdWindowTile};
    return commands;
}

int WxKeyOf(int key) {
    switch (key) {
    case KeyBackspace:
        return WXK_BACK;
    case KeyTab:
        return WXK_TAB;
    case KeyInsert:
        return WXK_INSERT;
    case KeyDelete:
        return WXK_DELETE;
    default:
        // Function keys keep their distance from F1: KeyF1 + 4 becomes WXK_F1 + 4, which is
        // WXK_F5. Keys outside these twelve and the four above pass through unchanged.
        if (key >= KeyF1 && key < KeyF1 + 12) return WXK_F1 + (key - KeyF1);
        return key;
    }
}

void OnDocumentCommand(CPendrixWxDoc& doc, int command) {
    RunDocumentCommand(doc.GetModel(), command);
}

void OnDocumentCommandUi(CPendrixWxDoc& doc, int command, wxUpdateUIEvent& event) {
    const std::optional<CommandUi> ui = doc.GetModel().GetCommandState(command);
    if (!ui) {
        event.Skip();
        return;
    }
    event.Enable(ui->enabled && IsCommandCarriedOut(command));
    if (IsCheckCommand(command)) event.Check(ui->checked);
}

} // namespace

bool IsCommandCarriedOut(int command) {
    if (ShellCommands().count(command)) return true;
    if (ApplicationToolCommands().count(command)) return true;
    // The view switch: the sketch view and the formal view both carry it
    // out, so the document's rule alone decides.
    if (command == CmdSketchView || command == CmdInterpretedView || command == CmdFormalView) return true;
    const CommandInfo* info = FindCommand(command);
    // What remains needs both a document target and a run function in its table entry; an unknown
    // command has no entry and gives false.
    return info && info->target == CommandTarget::Document && info->run;
}

wxToolBar* CreateMainToolBar(wxFrame* frame) {
    wxToolBar* bar = frame->CreateToolBar(wxTB_HORIZONTAL | wxTB_FLAT);
    bar->SetToolBitmapSize(wxSize(ToolBarPictureSize, ToolBarPictureSize));
    for (int command : MainToolBar()) {
        if (command == 0) {
            bar->AddSeparator();
            continue;
        }
        const CommandInfo* info = FindCommand(command);
        const wxString shortName = info ? wxString::FromUTF8(CommandShortName(*info)) : wxString();
        bar->AddTool(WxCommandId(command), shortName, ToolBarPicture(command), wxNullBitmap,
                     IsCheckCommand(command) ? wxITEM_CHECK : wxITEM_NORMAL, shortName, CommandPromptText(command));
    }
    bar->Realize();
    return bar;
}

wxAcceleratorTable CreateCommandAccelerators() {
    std::vector<wxAcceleratorEntry> entries;
    for (const Accelerator& a : Accelerators()) {
        int flags = wxACCEL_NORMAL;
        if (a.modifiers & KeyCtrl) flags |= wxACCEL_CTRL;
        if (a.modifiers & KeyShift) flags |= wxACCEL_SHIFT;
        if (a.modifiers & KeyAlt) flags |= wxACCEL_ALT;
        // Only Shift alone counts: Ctrl+Shift+Delete would keep its own command's id.
        const bool shiftDelete = a.key == KeyDelete && a.modifiers == KeyShift;
        entries.emplace_back(flags, WxKeyOf(a.key), shiftDelete ? ID_SHIFT_DELETE_KEY : WxCommandId(a.id));
    }
    return wxAcceleratorTable(static_cast<int>(entries.size()), entries.data());
}

void BindDocumentCommands(CPendrixWxDoc& doc) {
    std::set<int> bound;
    for (const CommandInfo& info : CommandTable()) {
        const int wxId = WxCommandId(info.id);
        // Should several entries share a wx id, the first one binds it and later ones are passed
        // over, so one event does not meet two handlers.
        if (!bound.insert(wxId).second) continue;
        const int command = CommandOfWxId(wxId);
        // The shell's own commands reach the model through the shell, which
        // also updates the window's title and the recent files.
        if (info.target == CommandTarget::Document && info.run && !ShellCommands().count(command))
            doc.Bind(
                wxEVT_MENU, [&doc, command](wxCommandEvent&) { OnDocumentCommand(doc, command); }, wxId);
        // Bound for entries without a run function too, since the model may still decide their
        // state. The reference to doc lasts as long as the handler, which doc itself holds.
        doc.Bind(
            wxEVT_UPDATE_UI,
            [&doc, command](wxUpdateUIEvent& event) { OnDocumentCommandUi(doc, command, event); }, wxId);
    }
}

void BindFrameCommands(wxFrame* frame) {
    std::set<int> bound;
    for (const CommandInfo& info : CommandTable()) {
        const int wxId = WxCommandId(info.id);
        if (!bound.insert(wxId).second) continue;
        const int command = CommandOfWxId(wxId);
        frame->Bind(
            wxEVT_UPDATE_UI,
            [frame, command](wxUpdateUIEvent& event) {
                // The event is not skipped, so this answer stands: a document command is greyed
                // here when no document has answered first.
                event.Enable(ShellCommands().count(command) > 0 ||
                             ApplicationToolCommands().count(command) > 0);
                if (command == CmdViewToolBar)
                    event.Check(frame->GetToolBar() && frame->GetToolBar()->IsShown());
                if (command == CmdViewStatusBar)
                    event.Check(frame->GetStatusBar() && frame->GetStatusBar()->IsShown());
            },
            wxId);
    }
    // Hiding or showing a bar changes the room left in the frame; the size event makes the frame
    // lay itself out again.
    const auto toggle = [frame](wxWindow* bar) {
        if (!bar) return;
        bar->Show(!bar->IsShown());
        frame->SendSizeEvent();
    };
    // The bar is looked up when the command comes, so one created or replaced after the binding is
    // still found.
    frame->Bind(
        wxEVT_MENU, [frame, toggle](wxCommandEvent&) { toggle(frame->GetToolBar()); },
        WxCommandId(CmdViewToolBar));
    frame->Bind(
        wxEVT_MENU, [frame, toggle](wxCommandEvent&) { toggle(frame->GetStatusBar()); },
        WxCommandId(CmdViewStatusBar));
    for (int command : ApplicationToolCommands())
        frame->Bind(
            wxEVT_MENU, [command](wxCommandEvent&) { RunApplicationTool(command); }, WxCommandId(command));
    // Cascade and Tile are calls of an MDI parent frame; another kind of frame gets no handlers
    // for them here.
    if (auto* mdi = dynamic_cast<wxMDIParentFrame*>(frame)) {
        frame->Bind(
            wxEVT_MENU, [mdi](wxCommandEvent&) { mdi->Cascade(); }, WxCommandId(CmdWindowCascade));
        frame->Bind(
            wxEVT_MENU, [mdi](wxCommandEvent&) { mdi->Tile(); }, WxCommandId(CmdWindowTile));
    }
}
