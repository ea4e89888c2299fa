// The similarity of a stored sketch to the query sketch: the geometric
// similarity of two object descriptions, the record's geometry, topology,
// metric, direction and completeness similarities, their weighted total,
// and the ranking of the records.
#include "database/Similarity.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>

#include "database/DBRecord.h"
#include "database/DescendingSort.h"
#include "database/QuerySession.h"
#include "platform/EndRequest.h"
#include "platform/Messages.h"
#include "recognition/ObjDescription.h"
#include "recognition/Sketch.h"
#include "recognition/SketchObject.h"
#include "relations/RelDescription.h"
#include "relations/Relation.h"
#include "relations/RelationNetwork.h"
#include "settings/QuerySettings.h"
#include "settings/Settings.h"

// Scores the records of a query session against the user's sketch and ranks them.
// ComputeSimilarities opens a CQueryScope, whose CQuerySketch keeps the sketch's objects, active
// pairs and computed descriptions for the whole run, and the scopes opened further in reuse it.
// MarkMatchedObjects writes a record's match marks into the shared sketch objects and pairs; the
// topology, metric, direction and completeness steps read those marks, so they must follow it for
// the same record. ComputeTotalSimilarity then weighs the parts into one value, and SortDBRecords
// orders by that value, so it comes last.
const std::array<std::array<int16_t, 8>, 8> TopologyDistanceTable = {{
    {0, 1, 2, 3, 3, 4, 4, 3},
    {1, 0, 1, 2, 2, 3, 3, 2},
    {2, 1, 0, 1, 1, 2, 2, 1},
    {3, 2, 1, 0, 2, 1, 2, 1},
    {3, 2, 1, 2, 0, 2, 1, 1},
    {4, 3, 2, 1, 2, 0, 2, 1},
    {4, 3, 2, 2, 1, 2, 0, 1},
    {3, 2, 1, 1, 1, 1, 1, 0},
}};

// Distances between direction positions 0 to 14, symmetric with a zero diagonal and 10 as the
// largest entry. ComputeDireSim takes the stored pair's position as the row and the sketch's as
// the column, after checking both against 0..14.
const std::array<std::array<int16_t, 15>, 15> DirPosDistanceTable = {{
    {0, 1, 2, 3, 4, 4, 5, 5, 5, 6, 6, 7, 8, 9, 10},
    {1, 0, 1, 2, 3, 3, 4, 4, 4, 5, 5, 6, 7, 8, 9},
    {2, 1, 0, 1, 2, 2, 3, 3, 3, 4, 4, 5, 6, 7, 8},
    {3, 2, 1, 0, 1, 1, 2, 2, 2, 3, 3, 4, 5, 6, 7},
    {4, 3, 2, 1, 0, 2, 1, 1, 3, 2, 2, 3, 4, 5, 6},
    {4, 3, 2, 1, 2, 0, 3, 1, 1, 2, 2, 3, 4, 5, 6},
    {5, 4, 3, 2, 1, 3, 0, 2, 4, 1, 3, 2, 3, 4, 5},
    {5, 4, 3, 2, 1, 1, 2, 0, 2, 1, 1, 2, 3, 4, 5},
    {5, 4, 3, 2, 3, 1, 4, 2, 0, 3, 1, 2, 3, 4, 5},
    {6, 5, 4, 3, 2, 2, 1, 1, 3, 0, 2, 1, 2, 3, 4},
    {6, 5, 4, 3, 2, 2, 3, 1, 1, 2, 0, 1, 2, 3, 4},
    {7, 6, 5, 4, 3, 3, 2, 2, 2, 1, 1, 0, 1, 2, 3},
    {8, 7, 6, 5, 4, 4, 3, 3, 3, 2, 2, 1, 0, 1, 2},
    {9, 8, 7, 6, 5, 5, 4, 4, 4, 3, 3, 2, 1, 0, 1},
    {10, 9, 8, 7, 6, 6, 5, 5, 5, 4, 4, 3, 2, 1, 0},
}};

