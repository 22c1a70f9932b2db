// The hatching node's entity process: registered by its class name, transforms of stored
// hatchings through the record operations, copies, picks by point and rectangle,
// resolution in place with its undo steps and under a kept placement.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/elem_mask.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/dtb/qo_undo_ctrl.h"
#include "cad/kernel/edit/qo_arrange_ctrl.h"
#include "cad/kernel/edit/qo_proc_ctrl.h"
#include "cad/kernel/figure/qo_fig_attr_conv.h"
#include "cad/kernel/figure/qo_fig_testing.h"
#include "cad/kernel/search/qo_hatching.h"
#include "cad/kernel/search/qo_hatching_proc.h"
#include "cad/kernel/search/qo_sch.h"
#include "cad/kernel/view/qo_draw_testing.h"

namespace {

// A horizontal line hatching of one pitch, its lengths used as stored unless option says.
_HatchParam Horizontal(double pitch, std::uint32_t option = 1) {
    // The value initialisation matters: Angle[0] stays 0, so the one angle counted by nAngle gives
    // horizontal rows. A test that sets further fields does so on the returned copy.
    _HatchParam p{};
    p.Type = CQoHatching::Line;
    p.Option = option;
    p.Line.nPitch = 1;
    p.Line.Pitch[0] = pitch;
    p.Line.nAngle = 1;
    return p;
}

// A stored hatching of one rectangle, read back.
CQoDtbRecord StoredHatching(CQoDtbCtrl& ctrl, int no, const _HatchParam& p, const DRect& area) {
    CQoHatching h;
    h.SetParam(&p);
    h.AddLoop(&area);
    const long node = h.Build(&ctrl, no, 0, 1);
    // EXPECT and not ASSERT, because the function returns a record and the ASSERT macros of gtest
    // compile only in functions returning void. A failed build is therefore reported here, and the
    // read below is still tried.
    EXPECT_GT(node, 0);
    CQoDtbRecord rec;
    EXPECT_GE(ctrl.Read(no, static_cast<std::uint32_t>(node), &rec), 0);
    return rec;
}

// Gives each test its own figure with a fresh, active data table, as gtest constructs the fixture
// anew per test. Record numbers and counts therefore never carry over from one test to the next.
class HatchProc : public ::testing::Test {
protected:
    void SetUp() override {
        ShowOnSheet(fig, DRect{{-100, -100}, {100, 100}});
        dtb = fig.dtbCtrl.Create("STANDARD DTB");
        fig.dtbCtrl.SetActiveDtbNo(dtb);
    }
    // A line hatching of the square (0, 0)-(10, 10) with the island (3, 3)-(7, 7).
    std::uint32_t BuildHoled(std::uint32_t option = 1, double pitch = 1) {
        const _HatchParam p = Horizontal(pitch, option);
        CQoHatching h;
        h.SetParam(&p);
        // No flag marks the second loop as a hole; it is cut out although it is added just like
        // the first. The point (5, 5) counts as outside, while (1, 5) between the two loops is
        // inside.
        const DRect outer{{0, 0}, {10, 10}}, island{{3, 3}, {7, 7}};
        h.AddLoop(&outer);
        h.AddLoop(&island);
        const long node = h.Build(&fig.dtbCtrl, dtb, 0, 1);
        EXPECT_GT(node, 0);
        return static_cast<std::uint32_t>(node);
    }
    CQoDtbRecord Read(std::uint32_t n) {
        CQoDtbRecord rec;
        EXPECT_GE(fig.dtbCtrl.Read(dtb, n, &rec), 0);
        return rec;
    }
    DRect Extent(std::uint32_t n) {
        CQoDtbRecord rec = Read(n);
        // The hatching works on the record through this pointer, so the record is a named local
        // that outlives it.
        CQoHatching h(&rec);
        DRect r{};
        // Loop number -1 asks for the extent of the whole hatching and not of a single loop. For
        // the holed square that is (0, 0)-(10, 10), untouched by the island.
        EXPECT_EQ(h.GetLoopArea(-1, &r), 1);
        return r;
    }
    // Compares with a small tolerance, as a corner turned by 90 degrees need not come out exact in
    // floating point.
    static void ExpectRect(const DRect& r, double x0, double y0, double x1, double y1) {
        EXPECT_NEAR(r.Min.x, x0, 1e-9);
        EXPECT_NEAR(r.Min.y, y0, 1e-9);
        EXPECT_NEAR(r.Max.x, x1, 1e-9);
        EXPECT_NEAR(r.Max.y, y1, 1e-9);
    }
    CTestSettingsFig fig;
    int dtb = -1;
};

TEST_F(HatchProc, RegisteredUnderItsClassName) {
    const std::uint32_t node = BuildHoled();
    const CQoDtbRecord rec = Read(node);
    // Asking the record for its process, where other tests construct one directly, is what
    // exercises the registration: a missing entry would give null or a process of another class.
    CQoEntityProc* proc = rec.GetQoEntityProc(0);
    ASSERT_NE(proc, nullptr);
    EXPECT_STREQ(proc->GetRuntimeClass()->m_lpszClassName, "CQoHatchingProc");
    EXPECT_NE(dynamic_cast<CQoHatchingProc*>(proc), nullptr);
    // The process methods take a pointer to a non-const record, so the checks run on a copy of the
    // constant one.
    CQoDtbRecord copy = rec;
    EXPECT_EQ(proc->IsValid(&copy), 1);
    EXPECT_STREQ(proc->GetName(&copy), "ハッチング");
    EXPECT_EQ(proc->CanParm(&copy), 1);
    EXPECT_EQ(proc->AskModifyType(&copy, 0), 0);
    CQoDtbRecord line;
    line.SetEtype(kEtypeLine);
    EXPECT_EQ(proc->IsValid(&line), 0);
}

TEST_F(HatchProc, StoredHatchingMovesTurnsZoomsAndMirrors) {
    struct Case {
        const char* what;
        void (*apply)(CQoDtbRecord&);
        DRect extent;
    };
    // The expected extents follow from the square (0, 0)-(10, 10). The turn takes (10, 0) to (0,
    // 10) and (0, 10) to (-10, 0). The mirror at x = -1 maps x to -2 - x, so 0..10 becomes
    // -12..-2. The zoom has unequal factors, so exchanged axes would show.
    const Case cases[] = {
        {"move", [](CQoDtbRecord& r) { const DPoint d{5, -2}; r.MovePrll(&d); }, {{5, -2}, {15, 8}}},
        {"turn", [](CQoDtbRecord& r) { const DPoint c{0, 0}; r.MoveRote(&c, 90); }, {{-10, 0}, {0, 10}}},
        {"zoom", [](CQoDtbRecord& r) { const DPoint c{0, 0}, f{2, 3}; r.MoveZoom(&c, &f, 0); }, {{0, 0}, {20, 30}}},
        {"mirror", [](CQoDtbRecord& r) { const DtLine axis{{-1, 0}, {-1, 1}}; r.MoveMirr(&axis, 0); },
         {{-12, 0}, {-2, 10}}},
    };
    for (const Case& c : cases) {
        // A new hatching for each case, so that the transforms do not add up.
        const std::uint32_t node = BuildHoled();
        CQoDtbRecord rec = Read(node);
        c.apply(rec);
        // The transform has changed only the record in memory. Extent reads the node from the
        // table again, so without this update it would still see the old position.
        ASSERT_GT(fig.dtbCtrl.Update(rec), 0) << c.what;
        ExpectRect(Extent(node), c.extent.Min.x, c.extent.Min.y, c.extent.Max.x, c.extent.Max.y);
        // The island went along: its middle is still outside the hatched area.
        CQoDtbRecord back = Read(node);
        CQoHatching h(&back);
        // The island is centred in the square, and all four transforms keep it so. The middle of
        // the expected extent is thus the middle of the island: after the move, (10, 3) within (8,
        // 1)-(12, 5).
        const DPoint mid{(c.extent.Min.x + c.extent.Max.x) / 2, (c.extent.Min.y + c.extent.Max.y) / 2};
        EXPECT_EQ(h.PtInArea(&mid, 0), 0) << c.what;
    }
}

TEST_F(HatchProc, CopiedThroughTheProcessController) {
    const std::uint32_t node = BuildHoled();
    CQoProcCtrl copier;
    const int numbers[1] = {static_cast<int>(node)};
    ASSERT_NE(copier.SetData(&fig, fig.dtbCtrl.GetPtr(dtb), numbers, 1, 0), 0);
    copier.SetPrll(DPoint{0, 0}, DPoint{20, 0});
    // Taken before the copy, since the new records are looked for behind this count.
    const long before = fig.dtbCtrl.GetRecordCount(dtb);
    ASSERT_GE(copier.Copy(&fig, fig.dtbCtrl.GetPtr(dtb), 1), 0);
    std::uint32_t copy = 0;
    for (long n = before + 1; n <= fig.dtbCtrl.GetRecordCount(dtb); ++n) {
        CQoDtbRecord rec;
        // Other records may be appended with the node, so the loop does not rely on its position:
        // it keeps the first hatching node and ignores the rest.
        if (fig.dtbCtrl.Read(dtb, static_cast<std::uint32_t>(n), &rec) >= 0 && rec.IsNodeTypeHat() != 0 && copy == 0)
            copy = static_cast<std::uint32_t>(n);
    }
    ASSERT_NE(copy, 0u);
    ExpectRect(Extent(copy), 20, 0, 30, 10);
    ExpectRect(Extent(node), 0, 0, 10, 10);
}

TEST_F(HatchProc, PickedInsideButNotInTheIsland) {
    const std::uint32_t node = BuildHoled();
    struct Case {
        DPoint pick;
        bool found;
    };
    // Each pick lies at least 1 away from both outlines, well beyond the tolerance of 0.25. The
    // verdict therefore rests on the area itself and not on an outline that happens to be near.
    for (const Case c : {Case{{1, 5}, true}, Case{{5, 5}, false}, Case{{12, 5}, false}}) {
        CQoSch sch(&fig, -1);
        sch.SetMode(0, kSchModeEntry);
        sch.SchElem(-1, &c.pick, 0.25);
        bool hit = false;
        for (int i = 0; i < sch.GetSchElemCount(); ++i) {
            SchElem e{};
            sch.GetSchElem(i, &e);
            if (e.ElemNo == node) {
                hit = true;
                // A hit inside the area reports neither 0 nor the true distance to the outline,
                // which would be 1 for the pick (1, 5).
                EXPECT_NEAR(e.Dist, 0.25, 1e-9) << "the search tolerance as its distance";
            }
        }
        EXPECT_EQ(hit, c.found) << c.pick.x << "," << c.pick.y;
    }
}

TEST_F(HatchProc, RectangleAndVertexChecks) {
    const std::uint32_t node = BuildHoled();
    CQoHatchingProc proc;
    const DPoint unit{1, 1};
    struct Case {
        const char* what;
        DRect window;
        std::uint32_t mode;
        int code;  // without the restart bit
    };
    // Code 0 means found. The same window gives 0 or a reason depending on the mode alone: the
    // enclosing one is accepted with kSchModeInside and turned down with kSchReasonInside without
    // it.
    const Case cases[] = {
        {"enclosed, inside wanted", {{-1, -1}, {11, 11}}, kSchModeInside, 0},
        {"enclosed, inside not wanted", {{-1, -1}, {11, 11}}, 0, kSchReasonInside},
        {"cut, crossing not wanted", {{5, -1}, {20, 20}}, 0, kSchReasonCross},
        {"cut, crossing wanted", {{5, -1}, {20, 20}}, kSchModeCross, 0},
        {"apart, outside wanted", {{20, 20}, {30, 30}}, kSchModeOutside, 0},
        {"apart", {{20, 20}, {30, 30}}, 0, kSchReasonOutside},
    };
    for (const Case& c : cases) {
        CQoSch sch(&fig, dtb);
        sch.SetMode(c.mode);  // as it stands: no inside selection added
        sch.SetSchCond(kSchCondExcluded);
        CQoDtbRecord rec = Read(node);
        // Both results start at -1, a value no case expects, so a check that leaves the code
        // unwritten fails.
        double dist = -1;
        int code = -1;
        // The return value is 1 for accepted and refused elements alike; the verdict is in the
        // code only.
        EXPECT_EQ(proc.DistCheckRect(&c.window, &rec, &unit, &sch, &dist, &code), 1);
        EXPECT_EQ(code, c.code) << c.what;
    }

    // A vertex search near a corner offers that corner as a tip point.
    CQoSch sch(&fig, dtb);
    sch.SetMode(0, kSchRecogTip);
    const DPoint tol{0.5, 0.5};
    sch.SetDist(&tol);
    CQoDtbRecord rec = Read(node);
    // 0.2 and 0.1 away from the island's corner (7, 7), within the tolerance of 0.5. With x above
    // 7 the point lies outside the island and so in the hatched area, which makes it a hit as well
    // as a vertex.
    const DPoint near{7.2, 6.9};
    double dist = 0;
    int code = 0;
    proc.DistCheckPoint(&near, &rec, &unit, &sch, &dist, &code);
    // The restart bit on its own still counts as found, so code that only wants the verdict has to
    // mask it out first, as the circle check at the end of these tests does.
    EXPECT_EQ(code, kSchReasonRestart) << "inside the area, found";
    ASSERT_EQ(sch.GetSchPointCount(), 1);
    SchPoint p{};
    sch.GetSchPoint(0, &p);
    EXPECT_EQ(p.Kind, kSchKindTip);
    EXPECT_NEAR(p.Point.x, 7, 1e-9);
    EXPECT_NEAR(p.Point.y, 7, 1e-9);
    EXPECT_EQ(p.ElemNo1, static_cast<std::int32_t>(node));

    // A search on a layer of another scale.
    CQoLayer wide;
    wide.SetName("wide");
    const std::uint32_t scaled = 5;
    fig.layerCtrl.Add(wide, static_cast<int>(scaled));
    ASSERT_NE(fig.layerCtrl.GetLayer(static_cast<int>(scaled)), nullptr);
    // The scale is set on the layer the controller hands out and not on the local one, which was
    // added before it had any scale.
    fig.layerCtrl.GetLayer(static_cast<int>(scaled))->SetScale(1, 2, 1, 2);
    CQoSch other(&fig, dtb);
    other.SetLayNo(static_cast<int>(scaled));
    // This point lies in the hatched area and is found by an ordinary pick, so only the search
    // layer can be the cause of the refusal.
    const DPoint in{1, 5};
    proc.DistCheckPoint(&in, &rec, &unit, &other, &dist, &code);
    EXPECT_EQ(code, 0x20);
}

TEST_F(HatchProc, ResolvedInPlace) {
    const std::uint32_t node = BuildHoled(1, 2);
    // New records are appended, so the group made by resolving is expected under the next number,
    // before + 1.
    const long before = fig.dtbCtrl.GetRecordCount(dtb);
    CQoDtbRecord rec = Read(node);
    EXPECT_EQ(rec.Resolve(nullptr, -1, nullptr), 1);
    // A replaced node keeps its number and can still be read; it is only marked as deleted.
    // Whoever walks the table must therefore test IsDelete and not rely on a failing read.
    EXPECT_EQ(Read(node).IsDelete(), 1) << "the node is replaced";
    const CQoDtbRecord group = Read(static_cast<std::uint32_t>(before + 1));
    EXPECT_STREQ(group.GetDtNode(), "BaseModule::Group::Hatching::Line");
    EXPECT_EQ(group.GetLinkFather(), 0u);
    EXPECT_GT(group.GetLinkChild(), 0u);
}

TEST_F(HatchProc, KeptPlacementAdaptsModelLengths) {
    const std::uint32_t node = BuildHoled(1, 1.5);
    CQoDtbRecord rec = Read(node);
    CQoHatchingProc proc;
    CQoArrangeParam p;
    // Added to the conditions the constructor has set, not put in their place.
    p.Cond |= SMBCOND_RESOLVEKEEP;
    p.Zoom = DPoint{2, 2};
    p.Angle = 30;
    EXPECT_EQ(proc.Resolve(&rec, &p, &fig.dtbCtrl, dtb), 0);
    // The result is looked up in the caller's record, which was changed in place: the pitch 1.5
    // times the zoom 2 gives 3, and the angle 0 plus 30 gives 30.
    const _HatchInfo* info = CQoHatching::GetInfo(&rec, 0);
    ASSERT_NE(info, nullptr);
    EXPECT_DOUBLE_EQ(info->Param.Line.Pitch[0], 3.0);
    EXPECT_DOUBLE_EQ(info->Param.Line.Angle[0], 30.0);
}

}  // namespace

