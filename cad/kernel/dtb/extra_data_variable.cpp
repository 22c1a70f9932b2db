// The "Variable" record list over one extra-data block. The block may come from a file:
// every head is taken only when it and its data lie inside the block, so damaged lengths
// end a walk instead of reading past the block.
#include <cstring>

#include "cad/kernel/dtb/extra_data.h"

namespace {

// The eight characters have no closing zero, so the mark is copied and compared by its size and
// not as a string.
constexpr char kMagic[8] = {'V', 'a', 'r', 'i', 'a', 'b', 'l', 'e'};
constexpr std::uint32_t kRec = sizeof(ExtraRecHead);

bool Live(const ExtraRecHead* h) {
    return (h->Flags & kExtraRecRemoved) == 0;
}

}  // namespace

// A block shorter than the list head is made into a new, empty list and loses what it held; a
// longer one must already carry the mark. After a 0 return the object stays detached, because
// Detach runs first and the members are set only once the checks have passed.
int CQoExtraDataVariable::Attach(CQoExtraData* block) {
    Detach();
    if (block == nullptr) return 0;
    if (block->GetSize() < kHeadBytes) {
        if (block->SetSize(kHeadBytes) == 0 || block->GetBasePtr() == nullptr) return 0;
        auto* base = static_cast<std::uint8_t*>(block->GetBasePtr());
        std::memset(base, 0, kHeadBytes);
        std::memcpy(base, kMagic, sizeof kMagic);
        m_pBlock = block;
        m_pData = base;
        m_dwNextNo = 1;
        return 1;
    }
    auto* base = static_cast<std::uint8_t*>(block->GetBasePtr());
    if (base == nullptr || std::memcmp(base, kMagic, sizeof kMagic) != 0) return 0;
    m_pBlock = block;
    m_pData = base;
    // Zero means that the next free number is not known, so GetNewNo has to search for it.
    m_dwNextNo = 0;
    FindTail();
    return 1;
}

void CQoExtraDataVariable::Detach() {
    m_pBlock = nullptr;
    m_pData = nullptr;
    m_dwTail = 0;
}

// A list that did not attach (a block of another kind) is empty.
std::uint32_t CQoExtraDataVariable::GetCount() const {
    std::uint32_t n = 0;
    if (m_pData == nullptr) return 0;
    std::memcpy(&n, Base() + 8, sizeof n);
    return n;
}

void CQoExtraDataVariable::SetCount(std::uint32_t n) {
    std::memcpy(Base() + 8, &n, sizeof n);
}

// The sums are made in 64 bits, so a Length near 0xFFFFFFFF cannot wrap round and pass the test.
// Offsets inside the list head are refused as well.
ExtraRecHead* CQoExtraDataVariable::HeadAt(std::uint64_t offset) const {
    const std::uint64_t size = Size();
    if (offset < kHeadBytes || offset + kRec > size) return nullptr;
    auto* h = reinterpret_cast<ExtraRecHead*>(Base() + offset);
    if (offset + kRec + h->Length > size) return nullptr;
    return h;
}

ExtraRecHead* CQoExtraDataVariable::NextLive(std::uint64_t offset) const {
    for (ExtraRecHead* h = HeadAt(offset); h != nullptr; h = HeadAt(offset)) {
        if (Live(h)) return h;
        // Each step goes at least kRec forward, so records of length 0 cannot hold the walk in
        // place.
        offset += kRec + h->Length;
    }
    return nullptr;
}

ExtraRecHead* CQoExtraDataVariable::PrevLive(ExtraRecHead* h) const {
    while (h != nullptr && h->Back != 0) {
        const std::uint64_t at =
            static_cast<std::uint64_t>(reinterpret_cast<std::uint8_t*>(h) - Base());
        // A distance larger than the offset would wrap in the subtraction below.
        if (h->Back > at) return nullptr;
        h = HeadAt(at - h->Back);
        if (h != nullptr && Live(h)) return h;
    }
    return nullptr;
}

// The tail is the last live record. Removed records behind it are passed over, and the Back of the
// next record allocated then spans them.
void CQoExtraDataVariable::FindTail() {
    m_dwTail = 0;
    for (ExtraRecHead* h = NextLive(kHeadBytes); h != nullptr;) {
        m_dwTail = static_cast<std::uint32_t>(reinterpret_cast<std::uint8_t*>(h) - Base());
        h = NextLive(std::uint64_t{m_dwTail} + kRec + h->Length);
    }
}

CQoExtraDataVariable::POSITION CQoExtraDataVariable::GetHeadPosition() const {
    return GetCount() == 0 ? nullptr : NextLive(kHeadBytes);
}

CQoExtraDataVariable::POSITION CQoExtraDataVariable::GetTailPosition() const {
    if (m_dwTail == 0) return nullptr;
    ExtraRecHead* h = HeadAt(m_dwTail);
    // Remove leaves m_dwTail as it is, so the tail may be a removed record; its Back still leads
    // to the live one before it.
    return h == nullptr || Live(h) ? h : PrevLive(h);
}

// pos must not be null on entry. It is moved on before the data is returned, and becomes null once
// the last live record has been handed out.
void* CQoExtraDataVariable::GetNext(POSITION& pos, std::uint32_t* length) const {
    ExtraRecHead* h = pos;
    if (length != nullptr) *length = h->Length;
    const std::uint64_t at =
        static_cast<std::uint64_t>(reinterpret_cast<std::uint8_t*>(h) - Base());
    pos = NextLive(at + kRec + h->Length);
    return h + 1;
}

