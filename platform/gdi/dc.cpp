// Handles, stock objects, DCs and their state: map modes, world transform, SaveDC, modes.
#include "platform/gdi/dc.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <map>
#include <mutex>
#include <unordered_map>

namespace platform::gdi {
namespace {

// The display: 96 dpi, a size that stays the same from run to run.
constexpr int kScreenWidth = 1920, kScreenHeight = 1080, kScreenDpi = 96;

// Guards both the handle table and the window map. It is a plain mutex, so code that holds it must
// not call Register, Lookup, LookupDc or Unregister: taking it twice on one thread is undefined
// and in practice hangs. As a function-local static it is built at first use, so static
// initialisers elsewhere may register objects in whatever order they run.
std::mutex& TableLock() {
    static std::mutex m;
    return m;
}
// Every drawing call looks its handles up here: hashed, not ordered.
std::unordered_map<void*, std::shared_ptr<Object>>& Table() {
    // The key is the object's own address, which is also the handle value given to callers. The
    // entry's shared pointer is the reference that keeps an object alive while its handle is
    // valid.
    static std::unordered_map<void*, std::shared_ptr<Object>> t;
    return t;
}
// Counts the handles removed, so that a remembered look-up is known to be still good.
std::atomic<unsigned long> g_removals{0};

// The DC this thread looked up last: drawing calls come in long runs on one DC.
struct DcHit {
    HDC handle = nullptr;
    Dc* dc = nullptr;
    // The value of g_removals when the look-up was made. An address can be handed out again after
    // an object is freed, so an equal handle alone does not prove that the hit is still good; the
    // count must match too.
    unsigned long removals = 0;
};
// One copy per thread, which is why LookupDc can test and use it without taking the lock.
thread_local DcHit t_lastDc;

// The objects this thread looked up lately, by their entries in the table: an entry stays
// where it is until it is removed, which the removal count tells. Read under the lock.
struct ObjectHit {
    HGDIOBJ handle = nullptr;
    // Points into the table itself. std::unordered_map keeps its elements at the same address when
    // it rehashes, so later insertions do not disturb this pointer; only erasing the entry does.
    const std::shared_ptr<Object>* entry = nullptr;
    unsigned long removals = 0;
};
constexpr std::size_t kObjectHits = 8;
thread_local ObjectHit t_objects[kObjectHits];

// The surfaces are borrowed: the map stores bare pointers and frees nothing. Access goes under
// TableLock, like the handle table.
std::map<HWND, Surface*>& Windows() {
    static std::map<HWND, Surface*> w;
    return w;
}

int Round(double v) {
    return DeviceRound(v);
}

void InitDisplayCaps(Dc& dc) {
    dc.horzRes = kScreenWidth;
    dc.vertRes = kScreenHeight;
    dc.logPixels = kScreenDpi;
}

// Builds a DC that has its default pen, brush and font but no device and no handle yet. The
// callers add the device and then register it. It must run without TableLock held, since the stock
// objects are registered and looked up under that lock.
std::shared_ptr<Dc> NewDc(int kind) {
    auto dc = std::make_shared<Dc>(kind);
    InitDisplayCaps(*dc);
    dc->state.pen = LookupAs<Pen>(GetStockObject(BLACK_PEN), OBJ_PEN);
    dc->state.brush = LookupAs<Brush>(GetStockObject(WHITE_BRUSH), OBJ_BRUSH);
    dc->state.font = LookupAs<Font>(GetStockObject(SYSTEM_FONT), OBJ_FONT);
    return dc;
}

// The logical units per inch of the fixed map modes.
double UnitsPerInch(int mode) {
    // Counted from the inch: a unit of 0.1 mm gives 25.4 * 10 = 254, a twip is 1/1440 inch. The 0
    // for other modes tells SetMapMode that the mode has no fixed scale.
    switch (mode) {
        case MM_LOMETRIC: return 254;
        case MM_HIMETRIC: return 2540;
        case MM_LOENGLISH: return 100;
        case MM_HIENGLISH: return 1000;
        case MM_TWIPS: return 1440;
        default: return 0;
    }
}

// Isotropic mode keeps units equal on both axes by shrinking the larger viewport extent.
void FixIsotropic(DcState& s) {
    // Only the viewport extent is changed, and its sign is kept so that a flipped axis stays
    // flipped. With a window of 100 x 100 and a viewport of 200 x -50, sx is 2 and sy is 0.5, so
    // cx becomes 100 * 0.5 = 50 and the viewport ends as 50 x -50. A zero window extent would
    // divide by zero, hence the early return.
    if (s.mapMode != MM_ISOTROPIC || s.windowExt.cx == 0 || s.windowExt.cy == 0) return;
    const double sx = std::fabs(static_cast<double>(s.viewportExt.cx) / s.windowExt.cx);
    const double sy = std::fabs(static_cast<double>(s.viewportExt.cy) / s.windowExt.cy);
    if (sx > sy) {
        const long v = std::lround(std::fabs(static_cast<double>(s.windowExt.cx)) * sy);
        s.viewportExt.cx = static_cast<LONG>(s.viewportExt.cx < 0 ? -v : v);
    } else if (sy > sx) {
        const long v = std::lround(std::fabs(static_cast<double>(s.windowExt.cy)) * sx);
        s.viewportExt.cy = static_cast<LONG>(s.viewportExt.cy < 0 ? -v : v);
    }
}

// The two modes in which the caller may set the extents; SetWindowExtEx and SetViewportExtEx leave
// the extents of the other modes alone.
bool Scalable(const DcState& s) {
    return s.mapMode == MM_ISOTROPIC || s.mapMode == MM_ANISOTROPIC;
}

}  // namespace

// ---- Handles ----

HGDIOBJ Register(std::shared_ptr<Object> object) {
    // The address is taken before the move, as the pointer is empty afterwards. Adding an entry
    // does not touch g_removals: remembered look-ups stay right when the table only grows.
    void* key = object.get();
    std::lock_guard lock(TableLock());
    Table()[key] = std::move(object);
    return key;
}

// Returns a shared pointer of the caller's own, so the object survives even if another thread
// deletes the handle in the meantime. Null comes back for a null or unknown handle; the type is
// not checked here.
std::shared_ptr<Object> Lookup(HGDIOBJ h) {
    if (!h) return nullptr;
    // Each handle has one possible slot. The shift drops low address bits that alignment tends to
    // make equal: 0x1000 goes to slot 0, 0x1010 to slot 1, and 0x1080 to slot 0 again, where it
    // replaces the first.
    ObjectHit& hit = t_objects[(reinterpret_cast<std::uintptr_t>(h) >> 4) % kObjectHits];
    std::lock_guard lock(TableLock());
    // Relaxed order is enough, because the count is only raised under the lock held here.
    const unsigned long removals = g_removals.load(std::memory_order_relaxed);
    // The count is compared before the entry is followed: after a removal the pointer may lead to
    // an erased entry. Removing one handle therefore makes all slots stale, whichever object it
    // was.
    if (hit.handle == h && hit.removals == removals) return *hit.entry;
    auto it = Table().find(h);
    if (it == Table().end()) return nullptr;
    hit = {h, &it->second, removals};
    return it->second;
}

// Returns null for a handle that is unknown or not a DC, so callers also use it as a type test.
// The pointer is borrowed and ends with the handle: nobody may delete the DC while a call is still
// using it.
Dc* LookupDc(HDC h) {
    // Every drawing call comes here first: the object is read under the lock without
    // copying its shared pointer, as the DC is only borrowed for the call.
    if (!h) return nullptr;
    DcHit& hit = t_lastDc;
    // Read before the table: a removal after this point makes the next call look again.
    const unsigned long removals = g_removals.load(std::memory_order_acquire);
    if (hit.handle == h && hit.removals == removals) return hit.dc;
    Object* o = nullptr;
    {
        std::lock_guard lock(TableLock());
        auto it = Table().find(h);
        if (it == Table().end()) return nullptr;
        o = it->second.get();
    }
    // Only a DC is remembered. A pen or bitmap handle gives null and leaves the last DC hit in
    // place.
    switch (o->type) {
        case OBJ_DC:
        case OBJ_MEMDC:
        case OBJ_METADC:
        case OBJ_ENHMETADC: hit = {static_cast<HDC>(h), static_cast<Dc*>(o), removals}; return hit.dc;
        default: return nullptr;
    }
}

void Unregister(HGDIOBJ h) {
    // Declared outside the locked block so that the last reference, if this is it, goes after the
    // lock is released. Destroying a DC can free its device, its surface and its selected objects,
    // which should not hold up other threads' look-ups.
    std::shared_ptr<Object> keep;
    {
        std::lock_guard lock(TableLock());
        auto it = Table().find(h);
        if (it == Table().end()) return;
        keep = std::move(it->second);
        Table().erase(it);
        // Raised while the lock is still held, so a Lookup sees the entry and the count change
        // together. The release order pairs with the acquire load in LookupDc, which reads the
        // count without the lock.
        g_removals.fetch_add(1, std::memory_order_release);
    }
}

HDC RegisterDc(std::shared_ptr<Dc> dc) {
    return static_cast<HDC>(Register(std::move(dc)));
}

// A bitmap outlives the DC if its handle is still open, so its back pointer must be cleared, or
// DeleteObject and SelectObject would go on refusing it. Saved states are searched as well, since
// a bitmap may be referred to from there. The test against this matters: a bitmap in a saved state
// may by now be selected in another DC, whose mark must stay.
Dc::~Dc() {
    if (state.bitmap && state.bitmap->selectedIn == this) state.bitmap->selectedIn = nullptr;
    for (auto& s : saved)
        if (s.bitmap && s.bitmap->selectedIn == this) s.bitmap->selectedIn = nullptr;
}

// ---- Mapping ----

POINT Dc::ToDevicePoint(double x, double y) const {
    // Rounding comes last, after the whole mapping has been done in floating point, so the error
    // is not multiplied by the scale.
    const PointF p = ToDevice(x, y);
    return {Round(p.x), Round(p.y)};
}

// Undoes the page mapping first and the world transform second, the reverse of the way out. On one
// axis with viewport origin 10, scale 2 and window origin 5, device 30 gives (30 - 10) / 2 + 5 =
// 15.
PointF Dc::ToLogical(double x, double y) const {
    const DcState& s = state;
    double sx = 1, sy = 1;
    // With MM_TEXT or a zero extent the scale stays 1, so the divisions below cannot divide by
    // zero.
    if (s.mapMode != MM_TEXT && s.windowExt.cx != 0 && s.windowExt.cy != 0 && s.viewportExt.cx != 0 &&
        s.viewportExt.cy != 0) {
        sx = static_cast<double>(s.viewportExt.cx) / s.windowExt.cx;
        sy = static_cast<double>(s.viewportExt.cy) / s.windowExt.cy;
    }
    double px = (x - s.viewportOrg.x) / sx + s.windowOrg.x;
    double py = (y - s.viewportOrg.y) / sy + s.windowOrg.y;
    if (s.graphicsMode == GM_ADVANCED) {
        const XFORM& w = s.world;
        // Worked out in double: the product of two floats fits a double exactly, so a small
        // determinant is not lost to rounding of the products. A zero one has no inverse, and the
        // point then keeps its page coordinates.
        const double det = static_cast<double>(w.eM11) * w.eM22 - static_cast<double>(w.eM12) * w.eM21;
        if (det != 0) {
            const double ux = px - w.eDx, uy = py - w.eDy;
            // The inverse of a 2 x 2 matrix, written out, after the translation has been taken
            // off. For a pure scale of 2 with offset 10, page x 30 gives (30 - 10) * 2 / 4 = 10.
            px = (ux * w.eM22 - uy * w.eM21) / det;
            py = (uy * w.eM11 - ux * w.eM12) / det;
        }
    }
    return {px, py};
}

// The length in device units of a one-unit step along x. Subtracting the mapped origin cancels the
// translations, and the length rather than the x difference keeps the answer right under rotation.
double Dc::ScaleX() const {
    const PointF a = ToDevice(0, 0), b = ToDevice(1, 0);
    // hypot(x, 0) is |x| exactly: the common unturned case needs no hypot.
    if (b.y - a.y == 0) return std::fabs(b.x - a.x);
    return std::hypot(b.x - a.x, b.y - a.y);
}

double Dc::ScaleY() const {
    const PointF a = ToDevice(0, 0), b = ToDevice(0, 1);
    return std::hypot(b.x - a.x, b.y - a.y);
}

// Does nothing on a DC without a recording, so callers can call it unconditionally. Points and
// types are copied, as the caller's arrays need only last for the call; both use the same count,
// so types needs one entry per point.
void Dc::Record(const char* name, std::initializer_list<long long> args, const POINT* points, int count,
                const BYTE* types) {
    if (!recording) return;
    RecordedCall call;
    call.name = name;
    call.args = args;
    if (points && count > 0) call.points.assign(points, points + count);
    if (types && count > 0) call.types.assign(types, types + count);
    recording->calls.push_back(std::move(call));
}

// The colour is settled when the ink is made, not when the pen is selected: with the DC pen it
// comes from the DC's state, so SetDCPenColor takes effect without selecting the pen again. No pen
// at all gives black.
Ink Dc::PenInk() const {
    Ink ink;
    ink.colour = state.pen ? (state.pen->dcPen ? state.dcPenColour : state.pen->colour) : 0;
    ink.rop2 = state.rop2;
    ink.background = state.bkColour;
    return ink;
}

// False means that there is nothing to fill with, and out is then left untouched; callers must
// test the result before using it.
bool Dc::BrushInk(Ink* out) const {
    const Brush* b = state.brush.get();
    if (!b || b->style == BS_NULL) return false;
    Ink ink;
    ink.colour = b->dcBrush ? state.dcBrushColour : b->colour;
    ink.rop2 = state.rop2;
    ink.origin = state.brushOrg;
    ink.background = state.bkColour;
    ink.opaqueBackground = state.bkMode == OPAQUE;
    if (b->style == BS_HATCHED) ink.hatch = b->hatch;
    if (b->style == BS_PATTERN || b->style == BS_DIBPATTERN) ink.pattern = b->pattern;
    *out = ink;
    return true;
}

}  // namespace platform::gdi

