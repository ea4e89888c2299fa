// The application's own commands that work beyond one sketch window: the
// user preferences, the database tools (Reprocess Datasets, Analyze
// Datasets) and the user guide (Help Topics). The database tools reach the program's documents through the
// document manager.
#pragma once

#include <set>

// The commands carried out here.
const std::set<int>& ApplicationToolCommands();
// Runs one of them; false for any other command.
bool RunApplicationTool(int command);
