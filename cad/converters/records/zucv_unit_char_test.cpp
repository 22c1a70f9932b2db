// Unit texts: digits raised at half height, litre signs drawn, the four-column form, and
// extra texts at the corners of a text, all under the group node that takes the text's
// place.
#include "cad/converters/records/zucv_unit_char.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cad/converters/records/records_testing.h"
#include "cad/converters/records/zucv_char_rec.h"
#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/model/zucv_model.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/figure/qo_font_style.h"

namespace {

// What the tests compare of a written text, gathered by Texts from a record.
struct Written {
    std::string text;
    DPoint base;
    double height;
};

// Holds a figure with one sheet and its database, in which each test stores a source text,
// resolves it and inspects the children of the unit node.
class UnitTexts : public ::testing::Test {
protected:
    void SetUp() override {
        sheet = ZuCvSheetCtrl(&fig)->Add("平面図");
        dtb = ZuCvSheetCtrl(&fig)->SheetNoToDtbNo(sheet);
        ASSERT_GE(dtb, 0);
        // A zeroed placement has zoom 0, so 1 is set to make placement and layout coordinates
        // agree; the expected positions below can then be read directly.
        place.Zoom = {1, 1};
    }
    // A text of height 4 at (10, 20) on the sheet, read back.
    CZuCvCharRec Stored(const char* string, int vbase = 0) {
        CZuCvCharRec rec;
        rec.InitZuCvRecord();
        const DPoint base{10, 20};
        ChrInfo info{};
        info.Height = 4;
        info.Width = 4;
        info.Attr.Vbase = static_cast<std::uint8_t>(vbase);
        rec.SetDtChar(&base, &info, 0);
        rec.SetDtCharString(string);
        // The final 2 is the layer that the litre sign and the extra texts are later expected to
        // have taken over from this text.
        return records_testing::StoredOnSheet(ctrl, sheet, dtb, rec, 2);
    }
    // Resolves the text; the unit node's children.
    std::vector<CZuCvRecord> Resolve(CZuCvCharRec& text, int flag, long* result, bool columns = false) {
        // The node is the first record that WriteUnit writes, so its number is the next one after
        // the present count. It has to be taken before the call; the name check below confirms
        // that it was the right record.
        const std::uint32_t node = static_cast<std::uint32_t>(ctrl.GetRecordCount(dtb) + 1);
        CZuCvUnitCharCtrl unit;
        // The control keeps a bare pointer, so the text must outlive the control.
        unit.SetDtRecord(&text);
        CQoDtb* target = ctrl.GetPtr(dtb);
        *result = columns ? unit.WriteUnit80(&fig, target, &place) : unit.WriteUnit(&fig, target, &place, flag);
        CZuCvRecord n;
        EXPECT_GE(ctrl.Read(dtb, node, &n), 0);
        EXPECT_EQ(std::string(n.GetDtNode()), "BaseModule::Group::単位");
        return records_testing::LiveChildren(ctrl, dtb, node);
    }
    static std::vector<Written> Texts(const std::vector<CZuCvRecord>& children) {
        std::vector<Written> out;
        for (const CZuCvRecord& c : children) {
            // Litre signs are curves and are passed over, so the size of this list can be smaller
            // than the number of children.
            if (!c.IsCharType()) continue;
            CString s;
            c.GetDtCharString(s);
            DPoint base{};
            ChrInfo info{};
            int style = 0;
            c.GetDtChar(&base, &info, &style);
            out.push_back({s.GetString(), base, info.Height});
        }
        return out;
    }

    CZuCvFig fig;
    // Initialised from fig, which therefore has to be declared before it.
    CZuCvDtbCtrl& ctrl = *fig.GetZuCvDtbCtrl();
    int sheet = 0;
    int dtb = -1;
    ArrangeParam place{};
};

// The raised string is as long as the main one and starts at the same base, and its spaces carry
// the digits to their columns. Height 4 makes the shifts 2, 1 and 0 for bottom, middle and top.
// The last two cases differ in the flag alone: with it, "10" stays in the main text.
TEST_F(UnitTexts, DigitsAreRaisedAtHalfHeight) {
    const struct {
        const char* text;
        int vbase, flag;
        const char *main, *raised;
        double up;
    } cases[] = {
        {"m2", 0, 0, "m ", " 2", 2},         // bottom: half the height
        {"m2", 1, 0, "m ", " 2", 1},         // middle: a quarter
        {"m2", 2, 0, "m ", " 2", 0},         // top: stays
        {"10m3", 0, 1, "10m ", "   3", 2},  // flag: only the final digit
        {"10m3", 0, 0, "  m ", "10 3", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " " << c.vbase << " " << c.flag);
        CZuCvCharRec text = Stored(c.text, c.vbase);
        long result = 0;
        const auto texts = Texts(Resolve(text, c.flag, &result));
        // The main text is written before the raised one, so the children can be checked by
        // position. The ASSERT guards the indexing that follows.
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[0].text, c.main);
        EXPECT_EQ(texts[0].height, 4);
        EXPECT_EQ(texts[1].text, c.raised);
        EXPECT_EQ(texts[1].height, 2);
        // The base moves across the line and not along it, so x stays at 10.
        EXPECT_NEAR(texts[1].base.x, 10, 1e-9);
        EXPECT_NEAR(texts[1].base.y, 20 + c.up, 1e-9);
        EXPECT_GT(result, 0);
    }
}

