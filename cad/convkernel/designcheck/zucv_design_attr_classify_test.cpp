// The design attributes of a drawing by work type: one entry per work type and record
// identifier, and the sums over a work type's history of names.
#include "cad/convkernel/designcheck/zucv_design_attr_classify.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "cad/convkernel/designcheck/testdata/design_attr_testing.h"

namespace {

// Work types A, renamed to B, renamed to C (GUID texts as the attributes store them).
constexpr char kA[] = "0000000a-0000-0000-0000-000000000000";
constexpr char kB[] = "0000000b-0000-0000-0000-000000000000";
constexpr char kC[] = "0000000c-0000-0000-0000-000000000000";

class RenamedWorkTypes : public CZuCvDesignAttrClassify {
protected:
    int GetCalcKoshuRange(const char* name, CStringList& list) const override {
        if (name != nullptr && std::string(name) == kC) {
            for (const char* earlier : {kC, kB, kA}) list.AddHead(earlier);
            return 1;
        }
        return CZuCvDesignAttrClassify::GetCalcKoshuRange(name, list);
    }
};

class DesignAttrClassifyTest : public ::testing::Test, public design_attr_testing::DesignAttrDrawing {};

TEST_F(DesignAttrClassifyTest, OneEntryPerWorkTypeAndIdentifierAndSumsOverTheHistory) {
    Element(paper, kA, 1, 0, 10);
    Element(plan, kA, 2, 1, 20);  // bit 0: counts only when asked for A itself
    Element(plan, kB, 3, 0, 30);
    Element(plan, kC, 1, 0, 15);  // identifier 1 again: the newest name's value counts
    Element(plan, kC, 4, 0, 1);
    Element(plan, kC, 4, 0, 4);   // the same entry, the last one walked
    RenamedWorkTypes classify;
    EXPECT_EQ(classify.Build(&fig), 5);

    EXPECT_EQ(classify.GetCalcKoshuAmount(kC, nullptr, nullptr), 2);
    double values[2] = {0, 0};
    int ids[2] = {0, 0};
    ASSERT_EQ(classify.GetCalcKoshuAmount(kC, values, ids), 2);
    EXPECT_EQ(values[0] + values[1], 19);
    EXPECT_EQ(ids[0] + ids[1], 5);

    EXPECT_DOUBLE_EQ(classify.GetCalcAmount(kC), 15 + 0 + 30 + 4);
    EXPECT_DOUBLE_EQ(classify.GetCalcAmount(kA), 10 + 20);
    EXPECT_TRUE(std::isnan(classify.GetCalcAmount("ffffffff-0000-0000-0000-000000000000")));
    EXPECT_EQ(classify.GetCalcAmount(nullptr), 0);
    EXPECT_EQ(classify.GetCalcKoshuAmount("missing", values, ids), 0);

    CZuCvDesignAttrClassify none;
    EXPECT_EQ(none.Build(nullptr), 0);
}

}  // namespace
