// TDxfWriter: the DXF file output of TExtCanvas. Every primitive becomes entities of
// layer "0" (polylines, circles, arcs, texts; no fills). The header, tables and blocks
// go to the target while the entities collect in a work file that is appended at the
// end; the target is written under a temporary name and committed into place, so a failed
// job leaves no half-written drawing. Settings: section "DXFFile", values "DXFFile" (the
// target, default DXFFILES.dxf in the user's data folder) and "DXFMode" (not 0: thin).
#pragma once

#include <cstdio>
#include <string>

#include "desktop/common/graphics/ext_canvas.h"
#include "platform/files/durable_write.h"

// Full-width form of a CP932 text: double-byte characters stay, single-byte ones take
// their full-width forms; the back-quote and control bytes are dropped.
std::string ToFullWidth(const std::string& text);

class TDxfWriter : public TCanvasWriter {
public:
    // f: device units (1/1016 inch) to drawing units; u: paper millimetres per drawing
    // unit; s: the linetype scale.
    TDxfWriter(double f, double u, double s);
    ~TDxfWriter() override;

    void Start(HDC memoryDc) override;
    void SetPaper(int widthTenthMm, int heightTenthMm) override;
    void SetPen(COLORREF colour, int width, std::uint32_t pattern) override;
    void Polyline(std::span<const POINT> points, bool closed) override;
    // A polyline marked 128 (the linetype runs on through the vertices); a vertex that
    // repeats the one before is left out.
    void Curve(std::span<const POINT> points) override;
    void Circle(double cx, double cy, double r) override;
    void Arc(double cx, double cy, double r, double start, double sweep) override;
    // The DXF output has no fills.
    void Polygon(std::span<const POINT>, COLORREF, platform::vcl::TBrushStyle) override {}
    void FillCircle(double, double, double, COLORREF, platform::vcl::TBrushStyle) override {}
    void FillChord(double, double, double, double, double, COLORREF, platform::vcl::TBrushStyle) override {}
    // In the pen's colour, as every entity of the file.
    void Text(double x, double y, const std::string& text, const LOGFONTA& font, int vAlign,
              std::span<const int> advances, COLORREF colour) override;
    void MoveOrigin(int dx, int dy) override;
    void End() override;

    // The target of the last job.
    const std::string& TargetPath() const { return targetPath_; }

private:
    void Header();
    void Group(FILE* f, int code, const std::string& value);
    void Group(FILE* f, int code, long long value);
    void Real(FILE* f, int code, double value);
    void Point(FILE* f, double x, double y);
    // The head of a polyline entity, its vertices (with the pen's width, or none) and
    // its end.
    void PolylineHead(FILE* f);
    void Vertex(FILE* f, const POINT& p, bool widths);
    FILE* Entities() { return work_; }
    void TextEntity(FILE* f, double x, double y, const std::string& text, int colour);

    double f_, u_, s_;
    int colour_ = 0;
    std::string linetype_ = "CONTINUOUS";
    double width_ = 0;
    double charWidth_ = 0, charHeight_ = 0;
    int angle_ = 0;
    double ox_ = 0, oy_ = 0;
    int paperW_ = 0, paperH_ = 0;
    int blocks_ = 0;
    bool headerWritten_ = false, thin_ = false, enabled_ = true;
    int nesting_ = 0;
    FILE* target_ = nullptr;
    FILE* work_ = nullptr;
    bool targetError_ = false, workError_ = false;
    std::string targetPath_, workPath_;
    // The target being written; a signal that ends the program takes the half-written
    // files along.
    platform::files::DurableWrite written_;
    platform::files::WatchedTemporary workWatch_;
};
