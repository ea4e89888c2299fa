// The framework's file hooks of the sketch document: open, save and the
// question before a close.
#include <string>

#include "document/PendrixDoc.h"
#include "platform/Messages.h"
#include "recognition/SketchObject.h"

namespace {
constexpr const char* SaveQuestion = "Do you want to save this sketch?";
constexpr const char* NothingToStore = "There are no objects to store!";
// The dump file keeps strokes, weights and the sketch annotation; what the
// user wrote or chose beyond them is asked about before it is dropped.
constexpr const char* LosingSaveQuestion = "The sketch file does not keep\n";
constexpr const char* LosingSaveQuestionEnd = "They will be missing when the sketch is opened again.\nSave anyway?";

// What a save drops of the user's work, one line each ("  2 text
// object(s)"); empty when the file keeps it all.
std::string WorkASaveLoses(const CPendrixDoc& doc) {
    int labels = 0;
    int annotated = 0;
    int shaped = 0;
    for (const auto& o : doc.Sketch().Objects()) {
        if (o->m_Type == ObjText) {
            ++labels;
            continue;
        }
        if (!o->m_Annotations.empty() || !o->m_Annotation.empty()) ++annotated;
        if (o->m_ShapeFlags != 0) ++shaped;
    }
    std::string lost;
    auto add = [&lost](int n, const char* what) {
        if (n > 0) lost += "  " + std::to_string(n) + " " + what + "\n";
    };
    add(labels, "text object(s)");
    add(annotated, "object annotation(s)");
    add(shaped, "chosen object shape(s)");
    return lost;
}

} // namespace

int CPendrixDoc::OpenSketchFile(const std::string& path) {
    if (path.empty()) return ReadDumpFile(nullptr, 1);
    return OpenDumpFile(path) ? 1 : 0;
}

int CPendrixDoc::SaveSketchFileAs() {
    const std::string lost = WorkASaveLoses(*this);
    if (!lost.empty() && ShowMessage(LosingSaveQuestion + lost + LosingSaveQuestionEnd, MsgButtons::YesNo) !=
                             MsgAnswer::Yes)
        return 0;
    return SaveDumpFile(nullptr);
}

int CPendrixDoc::OnFileSave() {
    if (m_Sketch.Objects().empty()) {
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
    if (m_Sketch.Objects().empty() || !IsModified()) return true;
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
    return SaveSketchFileAs() == 1 && !IsModified();
}
