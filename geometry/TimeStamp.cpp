/*
 * Fills the packed word and turns it into seconds or text. Arithmetic never works on the bits: the
 * operators and Diff unpack with GetSeconds, calculate in doubles and repack with SetSeconds. Each
 * such result is therefore rounded to hundredths of a second and keeps its day count modulo 32, so
 * 33 days come back as 1.
 */
#include "geometry/TimeStamp.h"

#include "platform/Clock.h"

double CTimeStamp::SetNow()
{
    UtcTime t = Clock::NowUtc();
    m_Time = 0;
    SetMSec(t.millisecond);
    SetSec(t.second);
    SetMin(t.minute);
    SetHour(t.hour);
    SetDay(t.day);
    return GetSeconds();
}

double CTimeStamp::GetSeconds() const
{
    double s = GetDay() * 86400.0 + GetHour() * 3600.0 + GetMin() * 60.0 + GetSec();
    if (GetMSec() != 0) s += GetMSec() * 0.001;
    return s;
}

void CTimeStamp::SetSeconds(double seconds)
{
    m_Time = 0;
    // Written as a negated test so that a NaN also ends here; zero, negative and NaN input all
    // leave the word 0.
    if (!(seconds > 0)) return;
    // Only a day count beyond what an int holds (some six million years) is
    // clamped, so the conversion stays defined; every smaller span keeps the
    // low bits of its true day count.
    constexpr double MaxSeconds = 2147483647.0 * 86400.0;
    if (seconds > MaxSeconds) seconds = MaxSeconds;
    int days = static_cast<int>(seconds / 86400.0);
    double rest = seconds - days * 86400.0;
    int hours = 0, minutes = 0, secs = 0, msec = 0;
    if (rest > 0) {
        hours = static_cast<int>(rest / 3600.0);
        rest -= hours * 3600.0;
        if (rest > 0) {
            minutes = static_cast<int>(rest / 60.0);
            rest -= minutes * 60.0;
            secs = static_cast<int>(rest);
            // Rounds to hundredths, then stores them as milliseconds: a rest of 0.256 gives 26 and
            // so 260.
            msec = 10 * static_cast<int>((rest - secs) * 100.0 + 0.5);
        }
    }
    // Only the low five bits of the day count fit.
    SetMSec(msec);
    SetSec(secs);
    SetMin(minutes);
    SetHour(hours);
    SetDay(days & 0x1f);
}

// Each setter clears its own bits and then adds the shifted value, so a value too wide for its
// field carries into the next one: SetSec(64) leaves 0 seconds and adds one minute.
void CTimeStamp::SetMSec(int v) { m_Time = (m_Time & ~0x3ffu) + (static_cast<uint32_t>(v) << 0); }
void CTimeStamp::SetSec(int v) { m_Time = (m_Time & ~(0x3fu << 10)) + (static_cast<uint32_t>(v) << 10); }
void CTimeStamp::SetMin(int v) { m_Time = (m_Time & ~(0x3fu << 16)) + (static_cast<uint32_t>(v) << 16); }
void CTimeStamp::SetHour(int v) { m_Time = (m_Time & ~(0x1fu << 22)) + (static_cast<uint32_t>(v) << 22); }
void CTimeStamp::SetDay(int v) { m_Time = (m_Time & ~(0x1fu << 27)) + (static_cast<uint32_t>(v) << 27); }

CTimeStamp& CTimeStamp::operator+=(double seconds)
{
    SetSeconds(GetSeconds() + seconds);
    return *this;
}

CTimeStamp& CTimeStamp::operator-=(double seconds)
{
    // A result at or below zero becomes the word 0; it does not wrap.
    SetSeconds(GetSeconds() - seconds);
    return *this;
}

CTimeStamp& CTimeStamp::Diff(const CTimeStamp& other)
{
    // Both values are read before the word is overwritten, so other may be this same object.
    double a = GetSeconds(), b = other.GetSeconds();
    SetSeconds(a > b ? a - b : b - a);
    return *this;
}

std::string CTimeStamp::Format() const
{
    std::string s;
    bool started = false;
    // Zero fields are skipped until a first non-zero one has been written; after that each field
    // is padded to two digits. 5 minutes 7 seconds gives "5:07.00", 5 hours alone "5:00:00.00".
    auto two = [&](int v, const char* zeroText, bool colon) {
        if (v != 0) {
            if (v < 10 && started) s += "0";
            s += std::to_string(v);
            if (colon) s += ":";
            started = true;
        } else if (started) {
            s += zeroText;
        }
    };
    int days = GetDay();
    if (days == 1) {
        s += "1 Day ";
        started = true;
    } else if (days > 1) {
        s += std::to_string(days);
        s += " Days ";
        started = true;
    }
    two(GetHour(), "00:", true);
    two(GetMin(), "00:", true);
    two(GetSec(), "00", false);
    int ms = GetMSec();
    if (ms != 0) {
        if (s.empty()) s += "0";
        s += '.';
        s += std::to_string(ms);
    } else {
        if (started) s += ".00";
        else s = "0.0";
    }
    return s;
}

void CTimeStamp::Format(char* buf) const
{
    if (!buf) return;
    std::string s = Format();
    if (s.size() > 255) s.resize(255);
    // copy writes no terminator, so it is added below; the cut at 255 leaves room for it.
    s.copy(buf, s.size());
    buf[s.size()] = '\0';
}
