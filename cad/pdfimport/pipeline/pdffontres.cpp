/*
 * Reads the fonts that a PDF names and makes their embedded programs usable, for TrueType by
 * rebuilding them, where needed with a new cmap, and installing them privately in Windows.
 * ReadFonts fills a cache and a name index and, when loading is on, hands a new font to
 * LoadEmbeddedFont, which branches on the program's kind. For TrueType that method sets the
 * substitute file and a unique face name first, because pdftofig_installtruetype reads both from
 * the font. Crebuildjob turns ToUnicode entries, CID maps or /Differences into pairs of Unicode
 * value and glyph. RemoveFont undoes the installation before it deletes the font.
 */
#include "cad/pdfimport/pipeline/pdffontres.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/comfile.h"
#include "cad/pdfimport/common/stdfile.h"
#include "cad/pdfimport/figure/sysfont.h"
#include "cad/pdfimport/fonts/cfffnt.h"
#include "cad/pdfimport/fonts/fontenc.h"
#include "cad/pdfimport/fonts/pdffont.h"
#include "cad/pdfimport/fonts/tounicode.h"
#include "cad/pdfimport/fonts/ttfparam.h"
#include "cad/pdfimport/fonts/typeonefnt.h"
#include "cad/pdfimport/pdf/cidmap.h"
#include "cad/pdfimport/pdf/pdfstream.h"
#include "cad/pdfimport/pdf/pdfunicode.h"
#include "cad/pdfimport/pdf/wlog.h"
#include "cad/pdfimport/pipeline/pdfhelpers.h"
#include "cad/pdfimport/pipeline/pdftofig.h"
#include "cad/pdfimport/pipeline/pdftoken.h"
#include "cad/pdfimport/pipeline/type3glyph.h"
#include "platform/gdi/gdi.h"
#include "platform/text/text.h"

namespace {

// Stores the error together with the source line and hands the same code back, so that a caller
// can record and return in one statement.
int Record(int code, int line) {
    comerr_set(code, nullptr, line);
    return code;
}

// Works as Record does, with the path attached to the stored error, for failures in opening or
// writing a file.
int RecordFile(int code, const char* path, int line) {
    comerr_set(code, nullptr, line);
    comerr_addstr("Filename", path);
    return code;
}

// The program reader of a rebuild: it reads and rebuilds, it makes no subsets.
using Cprogramreader = Cwttfacereader;

// Fill ranges (first, last), ended by 0xFFFF.
constexpr std::uint32_t kFillRanges0[] = {0x0020, 0x007E, 0xFF71, 0xFF75, 0xFFFF};
// Kind 1 covers 95 codes; kind 0 covers those and the five from 0xFF71 to 0xFF75. The end mark is
// looked for where a range would start, so the values before it have to come in pairs.
constexpr std::uint32_t kFillRanges1[] = {0x0020, 0x007E, 0xFFFF};

// Faces whose descent is taken from the font program: Meiryo, in English and Japanese.
const char* const kProgramDescentFaces[] = {"Meiryo", "\x83\x81\x83" "C" "\x83\x8A\x83" "I", nullptr};

// Serves as the writer callback of Cwttrebuild; user must point to the byte vector. Bytes are
// added at its end, so whoever starts a rebuild has to empty the vector first. A failed allocation
// becomes -1 here, which keeps std::bad_alloc from travelling through the reader that makes the
// call.
int AppendBytes(const void* bytes, void* user, std::size_t count) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(user);
    try {
        const auto* p = static_cast<const std::uint8_t*>(bytes);
        out->insert(out->end(), p, p + count);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    return 0;
}

// A nonzero kind is not enough: the position of the stream must be present too, since
// ReadFontProgramStream moves the input to it.
bool HasEmbeddedProgram(const Cpdffontdesc* d) { return d != nullptr && d->m_fontfilekind != 0 && d->m_fontfile != nullptr; }

// The temporary name: "pt" and the toggle, unique in the folder, with the suffix.
int MakeTempName(const char* folder, int toggle, const char* suffix, Cwstring* name) {
    char prefix[16];
    // With toggle 1 the prefix is "pt1".
    std::snprintf(prefix, sizeof prefix, "%s%d", "pt", toggle);
    int status = 0;
    // A null result can come with a status that is not negative. The callers test for a value
    // below zero, so -9999 takes its place then.
    if (com_tempfilename(folder, prefix, suffix, 1, name, &status) == nullptr) return status < 0 ? status : -9999;
    return 0;
}

}  // namespace

// The descriptor of a composite font hangs on its descendant, so callers that need descriptor data
// go through here. The result still belongs to the font and can be null, for a composite without a
// descendant as well as for a font of another type.
Cpdfgenericfnt* pdftofig_describedfont(Cpdffntcom* font) {
    if (font == nullptr) return nullptr;
    if (auto* composite = dynamic_cast<Cpdftype0fnt*>(font)) return composite->m_descendant;
    return dynamic_cast<Cpdfgenericfnt*>(font);
}

// The other overload reads the font without changing it, so the cast stays inside this call and
// the result is const again.
const Cpdfgenericfnt* pdftofig_describedfont(const Cpdffntcom* font) {
    return pdftofig_describedfont(const_cast<Cpdffntcom*>(font));
}

// ---- Names ----

int pdftofig_uniqueface(char* face, const Cresindxtbl* index) {
    if (face == nullptr) return Record(-11, __LINE__);
    // In GDI a leading '@' marks the vertical form of a face. Both sides are compared without it,
    // and the mark itself stays in the buffer.
    char* name = face[0] == '@' ? face + 1 : face;
    // Looks through the index and its parents for the current spelling. The lambda reads name at
    // the time of the call, so the same test serves each spelling tried below.
    auto taken = [&]() {
        for (const Cresindxtbl* i = index; i != nullptr; i = i->parent)
            for (int k = 0; k < i->GetCount(); ++k) {
                const auto* font = static_cast<const Cpdffntcom*>(i->GetAt(k)->object);
                if (font == nullptr) continue;
                const char* other = font->m_basefont[0] == '@' ? font->m_basefont + 1 : font->m_basefont;
                if (std::strcmp(other, name) == 0) return true;
            }
        return false;
    };
    const std::size_t length = std::strlen(name);
    // Varies one character at a time among the first six and restores it before going to the next,
    // so the result differs from the given name in one place at most. If "ABCDEF" is taken,
    // "BBCDEF" is tried, then "CBCDEF". The length stays the same, so the caller's buffer needs no
    // spare room.
    for (std::size_t position = 0; position < 6 && position < length; ++position) {
        const char original = name[position];
        for (int tries = 0; tries < 26; ++tries) {
            if (!taken()) return 0;
            const char c = name[position];
            // Runs through the capitals in a circle: 'Y' gives 'Z', and 'Z' gives 'A'. A character
            // that is not a capital, such as 'p' or '3', also becomes 'A'.
            name[position] = (c >= 'A' && c < 'Z') ? static_cast<char>(c + 1) : 'A';
        }
        if (!taken()) return 0;
        name[position] = original;
    }
    // An empty name gets its one test here, as the loop did not run for it. For other names the
    // original spelling is back in place by now, so a failure leaves the buffer as it was given.
    if (!taken()) return 0;
    comerr_set(-9999, nullptr, __LINE__);
    comerr_addstr("Face name", face);
    return -9999;
}

