// The decomposition of dimensions, labels and balloons into plain features: LINEs for
// dimension, extension and leader lines, an ARC for an angular dimension, a CIRCLE for a
// balloon, a TEXT for the annotation and LINEs, CIRCLEs or ARCs for each arrow mark. The
// pieces become the feature's children, replacing any made before; a factory failure
// leaves a null child, which Emit skips.
//
// Arrow marks (s the arrow size, A the tip, theta the pointing angle in degrees):
// 1 and 11 closed, 2 square, 3 and 4 circle, 5 hatched square, 6 filled, 7 dot, 8 arcs,
// 9 open, 10 slash; 0 and other codes draw nothing. A direction that cannot be taken
// (a dimension line of zero length, coincident first leader vertices) points along +x.
#pragma once

#include <cstdint>

class CQoSxfFeature;

namespace cad::sxfexchange {

// Each: 1, or 0 when the feature or its struct is missing. Label and balloon need two
// vertices (CInvalidArgException).
int DecomposeLinearDim(CQoSxfFeature* feature);
int DecomposeAngularDim(CQoSxfFeature* feature);
int DecomposeRadiusDim(CQoSxfFeature* feature);
int DecomposeDiameterDim(CQoSxfFeature* feature);
int DecomposeLabel(CQoSxfFeature* feature);
int DecomposeBalloon(CQoSxfFeature* feature);

// The line attributes every arrow piece carries.
struct ArrowStyle {
    std::int32_t layer, color, lineType, lineWidth;
};

int AddArrowClosed(CQoSxfFeature* f, const ArrowStyle& style, double s, const double a[2], double theta);
int AddArrowSquare(CQoSxfFeature* f, const ArrowStyle& style, double s, const double a[2], double theta);
int AddArrowCircle(CQoSxfFeature* f, const ArrowStyle& style, double s, const double a[2], double theta);
int AddArrowHatchedSquare(CQoSxfFeature* f, const ArrowStyle& style, double s, const double a[2],
                          double theta);
int AddArrowFilled(CQoSxfFeature* f, const ArrowStyle& style, double s, const double a[2], double theta);
int AddArrowDot(CQoSxfFeature* f, const ArrowStyle& style, double s, const double a[2], double theta);
int AddArrowArcs(CQoSxfFeature* f, const ArrowStyle& style, double s, const double a[2], double theta);
int AddArrowOpen(CQoSxfFeature* f, const ArrowStyle& style, double s, const double a[2], double theta);
int AddArrowSlash(CQoSxfFeature* f, const ArrowStyle& style, double s, const double a[2], double theta);
// The mark of the code (nothing for 0 and codes above 11).
void AddArrowMark(CQoSxfFeature* f, std::int32_t markCode, const ArrowStyle& style, double s,
                  const double a[2], double theta);

// atan2(y, x) in degrees, plus 360 when y is not positive.
double VectorAngleDeg(double x, double y);

}  // namespace cad::sxfexchange
