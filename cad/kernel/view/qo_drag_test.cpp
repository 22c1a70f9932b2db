// The drag feedback: passes broken by mouse movement and their matching erase, the set
// cleared by a scaling drag, uninterrupted passes, and the XOR image a repaint brings
// back. VT_UPDATE_GOLDEN=1 writes the images anew.
#include "cad/kernel/search/qo_sch.h"
#include "cad/kernel/view/qo_drag.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_entity_proc_base.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"
#include "cad/kernel/dtb/qo_work_dtb.h"
#include "cad/kernel/elem/qo_elem_array.h"
#include "cad/kernel/view/golden_image_testing.h"
#include "cad/kernel/view/qo_view_ctrl_testing.h"
#include "platform/gdi/recording.h"
#include "platform/gdi/surface.h"
#include "platform/win/system/input_state.h"

// A process that draws its records as a single point at the (moved) line's start.
class CTestDragProc : public CQoEntityProc {
    VT_DECLARE_DYNCREATE(CTestDragProc)

public:
    int DrawElem(CQoDtbRecord* rec, CQoViewCtrl* ctrl, int) override {
        const DtLine& l = rec->GetDtbRecordPtr()->Kind.Line.Line;
        const DPoint p = l.Start;
        return ctrl->Draw(&p, 1, -1, 0);
    }
};
VT_IMPLEMENT_DYNCREATE(CTestDragProc, CQoEntityProc)
static CQoEntityProcRuntime g_dragProc(VT_RUNTIME_CLASS(CTestDragProc));

namespace {

using platform::gdi::Surface;

constexpr int kW = 200, kH = 150;

// A view that counts the lines it draws and moves the mouse once a given number is
// reached, as a user does in the middle of a long pass.
class CCountingView : public CQoView {
public:
    CCountingView() : CQoView(DefaultFigServices().GetViewImages()) {}
    int DrawLine(double x1, double y1, double x2, double y2, int colour, int style,
                 int width) override {
        if (++lines == moveAt) platform::win::SetCursorPosition(40, 40);
        return CQoView::DrawLine(x1, y1, x2, y2, colour, style, width);
    }
    int lines = 0;
    int moveAt = -1;
};

struct DragScene {
    CTestViewFig fig;
    Surface surface{kW, kH, 32, true};
    HWND window = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x4712));
    CCountingView* view = new CCountingView;

    DragScene() {
        platform::win::ResetInputState();
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) surface.Set(x, y, 0xFFFFFF);
        platform::gdi::RegisterWindowSurface(window, &surface);
        const RECT dev{0, 0, kW - 1, kH - 1};
        const DRect area{{0, 0}, {kW - 1.0, kH - 1.0}};
        view->SetArea(&dev, &area, &area, 0);
        view->SetWindow(window);
        fig.views.Add(view, 0);
        CQoLayer layer;
        layer.SetName("0");
        fig.layers.Add(layer, 0);
    }
    ~DragScene() {
        platform::gdi::UnregisterWindowSurface(window);
        platform::win::ResetInputState();
    }
    std::vector<unsigned char> Bytes() const {
        return {surface.Bits(), surface.Bits() + surface.ByteSize()};
    }
};

// n short horizontal lines stacked from the base point upwards.
void AddLines(CQoElemArray* elems, int n) {
    for (int i = 0; i < n; ++i) {
        const DtLine line{{10.0 + i % 7, 10.0 + i % 100}, {30.0 + i % 7, 10.0 + i % 100}};
        elems->AddDt(&line, 0);
    }
}

