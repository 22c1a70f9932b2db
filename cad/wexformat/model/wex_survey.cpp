/*
 * Implements the survey point and the land lot, which refer to each other: a lot lists its corner
 * points and a point lists the lots it belongs to, both as plain pointers that do not own.
 * Destructors, Register, RemoveVertex and a lot's Exchange therefore have to update the other
 * side. A point has two coordinates: Position places it in the drawing and drives outlines, hit
 * tests and labels, while SurveyPos is the measured place from which areas and heights come. A
 * changed SurveyPos runs through UpdateLotAreas to each lot's UpdateArea, which formats the area
 * and posts it to the lot's database row. Objects come either from a database row, marked with the
 * reserved Id and never written to a drawing, or from a drawing stream, whose readers and writers
 * must keep the same field order.
 */
#include "cad/wexformat/model/wex_survey.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "cad/wexformat/model/wex_geometry.h"
#include "cad/wexformat/model/wex_math.h"
#include "cad/wexformat/model/wex_polygon.h"
#include "cad/wexformat/model/wex_settings.h"
#include "cad/wexformat/model/wex_stream.h"
#include "platform/ui/message_sink.h"

namespace tallis {

namespace {

constexpr const char* kSquareMetre = "㎡";
constexpr const char* kSquareFoot = "ft^u2";

// Fixed decimals, halves rounded away from zero.
std::string FormatFixed(double Value, int Decimals) {
    const double f = std::pow(10.0, Decimals);
    // The value is rounded before printing because printf works on the exact binary value and
    // usually takes a tie to the even digit: 0.125 with two decimals would print as 0.12. Here
    // round(12.5) gives 13, so the result is 0.13.
    const double r = std::round(Value * f) / f;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", Decimals, r);
    return buffer;
}

std::string Trimmed(const std::string& S) {
    const auto b = S.find_first_not_of(' ');
    // A text of spaces only has no last character to find either, so it must be answered before
    // the substr below.
    if (b == std::string::npos) return {};
    return S.substr(b, S.find_last_not_of(' ') - b + 1);
}

void MoveFrame(TTextFrame& Frame, double DX, double DY) {
    for (TCood& p : Frame) MoveCood(p, DX, DY);
}

}  // namespace

std::string FormatThousands2(double Value) {
    std::string digits = FormatFixed(std::abs(Value), 2);
    const std::size_t point = digits.find('.');
    std::string whole = digits.substr(0, point);
    std::string out;
    for (std::size_t i = 0; i < whole.size(); ++i) {
        // A comma goes in wherever the digits still to come are a multiple of three. For
        // 1234567.891 the whole part has 7 digits, so commas fall before index 1 (6 left) and
        // index 4 (3 left): 1,234,567.89. The test i > 0 keeps a number like 123 from starting
        // with a comma.
        if (i > 0 && (whole.size() - i) % 3 == 0) out += ',';
        out += whole[i];
    }
    return (Value < 0 ? "-" : "") + out + digits.substr(point);
}

// The survey point.

TWexSurvey::TWexSurvey(const TDataProps& Props) : TWexData(Props) { Kind = ftSurveyPt; }

// The lots stay alive with one corner fewer, and their area texts are not recalculated here.
TWexSurvey::~TWexSurvey() {
    // Only this very point leaves each lot: a database lot's match by number would take
    // another point out and leave that one naming the lot.
    for (auto it = Lots.rbegin(); it != Lots.rend(); ++it) std::erase((*it)->Vertices, this);
}

std::unique_ptr<TWexSurvey> TWexSurvey::Create(const TDataProps& Props, const TSurveyPtStruct& Record,
                                               const TSurveySeting* Settings, bool Recompute) {
    auto p = CreateCopy(Props, Record);
    // The height text is made anew from SurveyPos.Z and Decimals, replacing what the record
    // carried. It must come before the boxes, since label 2 is measured from it.
    p->FormatHeightText();
    if (Settings) {
        for (int i = 0; i < 4; ++i) {
            const TCharSetBase& cs = Settings->PointLabelSettings[static_cast<std::size_t>(i)].Base;
            if (Recompute)
                p->SetDefaultTextPos(i, cs);
            else
                p->UpdateTextBox(i, cs);
        }
    }
    return p;
}

// Takes over the record alone: no height text, text boxes, lots or row. The callers add what they
// need.
std::unique_ptr<TWexSurvey> TWexSurvey::CreateCopy(const TDataProps& Props, const TSurveyPtStruct& Record) {
    std::unique_ptr<TWexSurvey> p(new TWexSurvey(Props));
    p->Record = Record;
    return p;
}

std::unique_ptr<TWexSurvey> TWexSurvey::CreateFromRow(std::uint8_t Group, const TSurveySeting& Settings,
                                                      TSurveyRow* Row, TSurveyConverter Converter) {
    auto p = CreateCopy(TDataProps{Group, 0, 127, 1, 0, 0}, TSurveyPtStruct{});
    // The reserved Id marks a point that belongs to the database; WriteToStream refuses such
    // points.
    p->Id = kReservedId;
    // LoadFromRow uses both the row and the converter, so they are set first. The row is not owned
    // and has to outlive the point and its clones, which share it.
    p->Row = Row;
    p->Converter = std::move(Converter);
    if (Row) p->LoadFromRow(Settings);
    return p;
}

namespace {

// The column without its first and last character.
std::string Inner(const std::string& S) { return S.size() < 2 ? std::string() : S.substr(1, S.size() - 2); }

double Radians(double Degrees) { return Degrees * kPi / 180; }

}  // namespace

void TWexSurvey::LoadFromRow(const TSurveySeting& Settings) {
    if (!Row) return;
    const TSurveyRow& r = *Row;
    // Kept for the comparison at the end, so the lots are recalculated only if the measured place
    // has really changed; each recalculation can post to a lot's row.
    const TCood before = Record.SurveyPos;
    Record.Number = static_cast<std::int32_t>(r.AsInteger(0));
    Record.PointName = r.AsString(1);
    Record.SurveyPos = TCood{r.AsFloat(2), r.AsFloat(3), r.AsFloat(4)};
    Record.MarkShape = static_cast<std::uint8_t>(r.AsInteger(5));
    Record.MarkSize = static_cast<std::uint8_t>(r.AsInteger(6));
    Record.PointKind = static_cast<std::uint8_t>(r.AsInteger(7));
    Record.Text3 = r.AsString(8);
    Record.Text4 = r.AsString(9);
    Record.Decimals = static_cast<std::uint8_t>(r.AsInteger(10));
    Record.AltNumber = static_cast<std::int32_t>(r.AsInteger(11));
    // A null width is shown through the line type: 127 without a width, 255 with one. LineWidth
    // keeps its earlier value when the column is null.
    if (r.IsNull(12)) {
        LineType = 127;
    } else {
        LineWidth = static_cast<std::uint8_t>(r.AsInteger(12));
        LineType = 255;
    }
    Color = static_cast<std::int32_t>(r.AsInteger(13));
    // Without a converter the measured coordinates serve as drawing coordinates. Height lives in
    // SurveyPos only, so Position is flattened. The label places below are offsets from it and
    // need it finished.
    Record.Position = Converter ? Converter(Group, Record.SurveyPos) : Record.SurveyPos;
    Record.Position.Z = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        // Each label has three columns: X offset, Y offset and angle in degrees. Label 2, for
        // example, uses 20, 21 and 22; label 3 ends at 25, just before the state in column 26.
        const int c = 14 + 3 * static_cast<int>(i);
        Record.TextPos[i] = TCood{Record.Position.X + r.AsFloat(c), Record.Position.Y + r.AsFloat(c + 1), 0};
        Record.TextAngle[i] = Radians(r.AsFloat(c + 2));
    }
    State = static_cast<std::uint8_t>(r.AsInteger(26));
    Name = Inner(r.AsString(27));
    // The boxes in the next line measure the height text, so it is brought up to date first.
    FormatHeightText();
    for (int i = 0; i < 4; ++i) UpdateTextBox(i, Settings.PointLabelSettings[static_cast<std::size_t>(i)].Base);
    if (!SameCood3D(before, Record.SurveyPos)) UpdateLotAreas();
}

