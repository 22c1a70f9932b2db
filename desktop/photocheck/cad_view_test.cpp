#include "desktop/photocheck/cad_view.h"

#include <gtest/gtest.h>

#include "desktop/common/graphics/drawing_graphics.h"
#include "desktop/common/settings/ext_registry.h"
#include "desktop/photocheck/cad_view_testing.h"
#include "desktop/photocheck/draw_parts.h"
#include "platform/win/process/own_process_testing.h"

using namespace cad_view_testing;

namespace {

// Every wrapper of a viewer that is not there.
std::vector<int> AllWrappers() {
    double a = 0, b = 0, c = 0, d = 0;
    return {SetViewerPen(1, 0, 1),
            SetViewerLineStyle(1, -1),
            SetViewerDxfPen(1, 1),
            SetViewerDxfStyle("DOT", 5),
            GetViewerFreeFigure(),
            OpenViewerDxf(0, "a.dxf"),
            CloseViewerFigure(0),
            GetViewerFigureExtents(0, a, b, c, d),
            SetViewerView(0, 0, 0, 1, 1),
            DrawViewerFigure(0, nullptr, 0, 0, 0, 10, 10),
            SetViewerScale(1, 2)};
}

void WritePens() {
    TExtRegistry registry(nullptr);
    registry.UseAppName = false;
    registry.SetSection("DXFPEN");
    registry.WriteString("LC0", "$000000AA");
    registry.WriteString("LC6", "$00123456");
    registry.WriteInteger("LW2", 3);
    registry.WriteInteger("LW6", 2);
}

TEST(CadViewer, WithoutTheLibraryEveryWrapperAnswers1001AndItIsNotTriedAgain) {
    platform::win::process::testing::InOwnProcess([] {
        OwnSettings();
        EXPECT_FALSE(EnsureCadViewer());
        for (int answer : AllWrappers()) EXPECT_EQ(answer, kCadViewerMissing);
        // Even once the library could be found, this process keeps going without it.
        UseStandin();
        EXPECT_FALSE(EnsureCadViewer());
        for (int answer : AllWrappers()) EXPECT_EQ(answer, kCadViewerMissing);
        EXPECT_EQ(Log(), "");
    });
}

TEST(CadViewer, ALibraryThatRefusesToInitialiseIsNotUsed) {
    platform::win::process::testing::InOwnProcess([] {
        OwnSettings();
        UseStandin();
        Hook<void (*)(int)>("VtCadViewRefuse")(1);
        EXPECT_FALSE(EnsureCadViewer());
        for (int answer : AllWrappers()) EXPECT_EQ(answer, kCadViewerMissing);
        EXPECT_EQ(Log(), "Initialize 0\n");
    });
}

TEST(CadViewer, StartUpSetsPensStylesAndTheUsersDxfPens) {
    platform::win::process::testing::InOwnProcess([] {
        OwnSettings();
        WritePens();
        UseStandin();
        ASSERT_TRUE(EnsureCadViewer());
        const std::vector<std::string> log = LogLines();
        ASSERT_EQ(log.size(), 2u + 16 + 16 + 18 + 11 + 16);
        EXPECT_EQ(log[0], "Initialize 0");
        EXPECT_EQ(log[1], "rwCadViewFlags 1 119 1");
        // The start colours (0x00BBGGRR), then the line styles.
        EXPECT_EQ(log[2], "SetPenColor 0 0 1");
        EXPECT_EQ(log[3], "SetPenColor 1 16711680 1");
        EXPECT_EQ(log[8], "SetPenColor 6 65535 1");
        EXPECT_EQ(log[16], "SetPenColor 14 12632256 1");
        EXPECT_EQ(log[18], "SetLineStyle 0 -1");
        EXPECT_EQ(log[20], "SetLineStyle 2 -252645136");  // F0F0F0F0
        EXPECT_EQ(log[27], "SetLineStyle 9 -14913025");   // FF1C71FF
        EXPECT_EQ(log[33], "SetLineStyle 15 -1");
        // DXF colours to pens, then the line types.
        EXPECT_EQ(log[34], "SetDXFPen -1 -1");
        EXPECT_EQ(log[35], "SetDXFPen 0 0");
        EXPECT_EQ(log[50], "SetDXFPen 15 15");
        EXPECT_EQ(log[51], "SetDXFPen 999 1");
        EXPECT_EQ(log[52], "SetDXFStyle (null) -1");
        EXPECT_EQ(log[53], "SetDXFStyle \"CONTINUOUS\" 1");
        EXPECT_EQ(log[61], "SetDXFStyle \"PHANTOM\" 9");
        EXPECT_EQ(log[62], "SetDXFStyle \"\" 1");
        // Pens 1 to 15 take the DXF pens 0 to 14, pen 0 the seventh again.
        EXPECT_EQ(log[63], "SetPenColor 1 170 1");
        EXPECT_EQ(log[65], "SetPenColor 3 16711935 3");
        EXPECT_EQ(log[77], "SetPenColor 15 12632256 1");
        EXPECT_EQ(log[78], "SetPenColor 0 1193046 2");
        EXPECT_EQ(ViewerPenColor(0), 0x123456u);
        EXPECT_EQ(ViewerPenWidth(3), 3);
    });
}

TEST(CadViewer, ScalingWidensEveryPenFromItsOwnWidth) {
    platform::win::process::testing::InOwnProcess([] {
        OwnSettings();
        WritePens();
        UseStandin();
        ASSERT_TRUE(EnsureCadViewer());
        ClearLog();
        // Width scale 2.5: width 3 gives 7.5, drawn 8; width 1 gives 2.5, drawn 2 (halves to
        // even); the line-style scale 1.234 gives 123 hundredths.
        EXPECT_EQ(SetViewerScale(1.234, 2.5), 0);
        EXPECT_EQ(ViewerWidthScale(), 2.5);
        std::string log = Log();
        EXPECT_EQ(Count(log, "SetPenColor 3 16711935 8\n"), 1);
        EXPECT_EQ(Count(log, "SetPenColor 1 170 2\n"), 1);
        EXPECT_EQ(Count(log, "SetPenColor 0 1193046 5\n"), 1);
        EXPECT_EQ(Count(log, "SetLineStyleScale 15 123\n"), 1);
        EXPECT_EQ(Count(log, "SetPenColor"), 16);

        // The same scale again changes nothing.
        ClearLog();
        EXPECT_EQ(SetViewerScale(1.234, 2.5), 0);
        EXPECT_EQ(Log(), "");

        // A negative width scale counts as 0: every pen at least 1; styles at least 100.
        EXPECT_EQ(SetViewerScale(0.5, -3), 0);
        log = Log();
        EXPECT_EQ(ViewerWidthScale(), 0);
        EXPECT_EQ(Count(log, "SetPenColor 3 16711935 1\n"), 1);
        EXPECT_EQ(Count(log, "SetLineStyleScale 0 100\n"), 1);

        // Setting a pen remembers it and brings the scale back to 1.
        EXPECT_EQ(SetViewerPen(4, 0x0000FF, 4), 0);
        EXPECT_EQ(ViewerWidthScale(), 1.0);
        EXPECT_EQ(ViewerPenWidth(4), 4);
        ClearLog();
        SetViewerScale(1, 0.2);
        EXPECT_EQ(Count(Log(), "SetPenColor 4 255 1\n"), 1);  // 0.8 rounds to 1
        // A pen the library refuses is not remembered.
        EXPECT_NE(SetViewerPen(16, 0xFF, 9), 0);
    });
}

TEST(CadViewer, FigurePensFollowTheColourMode) {
    platform::win::process::testing::InOwnProcess([] {
        OwnSettings();
        WritePens();
        UseStandin();
        TDrawParts parts;  // applies the DXF pens as it is made
        EXPECT_EQ(ViewerPenColor(1), 0xAAu);
        EXPECT_EQ(ViewerPenColor(0), 0x123456u);
        EXPECT_EQ(ViewerPenWidth(0), 2);
        parts.ColorMode = 1;
        parts.ApplyDxfPens();
        EXPECT_EQ(ViewerPenColor(1), TDrawParts::ToGrey(0xAA));
        EXPECT_EQ(ViewerPenColor(0), TDrawParts::ToGrey(0x123456));
        for (int mode : {2, 3}) {
            parts.ColorMode = mode;
            parts.ApplyDxfPens();
            for (int pen = 0; pen < kCadViewerPens; ++pen) EXPECT_EQ(ViewerPenColor(pen), 0u) << mode << " " << pen;
            EXPECT_EQ(ViewerPenWidth(3), 3);
        }
    });
}

}  // namespace
