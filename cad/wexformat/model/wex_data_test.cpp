/*
 * Tests what the figures of the model share: limits on their properties, the byte layout of the
 * common record, copying and comparing, setters that spread to dependent figures, and the small
 * helpers beside them. TTestFigure is the concrete figure the cases build, with Props supplying
 * its drawing properties. Records are checked in both directions, by comparing written bytes as
 * hex and by rewinding the stream and reading them back. The progress helpers keep hold of the
 * targets attached to them, so their test detaches its local recorders at the end.
 */
#include "cad/wexformat/model/wex_data.h"

#include <gtest/gtest.h>

#include "cad/wexformat/model/wex_stream.h"
#include "cad/wexformat/model/wex_testing.h"

namespace tallis {
namespace {

using platform::vcl::TMemoryStream;
using testing::HexOf;
using testing::LoadHex;

// A figure of the smallest kind that clones itself through its constructor, as every
// figure class does, and has member figures that the setters reach.
class TTestFigure : public TWexData {
public:
    explicit TTestFigure(const TDataProps& Props) : TWexData(Props) { Kind = ftMarker; }
    void Clone(std::unique_ptr<TWexData>& Copy, bool WithAttribute, bool WithId) const override {
        // The constructor carries over the drawing properties only. CopyIdentity brings the rest,
        // and its two flags decide whether the attribute and the Id go along.
        TDataProps props;
        GetProps(props);
        auto copy = std::make_unique<TTestFigure>(props);
        CopyIdentity(*copy, WithAttribute, WithId);
        Copy = std::move(copy);
    }
    // Plain pointers without ownership: the figures they point to must still exist when a setter
    // is called on this one.
    std::vector<TWexData*> Members;
    std::vector<TWexData*> Lines;

protected:
    std::vector<TWexData*> GeneratedLines() const override { return Lines; }
    std::vector<TWexData*> MemberFigures() const override { return Members; }
};

TDataProps Props(std::uint8_t group, std::uint8_t layer = 3) {
    return TDataProps{group, layer, 2, 4, 0x00112233, 0};
}

TEST(WexData, ConstructionClampsTheGroupAndReadingDropsIt) {
    TTestFigure built(Props(20));
    EXPECT_EQ(built.Group, 15);
    EXPECT_EQ(built.Id, -1);
    EXPECT_EQ(built.Flags, 0);
    EXPECT_TRUE(built.Name.empty());

    // Group 20, layer 3, line type 2, width 9 (out of range), colour, Id 7, flag byte 0.
    TMemoryStream s;
    // The colour and the Id are little-endian 32-bit values, so 33 22 11 00 reads as 0x00112233.
    // Four property bytes, colour, Id and flag byte make 4 + 4 + 4 + 1 = 13 bytes.
    LoadHex(s, "14 03 02 09 33 22 11 00 07 00 00 00 00");
    TCommonRecord r;
    std::int32_t maxNumber = 0;
    ReadCommonRecord(&s, 7, r, maxNumber);
    // Reading treats a group that is out of range differently from construction: 20 becomes 0
    // here, while the constructor above turned it into 15.
    EXPECT_EQ(r.Props.Group, 0);
    EXPECT_EQ(r.Props.LineWidth, 1);
    EXPECT_EQ(r.Props.Color, 0x00112233);
    EXPECT_EQ(r.Id, 7);
    EXPECT_EQ(s.GetPosition(), 13);
    // Width 255 passes; files of version 2 have no Id.
    LoadHex(s, "01 03 02 ff 00 00 00 00 00");
    // Without the Id the record is 4 + 4 + 1 = 9 bytes, and Id must come back as -1 instead of
    // keeping the 7 from the read before.
    ReadCommonRecord(&s, 2, r, maxNumber);
    EXPECT_EQ(r.Props.LineWidth, 255);
    EXPECT_EQ(r.Id, -1);
    EXPECT_EQ(s.GetPosition(), 9);

    // The 255 that passed the read does not pass here and becomes 1, whereas a width of 0 below is
    // left alone.
    NormalizeDataProps(r.Props, 5);
    EXPECT_EQ(r.Props.LineWidth, 1);
    TDataProps p{16, 0, 9, 0, 0, 0};
    NormalizeDataProps(p, 5);
    EXPECT_EQ(p.Group, 15);
    EXPECT_EQ(p.LineType, 1);
    EXPECT_EQ(p.LineWidth, 0);
}

TEST(WexData, TheCommonRecordCarriesAttributeAndName) {
    TTestFigure f(Props(1));
    f.Id = 5;
    TAttributeData a{3, "ab", MakeCood(1, 2, 3)};
    f.SetAttribute(&a);
    TMemoryStream s;
    EXPECT_TRUE(f.WriteToStream(&s, 0x83));  // the class's own bits 7 and (not) 0, 1
    // After the 12 bytes of properties, colour and Id comes the flag byte 81: bit 7 is taken from
    // the argument 0x83, and bit 0 is set because an attribute follows. Then come the number 3,
    // the text with a 16-bit length of 3 that counts its closing zero, the anchor 1, 2, 3 as
    // doubles, and 16 zero bytes.
    EXPECT_EQ(HexOf(s),
              "01 03 02 04 33 22 11 00 05 00 00 00 81 "
              "03 00 00 00 03 00 61 62 00 "
              "00 00 00 00 00 00 f0 3f 00 00 00 00 00 00 00 40 00 00 00 00 00 00 08 40 "
              "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
    s.SetPosition(0);
    TCommonRecord r;
    // Starts below the attribute's number, so the 3 expected further down shows that reading
    // raises it.
    std::int32_t maxNumber = 1;
    ReadCommonRecord(&s, 7, r, maxNumber);
    EXPECT_EQ(s.GetPosition(), s.GetSize());
    ASSERT_TRUE(r.Attribute);
    EXPECT_EQ(r.Attribute->Text, "ab");
    EXPECT_EQ(r.Attribute->Anchor.Z, 0);  // cleared on reading
    EXPECT_EQ(maxNumber, 3);
    EXPECT_EQ(r.FlagByte & 0x80, 0x80);

    TTestFigure named(Props(1));
    named.Name = "名前";
    TMemoryStream n;
    EXPECT_TRUE(named.WriteToStream(&n, 0));
    // HexOf gives three characters for each byte, so 36 skips the 12 bytes before the flag byte.
    // Flag 02 marks a name, stored in Shift-JIS: four bytes and a closing zero, hence the length
    // 5.
    EXPECT_EQ(HexOf(n).substr(36), "02 05 00 96 bc 91 4f 00");
    n.SetPosition(0);
    // Reads into the record that still holds the attribute of the earlier read; it has to be gone
    // afterwards.
    ReadCommonRecord(&n, 7, r, maxNumber);
    EXPECT_EQ(r.Name, "名前");
    EXPECT_FALSE(r.Attribute);
    TTestFigure applied(r.Props);
    ApplyCommonRecord(applied, r);
    EXPECT_EQ(applied.Name, "名前");

    // Deleted figures write nothing; a name the record cannot hold writes nothing either.
    named.SetState(kStateDeleted);
    TMemoryStream none;
    EXPECT_FALSE(named.WriteToStream(&none, 0));
    EXPECT_EQ(none.GetSize(), 0);
    TTestFigure longName(Props(1));
    longName.Name = std::string(300, 'x');
    EXPECT_THROW(longName.WriteToStream(&none, 0), EWexFormatError);
    EXPECT_EQ(none.GetSize(), 0);
}

TEST(WexData, CloneAssignSameAsAndExchange) {
    TTestFigure f(Props(1));
    f.Id = 9;
    f.Name = "n";
    TAttributeData a{4, "t", {}};
    f.SetAttribute(&a);
    std::unique_ptr<TWexData> copy;
    // With both flags off the name still travels, but the copy has no attribute and its Id is -1.
    f.Clone(copy, false, false);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->Id, -1);
    EXPECT_EQ(copy->Name, "n");
    EXPECT_FALSE(copy->Attribute);
    f.Clone(copy, true, true);
    EXPECT_EQ(copy->Id, 9);
    ASSERT_TRUE(copy->Attribute);
    // Each figure owns its attribute, so the clone must hold a separate object and not the same
    // pointer.
    EXPECT_NE(copy->Attribute.get(), f.Attribute.get());

    // The base clones nothing.
    TWexData base(Props(1));
    std::unique_ptr<TWexData> none;
    base.Clone(none, true, true);
    EXPECT_FALSE(none);

    TTestFigure other(TDataProps{7, 8, 1, 1, 0, 0});
    // The figures differ in group, layer, name, attribute and Id, yet level 0 accepts them.
    // Switching on either flag brings in a difference. Level 1 depends on the group, 7 against 1
    // and then 1 against 1, and level 2 looks at more than that.
    EXPECT_TRUE(f.SameAs(other, 0, false, false));
    EXPECT_FALSE(f.SameAs(other, 0, true, false));
    EXPECT_FALSE(f.SameAs(other, 0, false, true));
    EXPECT_FALSE(f.SameAs(other, 1, false, false));
    other.Group = 1;
    EXPECT_TRUE(f.SameAs(other, 1, false, false));
    EXPECT_FALSE(f.SameAs(other, 2, false, false));
    EXPECT_FALSE(f.SameAs(base, 0, false, false));  // another kind

    other.Assign(f);
    EXPECT_EQ(other.Layer, 3);
    EXPECT_EQ(other.Name, "n");
    ASSERT_TRUE(other.Attribute);
    EXPECT_NE(other.Attribute.get(), f.Attribute.get());

    // Everything changes sides: plain gets Id 9 and the attribute, and f is left with group 2 and
    // no attribute.
    TTestFigure plain(Props(2));
    plain.Exchange(f);
    EXPECT_EQ(plain.Id, 9);
    EXPECT_TRUE(plain.Attribute);
    EXPECT_FALSE(f.Attribute);
    EXPECT_EQ(f.Group, 2);

    auto onlyAttribute = TWexData::CreateAttributeOnly(Props(1), a);
    EXPECT_EQ(onlyAttribute->Kind, ftAttribute);
    EXPECT_EQ(onlyAttribute->Attribute->Text, "t");
    // A figure that is only an attribute cannot be hit, not even at the origin with a tolerance of
    // 100.
    EXPECT_FALSE(onlyAttribute->HitTest(MakeCood(0, 0, 0), 100));
}

TEST(WexData, SettersReachLinesAndMembers) {
    TTestFigure hatch(Props(1)), line(Props(1)), member(Props(1)), inner(Props(1));
    hatch.Lines = {&line};
    hatch.Members = {&member};
    // inner hangs two levels below hatch, so the checks on it prove that the setters recurse
    // through members.
    member.Members = {&inner};
    hatch.SetGroup(4);
    EXPECT_EQ(line.Group, 4);
    EXPECT_EQ(inner.Group, 4);
    hatch.SetLayer(9);
    EXPECT_EQ(inner.Layer, 9);
    hatch.SetState(kStateDeleted);
    EXPECT_EQ(line.State, kStateDeleted);
    EXPECT_EQ(inner.State, kStateDeleted);
    EXPECT_FALSE(hatch.HasReservedId());
    hatch.Id = kReservedId;
    EXPECT_TRUE(hatch.HasReservedId());
}

TEST(WexData, EndMarksRegionArcsAndModuleHelpers) {
    // Kind 12 is cut to 9, size 0 becomes 2.0 and the angle becomes 15 degrees in radians. A zero
    // angle alone is no reason to replace it, as the second record shows.
    TArrowRecord r{12, 0, 0};
    NormalizeArrowRecord(r);
    EXPECT_EQ(r.Kind, 9);
    EXPECT_EQ(r.Size, 2.0);
    EXPECT_DOUBLE_EQ(r.Angle, 15 * 3.141592653589793 / 180);
    TArrowRecord kept{2, 3, 0};
    NormalizeArrowRecord(kept);
    EXPECT_EQ(kept.Angle, 0);
    EXPECT_EQ(kept.Size, 3);

    TWexRegionArc arc(MakeCood(0, 0, 0), MakeCood(1, 0, 0), MakeCood(0, 1, 0), 1, 1);
    // Reversing swaps the end points and the direction. Direction is tested for being nonzero, so
    // code must not compare it with 1.
    arc.Reverse();
    EXPECT_EQ(arc.Direction, 0);
    EXPECT_EQ(arc.StartPoint.Y, 1);
    arc.Reverse();
    EXPECT_EQ(arc.Direction, 2);  // 1 comes back as 2
    EXPECT_EQ(arc.StartPoint.X, 1);
    // Clockwise from (1,0) to (0,1): its counter-clockwise start is (0,1).
    EXPECT_DOUBLE_EQ(arc.AngleAt(1), 3.141592653589793 / 2);
    EXPECT_EQ(arc.AngleAt(2), 0);
    // The same two points, near 6 and 84 degrees, change their order with the direction of travel.
    EXPECT_TRUE(arc.IsAfter(MakeCood(1, 0.1, 0), MakeCood(0.1, 1, 0)));
    TWexRegionArc ccw(MakeCood(0, 0, 0), MakeCood(1, 0, 0), MakeCood(0, 1, 0), 1, 0);
    EXPECT_TRUE(ccw.IsAfter(MakeCood(0.1, 1, 0), MakeCood(1, 0.1, 0)));
    auto clone = ccw.Clone();
    EXPECT_EQ(clone->ElementKind, kRegionArc);

    // Four digits are a minimum: 7 is padded with zeros, 12345 is not cut.
    EXPECT_EQ(FormatAttrFieldName(7), "A_0007");
    EXPECT_EQ(FormatAttrFieldName(12345), "A_12345");
    EXPECT_EQ(BuildJetConnectionString("c:/a.mdb"),
              "Provider=MSDataShape.1;Persist Security Info=False;Mode=ReadWrite;Data Source=c:/a.mdb;"
              "Data Provider=Microsoft.Jet.OLEDB.4.0");
}

struct RecordingBar : TProgressBarTarget {
    void SetVisible(bool v) override { visible = v; }
    bool Visible() const override { return visible; }
    void SetPosition(int v) override { position = v; }
    int Position() const override { return position; }
    void SetMax(int v) override { max = v; }
    bool visible = false;
    // Starting at -1 lets the test tell a bar that was never stepped from one set to 0.
    int position = -1, max = 0;
};
struct RecordingLabel : TProgressLabelTarget {
    void SetText(const std::string& t) override { text = t; }
    void SetVisible(bool v) override { visible = v; }
    void Repaint() override { ++repaints; }
    std::string text;
    bool visible = false;
    int repaints = 0;
};

TEST(WexData, ProgressHelpersActOnlyOnWhatIsAttached) {
    StepProgress(3);  // nothing attached: nothing happens
    RecordingBar bar;
    RecordingLabel label;
    AttachProgress(&bar, &label);
    StepProgress(3);  // the bar is hidden
    EXPECT_EQ(bar.position, -1);
    BeginProgress("読込中");
    EXPECT_TRUE(bar.visible);
    EXPECT_TRUE(label.visible);
    EXPECT_EQ(label.text, "読込中");
    EXPECT_EQ(label.repaints, 1);
    SetProgressMax(10);
    StepProgress(3);
    StepProgress(2);
    // 3 + 2 from a start of 0, so the initial -1 was reset before the first step.
    EXPECT_EQ(bar.position, 5);
    EXPECT_EQ(bar.max, 10);
    SetProgressText("書込中");
    EXPECT_EQ(label.repaints, 2);
    EndProgress();
    EXPECT_FALSE(bar.visible);
    EXPECT_FALSE(label.visible);
    // bar and label are locals, so the helpers must let go of them before this scope ends.
    AttachProgress(nullptr, nullptr);
}

}  // namespace
}  // namespace tallis
