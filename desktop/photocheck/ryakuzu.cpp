#include "desktop/photocheck/ryakuzu.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>

#include "desktop/common/graphics/ext_canvas.h"
#include "desktop/photocheck/draw_parts.h"
#include "desktop/photocheck/draw_parts_tools.h"
#include "platform/vcl/picture_graphics.h"
#include "platform/vcl/rtl/convert.h"
#include "platform/vcl/rtl/text_functions.h"
#include "platform/vcl/rtl/exceptions.h"
#include "platform/vcl/rtl/file_io.h"
#include "platform/vcl/rtl/file_names.h"

namespace {

constexpr double kPi = std::numbers::pi;

// A whole drawing unit of the head file: the number / 100, truncated towards zero.
int ReadUnits(const std::string& Line, int Column) { return ReadN5(Line, Column) / 100; }



std::string WithoutFirst(const std::string& S) { return S.size() > 1 ? S.substr(1) : std::string(); }

// The direction of a T record's baseline from P1 to P2 (y running down).
double BaselineAngle(TDblPoint P1, TDblPoint P2) { return std::atan2(P2.Y - P1.Y, P2.X - P1.X); }

// The text box corners of a T record: P1, then up, across and down along its baseline.
void TextCorners(double Angle, TDblPoint P1, double W, double H, TDblPoint Corners[4]) {
    const double c = std::cos(Angle), s = std::sin(Angle);
    const TDblPoint offsets[4] = {{0, 0}, {0, -H}, {W, -H}, {W, 0}};
    for (int i = 0; i < 4; ++i)
        Corners[i] = {P1.X + offsets[i].X * c - offsets[i].Y * s, P1.Y + offsets[i].X * s + offsets[i].Y * c};
}

}  // namespace

std::string CompanionFile(const std::string& BaseName, const std::string& Extension) {
    std::string lower = Extension, upper = Extension;
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    for (const std::string& e : {Extension, lower, upper})
        if (vcl::FileExists(BaseName + "." + e)) return BaseName + "." + e;
    return BaseName + "." + Extension;
}

TRKZ::TRKZ() = default;
TRKZ::~TRKZ() = default;

void TRKZ::PrepareCanvas(vcl::TCanvas* Canvas, int Mode, int Left, int Top, int Right, int Bottom) {
    if (!FOwnCanvas) FOwnCanvas = std::make_unique<TExtCanvas>();
    FOutCanvas = Canvas;
    FOwnCanvas->SetOutputCanvas(Canvas);
    PrepareExtCanvas(FOwnCanvas.get(), Mode, Left, Top, Right, Bottom);
}

void TRKZ::PrepareExtCanvas(TExtCanvas* Canvas, int Mode, int Left, int Top, int Right, int Bottom) {
    FCanvas = Canvas;
    UnitMode = Mode;
    BoxLeft = Left;
    BoxTop = Top;
    BoxRight = Right;
    BoxBottom = Bottom;
    if (Mode == 1) {
        BoxOriginX = Left / 10.0 * 1440;
        BoxOriginY = Top / 6.0 * 1440;
        Canvas->SetUnits(2);
        return;
    }
    BoxOriginX = Left;
    BoxOriginY = Top;
}

void TRKZ::SetLines(const vcl::TStrings& Source, int Width, int Height) {
    Lines.Assign(const_cast<vcl::TStrings*>(&Source));
    PageWidth = Width;
    PageHeight = Height;
}

void TRKZ::LoadFromFiles(const std::string& BaseName, vcl::TStrings& Target, int& Height, int& Width) {
    Target.Clear();
    Height = Width = 0;
    const std::string head = CompanionFile(BaseName, HeadExtension());
    if (!vcl::FileExists(head)) return;
    try {
        Target.LoadFromFile(head);
        Width = Target.Count() > 1 ? ReadUnits(Target[1], 1) : 0;
        Height = Target.Count() > 2 ? ReadUnits(Target[2], 1) : 0;
        std::string records = HeadExtension();
        records.back() = '1';
        Target.LoadFromFile(CompanionFile(BaseName, records));
    } catch (const vcl::Exception&) {
        // Without its records the drawing is empty.
        Target.Clear();
        Height = Width = 0;
    }
}

std::string TRKZ::LineAt(int Index) const {
    return Index >= 1 && Index <= Lines.Count() ? Lines[Index - 1] : std::string();
}

int TRKZ::Units(const std::string& Line, int Column) const { return ReadN5(Line, Column) / 100; }

void TRKZ::ReadArrow(const std::string& Line, char Code, double& Length, double& Angle, int& Paint) const {
    const int at = Code == 'L' ? 44 : 49;
    Length = ReadDecimal(Line, at, 2);
    Angle = ReadDecimal(Line, at + 2, 2);
    Paint = ReadDecimal(Line, at + 4, 2);
}

