#include "desktop/common/controls/ttl_origin.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <string>

#include "desktop/common/files/file_tools.h"
#include "desktop/common/files/test_files.h"
#include "desktop/common/settings/app_res_manager.h"
#include "desktop/common/settings/ext_string_list.h"
#include "platform/files/path.h"
#include "platform/files/test_folder.h"
#include "platform/vcl/golden_testing.h"
#include "platform/vcl/picture_graphics.h"
#include "platform/win/dynlib/dynlib.h"

namespace {

using platform::files::TestFolder;

const std::string kGolden = std::string(VT_TESTDATA_DIR) + "/";

// A family folder with the program "Prog": its resource tree (the text given) and the
// packed splash pictures that the build makes of the program's own.
class TitleFixture : public ::testing::Test {
protected:
    TitleFixture() : folder_("title"), root(folder_.path() + "/") {
        const std::string built = std::string(VT_BINARY_DIR) + "/bin/Menu/Res/Img/";
        ForceDirectoriesEx(root + "Menu/Res/Img");
        for (const char* name : {"VettoreTitleZU.dat", "VettoreTitleQM.dat", "VettoreLogoQM.dat"})
            CopyFileOverwrite(built + name, root + "Menu/Res/Img/" + name);
    }
    ~TitleFixture() override {
        CloseTitle();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void Resources(const std::string& tree) {
        ForceDirectoriesEx(root + "Menu/Res/Dat");
        TExtStringList lines;
        lines.SetText(tree);
        lines.SaveToRecordFile(root + "Menu/Res/Dat/Prog.tin", true);
        InitAppResources(root + "Prog", true);
    }

    TestFolder folder_;
    std::string root;
};

const char kOnePicture[] =
    "[Title]\r\nTitle=Prog title\r\n[Version]\r\nDispVersion=3.2.1\r\nDate=2024/05/01\r\n"
    "[Images]\r\n [ZU]\r\n BG=VettoreTitleZU.bmp\r\n[TtlProperties]\r\nPBMax=5\r\n";
const char kTwoPictures[] =
    "[Version]\r\nDispVersion=3.2.1\r\n[Images]\r\nLGAlign=2, 0, 0, 0, 0, 0\r\n"
    " [QM]\r\n BG=VettoreTitleQM.bmp\r\n LG=VettoreLogoQM.bmp\r\n";

TEST_F(TitleFixture, OnePictureLaidOutByVerAlign) {
    Resources(kOnePicture);
    EXPECT_EQ(vcl::Application()->Title(), "Prog title");
    ShowTitle(nullptr, false);
    TTtlOrigin* title = CurrentTitle();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(GetAppResManager().ProductLine, 0);
    EXPECT_EQ(title->VersionText(), "Version 3.2.1");
    EXPECT_EQ(title->imgLeft->geometry(), QRect(2, 2, 300, 110));
    EXPECT_FALSE(title->imgRight->isVisibleTo(title));
    // "2, 2, -10, 2, 2, -8": 10 pixels left of and 8 above the picture's bottom-right corner.
    const QRect version = title->pbxVersion->geometry();
    EXPECT_EQ(version.left() + version.width(), 2 + 300 - 10);
    EXPECT_EQ(version.top() + version.height(), 2 + 110 - 8);
    EXPECT_EQ(title->ProgressBar->geometry(), QRect(2, 114, 300, 6));
    EXPECT_EQ(title->ProgressBar->Position(), 1);
    EXPECT_EQ(title->ClientWidth(), 304);
    EXPECT_EQ(title->ClientHeight(), 122);
    platform::vcl::testing::ExpectLooksLike(*title, kGolden + "title_one_picture.png");
}

TEST_F(TitleFixture, TwoPicturesAlignTheVersionToTheLogo) {
    Resources(kTwoPictures);
    ShowTitle(nullptr, false);
    TTtlOrigin* title = CurrentTitle();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(GetAppResManager().ProductLine, 1);  // no packed background of line 0
    EXPECT_EQ(title->imgLeft->geometry(), QRect(2, 2, 220, 110));
    EXPECT_EQ(title->imgRight->geometry(), QRect(222, 2, 80, 110));  // "LGAlign": beside it
    const QRect version = title->pbxVersion->geometry();
    EXPECT_EQ(version.left() + version.width(), 222 + 80 - 30);
    EXPECT_EQ(version.top() + version.height(), 2 + 110 - 13);
    EXPECT_EQ(title->ProgressBar->geometry(), QRect(2, 114, 300, 6));  // under both pictures
    EXPECT_EQ(title->ClientWidth(), 304);
    platform::vcl::testing::ExpectLooksLike(*title, kGolden + "title_two_pictures.png");
}

TEST_F(TitleFixture, ClosesItselfAfterItsSteps) {
    Resources(kOnePicture);
    ShowTitle(nullptr, false);
    TTtlOrigin* title = CurrentTitle();
    ASSERT_NE(title, nullptr);
    // The bar stands at 1 after showing; five ticks bring it to its maximum of 5.
    const int positions[] = {1, 2, 3, 4, 5};
    for (int expected : positions) {
        title->TimerTick();
        ASSERT_EQ(CurrentTitle(), title);
        EXPECT_EQ(title->ProgressBar->Position(), expected);
    }
    EXPECT_EQ(vcl::Screen()->Cursor(), vcl::crHourGlass);
    title->TimerTick();
    EXPECT_EQ(CurrentTitle(), nullptr);
    EXPECT_EQ(vcl::Screen()->Cursor(), vcl::crDefault);

    // Driven by its own timer it closes after about 0.6 seconds.
    ShowTitle(nullptr, true);
    QElapsedTimer clock;
    clock.start();
    while (CurrentTitle() && clock.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(CurrentTitle(), nullptr);
    EXPECT_GE(clock.elapsed(), 400);
}

TEST_F(TitleFixture, APictureThatCannotBeReadIsLeftOut) {
    Resources("[Images]\r\n [ZU]\r\n BG=missing.bmp\r\n LG=VettoreLogoQM.bmp\r\n");
    WriteTestFile(root + "Menu/Res/Img/VettoreLogoQM.bmp", "not a picture");
    ShowTitle(nullptr, false);
    TTtlOrigin* title = CurrentTitle();
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->isVisible());
    EXPECT_EQ(title->imgLeft->Picture()->Graphic(), nullptr);
    EXPECT_EQ(title->imgLeft->size(), QSize(150, 100));  // the designed size
    EXPECT_EQ(title->imgRight->Picture()->Graphic(), nullptr);
    EXPECT_EQ(title->ProgressBar->y(), 2 + 100 + 2);
}

class TMyTitle : public TTtlOrigin {};

TEST_F(TitleFixture, VersionBoxWaitsForTheSplash) {
    Resources(kOnePicture);
    ShowTitle(TitleClassOf<TMyTitle>(), true);
    EXPECT_NE(dynamic_cast<TMyTitle*>(CurrentTitle()), nullptr);

    vcl::ScriptedModalForms script;
    struct Seen {
        std::string caption, line1, line2;
        bool line2Visible = false, myClass = false, splashGone = false;
    } seen;
    script.Add({"", vcl::mrOk, "", [&](vcl::TForm& form) {
                    auto& box = dynamic_cast<TTtlOrigin&>(form);
                    seen = {box.Caption(),
                            box.lblVersion->Caption(),
                            box.lblVersion2->Caption(),
                            box.lblVersion2->isVisibleTo(&box),
                            dynamic_cast<TMyTitle*>(&box) != nullptr,
                            box.ProgressBar->isHidden()};
                }});
    ShowVersionDialog(nullptr);  // the class of the last call stays
    EXPECT_EQ(seen.caption, "バージョン情報");
    EXPECT_EQ(seen.line1, "2024/05/01");  // the resources' date
    EXPECT_EQ(seen.line2, "");
    EXPECT_FALSE(seen.line2Visible);
    EXPECT_TRUE(seen.myClass);
    EXPECT_TRUE(seen.splashGone);
    EXPECT_EQ(CurrentTitle(), nullptr);
}

TEST_F(TitleFixture, VersionBoxOfAFile) {
    Resources(kOnePicture);
    const std::string library = platform::win::dynlib::ModulePathOfAddress(
        reinterpret_cast<const void*>(&InitAppResources));
    const std::string plain = root + "plain.txt";
    WriteTestFile(plain, "x");
    struct Case {
        std::string path;
        std::string second;  // before the file's date
    } cases[] = {
        {library, "Version " + GetFileProductVersion(library)},
        {plain, ""},  // no version: the file's date and time
    };
    for (const Case& c : cases) {
        vcl::ScriptedModalForms script;
        std::string line1, line2;
        script.Add({"", vcl::mrOk, "", [&](vcl::TForm& form) {
                        auto& box = dynamic_cast<TTtlOrigin&>(form);
                        line1 = box.lblVersion->Caption();
                        line2 = box.lblVersion2->Caption();
                    }});
        ShowVersionInfo(nullptr, "Drawing library", c.path);
        EXPECT_EQ(line1, "Drawing library");
        vcl::TDateTime written = 0;
        ASSERT_TRUE(GetFileTimes(c.path, nullptr, nullptr, &written));
        const std::string date = vcl::FormatDateTime("yyyy/mm/dd", written);
        const std::string second =
            c.second.empty() ? vcl::FormatDateTime("yyyy/mm/dd hh:nn", written) : c.second;
        EXPECT_EQ(line2, second + "  (" + date + ")");
    }
}

}  // namespace
