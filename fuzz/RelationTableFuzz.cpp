// Any bytes as the relation description table of a record file.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/TextScan.h"
#include "relations/DescriptionTables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::FILE* f = fmemopen(const_cast<uint8_t*>(data), size, "r");
    if (!f) return 0;
    {
        CLineReader reader(f);
        std::vector<CRelDescription> rows;
        DescriptionTables::ReadRelationTable(reader, rows);
    }
    std::fclose(f);
    return 0;
}
