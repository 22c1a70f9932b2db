#include "cad/pdfimport/pipeline/cnvconnecttext.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

#include "cad/pdfimport/figure/figregion.h"
#include "cad/pdfimport/figure/figtext.h"
#include "cad/pdfimport/pipeline/pipeline_testing.h"
#include "platform/files/test_folder.h"
#include "platform/gdi/gdi.h"

namespace {

Cfigtextfixed* Char(const char* text, double x, double y = 100, int bold = 0) {
    auto* t = new Cfigtextfixed;
    t->SetText(text);
    t->SetFonts(1, "Liberation Sans", "Liberation Sans", "Liberation Sans");
    t->position.Set(x, y);
    t->height = 10;
    t->SetBold(bold);
    t->layerIds.Add(1);
    return t;
}

struct ConnectPass {
    Ccnvconnecttextopt options;
    Ccnvconnecttext pass;
    double step = 0;
    ConnectPass() {
        options.pitchTolerance = 45.0;
        EXPECT_EQ(pass.SetOption(&options), 0);
        Cfigtextfixed* probe = Char("A", 0);
        step = pass.GlyphLength(*probe);
        delete probe;
    }
};

std::string Texts(const Cfigcininfo& chain) {
    std::string out;
    for (const Ccindata* n = chain.GetFirst(); n != nullptr; n = n->GetNext())
        if (auto* t = dynamic_cast<const Cfigtextfixed*>(chain.ShapeOf(n))) out += std::string(t->GetText()) + "|";
        else out += "#|";
    return out;
}

TEST(ConnectText, CharactersInARowJoin) {
    ConnectPass c;
    ASSERT_GT(c.step, 1.0);
    Cfigcininfo chain;
    chain.AddTail(kFigTextFixed, Char("A", 100));
    chain.AddTail(kFigTextFixed, Char("A", 100 + c.step + 1));
    chain.AddTail(kFigTextFixed, Char("A", 100 + 2 * (c.step + 1)));
    ASSERT_EQ(c.pass.ConvertChain(&chain), 0);
    EXPECT_EQ(Texts(chain), "AAA|");
    auto* joined = ShapeAt<Cfigtextfixed>(chain, 0);
    EXPECT_NEAR(joined->pitch.doubleByte.ToPoints(), 1.0, 1e-6);
    EXPECT_EQ(joined->rotation, 0.0);
}

TEST(ConnectText, WhatKeepsTextsApart) {
    ConnectPass c;
    const double s = c.step + 1;
    struct Case {
        const char* name;
        int between;  // kind of a figure between the second and the third text, 0 none
        int boldThird;
        double secondX;
        const char* texts;
    } cases[] = {
        {"a rectangle stops", kFigBox, 0, 100 + s, "AA|#|A|"},
        {"a region does not", kFigReggon, 0, 100 + s, "AAA|#|"},
        {"bold differs", 0, 1, 100 + s, "AA|A|"},
        {"origins too close", 0, 0, 100.2, "A|AA|"},
    };
    for (const Case& k : cases) {
        Cfigcininfo chain;
        chain.AddTail(kFigTextFixed, Char("A", 100));
        chain.AddTail(kFigTextFixed, Char("A", k.secondX));
        if (k.between == kFigBox) chain.AddTail(kFigBox, new Cfigbox);
        if (k.between == kFigReggon) chain.AddTail(kFigReggon, new Cfigreggon);
        chain.AddTail(kFigTextFixed, Char("A", k.secondX + s, 100, k.boldThird));
        ASSERT_EQ(c.pass.ConvertChain(&chain), 0) << k.name;
        EXPECT_EQ(Texts(chain), k.texts) << k.name;
    }

    // Below a single character: vertical only when asked for.
    for (int vertical : {0, 1}) {
        ConnectPass v;
        v.options.connectVertical = vertical;
        Cfigcininfo chain;
        chain.AddTail(kFigTextFixed, Char("A", 100, 100));
        chain.AddTail(kFigTextFixed, Char("A", 100, 108));
        ASSERT_EQ(v.pass.ConvertChain(&chain), 0);
        EXPECT_EQ(Texts(chain), vertical ? "AA|" : "A|A|") << vertical;
        if (vertical) {
            EXPECT_EQ(ShapeAt<Cfigtextfixed>(chain, 0)->direction, 1);
        }
    }

    // After a single character the gap may reach the largest pitch (110 % of the size 10)
    // within 0.00001.
    for (const auto& [beyond, texts] : {std::pair{0.000005, "AA|"}, std::pair{0.00002, "A|A|"}}) {
        Cfigcininfo chain;
        chain.AddTail(kFigTextFixed, Char("A", 100));
        chain.AddTail(kFigTextFixed, Char("A", 100 + c.step + 11.0 + beyond));
        ASSERT_EQ(c.pass.ConvertChain(&chain), 0) << beyond;
        EXPECT_EQ(Texts(chain), texts) << beyond;
    }

    ConnectPass off;
    off.options.connectStrings = 0;
    Cfigcininfo chain;
    chain.AddTail(kFigTextFixed, Char("A", 100));
    chain.AddTail(kFigTextFixed, Char("A", 100 + s));
    ASSERT_EQ(off.pass.ConvertChain(&chain), 0);
    EXPECT_EQ(Texts(chain), "A|A|");
}

// Characters stacked into a vertical text: the text moves by its height less the font's
// height ratio times the width ratio it had before, and takes the scaled ratio as its new
// height.
TEST(ConnectText, StackedCharactersMoveByTheirRatioBeforeTheChange) {
    const std::string folder = TestFolderPath() + "/connect-vertical";
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/fontinf.0", std::ios::binary)
        << "V=3.0\ncode=Ｋｉｒ\n{\nname=Liberation Sans\nmet\nchar_set=0\nwt=1 1 0.5 1\n}\nlf\ncs=0\n}\n}\n";
    Ccnvconnecttextopt options;
    options.localeFolder = folder.c_str();
    options.connectVertical = 1;
    Ccnvconnecttext pass;
    ASSERT_EQ(pass.SetOption(&options), 0);
    Cfigcininfo chain;
    for (double y : {100.0, 108.0}) {
        Cfigtextfixed* t = Char("A", 100, y);
        t->widthRatio = 2;
        chain.AddTail(kFigTextFixed, t);
    }
    ASSERT_EQ(pass.ConvertChain(&chain), 0);
    ASSERT_EQ(Texts(chain), "AA|");
    const auto* joined = ShapeAt<Cfigtextfixed>(chain, 0);
    EXPECT_EQ(joined->direction, 1);
    // 10 - 0.5 x 2 x 10: the text stays where it was.
    EXPECT_NEAR(joined->position.x, 100, 1e-9);
    EXPECT_NEAR(joined->position.y, 100, 1e-9);
    // The new height is 0.5 x 2 x 10, the ratio 10 over it.
    EXPECT_NEAR(joined->height, 10, 1e-9);
    EXPECT_NEAR(joined->widthRatio, 1, 1e-9);
}

TEST(ConnectText, AGrowingTextMeasuresAsAFreshOne) {
    // The pass measures and counts only what a text gained since it looked at it last: the
    // lengths and counts must be those of the whole text, in a row and down a column, also
    // where a piece ends in a lead byte that the next piece's first byte completes.
    const char* pieces[] = {"A", "W", "あ", "i", "\x82", "\xA0", "表", "\x95", "\x5C", "1", "ｱ", "", "漢字", "\x81"};
    for (int direction : {0, 1}) {
        Ccnvconnecttextopt options;
        Ccnvconnecttext growing;
        ASSERT_EQ(growing.SetOption(&options), 0);
        std::string text;
        for (const char* piece : pieces) {
            text += piece;
            Cfigtextfixed* t = Char(text.c_str(), 0);
            t->SetFonts(1, "ＭＳ ゴシック", "ＭＳ ゴシック", "ＭＳ ゴシック");
            t->direction = direction;
            Ccnvconnecttext fresh;
            ASSERT_EQ(fresh.SetOption(&options), 0);
            const double whole = fresh.GlyphLength(*t);
            EXPECT_GT(whole, 0.0) << text;
            EXPECT_EQ(growing.GlyphLength(*t), whole) << direction << " " << text;
            int doubles = 0, others = 0;
            cnv_count_char_kinds(text.c_str(), &doubles, &others);
            const Ccnvconnecttext::Ctally& tally = growing.TallyOf(text.c_str());
            EXPECT_EQ(tally.doubles + tally.others, cnv_char_count(text.c_str())) << text;
            EXPECT_EQ(tally.doubles - (tally.last == 2), doubles) << text;
            EXPECT_EQ(tally.others - (tally.last == 1), others) << text;
            delete t;
        }
    }
}

TEST(ConnectText, EmptyTextIsNotJoinedOnto) {
    ConnectPass c;
    Cfigcininfo chain;
    chain.AddTail(kFigTextFixed, Char("", 100));
    chain.AddTail(kFigTextFixed, Char("A", 101));
    ASSERT_EQ(c.pass.ConvertChain(&chain), 0);
    EXPECT_EQ(Texts(chain), "|A|");
    int doubles = 0, others = 0;
    cnv_count_char_kinds("Aあ", &doubles, &others);
    EXPECT_EQ(doubles, 0);
    EXPECT_EQ(others, 1);
}

}  // namespace