TEST_F(UnitTexts, RaisedDigitsLoseTheUnderline) {
    CQoFontStyle underlined;
    underlined.SetUnderLine(1);
    // Style 7 is set up before the text uses it, so that the lookup of the raised digits' style
    // finds an underlined one.
    ASSERT_GE(fig.GetFontStyleCtrl()->Add(underlined, 7), 0);
    CZuCvCharRec text = Stored("m2");
    DPoint base{};
    ChrInfo info{};
    int style = 0;
    text.GetDtChar(&base, &info, &style);
    info.Attr.FontNo = 7;
    text.SetDtChar(&base, &info, style);
    long result = 0;
    const auto children = Resolve(text, 0, &result);
    ASSERT_EQ(children.size(), 2u);
    children[0].GetDtChar(&base, &info, &style);
    EXPECT_EQ(info.Attr.FontNo, 7);  // the main text keeps its style
    children[1].GetDtChar(&base, &info, &style);
    // The plain style gets a number of its own, and style 7 is left underlined for the main text.
    // The number is then used to look the new style up.
    ASSERT_NE(info.Attr.FontNo, 7);
    const CQoFontStyle* raised = fig.GetFontStyleCtrl()->GetStyle(info.Attr.FontNo);
    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(raised->IsUnderLine(), 0);
}

// The full-width "ｍ" and the two characters before it are double-byte, so nothing is raised or
// drawn. The copy is the node's single child and its number is the result.
TEST_F(UnitTexts, TextsWithoutSpecialCharactersAreWrittenUnchanged) {
    CZuCvCharRec text = Stored("平米ｍ");
    long result = 0;
    const auto children = Resolve(text, 0, &result);
    const auto texts = Texts(children);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "平米ｍ");
    EXPECT_EQ(static_cast<long>(children[0].GetElemNo()), result);
}

TEST_F(UnitTexts, ALitreSignIsDrawnAsACurve) {
    CZuCvCharRec text = Stored("l");
    long result = 0;
    const auto children = Resolve(text, 0, &result);
    // Here 1 means that a sign was drawn; it is not a record number.
    EXPECT_EQ(result, 1);
    // The main string is one space, and a blank main text is not written.
    EXPECT_TRUE(Texts(children).empty());
    ASSERT_EQ(children.size(), 1u);
    const CZuCvRecord& sign = children[0];
    EXPECT_EQ(sign.GetZuCvDataType(), 4);
    EXPECT_EQ(sign.GetLayNo(), 2u);
    CDtPolyLine outline;
    ASSERT_TRUE(sign.GetDtPolyLine(&outline));
    EXPECT_TRUE(outline.IsApprox());
    // The outline has 20 curve segments, so it needs more points than one for each of them.
    ASSERT_GT(outline.GetCount(), 20);
    // Inside the character's cell (4 wide from x 10, 4 high from y 20), from its first
    // point round to it again.
    for (int i = 0; i < outline.GetCount(); ++i) {
        // With height 4 the sign is 3.4 high and starts 0.6 above the cell's bottom, so its design
        // box reaches from y 20.6 to 24. Across, it begins 0.52 into the cell and ends at 3.48.
        DPoint q{};
        outline.GetPoint(i, &q);
        EXPECT_GE(q.x, 10);
        EXPECT_LE(q.x, 14);
        EXPECT_GE(q.y, 20);
        EXPECT_LE(q.y, 24);
    }
    DPoint first{}, last{};
    outline.GetPoint(0, &first);
    outline.GetPoint(outline.GetCount() - 1, &last);
    // The first and last points of the design outline are the same, so the drawn curve must close
    // within rounding.
    EXPECT_NEAR(first.x, last.x, 1e-9);
    EXPECT_NEAR(first.y, last.y, 1e-9);

    // With other characters the litre sign sits among them: "ml" writes "m " and a sign.
    CZuCvCharRec ml = Stored("ml");
    const auto mixed = Resolve(ml, 0, &result);
    EXPECT_EQ(result, 1);
    ASSERT_EQ(Texts(mixed).size(), 1u);
    EXPECT_EQ(Texts(mixed)[0].text, "m ");
    EXPECT_EQ(mixed.size(), 2u);
}

