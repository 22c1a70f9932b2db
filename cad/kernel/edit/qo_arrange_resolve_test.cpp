// Resolving placed parts: the group that replaces a placement in place and its undo, the
// names of the resulting nodes, the union of a placement forcing pen and colour, and the
// clip of a placement's content at its outline.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/convert/qo_conv_resolve.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/edit/qo_arrange_ctrl.h"
#include "cad/kernel/edit/qo_arrange_proc.h"
#include "cad/kernel/edit/qo_edit_testing.h"
#include "cad/kernel/edit/qo_union_proc.h"
#include "cad/kernel/elem/qo_area_elem_array.h"
#include "cad/kernel/elem/qo_elem.h"
#include "cad/kernel/geom/point_array.h"
#include "cad/kernel/search/qo_hatching.h"

namespace {

// Shared attribute of almost all elements the tests draw. SetUp copies it before setting tips, and
// the union test compares a child's pen with kLine.Pen, so changing it also changes what that test
// expects.
const LinAttr kLine{1, 2, 3, 0, 0, 0};

// Value-initialises the attribute, so Cond and anything not set here start at zero; callers then
// add the condition bits they need. The definitions in this file pass link 0, while placements
// pass the record number that WriteBegin returned for the definition.
_ArrangeExAttr Placement(std::uint32_t link, DPoint pos, double angle = 0) {
    _ArrangeExAttr a{};
    a.Zoom = {1, 1};
    a.Link = link;
    a.Pos = pos;
    a.Angle = angle;
    return a;
}

// Builds a closed rectangular outline from two opposite corners. The index (i + 1) % 4 leads the
// fourth side back to the first corner, so for 0, 0, 10, 10 the last side runs from (0, 10) to (0,
// 0).
CQoAreaElemArray Square(double x0, double y0, double x1, double y1, int visible = 0) {
    CQoAreaElemArray area;
    const DPoint c[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    for (int i = 0; i < 4; ++i) {
        const DtLine side{c[i], c[(i + 1) % 4]};
        area.AddDt(&side, 0);
    }
    area.m_nVisible = visible;
    // Ends the outline once all sides are in. The point test below shows that an outline left open
    // is treated as closed by a straight line from its last end to its first.
    area.EndArea();
    return area;
}

// Copy of what the tests need from a child record, taken while the loop visits it, so that it can
// be checked after the loop has ended. The tests assign elem to a typed pointer and check that for
// null to learn whether the kind is the expected one.
struct Child {
    int kind;
    CQoElem elem;
    int tips, tipe;
};

// Takes the smaller and larger x, so the direction in which a clipped piece was written does not
// matter. A failing ASSERT leaves just this helper, and the calling test runs on.
void ExpectHorizontal(const Child& c, double x0, double x1, double y) {
    const DtLine* line = c.elem;
    ASSERT_NE(line, nullptr);
    EXPECT_NEAR(std::fmin(line->Start.x, line->End.x), x0, 1e-9);
    EXPECT_NEAR(std::fmax(line->Start.x, line->End.x), x1, 1e-9);
    EXPECT_NEAR(line->Start.y, y, 1e-9);
    EXPECT_NEAR(line->End.y, y, 1e-9);
}

// Each test gets a fresh figure with two databases: the one arrange keeps for definitions, and
// work, where placements are put. The usual path is to define a part, place it in work, resolve
// it, and then read the top-level records and their children back.
class Resolve : public ::testing::Test {
protected:
    // Defines the valve that most tests place: a line from (-5, 5) to (15, 5) and a full circle of
    // radius 3 around (10, 5). The elements must be written between WriteBegin and WriteEnd to
    // belong to the definition, and the tests index the children in this order, line first.
    void SetUp() override {
        arrange = CQoArrangeCtrl(&fig);
        work = fig.dtbCtrl.Create("STANDARD DTB");
        const int no = arrange.GetDtbNo();
        _ArrangeExAttr def = Placement(0, {0, 0});
        valve = arrange.WriteBegin(no, 1, "BaseModule::Symbol::Valve", 0, &def, nullptr);
        LinAttr tipped = kLine;
        // Two different non-zero tips, so a clipped line that wrongly kept either of them would
        // show up in AreaClipSplitsCurves.
        tipped.Tips = 1;
        tipped.Tipe = 2;
        fig.dtbCtrl.Write(no, 1, DtLine{{-5, 5}, {15, 5}}, tipped);
        fig.dtbCtrl.Write(no, 1, DtArc{{10, 5}, 3, 0, 360, kDtFull}, kLine);
        arrange.WriteEnd(no);
    }
    // Uses EXPECT because a fatal ASSERT cannot stand in a function that returns a value. If
    // reading fails, the failure is recorded and the record is still returned.
    CQoDtbRecord Read(std::uint32_t n) {
        CQoDtbRecord rec;
        EXPECT_GE(fig.dtbCtrl.Read(work, n, &rec), 0);
        return rec;
    }
    // The live top-level records of the standard database.
    std::vector<std::uint32_t> TopLevel() {
        // Record numbers start at 1 and are visited upwards, so the result is sorted and back() is
        // the live top-level record with the highest number. A father link of 0 marks a record
        // that lies in no node.
        std::vector<std::uint32_t> out;
        for (std::uint32_t n = 1; n <= static_cast<std::uint32_t>(fig.dtbCtrl.GetRecordCount(work)); ++n) {
            CQoDtbRecord rec;
            // Deleted records do not read.
            if (fig.dtbCtrl.Read(work, n, &rec) >= 0 && rec.IsDelete() == 0 && rec.GetLinkFather() == 0)
                out.push_back(n);
        }
        return out;
    }
    std::vector<Child> Children(std::uint32_t node) {
        std::vector<Child> out;
        CQoDtbRecord rec = Read(node);
        // The callback is a lambda without captures, so the address of the result vector travels
        // through the data argument. Returning 0 lets the loop go on to the next child. Direct
        // children are collected, and a nested node counts as one entry.
        rec.LoopChildLink(
            kLoopFullRead,
            [](std::uint32_t, CQoDtbRecord* child, long data) {
                Child c{child->GetEtype(), {}, 0, 0};
                child->GetElem(&c.elem, nullptr);
                child->GetTip(&c.tips, &c.tipe);
                reinterpret_cast<std::vector<Child>*>(data)->push_back(c);
                return 0;
            },
            reinterpret_cast<long>(&out));
        return out;
    }
    std::uint32_t Place(const _ArrangeExAttr& a, CQoAreaElemArray* area = nullptr,
                        const char* name = "BaseModule::Symbol::Valve") {
        // WriteBegin takes the attribute through a non-const pointer, so a copy is passed and the
        // caller's value stays as it was.
        _ArrangeExAttr copy = a;
        // The condition bit goes together with the outline pointer: it is set exactly when an
        // outline is handed over.
        if (area != nullptr) copy.Cond |= SMBCOND_ARRANGEAREA;
        const std::uint32_t n = arrange.WriteBegin(work, 1, name, 0, &copy, area);
        arrange.WriteEnd(work);
        return n;
    }
    // Two filled circles, one across the right side of the outline (0, 0)-(10, 10) and
    // one outside it, with a text inside and one outside when asked.
    std::uint32_t DefineFills(const char* name, bool texts) {
        // The circles span x 7 to 13 and x 27 to 33, so an outline ending at x 10 cuts the first
        // and misses the second. The texts at x 4 and x 50 fall inside and outside in the same
        // way. Circles are written before texts, and the tests count on that order among the
        // children.
        const int no = arrange.GetDtbNo();
        _ArrangeExAttr def = Placement(0, {0, 0});
        const std::uint32_t n = arrange.WriteBegin(no, 1, name, 0, &def, nullptr);
        const std::uint16_t filled = kDtFull | kDtArea;
        fig.dtbCtrl.Write(no, 1, DtArc{{10, 5}, 3, 0, 360, filled}, kLine);
        fig.dtbCtrl.Write(no, 1, DtArc{{30, 5}, 3, 0, 360, filled}, kLine);
        if (texts) {
            ChrInfo info{};
            info.Height = 1;
            info.Width = 1;
            fig.dtbCtrl.Write(no, 1, DPoint{4, 4}, info, "A");
            fig.dtbCtrl.Write(no, 1, DPoint{50, 4}, info, "B");
        }
        arrange.WriteEnd(no);
        return n;
    }
    // Resolves the placement within its own database. The undo block brackets just this step, so a
    // single DoUndo brings the placement back without also undoing the earlier writing of it. The
    // block is closed before the result is returned, whatever that result is.
    int ResolveInPlace(std::uint32_t n) {
        CQoDtbRecord rec = Read(n);
        fig.dtbCtrl.StartUndoBlock("resolve");
        const int result = rec.Resolve(nullptr, -1, nullptr);
        fig.dtbCtrl.EndUndoBlock(nullptr);
        return result;
    }

    // The order of these members matters: fig is constructed from services, and arrange is given a
    // pointer to fig in SetUp. Members are destroyed in reverse order, so arrange goes first and
    // services last.
    CTestEditServices services;
    CTestEditFig fig{services};
    CQoArrangeCtrl arrange;
    int work = -1;
    std::uint32_t valve = 0;
};

TEST_F(Resolve, InPlaceBecomesOnePartGroupUndoneInOneStep) {
    // The offset (100, 50) is added to the part's coordinates: the line's start x is -5 + 100 =
    // 95, its end y is 5 + 50 = 55, and the circle's centre x is 10 + 100 = 110.
    const std::uint32_t placed = Place(Placement(valve, {100, 50}));
    ASSERT_EQ(ResolveInPlace(placed), 1);

    const std::vector<std::uint32_t> top = TopLevel();
    ASSERT_EQ(top.size(), 1u) << "the placement is replaced";
    CQoDtbRecord group = Read(top[0]);
    EXPECT_EQ(std::string(group.GetDtNode()), "BaseModule::Group::部品::Valve");
    EXPECT_EQ(group.GetQoEntityProc(0), nullptr) << "a plain node";
    EXPECT_EQ(group.GetCondition(), 0u);
    const std::vector<Child> children = Children(top[0]);
    ASSERT_EQ(children.size(), 2u);
    const DtLine* line = children[0].elem;
    ASSERT_NE(line, nullptr);
    EXPECT_DOUBLE_EQ(line->Start.x, 95);
    EXPECT_DOUBLE_EQ(line->End.y, 55);
    const DtArc* circle = children[1].elem;
    ASSERT_NE(circle, nullptr);
    EXPECT_DOUBLE_EQ(circle->Center.x, 110);

    ASSERT_NE(fig.undoCtrl.DoUndo(), 0);
    const std::vector<std::uint32_t> back = TopLevel();
    ASSERT_EQ(back.size(), 1u);
    // The old record number must come back, not merely an equal placement, since links to a record
    // are held by number.
    EXPECT_EQ(back[0], placed);
    CQoDtbRecord restored = Read(placed);
    EXPECT_NE(CQoArrangeProc::GetArrangeExAttr(&restored), nullptr) << "the placement is back";
}

TEST_F(Resolve, IntoAnotherDatabaseLeavesThePlacement) {
    const std::uint32_t placed = Place(Placement(valve, {0, 0}));
    const int other = fig.dtbCtrl.Create("OTHER DTB");
    CQoDtbRecord rec = Read(placed);
    CQoArrangeParam identity;
    // Goes straight to the placement's procedure with a target database. Unlike the in-place call,
    // this leaves the source record alone. The target was just created, so the resulting group is
    // its record 1.
    ASSERT_EQ(CQoArrangeProc().Resolve(&rec, &identity, &fig.dtbCtrl, other), 1);
    EXPECT_EQ(TopLevel(), std::vector<std::uint32_t>{placed});
    CQoDtbRecord group;
    ASSERT_GE(fig.dtbCtrl.Read(other, 1, &group), 0);
    EXPECT_EQ(std::string(group.GetDtNode()), "BaseModule::Group::部品::Valve");
}

// The union lends the forced pen and colour, also when the part is clipped; the elements
// keep their own pens.
TEST_F(Resolve, ForcedPenAndColourMakeAUnion) {
    // Both rounds share one database, and the node resolved in the first round is still there in
    // the second. That is why the result is taken as the last top-level record instead of the sole
    // one.
    for (const bool clipped : {false, true}) {
        SCOPED_TRACE(clipped ? "clipped" : "whole");
        _ArrangeExAttr2 ex{};
        ex.ExAttr = Placement(valve, {0, 0});
        // The extended attribute needs its own condition bit, and the outline bit is joined to it
        // by hand because Place accepts just the plain attribute.
        ex.ExAttr.Cond = SMBCOND_EXATTR2 | (clipped ? SMBCOND_ARRANGEAREA : 0);
        ex.Pen = 2;
        ex.Color = 5;
        // Large enough to hold the whole valve, whose content spans x -5 to 15, so clipping
        // removes nothing and both rounds expect the same two children.
        CQoAreaElemArray area = Square(-20, -20, 20, 20);
        const std::uint32_t placed =
            arrange.WriteBegin(work, 1, "BaseModule::Symbol::Valve", 0, &ex, clipped ? &area : nullptr);
        arrange.WriteEnd(work);
        ASSERT_EQ(ResolveInPlace(placed), 1);
        const std::uint32_t resolved = TopLevel().back();
        CQoDtbRecord node = Read(resolved);
        EXPECT_EQ(std::string(node.GetDtNode()), "BaseModule::Union::部品::Valve");
        const _UnionExAttr* u = CQoUnionProc::GetExAttr(&node);
        ASSERT_NE(u, nullptr);
        EXPECT_EQ(u->Version, 10);
        EXPECT_EQ(u->Pen, 2);
        EXPECT_EQ(u->ColorNo, 5);
        // The line style was not forced, and -1 stands for that in the union.
        EXPECT_EQ(u->LineStyle, -1);
        const std::vector<Child> children = Children(resolved);
        ASSERT_EQ(children.size(), 2u);
        CQoDtbRecord child;
        ASSERT_GE(fig.dtbCtrl.Read(work, node.GetLinkChild(), &child), 0);
        EXPECT_EQ(child.GetPen(), kLine.Pen);
    }
}

// The outline (0, 0)-(10, 10) cuts the line through it and the circle across its right
// side: the middle of the line without its tips, the left half of the circle.
TEST_F(Resolve, AreaClipSplitsCurves) {
    CQoAreaElemArray area = Square(0, 0, 10, 10);
    const std::uint32_t placed = Place(Placement(valve, {0, 0}), &area);
    ASSERT_EQ(ResolveInPlace(placed), 1);
    const std::vector<std::uint32_t> top = TopLevel();
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(std::string(Read(top[0]).GetDtNode()), "BaseModule::Group::部品::Valve");
    const std::vector<Child> pieces = Children(top[0]);
    ASSERT_EQ(pieces.size(), 2u);
    ExpectHorizontal(pieces[0], 0, 10, 5);
    EXPECT_EQ(pieces[0].tips, 0);
    EXPECT_EQ(pieces[0].tipe, 0) << "the line's own ends lie outside";
    const DtArc* arc = pieces[1].elem;
    ASSERT_NE(arc, nullptr);
    EXPECT_EQ(qoCalArcIsCircle(arc), 0);
    DPoint m{};
    pieces[1].elem.GetMiddlePoint(&m);
    // The middle of the remaining arc is the circle's leftmost point, 10 - 3 = 7. The half outside
    // would have its middle at x 13, so this tells the two halves apart.
    EXPECT_NEAR(m.x, 7, 1e-9) << "the half inside";
    EXPECT_NEAR(m.y, 5, 1e-9);

    ASSERT_NE(fig.undoCtrl.DoUndo(), 0);
    EXPECT_EQ(TopLevel(), std::vector<std::uint32_t>{placed});
}

// The outline lies where the placement is (in the coordinates of the node's parent).
TEST_F(Resolve, AreaOfAMovedPlacement) {
    // The outline matches the valve's square (0, 0)-(10, 10) after the move by (100, 50). Read in
    // the part's own coordinates it would miss the content, which ends at x 15, and no pieces
    // would remain.
    CQoAreaElemArray area = Square(100, 50, 110, 60);
    const std::uint32_t placed = Place(Placement(valve, {100, 50}), &area);
    ASSERT_EQ(ResolveInPlace(placed), 1);
    const std::vector<std::uint32_t> top = TopLevel();
    ASSERT_EQ(top.size(), 1u);
    const std::vector<Child> pieces = Children(top[0]);
    ASSERT_EQ(pieces.size(), 2u);
    ExpectHorizontal(pieces[0], 100, 110, 55);
}

TEST_F(Resolve, AreaOutlineIsWrittenWhenShown) {
    // The last argument makes the outline visible. Its four sides are then written as elements
    // beside the clipped line and the clipped circle.
    CQoAreaElemArray area = Square(0, 0, 10, 10, 1);
    const std::uint32_t placed = Place(Placement(valve, {0, 0}), &area);
    ASSERT_EQ(ResolveInPlace(placed), 1);
    const std::vector<std::uint32_t> top = TopLevel();
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(Children(top[0]).size(), 2u + 4u) << "two pieces and the four sides";
}

// In keep mode a nested node inside the outline is written whole, as a node.
TEST_F(Resolve, KeepModeKeepsANodeInsideWhole) {
    const int no = arrange.GetDtbNo();
    _ArrangeExAttr def = Placement(0, {0, 0});
    const std::uint32_t kept = arrange.WriteBegin(no, 1, "BaseModule::Symbol::Kept", 0, &def, nullptr);
    std::uint32_t inner = 0;
    // The line written before WriteNodeEnd belongs to the inner group, and the one after it is a
    // sibling of that group. The first lies wholly inside the outline, while the second crosses it
    // at x 0 and x 10.
    ASSERT_GT(fig.dtbCtrl.WriteNodeBegin(no, 1, "BaseModule::Group::inner", 0, &inner), 0);
    fig.dtbCtrl.Write(no, 1, DtLine{{2, 2}, {4, 4}}, kLine);
    fig.dtbCtrl.WriteNodeEnd(no, -1);
    fig.dtbCtrl.Write(no, 1, DtLine{{-5, 5}, {15, 5}}, kLine);
    arrange.WriteEnd(no);

    CQoAreaElemArray area = Square(0, 0, 10, 10);
    const std::uint32_t placed = Place(Placement(kept, {0, 0}), &area, "BaseModule::Symbol::Kept");
    const int other = fig.dtbCtrl.Create("OTHER DTB");
    CQoDtbRecord rec = Read(placed);
    CQoArrangeParam keep;
    keep.Cond |= SMBCOND_RESOLVEKEEP;
    ASSERT_EQ(CQoArrangeProc().Resolve(&rec, &keep, &fig.dtbCtrl, other), 1);

    CQoDtbRecord group;
    ASSERT_GE(fig.dtbCtrl.Read(other, 1, &group), 0);
    EXPECT_EQ(std::string(group.GetDtNode()), "BaseModule::Group::部品::Kept");
    std::vector<int> kinds;
    group.LoopChildLink(
        kLoopFullRead,
        [](std::uint32_t, CQoDtbRecord* child, long data) {
            auto* out = reinterpret_cast<std::vector<int>*>(data);
            out->push_back(child->GetEtype());
            return 0;
        },
        reinterpret_cast<long>(&kinds));
    // The line within the inner group is not counted here, because the loop reports direct
    // children.
    ASSERT_EQ(kinds.size(), 2u);
    EXPECT_EQ(kinds[0], kEtypeNode) << "the inner group, whole";
    EXPECT_EQ(kinds[1], kEtypeLine) << "the crossing line, clipped";
}

// A filled element is resolved as its hatching, whose lines are clipped like any other
// line; texts are not cut at all: each is written whole unless it lies outside.
TEST_F(Resolve, FillsAndTextsStayWholeOrGo) {
    const std::uint32_t mixed = DefineFills("BaseModule::Symbol::Mixed", true);

    CQoAreaElemArray area = Square(0, 0, 10, 10);
    const std::uint32_t placed = Place(Placement(mixed, {0, 0}), &area, "BaseModule::Symbol::Mixed");
    ASSERT_EQ(ResolveInPlace(placed), 1);
    const std::vector<std::uint32_t> top = TopLevel();
    ASSERT_EQ(top.size(), 1u);
    const std::vector<Child> kept = Children(top[0]);
    // The solid fill of the circle (10, 5) r 3 steps by the pen width 1: its lines at
    // heights 3 to 7 run from the circle's left side to the outline at x 10, and its
    // boundary keeps the half inside; the fill outside the outline leaves nothing.
    ASSERT_EQ(kept.size(), 7u);
    for (int i = 0; i < 5; ++i) {
        // Half the chord at height y is the square root of 9 - (y - 5)². At y 3 that is √5, about
        // 2.236, so the line starts near x 7.764; at y 5 it is 3 and the line starts at x 7. The
        // right end is x 10 each time, where the outline cuts.
        const double y = 3 + i;
        ExpectHorizontal(kept[static_cast<std::size_t>(i)], 10 - std::sqrt(9 - (y - 5) * (y - 5)), 10, y);
    }
    const DtArc* half = kept[5].elem;
    ASSERT_NE(half, nullptr) << "the boundary, cut";
    EXPECT_EQ(qoCalArcIsCircle(half), 0);
    EXPECT_NEAR(half->Center.x, 10, 1e-9);
    DPoint s{}, e{};
    ASSERT_NE(kept[5].elem.GetTipPoint(&s, &e), 0);
    // Both ends of the boundary lie on the cut at x 10, which is also the circle's centre line, so
    // exactly half of it is left.
    EXPECT_NEAR(s.x, 10, 1e-9);
    EXPECT_NEAR(e.x, 10, 1e-9);
    EXPECT_EQ(kept[6].kind, kEtypeChar) << "the text inside";
}

// The hatching of the test: a filled circle hatched by one line through its centre.
struct TestHatching {
    DtArc loop{};
};
// The double hands out its own TestHatching under the library's handle type. The cast back is
// valid only for handles that came from Create of this double, and Destroy deletes them as the
// type they were made with.
TestHatching* Of(CQoHatching* h) { return reinterpret_cast<TestHatching*>(h); }

// Stands in for the hatching service with the least that resolving needs: it takes an arc as the
// loop and reports success for closing and for the parameters. Ellipses and polylines are refused
// with 0.
class HatchingDouble final : public Hatchings {
public:
    CQoHatching* Create() const override { return reinterpret_cast<CQoHatching*>(new TestHatching); }
    void Destroy(CQoHatching* h) const override { delete Of(h); }
    void RemoveLoop(CQoHatching*, int, int) const override {}
    int AddLoopArc(CQoHatching* h, const DtArc* a) const override {
        // Keeps one loop; a second arc would replace the first.
        Of(h)->loop = *a;
        return 1;
    }
    int AddLoopEllipse(CQoHatching*, const DtEllipse*) const override { return 0; }
    int AddLoopPolyLine(CQoHatching*, const DtPolyLine*) const override { return 0; }
    int CloseLoop(CQoHatching*) const override { return 1; }
    int GetLoopCount(const CQoHatching*, int) const override { return 1; }
    int SetParam(CQoHatching*, const QoHatchParam*) const override { return 1; }
    int SetLoopAttr(CQoHatching*, int, const QoHatchAttr*, unsigned) const override { return 1; }
    long Build(CQoHatching*, CQoDtbCtrl*, int) const override { return 0; }
    int Fill2Line(const QoHatchParam*, QoHatchParam*) const override { return 0; }
    QoHatchInfoHead* GetInfo(const CQoDtbRecord*, int) const override { return nullptr; }
    // Writes a group holding one horizontal line across the circle and returns the group's record
    // number, or -1 if the node cannot be begun. For centre (10, 5) and radius 3 the line runs
    // from x 7 to x 13. The arrangement parameter is ignored, so placements in tests using this
    // double should stay at the origin.
    long Resolve(const CQoHatching* h, CQoDtbCtrl* ctrl, int dtbNo, const ArrangeParam*, int) const override {
        const DtArc a = Of(const_cast<CQoHatching*>(h))->loop;
        std::uint32_t node = 0;
        if (ctrl->WriteNodeBegin(dtbNo, 1, "BaseModule::Group::Hatching::Fill", 0, &node) <= 0) return -1;
        ctrl->Write(dtbNo, 1, DtLine{{a.Center.x - a.R, a.Center.y}, {a.Center.x + a.R, a.Center.y}}, kLine);
        ctrl->WriteNodeEnd(dtbNo, -1);
        return static_cast<long>(node);
    }
};

// With hatchings at hand a filled element is resolved as its hatching, whose elements
// are clipped.
TEST_F(Resolve, FillsResolveAsClippedHatchings) {
    const HatchingDouble hatchings;
    services.hatchings = &hatchings;
    const std::uint32_t fills = DefineFills("BaseModule::Symbol::Fills", false);
    CQoAreaElemArray area = Square(0, 0, 10, 10);
    const std::uint32_t placed = Place(Placement(fills, {0, 0}), &area, "BaseModule::Symbol::Fills");
    const int result = ResolveInPlace(placed);
    // Reset before any ASSERT can leave the test, because hatchings is a local object and services
    // outlives it in the fixture.
    services.hatchings = nullptr;
    ASSERT_EQ(result, 1);
    const std::vector<std::uint32_t> top = TopLevel();
    ASSERT_EQ(top.size(), 1u);
    const std::vector<Child> kept = Children(top[0]);
    ASSERT_EQ(kept.size(), 1u) << "the hatch line of the crossing fill, cut; the other fill lies outside";
    // The hatch line from x 7 to x 13 is cut at the outline's right side, x 10. The boundary
    // circle is absent because the double writes nothing but the line.
    ExpectHorizontal(kept[0], 7, 10, 5);
}

// Checks the point test without a figure. The last argument of AreaCheckPoint is the value to
// return for a point on the outline; 7 is used here so that this answer cannot be mistaken for 1,
// inside, or 0, outside.
TEST(ArrangeArea, PointInsideTheOutline) {
    CQoAreaElemArray square = Square(0, 0, 10, 10);
    // A diamond: the ray through its left and right corners passes joints.
    CQoAreaElemArray diamond;
    const DPoint d[4] = {{5, 0}, {10, 5}, {5, 10}, {0, 5}};
    for (int i = 0; i < 4; ++i) {
        const DtLine side{d[i], d[(i + 1) % 4]};
        diamond.AddDt(&side, 0);
    }
    diamond.EndArea();
    // An open outline closes by its closing line.
    CQoAreaElemArray open;
    // The closing line runs from (10, 10) back to (0, 0), leaving the triangle below the diagonal.
    // So (8, 2) is inside and (2, 8) is outside, although both lie within the extent.
    const DtLine a{{0, 0}, {10, 0}}, b{{10, 0}, {10, 10}};
    open.AddDt(&a, 0);
    open.AddDt(&b, 0);
    open.EndArea();
    const struct {
        const char* what;
        const CQoAreaElemArray* area;
        DPoint p;
        int expected;
    } cases[] = {
        {"inside", &square, {5, 5}, 1},
        {"outside to the left", &square, {-1, 5}, 0},
        {"outside the extent", &square, {5, 20}, 0},
        {"on the outline", &square, {10, 5}, 7},
        {"diamond, ray through two joints", &diamond, {5, 5}, 1},
        {"diamond, left of its left corner", &diamond, {-1, 5}, 0},
        {"inside the closing line", &open, {8, 2}, 1},
        {"beyond the closing line", &open, {2, 8}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CQoArrangeProc::AreaCheckPoint(*c.area, &c.p, 7), c.expected);
    }
}

// The result and the point list must be read together: 1 with points means the element is cut, 1
// with an empty list means it lies wholly inside, and 0 means it lies outside. The points run
// along the element from its start to its end.
TEST(ArrangeArea, ElementSplitting) {
    CQoAreaElemArray square = Square(0, 0, 10, 10);
    CDPointArray pts;
    const DtLine through{{-5, 5}, {15, 5}};
    ASSERT_EQ(CQoArrangeProc::AreaDivideElem(square, CQoElem(&through), &pts), 1);
    ASSERT_EQ(pts.GetCount(), 4) << "both ends and two crossings";
    EXPECT_DOUBLE_EQ(pts[0].x, -5);
    EXPECT_DOUBLE_EQ(pts[1].x, 0);
    EXPECT_DOUBLE_EQ(pts[2].x, 10);
    EXPECT_DOUBLE_EQ(pts[3].x, 15);
    // The outside line lies on the extension of the square's bottom side, so it shares that side's
    // height without touching it.
    const DtLine inside{{2, 2}, {8, 8}}, outside{{20, 0}, {30, 0}};
    EXPECT_EQ(CQoArrangeProc::AreaDivideElem(square, CQoElem(&inside), &pts), 1);
    // The same array still held four points from the previous call, so a count of 0 also shows
    // that the call empties it first.
    EXPECT_EQ(pts.GetCount(), 0);
    EXPECT_EQ(CQoArrangeProc::AreaDivideElem(square, CQoElem(&outside), &pts), 0);
}

}  // namespace
