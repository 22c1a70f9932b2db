/*
 * Turns page drawing calls into HP-GL text commands and writes them to one serial port shared by
 * the whole program. Start must come first: it loads the stroke font, reads the pens and line
 * settings, opens the port and sends the set-up commands; SetPaper then fixes the origin that At
 * uses to turn page points into plotter coordinates. Outlines are sent directly, while fills are
 * wrapped between BeginFill and EndFill. Text is drawn stroke by stroke from the font with a pen
 * of its own, after which the pen last given to SetPen is restored if need be. End puts the pen
 * away and closes the port.
 */
#include "desktop/common/graphics/hpgl_print.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <numbers>

#include "desktop/common/graphics/dxf_file.h"
#include "desktop/common/settings/ext_registry.h"
#include "platform/files/user_folders.h"
#include "platform/text/text.h"
#include "platform/vcl/rtl/exceptions.h"

namespace {

// A file that cannot be opened gives *ok false and an empty vector; an empty file gives the same
// vector with *ok true.
std::vector<char> ReadFile(const std::string& path, bool* ok) {
    std::ifstream in(platform::text::ToUtf8(path), std::ios::binary);
    *ok = static_cast<bool>(in);
    return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Reduces each channel to 0, 128 or 255, so that nearly equal colours compare equal in ChoosePen:
// 0 to 62 give 0, 63 to 190 give 128, and 191 upwards give 255. For 191, 192 / 128 = 1.5 rounds to
// 2, and the resulting 256 is capped to fit a byte.
COLORREF Quantise(COLORREF c) {
    auto q = [](int v) {
        int r = static_cast<int>(std::lround((v + 1) / 128.0)) * 128;
        return r > 128 ? 255 : r;
    };
    return RGB(static_cast<BYTE>(q(GetRValue(c))), static_cast<BYTE>(q(GetGValue(c))), static_cast<BYTE>(q(GetBValue(c))));
}

// Gives the fallback for an empty or all-space value, so that a line-type command never ends in a
// blank parameter.
std::string Blank(const std::string& v, const char* fallback) {
    return v.find_first_not_of(' ') == std::string::npos ? fallback : v;
}

// The highest glyph number, which is row 0x74, cell 0x24: 83 * 94 + 3.
constexpr int kLastGlyph = 7805;

}  // namespace

// The key file is a table of 4-byte little-endian offsets into the data file; one to three bytes
// left over at its end are ignored. If either file fails to open, the font already loaded stays as
// it was.
bool TStrokeFont::Load(const std::string& keyPath, const std::string& dataPath) {
    bool keyOk = false, dataOk = false;
    const std::vector<char> key = ReadFile(keyPath, &keyOk), data = ReadFile(dataPath, &dataOk);
    if (!keyOk || !dataOk) return false;
    keys_.resize(key.size() / 4);
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        const auto* b = reinterpret_cast<const unsigned char*>(key.data() + 4 * i);
        keys_[i] = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
    }
    data_.assign(data.begin(), data.end());
    return true;
}

std::vector<signed char> TStrokeFont::Glyph(int index) const {
    if (index < 0 || index >= Count()) return {};
    const std::uint32_t from = keys_[index];
    // A glyph ends where the next one starts; the last one runs to the end of the data.
    const std::uint32_t to = index + 1 < Count() && index < kLastGlyph ? keys_[index + 1] : static_cast<std::uint32_t>(data_.size());
    // Offsets come from a file: only those inside the data, in order, give a glyph.
    if (from > to || to > data_.size()) return {};
    return std::vector<signed char>(data_.begin() + from, data_.begin() + to);
}

// Numbers the glyphs row by row, 94 cells to a row, both codes starting at 0x21. Row 0x24, cell
// 0x22 gives 3 * 94 + 1 = 283. A code outside the table is drawn as glyph 95.
int StrokeGlyphNumber(int row, int cell) {
    const int n = (row - 0x21) * 94 + (cell - 0x21);
    return n < 0 || n > kLastGlyph ? 95 : n;
}

TRS_Comm& PlotterPort() {
    // Created on first use and never deleted, so no destructor runs for it when the program exits.
    static TRS_Comm* port = new TRS_Comm;
    return *port;
}

THpglWriter::THpglWriter() = default;
THpglWriter::~THpglWriter() = default;

