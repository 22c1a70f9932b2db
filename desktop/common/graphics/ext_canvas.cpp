/*
 * Maps drawing calls from user units to device units, keeps pen, fill and marker state, and runs
 * print jobs on a printer or through a file writer. BeginPrint picks the route: with a writer, the
 * paper size goes to the writer and a memory device context stands in for the page; otherwise the
 * printer is configured and its canvas is used. Both routes pass through SetOutputCanvas, which
 * fixes Resolution and puts the units back to device units, so SetUnits has to follow BeginPrint.
 * Units and scale meet in UpdateMapping, whose factors DevX and DevY apply. LineTo and Rectangle
 * hand their points to the virtual Polyline. EndPrint closes the job and returns State to 0.
 */
#include "desktop/common/graphics/ext_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/vcl/forms.h"
#include "platform/vcl/printers.h"

using namespace platform::vcl;

namespace {

// Takes the midpoint of the strongest and weakest channel and copies it into all three: pure red
// (255, 0, 0) gives 127, so 0x7F7F7F. clNone passes through, because it marks "no colour" and must
// not turn into a grey.
COLORREF Grey(COLORREF c) {
    if (c == clNone) return c;
    const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
    const int hi = std::max({r, g, b}), lo = std::min({r, g, b});
    return static_cast<COLORREF>((hi + lo) / 2) * 0x010101;
}

}  // namespace

TExtCanvas::TExtCanvas() {
    UpdateMapping();
    ResetAttributes();
}

TExtCanvas::~TExtCanvas() {
    memory_.reset();
    if (memoryDc_) DeleteDC(memoryDc_);
}

// OutKind is forced to 0 without a writer, so a null writer puts the next BeginPrint back on the
// printer route.
void TExtCanvas::SetWriter(int outKind, std::unique_ptr<TCanvasWriter> writer) {
    writer_ = std::move(writer);
    OutKind = writer_ ? static_cast<BYTE>(outKind) : 0;
}

void TExtCanvas::SetOutputCanvas(TCanvas* canvas) {
    // The TCanvas wraps memoryDc_, so it goes before the device context is deleted.
    memory_.reset();
    if (memoryDc_) DeleteDC(memoryDc_);
    memoryDc_ = nullptr;
    OutCanvas = canvas;
    if (!canvas) {
        memoryDc_ = CreateCompatibleDC(nullptr);
        memory_ = std::make_unique<TCanvas>(memoryDc_);
        OutCanvas = memory_.get();
        Resolution = 1016;
        PenResolution = 300;
        if (writer_) writer_->Start(memoryDc_);
    } else {
        HDC dc = canvas->Handle();
        if (IsPrinting()) {
            const int dpiX = GetDeviceCaps(dc, LOGPIXELSX), dpiY = GetDeviceCaps(dc, LOGPIXELSY);
            const int horz = GetDeviceCaps(dc, HORZRES), vert = GetDeviceCaps(dc, VERTRES);
            // The coarser axis sets the resolution, and the window extents make one logical unit
            // 1/c inch on both axes. At 600 x 300 dpi and 4800 pixels across, the window is 2400
            // units wide, so circles stay round. The extents take effect only in a mapping mode
            // such as MM_ANISOTROPIC, which is therefore set first.
            const int c = std::min(dpiX, dpiY);
            savedMapMode_ = SetMapMode(dc, MM_ANISOTROPIC);
            SetViewportOrgEx(dc, 0, 0, &savedViewportOrg_);
            SetWindowExtEx(dc, MulDiv(horz, c, dpiX), MulDiv(vert, c, dpiY), &savedWindowExt_);
            SetViewportExtEx(dc, horz, vert, &savedViewportExt_);
            Resolution = c;
            PenResolution = 300;
        } else {
            State = 1;
            GetViewportOrgEx(dc, &savedViewportOrg_);
            Resolution = PenResolution = canvas->FontPixelsPerInch();
        }
    }
    // Runs after Resolution and PenResolution are set, since the unit factors derive from them;
    // any units chosen earlier are lost here.
    SetUnits(0);
    if (HDC dc = Dc()) savedAlign_ = SetTextAlign(dc, TA_BOTTOM);
}

