/*
 * Writes the program's settings as a '#' header followed by 120 rows in fixed order, and reads
 * them back, driven by one table that ties a row to a settings member, a default and a range. A
 * row is known by its position alone, so the order of the table is the file format. Compose walks
 * the table to build the text. Parse walks it over a stream buffer and stores values straight into
 * the two settings objects as it goes; rejected or missing rows take defaults and are reported by
 * key. Nothing is rolled back, but a NoRows result comes before the first store.
 */
#include "document/ConfigFile.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <limits>
#include <string_view>
#include <system_error>
#include <type_traits>

#include "document/PendrixApp.h"
#include "settings/QuerySettings.h"
#include "platform/Files.h"
#include "platform/NumberText.h"

namespace ConfigFile {

namespace {

// Chooses how Compose lays out a value and how Parse reads it, so a new kind needs a case in both
// switches. The code that fills in defaults does not look at the kind for this; it goes by which
// member pointer is set.
enum class RowKind { SaveOnExit, DocInt, DocFolder, AppInt, AppDouble };

// One value row. The bracket text is written after the value verbatim; it is
// never used as a format (several texts hold a '%') and never parsed.
struct Row {
    RowKind kind;
    // Points to a string literal, so the row owns nothing. Folder rows keep it empty, because
    // their whole line is the folder and a text after it would be read back as part of the name.
    const char* text = "";
    // One of the four member pointers is set in a row, the one that fits its kind; the others stay
    // null. Both switches go through that pointer without testing it, so kind and pointer have to
    // be set together, as the helpers below do.
    int CQuerySettings::*docInt = nullptr;
    std::string CQuerySettings::*docFolder = nullptr;
    int CPendrixSettings::*appInt = nullptr;
    double CPendrixSettings::*appDouble = nullptr;
    // Held as a double for integer rows too. A double holds a 32-bit int exactly, so 15461820 for
    // SK_ColorizeColor comes back unchanged from the cast to int. Sketch rows leave it at 0 and
    // take their defaults elsewhere.
    double appDefault = 0.0;
    // The values the program can work with: the configuration sheet's
    // range where it has one, else a range that keeps every loop the value
    // drives bounded and every product of it finite.
    double min = 0.0;
    // Both limits are inclusive. For an integer row they must also fit an int, because the cast in
    // Parse relies on the range check made just before it. Folder rows leave both at 0 and are not
    // checked against them.
    double max = 0.0;
    // Works on a copy and returns it by value, so it can be chained onto the temporary a helper
    // returns while the constant table is being initialised.
    Row In(double lo, double hi) const {
        Row r = *this;
        r.min = lo;
        r.max = hi;
        return r;
    }
};

// Sets appInt like a general integer row, which is how the default of 1 reaches this row in
// missingFrom and RestoreApplicationDefaults without a special case. The separate kind exists for
// the different layout of the line.
Row SaveOnExit(const char* text) {
    Row r{RowKind::SaveOnExit, text};
    r.appInt = &CPendrixSettings::m_SaveOnExit;
    r.appDefault = 1;
    return r;
}

// Passes no default: Parse takes it from a default-constructed CQuerySettings, so the number is
// kept in that class and not repeated in the table.
Row DocI(int CQuerySettings::*member, const char* text) {
    Row r{RowKind::DocInt, text};
    r.docInt = member;
    return r;
}

// Has no text, range or default to pass. With an empty text there is no key either, which is why a
// missing folder is named from FolderNames.
Row DocS(std::string CQuerySettings::*member) {
    Row r{RowKind::DocFolder};
    r.docFolder = member;
    return r;
}

// The default is stored unchecked when a row is rejected or missing, so it has to lie inside the
// range given to In. Otherwise the next save would write a value that the next load rejects again.
Row AppI(int CPendrixSettings::*member, int def, const char* text) {
    Row r{RowKind::AppInt, text};
    r.appInt = member;
    r.appDefault = def;
    return r;
}

// Compose writes these values with three decimals, so a default or limit needing more would change
// on the way through the file. The smallest nonzero minimum in the table, 0.001, still survives as
// 0.001.
Row AppD(double CPendrixSettings::*member, double def, const char* text) {
    Row r{RowKind::AppDouble, text};
    r.appDouble = member;
    r.appDefault = def;
    return r;
}

// The rows in file order, one per line; the comment gives the row number.
// clang-format off
const Row Rows[] = {
    SaveOnExit("[Save on exit?]").In(0, 1), // 1
    DocI(&CQuerySettings::m_SketchCompWeight, "[Weight for Sketch Competeness]").In(0, 100), // 2
    DocI(&CQuerySettings::m_ObjectCompWeight, "[Weight for Object Competeness]").In(0, 100), // 3
    DocI(&CQuerySettings::m_RelationCompWeight, "[Weight for Relation Competeness]").In(0, 100), // 4
    DocI(&CQuerySettings::m_GeometryWeight, "[Geometry Weight (object)]").In(0, 100), // 5
    DocI(&CQuerySettings::m_SemanticWeight, "[Semantic Weight (object)]").In(0, 100), // 6
    DocI(&CQuerySettings::m_TopologyWeight, "[Topology Weight (relation)]").In(0, 100), // 7
    DocI(&CQuerySettings::m_MetricWeight, "[Metric Weight (relation)]").In(0, 100), // 8
    DocI(&CQuerySettings::m_DirectionWeight, "[Direction Weight (relation)]").In(0, 100), // 9
    DocI(&CQuerySettings::m_ObjAssessThreshold, "[Threshold for object assessment]").In(0, 100), // 10
    DocI(&CQuerySettings::m_RecordSimThreshold, "[Similarity threshold for database records]").In(0, 100), // 11
    DocI(&CQuerySettings::m_RLMethod, "[m_RLMethod, Bits that indicate the processing method of the relations]").In(0, 7), // 12
    DocI(&CQuerySettings::m_VoronoiDepth, "[m_VoronoiDepth, voronoi neighborhood depth]").In(1, 100), // 13
    DocI(&CQuerySettings::m_TimeConstraintLevel, "[m_TimeConstraintLevel, indicates if the time is constrained on the stroke or obejct level]").In(0, 1), // 14
    DocS(&CQuerySettings::m_DBFolder), // 15
    DocS(&CQuerySettings::m_BaseFolder), // 16
    AppI(&CPendrixSettings::SK_ShowAttachmentChk, 0, "[SK_ShowAttachmentChk, show attchments in Main Sketch View]").In(0, 1), // 17
    AppI(&CPendrixSettings::DB_ShowAttachmentChk, 0, "[DB_ShowAttachmentChk, show attchments in Result DLG]").In(0, 1), // 18
    AppI(&CPendrixSettings::SK_BrightnessChk, 0, "[SK_BrightnessChk, fade attachment images in the sketch]").In(0, 1), // 19
    AppI(&CPendrixSettings::DB_BrightnessChk, 0, "[DB_BrightnessChk, fade attachments in Result DLG]").In(0, 1), // 20
    AppI(&CPendrixSettings::SK_GrayScaleChk, 0, "[SK_GrayScaleChk, greyscale for attchment images in the Sketch]").In(0, 1), // 21
    AppI(&CPendrixSettings::DB_GrayScaleChk, 0, "[DB_GrayScaleChk, greyscale for attchments in Result DLG]").In(0, 1), // 22
    AppI(&CPendrixSettings::SK_Brightness, 150, "[SK_Brightness, specifies the brightness of the Sketch background image]").In(0, 1000), // 23
    AppI(&CPendrixSettings::DB_Brightness, 150, "[DB_Brightness, specifies the brightness of DB Record background images]").In(0, 1000), // 24
    AppI(&CPendrixSettings::SK_ColorizeChk, 0, "[SK_ColorizeChk, colorize SK]").In(0, 1), // 25
    AppI(&CPendrixSettings::SK_ReverseColorChk, 0, "[SK_ReverseColorChk, reverse color in SK]").In(0, 1), // 26
    AppI(&CPendrixSettings::DB_ReverseColorChk, 0, "[DB_ReverseColorChk, reverse color in DB]").In(0, 1), // 27
    AppI(&CPendrixSettings::SK_ColorizeColor, 15461820, "[SK_ColorizeColor, colorize color of SK]").In(0, 16777215), // 28
    AppI(&CPendrixSettings::MaxBrightness, 300, "[MaxBrightness, max brightness]").In(1, 1000), // 29
    AppD(&CPendrixSettings::max_TimeSpan, 0.8, "[max_TimeSpan seconds]").In(0.1, 10), // 30
    AppI(&CPendrixSettings::DefaultPenSize, 5, "[DefaultPenSize]").In(1, 20), // 31
    AppD(&CPendrixSettings::ObjectThreshold, 0.5, "[ObjectThreshold]").In(0, 1000), // 32
    AppD(&CPendrixSettings::TextThreshold, 0.5, "[TextThreshold]").In(0, 1000), // 33
    AppD(&CPendrixSettings::max_SnapDist2, 15.0, "[max_SnapDist2, in mm e.g. 0.8 (Any Point of a Line)]").In(0.1, 100), // 34
    AppD(&CPendrixSettings::max_SnapDist, 15.0, "[max_SnapDist, in mm 1.5 (Start/End Points)]").In(0.1, 100), // 35
    AppD(&CPendrixSettings::StartEndSnapDist, 25.0, "[StartEndSnapDist, in mm 1.8 (Start/End Points) during segmentation]").In(0.1, 100), // 36
    AppI(&CPendrixSettings::VectIntBuf, 20, "[VectIntBuf, this is the distance this line can be extended do generate an intersection]").In(0, 10000), // 37
    AppD(&CPendrixSettings::VectIntDist, 50.0, "[VectIntDist, this is the distance that the closest vector point can be away from the intersecting segment so that there will still be a connection]").In(0, 10000), // 38
    AppD(&CPendrixSettings::VectIntPercentage, 0.1, "[VectIntPercentage, in %, percentage on both ends of a stroke that accepts a vector intersection from an other stroke]").In(0, 1), // 39
    AppD(&CPendrixSettings::VectIntDimFact, 5.0, "[VectIntDimFact, factor with that the sensitivity is decreased if an intersection is to occor out of reach of the end points of a stroke]").In(0, 1000), // 40
    AppD(&CPendrixSettings::PerpAngleValue, 20.0, "[PerpAngleValue, this is the angle in deg that a intersectionangle can differ from 90\xC2\xB0 ]").In(0, 90), // 41
    AppD(&CPendrixSettings::MinIntersectionAngle, 25.0, "[MinIntersectionAngle, the minimal angle for the vector intersection to avoid schleifende schnitte]").In(0, 90), // 42
    AppD(&CPendrixSettings::ConnectDistFact, 1.0, "[ConnectDistFact, used in GetPointComponent bigger means that elements are more likely to be connected (no unit)]").In(0.001, 1000), // 43
    AppD(&CPendrixSettings::SnapFactor, 30.0, "[SnapFactor, Start/End Points: If start/end points are closer than (MBR Diag Sum)/SnapFactor, then the two units are considered one]").In(0.01, 10000), // 44
    AppD(&CPendrixSettings::SnapFactor2, 150.0, "[SnapFactor2, Any Point of a Line: If start/end points are closer than (MBR Diag Sum)/SnapFactor, then the two units are considered one]").In(0.01, 10000), // 45
    AppI(&CPendrixSettings::DocSizeX, 10000, "[DocSizeX, Default Document Size in 0.1 mm => 100cm]").In(100, 1000000), // 46
    AppI(&CPendrixSettings::DocSizeY, 10000, "[DocSizeY, Default Document Size in 0.1 mm => 100cm]").In(100, 1000000), // 47
    AppD(&CPendrixSettings::m_ZoomSensitivity, 2.0, "[m_ZoomSensitivity, 200% of the diagonal is usable for the intuitive zoom]").In(0.01, 100), // 48
    AppD(&CPendrixSettings::m_ViewReduFact, 0.9, "[m_ViewReduFact, reduction factor for the view OnFitSketch]").In(0.01, 1), // 49
    AppD(&CPendrixSettings::SelectionThreshold, 20.0, "[SelectionThreshold, User adjustable threshold for the selection of objects in logical coordinates]").In(1, 100), // 50
    AppD(&CPendrixSettings::Tolerance1, 2.0, "[Tolerance1, Initial Tolerance for the Smoothening of lines before the actual processing]").In(0, 1000), // 51
    AppD(&CPendrixSettings::Tolerance2, 5.0, "[Tolerance2, Tolerance for the Smoothening of lines for non text objects]").In(0.1, 70), // 52
    AppI(&CPendrixSettings::PointThreshold, 6, "[PointThreshold, Threshold for smoothening]").In(0, 1000), // 53
    AppD(&CPendrixSettings::DirChangeTreshold, 20.0, "[DirChangeTreshold, Threshold in old grad Grad\xC2\xB0 that a direction can vary before it is considered to change -> CStroke::GetDirChange()]").In(0, 360), // 54
    AppD(&CPendrixSettings::LinearityThreshold, 0.1, "[LinearityThreshold, Treshold in radiant that a direction can vary before it is considered to change -> CStroke::GetDirChange()]").In(0, 10), // 55
    AppI(&CPendrixSettings::TextBufferWidth, 200, "[TextBufferWidth, 2cm buffer width with that the Text MBR is extended when an associated MBR is searched -> in Logical Coord.]").In(0, 100000), // 56
    AppD(&CPendrixSettings::DashLength, 5.0, "[DashLength, default dash length]").In(0.1, 10000), // 57
    AppI(&CPendrixSettings::MinPtCount, 2, "[MinPtCount, specifies the minimum nuber of points that an element must have in the freehand mode]").In(1, 1000), // 58
    AppI(&CPendrixSettings::SymbolSize, 3, "[SymbolSize, Size of displayed symbols]").In(1, 100), // 59
    AppD(&CPendrixSettings::ApertureAngle, 35.0, "[ApertureAngle, Aperture angle used for the super stroke generation, in Degree\xC2\xB0]").In(0, 360), // 60
    AppD(&CPendrixSettings::MaxConDeflection, 45.0, "[MaxConDeflection, maximal difference between two absolute angles of two segments (start/end) to be considered inline]").In(0, 360), // 61
    AppD(&CPendrixSettings::MaxKernelDeflection, 110.0, "[MaxKernelDeflection, maximal deflection that the kernel may have]").In(0, 360), // 62
    AppI(&CPendrixSettings::BufferSquareSize, 10, "[BufferSquareSize, Size of one side of the Square used in the SuperStroke generation, in units, 0.1 mm == 1 unit]").In(1, 1000), // 63
    AppD(&CPendrixSettings::ConnsectionWidth, 250.0, "[ConnsectionWidth, The maximal range for a segment or pointto be connected with another segment, used in CSLine::Combine()]").In(0, 100000), // 64
    AppI(&CPendrixSettings::ConnectionRange, 150, "[ConnectionRange, the maximal range for a point to be conneted with a stroke -> used in two different similar cases (CRect and dist)]").In(0, 100000), // 65
    AppD(&CPendrixSettings::MinSegmentLength, 50.0, "[MinSegmentLength, 5 mm - minimal segment length for that the segment is being used withing the line extraction (getsupersegments, etc.) dimension in 0.1 mm]").In(0, 100000), // 66
    AppD(&CPendrixSettings::MinSegmentLength2, 20.0, "[MinSegmentLength2, 2 mm - general minimal segment length, for that a partially closed segment is further considerd]").In(0, 100000), // 67
    AppD(&CPendrixSettings::StraightCondAngle, 10.0, "[StraightCondAngle, This is the angle at which two segments have to intersect so that theuare considered straight]").In(0, 360), // 68
    AppD(&CPendrixSettings::MinNodeDistThis, 60.0, "[MinNodeDistThis, the minimal distance from start/end point to the next node that is required to start the undirectional closenes function in 0.1mm unit]").In(0, 100000), // 69
    AppI(&CPendrixSettings::VicinityThreshold, 10, "[VicinityThreshold, 1.0 mm distance to a start/end point under which other start/end points of other segments are considered very close -> snap in CleanUpConnections of CSObject (== Half the size of the rectangle in which the other point must fall)]").In(0, 100000), // 70
    AppD(&CPendrixSettings::LongSegmentLength, 250.0, "[LongSegmentLength, 2.5 cm: length of a segment from that on a segment is considered to be long, -> getprefered segment]").In(0, 100000), // 71
    AppD(&CPendrixSettings::PartClosedRedFact, 0.5, "[PartClosedRedFact, reduciton factor used in the getprefered segment function to cevaluate partially closed segments]").In(0, 1000), // 72
    AppI(&CPendrixSettings::HighlightObjects, 0, "[HighlightObjects, if set true then the object under which the mouse is is highlighted]").In(0, 1), // 73
    AppD(&CPendrixSettings::MinLength, 0.05, "[MinLength, in % the length that a partial line has to be that it is not dropped]").In(0, 1), // 74
    AppD(&CPendrixSettings::MinRatio, 0.6, "[MinRatio, in %, specifies ho much (length) of usable segments we must have per total length of segments]").In(0, 1), // 75
    AppD(&CPendrixSettings::MinArea, 0.1, "[MinArea, in % the area that a partial region has to be that it is not dropped]").In(0, 1), // 76
    AppD(&CPendrixSettings::MinAreaQuof, 0.005, "[MinAreaQuof, in % the % area that is necessary of the area that results from squaring the half length of the sum of strokes]").In(0, 1), // 77
    AppD(&CPendrixSettings::MinAreaCrit, 0.12, "[MinAreaCrit, Minimal area in % (e.g. 12) of the area of an obejct's convex hull that an obejcts region must spawn so that it is considered a region]").In(0, 1), // 78
    AppD(&CPendrixSettings::DirTolerance, 30.0, "[DirTolerance, Parameter for the Hatch Detection]").In(0, 360), // 79
    AppD(&CPendrixSettings::DirChangeSumTolerance, 80.0, "[DirChangeSumTolerance, Parameter for the Hatch Detection]").In(0, 100000), // 80
    AppD(&CPendrixSettings::DirChangeTolerance, 80.0, "[DirChangeTolerance, Parameter for the Hatch Detection]").In(0, 100000), // 81
    AppI(&CPendrixSettings::DirCountTolerance, 1, "[DirCountTolerance, Parameter for the Hatch Detection]").In(0, 1000), // 82
    AppD(&CPendrixSettings::ParallelFraction, 3.0, "[ParallelFraction, this is the dividend in order to get the maximal space between two parallel lines]").In(0.01, 1000), // 83
    AppD(&CPendrixSettings::ParallelAlpha, 30.0, "[ParallelAlpha, maximal deflectionangle of two lines so that they are considered parallel]").In(0, 360), // 84
    AppD(&CPendrixSettings::ParaAbsolutWidth, 200.0, "[ParaAbsolutWidth, in 0.1mm if set other than 0.0, this value is used to specify the maxium distance between two parallel line (that is line segments farther apart are not being considered parallel)]").In(0, 100000), // 85
    AppD(&CPendrixSettings::CloseToLineValue, 25.0, "[CloseToLineValue, This value is used for the ellimination of reduntant point in the kernel kreation p[hase of the lines (CleanKernel) it is in LC, that is 0.1 mm]").In(0, 100000), // 86
    AppD(&CPendrixSettings::MinStrokelength, 8.0, "[MinStrokelength, 0.8 mm The minimal length that a stroke has to have to be accepted as a stroke in freehand mode]").In(0, 100000), // 87
    AppD(&CPendrixSettings::MinKernelLength, 30.0, "[MinKernelLength, in 0.1mm, that is here we take e.g. 3.0 mm]").In(0, 100000), // 88
    AppD(&CPendrixSettings::RotDeltaAngle, 1.0, "[RotDeltaAngle, angle in deg\xC2\xB0 that is used for the increments to find the TMBR of an object]").In(0.1, 90), // 89
    AppI(&CPendrixSettings::DeltaBoundary, 50, "[DeltaBoundary, distance from boudary of view until first possible object position in formal view in LP 0.1mm per unit]").In(0, 10000), // 90
    AppI(&CPendrixSettings::SymbolBuffer, 10, "[SymbolBuffer, buffer around Symbols in Formal view in pixel]").In(0, 1000), // 91
    AppI(&CPendrixSettings::FormalSymbolSize, 48, "[FormalSymbolSize, symbolsize of an symbol in the formal view]").In(8, 512), // 92
    AppD(&CPendrixSettings::m_LengthToAreaFactor, 4.0, "[m_LengthToAreaFactor, this factor is used to get an Area from a Line Object]").In(0.001, 1000), // 93
    AppD(&CPendrixSettings::m_RelationDistFact, 4.0, "[m_RelationDistFact, Factor used to calculate the range of two obejcts (-> wether there is a valid relationship or not)]").In(0, 1000), // 94
    AppI(&CPendrixSettings::MinMoveDist, 5, "[MinMoveDist, Minimal distance a symbol must be moved to be considered moved (Formal View)]").In(0, 1000), // 95
    AppI(&CPendrixSettings::m_MeetToleranceRow, 0, "[MeetTolerance, [0.1mm x 0.1mm] if the intersection of two regions is less than this value it is considered a meet relation]").In(-2147483648, 2147483647), // 96
    AppD(&CPendrixSettings::MeetRelTolerance, 0.05, "[MeetRelTolerance, if the intersected area is bigger than 5% of the minimum area then the relation is considered meet]").In(0, 1), // 97
    AppI(&CPendrixSettings::m_SimpleLineWidth, 8, "[m_SimpleLineWidth, This is the width of a Line when considerd as a Region -> Line Area]").In(1, 1000), // 98
    AppD(&CPendrixSettings::MinOverlapLength, 15.0, "[MinOverlapLength, in 0.1mm / this is the maximal length the two lines can overlap, so that the lines are still considered being in a meet condition]").In(0, 100000), // 99
    AppD(&CPendrixSettings::max_MeetDistance, 15.0, "[max_MeetDistance, in 0.1mm if two objects are closer that this distance then they are considered being in a meet situation]").In(0, 100000), // 100
    AppD(&CPendrixSettings::SmoothFactor, 20.0, "[SmoothFactor, used for the evaluation of element specific parameters ]").In(0, 1000), // 101
    AppD(&CPendrixSettings::PerpTolerance, 15.0, "[PerpTolerance, +/-tolerance for 90\xC2\xB0 angles]").In(0, 90), // 102
    AppD(&CPendrixSettings::m_CloseDistance, 1.0, "[m_CloseDistance, tells beginning from what distance an obejct is considered close/far -> factor for formula]").In(0.001, 1000), // 103
    AppI(&CPendrixSettings::ShowSelectedBkgr, 0, "[ShowSelectedBkgr, show the background of the selected region]").In(0, 1), // 104
    AppI(&CPendrixSettings::AutoDetectText, 0, "[AutoDetectText, Indicates if pendrix should detect text automatically]").In(0, 1), // 105
    AppI(&CPendrixSettings::m_DirRelApproach, 0, "[m_DirRelApproach, specifies which Direction Relation approach has to be considered]").In(0, 1), // 106
    AppD(&CPendrixSettings::DigiSnapDist, 15.0, "[DigiSnapDist, snap distance for digitizing mode in LP [0.1mm]").In(0, 100000), // 107
    AppI(&CPendrixSettings::m_DigiPenSize, 4, "[m_DigiPenSize, digitizing pen size]").In(1, 20), // 108
    AppD(&CPendrixSettings::m_DeleteLengthRatio, 0.4, "[m_DeleteLengthRatio, ratio between the shorter segment and the total length, is always < 0.5]").In(0, 1), // 109
    AppD(&CPendrixSettings::m_MaxInterval, 10.0, "[m_MaxInterval, in 0.1[mm] interval, used for the get inside length funciton group]").In(0.1, 10000), // 110
    AppD(&CPendrixSettings::m_MinMeetDistance, 8.0, "[m_MinMeetDistance, in 0.1[mm], a point must be closer than that to be considered a meet point]").In(0, 100000), // 111
    AppD(&CPendrixSettings::MeetRelToleranceL, 0.05, "[MeetRelToleranceL, same as MeetRelTolerance, but this is for lines]").In(0, 1), // 112
    AppD(&CPendrixSettings::m_MaxEqualRatio, 0.03, "[m_MaxEqualRatio, in %,  ratio to capture the equal case]").In(0, 1), // 113
    AppD(&CPendrixSettings::m_DeltaX, 20.0, "[m_DeltaX, used for the random DB generation]").In(0, 500), // 114
    AppD(&CPendrixSettings::m_DeltaY, 20.0, "[m_DeltaY, used for the random DB generation]").In(0, 500), // 115
    AppD(&CPendrixSettings::m_DeltaAlpha, 5.0, "[m_DeltaAlpha, used for the random DB generation]").In(0, 360), // 116
    AppD(&CPendrixSettings::m_DeltaScale, 10.0, "[m_DeltaScale, used for the random DB generation]").In(0, 10), // 117
    AppD(&CPendrixSettings::m_DeltaAlphaS, 2.0, "[m_DeltaAlphaS, used for the random DB generation]").In(0, 360), // 118
    AppD(&CPendrixSettings::m_DeltaScaleS, 2.0, "[m_DeltaScaleS, used for the random DB generation]").In(0, 10), // 119
    AppI(&CPendrixSettings::m_RandDBRecordCount, 20, "[m_RandDBRecordCount, number of sketches to produce in the random generation]").In(0, 10000), // 120
};
// clang-format on
static_assert(sizeof(Rows) / sizeof(Rows[0]) == RowCount);

// Rows 1 to 16 are the sketch configuration, the others the general one
// (counted from 0).
constexpr int FirstApplicationRow = 16;
// How a missing folder row is named: the database folder, the base folder.
const char* const FolderNames[] = {"database folder", "base folder"};

// A line added here has to start with '#' or ';'. Parse takes the first line that starts with
// neither as row 1, which would push the real row 1 and what follows it one place down.
const char* const HeaderLines[] = {
    "#=============================================================================#\n",
    "#=== Pendrix INI File ========================================================#\n",
    "#=============================================================================#\n",
    "#=== Please do not modify this file ==========================================#\n",
    "#=============================================================================#\n",
};

// Guards the rule of one row per line. Compose refuses a folder that would break it, and Parse
// uses the same test on a folder it has read, where just a '\r' inside the name can still be
// found.
bool HasLineEnd(const std::string& s) {
    return s.find_first_of("\r\n") != std::string::npos;
}

// Blanks as the formatted input of the C library sees them in the C locale.
bool IsCSpace(int c) {
    // Counts '\r' as a blank, so in a file with "\r\n" line ends the word stops before the '\r'
    // and the conversion does not see it.
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Kept as an int because the buffer calls return one: a byte arrives as 0 to 255, so the byte 0xFF
// stays distinct from the end of the input. Storing the result in a char before the test would
// lose that.
constexpr int Eof = std::char_traits<char>::eof();

// Consumes the '\n' as well, leaving the buffer at the first character of the next row. Reaching
// the end of the input is not reported; the next read finds it.
void SkipRestOfLine(std::streambuf& sb) {
    for (int c = sb.sbumpc(); c != Eof && c != '\n'; c = sb.sbumpc()) {
    }
}

// Whole line without its line end (a '\r' before the '\n' too); false at the
// end of the input. No length limit, so a long line cannot split into two.
// ended (when given) tells whether a line end closed it: the last line of a
// file cut short has none.
bool ReadLine(std::streambuf& sb, std::string& line, bool* ended = nullptr) {
    // Cleared before the first read, so the caller gets an empty line and ended false at the end
    // of the input, not leftovers of the previous row.
    line.clear();
    if (ended) *ended = false;
    int c = sb.sbumpc();
    // Separates the end of the input from an empty line: a lone '\n' gets past this test and gives
    // true with an empty line, which Parse accepts as row 1 or as an empty folder.
    if (c == Eof) return false;
    for (; c != Eof && c != '\n'; c = sb.sbumpc())
        line += static_cast<char>(c);
    // Has to be set while c still holds the character that stopped the loop. For "C:/db" followed
    // by the end of the input the result is true with ended false, and Parse then treats the
    // folder as missing.
    if (ended) *ended = c == '\n';
    // Removes a run of '\r' at the end but leaves one in the middle of the line, which HasLineEnd
    // then detects in a folder row.
    while (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

// Like the formatted input of one number followed by skipping the rest of the
// line: blanks and line ends before the number are skipped, then the word at
// that point is taken and the rest of its line dropped. False at the end of
// the input, and for a word the input ends in (a file cut inside the number
// may hold only its first digits). A number never contains a blank, so it is
// a prefix of the word.
bool ReadNumberWord(std::streambuf& sb, std::string& word) {
    word.clear();
    // Peeks without consuming, and snextc steps forward and peeks again, so the character that
    // ends the word is still in the buffer for the test on '\n' below.
    int c = sb.sgetc();
    while (c != Eof && IsCSpace(c))
        c = sb.snextc();
    if (c == Eof) return false;
    // For "         150 [SK_Brightness, ..." the nine blanks are passed, the word becomes "150",
    // and the blank after it stops the loop; the bracket text is dropped further down.
    while (c != Eof && !IsCSpace(c)) {
        word += static_cast<char>(c);
        c = sb.snextc();
    }
    // The last row may lack a line end as long as something follows its number: "20
    // [m_RandDBRecordCount" is accepted, while "20" directly before the end of the input is
    // refused.
    if (c == Eof) return false;
    // Either branch leaves the buffer just past the '\n'. If a '\n' directly after the number
    // stayed behind, a folder row coming next would read it as an empty line and the folders would
    // move down by one.
    if (c != '\n')
        SkipRestOfLine(sb);
    else
        sb.sbumpc();
    return true;
}

// The first word of a line (blanks before it skipped).
std::string FirstWord(const std::string& line) {
    // Gives an empty string for an empty or blank line, which ConvertWord reports as not a number,
    // so row 1 takes its default instead of a value from the following line.
    const size_t start = line.find_first_not_of(" \t\v\f");
    if (start == std::string::npos) return std::string();
    const size_t end = line.find_first_of(" \t\v\f", start);
    return line.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// What a number row's word holds.
enum class WordValue {
    // The single result for which ConvertWord sets its output; with the other two the caller's
    // variable keeps what it held. A number too small for a double counts here as well, with the
    // value 0.
    Number,    // a finite number, the whole word
    TooLarge,  // a number beyond any double
    NotNumber, // anything else ("abc", "12abc", "inf", "nan")
};

// The whole word as a decimal number in the C locale (std::from_chars knows
// no locale); a leading '+' is taken as the C library takes it.
WordValue ConvertWord(const std::string& word, double& value) {
    std::string_view w = word;
    // std::from_chars does not accept a '+', so it is removed to let "+5" read as 5. A second sign
    // keeps it in place: "+-5" stays whole, fails at its first character and is not taken as -5.
    if (w.size() > 1 && w[0] == '+' && w[1] != '-' && w[1] != '+') w.remove_prefix(1);
    if (w.empty()) return WordValue::NotNumber;
    double v = 0.0;
    const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
    // Tested before the error code, so trailing characters decide first: "12abc" stops at 'a', and
    // "1e999abc" is not a number instead of too large. Hexadecimal is refused the same way, as
    // "0x10" stops at the 'x'.
    if (end != w.data() + w.size()) return WordValue::NotNumber;
    if (ec == std::errc::result_out_of_range) {
        // Too small to tell from 0 is 0; too large is out of every range.
        bool ok = false;
        // std::from_chars reports overflow and underflow with the same code and leaves v
        // unchanged, so a second conversion supplies the magnitude. Numbers that fail this way are
        // either huge or tiny, and 1.0 lies far from both, so it tells "1e999" from "1e-999".
        if (std::fabs(NumberText::ParseDouble(word, &ok)) >= 1.0) return WordValue::TooLarge;
        value = 0.0;
        return WordValue::Number;
    }
    // The finite test is needed because std::from_chars accepts "inf" and "nan" as complete words
    // without an error.
    if (ec != std::errc() || !std::isfinite(v)) return WordValue::NotNumber;
    value = v;
    return WordValue::Number;
}

// The key of a row: its bracket text up to the first comma ("RotDeltaAngle").
std::string KeyOf(const Row& r) {
    // For "[SK_Brightness, specifies the brightness ...]" the bracket goes and the text is cut at
    // the comma, leaving "SK_Brightness". A text without a comma ends at its ']', so "[Save on
    // exit?]" gives "Save on exit?".
    std::string key = r.text;
    if (!key.empty() && key.front() == '[') key.erase(0, 1);
    const size_t end = key.find_first_of(",]");
    return end == std::string::npos ? key : key.substr(0, end);
}

// The word as the message shows it: one line, not too long to read.
std::string Shown(const std::string& word) {
    // Reached for a row 1 that is empty or blank; the message then reads "Save on exit? = nothing,
    // not a number (0 to 1)".
    if (word.empty()) return "nothing";
    constexpr size_t Longest = 40;
    std::string out;
    for (size_t i = 0; i < word.size() && i < Longest; ++i) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed, fall below
        // 0x20 and turn into '?'. With it they pass through unchanged, and just control characters
        // are replaced.
        const unsigned char c = static_cast<unsigned char>(word[i]);
        out += c < 0x20 || c == 0x7f ? '?' : static_cast<char>(c);
    }
    // The limit counts bytes of the word, without the dots: 40 bytes appear in full, and 41 bytes
    // become the first 40 plus "...".
    if (word.size() > Longest) out += "...";
    return out;
}

// "key = value (min to max)": a number as the row's kind shows it, anything
// else as the file holds it, with what is wrong where it is not the range.
std::string RangeText(const Row& r, const std::string& word, const double* value, const char* what, bool isInt) {
    // The limits go through the same function as the value, so an integer row shows whole numbers
    // on both sides, such as "DefaultPenSize = 50 (1 to 20)".
    auto number = [isInt](double v) {
        return isInt ? std::to_string(static_cast<long long>(v)) : NumberText::Format("%g", v);
    };
    // The word itself is shown when there is no usable value or when what explains the problem: a
    // 2.5 in an integer row must appear as 2.5, not cut to 2. The bound of 1e18 keeps the cast to
    // long long in number within its range.
    const bool asNumber = value && !what && std::fabs(*value) < 1e18;
    std::string text = KeyOf(r) + " = " + (asNumber ? number(*value) : Shown(word));
    if (what) text += std::string(", ") + what;
    return text + " (" + number(r.min) + " to " + number(r.max) + ")";
}

} // namespace

// Takes the row number as counted in the file, from 1, and leaves min and max untouched when it
// returns false. Row 1 has a range in the table that Parse applies, but it is not given out here.
bool RowRange(int row, double& min, double& max) {
    if (row < 1 || row > RowCount) return false;
    const Row& r = Rows[row - 1];
    if (r.kind == RowKind::SaveOnExit || r.kind == RowKind::DocFolder) return false;
    min = r.min;
    max = r.max;
    return true;
}

// Builds the text in a local string and moves it out at the end, so text is unchanged when the
// result is false. Values are written as they stand, without a range check; Parse applies the
// ranges when the file is read.
bool Compose(const CPendrixApp& app, const CQuerySettings& doc, std::string& text) {
    // A line end inside a folder would spread it over two lines, and Parse would then read the
    // second part as the next row and shift the values after it.
    if (HasLineEnd(doc.m_DBFolder) || HasLineEnd(doc.m_BaseFolder)) return false;
    std::string out;
    out.reserve(16384);
    for (const char* line : HeaderLines)
        out += line;
    for (const Row& r : Rows) {
        switch (r.kind) {
        case RowKind::SaveOnExit:
            // The digit comes first and twelve blanks follow, 13 characters in all. The other
            // number rows use a field of 12 and one blank, so the bracket texts line up as long as
            // the value fits its field.
            out += NumberText::Format("%1d", app.Settings().*r.appInt);
            out += "            ";
            break;
        case RowKind::DocInt:
            // The .* operator binds more weakly than the dot in r.docInt, so this reads the member
            // of doc that the row points to and needs no parentheses.
            out += NumberText::Format("%12d", doc.*r.docInt);
            out += ' ';
            break;
        case RowKind::AppInt:
            out += NumberText::Format("%12d", app.Settings().*r.appInt);
            out += ' ';
            break;
        case RowKind::AppDouble:
            // Three decimals and a '.' as the decimal point are what Parse expects back: 0.8
            // becomes "0.800" behind seven blanks. Digits beyond the third are rounded away, so
            // such a value changes once on a save and load.
            out += NumberText::Format("%12.3f", app.Settings().*r.appDouble);
            out += ' ';
            break;
        case RowKind::DocFolder:
            // Files from Windows carry '\'; this program writes '/' only.
            out += Files::NormalizeStoredPath(doc.*r.docFolder);
            break;
        }
        out += r.text;
        out += '\n';
    }
    text = std::move(out);
    return true;
}

// Returns Complete even when values were rejected; those show up just in outOfRange. Either list
// may be null, and entries are appended without clearing what the caller's list already holds.
// Lines after the last row are not read.
ParseResult Parse(std::istream& in, CPendrixApp& app, CQuerySettings& doc, std::vector<std::string>* outOfRange,
                  std::vector<std::string>* missing) {
    // Source of the defaults for the integer sketch rows. The folders do not use it: they fall
    // back to DefaultDBFolder and to the application folder held in app.
    const CQuerySettings docDefaults;
    // The value of a number row's word. A word that is not a number, or not
    // a whole number in an integer row, or a number outside the row's range
    // is named and the row takes its default.
    auto take = [&](const Row& r, const std::string& word, auto& member, auto defaultValue, bool isInt) {
        double v = 0.0;
        const WordValue kind = ConvertWord(word, v);
        const char* what = nullptr;
        // A number too large for a double gets no explanation here. It fails the range test below
        // and is reported with the word from the file, as in "DefaultPenSize = 1e999 (1 to 20)".
        if (kind == WordValue::NotNumber)
            what = "not a number";
        else if (isInt && kind == WordValue::Number && v != std::trunc(v))
            what = "not a whole number";
        // The word is judged by its value and not its spelling, so "1e1" and "10.0" both give 10
        // in an integer row. The limits themselves are accepted.
        if (!what && kind == WordValue::Number && v >= r.min && v <= r.max) {
            // The type comes from the member, int or double, so one lambda serves both. For an int
            // the cast loses nothing, because v is already known to be whole and within limits
            // that fit an int.
            member = static_cast<std::remove_reference_t<decltype(member)>>(v);
            return;
        }
        // The value is passed on just for a Number, since v is still the initial 0 otherwise and
        // would be shown as if the file had held it.
        if (outOfRange)
            outOfRange->push_back(RangeText(r, word, kind == WordValue::Number ? &v : nullptr, what, isInt));
        member = defaultValue;
    };
    // The rows from the first one the file does not hold (a file cut short)
    // to the last: each takes its default and is named.
    auto missingFrom = [&](int first) {
        // Counts from 0, so a file cut in row 30 arrives with first 29. Rows before it keep what
        // was read from the file.
        for (int i = first; i < RowCount; ++i) {
            const Row& r = Rows[i];
            // Tests the pointers instead of the kind, so row 1 is covered together with the
            // general integer rows.
            if (r.appInt) app.Settings().*r.appInt = static_cast<int>(r.appDefault);
            if (r.appDouble) app.Settings().*r.appDouble = r.appDefault;
            if (r.docInt) doc.*r.docInt = docDefaults.*r.docInt;
            if (r.docFolder == &CQuerySettings::m_DBFolder) doc.m_DBFolder = DefaultDBFolder;
            if (r.docFolder == &CQuerySettings::m_BaseFolder) doc.m_BaseFolder = app.m_AppFolder;
            if (missing)
                missing->push_back(r.kind == RowKind::DocFolder
                                       ? FolderNames[r.docFolder == &CQuerySettings::m_BaseFolder ? 1 : 0]
                                       : KeyOf(r));
        }
        // The limit is 16: a cut in row 15, index 14, gives SketchRowsMissing, while index 16 and
        // up gives LastRowMissing, however many rows are gone.
        return first < FirstApplicationRow ? ParseResult::SketchRowsMissing : ParseResult::LastRowMissing;
    };
    // Reads from the buffer directly, which leaves the state flags of the stream alone. A caller
    // cannot learn from in.eof() how far the reading came; the result value tells that.
    std::streambuf* buf = in.rdbuf();
    if (!buf) return ParseResult::NoRows;
    std::streambuf& sb = *buf;

    // A byte order mark (which several editors write before the first line)
    // is read as nothing. Bytes that only begin like one start row 1.
    constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
    // Collects the bytes already taken from the buffer, so that they can be put back in front of
    // row 1 if the mark turns out to be incomplete.
    std::string start;
    for (const char m : ByteOrderMark) {
        // The buffer returns bytes as 0 to 255, so the mark's characters are converted to unsigned
        // before comparing; where char is signed 0xEF would otherwise be negative and not match. A
        // byte that differs is just peeked at and stays for the line.
        if (sb.sgetc() != static_cast<unsigned char>(m)) break;
        start += static_cast<char>(sb.sbumpc());
    }
    if (start.size() == ByteOrderMark.size()) start.clear();

    // Comment lines start with '#' or ';'; the first other line is row 1,
    // whatever it holds. (The rows after it start with blanks: a row 1
    // starting with one, or left empty, is row 1 all the same, so that no
    // value moves to another row.) Its first word is 0 or 1.
    std::string line;
    bool ended = false;
    // With a partial mark the line cannot be a comment, because its first byte is 0xEF, so the
    // comment loop is skipped. The stray bytes make the first word not a number, and row 1 takes
    // its default.
    if (!start.empty()) {
        ReadLine(sb, line, &ended);
        line = start + line;
    } else {
        // A file holding nothing but comment lines ends here with NoRows, before a setting has
        // been changed.
        for (;;) {
            if (!ReadLine(sb, line, &ended)) return ParseResult::NoRows;
            if (line.empty() || (line[0] != '#' && line[0] != ';')) break;
            if (!ended) return ParseResult::NoRows;
        }
    }
    // Without a line end nothing can follow row 1, and its own value may be cut, so the whole
    // table takes defaults, row 1 included.
    if (!ended) return missingFrom(0);
    // Row 1 is handled outside the loop because its line had to be read already to tell it from a
    // comment.
    take(Rows[0], FirstWord(line), app.Settings().m_SaveOnExit, static_cast<int>(Rows[0].appDefault), true);

    std::string word;
    // Comment lines are no longer recognised from here on: a '#' line between number rows would be
    // read as a value, fail as not a number and use up that row.
    for (int i = 1; i < RowCount; ++i) {
        const Row& r = Rows[i];
        switch (r.kind) {
        // Not reached, since the one row of this kind is at index 0 and the loop starts at 1; the
        // case keeps the switch complete over the enum.
        case RowKind::SaveOnExit:
            break;
        // Read as a whole line because a folder name may contain blanks. This depends on the row
        // before it having consumed its line end, which both read functions do when they succeed.
        case RowKind::DocFolder:
            // A folder without its line end may be cut inside its name.
            if (!ReadLine(sb, word, &ended) || !ended) return missingFrom(i);
            // A line end inside a folder is damage, which no folder row can
            // be written back with: the folder stays as it was.
            if (!HasLineEnd(word)) doc.*r.docFolder = Files::NormalizeStoredPath(word);
            break;
        case RowKind::DocInt:
            if (!ReadNumberWord(sb, word)) return missingFrom(i);
            take(r, word, doc.*r.docInt, docDefaults.*r.docInt, true);
            break;
        case RowKind::AppInt:
            if (!ReadNumberWord(sb, word)) return missingFrom(i);
            take(r, word, app.Settings().*r.appInt, static_cast<int>(r.appDefault), true);
            break;
        // Passing false for isInt leaves out the whole-number test and makes a message show the
        // value and its limits with "%g", as in "MinRatio = 1.5 (0 to 1)".
        case RowKind::AppDouble:
            if (!ReadNumberWord(sb, word)) return missingFrom(i);
            take(r, word, app.Settings().*r.appDouble, r.appDefault, false);
            break;
        }
    }
    return ParseResult::Complete;
}

// Applies the same table defaults that Parse falls back on, row 1 included. The sketch rows have
// neither pointer set, so weights, thresholds and folders in CQuerySettings are not affected.
void RestoreApplicationDefaults(CPendrixApp& app) {
    for (const Row& r : Rows) {
        if (r.appInt) app.Settings().*r.appInt = static_cast<int>(r.appDefault);
        if (r.appDouble) app.Settings().*r.appDouble = r.appDefault;
    }
}

} // namespace ConfigFile
