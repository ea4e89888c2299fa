/*
 * Places points and fragments against closed outlines and builds the union, intersection or
 * difference of two polygons. BooleanOp finds where the outlines cross, splits each at its
 * crossings, keeps the pieces whose position against the other polygon fits the operation, and
 * chains these end to start into closed polygons. The signed areas settle beforehand which way the
 * second outline runs. Results are built from copied points and share none with the inputs, and a
 * false answer from BooleanOp leaves the result list empty.
 */
#include "geometry/GeoPolygon.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <vector>

#include "geometry/GeoPolygonWalks.h"

namespace {

using geo_walks::SameWithinTolerance;

// Appends the fragment's point objects, skipping a point that repeats the
// last one exactly.
bool AppendFragment(CGeoPolygon& q, const CGeoShape& fragment) {
    for (const auto& v : fragment.GetVertices().Items()) {
        const CGeoPoint* last =
            q.GetVertices().Items().empty() ? nullptr : q.GetVertices().Items().back().get();
        // A crossing that lies on a vertex, or the joint of two fragments, can give the same
        // coordinates twice in a row. The test is exact, so points that merely lie within the
        // tolerance are both kept.
        if (last && last->X == v->X && last->Y == v->Y) continue;
        if (!q.AddVertex(v)) return false;
    }
    return true;
}

// A single point is closed too, being its own first and last, so callers check the count as well.
bool IsClosed(const CGeoPolygon& q) {
    const auto& items = q.GetVertices().Items();
    return !items.empty() && SameWithinTolerance(*items.front(), *items.back());
}

// The outline's vertices without the closing repeat of the first.
std::vector<const CGeoPoint*> Ring(const CGeoPolygon& q) {
    std::vector<const CGeoPoint*> ring;
    for (const auto& v : q.GetVertices().Items())
        ring.push_back(v.get());
    // Without the repeat, outlines compare from any start: A B C A and B C A B become A B C and B
    // C A, the same cycle.
    if (ring.size() > 1 && IsClosed(q)) ring.pop_back();
    return ring;
}

// Where both outlines run along the same boundary, both keep their copy of
// it, and the copies chain into the same outline twice.
bool IsInResult(const CGeoPointList<CGeoPolygon>& out, const CGeoPolygon& q) {
    const auto ring = Ring(q);
    for (const auto& r : out.Items()) {
        const auto other = Ring(*r);
        if (geo_walks::IsSameOutline(
                ring.size(), [&](size_t k) -> const CGeoPoint& { return *ring[k]; }, other.size(),
                [&](size_t k) -> const CGeoPoint& { return *other[k]; }))
            return true;
    }
    return false;
}

} // namespace

double CGeoPolygon::GetSignedArea() const {
    double sum = 0.0;
    const CGeoPoint* prev = nullptr;
    for (const auto& v : m_Vertices.Items()) {
        // The square (0,0), (0,1), (1,1), (1,0), (0,0) adds 0, 1, 1 and 0, which halves to 1;
        // walked the other way it gives -1.
        if (prev) sum += v->X * prev->Y - v->Y * prev->X;
        prev = v.get();
    }
    return sum / 2.0;
}

int16_t CGeoPolygon::GetOrientation() const {
    return GetSignedArea() >= 0.0 ? 1 : 2;
}

namespace {

// Where p lies against the outline of the vertices v, p being within its box.
int16_t ClassifyAmong(const std::vector<const CGeoPoint*>& v, const CGeoPoint& p) {
    return geo_walks::ClassifyAmong(
        static_cast<int>(v.size()), [&](int k) -> const CGeoPoint& { return *v[k]; }, p);
}

} // namespace

bool CGeoPolygon::IsBeyondBox(const CGeoPoint& p) const {
    // A crossing computed on an axis-parallel edge along the box can come out
    // a rounding step beyond it; the walk decides such points.
    return p.X < m_BoxMin.X - GeoTolerance || p.X > m_BoxMax.X + GeoTolerance ||
           p.Y < m_BoxMin.Y - GeoTolerance || p.Y > m_BoxMax.Y + GeoTolerance;
}

int16_t CGeoPolygon::Classify(const CGeoPoint& p) const {
    // The box test must come first: the walk calls an outline lying flat on p's line a boundary
    // without looking at X.
    if (IsBeyondBox(p)) return GEO_OUTSIDE;
    return ClassifyAmong(VertexArray(), p);
}

int16_t CGeoPolygon::ClassifyPolygon(const CGeoShape& fragment) const {
    std::vector<const CGeoPoint*> points;
    for (const auto& v : fragment.GetVertices().Items())
        points.push_back(v.get());
    // The outline's vertices are gathered once for all the fragment's points.
    std::vector<const CGeoPoint*> outline;
    bool gathered = false;
    auto classify = [&](const CGeoPoint& p) -> int16_t {
        if (IsBeyondBox(p)) return GEO_OUTSIDE;
        if (!gathered) {
            outline = VertexArray();
            gathered = true;
        }
        return ClassifyAmong(outline, p);
    };
    return geo_walks::ClassifyFragment(
        points.size(), [&](size_t k) -> const CGeoPoint& { return *points[k]; }, classify);
}

