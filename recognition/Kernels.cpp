#include "recognition/Kernels.h"

#include <vector>

#include "geometry/Geometry.h"
#include "platform/Messages.h"
#include "recognition/SketchObject.h"
#include "recognition/SuperSegments.h"
#include "settings/Settings.h"

namespace {

// The buffer outline of a kernel is drawn in this colour (RGB(200, 183, 0)).
constexpr Color KernelBufferColor = 0x00B7C8;
constexpr int KernelBufferWidth = 2;

// Kernels that lost all but one point (joined into another, trimmed away)
// are no lines any more.
int DeleteDegenerate(std::list<CSLine>& kernels) {
    for (auto it = kernels.end(); it != kernels.begin();) {
        --it;
        if (it->m_PointList.size() < 2) it = kernels.erase(it);
    }
    return static_cast<int>(kernels.size());
}

CSLine PieceOf(const std::vector<PPoint>& points) {
    CSLine piece;
    piece.m_PointList.assign(points.begin(), points.end());
    return piece;
}

// The pieces of one kernel of more than two points, cut where it turns by
// more than the deflection limit; the edge across the turn is dropped.
void SplitAtSharpTurns(const CSLine& kernel, double maxDeflection, std::list<CSLine>& pieces) {
    // A point repeated at once (a node the kernel passes twice) makes no
    // turn: the line goes on from the point once.
    std::vector<PPoint> pts;
    for (const PPoint& p : kernel.m_PointList)
        if (pts.empty() || pts.back().Pt() != p.Pt()) pts.push_back(p);
    const size_t n = pts.size();
    if (n < 2) {
        // One spot only: a kernel of no length, which the length check
        // takes away.
        pieces.push_back(PieceOf({pts.front(), pts.front()}));
        return;
    }
    std::vector<PPoint> piece{pts[0], pts[1]};
    size_t j = 2; // S of the triple (P, R, S)
    while (j < n) {
        double angle = 0.0;
        const int code = GetIntersectionAngle(pts[j - 2].Pt(), pts[j - 1].Pt(), pts[j].Pt(), angle);
        // A centre line of hand-drawn strokes can step back on itself by a
        // unit or two: that is a turn of 180 degrees, the sharpest of all,
        // and splits the kernel like any turn above the limit.
        if (code < -1 || code > 2) {
            ShowMessage("Error in: CheckKernels()\nWe get something weird back from GetIntersection Angle");
            ++j;
            continue;
        }
        if (angle > maxDeflection) {
            if (piece.size() >= 2) pieces.push_back(PieceOf(piece));
            piece.clear();
            piece.push_back(pts[j]);
            if (j + 1 < n) piece.push_back(pts[j + 1]);
            j += 2;
            continue;
        }
        piece.push_back(pts[j]);
        ++j;
    }
    if (piece.size() >= 2) pieces.push_back(PieceOf(piece));
}

} // namespace

int MergeCloseKernels(std::list<CSLine>& kernels) {
    for (auto a = kernels.begin(); a != kernels.end(); ++a)
        for (auto b = std::next(a); b != kernels.end(); ++b)
            if (a->m_PointList.size() > 1 && b->m_PointList.size() > 1) a->IsCloseTo(*b);
    CombineKernels(kernels);
    return 0;
}

int SimplifyKernels(std::list<CSLine>& kernels, int mode) {
    int changed = 0;
    for (CSLine& k : kernels) {
        const size_t before = k.m_PointList.size();
        k.Simplify(mode);
        if (k.m_PointList.size() != before) ++changed;
    }
    return changed;
}

int CheckKernels(std::list<CSLine>& kernels) {
    const double maxDeflection = GetSettings().MaxKernelDeflection;
    std::list<CSLine> rebuilt;
    bool madePieces = false;
    for (const CSLine& k : kernels) {
        if (k.m_PointList.size() <= 2) {
            rebuilt.push_back(k);
            continue;
        }
        std::list<CSLine> pieces;
        SplitAtSharpTurns(k, maxDeflection, pieces);
        if (!pieces.empty()) madePieces = true;
        rebuilt.splice(rebuilt.end(), pieces);
    }
    if (!madePieces) return 0;
    kernels = std::move(rebuilt);
    return static_cast<int>(kernels.size());
}

