/*
 * Decodes the figure records of one section after another and adds the figures they describe to
 * the canvas. ReadOldSection picks the reader by section number; a reader takes one record from
 * the stream, asks Accept about its group and layer, sets the pen and line type in the shared
 * R.Props and builds the figure from them. No record carries its total size, so a dropped record
 * must still be consumed to its last byte, or everything after it is misread. R also carries the
 * pen colours, the survey group and the image answers from one section to the next. Survey points
 * must be read before survey areas, which look them up in the canvas by number.
 */
#include "cad/wexformat/files/wex_old_records.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "cad/wexformat/files/wex_file_dialogs.h"
#include "cad/wexformat/model/wex_canvas.h"
#include "cad/wexformat/model/wex_circle.h"
#include "cad/wexformat/model/wex_curves.h"
#include "cad/wexformat/model/wex_dim.h"
#include "cad/wexformat/model/wex_ellipse.h"
#include "cad/wexformat/model/wex_fillarea.h"
#include "cad/wexformat/model/wex_image.h"
#include "cad/wexformat/model/wex_line.h"
#include "cad/wexformat/model/wex_math.h"
#include "cad/wexformat/model/wex_polyline.h"
#include "cad/wexformat/model/wex_settings.h"
#include "cad/wexformat/model/wex_stream.h"
#include "cad/wexformat/model/wex_survey.h"
#include "cad/wexformat/model/wex_text.h"
#include "cad/wexformat/model/wex_textbox.h"
#include "platform/files/files.h"
#include "platform/vcl/rtl/convert.h"
#include "platform/vcl/rtl/file_names.h"
#include "platform/vcl/rtl/text_functions.h"
#include "platform/win/system/message_beep.h"

