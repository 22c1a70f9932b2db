// The base of embedded font programs (Type 1 and CFF): glyph records with their outlines
// in font units (y up), the font matrix and bounding box, the default glyph, the Type 1
// subroutines, the Type 1 charstring interpreter and the placing of a glyph's outline into
// a region figure at a position, size, angle and horizontal scale.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "cad/pdfimport/common/tables.h"
#include "cad/pdfimport/common/wbvalues.h"
#include "cad/pdfimport/common/wstring.h"
#include "cad/pdfimport/figure/figregion.h"
#include "cad/pdfimport/figure/stacktbl.h"
#include "cad/pdfimport/pdf/pdfmatrix.h"

// One glyph: its code (CFF), its name and its outline. The outline holds one flagged
// point list (6 move, 2 line, 4 Bezier point in threes), fill -2 black; the width of its
// box is the advance width in font units (0 until a charstring sets it).
class Ctoletter {
public:
    Ctoletter();
    Ctoletter(const Ctoletter&) = delete;
    Ctoletter& operator=(const Ctoletter&) = delete;
    virtual ~Ctoletter() = default;

    // An empty outline ready for a charstring: one empty point list, fill -2 black, no
    // width. 0 or -201.
    int PrepareOutline();
    // Removes the outline's point lists when none holds a point (an empty glyph).
    void DropEmptyOutline();
    double GetWidth() const { return outline.rect.width; }

    std::int32_t code = 0;
    Cwstring name;
    Cfigreggon outline;
};

// Owns its glyph records; never copies them.
class Ctolettertbl : public Cptrtbl {
public:
    Ctolettertbl() : Cptrtbl(1) {}
    ~Ctolettertbl() override { RemoveAll(); }
    void* CopyItem(void* item) override { return item; }
    void DeleteItem(void* item) override { delete static_cast<Ctoletter*>(item); }
    Ctoletter* LetterAt(int i) const { return static_cast<Ctoletter*>(ItemAt(i)); }
};

// A Type 1 subroutine: the index written before it and its program as token text.
class Ctosubr {
public:
    Ctosubr() = default;
    virtual ~Ctosubr() = default;
    std::int32_t index = 0;
    Cwstring text;
};

class Ctosubrtbl : public Cptrtbl {
public:
    Ctosubrtbl() : Cptrtbl(1) {}
    ~Ctosubrtbl() override { RemoveAll(); }
    void* CopyItem(void* item) override { return item; }
    void DeleteItem(void* item) override { delete static_cast<Ctosubr*>(item); }
    Ctosubr* SubrAt(int i) const { return static_cast<Ctosubr*>(ItemAt(i)); }
};

class Ctonefntcom {
public:
    Ctonefntcom() = default;
    Ctonefntcom(const Ctonefntcom&) = delete;
    Ctonefntcom& operator=(const Ctonefntcom&) = delete;
    virtual ~Ctonefntcom() = default;

    // The decoded font file; 0 or a negative code. A failed object is deleted by its owner.
    virtual int readfrommem(const unsigned char* data, int length) = 0;
    // The glyph of a character code into the figure; notFound gets 1 when the default
    // glyph stood in for a code without glyph.
    virtual int codetopath(int code, Cfigreggon* figure, double x, double y, double size, double angle,
                           double hscale, int* notFound) = 0;
    // The glyph of a name; an unknown name draws the default glyph.
    virtual int nametopath(const char* name, Cfigreggon* figure, double x, double y, double size,
                           double angle, double hscale) = 0;

    // Appends the glyph's point lists (the default glyph for none) to the figure, scaled
    // to size, the top of the font box at y, turned by the angle about (x, y). A glyph
    // without outline resets the figure. 0 or -201.
    int lettertopath(const Ctoletter* letter, Cfigreggon* figure, double x, double y, double size,
                     double angle, double hscale) const;

    // Runs a Type 1 charstring in token text. Without a stack a fresh one is used; with a
    // current point the run starts there and leaves its final point in it. 0 or negative.
    int ExecCharString(const char* text, Cfigreggon* outline, Cstacktbl* stack, Cwbpos* current);

    const Ctolettertbl& GetLetters() const { return m_letters; }
    const Ctoletter& GetDefaultLetter() const { return m_default; }
    const Cwstring& GetFontName() const { return m_fontName; }
    const Cpdfmatrix& GetFontMatrix() const { return m_matrix; }
    const Cwbrect& GetFontBBox() const { return m_bbox; }

protected:
    // The outline of an accented glyph (seac) from the base and accent of the standard
    // codes, the accent moved by (dx, dy); the composite keeps its own width. The base
    // class knows no glyph programs: -23.
    virtual int ComposeAccented(Cfigreggon* outline, int baseCode, int accentCode, double dx, double dy);
    // Runs a glyph's Type 1 program into the outline with the origin moved by (dx, dy),
    // keeping the outline's width: the half of an accented glyph.
    int ExecComponent(const char* text, Cfigreggon* outline, double dx, double dy);

    Ctolettertbl m_letters;
    Cwstring m_fontName;
    Cpdfmatrix m_matrix;
    Cwbrect m_bbox;
    Ctoletter m_default;
    Ctosubrtbl m_subrs;

private:
    int RunType1(const char* text, Cfigreggon* outline, Cstacktbl* stack, Cwbpos* current);

    // Interpreter state that lasts across subroutine calls of one glyph.
    int m_depth = 0;       // subroutine nesting
    int m_flexCount = -1;  // points of a flex under way; -1 outside a flex
    Cwbpos m_flex[7];
    Cwbpos m_origin;       // where a component of an accented glyph starts
    double m_sbx = 0.0;    // the side bearing the glyph's hsbw or sbw gave
    int m_composing = 0;   // an accented glyph's components may not be accented again
};

// The standard glyph name of a code of the standard encoding, empty when it has none.
std::string tonefnt_standardname(int code);

// A decrypted Type 1 charstring (lenIV bytes already dropped) as token text appended to
// out: numbers in decimal and operator names, each followed by a blank. 0, or -23 for an
// unknown operator byte ("unsupported command byte").
int CharStringToText(const unsigned char* bytes, int length, Cwstring* out);

// Moves and lines of one flagged point list relative to the current point.
int tonefnt_move(Cfigreggon* outline, Cwbpos* current, double dx, double dy);
int tonefnt_line(Cfigreggon* outline, Cwbpos* current, double dx, double dy);
int tonefnt_curve(Cfigreggon* outline, Cwbpos* current, double dx1, double dy1, double dx2, double dy2,
                  double dx3, double dy3);
// Appends every point of the source outline, moved by (dx, dy), to the target's last
// point list. 0, -23 without list, -201.
int tonefnt_appendmoved(Cfigreggon* target, const Cfigreggon& source, double dx, double dy);
