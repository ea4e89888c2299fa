#include "views/WxLayerPicture.h"

#include <algorithm>
#include <thread>

#include <cairo.h>
#include <wx/gdicmn.h>

#include "settings/Settings.h"
#include "views/LayerPictureWork.h"
#include "views/WxCanvas.h"

CWxLayerPicture::CWxLayerPicture() = default;

CWxLayerPicture::~CWxLayerPicture() {
    Clear();
}

bool CWxLayerPicture::Show(Canvas& dc, uint64_t key, size_t parts,
                           const std::function<void(Canvas& layer, size_t first, size_t last)>& paint) {
    auto* canvas = dynamic_cast<CWxCanvas*>(&dc);
    return canvas && canvas->ShowLayerPicture(*this, key, parts, paint);
}

void CWxLayerPicture::Begin(Canvas& dc, uint64_t key, size_t parts,
                            const std::function<void(Canvas& layer, size_t first, size_t last)>& paint) {
    if (auto* canvas = dynamic_cast<CWxCanvas*>(&dc)) canvas->BeginLayerPicture(*this, key, parts, paint);
}

void CWxLayerPicture::SetWhenDrawn(std::function<void()> done, std::chrono::steady_clock::duration wait) {
    // A picture being drawn calls what it was given.
    StopJob();
    m_WhenDrawn = std::move(done);
    m_Wait = wait;
}

void CWxLayerPicture::WaitUntilDrawn() {
    if (m_Job) m_Job->Wait();
}

cairo_surface_t* CWxLayerPicture::SpareSurface(int width, int height, bool clear) {
    for (auto it = m_Spare.begin(); it != m_Spare.end(); ++it)
        if (cairo_image_surface_get_width(*it) == width && cairo_image_surface_get_height(*it) == height) {
            cairo_surface_t* surface = *it;
            m_Spare.erase(it);
            if (clear) ClearSurface(surface);
            return surface;
        }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    SetSurfaceDrawn(surface, 0, 0, 0, 0);
    return surface;
}

bool CWxLayerPicture::Want(CWxCanvas& canvas, const Values& values, size_t parts,
                           const std::function<void(Canvas&, size_t, size_t)>& paint) {
    if (m_Job) {
        if (m_JobValues == values) return true;
        StopJob();
    }
    if (m_Surface && m_Values == values) return true;
    // The layer's lines, kept while its key stays; a new key's are recorded
    // by the job, on its thread.
    const bool recorded = m_Recorded && m_RecordKey == values.key && m_RecordParts == parts;
    // Drawn on the threads where they draw as the canvas draws.
    constexpr unsigned Default = 7;
    if ((recorded && !m_Record) || (values.options & Default) != Default)
        return canvas.DrawLayerPicture(*this, values.key, wxSize(values.width, values.height), values.options, parts,
                                       paint);
    // Cleared, or copied over, by the job.
    cairo_surface_t* target = SpareSurface(values.width, values.height, false);
    if (!target) return false;
    // Moved from the picture kept where only the mapping's origins differ;
    // one of the same layer is kept to be shown until the new one is done.
    const bool sameLayer = m_Surface && m_Values.SameLayer(values);
    const bool movable = sameLayer && m_Values.mapping.windowExt == values.mapping.windowExt &&
                         m_Values.mapping.viewportExt == values.mapping.viewportExt;
    if (m_Surface && !sameLayer) {
        m_Spare.push_back(static_cast<cairo_surface_t*>(m_Surface));
        m_Surface = nullptr;
    }
    // One a core stands for one a core beside the painting thread, which
    // paints the layers under the picture meanwhile: threads on each core
    // would take turns with it and slow the frame.
    int asked = m_Threads >= 0 ? m_Threads : GetSettings().m_RelationThreads;
    if (asked == 0) asked = static_cast<int>(std::max(std::thread::hardware_concurrency(), 2u)) - 1;
    CLayerPictureJob::Values job;
    job.target = target;
    job.from = movable ? static_cast<cairo_surface_t*>(m_Surface) : nullptr;
    job.fromMapping = m_Values.mapping;
    job.mapping = values.mapping;
    job.offset = (values.options & 8) != 0;
    job.maxPenWidth = ISketchLayerPicture::MaxPenWidth;
    job.threads = static_cast<unsigned>(std::max(asked, 0));
    job.threadsByPieces = true;
    job.profile = m_Profile;
    job.spare = std::exchange(m_Spare, {});
    if (recorded) {
        job.record = m_Record;
    } else {
        job.paint = paint;
        job.parts = parts;
    }
    job.done = m_WhenDrawn;
    m_JobSurface = target;
    m_JobValues = values;
    m_JobParts = parts;
    try {
        m_Job = std::make_unique<CLayerPictureJob>(std::move(job));
    } catch (...) {
        m_Spare.push_back(target);
        m_JobSurface = nullptr;
        throw;
    }
    m_JobRecording = !recorded;
    return true;
}

void CWxLayerPicture::KeepJobRecord() {
    if (!m_Job || !m_JobRecording) return;
    m_JobRecording = false;
    m_Record = m_Job->WaitRecorded();
    m_RecordKey = m_JobValues.key;
    m_RecordParts = m_JobParts;
    m_Recorded = true;
}

void CWxLayerPicture::StopJob() {
    if (!m_Job) return;
    m_Job->Stop();
    KeepJobRecord();
    for (cairo_surface_t* surface : m_Job->TakeSpare())
        m_Spare.push_back(surface);
    m_Spare.push_back(static_cast<cairo_surface_t*>(m_JobSurface));
    m_JobSurface = nullptr;
    m_Job.reset();
}

bool CWxLayerPicture::TakeJob(CWxCanvas& canvas, size_t parts,
                              const std::function<void(Canvas&, size_t, size_t)>& paint) {
    KeepJobRecord();
    std::unique_ptr<CLayerPictureJob> job = std::move(m_Job);
    job->Wait();
    for (cairo_surface_t* surface : job->TakeSpare())
        m_Spare.push_back(surface);
    auto* drawn = static_cast<cairo_surface_t*>(std::exchange(m_JobSurface, nullptr));
    if (!job->Ok()) {
        // What the threads could not draw is drawn here.
        m_Spare.push_back(drawn);
        return canvas.DrawLayerPicture(*this, m_JobValues.key, wxSize(m_JobValues.width, m_JobValues.height),
                                       m_JobValues.options, parts, paint);
    }
    if (m_Surface) m_Spare.push_back(static_cast<cairo_surface_t*>(m_Surface));
    m_Surface = drawn;
    m_Values = m_JobValues;
    m_ThreadsUsed = job->Threads();
    if (job->Moved()) {
        ++m_TimesMoved;
    } else {
        ++m_TimesDrawn;
        // The next picture's runs are cut by what these cost.
        if (std::vector<std::pair<double, double>> profile = job->Profile(); !profile.empty())
            m_Profile = std::move(profile);
    }
    return true;
}

void CWxLayerPicture::Abandon() {
    m_Begun = false;
    // No thread reads the layer after the painting.
    KeepJobRecord();
}

void CWxLayerPicture::Invalidate() {
    StopJob();
    if (m_Surface) m_Spare.push_back(static_cast<cairo_surface_t*>(m_Surface));
    m_Surface = nullptr;
    m_Record.reset();
    m_Recorded = false;
}

void CWxLayerPicture::Clear() {
    Invalidate();
    for (cairo_surface_t* surface : m_Spare)
        cairo_surface_destroy(surface);
    m_Spare.clear();
}