TDblPoint TRKZ::Point(const std::string& Line, int Column) const {
    return {Units(Line, Column) + OffsetX, Units(Line, Column + 5) + OffsetY};
}

void TRKZ::CalcExtents() {
    int minX = PageWidth, minY = PageHeight, maxX = 0, maxY = 0;
    // A file's points can lie anywhere (a circle through three points can be as large as
    // it likes): held to the range of the extents' integers, NaN as 0.
    auto whole = [](double v) {
        return std::isnan(v) ? 0 : static_cast<int>(std::clamp(v, double(INT_MIN), double(INT_MAX)));
    };
    auto add = [&](double x, double y) {
        const int ix = whole(x), iy = whole(y);
        minX = std::min(minX, ix);
        minY = std::min(minY, iy);
        maxX = std::max(maxX, ix);
        maxY = std::max(maxY, iy);
    };
    const double savedX = OffsetX, savedY = OffsetY;
    OffsetX = OffsetY = 0;
    for (int i = 0; i < Lines.Count(); ++i) {
        const std::string& line = Lines.Strings(i);
        const char code = line.empty() ? '\0' : line[0];
        if (code == 'L') {
            add(Units(line, 2), Units(line, 7));
            add(Units(line, 12), Units(line, 17));
        } else if (code == 'l') {
            add(Units(line, 2), Units(line, 7));
        } else if (code == 'C') {
            const int x = Units(line, 2), y = Units(line, 7), r = Units(line, 12);
            add(x - r, y - r);
            add(x + r, y + r);
        } else if (code == 'A') {
            TDblPoint s = Point(line, 2), e = Point(line, 12), c;
            double r;
            add(s.X, s.Y);
            add(e.X, e.Y);
            if (CircleFrom3Points(s, e, Point(line, 22), c, r)) {
                const double a0 = ArcAngle(s, c);
                double a1 = ArcAngle(e, c);
                if (a1 < a0) a1 += 2 * kPi;
                for (int k = static_cast<int>((a0 + 1) / (kPi / 2)); k <= static_cast<int>(a1 / (kPi / 2)); ++k)
                    add(std::lround(c.X + r * std::cos(k * kPi / 2)), std::lround(c.Y - r * std::sin(k * kPi / 2)));
            }
        } else if (code == 'T') {
            TDblPoint corners[4];
            const TDblPoint p1 = Point(line, 2);
            TextCorners(BaselineAngle(p1, Point(line, 12)), p1, Units(line, 22), Units(line, 27), corners);
            for (const TDblPoint& p : corners) add(p.X, p.Y);
            i += 2;
        }
    }
    OffsetX = savedX;
    OffsetY = savedY;
    OriginX = minX;
    OriginY = minY;
    ExtentWidth = static_cast<int>(std::min<std::int64_t>(std::int64_t{maxX} - minX, INT_MAX));
    ExtentHeight = static_cast<int>(std::min<std::int64_t>(std::int64_t{maxY} - minY, INT_MAX));
}

void TRKZ::FitToBox() {
    double w = BoxRight - BoxLeft, h = BoxBottom - BoxTop;
    if (UnitMode == 1) {
        w = w / 10 * 1440;
        h = h / 6 * 1440;
    }
    const TBoxFit fit = FitExtentsInBox(w, h, BoxOriginX, BoxOriginY, OriginX, OriginY, ExtentWidth, ExtentHeight);
    OffsetX = fit.OffsetX;
    OffsetY = fit.OffsetY;
    FCanvas->SetScale(Scale * fit.Factor);
}

void TRKZ::Draw() {
    FCanvas->ResetAttributes();
    ExtentWidth = PageWidth;
    ExtentHeight = PageHeight;
    OriginX = OriginY = 0;
    if (FitToExtents) CalcExtents();
    FitToBox();
    for (int i = 1; i <= Lines.Count(); ++i) {
        try {
            DrawRecord(i);
        } catch (const vcl::Exception&) {
            // A malformed record is left out; the rest of the map still draws.
        }
        const std::string& line = Lines.Strings(i - 1);
        if (!line.empty() && line[0] == 'T') i += 2;
    }
}

int TRKZ::PenWidth(int Width) const {
    double s = Scale > 1 ? std::log10(Scale) + 1 : Scale;
    if (!FOutCanvas && !FCanvas->IsPrinting() && FCanvas->Scale > 1) s /= std::log10(FCanvas->Scale) + 1;
    return RoundHalfAway(Width * s);
}

void TRKZ::ApplyPen(const std::string& Line, int Column) {
    COLORREF colour = static_cast<COLORREF>(ReadN5(Line, Column + 2));
    if (ColorMode == 1) colour = TDrawParts::ToGrey(colour);
    else if (ColorMode == 2) colour = 0;
    const int kind = ReadDecimal(Line, Column + 7, 1);
    FPenColor = colour;
    FCanvas->SetPen(colour, PenWidth(ReadDecimal(Line, Column, 2)), R2_COPYPEN,
                    kind == 6 ? 0xFFFFFFFFu : LineKindPattern(kind));
}

