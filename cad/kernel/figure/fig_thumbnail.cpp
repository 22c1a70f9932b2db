/*
 * Makes, stores, finds and unpacks a block of small 24-bit pictures that belongs to a figure.
 * Making starts from a list of sizes: a bitmap of that size is painted with the paper colour,
 * drawn on by Preview, compressed by BuildBlock and copied into the bound figure's extra data.
 * Reading starts from that extra data or from m_block, which OpenCommonRead fills from a file or
 * stream. Block and BlockSize choose between the two by m_pFig, so the getters work alike for
 * both. Opening drops the bound figure first, and the default size list is static, shared between
 * objects.
 */
#include "cad/kernel/figure/fig_thumbnail.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

#include "cad/kernel/dtb/extra_data.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/util/zlib_binding.h"
#include "platform/text/text.h"

namespace {

constexpr char kMark[] = "THUMBNAIL";  // with three zeros: 12 bytes
constexpr char kExtraName[] = "FigTumbNail";
constexpr std::size_t kHeaderBytes = 20;
constexpr std::size_t kMostInflated = 1032;  // bytes that deflate makes of one at most
constexpr int kMaxThumbnails = 20;
constexpr std::uint32_t kFigureFormatWithThumbnails = 0x01900000;
constexpr std::size_t kThumbnailPositionAt = 2542;
// One read of this size holds the farthest mark and the fullest table: a mark at 63, 20 bytes of
// header and 20 entries of 24 bytes end at 563.
constexpr std::size_t kHeadBytes = 720;

// The top byte is widened to unsigned before its shift, since a value of 128 or more shifted by 24
// does not fit a signed int.
std::uint32_t U32(const std::uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t{p[3]} << 24); }
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
// Rows of a bitmap are padded to a multiple of 4 bytes: a width of 2 has 6 colour bytes, and (48 +
// 31) / 32 * 4 gives 8.
std::uint32_t RowBytes(int width) { return static_cast<std::uint32_t>((24 * width + 31) / 32 * 4); }

// Reads from a file or a stream at absolute positions.
struct Source {
    // The file wins when it is set; otherwise the stream is used without a check, so one of the
    // two must not be null.
    std::FILE* file;
    platform::com::IStream* stream;
    // Gives the number of bytes read, 0 when the seek fails. Near the end it may be less than
    // asked for, so callers compare it with what they need.
    std::size_t ReadAt(std::uint64_t at, std::uint8_t* to, std::size_t count) const {
        if (file) {
            if (std::fseek(file, static_cast<long>(at), SEEK_SET) != 0) return 0;
            return std::fread(to, 1, count, file);
        }
        std::uint64_t position = 0;
        if (platform::com::FAILED(stream->Seek(static_cast<std::int64_t>(at), 0, &position))) return 0;
        platform::com::ULONG read = 0;
        stream->Read(to, static_cast<platform::com::ULONG>(count), &read);
        return read;
    }
};

// The positive height makes the rows bottom-up, the order in which the block keeps them. The bits
// belong to the bitmap and go away with it.
HBITMAP NewSection(int width, int height, void** bits) {
    BITMAPINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{40, width, height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, bits, nullptr, 0);
}

}  // namespace

// Twenty sizes and the closing -1 fill the 21 places.
int CQoFigThumbnail::m_arDefThumbSize[21] = {48, 96, 128, 192, 256, 512, -1};

// The set sorts the sizes and drops repeats: 96, 48, 96 becomes 48, 96, -1. The ascending order
// matters, because the search for a fitting thumbnail runs from the last entry down. A count of 0
// or a null list leaves an empty list, which makes MakeThumbNailBlock remove the thumbnails when
// it is called without sizes.
int CQoFigThumbnail::SetDefaultSize(int count, int* sizes) {
    std::set<int> kept;
    if (count > 0 && sizes)
        for (int i = 0; i < std::min(count, kMaxThumbnails); ++i)
            if (sizes[i] > 0) kept.insert(sizes[i]);
    int n = 0;
    for (int size : kept) m_arDefThumbSize[n++] = size;
    // At most 20 sizes were taken in, so n is at most 20 and the end mark still fits. Old values
    // may stay behind it, where readers of the list do not go.
    m_arDefThumbSize[n] = -1;
    return 1;
}

