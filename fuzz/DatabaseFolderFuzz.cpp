// Any bytes as one record file of a database folder among good ones, read
// as a query reads the folder: the good records are always read, the fuzzed
// one is read or named as left out, and nothing else happens.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "database/QuerySession.h"
#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "platform/Files.h"
#include "fuzz/FuzzSupport.h"
#include "platform/Messages.h"

namespace fs = std::filesystem;

namespace {

// The seeds that are whole records: the good records of every run.
const fs::path& Folder() {
    static const fs::path folder = [] {
        const fs::path f = fs::temp_directory_path() / ("pendrix-fuzz-db-" + std::to_string(getpid()));
        fs::remove_all(f);
        fs::create_directories(f);
        fs::copy_file(fs::path(PENDRIX_SOURCE_DIR) / "fuzz/corpus/seed-three-objects.dmp", f / "db00000.dmp");
        fs::copy_file(fs::path(PENDRIX_SOURCE_DIR) / "fuzz/corpus/seed-eight-objects.dmp", f / "db00002.dmp");
        return f;
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QuietFuzzApplication();
    const fs::path record = Folder() / "db00001.dmp";
    if (std::FILE* f = std::fopen(record.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    CPendrixDoc doc;
    FuzzViews views;
    doc.AttachViews(&views);
    const int read = doc.Session().ReadDB(Folder().string() + "/", nullptr, nullptr, nullptr);
    // The good records are never lost to the bad one.
    if (read < 2 || read > 3) __builtin_trap();
    doc.AttachViews(nullptr);
    return 0;
}
