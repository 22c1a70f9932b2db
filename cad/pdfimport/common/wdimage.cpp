/*
 * Loads pictures from files, holds each with an optional mask and extra bitmap, and draws them
 * fitted into a rectangle on a device context. Cwimage owns what it holds, and its kind number
 * decides which handle is live and how it is freed. Both drawing entry points run through
 * DrawImageRoute, which fits the rectangle, maps it to device units, prepares the source by
 * splitting it with its mask or resampling it, and blits inside a map mode bracket. The frame is
 * drawn last, outside that bracket. Negative results are errors; sizes are checked against a pixel
 * cap before large bitmaps are made.
 */
#include "cad/pdfimport/common/wdimage.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <utility>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/comfile.h"
#include "cad/pdfimport/common/imagefile.h"
#include "cad/pdfimport/pdf/wlog.h"

namespace {

// Returns the code it records, so that a caller can refuse a size in a single expression.
int TooLarge(long long width, long long height) {
    comerr_set(-201, nullptr, __LINE__);
    comerr_addint("Width", static_cast<long>(width));
    comerr_addint("Height", static_cast<long>(height));
    return -201;
}

// Divides the cap instead of multiplying the sides, so huge sizes cannot overflow. The sign tests
// come first because they also keep a zero height out of the division.
bool Fits(long long width, long long height) {
    return width > 0 && height > 0 && width <= kMaxDrawPixels / height;
}

// A colour picture read again as two levels through a JPEG of quality 100.
int ToMonoThroughJpeg(Cwbmp* bmp) {
    // A picture with one bit per pixel is left as it is, with no file written.
    if (bmp->GetBitCount() == 1) return 0;
    Ccomlocaltmp temporary;
    int status = 0;
    const char* name = temporary.Create("", "wim", ".jpg", 1, &status);
    if (name == nullptr) return status;
    const int written = bmp->SaveJpegFile(name, 100, 0, nullptr);
    if (written < 0) return written;
    Cwbmp mono;
    const int read = mono.LoadJpegMonoFile(name);
    if (read < 0) return read;
    // The pixels are replaced only after both the write and the read succeeded; on an earlier
    // return the colour picture is unchanged.
    bmp->TakeOver(&mono, 0);
    return 0;
}

}  // namespace

// ---- Cwimage ----

int Cwimage::Load(const char* path, int kind, int reduce, int blackAndWhite) {
    // An empty path returns before Clear, so a picture loaded earlier stays in place. Any other
    // path drops it, even if the load then fails.
    if (com_isempty(path)) return 0;
    Clear();
    if (kind == 7) {
        m_metafile = GetEnhMetaFileA(path);
        m_kind = 7;
        return 0;
    }
    // Such a kind is remembered without a bitmap and 0 is returned; the error record is what tells
    // the caller.
    if (!IsRaster(kind)) {
        comerr_set(-9999, nullptr, __LINE__);
        comerr_addint("Image", kind);
        m_kind = kind;
        return 0;
    }
    auto* bmp = new (std::nothrow) Cwbmp;
    if (bmp == nullptr) {
        comerr_set(-201, nullptr, __LINE__);
        return -201;
    }
    int result = 0;
    // These kinds have no two-level reader here and take the detour through a JPEG file. Kind 10
    // is read as mono directly, kind 14 is converted in memory, and kinds 1 and 2 stay as loaded.
    const bool converted = kind == 4 || kind == 11 || kind == 12 || kind == 13;
    switch (kind) {
    case 1: result = bmp->LoadSunRasterFile(path); break;
    case 2: result = bmp->LoadSunIconFile(path); break;
    case 4: result = bmp->LoadBmpFile(path, 0, nullptr); break;
    case 10: result = blackAndWhite ? bmp->LoadJpegMonoFile(path) : bmp->LoadJpegFile(path, 0, nullptr); break;
    case 11: result = bmp->LoadGifFile(path, 0); break;
    case 12: result = bmp->LoadTiffFile(path, 0, nullptr); break;
    case 13: result = bmp->LoadPngFile(path, 0, nullptr); break;
    default: result = bmp->LoadJpeg2000File(path, 0, nullptr); break;
    }
    // The conversions run on a status of exactly 0. A positive status from a reader skips them but
    // still counts as loaded, because only negative values fail below.
    if (result == 0 && blackAndWhite && converted) result = ToMonoThroughJpeg(bmp);
    if (result == 0 && blackAndWhite && kind == 14) result = bmp->ConvertToMono();
    // Reduction is skipped when black and white is asked for, and kinds 1, 2 and 12 are never
    // reduced.
    const bool reducible = kind == 4 || kind == 10 || kind == 11 || kind == 13 || kind == 14;
    if (result == 0 && reduce && !blackAndWhite && reducible) result = bmp->ReduceColours(0, nullptr);
    // The old picture is already gone at this point, so a failed load leaves the object empty with
    // kind 0.
    if (result < 0) {
        delete bmp;
        m_kind = 0;
        return result;
    }
    // Ownership passes to the object here; until now the failure branch had to delete the bitmap
    // itself.
    m_bitmap = bmp;
    m_kind = kind;
    return 0;
}