int pdftofig_takesprogramdescent(const Cpdffntcom* font) {
    if (font == nullptr) return 0;
    // LoadEmbeddedFont overwrites m_basefont with a generated face, so the declared name is
    // preferred and m_basefont serves when there is none.
    const char* declared = font->m_declaredbasefont[0] != '\0' ? font->m_declaredbasefont : font->m_basefont;
    // Cuts the name down to the family: "ABCDEF+Meiryo,Bold" becomes "Meiryo,Bold" here and
    // "Meiryo" once the part from the comma on is dropped.
    if (const char* plus = std::strchr(declared, '+')) declared = plus + 1;
    std::string name(declared, strnlen(declared, 128));
    if (const std::size_t comma = name.find(','); comma != std::string::npos) name.resize(comma);
    const platform::text::EncodeResult local = platform::text::FromUtf8(name);
    // A conversion that fell back on a default character no longer stands for the declared name,
    // so it is emptied and left out of the comparison.
    const std::string converted = local.usedDefault ? std::string() : local.text;
    for (const char* const* entry = kProgramDescentFaces; *entry != nullptr; ++entry) {
        // The list holds local code page bytes, while a PDF may spell the name in several ways.
        // The raw bytes, their conversion from UTF-8 and, below, the entry written with name
        // escapes are compared in turn.
        if (name == *entry || (!converted.empty() && converted == *entry)) return 1;
        char escaped[512];
        if (EncodeNameEscapes(*entry, escaped, sizeof escaped, 0) >= 0 && name == escaped) return 1;
    }
    return 0;
}

// ---- Descents ----

int pdftofig_fontdescent(const Cpdffntcom* font) {
    if (font == nullptr) return 0;
    const Cpdfgenericfnt* described = pdftofig_describedfont(font);
    const Cpdffontdesc* d = described != nullptr ? described->m_descriptor : nullptr;
    // Without a descriptor the PDF declares no descent, so the value of the face is used.
    if (d == nullptr) return font->m_facedescent;
    // Fonts without an embedded TrueType program (kind 2) keep the declared descent unchanged,
    // even a positive one.
    if (!HasEmbeddedProgram(d) || d->m_fontfilekind != 2) return d->m_descent;
    int descent = d->m_descent;
    const int bottom = static_cast<int>(std::lround(d->m_bbox[1]));
    // A declared descent far from the bottom of the bounding box is not believed. With -200
    // declared and a box bottom of -350 the difference is 150, so -350 is used; with a bottom of
    // -250 it is 50, and -200 stays. A positive result is then cut to 0.
    if (std::abs(descent - bottom) > 100) descent = bottom;
    return descent > 0 ? 0 : descent;
}

// Chooses between the declared descent and one the caller has measured. An embedded program leaves
// the choice to pdftofig_fontdescent, and measured is then ignored. Otherwise the declared value
// holds if it lies within 100 of the measured one: -210 against -250 gives -210, while 0 against
// -250 gives -250. A measured value that is returned is cut to 0 when positive.
int pdftofig_fontdescentnear(const Cpdffntcom* font, int measured) {
    if (font == nullptr) return measured > 0 ? 0 : measured;
    const Cpdfgenericfnt* described = pdftofig_describedfont(font);
    const Cpdffontdesc* d = described != nullptr ? described->m_descriptor : nullptr;
    if (d == nullptr) return font->m_facedescent;
    if (HasEmbeddedProgram(d)) return pdftofig_fontdescent(font);
    if (std::abs(d->m_descent - measured) <= 100) return d->m_descent;
    return measured > 0 ? 0 : measured;
}

// ---- Pairs ----

int pdftofig_fillpairs(int kind, const std::vector<Cwttpair>& given, Cwttfont* program, int zeroFill, int vertical,
                       std::vector<Cwttpair>* out) {
    // Gives, sorted by code, the given pairs and a pair for each code of the chosen ranges that
    // they lack. With a program, the glyph field of a given pair holds a character code that is
    // looked up here; without one it already is the glyph. As given is copied before out is
    // cleared, both may be the same vector.
    if (out == nullptr) return Record(-11, __LINE__);
    int fill = vertical ? 1 : 0;
    // The fill glyph is 1 for vertical text and 0 otherwise. A program with map kind 6, or a
    // caller that sets zeroFill, forces it to 0.
    if (zeroFill || (program != nullptr && program->GetMapKind() == 6)) fill = 0;
    std::vector<Cwttpair> pairs;
    pairs.reserve(given.size() + 128);
    for (const Cwttpair& p : given) {
        Cwttpair pair = p;
        if (program != nullptr) {
            std::int32_t glyph = 0;
            // A code whose lookup fails does not end the work: its pair stays and points to the
            // fill glyph.
            pair.glyph = static_cast<std::uint16_t>(program->GetGlyph(p.glyph, &glyph, 0, nullptr) < 0 ? fill : glyph);
        }
        pairs.push_back(pair);
    }
    // Pairs with equal codes are not merged. The stable sort keeps them in the order given, and
    // they pass into out that way.
    std::stable_sort(pairs.begin(), pairs.end(), [](const Cwttpair& a, const Cwttpair& b) { return a.code < b.code; });
    if (GetTraceLog()->IsEnabled()) {
        GetTraceLog()->Print("==============================\n");
        for (std::size_t i = 0; i < pairs.size(); ++i)
            GetTraceLog()->Print("Cmap Unicode[%d]: %0d\n", static_cast<int>(i), pairs[i].code);
    }
    const std::uint32_t* ranges = kind == 0 ? kFillRanges0 : kFillRanges1;
    std::vector<Cwttpair> fills;
    for (const std::uint32_t* r = ranges; *r != 0xFFFF; r += 2)
        for (std::uint32_t c = r[0]; c <= r[1]; ++c) {
            // The search relies on the sort above. If the pairs hold 0x41 alone, kind 1 adds 94
            // fills, for 0x20 to 0x40 and for 0x42 to 0x7E.
            const auto at = std::lower_bound(pairs.begin(), pairs.end(), c,
                                             [](const Cwttpair& p, std::uint32_t code) { return p.code < code; });
            if (at == pairs.end() || at->code != c)
                fills.push_back({static_cast<std::uint16_t>(c), static_cast<std::uint16_t>(fill)});
        }
    out->clear();
    out->reserve(pairs.size() + fills.size());
    // Both inputs are in code order, the fills because the ranges ascend, so a merge is enough to
    // keep out sorted.
    std::merge(pairs.begin(), pairs.end(), fills.begin(), fills.end(), std::back_inserter(*out),
               [](const Cwttpair& a, const Cwttpair& b) { return a.code < b.code; });
    return 0;
}

