// The transparency shape: a clip whose member list holds the shapes drawn with constant
// opacity, the multiply blend or a soft mask, with the mask bitmap and its place.
// Until its compositing drawing comes, the members draw as the clip's do.
#pragma once

#include <memory>

#include "cad/pdfimport/common/bitmap.h"
#include "cad/pdfimport/figure/drawopt.h"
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
    ~Cfigtransparent() override { FreeCapture(); }
    int CopyTo(Cfigcom* target, const Cfigcopytoopt* options) const override;
    Cfigcom* Clone() const override;
    // The content composited over what the device shows: drawn into a capture of the
    // device's pixels, mixed with them by opacity and blend mode, copied back. Composite 0
    // draws the content directly. Under the process-wide lock of the compositing.
    // 0, -201, -31 (figtransp.cpp).
    int DrawBody(HDC hdc, const Cdrawopt* options) override;
    int DrawGrips(HDC, const Cdrawopt*) override { return 0; }
    // The "TP=" block of the figure text (figblock.cpp).
    int WriteBlock(Cfigwopt* options, Cfigserialw* output) override;
    int ReadKeyword(Cfigiodfile* reader, Cfigropt* options) override;
    // Content without a clip outline of its own is content too.
    int HasContent() const override { return path.GetCount() > 0 || clipMembers.GetCount() > 0 ? 1 : 0; }
    // The union of the content's device rectangles (figure units, whole numbers).
    Cwbrect GetContentRect(const Cdrawopt* options) const;
    // Clones of the list's shapes moved by (-dx, -dy) drawn until the stop shape; members
    // of composite shapes in their place, groups passed over. 0 or -201.
    static int DrawListOffset(HDC hdc, const Cfigcininfo& list, const Cdrawopt* options, double dx, double dy,
                              const Cfigcom* stop);

    // The print route: a printer cannot be read, so the page as drawn up to this shape is
    // rebuilt in a page bitmap, the content mixed with it there and only the pixels the
    // content drew are put onto the printer (and the page bitmap). 0, -11, -31, -200, -201.
    int printdraw(HDC hdc, const Cfigcininfo* list, Cdrawopt* options);
    // Draws the document's shapes before the stop shape into the options' page bitmap,
    // from where the last call stopped (the page walk's chain state). 0 or -200, -201.
    static int chaindrawaddbg(HDC hdc, Cdrawopt* options, const Cfigcom* stop);
    static int chaindrawbg(HDC background, Cdrawopt* options, const Cfigcom* stop);
    // The capture bitmap of the screen route: a memory context like the device's with a
    // DIB section of the size and bit count. 0 or -201.
    static int l_createbmpfunc(HDC like, int width, int height, int bitCount, Cfigtranshbitmap* out);
    void FreeCapture() { capture.Release(); }
    // The content's first member, an inserted picture, drawn through its extra bitmap as
    // a soft mask; 0 (nothing drawn) when the first member is not a picture; 1 at once
    // while another soft mask is being drawn (the caller then draws plainly).
    int DrawSoftMaskedPicture(HDC hdc, const Cdrawopt* options);

    // The largest page bitmap of the print route, in pixels: a 200-inch page at 600 dpi
    // would take gigabytes for its three bitmaps.
    static constexpr long long kMaxPagePixels = 64LL << 20;

    std::int32_t composite = 1;
    // Percent, 0 to 100.
    std::int32_t opacity = 100;
    // 0 normal, 1 multiply.
    std::int32_t blendMode = 0;
    // Whether the mask bitmap holds luminosity rather than alpha.
    std::int32_t luminosity = 0;
    Cwbpos maskOrigin;
    std::unique_ptr<Cwbmp> maskBitmap;
    // While a picture with a soft mask prints: that picture (not owned).
    Cfigcom* softMaskedPicture = nullptr;

private:
    struct PrintState;
    struct MaskJob;
    int DrawMaskBitmap(HDC hdc, Cdrawopt* options);
    int DrawMasked(HDC hdc, Cdrawopt* options, MaskJob& job);
    int SoftMaskOnDevice(HDC hdc, const Cdrawopt* options, MaskJob& job);
    int printdrawmainso(HDC hdc, Cdrawopt* options, PrintState* state);
    int printdrawmainsodic(HDC hdc, Cdrawopt* options, PrintState* state);
    int softmaskprint(HDC hdc, Cdrawopt* options, PrintState* state, MaskJob& job);
    int print_softmask(HDC hdc, Cdrawopt* options);
    int print_softmaskdic(HDC hdc, Cdrawopt* options);
    int PrintSoftMaskAtDevice(HDC hdc, Cdrawopt* options, MaskJob& job);
    int printdrawprep(HDC hdc, const Cfigcininfo* list, Cdrawopt* options, PrintState* state);
    int printdrawmain(HDC hdc, Cdrawopt* options, PrintState* state);
    void printdrawend(HDC hdc, Cdrawopt* options, PrintState* state);
    int printdrawmaintr(HDC hdc, Cdrawopt* options, PrintState* state);
    int alltransprint(HDC hdc, const Cfigcininfo& list, Cdrawopt* options, PrintState* state);
    int PrintOneShape(HDC hdc, const Cfigcom& shape, Cdrawopt* options, PrintState* state);

    Cfigtranshbitmap capture;
    Cfigtranshbitmap contentWork;
    Cfigtranshbitmap drawnWork;
};
