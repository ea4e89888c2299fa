// The association of the query sketch's objects with the objects of one
// stored sketch: every active sketch object ranks the stored objects by
// geometric similarity at an estimated scale, pairs are assigned greedily
// from the best score down so that every stored object is used once, the
// scale is refined from the pairs and the pairing done again, and weak
// pairs are dropped at the end. The result is the record's Key Array and
// each object's match value. The steps are CQuerySession and CSObject
// operations (Association.cpp).
#pragma once

#include <list>
#include <vector>

#include "recognition/SketchObject.h"

// One ranked candidate of an object: Item is the position of the stored
// description in the record's object descriptions (so two stored rows of
// the same ID stay two candidates), Score its geometric similarity.
using ScoreEntry = RankEntry;

// Highest score first; equal scores keep their order.
void SortScoreList(std::list<ScoreEntry>& list);
void SortScoreList(std::vector<ScoreEntry>& list);
// Negative, zero or positive as a's score is smaller than, equal to or
// greater than b's.
int CompareScore(const ScoreEntry& a, const ScoreEntry& b);