void THpglWriter::Send(const std::string& command) {
    PlotterPort().WriteString(command);
}

// Page y runs down and plotter y runs up, hence y0_ - y. With x0_ = 0 and y0_ = 840, the point
// (10.4, 100) becomes 10 and 740. The separator is a parameter because ArcAbout needs a comma.
std::string THpglWriter::At(double x, double y, const char* separator) const {
    return std::to_string(std::lround(x - x0_)) + separator + std::to_string(std::lround(y0_ - y));
}

void THpglWriter::Start(HDC) {
    const std::string folder = platform::files::UserDataFolder();
    // The font is loaded before the port is touched, so a missing font file throws with nothing
    // opened or sent.
    if (!font_.Load(folder + "KANGI.KEY", folder + "KANGI.DAT"))
        throw platform::vcl::EFOpenError("ファイル " + folder + "KANGI.KEY を開けません");
    TExtRegistry s(nullptr);
    s.SetSection("HPGLPrint");
    centre_ = s.ReadInteger("Genten", 0) != 0;
    // A stored 1, which is also the default, turns filling off; any other number turns it on.
    paint_ = s.ReadInteger("Paint", 1) != 1;
    for (int n = 0; n < 8; ++n) {
        const std::string k = std::to_string(n + 1);
        pens_[n].loaded = s.ReadBool("PenCheck" + k, true);
        pens_[n].width = std::atof(s.ReadString("PenWidth" + k, "0.00").c_str());
        // Pen colours are reduced in the same way as drawing colours, because ChoosePen tests the
        // two for equality.
        pens_[n].colour = Quantise(static_cast<COLORREF>(s.ReadInteger("PenColor" + k, 0)));
    }
    dot_ = Blank(s.ReadString("Dot", "1"), "1");
    dash_ = Blank(s.ReadString("Dash", "2"), "2");
    oneDot_ = Blank(s.ReadString("OneDot", "1"), "1");
    twoDot_ = Blank(s.ReadString("TwoDot", "1"), "1");
    TRS_Comm& port = PlotterPort();
    port.RIntervalTOut = 200;
    port.RTotalTOutMult = 0;
    port.RTotalTOutCons = 1000;
    port.WTotalTOutMult = 0;
    port.WTotalTOutCons = 10000;
    port.InQueueSize = port.OutQueueSize = 4096;
    // A port that is already open keeps its number; the line settings below are applied either
    // way. The stored number counts from 0, so 0 means port 1.
    if (!port.IsOpen()) {
        port.Port = s.ReadInteger("Port", 0) + 1;
        port.Open();
    }
    // The clamps keep a stray stored number within the range cast to each enumeration.
    port.SetBaudRate(static_cast<TCommBaudRate>(std::clamp(s.ReadInteger("BaudRate", 6), 0, 12)));
    port.SetByteSize(static_cast<TCommByteSize>(std::clamp(s.ReadInteger("DataBit", 3), 0, 4)));
    port.SetParityBits(static_cast<TCommParityBits>(std::clamp(s.ReadInteger("Parity", 2), 0, 4)));
    port.SetStopBits(static_cast<TCommStopBits>(std::clamp(s.ReadInteger("StopBit", 0), 0, 2)));
    port.SetFlowControls(s.ReadInteger("Flow", 0) == 0 ? FlowBit(cfcRtsCts) : FlowBit(cfcXonXoff));
    port.SetReceiveNotifySize(3072);
    port.SetSendNotifySize(1024);
    // IP and SC get the same extents, so one user unit is one plotter unit and At needs no scale.
    const std::string a = std::to_string(std::lround(2828.42712474619));
    for (const std::string& c : {std::string("IN;"), std::string("IP;"), "IP 0,0," + a + "," + a + ";",
                                 "SC 0," + a + ", 0," + a + ";", std::string("SP;"), std::string("PA 0, 0;")})
        Send(c);
    initialised_ = true;
    // Matches the SP; just sent, which leaves no pen in the holder. The first SelectPen that finds
    // a pen therefore sends its number.
    pen_ = 0;
    penSet_ = false;
}

