// Colour operators: every colour becomes RGB with components 0 to 255 when it is set;
// the fill colour is also the text colour.
#include <cstring>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/pdf/pdfcolor.h"
#include "cad/pdfimport/pipeline/opcnv.h"
#include "cad/pdfimport/pipeline/pdftofig.h"

namespace {

// Turns the colour and colour-space operators into changes of m_gstate. The handlers first call
// CheckArgs, then pass the operands to a setter with fill 1 or 0, which selects the fill or the
// stroke members. The space set earlier decides how later operands are read: a resource space
// converts through its own ToRgb, while a device space has a null pointer and is told apart by its
// kind (1 RGB, 2 gray, 6 CMYK). The resulting RGB is stored by SetFill or SetStroke. Errors come
// back as negative codes.
int Fail(int code, int line) {
    comerr_set(code, nullptr, line);
    return code;
}

// v × 255 truncated, held to 0..255: a colour component out of range (1.2 g) must not
// give values the figure model cannot store as a colour.
int Component(double v) {
    // The cast drops the fraction: 0.5 gives 127, 1.2 gives 306 and is held to 255, and -0.1 gives
    // -25 and becomes 0.
    const int c = static_cast<int>(v * 255);
    return c < 0 ? 0 : (c > 255 ? 255 : c);
}

void SetFill(Cpdfgstate& s, int red, int green, int blue) {
    // -2 goes with a plain RGB fill. SetColourInSpace writes -1 here when a space cannot convert
    // its operands, so the next colour that succeeds has to put -2 back.
    s.fill.kind = -2;
    s.fill.colour.red = red;
    s.fill.colour.green = green;
    s.fill.colour.blue = blue;
    s.textColour.Copy(s.fill.colour);
}

void SetStroke(Cpdfgstate& s, int red, int green, int blue) {
    s.pen.colour.red = red;
    s.pen.colour.green = green;
    s.pen.colour.blue = blue;
}

}  // namespace

int Coperatorcnv::SetDeviceGray(Cmemtbl* o, int fill) {
    // A device colour also changes the current space: a null space with kind 2 makes a later
    // SetColourInSpace come back here. This is done before the operand count is checked, so the
    // space changes even when -11 is returned and the colour stays as it was.
    if (fill) {
        m_gstate.fillSpaceKind = 2;
        m_gstate.fillSpace = nullptr;
        m_gstate.shadingPattern = nullptr;
    } else {
        m_gstate.strokeSpaceKind = 2;
        m_gstate.strokeSpace = nullptr;
    }
    if (o->GetCount() != 1) return Fail(-11, __LINE__);
    double v = 0;
    GetNumber(o, 0, &v);
    const int d = Component(v);
    if (fill) SetFill(m_gstate, d, d, d);
    else SetStroke(m_gstate, d, d, d);
    return 0;
}

int Coperatorcnv::SetDeviceRgb(Cmemtbl* o, int fill) {
    if (fill) {
        m_gstate.fillSpaceKind = 1;
        m_gstate.fillSpace = nullptr;
        m_gstate.shadingPattern = nullptr;
    } else {
        m_gstate.strokeSpaceKind = 1;
        m_gstate.strokeSpace = nullptr;
    }
    if (o->GetCount() != 3) return Fail(-11, __LINE__);
    double v[3];
    for (int i = 0; i < 3; ++i) GetNumber(o, i, &v[i]);
    if (fill) SetFill(m_gstate, Component(v[0]), Component(v[1]), Component(v[2]));
    else SetStroke(m_gstate, Component(v[0]), Component(v[1]), Component(v[2]));
    return 0;
}

int Coperatorcnv::SetDeviceCmyk(Cmemtbl* o, int fill) {
    if (fill) {
        m_gstate.fillSpaceKind = 6;
        m_gstate.fillSpace = nullptr;
        m_gstate.shadingPattern = nullptr;
    } else {
        m_gstate.strokeSpaceKind = 6;
        m_gstate.strokeSpace = nullptr;
    }
    if (o->GetCount() != 4) return Fail(-11, __LINE__);
    double v[4];
    for (int i = 0; i < 4; ++i) GetNumber(o, i, &v[i]);
    // Black is shared by the three calls, which pair cyan with red, magenta with green and yellow
    // with blue.
    const int k = static_cast<int>(v[3] * 255);
    const int red = CmykToRgbComponent(static_cast<int>(v[0] * 255), k);
    const int green = CmykToRgbComponent(static_cast<int>(v[1] * 255), k);
    const int blue = CmykToRgbComponent(static_cast<int>(v[2] * 255), k);
    if (fill) SetFill(m_gstate, red, green, blue);
    else SetStroke(m_gstate, red, green, blue);
    return 0;
}

// The handlers differ only in the setter and the fill flag. A CheckArgs error returns before any
// state is touched; after that the state is marked changed even if the setter then fails.
#define COLOUR_HANDLER(name, body, fill)                                        \
    int Coperatorcnv::name(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r) {      \
        if (int e = CheckArgs(o, t, r, -1, __LINE__); e < 0) return e;         \
        MarkStateChanged();                                                     \
        return body(o, fill);                                                   \
    }

