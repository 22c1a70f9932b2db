/*
 * Writes a drawing as DXF text through two streams. Start opens the target and a work file,
 * SetPaper and MoveOrigin set the origin, and the first MoveOrigin writes the header, so both must
 * come before the first primitive. Blocks go to the target, whose BLOCKS section stays open, while
 * entities collect in the work file; End closes the section, appends the entities and commits.
 * Primitives take device units with y downwards, and the pen set last applies to each. Write
 * errors are only remembered on the way and reported by End.
 */
#include "desktop/common/graphics/dxf_file.h"

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <numbers>

#include "desktop/common/settings/ext_registry.h"
#include "platform/files/durable_write.h"
#include "platform/files/user_folders.h"
#include "platform/text/text.h"
#include "platform/ui/message_sink.h"

namespace {

// 0x21 to 0x7E, and 0xA1 to 0xDF, in full width (two CP932 bytes each).
constexpr char kAscii[] =
    "！″＃＄％＆′（）＊＋，－．／０１２３４５６７８９：；＜＝＞？＠ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹＺ［￥］"
    "＾＿｀ａｂｃｄｅｆｇｈｉｊｋｌｍｎｏｐｑｒｓｔｕｖｗｘｙｚ｛｜｝～";
constexpr char kKana[] =
    "。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワン゛゜";
// Holds only if the strings are compiled as CP932, two bytes a character; the offsets in
// ToFullWidth depend on it. There are 94 characters from 0x21 to 0x7E and 63 from 0xA1 to 0xDF.
static_assert(sizeof kAscii == 94 * 2 + 1 && sizeof kKana == 63 * 2 + 1);

// Cuts each channel at 128 and looks up the DXF colour number with red as bit 0, green as bit 1
// and blue as bit 2. RGB(255, 200, 0) gives index 3 and so number 2, yellow; a dark grey below 128
// counts as black.
int ColourNumber(COLORREF c) {
    static constexpr int kNumbers[] = {0, 1, 3, 2, 5, 6, 4, 7};
    const int i = (GetRValue(c) >= 128) + 2 * (GetGValue(c) >= 128) + 4 * (GetBValue(c) >= 128);
    return kNumbers[i];
}

// Only these exact patterns are known; any other draws as a continuous line. Each name returned
// must also stand in the LTYPE table that Header writes.
const char* LinetypeOf(std::uint32_t pattern) {
    switch (pattern) {
        case 0xF0F0F0F0: return "DOT";
        case 0xF888F888: return "DIVIDE";
        case 0xFE38FE38: return "DASHDOT";
        case 0xFF00FF00: return "DASHED";
        default: return "CONTINUOUS";
    }
}

}  // namespace

// Each character kept takes two bytes in the result, which TextEntity relies on for its width
// factor. A lead byte at the very end of the text has no partner, matches none of the ranges and
// is dropped.
std::string ToFullWidth(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (platform::text::IsLeadByte(b) && i + 1 < text.size()) {
            out.append(text, i, 2);
            ++i;
        } else if (b == 0x20 || b == 0xA0) {
            out += "　";
        } else if (b >= 0x21 && b <= 0x7E && b != 0x60) {
            // The back-quote keeps its place in the table although it is never used, so that the
            // offset stays a plain subtraction: 'A' (0x41) is at 2 * 32 = 64.
            out.append(kAscii + 2 * (b - 0x21), 2);
        } else if (b >= 0xA1 && b <= 0xDF) {
            out.append(kKana + 2 * (b - 0xA1), 2);
        }
    }
    return out;
}

TDxfWriter::TDxfWriter(double f, double u, double s) : f_(f), u_(u), s_(s) {}

// Cleans up after a job cut short. An End that finished its job has already set both streams to
// null and cleared the work path.
TDxfWriter::~TDxfWriter() {
    if (target_) std::fclose(target_);
    if (work_) std::fclose(work_);
    if (!workPath_.empty()) std::remove(platform::text::ToUtf8(workPath_).c_str());
}

// One DXF group: the code on a line of its own, the value on the next. A null stream is ignored,
// so primitives after a failed Start do nothing, and the first failed write on a stream stops all
// later ones to it until End reports it.
void TDxfWriter::Group(FILE* f, int code, const std::string& value) {
    if (!f || (f == target_ && targetError_) || (f == work_ && workError_)) return;
    if (std::fprintf(f, "%3d\n%s\n", code, value.c_str()) < 0) (f == target_ ? targetError_ : workError_) = true;
}

