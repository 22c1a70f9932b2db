/*
 * Decodes rows of MMR data, the two-dimensional fax coding, into lists of the positions where the
 * colour changes. Reset fixes the span of bytes to read and has to come before any code is taken.
 * Jb2DecodeMmrRow then reads mode codes, and run lengths through Jb2DecodeRun, and places each
 * change relative to the row above. Jb2MakeReference turns a finished list into the form in which
 * it can serve as that row above. Codes are found by direct lookup in tables built once from the
 * bit strings below.
 */
#include "cad/pdfimport/jbig2/jb2mmr.h"

#include <algorithm>
#include <array>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/pdf/wlog.h"

namespace {

// The code is spelled as a string of the characters 0 and 1, first bit of the stream first.
struct Code {
    const char* bits;
    int value;
};

// Modified Huffman codes: white terminating (0-63) and make-up codes (64-1728).
const Code kWhiteCodes[] = {
    {"00110101", 0},    {"000111", 1},      {"0111", 2},        {"1000", 3},        {"1011", 4},
    {"1100", 5},        {"1110", 6},        {"1111", 7},        {"10011", 8},       {"10100", 9},
    {"00111", 10},      {"01000", 11},      {"001000", 12},     {"000011", 13},     {"110100", 14},
    {"110101", 15},     {"101010", 16},     {"101011", 17},     {"0100111", 18},    {"0001100", 19},
    {"0001000", 20},    {"0010111", 21},    {"0000011", 22},    {"0000100", 23},    {"0101000", 24},
    {"0101011", 25},    {"0010011", 26},    {"0100100", 27},    {"0011000", 28},    {"00000010", 29},
    {"00000011", 30},   {"00011010", 31},   {"00011011", 32},   {"00010010", 33},   {"00010011", 34},
    {"00010100", 35},   {"00010101", 36},   {"00010110", 37},   {"00010111", 38},   {"00101000", 39},
    {"00101001", 40},   {"00101010", 41},   {"00101011", 42},   {"00101100", 43},   {"00101101", 44},
    {"00000100", 45},   {"00000101", 46},   {"00001010", 47},   {"00001011", 48},   {"01010010", 49},
    {"01010011", 50},   {"01010100", 51},   {"01010101", 52},   {"00100100", 53},   {"00100101", 54},
    {"01011000", 55},   {"01011001", 56},   {"01011010", 57},   {"01011011", 58},   {"01001010", 59},
    {"01001011", 60},   {"00110010", 61},   {"00110011", 62},   {"00110100", 63},   {"11011", 64},
    {"10010", 128},     {"010111", 192},    {"0110111", 256},   {"00110110", 320},  {"00110111", 384},
    {"01100100", 448},  {"01100101", 512},  {"01101000", 576},  {"01100111", 640},  {"011001100", 704},
    {"011001101", 768}, {"011010010", 832}, {"011010011", 896}, {"011010100", 960}, {"011010101", 1024},
    {"011010110", 1088}, {"011010111", 1152}, {"011011000", 1216}, {"011011001", 1280},
    {"011011010", 1344}, {"011011011", 1408}, {"010011000", 1472}, {"010011001", 1536},
    {"010011010", 1600}, {"011000", 1664},   {"010011011", 1728},
};

// Black terminating (0-63) and make-up codes (64-1728).
const Code kBlackCodes[] = {
    {"0000110111", 0},     {"010", 1},            {"11", 2},             {"10", 3},
    {"011", 4},            {"0011", 5},           {"0010", 6},           {"00011", 7},
    {"000101", 8},         {"000100", 9},         {"0000100", 10},       {"0000101", 11},
    {"0000111", 12},       {"00000100", 13},      {"00000111", 14},      {"000011000", 15},
    {"0000010111", 16},    {"0000011000", 17},    {"0000001000", 18},    {"00001100111", 19},
    {"00001101000", 20},   {"00001101100", 21},   {"00000110111", 22},   {"00000101000", 23},
    {"00000010111", 24},   {"00000011000", 25},   {"000011001010", 26},  {"000011001011", 27},
    {"000011001100", 28},  {"000011001101", 29},  {"000001101000", 30},  {"000001101001", 31},
    {"000001101010", 32},  {"000001101011", 33},  {"000011010010", 34},  {"000011010011", 35},
    {"000011010100", 36},  {"000011010101", 37},  {"000011010110", 38},  {"000011010111", 39},
    {"000001101100", 40},  {"000001101101", 41},  {"000011011010", 42},  {"000011011011", 43},
    {"000001010100", 44},  {"000001010101", 45},  {"000001010110", 46},  {"000001010111", 47},
    {"000001100100", 48},  {"000001100101", 49},  {"000001010010", 50},  {"000001010011", 51},
    {"000000100100", 52},  {"000000110111", 53},  {"000000111000", 54},  {"000000100111", 55},
    {"000000101000", 56},  {"000001011000", 57},  {"000001011001", 58},  {"000000101011", 59},
    {"000000101100", 60},  {"000001011010", 61},  {"000001100110", 62},  {"000001100111", 63},
    {"0000001111", 64},    {"000011001000", 128}, {"000011001001", 192}, {"000001011011", 256},
    {"000000110011", 320}, {"000000110100", 384}, {"000000110101", 448}, {"0000001101100", 512},
    {"0000001101101", 576}, {"0000001001010", 640}, {"0000001001011", 704}, {"0000001001100", 768},
    {"0000001001101", 832}, {"0000001110010", 896}, {"0000001110011", 960}, {"0000001110100", 1024},
    {"0000001110101", 1088}, {"0000001110110", 1152}, {"0000001110111", 1216}, {"0000001010010", 1280},
    {"0000001010011", 1344}, {"0000001010100", 1408}, {"0000001010101", 1472}, {"0000001011010", 1536},
    {"0000001011011", 1600}, {"0000001100100", 1664}, {"0000001100101", 1728},
};

// Extended make-up codes of both colours (1792-2560) and the end-of-line code.
const Code kSharedCodes[] = {
    {"00000001000", 1792},  {"00000001100", 1856},  {"00000001101", 1920},  {"000000010010", 1984},
    {"000000010011", 2048}, {"000000010100", 2112}, {"000000010101", 2176}, {"000000010110", 2240},
    {"000000010111", 2304}, {"000000011100", 2368}, {"000000011101", 2432}, {"000000011110", 2496},
    {"000000011111", 2560}, {"000000000001", kMmrEol},
};

// Two-dimensional mode codes.
const Code kModeCodes[] = {
    {"0001", kMmrPass}, {"001", kMmrHorizontal}, {"1", kMmrV0},        {"011", kMmrVR1},     {"010", kMmrVL1},
    {"000011", kMmrVR2}, {"000010", kMmrVL2},    {"0000011", kMmrVR3}, {"0000010", kMmrVL3},
};

// The length is the number of bits to consume, which can be fewer than were used for the lookup.
struct Entry {
    std::int16_t length;  // 0: no code
    std::int16_t value;
};

// Indexed by the next Bits bits of the stream, so one access finds a code of any length. Bits must
// be no less than the longest code added, or the shifts in Add would be negative.
template <int Bits>
struct Lookup {
    std::array<Entry, 1 << Bits> entries{};
    void Add(const Code& code) {
        int length = 0;
        unsigned prefix = 0;
        for (const char* c = code.bits; *c; ++c, ++length) prefix = (prefix << 1) | (*c == '1' ? 1u : 0u);
        // Every index that begins with the code gets its entry, whatever bits follow. In the 7-bit
        // mode table 011 has prefix 3 and length 3, so it fills 3 << 4 = 48 up to 63.
        unsigned first = prefix << (Bits - length);
        unsigned last = (prefix + 1) << (Bits - length);
        for (unsigned i = first; i < last; ++i) entries[i] = {static_cast<std::int16_t>(length),
                                                              static_cast<std::int16_t>(code.value)};
    }
};

// The widths are those of the longest codes: 12 bits for white because of the shared codes, 13 for
// black and 7 for the modes.
struct Tables {
    Lookup<12> white;
    Lookup<13> black;
    Lookup<7> mode;
    Tables() {
        for (const Code& c : kWhiteCodes) white.Add(c);
        for (const Code& c : kBlackCodes) black.Add(c);
        for (const Code& c : kSharedCodes) {
            white.Add(c);
            black.Add(c);
        }
        for (const Code& c : kModeCodes) mode.Add(c);
    }
};

const Tables& CodeTables() {
    static const Tables tables;
    return tables;
}

}  // namespace

