#include "recognition/StrokeAnalyser.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "geometry/Geometry.h"
#include "recognition/Sketch.h"
#include "settings/Settings.h"

namespace {

double Diagonal(const CRect& r) {
    return GetDistance(CPoint(r.left, r.top), CPoint(r.right, r.bottom));
}

void RefreshEnds(CStroke& stroke) {
    if (stroke.m_PointList.empty()) {
        stroke.m_StartPoint = CPoint(0, 0);
        stroke.m_EndPoint = CPoint(0, 0);
        return;
    }
    stroke.m_StartPoint = stroke.m_PointList.front().Pt();
    stroke.m_EndPoint = stroke.m_PointList.back().Pt();
}

// 1 - ConnectDistFact x distance / D, without dividing by a D of 0: the
// value is then below 0 for any distance and counts as 0.
double Closeness(double connectDistFact, double distance, double d) {
    if (d <= 0.0) return 0.0;
    return 1.0 - connectDistFact * distance / d;
}

// Folded into 0..180.
double ChordDirection(CPoint a, CPoint b) {
    double g = GetDirection(a, b, 1);
    if (g >= 180.0) g -= 180.0;
    return g;
}

// Within reach of each other: two pieces cross, or an end of one piece lies
// within reach of the other.
bool PiecesTouch(CPoint a, CPoint b, CPoint c, CPoint d, double reach) {
    std::array<CPoint, 2> crossing{};
    if (GetSegmentIntersection(a, b, c, d, crossing) != 0) return true;
    CPoint nearest;
    return GetPointSegmentDistance(c, d, a, nearest) <= reach || GetPointSegmentDistance(c, d, b, nearest) <= reach ||
           GetPointSegmentDistance(a, b, c, nearest) <= reach || GetPointSegmentDistance(a, b, d, nearest) <= reach;
}

// Some piece of s comes within reach of some piece of t.
bool StrokesTouch(const CStroke& s, const CStroke& t, double reach) {
    if (s.m_PointList.empty() || t.m_PointList.empty()) return false;
    const int r = static_cast<int>(std::ceil(reach));
    auto pieces = [](const CStroke& k, auto&& visit) {
        if (k.m_PointList.size() == 1) {
            const CPoint p = k.m_PointList.front().Pt();
            return visit(p, p);
        }
        for (auto it = std::next(k.m_PointList.begin()); it != k.m_PointList.end(); ++it)
            if (visit(std::prev(it)->Pt(), it->Pt())) return true;
        return false;
    };
    return pieces(s, [&](CPoint a, CPoint b) {
        CRect near(std::min(a.x, b.x) - r, std::min(a.y, b.y) - r, std::max(a.x, b.x) + r, std::max(a.y, b.y) + r);
        return pieces(t, [&](CPoint c, CPoint d) {
            if (std::max(c.x, d.x) < near.left || std::min(c.x, d.x) > near.right) return false;
            if (std::max(c.y, d.y) < near.top || std::min(c.y, d.y) > near.bottom) return false;
            return PiecesTouch(a, b, c, d, reach);
        });
    });
}

// The stroke reaches round the whole object without touching it: a large
// outline drawn about what was drawn before. Its size says nothing of
// where the object belongs, so the distances measured against that size do
// not join it.
bool OnlySurrounds(const CStroke& stroke, const CRect& hit, const CSObject& object, double reach) {
    const CRect inner = object.m_Rect.NormalizedCopy();
    if (inner.left <= hit.left || inner.right >= hit.right || inner.top <= hit.top || inner.bottom >= hit.bottom)
        return false;
    for (const StrokePtr& t : object.m_StrokeList)
        if (StrokesTouch(stroke, *t, reach)) return false;
    return true;
}

// Distance of p from the closed rectangle r (normalized).
double DistanceToRect(CPoint p, const CRect& r) {
    const double dx = p.x < r.left    ? static_cast<double>(r.left) - p.x
                      : p.x > r.right ? static_cast<double>(p.x) - r.right
                                      : 0.0;
    const double dy = p.y < r.top      ? static_cast<double>(r.top) - p.y
                      : p.y > r.bottom ? static_cast<double>(p.y) - r.bottom
                                       : 0.0;
    return std::sqrt(dx * dx + dy * dy);
}

} // namespace

