// The image holder of the figure (a raster picture or an enhanced metafile, with an
// optional transparency mask) and the drawing of images into a figure rectangle.
#pragma once

#include "cad/pdfimport/common/bitmap.h"
#include "cad/pdfimport/common/wddraw.h"
#include "platform/gdi/metafile.h"

// Kinds: 1 Sun raster, 2 Sun icon, 4 BMP, 7 enhanced metafile, 10 JPEG, 11 GIF, 12 TIFF,
// 13 PNG, 14 JPEG 2000.
class Cwimage {
public:
    Cwimage() = default;
    Cwimage(const Cwimage&) = delete;
    Cwimage& operator=(const Cwimage&) = delete;
    virtual ~Cwimage() { Clear(); }

    int Load(const char* path, int kind, int reduce, int blackAndWhite);
    void Clear();
    int IsLoaded() const { return m_bitmap != nullptr || m_metafile != nullptr ? 1 : 0; }
    int GetSize(int* width, int* height) const;
    static bool IsRaster(int kind) { return kind == 1 || kind == 2 || kind == 4 || (kind >= 10 && kind <= 14); }

    int GetKind() const { return m_kind; }
    Cwbmp* GetBitmap() const { return m_bitmap; }
    HENHMETAFILE GetMetafile() const { return m_metafile; }
    // The mask (the holder owns it); white parts of the mask let the picture through.
    void SetMask(Cwbmp* mask);
    Cwbmp* GetMask() const { return m_mask; }
    void SetExtraBitmap(Cwbmp* extra);
    Cwbmp* GetExtraBitmap() const { return m_extra; }
    // The extra bitmap handed out without deleting it (null left behind), and taken back.
    Cwbmp* DetachExtraBitmap() {
        Cwbmp* extra = m_extra;
        m_extra = nullptr;
        return extra;
    }
    // Takes the bitmap over as the picture, of a raster kind.
    void SetBitmap(Cwbmp* bitmap, int kind);
    void SetKind(int kind) { m_kind = kind; }
    // A mask another holder owns: drop it with DetachMask before this holder clears.
    void ShareMask(Cwbmp* mask) { m_mask = mask; }
    Cwbmp* DetachMask() {
        Cwbmp* mask = m_mask;
        m_mask = nullptr;
        return mask;
    }

private:
    int m_kind = 0;
    Cwbmp* m_bitmap = nullptr;
    HENHMETAFILE m_metafile = nullptr;
    Cwbmp* m_mask = nullptr;
    Cwbmp* m_extra = nullptr;
};

class Cwdimageopt {
public:
    virtual ~Cwdimageopt() = default;
    int monoStretchMode = BLACKONWHITE;
    int stretchMode = COLORONCOLOR;
    DWORD rop = SRCCOPY;
    UINT usage = DIB_RGB_COLORS;
    int resampleToDevice = 0;
    int keepMirroring = 0;
    int noMirrorShift = 0;
};

// Bitmaps made for drawing at a size that comes from the figure stop here: larger ones
// are refused with -201 rather than allocated.
inline constexpr long long kMaxDrawPixels = 1ll << 26;

void FitImageRect(int fitMode, int imageWidth, int imageHeight, const Cwbrect& rectangle, Cwbrect* result,
                  int keepMirroring);
// The mask rendered to width x height splits the picture: a 1-bit mask (1 where the mask
// is not black) and the picture resampled, black where the mask lets it through.
int SplitMaskedImage(Cwbmp* maskOut, const Cwbmp& mask, const Cwbmp& image, Cwbmp* imageOut, int width, int height);
