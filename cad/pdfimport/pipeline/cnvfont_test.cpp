#include "cad/pdfimport/pipeline/cnvfont.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <utility>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/file_testing.h"
#include "cad/pdfimport/figure/figregion.h"
#include "cad/pdfimport/figure/figtext.h"
#include "cad/pdfimport/pipeline/pipeline_testing.h"
#include "platform/files/test_folder.h"

namespace {

Cfigtextfixed* Text(const char* face) {
    auto* text = new Cfigtextfixed;
    text->SetText("A");
    text->SetFonts(1, face, face, face);
    return text;
}

TEST(FontPass, NamesAreResolvedToInstalledFaces) {
    ASSERT_EQ(LoadJapaneseLocale(), std::make_pair(1, 1));
    Ccnvfontopt options;
    options.loadedFaces.AddString("F12.tmp");
    options.loadedPdfNames.AddString("ABCDEF+Foo#20Sans");
    Cbrennickrfontlist replace;
    ASSERT_EQ(replace.AddLine("Ryumin-Light\tＭＳ 明朝\t"), 0);
    ASSERT_EQ(replace.AddLine("Foo Sans\tLiberation Serif\tI"), 0);
    options.replaceList.CopyFrom(replace);
    Cbrennickchfontstylelist suffixes;
    ASSERT_EQ(suffixes.AddLine("-Bold\tB"), 0);
    options.styleList.CopyFrom(suffixes);
    Ccnvfont pass;
    ASSERT_EQ(pass.SetOption(&options), 0);

    struct Case {
        const char* face;
        const char* resolved;
        int bold, italic;
    } cases[] = {
        {"F12.tmp", "Liberation Serif", 0, 1},   // private face, then the replacement list
        {"Ryumin-Light", "ＭＳ 明朝", 0, 0},
        {"LiberationSans", "Liberation Sans", 0, 0},
        {"Liberation Mono", "Liberation Mono", 0, 0},
        {"LiberationMono-Bold", "Liberation Mono", 1, 0},
        {"LiberationMono-Bold", "Liberation Mono", 1, 0},  // a run of one face
        {"Unknown-Bold", "Unknown-Bold", 0, 0},
        // The Windows faces of the aliases, looked up only when a name can be one of them.
        {"MSGothic", "MS Gothic", 0, 0},
        {"@MSGothic", "@MS Gothic", 0, 0},
        {"CourierNew-Bold", "Courier New", 1, 0},
        {"ＭＳゴシック", "ＭＳ ゴシック", 0, 0},
        {"Arial", "Arial", 0, 0},
    };
    Cfigcininfo chain;
    auto* clip = new Cfigclip;
    for (const Case& c : cases) chain.AddTail(kFigTextFixed, Text(c.face));
    clip->clipMembers.AddTail(kFigTextFixed, Text("LiberationSans"));
    chain.AddTail(kFigClip, clip);
    ASSERT_EQ(pass.ConvertChain(&chain), 0);
    int i = 0;
    for (const Case& c : cases) {
        auto* text = ShapeAt<Cfigtextfixed>(chain, i++);
        EXPECT_STREQ(text->doubleByteFace, c.resolved) << c.face;
        EXPECT_STREQ(text->halfWidthFace, c.resolved) << c.face;
        EXPECT_EQ(text->IsBold(), c.bold) << c.face;
        EXPECT_EQ(text->IsItalic(), c.italic) << c.face;
        EXPECT_EQ(text->fontFamily, 1);
    }
    EXPECT_STREQ(ShapeAt<Cfigtextfixed>(clip->clipMembers, 0)->doubleByteFace, "Liberation Sans");
}

// The process locale named for the scope; the Japanese one of the settings again after it.
class ProcessLocale {
public:
    explicit ProcessLocale(const char* name) {
        const std::string path = TestFile("locale.prop", std::string("cp={\n932=japanese\n-932=eucjp\n1252=western\n}\n"
                                                                     "locale={\nlocale=") + name + "\n}\n");
        Cwstring loaded;
        loaded_ = com_getlocale()->Load(path.c_str(), 1, &loaded) >= 0;
    }
    ~ProcessLocale() {
        Cwstring loaded;
        com_getlocale()->Load((BrennickSettingsFolder() + "/env/locale.prop").c_str(), 1, &loaded);
    }
    bool Loaded() const { return loaded_; }

private:
    bool loaded_ = false;
};

// The PDF name of an embedded font spells its bytes as #hh in a Japanese process (Shift-JIS
// and EUC-JP alike), and an EUC-JP process gets them in its own code.
TEST(FontPass, EscapesOfAnEmbeddedFontsNameByTheProcessCode) {
    ASSERT_EQ(LoadJapaneseLocale(), std::make_pair(1, 1));
    const struct {
        const char* locale;
        int codePage;
        const char* resolved;
    } cases[] = {
        {"japanese", 932, "\x83\x53\x83\x56"},
        {"eucjp", -932, "\xA5\xB4\xA5\xB7"},
        {"western", 1252, "#83#53#83#56"},
    };
    for (const auto& c : cases) {
        ProcessLocale locale(c.locale);
        ASSERT_TRUE(locale.Loaded()) << c.locale;
        ASSERT_EQ(com_getlocale()->GetCodePage(), c.codePage);
        Ccnvfontopt options;
        options.flag2 = 0;
        options.loadedFaces.AddString("F3.tmp");
        options.loadedPdfNames.AddString("ABCDEF+#83#53#83#56");
        Ccnvfont pass;
        ASSERT_EQ(pass.SetOption(&options), 0);
        Cwstring name("F3.tmp");
        int style = 0;
        ASSERT_EQ(pass.ResolveName(&name, &style), 0) << c.locale;
        EXPECT_STREQ(name.GetStr(), c.resolved) << c.locale;
    }
}

TEST(FontSelector, SelectsAFaceOrFailsWithBothNames) {
    Cfontsel selector;
    ASSERT_EQ(selector.Select("Liberation Sans", 1000, 1000), 0);
    SIZE wide{};
    ASSERT_TRUE(GetTextExtentPoint32A(selector.GetDC(), "AAAA", 4, &wide));
    ASSERT_EQ(selector.Select("Liberation Sans", 500, 1000), 0);
    SIZE narrow{};
    ASSERT_TRUE(GetTextExtentPoint32A(selector.GetDC(), "AAAA", 4, &narrow));
    EXPECT_GT(narrow.cx, 0);
    EXPECT_LT(narrow.cx, wide.cx);
    selector.Release();
}

// A face asked for by the Japanese name of its family is selected itself, not the default
// face.
TEST(FontSelector, AFamilyIsSelectedByItsJapaneseName) {
    for (const char* face : {"IPAゴシック", "IPA明朝", "IPAGothic"}) {
        Cfontsel selector;
        ASSERT_EQ(selector.Select(face, 0, 1000), 0) << face;
        char selected[LF_FACESIZE] = {};
        ASSERT_GT(GetTextFaceA(selector.GetDC(), sizeof selected, selected), 0) << face;
        EXPECT_STREQ(selected, face);
    }
}

// The size given is the cell: a 1000 x 1000 cell measures 1000 high in a Western face as
// in a Japanese one.
TEST(FontSelector, TheSizeGivenIsTheCell) {
    for (const char* face : {"Liberation Sans", "Liberation Serif", "ＭＳ ゴシック"}) {
        Cfontsel selector;
        ASSERT_EQ(selector.Select(face, 1000, 1000), 0) << face;
        TEXTMETRICA metrics{};
        ASSERT_TRUE(GetTextMetricsA(selector.GetDC(), &metrics)) << face;
        EXPECT_NEAR(metrics.tmHeight, 1000, 2) << face;
        SIZE extent{};
        ASSERT_TRUE(GetTextExtentPoint32A(selector.GetDC(), "A", 1, &extent));
        EXPECT_NEAR(extent.cy, 1000, 2) << face;
    }
}

// The faces a page resolves to are those installed when it runs: a list kept from an
// earlier page does not hide a face a font added since brings, nor keep one removed.
TEST(FontPass, EachPageSeesTheFacesInstalledThen) {
    std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    if (!in) GTEST_SKIP() << "needs fonts-dejavu-core";
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    // The family's name in ASCII and in UTF-16BE, as the font keeps it.
    std::string wideFrom, wideTo;
    for (const char c : std::string("DejaVu Sans")) wideFrom += std::string(1, '\0') + c;
    for (const char c : std::string("DejaVu Sanp")) wideTo += std::string(1, '\0') + c;
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"DejaVu Sans", "DejaVu Sanp"}, {wideFrom, wideTo}})
        for (std::size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + to.size()))
            bytes.replace(at, from.size(), to);
    platform::files::TestFolder folder("font-pass-pages");
    const std::string file = folder.path() + "/renamed.ttf";
    std::ofstream(file, std::ios::binary) << bytes;

    Ccnvfontopt options;
    const auto page = [&](const char* face) {
        Ccnvfont pass;
        EXPECT_EQ(pass.SetOption(&options), 0);
        Cfigcininfo chain;
        chain.AddTail(kFigTextFixed, Text(face));
        chain.AddTail(kFigTextFixed, Text("LiberationSans"));
        EXPECT_EQ(pass.ConvertChain(&chain), 0);
        EXPECT_STREQ(ShapeAt<Cfigtextfixed>(chain, 1)->doubleByteFace, "Liberation Sans");
        return std::string(ShapeAt<Cfigtextfixed>(chain, 0)->doubleByteFace);
    };
    EXPECT_EQ(page("DejaVuSanp"), "DejaVuSanp");
    EXPECT_EQ(page("DejaVuSanp"), "DejaVuSanp");
    ASSERT_GT(AddFontResourceExA(file.c_str(), FR_PRIVATE, nullptr), 0);
    EXPECT_EQ(page("DejaVuSanp"), "DejaVu Sanp");
    ASSERT_TRUE(RemoveFontResourceExA(file.c_str(), FR_PRIVATE, nullptr));
    EXPECT_EQ(page("DejaVuSanp"), "DejaVuSanp");
}

}  // namespace
