/*
 * Keeps one locale object for the process and fills it from property files. Load reads the code
 * page table first, then the locale name, and turns that name into a number through the table;
 * LoadDetails reads byte mode, fonts, currency and bias from the path it is given. Both set a
 * flag, so a second call does nothing unless forced. Methods that hold the object's lock call
 * others that take it, so the lock must let the same thread in again.
 */
#include "cad/pdfimport/common/locale.h"

#include <cstdlib>
#include <cstring>

#include "cad/pdfimport/common/comerr.h"
#include "platform/win/locale/locale.h"

namespace {

// Low goes to an even index and high to the odd one after it; Contains walks the table in those
// steps.
void AddRange(Clongtbl& table, int low, int high) {
    table.Add(low);
    table.Add(high);
}

// Two ranges per lead byte leave out the trail bytes between them: lead 0xF0 with 0x40-0x7E and
// 0x80-0xFC gives 0xF040-0xF07E and 0xF080-0xF0FC, without 0xF07F.
void AddLeadRanges(Clongtbl& table, int lead, int low1, int high1, int low2, int high2) {
    AddRange(table, lead << 8 | low1, lead << 8 | high1);
    AddRange(table, lead << 8 | low2, lead << 8 | high2);
}

int NotFound(const char* path) {
    comerr_set(-21, nullptr, __LINE__);
    comerr_addstr("Filename", path);
    comerr_addstr("locale", "Not found");
    return -21;
}

}  // namespace

// ---- Ccomeudc ----

int Ccomeudc::ClassOf(int codePage) {
    switch (codePage) {
    case 932: return 1;
    case -932: return 2;
    case 950: return 3;
    case 936: return 4;
    case 949: return 5;
    default: return 0;
    }
}

void Ccomeudc::Clear() {
    for (Clongtbl& table : m_ranges) table.RemoveAll();
}

void Ccomeudc::FillBuiltIn() {
    // Emptied first, or a second fill would append the same ranges again.
    Clear();
    // Pages of class 0 have just code 0 in their range, so no double-byte code matches there.
    AddRange(m_ranges[0], 0x0000, 0x0000);
    for (int lead = 0xF0; lead <= 0xF9; ++lead) AddLeadRanges(m_ranges[1], lead, 0x40, 0x7E, 0x80, 0xFC);
    AddRange(m_ranges[2], 0xFFA1, 0xFFFE);
    Clongtbl& big5 = m_ranges[3];
    for (int lead = 0xFA; lead <= 0xFE; ++lead) AddLeadRanges(big5, lead, 0x40, 0x7E, 0xA1, 0xFE);
    for (int lead = 0x8E; lead <= 0xA0; ++lead) AddLeadRanges(big5, lead, 0x40, 0x7E, 0xA1, 0xFE);
    for (int lead = 0x81; lead <= 0x8D; ++lead) AddLeadRanges(big5, lead, 0x40, 0x7E, 0xA1, 0xFE);
    AddRange(big5, 0xC6A1, 0xC6FE);
    AddRange(big5, 0xC740, 0xC77E);
    AddRange(big5, 0xC7A1, 0xC7FE);
    AddRange(big5, 0xC840, 0xC87E);
    AddRange(big5, 0xC8A1, 0xC8FE);
    Clongtbl& gbk = m_ranges[4];
    for (int lead = 0xAA; lead <= 0xAF; ++lead) AddRange(gbk, lead << 8 | 0xA1, lead << 8 | 0xFE);
    for (int lead = 0xF8; lead <= 0xFE; ++lead) AddRange(gbk, lead << 8 | 0xA1, lead << 8 | 0xFE);
    for (int lead = 0xA1; lead <= 0xA7; ++lead) AddLeadRanges(gbk, lead, 0x40, 0x7E, 0x80, 0xA0);
    AddRange(m_ranges[5], 0xC9A1, 0xC9FE);
    AddRange(m_ranges[5], 0xFEA1, 0xFEFE);
}

int Ccomeudc::Contains(int codePage, int code) const {
    const Clongtbl& table = GetRanges(codePage);
    for (int i = 0; i + 1 < table.GetCount(); i += 2) {
        const Clongval low = table.GetValue(i, nullptr);
        const Clongval high = table.GetValue(i + 1, nullptr);
        if (low <= code && code <= high) return 1;
    }
    return 0;
}

// ---- Ccomlocale ----

