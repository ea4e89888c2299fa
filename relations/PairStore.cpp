#include "relations/PairStore.h"

#include <memory>
#include <new>
#include <utility>

#include "relations/Relation.h"

CPairStore::~CPairStore() {
    Clear();
}

bool CPairStore::IsLarge(size_t count) {
    return count >= CLargeBlock::PageBytes / sizeof(CSBinRelation) && CLargeBlock::HugePagesGiven();
}

CSBinRelation* CPairStore::Make(size_t count) {
    if (count == 0) return nullptr;
    Block block;
    block.count = count;
    try {
        m_Blocks.reserve(m_Blocks.size() + 1);
        if (!IsLarge(count)) {
            block.heap = std::make_unique<CSBinRelation[]>(count);
            block.first = block.heap.get();
        } else {
            const size_t bytes = count * sizeof(CSBinRelation);
            if (m_Spare.Size() >= bytes)
                block.own = std::move(m_Spare);
            else
                block.own = CLargeBlock(bytes);
            if (!block.own.Data()) return nullptr;
            block.first = static_cast<CSBinRelation*>(block.own.Data());
            std::uninitialized_value_construct_n(block.first, count);
        }
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    m_Blocks.push_back(std::move(block));
    return m_Blocks.back().first;
}

void CPairStore::Clear() {
    for (Block& block : m_Blocks) {
        if (!block.own.Data()) continue;
        std::destroy_n(block.first, block.count);
        if (block.own.Size() > m_Spare.Size()) m_Spare = std::move(block.own);
    }
    // The blocks of few free their relations themselves.
    m_Blocks.clear();
}

void CPairStore::MoveRelationsTo(CPairStore& empty) {
    empty.Clear();
    empty.m_Blocks = std::move(m_Blocks);
    m_Blocks.clear();
}

void CPairStore::KeepSpareOf(CPairStore& cleared) {
    if (cleared.m_Spare.Size() > m_Spare.Size()) m_Spare = std::move(cleared.m_Spare);
}

size_t CPairStore::Count() const {
    size_t count = 0;
    for (const Block& block : m_Blocks)
        count += block.count;
    return count;
}
