/*
 * Shared placeholder texts, and stateless helpers that reset or build a point record or merge two
 * points' flags.
 */
#include "geometry/PPoint.h"

const std::string NoInterpretationText = "No Interpretation assigned";
const std::string NoLocationText = "No Location assigned";
const std::string NoAnnotationText = "No Annotation";
const CTimeStamp ZeroTimeStamp;

// Keeps to the member defaults of PPoint, so the pen size returns to 1, not 0.
void ResetPPoint(PPoint& p)
{
    p.X = 0;
    p.Y = 0;
    p.Flag = 0;
    p.PenSize = 1;
    p.Time = CTimeStamp();
}

int32_t MergePointFlags(int32_t kept, int32_t dropped)
{
    int32_t f = (kept | dropped) & ~PF_REMOVE;
    // Kept 0x02 and dropped 0x0C give 0x0E, then 0x06 without PF_REMOVE, and 0x04 here.
    if ((f & PF_STROKESTART) && (f & PF_STROKEEND)) f &= ~PF_STROKESTART;
    return f;
}

PPoint MakePPoint(CPoint p, const CTimeStamp& time, int32_t penSize, int32_t flag)
{
    PPoint q;
    q.X = p.x;
    q.Y = p.y;
    q.Time = time;
    q.PenSize = penSize;
    q.Flag = flag;
    return q;
}
