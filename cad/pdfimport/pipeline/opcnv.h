// The content interpreter: the operand stack, the current path, the graphics state with
// its save stack, the chain of matrices from user space to figure space, and the handlers
// of the content operators found through the operator tables by name.
//
// Matrices act on row vectors, M then N applying M first:
//   base           = page matrix, flip, outer B, outer A
//   user-to-figure = current transformation matrix, base
//   text-to-figure = text matrix, user-to-figure (and a half turn for a negative size)
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "cad/pdfimport/common/tables.h"
#include "cad/pdfimport/common/wbvalues.h"
#include "cad/pdfimport/common/wddraw.h"
#include "cad/pdfimport/common/wdtattr.h"
#include "cad/pdfimport/figure/figcom.h"
#include "cad/pdfimport/pdf/pdfmatrix.h"
#include "cad/pdfimport/pipeline/cnvgstate.h"

class Cpdftofig;
class Cpdfpage;
class Cpdfresource;
class Cpdfcontentread;
class Cwdglobalfont;
class Cfiginsfile;
class Cfigtextfixed;
class Cfigreggon;
class Cfigs;
class Cpdfxobjimg;
class Cpdfxobjform;
class Cpdfshade23;
class Cwbmp;

// The operands of one operator: slots keep their buffers from operator to operator, each
// as large as the longest token it held. As in PDF readers the stack is bounded: no
// operator takes more than a few operands, and a stream of operands alone must not take
// all memory. A number read as its token went by keeps its value beside its text.
class Cmemtbl {
public:
    static constexpr int kMaxOperands = 8192;
    Cmemtbl() = default;
    Cmemtbl(const Cmemtbl&) = delete;
    Cmemtbl& operator=(const Cmemtbl&) = delete;
    virtual ~Cmemtbl();
    // A copy of the bytes, terminated; -11 for no bytes, -201 when a slot cannot grow, -23
    // when the stack holds kMaxOperands already (the operand is refused and counted).
    // Every token of a content stream that is no operator comes here: in a slot that has
    // room already the copy is all there is to do.
    int Push(const char* bytes, int length) {
        if (bytes == nullptr || length <= 0 || m_count >= m_capacity || m_slots[m_count].capacity <= length)
            return PushGrowing(bytes, length);
        Slot& slot = m_slots[m_count++];
        std::memcpy(slot.text, bytes, static_cast<std::size_t>(length));
        slot.text[length] = '\0';
        slot.length = length;
        slot.numeric = 0;
        return 0;
    }
    // The buffer of the next slot when the stack has one made (with its room, terminator
    // included), else null: a token read straight into it is pushed by PushRead.
    char* NextRoom(int* room) {
        if (m_count >= m_capacity || m_slots[m_count].capacity == 0) return nullptr;
        *room = m_slots[m_count].capacity;
        return m_slots[m_count].text;
    }
    // Push of the token of `length` bytes that stands terminated in NextRoom's buffer.
    void PushRead(int length) {
        Slot& slot = m_slots[m_count++];
        slot.length = length;
        slot.numeric = 0;
    }
    // PushRead of a number token with the value its text gives.
    void PushReadNumber(int length, double value) {
        Slot& slot = m_slots[m_count++];
        slot.length = length;
        slot.numeric = 1;
        slot.number = value;
    }
    // Operand i as text; -11 and null outside the stack.
    const char* Get(int index, int* error, int* length) const {
        if (index < 0 || index >= m_count) return Missing(error);
        if (error != nullptr) *error = 0;
        if (length != nullptr) *length = m_slots[index].length;
        return m_slots[index].text;
    }
    // Operand i's value when it was read as a number.
    bool GetReadNumber(int index, double* value) const {
        if (index < 0 || index >= m_count || !m_slots[index].numeric) return false;
        *value = m_slots[index].number;
        return true;
    }
    void Clear() {
        m_count = 0;
        m_refused = 0;
    }
    int GetCount() const { return m_count; }
    // The operands refused since the stack was last cleared.
    int GetRefused() const { return m_refused; }
    // Removes one operand, the later ones moving down; the buffers stay.
    void RemoveAt(int index);
    int GetSlotCapacity(int index) const { return index >= 0 && index < m_capacity ? m_slots[index].capacity : 0; }

private:
    struct Slot {
        char* text;
        int capacity;
        int length;
        int numeric;
        double number;
    };
    // Push where the stack or the slot has no room.
    int PushGrowing(const char* bytes, int length);
    // Get's answer outside the stack.
    static const char* Missing(int* error);

