/*
 * Checks picture bytes taken from a data object and turns them into an enhanced metafile for a
 * client item. CreateStaticFromData picks a format, fetches its bytes and has MakeStaticPicture
 * build the metafile and its size; the item is changed after that has succeeded. Bitmaps and DIBs
 * pass through ReadBmpLayout or ReadDibLayout first, whose checked offsets tell where the header
 * and rows lie. MeasurePicture uses the same readers to report size without making a picture.
 */
#include "cad/ole/container/pasted_picture.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/gdi/gdi.h"
#include "platform/mfc/document.h"
#include "platform/gdi/metafile.h"

namespace cntr_paste {

namespace {

using namespace platform::com;

// Puts together n bytes, at most four, with the lowest first: 28 00 00 00 in hex gives 40. Reading
// by bytes needs no alignment, which matters for fields at odd places in a buffer.
std::uint32_t Le(const std::uint8_t* p, int n) {
    std::uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr std::size_t kPlaceableHead = 22;

// A placeable metafile's extent (HIMETRIC) from its box and units per inch.
bool PlaceableExtent(const std::string& bytes, std::int32_t* cx, std::int32_t* cy) {
    // At least one byte has to follow the 22-byte head, as MeasurePicture passes the rest on as
    // the metafile.
    if (bytes.size() <= kPlaceableHead) return false;
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
    if (Le(p, 4) != kPlaceableKey) return false;
    // The box corners are signed 16-bit values, so the cast comes before widening: FFFF in hex is
    // -1, not 65535.
    const auto left = static_cast<std::int16_t>(Le(p + 6, 2)), top = static_cast<std::int16_t>(Le(p + 8, 2));
    const auto right = static_cast<std::int16_t>(Le(p + 10, 2)), bottom = static_cast<std::int16_t>(Le(p + 12, 2));
    const std::uint32_t inch = Le(p + 14, 2);
    // Units per inch is the divisor below. A box 1440 units wide at 1440 per inch gives 2540,
    // which is one inch in HIMETRIC.
    if (inch == 0) return false;
    *cx = static_cast<std::int32_t>((std::int64_t{right} - left) * 2540 / inch);
    *cy = static_cast<std::int32_t>((std::int64_t{bottom} - top) * 2540 / inch);
    return true;
}

}  // namespace

// Validates a packed DIB (header, masks, colours, rows) against the buffer size and works out
// where its rows start. On false, out is left untouched.
bool ReadDibLayout(const std::uint8_t* data, std::size_t size, DibLayout* out) {
    if (!data || size < sizeof(BITMAPINFOHEADER)) return false;
    const std::uint32_t headerSize = Le(data, 4);
    // Longer headers than the basic 40 bytes are accepted, provided they fit in the buffer.
    if (headerSize < sizeof(BITMAPINFOHEADER) || headerSize > size) return false;
    const auto width = static_cast<std::int32_t>(Le(data + 4, 4));
    const auto height = static_cast<std::int32_t>(Le(data + 8, 4));
    const std::uint32_t bits = Le(data + 14, 2);
    const std::uint32_t compression = Le(data + 16, 4);
    const std::uint32_t colorsUsed = Le(data + 32, 4);
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
    // Plain rows, or 16 and 32 bits with colour masks.
    constexpr std::uint32_t kRgb = 0, kBitFields = 3;
    if (compression != kRgb && !(compression == kBitFields && (bits == 16 || bits == 32))) return false;
    // A negative height means rows stored top down. Widening before taking the absolute value
    // keeps the lowest 32-bit number from overflowing.
    const std::int64_t rows = std::llabs(std::int64_t{height});
    if (width <= 0 || rows == 0 || width > kMaxBitmapSide || rows > kMaxBitmapSide) return false;
    // Zero means a full table at up to 8 bits, so 8 bits give 256 colours. Deeper images need no
    // table, but one that is declared still has to be skipped.
    std::int64_t colours = bits <= 8 ? (colorsUsed ? colorsUsed : (1u << bits)) : colorsUsed;
    if (bits <= 8 && colours > (1 << bits)) return false;
    if (colours > 256) return false;
    // Three 4-byte masks follow a basic header; longer headers hold the masks within themselves.
    const std::int64_t masks = compression == kBitFields && headerSize == sizeof(BITMAPINFOHEADER) ? 12 : 0;
    // Rows are padded to 4 bytes: 30 pixels at 24 bits are 720 bits, rounded up to 23 units of 32
    // bits, or 92 bytes.
    const std::int64_t rowBytes = (std::int64_t{width} * bits + 31) / 32 * 4;
    const std::int64_t imageBytes = rowBytes * rows;
    const std::int64_t bitsOffset = std::int64_t{headerSize} + masks + colours * 4;
    if (imageBytes > static_cast<std::int64_t>(kMaxMediumBytes)) return false;
    if (bitsOffset + imageBytes > static_cast<std::int64_t>(size)) return false;
    *out = {};
    out->width = width;
    out->height = height;
    out->bitCount = static_cast<std::uint16_t>(bits);
    out->rowBytes = rowBytes;
    out->imageBytes = imageBytes;
    out->bitsOffset = static_cast<std::size_t>(bitsOffset);
    return true;
}

// Reads a bitmap file as a 14-byte file header with a DIB behind it, and gives offsets counted
// from the start of the file.
bool ReadBmpLayout(const std::uint8_t* data, std::size_t size, DibLayout* out) {
    constexpr std::size_t kFileHead = 14;
    if (!data || size < kFileHead || data[0] != 'B' || data[1] != 'M') return false;
    DibLayout dib;
    if (!ReadDibLayout(data + kFileHead, size - kFileHead, &dib)) return false;
    // The file header may place the rows anywhere behind the colours.
    const std::uint32_t offBits = Le(data + 10, 4);
    // For a 24-bit file with a basic header and no colours this is 14 + 40 = 54, the earliest
    // place the rows can start.
    std::int64_t bitsOffset = static_cast<std::int64_t>(kFileHead + dib.bitsOffset);
    // Zero keeps the computed place. Another value must neither reach back into the header or
    // colours nor push the rows past the end.
    if (offBits != 0) {
        if (offBits < bitsOffset || std::int64_t{offBits} + dib.imageBytes > static_cast<std::int64_t>(size))
            return false;
        bitsOffset = offBits;
    }
    *out = dib;
    out->headerOffset = kFileHead;
    out->bitsOffset = static_cast<std::size_t>(bitsOffset);
    return true;
}

bool MeasurePicture(CLIPFORMAT cf, const std::string& bytes, PictureMeasure* out) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
    // Filled locally and copied out at the end, so a failure leaves the caller's value alone.
    PictureMeasure m;
    if (cf == CF_METAFILEPICT) {
        if (!PlaceableExtent(bytes, &m.width, &m.height)) return false;
        // GDI takes the bare metafile, so the placeable head is stepped over.
        HMETAFILE mf = SetMetaFileBitsEx(static_cast<UINT>(bytes.size() - kPlaceableHead), p + kPlaceableHead);
        if (!mf) return false;
        // With no buffer the call returns the size it would need.
        m.dataSize = GetMetaFileBitsEx(mf, 0, nullptr);
        DeleteMetaFile(mf);
        if (m.dataSize == 0) return false;
    } else if (cf == CF_BITMAP || cf == CF_DIB) {
        DibLayout dib;
        if (!(cf == CF_BITMAP ? ReadBmpLayout(p, bytes.size(), &dib) : ReadDibLayout(p, bytes.size(), &dib)))
            return false;
        m.width = dib.width;
        // A bitmap handle answers its height as a count of rows; a DIB's header keeps its sign.
        m.height = cf == CF_BITMAP ? static_cast<std::int32_t>(std::llabs(std::int64_t{dib.height})) : dib.height;
        m.dataSize = dib.rowBytes * m.height;
        if (dib.rowBytes <= 0) return false;
    } else {
        return false;
    }
    *out = m;
    return true;
}

// Returns the metafile bytes in emf and the frame's extent in hundredths of a millimetre. On a
// late failure emf may already be filled, so use it only after true.
bool MakeStaticPicture(CLIPFORMAT cf, const std::string& bytes, std::vector<std::uint8_t>* emf, int* cx, int* cy) {
    if (bytes.empty() || bytes.size() > kMaxMediumBytes || !emf || !cx || !cy) return false;
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
    HENHMETAFILE picture = nullptr;
    if (cf == CF_ENHMETAFILE) {
        picture = SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), p);
    } else if (cf == CF_METAFILEPICT) {
        picture = ReadPlaceableMetaFile(static_cast<UINT>(bytes.size()), p);
    } else if (cf == CF_BITMAP || cf == CF_DIB) {
        DibLayout dib;
        if (!(cf == CF_BITMAP ? ReadBmpLayout(p, bytes.size(), &dib) : ReadDibLayout(p, bytes.size(), &dib)))
            return false;
        // The header keeps the sign of the height and tells StretchDIBits the row order; the frame
        // and rectangles need the plain count. A 30 x 20 picture gets a frame of 793 x 529.
        const int w = dib.width, h = static_cast<int>(std::llabs(std::int64_t{dib.height}));
        // The frame of w x h pixels at 96 an inch, in hundredths of a millimetre.
        const RECT frame{0, 0, static_cast<LONG>(std::int64_t{w} * 2540 / 96),
                         static_cast<LONG>(std::int64_t{h} * 2540 / 96)};
        HDC dc = CreateEnhMetaFileA(nullptr, nullptr, &frame, nullptr);
        if (!dc) return false;
        const auto* info = reinterpret_cast<const BITMAPINFO*>(p + dib.headerOffset);
        const int drawn = StretchDIBits(dc, 0, 0, w, h, 0, 0, w, h, p + dib.bitsOffset, info, DIB_RGB_COLORS, SRCCOPY);
        // Closed whether or not the drawing worked, since this also frees the recording context; a
        // recording without its picture is then deleted.
        picture = CloseEnhMetaFile(dc);
        if (drawn == 0 && picture) {
            DeleteEnhMetaFile(picture);
            picture = nullptr;
        }
    }
    if (!picture) return false;
    ENHMETAHEADER header{};
    // The first call asks for the size, the second copies that many bytes.
    const UINT n = GetEnhMetaFileBits(picture, 0, nullptr);
    bool ok = n != 0 && GetEnhMetaFileHeader(picture, sizeof header, &header) != 0;
    if (ok) {
        emf->resize(n);
        ok = GetEnhMetaFileBits(picture, n, emf->data()) == n;
        // A metafile that came as one keeps its own bytes.
        if (cf == CF_ENHMETAFILE) emf->assign(p, p + bytes.size());
        // A damaged header's frame may span more than an int holds: such a picture is refused.
        const std::int64_t width = std::int64_t{header.rclFrame.right} - header.rclFrame.left;
        const std::int64_t height = std::int64_t{header.rclFrame.bottom} - header.rclFrame.top;
        // Edges at -2000000000 and 2000000000 each fit, but their distance of 4000000000 does not,
        // hence the 64-bit differences.
        ok = ok && width >= INT_MIN && width <= INT_MAX && height >= INT_MIN && height <= INT_MAX;
        *cx = ok ? static_cast<int>(width) : 0;
        *cy = ok ? static_cast<int>(height) : 0;
    }
    DeleteEnhMetaFile(picture);
    return ok;
}

