/*
 * Looks a page up in the decoder, creates the caller's bitmap at the page's size, packs the pixels
 * into it and sets the monochrome palette last.
 */
#include "cad/pdfimport/jbig2/wjbig2.h"

#include "cad/pdfimport/common/bitmap.h"
#include "cad/pdfimport/common/comerr.h"

int Cwjbig2::GetPageBitmap(int page, Cwbmp* bitmap) {
    if (bitmap == nullptr) {
        comerr_set(-11, nullptr, __LINE__);
        return -11;
    }
    Cwjb2pageinfoseg* info = m_decoder.FindPageInfo(page);
    if (info == nullptr) {
        comerr_set(-11, nullptr, __LINE__);
        return -11;
    }
    if (info->m_pagebitmap == nullptr) {
        comerr_set(-23, nullptr, __LINE__);
        return -23;
    }
    Cwjb2bmp* pageBitmap = info->m_pagebitmap.get();
    // Packed straight into the bitmap's zeroed rows, which have the same stride.
    int result = bitmap->Create(1, pageBitmap->GetWidth(), pageBitmap->GetHeight(), 0, nullptr, 0, nullptr);
    if (result < 0) return result;
    // The page is packed straight into the bitmap's own memory, so the two byte counts have to
    // agree before anything is written.
    if (bitmap->GetBitsSize() != static_cast<std::size_t>(pageBitmap->GetPackedSize())) {
        comerr_set(-23, nullptr, __LINE__);
        return -23;
    }
    pageBitmap->PackInto(bitmap->GetBits(), 0);
    return bitmap->SetMonoPalette();
}
