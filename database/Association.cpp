// The association of the sketch's objects with a record's objects, the two
// scale estimates, and the recomputation of match values after a hand
// change of the pairs.
#include "database/Association.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "database/DBRecord.h"
#include "database/DescendingSort.h"
#include "database/QuerySession.h"
#include "database/Similarity.h"
#include "settings/QuerySettings.h"
#include "platform/EndRequest.h"
#include "platform/Messages.h"

namespace {

const char* const InvalidScoreText = "Error in CSObject::RankDBRecord()\nInvalid Similarity Value!";
const char* const NoRecordsText =
    "Error in CPendrixDoc::AssociateDBObjects()\nThere are no DB Records to be processed";
const char* const NoStoredObjectsText =
    "Error in CPendrixDoc::GetScale()\nThere are no DB Records of Objects";
const char* const ReassociateNoRecordsText =
    "Error in CPendrixDoc::ReAssociateDBObjects()\nNo DB Records in List";
const char* const EmptyKeyArrayText =
    "Error in CPendrixDoc::ReAssociateDBObjects()\nRecords with empty Key Array found";
const char* const NoObjectsText = "Error in CPendrixDoc::GetObjDescrPtr()!\nNo Objects in List";

bool IsScore(double score) {
    // NaN fails both tests and goes with the scores out of range.
    return score >= 0.0 && score <= 1.0;
}

double TotalOf(const CObjDescription& d) {
    return d.AreaLength.empty() ? 0.0 : d.AreaLength.front();
}

// Highest score first, equal scores in their order, for scores that are all
// numbers: the few candidates of a record by insertion, which needs no
// room of its own.
void SortByScore(std::vector<ScoreEntry>& list) {
    if (list.size() > 32) {
        std::stable_sort(list.begin(), list.end(),
                         [](const ScoreEntry& a, const ScoreEntry& b) { return a.Score > b.Score; });
        return;
    }
    for (size_t i = 1; i < list.size(); ++i) {
        const ScoreEntry e = list[i];
        size_t j = i;
        for (; j > 0 && e.Score > list[j - 1].Score; --j)
            list[j] = list[j - 1];
        list[j] = e;
    }
}

// A scale from sizes of almost nothing would make every later ratio
// meaningless; the sketch is then taken at the stored size.
double Usable(double scale) {
    return std::isfinite(scale) ? scale : 1.0;
}

} // namespace

void SortScoreList(std::list<ScoreEntry>& list) {
    SortDescending(list, [](const ScoreEntry& e) { return e.Score; });
}

void SortScoreList(std::vector<ScoreEntry>& list) {
    SortDescending(list, [](const ScoreEntry& e) { return e.Score; });
}

int CompareScore(const ScoreEntry& a, const ScoreEntry& b) {
    return (a.Score > b.Score) - (a.Score < b.Score);
}

// ---- the objects ----

namespace {

// The ranking of one object's candidates: every stored description scored
// in list order (those out of range left out with the message), then
// ordered. With parts (one for each stored description, filled for those
// of the object's type) the scale-free criteria are taken from there.
void RankCandidates(CSObject& object, const std::vector<CObjDescription>& stored, double scale,
                    const GeometryParts* parts) {
    // Scored and ordered in place; the list keeps its room from record to
    // record. The scores are all numbers, so the stable descending sort is
    // the order of SortScoreList.
    auto& list = object.m_RankList;
    list.clear();
    const CObjDescription& own = object.m_Description;
    for (size_t i = 0; i < stored.size(); ++i) {
        const double score =
            !parts ? GetGeometrySimilarity(&own, &stored[i], scale, 1)
            : own.Type != stored[i].Type ? 0.0
                                          : GetGeometrySimilarity(own, stored[i], scale, parts[i]);
        if (!IsScore(score)) {
            ShowMessage(InvalidScoreText);
            continue;
        }
        list.push_back({static_cast<int>(i), score});
    }
    SortByScore(list);
}

} // namespace

void CSObject::RankDBRecord(CDBRecord& record, double scale) {
    const auto& stored = std::as_const(record.m_ObjDescriptions);
    if (stored.empty()) return;
    RankCandidates(*this, stored.Items(), scale, nullptr);
}

// ---- the session ----

CSObject* CQuerySession::FindObjectByNumber(int number) {
    if (m_pQuerySketch) return m_pQuerySketch->FindByNumber(number);
    for (const auto& o : m_ObjectList)
        if (o->m_ID == number) return o.get();
    return nullptr;
}

