// An ISO 10303-21 file read as a whole: its header, and its data section as an index from
// instance number to where each instance stands, built in one forward pass that also keeps
// each instance's tokens, packed (8 bytes a token, 4 a reference, 32 an instance: about 1.7
// bytes per byte of a drawing), so that an instance asked for is not lexed again and a walk
// goes from reference to reference without parsing what it passes. References are followed
// without recursion, so no input can deepen the reader's own calls, and a reference that
// leads back to an instance on the way is refused as a cycle. The bytes stay the caller's.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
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
    // number given twice. The instances of the `noted` keywords are listed on the way (Noted).
    bool Open(std::string_view bytes, std::string& error, std::size_t& errorOffset,
              std::span<const std::string_view> noted = {});
    // The same for bytes whose header the caller has read (ReadP21Header) up to `headerEnd`,
    // the offset just after its "ENDSEC;": the header is taken as it was read, not lexed
    // again.
    bool Open(std::string_view bytes, const P21Header& header, std::size_t headerEnd, std::string& error,
              std::size_t& errorOffset, std::span<const std::string_view> noted = {});

    const P21Header& Header() const { return header_; }
    std::size_t Size() const { return index_.size(); }
    // The instance numbers in ascending order, and the keyword of each (for a complex
    // instance the first part's).
    std::int64_t IdAt(std::size_t i) const { return index_[i].id; }
    std::string_view NameAt(std::size_t i) const;
    // Its length alone, for a pass over every instance that picks a few by it.
    std::size_t NameLengthAt(std::size_t i) const { return index_[i].nameLength; }
    // The position in the ascending order of an instance number; npos when there is none.
    // Computed where the numbers step evenly; else looked up in a table by number where
    // they lie close together; else searched for in the numbers in order, from the place
    // of the number found last: a few steps for one near it in the order, as most asked
    // for after one another are, and for any other one block of 64 numbers looked at on
    // each of a few levels (four up to 16 million instances), whatever the numbers. Not to
    // be asked on two threads at once, as walks are not.
    std::size_t Find(std::int64_t id) const { return FindNear(id, lastFound_); }
    // Whether the numbers step evenly, so that Find computes a position without looking at
    // any table.
    bool FindsByStep() const { return step_ != 0; }
    // After an open, the positions, ascending, of the instances whose keyword (as NameAt
    // gives it) is one of those the open was given: found as the open reads the file, so
    // that a reader that picks a few instances by keyword need not pass over the whole
    // index for them.
    std::span<const std::size_t> Noted() const { return noted_; }

    // The instance, parsed. False with `error` when there is none or it does not parse.
    bool Parse(std::int64_t id, P21Entity& entity, std::string& error) const;

    // Visits the instance and every instance it refers to, directly or through others,
    // each once, referred instances first (so a visit finds what it refers to visited).
    // The visit, called as visit(id, P21Entity&, error) -> bool, may take the entity: the
    // walk is done with it. False with `error` naming the instance: a missing one, one
    // that does not parse, a cycle, or a visit that returned false (its own error stands).
    using Visit = std::function<bool(std::int64_t id, P21Entity& entity, std::string& error)>;
    template <class VisitFn>
    bool Walk(std::int64_t root, VisitFn&& visit, std::string& error) const {
        return Walk(root, visit, NoSkip{}, error);
    }
    // The same, but an instance that skip(id) -> bool answers true for when the walk first
    // reaches it (never the root) is left out with what it alone refers to: for branches
    // that the caller has read before. A reference to a missing instance still fails. A
    // skip called as skip(id, place) is also given the instance's position in the
    // ascending order, for callers that keep what they know of an instance by its place.
    template <class VisitFn, class SkipFn>
    bool Walk(std::int64_t root, VisitFn&& visit, SkipFn&& skip, std::string& error) const;
    // The same walk, each instance visited unparsed as visit(id, place, error) -> bool with
    // its position in the ascending order, for ParseAt and EntityNameAt when the caller
    // reads it: instances a caller only passes through are not parsed at all.
    template <class VisitFn, class SkipFn>
    bool WalkPlaces(std::int64_t root, VisitFn&& visit, SkipFn&& skip, std::string& error) const;
    template <class VisitFn>
    bool WalkPlaces(std::int64_t root, VisitFn&& visit, std::string& error) const {
        return WalkPlaces(root, visit, NoSkip{}, error);
    }
    // The instance at a position, parsed (false with `error` when it does not parse), and
    // its keyword as the parse gives it (empty for a complex instance).
    bool ParseAt(std::size_t at, P21Entity& entity, std::string& error) const;
    std::string_view EntityNameAt(std::size_t at) const;
    // The instance numbers that the instance at a position refers to, in file order, as
    // the open read them (a number past INT32_MAX, which no instance has, as UINT32_MAX),
    // so that a reader need not read them again from the tokens. False for an instance
    // that the open left to the lexer (it is parsed for them).
    bool RefsAt(std::size_t at, std::span<const std::uint32_t>& refs) const;


    // One parameter token in 8 bytes where a P21Param takes 40, so that the whole data
    // section is lexed once at the open: its place from the instance's "#", the length
    // of its text (below 1 MiB), its list depth (below 128) and its kind.
    struct PackedParam {
        // Left unset, so that the open sizes the array ahead without writing it.
        PackedParam() {}
        PackedParam(std::uint32_t o, std::uint32_t s) : offset(o), shape(s) {}
        std::uint32_t offset;
        std::uint32_t shape;  // length << 12 | depth << 5 | kind
        // Its depth and kind as one number, DepthKind(depth, kind), so that a reader
        // checks a token's place in one comparison.
        std::uint32_t DepthAndKind() const { return shape & 0xFFF; }
        static constexpr std::uint32_t DepthKind(int depth, TokenKind kind) {
            return static_cast<std::uint32_t>(depth) << 5 | static_cast<std::uint32_t>(kind);
        }
        // Its text as a P21Param's token has it (a text, binary or enumeration without its
        // delimiters), from the instance's "#".
        std::string_view Text(const char* instance) const {
            constexpr std::uint32_t kQuoted = 1u << static_cast<int>(TokenKind::String) |
                                              1u << static_cast<int>(TokenKind::Binary) |
                                              1u << static_cast<int>(TokenKind::Enumeration);
            return std::string_view(instance + offset + (kQuoted >> (shape & 31) & 1), shape >> 12);
        }
    };
    // An instance that the open packed, as it stands in the file's arrays: where its "#"
    // is, its keyword, its tokens and the numbers of its references in file order (one
    // past INT32_MAX as UINT32_MAX). Inline, for readers that check the layout of many
    // instances without parsing them.
    struct Packed {
        const char* start;
        std::string_view name;
        std::span<const PackedParam> tokens;
        std::span<const std::uint32_t> refs;
    };
    // The instance at a position, when the open packed it and it is not complex.
    bool PackedAt(std::size_t at, Packed& packed) const;

