#include "recognition/ObjectSegmentation.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>
#include <vector>

#include "geometry/Geometry.h"
#include "platform/Messages.h"
#include "recognition/SketchObject.h"
#include "settings/Settings.h"

namespace {

constexpr int Retired = 99;

bool Same(const PPoint& a, const PPoint& b) {
    return a.X == b.X && a.Y == b.Y;
}

// The point next to the first or the last point; the end itself for a
// segment of one point.
const PPoint& SecondHead(const CSegment& s) {
    return s.m_PointList.size() >= 2 ? *std::next(s.m_PointList.begin()) : s.m_PointList.front();
}
const PPoint& SecondTail(const CSegment& s) {
    return s.m_PointList.size() >= 2 ? *std::prev(s.m_PointList.end(), 2) : s.m_PointList.back();
}

SegmentLink MakeLink(int index, const PPoint& p) {
    return SegmentLink{index, p.X, p.Y};
}

// Drops the retired segments; answers whether any went.
bool EraseRetired(std::vector<CSegment>& segments) {
    const auto before = segments.size();
    std::erase_if(segments, [](const CSegment& s) { return s.m_Type == Retired; });
    return segments.size() != before;
}

// Segments of one point go, and closed ones of two; a closed one of three
// is opened.
void DropDegenerateSegments(std::vector<CSegment>& segments) {
    for (int s = static_cast<int>(segments.size()) - 1; s >= 0; --s) {
        CSegment& seg = segments[s];
        const int n = seg.CleanSegment(0);
        if (n <= 1) {
            segments.erase(segments.begin() + s);
            continue;
        }
        if (!Same(seg.m_PointList.front(), seg.m_PointList.back())) continue;
        if (n == 2) {
            segments.erase(segments.begin() + s);
        } else if (n == 3) {
            seg.m_PointList.pop_back();
            seg.m_Rect = CRect();
            seg.m_Centroid = CPoint();
        }
    }
}

// The strokes cut at their nodes into segments numbered on from number,
// not yet cleaned; answers the last number given.
int CutStrokes(CSObject& object, int number) {
    object.m_Segments.clear();
    for (const StrokePtr& stroke : object.m_StrokeList) {
        if (stroke->m_PointList.empty()) continue;
        stroke->TrimClosedEnd();
        stroke->FrontFlag() |= PF_NODE;
        stroke->BackFlag() |= PF_NODE;
        CSegment current;
        bool first = true;
        for (const PPoint& p : stroke->m_PointList) {
            current.m_PointList.push_back(p);
            if (first) {
                first = false;
                continue;
            }
            if (!(p.Flag & PF_NODE)) continue;
            current.m_Number = ++number;
            current.m_pStroke = stroke.get();
            current.m_pObject = &object;
            current.m_Type = -1;
            object.m_Segments.push_back(std::move(current));
            current = CSegment();
            current.m_PointList.push_back(p);
        }
    }
    return number;
}

// The distance from p to the polyline of s.
double DistanceToSegment(const PPoint& p, const CSegment& s) {
    double best = 1e300;
    for (auto a = s.m_PointList.begin(); std::next(a) != s.m_PointList.end(); ++a) {
        const PPoint& b = *std::next(a);
        const double dx = double(b.X) - a->X, dy = double(b.Y) - a->Y, squared = dx * dx + dy * dy;
        const double t =
            squared > 0
                ? std::clamp(((double(p.X) - a->X) * dx + (double(p.Y) - a->Y) * dy) / squared, 0.0, 1.0)
                : 0.0;
        best = std::min(best, std::hypot(a->X + t * dx - p.X, a->Y + t * dy - p.Y));
    }
    return best;
}

// a and b join the same two different nodes, and every point of each lies
// within reach of the other.
bool RunsBeside(const CSegment& a, const CSegment& b, int reach) {
    if (a.m_PointList.size() < 2 || b.m_PointList.size() < 2) return false;
    const PPoint& a0 = a.m_PointList.front();
    const PPoint& a1 = a.m_PointList.back();
    const PPoint& b0 = b.m_PointList.front();
    const PPoint& b1 = b.m_PointList.back();
    if (Same(a0, a1)) return false;
    if (!((Same(a0, b0) && Same(a1, b1)) || (Same(a0, b1) && Same(a1, b0)))) return false;
    for (const PPoint& p : b.m_PointList)
        if (DistanceToSegment(p, a) > reach) return false;
    for (const PPoint& p : a.m_PointList)
        if (DistanceToSegment(p, b) > reach) return false;
    return true;
}

// Some stroke has points at more than one place.
bool HasDrawnExtent(const CSObject& object) {
    for (const StrokePtr& stroke : object.m_StrokeList)
        for (const PPoint& p : stroke->m_PointList)
            if (!Same(p, stroke->m_PointList.front())) return true;
    return false;
}

} // namespace

