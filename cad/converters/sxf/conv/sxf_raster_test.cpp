// Pictures saved as SXF rasters: the image file beside the drawing (referenced, copied
// once, or converted and named after the drawing), the version rules, the group names and
// the frame; and the line ends of a record expanded into elements.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cad/converters/sxf/attr/sxf_attr_tags.h"
#include "cad/converters/sxf/conv/sxf_conv.h"
#include "cad/converters/sxf/conv/sxf_conv_testing.h"
#include "cad/converters/sxf/conv/sxf_write_raster.h"
#include "cad/kernel/calc/dtb_record.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/edit/qo_arrange_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/figure/qo_tip_info.h"
#include "cad/kernel/image/qo_picture.h"
#include "cad/kernel/image/qo_picture_testing.h"
#include "platform/files/test_folder.h"
#include "platform/imaging/codecs.h"

namespace {

using namespace savrel::testing;
namespace fs = std::filesystem;

// Each test builds a figure, puts pictures of small generated images into it, saves it with an SXF
// converter and checks the result in two ways: by the text and files left on disk, and by loading
// the drawing into a second, empty figure. AddPicture and TagRecord prepare the records,
// SaveAndRead does the round trip and Pictures turns a figure's standard database into a list that
// can be compared. Each test works in its own TestFolder, so what it finds there comes from its
// own setup and saves. Two tests leave that path: one asks IsRasterAttrEmpty about attribute tags
// and one counts the elements ExpandRecordTips makes, both without saving.
struct Placement {
    double x = 0, y = 0, width = 100, height = 50;
    // With both anchors 0 the position is the picture's lower left corner, as it reads back. A dpi
    // of 0 leaves the resolution as Load set it.
    int hAnchor = 0, vAnchor = 0, dpi = 0;
};

// A picture of the image file placed in the figure's standard database: its record number.
std::uint32_t AddPicture(CQoFig& fig, const std::string& image, const Placement& at) {
    // A failed load and a write that gives no positive record number both end as 0, so callers
    // compare the result with 0 before they use it in a file name or to read the record.
    CQoPicture pic;
    cad::image::testing::Place(pic, at.x, at.y, at.width, at.height);
    if (pic.Load(image.c_str(), 0, 0) != 0) return 0;
    // Place is given neither anchors nor resolution, so these go straight into the info. They must
    // be there before Write, which stores the picture as a record.
    _PictureInfo* info = pic.GetInfo();
    info->Pos = {at.x, at.y};
    info->Width = at.width;
    info->Height = at.height;
    info->HAnchor = static_cast<std::uint16_t>(at.hAnchor);
    info->VAnchor = static_cast<std::uint16_t>(at.vAnchor);
    if (at.dpi > 0) info->Dpi = at.dpi;
    const long n = pic.Write(fig.GetDtbCtrl(), fig.GetDtbCtrl()->FindName("STANDARD DTB"), 0);
    return n > 0 ? static_cast<std::uint32_t>(n) : 0;
}

// The image is 16 by 8 pixels with a diagonal drawn by the callback. The bitmap is released
// whether or not saving worked, and a bitmap that could not be made counts as a failure.
bool MakeImage(const std::string& path, int bits) {
    HBITMAP bitmap = cad::image::testing::MakeBitmap(16, 8, bits, [](int x, int y) { return x == y; });
    const bool saved = bitmap != nullptr && cad::image::testing::SaveBitmap(bitmap, path);
    DeleteObject(bitmap);
    return saved;
}

// The info is a copy, so it stays usable after the CQoPicture it was read from is gone. The name
// is without its folder, which lets tests compare it with the name written in the drawing.
struct Picture {
    std::string name;
    _PictureInfo info;
};

// Lists the pictures in the order LoopRead visits them. Pictures held in a part's own database are
// not seen here, because just the standard one is walked.
std::vector<Picture> Pictures(CQoFig& fig) {
    struct Walk {
        std::vector<Picture> seen;
        // LoopRead takes a plain function and a long, so the list travels as a pointer cast to
        // that long. Each path returns 0, also for records that are skipped, so that the walk goes
        // on to the next record.
        static int Visit(std::uint32_t, CQoDtbRecord* r, long data) {
            if (r->GetEtype() != kEtypeNode || r->GetNodeType() != 5) return 0;
            CQoPicture pic;
            // Attach giving 0 means the record could not be taken as a picture; it is passed over
            // and does not appear as an entry with an empty name.
            if (pic.Attach(r, 0) == 0) return 0;
            const char* file = pic.GetFileName();
            reinterpret_cast<Walk*>(data)->seen.push_back(
                {file != nullptr ? fs::path(file).filename().string() : "", *pic.GetInfo()});
            return 0;
        }
    } walk;
    CQoDtbCtrl* ctrl = fig.GetDtbCtrl();
    ctrl->LoopRead(ctrl->FindName("STANDARD DTB"), 0x400, Walk::Visit, reinterpret_cast<long>(&walk));
    return walk.seen;
}

// Saved at the path by the converter and read back: the pictures of the drawing read.
std::vector<Picture> SaveAndRead(CQoSfcConv& conv, CQoFig& fig, const std::string& path) {
    // The drawing is loaded into a fresh figure, so each picture returned has gone through the
    // file. A failed save or load gives an empty list, the same as a drawing without pictures;
    // callers therefore check the size before they look at an entry.
    CQoFig again{-1, DefaultFigServices()};
    if (conv.DoSave(path.c_str(), &fig, nullptr, nullptr) != 1 ||
        qoGetFigManager().DoLoad(path.c_str(), &again, nullptr, nullptr) != 1)
        return {};
    return Pictures(again);
}

// The tag stored on the standard database's record.
void TagRecord(CQoFig& fig, std::uint32_t no, CQoSxfFigureTag& tag) {
    // The tag is set on a copy in memory and reaches the figure by Update, so the order read, tag,
    // update matters. A failed ASSERT here leaves just this helper: the test is marked as failed
    // but its body goes on.
    CQoDtbCtrl* ctrl = fig.GetDtbCtrl();
    CQoDtbRecord record;
    ASSERT_GE(ctrl->Read(ctrl->FindName("STANDARD DTB"), no, &record), 0);
    ASSERT_NE(tag.SetRecordSubExAttr(&record, nullptr), 0);
    ASSERT_GE(ctrl->Update(record), 0);
}

// Counts the entries directly in the folder. A subfolder such as images counts as one, and what
// lies inside it does not count.
int CountFiles(const std::string& folder) {
    int n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder)) ++n;
    return n;
}

