#include "cad/pdfimport/pipeline/cnvconnecttext.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/jap.h"
#include "cad/pdfimport/common/length.h"
#include "cad/pdfimport/figure/figtext.h"
#include "cad/pdfimport/pipeline/cnvfont.h"
#include "platform/fonts/fonts.h"
#include "platform/text/text.h"

namespace {

int CharLength(const char* p) { return com_issjislead(p) && p[1] != '\0' ? 2 : 1; }

bool Measure(HDC dc, const char* text, int length, SIZE* extent) {
    *extent = SIZE{};
    return length == 0 || GetTextExtentPoint32A(dc, text, length, extent);
}

// The whole units of a text (to its end) in the selected font, as cnv_measure_string and
// cnv_measure_chars find them before they scale: its extent, or down a column the sum of
// its characters' heights. False when the font measures nothing.
bool MeasureUnits(HDC dc, const char* text, bool column, long long* units) {
    *units = 0;
    SIZE extent{};
    if (!column) {
        if (!Measure(dc, text, static_cast<int>(std::strlen(text)), &extent)) return false;
        *units = extent.cx;
        return true;
    }
    for (const char* p = text; *p != '\0';) {
        const int n = CharLength(p);
        if (!Measure(dc, p, n, &extent)) return false;
        *units += extent.cy;
        p += n;
    }
    return true;
}

// Adds the characters from `from` to the end of its text to the tally.
void Tally(const char* from, Ccnvconnecttext::Ctally* tally) {
    for (const char* p = from; *p != '\0';) {
        const int n = CharLength(p);
        if (n == 2) {
            ++tally->doubles;
            tally->last = 2;
            tally->openLead = false;
        } else {
            ++tally->others;
            tally->last = 1;
            // A lead byte at the end stands alone only for want of a next byte.
            const char followed[] = {*p, 'A', '\0'};
            tally->openLead = com_issjislead(followed) != 0;
        }
        p += n;
    }
}

// Whether a text whose characters start at `from` ends on a whole character, so that
// what follows it measures alone: a lead byte at its end would pair with the next byte,
// in the decoder's pairing for an extent and in CharLength's down a column.
bool EndsOnWholeCharacter(const char* from, bool column) {
    if (column) {
        Ccnvconnecttext::Ctally tally;
        Tally(from, &tally);
        return !tally.openLead;
    }
    const std::string_view text(from);
    bool lead = false;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = platform::text::PairedCharLength(text, i);
        lead = n == 1 && platform::text::IsLeadByte(text[i]);
        i += n;
    }
    return !lead;
}

}  // namespace

int cnv_char_count(const char* text) {
    Ccnvconnecttext::Ctally tally;
    Tally(text != nullptr ? text : "", &tally);
    return tally.doubles + tally.others;
}

int cnv_measure_chars(HDC dc, const char* text, double* width, double* height) {
    *width = *height = 0.0;
    for (const char* p = text != nullptr ? text : ""; *p != '\0';) {
        const int n = CharLength(p);
        SIZE extent{};
        if (!Measure(dc, p, n, &extent)) return 0;
        if (extent.cx / 2.0 > *width) *width = extent.cx / 2.0;
        *height += extent.cy;
        p += n;
    }
    return 1;
}

int cnv_measure_string(HDC dc, const char* text, double* width, double* height) {
    *width = *height = 0.0;
    const char* t = text != nullptr ? text : "";
    SIZE extent{};
    if (!Measure(dc, t, static_cast<int>(std::strlen(t)), &extent)) return 0;
    *width = extent.cx / 2.0;
    *height = extent.cy;
    return 1;
}

double cnv_char_size(const Cfigtcom& text) {
    return text.widthRatio > 1 ? text.height * text.widthRatio : text.height;
}

namespace {

// The characters of a tally that a pitch follows: all but the last.
void PitchedKinds(const Ccnvconnecttext::Ctally& tally, int* doubleBytes, int* others) {
    *doubleBytes = tally.doubles - (tally.last == 2 ? 1 : 0);
    *others = tally.others - (tally.last == 1 ? 1 : 0);
}

double PitchTotal(const Ccnvconnecttext::Ctally& tally, const Cfigtextfixed& text) {
    int doubles = 0, others = 0;
    PitchedKinds(tally, &doubles, &others);
    return doubles * text.pitch.doubleByte.ToPoints() + others * text.pitch.singleByte.ToPoints();
}

}  // namespace

void cnv_count_char_kinds(const char* text, int* doubleBytes, int* others) {
    Ccnvconnecttext::Ctally tally;
    Tally(text != nullptr ? text : "", &tally);
    PitchedKinds(tally, doubleBytes, others);
}

double cnv_pitch_total(const Cfigtextfixed& text) {
    Ccnvconnecttext::Ctally tally;
    Tally(text.GetText() != nullptr ? text.GetText() : "", &tally);
    return PitchTotal(tally, text);
}