namespace {

const char* const MetricFailedText = "Error in CDBRecord::ComputeMetrSim()\nCould not compute Metric";
const char* const DirectionNullText = "Error in CDBRecord::ComputeDireSim()\nNULL Ptr passed!";
const char* const DirectionFailedText = "Error in CDBRecord::ComputeDireSim()\nCould not compute Directions";
const char* const NoRecordsText =
    "Error in CPendrixDoc::ComputeSimilarities()\nThere are no DB Records to be processed";
const char* const NoRecordsDireText =
    "Error in CPendrixDoc::ComputeDireSimilarities()\nThere are no DB Records to be processed";

// A quotient folded into 0..1: q, or 1 / q when q > 1. A quotient that is
// no number (0 / 0, once a tiny scale has rounded a divisor to 0) counts 0.
double Fold(double q) {
    if (std::isnan(q)) return 0.0;
    // Folding makes the order of the two sizes irrelevant: twice as large and half as large both
    // give 0.5. An infinite quotient comes out as 0.
    return q > 1.0 ? 1.0 / q : q;
}

// The first entry of an Area/Length list is the total and the entries after it are the single
// elements, which GetGeometrySimilarity walks separately.
template <class Values> double Total(const Values& areaLength) {
    return areaLength.empty() ? 0.0 : areaLength.front();
}

// Counts of turns, walked in parallel: equal counts score 1, and a
// difference weighs less the more turns there are.
// 1.3 to the power of a count, as std::pow gives it: counts are small
// integers, so the powers of the first ones are taken once.
double PowerOfCount(double k) {
    constexpr int Kept = 64;
    // A function-local static: the powers are computed on the first call, and the language
    // guarantees that this happens once even with several threads.
    static const auto powers = [] {
        // Taken from the library at run time, never folded by the compiler.
        volatile double base = 1.3;
        std::array<double, Kept> p{};
        for (int i = 0; i < Kept; ++i)
            p[static_cast<size_t>(i)] = std::pow(base, static_cast<double>(i));
        return p;
    }();
    // The range is tested before the cast because converting a double that does not fit an int is
    // undefined. Fractions, negative values, NaN and counts from 64 up fall through to std::pow.
    if (k >= 0.0 && k < Kept && k == static_cast<double>(static_cast<int>(k)))
        return powers[static_cast<size_t>(k)];
    return std::pow(1.3, k);
}

// Mean score over the pairs of two count lists, where the walk ends with the shorter list and
// surplus entries cost nothing. A pair scores 1 - d² / (2.5 * 1.3^smaller), not below 0. Counts 2
// and 4 give 1 - 4 / 4.225, about 0.05, while 10 and 12 have the same difference but give about
// 0.88.
template <class Values> double CompareCounts(const Values& sketch, const Values& stored) {
    if (sketch.empty() || stored.empty()) return 0.0;
    double sum = 0.0;
    int pairs = 0;
    for (auto u = sketch.begin(), v = stored.begin(); u != sketch.end() && v != stored.end(); ++u, ++v) {
        const double a = *u;
        const double b = *v;
        const double d = std::fabs(a - b);
        if (d == 0.0) {
            sum += 1.0;
        } else {
            // Counts are numbers: the smaller of the two, and the share of
            // the difference, which is no number neither (a finite square
            // over a positive power), are what fmin would give.
            const double q = d * d / (2.5 * PowerOfCount(a < b ? a : b));
            sum += 1.0 - (q < 1.0 ? q : 1.0);
        }
        ++pairs;
    }
    // No division by zero here: both lists have an entry, so at least one pair was counted.
    return sum / pairs;
}

// Mean agreement of two lists of measures, over as many pairs as the shorter one has. Equality is
// tested first so that two zeros score 1; otherwise a stored value not above 0 scores 0, which
// also keeps it from being a divisor. Values 90 and 180 give 0.5.
template <class Values> double CompareMeasures(const Values& sketch, const Values& stored) {
    if (sketch.empty() || stored.empty()) return 0.0;
    double sum = 0.0;
    int pairs = 0;
    for (auto o = sketch.begin(), w = stored.begin(); o != sketch.end() && w != stored.end(); ++o, ++w) {
        sum += *o == *w ? 1.0 : *w > 0.0 ? Fold(*o / *w) : 0.0;
        ++pairs;
    }
    return sum / pairs;
}

// Square root of the product of a's TMBR axes over b's, a ratio of linear
// sizes; 0 when b's product is not above 0 or the ratio is no size.
double SizeRatio(const CObjDescription& a, const CObjDescription& b) {
    // The product of the axes is an area, hence the root: axes 4 x 9 over 2 x 2 give 36 / 4 = 9
    // and a ratio of 3. The negated test also turns away a NaN product.
    const double below = b.TMBR_A * b.TMBR_B;
    if (!(below > 0.0)) return 0.0;
    const double q = a.TMBR_A * a.TMBR_B / below;
    return q >= 0.0 ? std::sqrt(q) : 0.0;
}

// Whether a pair enters a record's means. The enabled flag and the objects' match marks come from
// MarkMatchedObjects, so the answer holds for the record marked last.
bool Counts(const CSBinRelation* r) {
    return r->m_Enabled && r->m_pObjA && r->m_pObjB && r->m_pObjA->m_Matched && r->m_pObjB->m_Matched;
}

// The size ratio and the own description of a sketch pair: from the
// running query's sketch when there is one, else afresh.
double PairSizeRatio(CSBinRelation& r, CQuerySketch* q) {
    // Both objects must exist, as neither path tests them; ComputeMetrSim does so before it calls.
    // With q the ratio is computed once per pair and kept across records.
    if (q) return q->SizeRatio(r);
    r.m_pObjA->UpdateDescription();
    r.m_pObjB->UpdateDescription();
    return SizeRatio(r.m_pObjA->m_Description, r.m_pObjB->m_Description);
}

CRelDescription* PairDescription(CSBinRelation& r, CQuerySketch* q) {
    if (q) return q->Description(r);
    return r.GetRelDescription();
}

} // namespace

// ---- two object descriptions ----

