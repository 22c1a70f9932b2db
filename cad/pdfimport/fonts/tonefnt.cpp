/*
 * Turns Type 1 charstring bytes into text, runs that text to build glyph outlines, and places
 * finished outlines in a figure. CharStringToText writes operators and integers separated by
 * spaces; RunType1 reads such text token by token, keeps operands on a stack and draws through the
 * path primitives. These append to the last point list of the outline, so one must exist before
 * drawing starts, as Ctoletter::PrepareOutline arranges. Origin, flex, nesting and side bearing
 * live in members of Ctonefntcom, shared by nested runs, so one object interprets one glyph at a
 * time. Negative results are errors.
 */
#include "cad/pdfimport/fonts/tonefnt.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/figure/figcom.h"
#include "cad/pdfimport/fonts/fontenc.h"
#include "cad/pdfimport/pdf/pdfcontent.h"

namespace {

// Subroutine calls nest at most this deep; deeper calls are a damaged program.
constexpr int kMaxSubrDepth = 10;

// Callers pass __LINE__ themselves, so the recorded line is where the error arose. Returning the
// code lets them report and leave in one statement.
int Fail(int code, int line) {
    comerr_set(code, nullptr, line);
    return code;
}

Cwbflagposlist* LastList(Cfigreggon* outline) {
    const int n = outline->path.GetCount();
    return n > 0 ? outline->path.Sub(n - 1) : nullptr;
}

// Fails with -23 when the outline has no list yet, and with -201 when the list can't take the
// point.
int AddPoint(Cfigreggon* outline, int flag, double x, double y) {
    Cwbflagposlist* list = LastList(outline);
    if (list == nullptr) return Fail(-23, __LINE__);
    if (list->AddPoint(flag, x, y) < 0) return Fail(-201, __LINE__);
    return 0;
}

// Pops n values into v in charstring order (v[0] pushed first).
int PopN(Cstacktbl* stack, int n, double* v) {
    // The last operand is on top of the stack, so filling runs backwards: after "3 4", v[1] gets 4
    // and then v[0] gets 3. On underflow the values already popped are not put back.
    for (int i = n - 1; i >= 0; --i) {
        if (stack->Pop(&v[i]) < 0) return -200;
    }
    return 0;
}

}  // namespace

// ---- Glyph records ----

Ctoletter::Ctoletter() {
    outline.fill.kind = -2;
    outline.fill.colour.SetBlack();
}

// Leaves exactly one empty list, the one AddPoint will write into, and discards any earlier
// drawing and width.
int Ctoletter::PrepareOutline() {
    outline.path.RemoveAll();
    if (outline.path.AddEmpty() < 0) return -201;
    outline.fill.kind = -2;
    outline.fill.colour.SetBlack();
    outline.rect.width = 0.0;
    return 0;
}

// A glyph that drew nothing, such as a space, still holds the empty list from PrepareOutline.
// Removing it gives a list count of zero, which lettertopath tests. If any list has points, all
// lists stay, empty ones included.
void Ctoletter::DropEmptyOutline() {
    for (int i = 0; i < outline.path.GetCount(); ++i) {
        if (outline.path.Sub(i)->GetCount() > 0) return;
    }
    outline.path.RemoveAll();
}

// ---- Path primitives ----

int tonefnt_move(Cfigreggon* outline, Cwbpos* current, double dx, double dy) {
    // The move adds a point with flag 6 to the same list instead of opening a new one; lines use
    // flag 2 and curves flag 4.
    current->Offset(dx, dy);
    return AddPoint(outline, 6, current->x, current->y);
}

int tonefnt_line(Cfigreggon* outline, Cwbpos* current, double dx, double dy) {
    current->Offset(dx, dy);
    return AddPoint(outline, 2, current->x, current->y);
}

int tonefnt_curve(Cfigreggon* outline, Cwbpos* current, double dx1, double dy1, double dx2, double dy2,
                  double dx3, double dy3) {
    const double d[3][2] = {{dx1, dy1}, {dx2, dy2}, {dx3, dy3}};
    // Each offset counts from the point before it, not from the start of the curve. From (100,0),
    // the offsets (10,0), (0,20), (5,5) give (110,0), (110,20), (115,25), and current ends on the
    // last.
    for (const auto& step : d) {
        current->Offset(step[0], step[1]);
        const int r = AddPoint(outline, 4, current->x, current->y);
        if (r < 0) return r;
    }
    return 0;
}

