/*
 * Tests layer names of the form letter, hyphen and up to three parts joined by hyphens, such as
 * C-BGD-TXT-A. IsInvalidLayerName combines the prefix test, the part lengths and, on request, the
 * character set; the prefix test is also useful alone, before a caller cuts off the first two
 * characters. The functions keep no state and work on views of the caller's text.
 */
#include "desktop/inspector/checks/layer_name_tools.h"

#include "desktop/common/base/kstring.h"
#include "desktop/common/base/normalize_input_text.h"
#include "desktop/inspector/checks/check_utils.h"

namespace {

std::size_t FindHyphen(std::string_view Text, std::size_t From = 0) {
    return FindChars(Text, "-", From);
}

int Chars(std::string_view Text) {
    return CharCount(Text);
}

}  // namespace

int LifecycleIndex(std::string_view Name) {
    if (Name.empty()) return -1;
    switch (Name[0]) {
        case 'S':
            return 0;
        case 'D':
            return 1;
        case 'C':
            return 2;
        case 'M':
            return 3;
        default:
            return -1;
    }
}

// The first hyphen must be the second character, so CD-STR fails although it begins with a valid
// letter. Lower-case letters fail too.
bool HasLifecyclePrefix(std::string_view Name) {
    return LifecycleIndex(Name) != -1 && FindHyphen(Name) == 1;
}

// A maximum of 3 means exactly three characters, while other values are upper limits that also
// admit an empty part.
bool FitsLayerPartLength(int Max, std::string_view Part) {
    return Max == 3 ? Chars(Part) == 3 : Chars(Part) <= Max;
}

bool CheckLayerNameStructure(std::string_view Name, int Max1, int Max2, int Max3) {
    // Refused up front, because an empty last part would otherwise pass the upper limits below.
    if (!Name.empty() && Name.back() == '-') return false;
    const std::size_t first = FindHyphen(Name);
    const std::string_view r =
        first == std::string_view::npos ? std::string_view() : Name.substr(first + 1);
    const std::size_t second = FindHyphen(r);
    if (second == std::string_view::npos) return FitsLayerPartLength(Max1, r);
    const std::string_view a = r.substr(0, second);
    const std::string_view t = r.substr(second + 1);
    const std::size_t third = FindHyphen(t);
    if (third != std::string_view::npos) {
        const std::string_view b = t.substr(0, third);
        const std::string_view c = t.substr(third + 1);
        // A hyphen left in the third part means a fourth part, which is refused. For C-BGD-TXT-A
        // the parts are BGD, TXT and A.
        return FitsLayerPartLength(Max1, a) && Chars(b) <= Max2 && Chars(c) <= Max3 &&
               FindHyphen(c) == std::string_view::npos;
    }
    return FitsLayerPartLength(Max1, a) && Chars(t) <= Max2;
}

bool IsUpperAlnumLayerName(std::string_view Name) {
    std::size_t end = std::string_view::npos;
    std::size_t from = 0;
    // Looks for the third hyphen so that the last part is exempt: C-BGD-TXT-a is tested as
    // C-BGD-TXT. With fewer hyphens the whole name is tested.
    for (int i = 0; i < 3; ++i) {
        end = FindHyphen(Name, from);
        if (end == std::string_view::npos) break;
        from = end + 1;
    }
    const std::string_view part = end == std::string_view::npos ? Name : Name.substr(0, end);
    // The name qualifies when normalizing changes nothing.
    return NormalizeInputText(part, kInputAlnumUpper, false) == part;
}

bool IsInvalidLayerName(std::string_view Name, int Max1, int Max2, int Max3, bool Strict) {
    const bool valid = HasLifecyclePrefix(Name) &&
                       CheckLayerNameStructure(Name, Max1, Max2, Max3) &&
                       (!Strict || IsUpperAlnumLayerName(Name));
    return !valid;
}
