// Text of PDF files written by other programs (LibreOffice with the IPA fonts, written
// across and down the page, cairo, ghostscript): every word that pdftotext finds is in the text figures, in Shift-JIS,
// and starts where pdftotext places it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cad/pdfimport/common/file_testing.h"
#include "cad/pdfimport/figure/figtext.h"
#include "cad/pdfimport/pipeline/pipeline_testing.h"
#include "platform/text/text.h"

namespace {

struct Cword {
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    std::string text;  // CP932
};

std::string Unescaped(std::string s) {
    const std::pair<const char*, const char*> entities[] = {{"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"},
                                                           {"&quot;", "\""}, {"&apos;", "'"}};
    for (const auto& [from, to] : entities)
        for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + 1)) s.replace(at, std::strlen(from), to);
    return s;
}

// The words of page 1 as pdftotext -bbox gives them.
std::vector<Cword> PdftotextWords(const std::string& path) {
    std::vector<Cword> words;
    for (const std::string& line : GeneratedNames("pdftotext -f 1 -l 1 -bbox '" + path + "' - | grep '<word'")) {
        Cword w;
        const std::size_t open = line.find('>'), close = line.rfind("</word>");
        if (std::sscanf(line.c_str(), " <word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &w.xMin, &w.yMin,
                        &w.xMax, &w.yMax) != 4 ||
            open == std::string::npos || close == std::string::npos || close < open)
            continue;
        w.text = platform::text::Utf8ToCp932(Unescaped(line.substr(open + 1, close - open - 1)));
        words.push_back(w);
    }
    return words;
}

void CollectTexts(const Cfigcininfo& chain, std::vector<const Cfigtextfixed*>* out) {
    for (const Ccindata* n = chain.GetFirst(); n != nullptr; n = n->GetNext()) {
        const Cfigcom* s = chain.ShapeOf(n);
        if (auto* t = dynamic_cast<const Cfigtextfixed*>(s)) out->push_back(t);
        if (auto* clip = dynamic_cast<const Cfigclip*>(s)) CollectTexts(clip->clipMembers, out);
    }
}

std::string WithoutBlanks(const std::string& s) {
    std::string out;
    for (char c : s)
        if (c != ' ') out += c;
    return out;
}

class TextFixtures : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_folder = TestFolderPath() + "/text";
        s_pages = GeneratedNames("sh '" VT_SOURCE_DIR "/testdata/make_text_pages.sh' '" + s_folder + "' 2>/dev/null");
    }
    static std::string s_folder;
    static std::vector<std::string> s_pages;
};

std::string TextFixtures::s_folder;
std::vector<std::string> TextFixtures::s_pages;

TEST_F(TextFixtures, EveryWordIsShownWhereThePdfPlacesIt) {
    LoadJapaneseLocale();
    // Four pages, and two more from matplotlib where it is installed.
    ASSERT_GE(s_pages.size(), 4u) << "the generator needs soffice, pdftocairo and ps2pdf";
    // Without and with the embedded fonts installed (as conversions run).
    for (int loadFonts = 0; loadFonts < 2; ++loadFonts)
    for (const std::string& name : s_pages) {
        const std::string path = s_folder + "/" + name;
        ConvertedPage page;
        page.converter = std::make_unique<TestPageConverter>(ReadFileBytes(path));
        page.converter->SetSkipBlanks(0);
        // Conversions draw Type 1 and CFF text in installed faces, not from the programs.
        page.converter->SetParseType1Cff(0);
        page.document = std::make_unique<Cfigs>(nullptr);
        page.result = page.converter->OpenDocument("memory.pdf", "", loadFonts, 0);
        if (page.result >= 0) page.result = page.converter->SelectPage(1);
        if (page.result >= 0) page.result = page.converter->ConvertPage(page.document.get(), 0, 1, 1, nullptr);
        ASSERT_EQ(page.result, 0) << name << " fonts " << loadFonts;
        std::vector<const Cfigtextfixed*> texts;
        CollectTexts(page.Shapes(), &texts);
        std::string all;
        for (const Cfigtextfixed* t : texts) all += t->GetText();
        all = WithoutBlanks(all);
        const std::vector<Cword> words = PdftotextWords(path);
        ASSERT_GT(words.size(), 10u) << name;
        for (const Cword& w : words) {
            // pdftotext cuts turned lines into pieces of its own order: a word is looked
            // for anywhere.
            EXPECT_NE(all.find(w.text), std::string::npos) << name << ": " << platform::text::ToUtf8(w.text);
            // The word's first piece starts at its left end, on the line pdftotext gives it.
            bool placed = false;
            for (const Cfigtextfixed* t : texts) {
                if (std::fabs(std::fmod(t->rotation, 360.0)) > 0.01) {
                    placed = placed || std::string(t->GetText()).find(w.text.substr(0, 1)) != std::string::npos;
                    continue;
                }
                // Below the baseline by the descent of the face (a standard font's Windows
                // face has its own), where pdftotext takes the font program's.
                const double tolerance = 0.35 * t->height;
                placed = placed || (std::fabs(t->position.x - w.xMin) < 0.6 && t->position.y > w.yMin &&
                                    std::fabs(t->position.y - w.yMax) < tolerance);
            }
            EXPECT_TRUE(placed) << name << ": " << platform::text::ToUtf8(w.text) << " at " << w.xMin << " " << w.yMax;
        }
    }
}

}  // namespace

