/*
 * Copies and transforms two box shapes, leaving the box part to the base class and adding what
 * each holds itself. The base copy comes before the own data, and its negative result ends the
 * copy; own data goes only to a target of the same class. The shading paint passes moves, scalings
 * and rotations on to its member shapes, so they keep their place relative to the box.
 */
#include "cad/pdfimport/figure/figole.h"


int Cfigole::CopyTo(Cfigcom* target, const Cfigcopytoopt* options) const {
    const int result = Cfigbox::CopyTo(target, options);
    if (result < 0) return result;
    if (auto* ole = dynamic_cast<Cfigole*>(target); ole != nullptr && ole != this) {
        ole->objectNumber = objectNumber;
        ole->lockSize = lockSize;
    }
    return 0;
}

Cfigcom* Cfigole::Clone() const { return fig_clone(*this); }

void Cfigshadingpaint::Move(double dx, double dy) {
    Cfigbox::Move(dx, dy);
    // Nodes without a shape and shapes of kind kFigNull are passed over.
    for (Ccindata* n = paintMembers.GetFirst(); n != nullptr; n = n->GetNext())
        if (Cfigcom* s = paintMembers.ShapeOf(n); s != nullptr && s->kind != kFigNull) s->Move(dx, dy);
}

void Cfigshadingpaint::Scale(double ox, double oy, double fx, double fy, int flag) {
    Cfigbox::Scale(ox, oy, fx, fy, flag);
    for (Ccindata* n = paintMembers.GetFirst(); n != nullptr; n = n->GetNext())
        if (Cfigcom* s = paintMembers.ShapeOf(n); s != nullptr && s->kind != kFigNull) s->Scale(ox, oy, fx, fy, flag);
}

void Cfigshadingpaint::Rotate(double angle, double cx, double cy) {
    Cfigbox::Rotate(angle, cx, cy);
    paintMembers.RotateAll(angle, cx, cy, nullptr);
}

int Cfigshadingpaint::CopyTo(Cfigcom* target, const Cfigcopytoopt* options) const {
    auto* paint = dynamic_cast<Cfigshadingpaint*>(target);
    // A copy onto itself must leave here, since the Clear below would empty the very list that is
    // to be copied.
    if (paint == nullptr || paint == this) return Cfigbox::CopyTo(target, options);
    paint->Clear();
    const int result = Cfigbox::CopyTo(paint, options);
    if (result < 0) return result;
    return paint->paintMembers.CopyFrom(paintMembers);
}

Cfigcom* Cfigshadingpaint::Clone() const {
    const Cfigcopytoopt defaults;
    return fig_clone(*this, &defaults);
}

void Cfigshadingpaint::Clear() {
    Cfigcom::Clear();
    paintMembers.Clear();
}