CObjDescription* CQuerySession::GetObjDescrPtr(int number) {
    if (m_ObjectList.empty()) {
        ShowMessage(NoObjectsText);
        return nullptr;
    }
    CSObject* o = FindObjectByNumber(number);
    return o ? &o->m_Description : nullptr;
}

int CQuerySession::AssociateDBObjects() {
    if (m_DBRecords.empty()) {
        ShowMessage(NoRecordsText);
        return 0;
    }
    CQueryScope scope(*this);
    int kept = 0;
    for (auto it = m_DBRecords.end(); it != m_DBRecords.begin() && !EndRequest::Requested();) {
        --it;
        StepProgressBar();
        AssociateRecord(*it);
        if (!it->m_KeyArray.empty())
            ++kept;
        else
            it = m_DBRecords.erase(it);
    }
    return kept;
}

int CQuerySession::AssociateRecord(CDBRecord& record) {
    CQueryScope scope(*this);
    double scale = ComputeScale(record);
    // Each pass ranks the stored objects at a new scale: what of the pairs'
    // similarity does not depend on the scale is found in the first.
    const std::vector<CObjDescription>& stored = std::as_const(record.m_ObjDescriptions).Items();
    static thread_local std::vector<GeometryParts> parts;
    parts.clear();
    for (int pass = 0; pass < m_AssocPasses; ++pass) {
        record.m_KeyArray.clear();
        ClearCandidates();
        if (!stored.empty()) {
            size_t row = 0;
            for (CSObject* o : scope.Sketch().Objects()) {
                if (!o->m_Active) continue;
                if (pass == 0) {
                    parts.resize(parts.size() + stored.size());
                    for (size_t i = 0; i < stored.size(); ++i)
                        if (o->m_Description.Type == stored[i].Type)
                            parts[row + i] = ScaleFreeParts(o->m_Description, stored[i]);
                }
                RankCandidates(*o, stored, scale, &parts[row]);
                row += stored.size();
            }
        }
        // Every list as RankCandidates made it, or emptied.
        AssignDistinctCandidates(record);
        scale = GetScale(record);
    }
    ApplyAssignmentThreshold(record);
    ComputeGeometrySimilarity(record);
    GetScale(record);
    return 1;
}

void CQuerySession::ClearCandidates() {
    for (const auto& o : m_ObjectList) {
        o->m_RankList.clear();
        o->m_Assigned = 0;
    }
}

CSObject* CQuerySession::GetBestCandidate() {
    CSObject* best = nullptr;
    double bestScore = 0.0;
    for (const auto& holder : m_ObjectList) {
        CSObject* o = holder.get();
        if (!o->m_Active || o->m_Assigned || o->m_RankList.empty()) continue;
        const double score = o->m_RankList.front().Score;
        if (score > bestScore) {
            best = o;
            bestScore = score;
        }
    }
    return best;
}

void CQuerySession::AssignCandidate(CDBRecord& record, CSObject* object) {
    if (!object || object->m_RankList.empty()) return;
    const int item = object->m_RankList.front().Item;
    const auto& stored = std::as_const(record.m_ObjDescriptions);
    if (object->m_ID >= 0 && object->m_ID < record.GetMatchCount() && item >= 0 &&
        item < static_cast<int>(stored.size()))
        record.SetMatch(object->m_ID, stored[static_cast<size_t>(item)].ID);
    // Marked even without a slot in the Key Array: an object left unmarked
    // would stay the best candidate and be chosen for ever.
    object->m_Assigned = 1;
}

void CQuerySession::RemoveCandidate(const CSObject* chosen, int item) {
    for (const auto& o : m_ObjectList) {
        if (o.get() == chosen) continue;
        auto& list = o->m_RankList;
        for (auto it = list.begin(); it != list.end(); ++it)
            if (it->Item == item) {
                list.erase(it);
                break;
            }
    }
}

namespace {

// Whether every candidate list names each stored position at most once and
// none below 0, as the ranking makes them.
bool DistinctItems(const SketchObjectList& objects, size_t positions) {
    static thread_local std::vector<char> seen;
    seen.assign(positions, 0);
    for (const auto& o : objects) {
        for (const ScoreEntry& e : o->m_RankList) {
            if (e.Item < 0 || static_cast<size_t>(e.Item) >= positions || seen[static_cast<size_t>(e.Item)])
                return false;
            seen[static_cast<size_t>(e.Item)] = 1;
        }
        for (const ScoreEntry& e : o->m_RankList)
            seen[static_cast<size_t>(e.Item)] = 0;
    }
    return true;
}

} // namespace

