// The text operators: text objects, the text state and text positioning, and the
// string operators, which hand their strings to the text output. Positions are kept in
// text space; the text output places them through the text-to-figure matrix.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/figure/figregion.h"
#include "cad/pdfimport/pipeline/opcnv.h"
#include "cad/pdfimport/pipeline/pdftofig.h"

namespace {

// Records the error under the caller's line and returns the same code, so that an operator can
// stop in one statement.
int Fail(int code, int line) {
    comerr_set(code, nullptr, line);
    return code;
}

// String operands keep their opening delimiter, "(" for literal and "<" for hexadecimal strings.
// That is how TJ tells them from numbers.
bool IsStringOperand(const char* text) { return text != nullptr && (text[0] == '(' || text[0] == '<'); }

}  // namespace

// Derives scale, angle, skew, glyph size and the measuring fonts from the text state and the
// matrices. It has to run after a change to any of these, or strings would be measured with old
// values.
int Coperatorcnv::UpdateTextMeasures() {
    double sx = 1, sy = 1, angle = 0;
    int flag = 0;
    const int vertical = m_gstate.direction == 1 ? 1 : 0;
    GetTextTransform(&sx, &sy, &angle, &flag, vertical);
    // Written as a negated comparison so that NaN is caught along with zero and negative scales.
    // sy is a divisor below.
    if (!(sx > 1e-12)) sx = 1e-12;
    if (!(sy > 1e-12)) sy = 1e-12;
    m_textscalex = sx;
    m_textscaley = sy;
    m_textangle = angle;
    m_textskew = flag;
    Cwdtattr& a = m_textattributes;
    // A skewed text matrix is shown as italic even when the font itself is upright.
    a.SetItalic(m_gstate.IsItalic() || flag);
    // Width relative to height: sx 2, sy 1 and a horizontal scale of 50 percent give 2 / 1 * 0.5 =
    // 1.
    const double r = sx / sy * m_gstate.widthRatio;
    m_dimension.scaleX = m_dimension.scaleY = 2 * r;
    if (!vertical) {
        a.height = m_gstate.height * sy;
        a.widthRatio = r;
    } else {
        // For vertical text the ratio goes into the height and its inverse into the width, so the
        // width stays put: height 10 with r 0.5 becomes height 5 with ratio 2, still 10 wide. A
        // ratio of 0 falls back to 1.
        a.height = m_gstate.height * sy * r;
        a.widthRatio = r != 0 ? 1 / r : 1;
    }
    const double pitch = m_gstate.charSpacing * sy;
    a.singlePitch = a.doublePitch = pitch;
    // Fonts and advances measured under the old values are dropped first. The flag is set again
    // only after BuildLogFonts succeeds, so a failure leaves nothing stale marked as valid.
    m_measurelogfontsvalid = 0;
    for (Cclassadvances& kept : m_classadvances) kept.advances = nullptr;
    // Before a font is chosen there is no face to build from, which is not an error: BT may come
    // before Tf.
    if (a.singleByte.face[0] != '\0') {
        if (const int e = a.BuildLogFonts(m_measurelogfonts, &m_drawer); e < 0) return e;
        m_measurelogfontsvalid = 1;
    }
    return 0;
}

// Copies face, weight, slant and direction from the state into the attributes. It leaves the
// measuring fonts invalid, so UpdateTextMeasures has to follow.
void Coperatorcnv::UpdateTextAttributesFromFont() {
    Cwdtattr& a = m_textattributes;
    // The face cut to fit, as a formatted copy would cut it (every restore of the state
    // copies it three times).
    const std::size_t n = strnlen(m_gstate.doubleByteFace, sizeof a.singleByte.face - 1);
    for (Cwdtattr::FaceRequest* request : {&a.singleByte, &a.doubleByte, &a.halfWidth}) {
        // The cut length comes from the single-byte face alone; equal sizes make it fit all three,
        // with room for the final zero.
        static_assert(sizeof request->face == sizeof a.singleByte.face);
        std::memcpy(request->face, m_gstate.doubleByteFace, n);
        request->face[n] = '\0';
    }
    a.SetBold(m_gstate.IsBold());
    a.SetItalic(m_gstate.IsItalic() || m_textskew);
    // Widths are measured glyph by glyph: the text output compares them with the PDF's.
    a.proportional = 1;
    a.fontList = &m_measurefonts;
    // A cache that has already been set is kept; the converter's own one only fills the gap.
    if (a.fontCache == nullptr) a.fontCache = &m_owncache;
    a.direction = m_gstate.direction == 1 ? 1 : 0;
    m_measurelogfontsvalid = 0;
}

