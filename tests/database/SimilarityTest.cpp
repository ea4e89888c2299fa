// The similarity of a stored sketch to the query sketch: the geometric
// similarity of two descriptions with each of its criteria, properties on
// seeded random descriptions against an independent transcription, the
// topology, metric and direction values of pairs, completeness, totals,
// the drivers and the ranking of records, and odd input at every step.
#include "database/Similarity.h"
#include "database/QuerySession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "database/DBRecord.h"
#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "platform/Messages.h"
#include "recognition/SketchObject.h"
#include "relations/Relation.h"
#include "relations/RelationNetwork.h"
#include "support/DocTestSupport.h"

namespace {

// A value of 0 means that nothing was compared, while Mark alone means that a pair counted but
// scored nothing. The expected values below therefore add it to a computed similarity, such as
// 0.75 + Mark, and the tests can tell the two situations apart.
const double Mark = 1e-6;

// A well-formed description of n elements: the sides, each element's area
// (region) or length (line), and per element the same turn measures.
CObjDescription Description(int type, double a, double b, std::vector<double> elements, int turns = 4) {
    CObjDescription d;
    d.Type = type;
    d.Cnt = static_cast<int>(elements.size());
    d.Weight = 100;
    d.TMBR_A = a;
    d.TMBR_B = b;
    double total = 0.0;
    for (double e : elements)
        total += e;
    d.AreaLength = {total};
    for (double e : elements) {
        d.AreaLength.push_back(e);
        d.TMBRRatio.push_back(0.5);
        d.AngularSum.push_back(90.0 * turns);
        d.DirChangeSum.push_back(45.0 * turns);
        d.PerpAngleCount.push_back(turns);
        d.DirChangeCount.push_back(1);
        d.AbsDirChangeCount.push_back(turns);
    }
    return d;
}

// AreaLength becomes {4000, 3000, 1000}. The fractions expected further down, such as 4000.0 /
// 4500, are built from these numbers, so changing them means working those out again.
CObjDescription TwoRegions() {
    return Description(ObjRegion, 100, 50, {3000, 1000});
}

// ---- two descriptions ----

TEST(GeometrySimilarityTest, EdgeCasesOfTheCriteria) {
    const CObjDescription base = TwoRegions();
    // Works on a copy of base, so each variant differs from it by its one change and the criteria
    // left alone still score 1 against base.
    auto with = [&](auto change) {
        CObjDescription d = base;
        change(d);
        return d;
    };
    const CObjDescription noAreas = with([](CObjDescription& d) { d.AreaLength.clear(); });
    const CObjDescription line = with([](CObjDescription& d) { d.Type = ObjLine; });
    // Sides grow by 2 and areas by 4. At scale 2 the sides give 200 / (100 * 2) = 1 and the total
    // gives 16000 / (4000 * 2 * 2) = 1, so the pair counts as identical.
    const CObjDescription doubled = with([](CObjDescription& d) {
        d.TMBR_A *= 2;
        d.TMBR_B *= 2;
        for (double& v : d.AreaLength)
            v *= 4;
    });
    // One count differs: 2 against 4 turns.
    const CObjDescription fewerTurns = with([](CObjDescription& d) { d.AbsDirChangeCount = {2, 4}; });
    // A difference of 2 at a smaller count of 2 gives 1 - 4 / 4.225, about 0.053. Averaged with
    // the equal second pair the criterion is about 0.527, and with nine others at 1 the whole is
    // about 0.953.
    const double turnPair = 1.0 - 4.0 / (2.5 * std::pow(1.3, 2));
    const CObjDescription noRatios = with([](CObjDescription& d) { d.TMBRRatio.clear(); });
    const CObjDescription zeroRatios = with([](CObjDescription& d) { d.TMBRRatio = {0.0, 0.0}; });
    // The total stays 4000, so only the element criterion reacts. As the stored side, the 0 is
    // skipped and 1000 / 1000 is the sole score, 1. As the sketch side, 0 / 3000 scores 0 and the
    // mean is 0.5, which gives 9.5 / 10 = 0.95.
    const CObjDescription zeroElement = with([](CObjDescription& d) { d.AreaLength = {4000, 0, 1000}; });
    // The total is 4500 against 4000 and the count 3 against 2, folded to 2/3. The third element
    // has no partner and is not scored, so the element criterion stays at 1.
    const CObjDescription threeElements = Description(ObjRegion, 100, 50, {3000, 1000, 500});
    const CObjDescription bigger = with([](CObjDescription& d) { d.TMBR_A = 200; });
    // Sides that a tiny scale rounds to 0: 0 / 0 would be no number.
    const CObjDescription flat = with([](CObjDescription& d) { d.TMBR_A = 0; });
    // 1e-200 times the scale 1e-200 underflows to 0, and the flat side of 0 divided by it is NaN,
    // which has to count as 0. The other size ratios fold to practically 0, which leaves the seven
    // scale-free criteria: 7 / 10.
    const CObjDescription tiny = with([](CObjDescription& d) { d.TMBR_A = 1e-200; });

    struct Case {
        const char* name;
        const CObjDescription* sketch;
        const CObjDescription* stored;
        double scale;
        // With 1, descriptions of different types score 0 at once. With 0 they are still compared,
        // but the two size criteria give 0, hence 8 / 10 for the line against the region.
        int sameType;
        // The sum of the criteria over ten, or over nine when the element criterion drops out
        // because an AreaLength list is empty. An empty list also zeroes the total criterion, so 8
        // of 9 remain.
        double expected;
    };
    const Case cases[] = {
        {"identical at scale 1", &base, &base, 1.0, 1, 1.0},
        // Criterion 2 finds no stored total, criterion 7 drops out.
        {"stored Area/Length empty", &base, &noAreas, 1.0, 1, 8.0 / 9},
        {"sketch Area/Length empty", &noAreas, &base, 1.0, 1, 8.0 / 9},
        {"scale 0", &base, &base, 0.0, 1, 0.0},
        {"negative scale", &base, &base, -1.0, 1, 0.0},
        {"scale no number", &base, &base, std::numeric_limits<double>::quiet_NaN(), 1, 0.0},
        {"sketch missing", nullptr, &base, 1.0, 1, 0.0},
        {"stored missing", &base, nullptr, 1.0, 1, 0.0},
        {"types differ, same type asked", &base, &line, 1.0, 1, 0.0},
        // Sizes of different types score 0 and count.
        {"types differ, any type", &base, &line, 1.0, 0, 0.8},
        {"twice the size at scale 2", &doubled, &base, 2.0, 1, 1.0},
        {"one turn count differs", &fewerTurns, &base, 1.0, 1, (9 + (turnPair + 1) / 2) / 10},
        {"a real list empty", &noRatios, &base, 1.0, 1, 0.9},
        {"ratios 0 against 0 are equal", &zeroRatios, &zeroRatios, 1.0, 1, 1.0},
        {"ratios against stored 0", &base, &zeroRatios, 1.0, 1, 0.9},
        // Stored elements of size 0 are skipped, sketch ones are scored: the
        // measure is the stored description.
        {"a stored element of size 0", &base, &zeroElement, 1.0, 1, 1.0},
        {"a sketch element of size 0", &zeroElement, &base, 1.0, 1, 0.95},
        // Lists walked until the shorter ends; the count folded.
        {"three elements against two", &threeElements, &base, 1.0, 1, (1 + 4000.0 / 4500 + 2.0 / 3 + 7) / 10},
        {"a longer side", &bigger, &base, 1.0, 1, (0.75 + 9) / 10},
        {"a scale so small that products vanish", &flat, &tiny, 1e-200, 1, 0.7},
    };
    // The tolerance allows for rounding, since the expected fractions are not summed in the same
    // order as the criteria.
    for (const Case& c : cases) {
        EXPECT_NEAR(GetGeometrySimilarity(c.sketch, c.stored, c.scale, c.sameType), c.expected, 1e-12)
            << c.name;
    }
}

// The terms stand for the sides, the total, the count, the three turn counts, the elements and the
// three real-valued lists. They add up to 8, so the similarity is 0.8 in both directions.
TEST(GeometrySimilarityTest, HalfTheSizeScoresByEachCriterion) {
    // Sides half (0.5), total and elements a quarter (0.25 each), the rest 1.
    const CObjDescription small = TwoRegions();
    CObjDescription big = TwoRegions();
    big.TMBR_A *= 2;
    big.TMBR_B *= 2;
    for (double& v : big.AreaLength)
        v *= 4;
    EXPECT_NEAR(GetGeometrySimilarity(&small, &big, 1.0, 1), (0.5 + 0.25 + 1 + 3 + 0.25 + 3) / 10, 1e-12);
    // Folded: the larger sketch scores the same.
    EXPECT_NEAR(GetGeometrySimilarity(&big, &small, 1.0, 1), (0.5 + 0.25 + 1 + 3 + 0.25 + 3) / 10, 1e-12);
    // Lines take the scale once for sizes.
    CObjDescription a = Description(ObjLine, 100, 10, {300});
    // At scale 2 the total gives 300 / (150 * 2) = 1. Dividing by the scale twice, as for regions,
    // would give 0.5 and fail the test.
    CObjDescription b = Description(ObjLine, 50, 5, {150});
    EXPECT_NEAR(GetGeometrySimilarity(&a, &b, 2.0, 1), 1.0, 1e-12);
}

// ---- seeded random descriptions ----

// The criteria transcribed once more from their definitions, on vectors.
namespace oracle {

// Makes a ratio independent of which side is larger: 4 and 0.25 both give 0.25. NaN would pass
// through unchanged, so this transcription is only fit for scales that do not make the divisor
// underflow.
double Fold(double q) {
    return q > 1 ? 1 / q : q;
}

// Copies any sequence into a vector, so that the criteria can reach their pairs by index.
template <class List> auto V(const List& l) {
    using T = typename List::value_type;
    return std::vector<T>(l.begin(), l.end());
}

// Covers only the comparison that demands equal types. The test x > 0 is negated so that NaN is
// rejected along with 0 and negative scales. The type codes are written as literals, so
// renumbering the type constants would have to be repeated here.
double Similarity(const CObjDescription& D, const CObjDescription& S, double x) {
    if (!(x > 0) || D.Type != S.Type) return 0;
    const bool reg = D.Type == 4 && S.Type == 4;
    const bool lin = D.Type == 1 && S.Type == 1;
    double c[10] = {};
    const double a = S.TMBR_A > 0 ? Fold(D.TMBR_A / (S.TMBR_A * x)) : 0;
    const double b = S.TMBR_B > 0 ? Fold(D.TMBR_B / (S.TMBR_B * x)) : 0;
    c[0] = (a + b) / 2;
    const auto al = V(D.AreaLength);
    const auto sl = V(S.AreaLength);
    const double td = al.empty() ? 0 : al[0];
    const double ts = sl.empty() ? 0 : sl[0];
    // Areas shrink with the square of the scale and lengths with the scale itself. Other types
    // keep 0 here and in the element criterion while the divisor stays 10, so even two identical
    // points reach at most 0.8.
    if (ts > 0) c[1] = reg ? Fold(td / (ts * x * x)) : lin ? Fold(td / (ts * x)) : 0;
    c[2] = S.Cnt < 1 ? 0 : Fold(1.0 * D.Cnt / S.Cnt);
    // Averages over the common length of both lists. The same difference weighs less at larger
    // counts: 10 against 12 gives 1 - 4 / 34.46, about 0.88, but 2 against 4 only about 0.05. The
    // penalty is capped at 1, so 0 against 2 gives 0 and not 1 - 1.6.
    auto ints = [](std::vector<int> u, std::vector<int> v) {
        const size_t n = std::min(u.size(), v.size());
        if (n == 0) return 0.0;
        double s = 0;
        for (size_t i = 0; i < n; ++i) {
            const double d = std::abs(u[i] - v[i]);
            s += d == 0 ? 1 : 1 - std::min(1.0, d * d / (2.5 * std::pow(1.3, std::min(u[i], v[i]))));
        }
        return s / n;
    };
    c[3] = ints(V(D.AbsDirChangeCount), V(S.AbsDirChangeCount));
    c[4] = ints(V(D.DirChangeCount), V(S.DirChangeCount));
    c[5] = ints(V(D.PerpAngleCount), V(S.PerpAngleCount));
    double divisor = 10;
    if (reg || lin) {
        if (al.empty() || sl.empty()) {
            // Without a list on one side there are no elements to judge, so the criterion is taken
            // out of the mean instead of counting as 0.
            divisor = 9;
        } else {
            double s = 0;
            int n = 0;
            // Starts at 1 because entry 0 is the total, which c[1] has already scored.
            for (size_t i = 1; i < std::min(al.size(), sl.size()); ++i)
                if (sl[i] > 0) {
                    s += Fold(al[i] / (reg ? sl[i] * x * x : sl[i] * x));
                    ++n;
                }
            // When no stored element has a size, as with {0, 0}, the criterion counts as 0 within
            // the ten and nothing is divided by zero.
            c[6] = n ? s / n : 0;
        }
    }
    // Equality is tested before the ratio, so that 0 against 0 scores 1. Any other value against a
    // stored 0 scores 0, which also keeps the division away from a zero divisor.
    auto reals = [](std::vector<double> o, std::vector<double> w) {
        const size_t n = std::min(o.size(), w.size());
        if (n == 0) return 0.0;
        double s = 0;
        for (size_t i = 0; i < n; ++i)
            s += o[i] == w[i] ? 1 : w[i] > 0 ? Fold(o[i] / w[i]) : 0;
        return s / n;
    };
    c[7] = reals(V(D.AngularSum), V(S.AngularSum));
    c[8] = reals(V(D.DirChangeSum), V(S.DirChangeSum));
    c[9] = reals(V(D.TMBRRatio), V(S.TMBRRatio));
    double sum = 0;
    for (double v : c)
        sum += v;
    return sum / divisor;
}

} // namespace oracle

// Draws all values from one seeded generator, so a failing index can be reproduced with the same
// standard library. Adding, removing or reordering a draw changes every description that follows.
class RandomDescriptions {
public:
    explicit RandomDescriptions(uint32_t seed) : m_Random(seed) {}

