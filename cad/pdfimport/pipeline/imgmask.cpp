// Images with masks, in the two raster operations the SXF side can place: a mask image
// combined with SRCAND, then the colour image with SRCPAINT, leave the page showing where
// the mask keeps the image out.
#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/figure/figinsfile.h"
#include "cad/pdfimport/pdf/pdfcolor.h"
#include "cad/pdfimport/pdf/pdfxobjimg.h"
#include "cad/pdfimport/pipeline/opcnv.h"

namespace {

// Hands the code back so that an error can be recorded and returned in one statement; the line is
// the caller's.
int Fail(int code, int line) {
    comerr_set(code, nullptr, line);
    return code;
}

// The caller owns the copy. Null means either no source or no memory, but just the latter is
// recorded, here, so callers return -201 without recording it again.
Cwbmp* CopyOf(const Cwbmp* source) {
    if (source == nullptr) return nullptr;
    auto* copy = new (std::nothrow) Cwbmp;
    if (copy == nullptr || copy->Copy(*source) < 0) {
        delete copy;
        comerr_set(-201, nullptr, __LINE__);
        return nullptr;
    }
    return copy;
}

// Takes over the figure in both outcomes: the list holds it, or it is deleted. Callers must not
// use or free it afterwards.
int Append(Ccininfo* list, Cfiginsfile* figure) {
    if (list->AddTail(figure->kind, figure) == nullptr) {
        delete figure;
        return -201;
    }
    return 0;
}

}  // namespace

// Paints the fill colour through a 1-bit stencil with two figures. Where the stencil is black,
// SRCAND clears the page to 0 and SRCPAINT puts the ink in; where it is white, the page passes the
// AND unchanged and is ORed with black. A page value of 0xC0 under ink 0x80 becomes 0x80 at a
// black pixel and stays 0xC0 at a white one.
int Coperatorcnv::DrawStencilImage(Cpdfxobjimg* image, Ccininfo* list) {
    int error = 0;
    Cfiginsfile* mask = BuildImageFigure(image, &error);
    if (mask == nullptr) return error;
    Cwbmp* stencil = mask->picture.GetBitmap();
    // The scheme needs a pure two-colour stencil; other depths are refused with -23.
    if (stencil == nullptr || stencil->GetBitCount() != 1) {
        delete mask;
        return Fail(-23, __LINE__);
    }
    mask->rop = SRCAND;
    mask->maskMode = 2;
    auto paint = std::unique_ptr<Cfiginsfile>(new (std::nothrow) Cfiginsfile);
    auto bits = std::unique_ptr<Cwbmp>(new (std::nothrow) Cwbmp);
    if (!paint || !bits || bits->Create(1, stencil->GetWidth(), stencil->GetHeight(), 0, nullptr, 0, nullptr) < 0) {
        delete mask;
        return Fail(-201, __LINE__);
    }
    const Cfigcolor& ink = m_gstate.fill.colour;
    // Index 0 must be black, as ORing black leaves the page as it is; index 1 carries the ink.
    const Cwbmprgb palette[2] = {{0, 0, 0},
                                 {static_cast<unsigned char>(ink.red), static_cast<unsigned char>(ink.green),
                                  static_cast<unsigned char>(ink.blue)}};
    bits->SetPalette(palette, 2);
    for (int y = 0; y < stencil->GetHeight(); ++y)
        for (int x = 0; x < stencil->GetWidth(); ++x) {
            unsigned char rgb[3];
            stencil->GetPixelRGB(x, y, rgb);
            // Tests the colour seen through the stencil's palette and not the stored bit, so
            // either palette order works.
            bits->SetPixel(x, y, rgb[0] == 0 && rgb[1] == 0 && rgb[2] == 0 ? 1 : 0);
        }
    // A separate copy, because the mask figure keeps the stencil itself and the paint figure needs
    // a mask of its own.
    Cwbmp* stencilCopy = CopyOf(stencil);
    if (stencilCopy == nullptr) {
        delete mask;
        return -201;
    }
    paint->rect = mask->rect;
    paint->layerIds.CopyFrom(mask->layerIds);
    paint->rop = SRCPAINT;
    paint->maskMode = 1;
    paint->picture.SetBitmap(bits.release(), 4);
    paint->picture.SetMask(stencilCopy);
    // The clearing figure must enter the list before the painting one; in the other order it would
    // wipe out the ink. If this fails, the unique_ptr still frees the paint figure.
    if (int e = Append(list, mask); e < 0) return e;
    return Append(list, paint.release());
}