int SortRegionsByArea(std::list<CSRegion>& regions) {
    regions.sort([](CSRegion& a, CSRegion& b) { return a.GetArea() > b.GetArea(); });
    return static_cast<int>(regions.size());
}

void CSObject::ClearStrokeMarks() {
    // Strokes carry no mark of their own beyond their points' flags; the
    // object's flag is the mark.
    m_Segmented = 0;
}

int CSObject::UpdateSegmentation(int number) {
    if (number < 0) {
        ShowMessage("Error in: CSObject::UpdateSegmentation!\nBad argument");
        number = 0;
    }
    ClearStrokeMarks();
    const int first = number;
    number = CutStrokes(*this, first);

    if (!m_Segments.empty()) CleanUpConnections();
    if (m_Segments.empty() && HasDrawnExtent(*this)) {
        // The ends of a stroke shorter than the vicinity (a dot, a tick)
        // meet each other, and with them the stroke vanishes. Such a stroke
        // is a short line: it keeps its segments as drawn.
        number = CutStrokes(*this, first);
        DropDegenerateSegments(m_Segments);
    }
    if (!m_Segments.empty()) UpdateConnections();
    if (!m_Segments.empty()) CleanSpikes();
    if (!m_Segments.empty()) SegmentsReady();
    if (!m_Segments.empty()) CleanSegmentPoints();
    if (!m_Segments.empty()) UpdateSegmentTypes();
    m_SegmentCount = static_cast<int>(m_Segments.size());

    if (!m_Segments.empty())
        UpdateGeometry();
    else
        RemoveAllElements();
    return number;
}

void CSObject::CleanUpConnections() {
    if (m_Segments.empty()) {
        ShowMessage("Error in: CSObject::CleanUpConnections()\nNo Segments in Array");
        return;
    }
    std::vector<ConnectionNode> nodes;
    for (int s = 0; s < static_cast<int>(m_Segments.size()); ++s)
        for (auto it = m_Segments[s].m_PointList.begin(); it != m_Segments[s].m_PointList.end(); ++it)
            if (it->Flag & PF_NODE) nodes.push_back({*it, s, it});
    if (nodes.empty()) {
        ShowMessage("Error in: CSObject::CleanUpConnections()\nThere are no Nodes!");
        return;
    }

    // Ends that lie within the vicinity square of a node meet there. The
    // records keep the coordinates they were found with, so a chain of
    // nodes is not pulled along step by step.
    const int v = GetSettings().VicinityThreshold;
    for (size_t n = 0; n < nodes.size(); ++n) {
        const PPoint& N = nodes[n].Point;
        std::vector<size_t> collected;
        bool otherPlace = false;
        for (size_t k = 0; k < nodes.size(); ++k) {
            if (k == n) continue;
            const PPoint& K = nodes[k].Point;
            const bool inSquare = K.X >= N.X - v && K.X < N.X + v && K.Y >= N.Y - v && K.Y < N.Y + v;
            if (Same(K, N) || inSquare) {
                collected.push_back(k);
                if (!Same(K, N)) otherPlace = true;
            }
        }
        if (!otherPlace) continue;
        collected.push_back(n);
        double sx = 0, sy = 0;
        for (size_t k : collected) {
            sx += nodes[k].Point.X;
            sy += nodes[k].Point.Y;
        }
        const double count = static_cast<double>(collected.size());
        const auto mx = static_cast<int32_t>(sx / count + 0.5);
        const auto my = static_cast<int32_t>(sy / count - 0.5);
        for (size_t k : collected) {
            nodes[k].Position->X = mx;
            nodes[k].Position->Y = my;
        }
    }

    DropDegenerateSegments(m_Segments);

    for (CSegment& seg : m_Segments)
        seg.m_Joined = 0;

    // A segment that runs along another one with the same ends, or inside
    // it, is drawn twice: the copy goes. A segment that has gone retires
    // nothing, so of two identical segments one stays: otherwise a line
    // drawn twice would vanish, and with it, as its last segments, the
    // object's strokes.
    const int count = static_cast<int>(m_Segments.size());
    for (int i = 0; i < count; ++i)
        for (int j = 0; j < count; ++j) {
            if (m_Segments[i].m_Type == Retired) break;
            if (i == j || m_Segments[j].m_Type == Retired) continue;
            if (m_Segments[i].CompareSegment(m_Segments[j]) != 0) m_Segments[j].m_Type = Retired;
        }
    // So is one that runs between the same two nodes as another, never
    // farther from it than the vicinity: where the strokes of a join overlap
    // the two pieces between the join's nodes would enclose only the sliver
    // between them, and the outline traced round that sliver would cut the
    // shape's own outline away.
    for (int i = 0; i < count; ++i)
        for (int j = i + 1; j < count; ++j) {
            if (m_Segments[i].m_Type == Retired) break;
            if (m_Segments[j].m_Type == Retired) continue;
            if (RunsBeside(m_Segments[i], m_Segments[j], v)) m_Segments[j].m_Type = Retired;
        }
    EraseRetired(m_Segments);
}

