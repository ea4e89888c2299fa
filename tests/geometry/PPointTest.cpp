/*
 * Checks the time stamp that packs days down to milliseconds into one unsigned word, and the
 * resetting and flag merging of points. Expected stamps are built field by field with Span, while
 * the stamp under test gets its value from seconds, arithmetic or the clock, so two separate ways
 * to the same word are compared. The conversion from seconds runs as a parameterized table, the
 * rest as plain tests. The fixed clock is state shared by the whole process, so a test that sets
 * it holds a FixedClock until it ends.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <ostream>
#include <random>
#include <vector>

#include "geometry/PPoint.h"
#include "geometry/TimeStamp.h"
#include "platform/Clock.h"
#include "support/CaseNames.h"

namespace {

// Sets the fields from the smallest up: a value too wide for its field spills into the next one,
// which the next setter then replaces. Milliseconds go in unrounded, unlike in the constructor
// from seconds.
CTimeStamp Span(int days, int hours, int minutes, int seconds, int msec) {
    CTimeStamp t;
    t.SetMSec(msec);
    t.SetSec(seconds);
    t.SetMin(minutes);
    t.SetHour(hours);
    t.SetDay(days);
    return t;
}

// Restores the real clock however a test ends.
struct FixedClock {
    ~FixedClock() { Clock::SetFixedUtc(std::nullopt); }
    void Set(int day, int hour, int minute, int second, int msec) {
        UtcTime t;
        t.year = 2026;
        // Days 28 to 31 fall in January and lower ones in February, so each day exists in its
        // month, and 31 followed by 1 are neighbouring days, which the month change test needs.
        t.month = day > 27 ? 1 : 2;
        t.day = day;
        t.hour = hour;
        t.minute = minute;
        t.second = second;
        t.millisecond = msec;
        Clock::SetFixedUtc(t);
    }
};

struct SecondsCase {
    const char* name;
    double seconds;
    int days, hours, minutes, secs, msec;
    // Differs from seconds where the stamp rounds, wraps or clamps: 62.456 reads back as 62.46,
    // and 32 days plus 5 s as 5.0.
    double readBack;
};

std::vector<SecondsCase> SecondsCases() {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Only the fraction is rounded to hundredths, after the whole seconds are split off: 59.996
    // gives 59 s and 1000 ms, not a new minute. The day count is kept modulo 32, so 1e9 + 86400 s,
    // which is 11575 days and 6400 s, becomes day 23, 01:46:40. Above 2147483647 days the stamp
    // stays at day 31 and the time of day is dropped, as the row with 7 extra seconds shows.
    return {
        {"zero", 0.0, 0, 0, 0, 0, 0, 0.0},
        {"negative", -3.5, 0, 0, 0, 0, 0, 0.0},
        {"negative infinity", -inf, 0, 0, 0, 0, 0, 0.0},
        {"not a number", nan, 0, 0, 0, 0, 0, 0.0},
        {"hundredths", 62.456, 0, 0, 1, 2, 460, 62.46},
        {"no carry at 0.995", 59.996, 0, 0, 0, 59, 1000, 60.0},
        {"below a hundredth half", 0.004, 0, 0, 0, 0, 0, 0.0},
        {"one hour exactly", 3600.0, 0, 1, 0, 0, 0, 3600.0},
        {"one day exactly", 86400.0, 1, 0, 0, 0, 0, 86400.0},
        {"all fields", 86400 + 2 * 3600 + 3 * 60 + 4.05, 1, 2, 3, 4, 50, 93784.05},
        {"31 days", 31 * 86400.0 + 1, 31, 0, 0, 1, 0, 31 * 86400.0 + 1},
        {"32 days wrap", 32 * 86400.0 + 5, 0, 0, 0, 5, 0, 5.0},
        {"33 days keep the low bits", 33 * 86400.0, 1, 0, 0, 0, 0, 86400.0},
        // Long spans keep the low bits of their own day count: 2e9 s are
        // 23148 days (12 modulo 32) and 12800 s.
        {"2e9 seconds", 2e9, 12, 3, 33, 20, 0, 12 * 86400.0 + 12800},
        {"a day past 1e9 seconds", 1e9 + 86400, 23, 1, 46, 40, 0, 23 * 86400.0 + 6400},
        {"largest day count but one", 2147483646.0 * 86400 + 3661.5, 30, 1, 1, 1, 500, 30 * 86400.0 + 3661.5},
        {"largest day count", 2147483647.0 * 86400, 31, 0, 0, 0, 0, 31 * 86400.0},
        {"beyond the largest day count", 2147483647.0 * 86400 + 86400 * 5 + 7, 31, 0, 0, 0, 0, 31 * 86400.0},
        {"far beyond", 1e300, 31, 0, 0, 0, 0, 31 * 86400.0},
        {"infinity", inf, 31, 0, 0, 0, 0, 31 * 86400.0},
    };
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SecondsCase; without it a failure would print the row's raw bytes.
void PrintTo(const SecondsCase& c, std::ostream* os) {
    *os << c.name;
}

class TimeStampOfSeconds : public ::testing::TestWithParam<SecondsCase> {};

TEST_P(TimeStampOfSeconds, HasTheRowsFields) {
    const SecondsCase& c = GetParam();
    CTimeStamp t(c.seconds);
    EXPECT_EQ(t.GetDay(), c.days) << c.name;
    EXPECT_EQ(t.GetHour(), c.hours) << c.name;
    EXPECT_EQ(t.GetMin(), c.minutes) << c.name;
    EXPECT_EQ(t.GetSec(), c.secs) << c.name;
    EXPECT_EQ(t.GetMSec(), c.msec) << c.name;
    EXPECT_DOUBLE_EQ(t.GetSeconds(), c.readBack) << c.name;
    if (c.readBack == 0.0) {
        EXPECT_EQ(t.GetWord(), 0u) << c.name;
    }

    // 123u selects the constructor that takes a raw word, not seconds. Starting from set bits
    // shows that the assignment replaces the whole word.
    CTimeStamp assigned(123u);
    assigned = c.seconds;
    EXPECT_EQ(assigned, t) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, TimeStampOfSeconds, ::testing::ValuesIn(SecondsCases()),
                         RowNames(SecondsCases()));

// Converting a double to an integer type that cannot hold it is undefined in C++, so huge day
// counts have to be caught before the conversion. 1e12 s is 11574074 days and still wraps; 1e300
// and infinity lie beyond the largest count.
TEST(CTimeStamp, FarValuesStayDefined) {
    for (double s : {1e12, 1e300, std::numeric_limits<double>::infinity()}) {
        CTimeStamp t(s);
        EXPECT_LT(t.GetSeconds(), 32 * 86400.0) << s;
    }
}

// Uses multiples of 10 ms, because the constructor rounds to hundredths and a value such as 125 ms
// would not come back.
TEST(CTimeStamp, SecondsRoundTripOfWholeHundredths) {
    std::mt19937 rng(1101);
    for (int i = 0; i < 20000; ++i) {
        // The order in which these arguments draw from rng is unspecified, so compilers may build
        // different stamps from the same seed; each value stays within its field either way.
        CTimeStamp w =
            Span(static_cast<int>(rng() % 32), static_cast<int>(rng() % 24), static_cast<int>(rng() % 60),
                 static_cast<int>(rng() % 60), 10 * static_cast<int>(rng() % 100));
        CTimeStamp back(w.GetSeconds());
        ASSERT_EQ(back.GetWord(), w.GetWord()) << w.Format();
    }
}

TEST(CTimeStamp, ConstructorsAndSetters) {
    EXPECT_EQ(CTimeStamp().GetWord(), 0u);
    EXPECT_EQ(CTimeStamp(0xDEADBEEFu).GetWord(), 0xDEADBEEFu);
    CTimeStamp a = Span(3, 4, 5, 6, 70);
    CTimeStamp copy(a);
    EXPECT_EQ(copy.GetWord(), a.GetWord());

    // A setter replaces its own field only.
    CTimeStamp b = Span(3, 4, 5, 6, 70);
    b.SetMin(59);
    EXPECT_EQ(b.GetWord(), Span(3, 4, 59, 6, 70).GetWord());
    b.SetMSec(0);
    EXPECT_EQ(b.GetWord(), Span(3, 4, 59, 6, 0).GetWord());

    // Values are not masked: a too wide one spills into the next field.
    CTimeStamp c;
    // 64 needs a seventh bit: its low six bits leave the seconds at 0, and the seventh lands in
    // the minutes as 1.
    c.SetSec(64);
    EXPECT_EQ(c.GetSec(), 0);
    EXPECT_EQ(c.GetMin(), 1);
}

// Here a sum that reaches 60 s carries into the minute, and a difference below zero is stored as
// 0.
TEST(CTimeStamp, AddAndSubtract) {
    CTimeStamp t(59.5);
    t += 0.5;
    EXPECT_EQ(t.GetWord(), Span(0, 0, 1, 0, 0).GetWord());
    t -= 30.25;
    EXPECT_DOUBLE_EQ(t.GetSeconds(), 29.75);
    t -= 29.75;
    EXPECT_EQ(t.GetWord(), 0u);
    t -= 1.0;
    EXPECT_EQ(t.GetWord(), 0u);
}

TEST(CTimeStamp, SetNowReadsTheFixedClock) {
    FixedClock clock;
    clock.Set(15, 13, 45, 30, 125);
    // All bits are set at first, so a field that SetNow left alone would show.
    CTimeStamp t(0xFFFFFFFFu);
    double s = t.SetNow();
    EXPECT_EQ(t.GetWord(), Span(15, 13, 45, 30, 125).GetWord());
    EXPECT_DOUBLE_EQ(s, 15 * 86400.0 + 13 * 3600.0 + 45 * 60.0 + 30.125);
    EXPECT_EQ(s, t.GetSeconds());
}

// The stamp holds the day of the month only, so start reads 31 days 23:59:59.5 and now reads 1 day
// 00:00:01.25. Only 1.75 s have passed, yet the difference is -2678398.25 s: subtraction stores
// that as 0, while Diff stores its size.
TEST(CTimeStamp, DifferenceAcrossAMonthChangeIsStoredAsZero) {
    FixedClock clock;
    clock.Set(31, 23, 59, 59, 500);
    CTimeStamp start;
    start.SetNow();
    clock.Set(1, 0, 0, 1, 250);
    CTimeStamp now;
    now.SetNow();

    EXPECT_LT(now.GetSeconds() - start.GetSeconds(), 0.0);
    CTimeStamp elapsed = now;
    elapsed -= start.GetSeconds();
    EXPECT_EQ(elapsed.GetWord(), 0u);
    // Diff ignores the order and so gives the distance between the two days.
    EXPECT_GT(CTimeStamp(now).Diff(start).GetSeconds(), 0.0);
}

TEST(CTimeStamp, DiffIsSymmetric) {
    struct Case {
        const char* name;
        CTimeStamp a, b;
        double expected;
    };
    const Case cases[] = {
        {"equal", Span(1, 2, 3, 4, 50), Span(1, 2, 3, 4, 50), 0.0},
        {"both zero", CTimeStamp(), CTimeStamp(), 0.0},
        {"against zero", Span(0, 0, 5, 7, 0), CTimeStamp(), 307.0},
        {"across days", Span(2, 0, 0, 0, 0), Span(1, 23, 0, 0, 500), 3599.5},
        {"hundredths", CTimeStamp(10.25), CTimeStamp(3.5), 6.75},
    };
    for (const Case& c : cases) {
        CTimeStamp ab = c.a, ba = c.b;
        // Diff overwrites the stamp it is called on and returns that same stamp, so both orders
        // work on copies of the row. For example, 2 days against 1 day 23:00:00.5 leaves 3599.5 s.
        CTimeStamp& self = ab.Diff(c.b);
        EXPECT_EQ(&self, &ab) << c.name;
        ba.Diff(c.a);
        EXPECT_EQ(ab.GetWord(), ba.GetWord()) << c.name;
        EXPECT_DOUBLE_EQ(ab.GetSeconds(), c.expected) << c.name;
        if (c.expected == 0.0) {
            EXPECT_EQ(ab.GetWord(), 0u) << c.name;
        }
    }
}

// The largest unit that is not zero starts the text unpadded, and the units below it take two
// digits, as in "5:07.00". The digits after the point are the count of milliseconds, not a decimal
// fraction, so 1000 ms gives "0.1000".
TEST(CTimeStamp, FormatFromTheLargestUnitDown) {
    struct Case {
        CTimeStamp t;
        const char* expected;
    };
    const Case cases[] = {
        {Span(1, 2, 3, 4, 50), "1 Day 02:03:04.50"},
        {Span(0, 0, 5, 7, 0), "5:07.00"},
        {Span(0, 0, 0, 12, 0), "12.00"},
        {Span(0, 0, 0, 3, 120), "3.120"},
        {Span(0, 0, 0, 0, 250), "0.250"},
        {CTimeStamp(), "0.0"},
        {CTimeStamp(86400.0), "1 Day 00:00:00.00"},
        {CTimeStamp(2 * 86400.0), "2 Days 00:00:00.00"},
        {Span(12, 10, 0, 0, 0), "12 Days 10:00:00.00"},
        {Span(0, 1, 0, 0, 0), "1:00:00.00"},
        {Span(0, 11, 0, 9, 5), "11:00:09.5"},
        {Span(0, 0, 10, 0, 0), "10:00.00"},
        {Span(0, 0, 0, 0, 1000), "0.1000"},
        {CTimeStamp(59.996), "59.1000"},
        {CTimeStamp(2e9), "12 Days 03:33:20.00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.t.Format(), c.expected) << c.expected;
        char buf[256];
        // With the buffer filled, a missing terminator would show in the comparison.
        std::memset(buf, 'x', sizeof buf);
        c.t.Format(buf);
        EXPECT_STREQ(buf, c.expected);
    }
    // A null buffer is accepted; the check is that the call returns.
    Span(1, 2, 3, 4, 5).Format(static_cast<char*>(nullptr));
}

// Every field first gets a value other than its reset value. The pen size is the one that ends at
// 1 instead of 0.
TEST(PPoint, ResetGivesPenSizeOne) {
    PPoint p;
    p.X = 12;
    p.Y = -40;
    p.Time = CTimeStamp(5.0);
    p.PenSize = 0;
    p.Flag = PF_NODE | PF_LINETO;
    ResetPPoint(p);
    EXPECT_EQ(p.X, 0);
    EXPECT_EQ(p.Y, 0);
    EXPECT_EQ(p.PenSize, 1);
    EXPECT_EQ(p.Flag, 0);
    EXPECT_EQ(p.Time.GetWord(), 0u);
}

// The flags of both points are combined, then PF_REMOVE is taken out, and PF_STROKESTART too if
// PF_STROKEEND is present. For the first row, 0x03 and 0x0C combine to 0x0F; without remove (0x08)
// that is 0x07, and without start (0x02) it is 0x05.
TEST(PPoint, MergeFlagsOfEqualNeighbours) {
    struct Case {
        const char* name;
        int32_t kept, dropped, expected;
    };
    const Case cases[] = {
        {"start and node into end and remove", 0x03, 0x0C, 0x05},
        {"the other way round", 0x0C, 0x03, 0x05},
        {"remove always goes", PF_REMOVE, PF_REMOVE, 0},
        {"start alone stays", PF_STROKESTART, 0, PF_STROKESTART},
        {"line-to kept", PF_LINETO, PF_STROKEEND, PF_LINETO | PF_STROKEEND},
        {"node from the dropped point", 0, PF_NODE | PF_REMOVE, PF_NODE},
        {"start and end on one point", PF_STROKESTART | PF_STROKEEND, 0, PF_STROKEEND},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MergePointFlags(c.kept, c.dropped), c.expected) << c.name;
}

TEST(PPoint, SharedConstants) {
    EXPECT_EQ(NoInterpretationText, "No Interpretation assigned");
    EXPECT_EQ(NoLocationText, "No Location assigned");
    EXPECT_EQ(NoAnnotationText, "No Annotation");
    EXPECT_EQ(ZeroTimeStamp.GetWord(), 0u);
    EXPECT_EQ(NoPoint, CPoint(-1, -1));
}

} // namespace
