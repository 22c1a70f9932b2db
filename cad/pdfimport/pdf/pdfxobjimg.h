// Image XObjects: the dictionary, the sample data through the filter chain with CCITT
// and JBIG2 decoded here (JPEG and JPEG 2000 data are handed on encoded), and after the
// filters the /Decode array and a colour-key mask applied to the samples. The same class
// reads the stencil and soft masks of an image.
#pragma once

#include <memory>

#include "cad/pdfimport/common/bitmap.h"
#include "cad/pdfimport/common/tables.h"
#include "cad/pdfimport/pdf/pdfcolor.h"
#include "cad/pdfimport/pdf/pdfstream.h"

// Data kinds after decoding (m_encoding).
enum {
    kImageSamples = 0,
    kImageJpeg = 1,
    kImageBitmap = 2,  // a 1-bit bitmap from CCITT or JBIG2: bottom-up rows padded to 4 bytes
    kImageJpeg2000 = 3,
};

// Mask kinds.
enum { kMaskNone = -1, kMaskColorKey = 0, kMaskStencil = 1, kMaskSoft = 2 };

class Cpdfxobjimg : public Cpdfstreamcom {
public:
    Cpdfxobjimg() = default;
    ~Cpdfxobjimg() override;

    int ReadKey(int index) override;
    void Clear() override;
    virtual int ReadStreamKeys();
    int Read() override { return ReadStreamKeys(); }
    int DecodeFilters() override;
    int DecodeCCITT(int index) override;
    int DecodeJBIG2(int index) override;

    int m_subtype = 1;
    int m_width = 0;
    int m_height = 0;
    int m_bitspercomponent = 1;
    Cpdfcscom* m_colorspace = nullptr;
    int m_ownscolorspace = 1;
    int m_blackis1 = 0;
    int m_imagemask = 0;
    Ccomdoubletbl m_decode;
    int m_maskkind = kMaskNone;
    // A Clongtbl of the colour-key integers (kind 0) or a Cpdfxobjimg (kinds 1 and 2).
    void* m_mask = nullptr;
    // 1-bit, one pixel per image pixel: 1 where the colour key matched.
    std::unique_ptr<Cwbmp> m_colorkeymask;
    Ccomdoubletbl m_matte;

    Clongtbl* GetColorKey() const { return m_maskkind == kMaskColorKey ? static_cast<Clongtbl*>(m_mask) : nullptr; }
    Cpdfxobjimg* GetMaskImage() const {
        return m_maskkind == kMaskStencil || m_maskkind == kMaskSoft ? static_cast<Cpdfxobjimg*>(m_mask) : nullptr;
    }

    // The /Decode array and the colour key applied to the decoded samples.
    int PostProcess();
    // The bytes of the samples the dictionary declares (rows of whole bytes); what the
    // decoding and the bitmap made of them take is no less.
    std::int64_t DeclaredBytes() const;
    // Whether the declared samples pass the document's decode limit: such an image is not
    // decoded at all (DecodeFilters gives -33), whatever its filters.
    bool IsOverLimit() const;

private:
    int ReadMask();
    int ReadSoftMask();
    int ReadMaskImage(int kind);
    void SetMask(int kind, void* mask);
    void FreeMask();
};

// The bytes of one sample row of an image in a colour space of the family code: one
// component for gray (2), indexed (3), separation (4), three for RGB (1), four for CMYK
// (6), the tint transform's inputs for DeviceN (8, three without a transform); -23 for
// the others (pattern, ICC-based, Lab) and for DeviceN without its space.
std::int64_t ImageRowBytes(int family, int width, int bitsPerComponent, const Cpdfcscom* space);
