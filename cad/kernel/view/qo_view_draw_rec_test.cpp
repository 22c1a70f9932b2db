// Drawing one element record: the filter (hidden layers, draw mask, segment culling),
// the layer scale, line-end tips on lines, arcs and polylines, fills, and the figure's
// origin mark and grid, and records under sheared nested placements.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "cad/kernel/calc/trig.h"
#include "cad/kernel/view/qo_draw_testing.h"
#include "cad/kernel/view/qo_ocf_arrange.h"

namespace {

using cad::kernel::view::testing::RecordingFigure;
using Call = cad::kernel::view::testing::RecordingView::Call;

DtbRecord LineRecord(double x1, double y1, double x2, double y2, int layer = 0xFFFF) {
    DtbRecord r{};
    r.Rec.Etype = kEtypeLine;
    r.Rec.LayNo = static_cast<std::uint16_t>(layer);
    r.Kind.Line.Attr.ColorNo = 2;
    r.Kind.Line.Line = DtLine{{x1, y1}, {x2, y2}};
    return r;
}

TEST(RecordDrawing, HiddenLayersAndSegmentCulling) {
    // The view shows cells 0 and 1 of the sheet's 4 x 4 (each 100 units square).
    RecordingFigure f(DRect{{10, 10}, {190, 90}});
    f.AddLayer(1, "active");
    f.AddLayer(2, "hidden", 0);
    CQoViewCtrl& v = f.fig.viewCtrl;
    ASSERT_EQ(v.DrawBegin(0, f.dc.dc, 0), 1);

    DtbRecord onHidden = LineRecord(20, 20, 30, 30, 2);
    EXPECT_EQ(v.Draw(&onHidden, -1, nullptr), 0);
    v.SetIgnoreDrawMask(1);
    EXPECT_EQ(v.Draw(&onHidden, -1, nullptr), 1);
    v.SetIgnoreDrawMask(0);

    struct Case {
        std::uint16_t segmap;
        int path;
        int drawn;
    };
    const Case cases[] = {{0x0004, 0, 0}, {0x0002, 0, 1}, {0x0000, 0, 1}, {0x0004, 1, 1}};
    for (const Case& c : cases) {
        DtbRecord r = LineRecord(20, 20, 30, 30);
        r.Rec.Segmap = c.segmap;
        if (c.path) v.BeginPath(1);
        EXPECT_EQ(v.Draw(&r, -1, nullptr), c.drawn) << std::hex << c.segmap << " path " << c.path;
        if (c.path) v.AbortPath(1);
    }
    DtbRecord deleted = LineRecord(20, 20, 30, 30);
    deleted.Cell.Status = kCellDeleted;
    DtbRecord hidden = LineRecord(20, 20, 30, 30);
    hidden.Rec.Condition = kElemHidden;
    EXPECT_EQ(v.Draw(&deleted, -1, nullptr), 0);
    EXPECT_EQ(v.Draw(&hidden, -1, nullptr), 0);
    v.DrawEnd();
}

TEST(RecordDrawing, LayerScaleUnlessTheRecordRefusesIt) {
    RecordingFigure f;
    f.AddLayer(1, "double", 2, 2, 1);
    CQoViewCtrl& v = f.fig.viewCtrl;
    ASSERT_EQ(v.DrawBegin(0, f.dc.dc, 0), 1);
    DtbRecord scaled = LineRecord(10, 10, 20, 20, 1);
    DtbRecord unscaled = scaled;
    unscaled.Rec.Condition = kElemNoLayerScale;
    ASSERT_EQ(v.Draw(&scaled, -1, nullptr), 1);
    ASSERT_EQ(v.Draw(&unscaled, -1, nullptr), 1);
    v.DrawEnd();
    ASSERT_EQ(f.view->Count('L'), 2);
    EXPECT_DOUBLE_EQ(f.view->calls[0].a, 40.0);
    EXPECT_DOUBLE_EQ(f.view->calls[0].b, 40.0);
    EXPECT_DOUBLE_EQ(f.view->calls[1].a, 20.0);
    EXPECT_DOUBLE_EQ(f.view->calls[1].b, 20.0);
}

// Tips come first, at the ends and facing along the element, then the outline.
TEST(RecordDrawing, TipsOfLinesArcsAndPolylines) {
    RecordingFigure f;
    CQoViewCtrl& v = f.fig.viewCtrl;
    ASSERT_EQ(v.DrawBegin(0, f.dc.dc, 0), 1);

    DtbRecLine line{};
    line.Attr.Tips = line.Attr.Tipe = 1;
    line.Line = DtLine{{0, 0}, {10, 0}};
    ASSERT_EQ(v.Draw(&line, -1, -1, -1, nullptr), 1);

    DtbRecArc arc{};
    arc.Attr.Tips = arc.Attr.Tipe = 1;
    arc.Arc = DtArc{{0, 0}, 50, 0, 90, 0};
    ASSERT_EQ(v.Draw(&arc, -1, -1, -1, nullptr), 1);

    DPoint pts[5] = {{0, 0}, {10, 0}, {20, 10}, {30, 10}, {30, 30}};
    DtbRecPolyLine poly{};
    poly.Attr.Tips = poly.Attr.Tipe = 1;
    poly.PolyLine = DtPolyLine{5, pts, 0};
    ASSERT_EQ(v.Draw(&poly, -1, -1, -1, nullptr), 1);
    v.DrawEnd();

    std::string order;
    for (const Call& c : f.view->calls) order += c.kind;
    // Line: two tips, the line; arc: two tips, the arc; polyline: start tip, first
    // segment, the middle three points, end tip, last segment.
    EXPECT_EQ(order.substr(0, 9), "TTLTTATPP");
    EXPECT_EQ(order.substr(9), "TP");
    const auto& c = f.view->calls;
    struct Want {
        int index;
        double x, y, angle, direction;
    };
    const Want tips[] = {{0, 0, 0, 0, 0},     {1, 10, 0, 0, 1},    {3, 50, 0, 90, 0},
                         {4, 0, 50, 180, 1}, {6, 0, 0, 0, 0},     {9, 30, 30, 90, 1}};
    for (const Want& w : tips) {
        EXPECT_NEAR(c[w.index].x, w.x, 1e-9) << w.index;
        EXPECT_NEAR(c[w.index].y, w.y, 1e-9) << w.index;
        EXPECT_NEAR(c[w.index].a, w.angle, 1e-9) << w.index;
        EXPECT_EQ(c[w.index].b, w.direction) << w.index;
    }
    EXPECT_EQ(c[7].count, 2);
    EXPECT_EQ(c[8].count, 3);
    EXPECT_EQ(c[10].count, 2);
}

TEST(RecordDrawing, FillTakesTheFillWordUnlessTheCallerGivesAColour) {
    RecordingFigure f;
    CQoViewCtrl& v = f.fig.viewCtrl;
    DPoint square[4] = {{100, 100}, {300, 100}, {300, 300}, {100, 300}};
    DtbRecPolyLine poly{};
    poly.Attr.FillNo = 0x0005;  // fill colour 4, solid
    poly.PolyLine = DtPolyLine{4, square, static_cast<std::uint16_t>(kDtPolyClosed | kDtPolyArea)};
    ColorInfo colours{};
    f.fig.figInt.GetColorInfo(&colours);
    auto centre = [&] { return f.dc.At(200, 200); };
    ASSERT_EQ(v.DrawBegin(0, f.dc.dc, 0), 1);
    ASSERT_EQ(v.Draw(&poly, -1, -1, -1, nullptr), 1);
    EXPECT_EQ(centre(), colours.Palette[4]);
    ASSERT_EQ(v.Draw(&poly, 2, -1, -1, nullptr), 1);
    EXPECT_EQ(centre(), colours.Palette[2]);
    v.DrawEnd();
}

// A text shows its keywords replaced on screen, kept when they have no value; on paper
// a keyword without a value vanishes.
TEST(RecordDrawing, TextsWithKeywords) {
    RecordingFigure f;
    CQoViewCtrl& v = f.fig.viewCtrl;
    DtbRecChar text{};
    text.Base = DPoint{50, 60};
    text.Info.Height = text.Info.Width = 10;
    text.Info.Slope = 30;
    struct Case {
        const char* name;
        unsigned mode;
        const char* want;
    };
    const Case cases[] = {{"PLAN", 0, "Title PLAN"}, {"", 0, "Title %M%"}, {"", CQoViewCtrl::kModePaper, "Title "}};
    for (const Case& c : cases) {
        std::strcpy(f.fig.figInt.RefFigInfo()->FigrName, c.name);
        f.view->calls.clear();
        ASSERT_EQ(v.DrawBegin(0, f.dc.dc, c.mode), 1);
        EXPECT_EQ(v.Draw(&text, "Title %M%", -1, -1), 1);
        v.DrawEnd();
        ASSERT_EQ(f.view->Count('X'), 1) << c.want;
        EXPECT_EQ(f.view->calls[0].text, c.want);
        EXPECT_DOUBLE_EQ(f.view->calls[0].x, 50.0);
        EXPECT_DOUBLE_EQ(f.view->calls[0].a, 30.0);
    }
}

// A text record's bytes reach the layout whole: UTF-16 ones (behind FF FE) past their zero
// bytes up to the zero unit or the record's length, narrow ones up to their zero or length.
TEST(RecordDrawing, TextRecordsReachTheLayoutWhole) {
    RecordingFigure f;
    CQoViewCtrl& v = f.fig.viewCtrl;
    const std::string wide("\xFF\xFE" "A\0" "\x42\x30", 6);  // "A" and U+3042
    struct Case {
        std::string bytes;  // the record's text, its length the size
        std::string want;
    };
    const Case cases[] = {
        {wide + std::string(2, '\0'), wide},             // ends with its zero unit
        {wide + std::string(2, '\0') + "zz", wide},      // bytes after the zero unit
        {wide, wide},                                    // cut by the length alone
        {wide + "\x43", wide},                           // a last odd byte is no unit
        {std::string("Plan\0xy", 7), "Plan"},
        {"Plan", "Plan"},
        {std::string("%M%\0", 4), "Title"},              // keywords still replaced
    };
    std::strcpy(f.fig.figInt.RefFigInfo()->FigrName, "Title");
    for (const Case& c : cases) {
        DtbRecord r{};
        r.Rec.Etype = kEtypeChar;
        r.Rec.LayNo = 0xFFFF;
        r.Kind.Char.Base = DPoint{50, 60};
        r.Kind.Char.Info.Height = r.Kind.Char.Info.Width = 10;
        std::vector<char> bytes(c.bytes.begin(), c.bytes.end());
        r.Text.Ptr = bytes.data();
        r.Text.Length = static_cast<std::uint32_t>(bytes.size());
        f.view->calls.clear();
        ASSERT_EQ(v.DrawBegin(0, f.dc.dc, 0), 1);
        EXPECT_EQ(v.Draw(&r, -1, nullptr), 1);
        v.DrawEnd();
        ASSERT_EQ(f.view->Count('X'), 1) << c.want;
        EXPECT_EQ(f.view->calls[0].text, c.want);
    }
}

TEST(RecordDrawing, OriginMarkAndGridFollowTheDrawingFlags) {
    RecordingFigure f(DRect{{0, 0}, {40, 40}});
    CQoViewCtrl& v = f.fig.viewCtrl;
    DrawInfo& info = *f.fig.figInt.RefDrawInfo();
    f.fig.figInt.RefFigInfo()->OrgPoint = DPoint{5, 6};
    ASSERT_EQ(v.DrawBegin(0, f.dc.dc, 0), 1);
    info.DrawMask &= ~0x2u;
    EXPECT_EQ(v.DrawOrg(3), 0);
    info.DrawMask |= 0x2u;
    EXPECT_EQ(v.DrawOrg(3), 1);
    ASSERT_EQ(f.view->Count('D'), 1);
    EXPECT_EQ(f.view->calls[0].count, 7);  // the origin's point style
    EXPECT_DOUBLE_EQ(f.view->calls[0].x, 5.0);

    f.view->calls.clear();
    f.fig.figInt.RefFigCtrl()->Grid = tagDtGrid{0, 0, 0, 0, {0, 0}, {10, 10}, 0, 0};
    info.DrawMask &= ~0x4u;
    EXPECT_EQ(v.DrawGrid(5, 6), 0);
    info.DrawMask |= 0x4u;
    EXPECT_EQ(v.DrawGrid(5, 6), 1);
    v.DrawEnd();
    ASSERT_GT(f.view->Count('G'), 4);
    // Colours without the system-colour bit name no system colour: colour 0.
    for (const Call& c : f.view->calls) {
        if (c.kind == 'G') {
            EXPECT_EQ(c.colour & 0xBFFF, 0);
        }
    }
}

}  // namespace

