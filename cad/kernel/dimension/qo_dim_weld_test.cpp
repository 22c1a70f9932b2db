// Welding marks: the parts of every kind, the mark on a leader's reference line on either
// side, the size from the finish size, reading back, rebuilding and the stored block in
// its current and older layouts.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cad/kernel/dimension/qo_dim_symbol_testing.h"
#include "cad/kernel/dimension/qo_dim_weld.h"
#include "cad/kernel/dimension/qo_dim_weld_proc.h"

namespace {

using Parts = std::vector<std::string>;

// DimSymbolFigure supplies the figure, database and setting the tests draw with; the extension set
// here is a plain length, not a multiple of the weld size.
class WeldingMark : public ::testing::Test, protected DimSymbolFigure {
protected:
    WeldingMark() { info.WeldExtension = 0.5; }
};

// Builds each kind at the origin and compares its parts in list order, so a change of order in the
// table fails as much as a changed coordinate.
TEST_F(WeldingMark, EveryKindBuildsItsParts) {
    // Size 4 at the origin: the table's units times 4.
    const Parts star = {"L -2.000,2.000 2.000,-2.000", "L -2.000,-2.000 2.000,2.000", "L 0.000,2.000 0.000,-2.000"};
    // Kinds 13, 14 and 16 begin with the same three star lines as kind 15 and append their own,
    // hence the shared prefix.
    auto with = [&](Parts more) {
        Parts p = star;
        p.insert(p.end(), more.begin(), more.end());
        return p;
    };
    const std::vector<Parts> kinds = {
        {"L 0.000,0.000 0.000,4.000", "L 0.000,0.000 4.000,4.000"},
        {"L 0.000,0.000 0.000,-4.000", "L 0.000,0.000 4.000,-4.000"},
        {"L 0.000,0.000 -3.000,3.000", "L 0.000,0.000 3.000,3.000"},
        {"L 0.000,0.000 -3.000,-3.000", "L 0.000,0.000 3.000,-3.000"},
        {"L 0.000,0.000 0.000,4.000", "A 0.000,4.000 r3.000 270-360"},
        {"L 0.000,0.000 0.000,-4.000", "A 0.000,-4.000 r3.000 0-90"},
        {"L 0.000,0.000 0.000,1.000", "A 0.000,4.000 r3.000 180-360"},
        {"L 0.000,0.000 0.000,-1.000", "A 0.000,-4.000 r3.000 0-180"},
        {"L 0.000,0.000 0.000,4.000", "L 0.000,0.000 4.000,0.000", "L 0.000,4.000 4.000,0.000"},
        {"L 0.000,0.000 0.000,-4.000", "L 0.000,0.000 4.000,0.000", "L 0.000,-4.000 4.000,0.000"},
        {"L 0.000,0.000 8.000,0.000", "L 0.000,0.000 0.000,-4.000", "L 8.000,0.000 8.000,4.000",
         "L 0.000,-4.000 8.000,4.000"},
        {"L 0.000,0.000 0.000,3.500", "L 3.000,0.000 3.000,3.500"},
        {"L 0.000,0.000 0.000,-3.500", "L 3.000,0.000 3.000,-3.500"},
        with({"L -2.000,3.000 2.000,3.000"}),
        with({"L -2.000,-3.000 2.000,-3.000"}),
        star,
        with({"L 2.000,2.000 6.000,-2.000", "L 2.000,-2.000 6.000,2.000", "L 4.000,2.000 4.000,-2.000"}),
    };
    // Guards the loop below, which indexes this list by kind: a kind added without its expected
    // parts stops the test here.
    ASSERT_EQ(kinds.size(), static_cast<std::size_t>(CQoDimWelding::kKinds));
    for (int kind = 0; kind < CQoDimWelding::kKinds; ++kind) {
        SCOPED_TRACE(kind);
        auto dim = NewSymbol<CQoDimWelding>();
        ASSERT_EQ(dim->MakeDimension(kind, DPoint{0, 0}, nullptr), 1);
        EXPECT_EQ(DimDescribe(*dim), kinds[kind]);
        // The direction point lies one weld size to the right of the base point whatever the
        // kind's width: 4 even for kind 10, which is 8 wide.
        EXPECT_EQ(DimPointText(dim->GetDirPoint()), "4.000,0.000");
    }
    // Both ends of the range are refused, by the setter as well as by the builders.
    auto dim = NewSymbol<CQoDimWelding>();
    EXPECT_EQ(dim->SetType(17), 0);
    EXPECT_EQ(dim->SetType(-1), 0);
    EXPECT_EQ(dim->MakeDimension(17, DPoint{0, 0}, nullptr), 0);
    CQoDimElemArray none;
    EXPECT_EQ(dim->MakeWeldMarkElem(17, DSize{1, 1}, DPoint{0, 0}, &none, nullptr), 0);
}

// Checks where the reference line ends and where the mark lands on it. The mark takes its x from
// the given point and its y from the leader's last point, so the 5 in each case has no effect.
TEST_F(WeldingMark, TheMarkSitsOnTheReferenceLine) {
    struct Case {
        const char* name;
        int kind;
        DPoint last, at;
        const char* leader;
        const char* origin;
    };
    // With size 4 and extension 0.5, kind 0 reaches 4 to the right: 10 + 4 + 0.5 = 14.5. Kind 10
    // reaches two widths: 10 + 8 + 0.5 = 18.5. Kind 2 reaches 3 to either side, so on the left the
    // line ends at -10 - 3 - 0.5 = -13.5. In the close case x 0.5 is less than 3, so the origin
    // moves to 3 and the line ends at 6.5.
    const Case cases[] = {
        // Right of the leader: the line ends the right extent plus the extension beyond.
        {"right", 0, {0, 0}, {10, 5}, "P* -10.000,-10.000 0.000,0.000 14.500,0.000", "10.000,0.000"},
        {"right, two widths", 10, {0, 0}, {10, 5}, "P* -10.000,-10.000 0.000,0.000 18.500,0.000", "10.000,0.000"},
        // Left of the leader's end: the extents change places.
        {"left", 2, {0, 0}, {-10, 5}, "P* -10.000,-10.000 0.000,0.000 -13.500,0.000", "-10.000,0.000"},
        // Too close to the leader's end: moved out by the near extent.
        {"close", 2, {0, 0}, {0.5, 5}, "P* -10.000,-10.000 0.000,0.000 6.500,0.000", "3.000,0.000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto dim = NewSymbol<CQoDimWelding>();
        const DPoint points[2] = {{-10, -10}, c.last};
        CDtPolyLine leader(points, 2, 0);
        ASSERT_EQ(dim->MakeDimension(c.kind, leader, c.at, nullptr), 1);
        // The leader is the first part of the list, ahead of the mark's lines, and carries the
        // reference line as its last segment.
        EXPECT_EQ(DimDescribe(*dim)[0], c.leader);
        EXPECT_EQ(DimPointText(dim->GetBasePoint()), c.origin);
        EXPECT_EQ(dim->GetEntHead()->GetTips(), 1);
    }
    // A leader of one point has no direction and is refused, while an empty one means no leader:
    // the mark then stands at the given point, and the first part is its own line from y 1 to y 5.
    auto dim = NewSymbol<CQoDimWelding>();
    const DPoint one[1] = {{3, 3}};
    CDtPolyLine single(one, 1, 0);
    EXPECT_EQ(dim->MakeDimension(0, single, DPoint{0, 0}, nullptr), 0);
    CDtPolyLine empty;
    ASSERT_EQ(dim->MakeDimension(0, empty, DPoint{1, 1}, nullptr), 1);
    EXPECT_EQ(DimDescribe(*dim)[0], "L 1.000,1.000 1.000,5.000");
}

// The size chosen as a fallback is also the one stored: the block holds 3, not the setting's zero.
TEST_F(WeldingMark, WithoutAWeldSizeTheFinishSizeServes) {
    info.WeldSize = 0;
    info.FinishSize = 3;
    auto dim = NewSymbol<CQoDimWelding>();
    ASSERT_EQ(dim->MakeDimension(0, DPoint{0, 0}, nullptr), 1);
    EXPECT_EQ(DimDescribe(*dim)[0], "L 0.000,0.000 0.000,3.000");
    DimWeldAttr attr{};
    ASSERT_EQ(dim->GetWeldAttr(&attr), 1);
    EXPECT_EQ(attr.WeldSize, 3.0);
    EXPECT_EQ(attr.Settings.Version, 30);
}

// Takes one mark through write, read, clone, rebuild and update; each stage uses the result of the
// one before, so the order matters.
TEST_F(WeldingMark, ReadsBackAndRebuildsOnItsLeader) {
    auto dim = NewSymbol<CQoDimWelding>();
    const DPoint points[2] = {{-10, -10}, {0, 0}};
    CDtPolyLine leader(points, 2, 0);
    ASSERT_EQ(dim->MakeDimension(10, leader, DPoint{10, 5}, nullptr), 1);
    // Write returns the element number of the node, which ReadSymbol needs to load it again.
    const long no = dim->Write(&fig.dtbCtrl, dtb, 1);
    ASSERT_GT(no, 0);
    auto back = ReadSymbol<CQoDimWelding>(no);
    EXPECT_EQ(back->GetType(), 10);
    EXPECT_EQ(DimPointText(back->GetBasePoint()), "10.000,0.000");
    EXPECT_EQ(DimDescribe(*back), DimDescribe(*dim));
    DimInfo setting{};
    ASSERT_EQ(back->GetDimInfo(&setting), 1);
    EXPECT_EQ(setting.WeldExtension, 0.5);

    // The clone is taken before the size changes, so its direction point still shows size 4: 10 +
    // 4 = 14.
    std::unique_ptr<CQoDimEntity> clone(back->Clone());
    auto* copy = dynamic_cast<CQoDimWelding*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(DimPointText(copy->GetDirPoint()), "14.000,0.000");
    DimInfo smaller = info;
    smaller.WeldSize = 2;
    // With size 2, kind 10 is 4 wide, so its first line ends at 14 and the reference line at 14.5.
    // The origin stays at 10, which shows that the rebuild starts from the old base point and
    // leader.
    ASSERT_EQ(back->ModifyDimension(smaller), 1);
    const Parts rebuilt = DimDescribe(*back);
    EXPECT_EQ(rebuilt[0], "P* -10.000,-10.000 0.000,0.000 14.500,0.000");
    EXPECT_EQ(rebuilt[1], "L 10.000,0.000 14.000,0.000");
    // Update must replace the stored parts; a fresh read then has to give the rebuilt list and not
    // the former one.
    ASSERT_EQ(back->Update(&fig.dtbCtrl), 1);
    EXPECT_EQ(DimDescribe(*ReadSymbol<CQoDimWelding>(no)), rebuilt);
}

// Kind 10: head 0x11000, version 30, the characters (2.5, 2.5, 0.25, 0, 0, 1), style 0,
// two decimals, the line attribute (pen 3, tips 1), Attr 1, DigitsZero 1, size 4, kind 10,
// extension 0.5, 22 reserved bytes: 128 bytes.
const std::string kSettings =
    "0000000000000440" "0000000000000440" "000000000000D03F" "0000000000000000" "0000000000000000"
    "000000000000F03F" "0000000000000000" "0000" "0200" "0300000001000000" "01000000" "0100";
const std::string kBlock30 = "00100100" "00000000" "1E000000" + kSettings + "0000000000001040" "0A000000" +
                             "000000000000E03F" + std::string(44, '0');
// Version 10 or lower: the numbers as floats, the size too, no extension: 70 bytes.
const std::string kBlock10 = "00100100" "00000000" "0A000000" "00002040" "00002040" "0000803E" "00000000"
                             "00000000" "0000803F" "0000000000000000" "0000" "0200" "0300000001000000"
                             "01000000" "0100" "00008040" "0A000000";

TEST_F(WeldingMark, StoredBlockAndItsOlderLayouts) {
    auto dim = NewSymbol<CQoDimWelding>();
    ASSERT_EQ(dim->MakeDimension(10, DPoint{0, 0}, nullptr), 1);
    CQoDtbRecord rec;
    const long no = WriteNode(*dim, &rec);
    ASSERT_GT(no, 0);
    const char* name = "CQoDimWeldingProc";
    // Two hex digits stand for a byte, so 256 digits are the 128 bytes of the block.
    ASSERT_EQ(kBlock30.size(), 256u);
    EXPECT_EQ(BlockOf(rec, name), kBlock30);
    CQoDimWeldingProc proc;
    EXPECT_EQ(std::string(proc.GetName(&rec)), "溶接");

    // Version 10: rewritten when a figure is loaded, without an extension.
    ASSERT_EQ(DimFromHex(kBlock10).size(), 70u);
    SetBlock(&rec, name, DimFromHex(kBlock10));
    ASSERT_EQ(proc.TranslateRecord(&rec), 1);
    std::string noExtension = kBlock30;
    // The extension starts at byte 98, which is digit 196, and its eight bytes take 16 digits.
    // Translation must leave it zero and give everything else as in the current layout.
    noExtension.replace(2 * 98, 16, std::string(16, '0'));
    EXPECT_EQ(BlockOf(rec, name), noExtension);

    // Version 20 is read as it stands but without the extension; a store makes it 30.
    std::vector<std::uint8_t> v20 = DimFromHex(kBlock30);
    // Only the version byte changes; the bytes of the extension are still in the block. Reading 0
    // below therefore proves that the version decides, not the length.
    v20[8] = 20;
    SetBlock(&rec, name, v20);
    ASSERT_EQ(proc.TranslateRecord(&rec), 1);
    DimWeldAttr attr{};
    ASSERT_EQ(proc.GetExAttr(&rec, &attr), 1);
    EXPECT_EQ(attr.WeldExtension, 0.0);
    EXPECT_EQ(attr.Type, 10);
    EXPECT_EQ(attr.WeldSize, 4.0);
    ASSERT_EQ(proc.SetExAttr(&rec, &attr), 1);
    // Digits 16 to 23 are bytes 8 to 11, where the version is kept.
    EXPECT_EQ(BlockOf(rec, name).substr(16, 8), "1E000000");

    // Another version between them is not read, and marked invalid by a store.
    v20[8] = 25;
    SetBlock(&rec, name, v20);
    EXPECT_EQ(proc.GetExAttr(&rec, &attr), 0);
    // A refused read leaves version 0 in the output, so the old values of attr cannot pass for the
    // record's.
    EXPECT_EQ(attr.Settings.Version, 0);
    // The store still returns 1 here; the invalid bit in the record's attribute is what tells that
    // the block was not usable.
    EXPECT_EQ(proc.SetExAttr(&rec, &attr), 1);
    EXPECT_NE(proc.GetDimAttr(&rec) & DIMATTR_INVALID, 0u);
}

}  // namespace