GeometryParts ScaleFreeParts(const CObjDescription& d, const CObjDescription& s) {
    // Nothing here depends on the scale, so one result can serve GetGeometrySimilarity for any
    // number of scales, as long as both descriptions stay unchanged. The first argument is the
    // sketch, the second the stored object.
    GeometryParts p;
    p.regions = d.Type == 4 && s.Type == 4;
    p.lines = d.Type == 1 && s.Type == 1;
    p.count = s.Cnt < 1 ? 0.0 : Fold(static_cast<double>(d.Cnt) / s.Cnt);
    p.absTurns = CompareCounts(d.AbsDirChangeCount, s.AbsDirChangeCount);
    p.turns = CompareCounts(d.DirChangeCount, s.DirChangeCount);
    p.rightAngles = CompareCounts(d.PerpAngleCount, s.PerpAngleCount);
    // Element sizes: only an empty Area/Length list takes the criterion out
    // of the mean; other types score 0 and count.
    p.criteria = (p.regions || p.lines) && (d.AreaLength.empty() || s.AreaLength.empty()) ? 9.0 : 10.0;
    p.angular = CompareMeasures(d.AngularSum, s.AngularSum);
    p.dirChange = CompareMeasures(d.DirChangeSum, s.DirChangeSum);
    p.ratio = CompareMeasures(d.TMBRRatio, s.TMBRRatio);
    return p;
}

// Mean of ten criteria, or nine when ScaleFreeParts has taken the element sizes out. The parts
// must come from the same two descriptions. For a pair that is neither two regions nor two lines,
// size and elements stay 0 but still count, so such a pair reaches 0.8 at most.
double GetGeometrySimilarity(const CObjDescription& d, const CObjDescription& s, double scale,
                             const GeometryParts& p) {
    if (!(scale > 0.0)) return 0.0;
    const double x = scale;
    const bool regions = p.regions;
    const bool lines = p.lines;

    // The scale is linear and enlarges the stored side: at scale 2 a stored axis of 10 agrees
    // fully with a sketch axis of 20.
    const double a = s.TMBR_A > 0.0 ? Fold(d.TMBR_A / (s.TMBR_A * x)) : 0.0;
    const double b = s.TMBR_B > 0.0 ? Fold(d.TMBR_B / (s.TMBR_B * x)) : 0.0;
    const double sides = (a + b) / 2.0;

    const double tD = Total(d.AreaLength);
    const double tS = Total(s.AreaLength);
    double size = 0.0;
    // Areas grow with the square of the scale: at scale 2 a stored area of 10 agrees fully with a
    // sketch area of 40. Lengths below take the scale once.
    if (tS > 0.0 && regions) size = Fold(tD / (tS * x * x));
    if (tS > 0.0 && lines) size = Fold(tD / (tS * x));

    double elements = 0.0;
    // For regions and lines, a criteria value of 10 means that both lists have a first entry,
    // without which std::next on begin() would be undefined. The exact comparison works because
    // the field is set to just 9.0 or 10.0.
    if ((regions || lines) && p.criteria == 10.0) {
        double sum = 0.0;
        int scored = 0;
        // Starts past the total at the front. Lists holding nothing but the total leave elements
        // at 0, and the criterion still counts in the divisor.
        for (auto o = std::next(d.AreaLength.begin()), w = std::next(s.AreaLength.begin());
             o != d.AreaLength.end() && w != s.AreaLength.end(); ++o, ++w) {
            // A stored element without size is passed over together with its partner and does not
            // enter the mean.
            if (!(*w > 0.0)) continue;
            sum += Fold(*o / (regions ? *w * x * x : *w * x));
            ++scored;
        }
        if (scored > 0) elements = sum / scored;
    }

    return (sides + size + p.count + p.absTurns + p.turns + p.rightAngles + elements + p.angular + p.dirChange +
            p.ratio) /
           p.criteria;
}

double GetGeometrySimilarity(const CObjDescription* sketch, const CObjDescription* stored, double scale,
                             int sameType) {
    if (!(scale > 0.0) || !sketch || !stored) return 0.0;
    // With sameType zero, objects of different types are still compared, on the criteria that do
    // not need a common type.
    if (sameType && sketch->Type != stored->Type) return 0.0;
    return GetGeometrySimilarity(*sketch, *stored, scale, ScaleFreeParts(*sketch, *stored));
}

// ---- the query's sketch ----

CQuerySketch::CQuerySketch(CQuerySession& doc, bool described) {
    // Keeps plain pointers to the session's objects and relations, so this sketch is good only
    // while those lists stay as they are.
    m_Objects.reserve(doc.m_ObjectList.size());
    for (const auto& o : doc.m_ObjectList) {
        m_Objects.push_back(o.get());
        // try_emplace keeps the first object when two share a number, so FindByNumber returns the
        // earlier one in list order.
        m_ByNumber.try_emplace(o->m_ID, o.get());
        // A refresh gives what the description holds already.
        if (described) m_Refreshed.insert(o.get());
    }
    // The kind is checked before the static_cast; the loops over ActivePairs rely on its entries
    // being non-null binary relations.
    for (CSRelation* r : doc.Network().List(SlotActive))
        if (r && r->m_RelationKind == RelationBinary) m_ActivePairs.push_back(static_cast<CSBinRelation*>(r));
}