// Sets the origin afresh, discarding earlier MoveOrigin shifts, so it has to come before them. For
// 297 by 210 the origin is (0, 840), or (594, 420) when centred. When the height is at least the
// width, the origin's coordinates and the paper sides are swapped: 210 by 297 gives (1188, 0).
void THpglWriter::SetPaper(int w, int h) {
    x0_ = 0;
    y0_ = 4.0 * h;
    if (centre_) {
        x0_ = 2.0 * w;
        y0_ = 2.0 * h;
    }
    paperW_ = w;
    paperH_ = h;
    if (h >= w) {
        std::swap(x0_, y0_);
        paperW_ = h;
        paperH_ = w;
    }
}

// Shifts add up. Lowering both origins moves later output right by dx and down by dy on the page.
void THpglWriter::MoveOrigin(int dx, int dy) {
    x0_ -= dx;
    y0_ -= dy;
}

// Tries the loaded pens in three passes: those of the same reduced colour, then black ones, then
// any. Each pass takes the width nearest to width * 0.084, the lower number winning a tie: width 3
// wants 0.252 and prefers a 0.25 pen to a 0.30 one. The result counts from 1; 0 means no pen is
// loaded.
int THpglWriter::ChoosePen(COLORREF colour, int width) const {
    const COLORREF q = Quantise(colour);
    const double wanted = width * 0.084;
    auto best = [&](auto accept) {
        int choice = 0;
        double diff = 0;
        for (int n = 0; n < 8; ++n) {
            if (!pens_[n].loaded || !accept(pens_[n])) continue;
            const double d = std::abs(pens_[n].width - wanted);
            if (choice == 0 || d < diff) {
                choice = n + 1;
                diff = d;
            }
        }
        return choice;
    };
    int pen = best([&](const Pen& p) { return p.colour == q; });
    if (!pen) pen = best([](const Pen& p) { return p.colour == 0; });
    if (!pen) pen = best([](const Pen&) { return true; });
    return pen;
}

// Remembers the pen as well as selecting it, so that Text can return to it; Text itself calls
// SelectPen and leaves this record alone.
void THpglWriter::SetPen(COLORREF colour, int width, std::uint32_t pattern) {
    penSet_ = true;
    penColour_ = colour;
    penWidth_ = width;
    penPattern_ = pattern;
    SelectPen(colour, width, pattern);
}

void THpglWriter::SelectPen(COLORREF colour, int width, std::uint32_t pattern) {
    const int pen = std::max(0, ChoosePen(colour, width));
    // The pen is changed only when the number differs, and is lifted first. The line type is sent
    // on every call.
    if (pen != pen_) {
        Send("PU;");
        Send("SP" + std::to_string(pen) + ";");
        pen_ = pen;
    }
    // The set bits of the pattern are the dashes. 0xF0F0F0F0 and 0xFF00FF00 share line type 2 and
    // differ only in the configured length; a pattern not listed is drawn solid.
    switch (pattern) {
        case 0xF0F0F0F0: Send("LT2," + dot_ + ";"); break;
        case 0xFF00FF00: Send("LT2," + dash_ + ";"); break;
        case 0xFE38FE38: Send("LT5," + oneDot_ + ";"); break;
        case 0xF888F888: Send("LT6," + twoDot_ + ";"); break;
        default: Send("LT;"); break;
    }
}

void THpglWriter::Polyline(std::span<const POINT> points, bool) {
    if (points.size() < 2) return;
    if (points.size() > 2) {
        Curve(points);
        return;
    }
    Send("PU;");
    Send("PA " + At(points[0].x, points[0].y) + ";");
    Send("PD;");
    Send("PA " + At(points[1].x, points[1].y) + ";");
    Send("PU;");
}

// The closing PU keeps the next move from drawing. A single point still lowers the pen once and so
// leaves a dot.
void THpglWriter::Curve(std::span<const POINT> points) {
    if (points.empty()) return;
    Send("PU;");
    Send("PA " + At(points[0].x, points[0].y) + ";");
    Send("PD;");
    for (std::size_t i = 1; i < points.size(); ++i) {
        Send("PD;");
        Send("PA " + At(points[i].x, points[i].y) + ";");
    }
    Send("PU;");
}

void THpglWriter::Circle(double cx, double cy, double r) {
    Send("PU;");
    Send("PA " + At(cx, cy) + ";");
    Send("CI " + std::to_string(std::lround(r)) + ";");
}

