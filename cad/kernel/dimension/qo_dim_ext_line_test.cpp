// Extension lines and marks: building against a dimension line or arc, their blocks with
// the older forms, the zoom that keeps gap and overshoot on paper, hiding in place of
// deleting, and marks that keep their orientation.
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "cad/kernel/dimension/qo_dim_ext_line.h"
#include "cad/kernel/dimension/qo_dim_ext_line_proc.h"
#include "cad/kernel/dimension/qo_dim_mark.h"
#include "cad/kernel/dimension/qo_dim_mark_proc.h"
#include "cad/kernel/dimension/qo_dim_mark_text_proc.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/figure/qo_fig_testing.h"

namespace {

const DtLine kDimLine{{0, 10}, {100, 10}};  // a horizontal dimension line at y = 10

// ASSERT_EQ leaves only this helper when GetLine fails, so the calling test runs on and its later
// checks still report. The ends are compared in order, which makes a line with start and end
// swapped fail.
void ExpectLine(const CQoDimEntity& e, DtLine expected) {
    DtLine l{};
    ASSERT_EQ(e.GetLine(&l), 1);
    EXPECT_NEAR(l.Start.x, expected.Start.x, 1e-9);
    EXPECT_NEAR(l.Start.y, expected.Start.y, 1e-9);
    EXPECT_NEAR(l.End.x, expected.End.x, 1e-9);
    EXPECT_NEAR(l.End.y, expected.End.y, 1e-9);
}

// With the foot at (20, 10), a base at y = 0 starts 1 further on at y = 1 and ends 2 past the
// dimension line at 12. From y = 30 the same lengths run downwards, giving 29 and 8. In the last
// row the gap of 8 is longer than the way of 5, so both ends land on the foot and the overshoot is
// dropped too.
TEST(DimExtLine, BuiltFromAPointAgainstALine) {
    const struct {
        DPoint base;
        double offset, extension;
        DtLine expected;
    } cases[] = {
        {{20, 0}, 1, 2, {{20, 1}, {20, 12}}},    // below: gap up, overshoot above
        {{20, 30}, 1, 2, {{20, 29}, {20, 8}}},   // above: the other way
        {{20, 10}, 1, 2, {{20, 10}, {20, 10}}},  // on the line: nothing moves
        {{20, 5}, 8, 2, {{20, 10}, {20, 10}}},   // a gap past the line collapses it
    };
    for (const auto& c : cases) {
        CQoDimExtLine ext;
        ASSERT_EQ(ext.MakeExtLine(c.base, kDimLine, c.offset, c.extension, nullptr), 1);
        ExpectLine(ext, c.expected);
        EXPECT_NE(ext.GetDimAttr() & DIMATTR_MADE, 0u);
        // The dimension point is the foot on the dimension line, in the collapsed cases too; it is
        // not the overshot end.
        EXPECT_NEAR(ext.GetDimPoint().y, 10.0, 1e-12);
    }
}

TEST(DimExtLine, LineBaseAndPaperScale) {
    CQoDimExtLine crossed;
    // A base line that the dimension line crosses inside it: a point at the crossing.
    ASSERT_EQ(crossed.MakeExtLine(DtLine{{30, 0}, {30, 20}}, kDimLine, 1, 2, nullptr), 1);
    ExpectLine(crossed, DtLine{{30, 10}, {30, 10}});
    CQoDimExtLine below;
    // The gap is counted from the end nearer the dimension line: (40, 0) gives a start at y = 1,
    // while (40, -5) would have given -4.
    ASSERT_EQ(below.MakeExtLine(DtLine{{40, -5}, {40, 0}}, kDimLine, 1, 2, nullptr), 1);
    ExpectLine(below, DtLine{{40, 1}, {40, 12}});
    // A base line parallel to the dimension line has no crossing to aim at, so the build reports 0
    // instead of choosing a point.
    CQoDimExtLine parallel;
    EXPECT_EQ(parallel.MakeExtLine(DtLine{{0, 0}, {10, 0}}, kDimLine, 1, 2, nullptr), 0);

    // Paper scale (2, 1): a paper length 1 is 1 in model y, 0.5 in model x.
    const DPoint scale{2.0, 1.0};
    // The angle is given in degrees, and each component is divided by the scale of its own axis: 1
    // / 1 upwards and 1 / 2 across.
    const DPoint up = CQoDimExtLine::PaperVector(90.0, 1.0, scale);
    const DPoint across = CQoDimExtLine::PaperVector(0.0, 1.0, scale);
    EXPECT_NEAR(up.x, 0.0, 1e-12);
    EXPECT_NEAR(up.y, 1.0, 1e-12);
    EXPECT_NEAR(across.x, 0.5, 1e-12);
    // Both side bits at once are dropped.
    CQoDimExtLine both;
    // An extension line belongs to one side of its dimension at most. With FIRST and SECOND both
    // set the side is ambiguous, so the build is expected to clear the two bits and still succeed.
    both.SetDimAttr(DIMATTR_EXTLINE | DIMATTR_FIRST | DIMATTR_SECOND);
    ASSERT_EQ(both.MakeExtLine(DPoint{5, 0}, kDimLine, 0, 0, nullptr), 1);
    EXPECT_EQ(both.GetDimAttr() & (DIMATTR_FIRST | DIMATTR_SECOND), 0u);
}

// Against an arc the line runs along the radius. From (3, 0) towards (10, 0) it starts at 3 + 1 =
// 4 and ends at 10 + 2 = 12. The point (0, 9.5) is only 0.5 away from the arc, less than the gap
// of 1, so the line collapses to (0, 10). Both points lie in the directions of the arc's ends, 0
// and 90 degrees; (5, 5) lies at 45 and gets no line.
TEST(DimExtLine, BuiltAgainstAnArc) {
    const DtArc arc{{0, 0}, 10, 0, 90, 0};
    CQoDimExtLine onStart;
    ASSERT_EQ(onStart.MakeExtLine(DPoint{3, 0}, arc, 1, 2, nullptr), 1);
    ExpectLine(onStart, DtLine{{4, 0}, {12, 0}});
    CQoDimExtLine far;  // a gap longer than the way collapses onto the arc point
    ASSERT_EQ(far.MakeExtLine(DPoint{0, 9.5}, arc, 1, 2, nullptr), 1);
    ExpectLine(far, DtLine{{0, 10}, {0, 10}});
    CQoDimExtLine nowhere;
    EXPECT_EQ(nowhere.MakeExtLine(DPoint{5, 5}, arc, 1, 2, nullptr), 0);
}

// Shared setup for the record tests: a settings figure, the process under test, and helpers for a
// line record whose geometry and attribute block agree.
class ExtLineProc : public ::testing::Test {
protected:
    // The line is fixed at (20, 1) to (20, 12) whatever block is passed in. The mark tests reuse
    // this with another process name and look only at the block.
    CQoDtbRecord Record(const void* block, std::uint32_t size, const char* name = "CQoDimExtLineProc") {
        CQoDtbRecord rec;
        rec.SetFig(&fig);
        rec.SetEtype(kEtypeLine);
        const DtLine line{{20, 1}, {20, 12}};
        rec.SetDtLine(&line);
        rec.SetEntityProc(name, block, size);
        return rec;
    }
    // These values describe the line that Record stores: base y 0 plus gap 1 is the start at 1,
    // and dimension point y 10 plus overshoot 2 is the end at 12. Change one helper and the other
    // has to follow, or the zoom and stretch numbers below stop matching.
    static DimExtLineAttr Made() {
        DimExtLineAttr a{};
        a.Head.DimAttr = DIMATTR_EXTLINE | DIMATTR_MADE;
        a.Version = 20;
        a.Base.Point = DPoint{20, 0};
        a.DimPoint = DPoint{20, 10};
        a.ELExtension = 2;
        a.ELOffset = 1;
        return a;
    }
    CTestSettingsFig fig;
    CQoDimExtLineProc proc;
};

// GetExAttr answers by version. 20 is taken whole; 2 is accepted and reported as 10 with its
// overshoot kept; 15 is accepted but its overshoot reads 0; 5 and 1 are refused. A refused block
// still reports its version, so the output is written to even when the result is 0.
TEST_F(ExtLineProc, TypedBlockVersions) {
    const struct {
        std::uint32_t version;
        int result;
        std::uint32_t reported;
        double extension;
    } cases[] = {
        {20, 1, 20, 2.0}, {2, 1, 10, 2.0}, {15, 1, 15, 0.0}, {5, 0, 5, 0.0}, {1, 0, 1, 0.0},
    };
    for (const auto& c : cases) {
        DimExtLineAttr a = Made();
        a.Version = c.version;
        CQoDtbRecord rec = Record(&a, sizeof a);
        DimExtLineAttr out{};
        EXPECT_EQ(proc.GetExAttr(&rec, &out), c.result) << c.version;
        EXPECT_EQ(out.Version, c.reported);
        EXPECT_EQ(out.ELExtension, c.extension);
    }
}

// The older block holds overshoot and gap as floats. Translation must turn them into doubles
// without disturbing the fields before them. 2.5 and 0.75 are exact in both types, which is why
// plain equality is enough here.
TEST_F(ExtLineProc, OlderBlockWidensItsFloats) {
    DimExtLineAttrOld old{};
    old.Head.DimAttr = DIMATTR_EXTLINE | DIMATTR_MADE;
    old.Version = 10;
    old.BaseKind = 0;
    old.Base.Point = DPoint{1, 2};
    old.DimPoint = DPoint{3, 4};
    old.ELExtension = 2.5F;
    old.ELOffset = 0.75F;
    CQoDtbRecord rec = Record(&old, sizeof old);
    ASSERT_EQ(proc.TranslateRecord(&rec), 1);
    std::uint32_t size = 0;
    const auto* bytes = static_cast<const std::uint8_t*>(rec.GetExAttr("CQoDimExtLineProc", &size));
    // The widened block is read by byte offset, not through the struct, so the stored layout
    // itself is pinned: version at 8, overshoot at 64, gap at 72, 80 bytes in total.
    ASSERT_EQ(size, 80u);
    std::uint32_t version = 0;
    double extension = 0, offset = 0;
    std::memcpy(&version, bytes + 8, 4);
    std::memcpy(&extension, bytes + 64, 8);
    std::memcpy(&offset, bytes + 72, 8);
    EXPECT_EQ(version, 20u);
    EXPECT_EQ(extension, 2.5);
    EXPECT_EQ(offset, 0.75);
    // The 52 bytes from offset 12 up to the overshoot at 64 must be carried over bit for bit; only
    // the version before them and the two lengths after them change.
    EXPECT_EQ(std::memcmp(bytes + 12, reinterpret_cast<const std::uint8_t*>(&old) + 12, 52), 0);
    // A translated block already has version 20, so a second pass finds nothing to do and returns
    // 0.
    EXPECT_EQ(proc.TranslateRecord(&rec), 0);

    // With 40 bytes the points and lengths cannot all be present. Translation still returns 1 and
    // leaves a readable block marked DIMATTR_INVALID, so later readers can recognise it.
    CQoDtbRecord cut = Record(&old, 40);  // too short for the older layout
    ASSERT_EQ(proc.TranslateRecord(&cut), 1);
    DimExtLineAttr out{};
    ASSERT_EQ(proc.GetExAttr(&cut, &out), 1);
    EXPECT_NE(out.Head.DimAttr & DIMATTR_INVALID, 0u);
}

TEST_F(ExtLineProc, ZoomKeepsGapAndOvershootOnPaper) {
    // On a layer of scale 2 a paper length of 1 is 0.5 in the model.
    CQoLayer layer;
    layer.SetName("縮尺");
    ASSERT_EQ(layer.SetScale(2, 1, 2, 1), 1);
    ASSERT_GE(fig.layerCtrl.Add(layer, 3), 0);
    DimExtLineAttr a = Made();
    CQoDtbRecord rec = Record(&a, sizeof a);
    // The record finds its paper scale through its layer number, so this must match the 3 under
    // which the layer was added.
    rec.SetLayNo(3);
    const DPoint origin{0, 0};
    const DPoint twice{2, 2};
    // With the last argument 0 only the base and the dimension point are zoomed, to (40, 0) and
    // (40, 20), and the line is built anew from them. Gap and overshoot keep their paper lengths:
    // 0 + 1 * 0.5 = 0.5 and 20 + 2 * 0.5 = 21.
    ASSERT_EQ(proc.ZoomRecord(&rec, &origin, &twice, 0), 1);
    DtLine l{};
    rec.GetDtLine(&l);
    EXPECT_NEAR(l.Start.x, 40, 1e-9);
    EXPECT_NEAR(l.Start.y, 0.5, 1e-9);  // gap 1 on paper
    EXPECT_NEAR(l.End.y, 21.0, 1e-9);   // dimension point 20 plus overshoot 2 on paper
    DimExtLineAttr out{};
    ASSERT_EQ(proc.GetExAttr(&rec, &out), 1);
    EXPECT_EQ(out.DimPoint.y, 20.0);
    EXPECT_EQ(out.Base.Point.x, 40.0);

    // A zoom that scales shapes zooms the line as it stands.
    CQoDtbRecord shapes = Record(&a, sizeof a);
    // With the last argument 1 the stored ends are multiplied as they are, 1 to 2 and 12 to 24, so
    // gap and overshoot double as well.
    ASSERT_NE(proc.ZoomRecord(&shapes, &origin, &twice, 1), 0);
    shapes.GetDtLine(&l);
    EXPECT_NEAR(l.Start.y, 2.0, 1e-9);
    EXPECT_NEAR(l.End.y, 24.0, 1e-9);
}

TEST_F(ExtLineProc, MovesCarryTheBaseAndLineEndsStayBare) {
    DimExtLineAttr a = Made();
    CQoDtbRecord rec = Record(&a, sizeof a);
    const DPoint ofs{5, -1};
    // The points in the block have to move with the line by the same (5, -1), or the next rebuild
    // would pull the line back to its old place.
    ASSERT_NE(proc.PrllRecord(&rec, &ofs), 0);
    DimExtLineAttr out{};
    ASSERT_EQ(proc.GetExAttr(&rec, &out), 1);
    EXPECT_EQ(out.Base.Point.x, 25.0);
    EXPECT_EQ(out.DimPoint.y, 9.0);
    EXPECT_EQ(rec.GetCondition() & DIMCOND_NOPARM, 0u);  // looked up without marking
    LinAttr attr{};
    attr.Pen = 3;
    attr.Tips = 1;
    attr.Tipe = 2;
    // The pen is taken from the attributes, but the end styles 1 and 2 asked for here must not
    // reach the record: both stay 0.
    ASSERT_NE(proc.SetLineAttrRecord(&rec, &attr), 0);
    EXPECT_EQ(rec.GetPen(), 3);
    EXPECT_EQ(rec.GetTips() + rec.GetTipe(), 0);
}

// DtbDelete returns 0 when it has hidden the stored record instead, which tells the caller not to
// delete it. Calling it again on the hidden record returns 1.
TEST_F(ExtLineProc, DeletingOutsideALeaderHides) {
    const int dtb = fig.dtbCtrl.Create(kStandardDtbName);
    ASSERT_GE(dtb, 0);
    fig.ClearUndo();
    DimExtLineAttr a = Made();
    CQoDtbRecord rec = Record(&a, sizeof a);
    std::uint32_t node = 0;
    // The record is written between WriteNodeBegin and WriteNodeEnd so that it belongs to a
    // dimension node rather than standing alone.
    const int frame = fig.dtbCtrl.WriteNodeBegin(dtb, "BaseModule::Dimension::Line", 0, &node);
    const long elemNo = fig.dtbCtrl.Write(dtb, &rec);
    fig.dtbCtrl.WriteNodeEnd(dtb, frame);
    ASSERT_GT(elemNo, 0);
    CQoDtbRecord stored;
    // The test works on a record read back from the table, since DtbDelete changes the stored
    // element and needs to know which one it is.
    ASSERT_GE(fig.dtbCtrl.Read(dtb, static_cast<std::uint32_t>(elemNo), &stored), 0);
    EXPECT_EQ(proc.DtbDelete(&stored), 0);
    CQoDtbRecord back;
    // The hiding is checked on a fresh read; looking at `stored` would not show that the change
    // reached the table.
    ASSERT_GE(fig.dtbCtrl.Read(dtb, static_cast<std::uint32_t>(elemNo), &back), 0);
    EXPECT_EQ(back.IsNoDisp(), 1);
    EXPECT_EQ(back.IsDelete(), 0);
    EXPECT_EQ(proc.DtbDelete(&back), 1);  // hidden already: deleted as usual
}

// Two records with the same block sit in one node and differ only in the hidden condition. The
// search must return the hidden one, and stretching the visible line must carry it along.
TEST_F(ExtLineProc, StretchKeepsGapAndOvershootAndFindsTheHiddenCompanion) {
    const int dtb = fig.dtbCtrl.Create(kStandardDtbName);
    ASSERT_GE(dtb, 0);
    fig.ClearUndo();
    DimExtLineAttr a = Made();
    a.Head.DimAttr |= DIMATTR_SECOND;
    CQoDtbRecord shown = Record(&a, sizeof a);
    CQoDtbRecord hidden = Record(&a, sizeof a);
    hidden.ConditionON(DIMCOND_HIDDEN);
    std::uint32_t node = 0;
    const int frame = fig.dtbCtrl.WriteNodeBegin(dtb, "BaseModule::Dimension::Line", 0, &node);
    const long shownNo = fig.dtbCtrl.Write(dtb, &shown);
    const long hiddenNo = fig.dtbCtrl.Write(dtb, &hidden);
    fig.dtbCtrl.WriteNodeEnd(dtb, frame);
    ASSERT_GT(hiddenNo, shownNo);
    CQoDtbRecord rec;
    ASSERT_GE(fig.dtbCtrl.Read(dtb, static_cast<std::uint32_t>(shownNo), &rec), 0);
    // FindInvisibleExtLine hands back a record that the caller owns, hence the unique_ptr.
    std::unique_ptr<CQoDtbRecord> companion(proc.FindInvisibleExtLine(&rec));
    ASSERT_NE(companion, nullptr);
    EXPECT_EQ(companion->GetElemNo(), static_cast<std::uint32_t>(hiddenNo));

    // The start dragged sideways, the dimension point outside the window: the line turns
    // about the dimension point, gap 1 and overshoot 2 kept.
    const DPoint ofs{5, 0};
    const DRect window{{100, 100}, {200, 200}};
    // The base moves to (25, 0) while the dimension point stays at (20, 10), so the line now
    // slants.
    ASSERT_EQ(proc.ParmRecord(&rec, &ofs, &window, 0, 0), 1);
    DtLine l{};
    rec.GetDtLine(&l);
    DimExtLineAttr out{};
    ASSERT_EQ(proc.GetExAttr(&rec, &out), 1);
    EXPECT_EQ(out.Base.Point.x, 25.0);
    EXPECT_NEAR(std::hypot(l.Start.x - 25, l.Start.y), 1.0, 1e-9);
    EXPECT_NEAR(std::hypot(l.End.x - 20, l.End.y - 10), 2.0, 1e-9);
    // The cross product is zero when the dimension point lies on the line through both ends. The
    // two distances alone would also accept ends anywhere on circles about the base and the
    // dimension point.
    EXPECT_NEAR((l.End.x - l.Start.x) * (10 - l.Start.y) - (l.End.y - l.Start.y) * (20 - l.Start.x), 0.0, 1e-9);
    CQoDtbRecord moved;
    ASSERT_GE(fig.dtbCtrl.Read(dtb, static_cast<std::uint32_t>(hiddenNo), &moved), 0);
    DtLine c{};
    moved.GetDtLine(&c);
    EXPECT_NEAR(c.Start.x, l.Start.x, 1e-9);  // the companion follows
}

// Extend may move an end along the line but must neither reverse it nor bend it. A new start at y
// = 15 lies past the dimension point at 10 and is refused.
TEST_F(ExtLineProc, ExtendNeverTurnsTheLine) {
    DimExtLineAttr a = Made();
    CQoDtbRecord rec = Record(&a, sizeof a);
    const DPoint beyond{20, 15};  // past the dimension point: the line would turn
    EXPECT_EQ(proc.Extend(&rec, &beyond, nullptr), 0);
    const DPoint lower{20, -4};
    ASSERT_NE(proc.Extend(&rec, &lower, nullptr), 0);
    DtLine l{};
    rec.GetDtLine(&l);
    EXPECT_NEAR(l.Start.y, -4.0, 1e-9);
    EXPECT_NEAR(l.End.y, 12.0, 1e-9);  // the overshoot kept
    DimExtLineAttr out{};
    ASSERT_EQ(proc.GetExAttr(&rec, &out), 1);
    // The base follows the new start at the old gap, -4 - 1 = -5. Without that a later rebuild
    // would undo the extension.
    EXPECT_NEAR(out.Base.Point.y, -5.0, 1e-9);  // the gap kept
    const DPoint off{25, 30};  // an end off the line's carrier
    EXPECT_EQ(proc.Extend(&rec, nullptr, &off), 0);
}

// A mark stores its direction as a second point, and mirroring must not leave it facing the other
// way. Putting (-12, 1) through the base (-10, 0) gives 2 * -10 + 12 = -8 and 0 - 1 = -1.
TEST_F(ExtLineProc, MarkMirrorKeepsItsOrientation) {
    CQoDimMarkEntProc marks;
    DimMarkEntAttr m{};
    m.Head.DimAttr = DIMATTR_MARK;
    m.Version = 10;
    m.BasePoint = DPoint{10, 0};
    m.DirPoint = DPoint{12, 1};
    CQoDtbRecord rec = Record(&m, sizeof m, "CQoDimMarkEntProc");
    const DtLine axis{{0, 0}, {0, 1}};
    ASSERT_NE(marks.MirrRecord(&rec, &axis, 0), 0);
    DimMarkEntAttr out{};
    ASSERT_EQ(marks.GetExAttr(&rec, &out), 1);
    EXPECT_EQ(out.BasePoint.x, -10.0);
    // Mirrored to (-12, 1), then put through the base point: the same side as before.
    EXPECT_EQ(out.DirPoint.x, -8.0);
    EXPECT_EQ(out.DirPoint.y, -1.0);

    // A zoom that keeps shapes only moves the mark.
    const DPoint origin{0, 0};
    const DPoint twice{2, 2};
    // The base doubles from -10 to -20, while the direction point keeps its distance of 2 from it
    // and goes to -18, not -16.
    ASSERT_NE(marks.ZoomRecord(&rec, &origin, &twice, 0), 0);
    ASSERT_EQ(marks.GetExAttr(&rec, &out), 1);
    EXPECT_EQ(out.BasePoint.x, -20.0);
    EXPECT_EQ(out.DirPoint.x, -18.0);

    // Version 20 is no mark block: the next move marks the record invalid.
    m.Version = 20;
    CQoDtbRecord wrong = Record(&m, sizeof m, "CQoDimMarkEntProc");
    // Reading alone only refuses the block. The invalid bit is set by the move that follows.
    EXPECT_EQ(marks.GetExAttr(&wrong, &out), 0);
    const DPoint ofs{1, 1};
    marks.PrllRecord(&wrong, &ofs);
    EXPECT_NE(marks.GetDimAttr(&wrong) & DIMATTR_INVALID, 0u);
}

// Turning by 180 degrees takes the direction point to (-12, 0), which would read right to left.
// The process puts it through the base point (-10, 0), giving -8.
TEST_F(ExtLineProc, ArcMarkStaysUpright) {
    CQoDimArcMarkEntProc marks;
    DimMarkEntAttr m{};
    m.Head.DimAttr = DIMATTR_ARCMARK;
    m.Version = 10;
    m.BasePoint = DPoint{10, 0};
    m.DirPoint = DPoint{12, 0};
    CQoDtbRecord rec = Record(&m, sizeof m, "CQoDimArcMarkEntProc");
    const DPoint origin{0, 0};
    ASSERT_NE(marks.RoteRecord(&rec, &origin, 180), 0);
    DimMarkEntAttr out{};
    ASSERT_EQ(marks.GetExAttr(&rec, &out), 1);
    EXPECT_NEAR(out.BasePoint.x, -10.0, 1e-9);
    EXPECT_NEAR(out.DirPoint.x, -8.0, 1e-9);  // reads left to right again
    EXPECT_NEAR(out.DirPoint.y, 0.0, 1e-9);
}

TEST_F(ExtLineProc, OlderMarkTextBlockGetsCurrentVersions) {
    // The older layout: text block with a float gap (52 bytes), version, base point, ID.
    std::uint8_t old[76] = {};
    const std::uint32_t head = DIMATTR_TEXT, textVersion = 10, markVersion = 10, attr = 1, type = 1;
    const std::int16_t fpunder = 2, digits = 1;
    const float gap = 1.5F;
    const double x = 30.0, y = 40.0, bx = 7.0, by = 8.0;
    const std::int32_t prefix = 2, suffix = 1, id = 9;
    std::memcpy(old + 0, &head, 4);
    std::memcpy(old + 8, &textVersion, 4);
    std::memcpy(old + 12, &fpunder, 2);
    std::memcpy(old + 14, &digits, 2);
    std::memcpy(old + 16, &gap, 4);
    std::memcpy(old + 20, &attr, 4);
    std::memcpy(old + 24, &type, 4);
    std::memcpy(old + 28, &x, 8);
    std::memcpy(old + 36, &y, 8);
    std::memcpy(old + 44, &prefix, 4);
    std::memcpy(old + 48, &suffix, 4);
    std::memcpy(old + 52, &markVersion, 4);
    std::memcpy(old + 56, &bx, 8);
    std::memcpy(old + 64, &by, 8);
    std::memcpy(old + 72, &id, 4);
    CQoDimMarkTextProc texts;
    CQoDtbRecord rec;
    rec.SetFig(&fig);
    rec.SetEtype(kEtypeChar);
    rec.SetEntityProc("CQoDimMarkTextProc", old, sizeof old);
    ASSERT_EQ(texts.TranslateRecord(&rec), 1);
    DimMarkTextAttr out{};
    ASSERT_EQ(texts.GetExAttr(&rec, &out), 1);
    EXPECT_EQ(out.Version, 20u);
    EXPECT_EQ(out.Text.Version, 20u);  // readable by the text process, not left 0
    EXPECT_EQ(out.Text.Fpunder, 2);
    EXPECT_EQ(out.Text.DigitsZero, 1);
    EXPECT_EQ(out.Text.TextGapL, 1.5);
    EXPECT_EQ(out.Text.Type, 1u);
    EXPECT_EQ(out.Text.ValueY, 40.0);
    EXPECT_EQ(out.Text.SuffixLength, 1);
    EXPECT_EQ(out.BasePoint.y, 8.0);
    EXPECT_EQ(out.ID, 9);
    DimTextAttr text{};
    // The qualified call bypasses the override and reads the same record as a plain dimension
    // text. It works only if the embedded text block got a current version of its own.
    EXPECT_EQ(texts.CQoDimTextProc::GetExAttr(&rec, &text), 1);
    EXPECT_EQ(texts.TranslateRecord(&rec), 0);  // a second load leaves it alone
}

}  // namespace