private:
    // Opens with the header given (read to headerEnd), or read here when there is none.
    bool OpenFrom(std::string_view bytes, const P21Header* header, std::size_t headerEnd, std::string& error,
                  std::size_t& errorOffset, std::span<const std::string_view> noted);
    struct WalkState;
    struct Entry {
        // Left unset: arrays of entries are sized, then written whole.
        Entry() {}
        Entry(std::size_t o, std::int32_t i)
            : offset(o), id(i), nameOffset(0), nameLength(0), firstParam(0), firstRef(0), refCount(0),
              paramCount(0), packed(0), complex(0) {}
        std::size_t offset;  // of the "#"
        std::int32_t id;     // up to INT32_MAX, as the open checks
        // The keyword's place from `offset` (for an instance not packed, `firstParam` holds
        // it) and length.
        std::uint16_t nameOffset, nameLength;
        std::uint32_t firstParam;  // in `params_`
        // Its references' instance numbers in `refs_`, in file order (packed only).
        std::uint32_t firstRef, refCount;
        std::uint32_t paramCount : 30;
        std::uint32_t packed : 1;   // its tokens stand in `params_`
        std::uint32_t complex : 1;  // "(A(...) B(...))": no name of its own
    };
    // The open's pass over the data section, into the file's arrays.
    struct Pass;
    struct NoSkip {
        bool operator()(std::int64_t) const { return false; }
    };
    using SkipCall = bool (*)(const void* context, std::int64_t id, std::size_t at);
    // The walk's steps: Start pushes the root; Next goes down until an instance whose
    // references are all visited stands on top (1), the walk is done (0) or failed (-1);
    // Pop marks the top visited.
    bool Start(WalkState& walk, std::int64_t root, std::string& error) const;
    // With `parse`, the instance to visit is parsed into `walk.entity`.
    int Next(WalkState& walk, SkipCall skip, const void* context, bool parse, std::string& error) const;
    template <class SkipFn, class StepFn>
    bool Run(std::int64_t root, SkipFn& skip, bool parse, StepFn&& step, std::string& error) const;
    // Enters the instance at `at` on top of the walk; false when it does not parse.
    bool Enter(WalkState& walk, std::int64_t id, std::size_t at, std::string& error) const;
    // The error of the reference that `top`'s last step took to a missing instance.
    std::string MissingRef(const WalkState& walk) const;
    void Pop(WalkState& walk) const;
    WalkState* BorrowWalk() const;
    void ReturnWalk(WalkState* walk) const;
    struct Spare;
    // Swaps in the spare's arrays when they hold more than this file's.
    void TakeSpare();
    // Puts the index in ascending order of number, once; false with `error` where a number
    // stands twice. The noted places move with their instances.
    bool SortByNumber(std::string& error, std::size_t& errorOffset);
    // What Find looks in where the numbers do not step evenly: the positions of the numbers
    // from firstId_ on where they lie close enough together, else the numbers in order.
    void IndexNumbers();
    // Find, searching outward from position `near` when it searches: the walks start from
    // the instance that refers, whose references mostly lie a few places from it.
    std::size_t FindNear(std::int64_t id, std::size_t near) const;
    std::size_t FindSorted(std::int64_t id, std::size_t near) const;
    // The keywords whose instances the open notes.
    struct NameSet;

    std::string_view bytes_;
    P21Header header_;
    std::vector<Entry> index_;
    std::vector<PackedParam> params_;
    // A reference to a number past INT32_MAX, which no instance has, is kept as UINT32_MAX.
    std::vector<std::uint32_t> refs_;
    std::vector<std::size_t> noted_;
    // Writers mostly number instances at a fixed step; then an id's position is computed,
    // by an exact division by the stride (here the step): stride = odd << strideShift_,
    // strideInverse_ * odd = 1 (mod 2^64).
    std::int64_t firstId_ = 0, step_ = 0;
    std::uint64_t strideInverse_ = 0;
    int strideShift_ = 0;
    void SetStride(std::uint64_t stride);
    // Otherwise: the position of number firstId_ + k * stride at k (UINT32_MAX for none),
    // the stride the greatest divisor of the numbers' distances from the first; or, for
    // numbers far apart, the numbers in ascending order (as in `index_`, packed closer for
    // the search, and padded to whole blocks with the last), the levels above them, each
    // of every block's first below it (tops_ from levelStart_, levelSize_ numbers), and
    // the position of the number found last.
    std::vector<std::uint32_t> positionOf_;
    std::vector<std::int32_t> ids_, tops_;
    std::array<std::size_t, 8> levelStart_{}, levelSize_{};
    std::size_t levels_ = 0;
    mutable std::size_t lastFound_ = 0;
    // The marks and stack of the walks, kept between them so that a walk allocates
    // nothing; a walk started inside a visit takes a state of its own.
    mutable std::unique_ptr<WalkState> walk_;
    mutable bool walking_ = false;
};