const char* const Ccomlocale::kFontKeys[kFontCount] = {
    "wfonthz",      "wfonthh",      "wfonthk",   "wfontvz",   "wfontvh",      "wfontvk",      "wfonthmin",
    "wfontvmin",    "wfonthminvar", "wfontvminvar", "wfonthgot", "wfontvgot", "wfonthgotvar", "wfontvgotvar",
};

int Ccomlocale::Load(const char* path, int force, Cwstring* nameOut) {
    Ccomlocalmemlock guard(&m_lock);
    // Tested under the lock, so a thread that waited for another's load sees the flag and leaves.
    if (!force && m_localeLoaded) return 0;
    // The table comes first because the name lookups below search it only when m_tableLoaded is
    // set.
    const int table = LoadBlock(path, "cp", 1, 1);
    if (table < 0) return table;
    m_tableLoaded = 1;

    Ccomkeyvalfile reader(1);
    const int opened = reader.Open(path, "rb");
    if (opened < 0) return opened;
    if (!reader.FindKey("locale")) return NotFound(path);
    const char* name = nullptr;
    for (;;) {
        int eof = 0;
        if (reader.ReadNext(&eof, nullptr) < 0 || eof) break;
        if (com_stricmp(reader.GetKey(), "locale") == 0) {
            name = reader.GetValue();
            break;
        }
    }
    if (name == nullptr) {
        comerr_set(-21, nullptr, __LINE__);
        comerr_addstr("Filename", path);
        return -21;
    }
    // An empty locale name means the system's ANSI code page, or 1252 if the table does not list
    // that one; nameOut then gets the table's name for the page.
    if (*name == '\0') {
        int status = 0;
        m_codePage = GetAcpCodePage(&status);
        if (nameOut != nullptr) {
            char text[64];
            GetCodePageName(m_codePage, text, sizeof text);
            nameOut->Set(text);
        }
    } else {
        int status = 0;
        m_codePage = GetCodePageByName(name, &status);
        if (nameOut != nullptr) nameOut->Set(name);
    }
    // A forced reload keeps the ranges that are already there.
    if (!m_localeLoaded) m_eudc.FillBuiltIn();
    m_localeLoaded = 1;
    return 1;
}

int Ccomlocale::LoadDetails(const char* path, int force) {
    Ccomlocalmemlock guard(&m_lock);
    if (!force && m_detailsLoaded) return 0;
    Ccomkeyvalfile reader(0);
    const int opened = reader.Open(path, "rb");
    if (opened < 0) return opened;
    if (!reader.FindKey("locale")) return NotFound(path);
    for (;;) {
        int eof = 0;
        const int read = reader.ReadNext(&eof, nullptr);
        // The end of the file before the closing brace is an error. Values read up to then stay
        // set, but this call does not set m_detailsLoaded, so after a failed first call the next
        // one reads again.
        if (read < 0 || eof) {
            comerr_set(-21, nullptr, __LINE__);
            comerr_addstr("Filename", path);
            return -21;
        }
        char* key = reader.GetKey();
        // The strcmp below is exact, so blanks next to the closing brace must go first.
        com_trimset(key, " \t", 1);
        const char* value = reader.GetValue();
        if (std::strcmp(key, "}") == 0) break;
        if (com_stricmp(key, "code") == 0) {
            // The first letter decides, in either case: M gives mode 2, S gives mode 1.
            if (*value == 'M' || *value == 'm') {
                m_byteMode = 2;
            } else if (*value == 'S' || *value == 's') {
                m_byteMode = 1;
            } else {
                comerr_set(-21, nullptr, __LINE__);
                comerr_addstr("Filename", path);
                comerr_addstr(key, value);
                return -21;
            }
        } else if (com_stricmp(key, "usevfont") == 0) {
            m_useVectorFont = com_yesno(value);
        } else if (com_stricmp(key, "currency") == 0) {
            m_currency.Set(value);
        } else if (com_stricmp(key, "localcharset") == 0) {
            m_localCharset = static_cast<int>(std::strtol(value, nullptr, 10));
        } else if (com_stricmp(key, "bias") == 0) {
            m_bias = static_cast<int>(std::strtol(value, nullptr, 10));
            // Kept apart from the number because 0 is a possible bias: HasBias tells a given 0
            // from none.
            m_biasGiven = 1;
        } else {
            // A key that matches no font is passed over without an error.
            for (int i = 0; i < kFontCount; ++i)
                if (com_stricmp(key, kFontKeys[i]) == 0) m_fonts[i].Set(value);
        }
    }
    m_detailsLoaded = 1;
    return 1;
}

