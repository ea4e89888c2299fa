#include "document/SketchRecovery.h"

#include <cstdio>

#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "platform/Files.h"
#include "platform/Messages.h"

namespace SketchRecovery {

std::string Folder() {
    return Files::WithTrailingSeparator(GetPendrixApp().m_AppFolder) + "Recovery/";
}

bool Keep(CPendrixDoc& doc) {
    if (doc.m_ObjectList.empty() || doc.m_Saved) return false;
    const std::string folder = Folder();
    if (!Files::FolderExists(folder) && !Files::CreateFolder(folder)) return false;
    // The sketch's own name, numbered when another sketch of that name is
    // kept already.
    std::string stem = doc.m_Title.empty() ? "Sketch" : doc.m_Title;
    for (char& c : stem)
        if (c == '/' || c == '\\') c = '_';
    std::string path = folder + stem + ".dmp";
    for (int n = 2; Files::FileExists(path); ++n)
        path = folder + stem + "-" + std::to_string(n) + ".dmp";
    std::FILE* f = std::fopen(path.c_str(), "w+");
    if (!f) return false;
    // Whatever the writing would ask or report goes to standard error.
    IMessageHandler* previous = SetMessageHandler(nullptr);
    const bool written = doc.SaveDumpFile(f) == 1;
    SetMessageHandler(previous);
    const bool closed = std::fclose(f) == 0;
    GetPendrixApp().m_DumpFile.Close();
    if (written && closed) return true;
    Files::DeleteFile(path);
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

} // namespace SketchRecovery