// All points go into the last list of target, so the division of source into lists is not kept.
// Source and target must be different outlines, because the loop rereads the count of the list it
// copies from.
int tonefnt_appendmoved(Cfigreggon* target, const Cfigreggon& source, double dx, double dy) {
    for (int i = 0; i < source.path.GetCount(); ++i) {
        const Cwbflagposlist* list = source.path.Sub(i);
        for (int j = 0; j < list->GetCount(); ++j) {
            Cwbflagposref p = list->At(j);
            const int r = AddPoint(target, p->flag, p->x + dx, p->y + dy);
            if (r < 0) return r;
        }
    }
    return 0;
}

std::string tonefnt_standardname(int code) {
    // Built on the first call and kept. The names are copied into the table because the map is
    // gone once the lambda returns. Code 0 is not looked up and, like codes without a row, gives
    // an empty string.
    static const std::array<std::string, 256> names = [] {
        std::array<std::string, 256> table;
        Cfontencmap map;
        if (map.SetKind(kEncStandard) < 0) return table;
        for (int c = 1; c < 256; ++c) {
            if (const Cfontencrow* row = map.FindGlyph(c)) table[c] = row->name;
        }
        return table;
    }();
    return code >= 0 && code < 256 ? names[code] : std::string();
}

// ---- Charstring bytes to text ----

int CharStringToText(const unsigned char* bytes, int length, Cwstring* out) {
    // Indexed by the command byte; a null entry is rejected as unsupported. Entry 12 is null
    // because that byte introduces a two-byte command and is handled before this table is used.
    static const char* const kOne[32] = {
        nullptr,   "hstem",     nullptr,  "vstem",   "vmoveto", "rlineto", "hlineto",   "vlineto",
        "rrcurveto", "closepath", "callsubr", "return", nullptr,   "hsbw",    "endchar",   nullptr,
        nullptr,   nullptr,     nullptr,  nullptr,   nullptr,   "rmoveto", "hmoveto",   nullptr,
        nullptr,   nullptr,     nullptr,  nullptr,   nullptr,   nullptr,   "vhcurveto", "hvcurveto"};
    auto escapeName = [](int w) -> const char* {
        switch (w) {
        case 0: return "dotsection";
        case 1: return "vstem3";
        case 2: return "hstem3";
        case 6: return "seac";
        case 7: return "sbw";
        case 12: return "div";
        case 16: return "callothersubr";
        case 17: return "pop";
        case 33: return "setcurrentpoint";
        default: return nullptr;
        }
    };
    char number[24];
    // The body advances i, since an item takes one, two or five bytes. On an error, out keeps the
    // text converted so far.
    for (int i = 0; i < length;) {
        const int v = bytes[i++];
        const char* name = nullptr;
        long value = 0;
        bool isNumber = true;
        if (v < 32) {
            isNumber = false;
            if (v == 12) {
                // An escape as the last byte gives -1, which has no name and so ends in the
                // unsupported command error.
                const int w = i < length ? bytes[i++] : -1;
                name = escapeName(w);
                if (name == nullptr) {
                    comerr_set(-23, nullptr, __LINE__);
                    comerr_addint("unsupported command byte", w);
                    return -23;
                }
            } else {
                name = kOne[v];
                if (name == nullptr) {
                    comerr_set(-23, nullptr, __LINE__);
                    comerr_addint("unsupported command byte", v);
                    return -23;
                }
            }
        } else if (v <= 246) {
            // One byte covers -107 to 107: 32 gives -107, 139 gives 0 and 246 gives 107.
            value = v - 139;
        } else if (v <= 254) {
            if (i >= length) return Fail(-23, __LINE__);
            const int w = bytes[i++];
            // Two bytes continue where the single byte ends: 247 0 gives 108, 250 255 gives 1131,
            // 251 0 gives -108 and 254 255 gives -1131.
            value = v <= 250 ? (v - 247) * 256 + w + 108 : -(v - 251) * 256 - w - 108;
        } else {
            if (length - i < 4) return Fail(-23, __LINE__);
            // Byte 255 is followed by a big-endian signed 32-bit integer: FF FF FF FE gives -2.
            // The first byte is made unsigned before the shift, as 24 places could otherwise reach
            // the sign bit of an int.
            const std::uint32_t u = static_cast<std::uint32_t>(bytes[i]) << 24 | bytes[i + 1] << 16 |
                                    bytes[i + 2] << 8 | bytes[i + 3];
            i += 4;
            value = static_cast<std::int32_t>(u);
        }
        if (isNumber) {
            std::snprintf(number, sizeof number, "%ld ", value);
            if (out->Append(number) < 0) return -201;
        } else {
            if (out->Append(name) < 0 || out->Append(" ") < 0) return -201;
        }
    }
    return 0;
}

