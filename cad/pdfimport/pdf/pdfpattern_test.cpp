// Patterns and shadings: the tiling and shading pattern keys, the shading types that are
// refused, /Extend, and the colour of axial shadings at t, also against rendered pixels
// of producers' gradients.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "cad/pdfimport/pdf/pdfdoc_testing.h"
#include "cad/pdfimport/pdf/pdfgstate.h"
#include "cad/pdfimport/pdf/pdfpattern.h"

namespace {

// Objects 1 and 2 are overwritten with a catalog and an empty page tree, so tests number their own
// objects from 3. No page is needed, because the tests go straight to an object's value.
std::string Pdf(std::map<int, std::string> objects) {
    objects[1] = "<< /Type /Catalog /Pages 2 0 R >>";
    objects[2] = "<< /Type /Pages /Kids [] /Count 0 >>";
    return BuildPdf(objects);
}

TEST(PdfPatterns, TilingPatternKeys) {
    // The corners of /BBox are given in reverse, so the check that m_bbox[2] is 10 shows that the
    // rectangle is put in order. Object 4 leaves out the optional keys.
    TestPdfDocument doc(Pdf({{3, "<< /PatternType 1 /TilingType 2 /XStep 10 /YStep 12.5 /BBox [10 10 0 0] "
                                 "/Resources << /ProcSet [/PDF] >> /Matrix [1 0 0 1 5 6] /Length 3 >>\nstream\n0 g\nendstream"},
                             {4, "<< /PatternType 1 /BBox [0 0 1 1] /Length 0 >>\nstream\n\nendstream"}}));
    ASSERT_EQ(doc.OpenAll(), 0);
    ASSERT_EQ(GotoObjectValue(doc, 3), 0);
    // Starts at -1 so that the 0 expected below must have been written by the call. It is 0
    // because the tokenizer already stands on the dictionary and no reference is followed.
    int number = -1;
    EXPECT_EQ(doc.GetPatternType(&number), 1);
    EXPECT_EQ(number, 0);
    Cpdftilepattern tile;
    // There is no second GotoObjectValue: GetPatternType put the tokenizer back at the start of
    // the dictionary.
    tile.Bind(doc.GetInput(), &doc);
    ASSERT_EQ(tile.ReadStreamKeys(), 0);
    EXPECT_EQ(tile.m_painttype, 1);
    EXPECT_EQ(tile.m_tilingtype, 2);
    EXPECT_EQ(tile.m_xstep, 10);
    EXPECT_EQ(tile.m_ystep, 12.5);
    EXPECT_EQ(tile.m_bbox[2], 10);
    ASSERT_NE(tile.m_matrix, nullptr);
    EXPECT_EQ(tile.m_matrix->e, 5);
    ASSERT_NE(tile.m_resources, nullptr);
    EXPECT_NE(tile.m_resources->m_procsetpos, nullptr);
    // The object has no /Filter, so the decoded length equals the three bytes of "0 g".
    ASSERT_EQ(tile.DecodeFilters(), 0);
    EXPECT_EQ(tile.GetLength(), 3);

    Cpdfpattern holder;
    ASSERT_EQ(GotoObjectValue(doc, 4), 0);
    auto* plain = new Cpdftilepattern;
    // The holder takes over the pattern before the first ASSERT that could leave the test, so it
    // is freed on that path too.
    holder.m_patterntype = kPatternTiling;
    holder.m_pattern = plain;
    plain->Bind(doc.GetInput(), &doc);
    ASSERT_EQ(plain->ReadStreamKeys(), 0);
    EXPECT_EQ(plain->m_matrix, nullptr);
    EXPECT_EQ(holder.GetShading(), nullptr);
    // Deletes the pattern, so plain must not be used after this line.
    holder.Clear();
    EXPECT_EQ(holder.GetTiling(), nullptr);
}

TEST(PdfPatterns, ShadingTypesAndExtend) {
    std::map<int, std::string> objects;
    // Type n becomes object n + 2: objects 3 to 9 hold types 1 to 7. The patterns below therefore
    // refer to an axial shading with 4 0 R and to type 5 with 7 0 R.
    for (int type = 1; type <= 7; ++type)
        objects[2 + type] = "<< /ShadingType " + std::to_string(type) + " /ColorSpace /DeviceGray >>";
    objects[10] = "<< /ColorSpace /DeviceGray >>";
    objects[11] = "<< /PatternType 2 /Shading 4 0 R /Matrix [2 0 0 2 0 0] /ExtGState << /ca 0.5 >> >>";
    objects[12] = "<< /PatternType 2 /Shading 7 0 R >>";
    // Has no /ColorSpace, which must leave m_colorspace null without failing the read.
    objects[13] = "<< /ShadingType 2 /Coords [0 0 1 0] /Extend [true false] /Domain [0 2] /Background [0.5] "
                  "/BBox [4 4 0 0] /Function << /FunctionType 2 /Domain [0 1] /N 1 >> >>";
    objects[14] = "<< /ShadingType 3 /Coords [0 0 0 1 1 5] /Extend [true] >>";
    // Object 99 does not exist in this document.
    objects[15] = "<< /PatternType 2 /Shading 99 0 R >>";
    TestPdfDocument doc(Pdf(objects));
    ASSERT_EQ(doc.OpenAll(), 0);
    for (int type = 1; type <= 7; ++type) {
        ASSERT_EQ(GotoObjectValue(doc, 2 + type), 0);
        // Neither outcome is 1, so the check below fails if CreateShading leaves the status
        // unwritten.
        int error = 1;
        std::unique_ptr<Cpdfshade23> shading(doc.CreateShading(&error));
        EXPECT_EQ(shading != nullptr, type == 2 || type == 3) << type;
        EXPECT_EQ(error, shading != nullptr ? 0 : -23) << type;
    }
    ASSERT_EQ(GotoObjectValue(doc, 10), 0);
    // A dictionary without the key gives an error, not type 0.
    EXPECT_EQ(doc.GetShadingType(nullptr), -23);

    Cpdfshadepattern pattern;
    ASSERT_EQ(GotoObjectValue(doc, 11), 0);
    pattern.Bind(doc.GetInput(), &doc);
    ASSERT_EQ(pattern.Read(), 0);
    ASSERT_NE(pattern.m_shading, nullptr);
    EXPECT_EQ(pattern.m_shading->m_shadingtype, 2);
    ASSERT_NE(pattern.m_matrix, nullptr);
    EXPECT_EQ(pattern.m_matrix->a, 2);
    EXPECT_NE(pattern.m_extgstate, nullptr);
    // An unsupported type and a shading the file does not hold are refused alike.
    for (int object : {12, 15}) {
        // The same pattern object is read again while it still holds the shading of object 11, so
        // a null m_shading afterwards also proves that a refused read drops the old one.
        ASSERT_EQ(GotoObjectValue(doc, object), 0);
        EXPECT_EQ(pattern.Read(), -23) << object;
        EXPECT_EQ(pattern.m_shading, nullptr) << object;
    }

    Cpdfshade23 axial;
    ASSERT_EQ(GotoObjectValue(doc, 13), 0);
    axial.Bind(doc.GetInput(), &doc);
    ASSERT_EQ(axial.Read(), 0);
    EXPECT_EQ(axial.m_extendstart, 1);
    EXPECT_EQ(axial.m_extendend, 0);
    EXPECT_EQ(axial.m_coords.GetCount(), 4);
    EXPECT_EQ(axial.m_domain.GetCount(), 2);
    EXPECT_EQ(axial.m_background.GetCount(), 1);
    ASSERT_NE(axial.m_bbox, nullptr);
    // /BBox was written as [4 4 0 0], so the larger x has been moved to the upper corner.
    EXPECT_EQ(axial.m_bbox[2], 4);
    EXPECT_EQ(axial.m_functions.size(), 1u);
    EXPECT_EQ(axial.m_colorspace, nullptr);

    Cpdfshade23 radial;
    ASSERT_EQ(GotoObjectValue(doc, 14), 0);
    radial.Bind(doc.GetInput(), &doc);
    // Set beforehand to show that Read clears it: /Extend [true] has a single entry, so the parser
    // never reaches the second flag.
    radial.m_extendend = 1;
    ASSERT_EQ(radial.Read(), 0);
    EXPECT_EQ(radial.m_shadingtype, 3);
    EXPECT_EQ(radial.m_extendstart, 1);
    EXPECT_EQ(radial.m_extendend, 0);
    EXPECT_EQ(radial.m_coords.GetCount(), 6);
}

// The components start at -1, which no valid colour has, so one that was not written shows up in
// the comparisons.
Cpdfrgb ColorAt(Cpdfshade23& shading, double t, int* result) {
    Cpdfrgb out{-1, -1, -1};
    *result = shading.GetColorAt(t, &out);
    return out;
}

TEST(PdfPatterns, ColourAtT) {
    // With /C0 0, /C1 1 and exponent 1 the function returns t itself.
    const std::string one = "<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >>";
    const std::string gray = "<< /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 1 0] /Function " + one + " >>";
    // Three functions with one output each: red is t, green is 1 - t and blue is a constant 0.5.
    const std::string rgb = "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 1 0] /Function [" + one +
                            " << /FunctionType 2 /Domain [0 1] /C0 [1] /C1 [0] /N 1 >> << /FunctionType 2 /Domain [0 1] "
                            "/C0 [0.5] /C1 [0.5] /N 1 >> ] >>";
    // One function more than GetColorAt accepts. Reading it still succeeds; only asking for a
    // colour is refused.
    const std::string five = "<< /ShadingType 2 /Function [" + one + one + one + one + one + "] >>";
    TestPdfDocument doc(Pdf({{3, gray}, {4, rgb}, {5, five}, {6, "<< /ShadingType 2 /Function 99 0 R >>"}}));
    ASSERT_EQ(doc.OpenAll(), 0);
    Cpdfshade23 shading;
    shading.Bind(doc.GetInput(), &doc);
    int result = 0;

    ASSERT_EQ(GotoObjectValue(doc, 3), 0);
    ASSERT_EQ(shading.Read(), 0);
    for (double t : {0.0, 0.25, 0.5, 1.0}) {
        const Cpdfrgb c = ColorAt(shading, t, &result);
        EXPECT_EQ(result, 0);
        // Components are cut off, not rounded: 0.25 * 255 = 63.75 gives 63.
        EXPECT_EQ(c.red, static_cast<int>(t * 255)) << t;
        EXPECT_EQ(c.green, c.red);
        EXPECT_EQ(c.blue, c.red);
    }

    ASSERT_EQ(GotoObjectValue(doc, 4), 0);
    ASSERT_EQ(shading.Read(), 0);
    // The shading object is reused. Had the gray function of object 3 been kept, there would be
    // four.
    ASSERT_EQ(shading.m_functions.size(), 3u);
    const Cpdfrgb c = ColorAt(shading, 0.2, &result);
    EXPECT_EQ(result, 0);
    // At t = 0.2 the outputs are 0.2, 0.8 and 0.5; times 255 that is 51, 204 and 127.5, the last
    // cut off to 127.
    EXPECT_EQ(c.red, 51);
    EXPECT_EQ(c.green, 204);
    EXPECT_EQ(c.blue, 127);

    ASSERT_EQ(GotoObjectValue(doc, 5), 0);
    ASSERT_EQ(shading.Read(), 0);
    EXPECT_EQ(shading.m_functions.size(), 5u);
    ColorAt(shading, 0.5, &result);
    EXPECT_EQ(result, -23);

    // A function naming an absent object: none, and no colour.
    ASSERT_EQ(GotoObjectValue(doc, 6), 0);
    ASSERT_EQ(shading.Read(), 0);
    EXPECT_TRUE(shading.m_functions.empty());
    ColorAt(shading, 0.5, &result);
    EXPECT_EQ(result, -23);
    // This shading has no functions, which alone would give -23, so -11 shows that the null output
    // is checked first.
    EXPECT_EQ(shading.GetColorAt(0.5, nullptr), -11);
}

#ifdef VT_SOURCE_DIR
// The graphics keys that qpdf reads in cairo's and ghostscript's copies of a gradient page
// are what the readers take.
TEST(PdfPatterns, ProducersKeysMatch) {
    MakeFixtures();
    const std::string folder = TestFolderPath() + "/fixtures/";
    int checked = 0;
    for (const char* name : {"gradient-cairo.pdf", "gradient-gs.pdf"}) {
        std::ifstream keys(folder + name + ".keys");
        // A copy without its key list is passed over; the other one can still be checked.
        if (!keys) continue;
        TestPdfFile doc;
        ASSERT_EQ(doc.OpenAll((folder + name).c_str()), 0) << name;
        std::string line;
        while (std::getline(keys, line)) {
            // A line holds an object number, a kind and then the expected values, whose number and
            // meaning depend on the kind.
            std::istringstream words(line);
            int number = 0;
            std::string kind;
            words >> number >> kind;
            if (kind.empty()) continue;
            // Adds the file and the line to a failure message, since the checks below are shared
            // by many objects.
            SCOPED_TRACE(std::string(name) + ": " + line);
            ASSERT_EQ(GotoObjectValue(doc, number), 0);
            if (kind == "pattern") {
                int type = 0;
                words >> type;
                EXPECT_EQ(doc.GetPatternType(nullptr), type);
                // For tiling patterns only the type is compared.
                if (type == 2) {
                    Cpdfshadepattern pattern;
                    pattern.Bind(doc.GetInput(), &doc);
                    EXPECT_EQ(pattern.Read(), 0);
                    EXPECT_NE(pattern.m_shading, nullptr);
                }
            } else if (kind == "shading") {
                int type = 0;
                words >> type;
                EXPECT_EQ(doc.GetShadingType(nullptr), type);
                int error = 0;
                std::unique_ptr<Cpdfshade23> shading(doc.CreateShading(&error));
                // An ASSERT, because the next lines use the pointer. A listed shading of a type
                // other than 2 or 3 would stop the test here.
                ASSERT_NE(shading, nullptr);
                EXPECT_EQ(shading->Read(), 0);
                EXPECT_EQ(shading->m_shadingtype, type);
                EXPECT_FALSE(shading->m_functions.empty());
                EXPECT_NE(shading->m_colorspace, nullptr);
                // Axial shadings have two points, x0 y0 x1 y1; radial ones add a radius to each
                // point, which makes six numbers.
                EXPECT_EQ(shading->m_coords.GetCount(), type == 2 ? 4 : 6);
            } else if (kind == "form") {
                Cpdfxobjform form;
                form.Bind(doc.GetInput(), &doc);
                ASSERT_EQ(form.ReadStreamKeys(), 0);
                for (int i = 0; i < 4; ++i) {
                    double want = 0;
                    words >> want;
                    EXPECT_NEAR(form.m_bbox[i], want, 1e-3) << i;
                }
            } else if (kind == "gstate") {
                std::string fill, stroke, blend;
                words >> fill >> stroke >> blend;
                Cpdfextgstate state;
                state.Bind(doc.GetInput(), &doc);
                ASSERT_EQ(state.Read(), 0);
                // A "-" in the list stands for a missing key, for which the state must keep full
                // opacity.
                EXPECT_DOUBLE_EQ(state.m_fillalpha, fill == "-" ? 1.0 : std::stod(fill));
                EXPECT_DOUBLE_EQ(state.m_strokealpha, stroke == "-" ? 1.0 : std::stod(stroke));
                // Any blend word other than /Multiply is expected to read as normal.
                EXPECT_EQ(state.m_blendmode, blend == "/Multiply" ? kBlendMultiply : kBlendNormal);
            }
            ++checked;
        }
    }
    // Skips only if neither copy gave a single line, so one available producer is enough for the
    // test to count.
    if (checked == 0) GTEST_SKIP() << "no gradient copies (pdftocairo, ps2pdf or qpdf missing)";
}

// cairo writes the three-colour gradient as a stitching function of many pieces; the
// colour at t of each pixel column matches what pdftoppm draws there, within the change
// of one column (5 levels a column here: the renderer samples t its own way).
TEST(PdfPatterns, AxialColourMatchesRenderedPixels) {
    MakeFixtures();
    const std::string folder = TestFolderPath() + "/fixtures/";
    std::ifstream image(folder + "gradient-cairo.ppm", std::ios::binary);
    std::ifstream keys(folder + "gradient-cairo.pdf.keys");
    if (!image || !keys) GTEST_SKIP() << "no rendered cairo gradient (pdftocairo, pdftoppm or qpdf missing)";
    std::string magic;
    int width = 0, height = 0, maximum = 0;
    image >> magic >> width >> height >> maximum;
    // Consumes the single whitespace character that ends a P6 header. Skipping whitespace in
    // general could swallow pixel bytes that happen to have such values.
    image.get();
    ASSERT_EQ(magic, "P6");
    ASSERT_EQ(width, 100);
    ASSERT_EQ(maximum, 255);
    // Three bytes a pixel, which holds because the maximum was checked to be 255.
    std::string pixels(static_cast<std::size_t>(width) * height * 3, '\0');
    image.read(pixels.data(), static_cast<std::streamsize>(pixels.size()));
    ASSERT_TRUE(image);

    int number = 0;
    for (std::string line; std::getline(keys, line);) {
        // The last axial shading in the list wins; stoi takes the object number at the start of
        // the line. If none is found the number stays 0 and the next check fails.
        if (line.find(" shading 2") != std::string::npos) number = std::stoi(line);
    }
    ASSERT_NE(number, 0);
    TestPdfFile doc;
    ASSERT_EQ(doc.OpenAll((folder + "gradient-cairo.pdf").c_str()), 0);
    ASSERT_EQ(GotoObjectValue(doc, number), 0);
    Cpdfshade23 shading;
    shading.Bind(doc.GetInput(), &doc);
    ASSERT_EQ(shading.Read(), 0);
    ASSERT_EQ(shading.m_coords.GetCount(), 4);
    double x0 = 0, x1 = 0;
    // Entries 0 and 2 are the x values of the two end points. Requiring x1 > x0 also keeps the
    // division below from being by zero.
    shading.m_coords.GetAt(0, &x0);
    shading.m_coords.GetAt(2, &x1);
    ASSERT_GT(x1, x0);
    const int row = 10;  // inside the gradient band at the top
    // Both edge columns, neighbouring columns around the middle, and a few in between.
    for (int x : {0, 10, 25, 49, 50, 51, 75, 90, 99}) {
        // Samples the centre of the pixel: if the axis ran from 0 to 100, column 49 would give t =
        // 0.495. Columns are used directly as coordinates along the axis.
        const double t = (x + 0.5 - x0) / (x1 - x0);
        Cpdfrgb c{-1, -1, -1};
        ASSERT_EQ(shading.GetColorAt(t, &c), 0) << x;
        // Rows are stored one after another: column 25 of row 10 starts at byte (10 * 100 + 25) *
        // 3 = 3075.
        const auto* p = reinterpret_cast<const unsigned char*>(pixels.data()) + (row * width + x) * 3;
        // The tolerance of 6 is one level above the change from one column to the next.
        EXPECT_NEAR(c.red, p[0], 6) << "x " << x;
        EXPECT_NEAR(c.green, p[1], 6) << "x " << x;
        EXPECT_NEAR(c.blue, p[2], 6) << "x " << x;
    }
}
#endif

}  // namespace
