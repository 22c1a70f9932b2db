// The single SXF attributes: guarded setters with their events, and the rule masks.
#include "cad/convkernel/sxfattr/zucv_dt_sxf_atr.h"

#include <gtest/gtest.h>

#include "cad/convkernel/sxfattr/testdata/zucv_sxf_recording_subject.h"

#include <vector>

#include "cad/convkernel/sxfattr/zucv_dt_sxf_name_rule.h"

namespace {

// Turns a bit number into the expected mask, so the tables can be read against the bit numbers in
// CheckRule.
constexpr std::uint64_t B(int n) { return std::uint64_t{1} << n; }

// The name-type rules are one instance for the whole process, so the fixture initializes them
// before and after each test instead of leaving its entry to later ones.
struct NameTypes : ::testing::Test {
    NameTypes() {
        CZuCvDtSxfNameTypeRule::Instance()->Initialize();
        // The cases rely on 幅 having the fixed type LEN while 高さ has none.
        CZuCvDtSxfNameTypeRule::Instance()->AddNameType(new CZuCvDtSxfNameType("幅", "LEN", 1, 0));
    }
    ~NameTypes() override { CZuCvDtSxfNameTypeRule::Instance()->Initialize(); }
};

// Each row breaks at most one rule, and the whole mask is compared, so an extra bit fails the test
// just like a missing one.
TEST_F(NameTypes, AtruMasks) {
    struct Case {
        const char* fig;
        const char* name;
        const char* value;
        const char* type;
        const char* unit;
        int targeted;
        std::uint64_t mask;
    };
    // Bit 0 has two sources: the first row is wholly empty, while the fifth lacks the figure name
    // with the name filled, so the first empty string is at position 0.
    const Case cases[] = {
        {"", "", "", "", "", 0, B(0)},
        {"", "", "", "", "", 1, 0},
        {"道路", "幅", "5.5", "LEN", "m", 0, 0},
        {"道路", "", "", "", "m", 0, B(2)},             // only the first empty one
        {"", "幅", "", "", "", 0, B(0)},
        {"道路", "幅", "", "LEN", "", 0, B(3)},
        {"道路", "幅", "5", "", "m", 0, B(4)},
        {"道路", "高さ", "5", "", "", 0, B(4)},          // no fixed type, value without type
        {"道路", "幅", "5", "", "", 0, 0},               // the name fixes the type
        {"背景色", "幅", "5", "LEN", "", 0, B(1)},
        {"道路", "高さ", "5", "XYZ", "", 0, B(5)},
        {"道路", "高さ", "5", "STR", "m", 0, B(6)},
        {"道路", "幅", "5", "LEN", "MM", 0, B(7)},
        {"道路", "幅", "5", "INN", "", 0, B(8)},
        {"道路", "表題_工事名2", "a", "STR", "", 0, B(9)},
        {"道路", "色", "256_0_0", "STR", "", 0, B(10)},
        {"道路", "高さ", " 5", "RNN", "", 0, B(11)},
        {"道路", "本数", "1.5", "INN", "", 0, B(12)},
        {"道路", "高さ", "5m", "RNN", "", 0, B(13)},
    };
    // A fresh record per row keeps the texts and flags of one case out of the next.
    for (const Case& c : cases) {
        CZuCvDtATRU atru;
        atru.SetFigureName(c.fig, 0);
        atru.SetName(c.name, 0);
        atru.SetValue(c.value, 0);
        atru.SetType(c.type, 0);
        atru.SetUnit(c.unit, 0);
        atru.SetTargeted(c.targeted);
        EXPECT_EQ(atru.CheckRule(), c.mask) << c.fig << "|" << c.name << "|" << c.value << "|" << c.type << "|" << c.unit;
    }
    // A reserved name is no error on a read-only record that the system made.
    CZuCvDtATRU made;
    made.SetFigureName("図", 0);
    made.SetName("表題_工事名", 0);
    made.SetValue("橋", 0);
    made.SetType("STR", 0);
    // Has to come after the setters, which would refuse their texts on a read-only record.
    made.SetReadOnly(1);
    EXPECT_EQ(made.CheckRule(), 0u);
}

// The same approach for ATRS. For 幅 with no type and unit m only bit 17 is expected: neither the
// type-unit nor the name-type rule may add a bit for the empty type.
TEST_F(NameTypes, AtrsMasks) {
    struct Case {
        const char* name;
        const char* type;
        const char* unit;
        const char* text;
        std::uint64_t mask;
    };
    const Case cases[] = {
        {"幅", "LEN", "m", "5.5", 0},      {"", "STR", "", "x", B(16)},     {"幅", "", "m", "5", B(17)},
        {"高さ", "XYZ", "", "5", B(18)},   {"高さ", "STR", "m", "x", B(19)}, {"幅", "LEN", "MM", "5", B(20)},
        {"幅", "INN", "", "5", B(21)},     {"画像", "STR", "", "x", B(22)},  {"高さ", "RNN", "", "5 ", B(23)},
        {"本数", "INN", "", "1.5", B(24)}, {"高さ", "RNN", "", "5m", B(25)},
    };
    for (const Case& c : cases) {
        CZuCvDtATRS atrs;
        atrs.SetName(c.name, 0);
        atrs.SetType(c.type, 0);
        atrs.SetUnit(c.unit, 0);
        // The text goes in apart from the guarded setters, and it is what the number rule reads in
        // the last three rows.
        atrs.SetElemStr(c.text);
        EXPECT_EQ(atrs.CheckRule(), c.mask) << c.name << "|" << c.type << "|" << c.unit << "|" << c.text;
    }
}

TEST(ZuCvDtSxfAtr, SettersRefuseButStillNotify) {
    // Collects the event numbers in order, which lets the test see refused changes too.
    RecordingSubject subject;
    CZuCvDtATRU atru(&subject);
    EXPECT_EQ(atru.SetName("幅", 1), 1);
    EXPECT_EQ(atru.SetValue("a$$b", 1), 0);
    // A single $ at the end is refused as well, not just the pair.
    EXPECT_EQ(atru.SetUnit("m$", 1), 0);
    EXPECT_EQ(atru.GetValue(), "");
    atru.SetReadOnly(1);
    EXPECT_EQ(atru.SetFigureName("道路", 1), 0);
    // Refused and silent, so event 7 is missing from the list below.
    EXPECT_EQ(atru.SetType("LEN", 0), 0);
    EXPECT_EQ(atru.GetFigureName(), "");
    // Name, value, unit, figure name: the last three were refused and still reported.
    EXPECT_EQ(subject.events, (std::vector<std::uint32_t>{5, 6, 8, 4}));

    // A copy takes every member and the given subject; assignment sends nothing.
    RecordingSubject other;
    CZuCvDtATRU copy(atru, &other);
    EXPECT_EQ(copy.GetName(), "幅");
    EXPECT_EQ(copy.IsReadOnly(), 1);
    copy.Empty(1);
    // The list holds only the event of Empty, which shows that the copying itself sent nothing.
    EXPECT_EQ(other.events, (std::vector<std::uint32_t>{1}));
    // Empty worked on a read-only copy and lifted its lock.
    EXPECT_EQ(copy.IsReadOnly(), 0);
    copy = atru;
    // Still the one event from Empty, so the assignment was silent.
    EXPECT_EQ(other.events.size(), 1u);

    CZuCvDtATRS atrs(&subject);
    // The subject still holds the ATRU events from above; without this the final comparison would
    // include them.
    subject.events.clear();
    EXPECT_EQ(atrs.SetName("幅", 1), 1);
    EXPECT_EQ(atrs.SetType("$$", 1), 0);
    EXPECT_EQ(atrs.SetUnit("m", 1), 1);
    atrs.SetElemStr("x$$y");  // the element's text is stored as it stands
    EXPECT_EQ(atrs.GetElemStr(), "x$$y");
    atrs.Empty(1);
    EXPECT_EQ(atrs.GetName(), "");
    EXPECT_EQ(atrs.GetElemStr(), "x$$y");
    // Event 10 stands for the refused type; Empty closes the list with 1.
    EXPECT_EQ(subject.events, (std::vector<std::uint32_t>{9, 10, 11, 1}));
}

}  // namespace
