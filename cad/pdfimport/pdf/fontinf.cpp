/*
 * Reads a font information file, lines of keys and values, into two parallel tables of metrics and
 * fonts. Load fills a line reader, ReadHeader checks the version line and settles the code page,
 * and ReadBlocks then takes the name, "met" and "lf" parts of each block in that order. One reader
 * moves forward through all of them, so every part must consume its own "}" before it returns, or
 * the next one starts in the wrong place. Structure errors give -21 and memory errors -201.
 */
#include "cad/pdfimport/pdf/fontinf.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/jap.h"
#include "cad/pdfimport/common/locale.h"
#include "cad/pdfimport/pdf/tablelines.h"

namespace {

// The file being read, for the error details.
thread_local const char* t_path = "";

// The path in the details is the one Load has set for this thread; outside a load it is empty.
int StructureError() {
    comerr_set(-21, nullptr, __LINE__);
    comerr_addstr("Filename", t_path);
    return -21;
}

int Memory() {
    comerr_set(-201, nullptr, __LINE__);
    return -201;
}

// The next pair, its key trimmed; false at the end of the file.
bool Next(Ctablelines* reader) { return reader->Next(true); }

bool KeyIs(Ctablelines* reader, const char* key) { return std::strcmp(reader->Key(), key) == 0; }

// Skips pairs up to and including one whose key is "}".
bool SkipToClose(Ctablelines* reader) {
    // Nesting is not counted: the first "}" ends the skip.
    while (Next(reader))
        if (KeyIs(reader, "}")) return true;
    return false;
}

// strtol's base-10 value and end, read by hand for a plain number of up to nine digits
// with an optional minus (the widths lists hold thousands); strtol reads anything else.
long ReadDecimal(const char* text, const char** end) {
    const char* const digits = text + (*text == '-' ? 1 : 0);
    const char* p = digits;
    long value = TableDigits(digits, 10, 9, &p);
    // A further digit here means that the number was longer than nine digits, so 1234567890 goes
    // to strtol whole. No digits at all, as in "+5", goes there too, while "-12" is finished here
    // with end just after the 2.
    if (p != digits && TableDigit(*p, 10) < 0) {
        *end = p;
        return *text == '-' ? -value : value;
    }
    char* stop = nullptr;
    value = std::strtol(text, &stop, 10);
    *end = stop;
    return value;
}

// Reads count integers from the lines that follow, written freely. A count the rest of
// the file cannot hold (each number takes a digit and a separator) is refused before
// anything is allocated.
int ReadIntegers(Ctablelines* reader, int* out, int count) {
    int held = 0;
    while (held < count) {
        // Blanks and tabs end a number as the end of the text does: the key needs no trim.
        if (!reader->Next(false)) return StructureError();
        // The reader has split the line into key and value, but in a list both halves are numbers,
        // so they are scanned one after the other.
        for (const char* text : {reader->Key(), reader->Value()}) {
            // The scan stops as soon as count numbers are held; anything left on that line is
            // ignored.
            for (const char* p = text; *p != '\0' && held < count;) {
                while (*p == ' ' || *p == '\t') ++p;
                if (*p == '\0') break;
                const char* end = nullptr;
                const long v = ReadDecimal(p, &end);
                // A number must end at a blank, a tab or the end of the text, so "12x" is an error
                // and is not read as 12.
                if (end == p || (*end != '\0' && *end != ' ' && *end != '\t')) return StructureError();
                out[held++] = static_cast<int>(v);
                p = end;
            }
        }
    }
    return 0;
}

bool CountFits(const Ctablelines* reader, long long count) {
    // A number takes at least two bytes, except that the last may lack its separator, hence the +
    // 1: with 10 bytes left, up to 6 numbers are believed.
    return count >= 0 && count <= reader->Remaining() / 2 + 1;
}

int Decimal(const char* text) { return static_cast<int>(std::strtol(text, nullptr, 10)); }

// The probe word of the code page line, in Shift-JIS.
const char kProbeSjis[] = "Ｋｉｒ";

}  // namespace

