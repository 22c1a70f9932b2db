// How each figure record is painted.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <numbers>

#include "desktop/common/graphics/curve_pos.h"
#include "desktop/common/graphics/ext_canvas.h"
#include "desktop/common/graphics/preview_graphic.h"
#include "desktop/photocheck/draw_parts.h"
#include "platform/text/text.h"
#include "platform/vcl/picture_graphics.h"
#include "platform/vcl/rtl/convert.h"
#include "platform/vcl/rtl/text_functions.h"
#include "platform/vcl/rtl/exceptions.h"
#include "platform/vcl/rtl/file_io.h"
#include "platform/vcl/rtl/file_names.h"

namespace vcl = platform::vcl;

namespace {

constexpr double kPi = std::numbers::pi;
// The canvas takes at most this many points in one call.
constexpr size_t kMaxCanvasPoints = 2048;

// 360000 units make a degree: 32400000 is 90 degrees, returned as pi/2.
double Angle360k(std::int32_t Value) { return Value / 360000.0 / 180 * kPi; }

TDblPoint Rotated(TDblPoint Offset, double Angle) {
    const double c = std::cos(Angle), s = std::sin(Angle);
    return {Offset.X * c - Offset.Y * s, Offset.X * s + Offset.Y * c};
}

bool Differs(TDblPoint A, TDblPoint B) { return A.X != B.X || A.Y != B.Y; }


// The four parts of a text with separated digits: the text, its non-digits, blanks,
// its digits.
std::string FourPartText(const std::string& Text) {
    // The parts have equal length, so characters keep their places: A1 becomes "A1", "A ", two
    // blanks, " 1".
    std::string nonDigits = Text, digits = Text;
    for (size_t i = 0; i < Text.size(); ++i) {
        if (platform::text::IsLeadByte(static_cast<unsigned char>(Text[i])) && i + 1 < Text.size()) {
            // Both bytes of a double-byte character count as non-digit; the trail byte is skipped,
            // as it could look like a character of its own.
            digits[i] = digits[i + 1] = ' ';
            ++i;
            continue;
        }
        const bool digit = std::isdigit(static_cast<unsigned char>(Text[i])) != 0;
        (digit ? nonDigits[i] : digits[i]) = ' ';
    }
    return Text + nonDigits + std::string(Text.size(), ' ') + digits;
}

}  // namespace

void TDrawParts::Polyline(const std::vector<TDblPoint>& Points) {
    if (Points.size() <= kMaxCanvasPoints) {
        FCanvas->Polyline(Points);
        return;
    }
    // Consecutive pieces share their end points so the line stays unbroken.
    for (size_t from = 0; from + 1 < Points.size(); from += kMaxCanvasPoints - 1) {
        // 3000 points give a piece of 2048 and, starting at index 2047, one of 953. The loop
        // condition leaves no piece of a single point.
        const size_t count = std::min(kMaxCanvasPoints, Points.size() - from);
        FCanvas->Polyline(std::span<const TDblPoint>(Points.data() + from, count));
    }
}

