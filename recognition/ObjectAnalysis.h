// Object analysis: after an object's strokes are segmented, its regions and
// outline lines are derived from the segment graph, the object is typed as a
// line or a region (hatching, a set of short parallel strokes standing for
// an area, becomes a region) and its shape layers are computed: convex hull,
// kernels, buffer regions, area, length and tight rectangles.
//
// The members doing the work are declared with CSObject (SketchObject.h);
// the settings are read from the application at each use.
#pragma once

class CSObject;

// The whole analysis of a segmented object; nothing for a null pointer.
void AnalyzeObject(CSObject* object);

// 1 when the two directions (degrees) differ by less than the tolerance,
// else 0. The difference is not folded: 358 and 3 differ by 355.
int IsSameDirection(double a, double b, double tolerance);