int MapFontCharset(int code, int version) {
    // From version 4 on the code is taken as it stands. ReadHeader passes 3, so files loaded here
    // go through the table, where 1 becomes 0 and 0 becomes 128; a code not listed is kept.
    if (version >= 4) return code;
    switch (code) {
        case 0: return 128;
        case 1: return 0;
        case 2: return 2;
        case 9: return 255;
        default: com_debughook(); return code;
    }
}

// ---- Cwfimet ----

Cwfimet::~Cwfimet() { std::free(m_widths); }

void Cwfimet::SetNames(const char* name, int codePage) {
    const std::string text = name != nullptr ? name : "";
    // Code page -932 marks EUC text and 932 Shift-JIS. The name goes to Shift-JIS first and from
    // there to the locale's form: an EUC file under a 932 locale gives Shift-JIS in both fields.
    // Under any other locale both fields keep the bytes of the file.
    const std::string sjis = codePage == -932 ? EucToSjisString(text.c_str()) : text;
    const int locale = com_getlocale()->GetCodePage();
    const std::string local = locale == -932 ? SjisToEucString(sjis.c_str()) : (locale == 932 ? sjis : text);
    const std::string shiftJis = locale == 932 || locale == -932 ? sjis : text;
    std::snprintf(m_localname, sizeof m_localname, "%s", local.c_str());
    std::snprintf(m_sjisname, sizeof m_sjisname, "%s", shiftJis.c_str());
}

int Cwfimet::Read(Ctablelines* reader, int version, int codePage, const char* name) {
    SetNames(name, codePage);
    struct IntKey {
        const char* key;
        int Cwfimet::* member;
    };
    // Each row ties a key to the member it fills, so a plain integer key needs only a new row
    // here.
    static const IntKey kInts[] = {
        {"attr", &Cwfimet::m_attr},         {"first_char", &Cwfimet::m_firstchar}, {"last_char", &Cwfimet::m_lastchar},
        {"flags", &Cwfimet::m_flags},       {"ascent", &Cwfimet::m_ascent},        {"descent", &Cwfimet::m_descent},
        {"capheight", &Cwfimet::m_capheight}, {"misswidth", &Cwfimet::m_misswidth}, {"stemv", &Cwfimet::m_stemv},
        {"stemh", &Cwfimet::m_stemh},       {"itaangle", &Cwfimet::m_itaangle},    {"xheight", &Cwfimet::m_xheight},
        {"maxwidth", &Cwfimet::m_maxwidth}, {"avewidth", &Cwfimet::m_avewidth},    {"defwidth", &Cwfimet::m_defwidth},
        {"ppitch", &Cwfimet::m_ppitch},
    };
    while (Next(reader)) {
        const char* key = reader->Key();
        const char* value = reader->Value();
        if (std::strcmp(key, "}") == 0) return 0;
        bool done = false;
        for (const IntKey& row : kInts) {
            if (std::strcmp(key, row.key) == 0) {
                this->*row.member = Decimal(value);
                done = true;
                break;
            }
        }
        if (done) continue;
        if (std::strcmp(key, "char_set") == 0) {
            m_charset = MapFontCharset(Decimal(value), version);
        } else if (std::strcmp(key, "width") == 0) {
            const long long n = std::strtoll(value, nullptr, 10);
            // The count comes from the file, so it is checked against what is left to read before
            // it sizes the allocation.
            if (!CountFits(reader, n)) return StructureError();
            m_widthcount = static_cast<int>(n);
            if (n != 0) {
                // A second width list in the same block replaces the first, which would otherwise
                // leak.
                std::free(m_widths);
                m_widths = static_cast<int*>(std::calloc(static_cast<std::size_t>(n), sizeof(int)));
                if (m_widths == nullptr) return Memory();
                if (int r = ReadIntegers(reader, m_widths, m_widthcount); r < 0) return r;
            }
            // The list has its own "}". Left unread, it would be taken above for the end of the
            // metrics, and this is needed for an empty list as well.
            if (!SkipToClose(reader)) return StructureError();
        } else if (std::strcmp(key, "bbox") == 0) {
            if (std::sscanf(value, "%d %d %d %d", &m_bbox[0], &m_bbox[1], &m_bbox[2], &m_bbox[3]) != 4) {
                com_debughook();
                return StructureError();
            }
        } else if (std::strcmp(key, "panose") == 0) {
            std::snprintf(m_panose, sizeof m_panose, "%s", value);
        } else if (std::strcmp(key, "wt") == 0) {
            // A short weights line is only noted, and the numbers read before the fault stay; a
            // short bbox line, by contrast, fails the load.
            if (std::sscanf(value, "%lf %lf %lf %lf", &m_weights[0], &m_weights[1], &m_weights[2], &m_weights[3]) != 4)
                com_debughook();
        } else {
            com_debughook();
        }
    }
    // The end of the file without a "}" also returns 0; ReadBlocks then finds no "lf" and reports
    // the structure error.
    return 0;
}

