// Hatching records and hatch parameters: fill opacity, node names, the SXF form of line
// hatchings (as parameters and on a written hatching), and placements changed and back.
#include "cad/converters/records/zucv_hatching_rec.h"

#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "cad/converters/records/records_testing.h"
#include "cad/kernel/dtb/qo_arrange_param.h"

namespace {

using records_testing::Bytes;
using records_testing::BytesOf;

_HatchParam LineParam(std::initializer_list<double> pitches, std::initializer_list<double> angles) {
    _HatchParam p{};
    p.Type = CQoHatching::Line;
    p.Layer = 7;
    p.Line.Attr = {1, 5, 2, 0, 0};
    p.Line.Base = {3, 4};
    for (double v : pitches) p.Line.Pitch[p.Line.nPitch++] = v;
    for (double v : angles) p.Line.Angle[p.Line.nAngle++] = v;
    return p;
}

TEST(ZuCvDtHatchParam, FillOpacityInPercent) {
    CZuCvDtHatchParam fill;
    fill.Type = CQoHatching::Fill;
    ASSERT_EQ(fill.SetAlphaPercent(50), 1);
    EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(&fill)[66], 127);
    EXPECT_EQ(fill.GetAlphaPercent(), 50);
    ASSERT_EQ(fill.SetAlphaPercent(100), 1);
    EXPECT_EQ(fill.Fill.Transparency, 255);
    EXPECT_EQ(fill.GetAlphaPercent(), 100);
    EXPECT_EQ(fill.SetAlphaPercent(101), 0);
    EXPECT_EQ(fill.SetAlphaPercent(-1), 0);
    fill.Fill.Transparency = 1;
    EXPECT_EQ(fill.GetAlphaPercent(), 1);  // a fraction rounds up

    CZuCvDtHatchParam pattern;
    pattern.Type = CQoHatching::Pattern;
    EXPECT_EQ(pattern.SetAlphaPercent(50), 0);
    EXPECT_EQ(pattern.GetAlphaPercent(), 0);
}

TEST(ZuCvHatchingRec, NodeNames) {
    const struct {
        int kind;
        int ok;
        const char* name;
    } cases[] = {{0, 1, "BaseModule::Hatching::Fill"}, {1, 0, ""}, {2, 1, "BaseModule::Hatching::Pattern"},
                 {3, 1, "BaseModule::Hatching::Line2"}, {4, 0, ""}};
    for (const auto& c : cases) {
        CString name;
        EXPECT_EQ(CZuCvHatchingRec::MakeNodeName(c.kind, name), c.ok) << c.kind;
        EXPECT_EQ(name.str(), c.name) << c.kind;
    }
}

TEST(ZuCvHatchingRec, LineHatchingParametersInSxfForm) {
    _HatchParam sxf{};
    ASSERT_EQ(CZuCvHatchingRec::MakeSxfLineParam(LineParam({2, 3}, {0, 90}), 2, &sxf), 1);
    EXPECT_EQ(sxf.Type, 3u);
    EXPECT_EQ(sxf.Option, 1u);
    EXPECT_EQ(sxf.Layer, 7u);
    EXPECT_EQ(sxf.SxfLine.Base.x, 3);  // the old base point moves to offset 55
    ASSERT_EQ(sxf.SxfLine.nLine, 4);
    const struct {
        double angle, x, y;
    } want[] = {{0, 0, 0}, {0, 0, 1}, {90, 0, 0}, {90, -1, 0}};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const _HatchSxfAttr& f = sxf.SxfLine.Line[k];
        EXPECT_EQ(f.Angle, want[k].angle);
        EXPECT_EQ(f.Pitch, 2.5);  // all pitches over the scale
        EXPECT_NEAR(f.Offset.x, want[k].x, 1e-12);
        EXPECT_NEAR(f.Offset.y, want[k].y, 1e-12);
        EXPECT_EQ(f.Attr.ColorNo, 5);
    }
    EXPECT_EQ(CZuCvHatchingRec::MakeSxfLineParam(LineParam({2, 3, 4}, {0, 90}), 1, &sxf), 0);
    _HatchParam fill{};
    EXPECT_EQ(CZuCvHatchingRec::MakeSxfLineParam(fill, 1, &sxf), 0);

    // Re-expressed for another placement and back, the families are as they were.
    CZuCvDtHatchParam param(sxf);
    ArrangeParam a{}, b{};
    a.Zoom = {1, 1};
    b.Zoom = {2, 2};
    b.Angle = 30;
    const Bytes before = BytesOf(static_cast<const _HatchParam&>(param));
    ASSERT_EQ(param.ZuCvMoveLook(&a, &a), 1);
    EXPECT_EQ(BytesOf(static_cast<const _HatchParam&>(param)), before);
    ASSERT_EQ(param.ZuCvMoveLook(&a, &b), 1);
    EXPECT_NE(param.SxfLine.Line[1].Angle, sxf.SxfLine.Line[1].Angle);
    ASSERT_EQ(param.ZuCvMoveLook(&b, &a), 1);
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(std::remainder(param.SxfLine.Line[k].Angle - sxf.SxfLine.Line[k].Angle, 360.0), 0, 1e-9);
        EXPECT_NEAR(param.SxfLine.Line[k].Pitch, sxf.SxfLine.Line[k].Pitch, 1e-9);
        EXPECT_NEAR(param.SxfLine.Line[k].Offset.y, sxf.SxfLine.Line[k].Offset.y, 1e-9);
    }
}