TEST(Drag, EraseAfterABrokenPassDrawsExactlyAsMuchAndRestoresTheWindow) {
    DragScene s;
    const auto blank = s.Bytes();
    CQoElemArray elems;
    AddLines(&elems, 1000);
    CQoDrag drag;
    const DPoint base{10, 10};
    drag.SetPrll(nullptr, &base, 0, 0, 0);
    drag.SetElem(&elems, 0);
    // The mouse moves between the first and the second check.
    s.view->moveAt = 300;
    DPoint cursor{50, 20};
    ASSERT_EQ(drag.Disp(&s.fig, 0, -1, &cursor, 0), 1);
    EXPECT_EQ(drag.GetDrawCount(), 500);
    EXPECT_EQ(s.view->lines, 500);
    EXPECT_NE(s.Bytes(), blank);
    // A second drawing pass while the image is shown draws nothing.
    EXPECT_EQ(drag.Disp(&s.fig, 0, -1, &cursor, 0), 0);
    EXPECT_EQ(s.view->lines, 500);

    s.view->lines = 0;
    ASSERT_EQ(drag.Erase(), 1);
    EXPECT_EQ(s.view->lines, 500);
    EXPECT_EQ(s.Bytes(), blank);
    // Nothing shown: a second erase does nothing.
    EXPECT_EQ(drag.Erase(), 0);
}

TEST(Drag, PassesAreWholeWithoutMovementOrWithTheNoBreakMode) {
    for (const bool noBreak : {false, true}) {
        DragScene s;
        CQoElemArray elems;
        AddLines(&elems, 600);
        CQoDrag drag;
        const DPoint base{10, 10};
        drag.SetPrll(nullptr, &base, 0, 0, 0);
        drag.SetElem(&elems, 0);
        if (noBreak) {
            drag.SetMode(drag.GetMode() | CQoDrag::kModeNoBreak);
            s.view->moveAt = 10;
        }
        DPoint cursor{40, 12};
        ASSERT_EQ(drag.Disp(&s.fig, 0, -1, &cursor, 0), 1) << noBreak;
        EXPECT_EQ(drag.GetDrawCount(), 600) << noBreak;
    }
}

TEST(Drag, ScalingAfterTheSetLeavesNoSet) {
    DragScene s;
    CQoElemArray elems;
    AddLines(&elems, 3);
    CQoDrag drag;
    drag.SetElem(&elems, 0);
    const DRect rect{{10, 10}, {30, 30}};
    drag.SetZoom(nullptr, &rect, 0, 0, 0, 0);
    DPoint cursor{50, 50};
    EXPECT_EQ(drag.Disp(&s.fig, 0, -1, &cursor, 0), 0);
    EXPECT_EQ(s.view->lines, 0);
    // Given again after the rectangle, the set is drawn.
    drag.SetElem(&elems, 0);
    EXPECT_EQ(drag.Disp(&s.fig, 0, -1, &cursor, 0), 1);
    EXPECT_EQ(drag.GetDrawCount(), 3);
}

TEST(Drag, MovedSetDrawsItsGoldenAndARepaintBringsItBack) {
    DragScene s;
    const auto blank = s.Bytes();
    CQoElemArray elems;
    const DtLine line{{10, 10}, {60, 30}};
    const DRect box{{10, 40}, {50, 70}};
    DtArc arc{};
    arc.Center = {30, 30};
    arc.R = 15;
    arc.As = 0;
    arc.Ae = 180;
    elems.AddDt(&line, 0);
    elems.AddDt(&box, 0);
    elems.AddDt(&arc, 0);
    CQoDrag drag;
    const DPoint base{10, 10};
    drag.SetPrll(nullptr, &base, 0, 0, 0);
    drag.SetElem(&elems, 0);
    DPoint cursor{90, 50};
    ASSERT_EQ(drag.Disp(&s.fig, 0, -1, &cursor, 0), 1);
    EXPECT_EQ(cursor.x, 90);
    EXPECT_EQ(cursor.y, 50);
    cad::kernel::view::testing::ExpectMatchesGolden(s.surface.Bits(), kW, kH, "drag_move");
    const auto shown = s.Bytes();

    // The window was repainted blank: the redraw puts the same image back.
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) s.surface.Set(x, y, 0xFFFFFF);
    ASSERT_EQ(drag.Draw(), 1);
    EXPECT_EQ(s.Bytes(), shown);
    drag.Erase();
    EXPECT_EQ(s.Bytes(), blank);
}