void Cwjb2mmrdecoder::Reset() {
    m_data = m_reader->GetData();
    m_start = m_reader->GetPosition();
    // A limit that is negative or not below the reader's length leaves the data running to the end
    // of the reader.
    m_end = m_limit >= 0 && m_limit < m_reader->GetLength() ? m_limit : m_reader->GetLength();
    if (m_start > m_end) m_start = m_end;
    // The bit position counts from m_start, not from the start of the reader's data.
    m_bitpos = 0;
    m_badcodes = 0;
    CodeTables();
}

// The entry comes as a void pointer because Entry is local to this file and the class declaration
// cannot name it. A bad code sets the error and is counted, but decoding goes on with the fallback
// value.
int Cwjb2mmrdecoder::TakeCode(const void* entry, const char* trace, int fallback) {
    const Entry& e = *static_cast<const Entry*>(entry);
    if (e.length == 0) {
        if (GetTraceLog()->IsEnabled()) GetTraceLog()->Print("%s", trace);
        com_debughook();
        comerr_set(-200, nullptr, __LINE__);
        ++m_badcodes;
        // The bit is dropped so that damaged data cannot hold the decoder in place.
        SkipBits(1);
        return fallback;
    }
    SkipBits(e.length);
    return e.value;
}

int Cwjb2mmrdecoder::Get2DCode() {
    return TakeCode(&CodeTables().mode.entries[PeekBits(7)], "Bad two dim code in JBIG2 MMR stream", kMmrPass);
}

