/*
 * Gives shapes their shared state and default operations, and runs such operations over the lists
 * that hold shapes. Defaults do nothing or give a neutral answer, except that some record -200
 * with the operation's name. For drawing, MakeAttributes fills the engine's attributes and
 * SetPatternBitmap then puts in the scaled pattern, in that order. Lists copy their shapes through
 * the virtual Clone. A shape owns its name and its member list, and a list deletes its shapes when
 * it is set as owner.
 */
#include "cad/pdfimport/figure/figcom.h"

#include <cmath>
#include <cstring>
#include <new>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/length.h"
#include "cad/pdfimport/figure/figbmp.h"

// ---- Free helpers ----

int fig_istextlikekind(int kind) {
    switch (kind) {
    case kFigTextReplace:
    case kFigGraph:
    case kFigBar1d:
    case kFigTextFrame:
    case kFigBar2d:
    case kFigNull: return 1;
    default: return 0;
    }
}

void fig_rotatepoint(double x, double y, double cx, double cy, double angle, double* outX, double* outY) {
    // The engine call takes the offset from the centre, not the point. Turning (1, 0) by 90
    // degrees about (0, 0) gives (0, -1) up to rounding. Either output may be null.
    Cwbpos result;
    RotateOffsetPoint(Cwbpos(cx, cy), Cwbpos(x - cx, y - cy), angle, &result);
    if (outX != nullptr) *outX = result.x;
    if (outY != nullptr) *outY = result.y;
}

// ---- Shape base ----

// A new shape has no fill; its colour is white, as a cleared shape's.
Cfigcom::Cfigcom() { fill.colour.SetWhite(); }

Cfigcom::~Cfigcom() {
    com_strfree(name);
    name = nullptr;
    Cfigcom::ClearMembers();
}

namespace {

// Shared by the shapes and the list class, which is no shape and cannot call the protected method.
// The recorded line is the same for each caller, so the operation name tells them apart.
int NotAvailableOp(const char* operation) {
    comerr_set(-200, nullptr, __LINE__);
    comerr_addstr("Func_or_Method", operation);
    return -200;
}

}  // namespace

int Cfigcom::NotAvailable(const char* operation) { return NotAvailableOp(operation); }

int Cfigcom::Select(int toggle, int value, int* change, int* replaceChange) {
    if (change != nullptr) *change = 0;
    if (replaceChange != nullptr) *replaceChange = 0;
    if (kind == kFigNull) return selected;
    int delta = 0;
    if (toggle) {
        if (selected) {
            selected = 0;
            delta = -1;
        } else {
            selected = 1;
            delta = 1;
        }
    } else if (!selected) {
        // The value itself is stored, so selecting with 2 leaves selected at 2. Selecting a
        // selected shape or clearing an unselected one gives a change of 0, so the changes can be
        // added up to a count.
        if (value) {
            selected = value;
            delta = 1;
        }
    } else if (!value) {
        selected = 0;
        delta = -1;
    }
    if (change != nullptr) *change = delta;
    if (kind == kFigTextReplace && replaceChange != nullptr) *replaceChange = delta;
    return selected;
}

void Cfigcom::GetBounds(double* minX, double* minY, double* maxX, double* maxY) const {
    *minX = *minY = *maxX = *maxY = 0.0;
}

void Cfigcom::AlignEdge(int, double) {}

int Cfigcom::ContainsPoint(const Cwbpos&, double) const { return 0; }

void Cfigcom::FindHandle(Csearchsts* result, const Cwbpos&, double) const {
    if (result != nullptr) *result = Csearchsts();
}

void Cfigcom::Move(double, double) {}

void Cfigcom::Scale(double, double, double, double, int) {}

void Cfigcom::GetCorner(int corner, double* x, double* y) const {
    // Built on the virtual GetBounds, so a shape that overrides only that gets its corners too.
    // For bounds from (0, 0) to (4, 3) corner 2 is (0, 3) and corner 3 is (4, 0).
    Cwbrect r;
    GetBoundsRect(&r);
    double cx = r.GetMaxX(), cy = r.GetMaxY();
    switch (corner) {
    case 1: cx = r.x; cy = r.y; break;
    case 2: cx = r.x; break;
    case 3: cy = r.y; break;
    default: break;
    }
    if (x != nullptr) *x = cx;
    if (y != nullptr) *y = cy;
}

int Cfigcom::IsInsideRect(const Cwbrect&) const { return 0; }

int Cfigcom::SetFillKind(int n) {
    fill.kind = n - 1;
    return 0;
}

int Cfigcom::IsTextLike() const { return fig_istextlikekind(kind); }