using namespace platform::gdi;

// ---- Stock objects ----

HGDIOBJ GetStockObject(int index) {
    // The objects are made once, on the first call from whichever thread, and call_once makes
    // other threads wait until the table is full. That first call registers objects, so it must
    // not be made with TableLock held. DeleteObject leaves stock objects registered, so these
    // handles stay good for the life of the process.
    static std::once_flag once;
    // Slots that the code below does not fill stay null, so an index inside the range can still
    // return null.
    static HGDIOBJ stock[20] = {};
    std::call_once(once, [] {
        auto brush = [](COLORREF c, UINT style) {
            auto b = std::make_shared<Brush>();
            b->colour = c;
            b->style = style;
            b->stock = true;
            return Register(b);
        };
        auto pen = [](COLORREF c, DWORD style) {
            auto p = std::make_shared<Pen>();
            p->colour = c;
            p->style = style;
            p->stock = true;
            return Register(p);
        };
        stock[WHITE_BRUSH] = brush(0xFFFFFF, BS_SOLID);
        stock[LTGRAY_BRUSH] = brush(0xC0C0C0, BS_SOLID);
        stock[GRAY_BRUSH] = brush(0x808080, BS_SOLID);
        stock[DKGRAY_BRUSH] = brush(0x404040, BS_SOLID);
        stock[BLACK_BRUSH] = brush(0, BS_SOLID);
        stock[NULL_BRUSH] = brush(0, BS_NULL);
        stock[WHITE_PEN] = pen(0xFFFFFF, PS_SOLID);
        stock[BLACK_PEN] = pen(0, PS_SOLID);
        stock[NULL_PEN] = pen(0, PS_NULL);
        auto font = [](const char* face, LONG height) {
            auto f = std::make_shared<Font>();
            f->logfont.lfHeight = height;
            f->logfont.lfWeight = FW_NORMAL;
            f->logfont.lfCharSet = SHIFTJIS_CHARSET;
            std::strncpy(f->logfont.lfFaceName, face, LF_FACESIZE - 1);
            f->stock = true;
            return Register(f);
        };
        // By the GDI rule a positive height is that of the character cell and a negative one that
        // of the characters alone. At 96 dpi, -12 is a 9 point font: 12 * 72 / 96 = 9.
        stock[SYSTEM_FONT] = font("ＭＳ Ｐゴシック", 16);
        stock[DEFAULT_GUI_FONT] = font("ＭＳ Ｐゴシック", -12);
        // The default palette: the twenty static colours of a palette display.
        auto palette = std::make_shared<Palette>();
        static const BYTE kStatic[20][3] = {
            {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
            {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
            {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
            {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
        for (const auto& c : kStatic) palette->entries.push_back(PALETTEENTRY{c[0], c[1], c[2], 0});
        palette->stock = true;
        stock[DEFAULT_PALETTE] = Register(palette);
        auto dcBrush = std::make_shared<Brush>();
        // The flag, not a colour, marks this brush: BrushInk sees it and takes the colour from the
        // DC in use. One shared object can thus have a different colour in each DC.
        dcBrush->dcBrush = true;
        dcBrush->stock = true;
        stock[DC_BRUSH] = Register(dcBrush);
        auto dcPen = std::make_shared<Pen>();
        dcPen->dcPen = true;
        dcPen->stock = true;
        stock[DC_PEN] = Register(dcPen);
    });
    if (index < 0 || index >= 20) return nullptr;
    return stock[index];
}

DWORD GetObjectType(HGDIOBJ h) {
    auto o = Lookup(h);
    if (!o) return 0;
    // A pen counts as extended if it carries its own dash entries or is geometric. GetObjectA
    // makes the same test to choose between LOGPEN and EXTLOGPEN, so the two must change together:
    // callers use the type to pick the structure.
    if (o->type == OBJ_PEN && !static_cast<Pen*>(o.get())->user.empty()) return OBJ_EXTPEN;
    if (o->type == OBJ_PEN && (static_cast<Pen*>(o.get())->style & PS_TYPE_MASK) == PS_GEOMETRIC) return OBJ_EXTPEN;
    return static_cast<DWORD>(o->type);
}

BOOL DeleteObject(HGDIOBJ h) {
    auto o = Lookup(h);
    // A stock object reports success but stays, so code that deletes whatever it was given does no
    // harm to other users of it. An unknown handle reports failure.
    if (!o || o->stock) return o ? 1 : 0;
    // DCs are turned away here and end through DeleteDC or ReleaseDC.
    if (LookupDc(static_cast<HDC>(h))) return 0;
    // A bitmap selected into a DC stays there: Windows refuses to delete it.
    if (o->type == OBJ_BITMAP && static_cast<Bitmap*>(o.get())->selectedIn) return 0;
    // This ends the handle, not necessarily the object. A pen, brush or font still selected in a
    // DC, or held in a saved state, lives on through that state's shared pointer and goes on
    // drawing.
    Unregister(h);
    return 1;
}

// ---- DCs ----

HDC CreateCompatibleDC(HDC hdc) {
    // The given DC is only checked, nothing is taken from it; null is allowed. A handle that is
    // not a DC fails the call.
    if (hdc && !LookupDc(hdc)) return nullptr;
    auto dc = NewDc(OBJ_MEMDC);
    // A new memory DC holds the stock 1x1 monochrome bitmap, shared by all of them.
    static const HGDIOBJ stockBitmap = [] {
        auto bm = std::make_shared<Bitmap>();
        bm->surface = std::make_unique<Surface>(1, 1, 1, true);
        bm->stock = true;
        return Register(bm);
    }();
    // The stock bitmap gets no selectedIn mark, which is what lets many memory DCs hold it at the
    // same time.
    dc->state.bitmap = LookupAs<Bitmap>(stockBitmap, OBJ_BITMAP);
    // The device of a memory DC works on the surface of the selected bitmap. It must be made anew
    // whenever that bitmap changes, as SelectObject and RestoreDC do.
    dc->device = MakeRasterDevice(dc->state.bitmap->surface.get());
    return RegisterDc(dc);
}

BOOL DeleteDC(HDC hdc) {
    if (!LookupDc(hdc)) return 0;
    Unregister(hdc);
    return 1;
}

// Each call makes a new DC with default state; nothing set on an earlier DC of the same window
// carries over. A window without a registered surface gives null, and the unfinished DC is dropped
// before it ever had a handle.
HDC GetDC(HWND hwnd) {
    auto dc = NewDc(OBJ_DC);
    if (hwnd) {
        Surface* s = nullptr;
        {
            // The lock covers only the search. It has to be free again before RegisterDc, which
            // takes it too.
            std::lock_guard lock(TableLock());
            auto it = Windows().find(hwnd);
            if (it != Windows().end()) s = it->second;
        }
        if (!s) return nullptr;
        dc->device = MakeRasterDevice(s);
    } else {
        // The screen: pixel memory of its own, shared by every screen DC.
        static Surface screen(kScreenWidth, kScreenHeight, 32, true);
        dc->device = MakeRasterDevice(&screen);
        dc->screen = true;
    }
    return RegisterDc(dc);
}

int ReleaseDC(HWND, HDC hdc) {
    Dc* dc = LookupDc(hdc);
    // Only DCs of the kind that GetDC hands out are accepted; a memory DC passed here by mistake
    // survives and must go to DeleteDC. The window argument is not looked at.
    if (!dc || dc->type != OBJ_DC) return 0;
    Unregister(hdc);
    return 1;
}

namespace platform::gdi {

// Registering a window again replaces its surface for later GetDC calls. DCs made before keep the
// device they were given.
void RegisterWindowSurface(HWND hwnd, Surface* surface) {
    std::lock_guard lock(TableLock());
    Windows()[hwnd] = surface;
}

// Stops new DCs for the window; it does not end those already handed out. An unknown window is
// ignored.
void UnregisterWindowSurface(HWND hwnd) {
    std::lock_guard lock(TableLock());
    Windows().erase(hwnd);
}

// The surface stays the caller's and has to remain in place while the DC draws on it.
HDC CreateSurfaceDC(Surface* surface, int objectType, int technology) {
    if (!surface) return nullptr;
    auto dc = NewDc(objectType);
    dc->technology = technology;
    dc->device = MakeRasterDevice(surface);
    // For anything but a display the page is the surface: one of 800 x 600 reports 800 and 600 as
    // its resolution. A display DC keeps the screen size set by NewDc.
    if (technology != DT_RASDISPLAY) {
        dc->horzRes = surface->Width();
        dc->vertRes = surface->Height();
    }
    return RegisterDc(dc);
}

// The DC owns both its surface and its list of calls, so deleting the DC frees them and the caller
// has nothing else to clean up.
HDC CreateRecordingDC(const RecordingOptions& options) {
    if (options.width <= 0 || options.height <= 0) return nullptr;
    auto dc = NewDc(options.objectType);
    dc->technology = options.technology;
    dc->ownSurface = std::make_unique<Surface>(options.width, options.height, 32, true);
    // White paper in two steps: all bytes are set to FF, then the loop clears the fourth byte of
    // each 32-bit pixel, giving FF FF FF 00.
    std::memset(dc->ownSurface->Bits(), 0xFF, dc->ownSurface->ByteSize());
    for (int y = 0; y < options.height; ++y)
        for (int x = 0; x < options.width; ++x) dc->ownSurface->Row(y)[4 * x + 3] = 0;
    dc->device = MakeRasterDevice(dc->ownSurface.get());
    dc->recording = std::make_unique<Recording>();
    if (options.technology != DT_RASDISPLAY) {
        dc->horzRes = options.width;
        dc->vertRes = options.height;
    }
    return RegisterDc(dc);
}

HDC CreateDeviceDC(std::unique_ptr<Device> device, const DeviceDcOptions& o) {
    if (!device) return nullptr;
    auto dc = NewDc(o.objectType);
    dc->technology = o.technology;
    // GetDeviceCaps divides by this to get the page size in millimetres, so the caller must not
    // pass zero.
    dc->logPixels = o.logPixels;
    // A zero in the options means to take the size from the device. The device is asked here,
    // before it is moved into the DC below; after the move the local pointer is empty.
    dc->horzRes = o.horzRes ? o.horzRes : device->Width();
    dc->vertRes = o.vertRes ? o.vertRes : device->Height();
    dc->physicalWidth = o.physicalWidth;
    dc->physicalHeight = o.physicalHeight;
    dc->offsetX = o.offsetX;
    dc->offsetY = o.offsetY;
    dc->device = std::move(device);
    return RegisterDc(dc);
}

// Swaps where the DC draws while its state, sizes and recording stay as they are. Memory DCs are
// refused because their device follows the selected bitmap, and the next selection would replace
// this one. On failure the passed device is destroyed with the argument.
bool ReplaceDevice(HDC hdc, std::unique_ptr<Device> device) {
    Dc* dc = LookupDc(hdc);
    if (!dc || !device || dc->type == OBJ_MEMDC) return false;
    dc->device = std::move(device);
    return true;
}

// The reference is to the list inside the DC: it grows with further calls, is emptied by
// ClearRecordedCalls and dies with the DC, so copy it to keep it. A DC that does not record gives
// a lasting empty list instead.
const std::vector<RecordedCall>& RecordedCalls(HDC hdc) {
    static const std::vector<RecordedCall> kNone;
    Dc* dc = LookupDc(hdc);
    return dc && dc->recording ? dc->recording->calls : kNone;
}

void ClearRecordedCalls(HDC hdc) {
    Dc* dc = LookupDc(hdc);
    if (dc && dc->recording) dc->recording->calls.clear();
}

}  // namespace platform::gdi

int GetDeviceCaps(HDC hdc, int index) {
    Dc* dc = LookupDc(hdc);
    if (!dc) return 0;
    // A memory DC answers with the depth of its bitmap, so it reports 1 bit until a deeper bitmap
    // is selected.
    const int bpp = dc->type == OBJ_MEMDC && dc->Pixels() ? dc->Pixels()->BitsPerPixel() : 32;
    switch (index) {
        case DRIVERVERSION: return 0x4000;
        case TECHNOLOGY: return dc->technology;
        case HORZRES: return dc->horzRes;
        case VERTRES: return dc->vertRes;
        // Pixels to millimetres through the inch: 1920 * 25.4 / 96 = 508, and for the height 1080
        // * 25.4 / 96 = 285.75, rounded to 286.
        case HORZSIZE: return static_cast<int>(std::lround(dc->horzRes * 25.4 / dc->logPixels));
        case VERTSIZE: return static_cast<int>(std::lround(dc->vertRes * 25.4 / dc->logPixels));
        case BITSPIXEL: return bpp;
        case PLANES: return 1;
        // A 1-bit bitmap gives 2 and an 8-bit one 256; deeper formats give -1, the GDI answer for
        // more colours than the count is meant for.
        case NUMCOLORS: return bpp <= 8 ? (1 << bpp) : -1;
        case RASTERCAPS:
            // No palette device.
            return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB;
        case LOGPIXELSX:
        case LOGPIXELSY: return dc->logPixels;
        case SIZEPALETTE: return 0;
        case PHYSICALWIDTH: return dc->physicalWidth;
        case PHYSICALHEIGHT: return dc->physicalHeight;
        case PHYSICALOFFSETX: return dc->offsetX;
        case PHYSICALOFFSETY: return dc->offsetY;
        default: return 0;
    }
}

int SaveDC(HDC hdc) {
    Dc* dc = LookupDc(hdc);
    if (!dc) return 0;
    dc->Record("SaveDC", {});
    // Copies the whole state, with shared pointers to the selected objects, so these stay alive
    // even if their handles are deleted before RestoreDC. The depth returned is the level to pass
    // to RestoreDC; the first save gives 1, which keeps 0 free for failure.
    dc->saved.push_back(dc->state);
    return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int level) {
    Dc* dc = LookupDc(hdc);
    if (!dc) return 0;
    dc->Record("RestoreDC", {level});
    const int depth = static_cast<int>(dc->saved.size());
    // A negative level counts back from the newest save: at depth 3, -1 becomes 3 and -3 becomes
    // 1. Zero and anything beyond the stack are refused without changing the state.
    if (level < 0) level = depth + 1 + level;
    if (level < 1 || level > depth) return 0;
    // Held so that the bitmap is still alive, and can have its mark cleared, after the state that
    // referred to it is overwritten.
    auto oldBitmap = dc->state.bitmap;
    dc->state = dc->saved[level - 1];
    // Drops the restored level together with all saves made after it. Restoring level 2 of 3
    // copies saved[1] and leaves one entry, so the next SaveDC returns 2 again.
    dc->saved.resize(level - 1);
    // The saved state brings back the bitmap pointer only. The marks on both bitmaps and the
    // device are kept outside it and have to be brought into line, or drawing would go on into the
    // old bitmap.
    if (dc->type == OBJ_MEMDC && dc->state.bitmap != oldBitmap) {
        if (oldBitmap && !oldBitmap->stock) oldBitmap->selectedIn = nullptr;
        if (!dc->state.bitmap->stock) dc->state.bitmap->selectedIn = dc;
        dc->device = MakeRasterDevice(dc->state.bitmap->surface.get());
    }
    return 1;
}

// ---- Selection ----

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h) {
    // Returns the object that was selected before, so the caller can put it back when done. The
    // new one is held by a shared pointer, the old one is let go. Regions are the exception, see
    // below.
    Dc* dc = LookupDc(hdc);
    auto o = Lookup(h);
    if (!dc || !o) return nullptr;
    dc->Record("SelectObject", {static_cast<long long>(reinterpret_cast<std::uintptr_t>(h))});
    DcState& s = dc->state;
    switch (o->type) {
        case OBJ_PEN: {
            HGDIOBJ old = s.pen.get();
            s.pen = std::static_pointer_cast<Pen>(o);
            return old;
        }
        case OBJ_BRUSH: {
            HGDIOBJ old = s.brush.get();
            s.brush = std::static_pointer_cast<Brush>(o);
            return old;
        }
        case OBJ_FONT: {
            HGDIOBJ old = s.font.get();
            s.font = std::static_pointer_cast<Font>(o);
            return old;
        }
        case OBJ_BITMAP: {
            if (dc->type != OBJ_MEMDC) return nullptr;
            auto bm = std::static_pointer_cast<Bitmap>(o);
            // A bitmap can be in one DC at a time, since selectedIn has room for one. Selecting it
            // again into the same DC is allowed, and the stock bitmap is exempt.
            if (!bm->stock && bm->selectedIn && bm->selectedIn != dc) return nullptr;
            HGDIOBJ old = s.bitmap.get();
            // The old mark goes before the new one is set. In the other order, selecting the
            // bitmap that is already selected would end with its mark cleared, and DeleteObject
            // would then let it go.
            if (s.bitmap && !s.bitmap->stock) s.bitmap->selectedIn = nullptr;
            s.bitmap = bm;
            if (!bm->stock) bm->selectedIn = dc;
            dc->device = MakeRasterDevice(bm->surface.get());
            // The clip belonged to the old bitmap; drawing on the new one starts unclipped.
            s.clip.reset();
            return old;
        }
        case OBJ_REGION: {
            // A region becomes the clip and is not kept as a selected object. The result is the
            // kind of region, cast to a handle: it must not be passed back to SelectObject.
            const int kind = SelectClipRgn(hdc, static_cast<HRGN>(h));
            return reinterpret_cast<HGDIOBJ>(static_cast<std::uintptr_t>(kind));
        }
        default: return nullptr;
    }
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
    Dc* dc = LookupDc(hdc);
    if (!dc) return nullptr;
    switch (type) {
        case OBJ_PEN: return dc->state.pen.get();
        case OBJ_BRUSH: return dc->state.brush.get();
        case OBJ_FONT: return dc->state.font.get();
        case OBJ_BITMAP: return dc->state.bitmap.get();
        default: return nullptr;
    }
}

COLORREF SetDCPenColor(HDC hdc, COLORREF c) {
    Dc* dc = LookupDc(hdc);
    if (!dc) return CLR_INVALID;
    const COLORREF old = dc->state.dcPenColour;
    // Keeps the three colour bytes and drops the top one. A stored colour can therefore not equal
    // CLR_INVALID, and a later call's return value stays distinct from failure.
    dc->state.dcPenColour = c & 0xFFFFFF;
    return old;
}

COLORREF SetDCBrushColor(HDC hdc, COLORREF c) {
    Dc* dc = LookupDc(hdc);
    if (!dc) return CLR_INVALID;
    const COLORREF old = dc->state.dcBrushColour;
    dc->state.dcBrushColour = c & 0xFFFFFF;
    return old;
}

// ---- Pens and brushes ----

HPEN CreatePen(int style, int width, COLORREF colour) {
    if (style < 0 || style > static_cast<int>(PS_INSIDEFRAME)) return nullptr;
    auto p = std::make_shared<Pen>();
    p->style = static_cast<DWORD>(style);
    // A wide pen draws round ends and joins; dashes only on one-pixel pens.
    if (width > 1 && style >= static_cast<int>(PS_DASH) && style <= static_cast<int>(PS_DASHDOTDOT)) p->style = PS_SOLID;
    p->width = std::max(width, 0);
    p->colour = colour & 0xFFFFFF;
    return static_cast<HPEN>(Register(p));
}

// Only the x part of the width counts; LOGPEN stores it as a point, and y is unused by GDI as
// well.
HPEN CreatePenIndirect(const LOGPEN* pen) {
    return pen ? CreatePen(static_cast<int>(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor) : nullptr;
}

HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD count, const DWORD* styles) {
    if (!brush) return nullptr;
    const DWORD kind = style & PS_STYLE_MASK;
    // Cosmetic pens are one pixel wide by definition, so another width is an error, not something
    // to correct.
    if ((style & PS_TYPE_MASK) == PS_COSMETIC && width != 1) return nullptr;
    // A pen with its own dashes needs between 1 and 16 entries, and the array must be there since
    // it is copied below.
    if (kind == PS_USERSTYLE && (count == 0 || count > 16 || !styles)) return nullptr;
    auto p = std::make_shared<Pen>();
    p->style = style;
    p->width = static_cast<int>(width);
    p->colour = brush->lbColor & 0xFFFFFF;
    // A null brush makes the pen invisible. Only the style bits are replaced; the type, end cap
    // and join bits stay, so a geometric pen is still reported as one.
    if (brush->lbStyle == BS_NULL) p->style = (style & ~PS_STYLE_MASK) | PS_NULL;
    if (kind == PS_USERSTYLE) p->user.assign(styles, styles + count);
    return static_cast<HPEN>(Register(p));
}

HBRUSH CreateSolidBrush(COLORREF colour) {
    auto b = std::make_shared<Brush>();
    b->colour = colour & 0xFFFFFF;
    return static_cast<HBRUSH>(Register(b));
}

HBRUSH CreateHatchBrush(int hatch, COLORREF colour) {
    if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) return nullptr;
    auto b = std::make_shared<Brush>();
    b->style = BS_HATCHED;
    b->hatch = hatch;
    b->colour = colour & 0xFFFFFF;
    return static_cast<HBRUSH>(Register(b));
}

HBRUSH CreatePatternBrush(HBITMAP bitmap) {
    // The brush gets its own copy of the pixels, so the bitmap may be changed or deleted
    // afterwards.
    auto bm = LookupAs<Bitmap>(bitmap, OBJ_BITMAP);
    if (!bm) return nullptr;
    auto b = std::make_shared<Brush>();
    b->style = BS_PATTERN;
    const Surface& s = *bm->surface;
    // The copy is 32 bits deep whatever the source is; going pixel by pixel through Get and Set
    // does the conversion.
    b->pattern = std::make_shared<Surface>(s.Width(), s.Height(), 32, true);
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x) b->pattern->Set(x, y, s.Get(x, y));
    return static_cast<HBRUSH>(Register(b));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* lb) {
    if (!lb) return nullptr;
    switch (lb->lbStyle) {
        case BS_SOLID: return CreateSolidBrush(lb->lbColor);
        case BS_HATCHED: return CreateHatchBrush(static_cast<int>(lb->lbHatch), lb->lbColor);
        // Gives the shared stock object instead of a new one. Deleting it is harmless, as
        // DeleteObject leaves stock objects in place.
        case BS_NULL: return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
        // For a pattern brush LOGBRUSH carries the bitmap handle in lbHatch, which otherwise holds
        // the hatch number.
        case BS_PATTERN: return CreatePatternBrush(reinterpret_cast<HBITMAP>(lb->lbHatch));
        default: return nullptr;
    }
}

// The protocol is that of GDI: a null out asks for the size, a buffer that is too small gives 0
// with nothing written, and success returns the bytes written. Results are built in locals and
// copied with memcpy, so out needs no particular alignment.
int GetObjectA(HGDIOBJ h, int size, void* out) {
    auto o = Lookup(h);
    if (!o) return 0;
    switch (o->type) {
        case OBJ_PEN: {
            const Pen& p = static_cast<const Pen&>(*o);
            if (!p.user.empty() || (p.style & PS_TYPE_MASK) == PS_GEOMETRIC) {
                // An extended pen answers as EXTLOGPEN with its dash entries, as on Windows.
                const int needed = static_cast<int>(offsetof(EXTLOGPEN, elpStyleEntry) +
                                                    sizeof(DWORD) * p.user.size());
                if (!out) return needed;
                if (size < needed) return 0;
                EXTLOGPEN header{};
                header.elpPenStyle = p.style;
                header.elpWidth = static_cast<DWORD>(p.width);
                header.elpBrushStyle = (p.style & PS_STYLE_MASK) == PS_NULL ? BS_NULL : BS_SOLID;
                header.elpColor = p.colour;
                header.elpNumEntries = static_cast<DWORD>(p.user.size());
                std::memcpy(out, &header, offsetof(EXTLOGPEN, elpStyleEntry));
                if (!p.user.empty())
                    std::memcpy(static_cast<char*>(out) + offsetof(EXTLOGPEN, elpStyleEntry), p.user.data(),
                                sizeof(DWORD) * p.user.size());
                return needed;
            }
            if (!out) return sizeof(LOGPEN);
            if (size < static_cast<int>(sizeof(LOGPEN))) return 0;
            LOGPEN lp{p.style & PS_STYLE_MASK, {p.width, 0}, p.colour};
            std::memcpy(out, &lp, sizeof lp);
            return sizeof lp;
        }
        case OBJ_BRUSH: {
            const Brush& b = static_cast<const Brush&>(*o);
            if (!out) return sizeof(LOGBRUSH);
            if (size < static_cast<int>(sizeof(LOGBRUSH))) return 0;
            LOGBRUSH lb{b.style, b.colour, static_cast<std::uintptr_t>(b.hatch)};
            std::memcpy(out, &lb, sizeof lb);
            return sizeof lb;
        }
        case OBJ_PAL: {
            // For a palette the answer is just the number of entries as a WORD, not the colours.
            if (!out) return sizeof(WORD);
            if (size < static_cast<int>(sizeof(WORD))) return 0;
            const WORD count = static_cast<WORD>(static_cast<const Palette&>(*o).entries.size());
            std::memcpy(out, &count, sizeof count);
            return sizeof count;
        }
        case OBJ_FONT: {
            if (!out) return sizeof(LOGFONTA);
            if (size < static_cast<int>(sizeof(LOGFONTA))) return 0;
            std::memcpy(out, &static_cast<const Font&>(*o).logfont, sizeof(LOGFONTA));
            return sizeof(LOGFONTA);
        }
        case OBJ_BITMAP: {
            const Bitmap& bm = static_cast<const Bitmap&>(*o);
            const Surface& s = *bm.surface;
            // Only a DIB section exposes its pixel memory. For other bitmaps the pointer is null,
            // and callers must not take that for a failure.
            BITMAP b{0, s.Width(), s.Height(), s.Stride(), 1, static_cast<WORD>(s.BitsPerPixel()),
                     bm.dib ? const_cast<BYTE*>(s.Bits()) : nullptr};
            // The larger structure is given only for a DIB section and a buffer with room for it;
            // a caller that passes the size of BITMAP gets a plain BITMAP from either kind.
            const int want = bm.dib && size >= static_cast<int>(sizeof(DIBSECTION)) ? sizeof(DIBSECTION) : sizeof(BITMAP);
            if (!out) return want;
            if (size < static_cast<int>(sizeof(BITMAP))) return 0;
            if (want == sizeof(DIBSECTION)) {
                DIBSECTION ds{};
                ds.dsBm = b;
                ds.dsBmih.biSize = sizeof(BITMAPINFOHEADER);
                ds.dsBmih.biWidth = s.Width();
                // In BITMAPINFOHEADER a negative height says that the first row in memory is the
                // top one.
                ds.dsBmih.biHeight = s.TopDown() ? -s.Height() : s.Height();
                ds.dsBmih.biPlanes = 1;
                ds.dsBmih.biBitCount = static_cast<WORD>(s.BitsPerPixel());
                ds.dsBmih.biSizeImage = static_cast<DWORD>(s.ByteSize());
                ds.dsBmih.biClrUsed = static_cast<DWORD>(s.Palette().size());
                ds.dsBmih.biXPelsPerMeter = bm.pelsPerMeter[0];
                ds.dsBmih.biYPelsPerMeter = bm.pelsPerMeter[1];
                // One mask that is not zero is enough to call the format BI_BITFIELDS. Otherwise
                // biCompression keeps the zero from the initialiser, which is BI_RGB.
                if (bm.bitfields[0] | bm.bitfields[1] | bm.bitfields[2]) {
                    ds.dsBmih.biCompression = BI_BITFIELDS;
                    std::memcpy(ds.dsBitfields, bm.bitfields, sizeof ds.dsBitfields);
                }
                std::memcpy(out, &ds, sizeof ds);
                return sizeof ds;
            }
            std::memcpy(out, &b, sizeof b);
            return sizeof b;
        }
        default: return 0;
    }
}

// ---- State ----

#define VT_DC_OR(value)        \
    Dc* dc = LookupDc(hdc);    \
    if (!dc) return value

int SetMapMode(HDC hdc, int mode) {
    VT_DC_OR(0);
    if (mode < MM_TEXT || mode > MM_ANISOTROPIC) return 0;
    dc->Record("SetMapMode", {mode});
    DcState& s = dc->state;
    const int old = s.mapMode;
    s.mapMode = mode;
    const double upi = UnitsPerInch(mode);
    if (upi > 0) {
        // One inch on both sides: for MM_HIMETRIC 2540 logical units map to 96 pixels at 96 dpi.
        // The viewport's y is negative because y points up in these modes but down on the device.
        s.windowExt = {static_cast<LONG>(upi), static_cast<LONG>(upi)};
        s.viewportExt = {dc->logPixels, -dc->logPixels};
    } else if (mode == MM_TEXT) {
        s.windowExt = {1, 1};
        s.viewportExt = {1, 1};
    } else if (old != MM_ISOTROPIC && old != MM_ANISOTROPIC) {
        // The scalable modes start from the previous mode's units.
        if (old == MM_TEXT) {
            s.windowExt = {1, 1};
            s.viewportExt = {1, 1};
        }
        // Relies on the new mode having been stored above, since FixIsotropic looks at s.mapMode
        // and leaves MM_ANISOTROPIC alone.
        FixIsotropic(s);
    }
    return old;
}

int GetMapMode(HDC hdc) {
    VT_DC_OR(0);
    return dc->state.mapMode;
}

BOOL SetWindowOrgEx(HDC hdc, int x, int y, POINT* old) {
    VT_DC_OR(0);
    dc->Record("SetWindowOrgEx", {x, y});
    // Read before the new value is written, so that the caller gets the origin to put back later.
    if (old) *old = dc->state.windowOrg;
    dc->state.windowOrg = {x, y};
    return 1;
}

BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* old) {
    VT_DC_OR(0);
    dc->Record("SetViewportOrgEx", {x, y});
    if (old) *old = dc->state.viewportOrg;
    dc->state.viewportOrg = {x, y};
    return 1;
}

BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, POINT* old) {
    VT_DC_OR(0);
    if (old) *old = dc->state.viewportOrg;
    // The offset is in device units, as it moves the viewport; OffsetWindowOrgEx takes logical
    // units.
    dc->state.viewportOrg.x += dx;
    dc->state.viewportOrg.y += dy;
    return 1;
}