TEST(Raster, AOneBitImageIsConvertedToTiffNamedAfterTheDrawingWithItsResolution) {
    platform::files::TestFolder folder("savrel-raster-mono");
    fs::create_directory(folder.path() + "/images");
    const std::string bmp = folder.path() + "/images/mono.bmp";
    ASSERT_TRUE(MakeImage(bmp, 1));
    CQoFig fig{-1, DefaultFigServices()};
    ASSERT_TRUE(LoadOneLine(folder.path(), fig));
    Placement at;
    at.dpi = 300;
    const std::uint32_t no = AddPicture(fig, bmp, at);
    ASSERT_NE(no, 0u);

    CQoSfcConv conv;
    conv.m_nOutputVer = 0;
    const std::string path = folder.path() + "/plan.sfc";
    ASSERT_EQ(conv.DoSave(path.c_str(), &fig, nullptr, nullptr), 1);
    const std::string tiff = folder.path() + "/plansfc_" + std::to_string(no) + ".TIF";
    ASSERT_TRUE(fs::exists(tiff));
    // Both TIFF calls report success as 0. They are asserted, since the fields checked after them
    // mean nothing if the file could not be read.
    platform::imaging::TiffDescription described;
    ASSERT_EQ(platform::imaging::DescribeTiff(tiff, &described), 0);
    EXPECT_EQ(described.bitsPerPixel, 1);
    EXPECT_EQ(described.compression, 4);  // CCITT group 4
    // The resolution set on the picture has to reach the file: 300 dots per inch are 300 / 0.0254,
    // about 11811 pels per metre.
    platform::imaging::RasterImage decoded;
    int pages = 0;
    ASSERT_EQ(platform::imaging::DecodeTiff(tiff, 1, &decoded, &pages), 0);
    // The tag holds a float of dots per inch: 300 comes back within one pel per metre.
    EXPECT_NEAR(decoded.header.biXPelsPerMeter, platform::imaging::DpiToPelsPerMeter(300), 1);
    // At output version 0 the group name is $$RASTER$$ followed by the file name. From version 1
    // on the tests look for an attribute name with 画像 in its place.
    EXPECT_NE(ReadFile(path).find("$$RASTER$$plansfc_" + std::to_string(no) + ".TIF"), std::string::npos);

    // Read back: the picture stands where it stood, with the image file it names.
    CQoFig again{-1, DefaultFigServices()};
    ASSERT_EQ(qoGetFigManager().DoLoad(path.c_str(), &again, nullptr, nullptr), 1);
    const std::vector<Picture> seen = Pictures(again);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].name, "plansfc_" + std::to_string(no) + ".TIF");
    EXPECT_NEAR(seen[0].info.Width, 100, 1e-9);
    EXPECT_NEAR(seen[0].info.Height, 50, 1e-9);
}

