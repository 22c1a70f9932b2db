/*
 * Decodes JBIG2 Huffman values by matching the bit stream against a table of rows, and builds the
 * fifteen standard tables in that form. A table's codes have to be assigned before it is used for
 * decoding, which relies on both the codes and the row order. The standard tables start as lines
 * in kLines, become rows closed by an end row, and get their codes when a table is first asked
 * for. A decoder returns a pointer to its one result object, so the next value overwrites the
 * last.
 */
#include "cad/pdfimport/jbig2/jb2huffman.h"

#include <algorithm>
#include <array>

// With table B.1 the bits 10 match the row of range low 16 and 8 extra bits; if those are 00000101
// the value is 16 + 5 = 21.
Cwjb2decoderesult* Cwjb2huffmandecoder::Decode(const Cwjb2huffmanrow* table) {
    std::uint32_t bits = 0;
    int length = 0;
    for (const Cwjb2huffmanrow* row = table; row->rangeLength != kHuffEnd; ++row) {
        if (row->prefixLength == 0) continue;
        // Bits are added only when a row needs a longer prefix, and are never given back. A
        // shorter row after a longer one would be compared with too many bits, hence the order by
        // prefix length.
        while (length < row->prefixLength) {
            bits = (bits << 1) | static_cast<std::uint32_t>(m_reader->ReadBit());
            ++length;
        }
        if (bits != static_cast<std::uint32_t>(row->code)) continue;
        m_result.m_valid = 1;
        if (row->rangeLength == kHuffOob) {
            m_result.m_value = -1;
            m_result.m_valid = 0;
        } else if (row->rangeLength == kHuffLower) {
            // The lower range counts downwards: from -257 an offset of 3 gives -260. The sum is
            // made in 64 bits because a 32-bit offset can pass the range of int.
            m_result.m_value = static_cast<int>(static_cast<std::int64_t>(row->rangeLow) - m_reader->ReadBits(32));
        } else if (row->rangeLength == 0) {
            m_result.m_value = row->rangeLow;
        } else {
            m_result.m_value =
                static_cast<int>(static_cast<std::int64_t>(row->rangeLow) + m_reader->ReadBits(row->rangeLength));
        }
        return &m_result;
    }
    // A prefix that matches no row gives the same result as an out-of-band row: -1 and not valid.
    m_result.m_value = -1;
    m_result.m_valid = 0;
    return &m_result;
}

void Cwjb2huffmandecoder::AssignCodes(Cwjb2huffmanrow* rows, int count) {
    std::stable_sort(rows, rows + count, [](const Cwjb2huffmanrow& a, const Cwjb2huffmanrow& b) {
        // Rows without a code sort as if their prefix were longer than that of any other row,
        // which puts them last.
        int ka = a.prefixLength == 0 ? 1 << 30 : a.prefixLength;
        int kb = b.prefixLength == 0 ? 1 << 30 : b.prefixLength;
        return ka < kb;
    });
    std::int64_t code = 0;
    int previous = 0;
    bool first = true;
    for (int i = 0; i < count; ++i) {
        if (rows[i].prefixLength == 0) {
            rows[i].code = 0;
            continue;
        }
        if (first) {
            code = 0;
            first = false;
        } else {
            // Adds one to the last code and appends zeros up to the new length. The sort keeps the
            // shift from being negative. Prefix lengths 1, 2, 3, 3 give 0, 10, 110 and 111. Rows
            // of equal length get their codes in listed order, so the sort must be stable.
            code = ((code + 1) << (rows[i].prefixLength - previous)) & 0xFFFFFFFF;
        }
        previous = rows[i].prefixLength;
        rows[i].code = static_cast<int>(static_cast<std::uint32_t>(code));
    }
}

