// Fonts installed for a conversion: after a conversion, and after a failed one, no
// private font stays installed and no temporary font file stays in the temporary folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "cad/pdfimport/brennick/brennick_api.h"
#include "cad/pdfimport/common/file_testing.h"
#include "cad/pdfimport/pipeline/figtosxf_testing.h"
#include "cad/pdfimport/pipeline/fontfiles_testing.h"
#include "platform/fonts/fonts.h"

namespace {

namespace fs = std::filesystem;

class ConversionFonts : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string folder = TestFolderPath() + "/fontpages";
        std::string made;
        if (FILE* list = popen(("python3 '" VT_SOURCE_DIR "/../pipeline/testdata/make_font_pages.py' '" + folder + "'")
                                   .c_str(),
                               "r")) {
            char line[256];
            while (std::fgets(line, sizeof line, list) != nullptr) made += line;
            pclose(list);
        }
        if (made.find("fonts-two-pages.pdf") == std::string::npos) GTEST_SKIP() << "fc-match found no Liberation Sans";
        m_pdf = folder + "/fonts-two-pages.pdf";
        m_out = TestFolderPath() + "/fontout";
        fs::create_directories(m_out);
        m_before = TemporaryFontFilesOfThisThread();
        m_handle = brennick_create();
        ASSERT_EQ(brennick_init(m_handle, (std::string(VT_BINARY_DIR) + "/bin/Brennick/").c_str()), 0);
    }
    void TearDown() override {
        if (m_handle != nullptr) brennick_release(m_handle);
    }
    // Nothing new of ours is left behind, and nothing is installed.
    void ExpectNothingLeft() {
        EXPECT_TRUE(platform::fonts::PrivateFontFiles().empty());
        for (const std::string& name : TemporaryFontFilesOfThisThread()) EXPECT_EQ(m_before.count(name), 1u) << name;
    }
    std::string m_pdf, m_out;
    std::set<std::string> m_before;
    BRENNICKHANDLE m_handle = nullptr;
};

TEST_F(ConversionFonts, AFailedConversionLeavesNoFontBehind) {
    // Page 2's contents cannot be decoded: the conversion fails after page 1 installed its
    // fonts.
    EXPECT_EQ(brennick_brennick(m_handle, m_pdf.c_str(), nullptr, (m_out + "/failed.sfc").c_str()), -23);
    ExpectNothingLeft();
}

TEST_F(ConversionFonts, AConversionLeavesNoFontBehindAndWritesTheText) {
    brennick_cleartargetpage(m_handle);
    ASSERT_EQ(brennick_addtargetpage(m_handle, 1), 0);
    const std::string sxf = m_out + "/page1.sfc";
    ASSERT_EQ(brennick_brennick(m_handle, m_pdf.c_str(), nullptr, sxf.c_str()), 0) << brennick_geterrormsg(m_handle);
    ExpectNothingLeft();
    const std::string lines = SxfReadBack(sxf);
    // The text in the installed fonts is written (how a text is cut into pieces is the
    // text output's).
    EXPECT_NE(lines.find("str='Section'"), std::string::npos) << lines;
    EXPECT_NE(lines.find("str='Plan'"), std::string::npos) << lines;
    // Both fonts go by the names the PDF gives them, not by their private faces.
    EXPECT_EQ(lines.find(".tmp'"), std::string::npos) << lines;
}

}  // namespace