// Why CannotTake answers true only where StrokeBelongsToObject answers
// false. It works out what the test works out, in the same way, except the
// least distance `best` from the stroke's ends to the object's strokes,
// for which it takes a lower bound:
//  - Time: the same GetTimeComponent; where it decides, CannotTake leaves
//    the answer to the test.
//  - The ends' distances dmin and the sizes D are the same operations on
//    the same operands (the stroke's ends refreshed and its hit rectangle
//    taken as the test does first, both idempotent), so where dmin snaps
//    (max_SnapDist, D / SnapFactor) the answer is left to the test too.
//  - best is the least distance, as GetPointSegmentDistance gives it, from
//    an end of the stroke to a piece of one of the object's strokes, or
//    10000 when no stroke's rectangle meets the stroke's. That distance is
//    the distance to an end of the piece or to its foot on the piece's
//    line, found where the foot rounded to whole units lies in the piece's
//    box, so to a point within one unit across of the piece's box. An
//    object's rectangle holds its strokes' points (UpdateGeometry covers
//    the strokes' rectangles, which cover their points; moving, turning and
//    scaling an object refresh it or move it along), so best is at least
//    bestLow = min(10000, distance of the nearer end from the rectangle
//    - 2). Where bestLow snaps (max_SnapDist2, D / SnapFactor2) the answer
//    is left to the test.
//  - Otherwise the space value is Closeness(best) or a factor of at most 1
//    times Closeness(dmin), and at least 0; with ConnectDistFact >= 0 a
//    larger distance gives no larger closeness, also in floating point
//    (each step rounds monotonically), so it is at most
//    sUp = max(0, Closeness(min(bestLow, dmin))). The surrounding case gives 0.
//  - The weighted value is monotone in the space value where the space
//    weight is >= 0 and the weights' sum > 0; so when even sUp gives less
//    than ObjectThreshold, the test answers false. A sum of 0 answers false
//    always; other weights, or a ConnectDistFact below 0 or no number, and
//    CannotTake answers false for every object.
class CTakeBound {
public:
    CTakeBound(CStroke& stroke, const CPendrixSettings& app) : m_Stroke(stroke), m_App(app) {
        const double weights = app.m_TimeWeight + app.m_SpaceWeight;
        m_Usable = app.ConnectDistFact >= 0 && app.m_SpaceWeight >= 0 && weights >= 0;
    }

    bool CannotTake(const CSObject& object) {
        if (!m_Usable) return false;
        bool decisive = false;
        const double t = GetTimeComponent(m_Stroke, object, m_App, decisive);
        if (decisive) return false;
        if (!m_Measured) {
            RefreshEnds(m_Stroke);
            m_HitDiagonal = Diagonal(m_Stroke.GetHitRect());
            m_Measured = true;
        }
        const CPoint sp = m_Stroke.m_StartPoint;
        const CPoint se = m_Stroke.m_EndPoint;
        const double dmin =
            std::min({GetDistance(object.m_EndPoint, sp), GetDistance(object.m_EndPoint, se),
                      GetDistance(object.m_StartPoint, sp), GetDistance(object.m_StartPoint, se)});
        const double D = m_HitDiagonal + Diagonal(object.m_Rect);
        if (dmin <= m_App.max_SnapDist || dmin <= D / m_App.SnapFactor) return false;
        const CRect r = object.m_Rect.NormalizedCopy();
        const double nearer = std::min(DistanceToRect(sp, r), DistanceToRect(se, r));
        const double bestLow = std::min(10000.0, std::max(0.0, nearer - 2.0));
        if (bestLow <= m_App.max_SnapDist2 || bestLow <= D / m_App.SnapFactor2) return false;
        const double weights = m_App.m_TimeWeight + m_App.m_SpaceWeight;
        if (weights == 0.0) return true;
        const double closeness = Closeness(m_App.ConnectDistFact, std::min(bestLow, dmin), D);
        const double sUp = closeness < 0.0 ? 0.0 : closeness;
        const double v = (sUp * m_App.m_SpaceWeight + t * m_App.m_TimeWeight) / weights;
        return !(v >= m_App.ObjectThreshold);
    }

private:
    CStroke& m_Stroke;
    const CPendrixSettings& m_App;
    bool m_Usable = false;
    bool m_Measured = false;
    double m_HitDiagonal = 0.0;
};

