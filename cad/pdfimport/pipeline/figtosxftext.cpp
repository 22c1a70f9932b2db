// Fixed texts as SXF TEXT features: pieces of at most 256 bytes, or one feature per
// character when the characters overlap strongly, each placed where the one before ends.
#include <cmath>
#include <cstring>

#include "cad/pdfimport/common/jap.h"
#include "cad/pdfimport/pipeline/cnvconnecttext.h"
#include "cad/pdfimport/pipeline/figtosxfshapes.h"

namespace sxf = platform::sxf;

namespace {

constexpr double kPi = 3.14159265358979323846;

bool IsPrintableByte(unsigned char c) { return c >= 0x20 && c != 0x7F; }

// The bytes of the character at p: 2 for a double-byte one, else 1. No code page starts
// a double-byte character below 0x80, and texts and face names are mostly such bytes.
int CharBytes(const char* p) {
    if (static_cast<unsigned char>(*p) < 0x80) return 1;
    const int n = com_mbcharlen(p);
    return n == 2 && p[1] != '\0' ? 2 : 1;
}

// At most 35 bytes, never half a double-byte character.
void CopyFace(char* out, const char* name) {
    std::size_t n = 0;
    while (name[n] != '\0') {
        const std::size_t step = static_cast<std::size_t>(CharBytes(name + n));
        if (n + step > 35) break;
        n += step;
    }
    std::memmove(out, name, n);
    out[n] = '\0';
}

}  // namespace

int figtosxf_isprintable(const char* text) {
    if (text == nullptr || text[0] == '\0') return 0;
    if (text[1] == '\0' && !IsPrintableByte(static_cast<unsigned char>(text[0]))) return 0;
    for (const char* p = text; *p != '\0';) {
        const int n = CharBytes(p);
        const auto c = static_cast<unsigned char>(p[0]);
        // A lead byte at the end pairs with the terminator, a control character (the
        // lead tests ask for a next byte, so it is asked with one).
        if (n == 1 && c >= 0x80) {
            const char followed[] = {p[0], 'A', '\0'};
            if (IsDbcsLeadChar(followed)) return 0;
        }
        if (n == 2) {
            if (!IsPrintableByte(static_cast<unsigned char>(p[1]))) return 0;
        } else if (!IsPrintableByte(c) && c != '\t' && c < 0x80) {
            return 0;
        }
        p += n;
    }
    return 1;
}

int Cfigtosxftcom::RegisterFont(Cfigtosxfopt* options, const char* name) {
    if (options->FindFont(name) >= 0) return 0;
    return options->AddFont(name);
}

int Cfigtosxftcom::Attach(Cfigcom* shape) {
    m_shape = shape;
    m_text = static_cast<Cfigtextfixed*>(shape);
    return 0;
}

int Cfigtosxftcom::Register(Cfigtosxfopt* options) {
    int r = RegisterColour(options, m_text->textColour);
    if (r >= 0) r = RegisterFont(options, m_text->doubleByteFace);
    // Texts whose font finds no room fall back on the default: it must be in the table.
    if (r >= 0) r = RegisterFont(options, options->settings.defaultFontName.c_str());
    return r;
}

int Cfigtosxftextfixed::Prepare(Cfigtosxfopt* options) {
    const char* text = m_text->GetText();
    bool doubleByte = false;
    for (const char* p = text != nullptr ? text : ""; *p != '\0'; p += CharBytes(p)) doubleByte = doubleByte || CharBytes(p) == 2;
    const Cbrennickini& s = options->settings;
    std::string face = m_text->doubleByteFace.c_str();
    if (doubleByte && s.westernFonts.IndexOfString(face.c_str()) >= 0) face = s.westernFontName;
    char cut[Cfigfacename::kField];
    CopyFace(cut, face.c_str());
    m_text->doubleByteFace = cut;
    m_text->singleByteFace = m_text->doubleByteFace;
    m_text->halfWidthFace = m_text->doubleByteFace;
    return 0;
}

