// The design-attribute error check over a drawing's sheets: duplicate quantities grouped
// in walk order and repaired, broken links, the selection, and two keys whose 32-bit
// hashes agree kept apart.
#include "cad/convkernel/designcheck/zucv_design_attr_err_check.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cad/convkernel/base/text_conv.h"
#include "cad/convkernel/bindings/koshu_manager.h"
#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/designcheck/testdata/design_attr_testing.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"

namespace {

// Broken links turn on which of these two identifiers an element carries: KnownWorkTypes gives a
// name for kRoad and none for kUnknown.
constexpr char kRoad[] = "0123abcd-4567-89ab-cdef-0123456789ab";
constexpr char kUnknown[] = "ffffffff-0000-0000-0000-000000000001";

// Work types as the work-type manager knows them: only the road work.
class KnownWorkTypes : public CZuKoshuManager {
public:
    // Leaves the list empty for every identifier but kRoad, and the element made with kUnknown is
    // expected among the broken links for that reason. The comparison ignores case, so an
    // identifier that comes back in capitals still counts as known.
    void GetTaskNameFromID(const CString& taskId, CStringList& names) const override {
        if (CString(taskId).CompareNoCase(kRoad) == 0) names.AddTail("道路土工");
    }
};

// Records the event codes in the order they arrive, so a test can compare the whole sequence and
// notice an extra event as well as a missing one.
class Observer : public CMVCEventObserver {
public:
    int OnEvent(std::uint32_t code, std::int32_t) override {
        events.push_back(static_cast<int>(code));
        return 0;
    }
    std::vector<int> events;
};

class DesignAttrCheckTest : public ::testing::Test, public design_attr_testing::DesignAttrDrawing {
protected:
    // The manager is attached for the whole process, not per drawing, so it has to be in place
    // before a check runs and the destructor detaches it, or the next test would inherit it.
    DesignAttrCheckTest() { CZuKoshuManager::Attach(new KnownWorkTypes); }
    ~DesignAttrCheckTest() override { CZuKoshuManager::Attach(nullptr); }

