// Diameter dimensions: building from one and two picked points, dragging the text in and
// out of the circle through the database, rebuilding for a new setting, recovering the
// state after a read, the node process's block versions, old layouts and zooms, and both
// circle kinds through a figure file.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cad/kernel/dimension/qo_dim_diameter.h"
#include "cad/kernel/dimension/qo_dim_diameter_proc.h"
#include "cad/kernel/dimension/qo_dim_diameter_testing.h"
#include "cad/kernel/dimension/qo_dim_radius.h"
#include "cad/kernel/dimension/qo_dim_text.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"
#include "cad/kernel/search/qo_sch.h"
#include "platform/files/test_folder.h"

namespace {

// Adds only a builder for nodes that have no parts yet. The figure fig, the setting info and the
// table index dtb come from the base, and the tests reach the database through them.
class DiameterDimension : public CircleDimensionTest<CQoDimDiameter> {
protected:
    // Gives the node its setting, the shown or hidden state of the dimension line and its target,
    // which a build needs, but no parts. Until MakeDimension succeeds the node is empty. diaLine 1
    // shows the dimension line, 0 hides it.
    std::unique_ptr<CQoDimDiameter> NewDim(int diaLine, const DtArc& target = Circle(10)) {
        auto dim = std::make_unique<CQoDimDiameter>(&fig);
        dim->SetDimInfo(&info);
        dim->SetDiaLineFlag(diaLine);
        dim->SetTarget(&target);
        return dim;
    }
};

// One pick decides the whole layout: inside the circle with the line shown, the text is centred on
// the dimension line; otherwise a leader carries it. The table covers both sides of the circle,
// the hidden line and an arc that the pick direction misses.
TEST_F(DiameterDimension, OnePointPicksInsideAndOutside) {
    // hbase is the base code of the text: 1 when it is centred on its base point, 0 when it starts
    // there and 2 when it ends there. On a leader the text reads back towards the circle, so a
    // leader to the right needs 2 and one to the left 0.
    struct Case {
        const char* name;
        DtArc target;
        int diaLine;
        DPoint p;
        bool leader;
        int hbase;
        bool dimVisible;
    };
    // Condition 2 means a full circle, so it has to be cleared along with setting the end angle.
    // From the centre, the pick (-20, -20) lies at 225 degrees, which this arc does not cover,
    // while the opposite direction, 45 degrees, meets it.
    DtArc quarter = Circle(10);
    quarter.Ae = 90;
    quarter.Condition = 0;
    const Case cases[] = {
        {"inside, on the line", Circle(10), 1, {3, 0}, false, 1, true},
        {"outside right", Circle(10), 1, {30, 0}, true, 2, true},
        {"outside left", Circle(10), 1, {-30, 0}, true, 0, true},
        {"hidden line", Circle(10), 0, {0, 30}, true, 2, false},
        {"arc not covering the pick: reversed", quarter, 1, {-20, -20}, true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto dim = NewDim(c.diaLine, c.target);
        ASSERT_EQ(dim->MakeDimension(c.p, nullptr, nullptr), 1);
        // The line is there in all cases: a hidden one is an invisible part, not a missing one,
        // and keeps its full length of 20, twice the radius 10. The reversed arc hides it even
        // though its flag is 1.
        CQoDimEntity* d = dim->FindDimensionLine();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->IsVisible(), c.dimVisible ? 1 : 0);
        EXPECT_NEAR(CDtLine(LineOf(d)).GetLength(), 20, 1e-6);
        EXPECT_NE(d->GetDtbRecord()->GetCondition() & DIMCOND_FIXEDPART, 0u);
        DPoint base{};
        // 9 is none of the codes in the table, so a code that is never filled in fails the
        // comparison.
        unsigned char hbase = 9;
        // The escape and @ are the prefix that SetPreFixFlag(0) leaves out; 20 is the diameter of
        // the radius-10 target.
        EXPECT_EQ(std::string(TextOf(*dim, &base, &hbase)), "\x1B@20");
        EXPECT_EQ(hbase, c.hbase);
        CQoDimEntity* leader = dim->FindLeader();
        EXPECT_EQ(leader != nullptr, c.leader);
        // DIMATTR_TEXTLINE marks the line the text sits on. It has to be on the leader as soon as
        // there is one, because dragging and rebuilding need to know which line carries the text.
        CQoDimEntity* carrier = c.leader ? leader : d;
        ASSERT_NE(carrier, nullptr);
        EXPECT_NE(carrier->GetDimAttr() & DIMATTR_TEXTLINE, 0u);
        // Without a leader the text is centred at the pick itself and the dimension line keeps
        // both arrowheads. The checks after this block read the leader, which is null here, hence
        // the continue.
        if (!c.leader) {
            EXPECT_NEAR(base.x, c.p.x, 1e-9);
            EXPECT_EQ(dim->FindExtDimensionLine(-1), nullptr);
            EXPECT_EQ(Tips(d), (std::vector<int>{1, 1}));
            continue;
        }
        // The leader runs from the circle to the pick point, with an arrowhead at the circle.
        const DtLine l = LineOf(leader);
        // The distance from the leader's start to the centre at the origin must be the radius,
        // whatever the direction of the pick.
        EXPECT_NEAR(CDtLine(DtLine{l.Start, DPoint{0, 0}}).GetLength(), 10, 1e-6);
        EXPECT_NEAR(l.End.x, c.p.x, 1e-6);
        EXPECT_NEAR(l.End.y, c.p.y, 1e-6);
        EXPECT_EQ(Tips(leader)[0], 1);
        // With a leader the dimension line gives up both arrowheads, since the leader and the
        // extension now point at the circle from outside.
        EXPECT_EQ(Tips(d), (std::vector<int>{0, 0}));
        // The extension sits beyond the opposite side, DLExtension (paper) long.
        CQoDimEntity* ext = dim->FindExtDimensionLine(-1);
        // An extension only makes sense as a continuation of a visible dimension line, so the
        // hidden and the reversed cases have none.
        EXPECT_EQ(ext != nullptr, c.dimVisible);
        if (ext != nullptr) {
            EXPECT_NEAR(CDtLine(LineOf(ext)).GetLength(), info.DLExtension, 1e-6);
            // Both cases that get here pick at 30 from the centre, three times the radius, so
            // -c.p.x / 3 is the opposite point of the circle: -10 for the pick at 30, and 10 for
            // the pick at -30.
            EXPECT_NEAR(LineOf(ext).Start.x, -c.p.x / 3, 1e-6);
            EXPECT_EQ(Tips(ext)[0], 1);
        }
    }
}

// Three influences on the text and its line: the prefix flag, a parameter block with a text of its
// own, and a leader too short for its text.
TEST_F(DiameterDimension, PrefixSwitchParameterBlockAndShortLeader) {
    auto dim = NewDim(1);
    dim->SetPreFixFlag(0);
    ASSERT_EQ(dim->MakeDimension(DPoint{3, 0}, nullptr, nullptr), 1);
    EXPECT_EQ(std::string(TextOf(*dim, nullptr, nullptr)), "20");

    CQoDimParamText param;
    // A text given in the block takes the place of both the prefix and the measured value, so
    // neither the escape nor 20 appears in the result; the suffix still follows it.
    param.SetText("ABC", "", "mm");
    auto fixed = NewDim(1);
    ASSERT_EQ(fixed->MakeDimension(DPoint{3, 0}, nullptr, &param), 1);
    EXPECT_EQ(std::string(TextOf(*fixed, nullptr, nullptr)), "ABCmm");

    // A leader shorter than its text grows to the text's width along its direction.
    auto close = NewDim(1);
    // The pick is only 1 away from the circle, so the leader would be 1 long without the
    // lengthening.
    ASSERT_EQ(close->MakeDimension(DPoint{11, 0}, nullptr, nullptr), 1);
    DRect box{};
    ASSERT_TRUE(close->FindDimText()->GetTextRect(&box, nullptr, fig.GetFontStyleCtrl()));
    const DtLine l = LineOf(close->FindLeader());
    // Makes sure that the case is a real one: with a text no wider than 1 the leader would have no
    // reason to grow, and the next check would say little about it.
    EXPECT_GT(box.Max.x - box.Min.x, 1);
    EXPECT_NEAR(CDtLine(l).GetLength(), box.Max.x - box.Min.x, 1e-6);
    EXPECT_NEAR(l.End.y, 0, 1e-6);
}

// Builds the form with a landing first and uses it as the state that the failing builds must leave
// alone. A later successful build then replaces it completely.
TEST_F(DiameterDimension, TwoPointFormAndFailedBuildsKeepTheNode) {
    auto dim = NewDim(0);
    ASSERT_EQ(dim->MakeDimension(DPoint{20, 10}, DPoint{30, 12}, nullptr, nullptr), 1);
    CQoDimEntity* landing = dim->FindLeader2();
    ASSERT_NE(landing, nullptr);
    // The landing starts at the first pick and stays horizontal: the second pick's y of 12 is
    // ignored and y remains 10. Its x is a lower bound only, because the landing may be lengthened
    // beyond 30 to the width of the text.
    const DtLine l = LineOf(landing);
    EXPECT_NEAR(l.Start.x, 20, 1e-6);
    EXPECT_NEAR(l.Start.y, 10, 1e-6);
    EXPECT_NEAR(l.End.y, 10, 1e-6);
    EXPECT_GE(l.End.x, 30 - 1e-6);
    EXPECT_NE(landing->GetDimAttr() & DIMATTR_TEXTLINE, 0u);
    // The text sits on the landing here, so the mark must not be on the leader as well; two marked
    // lines would leave it open which one carries the text.
    EXPECT_EQ(dim->FindLeader()->GetDimAttr() & DIMATTR_TEXTLINE, 0u);
    const int parts = dim->GetEntCount();

    // Each failure leaves the earlier dimension as it was.
    const struct {
        const char* name;
        int diaLine;
        DPoint p, p2;
    } failures[] = {
        {"pick on the arc", 0, {10, 0}, {20, 5}},
        {"shown line, pick inside", 1, {3, 0}, {20, 5}},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.name);
        // The first pick lies exactly on the circle, 10 from the centre, which leaves the leader
        // no length. The second lies 3 from the centre, where a shown dimension line takes no
        // leader and so has nothing to attach a landing to.
        dim->SetDiaLineFlag(f.diaLine);
        EXPECT_EQ(dim->MakeDimension(f.p, f.p2, nullptr, nullptr), 0);
        EXPECT_EQ(dim->GetEntCount(), parts);
        // Comparing the pointer as well as the count shows that the old parts themselves were put
        // back, not replaced by equal new ones.
        EXPECT_EQ(dim->FindLeader2(), landing);
    }
    // The last failing case left the flag at 1. It is set outside the build, so undoing the build
    // does not restore it.
    dim->SetDiaLineFlag(0);
    CQoDimDiameter empty(&fig);
    EXPECT_EQ(empty.MakeDimension(DPoint{3, 0}, nullptr, nullptr), 0);  // no setting, no target
    EXPECT_EQ(empty.GetEntCount(), 0);

