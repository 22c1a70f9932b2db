/*
 * Checks the registered handler of dimension text records: how it reads, repairs and upgrades the
 * block stored with a text, and how it keeps string, block and placement in step when the text is
 * edited, turned, zoomed, mirrored, deleted, drawn or exploded. Small helpers build a character
 * record at the origin and attach a block, and the handler from the global registry is then called
 * on that record directly. Many checks read the block back through GetExAttr, which itself fits
 * the lengths to the string, so a change there shows in several tests. Prefix and suffix lengths
 * count bytes; a Shift-JIS character takes two.
 */
#include "cad/kernel/dimension/qo_dim_text_proc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "cad/kernel/dimension/qo_dim_text.h"
#include "cad/kernel/dimension/qo_dim_text_testing.h"
#include "cad/kernel/dimension/qo_dimension.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"
#include "cad/kernel/edit/qo_edit_testing.h"
#include "cad/kernel/geom/dt_arc.h"
#include "platform/mfc/archive_testing.h"

namespace {

using platform::mfc::testing::Bytes;
using platform::mfc::testing::HexBytes;

// The cast is unchecked, so the registered name and the class must agree. The handler is borrowed
// from the registry and is not deleted here.
CQoDimTextProc& Proc() {
    return *static_cast<CQoDimTextProc*>(qoGetEntityProcRegistry().GetEntityProc("CQoDimTextProc"));
}

// The angle is in degrees. The record has neither a block nor a figure yet; tests that need layers
// or a database add the figure with SetFig.
CQoDtbRecord Text(const char* string, double angle = 0.0) {
    CQoDtbRecord rec;
    rec.SetEtype(kEtypeChar);
    ChrInfo info{};
    info.Height = 8.0;
    info.Width = 6.0;
    info.Slope = angle;
    DPoint base{0, 0};
    rec.SetDtChar(&base, &info, 0);
    rec.SetDtCharString(string);
    return rec;
}

// The block goes in with whatever lengths the caller chose, even ones that do not fit the string,
// which gives the reading tests something to repair.
CQoDtbRecord TextWithBlock(const char* string, const DimTextAttr& attr) {
    CQoDtbRecord rec = Text(string);
    rec.SetEntityProc("CQoDimTextProc", &attr, sizeof attr);
    return rec;
}

std::string String(const CQoDtbRecord& rec) {
    CString text;
    rec.GetDtCharString(text);
    return text.str();
}

TEST(DimTextProc, RegisteredUnderItsClassName) {
    EXPECT_NE(qoGetEntityProcRegistry().GetEntityProc("CQoDimTextProc"), nullptr);
    // The dynamic_cast proves the real class behind this name; the arc text tests further down use
    // a plain static_cast and depend on it.
    EXPECT_NE(dynamic_cast<CQoDimArcTextProc*>(
                  qoGetEntityProcRegistry().GetEntityProc("CQoDimArcTextProc")),
              nullptr);
}

// Reading a block fits the stored lengths to the text: the value found once, decimal
// digits that follow it joined to it, escape groups and double-byte characters kept whole.
TEST(DimTextProc, ReadFitsPrefixAndSuffixToTheText) {
    // In "XX10.55" the value 10.5 is found at byte 2, so the prefix becomes 2, and the last 5
    // counts as a digit of the value, leaving suffix 0. With type 0 there is no value to look for,
    // so the stored lengths are only widened: a prefix of 2 ends inside the six-byte escape group
    // and grows to 6. For "abc", 2 + 1 uses up all three bytes, and both lengths drop to 0.
    struct Case {
        const char* text;
        std::uint32_t type;
        double value;
        int prefix, suffix;
        int wantPrefix, wantSuffix;
    } cases[] = {
        {"R10.5mm", 2, 10.5, 1, 2, 1, 2},
        {"\x83\xD3" "10.5\x88\xC8\x8F\xE3", 1, 10.5, 1, 1, 2, 4},  // φ10.5以上
        {"XX10.55", 1, 10.5, 0, 3, 2, 0},       // digits after the value join it
        {"\x1B[ab\x1B]" "7", 0, 0.0, 2, 0, 6, 0},  // prefix ending inside ESC [ ... ESC ]
        {"7\x1B[ab\x1B]", 0, 0.0, 0, 2, 0, 6},
        {"\x1B[ab7", 0, 0.0, 3, 0, 0, 0},        // unpaired groups
        {"abc", 0, 0.0, 2, 1, 0, 0},             // no room for a value
        {"", 0, 0.0, 2, 1, 0, 0},
    };
    for (const Case& c : cases) {
        // Literals such as "\x83\xD3" "10.5" are split in two because a hex escape would otherwise
        // swallow the digits after it.
        CQoDtbRecord rec = TextWithBlock(c.text, DimTextBlock(c.type, c.value, c.prefix, c.suffix));
        DimTextAttr out{};
        ASSERT_EQ(Proc().GetExAttr(&rec, &out), 1) << c.text;
        EXPECT_EQ(out.PrefixLength, c.wantPrefix) << c.text;
        EXPECT_EQ(out.SuffixLength, c.wantSuffix) << c.text;
    }
}

TEST(DimTextProc, EditsMoveTheAffixLengths) {
    // If the built string stands once in the edited one, the bytes around it go to the affixes: in
    // "Xa10.5bbY" it starts at 1, so prefix 1 becomes 2 and suffix 2 becomes 3. If the edited
    // string stands in the built one, the missing bytes are taken off instead. For "\x95\x5C" "10"
    // a plain byte search would find the built text at 1 and give prefix 2; the expected 0 shows
    // that character bounds are respected.
    struct Case {
        const char* edited;
        const char* built;
        int prefix, suffix;
        int wantPrefix, wantSuffix;
    } cases[] = {
        {"Xa10.5bb", "a10.5bb", 1, 2, 2, 2},     // a byte put in front
        {"a10.5bbY", "a10.5bb", 1, 2, 1, 3},     // a byte put behind
        {"Xa10.5bbY", "a10.5bb", 1, 2, 2, 3},
        {"a10.5bb", "Xa10.5bb", 2, 2, 1, 2},     // a byte taken away
        {"a12bb", "a10.5bb", 1, 2, 1, 2},        // the value edited: no change
        {"a10.5bba10.5bb", "a10.5bb", 1, 2, 1, 2},  // found twice
        // The built text stands in the edit only across a double-byte character: not found.
        {"\x95\x5C" "10", "\x5C" "10", 1, 0, 0, 0},
        // A prefix that would end between the two bytes of a character is dropped.
        {"\x83\xD3" "12", "\x83\xD3" "10.5", 1, 0, 0, 0},
        // Same length, letters differing in case: the lengths stay.
        {"a10.5BB", "a10.5bb", 1, 2, 1, 2},
    };
    for (const Case& c : cases) {
        // The lengths are passed by pointer and changed in place, so each case works on copies.
        std::int32_t p = c.prefix;
        std::int32_t s = c.suffix;
        qoDimTextFollowEdit(c.edited, c.built, &p, &s);
        EXPECT_EQ(p, c.wantPrefix) << c.edited;
        EXPECT_EQ(s, c.wantSuffix) << c.edited;
    }
}

TEST(DimTextProc, FakeAndFixedStringsKeepTheAffixesRecognised) {
    CQoDtbRecord rec = TextWithBlock("R10.5mm", DimTextBlock(2, 10.5, 1, 2));
    // The whole string is replaced, value text included. The old value 10.5 no longer occurs in
    // "a9", and the lengths read back are those of the affixes given: 1 for "a" and 0 for the null
    // suffix.
    ASSERT_EQ(Proc().SetFakeString(&rec, "9", "a", nullptr), 1);
    EXPECT_EQ(String(rec), "a9");
    DimTextAttr out{};
    ASSERT_EQ(Proc().GetExAttr(&rec, &out), 1);
    EXPECT_EQ(out.PrefixLength, 1);
    EXPECT_EQ(out.SuffixLength, 0);

    // Type 0 gives no value to search for, so the stored lengths alone cut "10.5" out of
    // "R10.5mm". That part is kept while both affixes are exchanged; the new suffix is a space and
    // two double-byte characters, hence 5.
    CQoDtbRecord fixed = TextWithBlock("R10.5mm", DimTextBlock(0, 0.0, 1, 2));
    ASSERT_EQ(Proc().SetFixdString(&fixed, "\x83\xD3", " \x88\xC8\x8F\xE3"), 1);
    EXPECT_EQ(String(fixed), "\x83\xD3" "10.5 \x88\xC8\x8F\xE3");
    ASSERT_EQ(Proc().GetExAttr(&fixed, &out), 1);
    EXPECT_EQ(out.PrefixLength, 2);
    EXPECT_EQ(out.SuffixLength, 5);

    // A text without a block still takes the new string.
    CQoDtbRecord bare = Text("abc");
    EXPECT_EQ(Proc().SetFakeString(&bare, "1", "", ""), 1);
    EXPECT_EQ(String(bare), "1");
}

TEST(DimTextProc, OlderBlocksAreRewrittenOnLoad) {
    // Version 10: a float gap at 16, the other fields four bytes further up.
    DimTextAttrOld old{};
    old.Head.DimAttr = DIMATTR_TEXT;
    old.Version = 10;
    old.Fpunder = 2;
    old.DigitsZero = 1;
    old.TextGapL = 1.5f;
    old.Attr = 5;
    old.Type = 2;
    old.ValueX = 30.0;
    old.PrefixLength = 1;
    old.SuffixLength = 2;
    CQoDtbRecord rec = Text("R30mm");
    rec.SetEntityProc("CQoDimTextProc", &old, sizeof old);
    ASSERT_EQ(Proc().TranslateRecord(&rec), 1);
    std::uint32_t size = 0;
    const void* data = rec.GetExAttr("CQoDimTextProc", &size);
    // The size must be settled before the byte comparison, which reads exactly that many bytes
    // from data.
    ASSERT_EQ(size, 56u);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // The expected bytes are little-endian: the head in 8 bytes, version 20 as 14 hex, the two
    // decimals words 2 and 1, the gap widened from float to the double 1.5 at offset 16, then
    // flags 5 and type 2. The values 30.0 and 0.0 follow at 32 and 40, and the lengths at 48 and
    // 52.
    EXPECT_EQ(Bytes(bytes, bytes + size),
              HexBytes("02000000 00000000 14000000 0200 0100 000000000000f83f 05000000 02000000 "
              "0000000000003e40 0000000000000000 01000000 02000000"));

    CQoDtbRecord shortOne = Text("x");
    // Only the head and version 10 are present, with nothing behind them. Translation still
    // reports success, but the block it leaves is at version 20 and marked invalid.
    const std::uint8_t head[12] = {2, 0, 0, 0, 0, 0, 0, 0, 10, 0, 0, 0};
    shortOne.SetEntityProc("CQoDimTextProc", head, sizeof head);
    ASSERT_EQ(Proc().TranslateRecord(&shortOne), 1);
    DimTextAttr out{};
    ASSERT_EQ(Proc().GetExAttr(&shortOne, &out), 1);
    EXPECT_NE(out.Head.DimAttr & DIMATTR_INVALID, 0u);
    EXPECT_EQ(out.Version, 20u);
}

// GetExAttr upgrades an old block while reading, without a call of TranslateRecord first.
TEST(DimTextProc, AcceptedVersions) {
    DimTextAttrOld v1{};
    v1.Version = 1;
    v1.Fpunder = 3;
    v1.DigitsZero = 0;
    v1.Type = 2;
    v1.ValueX = 4.0;
    CQoDtbRecord rec = Text("4");
    rec.SetEntityProc("CQoDimTextProc", &v1, sizeof v1);
    DimTextAttr out{};
    ASSERT_EQ(Proc().GetExAttr(&rec, &out), 1);
    EXPECT_EQ(out.Version, 20u);
    EXPECT_EQ(out.DigitsZero, 3);  // version 1 had one decimals word for both
    DimTextAttr v7 = DimTextBlock(2, 1.0, 0, 0);
    v7.Version = 7;
    CQoDtbRecord other = TextWithBlock("1", v7);
    // A refused version gives 0, yet the output still carries the version number that was found,
    // so callers must go by the return value.
    EXPECT_EQ(Proc().GetExAttr(&other, &out), 0);
    EXPECT_EQ(out.Version, 7u);
}

// Adds a figure with an empty database to the tests below. Those that only move a record need just
// the figure; those that write a node use no as the database number, which is -1 until SetUp has
// run.
class DimTextMoves : public ::testing::Test {
protected:
    void SetUp() override { no = fig.dtbCtrl.Create("STANDARD DTB"); }
    CTestEditFig fig;
    int no = -1;
};

TEST_F(DimTextMoves, RotationKeepsTheTextUpright) {
    DimTextAttr attr = DimTextBlock(0, 0.0, 0, 0);
    CQoDtbRecord rec = TextWithBlock("10", attr);
    rec.RefDtbRecChar()->Info.Attr.Hbase = 0;
    rec.RefDtbRecChar()->Info.Attr.Vbase = 0;
    rec.SetFig(&fig);
    const DPoint centre{0, 0};
    // A plain half turn would leave the text upside down at 180 degrees. The handler turns it back
    // to 0 and swaps the base corner from 0, 0 to the opposite 2, 2, so the text still covers the
    // same place.
    ASSERT_EQ(Proc().RoteRecord(&rec, &centre, 180.0), 1);
    const DtbRecChar* chr = rec.RefDtbRecChar();
    EXPECT_NEAR(chr->Info.Slope, 0.0, 1e-9);
    EXPECT_EQ(chr->Info.Attr.Hbase, 2);
    EXPECT_EQ(chr->Info.Attr.Vbase, 2);

    CQoDtbRecord plain = TextWithBlock("10", attr);
    plain.SetFig(&fig);
    // The last argument 0 switches the uprighting off, so the slope simply becomes 180.
    ASSERT_EQ(Proc().RoteRecord(&plain, &centre, 180.0, 0), 1);
    EXPECT_NEAR(plain.RefDtbRecChar()->Info.Slope, 180.0, 1e-9);
}

TEST_F(DimTextMoves, UnevenZoomOfAMeasuredLength) {
    DimTextAttr attr = DimTextBlock(1, 3.0, 0, 2);
    attr.ValueY = 4.0;
    // No decimals, so that the new length shows as a whole number.
    attr.Fpunder = 0;
    CQoDtbRecord rec = TextWithBlock("5mm", attr);
    rec.SetFig(&fig);
    const DPoint base{0, 0};
    const DPoint factors{2.0, 1.0};
    // Flag 0x2 lets the value follow the zoom: the parts 3 and 4 are scaled separately to 6 and 4
    // and the length is formed anew. Scaling the old length 5 by a single factor could not give
    // this. The "mm" survives through the stored suffix length.
    ASSERT_EQ(Proc().ZoomRecord(&rec, &base, &factors, 0x2), 1);
    EXPECT_EQ(String(rec), "7mm");  // hypot(6, 4) = 7.2
    DimTextAttr out{};
    ASSERT_EQ(Proc().GetExAttr(&rec, &out), 1);
    EXPECT_DOUBLE_EQ(out.ValueX, 6.0);
    EXPECT_EQ(out.Attr & 1u, 1u);

    CQoDtbRecord other = TextWithBlock("5mm", attr);
    other.SetFig(&fig);
    // Without the flag the string stays, and bit 1 of Attr is cleared because 5 no longer matches
    // the zoomed geometry.
    ASSERT_EQ(Proc().ZoomRecord(&other, &base, &factors, 0), 1);
    EXPECT_EQ(String(other), "5mm");
    ASSERT_EQ(Proc().GetExAttr(&other, &out), 1);
    EXPECT_EQ(out.Attr & 1u, 0u);  // no longer a measured value
}

TEST_F(DimTextMoves, GapStaysOnPaper) {
    double gaps[] = {1.0, 2.5};
    for (double gap : gaps) {
        DPoint p{10.0, 10.0};
        DPoint scale{2.0, 2.0};
        // The gap is a paper distance, so it is divided by the scale: gap 1 at scale 2 moves the
        // point by 0.5, at right angles to the text direction. The last argument 1 applies the gap
        // and 0 takes it off again, so the second call must bring the same point back to 10.
        Proc().SetTextGap(&p, 0.0, gap, &scale, 1);
        EXPECT_NEAR(p.x, 10.0, 1e-12);
        EXPECT_NEAR(p.y, 10.0 + gap / 2.0, 1e-12);
        Proc().SetTextGap(&p, 0.0, gap, &scale, 0);
        EXPECT_NEAR(p.y, 10.0, 1e-12);
    }
}

TEST_F(DimTextMoves, UpdateFollowsAnEditOfTheValue) {
    // φ prefix (two bytes), value 10.5, suffix "mm": the value edited to 12.
    CQoDimension node(&fig);
    auto* text = new CQoDimText(&fig);
    text->SetText(DPoint{0, 0}, 0, 0, 0.0, "", DIMATTR_TEXT);
    text->SetFormat(1, 0, 1);
    text->ModifyDimString(10.5, 0.0, "\x83\xD3", "mm");
    node.AddEntTail(text, 0);
    // The node has to be written before the text's element number can be used to read its record.
    ASSERT_GT(node.Write(&fig.dtbCtrl, no, 0), 0);
    CQoDtbRecord stored;
    ASSERT_GE(fig.dtbCtrl.Read(no, text->GetElemNo(), &stored), 0);
    EXPECT_EQ(String(stored), "\x83\xD3" "10.5mm");
    // Only the string changes here; the block in this record still describes 10.5. Refitting the
    // lengths is left to Update and the reading that follows.
    stored.SetDtCharString("\x83\xD3" "12mm");
    ASSERT_NE(fig.dtbCtrl.Update(stored), 0);
    CQoDtbRecord back;
    ASSERT_GE(fig.dtbCtrl.Read(no, text->GetElemNo(), &back), 0);
    DimTextAttr out{};
    ASSERT_EQ(Proc().GetExAttr(&back, &out), 1);
    EXPECT_EQ(out.PrefixLength, 2);
    EXPECT_EQ(out.SuffixLength, 2);
}

}  // namespace

