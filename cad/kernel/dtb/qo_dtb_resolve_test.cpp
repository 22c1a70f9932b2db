#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "cad/kernel/calc/extents.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/elem_mask.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_entity_proc_base.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"
#include "cad/kernel/dtb/text_outline.h"
#include "cad/kernel/elem/qo_elem_array.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/geom/dt_arc_line.h"
#include "cad/kernel/search/record_range_checks.h"
#include "cad/kernel/services/kernel_services.h"
#include "cad/kernel/util/debug_output.h"

// A node process that counts the resolves it is offered and answers a chosen verdict to
// mask tests.
class CTestResolveProc : public CQoEntityProc {
    VT_DECLARE_DYNCREATE(CTestResolveProc)

public:
    int Resolve(CQoDtbRecord*, const ArrangeParam*, CQoDtbCtrl*, int) override {
        ++resolves;
        return 0;
    }
    int MaskTest(CQoDtbRecord*, const CQoElemMask&, int* verdict) override {
        *verdict = 7;
        return 1;
    }
    static inline int resolves = 0;
};
VT_IMPLEMENT_DYNCREATE(CTestResolveProc, CQoEntityProc)
static CQoEntityProcRuntime g_resolveProc(VT_RUNTIME_CLASS(CTestResolveProc));

namespace {

// A figure with a database controller and layers 1 (rules: pen 2, line style 3) and 2.
class CResolveFig : public CQoFig {
public:
    CResolveFig() : CQoFig(NoControllers{}, DefaultFigServices()) {
        m_pDtbCtrl = &dtbCtrl;
        m_pLayerCtrl = &layers;
        dtbCtrl.SetFig(this);
        layers.SetFig(this);
        CQoLayer ruled;
        ruled.SetName("ruled");
        ruled.SetRuleAttr(CQoLayer::kRulePen | CQoLayer::kRuleLineStyle);
        ruled.SetRulePen(2);
        ruled.SetRuleLineStyleNo(3);
        layers.Add(ruled, 1);
        CQoLayer points;
        points.SetName("points");
        points.SetRuleElemType(kEtypePoint);
        layers.Add(points, 2);
    }
    ~CResolveFig() {
        m_pDtbCtrl = nullptr;
        m_pLayerCtrl = nullptr;
    }
    CQoDtbCtrl dtbCtrl;
    CQoLayerCtrl layers;
};

class NodeResolve : public ::testing::Test {
protected:
    void SetUp() override {
        no = fig.dtbCtrl.Create("STANDARD DTB");
        CTestResolveProc::resolves = 0;
    }
    std::uint32_t Group(const std::function<void()>& children) {
        std::uint32_t node = 0;
        fig.dtbCtrl.WriteNodeBegin(no, 1, "グループ", 0, &node);
        children();
        fig.dtbCtrl.WriteNodeEnd(no, 0);
        return node;
    }
    CQoDtbRecord Read(std::uint32_t n) {
        CQoDtbRecord rec;
        EXPECT_GE(fig.dtbCtrl.Read(no, n, &rec), 0) << n;
        return rec;
    }
    long Line(int pen, int style = 3, int layer = 1) {
        const LinAttr attr{
            static_cast<std::uint8_t>(pen), 4, static_cast<std::uint8_t>(style), 0, 0, 0};
        return fig.dtbCtrl.Write(no, layer, DtLine{{0, 0}, {1, 0}}, attr);
    }
    long Ellipse(double as, double ae) {
        const LinAttr attr{2, 4, 3, 0, 0, 0};
        const std::uint16_t full = ae - as >= 360 ? kDtFull : 0;
        return fig.dtbCtrl.Write(no, 1, DtEllipse{{0, 0}, 4, 2, 0, as, ae, full}, attr);
    }

