// The element-database control's upkeep of the SXF attribute tag tree.
#include <gtest/gtest.h>

#include "cad/convkernel/model/zucv_extra_data.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/sxfattr/testdata/zucv_sxf_test_tags.h"

namespace {

struct TagDrawing {
    CZuCvFig fig;
    CZuCvDtbCtrl& ctrl = *fig.GetZuCvDtbCtrl();
    TestSxfStore& store = TestSxfStores()[&ctrl];
    TagDrawing() { RegisterTestSxfTags(); }
    ~TagDrawing() { TestSxfStores().erase(&ctrl); }
    const TestFigure* Find(const char* id) const {
        for (const TestFigure& f : store.figures) {
            if (f.id == id) return &f;
        }
        return nullptr;
    }
};

TEST(ZuCvDtbSxfTags, ReferencesToMissingFiguresGo) {
    TagDrawing d;
    // Figure 1 points at 2 (present) and 9 (gone); figure 3 names 9 by attribute.
    d.store.figures = {
        {"1", "A", 1, 0, {5}, {"2", "9"}, {}},
        {"2", "B", 1, 0, {6}, {}, {}},
        {"3", "C", 1, 0, {7}, {}, {"9", "2"}},
    };
    d.ctrl.AdjustSxfTargetTag();
    ASSERT_GE(d.store.writeBacks, 1);
    EXPECT_EQ(d.Find("1")->targets, (std::vector<std::string>{"2"}));
    EXPECT_EQ(d.Find("3")->targetAttrs, (std::vector<std::string>{"2"}));
}

TEST(ZuCvDtbSxfTags, NothingMissingStillRemovesOrphanIdentifierTags) {
    TagDrawing d;
    // "4" carries nothing but its identifier and nobody names it; "5" is named by "1".
    d.store.figures = {
        {"1", "A", 1, 0, {5}, {"5"}, {}},
        {"4", "", 1, 0, {8}, {}, {}},
        {"5", "", 1, 0, {9}, {}, {}},
    };
    d.ctrl.AdjustSxfTargetTag();
    // The adjust itself found nothing to remove; the identifier clean-up always writes.
    EXPECT_EQ(d.store.writeBacks, 1);
    EXPECT_TRUE(d.Find("4")->deleted);
    EXPECT_FALSE(d.Find("5")->deleted);
    EXPECT_FALSE(d.Find("1")->deleted);
}

TEST(ZuCvDtbSxfTags, ATreeThatCannotBeBuiltIsLeftAlone) {
    TagDrawing d;
    d.store.figures = {{"1", "A", 1, 0, {5}, {"9"}, {}}};
    d.store.buildFails = true;
    d.ctrl.AdjustSxfTargetTag();
    EXPECT_EQ(d.store.writeBacks, 0);
    EXPECT_EQ(d.Find("1")->targets, (std::vector<std::string>{"9"}));
}

TEST(ZuCvDtbSxfTags, ResolvedFlagComesFromTheFigureInformation) {
    TagDrawing d;
    d.fig.GetZuCvExtraDataCtrl()->GetZuCvFigInfoExtraData()->SetResolveSxfAttrNode(1);
    EXPECT_EQ(d.ctrl.IsResolveSxfAttrNode(), 1);
    d.fig.GetZuCvExtraDataCtrl()->GetZuCvFigInfoExtraData()->SetResolveSxfAttrNode(0);
    EXPECT_EQ(d.ctrl.IsResolveSxfAttrNode(), 0);
}

}  // namespace