    // p2 at p: the lines only.
    ASSERT_EQ(dim->MakeDimension(DPoint{20, 10}, DPoint{20, 10}, nullptr, nullptr), 1);
    EXPECT_EQ(dim->FindDimText(), nullptr);
    // The landing of the first build is gone too: a build starts with an empty part list, and on
    // success the earlier parts do not return.
    EXPECT_EQ(dim->FindLeader2(), nullptr);
    EXPECT_NE(dim->FindLeader(), nullptr);
}

// Follows one stored node through several drags, each checked in memory and again through a fresh
// read. Drags change the parts in memory; the database follows only at Update, so the order of
// drag, update and read matters.
TEST_F(DiameterDimension, DragOutsideAndBackThroughTheDatabase) {
    auto dim = NewDim(1);
    ASSERT_EQ(dim->MakeDimension(DPoint{3, 0}, nullptr, nullptr), 1);
    const long no = dim->Write(&fig.dtbCtrl, dtb, 0);
    ASSERT_GT(no, 0);

    // Out: a leader and an extension appear, the dimension line hands over its arrowheads.
    ASSERT_EQ(dim->ModifyDimension(DPoint{25, 0}), 1);
    // The dimension line's end lies on the side of the pick and the leader starts there. The
    // extension starts at the other end and runs 5 further outwards, from -10 to -15.
    ExpectLine(dim->FindDimensionLine(), -10, 0, 10, 0);
    ExpectLine(dim->FindLeader(), 10, 0, 25, 0);
    ExpectLine(dim->FindExtDimensionLine(-1), -10, 0, -15, 0);
    EXPECT_EQ(Tips(dim->FindDimensionLine()), (std::vector<int>{0, 0}));
    EXPECT_EQ(Tips(dim->FindLeader())[0], 1);
    // The text has to be moved behind the leader and the extension that the drag has just added,
    // so that it is still drawn and written last.
    EXPECT_EQ(dim->GetEntTail(), dim->FindDimText());
    ASSERT_NE(dim->Update(&fig.dtbCtrl), 0);
    // Four parts: the dimension line, the leader, the extension and the text.
    EXPECT_EQ(ReadBack(no)->GetEntCount(), 4);

    // In again: both are deleted at the update and the arrowheads come back.
    ASSERT_EQ(dim->ModifyDimension(DPoint{-4, 0}), 1);
    // Even before the update, parts that are marked to be deleted must no longer be found;
    // otherwise the next drag would pick them up again.
    EXPECT_EQ(dim->FindLeader(), nullptr);
    EXPECT_EQ(dim->FindExtDimensionLine(-1), nullptr);
    ASSERT_NE(dim->Update(&fig.dtbCtrl), 0);
    auto back = ReadBack(no);
    // Only the dimension line and the text are left in the database, so the update really removed
    // the two others.
    EXPECT_EQ(back->GetEntCount(), 2);
    EXPECT_EQ(Tips(back->FindDimensionLine()), (std::vector<int>{1, 1}));
    EXPECT_NE(back->FindDimensionLine()->GetDimAttr() & DIMATTR_TEXTLINE, 0u);
    DPoint base{};
    unsigned char hbase = 0;
    TextOf(*back, &base, &hbase);
    EXPECT_EQ(hbase, 1);
    EXPECT_NEAR(base.x, -4, 1e-6);
    // The draw point has to follow the drag as well, since a rebuild with a shown dimension line
    // starts from it.
    EXPECT_NEAR(back->GetDrawPoint().x, -4, 1e-6);

    // Out and in and out before one update: the replaced leader is not revived as deleted.
    // Read back without an extension, the dimension keeps its arrowheads on the way out.
    ASSERT_EQ(back->ModifyDimension(DPoint{-25, 0}), 1);
    ASSERT_EQ(back->ModifyDimension(DPoint{4, 0}), 1);
    ASSERT_EQ(back->ModifyDimension(DPoint{0, 0}), 1);  // along the line: nothing moves out
    ASSERT_EQ(back->ModifyDimension(DPoint{25, 0}), 1);
    ASSERT_NE(back->FindLeader(), nullptr);
    ASSERT_NE(back->Update(&fig.dtbCtrl), 0);
    auto last = ReadBack(no);
    // Three parts, not four as after the first drag: this node was read while it had no extension,
    // so none is added. The leader therefore starts without an arrowhead and the dimension line
    // keeps both of its own.
    EXPECT_EQ(last->GetEntCount(), 3);
    ASSERT_NE(last->FindLeader(), nullptr);
    // The leader ends at the last pick (25, 0) and not at (-25, 0), so it is the one made by the
    // final drag.
    ExpectLine(last->FindLeader(), 10, 0, 25, 0);
    EXPECT_EQ(Tips(last->FindLeader())[0], 0);
    EXPECT_EQ(Tips(last->FindDimensionLine()), (std::vector<int>{1, 1}));
}

