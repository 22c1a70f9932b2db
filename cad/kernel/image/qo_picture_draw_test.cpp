// What a picture hands the views when it is drawn, and how the element search sees it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/image/qo_picture_proc.h"
#include "cad/kernel/image/qo_picture_testing.h"
#include "cad/kernel/search/qo_sch.h"
#include "cad/kernel/view/qo_view_ctrl.h"
#include "platform/files/test_folder.h"
#include "platform/gdi/dib_dc_testing.h"

namespace {

using cad::image::testing::Entry;
using cad::image::testing::MakeBitmap;
using cad::image::testing::Place;
using cad::image::testing::SaveBitmap;
using platform::files::TestFolder;

// The arguments of one DrawPicture call. The message is a copy because Draw passes a pointer into
// a local string that is gone once Draw returns.
struct PictureCall {
    long dtbNo, elemNo;
    double x, y, width, height, angle;
    int frameColour;
    unsigned long flags, transparent;
    DWORD kind;  // of the image handle, 0 for none
    std::string message;
};

// A view that logs each picture instead of painting it. The log is borrowed from the test.
class CPictureView : public CQoView {
public:
    explicit CPictureView(std::vector<PictureCall>* log) : CQoView(DefaultFigServices().GetViewImages()), m_pLog(log) {}
    int DrawPicture(long dtbNo, long elemNo, double x, double y, double width, double height, int frameColour, int,
                    unsigned long flags, void* picture, double angle, unsigned long transparent,
                    const char* name) override {
        // The kind of the image is read during the call, so the log still tells what was handed
        // over if the image is deleted later.
        m_pLog->push_back({dtbNo, elemNo, x, y, width, height, angle, frameColour, flags, transparent,
                           picture != nullptr ? GetObjectType(picture) : 0, name != nullptr ? name : ""});
        return 1;
    }

private:
    std::vector<PictureCall>* m_pLog;
};

// Each test gets a new figure whose view logs into calls, and a 24-bit image of 8 x 4 pixels in a
// folder of its own.
class PictureDraw : public ::testing::Test {
protected:
    void SetUp() override {
        dtb = fig.GetDtbCtrl()->FindName("STANDARD DTB");
        // The pictures lie on the new figure's standard layer 0, which is shown.
        ASSERT_NE(fig.GetLayerCtrl()->GetLayer(0), nullptr);
        fig.GetLayerCtrl()->Modify(-1);
        fig.GetViewCtrl()->Add(new CPictureView(&calls), -1);
        ASSERT_TRUE(SaveBitmap(MakeBitmap(8, 4, 24), png));
    }
    // Writes a record for an image file, linked (embed 0) or with its bytes kept in the figure
    // (embed 1), and returns its number. The two anchors and the stretch mode differ so that their
    // bits can be told apart in the flags.
    std::uint32_t Write(const char* name, int embed) {
        CQoPicture pic;
        Place(pic, 10, 20, 8, 4);
        pic.GetInfo()->HAnchor = 1;
        pic.GetInfo()->VAnchor = 2;
        pic.GetInfo()->StretchMode = 3;
        pic.GetInfo()->Angle = 30;
        EXPECT_EQ(pic.Load(name, embed, 1), 0);
        return static_cast<std::uint32_t>(pic.Write(fig.GetDtbCtrl(), dtb, 0));
    }

