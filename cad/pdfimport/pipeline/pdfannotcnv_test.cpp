// Annotation appearances: where they land against pdftoppm's drawing of the same pages,
// which annotations are drawn, and the Squiggly zigzag.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/file_testing.h"
#include "cad/pdfimport/figure/figregion.h"
#include "cad/pdfimport/pipeline/pipeline_testing.h"
#include "cad/pdfimport/pipeline/render_testing.h"

namespace {

// The bounds of the filled regions of each colour, clips walked into.
void FilledBounds(const Cfigcininfo& chain, std::map<Rgb, Box>* out) {
    for (const Ccindata* n = chain.GetFirst(); n != nullptr; n = n->GetNext()) {
        const Cfigcom* s = chain.ShapeOf(n);
        if (auto* clip = dynamic_cast<const Cfigclip*>(s)) {
            FilledBounds(clip->clipMembers, out);
            continue;
        }
        if (s->kind != kFigReggon || s->fill.kind == -1) continue;
        double x0, y0, x1, y1;
        s->GetBounds(&x0, &y0, &x1, &y1);
        (*out)[{s->fill.colour.red, s->fill.colour.green, s->fill.colour.blue}].Add(x0, y0, x1, y1);
    }
}

// A converter with page 1 of the document selected.
std::unique_ptr<TestPageConverter> OpenPage(const std::string& pdf) {
    auto converter = std::make_unique<TestPageConverter>(pdf);
    EXPECT_GE(converter->OpenDocument("memory.pdf", "", 0, 0), 0);
    EXPECT_EQ(converter->SelectPage(1), 0);
    return converter;
}

class AnnotationFixtures : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_folder = TestFolderPath() + "/annots";
        s_names = GeneratedNames("python3 '" VT_SOURCE_DIR "/testdata/make_font_pages.py' '" + s_folder + "'");
    }
    static std::string s_folder;
    static std::vector<std::string> s_names;
};
std::string AnnotationFixtures::s_folder;
std::vector<std::string> AnnotationFixtures::s_names;

TEST_F(AnnotationFixtures, AppearancesLandWherePdftoppmDrawsThem) {
    ASSERT_GE(s_names.size(), 5u) << "the generator needs python3";
    const Rgb red{255, 0, 0}, green{0, 255, 0}, yellow{255, 255, 0}, magenta{255, 0, 255}, cyan{0, 255, 255},
        black{0, 0, 0};
    struct Case {
        const char* file;
        std::vector<Rgb> colours;
    } cases[] = {
        // At the origin; with an offset /BBox origin; turned by /Matrix; after two broken
        // ones; turned by an eighth.
        {"annots.pdf", {red, green, yellow, cyan, black}},
        // Turned with the page, and NoRotate kept upright at its upper left corner.
        {"annots-rot90.pdf", {red, green}},
        {"annots-rot180.pdf", {red, green}},
        {"annots-rot270.pdf", {red, green}},
    };
    for (const Case& c : cases) {
        const std::string path = s_folder + "/" + c.file;
        const std::map<Rgb, Box> rendered = RenderedBounds(path);
        ASSERT_FALSE(rendered.empty()) << "pdftoppm drew nothing of " << c.file;
        ConvertedPage page = ConvertOnePage(ReadFileBytes(path));
        ASSERT_EQ(page.result, 0) << c.file;
        std::map<Rgb, Box> converted;
        FilledBounds(page.Shapes(), &converted);
        for (const Rgb& colour : c.colours) {
            SCOPED_TRACE(std::string(c.file) + " colour " + std::to_string(colour[0]) + "," +
                         std::to_string(colour[1]) + "," + std::to_string(colour[2]));
            ASSERT_EQ(rendered.count(colour), 1u);
            ASSERT_EQ(converted.count(colour), 1u);
            const Box& want = rendered.at(colour);
            const Box& got = converted.at(colour);
            ExpectBoxNear(got, want, 1.0);
        }
        // The hidden annotation is not drawn by either.
        EXPECT_EQ(rendered.count(magenta), 0u);
        EXPECT_EQ(converted.count(magenta), 0u);
    }
}

TEST_F(AnnotationFixtures, BrokenAnnotationsAreReportedAndSkipped) {
    ASSERT_GE(s_names.size(), 5u);
    auto converter = OpenPage(ReadFileBytes(s_folder + "/annots.pdf"));
    Cfigs document(nullptr);
    converter->SetReportFlags(1);
    ASSERT_EQ(converter->ConvertPage(&document, 0, 1, 1, nullptr), 0);
    // The appearance dictionary without /N and the state /N lacks.
    EXPECT_EQ(converter->GetSkippedAnnotations(), 2);
    int reported = 0;
    for (int i = 0; i < converter->GetReport().GetCount(); ++i)
        if (converter->GetReport().GetAt(i)->m_kind == Cpdftofig::kReportAnnotation) ++reported;
    EXPECT_EQ(reported, 2);
    // With the stop flag the first broken one ends the page.
    Cfigs again(nullptr);
    converter->SetReportFlags(3);
    EXPECT_EQ(converter->ConvertPage(&again, 0, 1, 1, nullptr), -23);
}