// Draws from the current pen position, which also fixes the radius, so the caller must have moved
// to the start point. The sweep is sent in whole degrees, positive being counter-clockwise: pi / 2
// becomes 90.
void THpglWriter::ArcAbout(double cx, double cy, double sweep) {
    Send("AA " + At(cx, cy, ",") + "," + std::to_string(std::lround(sweep * 180 / std::numbers::pi)) + ";");
}

void THpglWriter::Arc(double cx, double cy, double r, double start, double sweep) {
    Send("PU;");
    // Angles run counter-clockwise as seen on the page, so the sine is subtracted from the
    // downward y: a start of pi / 2 lies r above the centre.
    Send("PA " + At(cx + r * std::cos(start), cy - r * std::sin(start)) + ";");
    Send("PD;");
    ArcAbout(cx, cy, sweep);
}

// False means nothing was sent, and the caller must then skip EndFill. On true the plotter is in
// polygon mode: what follows is stored as an outline, not drawn, until EndFill closes it with PM2
// and fills it with FP. The fill uses the pen already selected; the callers' colour arguments are
// ignored.
bool THpglWriter::BeginFill(platform::vcl::TBrushStyle style) {
    using namespace platform::vcl;
    if (!paint_ || style == bsClear) return false;
    switch (style) {
        case bsHorizontal: Send("FT3,50,  0;"); break;
        case bsVertical: Send("FT3,50, 90;"); break;
        case bsFDiagonal: Send("FT3,50,-45;"); break;
        case bsBDiagonal: Send("FT3,50, 45;"); break;
        case bsCross: Send("FT4,50,  0;"); break;
        case bsDiagCross: Send("FT4,50, 45;"); break;
        default: Send("FT;"); break;
    }
    Send("PM0;PM1;");
    return true;
}

void THpglWriter::EndFill() {
    Send("PM2;");
    Send("FP;");
}

void THpglWriter::Polygon(std::span<const POINT> points, COLORREF, platform::vcl::TBrushStyle style) {
    // The count is tested first, so that too short a list cannot leave polygon mode open.
    if (points.size() < 3 || !BeginFill(style)) return;
    Send("PU;");
    for (const POINT& p : points) Send("PA " + At(p.x, p.y) + ";");
    EndFill();
}

void THpglWriter::FillCircle(double cx, double cy, double r, COLORREF, platform::vcl::TBrushStyle style) {
    if (!BeginFill(style)) return;
    Circle(cx, cy, r);
    EndFill();
}

void THpglWriter::FillChord(double cx, double cy, double r, double start, double sweep, COLORREF,
                            platform::vcl::TBrushStyle style) {
    if (!BeginFill(style)) return;
    const std::string from = "PA " + At(cx + r * std::cos(start), cy - r * std::sin(start)) + ";";
    Send("PU;");
    Send(from);
    ArcAbout(cx, cy, sweep);
    // Going back to the start point closes the arc with its straight chord.
    Send(from);
    EndFill();
}

// In the glyph data 100 lowers the pen and -100 lifts it; other bytes are pairs of relative x and
// y steps. The steps are summed unrounded and only At rounds, so rounding errors do not build up
// along a stroke.
void THpglWriter::Glyph(int number, double x, double y, double cell, double h, double angle, bool upright) {
    const std::vector<signed char> g = font_.Glyph(number);
    // Font units are about a hundredth of the character cell.
    const double sx = cell * 10 / 1016, sy = h * 10 / 1016, c = std::cos(angle), s = std::sin(angle);
    // A point of the glyph in the text's frame (along the run, up from the cell's bottom).
    auto at = [&](double gx, double gy) {
        // Turns the glyph a quarter turn counter-clockwise about the cell's centre, so that it
        // stands upright in a run going down the page. In a 100 by 100 cell, (0, 0) goes to (100,
        // 0).
        if (upright) {
            const double mx = cell / 2, my = h / 2;
            const double tx = mx - (gy - my), ty = my + (gx - mx);
            gx = tx;
            gy = ty;
        }
        return "PA " + At(x + gx * c - gy * s, y - (gx * s + gy * c)) + ";";
    };
    // A glyph's moves are relative to its start: the pen goes there first, so that a
    // glyph that begins drawing does not draw from where the last stroke ended.
    if (!g.empty()) {
        Send("PU;");
        Send(at(0, 0));
    }
    double px = 0, py = 0;
    bool down = false;
    for (std::size_t i = 0; i < g.size();) {
        if (g[i] == 100 || g[i] == -100) {
            down = g[i] == 100;
            ++i;
            continue;
        }
        // A lone byte at the end has no y step and is dropped.
        if (i + 1 >= g.size()) break;
        px += g[i] * sx;
        py += g[i + 1] * sy;
        i += 2;
        Send(down ? "PD;" : "PU;");
        Send(at(px, py));
    }
    Send("PU;");
}