    // The folder is declared before png, whose initialiser needs its path.
    TestFolder folder{"picture-draw"};
    std::string png = folder.path() + "/plan.png";
    CQoFig fig{-1, DefaultFigServices()};
    int dtb = -1;
    std::vector<PictureCall> calls;
};

TEST_F(PictureDraw, TheDrawingPassHandsThePictureToTheViews) {
    const std::uint32_t recNo = Write(png.c_str(), 0);
    ASSERT_GT(recNo, 0u);
    // An update marks the image changed and draws the record again.
    calls.clear();
    CQoDtbRecord updated;
    fig.GetDtbCtrl()->Read(dtb, recNo, &updated);
    ASSERT_NE(fig.GetDtbCtrl()->Update(updated), 0);
    ASSERT_FALSE(calls.empty());
    // An update may draw more than once; the last call is the one that counts.
    const PictureCall& c = calls.back();
    EXPECT_EQ(c.dtbNo, dtb);
    EXPECT_EQ(c.elemNo, static_cast<long>(recNo));
    EXPECT_DOUBLE_EQ(c.x, 10.0);
    EXPECT_DOUBLE_EQ(c.width, 8.0);
    EXPECT_DOUBLE_EQ(c.angle, 30.0);
    EXPECT_EQ(c.kind, static_cast<DWORD>(OBJ_BITMAP)) << "the image is loaded to be drawn";
    // Anchors 1 and 2, changed since last drawn, stretch mode 2 (stored + 1).
    EXPECT_EQ(c.flags, 0x1u | (2u << 2) | 0x10u | (3u << 16));
    int entry = 0;
    {
        CQoDtbRecord rec;
        fig.GetDtbCtrl()->Read(dtb, recNo, &rec);
        entry = CQoPicture::GetInfo(&rec, 0)->ExtraNo;
    }
    // Draw clears the flag in the figure's entry, not only in the picture object it drew with, so
    // it must be looked up there.
    EXPECT_EQ(Entry(fig, entry)->Flags & kPicHeadChanged, 0u);
    EXPECT_NE(Entry(fig, entry)->Handle, 0u) << "the entry keeps the image for the next repaint";

    // The next repaint draws the same image without the change flag.
    calls.clear();
    fig.GetViewCtrl()->Draw(dtb, static_cast<int>(recNo), -1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].flags & 0x10u, 0u);

    // Drawing by element kind with the records' own colours leaves pictures out.
    calls.clear();
    const int colours[16] = {};
    fig.GetViewCtrl()->TypeDrawBegin(1, colours);
    fig.GetViewCtrl()->Draw(dtb, static_cast<int>(recNo), -1);
    fig.GetViewCtrl()->TypeDrawEnd();
    EXPECT_TRUE(calls.empty());
}

TEST_F(PictureDraw, MessagesForImagesThatCannotBeShown) {
    const std::uint32_t linked = Write(png.c_str(), 0);
    const std::uint32_t embedded = Write(png.c_str(), 1);
    // With the file gone, only the bytes kept in the figure can still supply an image.
    std::filesystem::remove(png);
    // A copy of the figure's pictures without their images: both must load again.
    CQoExtraDataVariable var;
    ASSERT_NE(CQoPicture::GetExtraData(&fig, &var), 0);
    for (auto pos = var.GetHeadPosition(); pos != nullptr;) {
        std::uint32_t length = 0;
        auto* head = static_cast<_PictureExtraHeader*>(var.GetNext(pos, &length));
        // The image is freed and the load-tried flag taken off; with the flag left on, Draw would
        // not call Load and the embedded picture would stay empty.
        CQoPicture::DeleteHandle(*head);
        head->UseCount = 0;
        head->Flags &= ~kPicHeadLoadTried;
    }
    calls.clear();
    fig.GetViewCtrl()->Draw(dtb, static_cast<int>(linked), -1);
    fig.GetViewCtrl()->Draw(dtb, static_cast<int>(embedded), -1);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].kind, 0u);
    EXPECT_EQ(calls[0].message, "画像ファイル\r\n「" + png + "」\r\nは表示出来ませんでした");
    EXPECT_EQ(calls[1].kind, static_cast<DWORD>(OBJ_BITMAP)) << "the embedded bytes need no file";
    // Draw prepares the message before it knows what the view makes of the image, so it comes
    // along even though this image is there.
    EXPECT_EQ(calls[1].message, "埋め込み画像は表示出来ませんでした");
}

