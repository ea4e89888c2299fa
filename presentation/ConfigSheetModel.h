// The "Configuration" sheet without its windows: the values of its four
// pages (Relation Network, DB Query, Image Preferences, Processing), the
// rules of the Relation Network page's controls, what the caller presets
// and what OK applies to the document and the application. The sheet's
// window (dialogs/ConfigSheet) shows these values and forwards the user's
// actions here.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "presentation/DocumentDialogs.h"

class CPendrixApp;
class CPendrixDoc;

// The controls of the pages that hold numbers.
enum : int {
    CfgRing = 1100,
    CfgDistanceFactor = 1102,
    CfgGeometry = 1178,
    CfgSemantic = 1174,
    CfgTopology = 1175,
    CfgMetric = 1176,
    CfgDirection = 1177,
    CfgCompleteness = 1179,
    CfgObjectShare = 1182,
    CfgRelationShare = 1183,
    CfgObjectThreshold = 1180,
    CfgOverallThreshold = 1181,
};

// The range of every number field of the sheet, by control.
const std::array<FieldRange, 12>& ConfigFieldRanges();
const FieldRange* FindConfigField(int id);

// Relation Network page.
struct CRelationCfgPage {
    int m_Ring = 1;
    int m_Model = 0; // the bits 1 Voronoi, 2 closeness, 4 temporal
    int m_SequenceMode = 0;
    int m_Modified = 0;
    double m_DistanceFactor = 0.0;
    int m_VoronoiSelected = 0;
    int m_DirApproach = 0; // radio 1184 checked when 1

    // The controls as the page shows them.
    struct Controls {
        bool all = false;                                     // radio 1097
        bool subset = false;                                  // radio 1103
        bool voronoiCheck = false, voronoiEnabled = true;     // 1104
        bool ringEnabled = false;                             // 1100
        bool closenessCheck = false, closenessEnabled = true; // 1105
        bool distanceEnabled = true;                          // 1102
        bool temporalCheck = false, temporalEnabled = true;   // 1101
        bool objectsRadio = false, strokesRadio = false;      // 1106, 1107
        bool sequenceEnabled = true;                          // 1106 and 1107
    } m_Ui;

    // The page's initialisation, from the document when there is one.
    void Init(const CPendrixDoc* doc, const CPendrixApp& app);
    void UpdateControls();
    void OnAllRelations();
    void OnSubsetOfRelations();
    // bit 1, 2 or 4 (the checks 1104, 1105, 1101).
    void ToggleBit(int bit);
    void SetSequenceMode(int mode);
    void OnDistanceChanged() { m_Modified = 1; }
    // The page's OK: the document's relation-list method, sequence level
    // and depth, and the application's distance factor and direction
    // approach.
    void Apply(CPendrixDoc* doc, CPendrixApp& app) const;
};

// DB Query page.
struct CDBQueryPage {
    std::string m_PathText;
    int m_SaveOnExit = 0;
    int m_Geometry = 0, m_Semantic = 0, m_Topology = 0, m_Metric = 0, m_Direction = 0;
    int m_Completeness = 0;
    int m_ObjectThreshold = 0;
    int m_OverallThreshold = 0;
    int m_ObjectShare = 0, m_RelationShare = 0;
    std::string m_DBFolderName;
    std::string m_BaseFolder;
    bool m_SharesEnabled = false; // the edits 1182 and 1183

    // The weights the page shows, from the document's.
    void ShowWeights(const CPendrixDoc& doc);
    // Reset: the document's query weights reset at once and shown; then the
    // question whether every object and relation weight goes too.
    void OnResetWeights(CPendrixDoc* doc);
    // The directory chooser preset from the page, and its answer taken.
    CDirSelectionModel DirectoryChooser(const std::string& appFolder) const;
    void TakeDirectory(const CDirSelectionModel& chosen);
};

// Image Preferences page.
struct CImagePrefsPage {
    int m_DBGrayScale = 0, m_DBBrightnessChk = 0, m_DBBrightness = 0, m_DBShowAttachment = 0;
    int m_SKGrayScale = 0, m_SKBrightnessChk = 0, m_SKBrightness = 0, m_SKShowAttachment = 0;
    int m_SKColorize = 0, m_SKReverse = 0, m_DBReverse = 0;
    int m_MaxBrightness = 300;
    int m_Colour = 15461820; // RGB(188, 237, 235)

    void Load(const CPendrixApp& app);
    // Sets the twelve values in the application; true when any differed.
    bool Store(CPendrixApp& app) const;
};

class CConfigSheetModel {
public:
    enum Page : int { PageRelations = 0, PageQuery = 1, PageImages = 2, PageProcessing = 3 };

    // The pages built for the document; the DB Query page preset from it
    // and from the application, the image and text detection values taken
    // from the application.
    explicit CConfigSheetModel(CPendrixDoc* doc);

    // A page is shown: its first showing initialises it; the application
    // remembers it as the page to open on next time.
    void Activate(int page);
    bool WasShown(int page) const { return m_Shown[page]; }
    int StartPage() const { return m_StartPage; }

    // OK: everything applied to the document and the application (the
    // pages never shown leave their settings as they were).
    void Apply();

    CPendrixDoc* m_pDoc; // not owned
    CRelationCfgPage m_Relations;
    CDBQueryPage m_Query;
    CImagePrefsPage m_Images;
    int m_AutoDetectText = 0;

private:
    std::array<bool, 4> m_Shown{};
    int m_StartPage = 0;
};

// The sheet's model over the document, run by show (the sheet's window, or a
// test playing the user) and applied when show answers OK; show's answer.
bool RunConfigSheetModel(CPendrixDoc& doc, const std::function<bool(CConfigSheetModel&)>& show);
