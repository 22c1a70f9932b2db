// make-sample-drawings FOLDER: writes the sample deliverable's drawings through the
// project's SXF engine into FOLDER (samples/src/make_samples.py places them):
//   001C0PLZ.P21, 002C0PLZ.SFC  the plan of the revetment on an A1 sheet, once in each
//                               form, on the common layers of the CAD standard (outer
//                               frame, title block, background, reference, structure);
//   003C0PLZZ.P21               the fault drawing: a name that breaks the naming rule and
//                               a layer that the standard does not know (C-XYZ).
// The header's time stamp is fixed, so that the files repeat byte for byte.
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/sxf/struct_helpers.h"
#include "platform/sxf/sxf_engine.h"
#include "platform/sxf/sxf_structs.h"
#include "platform/text/text.h"

namespace {

using namespace platform::sxf;

constexpr char kStamp[] = "2026-02-20T10:00:00";
// A1 landscape, the border 20 mm in from the edge, the title block 100 x 60 mm at its
// lower right.
constexpr double kWidth = 841.0, kHeight = 594.0, kMargin = 20.0;
constexpr double kTitleWidth = 100.0, kTitleHeight = 60.0, kTitleRow = 10.0;

// Predefined codes of the SXF tables: colours, line types, widths.
constexpr int kWhite = 8, kGreen = 3, kYellow = 5, kCyan = 7, kRed = 2;
constexpr int kContinuous = 1, kChain = 8, kDashed = 2;
constexpr int kWidth013 = 1, kWidth025 = 3, kWidth05 = 5, kWidth14 = 8;

void SetText(char* field, const std::string& cp932) {
    std::memset(field, 0, kTextSize);
    std::memcpy(field, cp932.data(), std::min<std::size_t>(cp932.size(), kTextSize - 1));
}

class Drawing {
public:
    Drawing(const std::string& path, int mode) {
        engine_.SetTimeStamp(kStamp);
        char author[kTextSize] = {}, organization[kTextSize] = {}, translator[kTextSize] = {},
             version[kTextSize] = {};
        SetText(author, "架空建設株式会社");
        ok_ = engine_.Open(path.c_str(), kAccessWrite, 0.01, 0.01, 0.01, 2, mode, author,
                           organization, translator, version) == 0;
    }

    // The layers in order: their codes are their places from 1.
    void Layers(const std::vector<std::string>& names) {
        for (const std::string& name : names) {
            LayerStruct layer{};
            SetText(layer.name, name);
            layer.lflag = 1;
            Check(engine_.WriteTable(kTableLayer, &layer));
        }
        for (const char* name : {"red", "green", "yellow", "cyan", "white"}) {
            PredefinedColourStruct colour{};
            SetText(colour.name, name);
            Check(engine_.WriteTable(kTablePredefinedColour, &colour));
        }
        for (const char* name : {"continuous", "dashed", "chain"}) {
            PredefinedLineTypeStruct type{};
            SetText(type.name, name);
            Check(engine_.WriteTable(kTablePredefinedLineType, &type));
        }
        for (double width : {0.13, 0.25, 0.5, 1.4}) {
            const LineWidthStruct entry{width};
            Check(engine_.WriteTable(kTableLineWidth, &entry));
        }
        TextFontStruct font{};
        SetText(font.name, "ＭＳ ゴシック");
        Check(engine_.WriteTable(kTableTextFont, &font));
    }

    void Sheet(const std::string& name) {
        SheetStruct sheet{};
        SetText(sheet.name, name);
        sheet.type = 1;    // A1
        sheet.orient = 1;  // landscape
        Check(engine_.WriteAssemblyName(kAssemblySheet, &sheet));
    }

    void Line(int layer, int colour, int type, int width, double x1, double y1, double x2, double y2) {
        const LineStruct line{layer, colour, type, width, x1, y1, x2, y2};
        Check(engine_.WriteNextFeature("LINE", &line));
    }

    void Polyline(int layer, int colour, int type, int width,
                  const std::vector<std::pair<double, double>>& points) {
        PolylineStruct polyline{};
        polyline.layer = layer;
        polyline.color = colour;
        polyline.type = type;
        polyline.line_width = width;
        polyline.number = static_cast<std::int32_t>(points.size());
        for (auto [x, y] : points) AddXYArray("POLYLINE", x, y, &polyline);
        Check(engine_.WriteNextFeature("POLYLINE", &polyline));
    }

    void Rectangle(int layer, int colour, int width, double x1, double y1, double x2, double y2) {
        Polyline(layer, colour, kContinuous, width, {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}, {x1, y1}});
    }

    void Circle(int layer, int colour, double x, double y, double radius) {
        const CircleStruct circle{layer, colour, kContinuous, kWidth025, x, y, radius};
        Check(engine_.WriteNextFeature("CIRCLE", &circle));
    }

    // A horizontal text of the given height, its base point at the lower left.
    void Text(int layer, int colour, const std::string& cp932, double x, double y, double height) {
        TextStruct text{};
        text.layer = layer;
        text.color = colour;
        text.font = 1;
        SetText(text.str, cp932);
        text.text_x = x;
        text.text_y = y;
        text.height = height;
        text.width = height * static_cast<double>(cp932.size()) / 2.0;
        text.spc = 0.0;
        text.angle = 0.0;
        text.slant = 0.0;
        text.b_pnt = 1;
        text.direct = 1;
        Check(engine_.WriteNextFeature("TEXT", &text));
    }

