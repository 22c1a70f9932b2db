// The installed font list, the installed-font look-up and the special folders.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/fontlist.h"
#include "cad/pdfimport/common/locale.h"
#include "cad/pdfimport/common/locale_testing.h"
#include "cad/pdfimport/common/wdtattr.h"
#include "cad/pdfimport/pdf/syswrap.h"
#include "platform/files/files.h"
#include "platform/files/test_folder.h"

namespace {

std::string Message() {
    Cwstring out;
    return comerr_getmessage(&out);
}

std::vector<std::string> Faces(const Ccomfontlist& list) {
    std::vector<std::string> faces;
    for (int i = 0; i < list.GetCount(); ++i) faces.emplace_back(list.GetFaceName(i));
    return faces;
}

bool Has(const std::vector<std::string>& faces, const std::string& face) {
    return std::find(faces.begin(), faces.end(), face) != faces.end();
}

TEST(FontList, JapaneseCharsetListsTheIpaFacesAndTheirVerticalForms) {
    LoadJapaneseLocale();
    EXPECT_EQ(GetLocalFontCharSet(), 128);
    const BYTE japanese[] = {128};
    Ccomfontlist list;
    ASSERT_EQ(list.Enumerate(japanese, 1, 2, 1, 0), 0);
    const auto faces = Faces(list);
    for (const char* face : {"IPAGothic", "IPAMincho", "@IPAGothic", "@IPAMincho"}) EXPECT_TRUE(Has(faces, face)) << face;
    EXPECT_FALSE(Has(faces, "Liberation Sans"));
    Ccomfontlist horizontal;
    horizontal.Enumerate(japanese, 1, 2, 1, 1);
    for (const std::string& face : Faces(horizontal)) EXPECT_NE(face[0], '@') << face;

    // Listed once, under the first charset that reports the face: Japanese, then ANSI.
    Ccomfontlist all;
    ASSERT_EQ(all.EnumerateLocal(2, 1, 1, 1), 0);
    const auto everything = Faces(all);
    EXPECT_EQ(std::count(everything.begin(), everything.end(), "IPAGothic"), 1);
    EXPECT_TRUE(Has(everything, "Liberation Sans"));
    for (int i = 0; i < all.GetCount(); ++i) {
        const auto* entry = static_cast<const Ccomfontentry*>(all.GetItem(i, nullptr));
        EXPECT_EQ(entry->kind, entry->font.elfLogFont.lfCharSet == 128 ? 7 : 2) << entry->face;
        EXPECT_NE(std::string(entry->face), "EUDC");
    }
    // The OCR-B face of the form printers is a symbol font, served by the OCR B family.
    const BYTE symbol[] = {2};
    Ccomfontlist symbols;
    ASSERT_EQ(symbols.Enumerate(symbol, 1, 2, 1, 1), 0);
    ASSERT_TRUE(Has(Faces(symbols), "OCR-B FJ 10cpi"));
    EXPECT_EQ(static_cast<const Ccomfontentry*>(symbols.GetItem(0, nullptr))->kind, 2);
    EXPECT_EQ(symbols.Reserved1(1, 2, 3) + symbols.Reserved4(0, 0, 0), 12);
    EXPECT_EQ(FontTypeFilter(2, RASTER_FONTTYPE), 0);
    EXPECT_EQ(FontTypeFilter(1, 0), 1);
    EXPECT_EQ(FontTypeFilter(3, TRUETYPE_FONTTYPE), 0);
}

TEST(FontList, InstalledFontLookUp) {
    LOGFONTA font{};
    NEWTEXTMETRICA metrics{};
    double ratio = 0;
    EXPECT_EQ(FindInstalledFont(nullptr, "IPAGothic", &font, &metrics, &ratio), static_cast<int>(TRUETYPE_FONTTYPE));
    EXPECT_STREQ(font.lfFaceName, "IPAGothic");
    EXPECT_GT(ratio, 0.0);
    // Letter case counts, and a missing face answers -31 with its details.
    EXPECT_EQ(FindInstalledFont(nullptr, "ipagothic", &font, &metrics, &ratio), -31);
    EXPECT_EQ(Message(), "[31]:System call error[API:EnumFontFamilies][Font:ipagothic]");
    EXPECT_EQ(ratio, 0.5);
    EXPECT_EQ(FindInstalledFont(nullptr, "IPAGothic", nullptr, &metrics, &ratio), -11);
    EXPECT_EQ(FindInstalledFont(nullptr, std::string(140, 'x').c_str(), &font, &metrics, &ratio), -11);
    // A name longer than a face name holds is no face's, though its start is one.
    const std::string longer = "IPAGothic" + std::string(LF_FACESIZE, ' ');
    EXPECT_EQ(FindInstalledFont(nullptr, longer.c_str(), &font, &metrics, &ratio), -31);
}

// Every "from" in the bytes as "to", in ASCII and in UTF-16BE, as a font's names are kept.
void Rename(std::string* bytes, const std::string& from, const std::string& to) {
    const auto wide = [](const std::string& text) {
        std::string out;
        for (char c : text) out += std::string(1, '\0') + c;
        return out;
    };
    for (const auto& [a, b] : {std::pair{from, to}, std::pair{wide(from), wide(to)}})
        for (std::size_t at = bytes->find(a); at != std::string::npos; at = bytes->find(a, at + b.size()))
            bytes->replace(at, a.size(), b);
}

// A face that was not there is found once a private font brings it, and is gone again
// when the font is removed: answers kept between look-ups follow the fonts of the process.
TEST(FontList, LookUpFollowsPrivateFontsAddedAndRemoved) {
    const char* system = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::ifstream in(system, std::ios::binary);
    if (!in) GTEST_SKIP() << "needs fonts-dejavu-core";
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    Rename(&bytes, "DejaVu Sans", "DejaVu Sanq");
    platform::files::TestFolder folder("private-face");
    const std::string file = folder.path() + "/renamed.ttf";
    std::ofstream(file, std::ios::binary) << bytes;

    LOGFONTA font{};
    NEWTEXTMETRICA metrics{};
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(FindInstalledFont(nullptr, "DejaVu Sanq", &font, &metrics, nullptr), -31);
        EXPECT_EQ(FindInstalledFont(nullptr, "DejaVu Sanq", &font, &metrics, nullptr), -31);
        EXPECT_EQ(Message(), "[31]:System call error[API:EnumFontFamilies][Font:DejaVu Sanq]");
        EXPECT_TRUE(IsKnownMissingFont("DejaVu Sanq"));
        // A face that is not there takes the locale's character set.
        EXPECT_EQ(Cwdfontcachetbl().GetCharSet("DejaVu Sanq"), com_getlocale()->GetLocalCharset());
        ASSERT_GT(AddFontResourceExA(file.c_str(), FR_PRIVATE, nullptr), 0);
        EXPECT_FALSE(IsKnownMissingFont("DejaVu Sanq"));
        EXPECT_EQ(Cwdfontcachetbl().GetCharSet("DejaVu Sanq"), ANSI_CHARSET);
        for (int again = 0; again < 2; ++again) {
            ASSERT_EQ(FindInstalledFont(nullptr, "DejaVu Sanq", &font, &metrics, nullptr),
                      static_cast<int>(TRUETYPE_FONTTYPE));
            EXPECT_STREQ(font.lfFaceName, "DejaVu Sanq");
            EXPECT_EQ(font.lfCharSet, ANSI_CHARSET);
        }
        EXPECT_GE(FindInstalledFont(nullptr, "DejaVu Sans", &font, &metrics, nullptr), 0);
        ASSERT_TRUE(RemoveFontResourceExA(file.c_str(), FR_PRIVATE, nullptr));
    }
    EXPECT_EQ(FindInstalledFont(nullptr, "DejaVu Sanq", &font, &metrics, nullptr), -31);
}

