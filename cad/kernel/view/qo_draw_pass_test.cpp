// The drawing pass: opening on one view or every view and its nesting, the abort
// callback, lists of records, hidden databases, layer orders, type drawing, inactive
// layers and nodes whose entity process draws them.
#include <gtest/gtest.h>

#include <string>

#include "cad/kernel/dtb/qo_dtb_temp.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"
#include "cad/kernel/dtb/qo_sub_entity_proc.h"
#include "cad/kernel/view/qo_draw_testing.h"

namespace {

using cad::kernel::view::testing::RecordingFigure;
using cad::kernel::view::testing::RecordingView;

// A node process that draws its nodes itself (nothing), so their children stay undrawn.
class CTestDrawnNodeProc : public CQoEntityProc {
    VT_DECLARE_DYNCREATE(CTestDrawnNodeProc)

public:
    int DrawElem(CQoDtbRecord*, CQoViewCtrl*, int) override {
        ++calls;
        return 1;
    }
    static inline int calls = 0;
};
VT_IMPLEMENT_DYNCREATE(CTestDrawnNodeProc, CQoEntityProc)
const CQoEntityProcRuntime g_drawnNodeProc(VT_RUNTIME_CLASS(CTestDrawnNodeProc));

TEST(DrawPass, OpeningNestingAndClosing) {
    RecordingFigure f;
    auto* second = new RecordingView;
    CQoViewCtrl& v = f.fig.viewCtrl;
    ASSERT_EQ(v.Add(second, 1), 1);
    f.Line(10, 10, 20, 20);

    EXPECT_EQ(v.DrawEnd(), 0);
    EXPECT_EQ(v.DrawBegin(5, f.dc.dc, 0), 0);  // a DC for a view that does not exist
    f.view->calls.clear();  // what the write drew
    second->calls.clear();
    ASSERT_EQ(v.DrawBegin(-2, nullptr, 0), 1);  // every view
    EXPECT_EQ(v.Draw(-1, 0, -1), 1);
    EXPECT_EQ(v.DrawEnd(), 1);
    EXPECT_EQ(f.view->Count('L'), 1);
    EXPECT_EQ(second->Count('L'), 1);

    ASSERT_EQ(v.DrawBegin(5, nullptr, 0), 1);  // opens every view, but names none of them
    v.Draw(-1, 0, -1);
    EXPECT_EQ(v.DrawEnd(), 1);
    EXPECT_EQ(f.view->Count('L') + second->Count('L'), 2);

    f.view->calls.clear();  // what the writes drew
    ASSERT_EQ(v.DrawBegin(0, f.dc.dc, 0), 1);
    EXPECT_EQ(v.DrawBegin(0, f.dc.dc, 0), 1);
    EXPECT_EQ(v.DrawBegin(1, nullptr, 0), 0);
    EXPECT_EQ(v.DrawEnd(), 1);
    EXPECT_EQ(v.DrawGetView(), 0);  // still open
    EXPECT_EQ(v.DrawEnd(), 1);
    EXPECT_EQ(v.DrawEnd(), 0);
    EXPECT_EQ(v.DrawGetView(), -1);
}

// A view that shows more than the sheet culls nothing; with it in the pass no view culls,
// or records it shows would go missing.
TEST(DrawPass, EveryViewCullsOnlyWhenEachOfThemCan) {
    RecordingFigure f(DRect{{10, 10}, {190, 90}});  // cells 0 and 1
    auto* wide = new RecordingView;
    CQoViewCtrl& v = f.fig.viewCtrl;
    ASSERT_EQ(v.Add(wide, 1), 1);
    const RECT device{0, 0, 99, 99};
    const DRect beyond{{-100, -100}, {500, 500}};
    ASSERT_EQ(v.SetArea(1, &device, &beyond, &beyond, 0), 1);
    DtbRecord r{};
    r.Rec.Etype = kEtypeLine;
    r.Rec.LayNo = 0xFFFF;
    r.Rec.Segmap = 0x0010;  // cell (0, 1), outside the first view
    r.Kind.Line.Line = DtLine{{20, 120}, {30, 130}};
    f.view->calls.clear();  // what the writes drew
    ASSERT_EQ(v.DrawBegin(-2, nullptr, 0), 1);
    EXPECT_EQ(v.Draw(&r, 3, nullptr), 1);
    v.DrawEnd();
    EXPECT_EQ(wide->Count('L'), 1);
    // The first view alone culls it.
    f.view->calls.clear();  // what the writes drew
    ASSERT_EQ(v.DrawBegin(0, f.dc.dc, 0), 1);
    EXPECT_EQ(v.Draw(&r, 3, nullptr), 0);
    v.DrawEnd();
}

int g_abortAsked = 0;
int AbortAtOnce(CQoViewCtrl*, long value) {
    ++g_abortAsked;
    return static_cast<int>(value);
}

TEST(DrawPass, AbortStopsAfterAHundredRecordsAndStaysLatched) {
    RecordingFigure f;
    for (int i = 0; i < 250; ++i) f.Line(i, 0, i, 10);
    CQoViewCtrl& v = f.fig.viewCtrl;
    v.SetDrawAbortFunc(AbortAtOnce, 1);
    f.view->calls.clear();  // what the writes drew
    ASSERT_EQ(v.DrawBegin(0, f.dc.dc, 0), 1);
    v.Draw(-1, 0, -1);
    v.DrawEnd();
    EXPECT_EQ(f.view->Count('L'), 100);
    EXPECT_EQ(g_abortAsked, 1);
    EXPECT_EQ(v.IsDrawAbort(), 1);
    EXPECT_EQ(g_abortAsked, 1);
    // A new callback clears the latch; one that never says stop lets everything draw.
    v.SetDrawAbortFunc(AbortAtOnce, 0);
    EXPECT_EQ(v.IsDrawAbort(), 0);
    f.view->calls.clear();
    ASSERT_EQ(v.DrawBegin(0, f.dc.dc, 0), 1);
    v.Draw(-1, 0, -1);
    v.DrawEnd();
    EXPECT_EQ(f.view->Count('L'), 250);
}

TEST(DrawPass, ListsOfRecordsAndHiddenDatabases) {
    RecordingFigure f;
    for (int i = 1; i <= 10; ++i) f.Line(i, 0, i, 10);
    CQoViewCtrl& v = f.fig.viewCtrl;
    const int list[] = {5, 9, 0, 7};
    f.view->calls.clear();  // what the writes drew
    ASSERT_EQ(v.DrawBegin(0, f.dc.dc, 0), 1);
    EXPECT_EQ(v.Draw(f.fig.standard, list, 4, -1), 1);
    ASSERT_EQ(f.view->Count('L'), 2);
    EXPECT_DOUBLE_EQ(f.view->calls[0].x, 5.0);
    EXPECT_DOUBLE_EQ(f.view->calls[1].x, 9.0);
    // A negative count: the list ends at its first entry that is not positive.
    EXPECT_EQ(v.Draw(f.fig.standard, list, -1, -1), 1);
    ASSERT_EQ(f.view->Count('L'), 4);
    EXPECT_DOUBLE_EQ(f.view->calls[2].x, 5.0);
    EXPECT_DOUBLE_EQ(f.view->calls[3].x, 9.0);
    f.view->calls.erase(f.view->calls.begin() + 2, f.view->calls.end());

    f.fig.dtbCtrl.GetPtr(f.fig.standard)->SetColorNo(-2);
    EXPECT_EQ(v.Draw(f.fig.standard, 0, -1), 0);
    EXPECT_EQ(f.view->Count('L'), 2);
    EXPECT_EQ(v.Draw(f.fig.standard, 0, 3), 1);
    EXPECT_EQ(f.view->Count('L'), 12);
    EXPECT_EQ(f.view->calls.back().colour & 0xFF, 3);
    v.DrawEnd();
}

// Without a view a record drawn by number answers as with one (1 when it reads, 0 when
// not); a view added afterwards gets what is drawn.
TEST(DrawPass, RecordsDrawnWhileTheFigureHasNoView) {
    RecordingFigure f;
    const long first = f.Line(1, 0, 1, 10);
    CQoViewCtrl& v = f.fig.viewCtrl;
    ASSERT_EQ(v.Remove(-1), 1);
    f.view = nullptr;
    EXPECT_EQ(v.Draw(f.fig.standard, static_cast<int>(first), -1), 1);
    EXPECT_EQ(v.Draw(f.fig.standard, static_cast<int>(first) + 5, -1), 0);
    const long second = f.Line(2, 0, 2, 10);  // written and redrawn on no view
    auto* view = new RecordingView;
    ASSERT_EQ(v.Add(view, 0), 0);
    const RECT device{0, 0, f.dc.width - 1, f.dc.height - 1};
    const DRect shown{{0, 0}, {400, 400}};
    v.SetArea(0, &device, &shown, &shown, 0);
    view->calls.clear();
    EXPECT_EQ(v.Draw(f.fig.standard, static_cast<int>(second), -1), 1);
    ASSERT_EQ(view->Count('L'), 1);
    EXPECT_DOUBLE_EQ(view->calls[0].x, 2.0);
}

// An overlay draws the base records it shows in its own colour.
TEST(DrawPass, AnOverlayDrawsItself) {
    RecordingFigure f;
    for (int i = 1; i <= 3; ++i) f.Line(i, 0, i, 10);
    CQoDtbCtrl& d = f.fig.dtbCtrl;
    auto* overlay = new CQoDtbTemp("WORK DTB 0");
    overlay->SetCondition(0x106);
    const int no = d.Add(overlay);
    ASSERT_GE(no, 0);
    overlay->SetColorNo(5);
    d.LoopRead(f.fig.standard, kLoopTopLevel | kLoopFullRead, CQoDtbTemp::ElemCopyFunc,
               reinterpret_cast<long>(overlay), 1);
    CQoViewCtrl& v = f.fig.viewCtrl;
    f.view->calls.clear();  // what the writes drew
    ASSERT_EQ(v.DrawBegin(0, f.dc.dc, 0), 1);
    EXPECT_EQ(v.Draw(no, 0, -1), 1);
    v.DrawEnd();
    ASSERT_EQ(f.view->Count('L'), 3);
    for (const auto& c : f.view->calls) EXPECT_EQ(c.colour & 0xFF, 5);
}

TEST(DrawPass, LayersInFilteringOrder) {
    RecordingFigure f;
    f.AddLayer(1, "A");
    f.AddLayer(2, "B");
    for (int i = 0; i < 6; ++i) f.Line(i, 0, i, 10, i % 2 == 0 ? 1 : 2);
    f.fig.figInt.RefFigCtrl()->Status |= 0x2;  // layers in filtering order
    CQoViewCtrl& v = f.fig.viewCtrl;
    f.view->calls.clear();  // what the writes drew
    ASSERT_EQ(v.DrawBegin(0, f.dc.dc, 0), 1);
    v.Draw(-1, 0, -1);
    v.DrawEnd();
    ASSERT_EQ(f.view->Count('L'), 6);
    std::string xs;
    for (const auto& c : f.view->calls) xs += static_cast<char>('0' + static_cast<int>(c.x));
    EXPECT_EQ(xs, "024135");
    EXPECT_EQ(f.fig.layerCtrl.GetVisibleLockLayer(), -1);

    f.fig.figInt.RefFigCtrl()->Status = (f.fig.figInt.RefFigCtrl()->Status & ~0x2u) | 0x4u;
    f.view->calls.clear();
    ASSERT_EQ(v.DrawBegin(0, f.dc.dc, 0), 1);
    v.Draw(-1, 0, -1);
    v.DrawEnd();
    xs.clear();
    for (const auto& c : f.view->calls) xs += static_cast<char>('0' + static_cast<int>(c.x));
    EXPECT_EQ(xs, "135024");
}

TEST(DrawPass, TypeDrawingColoursByKindAndByNodeKind) {
    RecordingFigure f;
    CQoDtbCtrl& d = f.fig.dtbCtrl;
    LinAttr attr{};
    f.Line(0, 0, 10, 10);
    d.Write(f.fig.standard, -1, DtArc{{50, 50}, 10, 0, 90, 0}, attr);
    d.WriteNodeBegin(f.fig.standard, -1, "BaseModule::Group::g", 0);
    f.Line(20, 20, 30, 30);
    d.WriteNodeEnd(f.fig.standard, -1);

    int colours[16] = {};
    for (int i = 0; i < 16; ++i) colours[i] = 20 + i;
    CQoViewCtrl& v = f.fig.viewCtrl;
    v.TypeDrawBegin(1, colours);
    f.view->calls.clear();  // what the writes drew
    ASSERT_EQ(v.DrawBegin(0, f.dc.dc, 0), 1);
    v.Draw(-1, 0, -1);
    v.DrawEnd();
    ASSERT_EQ(f.view->calls.size(), 3u);
    EXPECT_EQ(f.view->calls[0].colour & 0xFF, 21);  // line
    EXPECT_EQ(f.view->calls[1].colour & 0xFF, 22);  // arc
    EXPECT_EQ(f.view->calls[2].colour & 0xFF, 21);  // the group's line, by its own kind

    colours[1] = 31;  // group nodes
    colours[2] = -1;  // dimension nodes draw nothing
    v.TypeDrawBegin(2, colours);
    f.view->calls.clear();
    ASSERT_EQ(v.DrawBegin(0, f.dc.dc, 0), 1);
    v.Draw(-1, 0, -1);
    v.DrawEnd();
    v.TypeDrawEnd();
    ASSERT_EQ(f.view->calls.size(), 3u);
    EXPECT_EQ(f.view->calls[0].colour & 0xFF, 20);  // every primitive: index 0
    EXPECT_EQ(f.view->calls[1].colour & 0xFF, 20);
    EXPECT_EQ(f.view->calls[2].colour & 0xFF, 31);  // the group's line in the group's colour
}

TEST(DrawPass, InactiveLayersInSystemColourTen) {
    RecordingFigure f;
    f.AddLayer(1, "active");
    f.AddLayer(2, "inactive", 1);
    f.fig.layerCtrl.SetActive(1);
    f.Line(0, 0, 10, 10, 1);
    f.Line(0, 0, 10, 10, 2);
    f.fig.figInt.RefDrawInfo()->DrawMask |= 0x10;
    f.fig.figInt.RefColorInfo()->SysPen[10].SysPenIndex = 9;
    CQoViewCtrl& v = f.fig.viewCtrl;
    f.view->calls.clear();  // what the writes drew
    ASSERT_EQ(v.DrawBegin(0, f.dc.dc, 0), 1);
    v.Draw(-1, 0, -1);
    v.DrawEnd();
    ASSERT_EQ(f.view->calls.size(), 2u);
    EXPECT_EQ(f.view->calls[0].colour & 0xFF, 1);  // the record's own colour field 2: colour 1
    EXPECT_EQ(f.view->calls[1].colour & 0xFF, 9);
}

TEST(DrawPass, ANodeDrawnByItsProcessHasNoChildrenDrawn) {
    RecordingFigure f;
    CQoDtbCtrl& d = f.fig.dtbCtrl;
    const std::int32_t data = 1;
    d.WriteNodeBegin(f.fig.standard, -1, "BaseModule::Group::p", kElemEntityProc, nullptr, "CTestDrawnNodeProc",
                     &data, sizeof data);
    f.Line(20, 20, 30, 30);
    d.WriteNodeEnd(f.fig.standard, -1);
    d.WriteNodeBegin(f.fig.standard, -1, "BaseModule::Group::q", 0);
    f.Line(40, 40, 50, 50);
    d.WriteNodeEnd(f.fig.standard, -1);
    CQoViewCtrl& v = f.fig.viewCtrl;
    f.view->calls.clear();  // what the writes drew
    CTestDrawnNodeProc::calls = 0;
    ASSERT_EQ(v.DrawBegin(0, f.dc.dc, 0), 1);
    v.Draw(-1, 0, -1);
    v.DrawEnd();
    EXPECT_EQ(CTestDrawnNodeProc::calls, 1);
    ASSERT_EQ(f.view->Count('L'), 1);
    EXPECT_DOUBLE_EQ(f.view->calls[0].x, 40.0);
}

}  // namespace