// A literal 0 as value lands here and not in the string overload, because int to long long is a
// standard conversion and wins over the string's constructor.
void TDxfWriter::Group(FILE* f, int code, long long value) {
    Group(f, code, std::to_string(value));
}

void TDxfWriter::Real(FILE* f, int code, double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%0.10f", value);
    Group(f, code, std::string(text));
}

// Turns device units into drawing units and flips y, as DXF counts upwards. With f 0.025 and an
// origin height of 297, a device y of 4000 becomes 297 - 100 = 197.
void TDxfWriter::Point(FILE* f, double x, double y) {
    Real(f, 10, x * f_ - ox_);
    Real(f, 20, oy_ - y * f_);
    Real(f, 30, 0);
}

void TDxfWriter::Start(HDC) {
    if (!enabled_) return;
    // A Start inside a running job joins it: the inner End only counts down, and the outermost one
    // finishes the file.
    if (nesting_ > 0) {
        ++nesting_;
        return;
    }
    TExtRegistry settings(nullptr);
    settings.SetSection("DXFFile");
    targetPath_ = settings.ReadString("DXFFile", platform::files::UserDataFolder() + "DXFFILES.dxf");
    thin_ = settings.ReadInteger("DXFMode", 0) != 0;
    // The stream closes a descriptor of its own; the write keeps its own for the commit.
    const int fd = written_.Open(platform::text::ToUtf8(targetPath_)) == 0 ? dup(written_.Descriptor()) : -1;
    target_ = fd >= 0 ? fdopen(fd, "wb") : nullptr;
    if (fd >= 0 && !target_) close(fd);
    workPath_ = platform::files::PrivateTempFolder() + "DXFENTI.txt";
    work_ = std::fopen(platform::text::ToUtf8(workPath_).c_str(), "wb");
    if (work_) workWatch_.Watch(platform::text::ToUtf8(workPath_));
    headerWritten_ = false;
    blocks_ = 0;
    nesting_ = 1;
    if (!target_ || !work_) {
        // Stops further Starts and keeps End from showing a second message after this warning; End
        // enables the writer again.
        enabled_ = false;
        platform::ui::Message m;
        m.text = "保存先のﾃﾞｨｽｸがいっぱいか、ﾗｲﾄﾌﾟﾛﾃｸﾄされています。\r\n新しいﾃﾞｨｽｸを挿入するか、ﾗｲﾄﾌﾟﾛﾃｸﾄを解除してください。";
        m.type = platform::ui::MessageType::Warning;
        platform::ui::ShowMessage(m);
    }
}

void TDxfWriter::SetPaper(int widthTenthMm, int heightTenthMm) {
    paperW_ = widthTenthMm;
    paperH_ = heightTenthMm;
    ox_ = 0;
    // Puts y 0 at the top edge of the paper. A height of 2970 tenths with u 1 gives 297. Any
    // offset from earlier MoveOrigin calls is lost here.
    oy_ = std::round(heightTenthMm / (u_ * 10));
}

// Offsets add up from call to call; a positive dx moves the drawing right and a positive dy moves
// it down. The first call of a job also writes the header, so it is needed even for a zero offset,
// and only after SetPaper, whose size the header uses.
void TDxfWriter::MoveOrigin(int dx, int dy) {
    ox_ -= std::round(dx / u_) * f_;
    oy_ -= std::round(dy / u_) * f_;
    if (!headerWritten_) Header();
}

