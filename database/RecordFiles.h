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
#include <string_view>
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

// A record file in the making: written under a temporary name of the
// folder (Files::CreateTempFile, kind StoringKind), which no listing of
// records takes, and given its number only when it is complete.
struct NewRecord {
    std::FILE* File = nullptr; // the temporary file, open for writing and reading; null when none could be made
    std::string Name;          // the record's name (without the folder): the number it is meant to get, then the one it got
    std::string Path;
    std::string TempPath;
    bool AllNamesTaken = false; // every name up to the last five-digit one exists
    int Error = 0;              // errno of the failure
    // Internal: the folder, the name parts, the numbers found taken.
    std::string Folder, Prefix, Extension;
    int Number = -1;
    std::vector<char> Taken;
};

constexpr const char* StoringKind = "storing";

// Lists folder once and begins the record that is to get the first number
// whose name is not there in any form (a file, a link, a folder), no further
// than the names go (names: NameCount, or fewer for a quick test of the
// end). Temporary files of stores whose process is gone are removed first.
// Without a free name or a temporary file, File is null and Error tells why.
NewRecord BeginRecordFile(const std::string& folder, const std::string& prefix, const std::string& extension,
                          int names = NameCount);

// Gives the complete temporary file its number: it is flushed and synced,
// then linked to the record name in one step that fails where the name
// exists, so two stores never share a number and a reader sees either no
// record or a whole one. A name taken meanwhile (another copy storing) moves
// on to the next free number; the name the file carries at nameOffset (its
// header, of the same length for every number; -1 for none) is changed to
// match before the next try. The temporary name is then removed and the
// file closed. False (errno in Error, nothing left behind) when it fails.
bool CommitRecordFile(NewRecord& record, long nameOffset);

// Closes and removes the temporary file of a record not to be stored.
void AbandonRecordFile(NewRecord& record);

// The file at path for reading, when it is a regular file; null otherwise
// (errno tells why).
std::FILE* OpenRecordFile(const std::string& path);

// A record file read whole for reading from memory (a CLineReader over
// the text reads it exactly as a stream of the file): Read; CannotOpen when
// it cannot be opened or is not a regular file (errno tells why); Stream
// when it is larger than limit or a read fails, and then it is read as a
// stream from OpenRecordFile. The buffer is reused from file to file and
// only grows; text lies in it.
enum class WholeRead { Read, CannotOpen, Stream };
constexpr size_t WholeReadLimit = size_t(8) << 20;
WholeRead ReadWholeRecordFile(const std::string& path, std::vector<char>& buffer, std::string_view& text,
                              size_t limit = WholeReadLimit);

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