void TExtCanvas::UpdateMapping() {
    // Pattern bits and pen widths count in 1/PenResolution inch under real units: 1016 / 300 makes
    // one step about 3.39 device units. Under plain device units the ratio is 1.
    WidthRatio0 = (Units >= 1 && Units <= 5 && PenResolution > 0) ? double(Resolution) / PenResolution : 1.0;
    // Above scale 1 the widths grow only with the logarithm, so a drawing enlarged 10 times gets
    // lines twice as thick. Both formulas give WidthRatio0 at scale 1, so there is no jump.
    WidthFactor = Scale > 1 ? (std::log10(Scale) + 1) * WidthRatio0 : Scale * WidthRatio0;
    FactorX = UnitX * Scale;
    FactorY = UnitY * Scale;
    LengthFactor = UnitLen * Scale;
    PatternUnit = WidthRatio0;
}

// The factors are device units per user unit: kind 3 (millimetres) at 1016 units per inch gives
// 40. Kinds outside 1 to 5 fall back to device units. The scale is kept and multiplied in by
// UpdateMapping.
void TExtCanvas::SetUnits(int kind) {
    const double r = Resolution;
    Units = kind >= 1 && kind <= 5 ? kind : 0;
    switch (Units) {
        case 1: UnitX = r / 10; UnitY = r / 6; break;
        case 2: UnitX = UnitY = r / 1440; break;
        case 3: UnitX = UnitY = r / 25.4; break;
        case 4: UnitX = UnitY = r / 254; break;
        case 5: UnitX = UnitY = r / 1016; break;
        default: UnitX = UnitY = 1; break;
    }
    UnitLen = UnitX;
    UpdateMapping();
}

void TExtCanvas::SetScale(double scale) {
    Scale = scale;
    UpdateMapping();
    UpdateFontHeight();
}

// The smaller of the two ratios is used so that both dimensions fit. From A3 to A4 these are 2970
// / 4200 and 2100 / 2970, both about 0.707. It replaces the current scale instead of multiplying
// it.
void TExtCanvas::FitPaper(int fromPaper, int toPaper) {
    const TPaperSize a = PaperSizeOf(fromPaper), b = PaperSizeOf(toPaper);
    SetScale(std::min(double(b.Height) / a.Height, double(b.Width) / a.Width));
}

// Option bit 4 and the colour mode are applied first, so the output canvas, the stored fields and
// the writer all get the same adjusted colour and width. clNone survives every colour mode and
// selects a clear pen and brush.
void TExtCanvas::SetPen(COLORREF colour, int width, int mode, std::uint32_t pattern) {
    if (Options & 4) width = 0;
    if (ColorMode == 1) colour = Grey(colour);
    else if (ColorMode >= 2 && colour != clNone) colour = 0;
    if (OutCanvas) {
        OutCanvas->SetPen(colour, width, colour == clNone ? psClear : psSolid, mode);
        OutCanvas->SetBrush(colour, colour == clNone ? bsClear : bsSolid);
    }
    PenPattern = pattern;
    PenColor = colour;
    PenWidth = width;
    PenMode = mode;
    if (writer_) writer_->SetPen(colour, width, pattern);
}

// Only records the fill; nothing is selected into the output canvas here. A clear style or clNone
// first becomes white, so the modes below never see clNone. Mode 2 turns every visible fill solid
// white, while mode 3 does so only for hatches and greys the solid ones.
void TExtCanvas::SetFill(COLORREF colour, TBrushStyle style) {
    if (Options & 8) style = bsClear;
    if (style == bsClear || colour == clNone) colour = 0xFFFFFF;
    if (ColorMode == 1) {
        colour = Grey(colour);
    } else if (ColorMode == 2) {
        if (style != bsClear) { colour = 0xFFFFFF; style = bsSolid; }
    } else if (ColorMode == 3) {
        if (style >= bsHorizontal) { colour = 0xFFFFFF; style = bsSolid; }
        else if (style == bsSolid && colour != 0xFFFFFF) colour = Grey(colour);
    }
    FillColor = colour;
    FillStyle = style;
}