int Cfigtosxftextfixed::Classify(Cfigtosxfopt*, const Cwbrect& paper, int* state) {
    double along = 0, across = 0;
    if (cnv_text_extent(*m_text, &along, &across) < 0) along = m_text->GetTextWidth();
    const double d = m_text->rotation * kPi / 180 - (m_text->direction == 1 ? kPi / 2 : 0);
    const double h = m_text->height * (m_text->direction == 1 ? m_text->widthRatio : 1.0);
    // Figure space has y downwards: "up" from the baseline is d - π/2 there.
    const Cfigtosxfcalcpoint origin(m_text->position.x, m_text->position.y);
    auto at = [&](double a, double b) {
        Cfigtosxfcalcpoint p = origin;
        p.MoveBy(-d, a);
        p.MoveBy(-d - kPi / 2, b);
        return p;
    };
    *state = figtosxf_classifypoints({origin, at(along / 2, h / 2), at(along, 0), at(along, h), at(0, h)}, paper);
    return 0;
}

int Cfigtosxftextfixed::Write(Cfigtosxfopt* options) {
    const Cbrennickini& s = options->settings;
    sxf::TextStruct record{};
    record.layer = options->GetLayerNo(m_shape->layerIds);
    record.color = options->GetColourNo(m_text->textColour);
    record.font = options->FindFont(m_text->doubleByteFace);
    if (record.font < 0) record.font = options->FindFont(s.defaultFontName.c_str());
    double angle = std::fmod(m_text->rotation, 360.0);
    if (angle < 0) angle += 360.0;
    record.angle = angle;
    record.slant = m_text->IsItalic() ? 15.0 : 0.0;
    const bool vertical = m_text->direction == 1;
    record.b_pnt = vertical ? 7 : 1;
    record.direct = vertical ? 2 : 1;
    const double d = angle * kPi / 180 - (vertical ? kPi / 2 : 0);
    Cfigtosxfcalcpoint point(m_text->position.x, m_text->position.y);
    figtosxf_topaper(options, &point.x, &point.y);
    if (vertical) point.MoveBy(d, -m_text->height / kFigtosxfPointsPerMm);
    const double doubleSpacing = m_text->pitch.doubleByte.ToPoints();
    const double singleSpacing = m_text->pitch.singleByte.ToPoints();
    const double size = cnv_char_size(*m_text);
    const bool perCharacter = doubleSpacing < -(size * s.connectNegativePitchTolerance / 100.0);
    Cfigtextfixed measure;
    measure.doubleByteFace = m_text->doubleByteFace;
    measure.height = m_text->height;
    measure.widthRatio = m_text->widthRatio;
    measure.direction = m_text->direction;
    // The text goes out in pieces of at most 256 bytes, or a character at a time, each
    // copied into the record, which ends it.
    for (const char* p = m_text->GetText(); *p != '\0';) {
        std::size_t n = 0;
        if (perCharacter) {
            n = static_cast<std::size_t>(CharBytes(p));
        } else {
            while (p[n] != '\0' && n < 256) {
                const std::size_t step = static_cast<std::size_t>(CharBytes(p + n));
                if (n + step > 256) break;
                n += step;
            }
        }
        record.text_x = point.x;
        record.text_y = point.y;
        std::memset(record.str, 0, sizeof record.str);
        std::memcpy(record.str, p, n);
        p += n;
        const char* const piece = record.str;
        if (const int r = measure.SetText(piece); r < 0) return r;
        double along = 0, across = 0;
        if (cnv_text_extent(measure, &along, &across) < 0) along = measure.GetTextWidth();
        int doubles = 0, others = 0;
        for (const char* q = piece; *q != '\0'; q += CharBytes(q)) ++(CharBytes(q) == 2 ? doubles : others);
        const double spacings = doubles * doubleSpacing + others * singleSpacing;
        if (spacings >= 0) along += spacings;
        record.width = (vertical ? m_text->height : along) / kFigtosxfPointsPerMm;
        record.height = (vertical ? along : m_text->height) / kFigtosxfPointsPerMm;
        record.spc = doubleSpacing > 0.00001 ? doubleSpacing / kFigtosxfPointsPerMm : 0.0;
        if (const int r = options->WriteFeature("TEXT", &record); r < 0) return r;
        const double advance = (vertical ? record.height : record.width) +
                               (singleSpacing > 0 ? singleSpacing / kFigtosxfPointsPerMm : 0.0);
        point.MoveBy(d, advance);
    }
    return 0;
}
