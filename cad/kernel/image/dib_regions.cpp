// Transparent and AND regions of CQoDIB, pasting and combining images.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "cad/kernel/image/dib.h"

namespace {

// A region made of rectangles one pixel high, joined by union in one step.
HRGN RegionOfRects(const std::vector<RECT>& rects) {
    std::vector<std::uint8_t> data(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
    auto* rgn = reinterpret_cast<RGNDATA*>(data.data());
    rgn->rdh = RGNDATAHEADER{sizeof(RGNDATAHEADER), RDH_RECTANGLES, static_cast<DWORD>(rects.size()),
                             static_cast<DWORD>(rects.size() * sizeof(RECT)), RECT{0, 0, 0, 0}};
    // An empty vector may hand out a null pointer, which memcpy does not allow even for zero
    // bytes.
    if (!rects.empty()) std::memcpy(rgn->Buffer, rects.data(), rects.size() * sizeof(RECT));
    return ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()), rgn);
}

// The runs of "black" (kept) pixels of each row as rectangles. With merge, a run from
// column 0 stands alone; the later runs of the row join into one rectangle up to the last
// kept pixel, covering the gaps between them. False when the callback cancels.
bool RowRuns(int width, int rows, const std::function<bool(int, int)>& kept, bool merge,
             const std::function<bool(int)>& cancelled, std::vector<RECT>* out) {
    // Each run is half open, from a up to but not including x. Kept columns 0, 2 and 4 of 5 give
    // [0,1), [2,3), [4,5), or with merge [0,1) and [2,5). On cancel, out holds the rows done so
    // far and the caller has to drop them.
    for (int y = 0; y < rows; ++y) {
        if (cancelled && cancelled(100 * y / rows)) return false;
        int x = 0;
        int joinedStart = -1, joinedEnd = -1;
        while (x < width) {
            while (x < width && !kept(x, y)) ++x;
            if (x >= width) break;
            int a = x;
            while (x < width && kept(x, y)) ++x;
            if (!merge || a == 0) {
                out->push_back(RECT{a, y, x, y + 1});
            } else {
                if (joinedStart < 0) joinedStart = a;
                joinedEnd = x;
            }
        }
        if (joinedStart >= 0) out->push_back(RECT{joinedStart, y, joinedEnd, y + 1});
    }
    return true;
}

// A region as a mask of w x h bytes (1 inside), its coordinates moved by (dx, dy).
std::vector<std::uint8_t> RegionMask(HRGN region, int w, int h, int dx = 0, int dy = 0) {
    // A region that cannot be read leaves the mask at zero, so callers take every pixel as
    // outside. That differs from an empty vector, which they use for no region at all.
    std::vector<std::uint8_t> mask(static_cast<std::size_t>(w) * h, 0);
    DWORD size = GetRegionData(region, 0, nullptr);
    if (size == 0) return mask;
    std::vector<std::uint8_t> data(size);
    auto* rgn = reinterpret_cast<RGNDATA*>(data.data());
    if (GetRegionData(region, size, rgn) == 0) return mask;
    const RECT* rects = reinterpret_cast<const RECT*>(rgn->Buffer);
    for (DWORD i = 0; i < rgn->rdh.nCount; ++i) {
        RECT r = rects[i];
        int left = std::max<int>(0, r.left + dx), right = std::min<int>(w, r.right + dx);
        int top = std::max<int>(0, r.top + dy), bottom = std::min<int>(h, r.bottom + dy);
        // A rectangle wholly left of the mask ends up with right below left, for example left 0
        // and right -2; taking the larger of the two makes the range empty and not backwards.
        for (int y = top; y < bottom; ++y)
            std::fill(mask.begin() + static_cast<std::size_t>(y) * w + left,
                      mask.begin() + static_cast<std::size_t>(y) * w + std::max(left, right), 1);
    }
    return mask;
}

bool SameColour(const RGBQUAD& a, const RGBQUAD& b) {
    // rgbReserved is left out because for palette images it holds the table index, not a part of
    // the colour.
    return a.rgbRed == b.rgbRed && a.rgbGreen == b.rgbGreen && a.rgbBlue == b.rgbBlue;
}

}  // namespace

