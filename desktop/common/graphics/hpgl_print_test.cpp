#include "desktop/common/graphics/hpgl_print.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <numbers>
#include <thread>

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

// A stroke-font pair of the right layout: glyph 220 ("Ａ", and any other glyph asked
// for) a box drawn from its start, the others empty, glyph 1 with an offset beyond the
// data.
struct FontPair {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("hpgl_font_" + std::to_string(getpid()));
    std::string oldData;
    explicit FontPair(std::vector<int> boxes = {220}) {
        if (const char* d = std::getenv("XDG_DATA_HOME")) oldData = d;
        setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
        folder = platform::files::UserDataFolder();
        std::filesystem::create_directories(folder);
        const char box[] = {100, 50, 0, 0, 50, -50, 0, 0, -50, -100};
        std::string key, data;
        const int last = *std::max_element(boxes.begin(), boxes.end());
        for (int n = 0; n <= last + 1; ++n) {
            key += Le32(n == 1 ? 100000u : static_cast<std::uint32_t>(data.size()));
            if (std::find(boxes.begin(), boxes.end(), n) != boxes.end()) data.append(box, sizeof box);
        }
        WriteBytes(folder + "KANGI.KEY", key);
        WriteBytes(folder + "KANGI.DAT", data);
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

namespace {

// A plotter job on port COM2 (a pseudo-terminal pair) with pens 1 and 2 loaded (pen 2
// red, 0.30 mm) and fills plotted when `paint` is not 1: what the plotter received, and
// the job's failure. The canvas draws in millimetres on A4 landscape, so a point (x, y)
// reaches the plotter as (40 x, 8400 - 40 y).
struct PlotterJob {
    PtyPair pty;
    platform::win::registry::TestRegistry registry;
    FontPair fonts;
    std::string sent, failure;

    PlotterJob(int paint, const std::function<void(TExtCanvas&)>& draw, std::vector<int> boxes = {220})
        : fonts(std::move(boxes)) {
        if (!std::filesystem::exists(pty.near)) return;
        platform::win::registry::WriteString(platform::win::registry::Hive::CurrentUser, "Software\\RS_Comm\\Ports",
                                             "COM2", pty.near);
        {
            TExtRegistry s(nullptr);
            s.SetSection("HPGLPrint");
            s.WriteInteger("Port", 1);
            s.WriteInteger("Paint", paint);
            for (int n = 1; n <= 8; ++n) s.WriteBool("PenCheck" + std::to_string(n), n <= 2);
            s.WriteInteger("PenColor2", 0x0000FF);
            s.WriteString("PenWidth2", "0.30");
        }
        std::thread reader([&] { sent = pty.ReadUntil("AF;"); });
        try {
            TExtCanvas canvas;
            canvas.SetWriter(1, std::make_unique<THpglWriter>());
            canvas.BeginPrint(0x44);
            canvas.SetUnits(3);
            canvas.ResetAttributes();
            draw(canvas);
            canvas.EndPrint();
        } catch (const std::exception& e) {
            failure = e.what();
            PlotterPort().Close();
        }
        reader.join();
    }

    // hp2xx keeps file names in short buffers: it runs in the folder, on short names.
    bool Renders() {
        WriteBytes(fonts.dir / "job.hpgl", sent);
        return std::system(("cd '" + fonts.dir.string() + "' && hp2xx -q -m png -f job.png job.hpgl > /dev/null 2>&1").c_str()) == 0 &&
               std::filesystem::file_size(fonts.dir / "job.png") > 100;
    }
};

}  // namespace

TEST(HpglPrint, AJobGoesOutThroughTheSerialPortAndRenders) {
    PlotterJob job(1, [](TExtCanvas& canvas) {
        canvas.SetPen(0x0000FF, 4, R2_COPYPEN, 0xFF00FF00);
        canvas.Line(10, 10, 100, 10);
        canvas.SetFill(0x0000FF, platform::vcl::bsSolid);  // not plotted: "Paint" is 1
        canvas.Rectangle(10, 20, 60, 50);
        canvas.SetPen(0, 1, R2_COPYPEN, 0xFFFFFFFF);
        canvas.Circle(120, 60, 12);
        TDblPoint size;
        const double at[] = {10, 120};
        canvas.TextOut(at, size, "A");
    });
    ASSERT_TRUE(std::filesystem::exists(job.pty.near)) << "socat";
    ASSERT_EQ(job.failure, "");
    const std::string& sent = job.sent;
    EXPECT_EQ(PlotterPort().Port, 2);
    EXPECT_EQ(sent.rfind("IN;IP;IP 0,0,2828,2828;SC 0,2828, 0,2828;SP;PA 0, 0;", 0), 0u) << sent;
    EXPECT_NE(sent.find("PU;SP2;LT2,2;"), std::string::npos) << sent;  // the red pen, dashed
    EXPECT_NE(sent.find("PU;PA 400, 8000;PD;PA 4000, 8000;PU;"), std::string::npos) << sent;  // a line
    EXPECT_EQ(sent.find("FP;"), std::string::npos);
    EXPECT_NE(sent.find("CI 480;"), std::string::npos) << sent;
    // The letter's box: four strokes after the circle.
    const std::size_t text = sent.find("CI 480;");
    int strokes = 0;
    for (std::size_t at = sent.find("PD;PA ", text); at != std::string::npos; at = sent.find("PD;PA ", at + 1)) ++strokes;
    EXPECT_EQ(strokes, 4) << sent;
    EXPECT_NE(sent.find("SP0;PU0,0;AF;"), std::string::npos) << sent;
    EXPECT_TRUE(job.Renders());
}

TEST(HpglPrint, FillsTakeTheBrushStyleAndPathsPutThePenDownAtEveryPoint) {
    PlotterJob job(0, [](TExtCanvas& canvas) {
        canvas.SetPen(0, 1, R2_COPYPEN, 0xFFFFFFFF);
        canvas.SetFill(0x0000FF, platform::vcl::bsCross);
        canvas.Rectangle(10, 20, 60, 50);
        canvas.SetFill(0x0000FF, platform::vcl::bsSolid);
        canvas.Circle(120, 60, 12);
        canvas.SetFill(0x0000FF, platform::vcl::bsDiagCross);
        canvas.Arc(150, 60, 10, 0, std::numbers::pi / 2);
        canvas.SetFill(0x0000FF, platform::vcl::bsClear);
        const TDblPoint path[] = {{10, 100}, {20, 100}, {20, 110}};
        canvas.Polyline(path);
    });
    ASSERT_TRUE(std::filesystem::exists(job.pty.near)) << "socat";
    ASSERT_EQ(job.failure, "");
    const std::string& sent = job.sent;
    const char* const parts[] = {
        // The rectangle: a cross-hatched polygon, then its outline with the pen put down
        // before each point after the first.
        "FT4,50,  0;PM0;PM1;PU;PA 400, 7600;PA 2400, 7600;PA 2400, 6400;PA 400, 6400;PA 400, 7600;PM2;FP;"
        "PU;PA 400, 7600;PD;PD;PA 2400, 7600;PD;PA 2400, 6400;PD;PA 400, 6400;PD;PA 400, 7600;PU;",
        // A solid filled circle, then its outline.
        "FT;PM0;PM1;PU;PA 4800, 6000;CI 480;PM2;FP;PU;PA 4800, 6000;CI 480;",
        // The chord of a quarter arc, diagonally cross-hatched, then the arc.
        "FT4,50, 45;PM0;PM1;PU;PA 6400, 6000;AA 6000,6000,90;PA 6400, 6000;PM2;FP;PU;PA 6400, 6000;PD;AA 6000,6000,90;",
        // A path without a fill.
        "AA 6000,6000,90;PU;PA 400, 4400;PD;PD;PA 800, 4400;PD;PA 800, 4000;PU;",
    };
    for (const char* part : parts) EXPECT_NE(sent.find(part), std::string::npos) << part << "\n" << sent;
    EXPECT_TRUE(job.Renders());
}

TEST(HpglPrint, FillTypesOfTheBrushStyles) {
    using namespace platform::vcl;
    const std::pair<TBrushStyle, const char*> styles[] = {
        {bsHorizontal, "FT3,50,  0;"}, {bsVertical, "FT3,50, 90;"}, {bsFDiagonal, "FT3,50,-45;"},
        {bsBDiagonal, "FT3,50, 45;"},  {bsCross, "FT4,50,  0;"},    {bsDiagCross, "FT4,50, 45;"},
        {bsSolid, "FT;"},
    };
    PlotterJob job(0, [&](TExtCanvas& canvas) {
        for (const auto& [style, type] : styles) {
            canvas.SetFill(0, style);
            canvas.Rectangle(10, 20, 60, 50);
        }
    });
    ASSERT_TRUE(std::filesystem::exists(job.pty.near)) << "socat";
    ASSERT_EQ(job.failure, "");
    std::size_t at = 0;
    for (const auto& [style, type] : styles) {
        at = job.sent.find(std::string(type) + "PM0;PM1;PU;", at);
        EXPECT_NE(at, std::string::npos) << type << "\n" << job.sent;
    }
}

namespace {

// The "PA x, y;" points of a stretch of plotter commands, in plotter units.
std::vector<std::pair<long, long>> Points(const std::string& sent, std::size_t from, std::size_t to) {
    std::vector<std::pair<long, long>> points;
    for (std::size_t at = sent.find("PA ", from); at < to; at = sent.find("PA ", at + 1)) {
        long x = 0, y = 0;
        if (std::sscanf(sent.c_str() + at, "PA %ld, %ld;", &x, &y) == 2) points.emplace_back(x, y);
    }
    return points;
}

}  // namespace

// A text goes with the pen of its own colour, and the drawing's pen comes back for what
// follows; every vertical alignment puts the glyph into the same cell, and a plain text
// steps on by a whole character.
TEST(HpglPrint, TextsTakeTheirPenAndSitInTheirCell) {
    double h = 0, w = 0;
    PlotterJob job(1, [&](TExtCanvas& canvas) {
        canvas.SetPen(0, 1, R2_COPYPEN, 0xFF00FF00);  // black, dashed: pen 1
        canvas.TextColor = 0x0000FF;                  // red: pen 2
        h = std::abs(canvas.LogFont.lfHeight);
        w = std::abs(canvas.LogFont.lfWidth);
        TDblPoint size;
        // The cell's bottom at 100 mm: origins at its bottom, baseline, middle and top.
        const double shift[] = {0, 0.1125, 0.5, 1};
        for (int align = 0; align < 4; ++align) {
            const double at[] = {10, 100 - shift[align] * h / canvas.FactorY, double(align << 4)};
            canvas.TextOut(at, size, "Ａ");
        }
        const double two[] = {10, 150};
        canvas.TextOut(two, size, "ＡＡ");
        canvas.Line(10, 10, 100, 10);
    });
    ASSERT_TRUE(std::filesystem::exists(job.pty.near)) << "socat";
    ASSERT_EQ(job.failure, "");
    const std::string& sent = job.sent;
    ASSERT_GT(h, 0);
    // Each text: the red pen, the glyph, then the black dashed pen again.
    std::vector<std::vector<std::pair<long, long>>> glyphs;
    for (std::size_t at = sent.find("SP2;LT;"); at != std::string::npos; at = sent.find("SP2;LT;", at + 1)) {
        const std::size_t back = sent.find("PU;SP1;LT2,2;", at);
        ASSERT_NE(back, std::string::npos) << sent;
        glyphs.push_back(Points(sent, at, back));
    }
    ASSERT_EQ(glyphs.size(), 5u) << sent;
    // The box starts at the cell's bottom left: (400, 8400 - 4000) on the plotter.
    ASSERT_EQ(glyphs[0].size(), 5u) << sent;
    EXPECT_EQ(glyphs[0][0], std::make_pair(400L, 4400L)) << sent;
    EXPECT_GT(glyphs[0][2].second, 4400L);  // the box rises from there
    for (int align = 1; align < 4; ++align) {
        ASSERT_EQ(glyphs[align].size(), glyphs[0].size()) << align;
        for (std::size_t k = 0; k < glyphs[0].size(); ++k) {
            EXPECT_NEAR(glyphs[align][k].first, glyphs[0][k].first, 1) << align;
            EXPECT_NEAR(glyphs[align][k].second, glyphs[0][k].second, 1) << align;
        }
    }
    // Two full-width characters: the second starts a whole cell (twice the font's width)
    // after the first.
    ASSERT_EQ(glyphs[4].size(), 10u) << sent;
    EXPECT_NEAR(glyphs[4][5].first - glyphs[4][0].first, 2 * w, 1) << sent;
    // The line after the texts is drawn with the drawing's pen.
    const std::size_t line = sent.find("PU;PA 400, 8000;PD;PA 4000, 8000;PU;");
    ASSERT_NE(line, std::string::npos) << sent;
    EXPECT_GT(line, sent.rfind("SP1;"));
}

// A face whose name begins with "@" stands a character upright in its column when the
// text runs down the page; a bracket follows the text's direction.
TEST(HpglPrint, AVerticalFaceStandsCharactersUpright) {
    std::vector<std::vector<std::pair<long, long>>> strokes;
    PlotterJob job(
        1,
        [&](TExtCanvas& canvas) {
            std::strcpy(canvas.LogFont.lfFaceName, "@ＭＳ 明朝");
            canvas.SetAngle(270);
            TDblPoint size;
            const double at[] = {100.01, 100.01};  // no point of the glyphs falls on a half unit
            canvas.TextOut(at, size, "Ａ");
            canvas.TextOut(at, size, "（");  // JIS 0x214A, glyph 41
        },
        {41, 220});
    ASSERT_TRUE(std::filesystem::exists(job.pty.near)) << "socat";
    ASSERT_EQ(job.failure, "");
    const std::string& sent = job.sent;
    // Each glyph: the move to its start, then four strokes; the first stroke's direction.
    std::vector<std::pair<long, long>> first;
    for (std::size_t at = sent.find("PU;PA "); at != std::string::npos; at = sent.find("PU;PA ", at + 1)) {
        const std::vector<std::pair<long, long>> p = Points(sent, at, sent.size());
        if (p.size() >= 2) first.emplace_back(p[1].first - p[0].first, p[1].second - p[0].second);
    }
    ASSERT_EQ(first.size(), 2u) << sent;
    // Upright: the box's first side runs to the right on the page.
    EXPECT_GT(first[0].first, 0) << sent;
    EXPECT_EQ(first[0].second, 0) << sent;
    // Along the text: down the page (the plotter's y falls).
    EXPECT_EQ(first[1].first, 0) << sent;
    EXPECT_LT(first[1].second, 0) << sent;
}