int* CQoFigThumbnail::pGetDefaultSize() { return m_arDefThumbSize; }

std::vector<SIZE> CQoFigThumbnail::DefaultSizesFor(double width, double height) {
    std::vector<SIZE> sizes;
    for (int i = 0; i < kMaxThumbnails && m_arDefThumbSize[i] > 0; ++i) {
        // The default size becomes the longer side and the other side follows the proportions, cut
        // to whole pixels: for 100 by 300, size 48 gives 16 by 48.
        const int d = m_arDefThumbSize[i];
        if (height < width) sizes.push_back({d, static_cast<LONG>(std::trunc(d * height / width))});
        else sizes.push_back({static_cast<LONG>(std::trunc(d * width / height)), d});
    }
    return sizes;
}

std::string CQoFigThumbnail::BuildBlock(const std::vector<HBITMAP>& pictures, COLORREF background) {
    if (!zLib_canuse()) return {};
    struct Packed {
        int width, height;
        std::vector<unsigned char> data;
    };
    // The entry table stands before the pictures but needs their compressed lengths, so the
    // pictures are compressed first and laid out afterwards.
    std::vector<Packed> packed;
    for (HBITMAP picture : pictures) {
        DIBSECTION section{};
        // GetObjectA fills a whole DIBSECTION only for a DIB section, so the size test turns away
        // other bitmaps, whose pixels could not be reached here.
        if (packed.size() >= kMaxThumbnails || GetObjectA(picture, sizeof section, &section) != sizeof section ||
            section.dsBm.bmBitsPixel != 24 || !section.dsBm.bmBits)
            continue;
        const std::size_t size = static_cast<std::size_t>(RowBytes(section.dsBm.bmWidth)) * section.dsBm.bmHeight;
        // Room for pixels that do not shrink: 24 bytes get 25 + 14 = 39. The call takes room as
        // the capacity and leaves the compressed length in it, to which the buffer is then cut.
        unsigned long room = static_cast<unsigned long>(size * 1.02 + 1) + 14;
        std::vector<unsigned char> out(room);
        if (zLib_compress(out.data(), &room, static_cast<const unsigned char*>(section.dsBm.bmBits), size) != 0)
            continue;
        out.resize(room);
        packed.push_back({section.dsBm.bmWidth, section.dsBm.bmHeight, std::move(out)});
    }
    std::string block(kHeaderBytes + 24 * packed.size(), '\0');
    // This copies 10 bytes, the text and its closing zero; the two zeros after it are there from
    // the fill.
    std::memcpy(block.data(), kMark, sizeof kMark);
    const std::uint16_t version = 100;
    const std::int16_t count = static_cast<std::int16_t>(packed.size());
    std::memcpy(&block[12], &version, 2);
    std::memcpy(&block[14], &count, 2);
    std::memcpy(&block[16], &background, 4);
    // Offsets count from the block's start, so the first picture lies right behind the table: with
    // two entries at 20 + 48 = 68.
    std::uint32_t at = static_cast<std::uint32_t>(block.size());
    for (std::size_t i = 0; i < packed.size(); ++i) {
        _tFigThumbnailRec entry{static_cast<std::int16_t>(packed[i].width), static_cast<std::int16_t>(packed[i].height),
                                24, 0, at, static_cast<std::uint32_t>(packed[i].data.size()), {}};
        std::memcpy(&block[kHeaderBytes + 24 * i], &entry, 24);
        // The 8 bytes are the 4 of "ZCmp" and the 4 zeros behind the data. They must match what
        // the loop below appends, or later offsets miss their marks.
        at += 8 + entry.length;
    }
    for (const Packed& p : packed) {
        block += "ZCmp";
        block.append(reinterpret_cast<const char*>(p.data.data()), p.data.size());
        block.append(4, '\0');
    }
    return block;
}

