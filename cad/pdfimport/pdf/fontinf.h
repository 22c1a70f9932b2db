// The font metric file "fontinf.0": for each font a block with its name, the values of a
// PDF font descriptor with the glyph widths and four weights (the metric block), and the
// Windows logical font that stands for it with character widths by code range (the
// logical-font block). The two tables have the same length: entry i of both comes from
// the i-th block. Loading appends to what the object holds.
//
// Failures: -21 with "Filename" for a broken structure (a count of widths the file
// cannot hold among them), -201 for memory; errors inside a logical-font block are
// recorded and the loading goes on.
#pragma once

#include <cstdint>

#include "cad/pdfimport/common/tables.h"

class Ctablelines;

class Cwfimet {
public:
    Cwfimet() = default;
    virtual ~Cwfimet();
    Cwfimet(const Cwfimet&) = delete;
    Cwfimet& operator=(const Cwfimet&) = delete;

    int Read(Ctablelines* reader, int version, int codePage, const char* name);
    void SetNames(const char* name, int codePage);

    char m_localname[64] = {};
    char m_sjisname[64] = {};
    int m_attr = 0;
    int m_charset = 0;
    int m_firstchar = 0;
    int m_lastchar = 0;
    int m_widthcount = 0;
    int* m_widths = nullptr;
    int m_flags = 0;
    int m_ascent = 0;
    int m_descent = 0;
    int m_capheight = 0;
    int m_bbox[4] = {};
    int m_misswidth = 0;
    int m_stemv = 0;
    int m_stemh = 0;
    int m_itaangle = 0;
    int m_xheight = 0;
    int m_maxwidth = 0;
    int m_avewidth = 0;
    int m_defwidth = 0;
    char m_panose[52] = {};
    int m_ppitch = 0;
    double m_weights[4] = {};
};

// A Windows logical font whose face name may run to 87 characters.
struct Cwfilogfont {
    std::int32_t lfHeight = 0;
    std::int32_t lfWidth = 0;
    std::int32_t lfEscapement = 0;
    std::int32_t lfOrientation = 0;
    std::int32_t lfWeight = 0;
    std::uint8_t lfItalic = 0, lfUnderline = 0, lfStrikeOut = 0, lfCharSet = 0, lfOutPrecision = 0,
                 lfClipPrecision = 0, lfQuality = 0, lfPitchAndFamily = 0;
    char lfFaceName[88] = {};
};

class Cwficw {
public:
    Cwficw() = default;
    virtual ~Cwficw() = default;
    // Room for count + 1 ints: 0 or -201.
    int AllocWidths(int count);

    int m_first = 0;
    int m_last = 0;
    int m_value3 = 0;
    int m_value4 = 0;
    int m_count = 0;
    int* m_cwidths = nullptr;
    Ccomlocalmem m_block;
};

class Cwficwlist : public Cptrtbl {
public:
    ~Cwficwlist() override { RemoveAll(); }
    void* CopyItem(void* item) override { return item; }
    void DeleteItem(void* item) override { delete static_cast<Cwficw*>(item); }
    Cwficw* At(int i) const { return static_cast<Cwficw*>(ItemAt(i)); }
};

class Cwfifont {
public:
    Cwfifont() = default;
    virtual ~Cwfifont() = default;
    Cwfifont(const Cwfifont&) = delete;
    Cwfifont& operator=(const Cwfifont&) = delete;
    // Its errors are recorded; the result is 0 but for memory.
    int Read(Ctablelines* reader, const char* name);

    Cwfilogfont m_logfont;
    double m_defaultwidth = 0;
    Cwficwlist m_cwlist;
};

class Cwfimetlist : public Cptrtbl {
public:
    ~Cwfimetlist() override { RemoveAll(); }
    void* CopyItem(void* item) override { return item; }
    void DeleteItem(void* item) override { delete static_cast<Cwfimet*>(item); }
    Cwfimet* At(int i) const { return static_cast<Cwfimet*>(ItemAt(i)); }
};

class Cwfifontlist : public Cptrtbl {
public:
    ~Cwfifontlist() override { RemoveAll(); }
    void* CopyItem(void* item) override { return item; }
    void DeleteItem(void* item) override { delete static_cast<Cwfifont*>(item); }
    Cwfifont* At(int i) const { return static_cast<Cwfifont*>(ItemAt(i)); }
};

class Cwfontinfunix {
public:
    Cwfontinfunix() = default;
    virtual ~Cwfontinfunix() = default;
    Cwfontinfunix(const Cwfontinfunix&) = delete;
    Cwfontinfunix& operator=(const Cwfontinfunix&) = delete;

    // 0, the open's error (-20), -21, -201.
    int Load(const char* path);
    int ReadHeader(Ctablelines* reader);
    int ReadBlocks(Ctablelines* reader, int version, int codePage);

    Cwfifontlist m_fonts;
    Cwfimetlist m_metrics;
};

class Cwfontinfwin32 : public Cwfontinfunix {};

// The Windows character set of the file's "char_set" code: below version 4, 0 -> 128,
// 1 -> 0, 2 -> 2, 9 -> 255 (others kept); from version 4 the code itself.
int MapFontCharset(int code, int version);
