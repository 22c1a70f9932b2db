/*
 * Checks the multi-line text, the cell table and the embedded object through layout, scaling,
 * copying, hit tests and their stream records. Records are written to a memory stream, compared as
 * hex or patched in place, then read back through ReadFigureRecord, which needs the stream at
 * position 0 first. Damaged counts must end in EWexFormatError. Text sizes and cell sizes follow
 * Scale only while a TScaleTextWithFigure switch is on, so the scaling tests run both with and
 * without it.
 */
#include "cad/wexformat/model/wex_multitext.h"

#include <gtest/gtest.h>

#include "cad/wexformat/model/wex_figures.h"
#include "cad/wexformat/model/wex_math.h"
#include "cad/wexformat/model/wex_stream.h"
#include "cad/wexformat/model/wex_testing.h"
#include "cad/wexformat/model/wex_text.h"
#include "cad/wexformat/model/wex_textbox.h"

namespace tallis {
namespace {

using platform::vcl::TMemoryStream;
using testing::HexOf;

const TDataProps kProps{0, 1, 0, 1, 0, 0};
const std::string kEsc(1, kTextEscape);

// Builds a block at (0, 10) with character size 25, that is 2.5 mm. The lines start without base
// points, and LayoutLines fills these in along with Width and Height, so a bad size sequence in a
// line raises from here.
std::unique_ptr<TWexMultiText> MakeBlock(std::vector<std::string> Lines, std::uint8_t Align = 0,
                                         std::int16_t Spacing = 10) {
    TMultiTextStruct data;
    data.Size = 25;
    data.Position = MakeCood(0, 10, 0);
    data.Alignment = Align;
    data.LineSpacing = Spacing;
    std::vector<TMultiTextLine> lines;
    for (auto& l : Lines) lines.push_back({l, std::nullopt});
    auto m = std::make_unique<TWexMultiText>(kProps, data, std::move(lines));
    m->LayoutLines();
    return m;
}

TEST(WexMultiText, LayoutOfLinesSizesAndAlignment) {
    // With ey = 2.5 the first base point lies at Y 7.5, the bottom of its line. Spacing 10 is 1
    // mm, so the second lies at 10 - 2.5 - 3.5 = 4. Height counts the two line heights, 5, and
    // leaves the gap out.
    double ex = 0, ey = 0;
    ASSERT_TRUE(MeasureText("AB", 25, 25, 0, false, ex, ey));
    const auto oneOwner = MakeBlock({"AB"});
    auto& one = *oneOwner;
    TCood p;
    one.GetLinePosition(0, p);
    EXPECT_NEAR(p.X, 0, 1e-12);
    EXPECT_NEAR(p.Y, 10 - ey, 1e-12);
    EXPECT_NEAR(ey, 2.5, 1e-12);
    const auto twoOwner = MakeBlock({"AB", "CD"});
    auto& two = *twoOwner;
    TCood q;
    two.GetLinePosition(1, q);
    EXPECT_NEAR(q.Y, 10 - ey - (ey + 1), 1e-12);
    EXPECT_NEAR(two.Height, 2 * ey, 1e-12);
    EXPECT_NEAR(two.Width, ex, 1e-12);
    const auto rightOwner = MakeBlock({"AB"}, 1);
    auto& right = *rightOwner;
    right.GetLinePosition(0, q);
    // A right-aligned line ends at Position.X, here 0, so its base point lies one text width to
    // the left.
    EXPECT_NEAR(q.X, -ex, 1e-12);
    // A size sequence in the middle: the rest is measured at the new size and stays.
    const auto sizedOwner = MakeBlock({"A" + kEsc + "S50;B", "C"});
    auto& sized = *sizedOwner;
    double ex50 = 0, ey50 = 0, exA = 0;
    MeasureText("B", 50, 50, 0, false, ex50, ey50);
    MeasureText("A", 25, 25, 0, false, exA, ey);
    EXPECT_NEAR(sized.Width, exA + ex50, 1e-12);
    std::string plain;
    sized.GetPlainLine(0, plain);
    EXPECT_EQ(plain, "AB");
    // An empty line of its own height.
    const auto emptyOwner = MakeBlock({kEsc + "n40;"});
    auto& empty = *emptyOwner;
    // The n sequence gives the height in tenths of a millimetre: 40 makes 4 mm although the line
    // has no characters.
    EXPECT_NEAR(empty.Height, 4, 1e-12);
    EXPECT_THROW(MakeBlock({kEsc + "Sxx;A"}), platform::vcl::EConvertError);
    EXPECT_THROW(one.GetLinePosition(1, q), platform::vcl::EListError);
}

// With the switch off, Position.Y goes from 10 to 20 and takes the base point along, while sizes
// inside the lines stay. With it on, the numbers in the S and n sequences are rewritten as well as
// CharSize.
TEST(WexMultiText, ScaleWithAndWithoutTheSwitch) {
    const auto mOwner = MakeBlock({"A" + kEsc + "S25;B", kEsc + "n30;x"});
    auto& m = *mOwner;
    TCood before;
    m.GetLinePosition(0, before);
    m.Scale(2, 2);
    std::string line;
    m.GetLine(0, line);
    EXPECT_EQ(line, "A" + kEsc + "S25;B");
    TCood after;
    m.GetLinePosition(0, after);
    EXPECT_NEAR(after.Y - before.Y, 10, 1e-12);  // moved with the position
    {
        // The switch acts for the lifetime of this object, so the inner block limits it to one
        // Scale call.
        TScaleTextWithFigure on(true);
        m.Scale(2, 2);
    }
    m.GetLine(0, line);
    EXPECT_EQ(line, "A" + kEsc + "S50;B");
    m.GetLine(1, line);
    // A line with an n sequence is rebuilt from the scaled sequence alone, so the x that followed
    // it is not kept.
    EXPECT_EQ(line, kEsc + "n60;");
    EXPECT_EQ(m.GetCharSize(), 50);
}

// A copy starts from the whole-tenths size the block shows, as a written and read block does.
TEST(WexMultiText, CloneTakesTheRoundedSize) {
    const auto m = MakeBlock({"AB"});
    // A fraction can't be set through TMultiTextStruct, whose Size is a whole number, so the field
    // is set directly.
    m->CharSize = 37.4f;
    std::unique_ptr<TWexData> copy;
    m->Clone(copy, true, true);
    auto& c = static_cast<TWexMultiText&>(*copy);
    EXPECT_EQ(c.CharSize, 37.0f);
    TScaleTextWithFigure on(true);
    m->Scale(2, 2);
    c.Scale(2, 2);
    // The original keeps its fraction: 37.4 * 2 = 74.8, shown as 75. The copy started at 37 and
    // gives 74.
    EXPECT_EQ(m->GetCharSize(), 75);
    EXPECT_EQ(c.GetCharSize(), 74);
}

TEST(WexMultiText, RecordGolden) {
    TMultiTextStruct data;
    data.Size = 25;
    data.StyleFlags = 2;
    data.FontName = "f";
    data.Alignment = 1;
    data.LineSpacing = 10;
    // LayoutLines is not called, so Width and Height are written as 0 and the base point is the
    // one given here.
    TWexMultiText m(kProps, data, {{"A", MakeCood(1, 0, 0)}});
    TMemoryStream s;
    ASSERT_TRUE(m.WriteToStream(&s, 0));
    std::string z8 = "00 00 00 00 00 00 00 00";
    // Each byte takes three characters in the hex text, so the common part of 13 bytes is skipped.
    // Then come size 25 (19 00), StyleFlags 2 as four bytes 00 01 00 00, and the font name with a
    // length word of 2 that counts its closing zero. Six doubles follow for Position, Angle, Width
    // and Height, then alignment, spacing, the line count, and the line's text and base point.
    EXPECT_EQ(HexOf(s).substr(3 * 13), "19 00 00 01 00 00 02 00 66 00 " + z8 + " " + z8 + " " + z8 + " " + z8 + " " +
                                           z8 + " " + z8 + " 01 0a 00 01 00 02 00 41 00 00 00 00 00 00 00 f0 3f " +
                                           z8 + " " + z8);
}

TEST(WexMultiText, RecordRoundTripAndHostileCount) {
    const auto mOwner = MakeBlock({"AB", kEsc + "S30;CD"}, 2);
    auto& m = *mOwner;
    m.StyleFlags = 5;
    m.FontName = "font";
    TMemoryStream s;
    ASSERT_TRUE(m.WriteToStream(&s, 0));
    s.SetPosition(0);
    std::int32_t maxAttr = 0;
    auto back = ReadFigureRecord(&s, ftMultiText, 7, maxAttr, true);
    // The reader must stop exactly at the record's end, or the next record would be read from the
    // wrong place.
    EXPECT_EQ(s.GetPosition(), s.GetSize());
    ASSERT_TRUE(back);
    const auto& r = static_cast<const TWexMultiText&>(*back);
    EXPECT_EQ(r.GetLineCount(), 2);
    EXPECT_EQ(r.Lines[1].Text, m.Lines[1].Text);
    EXPECT_EQ(r.StyleFlags, 5);
    EXPECT_EQ(r.Alignment, 2);
    EXPECT_EQ(r.Lines[1].BasePoint->Y, m.Lines[1].BasePoint->Y);
    EXPECT_TRUE(r.HitTest(MakeCood(0.2, 9, 0), 0));
    // 65535 lines announced in a short record.
    const std::int64_t countAt = s.GetSize() - (4 + 24) - (11 + 24) - 2;
    // The line count is found from the end: two base points of 24 bytes, 15 bytes for both texts
    // with their length words and closing zeros, and the count's own 2 bytes. A change to
    // MakeBlock's lines above moves it.
    s.SetPosition(countAt);
    WriteWord(&s, 0xFFFF);
    s.SetPosition(0);
    EXPECT_THROW(ReadFigureRecord(&s, ftMultiText, 7, maxAttr, true), EWexFormatError);
}

// Two rows of three cells. Rows are indexed row first, while GetCell takes the column first, so
// rows[1][2] is GetCell(2, 1). The heights 5 + 6 equal Position.Y 11, so the table reaches down to
// Y 0.
std::unique_ptr<TWexCellTable> Table() {
    std::vector<TCellRow> rows(2, TCellRow(3));
    rows[0][0].Text = "a\r\nb";
    rows[0][0].ColSpan = 1;  // merged with its right neighbour
    rows[0][1].Shown = 0;
    rows[1][2].Borders[4] = {1, 2, 3, 0x123456};
    rows[1][2].TextSetting.Base = TCharSetBase{1, 25, 20, 2, "font", 0xFF};
    rows[1][2].CellNote = "note";
    return std::make_unique<TWexCellTable>(kProps, std::move(rows), 3, std::vector<double>{5, 6},
                                           std::vector<double>{10, 20, 30}, MakeCood(0, 11, 0), 0, 7.5);
}

TEST(WexCellTable, MergedCellsBordersAndFlagBitSeven) {
    auto owner = Table();
    TWexCellTable& t = *owner;
    EXPECT_EQ(t.GetTableWidth(), 60);
    EXPECT_EQ(t.GetTableHeight(), 11);
    // A column width outside the table is 0, whereas GetCell raises the list's index error.
    EXPECT_EQ(t.GetColWidth(3), 0);
    EXPECT_TRUE(t.HitTest(MakeCood(30, 5, 0), 0));
    EXPECT_FALSE(t.HitTest(MakeCood(30, 12, 0), 0));
    EXPECT_THROW(t.GetCell(3, 0), platform::vcl::EListError);
    TMemoryStream s;
    ASSERT_TRUE(t.WriteToStream(&s, 0));
    // The flag byte is the last of the 13 common bytes. The writer sets bit 7 itself, although the
    // initial flags passed in are 0.
    EXPECT_EQ(HexOf(s).substr(3 * 12, 2), "80");
    s.SetPosition(0);
    std::int32_t maxAttr = 0;
    auto back = ReadFigureRecord(&s, ftCellTable, 7, maxAttr, true);
    EXPECT_EQ(s.GetPosition(), s.GetSize());
    ASSERT_TRUE(back);
    auto& r = static_cast<TWexCellTable&>(*back);
    EXPECT_EQ(r.GetCell(0, 0).Text, "a\r\nb");
    EXPECT_EQ(r.GetCell(0, 0).ColSpan, 1);
    EXPECT_EQ(r.GetCell(1, 0).Shown, 0);
    EXPECT_EQ(r.GetCell(2, 1).Borders[4].Color, 0x123456);
    EXPECT_EQ(r.GetCell(2, 1).CellNote, "note");
    EXPECT_EQ(r.GetRowHeight(1), 6);
    EXPECT_EQ(r.TableValue, 7.5);
    // Without bit 7 no Shown or spans are stored: every cell is shown, without spans.
    std::vector<TCellRow> one(1, TCellRow(1));
    // Both values differ from the defaults, so reading 1 and -1 later shows that the reader filled
    // them in.
    one[0][0].Shown = 0;
    one[0][0].ColSpan = 3;
    TWexCellTable single(kProps, std::move(one), 1, {4}, {8}, {}, 0, 0);
    TMemoryStream w;
    ASSERT_TRUE(single.WriteToStream(&w, 0));
    std::string hex = HexOf(w);
    // The last byte has no space after it, hence the + 1.
    const std::size_t bytes = (hex.size() + 1) / 3;
    hex.replace(3 * 12, 2, "00");
    // The final 16 bytes are one row height and one column width. The 9 before them are Shown (1)
    // and the two spans (4 each).
    hex.erase(3 * (bytes - 16 - 9), 3 * 9);  // the cell's Shown and spans, before the sizes
    TMemoryStream old;
    testing::LoadHex(old, hex);
    back = ReadFigureRecord(&old, ftCellTable, 7, maxAttr, true);
    EXPECT_EQ(old.GetPosition(), old.GetSize());
    ASSERT_TRUE(back);
    auto& o = static_cast<TWexCellTable&>(*back);
    EXPECT_EQ(o.GetCell(0, 0).Shown, 1);
    EXPECT_EQ(o.GetCell(0, 0).ColSpan, -1);
    EXPECT_EQ(o.GetCell(0, 0).RowSpan, -1);
    EXPECT_EQ(o.GetColWidth(0), 8);
    // Counts beyond the bytes are refused.
    s.SetPosition(13 + 40);
    // The counts follow the 13 common bytes and 40 bytes for Position, Angle and TableValue. Both
    // are set to 65535, far more cells than the remaining bytes could hold.
    WriteWord(&s, 0xFFFF);
    WriteWord(&s, 0xFFFF);
    s.SetPosition(0);
    EXPECT_THROW(ReadFigureRecord(&s, ftCellTable, 7, maxAttr, true), EWexFormatError);
}

TEST(WexCellTable, ScaleAndDeleteRow) {
    auto owner = Table();
    TWexCellTable& t = *owner;
    {
        TScaleTextWithFigure on(true);
        t.Scale(2, 3);
    }
    // The later values follow the axis factors: row height 5 * 3 = 15, column width 30 * 2 = 60,
    // Position.Y 11 * 3 = 33.
    EXPECT_EQ(t.GetCell(2, 1).TextSetting.Base.Height, 50);
    EXPECT_EQ(t.GetCell(2, 1).TextSetting.Base.Width, 50);
    EXPECT_EQ(t.GetRowHeight(0), 15);
    EXPECT_EQ(t.GetColWidth(2), 60);
    EXPECT_EQ(t.Position.Y, 33);
    t.Scale(2, 1);  // off: only the position
    EXPECT_EQ(t.GetColWidth(2), 60);
    EXPECT_EQ(t.Position.X, 0);
    t.DeleteRow(0);
    EXPECT_EQ(t.GetRowCount(), 1);
    // The row's height goes with its cells, so the former second row is now row 0 with 6 * 3 = 18.
    EXPECT_EQ(t.GetRowHeight(0), 18);
    EXPECT_THROW(t.DeleteRow(1), platform::vcl::EListError);
}

TEST(WexOleObject, ReadingFailsAndMovingDoesNotTurn) {
    TBoundsRect b{MakeCood(0, 10, 0), MakeCood(10, 0, 0)};
    TWexOleObject o(kProps, b);
    // Only the shift applies: the corner (0, 10) goes to (5, 10) whatever the angle, and the box
    // then spans X 5 to 15.
    o.RotateMove(MakeCood(0, 0, 0), 5, 0, kPi2);
    EXPECT_EQ(o.Bounds.TopLeft.X, 5);
    EXPECT_EQ(o.Bounds.TopLeft.Y, 10);
    EXPECT_TRUE(o.HitTest(MakeCood(7, 5, 0), 0));
    TMemoryStream s;
    EXPECT_FALSE(o.WriteToStream(&s, 0));
    EXPECT_EQ(s.GetSize(), 0);
    testing::LoadHex(s, "00 00 01 01 00 00 00 00 ff ff ff ff 00 10 00 00 00 10 00 00 00 d0 cf 11 e0");
    std::int32_t maxAttr = 0;
    // The exception is caught by hand because its message is checked too; FAIL is reached only
    // when nothing was raised.
    try {
        ReadFigureRecord(&s, ftOleObj, 7, maxAttr, true);
        FAIL();
    } catch (const EWexFormatError& e) {
        EXPECT_STREQ(e.what(), "埋め込みオブジェクト（OLE）は読み込めません");
    }
}

}  // namespace
}  // namespace tallis
