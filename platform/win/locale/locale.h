// The locale answers of a Japanese Windows, in place of its national-language functions
// and of the locale state of its C run time.
//
// The user and system locale are Japanese (LCID 0x0411), the ANSI code page is 932. The
// thread locale, the thread's UI language and the C run-time locale are per thread, as
// after _configthreadlocale(_ENABLE_PER_THREAD_LOCALE): a change on one thread is never
// seen by another. The C run-time locale here is only its names and its multibyte code
// page: the real C locale of the process is never changed, so numbers are always read
// and written with a full stop.
//
// Texts are CP932. The locales known are those of a fixed table (Japanese, English, the
// locales of the ANSI code pages 874 and 936 to 1258, German, French).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::win::locale {

using LCID = std::uint32_t;

inline constexpr LCID kLocaleJapanese = 0x0411;       // 1041, ja-JP
inline constexpr LCID kLocaleNeutral = 0x0000;        // stands for the user default
inline constexpr LCID kLocaleUserDefault = 0x0400;    // LOCALE_USER_DEFAULT
inline constexpr LCID kLocaleSystemDefault = 0x0800;  // LOCALE_SYSTEM_DEFAULT

// GetLocaleInfo's kinds of information that the system asks for, with Windows' values.
enum class LocaleInfo : std::uint32_t {
    LocalizedLanguageName = 0x0002,    // LOCALE_SLANGUAGE: in the UI language, Japanese
    AbbreviatedLanguageName = 0x0003,  // LOCALE_SABBREVLANGNAME: "JPN", "ENU", ...
    EnglishLanguageName = 0x1001,      // LOCALE_SENGLANGUAGE: "Japanese", "English", ...
    DefaultAnsiCodePage = 0x1004,      // LOCALE_IDEFAULTANSICODEPAGE: "932", "1252", ...
};

LCID GetUserDefaultLCID();
LCID GetSystemDefaultLCID();

// GetACP and GetOEMCP: 932.
int GetACP();
int GetOEMCP();

// The thread locale, initially the user default. SetThreadLocale refuses (false, nothing
// changed) an LCID that the table does not know; the defaults (0, 0x0400, 0x0800) stand
// for the user default.
LCID GetThreadLocale();
bool SetThreadLocale(LCID lcid);

// The thread's UI language, initially the user default: SetThreadUILanguage returns the
// language set, or 0 (and changes nothing) for a language that the table does not know.
std::uint16_t GetThreadUILanguage();
std::uint16_t SetThreadUILanguage(std::uint16_t language);

// GetLocaleInfo: the text of that kind for the LCID (the defaults stand for the user
// default); nothing for an LCID that the table does not know.
std::optional<std::string> GetLocaleInfo(LCID lcid, LocaleInfo kind);

// EnumSystemLocales(LCID_SUPPORTED): the LCIDs of the table, each as Windows reports it,
// as eight hexadecimal digits ("00000411").
std::vector<std::string> EnumSystemLocales();

// ---- The C run time's locale, per thread ----

// The categories with the C run time's numbers.
enum class Category : int { All = 0, Collate = 1, Ctype = 2, Monetary = 3, Numeric = 4, Time = 5 };

// setlocale. A null name asks for the current name; for All with categories that differ
// that is the composite "LC_COLLATE=...;LC_CTYPE=...;LC_MONETARY=...;LC_NUMERIC=...;
// LC_TIME=...". A name is "C", "" (the user default, "Japanese_Japan.932"), a
// three-letter language abbreviation or English language name of the table (letter case
// ignored: "JPN", "english"), "Language_Country" with an optional ".codepage", or
// ".codepage" alone, which keeps the language of the current C type category (the user
// default's while that is "C"). The code page must be the ANSI code page of one of the
// table's locales. Returns the new name, valid until the thread changes its locale
// again, or null (nothing changed) for a name it cannot take.
const char* SetCLocale(Category category, const char* name);

// _getmbcp: the thread's multibyte code page; at the start the ANSI code page (932), as
// the C run time sets it at start-up. 0 stands for single-byte text.
int GetMbcp();
// _setmbcp: 0 on success, -1 (nothing changed) for a code page without a locale in the
// table. kMbcpLocale makes it follow the code page of the C type category (0 for "C").
inline constexpr int kMbcpAnsi = -3;    // _MB_CP_ANSI
inline constexpr int kMbcpLocale = -4;  // _MB_CP_LOCALE
int SetMbcp(int codePage);

// True for a lead byte of a double-byte character in the code page: 932 as CP932 (0x81 to
// 0x9F, 0xE0 to 0xFC), 936, 949 and 950 0x81 to 0xFE; no other code page has lead bytes.
bool IsLeadByteOf(int codePage, unsigned char byte);
// True for a byte that can follow a lead byte of the code page: 0x40 to 0xFC for 932, 0x40
// to 0xFE for the other double-byte pages, 0x7F never.
bool IsTrailByteOf(int codePage, unsigned char byte);
// _ismbblead: the same for the thread's multibyte code page.
inline bool IsMbcsLeadByte(unsigned char byte) {
    return IsLeadByteOf(GetMbcp(), byte);
}

}  // namespace platform::win::locale
