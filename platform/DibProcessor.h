// CDibProcessor: changes the colours of a CDibImage in place (brightness,
// inversion, grey scale, tint), for the image preferences of the background
// image and of the result browser's record images.
//
// The rectangle arguments are pixels of the image, y counted from the top
// row; -1 means the image edge (CDibImage::ClipRect).
#pragma once

#include "platform/Canvas.h"
#include "platform/DibImage.h"

class CDibProcessor {
public:
    explicit CDibProcessor(CDibImage* image = nullptr) : m_pImage(image) {}

    void Attach(CDibImage* image) { m_pImage = image; }

    // Each answers 1 or 0; a non-null image is attached first.
    int Brightness(int percent, int x1 = -1, int y1 = -1, int x2 = -1, int y2 = -1,
                   CDibImage* image = nullptr);
    int Invert(int x1 = -1, int y1 = -1, int x2 = -1, int y2 = -1, CDibImage* image = nullptr);
    int Tint(int x1, int y1, int x2, int y2, Color colour, CDibImage* image = nullptr);
    int Greyscale(int realise, CDibImage* image = nullptr);

    // percent x channel / 100, at most 255; a channel that comes out 0 while
    // brightening becomes the low byte of percent x 255 / 100.
    static void ScaleColor(int percent, int red, int green, int blue, int& outRed, int& outGreen,
                           int& outBlue);

private:
    enum class Op { Brightness, Invert, Tint };
    int Apply(Op op, int percent, Color colour, int x1, int y1, int x2, int y2);

    CDibImage* m_pImage; // not owned; must outlive the operations
};
