/*
 * Holds one device-independent bitmap, kept either as a packed global memory block (m_hDIB) or as
 * a DIB section (m_hBitmap), and gives both the same view through m_Info, m_nLineBytes and
 * m_pBits. The ways of loading an image drop the old one with DestroyDIB, install the new one,
 * then set the grey flag. m_bCopyed records ownership: a borrowed handle is never freed here.
 * Result codes differ by method: the Attach calls return 1 on success, CreateNewDIB and
 * CreateFromBitmap return 0. Progress and display settings are static, shared by all objects.
 */
#include "cad/kernel/image/dib.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/win/system/global_memory.h"

using platform::imaging::CheckedDibSize;
using platform::imaging::DibLineBytes;
using platform::imaging::kBiBitfields;
using platform::imaging::kBiRgb;
using namespace platform::win;

int CQoDIB::m_nWhiteLevel = 160;
int CQoDIB::m_nNaviOnOff = 0;
int CQoDIB::m_nNaviThinType = 0;
int CQoDIB::m_nNaviPixels = 160;
COLORREF CQoDIB::m_cr0Color = 0x000000;
COLORREF CQoDIB::m_cr1Color = 0xFFFFFF;
COLORREF CQoDIB::m_crBack = 0xFFFFFF;
int CQoDIB::m_nMonoStretchMode = 0;
int CQoDIB::m_nColorStretchMode = 2;
QoImageProgressFunc CQoDIB::m_pShowProgress = nullptr;
long CQoDIB::m_lParamProgress = 0;
int CQoDIB::m_nProgressBase = 0;
int CQoDIB::m_nProgressPart = 0;

namespace {

// A colour is grey when its three channels are equal; the order of the entries is not looked at,
// so a shuffled grey table passes too.
bool AllGrey(const RGBQUAD* table, int n) {
    for (int i = 0; i < n; ++i)
        if (table[i].rgbRed != table[i].rgbGreen || table[i].rgbGreen != table[i].rgbBlue)
            return false;
    return true;
}

}  // namespace

// The progress range is static, so constructing an object resets it for the others as well;
// SetProgressRange has to come after the objects are made.
CQoDIB::CQoDIB() {
    m_nProgressBase = 0;
    m_nProgressPart = 0;
}

CQoDIB::~CQoDIB() {
    DestroyDIB();
}

// Returns the object to the empty state, in which m_pBits is null. The image is freed only when
// owned, but the two regions are deleted in either case.
void CQoDIB::DestroyDIB() {
    if (m_hDIB && m_bCopyed) {
        // AttachDIB keeps its block locked while m_pBits points into it, so outstanding locks are
        // released before the block is freed.
        UINT locks = GlobalFlags(m_hDIB) & GMEM_LOCKCOUNT;
        while (locks--) GlobalUnlock(m_hDIB);
        GlobalFree(m_hDIB);
    }
    if (m_hBitmap && m_bCopyed) cad::image::DeleteBitmap(m_hBitmap);
    cad::image::DeleteRegion(m_hTransparentRgn);
    cad::image::DeleteRegion(m_hAndRgn);
    m_hDIB = nullptr;
    m_hBitmap = nullptr;
    m_hTransparentRgn = nullptr;
    m_hAndRgn = nullptr;
    std::memset(&m_Info, 0, sizeof m_Info);
    m_nLineBytes = 0;
    m_pBits = nullptr;
    m_nModified = 0;
    m_ptPartOffset = POINT{0, 0};
    m_bCopyed = 0;
    m_bMonoTone = 0;
}

// Hands the image handle to the caller. Both members are cleared first so that DestroyDIB resets
// the rest without freeing the image. The result is a memory block or a bitmap, depending on how
// the image was loaded, and null for an empty object.
void* CQoDIB::Detach() {
    void* handle = m_hDIB ? m_hDIB : static_cast<void*>(m_hBitmap);
    m_hDIB = nullptr;
    m_hBitmap = nullptr;
    DestroyDIB();
    return handle;
}

