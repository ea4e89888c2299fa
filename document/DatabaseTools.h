// The tools that work on a whole database folder rather than on one
// sketch: Reprocess Datasets (every record read, processed again with the
// current settings and written back), Analyze Datasets (statistics over
// every record, shown in the analysis dialog) and Create Random Datasets
// (random variations of the current sketch stored as a new database).
//
// A reprocessed record is written to a new file beside it and moved over it
// only when all of it is on disk, so a record that cannot be read, or a
// write that fails part way, leaves the record as it was.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "document/DatabaseToolValues.h"
#include "platform/Random.h"

class CPendrixDoc;

// What the tools need of the program's documents and windows: the GUI
// answers it with its document manager, tests with documents of their own.
class IDatabaseToolsHost {
public:
    virtual ~IDatabaseToolsHost() = default;
    // The main frame's current sketch document, or null.
    virtual CPendrixDoc* CurrentDocument() = 0;
    // The open sketch documents, in the order they were opened.
    virtual std::vector<CPendrixDoc*> OpenDocuments() = 0;
    // The framework's save of the document (Save As); false when it did not
    // save (the user cancelled, or the file could not be written).
    virtual bool SaveDocument(CPendrixDoc& doc) = 0;
    virtual void CloseDocument(CPendrixDoc& doc) = 0;
    virtual void CloseAllDocuments() = 0;
    // A new sketch document with its window (it reads the configuration
    // file); null when none could be made.
    virtual CPendrixDoc* CreateDocument() = 0;
};

namespace DatabaseTools {

// ---- Reprocess Datasets ----

// One record file of dir read into the worker document, processed and
// written back; i and n count the files for the status text. False, with
// the record untouched and a message shown, when it could not be read or
// its new text could not be written whole.
bool ReprocessRecord(CPendrixDoc& worker, const std::string& dir, const std::string& name, int i, int n);

struct ReprocessOutcome {
    int listed = 0;    // the "*.dmp" files of the folder
    int rewritten = 0; // those written back
};
// Every record of folder, one after the other, in the worker document.
ReprocessOutcome ReprocessFolder(CPendrixDoc& worker, const std::string& folder);

// The command: the folder is chosen, the open sketches saved and closed,
// every record reprocessed in a new document, and the sketch that was open
// read again at the end.
void ReprocessDatasets(IDatabaseToolsHost& host);

// ---- Analyze Datasets ----

// The statistics of the record files of folder; doc reads them (and shows
// the progress bar). False, with a message, when the folder holds none.
bool AnalyzeFolder(CPendrixDoc& doc, const std::string& folder, CDBAnalysisValues& values);

// The command: a folder is chosen and its statistics shown.
void AnalyzeDatasets(IDatabaseToolsHost& host);

// ---- Create Random Datasets ----

// The random offsets of one object, drawn from the 15-bit source.
struct RandomDraw {
    double dx = 0.0;
    double dy = 0.0;
    double objectRotation = 0.0;
    double sketchRotation = 0.0;
    double scale = 0.0; // 0: no scaling
};

// Draws the values whose setting is above 0 from the sequence; the others
// keep the value drawn last (0 at first).
void DrawRandomOffsets(const RandomDatasetsChoice& settings, CRand15Sequence& random, RandomDraw& draw);

// The sketch varied and stored m_RecordCount times into the folder the
// dialog chose (nothing is stored when it only animates), the draws taken
// from a 15-bit sequence of their own started with seed. The sketch is empty afterwards.
void GenerateRandomDatasets(CPendrixDoc& doc, const RandomDatasetsChoice& settings, uint32_t seed);

} // namespace DatabaseTools
