// The generators of a hatch's figures: families of parallel lines clipped to the ring,
// with the staggered joints of the brick pattern, and the grid of a symbol's lines.
#include <algorithm>
#include <cmath>

#include "cad/wexformat/model/wex_clip.h"
#include "cad/wexformat/model/wex_curves.h"
#include "cad/wexformat/model/wex_fillarea.h"
#include "cad/wexformat/model/wex_geometry.h"
#include "cad/wexformat/model/wex_hatch.h"
#include "cad/wexformat/model/wex_line.h"
#include "cad/wexformat/model/wex_math.h"
#include "cad/wexformat/model/wex_polygon.h"

namespace tallis {

namespace {

// The search for the first line that meets the ring gives up beyond the widest paper.
const double kSearchWidth = kPaperTable[A5A].Width;
// The most lines a family is walked for: a hatch across the widest paper at a tenth of a
// unit's spacing stays well within it.
constexpr double kMaxFamilyLines = 1e5;

// The crossings of the unbounded line through A and B with the ring, in ring order.
void RingCrossings(const TWexRegionList& Ring, const TCood& A, const TCood& B, std::vector<TCood>& Out) {
    Out.clear();
    if (Ring.empty()) return;
    if (const auto* c = dynamic_cast<const TWexRegionCircle*>(Ring.front().get())) {
        TCood p1 = A, p2 = B;
        if (LineCircleIntersection(p1, p2, c->Centre, c->Radius) == 2) {
            Out.push_back(p1);
            Out.push_back(p2);
        }
        return;
    }
    bool started = false;
    TCood previous;
    for (const auto& e : Ring) {
        if (const auto* pt = dynamic_cast<const TWexRegionPt*>(e.get())) {
            if (started) {
                TCood q;
                const int code = SegmentIntersection(q, A, B, previous, pt->Point);
                if (code == 0 || code == 3) Out.push_back(q);
            }
            previous = pt->Point;
            started = true;
        } else if (const auto* a = dynamic_cast<const TWexRegionArc*>(e.get())) {
            TCood p1 = A, p2 = B;
            const int n = LineArcIntersection(p1, p2, a->Centre, a->AngleAt(1), a->AngleAt(2), a->Radius);
            if (n >= 1) Out.push_back(p1);
            if (n >= 2) Out.push_back(p2);
            previous = a->EndPoint;
            started = true;
        }
    }
}

void OffsetLine(TCood& P1, TCood& P2, double Distance) {
    TCood q1, q2;
    OffsetSegment(P1, P2, q1, q2, Distance);
    P1 = q1;
    P2 = q2;
}

bool Usable(double Spacing) { return std::isfinite(Spacing) && Spacing > 0; }

double Normalized(double Angle) {
    double a = std::fmod(Angle, k2Pi);
    if (a < 0) a += k2Pi;
    return a;
}

// X of P turned about the origin by minus Angle: the coordinate along Angle.
double AlongAngle(const TCood& P, double Angle) { return P.X * std::cos(Angle) + P.Y * std::sin(Angle); }

}  // namespace

void TWexHatch::AddLine(const TCood& P1, const TCood& P2, const TDataProps& Props) {
    if (SameCood(P1, P2)) return;
    try {
        Generated.push_back(std::make_unique<TWexLine>(Props, P1, P2, nullptr, nullptr));
    } catch (const ECreateError&) {
        // A piece too short for a line is no line.
    }
}

// Courses of length D0 counted from the foot of the family's base point on the line:
// the even ones are drawn, the odd ones are the gaps.
void TWexHatch::AddBrickSegment(const TCood& P1, const TCood& P2, const TCood& Base, double Angle,
                                const TDataProps& Props) {
    const double d0 = Pattern.Spacings[0];
    if (SameCood(P1, P2)) return;
    const double theta = CoodAngle(P1, P2);
    TCood q;
    PerpendicularFoot(Base, P1, P2, q);
    const double phi = SameCood(q, P1) ? CoodAngle(q, P2) : CoodAngle(q, P1);
    const double c = std::floor(CoodDistance(P1, q) / d0);
    const bool even = std::fmod(c, 2) == 0;
    const bool drawn = even == IsZero(Angle - phi);
    const bool away = IsZero(theta - phi);
    TCood b;
    if (drawn) {
        PolarOffset(q, b, (away ? c + 1 : c) * d0, phi);
        if (!(CoodDistance(P1, P2) > CoodDistance(P1, b))) {
            AddLine(P1, P2, Props);
            return;
        }
        AddLine(P1, b, Props);
    } else {
        PolarOffset(q, b, (away ? c : c + 1) * d0, phi);
    }
    double r = CoodDistance(b, P2);
    while (!IsZero(r)) {
        TCood s;
        PolarOffset(b, s, d0, theta);
        r -= d0;
        if (r > d0) {
            PolarOffset(s, b, d0, theta);
            AddLine(s, b, Props);
            r -= d0;
        } else {
            if (r > 0) AddLine(s, P2, Props);
            break;
        }
    }
}

void TWexHatch::GenerateFamily(const TCood& Base, double Spacing, double Angle, bool Staggered,
                               std::uint8_t Width, std::uint8_t LineType, std::int32_t Color) {
    // Without a positive spacing (and a positive course for bricks) the walks would
    // never move on: such a family has no lines.
    if (!Usable(Spacing) || (Staggered && !Usable(Pattern.Spacings[0]))) return;
    // Nor would they end in any time for a spacing far below any drawn one (a file's
    // 1e-303 walked on for ever): a family that would need more than kMaxFamilyLines
    // lines, or brick joints along a line, to reach the ring and cross it has none.
    TBoundsRect box;
    ExtendRingBounds(Region, box, true);
    const double spanX = box.BottomRight.X - box.TopLeft.X, spanY = box.TopLeft.Y - box.BottomRight.Y;
    const double awayX = std::max({box.TopLeft.X - Base.X, Base.X - box.BottomRight.X, 0.0});
    const double awayY = std::max({box.BottomRight.Y - Base.Y, Base.Y - box.TopLeft.Y, 0.0});
    const double reach = std::min(std::hypot(awayX, awayY), kSearchWidth) + std::hypot(spanX, spanY);
    if (!(reach / Spacing <= kMaxFamilyLines) || (Staggered && !(reach / Pattern.Spacings[0] <= kMaxFamilyLines)))
        return;
    TDataProps props;
    GetProps(props);
    props.LineWidth = Width;
    props.LineType = LineType;
    props.Color = Color;

    std::vector<TCood> crossings;
    TCood r1 = Base, r2;
    PolarOffset(Base, r2, 100, Angle);
    TCood l1 = r1, l2 = r2;
    double step = 0, covered = 0;
    TCood f1, f2;
    // The walk also ends after as many steps as a family may have lines: a ring that no
    // line crosses (all its points in one) left the sum of tiny steps where it was.
    for (double steps = 0;; ++steps) {
        if (covered > kSearchWidth || steps > kMaxFamilyLines) return;
        OffsetLine(r1, r2, -step);
        RingCrossings(Region, r1, r2, crossings);
        if (crossings.size() >= 2) {
            f1 = r1, f2 = r2;
            break;
        }
        covered += step;
        step = Spacing;
        OffsetLine(l1, l2, Spacing);
        RingCrossings(Region, l1, l2, crossings);
        if (crossings.size() >= 2) {
            f1 = l1, f2 = l2;
            break;
        }
        covered += step;
    }

    const bool horizontal = IsZero(Angle) || IsZero(Angle - kPi) || IsZero(Angle - k2Pi);
    const auto addSegments = [&](const TCood& A, const TCood& B) {
        RingCrossings(Region, A, B, crossings);
        if (crossings.size() < 2) return false;
        const int high = static_cast<int>(crossings.size()) - 1;
        if (horizontal)
            SortCoodsByX(crossings, high);
        else
            SortCoodsByY(crossings, high);
        for (std::size_t i = 0; i + 1 < crossings.size(); ++i) {
            TCood mid;
            MidCood(crossings[i], crossings[i + 1], mid);
            if (!PointInRegion(mid, Region, false)) continue;
            if (Staggered)
                AddBrickSegment(crossings[i], crossings[i + 1], Base, Angle, props);
            else
                AddLine(crossings[i], crossings[i + 1], props);
        }
        return true;
    };
    r1 = l1 = f1;
    r2 = l2 = f2;
    step = 0;
    bool right = true, left = true;
    // A step too small to move a line at all would walk in place: past as many steps as a
    // family may have lines, what it made goes and it has none.
    const std::size_t made = Generated.size();
    for (double steps = 0; right || left; ++steps) {
        if (steps > kMaxFamilyLines) {
            Generated.resize(made);
            return;
        }
        if (right) {
            OffsetLine(r1, r2, -step);
            right = addSegments(r1, r2);
        }
        step = Spacing;
        if (left) {
            OffsetLine(l1, l2, Spacing);
            left = addSegments(l1, l2);
        }
    }
}

void TWexHatch::GenerateHatchLines() {
    if (IsSymbolHatchKind(Pattern.Kind)) return;
    ClearHatchLines();
    const THatchStruct& p = Pattern;
    if (p.Kind == wex_Renga) {
        for (int i = 0; i < 3; ++i)
            GenerateFamily(p.BasePoints[i], p.Spacings[i], p.Angles[i], i > 0, p.Widths[0], p.LineTypes[0],
                           p.Colors[0]);
        return;
    }
    // A record holds four entries whatever count a file gives.
    const int count = std::min<int>(p.LineCount, 4);
    for (int i = 0; i < count; ++i)
        GenerateFamily(p.BasePoints[i], p.Spacings[i], p.Angles[i], false, p.Widths[i], p.LineTypes[i], p.Colors[i]);
}

void TWexHatch::GenerateSymbolHatch(const std::string& Name, const THatchStruct& Value, THatchSymbols& Symbols) {
    ClearHatchLines();
    for (const auto& f : Symbols.Figures) {
        std::unique_ptr<TWexData> copy;
        f->Clone(copy, true, true);
        Generated.push_back(std::move(copy));
    }
    PatternName = Name;
    Pattern = Value;

    const TCood scale = Pattern.BasePoints[1];
    const double w = (Symbols.Extent.BottomRight.X - Symbols.Extent.TopLeft.X) * scale.X;
    const double h = (Symbols.Extent.TopLeft.Y - Symbols.Extent.BottomRight.Y) * scale.Y;
    TBoundsRect box;
    ExtendRingBounds(Region, box, true);
    const TCood corners[4] = {{box.TopLeft.X - w, box.TopLeft.Y + h, 0},
                              {box.BottomRight.X + w, box.TopLeft.Y + h, 0},
                              {box.BottomRight.X + w, box.BottomRight.Y - h, 0},
                              {box.TopLeft.X - w, box.BottomRight.Y - h, 0}};
    const double a1 = Normalized(Pattern.Angles[1]);
    const double a2 = Normalized(Pattern.Angles[2]);
    double uMin = AlongAngle(corners[0], a1), uMax = uMin, vMin = AlongAngle(corners[0], a2), vMax = vMin;
    for (const TCood& c : corners) {
        uMin = std::min(uMin, AlongAngle(c, a1));
        uMax = std::max(uMax, AlongAngle(c, a1));
        vMin = std::min(vMin, AlongAngle(c, a2));
        vMax = std::max(vMax, AlongAngle(c, a2));
    }
    for (auto& f : Symbols.Figures) {
        f->Scale(scale.X, scale.Y);
        f->RotateMove(TCood{}, 0, 0, Pattern.Angles[0]);
    }
    const double sp0 = Pattern.Spacings[0], sp1 = Pattern.Spacings[1];
    // Without positive steps the grid would never leave its first row.
    if (!Usable(sp0) || !Usable(sp1)) return;
    const TCood s1{sp0 * std::cos(a1), sp0 * std::sin(a1), 0};
    const TCood s2{sp1 * std::cos(a2), sp1 * std::sin(a2), 0};

    std::vector<TSegmentPiece> pieces;
    const auto place = [&](const TCood& G) {
        for (const auto& f : Symbols.Figures) {
            if (f->Kind != ftLine) continue;
            const auto* line = static_cast<const TWexLine*>(f.get());
            TCood p1 = line->StartPoint, p2 = line->EndPoint;
            MoveCood(p1, G.X, G.Y);
            MoveCood(p2, G.X, G.Y);
            pieces.clear();
            ClipSegmentByRegion(p1, p2, Region, pieces);
            TDataProps props;
            line->GetProps(props);
            for (const TSegmentPiece& piece : pieces) {
                if (SameCood(piece.Start, piece.End)) continue;
                TCood mid;
                MidCood(piece.Start, piece.End, mid);
                if (PointInRegion(mid, Region, false)) AddLine(piece.Start, piece.End, props);
            }
        }
    };
    const auto row = [&](const TCood& R) {
        TCood g = R;
        double u = AlongAngle(g, a1);
        do {
            place(g);
            MoveCood(g, s1.X, s1.Y);
            u += sp0;
        } while (u <= uMax);
        g = R;
        MoveCood(g, -s1.X, -s1.Y);
        u = AlongAngle(g, a1);
        do {
            place(g);
            MoveCood(g, -s1.X, -s1.Y);
            u -= sp0;
        } while (u >= uMin);
    };
    TCood r{Pattern.BasePoints[0].X, Pattern.BasePoints[0].Y, 0};
    double v = AlongAngle(r, a2);
    do {
        row(r);
        MoveCood(r, s2.X, s2.Y);
        v += sp1;
    } while (v <= vMax);
    r = TCood{Pattern.BasePoints[0].X - s2.X, Pattern.BasePoints[0].Y - s2.Y, 0};
    v = AlongAngle(r, a2);
    do {
        row(r);
        MoveCood(r, -s2.X, -s2.Y);
        v -= sp1;
    } while (v >= vMin);
}

}  // namespace tallis
