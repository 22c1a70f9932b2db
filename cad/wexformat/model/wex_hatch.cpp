/*
 * Creates, transforms, clips, writes and reads hatches. The creation functions share WithRing,
 * which copies and checks the boundary; they then generate lines from the pattern or take
 * ready-made figures. Mirror, Scale and MapPoints change the ring first, because a line kind is
 * then refilled from Pattern, while a symbol kind has its generated figures transformed one by
 * one. WriteToStream and ReadHatch must keep the same field order, and ReadHatch calls itself for
 * hatches nested as members.
 */
#include "cad/wexformat/model/wex_hatch.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "cad/wexformat/model/wex_clip.h"
#include "cad/wexformat/model/wex_figures.h"
#include "cad/wexformat/model/wex_fillarea.h"
#include "cad/wexformat/model/wex_geometry.h"
#include "cad/wexformat/model/wex_math.h"
#include "cad/wexformat/model/wex_polygon.h"
#include "cad/wexformat/model/wex_stream.h"

namespace tallis {

namespace {

// Says that a hatch cannot be made on a region that cannot be closed. Thrown both for an unusable
// ring and for figures that form no ring.
constexpr const char* kCreateMessage = "閉合出来ないリージョンでハッチは作成できません";

// The position is the kind's value, so the order is fixed. Create uses these as the pattern name
// when the caller gives none, and the name is stored in the record.
const std::array<const char*, 10> kHatchPatternIdents{"wex_1Line",   "wex_2Line",    "wex_3Line", "wex_XLine",
                                                      "wex_Renga",   "wex_Lattice",  "wex_2Lattice",
                                                      "wex_Symbol",  "wex_ExtLine",  "wex_ExtSymbol"};

// The position is the kind's value and the spelling is part of the stored record: WriteToStream
// puts it before each generated figure and ReadHatch looks it up again. Changing an entry makes
// records that use it unreadable.
const std::array<const char*, kStoredFeatureKinds> kFeatureTypeIdents{
    "ftMarker", "ftLine",  "ftPolyline", "ftSpline",   "ftCircle",     "ftArc",   "ftEllipse",
    "ftEllipseArc", "ftText", "ftDim",  "ftFillArea", "ftHatch",      "ftSfigloc", "ftSurveyPt",
    "ftSurveyArea", "ftImage", "ftMultiText", "ftCellTable", "ftOleObj"};

}  // namespace

bool IsSymbolHatchKind(std::uint8_t Kind) { return Kind == wex_Symbol || Kind == wex_ExtSymbol; }

const char* HatchPatternIdent(std::uint8_t Kind) {
    // Kind can be any byte read from a stream, so it is checked before it indexes the table.
    return Kind < kHatchPatternIdents.size() ? kHatchPatternIdents[Kind] : "";
}

std::uint16_t ImpliedHatchLineCount(std::uint8_t Kind) {
    switch (Kind) {
    case wex_1Line: return 1;
    case wex_2Line: return 2;
    case wex_3Line: return 3;
    case wex_XLine: return 2;
    case wex_Renga: return 3;
    case wex_Lattice: return 2;
    case wex_2Lattice: return 4;
    // Symbol kinds and any byte not listed above count as one line.
    default: return 1;
    }
}

const char* FeatureTypeIdent(std::uint8_t Kind) {
    return Kind < kFeatureTypeIdents.size() ? kFeatureTypeIdents[Kind] : "";
}

// The match is exact, case included. Test for -1 before narrowing the result to a byte, as
// ReadHatch does, or it turns into 255.
int FeatureTypeOfIdent(const std::string& Ident) {
    for (std::size_t i = 0; i < kFeatureTypeIdents.size(); ++i)
        if (Ident == kFeatureTypeIdents[i]) return static_cast<int>(i);
    return -1;
}

TWexHatch::TWexHatch(const TDataProps& Props) : TWexData(Props) { Kind = ftHatch; }

// Works on a copy, so the caller's boundary keeps its order and direction. A single circle closes
// by itself and passes; two lines do not, since otherwise more than two elements are needed.
std::unique_ptr<TWexHatch> TWexHatch::WithRing(const TDataProps& Props, const TWexRegionList& Boundary) {
    TWexRegionList ring = CloneRegionList(Boundary);
    const bool valid = ring.size() > 2 || (!ring.empty() && ring.front()->ElementKind == kRegionCircle);
    if (!valid) throw ECreateError(kCreateMessage);
    OrientRegion(ring);
    // The constructor is private, which std::make_unique could not reach.
    std::unique_ptr<TWexHatch> hatch(new TWexHatch(Props));
    hatch->Region = std::move(ring);
    return hatch;
}

std::unique_ptr<TWexHatch> TWexHatch::Create(const TDataProps& Props, const TWexRegionList& Boundary,
                                             const THatchStruct& Pattern, const std::string& PatternName) {
    auto hatch = WithRing(Props, Boundary);
    // Without symbols SetPattern takes the line path. For a symbol kind that stores the pattern
    // but leaves the new hatch without generated figures.
    hatch->SetPattern(Pattern, nullptr, PatternName.empty() ? HatchPatternIdent(Pattern.Kind) : PatternName);
    return hatch;
}

std::unique_ptr<TWexHatch> TWexHatch::CreateFromFigures(const TDataProps& Props,
                                                        std::span<const TWexData* const> Boundary,
                                                        const THatchStruct& Pattern, const std::string& PatternName) {
    TWexRegionList ring;
    // The ring built here goes through Create, so it is copied, checked and oriented like any
    // other boundary.
    if (!BuildRegionRing(Boundary, ring)) throw ECreateError(kCreateMessage);
    return Create(Props, ring, Pattern, PatternName);
}

std::unique_ptr<TWexHatch> TWexHatch::CreateFromSymbols(const TDataProps& Props, const TWexRegionList& Boundary,
                                                        THatchSymbols* Symbols, const THatchStruct& Pattern,
                                                        const std::string& PatternName) {
    auto hatch = WithRing(Props, Boundary);
    // Without symbols nothing is generated and the name is kept as given, even when empty. Clone
    // depends on this: it fills Generated itself, and lines generated here would appear twice.
    if (Symbols) {
        hatch->GenerateSymbolHatch(PatternName, Pattern, *Symbols);
    } else {
        hatch->PatternName = PatternName;
        hatch->Pattern = Pattern;
    }
    return hatch;
}

std::unique_ptr<TWexHatch> TWexHatch::CreateWithFigures(const TDataProps& Props, const TWexRegionList& Boundary,
                                                        TWexDataList Figures, const THatchStruct& Pattern,
                                                        const std::string& PatternName) {
    auto hatch = WithRing(Props, Boundary);
    hatch->PatternName = PatternName;
    hatch->Pattern = Pattern;
    for (auto& f : Figures)
        if (f) hatch->Generated.push_back(std::move(f));
    return hatch;
}

void TWexHatch::SetPattern(const THatchStruct& Value, THatchSymbols* Symbols, const std::string& Name) {
    if (Symbols) {
        GenerateSymbolHatch(Name, Value, *Symbols);
        return;
    }
    // The pattern has to be stored first: GenerateHatchLines takes no arguments and works from the
    // members.
    Pattern = Value;
    PatternName = Name;
    GenerateHatchLines();
}

namespace {

// Keeps any index within the four pattern entries: -1 reads entry 0 and 7 reads entry 3.
std::size_t Entry(int Index) { return static_cast<std::size_t>(std::clamp(Index, 0, 3)); }

}  // namespace

void TWexHatch::GetPatternBasePoint(int Index, TCood& Point) const { Point = Pattern.BasePoints[Entry(Index)]; }
double TWexHatch::GetPatternSpacing(int Index) const { return Pattern.Spacings[Entry(Index)]; }
double TWexHatch::GetPatternAngle(int Index) const { return Pattern.Angles[Entry(Index)]; }

std::uint8_t TWexHatch::GetPatternLineWidth(int Index) const {
    // The two branches treat a bad index differently. A line kind clamps it, so 9 reads entry 3; a
    // symbol kind with five generated figures returns 0 for 9. The line type and colour getters
    // below work the same way.
    if (!IsSymbolHatchKind(Pattern.Kind)) return Pattern.Widths[Entry(Index)];
    const TWexData* f = GetHatchLine(Index);
    return f ? f->LineWidth : 0;
}

std::uint8_t TWexHatch::GetPatternLineType(int Index) const {
    if (!IsSymbolHatchKind(Pattern.Kind)) return Pattern.LineTypes[Entry(Index)];
    const TWexData* f = GetHatchLine(Index);
    return f ? f->LineType : 0;
}

std::int32_t TWexHatch::GetPatternLineColor(int Index) const {
    if (!IsSymbolHatchKind(Pattern.Kind)) return Pattern.Colors[Entry(Index)];
    const TWexData* f = GetHatchLine(Index);
    return f ? f->Color : 0;
}

// The hatch keeps ownership. The pointer dies when the generated list is cleared or rebuilt, which
// Mirror, Scale and MapPoints can do.
TWexData* TWexHatch::GetHatchLine(int Index) const {
    if (Index < 0 || Index >= GetHatchLineCount()) return nullptr;
    return Generated[static_cast<std::size_t>(Index)].get();
}

const TWexRegion* TWexHatch::GetRegionElement(int Index) const {
    if (Index < 0 || Index >= GetRegionCount()) return nullptr;
    return Region[static_cast<std::size_t>(Index)].get();
}

TWexData* TWexHatch::GetChild(int Index) const {
    if (Index < 0 || Index >= GetChildCount()) return nullptr;
    return Members[static_cast<std::size_t>(Index)].get();
}

void TWexHatch::AddChild(std::unique_ptr<TWexData> Figure) {
    if (!Figure) return;
    Figure->SetGroup(Group);
    Figure->SetLayer(Layer);
    Members.push_back(std::move(Figure));
}

double TWexHatch::GetAreaCentroid(TCood& Centroid) const { return RegionAreaCentroid(Region, Centroid); }

// Borrowed pointers, in list order; they are good only while Generated keeps its figures.
std::vector<TWexData*> TWexHatch::GeneratedLines() const {
    std::vector<TWexData*> out;
    for (const auto& g : Generated) out.push_back(g.get());
    return out;
}

std::vector<TWexData*> TWexHatch::MemberFigures() const {
    std::vector<TWexData*> out;
    for (const auto& m : Members) out.push_back(m.get());
    return out;
}

void TWexHatch::Clone(std::unique_ptr<TWexData>& Copy, bool WithAttribute, bool WithId) const {
    TDataProps props;
    GetProps(props);
    // Passing no symbols stores the pattern without generating, so the copy receives exactly the
    // figures this hatch holds, whatever the pattern would produce now.
    auto hatch = CreateFromSymbols(props, Region, nullptr, Pattern, PatternName);
    for (const auto& g : Generated) {
        std::unique_ptr<TWexData> c;
        // Parts keep their attributes and ids in every copy. The caller's two switches apply to
        // the hatch itself, in CopyIdentity.
        g->Clone(c, true, true);
        hatch->Generated.push_back(std::move(c));
    }
    for (const auto& m : Members) {
        std::unique_ptr<TWexData> c;
        m->Clone(c, true, true);
        hatch->AddChild(std::move(c));
    }
    CopyIdentity(*hatch, WithAttribute, WithId);
    Copy = std::move(hatch);
}

// The whole area counts, not just the drawn lines, and the tolerance plays no part.
bool TWexHatch::HitTest(const TCood& Point, double) const {
    return !Deleted() && PointInRegion(Point, Region, true);
}

bool TWexHatch::IsInsideRegion(std::span<const TCood> Points, int Count) const {
    return !Deleted() && RingInsidePolygon(Region, Points, Count);
}

bool TWexHatch::MarkRegionCrossing(std::span<const TCood> Points, int Count) {
    return MarkRingCrossing(*this, Region, Points, Count);
}

void TWexHatch::RotateMove(const TCood& Centre, double DX, double DY, double Angle) {
    RotateMoveRing(Region, Centre, DX, DY, Angle);
    for (auto& g : Generated) g->RotateMove(Centre, DX, DY, Angle);
    for (auto& m : Members) m->RotateMove(Centre, DX, DY, Angle);
    // The pattern goes with its lines: a later mirror, scale or clip regenerates them from
    // it. Base point 1 of a symbol kind holds scale factors, not a point.
    const std::size_t points = IsSymbolHatchKind(Pattern.Kind) ? 1 : 4;
    for (std::size_t i = 0; i < points; ++i) {
        TCood& p = Pattern.BasePoints[i];
        // Turn first, then shift: Centre is given in the coordinates before the move, so the other
        // order would turn about the wrong place.
        if (Angle != 0) {
            const TCood from = p;
            RotateCoodAbout(Centre, from, p, Angle);
        }
        MoveCood(p, DX, DY);
    }
    if (Angle != 0) {
        for (double& a : Pattern.Angles) {
            // std::fmod keeps the sign of its first argument, so a negative remainder needs one
            // more turn: 0.5 turned by -1 gives -0.5, stored as about 5.783.
            a = std::fmod(a + Angle, k2Pi);
            if (a < 0) a += k2Pi;
        }
    }
    // Comes last because the centroid is taken from the ring, which must already be in its new
    // place.
    if (Attribute) GetAreaCentroid(Attribute->Anchor);
}

void TWexHatch::Mirror(const TCood& P1, const TCood& P2, double LineAngle) {
    MirrorRing(Region, P1, P2);
    // A symbol kind cannot be rebuilt from Pattern alone, so its figures are mirrored. A line kind
    // keeps its base points and angles and refills the mirrored ring.
    if (IsSymbolHatchKind(Pattern.Kind))
        for (auto& g : Generated) g->Mirror(P1, P2, LineAngle);
    else
        GenerateHatchLines();
    for (auto& m : Members) m->Mirror(P1, P2, LineAngle);
}

void TWexHatch::Scale(double XFactor, double YFactor) {
    // Besides saving work, this leaves the generated lines as they are instead of replacing them.
    if (XFactor == 1 && YFactor == 1) return;
    ScaleRing(Region, XFactor, YFactor);
    // In a symbol kind this multiplies the symbol scale in base point 1 as well as moving the grid
    // origin. Pattern must be scaled before the lines are regenerated from it.
    for (TCood& p : Pattern.BasePoints) ScaleCood(p, XFactor, YFactor);
    // A spacing has no direction of its own here, so it takes the mean factor: 10 scaled by 2 and
    // 4 becomes 30.
    for (double& s : Pattern.Spacings) s *= (XFactor + YFactor) / 2;
    if (IsSymbolHatchKind(Pattern.Kind))
        for (auto& g : Generated) g->Scale(XFactor, YFactor);
    else
        GenerateHatchLines();
    for (auto& m : Members) m->Scale(XFactor, YFactor);
}

namespace {

// Each ring becomes a hatch of its own. All get the same base points and angles, so the lines of a
// line kind stay aligned from piece to piece.
void AddClippedHatches(const TWexHatch& Hatch, const std::vector<TWexRegionList>& Rings, TWexDataList& Pieces) {
    TDataProps props;
    Hatch.GetProps(props);
    for (const TWexRegionList& ring : Rings) {
        // A sliver the clip leaves without area is no figure.
        try {
            Pieces.push_back(TWexHatch::Create(props, ring, Hatch.Pattern, Hatch.PatternName));
        } catch (const ECreateError&) {
        }
    }
}

}  // namespace

void TWexHatch::ClipInside(std::span<const TCood> Points, int Count, TWexDataList& Pieces) const {
    if (Deleted()) return;
    // The flag is only read here, so it must already be set for this polygon. A hatch wholly
    // inside is copied with its generated figures and members instead of being rebuilt from a
    // clipped ring.
    if (Flags == kFlagWholeIn) {
        std::unique_ptr<TWexData> copy;
        Clone(copy, true, true);
        Pieces.push_back(std::move(copy));
        return;
    }
    std::vector<TWexRegionList> rings;
    // Count must not be negative or exceed the size of Points; std::span::first does not promise a
    // check.
    ClipRegionInPolygon(Points.first(static_cast<std::size_t>(Count)), rings, Region);
    AddClippedHatches(*this, rings, Pieces);
}

void TWexHatch::ClipOutside(std::span<const TCood> Points, int Count, TWexDataList& Pieces) const {
    // A hatch wholly inside the polygon leaves nothing outside it.
    if (Deleted() || Flags == kFlagWholeIn) return;
    std::vector<TWexRegionList> rings;
    ClipRegionOutPolygon(Points.first(static_cast<std::size_t>(Count)), rings, Region);
    AddClippedHatches(*this, rings, Pieces);
}

void TWexHatch::ExtendBounds(TBoundsRect& Rect, bool First) const { ExtendRingBounds(Region, Rect, First); }

void TWexHatch::MapPoints(const TPointMapFunc& Fn, double RadiusFactor, double Angle) {
    // The ring goes first, since regeneration fills the ring as it stands at that moment.
    MapRing(Region, Fn, RadiusFactor);
    if (IsSymbolHatchKind(Pattern.Kind))
        for (auto& g : Generated) g->MapPoints(Fn, RadiusFactor, Angle);
    else
        GenerateHatchLines();
    for (auto& m : Members) m->MapPoints(Fn, RadiusFactor, Angle);
    if (Attribute) GetAreaCentroid(Attribute->Anchor);
}

bool TWexHatch::WriteToStream(platform::vcl::TStream* Stream, std::uint8_t InitialFlags) const {
    // The ring and member counts are stored as 16-bit words, where 65536 would become 0 and put
    // the reader out of step. The test runs before the first byte is written.
    if (Region.size() > 0xFFFF || Members.size() > 0xFFFF || PatternName.size() > kWordStringMaxText)
        throw EWexFormatError("ハッチの要素が多すぎます");
    // Keeps bits 2 to 6 of the caller's flags and sets 0x80, which tells ReadHatch that pens,
    // generated figures and members follow: 0x15 becomes 0x94. When the common part is not
    // written, neither is the rest.
    if (!WriteCommonPart(Stream, static_cast<std::uint8_t>((InitialFlags & 0x7C) | 0x80), LineType)) return false;
    // ReadHatch skips exactly as many bytes, so the two numbers must change together.
    for (int i = 0; i < 33; ++i) WriteByte(Stream, 0);
    WriteWord(Stream, static_cast<std::uint16_t>(Region.size()));
    for (const auto& e : Region) e->WriteToStream(Stream);
    WriteByte(Stream, Pattern.Kind);
    for (const TCood& p : Pattern.BasePoints) WriteCood(Stream, p);
    for (double s : Pattern.Spacings) WriteDouble(Stream, s);
    for (double a : Pattern.Angles) WriteDouble(Stream, a);
    WriteWordString(Stream, PatternName);
    WriteWord(Stream, Pattern.LineCount);
    for (std::uint8_t w : Pattern.Widths) WriteByte(Stream, w);
    for (std::uint8_t t : Pattern.LineTypes) WriteByte(Stream, t);
    for (std::int32_t c : Pattern.Colors) WriteInt32(Stream, c);
    // A deleted figure writes nothing, so the counts cover only the figures written.
    std::int32_t live = 0;
    for (const auto& g : Generated) live += g->Deleted() ? 0 : 1;
    WriteInt32(Stream, live);
    for (const auto& g : Generated) {
        if (g->Deleted()) continue;
        WriteWordString(Stream, FeatureTypeIdent(g->Kind));
        g->WriteToStream(Stream, 0);
    }
    std::uint16_t members = 0;
    for (const auto& m : Members) members += m->Deleted() ? 0 : 1;
    WriteWord(Stream, members);
    for (const auto& m : Members) {
        if (m->Deleted()) continue;
        // The reader takes 0 as a fill area and any other value as a nested hatch, so members have
        // to be one of these two.
        WriteByte(Stream, m->Kind == ftFillArea ? 0 : 1);
        m->WriteToStream(Stream, 0);
    }
    return true;
}

void TWexHatch::Exchange(TWexData& Other) {
    TWexData::Exchange(Other);
    // The cast is unchecked: Other must be a hatch.
    auto& h = static_cast<TWexHatch&>(Other);
    std::swap(Pattern, h.Pattern);
    std::swap(Region, h.Region);
    std::swap(Generated, h.Generated);
    std::swap(PatternName, h.PatternName);
    std::swap(Members, h.Members);
}

namespace {

// Islands of islands; a deeper nesting is a damaged file, refused before it can exhaust
// the stack.
constexpr int kMaxMemberDepth = 32;
// The smallest generated figure: an identifier of one character and a common part.
constexpr std::int64_t kSmallestGenerated = 4 + 9;
// The smallest member: its kind byte, a common part and a ring count.
constexpr std::int64_t kSmallestMember = 1 + 9 + 2;

// Reads fields in the order WriteToStream puts them. Impossible counts, unknown kinds and too deep
// nesting throw; a ring that cannot make a hatch only gives a null result, so the caller can go on
// with the next record.
std::unique_ptr<TWexHatch> ReadHatch(platform::vcl::TStream* Stream, const TCommonRecord& Common, int FormatVersion,
                                     std::int32_t& MaxAttributeNumber, int Depth) {
    if (Depth > kMaxMemberDepth) throw EWexFormatError("ハッチの入れ子が深すぎます");
    // A copy, because the older layout changes the line width below.
    TDataProps props = Common.Props;
    char padding[33];
    Stream->ReadBuffer(padding, sizeof padding);
    TWexRegionList ring;
    ReadRegionList(Stream, ReadWord(Stream), ring);
    FlattenRing(ring);
    THatchStruct pattern;
    pattern.Kind = ReadByte(Stream);
    for (TCood& p : pattern.BasePoints) ReadCood(Stream, p, false);
    for (double& s : pattern.Spacings) s = ReadDouble(Stream);
    for (double& a : pattern.Angles) a = ReadDouble(Stream);
    std::string name;
    ReadWordString(Stream, name);

    if (!(Common.FlagByte & 0x80)) {
        // The older layout ends here; the pens are the figure's own.
        pattern.LineCount = ImpliedHatchLineCount(pattern.Kind);
        // All four pens take the figure's own width, type and colour. This must happen before
        // LineWidth is overwritten.
        pattern.Widths.fill(props.LineWidth);
        pattern.LineTypes.fill(props.LineType);
        pattern.Colors.fill(props.Color);
        props.LineWidth = 255;
        try {
            return TWexHatch::Create(props, ring, pattern, name);
        } catch (const ECreateError&) {
            return nullptr;
        }
    }

    pattern.LineCount = ReadWord(Stream);
    for (std::uint8_t& w : pattern.Widths) w = ReadByte(Stream);
    for (std::uint8_t& t : pattern.LineTypes) t = ReadByte(Stream);
    for (std::int32_t& c : pattern.Colors) c = ReadInt32(Stream);
    const std::int32_t count = ReadInt32(Stream);
    // Refuses a count the rest of the stream cannot hold before looping on it: with 130 bytes
    // left, at 13 per figure, at most 10 pass. Dividing avoids the overflow that multiplying a
    // huge count could cause.
    if (count < 0 || count > RemainingBytes(Stream) / kSmallestGenerated)
        throw EWexFormatError("ハッチ線の数が不正です");
    TWexDataList figures;
    for (std::int32_t i = 0; i < count; ++i) {
        std::string ident;
        ReadWordString(Stream, ident);
        const int kind = FeatureTypeOfIdent(ident);
        // Every stored kind is read back so the records after it stay in step; a hatch is
        // never generated by a hatch.
        if (kind < 0 || kind == ftHatch) throw EWexFormatError("ハッチ線の種類が不正です");
        std::unique_ptr<TWexData> figure =
            ReadFigureRecord(Stream, static_cast<std::uint8_t>(kind), FormatVersion, MaxAttributeNumber, true);
        if (figure) figures.push_back(std::move(figure));
    }
    std::unique_ptr<TWexHatch> hatch;
    try {
        // A refused ring leaves hatch null, and reading goes on, since the members still have to
        // be consumed for the stream to end up behind this record.
        hatch = TWexHatch::CreateWithFigures(props, ring, std::move(figures), pattern, name);
    } catch (const ECreateError&) {
    }
    const std::uint16_t members = ReadWord(Stream);
    // The same bound for members: 120 bytes left at 12 each allow at most 10.
    if (members > RemainingBytes(Stream) / kSmallestMember) throw EWexFormatError("ハッチの子の数が不正です");
    for (std::uint16_t i = 0; i < members; ++i) {
        const std::uint8_t kind = ReadByte(Stream);
        TCommonRecord common;
        ReadCommonRecord(Stream, FormatVersion, common, MaxAttributeNumber);
        std::unique_ptr<TWexData> member;
        if (kind == 0)
            member = ReadFillAreaRecord(Stream, common, FormatVersion, MaxAttributeNumber);
        else
            member = ReadHatch(Stream, common, FormatVersion, MaxAttributeNumber, Depth + 1);
        if (hatch && member) {
            // Applied before AddChild, so that the hatch's own group and layer are assigned last
            // and hold.
            ApplyCommonRecord(*member, common);
            hatch->AddChild(std::move(member));
        }
    }
    return hatch;
}

}  // namespace

std::unique_ptr<TWexHatch> ReadHatchRecord(platform::vcl::TStream* Stream, const TCommonRecord& Common,
                                           int FormatVersion, std::int32_t& MaxAttributeNumber) {
    return ReadHatch(Stream, Common, FormatVersion, MaxAttributeNumber, 0);
}

}  // namespace tallis