namespace tallis {

namespace {

using platform::vcl::TStream;

// ---- Records shared by several sections ----

struct TMarkRecord {
    TCood P;
    std::uint8_t Pen = 0;
    std::uint8_t Kind = 0;
    std::uint8_t Group = 0;
    std::uint8_t Layer = 0;
    // Kind 10 only: end-mark size, opening angle and the two wing points.
    float MarkSize = 0;
    float MarkAngle = 0;
    TCood Wing1, Wing2;
};

// Takes 13 bytes: two floats and five single bytes. With the extension of kind 10 another 28
// follow, 41 in all. ReadPlainPoints passes false because its records have no extension whatever
// their kind.
void ReadMark(TStream* S, TMarkRecord& M, bool WithExtension) {
    M.P.X = ReadOldFloat(S);
    M.P.Y = ReadOldFloat(S);
    M.Pen = ReadByte(S);
    SkipOld(S, 1);
    M.Kind = ReadByte(S);
    M.Group = ReadByte(S);
    M.Layer = ReadByte(S);
    // The extension is present in the stream for kind 10 alone; reading it after another kind
    // would eat the start of the next record.
    if (!WithExtension || M.Kind != 10) return;
    M.MarkSize = ReadOldFloat(S);
    M.MarkAngle = ReadOldFloat(S);
    SkipOld(S, 4);
    M.Wing1.X = ReadOldFloat(S);
    M.Wing1.Y = ReadOldFloat(S);
    M.Wing2.X = ReadOldFloat(S);
    M.Wing2.Y = ReadOldFloat(S);
}

struct TSegmentRecord {
    float X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    std::uint8_t Pen = 0;
    std::uint8_t LineType = 0;
    std::uint8_t Group = 0;
    std::uint8_t Layer = 0;
};

// Code 9 becomes line type 0; other codes pass unchanged.
std::uint8_t OldLineType(std::uint8_t Byte) {
    return Byte == 9 ? 0 : Byte;
}

// Takes 22 bytes: four floats, pen, line type, two skipped bytes, group and layer. ReadPolylines
// relies on this size when it skips or checks a run of segments, so the two must change together.
void ReadSegment(TStream* S, TSegmentRecord& R) {
    R.X1 = ReadOldFloat(S);
    R.Y1 = ReadOldFloat(S);
    R.X2 = ReadOldFloat(S);
    R.Y2 = ReadOldFloat(S);
    R.Pen = ReadByte(S);
    R.LineType = OldLineType(ReadByte(S));
    SkipOld(S, 2);
    R.Group = ReadByte(S);
    R.Layer = ReadByte(S);
}

struct TCircleRecord {
    TCood Centre;
    float Radius = 0, Flatness = 0, Start = 0, End = 0, Rotation = 0;
    std::uint8_t Pen = 0;
    std::uint8_t LineType = 0;
    std::uint8_t Direction = 0;
    std::uint8_t Group = 0;
    std::uint8_t Layer = 0;
    // Equal angles count as a whole turn, not as an empty arc: 0 to 0 is full, and so is 0 to 2
    // pi. A sweep of minus 2 pi is not recognised here.
    bool Full() const { return IsZero(End - Start) || IsZero(End - Start - k2Pi); }
};

// Takes 35 bytes: seven floats and seven single bytes. Circles, ellipses and their arcs share this
// layout; Flatness and Full decide later which of them it is.
void ReadCircle(TStream* S, TCircleRecord& C) {
    C.Centre.X = ReadOldFloat(S);
    C.Centre.Y = ReadOldFloat(S);
    C.Radius = ReadOldFloat(S);
    C.Flatness = ReadOldFloat(S);
    C.Start = ReadOldFloat(S);
    C.End = ReadOldFloat(S);
    C.Rotation = ReadOldFloat(S);
    C.Pen = ReadByte(S);
    C.LineType = OldLineType(ReadByte(S));
    C.Direction = ReadByte(S);
    SkipOld(S, 2);
    C.Group = ReadByte(S);
    C.Layer = ReadByte(S);
}

struct TTextRecord {
    TCood First;   // the frame's first corner (the base point below version 1.50)
    TCood Second;  // the frame's opposite corner
    double Angle = 0;
    std::uint8_t Style = 0;
    std::uint8_t Vertical = 0;
    std::uint8_t Pen = 0;
    std::int16_t Height = 0, Width = 0, Spacing = 0;
    std::string FontName;
    // Their meaning depends on the version: from 1.50 the first holds the frame flags and the
    // second the alignment, before that the four are separate switches. BuildTextSetting decodes
    // both.
    std::array<std::uint8_t, 4> Codes{};
    std::uint8_t Group = 0;
    std::uint8_t Layer = 0;
    std::string Text;
};

// The record and the L + 1 bytes of its text; the text keeps its first 129 bytes.
void ReadText(TStream* S, int V, TTextRecord& T) {
    // The fixed part is 71 bytes: five floats, four bytes, three 16-bit numbers, 33 bytes of font
    // name, four codes, two skipped bytes, group and layer.
    float f[5];
    for (float& v : f) v = ReadOldFloat(S);
    // Below 1.50 the angle stands at 12: exchanged, it stands at 16 for every version.
    if (V < 150) std::swap(f[3], f[4]);
    T.First = MakeCood(f[0], f[1], 0);
    T.Second = MakeCood(f[2], f[3], 0);
    T.Angle = f[4];
    const std::uint8_t length = ReadByte(S);
    T.Style = ReadByte(S);
    T.Vertical = ReadByte(S);
    T.Pen = ReadByte(S);
    T.Height = ReadInt16(S);
    T.Width = ReadInt16(S);
    T.Spacing = ReadInt16(S);
    T.FontName = ReadOldField(S, 33);
    S->ReadBuffer(T.Codes.data(), 4);
    SkipOld(S, 2);
    T.Group = ReadByte(S);
    T.Layer = ReadByte(S);
    // The sum is an int, so a length of 255 gives 256 bytes and does not wrap to 0. The whole text
    // is taken from the stream first and shortened afterwards, which keeps the next record in
    // place.
    T.Text = ReadOldField(S, length + 1);
    if (T.Text.size() > kOldTextMax) T.Text.resize(kOldTextMax);
}

// ---- Property record ----

std::uint8_t PenGroup(const TOldWexRead& R) {
    return std::min<std::uint8_t>(R.Props.Group, 15);
}

// Call it after Accept, since the row of colours comes from the group that Accept puts into Props.
// Pens 1 to 6 use columns 0 to 5, so pen 3 takes PenColors[group][2]; any other pen gets colour 0.
// The pen number itself becomes the line width.
void SetPen(TOldWexRead& R, std::uint8_t Pen) {
    R.Props.LineWidth = Pen;
    R.Props.Color = Pen >= 1 && Pen <= 6 ? R.PenColors[PenGroup(R)][Pen - 1] : 0;
}

// Groups above 15 are taken as 15.
bool Accept(TOldWexRead& R, std::uint8_t Group, std::uint8_t Layer) {
    // The limit has to come before AcceptRecord, which masks the group with 15: group 17 would
    // turn into 1 there, while here it becomes 15.
    return AcceptRecord(R.Ctrl, R.Props, std::min<std::uint8_t>(Group, 15), Layer);
}

// Ownership passes to the canvas; a caller that still needs the figure must take its raw pointer
// beforehand.
void Add(TOldWexRead& R, std::unique_ptr<TWexData> Figure) {
    R.Canvas.AddData(std::move(Figure), false);
}

// Builds the figure and adds it; a figure its constructor rejects is dropped. The figure
// added, or none.
template <class Make>
TWexData* AddOrDrop(TOldWexRead& R, Make&& Fn) {
    // Only ECreateError is swallowed. A read error raised elsewhere passes through, because the
    // stream position would then be unknown.
    std::unique_ptr<TWexData> figure;
    try {
        figure = Fn();
    } catch (const ECreateError&) {
        return nullptr;
    }
    // The pointer is taken before the move empties the unique_ptr. It does not own the figure;
    // TOldDim uses it to put arrows on lines and arcs already in the canvas.
    TWexData* added = figure.get();
    Add(R, std::move(figure));
    return added;
}

// The text setting and base point of a text record; the style's use is counted when
// Count. Sets LineType, LineWidth and Color of the property record.
void BuildTextSetting(TOldWexRead& R, const TTextRecord& T, bool Count, TTextSeting& Setting, TCood& Base) {
    TFileParamStruct& F = R.Ctrl.FileParams;
    Setting = TTextSeting{};
    // Eleven styles: a larger number is taken as the last.
    const std::uint8_t style = std::min<std::uint8_t>(T.Style, 11);
    // Style numbers start at 1, so style 1 is TextStyles[0] and a stored 15 ends at
    // TextStyles[10]. Style 0 means the record's own font values, marked by line type 255.
    if (style >= 1) {
        TCharSet& entry = *F.TextStyles[style - 1];
        Setting.Base = entry.Base;
        // ReadTexts and the exploded dimensions count the use; a linear dimension passes false and
        // leaves the count alone.
        if (Count) ++entry.UseCount;
        R.Props.LineType = style;
    } else {
        Setting.Base.Pen = T.Pen;
        Setting.Base.Height = T.Height;
        Setting.Base.Width = T.Width;
        Setting.Base.Spacing = T.Spacing;
        Setting.Base.FontName = T.FontName;
        R.Props.LineType = 255;
    }
    Setting.Vertical = T.Vertical;
    const bool vertical = T.Vertical != 0;
    if (R.V >= 150) {
        // Codes[0] holds the flags in its upper four bits: 0x30 gives 3. Codes[1] combines two
        // values: 14 sets ExtraByte to 1 and leaves alignment code 4, which is then converted
        // according to the writing direction.
        Setting.FrameFlags = static_cast<std::uint8_t>(T.Codes[0] >> 4);
        Setting.ExtraByte = T.Codes[1] >= 10 ? 1 : 0;
        Setting.Alignment = static_cast<std::uint8_t>(ConvertAlignCode(T.Codes[1] % 10, vertical));
        const double angle = vertical ? T.Angle + kPi2 : T.Angle;
        // From 1.50 the record holds two frame corners and no base point, so the point is worked
        // out from the corners, the alignment and the angle. Heights are stored in tenths of a
        // millimetre: 30 becomes 3.0. Vertical text needs the extra quarter turn here too, as in
        // ReadTexts.
        TextAlignPoint(T.First, T.Second, Setting.Alignment, Base, vertical, Setting.Base.Height / 10.0, angle);
    } else {
        // Before 1.50 each code is one switch, and the last one also carries ExtraByte in its
        // tens. Codes 1, 0, 1, 11 give flags 1 + 4 + 8 = 13 and ExtraByte 1.
        std::uint8_t flags = 0;
        if (T.Codes[0] == 1) flags |= 1;
        if (T.Codes[1] == 1) flags |= 2;
        if (T.Codes[2] == 1) flags |= 4;
        if (T.Codes[3] % 10 == 1) flags |= 8;
        Setting.FrameFlags = flags;
        Setting.ExtraByte = T.Codes[3] >= 10 ? 1 : 0;
        Setting.Alignment = vertical ? 7 : 1;
        Base = T.First;
    }
    // This must wait until the style is chosen, because the pen may come from the style rather
    // than the record. The colour found is then copied into the setting so that figure and text
    // agree.
    SetPen(R, Setting.Base.Pen);
    Setting.Base.Color = R.Props.Color;
}

// Trailing blanks go, and a lead byte left alone at the end.
std::string TrimTextEnd(std::string Text) {
    while (!Text.empty() && Text.back() == ' ') Text.pop_back();
    // The text is walked from its start because the last byte alone does not tell: a value in the
    // lead range may also be the second half of a character. 0x83 0x83 is one pair and stays; 0x41
    // 0x83 ends in a lone lead byte and loses it. Such halves arise when ReadText cuts at 129
    // bytes.
    std::size_t i = 0;
    bool lone = false;
    while (i < Text.size()) {
        const auto c = static_cast<unsigned char>(Text[i]);
        const bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
        if (lead && i + 1 >= Text.size()) {
            lone = true;
            break;
        }
        i += lead ? 2 : 1;
    }
    if (lone) Text.pop_back();
    return Text;
}

// Kind 10 becomes arrow kind 9 with the stored opening angle, any other kind becomes 7 with size
// 1. Linear dimensions pass false and so get size 1 even for kind 10.
TArrowRecord MarkOf(const TMarkRecord& M, bool SizeFromExtension) {
    if (M.Kind == 10) return TArrowRecord{9, SizeFromExtension ? M.MarkSize : 1.0, M.MarkAngle};
    return TArrowRecord{7, 1.0, 0};
}

// ---- Sections ----

void ReadPlainPoints(TOldWexRead& R, std::int32_t Count) {
    // Browsing passes over the whole section in one step, at 13 bytes a record. The cast widens
    // the product first: 200,000,000 records would already overflow 32 bits.
    if (R.Ctrl.isForBrows) {
        SkipOld(R.S, static_cast<std::int64_t>(Count) * 13);
        return;
    }
    // Set once before the loop, since Accept changes nothing but group and layer.
    R.Props.LineType = 0;
    R.Props.LineWidth = 7;
    for (std::int32_t i = 0; i < Count; ++i) {
        TMarkRecord m;
        ReadMark(R.S, m, false);
        if (!Accept(R, m.Group, m.Layer)) continue;
        Add(R, std::make_unique<TWexMarker>(R.Props, 1.0, 0, 0, 0, m.P));
    }
}

void ReadMarkedPoints(TOldWexRead& R, std::int32_t Count) {
    for (std::int32_t i = 0; i < Count; ++i) {
        TMarkRecord m;
        ReadMark(R.S, m, true);
        if (!Accept(R, m.Group, m.Layer)) continue;
        SetPen(R, m.Pen);
        if (m.Kind == 10) {
            R.Props.LineType = 1;
            // The arrow head is drawn as an open polyline from one wing over the tip to the other,
            // so the tip must stay in the middle.
            const TCood pts[] = {m.Wing1, m.P, m.Wing2};
            AddOrDrop(R, [&] { return std::make_unique<TWexPolyline>(R.Props, kPolyOpen, pts); });
        } else {
            R.Props.LineType = 3;
            Add(R, std::make_unique<TWexMarker>(R.Props, 0.3, 0, 0, 0, m.P));
        }
    }
}

void ReadLines(TOldWexRead& R, std::int32_t Count) {
    for (std::int32_t i = 0; i < Count; ++i) {
        TSegmentRecord s;
        ReadSegment(R.S, s);
        // The record has been read in full by now, so leaving here puts the stream at the next
        // one.
        if (!Accept(R, s.Group, s.Layer)) continue;
        SetPen(R, s.Pen);
        R.Props.LineType = s.LineType;
        AddOrDrop(R, [&] {
            return std::make_unique<TWexLine>(R.Props, MakeCood(s.X1, s.Y1, 0), MakeCood(s.X2, s.Y2, 0), nullptr,
                                              nullptr);
        });
    }
}

// The 18-byte header of a polyline; the segment count.
std::uint16_t ReadPolyHeader(TStream* S, std::uint8_t& Pen, std::uint8_t& LineType, std::uint8_t& Group,
                             std::uint8_t& Layer) {
    SkipOld(S, 8);
    Pen = ReadByte(S);
    LineType = OldLineType(ReadByte(S));
    const std::uint16_t n = ReadWord(S);
    SkipOld(S, 2);
    Group = ReadByte(S);
    Layer = ReadByte(S);
    SkipOld(S, 2);
    return n;
}

void ReadPolylines(TOldWexRead& R, std::int32_t Count) {
    for (std::int32_t i = 0; i < Count; ++i) {
        std::uint8_t pen, lineType, group, layer;
        const std::uint16_t n = ReadPolyHeader(R.S, pen, lineType, group, layer);
        if (!Accept(R, group, layer)) {
            // The segments still have to be passed over: a dropped polyline of three segments
            // leaves 66 bytes in the stream.
            SkipOld(R.S, static_cast<std::int64_t>(n) * 22);
            continue;
        }
        // Checks the announced length before any segment is stored, so a cut file fails at once
        // with the same kind of error as a short read. The count is 16-bit, so the demand stays
        // below 1.5 million bytes.
        if (RemainingBytes(R.S) < static_cast<std::int64_t>(n) * 22) throw platform::vcl::EReadError("Stream read error");
        std::vector<TCood> points;
        bool broken = false;
        for (int k = 0; k < n; ++k) {
            TSegmentRecord s;
            ReadSegment(R.S, s);
            // A coordinate that is not a number spoils the whole polyline, but the loop goes on so
            // that the remaining segments are consumed.
            if (std::isnan(s.X1) || std::isnan(s.Y1) || std::isnan(s.X2) || std::isnan(s.Y2)) broken = true;
            // n segments give n + 1 points: the start of the first and the end of each. The starts
            // of later segments are ignored, so a gap between two segments is closed.
            if (k == 0) points.push_back(MakeCood(s.X1, s.Y1, 0));
            points.push_back(MakeCood(s.X2, s.Y2, 0));
        }
        SetPen(R, pen);
        R.Props.LineType = lineType;
        // A header without segments describes no polyline.
        if (broken || points.size() < 2) continue;
        AddOrDrop(R, [&]() -> std::unique_ptr<TWexData> {
            auto poly = std::make_unique<TWexPolyline>(R.Props, kPolyOpen, points);
            if (poly->GetPointCount() < 2) return nullptr;
            return poly;
        });
    }
}

// Flatness and sweep choose between circle, arc, ellipse and elliptic arc. A circular arc has no
// axis of its own, so the rotation is added to its angles: start 0.5 with rotation 0.25 gives
// 0.75. The elliptic figures keep the rotation as a separate value.
std::unique_ptr<TWexData> MakeCircleFigure(const TDataProps& Props, const TCircleRecord& C) {
    const double r = C.Radius;
    if (C.Flatness == 1.0f) {
        if (C.Full()) return std::make_unique<TWexCircle>(Props, C.Centre, r);
        return std::make_unique<TWexArc>(Props, C.Centre, r, NormalizeRadians(C.Start + C.Rotation),
                                         NormalizeRadians(C.End + C.Rotation), 0, nullptr, nullptr);
    }
    const double f = C.Flatness;
    if (C.Full()) return std::make_unique<TWexEllipse>(Props, C.Centre, r, f, C.Rotation);
    // The record stores the ends as ellipse parameters while the figure wants angles, which differ
    // once the ellipse is flattened.
    return std::make_unique<TWexEllipseArc>(Props, C.Centre, r, f, C.Rotation, EllipseParamToAngle(f, r, C.Start),
                                            EllipseParamToAngle(f, r, C.End), 0);
}

void ReadCircles(TOldWexRead& R, std::int32_t Count) {
    for (std::int32_t i = 0; i < Count; ++i) {
        TCircleRecord c;
        ReadCircle(R.S, c);
        if (!Accept(R, c.Group, c.Layer)) continue;
        SetPen(R, c.Pen);
        R.Props.LineType = c.LineType;
        AddOrDrop(R, [&] { return MakeCircleFigure(R.Props, c); });
    }
}

// The boundary of a filled area as its elements give it.
class TAreaBoundary {
public:
    // Clearing firstWasArc_ keeps a following arc from turning round an element that is not an
    // arc.
    void Vertex(const TCood& P) {
        if (count_ == 0) first_ = P;
        ring_.push_back(std::make_unique<TWexRegionPt>(P));
        prevEnd_ = P;
        firstWasArc_ = false;
        ++count_;
    }
    // The centre serves as start and end of the circle, so Close puts a point at the centre behind
    // it.
    void Circle(const TCircleRecord& C) {
        ring_.push_back(std::make_unique<TWexRegionCircle>(C.Centre, C.Radius));
        first_ = C.Centre;
        prevEnd_ = C.Centre;
        firstWasArc_ = false;
        ++count_;
    }
    void Arc(const TCircleRecord& C) {
        double start = C.Start, end = C.End;
        std::uint8_t direction = 0;
        // A non-zero direction means the arc is run from its end to its start: angles 0 to 1.5 are
        // then followed from 1.5 to 0. After the swap p1 is the point where the boundary enters
        // the arc, whichever way it runs.
        if (C.Direction != 0) {
            std::swap(start, end);
            direction = 2;
        }
        TCood p1, p2;
        PolarOffset(C.Centre, p1, C.Radius, NormalizeRadians(start + C.Rotation));
        PolarOffset(C.Centre, p2, C.Radius, NormalizeRadians(end + C.Rotation));
        if (count_ == 0) first_ = p1;
        // Two arcs stored in opposite senses: the first is turned round to meet the second.
        if (count_ == 1 && firstWasArc_ && ring_.size() == 2) {
            // A first arc leaves two entries, its start point and itself, so index 1 is known to
            // be the arc and index 0 the point; both casts depend on that.
            auto* arc = static_cast<TWexRegionArc*>(ring_[1].get());
            // If the first arc runs from (0,0) to (10,0) and the second starts at (0,0), the first
            // is reversed to run from (10,0) to (0,0). The boundary then starts at (10,0), so
            // first_ and the leading point must move along, or Close would end at the wrong place.
            if (!SameCood(arc->EndPoint, p1)) {
                arc->Reverse();
                first_ = arc->StartPoint;
                prevEnd_ = arc->EndPoint;
                static_cast<TWexRegionPt*>(ring_[0].get())->Point = first_;
            }
        }
        // A point is inserted where the boundary has not yet reached the arc's start. When the
        // ends already meet it is left out.
        if (count_ == 0 || !SameCood(prevEnd_, p1)) ring_.push_back(std::make_unique<TWexRegionPt>(p1));
        ring_.push_back(std::make_unique<TWexRegionArc>(C.Centre, p1, p2, C.Radius, direction));
        prevEnd_ = p2;
        // Must be set before the count goes up; it is true just after an arc that came first.
        firstWasArc_ = count_ == 0;
        ++count_;
    }
    TWexRegionList Close() {
        // Repeats the first point to close the ring: four vertices give five entries, and two arcs
        // that meet give point, arc, arc, point. The ring is moved out, so the object is used up
        // afterwards.
        ring_.push_back(std::make_unique<TWexRegionPt>(first_));
        return std::move(ring_);
    }

private:
    TWexRegionList ring_;
    TCood first_, prevEnd_;
    // Counts the elements given, not the entries of ring_: an arc may add two entries.
    int count_ = 0;
    bool firstWasArc_ = false;
};

void ReadFillAreas(TOldWexRead& R, std::int32_t Count) {
    for (std::int32_t i = 0; i < Count; ++i) {
        TStream* S = R.S;
        SkipOld(S, 16);
        const std::int32_t colour = ReadInt32(S);
        const std::uint8_t style = ReadByte(S);
        SkipOld(S, 1);
        const std::uint16_t m = ReadWord(S);
        SkipOld(S, 2);
        const std::uint8_t group = ReadByte(S);
        const std::uint8_t layer = ReadByte(S);
        SkipOld(S, 9);
        // Decided before the elements, but they are read either way: their sizes depend on their
        // kind bytes and on the segment counts inside them, so the area cannot be skipped in one
        // step.
        const bool keep = Accept(R, group, layer);
        TAreaBoundary boundary;
        for (int e = 0; e < m; ++e) {
            const std::uint8_t kind = ReadByte(S);
            if (kind == 2) {
                TSegmentRecord s;
                ReadSegment(S, s);
                // The segment's start is enough: its end is expected to be the next segment's
                // start, and the last edge comes from Close.
                boundary.Vertex(MakeCood(s.X1, s.Y1, 0));
            } else if (kind == 3) {
                // Pen, line type, group and layer of the inner polyline are read to pass over
                // them; the area's own values count.
                std::uint8_t pen, lineType, g, l;
                const std::uint16_t n = ReadPolyHeader(S, pen, lineType, g, l);
                for (int k = 0; k < n; ++k) {
                    TSegmentRecord s;
                    ReadSegment(S, s);
                    boundary.Vertex(MakeCood(s.X1, s.Y1, 0));
                }
            } else if (kind == 4) {
                TCircleRecord c;
                ReadCircle(S, c);
                if (c.Full())
                    boundary.Circle(c);
                else
                    boundary.Arc(c);
            }
        }
        if (!keep) continue;
        const TWexRegionList ring = boundary.Close();
        platform::vcl::TBrush brush;
        brush.Color = static_cast<COLORREF>(colour);
        // Style bytes beyond the brush styles fall back to a solid brush, so no value outside the
        // enumeration reaches it.
        brush.Style = style <= platform::vcl::bsDiagCross ? static_cast<platform::vcl::TBrushStyle>(style)
                                                          : platform::vcl::bsSolid;
        R.Props.LineType = 0;
        AddOrDrop(R, [&] { return TWexFillArea::Create(R.Props, ring, &brush, "", kFillOrdinary, 0); });
    }
}

// The path of the image to load, or empty when the record is skipped.
std::string ResolveImage(TOldWexRead& R, const std::string& Stored) {
    if (R.GiveUpAllImages) return {};
    const std::string folder = platform::vcl::ExtractFilePath(R.FileName);
    const std::string inFolder = folder + platform::vcl::ExtractFileName(Stored);
    // After an answer for all images the drawing's folder replaces the stored folder. A picture
    // that is missing there too still leads to the question.
    std::string path = R.AllImagesInFolder ? inFolder : Stored;
    if (platform::files::FileExists(path)) return path;
    // A library session never asks.
    if (R.LinkMode != 0 || LibraryMode) return {};
    const TMissingImageAsk ask = R.AskImage ? R.AskImage : TMissingImageAsk(AskMissingImage);
    // Leaves with a usable path or with a refusal. A folder answer without the picture in it, a
    // located file that does not exist or an unknown answer asks again.
    for (;;) {
        platform::win::MessageBeep(platform::win::MB_OK_SOUND);
        std::string located;
        const int answer = ask(Stored, located);
        if (answer == kLinkLocate && !located.empty() && platform::files::FileExists(located)) return located;
        if ((answer == kLinkSameFolder || answer == kLinkAllSameFolder) && platform::files::FileExists(inFolder)) {
            // Remembered only once this picture was really found there, so a useless answer does
            // not redirect the images that follow.
            if (answer == kLinkAllSameFolder) R.AllImagesInFolder = true;
            return inFolder;
        }
        if (answer == kLinkGiveUp) return {};
        if (answer == kLinkGiveUpAll) {
            R.GiveUpAllImages = true;
            return {};
        }
    }
}

void ReadImages(TOldWexRead& R, std::int32_t Count) {
    for (std::int32_t i = 0; i < Count; ++i) {
        TStream* S = R.S;
        TImageStruct image;
        image.TopLeft.X = ReadOldFloat(S);
        image.TopLeft.Y = ReadOldFloat(S);
        image.BottomRight.X = ReadOldFloat(S);
        image.BottomRight.Y = ReadOldFloat(S);
        SkipOld(S, 2);
        const std::uint8_t rotation = ReadByte(S);
        const std::uint8_t group = ReadByte(S);
        const std::uint8_t layer = ReadByte(S);
        const std::uint8_t length = ReadByte(S);
        SkipOld(S, 2);
        const float angle = ReadOldFloat(S);
        SkipOld(S, 4);
        std::string stored = ReadOldField(S, length + 1);
        if (stored.size() > kOldTextMax) stored.resize(kOldTextMax);
        if (!Accept(R, group, layer)) continue;
        // Browsing uses the stored path as it stands: no question, and no search in the drawing's
        // folder.
        if (R.Ctrl.isForBrows) {
            if (!platform::files::FileExists(stored)) continue;
            image.FileName = stored;
        } else {
            image.FileName = ResolveImage(R, stored);
            if (image.FileName.empty()) continue;
        }
        // From 2.60 the angle is stored as a number; older files give quarter turns by code, so 1
        // is 90, 2 is 180 and 3 is 270 degrees, and any other code is no turn.
        if (R.V >= 260) {
            image.Angle = angle;
        } else {
            image.Angle = rotation == 1 ? kPi2 : rotation == 2 ? kPi : rotation == 3 ? k3Pi2 : 0;
        }
        Add(R, R.Canvas.CreateImageFigure(R.Props, image));
    }
}

void ReadTexts(TOldWexRead& R, std::int32_t Count) {
    for (std::int32_t i = 0; i < Count; ++i) {
        TTextRecord t;
        ReadText(R.S, R.V, t);
        if (!Accept(R, t.Group, t.Layer)) continue;
        // Trimmed before the setting is built, so a text of blanks alone is dropped without
        // counting a use of its style.
        const std::string text = TrimTextEnd(t.Text);
        if (text.empty()) continue;
        TTextSeting setting;
        TCood base;
        BuildTextSetting(R, t, true, setting, base);
        // Vertical text is stored without its quarter turn: a stored 0 becomes 90 degrees.
        const double angle = NormalizeRadians(t.Vertical ? t.Angle + kPi2 : t.Angle);
        Add(R, std::make_unique<TWexText>(R.Props, base, text, setting, angle, 0));
    }
}

// The figures of one dimension record, filled as its sub-records come.
struct TOldDim {
    TOldWexRead& R;
    std::uint8_t KindIndex;  // 255 for a code outside the map
    // When false the methods do nothing, while ReadDimensions goes on consuming the sub-records.
    bool Keep;
    TDimBaseStruct Base;
    TLinearDimPart Linear;
    // The canvas owns these figures. They are kept so that a later mark can put its arrow on them,
    // and stay null when the figure has not come or was rejected.
    TWexArc* Arc = nullptr;
    TWexLine* LineA = nullptr;
    TWexLine* LineB = nullptr;

