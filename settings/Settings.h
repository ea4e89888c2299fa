// The program's tuning values: every value of the configuration file
// pendrix.ini that belongs to the application (the document's own rows are
// its query settings, settings/QuerySettings.h), and the few tuning values
// the file does not keep. A plain struct at the bottom of the model, so that
// geometry, recognition and relations read them without knowing the
// application or the document; the application object holds the one
// settings object of the run (GetPendrixApp().Settings() is GetSettings()).
//
// The values are grouped as the windows that edit them group them (the
// pages of the configuration sheet, the user preferences and the random
// database dialog); the values no window edits follow, grouped by what they
// tune. Each keeps its row number of the file. Every subsystem reads the
// values at each use, never caching them.
#pragma once

#include <functional>

struct CPendrixSettings {
    // ---- Relation Network page of the configuration sheet ----
    double m_RelationDistFact = 4.0; // row 94
    int m_DirRelApproach = 0;        // row 106

    // ---- DB Query page of the configuration sheet ----
    // (the weights, thresholds and folders of the query are the document's:
    // CQuerySettings)
    int m_SaveOnExit = 1; // row 1

    // ---- Image Preferences page of the configuration sheet ----
    // (SK_ the background image of the sketch, DB_ the record images of the
    // result browser)
    int SK_ShowAttachmentChk = 0;    // row 17
    int DB_ShowAttachmentChk = 0;    // row 18
    int SK_BrightnessChk = 0;        // row 19
    int DB_BrightnessChk = 0;        // row 20
    int SK_GrayScaleChk = 0;         // row 21
    int DB_GrayScaleChk = 0;         // row 22
    int SK_Brightness = 150;         // row 23
    int DB_Brightness = 150;         // row 24
    int SK_ColorizeChk = 0;          // row 25
    int SK_ReverseColorChk = 0;      // row 26
    int DB_ReverseColorChk = 0;      // row 27
    int SK_ColorizeColor = 15461820; // row 28
    int MaxBrightness = 300;         // row 29

    // ---- Processing page of the configuration sheet ----
    int AutoDetectText = 0; // row 105

    // ---- the user preferences dialog ----
    double max_TimeSpan = 0.8;        // row 30
    double max_SnapDist = 15.0;       // row 35
    double StartEndSnapDist = 25.0;   // row 36
    int DefaultPenSize = 5;           // row 31
    double SelectionThreshold = 20.0; // row 50
    double Tolerance2 = 5.0;          // row 52

    // ---- the random database dialog ----
    double m_DeltaX = 20.0;       // row 114
    double m_DeltaY = 20.0;       // row 115
    double m_DeltaAlpha = 5.0;    // row 116
    double m_DeltaScale = 10.0;   // row 117
    double m_DeltaAlphaS = 2.0;   // row 118
    double m_DeltaScaleS = 2.0;   // row 119
    int m_RandDBRecordCount = 20; // row 120

    // ==== the values no window edits, by what they tune ====

    // ---- pen input and the sketch view ----
    int m_TimeRecording = 1;        // new points get time stamps; not in the file
    int m_UnitPenSize = 0;          // new points get pen size 1, not DefaultPenSize; not in the file
    int DocSizeX = 10000;           // row 46
    int DocSizeY = 10000;           // row 47
    double m_ZoomSensitivity = 2.0; // row 48
    double m_ViewReduFact = 0.9;    // row 49
    double DashLength = 5.0;        // row 57
    int MinPtCount = 2;             // row 58
    double MinStrokelength = 8.0;   // row 87
    int HighlightObjects = 0;       // row 73
    int ShowSelectedBkgr = 0;       // row 104
    double DigiSnapDist = 15.0;     // row 107
    int m_DigiPenSize = 4;          // row 108
    int DeltaBoundary = 50;         // row 90
    int SymbolSize = 3;             // row 59

    // ---- the formal view ----
    int FormalSymbolSize = 48; // row 92
    int SymbolBuffer = 10;     // row 91
    int MinMoveDist = 5;       // row 95

