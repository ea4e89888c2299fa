// The background image of a sketch and the small sketch-wide utilities.
#include "document/BackgroundImage.h"

#include <algorithm>
#include <cstdlib>

#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"
#include "geometry/TextHelpers.h"
#include "platform/DibProcessor.h"
#include "platform/Messages.h"

// Takes sx and sy as positive sizes and returns a negative height. In a 1000 x 800 document an
// image of 400 x 200 units is centred at x = 601 * 0.5 = 300 and y = 601 * -0.5 = -300, the casts
// cutting off the fraction. The y origin is negative because the page runs down from 0.
ImagePlacement PlaceBackgroundImage(int widthPx, int heightPx, int sx, int sy, int docX, int docY) {
    ImagePlacement p{};
    p[PlaceWidthPx] = widthPx;
    p[PlaceHeightPx] = heightPx;
    if (sx < docX && sy < docY) {
        p[PlaceOriginX] = static_cast<int>((docX - sx + 1) * 0.5);
        p[PlaceOriginY] = static_cast<int>((docY - sy + 1) * -0.5);
        p[PlaceWidthLP] = sx;
        p[PlaceHeightLP] = -sy;
        return p;
    }
    // Too large: the axis on which the image exceeds the document by the
    // larger whole factor is filled, the other keeps the image's aspect.
    const int kx = docX > 0 ? sx / docX : 0;
    // Whole-number factors: 2500 x 900 units in 1000 x 800 gives kx = 2 and ky = 1, so the width
    // is filled and the height becomes -(900 * 1000 / 2500) = -360. A document size of 0 counts as
    // factor 0, which avoids a division by zero.
    const int ky = docY > 0 ? sy / docY : 0;
    if (kx > ky && sx > 0) {
        p[PlaceWidthLP] = docX;
        p[PlaceHeightLP] = -static_cast<int>(static_cast<double>(sy) * docX / sx);
        p[PlaceOriginX] = 0;
        // The height is already negative, so adding it leaves the spare space: 800 - 360 + 1 =
        // 441, and the origin is -220.
        p[PlaceOriginY] = static_cast<int>((docY + p[PlaceHeightLP] + 1) * -0.5);
    } else if (sy > 0) {
        p[PlaceHeightLP] = -docY;
        p[PlaceWidthLP] = static_cast<int>(static_cast<double>(sx) * docY / sy);
        p[PlaceOriginY] = 0;
        p[PlaceOriginX] = static_cast<int>((docX - p[PlaceWidthLP] + 1) * 0.5);
    }
    return p;
}

// Returns 1 only when the image is loaded and placed. An empty name just drops the current image.
// A 0 does not prove that no image is attached, because one that failed to load stays in
// m_pBackgroundImage.
int CPendrixDoc::LoadImage(const std::string& fileName) {
    if (m_pBackgroundImage)
        FreeImage();
    else
        m_ImagePlacement = {};
    if (fileName.empty()) return 0;

    m_pBackgroundImage = std::make_unique<CDibImage>(fileName, nullptr, 0, 0);
    CDibImage& image = *m_pBackgroundImage;
    // Pixel sizes stand in for the logical ones until the view's mapping is known.
    m_ImagePlacement[PlaceWidthPx] = m_ImagePlacement[PlaceWidthLP] = image.GetWidth();
    m_ImagePlacement[PlaceHeightPx] = m_ImagePlacement[PlaceHeightLP] = image.GetHeight();
    if (image.GetWidth() == 0 || image.GetHeight() == 0) {
        // The image stays attached as it is, so that the view does not try
        // (and complain) again at every repaint.
        if (image.m_LastError != DibErrNone)
            ShowMessage("Error in CPendrixDoc::LoadImage()\nThe image could not be loaded from\n" + fileName +
                        "\n" + PicErrorText(image.m_LastError) + " (error " +
                        std::to_string(image.m_LastError) + ")");
        return 0;
    }

    Mapping mapping;
    // Only a view can turn pixels into logical units, so without one the image is released again.
    if (!m_pViews || !m_pViews->GetSketchMapping(mapping)) {
        ShowMessage("Error in CPendrixDoc::LoadImage()\n View ptr is NULL");
        FreeImage();
        return 0;
    }
    // The mapping can yield negative extents because y points up, while the placement compares
    // plain magnitudes; hence the std::abs below.
    const CSize logical = mapping.DPtoLP(CSize(image.GetWidth(), image.GetHeight()));
    const CPendrixApp& app = GetPendrixApp();
    const ImagePlacement placed =
        PlaceBackgroundImage(image.GetWidth(), image.GetHeight(), std::abs(logical.cx), std::abs(logical.cy),
                             app.Settings().DocSizeX, app.Settings().DocSizeY);
    std::copy(placed.begin(), placed.end(), m_ImagePlacement.begin());

    if (app.Settings().SK_GrayScaleChk || app.Settings().SK_BrightnessChk || app.Settings().SK_ReverseColorChk || app.Settings().SK_ColorizeChk) {
        // The effects build on one another in this order, so colorizing together with greyscale
        // tints a picture that is already grey.
        CDibProcessor processor(&image);
        if (app.Settings().SK_GrayScaleChk) processor.Greyscale(1);
        if (app.Settings().SK_BrightnessChk) processor.Brightness(app.Settings().SK_Brightness, -1, -1, -1, -1);
        if (app.Settings().SK_ReverseColorChk) processor.Invert(-1, -1, -1, -1);
        if (app.Settings().SK_ColorizeChk) processor.Tint(-1, -1, -1, -1, static_cast<Color>(app.Settings().SK_ColorizeColor));
    }
    // Raised last, when placement and colours are ready for drawing.
    m_pViews->SetBackgroundFlag(true);
    return 1;
}

