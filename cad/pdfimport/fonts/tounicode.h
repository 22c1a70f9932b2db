// ToUnicode maps of fonts and the substitute codes of their substitute fonts. A map is a
// CID map (code ranges) from a font's /ToUnicode stream, or the identity for the names
// /Identity, /Identity-H and /Identity-V. For a font drawn through a substitute
// TrueType font, whose character codes are local characters, every mapped code gets a
// distinct character the substitute's code page can express; which character each
// substitute stands for is kept, so the text can still be written as it was.
//
// A local code as an integer is its bytes big-endian (c, or b1 * 256 + b2); the
// replaced code of a substitute is b1 * 256 + b2 with 0 as the second byte of a one-byte
// character.
#pragma once

#include <cstdint>

#include "cad/pdfimport/common/tables.h"
#include "cad/pdfimport/pdf/cidmap.h"

struct Cdummycode {
    std::int32_t replaced;
    std::int32_t substitute;
    std::int32_t flag;
};

class Cdummycodetbl : public Cptrtbl {
public:
    ~Cdummycodetbl() override { RemoveAll(); }
    void* CopyItem(void* item) override;
    void DeleteItem(void* item) override;
    int Add(std::int32_t substitute, std::int32_t replaced, std::int32_t flag);
    // The first entry with the substitute code, or null.
    const Cdummycode* FindByCode(std::int32_t substitute) const;
};

class Ctounicode : public Cpcidmap {
public:
    Ctounicode(int laterWins, int identity);
    ~Ctounicode() override;

    // The identity map gives the code itself.
    std::int32_t Lookup(std::int32_t code, int rangeStart) override;
    int IsEqual(const Clongtbl& other) const override;

    // The replaced local code of the substitute and its flag; 0 when none is recorded.
    std::int32_t FindSubstitute(std::int32_t substitute, std::int32_t* flag) const;
    int IsZeroCodeText(std::int32_t local) const;
    int AddSubstitute(std::int32_t substitute, std::int32_t replaced, std::int32_t flag);
    // The local code of the text's first character into the zero-code list; an empty
    // text adds nothing. 0 or -201.
    int AddZeroCodeText(const char* text);
    int AddZeroCode(std::int32_t local);
    // Removes every entry, the substitute table, the zero-code list and the indexes.
    void Reset();
    // Adds a map entry with ordinal 0 (a code that the font's map lacks).
    int AddAddedEntry(std::int32_t code);

    int m_objnum = 0;
    int m_generation = 0;
    Cdummycodetbl* m_substitutes = nullptr;
    Clongtbl* m_zerocodes = nullptr;
    int m_singlebyte = 0;
    int m_identity = 0;
};

// The local code of a character (1 or 2 bytes) as an integer, big-endian.
std::int32_t LocalCodeValue(const char* character);
