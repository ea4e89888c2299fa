/*
 * Turns the linked segments of a drawn object into outline lines and tests whether points lie
 * inside the object. GetOutlineLines works on a copy of the segments: the vector form of
 * GetSuperSegments walks their links into chains, the list form then joins chains whose ends lie
 * near each other, and the lines not dropped as short are stored, longest first. The vector form
 * steers by m_Type, which it rewrites as it retires segments, and asks GetPreferedSegment at nodes
 * with several ways on.
 */
#include "recognition/SuperSegments.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

#include "geometry/Geometry.h"
#include "platform/Messages.h"
#include "recognition/SketchObject.h"
#include "settings/Settings.h"

namespace {

// Inside the square of half-size r around centre: lower bounds included,
// upper bounds excluded.
bool IsWithin(CPoint p, CPoint centre, int r) {
    // The square is lopsided, so swapping p and centre can change the answer: with r = 4, x = 6
    // around 10 passes, but x = 10 around 6 does not.
    return p.x >= centre.x - r && p.x < centre.x + r && p.y >= centre.y - r && p.y < centre.y + r;
}

bool IsValidIndex(const std::vector<CSegment>& segments, int index) {
    return index >= 0 && static_cast<size_t>(index) < segments.size();
}

// Walks a segment the other way: its points and its two link lists.
void ReverseInArray(CSegment& s) {
    std::swap(s.m_HeadList, s.m_TailList);
    s.Reverse();
}

// Removes every link to segment index from the other segments.
void Disconnect(std::vector<CSegment>& segments, int index) {
    // The segment's own lists are left alone: a chain that has just taken it still follows them to
    // the next node.
    for (size_t j = 0; j < segments.size(); ++j)
        if (static_cast<int>(j) != index) segments[j].RemoveConnection(index);
}

bool HasType(const std::vector<CSegment>& segments, int type) {
    return std::any_of(segments.begin(), segments.end(),
                       [type](const CSegment& s) { return s.m_Type == type; });
}

// Without open chain ends left, closed and doubly linked segments become
// chain starts.
void PromoteWhenNoChainStart(std::vector<CSegment>& segments) {
    // Rings wait while a type 1 is left, so open outlines are walked from their ends. Score reads
    // the type too, so a promoted segment then gets the PartClosedRedFact factor.
    if (HasType(segments, 1)) return;
    for (CSegment& s : segments)
        if (s.m_Type == 2 || s.m_Type == 3) s.m_Type = 1;
}

// Score of a candidate: its closeness to the wanted direction, reduced for
// short candidates and for candidates that end freely.
double Score(const SegmentCandidate& c, double closeness) {
    const CPendrixSettings& app = GetSettings();
    double score = closeness;
    if (c.Length < app.LongSegmentLength) score *= c.Length / app.LongSegmentLength;
    if (c.Type == 1) score *= app.PartClosedRedFact;
    return score;
}

} // namespace

