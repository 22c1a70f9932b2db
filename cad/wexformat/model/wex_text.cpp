/*
 * Keeps a single-line text, its leader line and its balloon outline consistent while they are
 * placed, transformed, copied and stored. Position, angle, sizes and alignment feed UpdateTextBox,
 * and the resulting Box serves the hit and region tests, the extents, and the edge measurements in
 * Scale and MapPoints. The transforms build on one another: a label calls the text's version
 * before it moves its leader, and a balloon calls the label's before it moves its outline. Writing
 * goes through the virtual WriteClassPart, whose field order ReadTextRecord must repeat. Whether
 * Scale also changes the characters depends on a per-thread switch.
 */
#include "cad/wexformat/model/wex_text.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "cad/wexformat/model/wex_curves.h"
#include "cad/wexformat/model/wex_geometry.h"
#include "cad/wexformat/model/wex_math.h"
#include "cad/wexformat/model/wex_polygon.h"
#include "cad/wexformat/model/wex_stream.h"
#include "platform/text/text.h"

namespace tallis {

namespace {

// One value per thread, so that two conversions running side by side cannot change each other's
// character sizes half-way.
thread_local bool scaleTextWithFigure = false;

}  // namespace

bool ScaleTextWithFigure() {
    return scaleTextWithFigure;
}

// Saves the value it finds instead of assuming false, so guards can nest: an inner guard with
// false inside an outer one with true gives true back when it ends. The guard must end on the
// thread that made it, innermost first.
TScaleTextWithFigure::TScaleTextWithFigure(bool On) : previous_(scaleTextWithFigure) {
    scaleTextWithFigure = On;
}

TScaleTextWithFigure::~TScaleTextWithFigure() {
    scaleTextWithFigure = previous_;
}

std::int32_t ScaledTenths(std::int32_t Tenths, double Factor) {
    // The product is formed as a double and limited after rounding: 20 tenths times 5000 is
    // 100000, which becomes 32767.
    return std::clamp<std::int32_t>(RoundNearestAway(Tenths * Factor), -32768, 32767);
}

std::string CutText(std::string_view Text) {
    std::size_t end = 0;
    while (end < Text.size()) {
        // A lead byte takes its trail byte along. One that ends the text has no partner and counts
        // as a single byte, so the step never runs past the end.
        const std::size_t step = platform::text::IsLeadByte(Text[end]) && end + 1 < Text.size() ? 2 : 1;
        // With 255 single bytes and then a double-byte character, end is 255 and 255 + 2 exceeds
        // 256, so the cut falls at 255 and the pair is dropped whole.
        if (end + step > kMaxTextBytes) break;
        end += step;
    }
    return std::string(Text.substr(0, end));
}

// --- TWexText ---------------------------------------------------------------------

TWexText::TWexText(const TDataProps& Props, const TCood& Position, std::string_view Text,
                   const TTextSeting& Setting, double Angle, double FitLength)
    : TWexData(Props), Position(Position) {
    Kind = ftText;
    // The derived constructors run after this one and put their own SubKind over it.
    SubKind = kTextPlain;
    // The pen and colour of the setting replace those of Props here. A label therefore keeps the
    // Props values separately for its leader.
    LineWidth = Setting.Base.Pen;
    Color = Setting.Base.Color;
    Alignment = Setting.Alignment >= 1 && Setting.Alignment <= 9 ? Setting.Alignment : 1;
    this->Text = CutText(Text);
    Vertical = Setting.Vertical;
    // A full turn is stored as 0, so that such a text compares equal to an unturned one. Other
    // angles are kept as they come, also those beyond a full turn.
    this->Angle = IsZero(Angle - k2Pi) ? 0 : Angle;
    CharHeight = static_cast<float>(Setting.Base.Height / 10.0);
    CharWidth = static_cast<float>(Setting.Base.Width / 10.0);
    if (CharWidth == 0) CharWidth = CharHeight;
    // The fit needs the cut text and the final height and width, so it must come after those are
    // set. A FitLength of 0 means no fitting and takes the spacing from the setting, which is what
    // Clone and ReadTextRecord rely on to keep a stored spacing.
    if (FitLength != 0)
        CharSpacing = static_cast<float>(
            FitCharSpacing(this->Text, GetCharSize(1), GetCharSize(2), FitLength, Vertical != 0) / 10.0);
    else
        CharSpacing = static_cast<float>(Setting.Base.Spacing / 10.0);
    FontName = Setting.Base.FontName;
    FrameFlags = Setting.FrameFlags;
    ExtraByte = Setting.ExtraByte;
    ExtraValue = Setting.ExtraValue;
    BackColor = Setting.BackColor;
    // Must stay last, since the box depends on the text, sizes, spacing, alignment and direction
    // set above.
    UpdateTextBox();
}

// The sizes are held in millimetres as floats and handed out in whole tenths, so 2.5 gives 25. The
// box and the record both use these rounded values, which keeps a box rebuilt after reading equal
// to the one before writing.
int TWexText::GetCharSize(int Which) const {
    const int h = RoundNearestAway(CharHeight * 10.0);
    const int w = RoundNearestAway(CharWidth * 10.0);
    // Height 0 with width 20 gives 20, and both 0 give 1, so callers never get a size of zero or
    // less.
    if (Which == 1) return h > 0 ? h : (w > 0 ? w : 1);
    if (Which == 2) return w > 0 ? w : (h > 0 ? h : 1);
    return RoundNearestAway(CharSpacing * 10.0);
}

void TWexText::SetCharSize(int Which, int Tenths) {
    const float value = static_cast<float>(Tenths / 10.0);
    if (Which == 1)
        CharHeight = value;
    else if (Which == 2)
        CharWidth = value;
    else
        CharSpacing = value;
    UpdateTextBox();
}

void TWexText::SetAngle(double A) {
    // An unchanged angle skips the box too, so a caller that has also changed the position must
    // call UpdateTextBox itself, as MapPoints does.
    if (A == Angle) return;
    Angle = A;
    UpdateTextBox();
}

void TWexText::SetAlignment(std::uint8_t Code) {
    if (Code == 0 || Code > 9) Code = 1;
    if (Code == Alignment) return;
    Alignment = Code;
    UpdateTextBox();
}

void TWexText::GetTextSetting(TTextSeting& Setting) const {
    Setting.Base.Pen = LineWidth;
    // Passes through the fallbacks of GetCharSize: a stored width of 0 leaves here as the height,
    // and a copy or record made from the setting holds that value.
    Setting.Base.Height = GetCharSize(1);
    Setting.Base.Width = GetCharSize(2);
    Setting.Base.Spacing = GetCharSize(3);
    Setting.Base.FontName = FontName;
    Setting.Base.Color = Color;
    Setting.Alignment = Alignment;
    Setting.Vertical = Vertical;
    Setting.FrameFlags = FrameFlags;
    Setting.ExtraByte = ExtraByte;
    Setting.ExtraValue = ExtraValue;
    Setting.BackColor = BackColor;
}

void TWexText::SetTextSetting(const TTextSeting& Setting) {
    LineWidth = Setting.Base.Pen;
    CharHeight = static_cast<float>(Setting.Base.Height / 10.0);
    CharWidth = static_cast<float>(Setting.Base.Width / 10.0);
    CharSpacing = static_cast<float>(Setting.Base.Spacing / 10.0);
    FontName = Setting.Base.FontName;
    Color = Setting.Base.Color;
    Alignment = Setting.Alignment;
    Vertical = Setting.Vertical;
    FrameFlags = Setting.FrameFlags;
    ExtraByte = Setting.ExtraByte;
    ExtraValue = Setting.ExtraValue;
    BackColor = Setting.BackColor;
    // One update after the last field is enough, and an earlier one would mix old and new sizes.
    UpdateTextBox();
}

void TWexText::UpdateTextBox() {
    CalcTextBox(Position, Text, GetCharSize(1), Angle, GetCharSize(2), GetCharSize(3), Alignment, Vertical != 0, Box);
}

// Position and angle go in first because SetTextSetting ends by computing the box from them. The
// angle is stored unchanged, so a full turn stays a full turn here, unlike in the constructor.
void TWexText::SetPlacement(const TCood& Position, const TTextSeting& Setting, double Angle) {
    this->Position = Position;
    this->Angle = Angle;
    SetTextSetting(Setting);
}

void TWexText::Clone(std::unique_ptr<TWexData>& Copy, bool WithAttribute, bool WithId) const {
    TDataProps props;
    GetProps(props);
    TTextSeting setting;
    GetTextSetting(setting);
    // The constructor takes pen, colour and sizes from the setting and computes the copy's own
    // box. CopyIdentity then adds what the two switches ask for.
    auto copy = std::make_unique<TWexText>(props, Position, Text, setting, Angle, 0);
    CopyIdentity(*copy, WithAttribute, WithId);
    Copy = std::move(copy);
}

bool TWexText::HitTest(const TCood& Point, double) const {
    if (Deleted()) return false;
    // The corners are taken in the order 0, 3, 2, 1, so the ring runs round the box against its
    // numbering. The tolerance is not used, and a point exactly on a corner does not count as a
    // hit.
    const TCood ring[] = {Box[0], Box[3], Box[2], Box[1]};
    return IsInsidePolygon(Point, ring);
}

// The four box corners decide: one corner outside the region is enough for false. The characters
// themselves play no part.
bool TWexText::IsInsideRegion(std::span<const TCood> Points, int Count) const {
    if (Deleted()) return false;
    for (const TCood& q : Box)
        if (PointInPolygon(q, Points, Count) == 0) return false;
    return true;
}

// One corner in the region is enough here, while IsInsideRegion needs all four. Flags is assigned
// as a whole, so its earlier bits are lost in either outcome.
bool TWexText::MarkRegionCrossing(std::span<const TCood> Points, int Count) {
    Flags = kFlagCrosses;
    if (!Deleted())
        for (const TCood& q : Box)
            if (PointInPolygon(q, Points, Count) != 0) return true;
    Flags = 0;
    return false;
}

// Turns about Centre first and shifts afterwards; the other order would turn the shift as well.
// For example, (-10, 10) turned by half a circle about the origin is (10, -10), and a DX of 1 then
// gives X = 11.
void TWexText::RotateMove(const TCood& Centre, double DX, double DY, double Angle) {
    if (Angle != 0) {
        RotateCoodAbout(Centre, Position, Position, Angle);
        this->Angle = NormalizeRadians(this->Angle + Angle);
    }
    MoveCood(Position, DX, DY);
    UpdateTextBox();
}

void TWexText::Mirror(const TCood& P1, const TCood& P2, double LineAngle) {
    MirrorCood(P1, P2, Position);
    // Across a vertical line, LineAngle is pi/2, so an unturned text gets 2 * pi/2 - 0 + pi, a
    // full turn, and is still read from left to right.
    Angle = NormalizeRadians(2 * LineAngle - Angle + kPi);
    // The characters are not stored mirrored, so the anchor has to change sides instead: a text
    // that began at its position now ends there. Codes 2, 5 and 8 lie in the middle column and
    // stay.
    switch (Alignment) {
    case 1: Alignment = 3; break;
    case 3: Alignment = 1; break;
    case 4: Alignment = 6; break;
    case 6: Alignment = 4; break;
    case 7: Alignment = 9; break;
    case 9: Alignment = 7; break;
    default: break;
    }
    UpdateTextBox();
}

// Derives the new angle and sizes from what happens to the box edges, because unequal factors
// change a turned text's direction and lengths in a way the factors alone do not tell.
void TWexText::Scale(double XFactor, double YFactor) {
    if (XFactor == 1 && YFactor == 1) return;
    // Copies of the old corners. Box itself must stay untouched until UpdateTextBox rebuilds it
    // from the new values.
    TCood q0 = Box[0], q1 = Box[1], q3 = Box[3];
    const double l = CoodDistance(q0, q1), h = CoodDistance(q3, q0);
    ScaleCood(Position, XFactor, YFactor);
    ScaleCood(q3, XFactor, YFactor);
    ScaleCood(q0, XFactor, YFactor);
    ScaleCood(q1, XFactor, YFactor);
    // A horizontal text takes its direction from the edge 0 to 1. At 45 degrees with factors 1 and
    // 2, the edge (1, 1) becomes (1, 2) and the angle atan(2). A vertical text uses the edge 3 to
    // 0, which lies a quarter turn off its angle.
    Angle = Vertical ? NormalizeRadians(CoodAngle(q3, q0) + kPi2) : CoodAngle(q0, q1);
    // An edge without length gives the ratio 0, which the tests below read as leaving that size
    // alone. This also avoids a division by zero.
    const double fl = l == 0 ? 0 : CoodDistance(q0, q1) / l;
    const double fh = h == 0 ? 0 : CoodDistance(q3, q0) / h;
    if (ScaleTextWithFigure()) {
        if (fh > 0) CharHeight = static_cast<float>(CharHeight * fh);
        if (fl > 0) CharWidth = static_cast<float>(CharWidth * fl);
        // The spacing runs along the writing direction, so it follows the height edge in a
        // vertical text and the width edge otherwise.
        const double fs = Vertical ? fh : fl;
        if (fs > 0) CharSpacing = static_cast<float>(CharSpacing * fs);
        // Written as a negation so that a NaN is also replaced by 1.
        if (!(CharHeight > 0)) CharHeight = 1;
        if (!(CharWidth > 0)) CharWidth = 1;
    }
    UpdateTextBox();
}

// A text is never cut: a whole copy goes into Pieces, whatever the region is. A deleted text adds
// nothing.
void TWexText::ClipInside(std::span<const TCood>, int, TWexDataList& Pieces) const {
    if (Deleted()) return;
    std::unique_ptr<TWexData> copy;
    Clone(copy, true, true);
    Pieces.push_back(std::move(copy));
}

void TWexText::ExtendBounds(TBoundsRect& Rect, bool First) const {
    // Just the first corner may start a new rectangle; the other three must widen it, or they
    // would discard the corners before them.
    for (std::size_t i = 0; i < Box.size(); ++i) ExtendBox(Box[i], Rect, First && i == 0);
}

// Turns the text by mapping two corners of its base edge and measuring the direction between their
// images. The corners must still be the old ones, so the box is not rebuilt before both are
// mapped. The character sizes stay as they are.
void TWexText::MapPoints(const TPointMapFunc& Fn, double, double) {
    const TCood from = Position;
    Fn(from, Position);
    TCood a, b;
    Fn(Box[0], a);
    Fn(Box[1], b);
    SetAngle(CoodAngle(a, b));
    // Needed even after SetAngle, which returns without touching the box when the angle has not
    // changed although Position has.
    UpdateTextBox();
}

void TWexText::Assign(const TWexData& Source) {
    TWexData::Assign(Source);
    // The cast is unchecked: Source must be a text, and for the overrides below a label or a
    // balloon respectively.
    const auto& t = static_cast<const TWexText&>(Source);
    Position = t.Position;
    Alignment = t.Alignment;
    Text = t.Text;
    Vertical = t.Vertical;
    Angle = t.Angle;
    CharHeight = t.CharHeight;
    CharWidth = t.CharWidth;
    CharSpacing = t.CharSpacing;
    FontName = t.FontName;
    FrameFlags = t.FrameFlags;
    ExtraByte = t.ExtraByte;
    ExtraValue = t.ExtraValue;
    BackColor = t.BackColor;
    UpdateTextBox();
}

// The order is SubKind, position, angle, setting, text. SubKind comes first because the reader
// chooses the remaining layout by it. The box is not written, since it can be computed again.
void TWexText::WriteClassPart(platform::vcl::TStream* Stream) const {
    WriteByte(Stream, SubKind);
    WriteCood(Stream, Position);
    WriteDouble(Stream, Angle);
    TTextSeting setting;
    GetTextSetting(setting);
    WriteTextSetting(Stream, setting);
    WriteWordString(Stream, Text);
}

bool TWexText::WriteToStream(platform::vcl::TStream* Stream, std::uint8_t) const {
    if (Deleted()) return false;
    platform::vcl::TMemoryStream part;
    // The virtual call collects the parts of a label or balloon too, so neither needs a
    // WriteToStream of its own. If it throws, Stream has not been touched yet.
    WriteClassPart(&part);
    if (!TWexData::WriteToStream(Stream, 0)) return false;
    Stream->WriteBuffer(part.Memory(), part.GetSize());
    return true;
}

void TWexText::Exchange(TWexData& Other) {
    TWexData::Exchange(Other);
    auto& t = static_cast<TWexText&>(Other);
    std::swap(SubKind, t.SubKind);
    std::swap(Position, t.Position);
    std::swap(Angle, t.Angle);
    std::swap(CharHeight, t.CharHeight);
    std::swap(CharWidth, t.CharWidth);
    std::swap(CharSpacing, t.CharSpacing);
    std::swap(FontName, t.FontName);
    std::swap(FrameFlags, t.FrameFlags);
    std::swap(ExtraByte, t.ExtraByte);
    std::swap(ExtraValue, t.ExtraValue);
    std::swap(BackColor, t.BackColor);
    std::swap(Alignment, t.Alignment);
    std::swap(Vertical, t.Vertical);
    std::swap(Text, t.Text);
    // The box may be swapped instead of rebuilt because the values it was computed from change
    // owner with it.
    std::swap(Box, t.Box);
}

// --- TWexLabel --------------------------------------------------------------------

TWexLabel::TWexLabel(const TDataProps& Props, const TCood& Position, std::string_view Text,
                     const TTextSeting& Setting, std::span<const TCood> LeaderPoints, const TArrowRecord& EndMark,
                     double Angle)
    : TWexText(Props, Position, Text, Setting, Angle, 0),
      EndMark(EndMark),
      LeaderWidth(Props.LineWidth),
      LeaderColor(Props.Color) {
    SubKind = kTextLabel;
    // Index -1 appends, so the points keep their order. Points beyond kMaxLeaderPoints are dropped
    // without an error, as the result is not looked at.
    for (const TCood& p : LeaderPoints) InsertLeaderPoint(p, -1);
}

void TWexLabel::GetLeaderPoint(int I, TCood& P) const {
    const int n = GetLeaderPointCount();
    // With three points, index 4 becomes 1, while 6 becomes 3 and still throws. Negative indexes
    // and an empty leader throw as well, so GetLastLeaderPoint needs at least one point.
    if (I >= n) I -= n;
    if (I < 0 || I >= n) throw std::out_of_range("List index out of bounds");
    P = LeaderPoints[static_cast<std::size_t>(I)];
}

void TWexLabel::SetLeaderPoint(int I, const TCood& P) {
    if (I < 0 || I >= GetLeaderPointCount()) throw std::out_of_range("List index out of bounds");
    LeaderPoints[static_cast<std::size_t>(I)] = P;
}

int TWexLabel::InsertLeaderPoint(const TCood& P, int Index) {
    // The limit of 255 is also what the count byte of the record can hold.
    if (LeaderPoints.size() >= kMaxLeaderPoints) return -1;
    if (Index < 0 || Index >= GetLeaderPointCount()) {
        LeaderPoints.push_back(P);
        return GetLeaderPointCount() - 1;
    }
    LeaderPoints.insert(LeaderPoints.begin() + Index, P);
    return Index;
}

void TWexLabel::SetPlacement(const TCood& Position, const TTextSeting& Setting, double Angle) {
    TWexText::SetPlacement(Position, Setting, Angle);
    // The leader ends at the text, so its last point moves to the new position. Without points
    // SetLastLeaderPoint would throw.
    if (!LeaderPoints.empty()) SetLastLeaderPoint(Position);
}

// The constructor reads the leader's width and colour from its Props, so a copy must be given
// these in place of the text's own.
TDataProps TWexLabel::LeaderProps() const {
    TDataProps props;
    GetProps(props);
    props.LineWidth = LeaderWidth;
    props.Color = LeaderColor;
    return props;
}

void TWexLabel::Clone(std::unique_ptr<TWexData>& Copy, bool WithAttribute, bool WithId) const {
    TTextSeting setting;
    GetTextSetting(setting);
    auto copy = std::make_unique<TWexLabel>(LeaderProps(), Position, Text, setting, LeaderPoints, EndMark, Angle);
    CopyIdentity(*copy, WithAttribute, WithId);
    Copy = std::move(copy);
}

void TWexLabel::RotateMove(const TCood& Centre, double DX, double DY, double Angle) {
    TWexText::RotateMove(Centre, DX, DY, Angle);
    for (TCood& p : LeaderPoints) {
        if (Angle != 0) RotateCoodAbout(Centre, p, p, Angle);
        // Building the point anew sets its Z to 0, even when there is no rotation or shift.
        p = MakeCood(p.X + DX, p.Y + DY, 0);
    }
}

void TWexLabel::Mirror(const TCood& P1, const TCood& P2, double LineAngle) {
    TWexText::Mirror(P1, P2, LineAngle);
    for (TCood& p : LeaderPoints) MirrorCood(P1, P2, p);
}

void TWexLabel::Scale(double XFactor, double YFactor) {
    if (XFactor == 1 && YFactor == 1) return;
    TWexText::Scale(XFactor, YFactor);
    for (TCood& p : LeaderPoints) ScaleCood(p, XFactor, YFactor);
}

void TWexLabel::ExtendBounds(TBoundsRect& Rect, bool First) const {
    TWexText::ExtendBounds(Rect, First);
    // The text's corners have already started the rectangle, so the leader may only widen it.
    for (const TCood& p : LeaderPoints) ExtendBox(p, Rect, false);
}

void TWexLabel::MapPoints(const TPointMapFunc& Fn, double RadiusFactor, double Angle) {
    TWexText::MapPoints(Fn, RadiusFactor, Angle);
    for (TCood& p : LeaderPoints) {
        // Source and target are separate objects, so Fn cannot read a coordinate it has just
        // overwritten.
        const TCood from = p;
        Fn(from, p);
    }
}

void TWexLabel::Assign(const TWexData& Source) {
    TWexText::Assign(Source);
    const auto& l = static_cast<const TWexLabel&>(Source);
    LeaderPoints = l.LeaderPoints;
    LeaderWidth = l.LeaderWidth;
    LeaderColor = l.LeaderColor;
    EndMark = l.EndMark;
}

void TWexLabel::WriteClassPart(platform::vcl::TStream* Stream) const {
    TWexText::WriteClassPart(Stream);
    // The count precedes the points because the reader sizes its list by it.
    WriteByte(Stream, static_cast<std::uint8_t>(LeaderPoints.size()));
    for (const TCood& p : LeaderPoints) WriteCood(Stream, p);
    WriteArrowRecord(Stream, EndMark);
    WriteByte(Stream, LeaderWidth);
    WriteInt32(Stream, LeaderColor);
}

void TWexLabel::Exchange(TWexData& Other) {
    TWexText::Exchange(Other);
    auto& l = static_cast<TWexLabel&>(Other);
    std::swap(LeaderPoints, l.LeaderPoints);
    std::swap(EndMark, l.EndMark);
    std::swap(LeaderWidth, l.LeaderWidth);
    std::swap(LeaderColor, l.LeaderColor);
}

// --- TWexBalloon ------------------------------------------------------------------

TWexBalloon::TWexBalloon(const TDataProps& Props, const TCood& Position, std::string_view Text,
                         const TTextSeting& Setting, std::span<const TCood> LeaderPoints,
                         const TArrowRecord& EndMark, const TCood& Centre, double Radius, double Flatness,
                         double Angle)
    : TWexLabel(Props, Position, Text, Setting, LeaderPoints, EndMark, Angle),
      BalloonCentre(Centre),
      BalloonRadius(Radius),
      BalloonFlatness(Flatness) {
    SubKind = kTextBalloon;
}

// The label's version runs first and puts the last leader point on the new position. The balloon
// then recentres its outline on the text and pulls that point back to the outline, so the line
// does not run through the text.
void TWexBalloon::SetPlacement(const TCood& Position, const TTextSeting& Setting, double Angle) {
    TWexLabel::SetPlacement(Position, Setting, Angle);
    TextCentre(Position, Text, Setting, BalloonCentre, Angle);
    if (LeaderPoints.empty()) return;
    if (Setting.Alignment == 5) {
        // The direction of arrival comes from the last two points. With a single point there is
        // none, and it stays at the text's position.
        if (LeaderPoints.size() < 2) return;
        TCood p = LeaderPoints[LeaderPoints.size() - 2];
        TCood l = LeaderPoints.back();
        if (BalloonFlatness == 1) {
            // The code says which end to take over: 1 the changed p, 32 the changed l. Any other
            // code leaves the leader ending at the position. For a leader from (0, 0) to (20, 0)
            // and a circle of radius 10 about (20, 0), the end becomes (10, 0).
            const int code = ExtendSegmentToCircle(p, l, BalloonCentre, BalloonRadius);
            if (code == 1) SetLastLeaderPoint(p);
            if (code == 32) SetLastLeaderPoint(l);
        } else {
            ClipSegmentToEllipse(p, l, BalloonCentre, Angle, BalloonFlatness, BalloonRadius);
            SetLastLeaderPoint(l);
        }
        return;
    }
    TCood q;
    // Off-centre alignments ignore where the leader comes from and take the outline point in the
    // direction of the alignment code.
    OctantPoint(BalloonCentre, AlignCodeToDirection(Setting.Alignment), q, Angle, BalloonFlatness, BalloonRadius);
    SetLastLeaderPoint(q);
}

void TWexBalloon::Clone(std::unique_ptr<TWexData>& Copy, bool WithAttribute, bool WithId) const {
    TTextSeting setting;
    GetTextSetting(setting);
    auto copy = std::make_unique<TWexBalloon>(LeaderProps(), Position, Text, setting, LeaderPoints, EndMark,
                                              BalloonCentre, BalloonRadius, BalloonFlatness, Angle);
    CopyIdentity(*copy, WithAttribute, WithId);
    Copy = std::move(copy);
}

void TWexBalloon::RotateMove(const TCood& Centre, double DX, double DY, double Angle) {
    TWexLabel::RotateMove(Centre, DX, DY, Angle);
    // The ellipse has no angle of its own: it uses the text's Angle, which the call above has
    // already turned, so just the centre is left to move.
    if (Angle != 0) RotateCoodAbout(Centre, BalloonCentre, BalloonCentre, Angle);
    MoveCood(BalloonCentre, DX, DY);
}

void TWexBalloon::Mirror(const TCood& P1, const TCood& P2, double LineAngle) {
    TWexLabel::Mirror(P1, P2, LineAngle);
    MirrorCood(P1, P2, BalloonCentre);
}

void TWexBalloon::Scale(double XFactor, double YFactor) {
    if (XFactor == 1 && YFactor == 1) return;
    TWexLabel::Scale(XFactor, YFactor);
    ScaleCood(BalloonCentre, XFactor, YFactor);
    BalloonRadius *= XFactor;
}

void TWexBalloon::ExtendBounds(TBoundsRect& Rect, bool First) const {
    TWexLabel::ExtendBounds(Rect, First);
    TBoundsRect box;
    if (BalloonFlatness != 1)
        EllipseBox(BalloonCentre, box, Angle, BalloonFlatness, BalloonRadius);
    else
        CircleBox(BalloonCentre, box, BalloonRadius);
    // A circle of radius 10 about (20, 0) reaches X = 30; with flatness 0.5 and a quarter turn it
    // reaches about 25. This box is joined to the text and leader extents, never put in their
    // place.
    UniteBox(box, Rect, false);
}

void TWexBalloon::MapPoints(const TPointMapFunc& Fn, double RadiusFactor, double Angle) {
    TWexLabel::MapPoints(Fn, RadiusFactor, Angle);
    const TCood from = BalloonCentre;
    Fn(from, BalloonCentre);
}

void TWexBalloon::Assign(const TWexData& Source) {
    TWexLabel::Assign(Source);
    const auto& b = static_cast<const TWexBalloon&>(Source);
    BalloonCentre = b.BalloonCentre;
    BalloonRadius = b.BalloonRadius;
    BalloonFlatness = b.BalloonFlatness;
}

void TWexBalloon::WriteClassPart(platform::vcl::TStream* Stream) const {
    TWexLabel::WriteClassPart(Stream);
    WriteCood(Stream, BalloonCentre);
    WriteDouble(Stream, BalloonRadius);
    WriteDouble(Stream, BalloonFlatness);
}

void TWexBalloon::Exchange(TWexData& Other) {
    TWexLabel::Exchange(Other);
    auto& b = static_cast<TWexBalloon&>(Other);
    std::swap(BalloonCentre, b.BalloonCentre);
    std::swap(BalloonRadius, b.BalloonRadius);
    std::swap(BalloonFlatness, b.BalloonFlatness);
}

// Expects the common part to have been read already and Props to hold it. The reads must follow
// the order of the WriteClassPart methods exactly, as the fields carry no marks of their own.
std::unique_ptr<TWexText> ReadTextRecord(platform::vcl::TStream* Stream, const TDataProps& Props) {
    const std::uint8_t subKind = ReadByte(Stream);
    TCood position;
    ReadCood(Stream, position, false);
    const double angle = ReadDouble(Stream);
    TTextSeting setting;
    ReadTextSetting(Stream, setting);
    std::string text;
    ReadWordString(Stream, text);
    if (subKind == kTextPlain) return std::make_unique<TWexText>(Props, position, text, setting, angle, 0);
    const std::uint8_t count = ReadByte(Stream);
    std::vector<TCood> points(count);
    for (TCood& p : points) ReadCood(Stream, p, false);
    TArrowRecord mark;
    ReadArrowRecord(Stream, mark);
    // The leader's width and colour travel to the constructor in a copy of Props. The text's own
    // pen and colour are already in the setting.
    TDataProps props = Props;
    props.LineWidth = ReadByte(Stream);
    props.Color = ReadInt32(Stream);
    if (subKind == kTextLabel) return std::make_unique<TWexLabel>(props, position, text, setting, points, mark, angle);
    TCood centre;
    ReadCood(Stream, centre, false);
    const double radius = ReadDouble(Stream);
    const double flatness = ReadDouble(Stream);
    return std::make_unique<TWexBalloon>(props, position, text, setting, points, mark, centre, radius, flatness,
                                         angle);
}

}  // namespace tallis