    int m_capacity = 0;
    int m_count = 0;
    int m_refused = 0;
    Slot* m_slots = nullptr;
};

// One subpath with its state: 0 open, 1 rectangle of re, 2 closed.
class Cpflagpoints : public Cwbflagposlist {
public:
    int state = 0;
};

class Cpflagpointstbl : public Cwbflagposlistlist {
public:
    void* CopyItem(void* item) override;
    Cpflagpoints* Sub(int i) const { return static_cast<Cpflagpoints*>(ItemAt(i)); }
    // Appends the subpath without copying it; the table owns it then. -201.
    int Take(Cpflagpoints* sub);
};

// Appends the list to an owning table without copying; the table owns it then.
int TakeSubpath(Cwbflagposlistlist* table, Cwbflagposlist* sub);

// The measuring drawer of the text output: one text's advance in figure units.
class Cmywddraw : public Cwddraw {
public:
    ~Cmywddraw() override = default;
    // The width of the text into both outputs (either may be null); a measure below
    // 0.0001 becomes half the attributes' height times their width ratio.
    double MeasureTextHeight(Cwdtattr& attributes, const char* text, double* first, double* second, int flag1,
                             int flag2, const std::int32_t* glyphWidths);
};

class Coperatorcnv;
using Copfunc = int (Coperatorcnv::*)(Cmemtbl* operands, Ccininfo* target, Cpdfcontentread* reader);
struct Coptableentry {
    const char* name;
    Copfunc handler;
};
extern const Coptableentry op_table_len1[];
extern const Coptableentry op_table_len2[];
extern const Coptableentry op_table_len3[];

// The advances of single characters measured on a page, by the measuring font's numbers
// and face, the text's sizes and the character's bytes: a page repeats its characters in a
// few fonts, so the font is looked up when it changes and the character in its own table.
class Ccharadvances {
public:
    // What an advance depends on besides the character, compared as bytes: no padding,
    // and the face zero past its terminator.
    struct Font {
        double textHeight, widthRatio, scaleX;
        LONG height, width, weight;
        char face[LF_FACESIZE];
        BYTE italic, charset, unused[2];
    };
    static_assert(sizeof(Font) == 3 * sizeof(double) + 3 * sizeof(LONG) + LF_FACESIZE + 4);
    // The advances of a font: single bytes in a table of their own, pairs by their value.
    struct Advances {
        double single[256] = {};
        bool known[256] = {};
        std::unordered_map<std::uint32_t, double> pairs;
    };
    static Font FontOf(const LOGFONTA& font, double textHeight, double widthRatio, double scaleX);
    // The advances kept for the font, made when it has none.
    Advances& Of(const Font& font);

private:
    std::unordered_map<std::string, std::unique_ptr<Advances>> m_fonts;
    Font m_lastFont{};
    Advances* m_last = nullptr;
};

// The paint flags of the last painting.
enum : int { kPaintStroke = 1, kPaintFill = 2, kPaintStateChanged = 0x10 };

class Coperatorcnv {
public:
    Coperatorcnv(Cpdftofig* converter, Cwdglobalfont* fontCache, int contentKinds, int textOption);
    Coperatorcnv(const Coperatorcnv&) = delete;
    Coperatorcnv& operator=(const Coperatorcnv&) = delete;
    virtual ~Coperatorcnv();