TEST_F(PictureDraw, LayerScaleMovesThePositionOnly) {
    CQoLayer layer;
    layer.SetName("scaled");
    layer.SetScale(1, 2, 0, 0);
    const int no = fig.GetLayerCtrl()->Add(layer, 5);
    ASSERT_GE(no, 0);
    CQoPicture pic;
    Place(pic, 10, 20, 8, 4);
    pic.SetLayNo(5);
    pic.SetLayerCtrl(fig.GetLayerCtrl());
    ASSERT_EQ(pic.Load(MakeBitmap(8, 4, 24), 1), 0);
    // Draw uses the info's layer when the running placement names none.
    pic.GetInfo()->LayNo = 5;
    calls.clear();
    pic.Draw(fig.GetViewCtrl(), -1);
    ASSERT_EQ(calls.size(), 1u);
    const QoLayerScale s = fig.GetLayerCtrl()->GetScale(5);
    // The expected values use the scale as GetScale reports it, the same source Draw takes it
    // from.
    EXPECT_DOUBLE_EQ(calls[0].x, 10.0 * s.x);
    EXPECT_DOUBLE_EQ(calls[0].y, 20.0 * s.y);
    EXPECT_DOUBLE_EQ(calls[0].width, 8.0);
    EXPECT_EQ(calls[0].dtbNo, 0) << "a picture alone has no record";
}

TEST_F(PictureDraw, OneBitImagesShowInTheirTwoColours) {
    CQoPicture pic;
    Place(pic, 0, 0, 8, 8);
    ASSERT_EQ(pic.Load(MakeBitmap(8, 8, 1), 1), 0);
    _PictureInfo* info = pic.GetInfo();
    info->Color0 = 0xFFFFFF;  // the paper's white
    info->Color1 = 0x0000FF;
    // The two flags are independent: the first leads to 0x200 and the recoloured bitmap, the
    // second to 0x400.
    info->Flags |= kPicInfoMonoColors | kPicInfoTransparent;
    calls.clear();
    pic.Draw(fig.GetViewCtrl(), -1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NE(calls[0].flags & 0x200u, 0u);
    EXPECT_NE(calls[0].flags & 0x400u, 0u);
    EXPECT_EQ(calls[0].transparent, 0x0000FFu);
    RGBQUAD table[2];
    // The colours are read back from the bitmap itself, where Draw writes them. RGBQUAD and
    // COLORREF order their bytes differently, so the entry is converted before it is compared.
    ASSERT_TRUE(cad::image::picture::GetMonoColours(static_cast<HBITMAP>(pic.GetDrawHandle()), table));
    EXPECT_EQ(CQoDIB::RGBQUADtoCOLORREF(table[1]), 0x0000FFu);
}

// The element search over a figure with a scanned grid: a pick inside the picture hits it
// and, with raster snapping asked for, offers at most 50 points on the grid's lines.
TEST_F(PictureDraw, ThePointSearchSnapsToTheScannedLines) {
    CQoPicture made;
    Place(made, 0, 0, 300, 300);
    // Lines one pixel wide at columns and rows 3, 9, 15 and so on, in a picture with one world
    // unit per pixel.
    ASSERT_EQ(made.Load(MakeBitmap(300, 300, 1, [](int x, int y) { return x % 6 == 3 || y % 6 == 3; }), 1), 0);
    const std::uint32_t recNo = static_cast<std::uint32_t>(made.Write(fig.GetDtbCtrl(), dtb, 0));
    CQoDtbRecord rec;
    fig.GetDtbCtrl()->Read(dtb, recNo, &rec);
    CQoPicture shown(&rec);
    // The entry may already hold the image; Load is only for the case that it does not.
    if (shown.GetDrawHandle() == nullptr) shown.Load(nullptr, 0, 1);
    ASSERT_NE(shown.GetDrawHandle(), nullptr);

    // The pick lies off the lines: column 151 % 6 is 1 and row 299 - 149 = 150 gives 0. A point on
    // a line must therefore come from the image.
    const DPoint pick{151.0, 149.0};
    CQoSch plain(&fig, dtb);
    plain.GetElemMask().SetBitAllOn(0);
    plain.SetMode(0x10);
    ASSERT_EQ(plain.SchElem(-2, &pick, 2.0), 1);
    EXPECT_EQ(plain.GetSchElemCount(), 1);
    // The search's own point of the element, no raster point.
    const auto rasterPoints = [](const CQoSch& sch) {
        std::vector<SchPoint> found;
        for (int i = 0; i < sch.GetSchPointCount(); ++i) {
            SchPoint p{};
            sch.GetSchPoint(i, &p);
            if (p.Kind == 0x1000) found.push_back(p);
        }
        return found;
    };
    EXPECT_TRUE(rasterPoints(plain).empty());

    CQoSch snapping(&fig, dtb);
    snapping.GetElemMask().SetBitAllOn(0);
    // Both searches share the element mode 0x10, so the raster points can only come from the added
    // bit or the wider reach of 20.
    snapping.SetMode(0x10 | 0x1000);
    ASSERT_EQ(snapping.SchElem(-2, &pick, 20.0), 1);
    EXPECT_EQ(snapping.GetSchElemCount(), 1);
    const std::vector<SchPoint> points = rasterPoints(snapping);
    EXPECT_GT(points.size(), 0u);
    EXPECT_LE(snapping.GetSchPointCount(), CQoPictureProc::kMaxSnapPoints);
    for (const SchPoint& p : points) {
        const int column = static_cast<int>(p.Point.x);
        // World y runs up and image rows run down: y 146.5 lies in row 299 - 146 = 153, a line
        // since 153 % 6 is 3.
        const int row = 299 - static_cast<int>(p.Point.y);
        EXPECT_TRUE(column % 6 == 3 || row % 6 == 3) << p.Point.x << "," << p.Point.y;
    }
}

}  // namespace