// Drags a text that is already outside to the other side of the circle, so that the existing
// leader and extension must be turned instead of being made or dropped.
TEST_F(DiameterDimension, DraggedLeaderCrossesToTheOtherSide) {
    auto dim = NewDim(1);
    ASSERT_EQ(dim->MakeDimension(DPoint{30, 5}, nullptr, nullptr), 1);
    ASSERT_EQ(dim->ModifyDimension(DPoint{-30, 20}), 1);
    // The dimension line turns, the leader and the extension turn about its middle.
    const DtLine d = LineOf(dim->FindDimensionLine());
    // End is the end that the leader is attached to, so after a drag to the left it must have a
    // negative x. The next checks tie the leader's start to it and expect the extension on the
    // right.
    EXPECT_LT(d.End.x, 0);
    const DtLine l = LineOf(dim->FindLeader());
    EXPECT_NEAR(l.Start.x, d.End.x, 1e-6);
    EXPECT_LT(l.End.x, l.Start.x);
    EXPECT_GT(LineOf(dim->FindExtDimensionLine(-1)).Start.x, 0);
    unsigned char hbase = 9;
    TextOf(*dim, nullptr, &hbase);
    EXPECT_EQ(hbase, 0);  // pointing left: the text starts at the leader's end
}

// Stores a node, reads it into a new object and compares the state that later edits depend on, for
// each of the three layouts. The same is then asked of a clone and of the record after the
// pre-save step.
TEST_F(DiameterDimension, WriteAndReadBackRecoversTheState) {
    struct Case {
        const char* name;
        int diaLine;
        DPoint p;
        int ext;
    };
    for (const Case& c : {Case{"inside", 1, {3, 0}, 0}, Case{"outside", 1, {30, 0}, 1}, Case{"hidden", 0, {0, 30}, 0}}) {
        SCOPED_TRACE(c.name);
        DtArc shifted = Circle(10);
        // A centre away from the origin shows a target or draw point that was recovered relative
        // to the wrong point; around (0, 0) such a mistake would stay hidden. The picks are
        // shifted by the same amount.
        shifted.Center = {100, 50};
        auto dim = NewDim(c.diaLine, shifted);
        ASSERT_EQ(dim->MakeDimension(DPoint{100 + c.p.x, 50 + c.p.y}, nullptr, nullptr), 1);
        const long no = dim->Write(&fig.dtbCtrl, dtb, 0);
        ASSERT_GT(no, 0);
        auto back = ReadBack(no);
        EXPECT_TRUE(back->IsValid(1));
        EXPECT_EQ(back->GetDiaLineFlag(), c.diaLine);
        EXPECT_EQ(back->IsAddDLExtension(), c.ext);
        DtArc t{};
        ASSERT_EQ(back->GetTarget(&t), 1);
        EXPECT_NEAR(t.Center.x, 100, 1e-6);
        EXPECT_NEAR(t.Center.y, 50, 1e-6);
        EXPECT_NEAR(t.R, 10, 1e-6);
        EXPECT_NEAR(back->GetDrawPoint().x, dim->GetDrawPoint().x, 1e-6);
        EXPECT_NEAR(back->GetDrawPoint().y, dim->GetDrawPoint().y, 1e-6);
        EXPECT_EQ(back->GetDimInfo()->Fpunder, info.Fpunder);
        EXPECT_EQ(back->GetDimInfo()->CharInfo.Height, info.CharInfo.Height);
        // The caller owns the clone, so it goes into a unique_ptr at once. The cast then checks
        // that the copy is a diameter dimension and not just some dimension entity.
        std::unique_ptr<CQoDimEntity> clone(back->Clone());
        auto* copy = dynamic_cast<CQoDimDiameter*>(clone.get());
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->GetEntCount(), back->GetEntCount());
        EXPECT_EQ(copy->GetDiaLineFlag(), c.diaLine);
        EXPECT_EQ(copy->IsAddDLExtension(), c.ext);
        // Compared exactly, unlike the values read from the database above: a clone should take
        // the numbers over without calculating them again.
        EXPECT_EQ(copy->GetDrawPoint().x, back->GetDrawPoint().x);
        DtArc ct{};
        copy->GetTarget(&ct);
        EXPECT_EQ(ct.Center.x, 100);
        // A save keeps a readable diameter a dimension.
        auto* nodes = static_cast<CQoDimensionProc*>(qoGetEntityProcRegistry().GetEntityProc("CQoDimensionProc"));
        ASSERT_NE(nodes, nullptr);
        // The step is called directly through the process registered for dimension nodes in
        // general, so its effect on the node can be checked without saving the figure.
        nodes->OnPreFigSave(&fig, "x.fig");
        EXPECT_TRUE(ReadBack(no)->IsValid(1));
        CQoDtbRecord rec;
        ASSERT_GE(fig.dtbCtrl.Read(dtb, static_cast<std::uint32_t>(no), &rec), 0);
        // The record must still name the diameter's process; with another name it would no longer
        // be opened as a diameter dimension.
        EXPECT_TRUE(rec.ExAttrIdNameCompare("CQoDimDiameterProc"));
    }
}