    // Saved graphics states held at most; a deeper q gives -23.
    static constexpr int kMaxSavedStates = 8192;

    int Dispatch(const char* name, Cmemtbl* operands, Ccininfo* target, Cpdfcontentread* reader);

    void UpdateBaseMatrix();
    void UpdateUserMatrix();
    void UpdateTextMatrix();
    void UserToFigure(double* x, double* y) const {
        if (x != nullptr && y != nullptr) m_user.MapPoint(*x, *y);
    }
    void TextToFigure(double* x, double* y) const {
        if (x != nullptr && y != nullptr) m_text.MapPoint(*x, *y);
    }
    void GetTextTransform(double* sx, double* sy, double* angle, int* flag, int vertical) const;
    // A clip of the bounding box widened by 0.4 appended to target; its member chain,
    // or target with -201 in error.
    Ccininfo* AddBBoxClip(const double* bbox, Ccininfo* target, int* error);
    int SplitLargeImage(Cfiginsfile* figure);

    void SetPageMatrix(const Cpdfmatrix& m);
    void SetFlip(const Cpdfmatrix& m);
    void SetOuter(const Cpdfmatrix* a, const Cpdfmatrix* b);
    void SetForm(Cpdfresource* resources, double height) {
        m_resources = resources;
        m_formheight = height;
    }

    Cpdfgstate& GetState() { return m_gstate; }
    const Cpdfmatrix& GetUserMatrix() const { return m_user; }
    const Cpdfmatrix& GetBaseMatrix() const { return m_base; }
    const Cpdfmatrix& GetPageMatrix() const { return m_pagematrix; }
    const Cpdfmatrix& GetFlip() const { return m_flip; }
    const Cpdfmatrix& GetOuterA() const { return m_outera; }
    const Cpdfmatrix& GetOuterB() const { return m_outerb; }
    double GetFormHeight() const { return m_formheight; }
    Cpdftofig* GetConverter() const { return m_cnv; }
    Cmywddraw& GetDrawer() { return m_drawer; }
    Cwdtattr& GetTextAttributes() { return m_textattributes; }
    int GetPaintFlags() const { return m_paintflags; }
    int GetStackDepth() const { return m_stack.GetCount(); }
    const Clongtbl& GetLayerStack() const { return m_layerstack; }

    // ---- Paths, painting and clipping ----
    int op_moveto(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r);
    int op_lineto(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r);
    int op_curveto(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r);
    int op_curveto_v(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r);
    int op_curveto_y(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r);
    int op_closepath(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r);
    int op_rectpath(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r);
    int op_newpath(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r);
    int op_stroke(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r);
    int op_closestroke(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r);
    int op_fill(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r);
    int op_eofill(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r);
    int op_fillstroke(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r);
    int op_eofillstroke(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r);
    int op_closefillstroke(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r);
    int op_closeeofillstroke(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r);
    int op_clip(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r);
    int op_eoclip(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r);
    // ---- Graphics state ----
    int op_gsave(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r);
    int op_grestore(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r);
    int op_concat(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r);
    int op_setlinewidth(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r);
    int op_setlinecap(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r);
    int op_setlinejoin(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r);
    int op_setmiterlimit(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r);
    int op_setdash(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r);
    int op_ignore(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r);
    int op_setextgstate(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r);
    // ---- Colours ----
    int op_setgray_fill(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r);
    int op_setgray_stroke(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r);
    int op_setrgbcolor_fill(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r);
    int op_setrgbcolor_stroke(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r);
    int op_setcmykcolor_fill(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r);
    int op_setcmykcolor_stroke(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r);
    int op_setcolorspace_fill(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r);
    int op_setcolorspace_stroke(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r);
    int op_setcolor_fill(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r);
    int op_setcolor_stroke(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r);
    int op_setcolorn_fill(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r);
    int op_setcolorn_stroke(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r);
    // ---- Images, XObjects and shadings ----
    int op_xobject(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r);
    int op_inlineimage(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r);
    int op_shfill(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r);
    // ---- Marked content and Type 3 glyph metrics ----
    int op_beginmarked(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r);
    int op_beginmarkedprops(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r);
    int op_endmarked(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r);
    int op_setcharwidth(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r);
    int op_setcachedevice(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r);