namespace {

TEST_F(HatchProc, HatchingInAPlacedPartResolvedInPlace) {
    CQoArrangeCtrl arrange(&fig);
    const int defs = arrange.GetDtbNo();
    _ArrangeExAttr def{};
    // The zeroed structure would leave the zoom at 0, so a factor of 1 has to be given, here and
    // for the placement below.
    def.Zoom = DPoint{1, 1};
    const std::uint32_t symbol = arrange.WriteBegin(defs, 0, "BaseModule::Symbol::Holed", 0, &def, nullptr);
    const _HatchParam p = Horizontal(2);
    CQoHatching h;
    h.SetParam(&p);
    // The edges lie on halves so that no row falls on one. With a pitch of 2 the rows inside are
    // 2, 4, 6 and 8, and the island from 3.5 to 6.5 clearly cuts 4 and 6: 1 + 2 + 2 + 1 pieces.
    const DRect outer{{0, 0.5}, {10, 9.5}}, island{{3, 3.5}, {7, 6.5}};
    h.AddLoop(&outer);
    h.AddLoop(&island);
    // Built between WriteBegin and WriteEnd, so that the hatching becomes part of the symbol's
    // definition and not an element of its own.
    ASSERT_GT(h.Build(&fig.dtbCtrl, defs, 0, 1), 0);
    arrange.WriteEnd(defs);
    _ArrangeExAttr place{};
    place.Zoom = DPoint{1, 1};
    // Ties the placement to the definition written above; its position then carries x from 0..10
    // to 20..30.
    place.Link = symbol;
    place.Pos = DPoint{20, 0};
    const std::uint32_t placed = arrange.WriteBegin(dtb, 1, "BaseModule::Symbol::Holed", 0, &place, nullptr);
    arrange.WriteEnd(dtb);
    fig.dtbCtrl.SetActiveDtbNo(dtb);

    CQoDtbRecord rec = Read(placed);
    ASSERT_EQ(rec.Resolve(nullptr, -1, nullptr), 1);
    std::vector<CQoDtbRecord> top;
    for (long n = 1; n <= fig.dtbCtrl.GetRecordCount(dtb); ++n) {
        CQoDtbRecord r;
        if (fig.dtbCtrl.Read(dtb, static_cast<std::uint32_t>(n), &r) >= 0 && r.IsDelete() == 0) {
            EXPECT_EQ(r.IsNodeTypeHat(), 0) << "no hatching node is left";
            // Records without a father stand at the top level. Exactly one may remain, the group
            // that replaces the placed part.
            if (r.GetLinkFather() == 0) top.push_back(r);
        }
    }
    ASSERT_EQ(top.size(), 1u);
    EXPECT_STREQ(top[0].GetDtNode(), "BaseModule::Group::部品::Holed");
    struct Found {
        int groups = 0;
        std::vector<DtLine> lines;
    } found;
    top[0].LoopChildLink(
        kLoopFullRead,
        [](std::uint32_t, CQoDtbRecord* c, long d) {
            auto* f = reinterpret_cast<Found*>(d);
            if (c->IsNodeType() != 0 && std::strcmp(c->GetDtNode(), "BaseModule::Group::Hatching::Line") == 0) {
                ++f->groups;
                // The hatch lines hang two levels below the part's group, so a second loop runs
                // over the children of the hatching group.
                c->LoopChildLink(
                    kLoopFullRead,
                    [](std::uint32_t, CQoDtbRecord* l, long dd) {
                        DtLine line{};
                        if (l->GetDtLine(&line) != 0) reinterpret_cast<Found*>(dd)->lines.push_back(line);
                        return 0;
                    },
                    d);
            }
            return 0;
        },
        reinterpret_cast<long>(&found));
    EXPECT_EQ(found.groups, 1);
    // Rows at 2, 4, 6, 8; those at 4 and 6 go round the island in two pieces.
    EXPECT_EQ(found.lines.size(), 6u);
    for (const DtLine& l : found.lines) {
        EXPECT_GE(std::min(l.Start.x, l.End.x), 20 - 1e-9);
        EXPECT_LE(std::max(l.Start.x, l.End.x), 30 + 1e-9);
    }
}

}  // namespace