int RemoveShortKernels(std::list<CSLine>& kernels, double leastLength) {
    for (auto it = kernels.end(); it != kernels.begin();) {
        --it;
        if (it->GetLength() <= leastLength) it = kernels.erase(it);
    }
    return static_cast<int>(kernels.size());
}

int CombineKernels(std::list<CSLine>& kernels) {
    for (auto a = kernels.begin(); a != kernels.end(); ++a)
        for (auto b = std::next(a); b != kernels.end(); ++b)
            if (a->m_PointList.size() > 1 && !b->m_PointList.empty()) a->Combine(&*b);
    return DeleteDegenerate(kernels);
}

int ConnectKernels(std::list<CSLine>& kernels) {
    for (auto a = kernels.begin(); a != kernels.end(); ++a)
        for (auto b = std::next(a); b != kernels.end(); ++b)
            a->ConnectTo(*b);
    return DeleteDegenerate(kernels);
}

int TrimKernels(std::list<CSLine>& kernels) {
    for (auto a = kernels.begin(); a != kernels.end(); ++a)
        for (auto b = std::next(a); b != kernels.end(); ++b)
            if (a->m_PointList.size() > 1 && !b->m_PointList.empty()) a->TrimAtSharedPoints(&*b);
    return DeleteDegenerate(kernels);
}

// ---- the object's kernels ----

int CSObject::BuildKernels() {
    if (m_Type != ObjLine || m_OutlineLines.empty()) return 0;
    const CPendrixSettings& app = GetSettings();
    m_Kernels.clear();

    if (m_OutlineLines.size() == 1) {
        // A single line is its own kernel; there is nothing to pair or join.
        m_Kernels.push_back(m_OutlineLines.front());
        m_Kernels.back().SetPenSize(app.m_SimpleLineWidth);
        return 1;
    }

    std::vector<int> paired(m_OutlineLines.size(), 0);
    std::list<CSLine> work;
    size_t i = 0;
    for (auto a = m_OutlineLines.begin(); a != m_OutlineLines.end(); ++a, ++i) {
        size_t j = i + 1;
        for (auto b = std::next(a); b != m_OutlineLines.end(); ++b, ++j) {
            const int ab = a->IsParallel(*b, work);
            const int ba = b->IsParallel(*a, work);
            if (ab + ba > 0) paired[i] = paired[j] = 1;
            // Extending a centre line from aligned ends can repeat its first
            // point; the repeat would read as a reversal when the kernel is
            // checked for sharp turns and cost the whole centre line.
            for (CSLine& piece : work)
                piece.Clean(0);
            m_Kernels.splice(m_Kernels.end(), work);
        }
    }
    i = 0;
    for (auto a = m_OutlineLines.begin(); a != m_OutlineLines.end(); ++a, ++i) {
        if (paired[i]) continue;
        m_Kernels.push_back(*a);
        m_Kernels.back().SetPenSize(app.m_SimpleLineWidth);
    }

    if (!m_Kernels.empty()) {
        MergeCloseKernels(m_Kernels);
        SimplifyKernels(m_Kernels, 1);
        CheckKernels(m_Kernels);
        RemoveShortKernels(m_Kernels, GetSettings().MinKernelLength);
        CombineKernels(m_Kernels);
        ConnectKernels(m_Kernels);
        TrimKernels(m_Kernels);
        SortLinesByLength(m_Kernels);
    }
    if (m_Kernels.empty()) {
        // Every piece was too short to keep (two strokes that run side by
        // side for a few units only, a small cross): the lines as drawn
        // stand for the object, as a single line does.
        for (const CSLine& l : m_OutlineLines) {
            m_Kernels.push_back(l);
            m_Kernels.back().SetPenSize(app.m_SimpleLineWidth);
        }
    }
    return static_cast<int>(m_Kernels.size());
}

void CSObject::MakeRegionsFromLines() {
    if (m_Kernels.empty() || m_Type == ObjRegion) return;
    m_Regions.clear();
    for (CSLine& k : m_Kernels) {
        k.BuildBuffer();
        m_Regions.push_back(k.GetBufferRegion());
    }
}

void CSObject::DrawKernels(Canvas& dc, Color color, int width, int flag) {
    for (CSLine& k : m_Kernels)
        k.Draw(dc, color, width, flag != 0);
}

void CSObject::DrawKernelBuffers(Canvas& dc) {
    if (m_Type == ObjRegion) return;
    for (CSLine& k : m_Kernels)
        k.Draw(dc, KernelBufferColor, KernelBufferWidth);
}
