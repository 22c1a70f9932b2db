/*
 * Small independent routines that turn raw text, codes, names and numbers into the forms a page
 * conversion needs, plus two loaders for property files. The locale loader builds both of its
 * paths with the path joiner, and the glyph number parser relies on the two digit predicates
 * before it converts. Both loaders return early when their target is already filled. Failures come
 * back as negative codes or neutral values, not as exceptions of their own.
 */
#include "cad/pdfimport/pipeline/pdfhelpers.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/jap.h"
#include "cad/pdfimport/common/locale.h"
#include "cad/pdfimport/common/wddraw.h"
#include "cad/pdfimport/common/wdtattr.h"
#include "cad/pdfimport/fonts/pdffont.h"
#include "cad/pdfimport/pdf/cidmap.h"
#include "cad/pdfimport/pdf/pdfunicode.h"

int PathJoin(const char* folder, Cwstring* out, const char* file) {
    if (out == nullptr) {
        comerr_set(-11, nullptr, __LINE__);
        return -11;
    }
    // A null folder gives ".\file", but an empty one gives "\file". The text is built apart from
    // out, so folder may point into out's own text.
    std::string path = folder != nullptr ? folder : ".";
    // A trail byte can be 0x5C: only a real backslash at the end counts.
    bool endsWithSeparator = false;
    for (const char* p = path.c_str(); *p != '\0';) {
        const int n = com_mbcharlen(p);
        endsWithSeparator = n == 1 && *p == '\\' && p[1] == '\0';
        p += n > 0 ? n : 1;
    }
    if (!endsWithSeparator) path += '\\';
    if (file != nullptr) path += file;
    out->Set(path.c_str());
    return 0;
}

int LoadLocaleFiles(const char* envFolder) {
    Ccomlocale* locale = com_getlocale();
    if (locale->IsLoaded()) return 0;
    Cwstring path;
    PathJoin(envFolder, &path, "locale.prop");
    int result = locale->Load(path.GetText(), 0, nullptr);
    if (result < 0) return result;
    char name[64] = {};
    locale->GetCurrentCodePageName(name, sizeof name);
    Cwstring sub;
    // The subfolder's name comes from the locale just loaded, so the first Load has to precede
    // this step.
    PathJoin(envFolder, &sub, name);
    PathJoin(sub.GetText(), &path, "locale.prop");
    return locale->LoadDetails(path.GetText(), 0);
}

int LoadUnicodeList(Cwuniworld* tables, const char* folder) {
    if (tables == nullptr || folder == nullptr) {
        comerr_set(-11, nullptr, __LINE__);
        return -11;
    }
    // The lock is taken before the count is read; otherwise two threads could both see an empty
    // set and both load it.
    Ccomlocalmemlock hold(GetLibraryLock());
    if (tables->GetCount() > 0) return 0;
    const int result = tables->LoadList(folder, "list.prop");
    return result < 0 ? result : 0;
}

int InvertBytes(int count, unsigned char* buffer) {
    // ~ works on an int, and the cast cuts the result back to its low byte: 0xF0 becomes 0x0F. A
    // count of zero or less changes nothing.
    for (int i = 0; buffer != nullptr && i < count; ++i) buffer[i] = static_cast<unsigned char>(~buffer[i]);
    return 0;
}

double RoundToRightAngle(double angle) {
    const long whole = static_cast<long>(angle);
    // The remainder keeps the sign of the angle: -136 gives -46, so base is -90 and moves on to
    // -180. The fraction is already gone, so 44.9 goes to 0. Full turns stay: 405 gives 450.
    const long rest = whole % 90;
    long base = whole - rest;
    if (rest >= 45) base += 90;
    else if (rest <= -45) base -= 90;
    return static_cast<double>(base);
}

void MapCodesThroughCid(Cpcidmap* map, const unsigned char* codes, int count, char* out, int twoByte, int* unmapped) {
    if (map == nullptr || codes == nullptr || count <= 0 || out == nullptr) return;
    char* w = out;
    for (int i = 0; i < count;) {
        int code;
        if (count - i >= 2) {
            // count is in bytes: 0x81 0x40 0x41 are read as the codes 0x8140 and 0x41.
            code = (codes[i] << 8) | codes[i + 1];
            i += 2;
        } else {
            code = codes[i++];
        }
        std::int32_t value = map->Lookup(code, 0);
        if (value == 0) {
            // The flag is only raised here, never cleared, so the caller sets it to 0 first.
            if (unmapped != nullptr) *unmapped = 1;
            value = ' ';
        }
        if (value > 255) {
            *w++ = static_cast<char>((value >> 8) & 0xFF);
            *w++ = static_cast<char>(value & 0xFF);
        } else {
            if (twoByte) *w++ = '\0';
            *w++ = static_cast<char>(value);
        }
    }
    *w = '\0';
}

