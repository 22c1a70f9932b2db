// The text output: a shown string becomes fixed text figures in the Windows face of its
// font, split into pieces so that each piece covers the advance the PDF gives its
// glyphs; the render mode turns them into outlines, clips or nothing.
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/jap.h"
#include "cad/pdfimport/figure/figregion.h"
#include "cad/pdfimport/figure/figtext.h"
#include "cad/pdfimport/fonts/pdffont.h"
#include "cad/pdfimport/fonts/tonefnt.h"
#include "cad/pdfimport/fonts/tounicode.h"
#include "cad/pdfimport/fonts/widthtbl.h"
#include "cad/pdfimport/pdf/cidmap.h"
#include "cad/pdfimport/pdf/wlog.h"
#include "cad/pdfimport/pipeline/opcnv.h"
#include "cad/pdfimport/pipeline/pdftofig.h"
#include "cad/pdfimport/pipeline/textdecode.h"

namespace {

int Fail(int code, int line) {
    comerr_set(code, nullptr, line);
    return code;
}

// The visible stand-in for a character that the local code cannot write: the geta mark,
// as Japanese text shows missing characters.
constexpr const char* kMissingCharacter = "〓";

enum Cpiececlass : int { kClassAscii = 0, kClassKanji = 1, kClassKana = 2 };

// One decoded character with its measures.
struct Cmeasured {
    int start = 0;
    int length = 0;
    int characterClass = kClassAscii;
    double figureWidth = 0;   // the Windows face's advance, figure units
    double pdfAdvance = 0;    // the PDF's advance, figure units
    double textAdvance = 0;   // the PDF's advance with spacing, text space
    int blank = 0;            // a space of code 32: a piece of its own
    int drop = 0;             // control characters and spaces standing for other codes
    int alone = 0;            // a piece of its own (missing width, several characters)
    int endsPiece = 0;
    int missingWidth = 0;
    int missingLocal = 0;     // a Unicode value the local code lacks
    std::string text;         // what the figure shows of it
};

bool IsVertical(const Cpdfgstate& s) { return s.direction == 1; }

// The glyph width of a code in thousandths of the size, and whether the font lacked it.
// The font of a shown string with its simple and Type 3 faces, told once for all its
// characters.
struct Cwidthfont {
    Cpdffntcom* font;
    Cpdfgenericfnt* simple;
    Cpdftype3fnt* type3;
    explicit Cwidthfont(Cpdffntcom* f)
        : font(f),
          simple(f != nullptr && f->m_kind != 0 ? dynamic_cast<Cpdfgenericfnt*>(f) : nullptr),
          type3(simple != nullptr ? dynamic_cast<Cpdftype3fnt*>(f) : nullptr) {}
};

double GlyphWidth(Cpdftofig* converter, const Cwidthfont& source, const Cshownchar& c, int vertical, int* missing) {
    *missing = 0;
    Cpdffntcom* font = source.font;
    if (font == nullptr) return 500;
    if (font->m_kind == 0) {
        auto* composite = static_cast<Cpdftype0fnt*>(font);
        std::int32_t cid = c.code;
        const int kind = CompositeCodeKind(font);
        if (composite->m_cmap != nullptr) {
            cid = composite->m_cmap->Lookup(c.code, 0);
        } else if ((kind == kCodeSjis || kind == kCodeEuc || kind == kCodeJis) && converter != nullptr &&
                   converter->GetCidMaps() != nullptr) {
            const int map = (vertical ? 1 : 0) + (composite->m_proportional ? 2 : 0);
            std::int32_t code = c.code;
            if (kind == kCodeEuc && c.codeBytes == 2) {
                const char euc[3] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF), '\0'};
                char sjis[3] = {};
                if (EucCharToSjis(sjis, euc) == 2)
                    code = static_cast<unsigned char>(sjis[0]) * 256 + static_cast<unsigned char>(sjis[1]);
            }
            if (kind == kCodeJis) code = JisToSjis(code);
            if (Cpcidmap* cmap = converter->GetCidMaps()->GetMap(map)) cid = cmap->Lookup(code, 0);
        }
        Cwidthtbl* widths = font->GetDirectionalWidthTable(vertical);
        double w = widths != nullptr ? widths->GetWidth(cid) : 0;
        if (w == 0) {
            w = font->GetDirectionalValue(vertical);
            if (w == 0) {
                w = vertical ? -1000 : 1000;
                *missing = vertical ? 0 : 1;
            }
        }
        return vertical ? std::fabs(w) : w;
    }
    Cpdfgenericfnt* simple = source.simple;
    if (simple == nullptr) return 500;
    double w = simple->m_widths != nullptr ? simple->m_widths->GetWidth(c.code) : 0;
    if (w == 0) w = simple->m_dw;
    if (w == 0 && simple->m_descriptor != nullptr) w = simple->m_descriptor->m_missingwidth;
    if (w == 0) w = 500;
    if (Cpdftype3fnt* type3 = source.type3) w = w * type3->m_fontmatrix.a * 1000;
    return w;
}

}  // namespace

