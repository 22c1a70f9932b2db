// The transparency shape: a clip whose member list holds the shapes drawn with constant
// opacity, the multiply blend or a soft mask, with the mask bitmap and its place.
// Until its compositing drawing comes, the members draw as the clip's do.
#pragma once

#include <memory>

#include "cad/pdfimport/common/bitmap.h"
#include "cad/pdfimport/figure/figregion.h"

class Cdrawopt;

// The mixed colour of content over background (colours packed red low, blue high): with
// f the opacity / 100, (1 - f) bg + f fg, fg times bg for blend mode 1.
std::uint32_t fig_blendcolor(std::uint32_t foreground, std::uint32_t background, int blendMode, int opacity);
// A shape's bounds widened by its pen in device units plus one (not for pictures), moved
// by the dimension's offsets, normalised and cut to whole numbers of at least 1.
Cwbrect fig_devicerect(const Cfigcom& shape, const Cdrawopt* options);

class Cfigtransparent : public Cfigclip {
public:
    Cfigtransparent() { kind = kFigTransparent; }
    ~Cfigtransparent() override = default;
    int CopyTo(Cfigcom* target, const Cfigcopytoopt* options) const override;
    Cfigcom* Clone() const override;
    // The content composited over what the device shows: drawn into a capture of the
    // device's pixels, mixed with them by opacity and blend mode, copied back. Composite 0
    // draws the content directly. Under the process-wide lock of the compositing.
    // 0, -201, -31 (figtransp.cpp).
    int DrawBody(HDC hdc, const Cdrawopt* options) override;
    int DrawGrips(HDC, const Cdrawopt*) override { return 0; }
    // The union of the content's device rectangles (figure units, whole numbers).
    Cwbrect GetContentRect(const Cdrawopt* options) const;
    // Clones of the list's shapes moved by (-dx, -dy) drawn until the stop shape; members
    // of composite shapes in their place, groups passed over. 0 or -201.
    static int DrawListOffset(HDC hdc, const Cfigcininfo& list, const Cdrawopt* options, double dx, double dy,
                              const Cfigcom* stop);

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