    CResolveFig fig;
    int no = -1;
};

TEST_F(NodeResolve, ChildrenAsAChain) {
    struct Case {
        const char* name;
        double as, ae;
        int arcs;
    };
    for (const Case& c : {Case{"full ellipse", 0, 360, 48}, Case{"half ellipse", 0, 180, 16}}) {
        const std::uint32_t node = Group([&] { Ellipse(c.as, c.ae); });
        CDtArcLine chain;
        int layer = -1;
        LinAttr attr{};
        EXPECT_EQ(Read(node).GetChildElem(&chain, 0, &layer, &attr), 1) << c.name;
        // An open chain holds one point more than it has pieces.
        EXPECT_EQ(chain.GetCount() - (chain.IsClose() ? 0 : 1), c.arcs) << c.name;
        EXPECT_EQ(layer, 1) << c.name;
        EXPECT_EQ(attr.Pen, 2) << c.name;
    }
    const std::uint32_t none = Group([&] {
        fig.dtbCtrl.Write(no, 1, DPoint{1, 1}, PntAttr{1, 1, 0});
        fig.dtbCtrl.Write(no, 1, DPoint{0, 0}, ChrInfo{1, 1, 0, 0, 0, 0, {}}, "A");
    });
    CDtArcLine chain;
    EXPECT_EQ(Read(none).GetChildElem(&chain, 1, nullptr, nullptr), 0);
}

TEST_F(NodeResolve, ChildrenAsElements) {
    const std::uint32_t node = Group([&] {
        Line(5);
        Line(6);
    });
    CQoElemArray elems;
    int layer = -1;
    EXPECT_EQ(Read(node).GetChildElem(&elems, 0, &layer, const_cast<LinAttr*>(kElemOwnAttr)), 1);
    ASSERT_EQ(elems.GetCount(), 2);
    for (int i = 0; i < 2; ++i) {
        PntAttr own{};
        const long param = elems.GetParam(i);
        std::memcpy(&own, &param, sizeof own);
        EXPECT_EQ(own.Pen, 5 + i);
        EXPECT_EQ(own.Style, 3);
    }
    // Without it the first line's attributes come back and the elements carry none.
    LinAttr first{};
    EXPECT_EQ(Read(node).GetChildElem(&elems, 0, &layer, &first), 1);
    EXPECT_EQ(first.Pen, 5);
    EXPECT_EQ(elems.GetParam(1), 0);
    const std::uint32_t empty = Group([] {});
    EXPECT_EQ(Read(empty).GetChildElem(&elems, 0, &layer, &first), 0);
}

TEST_F(NodeResolve, ReplacingTheChildren) {
    const std::uint32_t node = Group([&] {
        Line(1);
        Line(2);
    });
    CQoElemArray arcs;
    const DtArc a{{0, 0}, 1, 0, 90, 0};
    arcs.AddDt(&a, 0);
    const LinAttr attr{7, 1, 1, 0, 0, 0};
    EXPECT_GT(Read(node).SetChildElem(&arcs, 1, &attr), 0);
    CQoElemArray now;
    LinAttr first{};
    EXPECT_EQ(Read(node).GetChildElem(&now, 0, nullptr, &first), 1);
    ASSERT_EQ(now.GetCount(), 1);
    EXPECT_EQ(now.GetKind(0), arcs.GetKind(0));
    EXPECT_EQ(first.Pen, 7);

    const std::uint32_t empty = Group([] {});
    const std::uint32_t before = fig.dtbCtrl.GetPtr(no)->GetRecordCount();
    EXPECT_EQ(Read(empty).SetChildElem(&arcs, 1, &attr), 0);
    EXPECT_EQ(fig.dtbCtrl.GetPtr(no)->GetRecordCount(), before);
}

TEST_F(NodeResolve, ResolveInPlace) {
    const long n = Line(1);
    CQoArrangeParam p;
    p.Cond |= SMBCOND_EXATTR2;
    p.Pen = 3;
    CQoDtbRecord rec = Read(static_cast<std::uint32_t>(n));
    EXPECT_EQ(rec.Resolve(nullptr, -1, &p), 1);
    EXPECT_EQ(Read(static_cast<std::uint32_t>(n)).GetPen(), 3);
    EXPECT_EQ(Read(static_cast<std::uint32_t>(n)).GetColorNo(), 4);  // no colour override

    // A placement moves the stored line.
    CQoArrangeParam move;
    move.Pos = {10, 5};
    rec = Read(static_cast<std::uint32_t>(n));
    EXPECT_EQ(rec.Resolve(nullptr, -1, &move), 1);
    const DtLine l = *Read(static_cast<std::uint32_t>(n)).GetDtLine();
    EXPECT_EQ(l.Start.x, 10);
    EXPECT_EQ(l.End.y, 5);

    CQoDtbRecord deleted = Read(static_cast<std::uint32_t>(n));
    deleted.GetDtbRecordPtr()->Cell.Status |= kCellDeleted;
    EXPECT_EQ(deleted.Resolve(nullptr, -1, &p), 0);
}

TEST_F(NodeResolve, ResolveIntoAnotherDatabase) {
    const int other = fig.dtbCtrl.Create("OTHER DTB");
    const std::uint32_t node = Group([&] {
        Line(1);
        Line(2);
    });
    CQoArrangeParam p;
    p.Pos = {0, 7};
    CQoDtbRecord rec = Read(node);
    EXPECT_EQ(rec.Resolve(nullptr, other, &p), 1);
    CQoDtbRecord copied;
    ASSERT_GE(fig.dtbCtrl.Read(other, 2, &copied), 0);
    ASSERT_EQ(copied.GetEtype(), kEtypeLine);
    EXPECT_EQ(copied.GetDtLine()->Start.y, 7);
    // The source stays as it was.
    CQoDtbRecord source;
    fig.dtbCtrl.Read(no, 2, &source);
    EXPECT_EQ(source.GetDtLine()->Start.y, 0);
}

TEST_F(NodeResolve, KeptNodesAndProcesses) {
    const std::uint32_t node = Group([&] { Line(1); });
    CQoDtbRecord rec = Read(node);
    rec.SetEntityProc("CTestResolveProc", nullptr, 0);
    fig.dtbCtrl.Update(rec);
    rec = Read(node);
    // Inside a kept node another process's node stays whole: in place nothing happens.
    CQoArrangeParam keep;
    keep.Cond |= SMBCOND_RESOLVEKEEP;
    keep.Pos = {3, 3};
    EXPECT_EQ(rec.Resolve(nullptr, -1, &keep), 1);
    EXPECT_EQ(CTestResolveProc::resolves, 0);
    // Otherwise the process is offered the record first; declining, the node is placed.
    CQoArrangeParam move;
    move.Pos = {3, 3};
    EXPECT_EQ(rec.Resolve(nullptr, -1, &move), 1);
    EXPECT_EQ(CTestResolveProc::resolves, 1);
    CQoDtbRecord child;
    fig.dtbCtrl.Read(no, 2, &child);
    EXPECT_EQ(child.GetDtLine()->Start.x, 3);

    // The process answers mask tests for its records.
    CQoElemMask mask;
    EXPECT_EQ(rec.MaskTest(mask), 7);
}

TEST_F(NodeResolve, TheCallersListKeepsNamedProcessesWhole) {
    const std::uint32_t node = Group([&] { Line(1); });
    CQoDtbRecord rec = Read(node);
    rec.SetEntityProc("CTestResolveProc", nullptr, 0);
    fig.dtbCtrl.Update(rec);
    rec = Read(node);
    CQoArrangeParam move;
    move.Pos = {3, 3};
    {
        CStringList names;
        names.AddTail("CQoHatchingProc");
        names.AddTail("CTestResolveProc");
        const CQoResolveKeepList list(names);
        move.ResolveKeep = list.GetId();
        // Named: left whole, in place nothing happens and the process is not asked.
        EXPECT_EQ(rec.Resolve(nullptr, -1, &move), 1);
        EXPECT_EQ(CTestResolveProc::resolves, 0);
        CQoDtbRecord child;
        fig.dtbCtrl.Read(no, 2, &child);
        EXPECT_EQ(child.GetDtLine()->Start.x, 0);
    }
    // The list is gone: its id names nothing and the node is placed.
    EXPECT_EQ(rec.Resolve(nullptr, -1, &move), 1);
    EXPECT_EQ(CTestResolveProc::resolves, 1);
    CQoDtbRecord child;
    fig.dtbCtrl.Read(no, 2, &child);
    EXPECT_EQ(child.GetDtLine()->Start.x, 3);
}

TEST_F(NodeResolve, LayerRules) {
    struct Case {
        const char* name;
        int pen, style, layer;
        unsigned long want;
    };
    const Case cases[] = {
        {"as ruled", 2, 3, 1, 0},
        {"other pen", 5, 3, 1, 0x10},
        {"other pen and style", 5, 4, 1, 0x50},
        {"kind not admitted", 2, 3, 2, 0x01},
    };
    for (const Case& c : cases) {
        CQoDtbRecord rec = Read(static_cast<std::uint32_t>(Line(c.pen, c.style, c.layer)));
        EXPECT_EQ(rec.TemplateCheck(0, nullptr), c.want) << c.name;
    }
    // A node answers its first child's violation.
    const std::uint32_t node = Group([&] {
        Line(2);
        Line(5);
    });
    EXPECT_EQ(Read(node).TemplateCheck(0, nullptr), 0x10u);
    // A point takes the parameter's pen when one is given.
    CQoDtbRecord point =
        Read(static_cast<std::uint32_t>(fig.dtbCtrl.Write(no, 1, DPoint{1, 1}, PntAttr{2, 1, 0})));
    EXPECT_EQ(point.TemplateCheck(0, nullptr), 0u);
    CQoArrangeParam pen;
    pen.Pen = 9;
    EXPECT_EQ(point.TemplateCheck(0, &pen), 0x10u);

    CQoDtbRecord attr;
    attr.SetEtype(kEtypeAttr);
    attr.SetFig(&fig);
    EXPECT_EQ(attr.TemplateCheck(0, nullptr), 0u);
}

TEST_F(NodeResolve, Extents) {
    const DRect empty{{1, 1}, {-1, -1}};
    CQoArrangeParam move;
    move.Pos = {10, 0};
    CQoDtbRecord line = Read(static_cast<std::uint32_t>(Line(2)));
    DRect r = empty;
    EXPECT_EQ(line.GetMaxRect(&r, 0, 0, nullptr, &move), 1);
    EXPECT_EQ(r.Min.x, 10);
    EXPECT_EQ(r.Max.x, 11);

    // A node's extent is the union of its children's, placed like them.
    const std::uint32_t node = Group([&] {
        fig.dtbCtrl.Write(no, 1, DtArc{{0, 0}, 2, 0, 360, kDtFull}, LinAttr{1, 1, 1, 0, 0, 0});
        Line(2);
    });
    r = empty;
    CQoDtbRecord group = Read(node);
    EXPECT_EQ(group.GetMaxRect(&r, 0, 0, nullptr, &move), 1);
    EXPECT_NEAR(r.Min.x, 8, 1e-9);
    EXPECT_NEAR(r.Max.y, 2, 1e-9);
    const std::uint32_t none = Group([] {});
    r = empty;
    EXPECT_EQ(Read(none).GetMaxRectChildElem(&r, 0, 1, nullptr, &move), 0);

    // A layer that is not active and whose condition lies below the level is left out.
    CQoLayer* two = fig.layers.GetLayer(2);
    ASSERT_NE(two, nullptr);
    two->SetCondition(1);
    CQoDtbRecord hidden = Read(static_cast<std::uint32_t>(Line(2, 3, 2)));
    r = empty;
    EXPECT_EQ(hidden.GetMaxRect(&r, 2, 0, nullptr, &move), 0);
    EXPECT_TRUE(r.Max.x < r.Min.x);
    hidden = Read(static_cast<std::uint32_t>(Line(2, 3, 2)));
    EXPECT_EQ(hidden.GetMaxRect(&r, 1, 0, nullptr, &move), 1);

    // A mask that refuses the kind excludes the record.
    CQoElemMask lines;
    lines.SetEtype(kEtypeArc, 1);
    r = empty;
    line = Read(static_cast<std::uint32_t>(Line(2)));
    EXPECT_EQ(line.GetMaxRect(&r, 0, 0, &lines, &move), 0);
}

// A database's extent covers its top-level records, a node by its children; what lies on
// an inactive layer below the level is left out. The form over all databases takes every
// selected one and says how long it took.
TEST_F(NodeResolve, ControllerExtents) {
    DRect r{};
    EXPECT_EQ(fig.dtbCtrl.GetMaxRect(no, &r, 0, 0, nullptr, nullptr), 0);
    EXPECT_LT(r.Max.x, r.Min.x);
    const LinAttr attr{2, 4, 3, 0, 0, 0};
    Group([&] { fig.dtbCtrl.Write(no, 1, DtLine{{2, 3}, {4, 8}}, attr); });
    fig.dtbCtrl.Write(no, 1, DPoint{-1, -2}, PntAttr{1, 1, 0});
    fig.dtbCtrl.Write(no, 2, DtLine{{50, 50}, {60, 60}}, attr);
    fig.layers.GetLayer(2)->SetCondition(1);
    struct Case {
        int level;
        DRect want;
    } cases[] = {{2, {{-1, -2}, {4, 8}}}, {1, {{-1, -2}, {60, 60}}}};
    for (const Case& c : cases) {
        ASSERT_EQ(fig.dtbCtrl.GetMaxRect(no, &r, c.level, 0, nullptr, nullptr), 1) << c.level;
        EXPECT_EQ(r.Min.x, c.want.Min.x) << c.level;
        EXPECT_EQ(r.Min.y, c.want.Min.y) << c.level;
        EXPECT_EQ(r.Max.x, c.want.Max.x) << c.level;
        EXPECT_EQ(r.Max.y, c.want.Max.y) << c.level;
    }
    // A placement that forces its layer decides which layer is tested.
    CQoArrangeParam onTwo;
    onTwo.Cond |= SMBCOND_LAYER;
    onTwo.LayNo = 2;
    EXPECT_EQ(fig.dtbCtrl.GetMaxRect(no, &r, 2, 0, nullptr, &onTwo), 0);

    const int other = fig.dtbCtrl.Create("OTHER DTB");
    fig.dtbCtrl.Write(other, 1, DtLine{{-30, 0}, {0, 1}}, attr);
    std::vector<std::string> lines;
    cad::util::DebugSink previous =
        cad::util::SetDebugSink([&](std::string_view text) { lines.emplace_back(text); });
    ASSERT_EQ(fig.dtbCtrl.GetMaxRect(&r, 2, 0, 0, nullptr, nullptr), 1);
    cad::util::SetDebugSink(std::move(previous));
    EXPECT_EQ(r.Min.x, -30);
    EXPECT_EQ(r.Max.y, 8);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].starts_with("CQoDtbCtrl::RecordRect  Time = ")) << lines[0];
    EXPECT_TRUE(lines[0].ends_with(" sec\n")) << lines[0];
}