// ---- Cwficw and Cwfifont ----

int Cwficw::AllocWidths(int count) {
    int status = 0;
    // One integer more than count is allocated and zeroed, so m_cwidths[count] can be read and is
    // 0. The memory belongs to m_block; m_cwidths only points into it.
    void* block = m_block.Alloc((static_cast<std::size_t>(count) + 1) * sizeof(int), &status);
    if (block == nullptr) return Memory();
    std::memset(block, 0, (static_cast<std::size_t>(count) + 1) * sizeof(int));
    m_cwidths = static_cast<int*>(block);
    m_count = count;
    return 0;
}

int Cwfifont::Read(Ctablelines* reader, const char* name) {
    std::snprintf(m_logfont.lfFaceName, sizeof m_logfont.lfFaceName, "%s", name != nullptr ? name : "");
    while (Next(reader)) {
        const char* key = reader->Key();
        const char* value = reader->Value();
        if (std::strcmp(key, "}") == 0) return 0;
        if (std::strcmp(key, "h") == 0) {
            m_logfont.lfHeight = Decimal(value);
        } else if (std::strcmp(key, "w") == 0) {
            m_logfont.lfWidth = Decimal(value);
        } else if (std::strcmp(key, "cs") == 0) {
            m_logfont.lfCharSet = static_cast<std::uint8_t>(Decimal(value));
        } else if (std::strcmp(key, "pf") == 0) {
            m_logfont.lfPitchAndFamily = static_cast<std::uint8_t>(Decimal(value));
        } else if (std::strcmp(key, "dw") == 0) {
            m_defaultwidth = std::atof(value);
        } else if (std::strcmp(key, "cw") == 0) {
            unsigned first = 0, last = 0, v3 = 0, v4 = 0;
            const bool parsed = std::sscanf(value, "%x %x %x %x", &first, &last, &v3, &v4) == 4;
            // The sum is done in 64 bits because the codes are full 32-bit numbers: 20 to 7e gives
            // 95, and 0 to ffffffff gives 4294967296, which 32 bits would wrap to 0.
            const long long count = static_cast<long long>(last) - first + 1;
            // A range that does not parse, runs backwards or holds more codes than the
            // file has numbers is recorded and dropped with its list; the block goes on.
            if (!parsed || count <= 0 || count > 0x10000 || !CountFits(reader, count)) {
                StructureError();
                // The dropped range's numbers and its "}" must be passed over, or they would be
                // read as keys of the font.
                if (!SkipToClose(reader)) return 0;
                continue;
            }
            auto range = std::unique_ptr<Cwficw>(new (std::nothrow) Cwficw);
            if (!range || range->AllocWidths(static_cast<int>(count)) < 0) return Memory();
            range->m_first = static_cast<int>(first);
            range->m_last = static_cast<int>(last);
            range->m_value3 = static_cast<int>(v3);
            range->m_value4 = static_cast<int>(v4);
            // The error is already recorded and the range is freed on return. The 0 leaves it to
            // ReadBlocks to go on from where the reader stopped and to look for the block's
            // closing key.
            if (ReadIntegers(reader, range->m_cwidths, range->m_count) < 0) return 0;
            if (m_cwlist.AddItem(range.get()) < 0) return Memory();
            // The list holds the range only once AddItem has succeeded, so ownership is given up
            // after it and not before.
            range.release();
            if (!SkipToClose(reader)) {
                StructureError();
                return 0;
            }
        } else {
            com_debughook();
        }
    }
    // The file ended inside the font. The error is recorded here, and ReadBlocks returns the
    // failure when it finds no closing "}".
    StructureError();
    return 0;
}