namespace {

// The extents measured so far, unscaled, by face, direction and text: the writer measures
// every text once to place it on the sheet and again to write it, and a text written a
// character at a time repeats its few characters. They hold while the fonts stay as they
// were. The texts of more than a character or two hold for a page: the connect pass of
// the next page lets them go, as a page's lines seldom stand on another and would only
// swell the peak of the pages after.
struct Cextentmemo {
    std::uint64_t generation = 0;
    std::size_t bytes = 0;  // of the keys, which bounds what the memo holds
    std::unordered_map<std::string, std::pair<double, double>> extents;
    void Forget() {
        extents.clear();
        bytes = 0;
    }
    void ForgetPage() {
        std::erase_if(extents, [&](const auto& entry) {
            // A key is the face, a zero byte, the direction and the text.
            const std::string& key = entry.first;
            if (key.size() - key.find('\0') - 2 <= 4) return false;
            bytes -= key.size();
            return true;
        });
    }
};

Cextentmemo& ExtentMemo() {
    thread_local Cextentmemo memo;
    return memo;
}

}  // namespace

int cnv_text_extent(const Cfigtextfixed& text, double* along, double* across) {
    *along = *across = 0.0;
    const bool column = text.direction == 1;
    const char* chars = text.GetText() != nullptr ? text.GetText() : "";
    Cextentmemo& memo = ExtentMemo();
    const std::uint64_t generation = platform::fonts::FamiliesGeneration();
    if (memo.generation != generation || memo.extents.size() >= 4096 || memo.bytes >= (256u << 10)) {
        memo.Forget();
        memo.generation = generation;
    }
    std::string key;
    key.append(text.doubleByteFace).append(1, '\0').append(1, column ? 'c' : 'r').append(chars);
    double w = 0, h = 0;
    if (const auto it = memo.extents.find(key); it != memo.extents.end()) {
        w = it->second.first;
        h = it->second.second;
    } else {
        Cfontsel selector;
        const int r = selector.Select(text.doubleByteFace, 1000, 1000);
        if (r < 0) return r;
        if (!(column ? cnv_measure_chars : cnv_measure_string)(selector.GetDC(), chars, &w, &h)) {
            comerr_set(-200, nullptr, __LINE__);
            return -200;
        }
        memo.bytes += key.size();
        memo.extents.emplace(std::move(key), std::make_pair(w, h));
    }
    if (column) {
        *along = h * text.widthRatio;
        *across = w;
    } else {
        *along = w * text.widthRatio;
        *across = h;
    }
    *along *= text.height / 1000.0;
    *across *= text.height / 1000.0;
    return 0;
}

int Ccnvconnecttext::SetOption(Ccnvcomopt* options) {
    const int r = Ccnvtsize::SetOption(options);
    if (r < 0) return r;
    m_connectOptions = static_cast<Ccnvconnecttextopt*>(options);
    return 0;
}

const Ccnvconnecttext::Ctally& Ccnvconnecttext::TallyOf(const char* text) const {
    const char* all = text != nullptr ? text : "";
    const std::size_t size = std::strlen(all);
    Ccounted& last = m_counted;
    // Counted on from the text counted last when this one goes on from it.
    const bool grown = !last.tally.openLead && last.text.size() <= size &&
                       std::memcmp(all, last.text.data(), last.text.size()) == 0;
    if (!grown) last.tally = {};
    Tally(all + (grown ? last.text.size() : 0), &last.tally);
    last.text.assign(all, size);
    return last.tally;
}

bool Ccnvconnecttext::PieceUnits(const char* face, const char* text, bool column, long long* units) const {
    // A piece of one or two bytes is looked up by its bytes in the faces and directions
    // met so far: a line's pieces are mostly single characters of a face or two.
    const bool brief = text[0] != '\0' && (text[1] == '\0' || text[2] == '\0');
    std::uint32_t key = 0;
    if (brief) {
        Cbriefpieces& pieces = m_briefPieces;
        std::size_t context = 0;
        while (context < pieces.contexts.size() &&
               !(pieces.contexts[context].second == column && pieces.contexts[context].first == face))
            ++context;
        if (context == pieces.contexts.size()) {
            // Few faces meet on a page; past a handful the table starts again.
            if (context == 16) {
                pieces.contexts.clear();
                pieces.units.clear();
                context = 0;
            }
            pieces.contexts.emplace_back(face, column);
        }
        key = static_cast<std::uint32_t>(context) << 16 | static_cast<unsigned char>(text[0]) << 8 |
              static_cast<unsigned char>(text[1]);
        if (const auto it = pieces.units.find(key); it != pieces.units.end()) {
            *units = it->second;
            return true;
        }
    }
    if (!PieceUnitsOf(face, text, column, units)) return false;
    if (brief) m_briefPieces.units.emplace(key, *units);
    return true;
}

