/*
 * Exercises the coordinate record, its conversions and comparison, and the manager that reads,
 * picks and registers points. The first three tests work on records built in memory. The later
 * ones install fake libraries, steer them with Set, drive the single shared manager and compare
 * the fakes' logs. A log gathers the calls of several steps, so adding or reordering a manager
 * call can change a comparison further down the same test.
 */
#include "cad/convkernel/bindings/xyh_coord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "cad/convkernel/base/zucv_consts.h"
#include "cad/convkernel/bindings/testdata/bindings_testing.h"
#include "cad/convkernel/model/zucv_dt3d.h"
#include "platform/win/registry/registry.h"

namespace {

using bindings_testing::BindingsTest;
using bindings_testing::Fake;

// Prints bytes in memory order, so the little-endian 0x01020304 reads "04030201". The cast to
// unsigned char keeps a byte such as 0xff from being sign-extended to more than two digits.
std::string Hex(const void* data, size_t size) {
    std::string out;
    char byte[4];
    for (size_t i = 0; i < size; ++i) {
        std::snprintf(byte, sizeof byte, "%02x", static_cast<const unsigned char*>(data)[i]);
        out += byte;
    }
    return out;
}

// Stores all three coordinates even when flags marks one missing, which lets the tests show that
// the flag decides and not the stored value. The constructor's kind-2 attribute stays, so the
// attribute count starts at 1.
ZuXYHCoord Point(const char* name, double x, double y, double h, std::uint32_t flags = 0) {
    ZuXYHCoord p;
    p.SetName(name);
    p.m_x = x;
    p.m_y = y;
    p.m_h = h;
    p.m_flags = flags;
    return p;
}

TEST_F(BindingsTest, TheRecordKeepsItsBytesAndItsSlotsNameTexts) {
    ZuXYHCoord p = Point("BM1", 1.0, 2.0, -0.5, ZUXYH_FLAG_NO_H);
    p.m_lead = 0x01020304;
    p.m_markType = 3;
    p.m_color = 0xFF008000u;
    // lead, then X, Y, H unaligned at 12, 20, 28, mark, colour, flags, attribute count.
    EXPECT_EQ(Hex(&p.m_lead, 4), "04030201");
    // The 40 bytes are three doubles and four 32-bit fields, offsets 12 to 51. They stop before
    // the attribute slot at 52: slots hold handle ids, so they are checked through what they name.
    EXPECT_EQ(Hex(reinterpret_cast<const char*>(&p) + 12, 40),
              "000000000000f03f" "0000000000000040" "000000000000e0bf" "03000000" "008000ff" "04000000"
              "01000000");
    EXPECT_NE(p.m_name, 0u);
    EXPECT_EQ(p.m_subName, 0u);
    EXPECT_STREQ(p.GetName(), "BM1");
    ASSERT_EQ(p.m_attrCount, 1);
    EXPECT_EQ(p.GetAttrs()[0].m_kind, 2);
    EXPECT_STREQ(p.GetAttrs()[0].GetValue(), ZuCvString(16331));
    // A copy owns copies: the original's texts die with it.
    ZuXYHCoord copy(p);
    // Saved before CleanUp so that the lookup below asks the handle table about the old id,
    // whatever the record's own field then holds.
    const std::uint32_t slot = p.m_name;
    p.CleanUp();
    EXPECT_EQ(ZuXYHCoordText(slot), nullptr);
    EXPECT_STREQ(copy.GetName(), "BM1");
    EXPECT_EQ(copy.m_attrCount, 1);
}

TEST_F(BindingsTest, CivilAndDrawingCoordinatesConvertBothWays) {
    CDtPoint civil(1, 2);
    CivilM2MathMM(civil);
    EXPECT_EQ(civil.x, 2000);
    EXPECT_EQ(civil.y, 1000);
    MathMM2CivilM(civil);
    EXPECT_EQ(civil.x, 1);
    EXPECT_EQ(civil.y, 2);
    CZuCvDtPoint3D space(2000, 1000, 500);
    MathMM3D2CivilM3D(space);
    EXPECT_EQ(std::vector<double>({space.x, space.y, space.z}), std::vector<double>({1, 2, 0.5}));

    const ZuXYHCoord full = Point("A", 10, 20, 3);
    CZuCvDtPoint3D drawn;
    ASSERT_EQ(full.GetMathMM(drawn, 0), 1);
    EXPECT_EQ(std::vector<double>({drawn.x, drawn.y, drawn.z}), std::vector<double>({20000, 10000, 3000}));
    const ZuXYHCoord noHeight = Point("B", 10, 20, 3, ZUXYH_FLAG_NO_H);
    ASSERT_EQ(noHeight.GetMathMM(drawn, 0), 1);
    EXPECT_EQ(drawn.z, 0);
    ASSERT_EQ(noHeight.GetMathMM(drawn, 1), 1);
    EXPECT_TRUE(std::isnan(drawn.z));
    EXPECT_STREQ(noHeight.GetStrH(8, -1), "");
    EXPECT_STREQ(full.GetStrX(8, -1), "10");
    EXPECT_STREQ(Point("F", 10.125, 0, 0).GetStrX(8, -1), "10.125");  // metres, not millimetres

    // One missing plan coordinate makes the whole point unavailable: both getters return 0 and
    // leave plan at 7.
    const ZuXYHCoord noY = Point("C", 10, 20, 3, ZUXYH_FLAG_NO_Y);
    CDtPoint plan(7, 7);
    EXPECT_EQ(noY.GetCivilM(plan), 0);
    EXPECT_EQ(noY.GetMathMM(plan), 0);
    EXPECT_EQ(plan.x, 7);

    CZuXYHCoordArray list;
    // D is 0.5 mm off (100, 200) on each axis, within the tolerance; E is 2 mm off (300, 400) in
    // X, outside it.
    const ZuXYHCoord near = Point("D", 100.0005, 200.0005, 0);
    const ZuXYHCoord far = Point("E", 300.002, 400, 0);
    list.assign({&noY, &near, &far});
    EXPECT_EQ(list.FindInCivilM(100, 200) - list.begin(), 1);
    EXPECT_EQ(list.FindInCivilM(300, 400), list.end());
    EXPECT_EQ(list.FindInMathMM(200000, 100000) - list.begin(), 1);
    EXPECT_EQ(list.FindName("E") - list.begin(), 2);
    const CDtRect extent = list.GetMaxRectMathMM();  // the record without Y is left out
    // The axes swap: the least x is D's civil Y, 200.0005 x 1000, and the greatest y is E's civil
    // X, 300.002 x 1000. Counting C would have pulled the least x down to 20000.
    EXPECT_DOUBLE_EQ(extent.Min.x, 200000.5);
    EXPECT_DOUBLE_EQ(extent.Max.y, 300002);
}

TEST_F(BindingsTest, RecordsCompareByNamesValuesAndTheLastAttributeOfEachKind) {
    ZuXYHCoord a = Point("A", 1, 2, 3);
    ZuXYHCoord b = Point("A", 1, 2, 3);
    // Neither the leading integer nor an attribute of kind 3 takes part in the comparison, so the
    // records stay equal.
    b.m_lead = 99;
    b.AddAttr(ZuXYHCoordAttr(3, "other"));
    EXPECT_TRUE(a == b);
    b.AddAttr(ZuXYHCoordAttr(2, "else"));  // the later kind-2 attribute counts
    EXPECT_FALSE(a == b);
    a.AddAttr(ZuXYHCoordAttr(2, "else"));
    EXPECT_TRUE(a == b);
    // Each growth keeps the attributes before it, and one of them can be added again.
    b.AddAttr(b.GetAttrs()[1]);
    // The constructor's attribute plus three added ones. The last was passed by reference from b's
    // own array, so AddAttr must not lose its argument when it replaces that array.
    ASSERT_EQ(b.m_attrCount, 4);
    const char* values[] = {ZuCvString(16331), "other", "else", "other"};
    for (int i = 0; i < 4; ++i) EXPECT_STREQ(b.GetAttrs()[i].GetValue(), values[i]) << i;
    EXPECT_EQ(b.GetAttrs()[3].m_kind, 3);
    b.SetSubName("");
    EXPECT_TRUE(a == b);  // no text equals an empty one
    b.m_flags = ZUXYH_FLAG_NO_H;
    EXPECT_FALSE(a == b);
    struct Case {
        int mark;
        int kernel;
    } marks[] = {{0, 16}, {1, 19}, {2, 20}, {3, 23}, {4, 18}, {5, 21}, {6, 22}, {7, 24}, {8, 16}, {-1, 16}};
    // Marks outside 0 to 7, here 8 and -1, give the same kernel mark as 0.
    for (const Case& c : marks) {
        a.m_markType = c.mark;
        EXPECT_EQ(a.GetZuCvMark(), c.kernel) << c.mark;
    }
}

// Installs the fakes in the constructor, before a test body can reach the manager. utils_ stands
// for the library that grants the project lock used by Write.
class CoordTest : public BindingsTest {
protected:
    CoordTest()
        : coords_(Install("Assembly/", "Quorrel")), genba_(Install("Assembly/", "Fendrix")),
          utils_(Install("Common Files/Bin/", "QuennetUtils")) {}
    CZuXYHCoordManager& Manager() { return *CZuXYHCoordManager::Instance(); }
    Fake coords_, genba_, utils_;
};

TEST_F(CoordTest, PointsAreReadInPlaceAndHandedBack) {
    // This mark and the colour below differ from the manager's fallbacks (2 and 0xFF008000), so
    // they can only have come from the fake library.
    EXPECT_EQ(Manager().GetDefaultMark(), 5);
    EXPECT_EQ(Manager().GetDefaultColor(), 0x00FF00FFu);
    EXPECT_STREQ(Manager().GetActiveGenbaName(), "第1現場");
    EXPECT_EQ(Manager().IsActiveGenba(), 1);
    ASSERT_EQ(Manager().MakeCoord(1), 3);
    EXPECT_STREQ(Manager().GetAt(2)->GetName(), "C");
    EXPECT_EQ(Manager().FindIndexName("B"), 1);
    EXPECT_EQ(Manager().FindIndexInCivilM(102, 202), 2);
    // Drawing (201000, 101000) is civil (101, 201), the second point.
    EXPECT_EQ(Manager().FindIndexInMathMM(201000, 101000), 1);
    Manager().Clear();
    EXPECT_EQ(Manager().GetCount(), 0);
    EXPECT_EQ(coords_.Log(), "GetZuCoordList 3\nFreeCoordList 3\n");
}

TEST_F(CoordTest, APickGivesOnePointOrNothing) {
    double x = -1, y = -1, h = -1;
    CString name;
    coords_.Set("flags.0", "1");  // the point has no X
    ASSERT_EQ(Manager().DoModal(0, &name, &x, &y, &h), 1);
    EXPECT_STREQ(name, "A");
    // The missing X leaves the caller's -1 untouched, while the text overload below yields an
    // empty string for it.
    EXPECT_EQ(std::vector<double>({x, y, h}), std::vector<double>({-1, 200, 10}));
    CString tx, ty, th;
    ASSERT_EQ(Manager().DoModal(0, nullptr, &tx, &ty, &th), 1);
    EXPECT_STREQ(tx, "");
    EXPECT_STREQ(ty, "200");

    // Two selected points are no single pick: the result is 0, yet both must still be handed back,
    // as the log check below confirms.
    coords_.Set("selected", "2");
    ZuXYHCoord point;
    EXPECT_EQ(Manager().DoModal(0, point), 0);
    EXPECT_EQ(Manager().GetCount(), 0);
    coords_.Set("answer", "2");  // the user cancelled
    EXPECT_EQ(Manager().DoModal(0, point), 0);
    coords_.Set("open", "2");  // no site
    EXPECT_EQ(Manager().DoModal(0, point), 0);
    // Just one message after three failed picks: the double selection and the cancel stay silent,
    // and only the missing data is reported.
    EXPECT_EQ(Texts(), std::vector<std::string>{ZuCvString(16698)});
    const std::string log = coords_.Log();
    EXPECT_NE(log.find("GetSelectedCoords 2\nFreeCoordList 2\n"), std::string::npos) << log;
    EXPECT_EQ(Manager().IsOpenDialog(), 0);
}

TEST_F(CoordTest, TheModelessWindowAndRegisteringUnderTheLock) {
    Manager().ShowDialog();  // not open: nothing is called
    // A modal window is finished when OpenDialog returns, so the open state stays 0; mode 2 sets
    // it until CloseDialog.
    EXPECT_EQ(Manager().OpenDialog(nullptr, 0, 0, 7, nullptr, nullptr), 1u);
    EXPECT_EQ(Manager().IsOpenDialog(), 0);
    EXPECT_EQ(Manager().OpenDialog(nullptr, 2, 0, 7, nullptr, nullptr), 1u);
    EXPECT_EQ(Manager().IsOpenDialog(), 1);
    Manager().HideDialog();
    Manager().CloseDialog();
    EXPECT_EQ(coords_.Log(), "Open 0 0 7\nOpen 2 0 7\nHide\nClose\n");

    ZuXYHCoord points[2] = {Point("新1", 1, 2, 3), Point("新2", 4, 5, 6)};
    EXPECT_EQ(Manager().Write(points, 2), 1u);
    // With the lock refused, Write returns before registering and must not unlock what it never
    // held: the log ends with a Lock that has no UnLock.
    utils_.Set("lock", "0");
    EXPECT_EQ(Manager().Write(points, 2), ZUXYH_ERROR_LOCK);
    EXPECT_EQ(utils_.Log(), "Lock  Brandle.exe 座標登録\nUnLock  Brandle.exe\nLock  Brandle.exe 座標登録\n");
    EXPECT_NE(coords_.Log().find("Register 新1 新2\n"), std::string::npos);
    EXPECT_EQ(coords_.Log().find("Register", coords_.Log().find("Register") + 1), std::string::npos);
}

}  // namespace