double MeasureTextAdvance(const char* text, const char* fontName, double height, int vertical, int bold, int italic,
                          double spacing, int keepLastSpacing, Cwdglobalfont* fontCache) {
    if (text == nullptr || *text == '\0' || fontName == nullptr) return 1.0;
    // The globals and the dimension are declared before the engine that is given their addresses,
    // so they are destroyed after it.
    Cwdgbl globals;
    Cwddim dimension;
    Cwddraw engine;
    engine.SetGlobals(&globals);
    engine.SetDimension(&dimension);
    Cwdtattr attributes(fontCache);
    attributes.height = height < 1.0 ? 1.0 : height;
    for (auto* face : {&attributes.singleByte, &attributes.doubleByte, &attributes.halfWidth}) {
        std::strncpy(face->face, fontName, sizeof face->face - 1);
        // strncpy writes no terminator when the name fills the space, so it is set by hand.
        face->face[sizeof face->face - 1] = '\0';
    }
    attributes.SetBold(bold);
    attributes.SetItalic(italic);
    double total = 0;
    for (const char* p = text; *p != '\0';) {
        int bytes = com_mbcharlen(p);
        if (bytes <= 0) bytes = 1;
        char one[4] = {};
        std::memcpy(one, p, static_cast<std::size_t>(bytes));
        const bool dbcs = IsDbcsLeadChar(p) != 0;
        double w = 0, h = 0;
        engine.MeasureText(attributes, one, &w, &h, 0);
        total += vertical && dbcs ? h : w + spacing;
        p += bytes;
    }
    if (!keepLastSpacing) total -= spacing;
    return total;
}

void GetCodeByteCounts(const Cpdffntcom* font, int* a, int* b, int* c) {
    int x = 1, y = 1, z = 1;
    if (font != nullptr && font->m_kind == 0) {
        const auto* composite = dynamic_cast<const Cpdftype0fnt*>(font);
        // A failed cast gives -1, which takes the default counts 2, 1, 1.
        switch (composite != nullptr ? composite->m_cmapkind : -1) {
            case 1: x = 2, y = 2, z = 1; break;
            case 2:
            case 3: x = 2, y = 2, z = 2; break;
            default: x = 2, y = 1, z = 1; break;
        }
    }
    if (a != nullptr) *a = x;
    if (b != nullptr) *b = y;
    if (c != nullptr) *c = z;
}

int CompareFontNames(const char* a, const char* b) {
    if (a == nullptr || b == nullptr) return a == b ? 0 : (a == nullptr ? -1 : 1);
    // The cut is at the first plus, whatever precedes it: "A+B+C" is compared as "B+C".
    if (const char* plus = std::strchr(a, '+')) a = plus + 1;
    if (const char* plus = std::strchr(b, '+')) b = plus + 1;
    const int c = std::strcmp(a, b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int IsDecimalDigits(const char* text) {
    // Null and empty texts count as digits, so a caller that needs a number tests for emptiness
    // itself.
    for (const char* p = text; p != nullptr && *p != '\0'; ++p)
        if (*p < '0' || *p > '9') return 0;
    return 1;
}

int IsHexDigits(const char* text) {
    for (const char* p = text; p != nullptr && *p != '\0'; ++p)
        if (!std::isxdigit(static_cast<unsigned char>(*p))) return 0;
    return 1;
}

long ParseGlyphNumber(const char* name) {
    // A lone letter is refused here because the digit tests accept an empty rest. The result 0
    // stands for "g0" as well as for no number.
    if (name == nullptr || name[0] == '\0' || name[1] == '\0') return 0;
    if (name[0] == 'G' && IsHexDigits(name + 1)) return std::strtol(name + 1, nullptr, 16);
    if (name[0] == 'g' && IsDecimalDigits(name + 1)) return std::strtol(name + 1, nullptr, 10);
    return 0;
}
