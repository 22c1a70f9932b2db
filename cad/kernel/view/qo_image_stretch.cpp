/*
 * Builds and drops the ready-stretched bitmaps of a view. Add clears the entries of the same keys,
 * picks a target depth and stretch mode, stretches through two memory DCs, turns the result if
 * asked and appends the entry. Removal goes through Drop, which frees image and entry together. An
 * entry's image may itself be the source of other entries, so removals follow that chain by
 * comparing handles.
 */
#include "cad/kernel/view/qo_image_stretch.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "cad/kernel/view/qo_picture_profile.h"

VT_IMPLEMENT_DYNAMIC(CQoImageStretch, CCmdTarget)

namespace {

constexpr double kDegree = 3.14159265358979323846 / 180.0;


// A bottom-up DIB section (the form the rotation takes) of the size and depth with the
// given colour entries.
HBITMAP MakeSection(int width, int height, int bits, const std::vector<RGBQUAD>& colours) {
    std::vector<std::uint8_t> buffer(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
    auto* info = reinterpret_cast<BITMAPINFO*>(buffer.data());
    info->bmiHeader = BITMAPINFOHEADER{40, width, height, 1, static_cast<WORD>(bits), BI_RGB, 0, 0, 0,
                                       static_cast<DWORD>(colours.size()), 0};
    if (!colours.empty()) std::memcpy(info->bmiColors, colours.data(), colours.size() * sizeof(RGBQUAD));
    void* pixels = nullptr;
    return CreateDIBSection(nullptr, info, DIB_RGB_COLORS, &pixels, nullptr, 0);
}

}  // namespace

// GetObject returns 0 when it fails, which leads to the second try. The height is made positive,
// so that callers need not care about row order. On an empty bitmap out is filled in although the
// result is false.
bool cad::kernel::view::ReadBitmapFacts(HBITMAP bitmap, BitmapFacts* out) {
    BITMAP bm{};
    if (GetObjectA(bitmap, sizeof bm, &bm) == 0) {
        DIBSECTION ds{};
        if (GetObjectA(bitmap, sizeof ds, &ds) == 0) return false;
        bm = ds.dsBm;
    }
    out->width = bm.bmWidth;
    out->height = std::abs(bm.bmHeight);
    out->bits = bm.bmBitsPixel;
    out->bytes = static_cast<std::size_t>(bm.bmWidthBytes) * static_cast<std::size_t>(out->height);
    return out->width > 0 && out->height > 0;
}

void cad::kernel::view::SetBitmapColours(HBITMAP bitmap, const RGBQUAD* colours, int count) {
    HDC dc = CreateCompatibleDC(nullptr);
    // SetDIBColorTable works on the section selected into the DC, and the old object must be back
    // in place before the DC is deleted.
    HGDIOBJ old = SelectObject(dc, bitmap);
    SetDIBColorTable(dc, 0, static_cast<UINT>(count), colours);
    SelectObject(dc, old);
    DeleteDC(dc);
}

unsigned QoStretchSourceKey(HBITMAP source) {
    return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(source));
}

CQoImageStretch::~CQoImageStretch() { RemoveBySource(nullptr); }

const AFX_MSGMAP* CQoImageStretch::GetMessageMap() const {
    static const AFX_MSGMAP map{CCmdTarget::GetMessageMap()};
    return &map;
}

int CQoImageStretch::GetMonoToneBits() {
    const int bits = QoPictureProfileInt("nMonoToneBits", 8);
    // Other depths fall back to 8, so Add builds a palette of either 16 or 256 greys. The profile
    // is read on each call, and a change takes effect with the next Add.
    return bits == 4 || bits == 8 ? bits : 8;
}

// The handle returned is dead and serves only for comparison with hBitmapOrg of other entries.
// Later entries move down by one index, which is why the callers loop from the end.
HBITMAP CQoImageStretch::Drop(std::size_t index) {
    tStrectchImage* entry = m_List[index];
    HBITMAP image = entry->hBitmap;
    if (image != nullptr) DeleteObject(image);
    delete entry;
    m_List.erase(m_List.begin() + static_cast<std::ptrdiff_t>(index));
    return image;
}

tStrectchImage* CQoImageStretch::Find(int id1, unsigned id2) const {
    for (auto it = m_List.rbegin(); it != m_List.rend(); ++it)
        if ((*it)->ID1 == id1 && (*it)->ID2 == id2) return *it;
    return nullptr;
}

int CQoImageStretch::Remove(int id1, int id2) {
    HBITMAP last = nullptr;
    bool removed = false;
    for (std::size_t i = m_List.size(); i-- > 0;) {
        const tStrectchImage* e = m_List[i];
        if ((id1 < 0 || e->ID1 == id1) && (id2 < 0 || e->ID2 == static_cast<unsigned>(id2))) {
            if (HBITMAP gone = Drop(i)) last = gone;
            removed = true;
        }
    }
    // Entries made from a reduced copy that just went would name a dead source.
    if (last != nullptr) RemoveBySource(last);
    return removed ? 1 : 0;
}

// With A made from S and B made from A, removing S drops A and then, through the nested call with
// A's handle, B. The nesting ends because a call goes deeper only after it has dropped an entry.
// Null has already emptied the list and needs no second step.
int CQoImageStretch::RemoveBySource(HBITMAP source) {
    std::vector<HBITMAP> gone;
    for (std::size_t i = m_List.size(); i-- > 0;)
        if (source == nullptr || m_List[i]->hBitmapOrg == source) {
            if (HBITMAP image = Drop(i)) gone.push_back(image);
        }
    // The same for entries made from the images dropped here.
    if (source != nullptr)
        for (HBITMAP image : gone)
            if (image != source) RemoveBySource(image);
    return 1;
}