// One figure is saved twice to the same path. Version 0 has to come first: after the version 1
// save the JPEG exists, and the check that none was written would fail. The second round also
// shows that leaving the picture out of the first output did not take it from the figure.
TEST(Raster, AColourImageNeedsVersionThreeAndGoesOutAsJpegUnderAnAttributeName) {
    platform::files::TestFolder folder("savrel-raster-colour");
    fs::create_directory(folder.path() + "/images");
    const std::string bmp = folder.path() + "/images/photo.bmp";
    ASSERT_TRUE(MakeImage(bmp, 24));
    CQoFig fig{-1, DefaultFigServices()};
    ASSERT_TRUE(LoadOneLine(folder.path(), fig));
    const std::uint32_t no = AddPicture(fig, bmp, Placement{});
    ASSERT_NE(no, 0u);
    // The record number does not change between the two saves, so one expected name serves both
    // rounds.
    const std::string jpeg = "plansfc_" + std::to_string(no) + ".JPG";
    for (const int version : {0, 1}) {
        SCOPED_TRACE(version);
        CQoSfcConv conv;
        conv.m_nOutputVer = version;
        const std::string path = folder.path() + "/plan.sfc";
        ASSERT_EQ(conv.DoSave(path.c_str(), &fig, nullptr, nullptr), 1);
        const std::string written = ReadFile(path);
        if (version == 0) {
            // No JPEG in SXF 2.0: the picture is left out, the drawing is still written.
            EXPECT_FALSE(fs::exists(folder.path() + "/" + jpeg));
            EXPECT_EQ(written.find("$$RASTER$$"), std::string::npos);
            continue;
        }
        EXPECT_TRUE(fs::exists(folder.path() + "/" + jpeg));
        EXPECT_NE(written.find("$$画像$$画像$$" + jpeg), std::string::npos);
        CQoFig again{-1, DefaultFigServices()};
        ASSERT_EQ(qoGetFigManager().DoLoad(path.c_str(), &again, nullptr, nullptr), 1);
        ASSERT_EQ(Pictures(again).size(), 1u);
        EXPECT_EQ(Pictures(again)[0].name, jpeg);
    }
}

// A picture that cannot go out as a raster leaves its layer and the frame's blue out of
// the tables; one that can brings both in.
TEST(Raster, OnlyAWrittenPictureUsesItsLayerAndTheFrameColour) {
    platform::files::TestFolder folder("savrel-raster-usage");
    const std::string bmp = folder.path() + "/photo.bmp";
    ASSERT_TRUE(MakeImage(bmp, 24));
    CQoFig fig{-1, DefaultFigServices()};
    ASSERT_TRUE(LoadOneLine(folder.path(), fig));
    // The picture gets a layer that nothing else in this test is put on, so its name in the output
    // can be traced to the picture alone.
    CQoLayer own;
    own.SetName("pictures");
    const int layerNo = fig.GetLayerCtrl()->Add(own, -1);
    ASSERT_GE(layerNo, 0);
    const std::uint32_t no = AddPicture(fig, bmp, Placement{});
    ASSERT_NE(no, 0u);
    CQoDtbCtrl* ctrl = fig.GetDtbCtrl();
    // AddPicture has no layer parameter, so the stored record is read back, moved to the new layer
    // and updated.
    CQoDtbRecord record;
    ASSERT_GE(ctrl->Read(ctrl->FindName("STANDARD DTB"), no, &record), 0);
    record.SetLayNo(static_cast<std::uint32_t>(layerNo));
    ASSERT_GE(ctrl->Update(record), 0);
    for (const int version : {0, 1}) {
        SCOPED_TRACE(version);
        CQoSfcConv conv;
        conv.m_nOutputVer = version;
        const std::string path = folder.path() + "/plan.sfc";
        ASSERT_EQ(conv.DoSave(path.c_str(), &fig, nullptr, nullptr), 1);
        const std::string written = ReadFile(path);
        const bool out = version == 1;
        // The quotes in the written text are preceded by a backslash, and raw strings match that
        // as it stands. The layer pattern ends after the name's closing quote, so it matches
        // whatever parameters follow.
        EXPECT_EQ(written.find(R"(layer_feature(\'pictures\')") != std::string::npos, out);
        EXPECT_EQ(written.find(R"(pre_defined_colour_feature(\'blue\'))") != std::string::npos, out);
        // Layer a belongs to the drawing LoadOneLine provides. It must be in the table at both
        // versions, which shows that a missing pictures layer is not just a missing table.
        EXPECT_NE(written.find(R"(layer_feature(\'a\')"), std::string::npos);
    }
}

