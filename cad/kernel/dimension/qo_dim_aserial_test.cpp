// Serial angular dimensions: elements sorted around the centre, chains open and closed with
// one extension line per joint, read back and rebuilt, edited by adding, stretching,
// opening and a new setting, the node's process, and a deleted member splitting its chain.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cad/kernel/dimension/qo_dim_arc.h"
#include "cad/kernel/dimension/qo_dim_arc_proc.h"
#include "cad/kernel/dimension/qo_dim_arc_testing.h"
#include "cad/kernel/dimension/qo_dim_aserial.h"
#include "cad/kernel/dimension/qo_dim_aserial_proc.h"
#include "cad/kernel/dimension/qo_dim_node_testing.h"
#include "cad/kernel/dimension/qo_dim_text.h"
#include "cad/kernel/dimension/qo_dim_tip_arrow.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/search/qo_sch.h"
#include "platform/mfc/exceptions.h"

namespace {

constexpr double kTol = 1e-6;
constexpr double kDeg = 3.141592653589793 / 180.0;

DPoint At(double angle, double r) { return DimArcPoint(angle, r); }

// Measures from the origin, where the chains of these tests have their centre. atan2 gives -90 for
// 270 degrees, so negatives get 360 added, while values within kTol of zero become 0 and cannot
// turn up as 359.999. A line counts by its end point.
double Direction(const DtElement& e) {
    const DPoint p = e.Kind == kDtElemLine ? e.Elem.Line.End : e.Elem.Point;
    double a = std::atan2(p.y, p.x) / kDeg;
    return a < -kTol ? a + 360 : std::fabs(a) < kTol ? 0 : a;
}

// Rounds to six decimals so that the tests can compare whole vectors with ==.
std::vector<double> Directions(const CQoDimASerial& s) {
    std::vector<double> out;
    for (int i = 0; i < s.GetElemCount(); ++i) out.push_back(std::round(Direction(s.GetElem(i)) * 1e6) / 1e6);
    return out;
}

// The interior angles of the members, in chain order.
std::vector<double> Angles(CQoDimASerial& s) {
    std::vector<double> out;
    for (int i = 0; i < s.GetDimensionCount(); ++i) {
        DtArc a{};
        // The line is used without a null check, so the chain must have been built with
        // MakeDimension before.
        s.FindDimensionLine(i)->GetArc(&a);
        out.push_back(std::round(CQoDimArc::GetInteriorAngle(a) * 1e6) / 1e6);
    }
    return out;
}

// Two neighbours each have a side at their joint, so sides outnumber the lines that should show: a
// closed chain of four has eight sides and four visible lines.
int VisibleExtLines(CQoDimASerial& s) {
    int n = 0;
    for (int i = 0; i < s.GetDimensionCount(); ++i)
        for (int side = 0; side < 2; ++side)
            if (CQoDimEntity* x = s.FindExtLine(i, side); x != nullptr && x->IsVisible()) ++n;
    return n;
}

// Gives each test a new figure and database. The narrow switch belongs to the class CQoDimArc and
// not to an object, so SetUp sets it again instead of relying on what an earlier test left.
class SerialAngularDimension : public ::testing::Test {
protected:
    void SetUp() override {
        dtb = fig.dtbCtrl.Create(kStandardDtbName);
        ASSERT_GE(dtb, 0);
        fig.ClearUndo();
        CQoDimArc::DisableNarrowProc(0);
    }
    // Collects elements without building members; that waits for MakeDimension. The centre has to
    // be set before the first AddElem, because an element's direction is taken from it and AddElem
    // answers -1 without one.
    std::unique_ptr<CQoDimASerial> Chain(const std::vector<double>& angles, int clockwise = 0) {
        auto s = std::make_unique<CQoDimASerial>(&fig);
        const DimInfo setting = DimLineSetting();
        s->SetDimInfo(&setting);
        s->SetPointCenter(DPoint{0, 0});
        s->SetCWFlag(clockwise);
        for (double a : angles) EXPECT_GE(s->AddElem(At(a, 10)), 0);
        return s;
    }

