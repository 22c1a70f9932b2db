/*
 * Looks up attribute and child values in a parsed XML tree, and escapes quotes in lines of XML
 * before saving them. The integer and boolean child readers both start from GetXMLChildText, which
 * finds the child and leaves it to GetXMLNodeText to turn down a node that holds more than text.
 * The escaping steps by whole characters, so that the second byte of a double-byte character is
 * not tested on its own.
 */
#include "desktop/common/files/xml_utils.h"

#include "platform/files/files.h"
#include "platform/text/text.h"
#include "platform/vcl/rtl/convert.h"
#include "platform/vcl/rtl/text_functions.h"

namespace {

// The first child element of that name.
const TXMLNode* ChildElement(const TXMLNode* node, const std::string& name) {
    if (!node) return nullptr;
    // The first match decides: if it is empty or holds elements, a later child of the same name is
    // not tried.
    for (const TXMLNode* child : node->ChildNodes())
        if (child->NodeType() == platform::xml::NodeType::Element && child->NodeName() == name)
            return child;
    return nullptr;
}

// Position of the first single-byte `c` at or after `from`, lead-byte aware; npos if none.
size_t FindChar(const std::string& s, char c, size_t from) {
    // `from` must be the start of a character, or lead and trail bytes would be paired wrongly. It
    // may equal the size, which gives npos.
    for (size_t i = from; i < s.size(); i = platform::text::CharNext(s, i))
        if (s[i] == c && platform::text::CharLength(s, i) == 1) return i;
    return std::string::npos;
}

}  // namespace

std::string GetXMLAttribute(const TXMLNode* Node, const std::string& Name,
                            const std::string& Default) {
    const std::string* value = Node ? Node->GetAttribute(Name) : nullptr;
    return value ? *value : Default;
}

bool GetXMLAttributeBool(const TXMLNode* Node, const std::string& Name, bool Default) {
    const std::string* value = Node ? Node->GetAttribute(Name) : nullptr;
    std::int32_t number = 0;
    if (!value || !vcl::TryStrToInt(*value, number)) return Default;
    return number != 0;
}

std::string GetXMLNodeText(const TXMLNode* Node) {
    if (!Node || !Node->IsTextElement()) return {};
    return Node->Text();
}

std::string GetXMLChildText(const TXMLNode* Node, const std::string& Name,
                            const std::string& Default) {
    const std::string text = GetXMLNodeText(ChildElement(Node, Name));
    return text.empty() ? Default : text;
}

int GetXMLChildInt(const TXMLNode* Node, const std::string& Name, int Default) {
    std::int32_t number = 0;
    const std::string text = GetXMLChildText(Node, Name, {});
    return !text.empty() && vcl::TryStrToInt(text, number) ? number : Default;
}

bool GetXMLChildBool(const TXMLNode* Node, const std::string& Name, bool Default) {
    if (!Node) return Default;
    const std::string text = GetXMLChildText(Node, Name, {});
    // Trimming only decides whether the text is blank. The comparison below takes the text
    // untrimmed, so " TRUE" gives false, even with a Default of true.
    if (vcl::Trim(text).empty()) return Default;
    return vcl::UpperCase(text) == "TRUE";
}

std::string XMLEscapeQuotes(const std::string& Text) {
    std::string out;
    out.reserve(Text.size());
    for (size_t i = 0; i < Text.size();) {
        const size_t n = platform::text::CharLength(Text, i);
        if (n == 1 && Text[i] == '"') {
            out += "&quot;";
        } else if (n == 1 && Text[i] == '\'') {
            out += "&apos;";
        } else {
            out.append(Text, i, n);
        }
        i += n;
    }
    return out;
}

std::string XMLEscapeQuotesInLine(const std::string& Line) {
    const size_t open = FindChar(Line, '>', 0);
    if (open == std::string::npos) return Line;
    const size_t close = FindChar(Line, '<', open + 1);
    if (close == std::string::npos) return Line;
    // For <a>"q"</a>, open is 2 and close is 6, so the 3 bytes from position 3 are escaped and
    // both tags are copied unchanged.
    return Line.substr(0, open + 1) + XMLEscapeQuotes(Line.substr(open + 1, close - open - 1)) +
           Line.substr(close);
}

void SaveStringsConverted(const std::string& FileName, const vcl::TStrings& Lines) {
    std::string text;
    // The last line gets its CR LF too, and an empty list gives an empty text.
    for (int i = 0; i < Lines.GetCount(); ++i) text += XMLEscapeQuotesInLine(Lines.Get(i)) + "\r\n";
    if (platform::files::WriteFileAtomic(FileName, text) != platform::files::FileError::Ok)
        throw vcl::EFCreateError("Cannot create file \"" + FileName + "\"");
}