bool CGeoPolygon::BooleanOp(int code, const CGeoPolygon& other, CGeoPointList<CGeoPolygon>& out) const {
    out.RemoveAll();
    int16_t keepOwn = 0, keepOther = 0;
    switch (code) {
    case GEO_UNION:
        keepOwn = GEO_OUTSIDE;
        keepOther = GEO_OUTSIDE;
        break;
    case GEO_INTERSECTION:
        keepOwn = GEO_INSIDE;
        keepOther = GEO_INSIDE;
        break;
    case GEO_DIFFERENCE:
        keepOwn = GEO_OUTSIDE;
        keepOther = GEO_INSIDE;
        break;
    default:
        return false;
    }

    try {
        // s shares other's point objects; it runs with this polygon for union
        // and intersection, against it for the difference.
        CGeoPolygon s;
        // Pieces join only where one ends and the next starts, so s must run the right way. For
        // the difference of squares 0..2 and 1..3, the own piece ending at (1,2) goes on with
        // (1,2), (1,1) and then (1,1), (2,1) of the turned outline.
        bool sameOrder = other.GetOrientation() == GetOrientation();
        if (code == GEO_DIFFERENCE) sameOrder = !sameOrder;
        const auto& otherItems = other.GetVertices().Items();
        if (sameOrder) {
            for (auto it = otherItems.begin(); it != otherItems.end(); ++it)
                if (!s.AddVertex(*it)) return false;
        } else {
            for (auto it = otherItems.rbegin(); it != otherItems.rend(); ++it)
                if (!s.AddVertex(*it)) return false;
        }

        CGeoPointList<CGeoVertex> ownCrossings, otherCrossings;
        // The edge indexes in the second list count along s, not along other, which may run the
        // opposite way; so s is the outline to split below.
        if (!FindOutlineIntersections(s, ownCrossings, otherCrossings)) return false;

        CGeoPointList<CGeoShape> kept;
        auto keepFragments = [&](const CGeoShape& outline, const CGeoShape& wholeCopySource,
                                 CGeoPointList<CGeoVertex>& crossings, const CGeoPolygon& against,
                                 int16_t keepClass) {
            auto keepIf = [&](const std::shared_ptr<CGeoShape>& fragment) {
                const int16_t c = against.ClassifyPolygon(*fragment);
                // Boundary pieces are kept from both outlines; the extraction drops an outline
                // that comes out twice. Answers of -1 and 0 drop the piece.
                if (c == keepClass || c == GEO_BOUNDARY) return kept.AddTail(fragment) != nullptr;
                return true;
            };
            if (crossings.GetCount() > 0) {
                CGeoPointList<CGeoShape> fragments;
                if (!outline.MergeIntersections(crossings, fragments)) return false;
                for (const auto& fragment : fragments.Items())
                    if (!keepIf(fragment)) return false;
                return true;
            }
            // Without crossings the outline is judged in one piece. A closed copy needs no partner
            // in the chaining, so its direction does not matter there and other can stand in for
            // s.
            auto whole = std::make_shared<CGeoPolygon>();
            if (!whole->CopyFrom(wholeCopySource)) return false;
            return keepIf(whole);
        };
        if (!keepFragments(*this, *this, ownCrossings, s, keepOwn)) return false;
        if (!keepFragments(s, other, otherCrossings, *this, keepOther)) return false;

        if (!kept.ExtractPolygons(out)) {
            out.RemoveAll();
            return false;
        }
    } catch (const std::bad_alloc&) {
        out.RemoveAll();
        return false;
    }
    return true;
}

// Starts a chain at each free fragment in turn and appends fragments that begin where it ends.
// True means that nothing failed, not that every fragment found a place. After false, out may hold
// some polygons.
bool ExtractFragmentPolygons(CGeoPointList<CGeoShape>& fragments, CGeoPointList<CGeoPolygon>& out) {
    out.RemoveAll();
    const auto& items = fragments.Items();
    if (items.empty()) return true;
    try {
        std::vector<const CGeoShape*> frag;
        frag.reserve(items.size());
        for (const auto& f : items)
            frag.push_back(f.get());
        const int m = static_cast<int>(frag.size());
        // Taken marks the chain being built. It turns to Used when the chain closes, or back to
        // Free when it is given up, so that later starts can still take those fragments.
        enum class State { Free, Taken, Used };
        std::vector<State> state(m, State::Free);

        for (int first = 0; first < m; ++first) {
            if (state[first] != State::Free) continue;
            auto q = std::make_shared<CGeoPolygon>();
            std::vector<int> taken{first};
            state[first] = State::Taken;
            if (!AppendFragment(*q, *frag[first])) return false;

            bool closed = IsClosed(*q);
            // An empty fragment stops here, so the loop below can rely on the chain having a last
            // point.
            bool givenUp = q->GetCount() == 0;
            // Every scan that does not give up takes at least one free
            // fragment, so m scans are the most a chain can need.
            for (int scans = 0; !closed && !givenUp; ++scans) {
                if (scans >= m) {
                    givenUp = true;
                    break;
                }
                bool appended = false;
                // The list need not be in chain order, so one scan may not do. With (1,2)..(2,1),
                // (1,1)..(1,2) and (2,1)..(1,1), the first scan passes over the second fragment
                // and takes the third; the next scan takes the second and closes at (1,2).
                for (int g = first + 1; g < m && !closed; ++g) {
                    if (state[g] != State::Free) continue;
                    const auto& gv = frag[g]->GetVertices().Items();
                    if (gv.empty()) continue;
                    if (!SameWithinTolerance(*gv.front(), *q->GetVertices().Items().back())) continue;
                    if (!AppendFragment(*q, *frag[g])) return false;
                    state[g] = State::Taken;
                    taken.push_back(g);
                    appended = true;
                    closed = IsClosed(*q);
                }
                if (!closed && !appended) givenUp = true;
            }

            if (givenUp) {
                for (int t : taken)
                    state[t] = State::Free;
                continue;
            }
            for (int t : taken)
                state[t] = State::Used;
            // A path there and back, A B A, closes with three points but has an area of 0 and is
            // dropped.
            if (q->GetCount() > 2 && q->GetSignedArea() != 0.0 && !IsInResult(out, *q))
                if (!out.AddTail(q)) return false;
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}
