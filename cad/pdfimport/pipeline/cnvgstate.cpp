/*
 * Gives the graphics state its start values, copies it into another state and applies its
 * transparency switches to a shape. The constructor goes through Reset, so a new state and a reset
 * one start alike. The base class clears and copies the attributes shared with shapes, while the
 * PDF values are handled one by one here.
 */
#include "cad/pdfimport/pipeline/cnvgstate.h"

Cpdfgstate::Cpdfgstate() { Reset(); }

void Cpdfgstate::Reset() {
    // The base clear comes first so that the values below replace what it sets.
    Cfigtcom::Clear();
    pen.width = 1.0;
    pen.visible = 1;
    pen.colour.SetBlack();
    pen.lineKind.Reset();
    fill.kind = -2;
    fill.colour.SetBlack();
    fill.SetPattern(nullptr);
    textColour.SetBlack();
    join.join = 2;
    join.cap = 3;
    join.miterLimit = 10.0;
    height = 12.0;
    widthRatio = 1.0;
    direction = 0;
    layerIds.RemoveAll();
    ctm.SetIdentity();
    container = nullptr;
    renderMode = 0;
    fillSpaceKind = strokeSpaceKind = 1;
    fillSpace = strokeSpace = nullptr;
    shadingPattern = nullptr;
    strokeReference = nullptr;
    charSpacing = wordSpacing = leading = rise = 0.0;
    textExtra = 0;
    font = nullptr;
    transparencyTarget = nullptr;
    dash.RemoveAll();
    userLineWidth = 1.0;
    savedPoint.Set(0.0, 0.0);
    fillOff = strokeOff = 0;
}

// Pointers such as font and container are copied as they are, so both states then refer to the
// same objects. The strokeReference stays the target's own too.
void Cpdfgstate::CopyTo(Cpdfgstate* target) const {
    if (target == nullptr || target == this) return;
    target->container = container;
    target->fillSpace = fillSpace;
    target->fillSpaceKind = fillSpaceKind;
    target->strokeSpace = strokeSpace;
    target->strokeSpaceKind = strokeSpaceKind;
    target->charSpacing = charSpacing;
    target->wordSpacing = wordSpacing;
    target->leading = leading;
    target->rise = rise;
    target->textExtra = textExtra;
    target->font = font;
    target->renderMode = renderMode;
    ctm.CopyTo(&target->ctm);
    target->transparencyTarget = transparencyTarget;
    target->dash.CopyFrom(dash);
    target->userLineWidth = userLineWidth;
    target->savedPoint = savedPoint;
    target->fillOff = fillOff;
    target->strokeOff = strokeOff;
    Cfigtcom::CopyTo(target, nullptr);
}

void Cpdfgstate::ApplyTransparency(Cfigcom* figure) const {
    if (figure == nullptr) return;
    if (fillOff) figure->fill.kind = -1;
    if (strokeOff) figure->pen.visible = 0;
}
