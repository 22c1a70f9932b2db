// The table-driven Huffman decoder of JBIG2 with the standard tables B.1 to B.15. A
// table is an array of rows (range low, prefix length, range length, prefix code) in
// order of non-decreasing prefix length, closed by a row of range length kHuffEnd.
#pragma once

#include <vector>

#include "cad/pdfimport/jbig2/jb2arith.h"
#include "cad/pdfimport/jbig2/jb2stream.h"

enum { kHuffEnd = -1, kHuffOob = -2, kHuffLower = -3 };

struct Cwjb2huffmanrow {
    int rangeLow;
    int prefixLength;
    int rangeLength;
    int code;
};

class Cwjb2huffmandecoder {
public:
    explicit Cwjb2huffmandecoder(Cwjb2streamreader* reader) : m_reader(reader) {}
    virtual ~Cwjb2huffmandecoder() = default;

    Cwjb2decoderesult* Decode(const Cwjb2huffmanrow* table);
    // Orders the rows (count of them, then the end row) by prefix length, stably, rows of
    // prefix length 0 last and without code, and gives them canonical codes.
    static void AssignCodes(Cwjb2huffmanrow* rows, int count);

private:
    Cwjb2decoderesult m_result;
    Cwjb2streamreader* m_reader;
};

// Standard table B.n (1 to 15), its codes assigned; null for another n.
const Cwjb2huffmanrow* Jb2StandardTable(int n);