// Pins the stored layout byte by byte, because figures already saved depend on it.
TEST_F(DiameterDimension, StoredBlockBytes) {
    auto dim = NewDim(1);
    ASSERT_EQ(dim->MakeDimension(DPoint{3, 0}, nullptr, nullptr), 1);
    const long no = dim->Write(&fig.dtbCtrl, dtb, 0);
    CQoDtbRecord rec;
    ASSERT_GE(fig.dtbCtrl.Read(dtb, static_cast<std::uint32_t>(no), &rec), 0);
    EXPECT_NE(rec.GetCondition() & DIMCOND_NODE, 0u);
    // The raw bytes are compared instead of a block from GetExAttr, whose conversion of older
    // versions could cover up a changed layout.
    const std::vector<std::uint8_t> stored = StoredBlock(no, "CQoDimDiameterProc");
    // The rows add up to 12 + 16 + 16 + 16 + 8 + 4 + 8 + 6 = 86 bytes. Numbers are stored with the
    // low byte first: 1E000000 is 30, and the double ending in 0440 is 2.5. Inserting, reordering
    // or padding a field shifts what follows it and fails here.
    EXPECT_EQ(stored, FromHex("00100100" "00000000" "1E000000"            // head, version 30
                              "0000000000000440" "0000000000000440"      // height, width 2.5
                              "000000000000D03F" "0000000000000000"      // space 0.25, slope
                              "0000000000000000" "000000000000F03F"      // slant, line space 1
                              "0000000000000000"                         // ChrAttr and its pad
                              "0000" "0200"                              // style, decimals
                              "0000000001010000"                         // LinAttr, tips 1 1
                              "03000000" "0000"));                       // Attr, kept zeros
}