double GetTimeComponent(const CStroke& stroke, const CSObject& object, const CPendrixSettings& app,
                        bool& decisive) {
    decisive = false;
    const double s0 = stroke.m_StartTime.GetSeconds();
    const double s1 = stroke.m_EndTime.GetSeconds();
    const double o0 = object.m_StartTime.GetSeconds();
    const double o1 = object.m_EndTime.GetSeconds();
    const double span = app.max_TimeSpan;
    double gap = 0.0;
    if (s0 > o1) {
        gap = s0 - o1;
        if (gap <= span) {
            decisive = true;
            return 1.0;
        }
    } else if (s0 == o1) {
        decisive = true;
        return 1.0;
    } else if (s1 < o0) {
        gap = o0 - s1;
        if (gap < span) {
            decisive = true;
            return 1.0;
        }
    } else if (s1 == o0) {
        decisive = true;
        return 1.0;
    } else {
        return 1.0; // the times overlap
    }
    if (gap > 2.0 * span) return 0.0;
    return 1.0 - gap / (2.0 * span);
}

double GetPointComponent(CStroke& stroke, CSObject& object, const CPendrixSettings& app, bool& decisive) {
    decisive = false;
    const double tS = (stroke.m_StartTime.GetSeconds() + stroke.m_EndTime.GetSeconds()) / 2.0;
    const double tO = (object.m_StartTime.GetSeconds() + object.m_EndTime.GetSeconds()) / 2.0;
    RefreshEnds(stroke);
    const CPoint sp = stroke.m_StartPoint;
    const CPoint se = stroke.m_EndPoint;
    const CPoint os = object.m_StartPoint;
    const CPoint oe = object.m_EndPoint;
    const double a = GetDistance(oe, sp);
    const double b = GetDistance(oe, se);
    const double c = GetDistance(os, sp);
    const double d = GetDistance(os, se);
    const double dmin = std::min({a, b, c, d});
    const CRect hit = stroke.GetHitRect();
    const double D = Diagonal(hit) + Diagonal(object.m_Rect);

    if (dmin <= app.max_SnapDist) {
        decisive = true;
        return 1.0;
    }
    if (OnlySurrounds(stroke, hit.NormalizedCopy(), object, app.max_SnapDist2)) return 0.0;
    if (dmin <= D / app.SnapFactor) {
        decisive = true;
        return 1.0;
    }

    double best = 10000.0;
    for (const StrokePtr& t : object.m_StrokeList) {
        CRect common;
        if (!common.IntersectRect(t->GetHitRect().NormalizedCopy(), hit.NormalizedCopy())) continue;
        // A stroke without points answers -1 and touches nothing.
        const double fromStart = t->GetDistance(sp, false);
        const double fromEnd = t->GetDistance(se, false);
        if (fromStart >= 0.0) best = std::min(best, fromStart);
        if (fromEnd >= 0.0) best = std::min(best, fromEnd);
    }
    if (best <= app.max_SnapDist2 || best <= D / app.SnapFactor2) {
        decisive = true;
        return 1.0;
    }

    double value = 0.0;
    if (best <= dmin) {
        value = Closeness(app.ConnectDistFact, best, D);
    } else {
        struct Candidate {
            double distance;
            double factor;
        };
        // A later stroke continues best from the object's end, an earlier
        // one leads into the object's start.
        const std::array<Candidate, 4> pairs =
            tS >= tO ? std::array<Candidate, 4>{{{a, 1.0}, {b, 0.8}, {c, 0.8}, {d, 0.5}}}
                     : std::array<Candidate, 4>{{{d, 1.0}, {b, 0.8}, {c, 0.8}, {a, 0.5}}};
        const Candidate* chosen = &pairs[0];
        for (const Candidate& p : pairs) {
            bool least = true;
            for (const Candidate& q : pairs)
                if (p.distance > q.distance) least = false;
            if (least) {
                chosen = &p;
                break;
            }
        }
        value = chosen->factor * Closeness(app.ConnectDistFact, chosen->distance, D);
    }
    return value < 0.0 ? 0.0 : value;
}

bool StrokeBelongsToObject(CStroke& stroke, CSObject& object) {
    const CPendrixSettings& app = GetSettings();
    bool decisive = false;
    const double t = GetTimeComponent(stroke, object, app, decisive);
    if (decisive) return t >= app.ObjectThreshold;
    const double s = GetPointComponent(stroke, object, app, decisive);
    if (decisive) return s >= app.ObjectThreshold;
    const double weights = app.m_TimeWeight + app.m_SpaceWeight;
    if (weights == 0.0) return false;
    const double v = (s * app.m_SpaceWeight + t * app.m_TimeWeight) / weights;
    return v >= app.ObjectThreshold;
}

