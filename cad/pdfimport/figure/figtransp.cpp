/*
 * Draws a group of figures with an opacity and a blend mode, or through a soft mask, onto a
 * screen, a bitmap or a printer. DrawBody chooses the route: a mask bitmap goes to DrawMaskBitmap,
 * a plain group is drawn member by member, a non-printer target is captured and mixed pixel by
 * pixel, and a printer goes through printdraw. The print route does not read the printer back; a
 * page-sized bitmap in the draw options stands in for the paper, and chaindrawaddbg brings it up
 * to the current shape before the mix. That bitmap, the walk's position and the busy flags live in
 * Cdrawopt, so the shapes of a page have to be printed in page order with the same options.
 */
#include "cad/pdfimport/figure/figtransp.h"

#include <algorithm>
#include <functional>
#include <cmath>
#include <cstdint>
#include <new>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/tables.h"
#include "cad/pdfimport/common/wddraw.h"
#include "cad/pdfimport/figure/drawopt.h"
#include "cad/pdfimport/figure/figinsfile.h"
#include "cad/pdfimport/figure/figs.h"
#include "cad/pdfimport/figure/figtext.h"
#include "cad/pdfimport/pdf/wlog.h"

// The base class copies first, and its result is returned as it stands when it failed, when the
// target is not a Cfigtransparent or when the target is this object. The mask bitmap is copied in
// depth, so the two shapes share no pixels afterwards. On -201 the plain fields have been copied
// already.
int Cfigtransparent::CopyTo(Cfigcom* target, const Cfigcopytoopt* options) const {
    const int result = Cfigclip::CopyTo(target, options);
    auto* t = dynamic_cast<Cfigtransparent*>(target);
    if (result < 0 || t == nullptr || t == this) return result;
    t->composite = composite;
    t->opacity = opacity;
    t->blendMode = blendMode;
    t->luminosity = luminosity;
    t->maskOrigin = maskOrigin;
    // The target's old mask goes even when this shape has none; otherwise a copy of an unmasked
    // shape would keep drawing through the former mask.
    t->maskBitmap.reset();
    if (maskBitmap != nullptr) {
        t->maskBitmap.reset(new (std::nothrow) Cwbmp);
        if (t->maskBitmap == nullptr || t->maskBitmap->Copy(*maskBitmap) < 0) {
            fig_recordmemory(__LINE__);
            return -201;
        }
    }
    return 0;
}

Cfigcom* Cfigtransparent::Clone() const {
    const Cfigcopytoopt defaults;
    return fig_clone(*this, &defaults);
}

// ---- Compositing ----

namespace {

// The lock of the compositing: one transparency drawing at a time in the process.
Ccommemlock& CompositingLock() {
    // Made on first use and not deleted, so the lock is still there for drawing that runs while
    // static objects are being destroyed at exit.
    static Ccommemlock* lock = new Ccommemlock;
    return *lock;
}

// Shift 0 gives red, 8 green and 16 blue, the packing that PixelColour produces.
int Channel(std::uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }

}  // namespace

// Mixes each channel as (1 - f) * ground + f * source, where the source is fg itself, or fg times
// bg when blendMode is 1. Opacity is a percentage and has to lie within 0 to 100 for the channels
// to stay in range. With fg 255, bg 0 and opacity 50 a channel becomes 127.5, cut to 127; with
// blendMode 1 the product is 0 and the channel stays 0. The fourth byte of the result is 0.
std::uint32_t fig_blendcolor(std::uint32_t fg, std::uint32_t bg, int blendMode, int opacity) {
    const double f = opacity / 100.0;
    std::uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const double a = Channel(fg, shift) / 255.0, b = Channel(bg, shift) / 255.0;
        const double mixed = (1 - f) * b + f * (blendMode == 1 ? a * b : a);
        out |= static_cast<std::uint32_t>(static_cast<int>(mixed * 255) & 0xFF) << shift;
    }
    return out;
}

// Gives the shape's bounds with the pen margin and the page offset, in whole numbers. The position
// and size are still in figure units, so callers multiply by ScaleX and ScaleY to reach pixels.
// Options, dimension and globals may each be null and then count as scale 1 and no offset.
Cwbrect fig_devicerect(const Cfigcom& shape, const Cdrawopt* options) {
    Cwbrect r;
    shape.GetBoundsRect(&r);
    const Cwddim* d = options != nullptr ? options->dimension : nullptr;
    const Cwdgbl* g = options != nullptr ? options->globals : nullptr;
    if (shape.kind != kFigInsFile) {
        const double sx = d != nullptr ? d->GetScaleX() : 1.0, rx = g != nullptr ? g->resolutionX : 1.0;
        // The margin is the pen width rounded up, scaled, plus 1. A pen of 1.5 with scale 1 and
        // resolution 2 gives 2 * 2 + 1 = 5 on each side.
        const double widen = static_cast<long>(sx * rx * std::ceil(shape.pen.width)) + 1;
        r.Set(r.x - widen, r.y - widen, r.width + 2 * widen, r.height + 2 * widen);
    }
    if (d != nullptr) r.Offset(d->offsetX, d->offsetY);
    r.Normalize();
    const double w = static_cast<long>(r.width), h = static_cast<long>(r.height);
    // A picture gets no pen margin, so the minimum of 1 is what keeps a very thin one from ending
    // with a width or height of 0.
    r.Set(static_cast<long>(r.x), static_cast<long>(r.y), w < 1 ? 1 : w, h < 1 ? 1 : h);
    return r;
}

namespace {

// Joins the rectangles of the shapes in the list and, by recursion, of the members of composite
// shapes, whose own bounds are not asked for. The any flag tells the first rectangle from later
// ones; without it the default rectangle in out would be joined in as well.
void AddContent(const Cfigcininfo& list, const Cdrawopt* options, bool* any, Cwbrect* out) {
    for (Ccindata* node = list.GetFirst(); node != nullptr; node = node->GetNext()) {
        Cfigcom* shape = list.ShapeOf(node);
        if (shape == nullptr || shape->kind == kFigGroup) continue;
        if (shape->GetMembers() != nullptr) {
            AddContent(*shape->GetMembers(), options, any, out);
            continue;
        }
        // A text without an outline gets one built before its bounds are read below; a text whose
        // outline has entries skips the work.
        if (auto* text = shape->AsTextFixed(); text != nullptr && text->outline.GetCount() == 0) {
            Cwddraw engine;
            text->BuildOutline(&engine, nullptr, nullptr, options);
        }
        const Cwbrect r = fig_devicerect(*shape, options);
        if (!*any) {
            *out = r;
            *any = true;
        } else {
            // The far edges are worked out before x and y change, because they are measured from
            // the near corner and would move along with it.
            const double x2 = std::max(out->GetMaxX(), r.GetMaxX()), y2 = std::max(out->GetMaxY(), r.GetMaxY());
            out->x = std::min(out->x, r.x);
            out->y = std::min(out->y, r.y);
            out->SetMax(x2, y2);
        }
    }
}

}  // namespace