int CQoDIB::SetTransparentRGN(HRGN region) {
    // The object owns the region it is given and deletes the one before, so the caller must
    // neither delete the handle nor pass the one already held.
    cad::image::DeleteRegion(m_hTransparentRgn);
    m_hTransparentRgn = region;
    return 0;
}

void CQoDIB::SetAndRGN(HRGN region) {
    // Takes the region over in the same way. A transparent region already built is not changed;
    // MakeTransparentRGN has to run again to respect the new limit.
    cad::image::DeleteRegion(m_hAndRgn);
    m_hAndRgn = region;
}

int CQoDIB::CombineTransparentRGN(HRGN region, int mode) {
    if (!m_hTransparentRgn) {
        // The first region is taken over whatever the mode, and 0 is returned. Later ones are
        // merely read, so the caller keeps and deletes them and gets the kind of the result: 1
        // empty, 2 simple, 3 complex.
        m_hTransparentRgn = region;
        return 0;
    }
    int kind = CombineRgn(m_hTransparentRgn, m_hTransparentRgn, region, mode);
    return kind == ERROR ? -1 : kind;
}

int CQoDIB::MakeTransparentRGN(RGBQUAD colour, int merge) {
    // The old region goes first, so after -1, -9999 (cancelled) or -1001 (not created) the image
    // has no transparent region.
    SetTransparentRGN(nullptr);
    if (!m_hBitmap || !m_pBits) return -1;
    int width = GetWidth(), rows = static_cast<int>(Rows());
    std::vector<std::uint8_t> inside;
    if (m_hAndRgn) inside = RegionMask(m_hAndRgn, width, rows);
    // A pixel belongs when it lies in the AND region (if any) and is not of the colour.
    auto kept = [&](int x, int y) {
        if (!inside.empty() && !inside[static_cast<std::size_t>(y) * width + x]) return false;
        return !SameColour(GetPixel(x, y), colour);
    };
    std::vector<RECT> rects;
    if (!RowRuns(width, rows, kept, merge != 0, &CQoDIB::Cancelled, &rects)) return -9999;
    HRGN region = RegionOfRects(rects);
    if (!region) return -1001;
    m_hTransparentRgn = region;
    return 0;
}

HRGN CQoDIB::TranslateRGN(POINT origin, double angle, double scale, POINT dest) {
    // The transparent region is preferred to the AND region. It is copied, not moved, so the
    // caller must delete the result.
    HRGN from = m_hTransparentRgn ? m_hTransparentRgn : m_hAndRgn;
    if (!from) return nullptr;
    double rad = angle * 3.141592653589 / 180;
    double c = std::cos(rad), n = std::sin(rad), s = scale;
    // At angle 0 this maps origin to dest; the half pixel is settled by rounding. Origin (2, 0),
    // dest (10, 20), scale 1: offsets 7.5 and 19.5 move (2,0,8,2) to 9.5, 19.5, 15.5, 21.5, which
    // becomes (10,20,16,22).
    XFORM xf{static_cast<float>(s * c), static_cast<float>(-s * n), static_cast<float>(s * n),
             static_cast<float>(s * c), static_cast<float>(dest.x - s * origin.x - s * 0.5),
             static_cast<float>(dest.y - s * origin.y - s * 0.5)};
    DWORD size = GetRegionData(from, 0, nullptr);
    std::vector<std::uint8_t> data(size);
    if (!size || !GetRegionData(from, size, reinterpret_cast<RGNDATA*>(data.data()))) return nullptr;
    return ExtCreateRegion(&xf, size, reinterpret_cast<RGNDATA*>(data.data()));
}

