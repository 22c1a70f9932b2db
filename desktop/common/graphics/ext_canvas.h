// TExtCanvas: the drawing surface of printed pages. Callers work in user units (device
// units, a character grid, twips, millimetres, 0.1 mm or plotter units) with an optional
// drawing scale; every coordinate becomes a device integer once per primitive. Lines
// carry the canvas's own 32-bit patterns (one bit = 1/300 inch on a printer) and widths,
// so a page looks alike at any resolution. Angles are radians, counter-clockwise as seen
// on the page; user y grows downward. One thread.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "desktop/common/base/kstring.h"
#include "desktop/common/graphics/ext_math.h"
#include "platform/gdi/gdi.h"
#include "platform/vcl/graphics.h"

// The file outputs (DXF, HP-GL) receive the canvas's geometry in device units.
class TCanvasWriter {
public:
    virtual ~TCanvasWriter() = default;
    virtual void Start(HDC memoryDc) = 0;
    virtual void SetPaper(int widthTenthMm, int heightTenthMm) = 0;
    virtual void SetPen(COLORREF colour, int width, std::uint32_t pattern) = 0;
    // A line (two points) or a path.
    virtual void Polyline(std::span<const POINT> points, bool closed) = 0;
    // The stepped points of a curve (a Bézier chain).
    virtual void Curve(std::span<const POINT> points) = 0;
    virtual void Circle(double cx, double cy, double r) = 0;
    virtual void Arc(double cx, double cy, double r, double start, double sweep) = 0;
    // Fills in the platform brush style (never clear): a polygon, a full circle and the
    // chord of an arc.
    virtual void Polygon(std::span<const POINT> points, COLORREF fill, platform::vcl::TBrushStyle style) = 0;
    virtual void FillCircle(double cx, double cy, double r, COLORREF fill, platform::vcl::TBrushStyle style) = 0;
    virtual void FillChord(double cx, double cy, double r, double start, double sweep, COLORREF fill,
                           platform::vcl::TBrushStyle style) = 0;
    // A line of text at its origin (device units) by the font's vertical alignment, in the
    // canvas's text colour; advances per byte, or none for the natural spacing.
    virtual void Text(double x, double y, const std::string& text, const LOGFONTA& font, int vAlign,
                      std::span<const int> advances, COLORREF colour) = 0;
    virtual void MoveOrigin(int dx, int dy) = 0;
    virtual void End() = 0;
};

class TExtCanvas {
public:
    TExtCanvas();
    virtual ~TExtCanvas();
    TExtCanvas(const TExtCanvas&) = delete;
    TExtCanvas& operator=(const TExtCanvas&) = delete;

    // ---- Output and mapping ----
    // Null: the canvas's own memory surface for the file outputs (1016 units per inch).
    void SetOutputCanvas(platform::vcl::TCanvas* canvas);
    bool IsPrinting() const { return State > 1; }
    virtual void UpdateMapping();
    virtual void SetUnits(int kind);
    virtual void SetScale(double scale);
    virtual void FitPaper(int fromPaper, int toPaper);

    // ---- Text ----
    // values: [X, Y], [X, Y, flags], [X, Y, width, flags] or [X, Y, width, angle, flags].
    virtual void TextOut(std::span<const double> values, TDblPoint& size, const std::string& text);
    virtual void TextInRect(double x1, double y1, double x2, double y2, const std::string& text, double flags,
                            double line, double lines);
    void ResetAttributes();
    double GetFontSize() const;
    void SetWidthRatio(double ratio);
    void SetAngle(double degrees);
    void SetEscapement(int tenths);
    void UpdateFontHeight();
    void ApplyFont();
    TDblPoint GetCharPos(int index) const;

    // ---- Lines and shapes ----
    virtual void SetPen(COLORREF colour, int width, int mode, std::uint32_t pattern);
    virtual void SetFill(COLORREF colour, platform::vcl::TBrushStyle style);
    virtual void Circle(double x, double y, double r);
    virtual void CircleOnDiameter(double x1, double y1, double x2, double y2);
    virtual void Arc(double x, double y, double r, double startAngle, double endAngle);
    virtual void ArcSweep(double x, double y, double r, double startAngle, double sweep);
    virtual void Polyline(std::span<const TDblPoint> points);
    virtual void Rectangle(double x1, double y1, double x2, double y2);
    virtual void Line(double x1, double y1, double x2, double y2);
    virtual void LineTo(double x, double y);
    virtual void LineRel(double dx, double dy);
    virtual void MoveTo(double x, double y);
    virtual void MoveRel(double dx, double dy);
    virtual void SelectMarker(int index, COLORREF colour0, double size, double lineWidth, COLORREF colour1,
                              COLORREF colour2);
    virtual void DrawMarker(double x, double y);
    virtual void GetOrigin(TDblPoint& origin);
    virtual void GetPhysicalOrigin(TDblPoint& origin);
    virtual void SetOrigin(TDblPoint& oldOrigin, double x, double y);
    virtual void PolyBezier(std::span<const TDblPoint> points);
    virtual void Ellipse(double x, double y, double r1, double r2, double rotation);
    virtual void EllipseArc(double x, double y, double r1, double r2, double startAngle, double endAngle,
                            double rotation);
    virtual void Spline(std::span<const TDblPoint> points);

    // ---- Print jobs (paper codes) ----
    void BeginPrint(int paperCode);
    void NewPage();
    void EndPrint();

