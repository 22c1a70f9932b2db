/*
 * Switches the thread locale and the C run time's locale, and answers lookups between locale
 * identifiers, code pages, language names, character sets and font faces. A scoped object stores
 * what the static setter returned as the previous value, and its destructor hands that value to
 * the same setter. The lookups mix fixed tables with questions to the platform, and 0 stands for
 * "no answer" in both LCIDs and code pages. Font requests go from the code page to a row of the
 * faces table, then to the font list where a face has to be proved present. The default LCID, the
 * override count and the character-set cache are shared by all callers.
 */
#include "cad/kernel/util/locale_helper.h"

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "cad/kernel/util/text_utils.h"
#include "platform/text/text.h"

namespace winlocale = platform::win::locale;

// Number of live objects that will restore something. A constructor that switches and a copy of
// such an object raise it, the destructor lowers it, and an object that changed nothing is left
// out.
int CQoLocaleHelper::m_nRelease = 0;
// 0 means that no LCID has been set yet. SetCurrentLCID writes it once, and later switches leave
// it alone.
CQoLocaleHelper::LCID CQoLocaleHelper::m_lcidDefault = 0;

namespace {

constexpr CQoLocaleHelper::LCID kJapanese = 1041;
// GetName and GetLCID both special-case this value, so "MNN" and 1104 translate into each other
// without asking the platform.
constexpr CQoLocaleHelper::LCID kMongolian = 1104;

// The thread's UI-language setter, looked up once; every version of this platform has it.
std::uint16_t (*const setThreadUILanguage)(std::uint16_t) = &winlocale::SetThreadUILanguage;

// A locale the platform cannot name comes back as an empty string, which the callers that switch
// the run time test for.
std::string AbbreviatedName(CQoLocaleHelper::LCID lcid) {
    return winlocale::GetLocaleInfo(lcid, winlocale::LocaleInfo::AbbreviatedLanguageName)
        .value_or("");
}

// The C run time follows the locale of the name; numbers keep a full stop (the numeric
// category stays Japanese) unless the locale is Japanese itself.
void SetRunTimeLocale(const std::string& name, bool japanese) {
    // A refused name ends the work here, before the numeric category or the multibyte code page is
    // touched.
    if (winlocale::SetCLocale(winlocale::Category::All, name.c_str()) == nullptr) return;
    // Has to follow the call for all categories, which would overwrite it. After "ENU" the
    // character type is English with 1252 while numbers stay Japanese.
    if (!japanese) winlocale::SetCLocale(winlocale::Category::Numeric, "JPN");
    // Comes after the locale switch because it takes the multibyte code page from the locale now
    // in force.
    winlocale::SetMbcp(winlocale::kMbcpLocale);
}

// Every supported locale of the platform, gathered once.
const std::vector<CQoLocaleHelper::LCID>& InstalledLocales() {
    // Filled on the first call and reused afterwards, because GetLCID walks the whole list for a
    // name. The platform delivers identifiers as hexadecimal text, so 0411 becomes 1041.
    static const std::vector<CQoLocaleHelper::LCID> installed = [] {
        std::vector<CQoLocaleHelper::LCID> list;
        for (const std::string& hex : winlocale::EnumSystemLocales())
            list.push_back(
                static_cast<CQoLocaleHelper::LCID>(std::strtoul(hex.c_str(), nullptr, 16)));
        return list;
    }();
    return installed;
}

// Answers of GetCharSet that needed the font list. Entries are added and never removed, so an
// answer holds until the process ends.
std::vector<tagQO_CHARSET>& CharSetCache() {
    static std::vector<tagQO_CHARSET> cache;
    return cache;
}

}  // namespace

CQoLocaleHelper::CQoLocaleHelper(LCID lcid) {
    // When nothing has to change, m_lcidSaved stays 0 and the destructor does nothing. Nested
    // objects therefore unwind correctly as long as they end in reverse order.
    if (lcid != 0 && lcid != GetCurrentLCID()) {
        m_lcidSaved = SetCurrentLCID(lcid);
        ++m_nRelease;
    }
}

// An unknown or null name becomes LCID 0, which the other constructor takes as "change nothing".
CQoLocaleHelper::CQoLocaleHelper(const char* languageName)
    : CQoLocaleHelper(GetLCID(languageName)) {}

CQoLocaleHelper::CQoLocaleHelper(int codePage) {
    // Switches only the run time. The thread locale keeps its LCID while this object lives.
    if (codePage > 0 && codePage != GetCurrentCP()) {
        m_nCodePageSaved = SetCurrentCP(codePage);
        ++m_nRelease;
    }
}