// Adds a single figure that carries the mask inside its picture. The figure built for the mask
// image just supplies the bitmap and is freed on return.
int Coperatorcnv::DrawMaskedImage(Cpdfxobjimg* image, Ccininfo* list) {
    int error = 0;
    std::unique_ptr<Cfiginsfile> figure(BuildImageFigure(image, &error));
    if (!figure) return error;
    Cpdfxobjimg* maskImage = image->GetMaskImage();
    std::unique_ptr<Cfiginsfile> mask(maskImage != nullptr ? BuildImageFigure(maskImage, &error) : nullptr);
    if (!mask || mask->picture.GetBitmap() == nullptr || figure->picture.GetBitmap() == nullptr)
        return Fail(-23, __LINE__);
    mask->rect = figure->rect;
    Cwbmp* copy = CopyOf(mask->picture.GetBitmap());
    if (copy == nullptr) return -201;
    figure->maskMode = 1;
    figure->rop = SRCPAINT;
    figure->picture.SetMask(copy);
    Cwbmp* own = mask->picture.GetBitmap();
    // The picture takes the mask and the extra bitmap as separate objects, so each gets its own
    // copy.
    Cwbmp* second = CopyOf(own);
    if (second == nullptr) return -201;
    figure->picture.SetExtraBitmap(second);
    return Append(list, figure.release());
}

// Adds a mask figure and then the image, with the key as mask. White key pixels keep the page,
// black ones clear it for the image.
int Coperatorcnv::DrawColourKeyedImage(Cpdfxobjimg* image, Ccininfo* list) {
    if (image->m_colorkeymask == nullptr) return Fail(-23, __LINE__);
    // The key, made at the image's size, turns with the image's bitmap.
    std::unique_ptr<Cwbmp> turned(CopyOf(image->m_colorkeymask.get()));
    if (!turned) return -201;
    int error = 0;
    // The key is handed in to be turned along with the image; the copy keeps the key stored in the
    // PDF image unturned for another use.
    std::unique_ptr<Cfiginsfile> figure(BuildImageFigure(image, &error, turned.get()));
    if (!figure) return error;
    Cwbmp* key = turned.get();
    Cwbmp* bitmap = figure->picture.GetBitmap();
    if (bitmap == nullptr) return Fail(-23, __LINE__);
    auto mask = std::unique_ptr<Cfiginsfile>(new (std::nothrow) Cfiginsfile);
    Cwbmp* keyCopy = CopyOf(key);
    Cwbmp* keyMask = CopyOf(key);
    // Either copy may be null here, and deleting null does nothing.
    if (!mask || keyCopy == nullptr || keyMask == nullptr) {
        delete keyCopy;
        delete keyMask;
        return Fail(-201, __LINE__);
    }
    mask->rect = figure->rect;
    mask->layerIds.CopyFrom(figure->layerIds);
    mask->maskMode = 4;
    mask->rop = SRCAND;
    mask->picture.SetBitmap(keyCopy, 4);
    // A 24-bit bitmap takes the colour value itself, a palette bitmap the index of its black
    // entry.
    const std::uint32_t black = bitmap->GetBitCount() == 24 ? 0 : bitmap->FindColour(0, 0, 0);
    // Limited to the area both bitmaps have, so a difference in size cannot lead outside either.
    const int w = std::min(bitmap->GetWidth(), key->GetWidth()), h = std::min(bitmap->GetHeight(), key->GetHeight());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned char rgb[3];
            key->GetPixelRGB(x, y, rgb);
            // The image is blackened where the key is white, so that SRCPAINT adds nothing to the
            // page kept there.
            if (rgb[0] != 0 && rgb[1] != 0 && rgb[2] != 0) bitmap->SetPixel(x, y, black);
        }
    figure->maskMode = 1;
    figure->rop = SRCPAINT;
    figure->picture.SetMask(keyMask);
    if (int e = Append(list, mask.release()); e < 0) return e;
    return Append(list, figure.release());
}

