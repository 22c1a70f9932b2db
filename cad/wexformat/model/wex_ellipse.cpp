/*
 * Implements the whole ellipse and the elliptic arc: construction, hit and region tests,
 * transforms, clipping into arcs, and stream records. An ellipse is a centre, a semi-axis Radius
 * along Rotation, and a second semi-axis of Radius * Flatness at a right angle to it. The start
 * and end angles of an arc are measured from Rotation, so turning the figure leaves them alone.
 * Bounds is derived from these values and has to be refreshed after a change. MarkRegionCrossing
 * must run before an arc is clipped with the same region, because clipping reads the Flags it
 * leaves.
 */
#include "cad/wexformat/model/wex_ellipse.h"

#include <algorithm>
#include <cmath>

#include "cad/wexformat/model/wex_curves.h"
#include "cad/wexformat/model/wex_geometry.h"
#include "cad/wexformat/model/wex_math.h"
#include "cad/wexformat/model/wex_polygon.h"
#include "cad/wexformat/model/wex_stream.h"

namespace tallis {

namespace {

// Runs while the constructor's arguments are evaluated, so bad values throw before any part of the
// figure exists.
TDataProps EllipseProps(double Radius, double Flatness, TDataProps Props) {
    // A NaN flatness is not above 0 either.
    if (IsZero(Radius) || !(Flatness > 0)) throw ECreateError("半径０又はプロポーション<=0の楕円は作成できません");
    NormalizeDataProps(Props, 9);
    return Props;
}

// Equal angles are refused here, so a full turn has to be given with ends 2 pi apart.
TDataProps EllipseArcProps(double Radius, double Flatness, double StartAngle, double EndAngle, TDataProps Props) {
    if (IsZero(StartAngle - EndAngle) || IsZero(Radius) || !(Flatness > 0))
        throw ECreateError("半径０又は挟角０又はプロポーション<=0のだ円弧は作成できません");
    NormalizeDataProps(Props, 9);
    return Props;
}

// Edges join neighbouring points with no closing edge added, so a closed region has to repeat its
// first point at the end: five points give the four edges of a rectangle. Count is limited to the
// points present, and an empty region yields -1, which the callers' loops treat as no edges.
int EdgeCount(std::span<const TCood> Points, int Count) {
    return std::min<int>(Count, static_cast<int>(Points.size())) - 1;
}

}  // namespace

// --- TWexEllipse ------------------------------------------------------------------

TWexEllipse::TWexEllipse(const TDataProps& Props, const TCood& Centre, double Radius, double Flatness,
                         double Rotation)
    : TWexEllipse(Unchecked{}, EllipseProps(Radius, Flatness, Props), Centre, Radius, Flatness, Rotation) {}

TWexEllipse::TWexEllipse(Unchecked, const TDataProps& Props, const TCood& Centre, double Radius, double Flatness,
                         double Rotation)
    : TWexCircle(Unchecked{}, Props, Centre, Radius), Flatness(Flatness), Rotation(Rotation) {
    // Replaces the kind set by the circle part. An arc passes through here too and sets its own
    // kind and box afterwards.
    Kind = ftEllipse;
    EllipseBox(Centre, Bounds, Rotation, Flatness, Radius);
}

std::unique_ptr<TWexEllipse> TWexEllipse::CreateFromCircle(const TWexCircle& Circle) {
    TDataProps props;
    Circle.GetProps(props);
    return std::make_unique<TWexEllipse>(props, Circle.Centre, Circle.Radius, 1, 0);
}

void TWexEllipse::UpdateBounds() {
    EllipseBox(Centre, Bounds, Rotation, Flatness, Radius);
}

void TWexEllipse::Clone(std::unique_ptr<TWexData>& Copy, bool WithAttribute, bool WithId) const {
    TDataProps props;
    GetProps(props);
    // Goes through the checking constructor, so a radius of 0 throws. Copy is assigned last and
    // keeps its old content in that case.
    auto copy = std::make_unique<TWexEllipse>(props, Centre, Radius, Flatness, Rotation);
    CopyIdentity(*copy, WithAttribute, WithId);
    Copy = std::move(copy);
}

bool TWexEllipse::HitTest(const TCood& Point, double Tolerance) const {
    if (Deleted()) return false;
    TCood q;
    // Takes the point of the ellipse that lies in the same direction from the centre and compares
    // X and Y separately. With Radius 10, Flatness 0.5 and Rotation 0, the point (0, 5.2) is
    // compared with (0, 5) and hits at a tolerance of 0.5. The comparison is strict, so a
    // tolerance of 0 never hits.
    EllipsePointAtAngle(Centre, q, Flatness, Rotation, Radius, CoodAngle(Centre, Point));
    return std::fabs(q.X - Point.X) < Tolerance && std::fabs(q.Y - Point.Y) < Tolerance;
}

bool TWexEllipse::IsInsideRegion(std::span<const TCood> Points, int Count) const {
    if (Deleted()) return false;
    // Samples the outline every 15 degrees of its parameter; a single sample outside the region
    // settles the answer.
    for (int k = 1; k <= 24; ++k) {
        TCood q;
        EllipsePoint(Centre, q, k * kPi / 12, Radius, Rotation, Flatness);
        if (PointInPolygon(q, Points, Count) == 0) return false;
    }
    return true;
}

void TWexEllipse::RotateMove(const TCood& Centre, double DX, double DY, double Angle) {
    TWexCircle::RotateMove(Centre, DX, DY, Angle);
    if (Angle != 0) Rotation = NormalizeRadians(Rotation + Angle);
    // An arc also comes through here, and its kind skips this step because it refreshes its own
    // box from its angles.
    if (Kind == ftEllipse) UpdateBounds();
}

void TWexEllipse::Mirror(const TCood& P1, const TCood& P2, double LineAngle) {
    TWexCircle::Mirror(P1, P2, LineAngle);
    // Reflection in a line at angle L takes a direction R to 2L - R: with a line at 45 degrees, 30
    // becomes 60.
    Rotation = NormalizeRadians(2 * LineAngle - Rotation);
    if (Kind == ftEllipse) UpdateBounds();
}

void TWexEllipse::Scale(double XFactor, double YFactor) {
    if (XFactor == 1 && YFactor == 1) return;
    // Equal factors keep the shape, so Flatness and Rotation stay as they are.
    if (IsZero(XFactor - YFactor)) {
        ScaleCood(Centre, XFactor, YFactor);
        Radius *= XFactor;
    } else {
        // Rebuilt from the images of its two semi-axis ends.
        TCood a, b;
        // Both axis ends have to be taken before Centre is scaled below, since they are measured
        // from the old centre.
        PolarOffset(Centre, a, Radius, Rotation);
        PolarOffset(Centre, b, Radius * Flatness, Rotation + kPi2);
        ScaleCood(Centre, XFactor, YFactor);
        ScaleCood(a, XFactor, YFactor);
        ScaleCood(b, XFactor, YFactor);
        // The images of the two axes need not be perpendicular any more. The longer old axis keeps
        // its image's direction and length, and the other becomes the triangle's height over it,
        // which preserves the area of the stretched figure.
        const double ca = CoodDistance(Centre, a), cb = CoodDistance(Centre, b), ab = CoodDistance(a, b);
        double h = 0;
        if (Flatness >= 1) {
            // The second axis is the longer one here, and Rotation describes the first, hence the
            // quarter turn back.
            Rotation = NormalizeRadians(CoodAngle(Centre, b) - kPi2);
            TriangleHeight(h, cb, ca, ab);
            Radius = h;
            // Radius already holds the new value at this point; dividing by the old one would give
            // the wrong second axis.
            Flatness = cb / Radius;
        } else {
            Rotation = CoodAngle(Centre, a);
            Radius = ca;
            // Example: Radius 10, Flatness 0.5, Rotation 0, scaled by 2 and 1. The ends go to (20,
            // 0) and (0, 5), so Radius is 20, the height 5 and Flatness 0.25.
            TriangleHeight(h, ca, cb, ab);
            Flatness = h / Radius;
        }
    }
    if (Kind == ftEllipse) UpdateBounds();
}

void TWexEllipse::MapPoints(const TPointMapFunc& Fn, double RadiusFactor, double Angle) {
    Rotation = NormalizeRadians(Rotation + Angle);
    TWexCircle::MapPoints(Fn, RadiusFactor, Angle);
}

int TWexEllipse::ClipEdge(TCood& A, TCood& B) const {
    return ClipSegmentToEllipse(A, B, Centre, Rotation, Flatness, Radius);
}

// Turns a point into an angle measured from Rotation, the form in which arcs keep their ends: at
// Rotation 30 degrees, a point in direction 100 gives 70.
double TWexEllipse::PieceAngle(const TCood& Q) const {
    return NormalizeRadians(CoodAngle(Centre, Q) - Rotation);
}

// A piece of an ellipse is always an arc with the same axes. Start and End must differ, or the
// arc's constructor throws.
std::unique_ptr<TWexData> TWexEllipse::MakePiece(double Start, double End) const {
    TDataProps props;
    GetProps(props);
    return std::make_unique<TWexEllipseArc>(props, Centre, Radius, Flatness, Rotation, Start, End, 0);
}

void TWexEllipse::Assign(const TWexData& Source) {
    TWexCircle::Assign(Source);
    const auto& e = static_cast<const TWexEllipse&>(Source);
    Flatness = e.Flatness;
    Rotation = e.Rotation;
}

bool TWexEllipse::SameAs(const TWexData& Other, int Mode, bool CheckWidth, bool CheckLineType) const {
    if (!TWexCircle::SameAs(Other, Mode, CheckWidth, CheckLineType)) return false;
    // The cast depends on the circle's comparison having accepted Other first.
    const auto& e = static_cast<const TWexEllipse&>(Other);
    return IsZero(Rotation - e.Rotation) && IsZero(Flatness - e.Flatness);
}

// The order must match ReadEllipsePart; an arc appends its two angles after these values.
void TWexEllipse::WriteEllipsePart(platform::vcl::TStream* Stream) const {
    WriteCood(Stream, Centre);
    WriteDouble(Stream, Radius);
    WriteDouble(Stream, Flatness);
    WriteDouble(Stream, Rotation);
}

bool TWexEllipse::WriteToStream(platform::vcl::TStream* Stream, std::uint8_t) const {
    // Calls TWexData directly, so that the circle's own part does not get into the record.
    if (!TWexData::WriteToStream(Stream, 0)) return false;
    WriteEllipsePart(Stream);
    return true;
}

void TWexEllipse::Exchange(TWexData& Other) {
    TWexCircle::Exchange(Other);
    auto& e = static_cast<TWexEllipse&>(Other);
    std::swap(Flatness, e.Flatness);
    std::swap(Rotation, e.Rotation);
}

// --- TWexEllipseArc ---------------------------------------------------------------

TWexEllipseArc::TWexEllipseArc(const TDataProps& Props, const TCood& Centre, double Radius, double Flatness,
                               double Rotation, double StartAngle, double EndAngle, std::uint8_t Direction)
    : TWexEllipse(Unchecked{}, EllipseArcProps(Radius, Flatness, StartAngle, EndAngle, Props), Centre, Radius,
                  Flatness, Rotation),
      StartAngle(StartAngle),
      EndAngle(EndAngle),
      Direction(Direction) {
    Kind = ftEllipseArc;
    // The base constructor has stored the box of the whole ellipse; this narrows it to the arc now
    // that the angles are set.
    TWexEllipseArc::UpdateBounds();
}

std::unique_ptr<TWexEllipseArc> TWexEllipseArc::CreateFromArc(const TWexArc& Arc) {
    TDataProps props;
    Arc.GetProps(props);
    // An arc with equal angles means a full turn, but the elliptic arc refuses equal angles, so 0
    // and 0 become 0 and 2 pi.
    double end = Arc.EndAngle;
    // A stored full turn has both angles 0.
    if (IsZero(end - Arc.StartAngle)) end += k2Pi;
    return std::make_unique<TWexEllipseArc>(props, Arc.Centre, Arc.Radius, 1, 0, Arc.StartAngle, end,
                                            Arc.Direction);
}

double TWexEllipseArc::GetAbsAngle(int Which) const {
    return NormalizeRadians(Rotation + (Which == 1 ? StartAngle : EndAngle));
}

TCood TWexEllipseArc::GetAnglePoint(int Which) const {
    TCood q;
    EllipsePointAtAngle(Centre, q, Flatness, Rotation, Radius, GetAbsAngle(Which));
    return q;
}

TCood TWexEllipseArc::GetEndPoint(int Which) const {
    // With Direction 0, end 1 is the start angle and end 2 the end angle; any other Direction
    // exchanges them.
    const bool atStart = (Which == 1) == (Direction == 0);
    return GetAnglePoint(atStart ? 1 : 2);
}

void TWexEllipseArc::UpdateBounds() {
    // A degenerate arc keeps the box it had.
    if (IsZero(StartAngle - EndAngle) || IsZero(Radius)) return;
    const double ts = EllipseAngleToParam(StartAngle, Radius, Flatness);
    double te = EllipseAngleToParam(EndAngle, Radius, Flatness);
    // Lifts the end above the start when the arc runs through parameter 0, so the walk below can
    // only go upwards.
    if (te < ts) te += k2Pi;
    TCood q;
    EllipsePoint(Centre, q, ts, Radius, Rotation, Flatness);
    // The true restarts the box from this point; the later calls only widen it.
    ExtendBox(q, Bounds, true);
    // One point a radian, the last on the end; a file's angles far out of range still
    // end the walk within a few turns' worth of steps.
    for (int k = 1; k < 64; ++k) {
        // From 0 to 2.5 the walk visits 1, 2 and then 2.5, so the end itself is included.
        const double t = std::min(ts + k, te);
        EllipsePoint(Centre, q, t, Radius, Rotation, Flatness);
        ExtendBox(q, Bounds, false);
        // Written as a negation so that a NaN end also stops the walk.
        if (!(t < te)) break;
    }
}

void TWexEllipseArc::Clone(std::unique_ptr<TWexData>& Copy, bool WithAttribute, bool WithId) const {
    TDataProps props;
    GetProps(props);
    auto copy = std::make_unique<TWexEllipseArc>(props, Centre, Radius, Flatness, Rotation, StartAngle, EndAngle, 0);
    CopyIdentity(*copy, WithAttribute, WithId);
    Copy = std::move(copy);
}

bool TWexEllipseArc::HitTest(const TCood& Point, double Tolerance) const {
    if (!TWexEllipse::HitTest(Point, Tolerance)) return false;
    const double a = CoodAngle(Centre, Point);
    const double s = GetAbsAngle(1), e = GetAbsAngle(2);
    // Both ends count as part of the arc. An arc from 350 to 10 degrees fails this test and uses
    // the line below, which accepts 355 and 5 but not 180. When both ends fall on the same
    // direction, as in a full turn, that line accepts every angle.
    if (e > s) return s <= a && a <= e;
    return a >= s || a <= e;
}

bool TWexEllipseArc::IsInsideRegion(std::span<const TCood> Points, int Count) const {
    if (Deleted()) return false;
    const double end = EndAngle < StartAngle ? EndAngle + k2Pi : EndAngle;
    for (int k = 1; k <= 24; ++k) {
        TCood q;
        EllipsePoint(Centre, q, StartAngle + (end - StartAngle) * k / 24, Radius, Rotation, Flatness);
        if (PointInPolygon(q, Points, Count) == 0) return false;
    }
    return true;
}

bool TWexEllipseArc::MarkRegionCrossing(std::span<const TCood> Points, int Count) {
    Flags = 0;
    if (Deleted()) return false;
    const double s = NormalizeRadians(StartAngle), e = NormalizeRadians(EndAngle);
    int crossings = 0;
    const int edges = EdgeCount(Points, Count);
    for (int i = 0; i < edges; ++i) {
        // Copies, because the clip call moves its end points onto the crossings.
        TCood a = Points[i], b = Points[i + 1];
        const int code = ClipSegmentToEllipseArc(a, b, Centre, s, e, Rotation, Flatness, Radius);
        // Codes 1 and 2 mean one crossing, at the first or second point; 3 means both.
        if (code == 1 || code == 2) crossings += 1;
        if (code == 3) crossings += 2;
    }
    if (PointInPolygon(GetAnglePoint(1), Points, Count) != 0) Flags |= kFlagStartIn;
    if (PointInPolygon(GetAnglePoint(2), Points, Count) != 0) Flags |= kFlagEndIn;
    // Without a crossing the arc lies wholly on one side, so one end inside is enough to call it
    // whole. With no crossing and no end inside, Flags stays 0 and the result is false.
    if (crossings > 0)
        Flags |= kFlagCrosses;
    else if (Flags & (kFlagStartIn | kFlagEndIn))
        Flags |= kFlagWholeIn;
    return Flags != 0;
}

void TWexEllipseArc::RotateMove(const TCood& Centre, double DX, double DY, double Angle) {
    TWexEllipse::RotateMove(Centre, DX, DY, Angle);
    // StartAngle and EndAngle are relative to Rotation, which the base call has turned, so only
    // the box is left to refresh.
    UpdateBounds();
}

void TWexEllipseArc::Mirror(const TCood& P1, const TCood& P2, double LineAngle) {
    TWexEllipse::Mirror(P1, P2, LineAngle);
    // A reflection reverses the sense of the arc, so the ends trade places before being negated:
    // 10 to 80 degrees becomes 280 to 350.
    std::swap(StartAngle, EndAngle);
    StartAngle = NormalizeRadians(k2Pi - StartAngle);
    EndAngle = NormalizeRadians(k2Pi - EndAngle);
    UpdateBounds();
}

void TWexEllipseArc::Scale(double XFactor, double YFactor) {
    if (XFactor == 1 && YFactor == 1) return;
    TWexEllipse::Scale(XFactor, YFactor);
    UpdateBounds();
}

// Collects the angles where wanted pieces begin or end and pairs them up from the start angle.
// Flags must come from MarkRegionCrossing with the same region, since this method is const and
// does not compute them.
void TWexEllipseArc::ClipByAngles(std::span<const TCood> Points, int Count, bool Inside,
                                  TWexDataList& Pieces) const {
    if (Deleted()) return;
    // A wholly contained arc is kept as a full copy with its attribute and id, or gives nothing
    // when the outside is wanted.
    if (Flags & kFlagWholeIn) {
        if (Inside) {
            std::unique_ptr<TWexData> copy;
            Clone(copy, true, true);
            Pieces.push_back(std::move(copy));
        }
        return;
    }
    const double s = NormalizeRadians(StartAngle), e = NormalizeRadians(EndAngle);
    std::vector<double> angles;
    // An end of the arc bounds a piece only if it lies on the wanted side. For an arc from 0 to 90
    // degrees that starts inside and crosses at 40, the inside list is 0 and 40, giving one piece,
    // and the outside list is 90 and 40, giving 40 to 90.
    if (((Flags & kFlagStartIn) != 0) == Inside) angles.push_back(s);
    if (((Flags & kFlagEndIn) != 0) == Inside) angles.push_back(e);
    const int edges = EdgeCount(Points, Count);
    for (int i = 0; i < edges; ++i) {
        TCood a = Points[i], b = Points[i + 1];
        const int code = ClipSegmentToEllipseArc(a, b, Centre, s, e, Rotation, Flatness, Radius);
        // PieceAngle measures from Rotation, as s and e do, so all the angles in the list are
        // comparable.
        if (code == 1 || code == 3) angles.push_back(PieceAngle(a));
        if (code == 2 || code == 3) angles.push_back(PieceAngle(b));
    }
    PairAnglesFrom(std::move(angles), s,
                   [&](double S, double E) { Pieces.push_back(TWexEllipse::MakePiece(S, E)); });
}

void TWexEllipseArc::ClipInside(std::span<const TCood> Points, int Count, TWexDataList& Pieces) const {
    ClipByAngles(Points, Count, true, Pieces);
}

void TWexEllipseArc::ClipOutside(std::span<const TCood> Points, int Count, TWexDataList& Pieces) const {
    ClipByAngles(Points, Count, false, Pieces);
}

void TWexEllipseArc::Assign(const TWexData& Source) {
    TWexEllipse::Assign(Source);
    const auto& a = static_cast<const TWexEllipseArc&>(Source);
    StartAngle = a.StartAngle;
    EndAngle = a.EndAngle;
}

bool TWexEllipseArc::SameAs(const TWexData& Other, int Mode, bool CheckWidth, bool CheckLineType) const {
    if (!TWexEllipse::SameAs(Other, Mode, CheckWidth, CheckLineType)) return false;
    const auto& a = static_cast<const TWexEllipseArc&>(Other);
    return IsZero(StartAngle - a.StartAngle) && IsZero(EndAngle - a.EndAngle);
}

bool TWexEllipseArc::WriteToStream(platform::vcl::TStream* Stream, std::uint8_t) const {
    // The base part comes first and may decline to write; nothing is added to the stream then.
    if (!TWexData::WriteToStream(Stream, 0)) return false;
    WriteEllipsePart(Stream);
    WriteDouble(Stream, StartAngle);
    WriteDouble(Stream, EndAngle);
    return true;
}

void TWexEllipseArc::Exchange(TWexData& Other) {
    TWexEllipse::Exchange(Other);
    auto& a = static_cast<TWexEllipseArc&>(Other);
    std::swap(StartAngle, a.StartAngle);
    std::swap(EndAngle, a.EndAngle);
}

namespace {

void ReadEllipsePart(platform::vcl::TStream* Stream, TCood& Centre, double& Radius, double& Flatness,
                     double& Rotation) {
    ReadCood(Stream, Centre, false);
    Radius = ReadDouble(Stream);
    Flatness = ReadDouble(Stream);
    Rotation = ReadDouble(Stream);
}

}  // namespace

std::unique_ptr<TWexEllipse> ReadEllipseRecord(platform::vcl::TStream* Stream, const TDataProps& Props) {
    TCood c;
    double r, f, rot;
    // All the values are read before the figure is built, so a rejected ellipse still leaves the
    // stream behind its record.
    ReadEllipsePart(Stream, c, r, f, rot);
    try {
        return std::make_unique<TWexEllipse>(Props, c, r, f, rot);
    } catch (const ECreateError&) {
        return nullptr;
    }
}

std::unique_ptr<TWexEllipseArc> ReadEllipseArcRecord(platform::vcl::TStream* Stream, const TDataProps& Props) {
    TCood c;
    double r, f, rot;
    ReadEllipsePart(Stream, c, r, f, rot);
    const double s = ReadDouble(Stream);
    const double e = ReadDouble(Stream);
    try {
        return std::make_unique<TWexEllipseArc>(Props, c, r, f, rot, s, e, 0);
    } catch (const ECreateError&) {
        return nullptr;
    }
}

std::unique_ptr<TWexData> StretchCircle(const TWexData& Figure, double XFactor, double YFactor) {
    // Compares the exact kind, because an ellipse is also a TWexCircle and must not be taken for
    // one here.
    if (Figure.Kind != ftCircle && Figure.Kind != ftArc) return nullptr;
    const auto& c = static_cast<const TWexCircle&>(Figure);
    const TDataProps props{c.Group, c.Layer, c.LineType, c.LineWidth, c.Color, 0};
    TCood centre = c.Centre;
    ScaleCood(centre, XFactor, YFactor);
    // A circle of radius 10 stretched by 2 and 1 gets radius 20 and flatness 0.5, so its second
    // semi-axis is still 10. A zero X factor or a flatness not above 0 makes the constructors
    // below throw ECreateError.
    const double radius = c.Radius * XFactor, flatness = YFactor / XFactor;
    if (Figure.Kind == ftCircle) return std::make_unique<TWexEllipse>(props, centre, radius, flatness, 0);
    const auto& a = static_cast<const TWexArc&>(Figure);
    const bool ccw = a.Direction == 0;
    // The circle's angle becomes the ellipse's parameter, not its geometric angle: at flatness
    // 0.5, 45 degrees turns into about 26.6. An arc with a nonzero Direction has its ends
    // exchanged, so the result can use Direction 0.
    const double s = EllipseParamToAngle(flatness, radius, ccw ? a.StartAngle : a.EndAngle);
    const double e = EllipseParamToAngle(flatness, radius, ccw ? a.EndAngle : a.StartAngle);
    return std::make_unique<TWexEllipseArc>(props, centre, radius, flatness, 0, s, e, 0);
}

}  // namespace tallis
