// The polygon library's list: an ordered ring of shared object references
// with a cursor. The list never copies its items; an item may sit in several
// lists at once (two shapes sharing vertex objects) and its reference count
// tells in how many. "First" is the entry after the last; stepping never
// wraps round.
#pragma once

#include <concepts>
#include <functional>
#include <iterator>
#include <list>
#include <memory>
#include <new>
#include <type_traits>

#include "geometry/GeoPoint.h"

class CGeoShape;
class CGeoPolygon;

// Chains fragments into closed polygons; CGeoPointList<CGeoShape>::ExtractPolygons.
bool ExtractFragmentPolygons(CGeoPointList<CGeoShape>& fragments, CGeoPointList<CGeoPolygon>& out);

template <class T> class CGeoPointList {
    static_assert(std::is_base_of_v<CGeoObject, T>, "lists hold polygon-library objects");

public:
    using Item = std::shared_ptr<T>;
    using Container = std::list<Item>;

    CGeoPointList() = default;
    CGeoPointList(const CGeoPointList&) = delete;
    CGeoPointList& operator=(const CGeoPointList&) = delete;
    ~CGeoPointList() { RemoveAll(); }

    // Inserts after the cursor (as the only entry when empty) and makes the
    // new entry current. Answers the item, or null when it could not be held.
    T* InsertAfter(Item item) {
        if (!item) return nullptr;
        try {
            if (m_Items.empty()) {
                m_Current = m_Items.insert(m_Items.end(), item);
                m_Index = 1;
            } else {
                m_Current = m_Items.insert(std::next(m_Current), item);
                ++m_Index;
            }
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
        ++item->m_RefCount;
        return item.get();
    }

    // Inserts before the cursor and makes the new entry current; the old
    // current entry moves up by one.
    T* InsertBefore(Item item) {
        if (!item) return nullptr;
        if (m_Items.empty()) return InsertAfter(std::move(item));
        try {
            m_Current = m_Items.insert(m_Current, item);
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
        ++item->m_RefCount;
        return item.get();
    }

    // Unlinks the current entry and hands its item back without deleting it.
    // The next entry becomes current, or the one before when the last went.
    Item RemoveCurrent() {
        if (m_Items.empty()) return nullptr;
        Item item = *m_Current;
        --item->m_RefCount;
        auto next = m_Items.erase(m_Current);
        if (m_Items.empty()) {
            m_Current = m_Items.end();
            m_Index = 0;
        } else if (next == m_Items.end()) {
            m_Current = std::prev(m_Items.end());
            m_Index = static_cast<int>(m_Items.size());
        } else {
            m_Current = next;
        }
        return item;
    }

    // Drops every entry; an item that no list and no caller holds any more
    // is deleted with it.
    void RemoveAll() {
        for (auto& item : m_Items)
            --item->m_RefCount;
        m_Items.clear();
        m_Current = m_Items.end();
        m_Index = 0;
    }

    T* GetCurrent() const { return m_Items.empty() ? nullptr : m_Current->get(); }
    int GetCount() const { return static_cast<int>(m_Items.size()); }
    // 1-based position of the cursor, 0 when empty.
    int GetIndex() const { return m_Index; }

    void StepNext() {
        if (!m_Items.empty() && m_Index < GetCount()) {
            ++m_Current;
            ++m_Index;
        }
    }
    void StepPrev() {
        if (!m_Items.empty() && m_Index > 1) {
            --m_Current;
            --m_Index;
        }
    }
    void StepFirst() {
        if (m_Items.empty()) return;
        m_Current = m_Items.begin();
        m_Index = 1;
    }
    void StepLast() {
        if (m_Items.empty()) return;
        m_Current = std::prev(m_Items.end());
        m_Index = GetCount();
    }

    // Step, then the new current item; null when the step left the same
    // item current (at the end, or a neighbour holding the same object).
    T* GetNext() {
        T* before = GetCurrent();
        StepNext();
        T* after = GetCurrent();
        return after == before ? nullptr : after;
    }
    T* GetPrev() {
        T* before = GetCurrent();
        StepPrev();
        T* after = GetCurrent();
        return after == before ? nullptr : after;
    }
    T* GetFirst() {
        StepFirst();
        return GetCurrent();
    }

    T* AddTail(Item item) {
        StepLast();
        return InsertAfter(std::move(item));
    }

    // Cursor to the 0-based entry i, walking the shortest way; null when
    // there is no such entry.
    T* GoTo(int i) {
        const int count = GetCount();
        if (i < 0 || i >= count) return nullptr;
        const int target = i + 1;
        const int fromCurrent = target - m_Index; // > 0 forward, < 0 backward
        const int fromFirst = target - 1;
        const int fromLast = count - target;
        const int viaCurrent = fromCurrent >= 0 ? fromCurrent : -fromCurrent;
        if (viaCurrent <= fromFirst && viaCurrent <= fromLast) {
            std::advance(m_Current, fromCurrent);
        } else if (fromFirst <= fromLast) {
            m_Current = std::next(m_Items.begin(), fromFirst);
        } else {
            m_Current = std::prev(m_Items.end(), fromLast + 1);
        }
        m_Index = target;
        return GetCurrent();
    }

    // Crossing lists: sets v's distance from the edge start s and inserts v
    // before the first entry of the same edge lying farther along, else at
    // the tail. A point already present (exactly, on any edge) is refused
    // with null and v is not held.
    CGeoVertex* InsertByDistance(Item v, const CGeoPoint& s) requires std::same_as<T, CGeoVertex> {
        if (!v) return nullptr;
        v->Distance = v->Point.GetDistance(s);
        for (const auto& e : m_Items)
            if (e->Point.X == v->Point.X && e->Point.Y == v->Point.Y) return nullptr;
        int index = 1;
        for (auto it = m_Items.begin(); it != m_Items.end(); ++it, ++index) {
            if ((*it)->EdgeIndex == v->EdgeIndex && (*it)->Distance > v->Distance) {
                m_Current = it;
                m_Index = index;
                return InsertBefore(std::move(v));
            }
        }
        return AddTail(std::move(v));
    }

    // First entry in list order on that edge that is not yet used.
    CGeoVertex* FindById(int32_t edgeIndex) const requires std::same_as<T, CGeoVertex> {
        for (const auto& e : m_Items)
            if (e->EdgeIndex == edgeIndex && e->Used == 0) return e.get();
        return nullptr;
    }

    // Fragment lists: chains the fragments into closed polygons.
    bool ExtractPolygons(CGeoPointList<CGeoPolygon>& out) requires std::same_as<T, CGeoShape> {
        return ExtractFragmentPolygons(*this, out);
    }

    // Read access in list order for the algorithms; the cursor stays.
    const Container& Items() const { return m_Items; }

    // Removes every entry the predicate picks, as RemoveCurrent would;
    // the cursor is then on the first entry.
    void RemoveWhere(const std::function<bool(const T&)>& pick) {
        for (auto it = m_Items.begin(); it != m_Items.end();) {
            if (pick(**it)) {
                --(*it)->m_RefCount;
                it = m_Items.erase(it);
            } else {
                ++it;
            }
        }
        m_Current = m_Items.begin();
        m_Index = m_Items.empty() ? 0 : 1;
    }

private:
    Container m_Items;
    typename Container::iterator m_Current = m_Items.end();
    int m_Index = 0;
};