namespace {

using cad::kernel::view::testing::RecordingFigure;

// Resolving in place is one undo step: undone, the hatching node stands again and the
// group is gone; redone, the group is back.
TEST(HatchProcUndo, ResolvedInPlaceIsUndoneInOneStep) {
    RecordingFigure f;
    CQoUndoCtrl undo;
    undo.SetFig(&f.fig);
    f.fig.SetUndoCtrl(&undo);
    const int no = f.fig.standard;
    // Stored before the undo block opens, so undoing the block takes back the resolution but not
    // the hatching itself.
    CQoDtbRecord rec = StoredHatching(f.fig.dtbCtrl, no, Horizontal(2), DRect{{0, 0.5}, {10, 9.5}});
    const long node = static_cast<long>(rec.GetElemNo());
    const long before = f.fig.dtbCtrl.GetRecordCount(no);
    f.fig.dtbCtrl.StartUndoBlock("resolve");
    ASSERT_EQ(rec.Resolve(nullptr, -1, nullptr), 1);
    f.fig.dtbCtrl.EndUndoBlock(nullptr);
    // A record counts as gone when it cannot be read or when it is marked as deleted, so the test
    // does not depend on which of the two an undo step leaves behind.
    auto live = [&](long n) {
        CQoDtbRecord r;
        return f.fig.dtbCtrl.Read(no, static_cast<std::uint32_t>(n), &r) >= 0 && r.IsDelete() == 0;
    };
    EXPECT_FALSE(live(node));
    EXPECT_TRUE(live(before + 1));
    ASSERT_GT(undo.DoUndo(), 0);
    EXPECT_TRUE(live(node)) << "the hatching is back";
    EXPECT_FALSE(live(before + 1)) << "the group is gone";
    ASSERT_GT(undo.DoRedo(), 0);
    EXPECT_FALSE(live(node));
    EXPECT_TRUE(live(before + 1));
    // The undo controller is declared after the figure and so is destroyed before it; the figure
    // has to let go of the pointer first.
    f.fig.SetUndoCtrl(nullptr);
}

}  // namespace

