// CQoView::DrawPicture: a bitmap or an enhanced metafile placed on the view. Only the part
// of the image behind the visible area is stretched; stretched and turned copies stay in
// the view's stretch cache so that repaints only blit; bitmaps far larger than their
// showing are drawn from a quarter-size copy; image pixels zoomed beyond 32 device pixels
// become boxes on a display; selected and dragged pictures get a hatched frame.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "cad/kernel/util/drawing_helpers.h"
#include "cad/kernel/util/time_print.h"
#include "cad/kernel/view/qo_gdi.h"
#include "cad/kernel/view/qo_image_stretch.h"
#include "cad/kernel/view/qo_picture_profile.h"
#include "cad/kernel/view/qo_view.h"
#include "platform/gdi/metafile.h"

namespace cad::kernel::view::detail {
// Needed for one fallback: the client rectangle of the window when the DC cannot report its clip
// box. The getClientRect pointer may be null, so it is tested before the call.
const CQoView::WindowHost& WindowHostOf();
}  // namespace cad::kernel::view::detail

namespace {

constexpr double kDegree = 3.14159265358979323846 / 180.0;
// These bits share the flags word with the alignment (bits 0 to 3) and the stretch mode (bits 16
// to 19), so a new flag must stay clear of both ranges.
constexpr unsigned kRefresh = 0x10;
constexpr unsigned kOwnColours = 0x200;
constexpr unsigned kTransparent = 0x400;
constexpr unsigned kInvertColour0 = 0x800;
// First key of the quarter-size copies in the stretch cache, where other entries carry their
// database number. A database number of this value would collide with them.
constexpr int kReducedKey = 0x10000;
constexpr double kCacheBytes = 64.0 * 1024 * 1024;
constexpr std::size_t kQuarterCopyBytes = 3145728;

struct Pt {
    double x, y;
};

// A monochrome copy of a picture's bitmap made by the bitmap class, held for one blit.
class MonoCopy {
public:
    // Keeps a reference, so the image services must outlive this object.
    explicit MonoCopy(const ViewImages& images) : m_images(images) {}
    // *image becomes the copy's bitmap when it can be made; else it stays.
    void Make(HBITMAP bitmap, int whiteLevel, HBITMAP* image) {
        // The copy belongs to this object and *image merely borrows its bitmap. The object must
        // therefore live until the blit is over, and a second Make would free the first copy while
        // its handle may still be in use.
        m_pCopy = m_images.MakeMonoCopy(bitmap, whiteLevel);
        if (m_pCopy != nullptr) *image = m_pCopy->GetBitmap();
    }

private:
    const ViewImages& m_images;
    std::unique_ptr<ViewImages::MonoCopy> m_pCopy;
};

using BitmapInfo = cad::kernel::view::BitmapFacts;
using cad::kernel::view::ReadBitmapFacts;
using cad::kernel::view::SetBitmapColours;

RGBQUAD Quad(COLORREF c) { return RGBQUAD{GetBValue(c), GetGValue(c), GetRValue(c), 0}; }
COLORREF Colour(RGBQUAD q) { return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue); }
// The reserved byte is left out, so a colour read from a bitmap's table still equals one built by
// Quad, which sets that byte to 0.
bool SameQuad(RGBQUAD a, RGBQUAD b) {
    return a.rgbRed == b.rgbRed && a.rgbGreen == b.rgbGreen && a.rgbBlue == b.rgbBlue;
}

// A monochrome bitmap's own two colours, through a DC of its own.
bool OwnColours(HBITMAP bitmap, RGBQUAD out[2]) {
    // A device-dependent bitmap has no colour table, so the read gives 0 entries and the answer is
    // false. DrawPicture ignores the answer: the process colours it put into the array beforehand
    // then stay in use.
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const UINT n = GetDIBColorTable(dc, 0, 2, out);
    SelectObject(dc, old);
    DeleteDC(dc);
    return n == 2;
}


// The palette of a cached image of a monochrome source: its two colours for a 1-bit
// image, a ramp from colour 0 to colour 1 for a grey one. With transparency colour 0 is
// inverted first when asked, and when it is the transparent colour the last entry becomes
// its inverse, which is then the key. Returns the key; shown gets the first and last entry.
COLORREF MonoPalette(HBITMAP image, int bits, const RGBQUAD colours[2], bool transparent, bool invert0,
                     COLORREF key, RGBQUAD shown[2]) {
    RGBQUAD c0 = colours[0];
    const RGBQUAD c1 = colours[1];
    if (transparent && invert0) c0 = Quad(~Colour(c0) & 0xFFFFFF);
    // bits must be a palette depth. From black to white, 1 bit gives the two colours themselves,
    // and 8 bits give 256 entries where entry i is the grey level i.
    const int n = 1 << bits;
    std::vector<RGBQUAD> table(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double f = n > 1 ? static_cast<double>(i) / (n - 1) : 0;
        auto mix = [f](BYTE p, BYTE q) { return static_cast<BYTE>(std::clamp(std::lround(p + (q - p) * f), 0l, 255l)); };
        table[static_cast<std::size_t>(i)] = {mix(c0.rgbBlue, c1.rgbBlue), mix(c0.rgbGreen, c1.rgbGreen),
                                              mix(c0.rgbRed, c1.rgbRed), 0};
    }
    // With white as both colour 0 and the key, the last entry becomes black and black is returned
    // as the key. The caller must blit with the returned key, not with the one it passed in. The
    // mask keeps the inverse within 24 bits, because the top byte of a COLORREF has a meaning of
    // its own.
    if (transparent && Colour(c0) == key) {
        table.back() = Quad(~Colour(c0) & 0xFFFFFF);
        key = Colour(table.back());
    }
    SetBitmapColours(image, table.data(), n);
    shown[0] = table.front();
    shown[1] = table.back();
    return key;
}