    // A chain of one member between 0 and 90 degrees, built and written; no its node number.
    std::unique_ptr<CQoDimASerial> WrittenQuarter(long* no) {
        auto s = Chain({0, 90});
        EXPECT_EQ(s->MakeDimension(At(45, 20), nullptr), 1);
        *no = s->Write(&fig.dtbCtrl, dtb, 0);
        EXPECT_GT(*no, 0);
        return s;
    }

    // Chains are constructed with the address of this figure, so it is a fixture member and
    // outlives the chains local to a test.
    CTestSettingsFig fig;
    int dtb = -1;
};

// The sort follows the turning direction from the first element. Counterclockwise from 0 the
// others lie at 90 and 270, giving members of 90 and 180 degrees.
TEST_F(SerialAngularDimension, ElementsAreSortedAroundTheCentreFromTheFirst) {
    auto ccw = Chain({0, 270, 90});
    ASSERT_EQ(ccw->MakeDimension(At(30, 20), nullptr), 1);
    EXPECT_EQ(Directions(*ccw), (std::vector<double>{0, 90, 270}));
    EXPECT_EQ(Angles(*ccw), (std::vector<double>{90, 180}));
    // Clockwise from 0, the element at 270 is 90 degrees away and the one at 90 is 270 away, so
    // they change places.
    auto cw = Chain({0, 270, 90}, 1);
    ASSERT_EQ(cw->MakeDimension(At(330, 20), nullptr), 1);
    EXPECT_EQ(Directions(*cw), (std::vector<double>{0, 270, 90}));
    EXPECT_EQ(Angles(*cw), (std::vector<double>{90, 180}));
    // The first element starts the chain whatever its direction.
    auto late = Chain({200, 10, 100});
    // Counterclockwise from 200, the element at 10 is 170 degrees on and the one at 100 is 260 on,
    // so the given order already holds.
    ASSERT_EQ(late->MakeDimension(At(250, 20), nullptr), 1);
    EXPECT_EQ(Directions(*late), (std::vector<double>{200, 10, 100}));
}

// AddElem answers with the index of the new element or -1. SetElem reports refusal with 0, and
// GetElem throws on a bad index, so callers cannot test the three in the same way.
TEST_F(SerialAngularDimension, RefusedElements) {
    auto s = Chain({10});
    EXPECT_EQ(s->AddElem(DtLine{{0, 0}, At(10, 5)}), -1);      // same direction as the point
    EXPECT_EQ(s->AddElem(DtLine{{1, 1}, {5, 1}}), -1);          // not through the centre
    EXPECT_EQ(s->AddElem(DtLine{{1, 0}, {-1, 0}}), 1);          // stands for 180 degrees
    EXPECT_NEAR(Direction(s->GetElem(1)), 180, kTol);
    DtElement arc{};
    arc.Kind = kDtElemArc;
    EXPECT_EQ(s->AddElem(arc), -1);
    EXPECT_EQ(s->SetElem(0, arc), 0);
    EXPECT_THROW(s->GetElem(-1), CInvalidArgException);
    // Without a centre even a plain point has no direction, so it is refused.
    CQoDimASerial noCentre(&fig);
    EXPECT_EQ(noCentre.AddElem(DPoint{1, 1}), -1);
    // Two elements keep their order and give one member.
    auto two = Chain({90, 0});
    ASSERT_EQ(two->MakeDimension(At(45, 20), nullptr), 1);
    EXPECT_EQ(Directions(*two), (std::vector<double>{90, 0}));
    EXPECT_EQ(two->GetDimensionCount(), 1);
    // An empty chain.
    CQoDimASerial empty(&fig);
    // Having no members to work on is a success, not an error.
    EXPECT_EQ(empty.OptimizeExtLine(), 1);
    EXPECT_EQ(empty.GetDimensionCount(), 0);
    EXPECT_EQ(empty.FindDimension(0), nullptr);
}

// Four elements first give three members; adding the first direction again creates the fourth,
// from 270 back to 0. The same chain is then written and read, to show that the closing, order and
// marks survive the database.
TEST_F(SerialAngularDimension, ClosedChainOfFourShowsOneExtensionLinePerJointAndReadsBack) {
    auto s = Chain({0, 90, 150, 270});
    ASSERT_EQ(s->MakeDimension(At(45, 20), nullptr), 1);
    ASSERT_EQ(s->GetDimensionCount(), 3);
    ASSERT_EQ(s->AddDimension(At(0, 10)), 1);  // equal to element 0: closes the chain
    ASSERT_TRUE(s->IsCircle());
    // A closed chain has no gap left at this direction, so repeating the closing element is
    // refused.
    EXPECT_EQ(s->AddDimension(At(0, 10)), 0);
    ASSERT_EQ(s->GetDimensionCount(), 4);
    EXPECT_EQ(VisibleExtLines(*s), 4);
    EXPECT_TRUE(s->FindExtLine(0, 0)->IsVisible());
    // The last member ends where member 0 starts. Member 0 draws the line of that joint and the
    // last member hides its own.
    EXPECT_FALSE(s->FindExtLine(3, 1)->IsVisible());
    EXPECT_NE(s->FindDimension(0)->GetDimAttr() & DIMATTR_FIRST, 0u);

    const long no = s->Write(&fig.dtbCtrl, dtb, 0);
    ASSERT_GT(no, 0);
    CQoDimASerial back(&fig);
    // Read reports success with 0, while Write returns the positive node number.
    ASSERT_EQ(back.Read(&fig.dtbCtrl, dtb, static_cast<unsigned long>(no)), 0);
    EXPECT_TRUE(back.IsValid(1));
    EXPECT_TRUE(back.IsCircle());
    // Starts away from the origin, so a call that left the point unset would fail the next check.
    DPoint c{1, 1};
    ASSERT_EQ(back.GetPointCenter(&c), 1);
    EXPECT_NEAR(c.x, 0, kTol);
    // Only the distance is compared: the draw point gives the radius of the chain, 20 here.
    const DPoint draw = back.GetDrawPoint();
    EXPECT_NEAR(CDtPoint::GetDistance(&c, &draw), 20, kTol);
    EXPECT_EQ(Directions(back), (std::vector<double>{0, 90, 150, 270}));
    EXPECT_EQ(Angles(back), (std::vector<double>{90, 60, 120, 90}));
    EXPECT_NE(back.FindDimension(0)->GetDimAttr() & DIMATTR_FIRST, 0u);
    EXPECT_EQ(back.FindDimension(1)->GetDimAttr() & DIMATTR_FIRST, 0u);
    DimInfo info{};
    ASSERT_EQ(back.GetDimInfo(&info), 1);
    EXPECT_EQ(info.CharInfo.Height, DimLineSetting().CharInfo.Height);

    // A member marked invalid makes the whole chain invalid.
    CQoDimASerial copy(back);
    // The mark is set on one member of a copy, and AfterReadProc has to carry it up to the chain.
    copy.FindDimension(2)->SetDimAttr(copy.FindDimension(2)->GetDimAttr() | DIMATTR_INVALID);
    EXPECT_EQ(copy.AfterReadProc(), 0);
    EXPECT_FALSE(copy.IsValid(1));
}

// The new element at 120 lies between 90 and 180, so that member of 90 degrees becomes two of 30
// and 60, and its neighbour keeps its angle.
TEST_F(SerialAngularDimension, AddingAnElementSplitsTheMemberItFallsIn) {
    auto s = Chain({0, 90, 180});
    ASSERT_EQ(s->MakeDimension(At(30, 20), nullptr), 1);
    ASSERT_EQ(s->AddDimension(At(120, 10)), 1);
    EXPECT_EQ(Directions(*s), (std::vector<double>{0, 90, 120, 180}));
    EXPECT_EQ(Angles(*s), (std::vector<double>{90, 30, 60}));
    // Four elements on an open chain need four lines, although three members have six sides.
    EXPECT_EQ(VisibleExtLines(*s), 4);
    // At the head and the tail.
    ASSERT_EQ(s->AddDimension(At(270, 10)), 1);
    EXPECT_EQ(Angles(*s), (std::vector<double>{90, 30, 60, 90}));
}

TEST_F(SerialAngularDimension, AddingRefusedOrFailingChangesNothing) {
    // Without elements there is no member to build.
    CQoDimASerial empty(&fig);
    const DimInfo setting = DimLineSetting();
    empty.SetDimInfo(&setting);
    empty.SetPointCenter(DPoint{0, 0});
    EXPECT_EQ(empty.AddDimension(At(30, 10)), 0);
    EXPECT_EQ(empty.GetElemCount(), 0);
    EXPECT_EQ(empty.GetEntCount(), 0);

    auto s = Chain({0, 90});
    ASSERT_EQ(s->MakeDimension(At(45, 20), nullptr), 1);
    // The centre itself has no direction, so it cannot become an element.
    EXPECT_EQ(s->AddDimension(DPoint{0, 0}), 0);  // the centre
    // A member whose draw point sits at the centre cannot be built: all is rolled back.
    auto atCentre = Chain({0, 90});
    ASSERT_EQ(atCentre->MakeDimension(At(45, 20), nullptr), 1);
    CQoDimASerial broken(*atCentre);
    // Moving the centre onto the draw point leaves a radius of zero, so building the new member
    // fails after the element was accepted.
    broken.SetPointCenter(broken.GetDrawPoint());
    const int parts = broken.GetEntCount();
    EXPECT_EQ(broken.AddDimension(At(60, 25)), 0);
    // Both counts must return to their old values; an element left behind without its member would
    // put the two lists out of step.
    EXPECT_EQ(broken.GetElemCount(), 2);
    EXPECT_EQ(broken.GetEntCount(), parts);
}

// Stretching moves the end of the member at the given position. The last argument decides whether
// a closed chain opens there or keeps its joint.
TEST_F(SerialAngularDimension, StretchingOpensAClosedChainAndSwallowsNeighbours) {
    auto s = Chain({0, 90, 180, 270});
    ASSERT_EQ(s->MakeDimension(At(45, 20), nullptr), 1);
    ASSERT_EQ(s->AddDimension(At(0, 10)), 1);
    // The end of the last member moves: the chain opens there, the first keeps its mark.
    POSITION last = s->GetEntTailPosition();
    // The last member ran from 270 to 360; ending at 330 it measures 60, and a gap of 30 degrees
    // opens before member 0.
    ASSERT_EQ(s->StretchDimension(last, At(330, 10), 0, 0, 0), 1);
    EXPECT_FALSE(s->IsCircle());
    EXPECT_NE(s->FindDimension(0)->GetDimAttr() & DIMATTR_FIRST, 0u);
    EXPECT_EQ(Angles(*s), (std::vector<double>{90, 90, 90, 60}));

    // With keepClosed the chain stays closed.
    auto kept = Chain({0, 90, 180, 270});
    ASSERT_EQ(kept->MakeDimension(At(45, 20), nullptr), 1);
    ASSERT_EQ(kept->AddDimension(At(0, 10)), 1);
    ASSERT_EQ(kept->StretchDimension(kept->GetEntTailPosition(), At(10, 10), 0, 0, 1), 1);
    EXPECT_TRUE(kept->IsCircle());

    // Stretching member 0 over its neighbour deletes the neighbour, pulls the next along.
    auto open = Chain({0, 90, 180, 270});
    ASSERT_EQ(open->MakeDimension(At(45, 20), nullptr), 1);
    // Member 0 grows from 90 to 200 degrees and covers the whole member from 90 to 180. The one
    // from 180 to 270 now starts at 200 and keeps 70.
    ASSERT_EQ(open->StretchDimension(open->GetEntHeadPosition(), At(200, 10), 0, 0, 0), 1);
    EXPECT_EQ(Angles(*open), (std::vector<double>{200, 70}));
    // The swallowed member stays in the part list marked for deletion, so three parts remain while
    // the angles list two members. Code that walks the parts directly has to check IsDeleteNext.
    EXPECT_EQ(open->GetEntCount(), 3);
    int marked = 0;
    for (POSITION p = open->GetEntHeadPosition(); p != nullptr;)
        if (CQoDimEntity* part = open->GetEntNext(p); part->IsDeleteNext()) ++marked;
    EXPECT_EQ(marked, 1);
}

TEST_F(SerialAngularDimension, OpeningAClosedChainAndChoosingTheFirst) {
    auto s = Chain({0, 120, 240});
    ASSERT_EQ(s->MakeDimension(At(45, 20), nullptr), 1);
    ASSERT_EQ(s->AddDimension(At(0, 10)), 1);
    ASSERT_EQ(s->GetDimensionCount(), 3);
    POSITION second = s->GetEntNextPosition(s->GetEntHeadPosition());
    // On a closed chain the deletion opens it at that member: three members become two and the
    // first mark is on the member at index 0.
    ASSERT_EQ(s->DeleteDimension(second), 1);
    EXPECT_FALSE(s->IsCircle());
    EXPECT_EQ(s->GetDimensionCount(), 2);
    EXPECT_NE(s->FindDimension(0)->GetDimAttr() & DIMATTR_FIRST, 0u);
    EXPECT_EQ(s->DeleteDimension(s->GetEntHeadPosition()), 1);  // open now: nothing changes
    EXPECT_EQ(s->GetDimensionCount(), 2);
    CQoDimEntity* head = s->GetEntHead();
    // The member is already first, so the call succeeds and the head stays the same object.
    EXPECT_EQ(s->SetFirst(s->FindEnt(s->FindDimension(0), nullptr)), 1);
    EXPECT_EQ(s->GetEntHead(), head);
}

// Tips and prefix are set on the parts themselves and are absent from the new setting, so they
// survive only if the rebuild carries them over.
TEST_F(SerialAngularDimension, NewSettingKeepsTipsAndAffixes) {
    auto s = Chain({0, 60, 120});
    ASSERT_EQ(s->MakeDimension(At(30, 20), nullptr), 1);
    s->FindDimensionLine(0)->SetTip(7, 8);
    auto* text = dynamic_cast<CQoDimText*>(s->FindDimText(1));
    ASSERT_NE(text, nullptr);
    text->ModifyPrefix("約");
    DimInfo bigger = DimLineSetting();
    bigger.CharInfo.Height = 5;
    ASSERT_EQ(s->ModifyDimension(&bigger, 1), 1);
    EXPECT_EQ(s->GetDimensionCount(), 2);
    EXPECT_EQ(s->FindDimensionLine(0)->GetTips(), 7);
    EXPECT_EQ(s->FindDimensionLine(0)->GetTipe(), 8);
    // Looked up again because the rebuild may have replaced the text object; the pointer taken
    // before the change must not be used.
    auto* rebuilt = dynamic_cast<CQoDimText*>(s->FindDimText(1));
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_STREQ(rebuilt->GetPrefix(), "約");
    DimInfo now{};
    s->GetDimInfo(&now);
    EXPECT_EQ(now.CharInfo.Height, 5);
}

TEST_F(SerialAngularDimension, PicksAndANewRadius) {
    auto s = Chain({0, 60, 120});
    ASSERT_EQ(s->MakeDimension(At(30, 20), nullptr), 1);
    POSITION first = nullptr, second = nullptr;
    // The result counts the members found. A pick on the joint at 60 touches both, one at 90 lies
    // inside the second member, and one at 200 is outside the chain.
    EXPECT_EQ(s->FindDimension(At(60, 20), &first, &second), 2);
    EXPECT_EQ(first, s->GetEntHeadPosition());
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(s->FindDimension(At(90, 20), &first, &second), 1);
    EXPECT_EQ(s->FindDimension(At(200, 20), &first, &second), 0);
    int where = -1;
    EXPECT_EQ(s->CheckPointPosition(DtLine{{0, 0}, At(90, 5)}, &where), 1);
    EXPECT_EQ(where, 3);
    // The line x = 1 does not pass through the centre, so it has no direction around it.
    EXPECT_EQ(s->CheckPointPosition(DtLine{{1, 0}, {1, 5}}, &where), 0);
    // The same radius changes nothing; a new one moves every member.
    EXPECT_EQ(s->ModifyDimension(At(80, 20)), 0);
    ASSERT_EQ(s->ModifyDimension(At(80, 30)), 1);
    for (int i = 0; i < s->GetDimensionCount(); ++i) {
        DtArc a{};
        s->FindDimensionLine(i)->GetArc(&a);
        EXPECT_NEAR(a.R, 30, kTol);
    }
}

// The stored block is compared byte by byte, so a change to field order, packing or field sizes
// shows here before it can make saved drawings unreadable.
TEST_F(SerialAngularDimension, BlockOfATopLevelChainAndOfANestedOne) {
    auto s = Chain({0, 90});
    ASSERT_EQ(s->MakeDimension(At(45, 20), nullptr), 1);
    ASSERT_EQ(s->SetExAttrDataToRec(), 1);
    std::uint32_t size = 0;
    const void* block = s->GetDtbRecord()->GetExAttr("CQoDimASerialProc", &size);
    ASSERT_EQ(size, 130u);
    EXPECT_EQ(DimBlockHex(block, 130),
              "00200100" "00000000" "1e000000"
              // CharInfo: height and width 2.5, space 0.25, line space 1
              "0000000000000440" "0000000000000440" "000000000000d03f" "0000000000000000" "0000000000000000"
              "000000000000f03f" "0000000000000000"
              "0000" "0200" "00000000" "01010000" "03000000"
              // TextGapL, ELExtension, ELOffset, DLExtension, DLOffset
              "000000000000f03f" "0000000000000040" "000000000000f03f" "0000000000001440" "0000000000000000"
              "01000000" "0000");

    // Nested below another dimension only the head is stored, without the top-level bit.
    CQoDimension outer(&fig);
    const DimInfo setting = DimLineSetting();
    outer.SetDimInfo(&setting);
    CQoDimASerial child(&fig);
    // The parent must be set before the block is written, since it decides between the full block
    // and the head alone.
    child.SetParent(&outer);
    ASSERT_EQ(child.SetExAttrDataToRec(), 1);
    block = child.GetDtbRecord()->GetExAttr("CQoDimASerialProc", &size);
    ASSERT_EQ(size, 12u);
    EXPECT_EQ(DimBlockHex(block, 12), "00200000" "00000000" "1e000000");
    CQoDimASerialProc proc;
    DimASerialAttr read{};
    // The short block still reads successfully. The sizes it does not hold stay 0, so a caller
    // must not take the character height of a nested node from it.
    ASSERT_EQ(proc.GetExAttr(child.GetDtbRecord(), &read), 1);
    EXPECT_EQ(read.Settings.Version, 30);
    EXPECT_EQ(read.Settings.CharInfo.Height, 0);
}

TEST_F(SerialAngularDimension, OuterEndsAndNarrowMembersAlongTheChain) {
    // Mode 1: the outer ends get extended lines and lose their arrowheads.
    auto s = Chain({0, 60, 120});
    ASSERT_EQ(s->MakeDimension(At(30, 30), 1, nullptr), 1);
    // Start of member 0 and end of member 1 are the open ends of the chain. The joint between them
    // gets no extended line.
    ASSERT_NE(s->FindExtDimensionLine(0, 0), nullptr);
    ASSERT_NE(s->FindExtDimensionLine(1, 1), nullptr);
    EXPECT_EQ(s->FindExtDimensionLine(0, 1), nullptr);
    EXPECT_EQ(s->FindDimensionLine(0)->GetTips(), 0);
    EXPECT_EQ(s->FindDimensionLine(1)->GetTipe(), 0);

    // On a small circle every member is narrow: the first and the last carry their texts
    // outside, the joint between two narrow members gets the junction shape.
    auto small = Chain({0, 10, 20, 30});
    // At radius 4 a member of 10 degrees is about 0.7 long, far less than the character height of
    // 2.5, so no text fits between its ends.
    ASSERT_EQ(small->MakeDimension(At(5, 4), 2, nullptr), 1);
    ASSERT_EQ(small->GetDimensionCount(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_NE(small->FindDimension(i)->GetDimAttr() & DIMATTR_NARROW, 0u);
    CQoDimEntity* outFirst = small->FindExtDimensionLine(0, 0);
    CQoDimEntity* outLast = small->FindExtDimensionLine(2, 1);
    ASSERT_NE(outFirst, nullptr);
    ASSERT_NE(outLast, nullptr);
    EXPECT_NE(outFirst->GetDimAttr() & DIMATTR_TEXTLINE, 0u);
    EXPECT_NE(outLast->GetDimAttr() & DIMATTR_TEXTLINE, 0u);
    EXPECT_EQ(small->FindDimensionLine(0)->GetTipe(), 4);
    EXPECT_EQ(small->FindDimensionLine(1)->GetTipe(), 4);
}

// Removing the middle of three members leaves two that no longer touch, and one chain cannot hold
// both.
TEST_F(SerialAngularDimension, DeletingTheMiddleMemberSplitsTheChain) {
    auto s = Chain({0, 60, 120, 180});
    ASSERT_EQ(s->MakeDimension(At(30, 20), nullptr), 1);
    const long no = s->Write(&fig.dtbCtrl, dtb, 0);
    ASSERT_GT(no, 0);
    // Element numbers are taken before the deletion, because afterwards the indexes in the chain
    // no longer name the same members.
    const unsigned long middle = s->FindDimension(1)->GetElemNo();
    const unsigned long last = s->FindDimension(2)->GetElemNo();
    CQoDimArcProc proc;
    ASSERT_EQ(proc.DeleteNode(s.get(), middle, nullptr), 1);
    CQoDtbRecord rec;
    // Reads the record again from the database, as the result that counts is the stored one. Its
    // father must be neither the old chain nor 0: the last member now hangs below another node.
    ASSERT_GE(fig.dtbCtrl.Read(dtb, static_cast<std::uint32_t>(last), &rec), 0);
    const std::uint32_t father = rec.GetDtbRecordPtr()->Rec.Link.Father;
    EXPECT_NE(father, static_cast<std::uint32_t>(no));
    EXPECT_NE(father, 0u);
    CQoDimArc alone(&fig);
    ASSERT_GE(alone.Read(&fig.dtbCtrl, dtb, last), 0);
    // Its start line was shared with the deleted member and has to show now that no neighbour
    // draws it.
    EXPECT_TRUE(alone.FindExtLine(0)->IsVisible());
}

TEST_F(SerialAngularDimension, DeletingAnEndMemberShowsTheSharedExtensionLine) {
    auto s = Chain({0, 60, 120});
    ASSERT_EQ(s->MakeDimension(At(30, 20), nullptr), 1);
    ASSERT_GT(s->Write(&fig.dtbCtrl, dtb, 0), 0);
    CQoDimEntity* second = s->FindDimension(1);
    // Checks the starting state: member 0 draws the line at the joint, so the later visibility
    // really comes from the deletion.
    ASSERT_FALSE(s->FindExtLine(1, 0)->IsVisible());
    CQoDimArcProc proc;
    ASSERT_EQ(proc.DeleteNode(s.get(), s->FindDimension(0)->GetElemNo(), nullptr), 1);
    CQoDimArc back(&fig);
    ASSERT_GE(back.Read(&fig.dtbCtrl, dtb, second->GetElemNo()), 0);
    EXPECT_TRUE(back.FindExtLine(0)->IsVisible());
    // The survivor is the same object as before, moved to the head and given the first mark that
    // the deleted member carried.
    EXPECT_EQ(s->GetEntHead(), second);
    EXPECT_NE(second->GetDimAttr() & DIMATTR_FIRST, 0u);
}

TEST_F(SerialAngularDimension, AWindowTakesTheWholeChainOnlyWhenItHoldsIt) {
    long no = 0;
    auto s = WrittenQuarter(&no);
    CQoDtbRecord rec;
    ASSERT_GE(fig.dtbCtrl.Read(dtb, static_cast<std::uint32_t>(no), &rec), 0);
    CQoDimASerialProc proc;
    CQoSch sch(&fig, dtb);
    struct Case {
        std::uint32_t cmd;
        DRect window;
        int result;
        bool whole;
    };
    // The chain spans the quarter from 0 to 90 degrees at radius 20. The cases are a window around
    // it, the same one with swapped corners, one starting at (5, 5) that cuts it, one without
    // height, and another search mode.
    const Case cases[] = {{0x2000000, {{-50, -50}, {50, 50}}, 1, true},
                          {0x2000000, {{50, 50}, {-50, -50}}, 1, true},
                          {0x2000000, {{5, 5}, {50, 50}}, 1, false},
                          {0x2000000, {{-50, 0}, {50, 0}}, 1, false},
                          {0x100000, {{-50, -50}, {50, 50}}, 0, false}};
    for (const Case& c : cases) {
        sch.SetCmdType(c.cmd);
        // Starts at 7 so that an untouched distance differs from the 0 written on a hit.
        double dist = 7;
        int flags = 0;
        EXPECT_EQ(proc.DistCheckRect(&c.window, &rec, nullptr, &sch, &dist, &flags), c.result);
        EXPECT_EQ((flags & 0x1000) != 0, c.whole);
        EXPECT_EQ(dist == 0, c.whole);
    }
}

// DtbDelete on the only member reports 1, yet the chain read back still has that member with both
// extension lines, so a result of 1 does not prove that the record is gone.
TEST_F(SerialAngularDimension, DeletingTheOnlyMemberLeavesTheChain) {
    long no = 0;
    auto s = WrittenQuarter(&no);
    CQoDtbRecord member;
    ASSERT_GE(fig.dtbCtrl.Read(dtb, static_cast<std::uint32_t>(s->FindDimension(0)->GetElemNo()), &member), 0);
    CQoDimArcProc proc;
    EXPECT_EQ(proc.DtbDelete(&member), 1);
    CQoDimASerial back(&fig);
    ASSERT_EQ(back.Read(&fig.dtbCtrl, dtb, static_cast<unsigned long>(no)), 0);
    EXPECT_EQ(back.GetDimensionCount(), 1);
    EXPECT_TRUE(back.FindExtLine(0, 0)->IsVisible());
    EXPECT_TRUE(back.FindExtLine(0, 1)->IsVisible());
}

TEST_F(SerialAngularDimension, ProcessZoomsTheSettingOnlyEvenly) {
    auto s = Chain({0, 90});
    ASSERT_EQ(s->MakeDimension(At(45, 20), nullptr), 1);
    ASSERT_GT(s->Write(&fig.dtbCtrl, dtb, 0), 0);
    CQoDimASerialProc proc;
    // Each zoom works on its own copy, which leaves the written record unchanged for the name and
    // size checks at the end.
    CQoDtbRecord even(*s->GetDtbRecord()), uneven(*s->GetDtbRecord());
    const DPoint base{0, 0}, two{2, 2}, twoThree{2, 3};
    proc.ZoomRecord(&even, &base, &two, 1);
    DimASerialAttr attr{};
    ASSERT_EQ(proc.GetExAttr(&even, &attr), 1);
    EXPECT_EQ(attr.Settings.Version, 30);
    EXPECT_EQ(attr.Settings.CharInfo.Height, 2 * DimLineSetting().CharInfo.Height);
    EXPECT_EQ(attr.ELExtension, 2 * DimLineSetting().ELExtension);
    EXPECT_EQ(attr.DLExtension, 2 * DimLineSetting().DLExtension);
    // Factors 2 and 3 have no common scale for the stored sizes, so the block is marked invalid.
    proc.ZoomRecord(&uneven, &base, &twoThree, 1);
    ASSERT_EQ(proc.GetExAttr(&uneven, &attr), 1);
    EXPECT_NE(attr.Settings.Head.DimAttr & DIMATTR_INVALID, 0u);
    EXPECT_STREQ(proc.GetName(s->GetDtbRecord()), "角度寸法");
    std::uint32_t size = 0;
    // The raw lookup must return the full current layout, which ties the stored size to the
    // struct.
    proc.GetExAttr(s->GetDtbRecord(), &size);
    EXPECT_EQ(size, sizeof(DimASerialAttr));
}

}  // namespace