CQoLocaleHelper::~CQoLocaleHelper() {
    // The constructors fill at most one of the two saved values, so one branch is enough.
    // Restoring an LCID also sets the run time to the locale of that LCID, through SetCurrentLCID.
    if (m_lcidSaved != 0) {
        SetCurrentLCID(m_lcidSaved);
        --m_nRelease;
    } else if (m_nCodePageSaved > 0) {
        SetCurrentCP(m_nCodePageSaved);
        --m_nRelease;
    }
    m_lcidSaved = 0;
    m_nCodePageSaved = 0;
}

CQoLocaleHelper::LCID CQoLocaleHelper::GetCurrentLCID() {
    return winlocale::GetThreadLocale();
}

CQoLocaleHelper::LCID CQoLocaleHelper::SetCurrentLCID(LCID lcid) {
    const LCID previous = GetCurrentLCID();
    if (lcid == 0) return previous;
    // The first LCID goes through the full switch even if the thread already has it, which brings
    // the run time in line with it. With the thread on 1041, a first call with 1041 sets the run
    // time, and a second one returns early.
    if (m_lcidDefault == 0) {
        m_lcidDefault = lcid;
    } else if (lcid == previous) {
        return previous;
    }
    winlocale::SetThreadLocale(lcid);
    // The UI language is a 16-bit language identifier, the low half of the LCID.
    setThreadUILanguage(static_cast<std::uint16_t>(lcid));
    const std::string name = AbbreviatedName(lcid);
    // Without a name the run time keeps its locale, though the thread calls above have already
    // been made.
    if (name.empty()) return previous;
    SetRunTimeLocale(name, lcid == kJapanese);
    return previous;
}

CQoLocaleHelper::LCID CQoLocaleHelper::GetDefaultLCID() {
    return m_lcidDefault != 0 ? m_lcidDefault : GetCurrentLCID();
}

int CQoLocaleHelper::InitThreadLocale(LCID lcid) {
    // The default is resolved before the name lookup, so 0 on a thread that never switched uses
    // the first LCID set in the process, or else the thread's own.
    if (lcid == 0) lcid = GetDefaultLCID();
    const std::string name = AbbreviatedName(lcid);
    if (!name.empty()) SetRunTimeLocale(name, lcid == kJapanese);
    return 0;
}

int CQoLocaleHelper::GetCP(LCID lcid) {
    // These cases are answered without the platform. For the rest it returns the code page as
    // text, so 1033 gives "1252" and then 1252, and an LCID it does not know gives 0.
    switch (lcid) {
        case 0:
            return 0;
        case kJapanese:
            return 932;
        case 1066:
            return 1258;
        default:
            break;
    }
    const auto cp = winlocale::GetLocaleInfo(lcid, winlocale::LocaleInfo::DefaultAnsiCodePage);
    return cp ? std::atoi(cp->c_str()) : 0;
}

int CQoLocaleHelper::GetCP(const char* languageName) {
    return GetCP(GetLCID(languageName));
}

CQoLocaleHelper::LCID CQoLocaleHelper::GetLCID(int codePage) {
    // One LCID stands for each code page, so this does not invert GetCP. Russian 1049 has code
    // page 1251, which leads back to 1104.
    switch (codePage) {
        case 874:
            return 1054;
        case 932:
            return 1041;
        case 936:
            return 2052;
        case 949:
            return 1042;
        case 950:
            return 1028;
        case 1250:
            return 1045;
        case 1251:
            return 1104;  // Mongolian, not Russian (1049)
        case 1252:
            return 1033;
        case 1253:
            return 1032;
        case 1254:
            return 1055;
        case 1255:
            return 1037;
        case 1256:
            return 14337;
        case 1257:
            return 1061;
        case 1258:
            return 1066;
        default:
            return 0;
    }
}

CQoLocaleHelper::LCID CQoLocaleHelper::GetLCID(const char* languageName) {
    if (languageName == nullptr) return 0;
    // Has to precede the scan, since the platform's own list knows 1104 by another name. The
    // comparison is exact, while the scan ignores letter case and returns the first match.
    if (std::strcmp(languageName, "MNN") == 0) return kMongolian;
    for (LCID lcid : InstalledLocales())
        if (platform::text::CompareIgnoreAsciiCase(AbbreviatedName(lcid), languageName) == 0)
            return lcid;
    return 0;
}

