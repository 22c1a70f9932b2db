// Entered points: kept with their arrange parameter, read back translated, taken back by
// position and layer, drawn as markers where they were entered.
#include "cad/convkernel/process/zucv_input_dtb.h"

#include <gtest/gtest.h>

#include "cad/convkernel/model/zucv_fig.h"
#include "cad/kernel/dtb/qo_dtb_temp.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/view/qo_view_ctrl.h"
#include "platform/gdi/dib_dc_testing.h"

namespace {

class InputDtb : public ::testing::Test {
protected:
    void SetUp() override {
        fig.InitZuCvFig();
        ASSERT_GE(input.Open(&fig), 0);
    }
    CZuCvFig fig;
    CZuCvInputDtb input;
};

TEST_F(InputDtb, APointReadsBackInTheCurrentParameter) {
    CQoArrangeParam half;
    half.Zoom = {0.5, 0.5};
    half.Pos = {10, 0};
    input.GetDtbTemp()->SetArrangeParam(&half);
    const int entry = input.Add({4, 6}, 3, 1);
    ASSERT_GT(entry, 0);
    SchPoint got{};
    int flag = 0;
    ASSERT_EQ(input.GetPoint(entry, &got, &flag), 1);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(got.Kind, 1);
    EXPECT_EQ(got.LayNo, 3);
    EXPECT_DOUBLE_EQ(got.Point.x, 4);

    // The parameter changes: the same place on the paper, in the new frame.
    const CQoArrangeParam paper;
    input.GetDtbTemp()->SetArrangeParam(&paper);
    ASSERT_EQ(input.GetPoint(entry, &got, nullptr), 1);
    EXPECT_DOUBLE_EQ(got.Point.x, 12);  // 10 + 4 * 0.5
    EXPECT_DOUBLE_EQ(got.Point.y, 3);
    EXPECT_EQ(input.GetPoint(99, &got, nullptr), 0);
}

TEST_F(InputDtb, PointsAreTakenBackByPositionAndLayer) {
    const int first = input.Add({1, 1}, 2, 0);
    const int second = input.Add({1, 1}, 5, 0);
    SchPoint got{};
    EXPECT_EQ(input.DeletePoint({1, 1}, 7), 0);  // no point on that layer
    EXPECT_NE(input.DeletePoint({1, 1}, 5), 0);  // the one on layer 5, though it comes later
    EXPECT_EQ(input.GetPoint(first, &got, nullptr), 1);
    EXPECT_EQ(input.GetPoint(second, &got, nullptr), 0);
    EXPECT_NE(input.DeletePoint({1, 1}, -1), 0);  // any layer
    EXPECT_EQ(input.GetPoint(first, &got, nullptr), 0);

    // Another record of the work database is deleted like any other.
    CQoDtbRecord plain;
    const DtLine line{{0, 0}, {1, 0}};
    plain.SetDtLine(&line);
    const long other = input.Write(&plain, -1, 0, 0);
    input.Add({2, 2}, 0, 0);
    EXPECT_GE(input.Delete(static_cast<int>(other)), 0);
    const int last = input.Add({3, 3}, 0, 0);
    EXPECT_EQ(input.DeletePointAll(), 1);
    EXPECT_EQ(input.GetPoint(last, &got, nullptr), 0);
}

// The pixels that differ from the background when a view of the drawing draws the
// database (-1 without a view).
int Drawn(CZuCvFig& fig, int dtbNo, int x0, int y0, int x1, int y1) {
    CQoViewCtrl* views = fig.GetViewCtrl();
    const int index = views->Add(nullptr, -1);
    if (index < 0) return -1;
    CQoView* view = views->GetAt(index);
    const int no = view->GetNo();
    const platform::win::RECT box{0, 0, 100, 100};
    DRect area{{0, 0}, {100, 100}};
    views->SetArea(no, &box, &area, &area, 0);
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP image = CreateCompatibleBitmap(screen, 100, 100);
    HGDIOBJ old = SelectObject(memory, image);
    if (views->DrawBegin(no, memory, 0) != 0) {
        views->DrawBack(0x10000);
        if (dtbNo >= 0) views->Draw(dtbNo, -1, -1);
        views->DrawEnd();
    }
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    views->Remove(view);
    const auto background = platform::gdi::testing::BitmapPixel(image, 99, 99);
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (platform::gdi::testing::BitmapPixel(image, x, y) != background) ++count;
    DeleteObject(image);
    return count;
}

TEST_F(InputDtb, MarkersShowWhereEnteredAndGoWithTheDatabase) {
    // Entered on a sheet at a quarter of the size: the marker stands at the paper point.
    CQoLayer shown;
    shown.SetName("表示");
    shown.SetCondition(2);
    fig.GetLayerCtrl()->Add(shown, 1);
    CQoArrangeParam quarter;
    quarter.Zoom = {0.25, 0.25};
    input.GetDtbTemp()->SetArrangeParam(&quarter);
    input.Add({200, 200}, 1, 0);
    const int dtb = input.GetDtbTemp()->GetDtbNo();
    ASSERT_GE(Drawn(fig, dtb, 0, 0, 100, 100), 0);
    EXPECT_GT(Drawn(fig, dtb, 40, 40, 60, 60), 0);
    EXPECT_EQ(Drawn(fig, dtb, 0, 0, 30, 30), 0);
    // Later under another parameter the marker stays where it was entered.
    const CQoArrangeParam paper;
    input.GetDtbTemp()->SetArrangeParam(&paper);
    EXPECT_GT(Drawn(fig, dtb, 40, 40, 60, 60), 0);
    input.Close();
    EXPECT_EQ(fig.GetDtbCtrl()->GetPtr(dtb), nullptr);  // the markers went with it
}

}  // namespace
