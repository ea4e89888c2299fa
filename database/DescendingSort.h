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

template <class T, class Score> void SortDescending(std::list<T>& list, Score score) {
    if (list.size() < 2) return;
    if (std::any_of(list.begin(), list.end(), [&](const T& e) { return std::isnan(score(e)); })) {
        SortDescendingByInsertion(list, score);
        return;
    }
    list.sort([&](const T& a, const T& b) { return score(a) > score(b); });
}
