// The PDF font objects: what the converter needs of one font resource to place text.
// A font reads its dictionary straight from the document's tokenizer (it must be bound
// to the tokenizer standing at the font's value and to the document), keeps its kind,
// names, writing direction, encoding or CMap, widths, descriptor (with where an embedded
// font program lies), CID system info and ToUnicode map; nothing here interprets a font
// program. Values read later are kept as saved tokenizer positions.
//
// Kinds: 0 composite (Cpdftype0fnt), 1 simple or the descendant CIDFont of a composite
// font (Cpdfgenericfnt), 3 Type 3 (Cpdftype3fnt). Subtype codes: /Type0 0, /Type1 1,
// /TrueType 2, /Type3 3, /CIDFontType0 4, /CIDFontType2 5, any other name 10.
#pragma once

#include <cstdint>

#include "cad/pdfimport/common/etcfile.h"
#include "cad/pdfimport/common/tables.h"
#include "cad/pdfimport/common/wstring.h"
#include "cad/pdfimport/pdf/pdfdict.h"
#include "cad/pdfimport/pdf/pdfmatrix.h"

class Ctounicode;
class Cwidthtbl;
class Cfontencmap;
class Cfntdiftbl;
class Cpdfstreamdat;
class Ctonefntcom;

class Ccidsysinfo : public Cpdfdictionary {
public:
    Ccidsysinfo() = default;
    ~Ccidsysinfo() override = default;
    int ReadKey(int index) override;
    virtual int Read();
    virtual int ReadRegistry();
    virtual int ReadOrdering();
    virtual int ReadSupplement();

    Cwstring m_registry;
    Cwstring m_ordering;
    int m_supplement = 0;
};

class Cpdffontdesc : public Cpdfdictionary {
public:
    Cpdffontdesc() = default;
    ~Cpdffontdesc() override;
    int ReadKey(int index) override;
    virtual int Read();
    // The same font when the flags, character set, font-program kind and presence,
    // /CIDSet presence, ascent, descent and name (loose: subset prefixes dropped) agree.
    int IsSame(const Cpdffontdesc& other, int loose) const;

    int m_flags = 0;
    Cwstring m_charset;
    int m_fontfilekind = 0;  // 0 none, 1 /FontFile, 2 /FontFile2, 3 /FontFile3
    Cpdfreadsts* m_fontfile = nullptr;
    char m_fontname[128] = {};
    int m_ascent = 0;
    int m_descent = 0;
    double m_bbox[4] = {};
    Cpdfreadsts* m_cidset = nullptr;
    double m_missingwidth = 0;
    // The embedded Type 1 or CFF program parsed for drawing glyphs, owned; null unless
    // the converter parses programs.
    Ctonefntcom* m_program = nullptr;
};

class Cpdffntcom : public Cpdfdictionary {
public:
    ~Cpdffntcom() override;

    virtual int Read() = 0;
    virtual void Clear();
    virtual int ReadType();
    virtual int ReadSubtype();
    virtual int ReadBaseFont();
    virtual int ReadToUnicode();
    virtual int IsSame(const Cpdffntcom* other, int loose) const;
    virtual int ReadName();

    // Reads the remembered /ToUnicode value (a composite font first its descendant's):
    // an identity map for /Identity, /Identity-H and /Identity-V, a parsed map for a
    // stream; no map for other names, a missing stream or a map without entries.
    int LoadToUnicode();
    // Gives every mapped code of the list a distinct character of the code page its
    // substitute font is addressed in: 0, -23 when no character is left, -201.
    int AssignSubstituteCodes(const Clongtbl& codes);
    // The Windows character set for a substitute face, -1 when the text is not drawn
    // through a character set; -23 for a composite font without a CMap name.
    virtual int GetCharset() const;
    // /DW, or with vertical the default vertical advance.
    virtual double GetDirectionalValue(int vertical) const;
    virtual Cwidthtbl* GetDirectionalWidthTable(int vertical) const;
    // Remembers how many output characters the code's replacement took (the first count
    // stays): 0 or -201.
    int RecordExpansion(int code, int count);
    int GetExpansion(int code) const;

    int m_kind = -1;
    int m_subtype = 10;
    int m_objnum = 0;
    Ctounicode* m_tounicode = nullptr;
    char m_basefont[128] = {};
    char m_facename[128] = {};
    int m_style = 0;
    int m_vertical = 0;
    double m_scale = 0;
    char m_name[128] = {};
    char m_declaredbasefont[128] = {};
    int m_substitute = 0;
    Cwstring m_substitutefile;
    int m_reported = 0;
    int m_facedescent = 0xFFFF;
    Cpdfreadsts* m_tounicodepos = nullptr;
    Ccomlkeylvallist m_expansions;

protected:
    explicit Cpdffntcom(int kind) : m_kind(kind) {}
    void ClearCommon();
    int CompareCommon(const Cpdffntcom* other, int loose) const;
};

