// MakeImage's metafiles record by record, the line factors it hands the drawing tools, and
// its pictures as other programs read them (ImageMagick, libtiff's tools, libwmf,
// LibreOffice; each skipped with a message when it is not installed).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cad/kernel/automation/aut_flat.h"
#include "cad/kernel/automation/aut_host_testing.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "cad/kernel/figure/qo_font_style.h"
#include "cad/kernel/image/image_testing.h"
#include "cad/kernel/view/qo_gdi.h"
#include "platform/files/test_folder.h"
#include "platform/gdi/emf_records_testing.h"
#include "platform/gdi/metafile.h"
#include "platform/imaging/codecs.h"

namespace {

using namespace platform::com;
using namespace aut_testing;
using cad::image::testing::Output;
using cad::image::testing::ReadFile;

std::uint32_t U32(const std::string& b, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}
std::int32_t I32(const std::string& b, std::size_t at) { return static_cast<std::int32_t>(U32(b, at)); }
std::int16_t I16(const std::string& b, std::size_t at) {
    return static_cast<std::int16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

struct EmfRecord {
    std::uint32_t type;
    std::string bytes;  // the whole record
};
std::vector<EmfRecord> EmfRecords(const std::string& file) {
    std::vector<EmfRecord> out;
    for (std::size_t at = 0; at + 8 <= file.size();) {
        const std::uint32_t type = U32(file, at), length = U32(file, at + 4);
        if (length < 8 || at + length > file.size()) break;
        out.push_back({type, file.substr(at, length)});
        at += length;
    }
    return out;
}

struct WmfRecord {
    int function;
    std::string bytes;  // the parameters
};
// The records after the 18-byte header of a file without a placeable header.
std::vector<WmfRecord> WmfRecords(const std::string& file) {
    std::vector<WmfRecord> out;
    for (std::size_t at = 18; at + 6 <= file.size();) {
        const std::uint32_t words = U32(file, at);
        if (words < 3 || at + 2 * words > file.size()) break;
        out.push_back({static_cast<std::uint16_t>(I16(file, at + 4)), file.substr(at + 6, 2 * words - 6)});
        at += 2 * words;
    }
    return out;
}

using platform::files::Installed;

// A numbered A3 figure at scale 1 with a line and a text, destroyed at the end.
struct AutFigImage : ::testing::Test {
    void SetUp() override {
        no = qoFigCreate();
        ASSERT_GE(no, 0);
        fig = qoGetFigManager().GetFig(no);
        ASSERT_NE(fig, nullptr);
        const DRect area{{0, 0}, {420, 297}};
        fig->GetFigInt()->SetArea(&area, 1);
        Line({20, 20}, {400, 280}, 0);
    }
    void TearDown() override { qoFigDestroy(no); }
    void Line(DPoint a, DPoint b, std::uint8_t style) {
        const LinAttr attr{1, 2, style, 0, 0, 0};
        fig->GetDtbCtrl()->Write(0, 0xFFFF, DtLine{a, b}, attr);
    }
    // The text "図面 PLAN 7" in the TrueType face IPAGothic: the view draws it as three runs.
    void Text() {
        CQoFontStyle gothic;
        gothic.SetFaceName("IPAGothic");
        ASSERT_GE(fig->GetFontStyleCtrl()->Add(gothic, 1), 0);
        ChrInfo info{};
        info.Height = info.Width = 12;
        info.Space = 1;
        info.Attr.FontNo = 1;
        ASSERT_GT(fig->GetDtbCtrl()->Write(0, 0xFFFF, DPoint{40, 150}, info, "図面 PLAN 7"), 0);
    }
    int Make(const char* type, int x, int y, const std::string& file, const char* option = "") {
        DispatchHost f = DispatchHost::Owning(qoGetFigDispatch(no));
        return f.I4("MakeImage", {Str(type), I4(x), I4(y), Str(file), Str(option)});
    }

    int no = -1;
    CQoFig* fig = nullptr;
};

// The figure's line from (20, 20) to (400, 280) in a record's points: the x and y range.
struct Span {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -(1 << 30), y1 = -(1 << 30);
    void Add(int x, int y) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
};

// Without a size and without an active view the WMF is 1024 by 768 sixteen times over:
// its window is that page, not the drawing's bounds, and the drawing is in the window's
// units. So for a page near the records' 16-bit limit.
TEST_F(AutFigImage, WmfWindowIsThePageInItsLogicalUnits) {
    platform::files::TestFolder folder("aut_fig_wmf");
    struct Case {
        int x, y, width, height;
    };
    for (const Case c : {Case{0, 0, 16384, 12288}, Case{32000, 24000, 32000, 24000}}) {
        SCOPED_TRACE(c.width);
        const std::string wmf = folder.path() + "/page.wmf";
        ASSERT_EQ(Make("WMF", c.x, c.y, wmf), 0);
        const std::string file = ReadFile(wmf);
        ASSERT_GE(file.size(), 18u);
        EXPECT_EQ(file.substr(0, 6), std::string("\x01\x00\x09\x00\x00\x03", 6));
        const std::vector<WmfRecord> records = WmfRecords(file);
        ASSERT_GE(records.size(), 3u);
        // Window origin and extent first, y before x as the records hold them.
        EXPECT_EQ(records[0].function, 0x020B);
        EXPECT_EQ(I16(records[0].bytes, 0), 0);
        EXPECT_EQ(I16(records[0].bytes, 2), 0);
        EXPECT_EQ(records[1].function, 0x020C);
        EXPECT_EQ(I16(records[1].bytes, 0), c.height);
        EXPECT_EQ(I16(records[1].bytes, 2), c.width);
        EXPECT_EQ(records.back().function, 0);
        // The longest polyline is the figure's diagonal: at the page's scale, inside it.
        Span widest;
        for (const WmfRecord& r : records) {
            if (r.function != 0x0325) continue;
            Span span;
            for (int i = 0, n = I16(r.bytes, 0); i < n; ++i)
                span.Add(I16(r.bytes, 2 + 4 * i), I16(r.bytes, 4 + 4 * i));
            if (span.x1 - span.x0 > widest.x1 - widest.x0) widest = span;
        }
        // The A3 sheet fills the width.
        const double unit = c.width / 420.0;
        EXPECT_NEAR(widest.x1 - widest.x0, 380 * unit, 3 * unit);
        EXPECT_NEAR(widest.y1 - widest.y0, 260 * unit, 3 * unit);
        EXPECT_GE(widest.x0, 0);
        EXPECT_LE(widest.x1, c.width);
        EXPECT_GE(widest.y0, 0);
        EXPECT_LE(widest.y1, c.height);
    }
}

// The EMF of the paper (xSize -2): A3 at scale 1 in hundredths of a millimetre, clipped
// to the page in device units, and the page's outline drawn first without a pen, so that
// the bounds are the page's.
TEST_F(AutFigImage, EmfPageIsClippedAndOutlined) {
    platform::files::TestFolder folder("aut_fig_emf");
    const std::string emf = folder.path() + "/paper.emf";
    ASSERT_EQ(Make("EMF", -2, 0, emf), 0);
    const std::string file = ReadFile(emf);
    ASSERT_GE(file.size(), 88u);
    EXPECT_EQ(U32(file, 0), 1u);
    EXPECT_EQ(U32(file, 40), 0x464D4520u);
    EXPECT_EQ(I32(file, 24), 0);
    EXPECT_EQ(I32(file, 28), 0);
    EXPECT_EQ(I32(file, 32), 42000);
    EXPECT_EQ(I32(file, 36), 29700);
    // The page in the reference device's pixels.
    const double pxX = I32(file, 72) / (I32(file, 80) * 100.0), pxY = I32(file, 76) / (I32(file, 84) * 100.0);
    const int pageX = static_cast<int>(std::lround(42000 * pxX)), pageY = static_cast<int>(std::lround(29700 * pxY));
    EXPECT_EQ(I32(file, 8), 0);
    EXPECT_EQ(I32(file, 12), 0);
    EXPECT_NEAR(I32(file, 16), pageX - 1, 1);
    EXPECT_NEAR(I32(file, 20), pageY - 1, 1);

    const std::vector<EmfRecord> records = EmfRecords(file);
    int clip = -1, fill = -1, firstPen = -1;
    std::uint32_t brush = 0x1000000;
    for (int i = 0; i < static_cast<int>(records.size()); ++i) {
        const EmfRecord& r = records[i];
        if (r.type == 75 && clip < 0) {
            // EMR_EXTSELECTCLIPRGN, RGN_COPY: one rectangle, the page.
            ASSERT_GE(r.bytes.size(), 16u + 32u + 16u);
            EXPECT_EQ(U32(r.bytes, 12), 5u);
            EXPECT_EQ(U32(r.bytes, 16 + 8), 1u);
            EXPECT_EQ(I32(r.bytes, 48), 0);
            EXPECT_EQ(I32(r.bytes, 52), 0);
            EXPECT_NEAR(I32(r.bytes, 56), pageX, 1);
            EXPECT_NEAR(I32(r.bytes, 60), pageY, 1);
            clip = i;
        }
        if (r.type == 39 && fill < 0) brush = U32(r.bytes, 16);  // EMR_CREATEBRUSHINDIRECT
        if (r.type == 95 && firstPen < 0) firstPen = i;         // EMR_EXTCREATEPEN
        if (r.type == 62 && fill < 0) {
            // EMR_FILLPATH over the whole page.
            EXPECT_LE(I32(r.bytes, 8), 0);
            EXPECT_LE(I32(r.bytes, 12), 0);
            EXPECT_GE(I32(r.bytes, 16), pageX - 2);
            EXPECT_GE(I32(r.bytes, 20), pageY - 2);
            fill = i;
        }
    }
    ASSERT_GE(clip, 0) << "no clip region";
    ASSERT_GT(fill, clip) << "no outline of the page inside the clip";
    EXPECT_EQ(brush, 0xFFFFFFu) << "the DC's own white brush";
    EXPECT_TRUE(firstPen < 0 || firstPen > fill) << "the outline has no pen";
}

int Count(const std::vector<EmfRecord>& records, std::uint32_t type) {
    return static_cast<int>(std::count_if(records.begin(), records.end(),
                                          [&](const EmfRecord& r) { return r.type == type; }));
}

// LINEPITCH and LINEWIDTH reach the drawing tools while the EMF is drawn (a page taken
// from the view: 16384 by 12288 hundredths of a millimetre), and both factors are 1 after.
TEST_F(AutFigImage, LineFactorsReachTheDrawingToolsAndGoBackToOne) {
    Line({20, 150}, {400, 150}, 1);  // dashed
    platform::files::TestFolder folder("aut_fig_factors");
    auto records = [&](const char* name, const char* option) {
        const std::string path = folder.path() + "/" + name;
        EXPECT_EQ(Make("EMF", 0, 0, path, option), 0) << option;
        EXPECT_EQ(CQoGdi::SetEnhMetaFilePitchFactor(1), 1) << option;
        EXPECT_EQ(CQoGdi::SetEnhMetaFileWidthFactor(1), 1) << option;
        return EmfRecords(ReadFile(path));
    };
    // Dashes four times the pitch: fewer and longer ones.
    const int fine = Count(records("fine.emf", "LINEPITCH=4"), 4);
    const int coarse = Count(records("coarse.emf", "LINEPITCH=64"), 4);
    EXPECT_GT(fine, 3 * coarse) << fine << " dashes against " << coarse;
    // Two hundredths of a millimetre a unit of width: the lines are wide, widened into fills.
    const int thin = Count(records("thin.emf", "PENWIDTHMODE=1 LINEWIDTH=1"), 62);
    const int wide = Count(records("wide.emf", "PENWIDTHMODE=1 LINEWIDTH=200"), 62);
    EXPECT_GT(wide, thin + 10) << wide << " fills against " << thin;
}

// ImageMagick and libtiff read the rasters at their size and depth.
TEST_F(AutFigImage, RastersReadByImageMagickAndLibtiff) {
    if (!Installed("identify")) GTEST_SKIP() << "identify (imagemagick) is not installed";
    platform::files::TestFolder folder("aut_fig_raster");
    const std::string png = folder.path() + "/a.png", bmp = folder.path() + "/m.bmp", tif = folder.path() + "/t.tif";
    ASSERT_EQ(Make("PNG", 320, 200, png), 0);
    ASSERT_EQ(Make("BMP-mono", 64, 32, bmp), 0);
    ASSERT_EQ(Make("TIF-colour", 120, 90, tif), 0);
    EXPECT_EQ(Output("identify -format '%m %w %h %z' '" + png + "'"), "PNG 320 200 8");
    EXPECT_EQ(Output("identify -format '%m %w %h' '" + bmp + "'"), "BMP3 64 32");
    EXPECT_EQ(Output("identify -format '%m %w %h %z' '" + tif + "'"), "TIFF 120 90 1");
    if (!Installed("tiffinfo")) GTEST_SKIP() << "tiffinfo (libtiff-tools) is not installed";
    const std::string info = Output("tiffinfo '" + tif + "' 2>&1");
    EXPECT_NE(info.find("Image Width: 120 Image Length: 90"), std::string::npos) << info;
    EXPECT_NE(info.find("Bits/Sample: 1"), std::string::npos) << info;
}

// libwmf draws the WMF's lines as lines, not as an image, at the A3 sheet's proportions
// (a file of records only: readers size it by what it draws).
TEST_F(AutFigImage, WmfReadByWmf2svg) {
    if (!Installed("wmf2svg")) GTEST_SKIP() << "wmf2svg (libwmf-bin) is not installed";
    platform::files::TestFolder folder("aut_fig_wmf2svg");
    const std::string wmf = folder.path() + "/a.wmf", svg = folder.path() + "/a.svg";
    ASSERT_EQ(Make("WMF", 0, 0, wmf), 0);
    ASSERT_EQ(std::system(("wmf2svg -o '" + svg + "' '" + wmf + "' >/dev/null 2>&1").c_str()), 0);
    const std::string text = ReadFile(svg);
    EXPECT_TRUE(text.find("<polyline") != std::string::npos || text.find("<line") != std::string::npos ||
                text.find("<path") != std::string::npos)
        << text.substr(0, 1000);
    EXPECT_EQ(text.find("<image"), std::string::npos);
    int width = 0, height = 0;
    const std::size_t at = text.find("<svg width=\"");
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(std::sscanf(text.c_str() + at, "<svg width=\"%d\" height=\"%d\"", &width, &height), 2);
    ASSERT_GT(height, 0);
    EXPECT_NEAR(static_cast<double>(width) / height, 420.0 / 297, 0.03) << width << " x " << height;
}

// LibreOffice converts both metafiles to pictures that show the drawing (one soffice run,
// a profile of its own).
TEST_F(AutFigImage, MetafilesReadByLibreOffice) {
    if (!Installed("soffice")) GTEST_SKIP() << "soffice (libreoffice-draw-nogui) is not installed";
    platform::files::TestFolder folder("aut_fig_soffice");
    ASSERT_EQ(Make("WMF", 0, 0, folder.path() + "/picture_wmf.wmf"), 0);
    ASSERT_EQ(Make("EMF", -2, 0, folder.path() + "/picture_emf.emf"), 0);
    ASSERT_TRUE(platform::files::ConvertedByLibreOffice(folder.path(), "png", "picture_wmf.wmf picture_emf.emf"))
        << ReadFile(folder.path() + "/log.txt");
    for (const char* name : {"picture_wmf.png", "picture_emf.png"}) {
        platform::imaging::RasterImage image;
        ASSERT_EQ(platform::imaging::DecodePng(folder.path() + "/" + name, &image), 0)
            << name << ReadFile(folder.path() + "/log.txt");
        int inked = 0;
        for (int y = 0; y < image.header.biHeight; ++y)
            for (int x = 0; x < image.header.biWidth; ++x) {
                const RGBQUAD c = cad::image::testing::DecodedPixel(image, x, y);
                if (c.rgbRed < 200 || c.rgbGreen < 200 || c.rgbBlue < 200) ++inked;
            }
        // The diagonal alone is some hundreds of pixels long.
        EXPECT_GT(inked, 300) << name;
    }
}

// LibreOffice's SVG of the picture (the file "texts.*" in the folder) holds the three runs
// of Text() as texts.
void ExpectLibreOfficeShowsTheRuns(const std::string& folder, const char* file) {
    if (!Installed("soffice")) GTEST_SKIP() << "soffice (libreoffice-draw-nogui) is not installed";
    ASSERT_TRUE(platform::files::ConvertedByLibreOffice(folder, "svg", file)) << ReadFile(folder + "/log.txt");
    const std::string svg = ReadFile(folder + "/texts.svg");
    for (const char* run : {"図面", "PLAN", "7"})
        EXPECT_NE(svg.find(">" + platform::text::ToUtf8(run) + "</tspan>"), std::string::npos) << run << " in\n" << svg;
}

// The texts of the figure in a TrueType face are text records of the EMF, one a run as the
// view draws them, with their characters and face, which LibreOffice shows (its SVG of the
// picture holds them as texts); read back, the file writes the same records again.
TEST_F(AutFigImage, EmfKeepsTheFiguresTextsAsTexts) {
    Text();
    platform::files::TestFolder folder("aut_fig_emf_texts");
    const std::string emf = folder.path() + "/texts.emf";
    ASSERT_EQ(Make("EMF", -2, 0, emf), 0);
    const std::string file = ReadFile(emf);
    const std::vector<BYTE> bytes(file.begin(), file.end());
    std::vector<std::u16string> runs;
    for (const auto& t : platform::gdi::testing::EmfTexts(bytes)) {
        runs.push_back(t.chars);
        EXPECT_EQ(t.Face(), u"IPAGothic");
    }
    EXPECT_EQ(runs, (std::vector<std::u16string>{u"図面", u"PLAN", u"7"}));
    HENHMETAFILE back = GetEnhMetaFileA(emf.c_str());
    ASSERT_NE(back, nullptr);
    std::vector<BYTE> again(GetEnhMetaFileBits(back, 0, nullptr));
    GetEnhMetaFileBits(back, static_cast<UINT>(again.size()), again.data());
    DeleteEnhMetaFile(back);
    EXPECT_EQ(again, bytes);

    ExpectLibreOfficeShowsTheRuns(folder.path(), "texts.emf");
}

// The WMF keeps them as texts too: a font and a text record a run, the string in CP932,
// which libwmf (its ASCII runs) and LibreOffice show; read back, they are texts again.
TEST_F(AutFigImage, WmfKeepsTheFiguresTextsAsTexts) {
    Text();
    platform::files::TestFolder folder("aut_fig_wmf_texts");
    const std::string wmf = folder.path() + "/texts.wmf";
    ASSERT_EQ(Make("WMF", 0, 0, wmf), 0);
    const std::string file = ReadFile(wmf);
    std::vector<std::string> strings, faces;
    for (const WmfRecord& r : WmfRecords(file)) {
        if (r.function == 0x02FB && r.bytes.size() > 18) faces.push_back(r.bytes.substr(18).c_str());
        if (r.function != 0x0A32 || r.bytes.size() < 8) continue;
        const std::size_t n = static_cast<std::uint16_t>(I16(r.bytes, 4));
        const std::size_t at = (I16(r.bytes, 6) & (ETO_OPAQUE | ETO_CLIPPED)) ? 16 : 8;
        strings.push_back(r.bytes.substr(at, n));
    }
    EXPECT_EQ(strings, (std::vector<std::string>{"図面", "PLAN", "7"}));
    EXPECT_EQ(faces, (std::vector<std::string>(3, "IPAGothic")));
    HENHMETAFILE back = SetWinMetaFileBits(static_cast<UINT>(file.size()), reinterpret_cast<const BYTE*>(file.data()),
                                           nullptr, nullptr);
    ASSERT_NE(back, nullptr);
    std::vector<BYTE> emf(GetEnhMetaFileBits(back, 0, nullptr));
    GetEnhMetaFileBits(back, static_cast<UINT>(emf.size()), emf.data());
    DeleteEnhMetaFile(back);
    std::vector<std::u16string> runs;
    for (const auto& t : platform::gdi::testing::EmfTexts(emf)) runs.push_back(t.chars);
    EXPECT_EQ(runs, (std::vector<std::u16string>{u"図面", u"PLAN", u"7"}));

    if (Installed("wmf2svg")) {
        const std::string svg = folder.path() + "/libwmf.svg";
        ASSERT_EQ(std::system(("wmf2svg -o '" + svg + "' '" + wmf + "' >/dev/null 2>&1").c_str()), 0);
        std::string shown;
        const std::string text = ReadFile(svg);
        for (std::size_t at = text.find("<text"); at != std::string::npos; at = text.find("<text", at + 1)) {
            const std::size_t from = text.find('>', at) + 1, to = text.find("</text>", from);
            if (from == 0 || to == std::string::npos) break;
            shown += text.substr(from, to - from);
        }
        EXPECT_NE(shown.find("PLAN"), std::string::npos) << shown;
        EXPECT_NE(shown.find("7"), std::string::npos) << shown;
    }
    ExpectLibreOfficeShowsTheRuns(folder.path(), "texts.wmf");
}

}  // namespace