// A and D are the tips; B and C give only the direction of the line there. Style bits 1 and 2
// choose the wings at the start, 4 and 8 those at the end. The fill is put back but the pen stays
// solid, so arrows come last in a record.
void TDrawParts::DrawArrows(TDblPoint A, TDblPoint B, TDblPoint C, TDblPoint D) {
    if (!Arrow.Switch) return;
    const COLORREF savedFill = FCanvas->FillColor;
    const vcl::TBrushStyle savedStyle = FCanvas->FillStyle;
    FCanvas->SetPen(Pen.Color, Pen.Width, R2_COPYPEN, 0xFFFFFFFFu);
    FCanvas->SetFill(Pen.Color, Arrow.Paint ? vcl::bsSolid : vcl::bsClear);
    const int style = Arrow.Style();
    auto wings = [&](TDblPoint tip, TDblPoint next, double sign1, int bitA, int bitB) {
        // The direction runs from the tip back into the line. At the end of the line it is
        // reversed, and sign1 -1 makes up for that, so bits 1 and 4 choose the same side of a
        // straight line.
        const double theta = std::atan2(next.Y - tip.Y, next.X - tip.X);
        TDblPoint w1{tip.X + Arrow.Length() * std::cos(theta - sign1 * Arrow.Angle()),
                     tip.Y + Arrow.Length() * std::sin(theta - sign1 * Arrow.Angle())};
        TDblPoint w2{tip.X + Arrow.Length() * std::cos(theta + sign1 * Arrow.Angle()),
                     tip.Y + Arrow.Length() * std::sin(theta + sign1 * Arrow.Angle())};
        if (Arrow.Paint) {
            // In a painted arrow a missing wing moves to the middle between both wings, on the
            // line itself, which leaves half a head. Both cannot be missing, as the calls below
            // test for either bit.
            if (!(style & bitA)) w1 = {(w1.X + w2.X) / 2, (w1.Y + w2.Y) / 2};
            if (!(style & bitB)) w2 = {(w2.X + w1.X) / 2, (w2.Y + w1.Y) / 2};
        } else {
            if (!(style & bitA)) w1 = w2;
            if (!(style & bitB)) w2 = w1;
        }
        const TDblPoint path[3] = {w1, tip, w2};
        FCanvas->Polyline(path);
    };
    if (style & 3) wings(A, B, 1, 1, 2);
    if (style & 12) wings(D, C, -1, 4, 8);
    FCanvas->SetFill(savedFill, savedStyle);
}

// A malformed field raises; Draw catches it, other callers must do so themselves. The index must
// be that of a record, not of a continuation line.
void TDrawParts::DrawRecord(int Index) {
    if (DrawLines.Count() < Index) ExpandLines(DrawLines);
    const std::string line = LineAt(Index);
    if (line.empty() || line[0] == '$') return;
    ApplyAttributes(line);
    const char code = line[0];
    switch (code) {
    case 'L':
    case 'B':
    case 'S': PaintPoints(code, line); break;
    case 'C': {
        const TDblPoint c = Point(line, 31), p = Point(line, 41);
        FCanvas->Circle(c.X, c.Y, std::hypot(p.X - c.X, p.Y - c.Y));
        break;
    }
    case 'E': {
        const TDblPoint c = Point(line, 31);
        const double rx = ReadLength(line, 41), ry = ReadLength(line, 46);
        if (rx * ry * FCanvas->Scale >= 1) FCanvas->Ellipse(c.X, c.Y, rx, ry, ReadN5(line, 51) / 10000.0);
        break;
    }
    case 'A': PaintArc3(line); break;
    case 'a': PaintArcByCentre(line); break;
    case 'c': {
        const TDblPoint c = Point(line, 31);
        // Dividing by the scale cancels it, so the radius is the same on the output at any fit;
        // the x mark below does likewise.
        FCanvas->Circle(c.X, c.Y, ReadN5(line, 41) / FCanvas->Scale);
        break;
    }
    case 'x': {
        const TDblPoint c = Point(line, 31);
        const double s = ReadN5(line, 41) / FCanvas->Scale;
        FCanvas->Line(c.X - s, c.Y - s, c.X + s, c.Y + s);
        FCanvas->Line(c.X - s, c.Y + s, c.X + s, c.Y - s);
        break;
    }
    case 'm': PaintMark(line); break;
    case 'T':
    case 'U':
    case 't': PaintText(code, Index); break;
    case 'N': PaintNote(Index); break;
    case 'P': PaintPicture(Index); break;
    default: break;
    }
}