BOOL OffsetWindowOrgEx(HDC hdc, int dx, int dy, POINT* old) {
    VT_DC_OR(0);
    if (old) *old = dc->state.windowOrg;
    dc->state.windowOrg.x += dx;
    dc->state.windowOrg.y += dy;
    return 1;
}

BOOL SetWindowExtEx(HDC hdc, int x, int y, SIZE* old) {
    VT_DC_OR(0);
    if (old) *old = dc->state.windowExt;
    if (!Scalable(dc->state)) return 1;  // fixed modes ignore the call
    // The extents are divisors in the mapping and in FixIsotropic, so zero is refused on either
    // axis.
    if (x == 0 || y == 0) return 0;
    dc->Record("SetWindowExtEx", {x, y});
    dc->state.windowExt = {x, y};
    // In isotropic mode this can shrink the viewport extent already set, so the window extent
    // should be set first. With both at 100 x 100, a new window of 200 x 100 gives scales 0.5 and
    // 1, and the viewport becomes 100 x 50.
    FixIsotropic(dc->state);
    return 1;
}

BOOL SetViewportExtEx(HDC hdc, int x, int y, SIZE* old) {
    VT_DC_OR(0);
    if (old) *old = dc->state.viewportExt;
    if (!Scalable(dc->state)) return 1;
    if (x == 0 || y == 0) return 0;
    dc->Record("SetViewportExtEx", {x, y});
    dc->state.viewportExt = {x, y};
    // The stored extent may differ from the one asked for: with an isotropic window of 100 x 100,
    // asking for 300 x 200 leaves 200 x 200, which GetViewportExtEx then returns.
    FixIsotropic(dc->state);
    return 1;
}