struct P21File::WalkState {
    struct Frame {
        std::int64_t id = 0;
        std::size_t at = 0;
        // The reference (packed: in `refs_`) or parameter (else: in `entity`) to look at
        // next, and the end of them.
        std::size_t next = 0, end = 0;
        bool packed = false;
        P21Entity entity;  // an instance not packed, parsed when entered
    };
    std::vector<Frame> frames;  // [0, depth) in use; the rest keep their buffers
    std::size_t depth = 0;
    P21Entity visited;  // a packed instance, parsed for its visit
    P21Entity* entity = nullptr;  // the instance to visit, when the walk parses
    // By position: walk << 2 | 1 on the current path, | 2 visited; an older walk's mark
    // reads as not reached.
    std::vector<std::uint32_t> marks;
    std::uint32_t walk = 0;
};

// Asked of every instance by readers that pick instances by keyword: kept inline, also in
// the long functions of a reader where the compiler would call it. The open measured the
// name inside the bytes.
[[gnu::always_inline]] inline std::string_view P21File::NameAt(std::size_t i) const {
    const Entry& e = index_[i];
    return std::string_view(bytes_.data() + e.offset + (e.packed ? e.nameOffset : e.firstParam), e.nameLength);
}

// Asked for every reference a reader follows: where the numbers step evenly, the position
// is computed without looking at the index.
inline std::size_t P21File::FindNear(std::int64_t id, std::size_t near) const {
    if (step_ == 0 && positionOf_.empty()) return FindSorted(id, near);
    if (id < firstId_) return std::string_view::npos;
    // A multiple of the stride gives its quotient; any other number one beyond the
    // positions, since quotient times the odd part would then be the number itself.
    const auto span = static_cast<std::uint64_t>(id - firstId_);
    if ((span & ((std::uint64_t{1} << strideShift_) - 1)) != 0) return std::string_view::npos;
    const std::uint64_t k = (span >> strideShift_) * strideInverse_;
    if (step_ != 0) return k < index_.size() ? static_cast<std::size_t>(k) : std::string_view::npos;
    return k < positionOf_.size() && positionOf_[k] != UINT32_MAX ? positionOf_[k] : std::string_view::npos;
}