    // ---- Text objects, text state and positioning: defined with the text output, and
    // entered in the operator tables there ----
    int op_begintext(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r);
    int op_endtext(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r);
    int op_showtext(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r);
    int op_showtextarray(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r);
    int op_setfont(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r);
    int op_textmove(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r);
    int op_textmoveleading(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r);
    int op_settextmatrix(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r);
    int op_nextline(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r);
    int op_nextlineshow(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r);
    int op_nextlineshowspaced(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r);
    int op_setcharspacing(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r);
    int op_setwordspacing(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r);
    int op_sethscale(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r);
    int op_setleading(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r);
    int op_setrendermode(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r);
    int op_setrise(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r);

    // ---- Text state and text output ----
    // Tf's font by resource name: 0, -11 (no such font), -23 (a report asks to stop).
    int SelectFont(const char* name);
    // The shown string (with its delimiters) as text figures at the current text point;
    // the adjustment (thousandths of the size) applies first when adjust is set. 0, 1
    // when the string gives no characters, or a negative code.
    int textoutfunc(const char* operand, int length, Ccininfo* chain, double adjustment, int adjust);
    // Glyph outlines of an embedded Type 1 or CFF program: 1 when the font has none.
    int textout_t1font(const char* operand, int length, Ccininfo* chain, double adjustment, int adjust);
    // The Type 3 glyph procedures: 0 when drawn, 1 when the string is to be drawn as
    // ordinary text.
    int textout_type3(const char* operand, int length, Ccininfo* chain, double adjustment, int adjust);
    // The text scale values, drawing attributes and measuring fonts again.
    int UpdateTextMeasures();
    // The drawing attributes' faces and style from the text state's font.
    void UpdateTextAttributesFromFont();
    // After Q: the restored text state reaches the drawing attributes.
    int RestoreTextState();
    // The figure into the chain as the render mode says (outlines, clip paths or the
    // text); replaced: a stand-in shows characters the local code lacks. Takes the figure.
    int RenderTextFigure(Cfigtextfixed* figure, Ccininfo* chain, int replaced);
    // The advance of one decoded character (its local bytes) in the face of its class,
    // figure units; a text of several characters is measured as a whole.
    double MeasureCharacter(const char* text, int length);
    // A text figure of the text state (template, angle, italic) with the text (null: none);
    // null with -201 recorded.
    Cfigtextfixed* NewTextFigure(const char* text);
    // A glyph outline of an embedded program into the chain as the render mode says
    // (outline, filled copy, clip paths); takes the glyph.
    int RenderGlyphOutline(Cfigreggon* glyph, Ccininfo* chain, int mode);
    // A TJ number moves the current text point against the writing direction.
    void ApplyTextAdjustment(double adjustment);
    const Cwbpos& GetTextPoint() const { return m_textpoint; }
    const Cwbpos& GetTextLineStart() const { return m_point; }
    const Cpdfmatrix& GetTextMatrix() const { return m_textmatrix; }
    int IsInText() const { return m_intext; }
    double GetTextScaleX() const { return m_textscalex; }
    double GetTextScaleY() const { return m_textscaley; }
    Cwbflagposlistlist& GetTextClip() { return m_textclip; }
    // Blank pieces of one space are dropped (the page converter's default).
    void SetDropBlanks(int on) { m_dropblanks = on; }