void TDxfWriter::Header() {
    headerWritten_ = true;
    FILE* t = target_;
    Group(t, 0, "SECTION");
    Group(t, 2, "HEADER");
    Group(t, 9, "$CECOLOR");
    Group(t, 62, 0);
    Group(t, 9, "$LIMMIN");
    Real(t, 10, 0);
    Real(t, 20, 0);
    const double lx = std::abs(paperW_ / u_ / 10), ly = std::abs(paperH_ / u_ / 10);
    Group(t, 9, "$LIMMAX");
    Real(t, 10, lx);
    Real(t, 20, ly);
    Group(t, 9, "$EXTMIN");
    Real(t, 10, 0);
    Real(t, 20, 0);
    Real(t, 30, 0);
    Group(t, 9, "$EXTMAX");
    Real(t, 10, lx);
    Real(t, 20, ly);
    Real(t, 30, 0);
    Group(t, 0, "ENDSEC");
    Group(t, 0, "SECTION");
    Group(t, 2, "TABLES");
    Group(t, 0, "TABLE");
    Group(t, 2, "LTYPE");
    Group(t, 70, 10);
    struct Type {
        const char* name;
        const char* description;
        std::vector<int> dashes;
    };
    // Positive lengths are strokes, negative ones gaps. The absolute lengths of each dashed type
    // add up to 240, the pattern length written under code 40 below, as in 105 + 45 + 45 + 45; a
    // changed pattern must keep that sum.
    const Type types[] = {{"CONTINUOUS", "実線", {}},
                          {"DASHED", "破線", {120, -120}},
                          {"DOT", "点線", {60, -60, 60, -60}},
                          {"DASHDOT", "１点鎖線", {105, -45, 45, -45}},
                          {"DIVIDE", "２点鎖線", {75, -45, 15, -45, 15, -45}}};
    for (const Type& type : types) {
        Group(t, 0, "LTYPE");
        Group(t, 2, type.name);
        Group(t, 70, 64);
        Group(t, 3, type.description);
        Group(t, 72, 65);
        Group(t, 73, static_cast<long long>(type.dashes.size()));
        if (type.dashes.empty()) Group(t, 40, "0.0");
        else Real(t, 40, 240 * s_);
        for (int d : type.dashes) Real(t, 49, d * s_);
    }
    Group(t, 0, "ENDTAB");
    Group(t, 0, "TABLE");
    Group(t, 2, "LAYER");
    Group(t, 70, 10);
    // The only layer defined, and the one every entity names under code 8.
    Group(t, 0, "LAYER");
    Group(t, 2, 0);
    Group(t, 70, 0);
    Group(t, 62, 8);
    Group(t, 6, "CONTINUOUS");
    Group(t, 0, "ENDTAB");
    Group(t, 0, "TABLE");
    Group(t, 2, "STYLE");
    Group(t, 70, 10);
    Group(t, 0, "STYLE");
    Group(t, 2, "STANDARD");
    Group(t, 70, 0);
    Group(t, 40, 0);
    Group(t, 41, 1);
    Group(t, 42, 0);
    Group(t, 50, "0.0");
    Group(t, 71, 0);
    Group(t, 3, "TXT");
    Group(t, 4, "BIGFONT");
    Group(t, 0, "ENDTAB");
    Group(t, 0, "ENDSEC");
    // Left open on purpose: Text adds its blocks here while the job runs, and End writes the
    // ENDSEC. The work file's ENTITIES section stays open in the same way.
    Group(t, 0, "SECTION");
    Group(t, 2, "BLOCKS");
    Group(work_, 0, "SECTION");
    Group(work_, 2, "ENTITIES");
}

void TDxfWriter::SetPen(COLORREF colour, int width, std::uint32_t pattern) {
    colour_ = ColourNumber(colour);
    linetype_ = LinetypeOf(pattern);
    // Kept in device units, since Vertex multiplies by f_: a width of 2 is stored as 10 and
    // written as 0.25 when f is 0.025.
    width_ = width * 5;
}

void TDxfWriter::PolylineHead(FILE* f) {
    Group(f, 0, "POLYLINE");
    Group(f, 8, 0);
    Group(f, 62, colour_);
    Group(f, 6, linetype_);
    // Announces that vertices follow, so each head must be closed by a SEQEND after its last
    // vertex.
    Group(f, 66, 1);
}

void TDxfWriter::Vertex(FILE* f, const POINT& p, bool widths) {
    Group(f, 0, "VERTEX");
    Group(f, 8, 0);
    Point(f, p.x, p.y);
    if (widths) {
        // Start and end width of the segment, equal so that it does not taper. Thin mode writes 0
        // for both, whatever the pen.
        Real(f, 40, thin_ ? 0 : width_ * f_);
        Real(f, 41, thin_ ? 0 : width_ * f_);
    }
}

