// The faces that Tf gives text figures: installed families, the standard and Japanese
// base fonts, the faces that only stand in (reported, and fitted per character).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cad/pdfimport/figure/figtext.h"
#include "cad/pdfimport/fonts/pdffont.h"
#include "cad/pdfimport/pipeline/fontmap.h"
#include "cad/pdfimport/pipeline/pipeline_testing.h"

namespace {

struct Shown {
    ConvertedPage page;
    std::vector<const Cfigtextfixed*> texts;
    std::vector<std::string> reports;
};

Shown ShowWith(const std::string& content, const std::map<int, std::string>& fonts) {
    LoadJapaneseLocale();
    std::string resources = "<< /Font << ";
    for (const auto& [number, body] : fonts) resources += "/F" + std::to_string(number - 9) + " " + std::to_string(number) + " 0 R ";
    resources += ">> >>";
    auto converter = std::make_unique<TestPageConverter>(OnePagePdf(content, resources, fonts));
    converter->SetReportFlags(1);
    Shown shown;
    shown.page = ConvertWith(std::move(converter));
    for (const Ccindata* n = shown.page.Shapes().GetFirst(); n != nullptr; n = n->GetNext())
        if (auto* t = dynamic_cast<const Cfigtextfixed*>(shown.page.Shapes().ShapeOf(n))) shown.texts.push_back(t);
    const Cwperrorlisttbl& report = shown.page.converter->GetReport();
    for (int i = 0; i < report.GetCount(); ++i)
        shown.reports.push_back(std::string(report.GetAt(i)->m_subject.GetStr()) + " " + report.GetAt(i)->m_message.GetStr());
    return shown;
}

std::string Font(const char* subtype, const char* baseName) {
    return std::string("<< /Type /Font /Subtype /") + subtype + " /BaseFont /" + baseName + " >>";
}

TEST(FontMapping, StandardAndJapaneseBaseFonts) {
    struct Case {
        const char* name;
        const char* face;
        int descent, style;
    } cases[] = {
        {"ABCDEF+Helvetica-Bold", "Arial", -212, 1},
        {"Helvetica-BoldOblique", "Arial", -212, 3},
        {"Times-BoldItalic", "Times New Roman", -216, 3},
        {"Times-Bold", "Times New Roman", -216, 1},
        {"Arial-BlackItalic", "Arial Black", -310, 0},
        {"Courier-Oblique", "Courier New", -300, 2},
        {"ZapfDingbats", "Wingdings", -211, 0},
        {"HeiseiKakuGo-W5", "ＭＳ Ｐゴシック", -141, 0},
        {"MS-Mincho", "ＭＳ 明朝", -141, 0},
        {"ShinGo-Bold", "ＭＳ Ｐゴシック", -141, 1},
    };
    for (const Case& c : cases) {
        const Cstdfontrow* row = FindStandardFont(c.name);
        ASSERT_NE(row, nullptr) << c.name;
        EXPECT_STREQ(row->face, c.face) << c.name;
        EXPECT_EQ(row->descent, c.descent) << c.name;
        EXPECT_EQ(row->style, c.style) << c.name;
    }
    EXPECT_EQ(FindStandardFont("Frutiger"), nullptr);
    EXPECT_STREQ(JapaneseFaceFor("Arial"), "ＭＳ ゴシック");
    EXPECT_STREQ(JapaneseFaceFor("Times New Roman"), "ＭＳ 明朝");
    EXPECT_EQ(JapaneseFaceFor("Courier New"), nullptr);
}

TEST(FontMapping, SelectionReportsFacesThatOnlyStandIn) {
    struct Case {
        std::string font;
        const char* face;
        int bold, italic;
        const char* report;  // "" when the face is the font's own
    } cases[] = {
        {Font("TrueType", "ABCDEF+Helvetica-Bold"), "Arial", 1, 0, "/F1 Font not Found[Helvetica-Bold]: "},
        {Font("Type1", "ABCDEF+Helvetica-Bold"), "Arial", 1, 0, "/F1 Unsupported Font (Type1)[Helvetica-Bold]: "},
        // An installed family, its style from the suffix.
        {Font("TrueType", "Arial,BoldItalic"), "Arial", 1, 1, ""},
        // A Type 1 font goes by the standard table even when a family of its name is installed.
        {Font("Type1", "Arial"), "Arial", 0, 0, "/F1 Unsupported Font (Type1)[Arial]: "},
        {Font("TrueType", "IPAMincho"), "IPA明朝", 0, 0, ""},
        // A style variant of an installed family by its PostScript or full name.
        {Font("TrueType", "ABCDEF+LiberationSerif-BoldItalic"), "Liberation Serif", 1, 1, ""},
        {Font("TrueType", "DejaVuSans-Oblique"), "DejaVu Sans", 0, 1, ""},
        {Font("TrueType", "LiberationMonoBold"), "Liberation Mono", 1, 0, ""},  // the full name without blanks
        // Neither installed nor standard: the name itself, its escapes decoded.
        {Font("TrueType", "Frutiger#2dLight"), "Frutiger-Light", 0, 0, "/F1 Font not Found[Frutiger#2dLight]: "},
    };
    for (const Case& c : cases) {
        Shown shown = ShowWith("BT /F1 10 Tf 0 50 Td (AB) Tj ET", {{10, c.font}});
        ASSERT_EQ(shown.page.result, 0) << c.font;
        ASSERT_FALSE(shown.texts.empty()) << c.font;
        EXPECT_STREQ(shown.texts[0]->doubleByteFace, c.face) << c.font;
        EXPECT_EQ(shown.texts[0]->IsBold(), c.bold) << c.font;
        EXPECT_EQ(shown.texts[0]->IsItalic(), c.italic) << c.font;
        if (c.report[0] == '\0') {
            EXPECT_TRUE(shown.reports.empty()) << c.font;
        } else {
            ASSERT_EQ(shown.reports.size(), 1u) << c.font;
            EXPECT_EQ(shown.reports[0], c.report) << c.font;
            // A face that stands in is fitted character by character.
            EXPECT_EQ(shown.texts.size(), 2u) << c.font;
        }
    }
}

TEST(FontMapping, InstalledFacesWithoutWidthsTakeTheStandardOnes) {
    // A TrueType font without /Widths in an installed face: the standard widths of its
    // style place the next character, and the face's descent stands in for the font's.
    struct Case {
        const char* name;
        double advance;  // of "A" at 10 points
        double descent;
    } cases[] = {
        {"Arial", 6.67, 2.12},
        {"Arial,Bold", 7.22, 2.12},
        {"TimesNewRoman,Bold", 7.22, 2.16},
        {"TimesNewRoman", 7.22, 2.16},
        {"CourierNew,Italic", 6.0, 3.0},
    };
    for (const Case& c : cases) {
        Shown shown = ShowWith("BT /F1 10 Tf 0 50 Td (A) Tj (B) Tj ET", {{10, Font("TrueType", c.name)}});
        ASSERT_EQ(shown.page.result, 0) << c.name;
        EXPECT_TRUE(shown.reports.empty()) << c.name;
        ASSERT_EQ(shown.texts.size(), 2u) << c.name;
        EXPECT_NEAR(shown.texts[0]->position.y - 50, c.descent, 0.01) << c.name;
        EXPECT_NEAR(shown.texts[1]->position.x, c.advance, 0.01) << c.name;
    }
}

TEST(FontMapping, AnInstalledFaceGivesItsOwnDescent) {
    // Without a descriptor, the installed face's own descent places the box, not the
    // tenth of the em that a font without any descent gets.
    Shown installed = ShowWith("BT /F1 10 Tf 0 50 Td (A) Tj ET", {{10, Font("TrueType", "IPAMincho")}});
    ASSERT_EQ(installed.texts.size(), 1u);
    const double below = installed.texts[0]->position.y - 50;
    EXPECT_GT(below, 1.1);
    EXPECT_LT(below, 3.0);
    Shown unknown = ShowWith("BT /F1 10 Tf 0 50 Td (A) Tj ET", {{10, Font("TrueType", "NoSuchFace")}});
    ASSERT_FALSE(unknown.texts.empty());
    EXPECT_NEAR(unknown.texts[0]->position.y - 50, 1.0, 1e-9);
}

TEST(FontMapping, AFontIsResolvedOnceAndKeptForLaterSelections) {
    Shown shown = ShowWith("BT /F1 10 Tf /F1 10 Tf (A) Tj /F2 10 Tf (B) Tj /F1 10 Tf (C) Tj ET",
                           {{10, Font("TrueType", "Helvetica")}, {11, Font("TrueType", "Courier")}});
    ASSERT_EQ(shown.page.result, 0);
    EXPECT_EQ(shown.reports.size(), 2u);
    ASSERT_EQ(shown.texts.size(), 3u);
    EXPECT_STREQ(shown.texts[1]->doubleByteFace, "Courier New");
    EXPECT_STREQ(shown.texts[2]->doubleByteFace, "Arial");
}

TEST(FontMapping, AnAtSignWritesSimpleFontsVertically) {
    // "@ＭＳ 明朝" as a PDF name (blanks dropped, bytes escaped): the family without the sign, and the text goes down
    // (single-byte pieces lie horizontally, one below the other).
    Shown shown = ShowWith("BT /F1 10 Tf 50 90 Td (AB) Tj ET", {{10, Font("TrueType", "@#82l#82r#96#be#92#a9")}});
    ASSERT_EQ(shown.page.result, 0);
    ASSERT_EQ(shown.texts.size(), 2u);
    EXPECT_STREQ(shown.texts[0]->doubleByteFace, "ＭＳ 明朝");
    EXPECT_TRUE(shown.reports.empty());
    EXPECT_NEAR(shown.texts[0]->position.x, shown.texts[1]->position.x, 1e-9);
    EXPECT_GT(shown.texts[1]->position.y, shown.texts[0]->position.y + 1);
}

TEST(FontMapping, TextFigureFontFromAName) {
    struct Case {
        const char* name;
        const char* doubleByte;
        const char* singleByte;
        int bold, italic;
    } cases[] = {
        {"Helvetica,Bold", "ＭＳ ゴシック", "Arial", 1, 0},
        {"Times-Roman", "ＭＳ 明朝", "Times New Roman", 0, 0},
        {"Arial,Italic", "ＭＳ ゴシック", "Arial", 0, 1},
        {"Frutiger", "Frutiger", "Frutiger", 0, 0},
    };
    for (const Case& c : cases) {
        Cfigtextfixed figure;
        ASSERT_EQ(SetTextFigureFont(c.name, &figure, nullptr), 0) << c.name;
        EXPECT_STREQ(figure.doubleByteFace, c.doubleByte) << c.name;
        EXPECT_STREQ(figure.singleByteFace, c.singleByte) << c.name;
        EXPECT_EQ(figure.IsBold(), c.bold) << c.name;
        EXPECT_EQ(figure.IsItalic(), c.italic) << c.name;
    }
    Cfigtextfixed figure;
    EXPECT_EQ(SetTextFigureFont(nullptr, &figure, nullptr), -11);
}

}  // namespace
