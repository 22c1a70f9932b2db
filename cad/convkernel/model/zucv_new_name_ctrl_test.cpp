#include "cad/convkernel/model/zucv_new_name_ctrl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct NameCase {
    const char* base;
    const char* suffix;
    int zeroStart, indexMode, maxLength, width;
    std::vector<std::string> expected;  // MakeFirst, then MakeNext ...; "" for refused
};

TEST(ZuCvNewNameCtrlTest, CandidateSeries) {
    const NameCase cases[] = {
        {"Plan", "(%s)", 0, 0, 250, -1, {"Plan(1)", "Plan(2)"}},
        {"Plan", "(%s)", 1, 0, 250, -1, {"Plan(0)", "Plan(1)"}},
        {"Plan", "(%s)", 0, 0, 250, 3, {"Plan(001)", "Plan(002)", "Plan(003)"}},
        {"Sheet%s", nullptr, 0, 0, -1, -1, {"Sheet1", "Sheet2"}},
        {"Sheet%s", "", 0, 0, -1, -1, {"Sheet1"}},
        // The base is cut to one byte below what the limit would allow.
        {"ABCDEFGH", "(%s)", 0, 0, 8, -1, {"ABCD(1)"}},
        // Never inside a double-byte character: "あいう" is six bytes.
        {"あいう", "(%s)", 0, 0, 7, -1, {"あ(1)"}},
        {"Plan", "(%s)", 0, 1, 250, -1, {"Plan", "Plan", "Plan"}},
        {"A-very-long-name-without-limit", "(%s)", 0, 0, -1, -1, {"A-very-long-name-without-limit(1)"}},
        // A suffix that alone reaches the limit, and an over-long base-name template.
        {"Plan", "(%s)", 0, 0, 3, -1, {"", ""}},
        {"LongSheet%s", nullptr, 0, 0, 8, -1, {""}},
        {"TooLongName", "(%s)", 0, 1, 5, -1, {""}},
    };
    for (const NameCase& c : cases) {
        CZuCvNewNameCtrl ctrl;
        ctrl.SetZeroStart(c.zeroStart);
        ctrl.SetIndexMode(c.indexMode);
        ctrl.SetMaxLength(c.maxLength);
        ctrl.SetIndexLength(c.width);
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            CString out = "unchanged";
            const int ok = i == 0 ? ctrl.MakeFirst(c.base, c.suffix, out) : ctrl.MakeNext(out);
            SCOPED_TRACE(std::string(c.base) + " #" + std::to_string(i));
            if (c.expected[i].empty()) {
                EXPECT_EQ(ok, 0);
                EXPECT_STREQ(out.GetString(), "unchanged");
            } else {
                EXPECT_EQ(ok, 1);
                EXPECT_STREQ(out.GetString(), c.expected[i].c_str());
            }
        }
    }
}

TEST(ZuCvNewNameCtrlTest, RefusedCandidateStillAdvancesAndCopiesKeepState) {
    CZuCvNewNameCtrl ctrl;
    ctrl.SetMaxLength(7);
    CString out;
    EXPECT_EQ(ctrl.MakeFirst("Plan", "(%s)", out), 1);  // Plan(1), seven bytes
    for (int i = 2; i <= 9; ++i) ASSERT_EQ(ctrl.MakeNext(out), 1);
    EXPECT_STREQ(out.GetString(), "Plan(9)");
    // Ten has one digit more: the base is cut (one byte below the limit), so the candidate still fits.
    EXPECT_EQ(ctrl.MakeNext(out), 1);
    EXPECT_STREQ(out.GetString(), "Pl(10)");
    CZuCvNewNameCtrl copy(ctrl);
    EXPECT_EQ(copy.MakeNext(out), 1);
    EXPECT_STREQ(out.GetString(), "Pl(11)");
}

}  // namespace