int CQoDIB::PasteDIB(CQoDIB& source, POINT dest) {
    if (!m_pBits || !source.m_pBits) return -1;
    // A negative dest cuts the source's left and top: dest (-2, -3) with a 5 x 5 source gives cut
    // (2, 3), at (0, 0) and a part of 3 x 2.
    POINT cut{dest.x < 0 ? -dest.x : 0, dest.y < 0 ? -dest.y : 0};
    POINT at{std::max<LONG>(dest.x, 0), std::max<LONG>(dest.y, 0)};
    int w = source.GetWidth() - cut.x, h = static_cast<int>(source.Rows()) - cut.y;
    if (w <= 0 || h <= 0) return -1;
    std::vector<std::uint8_t> clip;
    if (source.m_hTransparentRgn || source.m_hAndRgn) {
        // The region, moved by the cut and the destination, clips the drawing.
        HRGN moved = source.TranslateRGN(cut, 0, 1.0, at);
        clip = RegionMask(moved, GetWidth(), static_cast<int>(Rows()));
        cad::image::DeleteRegion(moved);
    }
    int bits = GetBitCount();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int tx = at.x + x, ty = at.y + y;
            // Overhang to the right and below is skipped here, so an image pasted wholly beyond
            // those edges draws nothing and still gives 0.
            if (tx >= GetWidth() || ty >= Rows()) continue;
            if (!clip.empty() && !clip[static_cast<std::size_t>(ty) * GetWidth() + tx]) continue;
            RGBQUAD c = source.GetPixel(cut.x + x, cut.y + y);
            // The index from the source refers to its own table, so it is looked up anew in this
            // image's table.
            if (bits <= 8) c.rgbReserved = static_cast<BYTE>(GetPalleteIndex(c, 1 << bits, m_Info.bmiColors));
            sSetPixel(tx, ty, c);
        }
    return 0;
}

