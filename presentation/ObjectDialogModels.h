// The two dialogs of one sketch object, without their windows: the
// annotation dialog, which edits the object's annotation lines (or the
// sketch's, on the sketch-level object), and the description dialog, which
// shows the object's type, texts, measures, ranks and relevances and lets
// the user choose its shape, its overall weight and its direction.
//
// Geometry is in dialog units, as the dialog template gives it.
#pragma once

#include <array>
#include <list>
#include <string>
#include <vector>

#include "platform/Types.h"
#include "presentation/RelationSheetModel.h"

class CPendrixDoc;
class CSObject;

// ---- annotation dialog ----

// The edit takes at most this many characters.
constexpr size_t AnnotationTextLimit = 1024;

// The lines as the edit shows them, each followed by a line end.
std::string JoinAnnotationLines(const std::list<std::string>& lines);
// A full stop typed at the start of a new line ends the dialog.
bool EndsWithDotLine(const std::string& text);
// The object's annotations become the text's lines: cut at TAB, LF and CR,
// cleaned of control characters; empty lines and lines that begin with "."
// are dropped, a line already stored is stored once, the first becomes
// the current annotation.
void StoreAnnotationText(CSObject& object, const std::string& text);

// ---- description dialog ----

// The preview frame and the margin inside it (dialog units).
constexpr CRect DescriptionPreviewFrame{134, 166, 261, 265};
constexpr int DescriptionPreviewMargin = 10;

// The direction in degrees (0 up, clockwise) of the mouse seen from centre,
// measured as the turn at centre of the path topCentre, centre, mouse;
// rounded to one decimal. All three in the window's pixels (y down).
double NeedleDirection(CPoint topCentre, CPoint centre, CPoint mouse);
// The needle's far end for a direction: radius half the frame's height
// less 5, from the frame's centre.
CPoint GetNeedleEnd(const CRect& frame, double direction);

// The fields of the description dialog; ranges are checked on OK.
struct ObjectDescriptionValues {
    int areaRank = 0;
    int areaRelevance = 0;
    std::string interpretation = "No Interpretation assigned";
    int interpretationRelevance = 0;
    std::string location1 = " - ";
    std::string location2 = " - ";
    int locationRelevance = 0;
    std::string location = "No Geographic Location assigned";
    int neighbours = 0;
    std::string type = "No Type assigned";
    int weight = 100;
    int sequence = 0;
    int shapeRelevance = 0;
    int annotationRelevance = 0;
    int areaPercent = 0;
    int directionRelevance = 0;
    double area = 0.0; // cm²
    int lengthPercent = 0;
    int lengthRank = 0;
    int lengthRelevance = 0;
    double length = 0.0;    // cm
    double direction = 0.0; // degrees
    double orientation = 0.0;
    int objectID = 0;
};

class CObjectDescriptionModel {
public:
    // The dialog's values from the object and the document's mean sizes.
    // False without an object (the dialog keeps its defaults).
    bool Load(CSObject* object, const CPendrixDoc* doc);

    // The editable fields checked: an empty text when they are in range,
    // else the message to show. A direction of 360.0 counts as 0.0.
    std::string Validate();
    // OnOK: the dialog's values into the object. False without an object.
    bool Store() const;

    // The shape list: "No Shape assigned" first, then the object kind's.
    const std::vector<std::string>& GetShapeEntries() const { return m_ShapeEntries; }
    int GetShapeIndex() const { return m_ShapeIndex; }
    void SelectShape(int index);
    int GetShapeFlags() const;

    // After Change: the object's annotation lines again; once there are
    // some, an annotation relevance of 0 becomes 100.
    void RefreshAnnotations();
    const std::vector<std::string>& GetAnnotations() const { return m_Annotations; }

    // The check beside the direction: the direction-defined flag follows it.
    void SetDirectionChecked(bool checked);
    bool IsDirectionChecked() const { return m_DirectionChecked; }
    // Dragging in the preview (pixels of the frame mapped) with the left
    // button down: the direction follows the mouse while the
    // direction-defined flag is set. True when it changed.
    bool DragNeedle(const CRect& framePixels, CPoint mouse);

    // Which rows the object's kind shows.
    bool HasLength() const;
    bool HasArea() const;
    bool HasDirection() const;

    // The preview: the object's rectangle fitted into the frame, and the
    // strokes toggle of a double click.
    PreviewFit GetPreviewFit() const;
    CPoint MapToPreview(CPoint p) const;
    int m_StrokeView = 1;

    CSObject* GetObject() const { return m_pObject; }

    ObjectDescriptionValues m_Values;
    int m_DirectionFlag = 0;
    std::array<int, 4> m_LocationValues{};

private:
    void FillAnnotations();

    CSObject* m_pObject = nullptr; // not owned
    std::vector<std::string> m_ShapeEntries{"No Shape assigned"};
    std::vector<int> m_ShapeFlags{0};
    int m_ShapeIndex = 0;
    std::vector<std::string> m_Annotations;
    bool m_DirectionChecked = false;
};
