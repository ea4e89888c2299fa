// The application object: the folders, the start time and every tuning value
// of the analysis that the configuration file pendrix.ini keeps. There is one
// for the whole run, reached through GetPendrixApp(); every subsystem reads
// the values at each use, never caching them.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "document/DumpFile.h"
#include "document/QuerySettings.h"
#include "geometry/PPoint.h"

class CPendrixApp {
public:
    // Records the start time, takes the working directory as the application
    // folder and sets every value to its default. Reads nothing from disk.
    CPendrixApp();
    virtual ~CPendrixApp() = default;

    // Every application value of the configuration file to its default.
    void RestoreApplicationDefaults();

    // The configuration file, with the document's query settings as rows 2
    // to 16. Write goes through a symbolic link to its target; when the file
    // cannot be written it tells the user through the message service and
    // answers false, and the file already there stays as it was (without a
    // document it writes nothing and says nothing). Read answers true when
    // every row was read; a missing file changes nothing and says nothing,
    // bad content is reported through the message service (a file cut short
    // before its last row is replaced by one with the application defaults).
    bool WriteIniFile(const CQuerySettings* doc);
    bool ReadIniFile(CQuerySettings* doc);
    // Open documents of the sketch template; the GUI answers it through
    // m_DocumentCounter (0 without the GUI).
    int GetDocumentCount() const { return m_DocumentCounter ? m_DocumentCounter() : 0; }
    std::function<int()> m_DocumentCounter;

    // Removes the configuration file (Reset Preferences), the target of a
    // symbolic link rather than the link; false when there was none to remove.
    bool DeleteIniFile();

    // Whether the sketch document template holds a document: some texts are
    // only given while a sketch is open. The GUI installs the answer; without
    // one no sketch is open.
    std::function<bool()> m_SketchDocumentQuery;
    bool HasSketchDocument() const { return m_SketchDocumentQuery && m_SketchDocumentQuery(); }

    // Folders (each with a trailing separator) and files.
    std::string m_AppFolder;
    std::string m_BitmapFolder;
    std::string m_BitmapPath;
    std::string m_ResultFolder;
    std::string m_ResultPath;
    std::string m_IniPath;
    // The folder of the program's own files, laid out as in its source:
    // the pictures under resources/Bitmaps/ and the user guide README.md.
    // The build puts them beside the executable.
    std::string m_ProgramFolder;
    // The pictures of an application folder that has none of its own come
    // from the program's folder.
    void UseProgramPicturesWhenMissing();
    // The user guide's file in the program's folder.
    std::string UserGuidePath() const { return m_ProgramFolder + "README.md"; }

    CTimeStamp m_StartTime; // time base of every point's time stamp
    int m_ConfigPage = 0;
    double m_TimeWeight = 1.0;
    double m_SpaceWeight = 1.0;
    int m_TimeRecording = 1;
    int m_UnitPenSize = 0;
    int m_AttachmentFlag = 0;
    // The dump stream Save As, Get Object and Open share (DumpFile.h).
    CDumpStream m_DumpFile;
    double MeetTolerance = 700.0; // not in the file: row 96 holds an integer of its own