// The records of a figure without a view of its own, dragged over another figure's
// window: the image equals the same elements dragged in that figure, and the erase
// takes it away.
TEST(Drag, RecordsOfOneFigureShowInAnothersView) {
    // The source drawn in twice the target's unit arrives twice as large about the base.
    for (const double unit : {1.0, 2.0}) {
        SCOPED_TRACE(unit);
        CTestViewFig source;
        source.figInt.SetUnit(unit, 0, nullptr);
        const DPoint base{10, 10};
        CQoLayer layer;
        layer.SetName("0");
        source.layers.Add(layer, 0);
        ASSERT_GE(source.dtbs.Add(new CQoDtb("STANDARD DTB")), 0);
        const DtLine lines[] = {{{10, 10}, {60, 30}}, {{10, 40}, {40, 80}}};
        const LinAttr attr{};
        for (const DtLine& l : lines) ASSERT_GT(source.dtbs.Write(0, 0, l, attr), 0);

        DragScene s;
        const auto blank = s.Bytes();
        CQoElemArray elems;
        for (const DtLine& l : lines) {
            const DtLine scaled{
                {base.x + (l.Start.x - base.x) * unit, base.y + (l.Start.y - base.y) * unit},
                {base.x + (l.End.x - base.x) * unit, base.y + (l.End.y - base.y) * unit}};
            elems.AddDt(&scaled, 0);
        }
        std::vector<unsigned char> expected;
        {
            CQoDrag drag;
            drag.SetPrll(nullptr, &base, 0, 0, 0);
            drag.SetElem(&elems, 0);
            DPoint cursor{100, 50};
            ASSERT_EQ(drag.Disp(&s.fig, 0, -1, &cursor, 0), 1);
            expected = s.Bytes();
            drag.Erase();
        }
        ASSERT_NE(expected, blank);

        CQoDrag drag;
        drag.SetPrll(nullptr, &base, 0, 0, 0);
        drag.SetElem(&source, source.dtbs.GetPtr(0), nullptr, 0);
        DPoint cursor{100, 50};
        ASSERT_EQ(drag.Disp(&s.fig, 0, -1, &cursor, 0), 1);
        EXPECT_EQ(drag.GetDrawCount(), 2);
        EXPECT_EQ(drag.GetDispFig(), &s.fig);
        EXPECT_EQ(drag.GetFigSrc(), &source);
        EXPECT_EQ(s.Bytes(), expected);
        // The temporary view is gone again.
        EXPECT_EQ(source.views.GetCount(), 0);
        ASSERT_EQ(drag.Erase(), 1);
        EXPECT_EQ(s.Bytes(), blank);
    }
}

// A work set walked with the work flag is read record by record from its base links: the
// records it refers to are drawn as the database's own are.
TEST(Drag, AWorkSetDrawsTheRecordsItRefersTo) {
    DragScene s;
    ASSERT_GE(s.fig.dtbs.Add(new CQoDtb("STANDARD DTB")), 0);
    const DtLine lines[] = {{{10, 10}, {60, 30}}, {{10, 40}, {40, 80}}};
    const LinAttr attr{};
    std::vector<long> numbers;
    for (const DtLine& l : lines) {
        numbers.push_back(s.fig.dtbs.Write(0, 0, l, attr));
        ASSERT_GT(numbers.back(), 0);
    }
    const DPoint base{10, 10};
    DPoint cursor{100, 50};

    const auto blank = s.Bytes();
    std::vector<unsigned char> expected;
    {
        CQoDrag drag;
        drag.SetPrll(nullptr, &base, 0, 0, 0);
        drag.SetElem(&s.fig, s.fig.dtbs.GetPtr(0), nullptr, 0);
        ASSERT_EQ(drag.Disp(&s.fig, 0, -1, &cursor, 0), 1);
        expected = s.Bytes();
        drag.Erase();
    }
    ASSERT_NE(expected, blank);

    CQoWorkDtb work;
    ASSERT_GE(work.Open(&s.fig), 0);
    work.StopDisplay();  // the set itself is not shown: only the drag draws
    for (long n : numbers) ASSERT_GT(work.Write(0, static_cast<int>(n), 0), 0);
    CQoDrag drag;
    drag.SetPrll(nullptr, &base, 0, 0, 0);
    drag.SetElem(work, 1);
    ASSERT_EQ(drag.Disp(&s.fig, 0, -1, &cursor, 0), 1);
    EXPECT_EQ(drag.GetDrawCount(), 2);
    EXPECT_EQ(s.Bytes(), expected);
    drag.Erase();
    EXPECT_EQ(s.Bytes(), blank);
    work.Close();
}