// The order of the two pictures is the point. The colour one comes first, so if it were counted it
// would use up the single place and the one-bit picture behind it would be dropped.
TEST(Raster, AtVersionTwoAColourPictureLeavesTheOnlyRasterPlaceToAOneBitOne) {
    platform::files::TestFolder folder("savrel-raster-choice");
    fs::create_directory(folder.path() + "/images");
    const std::string photo = folder.path() + "/images/photo.bmp";
    const std::string mono = folder.path() + "/images/mono.bmp";
    ASSERT_TRUE(MakeImage(photo, 24));
    ASSERT_TRUE(MakeImage(mono, 1));
    CQoFig fig{-1, DefaultFigServices()};
    ASSERT_TRUE(LoadOneLine(folder.path(), fig));
    Placement second;
    // The different x tells which picture came back, independently of the file name.
    second.x = 200;
    const std::uint32_t colourNo = AddPicture(fig, photo, Placement{});
    const std::uint32_t monoNo = AddPicture(fig, mono, second);
    ASSERT_NE(colourNo, 0u);
    ASSERT_NE(monoNo, 0u);

    CQoSfcConv conv;
    conv.m_nOutputVer = 0;
    const std::string path = folder.path() + "/plan.sfc";
    const std::vector<Picture> seen = SaveAndRead(conv, fig, path);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].name, "plansfc_" + std::to_string(monoNo) + ".TIF");
    EXPECT_NEAR(seen[0].info.Pos.x, 200, 1e-9);
    EXPECT_FALSE(fs::exists(folder.path() + "/plansfc_" + std::to_string(colourNo) + ".JPG"));
    // The user's figure keeps both.
    EXPECT_EQ(Pictures(fig).size(), 2u);
}

// Four pictures cover three cases: here.tif already lies beside the drawing, away.tif lies
// elsewhere and is used twice, and taken.tif lies elsewhere while its name is occupied in the
// drawing's folder.
TEST(Raster, ATiffIsReferencedInTheFolderOrCopiedOnceAndAnExistingFileIsKept) {
    platform::files::TestFolder folder("savrel-raster-tiff");
    fs::create_directory(folder.path() + "/images");
    const std::string inside = folder.path() + "/here.tif";
    const std::string outside = folder.path() + "/images/away.tif";
    const std::string taken = folder.path() + "/images/taken.tif";
    ASSERT_TRUE(MakeImage(inside, 1));
    ASSERT_TRUE(MakeImage(outside, 1));
    ASSERT_TRUE(MakeImage(taken, 1));
    // Text in place of an image makes overwriting visible: if the save copied images/taken.tif
    // here, the content would no longer be "kept".
    WriteText(folder.path() + "/taken.tif", "kept");
    CQoFig fig{-1, DefaultFigServices()};
    ASSERT_TRUE(LoadOneLine(folder.path(), fig));
    Placement at;
    ASSERT_NE(AddPicture(fig, inside, at), 0u);
    at.x = 200;
    ASSERT_NE(AddPicture(fig, outside, at), 0u);
    at.x = 400;
    ASSERT_NE(AddPicture(fig, outside, at), 0u);  // the same image in a second picture
    at.x = 600;
    ASSERT_NE(AddPicture(fig, taken, at), 0u);
    // Counted after the whole setup, so that the difference is due to the save alone. A second
    // copy of away.tif, or a copy of taken.tif under another name, would push it above two.
    const int before = CountFiles(folder.path());

    CQoSfcConv conv;
    conv.m_nOutputVer = 1;
    const std::string path = folder.path() + "/plan.sfc";
    ASSERT_EQ(conv.DoSave(path.c_str(), &fig, nullptr, nullptr), 1);
    // Only the drawing and one copy of the outside image are new.
    EXPECT_EQ(CountFiles(folder.path()), before + 2);
    EXPECT_TRUE(fs::exists(folder.path() + "/away.tif"));
    EXPECT_EQ(ReadFile(folder.path() + "/taken.tif"), "kept");
    const std::string written = ReadFile(path);
    for (const char* name : {"here.tif", "away.tif", "taken.tif"})
        EXPECT_NE(written.find(std::string("$$画像$$画像$$") + name), std::string::npos) << name;
    CQoFig again{-1, DefaultFigServices()};
    ASSERT_EQ(qoGetFigManager().DoLoad(path.c_str(), &again, nullptr, nullptr), 1);
    // The two pictures of away.tif stay two pictures although they share a file, and the one
    // naming the occupied taken.tif is kept as well.
    EXPECT_EQ(Pictures(again).size(), 4u);
}

