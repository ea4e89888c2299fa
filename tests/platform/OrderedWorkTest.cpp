// Work shared out over threads and taken in order: the pieces' results, the
// messages they show and the order of both are those of one thread,
// whatever the number of threads.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/Messages.h"
#include "platform/OrderedWork.h"

namespace {

// What a run hands over: per piece its result, then its messages and its
// taking, in the order they reach the calling thread.
struct PieceRun {
    std::vector<std::string> events;
    std::vector<std::thread::id> takers;
};

PieceRun RunPieces(size_t count, unsigned threads) {
    ScopedMessageCapture capture;
    std::vector<long> results(count, -1);
    PieceRun run;
    const std::thread::id caller = std::this_thread::get_id();
    RunInOrder(
        count, threads,
        [&](size_t k) {
            long sum = 0; // some work of uneven length
            for (size_t i = 0; i < (k % 7) * 2000; ++i)
                sum += static_cast<long>(i % 13);
            results[k] = sum + static_cast<long>(k);
            if (k % 5 == 0) {
                ShowMessage("first of " + std::to_string(k));
                ShowMessage("second of " + std::to_string(k), MsgButtons::YesNo);
            }
        },
        [&](size_t k) {
            for (size_t m = 0; m < capture.Texts().size(); ++m)
                run.events.push_back("message " + capture.Texts()[m]);
            capture.Clear();
            run.events.push_back("done " + std::to_string(k) + " " + std::to_string(results[k]));
            run.takers.push_back(std::this_thread::get_id());
        });
    for (const std::thread::id& t : run.takers)
        EXPECT_EQ(t, caller);
    return run;
}

TEST(OrderedWork, ManyThreadsGiveWhatOneGives) {
    for (size_t count : {0u, 1u, 2u, 7u, 100u, 1000u}) {
        SCOPED_TRACE(count);
        const PieceRun one = RunPieces(count, 1);
        EXPECT_EQ(one.events.size(), count + 2 * ((count + 4) / 5));
        for (unsigned threads : {2u, 3u, 8u, 16u})
            EXPECT_EQ(RunPieces(count, threads).events, one.events) << threads << " threads";
    }
}

TEST(OrderedWork, EveryPieceIsWorkedOnce) {
    constexpr size_t count = 5000;
    std::vector<std::atomic<int>> worked(count);
    size_t taken = 0;
    RunInOrder(
        count, 8, [&](size_t k) { worked[k].fetch_add(1); },
        [&](size_t k) {
            EXPECT_EQ(k, taken);
            EXPECT_EQ(worked[k].load(), 1);
            ++taken;
        });
    EXPECT_EQ(taken, count);
}

TEST(OrderedWork, AThrownPieceEndsTheRunAndIsThrownAgain) {
    for (unsigned threads : {1u, 4u}) {
        SCOPED_TRACE(threads);
        ScopedMessageCapture capture;
        size_t taken = 0;
        EXPECT_THROW(RunInOrder(
                         500, threads,
                         [](size_t k) {
                             if (k == 137) throw std::runtime_error("piece 137");
                         },
                         [&](size_t k) {
                             EXPECT_EQ(k, taken);
                             ++taken;
                         }),
                     std::runtime_error);
        EXPECT_LE(taken, 137u);
        if (threads == 1) EXPECT_EQ(taken, 137u);
    }
}

TEST(OrderedWork, ThreadsAskedAndThreadsGiven) {
    EXPECT_EQ(OrderedWorkThreads(1, 100000), 1u);
    EXPECT_EQ(OrderedWorkThreads(4, 100000), 4u);
    EXPECT_GE(OrderedWorkThreads(0, 100000), 1u); // one per core
    EXPECT_EQ(OrderedWorkThreads(8, 10), 1u);     // too little work to share
    EXPECT_EQ(OrderedWorkThreads(8, 0), 1u);
    EXPECT_EQ(OrderedWorkThreads(8, 64), 2u);
    EXPECT_EQ(OrderedWorkThreads(1000, 1000000), 64u);
}

// Messages held on a thread are kept for it alone, answered as nobody saw
// them, and shown again once the holding ends.
TEST(OrderedWork, HeldMessagesStayOnTheirThread) {
    ScopedMessageCapture capture;
    std::vector<HeldMessage> held;
    EXPECT_EQ(HoldMessagesOnThisThread(&held), nullptr);
    EXPECT_EQ(ShowMessage("kept"), MsgAnswer::OK);
    EXPECT_EQ(ShowMessage("asked", MsgButtons::YesNo), MsgAnswer::No);
    std::thread other([] { ShowMessage("from another thread"); });
    other.join();
    EXPECT_EQ(HoldMessagesOnThisThread(nullptr), &held);
    ShowMessage("shown");
    ASSERT_EQ(held.size(), 2u);
    EXPECT_EQ(held[0].text, "kept");
    EXPECT_EQ(held[1].buttons, MsgButtons::YesNo);
    EXPECT_EQ(capture.Texts(), (std::vector<std::string>{"from another thread", "shown"}));
}

} // namespace
