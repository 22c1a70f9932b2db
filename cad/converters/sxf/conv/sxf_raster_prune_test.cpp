// The pictures an SXF file can carry: the raster kind each gets, which ones the raster
// check of an SXF 2.0 save keeps, and that the figure being saved keeps all of them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cad/converters/sxf/conv/sxf_conv.h"
#include "cad/converters/sxf/conv/sxf_conv_testing.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/image/image_io.h"
#include "cad/kernel/image/qo_picture.h"
#include "cad/kernel/image/qo_picture_testing.h"
#include "platform/files/test_folder.h"

namespace {

using cad::image::testing::MakeBitmap;
using cad::image::testing::SaveBitmap;

// Image files of one bit and of 24 bits per pixel.
struct Images {
    explicit Images(const std::string& folder) : mono(folder + "/mono.tif"), colour(folder + "/colour.bmp") {
        HBITMAP one = MakeBitmap(16, 16, 1, [](int x, int) { return x < 8; });
        HBITMAP full = MakeBitmap(16, 16, 24);
        ok = SaveBitmap(one, mono) && SaveBitmap(full, colour);
        DeleteObject(one);
        DeleteObject(full);
    }
    std::string mono, colour;
    bool ok = false;
};

void AddPicture(CQoFig& fig, const std::string& file, double x) {
    CQoPicture pic;
    ASSERT_EQ(pic.Load(file.c_str(), 0, 1), 0) << file;
    cad::image::testing::Place(pic, x, 0, 10, 10);
    CQoDtbCtrl* ctrl = fig.GetDtbCtrl();
    pic.SetLayerCtrl(fig.GetLayerCtrl());
    ASSERT_GT(pic.Write(ctrl, ctrl->FindName("STANDARD DTB"), 0), 0);
}

// The picture records of the standard database in order, by their x.
std::vector<double> Pictures(CQoFig& fig) {
    struct Walk {
        std::vector<double> xs;
        static int Visit(std::uint32_t, CQoDtbRecord* r, long data) {
            if (r->IsNodeType() != 0 && r->GetNodeType() == 5 && r->IsDelete() == 0)
                if (const _PictureInfo* info = CQoPicture::GetInfo(r, 0); info != nullptr)
                    reinterpret_cast<Walk*>(data)->xs.push_back(info->Pos.x);
            return 0;
        }
    } walk;
    CQoDtbCtrl* ctrl = fig.GetDtbCtrl();
    ctrl->LoopRead(ctrl->FindName("STANDARD DTB"), 0x500, Walk::Visit, reinterpret_cast<long>(&walk));
    return walk.xs;
}

TEST(Rasters, KindOfOneBitAndColourPictures) {
    platform::files::TestFolder folder("savrel-raster-kind");
    const Images images(folder.path());
    ASSERT_TRUE(images.ok);
    CQoFig fig{-1, DefaultFigServices()};
    AddPicture(fig, images.mono, 0);
    AddPicture(fig, images.colour, 100);
    std::vector<int> kinds;
    struct Walk {
        std::vector<int>* kinds;
        static int Visit(std::uint32_t, CQoDtbRecord* r, long data) {
            CQoPicture pic;
            if (r->IsNodeType() != 0 && r->GetNodeType() == 5 && pic.Attach(r, 0) != 0)
                reinterpret_cast<Walk*>(data)->kinds->push_back(CQoSfcConv::GetSxfRasterKind(&pic));
            return 0;
        }
    } walk{&kinds};
    CQoDtbCtrl* ctrl = fig.GetDtbCtrl();
    ctrl->LoopRead(ctrl->FindName("STANDARD DTB"), 0x500, Walk::Visit, reinterpret_cast<long>(&walk));
    const bool jpeg = (qoImageCanHandle(".JPG", nullptr) & 2) != 0;
    EXPECT_EQ(kinds, (std::vector<int>{12, jpeg ? 10 : 0}));
    EXPECT_EQ(CQoSfcConv::GetSxfRasterKind(nullptr), 0);
}

TEST(Rasters, PruningKeepsWhatCanBeWrittenUpToTheLimit) {
    platform::files::TestFolder folder("savrel-raster-prune");
    const Images images(folder.path());
    ASSERT_TRUE(images.ok);
    struct Case {
        const char* what;
        std::vector<bool> mono;  // the pictures in order: one bit or colour
        int allowed;
        std::vector<double> kept;  // their x (100 per picture)
        int counted;               // counting stops at the first picture past the limit
    };
    const Case cases[] = {
        {"none allowed", {true, true}, 0, {}, 1},
        {"two of three", {true, true, true}, 2, {0, 100}, 3},
        // SXF 2.0 takes TIFF rasters only: a colour picture would be a JPEG and goes
        // uncounted, leaving its place to a one-bit one.
        {"colour is not counted", {false, true}, 1, {100}, 1},
        {"colour after the limit", {true, false}, 1, {0}, 1},
        {"colour only", {false, false}, 2, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CQoFig fig{-1, DefaultFigServices()};
        for (std::size_t i = 0; i < c.mono.size(); ++i)
            AddPicture(fig, c.mono[i] ? images.mono : images.colour, 100.0 * static_cast<double>(i));
        std::int32_t context[3] = {c.allowed, 0, 0};
        CQoDtbCtrl* ctrl = fig.GetDtbCtrl();
        ctrl->LoopRead(ctrl->FindName("STANDARD DTB"), 0x500, &CQoSfcConv::CheckSxfRaster, reinterpret_cast<long>(context));
        EXPECT_EQ(Pictures(fig), c.kept);
        EXPECT_EQ(context[1], c.counted);
    }
    CQoDtbRecord line;
    EXPECT_EQ(CQoSfcConv::CheckSxfRaster(0, &line, 0), 0);  // no picture: nothing to check
}

TEST(Rasters, SavesLimitTheOutputAndKeepTheFigure) {
    platform::files::TestFolder folder("savrel-raster-save");
    const Images images(folder.path());
    ASSERT_TRUE(images.ok);
    CQoSfcConv& conv = SavrelSfcConverter();
    for (const int version : {0, 1}) {
        SCOPED_TRACE(version);
        CQoFig fig{-1, DefaultFigServices()};
        // Two pictures of one image share its entry.
        AddPicture(fig, images.mono, 0);
        AddPicture(fig, images.mono, 100);
        AddPicture(fig, images.colour, 200);
        conv.m_nOutputVer = version;
        savrel::testing::SyncLog sync;
        long count = 0;
        // The preparation on the figure itself shows what it takes out of a save's copy.
        ASSERT_EQ(conv.PrepareSaveRecords(fig.GetDtbCtrl(), &sync, &count), 1);
        const std::vector<double> expected = version == 0 ? std::vector<double>{0} : std::vector<double>{0, 100, 200};
        EXPECT_EQ(Pictures(fig), expected);
        EXPECT_EQ(count, version == 0 ? 1 : 3);
        EXPECT_EQ(sync.logs.size(), version == 0 ? 1u : 0u);

        CQoFig saved{-1, DefaultFigServices()};
        AddPicture(saved, images.mono, 0);
        AddPicture(saved, images.mono, 100);
        const std::string path = folder.path() + "/rasters" + std::to_string(version) + ".sfc";
        conv.DoSave(path.c_str(), &saved, nullptr, nullptr);
        EXPECT_EQ(Pictures(saved), (std::vector<double>{0, 100}));
        // The picture left of a shared image still has its image.
        struct Walk {
            int loaded = 0;
            static int Visit(std::uint32_t, CQoDtbRecord* r, long data) {
                CQoPicture pic;
                if (r->IsNodeType() != 0 && r->GetNodeType() == 5 && pic.Attach(r, 0) != 0 &&
                    CQoSfcConv::GetSxfRasterKind(&pic) == 12)
                    ++reinterpret_cast<Walk*>(data)->loaded;
                return 0;
            }
        } walk;
        CQoDtbCtrl* ctrl = saved.GetDtbCtrl();
        ctrl->LoopRead(ctrl->FindName("STANDARD DTB"), 0x500, Walk::Visit, reinterpret_cast<long>(&walk));
        EXPECT_EQ(walk.loaded, 2);
    }
    conv.m_nOutputVer = 0;
}

}  // namespace
