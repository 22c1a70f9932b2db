// What the tag interface computes from the wrappers' own answers: new figure identifiers,
// the kind rule and the figure searches of the root.
#include <gtest/gtest.h>

#include "cad/convkernel/sxfattr/testdata/zucv_sxf_test_tags.h"
#include "cad/convkernel/sxfattr/zucv_sxf_attr_tag.h"

namespace {

// The name is the same for every figure made here, so a test that needs an unnamed one must clear
// it before Load.
TestFigure Figure(const char* id, int dtb, std::vector<std::uint32_t> elems, std::vector<std::string> targets = {},
                  std::vector<std::string> targetAttrs = {}) {
    TestFigure f;
    f.id = id;
    f.name = "図";
    f.dtbNo = dtb;
    f.elems = std::move(elems);
    f.targets = std::move(targets);
    f.targetAttrs = std::move(targetAttrs);
    return f;
}

TEST(ZuCvSxfAttrTagRules, NewIdentifierStartsAfterTheFigureCount) {
    TestAttributeXMLTag root;
    EXPECT_EQ(root.CreateNewID(), "1");
    // Two figures hold "1" and "3". A bare count plus one would give 3, which is taken, so the
    // answer must be 4.
    for (const char* id : {"1", "3"}) {
        root.figures.push_back(std::make_unique<TestFigureTag>());
        root.figures.back()->Load(Figure(id, 1, {1}));
    }
    CString out;
    EXPECT_EQ(root.CreateNewID(out), "4");
    EXPECT_EQ(out, "4");

    // The manager builds a root from the control to answer.
    RegisterTestSxfTags();
    CQoDtbCtrl* ctrl = reinterpret_cast<CQoDtbCtrl*>(&root);  // only a key of the store
    // The single figure already has the number that follows an empty list plus one, 2, so 3 is
    // expected.
    TestSxfStores()[ctrl].figures = {Figure("2", 1, {5})};
    EXPECT_EQ(GetZuCvSxfAttrManager()->GetNewFigureId(ctrl), "3");
    // The key is the address of a local object. Left in the store, the entry could answer for a
    // later object at the same address.
    TestSxfStores().erase(ctrl);
}

TEST(ZuCvSxfAttrTagRules, RootFindsFiguresByElementAndTarget) {
    TestAttributeXMLTag root;
    // Element 7 occurs under table 2 and under table 3, so a search must match both numbers.
    // Figure "2" points at "1" as a target, figure "3" as a target attribute.
    for (const TestFigure& f : {Figure("1", 2, {7, 8}), Figure("2", 3, {7}, {"1"}), Figure("3", 3, {9}, {}, {"1"})}) {
        root.figures.push_back(std::make_unique<TestFigureTag>());
        root.figures.back()->Load(f);
    }
    int index = -1;
    ASSERT_NE(root.FindFigure(3, 7, &index), nullptr);
    EXPECT_EQ(index, 1);
    // Element 9 exists only under table 3. The index pointer may be null.
    EXPECT_EQ(root.FindFigure(2, 9, nullptr), nullptr);

    CObArray found;
    found.Add(nullptr);  // emptied first
    EXPECT_EQ(root.FindTargetFigure("1", &found), 1);
    ASSERT_EQ(found.GetSize(), 1);
    EXPECT_EQ(found.GetAt(0), root.GetFigure(1));
    // The array still holds the previous hit, so slot 0 shows that this search empties it as well.
    EXPECT_EQ(root.FindTargetAttrFigure("1", &found), 1);
    EXPECT_EQ(found.GetAt(0), root.GetFigure(2));
    // Without an array the answer is -1, not the number of hits, although figure "3" matches.
    EXPECT_EQ(root.FindTargetAttrFigure("1", nullptr), -1);
    EXPECT_EQ(root.GetFigure(1)->HasTarget("1"), 1);
    EXPECT_EQ(root.GetFigure(1)->HasTarget("2"), 0);
    EXPECT_EQ(root.HasATRF(), 1);
}

// A figure that keeps its kind, for the kind rule.
struct KindFigure : TestFigureTag {
    int kind = 0;
    int GetImpType() const override { return kind; }
    void SetImpType(int k) override { kind = k; }
};

// A figure of kind 0 with a name and no targets becomes kind 1 and is marked as updated. The
// return value tells whether the rule changed anything.
TEST(ZuCvSxfAttrTagRules, KindRuleTurnsALeftoverAtrfIntoAtru) {
    KindFigure named;
    named.Load(Figure("1", 1, {1}));  // a name, no sets left
    EXPECT_EQ(named.ApplyKindRule(), 1);
    EXPECT_EQ(named.kind, 1);
    EXPECT_EQ(named.IsUpdate(), 1);

    KindFigure empty;
    TestFigure blank = Figure("2", 1, {1});
    // Only the name differs from the first case, so it alone decides here.
    blank.name.clear();
    empty.Load(blank);
    EXPECT_EQ(empty.ApplyKindRule(), 0);
    EXPECT_EQ(empty.kind, 0);
    EXPECT_EQ(empty.IsUpdate(), 0);

    KindFigure withSet;
    withSet.Load(Figure("3", 1, {1}, {"9"}));
    EXPECT_EQ(withSet.ApplyKindRule(), 0);
    KindFigure atru;
    // A figure already of kind 1 reports no change, so applying the rule again has no further
    // effect.
    atru.kind = 1;
    atru.Load(Figure("4", 1, {1}));
    EXPECT_EQ(atru.ApplyKindRule(), 0);
}

TEST(ZuCvSxfAttrTagRules, FigureFromARecordWithoutOneIsFreed) {
    RegisterTestSxfTags();
    TestAttributeXMLTag root;
    EXPECT_EQ(root.AddFigureFromRecord(nullptr), -1);  // the test figure reads nothing
    // The count shows that a figure whose reading failed does not stay in the root's list.
    EXPECT_EQ(root.GetFigureCount(), 0);
}

}  // namespace