CSObject* CQuerySketch::FindByNumber(int number) const {
    const auto it = m_ByNumber.find(number);
    return it == m_ByNumber.end() ? nullptr : it->second;
}

// Mean length of the active lines and mean area of the active regions, computed on the first call
// and kept, so later changes to the objects do not show. Objects without a size are left out of
// sum and count: lengths 4, 0 and 8 give a mean of 6 over 2 lines.
const CQuerySketch::SizeMeans& CQuerySketch::Means() {
    if (m_Means) return *m_Means;
    SizeMeans m;
    double lengths = 0.0;
    double areas = 0.0;
    for (CSObject* o : m_Objects) {
        if (!o->m_Active) continue;
        if (o->m_Type == ObjLine) {
            const double length = o->GetDescrLength();
            if (length > 0.0) {
                lengths += length;
                ++m.lines;
            }
        } else if (o->m_Type == ObjRegion) {
            const double area = o->GetArea();
            if (area > 0.0) {
                areas += area;
                ++m.regions;
            }
        }
    }
    if (m.lines > 0) m.length = lengths / m.lines;
    if (m.regions > 0) m.area = areas / m.regions;
    m_Means = m;
    return *m_Means;
}

void CQuerySketch::Refresh(CSObject* object) {
    // insert reports true only for an object not yet in the set, so its description is updated at
    // most once by this sketch, and not at all if the constructor was told that descriptions are
    // current.
    if (m_Refreshed.insert(object).second) object->UpdateDescription();
}

CRelDescription* CQuerySketch::Description(CSBinRelation& relation) {
    // The entry is made before the description is asked for, so a null result is kept too and not
    // asked for again; callers must test for null.
    auto [it, fresh] = m_Descriptions.try_emplace(&relation, nullptr);
    if (fresh) it->second = relation.GetRelDescription();
    return it->second;
}

double CQuerySketch::SizeRatio(CSBinRelation& relation) {
    auto [it, fresh] = m_SizeRatios.try_emplace(&relation, 0.0);
    if (fresh) {
        Refresh(relation.m_pObjA);
        Refresh(relation.m_pObjB);
        // The leading :: names the free function on two descriptions; without it the lookup would
        // stop at this member.
        it->second = ::SizeRatio(relation.m_pObjA->m_Description, relation.m_pObjB->m_Description);
    }
    return it->second;
}

// ---- the query's time ----

CQueryScope::CQueryScope(CQuerySession& doc, bool described) : m_Doc(doc) {
    // The outermost scope builds the sketch and inner ones share it, so described has an effect
    // only in the outermost. This is why the steps below can open their own scope and work both
    // alone and inside a driver.
    if (!doc.m_pQuerySketch) {
        m_Once.emplace();
        m_pOwnSketch = std::make_unique<CQuerySketch>(doc, described);
        doc.m_pQuerySketch = m_pOwnSketch.get();
    }
    m_pSketch = doc.m_pQuerySketch;
}

CQueryScope::~CQueryScope() {
    // Only the scope that built the sketch clears the session's pointer, so the end of an inner
    // scope leaves the query running.
    if (m_pOwnSketch) m_Doc.m_pQuerySketch = nullptr;
}

CQuerySketch* CQuerySession::RunningQuery(const CSBinRelation& pair) const {
    const CSketch* owner = pair.m_pObjA ? pair.m_pObjA->m_pSketch : nullptr;
    // The kept descriptions belong to this session's sketch. A pair whose first object lies in
    // another sketch, or that has no first object, gets null and is described afresh.
    return owner && owner == &m_Sketch ? m_pQuerySketch : nullptr;
}

// ---- the pair comparisons of a record ----

