// The query: the sketch's objects and relations brought up to date and
// described, the current database read, every stored sketch associated,
// scored and ranked. The steps are CPendrixDoc commands
// (document/QueryCommands.cpp); the ranked records stay in the record list
// of the document's query session, and what the query measured of itself
// goes with them to the result browser.
#pragma once

#include "geometry/TimeStamp.h"

// One finished query as the result browser is given it.
struct QueryRun {
    // Processor time used by the program (milliseconds) when the query
    // began and when it ended.
    double StartMs = 0.0;
    double EndMs = 0.0;
    // The time of day at the same two moments.
    CTimeStamp StartTime;
    CTimeStamp EndTime;
    // The progress bar's upper range and its final position, read just
    // before the bar was removed.
    int ProgressRange = 0;
    int ProgressPosition = 0;
    // Records ranked, the length of the record list then.
    int Records = 0;
};