HBITMAP CQoDIB::MakeCombinedBitmap(int transparent, platform::win::RECT clip, POINT pos, CQoDIB& overlay,
                                   RGBQUAD colour, double scale, int count, const POINT* polygon) {
    if (!m_hBitmap || !overlay.m_hBitmap || overlay.GetWidth() <= 0 || overlay.Rows() <= 0) return nullptr;
    int bw = GetWidth(), bh = static_cast<int>(Rows());
    int ow = overlay.GetWidth(), oh = static_cast<int>(overlay.Rows());
    // The overlap is worked out in base coordinates. Base 10 x 6 and overlay 4 x 4 at (8, 3) give
    // columns 8 to 9 and rows 3 to 5. A clip with left and right both 0 counts as none.
    int left = std::max<int>(0, pos.x), top = std::max<int>(0, pos.y);
    int right = std::min<int>(bw, pos.x + ow), bottom = std::min<int>(bh, pos.y + oh);
    if (clip.left != 0 || clip.right != 0) {
        left = std::max<int>(left, clip.left), top = std::max<int>(top, clip.top);
        right = std::min<int>(right, clip.right), bottom = std::min<int>(bottom, clip.bottom);
    }
    if (right <= left || bottom <= top) return nullptr;
    int ox = left - pos.x, oy = top - pos.y;
    int partW = right - left, partH = bottom - top;
    bool scaled = std::fabs(scale - 1) > 0.001;
    // scale divides: 4 pixels at scale 2 become 2, and step 2 picks columns 0 and 2 without
    // averaging. Within 0.001 of 1 no scaling takes place.
    int rw = scaled ? static_cast<int>(std::lround(partW / scale)) : partW;
    int rh = scaled ? static_cast<int>(std::lround(partH / scale)) : partH;
    if (rw <= 0 || rh <= 0) return nullptr;
    double step = scaled ? scale : 1.0;
    bool mono = transparent && GetBitCount() == 1 && overlay.GetBitCount() == 1;
    CQoDIB result;
    if (result.CreateNewDIB(mono ? 1 : 32, rw, rh, 0) != 0) return nullptr;
    // The overlay's AND region in result coordinates: moved by (-ox, -oy), scaled.
    std::vector<std::uint8_t> andMask;
    if (overlay.m_hAndRgn) {
        std::vector<std::uint8_t> full = RegionMask(overlay.m_hAndRgn, ow, oh);
        andMask.assign(static_cast<std::size_t>(rw) * rh, 0);
        for (int j = 0; j < rh; ++j)
            for (int i = 0; i < rw; ++i) {
                int sx = ox + static_cast<int>(i * step), sy = oy + static_cast<int>(j * step);
                andMask[static_cast<std::size_t>(j) * rw + i] = sx < ow && sy < oh && full[static_cast<std::size_t>(sy) * ow + sx];
            }
    }
    std::vector<std::uint8_t> polygonMask;
    if (transparent && count > 0 && polygon) {
        std::vector<POINT> moved(polygon, polygon + count);
        // The polygon comes in base coordinates and is moved to those of the result, or it would
        // be shifted by the overlap's corner.
        for (POINT& p : moved)
            p = POINT{static_cast<LONG>(std::lround((p.x - left) / step)), static_cast<LONG>(std::lround((p.y - top) / step))};
        HRGN region = CreatePolygonRgn(moved.data(), count, ALTERNATE);
        polygonMask = RegionMask(region, rw, rh);
        cad::image::DeleteRegion(region);
    }
    RGBQUAD paint = colour;
    if (mono) paint.rgbReserved = static_cast<BYTE>(GetPalleteIndex(colour, 2, result.m_Info.bmiColors));
    for (int j = 0; j < rh; ++j)
        for (int i = 0; i < rw; ++i) {
            int bx = left + static_cast<int>(i * step), by = top + static_cast<int>(j * step);
            int sx = ox + static_cast<int>(i * step), sy = oy + static_cast<int>(j * step);
            bool inOverlay = sx < ow && sy < oh;
            bool inAnd = andMask.empty() || andMask[static_cast<std::size_t>(j) * rw + i];
            RGBQUAD out;
            if (!transparent) {
                // The base shows only under an AND region's outside.
                if (inOverlay && inAnd)
                    out = overlay.GetPixel(sx, sy);
                else if (!andMask.empty())
                    out = GetPixel(bx, by);
                else
                    out = RGBQUAD{0, 0, 0, 0};
            } else {
                // The order decides: an overlay pixel of another colour comes first, then the
                // polygon in the key colour, then the base.
                RGBQUAD over = inOverlay ? overlay.GetPixel(sx, sy) : colour;
                if (inOverlay && inAnd && !SameColour(over, colour)) {
                    out = over;
                } else if (!polygonMask.empty() && polygonMask[static_cast<std::size_t>(j) * rw + i]) {
                    out = paint;
                } else {
                    out = GetPixel(bx, by);
                }
            }
            if (mono && out.rgbReserved > 1) out.rgbReserved = static_cast<BYTE>(GetPalleteIndex(out, 2, result.m_Info.bmiColors));
            result.sSetPixel(i, j, out);
        }
    // Detach gives the bitmap up to the caller, who has to delete it.
    return static_cast<HBITMAP>(result.Detach());
}

extern "C" HRGN qoMakeBitmapMask(unsigned flags, COLORREF colour, HBITMAP bitmap, int x, int y, int w, int h) {
    CQoDIB dib;
    if (dib.AttachBitmap(bitmap, 0) != 1 || dib.GetWidth() <= 0 || dib.GetHeight() == 0) return nullptr;
    if (w <= 0) w = dib.GetWidth();
    if (h <= 0) h = std::abs(dib.GetHeight());
    // With flag 0x10 the key is read at (x, y), which is also the corner of the part; outside the
    // bitmap that gives white.
    RGBQUAD key = flags & 0x10 ? dib.GetPixel(x, y) : CQoDIB::COLORREFtoRGBQUAD(colour);
    // Outside the bitmap the mask stays white: transparent.
    auto kept = [&](int i, int j) {
        int px = x + i, py = y + j;
        if (px < 0 || py < 0 || px >= dib.GetWidth() || py >= std::abs(dib.GetHeight())) return false;
        return !SameColour(dib.GetPixel(px, py), key);
    };
    std::vector<RECT> rects;
    // Without a cancel callback RowRuns runs to the end and gives true, so its result is not
    // looked at. The rectangles count from (x, y), not from the bitmap's corner.
    RowRuns(w, h, kept, (flags & 1) != 0, nullptr, &rects);
    return RegionOfRects(rects);
}
