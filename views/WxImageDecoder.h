// The image decoder of the GUI: every picture type the program loads that
// it does not read itself is decoded by the toolkit's image handlers.
#pragma once

#include "platform/ImageLoad.h"

class CWxImageDecoder : public IImageDecoder {
public:
    // Registers the toolkit's image handlers once.
    CWxImageDecoder();
    int Decode(std::span<const uint8_t> bytes, int fileType, DecodedImage& out) override;
};