// The faces must be in place first, because the measures build their fonts from them.
int Coperatorcnv::RestoreTextState() {
    UpdateTextAttributesFromFont();
    return UpdateTextMeasures();
}

// Adjustments are thousandths of the font size and are subtracted: -250 at size 12 and ratio 1
// moves x forward by 3. Vertical text moves along y, where the horizontal scale plays no part.
void Coperatorcnv::ApplyTextAdjustment(double adjustment) {
    if (m_gstate.direction == 1)
        m_textpoint.y -= adjustment * m_gstate.height / 1000;
    else
        m_textpoint.x -= adjustment * m_gstate.height * m_gstate.widthRatio / 1000;
}

// Resets the matrix and both points, while font, spacing and leading in m_gstate carry over from
// one text object to the next.
int Coperatorcnv::op_begintext(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r) {
    if (int e = CheckArgs(o, t, r, -1, __LINE__); e < 0) return e;
    MarkStateChanged();
    m_intext = 1;
    m_textmatrix.SetIdentity();
    m_textpoint.Set(0, 0);
    m_point.Set(0, 0);
    m_textclip.RemoveAll();
    m_textscalex = m_textscaley = 1;
    m_textangle = 0;
    m_textskew = 0;
    // The matrix is rebuilt from the identity set above before the measures are taken from it.
    UpdateTextMatrix();
    return UpdateTextMeasures();
}

int Coperatorcnv::op_endtext(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r) {
    if (int e = CheckArgs(o, t, r, -1, __LINE__); e < 0) return e;
    MarkStateChanged();
    m_intext = 0;
    // Text that added nothing to the clip leaves the clip as it was; clipping to an empty region
    // would hide all that follows. Otherwise the whole object's outlines are applied at once.
    if (m_textclip.GetCount() == 0) return 0;
    return Clip(0, t, 1);
}

int Coperatorcnv::op_setcharspacing(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r) {
    if (int e = CheckArgs(o, t, r, 1, __LINE__); e < 0) return e;
    MarkStateChanged();
    GetNumber(o, 0, &m_gstate.charSpacing);
    return UpdateTextMeasures();
}

int Coperatorcnv::op_setwordspacing(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r) {
    if (int e = CheckArgs(o, t, r, 1, __LINE__); e < 0) return e;
    MarkStateChanged();
    GetNumber(o, 0, &m_gstate.wordSpacing);
    return UpdateTextMeasures();
}

int Coperatorcnv::op_sethscale(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r) {
    if (int e = CheckArgs(o, t, r, 1, __LINE__); e < 0) return e;
    MarkStateChanged();
    double scale = 100;
    GetNumber(o, 0, &scale);
    // Tz gives a percentage: 80 becomes a ratio of 0.8.
    m_gstate.widthRatio = scale / 100;
    return UpdateTextMeasures();
}

int Coperatorcnv::op_setleading(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r) {
    if (int e = CheckArgs(o, t, r, 1, __LINE__); e < 0) return e;
    MarkStateChanged();
    double leading = 0;
    GetNumber(o, 0, &leading);
    // Leading is stored as the step that T* adds to y, so "14 TL" is kept as -14 and moves down
    // the page. A negative font size turns the sign over.
    m_gstate.leading = m_negativefontsize ? leading : -leading;
    return 0;
}

int Coperatorcnv::op_setfont(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r) {
    if (int e = CheckArgs(o, t, r, 2, __LINE__); e < 0) return e;
    MarkStateChanged();
    int error = 0;
    const char* name = o->Get(0, &error, nullptr);
    if (const int e = SelectFont(name); e < 0) return e;
    double size = 0;
    GetNumber(o, 1, &size);
    // The height holds the size without its sign; the flag keeps the sign for the operators that
    // move the text position.
    m_gstate.height = std::fabs(size);
    m_negativefontsize = size < 0 ? 1 : 0;
    UpdateTextMatrix();
    return UpdateTextMeasures();
}

int Coperatorcnv::op_setrendermode(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r) {
    if (int e = CheckArgs(o, t, r, 1, __LINE__); e < 0) return e;
    MarkStateChanged();
    double mode = 0;
    GetNumber(o, 0, &mode);
    m_gstate.renderMode = static_cast<int>(mode);
    return 0;
}

int Coperatorcnv::op_setrise(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r) {
    if (int e = CheckArgs(o, t, r, 1, __LINE__); e < 0) return e;
    MarkStateChanged();
    GetNumber(o, 0, &m_gstate.rise);
    return 0;
}

