/*
 * Checks the expansion of line ends against a figure with the default shapes. The fixture writes
 * lines and arcs into the standard database, reads them back as records and hands them to
 * CQoConverter. Expected shapes come from the same view function that the converter uses, so these
 * comparisons cover position, direction and scale rather than the form of the arrows. The later
 * cases write into the database and then look at the live records in storage order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/elem/qo_elem_array.h"
#include "cad/kernel/figure/qo_converter.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/figure/qo_tip_info.h"
#include "cad/kernel/view/qo_view.h"

namespace {

struct LineEnds : ::testing::Test {
    void SetUp() override {
        // The default shapes have to be there before a case asks for the tip sizes or expands a
        // standard shape.
        fig.GetTipInfoCtrl()->SetDefault();
        ctrl = fig.GetDtbCtrl();
        no = ctrl->FindName(kStandardDtbName);
    }
    // Reads the record anew each time, so a case sees what an update has stored. A failed read is
    // reported but still returns the record, and the case runs on.
    CQoDtbRecord Stored(long n) {
        CQoDtbRecord rec;
        EXPECT_GE(ctrl->Read(no, static_cast<std::uint32_t>(n), &rec), 0);
        return rec;
    }
    // The numbers of the live records in storage order.
    std::vector<std::uint32_t> Live() {
        std::vector<std::uint32_t> numbers;
        // The callback is a plain function pointer and cannot capture, so the list's address goes
        // through the long argument.
        ctrl->LoopRead(
            no, 0,
            [](std::uint32_t, CQoDtbRecord* rec, long list) {
                reinterpret_cast<std::vector<std::uint32_t>*>(list)->push_back(rec->GetElemNo());
                return 0;
            },
            reinterpret_cast<long>(&numbers));
        return numbers;
    }
    // Pen 2, colour 6 and style 3 on layer 1. The style is non-zero on purpose for the database
    // case, which expects 0 on the expanded elements.
    long Line(DPoint a, DPoint b, int tips, int tipe) {
        return ctrl->Write(no, 1, DtLine{a, b}, LinAttr{2, 6, 3, static_cast<std::uint8_t>(tips),
                                                        static_cast<std::uint8_t>(tipe), 0});
    }
    long Arc(const DtArc& a, int tips, int tipe) {
        return ctrl->Write(no, 1, a, LinAttr{2, 6, 3, static_cast<std::uint8_t>(tips),
                                             static_cast<std::uint8_t>(tipe), 0});
    }
    // The shape the view builds at the point and direction, as element array items.
    std::vector<DPoint> ViewShape(int shape, int end, DPoint p, double degrees) {
        DSize size{};
        fig.GetTipInfoCtrl()->GetTipSize(&size);
        MarkData mark{};
        // Fill is 0 here, matching calls of ExpandElemTip that leave the fill flag out.
        EXPECT_NE(CQoView::GetTipData(shape, end, p.x, p.y, degrees, 0, &size,
                                      fig.GetTipInfoCtrl()->GetTipSize(), &mark),
                  0);
        CQoElemArray elems;
        for (int i = 0; i < mark.count; ++i) elems.AddElem(mark.kinds[i], &mark.items[i], 0);
        return Points(elems);
    }
    static std::vector<DPoint> Points(const CQoElemArray& elems) {
        std::vector<DPoint> points;
        for (int i = 0; i < elems.GetCount(); ++i) {
            DtElem item{};
            // Dispatches on the kind GetElem returns, not on the stored one, so a polyline arrives
            // whole with all its points. An arc contributes just its centre; a wrong radius would
            // go unnoticed here.
            DispatchDtElemKind(
                elems.GetElem(i, &item, nullptr),
                DtElemCases{[&](DtElemKind<kDtElemLine>) {
                                points.push_back(item.Line.Start);
                                points.push_back(item.Line.End);
                            },
                            [&](DtElemKind<kDtElemPolyLine>) {
                                for (int k = 0; k < item.PolyLine.Count; ++k)
                                    points.push_back(item.PolyLine.Points[k]);
                            },
                            [&](DtElemKind<kDtElemArc>) { points.push_back(item.Arc.Center); },
                            [](auto) {}});
        }
        return points;
    }
    static void ExpectSame(const std::vector<DPoint>& a, const std::vector<DPoint>& b) {
        // A failed ASSERT leaves only this helper, which keeps the loop from indexing past the
        // shorter list; the calling case continues.
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t i = 0; i < a.size(); ++i) {
            EXPECT_NEAR(a[i].x, b[i].x, 1e-9);
            EXPECT_NEAR(a[i].y, b[i].y, 1e-9);
        }
    }
    CQoFig fig{-1, DefaultFigServices()};
    CQoDtbCtrl* ctrl = nullptr;
    int no = -1;
};

TEST_F(LineEnds, ShapesSitAtTheEndsOfLinesAndArcs) {
    struct Case {
        const char* what;
        long record;
        int end;
        int shape;
        DPoint at;
        double degrees;
    };
    const long line = Line({0, 0}, {10, 0}, 1, 1);
    // A quarter circle of radius 5 from (5, 0) to (0, 5): travel is along 90 degrees at its start
    // and 180 at its end.
    const long ccw = Arc(DtArc{{0, 0}, 5, 0, 90, 0}, 7, 7);
    const long cw = Arc(DtArc{{0, 0}, 5, 0, 90, kDtClockwise}, 1, 0);
    // At parameter 90 the point is (0, 5), the end of the short axis, where travel is along -x.
    const long ellipse = ctrl->Write(no, 1, DtEllipse{{0, 0}, 10, 5, 0, 0, 90, 0}, LinAttr{2, 6, 3, 0, 1, 0});
    // The degrees are the direction of travel from start to end, at the start as well; the end
    // number passed to the view turns the arrow round.
    for (const Case& c : {Case{"line end", line, 1, 1, {10, 0}, 0},
                          Case{"line start", line, 0, 1, {0, 0}, 0},
                          Case{"ccw arc end", ccw, 1, 7, {0, 5}, 180},
                          Case{"ccw arc start", ccw, 0, 7, {5, 0}, 90},
                          Case{"cw arc start", cw, 0, 1, {5, 0}, -90},
                          Case{"ellipse end", ellipse, 1, 1, {0, 5}, 180}}) {
        SCOPED_TRACE(c.what);
        CQoElemArray out;
        const int count = CQoConverter::ExpandElemTip(Stored(c.record), c.end, &out);
        ASSERT_GT(count, 0);
        EXPECT_EQ(count, out.GetCount());
        ExpectSame(Points(out), ViewShape(c.shape, c.end, c.at, c.degrees));
    }
    // The arrow of the line's end points back along the line, that of its start forward.
    CQoElemArray end, start;
    CQoConverter::ExpandElemTip(Stored(line), 1, &end);
    CQoConverter::ExpandElemTip(Stored(line), 0, &start);
    for (const DPoint& p : Points(end)) EXPECT_LE(p.x, 10 + 1e-9);
    for (const DPoint& p : Points(start)) EXPECT_GE(p.x, -1e-9);
}

// On a layer drawn at 1:2 the shape keeps its paper size: twice as large about its point.
TEST_F(LineEnds, ShapesFollowTheLayerScale) {
    CQoLayer half;
    half.SetName("HALF");
    // One to two gives a factor of 0.5, and the converter enlarges by its inverse, 2.
    half.SetScale(1, 2, 0, 0);
    const int index = fig.GetLayerCtrl()->Add(half, 7);
    ASSERT_GE(index, 0);
    const long line = ctrl->Write(no, 7, DtLine{{0, 0}, {10, 0}}, LinAttr{1, 1, 1, 0, 1, 0});
    CQoElemArray out;
    ASSERT_GT(CQoConverter::ExpandElemTip(Stored(line), 1, &out), 0);
    std::vector<DPoint> expected = ViewShape(1, 1, {10, 0}, 0);
    // Twice the distance from the tip at (10, 0): a point at x = 7 is expected at 10 + 2 * (7 -
    // 10) = 4.
    for (DPoint& p : expected) p = {10 + 2 * (p.x - 10), 2 * p.y};
    ExpectSame(Points(out), expected);
}

// A full circle and a closed polyline have no free end, though both records carry shape 1. The
// same points left open do get a shape, which shows that the closed condition makes the
// difference.
TEST_F(LineEnds, ClosedShapesAndEmptyNumbersHaveNone) {
    CQoElemArray out;
    EXPECT_EQ(CQoConverter::ExpandElemTip(Stored(Arc(DtArc{{0, 0}, 5, 0, 360, kDtFull}, 1, 1)), 1, &out), 0);
    DPoint pts[3] = {{0, 0}, {4, 0}, {4, 4}};
    const long closed =
        ctrl->Write(no, 1, DtPolyLine{3, pts, kDtPolyClosed}, LinAttr{1, 1, 1, 1, 1, 0});
    EXPECT_EQ(CQoConverter::ExpandElemTip(Stored(closed), 1, &out), 0);
    // 0x80 has none of the six number bits set, so it counts as no shape.
    EXPECT_EQ(CQoConverter::ExpandElemTip(Stored(Line({0, 0}, {1, 0}, 0x80, 0)), 0, &out), 0);
    const long open = ctrl->Write(no, 1, DtPolyLine{3, pts, 0}, LinAttr{1, 1, 1, 0, 1, 0});
    EXPECT_GT(CQoConverter::ExpandElemTip(Stored(open), 1, &out), 0);
    // The last segment runs from (4, 0) to (4, 4), hence 90 degrees.
    ExpectSame(Points(out), ViewShape(1, 1, {4, 4}, 90));
}

// Tips hold six bits of shape number: a mirrored user shape 18 (0x52) is shape 18.
TEST_F(LineEnds, UserShapeNumbersTakeSixBits) {
    CQoTipInfo shape;
    shape.SetName("BAR");
    CQoElemArray bar;
    // A bar across the line, symmetrical about the origin, where user shapes are anchored.
    const DtLine part{{0, -1}, {0, 1}};
    bar.AddDt(&part, 0);
    shape.SetTipDt(0, bar);
    shape.SetTipDt(1, bar);
    ASSERT_GE(fig.GetTipInfoCtrl()->Add(shape, 18), 0);
    CQoElemArray out;
    // 0x52 is 0x40 + 0x12, and 0x12 is 18.
    ASSERT_EQ(CQoConverter::ExpandElemTip(Stored(Line({0, 0}, {0, 10}, 0x52, 0)), 0, &out), 1);
    // Turned by the line's 90 degrees and moved to its start.
    const std::vector<DPoint> points = Points(out);
    ASSERT_EQ(points.size(), 2u);
    // Turning by 90 degrees takes (x, y) to (-y, x), so (0, -1) becomes (1, 0) and (0, 1) becomes
    // (-1, 0). The line starts at the origin, so the move adds nothing.
    EXPECT_NEAR(points[0].x, 1, 1e-9);
    EXPECT_NEAR(points[0].y, 0, 1e-9);
    EXPECT_NEAR(points[1].x, -1, 1e-9);
}

TEST_F(LineEnds, WriteTipWritesOneRecordPerElement) {
    CQoElemArray elems;
    const DPoint p{1, 1};
    const DtLine l{{0, 0}, {1, 0}};
    // Full and area together are what makes WriteTip set a fill colour; the other elements have to
    // stay unfilled.
    const DtArc disc{{0, 0}, 1, 0, 360, kDtFull | kDtArea};
    const DRect r{{0, 0}, {2, 1}};
    elems.AddDt(&p, 0);
    elems.AddDt(&l, 0);
    elems.AddDt(&disc, 0);
    elems.AddDt(&r, 0);
    const LinAttr attr{3, 8, 0, 0, 0, 0};
    ASSERT_NE(CQoConverter::WriteTip(ctrl, no, 5, &attr, elems), 0);
    const std::vector<std::uint32_t> live = Live();
    ASSERT_EQ(live.size(), 4u);
    EXPECT_EQ(Stored(live[0]).GetEtype(), kEtypePoint);
    EXPECT_EQ(Stored(live[1]).GetLineAttr()->FillNo, 0);
    EXPECT_EQ(Stored(live[2]).GetLineAttr()->FillNo, 8);  // a filled circle fills in its colour
    const CQoDtbRecord rect = Stored(live[3]);
    // A rectangle is stored as a closed polyline of four corners, the second being (Max.x, Min.y)
    // = (2, 0).
    ASSERT_EQ(rect.GetEtype(), kEtypePolyLine);
    ASSERT_EQ(rect.GetDtPolyLine()->Count, 4);
    EXPECT_EQ(rect.GetDtPolyLine()->Points[1].x, 2);
    EXPECT_EQ(rect.GetDtPolyLine()->Points[1].y, 0);
    EXPECT_EQ(rect.GetLayNo(), 5u);
}

TEST_F(LineEnds, ExpandingADatabaseReplacesTheShapes) {
    const long kept = Line({0, 0}, {10, 0}, 5, 1);
    const long missing = Line({0, 5}, {10, 5}, 40, 0);  // no user shape 40
    int keep[] = {5};
    // The result is 1 although shape 40 cannot be expanded; the outcome has to be read from the
    // records.
    EXPECT_EQ(CQoConverter::ExpandElemTipWrite(ctrl, no, 1, keep, 1), 1);
    int tips = 0, tipe = 0;
    Stored(kept).GetTip(&tips, &tipe);
    EXPECT_EQ(tips, 5);  // kept
    EXPECT_EQ(tipe, 0);  // expanded
    // A shape that could not be expanded stays on its record.
    Stored(missing).GetTip(&tips, &tipe);
    EXPECT_EQ(tips, 40);
    // The end shape's group node and its elements, with the line's pen and colour.
    bool group = false;
    int elements = 0;
    const std::vector<std::uint32_t> live = Live();
    // The two lines written above hold places 0 and 1, so the expansion's own records begin at 2.
    for (std::size_t i = 2; i < live.size(); ++i) {
        const CQoDtbRecord rec = Stored(live[i]);
        if (rec.IsNodeType()) {
            CString name;
            rec.GetDtNode(name);
            EXPECT_EQ(std::string(name.GetString()), "BaseModule::Group::LineTipE");
            group = true;
        } else {
            ++elements;
            // Level 1 puts the element inside the group node rather than beside it.
            EXPECT_EQ(rec.GetLevel(), 1u);
            EXPECT_EQ(rec.GetLineAttr()->Pen, 2);
            EXPECT_EQ(rec.GetLineAttr()->ColorNo, 6);
            EXPECT_EQ(rec.GetLineAttr()->Style, 0);
        }
    }
    EXPECT_TRUE(group);
    EXPECT_GT(elements, 0);
}

// With group 0 the shapes get no node of their own. The records are then the group node, the line
// and the shape's elements, so the first element is at index 2 and must name the group as its
// father.
TEST_F(LineEnds, ShapesOfAGroupMemberStayInTheGroup) {
    std::uint32_t node = 0;
    const int depth = ctrl->WriteNodeBegin(no, "BaseModule::Group::G", 0, &node);
    ASSERT_GT(depth, 0);
    Line({0, 0}, {10, 0}, 0, 2);
    ctrl->NodeEnd(no, depth);
    CQoConverter::ExpandElemTipWrite(ctrl, no, 0, nullptr, 0);
    const std::vector<std::uint32_t> live = Live();
    ASSERT_GT(live.size(), 2u);
    const CQoDtbRecord added = Stored(live[2]);
    EXPECT_EQ(added.GetLinkFather(), node);
}

}  // namespace
