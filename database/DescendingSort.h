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

template <class T, class Score> void SortDescendingByInsertion(std::list<T>& list, Score score) {
    if (list.size() < 2) return;
    std::list<T> sorted;
    sorted.splice(sorted.end(), list, std::prev(list.end()));
    while (!list.empty()) {
        const auto entry = std::prev(list.end());
        const double own = score(*entry);
        const auto before =
            std::find_if(sorted.begin(), sorted.end(), [&](const T& other) { return !(score(other) > own); });
        sorted.splice(before, list, entry);
    }
    list.swap(sorted);
}

// The insertion puts an entry that is no number at the front of what is
// built so far, and any other entry before the first that is no number, so
// those entries stay where they were and the runs between them are each
// sorted on their own. That is what this does, in n log n.
template <class T, class Score> void SortDescending(std::list<T>& list, Score score) {
    if (list.size() < 2) return;
    const auto higher = [&](const T& a, const T& b) { return score(a) > score(b); };
    auto runStart = list.begin();
    while (runStart != list.end()) {
        const auto runEnd =
            std::find_if(runStart, list.end(), [&](const T& e) { return std::isnan(score(e)); });
        if (std::distance(runStart, runEnd) > 1) {
            std::list<T> run;
            run.splice(run.end(), list, runStart, runEnd);
            run.sort(higher);
            list.splice(runEnd, run);
        }
        runStart = runEnd == list.end() ? runEnd : std::next(runEnd);
    }
}
