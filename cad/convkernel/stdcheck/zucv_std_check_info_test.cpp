// The results of a check and the drawing-level tests.
#include "cad/convkernel/stdcheck/zucv_std_check_info.h"

#include <gtest/gtest.h>

#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/stdcheck/zucv_std_item.h"
#include "cad/kernel/dtb/color_info.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "platform/mfc/exceptions.h"

namespace {

// Findings nest in three levels here: a list per layer or symbol, a kind per element, and the
// single findings within that kind. The counts at the end depend on which level is being counted.
TEST(StdCheckInfo, ErrorListsAndCounts) {
    CZuCvStdErrorList list;
    for (int i = 0; i < 3; ++i) list.Add();
    list.GetErrorKind(0)->Add(1, 2, 4, 5, "");
    list.GetErrorKind(0)->Add(1, 2, 4, 6, "ｶﾞ");
    list.GetErrorKind(0)->Add(1, 2, 4, 4, "");
    list.GetErrorKind(2)->Add(9, 2, 2, 0, "");
    EXPECT_EQ(list.GetErrorKind(0)->GetErrorCount(), 3);
    EXPECT_EQ(list.GetErrorKind(0)->GetElemKind(), 4);
    EXPECT_EQ(list.GetErrorKind(0)->GetErrorInfo(1)->GetIsAmend(), 1);
    EXPECT_STREQ(list.GetErrorKind(0)->GetErrorInfo(1)->GetErrorComment(), "ｶﾞ");
    CZuCvStdErrorKind* last = list.GetErrorKind(2);
    // Deleting the middle kind closes the gap: the former index 2 answers at index 1 with the same
    // address, so a pointer to a kind outlives the removal of its neighbour, while a stored index
    // does not.
    list.Delete(1);
    EXPECT_EQ(list.GetErrorKind(1), last);
    EXPECT_THROW(list.GetErrorKind(2), CInvalidArgException);

    CZuCvStdCheckInfoList infos;
    // After the deletion the list holds two kinds with 3 and 1 findings. The total below is 2 + 0
    // + 1 = 3, because elements are counted rather than their findings, and an entry without an
    // error list adds nothing.
    infos.AddCheckInfo(nullptr, &list, 1, 7);
    infos.AddCheckInfo(nullptr, nullptr, 0, 7);
    // Both entries carry layer number 7, and the look-up answers with the first.
    EXPECT_EQ(infos.FindStdCheckInfo(7), infos.GetStdCheckInfo(0));
    EXPECT_EQ(infos.FindStdCheckInfo(8), nullptr);
    infos.GetStdPlanCheckInfo()->Add(28, "x");
    EXPECT_EQ(infos.GetErrorCount(), 3) << "two elements with findings and one drawing finding";
}

TEST(StdPlanCheckInfo, Collections) {
    CZuCvStdPlanCheckInfo plan;
    EXPECT_EQ(plan.AddUseStrHeight(2.5), 0);
    // Heights are compared with a tolerance, so 2.5 + 1e-9 is a duplicate. Adding returns the new
    // index, or -1 when the value is already there.
    EXPECT_EQ(plan.AddUseStrHeight(2.5 + 1e-9), -1);
    EXPECT_EQ(plan.AddUseStrHeight(3.5), 1);
    EXPECT_EQ(plan.FindUseStrHeightNo(3.5), 1);
    EXPECT_EQ(plan.AddUseLineWidth(3), 0);
    EXPECT_EQ(plan.AddUseLineWidth(3), -1);
    EXPECT_EQ(plan.AddNoUseStr("①"), 0);
    EXPECT_EQ(plan.AddNoUseStr("①"), -1);
    // Link numbers, unlike heights and widths, are kept with their duplicates: a number counts as
    // shared once it has been added twice, which is how two hatchings on one definition are
    // recognised.
    plan.AddHatchingLinkNo(5);
    plan.AddHatchingLinkNo(6);
    EXPECT_EQ(plan.IsSameHatchingLinkNo(5), 0);
    plan.AddHatchingLinkNo(5);
    EXPECT_EQ(plan.IsSameHatchingLinkNo(5), 1);
    // Slot 0 turns from 5 into 9, and the 5 that came last no longer counts as shared.
    plan.ReplaceHatchingLinkNo(5, 9);
    EXPECT_EQ(plan.GetHatchingLinkNo(0), 9);
    EXPECT_EQ(plan.IsSameHatchingLinkNo(5), 0);
    // Both flags are set to the opposite of their cleared state first, so a Clear that left them
    // alone would fail here.
    plan.SetFrameAmend(0);
    plan.SetTTLLayerError(1);
    plan.Clear();
    EXPECT_EQ(plan.IsFrameAmend(), 1);
    EXPECT_EQ(plan.IsTTLLayerError(), 0);
    EXPECT_EQ(plan.GetUseStrHeightCount() + plan.GetHatchingLinkNoCount() + plan.GetNoUseStrCount(), 0);
    // The sum above leaves the line widths out; the throw on index 0 shows that this list is empty
    // too.
    EXPECT_THROW(plan.GetUseLineWidth(0), CInvalidArgException);
}

TEST(StdPlanCheckInfo, FileNameRules) {
    CZuCvStdPlanItem plan;
    plan.SetPlanKind("PL");
    CZuCvStdPlanCheckInfo info;
    struct Case {
        const char* name;
        const char* format;
        int passes;
    };
    // With an empty format, folder and extension are ignored and the three digits must not be 000.
    // With Nilim_H2903 the digits lead, and further text has to follow a hyphen.
    const Case cases[] = {
        {"D0PL001Z.P21", "", 1},       {"D0PL000Z.SFC", "", 0},        {"D0PL01Z", "", 0},
        {"X0PL001Z", "", 0},           {"D0ST001Z", "", 0},            {"D0PL00AZ", "", 0},
        {"c:/a/S9PL123A.p21", "", 1},  {"Ｄ0PL001", "", 0},
        {"001D0PL0", "Nilim_H2903", 1}, {"001D0PL0-道路平面図", "Nilim_H2903", 1},
        {"001D0PL0X", "Nilim_H2903", 0}, {"001D0PL0X1", "Nilim_H2903", 0}, {"000D0PL0", "Nilim_H2903", 0},
        {"001D0ST0", "Nilim_H2903", 0}, {"00１D0PL0", "Nilim_H2903", 0},
        {"D0PL001Z", "Nilim_H2903", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(info.CheckFileName(c.name, &plan, c.format), c.passes) << c.name;
    // The prefix has 9 characters and the loop fills up to 60, which still passes; one more makes
    // 61 and fails.
    std::string longName = "001D0PL0-";
    while (longName.size() < 60) longName += "a";
    EXPECT_EQ(info.CheckFileName(longName.c_str(), &plan, "Nilim_H2903"), 1);
    EXPECT_EQ(info.CheckFileName((longName + "a").c_str(), &plan, "Nilim_H2903"), 0);
}

TEST(StdPlanCheckInfo, PaperSizeAndLineGroups) {
    CZuCvFlameList frames;
    CZuCvStdPlanCheckInfo info;
    EXPECT_EQ(info.CheckPaperSize(&frames, "A1"), 0);
    frames.GetFlame(frames.AddFlame())->SetPaperName("A0");
    frames.GetFlame(frames.AddFlame())->SetPaperName("A1");
    EXPECT_EQ(info.CheckPaperSize(&frames, "A1 横"), 1);
    EXPECT_EQ(info.CheckPaperSize(&frames, "B2"), 0);
    EXPECT_EQ(frames.FindFlame("A1 横"), frames.GetFlame(1));

    CZuCvFig fig;
    ColorInfo colors{};
    fig.GetFigInt()->GetColorInfo(&colors);
    // Pens 1 to 4 become 0.13, 0.25, 0.5 and 0.35. The group below names positions 0, 2 and 4 of
    // the width list, that is 0.13, 0.25 and 0.5, so pens 1 and 3 fit and pen 4 does not.
    colors.Pen[1].PenWidth = 0.13f, colors.Pen[2].PenWidth = 0.25f, colors.Pen[3].PenWidth = 0.5f;
    colors.Pen[4].PenWidth = 0.35f;
    fig.GetFigInt()->SetColorInfo(&colors);
    CZuCvLineWidth widths;
    for (double w : {0.13, 0.18, 0.25, 0.35, 0.5, 0.7}) widths.Add(w);
    CZuCvLineWidthGroupList groups;
    EXPECT_EQ(info.CheckLineGroup(&fig, &groups, &widths), 0) << "no group covers anything";
    CZuCvLineWidthGroup* g = groups.GetLineWidthGroup(groups.Add());
    g->SetSlimLine(0), g->SetHeavyLine(2), g->SetSuperHeavyLine(4);
    EXPECT_EQ(info.CheckLineGroup(&fig, &groups, &widths), 1) << "no pens used";
    info.AddUseLineWidth(1), info.AddUseLineWidth(3);
    EXPECT_EQ(info.CheckLineGroup(&fig, &groups, &widths), 1);
    info.AddUseLineWidth(4);
    EXPECT_EQ(info.CheckLineGroup(&fig, &groups, &widths), 0) << "0.35 is in no 1:2:4 group";
}

}  // namespace