// Chooses in two rounds: first among candidates nearly in line with the arriving segment, then, if
// none wins, among all that do not pair up with each other. Returns the winner's Index, a place in
// the caller's segment array and not in candidates, or -1 when there is no way on.
int GetPreferedSegment(std::vector<SegmentCandidate>& candidates, CPoint /*p*/, CPoint n) {
    if (candidates.empty()) {
        ShowMessage("Error in: GetPreferedSegment()\nArray is empty!");
        return -1;
    }
    const double straight = GetSettings().StraightCondAngle;

    double best = 0.0;
    int winner = -1;
    for (size_t i = 0; i < candidates.size(); ++i) {
        const SegmentCandidate& c = candidates[i];
        if (c.Angle > straight) continue;
        // With StraightCondAngle 30, an angle of 10 scores 20 / 30 = 0.67, but only 0.33 at half
        // of LongSegmentLength, so a long candidate at 18 degrees with 12 / 30 = 0.4 beats it. An
        // angle of exactly 30 scores 0 and cannot win this round.
        const double score = Score(c, (straight - c.Angle) / straight);
        if (score > best) {
            best = score;
            winner = static_cast<int>(i);
        }
    }
    if (winner >= 0) return candidates[static_cast<size_t>(winner)].Index;

    // Candidates that continue each other straight through the node belong
    // together and are no continuation of the arriving segment.
    for (size_t a = 0; a < candidates.size(); ++a) {
        for (size_t b = 0; b < candidates.size(); ++b) {
            if (a == b) continue;
            double angle = 0.0;
            const int code = GetIntersectionAngle(CPoint(candidates[a].X, candidates[a].Y), n,
                                                  CPoint(candidates[b].X, candidates[b].Y), angle);
            if (code == 0 || angle <= straight) {
                candidates[a].Type |= StraightPairMark;
                candidates[b].Type |= StraightPairMark;
            }
        }
    }
    // Arriving on the stem of a T, the two halves of the bar pair up and nothing else is left, so
    // the chain ends at the bar instead of turning into it.
    if (std::all_of(candidates.begin(), candidates.end(),
                    [](const SegmentCandidate& c) { return (c.Type & StraightPairMark) != 0; }))
        return -1;

    best = 0.0;
    winner = -1;
    for (size_t i = 0; i < candidates.size(); ++i) {
        const SegmentCandidate& c = candidates[i];
        if (c.Type & StraightPairMark) continue;
        const double score = Score(c, (180.0 - c.Angle) / 180.0);
        if (score > best) {
            best = score;
            winner = static_cast<int>(i);
        }
    }
    for (SegmentCandidate& c : candidates)
        c.Type &= ~StraightPairMark;
    return winner >= 0 ? candidates[static_cast<size_t>(winner)].Index : -1;
}

// Replaces the array by its chains and returns their number. m_Type carries the state: 0 is passed
// through as it is, 1 may start a chain, 2 and 3 wait until no 1 is left, 5 is used up and 6 is
// already copied to the result.
int GetSuperSegments(std::vector<CSegment>& segments, CSObject* owner) {
    if (segments.empty()) {
        ShowMessage("Error in: GetSuperSegments()\nList is empty!");
        return 0;
    }
    std::vector<CSegment> supers;
    std::vector<bool> used(segments.size(), false);

    for (CSegment& s : segments) {
        if (s.m_Type != 0) continue;
        supers.push_back(s);
        s.m_Type = 6;
    }

    // Short spikes hanging off the graph are not part of any outline.
    const double minLength = GetSettings().MinSegmentLength;
    for (size_t i = 0; i < segments.size(); ++i) {
        // A spike is retired without a copy in supers, so it is gone from the result; a length
        // equal to MinSegmentLength counts as short too. Its links must go as well, or a chain
        // could still walk into it.
        if (segments[i].m_Type != 1 || segments[i].GetLength() > minLength) continue;
        Disconnect(segments, static_cast<int>(i));
        segments[i].m_Type = 5;
    }
    PromoteWhenNoChainStart(segments);

    // Every pass retires its start segment, so the loop ends.
    while (HasType(segments, 1)) {
        int start = -1;
        double longest = 0.0;
        for (size_t i = 0; i < segments.size(); ++i) {
            if (segments[i].m_Type != 1) continue;
            const double length = segments[i].GetLength();
            if (start < 0 || length > longest) {
                start = static_cast<int>(i);
                longest = length;
            }
        }
        CSegment& first = segments[static_cast<size_t>(start)];
        // Chains grow only from the tail, so a start linked at its head alone is turned round, and
        // this has to happen before it is copied into supers.
        if (first.m_TailList.empty() && !first.m_HeadList.empty()) ReverseInArray(first);
        Disconnect(segments, start);
        supers.push_back(first);
        used[static_cast<size_t>(start)] = true;
        first.m_Type = 5;
        PromoteWhenNoChainStart(segments);

        // Each step retires the segment it takes, so the chain ends.
        int current = start;
        for (;;) {
            CSegment& c = segments[static_cast<size_t>(current)];
            if (c.m_TailList.empty() || c.m_PointList.empty()) break;
            const CPoint node = c.GetTailPoint(0);
            const CPoint before = c.GetTailPoint(1);
            int next = -1;
            // A lone link is followed whatever its angle; angles are weighed only where there is a
            // choice.
            if (c.m_TailList.size() == 1) {
                next = c.m_TailList.front().Index;
            } else {
                std::vector<SegmentCandidate> candidates;
                for (const SegmentLink& link : c.m_TailList) {
                    if (!IsValidIndex(segments, link.Index)) continue;
                    double angle = 0.0;
                    const int code = GetIntersectionAngle(before, node, CPoint(link.X, link.Y), angle);
                    if (code < -1 || code > 1) continue;
                    CSegment& linked = segments[static_cast<size_t>(link.Index)];
                    candidates.push_back(
                        {link.X, link.Y, angle, linked.GetLength(), link.Index, linked.m_Type});
                }
                // Links that only turn back or lie on the node leave no
                // way on: the chain ends there.
                if (!candidates.empty()) next = GetPreferedSegment(candidates, before, node);
            }
            // A link naming no segment of the array ends the chain like a
            // missing continuation.
            if (next < 0 || !IsValidIndex(segments, next)) break;

            CSegment& x = segments[static_cast<size_t>(next)];
            // Only the start and segments without tail links are disconnected when taken, so a
            // step can still lead to a used segment. Its points are not added twice: the chain
            // ends and the remaining links to it are removed.
            if (used[static_cast<size_t>(next)]) {
                Disconnect(segments, next);
                PromoteWhenNoChainStart(segments);
                break;
            }
            if (x.m_PointList.empty()) break;
            if (x.GetHeadPoint(0) != node) ReverseInArray(x);
            supers.back().AddSegment(x);
            used[static_cast<size_t>(next)] = true;
            x.m_Type = 5;
            // In a ring the start was disconnected earlier, so the last segment finds its tail
            // list empty and the chain ends after one round.
            if (x.m_TailList.empty()) {
                Disconnect(segments, next);
                PromoteWhenNoChainStart(segments);
                break;
            }
            PromoteWhenNoChainStart(segments);
            current = next;
        }
    }

    for (CSegment& s : segments) {
        if (s.m_Type != 0) continue;
        supers.push_back(s);
        s.m_Type = 6;
    }
    if (owner)
        for (CSegment& s : supers)
            s.m_pObject = owner;
    segments = std::move(supers);
    return static_cast<int>(segments.size());
}

