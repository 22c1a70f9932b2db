// Radius dimensions: the radius line and its arrowhead for picks inside and outside, the
// jogged leader and its version-31 block, dragging the text between the radius line and a
// leader through the database, recovering the arrowhead switch after a read, and the node
// process's versions and old layouts.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cad/kernel/dimension/qo_dim_diameter_testing.h"
#include "cad/kernel/dimension/qo_dim_radius.h"
#include "cad/kernel/dimension/qo_dim_radius_proc.h"
#include "cad/kernel/geom/dt_polyline.h"

namespace {

// The circle of NewDim has radius 10 about the origin, so a pick on the positive x axis meets it
// at (10, 0) and the text reads "R10".
class RadiusDimension : public CircleDimensionTest<CQoDimRadius> {
protected:
    std::unique_ptr<CQoDimRadius> NewDim(int radLine, int tipFlag) {
        auto dim = std::make_unique<CQoDimRadius>(&fig);
        // The setting, the flags and the target all go in before the caller builds, because
        // MakeDimension lays the parts out from them.
        dim->SetDimInfo(&info);
        dim->SetRadLineFlag(radLine);
        dim->SetRadLineTipFlag(tipFlag);
        const DtArc target = Circle(10);
        dim->SetTarget(&target);
        return dim;
    }
    std::vector<std::uint8_t> StoredBlock(long no) {
        // Qualified because this one-argument form hides the two-argument one of the base class.
        return CircleDimensionTest::StoredBlock(no, "CQoDimRadiusProc");
    }
};

TEST_F(RadiusDimension, RadiusLineAndLeaderArrowheads) {
    struct Case {
        const char* name;
        int radLine, tipFlag;
        DPoint p;
        // Arrowheads at the centre end and at the circle end of the radius line, in that order.
        std::vector<int> radTips;
        int leaderTip;  // -1: no leader
        // The text's horizontal base: 1 for centred text, 2 with a leader that runs to the right,
        // 0 with one that runs to the left.
        int hbase;
        bool radVisible;
    };
    // In each row exactly one arrowhead is drawn, on the radius line or on the leader. The first
    // and last rows share the pick (3, 0): with the line shown the text sits on it, and with the
    // line hidden a leader runs from (10, 0) back to the pick.
    const Case cases[] = {
        {"inside: text centred on the radius line", 1, 0, {3, 0}, {0, 1}, -1, 1, true},
        {"outside, arrowhead on the leader", 1, 0, {30, 0}, {0, 0}, 1, 2, true},
        {"outside, arrowhead kept at the radius line", 1, 1, {30, 0}, {0, 1}, 0, 2, true},
        {"hidden line: a leader into the circle", 0, 0, {3, 0}, {0, 0}, 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto dim = NewDim(c.radLine, c.tipFlag);
        ASSERT_EQ(dim->MakeDimension(c.p, nullptr, nullptr), 1);
        CQoDimEntity* rad = dim->FindDimensionLine();
        // The radius line exists with the same ends even when it is hidden; only its visibility
        // differs.
        ExpectLine(rad, 0, 0, 10, 0);
        EXPECT_EQ(rad->IsVisible(), c.radVisible ? 1 : 0);
        EXPECT_EQ(Tips(rad), c.radTips);
        DPoint base{};
        unsigned char hbase = 9;
        EXPECT_EQ(std::string(TextOf(*dim, &base, &hbase, nullptr)), "R10");
        EXPECT_EQ(hbase, c.hbase);
        CQoDimEntity* leader = dim->FindLeader();
        ASSERT_EQ(leader != nullptr, c.leaderTip >= 0);
        if (leader == nullptr) {
            // Without a leader the text's base point is the pick itself, and the leader checks
            // below have nothing to look at.
            EXPECT_NEAR(base.x, 3, 1e-9);
            continue;
        }
        EXPECT_EQ(Tips(leader)[0], c.leaderTip);
        EXPECT_NEAR(LineOf(leader).Start.x, 10, 1e-6);
        // The part that carries the text is marked with DIMATTR_TEXTLINE, here the leader.
        EXPECT_NE(leader->GetDimAttr() & DIMATTR_TEXTLINE, 0u);
    }
}

// The pick (20, 10) is about 22.4 from the centre and so outside the circle. The landing stays
// level at y = 10 although the second point is at y = 14: that point does not tilt it.
TEST_F(RadiusDimension, TwoPointFormPutsTheTextOnALanding) {
    auto dim = NewDim(1, 0);
    ASSERT_EQ(dim->MakeDimension(DPoint{20, 10}, DPoint{32, 14}, nullptr, nullptr), 1);
    CQoDimEntity* landing = dim->FindLeader2();
    ASSERT_NE(landing, nullptr);
    EXPECT_NEAR(LineOf(landing).Start.y, 10, 1e-6);
    EXPECT_NEAR(LineOf(landing).End.y, 10, 1e-6);
    EXPECT_EQ(Tips(dim->FindDimensionLine()), (std::vector<int>{0, 0}));
    EXPECT_EQ(std::string(TextOf(*dim, nullptr, nullptr, nullptr)), "R10");
    // A shown radius line needs the pick outside the circle.
    EXPECT_EQ(dim->MakeDimension(DPoint{3, 0}, DPoint{20, 0}, nullptr, nullptr), 0);
    // The same pointer as before shows that the refused call did not replace the parts.
    EXPECT_EQ(dim->FindLeader2(), landing);
}

TEST_F(RadiusDimension, JoggedLeaderWritesVersion31) {
    auto dim = NewDim(1, 0);
    // An ordinary dimension comes first, so that the refused calls below have something to
    // preserve.
    ASSERT_EQ(dim->MakeDimension(DPoint{3, 0}, nullptr, nullptr), 1);
    CQoDimEntity* before = dim->FindDimText();
    // Refused picks leave the earlier dimension, its radius-line switch included.
    for (DPoint p : {DPoint{20, 0}, DPoint{0, 0}, DPoint{10, 0}}) {
        SCOPED_TRACE(p.x);
        // The three picks lie outside the circle, at its centre, where no direction to the circle
        // is defined, and exactly on it. A jog needs its first point strictly between the centre
        // and the circle.
        EXPECT_EQ(dim->MakeDimension(p, DPoint{6, 4}, DPoint{20, 4}, nullptr, nullptr), 0);
        EXPECT_EQ(dim->FindDimText(), before);
        EXPECT_EQ(dim->GetRadLineFlag(), 1);
        // The two parts are the radius line and the text.
        EXPECT_EQ(dim->GetEntCount(), 2);
    }

    // The ray from the centre through (6, 0) meets the circle at (10, 0). That point opens the
    // polyline and the three picks follow it, which gives four points.
    ASSERT_EQ(dim->MakeDimension(DPoint{6, 0}, DPoint{6, 4}, DPoint{20, 4}, nullptr, nullptr), 1);
    EXPECT_EQ(dim->GetRadLineFlag(), 0);
    EXPECT_EQ(dim->FindDimensionLine()->IsVisible(), 0);
    CQoDimEntity* jog = dim->FindLeader3();
    ASSERT_NE(jog, nullptr);
    EXPECT_NE(jog->GetDimAttr() & DIMATTR_TEXTLINE, 0u);
    CDtPolyLine pl;
    ASSERT_EQ(jog->GetPolyLine(&pl), 1);
    ASSERT_EQ(pl.GetCount(), 4);
    const DPoint want[4] = {{10, 0}, {6, 0}, {6, 4}, {20, 4}};
    for (int i = 0; i < 4; ++i) {
        DPoint q{};
        pl.GetPoint(i, &q);
        EXPECT_NEAR(q.x, want[i].x, 1e-6) << i;
        EXPECT_NEAR(q.y, want[i].y, 1e-6) << i;
    }
    EXPECT_EQ(Tips(jog)[0], 1);
    DPoint base{};
    unsigned char hbase = 0;
    double angle = -1;
    TextOf(*dim, &base, &hbase, &angle);
    // The text is centred between (10, 0) and (6, 0), hence x = 8.
    EXPECT_NEAR(base.x, 8, 1e-6);
    EXPECT_EQ(hbase, 1);
    EXPECT_NEAR(angle, 0, 1e-9);
    DimRadiusAttr attr{};
    ASSERT_EQ(dim->GetRadiusAttr(&attr), 1);
    EXPECT_EQ(attr.Settings.Version, 31);

    const long no = dim->Write(&fig.dtbCtrl, dtb, 0);
    ASSERT_GT(no, 0);
    const std::vector<std::uint8_t> stored = StoredBlock(no);
    ASSERT_EQ(stored.size(), 86u);
    // The version word sits at offset 8 in little-endian order: 1F 00 00 00 is 31.
    EXPECT_EQ(std::vector<std::uint8_t>(stored.begin(), stored.begin() + 12),
              FromHex("00100100" "00000000" "1F000000"));
    auto back = ReadBack(no);
    EXPECT_TRUE(back->IsValid(1));
    EXPECT_EQ(back->GetRadLineFlag(), 0);
    // The draw point read back is the text's place on the jog, not one of the three picks.
    EXPECT_NEAR(back->GetDrawPoint().x, 8, 1e-6);
    // A rebuild keeps the jog from its polyline.
    DimInfo other = info;
    other.Fpunder = 1;
    other.Attr = 0;
    other.DigitsZero = 1;
    ASSERT_EQ(back->ModifyDimension(other, 0), 1);
    ASSERT_NE(back->FindLeader3(), nullptr);
    // DigitsZero set to 1 brings the trailing zero, so the text changes from "R10" to "R10.0" and
    // shows that the new setting was used.
    EXPECT_EQ(std::string(TextOf(*back, nullptr, nullptr, nullptr)), "R10.0");
    ASSERT_NE(back->Update(&fig.dtbCtrl), 0);
    // Radius line, jogged leader and text: the rebuild adds no second jog to the stored node.
    EXPECT_EQ(ReadBack(no)->GetEntCount(), 3);
    EXPECT_EQ(StoredBlock(no)[8], 31);
}

TEST_F(RadiusDimension, DragBetweenTheRadiusLineAndALeader) {
    auto dim = NewDim(1, 0);
    ASSERT_EQ(dim->MakeDimension(DPoint{3, 0}, nullptr, nullptr), 1);
    const long no = dim->Write(&fig.dtbCtrl, dtb, 0);
    ASSERT_GT(no, 0);

    // Off the radius line: a leader takes the arrowhead.
    ASSERT_EQ(dim->ModifyDimension(DPoint{30, 0}), 1);
    // The pick (30, 0) is on the same ray as the radius line but beyond its end at (10, 0), so it
    // counts as off the line and the leader covers the gap.
    ExpectLine(dim->FindLeader(), 10, 0, 30, 0);
    EXPECT_EQ(Tips(dim->FindLeader())[0], 1);
    EXPECT_EQ(Tips(dim->FindDimensionLine()), (std::vector<int>{0, 0}));
    EXPECT_EQ(dim->FindDimensionLine()->IsVisible(), 1);
    unsigned char hbase = 9;
    TextOf(*dim, nullptr, &hbase, nullptr);
    EXPECT_EQ(hbase, 2);
    ASSERT_NE(dim->Update(&fig.dtbCtrl), 0);
    EXPECT_EQ(ReadBack(no)->GetEntCount(), 3);

    // Back: the leader goes at the update and hands its arrowhead to the radius line.
    auto back = ReadBack(no);
    // The drag works on a dimension read from the database, so the return to the radius line must
    // manage with what was stored.
    ASSERT_EQ(back->ModifyDimension(DPoint{5, 0}), 1);
    EXPECT_EQ(back->FindLeader(), nullptr);
    ASSERT_NE(back->Update(&fig.dtbCtrl), 0);
    auto last = ReadBack(no);
    EXPECT_EQ(last->GetEntCount(), 2);
    EXPECT_EQ(Tips(last->FindDimensionLine()), (std::vector<int>{0, 1}));
    // With the leader gone, the radius line carries the text again and has the mark for it.
    EXPECT_NE(last->FindDimensionLine()->GetDimAttr() & DIMATTR_TEXTLINE, 0u);
    DPoint base{};
    TextOf(*last, &base, &hbase, nullptr);
    EXPECT_EQ(hbase, 1);
    EXPECT_NEAR(base.x, 5, 1e-6);
}

TEST_F(RadiusDimension, ReadingRecoversTheArrowheadSwitch) {
    for (int tipFlag : {0, 1}) {
        SCOPED_TRACE(tipFlag);
        auto dim = NewDim(1, tipFlag);
        // For a pick outside the circle the two flag values place the arrowhead differently, on
        // the leader for 0 and on the radius line for 1, so the stored parts can tell them apart.
        ASSERT_EQ(dim->MakeDimension(DPoint{30, 20}, nullptr, nullptr), 1);
        const long no = dim->Write(&fig.dtbCtrl, dtb, 0);
        auto back = ReadBack(no);
        EXPECT_EQ(back->GetRadLineFlag(), 1);
        EXPECT_EQ(back->GetRadLineTipFlag(), tipFlag);
        DtArc t{};
        back->GetTarget(&t);
        EXPECT_NEAR(t.R, 10, 1e-6);
        EXPECT_NEAR(back->GetDrawPoint().x, 30, 1e-6);
        EXPECT_NEAR(back->GetDrawPoint().y, 20, 1e-6);
    }
}

TEST_F(RadiusDimension, ProcessVersionsAndOldLayout) {
    auto dim = NewDim(1, 0);
    ASSERT_EQ(dim->MakeDimension(DPoint{3, 0}, nullptr, nullptr), 1);
    const long no = dim->Write(&fig.dtbCtrl, dtb, 0);
    EXPECT_EQ(StoredBlock(no)[8], 30);
    CQoDtbRecord rec;
    ASSERT_GE(fig.dtbCtrl.Read(dtb, static_cast<std::uint32_t>(no), &rec), 0);
    // The process is used directly on a record here, without a dimension object in between.
    CQoDimRadiusProc proc;
    EXPECT_EQ(std::string(proc.GetName(&rec)), "半径寸法");
    DimRadiusAttr attr{};
    ASSERT_EQ(proc.GetExAttr(&rec, &attr), 1);

    // A stored version 31 is read and rewritten in place, its version kept.
    DimRadiusAttr jogged = attr;
    jogged.Settings.Version = 31;
    rec.SetEntityProc("CQoDimRadiusProc", &jogged, sizeof jogged);
    DimRadiusAttr read{};
    ASSERT_EQ(proc.GetExAttr(&rec, &read), 1);
    EXPECT_EQ(read.Settings.Version, 31);
    // A second field is changed so that the next read proves the block was really stored, with the
    // version still 31.
    read.Settings.Fpunder = 4;
    ASSERT_EQ(proc.SetExAttr(&rec, &read), 1);
    ASSERT_EQ(proc.GetExAttr(&rec, &read), 1);
    EXPECT_EQ(read.Settings.Version, 31);
    EXPECT_EQ(read.Settings.Fpunder, 4);
    EXPECT_EQ(proc.GetDimAttr(&rec) & DIMATTR_INVALID, 0u);
    DimRadiusAttr future = attr;
    // One above the highest version accepted. GetExAttr returns 0 but still fills the block, so a
    // caller can see which version it met.
    future.Settings.Version = 32;
    rec.SetEntityProc("CQoDimRadiusProc", &future, sizeof future);
    EXPECT_EQ(proc.GetExAttr(&rec, &read), 0);
    EXPECT_EQ(read.Settings.Version, 32);

    // The 62-byte layout of older figures converts on load.
    const std::vector<std::uint8_t> old = OldCircleBlock();
    rec.SetEntityProc("CQoDimRadiusProc", old.data(), static_cast<std::uint32_t>(old.size()));
    ASSERT_EQ(proc.TranslateRecord(&rec), 1);
    // TranslateRecord changes only the record in memory; ReadBack reads the database, so the
    // record has to be stored first.
    ASSERT_NE(fig.dtbCtrl.Update(rec), 0);
    auto back = ReadBack(no);
    ASSERT_NE(back->GetDimInfo(), nullptr);
    // 3.5 has an exact float form, so widening it to double loses nothing.
    EXPECT_DOUBLE_EQ(back->GetDimInfo()->CharInfo.Height, 3.5);
    EXPECT_EQ(back->GetDimInfo()->Fpunder, 1);
    EXPECT_EQ(StoredBlock(no).size(), 86u);
    EXPECT_EQ(StoredBlock(no)[8], 30);
}


TEST_F(RadiusDimension, LeaderDraggedBehindItsStartHidesTheRadiusLine) {
    auto dim = NewDim(1, 0);
    ASSERT_EQ(dim->MakeDimension(DPoint{30, 0}, nullptr, nullptr), 1);
    // The leader keeps its direction along the x axis, so the pick (-5, 3) ends it at (-5, 0).
    // That is behind its start at (10, 0), and the leader now crosses the circle where the radius
    // line would be drawn.
    ASSERT_EQ(dim->ModifyDimension(DPoint{-5, 3}), 1);
    EXPECT_EQ(dim->FindDimensionLine()->IsVisible(), 0);
    ExpectLine(dim->FindLeader(), 10, 0, -5, 0);
    unsigned char hbase = 9;
    TextOf(*dim, nullptr, &hbase);
    EXPECT_EQ(hbase, 0);  // read left to right from the leader's end
}

}  // namespace