namespace {

TEST_F(DimTextMoves, ArcSymbolStandsOverTheText) {
    DimTextAttr attr = DimTextBlock(1, 20.0, 0, 0);
    CQoDtbRecord rec = TextWithBlock("20", attr);
    rec.SetFig(&fig);
    CQoDtbRecord arc;
    ASSERT_EQ(CQoDimArcTextProc::GetArcText(&rec, &arc, nullptr), 1);
    ASSERT_TRUE(arc.IsArcType());
    DtArc shape{};
    arc.GetDtArc(&shape);
    // Through the top point 1.75 H above the base and the two ends 1.25 H above it.
    const double top = shape.Center.y + shape.R;
    // The ratio below divides by top, so it must not be zero.
    EXPECT_GT(top, 0.0);
    EXPECT_NEAR(shape.Center.x, 0.0, 1e-9);
    DPoint ends[2];
    ASSERT_EQ(CDtArc(shape).GetTipPoint(&ends[0], &ends[1]), 1);
    EXPECT_NEAR(ends[0].y, ends[1].y, 1e-9);
    // Dividing by top cancels the text height. With H = 8 the top is 14 and the ends are at 10, so
    // 4 / 14 equals 0.5 / 1.75.
    EXPECT_NEAR((top - ends[0].y) / top, 0.5 / 1.75, 1e-9);
    EXPECT_NEAR(ends[0].x, -ends[1].x, 1e-9);
    const DPoint peak{0.0, top};
    // The end points and circle alone would also fit the lower part of the same circle; only a
    // point on the arc tells the two apart.
    EXPECT_TRUE(CDtArc(shape).IsOnLine(&peak, 0));  // the arc bows up over the text
}

}  // namespace