// The pairs as GetBestCandidate, AssignCandidate and RemoveCandidate give
// them when run in turn until no candidate is left, without walking every
// object and every candidate list for each pair. A taken stored description
// is passed over only when it reaches the front of a list; the objects wait
// in a heap by their front's score (the earlier object first on equal
// scores), and one whose front has changed since is put back with the new
// front. At the end every list holds what the removals would have left.
void CQuerySession::AssignObjects(CDBRecord& record) {
    if (GetObjectCount() > 0 && !DistinctItems(m_ObjectList, record.m_ObjDescriptions.size())) {
        record.InitMatches(GetObjectCount());
        while (CSObject* o = GetBestCandidate()) {
            const ScoreEntry best = o->m_RankList.front();
            o->m_MatchValue = best.Score;
            AssignCandidate(record, o);
            RemoveCandidate(o, best.Item);
        }
        return;
    }
    AssignDistinctCandidates(record);
}

void CQuerySession::AssignDistinctCandidates(CDBRecord& record) {
    const int n = GetObjectCount();
    if (n == 0) return;
    record.InitMatches(n);
    const size_t positions = record.m_ObjDescriptions.size();

    // Room kept from record to record.
    struct Waiting {
        double score;
        size_t index;
    };
    static thread_local std::vector<CSObject*> objects;
    static thread_local std::vector<char> taken;
    static thread_local std::vector<int> own;
    static thread_local std::vector<size_t> head; // the first entry of each list not passed over
    static thread_local std::vector<Waiting> heap;
    objects.clear();
    for (const auto& o : m_ObjectList)
        objects.push_back(o.get());
    taken.assign(positions, 0);
    own.assign(objects.size(), -1);
    head.assign(objects.size(), 0);
    heap.clear();
    const auto front = [](CSObject* o, size_t& at) -> const ScoreEntry* {
        const auto& list = o->m_RankList;
        while (at < list.size() && taken[static_cast<size_t>(list[at].Item)])
            ++at;
        return at < list.size() ? &list[at] : nullptr;
    };
    const auto later = [](const Waiting& a, const Waiting& b) {
        return a.score < b.score || (a.score == b.score && a.index > b.index);
    };
    for (size_t i = 0; i < objects.size(); ++i) {
        const CSObject* o = objects[i];
        if (!o->m_Active || o->m_Assigned || o->m_RankList.empty()) continue;
        if (o->m_RankList.front().Score > 0.0) heap.push_back({o->m_RankList.front().Score, i});
    }
    std::make_heap(heap.begin(), heap.end(), later);
    while (!heap.empty()) {
        std::pop_heap(heap.begin(), heap.end(), later);
        const Waiting w = heap.back();
        heap.pop_back();
        CSObject* o = objects[w.index];
        const ScoreEntry* best = front(o, head[w.index]);
        if (!best || !(best->Score > 0.0)) continue;
        if (best->Score != w.score) {
            heap.push_back({best->Score, w.index});
            std::push_heap(heap.begin(), heap.end(), later);
            continue;
        }
        const ScoreEntry chosen = *best;
        // AssignCandidate takes the front of the list: the entries passed
        // over leave it first.
        o->m_RankList.erase(o->m_RankList.begin(),
                            o->m_RankList.begin() + static_cast<std::ptrdiff_t>(head[w.index]));
        head[w.index] = 0;
        o->m_MatchValue = chosen.Score;
        AssignCandidate(record, o);
        own[w.index] = chosen.Item;
        taken[static_cast<size_t>(chosen.Item)] = 1;
    }
    for (size_t i = 0; i < objects.size(); ++i)
        std::erase_if(objects[i]->m_RankList,
                      [&](const ScoreEntry& e) { return e.Item != own[i] && taken[static_cast<size_t>(e.Item)]; });
}

void CQuerySession::ApplyAssignmentThreshold(CDBRecord& record) {
    const double bound = m_Query.m_ObjAssessThreshold / 90.0;
    for (const auto& o : m_ObjectList) {
        if (!o->m_Active) {
            o->m_MatchValue = 0.0;
            record.SetObjSim(record.GetMatch(o->m_ID), 0.0);
        } else if (!(o->m_MatchValue > bound)) {
            record.SetMatch(o->m_ID, -1);
        }
    }
}

