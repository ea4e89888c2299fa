// The sketch view's display layers that View Configuration switches: each
// 0 or 1, with their values when the view is made.
#pragma once

struct ViewDisplayFlags {
    int m_ShowStrokes = 1;
    int m_ShowText = 1;
    int m_ShowAnnotations = 1;
    int m_ShowObjectInfo = 0;
    int m_ShowDebugInfo = 1;
    int m_ShowSegments = 0;
    int m_ShowOutlineRegions = 0;
    int m_ShowOutlineLines = 0;
    int m_ShowInnerParts = 0;
    int m_ShowVoronoi = 0;
    int m_ShowKernels = 0;
    int m_ShowBuffers = 0;
    bool operator==(const ViewDisplayFlags&) const = default;
};