#include "cad/kernel/figure/qo_fig_testing.h"

namespace {

// A text 0.5 model units (gap 1 on a layer of scale 2) above a line along x through 0.
TEST(DimTextGap, StaysOnPaperWhateverTheRotation) {
    CTestSettingsFig fig;
    CQoLayer layer;
    layer.SetName("half");
    layer.SetCondition(2);
    layer.SetScale(2, 1, 2, 1);
    ASSERT_GE(fig.layerCtrl.Add(layer, 2), 0);
    // A plain turn by 180 takes the base from (0, 0.5) to (0, -0.5) with the text upside down.
    // Uprighting it must also carry the gap to the other side, 0.5 back to the line and 0.5
    // beyond, which gives (0, 0.5). For -90 the plain result (0.5, 0) becomes (-0.5, 0) in the
    // same way, while 90 needs no correction.
    struct Case {
        double angle;
        DPoint base;
        double slope;
    } cases[] = {
        {90.0, {-0.5, 0.0}, 90.0},
        {180.0, {0.0, 0.5}, 0.0},   // turned over: upright again, above the line
        {-90.0, {-0.5, 0.0}, 90.0},  // pointing down reads upwards, from the other side
    };
    for (const Case& c : cases) {
        DimTextAttr attr = DimTextBlock(0, 0.0, 0, 0);
        attr.Head.DimAttr |= DIMATTR_NARROW;
        attr.Attr = kDimTextFixed | 0x4;
        attr.TextGapL = 1.0;
        CQoDtbRecord rec = TextWithBlock("10", attr);
        rec.SetFig(&fig);
        // The layer number ties the record to the layer of scale 2; the gap in model units depends
        // on it.
        rec.SetLayNo(2);
        DtbRecChar* chr = rec.RefDtbRecChar();
        chr->Base = DPoint{0.0, 0.5};
        const DPoint origin{0, 0};
        ASSERT_EQ(Proc().RoteRecord(&rec, &origin, c.angle), 1);
        // Fetched again, so that the checks do not rest on a pointer taken before the record was
        // changed.
        chr = rec.RefDtbRecChar();
        EXPECT_NEAR(chr->Base.x, c.base.x, 1e-9) << c.angle;
        EXPECT_NEAR(chr->Base.y, c.base.y, 1e-9) << c.angle;
        EXPECT_NEAR(chr->Info.Slope, c.slope, 1e-9) << c.angle;
    }
}

TEST_F(DimTextMoves, MirrorKeepsTheTextReadable) {
    CQoDtbRecord rec = TextWithBlock("10", DimTextBlock(0, 0.0, 0, 0));
    rec.SetFig(&fig);
    rec.RefDtbRecChar()->Base = DPoint{5, 1};
    const DtLine axis{{0, 0}, {0, 1}};
    // Mirroring in the y axis takes the base from x = 5 to -5 and would make the text run
    // backwards. The slope is kept at 0 instead, and the horizontal base changes from 0 to 2 so
    // that the text lies on the mirrored side of its base.
    ASSERT_EQ(Proc().MirrRecord(&rec, &axis, 0), 1);
    const DtbRecChar* chr = rec.RefDtbRecChar();
    EXPECT_NEAR(chr->Info.Slope, 0.0, 1e-9);
    EXPECT_EQ(chr->Info.Attr.Hbase, 2);  // the text now ends where it began
    EXPECT_NEAR(chr->Base.x, -5.0, 1e-9);
}

TEST_F(DimTextMoves, DeletingTheTextFreesItsLine) {
    CQoDimension node(&fig);
    auto* line = new CQoDimEntity(&fig);
    // The line carries two flags so that the end of the test can tell clearing the text mark from
    // clearing everything.
    line->SetLine(DPoint{0, 0}, DPoint{10, 0}, DIMATTR_DIM | DIMATTR_TEXTLINE);
    auto* text = new CQoDimText(&fig);
    text->SetText(DPoint{5, 1}, 0, 0, 0.0, "10", DIMATTR_TEXT);
    node.AddEntTail(line, 0);
    node.AddEntTail(text, 0);
    ASSERT_GT(node.Write(&fig.dtbCtrl, no, 0), 0);
    CQoDtbRecord stored;
    ASSERT_GE(fig.dtbCtrl.Read(no, text->GetElemNo(), &stored), 0);
    // The handler gets only the text's record and has to reach the line through the node they
    // share, so the record must come from the database.
    EXPECT_EQ(Proc().DtbDelete(&stored), 1);
    CQoDtbRecord freed;
    // The line is read anew because the change is made to its stored record, not to the line
    // object held here.
    ASSERT_GE(fig.dtbCtrl.Read(no, line->GetElemNo(), &freed), 0);
    CQoDimEntityProc* own = CQoDimEntityProc::GetDimEntityProc(&freed);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->GetDimAttr(&freed) & DIMATTR_TEXTLINE, 0u);
    EXPECT_NE(own->GetDimAttr(&freed) & DIMATTR_DIM, 0u);
}

}  // namespace

