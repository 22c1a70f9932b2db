#include "cad/wexformat/model/wex_geometry.h"

#include <algorithm>
#include <cmath>

namespace tallis {

bool SameCood(const TCood& P, const TCood& Q) {
    return IsCoodZero(P.X - Q.X) && IsCoodZero(P.Y - Q.Y);
}

bool SameCood3D(const TCood& P, const TCood& Q) {
    return SameCood(P, Q) && IsCoodZero(P.Z - Q.Z);
}

int SameSegment(const TCood& A1, const TCood& A2, const TCood& B1, const TCood& B2) {
    if (SameCood(A1, B1) && SameCood(A2, B2)) return 1;
    if (SameCood(A1, B2) && SameCood(A2, B1)) return 2;
    return 0;
}

namespace {

bool StrictlyBetween(double v, double a, double b) {
    return (a < v && v < b) || (b < v && v < a);
}

}  // namespace

bool PointOnSegment(const TCood& P, const TCood& A, const TCood& B, bool WithEnds) {
    if (WithEnds && (SameCood(P, B) || SameCood(P, A))) return true;
    const double dx = P.X - A.X, dy = P.Y - A.Y;
    const double ex = B.X - A.X, ey = B.Y - A.Y;
    if (IsCoodZero(ex)) {
        if (!IsCoodZero(dx)) return false;
        return StrictlyBetween(P.Y, A.Y, B.Y);
    }
    if (IsCoodZero(dx) || (dx > 0 && ex < 0) || (dy > 0 && ey < 0)) return false;
    if (!IsZero(ey / ex - dy / dx)) return false;
    return StrictlyBetween(P.X, A.X, B.X);
}

int CollinearPosition(const TCood& P, const TCood& A, const TCood& B) {
    if (SameCood(P, A) || SameCood(P, B)) return 0;
    const bool fromA = IsZero(CoodAngle(A, B) - CoodAngle(A, P));
    const bool fromB = IsZero(CoodAngle(B, A) - CoodAngle(B, P));
    if (fromA && fromB) return 0;
    if (fromA) return 2;
    if (fromB) return 1;
    return -1;
}

int SideOfLine(const TCood& P, const TCood& A, const TCood& B) {
    return AngleBetween(A, B, P) >= kPi ? 2 : 0;
}

bool IsNearSegment(const TCood& P, const TCood& A, const TCood& B, double Tolerance) {
    double height = 0;
    return TriangleHeight(height, CoodDistance(A, B), CoodDistance(P, A), CoodDistance(P, B)) &&
           height < Tolerance;
}

double CoodDistance(const TCood& P, const TCood& Q) {
    const double dx = Q.X - P.X, dy = Q.Y - P.Y;
    const double sum = dx * dx + dy * dy;
    return sum > 0 ? std::sqrt(sum) : 0;
}

double CoodAngle(const TCood& P, const TCood& Q) {
    double dx = Q.X - P.X, dy = Q.Y - P.Y;
    if (IsZero(dx)) dx = 0;
    if (IsZero(dy)) dy = 0;
    if (dx == 0 && dy == 0) return 0;
    if (dx == 0) return dy > 0 ? kPi2 : k3Pi2;
    if (dy == 0) return dx > 0 ? 0 : kPi;
    const double a = std::atan(dy / dx);
    if (a < 0) return dy < 0 ? a + k2Pi : a + kPi;
    return dx < 0 ? a + kPi : a;
}

double AngleBetween(const TCood& V, const TCood& A, const TCood& B) {
    return NormalizeRadians(CoodAngle(V, B) - CoodAngle(V, A));
}

double ProjectedLength(const TCood& P1, const TCood& P2, double Angle) {
    const double d = CoodDistance(P1, P2);
    const double direction = CoodAngle(P1, P2);
    if (IsZero(direction - Angle) || IsZero(direction - (Angle + kPi))) return d;
    return d * std::fabs(std::cos(direction - Angle));
}

double TriangleArea(double A, double B, double C) {
    const double s = (A + B + C) / 2;
    const double product = s * (s - A) * (s - B) * (s - C);
    // Rounding can take a flat triangle's product just below 0.
    return product > 0 ? std::sqrt(product) : 0;
}

bool TriangleHeight(double& Height, double Base, double SideToFirstEnd, double SideToSecondEnd) {
    const double c = Base, b = SideToFirstEnd, a = SideToSecondEnd;
    Height = 0;
    if (c < 0 || b <= 0 || a <= 0) return false;
    if (IsZero(c)) {
        if (IsZero(a - b)) {
            Height = b;
            return true;
        }
        return false;
    }
    if (b + a - c <= 0) return true;
    if (IsZero(b - c - a) || IsZero(a - c - b)) return false;
    bool answer;
    if (a < b) {
        if (IsZero(b * b - (a * a + c * c))) {
            Height = a;
            return true;
        }
        answer = b * b < a * a + c * c;
    } else {
        if (IsZero(a * a - (b * b + c * c))) {
            Height = b;
            return true;
        }
        answer = a * a < b * b + c * c;
    }
    const double area = TriangleArea(c, b, a);
    Height = 2 * area / c;
    if (area == 0) answer = false;
    return answer;
}

void MidCood(const TCood& A, const TCood& B, TCood& Q) {
    Q = TCood{A.X + (B.X - A.X) / 2, A.Y + (B.Y - A.Y) / 2, (A.Z + B.Z) / 2};
}

void OffsetCood(const TCood& Source, TCood& Target, double DX, double DY) {
    Target = TCood{Source.X + DX, Source.Y + DY, Source.Z};
}

void MoveCood(TCood& P, double DX, double DY) {
    P.X += DX;
    P.Y += DY;
}

void MoveQuad(TCoodQuad& Quad, double DX, double DY) {
    for (TCood& p : Quad) MoveCood(p, DX, DY);
}

void ScaleCood(TCood& P, double SX, double SY) {
    P.X *= SX;
    P.Y *= SY;
    P.Z *= SY;
}

void RotateCood(const TCood& P, TCood& Q, double Angle) {
    const double c = std::cos(Angle), s = std::sin(Angle);
    Q = TCood{c * P.X - s * P.Y, s * P.X + c * P.Y, 0};
}

void RotateCoodAbout(const TCood& Centre, const TCood& P, TCood& Q, double Angle) {
    TCood t;
    SubtractScaledCood(Centre, P, 1, t);
    RotateCood(t, t, Angle);
    SubtractScaledCood(Centre, t, -1, Q);
}

void SubtractScaledCood(const TCood& A, const TCood& B, double K, TCood& Q) {
    Q = TCood{B.X - K * A.X, B.Y - K * A.Y, 0};
}

void PolarToCood(TCood& Q, double Length, double Angle) {
    Q.Z = 0;
    if (Length == 0) {
        Q.X = Q.Y = 0;
        return;
    }
    if (Angle >= k2Pi)
        Angle -= k2Pi;
    else if (Angle <= -k2Pi)
        Angle += k2Pi;
    Q.X = (Angle == kPi2 || Angle == k3Pi2) ? 0 : Length * std::cos(Angle);
    Q.Y = Angle == kPi ? 0 : Length * std::sin(Angle);
}

void PolarOffset(const TCood& Base, TCood& Q, double Length, double Angle) {
    TCood d;
    PolarToCood(d, Length, Angle);
    Q = TCood{Base.X + d.X, Base.Y + d.Y, 0};
}

void PolarFromDirection(const TCood& P, const TCood& Q, TCood& R, double Length, double DeltaAngle) {
    double direction = CoodAngle(P, Q) + DeltaAngle;
    if (direction > k2Pi) direction -= k2Pi;
    PolarOffset(P, R, Length, direction);
}

void LocalOffsetPoint(const TCood& Base, TCood& Q, double Along, double Across, double Angle) {
    TCood t;
    PolarOffset(Base, t, Along, Angle);
    PolarOffset(t, Q, Across, Angle + kPi2);
}

void OffsetSegment(const TCood& P1, const TCood& P2, TCood& Q1, TCood& Q2, double Distance) {
    if (Distance == 0) {
        Q1 = P1;
        Q2 = P2;
        return;
    }
    TCood d;
    PolarToCood(d, Distance, NormalizeRadians(CoodAngle(P1, P2) + kPi2));
    const TCood a = P1, b = P2;
    Q1 = TCood{a.X + d.X, a.Y + d.Y, a.Z};
    Q2 = TCood{b.X + d.X, b.Y + d.Y, b.Z};
}

double InterpolateZ(const TCood& A, const TCood& B, double Length) {
    if (SameCood(A, B)) return 0;
    return A.Z + Length / CoodDistance(A, B) * (B.Z - A.Z);
}

void PointAlong(const TCood& A, TCood& B, double Length) {
    const TCood oldB = B;
    TCood q;
    PolarOffset(A, q, Length, CoodAngle(A, oldB));
    q.Z = InterpolateZ(A, oldB, Length);
    B = q;
}

void ProjectOntoDirection(const TCood& Base, TCood& P, double Angle) {
    const double along = CoodDistance(Base, P) * std::cos(Angle - CoodAngle(Base, P));
    PolarOffset(Base, P, along, Angle);
}

void PerpendicularFoot(const TCood& P, const TCood& A, const TCood& B, TCood& F) {
    const TCood start{P.X, P.Y, 0};
    TCood end;
    PolarOffset(start, end, 100, CoodAngle(A, B) + kPi2);
    SegmentIntersection(F, start, end, A, B);
}

void MirrorCood(const TCood& A, const TCood& B, TCood& Q) {
    TCood f = Q;
    PerpendicularFoot(Q, A, B, f);
    const double d = CoodDistance(Q, f);
    if (IsZero(d)) return;
    const TCood from = Q;
    PointAlong(from, f, 2 * d);
    Q = f;
}

void TriangleCentroid(const TCood& A, const TCood& B, const TCood& C, TCood& G) {
    G = TCood{(A.X + B.X + C.X) / 3, (A.Y + B.Y + C.Y) / 3, 0};
}

void WeightedPoint(const TCood& P1, const TCood& P2, TCood& Q, double WA, double WB) {
    const double x = P1.X + WA * (P2.X - P1.X) / (WA + WB);
    const double y = P1.Y + WA * (P2.Y - P1.Y) / (WA + WB);
    Q.X = x;
    Q.Y = y;
}

void ExtendBox(const TCood& P, TBoundsRect& Box, bool Init) {
    if (Init) {
        Box.TopLeft = P;
        Box.BottomRight = P;
        return;
    }
    Box.TopLeft.X = std::min(Box.TopLeft.X, P.X);
    Box.TopLeft.Y = std::max(Box.TopLeft.Y, P.Y);
    Box.BottomRight.X = std::max(Box.BottomRight.X, P.X);
    Box.BottomRight.Y = std::min(Box.BottomRight.Y, P.Y);
}

void UniteBox(const TBoundsRect& Source, TBoundsRect& Box, bool Init) {
    if (Init) {
        Box = Source;
        return;
    }
    Box.TopLeft.X = std::min(Box.TopLeft.X, Source.TopLeft.X);
    Box.TopLeft.Y = std::max(Box.TopLeft.Y, Source.TopLeft.Y);
    Box.BottomRight.X = std::max(Box.BottomRight.X, Source.BottomRight.X);
    Box.BottomRight.Y = std::min(Box.BottomRight.Y, Source.BottomRight.Y);
}

int CrossAxisLine(double& V, double U1, double V1, double U2, double V2, double W, double Low,
                  double High) {
    if (IsZero(U1 - U2)) return 4;
    V = V2 + (V1 - V2) * (W - U2) / (U1 - U2);
    if (IsCoodZero(V - Low))
        V = Low;
    else if (IsCoodZero(V - High))
        V = High;
    const bool misses = (U1 > W && U2 > W) || (U1 < W && U2 < W);
    if (Low <= V && V <= High) return misses ? 2 : 0;
    return misses ? 1 : 3;
}

int CrossAxisLineSwapped(double& U, double U1, double V1, double U2, double V2, double W,
                         double Low, double High) {
    return CrossAxisLine(U, V1, U1, V2, U2, W, Low, High);
}

namespace {

int SwapTwoThree(int code) {
    return code == 2 ? 3 : code == 3 ? 2 : code;
}

bool OutsideSegment(const TCood& Q, const TCood& S1, const TCood& S2) {
    const double far = std::max(CoodDistance(Q, S1), CoodDistance(Q, S2));
    const double length = CoodDistance(S1, S2);
    return far > length && !IsCoodZero(far - length);
}

}  // namespace

int SegmentIntersection(TCood& Q, const TCood& A1, const TCood& A2, const TCood& B1, const TCood& B2) {
    const double dax = A2.X - A1.X, day = A2.Y - A1.Y;
    const double dbx = B2.X - B1.X, dby = B2.Y - B1.Y;
    int code;
    double v = 0;
    TCood q;
    if (IsZero(day)) {
        code = CrossAxisLine(v, B1.Y, B1.X, B2.Y, B2.X, A1.Y, std::min(A1.X, A2.X),
                             std::max(A1.X, A2.X));
        if (code == 4) return 4;
        q = TCood{v, A1.Y, 0};
    } else if (IsZero(dax)) {
        code = CrossAxisLineSwapped(v, B1.Y, B1.X, B2.Y, B2.X, A1.X, std::min(A1.Y, A2.Y),
                                    std::max(A1.Y, A2.Y));
        if (code == 4) return 4;
        q = TCood{A1.X, v, 0};
    } else if (IsZero(dby)) {
        code = CrossAxisLine(v, A1.Y, A1.X, A2.Y, A2.X, B1.Y, std::min(B1.X, B2.X),
                             std::max(B1.X, B2.X));
        if (code == 4) return 4;
        code = SwapTwoThree(code);
        q = TCood{v, B1.Y, 0};
    } else if (IsZero(dbx)) {
        code = CrossAxisLineSwapped(v, A1.Y, A1.X, A2.Y, A2.X, B1.X, std::min(B1.Y, B2.Y),
                                    std::max(B1.Y, B2.Y));
        if (code == 4) return 4;
        code = SwapTwoThree(code);
        q = TCood{B1.X, v, 0};
    } else {
        const double ma = day / dax, mb = dby / dbx;
        if (IsZero(ma - mb)) return 4;
        q.X = A1.X + ((A1.X - B1.X) * mb + B1.Y - A1.Y) / (ma - mb);
        q.Y = (q.X - A1.X) * ma + A1.Y;
        const bool outA = OutsideSegment(q, A1, A2);
        const bool outB = OutsideSegment(q, B1, B2);
        code = outA && outB ? 1 : outA ? 3 : outB ? 2 : 0;
    }
    if (A1.Z != 0 || A2.Z != 0)
        q.Z = InterpolateZ(A1, A2, CoodDistance(A1, q));
    else if (B1.Z != 0 || B2.Z != 0)
        q.Z = InterpolateZ(B1, B2, CoodDistance(B1, q));
    else
        q.Z = 0;
    Q = q;
    return code;
}

void FitAffine(const std::vector<TCood>& Sources, const std::vector<TCood>& Targets,
               TAffineCoefficients& Coefficients) {
    const std::size_t count = std::min(Sources.size(), Targets.size());
    if (count == 0) return;
    const double n = static_cast<double>(count);
    double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0, sX = 0, sY = 0, sxX = 0, syX = 0, sxY = 0, syY = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double x = Sources[i].X, y = Sources[i].Y, X = Targets[i].X, Y = Targets[i].Y;
        sx += x;
        sy += y;
        sxx += x * x;
        syy += y * y;
        sxy += x * y;
        sX += X;
        sY += Y;
        sxX += x * X;
        syX += y * X;
        sxY += x * Y;
        syY += y * Y;
    }
    const double r = n * sxx - sx * sx, u = n * syy - sy * sy, v = n * sxy - sx * sy;
    const double w = r * u - v * v;
    if (w == 0) return;
    const double bx = n * sxX - sx * sX, cx = n * syX - sy * sX;
    const double hy = n * sxY - sx * sY, gy = n * syY - sy * sY;
    TAffineCoefficients& c = Coefficients;
    c.A = (bx * u - cx * v) / w;
    c.B = (cx * r - bx * v) / w;
    c.C = (gy * v - hy * u) / w;
    c.D = (gy * r - hy * v) / w;
    c.E = (sX - c.A * sx - c.B * sy) / n;
    c.F = (sY + c.C * sx - c.D * sy) / n;
}

}  // namespace tallis