// ---- Type 1 interpretation ----

int Ctonefntcom::ComposeAccented(Cfigreggon*, int, int, double, double) { return Fail(-23, __LINE__); }

// Runs one part of an accented glyph with its origin at (dx, dy) and a stack of its own. The
// part's own hsbw overwrites the width, so the composite's width is saved and put back, as is the
// origin. m_composing makes a seac inside the part do nothing.
int Ctonefntcom::ExecComponent(const char* text, Cfigreggon* outline, double dx, double dy) {
    const double width = outline->rect.width;
    const Cwbpos origin = m_origin;
    m_origin.Set(dx, dy);
    m_composing = 1;
    Cstacktbl stack;
    Cwbpos current(dx, dy);
    const int r = RunType1(text, outline, &stack, &current);
    m_composing = 0;
    m_origin = origin;
    m_flexCount = -1;
    outline->rect.width = width;
    return r;
}

// A null stack gets a temporary one. A null current marks the start of a glyph and resets flex and
// origin; passing a point continues with the state already held.
int Ctonefntcom::ExecCharString(const char* text, Cfigreggon* outline, Cstacktbl* stack, Cwbpos* current) {
    Cstacktbl ownStack;
    Cwbpos ownPoint;
    if (stack == nullptr) stack = &ownStack;
    if (current == nullptr) {
        // A fresh glyph: no flex or component state carried over.
        m_flexCount = -1;
        m_origin.Set(0.0, 0.0);
        current = &ownPoint;
    }
    return RunType1(text, outline, stack, current);
}

