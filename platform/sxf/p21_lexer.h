// The tokens of an ISO 10303-21 exchange file, read in one forward pass over bytes the
// caller keeps (tokens are views into them). Any line end and any line length read;
// comments ("/* */") are skipped, or handed out when asked for.
//
// Also the entity reader over it: one "NAME(...)" or "(A(...) B(...))" instance with its
// parameters as a flat list of tokens, nesting kept as a depth per token, so that no
// input nests the reader's own calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::sxf {

enum class TokenKind {
    End,          // no more input
    Error,        // text: what was wrong; offset: where
    Keyword,      // FILE_NAME, ISO-10303-21, DATA ... (also user keywords "!NAME")
    EntityName,   // #12 (text "#12")
    ValueName,    // @12
    Integer,      // 12, -3
    Real,         // 1., -0.5E-3
    String,       // text: the inside of the quotes, "''" kept doubled
    Enumeration,  // .T. (text "T")
    Binary,       // "0ABC" (text without quotes)
    Dollar,       // $ (unset)
    Star,         // * (derived)
    Comment,      // only with comments kept: text is the inside of "/*" ... "*/"
    LeftParen,
    RightParen,
    Comma,
    Semicolon,
    Equals,
};

struct Token {
    TokenKind kind = TokenKind::End;
    std::string_view text;
    std::size_t offset = 0;  // of the token's first byte
};

class P21Lexer {
public:
    explicit P21Lexer(std::string_view input, bool keepComments = false)
        : input_(input), keepComments_(keepComments) {}

    Token Next();
    std::size_t Position() const { return pos_; }
    void Seek(std::size_t pos) { pos_ = pos < input_.size() ? pos : input_.size(); }
    std::string_view Input() const { return input_; }

private:
    Token Make(TokenKind kind, std::size_t start, std::size_t end);
    Token Fail(std::size_t at, const char* what);

    std::string_view input_;
    std::size_t pos_ = 0;
    bool keepComments_;
};

// One parameter token of an entity, with the list depth it stands at (1 = a direct
// parameter of the entity; an entity of a complex instance counts as a list).
struct P21Param {
    Token token;
    int depth = 0;
};

struct P21Entity {
    std::int64_t id = 0;           // the instance number; 0 in the header
    std::string_view name;         // the keyword; empty for a complex instance
    std::vector<P21Param> params;  // flat, in file order (keywords of typed and complex parts too)
    std::size_t offset = 0;
};

enum class P21ReadResult { Entity, SectionEnd, Error };

// Reads the next header entity ("NAME(...);") or data instance ("#n = ...;") from the
// lexer, up to and with its ";". "ENDSEC;" gives SectionEnd. On Error, `error` says what
// was wrong and where (byte offset).
P21ReadResult ReadP21Entity(P21Lexer& lexer, bool withId, P21Entity& entity, std::string& error,
                            std::size_t& errorOffset);

}  // namespace platform::sxf