void TDrawParts::PaintPoints(char Code, const std::string& Line) {
    const int count = (static_cast<int>(Line.size()) - 31) / 10 + 1;
    std::vector<TDblPoint> points;
    points.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int k = 0; k < count; ++k) points.push_back(Point(Line, 31 + 10 * k));
    if (points.empty()) return;
    if (Code == 'L') {
        Polyline(points);
        if (points.size() >= 2) DrawArrows(points[0], points[1], points[points.size() - 2], points.back());
        return;
    }
    if (Code == 'B') {
        // The canvas fills a path whose ends meet.
        if (Differs(points.front(), points.back())) points.push_back(points.front());
        Polyline(points);
        return;
    }
    // Points closer than 1 to the last kept one on both axes are dropped: after (0,0), (0.5,0.9)
    // goes and (1,0) stays.
    std::vector<TDblPoint> kept;
    for (const TDblPoint& p : points)
        if (kept.empty() || std::abs(p.X - kept.back().X) >= 1 || std::abs(p.Y - kept.back().Y) >= 1)
            kept.push_back(p);
    if (kept.size() < 2) return;
    FCanvas->Spline(kept);
    if (!Arrow.Switch) return;
    // The arrows follow the curve the canvas drew, whose points are device units.
    std::vector<POINT> dev(kept.size());
    // The spline is stepped through in device units and the points are divided by the factors to
    // return to canvas units, where DrawArrows works.
    for (size_t i = 0; i < kept.size(); ++i) dev[i] = {FCanvas->DevX(kept[i].X), FCanvas->DevY(kept[i].Y)};
    TSplinePos pos;
    pos.Init(dev);
    std::vector<TDblPoint> curve{{pos.Pos.x / FCanvas->FactorX, pos.Pos.y / FCanvas->FactorY}};
    while (pos.Next()) curve.push_back({pos.Pos.x / FCanvas->FactorX, pos.Pos.y / FCanvas->FactorY});
    const TDblPoint a = curve.front(), d = curve.back();
    // Steps in whole device units may repeat an end point, and two equal points have no direction.
    // The nearest differing point from each end is taken; if there is none, b and c stay equal to
    // the ends.
    TDblPoint b = a, c = d;
    for (const TDblPoint& p : curve)
        if (Differs(p, a)) {
            b = p;
            break;
        }
    for (auto it = curve.rbegin(); it != curve.rend(); ++it)
        if (Differs(*it, d)) {
            c = *it;
            break;
        }
    DrawArrows(a, b, c, d);
}

void TDrawParts::PaintArc3(const std::string& Line) {
    const TDblPoint p1 = Point(Line, 31), p2 = Point(Line, 41);
    TDblPoint s = p1, e = p2, centre;
    double r = 0;
    if (!CircleFrom3Points(s, e, Point(Line, 51), centre, r)) {
        FCanvas->Line(p1.X, p1.Y, p2.X, p2.Y);
        DrawArrows(p1, p2, p1, p2);
        return;
    }
    FCanvas->Arc(centre.X, centre.Y, r, ArcAngle(s, centre), ArcAngle(e, centre));
    // Points on the tangents: b lies ahead of s and c behind e, going anticlockwise. For s at
    // (5,0) from the centre b is at (5,-5), straight up.
    const TDblPoint b{s.X + (s.Y - centre.Y), s.Y - (s.X - centre.X)};
    const TDblPoint c{e.X - (e.Y - centre.Y), e.Y + (e.X - centre.X)};
    // If the ends were swapped, the arrows are handed over in recorded order, so the start bits
    // still belong to the record's first point.
    const bool swapped = std::abs(s.X - p2.X) < 1e-10 && std::abs(s.Y - p2.Y) < 1e-10;
    if (swapped) DrawArrows(e, c, b, s);
    else DrawArrows(s, b, c, e);
}

void TDrawParts::PaintArcByCentre(const std::string& Line) {
    const TDblPoint centre = Point(Line, 31);
    const double r = ReadLength(Line, 41);
    const double start = Angle360k(ReadN5(Line, 46)), end = Angle360k(ReadN5(Line, 51));
    const bool clockwise = Line.size() >= 56 && Line[55] == 'R';
    // The sign of the sweep is the direction, so a full turn is added or taken off: 350 to 10
    // degrees gives -340, then 20 anticlockwise. Equal angles give a sweep of 0.
    double sweep = end - start;
    if (!clockwise && sweep < 0) sweep += 2 * kPi;
    if (clockwise && sweep > 0) sweep -= 2 * kPi;
    FCanvas->ArcSweep(centre.X, centre.Y, r, start, sweep);
    const TDblPoint s{centre.X + r * std::cos(start), centre.Y - r * std::sin(start)};
    const TDblPoint e{centre.X + r * std::cos(end), centre.Y - r * std::sin(end)};
    const TDblPoint b{s.X + (s.Y - centre.Y), s.Y - (s.X - centre.X)};
    const TDblPoint c{e.X - (e.Y - centre.Y), e.Y + (e.X - centre.X)};
    DrawArrows(s, b, c, e);
}

