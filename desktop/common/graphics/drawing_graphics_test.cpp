/*
 * Checks the drawing previews through the calls they make, which a test library writes to a log
 * and the tests count line by line. The fixture gives each test its own settings, a library
 * without the last test's slot limit, an empty log and three small files. Tests then load, draw,
 * assign, register or delete graphics and compare slot numbers, sizes and log lines. The library,
 * the list of living graphics and the pen table are process-wide, so exact slots and counts hold
 * only while no other graphic is alive.
 */
#include "desktop/common/graphics/drawing_graphics.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "desktop/common/bindings/graphic_cad_library.h"
#include "desktop/common/files/file_tools.h"
#include "desktop/common/settings/ext_registry.h"
#include "desktop/common/settings/own_settings_testing.h"
#include "platform/files/files.h"
#include "platform/gdi/dib_dc_testing.h"
#include "platform/win/dynlib/dynlib.h"

namespace {

namespace dynlib = platform::win::dynlib;

// The stand-in drawing library's test hooks, in the module the binding loaded: these
// tests check what the previews ask of the library, call by call.
template <class F>
F Hook(const char* name) {
    // The binding already holds this module, so the load here only adds a reference and the free
    // drops it again. The address stays valid after the free for that reason, and no hook may be
    // fetched before SetUp has loaded the library.
    dynlib::ModuleHandle module = dynlib::LoadLibrary(GetExeDir() + "standins/yarrow/Yarrow.dll");
    void* address = dynlib::GetProcAddress(module, name);
    dynlib::FreeLibrary(module);
    return reinterpret_cast<F>(address);
}

// Counts substring matches, not whole lines: "GCDLL_Close" matches the close of any slot, and a
// line that must end at its last number needs "\n" in the search text.
int Count(const std::string& log, const std::string& line) {
    int n = 0;
    for (std::size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++n;
    return n;
}

class DrawingPreview : public ::testing::Test {
protected:
    void SetUp() override {
        UseOwnSettingsStore();
        ASSERT_NE(LoadGraphicCadLibrary(GetExeDir() + "standins/yarrow/"), 0);
        // The limit lives in the library, not in the fixture, so one set by an earlier test is
        // undone before the log is cleared.
        Hook<void (*)(int)>("VtStandinSlotLimit")(-1);
        ClearLog();
        for (int i = 1; i <= 3; ++i) {
            files[i - 1] =
                std::string(std::getenv("TMPDIR")) + "/plan" + std::to_string(i) + ".p21";
            platform::files::WriteFileAtomic(files[i - 1], "layer_feature('A')\n");
        }
    }
    // Copies the log into a string, so a result already taken does not change with later calls or
    // a ClearLog.
    std::string Log() { return Hook<const char* (*)()>("VtStandinCallLog")(); }
    void ClearLog() { Hook<void (*)()>("VtStandinClearCallLog")(); }
    void SlotLimit(int n) { Hook<void (*)(int)>("VtStandinSlotLimit")(n); }
    std::string files[3];
};

// Loading moves a graphic to the end of the list, so after a and b the first holder of a slot is
// a. Loading c takes slot 0 from it, and drawing a then takes slot 1 from b, as b is now older
// than c.
TEST_F(DrawingPreview, ThreeDrawingsShareTwoSlotsAndTheLeastRecentlyDrawnGivesUp) {
    SlotLimit(2);
    TGraphicPov a, b, c;
    a.LoadFromFile(files[0]);
    b.LoadFromFile(files[1]);
    EXPECT_EQ(a.FigNo(), 0);
    EXPECT_EQ(b.FigNo(), 1);
    c.LoadFromFile(files[2]);
    EXPECT_EQ(a.FigNo(), -1);  // robbed
    EXPECT_EQ(c.FigNo(), 0);
    // Losing the slot leaves the file name and the measured sizes, which is what lets the graphic
    // reload itself at its next draw.
    EXPECT_FALSE(a.GetEmpty());
    EXPECT_EQ(a.Width(), 1587);

    // Drawing a loads it again, now into the slot of b, the least recently used.
    platform::gdi::testing::DibDc out(100, 50);
    vcl::TCanvas canvas(out.dc);
    // Cleared after the three loads, so the counts below see only what the draw causes.
    ClearLog();
    canvas.StretchDraw(RECT{0, 0, 100, 50}, &a);
    EXPECT_EQ(a.FigNo(), 1);
    EXPECT_EQ(b.FigNo(), -1);
    EXPECT_EQ(Count(Log(), "GCDLL_Load 1 " + files[0]), 1);
    EXPECT_EQ(Count(Log(), "GCDLL_GetPaperSize"), 0);  // the sizes stay
    EXPECT_EQ(Count(Log(), "GCDLL_Fit 1 0 1 0 0 100 50"), 1);
    ASSERT_EQ(DrawingGraphics().size(), 3u);
    // A draw counts as use just as a load does: a moves behind c, which would be the next to give
    // up its slot.
    EXPECT_EQ(DrawingGraphics().back(), &a);
}

// The log covers both loads, so a single paper query shows that the second took the sizes already
// known. Width is 420 mm / 25.4 * 96 = 1587.4, cut to 1587, and height 297 mm gives 1122.5,
// rounded to 1123.
TEST_F(DrawingPreview, LoadingTheSameFileTwiceMeasuresItOnce) {
    TGraphicPov pov;
    pov.LoadFromFile(files[0]);
    pov.LoadFromFile(files[0]);
    EXPECT_EQ(Count(Log(), "GCDLL_GetPaperSize"), 1);
    // A3 paper at 96 dots per inch.
    EXPECT_EQ(pov.Width(), 1587);
    EXPECT_EQ(pov.Height(), 1123);
    EXPECT_EQ(pov.MMWidth(), 42000);
    EXPECT_EQ(pov.MMHeight(), 29700);
    EXPECT_EQ(pov.BkColorIndex(), 255);
    EXPECT_FALSE(pov.Raster());
}

// The fresh settings hold no "DXFPEN" section, and the constructor alone sends the options, so no
// file is loaded. Pen width detail is on by default and reaches the library as -1, not 1.
TEST_F(DrawingPreview, WithoutDxfPenTheDefaultOptionsAreSent) {
    TGraphicGHT ght;
    const std::string log = Log();
    for (const char* line : {"GCDLL_SetDrawOrder 0 0\n", "GCDLL_SetMonoTone 0 0\n",
                             "GCDLL_SetDrawFillElem 0 0\n", "GCDLL_SetDisplayPenWidth 0\n",
                             "GCDLL_SetPenWidthDetail -1\n", "GCDLL_SetLayerDrawMode 0 0\n"})
        EXPECT_EQ(Count(log, line), 1) << line;
    EXPECT_EQ(DxfPens[0].Color, 0x00FF0000);
    EXPECT_EQ(DxfPens[14].Color, 0x00C0C0C0);
    EXPECT_EQ(DxfPens[7].Width, 1);
    EXPECT_TRUE(ght.PenWidthDetail());
}

// One value is bad and the others good, to show that a bad colour costs only its own pen. The
// settings are written before the graphic is made, because the constructor is what reads them.
TEST_F(DrawingPreview, ABadPenColourTakesItsDefaultAndTheOthersAreRead) {
    {
        TExtRegistry registry(nullptr);
        registry.UseAppName = false;
        registry.SetSection("DXFPEN");
        registry.WriteString("LC3", "green");
        registry.WriteString("LC0", "$000000AA");
        registry.WriteInteger("LW2", 5);
        registry.WriteInteger("DrawOrder", 2);
        registry.WriteBool("WidthDetail", false);
    }
    TGraphicCAD cad;
    // Pure green comes from the default table, not from the word "green", which is no "$"
    // hexadecimal number.
    EXPECT_EQ(DxfPens[3].Color, 0x0000FF00);
    EXPECT_EQ(DxfPens[0].Color, 0xAA);
    EXPECT_EQ(DxfPens[2].Width, 5);
    EXPECT_EQ(Count(Log(), "GCDLL_SetDrawOrder 0 2\n"), 1);
    EXPECT_EQ(Count(Log(), "GCDLL_SetPenWidthDetail 0\n"), 1);
    EXPECT_EQ(DxfPenSettings.WidthDetail, 0);
}

TEST_F(DrawingPreview, AFileThatCannotBeLoadedLeavesTheGraphicEmpty) {
    TGraphicPov pov;
    pov.LoadFromFile(files[0] + ".missing");
    EXPECT_TRUE(pov.GetEmpty());
    EXPECT_EQ(pov.FigNo(), -1);
    EXPECT_EQ(Count(Log(), "GCDLL_Close 0"), 1);  // the empty figure's slot is given back
}

// The copy gets the pixel size but no physical size, hence 1587 beside 0. Its first draw takes
// slot 1, since pov still holds slot 0.
TEST_F(DrawingPreview, AnAssignedCopyHasNoSlotAndLoadsAtItsFirstDraw) {
    TGraphicPov pov, copy;
    pov.LoadFromFile(files[0]);
    copy.Assign(&pov);
    EXPECT_EQ(copy.FigNo(), -1);
    EXPECT_EQ(copy.FileName(), files[0]);
    EXPECT_EQ(copy.Width(), 1587);
    EXPECT_EQ(copy.MMWidth(), 0);
    platform::gdi::testing::DibDc out(10, 10);
    vcl::TCanvas canvas(out.dc);
    canvas.StretchDraw(RECT{0, 0, 10, 10}, &copy);
    EXPECT_EQ(copy.FigNo(), 1);
    vcl::TBitmap bitmap;
    // A bitmap is no drawing graphic and is refused; a null source resets the copy instead.
    EXPECT_THROW(copy.Assign(&bitmap), vcl::EConvertError);
    copy.Assign(nullptr);
    EXPECT_TRUE(copy.GetEmpty());
}

TEST_F(DrawingPreview, FillTextsGoToTheSlot) {
    TGraphicPov pov;
    pov.LoadFromFile(files[0]);
    pov.SetFillTexts({{"ア", 1}, {"B", 20}});
    EXPECT_EQ(Count(Log(), "GCDLL_SetFillTexts 0 2 ア=1,B=20"), 1);
}

// The three older kinds are registered first so that the takeover has rows to remove. The
// upper-case names check that extensions match in either case.
TEST_F(DrawingPreview, TheDrawingKindTakesOverEveryDrawingExtension) {
    TGraphicGHT::RegisterFormats();
    TGraphicQVX::RegisterFormats();
    TGraphicCAD::RegisterFormats();
    EXPECT_EQ(GraphicInfo().GraphicClassOf("a.jww"), &TGraphicCAD::ClassInfo);
    TGraphicPov::RegisterFormats();
    for (const char* name : {"a.QVX", "a.ght", "a.dxf", "a.jww", "a.P21", "a.sfz"})
        EXPECT_EQ(GraphicInfo().GraphicClassOf(name), &TGraphicPov::ClassInfo) << name;
    EXPECT_EQ(GraphicInfo().IndexOfClass(&TGraphicCAD::ClassInfo), -1);
    EXPECT_EQ(GraphicInfo().DescriptionOf("x.sfc"), "CAD 図面ファイル");

    // The picture container makes a drawing preview for a drawing file.
    vcl::TPicture picture;
    EXPECT_EQ(LoadPictureSafe(files[1], &picture, true), kPictureLoaded);
    ASSERT_NE(dynamic_cast<TGraphicPov*>(picture.Graphic()), nullptr);
    EXPECT_EQ(picture.Width(), 1587);
    TPctProperty info;
    GetPictureFileInfo(files[1], nullptr, false, info);
    EXPECT_EQ(info.DimensionText, "420 * 297 mm");
}

// Deletes in another order than creation, with three different kinds, so each must find its own
// entry in the list. Three closes in total mean that no slot is leaked or closed twice.
TEST_F(DrawingPreview, GraphicsFreedInAnyOrderLeaveTheList) {
    auto* a = new TGraphicPov;
    auto* b = new TGraphicQVX;
    auto* c = new TGraphicGHT;
    a->LoadFromFile(files[0]);
    b->LoadFromFile(files[1]);
    c->LoadFromFile(files[2]);
    delete b;
    EXPECT_EQ(DrawingGraphics().size(), 2u);
    delete a;
    delete c;
    EXPECT_TRUE(DrawingGraphics().empty());
    EXPECT_EQ(Count(Log(), "GCDLL_Close"), 3);
}

}  // namespace