#include "cad/kernel/view/qo_draw_testing.h"

namespace {

TEST(DimArcTextDraw, TheSymbolIsDrawnUnlessTheSettingLeavesItOut) {
    cad::kernel::view::testing::RecordingFigure f;
    auto& proc = *static_cast<CQoDimArcTextProc*>(
        qoGetEntityProcRegistry().GetEntityProc("CQoDimArcTextProc"));
    for (std::uint32_t attrWord : {0x1u, 0x1u | DIMINFO_NOARCSYMBOL}) {
        DimTextAttr attr = DimTextBlock(1, 20.0, 0, 0);
        attr.Attr = attrWord;
        CQoDtbRecord rec = Text("20");
        // Attached by hand because TextWithBlock would store the block under the plain text
        // handler's name.
        rec.SetEntityProc("CQoDimArcTextProc", &attr, sizeof attr);
        rec.SetFig(&f.fig);
        CQoViewCtrl& v = f.fig.viewCtrl;
        // The recorder is shared by both rounds, so the arc of the first would otherwise be
        // counted in the second.
        f.view->calls.clear();
        ASSERT_EQ(v.DrawBegin(0, f.dc.dc, 0), 1);
        EXPECT_EQ(proc.DrawElem(&rec, &v, -1), 0);  // the view draws the text itself
        v.DrawEnd();
        int arcs = 0;
        for (const auto& c : f.view->calls) arcs += c.kind == 'A' ? 1 : 0;
        EXPECT_EQ(arcs, (attrWord & DIMINFO_NOARCSYMBOL) != 0 ? 0 : 1) << attrWord;
    }
}

}  // namespace

