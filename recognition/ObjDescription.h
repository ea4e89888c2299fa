// The stored description of one sketch object: the row of the object table
// of a dump or record file and an operand of the similarity functions.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <type_traits>
#include <vector>

// The values of one column of a description: kept in place while there are
// no more than N of them (a description has one per element, and most
// objects have one element), on the heap beyond. A stored record holds
// thousands of descriptions, so this spares one allocation per column and
// keeps a description's values together. Used as a std::vector of the same
// values is, and compared with one.
template <class T, size_t N> class DescriptionValues {
    static_assert(std::is_trivially_copyable_v<T> && N > 0);

public:
    using value_type = T;
    using size_type = size_t;
    using difference_type = std::ptrdiff_t;
    using reference = T&;
    using const_reference = const T&;
    using iterator = T*;
    using const_iterator = const T*;

    DescriptionValues() = default;
    DescriptionValues(std::initializer_list<T> values) { assign(values.begin(), values.end()); }
    DescriptionValues(const std::vector<T>& values) { assign(values.begin(), values.end()); }
    DescriptionValues(const DescriptionValues& other) { assign(other.begin(), other.end()); }
    DescriptionValues(DescriptionValues&& other) noexcept { Take(other); }
    ~DescriptionValues() { Release(); }

    DescriptionValues& operator=(const DescriptionValues& other) {
        if (this != &other) assign(other.begin(), other.end());
        return *this;
    }
    DescriptionValues& operator=(DescriptionValues&& other) noexcept {
        if (this != &other) {
            Release();
            Take(other);
        }
        return *this;
    }
    DescriptionValues& operator=(std::initializer_list<T> values) {
        assign(values.begin(), values.end());
        return *this;
    }
    DescriptionValues& operator=(const std::vector<T>& values) {
        assign(values.begin(), values.end());
        return *this;
    }
    operator std::vector<T>() const { return std::vector<T>(begin(), end()); }

    template <class It> void assign(It first, It last) {
        const auto n = static_cast<size_t>(std::distance(first, last));
        m_Size = 0;
        reserve(n);
        std::copy(first, last, m_Data);
        m_Size = static_cast<uint32_t>(n);
    }

    size_t size() const { return m_Size; }
    bool empty() const { return m_Size == 0; }
    size_t capacity() const { return m_Capacity; }
    T* data() { return m_Data; }
    const T* data() const { return m_Data; }
    iterator begin() { return m_Data; }
    iterator end() { return m_Data + m_Size; }
    const_iterator begin() const { return m_Data; }
    const_iterator end() const { return m_Data + m_Size; }
    const_iterator cbegin() const { return m_Data; }
    const_iterator cend() const { return m_Data + m_Size; }
    T& operator[](size_t i) { return m_Data[i]; }
    const T& operator[](size_t i) const { return m_Data[i]; }
    T& front() { return m_Data[0]; }
    const T& front() const { return m_Data[0]; }
    T& back() { return m_Data[m_Size - 1]; }
    const T& back() const { return m_Data[m_Size - 1]; }

    void clear() { m_Size = 0; }
    void reserve(size_t n) {
        if (n <= m_Capacity) return;
        T* grown = new T[n];
        std::copy(m_Data, m_Data + m_Size, grown);
        Release();
        m_Data = grown;
        m_Capacity = static_cast<uint32_t>(n);
    }
    void push_back(const T& value) {
        if (m_Size == m_Capacity) {
            const T copy = value; // value may lie in the room given up
            reserve(static_cast<size_t>(m_Capacity) * 2);
            m_Data[m_Size++] = copy;
            return;
        }
        m_Data[m_Size++] = value;
    }
    void resize(size_t n, const T& value = T()) {
        reserve(n);
        for (size_t i = m_Size; i < n; ++i)
            m_Data[i] = value;
        m_Size = static_cast<uint32_t>(n);
    }
    template <class It> iterator insert(const_iterator at, It first, It last) {
        const auto offset = static_cast<size_t>(at - m_Data);
        const std::vector<T> values(first, last); // first may point into this list
        const size_t n = values.size();
        if (m_Size + n > m_Capacity) reserve(std::max(m_Size + n, static_cast<size_t>(m_Capacity) * 2));
        std::copy_backward(m_Data + offset, m_Data + m_Size, m_Data + m_Size + n);
        std::copy(values.begin(), values.end(), m_Data + offset);
        m_Size += static_cast<uint32_t>(n);
        return m_Data + offset;
    }
    iterator insert(const_iterator at, const T& value) { return insert(at, &value, &value + 1); }
    iterator erase(const_iterator first, const_iterator last) {
        const auto from = static_cast<size_t>(first - m_Data);
        const auto to = static_cast<size_t>(last - m_Data);
        std::copy(m_Data + to, m_Data + m_Size, m_Data + from);
        m_Size -= static_cast<uint32_t>(to - from);
        return m_Data + from;
    }
    iterator erase(const_iterator at) { return erase(at, at + 1); }

    friend bool operator==(const DescriptionValues& a, const DescriptionValues& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }
    friend bool operator==(const DescriptionValues& a, const std::vector<T>& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    bool OnHeap() const { return m_Data != m_Inline; }
    void Release() {
        if (OnHeap()) delete[] m_Data;
        m_Data = m_Inline;
        m_Capacity = N;
    }
    // Other's values, other left empty.
    void Take(DescriptionValues& other) {
        if (other.OnHeap()) {
            m_Data = other.m_Data;
            m_Capacity = other.m_Capacity;
            other.m_Data = other.m_Inline;
            other.m_Capacity = N;
        } else {
            std::copy(other.m_Data, other.m_Data + other.m_Size, m_Inline);
        }
        m_Size = other.m_Size;
        other.m_Size = 0;
    }

    T* m_Data = m_Inline;
    uint32_t m_Size = 0;
    uint32_t m_Capacity = N;
    T m_Inline[N];
};

class CObjDescription {
public:
    CObjDescription() = default;
    CObjDescription(const CObjDescription&) = default;
    CObjDescription& operator=(const CObjDescription&) = default;
    CObjDescription(CObjDescription&&) noexcept = default;
    CObjDescription& operator=(CObjDescription&&) noexcept = default;
    virtual ~CObjDescription() = default;

    // A line or region object's description is whole when Area/Length has
    // Cnt + 1 entries and every per-element list Cnt, with Cnt at least 1.
    bool IsWellFormed() const;
    void ClearLists();

    int ID = 0;
    int Type = -1; // ObjectType
    int Cnt = 0;   // regions of a region object, kernels of a line object
    int Weight = 0;
    double ObjSim = 0.0; // match value in the current query; never written
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    double Alpha = 0.0;  // angle of the object's TMBR, degrees
    double TMBR_A = 0.0; // length of the first axis of the object's TMBR
    double TMBR_B = 0.0; // length of the second axis

    // The lists below, each a column of the object table.
    static constexpr int ListCount = 8;
    // "Area/Length": the total, then one entry per element (Cnt + 1 entries).
    DescriptionValues<double, 2> AreaLength;
    // The per-element columns, Cnt entries each, in element order.
    DescriptionValues<double, 1> TMBRRatio;      // "TMBR Ratio"
    DescriptionValues<double, 1> AngularSum;     // "Angular Sum"
    DescriptionValues<double, 1> DirChangeSum;   // "Dir Change Sum"
    DescriptionValues<int, 2> PerpAngleCount;    // "Perp AngleCount"
    DescriptionValues<int, 2> DirChangeCount;    // "Dir Change Count"
    DescriptionValues<int, 2> AbsDirChangeCount; // "AbsDir Change Count"
    DescriptionValues<int, 8> VRNeighbors;       // "VR Neighbors": numbers of the Voronoi neighbours
};