// Joins segments by nearness and direction of their ends, without links. Each s is put into a
// partner c or goes to the result. Everything before s is already marked, so c lies after s and
// carries the joined points on: with A, B and C end to end, A goes into B and B into C.
int GetSuperSegments(std::list<CSegment>& segments) {
    if (segments.empty()) {
        ShowMessage("Error in: GetSuperSegments()\nList is empty!");
        return 0;
    }
    const CPendrixSettings& app = GetSettings();
    const int range = app.ConnectionRange;
    const int buffer = app.BufferSquareSize;
    const double maxDeflection = app.MaxConDeflection;
    const double aperture = app.ApertureAngle;

    for (CSegment& s : segments)
        s.m_Joined = 0;
    std::list<CSegment> result;
    for (auto sIt = segments.begin(); sIt != segments.end(); ++sIt) {
        CSegment& s = *sIt;
        if (s.m_Joined) continue;
        s.m_Joined = 1;
        if (s.m_PointList.empty()) {
            result.push_back(s);
            continue;
        }
        const CPoint head = s.GetHeadPoint(0);
        const CPoint tail = s.GetTailPoint(0);
        bool taken = false;
        for (auto cIt = segments.begin(); cIt != segments.end() && !taken; ++cIt) {
            CSegment& c = *cIt;
            if (cIt == sIt || c.m_Joined || c.m_PointList.empty()) continue;
            // The first pair of ends within range decides; if its angles fail below, c is given up
            // even when another pair of ends is close as well.
            int kind = 0;
            if (IsWithin(c.GetTailPoint(0), head, range))
                kind = 1;
            else if (IsWithin(c.GetHeadPoint(0), head, range))
                kind = 2;
            else if (IsWithin(c.GetHeadPoint(0), tail, range))
                kind = 3;
            else if (IsWithin(c.GetTailPoint(0), tail, range))
                kind = 4;
            if (kind == 0) continue;

            const bool cAtTail = kind == 1 || kind == 4;
            const bool sAtHead = kind == 1 || kind == 2;
            const CPoint b = cAtTail ? c.GetTailPoint(0) : c.GetHeadPoint(0);
            const CPoint d = cAtTail ? c.GetTailPoint(1) : c.GetHeadPoint(1);
            const CPoint e = sAtHead ? head : tail;
            const CPoint f = sAtHead ? s.GetHeadPoint(1) : s.GetTailPoint(1);

            double angle = 0.0;
            const int code = GetSegmentAngle(d, b, e, f, angle);
            if (!(code == 0 || angle <= maxDeflection)) continue;
            // Between ends that almost touch, the direction of the gap says little, so it is
            // tested only outside the buffer square. That test keeps parallel segments lying side
            // by side from being joined.
            bool aligned = IsWithin(e, b, buffer);
            if (!aligned) {
                double gapAngle = 0.0;
                const int gapCode = GetIntersectionAngle(d, b, e, gapAngle);
                aligned = gapCode == 0 || gapAngle <= aperture;
            }
            if (!aligned) continue;

            // Each case brings the near ends together inside c. In kind 2 both heads meet, so c is
            // reversed before s is appended; in kind 4 both tails meet, so a reversed copy of s is
            // appended.
            switch (kind) {
            case 1:
                c.AddSegment(s);
                break;
            case 2:
                c.Reverse();
                c.AddSegment(s);
                break;
            case 3:
                c.InsertBefore(s);
                break;
            default: {
                CSegment reversed = s;
                reversed.Reverse();
                c.AddSegment(reversed);
                break;
            }
            }
            c.CleanSegment(1);
            taken = true;
        }
        if (!taken) result.push_back(s);
    }
    // Each join leaves one segment out of result, so equal sizes mean that nothing was joined; 5
    // segments with 2 joins give 3.
    if (result.size() != segments.size()) segments = std::move(result);
    return static_cast<int>(segments.size());
}

