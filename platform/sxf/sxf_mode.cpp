/*
 * Finds the mode by lexing the header: SxfModeOfFile maps the file and passes its bytes to
 * SxfModeOfHeader, which checks the two opening statements, walks the entities to the first
 * FILE_DESCRIPTION and leaves the choice to SxfModeOfDescription. A result of 0 means no mode was
 * found, at whichever stage that happens.
 */
#include "platform/sxf/sxf_mode.h"

#include <cstdint>

#include "platform/files/mapped_file.h"
#include "platform/sxf/p21_lexer.h"
#include "platform/sxf/p21_text.h"
#include "platform/sxf/sxf_library.h"

namespace platform::sxf {

namespace {

bool Statement(P21Lexer& lexer, std::string_view keyword) {
    const Token t = lexer.Next();
    // The semicolon is fetched only after a matching keyword, so a wrong first token costs no
    // second one.
    return t.kind == TokenKind::Keyword && t.text == keyword && lexer.Next().kind == TokenKind::Semicolon;
}

}  // namespace

int SxfModeOfHeader(std::string_view bytes) {
    P21Lexer lexer(bytes);
    if (!Statement(lexer, "ISO-10303-21") || !Statement(lexer, "HEADER")) return 0;
    P21Entity entity;
    std::string error;
    std::size_t errorOffset = 0;
    while (ReadP21Entity(lexer, false, entity, error, errorOffset) == P21ReadResult::Entity) {
        if (entity.name != "FILE_DESCRIPTION") continue;
        // The strings of its first parameter, a list.
        std::vector<std::string> description;
        for (const P21Param& p : entity.params) {
            // Stops at the first list's closing parenthesis: of (('a','b'),'2;1') the strings a
            // and b are taken, and 2;1 is not.
            if (p.depth == 1 && p.token.kind == TokenKind::RightParen) break;
            if (p.depth == 2 && p.token.kind == TokenKind::String) description.push_back(DecodeP21String(p.token.text).text);
        }
        return SxfModeOfDescription(description);
    }
    return 0;
}

int SxfModeOfDescription(const std::vector<std::string>& description) {
    bool feature = false, ap202 = false;
    for (const std::string& text : description) {
        feature = feature || text.find("feature_mode") != std::string::npos;
        ap202 = ap202 || text.find("AP202_mode") != std::string::npos;
    }
    return feature ? kFeatureModeFile : ap202 ? kAp202ModeFile : 0;
}

int SxfModeOfFile(const std::string& Path) {
    // Mapped, not read: only the pages the header stands on are touched.
    files::MappedFile file;
    if (!file.Open(Path, false)) return 0;
    const std::uint64_t size = file.FileSize().value_or(0);
    // An empty file has nothing to map, and an unknown size counts as empty.
    if (size == 0 || file.Map(size) == nullptr) return 0;
    return SxfModeOfHeader(std::string_view(reinterpret_cast<const char*>(file.Data()), size));
}

}  // namespace platform::sxf
