// Any bytes as a record file of the database, read as a database read
// takes it in: the header's counts and annotation, then the two description
// tables from where the header ends.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "database/RecordFiles.h"
#include "platform/TextScan.h"
#include "relations/DescriptionTables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::FILE* f = fmemopen(const_cast<uint8_t*>(data), size, "r");
    if (!f) return 0;
    int whole;
    {
        CLineReader reader(f);
        RecordFiles::RecordHeader header;
        whole = RecordFiles::ReadRecordHeader(reader, header);
        // A header that does not read leaves nothing behind.
        if (!whole &&
            (header.Regions || header.Lines || header.Points || header.Texts || !header.Annotation.empty()))
            __builtin_trap();
        if (header.Annotation.size() > 1022) __builtin_trap();
    }
    if (whole) {
        RecordDescriptions descriptions;
        ReadDescriptionTables(f, descriptions);
    }
    std::fclose(f);
    return 0;
}
