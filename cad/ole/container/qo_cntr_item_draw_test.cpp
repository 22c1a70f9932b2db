// Drawing of container items into the raster back end: the object's own drawing clipped
// to the item, the cached picture, fill and frame, and slanted figures (golden images of
// a metafile that LibreOffice exported from "libreoffice_drawing.svg").
#include <gtest/gtest.h>

#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/view/golden_image_testing.h"
#include "cad/ole/container/qo_cntr_item.h"
#include "cad/ole/container/testdata/cntr_host.h"
#include "platform/gdi/dib_dc_testing.h"

namespace {

using cntr_testing::Host;
using cntr_testing::HostItem;
using platform::gdi::testing::DibDc;

constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kRed = RGB(220, 0, 0);

// r covers x 40 to 139 and y 30 to 79: right and bottom are exclusive, so (140, 80) is the first
// pixel outside and (90, 55) is the centre that the tests probe. The client item's extent, 2646 by
// 1323, has the same 2:1 proportion as the 100 by 50 rectangle.
class Drawing : public ::testing::Test {
protected:
    Host host;
    HostItem* client = host.NewItem(2646, 1323);
    CQoCntrItem& item = *client->Item();
    DibDc dc{200, 120};
    const RECT r{40, 30, 140, 80};

    // The base point is the origin. A failed ASSERT here returns only from Slant, so the calling
    // test would still run on with an upright figure.
    void Slant(double degrees) {
        const DPoint base{0, 0};
        host.fig->GetFigInt()->SetSlant(degrees, &base);
        ASSERT_TRUE(host.fig->GetFigInt()->IsSlant());
    }
};

TEST_F(Drawing, TheObjectDrawsItselfClippedToTheItem) {
    client->overdraw = true;
    EXPECT_TRUE(item.Draw(dc.dc, host.view, &r));
    EXPECT_EQ(client->draws, 1);
    EXPECT_EQ(dc.At(90, 55), kRed);
    EXPECT_NE(dc.At(41, 31), kWhite);
    EXPECT_EQ(dc.At(39, 29), kWhite);  // the object's paint beyond the item is clipped
    EXPECT_EQ(dc.At(140, 80), kWhite);
    // Count looks at the whole bitmap, so no black pixel may appear even away from the probed
    // points.
    EXPECT_EQ(dc.Count(0), 0);  // no frame
}

TEST_F(Drawing, AFailedDrawingShowsABlackFrame) {
    // With drawing made to fail and the static picture emptied, the object has nothing to show.
    // The black pixels on the left and top edges then come from the frame alone, and the centre
    // keeps the background.
    client->failDraw = true;
    client->SetStaticPicture({}, 0, 0);
    item.Draw(dc.dc, host.view, &r);
    EXPECT_EQ(dc.At(40, 55), 0u);
    EXPECT_EQ(dc.At(90, 30), 0u);
    EXPECT_EQ(dc.At(90, 55), kWhite);
}

TEST_F(Drawing, TheCachedPictureStandsInForTheObjectWithFillAndFrame) {
    const auto emf = cntr_testing::SmallEmf();
    // The item takes over the metafile handle, so the test doesn't delete it.
    item.SetEnhMetafile(SetEnhMetaFileBits(static_cast<UINT>(emf.size()), emf.data()));
    item.m_bFill = 1;
    item.m_crFill = RGB(0, 0, 255);
    item.m_bFrame = 1;
    item.m_crFrame = RGB(255, 0, 255);
    item.Draw(dc.dc, host.view, &r);
    EXPECT_EQ(client->draws, 0);
    // Red at the centre, not the blue of m_crFill, shows that the picture is painted over the
    // fill.
    EXPECT_EQ(dc.At(90, 55), kRed);
    EXPECT_EQ(dc.At(40, 55), RGB(255, 0, 255));
}

TEST_F(Drawing, WithoutRectangleOrHelperTheObjectGetsAnEmptyOne) {
    // The view argument is null as well, so neither a rectangle nor a helper can supply bounds.
    // The object is still asked to draw once, with width and height 0.
    host.view->helper = nullptr;
    item.Draw(dc.dc, nullptr, nullptr);
    EXPECT_EQ(client->draws, 1);
    EXPECT_EQ(client->lastBounds.right - client->lastBounds.left, 0);
    EXPECT_EQ(client->lastBounds.bottom - client->lastBounds.top, 0);
}

TEST_F(Drawing, ASlantedItemWithoutPictureIsOnlyItsFrame) {
    Slant(30);
    item.Draw(dc.dc, host.view, &r);
    EXPECT_EQ(client->draws, 0);
    EXPECT_EQ(dc.At(40, 30), 0u);  // the corner where the frame turns
    EXPECT_EQ(dc.At(90, 55), kWhite);
}

TEST_F(Drawing, AMetafileOfAnotherProgramDrawsPlainAndSlanted) {
    const auto emf = cntr_testing::ReadTestFile("libreoffice_drawing.emf");
    ASSERT_FALSE(emf.empty());
    // The static picture and the cached metafile hold the same bytes, so the images can't tell
    // which was used; the draw count at the end can.
    client->SetStaticPicture(emf, 8000, 5000);
    item.SetEnhMetafile(SetEnhMetaFileBits(static_cast<UINT>(emf.size()), emf.data()));
    item.m_bFrame = 1;
    item.Draw(dc.dc, host.view, &r);
    cad::kernel::view::testing::ExpectMatchesGolden(dc.bits, dc.width, dc.height, "item_libreoffice_emf");

    Slant(25);
    // A fresh bitmap keeps the upright drawing out of the slanted golden image.
    DibDc slanted(200, 120);
    item.Draw(slanted.dc, host.view, &r);
    cad::kernel::view::testing::ExpectMatchesGolden(slanted.bits, slanted.width, slanted.height,
                                                    "item_libreoffice_emf_slanted");
    EXPECT_EQ(client->draws, 0);
}

}  // namespace
