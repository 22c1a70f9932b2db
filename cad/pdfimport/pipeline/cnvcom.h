// The conversion passes that rewrite a page's figures before they are written as SXF:
// the pass base with its common driver, the option base and the options of the passes,
// the layer sorter, and the geometry and path helpers shared by the passes and the
// writer. Directions are measured with the y axis pointing down: 90 degrees points
// towards smaller y.
#pragma once

#include <cmath>

#include "cad/pdfimport/common/tables.h"
#include "cad/pdfimport/common/wbvalues.h"
#include "cad/pdfimport/figure/figlayer.h"
#include "cad/pdfimport/pipeline/cnvfontlist.h"

class Cfigs;
class Cfigcom;
class Cfigcininfo;
class Cfigpen;
class Cfigtcom;
class Cfigflagpointstbl;
class Cfigregline;
class Cwdfontcachetbl;

class Ccnvcomopt {
public:
    Ccnvcomopt() = default;
    Ccnvcomopt(const Ccnvcomopt&) = delete;
    Ccnvcomopt& operator=(const Ccnvcomopt&) = delete;
    virtual ~Ccnvcomopt() = default;
};

class Ccnvcom {
public:
    Ccnvcom() = default;
    Ccnvcom(const Ccnvcom&) = delete;
    Ccnvcom& operator=(const Ccnvcom&) = delete;
    virtual ~Ccnvcom() = default;

    // The page's two chains, then the document's separate chain when it has one; 0 for a
    // null document, else the first negative result.
    virtual int Run(Cfigs* document, Ccnvcomopt* options);
    virtual int SetOption(Ccnvcomopt* options) {
        m_options = options;
        return 0;
    }
    virtual int ConvertChain(Cfigcininfo* chain) = 0;

protected:
    Ccnvcomopt* m_options = nullptr;
};

class Ccnvioconvopt : public Ccnvcomopt {};

class Ccnvfigkindopt : public Ccnvcomopt {
public:
    int enabled = 1;
};

class Ccnvclipopt : public Ccnvcomopt {
public:
    int clippingOff = 0;
    Cwdfontcachetbl* fontContext = nullptr;
    int areaTest = 0;
    // Square points.
    double maxClipArea = 0.0;
    // Points.
    double tolerance = 1.0;
};

class Ccnvfontopt : public Ccnvcomopt {
public:
    int flag1 = 1;
    int flag2 = 1;
    Cfontreplacelist replaceList;
    Cfontchstylelist styleList;
    void* pdfFontCache = nullptr;
    const char* defaultFontName = "";
    // The fonts the page conversion installed: private face names and, parallel, the
    // PDF font names they stand for (filled by the driver from the converter's cache).
    Cstrtbl loadedFaces{1};
    Cstrtbl loadedPdfNames{1};
};

class Ccnvtsizeopt : public Ccnvcomopt {
public:
    const char* localeFolder = nullptr;
};

class Ccnvdeloutlineopt : public Ccnvcomopt {
public:
    int enabled = 1;
    // Per cent.
    double tolerance = 40.0;
};

class Ccnvconnecttextopt : public Ccnvtsizeopt {
public:
    int connectStrings = 1;
    int connectVertical = 0;
    int stopAtNonText = 1;
    // Degrees.
    double angleTolerance = 7.5;
    // Per cent of the character height.
    double maxPitch = 110.0;
    double pitchTolerance = 50.0;
};

// Sorts a document's layer list: mode 1 by name (bytes as unsigned), 2 by number.
class Csortlayerlist : public Cfiglayerlist {
public:
    Csortlayerlist() { SetOwner(0); }
    ~Csortlayerlist() override { RemoveAll(); }
    int Compare(Clongval a, Clongval b) const override;
    int SortLayers(Cfiglayerlist* layers, int mode);

    int mode = 1;
};

// Point flags of the flagged point lists: start of a subpath, line to, cubic Bezier point.
enum : int { kFlagLine = 2, kFlagBezier = 4, kFlagMove = 6 };