// The near edges are held at 0, so the capture in DrawBody does not start left of or above the
// target. A group with nothing to draw gives the default rectangle, and DrawBody then raises the
// size to at least one pixel.
Cwbrect Cfigtransparent::GetContentRect(const Cdrawopt* options) const {
    Cwbrect r;
    bool any = false;
    AddContent(clipMembers, options, &any, &r);
    if (r.x < 0) r.SetMinX(0);
    if (r.y < 0) r.SetMinY(0);
    return r;
}

namespace {

// A shape drawn moved by (-dx, -dy). A clone would not hold a picture's bitmaps, so a
// picture is moved itself for the drawing and put back.
int DrawMoved(Cfigcom& shape, HDC hdc, const Cdrawopt* options, double dx, double dy) {
    if (shape.kind == kFigInsFile) {
        shape.Move(-dx, -dy);
        // The result is kept until the picture has been moved back, so a drawing that fails also
        // leaves the document's picture where it was.
        const int r = shape.DrawBody(hdc, options);
        shape.Move(dx, dy);
        return r;
    }
    // Other shapes are moved as a clone, which leaves the document's shape untouched and is freed
    // on return.
    std::unique_ptr<Cfigcom> clone(shape.Clone());
    if (clone == nullptr) {
        comerr_set(-201, nullptr, __LINE__);
        return -201;
    }
    clone->Move(-dx, -dy);
    return clone->DrawBody(hdc, options);
}

}  // namespace

int Cfigtransparent::DrawListOffset(HDC hdc, const Cfigcininfo& list, const Cdrawopt* options, double dx, double dy,
                                    const Cfigcom* stop) {
    // Walks the list in drawing order and draws the members of a composite shape one by one with
    // the same move, so that shape's own DrawBody is not called. The stop shape itself is not
    // drawn. The first negative result ends the walk and is passed up.
    for (Ccindata* node = list.GetFirst(); node != nullptr; node = node->GetNext()) {
        Cfigcom* shape = list.ShapeOf(node);
        if (shape == stop) return 0;
        if (shape == nullptr || shape->kind == kFigGroup) continue;
        if (shape->GetMembers() != nullptr) {
            const int r = DrawListOffset(hdc, *shape->GetMembers(), options, dx, dy, stop);
            if (r < 0) return r;
            continue;
        }
        const int r = DrawMoved(*shape, hdc, options, dx, dy);
        if (r < 0) return r;
    }
    return 0;
}

namespace {

// Content colour of a pixel of a 24- or 32-bit bitmap, packed red low.
std::uint32_t PixelColour(const unsigned char* p) {
    // The bitmap stores blue, green, red, while the packed value has red lowest like a COLORREF.
    // Bytes 10, 20, 30 become 0x0A141E. The value can therefore go to SetPixel without another
    // swap.
    return static_cast<std::uint32_t>(p[2]) | static_cast<std::uint32_t>(p[1]) << 8 | static_cast<std::uint32_t>(p[0]) << 16;
}
// The inverse of PixelColour. A fourth byte, where the bitmap has one, is left alone, so the 136
// marker is not disturbed.
void SetPixelColour(unsigned char* p, std::uint32_t c) {
    p[2] = static_cast<unsigned char>(c & 0xFF);
    p[1] = static_cast<unsigned char>(c >> 8 & 0xFF);
    p[0] = static_cast<unsigned char>(c >> 16 & 0xFF);
}

// Records the failed copy and returns its code, so a caller can record, clean up and return in one
// expression.
int CopyFault() {
    comerr_set(-31, nullptr, __LINE__);
    comerr_addstr("API", "StretchBlt");
    return -31;
}

// The device's mapping, put back by Restore.
struct SavedMapping {
    // Reads the mapping at construction, so the object has to be made before the mapping is
    // changed. There is no destructor that restores; each user calls Restore on its ways out.
    explicit SavedMapping(HDC dc) : hdc(dc) {
        mode = GetMapMode(hdc);
        GetWindowExtEx(hdc, &window);
        GetViewportExtEx(hdc, &viewport);
    }
    void Restore() const {
        // The mode goes first: Windows ignores new extents unless the mode is isotropic or
        // anisotropic, and setting a fixed mode brings its own extents.
        SetMapMode(hdc, mode);
        SetWindowExtEx(hdc, window.cx, window.cy, nullptr);
        SetViewportExtEx(hdc, viewport.cx, viewport.cy, nullptr);
    }
    HDC hdc;
    int mode = 0;
    SIZE window{}, viewport{};
};

// Equal window and viewport extents make one logical unit one device pixel, so the copies that
// follow can use pixel positions and sizes directly.
void OneToOne(HDC hdc) {
    SetMapMode(hdc, MM_ANISOTROPIC);
    SetWindowExtEx(hdc, 100, 100, nullptr);
    SetViewportExtEx(hdc, 100, 100, nullptr);
}

// Device pixels per figure unit across: a resolution of 2 and a scale of 1.5 give 3. Missing
// globals or dimension count as 1, but the options themselves must not be null.
double ScaleX(const Cdrawopt* o) {
    return (o->globals != nullptr ? o->globals->resolutionX : 1.0) * (o->dimension != nullptr ? o->dimension->GetScaleX() : 1.0);
}
double ScaleY(const Cdrawopt* o) {
    return (o->globals != nullptr ? o->globals->resolutionY : 1.0) * (o->dimension != nullptr ? o->dimension->GetScaleY() : 1.0);
}

// One line of the print route to the trace log, when it is on.
void Trace(const char* line) {
    if (Cwlog* log = GetTraceLog(); log->IsEnabled()) log->Print("%s\r\n", line);
}

// The start and the end of a step of the print route in the trace log.
struct StepTrace {
    explicit StepTrace(const char* step) : name(step) { Line("start"); }
    // Written by the destructor, so the end of a step reaches the log on early returns as well.
    ~StepTrace() { Line("end"); }
    void Line(const char* what) const {
        if (Cwlog* log = GetTraceLog(); log->IsEnabled()) log->Print("Cfigtransparent::%s() : %s\r\n", name, what);
    }
    const char* name;
};

// Holds the purpose for a while, then gives it back.
struct PurposeScope {
    // The former purpose comes back on each way out of the block, error returns included. The
    // options have to outlive the scope.
    PurposeScope(Cdrawopt* o, int purpose) : options(o), saved(o->purpose) { o->purpose = purpose; }
    ~PurposeScope() { options->purpose = saved; }
    Cdrawopt* options;
    int saved;
};

}  // namespace

// Turns whatever way Create fails into -201 and a missing bitmap into -11. It records no error
// itself.
int Cfigtransparent::l_createbmpfunc(HDC like, int width, int height, int bitCount, Cfigtranshbitmap* out) {
    if (out == nullptr) return -11;
    const int r = out->Create(like, width, height, bitCount);
    return r < 0 ? -201 : 0;
}