void TWexSurvey::FormatHeightText() { Record.HeightText = FormatFixed(Record.SurveyPos.Z, Record.Decimals); }

void TWexSurvey::SetDefaultTextPos(int Index, const TCharSetBase& CharSet) {
    // Offsets in drawing units from the point. For a point at (10, 20) the four labels go to (9,
    // 21), (11, 20), (11, 19) and (9, 17). Angles are left as they are.
    static constexpr double kOffsets[4][2] = {{-1, 1}, {1, 0}, {1, -1}, {-1, -3}};
    const std::size_t i = Slot(Index);
    Record.TextPos[i] = TCood{Record.Position.X + kOffsets[i][0], Record.Position.Y + kOffsets[i][1], 0};
    UpdateTextBox(Index, CharSet);
}

void TWexSurvey::UpdateTextBox(int Index, const TCharSetBase& CharSet) {
    const std::size_t i = Slot(Index);
    CalcTextBox(Record.TextPos[i], GetText(Index), CharSet.Height, Record.TextAngle[i], CharSet.Width,
                CharSet.Spacing, 1, false, TextBox[i]);
}

void TWexSurvey::UpdateLotAreas() {
    // False leaves the orientation as it was; only the area text and the row are refreshed.
    for (TWexKakuti* lot : Lots) lot->UpdateArea(false);
}

void TWexSurvey::SetPoint(int Which, const TCood& P) {
    // 1 moves the point in the drawing: its labels and their boxes go along, and no area changes.
    // Any other value sets the measured place, which recalculates the lots and leaves the drawing
    // position alone.
    if (Which == 1) {
        // The shift must be taken before Position is overwritten, or the labels would stay behind.
        const double dx = P.X - Record.Position.X, dy = P.Y - Record.Position.Y;
        Record.Position = P;
        for (TCood& t : Record.TextPos) MoveCood(t, dx, dy);
        for (TTextFrame& f : TextBox) MoveFrame(f, dx, dy);
        return;
    }
    const double oldZ = Record.SurveyPos.Z;
    Record.SurveyPos = P;
    UpdateLotAreas();
    // The height text depends on Z alone among the coordinates, so a move in X or Y keeps it.
    if (!IsZero(P.Z - oldZ)) FormatHeightText();
}

