// The fax code reader shared by JBIG2's MMR regions and the CCITT fax decoder: the
// modified Huffman run codes (white and black terminating, make-up and extended make-up
// codes), the two-dimensional mode codes and the end-of-line code, all found by direct
// lookup on the next 7, 12 or 13 bits, and the one decoder of a two-dimensional coded
// row (changing elements against a reference line) that both users run.
#pragma once

#include <cstdint>

#include "cad/pdfimport/jbig2/jb2stream.h"

// Mode codes, in the order Get2DCode returns them.
enum {
    kMmrPass = 0,
    kMmrHorizontal = 1,
    kMmrV0 = 2,
    kMmrVR1 = 3,
    kMmrVL1 = 4,
    kMmrVR2 = 5,
    kMmrVL2 = 6,
    kMmrVR3 = 7,
    kMmrVL3 = 8,
};
// The run result of an end-of-line code.
constexpr int kMmrEol = -2;

class Cwjb2mmrdecoder {
public:
    explicit Cwjb2mmrdecoder(Cwjb2streamreader* reader) : m_reader(reader) {}
    virtual ~Cwjb2mmrdecoder() = default;

    // Starts at the reader's position; bits past the end of the data (or past the limit
    // when one is given) read as 0.
    void Reset();
    // Bytes at or past the limit read as 0; -1 for the end of the data.
    void SetLimit(int limit) { m_limit = limit; }
    int Get2DCode();
    int GetWhiteCode();
    int GetBlackCode();
    // The next 24 bits, not consumed.
    int Get24Bits() { return static_cast<int>(PeekBits(24)); }
    // Drops bytes until n bytes from the start have been read, and leaves the reader there.
    void SkipTo(int n);
    // Leaves the reader at the first byte not wholly consumed.
    void SyncReader();

    std::uint32_t PeekBits(int n) const {
        std::int64_t byte = m_bitpos >> 3;
        std::uint32_t word = 0;
        for (int i = 0; i < 4; ++i) {
            std::int64_t at = m_start + byte + i;
            word = (word << 8) | (at < m_end ? m_data[at] : 0u);
        }
        // Up to 25 bits fit after dropping the bits already taken from the first byte.
        return (word << (m_bitpos & 7)) >> (32 - n);
    }
    void SkipBits(int n) { m_bitpos += n; }
    void AlignToByte() { m_bitpos = (m_bitpos + 7) & ~std::int64_t{7}; }
    std::int64_t BitPosition() const { return m_bitpos; }
    std::int64_t BitsLeft() const { return static_cast<std::int64_t>(m_end - m_start) * 8 - m_bitpos; }
    // Set once a code was taken from beyond the end of the data.
    int IsExhausted() const { return BitsLeft() < 0; }
    int BytesRead() const { return static_cast<int>((m_bitpos + 7) >> 3); }
    // Codes that matched no entry since the reset.
    int BadCodes() const { return m_badcodes; }

private:
    // Consumes a looked-up entry's code, or records a bad code and drops one bit.
    int TakeCode(const void* entry, const char* trace, int fallback);

    Cwjb2streamreader* m_reader;
    const unsigned char* m_data = nullptr;
    int m_start = 0;
    int m_end = 0;
    std::int64_t m_bitpos = 0;
    int m_badcodes = 0;
    int m_limit = -1;
};

// Decodes one two-dimensional row: ref holds refCount changing elements below width,
// followed by room for two more; the row's changing elements go to cur (room for
// width + 2, or `room` when it is given) with their count in *curCount. 0, or -23 for an
// illegal code, positions that run backwards, data that ended or a row past the room.
int Jb2DecodeMmrRow(Cwjb2mmrdecoder* mmr, const int* ref, int refCount, int* cur, int* curCount, int width,
                    std::int64_t room = -1);
// The reference line for the next row from a row's changing elements: entries at or
// past the width are dropped and empty runs (two equal entries) cancel; room for
// curCount + 2 entries. Returns the count.
int Jb2MakeReference(const int* cur, int curCount, int width, int* ref);
// One run of a colour (0 white, 1 black): the make-up codes summed with the terminating
// code; -1 at an end-of-line code or the end of the data. A bit pattern that is no code
// is recorded (-200) and counts as a run of one.
int Jb2DecodeRun(Cwjb2mmrdecoder* mmr, int colour);
// Sets the black runs of a row of changing elements into a bitmap row through the
// callback's fill of [from, to).
template <typename Fill>
void Jb2FillRow(const int* cur, int curCount, int width, Fill fill) {
    for (int i = 0; i < curCount; i += 2) {
        int from = cur[i];
        int to = i + 1 < curCount ? cur[i + 1] : width;
        if (from < to) fill(from, to);
    }
}