// Returns 1 on success, 0 for a block that is not an acceptable DIB and -9 when the copy cannot be
// allocated. The previous image is gone in each case, as it is dropped before the checks.
int CQoDIB::AttachDIB(void* dib, int copy) {
    DestroyDIB();
    std::size_t size = GlobalSize(dib);
    if (size < sizeof(BITMAPINFOHEADER)) return 0;
    auto* head = static_cast<const BITMAPINFOHEADER*>(GlobalLock(dib));
    if (!head) return 0;
    std::uint32_t line = 0;
    std::uint64_t bytes = 0;
    bool plain = head->biSize == 40 && CheckedDibSize(*head, &line, &bytes);
    std::uint32_t entries = 0;
    if (plain) {
        // A biClrUsed of 0 means a full table. An 8-bit image of 10 x 10 then needs 40 + 4 * 256 +
        // 12 * 10 = 1184 bytes, its rows being padded from 10 to 12 bytes. The limit of 256
        // entries also bounds the later copy into m_Info.
        if (head->biBitCount <= 8)
            entries = head->biClrUsed ? head->biClrUsed : (1u << head->biBitCount);
        else
            entries = head->biCompression == kBiBitfields ? 3 : head->biClrUsed;
        // The block must hold the header, its entries and the rows it promises.
        plain = entries <= 256 && 40 + 4ull * entries + bytes <= size;
    }
    GlobalUnlock(dib);
    if (!plain) return 0;
    void* block = dib;
    if (copy) {
        block = GlobalAlloc(GMEM_MOVEABLE, size);
        if (!block) return -9;
        void* to = GlobalLock(block);
        std::memcpy(to, GlobalLock(dib), size);
        GlobalUnlock(dib);
        GlobalUnlock(block);
    }
    // This lock is deliberately left in place: m_pBits points into the block and would not stay
    // valid once it was unlocked.
    auto* bytesOfBlock = static_cast<std::uint8_t*>(GlobalLock(block));
    std::memcpy(&m_Info.bmiHeader, bytesOfBlock, 40);
    std::memcpy(m_Info.bmiColors, bytesOfBlock + 40, 4 * entries);
    m_hDIB = block;
    m_bCopyed = copy ? 1 : 0;
    m_nLineBytes = line;
    m_pBits = bytesOfBlock + 40 + 4 * entries;
    CheckMonotone();
    return 1;
}

// Installs a section as owned. It frees nothing, so the object must already be empty; a caller
// that only borrows the section clears m_bCopyed afterwards.
void CQoDIB::TakeSection(HBITMAP section, const cad::image::DibSectionView& view) {
    m_hBitmap = section;
    m_bCopyed = 1;
    m_Info.bmiHeader = view.header;
    std::memcpy(m_Info.bmiColors, view.colours, sizeof m_Info.bmiColors);
    m_nLineBytes = DibLineBytes(view.header.biWidth, view.header.biBitCount);
    m_pBits = view.bits;
}

int CQoDIB::AttachBitmap(HBITMAP bitmap, int copy) {
    DestroyDIB();
    if (!cad::image::IsBitmap(bitmap)) return 0;
    cad::image::DibSectionView view;
    bool section = cad::image::GetDibSection(bitmap, &view);
    // Only a DIB section gives direct access to its pixels, so a device bitmap is copied even when
    // copy is 0, and the object then owns that copy.
    if (!section || copy) {
        HBITMAP made = CopyImage(bitmap);
        if (!made || !cad::image::GetDibSection(made, &view)) return 0;
        TakeSection(made, view);
    } else {
        TakeSection(bitmap, view);
        m_bCopyed = 0;
    }
    CheckMonotone();
    m_nModified = 0;
    return 1;
}

