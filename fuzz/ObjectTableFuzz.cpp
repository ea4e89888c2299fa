// Any bytes as the object description table of a record file.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

#include "platform/TextScan.h"
#include "fuzz/FuzzSupport.h"
#include "relations/DescriptionTables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::FILE* f = fmemopen(const_cast<uint8_t*>(data), size, "r");
    if (!f) return 0;
    std::vector<CObjDescription> rows;
    int read = 0;
    {
        CLineReader reader(f);
        read = DescriptionTables::ReadObjectTable(reader, rows);
    }
    std::fclose(f);
    // The same bytes read from memory, as the database read takes a record
    // file, read the same.
    CLineReader inMemory{std::string_view(reinterpret_cast<const char*>(data), size)};
    std::vector<CObjDescription> fromMemory;
    if (DescriptionTables::ReadObjectTable(inMemory, fromMemory) != read || !SameRows(rows, fromMemory)) __builtin_trap();
    return 0;
}
