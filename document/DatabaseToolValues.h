// The plain values the database tools exchange with their dialogs: the
// folder the directory selection is preset with and gives back, what the
// random database dialog leaves for Create Random Datasets, and the figures
// of Analyze Datasets. The dialogs' models (presentation/DocumentDialogs.h)
// are built from them and give their results back in them.
#pragma once

#include <string>

// A folder as the directory selection shows it: its name, its full path
// and the folder it lies in (base); the application folder stands in where
// a folder is needed and none is left.
struct FolderChoice {
    std::string m_Name;
    std::string m_Path;
    std::string m_Base;
    std::string m_AppFolder;
};

// What the random database dialog leaves: how far each object may turn,
// grow and move (m_DeltaX, m_DeltaY) and how far the whole sketch may turn
// and grow, the database folder (m_Name in m_MainFolder; m_FullPath without
// a trailing separator), the number of records, whether only to animate,
// and whether the computational limits are those of the current window (1)
// or of the entire document (0).
struct RandomDatasetsChoice {
    double m_ObjectRotation = 0.0;
    double m_SketchRotation = 0.0;
    double m_ObjectScale = 0.0;
    double m_SketchScale = 0.0;
    double m_DeltaX = 0.0;
    double m_DeltaY = 0.0;
    std::string m_FullPath;
    int m_RecordCount = 0;
    int m_AnimateOnly = 0;
    std::string m_MainFolder;
    std::string m_Name;
    int m_CurrentWindow = 1;
};

// The statistics of a database folder that Analyze Datasets finds and its
// dialog shows.
struct CDBAnalysisValues {
    int objectTotal = 0;
    int sketchCount = 0;
    int binaryTotal = 0;
    int voronoiTotal = 0;
    int regionTotal = 0;
    int lineTotal = 0;
    int pointTotal = 0;
    double averageParts = 0.0;
    double averageNeighbours = 0.0;
    double neighboursDeviation = 0.0;
    double linesDeviation = 0.0;
    double objectsDeviation = 0.0;
    double pointsDeviation = 0.0;
    double regionsDeviation = 0.0;
    double binaryDeviation = 0.0;
    double voronoiDeviation = 0.0;
    double partsDeviation = 0.0;
};
