// The plain values the database tools exchange with their dialogs: the
// folder the directory selection is preset with and gives back, what the
// random database dialog leaves for Create Random Datasets, and the figures
// of Analyze Datasets. The dialogs' models (presentation/DocumentDialogs.h)
// are built from them and give their results back in them.
#pragma once

#include <string>

// A folder as the directory selection shows it: its name, its full path
// and the folder it lies in (base); appFolder stands in where a folder is
// needed and none is left.
struct FolderChoice {
    std::string name;
    std::string path;
    std::string base;
    std::string appFolder;
};

// What the random database dialog leaves: how far each object may move
// (deltaX, deltaY), turn and grow and how far the whole sketch may, the
// number of records, the database folder (name in mainFolder; fullPath
// without a trailing separator), whether only to animate, and whether the
// computational limits are those of the current window (1) or of the
// entire document (0).
struct RandomDatasetsChoice {
    double objectRotation = 0.0;
    double sketchRotation = 0.0;
    double objectScale = 0.0;
    double sketchScale = 0.0;
    double deltaX = 0.0;
    double deltaY = 0.0;
    std::string fullPath;
    int recordCount = 0;
    int animateOnly = 0;
    std::string mainFolder;
    std::string name;
    int currentWindow = 1;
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
