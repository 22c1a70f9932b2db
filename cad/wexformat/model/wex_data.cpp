/*
 * Supplies what all figures have in common: copying, comparing and swapping the shared fields,
 * passing group, layer and state down to dependent figures, and the common part of the stream
 * record. Reading is split in two: ReadCommonRecord fills a plain record, whose Props suit the
 * constructor, and ApplyCommonRecord then gives the figure the rest. WriteCommonPart and
 * ReadCommonRecord must keep the same field order. The progress functions at the end are
 * independent of the figures and share one process-wide pair of targets behind a mutex.
 */
#include "cad/wexformat/model/wex_data.h"

#include <cstdio>
#include <mutex>
#include <utility>

#include "cad/wexformat/model/wex_stream.h"

namespace tallis {

// A group above 15 becomes 15 here, while ReadCommonRecord turns it into 0: a stored 20 therefore
// arrives as 0.
TWexData::TWexData(const TDataProps& Props)
    : Group(Props.Group > 15 ? 15 : Props.Group),
      Layer(Props.Layer),
      LineType(Props.LineType),
      LineWidth(Props.LineWidth),
      Color(Props.Color),
      State(Props.State) {}

TWexData::~TWexData() = default;

std::unique_ptr<TWexData> TWexData::CreateAttributeOnly(const TDataProps& Props,
                                                        const TAttributeData& Attribute) {
    // The object is a plain TWexData, so the empty base operations below apply to it: it is never
    // hit, and Clone yields nothing.
    auto figure = std::make_unique<TWexData>(Props);
    figure->Kind = ftAttribute;
    figure->SetAttribute(&Attribute);
    return figure;
}

void TWexData::GetProps(TDataProps& Props) const {
    Props = TDataProps{Group, Layer, LineType, LineWidth, Color, State};
}

void TWexData::SetGroup(std::uint8_t Value) {
    // An unchanged value ends the call before the cascade, so dependents that differ from their
    // owner keep their own group. SetLayer and SetState work the same way.
    if (Group == Value) return;
    Group = Value;
    for (TWexData* line : GeneratedLines()) line->SetGroup(Value);
    for (TWexData* member : MemberFigures()) member->SetGroup(Value);
}

void TWexData::SetLayer(std::uint8_t Value) {
    if (Layer == Value) return;
    Layer = Value;
    for (TWexData* line : GeneratedLines()) line->SetLayer(Value);
    for (TWexData* member : MemberFigures()) member->SetLayer(Value);
}

void TWexData::SetState(std::uint8_t Value) {
    if (State == Value) return;
    State = Value;
    // Written directly, so nothing is passed on from a generated line, whereas members go through
    // SetState to reach their own dependents.
    for (TWexData* line : GeneratedLines()) line->State = Value;
    for (TWexData* member : MemberFigures()) member->SetState(Value);
}

void TWexData::SetAttribute(const TAttributeData* Value) {
    if (!Value) {
        Attribute.reset();
        return;
    }
    // An existing record is overwritten in place, so pointers to it stay valid; only a null Value
    // frees it.
    if (Attribute)
        *Attribute = *Value;
    else
        Attribute = std::make_unique<TAttributeData>(*Value);
}

void TWexData::CopyIdentity(TWexData& Copy, bool WithAttribute, bool WithId) const {
    Copy.Name = Name;
    if (WithId) Copy.Id = Id;
    // A source without an attribute leaves the copy's own one in place, unlike Assign, which
    // clears it.
    if (WithAttribute && Attribute) Copy.SetAttribute(Attribute.get());
}

// These defaults do nothing or answer false. Clone leaves the caller's pointer as it was, so a
// class that can be copied has to override it.
void TWexData::ScaleMarkedEnds(double, double) {}
void TWexData::Clone(std::unique_ptr<TWexData>&, bool, bool) const {}
bool TWexData::HitTest(const TCood&, double) const {
    return false;
}
bool TWexData::IsInsideRegion(std::span<const TCood>, int) const {
    return false;
}
bool TWexData::MarkRegionCrossing(std::span<const TCood>, int) {
    return false;
}
void TWexData::RotateMove(const TCood&, double, double, double) {}
void TWexData::Mirror(const TCood&, const TCood&, double) {}
void TWexData::Scale(double, double) {}
void TWexData::ClipInside(std::span<const TCood>, int, TWexDataList&) const {}
void TWexData::ClipOutside(std::span<const TCood>, int, TWexDataList&) const {}
void TWexData::ExtendBounds(TBoundsRect&, bool) const {}
void TWexData::MapPoints(const TPointMapFunc&, double, double) {}

// Kind is not copied, as both figures are expected to be of one class. The fields are set
// directly, without the setters' cascade, and the Id is taken over too.
void TWexData::Assign(const TWexData& Source) {
    if (&Source == this) return;
    Group = Source.Group;
    Layer = Source.Layer;
    LineType = Source.LineType;
    LineWidth = Source.LineWidth;
    Color = Source.Color;
    State = Source.State;
    Flags = Source.Flags;
    Name = Source.Name;
    Id = Source.Id;
    SetAttribute(Source.Attribute.get());
}

bool TWexData::SameAs(const TWexData& Other, int Mode, bool CheckWidth, bool CheckLineType) const {
    if (Kind != Other.Kind) return false;
    if (CheckWidth && LineWidth != Other.LineWidth) return false;
    if (CheckLineType && LineType != Other.LineType) return false;
    if (Mode == 1) return Group == Other.Group;
    if (Mode == 2) return Group == Other.Group && Layer == Other.Layer;
    // Any Mode other than 1 and 2 ignores group and layer, leaving only the kind and the requested
    // checks to decide.
    return true;
}

bool TWexData::WriteToStream(platform::vcl::TStream* Stream, std::uint8_t InitialFlags) const {
    return WriteCommonPart(Stream, InitialFlags, LineType);
}

bool TWexData::WriteCommonPart(platform::vcl::TStream* Stream, std::uint8_t InitialFlags,
                               std::uint8_t LineTypeByte) const {
    // On false nothing has been written, so an overriding class must not append its own fields
    // either.
    if (Deleted()) return false;
    // A text the record cannot hold is refused before any byte is written.
    if ((Attribute && Attribute->Text.size() > kWordStringMaxText) || Name.size() > kWordStringMaxText)
        throw EWexFormatError("文字列が長すぎます");
    // Bits 0 and 1 are always derived from the data, whatever the caller passes: 0x83 for a figure
    // with a name but no attribute is written as 0x82.
    std::uint8_t flags = InitialFlags & 0xFC;
    if (Attribute) flags |= 1;
    if (!Name.empty()) flags |= 2;
    WriteByte(Stream, Group);
    WriteByte(Stream, Layer);
    WriteByte(Stream, LineTypeByte);
    WriteByte(Stream, LineWidth);
    WriteInt32(Stream, Color);
    // The Id is written unconditionally, which is the layout the reader expects for format
    // versions above 2.
    WriteInt32(Stream, Id);
    WriteByte(Stream, flags);
    if (Attribute) {
        WriteInt32(Stream, Attribute->Number);
        WriteWordString(Stream, Attribute->Text);
        WriteCood(Stream, Attribute->Anchor);
        // Sixteen zero bytes that the reader skips; the two sizes must agree or everything after
        // them shifts.
        const std::uint8_t reserved[16] = {};
        Stream->WriteBuffer(reserved, sizeof reserved);
    }
    if (!Name.empty()) WriteWordString(Stream, Name);
    return true;
}

void TWexData::Exchange(TWexData& Other) {
    std::swap(Kind, Other.Kind);
    std::swap(Group, Other.Group);
    std::swap(Layer, Other.Layer);
    std::swap(LineType, Other.LineType);
    std::swap(LineWidth, Other.LineWidth);
    std::swap(Color, Other.Color);
    std::swap(State, Other.State);
    std::swap(Flags, Other.Flags);
    std::swap(Name, Other.Name);
    std::swap(Id, Other.Id);
    // Swaps the pointers, so the attribute records change owner without being copied.
    std::swap(Attribute, Other.Attribute);
}

double TWexData::DivideAtPitch(std::vector<TCood>&, std::vector<TCood>*, double, double, std::vector<TCood>*,
                               double) {
    return 0;
}

void TWexData::UpdateBounds() {}

void ReadCommonRecord(platform::vcl::TStream* Stream, int FormatVersion, TCommonRecord& Record,
                      std::int32_t& MaxAttributeNumber) {
    // Clears what an earlier record left behind; an old format then yields Id -1, and missing
    // attributes and names stay empty.
    Record = TCommonRecord{};
    const std::uint8_t group = ReadByte(Stream);
    Record.Props.Group = group > 15 ? 0 : group;
    Record.Props.Layer = ReadByte(Stream);
    Record.Props.LineType = ReadByte(Stream);
    const std::uint8_t width = ReadByte(Stream);
    // Widths 1 to 6 and 255 are kept; 0 and, for example, 7 become 1.
    Record.Props.LineWidth = (width == 0 || (width >= 7 && width <= 254)) ? 1 : width;
    Record.Props.Color = ReadInt32(Stream);
    // The state is not part of the stream; deleted figures are never written, so whatever is read
    // counts as normal.
    Record.Props.State = kStateNormal;
    // Older records lack these four bytes, and reading them anyway would misplace every later
    // field.
    if (FormatVersion > 2) Record.Id = ReadInt32(Stream);
    Record.FlagByte = ReadByte(Stream);
    if (Record.FlagByte & 1) {
        TAttributeData a;
        a.Number = ReadInt32(Stream);
        ReadWordString(Stream, a.Text);
        ReadCood(Stream, a.Anchor, false);
        std::uint8_t reserved[16];
        Stream->ReadBuffer(reserved, sizeof reserved);
        // Only ever raised, so a caller can pass the same variable through a whole file.
        if (a.Number > MaxAttributeNumber) MaxAttributeNumber = a.Number;
        Record.Attribute = std::move(a);
    }
    if (Record.FlagByte & 2) ReadWordString(Stream, Record.Name);
}

void ApplyCommonRecord(TWexData& Figure, const TCommonRecord& Record) {
    Figure.Id = Record.Id;
    Figure.Name = Record.Name;
    // A record without an attribute passes null, which removes one the figure already had.
    // Record.Props is not applied here.
    Figure.SetAttribute(Record.Attribute ? &*Record.Attribute : nullptr);
}

std::string FormatAttrFieldName(std::uint16_t Number) {
    char buffer[16];
    // Four digits are a minimum: 7 gives "A_0007" and 12345 gives "A_12345". The longest result,
    // for 65535, fits the buffer easily.
    std::snprintf(buffer, sizeof buffer, "A_%.4d", static_cast<int>(Number));
    return buffer;
}

std::string BuildJetConnectionString(const std::string& FileName) {
    return "Provider=MSDataShape.1;Persist Security Info=False;Mode=ReadWrite;Data Source=" + FileName +
           ";Data Provider=Microsoft.Jet.OLEDB.4.0";
}

namespace {

// The pointers are not owned: a host must attach null for both before it destroys its targets.
struct ProgressTargets {
    std::mutex mutex;
    TProgressBarTarget* bar = nullptr;
    TProgressLabelTarget* label = nullptr;
};

ProgressTargets& Progress() {
    // Created on first use, which C++ makes thread-safe, so the order of static initialisation
    // does not matter.
    static ProgressTargets targets;
    return targets;
}

}  // namespace

void AttachProgress(TProgressBarTarget* Bar, TProgressLabelTarget* Label) {
    std::lock_guard lock(Progress().mutex);
    Progress().bar = Bar;
    Progress().label = Label;
}

void BeginProgress(const std::string& Text) {
    // The lock is held while the targets are called, and std::mutex is not recursive, so a target
    // must not call back into these functions.
    std::lock_guard lock(Progress().mutex);
    ProgressTargets& p = Progress();
    // Without a bar the label is left alone too, even if one is attached.
    if (!p.bar) return;
    if (p.label) {
        p.label->SetText(Text);
        p.label->SetVisible(true);
    }
    p.bar->SetPosition(0);
    p.bar->SetVisible(true);
    if (p.label) p.label->Repaint();
}

void EndProgress() {
    std::lock_guard lock(Progress().mutex);
    // Only hides the targets; they stay attached, and the maximum is kept for the next run.
    if (Progress().label) Progress().label->SetVisible(false);
    if (Progress().bar) Progress().bar->SetVisible(false);
}

void SetProgressMax(int N) {
    std::lock_guard lock(Progress().mutex);
    if (Progress().bar) Progress().bar->SetMax(N);
}

void SetProgressPos(int N) {
    std::lock_guard lock(Progress().mutex);
    if (Progress().bar) Progress().bar->SetPosition(N);
}

void StepProgress(int N) {
    std::lock_guard lock(Progress().mutex);
    TProgressBarTarget* bar = Progress().bar;
    // Reading and writing the position under one lock keeps steps from several threads from being
    // lost; steps after EndProgress are ignored because the bar is hidden.
    if (bar && bar->Visible()) bar->SetPosition(bar->Position() + N);
}

void SetProgressText(const std::string& Text) {
    std::lock_guard lock(Progress().mutex);
    // Needs only the label, not the bar, and does not make a hidden label visible.
    if (!Progress().label) return;
    Progress().label->SetText(Text);
    Progress().label->Repaint();
}

}  // namespace tallis
