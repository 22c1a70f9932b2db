// The drawing engine of the figure model: figure units mapped to a device context's
// logical units, each shape's attributes made into a pen and a brush for one call, and
// the vector drawing and clip operations. Every operation makes and deletes its own GDI
// objects and restores the device context's map mode and background mode.
//
// Device coordinates are clamped to the range GDI takes (+-2^27); a NaN becomes 0, so a
// damaged figure coordinate never reaches GDI as an undefined integer.
#pragma once

#include <cstdint>

#include "cad/pdfimport/common/bitmap.h"
#include "cad/pdfimport/common/tables.h"
#include "cad/pdfimport/common/wbvalues.h"
#include "platform/gdi/gdi.h"

// A fill pattern of the globals' pattern table, with the device bitmap made from it.
class Cwdbmppat : public Cwbmp {
public:
    ~Cwdbmppat() override;
    // The device bitmap of the pattern at these factors (made once per factors); null with
    // the code in error out.
    HBITMAP GetPatternBitmap(double fx, double fy, int* error);
    HBITMAP GetPatternBitmapOf(const Cwbmp& source, double fx, double fy, int* error);

private:
    HBITMAP m_bitmap = nullptr;
    double m_fx = 0.0;
    double m_fy = 0.0;
};

// The patterns are adopted (not copied) and deleted with the table.
class Cwdbmppattbl : public Cptrtbl {
public:
    Cwdbmppattbl() : Cptrtbl(1) {}
    ~Cwdbmppattbl() override { RemoveAll(); }
    void* CopyItem(void* item) override { return item; }
    void DeleteItem(void* item) override { delete static_cast<Cwdbmppat*>(item); }
};

class Cwdgbl {
public:
    virtual ~Cwdgbl() = default;
    virtual int Copy(const Cwdgbl& other);

    double scale = 10.0;          // logical units per figure unit
    double reservedScale = 5.0;
    double resolutionX = 1.0;     // device pixels per figure unit
    double resolutionY = 1.0;
    int reservedMode = 13;
    int backgroundMode = TRANSPARENT;
    int reserved1 = 0, reserved2 = 0;
    Cwdbmppattbl* patterns = nullptr;
    int savedMapMode = 0;
    SIZE savedViewportExtent{0, 0};
    SIZE savedWindowExtent{0, 0};
    int reserved3 = 0, reserved4 = 0;
    HDC preparedDc = nullptr;
    int clipPresent = 0;
    Cwdrect clipBox;
    int fillMode = 0;             // nonzero: WINDING
    int fontQuality = 0;
};

class Cwddim {
public:
    virtual ~Cwddim() = default;
    double GetScaleX() const { return scaleX > 0 ? scaleX : 1.0; }
    double GetScaleY() const { return scaleY > 0 ? scaleY : 1.0; }
    double GetMinScale() const { return GetScaleX() < GetScaleY() ? GetScaleX() : GetScaleY(); }

    double scaleX = 1.0;
    double scaleY = 1.0;
    double offsetX = 0.0;
    double offsetY = 0.0;
};

class Cwdcomattr {
public:
    virtual ~Cwdcomattr() = default;

    int lineKind = 0;           // 0 solid, 1-4 broken, -2 the user pattern
    Ccomdoubletbl dashPattern;  // figure units, drawn and blank in turn
    int simpleStyle = 0;
    int penColour[3] = {0, 0, 0};
    double penWidth = 0.0;
    int fillKind = 0;           // -1 none, -2 solid, -3 the pattern bitmap, >= 0 a table pattern
    const Cwbmp* patternBitmap = nullptr;
    int fillColour[3] = {0, 0, 0};
    int penVisible = 1;
    int rop2 = R2_COPYPEN;
    int widthMode = 1;          // 0 scaled by the smaller scale, 1 not, 2 thinnest
    int join = 0;               // 0 and 3 round, 1 bevel, 2 miter
    double miterLimit = 0.0;
    int endCap = 0;             // 0 and 1 round, 2 square, 3 flat
    int penMode = 88;           // 0 simple pens; 1, 2, 88 geometric where needed
    int patternScaled = 1;
    int reserved = 0;
};

class Cwdattr : public Cwdcomattr {
public:
    double cornerRadius = 0.0;
};

class Cwdtattr;
struct Cwdfont3;
class Cwimage;
class Cwdimageopt;

