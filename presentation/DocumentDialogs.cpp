/*
 * Holds the values and rules behind several dialogs, apart from their windows: number fields, the
 * attachment list, database analysis texts, the directory chooser, preference sliders and the
 * random database form. The models work on their own copies, filled from the caller's data or the
 * settings, and hand them back in a separate step such as Commit, Store or OnOK. ReadField and
 * FieldText turn field text into numbers and back. The directory chooser keeps base, name and path
 * in step, and the random database form takes its three values over. The two Run functions copy a
 * result to the caller only when show answers true.
 */
#include "presentation/DocumentDialogs.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "document/PendrixApp.h"
#include "geometry/TextHelpers.h"
#include "platform/Files.h"
#include "platform/Messages.h"

namespace {

namespace fs = std::filesystem;

// Strips spaces and tabs only; text made of nothing else gives an empty string. For "  12 " the
// first kept position is 2 and the last is 3, so two characters are taken.
std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// The bounds go through FieldText, so they look as they would in a field: "Please enter a whole
// number from 1 to 100."
std::string RangeMessage(const FieldRange& range) {
    return std::string(range.isInt ? "Please enter a whole number from " : "Please enter a number from ") +
           FieldText(range.min, range.isInt) + " to " + FieldText(range.max, range.isInt) + ".";
}

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

} // namespace

// ---- number fields ----

bool ReadField(const std::string& text, const FieldRange& range, double& value, std::string& message) {
    // value is written only on success and message only on failure, so a rejected text leaves the
    // caller's number as it was.
    const std::string t = Trimmed(text);
    double v = 0.0;
    bool ok = !t.empty();
    if (ok && range.isInt) {
        long long n = 0;
        // from_chars stops at the first character it cannot use. The test against the end of the
        // text therefore rejects "12abc", and also "3.5" in a whole number field. A number too
        // large for long long fails through ec.
        const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
        ok = ec == std::errc() && end == t.data() + t.size();
        v = static_cast<double>(n);
    } else if (ok) {
        // from_chars reads in the C locale whatever the user's locale is.
        const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
        // from_chars also reads "inf" and "nan". The finite test is needed because a NaN compares
        // false with both bounds and would slip through the range check below.
        ok = ec == std::errc() && end == t.data() + t.size() && std::isfinite(v);
    }
    // Both bounds belong to the range.
    if (!ok || v < range.min || v > range.max) {
        message = RangeMessage(range);
        return false;
    }
    value = v;
    return true;
}

// Uses the double version for parsing and range check. The cast loses nothing for a whole number
// range whose bounds fit an int; a range that allows fractions would have them cut off.
bool ReadField(const std::string& text, const FieldRange& range, int& value, std::string& message) {
    double v = value;
    if (!ReadField(text, range, v, message)) return false;
    value = static_cast<int>(v);
    return true;
}

