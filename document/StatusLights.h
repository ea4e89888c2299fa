// The rules of the three status lights (LightState values, PendrixDoc.h):
// what the objects, relations and database lights show for a sketch with
// nonText objects that are not text, analysed of them analysed (a line object
// with kernels, a region object with regions), the given number of
// relations and of loaded database records, and whether objects or
// relations were processed again since the last query.
#pragma once

struct StatusLightValues {
    int objects = 1;
    int relations = 1;
    int database = 1;
    bool operator==(const StatusLightValues&) const = default;
};

StatusLightValues ComputeStatusLights(int nonText, int analysed, int relations, int records, int reprocessed);
