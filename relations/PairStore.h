// The storage of the binary relations the relation network makes for every
// pair of objects: blocks of relations side by side, constructed where they
// lie and destroyed together. Where the system gives huge pages, a block of
// many relations takes memory of its own (CLargeBlock), whose first touch
// costs a fault for every 2 MB instead of every 4 KB, and that memory is
// kept for the relations made after these are gone, as the heap would keep
// its own.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/LargeBlock.h"

class CSBinRelation;

class CPairStore {
public:
    CPairStore() = default;
    CPairStore(const CPairStore&) = delete;
    CPairStore& operator=(const CPairStore&) = delete;
    ~CPairStore();

    // Whether a block of count relations takes memory of its own: at least
    // a huge page of them, where the system gives huge pages.
    static bool IsLarge(size_t count);
    // count new relations side by side, as new CSBinRelation[count] makes
    // them; the first of them, or null when the memory cannot be had. A
    // block of many is made on up to threads threads (0: one per core), a
    // huge page at a time each, so that the system clears its pages side by
    // side; the relations are the same whoever makes them.
    CSBinRelation* Make(size_t count, unsigned threads = 1);
    // Every relation destroyed.
    void Clear();
    // Every relation handed to another store, which holds none, to be
    // destroyed there (on another thread, say); this one keeps its spare
    // memory and makes new relations at once.
    void MoveRelationsTo(CPairStore& empty);
    // The spare memory of a store that was cleared, when it is more than
    // this one's own.
    void KeepSpareOf(CPairStore& cleared);
    // How many relations the store holds.
    size_t Count() const;

private:
    struct Block {
        CSBinRelation* first = nullptr;
        size_t count = 0;
        std::unique_ptr<CSBinRelation[]> heap; // a block of few
        CLargeBlock own;                       // a block of many
    };
    std::vector<Block> m_Blocks;
    // The memory of the largest block of many that was cleared.
    CLargeBlock m_Spare;
};
