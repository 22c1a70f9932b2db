/*
 * Implements the dimension figures of a drawing: measuring, hit testing, region tests,
 * transformations, copying and their stream records. TWexDim holds what they share in Base
 * (measured points, direction, text) and derives the text rectangle Box from it; the subclasses
 * add a Part with their lines, arcs and arrows. The shared methods reach that part through
 * HitPart, PartPoints and WritePart, so a transformation collects pointers to the points, changes
 * them in place and then rebuilds Box. Angles and radii are not points, so the subclasses adjust
 * them after calling the base. ReadDimRecord reads the common fields, picks the class by kind and
 * must follow the order in which WriteToStream and WritePart write.
 */
#include "cad/wexformat/model/wex_dim.h"

#include <algorithm>
#include <cmath>

#include "cad/wexformat/model/wex_curves.h"
#include "cad/wexformat/model/wex_geometry.h"
#include "cad/wexformat/model/wex_math.h"
#include "cad/wexformat/model/wex_polygon.h"
#include "cad/wexformat/model/wex_stream.h"
#include "cad/wexformat/model/wex_text.h"

namespace tallis {

namespace {

// The distance from the centre must differ from Radius by less than Tolerance, and the direction
// of P must lie between Start and End counter-clockwise. When Start is not below End the arc
// passes through zero: with Start 6.0 and End 0.5 an angle of 0.2 is on it and 3.0 is not. Equal
// angles therefore accept every direction, a full circle.
bool OnDimArc(const TCood& P, const TCood& Centre, double Radius, double Start, double End, double Tolerance) {
    if (!(std::fabs(CoodDistance(Centre, P) - Radius) < Tolerance)) return false;
    const double a = CoodAngle(Centre, P);
    if (Start < End) return Start <= a && a <= End;
    return a >= Start || a <= End;
}

bool NearExt(const TDimExtLine& Ext, const TCood& P, double Tolerance) {
    return Ext.Has != 0 && IsNearSegment(P, Ext.Start, Ext.End, Tolerance);
}

// The pointers lead into Ext itself, so callers change the figure through them. An absent line
// contributes nothing, and its stored end points stay as they are during a transformation.
void AddExt(TDimExtLine& Ext, std::vector<TCood*>& Points) {
    if (Ext.Has == 0) return;
    Points.push_back(&Ext.Start);
    Points.push_back(&Ext.End);
}

// Any nonzero answer of PointInPolygon counts as inside. Only the points given are tested, not the
// lines between them.
bool AllInside(std::initializer_list<TCood> Corners, std::span<const TCood> Points, int Count) {
    for (const TCood& q : Corners)
        if (PointInPolygon(q, Points, Count) == 0) return false;
    return true;
}

// Both end points are written even when Has is 0, which gives the entry a fixed size of 1 + 2 * 24
// = 49 bytes. ReadExt relies on that and never skips them.
void WriteExt(platform::vcl::TStream* Stream, const TDimExtLine& Ext) {
    WriteByte(Stream, Ext.Has);
    WriteCood(Stream, Ext.Start);
    WriteCood(Stream, Ext.End);
}

void ReadExt(platform::vcl::TStream* Stream, TDimExtLine& Ext) {
    Ext.Has = ReadByte(Stream);
    ReadCood(Stream, Ext.Start, false);
    ReadCood(Stream, Ext.End, false);
}

}  // namespace

// --- TWexDim ----------------------------------------------------------------------

TWexDim::TWexDim(const TDataProps& Props, std::uint8_t KindIndex, const TDimBaseStruct& Base)
    : TWexData(Props), Base(Base) {
    Kind = ftDim;
    LineWidth = 7;
    // Replaces the line type that came in with Props: a dimension keeps its kind here, plus one,
    // so that 0 can mean no kind. The 255 that GetDimKind returns for an unknown kind wraps round
    // to 0 and so stays unknown in a clone.
    LineType = static_cast<std::uint8_t>(KindIndex + 1);
    UpdateTextBox();
}

// Table entries are counted from 1 in LineType. The check for 0 has to come first, since 0 - 1
// would index far outside the table.
std::uint8_t TWexDim::GetDimKind() const {
    if (LineType == 0 || LineType > kDimKindTable.size()) return 255;
    return kDimKindTable[LineType - 1u];
}

// Box is derived data that hit tests, region tests and bounds read directly. Any change to the
// text, its position, angle or character sizes must be followed by this call, or they go on using
// the old rectangle.
void TWexDim::UpdateTextBox() {
    const TTextSeting& s = Base.TextSetting;
    CalcTextBox(Base.TextPosition, Base.DimText, s.Base.Height, Base.TextAngle, s.Base.Width, s.Base.Spacing,
                s.Alignment, s.Vertical != 0, Box);
}

TDataProps TWexDim::DimProps() const {
    TDataProps props;
    GetProps(props);
    return props;
}

// For dkValue this is the straight distance, 5 for points (0,0) and (3,4). The other kinds that
// use this method measure only the extent along Base.Direction.
double TWexDim::GetMeasuredValue() const {
    if (GetDimKind() == dkValue) return CoodDistance(Base.FirstPoint, Base.SecondPoint);
    return ProjectedLength(Base.FirstPoint, Base.SecondPoint, Base.Direction);
}

// Leaves its answer in Flags as well as returning it. The text rectangle is asked first and wins
// over lines that run through it; after that HitPart reports kFlagCrosses for the dimension line
// or arc, or the number of an extension line. Flags is cleared even for a deleted figure, so no
// earlier hit survives.
bool TWexDim::HitTestParts(const TCood& Point, double Tolerance) {
    Flags = 0;
    if (Deleted()) return false;
    Flags = BoxHit(Point) ? kFlagWholeIn : HitPart(Point, Tolerance);
    return Flags != 0;
}

bool TWexDim::HitTestDimLine(const TCood&, double) const {
    return false;
}

bool TWexDim::BoxHit(const TCood& Point) const {
    const TCood ring[] = {Box[0], Box[3], Box[2], Box[1]};
    return IsInsidePolygon(Point, ring);
}

bool TWexDim::BoxInside(std::span<const TCood> Points, int Count) const {
    return AllInside({Box[0], Box[1], Box[2], Box[3]}, Points, Count);
}

// Box is not copied, because the constructor works it out again from Base. A subclass needs its
// own override, or the copy would lose its Part.
void TWexDim::Clone(std::unique_ptr<TWexData>& Copy, bool WithAttribute, bool WithId) const {
    auto copy = std::make_unique<TWexDim>(DimProps(), GetDimKind(), Base);
    CopyIdentity(*copy, WithAttribute, WithId);
    Copy = std::move(copy);
}

// The tolerance is ignored: this test answers for the text rectangle alone. Lines and arcs are
// found through HitTestParts and HitTestDimLine.
bool TWexDim::HitTest(const TCood& Point, double) const {
    return !Deleted() && BoxHit(Point);
}

bool TWexDim::IsInsideRegion(std::span<const TCood> Points, int Count) const {
    return !Deleted() && BoxInside(Points, Count);
}

// A dimension is never partly inside a region: it is marked when it lies inside by the rule of its
// own class, and otherwise not at all.
bool TWexDim::MarkRegionCrossing(std::span<const TCood> Points, int Count) {
    return IsInsideRegion(Points, Count);
}

void TWexDim::RotateMove(const TCood& Centre, double DX, double DY, double Angle) {
    std::vector<TCood*> points = PartPoints();
    points.insert(points.begin(), {&Base.FirstPoint, &Base.SecondPoint, &Base.TextPosition});
    if (Angle != 0) {
        // Rotation comes before the move because Centre is given in the coordinates the figure has
        // now. Moving first would turn the points about the wrong place.
        for (TCood* p : points) RotateCoodAbout(Centre, *p, *p, Angle);
        Base.Direction = NormalizeRadians(Base.Direction + Angle);
        Base.TextAngle = NormalizeRadians(Base.TextAngle + Angle);
    }
    for (TCood* p : points) MoveCood(*p, DX, DY);
    UpdateTextBox();
}

void TWexDim::Mirror(const TCood& P1, const TCood& P2, double LineAngle) {
    std::vector<TCood*> points = PartPoints();
    points.insert(points.begin(), {&Base.FirstPoint, &Base.SecondPoint, &Base.TextPosition});
    for (TCood* p : points) MirrorCood(P1, P2, *p);
    // Mirrors the heading and adds half a turn. With a vertical mirror line, LineAngle pi/2, a
    // text at angle 0 gets pi - 0 + pi, a full turn, and so still runs left to right.
    Base.Direction = NormalizeRadians(2 * LineAngle - Base.Direction + kPi);
    Base.TextAngle = NormalizeRadians(2 * LineAngle - Base.TextAngle + kPi);
    UpdateTextBox();
}

void TWexDim::Scale(double XFactor, double YFactor) {
    // Besides saving work, this keeps the character sizes from going through ScaledTenths when
    // nothing is to change.
    if (XFactor == 1 && YFactor == 1) return;
    std::vector<TCood*> points = PartPoints();
    points.insert(points.begin(), {&Base.FirstPoint, &Base.SecondPoint, &Base.TextPosition});
    for (TCood* p : points) ScaleCood(*p, XFactor, YFactor);
    TCharSetBase& c = Base.TextSetting.Base;
    // Heights follow the vertical factor, widths and spacing the horizontal one. Box depends on
    // all three, so it is rebuilt last.
    c.Height = ScaledTenths(c.Height, YFactor);
    c.Width = ScaledTenths(c.Width, XFactor);
    c.Spacing = ScaledTenths(c.Spacing, XFactor);
    UpdateTextBox();
}

// Dimensions are not cut. The region is ignored and a whole copy, with attribute and Id, becomes
// the single piece; Clone gives it the class of this figure.
void TWexDim::ClipInside(std::span<const TCood>, int, TWexDataList& Pieces) const {
    if (Deleted()) return;
    std::unique_ptr<TWexData> copy;
    Clone(copy, true, true);
    Pieces.push_back(std::move(copy));
}

void TWexDim::ExtendBounds(TBoundsRect& Rect, bool First) const {
    // First may apply to one corner only. Passed on for each of them, it would restart the
    // rectangle every time and leave just the last corner in it.
    for (std::size_t i = 0; i < Box.size(); ++i) ExtendBox(Box[i], Rect, First && i == 0);
}

void TWexDim::MapPoints(const TPointMapFunc& Fn, double, double Angle) {
    std::vector<TCood*> points = PartPoints();
    points.insert(points.begin(), {&Base.FirstPoint, &Base.SecondPoint, &Base.TextPosition});
    for (TCood* p : points) {
        // Fn takes the source point and writes the target. The copy keeps it from reading
        // coordinates it has already overwritten.
        const TCood from = *p;
        Fn(from, *p);
    }
    Base.Direction = NormalizeRadians(Base.Direction + Angle);
    Base.TextAngle = NormalizeRadians(Base.TextAngle + Angle);
    UpdateTextBox();
}

void TWexDim::Assign(const TWexData& Source) {
    TWexData::Assign(Source);
    // The cast is unchecked, so Source must be a TWexDim. The same holds for Other in Exchange.
    Base = static_cast<const TWexDim&>(Source).Base;
    UpdateTextBox();
}

bool TWexDim::WriteToStream(platform::vcl::TStream* Stream, std::uint8_t) const {
    if (Deleted()) return false;
    // The class part first into memory: a text or size the record cannot hold is refused
    // before any byte of the record reaches the stream.
    platform::vcl::TMemoryStream part;
    WriteCood(&part, Base.FirstPoint);
    WriteCood(&part, Base.SecondPoint);
    WriteDouble(&part, Base.Direction);
    WriteWordString(&part, Base.DimText);
    WriteCood(&part, Base.TextPosition);
    WriteDouble(&part, Base.TextAngle);
    WriteTextSetting(&part, Base.TextSetting);
    WritePart(&part);
    // The second argument is 0 because dimensions put no bits of their own into the flag byte.
    // This call may refuse or throw as well, so the buffered part is appended only after it has
    // succeeded.
    if (!TWexData::WriteToStream(Stream, 0)) return false;
    Stream->WriteBuffer(part.Memory(), part.GetSize());
    return true;
}

void TWexDim::Exchange(TWexData& Other) {
    TWexData::Exchange(Other);
    auto& d = static_cast<TWexDim&>(Other);
    std::swap(Base, d.Base);
    // Box belongs to the Base it was computed from. Swapping both together saves computing either
    // one again.
    std::swap(Box, d.Box);
}

// --- linear -----------------------------------------------------------------------

std::uint8_t TWexLinearDim::HitPart(const TCood& P, double Tol) const {
    // The order decides where lines meet: close to a corner the dimension line wins over the
    // extension lines. The results 1 and 2 name the extension line and end up in Flags through
    // HitTestParts.
    if (IsNearSegment(P, Part.DimLineStart, Part.DimLineEnd, Tol)) return kFlagCrosses;
    if (NearExt(Part.Ext1, P, Tol)) return 1;
    if (NearExt(Part.Ext2, P, Tol)) return 2;
    return 0;
}

// Unlike HitTestParts this leaves Flags untouched and looks at the dimension line only, not at
// text or extension lines.
bool TWexLinearDim::HitTestDimLine(const TCood& P, double Tol) const {
    return !Deleted() && IsNearSegment(P, Part.DimLineStart, Part.DimLineEnd, Tol);
}

void TWexLinearDim::Clone(std::unique_ptr<TWexData>& Copy, bool WithAttribute, bool WithId) const {
    auto copy = std::make_unique<TWexLinearDim>(DimProps(), GetDimKind(), Base, Part);
    CopyIdentity(*copy, WithAttribute, WithId);
    Copy = std::move(copy);
}

bool TWexLinearDim::IsInsideRegion(std::span<const TCood> Points, int Count) const {
    if (Deleted() || !AllInside({Part.DimLineStart, Part.DimLineEnd}, Points, Count)) return false;
    // Without text the rectangle has nothing to show, so it does not keep the dimension out of the
    // region.
    return Base.DimText.empty() || BoxInside(Points, Count);
}

// The pointers lead into Part and are meant for immediate use by the transformations of TWexDim. A
// point missing from this list would stay behind when the figure moves.
std::vector<TCood*> TWexLinearDim::PartPoints() {
    std::vector<TCood*> points{&Part.DimLineStart, &Part.DimLineEnd};
    AddExt(Part.Ext1, points);
    AddExt(Part.Ext2, points);
    points.push_back(&Part.Arrow1Point);
    points.push_back(&Part.Arrow2Point);
    return points;
}

// The order is the file format: the default branch of ReadDimRecord reads exactly this sequence,
// so a change here needs the same change there.
void TWexLinearDim::WritePart(platform::vcl::TStream* Stream) const {
    WriteCood(Stream, Part.DimLineStart);
    WriteCood(Stream, Part.DimLineEnd);
    WriteExt(Stream, Part.Ext1);
    WriteExt(Stream, Part.Ext2);
    WriteCood(Stream, Part.Arrow1Point);
    WriteCood(Stream, Part.Arrow2Point);
    WriteArrowRecord(Stream, Part.EndMark);
    WriteByte(Stream, Part.ArrowFlag);
}

// --- angle ------------------------------------------------------------------------

double TWexAnglerDim::GetMeasuredValue() const {
    // Normalizing handles an arc that passes through zero. From 6.0 to 0.5 the difference is -5.5,
    // and adding a full turn gives about 0.78 radians.
    return NormalizeRadians(Part.EndAngle - Part.StartAngle);
}

std::uint8_t TWexAnglerDim::HitPart(const TCood& P, double Tol) const {
    if (OnDimArc(P, Part.ArcCentre, Part.ArcRadius, Part.StartAngle, Part.EndAngle, Tol)) return kFlagCrosses;
    if (NearExt(Part.Ext1, P, Tol)) return 1;
    if (NearExt(Part.Ext2, P, Tol)) return 2;
    return 0;
}

bool TWexAnglerDim::HitTestDimLine(const TCood& P, double Tol) const {
    return !Deleted() && OnDimArc(P, Part.ArcCentre, Part.ArcRadius, Part.StartAngle, Part.EndAngle, Tol);
}

void TWexAnglerDim::Clone(std::unique_ptr<TWexData>& Copy, bool WithAttribute, bool WithId) const {
    auto copy = std::make_unique<TWexAnglerDim>(DimProps(), GetDimKind(), Base, Part);
    CopyIdentity(*copy, WithAttribute, WithId);
    Copy = std::move(copy);
}

bool TWexAnglerDim::IsInsideRegion(std::span<const TCood> Points, int Count) const {
    // The two arrow points stand for the arc. The centre is not tested, so it may lie outside the
    // region.
    return !Deleted() && BoxInside(Points, Count) &&
           AllInside({Part.Arrow1Point, Part.Arrow2Point}, Points, Count);
}

void TWexAnglerDim::RotateMove(const TCood& Centre, double DX, double DY, double Angle) {
    TWexDim::RotateMove(Centre, DX, DY, Angle);
    // The base has already turned and moved the centre and the other points. The arc angles are
    // plain numbers that PartPoints cannot deliver, so they are turned here; the radius does not
    // change in a rigid move.
    Part.StartAngle = NormalizeRadians(Part.StartAngle + Angle);
    Part.EndAngle = NormalizeRadians(Part.EndAngle + Angle);
}

void TWexAnglerDim::Mirror(const TCood& P1, const TCood& P2, double LineAngle) {
    TWexDim::Mirror(P1, P2, LineAngle);
    const double s = NormalizeRadians(2 * LineAngle - Part.StartAngle);
    const double e = NormalizeRadians(2 * LineAngle - Part.EndAngle);
    // Mirroring reverses the sense of rotation, so start and end change places. With LineAngle 0
    // an arc from 0.2 to 1.0 turns into one from -1.0 to -0.2, each normalized, and keeps its
    // sweep of 0.8. Without the swap it would become the complementary arc.
    Part.StartAngle = e;
    Part.EndAngle = s;
}

void TWexAnglerDim::Scale(double XFactor, double YFactor) {
    if (XFactor == 1 && YFactor == 1) return;
    TWexDim::Scale(XFactor, YFactor);
    // The radius follows the horizontal factor alone, while the angles stay as they are.
    Part.ArcRadius *= XFactor;
}

void TWexAnglerDim::MapPoints(const TPointMapFunc& Fn, double RadiusFactor, double Angle) {
    TWexDim::MapPoints(Fn, RadiusFactor, Angle);
    Part.StartAngle = NormalizeRadians(Part.StartAngle + Angle);
    Part.EndAngle = NormalizeRadians(Part.EndAngle + Angle);
}

std::vector<TCood*> TWexAnglerDim::PartPoints() {
    std::vector<TCood*> points{&Part.ArcCentre};
    AddExt(Part.Ext1, points);
    AddExt(Part.Ext2, points);
    points.push_back(&Part.Arrow1Point);
    points.push_back(&Part.Arrow2Point);
    return points;
}

void TWexAnglerDim::WritePart(platform::vcl::TStream* Stream) const {
    WriteCood(Stream, Part.ArcCentre);
    WriteDouble(Stream, Part.ArcRadius);
    WriteDouble(Stream, Part.StartAngle);
    WriteDouble(Stream, Part.EndAngle);
    WriteExt(Stream, Part.Ext1);
    WriteExt(Stream, Part.Ext2);
    WriteCood(Stream, Part.Arrow1Point);
    WriteCood(Stream, Part.Arrow2Point);
    WriteArrowRecord(Stream, Part.EndMark);
    WriteByte(Stream, Part.ArrowFlag);
}

// --- radius and diameter ----------------------------------------------------------

void TWexRadiusDim::SetEndMark(const TArrowRecord& Mark) {
    Part.EndMark = Mark;
    // A second mark of kind 0 means there is none, and setting a mark must not create one. Passing
    // a mark of kind 0 clears both, and later calls then change only the first.
    if (Part.SecondEndMark.Kind != 0) Part.SecondEndMark = Mark;
}

double TWexRadiusDim::GetMeasuredValue() const {
    const double value = TWexDim::GetMeasuredValue();
    // The two base points span a radius, so a projected length of 12.5 is reported as 25 for a
    // diameter.
    return GetDimKind() == dkDiameter ? 2 * value : value;
}

std::uint8_t TWexRadiusDim::HitPart(const TCood& P, double Tol) const {
    if (IsNearSegment(P, Part.DimLineStart, Part.DimLineEnd, Tol)) return kFlagCrosses;
    if (NearExt(Part.Ext, P, Tol)) return 1;
    return 0;
}

bool TWexRadiusDim::HitTestDimLine(const TCood& P, double Tol) const {
    return !Deleted() && IsNearSegment(P, Part.DimLineStart, Part.DimLineEnd, Tol);
}

void TWexRadiusDim::Clone(std::unique_ptr<TWexData>& Copy, bool WithAttribute, bool WithId) const {
    auto copy = std::make_unique<TWexRadiusDim>(DimProps(), GetDimKind(), Base, Part);
    CopyIdentity(*copy, WithAttribute, WithId);
    Copy = std::move(copy);
}

bool TWexRadiusDim::IsInsideRegion(std::span<const TCood> Points, int Count) const {
    return !Deleted() && BoxInside(Points, Count) &&
           AllInside({Part.DimLineStart, Part.DimLineEnd}, Points, Count);
}

void TWexRadiusDim::Mirror(const TCood& P1, const TCood& P2, double LineAngle) {
    // A text beyond the measured points is turned round so that it still reads upright.
    if (CoodDistance(Base.FirstPoint, Base.SecondPoint) < CoodDistance(Base.FirstPoint, Base.TextPosition)) {
        // This half turn cancels the one that the base Mirror adds, so the text ends at 2 *
        // LineAngle minus its old angle. It has to happen before the base call, which works from
        // the angle stored here.
        Base.TextAngle = NormalizeRadians(Base.TextAngle - kPi);
        UpdateTextBox();
    }
    TWexDim::Mirror(P1, P2, LineAngle);
}

std::vector<TCood*> TWexRadiusDim::PartPoints() {
    std::vector<TCood*> points{&Part.DimLineStart, &Part.DimLineEnd};
    AddExt(Part.Ext, points);
    points.push_back(&Part.Arrow1Point);
    points.push_back(&Part.Arrow2Point);
    return points;
}

// Each arrow point is followed by its own mark, and there is no flag byte at the end as in the
// other line parts. The second mark is written even when its kind is 0, because the reader expects
// it.
void TWexRadiusDim::WritePart(platform::vcl::TStream* Stream) const {
    WriteCood(Stream, Part.DimLineStart);
    WriteCood(Stream, Part.DimLineEnd);
    WriteExt(Stream, Part.Ext);
    WriteCood(Stream, Part.Arrow1Point);
    WriteArrowRecord(Stream, Part.EndMark);
    WriteCood(Stream, Part.Arrow2Point);
    WriteArrowRecord(Stream, Part.SecondEndMark);
}

// --- arc length -------------------------------------------------------------------

double TWexCircularDim::GetMeasuredValue() const {
    // The distance between the base points serves as the radius, and Base.Direction is passed as
    // the angle.
    return ArcLength(CoodDistance(Base.FirstPoint, Base.SecondPoint), Base.Direction);
}

std::uint8_t TWexCircularDim::HitPart(const TCood& P, double Tol) const {
    // The arc is centred on Base.FirstPoint; this part has no centre of its own.
    if (OnDimArc(P, Base.FirstPoint, Part.ArcRadius, Part.StartAngle, Part.EndAngle, Tol)) return kFlagCrosses;
    if (NearExt(Part.Ext1, P, Tol)) return 1;
    if (NearExt(Part.Ext2, P, Tol)) return 2;
    return 0;
}

bool TWexCircularDim::HitTestDimLine(const TCood& P, double Tol) const {
    return !Deleted() && OnDimArc(P, Base.FirstPoint, Part.ArcRadius, Part.StartAngle, Part.EndAngle, Tol);
}

void TWexCircularDim::Clone(std::unique_ptr<TWexData>& Copy, bool WithAttribute, bool WithId) const {
    auto copy = std::make_unique<TWexCircularDim>(DimProps(), GetDimKind(), Base, Part);
    CopyIdentity(*copy, WithAttribute, WithId);
    Copy = std::move(copy);
}

bool TWexCircularDim::IsInsideRegion(std::span<const TCood> Points, int Count) const {
    return !Deleted() && BoxInside(Points, Count) &&
           AllInside({Part.Arrow1Point, Part.Arrow2Point}, Points, Count);
}

void TWexCircularDim::RotateMove(const TCood& Centre, double DX, double DY, double Angle) {
    TWexDim::RotateMove(Centre, DX, DY, Angle);
    Part.StartAngle = NormalizeRadians(Part.StartAngle + Angle);
    Part.EndAngle = NormalizeRadians(Part.EndAngle + Angle);
}

void TWexCircularDim::Mirror(const TCood& P1, const TCood& P2, double LineAngle) {
    TWexDim::Mirror(P1, P2, LineAngle);
    const double s = NormalizeRadians(2 * LineAngle - Part.StartAngle);
    const double e = NormalizeRadians(2 * LineAngle - Part.EndAngle);
    // Swapped for the same reason as in TWexAnglerDim::Mirror: the reflected arc runs the other
    // way round.
    Part.StartAngle = e;
    Part.EndAngle = s;
}

void TWexCircularDim::Scale(double XFactor, double YFactor) {
    if (XFactor == 1 && YFactor == 1) return;
    TWexDim::Scale(XFactor, YFactor);
    Part.ArcRadius *= XFactor;
}

void TWexCircularDim::MapPoints(const TPointMapFunc& Fn, double RadiusFactor, double Angle) {
    TWexDim::MapPoints(Fn, RadiusFactor, Angle);
    Part.StartAngle = NormalizeRadians(Part.StartAngle + Angle);
    Part.EndAngle = NormalizeRadians(Part.EndAngle + Angle);
}

std::vector<TCood*> TWexCircularDim::PartPoints() {
    // The centre is left out on purpose. It is Base.FirstPoint, which the base adds to the list
    // itself, and a second entry would transform it twice.
    std::vector<TCood*> points;
    AddExt(Part.Ext1, points);
    AddExt(Part.Ext2, points);
    points.push_back(&Part.Arrow1Point);
    points.push_back(&Part.Arrow2Point);
    return points;
}

void TWexCircularDim::WritePart(platform::vcl::TStream* Stream) const {
    WriteDouble(Stream, Part.ArcRadius);
    WriteDouble(Stream, Part.StartAngle);
    WriteDouble(Stream, Part.EndAngle);
    WriteExt(Stream, Part.Ext1);
    WriteExt(Stream, Part.Ext2);
    WriteCood(Stream, Part.Arrow1Point);
    WriteCood(Stream, Part.Arrow2Point);
    WriteArrowRecord(Stream, Part.EndMark);
    WriteByte(Stream, Part.ArrowFlag);
}

// --- area -------------------------------------------------------------------------

TWexAreaDim::TWexAreaDim(const TDataProps& Props, std::uint8_t KindIndex, const TDimBaseStruct& Base,
                         std::span<const TCood> Boundary, const TAreaDimPart& Part)
    : TWexPartDim(Props, KindIndex, Base, Part),
      Boundary(Boundary.begin(), Boundary.begin() + static_cast<std::ptrdiff_t>(
                                                       std::min(Boundary.size(), kMaxAreaDimPoints))) {}

// Lets callers step past either end by up to one round. With four points, 5 gives point 1 and -1
// gives point 3, while 9 becomes 5, is still out of range and yields a zero point. An empty
// boundary yields a zero point as well.
void TWexAreaDim::GetBoundaryPoint(int I, TCood& P) const {
    const int n = GetBoundaryPointCount();
    if (I >= n) I -= n;
    if (I < 0) I += n;
    P = I >= 0 && I < n ? Boundary[static_cast<std::size_t>(I)] : TCood{};
}

// The area comes from the stored sides and not from the boundary. Shape 2 uses all three sides as
// a triangle, shape 1 is half the product of the first two, and other shapes are the full product:
// sides 6 and 4 give 12 or 24.
double TWexAreaDim::GetMeasuredValue() const {
    if (Part.AreaShape == 2) return TriangleArea(Part.SideA, Part.SideB, Part.SideC);
    const double value = Part.SideA * Part.SideB;
    return Part.AreaShape == 1 ? value / 2 : value;
}

void TWexAreaDim::Clone(std::unique_ptr<TWexData>& Copy, bool WithAttribute, bool WithId) const {
    auto copy = std::make_unique<TWexAreaDim>(DimProps(), GetDimKind(), Base, Boundary, Part);
    CopyIdentity(*copy, WithAttribute, WithId);
    Copy = std::move(copy);
}

bool TWexAreaDim::HitTest(const TCood& Point, double) const {
    // The empty check also protects front() below, which needs at least one point.
    if (Deleted() || Boundary.empty()) return false;
    std::vector<TCood> ring = Boundary;
    // Closes the outline by repeating its first point, on a copy so that the stored boundary keeps
    // its count.
    ring.push_back(Boundary.front());
    return IsInsidePolygon(Point, ring);
}

bool TWexAreaDim::IsInsideRegion(std::span<const TCood> Points, int Count) const {
    // Only the boundary decides, not the text rectangle. With no boundary points there is nothing
    // to reject, and the result is true.
    if (Deleted()) return false;
    for (const TCood& p : Boundary)
        if (PointInPolygon(p, Points, Count) == 0) return false;
    return true;
}

void TWexAreaDim::RotateMove(const TCood& Centre, double DX, double DY, double Angle) {
    TWexDim::RotateMove(Centre, DX, DY, Angle);
    // Boundary points are kept flat: whatever height they had is dropped after every move, even
    // one without rotation.
    for (TCood& p : Boundary) p.Z = 0;
}

void TWexAreaDim::Assign(const TWexData& Source) {
    TWexPartDim::Assign(Source);
    // The boundary lives outside Part, so the inherited Assign does not reach it. Exchange has to
    // treat it separately too.
    Boundary = static_cast<const TWexAreaDim&>(Source).Boundary;
}

void TWexAreaDim::Exchange(TWexData& Other) {
    TWexPartDim::Exchange(Other);
    std::swap(Boundary, static_cast<TWexAreaDim&>(Other).Boundary);
}

std::vector<TCood*> TWexAreaDim::PartPoints() {
    std::vector<TCood*> points;
    // These point into the vector's storage and become invalid as soon as Boundary is resized or
    // reassigned.
    for (TCood& p : Boundary) points.push_back(&p);
    return points;
}

void TWexAreaDim::WritePart(platform::vcl::TStream* Stream) const {
    WriteByte(Stream, Part.AreaShape);
    WriteDouble(Stream, Part.SideA);
    WriteDouble(Stream, Part.SideB);
    WriteDouble(Stream, Part.SideC);
    WriteByte(Stream, Part.AreaByte);
    WriteInt32(Stream, Part.AreaNumber);
    // The count must precede the points, since the reader sizes its buffer from it. The
    // constructor has already limited the boundary to kMaxAreaDimPoints.
    WriteWord(Stream, static_cast<std::uint16_t>(Boundary.size()));
    for (const TCood& p : Boundary) WriteCood(Stream, p);
}

std::uint8_t TWexAreaDim::HitPart(const TCood&, double) const {
    // An area has no dimension line to hit, so HitTestParts can only succeed on its text
    // rectangle.
    return 0;
}

// --- value on a leader ------------------------------------------------------------

TWexLabelDim::TWexLabelDim(const TDataProps& Props, std::uint8_t KindIndex, const TDimBaseStruct& Base,
                           const TLabelDimPart& Part)
    : TWexPartDim(Props, KindIndex, Base, Part), LeaderAngle(CoodAngle(Part.LeaderStart, Part.LeaderEnd)) {}

std::uint8_t TWexLabelDim::HitPart(const TCood& P, double Tol) const {
    return IsNearSegment(P, Part.LeaderStart, Part.LeaderEnd, Tol) ? kFlagCrosses : 0;
}

bool TWexLabelDim::HitTestDimLine(const TCood& P, double Tol) const {
    return !Deleted() && IsNearSegment(P, Part.LeaderStart, Part.LeaderEnd, Tol);
}

void TWexLabelDim::Clone(std::unique_ptr<TWexData>& Copy, bool WithAttribute, bool WithId) const {
    auto copy = std::make_unique<TWexLabelDim>(DimProps(), GetDimKind(), Base, Part);
    CopyIdentity(*copy, WithAttribute, WithId);
    Copy = std::move(copy);
}

bool TWexLabelDim::IsInsideRegion(std::span<const TCood> Points, int Count) const {
    return !Deleted() && BoxInside(Points, Count) &&
           AllInside({Part.LeaderStart, Part.LeaderEnd}, Points, Count);
}

void TWexLabelDim::RotateMove(const TCood& Centre, double DX, double DY, double Angle) {
    TWexDim::RotateMove(Centre, DX, DY, Angle);
    // LeaderAngle is derived from the two leader points and must be taken after the base has moved
    // them.
    LeaderAngle = CoodAngle(Part.LeaderStart, Part.LeaderEnd);
}

void TWexLabelDim::Mirror(const TCood& P1, const TCood& P2, double LineAngle) {
    // Unlike the radius dimension, this half turn is made every time. It cancels the one in the
    // base Mirror, leaving 2 * LineAngle minus the old text angle.
    Base.TextAngle = NormalizeRadians(Base.TextAngle - kPi);
    UpdateTextBox();
    TWexDim::Mirror(P1, P2, LineAngle);
    LeaderAngle = CoodAngle(Part.LeaderStart, Part.LeaderEnd);
}

void TWexLabelDim::MapPoints(const TPointMapFunc& Fn, double RadiusFactor, double Angle) {
    TWexDim::MapPoints(Fn, RadiusFactor, Angle);
    // Measured again instead of adding Angle, because Fn decides where the two ends land.
    LeaderAngle = CoodAngle(Part.LeaderStart, Part.LeaderEnd);
}

void TWexLabelDim::Assign(const TWexData& Source) {
    TWexPartDim::Assign(Source);
    LeaderAngle = static_cast<const TWexLabelDim&>(Source).LeaderAngle;
}

// The leader travels with its part, so its direction must travel too.
void TWexLabelDim::Exchange(TWexData& Other) {
    TWexPartDim::Exchange(Other);
    std::swap(LeaderAngle, static_cast<TWexLabelDim&>(Other).LeaderAngle);
}

std::vector<TCood*> TWexLabelDim::PartPoints() {
    std::vector<TCood*> points{&Part.LeaderStart, &Part.LeaderEnd};
    AddExt(Part.Ext, points);
    points.push_back(&Part.ArrowPoint);
    return points;
}

void TWexLabelDim::WritePart(platform::vcl::TStream* Stream) const {
    WriteCood(Stream, Part.LeaderStart);
    WriteCood(Stream, Part.LeaderEnd);
    WriteExt(Stream, Part.Ext);
    WriteCood(Stream, Part.ArrowPoint);
    WriteArrowRecord(Stream, Part.EndMark);
    WriteByte(Stream, Part.ArrowFlag);
}

// --- reading ----------------------------------------------------------------------

std::unique_ptr<TWexDim> ReadDimRecord(platform::vcl::TStream* Stream, const TDataProps& Props) {
    // The common fields come first for every kind, in the order TWexDim::WriteToStream writes
    // them. The caller has already read the common record, whose line type arrives in Props.
    TDimBaseStruct base;
    ReadCood(Stream, base.FirstPoint, false);
    ReadCood(Stream, base.SecondPoint, false);
    base.Direction = ReadDouble(Stream);
    ReadWordString(Stream, base.DimText);
    ReadCood(Stream, base.TextPosition, false);
    base.TextAngle = ReadDouble(Stream);
    ReadTextSetting(Stream, base.TextSetting);
    // An unknown kind gives no figure. The stream then stands behind the common fields, and
    // whatever part follows is left unread, as its layout depends on the kind.
    if (Props.LineType == 0 || Props.LineType > kDimKindTable.size()) return nullptr;
    const std::uint8_t kind = kDimKindTable[Props.LineType - 1u];
    switch (kind) {
    case dkValue:
        // This kind has no part of its own, so the record ends with the common fields.
        return std::make_unique<TWexDim>(Props, kind, base);
    case dkAngle: {
        TAnglerDimPart p;
        ReadCood(Stream, p.ArcCentre, false);
        p.ArcRadius = ReadDouble(Stream);
        p.StartAngle = ReadDouble(Stream);
        p.EndAngle = ReadDouble(Stream);
        ReadExt(Stream, p.Ext1);
        ReadExt(Stream, p.Ext2);
        ReadCood(Stream, p.Arrow1Point, false);
        ReadCood(Stream, p.Arrow2Point, false);
        ReadArrowRecord(Stream, p.EndMark);
        p.ArrowFlag = ReadByte(Stream);
        return std::make_unique<TWexAnglerDim>(Props, kind, base, p);
    }
    case dkRadius:
    // Both kinds share one layout; they differ only in the doubling done by GetMeasuredValue.
    case dkDiameter: {
        TRadiusDimPart p;
        ReadCood(Stream, p.DimLineStart, false);
        ReadCood(Stream, p.DimLineEnd, false);
        ReadExt(Stream, p.Ext);
        ReadCood(Stream, p.Arrow1Point, false);
        ReadArrowRecord(Stream, p.EndMark);
        ReadCood(Stream, p.Arrow2Point, false);
        ReadArrowRecord(Stream, p.SecondEndMark);
        return std::make_unique<TWexRadiusDim>(Props, kind, base, p);
    }
    case dkArcLength: {
        TCircularDimPart p;
        p.ArcRadius = ReadDouble(Stream);
        p.StartAngle = ReadDouble(Stream);
        p.EndAngle = ReadDouble(Stream);
        ReadExt(Stream, p.Ext1);
        ReadExt(Stream, p.Ext2);
        ReadCood(Stream, p.Arrow1Point, false);
        ReadCood(Stream, p.Arrow2Point, false);
        ReadArrowRecord(Stream, p.EndMark);
        p.ArrowFlag = ReadByte(Stream);
        return std::make_unique<TWexCircularDim>(Props, kind, base, p);
    }
    case dkArea: {
        TAreaDimPart p;
        p.AreaShape = ReadByte(Stream);
        p.SideA = ReadDouble(Stream);
        p.SideB = ReadDouble(Stream);
        p.SideC = ReadDouble(Stream);
        p.AreaByte = ReadByte(Stream);
        p.AreaNumber = ReadInt32(Stream);
        const std::uint16_t count = ReadWord(Stream);
        // Checked before the vector is allocated, so a damaged count cannot ask for more points
        // than the stream holds. A point is three doubles, 24 bytes: a count of 10 needs 240 bytes
        // to remain.
        if (static_cast<std::int64_t>(count) * 24 > RemainingBytes(Stream))
            throw EWexFormatError("面積寸法の点の数が不正です");
        std::vector<TCood> points(count);
        // All the points are read even if the constructor will keep fewer, so that the stream ends
        // up behind the record.
        for (TCood& q : points) ReadCood(Stream, q, false);
        return std::make_unique<TWexAreaDim>(Props, kind, base, points, p);
    }
    case dkLeader: {
        TLabelDimPart p;
        ReadCood(Stream, p.LeaderStart, false);
        ReadCood(Stream, p.LeaderEnd, false);
        ReadExt(Stream, p.Ext);
        ReadCood(Stream, p.ArrowPoint, false);
        ReadArrowRecord(Stream, p.EndMark);
        p.ArrowFlag = ReadByte(Stream);
        return std::make_unique<TWexLabelDim>(Props, kind, base, p);
    }
    // Every kind in the table without a branch above is stored as a linear dimension.
    default: {
        TLinearDimPart p;
        ReadCood(Stream, p.DimLineStart, false);
        ReadCood(Stream, p.DimLineEnd, false);
        ReadExt(Stream, p.Ext1);
        ReadExt(Stream, p.Ext2);
        ReadCood(Stream, p.Arrow1Point, false);
        ReadCood(Stream, p.Arrow2Point, false);
        ReadArrowRecord(Stream, p.EndMark);
        p.ArrowFlag = ReadByte(Stream);
        return std::make_unique<TWexLinearDim>(Props, kind, base, p);
    }
    }
}

}  // namespace tallis