int Ctonefntcom::RunType1(const char* text, Cfigreggon* outline, Cstacktbl* stack, Cwbpos* current) {
    if (text == nullptr) return 0;
    Cpdfcontentread tokens;
    tokens.SetData(reinterpret_cast<const unsigned char*>(text), static_cast<int>(std::strlen(text)));
    // Six is the largest operand count popped at once, by rrcurveto and the stem3 hints; an
    // operator taking more needs a larger array.
    double v[6];
    auto pop = [&](int n) { return PopN(stack, n, v); };
    for (;;) {
        int error = 0, length = 0;
        const char* token = tokens.GetToken(&error, &length);
        if (error == -201) return -201;
        if (token == nullptr || length == 0) return 0;
        // Only integers appear as numbers in the text; fractions come about through div.
        if ((token[0] >= '0' && token[0] <= '9') || token[0] == '-') {
            stack->Push(static_cast<double>(std::strtol(token, nullptr, 10)));
            continue;
        }
        const std::string op(token, static_cast<std::size_t>(length));
        int r = 0;
        if (op == "hsbw") {
            // "50 600 hsbw" sets the width to 600 and starts 50 to the right of the origin. No
            // point is added until a drawing operator follows.
            if (pop(2) < 0) return -200;
            outline->rect.width = v[1];
            m_sbx = v[0];
            current->Set(m_origin.x + v[0], m_origin.y);
        } else if (op == "sbw") {
            if (pop(4) < 0) return -200;
            outline->rect.width = v[2];
            m_sbx = v[0];
            current->Set(m_origin.x + v[0], m_origin.y);
        } else if (op == "rmoveto" || op == "hmoveto" || op == "vmoveto") {
            double dx = 0.0, dy = 0.0;
            if (op == "rmoveto") {
                if (pop(2) < 0) return -200;
                dx = v[0];
                dy = v[1];
            } else {
                if (pop(1) < 0) return -200;
                (op == "hmoveto" ? dx : dy) = v[0];
            }
            if (m_flexCount >= 0) {
                // Inside a flex the moves only give the curve points.
                current->Offset(dx, dy);
                // Counting goes on past seven while storing stops, so the array isn't overrun and
                // a sequence that is too long fails the test for exactly seven.
                if (m_flexCount < 7) m_flex[m_flexCount] = *current;
                ++m_flexCount;
            } else {
                r = tonefnt_move(outline, current, dx, dy);
            }
        } else if (op == "rlineto") {
            if (pop(2) < 0) return -200;
            r = tonefnt_line(outline, current, v[0], v[1]);
        } else if (op == "hlineto") {
            if (pop(1) < 0) return -200;
            r = tonefnt_line(outline, current, v[0], 0.0);
        } else if (op == "vlineto") {
            if (pop(1) < 0) return -200;
            r = tonefnt_line(outline, current, 0.0, v[0]);
        } else if (op == "rrcurveto") {
            if (pop(6) < 0) return -200;
            r = tonefnt_curve(outline, current, v[0], v[1], v[2], v[3], v[4], v[5]);
        } else if (op == "hvcurveto") {
            if (pop(4) < 0) return -200;
            // The curve leaves horizontally and arrives vertically, so two zero offsets are
            // implied. From (0,0), "10 20 30 40 hvcurveto" gives (10,0), (30,30), (30,70);
            // vhcurveto swaps the two directions.
            r = tonefnt_curve(outline, current, v[0], 0.0, v[1], v[2], 0.0, v[3]);
        } else if (op == "vhcurveto") {
            if (pop(4) < 0) return -200;
            r = tonefnt_curve(outline, current, 0.0, v[0], v[1], v[2], v[3], 0.0);
        } else if (op == "closepath" || op == "endchar" || op == "return" || op == "pop" ||
                   op == "dotsection") {
        } else if (op == "hstem" || op == "vstem") {
            // Hints don't affect the outline; their operands are popped so that later operators
            // don't find them.
            if (pop(2) < 0) return -200;
        } else if (op == "hstem3" || op == "vstem3") {
            if (pop(6) < 0) return -200;
        } else if (op == "seac") {
            if (pop(5) < 0) return -200;
            // A component is never accented itself; such a program draws only its base.
            // The accent's origin: adx from the base's, corrected by the difference of the
            // composite's side bearing and the accent's (asb).
            if (!m_composing) {
                // With adx 120, side bearing 60 and asb 40 the accent's origin is at 140. v[3] is
                // the character code of the base and v[4] that of the accent.
                r = ComposeAccented(outline, static_cast<int>(v[3]), static_cast<int>(v[4]), v[1] + m_sbx - v[0],
                                    v[2]);
            }
        } else if (op == "div") {
            if (pop(2) < 0) return -200;
            if (std::fabs(v[1]) < 0.0001) return Fail(-23, __LINE__);
            stack->Push(v[0] / v[1]);
        } else if (op == "callsubr") {
            if (pop(1) < 0) return -200;
            const int n = static_cast<int>(v[0]);
            const Ctosubr* subr = n >= 0 ? m_subrs.SubrAt(n) : nullptr;
            // The entry must also carry the number asked for, so a slot that doesn't hold this
            // subroutine is refused.
            if (subr == nullptr || subr->index != n) return Fail(-23, __LINE__);
            if (m_depth >= kMaxSubrDepth) {
                comerr_set(-23, nullptr, __LINE__);
                comerr_addint("callsubr depth", m_depth + 1);
                return -23;
            }
            ++m_depth;
            // The subroutine shares stack and current point with its caller, so operands and
            // position pass both ways. The depth is lowered before r is checked, which keeps it
            // balanced when the call fails.
            r = RunType1(subr->text.GetStr(), outline, stack, current);
            --m_depth;
        } else if (op == "callothersubr") {
            if (pop(2) < 0) return -200;
            const int other = static_cast<int>(v[1]);
            const int count = static_cast<int>(v[0]);
            // The count is checked before any argument is removed, so the loops below can't run
            // past the bottom of the stack.
            if (count < 0 || count > stack->GetCount()) return Fail(-200, __LINE__);
            if (other == 1) {
                // From here the move operators collect points instead of drawing, until othersubr
                // 0 ends the flex.
                m_flexCount = 0;
            } else if (other == 0 && m_flexCount >= 0) {
                // The end of a flex: its seven points (the reference point first) make
                // two curves; the end point is what the following pops and
                // setcurrentpoint take.
                if (m_flexCount == 7) {
                    for (int i = 1; i < 7 && r == 0; ++i) r = AddPoint(outline, 4, m_flex[i].x, m_flex[i].y);
                    double dropped;
                    for (int i = 0; i < count; ++i) stack->Pop(&dropped);
                    // The position is pushed relative to the origin because setcurrentpoint adds
                    // the origin again. With origin (140,0) and current (300,50), 160 and 50 are
                    // pushed and lead back to (300,50).
                    stack->Push(current->x - m_origin.x);
                    stack->Push(current->y - m_origin.y);
                }
                m_flexCount = -1;
            } else if (other > 3) {
                // Othersubrs 2 and 3 leave their arguments on the stack, and "pop" does nothing,
                // so the arguments serve as results: "5 1 3 callothersubr pop callsubr" calls
                // subroutine 5. Higher numbers have theirs dropped here.
                double dropped;
                for (int i = 0; i < count; ++i) stack->Pop(&dropped);
            }
        } else if (op == "setcurrentpoint") {
            if (pop(2) < 0) return -200;
            current->Set(m_origin.x + v[0], m_origin.y + v[1]);
        } else {
            comerr_set(-23, nullptr, __LINE__);
            comerr_addstr("unsupported command", op.c_str());
            return -23;
        }
        // Points added before the error stay in the outline.
        if (r < 0) return r;
    }
}