int CQoLocaleHelper::GetName(LCID lcid, int kind, CString& name) {
    // Emptied before any check, so a call that returns 0 never leaves the caller's earlier text in
    // place.
    name.Empty();
    if (lcid == 0) return 0;
    std::optional<std::string> text;
    switch (kind) {
        case 0:
            text = lcid == kMongolian ? std::optional<std::string>("MNN")
                                      : winlocale::GetLocaleInfo(
                                            lcid, winlocale::LocaleInfo::AbbreviatedLanguageName);
            break;
        case 1:
            text = winlocale::GetLocaleInfo(lcid, winlocale::LocaleInfo::EnglishLanguageName);
            break;
        case 2:
            text = winlocale::GetLocaleInfo(lcid, winlocale::LocaleInfo::LocalizedLanguageName);
            break;
        default:
            return 0;
    }
    if (!text || text->empty()) return 0;
    name = CString(std::move(*text));
    return 1;
}

int CQoLocaleHelper::GetCurrentCP() {
    const int mbcp = winlocale::GetMbcp();
    // A non-zero multibyte code page decides alone. Only when it is 0 is the locale name parsed,
    // as in "Japanese_Japan.932", which gives 932.
    if (mbcp != 0) return mbcp;
    std::string name = winlocale::SetCLocale(winlocale::Category::All, nullptr);
    // "C" carries no code page, so the user's default locale is put in force first. This makes the
    // query change the run time's locale in that one case.
    if (name == "C") {
        winlocale::SetCLocale(winlocale::Category::All, "");
        name = winlocale::SetCLocale(winlocale::Category::All, nullptr);
    }
    // A name without a dot has no code page to read and yields 0.
    const size_t dot = name.find('.');
    return dot == std::string::npos ? 0 : std::atoi(name.c_str() + dot + 1);
}

int CQoLocaleHelper::GetDefaultCP() {
    return GetCP(GetDefaultLCID());
}

// Works on the run time alone and never touches the thread locale or the default LCID. A name such
// as ".1252" gives a code page without a language.
int CQoLocaleHelper::SetCurrentCP(int codePage) {
    const int previous = GetCurrentCP();
    if (codePage <= 0 || codePage == previous) return previous;
    // A code page the run time cannot take changes nothing: neither the numeric category
    // nor the multibyte code page, which would otherwise fall to that of the old locale.
    const std::string name = "." + std::to_string(codePage);
    if (winlocale::SetCLocale(winlocale::Category::All, name.c_str()) == nullptr) return previous;
    // Same order as in SetRunTimeLocale: the call for all categories resets numbers, so the
    // Japanese numeric category is put back after it.
    if (codePage != 932) winlocale::SetCLocale(winlocale::Category::Numeric, "JPN");
    winlocale::SetMbcp(winlocale::kMbcpLocale);
    return previous;
}

int CQoLocaleHelper::IsJapan() {
    // Depends on the run time and not on the thread's LCID. Inside a scope for code page 1252 the
    // answer is 0 even if the thread is still on 1041.
    return winlocale::GetMbcp() == 932 ? 1 : 0;
}

namespace {

// The answers without a code-page record, by code page; the last row serves every other.
struct CodePageFaces {
    int codePage;
    std::uint8_t charSet;
    const char* fixed;  // a face with "@" is the vertical form; one byte on, the horizontal
    const char* proportional;
};
// A new row must go before the last one, because FacesOf falls back to the final index. The value
// 1 in that row also tells GetCharSet and CreateSubFont to skip the font list.
constexpr CodePageFaces kFaces[] = {
    {932, 128, "@ＭＳ ゴシック", "@ＭＳ Ｐゴシック"},  // SHIFTJIS_CHARSET
    {936, 134, "SimSun", "SimSun"},                    // GB2312_CHARSET
    {950, 136, "MingLiu", "New MingLiu"},              // CHINESEBIG5_CHARSET
    {1258, 163, "Courier New", "Arial"},               // VIETNAMESE_CHARSET
    {0, 1, "MS Gothic", "MS Gothic"},                  // DEFAULT_CHARSET
};

const CodePageFaces& FacesOf(int codePage) {
    for (const CodePageFaces& f : kFaces)
        if (f.codePage == codePage) return f;
    return kFaces[std::size(kFaces) - 1];
}

// A face of the table in the form asked for: with its "@" only for a vertical face.
const char* FaceForm(const char* face, const char* asked) {
    // The result points into the constant table, so nobody frees it. "SimSun" has no vertical form
    // and comes back unchanged even when one is asked for.
    const bool vertical = asked != nullptr && asked[0] == '@';
    return face[0] == '@' && !vertical ? face + 1 : face;
}

// Returning 0 ends the enumeration, since one family is proof enough. The last argument carries
// the address of the caller's flag.
int StopAtFirstFamily(const LOGFONTA*, const TEXTMETRICA*, DWORD, std::intptr_t found) {
    *reinterpret_cast<bool*>(found) = true;
    return 0;
}

// True when the font list has a family of the face in the character set.
bool HasFamily(const char* face, std::uint8_t charSet) {
    LOGFONTA filter{};
    qoStrncpy(filter.lfFaceName, face, LF_FACESIZE - 1);
    filter.lfCharSet = charSet;
    // The screen's device context is borrowed for the enumeration and must be given back. If the
    // callback never runs, the flag stays false.
    HDC screen = GetDC(nullptr);
    bool found = false;
    EnumFontFamiliesExA(screen, &filter, StopAtFirstFamily, reinterpret_cast<std::intptr_t>(&found), 0);
    ReleaseDC(nullptr, screen);
    return found;
}

}  // namespace