int TWexSurvey::GetMarkParam(int N) const {
    switch (N) {
    case 1: return Record.MarkShape;
    case 2: return Record.MarkSize;
    case 3: return Record.PointKind;
    default: return Record.Decimals;
    }
}

std::string TWexSurvey::GetText(int Index) const {
    switch (Index) {
    case 0: return std::to_string(Record.Number);
    case 1: return Record.PointName;
    case 2: return Record.HeightText;
    case 3: return Record.Text3;
    // Any index from 4 up gives the alternative number, where 0 means that there is none and shows
    // as empty text.
    default: return Record.AltNumber == 0 ? std::string() : std::to_string(Record.AltNumber);
    }
}

TWexKakuti* TWexSurvey::GetLot(int Index) const {
    if (Index < 0 || Index >= GetLotCount()) return nullptr;
    return Lots[static_cast<std::size_t>(Index)];
}

void TWexSurvey::AddLot(TWexKakuti* Lot) {
    // A point can occur twice among a lot's corners, yet the lot is entered once. RemoveLot can
    // then clear it with a single call.
    if (Lot && std::find(Lots.begin(), Lots.end(), Lot) == Lots.end()) Lots.push_back(Lot);
}

void TWexSurvey::RemoveLot(TWexKakuti* Lot) { std::erase(Lots, Lot); }

void TWexSurvey::Clone(std::unique_ptr<TWexData>& Copy, bool WithAttribute, bool WithId) const {
    TDataProps props;
    GetProps(props);
    auto p = CreateCopy(props, Record);
    p->TextBox = TextBox;
    // The copy names the same lots, but their corner lists still hold the original.
    p->Lots = Lots;
    p->Row = Row;
    p->Converter = Converter;
    CopyIdentity(*p, WithAttribute, WithId);
    Copy = std::move(p);
}

bool TWexSurvey::HitTest(const TCood& Point, double Tolerance) const {
    // The hit area is an open square around the point, not a circle: at a tolerance of 2 a point
    // 1.9 away in both X and Y is hit, one exactly 2 away is not.
    return !Deleted() && std::abs(Point.X - Record.Position.X) < Tolerance &&
           std::abs(Point.Y - Record.Position.Y) < Tolerance;
}

bool TWexSurvey::IsInsideRegion(std::span<const TCood> Points, int Count) const {
    return !Deleted() && IsInOrOnPolygon(Record.Position, Points, Count);
}

void TWexSurvey::RotateMove(const TCood& Centre, double DX, double DY, double Angle) {
    TCood p = Record.Position;
    // Turning comes before moving, so DX and DY are not turned themselves. Passing the result
    // through SetPoint makes the labels follow by the point's shift, with their own angles
    // unchanged.
    if (Angle != 0) RotateCoodAbout(Centre, Record.Position, p, Angle);
    MoveCood(p, DX, DY);
    SetPoint(1, p);
}

void TWexSurvey::Scale(double XFactor, double YFactor) {
    if (XFactor == 1 && YFactor == 1) return;
    TCood p = Record.Position;
    ScaleCood(p, XFactor, YFactor);
    // The labels are shifted with the point, not scaled, so their distance from it stays the same.
    SetPoint(1, p);
}

void TWexSurvey::ExtendBounds(TBoundsRect& Rect, bool First) const { ExtendBox(Record.Position, Rect, First); }

bool TWexSurvey::SameAs(const TWexData& Other, int, bool, bool) const {
    // Two points count as equal when they were measured at the same place, whatever their numbers
    // or names. The kind has to be tested before the cast.
    return Other.Kind == ftSurveyPt && SameCood3D(Record.SurveyPos, static_cast<const TWexSurvey&>(Other).Record.SurveyPos);
}

void TWexSurvey::Exchange(TWexData& Other) {
    TWexData::Exchange(Other);
    auto& o = static_cast<TWexSurvey&>(Other);
    // Must be worked out before the records are swapped. When the places differ, the lots in both
    // lists are recalculated afterwards.
    const bool moved = !SameCood3D(Record.SurveyPos, o.Record.SurveyPos);
    std::swap(Record, o.Record);
    std::swap(TextBox, o.TextBox);
    std::swap(Lots, o.Lots);
    if (moved) {
        UpdateLotAreas();
        o.UpdateLotAreas();
    }
}

bool TWexSurvey::WriteToStream(platform::vcl::TStream* Stream, std::uint8_t InitialFlags) const {
    if (HasReservedId()) return false;
    // All lengths are checked before the first byte is written, so a text that is too long cannot
    // leave half a record in the stream.
    for (const std::string* s : {&Record.PointName, &Record.HeightText, &Record.Text3, &Record.Text4})
        if (s->size() > kWordStringMaxText) throw EWexFormatError("文字列が長すぎます");
    // 0x7C passes on bits 2 to 6 of the caller's flags. Bit 7 is decided here: it tells the reader
    // that an alternative number follows at the very end, which is the case from 1 upwards.
    std::uint8_t flags = InitialFlags & 0x7C;
    if (Record.AltNumber >= 1) flags |= 0x80;
    if (!WriteCommonPart(Stream, flags, LineType)) return false;
    WriteCood(Stream, Record.Position);
    WriteCood(Stream, Record.SurveyPos);
    for (std::uint8_t b : {Record.MarkShape, Record.MarkSize, Record.PointKind, Record.Decimals}) WriteByte(Stream, b);
    WriteInt32(Stream, Record.Number);
    for (const std::string* s : {&Record.PointName, &Record.HeightText, &Record.Text3, &Record.Text4})
        WriteWordString(Stream, *s);
    for (const TCood& t : Record.TextPos) WriteCood(Stream, t);
    for (double a : Record.TextAngle) WriteDouble(Stream, a);
    if (flags & 0x80) WriteInt32(Stream, Record.AltNumber);
    return true;
}

