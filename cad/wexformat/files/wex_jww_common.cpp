/*
 * Converts single JWW values: lengths to integer tenths, pen styles to line types, and image
 * reference texts to names and sizes. No function keeps state or raises an error of its own; bad
 * input gives 0, false or an empty result. A reference is split first, and ParseImageLength then
 * checks the parts that hold its width and height.
 */
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "cad/wexformat/files/wex_jww.h"
#include "cad/wexformat/files/wex_jww_internal.h"
#include "cad/wexformat/model/wex_math.h"

namespace tallis {

std::int32_t TenthsOf(double Millimetres) {
    const double v = RoundHalfEven(Millimetres * 10);
    // Ties go to the even tenth: 0.25 mm gives 2.5 and so 2.
    if (!std::isfinite(v) || std::fabs(v) > 2147483647.0) return 0;
    return static_cast<std::int32_t>(v);
}

std::uint8_t JwwPenStyleToLineType(std::uint8_t P) {
    if (P >= 1 && P <= 8) return P;
    if (P >= 11 && P <= 15) return 9;
    switch (P) {
    case 16: return 6;
    case 17: return 8;
    case 18: return 3;
    case 19: return 4;
    default: break;
    }
    if (P >= 31 && P <= 45) {
        static constexpr std::uint8_t kSxf[16] = {0, 1, 3, 4, 5, 7, 7, 2, 6, 8, 6, 8, 7, 7, 7, 7};
        // P - 30 runs from 1 to 15, so style 32 takes entry 2, which is 3.
        return kSxf[P - 30];
    }
    // The user-defined SXF line types have no pattern of the model: drawn continuous.
    if (P >= 46 && P <= 62) return 1;
    return 0;
}

std::vector<std::string> SplitImageReference(std::string_view Text) {
    std::vector<std::string> parts;
    if (Text.size() < kJwwImagePrefix.size()) return parts;
    std::string_view rest = Text.substr(kJwwImagePrefix.size());
    while (parts.size() < 7) {
        const std::size_t comma = rest.find(',');
        std::string_view part = rest.substr(0, comma);
        const std::size_t a = part.find_first_not_of(" \t\r\n");
        const std::size_t b = part.find_last_not_of(" \t\r\n");
        // A blank part is dropped and the later ones move up: "a,,20" gives "a" and "20".
        if (a != std::string_view::npos) parts.emplace_back(part.substr(a, b - a + 1));
        if (comma == std::string_view::npos) break;
        rest = rest.substr(comma + 1);
    }
    return parts;
}

bool ParseImageLength(const std::string& Text, double& Value) {
    if (Text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(Text.c_str(), &end);
    if (end == Text.c_str() || *end != '\0' || errno != 0 || !std::isfinite(v) || v <= 0) return false;
    Value = v;
    return true;
}

std::string JwwImageFileName(const std::string& EnclosedName) {
    // "plan_bmp.bmp" becomes "plan_bmp" and then "plan.bmp".
    std::string name = EnclosedName.size() > 4 ? EnclosedName.substr(0, EnclosedName.size() - 4) : std::string();
    const std::size_t underscore = name.rfind('_');
    if (underscore != std::string::npos) name[underscore] = '.';
    return name;
}

std::string JwwImageName(int Index) { return "MepExportImage" + std::to_string(Index) + ".bmp.gz"; }

}  // namespace tallis
