// The texts of PDF files written by other programs, through the exports: every word that
// pdftotext finds on a page is in that page's SFC texts (in Shift-JIS, in page order).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cad/pdfimport/brennick/brennick_api.h"
#include "cad/pdfimport/common/file_testing.h"
#include "cad/pdfimport/pdf/pdfdoc_testing.h"
#include "platform/text/text.h"

namespace {

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string WithoutBlanks(const std::string& s) {
    std::string out;
    for (char c : s)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') out += c;
    return out;
}

// The strings of the file's TEXT features, joined in file order.
std::string SfcTexts(const std::string& path) {
    const std::string sfc = ReadBytes(path);
    const std::string feature = "text_string_feature(";
    std::string all;
    for (std::size_t at = sfc.find(feature); at != std::string::npos; at = sfc.find(feature, at + 1)) {
        const std::size_t open = sfc.find("\\'", at);
        const std::size_t close = open == std::string::npos ? open : sfc.find("\\'", open + 2);
        if (close == std::string::npos) break;
        all += sfc.substr(open + 2, close - open - 2);
    }
    return WithoutBlanks(all);
}

// The words pdftotext finds on a page, in CP932.
std::vector<std::string> PageWords(const std::string& pdf, int page) {
    std::vector<std::string> words;
    const std::string p = std::to_string(page);
    for (const std::string& line : GeneratedNames("pdftotext -q -f " + p + " -l " + p + " '" + pdf + "' - | tr -s ' \\f' '\\n\\n'")) {
        const std::string word = WithoutBlanks(platform::text::Utf8ToCp932(line));
        if (!word.empty()) words.push_back(word);
    }
    return words;
}

std::vector<std::string> Fixtures(const std::string& folder) {
    std::vector<std::string> pdfs;
    for (const std::string& name :
         GeneratedNames("python3 '" VT_TESTDATA_DIR "/make_pdfs.py' '" + folder + "/drawings' 2>/dev/null"))
        if (name.rfind("drawing", 0) == 0 || name == "two-pages.pdf") pdfs.push_back(folder + "/drawings/" + name);
    for (const std::string& name : GeneratedNames("sh '" VT_SOURCE_DIR "/../pipeline/testdata/make_text_pages.sh' '" +
                                                  folder + "/texts' 2>/dev/null"))
        pdfs.push_back(folder + "/texts/" + name);
    return pdfs;
}

TEST(BrennickTexts, EveryWordOfPdftotextIsInThePagesSfcTexts) {
    const std::string folder = TestFolderPath() + "/texts-through-exports";
    const std::vector<std::string> pdfs = Fixtures(folder);
    ASSERT_GE(pdfs.size(), 6u) << "the generators need soffice, rsvg-convert, ps2pdf, qpdf and pdftocairo";
    const std::string etc = std::string(VT_BINARY_DIR) + "/bin/Brennick/";
    for (const std::string& pdf : pdfs) {
        BRENNICKHANDLE handle = brennick_create();
        ASSERT_NE(handle, nullptr);
        ASSERT_EQ(brennick_init(handle, etc.c_str()), 0);
        const std::string sxf = pdf.substr(0, pdf.size() - 4) + ".sfc";
        ASSERT_EQ(brennick_brennick(handle, pdf.c_str(), nullptr, sxf.c_str()), 0) << pdf << ": "
                                                                                 << brennick_geterrormsg(handle);
        const int pages = brennick_getoutsxffilecount(handle);
        ASSERT_GT(pages, 0) << pdf;
        std::size_t words = 0;
        for (int i = 0; i < pages; ++i) {
            const std::string texts = SfcTexts(brennick_getoutsxffilename(handle, i));
            for (const std::string& word : PageWords(pdf, i + 1)) {
                ++words;
                EXPECT_NE(texts.find(word), std::string::npos)
                    << pdf << " page " << i + 1 << ": " << platform::text::ToUtf8(word);
            }
        }
        EXPECT_GT(words, 0u) << pdf;
        // Embedded fonts, installed under private names while the page was read, are
        // written with the names the PDF gives them.
        for (int i = 0; i < pages; ++i) {
            const std::string sfc = ReadBytes(brennick_getoutsxffilename(handle, i));
            for (std::size_t at = sfc.find("text_font_feature("); at != std::string::npos;
                 at = sfc.find("text_font_feature(", at + 1))
                EXPECT_EQ(sfc.substr(at, sfc.find(')', at) - at).find(".tmp"), std::string::npos) << pdf;
            if (pdf.find("text-lo.pdf") != std::string::npos) {
                for (const char* face : {"IPAGothic", "IPAMincho", "Liberation Sans"})
                    EXPECT_NE(sfc.find(std::string("text_font_feature(\\'") + face + "\\')"), std::string::npos)
                        << face;
            }
        }
        brennick_release(handle);
    }
}

// A file made as TeX makes them: an embedded Type 1 subset whose program's own encoding
// puts the period at 0x3A, with neither /Encoding nor ToUnicode. Its text is what the
// program's glyph names say, as pdftotext reads it too.
TEST(BrennickTexts, AType1ProgramsOwnEncodingGivesItsCharacters) {
    const std::string folder = TestFolderPath() + "/tex-through-exports";
    const std::vector<std::string> made =
        GeneratedNames("python3 '" VT_TESTDATA_DIR "/make_tex_pdf.py' '" + folder + "'");
    ASSERT_EQ(made.size(), 1u);
    const std::string pdf = folder + "/" + made[0];
    if (!GeneratedNames("command -v pdftotext").empty()) {
        EXPECT_EQ(PageWords(pdf, 1), std::vector<std::string>{"syntax."});
    }
    BRENNICKHANDLE handle = brennick_create();
    ASSERT_NE(handle, nullptr);
    const std::string etc = std::string(VT_BINARY_DIR) + "/bin/Brennick/";
    ASSERT_EQ(brennick_init(handle, etc.c_str()), 0);
    const std::string sxf = folder + "/tex-type1.sfc";
    ASSERT_EQ(brennick_brennick(handle, pdf.c_str(), nullptr, sxf.c_str()), 0) << brennick_geterrormsg(handle);
    ASSERT_EQ(brennick_getoutsxffilecount(handle), 1);
    EXPECT_EQ(SfcTexts(brennick_getoutsxffilename(handle, 0)), "syntax.");
    brennick_release(handle);
}

// A font the PDF names but does not embed is given the installed face the converter's
// table of installed fonts files it under: a Japanese family by its Japanese name.
TEST(BrennickTexts, AnInstalledFamilyIsNamedAsTheFontTableFilesIt) {
    struct Case {
        const char* baseFont;
        const char* face;  // as the SFC file names it
    } cases[] = {
        {"IPAGothic", "IPAゴシック"},
        {"IPAMincho", "IPA明朝"},
    };
    const std::string etc = std::string(VT_BINARY_DIR) + "/bin/Brennick/";
    for (const Case& c : cases) {
        const std::string content = "BT /F1 12 Tf 10 50 Td (Plan) Tj ET";
        const std::string pdf = TestFile(
            std::string("installed-") + c.baseFont + ".pdf",
            BuildPdf({{1, "<< /Type /Catalog /Pages 2 0 R >>"},
                      {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
                      {3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Resources << /Font << /F1 5 0 R "
                          ">> >> /Contents 4 0 R >>"},
                      {4, "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream"},
                      {5, std::string("<< /Type /Font /Subtype /TrueType /BaseFont /") + c.baseFont + " >>"}}));
        BRENNICKHANDLE handle = brennick_create();
        ASSERT_EQ(brennick_init(handle, etc.c_str()), 0);
        const std::string sxf = pdf.substr(0, pdf.size() - 4) + ".sfc";
        ASSERT_EQ(brennick_brennick(handle, pdf.c_str(), nullptr, sxf.c_str()), 0) << brennick_geterrormsg(handle);
        const std::string sfc = ReadBytes(sxf);
        EXPECT_EQ(SfcTexts(sxf), "Plan");
        EXPECT_NE(sfc.find(std::string("text_font_feature(\\'") + c.face + "\\')"), std::string::npos)
            << c.baseFont << "\n" << platform::text::ToUtf8(sfc);
        brennick_release(handle);
    }
}

}  // namespace