int Cfigtransparent::DrawBody(HDC hdc, const Cdrawopt* options) {
    if (hdc == nullptr || options == nullptr) {
        comerr_set(-11, nullptr, __LINE__);
        return -11;
    }
    // The interface passes the options as const, but the purpose, the busy flags and the page walk
    // have to be written while drawing.
    auto* writable = const_cast<Cdrawopt*>(options);
    if (maskBitmap != nullptr) {
        const int r = DrawMaskBitmap(hdc, writable);
        // A result of 1 means a soft mask is already being drawn with these options. The content
        // is then drawn without this mask, so it still appears inside the outer one.
        return r == 1 ? DrawListOffset(hdc, clipMembers, options, 0, 0, nullptr) : r;
    }
    // Taken after the mask branch, which has a lock of its own, and held until DrawBody returns,
    // the plain drawing included.
    Ccomlocalmemlock hold(&CompositingLock());
    if (composite == 0) return DrawListOffset(hdc, clipMembers, options, 0, 0, nullptr);
    if (options->IsPrinterPurpose()) {
        // The scope lasts to the end of the block, so the plain drawing after a failed printdraw
        // still runs with the bitmap purpose.
        PurposeScope bitmap(writable, kDrawBitmap);
        const int r = printdraw(hdc, &clipMembers, writable);
        // printdrawend clears the busy flag, so -201 with the flag at 0 comes from this call's own
        // print run. A call made while another print run is active gets -200 from printdrawprep
        // and returns it here.
        if (r != -201 || options->transparentPrintBusy != 0) return r;
        // A page too large for its bitmaps: the error stays recorded, the content is
        // drawn plainly and the rest of the page goes on.
        const int plain = DrawListOffset(hdc, clipMembers, options, 0, 0, nullptr);
        return plain < 0 ? plain : 0;
    }
    const Cwbrect content = GetContentRect(options);
    const double kx = ScaleX(options), ky = ScaleY(options);
    const int x = static_cast<int>(content.x * kx), y = static_cast<int>(content.y * ky);
    const int w = std::max(1, static_cast<int>(content.width * kx));
    const int h = std::max(1, static_cast<int>(content.height * ky));
    const SavedMapping saved(hdc);
    OneToOne(hdc);
    Cfigtranshbitmap background;
    // Every exit from here on goes through finish; leaving without it would keep the target in the
    // 1:1 mapping and hold on to the capture bitmap, which is a member and not a local.
    auto finish = [&](int result) {
        saved.Restore();
        FreeCapture();
        return result;
    };
    // The capture needs 32 bits for the marker in the fourth byte. The background holds colours
    // alone, so 24 bits do.
    if (l_createbmpfunc(hdc, w, h, 32, &capture) < 0 || l_createbmpfunc(hdc, w, h, 24, &background) < 0) {
        comerr_set(-201, nullptr, __LINE__);
        return finish(-201);
    }
    // Both bitmaps start as the same copy of the target. The members are drawn over the first, and
    // the second keeps the ground they are mixed with.
    if (!StretchBlt(capture.dc, 0, 0, w, h, hdc, x, y, w, h, SRCCOPY) ||
        !StretchBlt(background.dc, 0, 0, w, h, hdc, x, y, w, h, SRCCOPY))
        return finish(CopyFault());
    // Drawing clears the fourth byte: a pixel that still holds 136 was left untouched.
    capture.SetAlpha(136);
    // The move is x / kx and not content.x, because x was cut to a whole pixel. With content.x 10
    // and kx 1.25, x is 12, and moving by 12 / 1.25 = 9.6 puts the members on the pixel grid where
    // the capture starts.
    const int drawn = DrawListOffset(capture.dc, clipMembers, options, x / kx, y / ky, nullptr);
    if (drawn < 0) return finish(drawn);
    for (int row = 0; row < h; ++row) {
        unsigned char* captureRow = capture.PixelAddress(0, row, nullptr);
        const unsigned char* backgroundRow = background.PixelAddress(0, row, nullptr);
        for (int col = 0; col < w; ++col) {
            unsigned char* c = captureRow + 4 * col;
            const unsigned char* b = backgroundRow + 3 * col;
            const std::uint32_t under = PixelColour(b);
            // The mix happens once per pixel after all members are drawn, so where two members
            // overlap the opacity is not applied twice. An untouched pixel takes the ground's
            // colour, which makes the copy back leave it as it was.
            SetPixelColour(c, c[3] == 136 ? under : fig_blendcolor(PixelColour(c), under, blendMode, opacity));
        }
    }
    if (!StretchBlt(hdc, x, y, w, h, capture.dc, 0, 0, w, h, SRCCOPY)) return finish(CopyFault());
    return finish(0);
}

// ---- The print route ----

struct Cfigtransparent::PrintState {
    int pageWidth = 0;
    int pageHeight = 0;
    double savedResolutionX = 0;
    double savedResolutionY = 0;
    // Set once this run has taken the busy flag. printdrawend does nothing without it, so a
    // refused nested run cannot restore or release what the outer run still uses.
    bool prepared = false;
    // Held by pointer because SavedMapping can only be built from a device, which printdrawprep
    // supplies.
    std::unique_ptr<SavedMapping> mapping;
};

// The end step runs even when the preparation failed, since printdrawprep can return -201 after it
// has taken the busy flag and changed the resolution.
int Cfigtransparent::printdraw(HDC hdc, const Cfigcininfo* list, Cdrawopt* options) {
    const StepTrace trace("printdraw");
    PrintState state;
    int r = printdrawprep(hdc, list, options, &state);
    if (r >= 0) r = printdrawmain(hdc, options, &state);
    printdrawend(hdc, options, &state);
    return r;
}

int Cfigtransparent::printdrawprep(HDC hdc, const Cfigcininfo* list, Cdrawopt* options, PrintState* state) {
    const StepTrace trace("printdrawprep");
    if (hdc == nullptr || list == nullptr || options == nullptr || options->document == nullptr) {
        comerr_set(-11, nullptr, __LINE__);
        return -11;
    }
    // A second run with the same options would overwrite the page bitmap's walk, so it is refused
    // with -200 before prepared is set.
    if (options->transparentPrintBusy != 0) {
        comerr_set(-200, nullptr, __LINE__);
        return -200;
    }
    options->transparentPrintBusy = 1;
    state->prepared = true;
    // The size of the whole sheet in device pixels, unprintable margins included; the page-sized
    // bitmaps of the route are made from it.
    state->pageWidth = GetDeviceCaps(hdc, PHYSICALWIDTH);
    state->pageHeight = GetDeviceCaps(hdc, PHYSICALHEIGHT);
    state->mapping = std::make_unique<SavedMapping>(hdc);
    if (options->globals != nullptr) {
        state->savedResolutionX = options->globals->resolutionX;
        state->savedResolutionY = options->globals->resolutionY;
        const int dpi = GetDeviceCaps(hdc, LOGPIXELSX);
        // Figure units are 1/72 inch here, so 600 dpi gives 600 / 72 = 8.33 pixels per unit. Both
        // axes take the horizontal dpi. When the device reports 0 the former resolution stays.
        if (dpi != 0) options->globals->resolutionX = options->globals->resolutionY = dpi / 72.0;
        else Trace("GetDeviceCaps(LOGPIXELSX) : 0");
    }
    // The product is formed in 64 bits, as two int page sizes can overflow an int. A width or
    // height of 0 is refused here too, before any bitmap is made.
    if (state->pageWidth <= 0 || state->pageHeight <= 0 ||
        static_cast<long long>(state->pageWidth) * state->pageHeight > kMaxPagePixels) {
        comerr_set(-201, nullptr, __LINE__);
        // The recorded number is held to the largest int: 50000 by 50000 is 2500000000 and would
        // be noted as 2147483647. The int product is formed only when the 64-bit one fits.
        comerr_addint("PagePixels", static_cast<long long>(state->pageWidth) * state->pageHeight > 0x7FFFFFFF
                                        ? 0x7FFFFFFF
                                        : state->pageWidth * state->pageHeight);
        return -201;
    }
    return 0;
}

