// The shape base of the figure model: what every shape shares (kind, layer, name, join,
// pen, fill, link, layer ids, selection, member shapes), the table of operations every
// shape answers, the owning shape list and the placeholder shape.
#pragma once

#include <cstdint>
#include <cstdio>
#include <new>

#include "cad/pdfimport/common/wbvalues.h"
#include "cad/pdfimport/common/wddraw.h"
#include "cad/pdfimport/figure/drawopt.h"
#include "cad/pdfimport/figure/figcolor.h"
#include "cad/pdfimport/figure/figlayer.h"
#include "cad/pdfimport/figure/figlink.h"
#include "cad/pdfimport/figure/figpen.h"
#include "cad/pdfimport/pipeline/cininfo.h"

class Cfigcininfo;
class Cfiggrid;
class Cfigreggon;
class Cfigregline;
class Cfigtcom;
class Cfigtextfixed;
class Cwdtattr;
// The figure text's reader, its read and write options and the writer's block buffer.
class Cfigiodfile;
class Cfigropt;
class Cfigwopt;
class Cfigserialw;

// Kind codes of the shapes.
enum : int {
    kFigBase = 0,
    kFigEllipse = 1,
    kFigPolyline = 3,
    kFigBox = 4,
    kFigPolygon = 5,
    kFigRbox = 6,
    kFigOspline = 10,
    kFigCspline = 11,
    kFigTextFixed = 13,
    kFigTextReplace = 14,
    kFigGroup = 15,
    kFigEllarc = 16,
    kFigGraph = 21,
    kFigBar1d = 22,
    kFigTextFrame = 24,
    kFigInsFile = 25,
    kFigOle = 30,
    kFigRegline = 31,
    kFigReggon = 32,
    kFigClip = 33,
    kFigBar2d = 35,
    kFigTransparent = 51,
    kFigAnnotApp = 52,
    kFigShadingPaint = 60,
    kFigNull = 999,
};

// 1 for the text-like kinds 14, 21, 22, 24, 35 and 999.
int fig_istextlikekind(int kind);

// A point of a shape: a centre or a pair of radii.
class Cfigpoint : public Cwbpos {
public:
    Cfigpoint() = default;
    Cfigpoint(double px, double py) : Cwbpos(px, py) {}
};

// Options of a copy: bit 0 of the word keeps the target's name.
class Cfigcopytoopt {
public:
    virtual ~Cfigcopytoopt() = default;
    std::int32_t options = 0;
    std::int32_t unused = 0;
};

// Answer of a handle search: hit, the handle or vertex, the point list.
class Csearchsts {
public:
    virtual ~Csearchsts() = default;
    int hit = 0;
    int index = 0;
    int list = 0;
    int reserved = 0;
};

// What a point hits: 1 the body, 2 a frame handle, 3 a vertex.
struct Cfighitresult {
    int kind = 0;
    int handle = 0;
    int vertex = 0;
    int list = 0;
};

// Turns (x, y) about the centre by the angle in degrees: offset (dx, dy) becomes
// (cos a dx + sin a dy, -sin a dx + cos a dy).
void fig_rotatepoint(double x, double y, double cx, double cy, double angle, double* outX, double* outY);

class Cfigcom;

// A new shape of the class of source filled by its CopyTo; null (-201 recorded when memory
// runs out) when it cannot be made.
template <typename T>
Cfigcom* fig_clone(const T& source, const Cfigcopytoopt* options = nullptr);

class Cfigcom {
public:
    Cfigcom();
    Cfigcom(const Cfigcom&) = delete;
    Cfigcom& operator=(const Cfigcom&) = delete;

