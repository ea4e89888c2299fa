/*
 * Converts between an object's stored values and what its annotation and description dialogs show,
 * without any window. Annotation text is joined from lines and split again on storing, and needle
 * directions are turned into points and back. The description model copies an object's values in
 * Load, lets the dialog edit the copy, checks it in Validate and writes it back in Store. Load
 * comes first, because it sets the object and the shape lists the other methods use. Store checks
 * no ranges itself, so Validate has to run before it.
 */
#include "presentation/ObjectDialogModels.h"

#include <cmath>
#include <numbers>

#include "document/PendrixDoc.h"
#include "geometry/Geometry.h"
#include "geometry/TextHelpers.h"
#include "recognition/ObjectShape.h"
#include "recognition/SketchObject.h"
#include "relations/ObjectRelations.h"

// ---- annotation dialog ----

std::string JoinAnnotationLines(const std::list<std::string>& lines) {
    // The edit keeps bare line feeds.
    std::string text;
    // The last line gets a line feed too: "a" and "b" give "a\nb\n". StoreAnnotationText skips the
    // empty piece this leaves at the end.
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

bool EndsWithDotLine(const std::string& text) {
    // The dot must stand alone on the last line with text before it: "abc\n." passes, while "\n."
    // alone and "abc\n.\n" do not.
    return text.size() > 2 && text.compare(text.size() - 2, 2, "\n.") == 0;
}

void StoreAnnotationText(CSObject& object, const std::string& text) {
    // The text replaces the old annotations, so an empty text leaves the object with none.
    object.ClearAnnotations();
    // The limit applies to the whole text before it is split, so a line that crosses it is stored
    // cut short.
    const std::string limited = text.substr(0, AnnotationTextLimit);
    size_t start = 0;
    // The bound includes size() so that the final piece is handled; substr at exactly size() is
    // valid and gives an empty string. After the last piece, start is size() + 1 and the loop
    // ends.
    while (start <= limited.size()) {
        size_t end = limited.find_first_of("\t\n\r", start);
        if (end == std::string::npos) end = limited.size();
        std::string line = limited.substr(start, end - start);
        start = end + 1;
        // Adjacent separators give empty pieces: "a\r\nb" splits into "a", "" and "b", and the
        // middle one is dropped.
        if (line.empty()) continue;
        RemoveControlChars(line);
        // Removing control characters can empty the line, so this is tested again before line[0]
        // is read. Lines that begin with a dot, such as the closing dot line, are not stored.
        if (!line.empty() && line[0] != '.') object.AddAnnotation(line);
    }
}

// ---- needle ----

double NeedleDirection(CPoint topCentre, CPoint centre, CPoint mouse) {
    double angle = 0.0;
    const int turn = GetIntersectionAngle(topCentre, centre, mouse, angle);
    // The side of the turn decides which half of the circle the direction falls in: an angle of 30
    // gives 210 when turn is -1 and 150 otherwise.
    double direction = turn == -1 ? angle + 180.0 : 180.0 - angle;
    RoundDouble(direction, 1);
    return direction;
}

CPoint GetNeedleEnd(const CRect& frame, double direction) {
    const CPoint centre((frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2);
    // The needle stops 5 pixels short of the top and bottom of the frame.
    const int radius = frame.Height() / 2 - 5;
    const double a = direction * std::numbers::pi / 180.0;
    // Direction 0 points up and grows clockwise, hence sine for x and a subtracted cosine for y,
    // which runs downward. In a frame from (0, 0) to (100, 100) the radius is 45: direction 0 ends
    // at (50, 5) and 90 at (95, 50).
    return CPoint(centre.x + static_cast<int>(radius * std::sin(a)),
                  centre.y - static_cast<int>(radius * std::cos(a)));
}

// ---- description dialog ----

namespace {

constexpr std::array<int, 5> RegionShapes{ShapeBox, ShapeSquare, ShapeComplex, ShapeCircle, ShapeEllipse};
constexpr std::array<int, 4> LineShapes{ShapeStraight, ShapeCurved, ShapeComplex, ShapeMeander};

// A relevance that is still unset (-1) becomes 100 once there is something
// to weigh.
void RelevanceFor(bool present, int& relevance) {
    // A stored 0 is kept as a choice already made, and -1 stays when there is nothing to weigh.
    if (present && relevance == -1) relevance = 100;
}

} // namespace

// With a null object it returns false and leaves the other values untouched; Store and the Has...
// methods then return false as well.
bool CObjectDescriptionModel::Load(CSObject* object, const CPendrixDoc* doc) {
    m_pObject = object;
    if (!object) return false;
    ObjectDescriptionValues& v = m_Values;
    switch (object->m_Type) {
    case ObjPoint:
        v.type = " Point";
        break;
    case ObjLine:
        v.type = " Line";
        break;
    case ObjRegion:
        v.type = " Region";
        break;
    default:
        break;
    }
    // Store writes the seven relevances back in this same order, so both places must change
    // together.
    const std::array<int, 7>& c = object->m_Completeness;
    v.interpretationRelevance = c[0];
    v.annotationRelevance = c[1];
    v.locationRelevance = c[2];
    v.shapeRelevance = c[3];
    v.areaRelevance = c[4];
    v.lengthRelevance = c[5];
    v.directionRelevance = c[6];
    v.weight = object->m_Weight;

    v.interpretation = object->m_Interpretation;
    RelevanceFor(v.interpretation != NoInterpretationText, v.interpretationRelevance);
    FillAnnotations();
    m_LocationValues = object->m_LocationValues;
    v.location = object->m_Location;
    RelevanceFor(v.location != NoLocationText, v.locationRelevance);

    // The two lists run in parallel, the text and the flag of a shape sharing an index. Entry 0 is
    // "no shape" with flag 0, and for a point it is the only entry.
    m_ShapeEntries = {NoShapeText};
    m_ShapeFlags = {0};
    if (object->m_Type == ObjRegion)
        for (int f : RegionShapes) {
            m_ShapeEntries.push_back(GetShapeString(f));
            m_ShapeFlags.push_back(f);
        }
    else if (object->m_Type == ObjLine)
        for (int f : LineShapes) {
            m_ShapeEntries.push_back(GetShapeString(f));
            m_ShapeFlags.push_back(f);
        }
    m_ShapeIndex = 0;
    // The current shape is found by its text, not by its flags. Without a match the index stays at
    // 0.
    const std::string current = GetShapeString(object->m_ShapeFlags);
    for (size_t i = 0; i < m_ShapeEntries.size(); ++i)
        if (m_ShapeEntries[i] == current) {
            m_ShapeIndex = static_cast<int>(i);
            break;
        }
    RelevanceFor(object->m_ShapeFlags != 0, v.shapeRelevance);

    if (object->m_Type == ObjLine) {
        const double length = object->GetLength();
        // Rounds to a whole unit before scaling by 0.01, which leaves two decimals: 12345.6
        // becomes 123.46.
        v.length = std::round(length) * 0.01;
        v.lengthRank = object->m_LengthRank;
        // The percentage needs a document and a mean other than zero to divide by; otherwise it
        // keeps its value. A length of 1500 against a mean of 2000 gives 75, with fractions cut
        // off.
        if (doc && doc->Network().MeanLineLength() != 0.0)
            v.lengthPercent = static_cast<int>(length / doc->Network().MeanLineLength() * 100.0);
    }
    if (object->m_Type == ObjRegion) {
        const double area = object->GetArea();
        // Area scales by 0.01 twice because it is a squared length: 123456 becomes 1235, then
        // 12.35.
        v.area = std::round(area * 0.01) * 0.01;
        v.areaRank = object->m_AreaRank;
        if (doc && doc->Network().MeanRegionArea() != 0.0)
            v.areaPercent = static_cast<int>(area / doc->Network().MeanRegionArea() * 100.0);
    }

    m_DirectionFlag = object->m_DirectionFlag;
    m_DirectionChecked = false;
    if (object->m_Type != ObjPoint) {
        double orientation = object->GetOrientation();
        RoundDouble(orientation, 1);
        // -1 stands for no orientation and is shown as 0.
        v.orientation = orientation == -1.0 ? 0.0 : orientation;
        double direction = object->GetDirection();
        RoundDouble(direction, 1);
        // A direction of -1 is also shown as 0 and leaves the box unchecked, whatever the flag
        // says; m_DirectionFlag itself keeps the object's value.
        if (direction == -1.0)
            direction = 0.0;
        else if (m_DirectionFlag != 0)
            m_DirectionChecked = true;
        v.direction = direction;
    }

    v.neighbours = CollectRelatedObjects(*object);
    v.sequence = object->m_TimeRank;
    v.objectID = object->m_ObjectNumber;
    return true;
}

// Returns the message to show, or an empty string when the values can be stored. It also changes
// the model, turning 360 into 0.
std::string CObjectDescriptionModel::Validate() {
    if (m_Values.weight < 0 || m_Values.weight > 100) return "Please enter an integer between 0 and 100.";
    // 360 degrees is north again; a computed 359.96 is shown so.
    if (m_Values.direction == 360.0) m_Values.direction = 0.0;
    // Written as a negated range so that a value that is not a number fails too, since its
    // comparisons are false.
    if (!(m_Values.direction >= 0.0 && m_Values.direction <= 359.9))
        return "Please enter a number between 0.0 and 359.9.";
    return {};
}

bool CObjectDescriptionModel::Store() const {
    if (!m_pObject) return false;
    const ObjectDescriptionValues& v = m_Values;
    m_pObject->m_Completeness = {v.interpretationRelevance, v.annotationRelevance, v.locationRelevance,
                                 v.shapeRelevance,          v.areaRelevance,       v.lengthRelevance,
                                 v.directionRelevance};
    m_pObject->m_Weight = v.weight;
    m_pObject->m_Direction = v.direction;
    m_pObject->m_DirectionFlag = m_DirectionFlag;
    m_pObject->m_Interpretation = v.interpretation;
    m_pObject->m_Location = v.location;
    m_pObject->m_LocationValues = m_LocationValues;
    m_pObject->m_ShapeFlags = GetShapeFlags();
    // A weight different from the one in m_Description marks the object as changed; the
    // assignments above do not set m_Changed.
    if (v.weight != m_pObject->m_Description.Weight) {
        m_pObject->m_Description.Weight = v.weight;
        m_pObject->m_Changed = 1;
    }
    return true;
}

// An index outside the list, such as -1 for no choice, is ignored, which keeps m_ShapeIndex valid
// for GetShapeFlags.
void CObjectDescriptionModel::SelectShape(int index) {
    if (index < 0 || index >= static_cast<int>(m_ShapeEntries.size())) return;
    m_ShapeIndex = index;
    // Choosing a shape raises a relevance of 0 to 100 but keeps another value, such as 40.
    // Choosing "no shape" sets it to 0.
    if (m_ShapeFlags[index] != 0 && m_Values.shapeRelevance == 0) m_Values.shapeRelevance = 100;
    if (m_ShapeFlags[index] == 0) m_Values.shapeRelevance = 0;
}

int CObjectDescriptionModel::GetShapeFlags() const {
    return m_ShapeFlags[m_ShapeIndex];
}

void CObjectDescriptionModel::FillAnnotations() {
    m_Annotations.clear();
    if (m_pObject) m_Annotations.assign(m_pObject->m_Annotations.begin(), m_pObject->m_Annotations.end());
}

// Reads the annotations again after they were edited on the object. A relevance of 0 rises to 100
// once there are some, and other values stay.
void CObjectDescriptionModel::RefreshAnnotations() {
    FillAnnotations();
    if (!m_Annotations.empty() && m_Values.annotationRelevance == 0) m_Values.annotationRelevance = 100;
}

void CObjectDescriptionModel::SetDirectionChecked(bool checked) {
    m_DirectionChecked = checked;
    m_DirectionFlag = checked ? 1 : 0;
}

// Returns true only when the direction changed, so the caller can skip redrawing otherwise. The
// drag is ignored while the direction flag is off or the mouse is outside the frame.
bool CObjectDescriptionModel::DragNeedle(const CRect& framePixels, CPoint mouse) {
    if (!m_DirectionFlag || !framePixels.PtInRect(mouse)) return false;
    const CPoint centre((framePixels.left + framePixels.right) / 2,
                        (framePixels.top + framePixels.bottom) / 2);
    // Shares the centre's x, so directions are measured from straight up.
    const CPoint topCentre(centre.x, framePixels.top);
    const double direction = NeedleDirection(topCentre, centre, mouse);
    // Exact comparison works between drags because NeedleDirection rounds to one decimal.
    if (direction == m_Values.direction) return false;
    m_Values.direction = direction;
    return true;
}

bool CObjectDescriptionModel::HasLength() const {
    return m_pObject && m_pObject->m_Type == ObjLine;
}

bool CObjectDescriptionModel::HasArea() const {
    return m_pObject && m_pObject->m_Type == ObjRegion;
}

bool CObjectDescriptionModel::HasDirection() const {
    return m_pObject && m_pObject->m_Type != ObjPoint;
}

PreviewFit CObjectDescriptionModel::GetPreviewFit() const {
    if (!m_pObject) return {};
    return FitPreview(DescriptionPreviewFrame, DescriptionPreviewMargin, m_pObject->m_Rect);
}

CPoint CObjectDescriptionModel::MapToPreview(CPoint p) const {
    // The leading :: is needed: inside the class the plain name finds this method, which takes one
    // argument, and hides the free function.
    return ::MapToPreview(GetPreviewFit(), p, PreviewRounding::Summary);
}
