#include "cad/converters/sxf/attr/sxf_attr_text.h"

#include <cstring>
#include <vector>

#include "cad/kernel/util/text_utils.h"
#include "platform/text/text.h"

namespace {

const SpecalCharEntry kPlain[] = {{"&", 0, 0}, {"\"", 0, 0}, {"<", 0, 0}, {">", 0, 0}};
const SpecalCharEntry kEntities[] = {{"&amp;", 0, 0}, {"&quot;", 0, 0}, {"&lt;", 0, 0}, {"&gt;", 0, 0}};
const SpecalChar kPlainTable{kSpecalSkipDoubleByte, 0, 0, 4, kPlain};
const SpecalChar kEntityTable{kSpecalSkipDoubleByte, 0, 0, 4, kEntities};

// The "$$"-separated parts after the leading "$$".
std::vector<std::string> Parts(const char* name) {
    std::vector<std::string> parts;
    if (name == nullptr || std::strncmp(name, "$$", 2) != 0) return parts;
    const std::string text(name + 2);
    std::string current;
    for (std::size_t i = 0; i < text.size();) {
        if (text.compare(i, 2, "$$") == 0) {
            parts.push_back(current);
            current.clear();
            i += 2;
            continue;
        }
        const std::size_t n = platform::text::IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
        current.append(text, i, n);
        i += n;
    }
    parts.push_back(current);
    return parts;
}

}  // namespace

std::string ConvAttrSpecialChar(const char* text) {
    CString out;
    qoStrConvSpecalChar(&kPlainTable, text != nullptr ? text : "", &kEntityTable, out);
    return out.str();
}

std::string SplitAttrMarker(int index, const char* name) {
    const std::vector<std::string> parts = Parts(name);
    if (parts.empty() || index < 1) return std::string();
    const std::string& marker = parts[0];
    int part = -1;
    if (marker == "ATRU") {
        part = index - 1;
    } else if (marker == "ATRS") {
        static const int kFields[] = {0, 1, -1, 2, -1, 3, 4};
        part = index <= 7 ? kFields[index - 1] : -1;
    } else if (marker == "ATRF") {
        part = index <= 3 ? index - 1 : -1;
    } else {
        return std::string();
    }
    if (part < 0 || part >= static_cast<int>(parts.size())) return std::string();
    return parts[static_cast<std::size_t>(part)];
}
