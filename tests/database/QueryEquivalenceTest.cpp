// The association and similarity of a query against their straightforward
// form. While a query runs the sketch does not change, so the program
// derives once what the straightforward form derives again for every
// record and every pair: the sketch's mean sizes, the refreshed
// descriptions of related objects, the pairs' own descriptions, the
// objects by number. Here the straightforward form is written out as the
// steps read, and both run on seeded pen-drawn sketches against seeded
// records made from them; every value must come out the same to the bit,
// and every message text must be shown (the program shows each once per
// query, the straightforward form as often as it arises).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "database/Association.h"
#include "database/DBRecord.h"
#include "database/QuerySession.h"
#include "database/Similarity.h"
#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "platform/Messages.h"
#include "recognition/SketchObject.h"
#include "relations/Relation.h"
#include "relations/RelationNetwork.h"
#include "support/DocTestSupport.h"
#include "support/SketchPen.h"

namespace {

// ---- the straightforward form ----
namespace literal {

// A linear scan by number, repeated at each call. A number that no object bears gives null, and
// ReAssociateDBObjects passes over such entries of the key array.
CSObject* FindObjectByNumber(CPendrixDoc& doc, int number) {
    for (const auto& o : doc.Sketch().Objects())
        if (o->m_ID == number) return o.get();
    return nullptr;
}

template <class List> void SortScores(List& list) {
    if (list.size() < 2) return;
    std::list<RankEntry> sorted{list.back()};
    for (auto it = std::next(list.rbegin()); it != list.rend(); ++it) {
        auto before = std::find_if(sorted.begin(), sorted.end(),
                                   [&](const RankEntry& e) { return !(e.Score > it->Score); });
        sorted.insert(before, *it);
    }
    list.assign(sorted.begin(), sorted.end());
}

// Scores one sketch object against each row of the record and leaves the candidates best first. A
// record without rows returns before the list is cleared, so the caller has to clear it, as
// AssociateRecord does.
void RankDBRecord(CSObject& o, CDBRecord& record, double scale) {
    if (record.m_ObjDescriptions.empty()) return;
    o.m_RankList.clear();
    int i = 0;
    for (const CObjDescription& d : std::as_const(record.m_ObjDescriptions)) {
        const double score = GetGeometrySimilarity(&o.m_Description, &d, scale, 1);
        if (score < 0 || score > 1)
            ShowMessage("Error in CSObject::RankDBRecord()\nInvalid Similarity Value!");
        else
            o.m_RankList.push_back({i, score});
        // The position advances for a rejected score too. Item is an index into m_ObjDescriptions,
        // not an ID, and would point at the wrong row if rejected rows were not counted.
        ++i;
    }
    SortScores(o.m_RankList);
}

// The first entry of AreaLength serves as the whole length of a line or the whole area of a
// region. An empty list gives 0, which the callers leave out of their means and ratios through
// their tests for values above 0.
double Total(const CObjDescription& d) {
    return d.AreaLength.empty() ? 0 : d.AreaLength.front();
}

// Estimates the scale before any object is paired, from the mean line length and mean region area
// on both sides, each kind weighted by the number of objects behind it. With 2 sketch lines of
// mean 100 against 3 stored lines of mean 50, and one region of 900 against one of 100, it is (5 *
// 2 + 2 * 3) / 7, about 2.29.
double ComputeScale(CPendrixDoc& doc, CDBRecord& record) {
    record.m_Scale = 1.0;
    if (doc.Sketch().Objects().empty() || record.m_ObjDescriptions.empty()) return 1.0;
    double sketchLength = 0, sketchArea = 0, storedLength = 0, storedArea = 0;
    int i = 0, j = 0, k = 0, l = 0;
    for (const auto& o : doc.Sketch().Objects()) {
        if (!o->m_Active) continue;
        if (o->m_Type == ObjLine && o->GetDescrLength() > 0) {
            sketchLength += o->GetDescrLength();
            ++i;
        }
        if (o->m_Type == ObjRegion && o->GetArea() > 0) {
            sketchArea += o->GetArea();
            ++j;
        }
    }
    if (i) sketchLength /= i;
    if (j) sketchArea /= j;
    for (const CObjDescription& d : std::as_const(record.m_ObjDescriptions)) {
        if (d.Type == 1 && Total(d) > 0) {
            storedLength += Total(d);
            ++k;
        }
        if (d.Type == 4 && Total(d) > 0) {
            storedArea += Total(d);
            ++l;
        }
    }
    if (k) storedLength /= k;
    if (l) storedArea /= l;
    double b = 0, d = 0, c = 0, e = 0;
    // A kind counts when both sides have it. Otherwise its count stays 0 and it adds nothing to
    // the sum or the divisor, which also keeps the ratio from dividing by zero.
    if (storedLength > 0 && sketchLength > 0) {
        b = i + k;
        d = sketchLength / storedLength;
    }
    if (storedArea > 0 && sketchArea > 0) {
        c = j + l;
        // Area grows with the square of length, so the root makes this ratio comparable with the
        // one of the lines.
        e = std::sqrt(sketchArea / storedArea);
    }
    if (b + c > 0) {
        record.m_Scale = (b * d + c * e) / (b + c);
        return record.m_Scale;
    }
    record.m_Scale = 1.0;
    return 1.0;
}

// Refines the scale from the pairs in the key array, so it needs the matches of this record to be
// set. Line pairs give length ratios and region pairs the root of their mean area ratio. Line
// ratios 2 and 4 with one area ratio of 9 give (1 * 3 + 2 * 3) / 3 = 3. When either side has no
// objects it reports that and returns 1 without touching m_Scale.
double GetScale(CPendrixDoc& doc, CDBRecord& record) {
    if (record.m_ObjDescriptions.empty() || doc.Sketch().Objects().empty()) {
        ShowMessage("Error in CPendrixDoc::GetScale()\nThere are no DB Records of Objects");
        return 1.0;
    }
    double areas = 0, lengths = 0;
    int r = 0, l = 0;
    for (const auto& o : doc.Sketch().Objects()) {
        if (!o->m_Active) continue;
        const CObjDescription* s = record.GetObjDescrPtr(record.GetMatch(o->m_ID));
        if (!s) continue;
        // The pair must be of the same kind on both sides, since a length over an area would be no
        // scale. Zero sizes are left out because the stored one is the divisor.
        if (o->m_Type == ObjLine && s->Type == 1 && o->GetDescrLength() > 0 && Total(*s) > 0) {
            lengths += o->GetDescrLength() / Total(*s);
            ++l;
        }
        if (o->m_Type == ObjRegion && s->Type == 4 && o->GetArea() > 0 && Total(*s) > 0) {
            areas += o->GetArea() / Total(*s);
            ++r;
        }
    }
    if (r + l == 0) {
        record.m_Scale = 1.0;
        return 1.0;
    }
    // A kind without pairs adds nothing (two regions alone give the root
    // of their mean ratio).
    record.m_Scale = ((r ? r * std::sqrt(areas / r) : 0) + (l ? l * (lengths / l) : 0)) / (r + l);
    return record.m_Scale;
}

// Greedy pairing across the whole sketch. Each round takes the unassigned active object with the
// highest front score, gives it that row, and strikes the row from the other objects' lists so
// that no row is given out twice. It stops when no object has a candidate above 0. It relies on
// the rank lists being sorted and m_Assigned being reset beforehand.
void AssignObjects(CPendrixDoc& doc, CDBRecord& record) {
    const int n = doc.Sketch().GetObjectCount();
    if (n == 0) return;
    record.InitMatches(n);
    for (;;) {
        CSObject* best = nullptr;
        for (const auto& o : doc.Sketch().Objects()) {
            if (!o->m_Active || o->m_Assigned || o->m_RankList.empty() || !(o->m_RankList.front().Score > 0))
                continue;
            // The strict comparison gives a tie to the object that comes first in the sketch, so
            // the result depends on the object order.
            if (!best || o->m_RankList.front().Score > best->m_RankList.front().Score) best = o.get();
        }
        if (!best) return;
        const RankEntry chosen = best->m_RankList.front();
        best->m_MatchValue = chosen.Score;
        if (best->m_ID < record.GetMatchCount()) {
            // The key array holds the ID of the row, while the rank list holds its position. If
            // two rows share an ID, two sketch objects can therefore end up with the same match.
            record.SetMatch(best->m_ID, record.m_ObjDescriptions[static_cast<size_t>(chosen.Item)].ID);
            best->m_Assigned = 1;
        }
        // The chosen object keeps its own list, so its front entry still shows the pair that was
        // made. Positions are unique within a list, which is why the search may stop at the first
        // hit.
        for (const auto& o : doc.Sketch().Objects()) {
            if (o.get() == best) continue;
            for (auto it = o->m_RankList.begin(); it != o->m_RankList.end(); ++it)
                if (it->Item == chosen.Item) {
                    o->m_RankList.erase(it);
                    break;
                }
        }
    }
}

// Drops weak pairs. The limit is the threshold over 90, and a value equal to it is dropped as
// well: with a threshold of 45 a pair needs more than 0.5. An object that is not active keeps its
// match, but its value and the similarity stored for its row become 0.
void ApplyAssignmentThreshold(CPendrixDoc& doc, CDBRecord& record) {
    for (const auto& o : doc.Sketch().Objects()) {
        if (!o->m_Active) {
            o->m_MatchValue = 0;
            record.SetObjSim(record.GetMatch(o->m_ID), 0);
        } else if (o->m_MatchValue <= doc.m_Query.m_ObjAssessThreshold / 90.0) {
            record.SetMatch(o->m_ID, -1);
        }
    }
}

// The mean of the match values, weighted by object. Values 0.9 and 0.5 with weights 100 and 40
// give 110 / 140, about 0.79. Unpaired objects are missing from both sums, so they do not lower
// this value; Completeness is where they count. It has to run after the threshold, which decides
// what is still paired.
void ComputeGeometrySimilarity(CPendrixDoc& doc, CDBRecord& record) {
    double w = 0, m = 0;
    for (const auto& o : doc.Sketch().Objects()) {
        if (!o->m_Active) continue;
        if (record.GetMatch(o->m_ID) != -1) {
            // The weight is the one held in the description, not m_Weight. A weight changed in the
            // meantime takes effect here once the description has been refreshed.
            w += o->m_Description.Weight;
            m += o->m_Description.Weight * o->m_MatchValue;
        }
        record.SetObjSim(record.GetMatch(o->m_ID), o->m_MatchValue);
    }
    record.m_GeometrySim = w > 0 ? m / w : 0;
}

// Pairs the objects in two passes. The first works with the scale estimated from the means, the
// second with the scale its pairs yield, which ranks the candidates more precisely. The scale is
// taken once more at the end because the threshold may have removed pairs it rested on.
void AssociateRecord(CPendrixDoc& doc, CDBRecord& record) {
    double scale = ComputeScale(doc, record);
    for (int pass = 0; pass < 2; ++pass) {
        record.m_KeyArray.clear();
        for (const auto& o : doc.Sketch().Objects()) {
            o->m_RankList.clear();
            // A flag left from the first pass, or from the record before, would keep the object
            // out of AssignObjects.
            o->m_Assigned = 0;
        }
        for (const auto& o : doc.Sketch().Objects())
            if (o->m_Active) RankDBRecord(*o, record, scale);
        AssignObjects(doc, record);
        scale = GetScale(doc, record);
    }
    ApplyAssignmentThreshold(doc, record);
    ComputeGeometrySimilarity(doc, record);
    GetScale(doc, record);
}

int AssociateDBObjects(CPendrixDoc& doc, std::list<CDBRecord>& records) {
    int kept = 0;
    // Runs from the last record to the first. The order shows in the result: m_MatchValue is not
    // reset between records, so an object that finds no pair keeps the value of the record handled
    // before. After an erase the iterator stands on a record already done, and the next decrement
    // moves on correctly.
    for (auto it = records.end(); it != records.begin();) {
        --it;
        AssociateRecord(doc, *it);
        if (it->m_KeyArray.empty())
            it = records.erase(it);
        else
            ++kept;
    }
    return kept;
}

// Scores the pairs as they stand, for instance after a change by hand, without searching for new
// ones. The scale is derived from these pairs first since the similarities depend on it. It is
// updated for unselected records too, whose object values are then left alone.
void ReAssociateDBObjects(CPendrixDoc& doc, std::list<CDBRecord>& records) {
    for (CDBRecord& record : records) {
        GetScale(doc, record);
        if (record.m_KeyArray.empty())
            ShowMessage("Error in CPendrixDoc::ReAssociateDBObjects()\nRecords with empty Key Array found");
        if (!record.m_Selected) continue;
        // The index into the key array is the object number, so an entry whose object does not
        // exist is skipped.
        for (int i = 0; i < record.GetMatchCount(); ++i) {
            CSObject* o = FindObjectByNumber(doc, i);
            if (!o) continue;
            CObjDescription* s = record.GetObjDescrPtr(record.GetMatch(i));
            const double v =
                o->m_Active && s ? GetGeometrySimilarity(&o->m_Description, s, record.m_Scale, 1) : 0;
            o->m_MatchValue = v;
            if (s) s->ObjSim = v;
        }
        // The same closing steps as in AssociateRecord: drop the weak pairs, average the rest,
        // then take the scale from what remains.
        ApplyAssignmentThreshold(doc, record);
        ComputeGeometrySimilarity(doc, record);
        GetScale(doc, record);
    }
}

// Carries the matches of one record over to the objects and their pairs. These flags live in the
// sketch and are shared by all records, so this must run for a record right before its
// similarities are computed. With an empty key array the object flags are left as they were.
void MarkMatchedObjects(CPendrixDoc& doc, CDBRecord& record) {
    if (!doc.Sketch().Objects().empty() && !record.m_KeyArray.empty())
        for (const auto& o : doc.Sketch().Objects())
            o->m_Matched = record.GetMatch(o->m_ID) >= 0;
    for (CSRelation* r : doc.Network().List(SlotActive)) {
        if (r->m_RelationKind != RelationBinary) continue;
        auto* p = static_cast<CSBinRelation*>(r);
        p->m_Matched = p->m_pObjA->m_Matched && p->m_pObjB->m_Matched;
        p->m_Enabled = p->m_pObjA->m_Active && p->m_pObjB->m_Active;
    }
}

// The pairs that count, in active-list order.
template <class F> void ForPairs(CPendrixDoc& doc, F f) {
    // The order matters beyond tidiness: the callers add doubles over these pairs, and another
    // order could round differently and break the comparison to the bit.
    for (CSRelation* r : doc.Network().List(SlotActive)) {
        if (r->m_RelationKind != RelationBinary) continue;
        auto* p = static_cast<CSBinRelation*>(r);
        if (p->m_Enabled && p->m_pObjA->m_Matched && p->m_pObjB->m_Matched) f(*p);
    }
}

// The mean topological similarity of the pairs, weighted by TopoW times Weight. The 1e-6 added at
// the end keeps a record whose pairs all disagree above 0, so that Total still counts it with its
// weight. A record without weighted pairs gets exactly 0 and the part is left out there.
void Topology(CPendrixDoc& doc, CDBRecord& record) {
    record.ResetTopoSim();
    double P = 0, V = 0;
    ForPairs(doc, [&](CSBinRelation& r) {
        const int a = record.GetMatch(r.m_pObjA->m_ID);
        const int b = record.GetMatch(r.m_pObjB->m_ID);
        const int s = r.GetTopologyB();
        if (a != -1 && b != -1) {
            const int t = record.GetTopology(a, b);
            // Both codes index the distance table, so they must lie in 0 to 7. A pair with another
            // code adds next to nothing to the sum, yet its weight still goes into the divisor and
            // lowers the mean.
            if (s >= 0 && s <= 7 && t >= 0 && t <= 7) {
                // Each step of distance costs a quarter: distance 0 gives 1, distance 1 gives 0.75
                // and distance 4 gives 0.
                const double g =
                    1 - 0.25 * TopologyDistanceTable[static_cast<size_t>(s)][static_cast<size_t>(t)];
                // The stored value is raised by 1e-6 while the sum takes g itself, so a stored
                // similarity can lie just above 1.
                record.SetTopoSim(a, b, g + 1e-6);
                V += static_cast<double>(r.TopoW) * r.Weight * g;
            } else {
                record.SetTopoSim(a, b, 1e-6);
                V += 1e-6;
            }
        } else {
            V += 1e-6;
        }
        P += static_cast<double>(r.TopoW) * r.Weight;
    });
    record.m_TopoSim = P > 0 ? V / P + 1e-6 : 0;
}

// Works like Topology with the weight MetrW, except that the pair value comes from the record's
// own comparison. A value of 0 needs no case of its own: it is stored as 1e-6 and adds nothing to
// the sum.
void Metric(CPendrixDoc& doc, CDBRecord& record) {
    record.ResetMetrSim();
    double P = 0, V = 0;
    ForPairs(doc, [&](CSBinRelation& r) {
        const int a = record.GetMatch(r.m_pObjA->m_ID);
        const int b = record.GetMatch(r.m_pObjB->m_ID);
        if (a != -1 && b != -1) {
            // Outside a query the pair comparison refreshes both objects'
            // descriptions and fills the pair's own on every call.
            const double v = record.ComputeMetrSim(&r, a, b);
            record.SetMetrSim(a, b, v + 1e-6);
            V += static_cast<double>(r.MetrW) * r.Weight * v;
        } else {
            V += 1e-6;
        }
        P += static_cast<double>(r.MetrW) * r.Weight;
    });
    record.m_MetrSim = P > 0 ? V / P + 1e-6 : 0;
}

void Direction(CPendrixDoc& doc, CDBRecord& record) {
    record.ResetDireSim();
    double P = 0, V = 0;
    ForPairs(doc, [&](CSBinRelation& r) {
        const int a = record.GetMatch(r.m_pObjA->m_ID);
        const int b = record.GetMatch(r.m_pObjB->m_ID);
        if (a != -1 && b != -1) {
            const double v = record.ComputeDireSim(&r, a, b);
            // A result of 0 or less is not weighted into the sum. It is stored as 1e-6 and adds
            // that same amount, so a negative value cannot pull the mean down.
            if (v > 0) {
                record.SetDireSim(a, b, v + 1e-6);
                V += static_cast<double>(r.DireW) * r.Weight * v;
            } else {
                record.SetDireSim(a, b, 1e-6);
                V += 1e-6;
            }
        } else {
            V += 1e-6;
        }
        P += static_cast<double>(r.DireW) * r.Weight;
    });
    record.m_DireSim = P > 0 ? V / P + 1e-6 : 0;
}

// Measures how much of the sketch was found again, counting active lines and regions. With 8 of 10
// objects matched and 6 of 12 neighbour links confirmed, equal weights give (0.8 + 0.5) / 2 =
// 0.65. It reads m_Matched, so MarkMatchedObjects must have run for this record.
void Completeness(CPendrixDoc& doc, CDBRecord& record) {
    int m = 0, u = 0;
    for (const auto& o : doc.Sketch().Objects())
        if ((o->m_Type == 4 || o->m_Type == 1) && o->m_Active) ++(o->m_Matched ? m : u);
    record.m_ObjCompleteness = m + u ? 1.0 * m / (m + u) : 0;
    const double wo = doc.m_Query.m_ObjectCompWeight;
    // The lowest bit of m_RLMethod decides whether neighbours count. Without it the object weight
    // acts merely as a switch: above 0 the object share is taken whole, otherwise the result is 0.
    if (doc.m_Query.m_RLMethod & 1) {
        int N = 0, K = 0;
        for (const auto& o : doc.Sketch().Objects()) {
            if ((o->m_Type != 4 && o->m_Type != 1) || !o->m_Active || !o->m_Matched) continue;
            const int own = record.GetMatch(o->m_ID);
            if (!o->m_VoronoiNeighbors.empty() && own != -1)
                for (int n : o->m_VoronoiNeighbors)
                    if (record.IsNeighbor(own, record.GetMatch(n)) == 1) ++N;
            // Adds all neighbours of a matched object, whether or not they have a match
            // themselves, so a lost neighbour lowers the ratio.
            K += static_cast<int>(o->m_VoronoiNeighbors.size());
        }
        record.m_NeighbourRatio = K ? 1.0 * N / K : 0;
        const double wr = doc.m_Query.m_RelationCompWeight;
        record.m_Completeness =
            wo + wr > 0 ? (wo * record.m_ObjCompleteness + wr * record.m_NeighbourRatio) / (wo + wr) : 0;
    } else {
        record.m_Completeness = wo > 0 ? record.m_ObjCompleteness : 0;
    }
}

// Joins the parts into the final score. With parts 0.8 and 0.6 of equal weight the mean is 0.7; a
// sketch weight of 40 and a completeness of 0.5 then give (40 * 0.5 + 60) * 0.7 * 0.01 = 0.56.
// Full completeness leaves the mean as it is.
void Total(CPendrixDoc& doc, CDBRecord& record) {
    const CQuerySettings& q = doc.m_Query;
    const std::pair<double, int> parts[] = {{record.m_GeometrySim, q.m_GeometryWeight},
                                            {record.m_SemanticSim, q.m_SemanticWeight},
                                            {record.m_TopoSim, q.m_TopologyWeight},
                                            {record.m_MetrSim, q.m_MetricWeight},
                                            {record.m_DireSim, q.m_DirectionWeight}};
    double S = 0, W = 0;
    // A part at 0 counts as not compared and takes its weight along with it, so it does not dilute
    // the others. The 1e-6 added by the pair comparisons exists on this side of the test.
    for (const auto& [value, weight] : parts)
        if (value > 0) {
            S += value * weight;
            W += weight;
        }
    const double h = q.m_SketchCompWeight;
    record.m_TotalSim = W > 0 ? (h * record.m_Completeness + (100 - h)) * (S / W) * 0.01 : 1e-6;
}

void ComputeSimilarities(CPendrixDoc& doc, std::list<CDBRecord>& records) {
    for (CDBRecord& record : records) {
        if (record.m_Selected) {
            MarkMatchedObjects(doc, record);
            Topology(doc, record);
            Metric(doc, record);
            Direction(doc, record);
            Completeness(doc, record);
        } else if (record.m_CompletenessOnly) {
            MarkMatchedObjects(doc, record);
            Completeness(doc, record);
        }
    }
    // Runs over all records, selected or not, so that one passed over above still gets a total
    // from the values it holds and can be sorted.
    for (CDBRecord& record : records)
        Total(doc, record);
}

// The same insertion from the back as SortScores, here by total score and moving list nodes
// instead of copying records. Records with equal totals keep their order and still receive
// different ranks, counted from 1.
void Sort(std::list<CDBRecord>& records) {
    if (records.empty()) return;
    std::list<CDBRecord> sorted;
    sorted.splice(sorted.end(), records, std::prev(records.end()));
    while (!records.empty()) {
        auto it = std::prev(records.end());
        auto before = std::find_if(sorted.begin(), sorted.end(),
                                   [&](const CDBRecord& r) { return !(r.m_TotalSim > it->m_TotalSim); });
        sorted.splice(before, records, it);
    }
    records.swap(sorted);
    int rank = 1;
    for (CDBRecord& r : records)
        r.m_Rank = rank++;
}

} // namespace literal

// ---- seeded records ----

// A record made from the sketch's own descriptions, renumbered, resized,
// shaken and thinned, with some pairs stored in the other order.
CDBRecord MakeRecord(CPendrixDoc& doc, std::mt19937& random, const std::string& name) {
    // All choices draw from the one engine, so adding or moving a draw changes everything
    // generated after it, including the later records.
    auto real = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    std::vector<CSObject*> objects;
    for (const auto& o : doc.Sketch().Objects())
        if (o->m_Type == ObjLine || o->m_Type == ObjRegion) objects.push_back(o.get());
    std::vector<int> ids(objects.size());
    // The IDs run 3, 5, 7 and so on before the shuffle. With these gaps, code that confuses a
    // row's position with its ID is likely to show up.
    for (size_t i = 0; i < ids.size(); ++i)
        ids[i] = static_cast<int>(i) * 2 + 3;
    std::shuffle(ids.begin(), ids.end(), random);
    auto idOf = [&](int number) {
        for (size_t i = 0; i < objects.size(); ++i)
            if (objects[i]->m_ID == number) return ids[i];
        // Stands for an object that is neither line nor region and so has no row. Such a pair or
        // neighbour stays in the record and names a row that does not exist.
        return 999;
    };
    const double k = real(0.5, 2.0);
    // One of 0, 0.05 or 0.1. At 0 the record is a purely resized copy, so near-perfect scores
    // occur beside the blurred ones.
    const double shake = pick(0, 2) * 0.05;
    CDBRecord rec;
    rec.m_FileName = name;
    std::vector<CObjDescription> rows;
    std::set<int> dropped;
    for (size_t i = 0; i < objects.size(); ++i) {
        CObjDescription d = objects[i]->m_Description;
        // About one row in ten is left out. Its ID is remembered so that the pairs naming it can
        // be left out below.
        if (pick(0, 9) == 0) {
            dropped.insert(ids[i]);
            continue;
        }
        d.ID = ids[i];
        d.Weight = pick(0, 3) ? 100 : pick(0, 100);
        // Lengths grow with the factor and areas with its square: at k = 2 a line becomes twice as
        // long and a region four times as large. GetScale takes the root of the area ratio to undo
        // this.
        const double f = d.Type == ObjRegion ? k * k : k;
        d.TMBR_A *= k * (1 + real(-shake, shake));
        d.TMBR_B *= k * (1 + real(-shake, shake));
        for (double& v : d.AreaLength)
            v *= f * (1 + real(-shake, shake));
        for (double& v : d.AngularSum)
            v *= 1 + real(-shake, shake);
        for (int& v : d.PerpAngleCount)
            v = std::max(0, v + pick(-1, 1));
        for (int& v : d.VRNeighbors)
            v = idOf(v);
        rows.push_back(d);
    }
    std::shuffle(rows.begin(), rows.end(), random);
    rec.m_ObjDescriptions = rows;

    std::vector<CRelDescription> pairs;
    for (CSRelation* r : doc.Network().AllRelations()) {
        if (r->m_RelationKind != RelationBinary) continue;
        // A copy, so the changes below do not reach the sketch's own relation.
        CRelDescription d = *static_cast<CSBinRelation*>(r)->GetRelDescription();
        d.ID0 = idOf(d.ID0);
        d.ID1 = idOf(d.ID1);
        if (dropped.count(d.ID0) || dropped.count(d.ID1)) continue;
        d.Weight = 100;
        for (double& v : d.MetricValues)
            v = std::clamp(v + real(-shake, shake), 0.0, 1.0);
        if (pick(0, 3) == 0) {
            // Stored in the other order.
            std::swap(d.ID0, d.ID1);
            // The values of the first object lie before BOffset and those of the second after it,
            // so exchanging the objects means exchanging the two halves.
            for (int i = 0; i < Metric::BOffset; ++i)
                std::swap(d.MetricValues[static_cast<size_t>(i)],
                          d.MetricValues[static_cast<size_t>(i) + Metric::BOffset]);
            std::swap(d.DMA, d.DMB);
            // Seen from the other object the direction is mirrored about 7: 1 becomes 13, 5
            // becomes 9 and 7 stays. Codes outside 1 to 13 are left alone.
            if (d.DirPos0 >= 1 && d.DirPos0 <= 13) d.DirPos0 = 14 - d.DirPos0;
            if (d.DirPos1 >= 1 && d.DirPos1 <= 13) d.DirPos1 = 14 - d.DirPos1;
            // Relies on the code after Covers and after Contains being its inverse. The remaining
            // relations read the same from both sides and are kept.
            if (d.Topo == TopoCovers || d.Topo == TopoContains)
                ++d.Topo;
            else if (d.Topo == TopoCoveredBy || d.Topo == TopoContainedBy)
                --d.Topo;
        }
        // About one pair in six gets an arbitrary relation, since a record that agreed throughout
        // would hardly exercise the distance table.
        if (pick(0, 5) == 0) d.Topo = pick(0, 7);
        if (pick(0, 5) == 0) d.DirPos0 = pick(1, 13);
        pairs.push_back(d);
    }
    std::shuffle(pairs.begin(), pairs.end(), random);
    rec.m_RelDescriptions = pairs;
    rec.m_Selected = 1;
    return rec;
}

// ---- comparison ----

struct ObjectState {
    double match;
    int matched;
    int assigned;
    std::vector<std::pair<int, double>> ranks;
    CObjDescription description;
};

// Copies by value. Both forms work on the same document, and the second run overwrites what the
// first left in the objects.
std::vector<ObjectState> StateOf(const CPendrixDoc& doc) {
    std::vector<ObjectState> states;
    for (const auto& o : doc.Sketch().Objects()) {
        ObjectState s{o->m_MatchValue, o->m_Matched, o->m_Assigned, {}, o->m_Description};
        for (const RankEntry& e : o->m_RankList)
            s.ranks.push_back({e.Item, e.Score});
        states.push_back(s);
    }
    return states;
}

// Compares exactly, without a tolerance. The size checks assert because the loops step through
// both sides together; a failed one leaves this function, while the calling test goes on.
void ExpectSameRecords(const std::list<CDBRecord>& got, const std::list<CDBRecord>& want,
                       const std::string& step) {
    ASSERT_EQ(got.size(), want.size()) << step;
    auto w = want.begin();
    for (const CDBRecord& g : got) {
        const std::string at = step + ", " + w->m_FileName;
        EXPECT_EQ(g.m_FileName, w->m_FileName) << at;
        EXPECT_EQ(g.m_KeyArray, w->m_KeyArray) << at;
        // The two arrays must list the values in the same order. The index in a failure message
        // counts from 0 here, so value 2 is m_TopoSim and value 8 is m_TotalSim.
        const double gv[] = {g.m_Scale,          g.m_GeometrySim,  g.m_TopoSim,
                             g.m_MetrSim,        g.m_DireSim,      g.m_ObjCompleteness,
                             g.m_NeighbourRatio, g.m_Completeness, g.m_TotalSim};
        const double wv[] = {w->m_Scale,          w->m_GeometrySim,  w->m_TopoSim,
                             w->m_MetrSim,        w->m_DireSim,      w->m_ObjCompleteness,
                             w->m_NeighbourRatio, w->m_Completeness, w->m_TotalSim};
        for (size_t i = 0; i < std::size(gv); ++i)
            EXPECT_EQ(gv[i], wv[i]) << at << ", value " << i;
        EXPECT_EQ(g.m_Rank, w->m_Rank) << at;
        ASSERT_EQ(g.m_ObjDescriptions.size(), w->m_ObjDescriptions.size()) << at;
        for (size_t i = 0; i < g.m_ObjDescriptions.size(); ++i)
            EXPECT_EQ(g.m_ObjDescriptions[i].ObjSim, w->m_ObjDescriptions[i].ObjSim)
                << at << ", object " << i;
        ASSERT_EQ(g.m_RelDescriptions.size(), w->m_RelDescriptions.size()) << at;
        for (size_t i = 0; i < g.m_RelDescriptions.size(); ++i) {
            const CRelDescription& a = g.m_RelDescriptions[i];
            const CRelDescription& b = w->m_RelDescriptions[i];
            EXPECT_EQ(a.TopoSim, b.TopoSim) << at << ", pair " << i;
            EXPECT_EQ(a.MetrSim, b.MetrSim) << at << ", pair " << i;
            EXPECT_EQ(a.DireSim, b.DireSim) << at << ", pair " << i;
        }
        ++w;
    }
}

void ExpectSameObjects(const std::vector<ObjectState>& got, const std::vector<ObjectState>& want,
                       const std::string& step) {
    ASSERT_EQ(got.size(), want.size()) << step;
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].match, want[i].match) << step << ", object " << i;
        EXPECT_EQ(got[i].matched, want[i].matched) << step << ", object " << i;
        EXPECT_EQ(got[i].assigned, want[i].assigned) << step << ", object " << i;
        EXPECT_EQ(got[i].ranks, want[i].ranks) << step << ", object " << i;
        const CObjDescription& a = got[i].description;
        const CObjDescription& b = want[i].description;
        EXPECT_TRUE(a.ID == b.ID && a.Weight == b.Weight && a.TMBR_A == b.TMBR_A && a.TMBR_B == b.TMBR_B &&
                    a.AreaLength == b.AreaLength && a.AngularSum == b.AngularSum)
            << step << ", object " << i;
    }
}