    // Valid descriptions; with odd set, also zeros, empty lists and lists
    // of other lengths than the count.
    CObjDescription Next(bool odd) {
        CObjDescription d;
        d.Type = Pick(0, 1) ? ObjRegion : ObjLine;
        d.Cnt = Pick(1, 5);
        d.Weight = Pick(0, 100);
        d.TMBR_A = Real(1, 3000);
        // The first side bounds the second and is at least 1, so the range of the distribution is
        // never inverted.
        d.TMBR_B = Real(1, d.TMBR_A);
        // Elements are drawn as fractions of the rectangle's area for regions and of its longer
        // side for lines. The fractions start at 0.01, so a valid description has no element of
        // size 0 that would be skipped.
        const double unit = d.Type == ObjRegion ? d.TMBR_A * d.TMBR_B : d.TMBR_A;
        double total = 0;
        std::list<double> elements;
        for (int i = 0; i < d.Cnt; ++i) {
            elements.push_back(Real(0.01, 1) * unit);
            total += elements.back();
            d.TMBRRatio.push_back(Real(0.01, 1));
            d.AngularSum.push_back(Real(0, 2000));
            d.DirChangeSum.push_back(Real(0, 1000));
            d.PerpAngleCount.push_back(Pick(0, 30));
            d.DirChangeCount.push_back(Pick(0, 30));
            d.AbsDirChangeCount.push_back(Pick(0, 30));
        }
        // The total has to come first, followed by the elements, because the criteria tell them
        // apart by position alone.
        d.AreaLength = {total};
        d.AreaLength.insert(d.AreaLength.end(), elements.begin(), elements.end());
        // Applies one defect to an otherwise complete description. With Pick(0, 7) the default
        // branch stands for 7 alone and makes a point, a type without size criteria.
        if (odd) {
            switch (Pick(0, 7)) {
            case 0:
                d.AreaLength.clear();
                break;
            case 1:
                d.TMBR_A = 0;
                break;
            case 2:
                d.AreaLength = {0, 0};
                break;
            case 3:
                d.PerpAngleCount.clear();
                break;
            case 4:
                // The lists keep their entries, so this reaches the guard on the stored count
                // without disturbing the list criteria.
                d.Cnt = 0;
                break;
            case 5:
                // Makes one list longer and another shorter than the count. With a count of 1 the
                // shortened list ends up empty; it cannot be empty before the erase, because the
                // count is drawn from 1 upwards.
                d.TMBRRatio.push_back(0);
                d.AngularSum.erase(d.AngularSum.begin());
                break;
            case 6:
                d.TMBR_B = 0;
                d.AngularSum = {0};
                break;
            default:
                d.Type = ObjPoint;
                break;
            }
        }
        return d;
    }
    double Real(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(m_Random); }
    int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_Random); }

private:
    std::mt19937 m_Random;
};

// The description of the same object drawn k times larger.
CObjDescription Enlarged(CObjDescription d, double k) {
    d.TMBR_A *= k;
    d.TMBR_B *= k;
    const double f = d.Type == ObjRegion ? k * k : k;
    for (double& v : d.AreaLength)
        v *= f;
    return d;
}

