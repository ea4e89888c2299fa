// Handwriting detection: an object of several short, strongly turning
// strokes whose centres advance left to right along a line, in a rectangle
// wider than high, is taken for text. The test uses fixed constants, not
// settings, so that stored sketches keep their classification.
#pragma once

class CSObject;
class ISketchViews;

// Makes the object a text object (type 8, text colour, counted in
// textCount, the document's count of text objects) when ObjectIsText holds,
// else unclassified (-1); the previous type is kept in m_PrevType, and a
// text object that is no longer one leaves the count. Linking the text to
// the object it labels is the caller's next step (CPendrixDoc::AssociateText).
// A missing count, view (the active one) or object is reported and nothing
// changes.
void TextDetection(int* textCount, const ISketchViews* view, CSObject* object);

// The five handwriting tests in their order; the view is not consulted.
bool ObjectIsText(CSObject& object, const ISketchViews* view);

// 1 - height / width of the object's rectangle; 0 when the rectangle is
// higher than wide or flatter than 1:100.
double GetAspectScore(const CSObject& object);

// The object's stroke-centre linearity; the priority flag is not used.
double Linearity(CSObject& object, int* priorityFlag);
