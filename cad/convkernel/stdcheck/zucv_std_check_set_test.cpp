// The check and amend settings in the registry: the "KeyExists" gate, the defaults and a
// bit-exact round trip.
#include "cad/convkernel/stdcheck/zucv_std_check_set.h"

#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "cad/convkernel/base/ext_registry.h"
#include "platform/win/registry/test_registry.h"

namespace {

class StdCheckSetTest : public ::testing::Test {
protected:
    // Made anew for every test, as gtest builds a fixture for each. The first test relies on a
    // StdCheckSet section that has no KeyExists yet.
    platform::win::registry::TestRegistry store_;
};

// Stricter than EXPECT_DOUBLE_EQ, which accepts values up to 4 units in the last place apart and
// would take std::nextafter(0.5, 1.0) for 0.5.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST_F(StdCheckSetTest, WithoutKeyExistsTheStoredValuesAreIgnored) {
    CExtRegistry section("StdCheckSet");
    // Both stored values differ from the defaults 1 and 0.004, so the expectations below tell
    // which source was used.
    section.WriteInteger("PlanLayerName", 0);
    section.WriteDouble("StrRangeUp", 9.0);
    CZuCvStdCheckSet set;
    set.LoadFromReg();
    EXPECT_EQ(set.GetStdCheckPlanInfoSet()->PlanLayerName, 1);
    EXPECT_DOUBLE_EQ(set.GetStdCheckStrSet()->StrRangeUp, 0.004);
    EXPECT_EQ(set.GetStdCheckTTLFrameSet()->TTLFrameBaseWidth, 100);
    // The same stored values count from here on; only the gate has changed.
    section.WriteInteger("KeyExists", 1);
    set.LoadFromReg();
    EXPECT_EQ(set.GetStdCheckPlanInfoSet()->PlanLayerName, 0);
    EXPECT_DOUBLE_EQ(set.GetStdCheckStrSet()->StrRangeUp, 9.0);
    EXPECT_EQ(set.GetStdCheckFrameSet()->FrameSpace, 1) << "a missing value takes its default";
}

TEST_F(StdCheckSetTest, SavedSettingsLoadBackBitForBit) {
    CZuCvStdCheckSet set;
    // SetInit(0) gives every switch the opposite of its load default, so a compared switch left
    // out of saving or loading would come back changed.
    set.SetInit(0);
    tagStdCheckTTLFrameSet ttl = *set.GetStdCheckTTLFrameSet();
    ttl.TTLFrameBaseWidth = 123;
    ttl.TTLFrameRangeUpper = 0.1 + 0.2;  // not a short decimal
    // One step above the default 0.5, so a bitwise comparison is needed to tell the loaded value
    // from the fallback.
    ttl.TTLFrameRangeLower = std::nextafter(0.5, 1.0);
    set.SetStdCheckTTLFrameSet(ttl);
    tagStdCheckStrSet str = *set.GetStdCheckStrSet();
    str.StrRangeDown = 1.0 / 3.0;
    set.SetStdCheckStrSet(str);
    set.SaveToReg();
    CZuCvStdCheckSet back;
    back.LoadFromReg();
    // Comparing raw memory works for these groups because they hold nothing but std::int32_t and
    // so have no padding. The groups with doubles are compared field by field.
    EXPECT_EQ(std::memcmp(back.GetStdCheckPlanInfoSet(), set.GetStdCheckPlanInfoSet(), sizeof(tagStdCheckPlanInfoSet)), 0);
    EXPECT_EQ(std::memcmp(back.GetStdCheckFrameSet(), set.GetStdCheckFrameSet(), sizeof(tagStdCheckFrameSet)), 0);
    EXPECT_EQ(std::memcmp(back.GetStdCheckLineSet(), set.GetStdCheckLineSet(), sizeof(tagStdCheckLineSet)), 0);
    EXPECT_EQ(back.GetStdCheckTTLFrameSet()->TTLFrameBaseWidth, 123);
    EXPECT_TRUE(SameBits(back.GetStdCheckTTLFrameSet()->TTLFrameRangeUpper, 0.1 + 0.2));
    EXPECT_TRUE(SameBits(back.GetStdCheckTTLFrameSet()->TTLFrameRangeLower, std::nextafter(0.5, 1.0)));
    EXPECT_TRUE(SameBits(back.GetStdCheckStrSet()->StrRangeDown, 1.0 / 3.0));
    EXPECT_EQ(back.GetStdOtherSet()->ShowMasterSaveDlg, 1);
    EXPECT_EQ(back.GetStdCheckDimAttrSet()->DimAttr, 0);
}

TEST_F(StdCheckSetTest, InitAndGroupTests) {
    CZuCvStdCheckSet set;
    // The sum is 0 only if all four are, as each test returns 0 or 1.
    EXPECT_EQ(set.IsCheckPlanInfo() + set.IsCheckFrame() + set.IsCheckLine() + set.IsCheckStr(), 0);
    tagStdCheckStrSet str{};
    str.StrRangeUp = 0.1;
    str.StrRangeDown = 0.1;
    set.SetStdCheckStrSet(str);
    EXPECT_EQ(set.IsCheckStr(), 0) << "tolerances are no switch";
    set.SetInit(0);
    const tagStdCheckPlanInfoSet* plan = set.GetStdCheckPlanInfoSet();
    EXPECT_EQ(plan->PlanFileName, 1);
    EXPECT_EQ(plan->PlanLayerName, 0);
    EXPECT_EQ(set.GetStdCheckTTLFrameSet()->TTLFrameExistLayer, 1);
    EXPECT_EQ(set.GetStdCheckTTLFrameSet()->TTLFrameBaseHeight, 60);
    EXPECT_EQ(set.IsCheckLine(), 0);
    // PlanFileName alone is enough for this, as SetInit(0) turns it on.
    EXPECT_EQ(set.IsCheckPlanInfo(), 1);
}

TEST_F(StdCheckSetTest, AmendSettings) {
    CZuCvStdAutoAmendSet set;
    EXPECT_EQ(set.GetLineStyleAmend(), 1);
    EXPECT_EQ(set.GetLineWidthSTDNone(), 0);
    set.SetInit(0);
    EXPECT_EQ(set.GetLineWidthSTDNone(), 1);
    // Stored as the DWORD 0xFFFFFFF9, this has to come back signed.
    set.SetLineWidthRatio(-7);
    // The other amendments are 0 after SetInit(0), so this lone 1 would show up if two names were
    // mixed.
    set.SetColorAmend(1);
    set.AddLineWidth(3);
    set.SaveToReg();
    CZuCvStdAutoAmendSet back;
    back.LoadFromReg();
    EXPECT_EQ(back.GetLineWidthRatio(), -7);
    EXPECT_EQ(back.GetColorAmend(), 1);
    EXPECT_EQ(back.GetStrHeightAmend(), 0);
    EXPECT_EQ(back.GetLineWidthCount(), 0) << "the lists are not stored";
    EXPECT_THROW(back.GetLineWidth(0), CInvalidArgException);
}

}  // namespace
