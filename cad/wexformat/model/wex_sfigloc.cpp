/*
 * Implements a composite figure: a named group that owns its member figures, has one to three
 * points of its own and carries its kind encoded in LineType. Geometric changes go to its own
 * points through ForEachPoint and then to the members, but when a survey mark is rotated, mirrored
 * or scaled its members only shift along with Point1. Clipping takes two steps, as
 * MarkRegionCrossing sets the flags that ClipInside reads. WriteToStream and ReadSfiglocRecord
 * have to agree field by field, so a change to one needs the same change in the other.
 */
#include "cad/wexformat/model/wex_sfigloc.h"

#include <algorithm>
#include <utility>

#include "cad/wexformat/model/wex_figures.h"
#include "cad/wexformat/model/wex_geometry.h"
#include "cad/wexformat/model/wex_hatch.h"
#include "cad/wexformat/model/wex_math.h"
#include "cad/wexformat/model/wex_stream.h"

namespace tallis {

TWexSfigloc::TWexSfigloc(const TDataProps& Props) : TWexData(Props) { Kind = ftSfigloc; }

namespace {

// Kind 0 is stored as 127, 2 as 0 and anything else as 255. GetSfigKind undoes this, and
// ReadSfiglocRecord tests the same values.
std::uint8_t KindLineType(int Kind) {
    if (Kind == 0) return 127;
    if (Kind == 2) return 0;
    return 255;
}

}  // namespace

std::unique_ptr<TWexSfigloc> TWexSfigloc::Create(const TDataProps& Props, int Kind, const std::string& SfigName,
                                                 double Scale, std::span<const TCood> Points, TWexDataList Members,
                                                 bool Rescale) {
    std::unique_ptr<TWexSfigloc> s(new TWexSfigloc(Props));
    s->LineType = KindLineType(Kind);
    // Stays within 1 to 3 even when no points are given, where Point1 keeps its default; points
    // past the third are ignored.
    s->PointCount = static_cast<std::uint8_t>(std::clamp<std::size_t>(Points.size(), 1, 3));
    if (Points.size() > 0) s->Point1 = Points[0];
    if (Points.size() > 1) s->Point2 = Points[1];
    if (Points.size() > 2) s->Point3 = Points[2];
    s->SfigName = SfigName;
    for (auto& m : Members) {
        if (!m) continue;
        // Members take over the composite's group and layer, whatever they had before.
        m->Group = s->Group;
        m->Layer = s->Layer;
        s->Members.push_back(std::move(m));
    }
    if (Rescale) {
        // Starting from 1.0 makes SetScale multiply by the full Scale: with 2, a point at X 10
        // goes to 20. Without Rescale the coordinates are taken as being at that scale already.
        s->SfigScale = 1.0;
        s->SetScale(Scale);
    } else {
        s->SfigScale = Scale;
    }
    s->SortMembers();
    return s;
}

// With Copy the caller's list stays intact; without it the figures move here and the list is
// cleared of the emptied pointers. Unlike Create, this does not hand the composite's group and
// layer to the members. Point1 is worked out from the corners of their bounding box, and is left
// alone when there are no members.
std::unique_ptr<TWexSfigloc> TWexSfigloc::CreateFromMembers(const TDataProps& Props, bool Copy,
                                                            TWexDataList& Members, const std::string& SfigName) {
    std::unique_ptr<TWexSfigloc> s(new TWexSfigloc(Props));
    s->LineType = 0;
    s->SfigName = SfigName;
    for (auto& m : Members) {
        if (!m) continue;
        if (Copy) {
            std::unique_ptr<TWexData> c;
            m->Clone(c, true, true);
            s->Members.push_back(std::move(c));
        } else {
            s->Members.push_back(std::move(m));
        }
    }
    if (!Copy) Members.clear();
    s->SortMembers();
    if (!s->Members.empty()) {
        TBoundsRect box;
        s->ExtendBounds(box, true);
        MidCood(box.TopLeft, box.BottomRight, s->Point1);
    }
    return s;
}

// Numbers 1 to 9 run through X, Y and Z of the three points in turn; any other number also gives
// Point3.Z.
double TWexSfigloc::GetParam(int Number) const {
    switch (Number) {
    case 1: return Point1.X;
    case 2: return Point1.Y;
    case 3: return Point1.Z;
    case 4: return Point2.X;
    case 5: return Point2.Y;
    case 6: return Point2.Z;
    case 7: return Point3.X;
    case 8: return Point3.Y;
    default: return Point3.Z;
    }
}

int TWexSfigloc::GetSfigKind() const {
    if (LineType == 0) return 2;
    if (LineType == 127) return 0;
    return 1;
}

// An index out of range gives the first member, and an empty list gives null. The composite keeps
// ownership.
TWexData* TWexSfigloc::GetChild(int Index) const {
    if (Members.empty()) return nullptr;
    if (Index < 0 || Index >= GetChildCount()) return Members.front().get();
    return Members[static_cast<std::size_t>(Index)].get();
}

void TWexSfigloc::AddChild(std::unique_ptr<TWexData> Figure) {
    if (!Figure) return;
    if (Figure->Kind == ftFillArea) {
        // The new fill area goes behind the leading ones: F1, L1 plus F2 gives F1, F2, L1.
        auto at = std::find_if(Members.begin(), Members.end(), [](const auto& m) { return m->Kind != ftFillArea; });
        Members.insert(at, std::move(Figure));
    } else if (Figure->Kind == ftSfigloc) {
        // A composite is dissolved: its members move over, and the emptied shell is destroyed on
        // return along with its name and scale.
        auto& other = static_cast<TWexSfigloc&>(*Figure);
        for (auto& m : other.Members) Members.push_back(std::move(m));
        other.Members.clear();
    } else {
        Members.push_back(std::move(Figure));
    }
}

// Fill areas go to the front with the order inside both groups kept: L1, F1, L2, F2 becomes F1,
// F2, L1, L2.
void TWexSfigloc::SortMembers() {
    std::stable_partition(Members.begin(), Members.end(), [](const auto& m) { return m->Kind == ftFillArea; });
}

// Visits only the points in use, by reference so that the callback can change them; unused points
// keep their values.
template <typename Fn>
void TWexSfigloc::ForEachPoint(Fn&& Visit) {
    Visit(Point1);
    if (PointCount > 1) Visit(Point2);
    if (PointCount > 2) Visit(Point3);
}

void TWexSfigloc::SetScale(double NewScale) {
    // Zero is refused because the stored scale becomes the divisor of the next call.
    if (NewScale <= 0 || IsZero(NewScale - SfigScale)) return;
    // The change is relative and about the origin: from scale 2 to 3 the factor is 1.5, so X 10
    // becomes 15.
    const double f = NewScale / SfigScale;
    SfigScale = NewScale;
    ForEachPoint([&](TCood& P) {
        P.X *= f;
        P.Y *= f;
        P.Z *= f;
    });
    for (auto& m : Members) m->Scale(f, f);
}

// The pointers are borrowed and dangle once their member is destroyed.
std::vector<TWexData*> TWexSfigloc::MemberFigures() const {
    std::vector<TWexData*> out;
    for (const auto& m : Members) out.push_back(m.get());
    return out;
}

void TWexSfigloc::Clone(std::unique_ptr<TWexData>& Copy, bool WithAttribute, bool WithId) const {
    TWexDataList clones;
    for (const auto& m : Members) {
        std::unique_ptr<TWexData> c;
        // The caller's two flags reach only CopyIdentity below; the members get true for both.
        m->Clone(c, true, true);
        clones.push_back(std::move(c));
    }
    TDataProps props;
    GetProps(props);
    const TCood points[3] = {Point1, Point2, Point3};
    auto s = Create(props, GetSfigKind(), SfigName, SfigScale, points, std::move(clones), false);
    // Create was handed three points and so counted three; the real count is put back.
    s->PointCount = PointCount;
    s->Number = Number;
    CopyIdentity(*s, WithAttribute, WithId);
    Copy = std::move(s);
}

bool TWexSfigloc::HitTest(const TCood& Point, double Tolerance) const {
    if (Deleted()) return false;
    return std::any_of(Members.begin(), Members.end(), [&](const auto& m) { return m->HitTest(Point, Tolerance); });
}

bool TWexSfigloc::IsInsideRegion(std::span<const TCood> Points, int Count) const {
    // A composite without members counts as inside, since all_of is true for an empty list.
    return std::all_of(Members.begin(), Members.end(), [&](const auto& m) { return m->IsInsideRegion(Points, Count); });
}

bool TWexSfigloc::MarkRegionCrossing(std::span<const TCood> Points, int Count) {
    // Marks all members before testing one, because ClipInside later reads each member's flags;
    // stopping at the first crossing would leave old flags on the rest.
    for (auto& m : Members) m->MarkRegionCrossing(Points, Count);
    for (const auto& m : Members) {
        if (m->Flags & kFlagCrosses) {
            Flags = kFlagCrosses;
            return true;
        }
    }
    if (std::all_of(Members.begin(), Members.end(), [](const auto& m) { return (m->Flags & kFlagWholeIn) != 0; })) {
        Flags = kFlagWholeIn;
        return true;
    }
    Flags = 0;
    return false;
}

// Shifts the members by the way Point1 has gone, without turning or resizing them: Point1 going
// from (10, 0) to (0, 10) moves them by (-10, 10). Callers have to save Point1 before they change
// it.
void TWexSfigloc::MoveMembers(const TCood& Before) {
    const double dx = Point1.X - Before.X, dy = Point1.Y - Before.Y;
    for (auto& m : Members) m->RotateMove(TCood{}, dx, dy, 0);
}

void TWexSfigloc::RotateMove(const TCood& Centre, double DX, double DY, double Angle) {
    const TCood before = Point1;
    ForEachPoint([&](TCood& P) {
        if (Angle != 0) {
            // The copy keeps the input intact while P is written; otherwise both would be the same
            // object.
            const TCood from = P;
            RotateCoodAbout(Centre, from, P, Angle);
        }
        MoveCood(P, DX, DY);
    });
    if (IsSurveyMark())
        MoveMembers(before);
    else
        for (auto& m : Members) m->RotateMove(Centre, DX, DY, Angle);
}

void TWexSfigloc::Mirror(const TCood& P1, const TCood& P2, double LineAngle) {
    const TCood before = Point1;
    ForEachPoint([&](TCood& P) { MirrorCood(P1, P2, P); });
    if (IsSurveyMark())
        MoveMembers(before);
    else
        for (auto& m : Members) m->Mirror(P1, P2, LineAngle);
}

void TWexSfigloc::Scale(double XFactor, double YFactor) {
    if (XFactor == 1 && YFactor == 1) return;
    const TCood before = Point1;
    ForEachPoint([&](TCood& P) { ScaleCood(P, XFactor, YFactor); });
    // A survey mark's members follow Point1 but keep their size.
    if (IsSurveyMark())
        MoveMembers(before);
    else
        for (auto& m : Members) m->Scale(XFactor, YFactor);
}

void TWexSfigloc::ClipInside(std::span<const TCood> Points, int Count, TWexDataList& Pieces) const {
    if (Deleted()) return;
    // Relies on MarkRegionCrossing having run for the same region; a composite wholly inside is
    // copied uncut.
    if (Flags == kFlagWholeIn) {
        std::unique_ptr<TWexData> copy;
        Clone(copy, true, true);
        Pieces.push_back(std::move(copy));
        return;
    }
    TWexDataList inside;
    for (const auto& m : Members)
        if (m->Flags != 0) m->ClipInside(Points, Count, inside);
    TDataProps props;
    GetProps(props);
    const TCood points[3] = {Point1, Point2, Point3};
    // The cut members already have their final size, so the piece starts at scale 1.0 and no
    // coordinate is multiplied.
    auto s = Create(props, GetSfigKind(), SfigName, 1.0, points, std::move(inside), true);
    s->PointCount = PointCount;
    Pieces.push_back(std::move(s));
}

void TWexSfigloc::ExtendBounds(TBoundsRect& Rect, bool First) const {
    // Only the first member may start a new rectangle; the later ones extend it. With no members
    // Rect is left untouched, so CreateFromMembers checks for an empty list before using it.
    bool first = First;
    for (const auto& m : Members) {
        m->ExtendBounds(Rect, first);
        first = false;
    }
}

void TWexSfigloc::MapPoints(const TPointMapFunc& Fn, double RadiusFactor, double Angle) {
    // There is no exception for survey marks here: their members are mapped like any others.
    ForEachPoint([&](TCood& P) {
        const TCood from = P;
        Fn(from, P);
    });
    for (auto& m : Members) m->MapPoints(Fn, RadiusFactor, Angle);
}

void TWexSfigloc::Assign(const TWexData& Source) {
    // Without this test, clearing Members below would empty the source too.
    if (&Source == this) return;
    TWexData::Assign(Source);
    const auto& s = static_cast<const TWexSfigloc&>(Source);
    Members.clear();
    SfigScale = s.SfigScale;
    Point1 = s.Point1;
    Point2 = s.Point2;
    Point3 = s.Point3;
    PointCount = s.PointCount;
    for (const auto& m : s.Members) {
        std::unique_ptr<TWexData> c;
        m->Clone(c, true, true);
        AddChild(std::move(c));
    }
    Number = s.Number;
}

// Other has to be a TWexSfigloc, as the cast is unchecked. Members change owner without being
// copied, so pointers to them stay valid but now belong to the other composite.
void TWexSfigloc::Exchange(TWexData& Other) {
    TWexData::Exchange(Other);
    auto& s = static_cast<TWexSfigloc&>(Other);
    std::swap(Point1, s.Point1);
    std::swap(Point2, s.Point2);
    std::swap(Point3, s.Point3);
    std::swap(PointCount, s.PointCount);
    std::swap(SfigName, s.SfigName);
    std::swap(Members, s.Members);
    std::swap(SfigScale, s.SfigScale);
    std::swap(Number, s.Number);
}

double TWexSfigloc::DivideAtPitch(std::vector<TCood>& Points, std::vector<TCood>* LeftPoints, double FirstPitch,
                                  double Pitch, std::vector<TCood>* RightPoints, double Offset) {
    double left = 0;
    bool first = true;
    for (auto& m : Members) {
        // Carries the spacing from member to member: with Pitch 10 and 4 left over from one, the
        // next starts at 6.
        left = m->DivideAtPitch(Points, LeftPoints, first ? FirstPitch : Pitch - left, Pitch, RightPoints, Offset);
        first = false;
    }
    return left;
}

bool TWexSfigloc::WriteToStream(platform::vcl::TStream* Stream, std::uint8_t InitialFlags) const {
    // This limit and the one on the member count are tested before the first write, so a refusal
    // leaves the stream as it was.
    if (SfigName.size() > kWordStringMaxText) throw EWexFormatError("文字列が長すぎます");
    std::uint16_t live = 0;
    for (const auto& m : Members) live += m->Deleted() ? 0 : 1;
    if (Members.size() > 0xFFFF) throw EWexFormatError("図形の要素が多すぎます");
    if (!WriteCommonPart(Stream, InitialFlags & 0x7C, LineType)) return false;
    WriteByte(Stream, PointCount);
    WriteCood(Stream, Point1);
    if (PointCount > 1) WriteCood(Stream, Point2);
    if (PointCount > 2) WriteCood(Stream, Point3);
    WriteWordString(Stream, SfigName);
    WriteDouble(Stream, SfigScale);
    // A deleted member writes nothing, so the count covers only the members written.
    WriteWord(Stream, live);
    for (const auto& m : Members) {
        if (m->Deleted()) continue;
        // The identifier comes first because the reader needs it to choose how to read the record
        // that follows.
        WriteWordString(Stream, FeatureTypeIdent(m->Kind));
        m->WriteToStream(Stream, 0);
    }
    return true;
}

std::unique_ptr<TWexSfigloc> ReadSfiglocRecord(platform::vcl::TStream* Stream, const TCommonRecord& Common,
                                               int FormatVersion, std::int32_t& MaxAttributeNumber) {
    // Point1 is always stored, whatever the count says.
    const std::uint8_t count = std::clamp<std::uint8_t>(ReadByte(Stream), 1, 3);
    TCood points[3];
    // Reads as many points as the limited count says: a stored 0 gives one point and a stored 7
    // gives three.
    for (std::uint8_t i = 0; i < count; ++i) ReadCood(Stream, points[i], false);
    std::string name;
    ReadWordString(Stream, name);
    const double scale = ReadDouble(Stream);
    const std::uint16_t members = ReadWord(Stream);
    // The smallest member: an identifier of one character and a common part.
    constexpr std::int64_t kSmallestMember = 4 + 9;
    // Refuses an impossible count before the loop starts: with 100 bytes left, 100 / 13 gives 7,
    // so a count of 8 throws.
    if (members > RemainingBytes(Stream) / kSmallestMember) throw EWexFormatError("図形の子の数が不正です");
    TWexDataList figures;
    for (std::uint16_t i = 0; i < members; ++i) {
        std::string ident;
        ReadWordString(Stream, ident);
        const int kind = FeatureTypeOfIdent(ident);
        if (kind < 0) throw EWexFormatError("図形の種類が不正です");
        auto figure = ReadFigureRecord(Stream, static_cast<std::uint8_t>(kind), FormatVersion, MaxAttributeNumber, true);
        if (figure) figures.push_back(std::move(figure));
    }
    // LineType 0 is the form CreateFromMembers builds. Point1 is worked out anew from the members,
    // so the stored points and scale are read only to move the stream on; the other kinds keep
    // both.
    if (Common.Props.LineType == 0) return TWexSfigloc::CreateFromMembers(Common.Props, true, figures, name);
    return TWexSfigloc::Create(Common.Props, Common.Props.LineType == 127 ? 0 : 1, name, scale,
                               std::span<const TCood>(points, count), std::move(figures), false);
}

}  // namespace tallis