namespace {

TEST_F(TextFixtures, EmbeddedType1CGlyphsBecomeOutlinesWhenProgramsAreParsed) {
    LoadJapaneseLocale();
    const std::string path = s_folder + "/text-ps2pdf.pdf";
    ASSERT_TRUE(std::find(s_pages.begin(), s_pages.end(), "text-ps2pdf.pdf") != s_pages.end());
    ConvertedPage page;
    page.converter = std::make_unique<TestPageConverter>(ReadFileBytes(path));
    page.converter->SetParseType1Cff(1);
    page.document = std::make_unique<Cfigs>(nullptr);
    ASSERT_GE(page.converter->OpenDocument("memory.pdf", "", 1, 0), 0);
    ASSERT_EQ(page.converter->SelectPage(1), 0);
    ASSERT_EQ(page.converter->ConvertPage(page.document.get(), 0, 1, 1, nullptr), 0);
    std::vector<const Cfigtextfixed*> texts;
    CollectTexts(page.Shapes(), &texts);
    // Each string is one text figure; its members are the glyphs' filled outlines, one
    // per glyph that has one, within the line pdftotext gives it.
    const Cfigtextfixed* first = nullptr;
    for (const Cfigtextfixed* t : texts)
        if (std::string(t->GetText()) == "Drawing list, sheet 12") first = t;
    ASSERT_NE(first, nullptr) << texts.size();
    ASSERT_NE(first->members, nullptr);
    EXPECT_EQ(first->members->GetCount(), 19);
    for (const Ccindata* n = first->members->GetFirst(); n != nullptr; n = n->GetNext()) {
        const auto* glyph = dynamic_cast<const Cfigreggon*>(first->members->ShapeOf(n));
        ASSERT_NE(glyph, nullptr);
        EXPECT_EQ(glyph->fill.kind, -2);
        double x0, y0, x1, y1;
        glyph->GetBounds(&x0, &y0, &x1, &y1);
        EXPECT_GE(x0, 19.5);
        EXPECT_LE(x1, 143.5);
        EXPECT_GE(y0, 29.5);
        EXPECT_LE(y1, 44.0);
    }
}

}  // namespace

namespace {

TEST_F(TextFixtures, TextOfTheListedEmbeddedFontsBecomesFilledOutlines) {
    LoadJapaneseLocale();
    const std::string path = s_folder + "/text-lo.pdf";
    const auto convert = [&](std::vector<std::string> outlined) {
        auto converter = std::make_unique<TestPageConverter>(ReadFileBytes(path));
        converter->m_textaspathfonts = std::move(outlined);
        return ConvertWith(std::move(converter));
    };
    // Shapes of the page, those inside clips included.
    const auto count = [](const Cfigcininfo& chain, auto pick) {
        const auto walk = [&pick](const Cfigcininfo& c, const auto& self) -> int {
            int n = 0;
            for (const Ccindata* node = c.GetFirst(); node != nullptr; node = node->GetNext()) {
                const Cfigcom* shape = c.ShapeOf(node);
                n += pick(shape) ? 1 : 0;
                if (const auto* clip = dynamic_cast<const Cfigclip*>(shape)) n += self(clip->clipMembers, self);
            }
            return n;
        };
        return walk(chain, walk);
    };
    const auto gothicText = [](const Cfigcom* s) {
        const auto* t = dynamic_cast<const Cfigtextfixed*>(s);
        return t != nullptr && std::string(t->doubleByteFace) == "IPAゴシック";
    };
    const auto filledOutline = [](const Cfigcom* s) {
        const auto* p = dynamic_cast<const Cfigreggon*>(s);
        return p != nullptr && dynamic_cast<const Cfigclip*>(s) == nullptr && p->fill.kind == -2 && p->pen.visible == 0;
    };
    ConvertedPage plain = convert({});
    ASSERT_EQ(plain.result, 0);
    const int texts = count(plain.Shapes(), gothicText);
    ASSERT_GT(texts, 0);
    // The list names the font as the PDF does, after its subset prefix.
    ConvertedPage outlined = convert({"IPAGothic"});
    ASSERT_EQ(outlined.result, 0);
    EXPECT_EQ(count(outlined.Shapes(), gothicText), 0);
    EXPECT_EQ(count(outlined.Shapes(), filledOutline) - count(plain.Shapes(), filledOutline), texts);
}

}  // namespace