CSObject* EarlierObjectTaking(CSketch& sketch, CStroke& stroke, bool text, bool narrowed) {
    CSObject* current = sketch.CurrentObject();
    // Only the objects that can take the stroke are tested.
    CTakeBound bound(stroke, GetSettings());
    auto takes = [&](CSObject* o) {
        return o != current && !(narrowed && bound.CannotTake(*o)) && StrokeBelongsToObject(stroke, *o);
    };
    if (text) {
        // The labels, latest first.
        for (auto it = sketch.Objects().rbegin(); it != sketch.Objects().rend(); ++it)
            if ((*it)->m_Type == ObjText && takes(it->get())) return it->get();
        return nullptr;
    }
    // Latest first, each object once: the walk wraps round to the last
    // object after the first, which ends the search.
    CSketch::ObjectPos pos = sketch.LastPosition();
    CSObject* firstVisited = nullptr;
    while (CSObject* o = sketch.StepPrevNonTextObject(pos)) {
        if (o == firstVisited) break;
        if (!firstVisited) firstVisited = o;
        if (takes(o)) return o;
        if (pos == sketch.NullPosition()) break; // the first object was visited
    }
    return nullptr;
}

int AssignStrokeToObject(CSketch& sketch, const StrokePtr& stroke, bool text) {
    stroke->m_State = 1;
    // A label's strokes join labels, drawn strokes what is drawn: a label
    // written across a road must not take the road into the label, nor a
    // road drawn through a label the label into the road.
    auto sameKind = [text](const CSObject& o) { return (o.m_Type == ObjText) == text; };
    if (!sketch.CurrentObject()) {
        auto object = sketch.NewCurrentObject();
        object->AddElement(stroke);
        sketch.AddObject(std::move(object));
        return AssignedFirstObject;
    }
    CSObject* current = sketch.CurrentObject();
    if (sameKind(*current) && StrokeBelongsToObject(*stroke, *current)) {
        current->AddElement(stroke);
        return AssignedCurrent;
    }
    if (CSObject* o = EarlierObjectTaking(sketch, *stroke, text, true)) {
        stroke->SimplifyElement(2);
        o->AddElement(stroke);
        sketch.SetCurrentObject(o);
        return AssignedEarlier;
    }
    auto object = sketch.NewCurrentObject();
    object->AddElement(stroke);
    sketch.AddObject(std::move(object));
    return AssignedNewObject;
}

int IsEraseGesture(CSObject& object, int& flag) {
    flag = 0;
    if (object.GetStrokeCount() != 2) return 0;
    CStroke& first = *object.m_StrokeList.front();
    CStroke& second = *object.m_StrokeList.back();
    RefreshEnds(first);
    RefreshEnds(second);
    const CPoint A = first.m_StartPoint, B = first.m_EndPoint;
    const CPoint C = second.m_StartPoint, E = second.m_EndPoint;

    const double l1 = GetDistance(A, B);
    const double l2 = GetDistance(C, E);
    if (l1 + l2 > 0.0 && std::fabs(l1 - l2) / ((l1 + l2) / 2.0) > 0.35) return 0;

    // A closed stroke has no chord to take a direction from: two loops are
    // no cross.
    if (A == B || C == E) return 0;
    const double g = ChordDirection(A, B);
    if (!((g >= 30.0 && g <= 60.0) || (g >= 120.0 && g <= 150.0))) return 0;
    const double h = ChordDirection(C, E);
    const double turn = std::fabs(g - h);
    if (turn < 60.0 || turn > 120.0) return 0;

    std::array<CPoint, 2> crossing{};
    if (GetSegmentIntersection(A, B, C, E, crossing) != 1) return 0;
    const CPoint X = crossing[0];

    if (!(l1 > 0.0) || !(l2 > 0.0)) return 0;
    const double ax = GetDistance(A, X);
    const double cx = GetDistance(C, X);
    const double r1 = std::min(ax, l1 - ax) / l1;
    const double r2 = std::min(cx, l2 - cx) / l2;
    const double ratio = GetSettings().m_DeleteLengthRatio;
    if (!(r1 > ratio) || !(r2 > ratio)) return 0;
    flag = 1;
    return 1;
}