// A run's face cache keeps the faces it found missing, until the process's fonts change:
// the face a private font then brings is the one the texts take, as after a first look-up.
TEST(FontList, RunFaceCacheFindsAFaceAddedAfterItWasMissing) {
    const char* system = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::ifstream in(system, std::ios::binary);
    if (!in) GTEST_SKIP() << "needs fonts-dejavu-core";
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    Rename(&bytes, "DejaVu Sans", "DejaVu Sanr");
    platform::files::TestFolder folder("private-face-run");
    const std::string file = folder.path() + "/renamed.ttf";
    std::ofstream(file, std::ios::binary) << bytes;

    LoadJapaneseLocale();  // its default face stands in for a missing one
    ASSERT_STRNE(com_getlocale()->GetFontName(kFontHmin), "");
    Cwdglobalfont cache;
    Cwdtattr attributes{&cache};
    com_strlcpy(attributes.singleByte.face, sizeof attributes.singleByte.face, "DejaVu Sanr");
    LOGFONTA fonts[3];
    for (int again = 0; again < 2; ++again) {
        ASSERT_EQ(attributes.BuildLogFonts(fonts, nullptr), 0);
        EXPECT_STREQ(fonts[0].lfFaceName, com_getlocale()->GetFontName(kFontHmin));
        EXPECT_EQ(cache.GetCharSet("DejaVu Sanr"), com_getlocale()->GetLocalCharset());
    }
    ASSERT_GT(AddFontResourceExA(file.c_str(), FR_PRIVATE, nullptr), 0);
    ASSERT_EQ(attributes.BuildLogFonts(fonts, nullptr), 0);
    EXPECT_STREQ(fonts[0].lfFaceName, "DejaVu Sanr");
    EXPECT_EQ(cache.GetCharSet("DejaVu Sanr"), ANSI_CHARSET);
    ASSERT_TRUE(RemoveFontResourceExA(file.c_str(), FR_PRIVATE, nullptr));
}