Cfigtextfixed* Coperatorcnv::NewTextFigure(const char* text) {
    auto* figure = new (std::nothrow) Cfigtextfixed;
    if (figure == nullptr) {
        Fail(-201, __LINE__);
        return nullptr;
    }
    // The state's shape and text attributes, copied as CopyTo would without asking the
    // figure's class (one figure is made for every piece of every string).
    m_gstate.Cfigcom::CopyTo(figure, nullptr);
    m_gstate.CopyTextTo(figure);
    m_gstate.ApplyTransparency(figure);
    figure->kind = kFigTextFixed;
    figure->rotation = m_textangle + m_gstate.rotation;
    figure->SetItalic(m_gstate.IsItalic() || m_textskew);
    if (text != nullptr && figure->SetText(text) < 0) {
        delete figure;
        Fail(-201, __LINE__);
        return nullptr;
    }
    return figure;
}

Ccharadvances::Font Ccharadvances::FontOf(const LOGFONTA& font, double textHeight, double widthRatio, double scaleX) {
    Font f;
    std::memset(&f, 0, sizeof f);
    f.height = font.lfHeight;
    f.width = font.lfWidth;
    f.weight = font.lfWeight;
    f.italic = font.lfItalic;
    f.charset = font.lfCharSet;
    f.textHeight = textHeight;
    f.widthRatio = widthRatio;
    f.scaleX = scaleX;
    std::memcpy(f.face, font.lfFaceName, strnlen(font.lfFaceName, sizeof font.lfFaceName));
    return f;
}

Ccharadvances::Advances& Ccharadvances::Of(const Font& font) {
    if (m_last != nullptr && std::memcmp(&font, &m_lastFont, sizeof font) == 0) return *m_last;
    std::unique_ptr<Advances>& kept = m_fonts[std::string(reinterpret_cast<const char*>(&font), sizeof font)];
    if (!kept) kept = std::make_unique<Advances>();
    m_lastFont = font;
    m_last = kept.get();
    return *m_last;
}

double Coperatorcnv::MeasureCharacter(const char* text, int length) {
    int bytes = 1;
    const int charClass = com_charclass(text, &bytes);
    if (!m_measurelogfontsvalid || bytes != length) {
        double width = 0;
        m_drawer.MeasureTextHeight(m_textattributes, text, &width, nullptr, 0, 0, nullptr);
        return width;
    }
    // One character (one byte or two): its width in the class's font, as the whole-text
    // measure gives it.
    const int fontClass = charClass == 1 ? 1 : (charClass == 2 ? 2 : 0);
    const LOGFONTA& font = m_measurelogfonts[fontClass];
    const Cwdtattr& a = m_textattributes;
    Cclassadvances& kept = m_classadvances[fontClass];
    const auto height = std::bit_cast<std::uint64_t>(a.height), ratio = std::bit_cast<std::uint64_t>(a.widthRatio),
               scale = std::bit_cast<std::uint64_t>(m_dimension.scaleX);
    if (kept.advances == nullptr || kept.height != height || kept.widthRatio != ratio || kept.scaleX != scale)
        kept = {height, ratio, scale, &m_measured.Of(Ccharadvances::FontOf(font, a.height, a.widthRatio, m_dimension.scaleX))};
    Ccharadvances::Advances& advances = *kept.advances;
    const auto first = static_cast<unsigned char>(text[0]);
    const std::uint32_t pair =
        length == 2 ? first | static_cast<std::uint32_t>(static_cast<unsigned char>(text[1])) << 8 : 0;
    if (length == 1) {
        if (advances.known[first]) return advances.single[first];
    } else if (const auto known = advances.pairs.find(pair); known != advances.pairs.end()) {
        return known->second;
    }
    double total = 0;
    m_drawer.GetCharWidths(text, a, charClass, bytes, 1, font, &total, 0);
    double width = m_drawer.LengthFromDeviceX(total);
    if (std::fabs(width) < 0.0001) width = 0.5 * a.height * a.widthRatio;
    if (length == 1) {
        advances.single[first] = width;
        advances.known[first] = true;
    } else {
        advances.pairs.emplace(pair, width);
    }
    return width;
}