// A new setting replaces the node's parts while the place of the dimension stays. The second
// argument decides whether arrowheads changed by the user survive.
TEST_F(DiameterDimension, RebuildForANewSetting) {
    auto dim = NewDim(1);
    ASSERT_EQ(dim->MakeDimension(DPoint{30, 0}, nullptr, nullptr), 1);
    const long no = dim->Write(&fig.dtbCtrl, dtb, 0);
    ASSERT_GT(no, 0);
    DimInfo wider = info;
    wider.Fpunder = 1;
    wider.Attr = 0;
    wider.DigitsZero = 1;
    wider.DLExtension = 8;
    for (int keep : {0, 1}) {
        SCOPED_TRACE(keep);
        // Set again in each pass, because the pass with keep 0 puts the leader back to the
        // setting's arrowhead 1. Only with keep 1 does the 3 carry over to the new leader.
        dim->FindLeader()->SetTips(3);  // a user's own arrowhead
        ASSERT_EQ(dim->ModifyDimension(wider, keep), 1);
        // One decimal is shown now, so 20 becomes 20.0; the text is made anew from the new
        // setting, not carried over.
        EXPECT_EQ(std::string(TextOf(*dim, nullptr, nullptr)), "\x1B@20.0");
        EXPECT_NEAR(CDtLine(LineOf(dim->FindExtDimensionLine(-1))).GetLength(), 8, 1e-6);
        EXPECT_EQ(Tips(dim->FindLeader())[0], keep == 1 ? 3 : 1);
        ExpectLine(dim->FindLeader(), 10, 0, 30, 0);
        ASSERT_NE(dim->Update(&fig.dtbCtrl), 0);
        // Still four: the replaced parts are deleted by the update. Without that, the old and the
        // new ones would both be in the database.
        EXPECT_EQ(ReadBack(no)->GetEntCount(), 4);
    }
}

TEST_F(DiameterDimension, NodeWithoutItsDimensionLineIsInvalidAfterReading) {
    auto dim = NewDim(1);
    ASSERT_EQ(dim->MakeDimension(DPoint{3, 0}, nullptr, nullptr), 1);
    const long no = dim->Write(&fig.dtbCtrl, dtb, 0);
    // Deletes the part's own record directly, with no edit of the node, to produce a node that
    // lacks its dimension line.
    ASSERT_NE(dim->FindDimensionLine()->Delete(&fig.dtbCtrl, 1), 0);
    CQoDimDiameter back(&fig);
    // The read itself succeeds; the missing line shows only in the node's state, so callers have
    // to ask IsValid as well.
    ASSERT_GE(back.Read(&fig.dtbCtrl, dtb, static_cast<unsigned long>(no)), 0);
    EXPECT_FALSE(back.IsValid(1));
    EXPECT_EQ(back.AfterReadProc(), 0);
    std::unique_ptr<CQoDimEntity> copy(back.Clone());
    EXPECT_FALSE(copy->IsValid(1));  // a copy keeps the state bits
}

