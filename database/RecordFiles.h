// The record files of a database folder: their names ("db00000.dmp" to
// "db99999.dmp"), making a new one, opening one to read, and the header
// that a record's counts and annotation come from.
//
// A database folder is shared with other programs and other copies of this
// one, and its files come from anywhere: a record file is only ever created
// new (never an existing file opened for writing), and opened for reading
// only when it is a regular file, so a pipe or device under a record's name
// cannot stall a read.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

class CLineReader;

namespace RecordFiles {

// Five-digit numbers: the names run out after this many.
constexpr int NameCount = 100000;

// prefix + number with five digits and leading zeros + extension.
std::string RecordFileName(const std::string& prefix, int number, const std::string& extension);

// The base folder and the database folder name joined with one separator,
// with a trailing separator ('\' read as '/').
std::string JoinFolder(const std::string& base, const std::string& name);

struct NewRecord {
    std::FILE* File = nullptr; // open for writing and reading; null when none could be made
    std::string Name;          // without the folder
    std::string Path;
    bool AllNamesTaken = false; // every name up to the last five-digit one exists
    int Error = 0;              // errno of the failure
};

// Creates the first record file of folder whose name does not exist yet,
// trying the numbers from 0 upward and no further than the names go.
// Stops at the first failure other than an existing name (a missing or
// read-only folder fails for every name alike). names limits the numbers
// tried (NameCount, or fewer for a quick test of the end).
NewRecord CreateNextRecordFile(const std::string& folder, const std::string& prefix,
                               const std::string& extension, int names = NameCount);

// The file at path for reading, when it is a regular file; null otherwise
// (errno tells why).
std::FILE* OpenRecordFile(const std::string& path);

// The counts and annotation of a record file's header.
struct RecordHeader {
    int Regions = 0;
    int Lines = 0;
    int Points = 0;
    int Texts = 0;
    // Empty for "No Annotation", for the column header, for text beginning
    // with '=' and for the object header of older files without an
    // annotation line.
    std::string Annotation;
};

// Reads the header's six lines from the reader's position: three lines
// passed over, the count line ("=== %3d Regions %3d Lines %3d Points %3d
// Text Objects", read by position as the counts were always read), one
// line passed over, then the annotation line ("=== " and the annotation, of
// which the first 1022 characters count). 1 when all of it is there; 0 for
// a header cut short or a count line that does not convert, and then
// header holds zero counts and no annotation.
int ReadRecordHeader(CLineReader& reader, RecordHeader& header);

// A record file that a database read left out, and why.
struct SkippedRecord {
    std::string Name;
    std::string Reason;
};

// One message for every record file left out of a read of folder; at most
// the first MaxListed are named, the others counted.
constexpr size_t MaxListed = 20;
std::string SkippedRecordsMessage(const std::string& folder, const std::vector<SkippedRecord>& skipped);

} // namespace RecordFiles