COLOUR_HANDLER(op_setgray_fill, SetDeviceGray, 1)
COLOUR_HANDLER(op_setgray_stroke, SetDeviceGray, 0)
COLOUR_HANDLER(op_setrgbcolor_fill, SetDeviceRgb, 1)
COLOUR_HANDLER(op_setrgbcolor_stroke, SetDeviceRgb, 0)
COLOUR_HANDLER(op_setcmykcolor_fill, SetDeviceCmyk, 1)
COLOUR_HANDLER(op_setcmykcolor_stroke, SetDeviceCmyk, 0)
COLOUR_HANDLER(op_setcolor_fill, SetColourInSpace, 1)
COLOUR_HANDLER(op_setcolor_stroke, SetColourInSpace, 0)
COLOUR_HANDLER(op_setcolorn_stroke, SetColourInSpace, 0)

#undef COLOUR_HANDLER

int Coperatorcnv::SetColourSpace(Cmemtbl* o, int fill) {
    // The pointer is cleared before the lookup, so that after a name that is not found no operands
    // are converted by the earlier space object.
    if (fill) {
        m_gstate.fillSpace = nullptr;
        m_gstate.shadingPattern = nullptr;
    } else {
        m_gstate.strokeSpace = nullptr;
    }
    if (o->GetCount() != 1) return Fail(-11, __LINE__);
    const char* name = o->Get(0, nullptr, nullptr);
    int kind = 0;
    Cpdfcscom* space = nullptr;
    // Device names need no object: space stays null and the kind alone picks the setter later. For
    // other names m_gstate keeps the very pointer FindResource returns, so the resource must
    // outlive its use as the current space.
    if (std::strcmp(name, "/DeviceRGB") == 0) kind = 1;
    else if (std::strcmp(name, "/DeviceGray") == 0) kind = 2;
    else if (std::strcmp(name, "/DeviceCMYK") == 0) kind = 6;
    else if (std::strcmp(name, "/Pattern") == 0) kind = 5;
    else {
        space = static_cast<Cpdfcscom*>(m_cnv->FindResource(m_cnv->ColourSpaces(), name));
        if (space == nullptr) {
            if (fill) return -23;
            comerr_set(-23, nullptr, __LINE__);
            comerr_addstr("ColorSpace", name);
            return -23;
        }
        kind = space->m_kind;
    }
    if (fill) {
        m_gstate.fillSpaceKind = kind;
        m_gstate.fillSpace = space;
    } else {
        m_gstate.strokeSpaceKind = kind;
        m_gstate.strokeSpace = space;
    }
    MarkStateChanged();
    return 0;
}

int Coperatorcnv::op_setcolorspace_fill(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r) {
    if (int e = CheckArgs(o, t, r, -1, __LINE__); e < 0) return e;
    return SetColourSpace(o, 1);
}

int Coperatorcnv::op_setcolorspace_stroke(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r) {
    if (int e = CheckArgs(o, t, r, -1, __LINE__); e < 0) return e;
    return SetColourSpace(o, 0);
}

// Reads the operands by the current space. With a null space the kind selects a device setter;
// kind 5 (pattern) has none, so plain numbers then return 0 and leave the colour alone.
int Coperatorcnv::SetColourInSpace(Cmemtbl* o, int fill) {
    Cpdfcscom* space = fill ? m_gstate.fillSpace : m_gstate.strokeSpace;
    if (space == nullptr) {
        switch (fill ? m_gstate.fillSpaceKind : m_gstate.strokeSpaceKind) {
            case 1: return SetDeviceRgb(o, fill);
            case 2: return SetDeviceGray(o, fill);
            case 6: return SetDeviceCmyk(o, fill);
            default: return 0;
        }
    }
    // Operands after the fourth are ignored and absent ones stay 0, so a single operand 0.3
    // reaches ToRgb as (0.3, 0, 0, 0).
    double v[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4 && i < o->GetCount(); ++i)
        if (int e = GetNumber(o, i, &v[i]); e < 0) return e;
    Cpdfrgb rgb;
    const int e = space->ToRgb(&rgb, v[0], v[1], v[2], v[3]);
    if (e < 0) {
        // Only the kind changes: the earlier RGB values remain in fill.colour and textColour.
        if (fill) m_gstate.fill.kind = -1;
        return e;
    }
    // ToRgb gives values already on the 0 to 255 scale, so Component, which multiplies by 255,
    // would be wrong here.
    auto clamp = [](int c) { return c < 0 ? 0 : (c > 255 ? 255 : c); };
    if (fill) SetFill(m_gstate, clamp(rgb.red), clamp(rgb.green), clamp(rgb.blue));
    else SetStroke(m_gstate, clamp(rgb.red), clamp(rgb.green), clamp(rgb.blue));
    return 0;
}

// A name as the last operand selects a pattern, as in "/P1" or "0.2 0.4 0.1 /P1"; numbers alone
// are a colour in the current space. With no operands last stays null and SetColourInSpace
// decides.
int Coperatorcnv::op_setcolorn_fill(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r) {
    if (int e = CheckArgs(o, t, r, -1, __LINE__); e < 0) return e;
    MarkStateChanged();
    const int n = o->GetCount();
    const char* last = n > 0 ? o->Get(n - 1, nullptr, nullptr) : nullptr;
    if (last != nullptr && last[0] == '/') return SetPatternColour(o);
    return SetColourInSpace(o, 1);
}
