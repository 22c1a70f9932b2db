// The layout half of CQoVFont: parameters, runs, alignment, anchoring and the areas.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "cad/kernel/font/qo_vfont.h"
#include "cad/kernel/util/locale_helper.h"
#include "platform/text/codepage.h"
#include "platform/win/locale/locale.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr unsigned kEsc = 27;
// Nested groups deeper than this are read as plain text: each level recurses.
constexpr int kMaxNestLevel = 16;

// The diameter and plus-minus signs of ESC @ and ESC ^, in Shift-JIS and in UTF-16.
const char kSjisDiameter[] = "\x83\xD3";
const char kSjisPlusMinus[] = "\x81\x7D";
const std::uint8_t kWideDiameter[] = {0xC6, 0x03, 0, 0};
const std::uint8_t kWidePlusMinus[] = {0xB1, 0x00, 0, 0};

// The first byte of a double-byte character of the text's code page. CP932's 0x81-0x9F
// and 0xE0-0xFC: with bit 5 flipped they are the one range 0xA1-0xDC, one comparison for
// every character a text's area walks.
bool IsLeadByte(int codePage, unsigned b) {
    if (codePage == 932) return (b ^ 0x20u) - 0xA1u <= 0xDCu - 0xA1u;
    return b >= 0x80 && b <= 0xFF && platform::win::locale::IsLeadByteOf(codePage, static_cast<unsigned char>(b));
}

double Rad(double deg) {
    return deg * kPi / 180.0;
}

// The shift that puts the block's anchor (Hbase, Vbase) on Base.
DPoint AnchorShift(const CQoVFont::VfParam& p, const DRect& block) {
    double ox = 0.0, oy = 0.0;
    switch (p.Hbase) {
        case 0: ox = p.Base.x - block.Min.x; break;
        case 1: ox = p.Base.x - (block.Min.x + block.Max.x) / 2.0; break;
        case 2: ox = p.Base.x - block.Max.x; break;
        default: break;
    }
    switch (p.Vbase) {
        case 0: oy = p.Base.y - block.Min.y; break;
        case 1: oy = p.Base.y - (block.Min.y + block.Max.y) / 2.0; break;
        case 2: oy = p.Base.y - block.Max.y; break;
        default: break;
    }
    return {ox, oy};
}

}  // namespace

// The text being read: bytes, or 16-bit units behind the mark 0xFEFF.
struct CQoVFont::Cursor {
    const char* text = nullptr;
    bool wide = false;
    int codePage = 932;  // of a narrow text
    std::size_t i = 0;

    unsigned At(std::size_t k) const {
        if (!wide) return static_cast<unsigned char>(text[k]);
        const auto* p = reinterpret_cast<const unsigned char*>(text) + 2 * k;
        return p[0] | (p[1] << 8);
    }
    unsigned Peek() const { return At(i); }
    const char* Ptr(std::size_t k) const { return text + (wide ? 2 * k : k); }
};

CQoVFont::CQoVFont(const CQoVFont& other) : CObject(), m_bMapped(Mapping()) {
    *this = other;
}

CQoVFont& CQoVFont::operator=(const CQoVFont& other) {
    if (this == &other) return *this;
    ClearFonts();
    m_pParam = other.m_pParam;
    m_fittedParam = other.m_fittedParam;
    if (other.m_pParam == &other.m_fittedParam) m_pParam = &m_fittedParam;
    m_dScale = other.m_dScale;
    m_rcArea = other.m_rcArea;
    m_ptOrigin = other.m_ptOrigin;
    m_dCellX = other.m_dCellX;
    m_dCellY = other.m_dCellY;
    m_dRunX = other.m_dRunX;
    m_dRunY = other.m_dRunY;
    m_dSin = other.m_dSin;
    m_dCos = other.m_dCos;
    m_dSlant = other.m_dSlant;
    m_runs = other.m_runs;
    m_elems = other.m_elems;
    // Own fonts from the LOGFONTs; runs point at this object's handles and elements.
    for (const VFLOGFONT& f : other.m_fonts) m_fonts.push_back({f.LogFont, CreateFontIndirectA(&f.LogFont)});
    for (VlData& r : m_runs) {
        if (r.hFont) {
            for (std::size_t k = 0; k < other.m_fonts.size(); ++k)
                if (other.m_fonts[k].hFont == r.hFont) r.hFont = m_fonts[k].hFont;
        }
        if (r.pElem) r.pElem = m_elems.data() + (r.pElem - other.m_elems.data());
    }
    return *this;
}

void CQoVFont::ClearFonts() {
    for (VFLOGFONT& f : m_fonts)
        if (f.hFont) DeleteObject(f.hFont);
    m_fonts.clear();
}

int CQoVFont::GetVlData(int index, VlData* out) const {
    if (index < 0 || index >= GetVlCount() || !out) return 0;
    *out = m_runs[index];
    return 1;
}

