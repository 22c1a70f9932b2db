// The faces of an installed TrueType file as the system font list needs them: names in
// English and in the local language, metrics from head, OS/2, post and hhea scaled to a
// chosen em, and what the system's font interface reports about the face.
#pragma once

#include <cstdint>

#include "cad/pdfimport/common/tables.h"
#include "cad/pdfimport/common/wbvalues.h"
#include "cad/pdfimport/common/wstring.h"
#include "cad/pdfimport/pdf/wttfont.h"

class Cwunicode;

// A reader that only reads: the subset steps answer -200.
class Cwttfacereader : public Cwttfont {
public:
    int SetSubsetMode(int) override { return -200; }
    int SelectGlyphsByCodes(std::uint32_t, std::uint32_t) override { return -200; }
    int SelectAllGlyphs(int*) override { return -200; }
    int SelectGlyphList(const std::uint16_t*, int) override { return -200; }
    int SetSubsetName(const char*, int) override { return -200; }
    int BuildSubsetGlyphs(const int[3], int) override { return -200; }
    int WriteSubsetFont(int (*)(void*, const void*, std::size_t), void*) override { return -200; }
};

class Cwttfparam {
public:
    explicit Cwttfparam(int scale = 1000) : scale(scale) {}
    Cwttfparam(const Cwttfparam&) = delete;
    Cwttfparam& operator=(const Cwttfparam&) = delete;
    virtual ~Cwttfparam() = default;

    // 1 when the record is complete, 0 when the face has no names at all, or an error.
    int Read(Cwttfont* reader, int face, int languageId, int quick);
    // The local family name when it has text, else the English one.
    const char* GetFaceName() const;
    // Charset, flags and pitch from the system's font interface; -31 when it does not
    // know the face.
    int QuerySystemFont();
    // trunc(value / unitsPerEm * scale).
    std::int32_t Scaled(int value, int unitsPerEm) const;

    Cwstring postScriptName;
    Cwstring englishFullName;
    Cwstring localFullName;
    Cwstring englishFamilyName;
    Cwstring localFamilyName;
    Cwbrect bbox;
    std::int32_t typeFlags = 0;
    std::int32_t maxWidth = 0;
    std::int32_t averageWidth = 0;
    std::int32_t ascent = 0;
    std::int32_t descent = 0;
    std::uint8_t familyClass = 0, familySubclass = 0;
    std::uint8_t panose[10] = {};
    std::int32_t capHeight = 0, xHeight = 0;
    std::int32_t stemV = 0;
    std::int32_t flags = 0;
    std::int32_t unitsPerEmOut = 0;
    std::int32_t charset = 0;
    double italicAngle = 0.0;
    std::int32_t pitchFlag = 1;
    std::int32_t scale = 1000;
    // Further values of the system's answer; kept, read by nothing.
    std::int32_t firstChar = 0, lastChar = 0, weight = 0;
    // Units per em of the face's head, for the scaled values.
    std::int32_t unitsPerEm = 0;
    // The face of the file the record was read from, counted from 0.
    std::int32_t faceIndex = 0;
};

// The records of one font file's faces.
class Cwttfparamtbl : public Cptrtbl {
public:
    explicit Cwttfparamtbl(int scale = 1000) : m_scale(scale) {}
    ~Cwttfparamtbl() override { RemoveAll(); }

    // Replaces the records by those of the file's faces: the face count (faces without a
    // record included), 0 for a file of another kind, or the first error.
    int ReadFontFile(Cwunicode* unicode, const char* path, int codePage, int scale, int quick);
    Cwttfparam* NewItem() const;
    Cwttfparam* GetParam(int index) const { return static_cast<Cwttfparam*>(ItemAt(index)); }
    int GetScale() const { return m_scale; }

    void* CopyItem(void* item) override { return item; }
    void DeleteItem(void* item) override { delete static_cast<Cwttfparam*>(item); }

private:
    int m_scale;
};

// Installs the table as the reader of the system font list (context: the Unicode tables).
void ttfparam_installfontreader();

// The answer of the second outline-metrics call for the face: 0 when it filled the size
// asked (or answered 1), else the trace line and -31.
int ttfparam_checkoutlinemetrics(const char* face, unsigned asked, unsigned got);