namespace {

_ArrangeExAttr NestedLevel(double angle, DPoint zoom) {
    _ArrangeExAttr a{};
    a.Angle = angle;
    a.Zoom = zoom;
    return a;
}

// A part turned by 30 degrees inside a part zoomed (2, 1): the placement shears.
void EnterShearedPlacement(CQoViewCtrl& v) {
    ArrangeParam* ref = v.RefArrangeParam();
    const _ArrangeExAttr outer = NestedLevel(0, {2, 1}), inner = NestedLevel(30, {1, 1});
    ++ref->Level;
    v.GetOcfArrange()->AddTransform(ref, nullptr, &outer, nullptr);
    ++ref->Level;
    v.GetOcfArrange()->AddTransform(ref, nullptr, &inner, nullptr);
}

}  // namespace

TEST(RecordDrawing, ShearedPlacementsMapTextsLinesAndRectanglesThroughTheNestedTransform) {
    RecordingFigure f;
    CQoViewCtrl& v = f.fig.viewCtrl;
    const int use = CQoViewCtrl::SetUseOcfArrange(1);
    ASSERT_EQ(v.DrawBegin(0, f.dc.dc, 0), 1);
    EnterShearedPlacement(v);
    ASSERT_EQ(v.IsOcfArrange(), 1);
    const auto map = [](double x, double y) {
        return DPoint{2 * (x * cosd(30) - y * sind(30)), x * sind(30) + y * cosd(30)};
    };

    const DtLine line{{10, 0}, {10, 20}};
    v.Draw(&line, 1, 0, 1);
    v.DrawRect(0, 0, 10, 10, 1, 0, 1);
    DtbRecChar text{};
    text.Base = DPoint{50, 60};
    text.Info.Height = text.Info.Width = 10;
    EXPECT_EQ(v.Draw(&text, "A", -1, -1), 1);
    v.DrawEnd();
    CQoViewCtrl::SetUseOcfArrange(use);

    // The text comes last: what its glyphs draw is not looked at.
    std::vector<Call> texts, lines, polys;
    for (const Call& c : f.view->calls) {
        (c.kind == 'X' ? texts : c.kind == 'L' ? lines : polys).push_back(c);
        if (c.kind == 'X') break;
    }
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NEAR(texts[0].x, map(50, 60).x, 1e-9);
    EXPECT_NEAR(texts[0].y, map(50, 60).y, 1e-9);
    EXPECT_NEAR(texts[0].a, atan2d(sind(30), 2 * cosd(30)), 1e-9);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NEAR(lines[0].a, map(10, 20).x, 1e-9);
    EXPECT_NEAR(lines[0].b, map(10, 20).y, 1e-9);
    // The sheared rectangle is a closed polygon.
    ASSERT_EQ(polys.size(), 1u);
    EXPECT_EQ(polys[0].kind, 'P');
    EXPECT_EQ(polys[0].count, 4);
    EXPECT_NEAR(polys[0].b, map(0, 10).y, 1e-9);
}