// Paints the outline of the chosen kind with the record's pen, then a centre dot. Kind 1 is the
// dot alone, kind 7 has no dot, and a kind above 7 draws nothing.
void TDrawParts::PaintMark(const std::string& Line) {
    const TDblPoint p = Point(Line, 31);
    const double s = ReadLength(Line, 41);
    int kind = ReadN5(Line, 46);
    if (kind < 1) kind = DefaultMarkKind;
    const double x = p.X, y = p.Y, q = s / 5;
    auto closed = [&](std::initializer_list<TDblPoint> corners) {
        std::vector<TDblPoint> path(corners);
        path.push_back(path.front());
        FCanvas->Polyline(path);
    };
    switch (kind) {
    case 2:
        FCanvas->Line(x - q, y, x - s, y);
        FCanvas->Line(x + q, y, x + s, y);
        FCanvas->Line(x, y - q, x, y - s);
        FCanvas->Line(x, y + q, x, y + s);
        break;
    case 3:
        for (int sx : {-1, 1})
            for (int sy : {-1, 1}) FCanvas->Line(x + sx * q, y + sy * q, x + sx * s, y + sy * s);
        break;
    case 4: FCanvas->Circle(x, y, s); break;
    case 5: closed({{x - s, y - s}, {x + s, y - s}, {x + s, y + s}, {x - s, y + s}}); break;
    case 6: {
        const double h = s * std::sqrt(3.0) / 2;
        closed({{x, y - s}, {x + h, y + s / 2}, {x - h, y + s / 2}});
        break;
    }
    case 7:
        closed({{x - s, y - s}, {x + s, y - s}, {x + s, y + s}, {x - s, y + s}});
        FCanvas->Line(x - s, y, x + s, y);
        FCanvas->Line(x, y - s, x, y + s);
        break;
    default: break;
    }
    FCanvas->SetPen(Pen.Color, 1, R2_COPYPEN, 0xFFFFFFFFu);
    FCanvas->SetFill(Pen.Color, vcl::bsSolid);
    if (kind >= 1 && kind <= 6) {
        const double k = FCanvas->FactorX;
        // The dot is a tenth of s but held between 1.1 and 5 device units: with s 100, factor 0.02
        // gives 0.2, raised to 1.1, and factor 1 gives 10, cut to 5.
        double r = s / 10;
        if (r * k < 1.1) r = 1.1 / k;
        else if (r * k > 5) r = 5 / k;
        FCanvas->Circle(x, y, r);
    }
}

// Font.Height must have been set by ApplyAttributes before. For t the height is divided by the
// scale, so the text keeps its output size however the figure is fitted.
void TDrawParts::ApplyTextFont(char Code, const std::string& Face) {
    const std::string name = UseFixedFont ? FixedFontName : Face;
    Font.Name = name;
    std::strncpy(FCanvas->LogFont.lfFaceName, name.c_str(), LF_FACESIZE - 1);
    FCanvas->LogFont.lfFaceName[LF_FACESIZE - 1] = '\0';
    FCanvas->FontDirty = true;
    FCanvas->TextHeight = Code == 't' ? Font.Height / FCanvas->Scale : Font.Height;
    FCanvas->UpdateFontHeight();
}

// Finds the background for a text by its trimmed content in TextColors; a text not listed or a
// value that is no number gives none. With an empty list the canvas colours are left as they are.
void TDrawParts::ApplyTextColours(const std::string& Text) {
    if (ColorMode >= 1 && ColorMode <= 3) Font.Color = 0;
    if (TextColors.Count() == 0) return;
    FCanvas->TextColor = Font.Color;
    std::int32_t back = 0;
    const int at = TextColors.IndexOfName(vcl::Trim(Text));
    FCanvas->TextBack = at >= 0 && vcl::TryStrToInt(TextColors.GetValueFromIndex(at), back)
                            ? static_cast<COLORREF>(back)
                            : vcl::clNone;
}