// The controller resolves in place every record that names a process, and leaves those of
// the processes the caller names whole.
TEST_F(NodeResolve, ControllerResolvesTheRecordsOfProcesses) {
    const std::uint32_t node = Group([&] { Line(1); });
    CQoDtbRecord rec = Read(node);
    rec.SetEntityProc("CTestResolveProc", nullptr, 0);
    fig.dtbCtrl.Update(rec);
    Line(2);
    EXPECT_EQ(fig.dtbCtrl.Resolve(nullptr), 1);
    EXPECT_EQ(CTestResolveProc::resolves, 1);
    CStringList names;
    names.AddTail("CTestResolveProc");
    EXPECT_EQ(fig.dtbCtrl.Resolve(&names), 1);
    EXPECT_EQ(CTestResolveProc::resolves, 1);
}

// Services that lay every text out as a box of 4 by 2 from its base point, but none whose
// string is "?".
class BoxTextServices : public KernelServices {
public:
    int TextOutline(const DPoint*, const DPoint* base, const ChrInfo*, const char* text,
                    DPoint corners[4]) const override {
        ++laid;
        if (std::strcmp(text, "?") == 0) return 0;
        const DPoint b = *base;
        corners[0] = b;
        corners[1] = {b.x + 4, b.y};
        corners[2] = {b.x + 4, b.y + 2};
        corners[3] = {b.x, b.y + 2};
        return 1;
    }
    mutable int laid = 0;
};