TEST(GeometrySimilarityTest, PropertiesOnSeededRandomPairs) {
    RandomDescriptions random(1234);
    for (int i = 0; i < 1000; ++i) {
        // An index with i % 4 == 3 is also uneven, so the type is copied below for all pairs with
        // defects. They get past the type check and reach the criteria.
        const bool odd = i % 4 == 3;
        const CObjDescription d = random.Next(odd);
        CObjDescription s = random.Next(odd);
        if (i % 2) s.Type = d.Type;
        const double x = random.Real(0.2, 5);
        // Includes the swapped pair and the comparison without a type check, because the range has
        // to hold whichever description is taken as the measure.
        for (double v : {GetGeometrySimilarity(&d, &s, x, 1), GetGeometrySimilarity(&s, &d, x, 1),
                         GetGeometrySimilarity(&d, &s, x, 0)}) {
            ASSERT_TRUE(std::isfinite(v)) << i;
            ASSERT_GE(v, 0.0) << i;
            ASSERT_LE(v, 1.0) << i;
        }
        EXPECT_NEAR(GetGeometrySimilarity(&d, &s, x, 1), oracle::Similarity(d, s, x), 1e-12) << i;
        // Exact equality is possible because each criterion is exactly 1 and the sum is 10 / 10.
        // Pairs with defects are left out: an emptied list or a side of 0 scores 0 even against
        // itself.
        if (!odd) {
            EXPECT_EQ(GetGeometrySimilarity(&d, &d, 1.0, 1), 1.0) << i;
        }
        // Enlarging the sketch by k and raising the scale by k cancel out. With k = 3, a side of
        // 10 against 5 at scale 2 becomes 30 / (5 * 6), which is again 1.
        const double k = random.Real(0.1, 10);
        const CObjDescription dk = Enlarged(d, k);
        EXPECT_NEAR(GetGeometrySimilarity(&dk, &s, x * k, 1), GetGeometrySimilarity(&d, &s, x, 1), 1e-12)
            << i;
    }
}

// The similarity as one computation, every criterion in turn, as the
// program computed it before the scale-free criteria were split off for
// the passes of the association.
namespace whole {

// NaN arises from 0 / 0 when the stored size times the scale underflows to 0 and the sketch size
// is 0 as well. It counts as no similarity.
double Fold(double q) {
    if (std::isnan(q)) return 0.0;
    return q > 1.0 ? 1.0 / q : q;
}

// The early return for an empty list guarantees at least one pair, so the division at the end is
// defined.
template <class List> double Counts(const List& sketch, const List& stored) {
    if (sketch.empty() || stored.empty()) return 0.0;
    double sum = 0.0;
    int pairs = 0;
    for (auto u = sketch.begin(), v = stored.begin(); u != sketch.end() && v != stored.end(); ++u, ++v) {
        const double a = *u;
        const double b = *v;
        const double d = std::fabs(a - b);
        sum += d == 0.0 ? 1.0 : 1.0 - std::fmin(1.0, d * d / (2.5 * std::pow(1.3, std::fmin(a, b))));
        ++pairs;
    }
    return sum / pairs;
}

// Checks for equality first, so 0 against 0 gives 1. After that a stored value of 0 or less gives
// 0 without a division.
template <class List> double Measures(const List& sketch, const List& stored) {
    if (sketch.empty() || stored.empty()) return 0.0;
    double sum = 0.0;
    int pairs = 0;
    for (auto o = sketch.begin(), w = stored.begin(); o != sketch.end() && w != stored.end(); ++o, ++w) {
        sum += *o == *w ? 1.0 : *w > 0.0 ? Fold(*o / *w) : 0.0;
        ++pairs;
    }
    return sum / pairs;
}

// The results are compared to the bit, so the order of operations matters. Regrouping tS * x * x
// as tS * (x * x), or adding the ten criteria in another order, can change the last bit and fail
// the test without any real difference.
double Similarity(const CObjDescription& d, const CObjDescription& s, double x, int sameType) {
    if (!(x > 0.0)) return 0.0;
    if (sameType && d.Type != s.Type) return 0.0;
    const bool regions = d.Type == 4 && s.Type == 4;
    const bool lines = d.Type == 1 && s.Type == 1;
    const double a = s.TMBR_A > 0.0 ? Fold(d.TMBR_A / (s.TMBR_A * x)) : 0.0;
    const double b = s.TMBR_B > 0.0 ? Fold(d.TMBR_B / (s.TMBR_B * x)) : 0.0;
    const double sides = (a + b) / 2.0;
    const double tD = d.AreaLength.empty() ? 0.0 : d.AreaLength.front();
    const double tS = s.AreaLength.empty() ? 0.0 : s.AreaLength.front();
    // Stays 0 unless both are regions or both are lines, and still counts among the criteria. A
    // region against a line thus loses this part when different types are allowed.
    double size = 0.0;
    if (tS > 0.0 && regions) size = Fold(tD / (tS * x * x));
    if (tS > 0.0 && lines) size = Fold(tD / (tS * x));
    const double count = s.Cnt < 1 ? 0.0 : Fold(static_cast<double>(d.Cnt) / s.Cnt);
    const double absTurns = Counts(d.AbsDirChangeCount, s.AbsDirChangeCount);
    const double turns = Counts(d.DirChangeCount, s.DirChangeCount);
    const double rightAngles = Counts(d.PerpAngleCount, s.PerpAngleCount);
    double elements = 0.0;
    double criteria = 10.0;
    if (regions || lines) {
        if (d.AreaLength.empty() || s.AreaLength.empty()) {
            criteria = 9.0;
        } else {
            double sum = 0.0;
            int scored = 0;
            // Advancing past the total is valid because both lists were found non-empty just
            // above.
            for (auto o = std::next(d.AreaLength.begin()), w = std::next(s.AreaLength.begin());
                 o != d.AreaLength.end() && w != s.AreaLength.end(); ++o, ++w) {
                if (!(*w > 0.0)) continue;
                sum += Fold(*o / (regions ? *w * x * x : *w * x));
                ++scored;
            }
            // With no scored element the value stays 0 and the criterion still counts, unlike the
            // empty list, which lowers the divisor to 9.
            if (scored > 0) elements = sum / scored;
        }
    }
    const double angular = Measures(d.AngularSum, s.AngularSum);
    const double dirChange = Measures(d.DirChangeSum, s.DirChangeSum);
    const double ratio = Measures(d.TMBRRatio, s.TMBRRatio);
    return (sides + size + count + absTurns + turns + rightAngles + elements + angular + dirChange + ratio) /
           criteria;
}

} // namespace whole

// Stricter than ==: it tells 0.0 from -0.0, and it accepts two NaN values when their bits agree.
bool SameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The pair's scale-free criteria found once and the rest at each scale give
// every value of the whole computation to the bit, at any scale, on valid
// and odd descriptions of the same and of other types.
TEST(GeometrySimilarityTest, TheScaleFreePartsGiveTheWholeComputationToTheBit) {
    RandomDescriptions random(808);
    for (int i = 0; i < 4000; ++i) {
        const bool odd = i % 3 == 2;
        const CObjDescription d = random.Next(odd);
        CObjDescription s = random.Next(odd);
        if (i % 2) s.Type = d.Type;
        // Found once, before the loop over the scales. If a value that depends on the scale
        // slipped into the parts, it would be wrong for the other scales and show up here.
        const GeometryParts parts = ScaleFreeParts(d, s);
        // Besides ordinary scales this takes 0 and -1, which must give 0, and 1e-300, whose square
        // underflows to 0 so that region sizes are divided by 0.
        for (double x : {random.Real(0.2, 5), random.Real(0.001, 0.2), 1.0, 0.0, -1.0, 1e-300}) {
            const double expected = whole::Similarity(d, s, x, 1);
            ASSERT_TRUE(SameBits(GetGeometrySimilarity(&d, &s, x, 1), expected)) << i << " at " << x;
            ASSERT_TRUE(SameBits(GetGeometrySimilarity(&d, &s, x, 0), whole::Similarity(d, s, x, 0)))
                << i << " at " << x;
            // This overload takes no type switch and is compared with the result for equal types,
            // so it is called only when the types agree.
            if (d.Type == s.Type)
                ASSERT_TRUE(SameBits(GetGeometrySimilarity(d, s, x, parts), expected)) << i << " at " << x;
        }
    }
}

// ---- record-level fixture: hand-made objects and relations ----

