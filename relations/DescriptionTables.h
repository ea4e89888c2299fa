// The two description tables of a dump or record file, "= Object
// Descriptions " and "= Relation Descriptions ": their fixed lines, their
// rows and their readers.
//
// The readers take what the query needs from a record file: the tables are
// found by their titles, and the rows are read one line each. The file is
// outside input, so every count read from it is checked against what the
// file actually holds, and a table that cannot be read whole is not read at
// all (answer 0, nothing appended, no message: the record is then simply
// not loaded, as one without tables).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "recognition/ObjDescription.h"
#include "relations/RelDescription.h"

class CLineReader;

namespace DescriptionTables {

extern const char* const ObjectTitle;   // "= Object Descriptions "
extern const char* const RelationTitle; // "= Relation Descriptions "
extern const char* const ObjectColumns;
extern const char* const RelationColumns;

// The four lines before the rows, each with its line end.
std::string ObjectTableHead(int rows);
std::string RelationTableHead(int rows);

// One row with its line end. Values that are not finite (which no reader
// takes) are written as 0.
std::string FormatObjectRow(const CObjDescription& d);
std::string FormatRelationRow(const CRelDescription& d);

// From the current position: lines up to the table's title are passed
// over, then its rows are read into rows (appended). 1 when the whole
// table was read; 0 when the title never comes or the table is broken (a
// row that does not read, fewer rows than the title's count, or more: the
// next line after the rows must begin with "=" unless the file ends), and
// then rows is as it was. The line after the rows is consumed.
int ReadObjectTable(CLineReader& reader, std::vector<CObjDescription>& rows);
int ReadRelationTable(CLineReader& reader, std::vector<CRelDescription>& rows);

} // namespace DescriptionTables

// The descriptions of one record file.
struct RecordDescriptions {
    std::vector<CObjDescription> Objects;
    std::vector<CRelDescription> Relations;
};

// Both tables from the current position of file, the object table first.
// 1 when both were read whole. A file without a relation table (a sketch
// of fewer than two objects) is not read (0), as a record without
// relations cannot be compared. On 0 descriptions is as it was.
int ReadDescriptionTables(std::FILE* file, RecordDescriptions& descriptions);
// The same from the reader's position.
int ReadDescriptionTables(CLineReader& reader, RecordDescriptions& descriptions);
