/*
 * Draws a sketch in back-to-front order, so strokes cover the background image; the document holds
 * the image and its placement, and the painter keeps only the loaded flag.
 */
#include "document/SketchPainter.h"

#include "document/BackgroundImage.h"
#include "document/PendrixApp.h"
#include "document/PendrixDoc.h"

void CSketchPainter::Paint(Canvas& dc, CPendrixDoc& doc) {
    const std::string main = doc.GetMainAttachment();
    if (GetPendrixApp().SK_ShowAttachmentChk && !main.empty()) DrawBackgroundImage(dc, doc, main);
    const CRect clip = dc.GetClipBox().NormalizedCopy();
    for (const auto& o : doc.m_ObjectList) {
        // Objects wholly outside the part being painted are left out; the
        // rectangle is widened by the thickest pen a stroke may have.
        CRect r = o->m_Rect.NormalizedCopy();
        r.InflateRect(100, 100);
        // An empty clip box turns the test off and every object is drawn. Edges that merely meet
        // don't count as overlap: an object spanning 0 to 50 widens to -100 to 150, so a clip
        // starting at 150 skips it and one at 149 draws it.
        if (!clip.IsRectEmpty() &&
            !(r.left < clip.right && clip.left < r.right && r.top < clip.bottom && clip.top < r.bottom))
            continue;
        o->Draw(dc);
    }
}

void CSketchPainter::DrawBackgroundImage(Canvas& dc, CPendrixDoc& doc, const std::string& fileName) {
    // While the document holds no image, each paint tries the load again.
    if (!doc.m_pBackgroundImage) m_ImageLoaded = doc.LoadImage(fileName);
    if (!doc.m_pBackgroundImage || !m_ImageLoaded) return;
    CDibImage& image = *doc.m_pBackgroundImage;
    const ImagePlacement& p = doc.m_ImagePlacement;
    image.RealizePalette(dc);
    image.Draw(dc, p[PlaceOriginX], p[PlaceOriginY], p[PlaceWidthLP], p[PlaceHeightLP], 0, 0);
}
