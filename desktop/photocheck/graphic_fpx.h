// The FlashPix preview: the imaging kit's picture narrowed to the kit's FlashPix kinds,
// drawn from the resolution nearest the rectangle. A file the kit reports as another kind,
// or a damaged one, loads as an empty graphic.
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
