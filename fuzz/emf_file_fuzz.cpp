// Fuzz target of the .emf, placeable .wmf and memory Windows metafile readers: any bytes
// read without a crash or undefined behaviour, and a picture that reads plays into a
// small bitmap; Windows metafile records also play straight onto a DC and are written
// again from the enhanced metafile they make. Written and read back it keeps its
// marks (a wide line's pieces come back one by one); fill outlines are written to 1/4096 of a pixel, so from the second writing on
// the bytes stay the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/gdi/dib_dc_testing.h"
#include "platform/gdi/metafile.h"

namespace {

std::vector<BYTE> Bytes(HENHMETAFILE emf) {
    std::vector<BYTE> out(GetEnhMetaFileBits(emf, 0, nullptr));
    if (GetEnhMetaFileBits(emf, static_cast<UINT>(out.size()), out.data()) != out.size()) std::abort();
    return out;
}

// A wide line's pieces are written as fills of their own: the first reading may hold
// more marks, never fewer, and from then on the same number.
HENHMETAFILE ReadBack(HENHMETAFILE emf, std::vector<BYTE>* written, bool exact) {
    *written = Bytes(emf);
    HENHMETAFILE back = SetEnhMetaFileBits(static_cast<UINT>(written->size()), written->data());
    if (!back) std::abort();
    const int before = EnhMetaFileMarkCount(emf), after = EnhMetaFileMarkCount(back);
    if (exact ? after != before : after < before) std::abort();
    return back;
}

}  // namespace

// Memory metafile records: played on a DC, and turned into an enhanced metafile whose
// records as a Windows metafile read again.
void WinRecords(const std::uint8_t* data, std::size_t size) {
    HMETAFILE mf = SetMetaFileBitsEx(static_cast<UINT>(size), data);
    if (!mf) return;
    {
        platform::gdi::testing::DibDc target(64, 48);
        PlayMetaFile(target.dc, mf);
    }
    DeleteMetaFile(mf);
    HENHMETAFILE emf = SetWinMetaFileBits(static_cast<UINT>(size), data, nullptr, nullptr);
    if (!emf) return;
    std::vector<BYTE> records(GetWinMetaFileBits(emf, 0, nullptr, MM_ANISOTROPIC, nullptr));
    if (GetWinMetaFileBits(emf, static_cast<UINT>(records.size()), records.data(), MM_ANISOTROPIC, nullptr) !=
        records.size())
        std::abort();
    HMETAFILE back = SetMetaFileBitsEx(static_cast<UINT>(records.size()), records.data());
    if (!back) std::abort();
    DeleteMetaFile(back);
    DeleteEnhMetaFile(emf);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    WinRecords(data, size);
    HENHMETAFILE emf = SetEnhMetaFileBits(static_cast<UINT>(size), data);
    if (!emf) emf = ReadPlaceableMetaFile(static_cast<UINT>(size), data);
    if (!emf) return 0;
    {
        platform::gdi::testing::DibDc target(64, 48);
        RECT all{0, 0, 64, 48};
        PlayEnhMetaFile(target.dc, emf, &all);
    }
    std::vector<BYTE> first, second;
    HENHMETAFILE back = ReadBack(emf, &first, false);
    HENHMETAFILE again = ReadBack(back, &second, true);
    if (Bytes(again) != second) std::abort();
    for (HENHMETAFILE h : {emf, back, again}) DeleteEnhMetaFile(h);
    return 0;
}