int Coperatorcnv::op_textmove(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r) {
    if (int e = CheckArgs(o, t, r, 2, __LINE__); e < 0) return e;
    MarkStateChanged();
    double tx = 0, ty = 0;
    GetNumber(o, 0, &tx);
    GetNumber(o, 1, &ty);
    if (m_negativefontsize) {
        tx = -tx;
        ty = -ty;
    }
    // Td counts from the start of the current line, not from the end of the text shown: two moves
    // of "0 -14" end at y -28. m_point is that start, and m_textpoint is where the next string
    // goes.
    m_point.Set(m_point.x + tx, m_point.y + ty);
    m_textpoint = m_point;
    return 0;
}

int Coperatorcnv::op_textmoveleading(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r) {
    if (const int e = op_textmove(o, t, r); e < 0) return e;
    double ty = 0;
    GetNumber(o, 1, &ty);
    // "0 -14 TD" stores -14, just as "14 TL" does. The operands can be read again because
    // op_textmove leaves them in the list.
    m_gstate.leading = m_negativefontsize ? -ty : ty;
    return 0;
}

int Coperatorcnv::op_settextmatrix(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r) {
    if (int e = CheckArgs(o, t, r, 6, __LINE__); e < 0) return e;
    MarkStateChanged();
    double v[6];
    for (int i = 0; i < 6; ++i) GetNumber(o, i, &v[i]);
    // Tm replaces the text matrix and does not multiply into it, so both points return to the
    // origin of the new one.
    m_textmatrix.Set(v);
    UpdateTextMatrix();
    m_textpoint.Set(0, 0);
    m_point.Set(0, 0);
    m_textscalex = m_textscaley = 1;
    m_textangle = 0;
    m_textskew = 0;
    return UpdateTextMeasures();
}

int Coperatorcnv::op_nextline(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r) {
    if (int e = CheckArgs(o, t, r, -1, __LINE__); e < 0) return e;
    MarkStateChanged();
    m_point.Set(m_point.x, m_point.y + m_gstate.leading);
    m_textpoint = m_point;
    return 0;
}

int Coperatorcnv::op_showtext(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r) {
    if (int e = CheckArgs(o, t, r, 1, __LINE__); e < 0) return e;
    int error = 0, length = 0;
    const char* text = o->Get(0, &error, &length);
    if (!IsStringOperand(text)) return Fail(-23, __LINE__);
    const int shown = textoutfunc(text, length, ShapeTarget(t), 0, 0);
    // A positive result, such as 1 for a string that placed nothing, counts as success.
    return shown < 0 ? shown : 0;
}

int Coperatorcnv::op_nextlineshow(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r) {
    if (int e = CheckArgs(o, t, r, 1, __LINE__); e < 0) return e;
    MarkStateChanged();
    m_point.Set(m_point.x, m_point.y + m_gstate.leading);
    m_textpoint = m_point;
    return op_showtext(o, t, r);
}

int Coperatorcnv::op_nextlineshowspaced(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r) {
    if (int e = CheckArgs(o, t, r, 3, __LINE__); e < 0) return e;
    MarkStateChanged();
    GetNumber(o, 0, &m_gstate.wordSpacing);
    GetNumber(o, 1, &m_gstate.charSpacing);
    // Both spacing numbers are removed, the second having moved to index 0, so that
    // op_nextlineshow finds the string as its single operand.
    o->RemoveAt(0);
    o->RemoveAt(0);
    if (const int e = UpdateTextMeasures(); e < 0) return e;
    return op_nextlineshow(o, t, r);
}

// Numbers are saved up in pending and handed over with the next string, so "-100 -50 (A)" places A
// with one adjustment of -150.
int Coperatorcnv::op_showtextarray(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r) {
    if (int e = CheckArgs(o, t, r, -1, __LINE__); e < 0) return e;
    Ccininfo* target = ShapeTarget(t);
    double pending = 0;
    for (int i = 0; i < o->GetCount(); ++i) {
        int error = 0, length = 0;
        const char* item = o->Get(i, &error, &length);
        if (item == nullptr || std::strcmp(item, "[") == 0 || std::strcmp(item, "]") == 0) continue;
        if (IsStringOperand(item)) {
            const int shown = textoutfunc(item, length, target, pending, 1);
            if (shown < 0) return shown;
            // A string that placed nothing leaves its adjustment to be made here.
            if (shown == 1 && pending != 0) ApplyTextAdjustment(pending);
            pending = 0;
            continue;
        }
        double adjustment = 0;
        GetNumber(o, i, &adjustment);
        pending += adjustment;
    }
    // Numbers after the last string still move the text point, for whichever operator shows text
    // next.
    if (pending != 0) ApplyTextAdjustment(pending);
    return 0;
}