// Each part is a quarter of the string's bytes. "xxAB  CD" splits into "xx", "AB", two spaces and
// "CD": the blank third part is left out and the fourth is written at 20 + 4 = 24. In "xxABCDEF"
// the third part has no space for the fourth to stand over, so "EF" is not written.
TEST_F(UnitTexts, FourColumnsKeepTheSecondAndLowerOrRaiseTheOthers) {
    const struct {
        const char* text;
        std::vector<std::string> written;
        std::vector<double> ys;
    } cases[] = {
        {"xxABCDEF", {"AB", "CD"}, {20, 20}},       // third written at the base (bottom)
        {"xxAB  CD", {"AB", "CD"}, {20, 24}},       // fourth raised by the full height
        {"xxABC  D", {"AB", "C ", " D"}, {20, 20, 24}},
        {"xxABCDEFG", {"AB", "CD"}, {20, 20}},      // n = 9 / 4 = 2
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CZuCvCharRec text = Stored(c.text);
        long result = 0;
        // Column mode does not look at the flag; 0 is just a filler.
        const auto children = Resolve(text, 0, &result, true);
        const auto texts = Texts(children);
        ASSERT_EQ(texts.size(), c.written.size());
        for (std::size_t i = 0; i < texts.size(); ++i) {
            EXPECT_EQ(texts[i].text, c.written[i]);
            // The first written text is the main one at full height, and the lowered and raised
            // parts have half of it.
            EXPECT_EQ(texts[i].height, i == 0 ? 4 : 2);
            EXPECT_NEAR(texts[i].base.y, c.ys[i], 1e-9);
        }
        // The result is the number of the main text, however many other parts were written.
        EXPECT_EQ(result, static_cast<long>(children[0].GetElemNo()));
    }
}

TEST_F(UnitTexts, TheNodeTakesTheTextsPlaceInItsFather) {
    std::uint32_t group = 0;
    const int opened = ctrl.WriteNodeBegin(dtb, "BaseModule::Group::outer", 0, &group);
    CZuCvCharRec text = Stored("m2");
    // The group is closed before the text is resolved, so the unit node can get into it only
    // through the link made at the end of WriteUnit.
    ctrl.WriteNodeEnd(dtb, opened);
    long result = 0;
    Resolve(text, 0, &result);
    const auto inGroup = records_testing::LiveChildren(ctrl, dtb, group);
    // The source text is still in the group, with the unit node right behind it.
    ASSERT_EQ(inGroup.size(), 2u);
    EXPECT_EQ(inGroup[0].GetElemNo(), text.GetElemNo());
    EXPECT_EQ(std::string(inGroup[1].GetDtNode()), "BaseModule::Group::単位");
}

TEST_F(UnitTexts, PrefixesAtTheCornersOfTheBox) {
    CZuCvCharRec text = Stored("AB");
    DRect box{};
    // The text has slope 0 and the placement changes nothing, so the corners of this box are the
    // expected bases without any turning.
    ASSERT_EQ(text.GetZuCvCharMaxRect(&box, 0), 1);
    // Types 0 to 3 go round the four corners at half height; 4 and 5 repeat the two bottom corners
    // at full height. Left corners go with Hbase 2 and right ones with 0, top corners with Vbase 2
    // and bottom ones with 0.
    const struct {
        int type;
        DPoint corner;
        int vbase, hbase;
        double height;
    } cases[] = {
        {0, {box.Min.x, box.Min.y}, 0, 2, 2}, {1, {box.Min.x, box.Max.y}, 2, 2, 2}, {2, {box.Max.x, box.Max.y}, 2, 0, 2},
        {3, {box.Max.x, box.Min.y}, 0, 0, 2}, {4, {box.Min.x, box.Min.y}, 0, 2, 4}, {5, {box.Max.x, box.Min.y}, 0, 0, 4},
    };
    CZuCvUnitCharCtrl unit;
    unit.SetDtRecord(&text);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // The source text is worked on through copies, so one control can write all six extras and
        // the box measured above stays valid.
        const long no = unit.WritePrefix(&fig, ctrl.GetPtr(dtb), &place, "約", c.type);
        ASSERT_GT(no, 0);
        CZuCvCharRec extra;
        ASSERT_GE(ctrl.Read(dtb, static_cast<std::uint32_t>(no), &extra), 0);
        DPoint base{};
        ChrInfo info{};
        int style = 0;
        extra.GetDtChar(&base, &info, &style);
        EXPECT_NEAR(base.x, c.corner.x, 1e-9);
        EXPECT_NEAR(base.y, c.corner.y, 1e-9);
        EXPECT_EQ(info.Attr.Vbase, c.vbase);
        EXPECT_EQ(info.Attr.Hbase, c.hbase);
        EXPECT_EQ(info.Height, c.height);
        EXPECT_EQ(info.LineSpace, 0);
        // The layer is taken from the source text, although the extra text is a newly made record.
        EXPECT_EQ(extra.GetLayNo(), 2u);
    }
    // Two of the refusals: a null extra text here, and below a source text whose string is empty.
    // Both give 0.
    EXPECT_EQ(unit.WritePrefix(&fig, ctrl.GetPtr(dtb), &place, nullptr, 0), 0);
    CZuCvCharRec empty = Stored("");
    unit.SetDtRecord(&empty);
    EXPECT_EQ(unit.WritePrefix(&fig, ctrl.GetPtr(dtb), &place, "約", 0), 0);
}

}  // namespace
