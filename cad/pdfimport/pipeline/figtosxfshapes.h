// The shape writers of the SXF output, one per figure kind, and the geometry they share:
// line paths (LINE, POLYLINE, SPLINE), ellipses, circles and arcs, filled regions (fill
// features over composite curves, or images), clips (fills, hatching, defined hatch
// styles or images) and raster images (JPEG files placed as symbols).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cad/pdfimport/figure/figinsfile.h"
#include "cad/pdfimport/figure/figregion.h"
#include "cad/pdfimport/figure/figshapes.h"
#include "cad/pdfimport/figure/figtext.h"
#include "cad/pdfimport/pipeline/figtosxf.h"

// ---- Geometry ----

class Cfigtosxfcalcpoint {
public:
    Cfigtosxfcalcpoint() = default;
    Cfigtosxfcalcpoint(double px, double py) : x(px), y(py) {}
    bool IsEqual(const Cfigtosxfcalcpoint& o) const { return IsNear(o, 0.00001); }
    bool IsNear(const Cfigtosxfcalcpoint& o, double tolerance) const;
    double Distance(const Cfigtosxfcalcpoint& o) const;
    // 0 to 2π, from arccos of dx / length, mirrored when dy < 0.
    double DirectionRadians(const Cfigtosxfcalcpoint& to) const;
    double DirectionDegrees(const Cfigtosxfcalcpoint& to) const;
    // The difference of the directions to a and b, each taken modulo 180 degrees.
    double AngleBetween(const Cfigtosxfcalcpoint& a, const Cfigtosxfcalcpoint& b) const;
    void MoveBy(double angle, double distance);
    double x = 0.0, y = 0.0;
};

class Cfigtosxfcalcpointlist {
public:
    void Add(const Cfigtosxfcalcpoint& p) { points.push_back(p); }
    void AddUnique(const Cfigtosxfcalcpoint& p);
    // Line points as they are, curves flattened.
    void AddSubpath(const Cwbflagposlist& subpath);
    std::vector<Cfigtosxfcalcpoint> points;
};

class Cfigtosxfcalcline {
public:
    Cfigtosxfcalcline(const Cfigtosxfcalcpoint& a, const Cfigtosxfcalcpoint& b) : start(a), end(b) {}
    double Direction() const { return start.DirectionDegrees(end); }
    double Length() const { return start.Distance(end); }
    Cfigtosxfcalcpoint start, end;
};
using Cfigtosxfcalclinelist = std::vector<Cfigtosxfcalcline>;

// The points of the curve from the current point p0 through p1, p2 to p3 (p3 last).
void figtosxf_flattenbezier(const Cfigtosxfcalcpoint& p0, const Cfigtosxfcalcpoint& p1, const Cfigtosxfcalcpoint& p2,
                            const Cfigtosxfcalcpoint& p3, std::vector<Cfigtosxfcalcpoint>* out);
// The pen's dashes in mm, at most `limit`, an odd count made even by the first again.
void figtosxf_makedashpattern(const Cfigpen& pen, int* count, double* segments, int limit);
// A pen's dashes as figtosxf_makedashpattern gives them (at most 10), made where they are
// asked for: a writer per shape keeps none, as a page has thousands of shapes and most
// pens are solid, which costs one test.
struct Cfigtosxfdashes {
    explicit Cfigtosxfdashes(const Cfigpen& pen) { figtosxf_makedashpattern(pen, &count, segments, 10); }
    int count = 0;
    double segments[10];
};
// Whether each point lies inside the polygon (even-odd) or on an edge within the tolerance,
// and on no corner; coordinates within the tolerance of 0 count as 0.
std::vector<bool> figtosxf_insidepoints(const std::vector<Cfigtosxfcalcpoint>& polygon,
                                        const std::vector<Cfigtosxfcalcpoint>& points);
// Where the points lie against the polygon: 1 inside, 2 outside, 3 both, 4 none tested.
int figtosxf_containment(const std::vector<Cfigtosxfcalcpoint>& polygon,
                         const std::vector<Cfigtosxfcalcpoint>& points);
// The classification of the points against the paper (inclusive).
int figtosxf_classifypoints(const std::vector<Cfigtosxfcalcpoint>& points, const Cwbrect& paper);
// The paper drawn in by a margin wider than the snap to zero of the classification and,
// for coordinates below 10^8, than the rounding of points flattened or sampled between
// points it holds: such points classify as on the paper. A paper that far out holds none.
struct Cfigtosxfpapercore {
    explicit Cfigtosxfpapercore(const Cwbrect& paper);
    bool Holds(double x, double y) const { return x >= left && x <= right && y >= bottom && y <= top; }
    double left = 1, right = 0, bottom = 1, top = 0;
};

