/*
 * Draws objects into a test document through its stroke input and readies pairs of them for
 * relation tests. Rect, Circle and Line pass Draw a function that makes the stroke at a given
 * shift; Draw moves the result back. Prepare comes after the drawing.
 */
#include "support/PenSketch.h"

#include <gtest/gtest.h>

PenSketch::PenSketch(uint32_t seed) : synth(seed) {
    doc.AttachViews(&views);
    synth.jitter = 0; // exact gaps
}

PenSketch::~PenSketch() {
    // views is declared after doc and so destroyed before it; detaching keeps doc from holding a
    // dead pointer.
    doc.AttachViews(nullptr);
}

CSObject* PenSketch::Draw(const std::function<CStroke(CSize shift)>& stroke) {
    // The third call gets shift.cy = -8000 and its object is moved back by +8000. A refused stroke
    // uses up its place too.
    const CSize shift(0, -4000 * m_Drawn++);
    if (!doc.FinishStroke(stroke(shift)).accepted) return nullptr;
    CSObject* o = doc.m_pCurrentObject;
    if (shift.cy != 0) {
        EXPECT_TRUE(o->MoveBy(CPoint(-shift.cx, -shift.cy), &doc, 0));
        o->UpdateGeometry();
    }
    synth.PauseBetweenObjects();
    return o;
}

CSObject* PenSketch::Rect(CPoint topLeft, CPoint bottomRight) {
    return Draw([=, this](CSize d) { return synth.Rectangle(topLeft + d, bottomRight + d); });
}

CSObject* PenSketch::Circle(CPoint centre, int radius) {
    return Draw([=, this](CSize d) { return synth.Circle(centre + d, radius); });
}

CSObject* PenSketch::Line(std::vector<CPoint> vertices) {
    return Draw([=, this](CSize d) {
        std::vector<CPoint> moved = vertices;
        for (CPoint& p : moved)
            p += d;
        return synth.Polyline(moved);
    });
}

void PenSketch::Prepare(CSObject* a, CSObject* b) {
    for (const auto& o : doc.m_ObjectList)
        if (o->m_NeedsAssessment) {
            doc.AssessObject(o.get(), o->m_Type);
            o->m_NeedsAssessment = 0;
        }
    a->InsertKernelIntersections();
    b->InsertKernelIntersections();
    a->InsertIntersectionsWith(b);
    for (CSObject* o : {a, b}) {
        // Comes after the insertions so that both measures include the added points.
        o->RecalcArea();
        o->RecalcLength();
    }
}