int SortLinesByLength(std::list<CSLine>& lines) {
    for (CSLine& l : lines)
        if (!l.m_PointList.empty()) l.GetLength();
    // list::sort is stable: lines of equal length keep their order.
    lines.sort([](const CSLine& a, const CSLine& b) { return a.m_Length > b.m_Length; });
    return static_cast<int>(lines.size());
}

// ---- the object's outline lines ----

int CSObject::ObjectIsConnected() {
    if (m_Segments.empty()) {
        ShowMessage("Error in: CSObject::ObjectIsConnected()()\nArray is empty!");
        return 0;
    }
    for (const CSegment& s : m_Segments)
        if (!s.m_HeadList.empty() || !s.m_TailList.empty()) return 1;
    return 0;
}

void CSObject::AddLine(const CSegment& segment) {
    CSLine line;
    line.AppendSegment(segment);
    m_OutlineLines.push_back(std::move(line));
}

// Rebuilds m_OutlineLines, or returns -1 and leaves it alone when there are no segments. The
// result is counted before short lines are left out, so it can be larger than the number of lines
// stored.
int CSObject::GetOutlineLines() {
    if (m_Segments.empty()) {
        ShowMessage("Error in: CSObject::GetOutlineLines()\nArray is empty!");
        return -1;
    }
    const CPendrixSettings& app = GetSettings();
    // The walk rewrites types, links and order, so it gets a copy and m_Segments stays as it was
    // for the next call.
    std::vector<CSegment> work = m_Segments;
    int n = static_cast<int>(work.size());
    if (ObjectIsConnected()) n = GetSuperSegments(work, this);

    std::list<CSegment> supers;
    for (int i = 0; i < n && static_cast<size_t>(i) < work.size(); ++i)
        supers.push_back(work[static_cast<size_t>(i)]);

    int result = 1;
    if (n >= 2) {
        result = GetSuperSegments(supers);
        if (result > 1) {
            const double strokeLength = GetLength();
            // With MinRatio 1.5 and a drawing 300 long, kept lines of 250 give 375, more than 300,
            // and the short ones come back; kept lines of 150 give 225 and the short ones stay
            // out.
            double kept = 0.0;
            for (CSegment& s : supers) {
                s.MarkShort(strokeLength, app.MinLength);
                if (!s.m_Short) kept += s.GetLength();
            }
            // Nor is every line of the object short: when none is left
            // (a MinLength near 1), all stay.
            if (strokeLength < app.MinRatio * kept || kept == 0.0)
                for (CSegment& s : supers)
                    s.m_Short = 0;
        }
    }

    // Pointers handed out by GetNextLine die here. The sort afterwards only relinks the list's
    // nodes, so the addresses of the new lines hold.
    m_OutlineLines.clear();
    for (CSegment& s : supers) {
        if (s.m_Short) continue;
        s.CleanSegment(1);
        AddLine(s);
    }
    SortLinesByLength(m_OutlineLines);
    return result;
}