std::uint8_t CQoLocaleHelper::GetCharSet(int codePage, const char* faceName) {
    // Resolved before the cache is searched, so entries are keyed by the real code page and never
    // by 0.
    if (codePage <= 0) codePage = GetCurrentCP();
    char face[sizeof tagQO_CHARSET::szFaceName] = "";  // as the cache keeps it: at most 31 bytes
    if (faceName != nullptr) {
        qoStrncpy(face, faceName, sizeof face);
        // The face was cut to the stored length first, so a long name meets its own entry again.
        // Letter case does not matter: "nosuchface" finds the entry made for "NoSuchFace".
        for (const tagQO_CHARSET& c : CharSetCache())
            if (c.nCodePage == codePage &&
                platform::text::CompareIgnoreAsciiCase(c.szFaceName, face) == 0)
                return c.nCharSet;
    }
    const std::uint8_t charSet = FacesOf(codePage).charSet;
    // A request without a face, or for a code page without its own character set, needs no font
    // list and is not cached.
    if (faceName == nullptr || charSet == 1) return charSet;
    tagQO_CHARSET entry{};
    entry.nCodePage = codePage;
    // A missing face is stored too, with 1, so the font list is asked once per code page and face.
    entry.nCharSet = HasFamily(face, charSet) ? charSet : 1;
    std::memcpy(entry.szFaceName, face, sizeof face);
    CharSetCache().push_back(entry);
    return entry.nCharSet;
}

const char* CQoLocaleHelper::GetFixedWidthFont(int codePage, const char* faceName) {
    // The face name only decides between the vertical and horizontal form. It is not looked up.
    return FaceForm(FacesOf(codePage <= 0 ? GetCurrentCP() : codePage).fixed, faceName);
}

const char* CQoLocaleHelper::GetProportionalFont(int codePage, const char* faceName) {
    return FaceForm(FacesOf(codePage <= 0 ? GetCurrentCP() : codePage).proportional, faceName);
}

// The caller owns the returned font and still owns the one passed in.
HFONT CQoLocaleHelper::CreateSubFont(int codePage, HFONT font) {
    if (codePage <= 0 || font == nullptr) return nullptr;
    LOGFONTA description{};
    // GetObjectA returns the number of bytes it wrote, so a handle that is not a readable font
    // gives another count.
    if (GetObjectA(font, sizeof description, &description) != sizeof description) return nullptr;
    // Asked without a face to get the code page's own set. With the face, a missing family would
    // turn the set into 1 and hide the need for a replacement.
    description.lfCharSet = GetCharSet(codePage, nullptr);
    description.lfFaceName[LF_FACESIZE - 1] = 0;
    // Creation here succeeds for any description; a face that no family serves in the
    // character set counts as a failed creation, as the face would not be the one drawn.
    HFONT made = CreateFontIndirectA(&description);
    // Character set 1 accepts any face, so for code pages outside the table the original face is
    // kept.
    if (made != nullptr && (description.lfCharSet == 1 || HasFamily(description.lfFaceName, description.lfCharSet)))
        return made;
    // The rejected font is released here, as its handle is lost once the replacement is created.
    if (made != nullptr) DeleteObject(made);
    // The low two bits hold the pitch. Fixed and default pitch both lead to the fixed-width face.
    // The choice must precede the clearing of lfFaceName, because a leading "@" in it selects the
    // vertical form.
    const char* face = (description.lfPitchAndFamily & 3) == VARIABLE_PITCH
                           ? GetProportionalFont(codePage, description.lfFaceName)
                           : GetFixedWidthFont(codePage, description.lfFaceName);
    std::memset(description.lfFaceName, 0, LF_FACESIZE);
    qoStrncpy(description.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirectA(&description);
}

int CQoLocaleHelper::GetReleaseCount() {
    return m_nRelease;
}