// An annotation dictionary that cannot be read leaves the page readable and drawn.
TEST(Annotations, AnUnreadableAnnotationLeavesThePage) {
    std::map<int, std::string> objects;
    objects[10] = "<< /Type /Annot /Subtype /Square /Rect [10 10 50 30] /F 4 /AP << /N 11 0 R >> >>";
    objects[11] = StreamObject("1 0 0 rg 0 0 10 10 re f", "/Subtype /Form /BBox [0 0 10 10]");
    objects[12] = "<< /Type /Annot /Subtype /Square /Rect [10 10 (broken) 30] /F 4 >>";
    ConvertedPage page =
        ConvertOnePage(OnePagePdf("", "<< >>", objects, "/Annots [12 0 R 10 0 R]", "[0 0 200 100]"));
    ASSERT_EQ(page.result, 0);
    std::map<Rgb, Box> converted;
    FilledBounds(page.Shapes(), &converted);
    const Rgb red{255, 0, 0};
    ASSERT_EQ(converted.count(red), 1u);
    EXPECT_NEAR(converted[red].y0, 70.0, 1e-6);
}

TEST(Annotations, WhichAnnotationsAreDrawn) {
    const std::string form = StreamObject("0 0 1 rg 0 0 10 10 re f", "/Subtype /Form /BBox [0 0 10 10]");
    struct Case {
        const char* annotation;
        int visibility;
        int drawn;
        int showMode;  // of the figures drawn: 1 on screen, 2 printed, 3 both
    } cases[] = {
        {"/Subtype /Square /Rect [10 10 50 30] /F 4 /AP << /N 11 0 R >>", 1, 1, 3},
        {"/Subtype /Square /Rect [10 10 50 30] /F 2 /AP << /N 11 0 R >>", 1, 0, 0},  // hidden
        {"/Subtype /Square /Rect [10 10 50 30] /F 32 /AP << /N 11 0 R >>", 1, 0, 0}, // not on screen
        {"/Subtype /Square /Rect [10 10 50 30] /F 32 /AP << /N 11 0 R >>", 2, 0, 0}, // nor printed
        {"/Subtype /Square /Rect [10 10 50 30] /F 36 /AP << /N 11 0 R >>", 2, 1, 2}, // printed
        {"/Subtype /Link /Rect [10 10 50 30] /AP << /N null >>", 1, 0, 0},          // nothing to draw
        {"/Subtype /Square /F 4 /AP << /N 11 0 R >>", 1, 0, 0},                      // no rectangle
        {"/Subtype /Widget /FT /Btn /Rect [10 10 50 30] /AS /On /AP << /N << /On 11 0 R /Off 12 0 R >> >>", 1,
         1, 1},
        {"/Subtype /Squiggly /Rect [10 10 50 30] /F 4 /QuadPoints [10 30 50 30 10 10 50 10]", 1, 0, 3},
    };
    for (const Case& c : cases) {
        std::map<int, std::string> objects{{10, std::string("<< /Type /Annot ") + c.annotation + " >>"},
                                           {11, form},
                                           {12, form}};
        auto converter = OpenPage(OnePagePdf("", "<< >>", objects, "/Annots [10 0 R]"));
        Cfigs document(nullptr);
        ASSERT_EQ(converter->ConvertPage(&document, 0, 1, c.visibility, nullptr), 0) << c.annotation;
        std::map<Rgb, Box> converted;
        FilledBounds(document.page.shapes, &converted);
        EXPECT_EQ(static_cast<int>(converted.count(Rgb{0, 0, 255})), c.drawn) << c.annotation;
        for (const Ccindata* n = document.page.shapes.GetFirst(); n != nullptr; n = n->GetNext())
            EXPECT_EQ(document.page.shapes.ShapeOf(n)->showMode, c.showMode) << c.annotation;
        EXPECT_EQ(converter->GetSkippedAnnotations(), 0) << c.annotation;
    }
}