namespace {

TEST_F(DimTextMoves, AnExplodedArcTextLeavesItsSymbolInItsNode) {
    CQoDimension node(&fig);
    DimInfo info{};
    info.CharInfo.Height = 8.0;
    info.CharInfo.Width = 6.0;
    info.Attr = 1;
    node.SetDimInfo(&info);
    auto* text = new CQoDimArcText(&fig);
    text->SetText(DPoint{5, 1}, 0, 0, 0.0, "", DIMATTR_TEXT);
    text->ModifyDimString(20.0, 0.0, "", "");
    node.AddEntTail(text, 1);
    const int elem = node.Write(&fig.dtbCtrl, no, 0);
    ASSERT_GT(elem, 0);
    // Taken after the node is written, so that the growth by one is due to Resolve alone.
    const long before = fig.dtbCtrl.GetRecordCount(no);
    CQoDtbRecord rec;
    ASSERT_GE(fig.dtbCtrl.Read(no, text->GetElemNo(), &rec), 0);
    // Guards the static_cast below: the record must really belong to the arc text handler.
    ASSERT_STREQ(rec.GetEntityProcName(), "CQoDimArcTextProc");
    ArrangeParam identity{};
    CQoDtbRecord::GetArrangeParamFather(&rec, &identity);
    auto& proc = *static_cast<CQoDimArcTextProc*>(
        qoGetEntityProcRegistry().GetEntityProc("CQoDimArcTextProc"));
    ASSERT_EQ(proc.Resolve(&rec, &identity, &fig.dtbCtrl, no), 1);
    ASSERT_EQ(fig.dtbCtrl.GetRecordCount(no), before + 1);
    CQoDtbRecord symbol;
    // The symbol is appended, so its record number is the old count plus one.
    ASSERT_GE(fig.dtbCtrl.Read(no, static_cast<std::uint32_t>(before + 1), &symbol), 0);
    EXPECT_TRUE(symbol.IsArcType());
    EXPECT_EQ(symbol.GetLinkFather(), static_cast<std::uint32_t>(elem));
    CQoDtbRecord plain;
    ASSERT_GE(fig.dtbCtrl.Read(no, text->GetElemNo(), &plain), 0);
    // The text itself stays in the database as an ordinary text, stripped of its block, while the
    // symbol hangs under the node.
    EXPECT_TRUE(plain.IsExAttrEmpty());
}

}  // namespace