// Relaxed order is enough, since no other data is read on the strength of this number. Code page
// and byte mode are separate atomics, so a reader may see one changed before the other.
int Ccomlocale::GetCodePage() { return m_codePage.load(std::memory_order_relaxed); }

int Ccomlocale::GetByteMode() { return m_byteMode.load(std::memory_order_relaxed); }

int Ccomlocale::GetCurrentCodePageName(char* out, int size) {
    Ccomlocalmemlock guard(&m_lock);
    return GetCodePageName(m_codePage, out, size);
}

int Ccomlocale::GetCodePageName(int codePage, char* out, int size) {
    Ccomlocalmemlock guard(&m_lock);
    if (out == nullptr) return -200;
    // Until the table is read the answer is "unknown" and -200, whatever the code page.
    const char* name = m_tableLoaded ? FindByNumber(codePage, nullptr) : nullptr;
    if (name == nullptr) {
        com_strlcpy(out, size, "unknown");
        return -200;
    }
    com_strlcpy(out, size, name);
    return 0;
}

int Ccomlocale::GetCodePageByName(const char* name, int* status) {
    Ccomlocalmemlock guard(&m_lock);
    if (status != nullptr) *status = 0;
    if (name == nullptr || !m_tableLoaded) {
        comerr_set(-200, nullptr, __LINE__);
        if (status != nullptr) *status = -200;
        return 0;
    }
    for (int i = 0; i < GetCount(); ++i) {
        Ccompropname pair{};
        GetPair(i, &pair);
        // The pairs are stored number first: name holds the digits and value the code page's name,
        // compared without regard to case.
        if (com_stricmp(pair.value, name) == 0) return static_cast<int>(std::strtol(pair.name, nullptr, 10));
    }
    // A name the table lacks gives 0 with a status of 0; -200 is kept for a null name or an unread
    // table.
    return 0;
}

int Ccomlocale::GetAcpCodePage(int* status) {
    Ccomlocalmemlock guard(&m_lock);
    const int acp = platform::win::locale::GetACP();
    if (m_tableLoaded && FindByNumber(acp, nullptr) != nullptr) {
        if (status != nullptr) *status = 0;
        return acp;
    }
    if (status != nullptr) *status = -30;
    return 1252;
}

void Ccomlocale::Clear() {
    Ccomlocalmemlock guard(&m_lock);
    m_currency.Empty();
    for (Cwstring& font : m_fonts) font.Empty();
    m_eudc.Clear();
    Ccompropmem::Clear();
}

const char* Ccomlocale::GetFontName(int which) {
    Ccomlocalmemlock guard(&m_lock);
    return which >= 0 && which < kFontCount ? m_fonts[which].GetStr() : "";
}

const char* Ccomlocale::GetFontName(const char* key) {
    // No lock is needed here: kFontKeys is constant, and GetFontName(int) takes the lock for the
    // string itself.
    for (int i = 0; i < kFontCount; ++i)
        if (com_stricmp(key, kFontKeys[i]) == 0) return GetFontName(i);
    return "";
}

const char* Ccomlocale::GetCurrency() {
    Ccomlocalmemlock guard(&m_lock);
    return m_currency.GetStr();
}

int Ccomlocale::GetUseVectorFont() {
    Ccomlocalmemlock guard(&m_lock);
    return m_useVectorFont;
}

int Ccomlocale::GetLocalCharset() {
    Ccomlocalmemlock guard(&m_lock);
    return m_localCharset;
}

int Ccomlocale::HasBias(int* bias) {
    Ccomlocalmemlock guard(&m_lock);
    if (bias != nullptr) *bias = m_bias;
    return m_biasGiven;
}

int Ccomlocale::IsEudc(int codePage, int code) {
    Ccomlocalmemlock guard(&m_lock);
    return m_eudc.Contains(codePage, code);
}

namespace {

// Made at the first call, apart from the call: the text functions ask for the locale at
// every character, and the making would otherwise weigh on each of those calls.
[[gnu::noinline]] Ccomlocale* MakeLocale() {
    static Ccomlocale locale;
    return &locale;
}

}  // namespace

// C++ runs the initialiser once even if several threads make the first call together.
Ccomlocale* com_getlocale() {
    static Ccomlocale* const locale = MakeLocale();
    return locale;
}

int com_getlangid(int codePage, int* status) {
    if (status != nullptr) *status = 0;
    switch (codePage) {
    case 932:
    case -932: return 1041;
    case 936: return 2052;
    case 949: return 1042;
    case 950: return 1028;
    case 1252: return 1033;
    default:
        if (status != nullptr) *status = -9999;
        return 1041;
    }
}
