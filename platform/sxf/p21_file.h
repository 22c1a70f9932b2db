// An ISO 10303-21 file read as a whole: its header, and its data section as an index from
// instance number to where each instance stands, built in one forward pass that also keeps
// each instance's tokens, packed (8 bytes a token, 24 an instance: about 1.2 bytes per
// byte of a drawing), so that an instance asked for is not lexed again. References are followed
// without recursion, so no input can deepen the reader's own calls, and a reference that
// leads back to an instance on the way is refused as a cycle. The bytes stay the caller's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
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
    P21File() = default;
    // The arrays go back to a process-wide spare that the next open takes up, so that a
    // program reading many drawings does not fault their pages in again for each one.
    ~P21File();
    P21File(P21File&&) noexcept = default;
    P21File& operator=(P21File&&) noexcept = default;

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
    // The visit, called as visit(id, P21Entity&, error) -> bool, may take the entity: the
    // walk is done with it. False with `error` naming the instance: a missing one, one
    // that does not parse, a cycle, or a visit that returned false (its own error stands).
    using Visit = std::function<bool(std::int64_t id, P21Entity& entity, std::string& error)>;
    template <class VisitFn>
    bool Walk(std::int64_t root, VisitFn&& visit, std::string& error) const;

private:
    struct WalkState;
    // One parameter token in 8 bytes where a P21Param takes 40, so that the whole data
    // section is lexed once at the open: its place from the instance's "#", the length
    // of its text (below 1 MiB), its list depth (below 128) and its kind.
    struct PackedParam {
        std::uint32_t offset;
        std::uint32_t shape;  // length << 12 | depth << 5 | kind
    };
    struct Entry {
        std::size_t offset = 0;  // of the "#"
        std::int32_t id = 0;     // up to INT32_MAX, as the open checks
        // The keyword's place from `offset` (for an instance not packed, `firstParam` holds
        // it) and length.
        std::uint16_t nameOffset = 0, nameLength = 0;
        std::uint32_t firstParam = 0;  // in `params_`
        std::uint32_t paramCount : 30 = 0;
        std::uint32_t packed : 1 = 0;   // its tokens stand in `params_`
        std::uint32_t complex : 1 = 0;  // "(A(...) B(...))": no name of its own
    };
    bool ParseAt(std::size_t at, P21Entity& entity, std::string& error) const;
    // The open's fast path over the bytes, for instances as writers write them: the
    // tokens of the instance body from `pos` (after "#n =") kept in `params_`, giving
    // the position after its ";". npos, with `params_` as it was, for anything else (a
    // comment, a binary, a fault, a form past the packed limits): the lexer then takes
    // the instance, which is lexed again when it is asked for.
    std::size_t PackBody(std::size_t pos, Entry& entry);
    // The same for a whole "#n = ...;" from `pos`, indexed.
    std::size_t PackInstance(std::size_t pos);
    // The walk's steps: Start pushes the root; Next goes down until an instance whose
    // references are all visited stands on top (1, with it), the walk is done (0) or
    // failed (-1); Pop marks the top visited.
    bool Start(WalkState& walk, std::int64_t root, std::string& error) const;
    int Next(WalkState& walk, std::int64_t& id, P21Entity*& entity, std::string& error) const;
    void Pop(WalkState& walk) const;
    WalkState* BorrowWalk() const;
    void ReturnWalk(WalkState* walk) const;
    struct Spare;
    // Swaps in the spare's arrays when they hold more than this file's.
    void TakeSpare();

    std::string_view bytes_;
    P21Header header_;
    std::vector<Entry> index_;
    std::vector<PackedParam> params_;
    // Writers mostly number instances at a fixed step; then an id's position is computed.
    std::int64_t firstId_ = 0, step_ = 0;
    // The marks and stack of the walks, kept between them so that a walk allocates
    // nothing; a walk started inside a visit takes a state of its own.
    mutable std::unique_ptr<WalkState> walk_;
    mutable bool walking_ = false;
};

struct P21File::WalkState {
    struct Frame {
        std::int64_t id = 0;
        std::size_t at = 0;
        std::size_t next = 0;  // the parameter to look at next
        P21Entity entity;
    };
    std::vector<Frame> frames;  // [0, depth) in use; the rest keep their buffers
    std::size_t depth = 0;
    // By position: walk << 2 | 1 on the current path, | 2 visited; an older walk's mark
    // reads as not reached.
    std::vector<std::uint32_t> marks;
    std::uint32_t walk = 0;
};

template <class VisitFn>
bool P21File::Walk(std::int64_t root, VisitFn&& visit, std::string& error) const {
    // Given back however the walk ends, also by a visit that throws.
    struct Lease {
        const P21File& file;
        WalkState* walk;
        ~Lease() { file.ReturnWalk(walk); }
    } lease{*this, BorrowWalk()};
    WalkState& walk = *lease.walk;
    if (!Start(walk, root, error)) return false;
    for (;;) {
        std::int64_t id = 0;
        P21Entity* entity = nullptr;
        const int step = Next(walk, id, entity, error);
        if (step <= 0) return step == 0;
        if (!visit(id, *entity, error)) return false;
        Pop(walk);
    }
}

}  // namespace platform::sxf