    // ---- strokes and lines: smoothing, directions, parallels, the oriented rectangle ----
    double Tolerance1 = 2.0;         // row 51
    int PointThreshold = 6;          // row 53
    double DirChangeTreshold = 20.0; // row 54
    double LinearityThreshold = 0.1; // row 55
    double SmoothFactor = 20.0;      // row 101
    double PerpTolerance = 15.0;     // row 102
    double ParallelFraction = 3.0;   // row 83
    double ParallelAlpha = 30.0;     // row 84
    double ParaAbsolutWidth = 200.0; // row 85
    double CloseToLineValue = 25.0;  // row 86
    double MinKernelLength = 30.0;   // row 88
    double RotDeltaAngle = 1.0;      // row 89
    double m_MaxInterval = 10.0;     // row 110
    double m_MinMeetDistance = 8.0;  // row 111

    // ---- strokes grouped into objects, and text ----
    double m_TimeWeight = 1.0;        // not in the file
    double m_SpaceWeight = 1.0;       // not in the file
    double ObjectThreshold = 0.5;     // row 32
    double TextThreshold = 0.5;       // row 33
    double max_SnapDist2 = 15.0;      // row 34
    double ConnectDistFact = 1.0;     // row 43
    double SnapFactor = 30.0;         // row 44
    double SnapFactor2 = 150.0;       // row 45
    double m_DeleteLengthRatio = 0.4; // row 109
    int TextBufferWidth = 200;        // row 56

    // ---- segmentation of an object's strokes and its line kernels ----
    int VectIntBuf = 20;                // row 37
    double VectIntDist = 50.0;          // row 38
    double VectIntPercentage = 0.1;     // row 39
    double VectIntDimFact = 5.0;        // row 40
    double PerpAngleValue = 20.0;       // row 41
    double MinIntersectionAngle = 25.0; // row 42
    double ApertureAngle = 35.0;        // row 60
    double MaxConDeflection = 45.0;     // row 61
    double MaxKernelDeflection = 110.0; // row 62
    int BufferSquareSize = 10;          // row 63
    double ConnsectionWidth = 250.0;    // row 64
    int ConnectionRange = 150;          // row 65
    double MinSegmentLength = 50.0;     // row 66
    double MinSegmentLength2 = 20.0;    // row 67
    double StraightCondAngle = 10.0;    // row 68
    double MinNodeDistThis = 60.0;      // row 69
    int VicinityThreshold = 10;         // row 70
    double LongSegmentLength = 250.0;   // row 71
    double PartClosedRedFact = 0.5;     // row 72
    double MinLength = 0.05;            // row 74
    double MinRatio = 0.6;              // row 75
    int m_SimpleLineWidth = 8;          // row 98
    double m_LengthToAreaFactor = 4.0;  // row 93

    // ---- regions and hatches ----
    double MinArea = 0.1;                // row 76
    double MinAreaQuof = 0.005;          // row 77
    double MinAreaCrit = 0.12;           // row 78
    double DirTolerance = 30.0;          // row 79
    double DirChangeSumTolerance = 80.0; // row 80
    double DirChangeTolerance = 80.0;    // row 81
    int DirCountTolerance = 1;           // row 82

    // ---- relations: meet, overlap, equality and closeness ----
    double MeetTolerance = 700.0;    // not in the file: row 96 holds an integer of its own
    int m_MeetToleranceRow = 0;      // row 96
    double MeetRelTolerance = 0.05;  // row 97
    double MeetRelToleranceL = 0.05; // row 112
    double MinOverlapLength = 15.0;  // row 99
    double max_MeetDistance = 15.0;  // row 100
    double m_MaxEqualRatio = 0.03;   // row 113
    double m_CloseDistance = 1.0;    // row 103
    // How many threads compute the relations' values at once, and draw a
    // new picture of the relations' buffers in the sketch view; 0: one for
    // each processor core. Not in the file.
    int m_RelationThreads = 0;

    // ==== asked of the running program, not a value of the file ====

    // Whether the sketch document template holds a document: some texts are
    // only given while a sketch is open. The GUI installs the answer; without
    // one no sketch is open.
    std::function<bool()> m_SketchDocumentQuery;
    bool HasSketchDocument() const { return m_SketchDocumentQuery && m_SketchDocumentQuery(); }
};

// The one settings object of the run (settings/Settings.cpp), made on first
// use with every value at its default; the application object holds it.
CPendrixSettings& GetSettings();
