#include "desktop/common/graphics/dxf_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>

#include "desktop/common/settings/ext_registry.h"
#include "platform/files/kill_testing.h"
#include "platform/files/test_folder.h"
#include "platform/ui/message_sink.h"
#include "platform/win/registry/test_registry.h"

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The job's target, in the settings.
std::string SetTarget(const std::filesystem::path& dir) {
    const std::string target = (dir / "job.dxf").string();
    TExtRegistry settings(nullptr);
    settings.SetSection("DXFFile");
    settings.WriteString("DXFFile", target);
    return target;
}

// A job on A4 landscape, device units of 1/1016 inch, 1 drawing unit = 1 mm, the canvas
// in millimetres.
void StartJob(TExtCanvas& canvas) {
    canvas.SetWriter(2, std::make_unique<TDxfWriter>(25.4 / 1016, 1, 1));
    canvas.BeginPrint(0x44);
    TDblPoint old;
    canvas.SetOrigin(old, 0, 0);
    canvas.SetUnits(3);
    canvas.ResetAttributes();
}

// A small job of every kind of entity.
void PrintJob(std::vector<platform::ui::Message>* shown) {
    platform::ui::ScriptedMessages messages;
    {
        TExtCanvas canvas;
        StartJob(canvas);
        canvas.SetPen(0x0000FF, 1, R2_COPYPEN, 0xFFFFFFFF);
        canvas.Line(10, 10, 100, 10);
        canvas.SetPen(0x00FF00, 2, R2_COPYPEN, 0xFF00FF00);
        canvas.Rectangle(10, 20, 60, 50);
        canvas.SetPen(0, 1, R2_COPYPEN, 0xF0F0F0F0);
        canvas.Circle(120, 60, 12.6);
        canvas.SetPen(0xFF0000, 1, R2_COPYPEN, 0xFE38FE38);
        canvas.Arc(150, 60, 10, 0, std::numbers::pi / 2);
        canvas.SetPen(0, 1, R2_COPYPEN, 0xF888F888);
        // The curve runs out level: its last steps move along x alone.
        const TDblPoint bez[] = {{10, 80}, {30, 60}, {50, 80}, {70, 80}};
        canvas.PolyBezier(bez);
        TDblPoint size;
        const double plain[] = {10, 120};
        canvas.TextOut(plain, size, "AB1");
        const double spaced[] = {10, 140, 60, 4};
        canvas.TextOut(spaced, size, "図面");
        const double spaced2[] = {10, 160, 60, 4};
        canvas.TextOut(spaced2, size, "ｶﾞｿ");
        canvas.EndPrint();
    }
    *shown = messages.Shown();
}

std::string WriteJob(const std::filesystem::path& dir, std::vector<platform::ui::Message>* shown) {
    const std::string target = SetTarget(dir);
    PrintJob(shown);
    return target;
}

}  // namespace

TEST(DxfFile, FullWidthForms) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {{"AB1", "ＡＢ１"},  {"a z", "ａ　ｚ"}, {"\"'\\", "″′￥"}, {"ｶﾞ", "カ゛"},
                          {"`\t~", "～"},     {"図面", "図面"},   {"", ""}};
    for (const Case& c : cases) EXPECT_EQ(ToFullWidth(c.in), c.out) << c.in;
}

TEST(DxfFile, SmallJobMatchesItsGoldenFileAndReadsBack) {
    platform::win::registry::TestRegistry registry;
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("dxf_job_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::vector<platform::ui::Message> shown;
    const std::string target = WriteJob(dir, &shown);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "DXFﾌｧｲﾙへの保存が終了しました。");
    const std::string dxf = ReadAll(target);
    const std::string golden = std::string(VT_TESTDATA_DIR) + "/small_job.dxf";
    if (std::getenv("VT_UPDATE_GOLDEN")) std::ofstream(golden, std::ios::binary) << dxf;
    EXPECT_EQ(dxf, ReadAll(golden));
    // No work file or temporary name is left.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);

    // An outside reader sees the entities, linetypes and blocks.
    const std::string script = (dir / "read.py").string(), out = (dir / "out.txt").string();
    std::ofstream(script) << "import sys, ezdxf\n"
                             "doc = ezdxf.readfile(sys.argv[1], encoding='cp932')\n"
                             "msp = doc.modelspace()\n"
                             "print(sorted(e.dxftype() for e in msp))\n"
                             "print(sorted(l.dxf.name for l in doc.linetypes))\n"
                             "print(sorted(b.name for b in doc.blocks if b.name.startswith('MOJI')))\n"
                             "c = msp.query('CIRCLE')[0]; print(c.dxf.radius, c.dxf.linetype)\n"
                             "a = msp.query('ARC')[0]; print(a.dxf.start_angle, a.dxf.end_angle)\n"
                             "t = msp.query('TEXT')[0]; print(t.dxf.text.encode('utf-8').hex())\n"
                             "G = ezdxf.entities.Polyline.GENERATE_LINETYPE_PATTERN\n"
                             "c = [p for p in msp.query('POLYLINE') if p.dxf.flags & G]\n"
                             "v = c[0].vertices; print('curve', len(c), c[0].dxf.linetype, len(v) > 20,\n"
                             "      [(round(p.dxf.location.x, 1), round(p.dxf.location.y, 1)) for p in (v[0], v[-1])])\n";
    ASSERT_EQ(std::system(("/usr/bin/python3 '" + script + "' '" + target + "' > '" + out + "'").c_str()), 0);
    const std::string read = ReadAll(out);
    EXPECT_NE(read.find("['ARC', 'CIRCLE', 'INSERT', 'INSERT', 'POLYLINE', 'POLYLINE', 'POLYLINE', 'TEXT']"),
              std::string::npos) << read;
    EXPECT_NE(read.find("'CONTINUOUS', 'DASHDOT', 'DASHED', 'DIVIDE', 'DOT'"), std::string::npos) << read;
    EXPECT_NE(read.find("['MOJI1', 'MOJI2']"), std::string::npos) << read;
    EXPECT_NE(read.find("13.0 DOT"), std::string::npos) << read;
    EXPECT_NE(read.find("0.0 90.0"), std::string::npos) << read;
    EXPECT_NE(read.find("efbca1efbca2efbc91"), std::string::npos) << read;  // "ＡＢ１"
    // The curve alone carries the linetype through its vertices, from its first point to
    // its last (y up from the paper's bottom edge).
    EXPECT_NE(read.find("curve 1 DIVIDE True [(10.0, 130.0), (70.0, 130.0)]"), std::string::npos) << read;
    std::filesystem::remove_all(dir);
}