double CQuerySession::ComputeScale(CDBRecord& record) {
    CQueryScope scope(*this);
    record.m_Scale = 1.0;
    if (m_ObjectList.empty() || record.m_ObjDescriptions.empty()) return 1.0;
    const CQuerySketch::SizeMeans& sketch = scope.Sketch().Means();
    double lengths = 0.0;
    double areas = 0.0;
    int k = 0;
    int l = 0;
    for (const CObjDescription& d : std::as_const(record.m_ObjDescriptions)) {
        const double total = TotalOf(d);
        if (!(total > 0.0)) continue;
        if (d.Type == ObjLine) {
            lengths += total;
            ++k;
        } else if (d.Type == ObjRegion) {
            areas += total;
            ++l;
        }
    }
    const double storedLength = k > 0 ? lengths / k : 0.0;
    const double storedArea = l > 0 ? areas / l : 0.0;
    double b = 0.0;
    double d = 0.0;
    double c = 0.0;
    double e = 0.0;
    if (storedLength > 0.0 && sketch.length > 0.0) {
        b = sketch.lines + k;
        d = sketch.length / storedLength;
    }
    if (storedArea > 0.0 && sketch.area > 0.0) {
        c = sketch.regions + l;
        e = std::sqrt(sketch.area / storedArea);
    }
    if (b + c > 0.0) {
        record.m_Scale = Usable((b * d + c * e) / (b + c));
        return record.m_Scale;
    }
    record.m_Scale = 1.0;
    return 1.0;
}

double CQuerySession::GetScale(CDBRecord& record) {
    CQueryScope scope(*this);
    if (record.m_ObjDescriptions.empty() || m_ObjectList.empty()) {
        ShowMessage(NoStoredObjectsText);
        return 1.0;
    }
    double areaRatios = 0.0;
    double lengthRatios = 0.0;
    int r = 0;
    int l = 0;
    for (CSObject* o : scope.Sketch().Objects()) {
        if (!o->m_Active) continue;
        const int entry = record.GetMatch(o->m_ID);
        if (entry == -1) continue;
        const CObjDescription* s = record.GetObjDescrPtr(entry);
        if (!s) continue;
        const double total = TotalOf(*s);
        if (o->m_Type == ObjLine && s->Type == ObjLine) {
            const double length = o->GetDescrLength();
            if (length > 0.0 && total > 0.0) {
                lengthRatios += length / total;
                ++l;
            }
        } else if (o->m_Type == ObjRegion && s->Type == ObjRegion) {
            const double area = o->GetArea();
            if (area > 0.0 && total > 0.0) {
                areaRatios += area / total;
                ++r;
            }
        }
    }
    if (r + l == 0) {
        record.m_Scale = 1.0;
        return 1.0;
    }
    // Each kind is averaged over its own pairs; a kind without pairs adds
    // nothing.
    const double areaPart = r > 0 ? r * std::sqrt(areaRatios / r) : 0.0;
    const double lengthPart = l > 0 ? l * (lengthRatios / l) : 0.0;
    record.m_Scale = Usable((areaPart + lengthPart) / (r + l));
    return record.m_Scale;
}

int CQuerySession::ReAssociateDBObjects() {
    if (m_DBRecords.empty()) {
        ShowMessage(ReassociateNoRecordsText);
        return 0;
    }
    CQueryScope scope(*this);
    for (CDBRecord& record : m_DBRecords) {
        GetScale(record);
        if (record.m_KeyArray.empty()) ShowMessage(EmptyKeyArrayText);
        if (!record.m_Selected) continue;
        StepProgressBar();
        for (int i = 0; i < record.GetMatchCount(); ++i) {
            CSObject* o = scope.Sketch().FindByNumber(i);
            if (!o) continue;
            CObjDescription* stored = record.GetObjDescrPtr(record.GetMatch(i));
            double value = 0.0;
            if (o->m_Active && stored) {
                value = GetGeometrySimilarity(&o->m_Description, stored, record.m_Scale, 1);
                // As the ranking does, a value out of range is no match.
                if (!IsScore(value)) value = 0.0;
            }
            o->m_MatchValue = value;
            if (stored) stored->ObjSim = value;
        }
        ApplyAssignmentThreshold(record);
        ComputeGeometrySimilarity(record);
        GetScale(record);
    }
    return 1;
}
