// Any bytes as a dump file: read, and when it reads, read into a sketch;
// then opened from its path as Open does it, which changes the sketch only
// when the whole file reads.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "document/DumpFile.h"
#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "fuzz/FuzzSupport.h"
#include "platform/Messages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QuietFuzzApplication();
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
    FuzzViews views;
    doc.AttachViews(&views);
    doc.ReadDumpFile(f, 1); // closes f
    doc.AttachViews(nullptr);
    // Open as the command runs it: from the file's path into a sketch that
    // already holds what the first read took in.
    static const std::string path =
        (std::filesystem::temp_directory_path() / ("pendrix-fuzz-open-" + std::to_string(getpid()) + ".dmp"))
            .string();
    if (std::FILE* out = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, out);
        std::fclose(out);
        CPendrixDoc target;
        target.AttachViews(&views);
        const size_t before = target.Sketch().Objects().size();
        std::string error;
        if (!target.OpenDumpFile(path, &error) && target.Sketch().Objects().size() != before) __builtin_trap();
        target.AttachViews(nullptr);
    }
    return 0;
}
