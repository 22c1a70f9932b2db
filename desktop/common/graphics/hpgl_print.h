// THpglWriter: the pen-plotter output of TExtCanvas. Primitives go as HP-GL commands
// through the serial port (TRS_Comm); pens are chosen from eight configured pens by
// colour and width, patterns become line types, and text is drawn stroke by stroke from
// the stroke-font pair "KANGI.KEY" and "KANGI.DAT" in the user's data folder. Settings:
// section "HPGLPrint". Plotter units are 1/1016 inch, the canvas's file-output units.
#pragma once

#include <string>
#include <vector>

#include "desktop/common/comm/rs_comm.h"
#include "desktop/common/graphics/ext_canvas.h"

// The stroke font: glyph n runs from key entry n to entry n + 1 (the last to the end of
// the data). Offsets outside the data give an empty glyph.
class TStrokeFont {
public:
    // False when either file cannot be read.
    bool Load(const std::string& keyPath, const std::string& dataPath);
    // The glyph's bytes: 100 pen down, -100 pen up, else (dx, dy) pairs of signed bytes.
    std::vector<signed char> Glyph(int index) const;
    int Count() const { return static_cast<int>(keys_.size()); }

private:
    std::vector<std::uint32_t> keys_;
    std::vector<signed char> data_;
};

// The glyph number of a JIS row and cell; 95 for anything beyond the font.
int StrokeGlyphNumber(int row, int cell);

class THpglWriter : public TCanvasWriter {
public:
    THpglWriter();
    ~THpglWriter() override;

    void Start(HDC memoryDc) override;
    void SetPaper(int widthTenthMm, int heightTenthMm) override;
    void SetPen(COLORREF colour, int width, std::uint32_t pattern) override;
    void Polyline(std::span<const POINT> points, bool closed) override;
    void Curve(std::span<const POINT> points) override;
    void Circle(double cx, double cy, double r) override;
    void Arc(double cx, double cy, double r, double start, double sweep) override;
    // Plotted only when "Paint" is not 1.
    void Polygon(std::span<const POINT> points, COLORREF fill, platform::vcl::TBrushStyle style) override;
    void FillCircle(double cx, double cy, double r, COLORREF fill, platform::vcl::TBrushStyle style) override;
    void FillChord(double cx, double cy, double r, double start, double sweep, COLORREF fill,
                   platform::vcl::TBrushStyle style) override;
    // Stroke by stroke with the pen of the text's colour; the drawing's pen is taken up
    // again afterwards. A face whose name begins with "@" stands its characters upright in
    // the column (but for punctuation, dashes, brackets and arrows).
    void Text(double x, double y, const std::string& text, const LOGFONTA& font, int vAlign,
              std::span<const int> advances, COLORREF colour) override;
    void MoveOrigin(int dx, int dy) override;
    void End() override;

    // The pen for a colour and a canvas pen width: 0 when no pen is loaded.
    int ChoosePen(COLORREF colour, int width) const;

private:
    void Send(const std::string& command);
    // A canvas point in plotter units, "x, y" (or with another separator).
    std::string At(double x, double y, const char* separator = ", ") const;
    // The fill type of the brush style and polygon mode; false when fills are not
    // plotted. EndFill closes the polygon and fills it.
    bool BeginFill(platform::vcl::TBrushStyle style);
    void EndFill();
    // "AA" about the centre by the sweep (radians) in whole degrees.
    void ArcAbout(double cx, double cy, double sweep);
    // Pen and line type for a colour, a canvas pen width and a pattern.
    void SelectPen(COLORREF colour, int width, std::uint32_t pattern);
    // Glyph `number` in a character cell `cell` wide and `h` high (plotter units) from its
    // bottom left (x, y) along `angle`; `upright` turns it a quarter back about the cell's
    // middle.
    void Glyph(int number, double x, double y, double cell, double h, double angle, bool upright);

    struct Pen {
        bool loaded = true;
        double width = 0;  // mm
        COLORREF colour = 0;
    };
    Pen pens_[8];
    std::string dot_ = "1", dash_ = "2", oneDot_ = "1", twoDot_ = "1";
    bool centre_ = false, paint_ = false, initialised_ = false;
    double x0_ = 0, y0_ = 0;
    int paperW_ = 0, paperH_ = 0;
    int pen_ = 0;
    // The drawing's pen, as the canvas last set it.
    bool penSet_ = false;
    COLORREF penColour_ = 0;
    int penWidth_ = 0;
    std::uint32_t penPattern_ = 0xFFFFFFFF;
    TStrokeFont font_;
};

// The process's plotter port.
TRS_Comm& PlotterPort();