int Cwjb2mmrdecoder::GetWhiteCode() {
    return TakeCode(&CodeTables().white.entries[PeekBits(12)], "Bad white code in JBIG2 MMR stream", 1);
}

int Cwjb2mmrdecoder::GetBlackCode() {
    return TakeCode(&CodeTables().black.entries[PeekBits(13)], "Bad black code in JBIG2 MMR stream", 1);
}

// Moves forward only: n counts bytes from m_start, and if at least that many have been read the
// position stays where it is. The reader is brought into step in both cases.
void Cwjb2mmrdecoder::SkipTo(int n) {
    if (n > BytesRead()) m_bitpos = static_cast<std::int64_t>(n) * 8;
    SyncReader();
}

void Cwjb2mmrdecoder::SyncReader() { m_reader->SetPosition(m_start + BytesRead()); }

// Two equal neighbours enclose a run of no pixels and cancel out, which leaves strictly rising
// positions and keeps the colour parity of the later ones. For width 20, {0, 5, 5, 9, 20} becomes
// {0, 9} followed by 20, 20, and 2 is returned. The two closing widths are not counted, so ref
// needs room for curCount + 2 entries.
int Jb2MakeReference(const int* cur, int curCount, int width, int* ref) {
    int count = 0;
    for (int i = 0; i < curCount && cur[i] < width; ++i) {
        if (count > 0 && ref[count - 1] == cur[i])
            --count;
        else
            ref[count++] = cur[i];
    }
    ref[count] = width;
    ref[count + 1] = width;
    return count;
}

// Adds up make-up codes until a terminating code, one below 64, ends the run: white 010111 and
// 10011 give 192 + 8 = 200. Returns -1 if the data run out.
int Jb2DecodeRun(Cwjb2mmrdecoder* mmr, int colour) {
    int total = 0;
    for (;;) {
        // A bit pattern that is no code has been recorded and stands for a run of one.
        int code = colour ? mmr->GetBlackCode() : mmr->GetWhiteCode();
        if (code < 0 || mmr->IsExhausted()) return -1;
        total += code;
        if (code < 64) return total;
        // A run longer than any row is damaged data.
        if (total > (1 << 30)) return -1;
    }
}

