#include "cad/pdfimport/figure/figpen.h"

#include <new>

#include "cad/pdfimport/figure/figbmp.h"

int Cfiglkind::IsEqual(const Ccomdoubletbl& other) const {
    const auto* o = dynamic_cast<const Cfiglkind*>(&other);
    if (o == nullptr) return 0;
    const int a = kind == 1 ? 0 : kind;
    const int b = o->kind == 1 ? 0 : o->kind;
    if (a != b || baseKind != o->baseKind) return 0;
    return Ccomdoubletbl::IsEqual(other);
}

int Cfiglkind::Copy(const Cfiglkind& source) {
    if (&source == this) return 0;
    kind = source.kind;
    baseKind = source.baseKind;
    return CopyFrom(source) < 0 ? -201 : 0;
}

int Cfiglkind::AddDash(double length) {
    kind = -2;
    return Add(length > 0.0 ? length : 1.0);
}

double Cfiglkind::GetDash(int i) const {
    double v = 0.0;
    if (GetAt(i, &v) < 0 || v <= 0.0) return 1.0;
    return v;
}

void Cfigpen::Reset(int keepKindAndColour) {
    width = 0.0;
    visible = 1;
    if (!keepKindAndColour) {
        lineKind.ResetKind();
        colour.Reset();
    }
}

int Cfigpen::Copy(const Cfigpen& source) {
    if (&source == this) return 0;
    visible = source.visible;
    lineKind.Copy(source.lineKind);
    width = source.width;
    colour.Copy(source.colour);
    return 0;
}

Cfigfill::~Cfigfill() { delete pattern; }

void Cfigfill::SetPattern(Cfigbmp* bitmap) {
    if (bitmap == pattern) return;
    delete pattern;
    pattern = bitmap;
}

int Cfigfill::Copy(const Cfigfill& source) {
    if (&source == this) return 0;
    kind = source.kind;
    colour.Copy(source.colour);
    if (source.kind == -3 && source.pattern != nullptr) {
        if (pattern != nullptr) pattern->Free();
        else pattern = new (std::nothrow) Cfigbmp;
        // A failed pattern copy leaves the fill without pixels; the copy itself succeeds.
        if (pattern != nullptr) pattern->CopyFrom(source.pattern);
    } else {
        SetPattern(nullptr);
    }
    return 0;
}

int Cfigjoin::Copy(const Cfigjoin* source) {
    if (source == nullptr || source == this) return 0;
    join = source->join;
    miterLimit = source->miterLimit;
    cap = source->cap;
    return 0;
}