class SimilarityTest : public ::testing::Test {
public:
    // The members are public because the case tables hold plain function pointers that reach the
    // objects, the relation and the document through a SimilarityTest reference.
    void SetUp() override { doc.AttachViews(&views); }
    // The views are declared after the document and are therefore destroyed before it, so they
    // must be detached here or the document would keep a dangling pointer. The direction approach
    // is a setting outside the fixture and goes back to 0 for the tests that follow.
    void TearDown() override {
        doc.AttachViews(nullptr);
        GetSettings().m_DirRelApproach = 0;
    }

    // An object numbered id with a tight rectangle of sides a and b, so
    // that its description can be refreshed without its strokes.
    CSObject* Add(int id, int type = ObjRegion, double a = 40, double b = 10) {
        auto o = doc.Sketch().NewObject();
        o->m_Type = type;
        o->m_ID = id;
        o->m_TMBR.Area = a * b;
        // The first two points lie a apart and the last two b apart, which gives the two sides.
        // The coordinates are cast to int, so fractional sides would be cut off and no longer
        // match the area.
        o->m_TMBR.Midpoints = {CPoint(0, 0), CPoint(static_cast<int>(a), 0), CPoint(0, 0),
                               CPoint(0, static_cast<int>(b))};
        o->m_Area = a * b;
        // Comes after the type, rectangle and area are set, because the description is refreshed
        // from them.
        o->UpdateDescription();
        return doc.Sketch().AddObject(std::move(o));
    }
    // A binary relation of the two in the active list, with the given
    // topology (so that nothing is computed from strokes).
    CSBinRelation* Relate(CSObject* a, CSObject* b, int topology) {
        CSObject* const pair[2] = {a, b};
        auto* r = static_cast<CSBinRelation*>(doc.Network().CreateRelation(pair, RelationBinary));
        r->m_PairType = PairRegionRegion;
        r->m_Topology = topology;
        r->m_MetricDone = 1;
        // Creating the relation is not enough: the similarity of pairs goes through the active
        // list, and with that list empty the record gets 0.
        doc.Network().List(SlotActive).push_back(r);
        return r;
    }
    // Leaves the turn and element lists empty, since the tests using it need the number, the type
    // and the two sides.
    static CObjDescription StoredObject(int id, double a = 40, double b = 10) {
        CObjDescription d;
        d.ID = id;
        d.Type = ObjRegion;
        d.TMBR_A = a;
        d.TMBR_B = b;
        return d;
    }
    static CRelDescription StoredPair(int id0, int id1, int topology) {
        CRelDescription d;
        d.ID0 = id0;
        d.ID1 = id1;
        d.Topo = topology;
        d.Weight = d.TopoW = d.MetrW = d.DireW = 100;
        return d;
    }
    // The sketch objects a (0) and b (1) associated with the stored 10 and
    // 11, related as given on both sides.
    CDBRecord& TwoPairRecord(int sketchTopology, int storedTopology, bool storedReversed = false) {
        a = Add(0);
        b = Add(1);
        r = Relate(a, b, sketchTopology);
        CDBRecord rec;
        rec.m_FileName = "db1.dmp";
        rec.m_ObjDescriptions = {StoredObject(10), StoredObject(11)};
        rec.m_RelDescriptions = {storedReversed ? StoredPair(11, 10, storedTopology)
                                                : StoredPair(10, 11, storedTopology)};
        // The position stands for the sketch object and the value for the stored number: a (0)
        // goes with 10 and b (1) with 11. An entry of -1 means no match.
        rec.m_KeyArray = {10, 11};
        doc.Session().Records().push_back(rec);
        // The session holds a copy, so changes must go through this reference and not through rec.
        // Tests keep it while adding further records, which requires a container whose elements
        // stay where they are.
        CDBRecord& record = doc.Session().Records().back();
        // Sets the matched flags from the Key Array. The pair computations read these flags, so a
        // test that changes the Key Array has to call this again to have the change noticed.
        doc.Session().MarkMatchedObjects(record);
        return record;
    }
    // Leaves a, b and r pointing at the objects of the previous case. They must not be used until
    // TwoPairRecord has set them again.
    void Reset() {
        doc.ClearSketch();
        doc.Session().Records().clear();
        messages.Clear();
    }
    int Count(const std::string& text) const {
        return static_cast<int>(std::count(messages.Texts().begin(), messages.Texts().end(), text));
    }

    // Members are destroyed in reverse order, so the folder and the message capture are declared
    // before the document and outlive it.
    ScopedAppFolder folder;
    ScopedMessageCapture messages;
    CPendrixDoc doc;
    FakeViews views;
    CSObject* a = nullptr;
    CSObject* b = nullptr;
    CSBinRelation* r = nullptr;
};

TEST_F(SimilarityTest, TopologyOfPairs) {
    struct Case {
        const char* name;
        int sketch;
        int stored;
        bool reversed;
        double pair; // the stored pair's value without the mark
    };
    const Case cases[] = {
        {"meet against disjoint", TopoMeet, TopoDisjoint, false, 0.75},
        {"covered by against covers", TopoCoveredBy, TopoCovers, false, 0.5},
        // The stored code is compared as stored, whatever its pair's order.
        {"covered by against covers stored reversed", TopoCoveredBy, TopoCovers, true, 0.5},
        {"equal against equal", TopoEqual, TopoEqual, false, 1.0},
        {"disjoint against contains", TopoDisjoint, TopoContains, false, 0.0},
        {"overlap against equal", TopoOverlap, TopoEqual, false, 0.75},
    };
    for (const Case& c : cases) {
        Reset();
        CDBRecord& record = TwoPairRecord(c.sketch, c.stored, c.reversed);
        doc.Session().ComputeTopoSimilarity(record);
        EXPECT_DOUBLE_EQ(record.m_RelDescriptions[0].TopoSim, c.pair + Mark) << c.name;
        // The pair and the record both carry one mark, not two: the record's mean is formed from
        // 0.75 without the mark, which is then added again.
        EXPECT_DOUBLE_EQ(record.m_TopoSim, c.pair + Mark) << c.name;
    }
    // A stored code outside the table: the pair gets the mark alone.
    Reset();
    // The table has codes 0 to 7, so 9 has no row. The record still ends above 0, which sets it
    // apart from a record where no pair counted at all.
    CDBRecord& record = TwoPairRecord(TopoMeet, 9);
    doc.Session().ComputeTopoSimilarity(record);
    EXPECT_EQ(record.m_RelDescriptions[0].TopoSim, Mark);
    EXPECT_DOUBLE_EQ(record.m_TopoSim, Mark / 1e4 + Mark);
    // Both tables are symmetric with 0 on the diagonal; the direction table
    // does not change when both positions are inverted.
    for (size_t i = 0; i < 8; ++i)
        for (size_t j = 0; j < 8; ++j)
            EXPECT_EQ(TopologyDistanceTable[i][j], TopologyDistanceTable[j][i]);
    // Position p and its inverse 14 - p lie mirrored in the table, for example [1][3] equals
    // [13][11]. A pair can therefore be read in either order without changing its distance.
    for (size_t i = 0; i < 15; ++i) {
        EXPECT_EQ(DirPosDistanceTable[i][i], 0);
        for (size_t j = 0; j < 15; ++j) {
            EXPECT_EQ(DirPosDistanceTable[i][j], DirPosDistanceTable[j][i]);
            EXPECT_EQ(DirPosDistanceTable[i][j], DirPosDistanceTable[14 - i][14 - j]);
        }
    }
}

TEST_F(SimilarityTest, PairsThatCount) {
    struct Case {
        const char* name;
        void (*change)(SimilarityTest&, CDBRecord&);
        // Three outcomes are told apart: 0.75 + Mark for a compared pair, 0 when no pair counts,
        // and Mark / 1e4 + Mark when a pair counts but finds no partner to compare with.
        double topo;
    };
    const Case cases[] = {
        {"both matched", [](SimilarityTest&, CDBRecord&) {}, 0.75 + Mark},
        {"relation weight 0", [](SimilarityTest& t, CDBRecord&) { t.r->Weight = 0; }, 0.0},
        {"topology weight 0", [](SimilarityTest& t, CDBRecord&) { t.r->TopoW = 0; }, 0.0},
        {"an object unmatched",
         [](SimilarityTest& t, CDBRecord& rec) {
             // The flags are refreshed after the change, so the pair drops out completely. The two
             // cases that shorten or misdirect the Key Array leave this call out and keep the
             // flags of the earlier match.
             rec.m_KeyArray = {10, -1};
             t.doc.Session().MarkMatchedObjects(rec);
         },
         0.0},
        {"an object inactive",
         [](SimilarityTest& t, CDBRecord& rec) {
             t.b->m_Active = 0;
             t.doc.Session().MarkMatchedObjects(rec);
         },
         0.0},
        // Flags that say matched while the Key Array has no pair: the pair
        // counts with the mark alone.
        {"matched without a pair", [](SimilarityTest&, CDBRecord& rec) { rec.m_KeyArray = {10}; },
         Mark / 1e4 + Mark},
        {"an id naming no stored pair",
         [](SimilarityTest&, CDBRecord& rec) {
             rec.m_KeyArray = {10, 99};
         },
         Mark / 1e4 + Mark},
        {"the active list empty",
         [](SimilarityTest& t, CDBRecord&) { t.doc.Network().List(SlotActive).clear(); }, 0.0},
    };
    for (const Case& c : cases) {
        Reset();
        CDBRecord& record = TwoPairRecord(TopoMeet, TopoDisjoint);
        // Runs after the record has been set up with a complete match and before the computation,
        // so the difference in the result comes from this change alone.
        c.change(*this, record);
        doc.Session().ComputeTopoSimilarity(record);
        EXPECT_DOUBLE_EQ(record.m_TopoSim, c.topo) << c.name;
    }
}

