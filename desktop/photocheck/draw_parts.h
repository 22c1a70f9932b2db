// TDrawParts: the interpreter and painter of the figure lines of the YBW drawing data.
// A figure is a list of text records; the first character names the element, further
// characters are fixed-width columns (counted from 1, the code being column 1) holding
// five-character numbers (see draw_parts_tools.h), decimal digits and hex digits.
// Continuation lines follow their record: two after T, U, t and N (font face, then
// text), one after P (picture file); they are never read as records.
//
// The drawing plane has x to the right and y downwards; angles are anticlockwise as seen
// on the output. The figure is fitted into an output box of a TExtCanvas and painted on
// it. A record whose decimal or hex field is malformed is left out of the paint and of
// the extents; nothing raised by a record leaves Draw or GetExtents.
// User-interface thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "desktop/common/graphics/ext_math.h"
#include "desktop/common/settings/ext_string_list.h"
#include "desktop/photocheck/draw_parts_tools.h"
#include "platform/gdi/gdi.h"
#include "platform/vcl/graphics.h"

class TExtCanvas;

struct TFigureFrame {
    double Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// The pen, brush and font of the current record, as the canvas was last given them.
struct TPartPen {
    COLORREF Color = 0;
    int Width = 1;
    int Mode = R2_COPYPEN;
    platform::vcl::TPenStyle Style = platform::vcl::psSolid;
};
struct TPartBrush {
    COLORREF Color = 0xFFFFFF;
    platform::vcl::TBrushStyle Style = platform::vcl::bsSolid;
};
struct TPartFont {
    std::string Name;
    int Height = 0;
    COLORREF Color = 0;
};

class TDrawParts {
public:
    // (sender, group number, frame, destination, sub-number): adds the group's lines.
    using TExpandGroupEvent =
        std::function<void(TDrawParts*, int, const TFigureFrame&, platform::vcl::TStringList*, int)>;
    // (sender, group number, frame, sub-number), for each group line while drawing.
    using TGroupFrameEvent = std::function<void(TDrawParts*, int, const TFigureFrame&, int)>;

    TDrawParts();
    ~TDrawParts();
    TDrawParts(const TDrawParts&) = delete;
    TDrawParts& operator=(const TDrawParts&) = delete;

    // Makes the own canvas on first use and attaches Canvas to it (none in mode 1 with
    // PlotterOutput: the canvas then draws on its own memory surface).
    void PrepareCanvas(platform::vcl::TCanvas* Canvas, int Mode, double Left, double Top, double Right,
                       double Bottom);
    // Mode 1: the box is in 1-based character cells (1/10 inch by 1/6 inch).
    void PrepareExtCanvas(TExtCanvas* Canvas, int Mode, double Left, double Top, double Right, double Bottom);
    void ExpandLines(platform::vcl::TStringList& Dest);
    void Draw();
    // Paints the record at the 1-based Index of DrawLines.
    void DrawRecord(int Index);
    void ApplyAttributes(const std::string& Line);
    void GetExtents(TDblPoint& Min, TDblPoint& Max);
    void SetExtents(const TDblPoint& Min, const TDblPoint& Max);
    void CalcExtents();
    void FitToBox();
    void SetBrushColor(COLORREF Colour, platform::vcl::TBrushStyle Style);
    void SetPenStyle(COLORREF Colour, int Width, int Mode, std::uint32_t Pattern);
    static COLORREF ToGrey(COLORREF Colour);
    // Gives the CAD viewer library's pens the DXF pen table, the colours through the
    // colour mode; nothing when the viewer library cannot be loaded.
    void ApplyDxfPens();
    void DrawArrows(TDblPoint StartTip, TDblPoint StartNext, TDblPoint EndPrev, TDblPoint EndTip);

    TExtCanvas* Canvas() const { return FCanvas; }

    platform::vcl::TStringList Lines;
    platform::vcl::TStringList DrawLines;
    TExtStringList TextColors;
    TPartPen Pen;
    TPartBrush Brush;
    TPartFont Font;
    TArrow Arrow;

    double Scale = 1.0;
    bool FitToExtents = false;
    int ColorMode = 0;
    int GroupNo = 0, GroupSubNo = 0;
    TExpandGroupEvent OnExpandGroup;
    TGroupFrameEvent OnGroupFrame;
    int UnitMode = 0;
    bool PlotterOutput = false;
    double OffsetX = 0, OffsetY = 0;
    int PaperWidth = 0, PaperHeight = 0;
    double OriginX = 0, OriginY = 0, ExtentWidth = 0, ExtentHeight = 0;
    double BoxLeft = 0, BoxTop = 0, BoxRight = 0, BoxBottom = 0;
    double BoxOriginX = 0, BoxOriginY = 0;
    int FillOn = 0;
    double TextAngle = 0;
    int TextFlags = 0;
    bool DrawTexts = true;
    bool DrawPictures = true;
    bool UseFixedFont = false;
    std::string FixedFontName;
    bool ClearBackground = true;
    bool ExternalExtents = false;
    int DefaultMarkKind = 1;
    std::string PictureFolder;

private:
    // Output units per box unit in character-cell mode.
    double CellUnit() const;
    TDblPoint Point(const std::string& Line, int Column) const;
    void ApplyTextFont(char Code, const std::string& Face);
    void ApplyTextColours(const std::string& Text);
    // The text's outline box corners (P0 first, then up, across, down).
    void TextBox(char Code, const std::string& Line, const std::string& Face, const std::string& Text,
                 TDblPoint Corners[4]);
    void PaintPoints(char Code, const std::string& Line);
    void PaintArc3(const std::string& Line);
    void PaintArcByCentre(const std::string& Line);
    void PaintMark(const std::string& Line);
    void PaintText(char Code, int Index);
    void PaintNote(int Index);
    void PaintPicture(int Index);
    // Draws a polyline of any length in pieces the canvas takes.
    void Polyline(const std::vector<TDblPoint>& Points);
    std::string LineAt(int Index) const;
    // The value of a continuation line: from its second character on.
    std::string ContinuationValue(int Index) const;

    TExtCanvas* FCanvas = nullptr;
    std::unique_ptr<TExtCanvas> FOwnCanvas;
};

// The continuation lines that follow a record of the code.
int FigureContinuations(char Code);

// The circle through Start, End and Through; false when Through lies within 0.5 of the
// chord, the chord has no length or the rounded points coincide. When Through lies on
// the side that the anticlockwise arc from Start to End misses, Start and End swap.
bool CircleFrom3Points(TDblPoint& Start, TDblPoint& End, TDblPoint Through, TDblPoint& Centre, double& Radius);

// The direction of P seen from Centre, anticlockwise as seen on the y-down plane, in
// radians from 0 up to 2 pi.
double ArcAngle(TDblPoint P, TDblPoint Centre);
