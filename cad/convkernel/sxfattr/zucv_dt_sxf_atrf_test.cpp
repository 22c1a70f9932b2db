// The ATRF model: structure limits, events, deep copies and the rule masks.
#include "cad/convkernel/sxfattr/zucv_dt_sxf_atrf.h"

#include <gtest/gtest.h>

#include "cad/convkernel/sxfattr/testdata/zucv_sxf_recording_subject.h"

#include <stdexcept>
#include <vector>

#include "cad/convkernel/sxfattr/zucv_dt_sxf_attr_condition.h"

namespace {

// The mask reaches bit 58, so the shifted 1 must be 64 bits wide; shifting a 32-bit int that far
// is undefined. n must stay within 0 to 63.
constexpr std::uint64_t B(int n) { return std::uint64_t{1} << n; }

// A valid figure: one named set with one attribute, one target set with one target.
void Fill(CZuCvDtATRF& atrf) {
    // Notify is 0 throughout, so filling a figure leaves its subject's event list empty; the deep
    // copy test relies on that.
    atrf.SetFigureName("道路", 0);
    CZuCvDtATRFAttributeSet& set = atrf.GetAtAttributeSetRef(atrf.AddAttributeSet(0));
    set.SetName("属性セット", 0);
    set.SetVersion("1.0", 0);
    set.SetDesignedBy("設計者", 0);
    // The add call returns the new child's index, which feeds the getter directly. The static_cast
    // is valid only because AddAttrTag has just put an attribute, not a group, at that index.
    auto& attr = static_cast<CZuCvDtATRFAttr&>(set.GetAtChildTagRef(set.AddAttrTag(0), nullptr));
    attr.SetName("幅員", 0);
    attr.SetType("LEN", 0);
    attr.SetUnit("m", 0);
    attr.SetValue("5.5", 0);
    CZuCvDtATRFTargetSet& targets = atrf.GetAtTargetSetRef(atrf.AddTargetSet(0));
    targets.SetName("対象", 0);
    targets.SetVersion("1.0", 0);
    targets.SetDesignedBy("設計者", 0);
    // Index 0 exists without an AddTarget call, since a new target set already holds one empty
    // target.
    targets.GetAtTargetRef(0).SetID("12", 0);
}

TEST(ZuCvDtSxfAtrf, TargetSetKeepsItsLastTarget) {
    CZuCvDtATRFTargetSet set;
    ASSERT_EQ(set.GetCountTarget(), 1);
    EXPECT_EQ(set.RemoveAtTarget(0, 0), 0);
    EXPECT_EQ(set.GetCountTarget(), 1);
    // The empty initial target sits at 0, so the added one gets index 1. Removing index 0 then
    // shifts ID 7 down to 0 and leaves index 1 out of range.
    EXPECT_EQ(set.AddTarget(CZuCvDtATRFTarget("7", "memo", nullptr), 0), 1);
    EXPECT_EQ(set.RemoveAtTarget(0, 0), 1);
    EXPECT_EQ(set.GetAtTarget(0).GetID(), "7");
    EXPECT_THROW(set.GetAtTarget(1), std::invalid_argument);
}

TEST(ZuCvDtSxfAtrf, GroupsNestOneLevelAndEventsReachTheSubject) {
    RecordingSubject subject;
    CZuCvDtATRF atrf(&subject);
    CZuCvDtATRFAttributeSet& set = atrf.GetAtAttributeSetRef(atrf.AddAttributeSet(1));
    auto& top = static_cast<CZuCvDtATRFAttrGroup&>(set.GetAtChildTagRef(set.AddGroupTag(1), nullptr));
    EXPECT_EQ(top.IsTopLevelGroup(), 1);
    int isGroup = 0;
    auto& inner = static_cast<CZuCvDtATRFAttrGroup&>(top.GetAtChildTagRef(top.AddGroupTag(1), &isGroup));
    EXPECT_EQ(isGroup, 1);
    // inner already lies below top, so the add gives -1 instead of an index and the child count
    // stays 0.
    EXPECT_EQ(inner.AddGroupTag(1), -1);
    EXPECT_EQ(inner.GetCountChildTag(), 0);
    inner.AddAttrTag(1);
    auto& attr = static_cast<CZuCvDtATRFAttr&>(inner.GetAtChildTagRef(0, &isGroup));
    EXPECT_EQ(isGroup, 0);
    attr.SetName("幅", 1);
    // The group owns its children, so this destroys inner together with its attribute; the
    // references inner and attr must not be used afterwards.
    top.RemoveAtChildTag(0, 1);
    atrf.AddTargetSet(1);
    atrf.Clear(1);
    // One list shows both order and reach: changes made inside nested groups arrive at the same
    // subject as those on the figure, and Clear closes the list with 1.
    EXPECT_EQ(subject.events, (std::vector<std::uint32_t>{33, 30, 24, 25, 19, 26, 35, 17, 1}));
    EXPECT_EQ(CZuCvDtATRFAttrGroup("名前", nullptr, nullptr).GetName(), "名前");
}

TEST(ZuCvDtSxfAtrf, DeepCopyReportsToTheNewSubject) {
    RecordingSubject first;
    RecordingSubject second;
    CZuCvDtATRF atrf(&first);
    Fill(atrf);
    CZuCvDtATRF copy(atrf, &second);
    EXPECT_EQ(copy.CheckRule(), 0u);
    copy.GetAtAttributeSetRef(0).SetName("別", 1);
    copy.GetAtTargetSetRef(0).GetAtTargetRef(0).SetMemo("m", 1);
    EXPECT_EQ(atrf.GetAtAttributeSet(0).GetName(), "属性セット");
    EXPECT_EQ(first.events.size(), 0u);
    // Only the two edits appear here, so making the copy announced nothing to its subject.
    EXPECT_EQ(second.events, (std::vector<std::uint32_t>{27, 13}));
    EXPECT_EQ(atrf.FindAttributeSet(copy.GetAtAttributeSet(0)), -1);
    // Here 0 is the index of a match, not a failure. The changed memo does not stop the target
    // sets from matching, while the changed name above makes the attribute set search give -1.
    EXPECT_EQ(atrf.FindTargetSet(copy.GetAtTargetSet(0)), 0);

    // Assignment clears first (event 1), then copies.
    copy = atrf;
    EXPECT_EQ(second.events.back(), 1u);
    EXPECT_EQ(copy.GetAtAttributeSet(0).GetName(), "属性セット");
}

TEST(ZuCvDtSxfAtrf, ConfigurationAndFigureMasks) {
    CZuCvDtATRF empty;
    // Both bits come back from one call, because the check gathers failures rather than stopping
    // at the first.
    EXPECT_EQ(empty.CheckRule(), B(50) | B(52));

    CZuCvDtATRF atrf;
    Fill(atrf);
    ASSERT_EQ(atrf.CheckRule(), 0u);
    atrf.SetFigureName("背景色", 0);
    EXPECT_EQ(atrf.CheckRule(), B(51));
    // The valid name is put back so that bit 51 does not join the masks expected below.
    atrf.SetFigureName("道路", 0);

    CZuCvDtATRFAttributeSet& set = atrf.GetAtAttributeSetRef(0);
    auto& group = static_cast<CZuCvDtATRFAttrGroup&>(set.GetAtChildTagRef(set.AddGroupTag(0), nullptr));
    group.SetName("群", 0);
    EXPECT_EQ(atrf.CheckRule(), B(54));
    group.AddGroupTag(0);  // a nested group without children, without a name
    static_cast<CZuCvDtATRFAttrGroup&>(group.GetAtChildTagRef(0, nullptr)).SetName("内", 0);
    // The outer group now has a child, yet bit 54 remains because the empty inner group counts
    // too.
    EXPECT_EQ(atrf.CheckRule(), B(54));
    // This destroys the attribute and both groups, so group dangles from here on. With no group
    // left bit 54 goes, and the childless set raises bit 53 instead.
    set.RemoveAllChildTag();
    EXPECT_EQ(atrf.CheckRule(), B(53));

    CZuCvDtATRF targets;
    Fill(targets);
    targets.GetAtTargetSetRef(0).SetVersion("", 0);
    targets.GetAtTargetSetRef(0).GetAtTargetRef(0).SetID("", 0);
    EXPECT_EQ(targets.CheckRule(), B(48) | B(46));
}

TEST(ZuCvDtSxfAtrf, AttributeMasksAndTheElementText) {
    // The condition object is shared through Instance, so its flag outlives this test unless it is
    // set back to 0.
    CZuCvDtSxfAttrCondition& condition = *CZuCvDtSxfAttrCondition::Instance();
    condition.SetATRSFlg(0);
    CZuCvDtATRFAttr attr;
    EXPECT_EQ(attr.SetValue("$$$", 0), 0);  // the selection is not all characters
    condition.SetATRSFlg(1);
    ASSERT_EQ(attr.SetValue("$$$", 0), 1);
    EXPECT_EQ(attr.GetValue(1), "");
    attr.SetElemStr("12");
    EXPECT_EQ(attr.GetValue(1), "12");
    EXPECT_EQ(attr.GetValue(0), "$$$");
    condition.SetATRSFlg(0);

    struct Case {
        const char* name;
        const char* type;
        const char* unit;
        const char* value;
        const char* text;
        std::uint64_t mask;
    };
    // Each failing row breaks one rule, so the comparison is with an exact mask. A bad number has
    // a different bit when it comes from the element text: 1.5 under INN gives 12 as a value but
    // 57 through $$$, a leading space gives 40 or 56, and stray letters give 13 or 58.
    const Case cases[] = {
        {"幅員", "LEN", "m", "5", "", 0},
        {"", "LEN", "", "5", "", B(32)},
        {"高さ", "", "", "5", "", B(33)},
        {"高さ", "XYZ", "", "", "", B(34)},
        {"高さ", "STR", "m", "", "", B(35)},
        {"高さ", "LEN", "MM", "", "", B(36)},
        {"画像", "STR", "", "x", "", B(38)},
        {"色", "STR", "", "1_2", "", B(39)},
        {"高さ", "RNN", "", " 5", "", B(40)},
        {"本数", "INN", "", "1.5", "", B(12)},
        {"高さ", "RNN", "", "5m", "", B(13)},
        {"本数", "INN", "", "$$$", "1.5", B(57)},
        {"高さ", "RNN", "", "$$$", " 5", B(56)},
        {"高さ", "RNN", "", "$$$", "x", B(58)},
        {"ターゲット", "INN", "", "0", "", B(41)},
    };
    condition.SetATRSFlg(1);
    for (const Case& c : cases) {
        const int readOnly = 0;
        CZuCvDtATRFAttr a(c.name, c.type, c.unit, c.value, readOnly, nullptr);
        // The constructor takes no element text, so it must be set before CheckRule for the $$$
        // rows to be judged on it.
        a.SetElemStr(c.text);
        EXPECT_EQ(a.CheckRule(), c.mask) << c.name << "|" << c.type << "|" << c.value;
    }
    condition.SetATRSFlg(0);

    // A read-only attribute refuses name, type, unit and value; Reset clears it.
    const int readOnly = 1;
    // The constructor stores name, type and value even with read-only on; only later setter calls
    // are refused.
    CZuCvDtATRFAttr fixed("表題_尺度", "STR", "", "1:100", readOnly, nullptr);
    EXPECT_EQ(fixed.CheckRule(), 0u);
    EXPECT_EQ(fixed.SetName("x", 0), 0);
    EXPECT_EQ(fixed.SetType("INN", 0), 0);
    // SetElemStr does not look at the read-only flag, so the text is stored and then survives
    // Reset.
    fixed.SetElemStr("t");
    fixed.Reset();
    EXPECT_EQ(fixed.GetName(), "");
    EXPECT_EQ(fixed.IsReadOnly(), 0);
    EXPECT_EQ(fixed.GetElemStr(), "t");
    EXPECT_EQ(fixed.SetName("x", 0), 1);
}

}  // namespace
