// The drawing engine on the recording back end: the calls it makes, the pens and
// brushes it builds, and that it leaves the device context as it found it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/wddraw.h"
#include "cad/pdfimport/common/recording_testing.h"
#include "platform/gdi/recording.h"

namespace {

struct Engine {
    Engine() {
        draw.SetGlobals(&globals);
        draw.SetDimension(&dimension);
    }
    Cwdgbl globals;
    Cwddim dimension;
    Cwddraw draw;
};

std::string Message() {
    Cwstring out;
    return comerr_getmessage(&out);
}

// A path of one rectangle subpath; the caller owns it.
std::unique_ptr<Cwbflagposlistlist> RectanglePath(double x, double y, double w, double h) {
    Cwbflagposlist sub;
    sub.AddPoint(6, x, y);
    sub.AddPoint(2, x + w, y);
    sub.AddPoint(2, x + w, y + h);
    sub.AddPoint(2, x, y + h);
    auto path = std::make_unique<Cwbflagposlistlist>();
    path->AddItem(&sub);
    return path;
}

TEST(DrawingEngine, MappingAndMinimumSize) {
    Engine e;
    EXPECT_EQ(Cwddraw::ToInt(e.draw.ToDeviceX(1.5)), 15);
    EXPECT_EQ(Cwddraw::ToInt(e.draw.ToDeviceY(2)), 20);
    e.dimension.scaleX = 0;  // taken as 1
    EXPECT_EQ(Cwddraw::ToInt(e.draw.ToDeviceX(1.5)), 15);
    e.dimension.scaleX = -2;  // mirrors the mapping, counts as 1 for widths
    EXPECT_EQ(Cwddraw::ToInt(e.draw.ToDeviceX(1.5)), -30);
    EXPECT_EQ(e.dimension.GetScaleX(), 1.0);
    // A huge or undefined coordinate is clamped, never an undefined integer.
    EXPECT_EQ(Cwddraw::ToInt(e.draw.ToDeviceX(1e300)), -134217727);
    EXPECT_EQ(Cwddraw::ToInt(std::numeric_limits<long double>::quiet_NaN()), 0);
    EXPECT_EQ(Cwddraw::ToInt(1e30L), 134217727);

    RecordingDc dc;
    Engine fresh;
    fresh.draw.SetScaledMapMode(dc.dc);
    double m = 0;
    EXPECT_EQ(fresh.draw.GetMinimumSize(dc.dc, &m), 1);
    EXPECT_DOUBLE_EQ(m, 1.0);  // one device pixel is one figure unit
    fresh.draw.RestoreMapMode(dc.dc);
    EXPECT_EQ(GetMapMode(dc.dc), MM_TEXT);
    EXPECT_EQ(fresh.draw.GetMinimumSize(dc.dc, &m), 0);
}

TEST(DrawingEngine, BoxesRestoreTheDeviceContext) {
    RecordingDc dc;
    Engine e;
    Cwdattr attributes;
    attributes.fillKind = -2;
    const HGDIOBJ pen = GetCurrentObject(dc.dc, OBJ_PEN), brush = GetCurrentObject(dc.dc, OBJ_BRUSH);
    const int bk = GetBkMode(dc.dc);
    ASSERT_EQ(e.draw.DrawBox(attributes, dc.dc, Cwbrect(0, 0, 10, 5)), 0);
    ASSERT_EQ(e.draw.DrawBox(attributes, dc.dc, Cwbrect(10, 5, -10, -5)), 0);  // drawn normalised
    const auto boxes = dc.Calls("Rectangle");
    ASSERT_EQ(boxes.size(), 2u);
    for (const auto& box : boxes) EXPECT_EQ(box.args, (std::vector<long long>{0, 0, 110, 60}));
    EXPECT_EQ(GetMapMode(dc.dc), MM_TEXT);
    EXPECT_EQ(GetBkMode(dc.dc), bk);
    EXPECT_EQ(GetCurrentObject(dc.dc, OBJ_PEN), pen);
    EXPECT_EQ(GetCurrentObject(dc.dc, OBJ_BRUSH), brush);

    attributes.cornerRadius = 2;
    e.draw.DrawBox(attributes, dc.dc, Cwbrect(0, 0, 10, 5));
    ASSERT_EQ(dc.Calls("RoundRect").size(), 1u);
    EXPECT_EQ(dc.Calls("RoundRect")[0].args, (std::vector<long long>{0, 0, 110, 60, 20, 20}));
    // Coordinates far outside the device range are clamped, and nothing traps.
    Cwdattr plain;
    EXPECT_EQ(e.draw.DrawBox(plain, dc.dc, Cwbrect(1e300, std::nan(""), 1e308, 5)), 0);
    EXPECT_EQ(e.draw.DrawBox(plain, nullptr, Cwbrect(0, 0, 1, 1)), 0);
}

TEST(DrawingEngine, PensAndBrushes) {
    RecordingDc dc;
    Engine e;
    e.dimension.scaleX = 2;
    e.dimension.scaleY = 3;
    Cwdcomattr dashed;
    dashed.lineKind = 3;
    dashed.penWidth = 0.5;
    dashed.widthMode = 0;
    std::vector<DWORD> dashes;
    ASSERT_EQ(e.draw.BuildDashArray(dashed, &dashes), 0);
    EXPECT_EQ(dashes, (std::vector<DWORD>{180, 120, 60, 120}));
    int error = 0;
    HGDIOBJ old = e.draw.SelectLinePen(dashed, dc.dc, &error);
    ASSERT_NE(old, nullptr) << error;
    HGDIOBJ made = SelectObject(dc.dc, old);
    unsigned char buffer[256];
    ASSERT_GT(GetObjectA(made, sizeof buffer, buffer), 0);
    const auto* pen = reinterpret_cast<const EXTLOGPEN*>(buffer);
    EXPECT_EQ(pen->elpPenStyle & PS_STYLE_MASK, PS_USERSTYLE);
    EXPECT_EQ(pen->elpPenStyle & PS_TYPE_MASK, PS_GEOMETRIC);
    EXPECT_EQ(pen->elpWidth, 10u);  // 0.5 x 10 x the smaller scale 2
    ASSERT_EQ(pen->elpNumEntries, 4u);
    EXPECT_EQ(pen->elpStyleEntry[1], 120u);
    DeleteObject(made);

    Cwdcomattr kind7;
    kind7.lineKind = 7;
    EXPECT_EQ(e.draw.SelectLinePen(kind7, dc.dc, &error), nullptr);
    EXPECT_EQ(error, -200);
    EXPECT_EQ(Message(), "[200]:Internal error[LineKind:7]");
    // With simple pens the kind is the pen style itself: 7 is no style a simple pen takes
    // (GDI refuses it), above 10 it becomes solid.
    kind7.penMode = 0;
    EXPECT_EQ(e.draw.SelectLinePen(kind7, dc.dc, &error), nullptr);
    EXPECT_EQ(Message(), "[9999]:Unknown error[Pen:Create]");
    LOGPEN simple{};
    kind7.lineKind = 12;
    made = SelectObject(dc.dc, e.draw.SelectLinePen(kind7, dc.dc, &error));
    GetObjectA(made, sizeof simple, &simple);
    EXPECT_EQ(simple.lopnStyle, static_cast<UINT>(PS_SOLID));
    DeleteObject(made);

    // Fill kind 5 with a pattern table of three entries is solid in the fill colour.
    Cwdbmppattbl table;
    for (int i = 0; i < 3; ++i) {
        auto* pattern = new Cwdbmppat;
        pattern->Create(1, 8, 8, 0, nullptr, 0, nullptr);
        table.AddItem(pattern);
    }
    e.globals.patterns = &table;
    Cwdcomattr fill;
    fill.fillKind = 5;
    fill.fillColour[0] = 200;
    old = e.draw.SelectFillBrush(fill, dc.dc, &error);
    ASSERT_NE(old, nullptr);
    made = SelectObject(dc.dc, old);
    LOGBRUSH brush{};
    GetObjectA(made, sizeof brush, &brush);
    EXPECT_EQ(brush.lbStyle, static_cast<UINT>(BS_SOLID));
    EXPECT_EQ(brush.lbColor, RGB(200, 0, 0));
    DeleteObject(made);
    fill.fillKind = 1;
    old = e.draw.SelectFillBrush(fill, dc.dc, &error);
    ASSERT_NE(old, nullptr);
    made = SelectObject(dc.dc, old);
    GetObjectA(made, sizeof brush, &brush);
    EXPECT_EQ(brush.lbStyle, static_cast<UINT>(BS_PATTERN));
    DeleteObject(made);
    // A table pattern whose device bitmap cannot be made ends the fill with its code, as
    // the shape's own tile does; no solid brush stands in for it.
    Cwdbmppattbl broken;
    broken.AddItem(new Cwdbmppat);  // never given pixels
    e.globals.patterns = &broken;
    fill.fillKind = 0;
    error = 0;
    EXPECT_EQ(e.draw.SelectFillBrush(fill, dc.dc, &error), nullptr);
    EXPECT_LT(error, 0);
    EXPECT_EQ(comerr_getno(), error);
    Cwdattr box;  // fill kind 0: the table's first pattern
    EXPECT_EQ(e.draw.DrawBox(box, dc.dc, Cwbrect(0, 0, 1, 1)), error);
    e.globals.patterns = nullptr;

    // Fill kind -3 makes the brush from the shape's own bitmap, scaled by the dimension.
    Cwbmp tile;
    ASSERT_EQ(tile.Create(24, 2, 2, 0, nullptr, 0, nullptr), 0);
    fill.fillKind = -3;
    fill.patternBitmap = &tile;
    old = e.draw.SelectFillBrush(fill, dc.dc, &error);
    ASSERT_NE(old, nullptr) << error;
    made = SelectObject(dc.dc, old);
    GetObjectA(made, sizeof brush, &brush);
    EXPECT_EQ(brush.lbStyle, static_cast<UINT>(BS_PATTERN));
    DeleteObject(made);
    fill.patternBitmap = nullptr;  // without a bitmap: solid
    made = SelectObject(dc.dc, e.draw.SelectFillBrush(fill, dc.dc, &error));
    GetObjectA(made, sizeof brush, &brush);
    EXPECT_EQ(brush.lbStyle, static_cast<UINT>(BS_SOLID));
    DeleteObject(made);
}

TEST(DrawingEngine, PathsAndPolyDraw) {
    RecordingDc dc;
    Engine e;
    Cwdcomattr attributes;
    Cwbflagposlist sub;
    for (auto [flag, x, y] : {std::tuple{6, 0.0, 0.0}, {2, 10.0, 0.0}, {4, 12.0, 2.0}, {4, 12.0, 8.0}, {4, 10.0, 10.0}})
        sub.AddPoint(flag, x, y);
    Cwbflagposlistlist path;
    path.AddItem(&sub);
    ASSERT_EQ(e.draw.DrawPathPoints(attributes, dc.dc, path), 0);
    const auto polyDraw = dc.Calls("PolyDraw");
    ASSERT_EQ(polyDraw.size(), 1u);
    EXPECT_EQ(polyDraw[0].types, (std::vector<BYTE>{PT_MOVETO, PT_LINETO, PT_BEZIERTO, PT_BEZIERTO, PT_BEZIERTO}));
    EXPECT_EQ(polyDraw[0].points[4].x, 100);

    ASSERT_EQ(e.draw.StrokePath(attributes, dc.dc, path), 0);
    ASSERT_EQ(dc.Calls("PolyBezierTo").size(), 1u);

    // A filled rectangle 0.2 units wide is drawn one unit (one device pixel) wide.
    platform::gdi::ClearRecordedCalls(dc.dc);
    ASSERT_EQ(e.draw.FillPath(attributes, dc.dc, *RectanglePath(3, 0, 0.2, 5)), 0);
    const auto lines = dc.Calls("LineTo");
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0].args[0], 40);  // x from 3 to 4, not 3.2

    // A move inside a filled subpath starts a new figure without closing the one before;
    // only the subpath's last figure gets the line back to its start.
    Cwbflagposlist twoFigures;
    for (auto [flag, x, y] : {std::tuple{6, 0.0, 0.0}, {2, 10.0, 0.0}, {2, 10.0, 10.0}, {6, 20.0, 20.0},
                              {2, 30.0, 20.0}, {2, 30.0, 30.0}})
        twoFigures.AddPoint(flag, x, y);
    Cwbflagposlistlist moved;
    moved.AddItem(&twoFigures);
    platform::gdi::ClearRecordedCalls(dc.dc);
    ASSERT_EQ(e.draw.FillPath(attributes, dc.dc, moved), 0);
    std::vector<std::pair<int, int>> ends;
    for (const auto& call : dc.Calls("LineTo")) ends.emplace_back(call.args[0], call.args[1]);
    EXPECT_EQ(ends, (std::vector<std::pair<int, int>>{{100, 0}, {100, 100}, {300, 200}, {300, 300}, {200, 200}}));

    auto frame = RectanglePath(0, 0, 10, 10);
    auto inner = RectanglePath(0.3, 0.3, 9.4, 9.4);
    frame->AddItem(const_cast<Cwbflagposlist*>(inner->At(0)));
    Cwbflagposlistlist widened;
    ASSERT_TRUE(WidenThinFrame(*frame, 1.0, &widened));
    Cwbrect bounds;
    widened.At(1)->GetBounds(&bounds);
    EXPECT_DOUBLE_EQ(bounds.x, 1.0);
    EXPECT_DOUBLE_EQ(bounds.width, 8.0);
    EXPECT_FALSE(WidenThinRectangle(*RectanglePath(0, 0, 5, 5), 1.0, &widened));

    // A polygon callback that stops at once draws nothing.
    platform::gdi::ClearRecordedCalls(dc.dc);
    EXPECT_EQ(e.draw.DrawPolygonByCallback(attributes, dc.dc, Cwdpos(1, 1), [](int, void*, Cwdpos*) { return 0; }, nullptr), 0);
    EXPECT_TRUE(dc.Calls("Polygon").empty());
}

