// Helpers of the PDF writer's tests: a figure of every element kind, a progress interface
// that keeps its log, and the outside tools that read the written PDF back.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_font_style.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/figure/qo_line_style.h"
#include "cad/kernel/figure/qo_tip_info.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/geom/sync_ui.h"
#include "cad/kernel/search/qo_hatching.h"

namespace wendle::testing {

// Keeps the log; answers cancel from the given question on (-1 never).
class RecordingSync : public CQoSyncUI {
public:
    // Short-circuiting leaves asked untouched while cancelAt is negative. With cancelAt = 2 the
    // questions numbered 0 and 1 get 0, and the third and later ones get 1.
    int IsCancel() override { return cancelAt >= 0 && asked++ >= cancelAt ? 1 : 0; }
    // The kind stands in front of the text, as in "1:message", so one search in lines checks both.
    void OutputLog(int kind, const char* text) override { lines.emplace_back(std::to_string(kind) + ":" + text); }
    std::vector<std::string> lines;
    int cancelAt = -1;
    int asked = 0;
};

// The output of a shell command (stderr dropped unless asked for).
inline std::string Shell(const std::string& command) {
    std::string out;
    // The command goes through the shell, so quoting and redirections in it work. A pipe that
    // can't be opened gives the same empty string as a command that prints nothing.
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    std::array<char, 4096> buffer{};
    std::size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
    // The exit status is dropped: callers judge a command by its output alone.
    pclose(pipe);
    return out;
}

inline std::string ReadAll(const std::string& path) {
    // Binary mode keeps the bytes of a PDF as they are. A file that can't be opened reads as an
    // empty string.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Uncompressed, object streams unpacked: the file as text for searching.
inline std::string Qdf(const std::string& pdf) {
    // The single quotes let the path hold blanks, but it must hold no single quote itself. The
    // lone dash sends the result to standard output, which Shell collects.
    return Shell("qpdf --qdf --object-streams=disable '" + pdf + "' - 2>/dev/null");
}

inline int PageCount(const std::string& pdf) {
    // When qpdf can't read the file the output is empty and atoi makes it 0, so a broken PDF
    // counts as having no pages.
    return std::atoi(Shell("qpdf --show-npages '" + pdf + "' 2>/dev/null").c_str());
}

// A text string as libharu writes an encoded one: UTF-16BE with its byte-order mark, in hex.
inline std::string Utf16Hex(const std::string& ascii) {
    // Each byte gets a zero high byte, so the input must be plain ASCII: "Ab" becomes
    // <feff00410062>. The digits are lower case and Contains is case-sensitive, so both sides of a
    // comparison need that case.
    std::string out = "<feff";
    char digits[8];
    for (unsigned char c : ascii) std::snprintf(digits, sizeof digits, "00%02x", c), out += digits;
    return out + ">";
}

// A figure on an A-size sheet at 1 : 1 with layers "Plan" (shown, printed) and "Hidden"
// (hidden, not printed), the palette's first entries, and records written by the test.
struct Figure {
    Figure(DRect area = {{0, 0}, {200, 100}}, int numerator = 1, int denominator = 1) {
        fig.GetLineStyleCtrl()->SetDefault();
        fig.GetTipInfoCtrl()->SetDefault();
        CQoLayerCtrl* layers = fig.GetLayerCtrl();
        layers->Remove(-1);
        CQoLayer plan;
        plan.SetName("Plan");
        plan.SetCondition(2);
        plan.SetPrint(1);
        layers->Add(plan, 1);
        CQoLayer hidden;
        hidden.SetName("Hidden");
        hidden.SetCondition(0);
        hidden.SetPrint(0);
        layers->Add(hidden, 2);
        layers->SetActive(1);
        FigInfo info{};
        // The information is read first and then changed, so the fields not set here keep the
        // figure's own values. The colours below are handled the same way.
        fig.GetFigInt()->GetFigInfo(&info);
        info.Area = area;
        info.ScaleNumerator = numerator;
        info.ScaleDenominator = denominator;
        // The scale is stated twice, as a ratio and as a number, and both must agree: 1 and 50
        // give 0.02. Without the cast the integer division would give 0.
        info.FigScale = static_cast<double>(numerator) / denominator;
        fig.GetFigInt()->SetFigInfo(&info);
        fig.GetFigInt()->SetLCID(1041, 0);
        ColorInfo colours{};
        fig.GetFigInt()->GetColorInfo(&colours);
        // Entries hold red in the lowest byte. Colour numbers count from 1, so number n draws with
        // Palette[n - 1]: Attr(1) is black, Attr(2) red and Attr(8) white.
        colours.Palette[0] = 0x000000;
        colours.Palette[1] = 0x0000FF;  // red
        colours.Palette[2] = 0x00FF00;  // green
        colours.Palette[3] = 0xFF0000;  // blue
        colours.Palette[7] = 0xFFFFFF;
        // With each pen at index 0, an element of colour number 0 takes colour 0 + 1, black,
        // whichever pen it names.
        for (int p = 0; p < 16; ++p) colours.Pen[p].PenIndex = 0, colours.Pen[p].PenWidth = 0.25f;
        fig.GetFigInt()->SetColorInfo(&colours);
    }
    CQoDtbCtrl* Ctrl() { return fig.GetDtbCtrl(); }
    int Dtb() { return Ctrl()->FindName(kStandardDtbName); }
    static LinAttr Attr(int colour, int style = 0, int fill = 0) {
        LinAttr a{};
        a.ColorNo = static_cast<std::uint16_t>(colour);
        a.Style = static_cast<std::uint8_t>(style);
        a.FillNo = static_cast<std::uint16_t>(fill);
        return a;
    }
    long Line(DPoint a, DPoint b, int layer = 1, LinAttr attr = Attr(1)) {
        return Ctrl()->Write(Dtb(), layer, DtLine{a, b}, attr);
    }
    long Polygon(const std::vector<DPoint>& points, unsigned condition, LinAttr attr, int layer = 1) {
        // Bit 0 of the condition is also handed over as the constructor's closed flag, so the two
        // can't disagree.
        CDtPolyLine pl(points.data(), static_cast<int>(points.size()), (condition & 1) != 0 ? 1 : 0);
        pl.SetCondition(static_cast<std::uint16_t>(condition));
        return Ctrl()->Write(Dtb(), layer, *pl.GetDtPolyLine(), attr);
    }
    // A dash style of the pairs (mm); its style number.
    int DashStyle(const char* name, std::vector<std::pair<float, float>> pairs) {
        CQoLineStyle style;
        style.SetName(name);
        LinePitch pitch{};
        pitch.Count = static_cast<std::uint8_t>(pairs.size());
        // The list must not be longer than the Pair array of LinePitch; nothing here cuts it.
        for (std::size_t i = 0; i < pairs.size(); ++i) pitch.Pair[i].Dash = pairs[i].first, pitch.Pair[i].Gap = pairs[i].second;
        style.SetPitch(&pitch);
        const int index = fig.GetLineStyleCtrl()->Add(style, 300);
        // Add answers with a position in the table, while attributes name a style by its number,
        // so the number is read back from the entry.
        return fig.GetLineStyleCtrl()->GetAt(index)->GetStyleNo();
    }
    // A solid hatching of a square with a square hole.
    long Hatch(double x, double y, double size, int colour, int transparency, int layer = 1) {
        _HatchParam p{};
        p.Type = CQoHatching::Fill;
        p.Layer = static_cast<std::uint32_t>(layer);
        p.Fill.Attr.ColorNo = static_cast<std::uint16_t>(colour);
        p.Fill.Transparency = static_cast<std::uint8_t>(transparency);
        CQoHatching h;
        h.SetParam(&p);
        const DRect outer{{x, y}, {x + size, y + size}};
        // The hole is the middle third of the square: at 0, 0 with size 30 the outer loop runs
        // from 0 to 30 and the island from 10 to 20, so a test can probe both the fill and the
        // gap.
        const DRect island{{x + size / 3, y + size / 3}, {x + 2 * size / 3, y + 2 * size / 3}};
        h.AddLoop(&outer);
        h.AddLoop(&island);
        return h.Build(Ctrl(), Dtb(), 0, 1);
    }
    long Text(const char* text, DPoint at, double height, int font = 0, int layer = 1) {
        ChrInfo info{};
        info.Height = height;
        info.Width = height;
        info.Attr.ColorNo = 1;
        info.Attr.FontNo = static_cast<std::uint8_t>(font);
        return Ctrl()->Write(Dtb(), layer, at, info, text);
    }
    int FontStyle(const char* face, bool bold = false, bool italic = false, int codePage = 932) {
        CQoFontStyle style;
        style.SetName(face);
        style.SetFaceName(face);
        style.SetCodePage(static_cast<std::uint16_t>(codePage));
        style.SetBold(bold ? 1 : 0);
        style.SetItalic(italic ? 1 : 0);
        const int index = fig.GetFontStyleCtrl()->Add(style, -1);
        // A style that was refused gives -1; otherwise the result is the number to pass as the
        // font of Text.
        return index >= 0 ? fig.GetFontStyleCtrl()->GetAt(index)->GetStyleNo() : -1;
    }

    CQoFig fig{-1, DefaultFigServices()};
};

// A PDF written object by object, with its cross-reference section.
struct PdfBuilder {
    // The header is in place from the start, so the first object added gets offset 9.
    std::string text = "%PDF-1.5\n";
    std::vector<std::size_t> offsets;
    // Objects must be added in the order of their numbers, starting with 1 and without gaps,
    // because Finish gives the nth offset to object n.
    void Add(const std::string& object) {
        offsets.push_back(text.size());
        text += object;
    }
    std::string Stream(int no, const std::string& dict, const std::string& data) {
        // This only builds the object's text; it has to be passed to Add to get an offset. Length
        // counts the data alone, not the line break before endstream.
        return std::to_string(no) + " 0 obj\n<<" + dict + " /Length " + std::to_string(data.size()) +
               ">>\nstream\n" + data + "\nendstream\nendobj\n";
    }
    // Call this once, after the last Add: it appends to text, and a second call would add a second
    // table and trailer.
    std::string Finish(int root) {
        const std::size_t xref = text.size();
        text += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
        for (std::size_t o : offsets) {
            char line[32];
            // The format asks for entries of exactly 20 bytes, and the blank before the line break
            // makes up that count: 10 + 1 + 5 + 1 + 1 + 2.
            std::snprintf(line, sizeof line, "%010zu 00000 n \n", o);
            text += line;
        }
        // Size counts the free entry 0 as well, hence one more than the objects added.
        text += "trailer\n<</Size " + std::to_string(offsets.size() + 1) + " /Root " +
                std::to_string(root) + " 0 R>>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
        return text;
    }
};

}  // namespace wendle::testing
