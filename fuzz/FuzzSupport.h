// What the fuzz targets of the readers share: views that only say they are
// there, messages dropped (they are part of reading bad files), and an
// application that never reads or writes a configuration file.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "document/NullDocumentViews.h"
#include "document/PendrixApp.h"
#include "platform/Messages.h"
#include "recognition/ObjDescription.h"
#include "relations/RelDescription.h"

// Sets up the process for a fuzz run and compares description tables. A target calls
// QuietFuzzApplication before it touches a document, then attaches a FuzzViews, which it detaches
// again before the views go out of scope. The two SameRows overloads compare tables row by row and
// rest on the byte comparisons in FuzzCompare.
struct FuzzViews : NullDocumentViews {
    bool HasActiveView() const override { return true; }
};

// Once per run, before the first input.
inline void QuietFuzzApplication() {
    struct Silent : IMessageHandler {
        MsgAnswer Show(const std::string&, MsgButtons) override { return MsgAnswer::OK; }
    };
    // Static because the handler is passed by address and must outlive this call; the initializer
    // of ready runs once, so later inputs skip the setup.
    static Silent silent;
    static bool ready = [] {
        SetMessageHandler(&silent);
        CPendrixApp& app = GetPendrixApp();
        app.Settings().m_SaveOnExit = 0;
        app.m_IniPath = "/nonexistent/pendrix.ini";
        return true;
    }();
    (void)ready;
}

// Two reads of the same table gave the same rows, to the bit.
namespace FuzzCompare {
// Compares bits, not values: a NaN equals an identical NaN, which == would deny, while 0.0 and
// -0.0 differ.
inline bool Same(const void* a, const void* b, size_t n) {
    return std::memcmp(a, b, n) == 0;
}
// Equal sizes are checked first, so the byte count taken from a also fits b; empty lists match
// without passing a possibly null data() to memcmp.
template <class List> bool SameList(const List& a, const List& b) {
    return a.size() == b.size() && (a.empty() || Same(a.data(), b.data(), a.size() * sizeof(a[0])));
}
} // namespace FuzzCompare

// Order counts: the same rows in another sequence are unequal.
inline bool SameRows(const std::vector<CObjDescription>& a, const std::vector<CObjDescription>& b) {
    using namespace FuzzCompare;
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const CObjDescription& x = a[i];
        const CObjDescription& y = b[i];
        // The literal 8 is a byte count, so Alpha, TMBR_A and TMBR_B must stay eight bytes wide.
        if (x.ID != y.ID || x.Type != y.Type || x.Cnt != y.Cnt || x.Weight != y.Weight || x.left != y.left ||
            x.top != y.top || x.right != y.right || x.bottom != y.bottom || !Same(&x.Alpha, &y.Alpha, 8) ||
            !Same(&x.TMBR_A, &y.TMBR_A, 8) || !Same(&x.TMBR_B, &y.TMBR_B, 8) || !SameList(x.AreaLength, y.AreaLength) ||
            !SameList(x.TMBRRatio, y.TMBRRatio) || !SameList(x.AngularSum, y.AngularSum) ||
            !SameList(x.DirChangeSum, y.DirChangeSum) || !SameList(x.PerpAngleCount, y.PerpAngleCount) ||
            !SameList(x.DirChangeCount, y.DirChangeCount) || !SameList(x.AbsDirChangeCount, y.AbsDirChangeCount) ||
            !SameList(x.VRNeighbors, y.VRNeighbors))
            return false;
    }
    return true;
}

inline bool SameRows(const std::vector<CRelDescription>& a, const std::vector<CRelDescription>& b) {
    using namespace FuzzCompare;
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const CRelDescription& x = a[i];
        const CRelDescription& y = b[i];
        // sizeof x.MetricValues covers the values only while they lie inside the member itself, as
        // in a fixed-size array; a std::vector would break this.
        if (x.Topo != y.Topo || x.SubTopo != y.SubTopo || x.ID0 != y.ID0 || x.ID1 != y.ID1 ||
            x.DirPos0 != y.DirPos0 || x.DirPos1 != y.DirPos1 || x.Weight != y.Weight || x.TopoW != y.TopoW ||
            x.MetrW != y.MetrW || x.DireW != y.DireW ||
            !Same(x.MetricValues.data(), y.MetricValues.data(), sizeof x.MetricValues) ||
            !Same(&x.DMA, &y.DMA, sizeof x.DMA) || !Same(&x.DMB, &y.DMB, sizeof x.DMB))
            return false;
    }
    return true;
}