int CQoDIB::CreateNewDIB(int bits, int w, int h, int colour) {
    if (w <= 0 || h <= 0) return -1;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 15 && bits != 16 && bits != 24 &&
        bits != 32)
        return -1;
    Info info{};
    BITMAPINFOHEADER& head = info.bmiHeader;
    head.biSize = 40;
    head.biWidth = w;
    head.biHeight = h;
    head.biPlanes = 1;
    // 15 and 16 both store 16 bits per pixel: 15 is plain 5-5-5 without masks, 16 is 5-6-5 and
    // needs the three masks in the colour area.
    head.biBitCount = static_cast<WORD>(bits == 15 ? 16 : bits);
    head.biCompression = bits == 16 ? kBiBitfields : kBiRgb;
    head.biSizeImage = DibLineBytes(w, head.biBitCount) * static_cast<std::uint32_t>(h);
    if (bits <= 8) SetStdPallete(bits, colour, info.bmiColors);
    if (bits == 16) {
        const std::uint32_t masks[3] = {0xF800, 0x07E0, 0x001F};
        std::memcpy(info.bmiColors, masks, sizeof masks);
    }
    std::uint8_t* pixels = nullptr;
    HBITMAP section = cad::image::NewDibSection(reinterpret_cast<BITMAPINFO*>(&info), &pixels);
    // The section could not be made: the object stays as it was, and says so.
    if (!section) return -1002;
    cad::image::DibSectionView view;
    cad::image::GetDibSection(section, &view);
    // All bits set is white in the 16, 24 and 32 bit formats; in a palette image it selects the
    // last entry.
    std::memset(view.bits, 0xFF, view.header.biSizeImage);
    // The old image is dropped only now, after the new section exists, which is what keeps the
    // object unchanged on failure.
    DestroyDIB();
    TakeSection(section, view);
    m_bMonoTone = bits == 1 || ((bits == 4 || bits == 8) && colour == 0) ? 1 : 0;
    return 0;
}

// Makes a new section with this image's format and colours, filled with 0xFF bytes; the caller
// owns it and the object does not change. A size of 0 or less takes the current one, and the row
// order is kept: with a stored height of -50, asking for 20 gives -20.
HBITMAP CQoDIB::CreateCompatibleDIB(int w, int h) {
    if (!m_pBits) return nullptr;
    Info info = m_Info;
    if (w <= 0) w = info.bmiHeader.biWidth;
    if (h <= 0) h = std::abs(info.bmiHeader.biHeight);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = info.bmiHeader.biHeight < 0 ? -h : h;
    info.bmiHeader.biSizeImage = 0;
    std::uint8_t* pixels = nullptr;
    HBITMAP section = cad::image::NewDibSection(reinterpret_cast<BITMAPINFO*>(&info), &pixels);
    if (!section) return nullptr;
    cad::image::DibSectionView view;
    cad::image::GetDibSection(section, &view);
    std::memset(pixels, 0xFF, view.header.biSizeImage);
    return section;
}

HBITMAP CQoDIB::GetCopyBitmap() {
    if (!m_pBits) return nullptr;
    std::uint8_t* pixels = nullptr;
    HBITMAP section = cad::image::NewDibSection(GetBitmapInfo(), &pixels);
    if (!section) return nullptr;
    // One block copy is enough because the same header gives the same row length, padding and row
    // order.
    std::memcpy(pixels, m_pBits, static_cast<std::size_t>(m_nLineBytes) * Rows());
    return section;
}

HBITMAP CQoDIB::CopyImage(HBITMAP bitmap) {
    return cad::image::CopyToDibSection(bitmap);
}

