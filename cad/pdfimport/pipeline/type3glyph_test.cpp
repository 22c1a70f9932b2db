// Type 3 glyphs: procedures converted once per font and placed per shown code, against
// pdftoppm's drawing of the same page.
#include "cad/pdfimport/pipeline/type3glyph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "cad/pdfimport/common/bitmap.h"
#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/file_testing.h"
#include "cad/pdfimport/figure/figinsfile.h"
#include "cad/pdfimport/figure/figregion.h"
#include "cad/pdfimport/figure/figtext.h"
#include "cad/pdfimport/fonts/pdffont.h"
#include "cad/pdfimport/pipeline/pipeline_testing.h"
#include "cad/pdfimport/pipeline/render_testing.h"

namespace {

// The generator script runs on the first call only, because both locals are static; later calls
// just join folder and name. An empty result means the script yielded no names, so callers assert
// on it before reading the file. The requested name is not checked against the list.
std::string Fixture(const char* name) {
    static const std::string folder = TestFolderPath() + "/type3";
    static const std::vector<std::string> names =
        GeneratedNames("python3 '" VT_SOURCE_DIR "/testdata/make_font_pages.py' '" + folder + "'");
    return names.empty() ? "" : folder + "/" + name;
}

// Writes the kinds in chain order, with nested chains in brackets: a text figure with three shapes
// inside reads "13[32 25 25]", and one whose member chain is null or empty reads plain "13". The
// first test relies on this when it takes the absence of a bracket as proof that no glyph was
// placed.
std::string Dump(const Cfigcininfo& chain) {
    std::string out;
    for (const Ccindata* n = chain.GetFirst(); n != nullptr; n = n->GetNext()) {
        const Cfigcom* s = chain.ShapeOf(n);
        if (!out.empty()) out += " ";
        out += std::to_string(s->kind);
        if (s->members != nullptr && s->members->GetCount() > 0) out += "[" + Dump(*s->members) + "]";
        // A clip shape holds a further chain in clipMembers; its brackets are written even when
        // that chain is empty.
        if (auto* clip = dynamic_cast<const Cfigclip*>(s)) out += "[" + Dump(clip->clipMembers) + "]";
    }
    return out;
}

// The bounds of the glyph shapes inside the text figures, by their fill colour.
std::map<Rgb, Box> GlyphBounds(const Cfigcininfo& chain) {
    std::map<Rgb, Box> out;
    for (const Ccindata* n = chain.GetFirst(); n != nullptr; n = n->GetNext()) {
        const Cfigcom* text = chain.ShapeOf(n);
        // Only fixed text figures at the top level of the page count; a figure without members,
        // such as ordinary text, adds nothing.
        if (text->kind != kFigTextFixed || text->members == nullptr) continue;
        for (const Ccindata* g = text->members->GetFirst(); g != nullptr; g = g->GetNext()) {
            const Cfigcom* s = text->members->ShapeOf(g);
            double x0, y0, x1, y1;
            s->GetBounds(&x0, &y0, &x1, &y1);
            const Cfigcolor& c = s->fill.colour;
            // The first shape of a colour creates its entry and later ones widen it, so two glyphs
            // of one colour end up in one box.
            out[{c.red, c.green, c.blue}].Add(x0, y0, x1, y1);
        }
    }
    return out;
}

// One converter handles the same page three times: glyph drawing on, off, and on again. The font
// cache outlives each conversion, which is what makes the comparison of table pointers further
// down meaningful.
TEST(Type3Glyphs, ShownCodesArePlacedFromTheGlyphsConvertedOnce) {
    const std::string path = Fixture("type3.pdf");
    ASSERT_FALSE(path.empty()) << "the generator needs python3";
    auto cnv = std::make_unique<TestPageConverter>(ReadFileBytes(path));
    ASSERT_GE(cnv->OpenDocument("memory.pdf", "", 1, 0), 0);
    ASSERT_EQ(cnv->SelectPage(1), 0);
    Cfigs first(nullptr);
    ASSERT_EQ(cnv->ConvertPage(&first, 0, 1, 1, nullptr), 0);
    // "AB" and "BA": a square and the stencil's two images each; the invisible "A" keeps
    // its text figure without glyphs.
    EXPECT_EQ(Dump(first.page.shapes), "13[32 25 25] 13[25 25 32] 13");
    // Each text figure is as wide as its glyphs' advances: 1000-unit widths at 12 and 24.
    std::vector<double> widths;
    // Two glyphs of 1000 units at 0.001 and size 12 advance 2 x 12 = 24, and at size 24 they
    // advance 48. The third string has one glyph at size 24, so it is 24 wide although nothing of
    // it is drawn.
    for (const Ccindata* n = first.page.shapes.GetFirst(); n != nullptr; n = n->GetNext()) {
        double x0, y0, x1, y1;
        first.page.shapes.ShapeOf(n)->GetBounds(&x0, &y0, &x1, &y1);
        widths.push_back(x1 - x0);
    }
    ASSERT_EQ(widths.size(), 3u);
    EXPECT_NEAR(widths[0], 24, 1e-9);
    EXPECT_NEAR(widths[1], 48, 1e-9);
    EXPECT_NEAR(widths[2], 24, 1e-9);
    auto* font = dynamic_cast<Cpdftype3fnt*>(cnv->FontCacheOfRoot().Find(10));
    ASSERT_NE(font, nullptr);
    auto* glyphs = dynamic_cast<Ctypethreefnttbl*>(font->m_glyphs);
    ASSERT_NE(glyphs, nullptr);
    ASSERT_EQ(glyphs->GetCount(), 2);
    // The table is sorted by byte order of the names, so "sq" comes before "st" whatever the order
    // in the font.
    EXPECT_STREQ(glyphs->GlyphAt(0)->name.GetStr(), "sq");
    EXPECT_STREQ(glyphs->GlyphAt(1)->name.GetStr(), "st");
    // With the option off the strings are ordinary text: no glyph shapes.
    cnv->m_drawtype3 = 0;
    // The font and its glyph table are already cached at this point, so this shows that the option
    // also governs placing and not just loading.
    Cfigs plain(nullptr);
    ASSERT_EQ(cnv->ConvertPage(&plain, 0, 1, 1, nullptr), 0);
    EXPECT_EQ(Dump(plain.page.shapes).find('['), std::string::npos) << Dump(plain.page.shapes);
    // The option must be on again before the next conversion, whose dump is compared with the
    // first one.
    cnv->m_drawtype3 = 1;
    // Converting the page again places the same converted glyphs.
    Cfigs second(nullptr);
    ASSERT_EQ(cnv->ConvertPage(&second, 0, 1, 1, nullptr), 0);
    // The same pointer as before shows that the second conversion found the table in place and did
    // not build another.
    EXPECT_EQ(font->m_glyphs, glyphs);
    EXPECT_EQ(Dump(second.page.shapes), Dump(first.page.shapes));

    // Where pdftoppm draws them: a font matrix of 0.001 makes a 1000-unit glyph as large
    // as the text size (12 and 24).
    const std::map<Rgb, Box> bounds = GlyphBounds(first.page.shapes);
    const std::map<Rgb, Box> rendered = RenderedBounds(path);
    for (const Rgb& colour : {Rgb{255, 0, 0}, Rgb{0, 0, 255}}) {
        SCOPED_TRACE(colour[0]);
        ASSERT_EQ(bounds.count(colour), 1u);
        ASSERT_EQ(rendered.count(colour), 1u);
        const Box& got = bounds.at(colour);
        const Box& want = rendered.at(colour);
        // The expected box is measured on a raster drawing, so half a unit of difference is
        // allowed; the exact heights are checked separately below.
        ExpectBoxNear(got, want, 0.5);
    }
    // The stencil paints in the text colour: the painting half of the first text's "B".
    const Cfigcom* red = first.page.shapes.ShapeOf(first.page.shapes.GetFirst());
    // The third member in "13[32 25 25]": the square comes first, then the two images of the
    // stencil, of which the second one paints.
    const Ccindata* node = red->members->GetFirst()->GetNext()->GetNext();
    auto* paint = dynamic_cast<const Cfiginsfile*>(red->members->ShapeOf(node));
    ASSERT_NE(paint, nullptr);
    ASSERT_NE(paint->picture.GetBitmap(), nullptr);
    // The count is asserted first because entry 1 is read next; that entry carries the red of the
    // text.
    ASSERT_EQ(paint->picture.GetBitmap()->GetPaletteCount(), 2);
    EXPECT_EQ(paint->picture.GetBitmap()->GetPalette()[1].r, 255);
    EXPECT_EQ(paint->picture.GetBitmap()->GetPalette()[1].b, 0);
    // At size 12 and 24 a 1000-unit glyph of a 0.001 font matrix is 12 and 24 high.
    EXPECT_NEAR(bounds.at(Rgb{255, 0, 0}).y1 - bounds.at(Rgb{255, 0, 0}).y0, 12.0, 1e-6);
    EXPECT_NEAR(bounds.at(Rgb{0, 0, 255}).y1 - bounds.at(Rgb{0, 0, 255}).y0, 24.0, 1e-6);
}

TEST(Type3Glyphs, LoadingKeepsTheFirstOfANameAndReportsAFontWithoutProcedures) {
    // The d1 operator leaves the colour to the text, so both squares come out in the red set by
    // "rg" and can be found under that colour.
    const std::string square = StreamObject("1000 0 0 0 1000 1000 d1 0 0 1000 1000 re f");
    const std::string small = StreamObject("1000 0 0 0 500 500 d1 0 0 500 500 re f");
    const std::string font = "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 0 0.001 0 0] "
                             "/Encoding << /Differences [65 /sq] >> /FirstChar 65 /LastChar 65 /Widths [1000] ";
    struct Case {
        std::string dictionary;
        int glyphs;      // -1: no table
        int placed;      // glyph shapes in the text figure
    } cases[] = {
        {font + "/CharProcs << /sq 11 0 R /sq 12 0 R >> >>", 1, 1},
        {font + ">>", -1, 0},
    };
    for (const Case& c : cases) {
        const std::string pdf =
            OnePagePdf("BT /T3 10 Tf 1 0 0 rg 20 50 Td (A) Tj ET", "<< /Font << /T3 10 0 R >> >>",
                       {{10, c.dictionary}, {11, square}, {12, small}});
        auto cnv = std::make_unique<TestPageConverter>(pdf);
        ASSERT_GE(cnv->OpenDocument("memory.pdf", "", 1, 0), 0);
        // Set before the page is converted, because the second case searches the report which that
        // conversion fills.
        cnv->SetReportFlags(1);
        ASSERT_EQ(cnv->SelectPage(1), 0);
        Cfigs document(nullptr);
        // Both cases expect 0: a Type 3 font without procedures is reported but does not fail the
        // page.
        ASSERT_EQ(cnv->ConvertPage(&document, 0, 1, 1, nullptr), 0) << c.dictionary;
        auto* t3 = dynamic_cast<Cpdftype3fnt*>(cnv->FontCacheOfRoot().Find(10));
        ASSERT_NE(t3, nullptr);
        auto* glyphs = dynamic_cast<Ctypethreefnttbl*>(t3->m_glyphs);
        // The -1 tells a missing table apart from a table with no glyphs.
        EXPECT_EQ(glyphs != nullptr ? glyphs->GetCount() : -1, c.glyphs);
        const std::map<Rgb, Box> bounds = GlyphBounds(document.page.shapes);
        if (c.placed) {
            // The first /sq, the full square: 10 units at size 10.
            ASSERT_EQ(bounds.count(Rgb{255, 0, 0}), 1u);
            // 1000 units x 0.001 x 10 gives 10; a width of 5 would mean that the 500-unit square
            // had replaced the first definition.
            EXPECT_NEAR(bounds.at(Rgb{255, 0, 0}).x1 - bounds.at(Rgb{255, 0, 0}).x0, 10.0, 1e-6);
        } else {
            EXPECT_TRUE(bounds.empty());
            bool reported = false;
            for (int i = 0; i < cnv->GetReport().GetCount(); ++i)
                reported = reported || std::string(cnv->GetReport().GetAt(i)->m_message.GetStr()) == "Unsupported Font (Type3)";
            EXPECT_TRUE(reported);
        }
    }
}

// The table, font and text are built by hand here, so the placing arithmetic is checked without a
// PDF.
TEST(Type3Glyphs, PlacingScalesTurnsAndColoursTheGlyph) {
    Ctypethreefnttbl table;
    auto* glyph = new Ctypethreeglyph;
    glyph->name.Set("g");
    // PlaceGlyph needs the frame box at the head of the chain and does not copy it, which is why
    // each placed chain below holds one shape, the line.
    auto* box = new Cfigbox;
    glyph->chain.AddTail(box->kind, box);
    // A line from (0, v) to (1000, v - 500) in the glyph's figures, v being the box bottom.
    auto* line = new Cfigregline;
    line->path.AddEmpty();
    line->path.Sub(0)->AddPoint(6, 0, 0);
    line->path.Sub(0)->AddPoint(2, 1000, -500);
    line->pen.width = 10;
    glyph->chain.AddTail(line->kind, line);
    ASSERT_EQ(table.AddGlyph(glyph), 0);
    // This glyph can live on the stack because a refused AddGlyph leaves it with the caller; had
    // the table accepted it, the table would delete it.
    Ctypethreeglyph twice;
    twice.name.Set("g");
    EXPECT_EQ(table.AddGlyph(&twice), -23);

    Cpdftype3fnt font;
    const double matrix[6] = {0.001, 0, 0, 0.001, 0, 0};
    font.m_fontmatrix.Set(matrix);
    Cfigtextfixed text;
    text.textColour.Set(0, 128, 255);
    struct Case {
        double angle, widthFactor;
        double x1, y1;  // where (1000, 500) of the glyph lands from (100, 50)
    } cases[] = {
        {0, 1, 112, 44},
        {0, 0.5, 106, 44},
        {90, 1, 94, 38},
    };
    // The far point (1000, -500) scales by 0.001 x 12 to (12, -6), so from (100, 50) it lands on
    // (112, 44). Width factor 0.5 halves the x part only, giving 106. An angle of 90 turns (12,
    // -6) into (-6, -12), giving (94, 38).
    for (const Case& c : cases) {
        Cfigcininfo chain(1);
        Ctypethreeplace place;
        place.x = 100, place.y = 50, place.size = 12, place.angle = c.angle, place.widthFactor = c.widthFactor;
        place.text = &text;
        ASSERT_EQ(table.PlaceGlyph("g", &chain, &font, place), 0);
        ASSERT_EQ(chain.GetCount(), 1);
        auto* placed = dynamic_cast<Cfigregline*>(chain.ShapeOf(chain.GetFirst()));
        ASSERT_NE(placed, nullptr);
        int flag = 0;
        double x = 0, y = 0;
        placed->path.Sub(0)->GetPoint(0, &flag, &x, &y);
        EXPECT_NEAR(x, 100, 1e-9);
        EXPECT_NEAR(y, 50, 1e-9);
        placed->path.Sub(0)->GetPoint(1, &flag, &x, &y);
        EXPECT_NEAR(x, c.x1, 1e-9) << c.angle;
        EXPECT_NEAR(y, c.y1, 1e-9) << c.angle;
        EXPECT_EQ(placed->pen.colour.blue, 255);
        // The pen scales with the glyph: 10 x 12 x 0.001 = 0.12 at full width, and 0.06 at width
        // factor 0.5.
        EXPECT_NEAR(placed->pen.width, 10 * 12 * 0.001 * std::fmin(c.widthFactor, 1.0), 1e-9);
    }
    Cfigcininfo chain(1);
    EXPECT_EQ(table.PlaceGlyph("missing", &chain, &font, Ctypethreeplace{}), -23);
}

}  // namespace