    // Relies on the linear kinds lying next to each other between dkVertical and dkAligned. The
    // value 255 fails all three tests, so a record with an unknown code is read and draws nothing.
    bool IsLinear() const { return KindIndex >= dkVertical && KindIndex <= dkAligned; }
    bool IsArcKind() const { return KindIndex == dkAngle || KindIndex == dkArcLength; }
    bool IsRadiusKind() const { return KindIndex == dkRadius || KindIndex == dkDiameter; }

    TWexLine* MakeLine(const TSegmentRecord& s) {
        return static_cast<TWexLine*>(AddOrDrop(R, [&] {
            return std::make_unique<TWexLine>(R.Props, MakeCood(s.X1, s.Y1, 0), MakeCood(s.X2, s.Y2, 0), nullptr,
                                              nullptr);
        }));
    }

    // Sub is the kind byte. A linear dimension collects the segments for Finish; the other kinds
    // are exploded, and their segments become lines of their own at once.
    void Segment(std::uint8_t Sub, const TSegmentRecord& s) {
        if (!Keep) return;
        const TCood a = MakeCood(s.X1, s.Y1, 0), b = MakeCood(s.X2, s.Y2, 0);
        if (IsLinear()) {
            if (Sub == 3) Linear.DimLineStart = a, Linear.DimLineEnd = b;
            if (Sub == 1) Linear.Ext1 = TDimExtLine{1, a, b};
            if (Sub == 2) Linear.Ext2 = TDimExtLine{1, a, b};
        } else if (IsArcKind()) {
            if (Sub == 1 || Sub == 2) MakeLine(s);
        } else if (IsRadiusKind()) {
            if (Sub == 3) LineA = MakeLine(s);
            if (Sub == 4) LineB = MakeLine(s);
        }
    }