int Coperatorcnv::textout_t1font(const char* operand, int length, Ccininfo* chain, double adjustment, int adjust) {
    Cpdffntcom* font = m_gstate.font;
    Cpdfgenericfnt* holder = dynamic_cast<Cpdfgenericfnt*>(font);
    if (auto* composite = dynamic_cast<Cpdftype0fnt*>(font)) holder = composite->m_descendant;
    Ctonefntcom* program = holder != nullptr && holder->m_descriptor != nullptr ? holder->m_descriptor->m_program : nullptr;
    if (program == nullptr || chain == nullptr) return 1;
    Cshowntext shown;
    if (const int r = DecodeShownString(m_cnv, operand, length, &shown, font, 1); r < 0) return r;
    Cwlog* log = GetTraceLog();
    if (log->IsEnabled()) log->Print("textout_t1font: str = %s\n", shown.text.c_str());
    // A string that shows nothing leaves its adjustment to the caller.
    if (shown.chars.empty()) return 1;
    if (adjust && adjustment != 0) ApplyTextAdjustment(adjustment);
    const int vertical = IsVertical(m_gstate) ? 1 : 0;
    const double size = m_gstate.height;
    const double hscale = m_gstate.widthRatio;
    const double sx = m_textscalex, sy = m_textscaley;
    const double descent = font->m_facedescent != 0xFFFF ? font->m_facedescent / 1000.0 : -0.1;
    // A text figure carries the characters of its glyphs, whose outlines go into its
    // members; it starts at the text point of its first glyph.
    auto open = [&]() -> Cfigtextfixed* {
        Cfigtextfixed* figure = NewTextFigure(nullptr);
        if (figure == nullptr) return nullptr;
        figure->members = new (std::nothrow) Cfigcininfo(1);
        if (figure->members == nullptr) {
            delete figure;
            Fail(-201, __LINE__);
            return nullptr;
        }
        figure->direction = 0;
        figure->height = size * sy;
        figure->widthRatio = sx / sy * hscale;
        double x = m_textpoint.x, y = m_textpoint.y + m_gstate.rise + descent * size;
        TextToFigure(&x, &y);
        figure->position.x = x;
        figure->position.y = y;
        return figure;
    };
    std::unique_ptr<Cfigtextfixed> text;
    std::string collected;
    bool unmapped = false;
    double total = 0;
    auto close = [&]() -> int {
        if (!text) return 0;
        if (!unmapped && !collected.empty() && text->SetText(collected.c_str()) < 0) return Fail(-201, __LINE__);
        if (log->IsEnabled()) log->Print("textoutfunc: shift = %.3f \n", total);
        Cfigtextfixed* figure = text.release();
        if (chain->AddTail(figure->kind, figure) == nullptr) {
            delete figure;
            return Fail(-201, __LINE__);
        }
        collected.clear();
        unmapped = false;
        total = 0;
        return 0;
    };
    // A code that stands for another character than its glyph's name tells (a space the
    // code map gives another value, a control code of the TeX symbol font) is a figure of
    // its own with that character: its local form, else the visible stand-in.
    const bool texSymbol = std::strcmp(WithoutSubsetPrefix(font->m_basefont), "CMSY10") == 0;
    Cwunicode* table = m_cnv != nullptr ? m_cnv->GetCodeTable() : nullptr;
    auto standsFor = [&](const Cshownchar& c) -> std::int32_t {
        const bool space = c.textLength == 1 && shown.text[static_cast<std::size_t>(c.textStart)] == ' ';
        if (space && c.unicode != 0 && c.unicode != 32) return c.unicode;
        if (texSymbol && c.codeBytes == 1 && c.code < 32 && TexSymbolUnicode(c.code) != 32)
            return TexSymbolUnicode(c.code);
        return 0;
    };
    auto localOf = [table](std::int32_t unicode) -> std::string {
        std::string local;
        return UnicodeToLocal(table, unicode, &local) ? local : std::string(kMissingCharacter);
    };
    // Glyphs are drawn in font units at the origin, then taken through the text matrix.
    const double a = program->GetFontMatrix().a;
    const double unitsPerEm = std::fabs(a) < 0.0001 ? 1000.0 : 1.0 / a;
    const Cwbrect& box = program->GetFontBBox();
    const double top = box.y + box.height;
    const double s = size / unitsPerEm;
    const bool symbolic = (holder->m_descriptor->m_flags & 4) != 0;
    const int mode = m_gstate.renderMode;
    const Cwidthfont widthFont(font);
    for (const Cshownchar& c : shown.chars) {
        const std::int32_t stands = standsFor(c);
        if (stands != 0) {
            if (const int r = close(); r < 0) return r;
        }
        if (!text) {
            text.reset(open());
            if (!text) return -201;
        }
        auto* glyph = new (std::nothrow) Cfigreggon;
        if (glyph == nullptr) return Fail(-201, __LINE__);
        m_gstate.Cfigcom::CopyTo(glyph, nullptr);
        glyph->pen.colour.Copy(m_gstate.textColour);
        glyph->fill.colour.Copy(m_gstate.textColour);
        glyph->fill.kind = -2;
        int notFound = 0;
        program->codetopath(c.code, glyph, 0, 0, unitsPerEm, 0, 1, &notFound);
        if (notFound && symbolic) {
            glyph->path.RemoveAll();
            program->nametopath("bullet", glyph, 0, 0, unitsPerEm, 0, 1);
        }
        const double ox = m_textpoint.x, oy = m_textpoint.y + m_gstate.rise;
        for (int i = 0; i < glyph->path.GetCount(); ++i) {
            Cwbflagposlist* sub = glyph->path.Sub(i);
            for (int j = 0; j < sub->GetCount(); ++j) {
                Cwbflagposref p = sub->At(j);
                double gx = ox + p->x * s * hscale, gy = oy + (p->y + top) * s;
                TextToFigure(&gx, &gy);
                sub->SetPointAt(j, p->flag, gx, gy);
            }
        }
        int r = 0;
        if (glyph->path.GetCount() == 0 || mode == 3) {
            delete glyph;
        } else {
            glyph->UpdateRect();
            r = RenderGlyphOutline(glyph, text->members, mode);
        }
        if (r < 0) return r;
        int missing = 0;
        const double w = GlyphWidth(m_cnv, widthFont, c, vertical, &missing);
        const bool space = c.codeBytes == 1 && c.code == 32;
        const double advance = w * size / 1000 + m_gstate.charSpacing + (space ? m_gstate.wordSpacing : 0.0);
        if (log->IsEnabled()) log->Print("textoutfunc: pdflen = %.3f \n", w * size * sy / 1000 * sx / sy * hscale);
        if (vertical) m_textpoint.y -= advance;
        else m_textpoint.x += advance * hscale;
        total += w * size * sx / 1000 * hscale;
        if (stands != 0) {
            collected = localOf(stands);
            if (const int e = close(); e < 0) return e;
        } else {
            collected += shown.text.substr(static_cast<std::size_t>(c.textStart), static_cast<std::size_t>(c.textLength));
            unmapped = unmapped || (c.flags & kShownUnmapped) != 0;
        }
    }
    return close();
}