// ---- Line paths ----

class Cfigtosxfregline : public Cfigtosxfcom {
public:
    int Attach(Cfigcom* shape) override;
    int Write(Cfigtosxfopt* options) override;
    int Classify(Cfigtosxfopt* options, const Cwbrect& paper, int* state) override;
    int Register(Cfigtosxfopt* options) override;

    // The features written, or a negative code. Points in the list are figure points
    // when convert is set, sheet points otherwise.
    int WritePoints(Cfigtosxfopt* options, const Cwbflagposlist& points, int first, int last, int convert,
                    int allowLine);
    void GetBounds(Cwbrect* out) const;
    int IsRectangle(int* code) const;
    Cfigregline* GetRegline() const { return m_regline; }

protected:
    int RegisterPen(Cfigtosxfopt* options);
    // WritePoints over the points a walk hands to its visitor one after another as
    // (flag, x, y) on the sheet, the first a start; the walk returns 0 or a negative code.
    template <class Walk>
    int WriteEach(Cfigtosxfopt* options, int allowLine, Walk walk);
    // Length restoration of a polyline's points (sheet mm).
    void RestoreLengths(const Cfigtosxfopt* options, std::vector<double>* xs, std::vector<double>* ys) const;

    Cfigregline* m_regline = nullptr;
};

// ---- Ellipses and arcs ----

class Cfigtosxfellipse : public Cfigtosxfcom {
public:
    int Attach(Cfigcom* shape) override;
    int Write(Cfigtosxfopt* options) override;
    int Classify(Cfigtosxfopt* options, const Cwbrect& paper, int* state) override;
    // Width, colour and the dash pattern.
    int Register(Cfigtosxfopt* options) override;

protected:
    Cfigellipse* m_ellipse = nullptr;
};

// An arc registers as its ellipse does, dashes included.
class Cfigtosxfellarc : public Cfigtosxfellipse {
public:
    int Attach(Cfigcom* shape) override;
    int Write(Cfigtosxfopt* options) override;
    int Classify(Cfigtosxfopt* options, const Cwbrect& paper, int* state) override;

private:
    Cfigellarc* m_arc = nullptr;
};

// ---- Images ----

// An image written as a JPEG file and a symbol with a frame, placed once on the sheet.
class Cfigtosxfwbmp {
public:
    // The box in points (a negative size mirrors the bitmap); 0 or a negative code.
    int WriteImage(Cfigtosxfopt* options, Cwbmp* bitmap, const Cfiglayeridlist& layers, Cwbrect box);
    int PlaceImage(Cfigtosxfopt* options, const Cfiglayeridlist& layers);
    const std::string& SymbolName() const { return m_name; }

private:
    std::string m_name;
};

void figtosxf_markframeattributes(Cfigtosxfopt* options);
// The part of a page bitmap rendered at `image_scale` pixels per point (width × height
// pixels) that the box (points) covers: false, with the box made all zero, when it is
// empty; else the pixel window, and the box's origin moved as the cut moves it.
struct Cfigtosxfwindow {
    int left = 0, top = 0, width = 0, height = 0;
};
bool figtosxf_cropimage(const Cfigtosxfopt* options, int width, int height, Cwbrect* box, Cfigtosxfwindow* window);
// The document drawn at `image_scale` into the bitmap, only the part the box covers (so
// a clip or region does not draw the whole page); the box as figtosxf_cropimage leaves
// it. 0 (the bitmap untouched for an empty part) or a negative code.
int figtosxf_renderbox(Cfigtosxfopt* options, Cfigs* document, Cwbrect* box, Cwbmp* bitmap);

class Cfigtosxfinsfile : public Cfigtosxfcom {
public:
    int Attach(Cfigcom* shape) override;
    int Write(Cfigtosxfopt* options) override;
    int Classify(Cfigtosxfopt* options, const Cwbrect& paper, int* state) override;
    int WriteDefinitions(Cfigtosxfopt* options) override;
    int Register(Cfigtosxfopt* options) override;
    int IsMergeableImage() override { return m_thin ? 0 : 1; }
    Cfigtosxfinsfile* AsImage() override { return this; }

    Cfiginsfile* GetImage() const { return m_image; }
    int IsThinLine() const { return m_thin; }
    const Cfigtosxfcalclinelist& ThinLines() const { return m_lines; }

private:
    int AnalyseThinLine(Cfigtosxfopt* options);