class Cwddraw {
public:
    // Point i of a callback path into out; 0 or less ends the path.
    using PointCallback = int (*)(int i, void* context, Cwdpos* out);

    Cwddraw() = default;
    Cwddraw(const Cwddraw&) = delete;
    Cwddraw& operator=(const Cwddraw&) = delete;
    virtual ~Cwddraw();

    virtual int DrawBox(const Cwdattr& attributes, HDC hdc, const Cwbrect& rectangle);
    virtual int DrawPolylineByCallback(const Cwdcomattr& attributes, HDC hdc, const Cwdpos& first,
                                       PointCallback callback, void* context);
    virtual int DrawPolygonByCallback(const Cwdcomattr& attributes, HDC hdc, const Cwdpos& first,
                                      PointCallback callback, void* context);
    virtual int StrokePath(const Cwdcomattr& attributes, HDC hdc, const Cwbflagposlistlist& path);
    virtual int FillPath(const Cwdcomattr& attributes, HDC hdc, const Cwbflagposlistlist& path);
    virtual int DrawPolyline(const Cwdcomattr& attributes, HDC hdc, const Cwbposlist& points);
    virtual int DrawPathPoints(const Cwdcomattr& attributes, HDC hdc, const Cwbflagposlistlist& path);
    // Text at the left end of its baseline region (cells aligned at their bottom), in the
    // layout its direction and proportional flag choose; -200 for another direction.
    virtual int DrawText(Cwdtattr& attributes, HDC hdc, const Cwdtpos& position, const char* text);
    // The picture of a holder fitted into a rectangle, through its mask, with a frame
    // when the pen is visible; the clipped form crops it to the printable page first.
    virtual int DrawImage(const Cwdattr& attributes, HDC hdc, const Cwimage* image, const Cwbrect& rectangle,
                          int fitMode, const Cwdimageopt* options);
    int DrawImageClipped(const Cwdattr& attributes, HDC hdc, const Cwimage* image, const Cwbrect& rectangle,
                         int fitMode, const Cwdimageopt* options);
    // 1 when StretchDIBits drew, else 0 (also for a missing bitmap).
    int StretchBitmap(HDC hdc, int x, int y, int width, int height, Cwbmp* bitmap, int xs, int ys, int ws, int hs,
                      const Cwdimageopt* options);
    virtual int EndClip(const Cwdcomattr& attributes, HDC hdc);
    virtual int BeginClip(const Cwdcomattr& attributes, HDC hdc, const Cwbflagposlistlist& path);
    int DrawCenteredBox(const Cwdattr& attributes, HDC hdc, double x, double y, double size);
    // The editing outlines of flagged lists (figdraw.cpp in the figure model): closed
    // subpaths in one path, stroked; open ones line by line, a move point first closing
    // the subpath before it. Bezier points are joined by straight lines. 0 or negative.
    int StrokeClosedPaths(const Cwdcomattr& attributes, HDC hdc, const Cwbflagposlistlist& path);
    int StrokeOpenPaths(const Cwdcomattr& attributes, HDC hdc, const Cwbflagposlistlist& path);
    // An arc (1), pie (2) or chord (3) of the ellipse over (cx - rx, cy - ry) to
    // (cx + rx + 1, cy + ry + 1) from the start angle over the sweep, in degrees.
    int DrawArc(const Cwdattr& attributes, HDC hdc, double cx, double cy, double rx, double ry, double start,
                double sweep, int arcType);

    // ---- Mapping ----
    long double ToDeviceX(double x) const;
    long double ToDeviceY(double y) const;
    long double LengthToDeviceX(double d) const;
    long double LengthToDeviceY(double d) const;
    double LengthFromDeviceX(double d) const;
    long double ToDeviceXSnapped(double x) const;
    long double ToDeviceYSnapped(double y) const;
    long double SpanToDeviceX(double start, double length, long double* startOut) const;
    long double SpanToDeviceY(double start, double length, long double* startOut) const;
    void SetScaledMapMode(HDC hdc);
    void RestoreMapMode(HDC hdc);
    int GetMinimumSize(HDC hdc, double* size) const;
    // A device value as GDI takes it: truncated toward zero, clamped, NaN as 0.
    static int ToInt(long double v);