bool Ccnvconnecttext::PieceUnitsOf(const char* face, const char* text, bool column, long long* units) const {
    const bool brief = std::strlen(text) <= 32;
    std::string& key = m_pieceKey;
    key.clear();
    if (brief) {
        key.append(face).append(1, '\0').append(1, column ? 'c' : 'r').append(text);
        if (const auto it = m_pieceUnits.find(key); it != m_pieceUnits.end()) {
            *units = it->second;
            return true;
        }
    }
    // The face stays selected for the next piece: a chain's pieces are mostly of one face.
    if (!m_selected || m_selectedFace != face) {
        m_selected = m_selector.Select(face, 1000, 1000) >= 0;
        m_selectedFace = face;
        if (!m_selected) return false;
    }
    if (!MeasureUnits(m_selector.GetDC(), text, column, units)) return false;
    if (brief) {
        if (m_pieceUnits.size() >= 4096) m_pieceUnits.clear();
        m_pieceUnits.emplace(key, *units);
    }
    return true;
}

double Ccnvconnecttext::GlyphLength(const Cfigtextfixed& text) const {
    const bool column = m_verticalJoin || text.direction == 1;
    const char* all = text.GetText() != nullptr ? text.GetText() : "";
    const std::size_t size = std::strlen(all);
    Cmeasured& last = m_measured;
    // The text measured last, with what was joined to it since: only the rest is new. The
    // font's extent is the sum of its glyphs' advances, so the parts add up to the whole
    // as long as the sum stays within what an extent holds.
    const bool grown = last.wholeCharacters && last.column == column && last.face == text.doubleByteFace &&
                       last.text.size() <= size && std::memcmp(all, last.text.data(), last.text.size()) == 0;
    const std::size_t from = grown ? last.text.size() : 0;
    long long units = grown ? last.units : 0;
    if (!grown || from < size) {
        long long added = 0;
        bool measured = PieceUnits(text.doubleByteFace, all + from, column, &added);
        units += added;
        if (measured && grown && !column && (units > 2147483647 || units < -2147483647))
            measured = PieceUnits(text.doubleByteFace, all, column, &units);
        if (!measured) {
            com_debughook();
            last = {};
            return 0.0;
        }
    }
    const bool whole = EndsOnWholeCharacter(all + from, column);
    last.face = text.doubleByteFace;
    last.text.assign(all, size);
    last.column = column;
    last.wholeCharacters = whole;
    last.units = units;
    const double length = column ? static_cast<double>(units) : units / 2.0 * text.widthRatio;
    return length * text.height / 1000.0;
}

double Ccnvconnecttext::GapTo(const Cfigtextfixed& pending, const Cfigtextfixed& text, double advance) const {
    // The end moved along the direction as cnv_move_point moves it; the direction's cosine
    // and sine are kept, as a join asks twice in one direction.
    const double angle = m_direction * M_PI / 180.0;
    if (!m_turn.known || std::memcmp(&angle, &m_turn.angle, sizeof angle) != 0)
        m_turn = {true, angle, std::cos(angle), std::sin(-angle)};
    Cwbpos end(pending.position.x, pending.position.y);
    end.x += advance * m_turn.cosine;
    end.y += advance * m_turn.sine;
    const Cwbpos origin(text.position.x, text.position.y);
    double gap = cnv_distance(end, origin);
    if (cnv_angle_diff(cnv_direction_deg(end, origin), m_direction) > m_connectOptions->angleTolerance) gap = -gap;
    return gap;
}

void Ccnvconnecttext::Join(Cfigtextfixed* pending, const Ctally& counted, const Cfigtextfixed& text, double gap) {
    const int b = counted.doubles + counted.others;
    const int c = cnv_char_count(text.GetText());
    const double pitch = c > 1 ? (gap + text.pitch.doubleByte.ToPoints()) / (c + b - 1) : gap / b;
    pending->pitch.doubleByte.SetPoints(pitch);
    pending->pitch.singleByte.SetPoints(pitch);
    m_direction = cnv_direction_deg(pending->position, text.position);
    pending->AppendText(text.GetText());
}

