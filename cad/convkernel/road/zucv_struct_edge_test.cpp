// Structure section edges: derived values and locks for each pair of entered values,
// input refusals, mirroring and the edge element.
#include "cad/convkernel/road/zucv_struct_edge.h"

#include <gtest/gtest.h>

#include <string>

#include "cad/convkernel/road/zucv_road_testing.h"

namespace {

// The cast result is copied into a std::string before the call returns, so a test may pass a
// temporary CString and keep the text.
std::string Text(const CString& s) { return static_cast<const char*>(s); }

// The display texts X, Y, A, C, G joined by "|".
std::string Shown(const CZuCvStructEdge& e) {
    // An undetermined item contributes nothing between its bars, so the position still tells which
    // item a text belongs to: "|||5.000000|" is a cross slope alone.
    return Text(e.GetDistX()->GetDispStr()) + "|" + Text(e.GetDistY()->GetDispStr()) + "|" +
           Text(e.GetAngleDistance()->GetDispStr()) + "|" + Text(e.GetSlopeCross()->GetDispStr()) + "|" +
           Text(e.GetSlopeGradient()->GetDispStr());
}

// Locks as five letters, "-" for an unlocked item.
std::string Locks(const CZuCvStructEdge& e) {
    std::string out;
    out += e.GetDistX()->IsLocked() ? 'X' : '-';
    out += e.GetDistY()->IsLocked() ? 'Y' : '-';
    out += e.GetAngleDistance()->IsLocked() ? 'A' : '-';
    out += e.GetSlopeCross()->IsLocked() ? 'C' : '-';
    out += e.GetSlopeGradient()->IsLocked() ? 'G' : '-';
    return out;
}

// A null argument leaves its item untouched, which is different from an empty text, since that
// would clear it. Items are entered in the fixed order X, Y, A, C, G.
void Enter(CZuCvStructEdge& e, const char* x, const char* y, const char* a, const char* c, const char* g) {
    if (x) e.GetDistXRef()->SetNumText(x);
    if (y) e.GetDistYRef()->SetNumText(y);
    if (a) e.GetAngleDistanceRef()->SetNumText(a);
    if (c) e.GetSlopeCrossRef()->SetNumText(c);
    if (g) e.GetSlopeGradientRef()->SetNumText(g);
}

}  // namespace

TEST(StructEdgeTest, DerivedValuesAndLocks) {
    struct Case {
        const char *x, *y, *a, *c, *g;
        const char* shown;
        const char* locks;
    };
    // The first row gives A = sqrt(9 + 16) = 5, C = 4 / 3 * 100 = 133.333333 and G = 3 / 4 = 0.75.
    // A lock does not promise a value: the fourth row enters only C, which locks G although G is
    // still shown empty. Where X comes from Y and A, the positive root is taken, as in sqrt(25 -
    // 4) = 4.582576.
    const Case cases[] = {
        {"3", "4", nullptr, nullptr, nullptr, "3.000000|4.000000|5.000000|133.333333|0.750000", "--ACG"},
        {nullptr, "6", "5", nullptr, nullptr, "|6.000000|5.000000||", "X--CG"},  // the leg longer than the slope
        {"2", nullptr, nullptr, nullptr, "0", "2.000000||||0.000000", "-YAC-"},
        {nullptr, nullptr, nullptr, "5", nullptr, "|||5.000000|", "----G"},
        {nullptr, nullptr, "10", nullptr, "-2", "8.944272|-4.472136|10.000000|-50.000000|-2.000000", "XY-C-"},
        {"4", nullptr, nullptr, "25", nullptr, "4.000000|1.000000|4.123106|25.000000|4.000000", "-YA-G"},
        {nullptr, "1", nullptr, nullptr, "3", "3.000000|1.000000|3.162278|33.333333|3.000000", "X-AC-"},
        {nullptr, "2", "5", nullptr, nullptr, "4.582576|2.000000|5.000000|43.643578|2.291288", "X--CG"},
        // A cross slope of zero leaves X open instead of dividing by zero.
        {nullptr, "1", nullptr, "0", nullptr, "|1.000000||0.000000|", "X-A-G"},
    };
    for (const Case& c : cases) {
        // Each row needs a fresh edge, because values left from the row before would lock items.
        CZuCvStructEdge e;
        Enter(e, c.x, c.y, c.a, c.c, c.g);
        EXPECT_EQ(Shown(e), c.shown) << c.shown;
        EXPECT_EQ(Locks(e), c.locks) << c.shown;
    }
}

