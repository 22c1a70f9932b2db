/*
 * Reads a figure's fixed-width records, sets pen, brush, font and arrow from them, and fits the
 * figure into its output box. Draw leads the run: Lines are expanded into DrawLines, the extents
 * are chosen or measured, FitToBox turns them into offsets and a canvas scale, and the records
 * then go one by one to DrawRecord. PrepareCanvas or PrepareExtCanvas must come first, since
 * fitting and painting use the canvas and box stored there. Point adds the shared offsets to the
 * coordinates it reads, so measuring zeroes them meanwhile.
 */
#include "desktop/photocheck/draw_parts.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "desktop/common/graphics/drawing_graphics.h"
#include "desktop/common/graphics/ext_canvas.h"
#include "desktop/photocheck/cad_view.h"
#include "platform/vcl/rtl/convert.h"
#include "platform/vcl/rtl/exceptions.h"

namespace vcl = platform::vcl;

namespace {

constexpr double kHalfPi = std::numbers::pi / 2;


COLORREF ReadColour(const std::string& Line, int Column) {
    return static_cast<COLORREF>(ReadN5(Line, Column));
}

// A font height read as its size: the least number has no positive form and is held to
// the greatest.
int FontHeightOf(std::int32_t Size) {
    return Size == INT32_MIN ? -INT32_MAX : -std::abs(Size);
}

bool IsTextCode(char Code) { return Code == 'T' || Code == 'U' || Code == 't' || Code == 'N'; }

// The group frame of an F record, corners ordered.
TFigureFrame GroupFrame(const std::string& Line) {
    const double x1 = ReadLength(Line, 12), y1 = ReadLength(Line, 17);
    const double x2 = ReadLength(Line, 22), y2 = ReadLength(Line, 27);
    return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

// Grows to enclose the points added; the flag keeps the initial 0,0 from counting as a point, and
// a box that got no point stays 0,0 to 0,0.
class TExtentBox {
public:
    void Add(TDblPoint P) {
        if (!any_) {
            Min = Max = P;
            any_ = true;
            return;
        }
        Min.X = std::min(Min.X, P.X);
        Min.Y = std::min(Min.Y, P.Y);
        Max.X = std::max(Max.X, P.X);
        Max.Y = std::max(Max.Y, P.Y);
    }
    void AddCross(TDblPoint C, double S) {
        Add({C.X - S, C.Y});
        Add({C.X + S, C.Y});
        Add({C.X, C.Y - S});
        Add({C.X, C.Y + S});
    }
    // The quadrant points of the circle between two angles (radians).
    void AddQuadrants(TDblPoint C, double R, double Start, double End) {
        // An arc that passes angle 0 has its end below its start. With Start 4 and End 1 the end
        // becomes 7.28, k runs from 3 to 4, and the lowest and rightmost points of the circle are
        // added.
        if (End < Start) End += 2 * std::numbers::pi;
        const int from = static_cast<int>((Start + 1) / kHalfPi), to = static_cast<int>(End / kHalfPi);
        for (int k = from; k <= to; ++k) {
            const double a = k * kHalfPi;
            Add({C.X + R * std::cos(a), C.Y - R * std::sin(a)});
        }
    }
    TDblPoint Min{0, 0}, Max{0, 0};

private:
    bool any_ = false;
};

}  // namespace

int FigureContinuations(char Code) {
    if (IsTextCode(Code)) return 2;
    return Code == 'P' ? 1 : 0;
}

bool CircleFrom3Points(TDblPoint& Start, TDblPoint& End, TDblPoint Through, TDblPoint& Centre, double& Radius) {
    auto same = [](TDblPoint a, TDblPoint b) {
        return std::lround(a.X) == std::lround(b.X) && std::lround(a.Y) == std::lround(b.Y);
    };
    if (same(Start, End) || same(Start, Through) || same(End, Through)) return false;
    const double cx = End.X - Start.X, cy = End.Y - Start.Y;
    const double chord = std::hypot(cx, cy);
    if (chord == 0) return false;
    // Positive: Through lies to the left of Start->End on a y-down plane, the side that
    // the clockwise arc takes.
    const double cross = cx * (Through.Y - Start.Y) - cy * (Through.X - Start.X);
    // cross / chord is the signed distance of Through from the line Start-End; close to zero the
    // radius would grow without bound.
    if (std::abs(cross / chord) < 0.5) return false;
    const double ax = Start.X, ay = Start.Y, bx = End.X, by = End.Y, tx = Through.X, ty = Through.Y;
    const double d = 2 * (ax * (by - ty) + bx * (ty - ay) + tx * (ay - by));
    if (d == 0) return false;
    const double a2 = ax * ax + ay * ay, b2 = bx * bx + by * by, t2 = tx * tx + ty * ty;
    // The point at equal distance from the three, by the circumcentre formula. For Start (0,0),
    // End (2,0) and Through (1,1), d is 4, the centre (1,0) and the radius 1.
    Centre = {(a2 * (by - ty) + b2 * (ty - ay) + t2 * (ay - by)) / d,
              (a2 * (tx - bx) + b2 * (ax - tx) + t2 * (bx - ax)) / d};
    Radius = std::hypot(ax - Centre.X, ay - Centre.Y);
    // With Through at (1,-1) in that example cross is -2, and the ends change places so that the
    // anticlockwise arc from Start to End passes Through. Callers that need the recorded order
    // must keep their own copies.
    if (cross < 0) std::swap(Start, End);
    return true;
}

double ArcAngle(TDblPoint P, TDblPoint Centre) {
    // The y difference is negated for the y-down plane: a point straight above the centre gives
    // pi/2, one straight below gives 3 pi/2 after the full turn is added.
    const double a = std::atan2(-(P.Y - Centre.Y), P.X - Centre.X);
    return a < 0 ? a + 2 * std::numbers::pi : a;
}

TDrawParts::TDrawParts() { ApplyDxfPens(); }

TDrawParts::~TDrawParts() = default;

void TDrawParts::PrepareCanvas(vcl::TCanvas* Canvas, int Mode, double Left, double Top, double Right,
                               double Bottom) {
    if (!FOwnCanvas) FOwnCanvas = std::make_unique<TExtCanvas>();
    FOwnCanvas->SetOutputCanvas(Mode == 1 && PlotterOutput ? nullptr : Canvas);
    PrepareExtCanvas(FOwnCanvas.get(), Mode, Left, Top, Right, Bottom);
}

double TDrawParts::CellUnit() const { return PlotterOutput ? 1016 : 1440; }

// The canvas is borrowed, not owned, and must outlive its use here. In modes other than 1 the box
// is taken as given and the canvas units are left alone.
void TDrawParts::PrepareExtCanvas(TExtCanvas* Canvas, int Mode, double Left, double Top, double Right,
                                  double Bottom) {
    FCanvas = Canvas;
    UnitMode = Mode;
    if (Mode == 1) {
        // Cells count from 1, so 1 is taken off: Left 11 becomes 10, which is 1 inch and an origin
        // of 1440 units, or 1016 for the plotter.
        BoxLeft = Left - 1;
        BoxTop = Top - 1;
        BoxRight = Right - 1;
        BoxBottom = Bottom - 1;
        BoxOriginX = BoxLeft / 10 * CellUnit();
        BoxOriginY = BoxTop / 6 * CellUnit();
        Canvas->SetUnits(PlotterOutput ? 5 : 2);
        return;
    }
    BoxLeft = Left;
    BoxTop = Top;
    BoxRight = Right;
    BoxBottom = Bottom;
    BoxOriginX = BoxLeft;
    BoxOriginY = BoxTop;
}

std::string TDrawParts::LineAt(int Index) const {
    return Index >= 1 && Index <= DrawLines.Count() ? DrawLines[Index - 1] : std::string();
}

std::string TDrawParts::ContinuationValue(int Index) const {
    const std::string line = LineAt(Index);
    return line.size() > 1 ? line.substr(1) : std::string();
}

// Copies Lines to Dest with group records replaced by the lines the event adds. Lines added by the
// event are not expanded again, so a handler with nested groups must resolve them itself. Dest
// must not be Lines, as it is cleared first.
void TDrawParts::ExpandLines(vcl::TStringList& Dest) {
    Dest.Clear();
    const int n = Lines.Count();
    for (int i = 0; i < n; ++i) {
        const std::string& line = Lines.Strings(i);
        const char code = line.empty() ? '\0' : line[0];
        if (code == 'F') {
            const int before = Dest.Count();
            if (OnExpandGroup) OnExpandGroup(this, ReadN5(line, 2), GroupFrame(line), &Dest, ReadN5(line, 7));
            if (Dest.Count() == before) Dest.Add(line);
            continue;
        }
        Dest.Add(line);
        // Continuations are copied unread: a continuation line beginning with F would otherwise be
        // taken for a group.
        for (int k = 0; k < FigureContinuations(code) && i + 1 < n; ++k) Dest.Add(Lines.Strings(++i));
    }
}

TDblPoint TDrawParts::Point(const std::string& Line, int Column) const {
    return {ReadLength(Line, Column) + OffsetX, ReadLength(Line, Column + 5) + OffsetY};
}

// Loads the state that painting a record relies on, from columns that differ by kind of record.
// Needs the canvas, and raises on a malformed decimal or hex field, with the fields before it
// already applied.
void TDrawParts::ApplyAttributes(const std::string& Line) {
    const char code = Line.empty() ? '\0' : Line[0];
    switch (code) {
    case 'T':
    case 'U':
    case 't':
        // Stored in ten-thousandths of a radian: 15708 is 1.5708, a quarter turn.
        TextAngle = ReadN5(Line, 2) / 10000.0;
        TextFlags = ReadHexDigit(Line, 7) * 16 + ReadHexDigit(Line, 8);
        Font.Height = FontHeightOf(ReadN5(Line, 9));
        Font.Color = ReadColour(Line, 14);
        FCanvas->TextHeight = Font.Height;
        FCanvas->UpdateFontHeight();
        if (ColorMode >= 1 && ColorMode <= 3) Font.Color = 0;
        FCanvas->TextColor = Font.Color;
        FCanvas->TextBack = vcl::clNone;
        return;
    case 'N':
        Font.Height = FontHeightOf(ReadN5(Line, 2));
        Font.Color = ReadColour(Line, 7);
        FCanvas->TextHeight = Font.Height;
        FCanvas->UpdateFontHeight();
        FCanvas->TextColor = Font.Color;
        FCanvas->TextBack = vcl::clNone;
        SetPenStyle(ReadColour(Line, 14), ReadDecimal(Line, 12, 2), R2_COPYPEN,
                    LineKindPattern(ReadDecimal(Line, 19, 1)));
        FillOn = ReadDecimal(Line, 20, 2);
        SetBrushColor(ReadColour(Line, 22), FillOn == 0 ? vcl::bsClear : FillKindBrush(ReadDecimal(Line, 27, 1)));
        return;
    case 'F':
        GroupNo = ReadN5(Line, 2);
        GroupSubNo = ReadN5(Line, 7);
        return;
    case '$':
    case 'P':
        return;
    default:
        break;
    }
    SetPenStyle(ReadColour(Line, 4), ReadDecimal(Line, 2, 2), R2_COPYPEN, LineKindPattern(ReadDecimal(Line, 9, 1)));
    FillOn = ReadDecimal(Line, 10, 2);
    SetBrushColor(ReadColour(Line, 12), FillOn == 0 ? vcl::bsClear : FillKindBrush(ReadDecimal(Line, 17, 1)));
    Arrow.SetStyle(ReadHexDigit(Line, 18));
    Arrow.Switch = Arrow.Style() > 0;
    Arrow.SetLength(ReadN5(Line, 19));
    Arrow.SetAngle(ReadN5(Line, 24) / 10000.0);
    Arrow.Paint = ReadDecimal(Line, 29, 2) != 0;
}

COLORREF TDrawParts::ToGrey(COLORREF Colour) {
    const int r = Colour & 0xFF, g = (Colour >> 8) & 0xFF, b = (Colour >> 16) & 0xFF;
    // Midpoint of the strongest and weakest channel, repeated in the three bytes: pure red has 255
    // and 0, giving 127 and 0x7F7F7F.
    const int grey = (std::max({r, g, b}) + std::min({r, g, b})) / 2;
    return static_cast<COLORREF>(grey * 0x010101);
}

void TDrawParts::SetPenStyle(COLORREF Colour, int Width, int Mode, std::uint32_t Pattern) {
    if (ColorMode == 1) Colour = ToGrey(Colour);
    else if ((ColorMode == 2 || ColorMode == 3) && Colour != 0xFFFFFF) Colour = 0;
    FCanvas->SetPen(Colour, Width, Mode, Pattern);
    Pen.Color = Colour;
    Pen.Width = Width;
    Pen.Mode = Mode;
    switch (Pattern) {
    case 0: Pen.Style = vcl::psClear; break;
    case 0xF0F0F0F0u: Pen.Style = vcl::psDot; break;
    case 0xFE38FE38u: Pen.Style = vcl::psDashDot; break;
    case 0xFF00FF00u: Pen.Style = vcl::psDash; break;
    case 0xFFFFFFFFu: Pen.Style = vcl::psSolid; break;
    default: Pen.Style = vcl::psDashDotDot; break;
    }
}

// A clear brush stays clear in each mode. Mode 1 greys the colour, mode 2 makes a visible fill
// solid white, and mode 3 turns hatches to solid white but solid colours other than white to mid
// grey.
void TDrawParts::SetBrushColor(COLORREF Colour, vcl::TBrushStyle Style) {
    if (ColorMode == 1) {
        Colour = ToGrey(Colour);
    } else if (ColorMode == 2) {
        if (Style != vcl::bsClear) {
            Colour = 0xFFFFFF;
            Style = vcl::bsSolid;
        }
    } else if (ColorMode == 3) {
        if (Style != vcl::bsSolid && Style != vcl::bsClear) {
            Colour = 0xFFFFFF;
            Style = vcl::bsSolid;
        } else if (Style == vcl::bsSolid && Colour != 0xFFFFFF) {
            Colour = 0x808080;
        }
    }
    FCanvas->SetFill(Colour, Style);
    Brush.Color = Colour;
    Brush.Style = Style;
}

void TDrawParts::ApplyDxfPens() {
    if (!EnsureCadViewer()) return;
    // Viewer pens 1 to 15 take the DXF table's entries 0 to 14, pen 0 entry 6 again.
    for (int i = 0; i < kCadViewerPens; ++i) {
        const TDxfPen& entry = DxfPens[i < 15 ? i : 6];
        COLORREF colour = static_cast<COLORREF>(entry.Color);
        if (ColorMode == 1) colour = ToGrey(colour);
        else if (ColorMode == 2 || ColorMode == 3) colour = 0;
        SetViewerPen(i < 15 ? i + 1 : 0, colour, entry.Width);
    }
}

void TDrawParts::SetExtents(const TDblPoint& Min, const TDblPoint& Max) {
    OriginX = Min.X;
    OriginY = Min.Y;
    ExtentWidth = Max.X - Min.X;
    ExtentHeight = Max.Y - Min.Y;
}

void TDrawParts::CalcExtents() {
    TDblPoint min, max;
    GetExtents(min, max);
    SetExtents(min, max);
}

// Measures DrawLines as they stand, expanding Lines only when the list is empty. Text records go
// through ApplyAttributes and the canvas font, so a canvas must be attached and the current font
// and text state change.
void TDrawParts::GetExtents(TDblPoint& Min, TDblPoint& Max) {
    if (DrawLines.Count() == 0) ExpandLines(DrawLines);
    TExtentBox box;
    // The extents are wanted in the figure's own coordinates, so the offsets of an earlier fit
    // must not shift them.
    const double savedX = OffsetX, savedY = OffsetY;
    OffsetX = OffsetY = 0;
    const int n = DrawLines.Count();
    for (int i = 0; i < n;) {
        const std::string line = DrawLines[i];
        const char code = line.empty() ? '\0' : line[0];
        try {
            switch (code) {
            case 'L':
            case 'B':
            case 'S': {
                // A short white first record, such as a two-point one of 50 characters, does not
                // widen the extents, though it is still painted.
                if (i == 0 && line.size() <= 51 && ReadColour(line, 4) == 0xFFFFFF) break;
                // A point takes 10 characters from column 31: 60 characters give 29 / 10 + 1 = 3
                // points. The cast to int keeps a short line from wrapping to a huge count.
                const int count = (static_cast<int>(line.size()) - 31) / 10 + 1;
                for (int k = 0; k < count; ++k) box.Add(Point(line, 31 + 10 * k));
                break;
            }
            case 'C': {
                const TDblPoint c = Point(line, 31), p = Point(line, 41);
                const double r = std::hypot(p.X - c.X, p.Y - c.Y);
                box.Add({c.X - r, c.Y - r});
                box.Add({c.X + r, c.Y + r});
                break;
            }
            case 'E': {
                const TDblPoint c = Point(line, 31);
                const double rx = ReadLength(line, 41), ry = ReadLength(line, 46);
                // The corners of the enclosing rectangle are turned with the ellipse, so a turned
                // ellipse may get a box wider than itself.
                const double a = ReadN5(line, 51) / 10000.0, ca = std::cos(a), sa = std::sin(a);
                for (int sx : {-1, 1})
                    for (int sy : {-1, 1}) {
                        const double x = sx * rx, y = sy * ry;
                        box.Add({c.X + x * ca - y * sa, c.Y - (x * sa + y * ca)});
                    }
                break;
            }
            case 'm': box.AddCross(Point(line, 31), ReadLength(line, 41)); break;
            case 'c':
            case 'x':
            // These keep their output size at any scale, and the scale is not fixed until the fit,
            // so just the anchor point counts.
            case 't': box.Add(Point(line, code == 't' ? 19 : 31)); break;
            case 'A': {
                TDblPoint s = Point(line, 31), e = Point(line, 41), c;
                double r;
                box.Add(s);
                box.Add(e);
                if (CircleFrom3Points(s, e, Point(line, 51), c, r))
                    box.AddQuadrants(c, r, ArcAngle(s, c), ArcAngle(e, c));
                break;
            }
            case 'a': {
                const TDblPoint c = Point(line, 31);
                const double r = ReadLength(line, 41);
                const double s = ReadN5(line, 46) / 360000.0 / 180 * std::numbers::pi;
                const double e = ReadN5(line, 51) / 360000.0 / 180 * std::numbers::pi;
                box.AddQuadrants(c, r, s, e);
                box.Add({c.X + r * std::cos(s), c.Y - r * std::sin(s)});
                box.Add({c.X + r * std::cos(e), c.Y - r * std::sin(e)});
                break;
            }
            case 'T':
            case 'U': {
                // Must precede TextBox, which uses the angle, flags and font height set here.
                ApplyAttributes(line);
                TDblPoint corners[4];
                // i counts from 0 and the helper from 1, so the record is i + 1, its face i + 2
                // and its text i + 3.
                TextBox(code, line, ContinuationValue(i + 2), ContinuationValue(i + 3), corners);
                for (const TDblPoint& p : corners) box.Add(p);
                break;
            }
            case 'N': {
                ApplyAttributes(line);
                ApplyTextFont(code, ContinuationValue(i + 2));
                box.AddCross(Point(line, 28), std::abs(FCanvas->TextHeight) * std::sqrt(13.0) / 4);
                break;
            }
            case 'P': {
                const TDblPoint a = Point(line, 2), b = Point(line, 12);
                box.Add(a);
                box.Add(b);
                box.Add({a.X, b.Y});
                box.Add({b.X, a.Y});
                break;
            }
            default: break;
            }
        } catch (const vcl::Exception&) {
            // A malformed record widens nothing.
        }
        i += 1 + FigureContinuations(code);
    }
    OffsetX = savedX;
    OffsetY = savedY;
    Min = box.Min;
    Max = box.Max;
}

void TDrawParts::FitToBox() {
    if (DrawLines.Count() == 0) ExpandLines(DrawLines);
    if (DrawLines.Count() == 0) return;
    // Zero width or height would leave the fit without a size, so the figure is measured; a paper
    // size of 0 thus leads to the same as FitToExtents.
    if (ExtentWidth == 0 || ExtentHeight == 0) CalcExtents();
    double w = BoxRight - BoxLeft, h = BoxBottom - BoxTop;
    if (UnitMode == 1) {
        w = w / 10 * CellUnit();
        h = h / 6 * CellUnit();
    }
    const TBoxFit fit = FitExtentsInBox(w, h, BoxOriginX, BoxOriginY, OriginX, OriginY, ExtentWidth, ExtentHeight);
    OffsetX = fit.OffsetX;
    OffsetY = fit.OffsetY;
    FCanvas->SetScale(Scale * fit.Factor);
}

void TDrawParts::Draw() {
    // The scale left by an earlier fit must go before the background is painted and texts are
    // measured.
    FCanvas->SetScale(1.0);
    ExpandLines(DrawLines);
    if (ClearBackground && !PlotterOutput) {
        FCanvas->SetPen(0xFFFFFF, 3, R2_COPYPEN, 0xFFFFFFFFu);
        FCanvas->SetFill(0xFFFFFF, vcl::bsSolid);
        FCanvas->Rectangle(BoxLeft, BoxTop, BoxRight, BoxBottom);
    }
    FCanvas->SetPen(0, 1, R2_COPYPEN, 0xFFFFFFFFu);
    FCanvas->SetFill(0xFFFFFF, vcl::bsClear);
    FCanvas->ResetAttributes();
    // The paper size is the default; FitToExtents replaces it with the measured figure, and
    // ExternalExtents leaves the caller's values in place.
    if (!ExternalExtents) {
        OriginX = OriginY = 0;
        ExtentWidth = PaperWidth;
        ExtentHeight = PaperHeight;
        if (FitToExtents) CalcExtents();
    }
    FitToBox();
    ApplyDxfPens();
    for (int i = 1; i <= DrawLines.Count();) {
        const std::string line = DrawLines[i - 1];
        const char code = line.empty() ? '\0' : line[0];
        if (code == 'F') {
            if (OnGroupFrame) {
                const TFigureFrame raw = GroupFrame(line);
                // Undoes the user's Scale for the handler, rounding first: 101.4 at Scale 2 gives
                // 101 / 2 = 50.5. The fit offsets are not included.
                auto scaled = [&](double v) { return RoundHalfEven(v) / Scale; };
                OnGroupFrame(this, ReadN5(line, 2),
                             {scaled(raw.Left), scaled(raw.Top), scaled(raw.Right), scaled(raw.Bottom)},
                             ReadN5(line, 7));
            }
        } else {
            try {
                DrawRecord(i);
            } catch (const vcl::Exception&) {
                // A malformed record is left out; the rest of the figure still draws.
            }
        }
        i += 1 + FigureContinuations(code);
    }
}