// Builds the pairs of Unicode value and glyph for the codes of a simple font. It returns 0 with
// the pairs sorted, 1 when the map kind is neither 0 nor 6 and there are no /Differences, so that
// the caller must go another way, or a negative error. kind is set on 0 alone. Beyond its outputs
// it can change the font: mapped is rewritten in /Differences entries whose glyphs receive a free
// code.
int pdftofig_simplefontpairs(Cpdffntcom* font, Cwttfont* program, int useToUnicode, Cwuniworld* tables, int* kind,
                             std::vector<Cwttpair>* pairs) {
    auto* simple = dynamic_cast<Cpdfgenericfnt*>(font);
    if (simple == nullptr || font->m_kind == 0 || program == nullptr || pairs == nullptr) return Record(-23, __LINE__);
    std::int32_t probe = 0;
    // The glyph of the space is not used; the lookup shows whether the program's map can be read
    // before its kind is asked for.
    if (int r = program->GetGlyph(32, &probe, 0, nullptr); r < 0) return r;
    int first = 0, last = -1;
    if (program->GetMapKind() == 0) {
        first = 0, last = 255;
    } else if (program->GetMapKind() == 6) {
        first = program->GetFormat6FirstCode();
        // The range comes from the map itself: a first code of 33 with 10 entries gives the codes
        // 33 to 42.
        last = first + program->GetFormat6Count() - 1;
    } else if (simple->m_differences != nullptr) {
        first = simple->m_firstchar, last = simple->m_lastchar;
    } else {
        return 1;
    }
    int error = 0;
    // Code page 1252 serves both the choice of the fill ranges and the conversion of encoded bytes
    // to Unicode, so without its table the function ends here.
    Cwunicode* cp1252 = tables != nullptr ? tables->GetTableForCodePage(1252, &error) : nullptr;
    if (cp1252 == nullptr) return error < 0 ? error : Record(-200, __LINE__);
    Ctounicode* map = useToUnicode ? font->m_tounicode : nullptr;
    // The bit with value 4 in the descriptor's /Flags marks a symbolic font in PDF. Its codes go
    // to the program's map as they are, without a detour through the character that a glyph name
    // stands for.
    const int symbolic = simple->m_descriptor != nullptr && (simple->m_descriptor->m_flags & 4) != 0;
    int fillKind = 1;
    bool firstUnicode = true;
    std::vector<std::uint16_t> setAside;
    std::vector<int> setAsideCodes;
    pairs->clear();
    for (int c = first; c <= last; ++c) {
        Cfntdifent* dif = simple->m_differences != nullptr ? simple->m_differences->FindByCode(c) : nullptr;
        long direct = 0;
        int lookup = c;
        if (dif != nullptr) {
            // A glyph number given in the name itself wins and needs no lookup. Without one, a
            // font that is not symbolic is looked up by the mapped character, if there is one,
            // instead of by the code.
            direct = ParseGlyphNumber(dif->name);
            if (direct == 0 && !symbolic && dif->mapped != 0) lookup = dif->mapped;
        }
        std::int32_t glyph = static_cast<std::int32_t>(direct);
        if (direct == 0 && (error = program->GetGlyph(static_cast<std::uint32_t>(lookup), &glyph, 0, nullptr)) < 0)
            return error;
        const std::int32_t u = map != nullptr ? map->Lookup(c, 0) : 0;
        if (u != 0) {
            // The first Unicode value found decides the fill ranges for the whole font: if code
            // page 1252 does not hold it as one character, kind 0 with its additional range
            // replaces kind 1.
            if (firstUnicode) {
                const unsigned char ucs[2] = {static_cast<unsigned char>(u >> 8), static_cast<unsigned char>(u)};
                char local[8] = {};
                if (cp1252->UnicodeCharToLocal(ucs, local, 0) != 1) fillKind = 0;
                firstUnicode = false;
            }
            pairs->push_back({static_cast<std::uint16_t>(u), static_cast<std::uint16_t>(glyph)});
            continue;
        }
        // Without a ToUnicode value the character comes from the first source present: the
        // /Differences entry, then the code itself for base encoding 1, then the winansi column of
        // the encoding map. An entry whose mapped is 0 does not fall through to the later sources;
        // its glyph is set aside.
        int value = 0;
        if (dif != nullptr) {
            value = dif->mapped;
        } else if (simple->m_baseencoding == 1) {
            value = c;
        } else if (simple->m_encmap != nullptr) {
            const Cfontencrow* row = simple->m_encmap->FindGlyph(c);
            value = row != nullptr ? row->winansi : 0;
        }
        if (value == 0) {
            // The two vectors run in parallel, so that the code that led to a glyph can be found
            // again under the same index below.
            setAside.push_back(static_cast<std::uint16_t>(glyph));
            setAsideCodes.push_back(c);
            continue;
        }
        char bytes[3] = {};
        // A value above 255 is passed as two bytes, high byte first. The array starts zeroed and
        // has a third byte, so the text is ended in both cases.
        if (value > 255) {
            bytes[0] = static_cast<char>(value >> 8);
            bytes[1] = static_cast<char>(value);
        } else {
            bytes[0] = static_cast<char>(value);
        }
        unsigned char ucs[4] = {};
        if (cp1252->LocalCharToUnicode(bytes, ucs) <= 0) {
            comerr_set(-31, nullptr, __LINE__);
            comerr_addstr("MultiByteToWideChar", bytes);
            return -31;
        }
        // The converted character arrives high byte first: byte 0x80 becomes 0x20, 0xAC and yields
        // the code 0x20AC.
        pairs->push_back({static_cast<std::uint16_t>(ucs[0] << 8 | ucs[1]), static_cast<std::uint16_t>(glyph)});
    }
    auto byCode = [](const Cwttpair& a, const Cwttpair& b) { return a.code < b.code; };
    // The searches for free codes below need the pairs in order, so the sort has to come before
    // them.
    std::stable_sort(pairs->begin(), pairs->end(), byCode);
    // Glyphs that no character reaches get the free codes from 33 on, and the text
    // output is told to emit those codes for them.
    std::uint16_t next = 33;
    // Hands out free codes in the order in which the glyphs were set aside. With 33 and 35 already
    // in use, the first two glyphs receive 34 and 36.
    for (std::size_t i = 0; i < setAside.size(); ++i) {
        auto used = [&](std::uint16_t code) {
            return std::binary_search(pairs->begin(), pairs->end(), Cwttpair{code, 0}, byCode);
        };
        while (next < 0xFFFF && used(next)) ++next;
        // Once the codes below 0xFFFF are used up, the glyphs that remain get no pair, and this
        // does not count as an error.
        if (next >= 0xFFFF) break;
        // Inserting at the sorted place keeps the vector in order, on which the next search and
        // the caller both rely.
        const auto at = std::lower_bound(pairs->begin(), pairs->end(), Cwttpair{next, 0}, byCode);
        pairs->insert(at, Cwttpair{next, setAside[i]});
        // mapped holds one byte, so a code above 255 is stored as 0. A glyph whose code has no
        // /Differences entry still gets its pair, but nothing is noted in the font.
        if (Cfntdifent* dif = simple->m_differences != nullptr ? simple->m_differences->FindByCode(setAsideCodes[i])
                                                               : nullptr)
            dif->mapped = static_cast<std::uint8_t>(next <= 255 ? next : 0);
        ++next;
    }
    if (kind != nullptr) *kind = fillKind;
    return 0;
}

// ---- Rebuild ----