    // ---- The operations every shape answers, in their table order ----
    // Selection: toggles, or sets a nonzero value on an unselected shape / clears a
    // selected one with 0; change gets +1 or -1 (and replaceChange too for kind 14).
    virtual int Select(int toggle, int value, int* change, int* replaceChange);
    virtual void GetBounds(double* minX, double* minY, double* maxX, double* maxY) const;
    // Edge 1 left, 2 right, 3 minimum y, 4 maximum y onto the coordinate.
    virtual void AlignEdge(int edge, double coordinate);
    virtual int ContainsPoint(const Cwbpos& point, double tolerance) const;
    virtual void FindHandle(Csearchsts* result, const Cwbpos& point, double tolerance) const;
    virtual void Move(double dx, double dy);
    virtual void Scale(double originX, double originY, double factorX, double factorY, int flag);
    // Corner 1 (min x, min y), 2 (min x, max y), 3 (max x, min y), others (max x, max y).
    virtual void GetCorner(int corner, double* x, double* y) const;
    virtual int IsInsideRect(const Cwbrect& rectangle) const;
    virtual int IsAcceptable() const { return 1; }
    // The fill kind becomes n - 1.
    virtual int SetFillKind(int n);
    virtual int IsTextLike() const;
    virtual ~Cfigcom();
    virtual int IsDrawable(const Cdrawopt* options) const;
    virtual int DrawBody(HDC hdc, const Cdrawopt* options);
    virtual int DrawGrips(HDC hdc, const Cdrawopt* options);
    virtual int DrawGrip(HDC hdc, const Cdrawopt* options, double x, double y, const Cfigcolor* colour);
    virtual int CopyTo(Cfigcom* target, const Cfigcopytoopt* options) const;
    virtual Cfigcom* Clone() const;
    virtual void Clear();
    virtual void SetLayer(int number) { layer = number; }
    virtual int ToPath(Cfigregline* target, Cwdtattr* attributes, int reserved, int clearFirst) const;
    virtual int ToPathWithStyle(Cfigregline* target, Cwdtattr* attributes, int reserved, int clearFirst) const;
    virtual void ClearMembers();
    // -200 for a null shape, -201 when the list cannot be made; the list owns the shape.
    virtual int AddMember(Cfigcom* shape);
    virtual int AddMemberFirst(Cfigcom* shape);
    virtual int ListFiles(std::FILE* output, void* names);
    virtual int SnapToGrid(const Cfiggrid* grid, int flags);
    virtual int WritePositional(std::FILE* output, Cfigwopt* options);
    virtual int ReadPositional(Cfigiodfile* reader, Cfigropt* options);
    virtual int ExpandFields(const Cfigwopt* expansion);
    virtual int ReadBlock(Cfigiodfile* reader, Cfigropt* options);
    virtual int ReadKeyword(Cfigiodfile* reader, Cfigropt* options);
    virtual int WriteBlock(Cfigwopt* options, Cfigserialw* output);
    virtual int HitTest(const Cwbpos& point, double tolerance, Cfighitresult* result) const;
    virtual void Rotate(double angle, double centreX, double centreY);
    virtual void ToGrey16();
    virtual void ToGrey256();
    virtual int HasContent() const { return 1; }
    // The shape as a text, or as a fixed text (of that class or one derived from it); null
    // for others. The passes ask it of every shape: a dynamic_cast costs far more.
    virtual Cfigtcom* AsText() { return nullptr; }
    virtual const Cfigtcom* AsText() const { return nullptr; }
    virtual Cfigtextfixed* AsTextFixed() { return nullptr; }
    virtual const Cfigtextfixed* AsTextFixed() const { return nullptr; }

    // ---- Helpers ----
    // A copy of the text with blanks as "_"; null (and no name) for an empty text.
    const char* SetName(const char* text);
    const char* GetName() const { return name; }
    void HalvePenWidth() { pen.width *= 0.5; }
    void GetBoundsRect(Cwbrect* out) const;
    // The engine attributes of the shape (and of the options' raster settings).
    void MakeAttributes(Cwdcomattr* attributes, const Cdrawopt* options) const;
    int SetPatternBitmap(const Cdrawopt* options, Cwdcomattr* attributes) const;
    Cfigcininfo* GetMembers() const { return members; }
    int IsSelected() const { return selected; }