void TExtCanvas::MoveTo(double x, double y) {
    CurX = x;
    CurY = y;
    const int dx = DevX(x), dy = DevY(y);
    // The comparison is made in device units: at 40 units per millimetre, moving from 10 to 10.01
    // stays on unit 400, so Continues is kept.
    if (dx != CurDevX || dy != CurDevY) Continues = false;
    CurDevX = dx;
    CurDevY = dy;
}

void TExtCanvas::MoveRel(double dx, double dy) {
    MoveTo(CurX + dx, CurY + dy);
}

void TExtCanvas::LineTo(double x, double y) {
    const TDblPoint pts[2] = {{CurX, CurY}, {x, y}};
    Polyline(pts);
}

void TExtCanvas::LineRel(double dx, double dy) {
    LineTo(CurX + dx, CurY + dy);
}

void TExtCanvas::Line(double x1, double y1, double x2, double y2) {
    MoveTo(x1, y1);
    LineTo(x2, y2);
}

void TExtCanvas::Rectangle(double x1, double y1, double x2, double y2) {
    const TDblPoint pts[5] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}, {x1, y1}};
    Polyline(pts);
}

// ---- Markers ----

void TExtCanvas::SelectMarker(int index, COLORREF colour0, double size, double lineWidth, COLORREF colour1,
                              COLORREF colour2) {
    // Cleared first, so an index out of range leaves an empty marker, which DrawMarker skips.
    Marker.clear();
    if (index >= 0 && index < static_cast<int>(Markers.size())) Marker = Markers[index];
    MarkerColors[0] = colour0;
    MarkerColors[1] = colour1;
    MarkerColors[2] = colour2;
    MarkerSize = size;
    // The line width is scaled once, here, while MarkerSize is scaled at each draw. After a change
    // of scale or units the marker has to be selected again for its line width to follow.
    MarkerLineWidth = lineWidth * WidthFactor;
}

namespace {

// Reads exactly n decimal digits; a non-digit or a string that ends too soon gives -1, which
// callers treat as "nothing to draw".
int Digits(const std::string& s, std::size_t at, std::size_t n) {
    int v = 0;
    for (std::size_t i = at; i < at + n && i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return -1;
        v = v * 10 + (s[i] - '0');
    }
    return at + n <= s.size() ? v : -1;
}

}  // namespace