// The returned entry belongs to the cache, and the pointer dies when the entry is replaced or
// removed. The source must outlive the call but is never freed here.
tStrectchImage* CQoImageStretch::Add(int id1, unsigned id2, HBITMAP source, const RECT* sourceRect,
                                     const double scale[2], int angle, COLORREF back, unsigned flags) {
    if (source == nullptr || sourceRect == nullptr || scale == nullptr) return nullptr;
    // This comes before the source is examined, so a failure further down leaves no entry under
    // these keys.
    Remove(id1, static_cast<int>(id2));
    cad::kernel::view::BitmapFacts src;
    if (!cad::kernel::view::ReadBitmapFacts(source, &src)) return nullptr;
    const RECT& r = *sourceRect;
    // The rectangle is inclusive, hence the 1: columns 0 to 39 at scale 0.5 give 20. Fractions are
    // cut off, so 40 pixels at 0.01 give 0 and no entry.
    const int w = static_cast<int>(scale[0] * (r.right - r.left + 1));
    const int h = static_cast<int>(scale[1] * (r.bottom - r.top + 1));
    if (w <= 0 || h <= 0) return nullptr;

    const bool mono = src.bits == 1;
    const ViewImages& bitmaps = *m_pImages;
    // The settings count modes from 0, GDI from 1. A mode in the flags replaces the setting: 4 in
    // bits 16-19 is HALFTONE.
    int mode = (mono ? bitmaps.GetMonoStretchMode() : bitmaps.GetColorStretchMode()) + 1;
    if (((flags >> 16) & 0xF) != 0) mode = static_cast<int>((flags >> 16) & 0xF);
    if (mono && mode == COLORONCOLOR) mode = HALFTONE;

    HBITMAP image = nullptr;
    if (!mono) {
        image = MakeSection(w, h, 24, {});
    } else if (w <= 2048 && w < src.width && mode == HALFTONE) {
        const int bits = GetMonoToneBits();
        std::vector<RGBQUAD> grey(std::size_t{1} << bits);
        for (std::size_t i = 0; i < grey.size(); ++i) {
            // With 4 bits the levels rise in steps of 16 from 0 to 240, with 8 bits each index is
            // its own level.
            const BYTE v = static_cast<BYTE>(std::min<std::size_t>(255, i * 256 / grey.size()));
            grey[i] = {v, v, v, 0};
        }
        image = MakeSection(w, h, bits, grey);
    } else {
        image = MakeSection(w, h, 1, {{0, 0, 0, 0}, {255, 255, 255, 0}});
        if (mode == HALFTONE) mode = BLACKONWHITE;
    }
    if (image == nullptr) return nullptr;
    if (mono) {
        const RGBQUAD blackWhite[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
        // Rewrites the colour table of the caller's bitmap, so that bit 0 is copied as black and
        // bit 1 as white. The table stays like this after the call.
        cad::kernel::view::SetBitmapColours(source, blackWhite, 2);
    }

    HDC target = CreateCompatibleDC(nullptr);
    HDC from = CreateCompatibleDC(nullptr);
    HGDIOBJ oldTarget = SelectObject(target, image);
    HGDIOBJ oldFrom = SelectObject(from, source);
    const RECT all{0, 0, w, h};
    FillRect(target, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetBkMode(target, OPAQUE);
    SetStretchBltMode(target, mode);
    // Windows NT stretches in one pass whatever the reduction.
    StretchBlt(target, 0, 0, w, h, from, r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1, SRCCOPY);
    // Both bitmaps must leave their DCs before the image is turned or deleted, since GDI does not
    // delete a bitmap that is still selected.
    SelectObject(from, oldFrom);
    SelectObject(target, oldTarget);
    DeleteDC(from);
    DeleteDC(target);

    POINT origin{static_cast<LONG>(r.left * scale[0]), static_cast<LONG>(r.top * scale[1])};
    if (angle != 0 && w > 1 && h > 1) {
        POINT offset{};
        // The angle is kept in hundredths, so 9000 is passed as 90 degrees. A null result keeps
        // the unturned image and its origin.
        if (HBITMAP turned = bitmaps.GetRotatedBitmap(image, angle / 100.0, back, &offset)) {
            DeleteObject(image);
            image = turned;
            const double s = std::sin(angle / 100.0 * kDegree), c = std::cos(angle / 100.0 * kDegree);
            const double ox = origin.x, oy = origin.y;
            // Turns the origin along with the image: at 90 degrees (10, 0) becomes (0, -10).
            origin = {static_cast<LONG>(s * oy + c * ox), static_cast<LONG>(c * oy - s * ox)};
        }
    }

    auto* entry = new tStrectchImage;
    entry->ID1 = id1;
    entry->ID2 = id2;
    entry->hBitmap = image;
    entry->hBitmapOrg = source;
    entry->Size = {w, h};
    entry->rcSrc = r;
    entry->ptOrigin = origin;
    entry->Angle = angle;
    entry->crBack = back;
    // This is the mode really used, which may differ from the one asked for. Appending keeps the
    // newest entry last, as Find expects.
    entry->nStretchMode = mode;
    m_List.push_back(entry);
    return entry;
}
