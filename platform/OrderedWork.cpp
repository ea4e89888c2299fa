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

    struct Piece {
        std::vector<HeldMessage> messages;
        std::exception_ptr error;
        bool worked = false;
    };
    std::vector<Piece> pieces(count);
    // Set (with release) once a piece is over, worked or passed over.
    const std::unique_ptr<std::atomic<bool>[]> over(new std::atomic<bool>[count]());
    std::atomic<size_t> next{0};
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::condition_variable progress;

    // One take of pieces; false when none are left.
    auto take = [&]() {
        const size_t first = next.fetch_add(PiecesPerTake, std::memory_order_relaxed);
        if (first >= count) return false;
        const size_t last = std::min(count, first + PiecesPerTake);
        for (size_t k = first; k < last; ++k) {
            Piece& piece = pieces[k];
            if (!stop.load(std::memory_order_relaxed)) {
                std::vector<HeldMessage>* before = HoldMessagesOnThisThread(&piece.messages);
                try {
                    work(k);
                    piece.worked = true;
                } catch (...) {
                    piece.error = std::current_exception();
                    stop.store(true, std::memory_order_relaxed);
                }
                HoldMessagesOnThisThread(before);
            }
            over[k].store(true, std::memory_order_release);
        }
        {
            const std::lock_guard<std::mutex> lock(mutex);
        }
        progress.notify_all();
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
    } joiner{helpers, stop};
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
    // Hands over the pieces that are over, in order, up to the first one
    // that was not worked.
    auto handOver = [&]() {
        while (!failed && taken < count && over[taken].load(std::memory_order_acquire)) {
            Piece& piece = pieces[taken];
            if (!piece.worked) {
                failed = true;
                return;
            }
            for (const HeldMessage& m : piece.messages)
                ShowMessage(m.text, m.buttons);
            std::vector<HeldMessage>().swap(piece.messages);
            done(taken);
            ++taken;
        }
    };
    while (take())
        handOver();
    while (!failed && taken < count) {
        {
            std::unique_lock<std::mutex> lock(mutex);
            progress.wait(lock, [&]() { return over[taken].load(std::memory_order_acquire); });
        }
        handOver();
    }
    if (!failed) return;
    stop.store(true, std::memory_order_relaxed);
    for (std::thread& t : helpers)
        if (t.joinable()) t.join();
    for (Piece& piece : pieces)
        if (piece.error) std::rethrow_exception(piece.error);
}
