/*
 * Allocates relations in blocks and ends their lives. Make puts a block of few on the heap and a
 * block of many into raw memory, where MakeSideBySide constructs them in pieces; Clear destroys
 * them and keeps the largest such memory as the spare a later Make may reuse. The block list and
 * the spare have no lock, so calls on one store must not overlap; the helper threads are joined
 * before Make returns.
 */
#include "relations/PairStore.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <new>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "relations/Relation.h"

namespace {

// count relations made where first points, a huge page of them at a time,
// on up to threads threads of which the calling thread is one. When the
// making of one throws, every relation made is destroyed again and the
// exception is thrown on.
void MakeSideBySide(CSBinRelation* first, size_t count, unsigned threads) {
    const size_t perPiece = std::max<size_t>(CLargeBlock::PageBytes / sizeof(CSBinRelation), 1);
    const size_t pieces = (count + perPiece - 1) / perPiece;
    if (threads == 0) threads = std::max(std::thread::hardware_concurrency(), 1u);
    threads = static_cast<unsigned>(std::min<size_t>(threads, pieces));
    if (threads <= 1) {
        std::uninitialized_value_construct_n(first, count);
        return;
    }
    auto range = [&](size_t piece) {
        const size_t begin = piece * perPiece;
        // With perPiece 1000 and count 2500 there are 3 pieces, and piece 2 runs from 2000 up to
        // 2500: the min cuts the last one short.
        return std::pair{begin, std::min(count, begin + perPiece)};
    };
    // A byte for each piece, not a vector<bool>, whose packed bits would make threads marking
    // neighbouring pieces race.
    std::vector<char> made(pieces, 0);
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    std::exception_ptr error;
    std::atomic_flag errorTaken = ATOMIC_FLAG_INIT;
    auto work = [&] {
        for (size_t piece; !failed.load(std::memory_order_relaxed) && (piece = next.fetch_add(1)) < pieces;) {
            const auto [begin, end] = range(piece);
            try {
                // If a constructor throws, the algorithm itself destroys what it built of this
                // piece. The piece stays unmarked, and the cleanup below must skip it.
                std::uninitialized_value_construct(first + begin, first + end);
                made[piece] = 1;
            } catch (...) {
                if (!errorTaken.test_and_set()) error = std::current_exception();
                failed.store(true);
            }
        }
    };
    std::vector<std::thread> helpers;
    helpers.reserve(threads - 1);
    for (unsigned t = 1; t < threads; ++t) {
        try {
            helpers.emplace_back(work);
        } catch (const std::system_error&) {
            break; // fewer threads: the others take the pieces
        }
    }
    work();
    // Only after these joins may error and made be read without a lock.
    for (std::thread& helper : helpers)
        helper.join();
    if (!error) return;
    for (size_t piece = 0; piece < pieces; ++piece) {
        if (!made[piece]) continue;
        const auto [begin, end] = range(piece);
        std::destroy(first + begin, first + end);
    }
    std::rethrow_exception(error);
}

} // namespace

CPairStore::~CPairStore() {
    Clear();
}

bool CPairStore::IsLarge(size_t count) {
    return count >= CLargeBlock::PageBytes / sizeof(CSBinRelation) && CLargeBlock::HugePagesGiven();
}

CSBinRelation* CPairStore::Make(size_t count, unsigned threads) {
    if (count == 0) return nullptr;
    Block block;
    block.count = count;
    try {
        // Room for the entry is taken before any relation exists. If push_back had to allocate and
        // failed, the relations constructed in a large block would never be destroyed.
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
            MakeSideBySide(block.first, count, threads);
        }
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    m_Blocks.push_back(std::move(block));
    return m_Blocks.back().first;
}

void CPairStore::Clear() {
    for (Block& block : m_Blocks) {
        // Data() tells the two kinds of block apart. Relations in raw memory need their
        // destructors called by hand, and before that memory moves to the spare.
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