namespace {

// The view controller draws a hatching node through its process: the hatch lines reach
// the view, and a record that is no hatching draws nothing there.
TEST(HatchProcDraw, DrawnThroughItsProcess) {
    RecordingFigure f;
    CQoDtbRecord rec = StoredHatching(f.fig.dtbCtrl, f.fig.standard, Horizontal(4), DRect{{100, 102}, {200, 198}});
    CQoHatchingProc proc;
    auto drawn = [&](CQoDtbRecord& r) {
        // Cleared for each drawing, so that the second count does not include the lines of the
        // first.
        f.view->calls.clear();
        EXPECT_EQ(f.fig.viewCtrl.DrawBegin(0, f.dc.dc, 0), 1);
        f.fig.viewCtrl.DrawSetLayer(0);
        // Returns 1 for a record that is no hatching too, so only the recorded line calls tell
        // whether anything was drawn.
        EXPECT_EQ(proc.DrawElem(&r, &f.fig.viewCtrl, -1), 1);
        f.fig.viewCtrl.DrawEnd();
        return f.view->Count('L');
    };
    // Rows at 104, 108 and so on up to 196 make 24. The lower bound leaves room for further lines.
    EXPECT_GE(drawn(rec), 24) << "a line every 4 across 96";
    CQoDtbRecord line;
    line.SetEtype(kEtypeLine);
    EXPECT_EQ(drawn(line), 0);
}

}  // namespace