namespace {

// The pairs (Unicode value, code) of every code of the map's entries.
void MapEntryPairs(const Ctounicode& map, std::vector<Cwttpair>* pairs) {
    for (int k = 0; k < map.GetCount(); ++k) {
        const Ccidmapentry* entry = map.EntryAt(k);
        // Values rise along with the codes: an entry from 0x10 to 0x12 with value 0x41 gives
        // (0x41, 0x10), (0x42, 0x11) and (0x43, 0x12). Codes above 0xFFFF are left out because the
        // glyph field has 16 bits.
        for (std::int32_t code = entry->first; code <= entry->last && code <= 0xFFFF; ++code) {
            const std::int32_t u = entry->value + (code - entry->first);
            if (u != 0) pairs->push_back({static_cast<std::uint16_t>(u), static_cast<std::uint16_t>(code)});
        }
    }
}

// Carries one rebuild from the source file to the bytes in m_out. The job borrows what it is
// given, so the font, the file, the tables and the face text must outlive Run, and the caller
// closes the file. Run can change the font: it may replace the ToUnicode map, rewrite mapped in
// /Differences entries and store a new descent in the descriptor.
class Crebuildjob {
public:
    Crebuildjob(Cpdffntcom* font, std::FILE* file, std::vector<std::uint8_t>* out, const char* face,
                Cwuniworld* tables, Ccidmaptbl* cidMaps, int fillKind)
        : m_font(font), m_file(file), m_out(out), m_face(face), m_tables(tables), m_cidmaps(cidMaps),
          m_fillkind(fillKind) {
        m_described = pdftofig_describedfont(font);
        m_composite = dynamic_cast<Cpdftype0fnt*>(font);
        m_desc = m_described != nullptr ? m_described->m_descriptor : nullptr;
        m_program.SetUnicode(tables != nullptr ? tables->GetTableAt(0, nullptr) : nullptr);
        Reload();
    }

    int Run();

private:
    // The reader given the file again from its start.
    void Reload() {
        // Lookups and glyph lists read from the same file and reader as the rebuild. Clearing the
        // one and rewinding the other lets the next step begin as if nothing had been read.
        m_program.Clear();
        std::rewind(m_file);
        m_program.SetSource(m_file);
    }
    // The result points into pairs and into this job, so both have to live until the rebuild
    // returns. Null pairs keep the program's own cmap, whereas an empty vector still asks for a
    // new one.
    Cwttrebuild Settings(const std::vector<Cwttpair>* pairs) {
        Cwttrebuild r;
        r.writer = AppendBytes;
        r.user = m_out;
        r.pairs = pairs != nullptr ? pairs->data() : nullptr;
        r.pairCount = pairs != nullptr ? static_cast<int>(pairs->size()) : 0;
        r.fontName = m_face;
        r.newCmap = pairs != nullptr ? 1 : 0;
        r.pdfDescent = pdftofig_fontdescent(m_font);
        // For faces outside the list m_descentout is not handed out. It then keeps kNoDescent, and
        // a later StoreDescent changes nothing.
        r.descentOut = pdftofig_takesprogramdescent(m_font) ? &m_descentout : nullptr;
        // The bit with value 1 in /Flags means fixed pitch in PDF. A font without a descriptor
        // counts as proportional.
        r.proportional = m_desc == nullptr || (m_desc->m_flags & 1) == 0;
        return r;
    }
    int RebuildWith(const std::vector<Cwttpair>& pairs) {
        // AppendBytes adds to what is there, so bytes of an earlier attempt would otherwise stand
        // before the new program.
        m_out->clear();
        return m_program.Rebuild(Settings(&pairs));
    }
    // useProgram tells what the glyph field of the given pairs holds: a character code still to be
    // looked up when it is set, a finished glyph index when it is 0.
    int Filled(int kind, const std::vector<Cwttpair>& given, int useProgram, std::vector<Cwttpair>* out) {
        return pdftofig_fillpairs(kind, given, useProgram ? &m_program : nullptr, 0, m_font->m_vertical, out);
    }
    // The CID map that the descendant's CIDSystemInfo names, or null.
    Cpcidmap* CollectionMap(int second) {
        if (m_described == nullptr || m_described->m_cidsysinfo == nullptr || m_cidmaps == nullptr) return nullptr;
        // 999 is the mark for no known collection, and it also covers a second kind that
        // FindKnownCidCollection leaves unset.
        int secondKind = 999;
        const int firstKind = FindKnownCidCollection(m_described->m_cidsysinfo, &secondKind);
        const int kind = second ? secondKind : firstKind;
        return kind == 999 ? nullptr : m_cidmaps->GetMap(kind);
    }
    // The /CIDToGIDMap stream's glyphs by CID, decoded; empty without one.
    std::vector<std::uint16_t> CidToGid() {
        std::vector<std::uint16_t> glyphs;
        if (m_described == nullptr || m_described->m_cidtogid == nullptr) return glyphs;
        // A stream that cannot be decoded looks to the callers like no stream at all, and they go
        // on to their next source.
        if (m_described->m_cidtogid->DecodeFilters() < 0) return glyphs;
        const unsigned char* data = m_described->m_cidtogid->GetData();
        const std::int64_t length = m_described->m_cidtogid->GetLength();
        if (data == nullptr) return glyphs;
        // Two bytes, high byte first, belong to each CID, and the position in the result is the
        // CID. The bytes 00 05 01 02 give glyph 5 for CID 0 and glyph 258 for CID 1. A single byte
        // left at the end is dropped.
        for (std::int64_t i = 0; i + 1 < length; i += 2) glyphs.push_back(static_cast<std::uint16_t>(data[i] << 8 | data[i + 1]));
        return glyphs;
    }
    // Carries the descent that a rebuild reported into the descriptor, where pdftofig_fontdescent
    // finds it later. With bboxOnly the declared descent stays and the bottom of the box takes the
    // value, even 0. Otherwise both take it, and a reported 0 is ignored.
    void StoreDescent(int bboxOnly) {
        if (m_desc == nullptr || m_descentout == kNoDescent) return;
        if (bboxOnly) {
            m_desc->m_bbox[1] = m_descentout;
        } else if (m_descentout != 0) {
            m_desc->m_descent = m_descentout;
            m_desc->m_bbox[1] = m_descentout;
        }
    }
    int WithToUnicode();
    int WithoutToUnicode();