int CQoVFont::GetVfData(int index, DtElement* out) const {
    if (index < 0 || index >= GetVfCount() || !out) return 0;
    *out = m_elems[index];
    return 1;
}

void CQoVFont::ModifyParameter(const VfParam* param, double scale) {
    m_runs.clear();
    m_elems.clear();
    // Stroke texts, most of a drawing's, never hold fonts.
    if (!m_fonts.empty()) ClearFonts();
    m_pParam = param;
    if (param->Slope == 0.0) {
        // Most texts stand level: the sine of +0 or -0 is itself, exactly.
        m_dSin = Rad(param->Slope);
        m_dCos = 1.0;
    } else {
        m_dSin = std::sin(Rad(param->Slope));
        m_dCos = std::cos(Rad(param->Slope));
    }
    m_dSlant = param->Slant != 0.0 ? std::tan(Rad(90.0 - param->Slant)) : 1.0;
    m_dCellX = param->Width > 0.0 ? param->Width / kVfdCell : 1.0;
    m_dCellY = param->Height > 0.0 ? param->Height / kVfdCell : 1.0;
    m_dRunX = m_dRunY = 1.0;
    m_ptOrigin = {0.0, 0.0};
    const double larger = std::max(param->Width, param->Height);
    m_dScale = scale != 0.0 ? scale : (larger > 0.0 ? 64.0 / larger : 1.0);
    m_nIgnoredGroups = 0;
}

int CQoVFont::TextCodePage(const VfParam& p) {
    return p.CodePage > 0 ? static_cast<int>(p.CodePage) : CQoLocaleHelper::GetCurrentCP();
}

std::u16string CQoVFont::RunChars(const VlData& run, int codePage, std::vector<std::uint8_t>* lengths) {
    std::u16string chars;
    if (run.nUnits <= 0) {
        if (lengths) lengths->clear();
        return chars;
    }
    if (run.Flags & kRunWide) {
        const auto* b = reinterpret_cast<const unsigned char*>(run.pText);
        for (int k = 0; k < run.nUnits; ++k) chars.push_back(static_cast<char16_t>(b[2 * k] | (b[2 * k + 1] << 8)));
        if (lengths) lengths->assign(chars.size(), 1);
        return chars;
    }
    const std::string_view bytes(run.pText, static_cast<std::size_t>(run.nUnits));
    // A code page this platform cannot read is read as the system's.
    if (!platform::text::DecodeCodePage(codePage, bytes, false, &chars, lengths))
        platform::text::DecodeCodePage(932, bytes, false, &chars, lengths);
    return chars;
}

bool CQoVFont::HoldsGdtSymbols(const char* text) {
    const auto* b = reinterpret_cast<const unsigned char*>(text);
    if (b[0] != 0xFF || b[1] != 0xFE) return false;
    for (std::size_t k = 2;; k += 2) {
        const unsigned unit = b[k] | (b[k + 1] << 8);
        if (unit == 0) return false;
        if (unit >= 0xE042 && unit <= 0xE06F) return true;
    }
}

int CQoVFont::MakeData(const VfParam* param, double scale, int outlines) {
    m_rcArea = DRect{};
    if (!param || !param->String) return 0;
    CQoLocaleHelper locale(static_cast<int>(param->CodePage));
    // GD&T symbols stand in cells of their own width: a UTF-16 text that holds them is
    // laid out fitted, character by character.
    if ((param->Flags & kFitted) == 0 && HoldsGdtSymbols(param->String)) {
        m_fittedParam = *param;
        m_fittedParam.Flags |= kFitted;
        param = &m_fittedParam;
    }
    ModifyParameter(param, scale);
    const bool vertical = (param->Flags & kVertical) != 0;

    Cursor c;
    c.text = param->String;
    c.codePage = TextCodePage(*param);
    int subline = 0;
    Analyze(c, 0, &subline, 0, DPoint{0.0, 0.0}, 1.0);
    if (m_runs.empty()) return 0;

    if (vertical) {
        for (VlData& r : m_runs) {
            const double x = r.Pos.x;
            r.Pos.x = r.Pos.y - r.Height;
            r.Pos.y = -x;
            const double width = r.Width;
            r.Width = r.Height;
            r.Height = width;
            r.dAdvance = r.Width;
        }
        // Each run centred across its line (its column).
        std::vector<double> lineWidth(static_cast<std::size_t>(GetLineCount()), 0.0);
        for (const VlData& r : m_runs) lineWidth[r.nLine] = std::max(lineWidth[r.nLine], r.dAdvance);
        for (VlData& r : m_runs) r.Pos.x -= (lineWidth[r.nLine] - r.dAdvance) / 2.0;
    }

    DRect block;
    GetLineArea(-1, &block, 0);
    if (param->Hline == 1 || param->Hline == 2) {
        const double part = param->Hline == 1 ? 0.5 : 1.0;
        // Each line's extent in one pass, then its shift.
        const std::size_t lines = static_cast<std::size_t>(GetLineCount());
        std::vector<DRect> own(lines, DRect{{1e300, 1e300}, {-1e300, -1e300}});
        for (const VlData& r : m_runs) {
            DRect& o = own[r.nLine];
            o.Min.x = std::min(o.Min.x, r.Pos.x);
            o.Max.x = std::max(o.Max.x, r.Pos.x + r.dAdvance);
            o.Min.y = std::min(o.Min.y, r.Pos.y - r.Height);
            o.Max.y = std::max(o.Max.y, r.Pos.y);
        }
        for (VlData& r : m_runs) {
            const DRect& o = own[r.nLine];
            if (vertical) r.Pos.y -= part * ((block.Max.y - block.Min.y) - (o.Max.y - o.Min.y));
            else r.Pos.x += part * ((block.Max.x - block.Min.x) - (o.Max.x - o.Min.x));
        }
        GetLineArea(-1, &block, 0);
    }

    const DPoint shift = AnchorShift(*param, block);
    double ox = shift.x, oy = shift.y;
    if (!vertical) {
        if (param->Vbase == 0) oy += param->LineSpace;
        if (param->Vbase == 2) oy -= param->LineSpace;
    } else {
        if (param->Hbase == 0) ox += param->LineSpace;
        if (param->Hbase == 2) ox -= param->LineSpace;
        if ((param->Flags & kRefAngle) && param->Hbase != 0) {
            const double d = Rad(param->Slope - param->RefAngle);
            const double w = block.Max.x - block.Min.x;
            oy += std::sin(d) * param->Hbase / 2.0 * w;
            ox += (1.0 - std::cos(d)) * param->Hbase / 2.0 * w;
        }
    }
    for (VlData& r : m_runs) r.Pos.x += ox, r.Pos.y += oy;

    GetLineArea(-1, &m_rcArea, 1);
    ModifyRect();
    if (param->Flags & kLayoutOnly) return 1;
    return MakeGlyphs(outlines) ? 1 : 0;
}