int Cfigtransparent::printdrawmain(HDC hdc, Cdrawopt* options, PrintState* state) {
    const StepTrace trace("printdrawmain");
    // softMaskedPicture is set just for the time DrawSoftMaskedPicture is drawing, so it comes
    // first; without it the shape's own mask decides, and then the plain opacity mix.
    if (softMaskedPicture != nullptr) return printdrawmainso(hdc, options, state);
    if (maskBitmap != nullptr) return printdrawmainsodic(hdc, options, state);
    return printdrawmaintr(hdc, options, state);
}

void Cfigtransparent::printdrawend(HDC hdc, Cdrawopt* options, PrintState* state) {
    const StepTrace trace("printdrawend");
    // With prepared set, printdrawprep has checked that the options are not null, so they can be
    // used below.
    if (!state->prepared) return;
    if (state->mapping != nullptr) state->mapping->Restore();
    if (options->globals != nullptr) {
        options->globals->resolutionX = state->savedResolutionX;
        options->globals->resolutionY = state->savedResolutionY;
    }
    // These bitmaps are page-sized and serve one shape. The page bitmap and the chain in the
    // options are kept, because the next transparent shape of the page continues from them.
    contentWork.Release();
    drawnWork.Release();
    options->transparentPrintBusy = 0;
    (void)hdc;
}

int Cfigtransparent::printdrawmaintr(HDC hdc, Cdrawopt* options, PrintState* state) {
    const StepTrace trace("printdrawmaintr");
    // The page bitmap has to show what lies under this shape before it is copied into contentWork
    // below.
    int r = chaindrawaddbg(hdc, options, this);
    if (r < 0) return r;
    if (l_createbmpfunc(hdc, state->pageWidth, state->pageHeight, 24, &contentWork) < 0 ||
        l_createbmpfunc(hdc, state->pageWidth, state->pageHeight, 32, &drawnWork) < 0) {
        comerr_set(-201, nullptr, __LINE__);
        return -201;
    }
    r = contentWork.CopyFrom(*options->background);
    if (r < 0) return r;
    // Sets the marker in the fourth byte over the whole page. Drawing clears that byte, so
    // PrintOneShape can tell drawn pixels from untouched ones.
    drawnWork.Fill(136);
    r = DrawListOffset(drawnWork.dc, clipMembers, options, 0, 0, nullptr);
    if (r < 0) return r;
    // PutChanged switches the printer to MM_TEXT, so the mapping is kept around the printing of
    // the shapes.
    const SavedMapping saved(hdc);
    r = alltransprint(hdc, clipMembers, options, state);
    saved.Restore();
    return r;
}

int Cfigtransparent::alltransprint(HDC hdc, const Cfigcininfo& list, Cdrawopt* options, PrintState* state) {
    const StepTrace trace("alltransprint");
    // Visits the shapes by the same rules as DrawListOffset, so what was drawn into drawnWork is
    // also what gets printed.
    for (Ccindata* node = list.GetFirst(); node != nullptr; node = node->GetNext()) {
        const Cfigcom* shape = list.ShapeOf(node);
        if (shape == nullptr || shape->kind == kFigGroup) continue;
        const int r = shape->GetMembers() != nullptr ? alltransprint(hdc, *shape->GetMembers(), options, state)
                                                     : PrintOneShape(hdc, *shape, options, state);
        if (r < 0) return r;
    }
    return 0;
}

namespace {

// The device pixels of a figure rectangle on the page, cut to it; empty when outside.
struct PageArea {
    PageArea(const Cwbrect& r, const Cdrawopt* o, int pageWidth, int pageHeight, int extra) {
        const double kx = ScaleX(o), ky = ScaleY(o);
        x0 = std::max(0, static_cast<int>(r.x * kx));
        y0 = std::max(0, static_cast<int>(r.y * ky));
        // The far edges are exclusive, and extra covers the fraction lost by the cut. With x 10,
        // width 5 and a scale of 1.5 the area runs from 15 to 22.5; the cut gives 22, and an extra
        // of 1 makes it 23, so the half-covered pixel 22 is included.
        x1 = std::min(pageWidth, static_cast<int>((r.x + r.width) * kx) + extra);
        y1 = std::min(pageHeight, static_cast<int>((r.y + r.height) * ky) + extra);
    }
    bool Empty() const { return x0 >= x1 || y0 >= y1; }
    int x0, y0, x1, y1;
};

// Puts the pixels that `changed` gives a colour for onto the printer and the page bitmap
// and leaves every other pixel of both as it is: a mask and a colour bitmap of the area,
// laid on with SRCAND and SRCPAINT at 1:1. 0 or -201.
int PutChanged(HDC hdc, Cdrawopt* options, const PageArea& area,
               const std::function<bool(int x, int y, std::uint32_t* colour)>& changed) {
    // Callers check Empty first, so both sizes are at least 1 here.
    const int w = area.x1 - area.x0, h = area.y1 - area.y0;
    Cfigtranshbitmap mask, colour;
    if (Cfigtransparent::l_createbmpfunc(hdc, w, h, 24, &mask) < 0 ||
        Cfigtransparent::l_createbmpfunc(hdc, w, h, 24, &colour) < 0) {
        comerr_set(-201, nullptr, __LINE__);
        return -201;
    }
    // White in the mask keeps the target under SRCAND and black clears it; the colour bitmap is
    // black where nothing changes, so SRCPAINT adds nothing there. For a ground of 0x30, an
    // unchanged channel gives (0x30 & 0xFF) | 0 = 0x30, and one changed to 0x50 gives (0x30 & 0) |
    // 0x50 = 0x50. The AND has to come before the OR.
    mask.Fill(255);
    colour.Fill(0);
    std::uint32_t c = 0;
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col) {
            // All questions to changed are asked before anything is laid on a target, so the
            // function may read the page bitmap and still see the ground as it was.
            if (!changed(area.x0 + col, area.y0 + row, &c)) continue;
            SetPixelColour(colour.PixelAddress(col, row, nullptr), c);
            SetPixelColour(mask.PixelAddress(col, row, nullptr), 0);
        }
    // The page bitmap gets the same pixels as the printer. It has to match the paper, because
    // later transparent shapes take their ground from it.
    for (HDC target : {hdc, options->background->dc}) {
        // One unit becomes one pixel, as the area is in device pixels. The printer's former
        // mapping is put back by the callers higher up.
        SetMapMode(target, MM_TEXT);
        // A copy that fails is noted and the rest goes on.
        if (!BitBlt(target, area.x0, area.y0, w, h, mask.dc, 0, 0, SRCAND)) Trace("BitBlt(): error");
        if (!BitBlt(target, area.x0, area.y0, w, h, colour.dc, 0, 0, SRCPAINT)) Trace("BitBlt(): error");
    }
    return 0;
}

}  // namespace

