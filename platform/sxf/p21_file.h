// An ISO 10303-21 file read as a whole: its header, and its data section as an index from
// instance number to where each instance stands, built in one forward pass. Instances are
// parsed when they are asked for; references are followed without recursion, so no
// input can deepen the reader's own calls, and a reference that leads back to an instance
// on the way is refused as a cycle. The bytes stay the caller's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/sxf/p21_lexer.h"

namespace platform::sxf {

struct P21Header {
    std::vector<std::string> description;  // FILE_DESCRIPTION's first list (CP932)
    std::string name, timeStamp;
    std::string author, organization;      // the first entry of each list
    std::string preprocessor, originatingSystem, authorization;
};

// Reads "ISO-10303-21;", "HEADER;" and the header entities through "ENDSEC;" from the
// lexer. False with `error` and its byte offset.
bool ReadP21Header(P21Lexer& lexer, P21Header& header, std::string& error, std::size_t& errorOffset);

class P21File {
public:
    // Reads the header and indexes the data section through "END-ISO-10303-21;". False with
    // `error` and its byte offset: a broken frame, an instance left open, an instance
    // number given twice.
    bool Open(std::string_view bytes, std::string& error, std::size_t& errorOffset);

    const P21Header& Header() const { return header_; }
    std::size_t Size() const { return index_.size(); }
    // The instance numbers in ascending order, and the keyword of each (for a complex
    // instance the first part's).
    std::int64_t IdAt(std::size_t i) const { return index_[i].id; }
    std::string_view NameAt(std::size_t i) const;
    // The position in the ascending order of an instance number; npos when there is none.
    std::size_t Find(std::int64_t id) const;

    // The instance, parsed. False with `error` when there is none or it does not parse.
    bool Parse(std::int64_t id, P21Entity& entity, std::string& error) const;

    // Visits the instance and every instance it refers to, directly or through others,
    // each once, referred instances first (so a visit finds what it refers to visited).
    // The visit may take the entity: the walk is done with it. False with `error` naming
    // the instance: a missing one, one that does not parse, a cycle, or a visit that
    // returned false (its own error stands).
    using Visit = std::function<bool(std::int64_t id, P21Entity& entity, std::string& error)>;
    bool Walk(std::int64_t root, const Visit& visit, std::string& error) const;

private:
    bool ParseAt(std::size_t at, P21Entity& entity, std::string& error) const;
    // ParseAt for walks: an instance that a second walk reaches (a style, a colour, a
    // unit that every feature refers to) is kept parsed, up to a bound, so that each walk
    // does not lex it again.
    bool ParseReached(std::size_t at, P21Entity& entity, std::string& error) const;

    struct Entry {
        std::int64_t id;
        std::size_t offset;  // of the "#"
        std::uint32_t nameOffset;  // from `offset`
        std::uint16_t nameLength;
    };
    std::string_view bytes_;
    P21Header header_;
    std::vector<Entry> index_;
    // Writers mostly number instances at a fixed step; then an id's position is computed.
    std::int64_t firstId_ = 0, step_ = 0;
    mutable std::vector<std::uint8_t> reached_;  // walks that reached each position, up to 2
    mutable std::unordered_map<std::size_t, P21Entity> shared_;
    mutable std::size_t sharedParams_ = 0;
};

}  // namespace platform::sxf
