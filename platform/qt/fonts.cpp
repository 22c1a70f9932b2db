#include "platform/qt/fonts.h"

#include <fontconfig/fontconfig.h>

#include <mutex>

namespace platform::qt {
namespace {

// Strong bindings so that the alias wins over fontconfig's own guesses for a family
// that is not installed. The faces are written as UTF-8 (fontconfig's encoding); this
// array is deliberately built from escapes because narrow literals are CP932 here.
struct Alias {
    const char* windowsFace;  // UTF-8
    const char* installed;
};

// ＭＳ ゴシック, ＭＳ Ｐゴシック, ＭＳ 明朝, ＭＳ Ｐ明朝, ＭＳ ＵＩ Gothic written in UTF-8.
constexpr Alias kAliases[] = {
    {"\xEF\xBC\xAD\xEF\xBC\xB3 \xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF", "IPAGothic"},
    {"\xEF\xBC\xAD\xEF\xBC\xB3 \xEF\xBC\xB0\xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF",
     "IPAPGothic"},
    {"\xEF\xBC\xAD\xEF\xBC\xB3 \xE6\x98\x8E\xE6\x9C\x9D", "IPAMincho"},
    {"\xEF\xBC\xAD\xEF\xBC\xB3 \xEF\xBC\xB0\xE6\x98\x8E\xE6\x9C\x9D", "IPAPMincho"},
    {"MS Gothic", "IPAGothic"},
    {"MS PGothic", "IPAPGothic"},
    {"MS Mincho", "IPAMincho"},
    {"MS PMincho", "IPAPMincho"},
    {"MS UI Gothic", "IPAPGothic"},
    {"Meiryo", "IPAexGothic"},
    {"Meiryo UI", "IPAexGothic"},
    {"Arial", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
};

std::string BuildRules() {
    std::string xml =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n";
    for (const Alias& a : kAliases) {
        xml += "<match target=\"pattern\"><test name=\"family\" qual=\"any\"><string>";
        xml += a.windowsFace;
        xml += "</string></test><edit name=\"family\" mode=\"assign\" binding=\"strong\"><string>";
        xml += a.installed;
        xml += "</string></edit></match>\n";
    }
    xml += "</fontconfig>\n";
    return xml;
}

}  // namespace

bool InstallFontAliases() {
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] {
        if (!FcInit()) return;
        FcConfig* config = FcConfigGetCurrent();
        const std::string rules = BuildRules();
        ok = FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(rules.c_str()),
                                            FcTrue) == FcTrue;
    });
    return ok;
}

}  // namespace platform::qt
