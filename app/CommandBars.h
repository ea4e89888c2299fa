// The main tool bar and the accelerators of a sketch window, built from the
// command table (document/Commands.h) beside its menus (views/CommandMenus.h),
// and the routing of their commands and of their enabled and checked states:
// the sketch document's commands and rules go to the document's model, the
// framework's commands to the framework's handlers, and an item nothing
// carries out shows greyed.
#pragma once

#include <span>

#include <wx/accel.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/toolbar.h>

#include "document/Commands.h"
#include "views/CommandMenus.h"

class CPendrixWxDoc;

// Whether something of the program carries the command out now: the
// document's model, or the shell's handlers.
bool IsCommandCarriedOut(int command);

// The main tool bar of the frame, its buttons in order.
wxToolBar* CreateMainToolBar(wxFrame* frame);
// The key table's keys; Shift+Delete, Cut's key in the table, comes as
// ID_SHIFT_DELETE_KEY, for the main frame to decide by the window that has
// the keys (a sketch window takes it as Delete All, with its question).
wxAcceleratorTable CreateCommandAccelerators();
constexpr int ID_SHIFT_DELETE_KEY = wxID_HIGHEST + 3;

// The sketch document carries out its commands and answers the state of
// every command it decides.
void BindDocumentCommands(CPendrixWxDoc& doc);
// The frame answers for the commands nobody before it decided: greyed,
// unless the shell carries them out; and it shows and hides its bars.
void BindFrameCommands(wxFrame* frame);
