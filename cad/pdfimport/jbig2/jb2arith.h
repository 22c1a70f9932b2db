// The MQ arithmetic decoder of JBIG2 with its integer and symbol-ID procedures. The
// registers hold their values scaled by 2^16 and the code register is kept inverted, so
// the byte input after an 0xFF marker simply stops adding. A state is
// (probability index << 1) | MPS; statistics of a segment may be retained by a symbol
// dictionary and reloaded, so the context numbering of the region procedures is fixed.
#pragma once

#include <cstdint>
#include <vector>

#include "cad/pdfimport/jbig2/jb2stream.h"

class Cwjb2decoderesult {
public:
    virtual ~Cwjb2decoderesult() = default;
    int m_value = 0;
    int m_valid = 0;  // 0: out of band
};

class Cwjb2arithdecoderstats {
public:
    explicit Cwjb2arithdecoderstats(int count) : m_states(static_cast<std::size_t>(count), 0) {}
    virtual ~Cwjb2arithdecoderstats() = default;
    int GetCount() const { return static_cast<int>(m_states.size()); }
    void Reset() { std::fill(m_states.begin(), m_states.end(), 0); }
    int GetState(int cx) const { return m_states[static_cast<std::size_t>(cx)]; }
    void SetState(int cx, int state) { m_states[static_cast<std::size_t>(cx)] = static_cast<std::uint16_t>(state); }
    int CopyFrom(const Cwjb2arithdecoderstats& other);
    void CopyTo(Cwjb2arithdecoderstats* other) const;

    // Not a character type: a state written cannot alias the decoder's registers.
    std::vector<std::uint16_t> m_states;
};

// The probability estimation table: Qe (scaled by 2^16), next index after an MPS and
// after an LPS, and whether an LPS exchanges the MPS sense.
struct Cwjb2qerow {
    std::uint32_t qe;
    unsigned char nmps;
    unsigned char nlps;
    unsigned char switchMps;
};
extern const Cwjb2qerow kJb2QeTable[47];

enum Jb2IntStats {
    kIADH, kIADW, kIAEX, kIAAI, kIADT, kIAIT, kIAFS, kIADS, kIARDX, kIARDY, kIARDW, kIARDH, kIARI, kIntStatsCount
};

class Cwjb2arithdecoder {
public:
    explicit Cwjb2arithdecoder(Cwjb2streamreader* reader);
    virtual ~Cwjb2arithdecoder();

    // Bytes at or after the limit read as 0xFF (the coded data have ended); -1 for the
    // end of the buffer.
    void SetLimit(int limit) { m_limit = limit; }
    void Start();
    int DecodeBit(int cx, Cwjb2arithdecoderstats* stats) {
        std::uint16_t& state = stats->m_states[static_cast<std::size_t>(cx)];
        const Cwjb2qerow& row = kJb2QeTable[state >> 1];
        int mps = state & 1;
        int d;
        m_a -= row.qe;
        if (m_c >= m_a) {
            m_c -= m_a;
            if (m_a < row.qe) {
                d = mps;
                state = static_cast<std::uint16_t>((row.nmps << 1) | mps);
            } else {
                d = 1 - mps;
                state = static_cast<std::uint16_t>((row.nlps << 1) | (row.switchMps ? 1 - mps : mps));
            }
            m_a = row.qe;
        } else if ((m_a & 0x80000000u) == 0) {
            if (m_a < row.qe) {
                d = 1 - mps;
                state = static_cast<std::uint16_t>((row.nlps << 1) | (row.switchMps ? 1 - mps : mps));
            } else {
                d = mps;
                state = static_cast<std::uint16_t>((row.nmps << 1) | mps);
            }
        } else {
            return mps;
        }
        do {
            if (m_ct == 0) ByteIn();
            m_a <<= 1;
            m_c <<= 1;
            --m_ct;
        } while ((m_a & 0x80000000u) == 0);
        return d;
    }
    Cwjb2decoderesult* DecodeInt(int which);
    int DecodeIaid(int codeLength);
    void ResetIntStats(int codeLength);
    void ResetGenericStats(int gbTemplate, const Cwjb2arithdecoderstats* retained);
    void ResetRefinementStats(int grTemplate, const Cwjb2arithdecoderstats* retained);
    // Set when the decoder ran well past the end of its data: the data are truncated.
    int IsExhausted() const { return m_markerfills > kMaxMarkerFills; }

    Cwjb2arithdecoderstats* m_genericstats;
    Cwjb2arithdecoderstats* m_refinementstats;
    Cwjb2arithdecoderstats* m_intstats[kIntStatsCount];
    Cwjb2arithdecoderstats* m_iaidstats;

private:
    // A flushed coder needs at most a few bytes of 1-bits beyond its data. Each fill
    // carries up to some hundred thousand decisions of a context that the fill has made
    // near certain, so a few more are all that are let run.
    static constexpr int kMaxMarkerFills = 8;
    int NextByte();
    void ByteIn();
    static void Resize(Cwjb2arithdecoderstats** stats, int count, const Cwjb2arithdecoderstats* retained);

    Cwjb2streamreader* m_reader;
    Cwjb2decoderesult m_result;
    int m_b = 0;
    int m_b1 = 0;
    std::uint32_t m_c = 0;
    std::uint32_t m_a = 0;
    int m_prev = 0;
    int m_ct = 0;
    int m_limit = -1;
    int m_markerfills = 0;
};