namespace {

// A picture record drawn by a figure's view into a raster device: its image lands where
// its placement puts it.
TEST(PictureOnADevice, ARecordIsDrawnWhereItIsPlaced) {
    CQoFig fig(-1, DefaultFigServices());
    ASSERT_NE(fig.GetLayerCtrl()->GetLayer(0), nullptr);  // the standard layer
    fig.GetLayerCtrl()->Modify(-1);
    const int dtb = fig.GetDtbCtrl()->FindName("STANDARD DTB");
    CQoViewCtrl* views = fig.GetViewCtrl();
    const int index = views->Add(nullptr, 0);
    ASSERT_GE(index, 0);
    const RECT device{0, 0, 200, 150};
    // World and device areas have the same size, so one unit is one pixel.
    const DRect area{{0, 0}, {200, 150}};
    ASSERT_EQ(views->SetArea(0, &device, &area, &area, 0), 1);

    // A red picture, 40 x 20 world units at (100, 50), anchored at its centre.
    CQoDIB red;
    ASSERT_EQ(red.CreateNewDIB(24, 8, 4, 1), 0);
    // RGBQUAD lists blue, green, red, so the third value makes the picture red.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) red.sSetPixel(x, y, RGBQUAD{0, 0, 255, 0});
    CQoPicture pic;
    Place(pic, 100, 50, 40, 20);
    // Centred on (100, 50), the picture covers x 80 to 120 and y 40 to 60.
    pic.GetInfo()->HAnchor = 1;
    pic.GetInfo()->VAnchor = 1;
    ASSERT_EQ(pic.Load(static_cast<HGDIOBJ>(red.GetBitmapHandle()), 1), 0);
    const long recNo = pic.Write(fig.GetDtbCtrl(), dtb, 0);
    ASSERT_GT(recNo, 0);

    platform::gdi::testing::DibDc dc(200, 150);
    // The drawing goes to this device context only between DrawBegin and DrawEnd.
    ASSERT_NE(views->DrawBegin(0, dc.dc, 0), 0);
    views->Draw(dtb, static_cast<int>(recNo), -1);
    views->DrawEnd();
    const COLORREF kRed = RGB(255, 0, 0);
    // 40 x 20 units are 800 pixels; the bounds of 525 and 924 leave room for rounding at the
    // edges.
    EXPECT_GT(dc.Count(kRed), 35 * 15);
    EXPECT_LE(dc.Count(kRed), 42 * 22);
    // The view's y runs downwards: world (100, 50) is device (100, 100).
    EXPECT_EQ(dc.At(100, 100), kRed);
    // Device y 60 is world y 90, above the picture's top at 60, so the paper shows.
    EXPECT_EQ(dc.At(100, 60), RGB(255, 255, 255));
}

}  // namespace