    // Lies outside the range of real descents, so that a reported 0 can be told from no report.
    static constexpr int kNoDescent = 0x7FFFFFFF;
    Cpdffntcom* m_font;
    Cpdfgenericfnt* m_described = nullptr;
    Cpdftype0fnt* m_composite = nullptr;
    Cpdffontdesc* m_desc = nullptr;
    std::FILE* m_file;
    std::vector<std::uint8_t>* m_out;
    const char* m_face;
    Cwuniworld* m_tables;
    Ccidmaptbl* m_cidmaps;
    int m_fillkind;
    int m_descentout = kNoDescent;
    Cprogramreader m_program;
};

int Crebuildjob::Run() {
    // An identity map says nothing about characters beyond the codes themselves, so such a font is
    // treated like one without a ToUnicode map.
    if (m_font->m_tounicode != nullptr && !m_font->m_tounicode->m_identity) return WithToUnicode();
    return WithoutToUnicode();
}

// Takes the Unicode values from the font's own map. What differs between the branches is the
// source of the glyphs: /Differences, the /CIDToGIDMap stream, the code itself, or a lookup in the
// program.
int Crebuildjob::WithToUnicode() {
    Ctounicode* map = m_font->m_tounicode;
    int error = 0;
    std::vector<Cwttpair> pairs, filled;
    if (m_composite == nullptr && m_described != nullptr && m_described->m_differences != nullptr) {
        int kind = 1;
        error = pdftofig_simplefontpairs(m_font, &m_program, 1, m_tables, &kind, &pairs);
        if (error < 0) return error;
        // A result of 1 means that no pairs could be made from this program. The reader then
        // starts afresh, and the font goes through the general branches below.
        if (error == 0) {
            if ((error = Filled(kind, pairs, 0, &filled)) < 0) return error;
            return RebuildWith(filled);  // the descent stays as it was
        }
        Reload();
    }
    if (m_fillkind != 1) {
        // Fill kinds other than 1 first let the font assign substitute codes for the glyphs that
        // have outlines. This comes before the pairs are drawn, as they are read from the font's
        // map afterwards.
        Clongtbl glyphs;
        if ((error = m_program.ListOutlineGlyphs(&glyphs, 0)) < 0) return error;
        Reload();
        if ((error = m_font->AssignSubstituteCodes(glyphs)) < 0) return error;
    }
    auto unicodeOf = [map](std::int32_t code) { return map->Lookup(code, 0); };
    pairs.clear();
    const std::vector<std::uint16_t> cidToGid = m_composite != nullptr ? CidToGid() : std::vector<std::uint16_t>();
    if (m_composite != nullptr && !cidToGid.empty()) {
        Cpcidmap* collection = CollectionMap(0);
        for (std::size_t i = 0; i < cidToGid.size(); ++i) {
            if (cidToGid[i] == 0) continue;
            std::int32_t e = static_cast<std::int32_t>(i);
            // The CID passes through the collection's map when there is one and is used as it
            // stands otherwise; the result is the key for the ToUnicode lookup. Entries without a
            // glyph or without a Unicode value give no pair.
            if (collection != nullptr) e = collection->Lookup(e, 0);
            const std::int32_t u = unicodeOf(e);
            if (u != 0) pairs.push_back({static_cast<std::uint16_t>(u), cidToGid[i]});
        }
        if ((error = Filled(m_fillkind, pairs, 0, &filled)) < 0) return error;
    } else if (m_composite != nullptr && m_composite->m_cmapkind == 2) {
        // For CMap kind 2 the code already is the glyph index, so Filled gets no program and
        // leaves the glyph fields alone.
        MapEntryPairs(*map, &pairs);
        if ((error = Filled(m_fillkind, pairs, 0, &filled)) < 0) return error;
    } else {
        MapEntryPairs(*map, &pairs);
        // A simple font whose map has m_laterwins set uses the short fill range, whatever the
        // converter's setting is.
        const int kind = m_composite == nullptr && map->m_laterwins ? 1 : m_fillkind;
        // Here the pairs still hold character codes, which Filled looks up in the program. Those
        // lookups use the reader, so it is reloaded before the rebuild.
        if ((error = Filled(kind, pairs, 1, &filled)) < 0) return error;
        Reload();
    }
    if ((error = RebuildWith(filled)) < 0) return error;
    StoreDescent(0);
    return 0;
}

// Finds Unicode values without help from the PDF's own map. The sources are tried in order: the
// /CIDToGIDMap stream, the collection's map with the glyph index as CID, a code for each glyph as
// the rebuild assigns it, and for the remaining fonts the program's own cmap or the font's
// encoding.
int Crebuildjob::WithoutToUnicode() {
    int error = 0;
    std::vector<Cwttpair> pairs, filled;
    const std::vector<std::uint16_t> cidToGid = m_composite != nullptr ? CidToGid() : std::vector<std::uint16_t>();
    if (m_composite != nullptr && !cidToGid.empty()) {
        Cpcidmap* collection = CollectionMap(0);
        for (std::size_t i = 0; i < cidToGid.size(); ++i) {
            if (cidToGid[i] == 0) continue;
            std::int32_t u = static_cast<std::int32_t>(i);
            if (collection != nullptr) u = collection->Lookup(u, 0);
            // A CID that the collection does not know is entered under the space, so its glyph
            // still has a pair. Several glyphs can share code 32 in this way.
            if (u == 0) u = 32;
            pairs.push_back({static_cast<std::uint16_t>(u), cidToGid[i]});
        }
        if ((error = Filled(m_fillkind, pairs, 0, &filled)) < 0 || (error = RebuildWith(filled)) < 0) return error;
        StoreDescent(0);
        return 0;
    }
    if (m_composite != nullptr && m_composite->m_cmapkind == 2) {
        auto* map = new (std::nothrow) Ctounicode(0, 0);
        if (map == nullptr) return Record(-201, __LINE__);
        // The font takes the new map at once, while it is still empty. An error return further
        // down therefore leaves the map with its owner, and nothing has to be freed on the way
        // out.
        delete m_font->m_tounicode;
        m_font->m_tounicode = map;
        m_font->m_substitute = 1;
        int secondKind = 999;
        const int firstKind = m_described != nullptr && m_described->m_cidsysinfo != nullptr
                                  ? FindKnownCidCollection(m_described->m_cidsysinfo, &secondKind)
                                  : 999;
        bool rebuilt = false;
        if (firstKind != 999) {
            Clongtbl glyphs;
            if ((error = m_program.ListOutlineGlyphs(&glyphs, 0)) < 0) return error;
            Cpcidmap* first = m_cidmaps != nullptr ? m_cidmaps->GetMap(firstKind) : nullptr;
            // The second collection is asked just for glyphs that the first one does not know, and
            // it can be missing without harm.
            Cpcidmap* second = m_cidmaps != nullptr && secondKind != 999 ? m_cidmaps->GetMap(secondKind) : nullptr;
            if (first == nullptr) {
                error = Record(-23, __LINE__);
            } else {
                for (int k = 0; k < glyphs.GetCount(); ++k) {
                    Clongval c = 0;
                    glyphs.GetAt(k, &c);
                    std::int32_t u = first->Lookup(static_cast<std::int32_t>(c), 0);
                    if (u == 0 && second != nullptr) u = second->Lookup(static_cast<std::int32_t>(c), 0);
                    if (u == 0) continue;
                    // The glyph index serves as code and as CID at the same time. If the lookup
                    // for glyph 843 gives 0x3042, the map receives the range 843 to 843 with that
                    // value, and the program the pair (0x3042, 843).
                    if ((error = map->AddEntry(static_cast<std::int32_t>(c), static_cast<std::int32_t>(c), u)) < 0)
                        break;
                    pairs.push_back({static_cast<std::uint16_t>(u), static_cast<std::uint16_t>(c)});
                }
                // The steps run in this order and stop at the first failure. A failure here is not
                // returned: rebuilt stays false and the next way is tried. On success the
                // descriptor's descent is left as it was.
                if (error >= 0 && (error = Filled(0, pairs, 0, &filled)) >= 0 && (error = RebuildWith(filled)) >= 0 &&
                    (error = map->BuildCodeIndex(0)) >= 0)
                    rebuilt = true;
            }
        }
        if (rebuilt) return 0;
        // No usable collection map: every glyph with outlines gets a code of its own.
        map->Reset();
        m_font->m_tounicode = map;
        Reload();
        m_out->clear();
        // The rebuild calls this with a glyph and the pair it chose. The entry leads from the
        // glyph index, which is the code in the text, to the new cmap code, so the map and the
        // program agree.
        auto adder = [](void* table, std::uint16_t glyph, const Cwttpair* pair) {
            return static_cast<Ctounicode*>(table)->AddEntry(glyph, glyph, pair->code);
        };
        if ((error = m_program.RebuildWithUsedIndex(Settings(nullptr), map, adder)) < 0) return error;
        if ((error = map->BuildCodeIndex(0)) < 0) return error;
        StoreDescent(0);
        return 0;
    }
    // A simple font: its own Unicode cmap serves as it is unless /Differences change it.
    std::int32_t probe = 0;
    // The lookup comes before the questions about the map, and a program whose map cannot be read
    // ends here.
    if ((error = m_program.GetGlyph(32, &probe, 0, nullptr)) < 0) return error;
    const bool unicodeCmap = m_program.GetMapKind() == 4 && m_program.GetFormat4Mode() == 0;
    const bool differences = m_described != nullptr && m_described->m_differences != nullptr;
    if (!(unicodeCmap && !differences)) {
        int kind = 1;
        error = pdftofig_simplefontpairs(m_font, &m_program, 0, m_tables, &kind, &pairs);
        if (error < 0) return error;
        if (error == 0) {
            if ((error = Filled(kind, pairs, 0, &filled)) < 0 || (error = RebuildWith(filled)) < 0) return error;
            // The pairs came from the encoding, and just the bottom of the box takes the reported
            // descent; the declared one stays.
            StoreDescent(1);
            return 0;
        }
    }
    Reload();
    m_out->clear();
    // Without pairs the program keeps its own cmap. Fonts arrive here with a Unicode cmap and no
    // /Differences, or after pdftofig_simplefontpairs returned 1.
    if ((error = m_program.Rebuild(Settings(nullptr))) < 0) return error;
    StoreDescent(0);
    return 0;
}

}  // namespace