void TRKZ::ApplyFill(const std::string& Line, int Column) {
    ApplyBrush(static_cast<COLORREF>(ReadN5(Line, Column + 2)),
               ReadDecimal(Line, Column, 2) == 1 ? FillKindBrush(ReadDecimal(Line, Column + 7, 1)) : vcl::bsClear,
               false);
}

void TRKZ::ApplyArrowBrush(COLORREF Colour, int Paint) {
    ApplyBrush(Colour, Paint == 1 ? vcl::bsSolid : vcl::bsClear, true);
}

void TRKZ::ApplyBrush(COLORREF Colour, vcl::TBrushStyle Style, bool Arrowhead) {
    if (ColorMode == 1) {
        Colour = TDrawParts::ToGrey(Colour);
    } else if (ColorMode == 2 && Style != vcl::bsClear) {
        Colour = Arrowhead ? 0 : OLBrush.Color;
        Style = Arrowhead ? vcl::bsSolid : OLBrush.Style;
    }
    FCanvas->SetFill(Colour, Style);
}

void TRKZ::DrawArrows(int Style, double AngleDegrees, int, double Length, TDblPoint A, TDblPoint B, TDblPoint C,
                      TDblPoint D) {
    const double alpha = AngleDegrees / 180 * kPi;
    auto wings = [&](TDblPoint tip, TDblPoint next, double sign, int bitA, int bitB) {
        const double theta = std::atan2(next.Y - tip.Y, next.X - tip.X);
        TDblPoint w1{tip.X + Length * std::cos(theta - sign * alpha), tip.Y + Length * std::sin(theta - sign * alpha)};
        TDblPoint w2{tip.X + Length * std::cos(theta + sign * alpha), tip.Y + Length * std::sin(theta + sign * alpha)};
        if (!(Style & bitA)) w1 = {(w1.X + w2.X) / 2, (w1.Y + w2.Y) / 2};
        if (!(Style & bitB)) w2 = {(w2.X + w1.X) / 2, (w2.Y + w1.Y) / 2};
        const TDblPoint path[3] = {w1, tip, w2};
        FCanvas->Polyline(path);
    };
    if (Style & 3) wings(A, B, 1, 1, 2);
    if (Style & 12) wings(D, C, -1, 4, 8);
}

void TRKZ::DrawRecord(int Index) {
    const std::string line = LineAt(Index);
    const char code = line.empty() ? '\0' : line[0];
    if (code == 'L') {
        ApplyPen(line, 27);
        ApplyFill(line, 35);
        std::vector<TDblPoint> points{Point(line, 2), Point(line, 12)};
        const int k = ReadN5(line, 22);
        for (int i = 1; i <= k && Index + i <= Lines.Count(); ++i) {
            const std::string& next = Lines.Strings(Index + i - 1);
            if (next.empty() || next[0] != 'l') break;
            points.push_back(Point(next, 2));
        }
        FCanvas->Polyline(points);
        const int style = ReadHexDigit(line, 43);
        double length = 0, angle = 0;
        int paint = 0;
        ReadArrow(line, code, length, angle, paint);
        ApplyArrowBrush(FPenColor, paint);
        if (style > 0)
            DrawArrows(style, angle, paint, length, points[0], points[1], points[points.size() - 2], points.back());
    } else if (code == 'C') {
        ApplyPen(line, 17);
        ApplyFill(line, 25);
        const TDblPoint c = Point(line, 2);
        FCanvas->Circle(c.X, c.Y, Units(line, 12));
    } else if (code == 'A') {
        ApplyPen(line, 32);
        ApplyFill(line, 40);
        TDblPoint s = Point(line, 2), e = Point(line, 12), c;
        double r = 0;
        const bool circle = CircleFrom3Points(s, e, Point(line, 22), c, r);
        if (circle) {
            FCanvas->Arc(c.X, c.Y, r, ArcAngle(s, c), ArcAngle(e, c));
        } else {
            FCanvas->Line(s.X, s.Y, e.X, e.Y);
        }
        const int style = ReadHexDigit(line, 48);
        double length = 0, angle = 0;
        int paint = 0;
        ReadArrow(line, code, length, angle, paint);
        ApplyArrowBrush(FPenColor, paint);
        if (style > 0) {
            if (circle)
                DrawArrows(style, angle, paint, length, s, {s.X + (s.Y - c.Y), s.Y - (s.X - c.X)},
                           {e.X - (e.Y - c.Y), e.Y + (e.X - c.X)}, e);
            else
                DrawArrows(style, angle, paint, length, s, e, s, e);
        }
    } else if (code == 'T') {
        DrawText(Index);
    }
}