TEST(ConnectText, KeptExtentsFollowTheFontsOfTheProcess) {
    // A face that is missing does not measure (no default face is set here); once a private
    // font brings it, the same text measures in it, and not again when the font goes.
    const char* system = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::ifstream in(system, std::ios::binary);
    if (!in) GTEST_SKIP() << "needs fonts-dejavu-core";
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    // The family renamed, in its ASCII and its UTF-16BE names.
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"DejaVu Sans", "DejaVu Sanr"},
                                   {std::string("D\0e\0j\0a\0V\0u\0 \0S\0a\0n\0s", 21),
                                    std::string("D\0e\0j\0a\0V\0u\0 \0S\0a\0n\0r", 21)}})
        for (std::size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + to.size()))
            bytes.replace(at, from.size(), to);
    platform::files::TestFolder folder("extent-face");
    const std::string file = folder.path() + "/renamed.ttf";
    std::ofstream(file, std::ios::binary) << bytes;

    const auto along = [](const char* face) {
        Cfigtextfixed* t = Char("Wide WWW text", 0);
        t->SetFonts(1, face, face, face);
        double length = 0, across = 0;
        const int r = cnv_text_extent(*t, &length, &across);
        delete t;
        return r < 0 ? -1.0 : length;
    };
    const double dejaVu = along("DejaVu Sans");
    ASSERT_GT(dejaVu, 0.0);
    EXPECT_EQ(along("DejaVu Sanr"), -1.0);
    ASSERT_GT(AddFontResourceExA(file.c_str(), FR_PRIVATE, nullptr), 0);
    EXPECT_EQ(along("DejaVu Sanr"), dejaVu);
    ASSERT_TRUE(RemoveFontResourceExA(file.c_str(), FR_PRIVATE, nullptr));
    EXPECT_EQ(along("DejaVu Sanr"), -1.0);
}
