// Type 3 glyphs: every glyph procedure of a Type 3 font is converted once, when the font
// is loaded, into a chain of shapes kept with the font; each shown string copies the
// shapes of its glyphs into the page, scaled by the font size and matrix, turned and
// moved to the text position, in the text colour, inside a text shape that carries the
// string.
#pragma once

#include "cad/pdfimport/common/tables.h"
#include "cad/pdfimport/common/wstring.h"
#include "cad/pdfimport/figure/figcom.h"

class Cpdftofig;
class Cpdftype3fnt;
class Cpdfresource;
class Cfigtcom;
class Cfigcolor;

class Ctypethreeglyph {
public:
    Ctypethreeglyph() = default;
    Ctypethreeglyph(const Ctypethreeglyph&) = delete;
    Ctypethreeglyph& operator=(const Ctypethreeglyph&) = delete;
    virtual ~Ctypethreeglyph() = default;
    Cwstring name;  // without the slash
    Cfigcininfo chain{1};
};

// What a glyph is placed with: position, size, angle and width factor of the text, the
// text colour, and whether the text runs upside down on the page.
struct Ctypethreeplace {
    double x = 0.0;
    double y = 0.0;
    double size = 0.0;
    double angle = 0.0;
    double widthFactor = 1.0;
    const Cfigtcom* text = nullptr;
    int flip = 0;
};

// The glyphs of a font, sorted by name (byte order), owned.
class Ctypethreefnttbl : public Cptrtbl {
public:
    Ctypethreefnttbl() : Cptrtbl(1) {}
    ~Ctypethreefnttbl() override { RemoveAll(); }
    void* CopyItem(void* item) override { return item; }
    void DeleteItem(void* item) override { delete static_cast<Ctypethreeglyph*>(item); }

    // Takes the glyph over: 0, -23 (recorded) when its name is present (the glyph is then
    // the caller's), -201.
    int AddGlyph(Ctypethreeglyph* glyph);
    Ctypethreeglyph* FindGlyph(const char* name) const;
    Ctypethreeglyph* GlyphAt(int i) const { return static_cast<Ctypethreeglyph*>(ItemAt(i)); }
    // Copies the glyph's shapes into the chain: 0, -23 when the name is not in the table
    // or the glyph's chain does not start with its frame box.
    int PlaceGlyph(const char* name, Ccininfo* chain, const Cpdftype3fnt* font, const Ctypethreeplace& place);

private:
    int LowerBound(const char* name) const;
};

// Converts every glyph procedure of the font (its /CharProcs) into the font's glyph table.
int LoadType3Glyphs(Cpdftofig* converter, Cpdftype3fnt* font);
// One glyph stream through a page conversion of its own into the chain.
int ConvertType3Glyph(Cpdftofig* converter, Cpdftype3fnt* font, const unsigned char* data, std::int64_t length,
                      Cpdfresource* resources, Cfigcininfo* chain);
