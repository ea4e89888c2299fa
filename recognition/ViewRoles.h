// What the sketch's own operations need of the windows that show it: the
// repaint requests, and the active view's part of the sketch. They are roles
// of the document's views (document/DocumentViews.h joins them with the
// others); a sketch object or a relation takes only these.
//
// Every member is pure, so a call the windows do not answer cannot build.
#pragma once

#include "platform/Types.h"

class CSObject;

// Repaint requests to the views.
class IDocumentRepaint {
public:
    virtual ~IDocumentRepaint() = default;

    // The rectangle is in logical units; the view turns it into device
    // units, normalises it and widens it by deviceInflate pixels.
    virtual void InvalidateLogicalRect(const CRect& /*logical*/, int /*deviceInflate*/, bool /*erase*/) = 0;
    virtual void InvalidateAll(bool /*erase*/) = 0;
    // The labels the sketch views write beside the object (its annotation,
    // its type, its address), as the views' switches show them: they go
    // and come with the object.
    virtual void InvalidateLabels(const CSObject& /*object*/) = 0;
    // Paint what is invalid at once.
    virtual void UpdateNow() = 0;
    // Repaints every view of the document at once.
    virtual void UpdateAllViews() = 0;
    // Draws the object's analysed form (regions and their outline, or its
    // kernels) on the sketch view at once, in the view's current colours.
    virtual void DrawObjectNow(const CSObject* /*object*/) = 0;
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

// The active view as the sketch objects reach it: its repaints and its area.
class ISketchViews : public IDocumentRepaint, public IDocumentViewArea {
public:
    ~ISketchViews() override = default;
};