// Must look in the same place as Block, because the bounds checks measure that pointer against
// this size.
std::size_t CQoFigThumbnail::BlockSize() const {
    if (m_pFig == nullptr) return m_block.size();
    const CQoExtraDataCtrl* extra = m_pFig->GetExtraDataCtrl();
    const CQoExtraData* data = extra != nullptr ? extra->GetData(kExtraName) : nullptr;
    return data != nullptr ? data->GetSize() : 0;
}

int CQoFigThumbnail::DeleteAllThumbnail() {
    CQoExtraDataCtrl* extra = m_pFig != nullptr ? m_pFig->GetExtraDataCtrl() : nullptr;
    const int index = extra != nullptr ? extra->GetIndex(kExtraName) : -1;
    if (index < 0) return 0;
    extra->Remove(index);
    return 1;
}

// The order of the checks matters: removal comes before the compression test, so thumbnails can be
// removed without the library. Without sizes the first default size decides, and an empty default
// list begins with -1 and so removes them too.
int CQoFigThumbnail::MakeThumbNailBlock(int count, const SIZE* sizes) {
    if (m_pFig == nullptr) return -9;
    // sizes[0] is read even when count is 0, so a list that is not null needs at least one
    // element.
    const int first = sizes != nullptr ? sizes[0].cx : m_arDefThumbSize[0];
    if (count < 0 || first < 0) {
        DeleteAllThumbnail();
        return 0;
    }
    if (!zLib_canuse()) return -1;
    std::vector<SIZE> wanted;
    if (count > 0 && sizes != nullptr) {
        // The first size with a side below 1 ends the list, and sizes after it are ignored.
        for (int i = 0; i < count && i < kMaxThumbnails && sizes[i].cx >= 1 && sizes[i].cy >= 1; ++i)
            wanted.push_back(sizes[i]);
    } else if (const CQoFigInt* settings = m_pFig->GetFigInt()) {
        DRect area;
        settings->GetArea(&area);
        wanted = DefaultSizesFor(area.Max.x - area.Min.x, area.Max.y - area.Min.y);
    }
    // The paper is the palette colour of system pen 0.
    COLORREF paper = RGB(255, 255, 255);
    // The mask keeps the palette index within 0 to 255. Without settings the paper stays white.
    if (CQoFigInt* settings = m_pFig->GetFigInt())
        paper = settings->RefColorInfo()->Palette[settings->RefColorInfo()->SysPen[0].SysPenIndex & 0xFF];
    HDC dc = CreateCompatibleDC(nullptr);
    if (dc == nullptr) return -1001;
    HBRUSH brush = CreateSolidBrush(paper);
    if (brush == nullptr) {
        DeleteDC(dc);
        return -1002;
    }
    std::vector<HBITMAP> pictures;
    for (const SIZE& size : wanted) {
        void* bits = nullptr;
        HBITMAP picture = NewSection(size.cx, size.cy, &bits);
        if (picture == nullptr) continue;
        HGDIOBJ old = SelectObject(dc, picture);
        const RECT all{0, 0, size.cx, size.cy};
        FillRect(dc, &all, brush);
        // A figure without views draws nothing: its pictures show the paper.
        m_pFig->Preview(dc, &all, 1, nullptr);
        // The bitmap must leave the drawing context before it is deleted, as GDI does not delete a
        // bitmap that is still selected.
        SelectObject(dc, old);
        pictures.push_back(picture);
    }
    DeleteObject(brush);
    DeleteDC(dc);
    // The background kept in the block is 0, black, and not the paper. It is what fills the bars
    // when a caller later asks for the block's own colour.
    const std::string block = BuildBlock(pictures, 0);
    for (HBITMAP picture : pictures) DeleteObject(picture);
    CQoExtraDataCtrl* extra = m_pFig->GetExtraDataCtrl();
    CQoExtraData* data = extra != nullptr ? extra->GetDataEx(kExtraName) : nullptr;
    // The record is sized before its pointer is taken, because the copy below needs the whole
    // block's length there.
    if (data == nullptr || block.empty() || data->SetSize(block.size()) == 0 || data->GetBasePtr() == nullptr)
        return 0;
    data->SetNoCompressOnSave(1);
    std::memcpy(data->GetBasePtr(), block.data(), block.size());
    // The count comes from the finished block and not from the wanted sizes, since pictures that
    // could not be made or compressed are left out.
    std::int16_t stored = 0;
    std::memcpy(&stored, block.data() + 14, 2);
    return stored;
}

