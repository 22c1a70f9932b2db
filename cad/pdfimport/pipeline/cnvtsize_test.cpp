/*
 * Tests the text-size pass against small font information files written into the test folder. Each
 * test writes fontinf.0, points the options at its folder, calls SetOption to load the rates and
 * then ConvertChain to divide the texts' width ratios and pitches by them. Covered are missing
 * rates and faces, texts inside clips, a missing file, names compared byte by byte, and a file
 * that changes between two passes.
 */
#include "cad/pdfimport/pipeline/cnvtsize.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "cad/pdfimport/common/file_testing.h"
#include "cad/pdfimport/common/jap.h"
#include "cad/pdfimport/figure/figregion.h"
#include "cad/pdfimport/figure/figtext.h"
#include "cad/pdfimport/pipeline/pipeline_testing.h"

namespace {

// The face goes into all three name arguments, so the double-byte face that the pass looks up is
// this one too. The start values 1.5, 2.5 and 5 are what the expected results are divided from.
Cfigtextfixed* Text(const char* face) {
    auto* text = new Cfigtextfixed;
    text->SetText("A");
    text->SetFonts(1, face, face, face);
    text->widthRatio = 1.5;
    text->pitch.singleByte.SetPoints(2.5);
    text->pitch.doubleByte.SetPoints(5);
    return text;
}

TEST(TextSizePass, RatesOfTheFontInformationFileApply) {
    const std::string folder = TestFolderPath() + "/tsize";
    std::filesystem::create_directories(folder);
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // SetOption reads it.
    std::ofstream(folder + "/fontinf.0", std::ios::binary)
        << "V=3.0\ncode=Ｋｉｒ\n"
           "{\nname=Wide\nmet\nchar_set=0\nwt=1.5 1.25 1 1\n}\nlf\ncs=0\n}\n}\n"
           "{\nname=Rateless\nmet\nchar_set=0\nwt=0 1.25 1 1\n}\nlf\ncs=0\n}\n}\n";
    Ccnvtsizeopt options;
    options.localeFolder = folder.c_str();
    Ccnvtsize pass;
    ASSERT_EQ(pass.SetOption(&options), 0);
    Cfigcininfo chain;
    chain.AddTail(kFigTextFixed, Text("Wide"));
    chain.AddTail(kFigTextFixed, Text("Rateless"));
    chain.AddTail(kFigTextFixed, Text("Other"));
    auto* clip = new Cfigclip;
    clip->clipMembers.AddTail(kFigTextFixed, Text("Wide"));
    chain.AddTail(kFigClip, clip);
    ASSERT_EQ(pass.ConvertChain(&chain), 0);
    struct Expect {
        double ratio, single, doubleByte;
    } expected[] = {{1.0, 2.0, 4.0}, {1.5, 2.0, 4.0}, {1.5, 2.5, 5.0}};
    // Wide has the rates 1.5 and 1.25: 1.5 / 1.5 = 1, 2.5 / 1.25 = 2 and 5 / 1.25 = 4. A rate of 0
    // means no division, so Rateless keeps its ratio of 1.5; Other has no record and keeps
    // everything.
    for (int i = 0; i < 3; ++i) {
        auto* text = ShapeAt<Cfigtextfixed>(chain, i);
        EXPECT_DOUBLE_EQ(text->widthRatio, expected[i].ratio) << i;
        EXPECT_DOUBLE_EQ(text->pitch.singleByte.ToPoints(), expected[i].single) << i;
        EXPECT_DOUBLE_EQ(text->pitch.doubleByte.ToPoints(), expected[i].doubleByte) << i;
    }
    // Texts inside clips are not adjusted.
    EXPECT_DOUBLE_EQ(ShapeAt<Cfigtextfixed>(clip->clipMembers, 0)->widthRatio, 1.5);

    Ccnvtsizeopt missing;
    const std::string none = TestFolderPath() + "/no-such-folder";
    missing.localeFolder = none.c_str();
    Ccnvtsize failing;
    // The reader's code must come through SetOption unchanged.
    EXPECT_EQ(failing.SetOption(&missing), -20);
}

// A text's face is looked up by the block name as the file writes it, not as the locale
// converts it: an EUC-JP file is matched by its EUC-JP name also in a Shift-JIS process.
TEST(TextSizePass, FacesAreFoundByTheNameAsTheFileWritesIt) {
    ASSERT_EQ(LoadJapaneseLocale(), std::make_pair(1, 1));
    const std::string folder = TestFolderPath() + "/tsize-euc";
    std::filesystem::create_directories(folder);
    const std::string gothic = SjisToEucString("ゴシック");
    std::ofstream(folder + "/fontinf.0", std::ios::binary)
        << "V=3.0\ncode=" << SjisToEucString("Ｋｉｒ") << "\n{\nname=" << gothic
        << "\nmet\nchar_set=0\nwt=2 1.25 1 1\n}\nlf\ncs=128\n}\n}\n";
    Ccnvtsizeopt options;
    options.localeFolder = folder.c_str();
    Ccnvtsize pass;
    ASSERT_EQ(pass.SetOption(&options), 0);
    const Cwfimet* info = pass.FindFontInfo(gothic.c_str());
    ASSERT_NE(info, nullptr);
    EXPECT_DOUBLE_EQ(info->m_weights[0], 2.0);
    // The same name in Shift-JIS has other bytes, and the lookup compares bytes, so it finds
    // nothing and the second text below keeps its ratio.
    EXPECT_EQ(pass.FindFontInfo("ゴシック"), nullptr);
    Cfigcininfo chain;
    chain.AddTail(kFigTextFixed, Text(gothic.c_str()));
    chain.AddTail(kFigTextFixed, Text("ゴシック"));
    ASSERT_EQ(pass.ConvertChain(&chain), 0);
    EXPECT_DOUBLE_EQ(ShapeAt<Cfigtextfixed>(chain, 0)->widthRatio, 0.75);
    EXPECT_DOUBLE_EQ(ShapeAt<Cfigtextfixed>(chain, 0)->pitch.doubleByte.ToPoints(), 4.0);
    EXPECT_DOUBLE_EQ(ShapeAt<Cfigtextfixed>(chain, 1)->widthRatio, 1.5);
}

}  // namespace