int pdftofig_rebuildtruetype(Cpdffntcom* font, std::FILE* program, std::vector<std::uint8_t>* out, const char* face,
                             Cwuniworld* tables, Ccidmaptbl* cidMaps, int fillKind) {
    if (font == nullptr || program == nullptr || out == nullptr || face == nullptr) return Record(-11, __LINE__);
    Crebuildjob job(font, program, out, face, tables, cidMaps, fillKind);
    return job.Run();
}

// Writes the program to a temporary file, rebuilds it into memory and then writes and installs the
// result. The caller must have set m_substitutefile and m_basefont before, since the first is the
// target path and the second becomes the face name. Because the rebuild ends in memory, its
// failure leaves the target unwritten.
int pdftofig_installtruetype(Ccidmaptbl* cidMaps, int toggle, const unsigned char* program, std::int64_t length,
                             const char* folder, Cpdffntcom* font, Cwuniworld* tables, int fillKind) {
    if (font == nullptr || program == nullptr || length <= 0) return Record(-11, __LINE__);
    Cwstring temporary;
    int error = MakeTempName(folder, toggle, ".tmp", &temporary);
    if (error < 0) return error;
    const char* tmp = temporary.GetStr();
    std::vector<std::uint8_t> rebuilt;
    {
        std::FILE* f = com_fopen(tmp, "wb");
        if (f == nullptr) {
            com_deletefile(tmp);
            return RecordFile(-20, tmp, __LINE__);
        }
        const bool written = std::fwrite(program, 1, static_cast<std::size_t>(length), f) ==
                             static_cast<std::size_t>(length);
        // Buffered bytes may reach the disk as late as the close, so its result counts as much as
        // that of the write.
        const bool closed = std::fclose(f) == 0;
        if (!written || !closed) {
            com_deletefile(tmp);
            return RecordFile(-22, tmp, __LINE__);
        }
        f = com_fopen(tmp, "rb");
        if (f == nullptr) {
            com_deletefile(tmp);
            return RecordFile(-20, tmp, __LINE__);
        }
        // The program carries the plain face name, as GDI forms the '@' variant from the same
        // installed face.
        const char* face = font->m_basefont[0] == '@' ? font->m_basefont + 1 : font->m_basefont;
        error = pdftofig_rebuildtruetype(font, f, &rebuilt, face, tables, cidMaps, fillKind);
        // The file is closed first because Windows does not delete a file that is open in the
        // usual way. Both steps come before the error test, so a failed rebuild leaves no
        // temporary file open.
        std::fclose(f);
        com_deletefile(tmp);
        if (error < 0) return error;
    }
    if (!font->m_substitutefile.HasText()) return Record(-200, __LINE__);
    const char* target = font->m_substitutefile.GetStr();
    std::FILE* f = com_fopen(target, "wb");
    if (f == nullptr) return RecordFile(-20, target, __LINE__);
    const bool written = std::fwrite(rebuilt.data(), 1, rebuilt.size(), f) == rebuilt.size();
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed) return RecordFile(-22, target, __LINE__);
    // FR_PRIVATE makes the face visible to this process alone and ends the installation with it.
    // The file was closed above, so the font is complete on disk when GDI reads it.
    AddFontResourceExA(target, FR_PRIVATE, nullptr);
    return 0;
}

void pdftofig_uninstallfontfile(const char* path) {
    // Windows counts installations of a file, and each call takes one away, so the loop runs until
    // a call fails, ten times at most. The flag has to match the one used for installing.
    for (int i = 0; i < 10 && RemoveFontResourceExA(path, FR_PRIVATE, nullptr); ++i) {
    }
}

// ---- The converter's font operations ----

Cpdffntcom* Cpdftofig::FindFont(const char* name) const {
    Cpdfresobj* entry = m_fonts.Find(name);
    return entry != nullptr ? static_cast<Cpdffntcom*>(entry->object) : nullptr;
}