// A marker string is a three-digit layer count, then twelve digits per layer: shape, size, pen
// colour index and fill colour index. "001001050000001" is one layer, an ellipse of size 50,
// outlined in MarkerColors[0] and filled with MarkerColors[1]. The canvas's pen and brush are
// saved and put back, as the layers overwrite them.
void TExtCanvas::DrawMarker(double x, double y) {
    HDC dc = Dc();
    const int layers = Digits(Marker, 0, 3);
    if (!dc || Marker.empty() || MarkerSize == 0 || layers <= 0) return;
    const COLORREF savedPen = OutCanvas->PenColor(), savedBrush = OutCanvas->BrushColor();
    const int savedWidth = OutCanvas->PenWidth(), savedMode = OutCanvas->PenMode();
    const TPenStyle savedStyle = OutCanvas->PenStyle();
    const TBrushStyle savedBrushStyle = OutCanvas->BrushStyle();
    const int cx = DevX(x), cy = DevY(y);
    auto layer = [&](int k, int e, COLORREF pen, COLORREF fill) {
        const std::size_t at = 3 + 12 * static_cast<std::size_t>(k);
        const int shape = Digits(Marker, at, 3), size = Digits(Marker, at + 3, 3);
        if (shape < 0 || size < 0) return;
        // Size 50 makes the half-extent equal to MarkerSize: 2 mm at 40 units per millimetre gives
        // 80. With e = 1 the shape grows by one line width on every side.
        const int v = RoundHalfAway(size * MarkerSize * LengthFactor / 50 + e * MarkerLineWidth);
        OutCanvas->SetPen(pen, 1, pen == clNone ? psClear : psSolid);
        OutCanvas->SetBrush(fill, fill == clNone ? bsClear : bsSolid);
        switch (shape) {
            case 1: ::Ellipse(dc, cx - v, cy - v, cx + v, cy + v); break;
            case 2: ::Rectangle(dc, cx - v, cy - v, cx + v, cy + v); break;
            case 3: {
                const int v2 = v + RoundHalfAway(e * MarkerLineWidth / 2);
                // d is the distance from the centre to a corner of an equilateral triangle with
                // base 2 * v2. For v2 = 100 it is 115, with the base 57 below the centre.
                const int d = RoundHalfAway(v2 * 0.5773502691896258 * 2);
                const POINT t[3] = {{cx, cy - d}, {cx - v2, cy + d / 2}, {cx + v2, cy + d / 2}};
                ::Polygon(dc, t, 3);
                break;
            }
            case 4: {
                // Half the thickness of the cross's bars: half a line width normally, two line
                // widths for the enlarged copy.
                const int b = RoundHalfAway(MarkerLineWidth * (1.5 * e + 0.5));
                ::Rectangle(dc, cx - v, cy - b, cx + v, cy + b);
                ::Rectangle(dc, cx - b, cy - v, cx + b, cy + v);
                break;
            }
            default: break;
        }
    };
    auto colourOf = [&](int index) { return index >= 0 && index <= 2 ? MarkerColors[index] : clNone; };
    // The third colour, when set, draws an enlarged copy of the first layer's shape. It comes
    // before the layers so that they cover its middle and leave a rim.
    if (MarkerColors[2] != clNone) layer(0, 1, MarkerColors[2], MarkerColors[2]);
    for (int k = 0; k < layers; ++k) {
        const std::size_t at = 3 + 12 * static_cast<std::size_t>(k);
        layer(k, 0, colourOf(Digits(Marker, at + 6, 3)), colourOf(Digits(Marker, at + 9, 3)));
    }
    OutCanvas->SetPen(savedPen, savedWidth, savedStyle, savedMode);
    OutCanvas->SetBrush(savedBrush, savedBrushStyle);
}

// ---- Origin ----

void TExtCanvas::GetOrigin(TDblPoint& origin) {
    POINT p{0, 0};
    if (HDC dc = Dc()) GetViewportOrgEx(dc, &p);
    origin = {p.x / FactorX, p.y / FactorY};
}

void TExtCanvas::GetPhysicalOrigin(TDblPoint& origin) {
    GetOrigin(origin);
}

// Sets an absolute origin and reports the previous one in user units, so a caller can restore it
// by passing it back under the same mapping.
void TExtCanvas::SetOrigin(TDblPoint& oldOrigin, double x, double y) {
    const int dx = DevX(x), dy = DevY(y);
    GetOrigin(oldOrigin);
    if (OutKind != 0 && writer_) {
        writer_->MoveOrigin(dx, dy);
    } else if (HDC dc = Dc()) {
        SetViewportOrgEx(dc, dx, dy, nullptr);
    }
}

// ---- Paper codes and print jobs ----

namespace {

struct Kind {
    int kind, width, height;
};
constexpr Kind kKinds[] = {{0, 8410, 11890}, {1, 5940, 8410}, {2, 4200, 5940}, {3, 2970, 4200}, {4, 2100, 2970},
                           {9, 7280, 10300}, {10, 5150, 7280}, {11, 3640, 5150}, {12, 2570, 3640}, {13, 1820, 2570}};

// Only the two orientation bits are masked off: 0x44 finds kind 4, but a code carrying a custom
// size in its upper bits matches no entry.
const Kind* KindOf(int code) {
    const int k = code & ~0xC0;
    for (const auto& kind : kKinds)
        if (kind.kind == k) return &kind;
    return nullptr;
}

std::string& PrintToFileName() {
    static std::string name;
    return name;
}

}  // namespace

