// CQoFlags: a growable set of numbered on/off flags, kept in 32-bit words. Flag i is bit
// i mod 32 (bit 0 the least significant) of word i / 32; flags beyond the last word are
// off, and trailing zero words mean nothing.
//
// Archive form (part of the figure file), little-endian:
//   int32   number of zero words cut from the front
//   count   the archive's count (16-bit, or 0xFFFF and a 32-bit count) of the words after them
//   words   that many 32-bit words
// Storing packs the object (drops its trailing zero words) but writes the trailing zero
// words it had. A negative flag number raises CInvalidArgException; a short archive raises
// CArchiveException endOfFile, and a word count that no set of int flag numbers can reach
// CArchiveException badIndex.
#pragma once

#include <cstdint>

#include "platform/mfc/array.h"
#include "platform/mfc/object.h"

class CQoFlags : public CObject {
public:
    CQoFlags() = default;
    CQoFlags(const CQoFlags& other);
    ~CQoFlags() override = default;

    CQoFlags& operator=(const CQoFlags& other);
    // Grows to the other's word count when shorter, then combines over the other's words.
    CQoFlags& operator|=(const CQoFlags& other);
    CQoFlags& operator^=(const CQoFlags& other);
    // Shrinks to the other's word count when longer, then combines word by word.
    CQoFlags& operator&=(const CQoFlags& other);

    void Set(int flag, int on) {
        if (on != 0) {
            SetON(flag);
        } else {
            SetOFF(flag);
        }
    }
    // 1 when the flag changed, 0 when it already had the state. SetOFF never grows the set.
    int SetON(int flag);
    int SetOFF(int flag);
    int Get(int flag) const;
    int IsON(int flag) const { return Get(flag); }
    int IsOFF(int flag) const { return Get(flag) == 0 ? 1 : 0; }

    // Every word := word; the result is the word count.
    int All(std::uint32_t word);
    int AllON() { return All(0xFFFFFFFFu); }
    int AllOFF() { return All(0); }
    // Every word inverted; the word count.
    int AllNOT();

    // The first flag after start (from 0 when start < 0) that is on (on != 0) or off; -1
    // when none within the words.
    int FindNext(int on, int start) const;
    // The last flag before start (from the end when start < 0 or beyond the words) with
    // that state; -1 when none.
    int FindPrev(int on, int start) const;
    // The number of flags with that state within the words.
    int GetCount(int on) const;

    // Removes the trailing zero words; returns how many.
    int Pack();
    int IsEmpty() const { return m_words.GetSize() == 0 ? 1 : 0; }
    void Empty() { m_words.RemoveAll(); }

    void Serialize(CArchive& ar) override;

private:
    int WordCount() const { return static_cast<int>(m_words.GetSize()); }

    CDWordArray m_words;
};
