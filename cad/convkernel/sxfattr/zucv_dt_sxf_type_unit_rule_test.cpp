// The type-unit table, the numeric form of values and the small format checks.
#include "cad/convkernel/sxfattr/zucv_dt_sxf_type_unit_rule.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

namespace {

// Pins the content of the built-in table: the number of rows, their order, and no unit listed
// twice within a row. A change to the table data has to be matched by the numbers here.
TEST(ZuCvDtSxfTypeUnitRule, TableHoldsEveryTypeInOrder) {
    const CZuCvDtSxfTypeUnitRule* rule = CZuCvDtSxfTypeUnitRule::Instance();
    ASSERT_EQ(rule->GetCountTypeUnit(), 156);
    EXPECT_EQ(rule->GetAtTypeUnit(0)->GetType(), "STR");
    EXPECT_EQ(rule->GetAtTypeUnit(7)->GetType(), "LEN");
    EXPECT_EQ(rule->GetAtTypeUnit(155)->GetType(), "CTP");
    int almighty = 0;
    for (int i = 0; i < rule->GetCountTypeUnit(); ++i) {
        const CZuCvDtSxfTypeUnit* row = rule->GetAtTypeUnit(i);
        almighty += row->GetAlmighty() != 0;
        EXPECT_LE(row->GetUnitCount(), 10) << row->GetType().GetString();
        std::set<std::string> seen;
        for (int u = 0; u < row->GetUnitCount(); ++u)
            EXPECT_TRUE(seen.insert(row->GetAtUnit(u).GetString()).second) << row->GetType().GetString();
    }
    EXPECT_EQ(almighty, 2);
    EXPECT_THROW(rule->GetAtTypeUnit(7)->GetAtUnit(8), std::invalid_argument);

    CStringArray units;
    EXPECT_EQ(rule->GetUnit("OTR", units), 3);
    // The sum of all the unit lists. A unit is counted again under each type that lists it,
    // because the rule does not filter repeats.
    ASSERT_EQ(units.GetSize(), 489);
    EXPECT_EQ(units.GetAt(0), "rad");  // the first listed unit, under ANG
    EXPECT_EQ(units.GetAt(488), "K");  // the last, under CTP
    EXPECT_EQ(rule->GetUnit("ACE", units), 1);
    // The same array held 489 units just before, so this also shows that GetUnit clears it.
    ASSERT_EQ(units.GetSize(), 10);
    EXPECT_EQ(units.GetAt(9), "kW*h");
    EXPECT_EQ(rule->GetUnit("STR", units), 2);
    EXPECT_EQ(units.GetSize(), 0);
    // An unknown type fills the array with every unit, just as an almighty one does. Only the
    // return value tells the two apart.
    EXPECT_EQ(rule->GetUnit("XYZ", units), 0);
    EXPECT_EQ(units.GetSize(), 489);
}

TEST(ZuCvDtSxfTypeUnitRule, CheckTypeAndUnit) {
    struct Case {
        const char* type;
        const char* unit;
        int expected;
    };
    // Spelling has to agree with the table to the letter: "STS" knows "Mpa" but not "MPa", and
    // "len" is not a type.
    const Case cases[] = {
        {"LEN", "mm", 0}, {"LEN", "MM", 1}, {"LEN", "", 0},   {"STR", "m", 2},    {"STR", "", 0},
        {"XYZ", "", 3},   {"", "m", 0},     {"CNT", "x", 0},  {"OTR", "", 0},     {"STS", "MPa", 1},
        {"STS", "Mpa", 0}, {"HCC", "W/(M2*K)", 0}, {"len", "m", 3}, {"GEG", "Aj", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(CZuCvDtSxfTypeUnitRule::Check(c.type, c.unit), c.expected) << c.type << " " << c.unit;
}

// Only the set of characters is judged, so "1-2" passes as an integer text while "1.5e3" fails on
// its "e". With an empty type just the blank test remains: "abc" passes and " 1" does not.
TEST(ZuCvDtSxfTypeUnitRule, NumberForm) {
    struct Case {
        const char* type;
        const char* value;
        int expected;
    };
    const Case cases[] = {
        {"INN", "12", 0},    {"INN", " 12", 1},   {"INN", "12　", 1}, {"INN", "1.5", 2}, {"CNT", "1-2", 0},
        {"RNN", "1.5e3", 3}, {"STR", " a ", 0},   {"LEN", "", 0},     {"LEN", "1.2.3", 0}, {"", "abc", 0},
        {"", " 1", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CZuCvDtSxfAttrTypeNumRule::Check(c.type, c.value), c.expected) << c.type << "|" << c.value;
}

TEST(ZuCvDtSxfTypeUnitRule, DelimiterColourAndTarget) {
    EXPECT_EQ(CheckUseDelimiter("a$$b"), 1);
    EXPECT_EQ(CheckUseDelimiter("ab$"), 1);
    EXPECT_EQ(CheckUseDelimiter("$ab"), 0);
    EXPECT_EQ(CheckUseDelimiter(""), 0);

    struct Case {
        const char* name;
        const char* value;
        int colour;
        int target;
    };
    const Case cases[] = {
        {"色", "0_0_0", 1, 1},       {"色", "255_0_128", 1, 1}, {"色", "00_0_0", 0, 1},
        {"色", "256_0_0", 0, 1},     {"色", "-1_0_0", 0, 1},    {"色", "1_2_3_4", 0, 1},
        {"色", "", 1, 1},            {"色", "1_2", 0, 1},       {"名前", "x", 1, 1},
        {"ターゲット", "12", 1, 1},  {"ターゲット", "0", 1, 0}, {"ターゲット", "012", 1, 0},
        {"ターゲット", "", 1, 0},    {"名前", "", 1, 1},
    };
    // Both checks run on each pair. Each accepts names other than its own, so a 0 in one column
    // comes from that column's own name.
    for (const Case& c : cases) {
        EXPECT_EQ(CheckDtSxfColorFormat(c.name, c.value), c.colour) << c.value;
        EXPECT_EQ(CheckDtSxfTargetIDFormat(c.name, c.value), c.target) << c.value;
    }
}

}  // namespace