int Coperatorcnv::RenderGlyphOutline(Cfigreggon* glyph, Ccininfo* chain, int mode) {
    auto add = [chain](Cfigcom* f) {
        if (f == nullptr) return Fail(-201, __LINE__);
        if (chain->AddTail(f->kind, f) == nullptr) {
            delete f;
            return Fail(-201, __LINE__);
        }
        return 0;
    };
    auto copyWithFill = [glyph](int fill) -> Cfigreggon* {
        auto* copy = static_cast<Cfigreggon*>(glyph->Clone());
        if (copy != nullptr) {
            copy->fill.kind = fill;
            copy->pen.visible = 1;
        }
        return copy;
    };
    const int base = mode & 3;
    int r = 0;
    bool kept = false;
    if (base == 0) {
        r = add(glyph);
        kept = true;
    } else if (base == 1) {
        r = add(copyWithFill(-1));
    } else if (base == 2) {
        r = add(copyWithFill(-2));
        if (r >= 0) {
            r = add(glyph);
            kept = true;
        }
    }
    if (r >= 0 && mode >= 4) {
        for (int i = 0; i < glyph->path.GetCount(); ++i) {
            auto* sub = new (std::nothrow) Cwbflagposlist;
            if (sub == nullptr) return Fail(-201, __LINE__);
            sub->CopyFrom(*glyph->path.Sub(i));
            if ((r = TakeSubpath(&m_textclip, sub)) < 0) break;
        }
    }
    if (!kept) delete glyph;
    return r;
}