TEST(StructEdgeTest, InputRefusalsAndNotices) {
    road_testing::RecordingSubject subject;
    CZuCvStructEdge e(&subject);
    EXPECT_EQ(e.GetDistXRef()->SetValueStr("3"), 1);
    EXPECT_EQ(e.GetDistYRef()->SetValue(4.0), 1);
    // X and Y already fix the slope length at 5, so 7 is refused.
    EXPECT_EQ(e.GetAngleDistanceRef()->SetValueStr("7"), 0);  // locked
    EXPECT_EQ(e.GetSlopeCrossRef()->SetValue(1.0), 0);
    EXPECT_EQ(e.IsInputData(), 1);
    // Four setters were called but only the two accepted ones reach the subject; a refused input
    // announces nothing.
    EXPECT_EQ(subject.recorder.events, (std::vector<std::pair<int, int>>{{0, 0}, {0, 0}}));

    CZuCvStructEdge slope;
    EXPECT_EQ(slope.GetAngleDistanceRef()->SetValueStr("2"), 1);
    EXPECT_EQ(slope.GetAngleDistanceRef()->SetValueStr("-1"), 0);
    // The refused -1 has not disturbed the 2 entered before it. Zero is the lowest length
    // accepted, as the next step shows.
    EXPECT_EQ(Text(slope.GetAngleDistance()->GetCalcValue()), "2");
    EXPECT_EQ(slope.GetAngleDistanceRef()->SetValueStr("0"), 1);
    EXPECT_EQ(slope.GetAngleDistanceRef()->SetValueStr("1.50"), 1);
    EXPECT_EQ(Text(slope.GetAngleDistance()->GetCalcValue()), "1.5");
    // One entered value leaves the other items open, so the edge does not count as determined.
    EXPECT_EQ(slope.IsInputData(), 0);
}

TEST(StructEdgeTest, MirrorTurnsTheEdgeOver) {
    CZuCvStructEdge plain;
    Enter(plain, "3", "1", nullptr, nullptr, nullptr);
    plain.Mirror();
    // Only X changes sign and Y stays, so both slopes turn negative: 1 / -3 * 100 = -33.333333.
    // The slope length has no direction and keeps sqrt(10).
    EXPECT_EQ(Shown(plain), "-3.000000|1.000000|3.162278|-33.333333|-3.000000");

    CZuCvStructEdge fromSlope;
    Enter(fromSlope, nullptr, "4", "5", nullptr, nullptr);
    fromSlope.Mirror();
    // Y and A alone always yield a positive X, here sqrt(25 - 16) = 3, so they cannot express the
    // mirrored edge. Mirroring therefore gives up the entered A and enters X = -3 instead.
    EXPECT_FALSE(fromSlope.GetAngleDistance()->IsInput());
    EXPECT_TRUE(fromSlope.GetDistX()->IsInput());
    EXPECT_EQ(Text(fromSlope.GetDistX()->GetDispStr()), "-3.000000");
    EXPECT_EQ(Text(fromSlope.GetDistY()->GetDispStr()), "4.000000");

    CZuCvStructEdge crossed;
    Enter(crossed, "4", nullptr, nullptr, "25", nullptr);
    crossed.Mirror();
    // X and C must both change sign here: -4 * -25 / 100 keeps the height at 1.
    EXPECT_EQ(Shown(crossed), "-4.000000|1.000000|4.123106|-25.000000|-4.000000");
}

TEST(StructEdgeTest, EdgeElementRoundTrip) {
    CZuXmlDocument document;
    CZuXmlNode root = document.AddChildNode("Section");
    CZuCvStructEdge e;
    Enter(e, "1.5", nullptr, nullptr, "10", nullptr);
    e.GetValue(root);
    CZuXmlNode edge = root.GetNode("Edge");
    EXPECT_EQ(edge.GetChildNodeCount(), 2);  // only the entered items
    EXPECT_EQ(Text(edge.GetNode("DistX").GetValue()), "1.500000");

    CZuCvStructEdge read;
    read.SetValue(edge);
    // The element carries "1.500000" where "1.5" was entered, and the edges still compare equal.
    EXPECT_TRUE(read == e);
    CZuCvStructEdge copy(read, nullptr);
    EXPECT_TRUE(copy == e);

    // Names are matched without letter case; a repeated item takes the last; a locked
    // one ignores its element.
    CZuXmlNode other = root.AddChildNode("Other");
    other.AddChildNode("distx").SetValue("2");
    other.AddChildNode("DistY").SetValue("1");
    other.AddChildNode("DISTX").SetValue("5");
    // This element comes after X and Y, which lock the slope length by then.
    other.AddChildNode("AngleDist").SetValue("9");
    other.AddChildNode("Unknown").SetValue("1");
    CZuCvStructEdge mixed;
    mixed.SetValue(other);
    // With X = 5 and Y = 1 the length is sqrt(26) = 5.099020, not the 9 of the ignored element.
    EXPECT_EQ(Shown(mixed), "5.000000|1.000000|5.099020|20.000000|5.000000");
    EXPECT_FALSE(mixed == e);
}