    // Selects a file output (1 HP-GL, 2 DXF) before BeginPrint; the canvas owns it.
    void SetWriter(int outKind, std::unique_ptr<TCanvasWriter> writer);

    // ---- State ----
    platform::vcl::TCanvas* OutCanvas = nullptr;
    BYTE OutKind = 0;
    int State = 0;
    int Resolution = 0;
    int PenResolution = 0;
    int Units = 0;
    double UnitX = 1, UnitY = 1, UnitLen = 1;
    double Scale = 1;
    double FactorX = 1, FactorY = 1, LengthFactor = 1;
    double WidthRatio0 = 1, WidthFactor = 1, PatternUnit = 1;

    COLORREF PenColor = 0;
    int PenWidth = 0;
    int PenMode = R2_COPYPEN;
    std::uint32_t PenPattern = 0xFFFFFFFF;
    COLORREF FillColor = 0xFFFFFF;
    platform::vcl::TBrushStyle FillStyle = platform::vcl::bsClear;
    int Options = 0;
    int ColorMode = 0;

    double CurX = 0, CurY = 0;
    int CurDevX = 0, CurDevY = 0;
    bool Continues = false;

    double Dashes[32] = {};
    int DashHigh = 0, DashIndex = 0;
    double DashUsed = 0;
    int LongestRun = 32;
    std::uint32_t LastPattern = 0xFFFFFFFF;

    std::vector<std::string> Markers;
    std::string Marker;
    COLORREF MarkerColors[3] = {0, 0, 0};
    double MarkerSize = 0, MarkerLineWidth = 0;

    LOGFONTA LogFont{};
    bool FontDirty = true;
    double TextHeight = 0;
    double HeightFactor = 1, TextWidthFactor = 1;
    double WidthRatio = 0;
    // Extra space between neighbouring characters, device units at scale 1 (as
    // TextHeight); 0 after ResetAttributes.
    double CharSpacing = 0;
    int Escapement = 0;
    double FontHeight = 0;
    int DefaultFlags = 0, DefaultVAlign = 0;
    COLORREF TextColor = 0, TextBack = platform::vcl::clNone;
    BYTE LiterMode = 0;
    TKstring KText;
    // x of each byte position of the last laid-out text, device units; [0] the extent.
    std::vector<double> CharPos = std::vector<double>(256, 0.0);
    double LastOriginX = 0, LastOriginY = 0;
    int LastEscapement = 0, LastVAlign = -1;

    // Converts user to device units.
    int DevX(double x) const { return RoundHalfAway(x * FactorX); }
    int DevY(double y) const { return RoundHalfAway(y * FactorY); }
    // The device width of the pen, at least 1.
    int DeviceWidth() const;
    // Whether the platform pen draws the current pen (else the canvas's own renderer).
    bool PlatformPenDraws() const;

private:
    HDC Dc() const { return OutCanvas ? OutCanvas->Handle() : nullptr; }
    void SetupPattern(bool keepPhase);
    // curve: the points step a curve (the file outputs write it as one).
    void DrawDevicePath(std::vector<POINT>& pts, bool curve = false);
    // near: where a raster surface's segments are drawn whole, or null; shown: the
    // surface's clip box, whose dashes are the only ones handed on (with near).
    void OwnSegment(POINT p, POINT q, int w, const RECT* near, const RECT* shown);
    template <class Piece>
    void WalkDashes(double length, Piece piece);
    // Moves the dash phase on by the length without drawing.
    void SkipDashes(double length);
    void DrawArcDevice(double cx, double cy, double r, double start, double sweep);
    void StrokeRing(double cx, double cy, double rOut, double rIn, double a0, double a1, int stepsPerTurn);
    void PlatformPen(COLORREF colour, int width, int style);
    void RestorePen();
    void FillBrush();
    void DrawLiter(const std::string& text, int vAlign);
    void MeasureText(const std::string& text);
    // Puts CharSpacing, at the drawing scale, between neighbouring characters of the
    // measured text.
    void SpaceCharacters(int bytes);

    std::vector<POINT> buffer_;
    std::unique_ptr<TCanvasWriter> writer_;
    std::unique_ptr<platform::vcl::TCanvas> memory_;
    HDC memoryDc_ = nullptr;
    POINT savedViewportOrg_{0, 0};
    SIZE savedViewportExt_{1, 1}, savedWindowExt_{1, 1};
    int savedMapMode_ = MM_TEXT;
    UINT savedAlign_ = 0;
    double patternUnitSaved_ = 1;
};

// ---- Paper codes ----
// Bits 0-5 the kind, 0x40 landscape, 0x80 exchanges width and height when exactly one of
// 0x40 and 0x80 is set, bits 8-19 and 20-31 a custom width and height in millimetres.
struct TPaperSize {
    int Width;  // 0.1 mm
    int Height;
};
TPaperSize PaperSizeOf(int code);

struct TPaperInfo {
    std::string Name;
    int PaperId = 0;
    int Width = 0, Height = 0;  // 0.1 mm
};
using TPaperList = std::vector<TPaperInfo>;

// The papers of the current printer (re-read when the printer changes).
const TPaperList& GetPaperList();
// The printer's paper nearest to (W, H) within a mismatch of 0.05; the later of equals.
// -1 when none fits.
int ChoosePaper(const TPaperList& papers, int width, int height);
// Configures the printer's device mode for the paper; true when the printer accepted it.
bool SetPrinterPaper(int code);
void BeginPrinterJob(int code);
void BeginDocToFile(const std::string& fileName);
