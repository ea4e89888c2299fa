// A time of day or a time span packed into one 32-bit word:
// bits 0-9 milliseconds, 10-15 seconds, 16-21 minutes, 22-26 hours,
// 27-31 days. The word 0 means that no time is known.
#pragma once

#include <cstdint>
#include <string>

class CTimeStamp {
public:
    CTimeStamp() = default;
    explicit CTimeStamp(uint32_t word) : m_Time(word) {}
    explicit CTimeStamp(double seconds) { SetSeconds(seconds); }
    CTimeStamp(const CTimeStamp&) = default;
    CTimeStamp& operator=(const CTimeStamp&) = default;
    virtual ~CTimeStamp() = default;

    CTimeStamp& operator=(double seconds)
    {
        SetSeconds(seconds);
        return *this;
    }
    bool operator==(const CTimeStamp& o) const { return m_Time == o.m_Time; }

    uint32_t GetWord() const { return m_Time; }

    // Reads the UTC clock: milliseconds to hours and the day of the month.
    double SetNow();
    double GetSeconds() const;
    void SetSeconds(double seconds);

    // Replace one field, keeping the others; values are not masked.
    void SetMSec(int v);
    void SetSec(int v);
    void SetMin(int v);
    void SetHour(int v);
    void SetDay(int v);

    int GetMSec() const { return static_cast<int>(m_Time & 0x3ffu); }
    int GetSec() const { return static_cast<int>((m_Time >> 10) & 0x3fu); }
    int GetMin() const { return static_cast<int>((m_Time >> 16) & 0x3fu); }
    int GetHour() const { return static_cast<int>((m_Time >> 22) & 0x1fu); }
    int GetDay() const { return static_cast<int>((m_Time >> 27) & 0x1fu); }

    CTimeStamp& operator+=(double seconds);
    CTimeStamp& operator-=(double seconds);
    // Becomes the absolute difference to other; returns itself.
    CTimeStamp& Diff(const CTimeStamp& other);

    // "1 Day 02:03:04.50", "5:07.00", "0.250", "0.0" ...
    std::string Format() const;
    // Writes Format() into buf (at least 256 characters); a null buf writes nothing.
    void Format(char* buf) const;

private:
    uint32_t m_Time = 0;
};
