// Pages written by other programs (mutool, ps2pdf, cairo), converted and dumped as figure
// text: the dumps are compared with the ones kept beside the generator.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cad/pdfimport/common/file_testing.h"
#include "cad/pdfimport/figure/figinsfile.h"
#include "cad/pdfimport/figure/figole.h"
#include "cad/pdfimport/figure/figserial.h"
#include "cad/pdfimport/pipeline/pipeline_testing.h"

namespace {

std::vector<std::string> MakePages(const std::string& folder) {
    return GeneratedNames("sh '" VT_SOURCE_DIR "/testdata/make_pages.sh' '" + folder + "' 2>/dev/null");
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The figure text without its head lines (dates and versions of the writer).
std::string Body(const std::string& text) {
    const std::size_t at = text.find("\npage\n");
    return at == std::string::npos ? text : text.substr(at + 1);
}

class PageFixtures : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_folder = TestFolderPath() + "/pages";
        s_pages = MakePages(s_folder);
    }
    static ConvertedPage Convert(const std::string& name) {
        return ConvertOnePage(ReadFileBytes(s_folder + "/" + name));
    }
    static std::string s_folder;
    static std::vector<std::string> s_pages;
};

std::string PageFixtures::s_folder;
std::vector<std::string> PageFixtures::s_pages;

TEST_F(PageFixtures, DumpsMatchTheKeptOnes) {
    ASSERT_EQ(s_pages.size(), 5u) << "the generator needs mutool, ps2pdf and pdftocairo";
    for (const std::string& name : s_pages) {
        ConvertedPage page = Convert(name);
        ASSERT_EQ(page.result, 0) << name;
        const std::string dump = s_folder + "/" + name + ".vrd";
        Cfigwopt options;
        ASSERT_EQ(page.document->SaveFile(dump.c_str(), &options), 0) << name;
        const std::string kept = VT_SOURCE_DIR "/testdata/" + name + ".vrd";
        if (std::getenv("BRENNICK_UPDATE_GOLDEN") != nullptr) std::ofstream(kept, std::ios::binary) << ReadText(dump);
        EXPECT_EQ(Body(ReadText(dump)), Body(ReadText(kept))) << name;
    }
}

TEST_F(PageFixtures, RotatedPagesAndMergedStrokes) {
    for (const char* name : {"paths-mutool.pdf", "paths-cairo.pdf"}) {
        ConvertedPage page = Convert(name);
        ASSERT_EQ(page.result, 0) << name;
        // The page as pdfinfo shows it: its size turned by its rotation.
        const std::vector<std::string> info =
            GeneratedNames("pdfinfo -box '" + s_folder + "/" + name + "' | grep -E '^Page (size|rot)'");
        ASSERT_EQ(info.size(), 2u) << name;
        double w = 0, h = 0;
        int rotation = 0;
        ASSERT_EQ(std::sscanf(info[0].c_str(), "Page size: %lf x %lf", &w, &h), 2) << info[0];
        ASSERT_EQ(std::sscanf(info[1].c_str(), "Page rot: %d", &rotation), 1) << info[1];
        if (rotation % 180 != 0) std::swap(w, h);
        EXPECT_DOUBLE_EQ(page.document->page.paper.GetWidthPoints(), w) << name;
        EXPECT_DOUBLE_EQ(page.document->page.paper.GetHeightPoints(), h) << name;
        EXPECT_DOUBLE_EQ(w, 200) << name;
        auto* strokes = ShapeAt<Cfigregline>(page.Shapes(), 0);
        ASSERT_NE(strokes, nullptr) << name;
        EXPECT_EQ(strokes->kind, kFigRegline) << name;
        // The first stroke from (10, 10) runs down the turned page.
        int f = 0;
        double x = 0, y = 0;
        strokes->path.Sub(0)->GetPoint(1, &f, &x, &y);
        EXPECT_NEAR(x, 10, 1e-6) << name;
        EXPECT_NEAR(y, 100, 1e-6) << name;
    }
    ConvertedPage page = Convert("paths-mutool.pdf");
    auto* strokes = ShapeAt<Cfigregline>(page.Shapes(), 0);
    EXPECT_EQ(strokes->path.GetCount(), 2);  // m l S m l S in one shape
    EXPECT_EQ(strokes->pen.colour.red, 255);  // 0 0 1 0 K: yellow
    EXPECT_EQ(strokes->pen.colour.green, 255);
    EXPECT_EQ(strokes->pen.colour.blue, 0);
    auto* thin = ShapeAt<Cfigreggon>(page.Shapes(), 1);
    ASSERT_NE(thin, nullptr);
    Cwbrect b;
    thin->path.GetBounds(&b);
    EXPECT_NEAR(b.height, 0.3, 1e-9);  // the 0.1 wide rectangle, turned, widened
    EXPECT_EQ(KindsOf(page.Shapes()), "31 32 33[32] 31");
}

