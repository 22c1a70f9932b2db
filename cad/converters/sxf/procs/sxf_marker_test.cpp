/*
 * Checks the marker from its stored bytes up to its drawn pieces. Marker() builds the records; the
 * tests hand them straight to a CQoSxfMarkerProc or first write them to a figure's table, where
 * drawing and resolving need them. Sizes are checked against a nominal 2.5, so a square at scale 1
 * reaches 1.25 from its point. The drawing test reads the calls logged by a RecordingFigure's
 * view, and the property test uses Sheet to hold what DoProperty writes and to feed edited values
 * back.
 */
#include "cad/converters/sxf/procs/sxf_marker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>

#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/edit/qo_entity_property.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/view/qo_draw_testing.h"

namespace {

using cad::kernel::view::testing::RecordingFigure;
using MParam = CQoSxfMarkerRec::_MParam;

// The block starts zeroed, so the reserved bytes are 0. A refused kind fails the calling test here
// but still returns the record.
CQoSxfMarkerRec Marker(int kind, double scale = 1, double angle = 0, DPoint at = {100, 100}) {
    CQoSxfMarkerRec m;
    m.SetDtPoint(&at);
    MParam p{};
    p.kind = kind;
    p.scale = scale;
    p.angle = angle;
    EXPECT_EQ(m.SetMarkerParam(&p), 1);
    return m;
}

TEST(SxfMarker, RecordAndBlock) {
    CQoSxfMarkerRec m;
    EXPECT_EQ(m.IsMarker(), 1);
    EXPECT_EQ(m.GetCondition() & 0x40u, 0x40u);
    MParam p{};
    ASSERT_EQ(m.GetMarkerParam(&p), 1);
    EXPECT_EQ(p.kind, 0);
    EXPECT_EQ(double{p.scale}, 0.0);  // a copy: the packed member is not aligned for a reference
    // The block's bytes: kind, scale, angle, 16 zero bytes.
    p.kind = 4;
    p.scale = 2.0;
    p.angle = 90.0;
    ASSERT_EQ(m.SetMarkerParam(&p), 1);
    // Little-endian layout without padding: 2.0 is 0x4000000000000000, so its only non-zero byte
    // is the last of bytes 4 to 11; 90.0 is 0x4056800000000000 and ends bytes 12 to 19 with 80 56
    // 40. The 16 bytes left out of the list are zero by initialisation and match the reserved
    // field.
    const std::uint8_t want[36] = {4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x40, 0, 0, 0, 0, 0, 0x80, 0x56, 0x40};
    std::uint32_t size = 0;
    const void* stored = m.GetExAttr(kSxfMarkerProcName, &size);
    ASSERT_EQ(size, 36u);
    EXPECT_EQ(std::memcmp(stored, want, 36), 0);
    // Kind 7 is refused and changes nothing.
    MParam seven = p;
    seven.kind = 7;
    // The block must come through a refused call untouched, so the kind read back is still the 4
    // stored above.
    EXPECT_EQ(m.SetMarkerParam(&seven), 0);
    EXPECT_EQ(m.GetMarkerParam()->kind, 4);
    // A block of 35 or 37 bytes is no marker.
    for (std::uint32_t n : {35u, 37u}) {
        CQoDtbRecord r;
        r.SetEtype(kEtypePoint);
        const std::uint8_t bytes[37]{};
        // Name and record type are right here, so only the size can make the test fail: one byte
        // either side of 36 is enough.
        r.SetEntityProc(kSxfMarkerProcName, bytes, n);
        EXPECT_EQ(SxfIsMarker(r), 0) << n;
    }
}

TEST(SxfMarker, ShapesAtScaleOne) {
    // Indexed by kind. The square has the most pieces, 4, so with the closing entry of kind -1 it
    // fills all five slots; a shape with more pieces would need a larger array in every signature.
    const int counts[] = {3, 1, 1, 2, 4, 3, 2};
    for (int kind = 0; kind < 7; ++kind) {
        DtElement e[5];
        EXPECT_EQ(CQoSxfMarkerRec::GetMarkerData(kind, e), counts[kind]);
        EXPECT_EQ(e[counts[kind]].Kind, -1);
    }
    DtElement e[5];
    EXPECT_EQ(CQoSxfMarkerRec::GetMarkerData(7, e), 0);
    EXPECT_EQ(e[0].Kind, -1);
    ASSERT_EQ(CQoSxfMarkerRec::GetMarkerData(5, e), 3);
    // The triangle is equilateral with its centroid on the origin: the top is 1.666667 up, the
    // base 0.833333 down, which makes the height 2.5 and the side 2.886751. Each line's start is
    // one corner.
    const DPoint want[3] = {{-1.443376, -0.833333}, {1.443376, -0.833333}, {0, 1.666667}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(e[i].Elem.Line.Start.x, want[i].x, 1e-6);
        EXPECT_NEAR(e[i].Elem.Line.Start.y, want[i].y, 1e-6);
    }
    EXPECT_EQ(CQoSxfMarkerRec::GetMarkerData(1, e), 1);
    EXPECT_EQ(e[0].Kind, kDtElemArc);
    EXPECT_DOUBLE_EQ(e[0].Elem.Arc.R, 1.25);
    // Scaled by different factors the circle becomes an ellipse.
    const DPoint factors{2, 1};
    // The zoom has to stop at the closing entry, which is why e[1] is checked again afterwards.
    CQoSxfMarkerRec::MarkerZoom(e, nullptr, &factors);
    EXPECT_EQ(e[0].Kind, kDtElemEllipse);
    EXPECT_EQ(e[1].Kind, -1);
}

TEST(SxfMarker, ExtentAndPick) {
    CQoSxfMarkerProc proc;
    // A stored scale of 0 measures as 1: the square's extent is 2.5 by 2.5 about the point.
    CQoSxfMarkerRec square = Marker(4, 0);
    // An inside-out box, so the result is the same whether the process assigns the extent or
    // widens the box it is given.
    DRect r{{1e300, 1e300}, {-1e300, -1e300}};
    ASSERT_EQ(proc.GetMaxRect(&square, nullptr, 0, nullptr, &r), 1);
    EXPECT_DOUBLE_EQ(r.Min.x, 98.75);
    EXPECT_DOUBLE_EQ(r.Max.y, 101.25);
    CQoSxfMarkerRec dot = Marker(2);
    // A dot has no extent: the process returns 0, and r is not looked at again.
    EXPECT_EQ(proc.GetMaxRect(&dot, nullptr, 0, nullptr, &r), 0);

    const DPoint one{1, 1};
    struct Case {
        double dx;
        // The square's edge lies 1.25 from its point and does not count as inside: 1.25 gives code
        // 16, 1.2499 gives code 0 with distance 0. The call returns 1 either way, so a caller must
        // look at the code to know of a hit.
        int code;
    } cases[] = {{1.25, 16}, {1.2499, 0}, {0, 0}, {2, 16}};
    for (const auto& c : cases) {
        const DPoint pick{100 + c.dx, 100};
        double d = -1;
        int code = -1;
        EXPECT_EQ(proc.DistCheckPoint(&pick, &square, &one, nullptr, &d, &code), 1) << c.dx;
        EXPECT_EQ(code, c.code) << c.dx;
        if (c.code == 0) { EXPECT_EQ(d, 0.0); }
    }
    int code = -1;
    const DPoint at{100, 100};
    // A dot cannot be picked even exactly on its point: the return is 0 and the code 16. The
    // distance pointer may be null here.
    EXPECT_EQ(proc.DistCheckPoint(&at, &dot, &one, nullptr, nullptr, &code), 0);
    EXPECT_EQ(code, 16);
}

TEST(SxfMarker, DrawsItsPiecesAtTheLayerScale) {
    RecordingFigure f;
    f.AddLayer(3, "wide", 2, 1, 1);
    CQoLayer wide;
    wide.SetName("half");
    wide.SetCondition(2);
    wide.SetScale(2, 1, 2, 1);  // drawn at twice its coordinates
    f.fig.layerCtrl.Add(wide, 4);
    CQoSxfMarkerRec square = Marker(4);
    square.SetLayNo(3);
    // Write returns the record number that Draw takes below; the layer has to be set before, as it
    // travels with the record.
    const long n = f.fig.dtbCtrl.Write(f.fig.standard, square);
    CQoSxfMarkerRec circle = Marker(1, 1, 0, {50, 50});
    circle.SetLayNo(4);
    const long c = f.fig.dtbCtrl.Write(f.fig.standard, circle);
    ASSERT_GT(n, 0);
    ASSERT_GT(c, 0);
    // Writing a record draws it already; only the draws below count.
    f.view->calls.clear();
    ASSERT_EQ(f.fig.viewCtrl.DrawBegin(0, f.dc.dc, 0), 1);
    f.fig.viewCtrl.Draw(f.fig.standard, static_cast<int>(n), -1);
    f.fig.viewCtrl.Draw(f.fig.standard, static_cast<int>(c), -1);
    f.fig.viewCtrl.DrawEnd();
    EXPECT_EQ(f.view->Count('L'), 4);
    double minX = 1e9, maxX = -1e9;
    for (const auto& call : f.view->calls)
        if (call.kind == 'L') {
            // For a line the two x ends are in x and a, so the smallest and largest over the four
            // calls give the width of the square, 100 - 1.25 to 100 + 1.25.
            minX = std::fmin(minX, std::fmin(call.x, call.a));
            maxX = std::fmax(maxX, std::fmax(call.x, call.a));
        }
    EXPECT_NEAR(minX, 98.75, 1e-9);
    EXPECT_NEAR(maxX, 101.25, 1e-9);
    // On a layer drawn at twice its coordinates the circle keeps its printed radius.
    ASSERT_EQ(f.view->Count('A'), 1);
    for (const auto& call : f.view->calls)
        if (call.kind == 'A') {
            // The position follows the layer scale, 50 * 2 = 100, while the radius does not: it is
            // divided by the layer scale before the layer multiplies it, 1.25 / 2 * 2 = 1.25.
            EXPECT_NEAR(call.x, 100, 1e-9);
            EXPECT_NEAR(call.a, 1.25, 1e-9);
        }
}

TEST(SxfMarker, ResolvesIntoAGroupOfPieces) {
    CQoFig fig{-1, DefaultFigServices()};
    const int no = fig.GetDtbCtrl()->FindName("STANDARD DTB");
    CQoSxfMarkerRec plus = Marker(3, 2, 0, {10, 20});
    plus.SetLayNo(1);
    const long n = fig.GetDtbCtrl()->Write(no, plus);
    CQoDtbRecord rec;
    ASSERT_GE(fig.GetDtbCtrl()->Read(no, static_cast<std::uint32_t>(n), &rec), 0);
    CQoSxfMarkerProc proc;
    // Transformed in place by the kernel: only the angle moves.
    ArrangeParam a{};
    a.Cond = SMBCOND_RESOLVEKEEP;
    a.Angle = 30;
    a.Zoom = {1, 1};
    // With SMBCOND_RESOLVEKEEP the process only adjusts its own block and returns 0; nothing is
    // broken into pieces, and the angle goes from 0 to 30.
    EXPECT_EQ(proc.Resolve(&rec, &a, fig.GetDtbCtrl(), no), 0);
    EXPECT_DOUBLE_EQ(SxfMarkerParam(rec)->angle, 30);
    // Resolved in place: the record becomes the group node with two lines of length 5.
    ArrangeParam in{};
    in.LayNo = 0xFFFF;
    // A zoom of 1 leaves the marker's own scale of 2 as the only thing that sizes the pieces.
    in.Zoom = {1, 1};
    in.Pen = -1;
    in.Color = -1;
    // SxfMarkerParam points into the record itself, so this undoes the turn from the first call.
    SxfMarkerParam(rec)->angle = 0;
    EXPECT_EQ(proc.Resolve(&rec, &in, fig.GetDtbCtrl(), no), 1);
    CQoDtbRecord node;
    ASSERT_GE(fig.GetDtbCtrl()->Read(no, static_cast<std::uint32_t>(n), &node), 0);
    ASSERT_EQ(node.IsNodeType(), 1);
    EXPECT_STREQ(node.GetDtNode(), "BaseModule::Group::SxfMarker");
    int lines = 0;
    // Record numbers start at 1, and the pieces are found by their link to the group node, which
    // keeps the marker's number n. Each line measures 2.5 * 2 = 5.
    for (std::uint32_t i = 1; i <= static_cast<std::uint32_t>(fig.GetDtbCtrl()->GetRecordCount(no)); ++i) {
        CQoDtbRecord child;
        if (fig.GetDtbCtrl()->Read(no, i, &child) < 0 || child.GetLinkFather() != static_cast<std::uint32_t>(n))
            continue;
        ASSERT_EQ(child.IsLineType(), 1);
        EXPECT_NEAR(CDtLine(*child.GetDtLine()).GetLength(), 5.0, 1e-9);
        ++lines;
    }
    EXPECT_EQ(lines, 2);
}

// A sheet in the operation mode of the element's own property page that keeps its items
// and their values.
struct Sheet : CQoEntityProperty {
    Sheet() { SetOperationMode(1); }
    // Items are keyed by id, so adding one id twice would leave one entry; the count of 10 in the
    // test therefore means ten different ids.
    int Add(int id, int kind, const char* label, unsigned) override {
        items[id] = {kind, label};
        return 1;
    }
    int SetValue(int id, int v) override {
        ints[id] = v;
        return 1;
    }
    // An id that was never set returns 0 and leaves the output as it was. Integers and doubles are
    // kept apart, so a value has to be read with the type it was set with.
    int GetValue(int id, int* out) const override {
        const auto it = ints.find(id);
        if (it == ints.end()) return 0;
        *out = it->second;
        return 1;
    }
    int SetValue(int id, double v) override {
        doubles[id] = v;
        return 1;
    }
    int GetValue(int id, double* out) const override {
        const auto it = doubles.find(id);
        if (it == doubles.end()) return 0;
        *out = it->second;
        return 1;
    }
    using CQoEntityProperty::GetValue;
    using CQoEntityProperty::SetValue;
    std::map<int, std::pair<int, std::string>> items;
    std::map<int, int> ints;
    std::map<int, double> doubles;
};

TEST(SxfMarker, PropertySheet) {
    CQoSxfMarkerProc proc;
    CQoSxfMarkerRec m = Marker(3, 2, 45, {1, 2});
    Sheet sheet;
    // Mode 0 adds the items, mode 1 fills them from the record and mode 2 writes them back, so the
    // calls have to come in this order.
    EXPECT_EQ(proc.DoProperty(&m, &sheet, 0, -1), 1);
    ASSERT_EQ(sheet.items.size(), 10u);
    EXPECT_EQ(sheet.items[101].first, 10);
    EXPECT_EQ(sheet.items[106].second, "カラー");
    EXPECT_EQ(sheet.items[109].second, "Ｙ座標");
    EXPECT_EQ(proc.DoProperty(&m, &sheet, 1, -1), 1);
    double scale = 0;
    ASSERT_NE(sheet.GetValue(102, &scale), 0);
    EXPECT_DOUBLE_EQ(scale, 2);
    // A scale of 0 read back becomes 1 and marks item 102.
    sheet.SetValue(102, 0.0);
    sheet.SetValue(101, 5);
    sheet.SetValue(109, 7.5);
    // A corrected scale is no failure: the call returns 1, the other edits are stored too, and
    // only the error id tells which item was changed.
    EXPECT_EQ(proc.DoProperty(&m, &sheet, 2, -1), 1);
    EXPECT_EQ(sheet.GetErrorID(), 102);
    EXPECT_EQ(m.GetMarkerParam()->kind, 5);
    EXPECT_DOUBLE_EQ(m.GetMarkerParam()->scale, 1.0);
    DPoint p{};
    m.GetDtPoint(&p);
    EXPECT_DOUBLE_EQ(p.y, 7.5);
    EXPECT_STREQ(proc.GetName(&m), "SXFマーカ");
}

}  // namespace