std::list<CSRegion>& CSObject::GetLineRegions() {
    // Built on first use and then reused, so a later change to m_Kernels shows only once
    // m_BufferRegions has been emptied.
    if (m_BufferRegions.empty() && m_Type == ObjLine)
        for (const CSLine& k : m_Kernels)
            m_BufferRegions.push_back(k.GetBufferRegion());
    return m_BufferRegions;
}

int CSObject::IsInsideOutline(CPoint point, int flag) {
    if (m_Type == ObjRegion) {
        if (m_Regions.empty()) {
            ShowMessage("Error in CSObject::IsInsideOutline()\nNo region in region object");
            return 0;
        }
        for (CSRegion& r : m_Regions)
            if (r.IsPointInside(point, flag)) return 1;
        return 0;
    }
    for (CSRegion& r : GetLineRegions())
        if (r.IsPointInside(point, flag)) return 1;
    return 0;
}

int CSObject::IsInsideOutline(const CSegment& segment, int flag) {
    if (m_Regions.empty()) {
        ShowMessage("Error in: CSObject::IsInsideOutline()\nNo outline present!");
        return 0;
    }
    if (segment.m_PointList.empty()) {
        ShowMessage("Error in: CSObject::IsInsideOutline()\nSegment contains no points");
        return 0;
    }
    if (flag != 0) {
        ShowMessage("Error in: CSObject::IsInsideOutline()\nThis option is not yet implemented");
        return 0;
    }
    // The object covers every point one of its regions covers: a point
    // counts as inside when it lies inside any of them.
    std::vector<char> inside(segment.m_PointList.size(), 0);
    for (CSRegion& r : m_Regions) {
        if (r.m_PointList.empty())
            r.IsInsideOutline(segment, flag); // says that the region has no outline
        else
            r.MarkPointsInside(segment.m_PointList, inside);
    }
    const size_t count = static_cast<size_t>(std::count(inside.begin(), inside.end(), char{1}));
    if (count == 0) return 0;
    // 1 means all points are inside, 2 only some. Of 10 points, 6 in one region and the other 4 in
    // a second give 1; 7 covered altogether give 2.
    return count == inside.size() ? 1 : 2;
}

int CSObject::IsInsideOutline(const PPointList& points, int flag) {
    CSegment segment;
    segment.m_PointList = points;
    return IsInsideOutline(segment, flag);
}

// With a null position the first line is returned but position stays null, so the caller has to
// store the result there to move on. After the last line both are null; a pointer that matches no
// line gives null and is left unchanged.
CSLine* CSObject::GetNextLine(CSLine*& position) {
    if (m_OutlineLines.empty()) return nullptr;
    if (!position) return &m_OutlineLines.front();
    for (auto it = m_OutlineLines.begin(); it != m_OutlineLines.end(); ++it) {
        if (&*it != position) continue;
        const auto next = std::next(it);
        position = next == m_OutlineLines.end() ? nullptr : &*next;
        return position;
    }
    return nullptr;
}

void CSObject::DrawLine(Canvas& dc, CSLine* position, int flag) {
    if (m_OutlineLines.empty() || !position) return;
    // Only a line of this object is drawn; a stale position draws nothing.
    for (CSLine& l : m_OutlineLines)
        if (&l == position) {
            l.Draw(dc, m_Colors[2], m_LineWidth, flag != 0);
            return;
        }
}
