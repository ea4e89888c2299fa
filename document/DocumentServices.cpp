// The framework's file hooks of the sketch document: open, save and the
// question before a close.
#include "document/PendrixDoc.h"
#include "platform/Messages.h"

namespace {
constexpr const char* SaveQuestion = "Do you want to save this sketch?";
constexpr const char* NothingToStore = "There are no objects to store!";
} // namespace

int CPendrixDoc::OpenSketchFile(const std::string& path) {
    if (path.empty()) return ReadDumpFile(nullptr, 1);
    return OpenDumpFile(path) ? 1 : 0;
}

int CPendrixDoc::SaveSketchFileAs() {
    return SaveDumpFile(nullptr);
}

int CPendrixDoc::OnFileSave() {
    if (m_ObjectList.empty()) {
        ShowMessage(NothingToStore);
        return 0;
    }
    return SaveSketchFileAs();
}

bool CPendrixDoc::OnOpenDocument(const std::string& path) {
    return OpenSketchFile(path) == 1;
}

bool CPendrixDoc::OnSaveDocument(const std::string&) {
    return SaveSketchFileAs() == 1;
}

bool CPendrixDoc::SaveModifiedOnClose() {
    if (m_ObjectList.empty() || m_Saved) return true;
    switch (ShowMessage(SaveQuestion, MsgButtons::SaveDiscardCancel)) {
    case MsgAnswer::Yes:
        break;
    case MsgAnswer::No:
        // Don't Save: the sketch goes as it is.
        return true;
    default:
        return false;
    }
    // A sketch that did not get written is not given up.
    return SaveSketchFileAs() == 1 && m_Saved;
}