// A 24-bit copy of a 1-bit bitmap in two colours (0 and 1), or null.
HBITMAP ColourCopy(HBITMAP mono, COLORREF c0, COLORREF c1) {
    // The caller owns the returned bitmap and deletes it after its blit. The source must not be
    // selected into another DC meanwhile, because GDI lets a bitmap be in one DC at a time.
    BitmapInfo facts;
    if (!ReadBitmapFacts(mono, &facts)) return nullptr;
    BITMAPINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{40, facts.width, facts.height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP copy = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (copy == nullptr) return nullptr;
    const RGBQUAD table[2] = {Quad(c0), Quad(c1)};
    // The colours are given in two ways because GDI takes them from different places: a DIB
    // section brings its own table, while a device-dependent 1-bit bitmap shows 0 bits in the
    // target's text colour and 1 bits in its background colour. The table of the source bitmap
    // itself is changed by this.
    SetBitmapColours(mono, table, 2);
    HDC to = CreateCompatibleDC(nullptr), from = CreateCompatibleDC(nullptr);
    HGDIOBJ oldTo = SelectObject(to, copy), oldFrom = SelectObject(from, mono);
    SetTextColor(to, c0);
    SetBkColor(to, c1);
    BitBlt(to, 0, 0, facts.width, facts.height, from, 0, 0, SRCCOPY);
    SelectObject(from, oldFrom);
    SelectObject(to, oldTo);
    DeleteDC(from);
    DeleteDC(to);
    return copy;
}

// The part of a polygon inside a box (a convex clip: each side of the box in turn).
std::vector<Pt> ClipToBox(std::vector<Pt> poly, const RECT& box) {
    // Walks the edges a to b, keeps a when it is inside and adds the crossing point when the edge
    // passes the side. The result replaces poly, so the next side cuts what this one left.
    auto clipSide = [&](auto inside, auto cross) {
        std::vector<Pt> out;
        for (std::size_t i = 0; i < poly.size(); ++i) {
            const Pt a = poly[i], b = poly[(i + 1) % poly.size()];
            const bool ia = inside(a), ib = inside(b);
            if (ia) out.push_back(a);
            if (ia != ib) out.push_back(cross(a, b));
        }
        poly = std::move(out);
    };
    const double l = box.left, t = box.top, r = box.right, b = box.bottom;
    // Called just for edges whose ends lie on different sides, so the divisor is not zero. For the
    // side x = 0 the edge from (-10, 0) to (30, 40) gives y = 0 + 40 * 10 / 40 = 10.
    auto atX = [](Pt a, Pt c, double x) { return Pt{x, a.y + (c.y - a.y) * (x - a.x) / (c.x - a.x)}; };
    auto atY = [](Pt a, Pt c, double y) { return Pt{a.x + (c.x - a.x) * (y - a.y) / (c.y - a.y), y}; };
    clipSide([&](Pt p) { return p.x >= l; }, [&](Pt a, Pt c) { return atX(a, c, l); });
    if (!poly.empty()) clipSide([&](Pt p) { return p.x <= r; }, [&](Pt a, Pt c) { return atX(a, c, r); });
    if (!poly.empty()) clipSide([&](Pt p) { return p.y >= t; }, [&](Pt a, Pt c) { return atY(a, c, t); });
    if (!poly.empty()) clipSide([&](Pt p) { return p.y <= b; }, [&](Pt a, Pt c) { return atY(a, c, b); });
    // Points within 2 pixels of a side lie on it.
    for (Pt& p : poly) {
        // DrawPicture widens its clip box by 5 pixels before calling, so a point moved here by
        // less than 2 still lies outside the real clip and the shift does not show.
        if (std::abs(p.x - l) < 2) p.x = l;
        if (std::abs(p.x - r) < 2) p.x = r;
        if (std::abs(p.y - t) < 2) p.y = t;
        if (std::abs(p.y - b) < 2) p.y = b;
    }
    return poly;
}

// Sum of cross products around the polygon. The absolute value makes the direction of the corners
// irrelevant, which matters because it reverses with the y axis. One or two points give 0.
double Area(const std::vector<Pt>& poly) {
    double a = 0;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const Pt p = poly[i], q = poly[(i + 1) % poly.size()];
        a += p.x * q.y - q.x * p.y;
    }
    return std::abs(a) / 2;
}

std::vector<POINT> ToPoints(const std::vector<Pt>& poly) {
    std::vector<POINT> out;
    for (const Pt& p : poly) out.push_back({static_cast<LONG>(std::lround(p.x)), static_cast<LONG>(std::lround(p.y))});
    return out;
}

// The colour of each pixel of a row of a bitmap at its own depth.
class RowReader {
public:
    // Depths other than 1 are read as 32 bits, so GDI resolves palettes and At has two layouts to
    // handle. The mono colours count for 1-bit bitmaps alone. The bitmap stays the caller's.
    RowReader(HBITMAP bitmap, int width, int height, int bits, const RGBQUAD mono[2])
        : bitmap_(bitmap), width_(width), height_(height), bits_(bits == 1 ? 1 : 32) {
        mono_[0] = Colour(mono[0]);
        mono_[1] = Colour(mono[1]);
        dc_ = CreateCompatibleDC(nullptr);
        // Rows are padded to whole 32-bit units: 33 pixels at 1 bit take (33 + 31) / 32 = 2 units,
        // which is 8 bytes.
        row_.resize(static_cast<std::size_t>((width * bits_ + 31) / 32) * 4);
    }
    ~RowReader() { DeleteDC(dc_); }
    RowReader(const RowReader&) = delete;
    RowReader& operator=(const RowReader&) = delete;