TEST_F(SimilarityTest, DirectionOfPairs) {
    struct Case {
        const char* name;
        // Approach 0 compares the two positions, approach 1 the direction matrices. The positions
        // are ignored in the matrix cases, which is why those rows leave them at 0.
        int approach;
        std::array<int, 2> sketch;
        std::array<int, 2> stored;
        bool reversed;
        // Position distances are added and divided by 16. For (3, 11) against (4, 9) both
        // distances are 1, which gives 1 - 2 / 16 = 0.875. Against a reversed stored pair the
        // sketch (1, 13) is read as (13, 1) and matches exactly.
        double value; // of the pair, 0 when it cannot be compared
    };
    const Case cases[] = {
        {"(7, 7) against (7, 7)", 0, {7, 7}, {7, 7}, false, 1.0},
        {"(1, 13) against (13, 1)", 0, {1, 13}, {13, 1}, false, 0.0},
        {"(1, 13) against (13, 1) stored reversed", 0, {1, 13}, {13, 1}, true, 1.0},
        {"stored positions 0 and 14", 0, {1, 13}, {0, 14}, false, 1 - (1 + 1) / 16.0},
        {"stored position 99", 0, {7, 7}, {99, 7}, false, 0.0},
        {"stored position -1", 0, {7, 7}, {7, -1}, false, 0.0},
        {"(3, 11) against (4, 9)", 0, {3, 11}, {4, 9}, false, 1 - (1 + 1) / 16.0},
        {"matrices equal", 1, {0, 0}, {0, 0}, false, 1.0},
        {"matrices equal stored reversed", 1, {0, 0}, {0, 0}, true, 1.0},
    };
    for (const Case& c : cases) {
        Reset();
        GetSettings().m_DirRelApproach = c.approach;
        CDBRecord& record = TwoPairRecord(TopoDisjoint, TopoDisjoint, c.reversed);
        r->DirPos0 = c.sketch[0];
        r->DirPos1 = c.sketch[1];
        // B lies east of A, A west of B.
        r->DMA[2][1] = 1.0;
        r->DMB[0][1] = 1.0;
        CRelDescription& t = record.m_RelDescriptions[0];
        t.DirPos0 = c.stored[0];
        t.DirPos1 = c.stored[1];
        // In a reversed pair the stored A is object 11, the partner of the sketch's b. The two
        // matrices change places, so the stored DMA has to hold what the sketch has in DMB.
        t.DMA[c.reversed ? 0 : 2][1] = 1.0;
        t.DMB[c.reversed ? 2 : 0][1] = 1.0;
        doc.Session().ComputeDireSimilarity(record);
        // Fully opposite directions and positions that cannot be compared leave the same value,
        // the mark alone. Only the message checked below tells them apart.
        const bool computed = c.value > 0;
        EXPECT_DOUBLE_EQ(t.DireSim, computed ? c.value + Mark : Mark) << c.name;
        EXPECT_DOUBLE_EQ(record.m_DireSim, computed ? c.value + Mark : Mark / 1e4 + Mark) << c.name;
        // Matches the two damaged rows of the table, 99 in the first place and -1 in the second. A
        // new row with a bad value the other way round would need this condition extended.
        const bool damaged = c.stored[0] > 14 || c.stored[1] < 0;
        EXPECT_EQ(Count("Error in CDBRecord::ComputeDireSim()\nCould not compute Directions"),
                  damaged ? 1 : 0)
            << c.name;
    }
    // One cell moved: the distance of two cells over the eighteen.
    Reset();
    GetSettings().m_DirRelApproach = 1;
    CDBRecord& record = TwoPairRecord(TopoDisjoint, TopoDisjoint);
    r->DMA[2][1] = 1.0;
    record.m_RelDescriptions[0].DMA[0][0] = 1.0;
    // The sketch has its 1 in a cell where the stored matrix has 0, and the other way round. Two
    // differences of 1 over two matrices of nine cells give 1 - 2 / 18, about 0.889.
    EXPECT_DOUBLE_EQ(record.ComputeDireSim(r, 10, 11), 1 - 2 / 18.0);
    // An unset sketch position read inverted reports the case and counts 0.
    Reset();
    GetSettings().m_DirRelApproach = 0;
    CDBRecord& reversed = TwoPairRecord(TopoDisjoint, TopoDisjoint, true);
    reversed.m_RelDescriptions[0].DirPos0 = 3;
    reversed.m_RelDescriptions[0].DirPos1 = 0;
    // The new relation still has both positions at 0, so the message appears twice. 0 against the
    // stored 3 adds a distance of 3 and 0 against 0 adds none, which gives 0.8125.
    EXPECT_DOUBLE_EQ(reversed.ComputeDireSim(r, 10, 11), 1 - 3 / 16.0);
    EXPECT_EQ(Count("Error in CSBinRelation::InverseDirPos()\nUnexpected case"), 2);
    messages.Clear();
    EXPECT_EQ(reversed.ComputeDireSim(nullptr, 10, 11), 0.0);
    reversed.m_RelDescriptions.clear();
    EXPECT_EQ(reversed.ComputeDireSim(r, 10, 11), 0.0);
    // The texts are compared in order. The null relation leaves the first one, and the empty list
    // leaves two: one from the lookup and one from the caller that got nothing back.
    EXPECT_EQ(messages.Texts(), (std::vector<std::string>{
                                    "Error in CDBRecord::ComputeDireSim()\nNULL Ptr passed!",
                                    "Error in CDBRecord::GetRelDescrPtr()!\nNo Relation Descriptions in List",
                                    "Error in CDBRecord::ComputeDireSim()\nCould not compute Directions"}));
}

