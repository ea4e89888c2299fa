// The descending order of the score lists and of the record list: built by
// taking the entries from the last to the first and inserting each before
// the first entry of the new list that does not score more than it, or at
// the end. Equal scores thus keep their order, as a stable sort on
// "scores more" keeps them; the lists are sorted that way unless a score is
// no number, where only the insertion itself says where an entry goes.
// The nodes are moved, never copied, so pointers to the entries stay good.
#pragma once

#include <algorithm>
#include <cmath>
#include <iterator>
#include <list>
#include <vector>

// The insertion puts an entry that is no number at the front of what is
// built so far, and any other entry before the first that is no number, so
// those entries stay where they were and the runs between them are each
// sorted on their own. That is what this does, in n log n: the scores are
// taken once into an array beside the entries, sorted there, and the nodes
// then linked in that order.
template <class T, class Score> void SortDescending(std::list<T>& list, Score score) {
    if (list.size() < 2) return;
    struct Entry {
        double score;
        typename std::list<T>::iterator node;
    };
    std::vector<Entry> entries;
    entries.reserve(list.size());
    for (auto it = list.begin(); it != list.end(); ++it)
        entries.push_back({static_cast<double>(score(*it)), it});
    const auto higher = [](const Entry& a, const Entry& b) { return a.score > b.score; };
    auto runStart = entries.begin();
    while (runStart != entries.end()) {
        const auto runEnd =
            std::find_if(runStart, entries.end(), [](const Entry& e) { return std::isnan(e.score); });
        if (runEnd - runStart > 1) std::stable_sort(runStart, runEnd, higher);
        runStart = runEnd == entries.end() ? runEnd : std::next(runEnd);
    }
    std::list<T> sorted;
    for (const Entry& e : entries)
        sorted.splice(sorted.end(), list, e.node);
    list.swap(sorted);
}

// The same order in an array: the runs between entries that are no number
// sorted each on its own, stably.
template <class T, class Score> void SortDescending(std::vector<T>& list, Score score) {
    if (list.size() < 2) return;
    const auto higher = [&](const T& a, const T& b) { return score(a) > score(b); };
    auto runStart = list.begin();
    while (runStart != list.end()) {
        const auto runEnd =
            std::find_if(runStart, list.end(), [&](const T& e) { return std::isnan(score(e)); });
        if (runEnd - runStart > 1) std::stable_sort(runStart, runEnd, higher);
        runStart = runEnd == list.end() ? runEnd : std::next(runEnd);
    }
}