int Ccnvconnecttext::TryJoin(Cfigtextfixed* pending, const Cfigtextfixed& text) {
    const Ccnvconnecttextopt& options = *m_connectOptions;
    if (!pending->textColour.IsEqual(&text.textColour) || std::strcmp(pending->doubleByteFace, text.doubleByteFace) != 0 ||
        pending->direction != text.direction || pending->IsItalic() != text.IsItalic() ||
        pending->IsBold() != text.IsBold())
        return 0;
    if (cnv_angle_diff(pending->rotation, text.rotation) > options.angleTolerance) return 0;
    if (cnv_compare(pending->height, text.height) != 0 || cnv_compare(pending->widthRatio, text.widthRatio) != 0 ||
        !pending->layerIds.IsEqual(text.layerIds))
        return 0;
    const Ctally pendingTally = TallyOf(pending->GetText());
    const int count = pendingTally.doubles + pendingTally.others;
    // An empty text has no pitch to spread a gap over.
    if (count == 0 && cnv_char_count(text.GetText()) <= 1) return 0;
    const double g = cnv_direction_deg(pending->position, text.position);
    if (count <= 1) {
        m_verticalJoin = 0;
        if (cnv_angle_diff(NormalizeDegrees(pending->rotation - 90.0), g) <= options.angleTolerance) {
            if (pending->direction != 1) {
                if (!options.connectVertical) return 0;
                m_verticalJoin = 1;
            }
            m_direction = g;
        } else {
            m_direction = NormalizeDegrees(pending->rotation);
        }
    }
    const double size = cnv_char_size(*pending);
    // The pending text is measured once: nothing below changes it before the join.
    const double glyphs = GlyphLength(*pending);
    const double gap = GapTo(*pending, text, glyphs + PitchTotal(pendingTally, *pending));
    if (count <= 1) {
        // At most the largest pitch, within the lengths' tolerance.
        if (cnv_compare(size * options.maxPitch / 100.0, std::fabs(gap)) == -1) return 0;
    } else if (cnv_compare_tol(pending->pitch.doubleByte.ToPoints(), gap, size * options.pitchTolerance / 100.0) != 0) {
        return 0;
    }
    if (cnv_angle_diff(m_direction, g) > options.angleTolerance) return 0;
    if (std::fabs(pending->position.x - text.position.x) < 0.5 && std::fabs(pending->position.y - text.position.y) < 0.5)
        return 0;
    Join(pending, pendingTally, text, GapTo(*pending, text, glyphs));
    return 1;
}

void Ccnvconnecttext::MakeVertical(Cfigtextfixed* pending) {
    pending->direction = 1;
    double r = 1.0;
    if (const Cwfimet* info = FindFontInfo(pending->doubleByteFace)) {
        // The third weight of a record is its height ratio.
        if (cnv_compare(info->m_weights[2], 0.0) != 0) r = info->m_weights[2];
    }
    const double h = pending->height;
    // The move takes the ratio the text had before it was scaled.
    const double before = pending->widthRatio;
    const double w = r * before;
    pending->widthRatio = w;
    Cwbpos origin(pending->position.x, pending->position.y);
    cnv_move_point(&origin, NormalizeDegrees(m_direction - 180.0) * M_PI / 180.0, h - r * before * h);
    pending->position.Set(origin.x, origin.y);
    const double height = w * h;
    if (height != 0.0) {
        pending->height = height;
        pending->widthRatio = h / height;
    }
    pending->rotation = NormalizeDegrees(m_direction + 90.0);
}

void Ccnvconnecttext::FinishJoin(Cfigtextfixed* pending) {
    if (m_verticalJoin)
        MakeVertical(pending);
    else if (pending->direction != 1)
        pending->rotation = m_direction;
}

int Ccnvconnecttext::ConvertChain(Cfigcininfo* chain) {
    if (chain == nullptr) {
        com_debughook();
        return 0;
    }
    ExtentMemo().ForgetPage();
    int r = Ccnvtsize::ConvertChain(chain);
    if (r < 0) return r;
    if (m_connectOptions == nullptr || !m_connectOptions->connectStrings) return 0;
    Cfigtextfixed* pending = nullptr;
    int joined = 0;
    m_verticalJoin = 0;
    m_measured = {};
    m_counted = {};
    m_pieceUnits.clear();
    m_briefPieces = {};
    m_selector.Release();
    m_selected = false;
    for (Ccindata* node = chain->GetFirst(); node != nullptr;) {
        Cfigcom* figure = chain->ShapeOf(node);
        if (figure == nullptr) {
            node = node->GetNext();
            continue;
        }
        if (figure->kind != kFigTextFixed) {
            if (figure->kind != kFigReggon && joined && m_connectOptions->stopAtNonText) {
                FinishJoin(pending);
                pending = nullptr;
                joined = 0;
            }
            node = node->GetNext();
            continue;
        }
        auto* text = static_cast<Cfigtextfixed*>(figure);
        if (pending == nullptr) {
            pending = text;
            node = node->GetNext();
            continue;
        }
        if (TryJoin(pending, *text)) {
            Ccindata* next = node->GetNext();
            chain->RemoveNode(node);
            delete text;
            joined = 1;
            node = next;
            continue;
        }
        if (joined) FinishJoin(pending);
        pending = nullptr;
        joined = 0;
    }
    if (joined && pending != nullptr) FinishJoin(pending);
    return 0;
}