// ---- Placing a glyph ----

int Ctonefntcom::lettertopath(const Ctoletter* letter, Cfigreggon* figure, double x, double y, double size,
                              double angle, double hscale) const {
    // A null letter draws the default glyph. An empty outline clears the figure and succeeds,
    // whereas otherwise new lists are added after those the figure already has.
    if (letter == nullptr) letter = &m_default;
    if (letter->outline.path.GetCount() == 0) {
        figure->Clear();
        return 0;
    }
    figure->pen.visible = 0;
    figure->pen.width = 0.0;
    const double a = m_matrix.a;
    // A matrix with a = 0.001 gives 1000 units per em, which is also the fallback when a is close
    // to zero. At size 12 one unit then becomes 0.012.
    const double unitsPerEm = std::fabs(a) < 0.0001 ? 1000.0 : 1.0 / a;
    const double sy = size / unitsPerEm;
    const double sx = sy * hscale;
    // Heights are measured from the top of the font box, so y is where that top lands: with a
    // scale of 0.012, a point 200 units below it comes out at y - 2.4 when not turned.
    const double top = m_bbox.y + m_bbox.height;
    // Whole turns reduce to exactly zero, so an angle of 720 skips the rotation below.
    const double turn = std::fmod(angle, 360.0);
    for (int i = 0; i < letter->outline.path.GetCount(); ++i) {
        if (figure->path.AddEmpty() < 0) return Fail(-201, __LINE__);
        Cwbflagposlist* target = figure->path.Sub(figure->path.GetCount() - 1);
        const Cwbflagposlist* source = letter->outline.path.Sub(i);
        for (int j = 0; j < source->GetCount(); ++j) {
            Cwbflagposref p = source->At(j);
            double px = p->x * sx;
            double py = (p->y - top) * sy;
            // Turning happens after scaling and before x and y are added, so the glyph turns about
            // its placing point and hscale stretches it along its own horizontal.
            if (turn != 0.0) fig_rotatepoint(px, py, 0.0, 0.0, turn, &px, &py);
            if (target->AddPoint(p->flag, px + x, py + y) < 0) return Fail(-201, __LINE__);
        }
    }
    return 0;
}