    Cfiginsfile* m_image = nullptr;
    Cfigtosxfwbmp m_wbmp;
    int m_thin = 0;
    double m_thinWidth = 0.0;
    Cfigtosxfcalclinelist m_lines;
};

// Images that carry a soft mask are blended with it; the helper images of masks go.
class Cfigtosxf_blendmaskimg {
public:
    int BlendDocument(Cfigs* document);
    // -11 for sizes that differ, -9999 "Image mask error" without image or mask.
    static int Blend(Cfiginsfile* image);
};

// ---- Texts ----

// 1 when a text is written at all: not empty, not one control character, and every byte
// that is not printable a tab or the start of a double-byte or half-width character.
int figtosxf_isprintable(const char* text);

class Cfigtosxftcom : public Cfigtosxfcom {
public:
    int Attach(Cfigcom* shape) override;
    int Register(Cfigtosxfopt* options) override;
    static int RegisterFont(Cfigtosxfopt* options, const char* name);

protected:
    Cfigtextfixed* m_text = nullptr;
};

class Cfigtosxftextfixed : public Cfigtosxftcom {
public:
    int Prepare(Cfigtosxfopt* options) override;
    int Classify(Cfigtosxfopt* options, const Cwbrect& paper, int* state) override;
    int Write(Cfigtosxfopt* options) override;
};

// ---- Regions ----

class Cfigtosxfhatcharea {
public:
    Cwbflagposlist outer;
    std::vector<Cwbflagposlist*> inner;  // owned
    int outerId = -1;
    std::vector<int> innerIds;
    Cfigtosxfhatcharea() = default;
    Cfigtosxfhatcharea(const Cfigtosxfhatcharea&) = delete;
    Cfigtosxfhatcharea& operator=(const Cfigtosxfhatcharea&) = delete;
    ~Cfigtosxfhatcharea();
};

class Cfigtosxfhatcharealist {
public:
    // Fill kinds of the output.
    enum : int { kColour = 1, kOverlapImage = 2, kPatternImage = 3, kNoFill = 4 };
    int HasOverlap(int* flag) const;
    std::vector<std::unique_ptr<Cfigtosxfhatcharea>> areas;
    int fillKind = kNoFill;
};

class Cfigtosxfreggon : public Cfigtosxfregline {
public:
    int Attach(Cfigcom* shape) override;
    int Register(Cfigtosxfopt* options) override;
    int WriteDefinitions(Cfigtosxfopt* options) override;
    int Write(Cfigtosxfopt* options) override;
    int IsMergeableImage() override {
        return m_areas.fillKind == Cfigtosxfhatcharealist::kOverlapImage ||
                       m_areas.fillKind == Cfigtosxfhatcharealist::kPatternImage
                   ? 1
                   : 0;
    }
    bool DrawsRendering() const override { return m_areas.fillKind == Cfigtosxfhatcharealist::kOverlapImage; }
    int BuildAreas(const Cfigtosxfopt* options);
    const Cfigtosxfhatcharealist& Areas() const { return m_areas; }

protected:
    // The areas built and the boundary curves of each written; the points go once
    // written, the ids stay for the fill features. 0 or a negative code.
    int WriteAreaCurves(Cfigtosxfopt* options);
    // The shapes of the rendering document drawn into an image over the region's box.
    int WriteRenderedImage(Cfigtosxfopt* options, const Cfigcom* region);
    int WritePatternImage(Cfigtosxfopt* options);

    Cfigreggon* m_reggon = nullptr;
    Cfigtosxfwbmp m_wbmp;
    Cfigtosxfhatcharealist m_areas;
};

// ---- Clips ----

class Cfigtosxfclip : public Cfigtosxfreggon {
public:
    enum : int { kFill = 1, kHatching = 2, kStyle7 = 3, kStyle8 = 4, kImage = 5, kNothing = 6 };
    int Attach(Cfigcom* shape) override;
    int Register(Cfigtosxfopt* options) override;
    int WriteDefinitions(Cfigtosxfopt* options) override;
    int Write(Cfigtosxfopt* options) override;
    int IsMergeableImage() override { return m_outKind == kImage ? 1 : 0; }
    bool DrawsRendering() const override { return m_outKind == kImage; }
    Cfigtosxfclip* AsClip() override { return this; }
    int DecideOutKind(Cfigtosxfopt* options);
    int OutKind() const { return m_outKind; }
    Cfigtosxfcomlist& Writers() { return m_writers; }

private:
    int WriteHatching(Cfigtosxfopt* options);

    Cfigclip* m_clip = nullptr;
    Cfigtosxfcomlist m_writers;
    int m_outKind = kNothing;
    const Cfigcom* m_colourShape = nullptr;
};
