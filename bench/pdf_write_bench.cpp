// libs: Wendle Morvane Platform
// The PDF converter's writing of 200,000 lines, of 20,000 texts (as PDF text and as glyph
// outlines; one string throughout, and each text its own in DistinctTexts) and of 20
// pictures, against rsvg-convert writing a PDF of an SVG that holds the same in the same
// run. The drawing is made once and written as a figure file and as the SVG; each side is a
// whole process through the peak probe that reads its file and writes the PDF (ours is this
// program run for that side alone, the figure file loaded and saved by the converter),
// taking turns at going first. Counters per side (ours, peer = rsvg-convert): "_ms" wall,
// "_cpu_ms" user and system, "_mb" peak resident; "ratio", "cpu_ratio", "mb_ratio" ours
// over the peer's; "ours_kb" and "peer_kb" the two PDFs' sizes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/measured_run.h"
#include "bench/scratch.h"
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
    static const std::string folder = vtbench::ScratchFolder("vt-pdf-write");
    return folder;
}

struct Drawing {
    CQoFig fig{-1, DefaultFigServices()};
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
    // The drawing written once for each side, as the figure file ours reads and the SVG
    // rsvg-convert reads: "<name>.fig" and "<name>.svg".
    bool Finish(const char* name) {
        std::ofstream(Folder() + "/" + name + ".svg") << svg << "</svg>\n";
        return fig.Save((Folder() + "/" + name + ".fig").c_str(), 0, nullptr) == 1;
    }
};

// Our side as a process of its own: "FIGURE\tPDF\tOUTLINES", the figure file read and
// written as the PDF, the texts as glyph outlines when OUTLINES is 1.
bool WritePdf(const std::string& argument) {
    const std::size_t tab = argument.find('\t'), second = argument.rfind('\t');
    if (tab == std::string::npos || second == tab) return false;
    CQoFig fig{-1, DefaultFigServices()};
    if (fig.Load(argument.substr(0, tab).c_str(), 0, 1) != 1) return false;
    CQoWendle writer;
    const bool outlines = argument.substr(second + 1) == "1";
    writer.bExpandTrueType = outlines ? 1 : 0;
    writer.nExpandTrueType = outlines ? 1 : 0;
    writer.DoSave(argument.substr(tab + 1, second - tab - 1).c_str(), &fig, nullptr, nullptr);
    return true;
}

// The drawing `drawing` ("<drawing>.fig" and "<drawing>.svg") written as "<name>.pdf" by
// ours and "<name>-rsvg.pdf" by rsvg-convert, both whole processes taking turns at going first.
void Compare(benchmark::State& state, const char* drawing, const char* name, bool outlines = false) {
    const std::string base = Folder() + "/" + drawing;
    const std::string ours = Folder() + "/" + name + ".pdf";
    const std::string peer = Folder() + "/" + name + "-rsvg.pdf";
    const std::string argument = base + ".fig\t" + ours + "\t" + (outlines ? "1" : "0");
    vtbench::Side mine("ours"), rsvg("peer");
    bool oursFirst = true;
    for (auto _ : state) {
        std::remove(ours.c_str());
        std::remove(peer.c_str());
        vtbench::InTurn(
            oursFirst, [&] { mine.Add(vtbench::RunOwnSide("write", argument)); },
            [&] { rsvg.Add(vtbench::RunMeasured({"rsvg-convert", "-f", "pdf", "-o", peer, base + ".svg"})); });
        oursFirst = !oursFirst;
        if (!mine.ok || !rsvg.ok) {
            state.SkipWithError(!mine.ok ? "our writing failed" : "rsvg-convert failed");
            return;
        }
    }
    vtbench::ReportPair(state, mine, rsvg);
    std::error_code error;
    state.counters["ours_kb"] = static_cast<double>(fs::file_size(ours, error)) / 1024.0;
    state.counters["peer_kb"] = static_cast<double>(fs::file_size(peer, error)) / 1024.0;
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
        if (!d.Finish("lines")) {
            state.SkipWithError("the figure file was not written");
            return;
        }
    }
    Compare(state, "lines", "lines");
}
BENCHMARK(Lines)->Unit(benchmark::kMillisecond)->Iterations(3);

// 20,000 texts of the string, or each of its own ("A00000" on) when the string is null,
// written as the drawing `name`; false when its figure file was not written.
bool FillTexts(Drawing& d, const char* same, const char* name) {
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
        return d.Finish(name);
    }
    return true;
}

void Texts(benchmark::State& state) {
    const bool outlines = state.range(0) != 0;
    static Drawing d;
    if (!FillTexts(d, "ABC123", "texts")) {
        state.SkipWithError("the figure file was not written");
        return;
    }
    Compare(state, "texts", outlines ? "texts-outlines" : "texts-font", outlines);
}
BENCHMARK(Texts)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

void DistinctTexts(benchmark::State& state) {
    const bool outlines = state.range(0) != 0;
    static Drawing d;
    if (!FillTexts(d, nullptr, "distinct")) {
        state.SkipWithError("the figure file was not written");
        return;
    }
    Compare(state, "distinct", outlines ? "distinct-outlines" : "distinct-font", outlines);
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
        if (!d.Finish("pictures")) {
            state.SkipWithError("the figure file was not written");
            return;
        }
    }
    Compare(state, "pictures", "pictures");
}
BENCHMARK(Pictures)->Unit(benchmark::kMillisecond)->Iterations(3);

const vtbench::OwnSide kWrite("write", WritePdf);

}  // namespace