    // ---- Shared by the handlers ----
    // The common argument check: -11 recorded at the line when anything is missing or,
    // with count >= 0, when the operand count differs.
    int CheckArgs(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r, int count, int line) {
        if (o == nullptr || t == nullptr || r == nullptr || m_page == nullptr || (count >= 0 && o->GetCount() != count))
            return MissingArgs(line);
        return 0;
    }
    // CheckArgs' answer when something is missing: -11 recorded at the line.
    static int MissingArgs(int line);
    // Operand i as a number (0 for a text that is no number); -11 when it is missing.
    int GetNumber(Cmemtbl* o, int index, double* value) {
        if (o != nullptr && o->GetReadNumber(index, value)) return 0;
        return GetNumberOfText(o, index, value);
    }
    // GetNumber of an operand not read as a number.
    int GetNumberOfText(Cmemtbl* o, int index, double* value);
    // Where new shapes go: the container's members, else the handler's chain.
    Ccininfo* ShapeTarget(Ccininfo* target);
    // A user length as figure lengths along x and y.
    void FigureLengths(double v, double* dx, double* dy) const;
    void MarkStateChanged() { m_paintflags |= kPaintStateChanged; }
    // The pen width and dash lengths again from their user values.
    void UpdatePenFromUser();
    // Sets the fill shading pattern (the fill operators paint it).
    int FillWithShadingPattern(Cwbflagposlistlist* subpaths, Ccininfo* target, Cfigcom* figure);
    int SetPatternColour(Cmemtbl* o);
    // Axial and radial paintings into the chain within the rectangle; useUser picks the
    // user-to-figure matrix, else the base matrix.
    int PaintAxial(Cpdfshade23* shading, Ccininfo* target, const Cwbrect& paint, int useUser);
    int PaintRadial(Cpdfshade23* shading, Ccininfo* target, const Cwbrect& paint);
    // An image XObject (or inline image) placed into the chain.
    // spent: the image is not drawn again, and its samples go once its bitmap is made.
    int PlaceImage(Cpdfxobjimg* image, Ccininfo* target, bool spent = false);
    // A new image figure of the image, placed and decoded; null with the error.
    // A bitmap given as companion (an image's colour-key mask) is turned and sheared
    // with the image's own, so that the two keep covering each other.
    Cfiginsfile* BuildImageFigure(Cpdfxobjimg* image, int* error, Cwbmp* companion = nullptr);
    int DrawStencilImage(Cpdfxobjimg* image, Ccininfo* target);
    int DrawMaskedImage(Cpdfxobjimg* image, Ccininfo* target);
    int DrawColourKeyedImage(Cpdfxobjimg* image, Ccininfo* target);
    int DrawSoftMaskedImage(Cpdfxobjimg* image, Ccininfo* target);
    int ConvertFormXObject(Cpdfxobjform* form, Ccininfo* target);
    // The form's figures into the document's page chain, through a child converter.
    int ConvertFormInto(Cpdfxobjform* form, Cfigs* document, int clip);

    // Paint flags and path state, visible to the painting code.
    Cfigcom* m_lastpainted = nullptr;
    int m_paintflags = 0;
    // The bounds of the last painted figure's path, as its path gives them, and the
    // subpaths they cover: a figure that goes on taking subpaths grows them by its new
    // points alone.
    Cwbrect m_lastbounds;
    int m_lastboundscount = -1;
    Cwbpos m_point;

private:
    // The current subpath into the path's subpaths; the current one starts again, empty.
    int TakeCurrent();
    // Lets a current subpath with points join the table.
    int GatherPath();
    int AddPathPoint(int flag, double x, double y);
    // Whether the path has the current point the operator continues from. Without one (at
    // the start, after a painting operator) the operator is left out, as PDF readers do,
    // and the page tells it; with one and an empty current subpath (after h or re) the
    // subpath starts there.
    bool ContinuesPath(const char* op, const char* what, bool seed);
    int PathIsEmpty() const;
    int Paint(int fill, int stroke, int evenOdd, Ccininfo* target);
    int Clip(int evenOdd, Ccininfo* target, int fromText);
    int IsRedundantClip() const;
    void RebuildLayerIds();
    int SetDeviceGray(Cmemtbl* o, int fill);
    int SetDeviceRgb(Cmemtbl* o, int fill);
    int SetDeviceCmyk(Cmemtbl* o, int fill);
    int SetColourSpace(Cmemtbl* o, int fill);
    int SetColourInSpace(Cmemtbl* o, int fill);
    Ccininfo* TransparencyTarget(Ccininfo* target);
    int ApplySoftMask(void* extgstate, Ccininfo* target);

