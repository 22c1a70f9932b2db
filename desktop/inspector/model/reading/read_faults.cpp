/*
 * Supplies the wording and the encoding tests for faults in index files. DeclaredXmlEncoding looks
 * at raw bytes only, so it also answers for a file that the XML parser rejects.
 */
#include "desktop/inspector/model/reading/read_faults.h"

#include <fstream>

#include "platform/files/files.h"
#include "platform/text/std_regex.h"
#include "platform/text/text.h"

std::string UnreadableXmlMessage(const std::string& FileName, int Line) {
    std::string text = "「" + FileName + "」を読み込めません。XML の記述に誤りがあるか、ファイルが途中で切れています。";
    if (Line > 0) text += "（" + std::to_string(Line) + " 行目）";
    return text;
}

std::string DeclaredXmlEncoding(const std::string& Path) {
    std::ifstream in(platform::files::NativePath(Path), std::ios::binary);
    if (!in) return {};
    // The declaration stands first; a byte-order mark may stand before it.
    std::string head(256, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    // A file shorter than 256 bytes fills only part of the buffer; gcount cuts off the zero
    // padding.
    head.resize(static_cast<std::size_t>(in.gcount()));
    if (head.rfind("\xEF\xBB\xBF", 0) == 0) head.erase(0, 3);
    // UTF-16 text has two-byte units that the pattern below could not match, so the byte-order
    // mark decides.
    if (head.rfind("\xFF\xFE", 0) == 0 || head.rfind("\xFE\xFF", 0) == 0) return "UTF-16";
    if (head.rfind("<?xml", 0) != 0) return "UTF-8";
    const std::size_t end = head.find("?>");
    static const std::regex encoding(R"(encoding\s*=\s*["']([A-Za-z0-9._-]+)["'])");
    std::smatch found;
    // The search stops at "?>", so an "encoding=" later in the document is not taken.
    const std::string declaration = head.substr(0, end);
    if (std::regex_search(declaration, found, encoding)) return found[1].str();
    return "UTF-8";
}

bool IsShiftJisName(const std::string& Encoding) {
    const std::string upper = platform::text::ToUpperAscii(Encoding);
    for (const char* name : {"SHIFT_JIS", "SHIFT-JIS", "X-SJIS", "CP932", "WINDOWS-31J"})
        if (upper == name) return true;
    return false;
}
