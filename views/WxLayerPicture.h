#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/Canvas.h"
#include "presentation/SketchPainter.h"

class CLayerPictureJob;
class CLayerRecord;
class CWxCanvas;
typedef struct _cairo_surface cairo_surface_t;

// A picture of a layer of the sketch view (CSketchPainter's buffers), kept
// for the screen's memory contexts that draw through cairo without scaling
// (the back buffer of the sketch window): the layer is drawn once on a
// surface of its own, transparent where nothing is drawn, and put over the
// painting from there while nothing that it shows changes. Without
// anti-aliasing every pixel the layer draws is wholly its colour, so the
// picture gives the pixels that drawing the layer there gives; a picture
// drawn on the threads is put there by the runs of its opaque pixels,
// which its thread notes (KeepSurfaceSpans).
//
// A new picture is drawn from a record of the layer's lines
// (CLayerRecord), kept while the key stays, on a thread of its own
// (CLayerPictureJob) begun before the layers under it are painted; for a
// new key that thread makes the record first, which the painting waits for
// where it shows the picture (the layer is read no more after that): the
// parts in runs, one a thread, put together in order, the runs cut where
// the last picture's parts cost alike. As many threads as the relations'
// values are computed on (m_RelationThreads), one a core standing for one
// a core beside the painting thread, unless the picture is given its own
// number. A layer that draws more than lines of solid pens, or a
// canvas that draws lines otherwise than by default, has its picture drawn
// in one piece on the painting thread instead. The runs' surfaces (a
// window's worth each) are kept until Clear.
//
// Scrolled, the picture is moved: when the new mapping differs from the
// picture's only in its origins and puts every point of the layer the same
// whole number of pixels away, its pixels are moved and the strips that
// come into view drawn anew (ShiftLayerPicture), with the pixels a new picture
// has.
//
// The painting waits for the picture, unless it is told whom to call when
// one is done (SetWhenDrawn): then it waits only so long after the
// painting began, and a picture that takes longer is shown when it is done,
// by the painting that call brings about; meanwhile the painting shows the
// last picture of the same key moved where the window moved it, or none.
class CWxLayerPicture : public ISketchLayerPicture {
public:
    CWxLayerPicture();
    ~CWxLayerPicture() override;
    CWxLayerPicture(const CWxLayerPicture&) = delete;
    CWxLayerPicture& operator=(const CWxLayerPicture&) = delete;

    bool Show(Canvas& dc, uint64_t key, size_t parts,
              const std::function<void(Canvas& layer, size_t first, size_t last)>& paint) override;
    void Begin(Canvas& dc, uint64_t key, size_t parts,
               const std::function<void(Canvas& layer, size_t first, size_t last)>& paint) override;
    // A painting that stopped before its Show: the next one begins anew,
    // and the record of the layer being made is waited for.
    void Abandon() override;
    // The picture dropped, and the memory it was drawn with.
    void Clear();
    // The picture dropped, and the record of the layer: it is drawn anew
    // when it is shown next, with the memory of the last one.
    void Invalidate();
    // How often the layer was drawn into a new picture.
    int TimesDrawn() const { return m_TimesDrawn; }
    // How often the picture was moved to a mapping that puts the layer
    // whole pixels away, and only what came into view drawn.
    int TimesMoved() const { return m_TimesMoved; }
    // The threads a new picture is drawn on: 0 one per processor core but
    // the painting thread's, -1 (the default) as the setting says (its 0
    // the same).
    void SetThreads(int threads) { m_Threads = threads; }
    // The threads the last new picture was drawn on.
    unsigned ThreadsUsed() const { return m_ThreadsUsed; }
    // done is called, on another thread, when a picture the painting did
    // not wait for is done; the painting waits for one at most wait after
    // it began. Without done (the default) it waits until the picture is
    // done.
    void SetWhenDrawn(std::function<void()> done,
                      std::chrono::steady_clock::duration wait = std::chrono::milliseconds(10));
    // How long a painting waits for a picture when done is given.
    void SetWait(std::chrono::steady_clock::duration wait) { m_Wait = wait; }
    // Whether a picture is being drawn that no painting has shown yet.
    bool Pending() const { return m_Job != nullptr; }
    // Waits until that picture is done.
    void WaitUntilDrawn();
    // Whether a painting showed the layer without the picture it was to
    // show, and no painting has shown the whole of that picture since.
    bool NotYetShown() const { return m_NotYetShown; }

private:
    friend class CWxCanvas;
    // The values a picture is drawn with.
    struct Values {
        uint64_t key = 0;
        Mapping mapping;
        int width = 0, height = 0;
        // The canvas's way of drawing lines, and whether it moves them onto
        // the pixels' centres.
        unsigned options = 0;
        bool operator==(const Values&) const = default;
        // The same layer on a like context, the mapping aside.
        bool SameLayer(const Values& o) const {
            return key == o.key && width == o.width && height == o.height && options == o.options;
        }
    };
    // Makes sure the picture with these values is kept or being drawn: a
    // picture being drawn with others is stopped, and one begun from the
    // record of the layer (made with paint where the key is new). Without
    // a record, or on a canvas that draws lines otherwise, it is drawn here
    // with the canvas's own drawing. False when its surface cannot be made.
    bool Want(CWxCanvas& canvas, const Values& values, size_t parts,
              const std::function<void(Canvas&, size_t, size_t)>& paint);
    // The picture being drawn stopped, and its surfaces kept for the next.
    void StopJob();
    // Where the picture being drawn records the layer: waits until it is
    // recorded, and keeps the record (the job calls paint no more).
    void KeepJobRecord();
    // The picture being drawn, done, made the one kept; where it could not
    // be drawn, it is drawn here with the canvas's own drawing. False when
    // its surface cannot be made.
    bool TakeJob(CWxCanvas& canvas, size_t parts, const std::function<void(Canvas&, size_t, size_t)>& paint);
    // A surface of the size from those kept (cleared when asked), or a new
    // one; null when none can be made.
    cairo_surface_t* SpareSurface(int width, int height, bool clear);

    void* m_Surface = nullptr; // the cairo surface of the picture kept
    Values m_Values;
    int m_TimesMoved = 0;
    int m_TimesDrawn = 0;
    int m_Threads = -1;
    unsigned m_ThreadsUsed = 0;
    // The record of the layer, under its key.
    std::shared_ptr<const CLayerRecord> m_Record;
    uint64_t m_RecordKey = 0;
    size_t m_RecordParts = 0;
    bool m_Recorded = false;
    // The picture being drawn, its values, and the surface it is drawn on.
    std::unique_ptr<CLayerPictureJob> m_Job;
    Values m_JobValues;
    size_t m_JobParts = 0;
    // Whether the job records the layer, and its record is not kept yet.
    bool m_JobRecording = false;
    void* m_JobSurface = nullptr;
    // Whom to call when a picture is done, and how long a painting waits.
    std::function<void()> m_WhenDrawn;
    std::chrono::steady_clock::duration m_Wait{};
    // When the painting that began the picture began.
    std::chrono::steady_clock::time_point m_PaintStart;
    bool m_Begun = false;
    bool m_NotYetShown = false;
    // The surfaces of the runs, kept for the next picture, and where the
    // last picture's parts cost their time (CLayerRuns::Profile).
    std::vector<cairo_surface_t*> m_Spare;
    std::vector<std::pair<double, double>> m_Profile;
};