// Adds one figure with the soft mask attached. If the mask names a matte colour, the image was
// blended with it beforehand, and that is undone first.
int Coperatorcnv::DrawSoftMaskedImage(Cpdfxobjimg* image, Ccininfo* list) {
    int error = 0;
    std::unique_ptr<Cfiginsfile> figure(BuildImageFigure(image, &error));
    if (!figure) return error;
    Cpdfxobjimg* maskImage = image->GetMaskImage();
    std::unique_ptr<Cfiginsfile> mask(maskImage != nullptr ? BuildImageFigure(maskImage, &error) : nullptr);
    if (!mask || mask->picture.GetBitmap() == nullptr || figure->picture.GetBitmap() == nullptr)
        return Fail(-23, __LINE__);
    figure->maskMode = 5;
    Cwbmp* alpha = CopyOf(mask->picture.GetBitmap());
    if (alpha == nullptr) return -201;
    const Ccomdoubletbl& matte = maskImage->m_matte;
    // The matte is applied with three components in RGB; an image without a colour space is
    // treated as RGB.
    const bool rgbSpace = image->m_colorspace == nullptr || image->m_colorspace->m_kind == 1;
    if (matte.GetCount() == 3 && rgbSpace) {
        Cwbmp* colour = figure->picture.GetBitmap();
        // Both are brought to the larger width and height so that pixels pair up: a 100 x 50 image
        // with a 200 x 40 mask is worked out at 200 x 50.
        const int w = std::max(colour->GetWidth(), alpha->GetWidth());
        const int h = std::max(colour->GetHeight(), alpha->GetHeight());
        Cwbmp a, c;
        // If resampling fails, the bitmap is used at its own size, which is why the loops below
        // also check the bounds of both.
        if (a.ResampleBilinear(*alpha, w, h) < 0) a.Copy(*alpha);
        if (c.ResampleBilinear(*colour, w, h) < 0) c.Copy(*colour);
        auto result = std::unique_ptr<Cwbmp>(new (std::nothrow) Cwbmp);
        if (!result || result->Create(24, w, h, 0, nullptr, 0, nullptr) < 0) {
            delete alpha;
            return Fail(-201, __LINE__);
        }
        const double m[3] = {matte.GetValue(0, nullptr), matte.GetValue(1, nullptr), matte.GetValue(2, nullptr)};
        for (int y = 0; y < h && y < a.GetHeight() && y < c.GetHeight(); ++y)
            for (int x = 0; x < w && x < a.GetWidth() && x < c.GetWidth(); ++x) {
                unsigned char rgb[3], al[3];
                c.GetPixelRGB(x, y, rgb);
                a.GetPixelRGB(x, y, al);
                int out[3];
                for (int k = 0; k < 3; ++k) {
                    double r = m[k];
                    // Solves the blend for the original colour. With matte 0, value 64 and alpha
                    // 128 the result is 0.5, stored as 127. Alpha 0 would divide by zero and shows
                    // nothing anyway, so the matte stays; clamping catches results that rounding
                    // pushes out of range.
                    if (al[0] != 0) r = std::clamp(m[k] + (rgb[k] / 255.0 - m[k]) / (al[0] / 255.0), 0.0, 1.0);
                    out[k] = static_cast<int>(r * 255);
                }
                unsigned char* line = result->GetLine(y);
                // Rows of a 24-bit bitmap hold blue, green, red, the reverse of the order in out.
                line[3 * x] = static_cast<unsigned char>(out[2]);
                line[3 * x + 1] = static_cast<unsigned char>(out[1]);
                line[3 * x + 2] = static_cast<unsigned char>(out[0]);
            }
        figure->picture.SetBitmap(result.release(), figure->picture.GetKind());
    }
    // The mask goes in at its own size even when the colour bitmap was enlarged.
    figure->picture.SetMask(alpha);
    return Append(list, figure.release());
}