    // Row y counted from the top of the picture.
    void Read(int y) {
        // Room for two colours follows the header because GetDIBits also writes the colour table
        // of a 1-bit image there; with a bare header it would write past the end.
        struct {
            BITMAPINFOHEADER h;
            RGBQUAD c[2];
        } info{};
        info.h = BITMAPINFOHEADER{40, width_, height_, 1, static_cast<WORD>(bits_), BI_RGB, 0, 0, 0, 0, 0};
        // Cleared first, so a row that cannot be read comes out as zeros rather than as the row
        // before it.
        std::fill(row_.begin(), row_.end(), 0);
        GetDIBits(dc_, bitmap_, static_cast<UINT>(height_ - 1 - y), 1, row_.data(),
                  reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
    }
    // x must lie in 0 to width - 1 and Read must have run for the row. At 1 bit the leftmost pixel
    // is the highest bit: x = 10 is byte 1 shifted right by 7 - 2 = 5. At 32 bits the bytes come
    // as blue, green, red.
    COLORREF At(int x) const {
        if (bits_ == 1) return mono_[(row_[static_cast<std::size_t>(x) / 8] >> (7 - x % 8)) & 1];
        const std::uint8_t* p = &row_[static_cast<std::size_t>(x) * 4];
        return RGB(p[2], p[1], p[0]);
    }

private:
    HBITMAP bitmap_;
    int width_, height_, bits_;
    COLORREF mono_[2];
    HDC dc_;
    std::vector<std::uint8_t> row_;
};

// The outline in the colour with a 2-pixel frame pen, filled as asked, in a raster mode.
enum class Fill { None, Solid, Hatch };
// Leaves the DC in the raster mode rop2. DrawPicture puts the earlier mode back itself, and
// XorHatch draws on a DC it throws away.
void Outline(HDC dc, const std::vector<POINT>& pts, COLORREF ink, Fill fill, int rop2) {
    HPEN pen = CreatePen(PS_INSIDEFRAME, 2, ink);
    HBRUSH brush = fill == Fill::Solid   ? CreateSolidBrush(ink)
                   : fill == Fill::Hatch ? CreateHatchBrush(HS_DIAGCROSS, ink)
                                         : nullptr;
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, brush != nullptr ? static_cast<HGDIOBJ>(brush) : GetStockObject(NULL_BRUSH));
    // Transparent background mode keeps the gaps between the hatch lines unpainted, so the image
    // under the frame stays visible.
    const int bk = SetBkMode(dc, TRANSPARENT);
    SetROP2(dc, rop2);
    Polygon(dc, pts.data(), static_cast<int>(pts.size()));
    SetBkMode(dc, bk);
    // Pen and brush have to leave the DC before they are deleted, since GDI does not delete a
    // selected pen or brush properly. The stock brush used without a fill is not deleted.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
    if (brush != nullptr) DeleteObject(brush);
}

// The hatched outline drawn in XOR on a layer of the device rectangle, which then inverts
// the device where it is inked.
void XorHatch(HDC dc, const RECT& device, std::vector<POINT> pts, COLORREF ink) {
    // The device rectangle includes its right and bottom pixels, hence the 1 added to each size.
    const int w = device.right - device.left + 1, h = device.bottom - device.top + 1;
    HDC mem = CreateCompatibleDC(dc);
    HBITMAP layer = CreateCompatibleBitmap(dc, w, h);
    HGDIOBJ old = SelectObject(mem, layer);
    // pts is a copy, so the caller's points are untouched. With the device's left edge at 10, a
    // point at x = 25 moves to 15 on the layer, and the blit back to device.left restores its
    // place.
    for (POINT& p : pts) p = {p.x - device.left, p.y - device.top};
    Outline(mem, pts, ink, Fill::Hatch, R2_XORPEN);
    BitBlt(dc, device.left, device.top, w, h, mem, 0, 0, SRCINVERT);
    SelectObject(mem, old);
    DeleteObject(layer);
    DeleteDC(mem);
}

// An image's pixels on the device: each is sx x sy device pixels in the picture's frame,
// whose bottom-left corner is (u0, w0) from the anchor.
struct PixelGrid {
    // The bitmap is borrowed. Width, height and bits must describe this very bitmap, which is the
    // quarter-size copy when DrawPicture uses one.
    HBITMAP bitmap;
    int width, height, bits;
    double sx, sy, u0, w0;
};

// Every pixel of the source rectangle as a box of its colour, turned with the picture;
// pixels of the transparent colour are skipped when asked.
template <class ToDevice>
void DrawPixelBoxes(HDC dc, const PixelGrid& g, const RGBQUAD mono[2], const RECT& src, bool skip, COLORREF clear,
                    const ToDevice& toDevice) {
    RowReader rows(g.bitmap, g.width, g.height, g.bits, mono);
    // Without a pen the boxes are fill alone; an outline in the DC's current pen would draw a grid
    // over the picture.
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    const int oldRop = SetROP2(dc, R2_COPYPEN);
    for (int row = src.top; row <= src.bottom; ++row) {
        rows.Read(row);
        // Rows count down from the top while w grows upward from the bottom edge. With height 4,
        // sy = 40 and w0 = 0, row 0 spans w from 120 to 160.
        const double wTop = g.w0 + (g.height - row) * g.sy, wBottom = wTop - g.sy;
        for (int col = src.left; col <= src.right; ++col) {
            const COLORREF c = rows.At(col);
            // At gives plain 24-bit colours, so clear must have its top byte masked off, as the
            // caller does, or nothing would match.
            if (skip && c == clear) continue;
            const double uLeft = g.u0 + col * g.sx;
            // Three pixels more each way, so that neighbouring boxes close up.
            const Pt box[4] = {toDevice(uLeft - 1.5, wBottom - 1.5), toDevice(uLeft + g.sx + 1.5, wBottom - 1.5),
                               toDevice(uLeft + g.sx + 1.5, wTop + 1.5), toDevice(uLeft - 1.5, wTop + 1.5)};
            const std::vector<POINT> pts = ToPoints({box, box + 4});
            HBRUSH brush = CreateSolidBrush(c);
            HGDIOBJ oldBrush = SelectObject(dc, brush);
            Polygon(dc, pts.data(), 4);
            SelectObject(dc, oldBrush);
            DeleteObject(brush);
        }
    }
    SetROP2(dc, oldRop);
    SelectObject(dc, oldPen);
}

}  // namespace