double CDBRecord::ComputeMetrSim(CSBinRelation* relation, int a, int b, CQuerySketch* query) {
    if (!relation || relation->m_RelationKind != RelationBinary) return 0.0;
    CSBinRelation& r = *relation;
    if (!r.m_pObjA || !r.m_pObjB) {
        ShowMessage(MetricFailedText);
        return 0.0;
    }
    // Comes after the test for both objects, which it dereferences.
    const double kSketch = PairSizeRatio(r, query);
    const CObjDescription* da = GetObjDescrPtr(a);
    const CObjDescription* db = GetObjDescrPtr(b);
    const CRelDescription* t = GetRelDescrPtr(a, b);
    const CRelDescription* rd = PairDescription(r, query);
    if (!da || !db || !t || !rd) {
        ShowMessage(MetricFailedText);
        return 0.0;
    }
    const bool inverse = IsInverse(a, b) != 0;

    const double kStored = SizeRatio(*da, *db);
    double g = 0.0;
    // Size agreement: ratios 3 and 1 give 1 - 2 / 4 = 0.5, and equal ratios give 1. The condition
    // keeps two zero ratios from dividing 0 by 0 and leaves g at 0 for them.
    if (kSketch > 0.0 || kStored > 0.0) g = 1.0 - std::fabs(kSketch - kStored) / (kSketch + kStored);
    // Ratios too large to compare (a stored rectangle of almost no size)
    // leave no size agreement.
    if (!std::isfinite(g)) g = 0.0;

    // A stored pair read in the other order compares its A values with the
    // sketch's B values.
    auto term = [&](int indexA) {
        // A value for the pair's B side lies BOffset after its A value. The term is the mean
        // agreement of both sides: stored 0.4 and 0.6 against sketch 0.5 and 0.9 give (0.9 + 0.7)
        // / 2 = 0.8, or 0.7 when the pair is inverse and the sketch values change places.
        const int indexB = indexA + Metric::BOffset;
        const double sketchA = rd->MetricValues[static_cast<size_t>(inverse ? indexB : indexA)];
        const double sketchB = rd->MetricValues[static_cast<size_t>(inverse ? indexA : indexB)];
        return ((1.0 - std::fabs(t->MetricValues[static_cast<size_t>(indexA)] - sketchA)) +
                (1.0 - std::fabs(t->MetricValues[static_cast<size_t>(indexB)] - sketchB))) /
               2.0;
    };
    const int h = t->Topo;
    const int s = rd->Topo;
    auto either = [](int code, int first, int second) { return code == first || code == second; };
    // Size agreement makes up half of the result and the metrics fitting the topology the other
    // half. When the stored and the sketch topology belong to no common case below, the second
    // half is lost: g = 0.5 gives 0.25 instead of, say, 0.65 with a term of 0.8. Covers and
    // covered-by share a case, as do contains and contained-by.
    double v = g / 2.0;
    if (h == TopoDisjoint && s == TopoDisjoint)
        v = (g + term(Metric::OCA)) / 2.0;
    else if (h == TopoOverlap && s == TopoOverlap)
        v = (g +
             (term(Metric::IASA) + term(Metric::OASpA) + term(Metric::ITSpA) + term(Metric::OTSpA)) / 4.0) /
            2.0;
    else if (h == TopoEqual && s == TopoEqual)
        v = (g + 1.0) / 2.0;
    else if ((h == TopoMeet && s == TopoMeet) ||
             (either(h, TopoCovers, TopoCoveredBy) && either(s, TopoCovers, TopoCoveredBy)))
        v = (g + term(Metric::ASpA)) / 2.0;
    else if (either(h, TopoContains, TopoContainedBy) && either(s, TopoContains, TopoContainedBy))
        v = (g + term(Metric::ICA)) / 2.0;
    // Metric values that are no finite numbers would otherwise spread through the sums into the
    // record's total.
    return std::isfinite(v) ? v : 0.0;
}

double CDBRecord::ComputeDireSim(CSBinRelation* relation, int a, int b, CQuerySketch* query) {
    if (!relation) {
        ShowMessage(DirectionNullText);
        return 0.0;
    }
    const CRelDescription* t = GetRelDescrPtr(a, b);
    const CRelDescription* rd = PairDescription(*relation, query);
    if (!t || !rd) {
        ShowMessage(DirectionFailedText);
        return 0.0;
    }
    const bool inverse = IsInverse(a, b) != 0;
    // A nonzero setting compares the two 3 x 3 direction matrices; zero compares the two position
    // codes by table.
    if (GetSettings().m_DirRelApproach != 0) {
        double sum = 0.0;
        for (size_t i = 0; i < 3; ++i)
            for (size_t j = 0; j < 3; ++j) {
                // For an inverse pair the sketch's A and B matrices change places, so that like is
                // compared with like.
                const double sketchA = inverse ? rd->DMB[i][j] : rd->DMA[i][j];
                const double sketchB = inverse ? rd->DMA[i][j] : rd->DMB[i][j];
                sum += std::fabs(t->DMA[i][j] - sketchA) + std::fabs(t->DMB[i][j] - sketchB);
            }
        // 18 is the number of cells in the two matrices: a summed difference of 4.5 gives 0.75.
        const double v = 1.0 - sum / 18.0;
        return std::isfinite(v) ? v : 0.0;
    }
    int p0 = rd->DirPos0;
    int p1 = rd->DirPos1;
    // Here the order is reversed by mapping each position code to its inverse, before the range
    // check, so the mapped codes are checked as well.
    if (inverse) {
        p0 = relation->InverseDirPos(p0);
        p1 = relation->InverseDirPos(p1);
    }
    // Positions index the distance table; one read from a damaged record
    // file leaves the pair without a direction value.
    auto valid = [](int p) { return p >= 0 && p <= 14; };
    if (!valid(t->DirPos0) || !valid(t->DirPos1) || !valid(p0) || !valid(p1)) {
        ShowMessage(DirectionFailedText);
        return 0.0;
    }
    const int d0 = DirPosDistanceTable[static_cast<size_t>(t->DirPos0)][static_cast<size_t>(p0)];
    const int d1 = DirPosDistanceTable[static_cast<size_t>(t->DirPos1)][static_cast<size_t>(p1)];
    // Distances 2 and 6 give 0.5. Two distances of 10 give -0.25, so the result can fall below 0;
    // ComputeDireSimilarity treats anything not above 0 as no agreement.
    return 1.0 - (d0 + d1) / 16.0;
}

