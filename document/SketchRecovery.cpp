#include "document/SketchRecovery.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "document/DumpFile.h"
#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "platform/Files.h"
#include "platform/Messages.h"

namespace SketchRecovery {

namespace {

// The longest stem a kept sketch's name is given: room for the number and
// the extension within the longest name a folder takes.
constexpr size_t MaxStemLength = 200;

std::string NamePart(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A name free in folder: name itself, else its stem numbered ("x-2.dmp").
std::string FreePath(const std::string& folder, const std::string& name) {
    const size_t dot = name.rfind('.');
    const std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
    const std::string ext = dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot);
    std::string path = folder + name;
    for (int n = 2; std::FILE* taken = std::fopen(path.c_str(), "r"); ++n) {
        std::fclose(taken);
        path = folder + stem + "-" + std::to_string(n) + ext;
    }
    return path;
}

// Moves path into the set-aside folder as name; the new path, or empty
// with errno set.
std::string MoveAside(const std::string& path, const std::string& name) {
    const std::string aside = SetAsideFolder();
    if (!Files::FolderExists(aside) && !Files::CreateFolder(aside)) return {};
    const std::string to = FreePath(aside, name);
    if (std::rename(path.c_str(), to.c_str()) != 0) return {};
    return to;
}

// Why the kept sketch at path cannot be opened; empty when it can.
std::string WhyUnreadable(const std::string& path) {
    std::FILE* f = Files::OpenRegularFile(path);
    if (!f) return std::strerror(errno);
    DumpFileContents contents;
    std::string error;
    const int parsed = DumpFile::Parse(f, contents, error);
    std::fclose(f);
    if (parsed) return {};
    return error.empty() ? std::string("The file is not a Pendrix Dump File!") : error;
}

} // namespace

std::string Folder() {
    return Files::WithTrailingSeparator(GetPendrixApp().m_AppFolder) + "Recovery/";
}

std::string SetAsideFolder() {
    return Folder() + "Set aside/";
}

bool Keep(CPendrixDoc& doc) {
    if (doc.Sketch().Objects().empty() || doc.m_Saved) return false;
    const std::string folder = Folder();
    if (!Files::FolderExists(folder) && !Files::CreateFolder(folder)) return false;
    // The whole file is made first: processing the sketch may take long,
    // and nothing is on disk under a kept sketch's name until it is whole.
    // Whatever the writing would ask or report goes to standard error.
    std::string header = doc.GetDumpFilePath();
    header = NamePart(header);
    std::string text;
    IMessageHandler* previous = SetMessageHandler(nullptr);
    const bool made = doc.MakeDumpFileText(header, text);
    SetMessageHandler(previous);
    GetPendrixApp().m_DumpFile.Close();
    if (!made) return false;
    // The sketch's own name, numbered when another sketch of that name is
    // kept already.
    std::string stem = doc.m_Title.empty() ? "Sketch" : doc.m_Title;
    for (char& c : stem)
        if (c == '/' || c == '\\') c = '_';
    if (stem.size() > MaxStemLength) {
        size_t keep = MaxStemLength;
        while (keep > 1 && (static_cast<unsigned char>(stem[keep]) & 0xC0) == 0x80)
            --keep;
        stem.resize(keep);
    }
    for (int n = 1; n < 10000; ++n) {
        const std::string path = folder + stem + (n == 1 ? std::string() : "-" + std::to_string(n)) + ".dmp";
        std::string reason;
        const Files::NewFileResult result = Files::WriteNewFile(path, text, KeepingSketchKind, reason);
        if (result == Files::NewFileResult::Exists) continue;
        if (result != Files::NewFileResult::Written) return false;
        doc.m_Saved = 1;
        return true;
    }
    return false;
}

std::vector<std::string> Kept() {
    std::vector<std::string> paths;
    const std::string folder = Folder();
    if (!Files::FolderExists(folder)) return paths;
    for (const std::string& name : Files::ListDumpFiles(folder))
        paths.push_back(folder + name);
    return paths;
}

std::string SetAside(const std::string& path, const std::string& why) {
    std::string text = "A sketch kept when Pendrix was ended cannot be opened:\n" + path + "\n" + why;
    const std::string to = MoveAside(path, NamePart(path));
    if (to.empty())
        text += "\nIt could not be set aside (" + std::string(std::strerror(errno)) + ").";
    else
        text += "\nIt was set aside, not deleted, as\n" + to;
    return text;
}

Review ReviewKept() {
    Review review;
    const std::string folder = Folder();
    if (!Files::FolderExists(folder)) return review;
    // What writers that were killed left half-made.
    Files::RemoveStaleTempFiles(folder, KeepingSketchKind);
    Files::RemoveStaleTempFiles(folder, Files::KeepingKind);
    std::vector<std::string> texts;
    for (const std::string& path : Kept()) {
        const std::string why = WhyUnreadable(path);
        if (why.empty())
            review.Readable.push_back(path);
        else
            texts.push_back(SetAside(path, why));
    }
    // The old content of files that Save As wrote over in place when it was
    // killed: whole (it is named so only once synced), and the file itself
    // may hold either content or a mixture of both.
    std::vector<std::string> formers;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (Files::IsStaleTempFile(folder, name, Files::FormerContentKind)) formers.push_back(name);
    }
    std::sort(formers.begin(), formers.end());
    for (const std::string& name : formers) {
        const std::string marker = std::string(".") + Files::FormerContentKind + "-";
        const std::string original = name.substr(0, name.rfind(marker));
        std::string text = "Pendrix was ended while it wrote over " + original +
                           " in place; that file may be damaged.\nIts former content was kept";
        const std::string to = MoveAside(folder + name, original);
        if (to.empty())
            text += " as\n" + folder + name;
        else
            text += " and set aside as\n" + to;
        texts.push_back(text);
    }
    for (const std::string& t : texts)
        review.Message += (review.Message.empty() ? "" : "\n\n") + t;
    return review;
}

} // namespace SketchRecovery