    void Mark(std::uint8_t Sub, const TMarkRecord& m) {
        if (!Keep) return;
        if (IsLinear()) {
            (Sub == 5 ? Linear.Arrow1Point : Linear.Arrow2Point) = m.P;
            // Both ends share one mark, so the mark read last decides its kind.
            Linear.EndMark = MarkOf(m, false);
            return;
        }
        const TArrowRecord mark = MarkOf(m, true);
        if (IsArcKind() && Arc) Arc->SetArrow(Sub == 5 ? 1 : 0, &mark);
        if (IsRadiusKind()) {
            if (Sub == 5 && LineA) LineA->SetArrow(1, &mark);
            // The second mark belongs at the start of the second line. With one line alone, that
            // line carries both marks, one at each end.
            if (Sub == 6) {
                if (LineB)
                    LineB->SetArrow(0, &mark);
                else if (LineA)
                    LineA->SetArrow(0, &mark);
            }
        }
    }

    void Circle(const TCircleRecord& c) {
        if (!Keep || !IsArcKind()) return;
        // An arc without radius or sweep is dropped; the dimension's other parts stay.
        Arc = static_cast<TWexArc*>(AddOrDrop(R, [&] {
            return std::make_unique<TWexArc>(R.Props, c.Centre, c.Radius, c.Start, c.End, 0, nullptr, nullptr);
        }));
    }

