// Figure thumbnails: the thumbnail block that a figure file carries in its extra data
// "FigTumbNail", read straight from a figure file or stream without loading the figure,
// and its pictures as bitmaps.
//
// Block (little-endian): "THUMBNAIL" and three zeros, u16 version 100 (100 to 199 read),
// i16 count 1 to 20, u32 background, then 24-byte entries smallest first (i16 width,
// height, bits 24, 0, u32 picture offset from the block's start, u32 compressed length,
// 8 zeros), then each picture: "ZCmp", the zlib stream of the bottom-up 24-bit rows, 4
// bytes that readers ignore.
//
// A bound figure keeps its block in its extra data. Making the block fills each picture
// with the figure's paper colour; the figure is drawn over it by its Preview once the
// views are bound to the figure document.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/com/dispatch.h"
#include "platform/gdi/gdi.h"
#include "platform/mfc/object.h"

class CQoFig;

#pragma pack(push, 2)
struct _tFigThumbnailRec {
    std::int16_t width;
    std::int16_t height;
    std::int16_t bits;
    std::int16_t zero;
    std::uint32_t offset;
    std::uint32_t length;
    std::uint8_t reserved[8];
};
#pragma pack(pop)
static_assert(sizeof(_tFigThumbnailRec) == 24);

class CQoFigThumbnail : public CObject {
public:
    CQoFigThumbnail() = default;
    explicit CQoFigThumbnail(CQoFig* figure) : m_pFig(figure) {}
    ~CQoFigThumbnail() override { Close(); }
    CQoFigThumbnail(const CQoFigThumbnail&) = delete;
    CQoFigThumbnail& operator=(const CQoFigThumbnail&) = delete;

    void SetFig(CQoFig* figure) {
        Close();
        m_pFig = figure;
    }
    CQoFig* GetFig() const { return m_pFig; }

    // The figure's pictures in the sizes given (count > 0) or the default sizes for its
    // sheet, stored as its extra data "FigTumbNail": the number stored; 0 after removing
    // the thumbnails when count or the first size is negative; -9 without a figure, -1
    // without the compression library, -1001 and -1002 without a drawing context or
    // brush.
    int MakeThumbNailBlock(int count, const SIZE* sizes);
    // 1 when the figure's thumbnails were there and are removed, else 0.
    int DeleteAllThumbnail();

    // The number of thumbnails and the first entry; -1 without a valid block.
    int GetThumbNailBlock(_tFigThumbnailRec** entries);
    // A new 24-bit DIB section of thumbnail `index`, owned by the caller; null when there
    // is none or it does not decompress.
    HBITMAP GetThumbNailBitmap(int index);
    // The thumbnail that fits cx by cy best (within 10 %), centred on a cx by cy bitmap of
    // the colour (0x1FFFFF: the block's own background; cy < 0: square). *index is the
    // entry used, -1 when none.
    HBITMAP GetThumbNailBitmap(int cx, int cy, unsigned long colour, int* index, unsigned unused);

    // 1 when the file or stream holds a readable thumbnail block, which is then kept.
    int OpenForFileRead(const char* path);
    int OpenForStreamRead(platform::com::IStream* stream);
    int OpenCommonRead(std::FILE* file, platform::com::IStream* stream);
    int Close();

    // The default sizes: ascending, without repeats, ended by -1 (at most 20).
    static int SetDefaultSize(int count, int* sizes);
    static int* pGetDefaultSize();
    // The thumbnail sizes for a figure area of width by height from the default list.
    static std::vector<SIZE> DefaultSizesFor(double width, double height);
    // The block of the given 24-bit pictures (DIB sections), in order, with the background;
    // empty when compression is not available. A picture that fails to compress is left out.
    static std::string BuildBlock(const std::vector<HBITMAP>& pictures, COLORREF background);

private:
    // The block read from a file or stream, or the bound figure's.
    const std::uint8_t* Block() const;
    std::size_t BlockSize() const;

    CQoFig* m_pFig = nullptr;
    std::uint64_t m_nBlockPosition = 0;
    std::vector<std::uint8_t> m_block;

    static int m_arDefThumbSize[21];
};