// A set forgets order and repetition, so a text shown once equals the same text shown forty times,
// while a text missing on either side still makes a difference.
std::set<std::string> Distinct(const std::vector<std::string>& texts) {
    return {texts.begin(), texts.end()};
}

class QueryEquivalenceTest : public ::testing::TestWithParam<uint32_t> {
protected:
    // The test switches this setting over halfway. Resetting it here also covers a test that an
    // assertion ended early, so the next seed starts with 0 again.
    void TearDown() override { GetSettings().m_DirRelApproach = 0; }

    ScopedAppFolder folder;
    ScopedMessageCapture messages;
};

// Runs the program's steps and then the straightforward ones on the same document, each with its
// own copy of the records, first as a fresh query and then after the pairs were changed. The
// objects are shared, so their state is copied out between the two runs.
TEST_P(QueryEquivalenceTest, OncePerQueryGivesWhatEveryRecordAndPairWouldDeriveAgain) {
    const uint32_t seed = GetParam();
    CPendrixDoc doc;
    SketchPen sketch(doc, seed);
    DrawMixedSketch(sketch, 9 + static_cast<int>(seed % 4), seed);
    sketch.Finish();
    doc.OnUpdateAllObjects();
    doc.OnUpdateAllRelations();
    // Both values have the lowest bit set, so Completeness takes the neighbours into account for
    // every seed.
    doc.m_Query.m_RLMethod = seed % 2 ? 1 : 3;
    doc.Network().BuildActiveRelationList();
    // Without active pairs the topology, metric and direction steps would have nothing to compare
    // and would agree trivially.
    ASSERT_FALSE(doc.Network().List(SlotActive).empty());
    // The query's preparation: every object's description filled.
    for (const auto& o : doc.Sketch().Objects())
        o->UpdateDescription();
    // Weights changed since (the descriptions hold the old ones until the
    // metric comparison refreshes them), and an object left out.
    int k = 0;
    for (const auto& o : doc.Sketch().Objects()) {
        if (o->m_Type != ObjLine && o->m_Type != ObjRegion) continue;
        // The count k covers lines and regions alone. Weight 40 makes a weighted mean differ from
        // a plain one, and weight 0 tries an object that should add nothing once its description
        // is refreshed.
        if (k == 1) o->m_Weight = 40;
        if (k == 2) o->m_Weight = 0;
        if (k == 3 && seed % 2 == 0) o->m_Active = 0;
        ++k;
    }

    std::mt19937 random(seed * 7919u + 1);
    std::list<CDBRecord> records;
    for (int i = 0; i < 6; ++i)
        records.push_back(MakeRecord(doc, random, "db" + std::to_string(i) + ".dmp"));
    // Takes the branch of ComputeSimilarities that computes the completeness without comparing
    // pairs.
    records.back().m_Selected = 0;
    records.back().m_CompletenessOnly = 1;
    // A record without rows reaches the guards for empty input: no ranking, a scale of 1, and the
    // message from GetScale.
    CDBRecord empty;
    empty.m_FileName = "empty.dmp";
    empty.m_Selected = 1;
    records.push_back(empty);
    // A record whose rows repeat an ID: two candidates of one number.
    CDBRecord twice = records.front();
    twice.m_FileName = "twice.dmp";
    std::vector<CObjDescription> rows(twice.m_ObjDescriptions.begin(), twice.m_ObjDescriptions.end());
    // The same ID now stands at two positions, so it appears twice in the rank lists and can be
    // given to two different objects.
    rows.push_back(rows.front());
    twice.m_ObjDescriptions = rows;
    records.push_back(twice);

    std::list<CDBRecord> straight = records;
    doc.Session().Records() = records;
    // Both forms start from the sketch as it stands now.
    std::vector<CObjDescription> prepared;
    // The metric comparison refreshes descriptions during the first run. Without putting these
    // copies back, the straightforward form would start from the new weights and get another
    // geometric similarity.
    for (const auto& o : doc.Sketch().Objects())
        prepared.push_back(o->m_Description);

    messages.Clear();
    const int kept = doc.Session().AssociateDBObjects();
    ASSERT_EQ(doc.Session().ComputeSimilarities(1), 1);
    doc.Session().SortDBRecords();
    // Taken before the capture is cleared for the second run.
    const auto programTexts = Distinct(messages.Texts());
    const auto programObjects = StateOf(doc);

    size_t i = 0;
    for (const auto& o : doc.Sketch().Objects())
        o->m_Description = prepared[i++];
    messages.Clear();
    const int straightKept = literal::AssociateDBObjects(doc, straight);
    literal::ComputeSimilarities(doc, straight);
    literal::Sort(straight);
    EXPECT_EQ(kept, straightKept);
    ExpectSameRecords(doc.Session().Records(), straight, "query");
    ExpectSameObjects(programObjects, StateOf(doc), "query");
    EXPECT_EQ(programTexts, Distinct(messages.Texts()));
    // A guard against an empty success: if nothing were paired, both forms would agree without
    // having computed much.
    int paired = 0;
    for (const CDBRecord& r : straight)
        paired += static_cast<int>(
            std::count_if(r.m_KeyArray.begin(), r.m_KeyArray.end(), [](int id) { return id >= 0; }));
    EXPECT_GT(paired, 0) << "the records should hold pairs";

    // The pairs changed by hand, the matrices compared, the query done again.
    GetSettings().m_DirRelApproach = 1;
    // Both lists stand in the same order after sorting, so counting through each from 0 changes
    // the same records in both.
    for (std::list<CDBRecord>* list : {&doc.Session().Records(), &straight}) {
        int n = 0;
        for (CDBRecord& r : *list) {
            // If all key arrays have two entries or more, the first, third and fifth records get
            // their first two matches exchanged, and the third and sixth are deselected. Selected
            // and unselected records thus pass through the second round together.
            if (r.m_KeyArray.size() >= 2 && n++ % 2 == 0) std::swap(r.m_KeyArray[0], r.m_KeyArray[1]);
            r.m_Selected = n % 3 != 0;
        }
    }
    messages.Clear();
    ASSERT_EQ(doc.Session().ReAssociateDBObjects(), 1);
    ASSERT_EQ(doc.Session().ComputeSimilarities(1), 1);
    doc.Session().SortDBRecords();
    const auto againTexts = Distinct(messages.Texts());
    const auto againObjects = StateOf(doc);
    messages.Clear();
    literal::ReAssociateDBObjects(doc, straight);
    literal::ComputeSimilarities(doc, straight);
    literal::Sort(straight);
    ExpectSameRecords(doc.Session().Records(), straight, "after a hand change");
    ExpectSameObjects(againObjects, StateOf(doc), "after a hand change");
    EXPECT_EQ(againTexts, Distinct(messages.Texts()));
}

// The six seeds ask for 10, 11, 12, 9, 10 and 11 objects and cover both values of m_RLMethod.
// Three of them, the even ones, leave an object inactive.
INSTANTIATE_TEST_SUITE_P(Seeds, QueryEquivalenceTest, ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u));

} // namespace