class Cpdfgenericfnt : public Cpdffntcom {
public:
    Cpdfgenericfnt() : Cpdffntcom(1) {}
    ~Cpdfgenericfnt() override;

    int ReadKey(int index) override;
    int Read() override;
    void Clear() override;
    int IsSame(const Cpdffntcom* other, int loose) const override;
    int GetCharset() const override;
    double GetDirectionalValue(int vertical) const override;
    Cwidthtbl* GetDirectionalWidthTable(int vertical) const override;

    int ReadFontDescriptor();
    int ReadW();
    int ReadW2();
    int ReadDW2();
    int ReadEncoding();
    int ReadEncodingDictionary();
    int ReadDifferences();
    int ReadCIDSystemInfo();
    int ReadCIDToGIDMap();
    int LoadWidths();
    int SelectBaseEncoding();
    int ResolveDifferences();

    Cpdffontdesc* m_descriptor = nullptr;
    Cwidthtbl* m_widths = nullptr;
    double m_dw = 0;
    Cwidthtbl* m_vwidths = nullptr;
    double m_dw2 = 0;
    int m_firstchar = 0;
    int m_lastchar = 0;
    Cpdfreadsts* m_widthspos = nullptr;
    int m_baseencoding = 0;  // 0 Standard, 1 WinAnsi, 2 MacRoman
    int m_baseencodingnamed = 0;  // 1 when /Encoding or /BaseEncoding named it
    Cfontencmap* m_encmap = nullptr;
    Cfntdiftbl* m_differences = nullptr;
    // The glyph names that an embedded Type 1 program's own encoding gives the codes, set
    // by the font loading when no base encoding is named: the base under /Differences
    // for the codes it names (entries by code; their mapped codes are not resolved).
    Cfntdiftbl* m_programencoding = nullptr;
    Ccidsysinfo* m_cidsysinfo = nullptr;
    Cpdfstreamdat* m_cidtogid = nullptr;
    Clongtbl m_usedcodes;

protected:
    explicit Cpdfgenericfnt(int kind) : Cpdffntcom(kind) {}
    // Reads the dictionary with the key table, then the /Widths and the base encoding.
    int ReadWith(const char* const* keys);
    int ReadWidthArray(int vertical);
};

class Cpdftype3fnt : public Cpdfgenericfnt {
public:
    Cpdftype3fnt() : Cpdfgenericfnt(3) {}
    ~Cpdftype3fnt() override;
    int ReadKey(int index) override;
    int Read() override;
    void Clear() override;
    int ReadName() override;
    int ReadFontMatrix();

    double m_fontbbox[4] = {};
    Cpdfmatrix m_fontmatrix;
    Cpdfreadsts* m_charprocs = nullptr;
    Cpdfreadsts* m_resources = nullptr;
    // The glyphs drawn so far, made and owned by the Type 3 drawing.
    Cptrtbl* m_glyphs = nullptr;
};

class Cpdftype0fnt : public Cpdffntcom {
public:
    Cpdftype0fnt() : Cpdffntcom(0) {}
    ~Cpdftype0fnt() override;
    int ReadKey(int index) override;
    int Read() override;
    void Clear() override;
    int IsSame(const Cpdffntcom* other, int loose) const override;
    int GetCharset() const override;
    double GetDirectionalValue(int vertical) const override;
    Cwidthtbl* GetDirectionalWidthTable(int vertical) const override;
    int ReadEncoding();
    int ReadDescendantFonts();

    Cpdfgenericfnt* m_descendant = nullptr;
    // -1 until a CMap is read: 0 Shift-JIS, 1 EUC, 2 Identity, 3 Unicode (UCS-2, UTF-16),
    // 4 ISO-2022, 5 GB-EUC, 6 Big Five, 7 UTF-8, 8 UTF-32, 9 Korean, 10 CNS (Taiwan).
    int m_cmapkind = -1;
    int m_proportional = 0;
    // An embedded CMap stream, parsed: code to CID.
    class Cpcidmap* m_cmap = nullptr;
};

int FontSubtypeCode(const char* name);
// The kind of the font at the document's tokenizer: 0 make a Cpdftype0fnt, 1 a
// Cpdfgenericfnt, 3 a Cpdftype3fnt; the object number (0 for a direct dictionary);
// -23 without /Subtype. The tokenizer stays where it was.
int PeekFontKind(Cpdfbase* document, int* objectNumber);
// Adobe-Japan1: 5 (the second map kind 6); any other collection or none: 999 and 999.
int FindKnownCidCollection(const Ccidsysinfo* info, int* secondKind);
// The CMap code kind, vertical and proportional flags of a predefined CMap name (with
// or without its slash): 1 when the name is known, else 0 and code kind 0, horizontal.
int LookupPredefinedCMap(const char* name, int* codeKind, int* vertical, int* proportional);