    void Text(const TTextRecord& t) {
        if (!Keep) return;
        if (IsLinear()) {
            // BuildTextSetting overwrites line type, width and colour in R.Props, and Finish still
            // needs the dimension's own values to build the figure.
            const TDataProps saved = R.Props;
            Base.DimText = t.Text;
            BuildTextSetting(R, t, false, Base.TextSetting, Base.TextPosition);
            Base.TextAngle = t.Angle;
            // The dimension keeps its own line type and pen.
            R.Props = saved;
        } else if (IsArcKind() || IsRadiusKind()) {
            TTextSeting setting;
            TCood base;
            BuildTextSetting(R, t, true, setting, base);
            // The exploded dimension's text is drawn with pen 1 like its lines, in the
            // colour of its style's pen.
            setting.Base.Pen = 1;
            Add(R, std::make_unique<TWexText>(R.Props, base, t.Text, setting, t.Angle, 0));
        }
    }

    // A linear dimension can be built only when its sub-records are known, so it is added here;
    // the exploded kinds are already in the canvas. Its direction is the angle from the first to
    // the second measured point.
    void Finish(const TCood& First, const TCood& Second) {
        if (!Keep || !IsLinear()) return;
        Base.FirstPoint = First;
        Base.SecondPoint = Second;
        Base.Direction = CoodAngle(First, Second);
        Add(R, std::make_unique<TWexLinearDim>(R.Props, KindIndex, Base, Linear));
    }
};

void ReadDimensions(TOldWexRead& R, std::int32_t Count) {
    // Indexed by the stored code: 0 is aligned, 3 a diameter, 6 an angle.
    static constexpr std::uint8_t kKindMap[8] = {dkAligned, dkHorizontal, dkVertical, dkDiameter,
                                                 dkRadius,  dkFree,       dkAngle,    dkArcLength};
    for (std::int32_t i = 0; i < Count; ++i) {
        TStream* S = R.S;
        TCood first, second;
        first.X = ReadOldFloat(S);
        first.Y = ReadOldFloat(S);
        second.X = ReadOldFloat(S);
        second.Y = ReadOldFloat(S);
        SkipOld(S, 2);
        const std::uint8_t group = ReadByte(S);
        const std::uint8_t layer = ReadByte(S);
        const std::uint8_t code = ReadByte(S);
        SkipOld(S, 1);
        const bool keep = Accept(R, group, layer);
        if (keep) {
            R.Props.LineType = 1;
            R.Props.LineWidth = 1;
        }
        TOldDim dim{R, code < 8 ? kKindMap[code] : std::uint8_t{255}, keep, {}, {}};
        // At most seven sub-records follow, each led by its kind byte, and a text ends the list
        // early. A kind not handled below takes up its one byte.
        for (int sub = 0; sub < 7; ++sub) {
            const std::uint8_t kind = ReadByte(S);
            if (kind >= 1 && kind <= 4) {
                TSegmentRecord s;
                ReadSegment(S, s);
                dim.Segment(kind, s);
            } else if (kind == 5 || kind == 6) {
                TMarkRecord m;
                ReadMark(S, m, true);
                dim.Mark(kind, m);
            } else if (kind == 7) {
                TTextRecord t;
                ReadText(S, R.V, t);
                dim.Text(t);
                break;
            } else if (kind == 13 || kind == 14) {
                TCircleRecord c;
                ReadCircle(S, c);
                // Kind 14 has the same 35 bytes and must be consumed, but gives no figure.
                if (kind == 13) dim.Circle(c);
            }
        }
        dim.Finish(first, second);
    }
}

void ReadSurveyPoints(TOldWexRead& R, std::int32_t Count) {
    const std::uint8_t g = R.SurveyGroup;
    const TSurveySeting& settings = R.Canvas.GetSurveySetting(g);
    for (std::int32_t i = 0; i < Count; ++i) {
        TStream* S = R.S;
        // The fixed part is 45 bytes in both layouts but in a different order, so it is buffered
        // and its fields are picked by offset.
        std::uint8_t rec[45];
        S->ReadBuffer(rec, 45);
        platform::vcl::TMemoryStream mem;
        mem.WriteBuffer(rec, 45);
        mem.SetPosition(0);
        const bool newer = R.V >= 115;
        TSurveyPtStruct p;
        p.Position.X = ReadOldFloat(&mem);
        p.Position.Y = ReadOldFloat(&mem);
        // From 1.15 the survey coordinates stand at 8 and 16, the decimals at 24, the mark fields
        // from 25 and a height at 32. Before that the decimals stand at 8, the coordinates at 12
        // and 20, the mark fields from 28, and there is no height.
        mem.SetPosition(newer ? 8 : 12);
        p.SurveyPos.X = ReadDouble(&mem);
        p.SurveyPos.Y = ReadDouble(&mem);
        const int marks = newer ? 24 : 8;
        p.Decimals = rec[marks];
        const int shape = newer ? 25 : 28;
        p.MarkShape = rec[shape];
        p.MarkSize = rec[shape + 1];
        p.PointKind = rec[shape + 2];
        const std::uint8_t length = rec[shape + 3];
        double height = 0;
        if (newer) {
            mem.SetPosition(32);
            height = ReadOldFloat(&mem);
        }
        p.PointName = ReadOldField(S, length + 1);
        if (p.PointName.size() > kOldTextMax) p.PointName.resize(kOldTextMax);
        std::array<TTextRecord, 4> texts;
        for (int k = 0; k < 4; ++k) {
            ReadText(S, R.V, texts[k]);
            p.TextPos[k] = texts[k].First;
            p.TextAngle[k] = texts[k].Angle;
        }
        // A number text that is none makes no survey point; the next record is read.
        if (!platform::vcl::TryStrToInt(texts[0].Text, p.Number)) continue;
        p.Text4 = texts[1].Text;
        p.HeightText = texts[2].Text;
        p.Text3 = platform::vcl::Trim(texts[3].Text);
        // A single blank stands for no height. Any other text that is not a number drops the
        // point; name and texts are consumed by then, so the next record is read correctly.
        if (p.HeightText != " ") {
            double value = 0;
            if (!platform::vcl::TryStrToFloat(p.HeightText, value)) continue;
            // The stored height wins and the text fills in for zero: stored 0 with text "12.5"
            // gives 12.5, stored 3.5 stays 3.5.
            if (height == 0 && value != 0) height = value;
        }
        p.SurveyPos.Z = height;
        // Survey records are filed under the survey group, layer 0, without asking Accept. The pen
        // comes from the point's kind, with kinds above 9 taken as 9.
        R.Props.Group = g;
        R.Props.Layer = 0;
        R.Props.Color = 0;
        R.Props.LineType = 1;
        R.Props.LineWidth = settings.KindPens[std::min<std::uint8_t>(p.PointKind, 9)];
        Add(R, TWexSurvey::Create(R.Props, p, &settings, false));
    }
}

void ReadSurveyAreas(TOldWexRead& R, std::int32_t Count) {
    const std::uint8_t g = R.SurveyGroup;
    const TSurveySeting& settings = R.Canvas.GetSurveySetting(g);
    for (std::int32_t i = 0; i < Count; ++i) {
        TStream* S = R.S;
        SkipOld(S, 16);
        const std::int32_t m = ReadInt32(S);
        SkipOld(S, 12);
        // Dividing the remaining bytes avoids the overflow that m * 4 would have in 32 bits, for
        // instance with 600,000,000 corners. A negative count is refused as well.
        if (m < 0 || RemainingBytes(S) / 4 < m) throw platform::vcl::EReadError("Stream read error");
        std::vector<TWexSurvey*> corners;
        for (std::int32_t k = 0; k < m; ++k) {
            const std::int32_t number = ReadInt32(S);
            // Negative and unknown numbers are left out and the other corners keep their order:
            // two known points and one missing number give a lot with two vertices.
            if (number < 0) continue;
            if (TWexSurvey* p = R.Canvas.FindSurveyPoint(g, number)) corners.push_back(p);
        }
        TKakutiStruct lot;
        // The four text records come in this order; the index also picks the matching angle,
        // position and label setting.
        std::string* texts[4] = {&lot.LotName, &lot.Text1, &lot.Text2, &lot.AreaText};
        for (int k = 0; k < 4; ++k) {
            TTextRecord t;
            ReadText(S, R.V, t);
            *texts[k] = t.Text;
            lot.TextAngle[k] = t.Angle;
            // The position comes from the frame corners with fixed alignment 5, and the height
            // from the survey settings, not from the text record.
            TextAlignPoint(t.First, t.Second, 5, lot.TextPos[k], false,
                           settings.AreaLabelSettings[k].Base.Height / 10.0, t.Angle);
        }
        lot.Value1 = 0x808000;
        lot.Value2 = 5;
        R.Props.Group = g;
        R.Props.Layer = 0;
        R.Props.LineType = 1;
        R.Props.LineWidth = 1;
        R.Props.Color = 0;
        AddOrDrop(R, [&] { return TWexKakuti::Create(R.Props, lot, corners, &settings, false); });
    }
}

}  // namespace

// Refuses a record only in browsing, when its group or its layer within that group is switched
// off; Props is then left as it was. What browsing accepts goes to group 0, layer 0.
bool AcceptRecord(const TWexFileCtrl& Ctrl, TDataProps& Props, std::uint8_t Group, std::uint8_t Layer) {
    // Keeps the index within the sixteen groups. It wraps instead of limiting, so callers that
    // want the last group must limit first.
    const std::uint8_t g = Group & 15;
    if (Ctrl.isForBrows) {
        const TFileParamStruct& F = Ctrl.FileParams;
        if (F.GroupStates[g] == 0 || F.LayerStates[g][Layer] == 0) return false;
        Props.Group = 0;
        Props.Layer = 0;
        return true;
    }
    Props.Group = g;
    Props.Layer = Layer;
    return true;
}

void ReadOldSection(TOldWexRead& R, int Index, std::int32_t Count) {
    switch (Index) {
    case 0: return ReadPlainPoints(R, Count);
    case 1: return ReadMarkedPoints(R, Count);
    case 2: return ReadLines(R, Count);
    case 3: return ReadPolylines(R, Count);
    case 4: return ReadCircles(R, Count);
    case 5: return ReadFillAreas(R, Count);
    case 6: return ReadImages(R, Count);
    case 7: return ReadTexts(R, Count);
    case 8: return ReadDimensions(R, Count);
    case 9: return ReadSurveyPoints(R, Count);
    case 10: return ReadSurveyAreas(R, Count);
    default:
        // Objects of the remaining section cannot be read past, so a count above zero ends the
        // read by exception; an empty section passes quietly.
        if (Count > 0) throw EOldWexObjects();
    }
}

}  // namespace tallis
