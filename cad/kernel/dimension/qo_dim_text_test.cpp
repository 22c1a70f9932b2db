/*
 * Checks the text part of a dimension, from forming a string out of a value and splitting it again
 * to writing it into a database and reading it back. A text holds a value with its kind, a prefix
 * and suffix, and copies of the format and scale; those copies serve when it has no parent node,
 * and ApplyDimInfo renews the format from the node's setting. The fixture binds texts to hand-made
 * records or writes them through a node, which must happen before their element numbers are used.
 * A separate check covers the parameter text and its fallback scale.
 */
#include "cad/kernel/dimension/qo_dim_text.h"

#include <gtest/gtest.h>

#include <cstring>

#include "cad/kernel/dimension/qo_dim_text_proc.h"
#include "cad/kernel/dimension/qo_dim_text_testing.h"
#include "cad/kernel/dimension/qo_dimension.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/edit/qo_edit_testing.h"

namespace {

// The setting of a new figure, as far as the texts read it.
DimInfo DefaultInfo() {
    DimInfo info{};
    info.CharInfo.Height = 8.0;
    info.CharInfo.Width = 6.0;
    info.CharInfo.LineSpace = 1.0;
    info.Fpunder = 2;
    info.DigitsZero = 2;
    info.TextGapL = 9.0;
    info.Attr = 5;
    // Entry 0 is the minutes mark and entry 1 the seconds mark in angle strings.
    info.AngleUnit[0][0] = '\'';
    info.AngleUnit[1][0] = '"';
    return info;
}

// Seconds are rounded to whole numbers, and a result of 60 must run on through the minutes into
// the degrees. One third matters because the minutes can come out just under 20 in floating point;
// cutting them off would give 19.
TEST(DimText, DegreesMinutesSeconds) {
    struct Case {
        double degrees;
        const char* text;
    } cases[] = {
        {30.5, "30:30'0\""},
        {45.5, "45:30'0\""},
        {10.25, "10:15'0\""},
        {-30.5, "-30:30'0\""},
        {-0.5, "-0:30'0\""},           // the whole degrees carry no sign of their own
        {0.5, "0:30'0\""},
        {12.999999, "13:0'0\""},        // 59.9964 seconds carry into the degrees
        {-12.999999, "-13:0'0\""},
        {1.0 / 3.0, "0:20'0\""},
    };
    for (const Case& c : cases) {
        CString out;
        CQoDimText::DoubleToString60(c.degrees, out);
        EXPECT_STREQ(out, c.text) << c.degrees;
    }
}

TEST(DimText, ValuesFormattedWithTheSetting) {
    DimInfo dms = DefaultInfo();
    dms.Attr |= DIMINFO_DMS;
    // Here the degree mark replaces the colon that DoubleToString60 writes.
    EXPECT_STREQ(CQoDimText::DimValueToString(45.5, kDimTextAngle, dms), "45\xDF" "30'0\"");
    DimInfo oneDecimal = DefaultInfo();
    oneDecimal.Fpunder = 1;
    oneDecimal.DigitsZero = 0;
    EXPECT_STREQ(CQoDimText::DimValueToString(45.5, kDimTextAngle, oneDecimal), "45.5\xDF");
    // A mark in the setting takes the place of the \xDF byte.
    std::memcpy(oneDecimal.DegreeMark, "deg", 3);
    EXPECT_STREQ(CQoDimText::DimValueToString(45.5, kDimTextAngle, oneDecimal), "45.5deg");
    EXPECT_STREQ(CQoDimText::DimValueToString(12.5, kDimTextLength, DefaultInfo()), "12.50");
    // Whole numbers are not formatted by this function and give an empty string; they go through
    // the int overload of MakeDimString.
    EXPECT_STREQ(CQoDimText::DimValueToString(12.5, kDimTextWhole, DefaultInfo()), "");
}

TEST(DimText, OwnCopiesFormatATextWithoutParent) {
    CQoDimText text;
    text.SetFormat(2, 0, DIMINFO_CUTZERO);
    text.SetDimScale(2.0);
    // The scale is applied before formatting, so 10 becomes 20, and DIMINFO_CUTZERO drops the two
    // zero decimals.
    EXPECT_STREQ(text.MakeDimString(10.0, 0.0, "", ""), "20");
    text.SetDimScale(0.0);  // ignored
    text.SetDimScale(-1.0);
    EXPECT_DOUBLE_EQ(text.GetDimScale(), 2.0);
    EXPECT_STREQ(text.MakeDimString(3.0, 4.0, "L=", "mm"), "L=10mm");
    // The string shows the scaled length, 5 times 2, but the value kept is the unscaled hypot(3,
    // 4).
    EXPECT_DOUBLE_EQ(text.GetValue(), 5.0);
    EXPECT_STREQ(text.MakeDimString(7, "(", ")"), "(7)");
    // The overload called sets the kind: an int makes a whole number, a string a fixed text.
    EXPECT_EQ(text.GetType(), kDimTextWhole);
    EXPECT_STREQ(text.GetBindString(), "(7)");
    EXPECT_STREQ(text.MakeDimString("ABC", nullptr, "x"), "ABCx");
    EXPECT_EQ(text.GetType(), kDimTextFixed);
    EXPECT_STREQ(text.MakeDimString("ABC", nullptr, nullptr), "ABC");
    EXPECT_STREQ(text.GetBindString(), "ABC");  // no affixes: the value alone
}

// Gives each test a figure with its own database. Bind makes a text from a record in memory only,
// so tests using nothing else do not touch the database.
class DimTextRecord : public ::testing::Test {
protected:
    void SetUp() override { no = fig.dtbCtrl.Create("STANDARD DTB"); }

