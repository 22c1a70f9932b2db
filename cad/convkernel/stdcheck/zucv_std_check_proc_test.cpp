// The shared routines of the standard-check processes, driven through small check
// processes of the tests' own.
#include "cad/convkernel/stdcheck/zucv_std_check_proc.h"

#include <gtest/gtest.h>

#include "cad/convkernel/drawing/zucv_layer.h"
#include "cad/convkernel/stdcheck/zucv_std_check_testing.h"
#include "cad/convkernel/stdcheck/zucv_std_manager.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_line_style.h"

#include "cad/convkernel/stdcheck/zucv_std_check_testing_procs.h"

namespace {

using namespace std_check_testing;

// A line or text record written to the layout paper of a prepared drawing.
class StdCheckProcTest : public ::testing::Test {
protected:
    void SetUp() override {
        // PrepareFig initialises the drawing, so it comes before the database lookup below and
        // before any record is written. The layer then allows one colour, white, and one line
        // style, and SetInit(1) turns the line and text checks on. Line widths and font sizes are
        // not attached here; the tests that need them do so themselves.
        PrepareFig(fig);
        paper = fig.GetZuCvDtbCtrl()->FindName("STANDARD DTB");
        layer.GetStdLayerColorList()->GetStdLayerColor(layer.GetStdLayerColorList()->Add())->SetAllColor(0xFFFFFF);
        layer.GetStdLayerLineStyleList()->GetStdLayerLineStyle(layer.GetStdLayerLineStyleList()->Add())->SetLineStyle(1);
        set.SetInit(1);
        group.SetStdLayerInfo(&layer);
        group.SetStdCheckSet(&set);
        group.SetStdErrorKind(&kind);
        group.SetStdPlanCheckInfo(&plan);
        group.SetStdAutoAmendSet(&amend);
    }
    // Writes a line and reads it straight back, so that the checks see a stored record with its
    // element number. The returned pointer is to the fixture's rec, which the next call of Line or
    // Text overwrites. Pen comes before colour here but after it in WriteLine, and both are ints,
    // so a mix-up would still compile.
    CQoDtbRecord* Line(int pen, int color) {
        const long no = WriteLine(fig, paper, 0, DtLine{{0, 0}, {10, 0}}, color, pen, 0);
        fig.GetDtbCtrl()->Read(paper, static_cast<std::uint32_t>(no), &rec);
        group.SetDtbRecord(&rec);
        return &rec;
    }
    // As Line does, leaves the new record in rec and in the group; vertical ends up in the Option
    // byte of the character attributes.
    CQoDtbRecord* Text(const char* text, double height, int vertical = 0) {
        const long no = WriteText(fig, paper, 0, text, height, vertical);
        fig.GetDtbCtrl()->Read(paper, static_cast<std::uint32_t>(no), &rec);
        group.SetDtbRecord(&rec);
        return &rec;
    }