void* CQoExtraDataVariable::GetPrev(POSITION& pos, std::uint32_t* length) const {
    ExtraRecHead* h = pos;
    if (length != nullptr) *length = h->Length;
    pos = PrevLive(h);
    return h + 1;
}

// GetNext writes length for every record passed, so the value belongs to the result only when that
// is not null.
void* CQoExtraDataVariable::GetData(std::uint32_t no, std::uint32_t* length) const {
    for (POSITION p = GetHeadPosition(); p != nullptr;) {
        const std::uint32_t found = p->No;
        void* data = GetNext(p, length);
        if (found == no) return data;
    }
    return nullptr;
}

std::uint32_t CQoExtraDataVariable::GetNewNo(std::uint32_t lowest) const {
    if (m_dwNextNo != 0 && m_dwNextNo >= lowest) return m_dwNextNo;
    // Each candidate costs a walk over the list, which the cached number above spares. With
    // records 1, 2 and 4 and lowest 1, the search gives 3.
    for (std::uint32_t n = lowest; n != 0 && n < 0xFFFFFFFF; ++n) {
        if (GetData(n, nullptr) == nullptr) return n;
    }
    return 0;
}

// A number given by the caller is not compared with those in use; among equal numbers GetData and
// Remove take the first in storage order.
std::uint32_t CQoExtraDataVariable::Allocate(void** data, std::uint32_t length, std::uint32_t no) {
    if (m_pData == nullptr) return 0;
    const std::uint32_t number = no != 0 ? no : GetNewNo(1);
    const std::uint64_t at = Size();
    // The tail offset and the back distances are held in 32 bits, so the whole block must stay
    // within that range.
    if (number == 0 || at + kRec + length > 0xFFFFFFFFull ||
        m_pBlock->SetSize(static_cast<std::size_t>(at + kRec + length)) == 0) {
        return 0;
    }
    // Growing may move the block, so the base is fetched again. Positions and data pointers taken
    // before this call must not be used after it.
    m_pData = static_cast<std::uint8_t*>(m_pBlock->GetBasePtr());
    auto* h = reinterpret_cast<ExtraRecHead*>(Base() + at);
    h->No = number;
    h->Length = length;
    h->Flags = 0;
    // Directly behind a tail record with 8 data bytes this is kRec + 8; 0 marks a record with no
    // predecessor.
    h->Back = m_dwTail != 0 ? static_cast<std::uint32_t>(at - m_dwTail) : 0;
    SetCount(GetCount() + 1);
    m_dwTail = static_cast<std::uint32_t>(at);
    if (data != nullptr) *data = h + 1;
    // Cleared first so that GetNewNo really searches. After a caller's own number it stays
    // unknown, since that number may be the cached one.
    m_dwNextNo = 0;
    if (no == 0) m_dwNextNo = GetNewNo(number + 1);
    return number;
}

std::uint32_t CQoExtraDataVariable::Add(const void* source, std::uint32_t length,
                                        std::uint32_t no) {
    void* data = nullptr;
    const std::uint32_t number = Allocate(&data, length, no);
    if (number != 0 && length > 0) std::memcpy(data, source, length);
    return number;
}

int CQoExtraDataVariable::Remove(std::uint32_t no) {
    for (POSITION p = GetHeadPosition(); p != nullptr;) {
        POSITION at = p;
        GetNext(p, nullptr);
        if (at->No == no) {
            Remove(at);
            return 1;
        }
    }
    return 0;
}

// Only the flag and the count change: the head and data stay in place until Pack, so walks can
// still step over them. The test above keeps a second removal from lowering the count again.
void CQoExtraDataVariable::Remove(POSITION pos) {
    if (!Live(pos)) return;
    pos->Flags |= kExtraRecRemoved;
    SetCount(GetCount() - 1);
}

int CQoExtraDataVariable::Pack() {
    // Live records, kept in storage order, move down over the gaps; each back distance
    // becomes that of its new predecessor.
    if (m_pData == nullptr) return 0;
    std::uint64_t write = kHeadBytes;
    std::uint32_t previousLength = 0;
    bool first = true;
    for (ExtraRecHead* h = NextLive(kHeadBytes); h != nullptr;) {
        const std::uint64_t read =
            static_cast<std::uint64_t>(reinterpret_cast<std::uint8_t*>(h) - Base());
        // Length and the next offset are taken before the move, which may overwrite this head.
        const std::uint32_t length = h->Length;
        const std::uint64_t next = read + kRec + length;
        // With data lengths 8, 4 and 12 and the middle record removed, the third gets kRec + 8.
        h->Back = first ? 0 : kRec + previousLength;
        if (read != write) std::memmove(Base() + write, h, kRec + length);
        write += kRec + length;
        previousLength = length;
        first = false;
        h = NextLive(next);
    }
    m_pBlock->SetSize(static_cast<std::size_t>(write));
    m_pData = static_cast<std::uint8_t*>(m_pBlock->GetBasePtr());
    // No live record was found, so numbering starts again at 1. Otherwise the count already holds,
    // as Remove lowers it each time.
    if (first) {
        SetCount(0);
        m_dwNextNo = 1;
    }
    FindTail();
    return 1;
}
