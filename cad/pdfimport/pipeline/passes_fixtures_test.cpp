// Pages written by other programs, converted and run through the geometric passes (figure
// kinds, clips, regions with arcs and dashed lines); the results are dumped as figure
// text and compared with the dumps kept beside the generator.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cad/pdfimport/common/file_testing.h"
#include "cad/pdfimport/figure/figserial.h"
#include "cad/pdfimport/figure/figshapes.h"
#include "cad/pdfimport/pipeline/cnvclip.h"
#include "cad/pdfimport/pipeline/cnvexpand.h"
#include "cad/pdfimport/pipeline/cnvregion.h"
#include "cad/pdfimport/pipeline/pipeline_testing.h"

namespace {

// One inch is 72 points and 25.4 mm, so this is 72 / 25.4. A length in millimetres is multiplied
// by it once, an area twice.
constexpr double kPointsPerMillimetre = 2.83464566;

// The file is read in binary, so line endings reach the comparison unchanged. A file that cannot
// be opened gives an empty string, not an error.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Drops everything ahead of the first line that is just "page", so a difference in the dump's
// header does not fail the comparison. The search includes the newline before the word, and at + 1
// skips it, so the result starts with "page". Text without such a line is returned whole.
std::string Body(const std::string& text) {
    const std::size_t at = text.find("\npage\n");
    return at == std::string::npos ? text : text.substr(at + 1);
}

// The geometric passes with the settings file's defaults.
int RunPasses(Cfigs* document) {
    Ccnvfigkind kinds;
    Ccnvfigkindopt kindOptions;
    Ccnvclip clips;
    Ccnvclipopt clipOptions;
    clipOptions.areaTest = 1;
    // An area, so the millimetre factor is applied twice: 124740 square millimetres come to about
    // 1.0 million square points. The tolerance below is a length and takes the factor once.
    clipOptions.maxClipArea = 1247.4 * 100 * kPointsPerMillimetre * kPointsPerMillimetre;
    clipOptions.tolerance = 1.0 * kPointsPerMillimetre;
    Ccnvregion regions;
    Ccnvregionopt regionOptions;
    regionOptions.arcs.minSweep = 45.0;
    regionOptions.arcs.gapTolerance = 0.0005;
    regionOptions.dashes.maxPatternValues = 10.0;
    regionOptions.dashes.patternTolerance = 0.5 * kPointsPerMillimetre;
    // Each pass works on the figures the one before it left. A negative code skips the remaining
    // passes and is returned as it is.
    int r = kinds.Run(document, &kindOptions);
    if (r >= 0) r = clips.Run(document, &clipOptions);
    if (r >= 0) r = regions.Run(document, &regionOptions);
    return r;
}

class PassFixtures : public ::testing::Test {
protected:
    // Runs once for the whole suite, so the generator is started a single time and the tests share
    // its folder and page names through the static members. The paths are quoted for the shell,
    // which keeps a folder name with spaces in one piece.
    static void SetUpTestSuite() {
        s_folder = TestFolderPath() + "/pass-pages";
        s_pages = GeneratedNames("sh '" VT_SOURCE_DIR "/testdata/make_pass_pages.sh' '" + s_folder + "' 2>/dev/null");
    }
    static ConvertedPage Converted(const std::string& name) {
        ConvertedPage page = ConvertOnePage(ReadFileBytes(s_folder + "/" + name));
        // The passes run only on a page that was converted, and their code replaces the
        // conversion's. A test therefore checks one result for both stages.
        if (page.result >= 0) page.result = RunPasses(page.document.get());
        return page;
    }
    static std::string s_folder;
    static std::vector<std::string> s_pages;
};

std::string PassFixtures::s_folder;
std::vector<std::string> PassFixtures::s_pages;

TEST_F(PassFixtures, DumpsMatchTheKeptOnes) {
    // Stops here when a page is missing. With an empty list the loop below would compare nothing
    // and the test would pass.
    ASSERT_EQ(s_pages.size(), 3u) << "the generator needs mutool, ps2pdf and pdftocairo";
    for (const std::string& name : s_pages) {
        ConvertedPage page = Converted(name);
        ASSERT_EQ(page.result, 0) << name;
        const std::string dump = s_folder + "/" + name + ".figcnv.vrd";
        Cfigwopt options;
        ASSERT_EQ(page.document->SaveFile(dump.c_str(), &options), 0) << name;
        const std::string kept = VT_SOURCE_DIR "/testdata/" + name + ".figcnv.vrd";
        // With the variable set, the kept dump is overwritten with the new one before it is read
        // back, so the comparison below then passes. The stream is a temporary that closes at the
        // end of the statement, so the next line reads a complete file.
        if (std::getenv("BRENNICK_UPDATE_GOLDEN") != nullptr) std::ofstream(kept, std::ios::binary) << ReadText(dump);
        EXPECT_EQ(Body(ReadText(dump)), Body(ReadText(kept))) << name;
    }
}

TEST_F(PassFixtures, RingsRowsClipsAndCurvesComeBack) {
    // The names are fixed here, not taken from s_pages, so the generator must keep writing pages
    // under them. Both pages have to give the same figures.
    for (const char* name : {"passes-mutool.pdf", "passes-cairo.pdf"}) {
        ConvertedPage page = Converted(name);
        ASSERT_EQ(page.result, 0) << name;
        int circles = 0, arcs = 0, dashed = 0;
        const Cfigregline* cut = nullptr;
        for (const Ccindata* n = page.Shapes().GetFirst(); n != nullptr; n = n->GetNext()) {
            const Cfigcom* s = page.Shapes().ShapeOf(n);
            if (s->kind == kFigEllipse) {
                ++circles;
                EXPECT_NEAR(static_cast<const Cfigellipse*>(s)->radii.x, 30, 0.05) << name;
            }
            if (s->kind == kFigEllarc) ++arcs;
            // Kind -2 goes with a dash pattern held as values in the pen itself, here the two
            // values 3 and 2.
            if (s->kind == kFigRegline && s->pen.lineKind.kind == -2) {
                ++dashed;
                EXPECT_EQ(s->pen.lineKind.GetCount(), 2) << name;
                EXPECT_NEAR(s->pen.lineKind.GetValue(0, nullptr), 3, 1e-6) << name;
                EXPECT_NEAR(s->pen.lineKind.GetValue(1, nullptr), 2, 1e-6) << name;
            }
            // The line that crosses the clip is recognised by its pen width alone. Another region
            // line of width 1.0 later in the chain would replace it here.
            if (s->kind == kFigRegline && s->pen.width == 1.0) cut = static_cast<const Cfigregline*>(s);
        }
        EXPECT_EQ(circles, 1) << name;
        EXPECT_EQ(arcs, 1) << name;
        EXPECT_EQ(dashed, 1) << name;
        // The line across the clip was cut at its sides and left it.
        ASSERT_NE(cut, nullptr) << name;
        double minX = 0, minY = 0, maxX = 0, maxY = 0;
        cut->GetBounds(&minX, &minY, &maxX, &maxY);
        EXPECT_NEAR(minX, 150, 1e-6) << name;
        EXPECT_NEAR(maxX, 200, 1e-6) << name;
    }
}

TEST_F(PassFixtures, PostScriptArcsComeBack) {
    ConvertedPage page = Converted("arcs-ps2pdf.pdf");
    ASSERT_EQ(page.result, 0);
    EXPECT_EQ(KindsOf(page.Shapes()), "1 16");
}

}  // namespace