TEST(DrawingEngine, ClipBracket) {
    RecordingDc dc;
    Engine e;
    Cwdcomattr attributes;
    ASSERT_EQ(e.draw.BeginClip(attributes, dc.dc, *RectanglePath(1, 1, 5, 5)), 0);
    RECT box{};
    EXPECT_EQ(GetClipBox(dc.dc, &box), SIMPLEREGION);
    EXPECT_EQ(box.left, 1);
    EXPECT_EQ(box.right, 6);
    EXPECT_EQ(GetMapMode(dc.dc), MM_TEXT);
    ASSERT_EQ(e.draw.EndClip(attributes, dc.dc), 0);
    HRGN probe = CreateRectRgn(0, 0, 1, 1);
    EXPECT_EQ(GetClipRgn(dc.dc, probe), 0);  // no clip was saved: all clipping removed

    // With a clip of its own the device context gets it back.
    HRGN own = CreateRectRgn(0, 0, 50, 50);
    SelectClipRgn(dc.dc, own);
    e.draw.BeginClip(attributes, dc.dc, *RectanglePath(1, 1, 2, 2));
    EXPECT_EQ(e.globals.clipPresent, 1);
    EXPECT_DOUBLE_EQ(e.globals.clipBox.GetMaxX(), 50);
    e.draw.EndClip(attributes, dc.dc);
    ASSERT_EQ(GetClipRgn(dc.dc, probe), 1);
    GetRgnBox(probe, &box);
    EXPECT_EQ(box.right, 50);
    DeleteObject(own);
    DeleteObject(probe);

    // A Bezier flag on the last but one point: the missing control point is the last one.
    Cwbflagposlist sub;
    for (auto [flag, x, y] : {std::tuple{6, 0.0, 0.0}, {2, 10.0, 0.0}, {4, 10.0, 10.0}, {2, 0.0, 10.0}})
        sub.AddPoint(flag, x, y);
    Cwbflagposlistlist path;
    path.AddItem(&sub);
    platform::gdi::ClearRecordedCalls(dc.dc);
    ASSERT_EQ(e.draw.BeginClip(attributes, dc.dc, path), 0);
    const auto bezier = dc.Calls("PolyBezierTo");
    ASSERT_EQ(bezier.size(), 1u);
    ASSERT_EQ(bezier[0].points.size(), 3u);
    for (auto [i, x, y] : {std::tuple{0, 100, 100}, {1, 0, 100}, {2, 0, 100}}) {
        EXPECT_EQ(bezier[0].points[i].x, x) << i;
        EXPECT_EQ(bezier[0].points[i].y, y) << i;
    }
    e.draw.EndClip(attributes, dc.dc);
}

}  // namespace
