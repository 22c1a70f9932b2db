// Text attributes, font caches, widths, text drawing and outlines of the drawing engine.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/locale_testing.h"
#include "cad/pdfimport/common/wdtattr.h"
#include "cad/pdfimport/common/recording_testing.h"
#include "platform/gdi/recording.h"

namespace {

void Face(Cwdtattr::FaceRequest* request, const char* face, int charset) {
    com_strlcpy(request->face, sizeof request->face, face);
    request->charset = charset;
}

struct TextEngine {
    TextEngine() {
        LoadJapaneseLocale();
        draw.SetGlobals(&globals);
        draw.SetDimension(&dimension);
        Face(&attributes.singleByte, "ＭＳ 明朝", 128);
        Face(&attributes.doubleByte, "ＭＳ 明朝", 128);
        Face(&attributes.halfWidth, "ＭＳ 明朝", 128);
    }
    Cwdgbl globals;
    Cwddim dimension;
    Cwddraw draw;
    Cwdglobalfont cache;
    Cwdtattr attributes{&cache};
};

TEST(TextAttributes, LogFontsFromTheAttributes) {
    TextEngine t;
    t.attributes.height = 10;
    t.attributes.widthMode = 0;
    LOGFONTA fonts[3];
    ASSERT_EQ(t.attributes.BuildLogFonts(fonts, &t.draw), 0);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(fonts[i].lfHeight, 100);
        EXPECT_EQ(fonts[i].lfWidth, 50);
        EXPECT_EQ(fonts[i].lfCharSet, 128);
    }
    // The Windows face is what the record keeps; only the device draws the alias.
    EXPECT_STREQ(fonts[1].lfFaceName, "ＭＳ 明朝");

    t.attributes.direction = 1;
    t.attributes.rotation = 30;
    t.attributes.SetBold(1);
    ASSERT_EQ(t.attributes.BuildLogFonts(fonts, &t.draw), 0);
    EXPECT_EQ((std::vector<LONG>{fonts[0].lfEscapement, fonts[1].lfEscapement, fonts[2].lfEscapement}),
              (std::vector<LONG>{300, 3000, 300}));
    EXPECT_STREQ(fonts[1].lfFaceName, "@ＭＳ 明朝");  // the vertical face first
    EXPECT_EQ(fonts[0].lfWeight, FW_BOLD);
    t.attributes.proportional = 1;
    t.attributes.BuildLogFonts(fonts, &t.draw);
    EXPECT_EQ(fonts[0].lfEscapement, 3000);

    // An unknown face falls back to the locale's default face.
    TextEngine fallback;
    Face(&fallback.attributes.singleByte, "No Such Face", 0);
    LOGFONTA other[3];
    fallback.attributes.BuildLogFonts(other, &fallback.draw);
    EXPECT_STREQ(other[0].lfFaceName, "ＭＳ 明朝");
    EXPECT_EQ(GetFaceWidthFactor("OCR-B FJ 10cpi", 2), 0.5);
    EXPECT_EQ(GetFaceWidthFactor("OCR-B FJ 10cpi", 0), 1.0);
}

TEST(TextAttributes, FaceCacheAndMeasuringFonts) {
    Cwdglobalfont cache;
    LOGFONTA font{};
    EXPECT_EQ(cache.GetLogFont("IPAMincho", &font), static_cast<int>(TRUETYPE_FONTTYPE));
    EXPECT_EQ(font.lfOutPrecision, 3);
    EXPECT_EQ(cache.GetLogFont("ipamincho", &font), -31);  // exact names only
    EXPECT_EQ(cache.GetLogFont(std::string(140, 'x').c_str(), &font), -11);
    EXPECT_EQ(cache.GetCount(), 1);
    EXPECT_EQ(cache.GetCharSet("IPAMincho"), 128);
    // The form printers' OCR-B face is installed, as a symbol font.
    EXPECT_EQ(cache.GetLogFont("OCR-B FJ 10cpi", &font), static_cast<int>(TRUETYPE_FONTTYPE));
    EXPECT_EQ(cache.GetCharSet("OCR-B FJ 10cpi"), 2);

    // The 41st distinct font deletes the first one made.
    Cwdwin32hfontlist list;
    LOGFONTA first{};
    std::strcpy(first.lfFaceName, "IPAGothic");
    for (int i = 1; i <= 41; ++i) {
        LOGFONTA f = first;
        f.lfHeight = i;
        ASSERT_NE(list.GetFont(f), nullptr);
    }
    EXPECT_EQ(list.GetCount(), 40);
    first.lfHeight = 1;
    EXPECT_EQ(list.FindFont(first), nullptr);
    first.lfHeight = 2;
    EXPECT_NE(list.FindFont(first), nullptr);
    EXPECT_EQ(list.GetFont(first), list.FindFont(first)->handle);  // found, not made again
    EXPECT_EQ(list.GetCount(), 40);
}

