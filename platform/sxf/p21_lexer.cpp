/*
 * Splits the bytes of an exchange file into tokens and groups those into entities. Next() skips
 * white space and comments from pos_, picks the token form by the first byte and leaves pos_ just
 * past what it took. ReadP21Entity pulls tokens from that same lexer up to the closing semicolon
 * and stores them flat with a depth. The read position is the state both share, so a file is read
 * strictly in order. Texts are views, so the input must outlive the tokens and entities.
 */
#include "platform/sxf/p21_lexer.h"

#include <cstring>

namespace platform::sxf {

namespace {

// The tests here compare fixed ASCII ranges, so the locale has no say and bytes from 0x80 up match
// none of them.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool IsHex(char c) {
    return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

}  // namespace

Token P21Lexer::Make(TokenKind kind, std::size_t start, std::size_t end) {
    pos_ = end;
    return Token{kind, input_.substr(start, end - start), start};
}

// Moves to the end of the input, so the call after an Error gives End and a token loop cannot spin
// on the same bad byte. The text is the message itself, not a view of the input, and must outlive
// the token; string literals do.
Token P21Lexer::Fail(std::size_t at, const char* what) {
    pos_ = input_.size();
    return Token{TokenKind::Error, what, at};
}

Token P21Lexer::Next() {
    const std::size_t size = input_.size();
    const char* data = input_.data();
    // White space and comments may alternate, so the loop goes round after each skipped comment
    // until something else stands at pos_.
    for (;;) {
        while (pos_ < size && IsSpace(data[pos_])) ++pos_;
        if (pos_ >= size) return Token{TokenKind::End, {}, size};
        if (data[pos_] == '/' && pos_ + 1 < size && data[pos_ + 1] == '*') {
            const std::size_t close = input_.find("*/", pos_ + 2);
            if (close == std::string_view::npos) return Fail(pos_, "コメントが閉じていません");
            if (keepComments_) {
                const std::size_t start = pos_;
                pos_ = close + 2;
                return Token{TokenKind::Comment, input_.substr(start + 2, close - start - 2), start};
            }
            pos_ = close + 2;
            continue;
        }
        break;
    }
    const std::size_t start = pos_;
    const char c = data[pos_];
    switch (c) {
        case '(': return Make(TokenKind::LeftParen, start, start + 1);
        case ')': return Make(TokenKind::RightParen, start, start + 1);
        case ',': return Make(TokenKind::Comma, start, start + 1);
        case ';': return Make(TokenKind::Semicolon, start, start + 1);
        case '=': return Make(TokenKind::Equals, start, start + 1);
        case '$': return Make(TokenKind::Dollar, start, start + 1);
        case '*': return Make(TokenKind::Star, start, start + 1);
        case '#':
        case '@': {
            std::size_t k = start + 1;
            while (k < size && IsDigit(data[k])) ++k;
            if (k == start + 1) return Fail(start, "インスタンス名に番号がありません");
            return Make(c == '#' ? TokenKind::EntityName : TokenKind::ValueName, start, k);
        }
        case '\'': {
            // A quote inside is written twice; bytes are taken as they stand (a CP932 trail
            // byte is never a quote).
            std::size_t k = start + 1;
            // In 'it''s' the quote at 3 has another at 4, so the search resumes at 5 and stops at
            // the lone quote at 6; the text is the five bytes between. After a doubled quote k is
            // at most size, where memchr looks at zero bytes and the string counts as unclosed.
            for (;;) {
                const void* q = std::memchr(data + k, '\'', size - k);
                if (q == nullptr) return Fail(start, "文字列が閉じていません");
                k = static_cast<std::size_t>(static_cast<const char*>(q) - data);
                if (k + 1 < size && data[k + 1] == '\'') {
                    k += 2;
                    continue;
                }
                break;
            }
            pos_ = k + 1;
            return Token{TokenKind::String, input_.substr(start + 1, k - start - 1), start};
        }
        case '"': {
            std::size_t k = start + 1;
            while (k < size && IsHex(data[k])) ++k;
            if (k >= size || data[k] != '"') return Fail(start, "バイナリ値が閉じていません");
            pos_ = k + 1;
            return Token{TokenKind::Binary, input_.substr(start + 1, k - start - 1), start};
        }
        case '.': {
            std::size_t k = start + 1;
            while (k < size && (IsLetter(data[k]) || IsDigit(data[k]))) ++k;
            if (k == start + 1 || k >= size || data[k] != '.') return Fail(start, "列挙値が正しくありません");
            pos_ = k + 1;
            return Token{TokenKind::Enumeration, input_.substr(start + 1, k - start - 1), start};
        }
        case '!': {
            std::size_t k = start + 1;
            while (k < size && (IsLetter(data[k]) || IsDigit(data[k]))) ++k;
            if (k == start + 1) return Fail(start, "ユーザー定義キーワードが正しくありません");
            return Make(TokenKind::Keyword, start, k);
        }
        default: break;
    }
    // A sign counts only with a digit right behind it; a lone "+" or "-" falls through to the
    // error at the end. The point alone decides between Integer and Real, and digits after it are
    // optional, so "1." is a Real.
    if (IsDigit(c) || ((c == '+' || c == '-') && start + 1 < size && IsDigit(data[start + 1]))) {
        std::size_t k = start + 1;
        while (k < size && IsDigit(data[k])) ++k;
        if (k >= size || data[k] != '.') return Make(TokenKind::Integer, start, k);
        ++k;
        while (k < size && IsDigit(data[k])) ++k;
        if (k < size && (data[k] == 'E' || data[k] == 'e')) {
            // A separate index walks the exponent, and k moves only once a digit is found. An "E"
            // after the point without digits is an error, not the start of a keyword.
            std::size_t e = k + 1;
            if (e < size && (data[e] == '+' || data[e] == '-')) ++e;
            if (e >= size || !IsDigit(data[e])) return Fail(start, "指数が正しくありません");
            while (e < size && IsDigit(data[e])) ++e;
            k = e;
        }
        return Make(TokenKind::Real, start, k);
    }
    if (IsLetter(c)) {
        // A hyphen belongs to the keyword when a letter or digit follows it
        // ("ISO-10303-21", "END-ISO-10303-21").
        std::size_t k = start + 1;
        while (k < size && (IsLetter(data[k]) || IsDigit(data[k]) ||
                            (data[k] == '-' && k + 1 < size &&
                             (IsLetter(data[k + 1]) || IsDigit(data[k + 1])))))
            ++k;
        return Make(TokenKind::Keyword, start, k);
    }
    return Fail(start, "使えない文字があります");
}

// Expects a lexer that skips comments, since a Comment token where another kind is due is an
// error. The entity can be reused from call to call: it is reset first, and clearing params keeps
// their storage.
P21ReadResult ReadP21Entity(P21Lexer& lexer, bool withId, P21Entity& entity, std::string& error,
                            std::size_t& errorOffset) {
    entity.id = 0;
    entity.name = {};
    entity.params.clear();
    // Most instances hold a few parameters: one allocation instead of a run of regrowths.
    entity.params.reserve(16);
    // A lexer error carries its own message, which is more exact than the one given here, so it
    // wins.
    auto fail = [&](const Token& at, std::string what) {
        error = at.kind == TokenKind::Error ? std::string(at.text) : std::move(what);
        errorOffset = at.offset;
        return P21ReadResult::Error;
    };
    Token t = lexer.Next();
    entity.offset = t.offset;
    // Tested before the instance name is asked for, so header and data sections end in the same
    // way.
    if (t.kind == TokenKind::Keyword && t.text == "ENDSEC") {
        const Token semicolon = lexer.Next();
        if (semicolon.kind != TokenKind::Semicolon) return fail(semicolon, "ENDSEC の後に \";\" がありません");
        return P21ReadResult::SectionEnd;
    }
    if (withId) {
        if (t.kind != TokenKind::EntityName) return fail(t, "インスタンス名がありません");
        std::int64_t id = 0;
        for (char c : t.text.substr(1)) {
            // Checking after each digit keeps the 64-bit value far from overflow however long the
            // number is: 99999999999 is refused at its tenth digit.
            id = id * 10 + (c - '0');
            if (id > INT32_MAX) return fail(t, "インスタンス番号が大きすぎます");
        }
        entity.id = id;
        const Token equals = lexer.Next();
        if (equals.kind != TokenKind::Equals) return fail(equals, "\"=\" がありません");
        t = lexer.Next();
    }
    if (t.kind == TokenKind::Keyword) {
        entity.name = t.text;
        t = lexer.Next();
        if (t.kind != TokenKind::LeftParen) return fail(t, "\"(\" がありません");
    } else if (t.kind != TokenKind::LeftParen) {
        return fail(t, "エンティティがありません");
    }
    // The entity's own "(" is already read, so its direct parameters stand at depth 1.
    int depth = 1;
    while (depth > 0) {
        t = lexer.Next();
        switch (t.kind) {
            case TokenKind::End: return fail(t, "エンティティが閉じていません");
            case TokenKind::Error: return fail(t, {});
            // Stopping at a semicolon keeps a missing ")" from swallowing the instances that
            // follow. One inside quotes is part of a String token and does not get here.
            case TokenKind::Semicolon: return fail(t, "エンティティが閉じていません");
            case TokenKind::Comma: continue;
            case TokenKind::LeftParen:
                entity.params.push_back({t, depth});
                ++depth;
                continue;
            case TokenKind::RightParen:
                // Lowered before storing, while "(" is stored before raising, so both ends of a
                // list carry the same depth. The entity's own ")" brings it to 0 and is not
                // stored.
                --depth;
                if (depth > 0) entity.params.push_back({t, depth});
                continue;
            default: entity.params.push_back({t, depth}); continue;
        }
    }
    t = lexer.Next();
    if (t.kind != TokenKind::Semicolon) return fail(t, "\";\" がありません");
    return P21ReadResult::Entity;
}

}  // namespace platform::sxf