// Loads a rectangle of the bitmap, measured from the top left of the picture. Returns 0, -1 for an
// unreadable source, -2 for an empty part or -1002 when no section can be made; the old image
// survives these failures.
int CQoDIB::CreateFromBitmap(HBITMAP bitmap, int x, int y, int w, int h) {
    cad::image::DibSectionView view;
    // A device bitmap is read through a DIB-section copy of it.
    HBITMAP copy = nullptr;
    if (!cad::image::GetDibSection(bitmap, &view)) {
        copy = CopyImage(bitmap);
        if (!copy || !cad::image::GetDibSection(copy, &view)) return -1;
    }
    // Frees the temporary copy on each return from here on, after the last read through view.bits.
    struct CopyDeleter {
        HBITMAP copy;
        ~CopyDeleter() { cad::image::DeleteBitmap(copy); }
    } deleter{copy};
    const BITMAPINFOHEADER& src = view.header;
    int width = src.biWidth;
    int rows = std::abs(src.biHeight);
    if (width <= 0 || rows <= 0) return -1;
    int px = 0, py = 0, pw = width, ph = rows;
    // With no positive argument the whole picture is taken. Otherwise the part is clipped: in a
    // picture 100 wide, x = -10, w = 50 becomes x = 0, w = 40, and x = 80, w = 50 becomes w = 20.
    // At x = 120 the width turns negative and ends in -2.
    if (x > 0 || y > 0 || w > 0 || h > 0) {
        if (x < 0) {
            w += x;
            x = 0;
        }
        if (y < 0) {
            h += y;
            y = 0;
        }
        if (w <= 0 || x + w > width) w = width - x;
        if (h < 0) h = 0;
        if (h == 0 || y + h > rows) h = rows - y;
        px = x;
        py = y;
        pw = w;
        ph = h;
    }
    if (pw <= 0 || ph <= 0) return -2;
    Info info{};
    info.bmiHeader = src;
    std::memcpy(info.bmiColors, view.colours, sizeof info.bmiColors);
    // A bit-field section in any layout but 5-6-5 is copied as plain 5-5-5.
    if (src.biBitCount == 16 && src.biCompression == kBiBitfields && view.masks[0] != 0xF800) {
        info.bmiHeader.biCompression = kBiRgb;
        std::memset(info.bmiColors, 0, 12);
    }
    info.bmiHeader.biWidth = pw;
    info.bmiHeader.biHeight = src.biHeight < 0 ? -ph : ph;
    info.bmiHeader.biSizeImage = 0;
    std::uint8_t* pixels = nullptr;
    HBITMAP section = cad::image::NewDibSection(reinterpret_cast<BITMAPINFO*>(&info), &pixels);
    if (!section) return -1002;
    int bits = src.biBitCount;
    std::uint32_t srcLine = DibLineBytes(width, bits);
    std::uint32_t dstLine = DibLineBytes(pw, bits);
    // Whole bytes can be copied when the part starts on a byte boundary: from 8 bits up that holds
    // for any px, at 4 bits for even px, at 1 bit for multiples of 8.
    bool byteAligned = (static_cast<std::int64_t>(px) * bits) % 8 == 0;
    for (int r = 0; r < ph; ++r) {
        // Picture row py + r of the source is picture row r of the part.
        int srcRow = src.biHeight < 0 ? py + r : rows - 1 - (py + r);
        // In a bottom-up image the top row is stored last: with 100 rows, py = 10 and ph = 20, the
        // first picture row is read from row 89 and written to row 19.
        int dstRow = src.biHeight < 0 ? r : ph - 1 - r;
        const std::uint8_t* s = view.bits + std::size_t{srcLine} * srcRow;
        std::uint8_t* d = pixels + std::size_t{dstLine} * dstRow;
        if (byteAligned) {
            std::memcpy(d, s + static_cast<std::int64_t>(px) * bits / 8,
                        (static_cast<std::int64_t>(pw) * bits + 7) / 8);
            continue;
        }
        for (int c = 0; c < pw; ++c) {
            int sx = px + c;
            // Only 1 and 4 bit images get here. The leftmost pixel sits in the highest bit or
            // nibble, so at 4 bits pixel 3 is the low nibble of byte 1. The neighbours in the
            // target byte are preserved.
            if (bits == 1) {
                int on = (s[sx >> 3] >> (7 - (sx & 7))) & 1;
                if (on)
                    d[c >> 3] |= static_cast<std::uint8_t>(0x80 >> (c & 7));
                else
                    d[c >> 3] &= static_cast<std::uint8_t>(~(0x80 >> (c & 7)));
            } else {
                int v = (s[sx >> 1] >> ((sx & 1) ? 0 : 4)) & 0x0F;
                int shift = (c & 1) ? 0 : 4;
                d[c >> 1] = static_cast<std::uint8_t>((d[c >> 1] & ~(0x0F << shift)) | (v << shift));
            }
        }
    }
    // Must follow the pixel copy, since the source may be this object's own bitmap. It also zeroes
    // m_ptPartOffset, so the offset is set after it.
    DestroyDIB();
    cad::image::DibSectionView made;
    cad::image::GetDibSection(section, &made);
    TakeSection(section, made);
    m_ptPartOffset = POINT{px, py};
    CheckMonotone();
    m_nModified = 0;
    return 0;
}

