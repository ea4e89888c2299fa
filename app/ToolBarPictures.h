// The pictures of the main tool bar's buttons, drawn by the program itself
// at 16 x 16 pixels on a transparent ground.
#pragma once

#include <wx/bitmap.h>

constexpr int ToolBarPictureSize = 16;

// The picture of the command's button (a command of the command table); a
// plain frame for a command without a picture of its own.
wxBitmap ToolBarPicture(int command);