    CZuCvFig fig;
    int paper = -1;
    CZuCvRecord rec;
    CZuCvStdLayerInfo layer;
    CZuCvStdCheckSet set;
    CZuCvStdErrorKind kind;
    CZuCvStdPlanCheckInfo plan;
    // Needs no setup, because its constructor already switches the amendments on.
    CZuCvStdAutoAmendSet amend;
    // Is given pointers to the members above and is declared last, so it is destroyed before they
    // are.
    CZuCvStdCheckItemGroup group;
};

TEST_F(StdCheckProcTest, LineWidthsAgainstTheStandard) {
    CZuCvLineWidth widths;
    for (double w : {0.13, 0.25, 0.35}) widths.Add(w);
    group.SetLineWidth(&widths);
    // Pen 1 is 0.35 mm wide, held as the float 0.35f, and must still match the double 0.35 in the
    // list.
    Line(kPen035, kWhite);
    EXPECT_EQ(TestLineCheck().CheckLineWidth(&group), 1);
    widths.Clear();
    // Neither 0.18 nor 0.5 matches the 0.35 pen, so the check fails and files one entry of kind 1,
    // the error kind that TestLineCheck sets for widths.
    for (double w : {0.18, 0.5}) widths.Add(w);
    EXPECT_EQ(TestLineCheck().CheckLineWidth(&group), 0);
    ASSERT_EQ(kind.GetErrorInfoCount(), 1);
    EXPECT_EQ(kind.GetErrorInfo(0)->GetErrorKind(), 1);
    EXPECT_STREQ(kind.GetErrorInfo(0)->GetErrorComment(), "");
    EXPECT_EQ(kind.GetErrorInfo(0)->GetElemNo(), static_cast<int>(rec.GetElemNo()));
    group.SetAddError(0);
    EXPECT_EQ(TestLineCheck().CheckLineWidth(&group), 0);
    EXPECT_EQ(kind.GetErrorInfoCount(), 1) << "with add error off nothing is filed";
}

TEST_F(StdCheckProcTest, ColoursAndStyles) {
    Line(kPen035, kWhite);
    EXPECT_EQ(TestLineCheck().CheckLineColor(&group), 1);
    Line(kPen035, kGreen);
    EXPECT_EQ(TestLineCheck().CheckLineColor(&group), 0);
    // The first standard colour is white, found in the palette at colour number 1.
    EXPECT_EQ(TestLineCheck().AmendLineColor(&group), 1);
    // A second record read from the database shows that the amendment was stored and not just made
    // in rec.
    CZuCvRecord back;
    fig.GetDtbCtrl()->Read(paper, rec.GetElemNo(), &back);
    EXPECT_EQ(back.GetColorNo(), kWhite);
    // A first colour that the palette holds only approximately is not taken.
    layer.GetStdLayerColorList()->GetStdLayerColor(0)->SetAllColor(0xFEFEFE);
    Line(kPen035, kGreen);
    EXPECT_EQ(TestLineCheck().AmendLineColor(&group), 0);

    // The standard's line style 1 is taken as a position in the drawing's style list, and the
    // style number found there is what an amended record carries.
    const int wanted = fig.GetLineStyleCtrl()->GetAt(1)->GetStyleNo();
    CQoDtbRecord* line = Line(kPen035, kWhite);
    // Picks a style that is sure to differ from the wanted one. It is changed in rec only, through
    // the pointer that the group already holds.
    line->SetLineStyle(wanted == 0 ? 1 : 0);
    EXPECT_EQ(TestLineCheck().CheckLineStyle(&group), 0);
    EXPECT_EQ(TestLineCheck().AmendLineStyle(&group), 1);
    EXPECT_EQ(line->GetLineStyle(), wanted);
    EXPECT_EQ(TestLineCheck().CheckLineStyle(&group), 1);
}

TEST_F(StdCheckProcTest, TextHeightsWithinTheirTolerances) {
    CZuCvFontSize sizes;
    sizes.Add(3.5);
    group.SetFontSize(&sizes);
    // This is a copy of the live settings, so a changed tolerance counts only once
    // SetStdCheckStrSet has put it back.
    tagStdCheckStrSet str = *set.GetStdCheckStrSet();
    str.StrRangeUp = 0.1, str.StrRangeDown = 0.1;
    set.SetStdCheckStrSet(str);
    // The tolerance is an absolute distance: 3.5 + 0.1 reaches 3.6, and the limit itself still
    // passes. With 0.05 the limit is 3.55 and the same text fails.
    Text("A", 3.6);
    EXPECT_EQ(TestTextCheck().CheckStrHeight(&group), 1);
    str.StrRangeUp = 0.05;
    set.SetStdCheckStrSet(str);
    EXPECT_EQ(TestTextCheck().CheckStrHeight(&group), 0);
    // Two checks of the same text leave a single used height.
    ASSERT_EQ(plan.GetUseStrHeightCount(), 1);
    EXPECT_DOUBLE_EQ(plan.GetUseStrHeight(0), 3.6);

    // Amending 5 to 2.5 halves width, spacing and line spacing and drops the style.
    plan.AddUseStrHeight(5.0);
    // Amended heights answer the used ones by position: 3.6 at index 0 becomes 3.5, and 5.0 at
    // index 1 becomes 2.5.
    plan.AddAmendStrHeight(3.5);
    plan.AddAmendStrHeight(2.5);
    Text("B", 5.0);
    EXPECT_EQ(TestTextCheck().AmendStrHeight(&group), 1);
    ChrInfo info{};
    // Starts at -1 so that the 0 expected below can only come from GetDtChar.
    int style = -1;
    ASSERT_EQ(rec.GetDtChar(nullptr, &info, &style), 1);
    EXPECT_DOUBLE_EQ(info.Height, 2.5);
    EXPECT_DOUBLE_EQ(info.Width, 2.5);
    EXPECT_DOUBLE_EQ(info.Space, 0.5);
    EXPECT_DOUBLE_EQ(info.LineSpace, 1.0);
    EXPECT_EQ(style, 0);
}

TEST_F(StdCheckProcTest, ForbiddenCharactersAndTheirReplacement) {
    // The installed list: ｶﾞ is forbidden always, the long-vowel mark only in vertical text.
    Text("ﾃｽﾄｶﾞ", 3.5);
    EXPECT_EQ(TestTextCheck().CheckNoUseStr(&group), 0);
    ASSERT_EQ(kind.GetErrorInfoCount(), 1);
    EXPECT_STREQ(kind.GetErrorInfo(0)->GetErrorComment(), "ｶﾞ") << "the kana and its mark are one character";
    Text("道路ー", 3.5);
    EXPECT_EQ(TestTextCheck().CheckNoUseStr(&group), 1);
    Text("道路ー", 3.5, 1);
    EXPECT_EQ(TestTextCheck().CheckNoUseStr(&group), 0);
    // Index 1, because the horizontal text in between filed nothing.
    EXPECT_STREQ(kind.GetErrorInfo(1)->GetErrorComment(), "ー");

    // The replacements added next are matched by position to the characters that the plan
    // collected from failed checks. This one is at 0, so its replacement must be added first.
    ASSERT_EQ(plan.GetNoUseStr(0), "ｶﾞ");
    plan.AddAmendStr("ガ");
    plan.AddAmendStr("");  // "ー" stays
    Text("ﾃｽﾄｶﾞー", 3.5);
    EXPECT_EQ(TestTextCheck().AmendNoUseStr(&group), 1);
    CZuCvRecord back;
    fig.GetDtbCtrl()->Read(paper, rec.GetElemNo(), &back);
    CString text;
    back.GetDtCharString(text);
    EXPECT_EQ(text, "ﾃｽﾄガー");
}

TEST_F(StdCheckProcTest, TheOuterFrameLayerByName) {
    // Only initialised: no palette and no standard are set, and the result hangs on the layer name
    // alone.
    CZuCvFig bare;
    bare.InitZuCvFig();
    CZuCvLayerCtrl& layers = *bare.GetZuCvLayerCtrl();
    struct Case {
        const char* name;
        int frame;
    };
    // The name must be S-TTL or TTL exactly: an underscore, lower case or a further suffix each
    // make it another layer.
    const Case cases[] = {{"S-TTL", 1}, {"TTL", 1}, {"S_TTL", 0}, {"S-ttl", 0}, {"S-TTL-FRAM", 0}};
    int number = 40;
    const int paperNo = bare.GetZuCvDtbCtrl()->FindName("STANDARD DTB");
    for (const Case& c : cases) {
        CZuCvLayer layer;
        layer.SetName(c.name);
        // Each case gets a layer number of its own, 41 to 45. The line written below carries just
        // that number, so IsFrameElem has to go through the drawing to get at the name.
        layers.Add(layer, ++number);
        CZuCvRecord line;
        const long no = bare.GetDtbCtrl()->Write(paperNo, number, DtLine{{0, 0}, {1, 0}}, LinAttr{1, 1, 0, 0, 0, 0});
        bare.GetDtbCtrl()->Read(paperNo, static_cast<std::uint32_t>(no), &line);
        EXPECT_EQ(TestLineCheck().IsFrameElem(&line, &bare), c.frame) << c.name;
    }
    // A null argument counts as no frame.
    EXPECT_EQ(TestLineCheck().IsDrawFrame(nullptr), 0);
}

}  // namespace
