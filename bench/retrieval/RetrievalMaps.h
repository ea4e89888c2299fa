// Seeded map-like sketches for the retrieval benchmark, kept as plans (the
// ideal shapes of their objects) so that one map can be drawn again in
// another way: shifted and scaled, with objects left out or added, in another
// order, with its objects moved. A hand model turns a plan into pen strokes
// through the document's pen-up sequence; two hands with different habits
// draw the stored maps and the queries.
//
//   std::vector<MapPlan> maps = MakeMapPlans(60, 1);
//   MapPlan q = DistortMap(maps[3], Distortion::LeftOut, 77);
//   Hand hand(QueryHand(), 5);
//   std::vector<CSObject*> drawn = hand.Draw(doc, q);
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "support/StrokeSynth.h"

class CPendrixDoc;
class CSObject;

struct MapPoint {
    double x = 0;
    double y = 0; // y up, the sheet below y = 0
};

// What the user means to draw.
enum class Shape {
    Block,      // a closed quadrilateral in one stroke
    BlockSides, // the same in four strokes, one a side
    Field,      // an irregular closed polygon in one stroke
    Round,      // a roundish closed stroke (pond, roundabout)
    Road,       // two roughly parallel strokes
    Line,       // an open polyline (river, path, border)
    Label,      // handwriting, written in Write mode
    Count
};
const char* ShapeName(Shape s);
// The object type the shape should be recognised as: region, line or text.
int ExpectedType(Shape s);

struct PlannedObject {
    Shape shape = Shape::Block;
    // The strokes' ideal vertices; a stroke whose last vertex is its first
    // is closed.
    std::vector<std::vector<MapPoint>> strokes;
};

struct MapPlan {
    std::vector<PlannedObject> objects;
    // The place the map was laid out in, for adding objects to it.
    double left = 0, top = 0, width = 0, height = 0;
    int columns = 1, rows = 1;
};

// count maps of 6 to 15 objects on grids of 3 to 5 columns and 3 or 4 rows
// of varied size and position; every fifth map holds the objects of the map
// before it in other cells. Some labels are written over another object (a
// line, a road or a region drawn before them) rather than in a cell of
// their own. In crowded maps objects also touch and cross:
// some regions fill their cell to its border and meet the region beside
// them, and some lines and roads run on across the next cells, through
// what is drawn there.
std::vector<MapPlan> MakeMapPlans(int count, uint32_t seed, bool crowded = false);

// The ways a query differs from the map it looks for.
enum class Distortion { ShiftScale, LeftOut, Extra, Reordered, Jittered, Count };
const char* DistortionName(Distortion d);

// The map as the query draws it. ShiftScale moves and scales the whole map
// (kept on the sheet); LeftOut drops a quarter of the objects (one to three);
// Extra adds one object in a free cell; Reordered draws the objects in a
// shuffled order, some strokes the other way round; Jittered moves every
// object by up to 6 % of the map's size and resizes it by up to 10 %.
// Only Reordered changes the drawing order, returned in order.
MapPlan DistortMap(const MapPlan& map, Distortion d, uint32_t seed, std::vector<int>& order);

// A hand: how exactly it follows the shape it means and how it closes it.
struct HandStyle {
    std::string name;
    double step = 3.0;        // distance between sampled points
    int jitter = 1;           // per-point tremor, each way
    double dt = 0.01;         // seconds between points
    double wobble = 10.0;     // slow drift off the ideal path, at most
    double closeGap = 15.0;   // a closed stroke ends up to this far short of its start ...
    double closeOver = 30.0;  // ... or runs up to this far past it,
    double besideFar = 6.0;   // ... beside its first piece, up to this far off it,
    double crossChance = 0.0; // ... or, this often, across it from outside in
    double cornerGap = 10.0;  // a side of a four-stroke region stops up to this short of a corner ...
    double cornerOver = 25.0; // ... or runs this far past it
    int penSize = 5;
    double hookChance = 0.0;  // a stroke's start or end has a hook this often ...
    double hook = 0.0;        // ... up to this long, sharply turned back
    int cornerSlowing = 0;    // points added on either side of a corner as the pen slows down
};
// The hands that draw the stored maps: a careful one, and a rough one with
// hooks at the ends of its strokes, slowing down at corners and closes that
// often stop short; and the one that draws the queries (shakier, quicker,
// closing less carefully).
HandStyle StoredHand();
HandStyle RoughStoredHand();
HandStyle QueryHand();

class Hand {
public:
    Hand(HandStyle style, uint32_t seed);
    // Draws the objects of map in order (every object when order is empty)
    // through the document's pen-up sequence, labels in Write mode. For each
    // object of the map the object its last stroke went to (null when not
    // drawn).
    std::vector<CSObject*> Draw(CPendrixDoc& doc, const MapPlan& map, const std::vector<int>& order = {});

private:
    std::vector<MapPoint> Follow(const std::vector<MapPoint>& ideal);

    HandStyle m_Style;
    std::mt19937 m_Random;
    StrokeSynth m_Synth; // the pen's sampling and clock
};
