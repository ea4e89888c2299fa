// The dump file, the program's sketch file (also the database's record
// file): its reader, which takes a whole file into memory before anything
// of the document changes, and the shared dump stream.
//
// Layout (text, lines ended by LF; files written on Windows end them with
// CR LF and read the same):
//   header        eight lines: "=== Dump File: name", the object counts, the
//                 sketch annotation ("No Annotation" when it is empty) and
//                 the column header;
//   object blocks one per non-text object: "Object ptr: " with the stroke
//                 count in characters 25 to 28, then per stroke "Stroke ptr: "
//                 with its point count and one line "X Y PenSize Time Flag" per
//                 point;
//   the object and relation description tables (DescriptionTables.h);
//   attachments   "= Sketch Attachments " with their count, the background
//                 placement and one file name a line.
//
// The writers are CPendrixDoc operations (DumpFile.cpp).
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <vector>

class CLineReader;

struct DumpPoint {
    int X = 0;
    int Y = 0;
    int PenSize = 0;
    double Seconds = 0.0;
    int Flag = 0;
};

struct DumpStroke {
    std::vector<DumpPoint> Points;
};

struct DumpObject {
    std::vector<DumpStroke> Strokes;
};

struct DumpFileContents {
    int Regions = 0;
    int Lines = 0;
    int Points = 0;
    int Texts = 0;
    // The count line of the header was read (the four counts above); a
    // header without one (damaged, or of an older file) counts nothing.
    bool HasCounts = false;
    // Empty for "No Annotation" and for headers without an annotation line.
    std::string Annotation;
    std::vector<DumpObject> Objects;
    // As the attachments section gives it: width and height in pixels,
    // origin x and y, width and height in logical units.
    std::array<int, 6> Placement{};
    bool HasAttachments = false;
    std::vector<std::string> Attachments;
    // What the description tables lack where they are missing, damaged or
    // cut short ("its relation descriptions are damaged or cut short (line
    // 222)"); empty when they are whole. They are made from the strokes, so
    // such a file still reads whole.
    std::string DescriptionsLacking;

    // What of the user's work the file lost, where it lost some but what it
    // holds reads whole: the file ends inside or after its object blocks
    // (Objects holds the whole blocks before the cut), or its attachments
    // are cut short or damaged (Attachments holds the names that read).
    // ObjectsLost and AttachmentsLost say it in words ("27 of the 30 objects
    // its header counts are missing"), empty when nothing is lost; LostLine
    // is the line where the file ends or the damage is.
    std::string ObjectsLost;
    std::string AttachmentsLost;
    long LostLine = 0;
    // The refusal of a reader that takes a file only whole (one written back
    // as it was read): as Parse would refuse the file, naming the line.
    std::string LossError;
    bool LostWork() const { return !ObjectsLost.empty() || !AttachmentsLost.empty(); }
};

namespace DumpFile {

// Where the header's file name begins: after the first rule (60 "=" and the
// line end) and "=== Dump File: ".
constexpr long HeaderNameOffset = 61 + 15;

// The messages of a file that cannot be taken in.
extern const char* const OnePointStrokeMessage; // "Error in: OnGetObject()\n Line with one point detected!"
// The header writer's complaint of a missing stream.
extern const char* const NoStreamMessage; // "Error in CPendrixDoc::PutFileHeader)\nThe file ptr is NULL!"

// Reads the whole file from its beginning. 1 when it is a dump file whose
// strokes can be taken in whole: its header whole, every object block whole
// and at least as many blocks as the header counts regions, lines and
// points, no line of a block outside one. Other lines outside the blocks,
// and lines longer than any the writer makes where no block is, are passed
// over, as the reader of this format always did. What is made from the
// strokes, or only shown, does not stop the read:
//  - the description tables: where one is missing, damaged or cut short
//    contents.DescriptionsLacking tells what it lacks;
//  - a file cut short after one or more whole object blocks: the whole
//    blocks read, contents.ObjectsLost tells how many the header counts
//    beyond them and where the file ends;
//  - the attachments section cut short or damaged: the names that read,
//    and the placement where it reads; contents.AttachmentsLost tells what
//    is lost.
// Otherwise 0 with error telling why and at which line (the program's own
// text where it has one). Every count in the file is checked against the
// lines that actually follow, so damaged or hostile files end the read,
// never the program.
int Parse(std::FILE* file, DumpFileContents& contents, std::string& error);

// The header alone (counts and annotation); 0 when the file has no dump
// header.
int ParseHeader(CLineReader& reader, DumpFileContents& contents, std::string& error);

// From the current position: passes over lines up to the next "Object
// ptr: " line and reads that block. 1 with a block, 0 at the end of the
// file or at the title of a section after the blocks (the tables, the
// attachments; error empty) or for a broken block (error set). strict: a
// line that belongs inside a block ("Stroke ptr: ", "Stroke end: ",
// "Object end: ") found outside one is damage (error set): the block it
// belonged to has lost its first line.
// atFileEnd (when given) tells whether the answer 0 came at the end of the
// file.
int ParseNextObject(CLineReader& reader, DumpObject& object, std::string& error, bool strict = false,
                    bool* atFileEnd = nullptr);

// The attachments section, searched from the current position: the names
// and the placement that read whole. contents.AttachmentsLost tells what a
// section cut short or damaged lost (names missing or cut, the placement,
// lines after the names that its title does not count), and
// contents.LossError how a reader that takes only whole files refuses it;
// without a section the list is empty. A file whose last line is cut, or
// that ends with a rule or with more empty lines than the writer leaves
// after its tables (none after a relation table, one after the object
// table), has lost the beginning of an attachments section.
void ParseAttachments(CLineReader& reader, DumpFileContents& contents);

} // namespace DumpFile

// The dump stream that Save As, Get Object and Open share (the
// application's m_DumpFile). It is either empty or an open stream, and
// every way of letting go of the stream empties it, so a stream that has
// been closed is never used again through it.
class CDumpStream {
public:
    CDumpStream() = default;
    // The stream is not a setting: a copy of the application starts without
    // one, and assigning settings leaves the stream where it is.
    CDumpStream(const CDumpStream&) {}
    CDumpStream& operator=(const CDumpStream&) { return *this; }
    ~CDumpStream() { Close(); }

    std::FILE* Get() const { return m_File; }
    bool IsOpen() const { return m_File != nullptr; }
    // A stream this holder closes when it is done with it.
    void Own(std::FILE* file);
    // A caller's stream: kept, never closed here (the caller closes it and
    // then clears the holder).
    void Borrow(std::FILE* file);
    // Closes an owned stream; empties the holder in any case.
    void Close();
    // Empties the holder without closing; answers the stream.
    std::FILE* Release();

private:
    std::FILE* m_File = nullptr;
    bool m_Owned = false;
};