    bool Close() {
        const int closed = engine_.Close();
        if (closed < 0) ok_ = false;
        for (char text[kMessageTextSize]; engine_.PopMsg(nullptr, nullptr, text) != kNoMessage;)
            std::fprintf(stderr, "%s\n", platform::text::ToUtf8(text).c_str());
        return ok_;
    }

private:
    void Check(int result) {
        if (result < 0) ok_ = false;
    }

    SxfEngine engine_;
    bool ok_ = false;
};

// Layer codes of the plan, in the order Layers writes them.
enum PlanLayer { kTtl = 1, kTtlFram, kTtlLine, kTtlTxt, kBgd, kBgdHtxt, kBmk, kBmkSrvr, kStr, kStrDim };

const std::vector<std::string> kPlanLayers = {
    "C-TTL", "C-TTL-FRAM", "C-TTL-LINE", "C-TTL-TXT", "C-BGD", "C-BGD-HTXT",
    "C-BMK", "C-BMK-SRVR", "C-STR", "C-STR-DIM"};

void FrameAndTitle(Drawing& d, const char* title, const char* number) {
    d.Rectangle(kTtl, kYellow, kWidth14, kMargin, kMargin, kWidth - kMargin, kHeight - kMargin);
    const double left = kWidth - kMargin - kTitleWidth, bottom = kMargin;
    d.Rectangle(kTtlFram, kYellow, kWidth05, left, bottom, kWidth - kMargin, bottom + kTitleHeight);
    for (int row = 1; row < 6; ++row)
        d.Line(kTtlLine, kYellow, kContinuous, kWidth013, left, bottom + row * kTitleRow,
               kWidth - kMargin, bottom + row * kTitleRow);
    d.Line(kTtlLine, kYellow, kContinuous, kWidth013, left + 30.0, bottom, left + 30.0,
           bottom + kTitleHeight);
    const std::pair<const char*, std::string> rows[] = {
        {"工事名", "架空川右岸護岸改修工事"}, {"図面名", title},       {"縮尺", "1:500"},
        {"図面番号", number},               {"年月日", "令和8年2月"}, {"受注者", "架空建設株式会社"}};
    for (int i = 0; i < 6; ++i) {
        const double y = bottom + kTitleHeight - (i + 1) * kTitleRow + 3.0;
        d.Text(kTtlTxt, kWhite, rows[i].first, left + 3.0, y, 3.5);
        d.Text(kTtlTxt, kWhite, rows[i].second, left + 33.0, y, 3.5);
    }
}

// The revetment along the right bank: the river's edges, the centre line with its
// stations, the survey point, the revetment's outline and one dimension line.
void Plan(Drawing& d) {
    d.Polyline(kBgd, kWhite, kContinuous, kWidth025, {{60, 420}, {250, 400}, {450, 430}, {780, 410}});
    d.Polyline(kBgd, kWhite, kContinuous, kWidth025, {{60, 300}, {250, 285}, {450, 310}, {780, 295}});
    d.Text(kBgdHtxt, kWhite, "架空川", 400, 360, 7.0);
    d.Line(kBmk, kRed, kChain, kWidth013, 60, 250, 780, 250);
    for (int station = 0; station <= 6; ++station) {
        const double x = 100 + station * 100.0;
        d.Line(kBmk, kRed, kContinuous, kWidth013, x, 246, x, 254);
        d.Text(kBmk, kRed, "No." + std::to_string(station + 10), x - 6, 256, 2.5);
    }
    d.Circle(kBmkSrvr, kGreen, 120, 200, 2.0);
    d.Text(kBmkSrvr, kGreen, "KBM-1", 125, 195, 2.5);
    d.Polyline(kStr, kCyan, kContinuous, kWidth05, {{100, 280}, {700, 280}, {700, 265}, {100, 265}, {100, 280}});
    d.Line(kStrDim, kWhite, kDashed, kWidth013, 100, 225, 700, 225);
    d.Text(kStrDim, kWhite, "L=120.0m", 380, 228, 3.5);
}

bool WritePlan(const std::string& path, int mode, const char* number) {
    Drawing d(path, mode);
    d.Layers(kPlanLayers);
    d.Sheet("護岸平面図");
    FrameAndTitle(d, "護岸平面図", number);
    Plan(d);
    return d.Close();
}

bool WriteFault(const std::string& path) {
    Drawing d(path, kAp202ModeFile);
    d.Layers({"C-TTL", "C-TTL-FRAM", "C-STR", "C-XYZ"});
    d.Sheet("護岸詳細図");
    d.Rectangle(1, kYellow, kWidth14, kMargin, kMargin, kWidth - kMargin, kHeight - kMargin);
    d.Rectangle(2, kYellow, kWidth05, kWidth - kMargin - kTitleWidth, kMargin, kWidth - kMargin,
                kMargin + kTitleHeight);
    d.Polyline(3, kCyan, kContinuous, kWidth05, {{100, 280}, {700, 280}, {700, 265}, {100, 265}, {100, 280}});
    d.Line(4, kWhite, kContinuous, kWidth025, 100, 200, 700, 200);
    return d.Close();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-sample-drawings FOLDER\n");
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    const bool ok = WritePlan(folder + "001C0PLZ.P21", kAp202ModeFile, "1") &&
                    WritePlan(folder + "002C0PLZ.SFC", kFeatureModeFile, "2") &&
                    WriteFault(folder + "003C0PLZZ.P21");
    if (!ok) std::fprintf(stderr, "make-sample-drawings: a drawing could not be written\n");
    return ok ? 0 : 1;
}
