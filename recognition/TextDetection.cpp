/*
 * Judges whether a sketch object is handwriting and records the verdict on it. TextDetection
 * drives the work: it corrects the caller's count for the old type, asks ObjectIsText and sets the
 * new type. ObjectIsText stops at the first test that fails and weighs stroke totals against the
 * square root of the stroke count.
 */
#include "recognition/TextDetection.h"

#include <cmath>

#include "platform/Messages.h"
#include "recognition/SketchObject.h"

namespace {

// Handwriting limits. They are part of the stored classification and are
// deliberately not settings.
constexpr double MinTextLinearity = 0.1;
// A score of 0.3 means a height of at most about 0.7 of the width.
constexpr double MinTextAspectScore = 0.3;
// The total needed grows slower than the stroke count: 4 strokes need 300 degrees in all, 9 need
// 450.
constexpr double MinTurningPerRootStroke = 150.0; // degrees
constexpr double MinChangesPerRootStroke = 0.4;
constexpr double MinTextDirection = 45.0;  // degrees clockwise from north
constexpr double MaxTextDirection = 135.0; // degrees clockwise from north

} // namespace

double GetAspectScore(const CSObject& object) {
    const CRect& r = object.m_Rect;
    const double width = static_cast<double>(r.right) - static_cast<double>(r.left);
    const double height = std::fabs(static_cast<double>(r.top) - static_cast<double>(r.bottom));
    // A rectangle of no width has no aspect: the ratio would be inf or NaN.
    if (width <= 0.0) return 0.0;
    const double ratio = height / width;
    if (ratio > 1.0 || ratio < 0.01) return 0.0;
    return 1.0 - ratio;
}

double Linearity(CSObject& object, int* /*priorityFlag*/) {
    return object.Linearity();
}

bool ObjectIsText(CSObject& object, const ISketchViews* /*view*/) {
    const int n = object.GetStrokeCount();
    if (n < 1) {
        ShowMessage("Error in: ObjectIsText()\nThere are no strokes in this object");
        return false;
    }
    const double root = std::sqrt(static_cast<double>(n));
    // One or two strokes skip the linearity test. Writing the tests as a negated >= makes a NaN
    // fail them.
    if (!(n < 3 || Linearity(object, nullptr) >= MinTextLinearity)) return false;
    if (!(GetAspectScore(object) >= MinTextAspectScore)) return false;
    if (!(object.GetDirChangeSum() / root >= MinTurningPerRootStroke)) return false;
    if (!(object.GetDirChangeCount() / root >= MinChangesPerRootStroke)) return false;
    const double direction = object.GetDirection();
    return direction >= MinTextDirection && direction <= MaxTextDirection;
}

void TextDetection(int* textCount, const ISketchViews* view, CSObject* object) {
    if (!textCount || !view || !object) {
        ShowMessage("Error in: TextDetection(CPendrixDoc* pDoc, CPendrixView* pView, CSObject* pObject)");
        return;
    }
    object->m_PrevType = object->m_Type;
    // An old text leaves the count before the new verdict, so one that stays text is not counted
    // twice: 5 goes to 4 and back to 5.
    if (object->m_PrevType == ObjText) --*textCount;
    if (ObjectIsText(*object, view)) {
        object->m_Type = ObjText;
        object->SetColor(TextObjectColor);
        ++*textCount;
    } else {
        object->m_Type = ObjUnclassified;
    }
    object->SetStrokeState(1);
}

int CSObject::GetDirChangeCount() {
    int count = 0;
    for (const StrokePtr& s : m_StrokeList)
        count += s->GetDirChangeCount();
    return count;
}