    Cpdfgstate m_gstate;
    // The dash patterns the pen took last, whose tables a pattern of the same lengths
    // shares: a page sets its few patterns again and again, and each shape painted keeps
    // the table of its pen.
    Cfiglkind m_dashkinds[4];
    int m_nextdashkind = 0;
    Cfigcininfo m_stack{1};
    // States Q took off the stack, for the next q to fill again: a saved state is only
    // ever the source of the copy Q makes, so what the copy leaves out does not matter.
    std::vector<std::unique_ptr<Cpdfgstate>> m_sparestates;
    Cpdfpage* m_page = nullptr;
    Cpdftofig* m_cnv = nullptr;
    Cpflagpointstbl m_subpaths;
    std::unique_ptr<Cpflagpoints> m_current;
    double m_startx = 0.0;
    double m_starty = 0.0;
    // BX sections open: an operator of no table there is passed over without a word.
    int m_compatibility = 0;
    Cwbflagposlistlist m_textclip;
    Cpdfmatrix m_textmatrix, m_pagematrix, m_flip, m_base, m_user, m_text, m_outera, m_outerb;
    int m_negativefontsize = 0;
    int m_intext = 0;
    int m_fontchanged = 0;
    int m_textskew = 0;
    int m_dropblanks = 1;
    // The current text point in text space (the text line start is m_point, which q saves).
    Cwbpos m_textpoint;
    std::vector<std::string> m_outlinefonts;
    Cpdfresource* m_resources = nullptr;
    double m_formheight = 0.0;
    double m_textscalex = 1.0;
    double m_textscaley = 1.0;
    double m_textangle = 0.0;
    int m_mirror = 0;
    Clongtbl m_layerstack;
    Cwdglobalfont* m_fontcache = nullptr;
    Cmywddraw m_drawer;
    Cwddim m_dimension;
    Cwdgbl m_globals;
    Cwdtattr m_textattributes;
    // Measuring fonts kept from string to string, and a face cache when none is shared.
    Cwdwin32hfontlist m_measurefonts;
    Cwdfontcachetbl m_owncache;
    // The measuring fonts of the three classes, built when the text measures change.
    LOGFONTA m_measurelogfonts[3]{};
    int m_measurelogfontsvalid = 0;
    // Advances measured on this page: its installed fonts stay the same until it ends.
    Ccharadvances m_measured;
    // The advances of each class's measuring font as Of gave them for the sizes they were
    // asked with (their bits), kept until the measuring fonts are built again.
    struct Cclassadvances {
        std::uint64_t height = 0, widthRatio = 0, scaleX = 0;
        Ccharadvances::Advances* advances = nullptr;
    };
    Cclassadvances m_classadvances[3];
    // The last matrix GetTextTransform took apart, with what it gave.
    struct Ctexttransform {
        bool valid = false;
        int vertical = 0;
        double matrix[6] = {};
        double sx = 0, sy = 0, angle = 0;
        int flag = 0;
    };
    mutable Ctexttransform m_lasttransform;
    int m_contentkinds = 7;
    int m_textoption = 1;
};

// A PDF number at the start of the text (sign, digits, point, exponent); 0 when the text
// does not begin with one.
double op_readnumber(const char* text);
// What the page says of a shading of a type it does not draw (CP932): of the named one, or
// of a shading pattern's when the name is null.
std::string ShadingNotice(const char* name, int type);
