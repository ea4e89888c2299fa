// The checks and the clearing of a stored description.
#include "recognition/ObjDescription.h"

bool CObjDescription::IsWellFormed() const {
    // Tested before the cast, which would turn a negative Cnt into a huge size_t.
    if (Cnt < 1) return false;
    const size_t n = static_cast<size_t>(Cnt);
    return AreaLength.size() == n + 1 && TMBRRatio.size() == n && AngularSum.size() == n &&
           DirChangeSum.size() == n && PerpAngleCount.size() == n && DirChangeCount.size() == n &&
           AbsDirChangeCount.size() == n;
}

// Cnt and the other scalars stay, so IsWellFormed answers false until the lists are refilled; each
// list keeps its capacity for that.
void CObjDescription::ClearLists() {
    AreaLength.clear();
    TMBRRatio.clear();
    AngularSum.clear();
    DirChangeSum.clear();
    PerpAngleCount.clear();
    DirChangeCount.clear();
    AbsDirChangeCount.clear();
    VRNeighbors.clear();
}