void CSObject::UpdateConnections() {
    const int count = static_cast<int>(m_Segments.size());
    for (int s = 0; s < count; ++s) {
        CSegment& S = m_Segments[s];
        S.m_HeadList.clear();
        S.m_TailList.clear();
        if (S.m_Type == Retired || S.m_PointList.empty()) continue;
        const PPoint& H = S.m_PointList.front();
        const PPoint& T = S.m_PointList.back();
        for (int g = 0; g < count; ++g) {
            const CSegment& G = m_Segments[g];
            if (g == s || G.m_Type == Retired || G.m_PointList.empty()) continue;
            const PPoint& gFirst = G.m_PointList.front();
            const PPoint& gLast = G.m_PointList.back();
            if (Same(gFirst, H)) S.m_HeadList.push_back(MakeLink(g, SecondHead(G)));
            if (Same(gLast, H)) S.m_HeadList.push_back(MakeLink(g, SecondTail(G)));
            if (Same(gFirst, T)) S.m_TailList.push_back(MakeLink(g, SecondHead(G)));
            if (Same(gLast, T)) S.m_TailList.push_back(MakeLink(g, SecondTail(G)));
        }
    }
}

void CSObject::CleanSpikes() {
    if (m_Segments.empty()) {
        ShowMessage("Error in: CSObject::CleanSpikes()\nNo Segments in Array");
        return;
    }
    const double minLength = GetSettings().MinSegmentLength2;
    bool deleted = false;
    for (CSegment& s : m_Segments)
        if (s.m_Type == 1 && s.GetLength() <= minLength) {
            s.m_Type = Retired;
            deleted = true;
        }
    if (deleted) {
        EraseRetired(m_Segments);
        UpdateConnections();
    }
}

void CSObject::SegmentsReady() {
    if (m_Segments.empty()) {
        ShowMessage("Error in: CSObject::SegmentsReady()\nNo Segments in Array");
        return;
    }
    // Chains through nodes where only two segments meet become one segment.
    for (size_t r = 0; r < m_Segments.size(); ++r) {
        CSegment& R = m_Segments[r];
        if (R.m_PointList.empty() || Same(R.m_PointList.front(), R.m_PointList.back())) continue;
        if (R.m_TailList.size() == 1 && m_Segments[R.m_TailList.front().Index].m_Type != Retired) {
            CSegment& Q = m_Segments[R.m_TailList.front().Index];
            if (Same(R.m_PointList.back(), Q.m_PointList.front())) {
                Q.InsertBefore(R);
            } else {
                R.Reverse();
                Q.AddSegment(R);
            }
            R.m_Type = Retired;
            UpdateConnections();
        } else if (R.m_HeadList.size() == 1 && m_Segments[R.m_HeadList.front().Index].m_Type != Retired) {
            CSegment& Q = m_Segments[R.m_HeadList.front().Index];
            if (Same(R.m_PointList.front(), Q.m_PointList.front())) {
                R.Reverse();
                Q.InsertBefore(R);
            } else {
                Q.AddSegment(R);
            }
            R.m_Type = Retired;
            UpdateConnections();
        }
    }
    if (EraseRetired(m_Segments)) UpdateConnections();
}

void CSObject::CleanSegmentPoints() {
    if (m_Segments.empty()) {
        ShowMessage("Error in: CSObject::CleanSegments()\nNo Segments in Array");
        return;
    }
    for (CSegment& s : m_Segments)
        s.CleanSegment(0);
}

