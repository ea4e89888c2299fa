/*
 * Scores how alike two sketches are from the types and centres of their line and region objects. A
 * document is first reduced to a list of these; BaselineCost then normalises both lists, fills a
 * square cost matrix and sums the entries AssignRows picks. No state is kept between calls, so one
 * sketch's list can be set against many stored ones in whatever order.
 */
#include "retrieval/Baseline.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "document/PendrixDoc.h"

std::vector<SeenObject> RecognisedObjects(CPendrixDoc& doc) {
    std::vector<SeenObject> seen;
    for (const auto& o : doc.Sketch().Objects()) {
        if (o->m_Type != ObjLine && o->m_Type != ObjRegion) continue;
        const CPoint c = o->GetCenter();
        seen.push_back({o->m_Type, static_cast<double>(c.x), static_cast<double>(c.y)});
    }
    return seen;
}

namespace {

std::vector<SeenObject> Normalised(std::vector<SeenObject> objects) {
    if (objects.empty()) return objects;
    double mx = 0, my = 0;
    for (const SeenObject& o : objects) {
        mx += o.x;
        my += o.y;
    }
    mx /= objects.size();
    my /= objects.size();
    double spread = 0;
    for (const SeenObject& o : objects)
        spread += (o.x - mx) * (o.x - mx) + (o.y - my) * (o.y - my);
    spread = std::sqrt(spread / objects.size());
    // Centres at x 0 and 10 on one height have mean 5 and spread 5 and become -1 and 1. A single
    // object, or several on one point, has spread 0; dividing by 1 instead puts them on the
    // origin.
    if (spread <= 0) spread = 1;
    for (SeenObject& o : objects) {
        o.x = (o.x - mx) / spread;
        o.y = (o.y - my) / spread;
    }
    return objects;
}

} // namespace

double BaselineCost(const std::vector<SeenObject>& sketch, const std::vector<SeenObject>& stored) {
    const std::vector<SeenObject> a = Normalised(sketch);
    const std::vector<SeenObject> b = Normalised(stored);
    const size_t n = std::max(a.size(), b.size());
    if (n == 0) return 0;
    // Rows beyond a and columns beyond b stand for "no partner"; objects of
    // different types never pair (it costs what leaving both alone costs).
    std::vector<std::vector<double>> cost(n, std::vector<double>(n, Unpaired));
    // Three objects against two give n = 3, and the row or column too many keeps 0.5 throughout. A
    // pair never costs more than 1, the price of two objects left alone.
    for (size_t i = 0; i < a.size(); ++i)
        for (size_t j = 0; j < b.size(); ++j)
            cost[i][j] = a[i].type == b[j].type
                             ? std::min(std::hypot(a[i].x - b[j].x, a[i].y - b[j].y), 2 * Unpaired)
                             : 2 * Unpaired;
    const std::vector<int> assigned = AssignRows(cost);
    double sum = 0;
    for (size_t i = 0; i < n; ++i)
        sum += cost[i][static_cast<size_t>(assigned[i])];
    return sum;
}

std::vector<int> AssignRows(const std::vector<std::vector<double>>& cost) {
    // Potentials u (rows) and v (columns); p[j] the row assigned to column j,
    // 1-based with 0 as the free row being placed.
    const size_t n = cost.size();
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> u(n + 1, 0), v(n + 1, 0);
    std::vector<size_t> p(n + 1, 0), way(n + 1, 0);
    for (size_t i = 1; i <= n; ++i) {
        p[0] = i;
        size_t j0 = 0;
        std::vector<double> minv(n + 1, inf);
        std::vector<bool> used(n + 1, false);
        // Grows a tree of cheapest reduced costs from the free row until it reaches a column
        // without a row. The potentials move by delta at each step, so the columns already in the
        // tree stay tight.
        do {
            used[j0] = true;
            const size_t i0 = p[j0];
            double delta = inf;
            size_t j1 = 0;
            for (size_t j = 1; j <= n; ++j) {
                if (used[j]) continue;
                const double cur = cost[i0 - 1][j - 1] - u[i0] - v[j];
                if (cur < minv[j]) {
                    minv[j] = cur;
                    way[j] = j0;
                }
                if (minv[j] < delta) {
                    delta = minv[j];
                    j1 = j;
                }
            }
            for (size_t j = 0; j <= n; ++j) {
                if (used[j]) {
                    u[p[j]] += delta;
                    v[j] -= delta;
                } else {
                    minv[j] -= delta;
                }
            }
            j0 = j1;
        } while (p[j0] != 0);
        // Walks back along way, handing each column the row of the one before it; column 0 ends
        // the walk.
        do {
            const size_t j1 = way[j0];
            p[j0] = p[j1];
            j0 = j1;
        } while (j0 != 0);
    }
    std::vector<int> row(n, 0);
    for (size_t j = 1; j <= n; ++j)
        if (p[j] > 0) row[p[j] - 1] = static_cast<int>(j - 1);
    return row;
}