std::string FieldText(double value, bool isInt) {
    // The cast drops the fraction, so 100.0 is shown as "100".
    if (isInt) return std::to_string(static_cast<long long>(value));
    char buffer[64];
    // The shortest text that reads back as the same double, C locale.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminating zero, so the string is built from the end pointer.
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

// ---- attachments ----

void CAttachFilesModel::Init(const std::list<std::string>& attachments) {
    m_Entries.assign(attachments.begin(), attachments.end());
    // -1 means nothing is selected; otherwise the selection is a valid index into m_Entries.
    m_Selected = m_Entries.empty() ? -1 : 0;
    m_Preview = false;
    m_Info.clear();
    m_Type.clear();
    m_PreviewedPath.clear();
}

bool CAttachFilesModel::Add(const std::string& path) {
    // File names that differ in case are different files here: the prefix
    // test is exact.
    for (const std::string& e : m_Entries)
        if (e.compare(0, path.size(), path) == 0) return false;
    m_Entries.push_back(path);
    // The selection goes to the top entry, not to the new one at the end.
    m_Selected = 0;
    return true;
}

void CAttachFilesModel::Remove() {
    // Without a valid selection nothing is removed. After a removal the selection returns to the
    // top, or to -1 once the list is empty.
    if (m_Selected < 0 || m_Selected >= static_cast<int>(m_Entries.size())) return;
    m_Entries.erase(m_Entries.begin() + m_Selected);
    m_Selected = m_Entries.empty() ? -1 : 0;
}

void CAttachFilesModel::SetOnTop() {
    if (m_Selected <= 0 || m_Selected >= static_cast<int>(m_Entries.size())) return;
    // Rotates only the part up to and including the selected entry, so the others keep their
    // order: A B C D with index 2 selected becomes C A B D.
    std::rotate(m_Entries.begin(), m_Entries.begin() + m_Selected, m_Entries.begin() + m_Selected + 1);
    m_Selected = 0;
}

void CAttachFilesModel::Select(int index) {
    // An index outside the list clears the selection, which lets UpdateFileInfo test only for a
    // negative value.
    m_Selected = index >= 0 && index < static_cast<int>(m_Entries.size()) ? index : -1;
}

void CAttachFilesModel::SetPreview(bool on) {
    m_Preview = on;
    // Forgetting the path makes the next UpdateFileInfo treat the selected image as new. Otherwise
    // it would answer Keep and the switch would have no effect on the picture.
    m_PreviewedPath.clear();
}

// Sets the info text for the selected entry and tells the window what to do with its picture: load
// a new one, clear it, or keep it.
CAttachFilesModel::Preview CAttachFilesModel::UpdateFileInfo() {
    m_Info.clear();
    m_Type.clear();
    auto clear = [this] {
        m_PreviewedPath.clear();
        return Preview::Clear;
    };
    if (m_Entries.empty()) return clear();
    if (m_Selected < 0) return Preview::Keep;
    std::string entry = m_Entries[m_Selected];
    // Stays outside both ranges below unless GetFileType sets it, and then the picture is kept.
    int type = 0;
    GetFileType(entry, type);
    if (type >= 1 && type <= 9) {
        if (entry == m_PreviewedPath || entry.empty()) return Preview::Keep;
        m_Info = "Image File";
        m_PreviewedPath = entry;
        // With the preview off, clear() wipes the path just remembered. A remembered path
        // therefore means that a load was asked for, and turning the preview on starts fresh.
        return m_Preview ? Preview::Load : clear();
    }
    if (type >= 10 && type <= 12) {
        m_Info = "Document File";
        // A document has no picture here, so one left from an earlier image is cleared.
        if (entry != m_PreviewedPath) return clear();
    }
    return Preview::Keep;
}

// Replaces the caller's whole list and drops empty entries. The order is kept, so an entry put on
// top becomes the first attachment.
void CAttachFilesModel::Commit(std::list<std::string>& attachments) const {
    attachments.clear();
    for (const std::string& e : m_Entries)
        if (!e.empty()) attachments.push_back(e);
}

// Builds one string of text and pattern pairs joined by "|". The shown text keeps its lower case
// form, while the patterns become, for example, "*.bmp;*.BMP".
std::string AttachFilesFilter() {
    // The toolkit's file dialog on this system matches patterns with regard
    // to case: each pattern is given in both cases.
    struct Entry {
        const char* text;
        const char* patterns;
    };
    static constexpr Entry entries[] = {
        {"Image Files (*.awd;*.bmp;*.dcx;*.gif;*.jpg;*.pcx;*.tga;*.tif;*.wif;*.xif)",
         "*.awd;*.bmp;*.dcx;*.gif;*.jpg;*.pcx;*.tga;*.tif;*.wif;*.xif"},
        {"Document Files (*.doc;*.pdf;*.txt)", "*.doc;*.pdf;*.txt"},
        {"Valid Formats (*.awd;*.bmp;*.dcx;*.gif;*.jpg;*.pcx;*.tga;*.tif;*.wif;*.xif;*.doc;*.pdf;*.txt)",
         "*.awd;*.bmp;*.dcx;*.gif;*.jpg;*.pcx;*.tga;*.tif;*.wif;*.xif;*.doc;*.pdf;*.txt"},
        {"AWD Files (*.awd)", "*.awd"},
        {"BMP Files (*.bmp)", "*.bmp"},
        {"DCX Files (*.dcx)", "*.dcx"},
        {"GIF Files (*.gif)", "*.gif"},
        {"JPG Files (*.jpg)", "*.jpg"},
        {"PCX Files (*.pcx)", "*.pcx"},
        {"TGA Files (*.tga)", "*.tga"},
        {"TIF Files (*.tif)", "*.tif"},
        {"WIF Files (*.wif)", "*.wif"},
        {"XIF Files (*.xif)", "*.xif"},
        {"Text Files (*.txt)", "*.txt"},
        {"Word Files (*.doc)", "*.doc"},
        {"Acrobat Files (*.pdf)", "*.pdf"},
        {"All Files (*.*)", "*"},
    };
    std::string filter;
    for (const Entry& e : entries) {
        std::string patterns = e.patterns;
        // The catch-all pattern has no letters and needs no second form.
        if (patterns != "*") {
            std::string upper = patterns;
            std::transform(upper.begin(), upper.end(), upper.begin(),
                           [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
            patterns += ";" + upper;
        }
        if (!filter.empty()) filter += "|";
        filter += std::string(e.text) + "|" + patterns;
    }
    return filter;
}

// ---- database analysis ----

std::array<std::string, AnalysisTextCount> FormatAnalysisTexts(const CDBAnalysisValues& v) {
    std::array<std::string, AnalysisTextCount> t{};
    // Lets the lines below use control numbers as indexes: control 1240 goes to place 1240 -
    // AnalysisFirstControl. There is no bounds check, so a new control must fit within
    // AnalysisTextCount.
    auto at = [&t](int control) -> std::string& { return t[control - AnalysisFirstControl]; };
    auto integer = [](int n) { return std::to_string(n); };
    at(1240) = integer(v.sketchCount);
    at(1241) = integer(v.objectTotal);
    at(1242) = integer(v.binaryTotal);
    at(1243) = integer(v.voronoiTotal);
    // Placeholder kept when there are no binary relations, which also avoids dividing by zero.
    // Otherwise 30 Voronoi relations out of 120 give 25 percent.
    at(1244) = "XXX.X ";
    if (v.binaryTotal > 0) at(1244) = DoubleToString(v.voronoiTotal * 100.0 / v.binaryTotal, 1) + " %";
    // Without sketches the averages stay empty strings. n is a double so that 7 objects in 2
    // sketches give 3.5 and not 3.
    if (v.sketchCount > 0) {
        const double n = v.sketchCount;
        at(1246) = DoubleToString(v.objectTotal / n, 1);
        at(1247) = DoubleToString(v.regionTotal / n, 1);
        at(1248) = DoubleToString(v.lineTotal / n, 1);
        at(1249) = DoubleToString(v.pointTotal / n, 1);
        at(1250) = DoubleToString(v.binaryTotal / n, 1);
        at(1251) = DoubleToString(v.voronoiTotal / n, 1);
    }
    at(1252) = DoubleToString(v.objectsDeviation, 2);
    at(1253) = DoubleToString(v.regionsDeviation, 2);
    at(1254) = DoubleToString(v.linesDeviation, 2);
    at(1255) = DoubleToString(v.pointsDeviation, 2);
    at(1256) = DoubleToString(v.binaryDeviation, 2);
    at(1257) = DoubleToString(v.voronoiDeviation, 2);
    at(1245) = DoubleToString(v.averageNeighbours, 2);
    at(1258) = DoubleToString(v.neighboursDeviation, 2);
    at(1259) = DoubleToString(v.averageParts, 2);
    at(1260) = DoubleToString(v.partsDeviation, 2);
    return t;
}

// ---- directory selection ----

void CDirSelectionModel::Init() {
    // Folder names are kept without their separators here.
    for (int i = 0; i < 2 && !m_Name.empty() && IsSeparator(m_Name.back()); ++i)
        m_Name.pop_back();
    FillDirList();
}

void CDirSelectionModel::FillDirList() {
    // Rebuilds the list from m_Base. The selection is dropped because its index belonged to the
    // old list.
    m_Entries.clear();
    m_Selected = -1;
    const std::string base = Files::NormalizeStoredPath(m_Base);
    std::error_code ec;
    // A missing base leaves the list wholly empty, without even the parent entry.
    if (base.empty() || !fs::is_directory(base, ec)) return;
    std::vector<std::string> folders;
    // The error code forms do not throw on a read failure. An error ends the loop and the folders
    // found so far are still listed.
    for (fs::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code kind;
        // A separate error code keeps one unreadable item from ending the whole listing. The
        // brackets mark folders and are taken off again by StripBrackets.
        if (it->is_directory(kind)) folders.push_back("[" + it->path().filename().string() + "]");
    }
    // Sorted before the parent entry goes in, so that "[..]" stays first.
    std::sort(folders.begin(), folders.end());
    // The root has no parent to go to.
    if (fs::path(base).lexically_normal() != fs::path("/")) m_Entries.push_back("[..]");
    m_Entries.insert(m_Entries.end(), folders.begin(), folders.end());
}

void CDirSelectionModel::OnChangeName(const std::string& name) {
    m_Name = name;
    // No separator is put between the two, so m_Base has to end with one: "/data/" and "maps" give
    // "/data/maps/".
    m_Path = m_Base + m_Name + "/";
}

void CDirSelectionModel::OnSelect(int index) {
    if (index < 0 || index >= static_cast<int>(m_Entries.size())) return;
    m_Selected = index;
    const std::string& entry = m_Entries[index];
    // A single click on the parent entry only selects it; moving up takes a double click.
    if (entry == "[..]") return;
    m_Name = StripBrackets(entry);
    m_Path = m_Base + m_Name + "/";
}

// Moves the base into the folder, or up one, and preselects the first folder found there. With
// base "/data/", a double click on "[maps]" that holds only "a" gives base "/data/maps/", name "a"
// and path "/data/maps/a/".
void CDirSelectionModel::OnDoubleClick(int index) {
    if (index < 0 || index >= static_cast<int>(m_Entries.size())) return;
    // Kept for the way back, since the move is known to work only after the list is refilled.
    const std::string oldPath = m_Path, oldBase = m_Base, oldName = m_Name;
    const std::string entry = m_Entries[index];
    if (entry == "[..]") {
        m_Base = GoUpOneFolder(m_Base);
    } else if (entry.size() > 2 && entry.front() == '[' && entry.back() == ']') {
        m_Base = Files::WithTrailingSeparator(m_Base + StripBrackets(entry));
    } else {
        return;
    }
    FillDirList();
    std::string first;
    int at = -1;
    if (FindFirstFolder(first, at) > 0) {
        m_Selected = at;
        m_Name = StripBrackets(first);
        m_Path = m_Base + m_Name + "/";
    } else {
        // The new base has no folder to choose, so the old values return. The list is filled again
        // to match them, which leaves nothing selected.
        m_Path = oldPath;
        m_Base = oldBase;
        m_Name = oldName;
        FillDirList();
    }
}

bool CDirSelectionModel::OnOK() {
    // With no name the base itself is the choice: "/data/maps/" becomes base "/data/" and name
    // "maps". The name has to be read before the base moves up, or the wrong folder would be
    // named.
    if (m_Name.empty()) {
        m_Name = GetLastFolderName(m_Base, m_AppFolder);
        m_Base = GoUpOneFolder(m_Base);
        m_Path = m_Base + m_Name + "/";
    }
    if (!Files::FolderExists(m_Path)) {
        const MsgAnswer a =
            ShowMessage("The specified directory does not exist.\n\nDo you want to create a new directory?",
                        MsgButtons::YesNo);
        // Declining rejects the choice and creates nothing.
        if (a != MsgAnswer::Yes) return false;
        // A failed creation does not reject the choice: after the message the application folder
        // is used and the method still returns true.
        if (!Files::CreateFolder(m_Path)) {
            ShowMessage("Error creating the database directory\nUsing current working directory!");
            // The name and the base say the same folder as the path, so the
            // caller, who reads all three, gets the folder promised.
            m_Path = m_AppFolder;
            m_Name = GetLastFolderName(m_AppFolder, m_AppFolder);
            m_Base = GoUpOneFolder(m_AppFolder);
            // GetLastFolderName answers with the whole application folder when it finds no name.
            // That is not a single folder name, so it is cleared.
            if (m_Name == GetLastFolderName("", m_AppFolder)) m_Name.clear();
        }
    }
    return true;
}

// Gives the last part of a path, "maps" for "/data/maps/". An empty path gives appFolder and the
// root gives an empty name.
std::string CDirSelectionModel::GetLastFolderName(const std::string& path, const std::string& appFolder) {
    if (path.empty()) return appFolder;
    std::string p = Files::NormalizeStoredPath(path);
    if (p == "/") return {};
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    const size_t slash = p.rfind('/');
    std::string name = slash == std::string::npos ? p : p.substr(slash + 1);
    return name.empty() ? appFolder : name;
}

// Returns the parent with its trailing slash, which the joins of base and name rely on:
// "/data/maps/" gives "/data/" and that gives "/". A path without a parent comes back unchanged.
std::string CDirSelectionModel::GoUpOneFolder(const std::string& path) {
    std::string p = Files::NormalizeStoredPath(path);
    if (p.size() <= 1) return path;
    size_t end = p.size();
    // Skips a closing slash so that the search finds the one before the last folder.
    if (p.back() == '/') --end;
    const size_t slash = p.rfind('/', end == 0 ? 0 : end - 1);
    if (slash == std::string::npos) return path;
    // The root is as high as it goes.
    return p.substr(0, slash + 1);
}

std::string CDirSelectionModel::StripBrackets(const std::string& entry) {
    if (entry.size() < 2) return {};
    // Drops the first and last character and keeps at most 256 between them: "[maps]" has six, so
    // four are taken from position 1.
    return entry.substr(1, std::min<size_t>(entry.size() - 2, 256));
}

// Returns the number of folders, leaving out the parent entry. first and index are set only when
// the result is above zero, so callers must check it before using them.
int CDirSelectionModel::FindFirstFolder(std::string& first, int& index) const {
    if (m_Entries.size() < 2 && !(m_Entries.size() == 1 && m_Entries[0] != "[..]")) return 0;
    int count = 0;
    for (int i = 0; i < static_cast<int>(m_Entries.size()); ++i) {
        if (m_Entries[i] == "[..]") continue;
        if (count == 0) {
            first = m_Entries[i];
            index = i;
        }
        ++count;
    }
    return count;
}

bool RunDirSelectionModel(FolderChoice& choice, const std::function<bool(CDirSelectionModel&)>& show) {
    CDirSelectionModel chooser;
    // Copies just the FolderChoice part. Init is not called here, so the list has not been filled
    // when show receives the model.
    static_cast<FolderChoice&>(chooser) = choice;
    if (!show(chooser)) return false;
    // Reached only on acceptance, so a cancelled chooser leaves the caller's choice unchanged.
    choice = chooser;
    return true;
}

// ---- user preferences ----

const std::array<CPreferencesModel::Slider, 6>& CPreferencesModel::Sliders() {
    // The row order must match m_Positions as FromSettings and Store use it, because the index is
    // the only link. The text factor serves Text alone; Store has its own factors.
    static const std::array<Slider, 6> sliders{{
        {1090, 1089, 1, 100, 0.1, 8},
        {1091, 1092, 1, 1000, 0.01, 150},
        {1095, 1096, 1, 1000, 0.01, 250},
        {1093, 1094, 1, 20, 0.1, 6},
        {1097, 1098, 1, 100, 0.1, 20},
        {1099, 1100, 1, 700, 0.1, 50},
    }};
    return sliders;
}

void CPreferencesModel::FromSettings(const CPendrixApp& app) {
    // Sliders hold whole positions, so four of the settings are kept in tenths: 2.5 becomes 25.
    // The casts cut off anything finer.
    m_Positions = {static_cast<int>(app.Settings().max_TimeSpan * 10),     static_cast<int>(app.Settings().max_SnapDist * 10),
                   static_cast<int>(app.Settings().StartEndSnapDist * 10), app.Settings().DefaultPenSize,
                   static_cast<int>(app.Settings().SelectionThreshold),    static_cast<int>(app.Settings().Tolerance2 * 10)};
}

void CPreferencesModel::Reset() {
    // Changes only the positions; the settings follow when Store is called.
    for (size_t i = 0; i < m_Positions.size(); ++i)
        m_Positions[i] = Sliders()[i].reset;
}

std::string CPreferencesModel::Text(int slider) const {
    // slider must be 0 to 5, as neither array is checked. The first slider at position 8 shows 8 *
    // 0.1, that is 0.8.
    return DoubleToString(m_Positions[slider] * Sliders()[slider].textFactor, 1);
}

// The reverse of FromSettings: the same four values are divided back into tenths, while pen size
// and selection threshold go over unscaled.
void CPreferencesModel::Store(CPendrixApp& app) const {
    app.Settings().max_TimeSpan = m_Positions[0] * 0.1;
    app.Settings().max_SnapDist = m_Positions[1] * 0.1;
    app.Settings().StartEndSnapDist = m_Positions[2] * 0.1;
    app.Settings().DefaultPenSize = m_Positions[3];
    app.Settings().SelectionThreshold = m_Positions[4];
    app.Settings().Tolerance2 = m_Positions[5] * 0.1;
}

// ---- random database ----

const std::array<FieldRange, 7>& CRandomDBModel::Fields() {
    static const std::array<FieldRange, 7> fields{{
        {RandomDeltaX, false, 0.0, 500.0},
        {RandomDeltaY, false, 0.0, 500.0},
        {RandomObjectRotation, false, 0.0, 360.0},
        {RandomObjectScale, false, 0.0, 10.0},
        {RandomSketchRotation, false, 0.0, 360.0},
        {RandomSketchScale, false, 0.0, 10.0},
        {RandomRecordCount, true, 0.0, 10000.0},
    }};
    return fields;
}

// Counts up from 1 and returns the first name not in use, whether by a file or a folder. With 1
// and 3 taken the answer is 2. Nothing is created here; OnOK does that.
std::string CRandomDBModel::ProposeName(const std::string& mainFolder, const std::string& prefix) {
    for (int n = 1;; ++n) {
        const std::string name = prefix + std::to_string(n);
        std::error_code ec;
        if (!fs::exists(Files::WithTrailingSeparator(mainFolder) + name, ec)) return name;
    }
}

void CRandomDBModel::Init(const CPendrixApp& app) {
    m_DeltaX = app.Settings().m_DeltaX;
    m_DeltaY = app.Settings().m_DeltaY;
    m_ObjectRotation = app.Settings().m_DeltaAlpha;
    m_ObjectScale = app.Settings().m_DeltaScale;
    m_SketchRotation = app.Settings().m_DeltaAlphaS;
    m_SketchScale = app.Settings().m_DeltaScaleS;
    m_RecordCount = app.Settings().m_RandDBRecordCount;
    Files::ScopedWorkingDirectory keep;
    // A failure is only reported. Init carries on with whatever working directory is current.
    if (!Files::SetWorkingDirectory(app.m_AppFolder)) {
        ShowMessage("Error in CRandomDBDlg::OnInitDialog()\nm_pApp->m_ApplicationPath is invalid");
    }
    // Neither this join nor the one for m_FullPath inserts a separator, so m_MainPart must bring
    // its own at both ends.
    m_MainFolder = Files::GetWorkingDirectory() + m_MainPart;
    if (!Files::FolderExists(m_MainFolder) && !Files::CreateFolder(m_MainFolder))
        ShowMessage("Error in CRandomDBDlg::OnInitDialog()\nCould not create main Random DB Directory");
    m_Name = ProposeName(m_MainFolder, m_Prefix);
    m_FullPath = m_MainFolder + m_Name;
    m_CurrentWindow = 1;
}

void CRandomDBModel::TakeDirectory(const CDirSelectionModel& chosen) {
    m_MainFolder = chosen.m_Base;
    m_Name = chosen.m_Name;
    m_FullPath = chosen.m_Path;
    // Removes the closing separator so that the path has the same form as the one Init builds.
    if (!m_FullPath.empty() && IsSeparator(m_FullPath.back())) m_FullPath.pop_back();
}

bool CRandomDBModel::OnOK(CPendrixApp& app, bool currentWindowChecked) {
    // The folder is created only if it is missing, and animation alone needs none. This comes
    // before the settings are written, so a failure leaves them unchanged.
    if (!m_AnimateOnly && !Files::FolderExists(m_FullPath) && !Files::CreateFolder(m_FullPath)) {
        ShowMessage("Error in CRandomDBDlg::OnInitDialog()\nCould not create selected DB Directory");
        return false;
    }
    app.Settings().m_DeltaX = m_DeltaX;
    app.Settings().m_DeltaY = m_DeltaY;
    app.Settings().m_DeltaAlpha = m_ObjectRotation;
    app.Settings().m_DeltaScale = m_ObjectScale;
    app.Settings().m_DeltaAlphaS = m_SketchRotation;
    app.Settings().m_DeltaScaleS = m_SketchScale;
    app.Settings().m_RandDBRecordCount = m_RecordCount;
    m_CurrentWindow = currentWindowChecked ? 1 : 0;
    return true;
}

bool RunRandomDBModel(const CPendrixApp& app, RandomDatasetsChoice& choice,
                      const std::function<bool(CRandomDBModel&)>& show) {
    CRandomDBModel values;
    // Init may already create the main folder, and that stays even when the form is cancelled.
    values.Init(app);
    if (!show(values)) return false;
    // Takes over only the RandomDatasetsChoice part. app is const here, so storing the settings is
    // left to OnOK.
    choice = values;
    return true;
}