void TDxfWriter::Polyline(std::span<const POINT> points, bool) {
    FILE* e = Entities();
    if (points.size() < 2) return;
    PolylineHead(e);
    // A line has no vertex widths; a path carries the pen's width.
    const bool line = points.size() == 2;
    for (const POINT& p : points) Vertex(e, p, !line);
    Group(e, 0, "SEQEND");
}

void TDxfWriter::Curve(std::span<const POINT> points) {
    FILE* e = Entities();
    if (points.size() < 2) return;
    PolylineHead(e);
    Group(e, 70, 128);
    // Only exact repeats are left out: a step that moves along one axis alone (the end
    // of a curve that runs out level) is still a point of the curve.
    const POINT* last = nullptr;
    for (const POINT& p : points) {
        // Compares with the last vertex written, not merely with the neighbour in the input, so a
        // run of equal points leaves one vertex.
        if (last && last->x == p.x && last->y == p.y) continue;
        Vertex(e, p, true);
        last = &p;
    }
    Group(e, 0, "SEQEND");
}

void TDxfWriter::Circle(double cx, double cy, double r) {
    FILE* e = Entities();
    Group(e, 0, "CIRCLE");
    Group(e, 8, 0);
    Group(e, 6, linetype_);
    Group(e, 62, colour_);
    Point(e, cx, cy);
    // The radius is rounded to a whole drawing unit while the centre keeps its decimals: 390
    // device units at f 0.025 are 9.75 and are written as 10.
    Group(e, 40, std::llround(r * f_));
}

void TDxfWriter::Arc(double cx, double cy, double r, double start, double sweep) {
    FILE* e = Entities();
    // DXF arcs run counter-clockwise from the start to the end angle.
    double a0 = start, a1 = start + sweep;
    // A clockwise sweep becomes the same arc run the other way: start 90 degrees with sweep -90
    // gives 90 to 0, swapped to 0 to 90. The angles are not flipped with y, so callers give them
    // counter-clockwise as seen on the paper.
    if (sweep < 0) std::swap(a0, a1);
    const double toDegrees = 180 / std::numbers::pi;
    Group(e, 0, "ARC");
    Group(e, 8, 0);
    Group(e, 62, colour_);
    Group(e, 6, linetype_);
    Point(e, cx, cy);
    Group(e, 40, std::llround(r * f_));
    Group(e, 50, std::llround(a0 * toDegrees));
    Group(e, 51, std::llround(a1 * toDegrees));
}

// Takes x and y already in drawing units, unlike Point, which would scale and flip them a second
// time.
void TDxfWriter::TextEntity(FILE* f, double x, double y, const std::string& text, int colour) {
    const std::string wide = ToFullWidth(text);
    double factor = charHeight_ > 0 ? 2 * charWidth_ / charHeight_ : 1;
    // Narrows text that was widened: "AB" grows from 2 bytes to 4, so its factor is halved and it
    // keeps its half-width look, while double-byte text keeps a ratio of 1. The test avoids a
    // division by zero when every character was dropped.
    if (!wide.empty()) factor *= double(text.size()) / wide.size();
    Group(f, 0, "TEXT");
    Group(f, 8, 0);
    Group(f, 62, colour);
    Group(f, 6, "CONTINUOUS");
    Real(f, 10, x);
    Real(f, 20, y);
    Real(f, 30, 0);
    Group(f, 40, std::llround(charHeight_ * 0.82));
    Real(f, 41, factor);
    Real(f, 50, angle_ / 10.0);
    Group(f, 1, wide);
}

