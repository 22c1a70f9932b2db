// The zipped SXF member: renamed pictures in the working folder of this process, which
// holds none of them after the save.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "cad/converters/front/fig_conv_sxf.h"
#include "cad/converters/front/front_testing.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/image/qo_picture.h"
#include "cad/kernel/image/qo_picture_testing.h"
#include "cad/kernel/util/path_string.h"
#include "cad/kernel/util/path_util.h"
#include "platform/files/test_folder.h"

namespace {

using cad::image::testing::MakeBitmap;
using cad::image::testing::Place;
using cad::image::testing::SaveBitmap;
using front_testing::FakeConverter;
using front_testing::NewFigure;
namespace fs = std::filesystem;

// Gives each test a fresh drawing, an image file on disk and a member with no placed files. The
// record is a field because an attached picture refers to it, so it must outlive the picture in
// the test body.
class SxfZip : public ::testing::Test {
protected:
    void SetUp() override {
        ZuCvFig(fig_.get())->InitZuCvFig();
        ctrl_ = fig_->GetDtbCtrl();
        paper_ = ctrl_->FindName("STANDARD DTB");
        image_ = folder_.path() + "/P.jpg";
        ASSERT_TRUE(SaveBitmap(MakeBitmap(8, 8, 24), image_));
        // Tests in one process share one working folder, since its name comes from the process id;
        // leftovers of an earlier test would falsify the checks.
        fs::remove_all(CZuCvFigConvSXFZIP::WorkingFolder());
    }
    // The picture attached to its record, loaded from the image (embedded with embed).
    void Picture(CQoPicture& pic, int embed) {
        Place(pic, 0, 0, 8, 8);
        // Here 0 means success, unlike the calls around it.
        ASSERT_EQ(pic.Load(image_.c_str(), embed, 1), 0);
        // Write answers the number of the new record, which is then read back so that the picture
        // can be attached to it.
        const long no = pic.Write(ctrl_, paper_, 0);
        ASSERT_GT(no, 0);
        ASSERT_GE(ctrl_->Read(paper_, static_cast<std::uint32_t>(no), &rec_), 0);
        ASSERT_NE(pic.Attach(&rec_, 0), 0);
    }
    platform::files::TestFolder folder_{"trevane-zip"};
    std::unique_ptr<CQoFig> fig_ = NewFigure();
    CQoDtbCtrl* ctrl_ = nullptr;
    int paper_ = -1;
    std::string image_;
    CQoDtbRecord rec_;
    CZuCvFigConvSXFZIP member_;
};

TEST_F(SxfZip, TheWorkingFolderIsThisProcesssOwn) {
    const std::string folder = CZuCvFigConvSXFZIP::WorkingFolder();
    EXPECT_NE(folder.find("/SXFZIP/" + std::to_string(getpid()) + "/"), std::string::npos);
}

TEST_F(SxfZip, APictureIsCopiedOverAnOlderFileOfItsNewName) {
    CQoPicture pic;
    Picture(pic, 0);
    const std::string folder = CZuCvFigConvSXFZIP::WorkingFolder();
    fs::create_directories(folder);
    // Three bytes of old content, so the size comparison below tells a replaced file from one that
    // was kept.
    std::ofstream(folder + "NEW.jpg") << "old";
    CQoPathString result;
    // The folder of the save path does not exist, which must not matter, as pictures go to the
    // working folder.
    ASSERT_EQ(member_.ArrangePicutre("/nowhere/D.sfz", "NEW.jpg", &pic, &result), 1);
    EXPECT_EQ(result.str(), folder + "NEW.jpg");
    EXPECT_EQ(fs::file_size(folder + "NEW.jpg"), fs::file_size(image_));
    pic.Detach();
}

TEST_F(SxfZip, APictureWhoseFileIsGoneIsWrittenFromItsData) {
    CQoPicture pic;
    // Embedded, so the picture still has its data once the image file is removed on the next line.
    Picture(pic, 1);
    fs::remove(image_);
    CQoPathString result;
    ASSERT_EQ(member_.ArrangePicutre("/nowhere/D.sfz", "GONE.png", &pic, &result), 1);
    EXPECT_TRUE(fs::exists(CZuCvFigConvSXFZIP::WorkingFolder() + "GONE.png"));
    pic.Detach();
}

// After the save, also a failed one, the placed pictures are gone; a sub-folder and the
// files of another process's folder stay.
TEST_F(SxfZip, TheSaveLeavesNoneOfItsFiles) {
    CQoPicture pic;
    Picture(pic, 0);
    CQoPathString result;
    ASSERT_EQ(member_.ArrangePicutre("", "A.jpg", &pic, &result), 1);
    pic.Detach();
    const std::string folder = CZuCvFigConvSXFZIP::WorkingFolder();
    // A sub-folder that the member did not make; the clean-up must leave it alone.
    fs::create_directories(folder + "sub");
    // Folder 1 plays the part of another process's folder beside our own.
    const std::string other = qoGetTempPath().str() + "SXFZIP/1/B.jpg";
    fs::create_directories(fs::path(other).parent_path());
    std::ofstream(other) << "theirs";
    FakeConverter writer("SFZ", ".sfz");
    // Makes the writer report a failure. The call below still answers 1, and the picture must be
    // gone all the same.
    writer.saveResult = 0;
    EXPECT_EQ(member_.DoSaveConverted("/nowhere/D.sfz", *fig_, writer), 1);
    EXPECT_FALSE(fs::exists(folder + "A.jpg"));
    EXPECT_TRUE(fs::is_directory(folder + "sub"));
    EXPECT_TRUE(fs::exists(other));
    // This file lies in the common temporary folder and not under folder_, so the test removes it
    // itself.
    fs::remove(other);
}

TEST_F(SxfZip, TheOverwriteListNamesTheArchiveAlone) {
    FakeConverter writer("SFZ", ".sfz");
    CStringList list;
    member_.GetSaveFileList(*fig_, "/x/D.sfz", writer, &list);
    // Exactly one entry: the pictures inside the archive must not be listed for overwriting.
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(std::string(list.GetHead()), "/x/D.sfz");
}

}  // namespace