TPaperSize PaperSizeOf(int code) {
    TPaperSize s;
    if (const Kind* k = KindOf(code)) {
        s = {k->width, k->height};
    } else {
        // Custom sizes are whole millimetres, turned into tenths: (300 << 20) | (200 << 8) gives
        // 2000 by 3000. An unknown kind without size bits gives 0 by 0.
        const auto u = static_cast<std::uint32_t>(code);
        s = {static_cast<int>((u >> 8) & 0xFFF) * 10, static_cast<int>((u >> 20) & 0xFFF) * 10};
    }
    // 0x44 swaps A4 to 2970 by 2100; 0xC4 has both bits set and stays 2100 by 2970.
    if (((code & 0x40) != 0) != ((code & 0x80) != 0)) std::swap(s.Width, s.Height);
    return s;
}

// The list is cached by device name, and an empty result is cached too. The returned reference
// stays valid, but its contents are replaced by the first call after the printer changes.
const TPaperList& GetPaperList() {
    static TPaperList list;
    static std::string device;
    static bool read = false;
    TPrinter& printer = Printer();
    const std::string name = printer.DeviceName();
    if (read && name == device) return list;
    list.clear();
    device = name;
    read = true;
    const int n = DeviceCapabilitiesA(name.c_str(), "", DC_PAPERS, nullptr, &printer.DevMode());
    if (n <= 0) return list;
    std::vector<char> names(64 * static_cast<std::size_t>(n)), numbers(2 * n), sizes(sizeof(POINT) * n);
    DeviceCapabilitiesA(name.c_str(), "", DC_PAPERNAMES, names.data(), &printer.DevMode());
    DeviceCapabilitiesA(name.c_str(), "", DC_PAPERS, numbers.data(), &printer.DevMode());
    DeviceCapabilitiesA(name.c_str(), "", DC_PAPERSIZE, sizes.data(), &printer.DevMode());
    for (int i = 0; i < n; ++i) {
        TPaperInfo p;
        // A name that fills all 64 bytes has no terminator, hence the bounded length.
        p.Name.assign(names.data() + 64 * i, strnlen(names.data() + 64 * i, 64));
        WORD id;
        std::memcpy(&id, numbers.data() + 2 * i, 2);
        POINT size;
        std::memcpy(&size, sizes.data() + sizeof(POINT) * i, sizeof size);
        p.PaperId = id;
        p.Width = size.x;
        p.Height = size.y;
        // Papers without a size are dropped, so an index into this list need not match the
        // driver's own order.
        if (p.Width != 0 && p.Height != 0) list.push_back(p);
    }
    return list;
}

int ChoosePaper(const TPaperList& papers, int width, int height) {
    double best = 0.05;
    int choice = -1;
    const double W = width, H = height;
    for (int i = 0; i < static_cast<int>(papers.size()); ++i) {
        const double w = papers[i].Width, h = papers[i].Height;
        if (w <= 0 || h <= 0 || W <= 0 || H <= 0) continue;
        const bool same = (W / H > 1) == (w / h > 1);
        const double miss = same ? std::abs(W / w - 1) + std::abs(H / h - 1) : std::abs(W / h - 1) + std::abs(H / w - 1);
        if (miss <= best && papers[i].PaperId != 0) {
            best = miss;
            choice = i;
        }
    }
    return choice;
}

