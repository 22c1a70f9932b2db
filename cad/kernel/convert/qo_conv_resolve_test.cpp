#include "cad/kernel/convert/qo_conv_resolve.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cad/kernel/calc/dtb_etype.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/edit/qo_arrange_ctrl.h"
#include "cad/kernel/edit/qo_curve_proc.h"
#include "cad/kernel/figure/qo_converter.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "platform/mfc/list.h"

namespace {

constexpr char kHatchNode[] = "BaseModule::Hatching::Fill";

// The hatching object of the tests: it keeps what it was given, and builds a bare
// hatching node.
struct TestHatching {
    std::vector<int> loopKinds;
    int closed = 0;
    QoHatchParam param{};
    QoHatchAttr boundary{};
    unsigned boundaryOption = 0;
};
TestHatching* Of(CQoHatching* h) { return reinterpret_cast<TestHatching*>(h); }

struct HatchLog {
    std::vector<QoHatchParam> built;
    std::vector<QoHatchAttr> boundaries;
    int fill2Line = 0;
    bool buildFails = false;
} g_log;

const QoHatchingCalls kHatchingDouble{
    [] { return reinterpret_cast<CQoHatching*>(new TestHatching); },
    [](CQoHatching* h) { delete Of(h); },
    [](CQoHatching* h, int, int) { *Of(h) = TestHatching{}; },
    [](CQoHatching* h, const DtArc*) { Of(h)->loopKinds.push_back(kEtypeArc); return 1; },
    [](CQoHatching* h, const DtEllipse*) { Of(h)->loopKinds.push_back(kEtypeEllipse); return 1; },
    [](CQoHatching* h, const DtPolyLine*) { Of(h)->loopKinds.push_back(kEtypePolyLine); return 1; },
    [](CQoHatching* h) { Of(h)->closed = Of(h)->loopKinds.empty() ? 0 : 1; return 1; },
    [](const CQoHatching* h, int) { return reinterpret_cast<const TestHatching*>(h)->closed; },
    [](CQoHatching* h, const QoHatchParam* p) { Of(h)->param = *p; return 1; },
    [](CQoHatching* h, int, const QoHatchAttr* a, unsigned option) {
        Of(h)->boundary = *a;
        Of(h)->boundaryOption = option;
        return 1;
    },
    [](CQoHatching* h, CQoDtbCtrl* ctrl, int dtbNo) -> long {
        if (g_log.buildFails) return 0;
        g_log.built.push_back(Of(h)->param);
        g_log.boundaries.push_back(Of(h)->boundary);
        return ctrl->WriteNode(dtbNo, static_cast<int>(Of(h)->param.Layer), kHatchNode, 0);
    },
    [](const QoHatchParam* in, QoHatchParam* out) {
        ++g_log.fill2Line;
        *out = *in;
        out->Type = 1;
        return 1;
    },
    [](const CQoDtbRecord*, int) -> QoHatchInfoHead* { return nullptr; },
    nullptr,
};

struct HatchingTranslation : ::testing::Test {
    void SetUp() override {
        g_log = HatchLog{};
        SetQoHatchingCalls(&kHatchingDouble);
        ctrl = fig.GetDtbCtrl();
        no = ctrl->FindName(kStandardDtbName);
    }
    void TearDown() override { SetQoHatchingCalls(nullptr); }
    long Poly(std::uint16_t fill, bool closedArea = true) {
        DPoint pts[4] = {{0, 0}, {4, 0}, {4, 3}, {0, 3}};
        const DtPolyLine pl{4, pts,
                            static_cast<std::uint16_t>(closedArea ? kDtPolyClosed | kDtPolyArea : kDtPolyClosed)};
        const LinAttr attr{2, 9, 3, 0, 0, fill};
        return ctrl->Write(no, 4, pl, attr);
    }
    long Line() { return ctrl->Write(no, 4, DtLine{{0, 0}, {1, 1}}, LinAttr{1, 1, 1, 0, 0, 0}); }
    // Kinds of the live top-level records in drawing order: "H" a hatching node, "P" a
    // polyline, "L" a line, "G" a group.
    std::string Order() {
        std::string kinds;
        for (std::uint32_t n = 1; n <= static_cast<std::uint32_t>(ctrl->GetRecordCount(no)); ++n) {
            CQoDtbRecord rec;
            if (ctrl->Read(no, n, &rec) < 0 || rec.IsDelete() || !rec.IsTopLevel()) continue;
            kinds += Letter(rec);
        }
        return kinds;
    }
    static char Letter(const CQoDtbRecord& rec) {
        return DispatchEtype(rec.GetEtype(), [&](auto tag) {
            using Tag = decltype(tag);
            if constexpr (IsEtype<Tag, kEtypePolyLine>) {
                return 'P';
            } else if constexpr (IsEtype<Tag, kEtypeLine>) {
                return 'L';
            } else if constexpr (IsEtype<Tag, kEtypeArc>) {
                return 'A';
            } else if constexpr (IsEtype<Tag, kEtypeNode>) {
                return rec.IsNodeTypeHat() ? 'H' : 'G';
            } else {
                return '?';
            }
        });
    }
    CQoFig fig;
    CQoDtbCtrl* ctrl = nullptr;
    int no = -1;
};

TEST_F(HatchingTranslation, NoFlagsNothingToDo) {
    Poly(0x2005);
    EXPECT_EQ(CQoConverter::TranslateHatching(ctrl, no, 0), 1);
    EXPECT_EQ(Order(), "P");
    EXPECT_EQ(CQoConverter::TranslateHatching(nullptr, no, 1), 1);
}

TEST_F(HatchingTranslation, FilledClosedPolylineBecomesAHatchingInPlace) {
    struct Case {
        std::uint16_t fill;
        unsigned long flags;
        bool converted;
    };
    for (const Case& c : {Case{0x2005, 0x1, true}, Case{0x2005, 0x3, true}, Case{0x0005, 0x1, true},
                          Case{0x0005, 0x3, false}, Case{0x0000, 0x1, true}}) {
        SCOPED_TRACE(c.fill * 16 + c.flags);
        ctrl->DeleteAll(no);
        ctrl->Pack(no);
        g_log = HatchLog{};
        Line();
        Poly(c.fill);
        Line();
        EXPECT_EQ(CQoConverter::TranslateHatching(ctrl, no, c.flags), 1);
        EXPECT_EQ(Order(), c.converted ? "LHL" : "LPL");
        if (!c.converted) continue;
        ASSERT_EQ(g_log.built.size(), 1u);
        const QoHatchParam& p = g_log.built[0];
        EXPECT_EQ(p.Type, 0u);
        EXPECT_EQ(p.Layer, 4u);
        EXPECT_EQ(p.Fill.Type, c.fill >> 12);
        // Without a fill colour of its own the fill takes the line's colour.
        EXPECT_EQ(p.Fill.Attr.ColorNo, (c.fill & 0xFFF) != 0 ? c.fill & 0xFFF : 9);
        EXPECT_EQ(p.Fill.Attr.Pen, 2);
        EXPECT_EQ(g_log.boundaries[0].Style, 3);
    }
}

TEST_F(HatchingTranslation, PatternFillsTurnIntoLinesWhenAsked) {
    Poly(0x2005);
    Poly(0x0005);
    EXPECT_EQ(CQoConverter::TranslateHatching(ctrl, -1, 0x11), 1);
    ASSERT_EQ(g_log.built.size(), 2u);
    EXPECT_EQ(g_log.fill2Line, 1);  // a plain fill stays a fill
    EXPECT_EQ(Order(), "HH");
}

TEST_F(HatchingTranslation, CircleWithoutItsAreaBitStays) {
    const DtArc open{{0, 0}, 2, 0, 360, kDtFull};
    const DtArc filled{{5, 0}, 2, 0, 360, kDtFull | kDtArea};
    const LinAttr attr{1, 3, 1, 0, 0, 0x1007};
    ctrl->Write(no, 1, open, attr);
    ctrl->Write(no, 1, filled, attr);
    Poly(0x2005, false);  // closed, but not an area
    EXPECT_EQ(CQoConverter::TranslateHatching(ctrl, no, 0x1), 1);
    EXPECT_EQ(Order(), "AHP");
}

TEST_F(HatchingTranslation, AChildOfAGroupStaysAtItsPlaceInTheGroup) {
    std::uint32_t group = 0;
    const int depth = ctrl->WriteNodeBegin(no, "BaseModule::Group::G", 0, &group);
    ASSERT_GT(depth, 0);
    Line();
    const long poly = Poly(0x2005);
    Line();
    ctrl->NodeEnd(no, depth);
    Line();
    EXPECT_EQ(CQoConverter::TranslateHatching(ctrl, no, 0x1), 1);
    EXPECT_EQ(Order(), "GL");
    CQoDtbRecord node;
    ASSERT_GE(ctrl->Read(no, group, &node), 0);
    std::string children;
    for (std::uint32_t n = node.GetLinkChild(); n != 0;) {
        CQoDtbRecord child;
        ASSERT_GE(ctrl->Read(no, n, &child), 0);
        if (!child.IsDelete()) children += Letter(child);
        n = child.GetLinkNext();
    }
    EXPECT_EQ(children, "LHL");
    CQoDtbRecord old;
    ctrl->Read(no, static_cast<std::uint32_t>(poly), &old);
    EXPECT_TRUE(old.IsDelete());
}

TEST_F(HatchingTranslation, AHatchingThatCannotBeBuiltStopsTheWalk) {
    Poly(0x2005);
    g_log.buildFails = true;
    EXPECT_EQ(CQoConverter::TranslateHatching(ctrl, no, 0x1), 0);
    EXPECT_EQ(Order(), "P");
}

TEST_F(HatchingTranslation, FillElem2HatchingRefusals) {
    CQoHatching* h = kHatchingDouble.Create();
    CQoDtbRecord rec;
    ASSERT_GE(ctrl->Read(no, static_cast<std::uint32_t>(Poly(0x0005)), &rec), 0);
    EXPECT_EQ(CQoConverter::FillElem2Hatching(rec, nullptr, 0x1), 0);
    EXPECT_EQ(CQoConverter::FillElem2Hatching(rec, h, 0x10), 0);
    EXPECT_EQ(CQoConverter::FillElem2Hatching(rec, h, 0x3), 0);
    EXPECT_EQ(CQoConverter::FillElem2Hatching(rec, h, 0x1), 1);
    EXPECT_EQ(Of(h)->boundaryOption, 1u);
    kHatchingDouble.Destroy(h);
}

// ---- Resolve ----

struct ResolveLog {
    int calls = 0;
    ArrangeParam param{};
    std::vector<std::string> keep;
    int packs = 0;
    std::uint32_t condition = 0;
} g_resolve;

const QoResolveCalls kResolveDouble{
    [](const ArrangeParam* p, CQoFig* fig, CQoDtb* dtb) {
        ++g_resolve.calls;
        g_resolve.param = *p;
        g_resolve.condition = dtb->GetCondition();
        if (const CStringList* names = CQoResolveKeepList::Find(p->ResolveKeep))
            for (POSITION pos = names->GetHeadPosition(); pos != nullptr;)
                g_resolve.keep.emplace_back(names->GetNext(pos).GetString());
        // The resolution writes the plain elements.
        CQoDtbCtrl* ctrl = fig->GetDtbCtrl();
        ctrl->Write(dtb->GetDtbNo(), 1, DtLine{{0, 0}, {2, 0}}, LinAttr{1, 1, 1, 0, 0, 0});
        return 1;
    },
    [](CQoFig*) {
        ++g_resolve.packs;
        return 1;
    },
};

struct Resolving : ::testing::Test {
    void SetUp() override {
        g_resolve = ResolveLog{};
        SetQoResolveCalls(&kResolveDouble);
    }
    void TearDown() override { SetQoResolveCalls(nullptr); }
    CQoFig fig;
};

TEST_F(Resolving, ResolvesTheActiveDatabaseWithANeutralParameter) {
    CStringList names;
    names.AddTail("CQoHatchingProc");
    CQoDtbCtrl* ctrl = fig.GetDtbCtrl();
    const int active = ctrl->GetActiveDtbNo();
    EXPECT_EQ(CQoConverter::Resolve(&fig, &names), 1);
    EXPECT_EQ(g_resolve.calls, 1);
    EXPECT_NE(g_resolve.condition & 0x2, 0u);
    EXPECT_NE(ctrl->GetCondition(active) & 0x2, 0u);  // it stays set
    EXPECT_EQ(g_resolve.param.Zoom.x, 1.0);
    EXPECT_EQ(g_resolve.param.Zoom.y, 1.0);
    EXPECT_EQ(g_resolve.param.Unit, fig.GetFigInt()->GetUnit());
    EXPECT_EQ(g_resolve.param.Angle, 0.0);
    EXPECT_EQ(g_resolve.keep, (std::vector<std::string>{"CQoHatchingProc"}));
    EXPECT_EQ(g_resolve.packs, 1);
    EXPECT_EQ(ctrl->GetRecordCount(active), 1);
}

TEST_F(Resolving, ATableWithoutAResolutionLeavesTheFigure) {
    const QoResolveCalls none{nullptr, nullptr};
    SetQoResolveCalls(&none);
    const int active = fig.GetDtbCtrl()->GetActiveDtbNo();
    EXPECT_EQ(CQoConverter::Resolve(&fig, nullptr), 0);
    EXPECT_EQ(fig.GetDtbCtrl()->GetCondition(active) & 0x2, 0u);
}

TEST_F(Resolving, WithoutDatabasesNothingIsResolved) {
    EXPECT_EQ(CQoConverter::Resolve(nullptr, nullptr), 0);
    fig.GetDtbCtrl()->Destroy(kStandardDtbName);
    const int before = CQoFig::m_lstFig.GetCount();
    EXPECT_EQ(CQoConverter::ResolveCopy(&fig, nullptr), nullptr);
    EXPECT_EQ(CQoFig::m_lstFig.GetCount(), before);  // no duplicate left behind
    EXPECT_EQ(g_resolve.calls, 0);
}

TEST_F(Resolving, ResolveCopyLeavesTheFigureAlone) {
    const int active = fig.GetDtbCtrl()->GetActiveDtbNo();
    CQoFig* copy = CQoConverter::ResolveCopy(&fig, nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(fig.GetDtbCtrl()->GetRecordCount(active), 0);
    EXPECT_EQ(fig.GetDtbCtrl()->GetCondition(active) & 0x2, 0u);
    EXPECT_EQ(copy->GetDtbCtrl()->GetRecordCount(copy->GetDtbCtrl()->GetActiveDtbNo()), 1);
    delete copy;
}

}  // namespace

namespace {

// Without a table installed the edit processes resolve: a curve node becomes the plain
// polyline it stands for.
struct ResolvingWithTheEditProcesses : ::testing::Test {
    void SetUp() override {
        SetQoResolveCalls(nullptr);
        CQoDtbCtrl* ctrl = fig.GetDtbCtrl();
        active = ctrl->GetActiveDtbNo();
        const DPoint three[] = {{0, 0}, {10, 10}, {20, 0}};
        CQoCurveRec curve;
        curve.SetCurveAttr(3, three, 0, 0, 1.0);
        ASSERT_GT(curve.MakePolyline(), 3);
        points = curve.GetPolyLineCount();
        const LinAttr attr{1, 2, 0, 0, 0, 0};
        curve.SetLineAttr(&attr);
        node = ctrl->Write(active, curve);
        ASSERT_GT(node, 0);
    }
    // The active database holds one live record: a plain polyline of the curve's points.
    static void ExpectPlainPolyline(CQoFig& f, int points) {
        CQoDtbCtrl* ctrl = f.GetDtbCtrl();
        const int no = ctrl->GetActiveDtbNo();
        int live = 0;
        for (int n = 1; n <= ctrl->GetRecordCount(no); ++n) {
            CQoDtbRecord rec;
            if (ctrl->Read(no, static_cast<std::uint32_t>(n), &rec) < 0) continue;  // deleted
            ++live;
            EXPECT_EQ(rec.GetEtype(), kEtypePolyLine);
            EXPECT_EQ(rec.GetCondition() & 0x80000040u, 0u);  // no longer a node with a process
            EXPECT_EQ(rec.GetPolyLineCount(), points);
        }
        EXPECT_EQ(live, 1);
    }
    CQoFig fig;
    int active = 0;
    long node = 0;
    int points = 0;
};

TEST_F(ResolvingWithTheEditProcesses, ResolveTurnsTheNodeIntoItsPlainRecord) {
    EXPECT_EQ(CQoConverter::Resolve(&fig, nullptr), 1);
    EXPECT_NE(fig.GetDtbCtrl()->GetCondition(active) & 0x2, 0u);
    ExpectPlainPolyline(fig, points);
}

TEST_F(ResolvingWithTheEditProcesses, ResolveCopyResolvesOnlyTheCopy) {
    std::unique_ptr<CQoFig> copy(CQoConverter::ResolveCopy(&fig, nullptr));
    ASSERT_NE(copy, nullptr);
    ExpectPlainPolyline(*copy, points);
    CQoCurveRec original;
    ASSERT_GE(fig.GetDtbCtrl()->Read(active, static_cast<std::uint32_t>(node), &original), 0);
    EXPECT_EQ(original.IsCurveRec(), 1);
}

TEST_F(ResolvingWithTheEditProcesses, ResolvePacksTheArrangeDatabaseOnlyWhereThereIsOne) {
    EXPECT_EQ(CQoConverter::Resolve(&fig, nullptr), 1);
    EXPECT_EQ(fig.GetDtbCtrl()->IsExist(kArrangeDtbName), 0);  // none was made

    CQoFig placed;
    CQoArrangeCtrl arrange(&placed);
    const int no = arrange.GetDtbNo();
    _ArrangeExAttr a{};
    a.Zoom = {1, 1};
    ASSERT_NE(arrange.WriteBegin(no, 1, "U", 0, &a, nullptr), 0u);
    placed.GetDtbCtrl()->Write(no, 1, DtLine{{0, 0}, {1, 0}}, LinAttr{1, 2, 0, 0, 0, 0});
    arrange.WriteEnd(no);
    ASSERT_NE(arrange.Find("U"), 0u);
    EXPECT_EQ(CQoConverter::Resolve(&placed, nullptr), 1);
    EXPECT_EQ(arrange.Find("U"), 0u);  // no placement used it
}

}  // namespace