// Works on one record in memory and swaps its block from step to step. attr keeps the block as
// first read and serves to put the record back in order between the steps.
TEST_F(DiameterDimension, ProcessVersionsOldLayoutsAndZooms) {
    auto dim = NewDim(1);
    ASSERT_EQ(dim->MakeDimension(DPoint{3, 0}, nullptr, nullptr), 1);
    const long no = dim->Write(&fig.dtbCtrl, dtb, 0);
    CQoDtbRecord rec;
    ASSERT_GE(fig.dtbCtrl.Read(dtb, static_cast<std::uint32_t>(no), &rec), 0);
    EXPECT_NE(dynamic_cast<CQoDimDiameterProc*>(CQoDimEntityProc::GetDimEntityProc(&rec)), nullptr);
    CQoDimDiameterProc proc;
    DimDiameterAttr attr{};
    ASSERT_EQ(proc.GetExAttr(&rec, &attr), 1);
    EXPECT_EQ(std::string(proc.GetName(&rec)), "直径寸法");

    // A pick on a part stands for the whole dimension, top-level bit or not.
    DimDiameterAttr inner = attr;
    inner.Settings.Head.DimAttr &= ~DIMATTR_TOPLEVEL;
    rec.SetEntityProc("CQoDimDiameterProc", &inner, sizeof inner);
    CQoSch sch(&fig, dtb);
    sch.SetCmdType(0x100000);
    // The pick lies 0.1 above the dimension line, which runs along y = 0, so it is close to a part
    // and not to any point of the node itself.
    const DPoint pick{5, 0.1};
    double dist = -1;
    int flags = 0;
    EXPECT_EQ(proc.DistCheckPoint(&pick, &rec, &pick, &sch, &dist, &flags), 1);
    EXPECT_NE(flags & 0x1000, 0);
    EXPECT_EQ(sch.GetSchCond() & 1u, 0u);
    rec.SetEntityProc("CQoDimDiameterProc", &attr, sizeof attr);

    // A version-10 block is read as 10 and rewritten as 30 at the next store.
    DimDiameterAttr ten = attr;
    ten.Settings.Version = 10;
    rec.SetEntityProc("CQoDimDiameterProc", &ten, sizeof ten);
    DimDiameterAttr read{};
    ASSERT_EQ(proc.GetExAttr(&rec, &read), 1);
    EXPECT_EQ(read.Settings.Version, 10);
    ASSERT_EQ(proc.SetExAttr(&rec, &read), 1);
    ASSERT_EQ(proc.GetExAttr(&rec, &read), 1);
    EXPECT_EQ(read.Settings.Version, 30);
    // Unknown versions are refused; storing over one marks the record invalid.
    for (std::int32_t v : {0, 25, 31}) {
        // 31 is a current version only for blocks read with the jog, so the diameter refuses it
        // but still reports it. The others lie below 30 and are reported as 0.
        DimDiameterAttr odd = attr;
        odd.Settings.Version = v;
        rec.SetEntityProc("CQoDimDiameterProc", &odd, sizeof odd);
        EXPECT_EQ(proc.GetExAttr(&rec, &read), 0) << v;
        EXPECT_EQ(read.Settings.Version, v == 31 ? 31 : 0);
    }
    // The record still holds the version 31 block of the loop's last pass. The store returns 1 all
    // the same, so its result does not tell that the record became invalid; only the attribute bit
    // does.
    ASSERT_EQ(proc.SetExAttr(&rec, &attr), 1);
    EXPECT_NE(proc.GetDimAttr(&rec) & DIMATTR_INVALID, 0u);

    // Zooms: even ones scale the stored text metrics (with flags bit 0), uneven ones mark
    // the node and its parts invalid.
    rec.SetEntityProc("CQoDimDiameterProc", &attr, sizeof attr);
    const DPoint origin{0, 0}, twice{2, 2}, uneven{2, 1};
    proc.ZoomRecord(&rec, &origin, &twice, 1);
    ASSERT_EQ(proc.GetExAttr(&rec, &read), 1);
    EXPECT_DOUBLE_EQ(read.Settings.CharInfo.Height, 5);
    EXPECT_DOUBLE_EQ(read.Settings.CharInfo.Width, 5);
    EXPECT_EQ(read.Settings.StyleNo, 0);
    ASSERT_NE(fig.dtbCtrl.Update(rec), 0);
    CQoDtbRecord part;
    ASSERT_GE(fig.dtbCtrl.Read(dtb, static_cast<std::uint32_t>(dim->FindDimensionLine()->GetElemNo()), &part), 0);
    CQoDimEntityProc* partProc = CQoDimEntityProc::GetDimEntityProc(&part);
    ASSERT_NE(partProc, nullptr);
    // The factors are passed by pointer and changed: an uneven 2 by 1 is refused with 0, and the x
    // factor comes back as 1. The copy keeps uneven intact for the zooms that follow.
    DPoint asked = uneven;
    EXPECT_EQ(partProc->GetZoomScale(&part, &asked), 0);
    EXPECT_EQ(asked.x, 1);
    partProc->ZoomRecord(&part, &origin, &uneven, 0);
    EXPECT_NE(partProc->GetDimAttr(&part) & DIMATTR_INVALID, 0u);
    proc.ZoomRecord(&rec, &origin, &uneven, 1);
    EXPECT_NE(proc.GetDimAttr(&rec) & DIMATTR_INVALID, 0u);
}

