// The FlashPix preview: the imaging kit's picture narrowed to the kit's FlashPix kinds.
// The kit here reads no FlashPix file, so every file loads as an empty graphic.
#pragma once

#include "desktop/common/graphics/image_graphics.h"

class TGraphicFPX : public TGraphicIK5 {
public:
    static const vcl::TGraphicClassInfo ClassInfo;
    vcl::TGraphicClass ClassType() const override { return &ClassInfo; }
    TGraphicFPX();
    // "fpx", "FlashPix ファイル", raster.
    static void RegisterFormats();
};