int Coperatorcnv::textoutfunc(const char* operand, int length, Ccininfo* chain, double adjustment, int adjust) {
    if (operand == nullptr || chain == nullptr) return Fail(-11, __LINE__);
    Cpdffntcom* font = m_gstate.font;
    if (font != nullptr && font->m_subtype == 3) {
        const int r = textout_type3(operand, length, chain, adjustment, adjust);
        if (r <= 0) return r;
    }
    if (const int r = textout_t1font(operand, length, chain, adjustment, adjust); r <= 0) return r;
    const double descent = font != nullptr && font->m_facedescent != 0xFFFF ? font->m_facedescent / 1000.0 : -0.1;
    Cshowntext shown;
    if (const int r = DecodeShownString(m_cnv, operand, length, &shown, font, 0); r < 0) return r;
    Cwlog* log = GetTraceLog();
    if (log->IsEnabled()) log->Print("textoutfunc: str = %s\n", shown.text.c_str());
    if (shown.text.empty()) return 1;
    if (adjust && adjustment != 0) ApplyTextAdjustment(adjustment);

    const int vertical = IsVertical(m_gstate) ? 1 : 0;
    const double size = m_gstate.height;
    const double hscale = m_gstate.widthRatio;
    const double sx = m_textscalex, sy = m_textscaley;
    const double factor = vertical ? 1.0 : sx / sy * hscale;
    const int notFound = font != nullptr && font->m_reported ? 1 : 0;
    Ctounicode* map = font != nullptr ? font->m_tounicode : nullptr;
    // Widths of the same face agree with the PDF's up to the rounding of a 1000-unit cell.
    const double tolerance = 0.0001 + 0.001 * size * sy;

    std::vector<Cmeasured> measured;
    measured.reserve(shown.chars.size());
    const Cwidthfont widthFont(font);
    for (const Cshownchar& c : shown.chars) {
        if (c.textLength <= 0) continue;
        Cmeasured m;
        m.start = c.textStart;
        m.length = c.textLength;
        const char* p = shown.text.c_str() + c.textStart;
        const auto first = static_cast<unsigned char>(p[0]);
        int bytes = 1;
        const int charClass = com_charclass(p, &bytes);
        m.characterClass = charClass == 1 ? kClassKanji : (charClass == 2 ? kClassKana : kClassAscii);
        const bool single = c.textLength == 1;
        if (single && first <= 32 && !(c.flags & kShownNoLocal)) {
            if (first == 32 && !(c.flags & kShownUnmapped) && (c.code == 32 || c.unicode == 32)) m.blank = 1;
            else m.drop = 1;
        }
        if (c.flags & kShownSeveral) m.alone = 1;
        m.missingLocal = (c.flags & kShownNoLocal) != 0;
        const std::string piece(p, static_cast<std::size_t>(c.textLength));
        double figure = 0;
        if (vertical) {
            figure = m_textattributes.height;
        } else {
            figure = MeasureCharacter(piece.c_str(), c.textLength);
        }
        m.figureWidth = figure;
        int missing = 0;
        const double w = GlyphWidth(m_cnv, widthFont, c, vertical, &missing);
        m.missingWidth = missing;
        if (missing) m.alone = 1;
        m.pdfAdvance = w * size * sy / 1000 * factor;
        double advance = w * size / 1000 + m_gstate.charSpacing;
        if (m.blank && c.codeBytes == 1) advance += m_gstate.wordSpacing;
        m.textAdvance = vertical ? advance : advance * hscale;
        if (log->IsEnabled()) {
            log->Print("textoutfunc: figlen = %.3f \n", m.figureWidth);
            log->Print("textoutfunc: pdflen = %.3f \n", m.pdfAdvance);
        }
        if (missing && font != nullptr && font->m_scale == 0) {
            // The measured width ratio of the face, from the ideograph "横" at 1000.
            Cwdtattr probe(m_textattributes.fontCache);
            probe.singleByte = m_textattributes.singleByte;
            probe.doubleByte = m_textattributes.doubleByte;
            probe.halfWidth = m_textattributes.halfWidth;
            probe.proportional = 1;
            probe.fontList = m_textattributes.fontList;
            probe.height = 1000;
            double wide = 0;
            m_drawer.MeasureTextHeight(probe, "横", &wide, nullptr, 0, 0, nullptr);
            double dw = font->GetDirectionalValue(0);
            if (dw < 0.0001) dw = 1000;
            font->m_scale = wide > 0.0001 ? dw / wide : 1;
        }
        m.text = piece;
        if (map != nullptr) {
            // A character of a substitute font stands for the code it replaced: the
            // figure shows the replaced code's bytes (a zero byte adds nothing).
            const std::int32_t local = LocalCodeValue(piece.c_str());
            std::int32_t flag = 0;
            const std::int32_t replaced = map->FindSubstitute(local, &flag);
            if (map->IsZeroCodeText(local) || flag != 0) m.alone = 1;
            if (replaced != 0) {
                m.text.clear();
                for (const int byte : {(replaced >> 8) & 0xFF, replaced & 0xFF})
                    if (byte != 0) m.text += static_cast<char>(byte);
            }
        }
        measured.push_back(m);
    }

    // Pieces: runs of characters that keep the PDF's advances.
    struct Cpiece {
        int first = 0;
        int count = 0;
    };
    std::vector<Cpiece> pieces;
    for (int i = 0; i < static_cast<int>(measured.size()); ++i) {
        const Cmeasured& m = measured[static_cast<std::size_t>(i)];
        const bool open = !pieces.empty() && pieces.back().count > 0 &&
                          !measured[static_cast<std::size_t>(pieces.back().first + pieces.back().count - 1)].endsPiece;
        const bool startsNew = !open || m.blank || m.drop || m.alone || notFound ||
                               m.pdfAdvance > m.figureWidth + tolerance ||
                               measured[static_cast<std::size_t>(pieces.back().first)].blank ||
                               measured[static_cast<std::size_t>(pieces.back().first)].drop ||
                               // Vertical pieces of single-byte characters lie horizontally.
                               (vertical && measured[static_cast<std::size_t>(pieces.back().first)].characterClass !=
                                                m.characterClass);
        if (startsNew) pieces.push_back(Cpiece{i, 0});
        ++pieces.back().count;
        Cmeasured& last = measured[static_cast<std::size_t>(i)];
        if (last.alone || last.blank || last.drop || last.missingLocal || last.pdfAdvance < last.figureWidth - tolerance)
            last.endsPiece = 1;
    }

    const double pitch = m_gstate.charSpacing * sy;
    for (const Cpiece& piece : pieces) {
        double pdfSum = 0, figureSum = 0, textSum = 0;
        bool widthMissing = false, missingLocal = false;
        const Cmeasured& head = measured[static_cast<std::size_t>(piece.first)];
        std::string text;
        for (int k = 0; k < piece.count; ++k) {
            const Cmeasured& m = measured[static_cast<std::size_t>(piece.first + k)];
            pdfSum += m.pdfAdvance;
            figureSum += m.figureWidth;
            textSum += m.textAdvance;
            widthMissing = widthMissing || m.missingWidth;
            missingLocal = missingLocal || m.missingLocal;
            text += m.text;
        }
        const double spacing = pitch * (piece.count - 1);
        if (log->IsEnabled()) log->Print("textoutfunc: shift = %.3f \n", pdfSum + spacing);
        const bool keep = !head.drop && !(head.blank && m_dropblanks) && m_gstate.renderMode != 3;
        if (keep) {
            double rate = 1;
            if (notFound) {
                rate = widthMissing && font != nullptr && font->m_scale > 0 ? font->m_scale
                                                                          : (figureSum > 0.0001 ? pdfSum / figureSum : 1);
                if (!vertical && rate > 1 && pitch < 0 && figureSum > 0.0001) rate = (spacing + pdfSum) / figureSum;
                if (log->IsEnabled()) {
                    log->Print("textoutfunc: pdfw = %.3f figw = %.3f\n", pdfSum, figureSum);
                    log->Print("textoutfunc: pdfpitch = %.3f \n", pitch);
                    log->Print("textoutfunc: width rate = %.3f \r\n", rate);
                }
            }
            Cfigtextfixed* figure = NewTextFigure(text.c_str());
            if (figure == nullptr) return -201;
            double x = m_textpoint.x, y = m_textpoint.y + m_gstate.rise;
            const double r = sx / sy * hscale;
            if (!vertical) {
                figure->direction = 0;
                figure->height = size * sy;
                figure->widthRatio = r * rate;
                y += descent * size;
            } else {
                // The cell below the text point, centred on the writing line; single-byte
                // and half-width pieces stand upright in it, written horizontally.
                figure->direction = head.characterClass == kClassKanji ? 1 : 0;
                figure->height = size * sy * r;
                figure->widthRatio = r != 0 ? rate / r : rate;
                x -= size * hscale / 2;
                y -= size;
            }
            TextToFigure(&x, &y);
            figure->position.x = x;
            figure->position.y = y;
            figure->pitch.singleByte.SetPoints(pitch * rate);
            figure->pitch.doubleByte.SetPoints(pitch * rate);
            if (const int e = RenderTextFigure(figure, chain, missingLocal); e < 0) return e;
        }
        if (vertical) m_textpoint.y -= textSum;
        else m_textpoint.x += textSum;
    }
    return 0;
}