int Cfigcom::IsDrawable(const Cdrawopt* options) const {
    if (options == nullptr) return 1;
    if (options->shapeFilter != nullptr && options->shapeFilter->Test(options, this) == 0) return 0;
    const int p = options->purpose;
    // For these purposes skipTextLike hides a set that differs from fig_istextlikekind: the plain
    // base kind is in it and the placeholder is not.
    if ((p == 1000 || p == 1001 || p == 1003 || p == 1004) && options->skipTextLike) {
        switch (kind) {
        case kFigBase:
        case kFigTextReplace:
        case kFigGraph:
        case kFigBar1d:
        case kFigTextFrame:
        case kFigBar2d: return 0;
        default: break;
        }
    }
    return 1;
}

int Cfigcom::DrawBody(HDC, const Cdrawopt*) { return 0; }

int Cfigcom::DrawGrips(HDC, const Cdrawopt*) { return 0; }

int Cfigcom::DrawGrip(HDC hdc, const Cdrawopt* options, double x, double y, const Cfigcolor* colour) {
    Cwddraw draw;
    Cwddim fallback;
    const Cwddim* dimension = &fallback;
    if (options != nullptr) {
        draw.SetGlobals(options->globals);
        draw.SetDimension(options->dimension);
        if (options->dimension != nullptr) dimension = options->dimension;
    }
    Cwdattr a;
    a.fillKind = -2;
    if (!selected) {
        a.fillColour[0] = a.fillColour[1] = a.fillColour[2] = 255;
    } else if (colour != nullptr) {
        a.fillColour[0] = colour->red;
        a.fillColour[1] = colour->green;
        a.fillColour[2] = colour->blue;
    }
    if (colour != nullptr) {
        a.penColour[0] = colour->red;
        a.penColour[1] = colour->green;
        a.penColour[2] = colour->blue;
    }
    // Dividing by the scale cancels it: at scale 2 the size passed is 2.5, which is 5 once scaled.
    draw.DrawCenteredBox(a, hdc, x, y, 5.0 / dimension->GetScaleX());
    return 0;
}

int Cfigcom::CopyTo(Cfigcom* target, const Cfigcopytoopt* options) const {
    if (target == nullptr || target == this) return 0;
    // Kind, members, selection and show mode stay as the target has them. The kind comes from the
    // target's own class, as in Cfignull's constructor.
    target->layer = layer;
    if (options == nullptr || (options->options & 1) == 0) target->SetName(name);
    target->pen.Copy(pen);
    target->fill.Copy(fill);
    target->join.Copy(&join);
    target->link.CopyFrom(link);
    target->layerIds.CopyFrom(layerIds);
    return 0;
}

void fig_recordmemory(int line) { comerr_set(-201, nullptr, line); }

// Makes a plain Cfigcom whatever the object's real class, since the template goes by the static
// type; a derived class must override this to be copied as itself.
Cfigcom* Cfigcom::Clone() const { return fig_clone(*this); }

// Resets look, name and members but keeps kind, layer, link and show mode. ClearMembers is
// virtual, so a derived class can drop its own contents at the same time.
void Cfigcom::Clear() {
    com_strfree(name);
    name = nullptr;
    // The whole line kind, dash lengths too: a pattern read or set afterwards starts anew.
    pen.lineKind.Reset();
    pen.colour.SetBlack();
    pen.width = 0.0;
    pen.visible = 1;
    fill.kind = 0;
    fill.colour.SetWhite();
    selected = 0;
    join.Reset();
    ClearMembers();
    layerIds.RemoveAll();
}

int Cfigcom::ToPath(Cfigregline*, Cwdtattr*, int, int) const { return NotAvailable("ToPath"); }

int Cfigcom::ToPathWithStyle(Cfigregline*, Cwdtattr*, int, int) const { return NotAvailable("ToPathWithStyle"); }

void Cfigcom::ClearMembers() {
    if (members == nullptr) return;
    delete members;
    members = nullptr;
}

int Cfigcom::AddMemberAt(Cfigcom* shape, int where) {
    if (shape == nullptr) {
        comerr_set(-200, nullptr, __LINE__);
        comerr_addstr("Parameter", "shape");
        return -200;
    }
    // The list is made with the first member, so a null members means there are none. It is
    // created as owner, so deleting it in ClearMembers deletes the shapes.
    if (members == nullptr) {
        members = new (std::nothrow) Cfigcininfo(1);
        if (members == nullptr) {
            comerr_set(-201, nullptr, __LINE__);
            return -201;
        }
    }
    int error = 0;
    if (where == Ccininfo::kHead) members->AddHead(shape->kind, shape, &error);
    else members->AddTail(shape->kind, shape, &error);
    return error;
}