    // A text part bound to a text record with the given string and block lengths.
    void Bind(CQoDimText& text, const char* string, DimTextAttr attr) {
        CQoDtbRecord rec;
        rec.SetEtype(kEtypeChar);
        ChrInfo info{};
        info.Height = 8.0;
        info.Width = 6.0;
        DPoint base{0, 0};
        rec.SetDtChar(&base, &info, 0);
        rec.SetDtCharString(string);
        rec.SetFig(&fig);
        rec.SetEntityProc("CQoDimTextProc", &attr, sizeof attr);
        // The text gets its figure before it takes over the record.
        text.Init(&fig);
        ASSERT_EQ(text.SetDtbRecord(rec), 1);
    }

    CTestEditFig fig;
    int no = -1;
};

TEST_F(DimTextRecord, SplitsTheStringByTheStoredLengths) {
    CQoDimText text;
    Bind(text, "R10.5mm", DimTextBlock(kDimTextAngle, 10.5, 1, 2));
    EXPECT_STREQ(text.GetPrefix(), "R");
    // Argument 1 asks for the value alone and 0 for the string with its affixes. Of the seven
    // bytes, 1 and 2 go to the affixes, which leaves the four of "10.5".
    EXPECT_STREQ(text.GetDimString(1), "10.5");
    EXPECT_STREQ(text.GetSuffix(), "mm");
    int p = 0;
    int s = 0;
    EXPECT_STREQ(text.GetDimString(&p, &s), "R10.5mm");
    EXPECT_EQ(p, 1);
    EXPECT_EQ(s, 2);

    // Lengths that cover the whole string leave it whole as value text.
    DimTextAttr fixed = DimTextBlock(kDimTextFixed, 0.0, 3, 2);
    CQoDimText whole;
    // The lengths 3 + 2 exceed the four bytes of the string, so no value would be left between
    // them.
    Bind(whole, "abcd", fixed);
    EXPECT_STREQ(whole.GetPrefix(), "");
    EXPECT_STREQ(whole.GetDimString(1), "abcd");
}

TEST_F(DimTextRecord, EditingAnAffixKeepsTheValueKind) {
    CQoDimText text;
    Bind(text, "(7)", DimTextBlock(kDimTextWhole, 7.9, 1, 1));
    // A whole number is cut off, not rounded: the stored 7.9 reads as 7.
    EXPECT_EQ(text.GetValue(), 7.0);
    ASSERT_EQ(text.ModifySuffix(" pcs"), 1);
    EXPECT_EQ(text.GetType(), kDimTextWhole);
    // Only the suffix is exchanged, so the opening bracket stays until the prefix is changed too.
    EXPECT_STREQ(text.GetDimString(0), "(7 pcs");
    ASSERT_EQ(text.ModifyPrefix("n="), 1);
    EXPECT_STREQ(text.GetDimString(0), "n=7 pcs");
}

TEST_F(DimTextRecord, SingleArrowTextKeepsItsScaleThroughTheDatabase) {
    CQoDimension node(&fig);
    auto* text = new CQoDimText(&fig);
    text->SetText(DPoint{0, 0}, 0, 0, 0.0, "", DIMATTR_TEXT | DIMATTR_SARROW);
    text->SetFormat(2, 0, 1 | DIMINFO_CUTZERO);
    text->SetDimScale(2.0);
    ASSERT_EQ(text->ModifyDimString(10.0, 0.0, "", ""), 1);
    node.AddEntTail(text, 0);
    ASSERT_GT(node.Write(&fig.dtbCtrl, no, 0), 0);
    CQoDtbRecord stored;
    ASSERT_GE(fig.dtbCtrl.Read(no, text->GetElemNo(), &stored), 0);
    std::uint32_t size = 0;
    // The scale travels beside the block as a separate 8-byte double. Without it a text read back
    // could not scale its value again.
    const void* scale = stored.GetSubExAttr(kDimTextDimScaleName, &size);
    ASSERT_NE(scale, nullptr);
    ASSERT_EQ(size, 8u);
    const std::uint8_t two[8] = {0, 0, 0, 0, 0, 0, 0, 0x40};  // 2.0
    EXPECT_EQ(std::memcmp(scale, two, 8), 0);
    EXPECT_EQ(stored.GetCondition() & DIMCOND_PARTSIDE, DIMCOND_PARTSIDE);
    CString string;
    stored.GetDtCharString(string);
    EXPECT_STREQ(string, "20");

    CQoDimText back;
    back.Init(&fig);
    ASSERT_GE(back.Read(&fig.dtbCtrl, no, text->GetElemNo()), 0);
    EXPECT_DOUBLE_EQ(back.GetDimScale(), 2.0);
    // The value is given unscaled again, so "20" proves that the scale read from the database is
    // in use.
    EXPECT_STREQ(back.MakeDimString(10.0, 0.0, "", ""), "20");
}

TEST_F(DimTextRecord, SettingChangeReformatsOnlyFollowingTexts) {
    CQoDimension node(&fig);
    DimInfo info = DefaultInfo();
    node.SetDimInfo(&info);
    auto* following = new CQoDimText(&fig);
    auto* fixedOne = new CQoDimText(&fig);
    Bind(*following, "12.50", DimTextBlock(kDimTextAngle, 12.5, 0, 0));
    DimTextAttr noFollow = DimTextBlock(kDimTextAngle, 12.5, 0, 0);
    noFollow.Attr = 0;
    Bind(*fixedOne, "12.50", noFollow);
    // The formats differ only in bit 1 of the flags, which decides whether a text follows the
    // setting.
    following->SetFormat(2, 2, 5);
    fixedOne->SetFormat(2, 2, 4);
    node.AddEntTail(following, 0);
    node.AddEntTail(fixedOne, 0);

    info.Fpunder = 1;
    info.DigitsZero = 1;
    node.SetDimInfo(&info);
    // ApplyDimInfo makes the text take up the node's new setting. The following text is formed
    // again from 12.5 with one decimal and, being an angle, gains the degree mark. The other keeps
    // its string and becomes a fixed text, so its value no longer drives it.
    following->ApplyDimInfo();
    fixedOne->ApplyDimInfo();
    EXPECT_STREQ(following->GetDimString(0), "12.5\xDF");
    EXPECT_EQ(following->GetFpunder(), 1);
    EXPECT_EQ(fixedOne->GetType(), kDimTextFixed);
    EXPECT_STREQ(fixedOne->GetDimString(0), "12.50");
}

TEST(DimParamText, ValuesAndScales) {
    CQoDimParamText param;
    EXPECT_EQ(param.IsValid(), 0);
    EXPECT_EQ(param.GetDimValue(nullptr), 0.0);
    param.SetText("10", "R", nullptr);
    EXPECT_STREQ(param.GetDimText(0), "R10");
    // The negative scale is not accepted as valid and GetDimScale falls back to 1, while the value
    // is still the hypot of the two parts.
    param.SetDimValue(DSize{3.0, 4.0}, -2.0);
    DSize size{};
    EXPECT_DOUBLE_EQ(param.GetDimValue(&size), 5.0);
    EXPECT_EQ(param.IsValidDimScale(), 0);
    EXPECT_DOUBLE_EQ(param.GetDimScale(), 1.0);
    param.SetDimScale(1.5);
    EXPECT_DOUBLE_EQ(param.GetDimScale(), 1.5);
}

}  // namespace