    std::int32_t kind = kFigBase;
    std::int32_t layer = 0;
    char* name = nullptr;
    Cfigjoin join;
    Cfigpen pen;
    Cfigfill fill;
    Cfigcininfo* members = nullptr;
    Cfiglink link;
    std::int32_t selected = 0;
    // The show mode of an annotation's figures: 0 never, 1 on screen, 2 printed, 3 both.
    std::int32_t showMode = 3;
    Cfiglayeridlist layerIds;

protected:
    int AddMemberAt(Cfigcom* shape, int where);
    // The code of a slot whose behaviour this library does not have yet: -200 recorded.
    static int NotAvailable(const char* operation);
    // The base's colour conversion of pen, fill and fill pattern.
    void GreyColours(int levels);
};

// The engine takes the drawing's globals and dimension; without options it keeps its own.
inline void fig_setengine(Cwddraw* draw, const Cdrawopt* options) {
    if (options == nullptr) return;
    draw->SetGlobals(options->globals);
    draw->SetDimension(options->dimension);
}

// What drawing a shape starts from: the engine (fig_setengine) and the shape's attributes,
// with its fill pattern unless told otherwise.
struct Cfigdrawsetup {
    Cfigdrawsetup(const Cfigcom& shape, const Cdrawopt* options, bool pattern = true) {
        fig_setengine(&draw, options);
        shape.MakeAttributes(&a, options);
        if (pattern) shape.SetPatternBitmap(options, &a);
    }
    Cwddraw draw;
    Cwdattr a;
};

void fig_recordmemory(int line);

template <typename T>
Cfigcom* fig_clone(const T& source, const Cfigcopytoopt* options) {
    T* copy = new (std::nothrow) T;
    if (copy == nullptr) {
        fig_recordmemory(__LINE__);
        return nullptr;
    }
    if (source.CopyTo(copy, options) < 0) {
        delete copy;
        return nullptr;
    }
    return copy;
}

// A list of shapes; with owns set, clearing it deletes them.
class Cfigcininfo : public Ccininfo {
public:
    explicit Cfigcininfo(int owns = 1) : m_owns(owns) {}
    ~Cfigcininfo() override;

    virtual void Clear();
    virtual int WritePositional(std::FILE* output, Cfigwopt* options);
    virtual int ReadPositional(Cfigiodfile* reader, Cfigropt* options);
    virtual int ReadFigures(Cfigiodfile* reader, Cfigropt* options);
    virtual int ReadAddedOle(Cfigiodfile* reader, Cfigropt* options);
    virtual int WriteFigures(Cfigwopt* options, Cfigserialw* output);
    // In place without a target; with one, rotated clones go there and this list stays.
    virtual int RotateAll(double angle, double centreX, double centreY, Cfigcininfo* target);
    virtual int Grey16All(Cfigcininfo* target);
    virtual int Grey256All(Cfigcininfo* target);

    // Clones of the other list's shapes in place of these; -201 when a clone fails.
    int CopyFrom(const Cfigcininfo& other);
    int ListFiles(std::FILE* output, void* names);
    Ccindata* FindNode(const Cfigcom* shape) const { return FindByObject(nullptr, shape); }
    // Unlinks the shape's node without deleting the shape; 1 when found.
    int RemoveShape(const Cfigcom* shape);
    Cfigcom* ShapeOf(const Ccindata* node) const {
        return node != nullptr ? static_cast<Cfigcom*>(node->GetObject()) : nullptr;
    }
    int IsOwner() const { return m_owns; }
    void SetOwner(int owns) { m_owns = owns; }

    std::int32_t pageOption = 1;

private:
    template <typename Op>
    int ForAll(Cfigcininfo* target, Op op);

    std::int32_t m_owns;
};

// The placeholder shape of the figure text's readers. Owns one object of its own.
class Cfignull : public Cfigcom {
public:
    Cfignull() { kind = kFigNull; }
    ~Cfignull() override;
    Cfigcom* Clone() const override;
    int WritePositional(std::FILE* output, Cfigwopt* options) override;
    void ClearMembers() override;
    virtual int Reserved() { return 0; }

    // Deleted with the placeholder.
    struct Payload {
        virtual ~Payload() = default;
    };
    Payload* payload = nullptr;
};