namespace {

// Colours and line styles as another figure numbers them.
class ShiftedAttrs : public CQoFigAttrConv {
public:
    // The two offsets differ, so a colour passed through the style table, or the reverse, would
    // give a wrong number: colour 5 must become 105 and style 1 must become 11.
    int GetColorDir(int color) override { return color + 100; }
    int GetLineStyleDir(int style) override { return style + 10; }
};

TEST_F(HatchProc, LayerRulesMasksAndCopiedAttributes) {
    _HatchParam p = Horizontal(1);
    p.Line.Attr = _HatchAttr{2, 5, 1, 0, 0};
    CQoHatching h;
    h.SetParam(&p);
    const DRect area{{0, 0}, {10, 10}};
    h.AddLoop(&area);
    // Differs from the hatch lines' attribute in pen, colour and style, so each check below can
    // tell which of the two was used.
    const _HatchAttr hidden{7, 3, 2, 0, 0};
    h.SetLoopAttr(-1, &hidden, 0);  // an outline that is not shown
    const long node = h.Build(&fig.dtbCtrl, dtb, 0, 0);
    ASSERT_GT(node, 0);
    CQoHatchingProc proc;

    // The layer's rule pen is the hatch lines' pen, not the hidden outline's.
    CQoLayer* layer = fig.layerCtrl.GetLayer(0);
    ASSERT_NE(layer, nullptr);
    layer->SetRuleAttr(CQoLayer::kRulePen);
    layer->SetRulePen(2);
    CQoDtbRecord rec = Read(static_cast<std::uint32_t>(node));
    unsigned long flags = 0;
    EXPECT_EQ(proc.TemplateCheck(&rec, &flags, nullptr), 1);
    EXPECT_EQ(flags, 0x10ul);

    // The mask admits the hatch lines' attribute; without their pen the hidden outline
    // does not stand in.
    CQoElemMask mask;
    mask.SetBitAllOn(1);
    int verdict = -1;
    EXPECT_EQ(proc.MaskTest(&rec, mask, &verdict), 1);
    EXPECT_EQ(verdict, 1);
    // Pen 7 of the hidden outline is still admitted by the mask, so the refusal shows that it was
    // not considered.
    mask.SetPenOFF(2, 0);
    EXPECT_EQ(proc.MaskTest(&rec, mask, &verdict), 1);
    EXPECT_EQ(verdict, 0);

    ShiftedAttrs conv;
    // Although 0 is returned, the numbers have already been mapped in the record passed in, for
    // the hatch lines and the loops alike. Calling it twice on one record would map them twice.
    EXPECT_EQ(proc.CopyFigRecord(&rec, &conv), 0) << "the caller copies the record";
    const _HatchInfo* info = CQoHatching::GetInfo(&rec, 0);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->Param.Line.Attr.ColorNo, 105);
    EXPECT_EQ(info->Param.Line.Attr.Style, 11);
    _HatchAttr loop{};
    CQoHatching attached(&rec);
    ASSERT_EQ(attached.GetLoopAttr(0, &loop, nullptr), 1);
    EXPECT_EQ(loop.ColorNo, 103);
    EXPECT_EQ(loop.Style, 12);
}