// Measures the text on the canvas, places the box round the anchor by the alignment flags, then
// turns it about the anchor. The canvas font and angle are changed on the way.
void TDrawParts::TextBox(char Code, const std::string& Line, const std::string& Face, const std::string& Text,
                         TDblPoint Corners[4]) {
    ApplyTextFont(Code, Face);
    FCanvas->SetAngle(TextAngle * 180 / kPi);
    const TDblPoint p = Point(Line, 19);
    const bool boxed = Line.size() > 32;
    const double boxWidth = boxed ? ReadLength(Line, 29) : 0;
    TDblPoint size{0, 0};
    const double values[3] = {p.X, p.Y, static_cast<double>(TextFlags | 0x200)};
    FCanvas->TextOut(values, size, Text);
    const double w = boxed ? boxWidth : size.X, h = size.Y;
    TDblPoint d{0, 0};
    // d.Y is the lower edge: with no vertical flag the box stands on the anchor, 0x20 centres it
    // and 0x40 hangs it below. A 40 by 10 text with flags 0x21 runs from (-20,5) to (20,-5).
    if (TextFlags & 1) d.X = -w / 2;
    if (TextFlags & 2) d.X = -w;
    if (TextFlags & 0x20) d.Y = h / 2;
    if (TextFlags & 0x40) d.Y = h;
    // With a given width and neither bit 4 nor 8 set, the box starts at the anchor whatever flags
    // 1 and 2 say.
    if (boxed && !(TextFlags & 12)) d.X = 0;
    const TDblPoint offsets[4] = {d, {d.X, d.Y - h}, {d.X + w, d.Y - h}, {d.X + w, d.Y}};
    for (int i = 0; i < 4; ++i) {
        const TDblPoint t = Rotated(offsets[i], -TextAngle);
        Corners[i] = {p.X + t.X, p.Y + t.Y};
    }
}

void TDrawParts::PaintText(char Code, int Index) {
    const std::string line = LineAt(Index);
    ApplyTextFont(Code, ContinuationValue(Index + 1));
    FCanvas->SetAngle(TextAngle * 180 / kPi);
    std::string text = ContinuationValue(Index + 2);
    const TDblPoint p = Point(line, 19);
    const bool boxed = line.size() > 32;
    if (!DrawTexts) {
        FCanvas->SetPen(Font.Color, 1, R2_COPYPEN, 0xFFFFFFFFu);
        FCanvas->SetFill(Font.Color, vcl::bsClear);
        TDblPoint corners[4];
        TextBox(Code, line, ContinuationValue(Index + 1), text, corners);
        const std::vector<TDblPoint> outline{corners[0], corners[1], corners[2], corners[3], corners[0]};
        FCanvas->Polyline(outline);
        return;
    }
    // Must run before the text is split for U, as the lookup needs the text as recorded.
    ApplyTextColours(text);
    int flags = TextFlags;
    if (Code == 'U') {
        text = FourPartText(text);
        flags |= 0x80;
    }
    TDblPoint size;
    if (boxed) {
        const double values[4] = {p.X, p.Y, ReadLength(line, 29), static_cast<double>(flags)};
        FCanvas->TextOut(values, size, text);
    } else {
        const double values[3] = {p.X, p.Y, static_cast<double>(flags)};
        FCanvas->TextOut(values, size, text);
    }
}