// The kind is read before it is reset, since it alone tells whether a bitmap or a metafile has to
// be freed. Mask and extra bitmap go with any kind. A second call finds nothing left to free.
void Cwimage::Clear() {
    if (IsRaster(m_kind)) {
        delete m_bitmap;
        m_bitmap = nullptr;
    } else if (m_kind == 7) {
        if (m_metafile != nullptr) DeleteEnhMetaFile(m_metafile);
        m_metafile = nullptr;
    }
    delete m_mask;
    delete m_extra;
    m_mask = m_extra = nullptr;
    m_kind = 0;
}

// Takes ownership. The mask passed must not be the one already held, which is deleted first; null
// just removes it.
void Cwimage::SetMask(Cwbmp* mask) {
    delete m_mask;
    m_mask = mask;
}

// Takes ownership. Clear also drops the mask and the extra bitmap, so those have to be set after
// this call. The kind must be a raster one, as Clear deletes the bitmap for no other.
void Cwimage::SetBitmap(Cwbmp* bitmap, int kind) {
    Clear();
    m_bitmap = bitmap;
    m_kind = kind;
}

// Takes ownership under the same rule as SetMask: the bitmap already held must not be passed
// again.
void Cwimage::SetExtraBitmap(Cwbmp* extra) {
    delete m_extra;
    m_extra = extra;
}

// Either pointer may be null when that side is not wanted. A loaded image that is neither a raster
// with a bitmap nor a metafile reports 1 × 1.
int Cwimage::GetSize(int* width, int* height) const {
    if (!IsLoaded()) return -200;
    int w = 1, h = 1;
    if (IsRaster(m_kind) && m_bitmap != nullptr) {
        w = m_bitmap->GetWidth();
        h = m_bitmap->GetHeight();
    } else if (m_kind == 7) {
        ENHMETAHEADER header{};
        if (GetEnhMetaFileHeader(m_metafile, sizeof header, &header) == 0) return -200;
        // The frame of a metafile is in hundredths of a millimetre, not pixels. Fit modes 2 to 10
        // depend only on its proportions, while fit mode 0 takes the numbers as the size.
        w = header.rclFrame.right - header.rclFrame.left;
        h = header.rclFrame.bottom - header.rclFrame.top;
    }
    if (width != nullptr) *width = w;
    if (height != nullptr) *height = h;
    return 0;
}

// ---- Fitting and masks ----

void FitImageRect(int fitMode, int imageWidth, int imageHeight, const Cwbrect& rectangle, Cwbrect* result,
                  int keepMirroring) {
    // Works on a copy and writes the result at the very end, so result may be the same object as
    // rectangle.
    Cwbrect r;
    rectangle.CopyTo(&r);
    // Mode 0 uses the image's own size. Mode 1, modes above 10 and an image with an empty side
    // leave the rectangle as it is.
    if (fitMode == 0) {
        r.width = imageWidth;
        r.height = imageHeight;
    } else if (fitMode >= 2 && fitMode <= 10 && imageWidth > 0 && imageHeight > 0) {
        // The smaller ratio keeps the whole picture inside: 40 × 30 in 80 × 80 gives ratios 2 and
        // 2.67, so it is drawn 80 × 60.
        const double s = std::min(r.width / imageWidth, r.height / imageHeight);
        const double w = imageWidth * s, h = imageHeight * s;
        // The modes number a 3 × 3 grid of positions column by column. Mode 6 gives column 1 and
        // row 1, the centre; in the 80 × 80 example it moves the picture down by 10. Mode 4 gives
        // column 0 and row 2 and moves it by 20.
        const int column = (fitMode - 2) / 3, row = (fitMode - 2) % 3;
        const double dx = column == 0 ? 0 : (column == 1 ? (r.width - w) / 2 : std::fabs(r.width - w));
        const double dy = row == 0 ? 0 : (row == 1 ? (r.height - h) / 2 : r.height - h);
        r.x += dx;
        r.y += dy;
        r.width = w;
        r.height = h;
    }
    // Flips the sign of the fitted size and moves the origin to the other edge, so the same span
    // is covered. With x 100 and width -40, mode 1 gives x 60 and width 40; mode 0 with an image
    // 40 wide gives x 140 and width -40.
    if (keepMirroring) {
        if (rectangle.width < 0) {
            r.x += r.width;
            r.width = -r.width;
        }
        if (rectangle.height < 0) {
            r.y += r.height;
            r.height = -r.height;
        }
    }
    *result = r;
}