// ---- Cwfontinfunix ----

int Cwfontinfunix::Load(const char* path) {
    Ctablelines reader;
    // A file that cannot be read returns the reader's own code; the path is set only for the
    // parsing that follows.
    if (int r = reader.Read(path); r < 0) return r;
    t_path = path != nullptr ? path : "";
    const int result = ReadHeader(&reader);
    // The pointer is borrowed from the caller, so it must not stay behind after the load.
    t_path = "";
    return result;
}

int Cwfontinfunix::ReadHeader(Ctablelines* reader) {
    if (!Next(reader)) return StructureError();
    if (!KeyIs(reader, "V")) {
        com_debughook();
        return StructureError();
    }
    // Only version 3.0 exists; another is read as it.
    if (std::strcmp(reader->Value(), "3.0") != 0) com_debughook();
    const int version = 3;
    if (!Next(reader)) return StructureError();
    const char* value = reader->Value();
    int codePage = 0;
    // The second line holds a known word in the file's own encoding, so comparing bytes tells EUC
    // (-932) from Shift-JIS (932). Any other value is looked up as the name of a code page.
    if (std::strcmp(value, SjisToEucString(kProbeSjis).c_str()) == 0) {
        codePage = -932;
    } else if (std::strcmp(value, kProbeSjis) == 0) {
        codePage = 932;
    } else {
        int status = 0;
        codePage = com_getlocale()->GetCodePageByName(value, &status);
    }
    const int result = ReadBlocks(reader, version, codePage);
    return result < 0 ? result : 0;
}

int Cwfontinfunix::ReadBlocks(Ctablelines* reader, int version, int codePage) {
    while (Next(reader)) {
        // A pair between blocks that does not open one is noted and skipped; inside a block, a
        // part out of place ends the load.
        if (!KeyIs(reader, "{")) {
            com_debughook();
            continue;
        }
        if (!Next(reader) || !KeyIs(reader, "name")) return StructureError();
        // The name is copied because both parts use it after the reader has moved on.
        const std::string name = reader->Value();
        if (!Next(reader) || !KeyIs(reader, "met")) return StructureError();
        auto metrics = std::unique_ptr<Cwfimet>(new (std::nothrow) Cwfimet);
        if (!metrics) return Memory();
        // Blocks added before a failure stay in the tables, so a failed load can leave some fonts
        // behind.
        if (int r = metrics->Read(reader, version, codePage, name.c_str()); r < 0) return r;
        if (!Next(reader) || !KeyIs(reader, "lf")) return StructureError();
        auto font = std::unique_ptr<Cwfifont>(new (std::nothrow) Cwfifont);
        if (!font) return Memory();
        if (int r = font->Read(reader, name.c_str()); r < 0) return r;
        // Both tables grow together, so entry i of each is block i.
        if (m_metrics.AddItem(metrics.get()) < 0) return Memory();
        metrics.release();
        if (m_fonts.AddItem(font.get()) < 0) {
            // The metrics are already in their table, so they are taken out again; otherwise the
            // tables would differ in length and later entries would no longer pair up.
            m_metrics.RemoveItemAt(m_metrics.GetCount() - 1);
            return Memory();
        }
        font.release();
        if (!Next(reader) || !KeyIs(reader, "}")) return StructureError();
    }
    return 0;
}