namespace {

TEST(TextSizePass, TheFileIsReadAgainWhenItChanges) {
    const std::string folder = TestFolderPath() + "/tsize-changes";
    std::filesystem::create_directories(folder);
    const auto write = [&](const char* rate) {
        std::ofstream(folder + "/fontinf.0", std::ios::binary)
            << "V=3.0\ncode=Ｋｉｒ\n{\nname=Wide\nmet\nchar_set=0\nwt=" << rate << " 1 1 1\n}\nlf\ncs=0\n}\n}\n";
    };
    Ccnvtsizeopt options;
    options.localeFolder = folder.c_str();
    // Read for one page and kept for the next while the file stays; a file that changed
    // is read again.
    for (const char* rate : {"1.5", "1.5", "3.0625"}) {
        // Loaded files are kept beyond the life of a pass, keyed by path, size and write time. The
        // last rate is three characters longer, so the size alone shows the change even if the
        // write time is too coarse to differ.
        write(rate);
        Ccnvtsize pass;
        ASSERT_EQ(pass.SetOption(&options), 0) << rate;
        const Cwfimet* info = pass.FindFontInfo("Wide");
        ASSERT_NE(info, nullptr) << rate;
        Cfigcininfo chain;
        chain.AddTail(kFigTextFixed, Text("Wide"));
        ASSERT_EQ(pass.ConvertChain(&chain), 0);
        EXPECT_DOUBLE_EQ(ShapeAt<Cfigtextfixed>(chain, 0)->widthRatio, 1.5 / std::stod(rate)) << rate;
    }
}

}  // namespace
