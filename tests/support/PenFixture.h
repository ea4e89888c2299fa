// Pen input recorded as the mouse delivered it, kept as text under
// tests/data: "stroke N", then N lines "x y t" (t in milliseconds); lines
// starting with '#' are comments.
#pragma once

#include <string>
#include <vector>

#include "geometry/Stroke.h"

// The strokes of tests/data/<relativePath>, each built as the sketch view
// builds it (the two-point constructor, then one AddPoint per further
// point), pen size 5 and the current-object colour. A file that cannot be
// read or parsed fails the calling test and answers what was read.
std::vector<CStroke> LoadPenFixture(const std::string& relativePath);