// ---- the record's similarities ----

void CQuerySession::ComputeGeometrySimilarity(CDBRecord& record) {
    // Uses m_MatchValue as it stands on the sketch objects. An object holds one such value for all
    // records, so this must run while the values are those of this record's match.
    CQueryScope scope(*this);
    double weights = 0.0;
    double matches = 0.0;
    for (CSObject* o : scope.Sketch().Objects()) {
        if (!o->m_Active) continue;
        const int entry = record.GetMatch(o->m_ID);
        if (entry != -1) {
            weights += o->m_Description.Weight;
            matches += o->m_Description.Weight * o->m_MatchValue;
        }
        record.SetObjSim(entry, o->m_MatchValue);
    }
    // Weighted mean over the matched objects: weights 2 and 1 with values 0.9 and 0.6 give 2.4 / 3
    // = 0.8. Unmatched objects do not lower it; they count against completeness instead.
    record.m_GeometrySim = weights > 0.0 ? matches / weights : 0.0;
}

void CQuerySession::MarkMatchedObjects(CDBRecord& record) {
    CQueryScope scope(*this);
    if (!m_ObjectList.empty() && !record.m_KeyArray.empty())
        for (CSObject* o : scope.Sketch().Objects())
            o->m_Matched = record.GetMatch(o->m_ID) >= 0 ? 1 : 0;
    // The stored side is marked by the opposite lookup, from a stored object's number to its
    // match.
    if (!m_DBObjectList.empty() && !record.m_KeyArray.empty())
        for (const auto& o : m_DBObjectList)
            o->m_Matched = record.FindMatch(o->m_ID) >= 0 ? 1 : 0;
    // Runs after the object marks because a pair counts as matched when both its objects are.
    for (CSBinRelation* r : scope.Sketch().ActivePairs()) {
        const CSObject* a = r->m_pObjA;
        const CSObject* b = r->m_pObjB;
        r->m_Matched = a && b && a->m_Matched && b->m_Matched ? 1 : 0;
        r->m_Enabled = a && b && a->m_Active && b->m_Active ? 1 : 0;
    }
}

void CQuerySession::ComputeTopoSimilarity(CDBRecord& record) {
    CQueryScope scope(*this);
    record.ResetTopoSim();
    double weights = 0.0;
    double values = 0.0;
    for (CSBinRelation* r : scope.Sketch().ActivePairs()) {
        if (!Counts(r)) continue;
        const double w = static_cast<double>(r->TopoW) * r->Weight;
        const int a = record.GetMatch(r->m_pObjA->m_ID);
        const int b = record.GetMatch(r->m_pObjB->m_ID);
        const int s = r->GetTopologyB();
        if (a != -1 && b != -1) {
            const int t = record.GetTopology(a, b);
            // Both codes index the 8 x 8 table, so one outside 0..7 is kept out and leaves the
            // pair with the mark alone.
            if (s >= 0 && s <= 7 && t >= 0 && t <= 7) {
                // The largest distance in the table is 4, so g runs from 1 for equal relations
                // down to 0; a distance of 3 gives 0.25.
                const double g =
                    1.0 - 0.25 * TopologyDistanceTable[static_cast<size_t>(s)][static_cast<size_t>(t)];
                record.SetTopoSim(a, b, g + SimilarityMark);
                values += w * g;
            } else {
                record.SetTopoSim(a, b, SimilarityMark);
                values += SimilarityMark;
            }
        } else {
            values += SimilarityMark;
        }
        // The weight is added whether or not the pair could be compared, so a failed pair pulls
        // the mean down.
        weights += w;
    }
    // With weights 1 and 1, one pair at 0.75 and one that failed, the mean is (0.75 +
    // SimilarityMark) / 2, and the mark is added once more. Without weights the value is a plain
    // 0.0, which ComputeTotalSimilarity leaves out along with its weight.
    record.m_TopoSim = weights > 0.0 ? values / weights + SimilarityMark : 0.0;
}

void CQuerySession::ComputeMetrSimilarity(CDBRecord& record) {
    CQueryScope scope(*this);
    record.ResetMetrSim();
    double weights = 0.0;
    double values = 0.0;
    for (CSBinRelation* r : scope.Sketch().ActivePairs()) {
        if (!Counts(r)) continue;
        const double w = static_cast<double>(r->MetrW) * r->Weight;
        const int a = record.GetMatch(r->m_pObjA->m_ID);
        const int b = record.GetMatch(r->m_pObjB->m_ID);
        if (a != -1 && b != -1) {
            // RunningQuery hands over the kept size ratio and description of the pair, so they are
            // not worked out again for each record.
            const double v = record.ComputeMetrSim(r, a, b, RunningQuery(*r));
            record.SetMetrSim(a, b, v + SimilarityMark);
            values += w * v;
        } else {
            values += SimilarityMark;
        }
        weights += w;
    }
    record.m_MetrSim = weights > 0.0 ? values / weights + SimilarityMark : 0.0;
}