int Cfigtransparent::PrintOneShape(HDC hdc, const Cfigcom& shape, Cdrawopt* options, PrintState* state) {
    Trace("one transprint(): start");
    const PageArea area(fig_devicerect(shape, options), options, state->pageWidth, state->pageHeight, 1);
    int r = 0;
    if (area.Empty()) {
        Trace(" out of paper");
    } else {
        // drawnWork holds all members at once, so this shape's area can take in pixels of its
        // neighbours. They come out in the same colour each time, since both sources stay fixed
        // while the shapes are printed; the mix does not build up on overlaps.
        r = PutChanged(hdc, options, area, [&](int x, int y, std::uint32_t* colour) {
            const unsigned char* drawn = drawnWork.PixelAddress(x, y, nullptr);
            if (drawn[3] == 136) return false;
            *colour =
                fig_blendcolor(PixelColour(drawn), PixelColour(contentWork.PixelAddress(x, y, nullptr)), blendMode, opacity);
            return true;
        });
    }
    Trace("one transprint(): end");
    return r;
}

// ---- The page walk of the print route ----

namespace {

// The list a level of the walk goes through: level 0 the page's overlay, then its normal
// shapes; deeper levels the member list of the shape the level above stands at.
const Cfigcininfo* LevelList(const Cdrawopt* options, int level) {
    // The document must not be null; chaindrawaddbg checks that before the walk. The chain stores
    // nodes and not lists, so a deeper list is found by recursion down to level 0. Null comes back
    // when a shape on the way is missing.
    auto* document = static_cast<Cfigs*>(options->document);
    if (level == 0) return options->chainInShapes != 0 ? &document->page.shapes : &document->page.overlay;
    const Cfigtranschainobj* above = options->chain->GetEntry(level - 1);
    const Cfigcininfo* parent = LevelList(options, level - 1);
    const Cfigcom* shape = parent != nullptr && above != nullptr ? parent->ShapeOf(above->node) : nullptr;
    if (shape == nullptr) return nullptr;
    if (shape->kind == kFigClip) return &static_cast<const Cfigclip*>(shape)->clipMembers;
    return shape->GetMembers();
}

}  // namespace

// Draws onto the page bitmap whatever lies between the last stop and this one. The walk moves
// forward only, so shapes have to be asked for in page order; for one already passed it would run
// on to the end of the page.
int Cfigtransparent::chaindrawaddbg(HDC hdc, Cdrawopt* options, const Cfigcom* stop) {
    const StepTrace trace("chaindrawaddbg");
    auto* document = static_cast<Cfigs*>(options->document);
    if (document == nullptr || options->background == nullptr || options->chain == nullptr) {
        Trace(" cinlist : first");
        // One of the pair may exist without the other, so both are released before new ones are
        // made.
        options->ReleaseTransparency();
        options->chain = new (std::nothrow) Cfigtranschainlist;
        options->background = new (std::nothrow) Cfigtranshbitmap;
        options->chainInShapes = 0;
        if (options->chain == nullptr || options->background == nullptr || document == nullptr) {
            comerr_set(-201, nullptr, __LINE__);
            return -201;
        }
        const int r = l_createbmpfunc(hdc, GetDeviceCaps(hdc, PHYSICALWIDTH), GetDeviceCaps(hdc, PHYSICALHEIGHT), 24,
                                      options->background);
        if (r < 0) return r;
        // The bitmap starts as white paper.
        options->background->Fill(255);
        // The walk starts at the page's first shape: the overlay's, else the normal list's.
        Ccindata* first = document->page.overlay.GetFirst();
        if (first == nullptr) {
            first = document->page.shapes.GetFirst();
            options->chainInShapes = 1;
        }
        if (first == nullptr) {
            Trace("Cfigtransparent::chaindrawbg(): end: data null");
            return 0;
        }
        if (options->chain->AddNode(first) < 0) return -201;
    } else {
        Trace(" cinlist : other");
        if (options->chain->GetCount() > 0) {
            // The walk stopped at the transparency shape printed last: it is on the page
            // bitmap already.
            Cfigtranschainobj* top = options->chain->GetEntry(options->chain->GetCount() - 1);
            // A null node is left alone; chaindrawbg then climbs to the level above.
            if (top->node != nullptr) top->node = top->node->GetNext();
        }
    }
    return chaindrawbg(options->background->dc, options, stop);
}

// The walk keeps its place in the chain, one entry per nesting level, instead of using recursion.
// That lets it stop in the middle of nested shapes and go on from there in a later call. It
// returns 0 both at the stop shape and at the end of the page.
int Cfigtransparent::chaindrawbg(HDC background, Cdrawopt* options, const Cfigcom* stop) {
    const StepTrace trace("chaindrawbg");
    Cfigtranschainlist* chain = options->chain;
    for (;;) {
        const int level = chain->GetCount() - 1;
        if (level < 0) {
            comerr_set(-200, nullptr, __LINE__);
            return -200;
        }
        // Fetched anew on each pass, because adding or removing a level changes the chain.
        Cfigtranschainobj* top = chain->GetEntry(level);
        const Cfigcininfo* list = LevelList(options, level);
        if (top->node == nullptr || list == nullptr) {
            if (level == 0) {
                // The overlay is finished: level 0 is kept and pointed at the normal shapes. When
                // these are finished as well, the page is done.
                if (options->chainInShapes != 0) return 0;
                options->chainInShapes = 1;
                top->node = static_cast<Cfigs*>(options->document)->page.shapes.GetFirst();
                continue;
            }
            chain->RemoveItemAt(level);
            Cfigtranschainobj* parent = chain->GetEntry(level - 1);
            const Cfigcininfo* parentList = LevelList(options, level - 1);
            const Cfigcom* parentShape = parentList != nullptr ? parentList->ShapeOf(parent->node) : nullptr;
            if (parentShape != nullptr && parentShape->kind == kFigClip) {
                // The parent's node must still stand at the clip shape here, as the shape was
                // looked up through it, so it moves on only afterwards. SelectClipRgn works with a
                // copy of the region, so the saved one can be released at once.
                SelectClipRgn(background, parent->clip);
                parent->ReleaseClip();
            }
            parent->node = parent->node->GetNext();
            continue;
        }
        Cfigcom* shape = list->ShapeOf(top->node);
        // The position is left at the stop shape, and the clips of the levels around it stay
        // selected in the page bitmap, for the pixels laid on it next and for the following call.
        // A null stop matches nothing and lets the walk run to the end.
        if (shape == stop && shape != nullptr) return 0;
        if (shape == nullptr || shape->kind == kFigGroup) {
            top->node = top->node->GetNext();
            continue;
        }
        // A clip or a composite shape with nothing inside draws nothing.
        const Cfigcininfo* inner = shape->kind == kFigClip ? &static_cast<Cfigclip*>(shape)->clipMembers : shape->GetMembers();
        if (inner != nullptr && inner->GetFirst() == nullptr) {
            top->node = top->node->GetNext();
            continue;
        }
        if (shape->kind == kFigClip) {
            auto* clip = static_cast<Cfigclip*>(shape);
            // The region has to be saved before BeginClip narrows it; it is selected again when
            // the walk leaves this level.
            int r = top->SaveClip(background);
            if (r < 0) return r;
            Cfigdrawsetup setup(*clip, options, false);
            if (options->globals != nullptr) options->globals->fillMode = clip->fillRule != 0 ? 1 : 0;
            r = setup.draw.BeginClip(setup.a, background, clip->path);
            if (r < 0) return r;
            if (chain->AddNode(clip->clipMembers.GetFirst()) < 0) return -201;
            continue;
        }
        if (shape->GetMembers() != nullptr) {
            // The composite's own node stays where it is until its members are done, because
            // LevelList finds their list through it.
            if (chain->AddNode(shape->GetMembers()->GetFirst()) < 0) return -201;
            continue;
        }
        const int r = DrawMoved(*shape, background, options, 0, 0);
        if (r < 0) return r;
        top->node = top->node->GetNext();
    }
}

