// A GEOS context for the oracle tests, owning its handle, with the geometry
// holder and the few queries every oracle test asks.
#pragma once

#include <geos_c.h>

#include <memory>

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
    double Distance(const GEOSGeometry* a, const GEOSGeometry* b) const {
        double d = 0;
        GEOSDistance_r(m_Ctx, a, b, &d);
        return d;
    }

protected:
    GEOSContextHandle_t m_Ctx;
};