TEST(RecordDrawing, OriginAndFrameStandOnTheSheetUnderAShearedPlacement) {
    RecordingFigure f;
    CQoViewCtrl& v = f.fig.viewCtrl;
    DrawInfo& info = *f.fig.figInt.RefDrawInfo();
    info.DrawMask |= 0x1u | 0x2u;
    f.fig.figInt.RefFigInfo()->OrgPoint = DPoint{5, 6};
    const int use = CQoViewCtrl::SetUseOcfArrange(1);
    ASSERT_EQ(v.DrawBegin(0, f.dc.dc, 0), 1);
    EnterShearedPlacement(v);
    ASSERT_EQ(v.IsOcfArrange(), 1);
    EXPECT_EQ(v.DrawOrg(3), 1);
    EXPECT_EQ(v.DrawFrame(3), 1);
    v.DrawEnd();
    CQoViewCtrl::SetUseOcfArrange(use);

    ASSERT_EQ(f.view->Count('D'), 1);
    EXPECT_DOUBLE_EQ(f.view->calls[0].x, 5.0);
    EXPECT_DOUBLE_EQ(f.view->calls[0].y, 6.0);
    // The frame is the sheet's rectangle, not a sheared polygon.
    ASSERT_EQ(f.view->Count('R'), 1);
    const DRect sheet = f.fig.figInt.RefFigInfo()->Area;
    for (const Call& c : f.view->calls) {
        if (c.kind != 'R') continue;
        EXPECT_DOUBLE_EQ(c.x, sheet.Min.x);
        EXPECT_DOUBLE_EQ(c.y, sheet.Min.y);
        EXPECT_DOUBLE_EQ(c.a, sheet.Max.x);
        EXPECT_DOUBLE_EQ(c.b, sheet.Max.y);
    }
}