// ---- Soft masks ----

namespace {

Ccommemlock& SoftMaskLock() {
    static Ccommemlock* lock = new Ccommemlock;
    return *lock;
}
Ccommemlock& MaskBitmapLock() {
    static Ccommemlock* lock = new Ccommemlock;
    return *lock;
}

// Soft mask mixing of one channel: m the mask's coverage, fg the content, bg the ground.
unsigned char MaskChannel(int m, int fg, int bg) {
    // A coverage of 255 gives the content, 0 the ground. With m 51, fg 100 and bg 200 the result
    // is 0.8 * 200 + 20 = 180. Fractions are cut off.
    return static_cast<unsigned char>(static_cast<int>((255 - m) / 255.0 * bg + (m * fg) / 255.0));
}
std::uint32_t MaskMix(const unsigned char* m, const unsigned char* fg, const unsigned char* bg) {
    unsigned char out[3];
    // The mask is read channel by channel, so a coloured mask covers red, green and blue
    // differently.
    for (int i = 0; i < 3; ++i) out[i] = MaskChannel(m[i], fg[i], bg[i]);
    return PixelColour(out);
}

// A picture showing the bitmap (copied) in the rectangle, as a BMP picture.
std::unique_ptr<Cfiginsfile> PictureOf(const Cwbmp& bitmap, const Cwbrect& rect) {
    auto picture = std::make_unique<Cfiginsfile>();
    auto* copy = new (std::nothrow) Cwbmp;
    if (copy == nullptr || copy->Copy(bitmap) < 0) {
        // The copy still belongs to this function here; SetBitmap further down hands it to the
        // picture.
        delete copy;
        return nullptr;
    }
    picture->picture.SetBitmap(copy, 4);
    picture->imageType = 4;
    picture->fitMode = 0;
    // Without a visible pen no frame is drawn into the coverage.
    picture->pen.visible = 0;
    picture->rect.Set(rect.x, rect.y, rect.width, rect.height);
    return picture;
}

// Draws the bitmap shown in the rectangle, moved by (-dx, -dy): a soft mask's coverage.
std::function<int(HDC, const Cdrawopt*, double, double)> ShowingBitmap(const Cwbmp& bitmap, const Cwbrect& at) {
    // The bitmap is held by reference and the rectangle by value, so the bitmap has to outlive the
    // returned function.
    return [&bitmap, at](HDC dc, const Cdrawopt* o, double dx, double dy) {
        std::unique_ptr<Cfiginsfile> shown = PictureOf(bitmap, Cwbrect(at.x - dx, at.y - dy, at.width, at.height));
        return shown != nullptr ? shown->DrawBody(dc, o) : -201;
    };
}

// Lends a picture's mask and extra bitmap away for a drawing of the picture alone.
struct LentMasks {
    // With its mask in place the picture would be masked in the content as well as in the mix. The
    // bitmaps are detached and not freed, so a reference to the extra bitmap taken earlier still
    // holds during the drawing.
    explicit LentMasks(Cfiginsfile& p) : picture(p), mask(p.picture.DetachMask()), extra(p.picture.DetachExtraBitmap()) {}
    // Given back by the destructor, so a failed drawing does not cost the picture its mask.
    ~LentMasks() {
        picture.picture.ShareMask(mask);
        picture.picture.SetExtraBitmap(extra);
    }
    Cfiginsfile& picture;
    Cwbmp* mask;
    Cwbmp* extra;
};

// Clears a busy flag on the way out.
struct BusyScope {
    // The flag ends at 0 and not at its former value, so callers test that it is clear before they
    // make the scope.
    explicit BusyScope(std::int32_t* f) : flag(f) { *flag = 1; }
    ~BusyScope() { *flag = 0; }
    std::int32_t* flag;
};

}  // namespace

// What a soft mask drawing mixes: the content and the mask, each drawn offset into a
// bitmap, over the figure rectangle they cover; stop is the shape the page walk stops at.
struct Cfigtransparent::MaskJob {
    // The two doubles are the move (dx, dy) in figure units. The jobs of the page route ignore it,
    // since their bitmaps begin at the page's corner.
    std::function<int(HDC, const Cdrawopt*, double, double)> content;
    std::function<int(HDC, const Cdrawopt*, double, double)> mask;
    Cwbrect rect;
    const Cfigcom* stop = nullptr;
    bool picture = false;
};

// Handles the group's first member alone. It returns 0 when that is not a picture with an extra
// bitmap, 1 when a soft mask is already being drawn and nothing was done, and a negative code on
// failure.
int Cfigtransparent::DrawSoftMaskedPicture(HDC hdc, const Cdrawopt* options) {
    if (hdc == nullptr || options == nullptr) {
        comerr_set(-11, nullptr, __LINE__);
        return -11;
    }
    Ccindata* first = clipMembers.GetFirst();
    auto* picture = first != nullptr ? dynamic_cast<Cfiginsfile*>(clipMembers.ShapeOf(first)) : nullptr;
    if (picture == nullptr || picture->picture.GetExtraBitmap() == nullptr) return 0;
    // The picture's own bitmaps are lent away during the drawing, so a second drawing at the same
    // time would find them gone.
    Ccomlocalmemlock hold(&SoftMaskLock());
    auto* writable = const_cast<Cdrawopt*>(options);
    if (options->softMaskBusy != 0) return 1;
    const Cwbmp& extra = *picture->picture.GetExtraBitmap();
    MaskJob job;
    job.picture = true;
    job.rect = fig_devicerect(*picture, options);
    job.stop = picture;
    job.content = [picture](HDC dc, const Cdrawopt* o, double dx, double dy) {
        LentMasks lent(*picture);
        return DrawMoved(*picture, dc, o, dx, dy);
    };
    // The picture's own rectangle, without the page offset that job.rect contains. The mask is
    // shown by the same kind of figure as the content, in the same terms, so the two line up.
    const Cwbrect box(picture->rect.x, picture->rect.y, picture->rect.width, picture->rect.height);
    job.mask = ShowingBitmap(extra, box);
    // Tells printdrawmain which route to take and softmaskprint where the page walk stops. It is
    // cleared right after the drawing, or later prints of this shape would still take the
    // picture's route.
    softMaskedPicture = picture;
    const int r = DrawMasked(hdc, writable, job);
    softMaskedPicture = nullptr;
    return r;
}