// The pair (first, second) selects what goes: -1, or 0x10000 with 0, asks for removal with a null
// source; 0x10000 with another value names a source by its key; a first value from 0 up names the
// entry of one database element. Other negative values do nothing.
void CQoView::DeleteDispCache(int first, int second) {
    if (first == kReducedKey) {
        if (second == 0) {
            m_pImageStretch->RemoveBySource(nullptr);
            return;
        }
        // The key is the source handle as the callers hold it in an int.
        std::vector<HBITMAP> sources;
        // The sources are collected before anything is removed, because removal changes the
        // collection this loop walks by index. A source with several entries is collected several
        // times.
        for (int i = 0; i < m_pImageStretch->GetCount(); ++i) {
            HBITMAP s = m_pImageStretch->GetAt(i)->hBitmapOrg;
            if (static_cast<int>(QoStretchSourceKey(s)) == second) sources.push_back(s);
        }
        for (HBITMAP s : sources) m_pImageStretch->RemoveBySource(s);
        return;
    }
    if (first == -1) {
        m_pImageStretch->RemoveBySource(nullptr);
        return;
    }
    if (first < 0) return;
    m_pImageStretch->Remove(first, second);
}

// Works through device facts, image, placement and visible part, then tries up to three ways to
// show the image: from the stretch cache, by a direct stretch without a turn, and through a world
// transform. drawn tells each later way whether it is still needed, and the marking comes last.
// Answers 0 when there is no DC, nothing is visible or the picture shrinks to lines or less, and 1
// otherwise, even if just a frame could be shown.
int CQoView::DrawPicture(long dtbNo, long elemNo, double x, double y, double width, double height, int frameColour,
                         int colourWord, unsigned long flags, void* picture, double angle,
                         unsigned long transparentColour, const char* /*name*/) {
    CQoTimePrintEx timer;
    HDC dc = GetDC();
    if (dc == nullptr) return 0;

    // ---- The device ----
    const int technology = GetDeviceCaps(dc, TECHNOLOGY);
    const DWORD dcKind = GetObjectType(dc);
    const bool metafileDc = dcKind == OBJ_ENHMETADC || dcKind == OBJ_METADC;
    const bool display = technology == DT_RASDISPLAY && dcKind != OBJ_ENHMETADC;
    const bool printer = technology == DT_RASPRINTER;
    // Two logical points reveal the mapping: when (1000, 1000) lands above (0, 0) on the device,
    // logical y grows upward.
    POINT probe[2] = {{0, 0}, {1000, 1000}};
    LPtoDP(dc, probe, 2);
    const bool yFlipped = probe[1].y < probe[0].y;
    int colourBits = GetDeviceCaps(dc, BITSPIXEL) * GetDeviceCaps(dc, PLANES);
    // A memory DC reports the depth of its device, not of the bitmap it draws on. The selected
    // bitmap is asked instead, because the blit below treats a 1-bit target differently.
    if (dcKind == OBJ_MEMDC) {
        BitmapInfo held;
        if (ReadBitmapFacts(static_cast<HBITMAP>(GetCurrentObject(dc, OBJ_BITMAP)), &held)) colourBits = held.bits;
    }
    RECT clip{0, 0, 0, 0};
    if (metafileDc) {
        clip = m_rcDevice;
    } else if (::GetClipBox(dc, &clip) == ERROR) {
        clip = {0, 0, 0, 0};
        if (m_hWnd != nullptr && cad::kernel::view::detail::WindowHostOf().getClientRect != nullptr)
            cad::kernel::view::detail::WindowHostOf().getClientRect(m_hWnd, &clip);
    }
    const bool hasClip = clip.right > clip.left && clip.bottom > clip.top;
    // The margin puts the sides cut by the clip outside it. The marking outlines the clipped
    // polygon, so without the margin a frame would appear along the window's edge. With no clip at
    // all the whole image is used.
    if (hasClip) clip = {clip.left - 5, clip.top - 5, clip.right + 5, clip.bottom + 5};
    // Output still held by the CQoGdi goes out first, because the picture is drawn straight on the
    // DC and would otherwise land beneath earlier drawing.
    m_pGdi->Flush();

    // ---- The image ----
    const DWORD pictureKind = picture != nullptr ? GetObjectType(picture) : 0;
    HBITMAP bitmap = pictureKind == OBJ_BITMAP ? static_cast<HBITMAP>(picture) : nullptr;
    HENHMETAFILE emf = pictureKind == OBJ_ENHMETAFILE ? static_cast<HENHMETAFILE>(picture) : nullptr;
    BitmapInfo image;
    if (bitmap != nullptr && !ReadBitmapFacts(bitmap, &image)) bitmap = nullptr;
    if (emf != nullptr) {
        ENHMETAHEADER header{};
        if (GetEnhMetaFileHeader(emf, sizeof header, &header) == 0) emf = nullptr;
        image.width = header.rclFrame.right - header.rclFrame.left;
        image.height = header.rclFrame.bottom - header.rclFrame.top;
        if (image.width <= 0 || image.height <= 0) emf = nullptr;
    }
    const bool hasImage = bitmap != nullptr || emf != nullptr;
    if (!hasImage) {
        // A nominal grid in the picture's proportions keeps the scale computations valid without
        // an image: 40 by 20 gives 100 by 50.
        image.width = 100;
        image.height = width > 0 && height > 0 ? static_cast<int>(0.5 + 100 * height / width) : 100;
        if (image.height <= 0) image.height = 100;
    }
    const bool mono = bitmap != nullptr && image.bits == 1;

    // ---- Placement and the area test ----
    const int ha = static_cast<int>(flags & 3), va = static_cast<int>((flags >> 2) & 3);
    const double left = x - width * ha / 2, bottom = y - height * va / 2;
    Pt world[4] = {{left, bottom}, {left + width, bottom}, {left + width, bottom + height}, {left, bottom + height}};
    const bool turned = std::abs(angle) >= 1e-6;
    if (turned) {
        const double c = std::cos(angle * kDegree), s = std::sin(angle * kDegree);
        for (Pt& p : world) {
            const double dx = p.x - x, dy = p.y - y;
            p = {x + dx * c - dy * s, y + dx * s + dy * c};
        }
    }
    {
        // Tests the box around the turned corners, so a turned picture may pass here and still
        // prove invisible at the exact clip further down.
        double x0 = world[0].x, x1 = x0, y0 = world[0].y, y1 = y0;
        for (const Pt& p : world) {
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        }
        if (x1 < m_rcArea.Min.x || x0 > m_rcArea.Max.x || y1 < m_rcArea.Min.y || y0 > m_rcArea.Max.y) return 0;
    }
    int ax = 0, ay = 0;
    Translate(x, y, &ax, &ay);
    // From here on sizes are device pixels, rounded to the nearest. The absolute value accepts a
    // negative width or height.
    const int W = static_cast<int>(std::abs(width) * m_dFactor * m_dScaleX + 0.5);
    const int H = static_cast<int>(std::abs(height) * m_dFactor * m_dScaleY + 0.5);

    RGBQUAD colours[2] = {Quad(m_pImages->GetMono0Color()), Quad(m_pImages->GetMono1Color())};
    if (mono && (flags & kOwnColours) != 0) OwnColours(bitmap, colours);
    // Must come before the cache lookups, or a bitmap whose pixels changed under the same handle
    // would still be shown from its old copies.
    if (bitmap != nullptr && (flags & kRefresh) != 0) m_pImageStretch->RemoveBySource(bitmap);

    const bool frameOnly = frameColour == 0x10000 || frameColour == 0x50000;
    // colourWord holds two things: bit 0x8000 asks for XOR, which suppresses the image and leaves
    // the marking, and the low 12 bits are the colour index of that marking.
    const bool xorMode = (colourWord & 0x8000) != 0;
    const int flagMode = static_cast<int>((flags >> 16) & 0xF);

    // ---- Quarter-size copy of a very large bitmap ----
    HBITMAP source = bitmap;
    // At four times the shown width or more, the quarter copy is still at least as wide as the
    // showing: 4000 pixels shown on 900 leave 1000. Unless the profile setting asks for it, the
    // bitmap must also exceed the byte limit to be worth a copy.
    if (bitmap != nullptr && !frameOnly && W >= 1 && image.width >= 4 * W &&
        (QoPictureProfileInt("bUseCache_1_1", 0) != 0 || (image.width >= W && image.bytes > kQuarterCopyBytes))) {
        const int mode = flagMode == 1 || flagMode == 2 ? flagMode : mono ? BLACKONWHITE : COLORONCOLOR;
        const unsigned key = QoStretchSourceKey(bitmap);
        tStrectchImage* copy = m_pImageStretch->Find(kReducedKey, key);
        // The key is a handle reduced to an int, so two bitmaps could share one; comparing the
        // full handle keeps one from showing the other's copy.
        if (copy == nullptr || copy->hBitmapOrg != bitmap || copy->nStretchMode != mode || copy->hBitmap == nullptr) {
            const RECT whole{0, 0, image.width - 1, image.height - 1};
            const double quarter[2] = {0.25, 0.25};
            copy = m_pImageStretch->Add(kReducedKey, key, bitmap, &whole, quarter, 0, RGB(255, 255, 255),
                                        static_cast<unsigned>(mode) << 16);
            if (copy != nullptr) copy->nStretchMode = mode;
        }
        BitmapInfo reduced;
        if (copy != nullptr && ReadBitmapFacts(copy->hBitmap, &reduced)) {
            // The sizes now describe the copy, so the scales and the source rectangle below count
            // its pixels. mono still speaks of the original bitmap, which keeps the two-colour
            // handling on if the copy has another depth. When the copy fails, the full bitmap is
            // used.
            source = copy->hBitmap;
            image.width = reduced.width;
            image.height = reduced.height;
            image.bits = reduced.bits;
        }
    }

    if (W < 2 || H < 2) return 0;
    const double sx = static_cast<double>(W) / image.width, sy = static_cast<double>(H) / image.height;

    // ---- Too small for an image: lines ----
    if (static_cast<int>(image.width * sx) < 2 || static_cast<int>(image.height * sy) < 2) {
        if (hasImage) {
            DrawLine(world[0].x, world[0].y, world[2].x, world[2].y, frameColour, 1, 0);
        } else {
            for (int i = 0; i < 4; ++i)
                DrawLine(world[i].x, world[i].y, world[(i + 1) % 4].x, world[(i + 1) % 4].y, frameColour, 1, 0);
        }
        return 0;
    }

    // ---- Angle, outline and visible part ----
    double a = std::fmod(angle, 360.0);
    if (a < 0) a += 360;
    const int angle100 = static_cast<int>(a * 100);
    const double rad = angle100 / 100.0 * kDegree, cs = std::cos(rad), sn = std::sin(rad);
    const double ys = IsYaxisPositive() ? 1.0 : -1.0;
    const double u0 = -W * ha / 2.0, w0 = -H * va / 2.0;
    // Takes a point of the unturned picture (u to the right, w upward, in pixels from the anchor)
    // to the DC. With ys = -1, the anchor at (100, 200) and 90 degrees, (10, 0) turns to (0, 10)
    // and lands on (100, 190).
    auto toDevice = [&](double u, double w) {
        const double ru = u * cs - w * sn, rw = u * sn + w * cs;
        return Pt{ax + ru, ay + ys * rw};
    };
    std::vector<Pt> outline = {toDevice(u0, w0), toDevice(u0 + W, w0), toDevice(u0 + W, w0 + H), toDevice(u0, w0 + H)};
    for (Pt& p : outline) p = {std::round(p.x), std::round(p.y)};
    std::vector<Pt> visible = outline;
    // The right and bottom of this rectangle are the last pixels themselves, unlike a usual GDI
    // rectangle, so 1 is added wherever its size is needed.
    RECT src{0, 0, image.width - 1, image.height - 1};
    if (hasClip) {
        visible = ClipToBox(outline, clip);
        if (visible.size() < 3 || Area(visible) <= 0) return 0;
        double minU = 1e300, maxU = -1e300, minW = 1e300, maxW = -1e300;
        for (const Pt& p : visible) {
            // The reverse of toDevice: subtract the anchor, undo the y direction, then turn back.
            // The limits found this way bound the visible part in the picture's own frame.
            const double du = p.x - ax, dw = (p.y - ay) * ys;
            const double u = du * cs + dw * sn, w = -du * sn + dw * cs;
            minU = std::min(minU, u), maxU = std::max(maxU, u);
            minW = std::min(minW, w), maxW = std::max(maxW, w);
        }
        // One device pixel of margin each way, rounded outward. With u0 = 0, sx = 2 and u from 10
        // to 21, a0 = 4 and a1 = 11, so columns 4 to 10 are taken. The clamp keeps them inside the
        // image.
        const int a0 = std::clamp(static_cast<int>((minU - 1 - u0) / sx), 0, image.width);
        const int a1 = std::clamp(static_cast<int>((maxU + 1 - u0) / sx + 0.99), 0, image.width);
        const int b0 = std::clamp(static_cast<int>((minW - 1 - w0) / sy), 0, image.height);
        const int b1 = std::clamp(static_cast<int>((maxW + 1 - w0) / sy + 0.99), 0, image.height);
        if (a1 <= a0 || b1 <= b0) return 0;
        // b0 and b1 count rows from the bottom, the rectangle counts from the top: in 100 rows, 10
        // and 30 become top 70 and bottom 89.
        src = {a0, image.height - b1, a1 - 1, image.height - 1 - b0};
    }
    const int srcW = src.right - src.left + 1, srcH = src.bottom - src.top + 1;
    if (srcW * sx < 1 || srcH * sy < 1) return 0;

    // ---- Pixel boxes when zoomed in very far ----
    if (display && source != nullptr && sx > 32) {
        if (sx <= 1024) {
            const PixelGrid grid{source, image.width, image.height, image.bits, sx, sy, u0, w0};
            const bool skip = (flags & kTransparent) != 0;
            DrawPixelBoxes(dc, grid, colours, src, skip, transparentColour & 0xFFFFFF, toDevice);
        }
        return 1;
    }

    // ---- The image ----
    bool drawn = false;
    // Modes 1 and 2 in the flags are taken as they are. Higher values let the zoom decide for
    // monochrome images, with HALFTONE when they are not enlarged. The resolved mode replaces bits
    // 16 to 19 of the cache flags, so HALFTONE (4) gives 0x40000.
    int mode = flagMode == 0 ? (mono ? BLACKONWHITE : COLORONCOLOR)
               : flagMode <= 2 ? flagMode
               : !mono ? COLORONCOLOR
               : sx > 1 ? BLACKONWHITE
                        : HALFTONE;
    const unsigned cacheFlags = static_cast<unsigned>((flags & ~0xF0000ul) | (static_cast<unsigned long>(mode) << 16));
    const bool transparent = (flags & kTransparent) != 0;
    const COLORREF transparentRgb = transparentColour & 0xFFFFFF;
    // The DC's settings are changed from here until they are put back just before the marking. A
    // return added in between would leave them changed for whatever draws next.
    const int oldRop = SetROP2(dc, R2_COPYPEN);
    const int oldBkMode = SetBkMode(dc, OPAQUE);
    const COLORREF oldBk = SetBkColor(dc, RGB(255, 255, 255));
    const int oldStretch = SetStretchBltMode(dc, transparent ? BLACKONWHITE : mode);
    // An unturned picture on a printer skips the cache and is stretched straight from the source
    // by the second way below.
    const bool useCache = !(printer && angle100 == 0);

    if (source != nullptr && !frameOnly && !xorMode && useCache) {
        // The scale of the cached image: what is left goes to the final blit.
        double csx = sx, csy = sy;
        const double outBytes = mono ? 1.0 : 3.0;
        double k = 1;
        const double bytes = srcW * csx * srcH * csy * outBytes;
        // Dividing both scales by k shrinks the copy by k squared: an estimate of 200 MB gives k =
        // 3 + 1 = 4 and a copy of about 12.5 MB.
        if (bytes > kCacheBytes) {
            k = std::floor(bytes / kCacheBytes) + 1;
            csx /= k;
            csy /= k;
        }
        if (sx * sy > 0.5) {
            // Enlarging is left to the final blit so that the cache does not hold blown-up pixels.
            // Without a slant the copy is kept at 1 to 1; at other angles the larger scale is held
            // to 1.4, so a scale of 3 leaves about 2.14 for the blit.
            if (angle100 == 0 || angle100 == 18000) {
                csx = csy = 1;
            } else if (std::max(csx, csy) > 1.4) {
                const double m = std::max(csx, csy);
                csx *= 1.4 / m;
                csy *= 1.4 / m;
            }
        }
        // Has to be cut to whole pixels just as the cache computes Size, or the entry would never
        // fit and each repaint would build it again.
        const SIZE want{static_cast<LONG>(csx * srcW), static_cast<LONG>(csy * srcH)};
        tStrectchImage* entry = m_pImageStretch->Find(static_cast<int>(dtbNo), static_cast<unsigned>(elemNo));
        // The source rectangle is part of the match, so scrolling a partly visible picture changes
        // it and makes a new copy, while a plain repaint finds the old one.
        const bool fits = entry != nullptr && entry->hBitmap != nullptr && entry->Size.cx != 0 &&
                          entry->Size.cy != 0 && (flags & kRefresh) == 0 && entry->hBitmapOrg == source &&
                          entry->ID1 == static_cast<int>(dtbNo) && std::memcmp(&entry->rcSrc, &src, sizeof src) == 0 &&
                          entry->nStretchMode == mode && SameQuad(entry->rgbColor0, colours[0]) &&
                          SameQuad(entry->rgbColor1, colours[1]) && entry->Angle == angle100 &&
                          entry->Size.cx == want.cx && entry->Size.cy == want.cy;
        if (!fits) {
            m_pImageStretch->Remove(static_cast<int>(dtbNo), static_cast<int>(elemNo));
            if (mono) SetBitmapColours(source, colours, 2);
            const double scale[2] = {csx, csy};
            // Fills the corners that turning leaves bare. In a colour picture with transparency
            // they get the key colour and so drop out at the blit.
            const COLORREF back = mono ? Colour(colours[1]) : transparentRgb;
            entry = m_pImageStretch->Add(static_cast<int>(dtbNo), static_cast<unsigned>(elemNo), source, &src, scale,
                                         angle100, back, cacheFlags);
            if (entry != nullptr) {
                entry->nStretchMode = mode;
                // Stores the bitmap that was really stretched, which may be the quarter-size copy,
                // because the match above compares against that same handle.
                entry->hBitmapOrg = source;
                entry->rgbColor0 = colours[0];
                entry->rgbColor1 = colours[1];
            }
        }
        BitmapInfo cached;
        if (entry != nullptr && ReadBitmapFacts(entry->hBitmap, &cached)) {
            // Where the source rectangle lands on the device, turned.
            const double uLo = u0 + src.left * sx, uHi = u0 + (src.right + 1) * sx;
            const double wLo = w0 + (image.height - 1 - src.bottom) * sy, wHi = w0 + (image.height - src.top) * sy;
            const Pt corners[4] = {toDevice(uLo, wLo), toDevice(uHi, wLo), toDevice(uHi, wHi), toDevice(uLo, wHi)};
            double dx0 = corners[0].x, dx1 = dx0, dy0 = corners[0].y, dy1 = dy0;
            for (const Pt& p : corners) {
                dx0 = std::min(dx0, p.x), dx1 = std::max(dx1, p.x);
                dy0 = std::min(dy0, p.y), dy1 = std::max(dy1, p.y);
            }
            // Device pixels per pixel of the cached image: the share of the zoom still to be done
            // by the blit.
            const double rx = sx / csx, ry = sy / csy;
            int destX = static_cast<int>(std::lround(dx0)), destY = static_cast<int>(std::lround(dy0));
            if (angle100 != 0) {
                // The image was turned about the centre of its first pixel, and its box runs
                // from the turned pixel centres rounded half away from zero.
                auto away = [](double v) { return static_cast<int>(v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5)); };
                const double lastX = entry->Size.cx - 1.0, lastY = entry->Size.cy - 1.0;
                // Starts at 0 because the first pixel's centre is the origin of the turn. For 100
                // by 50 at 90 degrees the corners give (0, 99), (-49, 0) and (-49, 99), so minX =
                // -49 and minY = 0. The 0.5 taken off below goes from that pixel's centre to its
                // edge.
                int minX = 0, minY = 0;
                for (const Pt q : {Pt{lastX, 0}, Pt{0, lastY}, Pt{lastX, lastY}}) {
                    minX = std::min(minX, away(q.x * cs - q.y * sn));
                    minY = std::min(minY, away(q.x * sn + q.y * cs));
                }
                const Pt centre = toDevice(uLo + 0.5 * rx, wLo + 0.5 * ry);
                const double bottomY = centre.y + ys * (minY - 0.5) * ry;
                destX = static_cast<int>(std::lround(centre.x + (minX - 0.5) * rx));
                // When device y grows downward the lowest edge has the largest y, so the image's
                // height is taken off to reach its top.
                destY = static_cast<int>(std::lround(ys < 0 ? bottomY - cached.height * ry : bottomY));
            }
            const int destW = angle100 == 0 || angle100 == 18000 ? static_cast<int>(std::lround(dx1 - dx0))
                                                                  : static_cast<int>(std::lround(cached.width * rx));
            const int destH = angle100 == 0 || angle100 == 18000 ? static_cast<int>(std::lround(dy1 - dy0))
                                                                  : static_cast<int>(std::lround(cached.height * ry));

            int saved = 0;
            // A turned image fills an upright box with bare corners; clipping to the visible
            // polygon keeps them off the drawing. Regions are in device units, hence LPtoDP. The
            // DC keeps a copy of the region, so it can be deleted at once, and RestoreDC brings
            // the old clip back.
            if (angle100 != 0) {
                std::vector<POINT> region = ToPoints(visible);
                LPtoDP(dc, region.data(), static_cast<int>(region.size()));
                HRGN rgn = CreatePolygonRgn(region.data(), static_cast<int>(region.size()), WINDING);
                saved = SaveDC(dc);
                ExtSelectClipRgn(dc, rgn, RGN_AND);
                DeleteObject(rgn);
            }
            HBITMAP blitImage = entry->hBitmap;
            MonoCopy monoCopy(*m_pImages);
            if (colourBits == 1 && cached.bits > 1) monoCopy.Make(entry->hBitmap, 160, &blitImage);
            COLORREF key = transparentRgb;
            COLORREF oldText = GetTextColor(dc), oldBack = GetBkColor(dc);
            if (colourBits >= 2 && mono) {
                RGBQUAD shown[2];
                key = MonoPalette(blitImage, cached.bits, colours, transparent, (flags & kInvertColour0) != 0,
                                  transparentRgb, shown);
                if (cached.bits == 1) {
                    // A monochrome source takes the DC's text and background colours too.
                    SetTextColor(dc, Colour(shown[0]));
                    SetBkColor(dc, Colour(shown[1]));
                }
            }
            // The colour key is looked for among colours: a 1-bit image goes through a colour
            // copy in its two colours.
            HBITMAP keyed = nullptr;
            if (transparent && cached.bits == 1 && colourBits >= 2) {
                keyed = ColourCopy(blitImage, GetTextColor(dc), GetBkColor(dc));
                if (keyed != nullptr) blitImage = keyed;
            }
            // A compatible DC cannot be had for a metafile, so the source DC is then made for the
            // screen.
            HDC from = CreateCompatibleDC(metafileDc ? nullptr : dc);
            if (from == nullptr) from = CreateCompatibleDC(nullptr);
            HGDIOBJ oldFrom = SelectObject(from, blitImage);
            BitmapInfo blitInfo;
            ReadBitmapFacts(blitImage, &blitInfo);
            const bool sameSize = destW == blitInfo.width && destH == blitInfo.height;
            if (!sameSize) {
                if (transparent) {
                    qoTransparentBlt(dc, destX, destY, destW, destH, from, 0, 0, blitInfo.width, blitInfo.height, key);
                } else if (std::abs(destW - blitInfo.width) < 2 && std::abs(destH - blitInfo.height) < 2 &&
                           blitInfo.width >= 100) {
                    BitBlt(dc, destX, destY, blitInfo.width, blitInfo.height, from, 0, 0, SRCCOPY);
                } else {
                    // At slanted angles the blit is widened so that its edges reach past the
                    // polygon, and the clip set above trims the surplus. With k = 1 and a
                    // remaining scale of 2 that is 6 pixels each way.
                    const int d = angle100 % 9000 != 0 ? static_cast<int>(3 * std::abs(k * std::max(rx, ry))) : 0;
                    StretchBlt(dc, destX - d, destY - d, destW + 2 * d, destH + 2 * d, from, 0, 0, blitInfo.width,
                               blitInfo.height, SRCCOPY);
                }
            } else if (transparent) {
                qoTransparentBlt(dc, destX, destY, destW, destH, from, 0, 0, destW, destH, key);
            } else {
                BitBlt(dc, destX, destY, destW, destH, from, 0, 0, SRCCOPY);
            }
            // The image leaves its DC before the DC and the colour copy are deleted. The cached
            // bitmap must also be free again, since the next draw selects it into a new DC.
            SelectObject(from, oldFrom);
            DeleteDC(from);
            if (keyed != nullptr) DeleteObject(keyed);
            SetTextColor(dc, oldText);
            SetBkColor(dc, oldBack);
            if (saved != 0) RestoreDC(dc, saved);
            drawn = true;
            // Without a database number the entry is dropped right after use, so such pictures are
            // stretched anew on each draw.
            if (dtbNo < 1) m_pImageStretch->Remove(static_cast<int>(dtbNo), static_cast<int>(elemNo));
        }
    }

    const int left0 = static_cast<int>(std::lround(ax + u0));
    const int top0 = static_cast<int>(std::lround(ay + ys * (w0 + H)));
    const int bottom0 = static_cast<int>(std::lround(ay + ys * w0));
    // Reached by unturned metafiles, by printers and when no cached copy could be made. The whole
    // image is stretched here, not just its visible part, and the DC's own clip cuts it.
    if (!drawn && angle100 == 0 && hasImage && !frameOnly && !xorMode) {
        if (source != nullptr) {
            if (mono) SetBitmapColours(source, colours, 2);
            const COLORREF oldText = SetTextColor(dc, Colour(colours[0]));
            const COLORREF oldBack = SetBkColor(dc, Colour(colours[1]));
            HBITMAP keyed = transparent && mono ? ColourCopy(source, Colour(colours[0]), Colour(colours[1])) : nullptr;
            HDC from = CreateCompatibleDC(metafileDc ? nullptr : dc);
            HGDIOBJ oldFrom = SelectObject(from, keyed != nullptr ? keyed : source);
            if (transparent)
                qoTransparentBlt(dc, left0, top0, W, bottom0 - top0, from, 0, 0, image.width, image.height,
                                 transparentRgb);
            else
                StretchBlt(dc, left0, top0, W, bottom0 - top0, from, 0, 0, image.width, image.height, SRCCOPY);
            SelectObject(from, oldFrom);
            DeleteDC(from);
            if (keyed != nullptr) DeleteObject(keyed);
            SetTextColor(dc, oldText);
            SetBkColor(dc, oldBack);
        } else {
            // Playing a metafile can change the DC's settings, so they are saved and restored
            // around it.
            const int saved = SaveDC(dc);
            RECT rect{left0, top0, left0 + W, bottom0};
            if (yFlipped) std::swap(rect.top, rect.bottom);
            PlayEnhMetaFile(dc, emf, &rect);
            RestoreDC(dc, saved);
        }
        drawn = true;
    }
    if (!drawn && hasImage && !metafileDc && !frameOnly && !xorMode) {
        // The device turns the image itself.
        const int oldMode = SetGraphicsMode(dc, GM_ADVANCED);
        XFORM oldXf{};
        GetWorldTransform(dc, &oldXf);
        const float s = static_cast<float>(yFlipped ? -sn : sn) * static_cast<float>(-ys);
        // The translation sends this inner point to (ax, ay), so the picture turns about its
        // anchor. Centred both ways at 100 by 40, u0 = -50 and w0 = -20 give the point (50, 20).
        const double pu = -u0, pw = H + w0;  // the anchor inside (0, 0, W, H), y down
        const XFORM xf{static_cast<float>(cs), -s, s, static_cast<float>(cs),
                       static_cast<float>(ax - (pu * cs + pw * s)), static_cast<float>(ay - (-pu * s + pw * cs))};
        ModifyWorldTransform(dc, &xf, MWT_LEFTMULTIPLY);
        if (source != nullptr) {
            HDC from = CreateCompatibleDC(dc);
            HGDIOBJ oldFrom = SelectObject(from, source);
            StretchBlt(dc, 0, 0, W, H, from, 0, 0, image.width, image.height, SRCCOPY);
            SelectObject(from, oldFrom);
            DeleteDC(from);
        } else {
            const RECT rect{0, 0, W, H};
            PlayEnhMetaFile(dc, emf, &rect);
        }
        // The order matters: GDI refuses to leave advanced mode while a world transform other than
        // the identity is set.
        SetWorldTransform(dc, &oldXf);
        SetGraphicsMode(dc, oldMode);
        drawn = true;
    }
    SetStretchBltMode(dc, oldStretch);
    SetBkColor(dc, oldBk);
    SetBkMode(dc, oldBkMode);
    SetROP2(dc, oldRop);

    // ---- Marking ----
    if (frameOnly || xorMode || frameColour >= 0 || !drawn) {
        const std::vector<POINT> pts = ToPoints(visible);
        const COLORREF ink = m_pGdi->GetColor(colourWord & 0xFFF);
        const int restoreRop = GetROP2(dc);
        if (xorMode && display && CQoGdi::IsWinNT()) {
            XorHatch(dc, m_rcDevice, pts, ink);
        } else {
            // A plain frame where only the image failed, a solid outline in frame-only mode.
            const Fill fill = frameOnly && !xorMode ? Fill::Solid : drawn || xorMode ? Fill::Hatch : Fill::None;
            Outline(dc, pts, ink, fill, xorMode ? R2_XORPEN : R2_COPYPEN);
        }
        SetROP2(dc, restoreRop);
        m_pGdi->Select(0, 1);
        GdiFlush();
    }
    CString line;
    line.Format("<CQoView::DrawPicture> ViewNo=%d", m_iNo);
    timer.Output(line, 0);
    return 1;
}
