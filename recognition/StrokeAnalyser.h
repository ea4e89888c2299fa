// The stroke analyser: which sketch object a finished stroke belongs to,
// by a time test (drawn right after or during the object) and a space test
// (starts or ends near the object, or touches it); and the erase gesture,
// a cross of two strokes drawn over an object.
#pragma once

#include "geometry/Stroke.h"
#include "recognition/SketchObject.h"

struct CPendrixSettings;
class CSketch;

// The analyser's answers.
enum : int {
    AssignedFirstObject = 1, // no current object: the stroke starts one
    AssignedCurrent = 2,     // the stroke joins the current object
    AssignedNewObject = 3,   // no object takes it: a new current object
    AssignedEarlier = 4,     // an earlier object takes it and becomes current
};

// Puts the stroke into the current object, an earlier one or a new one;
// answers 1 to 4. A stroke written as text (text set) joins only text
// objects, any other stroke only objects that are no text.
int AssignStrokeToObject(CSketch& sketch, const StrokePtr& stroke, bool text = false);
// The earlier object (not the current one) that takes the stroke, the
// latest first: labels for text, the other objects otherwise; null when
// none does. With narrowed set the objects are first measured by their
// times, ends and rectangles, and only those that can take the stroke are
// tested: the same answer (shown in the code) without reaching the strokes
// of the others. AssignStrokeToObject asks it narrowed.
CSObject* EarlierObjectTaking(CSketch& sketch, CStroke& stroke, bool text, bool narrowed);
bool StrokeBelongsToObject(CStroke& stroke, CSObject& object);
// Each in 0..1; decisive is set when the value alone decides.
double GetTimeComponent(const CStroke& stroke, const CSObject& object, const CPendrixSettings& app,
                        bool& decisive);
// Refreshes the stroke's start and end point from its points.
double GetPointComponent(CStroke& stroke, CSObject& object, const CPendrixSettings& app, bool& decisive);
// 1 when the object is an erase gesture (flag set to the same value).
// Refreshes the start and end points of the object's strokes.
int IsEraseGesture(CSObject& object, int& flag);
