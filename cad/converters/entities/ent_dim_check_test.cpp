// The dimension standard checks: one error per check for the dimension's top record, the
// dimension attribute in place of the layer's lists, hidden texts, and the text-height
// amendment carried into the dimension information.
#include "cad/converters/entities/ent_dim_check.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "cad/converters/entities/ent_testing.h"
#include "cad/converters/records/records_testing.h"
#include "cad/converters/records/zucv_dim_testing.h"
#include "cad/convkernel/stdcheck/zucv_std_check_info.h"
#include "cad/convkernel/stdcheck/zucv_std_check_set.h"
#include "cad/convkernel/stdcheck/zucv_std_frame.h"
#include "cad/convkernel/stdcheck/zucv_std_layer.h"
#include "cad/kernel/dimension/qo_dim_entity.h"
#include "cad/kernel/dimension/qo_dim_records.h"
#include "cad/kernel/dimension/qo_dimension.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"

namespace {

// The fixture writes one serial dimension into the test figure and fills the check group with
// pointers to its own members, so a test switches a check on by changing set_, layer_ or plan_
// after SetUp. errors_ and plan_ are not cleared between two checks in one test, so later counts
// include earlier findings.
class DimCheckTest : public EntFigTest {
protected:
    void SetUp() override {
        EntFigTest::SetUp();
        CZuCvDimLSerialRec node(&fig_);
        // The four positions give three spans of 30, 20 and 30, hence the three texts that later
        // tests expect.
        const long no = dim_testing::WriteChain(fig_, node, {0, 30, 50, 80});
        // The number is tested while still signed, since a negative one would turn into a large
        // element number in the cast below.
        ASSERT_GT(no, 0);
        fig_.GetDtbCtrl()->Read(dtb_, static_cast<std::uint32_t>(no), &top_);
        check_ = Registered<CZuCvCustomStdDimCheckEntityProc>("CZuCvDimLSerialStdCheckEntityProc");
        ASSERT_NE(check_, nullptr);
        group_.SetDtbRecord(&top_);
        group_.SetStdCheckSet(&set_);
        group_.SetStdErrorKind(&errors_);
        group_.SetStdLayerInfo(&layer_);
        group_.SetStdPlanCheckInfo(&plan_);
    }

    // The parts of the spans named by the kernel process, in span order.
    std::vector<CZuCvRecord> Parts(const char* proc) {
        // The walk goes exactly two levels down, from the top record to the spans and from a span
        // to its parts. The result holds copies as they were at the time of the call, so a later
        // change in the database does not show in them.
        std::vector<CZuCvRecord> out;
        for (const CZuCvRecord& span : records_testing::LiveChildren(*fig_.GetDtbCtrl(), dtb_, top_.GetElemNo()))
            for (const CZuCvRecord& part : records_testing::LiveChildren(*fig_.GetDtbCtrl(), dtb_, span.GetElemNo())) {
                // A record may have no process name, and strcmp must not be given null.
                const char* name = part.GetEntityProcName();
                if (name != nullptr && std::strcmp(name, proc) == 0) out.push_back(part);
            }
        return out;
    }

    // The text comes in by value, so the new height reaches the database but not the caller's
    // copy. Writing that older copy back would undo the height, which is why callers use Reread or
    // call Parts again.
    void SetTextHeight(CZuCvRecord text, double height) {
        DPoint base{};
        ChrInfo info{};
        int style = 0;
        ASSERT_EQ(text.GetDtChar(&base, &info, &style), 1);
        info.Height = height;
        info.Width = height;
        text.SetDtChar(&base, &info, style);
        ASSERT_GT(fig_.GetDtbCtrl()->Update(text), 0);
    }