// Builds the two bitmaps of a masked draw at one common size: a one-bit mask, and the picture with
// black wherever the mask bit is 1. Black adds nothing there when the picture is ORed in. imageOut
// is written before the last step that can fail, so after an error both outputs must be ignored;
// DrawImageRoute then keeps its earlier source.
int SplitMaskedImage(Cwbmp* maskOut, const Cwbmp& mask, const Cwbmp& image, Cwbmp* imageOut, int width, int height) {
    if (!Fits(width, height)) return TooLarge(width, height);
    Cwbmp rendered;
    int result = rendered.ResampleBilinear(mask, width, height);
    if (result < 0) return result;
    result = imageOut->ResampleBilinear(image, width, height);
    if (result < 0) return result;
    Cwbmp bits;
    if ((result = bits.Create(1, width, height, 0, nullptr, 0, nullptr)) < 0) return result;
    bits.SetMonoPalette();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            unsigned char rgb[3];
            rendered.GetPixelRGB(x, y, rgb);
            // Any channel above zero counts, so a grey made by the bilinear resampling along a
            // mask edge is treated like full white.
            const bool through = rgb[0] != 0 || rgb[1] != 0 || rgb[2] != 0;
            bits.SetPixel(x, y, through ? 1 : 0);
            if (through) imageOut->SetPixel(x, y, 0);
        }
    maskOut->TakeOver(&bits, 0);
    return 0;
}