void CPendrixDoc::FreeImage() {
    m_pBackgroundImage.reset();
    m_ImagePlacement = {};
    if (m_pViews) m_pViews->SetBackgroundFlag(false);
}

// Only the first attachment counts: the flag is 1 when GetFileType returns 1 for it, and 0 for an
// empty list.
void CPendrixDoc::UpdateAttachmentFlag() {
    int type = 0;
    std::string first = GetMainAttachment();
    GetPendrixApp().m_AttachmentFlag = !m_Attachments.empty() && GetFileType(first, type) == 1 ? 1 : 0;
}

std::string CPendrixDoc::GetMainAttachment() const {
    return m_Attachments.empty() ? std::string() : m_Attachments.front();
}

// Null entries are skipped, and a list without objects gives the zero rectangle.
CRect CPendrixDoc::GetObjectsRect(const std::list<CSObject*>& objects) const {
    CRect all(0, 0, 0, 0);
    bool first = true;
    for (const CSObject* o : objects) {
        if (!o) continue;
        const CRect r = o->m_Rect.NormalizedCopy();
        // The first rectangle replaces the zero start instead of being joined to it; otherwise an
        // object spanning 100 to 200 would give 0 to 200.
        if (first) {
            all = r;
            first = false;
            continue;
        }
        all.Cover(r);
    }
    return all;
}

void CPendrixDoc::RotateSketch(double angle) {
    if (m_Sketch.Objects().empty()) return;
    std::list<CSObject*> all;
    for (const auto& o : m_Sketch.Objects())
        all.push_back(o.get());
    // The centre is taken once, before anything turns, and shared by all objects, so they keep
    // their arrangement. Edges 10 and 21 give 15.
    const CRect r = GetObjectsRect(all);
    const CPoint centre(static_cast<int32_t>((r.left + r.right) * 0.5),
                        static_cast<int32_t>((r.top + r.bottom) * 0.5));
    for (CSObject* o : all)
        o->Rotate(angle, centre);
}

// The objects stay in the sketch and lose their analysis: a line or region goes back to
// unclassified.
void CPendrixDoc::ResetAllObjects() {
    for (const auto& o : m_Sketch.Objects()) {
        // The strokes are not changed by the reset: thinned once, they are
        // not thinned again by the next assessment.
        const int simplified = o->m_Simplified;
        // A label stays a label: the next assessment links it again and
        // never reads its letters as lines or regions.
        o->ResetAnalysis(o->m_Type == ObjText ? ObjText : ObjUnclassified);
        o->m_Simplified = simplified;
        o->m_TMBR.Area = 0.0;
    }
}
