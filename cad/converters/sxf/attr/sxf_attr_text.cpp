/*
 * Escapes text for the attribute file and picks single fields out of a marked group name. Both
 * functions take a null pointer as an empty text and share no changing state; picking a field
 * first cuts the name into pieces and then maps the field number to a piece.
 */
#include "cad/converters/sxf/attr/sxf_attr_text.h"

#include <cstring>
#include <vector>

#include "cad/kernel/util/text_utils.h"
#include "platform/text/text.h"

namespace {

// Entry i here is replaced by entry i of kEntities, so both lists must keep the same order and the
// length 4 given in the tables.
const SpecalCharEntry kPlain[] = {{"&", 0, 0}, {"\"", 0, 0}, {"<", 0, 0}, {">", 0, 0}};
const SpecalCharEntry kEntities[] = {{"&amp;", 0, 0}, {"&quot;", 0, 0}, {"&lt;", 0, 0}, {"&gt;", 0, 0}};
const SpecalChar kPlainTable{kSpecalSkipDoubleByte, 0, 0, 4, kPlain};
const SpecalChar kEntityTable{kSpecalSkipDoubleByte, 0, 0, 4, kEntities};

// The name cut at every "$$": piece 0 is the text before the first "$$" (empty for a
// marked name), piece 1 the marker.
std::vector<std::string> Pieces(const char* name) {
    std::vector<std::string> pieces;
    if (name == nullptr) return pieces;
    const std::string text(name);
    std::string current;
    for (std::size_t i = 0; i < text.size();) {
        if (text.compare(i, 2, "$$") == 0) {
            pieces.push_back(current);
            current.clear();
            i += 2;
            continue;
        }
        const std::size_t n = platform::text::IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
        current.append(text, i, n);
        i += n;
    }
    pieces.push_back(current);
    return pieces;
}

}  // namespace

std::string ConvAttrSpecialChar(const char* text) {
    CString out;
    qoStrConvSpecalChar(&kPlainTable, text != nullptr ? text : "", &kEntityTable, out);
    return out.str();
}

std::string SplitAttrMarker(int index, const char* name) {
    const std::vector<std::string> pieces = Pieces(name);
    if (pieces.empty() || index < 0) return std::string();
    const std::string marker = pieces.size() > 1 ? pieces[1] : std::string();
    int piece = -1;
    if (marker == "ATRU") {
        piece = index;
    } else if (marker == "ATRS") {
        // No fields 3 and 5: the figure name and the value are not part of the name.
        piece = index <= 2 ? index : index == 4 ? 3 : index >= 6 ? index - 2 : -1;
    } else if (marker == "ATRF") {
        piece = index <= 3 ? index : -1;
    } else {
        piece = index == 0 ? 0 : -1;
    }
    if (piece < 0 || piece >= static_cast<int>(pieces.size())) return std::string();
    return pieces[static_cast<std::size_t>(piece)];
}