// The order of the list is the preference: metafiles before pixel formats, and the enhanced one
// first. Zero means no static picture is offered.
CLIPFORMAT StaticFormatOf(const DataObject& data) {
    for (CLIPFORMAT cf : {CF_ENHMETAFILE, CF_METAFILEPICT, CF_DIB, CF_BITMAP})
        if (data.IsDataAvailable(cf)) return cf;
    return 0;
}

// A cf of 0 leaves the choice to StaticFormatOf. A false return leaves the item as it was.
bool CreateStaticFromData(COleClientItem* pItem, const DataObject& data, CLIPFORMAT cf) {
    if (!pItem) return false;
    const CLIPFORMAT format = cf != 0 ? cf : StaticFormatOf(data);
    std::string bytes;
    std::vector<std::uint8_t> emf;
    int cx = 0, cy = 0;
    if (format == 0 || data.GetData(format, &bytes) != kS_OK || !MakeStaticPicture(format, bytes, &emf, &cx, &cy))
        return false;
    pItem->SetStaticPicture(std::move(emf), cx, cy);
    pItem->SetType(OT_STATIC);
    // The source bytes are kept beside the metafile made from them; an enhanced metafile is
    // already stored as it came.
    if (format != CF_ENHMETAFILE) pItem->SetPresentation(format, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    return true;
}

}  // namespace cntr_paste
