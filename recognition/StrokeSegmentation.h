// Stroke segmentation: the CStroke members that mark where an object's
// drawing is cut (crossings, ends snapped onto strokes, closed loops) are
// declared with CStroke in geometry/Stroke.h and built in
// StrokeSegmentation.cpp. This header gives the distances they derive from
// the settings.
#pragma once

// StartEndSnapDist rounded to whole units: how far a stroke end may be from
// another stroke's end to be joined to it.
int GetSnapDistance();
// max_SnapDist2 rounded the same way: how far a stroke end may stop short of
// another stroke's body to be snapped onto it.
int GetPerpSnapDistance();