// Horizontal anchor 2 puts the position on the right side and vertical anchor 1 at half height.
// With the position (200, 100) and a size of 100 by 50, the corner is x = 200 - 100 = 100 and y =
// 100 - 50 / 2 = 75.
TEST(Raster, TheFrameStartsAtTheCornerTheAnchorsGive) {
    platform::files::TestFolder folder("savrel-raster-frame");
    const std::string tiff = folder.path() + "/here.tif";
    ASSERT_TRUE(MakeImage(tiff, 1));
    CQoFig fig{-1, DefaultFigServices()};
    ASSERT_TRUE(LoadOneLine(folder.path(), fig));
    Placement at;
    at.x = 200;
    at.y = 100;
    at.hAnchor = 2;
    at.vAnchor = 1;
    ASSERT_NE(AddPicture(fig, tiff, at), 0u);
    // The same figure goes through both text formats, SFC and P21, which must agree on the frame.
    for (const int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        CQoSfcConv& conv = mode == 1 ? SavrelSfcConverter() : SavrelP21Converter();
        const std::vector<Picture> seen =
            SaveAndRead(conv, fig, folder.path() + (mode == 1 ? "/plan.sfc" : "/plan.p21"));
        ASSERT_EQ(seen.size(), 1u);
        // The frame (100, 75) (100, 125) (200, 125) (200, 75) reads back as its corner and
        // sides.
        EXPECT_NEAR(seen[0].info.Pos.x, 100, 1e-9);
        EXPECT_NEAR(seen[0].info.Pos.y, 75, 1e-9);
        EXPECT_NEAR(seen[0].info.Width, 100, 1e-9);
        EXPECT_NEAR(seen[0].info.Height, 50, 1e-9);
        EXPECT_NEAR(seen[0].info.Angle, 0, 1e-9);
        EXPECT_EQ(seen[0].name, "here.tif");
    }
}

// An ATRU or ATRF tag with an id is empty when it has no name, even if, as in the first tag, an
// image value follows. An ATRS tag is empty when nothing stands after its id. A null tag and an
// ATRF tag without an id are not reported as empty.
TEST(Raster, EmptyAttributeTagsByKind) {
    CQoSxfFigureTag atru, atruNamed, atrs, atrsNamed, atrf, noId;
    ASSERT_EQ(atru.SetAttributes("$$ATRU$$1$$$$画像$$a.tif"), 1);
    ASSERT_EQ(atruNamed.SetAttributes("$$ATRU$$2$$部材$$画像$$a.tif"), 1);
    ASSERT_EQ(atrs.SetAttributes("$$ATRS$$3$$$$"), 1);
    ASSERT_EQ(atrsNamed.SetAttributes("$$ATRS$$4$$画像$$a.tif"), 1);
    // The ATRF tags are built with setters, so that the id and the name can be added one at a
    // time. The same tag turns from empty to not empty once it is named.
    atrf.SetKind(kSxfFigureATRF);
    atrf.SetID("5");
    noId.SetKind(kSxfFigureATRF);
    EXPECT_TRUE(IsRasterAttrEmpty(&atru));
    EXPECT_FALSE(IsRasterAttrEmpty(&atruNamed));
    EXPECT_TRUE(IsRasterAttrEmpty(&atrs));
    EXPECT_FALSE(IsRasterAttrEmpty(&atrsNamed));
    EXPECT_TRUE(IsRasterAttrEmpty(&atrf));
    atrf.SetName("部材");
    EXPECT_FALSE(IsRasterAttrEmpty(&atrf));
    EXPECT_FALSE(IsRasterAttrEmpty(&noId));
    EXPECT_FALSE(IsRasterAttrEmpty(nullptr));
}

