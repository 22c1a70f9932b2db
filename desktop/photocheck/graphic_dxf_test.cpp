#include "desktop/photocheck/graphic_dxf.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "desktop/common/bindings/graphic_cad_library.h"
#include "desktop/common/settings/ext_registry.h"
#include "desktop/photocheck/cad_view_testing.h"
#include "platform/files/files.h"
#include "platform/gdi/device.h"
#include "platform/gdi/dib_dc_testing.h"
#include "platform/gdi/recording.h"
#include "platform/gdi/surface.h"
#include "platform/win/process/own_process_testing.h"

using namespace cad_view_testing;

namespace {

namespace dynlib = platform::win::dynlib;

// Drawings that another program wrote.
const char* const kLibreCadDrawings[] = {"/usr/share/librecad/library/algoritm/alg1.dxf",
                                         "/usr/share/librecad/library/algoritm/alg2.dxf",
                                         "/usr/share/librecad/library/algoritm/alg3.dxf"};

std::string YarrowLog() {
    dynlib::ModuleHandle module = dynlib::LoadLibrary(GetExeDir() + "standins/yarrow/Yarrow.dll");
    auto log = reinterpret_cast<const char* (*)()>(dynlib::GetProcAddress(module, "VtStandinCallLog"));
    dynlib::FreeLibrary(module);
    return log ? log() : "";
}

// Writes to the DXFPEN section without the application name in its path, so the value lands where
// the test at hand has its own settings. Call it before the graphic is used.
void DxfPenSwitch(const char* Name, bool On) {
    TExtRegistry registry(nullptr);
    registry.UseAppName = false;
    registry.SetSection("DXFPEN");
    registry.WriteBool(Name, On);
}

class DxfPreview : public ::testing::Test {
protected:
    void SetUp() override {
        OwnSettings();
        // The stand-in: the real drawing library opens no DXF drawing here.
        ASSERT_NE(LoadGraphicCadLibrary(GetExeDir() + "standins/yarrow/"), 0);
        for (const char* file : kLibreCadDrawings) ASSERT_TRUE(std::filesystem::exists(file)) << file;
        // One line from (0, 0) to (200, 100).
        line = std::string(std::getenv("TMPDIR")) + "/line.dxf";
        // DXF is pairs of lines, a group code and then its value: 10 and 20 are the start point,
        // 11 and 21 the end point. The sizes expected from the viewer further down all follow from
        // these 200 x 100 units.
        platform::files::WriteFileAtomic(line,
                                         "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0.0\n20\n0.0\n11\n200.0\n"
                                         "21\n100.0\n0\nENDSEC\n0\nEOF\n");
    }
    std::string line;
};

TEST_F(DxfPreview, WithCompModeOffTheDrawingLibraryLoadsMeasuresAndDraws) {
    platform::win::process::testing::InOwnProcess([this] {
        TGraphicDXF g;
        g.LoadFromFile(kLibreCadDrawings[0]);
        EXPECT_FALSE(g.GetEmpty());
        // The viewer cannot be loaded in this process, so its graphic stays empty; with the switch
        // off that does not make the whole graphic empty.
        EXPECT_TRUE(g.CadView().GetEmpty());
        EXPECT_EQ(g.FileName(), kLibreCadDrawings[0]);
        platform::gdi::testing::DibDc out(100, 50);
        vcl::TCanvas canvas(out.dc);
        g.Draw(&canvas, RECT{0, 0, 100, 50});
        const std::string log = YarrowLog();
        const std::size_t load = log.find("GCDLL_Load 0 " + std::string(kLibreCadDrawings[0]) + "\n");
        const std::size_t extents = log.find("GCDLL_GetElemMinMax 0\n");
        const std::size_t reverse = log.find("GCDLL_SetBkReverseMode 1\n");
        const std::size_t draw = log.find("GCDLL_Matching 0 0 1 0 0 100 50\n");
        // Only the last call needs a check against npos. As npos is the largest value, an earlier
        // call missing from the log fails its own comparison below.
        ASSERT_NE(draw, std::string::npos) << log;
        EXPECT_LT(load, extents);
        EXPECT_LT(extents, reverse);
        EXPECT_LT(reverse, draw);
        // The viewer library was never asked.
        EXPECT_FALSE(EnsureCadViewer());
    });
}

TEST_F(DxfPreview, WithCompModeOnAndNoViewerOnlyTheWhiteRectangleIsDrawn) {
    platform::win::process::testing::InOwnProcess([this] {
        DxfPenSwitch("CompMode", true);
        TGraphicDXF g;
        g.LoadFromFile(kLibreCadDrawings[0]);
        EXPECT_TRUE(g.GetEmpty());
        EXPECT_EQ(g.CadView().FigNo(), -1);
        EXPECT_EQ(g.Width(), 0);
        g.CadView().SetTransparent(false);
        platform::gdi::testing::DibDc out(40, 20, 32, 0x808080);
        vcl::TCanvas canvas(out.dc);
        g.Draw(&canvas, RECT{0, 0, 20, 20});
        // The rectangle covers half of the 40 x 20 pixels: 20 x 20 = 400 turn white and the other
        // 400 keep the grey they were filled with.
        EXPECT_EQ(out.Count(0xFFFFFF), 400);
        EXPECT_EQ(out.Count(0x808080), 400);
        EXPECT_EQ(Count(YarrowLog(), "GCDLL_Matching"), 0);
    });
}

TEST_F(DxfPreview, WithCompModeOnTheLeastRecentlyDrawnPreviewGivesItsFigureBack) {
    platform::win::process::testing::InOwnProcess([this] {
        DxfPenSwitch("CompMode", true);
        UseStandin();
        ASSERT_TRUE(EnsureCadViewer());
        // Two figures for three graphics, so the third load has to take one away. a gets figure 0
        // and b figure 1; loading c closes figure 0 of a and opens its own file there.
        Hook<void (*)(int)>("VtCadViewFigureLimit")(2);
        TGraphicDXF a, b, c;
        a.LoadFromFile(kLibreCadDrawings[0]);
        b.LoadFromFile(kLibreCadDrawings[1]);
        EXPECT_EQ(a.CadView().FigNo(), 0);
        EXPECT_EQ(b.CadView().FigNo(), 1);
        const int width = a.Width();
        EXPECT_GT(width, 0);
        ClearLog();
        c.LoadFromFile(kLibreCadDrawings[2]);
        EXPECT_EQ(a.CadView().FigNo(), -1);
        EXPECT_EQ(c.CadView().FigNo(), 0);
        EXPECT_EQ(Count(Log(), "CloseFig 0\n"), 1);
        // Losing the figure does not empty a graphic: it keeps its file name, from which the next
        // draw opens the figure again.
        EXPECT_FALSE(a.GetEmpty());

        // Drawing a opens its file again in the figure of b, now the least recently used.
        platform::gdi::testing::DibDc out(100, 50);
        vcl::TCanvas canvas(out.dc);
        ClearLog();
        a.Draw(&canvas, RECT{0, 0, 100, 50});
        const std::string log = Log();
        EXPECT_EQ(Count(log, "CloseFig 1\n"), 1);
        EXPECT_EQ(Count(log, "OpenDxf 1 \"" + std::string(kLibreCadDrawings[0]) + "\"\n"), 1);
        EXPECT_EQ(Count(log, "GetFigMinMax"), 0);  // the sizes stay
        EXPECT_EQ(Count(log, "Draw 1 0 0 0 100 50\n"), 1);
        EXPECT_EQ(a.CadView().FigNo(), 1);
        EXPECT_EQ(b.CadView().FigNo(), -1);
        EXPECT_EQ(a.Width(), width);
        // Drawing moves a graphic to the end of the list, so a is now the last to lose its figure.
        EXPECT_EQ(CadViewGraphics().back(), &a.CadView());
        // The drawing library drew nothing.
        EXPECT_EQ(Count(YarrowLog(), "GCDLL_Matching"), 0);

        // A copy has the file and sizes but no figure until it is drawn.
        TGraphicDXF copy;
        copy.Assign(&a);
        EXPECT_EQ(copy.CadView().FigNo(), -1);
        EXPECT_EQ(copy.CadView().FileName(), kLibreCadDrawings[0]);
        EXPECT_EQ(copy.Width(), width);
    });
}

TEST_F(DxfPreview, TheViewerMeasuresOnceAndScalesItsPensToTheOutput) {
    platform::win::process::testing::InOwnProcess([this] {
        {
            TExtRegistry registry(nullptr);
            registry.UseAppName = false;
            registry.SetSection("DXFPEN");
            registry.WriteInteger("LW2", 3);
        }
        DxfPenSwitch("CompMode", true);
        UseStandin();
        TGraphicDXF g;
        g.LoadFromFile(line);
        // The same file a second time. The log is not cleared in between, so the single
        // measurement counted below covers both loads.
        g.LoadFromFile(line);
        EXPECT_EQ(Count(Log(), "GetFigMinMax 0\n"), 1);
        EXPECT_EQ(Count(Log(), "SetViewMinMax 0 0 0 200 100\n"), 1);
        double x0, y0, x1, y1;
        ASSERT_TRUE(g.GetExtent(x0, y0, x1, y1));
        EXPECT_EQ(x1, 200);
        // 200 x 100 units at 96 pixels per inch of 25.4 units.
        EXPECT_EQ(g.Width(), 756);
        EXPECT_EQ(g.Height(), 378);
        // Hundredths of a unit: 200 x 100 = 20000. The pixel width above is 200 / 25.4 x 96 =
        // 755.9, rounded to 756.
        EXPECT_EQ(g.MMWidth(), 20000);
        EXPECT_EQ(g.MMHeight(), 10000);

        // A display: the shorter side is 9000 pixels, so the width scale is 2.5 and the
        // line-style scale 2.
        platform::gdi::testing::DibDc display(16, 16);
        vcl::TCanvas screen(display.dc);
        ClearLog();
        // The rectangle may be far larger than the 16 x 16 canvas, since what counts here is the
        // scales worked out from it and the calls logged.
        g.Draw(&screen, RECT{0, 0, 18000, 9000});
        std::string log = Log();
        // The width 3 stored under LW2 becomes 3 x 2.5 = 7.5, logged as 8, while a width of 1
        // becomes 2.5, logged as 2: halves go to the even number. The line-style scale is passed
        // in hundredths, 2 as 200.
        EXPECT_EQ(Count(log, "SetPenColor 3 16711935 8\n"), 1) << log;
        EXPECT_EQ(Count(log, "SetPenColor 1 16711680 2\n"), 1);
        EXPECT_EQ(Count(log, "SetLineStyleScale 3 200\n"), 1);
        EXPECT_EQ(Count(log, "Draw 0 0 0 0 18000 9000\n"), 1);

        // A printer of 254 dots per inch, shorter side 900 dots: line styles 2, widths
        // log10(9) / 1.5.
        platform::gdi::Surface surface(16, 16, 32, true);
        platform::gdi::DeviceDcOptions o;
        // The technology is what makes this context a printer rather than a display, and so
        // selects the other width formula.
        o.technology = DT_RASPRINTER;
        o.logPixels = 254;
        HDC printerDc = platform::gdi::CreateDeviceDC(platform::gdi::MakeRasterDevice(&surface), o);
        {
            // The block ends the canvas before its device context is deleted.
            vcl::TCanvas printer(printerDc);
            ClearLog();
            g.Draw(&printer, RECT{0, 0, 1800, 900});
        }
        DeleteDC(printerDc);
        log = Log();
        // log10(9) / 1.5 is about 0.64, so width 3 gives 1.9, logged as 2, and width 1 gives 0.64,
        // logged as 1.
        EXPECT_EQ(Count(log, "SetPenColor 3 16711935 2\n"), 1) << log;
        EXPECT_EQ(Count(log, "SetPenColor 1 16711680 1\n"), 1);
        EXPECT_EQ(Count(log, "SetLineStyleScale 3 200\n"), 1);

        // No height: nothing is drawn.
        ClearLog();
        g.Draw(&screen, RECT{0, 0, 100, 0});
        EXPECT_EQ(Count(Log(), "Draw "), 0);
    });
}

// The lookup ignores the case of the extension. This test runs in the test process itself, so it
// takes its registration back at the end.
TEST_F(DxfPreview, Registers) {
    TGraphicDXF::RegisterFormats();
    EXPECT_EQ(GraphicInfo().GraphicClassOf("a.DXF"), &TGraphicDXF::ClassInfo);
    EXPECT_EQ(GraphicInfo().DescriptionOf("a.dxf"), "DXF ファイル");
    EXPECT_FALSE(GraphicInfo().RasterOf("a.dxf"));
    GraphicInfo().UnregisterClass(&TGraphicDXF::ClassInfo);
}

}  // namespace
