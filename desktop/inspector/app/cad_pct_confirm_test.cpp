#include "desktop/inspector/app/cad_pct_confirm.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <cmath>

#include "desktop/common/bindings/graphic_cad_library.h"
#include "desktop/common/files/file_tools.h"
#include "desktop/common/system/form_utils.h"
#include "desktop/inspector/app/file_preview.h"
#include "desktop/inspector/app/file_preview_pane.h"
#include "desktop/inspector/app/pct_paint_box.h"
#include "desktop/inspector/app/pct_view_testing.h"
#include "platform/vcl/golden_testing.h"
#include "platform/win/dynlib/dynlib.h"
#include "platform/win/resources/modules.h"

namespace {

TEST(Gesture, TheDragVectorPicksTheDirection) {
    struct Case {
        int dx, dy, direction;
    } cases[] = {
        {100, 80, 1},  {0, 0, 1},   {0, 50, 1}, {50, 0, 1},  // down right: zoom to the window
        {50, -40, 2},  {0, -50, 2},                          // up right: back
        {-50, -40, 3}, {-1, -1, 3},                          // up left: fit the elements
        {-50, 40, 0},  {-50, 0, 0},                          // down left: fit the paper
    };
    for (const Case& c : cases)
        EXPECT_EQ(GestureDirection(c.dx, c.dy), c.direction) << c.dx << "," << c.dy;
}

class CadView : public PctViewFixture<TCADPctConfirm> {
protected:
    void Press(const QPoint& At, Qt::MouseButton Button, Qt::MouseButtons Buttons) {
        Mouse(view->pbxForeGround, QEvent::MouseButtonPress, At, Button, Buttons);
    }
    void Move(const QPoint& At, Qt::MouseButtons Buttons) {
        Mouse(view->pbxForeGround, QEvent::MouseMove, At, Qt::NoButton, Buttons);
    }
    void Release(const QPoint& At, Qt::MouseButton Button, Qt::MouseButtons Buttons) {
        Mouse(view->pbxForeGround, QEvent::MouseButtonRelease, At, Button, Buttons);
    }
    // A drag with both buttons: the left goes down first.
    void BothButtonDrag(const QPoint& From, const QPoint& To) {
        Press(From, Qt::LeftButton, Qt::LeftButton);
        Press(From, Qt::RightButton, Qt::LeftButton | Qt::RightButton);
        Move((From + To) / 2, Qt::LeftButton | Qt::RightButton);
        Move(To, Qt::LeftButton | Qt::RightButton);
        Release(To, Qt::RightButton, Qt::LeftButton);
        Release(To, Qt::LeftButton, Qt::NoButton);
    }
    QImage Picture() {
        return view->pbxForeGround->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
};

TEST_F(CadView, ADownRightGestureZoomsTheWindowToTheClientArea) {
    view->ShowFile(Fixture("photo.jpg"));
    ASSERT_DOUBLE_EQ(view->Scale(), 1.2);
    BothButtonDrag({100, 100}, {200, 180});
    // 80 / 200 beats 100 / 320: the height decides; at 300 / 80 the picture gets a
    // horizontal scroll bar, so the height loses its room.
    const int bar = view->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    EXPECT_NEAR(view->Scale(), (300.0 - bar) / 80 * 1.2, 1e-9);
    EXPECT_EQ(view->Direction(), -1);
    EXPECT_FALSE(view->InGesture());
    EXPECT_FALSE(view->FeedbackShown());
    // The middle of the window is in the middle of the view.
    const double ratio = view->Scale() / 1.2;
    const QPoint middle(static_cast<int>(std::lround(150 * ratio)),
                        static_cast<int>(std::lround(140 * ratio)));
    const QPoint shown = view->pnlForeGround->mapTo(view->ScrollBox->viewport(), middle);
    EXPECT_NEAR(shown.x(), view->ScrollBox->viewport()->width() / 2, 1);
    EXPECT_NEAR(shown.y(), view->ScrollBox->viewport()->height() / 2, 1);
}

TEST_F(CadView, TheBackGestureTogglesBetweenTwoZooms) {
    view->ShowFile(Fixture("photo.jpg"));
    Wheel(view->ScrollBox->viewport(), {200, 150}, 1);
    ASSERT_DOUBLE_EQ(view->Scale(), 1.44);
    BothButtonDrag({150, 150}, {200, 100});
    EXPECT_DOUBLE_EQ(view->Scale(), 1.2);
    BothButtonDrag({150, 150}, {200, 100});
    EXPECT_DOUBLE_EQ(view->Scale(), 1.44);
    BothButtonDrag({150, 150}, {200, 100});
    EXPECT_DOUBLE_EQ(view->Scale(), 1.2);
}

TEST_F(CadView, FitGesturesOfAPictureFitTheWindow) {
    view->ShowFile(Fixture("photo.jpg"));
    // Points of the view's client area, in the picture's pixels.
    auto visible = [this](int X, int Y) {
        return view->pnlForeGround->mapFrom(view->ScrollBox->viewport(), QPoint(X, Y));
    };
    view->SetZoom(4);
    BothButtonDrag(visible(150, 150), visible(100, 100));  // up left: the elements
    EXPECT_EQ(view->Zoom(), 0);
    view->SetZoom(4);
    BothButtonDrag(visible(150, 150), visible(100, 200));  // down left: the paper
    EXPECT_EQ(view->Zoom(), 0);
    EXPECT_DOUBLE_EQ(view->Scale(), 1.2);
}

TEST_F(CadView, ADragOfEightPixelsIsAClickAndOfTwelvePans) {
    view->ShowFile(Fixture("photo.jpg"));
    view->SetZoom(2);
    Press({100, 100}, Qt::LeftButton, Qt::LeftButton);
    Move({108, 100}, Qt::LeftButton);
    EXPECT_FALSE(view->Panning());
    Release({108, 100}, Qt::LeftButton, Qt::NoButton);
    EXPECT_DOUBLE_EQ(view->Scale(), 4);  // a click steps the zoom in

    view->SetZoom(2);
    view->ScrollBox->horizontalScrollBar()->setValue(100);
    const int before = view->ScrollBox->horizontalScrollBar()->value();
    Press({100, 100}, Qt::LeftButton, Qt::LeftButton);
    Move({88, 100}, Qt::LeftButton);
    EXPECT_TRUE(view->Panning());
    EXPECT_EQ(view->ScreenCursor(), LoupeCursorNumber(lcHandDown));
    Move({80, 100}, Qt::LeftButton);  // now the view follows the mouse
    EXPECT_EQ(view->ScrollBox->horizontalScrollBar()->value(), before + 20);
    Release({80, 100}, Qt::LeftButton, Qt::NoButton);
    EXPECT_DOUBLE_EQ(view->Scale(), 2);
    EXPECT_FALSE(view->Panning());
    EXPECT_EQ(view->ScreenCursor(), -1);
}

TEST_F(CadView, TheWheelZoomsByATwentiethOnEachStep) {
    view->ShowFile(Fixture("photo.jpg"));
    view->SetZoom(1);
    for (int i = 0; i < 5; ++i) Wheel(view->ScrollBox->viewport(), {200, 150}, 1);
    EXPECT_NEAR(view->Scale(), std::pow(1.2, 5), 1e-9);  // 2.48832
    for (int i = 0; i < 20; ++i) Wheel(view->ScrollBox->viewport(), {200, 150}, -1);
    EXPECT_DOUBLE_EQ(view->Scale(), 0.25);
    for (int i = 0; i < 30; ++i) Wheel(view->ScrollBox->viewport(), {200, 150}, 1);
    EXPECT_DOUBLE_EQ(view->Scale(), 8);
}

TEST_F(CadView, GestureFeedbackIsDrawnInXorAndErasedAgain) {
    view->ShowFile(Fixture("image.png"));
    const QImage before = Picture();
    Press({200, 100}, Qt::LeftButton, Qt::LeftButton);
    Press({200, 100}, Qt::RightButton, Qt::LeftButton | Qt::RightButton);
    Move({150, 160}, Qt::LeftButton | Qt::RightButton);  // down left: the paper's square
    EXPECT_TRUE(view->FeedbackShown());
    EXPECT_EQ(view->Direction(), 0);
    const QImage shown = Picture();
    EXPECT_NE(shown.pixel(185, 85), before.pixel(185, 85));  // on the diagonal
    EXPECT_EQ(shown.pixel(160, 60), before.pixel(160, 60));  // outside the square
    Move({260, 160}, Qt::LeftButton | Qt::RightButton);      // down right: the window
    EXPECT_EQ(view->Direction(), 1);
    const QImage window = Picture();
    EXPECT_EQ(window.pixel(185, 85), before.pixel(185, 85));
    EXPECT_NE(window.pixel(230, 100), before.pixel(230, 100));  // the top edge
    EXPECT_EQ(view->ScreenCursor(), LoupeCursorNumber(lcDrag));
    platform::vcl::testing::ExpectLooksLike(*view, Golden("cad_window_feedback.png"));
    Release({260, 160}, Qt::RightButton, Qt::LeftButton);
    EXPECT_FALSE(view->FeedbackShown());
    EXPECT_EQ(Picture(), before);
    Release({260, 160}, Qt::LeftButton, Qt::NoButton);
}

// The stand-in drawing library's call log, in the module the binding loaded.
std::string DrawingLibraryLog(bool Clear = false) {
    namespace dynlib = platform::win::dynlib;
    dynlib::ModuleHandle module = dynlib::LoadLibrary(GetExeDir() + "standins/yarrow/Yarrow.dll");
    std::string log;
    if (Clear)
        reinterpret_cast<void (*)()>(dynlib::GetProcAddress(module, "VtStandinClearCallLog"))();
    else
        log = reinterpret_cast<const char* (*)()>(
            dynlib::GetProcAddress(module, "VtStandinCallLog"))();
    dynlib::FreeLibrary(module);
    return log;
}

class CadDrawing : public CadView {
protected:
    void SetUp() override {
        CadView::SetUp();
        // The stand-in: the real library opens no DXF drawing here.
        ASSERT_NE(LoadGraphicCadLibrary(GetExeDir() + "standins/yarrow/"), 0);
        InstallFilePreview();  // the drawing kinds join the picture registry
        SetFilePreviewPaneMaker(nullptr);
        DrawingLibraryLog(true);
    }
};

TEST_F(CadDrawing, AnEzdxfDrawingShowsThroughTheDrawingLibrary) {
    view->ShowFile(Fixture("drawing.dxf"));
    EXPECT_NE(DrawingLibraryLog().find("GCDLL_Load 0 " + Fixture("drawing.dxf")), std::string::npos)
        << DrawingLibraryLog();
    // A3 at 96 dpi is 1587 x 1123 pixels, halved until eight times each side fits 8185.
    EXPECT_EQ(view->PictureWidth(), 793);
    EXPECT_EQ(view->PictureHeight(), 561);
    view->grab();
    EXPECT_NE(DrawingLibraryLog().find("GCDLL_Fit 0"), std::string::npos);
    // The zoom limit of a drawing: 32000 pixels on the longer side.
    const int side = std::max(view->pnlForeGround->width(), view->pnlForeGround->height());
    EXPECT_DOUBLE_EQ(view->MaxZoom(), view->Scale() * 32000 / side);
    EXPECT_GT(view->MaxZoom(), 40);
    // The stand-in draws nothing on the graphic's white ground.
    platform::vcl::testing::ExpectLooksLike(*view, Golden("cad_drawing.png"));
}

TEST_F(CadDrawing, TheFitGesturesAskTheDrawingForItsExtents) {
    view->resize(800, 600);  // large enough that the fit stays above 25 %
    QApplication::processEvents();
    view->ShowFile(Fixture("drawing.dxf"));
    const double old = view->Scale();
    auto visible = [this](int X, int Y) {
        return view->pnlForeGround->mapFrom(view->ScrollBox->viewport(), QPoint(X, Y));
    };
    BothButtonDrag(visible(150, 150), visible(100, 200));  // down left: the paper
    EXPECT_NE(DrawingLibraryLog().find("GCDLL_GetPaperSize 0"), std::string::npos);
    // The stand-in puts the paper (0, 0)-(420, 297) at client (0, 1000)-(840, 406).
    const double width = 840 / old, height = 594 / old;
    const int bar = view->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const double availW = 800 - bar, availH = 600 - bar;
    const double expected =
        availW / width < availH / height ? (availW - 10) / width : (availH - 10) / height;
    EXPECT_NEAR(view->Scale(), expected, 1e-9);
    // Zoomed in, both scroll bars show: the room is the client area they leave, which
    // already lacks a bar each way.
    view->SetZoom(2);
    QApplication::processEvents();
    ASSERT_EQ(view->ScrollBox->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    ASSERT_EQ(view->ScrollBox->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    const double zoomed = view->Scale();
    BothButtonDrag(visible(150, 150), visible(100, 200));
    const double zoomedW = 840 / zoomed, zoomedH = 594 / zoomed;
    const double zoomedExpected = availW / zoomedW < availH / zoomedH ? (availW - 10) / zoomedW
                                                                      : (availH - 10) / zoomedH;
    EXPECT_NEAR(view->Scale(), zoomedExpected, 1e-9);
    // The elements of a drawing without layers have no size: the window is fitted.
    view->SetZoom(2);
    BothButtonDrag(visible(150, 150), visible(100, 100));  // up left: the elements
    EXPECT_NE(DrawingLibraryLog().find("GCDLL_GetElemMinMax 0"), std::string::npos);
    EXPECT_EQ(view->Zoom(), 0);
}

}  // namespace

namespace {

TEST(LoupeCursors, TheProgramHoldsAllSixAndTheyDecode) {
    namespace resources = platform::win::resources;
    const std::string file = std::string(std::getenv("VT_DATA_DIR")) + "/resources/Vettore.dll";
    resources::ModuleHandle program =
        resources::LoadLibraryEx(file, resources::LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(program, nullptr) << resources::LastLoadError();
    for (int i = 0; i < lcCount; ++i)
        EXPECT_GE(LoadCustomCursorFrom(program, LoupeCursorName(static_cast<TLoupeCursor>(i))), 256)
            << LoupeCursorName(static_cast<TLoupeCursor>(i));
}

}  // namespace