// The result is the number of elements made. The exact number for one end depends on the arrow
// type, so the test takes it from the first end and expects twice as many when both ends have one.
TEST(Raster, LineEndsExpandOnlyForCurvesThatHaveThem) {
    platform::files::TestFolder folder("savrel-raster-tips");
    CQoFig fig{-1, DefaultFigServices()};
    ASSERT_TRUE(LoadOneLine(folder.path(), fig));
    CQoDtbCtrl* ctrl = fig.GetDtbCtrl();
    const int no = ctrl->FindName("STANDARD DTB");
    const long line = ctrl->Write(no, 0, DtLine{{0, 0}, {100, 0}}, LinAttr{0, 1, 0, 0, 0, 0});
    const long point = ctrl->Write(no, 0, DPoint{5, 5}, PntAttr{});
    CQoDtbRecord r, p;
    ASSERT_GE(ctrl->Read(no, static_cast<std::uint32_t>(line), &r), 0);
    ASSERT_GE(ctrl->Read(no, static_cast<std::uint32_t>(point), &p), 0);
    // Each call that should add elements gets its own CQoTipInfo, so elements of an earlier call
    // cannot mix with those of a later one.
    CQoTipInfo plain;
    EXPECT_EQ(ExpandRecordTips(&r, &plain), 0);
    // The first argument is the kind of line end and the second the end it goes on, 0 or 1. The
    // tips are set on the records in memory; the database is not updated.
    r.SetTip(1, 0);
    CQoTipInfo start;
    const int one = ExpandRecordTips(&r, &start);
    EXPECT_GT(one, 0);
    r.SetTip(1, 1);
    CQoTipInfo both;
    EXPECT_EQ(ExpandRecordTips(&r, &both), 2 * one);
    EXPECT_EQ(ExpandRecordTips(nullptr, &both), 0);
    // Even with a tip set, a point has no direction or end to carry one, so nothing is made.
    p.SetTip(1, 1);
    CQoTipInfo none;
    EXPECT_EQ(ExpandRecordTips(&p, &none), 0);
}

// Follows the image through two saves: into the archive together with the drawing, then out of it
// when the loaded figure is saved as a plain SFC file.
TEST(Raster, AZippedSaveHoldsTheImageAndItsPictureComesBack) {
    platform::files::TestFolder folder("savrel-raster-zip");
    fs::create_directory(folder.path() + "/images");
    const std::string tiff = folder.path() + "/images/scan.tif";
    ASSERT_TRUE(MakeImage(tiff, 1));
    CQoFig fig{-1, DefaultFigServices()};
    ASSERT_TRUE(LoadOneLine(folder.path(), fig));
    ASSERT_NE(AddPicture(fig, tiff, Placement{}), 0u);
    const std::string archive = folder.path() + "/plan.sfz";
    ASSERT_EQ(SavrelSfzConverter().DoSave(archive.c_str(), &fig, nullptr, nullptr), 1);
    const std::string listing = folder.path() + "/listing.txt";
    // The archive is listed by the unzip program, so the test needs it installed. A missing
    // program or an unreadable archive gives a status other than 0 and stops the test.
    ASSERT_EQ(std::system(("unzip -l '" + archive + "' > '" + listing + "'").c_str()), 0);
    EXPECT_NE(ReadFile(listing).find("scan.tif"), std::string::npos);
    EXPECT_NE(ReadFile(listing).find("plan.sfc"), std::string::npos);

    // Read back from the archive, then saved plain elsewhere: the image comes out of the
    // archive into the new drawing's folder.
    CQoFig again{-1, DefaultFigServices()};
    ASSERT_EQ(qoGetFigManager().DoLoad(archive.c_str(), &again, nullptr, nullptr), 1);
    ASSERT_EQ(Pictures(again).size(), 1u);
    // The new folder starts empty, so an image found in it can only have been put there by the
    // second save.
    fs::create_directory(folder.path() + "/out");
    const std::string plain = folder.path() + "/out/copy.sfc";
    ASSERT_EQ(SavrelSfcConverter().DoSave(plain.c_str(), &again, nullptr, nullptr), 1);
    CQoFig third{-1, DefaultFigServices()};
    ASSERT_EQ(qoGetFigManager().DoLoad(plain.c_str(), &third, nullptr, nullptr), 1);
    const std::vector<Picture> seen = Pictures(third);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(fs::exists(folder.path() + "/out/" + seen[0].name)) << seen[0].name;
}