int Cfigtransparent::DrawMaskBitmap(HDC hdc, Cdrawopt* options) {
    Ccomlocalmemlock hold(&MaskBitmapLock());
    if (options->softMaskBusy != 0) return 1;
    const Cwbmp& mask = *maskBitmap;
    // One mask pixel covers one figure unit: a 200 by 100 mask at (10, 20) reaches from 10 to 210
    // across and from 20 to 120 down.
    const Cwbrect at(maskOrigin.x, maskOrigin.y, mask.GetWidth(), mask.GetHeight());
    MaskJob job;
    job.rect = at;
    job.stop = this;
    job.content = [this](HDC dc, const Cdrawopt* o, double dx, double dy) {
        return DrawListOffset(dc, clipMembers, o, dx, dy, nullptr);
    };
    job.mask = ShowingBitmap(mask, at);
    if (options->IsPrinterPurpose() && options->deviceSoftMaskPath == 0) {
        // The print route runs with the bitmap purpose, as the mask drawing needs it.
        PurposeScope bitmap(options, kDrawBitmap);
        return printdraw(hdc, &clipMembers, options);
    }
    // With the device path chosen the printer purpose has to stay, as DrawMasked decides by it;
    // other targets are drawn as a bitmap.
    PurposeScope bitmap(options, options->IsPrinterPurpose() ? options->purpose : kDrawBitmap);
    return DrawMasked(hdc, options, job);
}

// The screen, bitmap and device routes of a soft mask.
int Cfigtransparent::DrawMasked(HDC hdc, Cdrawopt* options, MaskJob& job) {
    if (options->IsPrinterPurpose()) {
        if (options->deviceSoftMaskPath != 0) return PrintSoftMaskAtDevice(hdc, options, job);
        PurposeScope bitmap(options, kDrawBitmap);
        // printdraw does not receive the job; printdrawmain builds a page-sized one from
        // softMaskedPicture or maskBitmap.
        return printdraw(hdc, &clipMembers, options);
    }
    return SoftMaskOnDevice(hdc, options, job);
}

int Cfigtransparent::SoftMaskOnDevice(HDC hdc, const Cdrawopt* options, MaskJob& job) {
    // While the flag is set, a masked shape inside the content gets 1 from DrawMaskBitmap and is
    // drawn without its mask.
    BusyScope busy(&const_cast<Cdrawopt*>(options)->softMaskBusy);
    const double kx = ScaleX(options), ky = ScaleY(options);
    const int x = static_cast<int>(job.rect.x * kx), y = static_cast<int>(job.rect.y * ky);
    const int w = std::max(1, static_cast<int>(job.rect.width * kx)), h = std::max(1, static_cast<int>(job.rect.height * ky));
    if (static_cast<long long>(w) * h > kMaxPagePixels) {
        comerr_set(-201, nullptr, __LINE__);
        return -201;
    }
    const SavedMapping saved(hdc);
    OneToOne(hdc);
    Cfigtranshbitmap content, mask, ground;
    auto finish = [&](int r) {
        saved.Restore();
        return r;
    };
    if (l_createbmpfunc(hdc, w, h, 24, &content) < 0 || l_createbmpfunc(hdc, w, h, 24, &mask) < 0 ||
        l_createbmpfunc(hdc, w, h, 24, &ground) < 0) {
        comerr_set(-201, nullptr, __LINE__);
        return finish(-201);
    }
    // Moved by the whole pixel x and y taken back to figure units, as in DrawBody, so content,
    // mask and ground share one pixel grid.
    int r = job.content(content.dc, options, x / kx, y / ky);
    if (r >= 0) r = job.mask(mask.dc, options, x / kx, y / ky);
    if (r < 0) return finish(r);
    if (!StretchBlt(ground.dc, 0, 0, w, h, hdc, x, y, w, h, SRCCOPY)) return finish(CopyFault());
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col) {
            unsigned char* c = content.PixelAddress(col, row, nullptr);
            // The mix is written over the content. MaskMix has read all three sources by then, so
            // no further bitmap is needed.
            SetPixelColour(c, MaskMix(mask.PixelAddress(col, row, nullptr), c, ground.PixelAddress(col, row, nullptr)));
        }
    if (!StretchBlt(hdc, x, y, w, h, content.dc, 0, 0, w, h, SRCCOPY)) return finish(CopyFault());
    return finish(0);
}

int Cfigtransparent::printdrawmainso(HDC hdc, Cdrawopt* options, PrintState* state) {
    const StepTrace trace("printdrawmainso");
    // The cast holds because DrawSoftMaskedPicture stores a pointer it has found to be a
    // Cfiginsfile.
    auto* picture = static_cast<Cfiginsfile*>(softMaskedPicture);
    const Cwbmp* extra = picture->picture.GetExtraBitmap();
    if (extra == nullptr) return 0;
    MaskJob job;
    job.picture = true;
    job.rect = fig_devicerect(*picture, options);
    const Cwbrect box(picture->rect.x, picture->rect.y, picture->rect.width, picture->rect.height);
    job.content = [picture](HDC dc, const Cdrawopt* o, double, double) {
        LentMasks lent(*picture);
        return picture->DrawBody(dc, o);
    };
    job.mask = ShowingBitmap(*extra, box);
    return softmaskprint(hdc, options, state, job);
}

int Cfigtransparent::printdrawmainsodic(HDC hdc, Cdrawopt* options, PrintState* state) {
    const StepTrace trace("printdrawmainsodic");
    const Cwbrect at(maskOrigin.x, maskOrigin.y, maskBitmap->GetWidth(), maskBitmap->GetHeight());
    MaskJob job;
    job.rect = at;
    job.content = [this](HDC dc, const Cdrawopt* o, double, double) { return DrawListOffset(dc, clipMembers, o, 0, 0, nullptr); };
    job.mask = ShowingBitmap(*maskBitmap, at);
    return softmaskprint(hdc, options, state, job);
}