void CQuerySession::ComputeDireSimilarity(CDBRecord& record) {
    CQueryScope scope(*this);
    record.ResetDireSim();
    double weights = 0.0;
    double values = 0.0;
    for (CSBinRelation* r : scope.Sketch().ActivePairs()) {
        if (!Counts(r)) continue;
        const double w = static_cast<double>(r->DireW) * r->Weight;
        const int a = record.GetMatch(r->m_pObjA->m_ID);
        const int b = record.GetMatch(r->m_pObjB->m_ID);
        if (a != -1 && b != -1) {
            const double v = record.ComputeDireSim(r, a, b, RunningQuery(*r));
            // Catches the negative values of the table comparison as well as the 0.0 of a failed
            // one; neither may reduce the sum.
            if (v > 0.0) {
                record.SetDireSim(a, b, v + SimilarityMark);
                values += w * v;
            } else {
                record.SetDireSim(a, b, SimilarityMark);
                values += SimilarityMark;
            }
        } else {
            values += SimilarityMark;
        }
        weights += w;
    }
    record.m_DireSim = weights > 0.0 ? values / weights + SimilarityMark : 0.0;
}

// ---- completeness ----

void CQuerySession::ComputeObjectCompleteness(CDBRecord& record) {
    CQueryScope scope(*this);
    int matched = 0;
    int unmatched = 0;
    for (const CSObject* o : scope.Sketch().Objects()) {
        // Objects of other types and inactive ones count neither way. Relies on the marks for this
        // record: 3 matched of 4 give 0.75.
        if ((o->m_Type != ObjRegion && o->m_Type != ObjLine) || !o->m_Active) continue;
        ++(o->m_Matched ? matched : unmatched);
    }
    record.m_ObjCompleteness =
        matched + unmatched > 0 ? static_cast<double>(matched) / (matched + unmatched) : 0.0;
}

// Counts the sketch object's neighbours whose stored partners are also neighbours of its own
// stored partner. An object without a match has none.
int CQuerySession::CountMatchedNeighbours(CDBRecord& record, const CSObject* object) {
    if (!object || object->m_VoronoiNeighbors.empty()) return 0;
    const int o = record.GetMatch(object->m_ID);
    if (o == -1) return 0;
    int count = 0;
    for (int n : object->m_VoronoiNeighbors)
        if (record.IsNeighbor(o, record.GetMatch(n)) == 1) ++count;
    return count;
}

void CQuerySession::ComputeNeighbourRatio(CDBRecord& record) {
    CQueryScope scope(*this);
    int kept = 0;
    int neighbours = 0;
    for (const CSObject* o : scope.Sketch().Objects()) {
        if ((o->m_Type != ObjRegion && o->m_Type != ObjLine) || !o->m_Active || !o->m_Matched) continue;
        kept += CountMatchedNeighbours(record, o);
        // The full neighbour list goes into the divisor, unmatched neighbours included: two
        // objects with 3 and 2 neighbours, of which 2 and 1 are kept, give 3 / 5 = 0.6.
        neighbours += static_cast<int>(o->m_VoronoiNeighbors.size());
    }
    record.m_NeighbourRatio = neighbours > 0 ? static_cast<double>(kept) / neighbours : 0.0;
}

void CQuerySession::ComputeCompleteness(CDBRecord& record) {
    CQueryScope scope(*this);
    ComputeObjectCompleteness(record);
    const double wo = m_Query.m_ObjectCompWeight;
    // The neighbour ratio counts only when the ListVoronoi bit is set in the relation method.
    // Otherwise the object weight acts as a switch: above 0 the object completeness is taken
    // whole, else 0.
    if (m_Query.m_RLMethod & ListVoronoi) {
        ComputeNeighbourRatio(record);
        const double wr = m_Query.m_RelationCompWeight;
        record.m_Completeness =
            wo + wr > 0.0 ? (wo * record.m_ObjCompleteness + wr * record.m_NeighbourRatio) / (wo + wr) : 0.0;
    } else {
        record.m_Completeness = wo > 0.0 ? record.m_ObjCompleteness : 0.0;
    }
}

void CQuerySession::ComputeTotalSimilarity(CDBRecord& record) {
    record.m_TotalSim = 0.0;
    double sum = 0.0;
    double weights = 0.0;
    // A part not above 0 is dropped with its weight, so a similarity that was not computed does
    // not lower the mean of the others.
    auto add = [&](double value, int weight) {
        if (!(value > 0.0)) return;
        sum += value * weight;
        weights += weight;
    };
    add(record.m_GeometrySim, m_Query.m_GeometryWeight);
    add(record.m_SemanticSim, m_Query.m_SemanticWeight);
    add(record.m_TopoSim, m_Query.m_TopologyWeight);
    add(record.m_MetrSim, m_Query.m_MetricWeight);
    add(record.m_DireSim, m_Query.m_DirectionWeight);
    // The share of completeness in percent. With parts averaging 0.7, completeness 0.5 and h = 40,
    // the total is (20 + 60) * 0.7 * 0.01 = 0.56; with h = 0 completeness has no effect.
    const double h = m_Query.m_SketchCompWeight;
    if (weights > 0.0)
        record.m_TotalSim = (h * record.m_Completeness + (100.0 - h)) * (sum / weights) * 0.01;
    else
        record.m_TotalSim = SimilarityMark;
}

