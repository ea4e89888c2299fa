// The query and the two commands that lead to it. Everything runs inside
// the command: the sketch is brought up to date, the database folder read,
// every record associated, scored and ranked, and the ranked record list
// handed to the result browser. Each way out before the ranking leaves the
// status text empty, no progress bar and the lights recomputed.
#include "database/Query.h"

#include "database/QuerySession.h"
#include "database/Similarity.h"
#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "platform/Clock.h"
#include "platform/MessageOnce.h"
#include "platform/Messages.h"

namespace {

const char* const ReadingText = "Reading and processing the selected database";
const char* const PreviousBarText = "Error in CPendrixDoc::OnQueryButton()\nThere is a previous Progressbar!";
const char* const NothingFoundText = " Sorry! - No matching datasets found ";
const char* const NothingAssociatedText = "Sorry!\nCould not associate any object pairs!";

bool HasSketchView(const IDocumentViews* views) {
    Mapping mapping;
    return views && views->GetSketchMapping(mapping);
}

} // namespace

void CPendrixDoc::OnQuery() {
    if (m_Sketch.CurrentObject() || !m_Sketch.Objects().empty()) OnQueryButton();
}

void CPendrixDoc::OnProcessSketch() {
    if (!m_Sketch.CurrentObject() && m_Sketch.Objects().empty()) return;
    if (m_ObjectsLight != LightGreen) OnUpdateAllObjects();
    if (m_RelationsLight != LightGreen) OnUpdateAllRelations();
}

void CPendrixDoc::PrepareQuery() {
    if (m_Sketch.Objects().empty()) return;
    int objects = 0;
    int relations = 0;
    int database = 0;
    GetPendrixApp().GetStatusLights(objects, relations, database);
    if (objects != LightGreen) OnUpdateAllObjects();
    if (relations != LightGreen) OnUpdateAllRelations();
    for (const auto& o : m_Sketch.Objects())
        o->UpdateDescription();
}

void CPendrixDoc::OnQueryButton() {
    // A window without a sketch still searches: an empty sketch reads the
    // database and then finds no pair to associate.
    if (m_Sketch.Objects().empty() && !m_Sketch.CurrentObject() && !HasSketchView(m_pViews)) return;
    // What is said for every object or record (a text object has no
    // rectangle to describe) is said once for the whole query.
    ScopedMessageOnce once;
    if (m_ObjectsLight != LightGreen) OnUpdateAllObjects();
    if (m_RelationsLight != LightGreen) OnUpdateAllRelations();

    QueryRun run;
    run.StartMs = Clock::ProcessorMs();
    run.StartTime.SetNow();

    AssessObjects();
    PrepareQuery();

    SetStatusLights(0, 0, LightBlue);
    m_Reprocessed = 0;
    if (m_pViews) {
        m_pViews->SetStatusPaneWidth(m_ProgressPaneWidth);
        m_pViews->SetStatusText(ReadingText);
    }
    if (HasProgressBar() || (m_pViews && m_pViews->IsProgressBarShown())) {
        ShowMessage(PreviousBarText);
        DestroyProgressBar();
    }
    CreateProgressBar(100, 1);

    auto abandon = [this](const char* text) {
        // Nothing of an earlier result stands for this query's: a folder
        // without records leaves the record list of the last one otherwise.
        Session().ClearDBRecords();
        Session().SetLastQueryRun(std::nullopt);
        ShowMessage(text);
        if (m_pViews) m_pViews->SetStatusText("");
        DestroyProgressBar();
        RefreshStatusLights();
    };
    if (Session().ReadDB(GetDBFolderPath(), &m_RegionCount, &m_LineCount, &m_PointCount) <= 0) {
        abandon(NothingFoundText);
        return;
    }
    {
        // One query: what the similarities derive of the sketch is derived
        // once for all records, and the descriptions PrepareQuery filled
        // stand as they are (nothing has changed the objects since).
        CQueryScope scope(Session(), !m_Sketch.Objects().empty());
        if (Session().AssociateDBObjects() <= 0) {
            abandon(NothingAssociatedText);
            return;
        }
        Session().SelectAllDBRecords(1);
        Session().ComputeSimilarities(1);
        Session().SortDBRecords();
    }

    if (m_pViews) {
        run.ProgressRange = m_pViews->GetProgressRange();
        run.ProgressPosition = m_pViews->GetProgressPosition();
        m_pViews->SetStatusText("");
    }
    DestroyProgressBar();

    run.EndMs = Clock::ProcessorMs();
    run.EndTime.SetNow();
    run.Records = GetDBRecordCount();
    Session().SetLastQueryRun(run);

    // The browser recomputes the lights when it closes; without one the
    // database light would stay blue as if the query still ran.
    if (!m_pViews || !m_pViews->ShowQueryResult(*this, run)) RefreshStatusLights();
}
