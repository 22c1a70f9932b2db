#include "cad/pdfimport/figure/figtransp.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/tables.h"
#include "cad/pdfimport/common/wddraw.h"
#include "cad/pdfimport/figure/drawopt.h"
#include "cad/pdfimport/figure/figtext.h"

int Cfigtransparent::CopyTo(Cfigcom* target, const Cfigcopytoopt* options) const {
    const int result = Cfigclip::CopyTo(target, options);
    auto* t = dynamic_cast<Cfigtransparent*>(target);
    if (result < 0 || t == nullptr || t == this) return result;
    t->composite = composite;
    t->opacity = opacity;
    t->blendMode = blendMode;
    t->luminosity = luminosity;
    t->maskOrigin = maskOrigin;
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
    static Ccommemlock* lock = new Ccommemlock;
    return *lock;
}

int Channel(std::uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }

// A memory context over a top-down DIB section of the size and bit count; the pixels and
// the stride out. False when it cannot be made.
struct Capture {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;
    unsigned char* bits = nullptr;
    int stride = 0;
    bool Make(HDC like, int width, int height, int bitCount) {
        dc = CreateCompatibleDC(like);
        if (dc == nullptr) return false;
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = static_cast<WORD>(bitCount);
        info.bmiHeader.biCompression = BI_RGB;
        void* pixels = nullptr;
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
        if (bitmap == nullptr) return false;
        previous = SelectObject(dc, bitmap);
        bits = static_cast<unsigned char*>(pixels);
        stride = ((width * bitCount + 31) / 32) * 4;
        return true;
    }
    ~Capture() {
        if (dc != nullptr && previous != nullptr) SelectObject(dc, previous);
        if (bitmap != nullptr) DeleteObject(bitmap);
        if (dc != nullptr) DeleteDC(dc);
    }
};

}  // namespace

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

Cwbrect fig_devicerect(const Cfigcom& shape, const Cdrawopt* options) {
    Cwbrect r;
    shape.GetBoundsRect(&r);
    const Cwddim* d = options != nullptr ? options->dimension : nullptr;
    const Cwdgbl* g = options != nullptr ? options->globals : nullptr;
    if (shape.kind != kFigInsFile) {
        const double sx = d != nullptr ? d->GetScaleX() : 1.0, rx = g != nullptr ? g->resolutionX : 1.0;
        const double widen = static_cast<long>(sx * rx * std::ceil(shape.pen.width)) + 1;
        r.Set(r.x - widen, r.y - widen, r.width + 2 * widen, r.height + 2 * widen);
    }
    if (d != nullptr) r.Offset(d->offsetX, d->offsetY);
    r.Normalize();
    const double w = static_cast<long>(r.width), h = static_cast<long>(r.height);
    r.Set(static_cast<long>(r.x), static_cast<long>(r.y), w < 1 ? 1 : w, h < 1 ? 1 : h);
    return r;
}

namespace {

void AddContent(const Cfigcininfo& list, const Cdrawopt* options, bool* any, Cwbrect* out) {
    for (Ccindata* node = list.GetFirst(); node != nullptr; node = node->GetNext()) {
        Cfigcom* shape = list.ShapeOf(node);
        if (shape == nullptr || shape->kind == kFigGroup) continue;
        if (shape->GetMembers() != nullptr) {
            AddContent(*shape->GetMembers(), options, any, out);
            continue;
        }
        if (auto* text = dynamic_cast<Cfigtextfixed*>(shape); text != nullptr && text->outline.GetCount() == 0) {
            Cwddraw engine;
            text->BuildOutline(&engine, nullptr, nullptr, options);
        }
        const Cwbrect r = fig_devicerect(*shape, options);
        if (!*any) {
            *out = r;
            *any = true;
        } else {
            const double x2 = std::max(out->GetMaxX(), r.GetMaxX()), y2 = std::max(out->GetMaxY(), r.GetMaxY());
            out->x = std::min(out->x, r.x);
            out->y = std::min(out->y, r.y);
            out->SetMax(x2, y2);
        }
    }
}

}  // namespace

Cwbrect Cfigtransparent::GetContentRect(const Cdrawopt* options) const {
    Cwbrect r;
    bool any = false;
    AddContent(clipMembers, options, &any, &r);
    if (r.x < 0) r.SetMinX(0);
    if (r.y < 0) r.SetMinY(0);
    return r;
}

