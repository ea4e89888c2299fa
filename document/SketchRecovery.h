// Sketches the program could not ask about before it had to end (the
// session ended, a SIGTERM): each one with unsaved objects is written as a
// dump file into the recovery folder of the application folder, and the next
// start offers to open them again.
#pragma once

#include <string>
#include <vector>

class CPendrixDoc;

namespace SketchRecovery {

// The application folder + "Recovery/".
std::string Folder();

// Writes the sketch into the recovery folder when it has objects that were
// not saved since they last changed; true when it was written (the sketch
// then counts as saved). Says nothing: there is no one left to answer.
bool Keep(CPendrixDoc& doc);

// Full paths of the sketches kept there, sorted by name.
std::vector<std::string> Kept();

} // namespace SketchRecovery