namespace {

// The printable page in the destination's logical units, with a margin beyond its right
// and bottom: what a picture drawn on the device can reach.
std::pair<double, double> PrintableArea(HDC hdc, double g) {
    // Converts millimetres to points and then to logical units. A width of 210 mm is 595.3 points;
    // with g at 10 that is 5952.8, and the margin brings it to 6052.8.
    return {GetDeviceCaps(hdc, HORZSIZE) * 72.0 / 25.4 * g + 10 * g,
            GetDeviceCaps(hdc, VERTSIZE) * 72.0 / 25.4 * g + 10 * g};
}

// The whole pixels of a picture's row or column that show where its `pixels` are drawn
// from `start` across `length` (signed: negative mirrors) and the device shows from `from`
// to `to`: the first and the one after the last (at least one), and the span moved to
// their edges.
struct WholePixels {
    int first, end;
    long double start, length;
};
// The length must not be zero and the two spans must overlap; both callers test this first. With
// start -50, length 100, a view from 0 to 25 and 5 pixels, the fractions are 0.5 and 0.75, so
// pixels 2 and 3 are taken and the span becomes -10 to 30.
WholePixels WholePixelsShown(long double start, long double length, long double from, long double to, int pixels) {
    const long double a = (from - start) / length, b = (to - start) / length;
    // A negative length swaps the order of the two fractions, hence the min and max. The clamp to
    // 0 and 1 keeps the result on the picture.
    const long double f0 = std::max<long double>(0, std::min(a, b)), f1 = std::min<long double>(1, std::max(a, b));
    const int first = static_cast<int>(std::floor(f0 * pixels));
    const int end = std::max(first + 1, static_cast<int>(std::ceil(f1 * pixels)));
    return {first, end, start + length * first / pixels, length * (end - first) / pixels};
}

// The part of a picture and its mask drawn at (left, top) across width × height (signed:
// negative mirrors) that reaches the device, in whole pixels of both: 0 when none does, 1
// when all of it may, 2 with the part in `picture` and `mask` (of one grid: the coarser is
// first resampled to the finer) and the destination moved to its edges; below 0 an error.
int ShownPart(HDC hdc, double g, long double* left, long double* top, long double* width, long double* height,
              const Cwbmp* source, const Cwbmp* sourceMask, Cwbmp* picture, Cwbmp* mask) {
    const auto [pageW, pageH] = PrintableArea(hdc, g);
    const long double deviceW = pageW, deviceH = pageH;
    // The span may run backwards, so its true edges are sorted out before they are compared with
    // the page.
    const long double x0 = std::min(*left, *left + *width), x1 = std::max(*left, *left + *width);
    const long double y0 = std::min(*top, *top + *height), y1 = std::max(*top, *top + *height);
    // The zero test also protects the divisions in WholePixelsShown.
    if (*width == 0 || *height == 0 || x0 >= deviceW || y0 >= deviceH || x1 <= 0 || y1 <= 0) return 0;
    if (x0 >= 0 && y0 >= 0 && x1 <= deviceW && y1 <= deviceH) return 1;
    // Each side takes the larger value on its own: a 100 × 50 picture with an 80 × 200 mask meets
    // on a 100 × 200 grid, and then both are resampled.
    const int w = std::max(source->GetWidth(), sourceMask->GetWidth());
    const int h = std::max(source->GetHeight(), sourceMask->GetHeight());
    const WholePixels columns = WholePixelsShown(*left, *width, std::max<long double>(x0, 0), std::min(x1, deviceW), w);
    const WholePixels rows = WholePixelsShown(*top, *height, std::max<long double>(y0, 0), std::min(y1, deviceH), h);
    const int c0 = columns.first, c1 = columns.end, r0 = rows.first, r1 = rows.end;
    // When rounding puts the first pixel at the far edge, the minimum of one pixel ends beyond the
    // bitmap. The crop is given up then and the whole picture is used.
    if (c1 > w || r1 > h) return 1;
    // Both crops must succeed before the destination is moved, so an error leaves the four
    // coordinates as they came in.
    for (auto [from, to] : {std::pair{source, picture}, std::pair{sourceMask, mask}}) {
        Cwbmp grid;
        const Cwbmp* at = from;
        if (from->GetWidth() != w || from->GetHeight() != h) {
            if (int r = grid.ResampleBilinear(*from, w, h); r < 0) return r;
            at = &grid;
        }
        std::unique_ptr<Cwbmp> part(at->CropCopy(c0, r0, c1 - c0, r1 - r0));
        if (!part) return -201;
        to->TakeOver(part.get(), 0);
    }
    *left = columns.start;
    *top = rows.start;
    *width = columns.length;
    *height = rows.length;
    return 2;
}

}  // namespace

// ---- Drawing ----

int Cwddraw::StretchBitmap(HDC hdc, int x, int y, int width, int height, Cwbmp* bitmap, int xs, int ys, int ws,
                           int hs, const Cwdimageopt* options) {
    // The result is 1 when rows were drawn and 0 otherwise, not a status code like those of the
    // other drawing methods. An absent or empty bitmap is simply not drawn.
    if (bitmap == nullptr || bitmap->IsEmpty()) return 0;
    const auto [info, bits] = bitmap->GetDrawInfo();
    if (info == nullptr || bits == nullptr) return 0;
    const Cwdimageopt defaults;
    const Cwdimageopt& o = options != nullptr ? *options : defaults;
    // One-bit bitmaps have a stretch mode of their own. The call returns the previous mode, or 0
    // on failure, in which case there is nothing to put back.
    const int old = SetStretchBltMode(hdc, bitmap->GetBitCount() == 1 ? o.monoStretchMode : o.stretchMode);
    const int drawn = StretchDIBits(hdc, x, y, width, height, xs, ys, ws, hs, bits, static_cast<const BITMAPINFO*>(info),
                                    o.usage, o.rop);
    if (old != 0) SetStretchBltMode(hdc, old);
    return drawn != GDI_ERROR && drawn != 0 ? 1 : 0;
}

// Hands GDI the whole prepared source; only a masked picture is cut to the page beforehand, in
// ShownPart.
int Cwddraw::DrawImage(const Cwdattr& a, HDC hdc, const Cwimage* image, const Cwbrect& rectangle, int fitMode,
                       const Cwdimageopt* options) {
    return DrawImageRoute(a, hdc, image, rectangle, fitMode, options, false);
}

// Narrows a raster source to the pixels that reach the printable page, and draws no frame when
// none do.
int Cwddraw::DrawImageClipped(const Cwdattr& a, HDC hdc, const Cwimage* image, const Cwbrect& rectangle, int fitMode,
                              const Cwdimageopt* options) {
    return DrawImageRoute(a, hdc, image, rectangle, fitMode, options, true);
}