namespace {

// The JIS codes that follow the text's direction in a vertical face: punctuation, dashes,
// brackets and arrows.
bool FollowsVerticalText(int jis) {
    return (jis >= 0x2141 && jis <= 0x2143) || (jis >= 0x214A && jis <= 0x215B) || (jis >= 0x222A && jis <= 0x222E);
}

}  // namespace

void THpglWriter::Text(double x, double y, const std::string& text, const LOGFONTA& font, int vAlign,
                       std::span<const int> advances, COLORREF colour) {
    // Width 0 picks the thinnest suitable pen, and the pattern gives solid strokes.
    SelectPen(colour, 0, 0xFFFFFFFF);
    const double w = std::abs(font.lfWidth), h = std::abs(font.lfHeight);
    // The escapement is in tenths of a degree: 900 gives pi / 2.
    const double angle = font.lfEscapement * std::numbers::pi / 1800;
    const bool verticalFace = font.lfFaceName[0] == '@';
    // The origin is the cell's bottom, baseline, middle or top: the glyphs start d below
    // it across the text, at the cell's bottom.
    static constexpr double kShift[] = {0, 0.1125, 0.5, 1};
    // With a height of 200, the baseline case moves the start 22.5 down across the text, and the
    // top case the full 200.
    const double d = kShift[std::clamp(vAlign, 0, 3)] * h;
    x += d * std::sin(angle);
    y += d * std::cos(angle);
    double run = 0;
    for (std::size_t i = 0; i < text.size();) {
        // A lead byte that ends the string has no partner and is handled as a single byte.
        const bool dbcs = platform::text::IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size();
        // The font is indexed by double-byte codes, so single bytes are widened first. One that
        // stays a single byte is not drawn but still advances the run.
        const std::string ch = dbcs ? text.substr(i, 2) : ToFullWidth(text.substr(i, 1));
        // The font's width is that of a half-width character: a full-width cell is twice it,
        // and a single-byte character is drawn at half width.
        const double cell = dbcs ? 2 * w : w;
        if (ch.size() == 2) {
            // Shift-JIS to JIS row and cell.
            int a = static_cast<unsigned char>(ch[0]), b = static_cast<unsigned char>(ch[1]);
            // Each lead byte covers two JIS rows, and a trail byte from 0x9F upwards means the
            // second. For 0x82 0xA0: 0x82 - 0x70 = 0x12, doubled to row 0x24, and 0xA0 - 0x7E =
            // cell 0x22. Trail bytes skip 0x7F, hence 0x20 instead of 0x1F from 0x80.
            a -= a >= 0xE0 ? 0xB0 : 0x70;
            a = a * 2 - (b < 0x9F ? 1 : 0);
            b -= b < 0x9F ? (b >= 0x80 ? 0x20 : 0x1F) : 0x7E;
            const bool upright = verticalFace && !FollowsVerticalText(a * 256 + b);
            Glyph(StrokeGlyphNumber(a, b), x + run * std::cos(angle), y - run * std::sin(angle), cell, h, angle,
                  upright);
        }
        if (!advances.empty()) {
            // Advances are given per byte, so a double-byte character uses up two entries.
            for (std::size_t k = 0; k < (dbcs ? 2u : 1u) && i + k < advances.size(); ++k) run += advances[i + k];
        } else {
            run += cell;
        }
        i += dbcs ? 2 : 1;
    }
    // The drawing goes on with its own pen and line type.
    if (penSet_ && (ChoosePen(penColour_, penWidth_) != pen_ || penPattern_ != 0xFFFFFFFF))
        SelectPen(penColour_, penWidth_, penPattern_);
}

// The port is closed even when Start did not finish; a repeated call sends no second page advance.
void THpglWriter::End() {
    if (initialised_) {
        Send("SP0;PU0,0;");
        Send("AF;");
    }
    initialised_ = false;
    PlotterPort().Close();
}