// Puts a block of the old 62-byte layout into the record of a current node, converts it, and
// checks the result both in the node and in the record.
TEST_F(DiameterDimension, OldFigureBlockIsConvertedOnLoad) {
    auto dim = NewDim(1);
    ASSERT_EQ(dim->MakeDimension(DPoint{3, 0}, nullptr, nullptr), 1);
    const long no = dim->Write(&fig.dtbCtrl, dtb, 0);
    CQoDtbRecord rec;
    ASSERT_GE(fig.dtbCtrl.Read(dtb, static_cast<std::uint32_t>(no), &rec), 0);
    const std::vector<std::uint8_t> old = OldCircleBlock();
    ASSERT_EQ(old.size(), 62u);
    rec.SetEntityProc("CQoDimDiameterProc", old.data(), static_cast<std::uint32_t>(old.size()));
    CQoDimDiameterProc proc;
    DimDiameterAttr read{};
    EXPECT_EQ(proc.GetExAttr(&rec, &read), 0);  // not readable as it stands
    ASSERT_EQ(proc.TranslateRecord(&rec), 1);
    // After the first call the block has the current version, so there is nothing left to convert
    // and the result is 0.
    EXPECT_EQ(proc.TranslateRecord(&rec), 0);  // a second load leaves it alone
    // The conversion changed only the record in memory; it has to be written before the node can
    // be read back with it.
    ASSERT_NE(fig.dtbCtrl.Update(rec), 0);
    auto back = ReadBack(no);
    ASSERT_NE(back->GetDimInfo(), nullptr);
    // These values differ from those the node was first written with, such as height 3.5 against
    // 2.5 and style 2 against 0, so they can only come from the old block.
    EXPECT_DOUBLE_EQ(back->GetDimInfo()->CharInfo.Height, 3.5);
    EXPECT_DOUBLE_EQ(back->GetDimInfo()->CharInfo.Width, 3);
    EXPECT_EQ(back->GetDimInfo()->StyleNo, 2);
    EXPECT_EQ(back->GetDimInfo()->Fpunder, 1);
    EXPECT_EQ(back->GetDimInfo()->DigitsZero, 1);
    EXPECT_EQ(back->GetDimInfo()->Attr, 2u);
    DimDiameterAttr now{};
    CQoDtbRecord again;
    ASSERT_GE(fig.dtbCtrl.Read(dtb, static_cast<std::uint32_t>(no), &again), 0);
    ASSERT_EQ(proc.GetExAttr(&again, &now), 1);
    EXPECT_EQ(now.Settings.Version, 30);
}