bool SetPrinterPaper(int code) {
    TPrinter& printer = Printer();
    DEVMODEA& mode = printer.DevMode();
    mode.dmOrientation = (code & 0x40) ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    // Only a plain A3, A4, A5, B4 or B5 code maps to the printer's own paper: custom codes
    // share those low bits.
    short system = 0;
    switch (code & ~0xC0) {
        case 3: system = DMPAPER_A3; break;
        case 4: system = DMPAPER_A4; break;
        case 5: system = DMPAPER_A5; break;
        case 12: system = DMPAPER_B4; break;
        case 13: system = DMPAPER_B5; break;
        default: break;
    }
    // A user-defined paper's length and width marks go when a paper of the printer is
    // chosen: the driver would take them over the paper size.
    constexpr DWORD kUserSize = DM_PAPERLENGTH | DM_PAPERWIDTH;
    if (system) {
        mode.dmPaperSize = system;
        mode.dmFields = (mode.dmFields | DM_ORIENTATION | DM_PAPERSIZE) & ~kUserSize;
    } else {
        const TPaperSize s = PaperSizeOf(code);
        const TPaperList& papers = GetPaperList();
        const int choice = ChoosePaper(papers, s.Width, s.Height);
        if (choice >= 0) {
            std::memset(mode.dmFormName, 0, sizeof mode.dmFormName);
            std::strncpy(mode.dmFormName, papers[choice].Name.c_str(), CCHFORMNAME - 1);
            mode.dmPaperSize = static_cast<short>(papers[choice].PaperId);
            mode.dmFields = (mode.dmFields | DM_ORIENTATION | DM_PAPERSIZE) & ~kUserSize;
        } else {
            mode.dmPaperSize = DMPAPER_USER;
            mode.dmPaperWidth = static_cast<short>(s.Width);
            mode.dmPaperLength = static_cast<short>(s.Height);
            // The width and height from PaperSizeOf already include the rotation, so the
            // orientation field is unmarked to keep the driver from applying it as well.
            mode.dmFields = (mode.dmFields | DM_PAPERSIZE | kUserSize) & ~DWORD{DM_ORIENTATION};
        }
    }
    return printer.ResetDC();
}

void BeginDocToFile(const std::string& fileName) {
    Printer().BeginDocToFile(fileName);
}

// The paper is configured before the document starts, so the first page already has it. A
// non-empty file name sends the job to that file.
void BeginPrinterJob(int code) {
    TPrinter& printer = Printer();
    if (printer.Title.empty() && Application()) printer.Title = Application()->Title();
    SetPrinterPaper(code);
    if (!PrintToFileName().empty())
        BeginDocToFile(PrintToFileName());
    else
        printer.BeginDoc();
}

void TExtCanvas::BeginPrint(int paperCode) {
    // Set before SetOutputCanvas, which tests IsPrinting to choose the printer mapping over the
    // screen one.
    State = 3;
    if (OutKind != 0 && writer_) {
        const TPaperSize s = PaperSizeOf(paperCode);
        writer_->SetPaper(s.Width, s.Height);
        SetOutputCanvas(nullptr);
    } else {
        BeginPrinterJob(paperCode);
        SetOutputCanvas(Printer().Canvas());
    }
}

void TExtCanvas::NewPage() {
    if (State == 3 && OutKind == 0) Printer().NewPage();
}

void TExtCanvas::EndPrint() {
    if (OutKind != 0 && writer_) {
        // The writer finishes while the memory device context it received in Start still exists.
        // That context is then discarded, so there are no saved settings to restore on this route.
        writer_->End();
        memory_.reset();
        if (memoryDc_) DeleteDC(memoryDc_);
        memoryDc_ = nullptr;
        OutCanvas = nullptr;
    } else if (HDC dc = Dc()) {
        SetTextAlign(dc, savedAlign_);
        SetViewportOrgEx(dc, savedViewportOrg_.x, savedViewportOrg_.y, nullptr);
        if (IsPrinting()) {
            SetWindowExtEx(dc, savedWindowExt_.cx, savedWindowExt_.cy, nullptr);
            SetViewportExtEx(dc, savedViewportExt_.cx, savedViewportExt_.cy, nullptr);
            SetMapMode(dc, savedMapMode_);
        }
        if (State == 3) {
            // A printer that refuses the finished document raises; the canvas is idle then.
            State = 0;
            // Cleared so that the next job does not inherit this title; BeginPrinterJob fills an
            // empty one from the application.
            Printer().Title.clear();
            Printer().EndDoc();
        }
    }
    State = 0;
}
