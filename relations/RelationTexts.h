// The sentences that describe a binary relation to the user, one each for
// its topology, direction and metric, and the conceptual distance between
// two topology codes of a region pair.
//
// Each text function computes what it needs through the relation's cached
// operations and answers a new string; a null relation gives the empty
// string. The sentences begin with a space, except the far and close ones.
#pragma once

#include <string>

class CSBinRelation;

std::string GetTopologyText(CSBinRelation* relation);
std::string GetDirectionText(CSBinRelation* relation);
std::string GetMetricText(CSBinRelation* relation);

// The name of the sector of an azimuth in degrees (clockwise from north):
// "north" from 337.5 up to 22.5, then every 45 degrees the next one.
const char* GetDirectionSector(double degrees);

// The conceptual distance, 0 to 4, of two topology codes of a region pair;
// 0 for equal codes, any other pair type and codes outside 0 to 7.
int GetTopologyDistance(int pairType, int code1, int code2);