    // Reads the element from the drawing's table on each call, so it shows what a repair has
    // stored and not what a checker remembers.
    unsigned long IdOf(int dtb, std::uint32_t no, unsigned short* word = nullptr) {
        CZuCvRecord record;
        fig.GetDtbCtrl()->Read(dtb, no, &record);
        unsigned long id = 0;
        record.GetDesignAttr(nullptr, nullptr, &id, word);
        return id;
    }
    static std::vector<std::uint32_t> Elements(DesignAttrErrList* list) {
        std::vector<std::uint32_t> out;
        // A null list, which GetItem returns for an index without an item, gives an empty vector,
        // so a missing group fails the comparison and does not crash the test.
        for (INT_PTR i = 0; list != nullptr && i < list->GetSize(); ++i) out.push_back((*list)[i].ElemNo);
        return out;
    }
};

TEST_F(DesignAttrCheckTest, DuplicatesAreGroupedInWalkOrderAndRepairedButTheFirst) {
    // The pairs are interleaved on purpose: e repeats identifier 7 after c and d have formed the
    // group for 9, and must still join a and b in group 0.
    const std::uint32_t a = Element(paper, kRoad, 7);
    const std::uint32_t b = Element(plan, kRoad, 7);
    const std::uint32_t c = Element(plan, kRoad, 9);
    const std::uint32_t d = Element(plan, kRoad, 9);
    const std::uint32_t e = Element(plan, kRoad, 7);
    const std::uint32_t lost = Element(plan, kUnknown, 1);
    CZuCvDesignAttrErrCheck check(&fig);
    auto* observer = new Observer;  // the subject owns its observers
    check.Attach(observer);
    check.Initialize();
    check.DoCheck();
    // Initialize sends 0 and DoCheck sends 1; the check itself adds no further event.
    EXPECT_EQ(observer->events, (std::vector<int>{0, 1}));

    CZuCvDesignAttrErrCheckerItem* overlap = check.CheckerItem(0);
    EXPECT_STREQ(overlap->GetName(), "数量の重複");
    ASSERT_EQ(overlap->GetCount(), 2);
    EXPECT_EQ(Elements(overlap->GetItem(0)), (std::vector<std::uint32_t>{a, b, e}));
    EXPECT_EQ((*overlap->GetItem(0))[0].DtbNo, paper);  // the layout paper counts too
    EXPECT_EQ(Elements(overlap->GetItem(1)), (std::vector<std::uint32_t>{c, d}));
    CZuCvDesignAttrErrCheckerItem* missing = check.CheckerItem(1);
    EXPECT_STREQ(missing->GetName(), "リンク切れ");
    ASSERT_EQ(missing->GetCount(), 1);
    EXPECT_EQ(Elements(missing->GetItem(0)), (std::vector<std::uint32_t>{lost}));
    EXPECT_THROW(check.CheckerItem(2), CInvalidArgException);

    // The missing-link item follows the overlap groups in one numbering.
    check.SelectErrItemElem(plan, lost);
    // The two overlap groups hold the numbers 0 and 1, so the first missing-link item is number 2.
    EXPECT_EQ(check.GetActiveGroupIndex(), 2);
    check.SelectErrItemElem(plan, d);
    EXPECT_EQ(check.GetActiveGroupIndex(), 1);
    EXPECT_EQ(check.GetActiveItemIndex(), 1);
    check.SelectErrItemIndex(1, 1);
    check.SelectErrItemElem(plan, 999);
    // Of the four selections only the first two notify. Selecting (1, 1) again changes nothing,
    // and element 999 is not among the findings.
    EXPECT_EQ(observer->events, (std::vector<int>{0, 1, 2, 2}));

    // The first element of each group, a and c, keeps its identifier; b, e and d get new ones. A
    // repaired element's design word drops to 0, while a keeps its 5.
    check.AutoRepairItem();
    unsigned short word = 1;
    EXPECT_EQ(IdOf(paper, a, &word), 7u);
    EXPECT_EQ(word, 5);
    EXPECT_EQ(IdOf(plan, c), 9u);
    EXPECT_NE(IdOf(plan, b, &word), 7u);
    EXPECT_EQ(word, 0);
    EXPECT_NE(IdOf(plan, e), 7u);
    EXPECT_NE(IdOf(plan, d), 9u);
    // The second run must start from empty findings. It also shows that the new identifiers
    // collide neither with the kept ones nor with each other.
    check.DoCheck();
    EXPECT_EQ(check.CheckerItem(0)->GetCount(), 0);
}

TEST_F(DesignAttrCheckTest, KeysWithEqualHashesStayApart) {
    // Two record identifiers whose key texts (work type, then the identifier) hash alike
    // under the 32-bit hash, found by a birthday search.
    const int first = 1857583243, second = 1458483227;
    CString one, two;
    // Both identifiers are below 2147483647, so %d prints the same digits as an unsigned
    // conversion would.
    one.Format("%s%d", kRoad, first);
    two.Format("%s%d", kRoad, second);
    // Guards the premise: if the hash function changed, these texts would no longer collide and
    // the rest would pass without testing anything.
    ASSERT_EQ(GetZuCvHash32(one), GetZuCvHash32(two));
    Element(plan, kRoad, static_cast<unsigned long>(first));
    const std::uint32_t other = Element(plan, kRoad, static_cast<unsigned long>(second));
    CZuCvDesignAttrErrCheck check(&fig);
    check.DoCheck();
    EXPECT_EQ(check.CheckerItem(0)->GetCount(), 0);
    // Had the two shared a group, the second element would be renumbered here, so its unchanged
    // identifier confirms the separation through the repair as well.
    check.AutoRepairItem();
    EXPECT_EQ(IdOf(plan, other), static_cast<unsigned long>(second));
}

TEST_F(DesignAttrCheckTest, ADrawingWithoutDesignAttributesHasNoErrorsAndRepairsKeepTheWorkType) {
    CZuCvDesignAttrErrCheck check(&fig);
    auto* observer = new Observer;  // the subject owns its observers
    check.Attach(observer);
    check.DoCheck();
    EXPECT_EQ(check.CheckerItem(0)->GetCount() + check.CheckerItem(1)->GetCount(), 0);
    // Without a call to Initialize only the finished event is sent, even when nothing was found.
    EXPECT_EQ(observer->events, (std::vector<int>{1}));

    const std::uint32_t no = Element(plan, kRoad, 3);
    DesignAttrErrParam element{plan, no};
    CString renamed = kUnknown;
    // Passing a name replaces the work type too; the quantity stored with it, 2.5, has to survive
    // the rewrite.
    check.RepairItem(&element, &renamed);
    CZuCvRecord record;
    fig.GetDtbCtrl()->Read(plan, no, &record);
    CString guid;
    double value = 0;
    record.GetDesignAttr(&guid, &value, nullptr, nullptr);
    EXPECT_EQ(guid.CompareNoCase(kUnknown), 0);
    EXPECT_EQ(value, 2.5);
    check.RemoveDesignAttr(&element);
    fig.GetDtbCtrl()->Read(plan, no, &record);
    EXPECT_EQ(record.HasDesignAttr(), 0);
    // No figure: nothing is examined.
    CZuCvDesignAttrErrCheck none;
    none.DoCheck();
    EXPECT_EQ(none.CheckerItem(1)->GetCount(), 0);
}

}  // namespace