// Walks the font dictionary at position and puts an entry into index for each font it accepts. A
// null position means there are no fonts and is not an error. Fonts with the same object number
// share one object through the cache, even under different names. Unsupported fonts are reported
// and skipped unless the converter is set to stop on them.
int Cpdftofig::ReadFonts(Cpdfreadsts* position, Cpdffontcache* cache, Cresindxtbl* index) {
    if (GetInput() == nullptr) {
        comerr_set(-13, nullptr, __LINE__);
        comerr_addstr("PDF", "m_ipdf is NULL");
        return -13;
    }
    if (cache == nullptr || index == nullptr) return Record(-11, __LINE__);
    if (position == nullptr) return 0;
    GetInput()->RestoreState(position);
    auto indexFont = [index](const char* key, Cpdffntcom* font) {
        // Makes a new entry for the key that points to a font held by the cache, so several
        // entries can name the same font.
        auto entry = std::unique_ptr<Cpdfresobj>(new (std::nothrow) Cpdfresobj);
        if (!entry) return Record(-201, __LINE__);
        entry->name.Set(key);
        entry->object = font;
        return index->Add(std::move(entry));
    };
    class Cfontwalker : public Cpdfdictionary {
    public:
        std::function<int(const char*)> call;
        int ReadOtherKey(const char* key) override { return call(key); }
    } walker;
    walker.Bind(GetInput(), this);
    walker.call = [&](const char* key) -> int {
        if (key == nullptr || key[0] != '/') return 0;
        Cpdfreadsts here;
        // Marks the place of the key's value. Reading a font or its program moves the input
        // elsewhere, and the walker needs to find this place again to go on with the next key.
        GetInput()->SaveState(&here);
        int number = 0;
        ResetFontName();
        const int kind = PeekFontKind(this, &number);
        if (kind < 0) {
            if (IsFontNameMissing() && GetFontName().HasText())
                ReportUnsupported(kReportFont, GetFontName().GetText(), "Font defined to ignore", 1);
            else
                ReportUnsupported(kReportFont, key, "Unsupported Format", 1);
            if (IsStopOnUnsupported()) return kind;
        }
        // The cache is asked before an unreadable kind is given up, so a font read earlier under
        // this number is still used.
        if (Cpdffntcom* cached = cache->Find(number)) return indexFont(key, cached);
        if (kind < 0) return 0;
        std::unique_ptr<Cpdffntcom> font;
        if (kind == 0) font.reset(new (std::nothrow) Cpdftype0fnt);
        else if (kind == 1) font.reset(new (std::nothrow) Cpdfgenericfnt);
        else if (kind == 3) font.reset(new (std::nothrow) Cpdftype3fnt);
        else return 0;
        if (!font) return Record(-201, __LINE__);
        font->Bind(GetInput(), this);
        int r = font->Read();
        GetInput()->RestoreState(&here);
        if (r < 0) {
            ReportUnsupported(kReportFont, key, "Unsupported Format", 1);
            return IsStopOnUnsupported() ? r : 0;
        }
        font->m_objnum = number;
        if ((r = font->LoadToUnicode()) < 0) {
            ReportUnsupported(kReportFont, key, "Unsupported Format", 1);
            if (IsStopOnUnsupported()) return r;
        }
        GetInput()->RestoreState(&here);
        Cpdffntcom* kept = font.get();
        try {
            // The cache takes the font before its program is loaded. If loading fails, the font
            // stays cached and, unless the converter stops, is indexed too, so a second name for
            // it does not start the loading again.
            cache->entries.push_back({number, font.release()});
        } catch (const std::bad_alloc&) {
            return Record(-201, __LINE__);
        }
        if (m_loadfonts) {
            r = LoadEmbeddedFont(kept);
            GetInput()->RestoreState(&here);
            if (r < 0 && IsStopOnUnsupported()) return r;
        } else {
            // Without loading there is no generated face, so the plain family name is what remains
            // to choose a font by.
            StripSubsetPrefix(kept);
        }
        return indexFont(key, kept);
    };
    return walker.ReadKeys(nullptr);
}

void Cpdftofig::StripSubsetPrefix(Cpdffntcom* font) {
    if (font == nullptr) return;
    if (const char* plus = std::strchr(font->m_basefont, '+')) {
        // The two regions overlap, hence memmove, and the added 1 carries the terminator along:
        // "ABCDEF+Arial" becomes "Arial". The base encoding is chosen again because the name has
        // changed.
        std::memmove(font->m_basefont, plus + 1, std::strlen(plus + 1) + 1);
        if (Cpdfgenericfnt* described = pdftofig_describedfont(font)) described->SelectBaseEncoding();
    }
}

// Moves the input and does not put it back; ReadFonts restores the position after loading. A
// negative result can also be kAbsent, which callers treat apart from real errors where it
// matters.
int Cpdftofig::ReadFontProgramStream(const Cpdffontdesc* descriptor, Cpdfstreamdat* stream) {
    GetInput()->RestoreState(descriptor->m_fontfile);
    stream->Bind(GetInput(), this);
    const int r = stream->Read();
    return r < 0 ? r : stream->DecodeFilters();
}

// Takes the encoding built into a Type 1 program for fonts whose dictionary names no base
// encoding. A program that yields no names leaves the font as it is and still returns 0; failures
// in building the table are returned.
int Cpdftofig::LoadProgramEncoding(const Cpdffontdesc* descriptor, Cpdfgenericfnt* font) {
    if (descriptor == nullptr || font == nullptr || descriptor->m_fontfilekind != 1 ||
        descriptor->m_fontfile == nullptr || font->m_baseencodingnamed)
        return 0;
    Cpdfstreamdat stream;
    // A program that cannot be read names nothing: the font keeps its base encoding.
    if (ReadFontProgramStream(descriptor, &stream) < 0) return 0;
    Ctypeonefnt program;
    if (program.ReadClearPart(stream.GetData(), static_cast<int>(stream.GetLength())) < 0) return 0;
    auto table = std::unique_ptr<Cfntdiftbl>(new (std::nothrow) Cfntdiftbl);
    if (!table) return Record(-201, __LINE__);
    for (int code = 0; code < 256; ++code) {
        const Ctoletter* letter = program.LetterOfCode(code);
        // Codes without a letter or with .notdef get no entry, so the table holds just the codes
        // that the program really names.
        if (letter == nullptr || letter->name.IsEmpty() || std::strcmp(letter->name.GetStr(), ".notdef") == 0) continue;
        Cfntdifent entry{};
        std::snprintf(entry.name, sizeof entry.name, "%s", letter->name.GetStr());
        entry.code = static_cast<std::uint8_t>(code);
        if (table->AddItem(&entry) < 0) return Record(-201, __LINE__);
    }
    if (table->GetCount() == 0) return 0;
    if (const int r = table->BuildIndex(); r < 0) return r;
    // The old table is freed once the new one is filled and indexed, so a failure before this
    // point leaves the font with the one it had.
    delete font->m_programencoding;
    font->m_programencoding = table.release();
    return 0;
}

// Parses a Type 1 (kind 1) or CFF (kind 3) program and leaves it with the descriptor, which owns
// it afterwards. Other kinds and an absent stream return 0 without a program.
int Cpdftofig::ParseFontProgram(Cpdffontdesc* descriptor, Cpdffntcom* font) {
    if (descriptor == nullptr || font == nullptr || descriptor->m_fontfile == nullptr) return 0;
    Cpdfstreamdat stream;
    int r = ReadFontProgramStream(descriptor, &stream);
    if (r == kAbsent) return 0;
    if (r < 0) return r;
    std::unique_ptr<Ctonefntcom> program;
    if (descriptor->m_fontfilekind == 1) {
        program.reset(new (std::nothrow) Ctypeonefnt);
    } else if (descriptor->m_fontfilekind == 3) {
        auto* cff = new (std::nothrow) Ccfffnt;
        if (cff != nullptr) {
            const Cpdfgenericfnt* described = pdftofig_describedfont(font);
            // The base encoding is set before the program is read, while the parser is still
            // empty.
            cff->SetBaseEncoding(described != nullptr ? described->m_baseencoding : 0);
        }
        program.reset(cff);
    } else {
        return 0;
    }
    if (!program) return Record(-201, __LINE__);
    if ((r = program->readfrommem(stream.GetData(), static_cast<int>(stream.GetLength()))) < 0) return r;
    // A failed parse has returned already, so an earlier program is given up just for a complete
    // new one.
    delete descriptor->m_program;
    descriptor->m_program = program.release();
    return 0;
}