TEST_F(SimilarityTest, MetricOfPairs) {
    using namespace Metric;
    struct Value {
        int index;
        double sketch;
        double stored;
    };
    struct Case {
        const char* name;
        int sketch;
        int stored;
        bool reversed;
        std::vector<Value> values; // index of A's value; B's value at the same offset
        // The mean of the size term and a term for the topology. Disjoint gives (0.8 + 0.9) / 2 =
        // 0.85. When the two topologies do not correspond, the second term is 0 and 0.4 remains.
        // The last row comes to -0.225, so callers cannot rely on a lower limit of 0.
        double expected;
    };
    // Size ratios 1 (sketch) and 1.5 (stored): g = 1 - 0.5 / 2.5.
    const double g = 0.8;
    // In the reversed row the stored A is object 11, so the sketch's OCA of 0.5 meets the stored
    // OCB of 0.5, and 0.6 meets 0.6. Comparing A with A would give 0.9 instead of 1.
    const Case cases[] = {
        {"disjoint: outer closeness",
         TopoDisjoint,
         TopoDisjoint,
         false,
         {{OCA, 0.5, 0.7}, {OCB, 0.6, 0.6}},
         (g + 0.9) / 2},
        {"disjoint stored reversed: A against B",
         TopoDisjoint,
         TopoDisjoint,
         true,
         {{OCA, 0.5, 0.6}, {OCB, 0.6, 0.5}},
         (g + 1.0) / 2},
        {"overlap: four splittings",
         TopoOverlap,
         TopoOverlap,
         false,
         {{IASA, 0.5, 0.9}, {IASB, 0.5, 0.5}, {OASpA, 0.5, 0.5}, {OASpB, 0.5, 0.5}},
         (g + (0.8 + 3) / 4) / 2},
        {"equal", TopoEqual, TopoEqual, false, {}, (g + 1) / 2},
        {"meet: alongness", TopoMeet, TopoMeet, false, {{ASpA, 0.2, 0.4}}, (g + 0.9) / 2},
        {"covers against covered by", TopoCovers, TopoCoveredBy, false, {{ASpA, 0.2, 0.4}}, (g + 0.9) / 2},
        {"contains against contained by",
         TopoContains,
         TopoContainedBy,
         false,
         {{ICB, 0.2, 0.4}},
         (g + 0.9) / 2},
        {"meet against disjoint: sizes only", TopoMeet, TopoDisjoint, false, {{OCA, 1, 0}}, g / 2},
        {"covers against meet: sizes only", TopoMeet, TopoCovers, false, {}, g / 2},
        // Kept as computed: the metric value is not bounded below.
        {"stored closeness far outside its range",
         TopoDisjoint,
         TopoDisjoint,
         false,
         {{OCA, 0.5, 5.0}, {OCB, 0.5, 0.5}},
         (g + (1 - 4.5 + 1) / 2) / 2},
    };
    for (const Case& c : cases) {
        Reset();
        CDBRecord& record = TwoPairRecord(c.sketch, c.stored, c.reversed);
        // The stored A 1.5 times the size of B, against equal sketch sizes.
        record.m_ObjDescriptions[0].TMBR_A = 40;
        record.m_ObjDescriptions[0].TMBR_B = 10;
        // Both sides are divided by 1.5, so the ratio in length is 1.5 although the areas differ
        // by 2.25. The size term of 0.8 comes from the ratio in length. Read the other way round,
        // 1 against 1/1.5 gives 0.8 too, so reversed pairs need no other value.
        record.m_ObjDescriptions[1].TMBR_A = 40 / 1.5;
        record.m_ObjDescriptions[1].TMBR_B = 10 / 1.5;
        CRelDescription& t = record.m_RelDescriptions[0];
        for (const Value& v : c.values) {
            r->m_MetricValues[static_cast<size_t>(v.index)] = v.sketch;
            t.MetricValues[static_cast<size_t>(v.index)] = v.stored;
        }
        doc.Session().ComputeMetrSimilarity(record);
        EXPECT_NEAR(t.MetrSim, c.expected + Mark, 1e-12) << c.name;
        EXPECT_NEAR(record.m_MetrSim, c.expected + Mark, 1e-12) << c.name;
    }
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(SimilarityTest, MetricSizeTermAndMissingParts) {
    CDBRecord& record = TwoPairRecord(TopoEqual, TopoEqual);
    struct Case {
        const char* name;
        double storedA; // TMBR_A of the stored 10 and 11 (TMBR_B 10 each)
        double storedB;
        double expected;
    };
    // Equal topologies contribute a full 1, so the result is (g + 1) / 2. Where a stored size is
    // missing, negative or vanishing, g comes out as 0 and 0.5 is left. No row may produce a
    // division by zero.
    const Case cases[] = {
        {"same sizes", 40, 40, 1.0},
        {"stored B without size", 40, 0, 0.5}, // stored k 0: g = 1 - 1 / 1
        {"stored A without size", 0, 40, 0.5}, // likewise
        {"stored A of negative size", -40, 40, 0.5},
        {"stored B almost without size", 40, 1e-300, 0.5},
    };
    for (const Case& c : cases) {
        record.m_ObjDescriptions[0].TMBR_A = c.storedA;
        record.m_ObjDescriptions[1].TMBR_A = c.storedB;
        const double v = record.ComputeMetrSim(r, 10, 11);
        EXPECT_NEAR(v, c.expected, 1e-12) << c.name;
    }
    // Both pairs without size: no size term at all.
    b->m_TMBR.Midpoints = {};
    b->m_TMBR.Area = 1;
    record.m_ObjDescriptions[1].TMBR_A = 0;
    EXPECT_DOUBLE_EQ(record.ComputeMetrSim(r, 10, 11), 0.5);
    EXPECT_TRUE(messages.Texts().empty());

    EXPECT_EQ(record.ComputeMetrSim(nullptr, 10, 11), 0.0);
    EXPECT_EQ(record.ComputeMetrSim(r, 10, 12), 0.0);
    record.m_RelDescriptions.clear();
    EXPECT_EQ(record.ComputeMetrSim(r, 10, 11), 0.0);
    // The null relation and the pair that is not stored leave one text between them, and the
    // emptied list leaves two.
    EXPECT_EQ(messages.Texts(), (std::vector<std::string>{
                                    "Error in CDBRecord::ComputeMetrSim()\nCould not compute Metric",
                                    "Error in CDBRecord::GetRelDescrPtr()!\nNo Relation Descriptions in List",
                                    "Error in CDBRecord::ComputeMetrSim()\nCould not compute Metric"}));
}

TEST_F(SimilarityTest, Completeness) {
    // Objects 0..3: regions and lines; 4 text; numbers 10.. stored.
    struct Obj {
        int type;
        int active;
        // The number of the stored object matched to this one, or -1 for none. It goes into the
        // Key Array at the same position as the object.
        int key;
        std::vector<int> neighbours;
    };
    struct Case {
        const char* name;
        std::vector<Obj> objects;
        // Neighbours are taken into account only when the lowest bit is set, as in 1 and 7. With 2
        // and 6 the neighbour ratio is 0 and the relation weight also leaves the divisor, so 2/3
        // is not diluted to 200/3 over 125.
        int rlMethod;
        int wo;
        int wr;
        double objects_;
        double neighbours;
        double completeness;
    };
    // The text does not count, so two of three objects are matched. Object 2 has a neighbour as
    // well, but being unmatched it adds nothing to the divisor, which is a's two neighbours plus
    // b's one.
    const std::vector<Obj> three = {
        {ObjRegion, 1, 10, {1, 2}}, {ObjLine, 1, 11, {0}}, {ObjRegion, 1, -1, {0}}, {ObjText, 1, -1, {}}};
    // In the inactive case the single active object is matched but has no neighbours. The relation
    // weight still counts there, so the result is 100 / 125 = 0.8 and not 1.
    const Case cases[] = {
        // Stored 10 lists 11 and 12, 11 lists 10: of a's two neighbours one is
        // kept (2 is not matched), b's one is kept: 2 of 3.
        {"Voronoi bit set", three, 1, 100, 25, 2.0 / 3, 2.0 / 3, (100 * 2.0 / 3 + 25 * 2.0 / 3) / 125},
        {"without the Voronoi bit", three, 2, 100, 25, 2.0 / 3, 0.0, 2.0 / 3},
        {"without the bit, object weight 0", three, 6, 0, 25, 2.0 / 3, 0.0, 0.0},
        {"weights 0", three, 1, 0, 0, 2.0 / 3, 2.0 / 3, 0.0},
        {"only the relation weight", three, 7, 0, 25, 2.0 / 3, 2.0 / 3, 2.0 / 3},
        {"inactive objects do not count",
         {{ObjRegion, 1, 10, {}}, {ObjRegion, 0, -1, {}}},
         1,
         100,
         25,
         1.0,
         0.0,
         100.0 / 125},
        {"no line or region", {{ObjText, 1, -1, {}}, {ObjPoint, 1, 10, {}}}, 1, 100, 25, 0.0, 0.0, 0.0},
        {"no objects", {}, 1, 100, 25, 0.0, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        Reset();
        CDBRecord rec;
        rec.m_ObjDescriptions = {StoredObject(10), StoredObject(11), StoredObject(12)};
        rec.m_ObjDescriptions[0].VRNeighbors = {11, 12};
        rec.m_ObjDescriptions[1].VRNeighbors = {10};
        for (size_t i = 0; i < c.objects.size(); ++i) {
            CSObject* o = Add(static_cast<int>(i), c.objects[i].type);
            o->m_Active = c.objects[i].active;
            o->m_VoronoiNeighbors = {c.objects[i].neighbours.begin(), c.objects[i].neighbours.end()};
            rec.m_KeyArray.push_back(c.objects[i].key);
        }
        doc.m_Query.m_RLMethod = c.rlMethod;
        doc.m_Query.m_ObjectCompWeight = c.wo;
        doc.m_Query.m_RelationCompWeight = c.wr;
        // The flags must be set before the completeness is computed, since the objects were added
        // only just now. The record itself does not have to be in the session's list for either
        // call.
        doc.Session().MarkMatchedObjects(rec);
        doc.Session().ComputeCompleteness(rec);
        EXPECT_DOUBLE_EQ(rec.m_ObjCompleteness, c.objects_) << c.name;
        EXPECT_DOUBLE_EQ(rec.m_NeighbourRatio, c.neighbours) << c.name;
        EXPECT_DOUBLE_EQ(rec.m_Completeness, c.completeness) << c.name;
    }
}

TEST_F(SimilarityTest, Totals) {
    struct Case {
        const char* name;
        int h;
        double completeness;
        std::array<double, 5> values; // geometry, semantic, topology, metric, direction
        std::array<int, 5> weights;
        // The expected totals fit the weighted mean of the positive parts times 1 - h/100 + h/100
        // * completeness. With h 100 and completeness 0.5 that is 0.8 * 0.5 = 0.4. Parts of 0
        // leave the divisor as well: 80 + 30 is divided by 150, not by all five weights.
        double total;
    };
    const std::array<int, 5> all = {100, 100, 100, 100, 100};
    const Case cases[] = {
        {"completeness 0.5, h 100, geometry 0.8", 100, 0.5, {0.8, 0, 0, 0, 0}, all, 0.4},
        {"h 0", 0, 0.5, {0.8, 0, 0, 0, 0}, all, 0.8},
        {"no positive part", 100, 1.0, {0, 0, 0, 0, 0}, all, Mark},
        {"weights 0 in every place", 100, 1.0, {0.8, 0.7, 0.6, 0.5, 0.4}, {0, 0, 0, 0, 0}, Mark},
        {"weighted parts", 0, 0.0, {0.8, 0, 0.6, 0, 0}, {100, 100, 50, 100, 100}, (80 + 30) / 150.0},
        {"h 50, all parts 1", 50, 0.0, {1, 1, 1, 1, 1}, all, 0.5},
    };
    for (const Case& c : cases) {
        CDBRecord rec;
        doc.m_Query.m_SketchCompWeight = c.h;
        doc.m_Query.m_GeometryWeight = c.weights[0];
        doc.m_Query.m_SemanticWeight = c.weights[1];
        doc.m_Query.m_TopologyWeight = c.weights[2];
        doc.m_Query.m_MetricWeight = c.weights[3];
        doc.m_Query.m_DirectionWeight = c.weights[4];
        rec.m_Completeness = c.completeness;
        rec.m_GeometrySim = c.values[0];
        rec.m_SemanticSim = c.values[1];
        rec.m_TopoSim = c.values[2];
        rec.m_MetrSim = c.values[3];
        rec.m_DireSim = c.values[4];
        doc.Session().ComputeTotalSimilarity(rec);
        // The tolerance is far below Mark, so the check also shows that an ordinary total carries
        // no mark. The mark appears only in place of a total that would otherwise be 0.
        EXPECT_NEAR(rec.m_TotalSim, c.total, 1e-15) << c.name;
    }
}

TEST_F(SimilarityTest, SortingAndRanking) {
    // A record with no positive part sorts last; equal totals keep their order.
    for (double total : {0.3, 0.0, 0.7, 0.3, 0.9}) {
        CDBRecord rec;
        // Named after the position at insertion, so the order after sorting can be read from the
        // names and ties can be checked.
        rec.m_FileName = std::to_string(doc.Session().Records().size());
        rec.m_GeometrySim = total;
        doc.Session().Records().push_back(rec);
    }
    // Taken before sorting, to be checked by address afterwards. A sort that exchanged the
    // contents of the records would leave record "4" at this place.
    const CDBRecord* first = &doc.Session().Records().front();
    // Takes completeness out of the total. The geometry value is the one positive part, so it
    // becomes the total, and the record with 0 gets the mark.
    doc.m_Query.m_SketchCompWeight = 0;
    ASSERT_TRUE(doc.CreateProgressBar(10, 1));
    EXPECT_EQ(doc.Session().ComputeSimilarities(0), 1);
    // Drops the steps counted while the similarities were computed, so that the 4 expected below
    // belong to sorting the five records.
    views.progressSteps = 0;
    doc.Session().SortDBRecords();
    std::vector<std::string> order;
    std::vector<int> ranks;
    for (const CDBRecord& rec : doc.Session().Records()) {
        order.push_back(rec.m_FileName);
        ranks.push_back(rec.m_Rank);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"4", "2", "0", "3", "1"}));
    EXPECT_EQ(ranks, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(doc.Session().Records().back().m_TotalSim, Mark);
    EXPECT_EQ(views.progressSteps, 4);
    // Records move as they are: the first record is still where it was.
    EXPECT_EQ(first->m_FileName, "0");
    EXPECT_EQ(first->m_Rank, 3);

    // Against the library's stable sort on seeded totals with ties.
    std::mt19937 random(5);
    for (int round = 0; round < 50; ++round) {
        doc.Session().Records().clear();
        std::vector<std::pair<double, int>> expected;
        const int n = std::uniform_int_distribution<int>(0, 30)(random);
        for (int i = 0; i < n; ++i) {
            CDBRecord rec;
            // There are just six possible totals, so ties are certain with more than six records
            // and the stability of the order is really put to use.
            rec.m_TotalSim = std::uniform_int_distribution<int>(0, 5)(random) / 5.0;
            rec.m_FileName = std::to_string(i);
            doc.Session().Records().push_back(rec);
            expected.push_back({rec.m_TotalSim, i});
        }
        // Compares the totals alone, in descending order. The index in the pair is not a
        // tie-breaker; it only shows which record came first.
        std::stable_sort(expected.begin(), expected.end(),
                         [](auto& x, auto& y) { return x.first > y.first; });
        doc.Session().SortDBRecords();
        int k = 0;
        for (const CDBRecord& rec : doc.Session().Records()) {
            // Ranks run on without gaps or repeats, so equal totals get different ranks. Above,
            // the two records with 0.3 are ranked 3 and 4.
            EXPECT_EQ(rec.m_Rank, k + 1);
            EXPECT_EQ(rec.m_FileName, std::to_string(expected[static_cast<size_t>(k)].second));
            ++k;
        }
    }
    // Sorting an empty list, which has no first record to start from, must simply leave it empty.
    doc.Session().Records().clear();
    doc.Session().SortDBRecords();
    EXPECT_TRUE(doc.Session().Records().empty());
}

TEST_F(SimilarityTest, DriversAndTheirTexts) {
    // Without records the driver reports the case and returns 0; the direction driver has no
    // return value, so its text is the only sign.
    EXPECT_EQ(doc.Session().ComputeSimilarities(1), 0);
    doc.Session().ComputeDireSimilarities();
    EXPECT_EQ(
        messages.Texts(),
        (std::vector<std::string>{
            "Error in CPendrixDoc::ComputeSimilarities()\nThere are no DB Records to be processed",
            "Error in CPendrixDoc::ComputeDireSimilarities()\nThere are no DB Records to be processed"}));
    messages.Clear();

    CDBRecord& selected = TwoPairRecord(TopoMeet, TopoDisjoint);
    selected.m_Selected = 1;
    CDBRecord other = selected;
    other.m_FileName = "db2.dmp";
    other.m_Selected = 0;
    // This record is not selected, yet it still gets its completeness and total. The pair
    // similarities are left out, so its topology value stays 0.
    other.m_CompletenessOnly = 1;
    other.m_KeyArray = {10, -1};
    doc.Session().Records().push_back(other);
    CDBRecord third = selected;
    third.m_FileName = "db3.dmp";
    doc.Session().Records().push_back(third);
    views.statusTexts.clear();
    // The argument 1 limits the full computation to selected records. In the status text the first
    // number counts the records processed so far and the second is the whole list, so db3 appears
    // as 2/3.
    EXPECT_EQ(doc.Session().ComputeSimilarities(1), 1);
    EXPECT_EQ(views.statusTexts,
              (std::vector<std::string>{"Processing: db1.dmp  (1/3)", "Processing: db3.dmp  (2/3)"}));
    CDBRecord& second = *std::next(doc.Session().Records().begin());
    EXPECT_DOUBLE_EQ(selected.m_TopoSim, 0.75 + Mark);
    EXPECT_EQ(second.m_TopoSim, 0.0) << "completeness only";
    // The Key Array {10, -1} matches one of the two regions.
    EXPECT_DOUBLE_EQ(second.m_ObjCompleteness, 0.5);
    EXPECT_DOUBLE_EQ(selected.m_ObjCompleteness, 1.0);
    for (const CDBRecord& rec : doc.Session().Records())
        EXPECT_GT(rec.m_TotalSim, 0.0);
    // The flags are those of the record done last.
    EXPECT_TRUE(a->m_Matched && b->m_Matched && r->m_Matched && r->m_Enabled);

    views.statusTexts.clear();
    // The argument 0 takes the records regardless of their selection, and the status text then has
    // no counter.
    EXPECT_EQ(doc.Session().ComputeSimilarities(0), 1);
    EXPECT_EQ(views.statusTexts, (std::vector<std::string>{"Processing: db1.dmp", "Processing: db2.dmp",
                                                           "Processing: db3.dmp"}));
    // The direction alone, for the selected records.
    r->DirPos0 = r->DirPos1 = 7;
    for (CDBRecord& rec : doc.Session().Records())
        rec.m_RelDescriptions[0].DirPos0 = rec.m_RelDescriptions[0].DirPos1 = 7;
    doc.Session().ComputeDireSimilarities();
    EXPECT_DOUBLE_EQ(selected.m_DireSim, 1 + Mark);
    EXPECT_EQ(second.m_DireSim, 0.0);
    EXPECT_TRUE(messages.Texts().empty());

    // The loaded stored objects are marked by the Key Array too.
    auto loaded = doc.Sketch().NewObject();
    // Number 11 is in the Key Array {10, 11} of the first record but not in the second record's
    // {10, -1}, so its flag must be set by one call and cleared by the next.
    loaded->m_ID = 11;
    doc.Session().DBObjectList().push_back(std::move(loaded));
    doc.Session().MarkMatchedObjects(selected);
    EXPECT_TRUE(doc.Session().DBObjectList().front()->m_Matched);
    doc.Session().MarkMatchedObjects(second);
    EXPECT_FALSE(doc.Session().DBObjectList().front()->m_Matched);
}

TEST_F(SimilarityTest, WeightsAndSettingsReset) {
    CDBRecord& rec = TwoPairRecord(TopoMeet, TopoMeet);
    (void)rec;
    doc.m_Query.m_RelationCompWeight = 3;
    doc.m_Query.m_DirectionWeight = 0;
    doc.m_Query.m_ObjAssessThreshold = 70;
    a->m_Weight = 5;
    r->TopoW = r->Weight = 7;
    // Restores the weights of the query alone. The threshold and the weights on objects and
    // relations have to survive, which the next checks confirm.
    doc.Session().ResetWeights();
    EXPECT_EQ(doc.m_Query.m_RelationCompWeight, 25);
    EXPECT_EQ(doc.m_Query.m_DirectionWeight, 100);
    EXPECT_EQ(doc.m_Query.m_ObjAssessThreshold, 70);
    EXPECT_EQ(a->m_Weight, 5);
    // Goes further and also puts the weights of the objects and relations back to 100.
    doc.Session().ResetAllWeights();
    EXPECT_EQ(a->m_Weight, 100);
    EXPECT_EQ(r->TopoW, 100);
    EXPECT_EQ(r->Weight, 100);
    doc.Session().SetAssocPasses(5);
    doc.Sketch().SetLassoCount(3);
    // The widest of the three resets: it also restores the thresholds, the number of association
    // passes and the lasso count.
    doc.SetDefaultQuerySettings();
    EXPECT_EQ(doc.Session().AssocPasses(), 2);
    EXPECT_EQ(doc.Sketch().LassoCount(), 0);
    EXPECT_EQ(doc.m_Query.m_ObjAssessThreshold, 40);
    EXPECT_EQ(doc.m_Query.m_RecordSimThreshold, 50);
    EXPECT_EQ(doc.m_Query.m_RLMethod, 1);
}

// ---- odd input at every step ----

TEST_F(SimilarityTest, OddInputKeepsEveryValueInRange) {
    struct Case {
        const char* name;
        void (*setUp)(SimilarityTest&, CDBRecord&);
    };
    const Case cases[] = {
        {"empty description lists",
         [](SimilarityTest&, CDBRecord& rec) {
             rec.m_ObjDescriptions.clear();
             rec.m_RelDescriptions.clear();
         }},
        {"zero areas and lengths",
         [](SimilarityTest& t, CDBRecord& rec) {
             for (CSObject* o : {t.a, t.b}) {
                 o->m_Area = 0;
                 // Replaces the description directly instead of refreshing it, so the turn and
                 // ratio lists are empty too. The type must be set again afterwards, or the size
                 // criteria for regions would not be reached.
                 o->m_Description = CObjDescription();
                 o->m_Description.Type = ObjRegion;
                 o->m_Description.AreaLength = {0, 0};
             }
             for (size_t i = 0; i < rec.m_ObjDescriptions.size(); ++i) {
                 CObjDescription& d = rec.m_ObjDescriptions[i];
                 d.TMBR_A = d.TMBR_B = 0;
                 d.AreaLength = {0, 0};
             }
         }},
        {"a record with no objects", [](SimilarityTest&, CDBRecord& rec) { rec.m_ObjDescriptions.clear(); }},
        {"weights of 0 in every place",
         [](SimilarityTest& t, CDBRecord& rec) {
             CQuerySettings& q = t.doc.m_Query;
             // The divisors of the weighted means all become 0 at once, so an unguarded mean would
             // give NaN and fail the range check.
             q.m_SketchCompWeight = q.m_ObjectCompWeight = q.m_RelationCompWeight = q.m_GeometryWeight =
                 q.m_SemanticWeight = q.m_TopologyWeight = q.m_MetricWeight = q.m_DirectionWeight = 0;
             t.r->Weight = t.r->TopoW = t.r->MetrW = t.r->DireW = 0;
             for (CSObject* o : {t.a, t.b})
                 o->m_Weight = o->m_Description.Weight = 0;
             for (size_t i = 0; i < rec.m_RelDescriptions.size(); ++i)
                 rec.m_RelDescriptions[i].Weight = 0;
         }},
        {"a Key Array shorter than the sketch",
         [](SimilarityTest&, CDBRecord& rec) { rec.m_KeyArray = {10}; }},
        {"ids that name no object",
         [](SimilarityTest&, CDBRecord& rec) {
             rec.m_KeyArray = {77, 78};
         }},
        {"a negative id",
         [](SimilarityTest&, CDBRecord& rec) {
             rec.m_KeyArray = {-5, 11};
         }},
        {"stored positions and codes outside their tables",
         [](SimilarityTest&, CDBRecord& rec) {
             CRelDescription& d = rec.m_RelDescriptions[0];
             d.Topo = 1000;
             d.DirPos0 = -3;
             d.DirPos1 = 40;
         }},
    };
    // A full match reaches 1 + Mark, so the upper limit lies slightly above 1. The test for a
    // finite number rejects NaN and infinity.
    auto inRange = [](double v) { return std::isfinite(v) && v >= 0.0 && v <= 1.0 + 2 * Mark; };
    for (const Case& c : cases) {
        Reset();
        CDBRecord& rec = TwoPairRecord(TopoMeet, TopoMeet);
        // Set before the case's own change, because the driver called with 1 would otherwise pass
        // over the record.
        rec.m_Selected = 1;
        c.setUp(*this, rec);
        // Each text at most once per query.
        auto onceEach = [&](const char* step) {
            // Sorting a copy brings equal texts next to each other, where adjacent_find can see
            // them. Clearing the capture afterwards makes the rule apply to each step separately.
            std::vector<std::string> texts = messages.Texts();
            std::sort(texts.begin(), texts.end());
            EXPECT_EQ(std::adjacent_find(texts.begin(), texts.end()), texts.end()) << c.name << ", " << step;
            messages.Clear();
        };
        ASSERT_EQ(doc.Session().ComputeSimilarities(1), 1) << c.name;
        onceEach("similarities");
        // Works on the same record after its similarities were computed. The values are checked
        // once after both steps, so they must still be in range when the matching has been redone.
        ASSERT_EQ(doc.Session().ReAssociateDBObjects(), 1) << c.name;
        onceEach("reassociation");
        for (double v :
             {rec.m_GeometrySim, rec.m_TopoSim, rec.m_MetrSim, rec.m_DireSim, rec.m_ObjCompleteness,
              rec.m_NeighbourRatio, rec.m_Completeness, rec.m_TotalSim, a->m_MatchValue, b->m_MatchValue})
            EXPECT_TRUE(inRange(v)) << c.name << ": " << v;
        // The scale is a divisor in the geometric similarity, which gives 0 for any scale that is
        // not positive, so a fallback must be a usable number even when no object has a size.
        EXPECT_TRUE(std::isfinite(rec.m_Scale) && rec.m_Scale > 0) << c.name;
        for (const CObjDescription& d : rec.m_ObjDescriptions)
            EXPECT_TRUE(inRange(d.ObjSim)) << c.name;
        for (const CRelDescription& d : rec.m_RelDescriptions)
            for (double v : {d.TopoSim, d.MetrSim, d.DireSim})
                EXPECT_TRUE(inRange(v)) << c.name;
        // The full association as well.
        ASSERT_GE(doc.Session().AssociateDBObjects(), 0) << c.name;
        // Goes through the session's list again and not through rec, because the reference is
        // valid only as long as the association keeps that record in the list.
        for (const CDBRecord& left : doc.Session().Records())
            EXPECT_TRUE(inRange(left.m_GeometrySim)) << c.name;
        onceEach("association");
    }
}

} // namespace