std::unique_ptr<TWexSurvey> ReadSurveyRecord(platform::vcl::TStream* Stream, const TCommonRecord& Common,
                                             const TSurveySeting* Settings) {
    TSurveyPtStruct r;
    ReadCood(Stream, r.Position, false);
    // Z is kept here, unlike for the drawing positions, because the height text is made from it.
    ReadCood(Stream, r.SurveyPos, true);
    r.MarkShape = ReadByte(Stream);
    r.MarkSize = ReadByte(Stream);
    r.PointKind = ReadByte(Stream);
    r.Decimals = ReadByte(Stream);
    r.Number = ReadInt32(Stream);
    ReadWordString(Stream, r.PointName);
    ReadWordString(Stream, r.HeightText);
    ReadWordString(Stream, r.Text3);
    ReadWordString(Stream, r.Text4);
    r.Text3 = Trimmed(r.Text3);
    r.Text4 = Trimmed(r.Text4);
    for (TCood& t : r.TextPos) ReadCood(Stream, t, false);
    for (double& a : r.TextAngle) a = ReadDouble(Stream);
    if (Common.FlagByte & 0x80) r.AltNumber = ReadInt32(Stream);
    // False keeps the stored label positions; only the boxes are calculated again, and only when
    // settings are given.
    return TWexSurvey::Create(Common.Props, r, Settings, false);
}

// The land lot.

TWexKakuti::TWexKakuti(const TDataProps& Props) : TWexData(Props) {
    Kind = ftSurveyArea;
    // Overrides the layer from Props. In a stream the layer of a lot says whether it is visible,
    // so it is not a real layer.
    Layer = 0;
}

TWexKakuti::~TWexKakuti() {
    // The points outlive the lot and would otherwise go on naming it. A corner can be null, so
    // each loop over Vertices tests for that.
    for (TWexSurvey* v : Vertices)
        if (v) v->RemoveLot(this);
}

namespace {

// Goes with BaseAlign = 0, so that the unused base fields hold fixed values instead of leftovers.
void ResetBase(TKakutiStruct& R) {
    R.BasePoint = TCood{};
    R.BaseArrow = TArrowRecord{9, 1.0, 0.262};
}

}  // namespace

std::unique_ptr<TWexKakuti> TWexKakuti::Create(const TDataProps& Props, const TKakutiStruct& Record,
                                               std::span<TWexSurvey* const> Vertices, const TSurveySeting* Settings,
                                               bool Recompute) {
    std::unique_ptr<TWexKakuti> lot(new TWexKakuti(Props));
    lot->Record = Record;
    lot->Vertices.assign(Vertices.begin(), Vertices.end());
    // Only a lot made with settings counts as linked and enters itself in its points. For an
    // unlinked lot GetVertex returns nullptr.
    lot->IsLinked = Settings ? 1 : 0;
    if (lot->Record.BaseAlign == 0) ResetBase(lot->Record);
    if (Settings) {
        lot->Register();
        lot->UpdateOrientation();
        // False leaves out the boxes, since the loop below calculates them in either case.
        if (Recompute) lot->SetDefaultTextPos(*Settings, false);
        for (int i = 0; i < 4; ++i) lot->UpdateTextBox(i, Settings->AreaLabelSettings[static_cast<std::size_t>(i)].Base);
    }
    return lot;
}

// Holds corner numbers without points, for a drawing read without a lookup. No groups are stored
// with them: on writing, each number gets the lot's own group.
std::unique_ptr<TWexKakuti> TWexKakuti::CreateUnlinked(const TDataProps& Props, const TKakutiStruct& Record,
                                                       std::span<const std::int32_t> Numbers) {
    std::unique_ptr<TWexKakuti> lot(new TWexKakuti(Props));
    lot->Record = Record;
    lot->VertexNumbers.assign(Numbers.begin(), Numbers.end());
    if (lot->Record.BaseAlign == 0) ResetBase(lot->Record);
    return lot;
}

// Marks the lot as linked but does not enter it in its points; that is up to the caller, through
// Register.
std::unique_ptr<TWexKakuti> TWexKakuti::CreateCopy(const TDataProps& Props, const TKakutiStruct& Record,
                                                   std::span<TWexSurvey* const> Vertices) {
    std::unique_ptr<TWexKakuti> lot(new TWexKakuti(Props));
    lot->Record = Record;
    lot->Vertices.assign(Vertices.begin(), Vertices.end());
    lot->IsLinked = 1;
    return lot;
}

