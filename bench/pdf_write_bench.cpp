// libs: Wendle Morvane Platform
// The PDF converter's writing of 200,000 lines, of 20,000 texts (as PDF text and as glyph
// outlines; one string throughout, and each text its own in DistinctTexts) and of 20
// pictures, against rsvg-convert writing a PDF of an SVG that holds the same in the same
// run. Counters ours_ms, peer_ms, ratio (ours over the peer's) and the two file sizes in
// kilobytes, and the program's peak memory in megabytes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>

#include "bench/peer_ratio.h"
#include "cad/converters/pdf/wendle.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_font_style.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/image/dib.h"
#include "cad/kernel/image/image_io.h"
#include "cad/kernel/image/qo_picture.h"

namespace {

namespace fs = std::filesystem;

const std::string& Folder() {
    static const std::string folder = [] {
        const std::string f = fs::temp_directory_path().string() + "/pdf_write_bench-" + std::to_string(getpid());
        fs::create_directories(f);
        return f;
    }();
    // The written files (tens of megabytes) go with the program.
    static const struct Removal {
        const std::string& folder;
        ~Removal() {
            std::error_code error;
            fs::remove_all(folder, error);
        }
    } removal{folder};
    return folder;
}

struct Drawing {
    CQoFig fig;
    int dtb;
    std::string svg;
    Drawing() {
        FigInfo info{};
        fig.GetFigInt()->GetFigInfo(&info);
        info.Area = DRect{{0, 0}, {1000, 1000}};
        info.ScaleNumerator = info.ScaleDenominator = 1;
        info.FigScale = 1;
        fig.GetFigInt()->SetFigInfo(&info);
        fig.GetFigInt()->SetLCID(1041, 0);
        dtb = fig.GetDtbCtrl()->FindName(kStandardDtbName);
        svg = "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' "
              "width='1000mm' height='1000mm' viewBox='0 0 1000 1000'>\n";
    }
    std::string Finish(const char* name) {
        const std::string path = Folder() + "/" + name + ".svg";
        std::ofstream(path) << svg << "</svg>\n";
        return path;
    }
};

double RunPeer(const std::string& svg, const std::string& pdf) {
    return vtbench::Seconds([&] {
        const std::string command = "rsvg-convert -f pdf -o '" + pdf + "' '" + svg + "' 2>/dev/null";
        if (std::system(command.c_str()) != 0) std::remove(pdf.c_str());
    });
}

void Compare(benchmark::State& state, Drawing& d, CQoWendle& writer, const char* name) {
    const std::string svg = d.Finish(name);
    const std::string ours = Folder() + "/" + name + ".pdf";
    const std::string peer = Folder() + "/" + name + "-rsvg.pdf";
    vtbench::RunAgainstPeerTimed(
        state, [&] { return vtbench::Seconds([&] { writer.DoSave(ours.c_str(), &d.fig, nullptr, nullptr); }); },
        [&] { return RunPeer(svg, peer); });
    std::error_code error;
    state.counters["ours_kb"] = static_cast<double>(fs::file_size(ours, error)) / 1024.0;
    state.counters["peer_kb"] = static_cast<double>(fs::file_size(peer, error)) / 1024.0;
    // The program's own peak so far (the peer runs in processes of its own): run one
    // benchmark alone to read it as that one's.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void Lines(benchmark::State& state) {
    static Drawing d;
    if (d.fig.GetDtbCtrl()->GetRecordCount(d.dtb) < 1) {
        for (int i = 0; i < 200000; ++i) {
            const double x = i % 1000, y = (i / 1000) * 5.0;
            d.fig.GetDtbCtrl()->Write(d.dtb, 0, DtLine{{x, y}, {x + 0.8, y + 3}}, LinAttr{});
            char line[128];
            std::snprintf(line, sizeof line, "<line x1='%g' y1='%g' x2='%g' y2='%g' stroke='black' stroke-width='0.25'/>\n", x,
                          1000 - y, x + 0.8, 1000 - y - 3);
            d.svg += line;
        }
    }
    CQoWendle writer;
    Compare(state, d, writer, "lines");
}
BENCHMARK(Lines)->Unit(benchmark::kMillisecond)->Iterations(3);

// 20,000 texts of the string, or each of its own ("A00000" on) when the string is null.
void FillTexts(Drawing& d, const char* same) {
    if (d.fig.GetDtbCtrl()->GetRecordCount(d.dtb) < 1) {
        CQoFontStyle style;
        style.SetName("ＭＳ ゴシック");
        style.SetFaceName("ＭＳ ゴシック");
        style.SetCodePage(932);
        const int font = d.fig.GetFontStyleCtrl()->GetAt(d.fig.GetFontStyleCtrl()->Add(style, -1))->GetStyleNo();
        for (int i = 0; i < 20000; ++i) {
            ChrInfo info{};
            info.Height = info.Width = 3;
            info.Attr.FontNo = static_cast<std::uint8_t>(font);
            const double x = (i % 100) * 10.0, y = (i / 100) * 5.0;
            char own[16];
            std::snprintf(own, sizeof own, "A%05d", i);
            const char* string = same != nullptr ? same : own;
            d.fig.GetDtbCtrl()->Write(d.dtb, 0, DPoint{x, y}, info, string);
            char text[160];
            std::snprintf(text, sizeof text, "<text x='%g' y='%g' font-family='IPAGothic' font-size='3'>%s</text>\n", x,
                          1000 - y, string);
            d.svg += text;
        }
    }
}

void Texts(benchmark::State& state) {
    const bool outlines = state.range(0) != 0;
    static Drawing d;
    FillTexts(d, "ABC123");
    CQoWendle writer;
    writer.bExpandTrueType = outlines ? 1 : 0;
    writer.nExpandTrueType = outlines ? 1 : 0;
    Compare(state, d, writer, outlines ? "texts-outlines" : "texts-font");
}
BENCHMARK(Texts)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

void DistinctTexts(benchmark::State& state) {
    const bool outlines = state.range(0) != 0;
    static Drawing d;
    FillTexts(d, nullptr);
    CQoWendle writer;
    writer.bExpandTrueType = outlines ? 1 : 0;
    writer.nExpandTrueType = outlines ? 1 : 0;
    Compare(state, d, writer, outlines ? "distinct-outlines" : "distinct-font");
}
BENCHMARK(DistinctTexts)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

void Pictures(benchmark::State& state) {
    static Drawing d;
    if (d.fig.GetDtbCtrl()->GetRecordCount(d.dtb) < 1) {
        CQoDIB dib;
        dib.CreateNewDIB(24, 512, 512, 1);
        for (int y = 0; y < 512; ++y)
            for (int x = 0; x < 512; ++x)
                dib.sSetPixel(x, y, RGBQUAD{static_cast<BYTE>(x / 2), static_cast<BYTE>(y / 2), 128, 0});
        HBITMAP bitmap = static_cast<HBITMAP>(dib.Detach());
        const std::string png = Folder() + "/picture.png";
        tImageSaveInfo saved{};
        qoImageSave(png.c_str(), bitmap, &saved);
        for (int i = 0; i < 20; ++i) {
            CQoPicture pic;
            _PictureInfo* info = pic.GetInfo();
            info->Pos = {(i % 5) * 200.0, (i / 5) * 200.0};
            info->Width = info->Height = 180;
            pic.Load(bitmap, 1);
            pic.Write(d.fig.GetDtbCtrl(), d.dtb, 0);
            char image[256];
            std::snprintf(image, sizeof image, "<image x='%g' y='%g' width='180' height='180' xlink:href='picture.png'/>\n",
                          (i % 5) * 200.0, 1000 - (i / 5) * 200.0 - 180);
            d.svg += image;
        }
        CQoPicture::DeleteImage(bitmap);
    }
    CQoWendle writer;
    Compare(state, d, writer, "pictures");
}
BENCHMARK(Pictures)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
