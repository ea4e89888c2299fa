// Any bytes as a dump file: read, and when it reads, opened into a sketch.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "document/DumpFile.h"
#include "document/NullDocumentViews.h"
#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "platform/Messages.h"

namespace {

struct Views : NullDocumentViews {
    bool HasActiveView() const override { return true; }
};

// Messages are part of reading bad files; they are not shown here.
struct Silent : IMessageHandler {
    MsgAnswer Show(const std::string&, MsgButtons) override { return MsgAnswer::OK; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Silent silent;
    static bool ready = [] {
        SetMessageHandler(&silent);
        CPendrixApp& app = GetPendrixApp();
        app.m_SaveOnExit = 0;
        app.m_IniPath = "/nonexistent/pendrix.ini";
        return true;
    }();
    (void)ready;
    if (size == 0) return 0;
    std::FILE* f = fmemopen(const_cast<uint8_t*>(data), size, "r");
    if (!f) return 0;
    DumpFileContents contents;
    std::string error;
    const int parsed = DumpFile::Parse(f, contents, error);
    if (!parsed) {
        std::fclose(f);
        return 0;
    }
    CPendrixDoc doc;
    Views views;
    doc.AttachViews(&views);
    doc.ReadDumpFile(f, 1); // closes f
    doc.AttachViews(nullptr);
    return 0;
}