int Cpdftofig::LoadEmbeddedFont(Cpdffntcom* font) {
    // Fonts belong to the root converter, wherever they are met (a form, a pattern, a
    // glyph): its system font table, CID maps, folder and fill ranges serve them.
    if (m_parentcnv != nullptr) return GetRoot()->LoadEmbeddedFont(font);
    if (m_sysfonts == nullptr) return Record(-200, __LINE__);
    if (font == nullptr) return Record(-11, __LINE__);
    // Type 3 glyphs are drawing streams and not a font program, so they take a path of their own
    // before the descriptor is looked at.
    if (auto* type3 = dynamic_cast<Cpdftype3fnt*>(font)) return LoadType3Glyphs(this, type3);
    Cpdfgenericfnt* described = pdftofig_describedfont(font);
    Cpdffontdesc* d = described != nullptr ? described->m_descriptor : nullptr;
    if (!HasEmbeddedProgram(d)) return 0;
    if (d->m_fontfilekind == 2) {
        const int toggle = NextTempToggle();
        Cwstring file;
        int r = MakeTempName(m_fontfolder.GetStr(), toggle, ".ttf", &file);
        if (r < 0) return r;
        // The path is stored before anything is installed. pdftofig_installtruetype writes to it,
        // and RemoveFont uses it to clean up, also after a failed load.
        font->m_substitutefile.Set(file.GetStr());
        // The face is the file's name: its last 31 characters, to the last full stop.
        const bool vertical = font->m_basefont[0] == '@';
        const char* path = file.GetStr();
        const char* base = path;
        for (const char* p = path; *p != '\0'; ++p)
            if (*p == '\\' || *p == '/') base = p + 1;
        std::string face = base;
        // GDI face names have room for 31 characters, and the '@' takes one of them. The cut is
        // made from the front and before the suffix goes, so a long name keeps its distinctive
        // end: at most 27 characters remain after ".ttf" is removed, or 26 for a vertical font.
        const std::size_t keep = vertical ? 30 : 31;
        if (face.size() > keep) face = face.substr(face.size() - keep);
        if (const std::size_t dot = face.rfind('.'); dot != std::string::npos) face.resize(dot);
        char name[128] = {};
        std::snprintf(name, sizeof name, "%s%s", vertical ? "@" : "", face.c_str());
        // Cutting can make two names alike, so the face is checked against the fonts already
        // indexed. It goes into m_basefont before the install, because the rebuild writes the name
        // found there into the program.
        if ((r = pdftofig_uniqueface(name, &m_fonts)) < 0) return r;
        std::snprintf(font->m_basefont, sizeof font->m_basefont, "%s", name);
        const char* faceName = vertical ? font->m_basefont + 1 : font->m_basefont;
        if (GetTraceLog()->IsEnabled()) GetTraceLog()->Print("Loading Fontname: %s\n", faceName);
        Cpdfstreamdat stream;
        r = ReadFontProgramStream(d, &stream);
        if (r == kAbsent) {
            // The file was never written: nothing is to be removed for this font.
            com_deletefile(font->m_substitutefile.GetStr());
            font->m_substitutefile.Empty();
            StripSubsetPrefix(font);
            return 0;
        }
        if (r >= 0)
            r = pdftofig_installtruetype(m_cidmaps, toggle, stream.GetData(), stream.GetLength(),
                                         m_fontfolder.GetStr(), font, GetCodeTableSet(), m_fillrangekind);
        if (r < 0) {
            ReportUnsupported(kReportFont, faceName, "Loading Font Error", 2);
            StripSubsetPrefix(font);
            return r;
        }
        auto* record = new (std::nothrow) Cpcsysfont;
        if (record == nullptr) return Record(-201, __LINE__);
        // The face is entered under its name without '@' in all five fields, so a search by
        // family, full or PostScript name finds it. RemoveFont takes it out by the same spelling.
        const std::string shortName = std::string(faceName).substr(0, 31);
        for (Cwstring* field : {&record->familyName, &record->englishFamilyName, &record->regular.name,
                                &record->regular.englishFullName, &record->regular.postScriptName})
            field->Set(shortName.c_str());
        // On success the table keeps the record; it is deleted here just when the table refused
        // it.
        if (m_sysfonts->AddItem(record) < 0) {
            delete record;
            return Record(-201, __LINE__);
        }
        return 0;
    }
    // For simple fonts the program's encoding is read before the question of parsing, so it is
    // available even when the outlines are not parsed.
    if (font->m_kind == 1)
        if (const int r = LoadProgramEncoding(d, described); r < 0) return r;
    if ((d->m_fontfilekind == 1 || d->m_fontfilekind == 3) && m_parsetype1) {
        const int r = ParseFontProgram(d, font);
        // A program that fails to parse is reported, and the font goes on without it unless the
        // converter is set to stop.
        if (r < 0) {
            ReportUnsupported(kReportFont, font->m_basefont, "Loading Font Error", 2);
            if (IsStopOnUnsupported()) return Record(-23, __LINE__);
        }
        return 0;
    }
    const char* message = d->m_fontfilekind == 1   ? "Unsupported Embedded Font (Type1)"
                          : d->m_fontfilekind == 3 ? "Unsupported Embedded Font (CFF)"
                                                   : "Unsupported Format";
    ReportUnsupported(kReportFont, font->m_basefont, message, 2);
    if (IsStopOnUnsupported()) return Record(-23, __LINE__);
    // With no usable program the font is left to a substitute, for which the name without the
    // subset prefix is needed.
    StripSubsetPrefix(font);
    return 0;
}

namespace {

// Uninstalls the font's file, deletes it (remembering a file that stays) and takes the
// face out of the system font table.
void RemoveFont(Cpdffntcom* font, Cstrtbl* undeleted, Cpcsysfonttbl* sysfonts) {
    if (font->m_substitutefile.HasText()) {
        const char* path = font->m_substitutefile.GetStr();
        // The order matters: while the font is installed Windows can hold the file, so it is
        // uninstalled first and deleted afterwards. A file that still resists goes into undeleted,
        // so that its path outlives the font.
        pdftofig_uninstallfontfile(path);
        if (com_isexist(path, 0) && com_deletefile(path) < 0) undeleted->AddString(path);
        if (sysfonts != nullptr)
            sysfonts->RemoveByName(font->m_basefont[0] == '@' ? font->m_basefont + 1 : font->m_basefont);
    }
    // Comes last because path and the face name point into the font. Whoever calls must drop the
    // cache entry, which holds a dead pointer from here on.
    delete font;
}

}  // namespace

void Cpdftofig::FreeDirectFonts() {
    auto& entries = m_fntcache.entries;
    for (auto it = entries.begin(); it != entries.end();) {
        // Number 0 stands for a font written directly into the dictionary, without an object of
        // its own. Index entries that point to such a font must not be used after this call.
        if (it->number == 0) {
            RemoveFont(it->font, &m_undeletedfonts, m_sysfonts);
            // erase returns the next element, so the iterator moves on just in the other branch;
            // advancing here as well would skip a font.
            it = entries.erase(it);
        } else {
            ++it;
        }
    }
}

void Cpdftofig::UninstallAllFonts() {
    for (auto& e : m_fntcache.entries) RemoveFont(e.font, &m_undeletedfonts, m_sysfonts);
    // Clearing the list drops the pointers that were just deleted, so a second call finds nothing
    // to free.
    m_fntcache.entries.clear();
}
