// The graphics state of the content interpreter. It is a text shape itself: pen, fill,
// join, layer ids and text attributes are held in the fields every shape carries, so that
// a new shape takes the current attributes by a copy. The PDF-only values follow.
#pragma once

#include "cad/pdfimport/common/tables.h"
#include "cad/pdfimport/common/wbvalues.h"
#include "cad/pdfimport/figure/figtext.h"
#include "cad/pdfimport/pdf/pdfmatrix.h"

class Cpdfcscom;
class Cpdffntcom;
class Cpdfshadepattern;

class Cpdfgstate : public Cfigtcom {
public:
    Cpdfgstate();
    ~Cpdfgstate() override = default;

    // Every value to its start: black pen of width 1, miter join, butt cap, miter limit
    // 10, solid black fill, RGB colour spaces, identity matrix, no container.
    void Reset();
    // The PDF values and the shape attributes into the target; the shading pattern
    // (the further colour reference) stays the target's own. A null target: nothing.
    using Cfigtcom::CopyTo;
    void CopyTo(Cpdfgstate* target) const;
    // Fully transparent fill or stroke switch the shape's fill or pen off.
    void ApplyTransparency(Cfigcom* figure) const;

    Cpdfmatrix ctm;
    // The clip or transparency shape whose members receive new shapes; not owned.
    Cfigcom* container = nullptr;
    int renderMode = 0;
    int fillSpaceKind = 1;
    Cpdfcscom* fillSpace = nullptr;
    // The shading pattern named by scn, filled by the fill operators; not owned.
    Cpdfshadepattern* shadingPattern = nullptr;
    int strokeSpaceKind = 1;
    Cpdfcscom* strokeSpace = nullptr;
    void* strokeReference = nullptr;
    double charSpacing = 0.0;
    double wordSpacing = 0.0;
    // Negated unless the font size was given negative.
    double leading = 0.0;
    double rise = 0.0;
    int textExtra = 0;
    // The font of Tf, owned by the page converter's font index.
    Cpdffntcom* font = nullptr;
    // Where new transparency shapes go, chosen once per container; not owned.
    Ccininfo* transparencyTarget = nullptr;
    // The d operator's lengths in user units.
    Ccomdoubletbl dash;
    double userLineWidth = 1.0;
    // The current point when the state was saved by q.
    Cwbpos savedPoint;
    int fillOff = 0;
    int strokeOff = 0;
};