int Cfigcom::AddMember(Cfigcom* shape) { return AddMemberAt(shape, Ccininfo::kTail); }

int Cfigcom::AddMemberFirst(Cfigcom* shape) { return AddMemberAt(shape, Ccininfo::kHead); }

int Cfigcom::ListFiles(std::FILE*, void*) { return 0; }

int Cfigcom::SnapToGrid(const Cfiggrid*, int) { return 0; }

int Cfigcom::WritePositional(std::FILE*, Cfigwopt*) { return NotAvailable("WritePositional"); }

int Cfigcom::ReadPositional(Cfigiodfile*, Cfigropt*) { return NotAvailable("ReadPositional"); }

int Cfigcom::ExpandFields(const Cfigwopt*) { return 0; }

int Cfigcom::HitTest(const Cwbpos&, double, Cfighitresult*) const { return 0; }

void Cfigcom::Rotate(double, double, double) {}

void Cfigcom::GreyColours(int levels) {
    if (kind == kFigNull) return;
    if (levels == 16) {
        pen.colour.ToGrey16();
        fill.colour.ToGrey16();
        if (fill.pattern != nullptr) fill.pattern->ConvertTo4Bit(0, 1);
    } else {
        pen.colour.ToGrey256();
        fill.colour.ToGrey256();
        if (fill.pattern != nullptr) fill.pattern->ConvertTo8Bit(0, 1);
    }
}

void Cfigcom::ToGrey16() { GreyColours(16); }

void Cfigcom::ToGrey256() { GreyColours(256); }

const char* Cfigcom::SetName(const char* text) {
    // The shape's own name passed back in is changed in place: the path below frees the old name
    // first and would then copy freed memory.
    if (text == name && text != nullptr) {
        for (char* p = name; *p != '\0'; ++p)
            if (*p == ' ') *p = '_';
        return name;
    }
    com_strfree(name);
    name = nullptr;
    // The old name is already gone here, so an empty text leaves the shape unnamed. A failed copy
    // returns null as well.
    if (com_isempty(text)) return nullptr;
    name = com_strdup(text);
    if (name == nullptr) return nullptr;
    for (char* p = name; *p != '\0'; ++p)
        if (*p == ' ') *p = '_';
    return name;
}

void Cfigcom::GetBoundsRect(Cwbrect* out) const {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    GetBounds(&x1, &y1, &x2, &y2);
    out->Set(x1, y1, x2 - x1, y2 - y1);
}

namespace {

// The engine numbers line kinds differently: model kind 3 is its 1, and 4 is its 3. Unlisted kinds
// become 0, while -2 passes unchanged.
int EngineLineKind(int k) {
    switch (k) {
    case 2: return 2;
    case 3: return 1;
    case 4: return 3;
    case 5: return 4;
    case -2: return -2;
    default: return 0;
    }
}

}  // namespace

void Cfigcom::MakeAttributes(Cwdcomattr* a, const Cdrawopt* options) const {
    a->lineKind = EngineLineKind(pen.lineKind.kind);
    // Cleared first, since attributes filled before may still hold another shape's dashes.
    a->dashPattern.RemoveAll();
    if (pen.lineKind.IsUserPattern()) {
        for (int i = 0; i < pen.lineKind.GetCount(); ++i) a->dashPattern.Add(pen.lineKind.GetDash(i));
        a->simpleStyle = EngineLineKind(pen.lineKind.baseKind);
    }
    a->penColour[0] = pen.colour.red;
    a->penColour[1] = pen.colour.green;
    a->penColour[2] = pen.colour.blue;
    a->penWidth = pen.width;
    a->penVisible = pen.visible;
    a->fillKind = fill.kind;
    // This is the unscaled bitmap; SetPatternBitmap replaces it, so calling that one first would
    // lose the scaled result.
    a->patternBitmap = fill.pattern;
    a->fillColour[0] = fill.colour.red;
    a->fillColour[1] = fill.colour.green;
    a->fillColour[2] = fill.colour.blue;
    a->join = join.join;
    a->miterLimit = join.miterLimit;
    a->endCap = join.cap;
    if (options != nullptr) {
        a->rop2 = options->rop2;
        a->widthMode = options->lineWidthMode;
        a->penMode = options->penMode;
        a->patternScaled = options->patternScaled;
        a->reserved = options->printing;
    } else {
        a->rop2 = 13;
        a->widthMode = 1;
        a->penMode = 88;
    }
}