BOOL GetWindowOrgEx(HDC hdc, POINT* out) {
    VT_DC_OR(0);
    if (out) *out = dc->state.windowOrg;
    return 1;
}
BOOL GetViewportOrgEx(HDC hdc, POINT* out) {
    VT_DC_OR(0);
    if (out) *out = dc->state.viewportOrg;
    return 1;
}
BOOL GetWindowExtEx(HDC hdc, SIZE* out) {
    VT_DC_OR(0);
    if (out) *out = dc->state.windowExt;
    return 1;
}
BOOL GetViewportExtEx(HDC hdc, SIZE* out) {
    VT_DC_OR(0);
    if (out) *out = dc->state.viewportExt;
    return 1;
}

int SetGraphicsMode(HDC hdc, int mode) {
    VT_DC_OR(0);
    if (mode != GM_COMPATIBLE && mode != GM_ADVANCED) return 0;
    // Back to the compatible mode only with an identity transform, as in Windows.
    const XFORM& w = dc->state.world;
    // The comparison is exact. A transform multiplied back by its inverse may miss identity
    // through float rounding; ModifyWorldTransform with MWT_IDENTITY sets it exactly.
    if (mode == GM_COMPATIBLE &&
        !(w.eM11 == 1 && w.eM12 == 0 && w.eM21 == 0 && w.eM22 == 1 && w.eDx == 0 && w.eDy == 0))
        return 0;
    dc->Record("SetGraphicsMode", {mode});
    const int old = dc->state.graphicsMode;
    dc->state.graphicsMode = mode;
    return old;
}