std::unique_ptr<TWexKakuti> TWexKakuti::CreateFromRow(std::uint8_t Group, std::span<TWexSurvey* const> Vertices,
                                                      const TSurveySeting& Settings, TSurveyRow* Row) {
    auto lot = CreateCopy(TDataProps{Group, 0, 1, 1, 0, 0}, TKakutiStruct{}, Vertices);
    lot->Id = kReservedId;
    lot->Row = Row;
    if (Row) {
        // nullptr means that the corners handed to CreateCopy stay; they are registered right
        // after.
        lot->LoadFromRow(Settings, nullptr);
        lot->Register();
    }
    return lot;
}

void TWexKakuti::LoadFromRow(const TSurveySeting& Settings, const std::vector<TWexSurvey*>* NewVertices) {
    if (!Row) return;
    const TSurveyRow& r = *Row;
    LineWidth = static_cast<std::uint8_t>(r.AsInteger(4));
    LineType = static_cast<std::uint8_t>(r.AsInteger(5));
    Color = static_cast<std::int32_t>(r.AsInteger(6));
    Visible = r.AsBoolean(9) ? 1 : 0;
    Orientation = r.AsBoolean(10) ? 2 : 0;
    TCood c;
    // Label and base places in the row are offsets from this centre. With the centre at (100, 50),
    // offsets of 2 and -3 put a label at (102, 47).
    GetLotCentre(c);
    Record.LotName = r.AsString(0);
    Record.Text1 = r.AsString(1);
    Record.Text2 = r.AsString(2);
    // The column holds the number alone, just as UpdateArea posts it, so the unit is added here.
    Record.AreaText = r.AsString(3) + kSquareMetre;
    for (std::size_t i = 0; i < 4; ++i) {
        const int col = 11 + 3 * static_cast<int>(i);
        Record.TextPos[i] = TCood{c.X + r.AsFloat(col), c.Y + r.AsFloat(col + 1), 0};
        Record.TextAngle[i] = Radians(r.AsFloat(col + 2));
    }
    Record.Value1 = static_cast<std::int32_t>(r.AsInteger(7));
    Record.Value2 = static_cast<std::uint8_t>(r.AsInteger(8));
    // These two columns are looked up by name, and a negative index means that the table lacks
    // them. The lot then has no group code and no base point.
    const int groupCode = r.ColumnIndex("GroupCode");
    Record.GroupCode = groupCode < 0 ? std::string() : r.AsString(groupCode);
    const int bpnt = r.ColumnIndex("Bpnt");
    Record.BaseAlign = bpnt < 0 ? 0 : static_cast<std::uint8_t>(r.AsInteger(bpnt));
    // The base columns 29 to 33 are read only when an alignment is set.
    if (Record.BaseAlign) {
        Record.BasePoint = TCood{c.X + r.AsFloat(29), c.Y + r.AsFloat(30), 0};
        Record.BaseArrow = TArrowRecord{static_cast<std::uint8_t>(r.AsInteger(31)), r.AsFloat(32), r.AsFloat(33)};
    } else {
        ResetBase(Record);
    }
    Name = Inner(r.AsString(25));
    // nullptr keeps the corners, while an empty list would clear them. The lot has to leave its
    // old points before the list is replaced, since afterwards nothing leads to them any more.
    if (NewVertices) {
        for (TWexSurvey* v : Vertices)
            if (v) v->RemoveLot(this);
        Vertices = *NewVertices;
        Register();
    }
    // Comes last because the boxes depend on the texts, places and angles set above, and the first
    // one on BaseAlign too.
    for (int i = 0; i < 4; ++i) UpdateTextBox(i, Settings.AreaLabelSettings[static_cast<std::size_t>(i)].Base);
}

void TWexKakuti::Register() {
    for (TWexSurvey* v : Vertices)
        if (v) v->AddLot(this);
}

TWexSurvey* TWexKakuti::GetVertex(int Index) const {
    if (!IsLinked) return nullptr;
    const int n = GetVertexCount();
    // Lets a caller step to a neighbour past either end, by one turn at most. With four corners, 4
    // gives corner 0 and -1 gives corner 3, but 8 becomes 4 and returns nullptr.
    if (Index >= n) Index -= n;
    if (Index < 0) Index += n;
    if (Index < 0 || Index >= n) return nullptr;
    return Vertices[static_cast<std::size_t>(Index)];
}

int TWexKakuti::IndexOfVertex(const TWexSurvey* Point, bool Update) {
    if (!Point) return -1;
    int index = -1;
    for (std::size_t i = 0; i < Vertices.size(); ++i)
        if (Vertices[i] == Point) {
            index = static_cast<int>(i);
            break;
        }
    // A lot from the database may be asked about another object for the same survey point, so the
    // number decides when the pointer is not found. Numbers are compared only within the lot's own
    // group.
    if (index < 0 && HasReservedId() && Point->Group == Group) {
        for (std::size_t i = 0; i < Vertices.size(); ++i)
            if (Vertices[i] && Vertices[i]->Record.Number == Point->Record.Number) {
                index = static_cast<int>(i);
                break;
            }
    }
    if (index >= 0 && Update) UpdateArea(true);
    return index;
}