// A result that is not null promises 20 readable bytes and the mark, so callers read the version,
// count and background without further checks. The entry table is not covered by that promise; its
// length must be compared with BlockSize.
const std::uint8_t* CQoFigThumbnail::Block() const {
    const std::uint8_t* bytes = m_block.data();
    if (m_pFig != nullptr) {
        // The block of a bound figure lives in its extra data.
        CQoExtraDataCtrl* extra = m_pFig->GetExtraDataCtrl();
        CQoExtraData* data = extra != nullptr ? extra->GetData(kExtraName) : nullptr;
        bytes = data != nullptr && data->GetSize() > 0 ? static_cast<const std::uint8_t*>(data->GetBasePtr()) : nullptr;
    }
    if (bytes == nullptr || BlockSize() < kHeaderBytes || std::memcmp(bytes, kMark, 9) != 0) return nullptr;
    return bytes;
}

// The entry pointer leads into the kept block itself, not into a copy. It holds only until the
// block is made anew, removed, reopened or closed.
int CQoFigThumbnail::GetThumbNailBlock(_tFigThumbnailRec** entries) {
    const std::uint8_t* block = Block();
    if (!block) return -1;
    if (entries) *entries = reinterpret_cast<_tFigThumbnailRec*>(const_cast<std::uint8_t*>(block) + kHeaderBytes);
    return static_cast<std::int16_t>(U16(block + 14));
}

HBITMAP CQoFigThumbnail::GetThumbNailBitmap(int index) {
    const std::uint8_t* block = Block();
    if (!block) return nullptr;
    const int count = static_cast<std::int16_t>(U16(block + 14));
    const std::size_t blockSize = BlockSize();
    // The entry must end inside the block: entry 1 ends at 20 + 48 = 68.
    if (index < 0 || index >= count || kHeaderBytes + 24 * static_cast<std::size_t>(index + 1) > blockSize)
        return nullptr;
    _tFigThumbnailRec entry{};
    std::memcpy(&entry, block + kHeaderBytes + 24 * index, 24);
    if (entry.width <= 0 || entry.height <= 0 || entry.bits != 24) return nullptr;
    // An entry names its picture's "ZCmp" mark; blocks this system wrote before named the
    // compressed bytes behind it, and are read as well.
    std::size_t data = 0;
    // The block has at least 20 bytes, so subtracting 4 does not wrap below zero, and the test
    // leaves four bytes to compare.
    if (entry.offset <= blockSize - 4 && std::memcmp(block + entry.offset, "ZCmp", 4) == 0)
        data = std::size_t{entry.offset} + 4;
    else if (entry.offset >= 4 && entry.offset <= blockSize && std::memcmp(block + entry.offset - 4, "ZCmp", 4) == 0)
        data = entry.offset;
    else
        return nullptr;
    // Both branches leave data at or before the block's end, so this subtraction does not wrap
    // either.
    if (entry.length > blockSize - data) return nullptr;
    // Deflate makes at most 1032 bytes of one: a picture larger than its compressed bytes
    // can give is damage (a block of a few bytes promised 32767 x 32767 pixels, 3 GB).
    const std::size_t size = static_cast<std::size_t>(RowBytes(entry.width)) * entry.height;
    // A 48 by 24 picture has 24 rows of 144 bytes, 3456 in total, and so needs at least 3
    // compressed bytes.
    if (size / kMostInflated > entry.length) return nullptr;
    void* bits = nullptr;
    HBITMAP section = NewSection(entry.width, entry.height, &bits);
    if (!section) return nullptr;
    // The value goes in as the buffer's capacity and comes back as the length produced. The half
    // more lets a stream that is somewhat longer than the picture still decompress.
    unsigned long produced = static_cast<unsigned long>(size * 1.5);
    std::vector<unsigned char> pixels(produced);
    if (zLib_uncompress(pixels.data(), &produced, block + data, entry.length) != 0) {
        DeleteObject(section);
        return nullptr;
    }
    // The section holds just size bytes, so a longer result is cut here, and a shorter one fills
    // only the first rows.
    std::memcpy(bits, pixels.data(), std::min<std::size_t>(size, produced));
    return section;
}

