// The transparency shape: a clip whose member list holds the shapes drawn with constant
// opacity, the multiply blend or a soft mask, with the mask bitmap and its place.
// Until its compositing drawing comes, the members draw as the clip's do.
#pragma once

#include <memory>

#include "cad/pdfimport/common/bitmap.h"
#include "cad/pdfimport/figure/figregion.h"

class Cfigtransparent : public Cfigclip {
public:
    Cfigtransparent() { kind = kFigTransparent; }
    ~Cfigtransparent() override = default;
    int CopyTo(Cfigcom* target, const Cfigcopytoopt* options) const override;
    Cfigcom* Clone() const override;

    std::int32_t composite = 1;
    // Percent, 0 to 100.
    std::int32_t opacity = 100;
    // 0 normal, 1 multiply.
    std::int32_t blendMode = 0;
    // Whether the mask bitmap holds luminosity rather than alpha.
    std::int32_t luminosity = 0;
    Cwbpos maskOrigin;
    std::unique_ptr<Cwbmp> maskBitmap;
};