namespace {

// The lines of each standard table as the standard lists them: prefix length, range
// length, range low; the lower-range, upper-range and out-of-band lines in their places.
struct Line {
    int prefixLength;
    int rangeLength;
    int rangeLow;
};
// An upper-range line is an ordinary row with 32 extra bits, so Decode has no separate case for
// it.
constexpr int kUpper = 32;
constexpr Line kOob = {0, kHuffOob, 0};

#define LOWER(p, low) {p, kHuffLower, low}
#define UPPER(p, low) {p, kUpper, low}
#define OOB(p) {p, kHuffOob, 0}

const std::vector<Line> kLines[15] = {
    // B.1
    {{1, 4, 0}, {2, 8, 16}, {3, 16, 272}, UPPER(3, 65808)},
    // B.2
    {{1, 0, 0}, {2, 0, 1}, {3, 0, 2}, {4, 3, 3}, {5, 6, 11}, UPPER(6, 75), OOB(6)},
    // B.3
    {{8, 8, -256}, {1, 0, 0}, {2, 0, 1}, {3, 0, 2}, {4, 3, 3}, {5, 6, 11}, LOWER(8, -257), UPPER(7, 75), OOB(6)},
    // B.4
    {{1, 0, 1}, {2, 0, 2}, {3, 0, 3}, {4, 3, 4}, {5, 6, 12}, UPPER(5, 76)},
    // B.5
    {{7, 8, -255}, {1, 0, 1}, {2, 0, 2}, {3, 0, 3}, {4, 3, 4}, {5, 6, 12}, LOWER(7, -256), UPPER(6, 76)},
    // B.6
    {{5, 10, -2048}, {4, 9, -1024}, {4, 8, -512}, {4, 7, -256}, {5, 6, -128}, {5, 5, -64}, {4, 5, -32},
     {2, 7, 0}, {3, 7, 128}, {3, 8, 256}, {4, 9, 512}, {4, 10, 1024}, LOWER(6, -2049), UPPER(6, 2048)},
    // B.7
    {{4, 9, -1024}, {3, 8, -512}, {4, 7, -256}, {5, 6, -128}, {5, 5, -64}, {4, 5, -32}, {4, 5, 0}, {5, 5, 32},
     {5, 6, 64}, {4, 7, 128}, {3, 8, 256}, {3, 9, 512}, {3, 10, 1024}, LOWER(5, -1025), UPPER(5, 2048)},
    // B.8
    {{8, 3, -15}, {9, 1, -7}, {8, 1, -5}, {9, 0, -3}, {7, 0, -2}, {4, 0, -1}, {2, 1, 0}, {5, 0, 2}, {6, 0, 3},
     {3, 4, 4}, {6, 1, 20}, {4, 4, 22}, {4, 5, 38}, {5, 6, 70}, {5, 7, 134}, {6, 7, 262}, {7, 8, 390},
     {6, 10, 646}, LOWER(9, -16), UPPER(9, 1670), OOB(2)},
    // B.9
    {{8, 4, -31}, {9, 2, -15}, {8, 2, -11}, {9, 1, -7}, {7, 1, -5}, {4, 1, -3}, {3, 1, -1}, {3, 1, 1},
     {5, 1, 3}, {6, 1, 5}, {3, 5, 7}, {6, 2, 39}, {4, 5, 43}, {4, 6, 75}, {5, 7, 139}, {5, 8, 267},
     {6, 8, 523}, {7, 9, 779}, {6, 11, 1291}, LOWER(9, -32), UPPER(9, 3339), OOB(2)},
    // B.10
    {{7, 4, -21}, {8, 0, -5}, {7, 0, -4}, {5, 0, -3}, {2, 2, -2}, {5, 0, 2}, {6, 0, 3}, {7, 0, 4}, {8, 0, 5},
     {2, 6, 6}, {5, 5, 70}, {6, 5, 102}, {6, 6, 134}, {6, 7, 198}, {6, 8, 326}, {6, 9, 582}, {6, 10, 1094},
     {7, 11, 2118}, LOWER(8, -22), UPPER(8, 4166), OOB(2)},
    // B.11
    {{1, 0, 1}, {2, 1, 2}, {4, 0, 4}, {4, 1, 5}, {5, 1, 7}, {5, 2, 9}, {6, 2, 13}, {7, 2, 17}, {7, 3, 21},
     {7, 4, 29}, {7, 5, 45}, {7, 6, 77}, UPPER(7, 141)},
    // B.12
    {{1, 0, 1}, {2, 0, 2}, {3, 1, 3}, {5, 0, 5}, {5, 1, 6}, {6, 1, 8}, {7, 0, 10}, {7, 1, 11}, {7, 2, 13},
     {7, 3, 17}, {7, 4, 25}, {8, 5, 41}, UPPER(8, 73)},
    // B.13
    {{1, 0, 1}, {3, 0, 2}, {4, 0, 3}, {5, 0, 4}, {4, 1, 5}, {3, 3, 7}, {6, 1, 15}, {6, 2, 17}, {6, 3, 21},
     {6, 4, 29}, {6, 5, 45}, {7, 6, 77}, UPPER(7, 141)},
    // B.14
    {{3, 0, -2}, {3, 0, -1}, {1, 0, 0}, {3, 0, 1}, {3, 0, 2}},
    // B.15
    {{7, 4, -24}, {6, 2, -8}, {5, 1, -4}, {4, 0, -2}, {3, 0, -1}, {1, 0, 0}, {3, 0, 1}, {4, 0, 2}, {5, 1, 3},
     {6, 2, 5}, {7, 4, 9}, LOWER(7, -25), UPPER(7, 25)},
};

#undef LOWER
#undef UPPER
#undef OOB

std::array<std::vector<Cwjb2huffmanrow>, 15> BuildStandardTables() {
    std::array<std::vector<Cwjb2huffmanrow>, 15> tables;
    for (int t = 0; t < 15; ++t) {
        for (const Line& line : kLines[t]) tables[t].push_back({line.rangeLow, line.prefixLength, line.rangeLength, 0});
        // Counted before the end row is added, so that AssignCodes neither moves it nor gives it a
        // code.
        int count = static_cast<int>(tables[t].size());
        tables[t].push_back({0, 0, kHuffEnd, 0});
        Cwjb2huffmandecoder::AssignCodes(tables[t].data(), count);
    }
    return tables;
}

}  // namespace

const Cwjb2huffmanrow* Jb2StandardTable(int n) {
    // Built once, on the first call, and never changed after, so the returned pointers stay good
    // until the program ends and callers must not free them.
    static const std::array<std::vector<Cwjb2huffmanrow>, 15> tables = BuildStandardTables();
    if (n < 1 || n > 15) return nullptr;
    return tables[static_cast<std::size_t>(n - 1)].data();
}
