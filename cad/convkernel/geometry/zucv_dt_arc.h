// CZuCvDtArc and CZuCvDtEllipse: the kernel's arc and ellipse with what drawing checks
// and road drawings need: division into points or a polyline (by count, by chord, by the
// road division rule), trimming one division step at a tip so that a joint with a
// neighbour is not taken for a crossing, tip and distance tests, the angular overlap of
// concentric arcs, crossing and overlap within a clearance, and common tangents. Angles
// in degrees; results 1 or 0 unless noted.
#pragma once

#include "cad/kernel/geom/dt_arc.h"
#include "cad/kernel/geom/dt_ellipse.h"

class CDtPolyLine;
class CDPointArray;
class CQoDtbRecord;
class CQoElem;

class CZuCvDtArc : public CDtArc {
public:
    using CDtArc::CDtArc;
    CZuCvDtArc() = default;
    CZuCvDtArc(const DtArc& a) : CDtArc(a) {}

    // The kernel's division into n parts, without the approximation flag; 1.
    int DividePoly(int n, CDtPolyLine* poly) const;
    // The inner points of the division into n parts (all but the start for a circle).
    int GetDividePoints(int n, CDPointArray* points) const;
    // Points one chord apart from the start point on (the start not included).
    int GetDividePoints(double chord, CDPointArray* points) const;
    void NormalizeEllipse(DtEllipse* out) const;
    // Common tangents into out (up to four); their number.
    int TangentLine(const DtArc* b, DtLine out[4]) const;
    int TangentLine(const DtEllipse* e, DtLine out[4]) const;
    // The common tangents of two arc or ellipse records; 0 when either is of another kind.
    static int TangentLine(const CQoDtbRecord* r1, const CQoDtbRecord* r2, DtLine out[4]);
    // The two tips lie within d of each other (never for a full-circle arc).
    int IsSameSEPoint(double d) const;
    int IsTip(const DPoint* p) const;
    int IsTip(const DPoint* p, double d) const;
    int IsUpper(const DPoint* p, double d, int orEqual) const;
    // The number of road divisions: fixed lengths by radius class for large radii, length
    // classes raised by angle marks for small ones; doubled for a circle. At most
    // kMaxRoadDivideCount segments a half, whatever radius a file gives.
    static constexpr int kMaxRoadDivideCount = 1 << 20;
    static int GetRoadDivideCount(const CDtArc* arc);
    // One road-division step off the start and/or the end, written into out's angles; 1.
    int DeleteTip(DtArc* out, int atStart, int atEnd);
    // flag 1: l follows this arc (or b follows it), so their joint is trimmed off first.
    int IsCross(const DtLine* l, int flag) const;
    int IsCross(const DtArc* b, int flag) const;
    int IsOverlap(const DtArc* b, double x) const;
    // An arc element as above; a line or polyline 0.
    int IsOverlap(const CQoElem& e, double x) const;
    int GetDivideCount() const { return 0; }

protected:
    // Both angles into [0, 360), a tip on the seam moved to the side the arc runs to.
    void Angle360();
    // The angular spans shared by the two arcs (parts meeting at 0 degrees joined); their
    // number. The first two spans go to first and second.
    int GetOverlapAngle(const DtArc* b, double* first, double* second) const;
    int IsOverlapFunc(const DtArc* b, double x) const;
};

class CZuCvDtEllipse : public CDtEllipse {
public:
    using CDtEllipse::CDtEllipse;
    CZuCvDtEllipse() = default;
    CZuCvDtEllipse(const DtEllipse& e) : CDtEllipse(e) {}

    int DividePoly(int n, CDtPolyLine* poly) const;
    int TangentLine(const DtEllipse* e2, DtLine out[4]) const;
    int TangentLine(const DtArc* a, DtLine out[4]) const;
};
