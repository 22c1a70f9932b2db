/*
 * Runs the converters' resolution and hatching translation on real figures and databases, with the
 * hatching object or the node resolution replaced by doubles that are handed in through the
 * figure's services. The doubles write what they receive into two global logs, which the fixtures
 * clear before each test, and they write simple records so that the outcome can be read back from
 * the database. The translation tests compare the drawing order as a string of letters, one for
 * each live record. The last group uses the kernel's default services instead, so that a real
 * curve node is resolved from end to end.
 */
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
#include "cad/kernel/services/kernel_services.h"
#include "platform/mfc/list.h"

namespace {

// Nodes written under this name have to answer IsNodeTypeHat with nonzero, or Order would show
// them as "G" and not "H".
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
// Valid only for handles that came from HatchingDouble::Create, since the handle is really a
// TestHatching under another pointer type.
TestHatching* Of(CQoHatching* h) { return reinterpret_cast<TestHatching*>(h); }

// Global because the double's methods are const and the hatching is destroyed before a test can
// look at it. Entries follow the order of building, which runs from the last record to the first.
struct HatchLog {
    std::vector<QoHatchParam> built;
    std::vector<QoHatchAttr> boundaries;
    int fill2Line = 0;
    bool buildFails = false;
} g_log;

class HatchingDouble final : public Hatchings {
public:
    CQoHatching* Create() const override { return reinterpret_cast<CQoHatching*>(new TestHatching); }
    void Destroy(CQoHatching* h) const override { delete Of(h); }
    // Resets the parameter and the boundary along with the loops, so nothing of one record can
    // show up in the hatching built for the next.
    void RemoveLoop(CQoHatching* h, int, int) const override { *Of(h) = TestHatching{}; }
    int AddLoopArc(CQoHatching* h, const DtArc*) const override { return Loop(h, kEtypeArc); }
    int AddLoopEllipse(CQoHatching* h, const DtEllipse*) const override { return Loop(h, kEtypeEllipse); }
    int AddLoopPolyLine(CQoHatching* h, const DtPolyLine*) const override { return Loop(h, kEtypePolyLine); }
    // Counts a loop only if an element was added before, so GetLoopCount answers 0 for an empty
    // hatching and 1 otherwise, however many elements went in.
    int CloseLoop(CQoHatching* h) const override {
        Of(h)->closed = Of(h)->loopKinds.empty() ? 0 : 1;
        return 1;
    }
    int GetLoopCount(const CQoHatching* h, int) const override {
        return reinterpret_cast<const TestHatching*>(h)->closed;
    }
    int SetParam(CQoHatching* h, const QoHatchParam* p) const override {
        Of(h)->param = *p;
        return 1;
    }
    int SetLoopAttr(CQoHatching* h, int, const QoHatchAttr* a, unsigned option) const override {
        Of(h)->boundary = *a;
        Of(h)->boundaryOption = option;
        return 1;
    }
    // The simulated failure returns before anything is logged or written. On success the number of
    // a real node goes back, which the translation then moves to the element's place.
    long Build(CQoHatching* h, CQoDtbCtrl* ctrl, int dtbNo) const override {
        if (g_log.buildFails) return 0;
        g_log.built.push_back(Of(h)->param);
        g_log.boundaries.push_back(Of(h)->boundary);
        return ctrl->WriteNode(dtbNo, static_cast<int>(Of(h)->param.Layer), kHatchNode, 0);
    }
    // Changes nothing but the kind, from 0 to 1, and counts the call; that is enough to tell which
    // fills were sent through the conversion.
    int Fill2Line(const QoHatchParam* in, QoHatchParam* out) const override {
        ++g_log.fill2Line;
        *out = *in;
        out->Type = 1;
        return 1;
    }
    // With null here, hatching nodes already in the database pass through the translation
    // unchanged.
    QoHatchInfoHead* GetInfo(const CQoDtbRecord*, int) const override { return nullptr; }
    long Resolve(const CQoHatching*, CQoDtbCtrl*, int, const ArrangeParam*, int) const override { return -1; }

private:
    static int Loop(CQoHatching* h, int kind) {
        Of(h)->loopKinds.push_back(kind);
        return 1;
    }
};

// The kernel's services with the hatching double.
class HatchingServices final : public KernelServices {
public:
    const Hatchings& GetHatchings() const override { return hatchings; }
    HatchingDouble hatchings;
};

// Works on the standard database of a fresh figure. The controller belongs to the figure and is
// only borrowed.
struct HatchingTranslation : ::testing::Test {
    void SetUp() override {
        g_log = HatchLog{};
        ctrl = fig.GetDtbCtrl();
        no = ctrl->FindName(kStandardDtbName);
    }
    // Writes a 4 by 3 rectangle on layer 4 with pen 2, line colour 9 and style 3, the values
    // expected later in the hatching and its boundary. With closedArea false the outline is still
    // closed but lacks the area bit. Returns the record number.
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
            // Children of a node are left out here, so a group counts as one letter whatever it
            // holds.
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
    // Declared ahead of the figure, so it is built before the figure and destroyed after it; the
    // figure reaches the hatching double through it.
    HatchingServices services;
    CQoFig fig{-1, services};
    CQoDtbCtrl* ctrl = nullptr;
    int no = -1;
};

// With no flags the records are not even read, and a missing controller counts as nothing to do
// rather than as a failure.
TEST_F(HatchingTranslation, NoFlagsNothingToDo) {
    Poly(0x2005);
    EXPECT_EQ(CQoConverter::TranslateHatching(ctrl, no, 0), 1);
    EXPECT_EQ(Order(), "P");
    EXPECT_EQ(CQoConverter::TranslateHatching(nullptr, no, 1), 1);
}

// The only refusal is 0x0005 with flags 0x3: its style is 0 and the second bit asks for patterns
// only. Fill 0x0000 is still converted under 0x1, because the polyline's area bit decides and not
// the fill number.
TEST_F(HatchingTranslation, FilledClosedPolylineBecomesAHatchingInPlace) {
    struct Case {
        std::uint16_t fill;
        unsigned long flags;
        bool converted;
    };
    for (const Case& c : {Case{0x2005, 0x1, true}, Case{0x2005, 0x3, true}, Case{0x0005, 0x1, true},
                          Case{0x0005, 0x3, false}, Case{0x0000, 0x1, true}}) {
        // The flags used here stay below 16, so the trace number is different for each case: fill
        // 0x2005 with flags 0x1 shows as 0x20051, printed in decimal.
        SCOPED_TRACE(c.fill * 16 + c.flags);
        // The cases share one fixture and SetUp does not run between them, so the database and the
        // log are emptied by hand.
        ctrl->DeleteAll(no);
        ctrl->Pack(no);
        g_log = HatchLog{};
        // The lines on both sides make the position visible: a hatching left at the end of the
        // order would read "LLH".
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

// Flags 0x11 join the conversion of elements with that into lines, and -1 sends the call through
// the walk over the databases. Fill 0x2005 has style 2 and goes through Fill2Line; 0x0005 has
// style 0 and does not.
TEST_F(HatchingTranslation, PatternFillsTurnIntoLinesWhenAsked) {
    Poly(0x2005);
    Poly(0x0005);
    EXPECT_EQ(CQoConverter::TranslateHatching(ctrl, -1, 0x11), 1);
    ASSERT_EQ(g_log.built.size(), 2u);
    EXPECT_EQ(g_log.fill2Line, 1);  // a plain fill stays a fill
    EXPECT_EQ(Order(), "HH");
}

// Geometry alone does not make a fill. Both circles are full and carry fill 0x1007, but only the
// second has the area bit; the polyline is closed and stays for the same reason.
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

// Covers the branch for elements with a father, where the new node is linked in among the children
// instead of being moved in the drawing order.
TEST_F(HatchingTranslation, AChildOfAGroupStaysAtItsPlaceInTheGroup) {
    std::uint32_t group = 0;
    // Records written from here until NodeEnd become children of the group; the line written after
    // it is at the top level again, which gives "GL".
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
    // Follows the sibling links up to number 0. A deleted child that is still linked adds no
    // letter, but its link is followed.
    for (std::uint32_t n = node.GetLinkChild(); n != 0;) {
        CQoDtbRecord child;
        ASSERT_GE(ctrl->Read(no, n, &child), 0);
        if (!child.IsDelete()) children += Letter(child);
        n = child.GetLinkNext();
    }
    EXPECT_EQ(children, "LHL");
    CQoDtbRecord old;
    // The answer of Read is not checked, since the record is expected to be deleted and only its
    // mark matters.
    ctrl->Read(no, static_cast<std::uint32_t>(poly), &old);
    EXPECT_TRUE(old.IsDelete());
}

// Build answers 0, the record handler turns that into -2 and the translation into 0. The polyline
// survives because it is deleted only after a successful build.
TEST_F(HatchingTranslation, AHatchingThatCannotBeBuiltStopsTheWalk) {
    Poly(0x2005);
    g_log.buildFails = true;
    EXPECT_EQ(CQoConverter::TranslateHatching(ctrl, no, 0x1), 0);
    EXPECT_EQ(Order(), "P");
}

// The refusals in turn: no hatching, flags without the element bit, and a fill of style 0 when
// only patterns are wanted. The same record and hatching then succeed with 0x1, which shows that
// the refusals came from the arguments.
TEST_F(HatchingTranslation, FillElem2HatchingRefusals) {
    CQoHatching* h = services.hatchings.Create();
    CQoDtbRecord rec;
    ASSERT_GE(ctrl->Read(no, static_cast<std::uint32_t>(Poly(0x0005)), &rec), 0);
    EXPECT_EQ(CQoConverter::FillElem2Hatching(rec, nullptr, 0x1), 0);
    EXPECT_EQ(CQoConverter::FillElem2Hatching(rec, h, 0x10), 0);
    EXPECT_EQ(CQoConverter::FillElem2Hatching(rec, h, 0x3), 0);
    EXPECT_EQ(CQoConverter::FillElem2Hatching(rec, h, 0x1), 1);
    EXPECT_EQ(Of(h)->boundaryOption, 1u);
    services.hatchings.Destroy(h);
}

// ---- Resolve ----

struct ResolveLog {
    int calls = 0;
    ArrangeParam param{};
    std::vector<std::string> keep;
    int packs = 0;
    // Taken from the database during the call, which proves that the mark is set before the
    // resolution starts and not just by the end.
    std::uint32_t condition = 0;
} g_resolve;

class ResolutionDouble final : public NodeResolution {
public:
    // Parameter and kept names are copied during the call, because both belong to Resolve and are
    // gone once it returns.
    int ResolveNodes(const ArrangeParam* p, CQoFig* fig, CQoDtb* dtb) const override {
        ++g_resolve.calls;
        g_resolve.param = *p;
        g_resolve.condition = dtb->GetCondition();
        if (const CStringList* names = CQoResolveKeepList::Find(p->ResolveKeep))
            for (POSITION pos = names->GetHeadPosition(); pos != nullptr;)
                g_resolve.keep.emplace_back(names->GetNext(pos).GetString());
        // The resolution writes the plain elements.
        CQoDtbCtrl* ctrl = fig->GetDtbCtrl();
        // This single line is the trace of a resolution: a database with one record was resolved,
        // one with none was not.
        ctrl->Write(dtb->GetDtbNo(), 1, DtLine{{0, 0}, {2, 0}}, LinAttr{1, 1, 1, 0, 0, 0});
        return 1;
    }
    int PackArrange(CQoFig*) const override {
        ++g_resolve.packs;
        return 1;
    }
};

// The kernel's services with the resolution double.
class ResolutionServices final : public KernelServices {
public:
    const NodeResolution& GetNodeResolution() const override { return resolution; }
    ResolutionDouble resolution;
};

struct Resolving : ::testing::Test {
    void SetUp() override { g_resolve = ResolveLog{}; }
    ResolutionServices services;
    CQoFig fig{-1, services};
};

// The record count of 1 at the end is the line written by the double, so the pack that follows the
// resolution must keep live records.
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

// With the standard database destroyed, the duplicate has none to resolve either. The figure count
// is taken after the destruction and compared after the call, to show that the duplicate was
// deleted again.
TEST_F(Resolving, WithoutDatabasesNothingIsResolved) {
    EXPECT_EQ(CQoConverter::Resolve(nullptr, nullptr), 0);
    fig.GetDtbCtrl()->Destroy(kStandardDtbName);
    const int before = CQoFig::m_lstFig.GetCount();
    EXPECT_EQ(CQoConverter::ResolveCopy(&fig, nullptr), nullptr);
    EXPECT_EQ(CQoFig::m_lstFig.GetCount(), before);  // no duplicate left behind
    EXPECT_EQ(g_resolve.calls, 0);
}

// Empty records and a clear mark on the original, against one record in the copy, show that the
// work went to the duplicate. The copy belongs to the test and is deleted by it.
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

// With the kernel's own services the edit processes resolve: a curve node becomes the
// plain polyline it stands for.
struct ResolvingWithTheEditProcesses : ::testing::Test {
    // Stores a curve through three points and remembers how many points its polyline has, more
    // than the three given, as the measure for the resolved record. A fatal failure here keeps the
    // test body from running.
    void SetUp() override {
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
        // The active number is asked of the figure passed in and not taken from the fixture, as
        // the helper also checks copies.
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
    CQoFig fig{-1, DefaultFigServices()};
    int active = 0;
    long node = 0;
    int points = 0;
};

TEST_F(ResolvingWithTheEditProcesses, ResolveTurnsTheNodeIntoItsPlainRecord) {
    EXPECT_EQ(CQoConverter::Resolve(&fig, nullptr), 1);
    EXPECT_NE(fig.GetDtbCtrl()->GetCondition(active) & 0x2, 0u);
    ExpectPlainPolyline(fig, points);
}

// The node is read back from the original by its old number and must still be a curve, while the
// copy holds the plain polyline.
TEST_F(ResolvingWithTheEditProcesses, ResolveCopyResolvesOnlyTheCopy) {
    std::unique_ptr<CQoFig> copy(CQoConverter::ResolveCopy(&fig, nullptr));
    ASSERT_NE(copy, nullptr);
    ExpectPlainPolyline(*copy, points);
    CQoCurveRec original;
    ASSERT_GE(fig.GetDtbCtrl()->Read(active, static_cast<std::uint32_t>(node), &original), 0);
    EXPECT_EQ(original.IsCurveRec(), 1);
}

// Two situations: a figure without an arrange database must not gain one through the packing, and
// in a figure that has one, an entry without a placement is dropped.
TEST_F(ResolvingWithTheEditProcesses, ResolvePacksTheArrangeDatabaseOnlyWhereThereIsOne) {
    EXPECT_EQ(CQoConverter::Resolve(&fig, nullptr), 1);
    EXPECT_EQ(fig.GetDtbCtrl()->IsExist(kArrangeDtbName), 0);  // none was made

    CQoFig placed{-1, DefaultFigServices()};
    CQoArrangeCtrl arrange(&placed);
    const int no = arrange.GetDtbNo();
    _ArrangeExAttr a{};
    a.Zoom = {1, 1};
    // The line written between WriteBegin and WriteEnd becomes the content of "U". Finding "U"
    // before the resolution makes sure that its absence afterwards comes from the packing and not
    // from a failed write.
    ASSERT_NE(arrange.WriteBegin(no, 1, "U", 0, &a, nullptr), 0u);
    placed.GetDtbCtrl()->Write(no, 1, DtLine{{0, 0}, {1, 0}}, LinAttr{1, 2, 0, 0, 0, 0});
    arrange.WriteEnd(no);
    ASSERT_NE(arrange.Find("U"), 0u);
    EXPECT_EQ(CQoConverter::Resolve(&placed, nullptr), 1);
    EXPECT_EQ(arrange.Find("U"), 0u);  // no placement used it
}

}  // namespace