TEST(TextAttributes, ComputedAndMeasuredWidths) {
    TextEngine t;
    t.attributes.height = 1.5;  // 15 logical units
    LOGFONTA font{};
    font.lfPitchAndFamily = FIXED_PITCH;
    double total = 0;
    const std::int32_t* widths = t.draw.GetCharWidths("abc", t.attributes, 3, 1, 3, font, &total, 0);
    ASSERT_NE(widths, nullptr);
    EXPECT_EQ((std::vector<int>{widths[0], widths[1], widths[2]}), (std::vector<int>{7, 8, 7}));
    EXPECT_DOUBLE_EQ(total, 22.5);
    widths = t.draw.GetCharWidths("表示", t.attributes, 1, 2, 2, font, &total, 0);
    EXPECT_EQ((std::vector<int>{widths[0], widths[1], widths[2], widths[3]}), (std::vector<int>{15, 0, 15, 0}));
    double width = 0, height = 0;
    t.draw.MeasureText(t.attributes, "abc", &width, &height, 0);
    EXPECT_DOUBLE_EQ(width, 2.25);
    EXPECT_DOUBLE_EQ(height, 1.5);

    // Measured through the proportional face: a narrow letter is narrower than a wide one.
    t.attributes.proportional = 1;
    t.attributes.widthMode = 2;
    LOGFONTA proportional{};
    ASSERT_GT(t.cache.GetLogFont("IPAPGothic", &proportional), 0);
    proportional.lfPitchAndFamily = VARIABLE_PITCH;
    t.attributes.height = 100;
    widths = t.draw.MeasureCharWidths("iW", t.attributes, 1, 2, proportional, &total, 0);
    ASSERT_NE(widths, nullptr);
    EXPECT_LT(widths[0], widths[1]);
    EXPECT_NEAR(total, widths[0] + widths[1], 2.0);
}

TEST(TextDrawing, LayoutsOnTheRecordingDc) {
    TextEngine t;
    t.attributes.height = 2;
    RecordingDc dc;
    const UINT align = GetTextAlign(dc.dc);
    ASSERT_EQ(t.draw.DrawText(t.attributes, dc.dc, Cwdtpos(1, 10), "ab"), 0);
    auto outs = dc.Calls("ExtTextOutW");
    ASSERT_EQ(outs.size(), 2u);  // layout B: one call per character (every text call records so)
    EXPECT_EQ(outs[0].args[0], 10);
    EXPECT_EQ(outs[0].args[1], 100);
    EXPECT_GT(outs[1].args[0], outs[0].args[0]);
    EXPECT_EQ(GetTextAlign(dc.dc), align);
    EXPECT_EQ(GetMapMode(dc.dc), MM_TEXT);

    // Layout D: a single-byte character a quarter height right of the column, its cell
    // bottom one height below the pen, which starts one height above the position.
    platform::gdi::ClearRecordedCalls(dc.dc);
    t.attributes.direction = 1;
    ASSERT_EQ(t.draw.DrawText(t.attributes, dc.dc, Cwdtpos(0, 20), "a"), 0);
    outs = dc.Calls("ExtTextOutW");
    ASSERT_EQ(outs.size(), 1u);
    EXPECT_EQ(outs[0].args[0], 5);
    EXPECT_EQ(outs[0].args[1], 200);

    // Layout A: a run without pitch goes out in one call (with its widths); B would take
    // one call per character.
    platform::gdi::ClearRecordedCalls(dc.dc);
    t.attributes.direction = 0;
    t.attributes.proportional = 1;
    ASSERT_EQ(t.draw.DrawText(t.attributes, dc.dc, Cwdtpos(0, 0), "abc表"), 0);
    outs = dc.Calls("ExtTextOutW");
    ASSERT_EQ(outs.size(), 2u);
    EXPECT_EQ(outs[0].args[3], 3);

    // Layout C: the runs go down the column from one height above the position.
    platform::gdi::ClearRecordedCalls(dc.dc);
    t.attributes.direction = 1;
    ASSERT_EQ(t.draw.DrawText(t.attributes, dc.dc, Cwdtpos(5, 10), "ab表"), 0);
    outs = dc.Calls("ExtTextOutW");
    ASSERT_EQ(outs.size(), 2u);
    EXPECT_EQ(outs[0].args[0], 50);
    EXPECT_EQ(outs[0].args[1], 80);
    // Turned by 270 degrees: the cosine is not exactly 0, and truncation may give 49.
    EXPECT_NEAR(outs[1].args[0], 50, 1);
    EXPECT_EQ(outs[1].args[1], 100);  // "ab" is two half-width characters: 2 units down

    platform::gdi::ClearRecordedCalls(dc.dc);
    t.attributes.direction = 2;
    t.attributes.proportional = 0;
    EXPECT_EQ(t.draw.DrawText(t.attributes, dc.dc, Cwdtpos(0, 0), "ab"), -200);
    EXPECT_EQ(dc.Calls("ExtTextOutW").size(), 2u);
    t.attributes.direction = 0;
    platform::gdi::ClearRecordedCalls(dc.dc);
    EXPECT_EQ(t.draw.DrawText(t.attributes, dc.dc, Cwdtpos(0, 0), ""), 0);
    EXPECT_TRUE(dc.Calls("ExtTextOutW").empty());
    EXPECT_EQ(t.draw.DrawText(t.attributes, nullptr, Cwdtpos(0, 0), "a"), -11);
}

// Outlines are made at a height of 500 and scaled back.
TEST(TextDrawing, OutlinesScaleBack) {
    TextEngine t;
    auto bounds = [&](double height) {
        t.attributes.height = height;
        Cwbflagposlistlist path;
        EXPECT_EQ(t.draw.GetTextPath(t.attributes, 0, 0, "H", &path), 0);
        EXPECT_GT(path.GetCount(), 0);
        Cwbrect r;
        path.GetBounds(&r);
        return r;
    };
    const Cwbrect small = bounds(12), large = bounds(24);
    EXPECT_GT(small.height, 4.0);
    EXPECT_LT(small.height, 12.5);
    EXPECT_NEAR(large.height / small.height, 2.0, 0.05);
    Cwbflagposlistlist empty;
    EXPECT_EQ(t.draw.GetTextPath(t.attributes, 0, 0, "", &empty), 0);
    EXPECT_EQ(empty.GetCount(), 0);
}

}  // namespace