int Cfigtransparent::DrawListOffset(HDC hdc, const Cfigcininfo& list, const Cdrawopt* options, double dx, double dy,
                                    const Cfigcom* stop) {
    for (Ccindata* node = list.GetFirst(); node != nullptr; node = node->GetNext()) {
        Cfigcom* shape = list.ShapeOf(node);
        if (shape == stop) return 0;
        if (shape == nullptr || shape->kind == kFigGroup) continue;
        if (shape->GetMembers() != nullptr) {
            const int r = DrawListOffset(hdc, *shape->GetMembers(), options, dx, dy, stop);
            if (r < 0) return r;
            continue;
        }
        std::unique_ptr<Cfigcom> clone(shape->Clone());
        if (clone == nullptr) {
            comerr_set(-201, nullptr, __LINE__);
            return -201;
        }
        clone->Move(-dx, -dy);
        const int r = clone->DrawBody(hdc, options);
        if (r < 0) return r;
    }
    return 0;
}

int Cfigtransparent::DrawBody(HDC hdc, const Cdrawopt* options) {
    if (hdc == nullptr || options == nullptr) {
        comerr_set(-11, nullptr, __LINE__);
        return -11;
    }
    Ccomlocalmemlock hold(&CompositingLock());
    // The print route and soft masks are drawn plainly: the content as it stands.
    if (composite == 0 || maskBitmap != nullptr || options->IsPrinterPurpose())
        return DrawListOffset(hdc, clipMembers, options, 0, 0, nullptr);
    const Cwbrect content = GetContentRect(options);
    const double rx = options->globals != nullptr ? options->globals->resolutionX : 1.0;
    const double ry = options->globals != nullptr ? options->globals->resolutionY : 1.0;
    const double sx = options->dimension != nullptr ? options->dimension->GetScaleX() : 1.0;
    const double sy = options->dimension != nullptr ? options->dimension->GetScaleY() : 1.0;
    const int x = static_cast<int>(content.x * rx * sx), y = static_cast<int>(content.y * ry * sy);
    const int w = std::max(1, static_cast<int>(content.width * rx * sx));
    const int h = std::max(1, static_cast<int>(content.height * ry * sy));
    SIZE window{}, viewport{};
    GetWindowExtEx(hdc, &window);
    GetViewportExtEx(hdc, &viewport);
    const int mode = SetMapMode(hdc, MM_ANISOTROPIC);
    SetWindowExtEx(hdc, 100, 100, nullptr);
    SetViewportExtEx(hdc, 100, 100, nullptr);
    auto finish = [&](int result) {
        SetMapMode(hdc, mode);
        SetWindowExtEx(hdc, window.cx, window.cy, nullptr);
        SetViewportExtEx(hdc, viewport.cx, viewport.cy, nullptr);
        return result;
    };
    Capture capture, background;
    if (!capture.Make(hdc, w, h, 32) || !background.Make(hdc, w, h, 24)) {
        comerr_set(-201, nullptr, __LINE__);
        return finish(-201);
    }
    if (!StretchBlt(capture.dc, 0, 0, w, h, hdc, x, y, w, h, SRCCOPY) ||
        !StretchBlt(background.dc, 0, 0, w, h, hdc, x, y, w, h, SRCCOPY)) {
        comerr_set(-31, nullptr, __LINE__);
        comerr_addstr("API", "StretchBlt");
        return finish(-31);
    }
    // Drawing clears the fourth byte: a pixel that still holds 136 was left untouched.
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col) capture.bits[row * capture.stride + col * 4 + 3] = 136;
    const int drawn = DrawListOffset(capture.dc, clipMembers, options, x / (rx * sx), y / (ry * sy), nullptr);
    if (drawn < 0) return finish(drawn);
    for (int row = 0; row < h; ++row) {
        for (int col = 0; col < w; ++col) {
            unsigned char* c = capture.bits + row * capture.stride + col * 4;
            const unsigned char* b = background.bits + row * background.stride + col * 3;
            if (c[3] == 136) {
                c[0] = b[0];
                c[1] = b[1];
                c[2] = b[2];
                continue;
            }
            const std::uint32_t fg = static_cast<std::uint32_t>(c[2]) | c[1] << 8 | c[0] << 16;
            const std::uint32_t bg = static_cast<std::uint32_t>(b[2]) | b[1] << 8 | b[0] << 16;
            const std::uint32_t mixed = fig_blendcolor(fg, bg, blendMode, opacity);
            c[2] = static_cast<unsigned char>(mixed & 0xFF);
            c[1] = static_cast<unsigned char>(mixed >> 8 & 0xFF);
            c[0] = static_cast<unsigned char>(mixed >> 16 & 0xFF);
        }
    }
    if (!StretchBlt(hdc, x, y, w, h, capture.dc, 0, 0, w, h, SRCCOPY)) {
        comerr_set(-31, nullptr, __LINE__);
        comerr_addstr("API", "StretchBlt");
        return finish(-31);
    }
    return finish(0);
}