HBITMAP CQoFigThumbnail::GetThumbNailBitmap(int cx, int cy, unsigned long colour, int* index, unsigned) {
    if (index) *index = -1;
    const std::uint8_t* block = Block();
    if (!block || cx <= 0) return nullptr;
    if (colour == 0x1FFFFF) colour = U32(block + 16);
    if (cy < 0) cy = cx;
    if (cy == 0) return nullptr;
    _tFigThumbnailRec* entries = nullptr;
    const int count = GetThumbNailBlock(&entries);
    if (count <= 0 || kHeaderBytes + 24 * static_cast<std::size_t>(count) > BlockSize()) return nullptr;
    int chosen = 0;
    // Runs from the last entry down, so with entries in ascending order the first hit is the
    // largest that fits. When none fits, entry 0 stays chosen and is scaled down.
    for (int i = count - 1; i >= 0; --i) {
        _tFigThumbnailRec e{};
        std::memcpy(&e, &entries[i], 24);
        if (e.width <= static_cast<int>(cx * 1.1) && e.height <= static_cast<int>(cy * 1.1)) {
            chosen = i;
            break;
        }
    }
    HBITMAP thumbnail = GetThumbNailBitmap(chosen);
    if (!thumbnail) return nullptr;
    if (index) *index = chosen;
    _tFigThumbnailRec e{};
    std::memcpy(&e, &entries[chosen], 24);
    const int w = e.width, h = e.height;
    int dw = cx, dh = cy;
    // Compares the proportions by cross products, in 64 bits, so nothing is lost to division. A
    // picture narrower than the request takes the full height, any other the full width; the free
    // space is split evenly on both sides.
    if (static_cast<long long>(w) * cy < static_cast<long long>(cx) * h) dw = w * cy / h;
    else dh = cx * h / w;
    void* bits = nullptr;
    HBITMAP result = NewSection(cx, cy, &bits);
    bool stretched = false;
    if (result) {
        HDC to = CreateCompatibleDC(nullptr);
        HDC from = CreateCompatibleDC(nullptr);
        HGDIOBJ oldTo = SelectObject(to, result);
        HGDIOBJ oldFrom = SelectObject(from, thumbnail);
        HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(colour));
        const RECT all{0, 0, cx, cy};
        FillRect(to, &all, brush);
        DeleteObject(brush);
        SetStretchBltMode(to, COLORONCOLOR);
        stretched = StretchBlt(to, std::max(0, (cx - dw) / 2), std::max(0, (cy - dh) / 2), dw, dh, from, 0, 0, w, h,
                               SRCCOPY) != 0;
        SelectObject(from, oldFrom);
        SelectObject(to, oldTo);
        DeleteDC(from);
        DeleteDC(to);
    }
    DeleteObject(thumbnail);
    // A bitmap on which the picture could not be drawn is not handed out.
    if (!stretched && result) {
        DeleteObject(result);
        result = nullptr;
    }
    return result;
}