int Cfigcom::SetPatternBitmap(const Cdrawopt* options, Cwdcomattr* attributes) const {
    if (fill.pattern == nullptr || attributes == nullptr) return 0;
    const int devicePattern = options != nullptr ? options->devicePattern : 0;
    const double sx = options != nullptr && options->dimension != nullptr ? options->dimension->scaleX : 1.0;
    const double sy = options != nullptr && options->dimension != nullptr ? options->dimension->scaleY : 1.0;
    const int smoothing = options != nullptr ? options->smoothing : 0;
    // The result belongs to the pattern and may be refilled by a later call with other scales, so
    // the attributes must be used before that.
    attributes->patternBitmap = fill.pattern->GetScaled(devicePattern, sx, sy, smoothing);
    // With devicePattern set the dimension's scale is already in the bitmap: a pattern scale of
    // 0.5 and a dimension scale of 4 make a copy at 2.
    if (devicePattern) attributes->patternScaled = 0;
    return 0;
}

// ---- Shape list ----

Cfigcininfo::~Cfigcininfo() { Cfigcininfo::Clear(); }

void Cfigcininfo::Clear() {
    while (GetFirst() != nullptr) {
        // The node is unlinked before the shape is deleted, so the list does not point at a dead
        // shape. Without ownership the shapes live on and their holder must delete them.
        auto* shape = static_cast<Cfigcom*>(RemoveNode(GetFirst()));
        if (m_owns) delete shape;
    }
    RemoveAll();
    pageOption = 1;
}

int Cfigcininfo::WritePositional(std::FILE*, Cfigwopt*) { return NotAvailableOp("WritePositional"); }

int Cfigcininfo::ReadPositional(Cfigiodfile*, Cfigropt*) { return NotAvailableOp("ReadPositional"); }

template <typename Op>
int Cfigcininfo::ForAll(Cfigcininfo* target, Op op) {
    // With a target, op changes the clones and this list is untouched. The target must be another
    // list: clones appended to the list being walked would be visited and cloned in turn. The
    // result is 0 even when clones were left out.
    for (Ccindata* n = GetFirst(); n != nullptr; n = n->GetNext()) {
        Cfigcom* shape = ShapeOf(n);
        if (shape == nullptr) continue;
        if (target == nullptr) {
            op(shape);
            continue;
        }
        // A clone that cannot be made is left out; the memory error is recorded.
        Cfigcom* copy = shape->Clone();
        if (copy == nullptr) continue;
        op(copy);
        if (target->AddTail(copy->kind, copy) == nullptr) delete copy;
    }
    return 0;
}

int Cfigcininfo::RotateAll(double angle, double centreX, double centreY, Cfigcininfo* target) {
    return ForAll(target, [&](Cfigcom* s) { s->Rotate(angle, centreX, centreY); });
}

int Cfigcininfo::Grey16All(Cfigcininfo* target) {
    return ForAll(target, [](Cfigcom* s) { s->ToGrey16(); });
}

int Cfigcininfo::Grey256All(Cfigcininfo* target) {
    return ForAll(target, [](Cfigcom* s) { s->ToGrey256(); });
}

int Cfigcininfo::CopyFrom(const Cfigcininfo& other) {
    if (&other == this) return 0;
    // The old shapes go before copying starts, so after -201 the list holds just the clones made
    // so far, with pageOption at 1.
    Clear();
    for (Ccindata* n = other.GetFirst(); n != nullptr; n = n->GetNext()) {
        const Cfigcom* shape = other.ShapeOf(n);
        if (shape == nullptr) continue;
        Cfigcom* copy = shape->Clone();
        if (copy == nullptr) return -201;
        if (AddTail(shape->kind, copy) == nullptr) {
            delete copy;
            return -201;
        }
    }
    pageOption = other.pageOption;
    return 0;
}

int Cfigcininfo::ListFiles(std::FILE* output, void* names) {
    for (Ccindata* n = GetFirst(); n != nullptr; n = n->GetNext())
        if (Cfigcom* shape = ShapeOf(n)) shape->ListFiles(output, names);
    return 0;
}

int Cfigcininfo::RemoveShape(const Cfigcom* shape) {
    Ccindata* node = FindNode(shape);
    if (node == nullptr) return 0;
    RemoveNode(node);
    return 1;
}

// ---- Placeholder ----

Cfignull::~Cfignull() {
    // Needed here as well as in ClearMembers, since the base destructor no longer reaches this
    // class's override.
    delete payload;
    payload = nullptr;
}

// Nothing of the source is copied.
Cfigcom* Cfignull::Clone() const {
    auto* copy = new (std::nothrow) Cfignull;
    if (copy == nullptr) fig_recordmemory(__LINE__);
    return copy;
}

// Succeeds without writing anything, where the base would record -200.
int Cfignull::WritePositional(std::FILE*, Cfigwopt*) { return 0; }

void Cfignull::ClearMembers() {
    delete payload;
    payload = nullptr;
    Cfigcom::ClearMembers();
}