// 0 counts one more modification and -1 clears the count; other values do nothing.
void CQoDIB::SetModifyedFlag(int flag) {
    if (flag == 0)
        ++m_nModified;
    else if (flag == -1)
        m_nModified = 0;
}

// Returns the previous method; a negative argument only queries it.
int CQoDIB::SetMappingMethod(int method) {
    int old = m_nMappingMethod;
    if (method >= 0) m_nMappingMethod = method;
    return old;
}

int CQoDIB::CheckMonotone() {
    int bits = m_Info.bmiHeader.biBitCount;
    // Tests the full table for the depth. Entries that a short table did not fill are zero after
    // DestroyDIB, hence black, and count as grey.
    m_bMonoTone = bits >= 1 && bits <= 8 && AllGrey(m_Info.bmiColors, 1 << bits) ? 1 : 0;
    return m_bMonoTone;
}

void CQoDIB::SetProgressFunc(QoImageProgressFunc func, long userValue) {
    m_pShowProgress = func;
    m_lParamProgress = userValue;
    m_nProgressBase = 0;
    m_nProgressPart = 0;
}

void CQoDIB::SetProgressRange(int base, int part) {
    m_nProgressBase = base;
    m_nProgressPart = part;
}

// A callback result of 9999 means stop; without a callback nothing is ever cancelled. The
// percentage is passed on as given, without applying the progress range.
bool CQoDIB::Cancelled(int percent) {
    return m_pShowProgress && m_pShowProgress(percent, m_lParamProgress) == 9999;
}

std::int64_t CQoDIB::Rows() const {
    // Widened before taking the absolute value, because the lowest 32-bit height has no positive
    // counterpart in 32 bits.
    return std::llabs(static_cast<std::int64_t>(m_Info.bmiHeader.biHeight));
}

// Maps picture row y, counted from the top, to its place in memory: in a bottom-up image of 100
// rows, row 0 is stored row 99. y is not range checked.
std::int64_t CQoDIB::StoredRow(int y) const {
    return m_Info.bmiHeader.biHeight >= 0 ? Rows() - 1 - y : y;
}

int CQoDIB::ColourEntriesForHeader() const {
    const BITMAPINFOHEADER& h = m_Info.bmiHeader;
    if (h.biBitCount >= 1 && h.biBitCount <= 8) return 1 << h.biBitCount;
    return h.biCompression == kBiBitfields ? 3 : 0;
}

// Null unless the image has bit-field masks. The result points to a member that the next call
// overwrites, so it must not outlive the object.
const std::uint32_t* CQoDIB::Masks() const {
    if (m_Info.bmiHeader.biCompression != kBiBitfields) return nullptr;
    std::memcpy(m_MaskCopy, m_Info.bmiColors, sizeof m_MaskCopy);
    return m_MaskCopy;
}

// Adds or subtracts full turns, with both limits included: for -180 to 180, 370 becomes 10. The
// range should span at least 360, as a narrower one can be overshot: for 0 to 90, 100 becomes
// -260.
double qoNormalizeAngleRange(double low, double high, double angle) {
    while (angle < low) angle += 360.0;
    while (angle > high) angle -= 360.0;
    return angle;
}