int GetGraphicsMode(HDC hdc) {
    VT_DC_OR(0);
    return dc->state.graphicsMode;
}

BOOL SetWorldTransform(HDC hdc, const XFORM* xf) {
    VT_DC_OR(0);
    if (!xf || dc->state.graphicsMode != GM_ADVANCED) return 0;
    // A transform with determinant zero squeezes the plane onto a line or a point and cannot be
    // undone by ToLogical, so it is refused and the old one stays.
    if (static_cast<double>(xf->eM11) * xf->eM22 - static_cast<double>(xf->eM12) * xf->eM21 == 0) return 0;
    dc->state.world = *xf;
    return 1;
}

BOOL GetWorldTransform(HDC hdc, XFORM* xf) {
    VT_DC_OR(0);
    if (!xf) return 0;
    *xf = dc->state.world;
    return 1;
}

BOOL ModifyWorldTransform(HDC hdc, const XFORM* xf, DWORD mode) {
    VT_DC_OR(0);
    if (dc->state.graphicsMode != GM_ADVANCED) return 0;
    XFORM& w = dc->state.world;
    // Handled before the null test, as this mode does not use xf and callers may pass null.
    if (mode == MWT_IDENTITY) {
        w = {1, 0, 0, 1, 0, 0};
        return 1;
    }
    if (!xf) return 0;
    // Points are row vectors, so x' = x * eM11 + y * eM21 + eDx and the matrix applied first
    // stands on the left. The product is built in a separate result because w is both an operand
    // and the target.
    auto mul = [](const XFORM& a, const XFORM& b) {  // a then b
        XFORM r;
        r.eM11 = a.eM11 * b.eM11 + a.eM12 * b.eM21;
        r.eM12 = a.eM11 * b.eM12 + a.eM12 * b.eM22;
        r.eM21 = a.eM21 * b.eM11 + a.eM22 * b.eM21;
        r.eM22 = a.eM21 * b.eM12 + a.eM22 * b.eM22;
        r.eDx = a.eDx * b.eM11 + a.eDy * b.eM21 + b.eDx;
        r.eDy = a.eDx * b.eM12 + a.eDy * b.eM22 + b.eDy;
        return r;
    };
    // Left means that xf acts before the present transform, right that it acts after. If the world
    // doubles and xf moves by 10, left gives an offset of 20, right one of 10.
    if (mode == MWT_LEFTMULTIPLY)
        w = mul(*xf, w);
    else if (mode == MWT_RIGHTMULTIPLY)
        w = mul(w, *xf);
    else
        return 0;
    return 1;
}