TEST(Annotations, SquigglyZigzagUnderTheMarkedBox) {
    const double box[4] = {10, 20, 30, 34};  // 14 high
    Cfigcolor colour(255, 0, 0);
    std::unique_ptr<Cfigclip> clip(pdftofig_squigglefigure(box, colour));
    ASSERT_NE(clip, nullptr);
    // The band along the bottom edge is 2 high.
    double x0, y0, x1, y1;
    clip->GetBounds(&x0, &y0, &x1, &y1);
    EXPECT_NEAR(y0, 32.0, 1e-9);
    EXPECT_NEAR(y1, 34.0, 1e-9);
    EXPECT_NEAR(x0, 10.0, 1e-9);
    EXPECT_NEAR(x1, 30.0, 1e-9);
    ASSERT_EQ(clip->clipMembers.GetCount(), 1);
    auto* line = dynamic_cast<Cfigregline*>(clip->clipMembers.ShapeOf(clip->clipMembers.GetFirst()));
    ASSERT_NE(line, nullptr);
    EXPECT_NEAR(line->pen.width, 1.0 / 6.0, 1e-9);
    EXPECT_EQ(line->pen.colour.red, 255);
    const Cwbflagposlist* points = line->path.At(0);
    ASSERT_NE(points, nullptr);
    // Period 10g = 5/3; the line stops after the first bottom point at or past x1.
    int flag = 0;
    double px = 0, py = 0, previousBottom = 0;
    points->GetPoint(2, &flag, &px, &py);
    EXPECT_NEAR(px - 10.0, 5.0 / 3.0, 1e-9);
    EXPECT_NEAR(py, 34.0 - 1.0 / 6.0, 1e-9);
    points->GetPoint(1, &flag, &px, &py);
    EXPECT_NEAR(py, 32.0 + 1.0 / 6.0, 1e-9);  // the top of the zigzag, inside the band
    points->GetPoint(points->GetCount() - 1, &flag, &px, &py);
    points->GetPoint(points->GetCount() - 3, &flag, &previousBottom, &py);
    EXPECT_GE(px, 30.0);
    EXPECT_LT(previousBottom, 30.0);
}

// A box thousands of times longer than high keeps its zigzag to a bounded number of
// periods, still spanning the box; where x is so large that a period cannot move it,
// the line still ends.
TEST(Annotations, SquigglyOfALongThinBoxStaysBounded) {
    struct Case {
        double box[4];
        bool reachesEnd;
    };
    const Case cases[] = {
        {{0, 0, 2e8, 14}, true},
        {{-5e7, 3, 5e7, 3.5}, true},
        {{1e20, 0, 1e20 + 1e4, 1}, false},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Cfigclip> clip(pdftofig_squigglefigure(c.box, Cfigcolor()));
        ASSERT_NE(clip, nullptr);
        auto* line =
            dynamic_cast<Cfigregline*>(clip->clipMembers.ShapeOf(clip->clipMembers.GetFirst()));
        ASSERT_NE(line, nullptr);
        const Cwbflagposlist* points = line->path.At(0);
        ASSERT_NE(points, nullptr);
        EXPECT_LE(points->GetCount(), 2 * 16384 + 1) << c.box[2];
        if (!c.reachesEnd) continue;
        int flag = 0;
        double px = 0, py = 0;
        points->GetPoint(points->GetCount() - 1, &flag, &px, &py);
        EXPECT_NEAR(px, c.box[2], 1e-6 * (c.box[2] - c.box[0])) << c.box[2];
        points->GetPoint(1, &flag, &px, &py);
        EXPECT_LT(px - c.box[0], 1e-3 * (c.box[2] - c.box[0])) << c.box[2];
    }
}

TEST(Annotations, SquigglyNeedsOneQuadrilateralAndThreeColours) {
    struct Case {
        const char* extra;
        int result;
        int drawn;
    } cases[] = {
        {"/QuadPoints [10 30 50 30 10 16 50 16] /C [0 0 1]", 0, 1},
        {"/QuadPoints [10 30 50 30 10 16 50 16]", 0, 1},  // black without /C
        {"", 0, 0},                                       // nothing to draw
        {"/QuadPoints [10 30 50 30 10 16]", -23, 0},
        {"/QuadPoints [10 30 50 30 10 16 50 16] /C [1 0]", -23, 0},
    };
    for (const Case& c : cases) {
        std::map<int, std::string> objects{
            {10, std::string("<< /Type /Annot /Subtype /Squiggly /Rect [10 16 50 30] /F 4 ") + c.extra + " >>"}};
        auto converter = OpenPage(OnePagePdf("", "<< >>", objects, "/Annots [10 0 R]"));
        Cfigs document(nullptr);
        Cpdfpage* pdfPage = converter->GetCurrentPage();
        ASSERT_NE(pdfPage->m_annots, nullptr);
        auto* annotation = reinterpret_cast<Cpdfannotcom*>(pdfPage->m_annots->GetValue(0, nullptr));
        Cwbrect rect;
        EXPECT_EQ(converter->ConvertAnnotation(annotation, pdfPage, &document.page.shapes, 1, &rect), c.result)
            << c.extra;
        EXPECT_EQ(document.page.shapes.GetCount(), c.drawn) << c.extra;
        EXPECT_NEAR(rect.y, 70.0, 1e-9);
        EXPECT_NEAR(rect.height, 14.0, 1e-9);
    }
}

}  // namespace
