#include "views/CommandMenus.h"

#include <wx/accel.h>
#include <wx/arrstr.h>

namespace {

constexpr int FrameworkCommandBase = 57600;
constexpr int FrameworkCommandShift = 40000;
constexpr int ProgramCommandShift = 20000;

wxString Text(const char* text) {
    return wxString::FromUTF8(text);
}

// Whether the key text after a menu text's tab is written as the toolkit
// writes keys: modifiers "Ctrl", "Shift" and "Alt" joined by '+', then one
// key.
bool IsToolkitKeyText(const wxString& keys) {
    const wxArrayString parts = wxSplit(keys, '+', '\0');
    if (parts.empty()) return false;
    for (size_t k = 0; k + 1 < parts.size(); ++k)
        if (parts[k] != "Ctrl" && parts[k] != "Shift" && parts[k] != "Alt") return false;
    wxAcceleratorEntry key;
    return !parts.back().empty() && key.FromString(parts.back()) && key.GetFlags() == wxACCEL_NORMAL;
}

} // namespace

wxString ShownMenuText(const char* text) {
    const wxString written = Text(text);
    const int tab = written.Find('\t');
    if (tab == wxNOT_FOUND || IsToolkitKeyText(written.Mid(tab + 1))) return written;
    // The toolkit would read any other key text as a key of its own, show
    // its own spelling ("Ctrl+G" for "Shit-Ctrl+G") and carry the command
    // out on it: the text is shown as it stands and makes no key.
    return written.Left(tab) + "   " + written.Mid(tab + 1);
}

namespace {

// Appends the lines of one level from at on; answers the first line after
// them.
size_t AppendLines(wxMenu* menu, std::span<const MenuLine> lines, size_t at, int level) {
    while (at < lines.size() && lines[at].level >= level) {
        const MenuLine& line = lines[at];
        if (line.level > level) {
            ++at; // a line deeper than its popup: not ours to show
            continue;
        }
        if (line.id == CmdFileRecent) {
            ++at;
        } else if (line.id) {
            const wxItemKind kind = IsCheckCommand(line.id) ? wxITEM_CHECK : wxITEM_NORMAL;
            menu->Append(WxCommandId(line.id), ShownMenuText(MenuLineText(line)), CommandPromptText(line.id), kind);
            ++at;
        } else if (line.text) {
            auto* popup = new wxMenu;
            at = AppendLines(popup, lines, at + 1, level + 1);
            menu->AppendSubMenu(popup, Text(line.text));
        } else {
            // A separator before the recent-file place goes with it: the
            // document manager brings its own.
            const bool beforeRecent = at + 1 < lines.size() && lines[at + 1].id == CmdFileRecent;
            if (!beforeRecent) menu->AppendSeparator();
            ++at;
        }
    }
    return at;
}

} // namespace

wxString CommandPromptText(int command) {
    const CommandInfo* info = FindCommand(command);
    return info ? wxString::FromUTF8(CommandPrompt(*info)) : wxString();
}

int WxCommandId(int command) {
    switch (command) {
    case CmdFileNew:
        return wxID_NEW;
    case CmdFileOpen:
    case CmdOpenDumpFile:
        return wxID_OPEN;
    case CmdFileClose:
        return wxID_CLOSE;
    case CmdFileSave:
        return wxID_SAVE;
    case CmdFileSaveAs:
        return wxID_SAVEAS;
    case CmdAppExit:
        return ID_APP_EXIT;
    case CmdAppAbout:
        return wxID_ABOUT;
    default:
        // The toolkit takes identifiers below 32767 only: the program's
        // (32772 to 32931) and the framework's (57600 to 59393) move below,
        // clear of the toolkit's own and of each other.
        return command >= FrameworkCommandBase ? command - FrameworkCommandShift
                                               : command - ProgramCommandShift;
    }
}

int CommandOfWxId(int wxId) {
    for (const CommandInfo& info : CommandTable())
        if (WxCommandId(info.id) == wxId) return info.id;
    return 0;
}

bool IsCheckCommand(int command) {
    switch (command) {
    case CmdSelectMode:
    case CmdSketchMode:
    case CmdWriteMode:
    case CmdTypeMode:
    case CmdDigitizeMode:
    case CmdZoomMode:
    case CmdDeleteButton:
    case CmdToggleTextMode:
    case CmdGroupUngroup:
    case CmdShowHideAttachments:
    case CmdViewToolBar:
    case CmdViewStatusBar:
        return true;
    default:
        return false;
    }
}

wxMenuBar* CreateCommandMenuBar(std::span<const MenuLine> lines) {
    auto* bar = new wxMenuBar;
    size_t at = 0;
    while (at < lines.size()) {
        const MenuLine& line = lines[at];
        if (line.level != 0 || !line.text || line.id) {
            ++at;
            continue;
        }
        auto* popup = new wxMenu;
        at = AppendLines(popup, lines, at + 1, 1);
        bar->Append(popup, Text(line.text));
    }
    return bar;
}

wxMenu* CreateContextMenu(ContextMenuKind kind) {
    auto* menu = new wxMenu;
    AppendLines(menu, ContextMenu(kind), 0, 0);
    return menu;
}