TEST_F(PageFixtures, PostScriptFills) {
    ConvertedPage page = Convert("fills-ps2pdf.pdf");
    ASSERT_EQ(page.result, 0);
    const std::string kinds = KindsOf(page.Shapes());
    // The image mask as its two raster shapes, the decoded image, the inline image,
    // clips holding the axial and radial shadings, and the tiled fill.
    int images = 0, shadings = 0, tiled = 0;
    std::vector<const Cfigcininfo*> chains = {&page.Shapes()};
    for (std::size_t i = 0; i < chains.size(); ++i)
        for (const Ccindata* n = chains[i]->GetFirst(); n != nullptr; n = n->GetNext()) {
            const Cfigcom* s = chains[i]->ShapeOf(n);
            if (s->kind == kFigInsFile) ++images;
            if (s->kind == kFigShadingPaint) ++shadings;
            if (s->kind == kFigReggon && s->fill.kind == -3) ++tiled;
            if (auto* clip = dynamic_cast<const Cfigclip*>(s)) chains.push_back(&clip->clipMembers);
        }
    EXPECT_EQ(images, 4) << kinds;
    EXPECT_EQ(shadings, 2) << kinds;
    EXPECT_EQ(tiled, 1) << kinds;
}

// ps2pdf's inline CCITT image decodes by its /DP; the colour key of an image turned by a
// quarter turn is turned with it, so that exactly the keyed pixels are blacked out.
TEST_F(PageFixtures, InlineDecodeParametersAndATurnedColourKey) {
    ConvertedPage page = Convert("images-ps2pdf.pdf");
    ASSERT_EQ(page.result, 0);
    ASSERT_EQ(KindsOf(page.Shapes()), "25 25 25");
    const Cwbmp* inlined = ShapeAt<Cfiginsfile>(page.Shapes(), 0)->picture.GetBitmap();
    ASSERT_NE(inlined, nullptr);
    ASSERT_EQ(inlined->GetWidth(), 64);
    ASSERT_EQ(inlined->GetHeight(), 32);
    // Every row is ff 00 ff 00 f0 f0 f0 f0: set bits are white.
    const std::string row = std::string(8, '#') + std::string(8, '.') + std::string(8, '#') + std::string(8, '.') +
                            "####....####....####....####....";
    for (int y : {0, 31}) {
        std::string seen;
        for (int x = 0; x < 64; ++x) {
            unsigned char rgb[3];
            inlined->GetPixelRGB(x, y, rgb);
            seen += rgb[0] == 255 ? '#' : '.';
        }
        EXPECT_EQ(seen, row) << y;
    }
    const auto* mask = ShapeAt<Cfiginsfile>(page.Shapes(), 1);
    const auto* keyed = ShapeAt<Cfiginsfile>(page.Shapes(), 2);
    EXPECT_EQ(mask->maskMode, 4);
    EXPECT_EQ(keyed->maskMode, 1);
    const Cwbmp* key = mask->picture.GetBitmap();
    const Cwbmp* colours = keyed->picture.GetBitmap();
    ASSERT_EQ(colours->GetWidth(), 2);  // 4 × 2 samples, turned
    ASSERT_EQ(colours->GetHeight(), 4);
    ASSERT_EQ(key->GetWidth(), 2);
    ASSERT_EQ(key->GetHeight(), 4);
    int keyedOut = 0;
    std::string kept;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 2; ++x) {
            unsigned char k[3], c[3];
            key->GetPixelRGB(x, y, k);
            colours->GetPixelRGB(x, y, c);
            if (k[0] != 0) {
                ++keyedOut;
                EXPECT_EQ(c[0] + c[1] + c[2], 0) << x << " " << y;
            } else if (c[0] + c[1] + c[2] != 0) {
                kept += c[0] == 255 ? 'r' : c[1] == 255 ? 'g' : c[2] == 255 ? 'b' : '?';
            }
        }
    EXPECT_EQ(keyedOut, 4);
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, "bgr");
}

TEST_F(PageFixtures, LayersOfOptionalContent) {
    ConvertedPage page = Convert("layers-mutool.pdf");
    ASSERT_EQ(page.result, 0);
    ASSERT_EQ(page.document->layers.GetCount(), 2);
    const Cfiglayer* one = page.document->layers.GetLayer(0);
    const Cfiglayer* two = page.document->layers.GetLayer(1);
    EXPECT_STREQ(one->name.GetText(), "Layer one");
    EXPECT_EQ(one->show, 1);
    EXPECT_EQ(two->show, 0);
    auto* fill = ShapeAt<Cfigreggon>(page.Shapes(), 0);
    auto* stroke = ShapeAt<Cfigregline>(page.Shapes(), 1);
    ASSERT_NE(stroke, nullptr);
    ASSERT_EQ(fill->layerIds.GetCount(), 1);
    Clongval id = 0;
    fill->layerIds.GetAt(0, &id);
    EXPECT_EQ(id, one->number);
    stroke->layerIds.GetAt(0, &id);
    EXPECT_EQ(id, two->number);
    // 0 1 1 0 k: red; 1 0 0 0 K: cyan.
    EXPECT_EQ(fill->fill.colour.red, 255);
    EXPECT_EQ(fill->fill.colour.green, 0);
    EXPECT_EQ(stroke->pen.colour.red, 0);
    EXPECT_EQ(stroke->pen.colour.blue, 255);
}

}  // namespace
