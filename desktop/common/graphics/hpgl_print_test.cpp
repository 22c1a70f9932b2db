#include "desktop/common/graphics/hpgl_print.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "desktop/common/comm/pty_pair_testing.h"
#include "desktop/common/settings/ext_registry.h"
#include "platform/files/user_folders.h"
#include "platform/win/registry/registry.h"
#include "platform/win/registry/test_registry.h"

using comm_testing::PtyPair;

namespace {

void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string Le32(std::uint32_t v) {
    return {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
}

// A stroke-font pair of the right layout: glyph 220 ("Ａ") a box, the others empty,
// glyph 1 with an offset beyond the data.
struct FontPair {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("hpgl_font_" + std::to_string(getpid()));
    std::string oldData;
    FontPair() {
        if (const char* d = std::getenv("XDG_DATA_HOME")) oldData = d;
        setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
        folder = platform::files::UserDataFolder();
        std::filesystem::create_directories(folder);
        const char box[] = {100, 50, 0, 0, 50, -50, 0, 0, -50, -100};
        std::string key;
        for (int n = 0; n <= 221; ++n) key += Le32(n == 1 ? 100000u : n <= 220 ? 0u : sizeof box);
        WriteBytes(folder + "KANGI.KEY", key);
        WriteBytes(folder + "KANGI.DAT", std::string(box, sizeof box));
    }
    std::string folder;
    ~FontPair() {
        oldData.empty() ? unsetenv("XDG_DATA_HOME") : setenv("XDG_DATA_HOME", oldData.c_str(), 1);
        std::filesystem::remove_all(dir);
    }
};

}  // namespace

TEST(HpglPrint, StrokeFontBoundsEveryOffset) {
    FontPair pair;
    TStrokeFont font;
    ASSERT_TRUE(font.Load(pair.folder + "KANGI.KEY", pair.folder + "KANGI.DAT"));
    EXPECT_TRUE(font.Glyph(0).empty());
    EXPECT_TRUE(font.Glyph(1).empty());  // its offset lies beyond the data
    EXPECT_EQ(font.Glyph(220).size(), 10u);
    EXPECT_TRUE(font.Glyph(95).empty());
    EXPECT_TRUE(font.Glyph(5000).empty());
    EXPECT_EQ(StrokeGlyphNumber(0x21, 0x21), 0);
    EXPECT_EQ(StrokeGlyphNumber(0x30, 0x21), 15 * 94);
    EXPECT_EQ(StrokeGlyphNumber(0x7E, 0x7E), 95);  // beyond 7805
}

TEST(HpglPrint, AJobGoesOutThroughTheSerialPortAndRenders) {
    PtyPair pty;
    ASSERT_TRUE(std::filesystem::exists(pty.near)) << "socat";
    platform::win::registry::TestRegistry registry;
    FontPair fonts;
    platform::win::registry::WriteString(platform::win::registry::Hive::CurrentUser, "Software\\RS_Comm\\Ports", "COM2",
                                         pty.near);
    {
        TExtRegistry s(nullptr);
        s.SetSection("HPGLPrint");
        s.WriteInteger("Port", 1);
        for (int n = 1; n <= 8; ++n) s.WriteBool("PenCheck" + std::to_string(n), n <= 2);
        s.WriteInteger("PenColor2", 0x0000FF);
        s.WriteString("PenWidth2", "0.30");
    }
    std::string sent;
    std::thread reader([&] { sent = pty.ReadUntil("AF;"); });
    std::string failure;
    try 
    {
        TExtCanvas canvas;
        canvas.SetWriter(1, std::make_unique<THpglWriter>());
        canvas.BeginPrint(0x44);
        canvas.SetUnits(3);
        canvas.ResetAttributes();
        canvas.SetPen(0x0000FF, 4, R2_COPYPEN, 0xFF00FF00);
        canvas.Line(10, 10, 100, 10);
        canvas.SetFill(0x0000FF, platform::vcl::bsSolid);  // not plotted: "Paint" is 1
        canvas.Rectangle(10, 20, 60, 50);
        canvas.SetPen(0, 1, R2_COPYPEN, 0xFFFFFFFF);
        canvas.Circle(120, 60, 12);
        TDblPoint size;
        const double at[] = {10, 120};
        canvas.TextOut(at, size, "A");
        canvas.EndPrint();
    } catch (const std::exception& e) {
        failure = e.what();
        PlotterPort().Close();
    }
    reader.join();
    ASSERT_EQ(failure, "");
    EXPECT_EQ(PlotterPort().Port, 2);
    EXPECT_EQ(sent.rfind("IN;IP;IP 0,0,2828,2828;SC 0,2828, 0,2828;SP;PA 0, 0;", 0), 0u) << sent;
    EXPECT_NE(sent.find("PU;SP2;LT2,2;"), std::string::npos) << sent;  // the red pen, dashed
    EXPECT_EQ(sent.find("FP;"), std::string::npos);
    EXPECT_NE(sent.find("CI 480;"), std::string::npos) << sent;
    // The letter's box: four strokes after the circle.
    const std::size_t text = sent.find("CI 480;");
    int strokes = 0;
    for (std::size_t at = sent.find("PD;PA ", text); at != std::string::npos; at = sent.find("PD;PA ", at + 1)) ++strokes;
    EXPECT_EQ(strokes, 4) << sent;
    EXPECT_NE(sent.find("SP0;PU0,0;AF;"), std::string::npos) << sent;
    const std::filesystem::path plot = fonts.dir / "job.hpgl";
    WriteBytes(plot, sent);
    // hp2xx keeps file names in short buffers: it runs in the folder, on short names.
    EXPECT_EQ(std::system(("cd '" + fonts.dir.string() + "' && hp2xx -q -m png -f job.png job.hpgl > /dev/null 2>&1").c_str()), 0);
    EXPECT_GT(std::filesystem::file_size(fonts.dir / "job.png"), 100u);
}
