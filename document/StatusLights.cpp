// The three status lights: how far the sketch is processed. The document
// derives them from what it holds after every edit; long operations turn
// their light blue while they run. The values live in the application (the
// one status bar shows what any document set last) and each document keeps
// its own copy of what it computed.
#include "document/StatusLights.h"

#include <algorithm>

#include "database/QuerySession.h"
#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"

StatusLightValues ComputeStatusLights(int nonText, int analysed, int relations, int records,
                                      int reprocessed) {
    StatusLightValues v;
    if (nonText <= 0)
        v.objects = LightGrey;
    else if (analysed == nonText)
        v.objects = LightGreen;
    else
        v.objects = analysed > 0 ? LightYellow : LightRed;

    if (nonText < 2)
        v.relations = LightGrey;
    else if (relations == 0)
        v.relations = LightRed;
    else
        v.relations = analysed == nonText ? LightGreen : LightYellow;

    if (records > 0)
        v.database = v.objects == LightGreen && v.relations == LightGreen && reprocessed == 0 ? LightGreen
                                                                                              : LightYellow;
    else
        v.database = v.objects == LightGreen ? LightRed : LightGrey;
    return v;
}

// ---- the application's values ----

void CPendrixApp::SetStatusLights(int objects, int relations, int database) {
    const int given[3] = {objects, relations, database};
    for (int k = 0; k < 3; ++k)
        if (given[k] >= LightGrey && given[k] <= LightBlue) m_StatusLights[k] = given[k];
}

void CPendrixApp::GetStatusLights(int& objects, int& relations, int& database) const {
    objects = m_StatusLights[0];
    relations = m_StatusLights[1];
    database = m_StatusLights[2];
}

// ---- the document's ----

int CPendrixDoc::CountProcessedObjects() const {
    return static_cast<int>(std::count_if(m_Sketch.Objects().begin(), m_Sketch.Objects().end(),
                                          [](const auto& o) { return o->HasElements() != 0; }));
}

void CPendrixDoc::SetStatusLights(int objects, int relations, int database) {
    CPendrixApp& app = GetPendrixApp();
    app.SetStatusLights(objects, relations, database);
    if (m_pViews)
        m_pViews->ShowStatusLights(app.m_StatusLights[0], app.m_StatusLights[1], app.m_StatusLights[2], true);
}

void CPendrixDoc::UpdateStatusLights(int direct) {
    const StatusLightValues v = ComputeStatusLights(CountNonTextObjects(), CountProcessedObjects(),
                                                    static_cast<int>(Network().AllRelations().size()),
                                                    GetDBRecordCount(), m_Reprocessed);
    m_ObjectsLight = v.objects;
    m_RelationsLight = v.relations;
    m_DatabaseLight = v.database;
    if (direct != 1) {
        SetStatusLights(v.objects, v.relations, v.database);
        return;
    }
    GetPendrixApp().m_StatusLights = {v.objects, v.relations, v.database};
    if (m_pViews) m_pViews->ShowStatusLights(v.objects, v.relations, v.database, false);
}

void CPendrixDoc::RefreshStatusLights() {
    UpdateStatusLights(0);
}

int CPendrixDoc::GetDBRecordCount() const {
    return static_cast<int>(m_pSession->Records().size());
}
