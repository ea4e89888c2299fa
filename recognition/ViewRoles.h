// What the sketch's own operations tell the windows that show it: the news
// of what changed, and the active view's part of the sketch. They are roles
// of the document's views (document/DocumentViews.h joins them with the
// others); a sketch object or a relation takes only these.
//
// The model says what changed and where; each view decides what that means
// for its picture (the sketch view repaints the part of its window the
// change covers, the formal view its symbols). A model without views tells
// nobody and works on.
//
// Every member is pure, so a call the windows do not answer cannot build.
#pragma once

#include "platform/Types.h"

class CSObject;

// The news of changes in the sketch. erase says that something drawn there
// may be gone, so what lies under it is painted again; false: things were
// only drawn over what was there.
class ISketchNews {
public:
    virtual ~ISketchNews() = default;

    // What is drawn inside the rectangle (logical units) changed.
    virtual void AreaChanged(const CRect& /*logical*/, bool /*erase*/) = 0;
    // An object changed: its rectangle and, as it has strokes that place
    // them, the labels the sketch views write beside it (its annotation,
    // its type, its address).
    virtual void ObjectChanged(const CSObject& /*object*/, bool /*erase*/) = 0;
    // The object's analysed form (regions and their outline, or its kernels)
    // is ready while the work goes on: shown over the sketch at once.
    virtual void ObjectAnalysed(const CSObject& /*object*/) = 0;
    // The whole sketch changed.
    virtual void AllChanged() = 0;
    // The work goes on for a while: the changes told so far are to be seen
    // now, not when the work is done.
    virtual void ShowChangesNow() = 0;
};

// The active view: whether it is the formal view, and the part of the
// sketch it shows.
class IDocumentViewArea {
public:
    virtual ~IDocumentViewArea() = default;

    // The active view is the formal view.
    virtual bool IsFormalViewActive() const = 0;
    // The part of the sketch the active view shows, in logical units.
    virtual CRect GetVisibleLogicalRect() const = 0;
};

// The active view as the sketch objects reach it: its news and its area.
class ISketchViews : public ISketchNews, public IDocumentViewArea {
public:
    ~ISketchViews() override = default;
};