// A job killed in the middle of its write leaves the drawing that was there before whole.
TEST(DxfFile, AJobKilledInItsWriteLeavesTheOldDrawing) {
    platform::win::registry::TestRegistry registry;
    platform::files::TestFolder folder("dxf-kill");
    const std::string target = SetTarget(folder.path());
    std::ofstream(target) << "the drawing that was there before";
    std::vector<platform::ui::Message> shown;
    const platform::files::KilledWrite killed = platform::files::KillInItsCommit([&] { PrintJob(&shown); });
    ASSERT_TRUE(killed.killed);
    EXPECT_EQ(std::filesystem::path(killed.temp).parent_path().string(), folder.path());
    EXPECT_GT(killed.tempSize, 1000);
    EXPECT_EQ(ReadAll(target), "the drawing that was there before");
}

namespace {

// The insertion points (groups 10 and 20) of the TEXT entities of a DXF text, in order.
std::vector<std::pair<double, double>> TextPoints(const std::string& dxf) {
    std::vector<std::pair<double, double>> points;
    std::istringstream in(dxf);
    std::string code, value;
    bool inText = false;
    while (std::getline(in, code) && std::getline(in, value)) {
        const int group = std::stoi(code);
        if (group == 0) {
            inText = value == "TEXT";
            if (inText) points.emplace_back(0, 0);
        } else if (inText && group == 10) {
            points.back().first = std::stod(value);
        } else if (inText && group == 20) {
            points.back().second = std::stod(value);
        }
    }
    return points;
}

}  // namespace

// Whatever the vertical alignment, a text's insertion point lies a twentieth of its
// height above the bottom of its cell: the origins given are the cell's bottom, baseline,
// middle and top. Turned by 90 degrees, the same holds across the text.
TEST(DxfFile, TextsOfEveryAlignmentSitInTheirCell) {
    platform::win::registry::TestRegistry registry;
    platform::files::TestFolder folder("dxf-align");
    const std::string target = SetTarget(folder.path());
    platform::ui::ScriptedMessages messages;
    double h = 0;
    {
        TExtCanvas canvas;
        StartJob(canvas);
        h = std::abs(canvas.LogFont.lfHeight) * 25.4 / 1016;  // millimetres
        TDblPoint size;
        const double shift[] = {0, 0.1125, 0.5, 1};
        for (int align = 0; align < 4; ++align) {
            const double at[] = {10, 120 - shift[align] * h, double(align << 4)};
            canvas.TextOut(at, size, "A");
        }
        canvas.SetAngle(90);  // the text runs up the page: across it is to the right
        const double top[] = {10, 120, 3 << 4};
        canvas.TextOut(top, size, "A");
        canvas.EndPrint();
    }
    const std::vector<std::pair<double, double>> points = TextPoints(ReadAll(target));
    ASSERT_EQ(points.size(), 5u);
    // A4 landscape: the paper's top edge at y = 210 mm.
    for (int align = 0; align < 4; ++align) {
        EXPECT_NEAR(points[align].first, 10, 1e-6) << align;
        EXPECT_NEAR(points[align].second, 210 - 120 + 0.05 * h, 1e-6) << align;
    }
    EXPECT_NEAR(points[4].first, 10 + 0.95 * h, 1e-6);
    EXPECT_NEAR(points[4].second, 210 - 120, 1e-6);
}