namespace {

// Moving end 1 by (5, 0) takes the line from length 10 to 15, and the text is formed again from
// that.
TEST_F(DimTextRecord, FollowsAParametricMoveOfItsLine) {
    CQoDimension node(&fig);
    auto* text = new CQoDimText(&fig);
    text->SetText(DPoint{5, 1}, 0, 0, 0.0, "", DIMATTR_TEXT);
    text->SetFormat(0, 0, 1);
    text->ModifyDimString(10.0, 0.0, "", "");
    node.AddEntTail(text, 0);
    ASSERT_GT(node.Write(&fig.dtbCtrl, no, 0), 0);

    DimParmParam move{};
    move.End = 1;
    move.Offset = DPoint{5, 0};
    move.Line = DtLine{{0, 0}, {10, 0}};
    move.Flags = 2;
    ASSERT_GT(text->FollowParmMove(move, 0), 0);
    EXPECT_STREQ(text->GetDimString(0), "15");

    // A leader's last segment turned up by 45 degrees carries the text to its end.
    move.Offset = DPoint{0, 10};
    // The line in move is still the original one, so its end goes from (10, 0) to (10, 10), not
    // from the place reached before. The slope is then atan(10 / 10), 45 degrees.
    ASSERT_GT(text->FollowParmMove(move, 1), 0);
    CQoDtbRecord stored;
    // There is no second Write in between: FollowParmMove has to update the stored record itself.
    ASSERT_GE(fig.dtbCtrl.Read(no, text->GetElemNo(), &stored), 0);
    const DtbRecChar* chr = stored.RefDtbRecChar();
    EXPECT_NEAR(chr->Info.Slope, 45.0, 1e-9);
    EXPECT_NEAR(chr->Base.x, 10.0, 1e-9);
    EXPECT_NEAR(chr->Base.y, 10.0, 1e-9);
    EXPECT_EQ(chr->Info.Attr.Hbase, 2);
}

}  // namespace