// A square hatching written as a converter record into the standard database.
long WriteSquare(CZuCvFig& fig, const _HatchParam& param) {
    CZuCvHatchingRec h;
    const DRect square{{0, 0}, {10, 10}};
    h.AddLoop(&square);
    h.SetParam(&param);
    return h.ZuCvWrite(fig.GetDtbCtrl(), fig.GetDtbCtrl()->FindName("STANDARD DTB"), 1);
}

TEST(ZuCvHatchingRec, WrittenLineHatchingsBecomeSxfOrLines) {
    for (const bool fits : {true, false}) {
        SCOPED_TRACE(fits);
        CZuCvFig fig;
        CQoDtbCtrl* ctrl = fig.GetDtbCtrl();
        const int dtb = ctrl->FindName("STANDARD DTB");
        const long no = WriteSquare(fig, fits ? LineParam({2, 3}, {0, 90}) : LineParam({2, 3, 4}, {0, 90}));
        ASSERT_GE(no, 0);
        CZuCvRecord node;
        ASSERT_GE(ctrl->Read(dtb, static_cast<std::uint32_t>(no), &node), 0);
        EXPECT_EQ(node.GetZuCvDataType(), 203);
        EXPECT_NE(node.FindSubExAttr(kZuCvHatchingSubEntityProc), nullptr);
        CZuCvHatchingRec h(&node);
        ASSERT_EQ(h.IsAttached(), 1);
        ASSERT_NE(h.GetLoopElemPtr(0, 0), nullptr);
        EXPECT_EQ(h.GetLoopElemPtr(0, 99), nullptr);
        EXPECT_EQ(h.GetLoopElemPtr(1, 0), nullptr);
        const std::uint32_t count = ctrl->GetPtr(dtb)->GetRecordCount();
        ASSERT_EQ(h.ConvertLineToSxfLine(), 1);

        CZuCvRecord old;
        ctrl->Read(dtb, static_cast<std::uint32_t>(no), &old);
        EXPECT_NE(old.IsDelete(), 0);
        CZuCvRecord made;
        ASSERT_GE(ctrl->Read(dtb, count + 1, &made), 0);
        EXPECT_NE(made.IsZuCvRecord(), 0);
        CZuCvHatchingRec result(&made);
        if (fits) {
            ASSERT_EQ(result.IsAttached(), 1);
            EXPECT_EQ(made.GetZuCvDataType(), 203);
            EXPECT_EQ(result.GetInfo()->Param.Type, 3u);
            EXPECT_EQ(result.GetInfo()->Param.SxfLine.nLine, 4);
        } else {
            EXPECT_EQ(result.IsAttached(), 0);  // a group of lines
            EXPECT_TRUE(made.IsNodeType());
        }
    }
    // A fill is no line hatching.
    CZuCvFig fig;
    _HatchParam fill{};
    const long no = WriteSquare(fig, fill);
    CZuCvRecord node;
    fig.GetDtbCtrl()->Read(fig.GetDtbCtrl()->FindName("STANDARD DTB"), static_cast<std::uint32_t>(no), &node);
    CZuCvHatchingRec h(&node);
    EXPECT_EQ(h.ConvertLineToSxfLine(), 0);
}

}  // namespace