TEST_F(HatchProc, UnpaintedFillWithoutOutlineIsNeverFound) {
    _HatchParam p{};
    p.Type = CQoHatching::Fill;
    p.Fill.Option = 1;
    CQoDtbRecord rec = StoredHatching(fig.dtbCtrl, dtb, p, DRect{{0, 0}, {10, 10}});
    CQoHatchingProc proc;
    const DPoint unit{1, 1};
    CQoSch sch(&fig, dtb);
    // Inside and crossing are both wanted, so the refusals below cannot come from the mode.
    sch.SetMode(kSchModeInside | kSchModeCross);
    double dist = 0;
    int code = 0;
    const DPoint in{5, 5};
    proc.DistCheckPoint(&in, &rec, &unit, &sch, &dist, &code);
    EXPECT_EQ(code, 0x10);
    const DRect window{{-1, -1}, {11, 11}};
    proc.DistCheckRect(&window, &rec, &unit, &sch, &dist, &code);
    EXPECT_EQ(code, kSchReasonOutside);
    // The corners of the square are about 7.07 from the centre, so a radius of 20 encloses it
    // completely.
    const DtArc circle{{5, 5}, 20, 0, 360, kDtFull};
    proc.DistCheckCir(&circle, &rec, &unit, &sch, &dist, &code);
    EXPECT_EQ(code, kSchReasonOutside);

    // Shown, the outline makes it a hit by a circle around it.
    CQoHatching shown(&rec);
    // Changes the attached record in place, so the same record can be checked again without being
    // stored and read back.
    shown.SetLoopAttr(-1, nullptr, 1);
    proc.DistCheckCir(&circle, &rec, &unit, &sch, &dist, &code);
    EXPECT_EQ(code & ~kSchReasonRestart, 0);
}

}  // namespace