// The page route of a soft mask: content and mask drawn page-sized, mixed with the page
// bitmap, and only pixels that change put onto the printer and the page bitmap.
int Cfigtransparent::softmaskprint(HDC hdc, Cdrawopt* options, PrintState* state, MaskJob& job) {
    const StepTrace trace("softmaskprint");
    BusyScope busy(&options->softMaskBusy);
    // For a masked picture the walk stops at the picture itself, otherwise at this shape, so
    // neither is on the page bitmap when it serves as the ground.
    int r = chaindrawaddbg(hdc, options, softMaskedPicture != nullptr ? softMaskedPicture : this);
    if (r < 0) return r;
    if (l_createbmpfunc(hdc, state->pageWidth, state->pageHeight, 24, &contentWork) < 0 ||
        l_createbmpfunc(hdc, state->pageWidth, state->pageHeight, 24, &drawnWork) < 0) {
        comerr_set(-201, nullptr, __LINE__);
        return -201;
    }
    r = job.content(contentWork.dc, options, 0, 0);
    if (r >= 0) r = job.mask(drawnWork.dc, options, 0, 0);
    if (r < 0) return r;
    // No extra pixel at the far edges, unlike PrintOneShape, so the area ends with the mask's
    // rectangle.
    const PageArea area(job.rect, options, state->pageWidth, state->pageHeight, 0);
    if (area.Empty()) {
        Trace(" out of paper");
        return 0;
    }
    return PutChanged(hdc, options, area, [&](int x, int y, std::uint32_t* colour) {
        const unsigned char* ground = options->background->PixelAddress(x, y, nullptr);
        *colour = MaskMix(drawnWork.PixelAddress(x, y, nullptr), contentWork.PixelAddress(x, y, nullptr), ground);
        // Where the coverage is 0 the mix equals the ground, and the pixel is left out of the
        // print.
        return *colour != PixelColour(ground);
    });
}

int Cfigtransparent::print_softmask(HDC hdc, Cdrawopt* options) { return DrawSoftMaskedPicture(hdc, options); }

// maskBitmap has to be set, since DrawMaskBitmap reads it without a check.
int Cfigtransparent::print_softmaskdic(HDC hdc, Cdrawopt* options) { return DrawMaskBitmap(hdc, options); }

namespace {

// Looks through nested lists too. PrintSoftMaskAtDevice uses it to learn whether the stop shape
// lies in the overlay.
bool ListHolds(const Cfigcininfo& list, const Cfigcom* shape) {
    for (Ccindata* node = list.GetFirst(); node != nullptr; node = node->GetNext()) {
        const Cfigcom* s = list.ShapeOf(node);
        if (s == shape) return true;
        if (s == nullptr) continue;
        if (s->kind == kFigClip && ListHolds(static_cast<const Cfigclip*>(s)->clipMembers, shape)) return true;
        if (s->GetMembers() != nullptr && ListHolds(*s->GetMembers(), shape)) return true;
    }
    return false;
}

}  // namespace

// The device variant: at the printer's resolution over the mask's rectangle only, the
// page's shapes up to this one as its ground, each changed pixel set on the printer.
int Cfigtransparent::PrintSoftMaskAtDevice(HDC hdc, Cdrawopt* options, MaskJob& job) {
    const char* const step = job.picture ? "print_softmask" : "print_softmaskdic";
    if (Cwlog* log = GetTraceLog(); log->IsEnabled()) log->Print("%s(): start\r\n", step);
    BusyScope busy(&options->softMaskBusy);
    auto* document = static_cast<Cfigs*>(options->document);
    const int dpi = GetDeviceCaps(hdc, LOGPIXELSX);
    const double savedX = options->globals != nullptr ? options->globals->resolutionX : 1.0;
    const double savedY = options->globals != nullptr ? options->globals->resolutionY : 1.0;
    if (options->globals != nullptr && dpi > 0) options->globals->resolutionX = options->globals->resolutionY = dpi / 72.0;
    const SavedMapping saved(hdc);
    // Each exit after this point passes through finish, which puts back the mapping and the
    // resolution and writes the end line to the log.
    auto finish = [&](int r) {
        saved.Restore();
        if (options->globals != nullptr) {
            options->globals->resolutionX = savedX;
            options->globals->resolutionY = savedY;
        }
        if (Cwlog* log = GetTraceLog(); log->IsEnabled()) log->Print("%s(): end\r\n", step);
        return r;
    };
    const double kx = ScaleX(options), ky = ScaleY(options);
    const int x0 = std::max(0, static_cast<int>(job.rect.x * kx)), y0 = std::max(0, static_cast<int>(job.rect.y * ky));
    // Cut to the printable area, not to the whole sheet that printdrawprep measures, because the
    // pixels are set straight on the printer.
    const int x1 = std::min(GetDeviceCaps(hdc, HORZRES), static_cast<int>((job.rect.x + job.rect.width) * kx));
    const int y1 = std::min(GetDeviceCaps(hdc, VERTRES), static_cast<int>((job.rect.y + job.rect.height) * ky));
    if (x0 >= x1 || y0 >= y1) return finish(0);
    const int w = x1 - x0, h = y1 - y0;
    if (static_cast<long long>(w) * h > kMaxPagePixels) {
        Trace("l_createbmpfunc(): out of memory");
        comerr_set(-201, nullptr, __LINE__);
        return finish(-201);
    }
    Cfigtranshbitmap ground, content, mask;
    if (l_createbmpfunc(hdc, w, h, 24, &ground) < 0 || l_createbmpfunc(hdc, w, h, 24, &content) < 0 ||
        l_createbmpfunc(hdc, w, h, 24, &mask) < 0) {
        Trace("l_createbmpfunc(): out of memory");
        comerr_set(-201, nullptr, __LINE__);
        return finish(-201);
    }
    ground.Fill(255);
    // The cut corner taken back to figure units, so a rectangle that starts off the page still
    // lines up with bitmaps that begin at the page's edge.
    const double dx = x0 / kx, dy = y0 / ky;
    const Cfigcom* stop = job.stop;
    int r = 0;
    if (document != nullptr) {
        PurposeScope bitmap(options, kDrawBitmap);
        r = DrawListOffset(ground.dc, document->page.overlay, options, dx, dy, stop);
        // The overlay is drawn before the normal shapes, as in the page walk. When the stop shape
        // lies in the overlay, the normal shapes come after it and do not belong to its ground.
        if (r >= 0 && !ListHolds(document->page.overlay, stop))
            r = DrawListOffset(ground.dc, document->page.shapes, options, dx, dy, stop);
        if (r >= 0) r = job.content(content.dc, options, dx, dy);
        if (r >= 0) r = job.mask(mask.dc, options, dx, dy);
    }
    // Lack of memory keeps its own code; other failures are reported as -31.
    if (r < 0) return finish(r == -201 ? -201 : -31);
    SetMapMode(hdc, MM_TEXT);
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col) {
            const unsigned char* g = ground.PixelAddress(col, row, nullptr);
            const std::uint32_t mixed =
                MaskMix(mask.PixelAddress(col, row, nullptr), content.PixelAddress(col, row, nullptr), g);
            // The packed colour has the COLORREF order that SetPixel expects, and MM_TEXT makes
            // the position a device pixel. Pixels equal to the ground are skipped, so the paper
            // there keeps what was printed before.
            if (mixed != PixelColour(g)) SetPixel(hdc, x0 + col, y0 + row, mixed);
        }
    return finish(0);
}
