// The sketch view's commands on its window: the controller of the pen input
// with the view commands on top, what the commands need of the scrolled
// canvas (scroll size, update lock, the caret timer, text extents), the
// keyboard of the canvas and the view's menu commands and their states.
#pragma once

#include <memory>
#include <vector>

class CPendrixDoc;
class CPendrixView;
class CSketchCanvas;
class CSketchViewController;
class CViewCommands;
class wxKeyEvent;

// The controller of a sketch view: its commands work on the canvas, whose
// keys reach them, and the view carries out the view's menu commands.
std::unique_ptr<CSketchViewController> CreateViewController(CPendrixView& view, CSketchCanvas& canvas,
                                                            CPendrixDoc& model);

// The commands the sketch view binds on its window, in the order of its
// list: the only place where the view's commands are bound.
std::vector<int> ViewCommandIds();

// The view's commands, when its controller has them.
CViewCommands* GetViewCommands(const CPendrixView* view);

// A key of the toolkit as the keyboard handlers know it (virtual-key codes,
// letters and digits as their capitals); 0 for a key they do not tell apart.
int ViewKeyOf(int wxKeyCode);

// A key-down or key-up that reached the main window, handled by the view's
// keyboard as if it were the view's own.
void PassKeyToView(CPendrixView& view, wxKeyEvent& event);