// The tag names old.tif while the picture uses scan.tif. The name in the output must follow the
// picture, whereas the label 正面, which has nothing to do with the file, must survive unchanged in
// the SAF file beside the drawing.
TEST(Raster, AttributesOfAPictureGoOutWithItsImageName) {
    platform::files::TestFolder folder("savrel-raster-attributes");
    const std::string tiff = folder.path() + "/scan.tif";
    ASSERT_TRUE(MakeImage(tiff, 1));
    CQoFig fig{-1, DefaultFigServices()};
    ASSERT_TRUE(LoadOneLine(folder.path(), fig));
    const std::uint32_t no = AddPicture(fig, tiff, Placement{});
    ASSERT_NE(no, 0u);
    // A figure tag of an attribute set naming an older image file and a label.
    CQoSxfFigureTag tag = AttributeSetTag("7", "写真", {{"画像", "", "", "old.tif"}, {"名称", "", "", "正面"}});
    TagRecord(fig, no, tag);

    for (const int version : {1, 2}) {
        SCOPED_TRACE(version);
        CQoSfcConv conv;
        conv.m_nOutputVer = version;
        const std::string path = folder.path() + "/plan.sfc";
        ASSERT_EQ(conv.DoSave(path.c_str(), &fig, nullptr, nullptr), 1);
        const std::string text = ReadFile(path), saf = ReadFile(folder.path() + "/plan.SAF");
        EXPECT_NE(saf.find("正面"), std::string::npos);
        if (version == 1) {
            // The set keeps the image, under the name now written.
            EXPECT_NE(text.find("$$ATRF$$"), std::string::npos);
            EXPECT_NE(saf.find("scan.tif"), std::string::npos);
            EXPECT_EQ(saf.find("old.tif"), std::string::npos);
        } else {
            // 3.1: the image name goes into the group's own name, the label stays in the
            // set, whose group is placed around the raster group.
            EXPECT_NE(text.find("$$写真$$画像$$scan.tif"), std::string::npos);
            EXPECT_NE(text.find("sfig_org_feature(\\'$$ATRF$$"), std::string::npos);
            EXPECT_EQ(saf.find("old.tif"), std::string::npos);
        }
        CQoFig again{-1, DefaultFigServices()};
        ASSERT_EQ(qoGetFigManager().DoLoad(path.c_str(), &again, nullptr, nullptr), 1);
        ASSERT_EQ(Pictures(again).size(), 1u);
        EXPECT_EQ(Pictures(again)[0].name, "scan.tif");
        // Both rounds write to the same path. Removing the SAF file ensures that the one read in
        // the second round was written by that round and does not hold text left from the first.
        std::filesystem::remove(folder.path() + "/plan.SAF");
    }
}

// The picture is written to the part's database and comes back in the standard one, with the
// placement worked into its geometry. At scale 2 and an offset of (1000, 0), the corner (10, 20)
// becomes (2 * 10 + 1000, 2 * 20) = (1020, 40) and the size 100 by 50 becomes 200 by 100.
TEST(Raster, APictureInsideAPartFollowsThePartsFirstPlacement) {
    platform::files::TestFolder folder("savrel-raster-part");
    const std::string tiff = folder.path() + "/scan.tif";
    ASSERT_TRUE(MakeImage(tiff, 1));
    CQoFig fig{-1, DefaultFigServices()};
    ASSERT_TRUE(LoadOneLine(folder.path(), fig));
    // PlacePart passes the number of the database that holds the part's content. An ASSERT inside
    // the lambda leaves just the lambda, so a failure here shows up again as a missing picture
    // below.
    PlacePart(fig, "BaseModule::Figure::tile", 2, [&](int arrangeNo) {
        CQoPicture pic;
        cad::image::testing::Place(pic, 10, 20, 100, 50);
        ASSERT_EQ(pic.Load(tiff.c_str(), 0, 0), 0);
        ASSERT_GT(pic.Write(fig.GetDtbCtrl(), arrangeNo, 0), 0);
    });
    CQoSfcConv conv;
    conv.m_nOutputVer = 1;
    const std::vector<Picture> seen = SaveAndRead(conv, fig, folder.path() + "/plan.sfc");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NEAR(seen[0].info.Pos.x, 1020, 1e-9);
    EXPECT_NEAR(seen[0].info.Pos.y, 40, 1e-9);
    EXPECT_NEAR(seen[0].info.Width, 200, 1e-9);
    EXPECT_NEAR(seen[0].info.Height, 100, 1e-9);
}

