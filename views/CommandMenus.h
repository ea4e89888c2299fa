// The toolkit's side of the command table (document/Commands.h): the
// identifier each command has in the toolkit's menus and tool bars, and the
// menus built from the table's lines, as the frames and the sketch views
// show them.
#pragma once

#include <span>

#include <wx/defs.h>
#include <wx/menu.h>
#include <wx/string.h>

#include "document/Commands.h"

// Exit has an identifier of its own: the stock one brings the toolkit's
// Ctrl+Q accelerator, which the program's key table does not have.
constexpr int ID_APP_EXIT = wxID_HIGHEST + 1;

// The toolkit's identifier of a command: the framework's own where the
// toolkit's document framework carries the command out (new, open, save,
// save as, close, exit, about), else one that stands for the command's
// identifier (CommandOfWxId gives it back).
int WxCommandId(int command);
// The command of a toolkit identifier (the first of the table); 0 for none.
int CommandOfWxId(int wxId);
// Whether the command's item is a check item (its rule can check it).
bool IsCheckCommand(int command);
// The status bar's prompt of the command (empty for none).
wxString CommandPromptText(int command);

// The text a menu item shows for a menu line's text. The key written after
// its tab is the item's key when it is written as the toolkit writes keys
// ("Ctrl+C"); any other ("Shit-Ctrl+G") is shown as written and makes none:
// those commands have their keys in the key table.
wxString ShownMenuText(const char* text);

// A menu bar of the menu lines (the recent-file place is left out: the
// document manager puts the list there).
wxMenuBar* CreateCommandMenuBar(std::span<const MenuLine> lines);
// The popup of the sketch view's context menu for what is under the mouse.
wxMenu* CreateContextMenu(ContextMenuKind kind);
