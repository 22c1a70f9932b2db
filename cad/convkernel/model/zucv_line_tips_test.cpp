// Stroke tips the tip table leaves to the converter kernel, and the direction of an
// element at its ends.
#include <gtest/gtest.h>

#include "cad/convkernel/model/zucv_cad_utils.h"
#include "cad/kernel/calc/dtb_record.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/view/qo_draw_testing.h"

namespace {

using cad::kernel::view::testing::RecordingFigure;

const DSize kSize{4, 6};

TEST(ZuCvLineTips, RecordFormsOfTheStrokes) {
    RecordingFigure r;
    CQoDtbRecord rec;
    rec.SetFig(&r.fig);
    const DPoint p{10, 20};
    // Kind 1 asks for both sides: the second (turned) stroke is what stays.
    ASSERT_EQ(CZuCvCadUtils::GetTip90Record(&rec, 1, 0, 5, p, 0, kSize, 2), 1);
    ASSERT_NE(rec.IsLineType(), 0);
    DtLine line{};
    rec.GetDtLine(&line);
    EXPECT_NEAR(line.Start.x, 10, 1e-9);
    EXPECT_NEAR(line.Start.y, 20, 1e-9);
    // (0, 6 x 2 x 0.5) turned by 90 is (-6, 0); the second side is (6, 0).
    EXPECT_NEAR(line.End.x, 16, 1e-9);
    EXPECT_NEAR(line.End.y, 20, 1e-9);
    EXPECT_EQ(rec.GetColorNo(), 5);
    EXPECT_EQ(rec.GetTips(), 0);

    // Kind 2 draws the first side only.
    ASSERT_EQ(CZuCvCadUtils::GetTip90Record(&rec, 2, 0, 5, p, 0, kSize, 2), 1);
    rec.GetDtLine(&line);
    EXPECT_NEAR(line.End.x, 4, 1e-9);

    // Along the direction: (d, width x scale) turned by direction x 180.
    ASSERT_EQ(CZuCvCadUtils::GetTip180Record(&rec, 1, 1, 5, p, 1, kSize, 2), 1);
    rec.GetDtLine(&line);
    EXPECT_NEAR(line.End.x, 9, 1e-9);
    EXPECT_NEAR(line.End.y, 12, 1e-9);

    // Kind 10 is left to us but has no side: the geometry stays.
    CQoDtbRecord untouched;
    untouched.SetFig(&r.fig);
    DtLine keep{{1, 1}, {2, 2}};
    untouched.SetDtLine(&keep);
    EXPECT_EQ(CZuCvCadUtils::GetTip90Record(&untouched, 10, 0, 5, p, 0, kSize, 1), 1);
    untouched.GetDtLine(&line);
    EXPECT_DOUBLE_EQ(line.End.x, 2);
    // A kind the tip table draws itself (a circle kind) is refused.
    EXPECT_EQ(CZuCvCadUtils::GetTip90Record(&untouched, 5, 0, 5, p, 0, kSize, 1), 0);
    EXPECT_EQ(CZuCvCadUtils::GetTip180Record(&untouched, 5, 0, 5, p, 0, kSize, 1), 0);
    untouched.GetDtLine(&line);
    EXPECT_DOUBLE_EQ(line.End.x, 2);
}

TEST(ZuCvLineTips, DrawnStrokes) {
    RecordingFigure r;
    const DPoint p{100, 100};
    ASSERT_EQ(CZuCvCadUtils::DrawTip90(&r.fig.viewCtrl, 1, 0, 3, p, 0, kSize, 1), 1);
    EXPECT_EQ(r.view->Count('L'), 2);
    r.view->calls.clear();
    ASSERT_EQ(CZuCvCadUtils::DrawTip90(&r.fig.viewCtrl, 3, 0, 3, p, 0, kSize, 1), 1);
    EXPECT_EQ(r.view->Count('L'), 1);
    r.view->calls.clear();
    EXPECT_EQ(CZuCvCadUtils::DrawTip90(&r.fig.viewCtrl, 4, 0, 3, p, 0, kSize, 1), 0);
    EXPECT_EQ(CZuCvCadUtils::DrawTip180(&r.fig.viewCtrl, 6, 0, 3, p, 0, kSize, 1), 0);
    EXPECT_EQ(r.view->Count('L'), 0);
    ASSERT_EQ(CZuCvCadUtils::DrawTip180(&r.fig.viewCtrl, 2, 0, 3, p, 0, kSize, 1), 1);
    ASSERT_EQ(r.view->Count('L'), 1);
    EXPECT_EQ(r.view->calls[0].colour, 3);
}

TEST(ZuCvLineTips, DirectionAtTheEnds) {
    CQoDtbRecord line;
    DtLine l{{0, 0}, {10, 0}};
    line.SetDtLine(&l);
    EXPECT_NEAR(CZuCvCadUtils::GetTipBaseLine(&line, 0), 0, 1e-9);
    EXPECT_NEAR(CZuCvCadUtils::GetTipBaseLine(&line, 1), 180, 1e-9);

    CQoDtbRecord arc;
    DtArc a{{0, 0}, 5, 0, 90, 0};
    arc.SetDtArc(&a);
    EXPECT_NEAR(CZuCvCadUtils::GetTipBaseLine(&arc, 0), 270, 1e-9);
    EXPECT_NEAR(CZuCvCadUtils::GetTipBaseLine(&arc, 1), 180, 1e-9);
    a.Condition = 1;  // turning the other way
    arc.SetDtArc(&a);
    EXPECT_NEAR(CZuCvCadUtils::GetTipBaseLine(&arc, 1), 0, 1e-9);

    CQoDtbRecord poly;
    const DPoint corner[] = {{0, 0}, {0, 5}, {5, 5}};
    CDtPolyLine pl;
    pl.SetDt(corner, 3, 0);
    poly.SetDtPolyLine(pl);
    EXPECT_NEAR(CZuCvCadUtils::GetTipBaseLine(&poly, 0), 90, 1e-9);
    EXPECT_NEAR(CZuCvCadUtils::GetTipBaseLine(&poly, 1), 180, 1e-9);
    CDtPolyLine single;
    single.SetDt(corner, 1, 0);
    poly.SetDtPolyLine(single);
    EXPECT_DOUBLE_EQ(CZuCvCadUtils::GetTipBaseLine(&poly, 0), 0);

    CQoDtbRecord text;
    text.SetEtype(kEtypeChar);
    EXPECT_DOUBLE_EQ(CZuCvCadUtils::GetTipBaseLine(&text, 0), 0);
}

}  // namespace
