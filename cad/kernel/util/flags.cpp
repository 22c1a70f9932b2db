#include "cad/kernel/util/flags.h"

#include <algorithm>
#include <bit>
#include <limits>

namespace {

constexpr int kBits = 32;
// Flag numbers are ints, so no set made through the operations holds more words.
constexpr std::uint64_t kMaxWords =
    (static_cast<std::uint64_t>(std::numeric_limits<int>::max()) + 1) / kBits;

// Zero words that a stored set may lead with whatever follows it: two million flags.
constexpr std::uint64_t kFreeLeadingWords = 1u << 16;

void CheckFlag(int flag) {
    if (flag < 0) throw CInvalidArgException();
}

}  // namespace

CQoFlags::CQoFlags(const CQoFlags& other) : CObject(other) {
    m_words.Copy(other.m_words);
}

CQoFlags& CQoFlags::operator=(const CQoFlags& other) {
    m_words.Copy(other.m_words);
    return *this;
}

CQoFlags& CQoFlags::operator|=(const CQoFlags& other) {
    const INT_PTR n = other.m_words.GetSize();
    if (m_words.GetSize() < n) m_words.SetSize(n);
    for (INT_PTR i = 0; i < n; ++i) m_words[i] |= other.m_words[i];
    return *this;
}

CQoFlags& CQoFlags::operator^=(const CQoFlags& other) {
    const INT_PTR n = other.m_words.GetSize();
    if (m_words.GetSize() < n) m_words.SetSize(n);
    for (INT_PTR i = 0; i < n; ++i) m_words[i] ^= other.m_words[i];
    return *this;
}

CQoFlags& CQoFlags::operator&=(const CQoFlags& other) {
    if (m_words.GetSize() > other.m_words.GetSize()) m_words.SetSize(other.m_words.GetSize());
    for (INT_PTR i = 0; i < m_words.GetSize(); ++i) m_words[i] &= other.m_words[i];
    return *this;
}

int CQoFlags::SetON(int flag) {
    CheckFlag(flag);
    const int w = flag / kBits;
    const std::uint32_t mask = 1u << (flag % kBits);
    if (w >= WordCount()) {
        m_words.SetAtGrow(w, mask);
        return 1;
    }
    std::uint32_t& word = m_words[w];
    if ((word & mask) != 0) return 0;
    word |= mask;
    return 1;
}

int CQoFlags::SetOFF(int flag) {
    CheckFlag(flag);
    const int w = flag / kBits;
    if (w >= WordCount()) return 0;
    const std::uint32_t mask = 1u << (flag % kBits);
    std::uint32_t& word = m_words[w];
    if ((word & mask) == 0) return 0;
    word &= ~mask;
    return 1;
}

int CQoFlags::Get(int flag) const {
    CheckFlag(flag);
    const int w = flag / kBits;
    if (w >= WordCount()) return 0;
    return (m_words[w] >> (flag % kBits)) & 1u;
}

int CQoFlags::All(std::uint32_t word) {
    for (INT_PTR i = 0; i < m_words.GetSize(); ++i) m_words[i] = word;
    return WordCount();
}

int CQoFlags::AllNOT() {
    for (INT_PTR i = 0; i < m_words.GetSize(); ++i) m_words[i] = ~m_words[i];
    return WordCount();
}

int CQoFlags::FindNext(int on, int start) const {
    const std::int64_t first = start < 0 ? 0 : static_cast<std::int64_t>(start) + 1;
    const std::int64_t end = static_cast<std::int64_t>(WordCount()) * kBits;
    if (first >= end) return -1;
    // Looking for off flags is looking for set bits of the inverted words.
    const std::uint32_t flip = on != 0 ? 0u : 0xFFFFFFFFu;
    int w = static_cast<int>(first / kBits);
    std::uint32_t bits = (m_words[w] ^ flip) & (0xFFFFFFFFu << (first % kBits));
    for (;;) {
        if (bits != 0) return w * kBits + std::countr_zero(bits);
        if (++w >= WordCount()) return -1;
        bits = m_words[w] ^ flip;
    }
}

int CQoFlags::FindPrev(int on, int start) const {
    const std::int64_t end = static_cast<std::int64_t>(WordCount()) * kBits;
    const std::int64_t from = (start < 0 || start > end) ? end : start;
    if (from <= 0) return -1;
    const std::int64_t last = from - 1;
    const std::uint32_t flip = on != 0 ? 0u : 0xFFFFFFFFu;
    int w = static_cast<int>(last / kBits);
    std::uint32_t bits = (m_words[w] ^ flip) & (0xFFFFFFFFu >> (kBits - 1 - last % kBits));
    for (;;) {
        if (bits != 0) return w * kBits + (kBits - 1 - std::countl_zero(bits));
        if (--w < 0) return -1;
        bits = m_words[w] ^ flip;
    }
}

int CQoFlags::GetCount(int on) const {
    int count = 0;
    for (INT_PTR i = 0; i < m_words.GetSize(); ++i) count += std::popcount(m_words[i]);
    return on != 0 ? count : WordCount() * kBits - count;
}

int CQoFlags::Pack() {
    INT_PTR n = m_words.GetSize();
    while (n > 0 && m_words[n - 1] == 0) --n;
    const int removed = static_cast<int>(m_words.GetSize() - n);
    if (removed > 0) m_words.SetSize(n);
    return removed;
}

void CQoFlags::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        CDWordArray copy;
        copy.Copy(m_words);
        Pack();
        INT_PTR leading = 0;
        while (leading < copy.GetSize() && copy[leading] == 0) ++leading;
        ar << static_cast<std::int32_t>(leading);
        if (leading > 0) copy.RemoveAt(0, leading);
        copy.Serialize(ar);
        return;
    }
    std::int32_t leading = 0;
    ar >> leading;
    CDWordArray words;
    words.Serialize(ar);
    // The zero words are made here, not read: a count from the file is held to what flag
    // numbers can reach, and to the size of what is read, before anything is allocated.
    // Flag numbers name the records of the same file, so a long run of zero words comes
    // with a file at least that large; a six-byte record could otherwise ask for 256 MiB.
    const std::uint64_t wordsLimit =
        std::min(kMaxWords, kFreeLeadingWords + 8 * ar.GetRemainingBytes());
    if (leading > 0 &&
        static_cast<std::uint64_t>(leading) + static_cast<std::uint64_t>(words.GetSize()) >
            wordsLimit) {
        throw CArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    }
    if (leading > 0) words.InsertAt(0, 0u, leading);
    m_words.Copy(words);
}
