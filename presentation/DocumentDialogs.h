// What the small modal dialogs of the document and the application hold and
// decide, without their windows: the attachment list, the database analysis
// texts, the directory chooser, the user preferences, the random database
// settings and the rotation angle. The caller presets the members, the
// dialog's window (dialogs/) shows them and forwards the user's actions to
// these rules, and the caller reads the members after OK.
#pragma once

#include <array>
#include <functional>
#include <list>
#include <string>
#include <vector>

#include "document/DatabaseToolValues.h"

class CPendrixApp;

// ---- number fields ----

// One number field of a dialog: its control, whether it holds an int, and
// the values it accepts.
struct FieldRange {
    int id = 0;
    bool isInt = true;
    double min = 0.0;
    double max = 0.0;
};

// The text of a number field read as its value. False, with the message to
// show and value untouched, for text that is no number of the field's kind
// or lies outside its range.
bool ReadField(const std::string& text, const FieldRange& range, double& value, std::string& message);
bool ReadField(const std::string& text, const FieldRange& range, int& value, std::string& message);
// A value as its field shows it ("12", "4.5").
std::string FieldText(double value, bool isInt);

// ---- attachments ----

class CAttachFilesModel {
public:
    // What the preview area is to do after an update.
    enum class Preview { Keep, Load, Clear };

    // The list box gets the attachments in order, the first selected.
    void Init(const std::list<std::string>& attachments);
    // A path is added unless an entry begins with it; the first entry is
    // then selected. False when it was refused.
    bool Add(const std::string& path);
    void Remove();   // the selected entry; the first remaining one selected
    void SetOnTop(); // the selected entry other than the first moves to the top
    void Select(int index);
    // The Preview check turned: the previewed path is forgotten.
    void SetPreview(bool on);
    // The info text and the preview after a change of the selection, the
    // list or the Preview check.
    Preview UpdateFileInfo();
    // OK: the attachment list becomes the non-empty entries in order.
    void Commit(std::list<std::string>& attachments) const;

    std::vector<std::string> m_Entries;
    int m_Selected = -1;
    bool m_Preview = false;
    std::string m_Info;
    std::string m_Type; // always empty
    std::string m_PreviewedPath;
};

// The file filter of the Add button's file dialog, in the toolkit's form
// (pairs of description and patterns joined by '|').
std::string AttachFilesFilter();

// ---- database analysis ----

// The controls 1240 to 1260 of the analysis dialog, in order.
constexpr int AnalysisFirstControl = 1240;
constexpr int AnalysisTextCount = 21;
// The 21 texts the dialog shows for the values.
std::array<std::string, AnalysisTextCount> FormatAnalysisTexts(const CDBAnalysisValues& values);

// ---- directory selection ----

// Over the caller's folder (FolderChoice), which the user's actions change.
class CDirSelectionModel : public FolderChoice {
public:
    // The list box: "[..]" for the parent (not at the root), then every
    // folder of the base as "[name]", by name.
    std::vector<std::string> m_Entries;
    int m_Selected = -1;

    void Init();
    void FillDirList();
    void OnChangeName(const std::string& name);
    void OnSelect(int index);
    void OnDoubleClick(int index);
    // False when the dialog is to be cancelled (the user would not have the
    // missing folder made).
    bool OnOK();

    static std::string GetLastFolderName(const std::string& path, const std::string& appFolder);
    static std::string GoUpOneFolder(const std::string& path);
    static std::string StripBrackets(const std::string& entry);
    // The number of folder entries, and the first of them with its index.
    int FindFirstFolder(std::string& first, int& index) const;
};

// The chooser preset with the folder, run by show (the dialog's window, or a
// test playing the user); show's answer, with the folder chosen in choice
// after OK.
bool RunDirSelectionModel(FolderChoice& choice, const std::function<bool(CDirSelectionModel&)>& show);

// ---- user preferences ----

struct CPreferencesModel {
    struct Slider {
        int id;     // the slider
        int textId; // its value text
        int min;
        int max;
        double textFactor; // value text = position x this
        int reset;
    };
    static const std::array<Slider, 6>& Sliders();

    std::array<int, 6> m_Positions{};

    void FromSettings(const CPendrixApp& app);
    void Reset();
    std::string Text(int slider) const;
    void Store(CPendrixApp& app) const;
};

// ---- random database ----

// The values the dialog leaves (RandomDatasetsChoice) and how it proposes
// a new database folder.
class CRandomDBModel : public RandomDatasetsChoice {
public:
    std::string m_Prefix = "RandDB";
    std::string m_MainPart = "RandDBs/";

    // The values from the settings and a new database folder proposed in
    // the application folder's "RandDBs" (made when missing). The working
    // directory is as before afterwards.
    void Init(const CPendrixApp& app);
    // "RandDB" + the first number from 1 whose folder is not in mainFolder.
    static std::string ProposeName(const std::string& mainFolder, const std::string& prefix);
    // The directory chooser's result taken back.
    void TakeDirectory(const CDirSelectionModel& chosen);
    // OK after the fields were read: the folder is made unless only
    // animating, and the seven values go to the settings. False when the
    // dialog is to be cancelled.
    bool OnOK(CPendrixApp& app, bool currentWindowChecked);

    // The number fields and their ranges.
    static const std::array<FieldRange, 7>& Fields();
};

// The model preset from the application (Init), run by show (the dialog's
// window, or a test playing the user); show's answer, with what the dialog
// left in choice after OK.
bool RunRandomDBModel(const CPendrixApp& app, RandomDatasetsChoice& choice,
                      const std::function<bool(CRandomDBModel&)>& show);

// The controls of the random database dialog's fields.
enum : int {
    RandomDeltaX = 1231,
    RandomDeltaY = 1233,
    RandomObjectRotation = 1234,
    RandomObjectScale = 1235,
    RandomSketchRotation = 1238,
    RandomSketchScale = 1239,
    RandomRecordCount = 1240,
};

// ---- rotation ----

struct CRotationModel {
    int m_Angle = 0;
    static constexpr int Min = -360;
    static constexpr int Max = 360;
};