BOOL LPtoDP(HDC hdc, POINT* points, int count) {
    VT_DC_OR(0);
    if (!points || count < 0) return 0;
    // Converts in place, reading both coordinates before the point is overwritten. A count of zero
    // succeeds without doing anything.
    for (int i = 0; i < count; ++i) points[i] = dc->ToDevicePoint(points[i].x, points[i].y);
    return 1;
}

BOOL DPtoLP(HDC hdc, POINT* points, int count) {
    VT_DC_OR(0);
    if (!points || count < 0) return 0;
    for (int i = 0; i < count; ++i) {
        const PointF p = dc->ToLogical(points[i].x, points[i].y);
        // Rounded to whole logical units, so a trip through LPtoDP and back need not return the
        // same point when the scale is not 1.
        points[i] = {Round(p.x), Round(p.y)};
    }
    return 1;
}

int SetROP2(HDC hdc, int rop2) {
    VT_DC_OR(0);
    // The valid modes run from 1 to 16, so the 0 returned on failure cannot be mistaken for an old
    // mode.
    if (rop2 < static_cast<int>(R2_BLACK) || rop2 > static_cast<int>(R2_WHITE)) return 0;
    dc->Record("SetROP2", {rop2});
    const int old = dc->state.rop2;
    dc->state.rop2 = rop2;
    return old;
}
int GetROP2(HDC hdc) {
    VT_DC_OR(0);
    return dc->state.rop2;
}
int SetBkMode(HDC hdc, int mode) {
    VT_DC_OR(0);
    if (mode != static_cast<int>(TRANSPARENT) && mode != static_cast<int>(OPAQUE)) return 0;
    dc->Record("SetBkMode", {mode});
    const int old = dc->state.bkMode;
    dc->state.bkMode = mode;
    return old;
}
int GetBkMode(HDC hdc) {
    VT_DC_OR(0);
    return dc->state.bkMode;
}
COLORREF SetBkColor(HDC hdc, COLORREF c) {
    // Failure is CLR_INVALID here and in the other colour calls, because 0 is a real colour,
    // black.
    VT_DC_OR(CLR_INVALID);
    dc->Record("SetBkColor", {c});
    const COLORREF old = dc->state.bkColour;
    dc->state.bkColour = c & 0xFFFFFF;
    return old;
}
COLORREF GetBkColor(HDC hdc) {
    VT_DC_OR(CLR_INVALID);
    return dc->state.bkColour;
}
COLORREF SetTextColor(HDC hdc, COLORREF c) {
    VT_DC_OR(CLR_INVALID);
    dc->Record("SetTextColor", {c});
    const COLORREF old = dc->state.textColour;
    dc->state.textColour = c & 0xFFFFFF;
    return old;
}
COLORREF GetTextColor(HDC hdc) {
    VT_DC_OR(CLR_INVALID);
    return dc->state.textColour;
}
UINT SetTextAlign(HDC hdc, UINT align) {
    Dc* dc = LookupDc(hdc);
    // Zero is a valid alignment, TA_LEFT with TA_TOP, so failure needs a value of its own.
    if (!dc) return GDI_ERROR;
    dc->Record("SetTextAlign", {align});
    const UINT old = dc->state.textAlign;
    dc->state.textAlign = align;
    return old;
}
UINT GetTextAlign(HDC hdc) {
    Dc* dc = LookupDc(hdc);
    if (!dc) return GDI_ERROR;
    return dc->state.textAlign;
}
int SetPolyFillMode(HDC hdc, int mode) {
    VT_DC_OR(0);
    if (mode != ALTERNATE && mode != WINDING) return 0;
    dc->Record("SetPolyFillMode", {mode});
    const int old = dc->state.fillMode;
    dc->state.fillMode = mode;
    return old;
}
int GetPolyFillMode(HDC hdc) {
    VT_DC_OR(0);
    return dc->state.fillMode;
}
BOOL SetMiterLimit(HDC hdc, float limit, float* old) {
    VT_DC_OR(0);
    if (!(limit >= 1.0f)) return 0;  // Windows refuses limits below 1 (and NaN)
    // Recorded arguments are whole numbers, so the limit is stored in thousandths: 2.5 is recorded
    // as 2500.
    dc->Record("SetMiterLimit", {static_cast<long long>(limit * 1000)});
    if (old != nullptr) *old = dc->state.miterLimit;
    dc->state.miterLimit = limit;
    return 1;
}
BOOL GetMiterLimit(HDC hdc, float* out) {
    VT_DC_OR(0);
    if (out == nullptr) return 0;
    *out = dc->state.miterLimit;
    return 1;
}
int SetStretchBltMode(HDC hdc, int mode) {
    VT_DC_OR(0);
    if (mode < BLACKONWHITE || mode > HALFTONE) return 0;
    dc->Record("SetStretchBltMode", {mode});
    const int old = dc->state.stretchMode;
    dc->state.stretchMode = mode;
    return old;
}
int GetStretchBltMode(HDC hdc) {
    VT_DC_OR(0);
    return dc->state.stretchMode;
}
int SetTextCharacterExtra(HDC hdc, int extra) {
    Dc* dc = LookupDc(hdc);
    // Zero and negative spacing are both valid old values, so failure is reported as the smallest
    // int.
    if (!dc) return static_cast<int>(0x80000000);
    const int old = dc->state.charExtra;
    dc->state.charExtra = extra;
    return old;
}
BOOL SetBrushOrgEx(HDC hdc, int x, int y, POINT* old) {
    VT_DC_OR(0);
    if (old) *old = dc->state.brushOrg;
    // BrushInk copies this into the ink, so the new origin counts from the next ink made, with no
    // need to select the brush again.
    dc->state.brushOrg = {x, y};
    return 1;
}