// A transform has to move the target, the draw point and the parts together; if one stayed behind,
// the next rebuild would put the dimension in the wrong place.
TEST_F(DiameterDimension, TransformsCarryTheTargetAndTheDrawPoint) {
    struct Case {
        const char* name;
        int (*apply)(CQoDimDiameter&);
        DPoint centre, draw;
        double r;
    };
    // All start from a circle of radius 10 at the origin with the draw point at (3, 0). The mirror
    // line is x = 1, which takes the centre from 0 to 2 and the draw point from 3 to -1; the zoom
    // by 2 doubles the radius as well.
    const Case cases[] = {
        {"move", [](CQoDimDiameter& d) { return d.Move(5, -2); }, {5, -2}, {8, -2}, 10},
        {"rotate", [](CQoDimDiameter& d) { return d.Rotate(DPoint{0, 0}, 90); }, {0, 0}, {0, 3}, 10},
        {"mirror", [](CQoDimDiameter& d) { return d.Mirror(DPoint{1, -5}, DPoint{1, 5}); }, {2, 0}, {-1, 0}, 10},
        {"zoom", [](CQoDimDiameter& d) { return d.Zoom(DPoint{0, 0}, 2, 2); }, {0, 0}, {6, 0}, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto dim = NewDim(1);
        ASSERT_EQ(dim->MakeDimension(DPoint{3, 0}, nullptr, nullptr), 1);
        ASSERT_NE(c.apply(*dim), 0);
        DtArc t{};
        dim->GetTarget(&t);
        EXPECT_NEAR(t.Center.x, c.centre.x, 1e-9);
        EXPECT_NEAR(t.Center.y, c.centre.y, 1e-9);
        EXPECT_NEAR(t.R, c.r, 1e-9);
        EXPECT_NEAR(dim->GetDrawPoint().x, c.draw.x, 1e-9);
        EXPECT_NEAR(dim->GetDrawPoint().y, c.draw.y, 1e-9);
        DPoint base{};
        TextOf(*dim, &base, nullptr);
        EXPECT_NEAR(base.x, c.draw.x, 1e-9);  // the parts went along
        EXPECT_NEAR(base.y, c.draw.y, 1e-9);
    }
    // Without a target nothing moves; a zoom by 0 is refused.
    CQoDimDiameter bare(&fig);
    EXPECT_EQ(bare.Move(1, 1), 0);
    auto dim = NewDim(1);
    // This node has a target, so the 0 comes from the zoom factor and not from a missing arc.
    EXPECT_EQ(dim->Zoom(DPoint{0, 0}, 0, 2), 0);
}


// With the line hidden, a pick inside the circle gives a leader from (-10, 0) towards the centre,
// the case in which a rebuild cannot simply use the leader's end as its pick.
TEST_F(DiameterDimension, RebuildOfALeaderIntoTheCircleKeepsTheText) {
    auto dim = NewDim(0);
    ASSERT_EQ(dim->MakeDimension(DPoint{-2, 0}, nullptr, nullptr), 1);
    ASSERT_NE(dim->FindLeader(), nullptr);
    DPoint before{};
    TextOf(*dim, &before, nullptr);
    // The rebuild picks the middle between the centre and the leader's start, here (-5, 0), and
    // then drags the text back to the draw point. A leader lengthened for its text may end beyond
    // the centre; used as the pick, that end would turn the direction round and start the leader
    // at 10 instead of -10.
    ASSERT_EQ(dim->ModifyDimension(info, 0), 1);
    DPoint after{};
    TextOf(*dim, &after, nullptr);
    EXPECT_NEAR(after.x, before.x, 1e-6);
    EXPECT_NEAR(after.y, before.y, 1e-6);
    EXPECT_NEAR(LineOf(dim->FindLeader()).Start.x, -10, 1e-6);
}


// Both circle kinds through a figure file: the save's cleaning keeps them, the load reads
// their blocks back.
TEST(CircleDimensionFile, SavedAndLoadedWithTheFigure) {
    platform::files::TestFolder folder{"qo_dim_circle_file"};
    const std::string path = folder.path() + "/circles.fig";
    const DimInfo info = DimLineSetting();
    const DtArc target = Circle(10);
    long diameterNo = 0, radiusNo = 0;
    {
        // The inner block destroys the first figure before the file is loaded, so the checks below
        // depend on what the file holds. Only the two element numbers are carried over.
        CQoFig fig{-1, DefaultFigServices()};
        const int dtb = fig.GetDtbCtrl()->FindName(kStandardDtbName);
        ASSERT_GE(dtb, 0);
        CQoDimDiameter diameter(&fig);
        diameter.SetDimInfo(&info);
        diameter.SetDiaLineFlag(1);
        diameter.SetTarget(&target);
        ASSERT_EQ(diameter.MakeDimension(DPoint{30, 0}, nullptr, nullptr), 1);
        diameterNo = diameter.Write(fig.GetDtbCtrl(), dtb, 0);
        CQoDimRadius radius(&fig);
        radius.SetDimInfo(&info);
        radius.SetTarget(&target);
        // Three picks give the radius its jogged form, whose block is stored as version 31 and
        // whose third leader is looked for after the load.
        ASSERT_EQ(radius.MakeDimension(DPoint{6, 0}, DPoint{6, 4}, DPoint{20, 4}, nullptr, nullptr), 1);
        radiusNo = radius.Write(fig.GetDtbCtrl(), dtb, 0);
        ASSERT_GT(diameterNo, 0);
        ASSERT_GT(radiusNo, 0);
        ASSERT_EQ(fig.Save(path.c_str(), 0, nullptr), 1);
    }
    CQoFig back{-1, DefaultFigServices()};
    ASSERT_EQ(back.Load(path.c_str(), 0, 0), 1);
    // The index is looked up again because it belongs to the loaded figure, not to the one that
    // was saved.
    const int dtb = back.GetDtbCtrl()->FindName(kStandardDtbName);
    CQoDimDiameter diameter(&back);
    ASSERT_GE(diameter.Read(back.GetDtbCtrl(), dtb, static_cast<unsigned long>(diameterNo)), 0);
    EXPECT_TRUE(diameter.IsValid(1));
    // The same four parts as for any pick outside with a shown line: dimension line, leader,
    // extension and text.
    EXPECT_EQ(diameter.GetEntCount(), 4);
    EXPECT_EQ(diameter.IsAddDLExtension(), 1);
    EXPECT_NEAR(diameter.GetDrawPoint().x, 30, 1e-6);
    EXPECT_EQ(std::string(diameter.FindDimText()->GetText(nullptr, nullptr, nullptr, nullptr)), "\x1B@20");
    CQoDimRadius radius(&back);
    ASSERT_GE(radius.Read(back.GetDtbCtrl(), dtb, static_cast<unsigned long>(radiusNo)), 0);
    EXPECT_TRUE(radius.IsValid(1));
    ASSERT_NE(radius.FindLeader3(), nullptr);
    DimRadiusAttr attr{};
    radius.GetRadiusAttr(&attr);
    EXPECT_EQ(attr.Settings.Version, 31);
    EXPECT_EQ(radius.GetDimInfo()->Fpunder, info.Fpunder);
}

}  // namespace