void TRKZ::FillTextBox(double Angle, TDblPoint P1, double Width, double Height) {
    TDblPoint corners[4];
    TextCorners(Angle, P1, Width, Height, corners);
    const TDblPoint box[5] = {corners[0], corners[1], corners[2], corners[3], corners[0]};
    FCanvas->Polyline(box);
}

void TRKZ::DrawText(int Index) {
    const std::string line = LineAt(Index);
    const TDblPoint p1 = Point(line, 2), p2 = Point(line, 12);
    const double w = Units(line, 22), h = Units(line, 27);
    const std::string text = WithoutFirst(LineAt(Index + 2));
    std::int32_t boxColour = 0;
    const int at = TextColors.IndexOfName(vcl::Trim(text));
    if (at >= 0 && vcl::TryStrToInt(TextColors.GetValueFromIndex(at), boxColour)) {
        FCanvas->SetPen(static_cast<COLORREF>(boxColour), 1, R2_COPYPEN, 0xFFFFFFFFu);
        FCanvas->SetFill(static_cast<COLORREF>(boxColour), vcl::bsSolid);
        FillTextBox(BaselineAngle(p1, p2), p1, w, h);
    }
    const std::string face = WithoutFirst(LineAt(Index + 1));
    std::strncpy(FCanvas->LogFont.lfFaceName, face.c_str(), LF_FACESIZE - 1);
    FCanvas->LogFont.lfFaceName[LF_FACESIZE - 1] = '\0';
    FCanvas->FontDirty = true;
    FCanvas->TextHeight = h;
    FCanvas->UpdateFontHeight();
    FCanvas->SetAngle(std::atan2(p1.Y - p2.Y, p2.X - p1.X) * 180 / kPi);
    FCanvas->TextColor = ColorMode > 0 ? 0 : static_cast<COLORREF>(ReadN5(line, 32));
    FCanvas->TextBack = vcl::clNone;
    if (!DrawTexts) return;
    const double values[2] = {p1.X, p1.Y};
    TDblPoint size;
    FCanvas->TextOut(values, size, text);
}

const vcl::TGraphicClassInfo TGraphicRKZ::ClassInfo{"TGraphicRKZ", &TGraphicZu::ClassInfo,
                                                    &vcl::MakeGraphic<TGraphicRKZ>};

TGraphicRKZ::TGraphicRKZ() : FMap(std::make_unique<TRKZ>()) {}
TGraphicRKZ::TGraphicRKZ(std::unique_ptr<TRKZ> Map) : FMap(std::move(Map)) {}
TGraphicRKZ::~TGraphicRKZ() = default;

void TGraphicRKZ::RegisterFormats() {
    RegisterFormat("rk0", "略図データファイル", false, &ClassInfo);
    vcl::TPicture::RegisterFileFormat("rk1", "略図データファイル", &ClassInfo);
    vcl::TPicture::RegisterFileFormat("rk2", "略図データファイル", &ClassInfo);
}

void TGraphicRKZ::LoadFromFile(const std::string& FileName) {
    const std::string base = vcl::ChangeFileExt(FileName, "");
    Lines().BeginUpdate();
    Reset();
    int height = 0, width = 0;
    FMap->LoadFromFiles(base, Lines(), height, width);
    FHeight = height;
    FWidth = width;
    Lines().EndUpdate();
    const std::string head = CompanionFile(base, FMap->HeadExtension());
    if (vcl::FileExists(head)) {
        vcl::TStringList title;
        title.LoadFromFile(head);
        if (title.Count() > 0) Title = title[0];
    }
}

void TGraphicRKZ::Changed() {
    if (FMap) {
        FMap->SetLines(Lines(), FWidth, FHeight);
        if (Lines().Count() > 0) {
            FMap->SetFitToExtents(UseExtents);
            FMap->CalcExtents();
            FExtPixelHeight = FMap->ExtentHeight;
            FExtPixelWidth = FMap->ExtentWidth;
        }
    }
    TGraphicZu::Changed();
}

void TGraphicRKZ::Draw(vcl::TCanvas* ACanvas, const RECT& Rect) {
    TCustomGraphic::Draw(ACanvas, Rect);
    if (GetEmpty()) return;
    FMap->PrepareCanvas(ACanvas, 0, Rect.left, Rect.top, Rect.right - 1, Rect.bottom - 1);
    FMap->DrawTexts = ShowTexts;
    FMap->FitToExtents = UseExtents;
    FMap->ColorMode = ColorMode;
    try {
        FMap->Draw();
    } catch (const vcl::Exception&) {
        // The paint keeps what it drew.
    }
    FMap->PrepareCanvas(nullptr, 0, Rect.left, Rect.top, Rect.right - 1, Rect.bottom - 1);
}
