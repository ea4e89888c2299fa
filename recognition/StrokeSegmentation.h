// Stroke segmentation: the CStroke members that mark where an object's
// drawing is cut (crossings, ends snapped onto strokes, closed loops) are
// declared with CStroke in geometry/Stroke.h and built in
// StrokeSegmentation.cpp. This header gives the distances they derive from
// the settings.
#pragma once

class CStroke;

// StartEndSnapDist rounded to whole units: how far a stroke end may be from
// another stroke's end to be joined to it.
int GetSnapDistance();
// max_SnapDist2 rounded the same way: how far a stroke end may stop short of
// another stroke's body to be snapped onto it.
int GetPerpSnapDistance();

// A stroke drawn round a shape whose pen runs on past the start, beside it
// rather than across it, is closed where its tail comes nearest its start:
// the start is drawn out to that place, which becomes a node on the tail as
// well, and the part beyond it is left as a tail, as a hook is. Only for a
// stroke that went farther than twice snap away from its start and came
// back to within snap of it, whose loop is longer than four times snap,
// whose tail beyond that place is at most a quarter as long as the loop
// and crosses nothing (a crossing cuts the loop already), and neither of
// whose ends was drawn out onto another stroke. Answers whether
// the stroke was closed. GetSegments runs it on a stroke of the object's
// own list that neither meets its start nor runs into its own body.
bool CloseStrokeBesideStart(CStroke& stroke, int snap);