    // The dimension's settings as stored in its top record.
    DimSettingsHead Stored() {
        // top_ is a snapshot from SetUp, so the record is read again to see what an amendment
        // wrote. Without the attribute the head stays zeroed, and the size expectation reports the
        // failure.
        const CZuCvRecord top = Reread(top_);
        DimSettingsHead head{};
        std::uint32_t size = 0;
        const void* data = top.GetExAttr("CZuCvDimLSerialEntityProc", &size);
        EXPECT_EQ(size, 130u);
        if (data != nullptr) std::memcpy(&head, data, sizeof head);
        return head;
    }

    CZuCvRecord top_;
    CZuCvCustomStdDimCheckEntityProc* check_ = nullptr;
    CZuCvStdCheckSet set_;
    CZuCvStdErrorKind errors_;
    CZuCvStdLayerInfo layer_;
    CZuCvStdPlanCheckInfo plan_;
    CZuCvStdCheckItemGroup group_;
};

TEST_F(DimCheckTest, AWrongLineStyleGivesOneErrorForTheTopRecord) {
    set_.GetStdCheckLineSet()->LineStyle = 1;
    CQoLineStyleCtrl* styles = fig_.GetLineStyleCtrl();
    ASSERT_GE(styles->GetCount(), 2);
    // The record gives a style number, while the layer list and the dimension attribute take a
    // position in the style table. The loop below therefore searches for a position whose style
    // number differs from the used one.
    const int used = Parts("CQoDimTipArrowProc").front().GetLineStyle();
    int other = -1;
    for (int i = 0; i < styles->GetCount() && other < 0; ++i)
        if (styles->GetAt(i)->GetStyleNo() != used) other = i;
    ASSERT_GE(other, 0);
    layer_.GetStdLayerLineStyleList()->GetStdLayerLineStyle(layer_.GetStdLayerLineStyleList()->Add())->SetLineStyle(other);
    // The arrows of three spans carry the wrong style, yet one error is expected, filed under the
    // top record and not under a part.
    EXPECT_EQ(check_->CheckLineStyle(&group_), 0);
    ASSERT_EQ(errors_.GetErrorInfoCount(), 1);
    const CZuCvStdErrorInfo* error = errors_.GetErrorInfo(0);
    EXPECT_EQ(error->GetElemNo(), static_cast<int>(top_.GetElemNo()));
    EXPECT_EQ(error->GetErrorKind(), 8);
    // The group carries a part record while that part is tested, and it must be empty again
    // afterwards so that the next user of the group does not meet a leftover part.
    EXPECT_EQ(group_.GetDimDtbRecord(), nullptr);

    // The dimension attribute in use replaces the layer's list.
    CZuCvCheckDimensionAttr attr;
    int same = -1;
    for (int i = 0; i < styles->GetCount() && same < 0; ++i)
        if (styles->GetAt(i)->GetStyleNo() == used) same = i;
    attr.SetDimLineStyle(same);
    set_.GetStdCheckDimAttrSet()->DimAttr = 1;
    group_.SetCheckDimensionAttr(&attr);
    // The layer list still holds the wrong style, so a pass here proves that the attribute was
    // consulted instead. The count of 1 below is the error left from the first half.
    EXPECT_EQ(check_->CheckLineStyle(&group_), 1);
    EXPECT_EQ(errors_.GetErrorInfoCount(), 1);
}

// A serial dimension whose lines already have the standard's style keeps its information's
// line style; one whose lines change takes the new style.
TEST_F(DimCheckTest, LineStyleAmendTouchesTheInformationOnlyWhenALineChanged) {
    CQoLineStyleCtrl* styles = fig_.GetLineStyleCtrl();
    const int used = Parts("CQoDimTipArrowProc").front().GetLineStyle();
    int same = -1, other = -1;
    for (int i = 0; i < styles->GetCount(); ++i) {
        if (same < 0 && styles->GetAt(i)->GetStyleNo() == used) same = i;
        if (other < 0 && styles->GetAt(i)->GetStyleNo() != used) other = i;
    }
    ASSERT_GE(same, 0);
    ASSERT_GE(other, 0);
    const auto storedStyle = [&] {
        const CZuCvRecord top = Reread(top_);
        DimSettingsHead head{};
        std::uint32_t size = 0;
        const void* data = top.GetExAttr("CZuCvDimLSerialEntityProc", &size);
        if (data != nullptr) std::memcpy(&head, data, sizeof head);
        return static_cast<int>(head.LineAttr.Style);
    };
    // The stored style is taken before the amendments and need not equal the style of the lines,
    // so the first pass is compared with this value and not with the used style.
    const int before = storedStyle();
    // The order matters. Amending to the present style first must leave the information alone;
    // after the other style the lines would differ again, and going back would count as a change.
    for (const int position : {same, other}) {
        CZuCvRecord top = Reread(top_);
        CZuCvStdCheckItemGroup group;
        group.SetDtbRecord(&top);
        group.SetAmendLineStyle(position);
        EXPECT_EQ(check_->AmendLineStyle(&group), 1);
        // The amendment must leave the group pointing at the caller's own record, not at one it
        // worked on in between.
        EXPECT_EQ(group.GetDtbRecord(), &top);
        const int want = position == same ? before : styles->GetAt(other)->GetStyleNo();
        EXPECT_EQ(storedStyle(), want) << position;
    }
}

TEST_F(DimCheckTest, LineWidthsNeedAListAndCountTheUsedPens) {
    set_.GetStdCheckLineSet()->LineWidth = 1;
    CZuCvLineWidth widths;
    group_.SetLineWidth(&widths);
    // An empty list fails without an error.
    EXPECT_EQ(check_->CheckLineWidth(&group_), 0);
    EXPECT_EQ(errors_.GetErrorInfoCount(), 0);
    // This width matches no line of the chain, so the list is now usable but the lines fail and
    // one error is filed.
    widths.Add(9.99);
    EXPECT_EQ(check_->CheckLineWidth(&group_), 0);
    ASSERT_EQ(errors_.GetErrorInfoCount(), 1);
    EXPECT_EQ(errors_.GetErrorInfo(0)->GetErrorKind(), 9);
    // The widths met in the drawing are noted in the plan information, which the amendment of
    // widths can draw on; the exact number is left open here.
    EXPECT_GT(plan_.GetUseLineWidthCount(), 0);
}

TEST_F(DimCheckTest, TextHeightsAndHiddenTexts) {
    set_.GetStdCheckStrSet()->StrHeight = 1;
    // The height 2.58 lies 0.08 above 2.5 and passes through the upper range of 0.1. The height
    // 3.0 used further down is 0.5 away from both 2.5 and 3.5 and fails.
    set_.GetStdCheckStrSet()->StrRangeUp = 0.1;
    set_.GetStdCheckStrSet()->StrRangeDown = 0.1;
    CZuCvFontSize sizes;
    sizes.Add(2.5);
    sizes.Add(3.5);
    group_.SetFontSize(&sizes);
    const std::vector<CZuCvRecord> texts = Parts("CQoDimTextProc");
    ASSERT_EQ(texts.size(), 3u);
    for (const CZuCvRecord& t : texts) SetTextHeight(t, 2.58);
    EXPECT_EQ(check_->CheckStrHeight(&group_), 1);
    EXPECT_EQ(errors_.GetErrorInfoCount(), 0);

    // A hidden first text breaks nothing and the texts after it are still checked.
    CZuCvRecord hidden = Reread(texts[0]);
    hidden.ConditionON(DIMCOND_HIDDEN);
    ASSERT_GT(fig_.GetDtbCtrl()->Update(hidden), 0);
    // The text is read again because texts[0] predates the hidden condition; writing that copy
    // would make the text visible once more.
    SetTextHeight(Reread(texts[0]), 3.0);
    SetTextHeight(Reread(texts[2]), 3.0);
    // The hidden first text is skipped although it is 3.0 high, the second still passes with 2.58,
    // and the third makes the one error.
    EXPECT_EQ(check_->CheckStrHeight(&group_), 0);
    ASSERT_EQ(errors_.GetErrorInfoCount(), 1);
    EXPECT_EQ(errors_.GetErrorInfo(0)->GetErrorKind(), 11);
    // The passing 2.58 was met in both calls and is not in the plan, so text heights are noted
    // there when they fail.
    EXPECT_EQ(plan_.GetUseStrHeightCount(), 1);
    EXPECT_DOUBLE_EQ(plan_.GetUseStrHeight(0), 3.0);
}

TEST_F(DimCheckTest, TextHeightAmendScalesTheDimensionInformation) {
    for (const CZuCvRecord& t : Parts("CQoDimTextProc")) SetTextHeight(t, 2.5);
    // The second old height is zero, where a ratio of 3.5 to the old height would be a division by
    // zero and spoil the width.
    for (const double oldHeight : {2.5, 0.0}) {
        CZuCvRecord top = Reread(top_);
        {
            std::unique_ptr<CQoDimension> dim(CreateDimTop(&top));
            ASSERT_TRUE(dim);
            DimInfo info{};
            dim->GetDimInfo(&info);
            info.CharInfo.Height = oldHeight;
            info.CharInfo.Width = 2.0;
            info.StyleNo = 3;
            dim->SetDimInfo(&info);
            dim->SetModifiedFlag(1, 0);
            dim->Update(fig_.GetDtbCtrl());
        }
        // The texts go back to 2.5 because the previous pass left them at 3.5, and the plan below
        // replaces the height 2.5.
        for (const CZuCvRecord& t : Parts("CQoDimTextProc")) SetTextHeight(t, 2.5);
        CZuCvStdPlanCheckInfo plan;
        plan.AddUseStrHeight(2.5);
        plan.AddAmendStrHeight(3.5);
        CZuCvStdCheckItemGroup group;
        group.SetDtbRecord(&top);
        group.SetStdPlanCheckInfo(&plan);
        ASSERT_EQ(check_->AmendStrHeight(&group), 1) << oldHeight;
        EXPECT_EQ(group.GetDtbRecord(), &top);
        const DimSettingsHead after = Stored();
        EXPECT_DOUBLE_EQ(after.CharInfo.Height, 3.5) << oldHeight;
        // With an old height of 2.5 the width goes from 2.0 to 2.8; with 0.0 it has to stay a
        // finite number.
        EXPECT_TRUE(std::isfinite(after.CharInfo.Width)) << oldHeight;
        // The style number was set to 3 above; it is dropped because a character style would stand
        // against the new sizes.
        EXPECT_EQ(after.StyleNo, 0);
        // Both places must agree: the text records show the new height now, and the information
        // supplies it at the next rebuild.
        for (const CZuCvRecord& t : Parts("CQoDimTextProc")) {
            ChrInfo info{};
            t.GetDtChar(nullptr, &info, nullptr);
            EXPECT_DOUBLE_EQ(info.Height, 3.5);
        }
    }
}

// Line and text colours against a layer list that holds neither: one error each.
TEST_F(DimCheckTest, ColoursGiveOneErrorPerCheck) {
    set_.GetStdCheckLineSet()->LineColor = 1;
    set_.GetStdCheckStrSet()->StrColor = 1;
    CZuCvStdLayerColorList* colours = layer_.GetStdLayerColorList();
    colours->SetUseColor(1);
    colours->GetStdLayerColor(colours->Add())->SetLineColor(0x123456);
    colours->GetStdLayerColor(0)->SetFontColor(0x123456);
    // Pointers to members let one loop drive both checks, and the call through them still reaches
    // the override of the registered class.
    struct Case {
        int (CZuCvCustomStdDimCheckEntityProc::*check)(CZuCvStdCheckItemGroup*);
        int kind;
    };
    for (const Case c : {Case{&CZuCvCustomStdDimCheckEntityProc::CheckLineColor, 10},
                         Case{&CZuCvCustomStdDimCheckEntityProc::CheckStrColor, 12}}) {
        CZuCvStdErrorKind errors;
        group_.SetStdErrorKind(&errors);
        EXPECT_EQ((check_->*c.check)(&group_), 0) << c.kind;
        ASSERT_EQ(errors.GetErrorInfoCount(), 1) << c.kind;
        EXPECT_EQ(errors.GetErrorInfo(0)->GetErrorKind(), c.kind);
    }
    // A list that allows any colour passes.
    colours->SetAnyColor(1);
    EXPECT_EQ(check_->CheckLineColor(&group_), 1);
}

// Forbidden characters of the installed list in two texts of a serial dimension: one error
// that names both.
TEST_F(DimCheckTest, ForbiddenStringsOfAllTextsMakeOneError) {
    set_.GetStdCheckStrSet()->StrNoUseStr = 1;
    const std::vector<CZuCvRecord> texts = Parts("CQoDimTextProc");
    ASSERT_EQ(texts.size(), 3u);
    // The untouched texts pass first, so the failure below comes from the two rewritten strings.
    EXPECT_EQ(check_->CheckNoUseStr(&group_), 1);
    // The middle text stays as it was, so the search has to go on past a text without findings to
    // reach the third.
    for (int i : {0, 2}) {
        CZuCvRecord text = texts[static_cast<std::size_t>(i)];
        text.SetDtCharString(i == 0 ? "30ｶﾞ" : "20ｷﾞ");
        ASSERT_GT(fig_.GetDtbCtrl()->Update(text), 0);
    }
    EXPECT_EQ(check_->CheckNoUseStr(&group_), 0);
    ASSERT_EQ(errors_.GetErrorInfoCount(), 1);
    EXPECT_EQ(errors_.GetErrorInfo(0)->GetErrorKind(), 13);
    const CString comment = errors_.GetErrorInfo(0)->GetErrorComment();
    // Find gives a negative result when the string is absent. Order and separators of the two
    // strings in the comment are left open.
    EXPECT_GE(comment.Find("ｶﾞ"), 0) << comment.GetString();
    EXPECT_GE(comment.Find("ｷﾞ"), 0) << comment.GetString();
}

// The information's other sizes follow the height by its ratio, unless there was no old
// height to take a ratio of.
TEST(DimCheckScale, TextSizesFollowTheHeight) {
    struct Case {
        double oldHeight, width, space, lineSpace;
    };
    // The first row has the ratio 3.5 / 2.5 = 1.4, so 2.0, 0.5 and 1.0 become 2.8, 0.7 and 1.4.
    // The second row has no old height and keeps all three.
    for (const Case c : {Case{2.5, 2.0 * 1.4, 0.5 * 1.4, 1.0 * 1.4}, Case{0.0, 2.0, 0.5, 1.0}}) {
        DimInfo info{};
        // The values go in by position: height, width and space come first and the line spacing is
        // sixth, so a change in the order of ChrInfo's fields would upset this line.
        info.CharInfo = ChrInfo{c.oldHeight, 2.0, 0.5, 0, 0, 1.0, {}};
        info.StyleNo = 3;
        EntScaleDimText(&info, 3.5);
        EXPECT_DOUBLE_EQ(info.CharInfo.Height, 3.5) << c.oldHeight;
        // The scaled sizes come from a rounded ratio and get a small tolerance, while the height
        // is compared as the given value itself.
        EXPECT_NEAR(info.CharInfo.Width, c.width, 1e-12) << c.oldHeight;
        EXPECT_NEAR(info.CharInfo.Space, c.space, 1e-12) << c.oldHeight;
        EXPECT_NEAR(info.CharInfo.LineSpace, c.lineSpace, 1e-12) << c.oldHeight;
        EXPECT_EQ(info.StyleNo, 0);
    }
}

}  // namespace