void CSObject::UpdateSegmentTypes() {
    for (CSegment& s : m_Segments)
        s.GetSegmentType();
}

void CSObject::ReverseSegment(std::vector<CSegment>& segments, int index) {
    CSegment& s = segments[index];
    std::swap(s.m_HeadList, s.m_TailList);
    s.Reverse();
}

void CSObject::PruneSegments(std::vector<CSegment>& segments) {
    const int count = static_cast<int>(segments.size());
    // Every pass removes at least one link while any segment hangs by one
    // end, so the passes end; a segment hanging by one end cannot lie on a
    // closed outline.
    bool again = true;
    while (again) {
        for (int s = 0; s < count; ++s) {
            CSegment& seg = segments[s];
            if (seg.GetSegmentType() != 1) continue;
            const SegmentLinkList links = seg.m_HeadList.empty() ? seg.m_TailList : seg.m_HeadList;
            for (const SegmentLink& l : links)
                if (l.Index >= 0 && l.Index < count) segments[l.Index].RemoveConnection(s);
            seg.m_HeadList.clear();
            seg.m_TailList.clear();
            seg.m_Type = 0;
        }
        again =
            std::any_of(segments.begin(), segments.end(), [](const CSegment& s) { return s.m_Type == 1; });
    }

    for (int s = 0; s < count; ++s) {
        auto linksBack = [&](const SegmentLink& l) {
            return l.Index < 0 || l.Index >= count || !segments[l.Index].IsConnectedTo(s);
        };
        segments[s].m_HeadList.remove_if(linksBack);
        segments[s].m_TailList.remove_if(linksBack);
    }

    for (CSegment& seg : segments) {
        if (seg.m_Type == 2) continue;
        const bool head = !seg.m_HeadList.empty();
        const bool tail = !seg.m_TailList.empty();
        seg.m_Type = head && tail ? 3 : (head || tail ? 1 : 0);
    }
}

int CSObject::IsVisitedEdge(CPoint p1, CPoint p2) {
    if (m_VisitedPointsList.empty()) {
        ShowMessage("m_VisitedPointsListis empty!");
        return 0;
    }
    for (auto it = m_VisitedPointsList.begin(); std::next(it) != m_VisitedPointsList.end(); ++it)
        if (*it == p1 && *std::next(it) == p2) return 1;
    return 0;
}

void CSObject::AddRegion(const CSegment& segment) {
    CSRegion region;
    region.AppendSegment(segment);
    // A traced outline can stop short of its start (the walk met an edge it
    // had walked already); a region's last point repeats its first, so that
    // the closing edge is there for the crossings and distances.
    PPointList& pts = region.m_PointList;
    if (pts.size() > 2 && (pts.front().X != pts.back().X || pts.front().Y != pts.back().Y)) {
        PPoint closing = pts.front();
        closing.Flag = pts.back().Flag;
        pts.push_back(closing);
    }
    m_Regions.push_back(std::move(region));
}

void CSObject::MoveLargestRegionFirst() {
    if (m_Regions.size() < 2) return;
    auto largest = m_Regions.begin();
    for (auto it = m_Regions.begin(); it != m_Regions.end(); ++it)
        if (it->GetArea() > largest->GetArea()) largest = it;
    m_Regions.splice(m_Regions.begin(), m_Regions, largest);
}

void CSObject::MarkInnerRegions() {
    for (CSRegion& r : m_Regions)
        r.m_Inner = 0;
    for (auto r = m_Regions.begin(); r != m_Regions.end(); ++r)
        for (auto o = m_Regions.begin(); o != m_Regions.end(); ++o)
            if (o != r && o->IsInside(*r, 0) != 0) {
                r->m_Inner = 1;
                break;
            }
    MoveLargestRegionFirst();
    if (!m_Regions.empty()) m_Regions.front().m_Inner = 0;
}

namespace {

// One tracing of a closed outline through the working segment graph.
struct TraceResult {
    CSegment chain;
    std::vector<int> visited;
};

} // namespace