// The smallest x of the polylines in the database.
int SmallestPolylineX(std::uint32_t, CQoDtbRecord* r, long data) {
    if (r->GetEtype() != kEtypePolyLine) return 0;
    const DtPolyLine* p = r->RefDtPolyLine();
    for (int i = 0; i < p->Count; ++i)
        *reinterpret_cast<double*>(data) = std::min(*reinterpret_cast<double*>(data), p->Points[i].x);
    return 0;
}

// Line ends are expanded in the part's own coordinates and then drawn scaled, so their size has to
// be divided by the scale. With a figure size of 3 and scale 2, the arrow spans 98.5 to 100 in the
// part and is 3 long in the drawing.
TEST(Raster, LineEndsInsideAPartAreSizedForItsPlacement) {
    platform::files::TestFolder folder("savrel-tips-part");
    CQoFig fig{-1, DefaultFigServices()};
    ASSERT_TRUE(LoadOneLine(folder.path(), fig));
    const int layer = static_cast<int>(fig.GetLayerCtrl()->GetLayer("a")->GetNo());
    PlacePart(fig, "BaseModule::Figure::arrow", 2, [&](int arrangeNo) {
        LinAttr tipped{0, 1, 0, 0, 0, 0};
        tipped.Tipe = 1;
        ASSERT_GT(fig.GetDtbCtrl()->Write(arrangeNo, layer, DtLine{{0, 0}, {100, 0}}, tipped), 0);
    });
    // The size is read before the save for two uses: to compute the expected arrow, and to show
    // that the save did not leave an adapted size in the figure.
    DSize size{};
    fig.GetTipInfoCtrl()->GetTipSize(&size);
    ASSERT_GT(size.cx, 0);
    const std::string path = folder.path() + "/plan.sfc";
    ASSERT_EQ(SavrelSfcConverter().DoSave(path.c_str(), &fig, nullptr, nullptr), 1);
    // The user's figure keeps its sizes.
    DSize after{};
    fig.GetTipInfoCtrl()->GetTipSize(&after);
    EXPECT_EQ(after.cx, size.cx);
    EXPECT_EQ(after.cy, size.cy);
    CQoFig again{-1, DefaultFigServices()};
    ASSERT_EQ(qoGetFigManager().DoLoad(path.c_str(), &again, nullptr, nullptr), 1);
    // The arrow comes back as a polyline inside the part, so the arrange database is walked and
    // not the standard one. The line itself starts at x = 0 but is no polyline and does not affect
    // the minimum. If no arrow is found, 1e9 remains and the check fails.
    double smallest = 1e9;
    again.GetDtbCtrl()->LoopRead(CQoArrangeCtrl(&again).GetDtbNo(), 0x400, &SmallestPolylineX,
                                 reinterpret_cast<long>(&smallest));
    // Drawn at scale 2, the arrow in the part is half as long as the figure's size.
    EXPECT_NEAR(smallest, 100 - size.cx / 2, 1e-6);
}

}  // namespace

namespace {

// Both pictures carry the same tag and the same image, so with their ids kept both groups would be
// called $$ATRU$$3$$画像$$画像$$scan.tif. The first one met is written, which the x of 0 and not 500
// confirms.
TEST(Raster, ASecondPictureUnderTheSameGroupNameIsLeftOut) {
    platform::files::TestFolder folder("savrel-raster-same");
    const std::string tiff = folder.path() + "/scan.tif";
    ASSERT_TRUE(MakeImage(tiff, 1));
    CQoFig fig{-1, DefaultFigServices()};
    ASSERT_TRUE(LoadOneLine(folder.path(), fig));
    for (const double x : {0.0, 500.0}) {
        Placement at;
        at.x = x;
        const std::uint32_t no = AddPicture(fig, tiff, at);
        ASSERT_NE(no, 0u);
        CQoSxfFigureTag tag;
        ASSERT_EQ(tag.SetAttributes("$$ATRU$$3$$画像$$画像$$scan.tif"), 1);
        TagRecord(fig, no, tag);
    }
    CQoSfcConv conv;
    conv.m_nOutputVer = 1;
    conv.m_nWriteOption = 2;  // the ids as the records hold them
    const std::vector<Picture> seen = SaveAndRead(conv, fig, folder.path() + "/plan.sfc");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NEAR(seen[0].info.Pos.x, 0, 1e-9);
}

}  // namespace