// On success cur holds rising or equal change positions, the first one from white to black. There
// may be no entry at the width, as when a pass code ends the row. On failure curCount still tells
// how many entries were written.
int Jb2DecodeMmrRow(Cwjb2mmrdecoder* mmr, const int* ref, int refCount, int* cur, int* curCount, int width,
                    std::int64_t room) {
    // Entries a row may hold: one past the width, the last one a run to the end.
    const std::int64_t most = room < 0 ? static_cast<std::int64_t>(width) + 1 : room - 1;
    // Counts the entries and also carries the colour: while n is even the current run is white,
    // while it is odd, black.
    int n = 0;
    // Starting at -1 lets a change at pixel 0 lie to the right of a0, so a row can begin with
    // black.
    int a0 = -1;  // before the first pixel
    // Kept from code to code, but it may have to step back after a left vertical code. With ref
    // {10, 11}, n = 1 and a0 = 5, b1 is 11; VL3 moves a0 to 8, and for n = 2 the right b1 is 10,
    // one index lower.
    int k = 0;
    auto fail = [&]() {
        *curCount = n;
        if (GetTraceLog()->IsEnabled()) GetTraceLog()->Print("Illegal code in JBIG2 MMR bitmap data");
        com_debughook();
        comerr_set(-23, nullptr, __LINE__);
        return -23;
    };
    while (a0 < width) {
        // b1: the first changing element right of a0 whose colour is opposite to a0's;
        // changing elements alternate colours, so its index has the parity of n.
        while (k > 0 && ref[k - 1] > a0) --k;
        while (k < refCount && (((k ^ n) & 1) != 0 || ref[k] <= a0)) ++k;
        // Past the last change of the reference both elements stand at the width, so a blank row
        // above still gives usable positions.
        int b1 = k < refCount ? ref[k] : width;
        int b2 = k + 1 < refCount ? ref[k + 1] : width;
        int mode = mmr->Get2DCode();
        if (mmr->IsExhausted()) return fail();
        int a1;
        switch (mode) {
            case kMmrPass:
                if (b2 <= a0) return fail();
                // The run goes on below b2 in the same colour, so no entry is written and n keeps
                // its parity.
                a0 = b2;
                continue;
            case kMmrHorizontal: {
                int start = a0 < 0 ? 0 : a0;
                int run1 = Jb2DecodeRun(mmr, n & 1);
                // The second run has the opposite colour. It is not read when the first one
                // failed.
                int run2 = run1 < 0 ? -1 : Jb2DecodeRun(mmr, (n & 1) ^ 1);
                if (run2 < 0) return fail();
                if (n + 2 > most) return fail();
                // Runs past the row's end are cut to the width: from 90 in a row of 100, runs of
                // 20 and 5 both end at 100, which also ends the loop.
                std::int64_t p1 = std::min<std::int64_t>(static_cast<std::int64_t>(start) + run1, width);
                std::int64_t p2 = std::min<std::int64_t>(p1 + run2, width);
                cur[n++] = static_cast<int>(p1);
                cur[n++] = static_cast<int>(p2);
                a0 = static_cast<int>(p2);
                // A row that reaches the width without a black run keeps none.
                continue;
            }
            case kMmrV0: a1 = b1; break;
            case kMmrVR1: a1 = b1 + 1; break;
            case kMmrVR2: a1 = b1 + 2; break;
            case kMmrVR3: a1 = b1 + 3; break;
            case kMmrVL1: a1 = b1 - 1; break;
            case kMmrVL2: a1 = b1 - 2; break;
            case kMmrVL3: a1 = b1 - 3; break;
            default: return fail();
        }
        // A change may fall on a0 itself, a run of no pixels. Such codes do not advance the row,
        // so the bound on n is what stops an endless series of them and keeps cur from
        // overflowing.
        if (a1 < 0 || a1 < a0 || a1 > width || n + 1 > most) return fail();
        cur[n++] = a1;
        a0 = a1;
    }
    *curCount = n;
    return 0;
}