void CQoVFont::ModifyRect() {
    const bool verticalFont = (m_pParam->Flags & kVertical) && (m_pParam->Style & kVerticalFont);
    for (std::size_t k = 0; k < m_runs.size(); ++k) {
        VlData& r = m_runs[k];
        double left = r.Pos.x, right = r.Pos.x + r.dAdvance;
        double top = r.Pos.y, bottom = r.Pos.y - r.Height;
        double inkRight = right;
        if (!(r.Flags & kRunLineEnd) && !(m_pParam->Flags & kVertical)) inkRight = std::max(left, right - r.Space);
        if ((r.Flags & kRunGdt) && (r.Flags & 0x300) == 0x300 && r.nFrameFrom >= 0 &&
            r.nFrameFrom < static_cast<int>(k)) {
            // A frame separator spans from the run that opens the frame to itself.
            const VlData& from = m_runs[r.nFrameFrom];
            left = from.Pos.x;
            right = inkRight = r.Pos.x;
            top = from.Pos.y + m_pParam->LineSpace / 2.0;
            bottom = from.Pos.y - from.Height - m_pParam->LineSpace / 2.0;
        }
        const DPoint cell[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
        const DPoint ink[4] = {{left, top}, {inkRight, top}, {inkRight, bottom}, {left, bottom}};
        for (int i = 0; i < 4; ++i) {
            DPoint a = cell[i], b = ink[i];
            Turn(&a);
            Turn(&b);
            r.ptCell[i] = a;
            r.ptInk[i] = b;
        }
        DPoint origin = r.Pos;
        Turn(&origin);
        r.ptOrigin = origin;
        r.nTextAlign = verticalFont ? 8 : 0;
        r.dExtra = r.Space;
    }
}

void CQoVFont::AnalyzeAddVlData(VlData& run, bool lastOfLine) {
    if (run.nUnits == 0 && run.nChars == 0) return;
    const unsigned cls = run.Flags & kRunClass;
    if (cls == 3) {
        run.dAdvance = run.Space * run.nChars + run.Width * run.nUnits;
    } else {
        // By characters: a narrow text's full-width character is two bytes, a UTF-16 one a
        // single unit, and both take the full width.
        run.dAdvance = (run.Width + run.Space) * run.nChars;
    }
    if (lastOfLine) {
        run.Flags |= kRunLineEnd;
        run.dAdvance -= run.Space;
    }
    m_runs.push_back(run);
    if ((m_pParam->FaceName && *m_pParam->FaceName) || (run.Flags & kRunGdt)) MakeTrueTypeRun(m_runs.back());
    run = VlData{};
}

DPoint CQoVFont::Analyze(Cursor& c, int line, int* subline, int level, DPoint pos, double k) {
    const VfParam& p = *m_pParam;
    if (level == 0 && !c.wide && c.i == 0 && static_cast<unsigned char>(c.text[0]) == 0xFF &&
        static_cast<unsigned char>(c.text[1]) == 0xFE) {
        c.wide = true;
        c.i = 1;
    }
    const bool vertical = (p.Flags & kVertical) != 0;
    const bool face = p.FaceName && *p.FaceName;
    const bool fitted = face && (p.Flags & kFitted);
    const bool proportional = fitted && (p.Style & kVariablePitch) && !vertical;
    const bool perChar = !face || vertical || (fitted && !(p.Style & kVariablePitch));
    const bool japanese = p.CodePage == 932 || (p.CodePage == 0 && CQoLocaleHelper::GetCurrentCP() == 932);
    const double w = k * (vertical ? p.Height : p.Width);
    const double h = k * (vertical ? p.Width : p.Height);
    const double s = k * p.Space;
    const double g = (level > 0 && (p.Flags & kHalfNest)) ? 0.0 : k * p.LineSpace;
    const double fullW = ((p.Flags & kNormalWidth) || proportional) ? w : 2.0 * w;
    const double fullS = (!(p.Flags & kNormalWidth) && !(p.Flags & kNormalSpace)) ? 2.0 * s : s;
    const double nest = (p.Flags & kHalfNest) ? 0.5 : p.Height / (p.Height + p.LineSpace) * 0.5;

    DPoint at = pos;
    DPoint rightmost = pos;
    VlData run{};
    int* lineCounter = level > 0 ? subline : nullptr;
    int curLine = line;

    auto open = [&]() { return run.nUnits > 0 || run.nChars > 0; };
    auto close = [&](bool last) {
        if (!open()) return;
        AnalyzeAddVlData(run, last);
        const VlData& r = m_runs.back();
        at.x = r.Pos.x + r.dAdvance + (last ? r.Space : 0.0);
        rightmost.x = std::max(rightmost.x, r.Pos.x + r.dAdvance);
    };
    auto start = [&](std::uint32_t flags, double width, double space, const char* text) {
        run = VlData{};
        run.nLine = curLine;
        run.nSubLine = level > 0 ? *subline : 0;
        run.nLevel = level;
        run.Flags = flags | (level > 0 ? kRunNested : 0) | (c.wide ? kRunWide : 0);
        run.Pos = at;
        run.Width = width;
        run.Height = h;
        run.Space = space;
        run.LineSpace = g;
        run.pText = text;
        run.nFrameFrom = -1;
    };
    // The previous line's bottom and top, for the measured line pitch.
    auto lineEdge = [&](bool bottom) {
        double edge = bottom ? std::numeric_limits<double>::max() : -std::numeric_limits<double>::max();
        bool any = false;
        // The line's runs stand at the end of the list (behind them only its groups).
        for (auto it = m_runs.rbegin(); it != m_runs.rend(); ++it) {
            const VlData& r = *it;
            if (r.nLine != curLine) break;
            if (r.nLevel != level || (level > 0 && r.nSubLine != *subline)) continue;
            edge = bottom ? std::min(edge, r.Pos.y - r.Height) : std::max(edge, r.Pos.y);
            any = true;
        }
        if (!any) edge = bottom ? at.y - h : at.y;
        return edge;
    };
    auto newLine = [&](bool below) {
        close(true);
        at.x = pos.x;
        const bool measured = !(p.Flags & kFixedPitch) || vertical;
        if (below) at.y = measured ? lineEdge(true) - g : at.y - (g + h);
        else at.y = measured ? lineEdge(false) + g + h : at.y + h + g;
        if (lineCounter) ++*lineCounter;
        else ++curLine;
    };
    auto special = [&](std::uint32_t flags, double width, double space, const char* text, int units, bool wide) {
        close(false);
        start(flags, width, space, text);
        if (wide) run.Flags |= kRunWide;
        else run.Flags &= ~kRunWide;
        run.nUnits = units;
        run.nChars = 1;
        close(false);
    };

    for (;;) {
        const unsigned ch = c.Peek();
        if (ch == 0) break;
        if (!c.wide && IsLeadByte(c.codePage, ch)) {
            if (c.At(c.i + 1) == 0) break;  // a lead byte without its trail byte ends the text
            const bool space = japanese && ch == 0x81 && c.At(c.i + 1) == 0x40;
            const std::uint32_t cls = proportional ? 3 : 2;
            if (!open() || perChar || (run.Flags & kRunClass) != cls || (run.Flags & (0x300 | kRunSpecial | kRunGdt)) ||
                (space && !proportional))
                close(false), start(cls | (space ? kRunFullSpace : 0), fullW, fullS, c.Ptr(c.i));
            run.nUnits += 2;
            run.nChars += 1;
            c.i += 2;
            continue;
        }
        if (ch == kEsc) {
            const unsigned e = c.At(c.i + 1);
            if (e == 0) {
                ++c.i;
                continue;
            }
            c.i += 2;
            if (e == '_' || e == '~') {
                newLine(e == '_');
            } else if (e == '[') {
                if (level + 1 > kMaxNestLevel) {
                    ++m_nIgnoredGroups;
                    continue;
                }
                close(false);
                int inner = 0;
                const std::size_t before = m_runs.size();
                const DPoint end = Analyze(c, curLine, &inner, level + 1, at, k * nest);
                at.x = m_runs.size() > before ? end.x : at.x;
                rightmost.x = std::max(rightmost.x, at.x);
            } else if (e == ']') {
                if (m_nIgnoredGroups > 0) {
                    --m_nIgnoredGroups;
                    continue;
                }
                if (level > 0) {
                    close(true);
                    return rightmost;
                }
            } else if (e == '@' || e == '^') {
                const bool dia = e == '@';
                if (!c.wide && japanese)
                    special(kRunSpecial | 2, fullW, fullS, dia ? kSjisDiameter : kSjisPlusMinus, 2, false);
                else
                    special(kRunSpecial | 2, fullW, fullS,
                            reinterpret_cast<const char*>(dia ? kWideDiameter : kWidePlusMinus), 1, true);
            } else {
                special(kRunSpecial, w, s, c.Ptr(c.i - 1), 1, c.wide);
            }
            continue;
        }
        if (c.wide && ch >= 0xE041 && ch <= 0xE0FE) {
            // A GD&T symbol: one run, letters with their own widths and extra spacing.
            close(false);
            const bool variable = (p.Style & kVariablePitch) != 0;
            double width = variable ? h : 1.6 * h;
            double space = fullS;
            std::uint32_t flags = proportional ? 3 : 2;
            if (ch <= 0xE05A) {
                const char letter = static_cast<char>('a' + (ch - 0xE041));
                if (std::strchr("bcdghku", letter)) width *= 1.4;
                else if (std::strchr("vw", letter)) width *= 1.8;
                else if (std::strchr("tyz", letter)) width *= 2.0;
                flags |= kRunGdt;
                const bool lineStart = m_runs.empty() || m_runs.back().nLine != curLine ||
                                       (m_runs.back().Flags & kRunLineEnd);
                if (lineStart) flags |= kRunLineEnd;
                space += lineStart ? h / 2.0 : h / 4.0;
            }
            start(flags & ~kRunLineEnd, width, space, c.Ptr(c.i));
            run.nUnits = 1;
            run.nChars = 1;
            ++c.i;
            close(false);
            // On a symbol, the flag marks the start of the line, not its end.
            if (flags & kRunLineEnd) m_runs.back().Flags |= kRunLineEnd;
            continue;
        }
        if (c.wide && ch == 0xE0FF) {
            close(false);
            ++c.i;
            const bool sameLine = !m_runs.empty() && m_runs.back().nLine == curLine &&
                                  !(m_runs.back().Flags & kRunLineEnd && !(m_runs.back().Flags & kRunGdt)) &&
                                  at.x != pos.x;
            if (!sameLine) continue;
            double shift = w / 4.0 + ((p.Style & kItalic) ? 0.3 * p.Height * k : 0.0);
            start(kRunGdt, w / 4.0, 0.0, c.Ptr(c.i - 1));
            run.Flags = kRunGdt;
            run.Pos.x += shift;
            run.nUnits = 1;
            run.nChars = 1;
            // Linked to the nearest earlier separator of its line, else to its first run.
            int from = -1;
            for (int j = static_cast<int>(m_runs.size()) - 1; j >= 0; --j) {
                const VlData& o = m_runs[j];
                if (o.nLine != curLine) break;
                if (o.nChars == 0) continue;
                from = j;
                if ((o.Flags & kRunGdt) && (o.Flags & 0x300) == 0x300) break;
            }
            run.Flags |= 0x300;
            run.nFrameFrom = from;
            AnalyzeAddVlData(run, false);
            at.x = m_runs.back().Pos.x + m_runs.back().dAdvance;
            rightmost.x = std::max(rightmost.x, at.x);
            continue;
        }
        // Half-width and full-width single characters.
        bool full = false, space = false;
        if (c.wide) {
            if (ch == 0x3000) {
                space = true;
                full = japanese;
            } else if (ch == 0x20) {
                space = true;
            } else if (ch <= 0x20FF || (ch >= 0xFF61 && ch <= 0xFF91)) {
                full = false;
            } else {
                full = true;
            }
        } else {
            space = ch == 0x20;
        }
        const std::uint32_t cls = proportional ? 3 : (full ? 2 : 1);
        const std::uint32_t spaceFlag = space ? (full ? kRunFullSpace : kRunHalfSpace) : 0;
        if (!open() || perChar || (space && !proportional) || (run.Flags & (0x300 | kRunGdt)) ||
            (run.Flags & kRunClass) != cls || (full && (run.Flags & kRunSpecial)))
            close(false), start(cls | spaceFlag, full ? fullW : w, full ? fullS : s, c.Ptr(c.i));
        run.nUnits += 1;
        run.nChars += 1;
        ++c.i;
    }
    close(true);
    return rightmost;
}

int CQoVFont::GetLineCount() const {
    if (m_runs.empty()) return -1;
    int top = -1;
    for (const VlData& r : m_runs) top = std::max(top, r.nLine);
    return top + 1;
}

int CQoVFont::GetLineArea(int line, DRect* area, int withMargin) const {
    if (!area || !m_pParam) return 0;
    bool any = false;
    DRect box{};
    for (const VlData& r : m_runs) {
        if (line >= 0 && r.nLine != line) continue;
        const DRect cell{{r.Pos.x, r.Pos.y - r.Height}, {r.Pos.x + r.dAdvance, r.Pos.y}};
        if (!any) box = cell;
        box.Min.x = std::min(box.Min.x, cell.Min.x);
        box.Min.y = std::min(box.Min.y, cell.Min.y);
        box.Max.x = std::max(box.Max.x, cell.Max.x);
        box.Max.y = std::max(box.Max.y, cell.Max.y);
        any = true;
    }
    if (!any) return 0;
    const VfParam& p = *m_pParam;
    const bool vertical = (p.Flags & kVertical) != 0;
    if (vertical && !(p.Style & kVerticalFont) && (p.Flags & kFixedPitch) && (p.Flags & kHalfNest) &&
        !(p.Flags & kNormalWidth) && GetLineCount() == 1 && !m_runs.empty() && m_runs[0].dAdvance == p.Width) {
        box.Min.x -= p.Width / 2.0;
        box.Max.x += p.Width / 2.0;
    }
    if (withMargin && line == -1) {
        if (!vertical) {
            if (p.Vbase == 0) box.Min.y -= p.LineSpace;
            if (p.Vbase == 2) box.Max.y += p.LineSpace;
        } else {
            if (p.Hbase == 0) box.Min.x -= p.LineSpace;
            if (p.Hbase == 2) box.Max.x += p.LineSpace;
        }
    }
    *area = box;
    return 1;
}

int CQoVFont::GetLineArea(int line, DPoint corners[4], int withMargin) const {
    DRect r;
    if (!corners || !GetLineArea(line, &r, withMargin)) return 0;
    const DPoint c[4] = {{r.Min.x, r.Max.y}, {r.Max.x, r.Max.y}, {r.Max.x, r.Min.y}, {r.Min.x, r.Min.y}};
    for (int i = 0; i < 4; ++i) {
        corners[i] = c[i];
        Turn(&corners[i]);
    }
    return 1;
}

int CQoVFont::GetLineSize(int line, DPoint* size) const {
    DRect r;
    if (!size || !GetLineArea(line, &r, 0)) return 0;
    *size = {r.Max.x - r.Min.x, r.Max.y - r.Min.y};
    return 1;
}

int CQoVFont::GetArea(DRect* area, double* angle) const {
    if (m_runs.empty() || !m_pParam) return 0;
    if (area) *area = m_rcArea;
    if (angle) *angle = m_pParam->Slope;
    return 1;
}

int CQoVFont::GetArea(DPoint corners[4]) const {
    if (m_runs.empty() || !m_pParam || !corners) return 0;
    AreaCorners(corners);
    return 1;
}

void CQoVFont::AreaCorners(DPoint corners[4]) const {
    const DRect& r = m_rcArea;
    const DPoint c[4] = {{r.Min.x, r.Max.y}, {r.Max.x, r.Max.y}, {r.Max.x, r.Min.y}, {r.Min.x, r.Min.y}};
    // Level texts, most of a drawing's, are not turned: asked once, not per corner.
    const bool level = m_pParam->Slope == 0.0;
    for (int i = 0; i < 4; ++i) {
        corners[i] = c[i];
        if (!level) Turn(&corners[i]);
    }
}

int CQoVFont::MakeArea(const VfParam* param, double scale, DPoint corners[4]) {
    if (!corners) return 0;
    const int measured = MeasureOneLine(param, scale, corners);
    if (measured >= 0) return measured;
    if (MakeData(param, scale, 0) == 0) return 0;
    return GetArea(corners);
}

// Segment maps measure every text of a drawing, and most are one line of stroke-font
// characters: those are measured here with the arithmetic of Analyze, MakeData and
// GetLineArea for that case, in the same order, so that the area is the same to the bit,
// without building a run per character.
int CQoVFont::MeasureOneLine(const VfParam* param, double scale, DPoint corners[4]) {
    if (!param || !param->String || !(param->Flags & kLayoutOnly) || (param->Flags & kVertical) ||
        (param->FaceName && *param->FaceName) || param->Hline == 1 || param->Hline == 2)
        return -1;
    const VfParam& p = *param;
    const auto* text = reinterpret_cast<const unsigned char*>(p.String);
    if (text[0] == 0xFF && text[1] == 0xFE) return -1;
    const int codePage = TextCodePage(p);
    // Level 0 of Analyze: one run per character, all on the line at y = 0.
    const double k = 1.0;
    const double w = k * p.Width;
    const double h = k * p.Height;
    const double s = k * p.Space;
    const double y = 0.0;
    // The advance of a run and of the line's last, which loses its spacing, for half-width
    // characters (for full-width ones below).
    const double half = w + s;
    const double halfLast = half - s;
    // Half-width characters alone, as most texts are: every run but the last advances by
    // half and the last by halfLast, neither below 0, so the runs stand in order, and as
    // rounding keeps order, the line's extremes are the first run's left edge and the
    // greater right edge of the last two runs, before the shift and after it. The line is
    // summed once and no run is kept. Any other text, or edges that are not finite, take
    // the walk below.
    if (half >= 0.0 && halfLast >= 0.0 && text[0] != 0) {
        // The left edges of the last run, of the one before it and of one after it.
        double at = 0.0, before = 0.0, next = 0.0;
        std::size_t n = 0;
        bool single = true;
        for (unsigned b = text[0];; b = text[++n]) {
            // Printable ASCII, most of every text, is told by one comparison.
            if (b - 0x20u >= 0x60u) {
                if (b == 0) break;
                if (b == kEsc) return -1;
                if (IsLeadByte(codePage, b)) {
                    single = false;
                    break;
                }
            }
            before = at;
            at = next;
            next = at + half;
        }
        const double right = at + halfLast;
        const DPoint shift = single ? AnchorShift(p, DRect{{0.0, y - h}, {right, y}}) : DPoint{};
        if (single && std::isfinite(right) && std::isfinite(shift.x)) {
            const double ox = shift.x;
            double oy = shift.y;
            if (p.Vbase == 0) oy += p.LineSpace;
            if (p.Vbase == 2) oy -= p.LineSpace;
            const double last = (at + ox) + halfLast;
            const double to = n > 1 ? std::max((before + ox) + half, last) : last;
            const double py = y + oy;
            DRect area{{0.0 + ox, py - h}, {to, py}};
            if (p.Vbase == 0) area.Min.y -= p.LineSpace;
            if (p.Vbase == 2) area.Max.y += p.LineSpace;
            ModifyParameter(param, scale);
            m_rcArea = area;
            AreaCorners(corners);
            return 1;
        }
    }
    const double fullW = (p.Flags & kNormalWidth) ? w : 2.0 * w;
    const double fullS = (!(p.Flags & kNormalWidth) && !(p.Flags & kNormalSpace)) ? 2.0 * s : s;
    const double full = fullW + fullS, fullLast = full - fullS;
    // Every cell spans y - h to y: GetLineArea's union differs in x alone. The first run
    // sets it, as std::min and std::max of a value with itself give that value.
    struct Span {
        double from = 0.0, to = 0.0;
        void First(double left, double right) { from = left, to = right; }
        void Add(double left, double right) {
            from = std::min(from, left);
            to = std::max(to, right);
        }
    };
    // Calls visit(x, advance, x + advance) per run, up to the end or an escape (false),
    // which needs the full layout.
    const auto walk = [&](auto&& visit) {
        unsigned b = text[0];
        if (b == 0 || (IsLeadByte(codePage, b) && text[1] == 0)) return true;
        double at = 0.0;
        for (std::size_t i = 0;;) {
            if (b == kEsc) return false;
            const bool wide = IsLeadByte(codePage, b);
            i += wide ? 2 : 1;
            b = text[i];
            // The text ends here, or with a lead byte whose trail byte is the terminator.
            const bool last = b == 0 || (IsLeadByte(codePage, b) && text[i + 1] == 0);
            const double advance = last ? (wide ? fullLast : halfLast) : (wide ? full : half);
            const double right = at + advance;
            visit(at, advance, right);
            if (last) return true;
            // Analyze adds 0 too, which only turns -0 into +0: this sum is never -0, as at
            // starts at +0 and so never holds -0.
            at = right;
        }
    };
    // The runs of a short text are kept for the second pass; a longer one is walked again.
    constexpr std::size_t kKept = 64;
    double keptX[kKept], keptAdvance[kKept];
    std::size_t runs = 0;
    Span line;
    const bool measurable = walk([&](double x, double advance, double right) {
        if (runs == 0) line.First(x, right);
        line.Add(x, right);
        if (runs < kKept) keptX[runs] = x, keptAdvance[runs] = advance;
        ++runs;
    });
    if (!measurable) return -1;

    m_rcArea = DRect{};
    ModifyParameter(param, scale);
    if (runs == 0) return 0;
    const DPoint shift = AnchorShift(p, DRect{{line.from, y - h}, {line.to, y}});
    const double ox = shift.x;
    double oy = shift.y;
    if (p.Vbase == 0) oy += p.LineSpace;
    if (p.Vbase == 2) oy -= p.LineSpace;
    Span placed;
    placed.First(keptX[0] + ox, keptX[0] + ox + keptAdvance[0]);
    if (runs <= kKept) {
        for (std::size_t r = 1; r < runs; ++r) {
            const double px = keptX[r] + ox;
            placed.Add(px, px + keptAdvance[r]);
        }
    } else {
        walk([&](double x, double advance, double) {
            const double px = x + ox;
            placed.Add(px, px + advance);
        });
    }
    const double py = y + oy;
    DRect area{{placed.from, py - h}, {placed.to, py}};
    if (p.Vbase == 0) area.Min.y -= p.LineSpace;
    if (p.Vbase == 2) area.Max.y += p.LineSpace;
    m_rcArea = area;
    AreaCorners(corners);
    return 1;
}

int CQoVFont::GetArea(const VfParam* p, DPoint corners[4]) {
    if (!p || !p->String || !corners) return 0;
    const auto* s = reinterpret_cast<const unsigned char*>(p->String);
    const bool wide = s[0] == 0xFF && s[1] == 0xFE;
    const int codePage = TextCodePage(*p);
    // Per line: half-width units, characters, and whether it holds full-width ones.
    struct Line {
        double units = 0.0;
        int chars = 0;
        bool full = false;
    };
    std::vector<Line> lines(1);
    int nest = 0;
    std::size_t i = wide ? 1 : 0;
    auto unit = [&](std::size_t k) -> unsigned { return wide ? (s[2 * k] | (s[2 * k + 1] << 8)) : s[k]; };
    const bool vertical = (p->Flags & kVertical) != 0;
    // Down a column a full-width character takes one cell unless a vertical font turns it.
    const double fullUnits =
        (p->Flags & kNormalWidth) || (vertical && !(p->Style & kVerticalFont)) ? 1.0 : 2.0;
    for (;;) {
        const unsigned ch = unit(i);
        if (ch == 0) break;
        if (ch == kEsc) {
            const unsigned e = unit(i + 1);
            if (e == 0) break;
            i += 2;
            if (e == '_' && nest == 0) lines.emplace_back();
            else if (e == '[') ++nest;
            else if (e == ']' && nest > 0) --nest;
            continue;
        }
        bool full;
        if (!wide && IsLeadByte(codePage, ch)) {
            if (unit(i + 1) == 0) break;
            full = true;
            i += 2;
        } else {
            full = wide && ch > 0x20FF && !(ch >= 0xFF61 && ch <= 0xFF91);
            ++i;
        }
        Line& l = lines.back();
        l.units += nest > 0 ? 0.5 : (full ? fullUnits : 1.0);
        l.chars += 1;
        l.full = l.full || full;
    }
    const Line* widest = &lines[0];
    for (const Line& l : lines)
        if (l.units > widest->units) widest = &l;
    const double n = static_cast<double>(lines.size());
    double width, height;
    if (!vertical) {
        width = p->Width * widest->units + p->Space * std::max(0, widest->chars - 1);
        height = n * (p->Height + p->LineSpace);
    } else {
        double columns = 0.0;
        for (const Line& l : lines) columns += (p->Style & kVerticalFont) ? 1.0 : (l.full ? 2.0 : 1.0);
        width = n * p->LineSpace + p->Width * columns;
        height = p->Space * std::max(0, widest->chars - 1) + p->Height * widest->units;
    }
    const double dx = p->Hbase == 1 ? -width / 2.0 : p->Hbase == 2 ? -width : 0.0;
    const double dy = p->Vbase == 1 ? -height / 2.0 : p->Vbase == 2 ? -height : 0.0;
    const DPoint c[4] = {{dx, dy + height}, {dx + width, dy + height}, {dx + width, dy}, {dx, dy}};
    const double sn = std::sin(Rad(p->Slope)), cs = std::cos(Rad(p->Slope));
    for (int k = 0; k < 4; ++k)
        corners[k] = {p->Base.x + c[k].x * cs - c[k].y * sn, p->Base.y + c[k].x * sn + c[k].y * cs};
    return 1;
}

int CQoVFont::PtInRect(const DPoint* point, double* distance) const {
    double best = 1e14;
    if (!point || !m_pParam) {
        if (distance) *distance = best;
        return 0;
    }
    DPoint q = *point;
    if (m_pParam->Slope != 0.0) {
        const DPoint& b = m_pParam->Base;
        const double dx = q.x - b.x, dy = q.y - b.y;
        q = {b.x + dx * m_dCos + dy * m_dSin, b.y - dx * m_dSin + dy * m_dCos};
    }
    for (const VlData& r : m_runs) {
        const double x0 = r.Pos.x, x1 = r.Pos.x + r.dAdvance, y0 = r.Pos.y - r.Height, y1 = r.Pos.y;
        const double ex = q.x < x0 ? x0 - q.x : (q.x > x1 ? q.x - x1 : 0.0);
        const double ey = q.y < y0 ? y0 - q.y : (q.y > y1 ? q.y - y1 : 0.0);
        if (ex == 0.0 && ey == 0.0) {
            if (distance) *distance = 0.0;
            return 1;
        }
        best = std::min(best, std::hypot(ex, ey));
    }
    if (distance) *distance = best;
    return 0;
}