CQoDtbRecord Text(const char* string) {
    CQoDtbRecord rec;
    rec.SetEtype(kEtypeChar);
    rec.SetDtCharString(string);
    const DPoint base{10, 20};
    ChrInfo info{};
    info.Height = 5;
    info.Width = 5;
    rec.SetDtChar(&base, &info, 0);
    return rec;
}

// A text's extent is laid out by its record's figure; a record without one is laid out as
// the search does, and has no extent while no layout is handed down.
TEST(TextExtent, ByTheFigureElseByTheLayoutHandedDown) {
    const DRect empty{{1, 1}, {-1, -1}};
    CQoArrangeParam identity;
    BoxTextServices services;
    CQoFig fig(-1, services);

    CQoDtbRecord onFig = Text("AB");
    onFig.SetFig(&fig);
    DRect r = empty;
    EXPECT_EQ(onFig.GetMaxRect(&r, 0, 0, nullptr, &identity), 1);
    EXPECT_EQ(services.laid, 1);
    EXPECT_EQ(r.Min.x, 10);
    EXPECT_EQ(r.Min.y, 20);
    EXPECT_EQ(r.Max.x, 14);
    EXPECT_EQ(r.Max.y, 22);
    CQoDtbRecord unlaid = Text("?");
    unlaid.SetFig(&fig);
    r = empty;
    EXPECT_EQ(unlaid.GetMaxRect(&r, 0, 0, nullptr, &identity), 0);

    CQoDtbRecord loose = Text("AB");
    ASSERT_EQ(loose.GetFigHost(), nullptr);
    const DPoint unit{1, 1}, base{10, 20};
    ChrInfo info{};
    info.Height = 5;
    info.Width = 5;
    DPoint corners[4];
    ASSERT_EQ(qoGetRectChar(&unit, &base, &info, "AB", corners), 1);
    DRect searched = empty;
    for (const DPoint& c : corners) qoComPmnx(&searched, &c);
    r = empty;
    EXPECT_EQ(loose.GetMaxRect(&r, 0, 0, nullptr, &identity), 1);
    EXPECT_EQ(services.laid, 2);  // not asked: the record has no figure
    EXPECT_EQ(r.Min.x, searched.Min.x);
    EXPECT_EQ(r.Min.y, searched.Min.y);
    EXPECT_EQ(r.Max.x, searched.Max.x);
    EXPECT_EQ(r.Max.y, searched.Max.y);
    EXPECT_GT(r.Max.x - r.Min.x, 0);

    const cad::dtb::TextOutlineFn handed = cad::dtb::UnboundTextOutline();
    ASSERT_NE(handed, nullptr);
    cad::dtb::HandDownTextOutline(nullptr);
    r = empty;
    const int withNone = loose.GetMaxRect(&r, 0, 0, nullptr, &identity);
    cad::dtb::HandDownTextOutline(handed);
    EXPECT_EQ(withNone, 0);
}

}  // namespace
