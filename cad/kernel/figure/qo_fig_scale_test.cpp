/*
 * Checks that changes of scale, unit and slant reach the stored elements, by writing a few records
 * to a figure and reading their coordinates back. The fixture puts the same line in the standard
 * and the arrange database, so a test can see one move and the other stay. Record numbers follow
 * the order of writing, so the writes in the set-up and the numbers in the tests have to change
 * together. The last test builds its own figure and looks at the unit handed to new databases.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/figure/qo_fig_testing.h"

namespace {

struct FigScale : ::testing::Test {
    void SetUp() override {
        standard = fig.dtbCtrl.Create(kStandardDtbName);
        arrange = fig.dtbCtrl.Create(kArrangeDtbName);
        ASSERT_GE(standard, 0);
        ASSERT_GE(arrange, 0);
        LinAttr attr{};
        // Becomes record 1 of its database; the text written below becomes record 2 of the
        // standard one.
        ASSERT_GT(fig.dtbCtrl.Write(standard, 0, DtLine{{1, 2}, {3, 4}}, attr), 0);
        ASSERT_GT(fig.dtbCtrl.Write(arrange, 0, DtLine{{1, 2}, {3, 4}}, attr), 0);
        ChrInfo info{};
        info.Height = 2;
        info.Width = 2;
        ASSERT_GT(fig.dtbCtrl.Write(standard, 0, DPoint{1, 1}, info, "AB"), 0);
    }
    // A failed read is reported but does not stop the test, so the values compared afterwards mean
    // nothing in that case.
    DtbRecord Read(int no, std::uint32_t n) {
        CQoDtbRecord rec;
        EXPECT_GE(fig.dtbCtrl.Read(no, n, &rec), 0);
        return *rec.GetDtbRecordPtr();
    }
    double StandardEndX() { return Read(standard, 1).Kind.Line.Line.End.x; }
    CTestSettingsFig fig;
    // Refers into the figure above, so it has to be declared after it.
    CQoFigInt& f = fig.figInt;
    int standard = -1;
    int arrange = -1;
};

TEST_F(FigScale, ScaleZoomsEveryDatabaseButTheArrangeDatabase) {
    // A numerator of 0 is refused, and the factor of 100 below shows that the scale was still 1:1.
    EXPECT_EQ(f.SetFigScale(0, 1, 1, nullptr), 0);
    ASSERT_EQ(f.SetFigScale(1, 100, 1, nullptr), 1);
    EXPECT_DOUBLE_EQ(StandardEndX(), 300);
    EXPECT_DOUBLE_EQ(Read(arrange, 1).Kind.Line.Line.End.x, 3);
    const DtbRecord text = Read(standard, 2);
    // The text's height of 2 and its base at x = 1 are both multiplied by 100.
    EXPECT_DOUBLE_EQ(text.Kind.Char.Info.Height, 200);
    EXPECT_DOUBLE_EQ(text.Kind.Char.Base.x, 100);
    EXPECT_DOUBLE_EQ(fig.figInt.RefChrInfo()->Height, 1000);  // the default text size too
    // The same ratio: nothing zooms, the numbers are stored.
    ASSERT_EQ(f.SetFigScale(2, 200, 1, nullptr), 1);
    EXPECT_DOUBLE_EQ(StandardEndX(), 300);
    int n = 0, d = 0;
    f.GetFigScale(&n, &d);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(d, 200);
    // Without apply the numbers change and nothing else.
    ASSERT_EQ(f.SetFigScale(1, 1, 0, nullptr), 1);
    EXPECT_DOUBLE_EQ(StandardEndX(), 300);
}

TEST_F(FigScale, UnitZoomsByTheOldUnitOverTheNew) {
    const DPoint base{1, 2};
    f.SetUnit(10, 1, &base);
    EXPECT_DOUBLE_EQ(f.GetUnit(), 10);
    const DtLine l = Read(standard, 1).Kind.Line.Line;
    EXPECT_DOUBLE_EQ(l.Start.x, 1);
    // The base point stays where it is and the distance from it shrinks: 1 + (3 - 1) * 0.1 = 1.2.
    EXPECT_DOUBLE_EQ(l.End.x, 1.2);
    f.SetUnit(10.000001, 1, nullptr);  // equal as scales: nothing zooms
    EXPECT_DOUBLE_EQ(StandardEndX(), 1.2);
}

TEST_F(FigScale, SlantTurnsTheStandardDatabaseFromTheOldSlantToTheNew) {
    // Starting from -1 shows that the outputs are written even when there is no slant.
    double angle = -1;
    DPoint base{-1, -1};
    EXPECT_EQ(f.GetSlant(&angle, &base), 0);
    EXPECT_EQ(angle, 0);
    EXPECT_EQ(base.x, 0);

    const DPoint first{1, 2};
    ASSERT_EQ(f.UpdateSlant(90, &first, 0), 1);
    DtLine l = Read(standard, 1).Kind.Line.Line;
    // The offset (2, 2) from the base point turns into (-2, 2), which gives (-1, 4).
    EXPECT_NEAR(l.End.x, -1, 1e-9);  // (3, 4) turned by 90 about (1, 2)
    EXPECT_NEAR(l.End.y, 4, 1e-9);
    EXPECT_DOUBLE_EQ(Read(arrange, 1).Kind.Line.Line.End.x, 3);

    const DPoint second{0, 0};
    ASSERT_EQ(f.UpdateSlant(30, &second, 0), 1);
    EXPECT_EQ(f.GetSlant(&angle, &base), 1);
    EXPECT_DOUBLE_EQ(angle, 30);
    EXPECT_EQ(base.x, 0);
    l = Read(standard, 1).Kind.Line.Line;
    // Back to (3, 4), then 30 degrees about the origin.
    EXPECT_NEAR(l.End.x, 3 * std::cos(M_PI / 6) - 4 * std::sin(M_PI / 6), 1e-9);
    EXPECT_NEAR(l.End.y, 3 * std::sin(M_PI / 6) + 4 * std::cos(M_PI / 6), 1e-9);

    // Turning to 0 only undoes the 30 degrees, so the line is back where it was written, within
    // rounding.
    ASSERT_EQ(f.UpdateSlant(0, &second, 0), 1);
    EXPECT_EQ(f.IsSlant(), 0);
    l = Read(standard, 1).Kind.Line.Line;
    EXPECT_NEAR(l.End.x, 3, 1e-9);
    EXPECT_NEAR(l.End.y, 4, 1e-9);
}

TEST(FigDatabases, NewDatabasesArePlacedInTheFiguresUnit) {
    CTestSettingsFig fig;
    // With apply at 0 only the setting changes, before either database exists.
    fig.figInt.SetUnit(2.5, 0, nullptr);
    const int plain = fig.dtbCtrl.Create("PLAIN DTB");
    const int work = fig.dtbCtrl.CreateWork(-1, 0, nullptr);
    ASSERT_GE(plain, 0);
    ASSERT_GE(work, 0);
    EXPECT_EQ(fig.dtbCtrl.GetPtr(plain)->GetArrangeParam()->Unit, 2.5);
    EXPECT_EQ(fig.dtbCtrl.GetPtr(work)->GetArrangeParam()->Unit, 2.5);
    // Still the identity: the records keep their segment maps.
    EXPECT_EQ(fig.dtbCtrl.GetPtr(plain)->IsPlaced(), 0);
}

}  // namespace
