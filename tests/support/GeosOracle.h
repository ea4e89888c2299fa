// A GEOS context for the oracle tests, owning its handle, with the geometry
// holder and the few queries every oracle test asks.
#pragma once

#include <geos_c.h>

#include <memory>
#include <vector>

#include "platform/Types.h"

class GeosContext {
public:
    GeosContext() : m_Ctx(GEOS_init_r()) {}
    ~GeosContext() { GEOS_finish_r(m_Ctx); }
    GeosContext(const GeosContext&) = delete;
    GeosContext& operator=(const GeosContext&) = delete;

    struct Deleter {
        GEOSContextHandle_t ctx;
        void operator()(GEOSGeometry* g) const { GEOSGeom_destroy_r(ctx, g); }
    };
    using Geom = std::unique_ptr<GEOSGeometry, Deleter>;

    GEOSContextHandle_t Ctx() const { return m_Ctx; }
    Geom Wrap(GEOSGeometry* g) const { return Geom(g, Deleter{m_Ctx}); }

    Geom Point(double x, double y) const { return Wrap(GEOSGeom_createPointFromXY_r(m_Ctx, x, y)); }
    double Area(const GEOSGeometry* g) const {
        double a = 0;
        GEOSArea_r(m_Ctx, g, &a);
        return a;
    }
    // The faces of a ring of points that may cross itself; an open ring is
    // closed first.
    Geom RingFaces(std::vector<CPoint> ring) const {
        if (ring.front() != ring.back()) ring.push_back(ring.front());
        const unsigned n = static_cast<unsigned>(ring.size());
        GEOSCoordSequence* seq = GEOSCoordSeq_create_r(m_Ctx, n, 2);
        for (unsigned i = 0; i < n; ++i)
            GEOSCoordSeq_setXY_r(m_Ctx, seq, i, ring[i].x, ring[i].y);
        Geom g = Wrap(GEOSGeom_createPolygon_r(m_Ctx, GEOSGeom_createLinearRing_r(m_Ctx, seq), nullptr, 0));
        return Wrap(GEOSMakeValid_r(m_Ctx, g.get()));
    }
    // The area lines enclose: the union of the faces of the lines, noded
    // where they cross.
    Geom Faces(const GEOSGeometry* lines) const {
        Geom noded = Wrap(GEOSUnaryUnion_r(m_Ctx, lines));
        const GEOSGeometry* parts[] = {noded.get()};
        Geom faces = Wrap(GEOSPolygonize_r(m_Ctx, parts, 1));
        return Wrap(GEOSUnaryUnion_r(m_Ctx, faces.get()));
    }
    double CommonArea(const GEOSGeometry* a, const GEOSGeometry* b) const {
        Geom common = Wrap(GEOSIntersection_r(m_Ctx, a, b));
        return Area(common.get());
    }
    double Distance(const GEOSGeometry* a, const GEOSGeometry* b) const {
        double d = 0;
        GEOSDistance_r(m_Ctx, a, b, &d);
        return d;
    }

protected:
    GEOSContextHandle_t m_Ctx;
};