TEST(FontList, FaceNamesAloneAreTheEnumerationsNames) {
    // In its order, vertical faces and symbol faces too, under either locale.
    for (const bool japanese : {false, true}) {
        if (japanese) LoadJapaneseLocale();
        for (int all = 0; all < 2; ++all) {
            for (int skipVertical = 0; skipVertical < 2; ++skipVertical) {
                Ccomfontlist list;
                ASSERT_EQ(list.EnumerateLocal(0, 1, all, skipVertical), 0);
                const auto names = LocalFaceNames(all, skipVertical);
                ASSERT_GT(names.size(), 0u);
                EXPECT_EQ(names, Faces(list)) << japanese << all << skipVertical;
            }
        }
    }
}

TEST(FontList, LookUpByNameAnswersAsTheWholeList) {
    // Every face of the whole enumeration, vertical ones too, is found by its name with
    // the face and metrics the enumeration gave it.
    Ccomfontlist all;
    ASSERT_EQ(all.EnumerateLocal(0, 1, 1, 0), 0);
    ASSERT_GT(all.GetCount(), 0);
    bool vertical = false;
    for (int i = 0; i < all.GetCount(); ++i) {
        const auto* entry = static_cast<const Ccomfontentry*>(all.GetItem(i, nullptr));
        LOGFONTA font{};
        NEWTEXTMETRICA metrics{};
        double ratio = 0;
        ASSERT_GE(FindInstalledFont(nullptr, entry->face, &font, &metrics, &ratio), 0) << entry->face;
        EXPECT_STREQ(font.lfFaceName, entry->face);
        EXPECT_EQ(font.lfCharSet, entry->font.elfLogFont.lfCharSet) << entry->face;
        EXPECT_EQ(metrics.ntmAvgWidth, entry->metrics.ntmAvgWidth) << entry->face;
        EXPECT_EQ(metrics.tmPitchAndFamily, entry->metrics.tmPitchAndFamily) << entry->face;
        vertical = vertical || entry->face[0] == '@';
    }
    EXPECT_TRUE(vertical);
}

TEST(FontList, SpecialFoldersAndScreen) {
    Ccomspfolder fonts;
    int error = 1;
    const std::string folder = fonts.GetPath(CSIDL_FONTS, &error);
    EXPECT_EQ(error, 0);
    EXPECT_TRUE(platform::files::FolderExists(folder)) << folder;
    Cwstring out;
    EXPECT_STREQ(GetSpecialFolderPath(0x2B, &out, &error), "");  // CSIDL_PROGRAM_FILES_COMMON: none here
    EXPECT_EQ(error, -31);
    EXPECT_EQ(Message(), "[31]:System call error[API:SHGetSpecialFolderPath][nFolder:43]");
    Ccomtmphdc screen;
    HDC dc = screen.GetScreenDC();
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 96);
    screen.Release();
    EXPECT_STREQ(GetFileNamePart("C:\\a\\b.txt"), "b.txt");
    EXPECT_STREQ(GetFileNamePart("plain"), "plain");
    // The font files of this system lie under "/" folders; 表 ends in the byte 0x5C.
    LoadJapaneseLocale();
    EXPECT_STREQ(GetFileNamePart("/usr/share/fonts/ipa.ttf"), "ipa.ttf");
    EXPECT_STREQ(GetFileNamePart("C:\\字\\表"), "表");
    EXPECT_STREQ(GetFileNamePart(nullptr), "");
}

}  // namespace
