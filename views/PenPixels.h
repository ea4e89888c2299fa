// The pixel width a pen of a logical width draws with on the toolkit's
// canvases (CWxCanvas and the picture threads' CCairoLineCanvas): a pen of
// width 0 is one pixel at any zoom, other widths scale with the mapping,
// never below one pixel.
#pragma once

#include <algorithm>
#include <cstdlib>

#include "platform/Canvas.h"

inline int PenPixelsFor(const Mapping& mapping, int logicalWidth) {
    if (logicalWidth <= 0) return 1;
    const int px = std::abs(mapping.LPtoDP(CSize(logicalWidth, 0)).cx);
    return std::max(px, 1);
}