int CSObject::CleanSegments() {
    m_SavedRegions.clear();
    m_Regions.clear();
    if (m_Segments.empty()) return -1;
    std::vector<CSegment> work = m_Segments;
    const int count = static_cast<int>(work.size());

    PruneSegments(work);

    for (CSegment& seg : work) {
        if (seg.m_Type != 2) continue;
        if (!seg.m_HeadList.empty() || !seg.m_TailList.empty()) {
            seg.m_Type = 3;
            continue;
        }
        CSegment copy = seg;
        copy.ResetAttributes();
        copy.CleanSegment(1);
        if (copy.GetCount() > 3) AddRegion(copy);
    }

    // The segments the walks reverse, in order, so that the graph can be
    // put back as it was before them.
    std::vector<int> reversed;
    auto reverse = [&](int index) {
        ReverseSegment(work, index);
        reversed.push_back(index);
    };
    // avoidBack: a segment that leads straight back to where the current
    // one began, or one walked already, is taken only when no other is
    // linked.
    auto trace = [&](int start, bool avoidBack) {
        TraceResult result;
        m_VisitedPointsList.clear();
        int current = start;
        CPoint O = work[current].m_PointList.front().Pt();
        CPoint Q = work[current].m_PointList.back().Pt();
        m_VisitedPointsList.push_back(O);
        // Each step walks a segment in one direction; there are at most two
        // per segment before a walked pair comes round again.
        int steps = 2 * count + 2;
        while (!IsVisitedEdge(O, Q) && steps-- > 0) {
            m_VisitedPointsList.push_back(Q);
            result.chain.AddSegment(work[current]);
            result.visited.push_back(current);

            CSegment& cur = work[current];
            int next = -1;
            if (cur.m_TailList.size() == 1) {
                next = cur.m_TailList.front().Index;
            } else if (cur.m_PointList.size() >= 2) {
                const CPoint before = SecondTail(cur).Pt();
                const CPoint node = cur.m_PointList.back().Pt();
                const CPoint began = cur.m_PointList.front().Pt();
                auto leadsBack = [&](const SegmentLink& l) {
                    if (!avoidBack || l.Index < 0 || l.Index >= count) return false;
                    const PPointList& pts = work[l.Index].m_PointList;
                    if (pts.empty()) return false;
                    // A segment walked already, other than the start taken
                    // on from its first point (which closes the outline).
                    const std::vector<int>& walked = result.visited;
                    if (std::find(walked.begin(), walked.end(), l.Index) != walked.end())
                        return !(l.Index == start && pts.front().Pt() == node);
                    if (began == node) return false;
                    return (pts.front().Pt() == node ? pts.back().Pt() : pts.front().Pt()) == began;
                };
                const bool onward = std::any_of(cur.m_TailList.begin(), cur.m_TailList.end(),
                                                [&](const SegmentLink& l) { return !leadsBack(l); });
                bool anyLeft = false;
                std::vector<std::pair<int, double>> candidates;
                std::vector<int> codes;
                for (const SegmentLink& l : cur.m_TailList) {
                    if (onward && leadsBack(l)) continue;
                    double angle = 0;
                    const int code = GetIntersectionAngle(before, node, CPoint(l.X, l.Y), angle);
                    candidates.emplace_back(l.Index, angle);
                    codes.push_back(code);
                    if (code < 0) anyLeft = true;
                }
                double best = anyLeft ? 0.0 : 180.0;
                for (size_t k = 0; k < candidates.size(); ++k) {
                    if (anyLeft) {
                        if (codes[k] < 0 && candidates[k].second > best) {
                            best = candidates[k].second;
                            next = candidates[k].first;
                        }
                    } else if (candidates[k].second < best) {
                        best = candidates[k].second;
                        next = candidates[k].first;
                    }
                }
            }
            if (next < 0 || next >= count) next = current; // walk back along it
            if (next == current || !Same(work[next].m_PointList.front(), work[current].m_PointList.back()))
                reverse(next);
            O = Q;
            Q = work[next].m_PointList.back().Pt();
            current = next;
        }
        return result;
    };

    // Each round takes its start segment (and every segment of the winning
    // outline) out of the graph, so there are at most as many rounds as
    // segments.
    for (int round = 0; round <= count; ++round) {
        int start = -1;
        int firstType3 = -1;
        int leastLeft = 0x7FFF;
        int leastCentroidX = 0x7FFF;
        for (int s = 0; s < count; ++s) {
            if (work[s].m_Type != 3) continue;
            if (firstType3 < 0) firstType3 = s;
            const CRect box = work[s].GetBoundingRect();
            if (box.left <= leastLeft) {
                leastLeft = box.left;
                const CPoint c = work[s].GetCentroid();
                if (c.x < leastCentroidX) {
                    leastCentroidX = c.x;
                    start = s;
                }
            }
        }
        if (firstType3 < 0) break;
        // Beyond the usual sheet no segment may beat the start values.
        if (start < 0) start = firstType3;

        const PPoint P0 = work[start].m_PointList.front();
        auto bothWays = [&](bool avoidBack, TraceResult& pass1, TraceResult& pass2) -> TraceResult& {
            pass1 = trace(start, avoidBack);
            if (Same(work[start].m_PointList.front(), P0)) reverse(start);
            pass2 = trace(start, avoidBack);
            return pass2.chain.GetArea() > pass1.chain.GetArea() ? pass2 : pass1;
        };
        auto closed = [](const TraceResult& t) {
            return !t.chain.m_PointList.empty() &&
                   Same(t.chain.m_PointList.front(), t.chain.m_PointList.back());
        };
        reversed.clear();
        TraceResult pass1, pass2, pass3, pass4;
        // Walked along some segment twice: doubled back on itself.
        auto twice = [](const TraceResult& t) {
            std::vector<int> v = t.visited;
            std::sort(v.begin(), v.end());
            return std::adjacent_find(v.begin(), v.end()) != v.end();
        };
        TraceResult* winner = &bothWays(false, pass1, pass2);
        if (!closed(*winner) || twice(*winner)) {
            // The walk stopped short of its start, or came round only by
            // walking back along a segment it had walked: it turned into a
            // second segment between the two nodes of the one it came along
            // (an overshooting join whose end lies on the next stroke, or a
            // small loop where two stroke ends cross), and so came back to
            // a node it had passed. Walked again, from the graph as it was,
            // without such turns while another way is linked; that outline
            // wins when it comes round and is larger.
            const std::vector<int> first = reversed;
            for (auto it = first.rbegin(); it != first.rend(); ++it)
                ReverseSegment(work, *it);
            reversed.clear();
            TraceResult& again = bothWays(true, pass3, pass4);
            if (closed(again) && again.chain.GetArea() > winner->chain.GetArea()) {
                winner = &again;
            } else {
                for (auto it = reversed.rbegin(); it != reversed.rend(); ++it)
                    ReverseSegment(work, *it);
                for (int index : first)
                    ReverseSegment(work, index);
            }
        }
        // A closed segment that hangs only on the outline about to be taken
        // (the other loop of a figure-eight through one node, or the whole
        // loop beside a hook that closed on itself where two strokes join)
        // is left free by it, and is an outline of its own, as a free
        // closed segment is.
        auto isClosed = [](const CSegment& seg) {
            return seg.m_PointList.size() >= 2 && Same(seg.m_PointList.front(), seg.m_PointList.back());
        };
        auto onOutline = [&](int s) {
            return std::find(winner->visited.begin(), winner->visited.end(), s) != winner->visited.end();
        };
        std::vector<int> hanging;
        for (int s = 0; s < count; ++s) {
            if (!isClosed(work[s]) || onOutline(s)) continue;
            auto toOutline = [&](const SegmentLink& l) { return onOutline(l.Index); };
            if (std::any_of(work[s].m_HeadList.begin(), work[s].m_HeadList.end(), toOutline) ||
                std::any_of(work[s].m_TailList.begin(), work[s].m_TailList.end(), toOutline))
                hanging.push_back(s);
        }
        for (int v : winner->visited)
            for (int s = 0; s < count; ++s)
                if (s != v) work[s].RemoveConnection(v);
        if (winner->chain.CleanSegment(1) > 3) AddRegion(winner->chain);
        for (int s : hanging) {
            if (!work[s].m_HeadList.empty() || !work[s].m_TailList.empty()) continue;
            CSegment copy = work[s];
            copy.ResetAttributes();
            copy.CleanSegment(1);
            if (copy.GetCount() > 3) AddRegion(copy);
        }
        PruneSegments(work);
    }

    MarkInnerRegions();

    if (!m_Regions.empty()) {
        const CPendrixSettings& app = GetSettings();
        m_Area = 0.0;
        const double area = GetArea();
        const double hullArea = GetConvexHull().GetArea();
        const double least = std::min(hullArea * app.MinAreaQuof, area * app.MinArea);
        for (auto it = m_Regions.end(); it != m_Regions.begin();) {
            --it;
            const double a = it->GetArea();
            if (a < least) {
                m_Area -= a;
                it = m_Regions.erase(it);
            }
        }
        for (CSRegion& r : m_Regions) {
            r.UpdatePointArray();
            r.SetPointMark(true);
        }
    }
    SortRegionsByArea(m_Regions);
    for (const CSRegion& r : m_Regions)
        m_SavedRegions.push_back(r);
    return static_cast<int>(m_Regions.size());
}