void TDrawParts::PaintNote(int Index) {
    const std::string line = LineAt(Index);
    ApplyTextFont('N', ContinuationValue(Index + 1));
    FCanvas->SetAngle(0);
    FCanvas->CharSpacing = 0;
    std::string text = ContinuationValue(Index + 2);
    const TDblPoint c = Point(line, 28);
    const int kind = line.size() >= 42 ? ReadN5(line, 38) : 0;
    // Half the diagonal of a text box 1.5 h wide and h high: for h 100, the root of 75 squared
    // plus 50 squared is 90.1, so the circle just encloses it.
    const double h = std::abs(FCanvas->TextHeight), q = h * std::sqrt(13.0) / 4;
    const double x = c.X, y = c.Y;
    auto closed = [&](std::initializer_list<TDblPoint> corners) {
        std::vector<TDblPoint> path(corners);
        path.push_back(path.front());
        FCanvas->Polyline(path);
    };
    switch (kind) {
    case 1: closed({{x - q, y - q}, {x + q, y - q}, {x, y + q}}); break;
    case 2: closed({{x - q, y + q}, {x + q, y + q}, {x, y - q}}); break;
    case 3: closed({{x - q, y - q}, {x + q, y - q}, {x + q, y + q}, {x - q, y + q}}); break;
    case 4: closed({{x, y - q}, {x + q, y}, {x, y + q}, {x - q, y}}); break;
    default: FCanvas->Circle(x, y, q); break;
    }
    if (!DrawTexts) return;
    ApplyTextColours(text);
    // Needed again: ApplyTextColours leaves TextColor alone when TextColors is empty, and
    // ApplyAttributes gave the canvas the recorded colour without regard to the colour mode.
    FCanvas->TextColor = Font.Color;
    double tx = x - 0.75 * h, ty = y, width = 1.5 * h;
    // Triangles and the diamond have less room: the text is h wide, and in a triangle moved 0.45 h
    // towards the broad side.
    if (kind == 1 || kind == 2 || kind == 4) {
        tx = x - h / 2;
        width = h;
        if (kind == 1) ty = y - 0.45 * h;
        if (kind == 2) ty = y + 0.45 * h;
    }
    // 33 is 1 + 0x20, centred across the width and on ty.
    const double values[4] = {tx, ty, width, 33};
    TDblPoint size;
    FCanvas->TextOut(values, size, text);
}

void TDrawParts::PaintPicture(int Index) {
    const std::string line = LineAt(Index);
    const TDblPoint a = Point(line, 2), b = Point(line, 12);
    if (!DrawPictures || PlotterOutput) {
        FCanvas->SetPen(0, 1, R2_COPYPEN, 0xFFFFFFFFu);
        FCanvas->SetFill(0xFFFFFF, vcl::bsClear);
        const std::vector<TDblPoint> sides{a, {b.X, a.Y}, b, {a.X, b.Y}, a};
        FCanvas->Polyline(sides);
        FCanvas->Line(a.X, a.Y, b.X, b.Y);
        FCanvas->Line(a.X, b.Y, b.X, a.Y);
        return;
    }
    const double k = FCanvas->FactorX;
    // The 1 is added because RECT excludes its right and bottom edges: 10 to 20 at factor 0.5
    // gives 5 to 11.
    const RECT rect{static_cast<LONG>(std::lround(a.X * k)), static_cast<LONG>(std::lround(a.Y * k)),
                    static_cast<LONG>(std::lround(b.X * k + 1)), static_cast<LONG>(std::lround(b.Y * k + 1))};
    std::string name = ContinuationValue(Index + 1);
    vcl::TPicture picture;
    try {
        std::string upper = name.size() >= 4 ? name.substr(name.size() - 4) : std::string();
        for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        if (upper == ".INB") {
            if (name.empty()) return;
            // A name ending in .INB holds one hex digit for the length, the inner name, then the
            // container: 5A.JPGP.INB gives A.JPG and P.INB. A first character that is no hex digit
            // raises, and the picture is left out.
            const int n = vcl::StrToInt("$" + name.substr(0, 1));
            const std::string inner = name.substr(1, static_cast<size_t>(n));
            std::string container = name.size() > static_cast<size_t>(n) + 1 ? name.substr(static_cast<size_t>(n) + 1) : "";
            // PictureFolder is joined without a separator, so it must end with one.
            if (!vcl::FileExists(container)) container = PictureFolder + vcl::ExtractFileName(container);
            picture.LoadFromFile(name.substr(0, 1) + inner + container);
        } else {
            if (!vcl::FileExists(name)) name = PictureFolder + vcl::ExtractFileName(name);
            LoadPictureSafe(name, &picture, true);
        }
        DrawJpegInRect(*FCanvas, rect, &picture);
    } catch (const vcl::Exception&) {
        // A picture that cannot be loaded or drawn is left out.
    }
}
