/*
 * Each derived SetFlags hands Split a table of {shift, width} rows, and Split keeps the raw value
 * and cuts it by shift and mask into m_values in row order, so a row's position is the index
 * GetFlag takes.
 */
#include "cad/pdfimport/jbig2/jb2flags.h"

#include "cad/pdfimport/common/comerr.h"

void Cwjb2flags::SetFlags(int value) {
    m_value = value;
    com_debughook();
}

void Cwjb2flags::Split(int value, const int (*fields)[2]) {
    m_value = value;
    // The loop runs to the count given to the constructor, not to the length of the table, so a
    // table needs at least that many rows.
    for (std::size_t i = 0; i < m_values.size(); ++i)
        m_values[i] = (value >> fields[i][0]) & ((1 << fields[i][1]) - 1);
}

void Cwjb2pageinfoflags::SetFlags(int value) {
    static const int fields[][2] = {{2, 1}, {3, 2}};
    Split(value, fields);
}

void Cwjb2regionflags::SetFlags(int value) {
    static const int fields[][2] = {{0, 3}};
    Split(value, fields);
}

void Cwjb2genregionflags::SetFlags(int value) {
    static const int fields[][2] = {{0, 1}, {1, 2}, {3, 1}};
    Split(value, fields);
}

void Cwjb2patterndicflags::SetFlags(int value) {
    static const int fields[][2] = {{0, 1}, {1, 2}};
    Split(value, fields);
}

void Cwjb2htoneregionflags::SetFlags(int value) {
    static const int fields[][2] = {{0, 1}, {1, 2}, {3, 1}, {4, 3}, {7, 1}};
    Split(value, fields);
}

void Cwjb2textregionflags::SetFlags(int value) {
    // With bits 10 to 14 all set the S offset comes out as 31 and ends as -1; its range is -16 to
    // 15.
    static const int fields[][2] = {{0, 1}, {1, 1}, {2, 2}, {4, 2}, {6, 1}, {7, 2}, {9, 1}, {10, 5}, {15, 1}};
    Split(value, fields);
    // The S offset is a signed five-bit value.
    if (m_values[kSOffset] & 0x10) m_values[kSOffset] -= 32;
}

void Cwjb2textregionhuffmanflags::SetFlags(int value) {
    static const int fields[][2] = {{0, 2}, {2, 2}, {4, 2}, {6, 2}, {8, 2}, {10, 2}, {12, 2}, {14, 1}};
    Split(value, fields);
}

void Cwjb2symboldicflags::SetFlags(int value) {
    static const int fields[][2] = {{0, 1}, {1, 1}, {2, 2}, {4, 2}, {6, 1}, {7, 1}, {8, 1}, {9, 1}, {10, 2}, {12, 1}};
    Split(value, fields);
}