bool TWexKakuti::RemoveVertex(TWexSurvey* Point, bool Update) {
    const int index = IndexOfVertex(Point, false);
    // A null Point also ends here, because IndexOfVertex answers -1 for it; the calls below can
    // rely on a real one.
    if (index < 0) return false;
    Point->RemoveLot(this);
    Vertices.erase(Vertices.begin() + index);
    if (Update) UpdateArea(false);
    return true;
}

std::vector<TCood> TWexKakuti::SurveyPositions() const {
    std::vector<TCood> out;
    for (const TWexSurvey* v : Vertices)
        if (v) out.push_back(v->Record.SurveyPos);
    return out;
}

void TWexKakuti::UpdateOrientation() {
    Orientation = static_cast<std::uint8_t>(SurveyPolygonOrientation(SurveyPositions()));
}

// The centre of the box around the corners in the drawing, not their centre of gravity. Without
// corners the result is a default TCood.
void TWexKakuti::GetLotCentre(TCood& Centre) const {
    std::vector<double> xs, ys;
    for (const TWexSurvey* v : Vertices) {
        if (!v) continue;
        xs.push_back(v->Record.Position.X);
        ys.push_back(v->Record.Position.Y);
    }
    Centre = TCood{};
    if (!xs.empty()) ArraysBoxCentre(xs, ys, Centre);
}

void TWexKakuti::SetDefaultTextPos(const TSurveySeting& Settings, bool WithFrames) {
    GetLotCentre(Record.TextPos[0]);
    for (std::size_t i = 1; i < 4; ++i) {
        Record.TextPos[i] = Record.TextPos[i - 1];
        // Each label goes below the one before it by a tenth of that one's height. With the centre
        // at Y = 50 and heights 30, 20 and 20 the labels lie at 50, 47, 45 and 43.
        Record.TextPos[i].Y -= Settings.AreaLabelSettings[i - 1].Base.Height / 10.0;
    }
    Record.BaseAlign = 0;
    ResetBase(Record);
    Record.TextAngle.fill(0);
    if (WithFrames)
        for (int i = 0; i < 4; ++i) UpdateTextBox(i, Settings.AreaLabelSettings[static_cast<std::size_t>(i)].Base);
}

void TWexKakuti::UpdateTextBox(int Index, const TCharSetBase& CharSet) {
    const std::size_t i = static_cast<std::size_t>(Index & 3);
    // Only the lot name follows the base alignment; when that is 0, and for the other labels, 5 is
    // used.
    const int align = i == 0 ? (Record.BaseAlign ? Record.BaseAlign : 5) : 5;
    CalcTextBox(Record.TextPos[i], GetText(Index & 3), CharSet.Height, Record.TextAngle[i], CharSet.Width,
                CharSet.Spacing, align, false, TextBox[i]);
}

void TWexKakuti::FormatArea(std::string& Text) {
    const std::vector<TCood> points = SurveyPositions();
    const double area = points.size() < 3 ? 0 : SurveyPolygonArea(points, 1.0);
    Text.clear();
    // Fewer than three corners or no area leave Text empty, which is how UpdateArea learns of it;
    // AreaText keeps its last value. Written this way the test also catches a NaN.
    if (!(area > 0)) return;
    Text = FormatThousands2(RoundDecimal(area, 2, 2));
    // The unit already in AreaText is kept, without converting the number. Text itself carries no
    // unit: 1234.5 gives "1,234.50" for the row and the same with the unit in AreaText.
    const bool feet = Record.AreaText.find(kSquareFoot) != std::string::npos;
    Record.AreaText = Text + (feet ? kSquareFoot : kSquareMetre);
}

bool TWexKakuti::UpdateArea(bool Reorient) {
    std::string text;
    FormatArea(text);
    // The orientation is worked out again only on request and only when there is an area.
    if (!text.empty() && Reorient) UpdateOrientation();
    // A failure to post leaves the row as it was; the lot keeps its new text.
    if (HasReservedId() && Row) Row->PostAreaText(Record.LotName, text);
    return !text.empty();
}

int TWexKakuti::GetOutline(std::vector<TCood>& Points) const {
    Points.clear();
    std::vector<TCood> corners;
    for (const TWexSurvey* v : Vertices)
        if (v) corners.push_back(v->Record.Position);
    const std::size_t n = corners.size();
    if (n == 0) return 0;
    // Yields a closed ring, so n corners give n + 1 points. With four corners, orientation 2 gives
    // 0, 1, 2, 3, 0 and any other value 0, 3, 2, 1, 0: the direction is reversed but the start
    // stays.
    for (std::size_t i = 0; i <= n; ++i) Points.push_back(corners[Orientation == 2 ? i % n : (n - i) % n]);
    return static_cast<int>(n + 1);
}

const std::string& TWexKakuti::GetText(int Index) const {
    switch (Index) {
    case 0: return Record.LotName;
    case 1: return Record.Text1;
    case 2: return Record.Text2;
    case 3: return Record.AreaText;
    default: return Record.GroupCode;
    }
}

// Changes the text only; its box stays as it was until UpdateTextBox is called.
void TWexKakuti::SetText(int Index, const std::string& Value) {
    switch (Index) {
    case 0: Record.LotName = Value; break;
    case 1: Record.Text1 = Value; break;
    case 2: Record.Text2 = Value; break;
    case 3: Record.AreaText = Value; break;
    default: Record.GroupCode = Value; break;
    }
}

