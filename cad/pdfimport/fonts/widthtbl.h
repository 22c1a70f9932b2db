// Width tables: code ranges with one width each (thousandths of the text size; for a
// vertical table the vertical advance w1y), from /Widths, /W, /W2 or a built-in list of
// a standard font, with a sorted index that gives the width of a code.
#pragma once

#include <cstdint>

#include "cad/pdfimport/common/tables.h"
#include "cad/pdfimport/pdf/ptrindex.h"

class Cpdfgenericfnt;

struct Cwidthent {
    std::int32_t ordinal;  // 1, 2, 3 ... in the order made; 0 marks a lookup key
    std::int32_t first;
    std::int32_t last;
    double width;
};

class Cwidthtbl : public Cptrtbl {
public:
    Cwidthtbl() = default;
    ~Cwidthtbl() override { RemoveAll(); }
    void* CopyItem(void* item) override;
    void DeleteItem(void* item) override;
    void RemoveAll() override;
    int IsEqual(const Clongtbl& other) const override;
    // The input sets the size: the room doubles rather than growing by a step. An entry
    // added drops the index, which is built again once the table is filled.
    int Add(Clongval value) override {
        m_index.Free();
        if (m_count == m_capacity && m_capacity > m_growstep) m_growstep = m_capacity;
        return Cptrtbl::Add(value);
    }

    // Appends (first, last, width) with the next ordinal: 0 or -201.
    int AddRange(std::int32_t first, std::int32_t last, double width);
    // Removes covered entries, then builds the index: 0, -201, -9999.
    int BuildIndex();
    void RemoveCovered();
    // The width of the entry holding the code; 0 when none or without an index.
    double GetWidth(std::int32_t code);
    // 1 when, for every code of every entry here with a non-zero width, the other table
    // gives 0 or the same width.
    int IsCompatible(Cwidthtbl& other);
    const Cwidthent* EntryAt(int i) const { return static_cast<const Cwidthent*>(ItemAt(i)); }

private:
    Cptrtblindex m_index;
    std::int32_t m_nextordinal = 1;
};

// Builds the font's width table from widths for codes from 32 upward (ended by a
// negative value), runs of equal widths merged; nothing when the font has a table.
int BuildStandardWidths(const int* widths, Cpdfgenericfnt* font);
int SetHelveticaWidths(Cpdfgenericfnt* font);
int SetHelveticaBoldWidths(Cpdfgenericfnt* font);
int SetTimesRomanWidths(Cpdfgenericfnt* font);
int SetTimesBoldWidths(Cpdfgenericfnt* font);
int SetTimesItalicWidths(Cpdfgenericfnt* font);
int SetTimesBoldItalicWidths(Cpdfgenericfnt* font);
int SetSymbolWidths(Cpdfgenericfnt* font);
int SetZapfDingbatsWidths(Cpdfgenericfnt* font);
// Courier has no list: /DW becomes 600 when it is 0.
int SetCourierWidths(Cpdfgenericfnt* font);

// Adds the runs of equal widths of values (for codes first, first + 1, ...) to the
// table: 0 or -201.
int AddWidthRuns(Cwidthtbl* table, std::int32_t first, const double* values, int count);
