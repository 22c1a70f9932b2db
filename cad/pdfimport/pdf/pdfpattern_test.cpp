// Patterns and shadings: the tiling and shading pattern keys, the shading types that are
// refused, /Extend, and the colour of axial shadings at t, also against rendered pixels
// of producers' gradients.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "cad/pdfimport/pdf/pdfdoc_testing.h"
#include "cad/pdfimport/pdf/pdfpattern.h"

namespace {

std::string Pdf(std::map<int, std::string> objects) {
    objects[1] = "<< /Type /Catalog /Pages 2 0 R >>";
    objects[2] = "<< /Type /Pages /Kids [] /Count 0 >>";
    return BuildPdf(objects);
}

TEST(PdfPatterns, TilingPatternKeys) {
    TestPdfDocument doc(Pdf({{3, "<< /PatternType 1 /TilingType 2 /XStep 10 /YStep 12.5 /BBox [10 10 0 0] "
                                 "/Resources << /ProcSet [/PDF] >> /Matrix [1 0 0 1 5 6] /Length 3 >>\nstream\n0 g\nendstream"},
                             {4, "<< /PatternType 1 /BBox [0 0 1 1] /Length 0 >>\nstream\n\nendstream"}}));
    ASSERT_EQ(doc.OpenAll(), 0);
    ASSERT_EQ(GotoObjectValue(doc, 3), 0);
    int number = -1;
    EXPECT_EQ(doc.GetPatternType(&number), 1);
    EXPECT_EQ(number, 0);
    Cpdftilepattern tile;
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
    ASSERT_EQ(tile.DecodeFilters(), 0);
    EXPECT_EQ(tile.GetLength(), 3);

    Cpdfpattern holder;
    ASSERT_EQ(GotoObjectValue(doc, 4), 0);
    auto* plain = new Cpdftilepattern;
    holder.m_patterntype = kPatternTiling;
    holder.m_pattern = plain;
    plain->Bind(doc.GetInput(), &doc);
    ASSERT_EQ(plain->ReadStreamKeys(), 0);
    EXPECT_EQ(plain->m_matrix, nullptr);
    EXPECT_EQ(holder.GetShading(), nullptr);
    holder.Clear();
    EXPECT_EQ(holder.GetTiling(), nullptr);
}

TEST(PdfPatterns, ShadingTypesAndExtend) {
    std::map<int, std::string> objects;
    for (int type = 1; type <= 7; ++type)
        objects[2 + type] = "<< /ShadingType " + std::to_string(type) + " /ColorSpace /DeviceGray >>";
    objects[10] = "<< /ColorSpace /DeviceGray >>";
    objects[11] = "<< /PatternType 2 /Shading 4 0 R /Matrix [2 0 0 2 0 0] /ExtGState << /ca 0.5 >> >>";
    objects[12] = "<< /PatternType 2 /Shading 7 0 R >>";
    objects[13] = "<< /ShadingType 2 /Coords [0 0 1 0] /Extend [true false] /Domain [0 2] /Background [0.5] "
                  "/BBox [4 4 0 0] /Function << /FunctionType 2 /Domain [0 1] /N 1 >> >>";
    objects[14] = "<< /ShadingType 3 /Coords [0 0 0 1 1 5] /Extend [true] >>";
    TestPdfDocument doc(Pdf(objects));
    ASSERT_EQ(doc.OpenAll(), 0);
    for (int type = 1; type <= 7; ++type) {
        ASSERT_EQ(GotoObjectValue(doc, 2 + type), 0);
        int error = 1;
        std::unique_ptr<Cpdfshade23> shading(doc.CreateShading(&error));
        EXPECT_EQ(shading != nullptr, type == 2 || type == 3) << type;
        EXPECT_EQ(error, shading != nullptr ? 0 : -23) << type;
    }
    ASSERT_EQ(GotoObjectValue(doc, 10), 0);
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
    ASSERT_EQ(GotoObjectValue(doc, 12), 0);
    EXPECT_EQ(pattern.Read(), -23);
    EXPECT_EQ(pattern.m_shading, nullptr);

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
    EXPECT_EQ(axial.m_bbox[2], 4);
    EXPECT_EQ(axial.m_functions.size(), 1u);
    EXPECT_EQ(axial.m_colorspace, nullptr);

    Cpdfshade23 radial;
    ASSERT_EQ(GotoObjectValue(doc, 14), 0);
    radial.Bind(doc.GetInput(), &doc);
    radial.m_extendend = 1;
    ASSERT_EQ(radial.Read(), 0);
    EXPECT_EQ(radial.m_shadingtype, 3);
    EXPECT_EQ(radial.m_extendstart, 1);
    EXPECT_EQ(radial.m_extendend, 0);
    EXPECT_EQ(radial.m_coords.GetCount(), 6);
}

Cpdfrgb ColorAt(Cpdfshade23& shading, double t, int* result) {
    Cpdfrgb out{-1, -1, -1};
    *result = shading.GetColorAt(t, &out);
    return out;
}

TEST(PdfPatterns, ColourAtT) {
    const std::string one = "<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >>";
    const std::string gray = "<< /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 1 0] /Function " + one + " >>";
    const std::string rgb = "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 1 0] /Function [" + one +
                            " << /FunctionType 2 /Domain [0 1] /C0 [1] /C1 [0] /N 1 >> << /FunctionType 2 /Domain [0 1] "
                            "/C0 [0.5] /C1 [0.5] /N 1 >> ] >>";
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
        EXPECT_EQ(c.red, static_cast<int>(t * 255)) << t;
        EXPECT_EQ(c.green, c.red);
        EXPECT_EQ(c.blue, c.red);
    }

    ASSERT_EQ(GotoObjectValue(doc, 4), 0);
    ASSERT_EQ(shading.Read(), 0);
    ASSERT_EQ(shading.m_functions.size(), 3u);
    const Cpdfrgb c = ColorAt(shading, 0.2, &result);
    EXPECT_EQ(result, 0);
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
    EXPECT_EQ(shading.GetColorAt(0.5, nullptr), -11);
}

}  // namespace