// Inline, as the distance below: the passes compare every point they walk.
inline int cnv_compare_tol(double a, double b, double t) {
    if (a - t <= b && b <= a + t) return 0;
    return b < a ? 1 : -1;
}
inline int cnv_compare(double a, double b) { return cnv_compare_tol(a, b, 0.00001); }
inline int cnv_point_equal(const Cwbpos& p, const Cwbpos& q) {
    return cnv_compare(p.x, q.x) == 0 && cnv_compare(p.y, q.y) == 0 ? 1 : 0;
}
// sqrt of the sum: coordinates of a page never come near the overflow that hypot guards
// against. Inline: the arc search asks it for every point of every candidate.
inline double cnv_distance(const Cwbpos& p, const Cwbpos& q) {
    const double dx = q.x - p.x, dy = q.y - p.y;
    return std::sqrt(dx * dx + dy * dy);
}
// The arc cosine of c (-1 to 1) to within 3e-8 radians, by a polynomial in |c| times
// the root of 1 - |c|: for a test whose margin is far wider, at a third of the cost.
inline double cnv_arc_cosine_near(double c) {
    const double a = std::fabs(c);
    const double p =
        1.5707963050 +
        a * (-0.2145988016 +
             a * (0.0889789874 + a * (-0.0501743046 + a * (0.0308918810 + a * (-0.0170881256 + a * (0.0066700901 + a * -0.0012624911))))));
    const double r = std::sqrt(1.0 - a) * p;
    return c < 0.0 ? M_PI - r : r;
}
double cnv_direction_rad(const Cwbpos& p, const Cwbpos& q);
double cnv_direction_deg(const Cwbpos& p, const Cwbpos& q);
double cnv_angle_diff(double a, double b);
void cnv_move_point(Cwbpos* point, double angle, double d);
double cnv_twice_diff(double a, double b);
double cnv_power(double x, int n);
int cnv_pen_equal(const Cfigpen& p, const Cfigpen& q);
// 1 crossing within both segments, 2 parallel (out untouched), 3 crossing of the lines.
int cnv_segment_intersection(const Cwbpos& p1, const Cwbpos& p2, const Cwbpos& p3, const Cwbpos& p4, Cwbpos* out);
// ok 0 for equal points, collinear points and a zero determinant (no circle).
void cnv_circle_3p(const Cwbpos& p1, const Cwbpos& p2, const Cwbpos& p3, Cwbpos* centre, int* ok);
// Inline: the flattening asks it for every point of every curve.
inline void cnv_bezier_point(double t, const Cwbpos& p0, const Cwbpos& p1, const Cwbpos& p2, const Cwbpos& p3,
                             Cwbpos* out) {
    const double s = 1.0 - t;
    const double a = s * s * s, b = 3 * t * s * s, c = 3 * t * t * s, d = t * t * t;
    out->x = a * p0.x + b * p1.x + c * p2.x + d * p3.x;
    out->y = a * p0.y + b * p1.y + c * p2.y + d * p3.y;
}
double cnv_bezier_step(const Cwbpos& p0, const Cwbpos& p1, const Cwbpos& p2, const Cwbpos& p3);
int cnv_flatten_bezier(Cwbflagposlist* out, const Cwbflagposlist& source, int* index);
// Every subpath into one list, Beziers flattened; flags 2 and 6 kept.
// How many points cnv_flatten_path adds for the table (lines, moves and the points of
// each whole curve), so that room for them can be taken at once.
int cnv_flattened_count(const Cwbflagposlistlist& table);
int cnv_flatten_path(Cwbflagposlist* out, const Cwbflagposlistlist& table);
int cnv_split_subpaths(const Cwbflagposlistlist& source, Cwbflagposlistlist* out);
// Moves every subpath of the source to the end of the table: the lists change hands,
// their points are not copied. The source is left empty. 0 or -201.
int cnv_move_subpaths(Cwbflagposlistlist* table, Cwbflagposlistlist* source);
// What a copy of the region gives but its path: the shape's attributes and fill rule.
int cnv_regline_attributes(const Cfigregline& source, Cfigregline* target);
int cnv_append_subpaths(Cwbflagposlistlist* out, const Cwbflagposlistlist& source);
int cnv_text_box(const Cfigtcom& text, Cwbposlist* out, Cwdfontcachetbl* fonts);
int cnv_shape_corners(const Cfigcom& shape, Cwbposlist* out, Cwdfontcachetbl* fonts);
// The same four corners into an array, for a caller that only reads them.
void cnv_text_box_points(const Cfigtcom& text, Cwbpos corners[4], Cwdfontcachetbl* fonts);
void cnv_shape_corner_points(const Cfigcom& shape, Cwbpos corners[4], Cwdfontcachetbl* fonts);
