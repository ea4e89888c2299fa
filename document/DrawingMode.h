// The drawing modes the sketch view works in.
#pragma once

// DrawingMode
enum : int { ModeSelect = 0, ModeSketch = 1, ModeWrite = 3, ModeType = 4, ModeZoom = 6, ModeDigitize = 7 };