int Coperatorcnv::RenderTextFigure(Cfigtextfixed* figure, Ccininfo* chain, int replaced) {
    const int mode = m_gstate.renderMode;
    const bool toPath = IsOutlineFont(m_gstate.font, m_outlinefonts) != 0;
    Cfigtextfixed* shown = figure;
    if (replaced) {
        // A character that the local code cannot write shows a visible stand-in; the
        // text as decoded stays inside the figure.
        auto* copy = static_cast<Cfigtextfixed*>(figure->Clone());
        if (copy == nullptr) {
            delete figure;
            return Fail(-201, __LINE__);
        }
        std::string text = figure->GetText();
        std::string visible;
        for (const char* p = text.c_str(); *p != '\0';) {
            const int n = com_mbcharlen(p);
            visible += (n == 1 && *p == ' ') ? kMissingCharacter : std::string(p, static_cast<std::size_t>(n));
            p += n;
        }
        copy->SetText(visible.c_str());
        if (copy->members == nullptr) copy->members = new (std::nothrow) Cfigcininfo(1);
        if (copy->members == nullptr || copy->members->AddTail(figure->kind, figure) == nullptr) {
            delete copy;
            delete figure;
            return Fail(-201, __LINE__);
        }
        shown = copy;
    }
    auto outline = [&](int fill, int pen) -> Cfigreggon* {
        auto* polygon = new (std::nothrow) Cfigreggon;
        if (polygon == nullptr) return nullptr;
        m_gstate.Cfigcom::CopyTo(polygon, nullptr);
        figure->ToPath(polygon, &m_textattributes, 0, 1);
        polygon->fill.kind = fill;
        polygon->fill.colour.Copy(m_gstate.fill.colour);
        polygon->pen.visible = pen;
        polygon->UpdateRect();
        return polygon;
    };
    auto add = [&](Cfigcom* f) {
        if (f == nullptr) return Fail(-201, __LINE__);
        if (chain->AddTail(f->kind, f) == nullptr) {
            delete f;
            return Fail(-201, __LINE__);
        }
        return 0;
    };
    auto addClip = [&]() {
        Cfigreggon* p = outline(-1, 0);
        if (p == nullptr) return Fail(-201, __LINE__);
        for (int i = 0; i < p->path.GetCount(); ++i) {
            auto* sub = new (std::nothrow) Cwbflagposlist;
            if (sub == nullptr) break;
            sub->CopyFrom(*static_cast<Cwbflagposlist*>(p->path.ItemAt(i)));
            TakeSubpath(&m_textclip, sub);
        }
        delete p;
        return 0;
    };
    int r = 0;
    const int base = mode & 3;
    bool keepText = false;
    if (base == 0) {
        if (toPath) r = add(outline(-2, 0));
        else keepText = true;
    } else if (base == 1) {
        r = add(outline(-1, 1));
    } else if (base == 2) {
        if (toPath) {
            r = add(outline(-2, 0));
        } else {
            r = add(shown);
            shown = nullptr;
        }
        if (r >= 0) r = add(outline(-2, 1));
    }
    if (r >= 0 && mode >= 4) r = addClip();
    if (shown == nullptr) return r;
    if (keepText && r >= 0) return add(shown);
    delete shown;
    return r;
}
