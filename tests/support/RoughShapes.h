// Closed shapes and hatches as a hand draws them, for the recognition
// tests: the end of a closed stroke stops short of its start or runs past
// it, the strokes of a hatch are not quite parallel nor evenly spaced. The
// generator gives every variation, so the same seed draws the same shapes.
#pragma once

#include <random>
#include <vector>

#include "geometry/Stroke.h"
#include "platform/Types.h"
#include "support/StrokeSynth.h"

// A stroke round the ellipse of the radii about centre, from east
// counter-clockwise, ending up to 4 degrees short of the start or past it.
CStroke RoughEllipse(StrokeSynth& synth, std::mt19937& random, CPoint centre, int radiusX, int radiusY);

// Four to seven straight strokes from start on, side by side, each further
// up and to the left, as a hand hatches upwards.
std::vector<CStroke> RoughHatchFrom(StrokeSynth& synth, std::mt19937& random, CPoint start);