namespace {

TEST_F(DimTextRecord, ANodeReadsItsTextBackAsATextPart) {
    CQoDimension node(&fig);
    auto* line = new CQoDimEntity(&fig);
    line->SetLine(DPoint{0, 0}, DPoint{10, 0}, DIMATTR_DIM);
    auto* text = new CQoDimText(&fig);
    text->SetText(DPoint{5, 1}, 0, 0, 0.0, "", DIMATTR_TEXT);
    text->SetFormat(1, 1, 1);
    text->ModifyDimString(10.0, 0.0, "L", "mm");
    // The text is added before the line on purpose, so that the order of the element numbers shows
    // the sorting done by Write.
    node.AddEntTail(text, 0);
    node.AddEntTail(line, 0);
    node.SetDimAttr(DIMATTR_DIMENSION);
    const int elem = node.Write(&fig.dtbCtrl, no, 0);
    ASSERT_GT(elem, 0);
    EXPECT_LT(line->GetElemNo(), text->GetElemNo());  // texts are written last

    CQoDimension back(&fig);
    ASSERT_GE(back.Read(&fig.dtbCtrl, no, static_cast<unsigned long>(elem)), 0);
    // The cast succeeds only if reading has made a real text part again and not a general entity.
    auto* read = dynamic_cast<CQoDimText*>(back.FindDimText());
    ASSERT_NE(read, nullptr);
    EXPECT_STREQ(read->GetPrefix(), "L");
    // The stored string "L10.0mm" is split by the lengths 1 and 2 from the block.
    EXPECT_STREQ(read->GetDimString(1), "10.0");
    EXPECT_STREQ(read->GetSuffix(), "mm");
    EXPECT_EQ(read->GetType(), kDimTextLength);
    EXPECT_DOUBLE_EQ(read->GetValueX(), 10.0);
}

}  // namespace