    // ---- Pens and brushes ----
    HGDIOBJ SelectLinePen(const Cwdcomattr& attributes, HDC hdc, int* error);
    HGDIOBJ SelectFillBrush(const Cwdcomattr& attributes, HDC hdc, int* error);
    // The dash lengths of a geometric pen (none for a solid line); 0 or -200.
    int BuildDashArray(const Cwdcomattr& attributes, std::vector<DWORD>* out) const;

    // ---- Widths of text (logical units, one entry per byte) ----
    int ReserveWidths(int n);
    // charClass: 1 double-byte, 2 half-width, 3 single-byte; count characters of
    // bytesPerChar bytes; wide: UTF-16 text (two bytes per character).
    const std::int32_t* GetCharWidths(const char* text, const Cwdtattr& attributes, int charClass, int bytesPerChar,
                                      int count, const LOGFONTA& font, double* total, int wide);
    const std::int32_t* MeasureCharWidths(const char* text, const Cwdtattr& attributes, int bytesPerChar, int count,
                                          const LOGFONTA& font, double* total, int wide);
    int MeasureText(Cwdtattr& attributes, const char* text, double* width, double* height, int wide);
    HGDIOBJ CreateTextFonts(Cwdtattr& attributes, HDC hdc, Cwdfont3* fonts, int* error);
    // The outlines of a text at (x, y), drawn at a height of at least 500 and scaled back.
    int GetTextPath(Cwdtattr& attributes, double x, double y, const char* text, Cwbflagposlistlist* path);

    void SetGlobals(Cwdgbl* globals) { m_globals = globals; }
    void SetDimension(Cwddim* dimension) { m_dimension = dimension; }
    Cwdgbl* GetGlobals() const { return m_globals; }
    Cwddim* GetDimension() const { return m_dimension; }

    static constexpr long double kDeviceLimit = 134217727.0L;  // 2^27 - 1

private:
    double G() const;
    double Rx() const;
    POINT Point(double x, double y) const;
    POINT PointSnapped(double x, double y) const;
    // The bracket of every drawing operation.
    int Begin(const Cwdcomattr& attributes, HDC hdc, bool filled, HGDIOBJ* oldPen, HGDIOBJ* oldBrush, int* oldBk);
    void End(HDC hdc, HGDIOBJ oldPen, HGDIOBJ oldBrush, int oldBk);
    // Pen, ROP2, brush (when filled), background mode and mapping around body.
    template <typename Body>
    int Bracketed(const Cwdcomattr& attributes, HDC hdc, bool filled, Body body);
    void AddPath(HDC hdc, const Cwbflagposlistlist& path, bool snapped, bool close);
    // The layouts of DrawText: A and B horizontal, C and D vertical.
    void LayoutRuns(Cwdtattr& a, HDC hdc, const Cwdfont3& fonts, long double ox, long double oy, double angle,
                    const char* text);
    void LayoutCharacters(Cwdtattr& a, HDC hdc, const Cwdfont3& fonts, const Cwdtpos& position, const char* text);
    int DrawImageRoute(const Cwdattr& attributes, HDC hdc, const Cwimage* image, const Cwbrect& rectangle,
                       int fitMode, const Cwdimageopt* options, bool clipped);
    void LayoutStacked(Cwdtattr& a, HDC hdc, const Cwdfont3& fonts, const Cwdtpos& position, const char* text);

    Cwdgbl m_defaultGlobals;
    Cwddim m_defaultDimension;
    Cwdgbl* m_globals = nullptr;
    Cwddim* m_dimension = nullptr;
    int m_widthCapacity = 0;
    std::int32_t* m_widths = nullptr;
    HRGN m_savedClip = nullptr;
    Ccomlocalmem m_dashBuffer;
    Ccomlocalmem m_pointBuffer;
    Ccomlocalmem m_typeBuffer;
};

// Thin shapes made at least m figure units wide (m: one device pixel); each returns
// whether it applied and fills out.
bool WidenThinRectangle(const Cwbflagposlistlist& path, double m, Cwbflagposlistlist* out);
bool WidenThinFrame(const Cwbflagposlistlist& path, double m, Cwbflagposlistlist* out);
bool WidenThinSubpaths(const Cwbflagposlistlist& path, double m, Cwbflagposlistlist* out);
long double SnapToDevicePixel(const Cwdgbl& globals, long double v);