    // ---- values of the configuration file (row numbers of pendrix.ini) ----
    int m_SaveOnExit = 1;                // row 1
    int SK_ShowAttachmentChk = 0;        // row 17
    int DB_ShowAttachmentChk = 0;        // row 18
    int SK_BrightnessChk = 0;            // row 19
    int DB_BrightnessChk = 0;            // row 20
    int SK_GrayScaleChk = 0;             // row 21
    int DB_GrayScaleChk = 0;             // row 22
    int SK_Brightness = 150;             // row 23
    int DB_Brightness = 150;             // row 24
    int SK_ColorizeChk = 0;              // row 25
    int SK_ReverseColorChk = 0;          // row 26
    int DB_ReverseColorChk = 0;          // row 27
    int SK_ColorizeColor = 15461820;     // row 28
    int MaxBrightness = 300;             // row 29
    double max_TimeSpan = 0.8;           // row 30
    int DefaultPenSize = 5;              // row 31
    double ObjectThreshold = 0.5;        // row 32
    double TextThreshold = 0.5;          // row 33
    double max_SnapDist2 = 15.0;         // row 34
    double max_SnapDist = 15.0;          // row 35
    double StartEndSnapDist = 25.0;      // row 36
    int VectIntBuf = 20;                 // row 37
    double VectIntDist = 50.0;           // row 38
    double VectIntPercentage = 0.1;      // row 39
    double VectIntDimFact = 5.0;         // row 40
    double PerpAngleValue = 20.0;        // row 41
    double MinIntersectionAngle = 25.0;  // row 42
    double ConnectDistFact = 1.0;        // row 43
    double SnapFactor = 30.0;            // row 44
    double SnapFactor2 = 150.0;          // row 45
    int DocSizeX = 10000;                // row 46
    int DocSizeY = 10000;                // row 47
    double m_ZoomSensitivity = 2.0;      // row 48
    double m_ViewReduFact = 0.9;         // row 49
    double SelectionThreshold = 20.0;    // row 50
    double Tolerance1 = 2.0;             // row 51
    double Tolerance2 = 5.0;             // row 52
    int PointThreshold = 6;              // row 53
    double DirChangeTreshold = 20.0;     // row 54
    double LinearityThreshold = 0.1;     // row 55
    int TextBufferWidth = 200;           // row 56
    double DashLength = 5.0;             // row 57
    int MinPtCount = 2;                  // row 58
    int SymbolSize = 3;                  // row 59
    double ApertureAngle = 35.0;         // row 60
    double MaxConDeflection = 45.0;      // row 61
    double MaxKernelDeflection = 110.0;  // row 62
    int BufferSquareSize = 10;           // row 63
    double ConnsectionWidth = 250.0;     // row 64
    int ConnectionRange = 150;           // row 65
    double MinSegmentLength = 50.0;      // row 66
    double MinSegmentLength2 = 20.0;     // row 67
    double StraightCondAngle = 10.0;     // row 68
    double MinNodeDistThis = 60.0;       // row 69
    int VicinityThreshold = 10;          // row 70
    double LongSegmentLength = 250.0;    // row 71
    double PartClosedRedFact = 0.5;      // row 72
    int HighlightObjects = 0;            // row 73
    double MinLength = 0.05;             // row 74
    double MinRatio = 0.6;               // row 75
    double MinArea = 0.1;                // row 76
    double MinAreaQuof = 0.005;          // row 77
    double MinAreaCrit = 0.12;           // row 78
    double DirTolerance = 30.0;          // row 79
    double DirChangeSumTolerance = 80.0; // row 80
    double DirChangeTolerance = 80.0;    // row 81
    int DirCountTolerance = 1;           // row 82
    double ParallelFraction = 3.0;       // row 83
    double ParallelAlpha = 30.0;         // row 84
    double ParaAbsolutWidth = 200.0;     // row 85
    double CloseToLineValue = 25.0;      // row 86
    double MinStrokelength = 8.0;        // row 87
    double MinKernelLength = 30.0;       // row 88
    double RotDeltaAngle = 1.0;          // row 89
    int DeltaBoundary = 50;              // row 90
    int SymbolBuffer = 10;               // row 91
    int FormalSymbolSize = 48;           // row 92
    double m_LengthToAreaFactor = 4.0;   // row 93
    double m_RelationDistFact = 4.0;     // row 94
    int MinMoveDist = 5;                 // row 95
    int m_MeetToleranceRow = 0;          // row 96
    double MeetRelTolerance = 0.05;      // row 97
    int m_SimpleLineWidth = 8;           // row 98
    double MinOverlapLength = 15.0;      // row 99
    double max_MeetDistance = 15.0;      // row 100
    double SmoothFactor = 20.0;          // row 101
    double PerpTolerance = 15.0;         // row 102
    double m_CloseDistance = 1.0;        // row 103
    int ShowSelectedBkgr = 0;            // row 104
    int AutoDetectText = 0;              // row 105
    int m_DirRelApproach = 0;            // row 106
    double DigiSnapDist = 15.0;          // row 107
    int m_DigiPenSize = 4;               // row 108
    double m_DeleteLengthRatio = 0.4;    // row 109
    double m_MaxInterval = 10.0;         // row 110
    double m_MinMeetDistance = 8.0;      // row 111
    double MeetRelToleranceL = 0.05;     // row 112
    double m_MaxEqualRatio = 0.03;       // row 113
    double m_DeltaX = 20.0;              // row 114
    double m_DeltaY = 20.0;              // row 115
    double m_DeltaAlpha = 5.0;           // row 116
    double m_DeltaScale = 10.0;          // row 117
    double m_DeltaAlphaS = 2.0;          // row 118
    double m_DeltaScaleS = 2.0;          // row 119
    int m_RandDBRecordCount = 20;        // row 120

    // ---- status lights (document/StatusLights.cpp) ----
    // Each value from 1 to 5 (LightState) replaces its light; 0 or any other
    // value leaves that light as it is. The status bar draws what the
    // document's views are then told (CPendrixDoc::SetStatusLights).
    void SetStatusLights(int objects, int relations, int database);
    void GetStatusLights(int& objects, int& relations, int& database) const;
    // Objects, relations, database: the values the status bar shows, shared
    // by every document.
    std::array<int, 3> m_StatusLights{1, 1, 1};

    // ---- drawing modes (document/EditingCommands.cpp) ----
    // The drawing mode and the previous mode a document had when it entered
    // Zoom mode; leaving Zoom mode in any document returns to them. Kept once
    // for the whole program, not per document (Sketch and Select at start).
    int m_ZoomReturnMode = 1;
    int m_ZoomReturnPrevMode = 0;
};

// The one application object.
CPendrixApp& GetPendrixApp();