// The hits of a search in a figure without a view, dragged over another figure's window:
// only the hit arrives, drawn as the same element dragged in that figure.
TEST(Drag, TheHitsOfASearchShowInAnotherFiguresView) {
    CTestViewFig source;
    CQoLayer layer;
    layer.SetName("0");
    source.layers.Add(layer, 0);
    ASSERT_GE(source.dtbs.Add(new CQoDtb("STANDARD DTB")), 0);
    const LinAttr attr{};
    ASSERT_GT(source.dtbs.Write(0, 0, DtLine{{10, 40}, {40, 80}}, attr), 0);
    const DtLine hit{{10, 10}, {60, 30}};
    const long second = source.dtbs.Write(0, 0, hit, attr);
    ASSERT_GT(second, 0);
    CQoSch sch(&source, 0);
    sch.GetDataSchElem().push_back(
        SchElem{source.dtbs.GetPtr(0), static_cast<std::uint32_t>(second), 0.0});

    DragScene s;
    const auto blank = s.Bytes();
    const DPoint base{10, 10};
    std::vector<unsigned char> expected;
    {
        CQoElemArray elems;
        elems.AddDt(&hit, 0);
        CQoDrag drag;
        drag.SetPrll(nullptr, &base, 0, 0, 0);
        drag.SetElem(&elems, 0);
        DPoint cursor{100, 50};
        ASSERT_EQ(drag.Disp(&s.fig, 0, -1, &cursor, 0), 1);
        expected = s.Bytes();
        drag.Erase();
    }
    ASSERT_NE(expected, blank);

    CQoDrag drag;
    drag.SetPrll(nullptr, &base, 0, 0, 0);
    drag.SetElem(&sch);
    DPoint cursor{100, 50};
    ASSERT_EQ(drag.Disp(&s.fig, 0, -1, &cursor, 0), 1);
    EXPECT_EQ(drag.GetDrawCount(), 1);
    EXPECT_EQ(s.Bytes(), expected);
    ASSERT_EQ(drag.Erase(), 1);
    EXPECT_EQ(s.Bytes(), blank);
}

// The line (10, 0)-(20, 0) rotated or scaled at a cursor: where the view receives it.
struct RecordedDrag {
    CTestViewFig fig;
    std::vector<RecordedCall> log;
    CQoElemArray elems;
    RecordedDrag() {
        CQoLayer layer;
        layer.SetName("0");
        fig.layers.Add(layer, 0);
        fig.views.Add(new CRecordingView(&log), 0);
        const DtLine line{{10, 0}, {20, 0}};
        elems.AddDt(&line, 0);
    }
    std::vector<double> Line(CQoDrag& drag, DPoint cursor) {
        drag.SetElem(&elems, 0);
        log.clear();
        EXPECT_EQ(drag.Disp(&fig, 0, -1, &cursor, 0), 1);
        EXPECT_EQ(log.size(), 1u);
        drag.Erase();
        return log.empty() ? std::vector<double>{} : log[0].v;
    }
};

void ExpectNear(const std::vector<double>& got, const std::vector<double>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-9) << i;
}