// Gives -200 for a null argument or an image with an empty side, 0 when nothing is loaded,
// ShownPart's error when cropping fails, and -1 when a metafile does not play.
int Cwddraw::DrawImageRoute(const Cwdattr& a, HDC hdc, const Cwimage* image, const Cwbrect& rectangle, int fitMode,
                            const Cwdimageopt* options, bool clipped) {
    if (hdc == nullptr || image == nullptr) return -200;
    int w = 0, h = 0;
    if (!image->IsLoaded() || image->GetSize(&w, &h) < 0) return 0;
    if (w <= 0 || h <= 0) return -200;
    const Cwdimageopt defaults;
    const Cwdimageopt& o = options != nullptr ? *options : defaults;
    Cwbrect r;
    // The fitted rectangle stays in figure units and is used again for the frame, which therefore
    // surrounds the picture and not the rectangle passed in.
    FitImageRect(fitMode, w, h, rectangle, &r, o.keepMirroring);
    long double left = 0, top = 0;
    long double width = SpanToDeviceX(r.x, r.width, &left);
    long double height = SpanToDeviceY(r.y, r.height, &top);
    const double g = G();
    if (o.keepMirroring && !o.noMirrorShift) {
        if (width < 0) left -= g;
        if (height < 0) top -= g;
    }
    // The source: the picture split by its mask, resampled to the device, or as it is.
    Cwbmp* picture = image->GetBitmap();
    // These bitmaps are declared outside the branches because picture may point into one of them
    // until the blit.
    Cwbmp split, splitMask, resampled;
    bool masked = false;
    Cwbmp shownPicture, shownMask;
    if (Cwimage::IsRaster(image->GetKind()) && picture != nullptr && image->GetMask() != nullptr) {
        const Cwbmp* mask = image->GetMask();
        // Only the part that reaches the device is resampled, at the device's size: a
        // picture stretched far past a small device (a clip's rendering of a pixel) was
        // resampled at its whole destination size.
        const int shown = ShownPart(hdc, g, &left, &top, &width, &height, picture, mask, &shownPicture, &shownMask);
        if (shown < 0) return shown;
        // The unclipped form carries on with a null picture: StretchBitmap returns at once for it,
        // and the frame is still drawn if the pen is visible.
        if (shown == 0) {
            picture = nullptr;
            // Wholly off the page: the clipped form draws nothing, not even the frame.
            if (clipped) return 0;
        }
        if (shown == 2) {
            picture = &shownPicture;
            mask = &shownMask;
        }
        // A split that cannot be made (no pixel, or beyond the cap) leaves the picture
        // drawn whole and unmasked, as any other failed split.
        const long long mw = std::llabs(static_cast<long long>(width / 6)), mh = std::llabs(static_cast<long long>(height / 6));
        // The split has one pixel for every 6 device units: a width of 600 gives 100 pixels, and
        // one of 5 gives 0, which Fits turns down. Its size is checked here before the values are
        // narrowed to int.
        if (picture != nullptr && Fits(mw, mh) &&
            SplitMaskedImage(&splitMask, *mask, *picture, &split, static_cast<int>(mw), static_cast<int>(mh)) == 0) {
            picture = &split;
            masked = true;
        }
    } else if (Cwimage::IsRaster(image->GetKind()) && picture != nullptr && o.resampleToDevice) {
        // One pixel for every g units, so a width of 600 with g at 10 asks for 60 pixels. The sign
        // is dropped because mirroring is left to the destination size.
        const long long rw = std::llabs(static_cast<long long>(width / (g != 0 ? g : 1)));
        const long long rh = std::llabs(static_cast<long long>(height / (g != 0 ? g : 1)));
        // Beyond the cap nothing is allocated: that counts as a failed resample.
        const int result = Fits(rw, rh) ? resampled.ResampleBilinear(*picture, static_cast<int>(rw), static_cast<int>(rh))
                                        : TooLarge(rw, rh);
        // After a failed resample the original stays the source and GDI stretches it. The code
        // goes to the trace log and is not returned.
        if (result == 0) {
            picture = &resampled;
        } else if (GetTraceLog()->IsEnabled()) {
            GetTraceLog()->Print("wdimage: bmpresize error %d\n", result);
        }
    }
    // From here on each way out has to pass RestoreMapMode.
    SetScaledMapMode(hdc);
    int result = 0;
    int dx = ToInt(left), dy = ToInt(top), dw = ToInt(width), dh = ToInt(height);
    int sx = 0, sy = 0, sw = picture != nullptr ? picture->GetWidth() : 0, shh = picture != nullptr ? picture->GetHeight() : 0;
    bool visible = true;
    if (clipped && Cwimage::IsRaster(image->GetKind()) && picture != nullptr) {
        const auto [pageW, pageH] = PrintableArea(hdc, g);
        const bool mirrorX = dw < 0, mirrorY = dh < 0;
        // The span is turned into a left and top edge with positive sizes for the page test; the
        // sign is put back after the cut.
        double l = dx, t = dy, ww = std::fabs(static_cast<double>(dw)), hh = std::fabs(static_cast<double>(dh));
        if (mirrorX) l -= ww;
        if (mirrorY) t -= hh;
        // A zero size has to leave here too, since WholePixelsShown divides by it.
        if (l >= pageW || t >= pageH || l + ww <= 0 || t + hh <= 0 || ww == 0 || hh == 0) {
            visible = false;
        } else {
            // Whole source pixels: the destination edges move to the pixels' edges.
            const WholePixels columns = WholePixelsShown(l, ww, std::max(0.0, l), std::min(pageW, l + ww), sw);
            const WholePixels rows = WholePixelsShown(t, hh, std::max(0.0, t), std::min(pageH, t + hh), shh);
            sx = columns.first;
            sw = columns.end - columns.first;
            // StretchDIBits counts source rows of a bottom-up bitmap from the bottom: with 30 rows
            // of which the top 10 show, the source starts at 30 - 10 = 20.
            sy = shh - rows.end;  // bottom-up rows
            dx = ToInt(columns.start);
            dy = ToInt(rows.start);
            dw = ToInt(columns.length);
            dh = ToInt(rows.length);
            // Starts again from the opposite edge with a negative size: 60 and 40 become 100 and
            // -40.
            if (mirrorX) {
                dx += dw;
                dw = -dw;
            }
            if (mirrorY) {
                dy += dh;
                dh = -dh;
            }
            // Set last, because the row offset above needs the full height.
            shh = rows.end - rows.first;
        }
    }
    if (!visible) {
        RestoreMapMode(hdc);
        return 0;
    }
    if (Cwimage::IsRaster(image->GetKind()) && image->GetKind() != 14) {
        if (masked) {
            // Works on a copy so that the picture pass keeps its own raster operation. The mask
            // goes first: SRCAND prepares the destination and the picture is laid over it. Both
            // stretch modes are set because StretchBitmap picks one by bit count.
            Cwdimageopt maskOptions = o;
            maskOptions.rop = SRCAND;
            maskOptions.monoStretchMode = maskOptions.stretchMode = HALFTONE;
            // Both halves of a split have the same size, so the ratio is 1 and the offset equals
            // that of the picture.
            const int msx = clipped ? sx * splitMask.GetWidth() / std::max(1, picture->GetWidth()) : 0;
            StretchBitmap(hdc, dx, dy, dw, dh, &splitMask, msx, clipped ? sy : 0, clipped ? sw : splitMask.GetWidth(),
                          clipped ? shh : splitMask.GetHeight(), &maskOptions);
        }
        StretchBitmap(hdc, dx, dy, dw, dh, picture, sx, sy, sw, shh, &o);
    } else if (image->GetKind() == 7) {
        const RECT target{dx, dy, dx + dw, dy + dh};
        // A failed playback sets the return value, but the frame is still drawn.
        result = PlayEnhMetaFile(hdc, image->GetMetafile(), &target) ? 0 : -1;
    }
    RestoreMapMode(hdc);
    // The frame after the map mode is restored: DrawBox makes its own bracket.
    if (a.penVisible) {
        // Copies only the outline attributes into a fresh object; what is not listed here keeps
        // its default.
        Cwdattr frame;
        frame.lineKind = a.lineKind;
        frame.dashPattern.CopyFrom(a.dashPattern);
        frame.simpleStyle = a.simpleStyle;
        std::copy(a.penColour, a.penColour + 3, frame.penColour);
        frame.penWidth = a.penWidth;
        // The frame must stay unfilled, or it would cover the picture just drawn.
        frame.fillKind = -1;
        frame.rop2 = a.rop2;
        frame.widthMode = a.widthMode;
        frame.join = a.join;
        frame.miterLimit = a.miterLimit;
        frame.endCap = a.endCap;
        frame.penMode = a.penMode;
        frame.cornerRadius = a.cornerRadius;
        DrawBox(frame, hdc, r);
    }
    return result;
}