int MulDiv(int number, int numerator, int denominator) {
    if (denominator == 0) return -1;
    // The product is formed in 64 bits, where two ints cannot overflow; only the quotient has to
    // fit an int.
    const long long p = static_cast<long long>(number) * numerator;
    // Rounded half away from zero, as Windows does.
    long long q = (std::llabs(p) + std::llabs(static_cast<long long>(denominator)) / 2) /
                  std::llabs(static_cast<long long>(denominator));
    // The division works on magnitudes and the sign is put back after it, so both signs round
    // alike: 7 * 3 / 2 gives (21 + 1) / 2 = 11, and -7 * 3 / 2 gives -11.
    if ((p < 0) != (denominator < 0)) q = -q;
    // A quotient outside the int range returns -1, the same as a zero denominator. A true result
    // of -1 looks no different, so callers cannot use it alone to detect an error.
    if (q > INT32_MAX || q < INT32_MIN) return -1;
    return static_cast<int>(q);
}

BOOL GetVersionExA(OSVERSIONINFOA* info) {
    if (!info || info->dwOSVersionInfoSize < sizeof(OSVERSIONINFOA) - sizeof(info->szCSDVersion)) return 0;
    // The answer is fixed and not asked of the host, so code that branches on the version takes
    // the same path on whatever machine it runs.
    info->dwMajorVersion = 6;
    info->dwMinorVersion = 1;
    info->dwBuildNumber = 7601;
    info->dwPlatformId = VER_PLATFORM_WIN32_NT;
    std::memset(info->szCSDVersion, 0, sizeof(info->szCSDVersion));
    return 1;
}

BOOL GdiFlush() {
    return 1;
}
