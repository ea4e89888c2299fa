// The query settings each sketch document carries: the weights and
// thresholds of the similarity, the relation-list method and the folders of
// the database. They are rows 2 to 16 of the configuration file.
#pragma once

#include <string>

struct CQuerySettings {
    int m_SketchCompWeight = 100;   // Weight for Sketch Competeness
    int m_ObjectCompWeight = 100;   // Weight for Object Competeness
    int m_RelationCompWeight = 25;  // Weight for Relation Competeness
    int m_GeometryWeight = 100;     // Geometry Weight (object)
    int m_SemanticWeight = 100;     // Semantic Weight (object)
    int m_TopologyWeight = 100;     // Topology Weight (relation)
    int m_MetricWeight = 100;       // Metric Weight (relation)
    int m_DirectionWeight = 100;    // Direction Weight (relation)
    int m_ObjAssessThreshold = 40;  // Threshold for object assessment
    int m_RecordSimThreshold = 50;  // Similarity threshold for database records
    int m_RLMethod = 1;             // bits of the relation lists that make the active list (0: all)
    int m_VoronoiDepth = 1;
    int m_TimeConstraintLevel = 1;
    std::string m_DBFolder = "database/"; // database folder name, relative to the base folder
    std::string m_BaseFolder;             // base folder, with a trailing separator

    // Every value to its default; the base folder becomes appFolder.
    void SetDefaults(const std::string& appFolder)
    {
        *this = CQuerySettings();
        m_BaseFolder = appFolder;
    }
    // Each value in which now differs from before is taken from now; the
    // others stay as this holds them.
    void TakeChanges(const CQuerySettings& before, const CQuerySettings& now)
    {
        auto take = [&](auto CQuerySettings::*member) {
            if (!(now.*member == before.*member)) this->*member = now.*member;
        };
        take(&CQuerySettings::m_SketchCompWeight);
        take(&CQuerySettings::m_ObjectCompWeight);
        take(&CQuerySettings::m_RelationCompWeight);
        take(&CQuerySettings::m_GeometryWeight);
        take(&CQuerySettings::m_SemanticWeight);
        take(&CQuerySettings::m_TopologyWeight);
        take(&CQuerySettings::m_MetricWeight);
        take(&CQuerySettings::m_DirectionWeight);
        take(&CQuerySettings::m_ObjAssessThreshold);
        take(&CQuerySettings::m_RecordSimThreshold);
        take(&CQuerySettings::m_RLMethod);
        take(&CQuerySettings::m_VoronoiDepth);
        take(&CQuerySettings::m_TimeConstraintLevel);
        take(&CQuerySettings::m_DBFolder);
        take(&CQuerySettings::m_BaseFolder);
    }
    bool operator==(const CQuerySettings&) const = default;
};