void TDxfWriter::Text(double x, double y, const std::string& text, const LOGFONTA& font, int vAlign,
                      std::span<const int> advances, COLORREF) {
    charWidth_ = std::abs(font.lfWidth) * f_;
    // A LOGFONT height may be negative, which GDI uses to mean character height rather than cell
    // height; only the size counts here.
    charHeight_ = std::abs(font.lfHeight) * f_;
    angle_ = font.lfEscapement;
    const double a = angle_ * std::numbers::pi / 1800, c = std::cos(a), s = std::sin(a);
    // The origin is the cell's bottom, baseline, middle or top: the insertion point lies
    // d below it across the text (y grows upwards here), a twentieth of the height above
    // the cell's bottom whatever the alignment.
    static constexpr double kShift[] = {0, 0.1125, 0.5, 1};
    const double d = (kShift[std::clamp(vAlign, 0, 3)] - 0.05) * charHeight_;
    // The shift runs across the text, so it turns with the angle: at 0 degrees d lowers y, at 90
    // degrees it moves x to the right.
    const double bx = x * f_ - ox_ + d * s, by = oy_ - y * f_ - d * c;
    if (advances.empty()) {
        TextEntity(Entities(), bx, by, text, colour_);
        return;
    }
    // Text with its own advances becomes a block of single characters, so that each stands where
    // the canvas put it and the string still is one object. Start resets the number, which keeps
    // names unique within a file.
    const std::string name = "MOJI" + std::to_string(++blocks_);
    FILE* t = target_;
    Group(t, 0, "BLOCK");
    Group(t, 8, 0);
    Group(t, 62, colour_);
    Group(t, 6, "CONTINUOUS");
    Group(t, 2, name);
    Group(t, 70, 64);
    Real(t, 10, 0);
    Real(t, 20, 0);
    Real(t, 30, 0);
    Group(t, 3, name);
    Group(t, 1, "");
    double run = 0;
    for (std::size_t i = 0; i < text.size() && i < advances.size();) {
        // Takes a double-byte character as a whole; cutting it would give two bytes without
        // meaning.
        const std::size_t n = platform::text::IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
        const double px = bx + run * f_ * c, py = by + run * f_ * s;
        TextEntity(t, px, py, text.substr(i, n), colour_);
        // Advances count per byte, so a double-byte character adds two of them. They are in device
        // units and are scaled by f_ only where the position is worked out.
        for (std::size_t k = 0; k < n && i + k < advances.size(); ++k) run += advances[i + k];
        i += n;
    }
    Group(t, 0, "ENDBLK");
    FILE* e = Entities();
    Group(e, 0, "INSERT");
    Group(e, 8, 0);
    Group(e, 62, colour_);
    Group(e, 6, "CONTINUOUS");
    Group(e, 2, name);
    // Inserted at the origin because the characters inside the block already carry their final
    // coordinates.
    Real(e, 10, 0);
    Real(e, 20, 0);
    Real(e, 30, 0);
}

void TDxfWriter::End() {
    if (nesting_ > 1) {
        --nesting_;
        return;
    }
    const bool wasEnabled = enabled_;
    if (target_ && work_) {
        // Ends the BLOCKS section and must come before the copy, because the appended work file
        // opens with its own SECTION and brings the EOF.
        Group(target_, 0, "ENDSEC");
        Group(work_, 0, "ENDSEC");
        Group(work_, 0, "EOF");
        // Closed before it is read back, so that buffered entities reach the disk; a full disk may
        // show up only at this point.
        if (std::fclose(work_) != 0) workError_ = true;
        work_ = nullptr;
        if (!targetError_ && !workError_) {
            FILE* in = std::fopen(platform::text::ToUtf8(workPath_).c_str(), "rb");
            char buf[65536];
            std::size_t n;
            while (in && (n = std::fread(buf, 1, sizeof buf, in)) > 0)
                if (std::fwrite(buf, 1, n, target_) != n) targetError_ = true;
            if (in) std::fclose(in);
        }
        if (std::fclose(target_) != 0) targetError_ = true;
        target_ = nullptr;
        // The commit is tried only when nothing failed before, and the stream is closed first so
        // that its buffer is in the file. On any failure the target is abandoned and the flag set,
        // so that the message below tells of it.
        if (targetError_ || workError_ || written_.Commit() != 0) {
            targetError_ = true;
            written_.Abandon();
        }
        std::remove(platform::text::ToUtf8(workPath_).c_str());
        workPath_.clear();
        workWatch_.Release();
    }
    if (wasEnabled) {
        platform::ui::Message m;
        if (targetError_ || workError_) {
            m.text = "保存先のﾃﾞｨｽｸがいっぱいです。\r\n新しいﾃﾞｨｽｸを挿入し、保存しなおして下さい。";
            m.type = platform::ui::MessageType::Warning;
        } else {
            m.text = "DXFﾌｧｲﾙへの保存が終了しました。";
        }
        platform::ui::ShowMessage(m);
    }
    // Clears the job's state, also after a failed Start, so that the same writer can take the next
    // job.
    targetError_ = workError_ = false;
    enabled_ = true;
    nesting_ = 0;
}