// ---- drivers ----

void CQuerySession::ComputeRecordSimilarity(CDBRecord& record) {
    CQueryScope scope(*this);
    // Must come first, as the steps after it read the marks. Geometry is not computed here; the
    // total uses what m_GeometrySim already holds.
    MarkMatchedObjects(record);
    ComputeTopoSimilarity(record);
    ComputeMetrSimilarity(record);
    ComputeDireSimilarity(record);
    ComputeCompleteness(record);
}

int CQuerySession::ComputeSimilarities(int full) {
    if (m_DBRecords.empty()) {
        ShowMessage(NoRecordsText);
        return 0;
    }
    // Held over the whole loop so that all records share one CQuerySketch; without it, the inner
    // scopes would build a new one for each record.
    CQueryScope scope(*this);
    if (full) {
        int counter = 1;
        const std::string total = std::to_string(m_DBRecords.size());
        for (CDBRecord& record : m_DBRecords) {
            // Leaves the loop but not the function: totals are still computed for all records,
            // from old values where the loop did not get to, and the result is still 1.
            if (EndRequest::Requested()) break;
            if (record.m_Selected) {
                m_Host.SetViewsStatusText("Processing: " + record.m_FileName + "  (" + std::to_string(counter) +
                                          "/" + total + ")");
                StepProgressBar();
                ComputeRecordSimilarity(record);
                ++counter;
            } else if (record.m_CompletenessOnly) {
                MarkMatchedObjects(record);
                ComputeCompleteness(record);
            }
        }
    } else {
        ComputeAllCompleteness();
    }
    // Covers unselected records too, since the ranking needs a current total from each one.
    for (CDBRecord& record : m_DBRecords)
        ComputeTotalSimilarity(record);
    return 1;
}

// Updates completeness for all records, selected or not, and leaves their other similarities as
// they were.
void CQuerySession::ComputeAllCompleteness() {
    CQueryScope scope(*this);
    for (CDBRecord& record : m_DBRecords) {
        m_Host.SetViewsStatusText("Processing: " + record.m_FileName);
        MarkMatchedObjects(record);
        ComputeCompleteness(record);
    }
}

void CQuerySession::ComputeDireSimilarities() {
    if (m_DBRecords.empty()) {
        ShowMessage(NoRecordsDireText);
        return;
    }
    CQueryScope scope(*this);
    // Refreshes the direction value of the selected records alone. Totals and ranks are not
    // touched, so a caller who needs them must compute them afterwards.
    for (CDBRecord& record : m_DBRecords) {
        if (!record.m_Selected) continue;
        MarkMatchedObjects(record);
        ComputeDireSimilarity(record);
    }
}

// ---- ranking ----

void CQuerySession::SortDBRecords() {
    SortDescending(m_DBRecords, [](const CDBRecord& r) { return r.m_TotalSim; });
    // Counting from 1 gives one step fewer than there are records, and none for an empty list,
    // where size() - 1 would wrap round.
    for (size_t i = 1; i < m_DBRecords.size(); ++i)
        StepProgressBar();
    // Ranks follow the sorted order from 1 without gaps; records with equal totals still get
    // different ranks.
    int rank = 1;
    for (CDBRecord& record : m_DBRecords)
        record.m_Rank = rank++;
}

// ---- weights and settings ----

void CQuerySession::ResetWeights() {
    // A default-constructed settings object supplies the values, so the defaults are kept in one
    // place. Other query settings, such as the relation method, stay as they are, and totals are
    // not recomputed.
    const CQuerySettings defaults;
    m_Query.m_SketchCompWeight = defaults.m_SketchCompWeight;
    m_Query.m_ObjectCompWeight = defaults.m_ObjectCompWeight;
    m_Query.m_RelationCompWeight = defaults.m_RelationCompWeight;
    m_Query.m_GeometryWeight = defaults.m_GeometryWeight;
    m_Query.m_SemanticWeight = defaults.m_SemanticWeight;
    m_Query.m_TopologyWeight = defaults.m_TopologyWeight;
    m_Query.m_MetricWeight = defaults.m_MetricWeight;
    m_Query.m_DirectionWeight = defaults.m_DirectionWeight;
}

void CQuerySession::ResetAllWeights() {
    ResetWeights();
    for (const auto& o : m_ObjectList)
        o->ResetWeight();
    // Goes over all relations of the network, not just the active ones a query uses, and passes
    // over empty entries and other kinds before the cast.
    for (CSRelation* r : Network().AllRelations())
        if (r && r->m_RelationKind == RelationBinary) static_cast<CSBinRelation*>(r)->ResetWeights();
}