void TWexKakuti::Clone(std::unique_ptr<TWexData>& Copy, bool WithAttribute, bool WithId) const {
    TDataProps props;
    GetProps(props);
    std::unique_ptr<TWexKakuti> lot;
    if (IsLinked) {
        lot = CreateCopy(props, Record, Vertices);
        // CreateCopy does not register, so the copy enters itself here. From then on each corner
        // names both the original and the copy.
        lot->Register();
    } else {
        lot = CreateUnlinked(props, Record, VertexNumbers);
    }
    lot->Visible = Visible;
    lot->Orientation = Orientation;
    lot->TextBox = TextBox;
    lot->Row = Row;
    CopyIdentity(*lot, WithAttribute, WithId);
    Copy = std::move(lot);
}

bool TWexKakuti::HitTest(const TCood& Point, double) const {
    if (!Visible || Deleted()) return false;
    std::vector<TCood> outline;
    // The ring repeats its first corner, so fewer than 4 points means fewer than three corners.
    // The tolerance is not used for lots.
    if (GetOutline(outline) < 4) return false;
    return IsInsidePolygon(Point, outline);
}

bool TWexKakuti::IsInsideRegion(std::span<const TCood> Points, int Count) const {
    if (Deleted()) return false;
    // Every corner has to lie in or on the region; a single null corner already rules the lot out.
    return std::all_of(Vertices.begin(), Vertices.end(),
                       [&](const TWexSurvey* v) { return v && IsInOrOnPolygon(v->Record.Position, Points, Count); });
}

void TWexKakuti::RotateMove(const TCood& Centre, double DX, double DY, double Angle) {
    // Acts on the labels and the base point alone. The corners belong to the survey points and
    // move through their own RotateMove.
    const auto turn = [&](TCood& P) {
        if (Angle != 0) {
            // RotateCoodAbout gets its source as a separate copy, so writing the result into P
            // cannot disturb the input.
            const TCood from = P;
            RotateCoodAbout(Centre, from, P, Angle);
        }
        MoveCood(P, DX, DY);
    };
    for (TCood& t : Record.TextPos) turn(t);
    if (Record.BaseAlign) turn(Record.BasePoint);
    for (TTextFrame& f : TextBox) MoveFrame(f, DX, DY);
}

void TWexKakuti::Scale(double XFactor, double YFactor) {
    if (XFactor == 1 && YFactor == 1) return;
    const TCood before = Record.TextPos[0];
    for (TCood& t : Record.TextPos) ScaleCood(t, XFactor, YFactor);
    if (Record.BaseAlign) ScaleCood(Record.BasePoint, XFactor, YFactor);
    for (TTextFrame& f : TextBox) MoveFrame(f, Record.TextPos[0].X - before.X, Record.TextPos[0].Y - before.Y);
}

void TWexKakuti::ExtendBounds(TBoundsRect& Rect, bool First) const {
    bool first = First;
    for (const TWexSurvey* v : Vertices) {
        if (!v) continue;
        // The caller's First may reach only the first real corner; the later ones have to extend
        // the box that it began.
        v->ExtendBounds(Rect, first);
        first = false;
    }
}

void TWexKakuti::Exchange(TWexData& Other) {
    TWexData::Exchange(Other);
    auto& o = static_cast<TWexKakuti&>(Other);
    std::swap(Visible, o.Visible);
    // Each point names the lot that now holds it.
    for (TWexSurvey* v : Vertices)
        if (v) v->RemoveLot(this);
    for (TWexSurvey* v : o.Vertices)
        if (v) v->RemoveLot(&o);
    // By now both lots have left their points, which had to happen while each list was still in
    // place. A corner shared by the two lots loses both entries and gets both back below.
    std::swap(Vertices, o.Vertices);
    std::swap(VertexNumbers, o.VertexNumbers);
    std::swap(IsLinked, o.IsLinked);
    std::swap(Orientation, o.Orientation);
    std::swap(Record, o.Record);
    std::swap(TextBox, o.TextBox);
    for (TWexSurvey* v : Vertices)
        if (v) v->AddLot(this);
    for (TWexSurvey* v : o.Vertices)
        if (v) v->AddLot(&o);
}

bool TWexKakuti::WriteToStream(platform::vcl::TStream* Stream, std::uint8_t InitialFlags) const {
    return WriteToStreamVersion(Stream, InitialFlags, 7);
}