// Checks everything before it stores anything: m_block is set in the last steps, so a failed open
// leaves the object empty and unbound. The file is closed here on success and on failure, while
// the stream stays the caller's.
int CQoFigThumbnail::OpenCommonRead(std::FILE* file, platform::com::IStream* stream) {
    m_pFig = nullptr;
    Close();
    if (!file && !stream) return 0;
    const Source source{file, stream};
    auto done = [&](int result) {
        if (file) std::fclose(file);
        return result;
    };
    std::uint8_t head[kHeadBytes] = {};
    const std::size_t got = source.ReadAt(0, head, sizeof head);
    std::size_t start = std::string::npos;
    if (got >= 9 && U32(head) == 0 && std::memcmp(head + 4, "Quask", 5) == 0) {
        start = 0;
    } else if (got >= 17 && std::memcmp(head, "\rXX_Protect_XX", 13) == 0) {
        // A length byte stands at 14 with the body behind it; 255 means that a two-byte length
        // follows and the body starts at 17. The archive begins 4 bytes after the body: a length
        // of 3 puts it at 15 + 3 + 4 = 22.
        std::size_t length = head[14], body = 15;
        if (length == 0xFF) {
            length = U16(head + 15);
            body = 17;
        }
        const std::size_t archive = body + length + 4;
        if (archive + 9 <= std::min<std::size_t>(got, 512) && U32(head + archive) == 0 &&
            std::memcmp(head + archive + 4, "Quask", 5) == 0)
            start = archive;
    }
    if (start == std::string::npos || start + 31 > got) return done(0);
    const std::uint32_t version = U32(head + start + 27);
    // Besides being new enough, the format must have its low 16 bits zero.
    if (version < kFigureFormatWithThumbnails || (version & 0xFFFF) != 0) return done(0);
    std::uint8_t position[4] = {};
    if (source.ReadAt(start + kThumbnailPositionAt, position, 4) != 4) return done(0);
    const std::uint32_t blockAt = U32(position);
    if (blockAt < 2558) return done(0);
    std::uint8_t first[kHeadBytes] = {};
    const std::size_t read = source.ReadAt(blockAt, first, sizeof first);
    if (read < 75) return done(0);
    std::size_t mark = std::string::npos;
    // The mark is compared with its closing zero, and a hit near the end counts only if the header
    // behind it was read as well.
    for (std::size_t i = 0; i < 64 && i + 10 + kHeaderBytes <= read; ++i)
        if (std::memcmp(first + i, kMark, 10) == 0) {
            mark = i;
            break;
        }
    if (mark == std::string::npos) return done(0);
    const std::uint16_t blockVersion = U16(first + mark + 12);
    const int count = static_cast<std::int16_t>(U16(first + mark + 14));
    if (blockVersion < 100 || blockVersion > 199 || count < 1 || count > kMaxThumbnails ||
        mark + kHeaderBytes + 24 * static_cast<std::size_t>(count) > read)
        return done(0);
    std::uint64_t length = 0;
    for (int i = count - 1; i >= 0; --i) {
        _tFigThumbnailRec e{};
        std::memcpy(&e, first + mark + kHeaderBytes + 24 * i, 24);
        if (e.length) {
            // Takes the last entry that has data as the farthest picture. The 4 covers the "ZCmp"
            // before the data, so the ignored bytes at the end are not needed: offset 44 and
            // length 12 read 60 bytes of a 64-byte block.
            length = std::uint64_t{e.offset} + e.length + 4;
            break;
        }
    }
    // Keeps the header and table inside the block even when no entry has data.
    length = std::max<std::uint64_t>(length, kHeaderBytes + 24 * static_cast<std::uint64_t>(count));
    // A block claims no more than a figure file can hold of pictures of 20 entries.
    if (length > (std::uint64_t{1} << 28)) return done(0);
    std::vector<std::uint8_t> block(static_cast<std::size_t>(length));
    if (source.ReadAt(blockAt + mark, block.data(), block.size()) != block.size()) return done(0);
    done(0);
    m_block = std::move(block);
    m_nBlockPosition = blockAt;
    return 1;
}

// The opened file passes to OpenCommonRead, which closes it. A null path or a file that does not
// open returns before that call, so the object keeps what it held.
int CQoFigThumbnail::OpenForFileRead(const char* path) {
    if (!path) return 0;
    std::FILE* file = std::fopen(platform::text::ToUtf8(path).c_str(), "rb");
    if (!file) return 0;
    const int result = OpenCommonRead(file, nullptr);
    if (result) zLib_canuse();
    return result;
}

int CQoFigThumbnail::OpenForStreamRead(platform::com::IStream* stream) {
    const int result = OpenCommonRead(nullptr, stream);
    if (result) zLib_canuse();
    return result;
}

// Also unbinds the figure, so SetFig has to call it before it sets the new one. Thumbnails in the
// figure's extra data stay.
int CQoFigThumbnail::Close() {
    m_block.clear();
    m_nBlockPosition = 0;
    m_pFig = nullptr;
    return 0;
}