[[gnu::always_inline]] inline bool P21File::PackedAt(std::size_t at, Packed& packed) const {
    const Entry& e = index_[at];
    if (!e.packed || e.complex) return false;
    packed.start = bytes_.data() + e.offset;
    packed.name = std::string_view(packed.start + e.nameOffset, e.nameLength);
    packed.tokens = std::span<const PackedParam>(params_.data() + e.firstParam, e.paramCount);
    packed.refs = std::span<const std::uint32_t>(refs_.data() + e.firstRef, e.refCount);
    return true;
}

template <class VisitFn, class SkipFn>
bool P21File::Walk(std::int64_t root, VisitFn&& visit, SkipFn&& skip, std::string& error) const {
    return Run(root, skip, true, [&](const WalkState& walk, std::string& e) {
        return visit(walk.frames[walk.depth - 1].id, *walk.entity, e);
    }, error);
}

template <class VisitFn, class SkipFn>
bool P21File::WalkPlaces(std::int64_t root, VisitFn&& visit, SkipFn&& skip, std::string& error) const {
    return Run(root, skip, false, [&](const WalkState& walk, std::string& e) {
        const WalkState::Frame& top = walk.frames[walk.depth - 1];
        return visit(top.id, top.at, e);
    }, error);
}

template <class SkipFn, class StepFn>
bool P21File::Run(std::int64_t root, SkipFn& skip, bool parse, StepFn&& step, std::string& error) const {
    // Given back however the walk ends, also by a visit that throws.
    struct Lease {
        const P21File& file;
        WalkState* walk;
        ~Lease() { file.ReturnWalk(walk); }
    } lease{*this, BorrowWalk()};
    WalkState& walk = *lease.walk;
    if (!Start(walk, root, error)) return false;
    SkipCall asked = nullptr;
    if constexpr (!std::is_same_v<std::decay_t<SkipFn>, NoSkip>) {
        asked = [](const void* context, std::int64_t id, std::size_t at) -> bool {
            auto& skip = *static_cast<std::remove_reference_t<SkipFn>*>(const_cast<void*>(context));
            if constexpr (std::is_invocable_v<decltype(skip), std::int64_t, std::size_t>) return skip(id, at);
            else return skip(id);
        };
    }
    for (;;) {
        const int next = Next(walk, asked, &skip, parse, error);
        if (next <= 0) return next == 0;
        if (!step(walk, error)) return false;
        Pop(walk);
    }
}

}  // namespace platform::sxf
