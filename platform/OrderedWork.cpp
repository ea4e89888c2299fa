#include "platform/OrderedWork.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/Messages.h"

namespace {

// Pieces a thread takes at a time, and the fewest pieces that make another
// thread worth starting.
constexpr size_t PiecesPerTake = 8;
constexpr size_t PiecesPerThread = 32;
constexpr unsigned MostThreads = 64;
// What one cache line holds: the threads' flags are kept that far apart.
constexpr size_t CacheLine = 64;

} // namespace

unsigned OrderedWorkThreads(unsigned asked, size_t count) {
    unsigned n = asked;
    if (n == 0) n = std::thread::hardware_concurrency();
    n = std::clamp(n, 1u, MostThreads);
    const size_t useful = std::max<size_t>(count / PiecesPerThread, 1);
    return useful < n ? static_cast<unsigned>(useful) : n;
}

void RunInOrder(size_t count, unsigned threads, const std::function<void(size_t)>& work,
                const std::function<void(size_t)>& done) {
    if (threads <= 1 || count < 2) {
        for (size_t k = 0; k < count; ++k) {
            work(k);
            done(k);
        }
        return;
    }

    // Written by the thread that works a piece, read by the calling thread
    // once the piece's take is over.
    struct Piece {
        std::vector<HeldMessage> messages;
        std::exception_ptr error;
    };
    // A take of pieces and what its thread made of it, in a cache line of
    // its own: the threads finish takes side by side, and the calling thread
    // reads each one while the next ones are being written.
    struct alignas(CacheLine) Take {
        // The pieces of the take that were worked, from its first on; set
        // (with release) before over.
        size_t worked = 0;
        std::atomic<bool> over{false};
    };
    const size_t takeCount = (count + PiecesPerTake - 1) / PiecesPerTake;
    std::vector<Piece> pieces(count);
    const std::unique_ptr<Take[]> takes(new Take[takeCount]);
    // Each on a line of its own: next is written at every take, stop read
    // at every piece, waiting read at the end of every take.
    struct alignas(CacheLine) Counter {
        std::atomic<size_t> value{0};
    } next;
    struct alignas(CacheLine) Flag {
        std::atomic<bool> value{false};
    } stop, waiting;
    std::mutex mutex;
    std::condition_variable progress;

    // One take of pieces; false when none are left.
    auto take = [&]() {
        const size_t index = next.value.fetch_add(1, std::memory_order_relaxed);
        if (index >= takeCount) return false;
        Take& mine = takes[index];
        const size_t first = index * PiecesPerTake;
        const size_t last = std::min(count, first + PiecesPerTake);
        size_t worked = 0;
        for (size_t k = first; k < last && !stop.value.load(std::memory_order_relaxed); ++k) {
            Piece& piece = pieces[k];
            std::vector<HeldMessage>* before = HoldMessagesOnThisThread(&piece.messages);
            try {
                work(k);
                ++worked;
            } catch (...) {
                piece.error = std::current_exception();
                stop.value.store(true, std::memory_order_relaxed);
            }
            HoldMessagesOnThisThread(before);
            if (worked != k - first + 1) break;
        }
        mine.worked = worked;
        // Either the calling thread sees the take over before it waits, or
        // this thread sees it waiting (both sequentially consistent) and
        // wakes it.
        mine.over.store(true, std::memory_order_seq_cst);
        if (waiting.value.load(std::memory_order_seq_cst)) {
            {
                const std::lock_guard<std::mutex> lock(mutex);
            }
            progress.notify_all();
        }
        return true;
    };

    std::vector<std::thread> helpers;
    // However the run ends, the helpers end before what they work on goes.
    struct Joiner {
        std::vector<std::thread>& helpers;
        std::atomic<bool>& stop;
        ~Joiner() {
            stop.store(true, std::memory_order_relaxed);
            for (std::thread& t : helpers)
                if (t.joinable()) t.join();
        }
    } joiner{helpers, stop.value};
    helpers.reserve(threads - 1);
    for (unsigned t = 1; t < threads; ++t) {
        try {
            helpers.emplace_back([&take]() {
                while (take()) {
                }
            });
        } catch (const std::system_error&) {
            break; // fewer threads, the same results
        }
    }

    size_t taken = 0;
    bool failed = false;
    // Hands over the pieces of the takes that are over, in order, up to the
    // first one that was not worked.
    auto handOver = [&]() {
        while (!failed && taken < count && takes[taken / PiecesPerTake].over.load(std::memory_order_acquire)) {
            const Take& over = takes[taken / PiecesPerTake];
            const size_t first = taken / PiecesPerTake * PiecesPerTake;
            const size_t last = std::min(count, first + PiecesPerTake);
            for (; taken < last; ++taken) {
                if (taken - first >= over.worked) {
                    failed = true;
                    return;
                }
                Piece& piece = pieces[taken];
                for (const HeldMessage& m : piece.messages)
                    ShowMessage(m.text, m.buttons);
                std::vector<HeldMessage>().swap(piece.messages);
                done(taken);
            }
        }
    };
    while (take())
        handOver();
    while (!failed && taken < count) {
        {
            std::unique_lock<std::mutex> lock(mutex);
            waiting.value.store(true, std::memory_order_seq_cst);
            progress.wait(lock, [&]() {
                return takes[taken / PiecesPerTake].over.load(std::memory_order_seq_cst);
            });
            waiting.value.store(false, std::memory_order_relaxed);
        }
        handOver();
    }
    if (!failed) return;
    stop.value.store(true, std::memory_order_relaxed);
    for (std::thread& t : helpers)
        if (t.joinable()) t.join();
    for (Piece& piece : pieces)
        if (piece.error) std::rethrow_exception(piece.error);
}