TEST(Drag, RotationFollowsTheCursorAndStillDrawsWithTheCursorOnTheCentre) {
    RecordedDrag r;
    CQoDrag drag;
    const DPoint centre{0, 0};
    drag.SetRote(nullptr, &centre, 0, 0);
    ExpectNear(r.Line(drag, {0, 10}), {0, 10, 0, 20});
    // On the centre the cursor is pushed along the start angle: no turn.
    ExpectNear(r.Line(drag, {0, 0}), {10, 0, 20, 0});
}

TEST(Drag, ScalingWithoutWidthOrHeightScalesBothAxesAlike) {
    RecordedDrag r;
    CQoDrag drag;
    const DRect rect{{0, 0}, {10, 10}};
    drag.SetZoom(nullptr, &rect, 0, 0, 0, 0);
    // The cursor lies twice the diagonal from the first corner.
    ExpectNear(r.Line(drag, {0, 2 * std::hypot(10.0, 10.0)}), {20, 0, 40, 0});
}

TEST(Drag, ARecordWithAProcessIsMovedAndDrawnByItsProcess) {
    RecordedDrag r;
    ASSERT_GE(r.fig.dtbs.Add(new CQoDtb("STANDARD DTB")), 0);
    const DtLine line{{10, 0}, {20, 0}};
    CQoElem elem(&line);
    CQoDtbRecord rec;
    ASSERT_NE(rec.SetDtElem(&elem, nullptr), 0);
    const char data[4] = {1, 2, 3, 4};
    rec.SetExAttr("CTestDragProc", data, sizeof data);
    rec.GetDtbRecordPtr()->Rec.Condition |= kElemEntityProc;
    ASSERT_GT(r.fig.dtbs.Write(0, rec), 0);

    CQoDrag drag;
    const DPoint base{10, 0};
    drag.SetPrll(nullptr, &base, 0, 0, 0);
    drag.SetElem(&r.fig, r.fig.dtbs.GetPtr(0), nullptr, 0);
    DPoint cursor{15, 5};
    r.log.clear();  // what the write showed
    ASSERT_EQ(drag.Disp(&r.fig, 0, -1, &cursor, 0), 1);
    ASSERT_EQ(r.log.size(), 1u);
    EXPECT_EQ(r.log[0].what, "point");
    ExpectNear({r.log[0].v[0], r.log[0].v[1]}, {15, 5});
}

TEST(Drag, TheHitsOfASearchAreDragged) {
    RecordedDrag r;
    ASSERT_GE(r.fig.dtbs.Add(new CQoDtb("STANDARD DTB")), 0);
    const LinAttr attr{};
    ASSERT_GT(r.fig.dtbs.Write(0, 0, DtLine{{0, 50}, {5, 50}}, attr), 0);
    const long second = r.fig.dtbs.Write(0, 0, DtLine{{10, 0}, {20, 0}}, attr);
    ASSERT_GT(second, 0);
    CQoSch sch(&r.fig, 0);
    sch.GetDataSchElem().push_back(SchElem{r.fig.dtbs.GetPtr(0), static_cast<std::uint32_t>(second), 0.0});

    CQoDrag drag;
    const DPoint base{10, 0};
    drag.SetPrll(nullptr, &base, 0, 0, 0);
    drag.SetElem(&sch);
    EXPECT_EQ(drag.GetFigSrc(), &r.fig);
    DPoint cursor{15, 5};
    r.log.clear();
    ASSERT_EQ(drag.Disp(&r.fig, 0, -1, &cursor, 0), 1);
    EXPECT_EQ(drag.GetDrawCount(), 1);  // only the hit, not the other line
    ASSERT_EQ(r.log.size(), 1u);
    ExpectNear(r.log[0].v, {15, 5, 25, 5});
    drag.Erase();

    // Another source replaces the search.
    drag.SetElem(&r.elems, 0);
    EXPECT_EQ(drag.GetFigSrc(), nullptr);
}

}  // namespace
