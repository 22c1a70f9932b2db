#include "platform/sxf/p21_file.h"

#include <algorithm>
#include <vector>

#include "platform/sxf/p21_text.h"

namespace platform::sxf {

namespace {

bool ExpectKeyword(P21Lexer& lexer, std::string_view word, std::string& error, std::size_t& at) {
    const Token t = lexer.Next();
    if (t.kind == TokenKind::Keyword && t.text == word && lexer.Next().kind == TokenKind::Semicolon)
        return true;
    error = std::string(word) + "; がありません";
    at = t.offset;
    return false;
}

std::string Decoded(const Token& t) {
    return t.kind == TokenKind::String ? DecodeP21String(t.text).text : std::string();
}

// The walk's marks by position: open addressing in one array, so that a walk of a few
// instances allocates once and a large one grows by doubling.
class WalkState {
public:
    std::uint8_t& At(std::size_t at) {
        if (2 * (used_ + 1) > slots_.size()) Grow();
        std::size_t i = Slot(at, slots_.size());
        while (slots_[i].mark != 0 && slots_[i].at != at) i = (i + 1) & (slots_.size() - 1);
        if (slots_[i].mark == 0) {
            slots_[i].at = at;
            slots_[i].mark = 1;
            ++used_;
        }
        return slots_[i].value;
    }

private:
    static constexpr std::uint8_t kAbsent = 0;
    struct Entry {
        std::size_t at = 0;
        std::uint8_t mark = 0;  // 1 once the slot holds `at`
        std::uint8_t value = kAbsent;
    };
    static std::size_t Slot(std::size_t at, std::size_t size) { return (at * 0x9E3779B97F4A7C15ull >> 20) & (size - 1); }
    void Grow() {
        std::vector<Entry> old = std::move(slots_);
        slots_.assign(old.empty() ? 64 : 2 * old.size(), Entry{});
        for (const Entry& e : old) {
            if (e.mark == 0) continue;
            std::size_t i = Slot(e.at, slots_.size());
            while (slots_[i].mark != 0) i = (i + 1) & (slots_.size() - 1);
            slots_[i] = e;
        }
    }
    std::vector<Entry> slots_;
    std::size_t used_ = 0;
};

}  // namespace

bool ReadP21Header(P21Lexer& lexer, P21Header& header, std::string& error, std::size_t& errorOffset) {
    header = {};
    if (!ExpectKeyword(lexer, "ISO-10303-21", error, errorOffset)) {
        error = "ISO-10303-21 の形式ではありません";
        return false;
    }
    if (!ExpectKeyword(lexer, "HEADER", error, errorOffset)) return false;
    P21Entity entity;
    for (;;) {
        const P21ReadResult r = ReadP21Entity(lexer, false, entity, error, errorOffset);
        if (r == P21ReadResult::SectionEnd) return true;
        if (r == P21ReadResult::Error) return false;
        if (entity.name == "FILE_DESCRIPTION") {
            // The strings of its first parameter, a list.
            for (const P21Param& p : entity.params) {
                if (p.depth == 1 && p.token.kind == TokenKind::RightParen) break;
                if (p.depth == 2 && p.token.kind == TokenKind::String)
                    header.description.push_back(Decoded(p.token));
            }
        } else if (entity.name == "FILE_NAME") {
            // name, time stamp, (author ...), (organisation ...), preprocessor, originating
            // system, authorisation: the first string of each list is taken.
            std::string* fields[] = {&header.name,         &header.timeStamp,
                                     &header.author,       &header.organization,
                                     &header.preprocessor, &header.originatingSystem,
                                     &header.authorization};
            std::size_t field = 0;
            bool inList = false, listTaken = false;
            for (const P21Param& p : entity.params) {
                if (p.depth == 1 && p.token.kind == TokenKind::LeftParen) {
                    inList = true;
                    listTaken = false;
                    continue;
                }
                if (p.depth == 1 && p.token.kind == TokenKind::RightParen) {
                    inList = false;
                    ++field;
                    continue;
                }
                if (inList) {
                    if (!listTaken && p.depth == 2 && field < std::size(fields))
                        *fields[field] = Decoded(p.token);
                    listTaken = listTaken || p.depth == 2;
                    continue;
                }
                if (field < std::size(fields)) *fields[field] = Decoded(p.token);
                ++field;
            }
        }
    }
}

bool P21File::Open(std::string_view bytes, std::string& error, std::size_t& errorOffset) {
    bytes_ = bytes;
    index_.clear();
    reached_.clear();
    shared_.clear();
    sharedParams_ = 0;
    P21Lexer lexer(bytes);
    if (!ReadP21Header(lexer, header_, error, errorOffset)) return false;
    Token t = lexer.Next();
    if (t.kind != TokenKind::Keyword || t.text != "DATA") {
        error = "DATA がありません";
        errorOffset = t.offset;
        return false;
    }
    t = lexer.Next();
    if (t.kind != TokenKind::Semicolon) {
        error = "DATA の後に \";\" がありません";
        errorOffset = t.offset;
        return false;
    }
    // One pass: each instance's number, keyword and extent, without its parameters.
    for (;;) {
        t = lexer.Next();
        if (t.kind == TokenKind::Keyword && t.text == "ENDSEC") break;
        if (t.kind != TokenKind::EntityName) {
            error = t.kind == TokenKind::Error ? std::string(t.text)
                    : t.kind == TokenKind::End ? std::string("DATA が ENDSEC で終わっていません")
                                               : std::string("インスタンス名がありません");
            errorOffset = t.offset;
            return false;
        }
        Entry entry{0, t.offset, 0, 0};
        for (char c : t.text.substr(1)) {
            entry.id = entry.id * 10 + (c - '0');
            if (entry.id > INT32_MAX) {
                error = "インスタンス番号が大きすぎます";
                errorOffset = t.offset;
                return false;
            }
        }
        if (lexer.Next().kind != TokenKind::Equals) {
            error = "\"=\" がありません";
            errorOffset = t.offset;
            return false;
        }
        int depth = 0;
        bool named = false;
        for (;;) {
            const Token p = lexer.Next();
            if (p.kind == TokenKind::End || p.kind == TokenKind::Error) {
                error = p.kind == TokenKind::Error ? std::string(p.text)
                                                   : std::string("エンティティが閉じていません");
                errorOffset = p.kind == TokenKind::Error ? p.offset : entry.offset;
                return false;
            }
            if (!named && p.kind == TokenKind::Keyword) {
                named = true;
                entry.nameOffset = static_cast<std::uint32_t>(p.offset - entry.offset);
                entry.nameLength = static_cast<std::uint16_t>(std::min<std::size_t>(p.text.size(), 0xFFFF));
            }
            if (p.kind == TokenKind::LeftParen) ++depth;
            if (p.kind == TokenKind::RightParen) --depth;
            if (p.kind == TokenKind::Semicolon) {
                if (depth == 0) break;
                error = "エンティティが閉じていません";
                errorOffset = entry.offset;
                return false;
            }
        }
        index_.push_back(entry);
    }
    if (lexer.Next().kind != TokenKind::Semicolon) {
        error = "ENDSEC の後に \";\" がありません";
        errorOffset = lexer.Position();
        return false;
    }
    t = lexer.Next();
    if (t.kind != TokenKind::Keyword || t.text != "END-ISO-10303-21" ||
        lexer.Next().kind != TokenKind::Semicolon) {
        error = "END-ISO-10303-21; がありません";
        errorOffset = t.offset;
        return false;
    }
    // Writers may put instances in any order.
    if (!std::is_sorted(index_.begin(), index_.end(),
                        [](const Entry& a, const Entry& b) { return a.id < b.id; }))
        std::stable_sort(index_.begin(), index_.end(),
                         [](const Entry& a, const Entry& b) { return a.id < b.id; });
    for (std::size_t i = 1; i < index_.size(); ++i) {
        if (index_[i].id == index_[i - 1].id) {
            error = "インスタンス #" + std::to_string(index_[i].id) + " が二つあります";
            errorOffset = index_[i].offset;
            return false;
        }
    }
    firstId_ = index_.empty() ? 0 : index_.front().id;
    step_ = index_.size() > 1 ? index_[1].id - firstId_ : 0;
    for (std::size_t i = 1; i < index_.size() && step_ != 0; ++i)
        if (index_[i].id != firstId_ + static_cast<std::int64_t>(i) * step_) step_ = 0;
    return true;
}

std::string_view P21File::NameAt(std::size_t i) const {
    return bytes_.substr(index_[i].offset + index_[i].nameOffset, index_[i].nameLength);
}

std::size_t P21File::Find(std::int64_t id) const {
    if (step_ != 0) {
        if (id < firstId_ || (id - firstId_) % step_ != 0) return std::string_view::npos;
        const auto at = static_cast<std::size_t>((id - firstId_) / step_);
        return at < index_.size() ? at : std::string_view::npos;
    }
    const auto at = std::lower_bound(index_.begin(), index_.end(), id,
                                     [](const Entry& e, std::int64_t v) { return e.id < v; });
    return at != index_.end() && at->id == id ? static_cast<std::size_t>(at - index_.begin())
                                              : std::string_view::npos;
}

bool P21File::Parse(std::int64_t id, P21Entity& entity, std::string& error) const {
    const std::size_t at = Find(id);
    if (at == std::string_view::npos) {
        error = "インスタンス #" + std::to_string(id) + " がありません";
        return false;
    }
    return ParseAt(at, entity, error);
}

bool P21File::ParseAt(std::size_t at, P21Entity& entity, std::string& error) const {
    P21Lexer lexer(bytes_);
    lexer.Seek(index_[at].offset);
    std::size_t errorOffset = 0;
    if (ReadP21Entity(lexer, true, entity, error, errorOffset) != P21ReadResult::Entity) {
        error = "#" + std::to_string(index_[at].id) + ": " + error;
        return false;
    }
    return true;
}

bool P21File::ParseReached(std::size_t at, P21Entity& entity, std::string& error) const {
    // Bounded in parameter tokens (about 40 bytes each), whatever the file holds.
    constexpr std::size_t kSharedParams = 1u << 16;
    if (const auto found = shared_.find(at); found != shared_.end()) {
        entity = found->second;
        return true;
    }
    if (!ParseAt(at, entity, error)) return false;
    if (reached_.size() != index_.size()) reached_.assign(index_.size(), 0);
    if (reached_[at] < 2 && ++reached_[at] == 2 && sharedParams_ + entity.params.size() <= kSharedParams) {
        sharedParams_ += entity.params.size();
        shared_.emplace(at, entity);
    }
    return true;
}

bool P21File::Walk(std::int64_t root, const Visit& visit, std::string& error) const {
    // Absent: not reached; 1 on the current path; 2 visited. Kept per walk and only for
    // what the walk reaches, so a walk costs what it visits.
    WalkState state;
    struct Frame {
        std::int64_t id;
        std::size_t at;
        P21Entity entity;
        std::size_t next = 0;
    };
    std::vector<Frame> stack;
    auto push = [&](std::int64_t id, std::int64_t from) {
        const std::size_t at = Find(id);
        if (at == std::string_view::npos) {
            error = from ? "#" + std::to_string(from) + " が指すインスタンス #" + std::to_string(id) +
                               " がありません"
                         : "インスタンス #" + std::to_string(id) + " がありません";
            return false;
        }
        std::uint8_t& seen = state.At(at);
        if (seen == 1) {
            error = "#" + std::to_string(from) + " から #" + std::to_string(id) + " への参照が循環しています";
            return false;
        }
        if (seen == 2) return true;
        seen = 1;
        stack.push_back(Frame{id, at, {}, 0});
        if (!ParseReached(at, stack.back().entity, error)) return false;
        return true;
    };
    if (!push(root, 0)) return false;
    while (!stack.empty()) {
        Frame& top = stack.back();
        bool pushed = false;
        while (top.next < top.entity.params.size()) {
            const Token& t = top.entity.params[top.next++].token;
            if (t.kind != TokenKind::EntityName) continue;
            std::int64_t ref = 0;
            for (char c : t.text.substr(1)) ref = std::min<std::int64_t>(ref * 10 + (c - '0'), INT64_MAX / 20);
            const std::size_t before = stack.size();
            if (!push(ref, top.id)) return false;
            if (stack.size() != before) {
                pushed = true;
                break;
            }
        }
        if (pushed) continue;
        Frame& done = stack.back();
        if (!visit(done.id, done.entity, error)) return false;
        state.At(done.at) = 2;
        stack.pop_back();
    }
    return true;
}

}  // namespace platform::sxf