bool TWexKakuti::WriteToStreamVersion(platform::vcl::TStream* Stream, std::uint8_t InitialFlags,
                                      int FormatVersion) const {
    if (HasReservedId() || Deleted()) return false;
    std::string name = Record.LotName;
    // Name and group code share one field, joined by two backslashes: lot 12 with code A is stored
    // as 12\\A. The length limit below therefore applies to the joined text.
    if (!Record.GroupCode.empty()) name += "\\\\" + Record.GroupCode;
    for (const std::string* s : {static_cast<const std::string*>(&name), &Record.Text1, &Record.Text2, &Record.AreaText})
        if (s->size() > kWordStringMaxText) throw EWexFormatError("文字列が長すぎます");
    // A corner that is no survey point is left out: a stored -1 would cost the whole lot
    // when the drawing is read again.
    std::vector<std::pair<std::uint8_t, std::int32_t>> corners;
    bool damaged = false;
    if (IsLinked) {
        for (const TWexSurvey* v : Vertices) {
            if (v)
                corners.emplace_back(v->Group, v->Record.Number);
            else
                damaged = true;
        }
    } else {
        for (std::int32_t n : VertexNumbers) corners.emplace_back(Group, n);
    }
    // The number of corners is stored in 16 bits.
    if (corners.size() > 0xFFFF) throw EWexFormatError("画地の測点が多すぎます");
    // Bits 2 to 5 come from the caller. 0x80 announces Value1 and Value2, and 0x40 the base block,
    // which format version 6 does not have.
    std::uint8_t flags = static_cast<std::uint8_t>((InitialFlags & 0x3C) | 0x80);
    const bool withBase = Record.BaseAlign != 0 && FormatVersion != 6;
    if (withBase) flags |= 0x40;
    // A hidden lot is stored on layer 1.
    auto& layer = const_cast<std::uint8_t&>(Layer);
    const std::uint8_t own = layer;
    layer = Visible ? own : 1;
    const bool written = WriteCommonPart(Stream, flags, LineType);
    layer = 0;
    if (!written) return false;
    WriteWord(Stream, static_cast<std::uint16_t>(corners.size()));
    for (const auto& [group, number] : corners) {
        WriteByte(Stream, group);
        WriteInt32(Stream, number);
    }
    WriteWordString(Stream, name);
    WriteWordString(Stream, Record.Text1);
    WriteWordString(Stream, Record.Text2);
    WriteWordString(Stream, Record.AreaText);
    for (const TCood& t : Record.TextPos) WriteCood(Stream, t);
    for (double a : Record.TextAngle) WriteDouble(Stream, a);
    WriteInt32(Stream, Record.Value1);
    WriteByte(Stream, Record.Value2);
    if (withBase) {
        WriteByte(Stream, Record.BaseAlign);
        WriteCood(Stream, Record.BasePoint);
        WriteArrowRecord(Stream, Record.BaseArrow);
    }
    // The message waits until the record is complete; the lot has been written with the corners
    // that are left.
    if (damaged)
        ShowLibMessageDlg("画地\"" + Record.LotName + "\"は測点異常のため正常に書き出せませんでした", 1,
                          platform::ui::kOk);
    return true;
}

std::unique_ptr<TWexKakuti> ReadKakutiRecord(platform::vcl::TStream* Stream, const TCommonRecord& Common,
                                             const TSurveyPointLookup& Lookup, const TSurveySeting* Settings) {
    TDataProps props = Common.Props;
    // Turns the layer back into visibility: 0 is a visible lot, anything else a hidden one.
    const std::uint8_t visible = props.Layer == 0 ? 1 : 0;
    props.Layer = 0;
    const std::uint16_t count = ReadWord(Stream);
    // Each corner takes 5 bytes, a group and a number. A count the stream cannot hold is refused
    // before memory is set aside: 100 corners need 500 bytes.
    if (count > RemainingBytes(Stream) / 5) throw EWexFormatError("画地の測点の数が不正です");
    std::vector<std::int32_t> numbers(count);
    for (std::int32_t& n : numbers) {
        ReadByte(Stream);
        n = ReadInt32(Stream);
    }
    TKakutiStruct r;
    std::string name;
    ReadWordString(Stream, name);
    // Splits at the first pair of backslashes; a later pair stays in the group code.
    if (const auto cut = name.find("\\\\"); cut != std::string::npos) {
        r.LotName = name.substr(0, cut);
        r.GroupCode = name.substr(cut + 2);
    } else {
        r.LotName = name;
    }
    ReadWordString(Stream, r.Text1);
    ReadWordString(Stream, r.Text2);
    ReadWordString(Stream, r.AreaText);
    for (TCood& t : r.TextPos) ReadCood(Stream, t, false);
    for (double& a : r.TextAngle) a = ReadDouble(Stream);
    // Each flag guards its own block, so a record without them leaves the defaults of the
    // structure in place.
    if (Common.FlagByte & 0x80) {
        r.Value1 = ReadInt32(Stream);
        r.Value2 = ReadByte(Stream);
    }
    if (Common.FlagByte & 0x40) {
        r.BaseAlign = ReadByte(Stream);
        ReadCood(Stream, r.BasePoint, false);
        ReadArrowRecord(Stream, r.BaseArrow);
    }
    std::unique_ptr<TWexKakuti> lot;
    // The lookup starts only after the whole record has been read. A lot given up for one unknown
    // corner thus leaves the stream at the start of the next record.
    if (Lookup) {
        std::vector<TWexSurvey*> vertices;
        for (std::int32_t n : numbers) {
            TWexSurvey* v = Lookup(props.Group, n);
            if (!v) {
                ShowLibMessageDlg("画地 " + r.LotName + " は測点異常により作成できません", 1, platform::ui::kOk);
                return nullptr;
            }
            vertices.push_back(v);
        }
        lot = TWexKakuti::Create(props, r, vertices, Settings, false);
    } else {
        lot = TWexKakuti::CreateUnlinked(props, r, numbers);
    }
    lot->Visible = visible;
    return lot;
}

}  // namespace tallis
