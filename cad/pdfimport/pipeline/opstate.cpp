// Graphics-state operators: the save stack, the matrix, line style in figure units, and
// the parameter dictionaries with their opacity, blend mode and soft masks, which become
// transparency shapes holding what is drawn under them.
#include <cmath>
#include <iterator>
#include <memory>
#include <new>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/figure/figs.h"
#include "cad/pdfimport/figure/figtransp.h"
#include "cad/pdfimport/pdf/pdfgstate.h"
#include "cad/pdfimport/pdf/pdfxobjform.h"
#include "cad/pdfimport/pipeline/opcnv.h"
#include "cad/pdfimport/pipeline/pdftofig.h"

namespace {

// Records the error with the line of the failed check and hands the code back, so a check can fail
// in one return statement. Callers test for a result below zero.
int Fail(int code, int line) {
    comerr_set(code, nullptr, line);
    return code;
}

}  // namespace

// Rebuilds the pen's width and dash in figure units from the user-space values in userLineWidth
// and dash. Those sources stay unscaled, so each change of matrix starts from the numbers the
// content stream gave and rounding does not pile up.
void Coperatorcnv::UpdatePenFromUser() {
    double dx = 0, dy = 0;
    FigureLengths(m_gstate.userLineWidth, &dx, &dy);
    // The pen has a single width, so when the axes scale differently the smaller length wins: 2
    // across and 6 up gives 2.
    m_gstate.pen.width = dx < dy ? dx : dy;
    Cfiglkind& lineKind = m_gstate.pen.lineKind;
    lineKind.Reset();
    for (int i = 0; i < m_gstate.dash.GetCount(); ++i) {
        FigureLengths(m_gstate.dash.GetValue(i, nullptr), &dx, &dy);
        // A user pattern: the kind follows from adding a length.
        lineKind.Add(dx);
        lineKind.kind = -2;
    }
    // With no dash lengths the line kind stays as Reset left it and takes no slot in the table.
    if (lineKind.GetCount() == 0) return;
    for (const Cfiglkind& known : m_dashkinds) {
        if (known.IsEqual(lineKind)) {
            lineKind.Copy(known);
            return;
        }
    }
    // The table of known patterns is a ring: after the last slot the index returns to 0 and the
    // oldest pattern is overwritten. One that was overwritten is stored again when it next turns
    // up.
    m_dashkinds[m_nextdashkind].Copy(lineKind);
    m_nextdashkind = (m_nextdashkind + 1) % static_cast<int>(std::size(m_dashkinds));
}

// Puts a copy of the current state at the head of m_stack and leaves m_gstate as it is. States
// that op_grestore has finished with are reused before a new one is allocated, since q and Q come
// in great numbers.
int Coperatorcnv::op_gsave(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r) {
    if (int e = CheckArgs(o, t, r, 0, __LINE__); e < 0) return e;
    MarkStateChanged();
    // A stream of q without Q must not take all memory.
    if (m_stack.GetCount() >= kMaxSavedStates) {
        comerr_set(-23, nullptr, __LINE__);
        comerr_addstr("q", "nested too deep");
        return -23;
    }
    std::unique_ptr<Cpdfgstate> saved;
    if (!m_sparestates.empty()) {
        saved = std::move(m_sparestates.back());
        m_sparestates.pop_back();
    } else {
        saved.reset(new (std::nothrow) Cpdfgstate);
        if (saved == nullptr) return Fail(-201, __LINE__);
    }
    m_gstate.CopyTo(saved.get());
    // The current point lives outside m_gstate, so it travels beside the copy and op_grestore
    // reads it back from there.
    saved->savedPoint = m_point;
    if (m_stack.AddHead(saved->kind, saved.get()) == nullptr) return -201;
    // Ownership is given up only after AddHead has succeeded; on the return above, the unique_ptr
    // still frees the state.
    saved.release();
    return 0;
}

// Takes the newest saved state back. A Q with no q before it fails with -11 and leaves the current
// state untouched.
int Coperatorcnv::op_grestore(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r) {
    if (int e = CheckArgs(o, t, r, 0, __LINE__); e < 0) return e;
    MarkStateChanged();
    Ccindata* head = m_stack.GetFirst();
    // The stack holds the states q saved and nothing else.
    auto* saved = head != nullptr ? static_cast<Cpdfgstate*>(m_stack.ShapeOf(head)) : nullptr;
    if (saved == nullptr) return Fail(-11, __LINE__);
    // The layers of open marked content stay: they follow BDC and EMC, not q and Q. The
    // saved state is not read again once restored, so it carries them over.
    saved->layerIds.CopyFrom(m_gstate.layerIds);
    saved->CopyTo(&m_gstate);
    m_point = saved->savedPoint;
    // Only the node may go here: the state itself is still in use and is either kept as a spare or
    // deleted below.
    m_stack.RemoveNode(head);
    try {
        m_sparestates.emplace_back(saved);
    } catch (const std::bad_alloc&) {
        // The spare list could not grow and did not take the pointer, so the state is freed here.
        // The restore itself still succeeds.
        delete saved;
    }
    // The user matrix and the text measures are derived from the state but kept outside it, so
    // they have to be made again from the restored values.
    UpdateUserMatrix();
    return RestoreTextState();
}

int Coperatorcnv::op_concat(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r) {
    if (int e = CheckArgs(o, t, r, 6, __LINE__); e < 0) return e;
    MarkStateChanged();
    double v[6];
    for (int i = 0; i < 6; ++i) GetNumber(o, i, &v[i]);
    // The new matrix acts on coordinates before the old one. With a scale of 2 in force, a move by
    // 10 takes the user origin to 10 and then to 20.
    m_gstate.ctm.PreMultiplyValues(v);
    UpdateUserMatrix();
    // The pen holds figure lengths, which the new matrix has made stale.
    UpdatePenFromUser();
    return 0;
}

int Coperatorcnv::op_setlinewidth(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r) {
    if (int e = CheckArgs(o, t, r, 1, __LINE__); e < 0) return e;
    MarkStateChanged();
    // The user value is kept so that a later cm can scale it afresh. The dash does not depend on
    // the width, so only the width is worked out again.
    GetNumber(o, 0, &m_gstate.userLineWidth);
    double dx = 0, dy = 0;
    FigureLengths(m_gstate.userLineWidth, &dx, &dy);
    m_gstate.pen.width = dx < dy ? dx : dy;
    return 0;
}

int Coperatorcnv::op_setlinecap(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r) {
    if (int e = CheckArgs(o, t, r, 1, __LINE__); e < 0) return e;
    MarkStateChanged();
    double v = 0;
    GetNumber(o, 0, &v);
    const int cap = static_cast<int>(v);
    // PDF's round cap 1 and square cap 2 keep their numbers, while butt, 0, becomes 3. Any other
    // number is taken as butt.
    m_gstate.join.cap = cap == 1 ? 1 : (cap == 2 ? 2 : 3);
    return 0;
}

int Coperatorcnv::op_setlinejoin(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r) {
    if (int e = CheckArgs(o, t, r, 1, __LINE__); e < 0) return e;
    MarkStateChanged();
    double v = 0;
    GetNumber(o, 0, &v);
    const int join = static_cast<int>(v);
    // PDF's miter 0 becomes 2, round 1 becomes 3 and bevel 2 becomes 1. Any other number is taken
    // as miter.
    m_gstate.join.join = join == 1 ? 3 : (join == 2 ? 1 : 2);
    return 0;
}

int Coperatorcnv::op_setmiterlimit(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r) {
    if (int e = CheckArgs(o, t, r, 1, __LINE__); e < 0) return e;
    MarkStateChanged();
    double v = 0, dx = 0;
    GetNumber(o, 0, &v);
    FigureLengths(v, &dx, nullptr);
    m_gstate.join.miterLimit = dx;
    return 0;
}

int Coperatorcnv::op_setdash(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r) {
    if (int e = CheckArgs(o, t, r, -1, __LINE__); e < 0) return e;
    MarkStateChanged();
    // The brackets are operands of their own, so even an empty array with its phase makes three.
    // "[] 0 d" therefore passes, clears the dash and gives a solid line.
    if (o->GetCount() <= 2) return Fail(-11, __LINE__);
    m_gstate.dash.RemoveAll();
    for (int i = 0; i < o->GetCount(); ++i) {
        int error = 0;
        const char* text = o->Get(i, &error, nullptr);
        if (text == nullptr) return Fail(-11, __LINE__);
        if (text[0] == '[') continue;
        // Stopping at the bracket keeps the phase from being added as a length: "[3 2] 0" yields 3
        // and 2.
        if (text[0] == ']') break;
        m_gstate.dash.Add(op_readnumber(text));
    }
    UpdatePenFromUser();
    return 0;
}

// Accepts an operator without touching the state. The operator table binds it to i and ri.
int Coperatorcnv::op_ignore(Cmemtbl*, Ccininfo*, Cpdfcontentread*) { return 0; }

// Chooses the list a new transparency shape is added to. The choice is remembered in the state, so
// later shapes under the same container go to the same list.
Ccininfo* Coperatorcnv::TransparencyTarget(Ccininfo* target) {
    Cfigcom* container = m_gstate.container;
    if (container == nullptr) return target;
    if (m_gstate.transparencyTarget != nullptr) return m_gstate.transparencyTarget;
    Ccininfo* chosen = target;
    // A transparency container is passed over, so the next one becomes its neighbour in the list
    // and not its member. Nested, their opacities would multiply.
    if (container->kind != kFigTransparent)
        if (auto* clip = dynamic_cast<Cfigclip*>(container)) chosen = &clip->clipMembers;
    m_gstate.transparencyTarget = chosen;
    return chosen;
}

namespace {

// The caller owns the figure until a list has taken it. Null means memory ran out, with the error
// already recorded.
Cfigtransparent* NewTransparency(const Cpdfgstate& state) {
    auto* figure = new (std::nothrow) Cfigtransparent;
    if (figure == nullptr) {
        comerr_set(-201, nullptr, __LINE__);
        return nullptr;
    }
    figure->layerIds.CopyFrom(state.layerIds);
    return figure;
}

// One transparency shape holding one white filled polygon without outline: its opacity.
bool UniformMask(Cfigcininfo& list, int* opacity) {
    // Looks for the one pattern that ApplySoftMask can express as a plain opacity, without
    // rendering a bitmap. On any mismatch *opacity is left alone.
    if (list.GetCount() != 1) return false;
    auto* t = dynamic_cast<Cfigtransparent*>(list.ShapeOf(list.GetFirst()));
    if (t == nullptr || t->kind != kFigTransparent || t->clipMembers.GetCount() != 1) return false;
    auto* p = dynamic_cast<Cfigreggon*>(t->clipMembers.ShapeOf(t->clipMembers.GetFirst()));
    if (p == nullptr || p->kind != kFigReggon || p->pen.visible != 0 || p->fill.kind != -2) return false;
    const Cfigcolor& c = p->fill.colour;
    // A darker fill would bring its own brightness into the mask, and the opacity alone would no
    // longer describe it.
    if (c.red != 255 || c.green != 255 || c.blue != 255) return false;
    *opacity = t->opacity;
    return true;
}

}  // namespace

// Converts the mask's group to shapes, reduces them to an opacity or a bitmap, and adds a
// transparency shape that becomes the container for what is drawn next.
int Coperatorcnv::ApplySoftMask(void* extgstate, Ccininfo* target) {
    auto* gs = static_cast<Cpdfextgstate*>(extgstate);
    Cpdfxobjform* group = gs->m_softmask->m_group.get();
    if (group == nullptr) return 0;
    // The group is drawn into a figure of its own, so the mask's shapes do not appear on the page.
    Cfigs temporary(nullptr);
    if (int e = ConvertFormInto(group, &temporary, 0); e < 0) return e;
    int opacity = 100;
    std::unique_ptr<Cwbmp> bitmap;
    Cwbpos origin;
    if (!UniformMask(temporary.page.shapes, &opacity)) {
        const double* b = group->m_bbox;
        // Cutting to whole numbers and adding one unit outward makes the box cover the group: 10.7
        // to 50.2 becomes 9 to 51.
        double x0 = static_cast<int>(b[0]) - 1, y0 = static_cast<int>(b[1]) - 1;
        double x1 = static_cast<int>(b[2]) + 1, y1 = static_cast<int>(b[3]) + 1;
        UserToFigure(&x0, &y0);
        UserToFigure(&x1, &y1);
        // The mapping may turn an axis over, so the smaller of each pair is taken: y values 700
        // and 100 give 100.
        origin.Set(x0 < x1 ? x0 : x1, y0 < y1 ? y0 : y1);
        Ccomlength w, h;
        w.SetPoints(std::fabs(x1 - x0));
        h.SetPoints(std::fabs(y1 - y0));
        temporary.page.paper.SetPaper("free", 256, 1, &w, &h, 0);
        // Shifts the shapes so that the box starts at the paper's origin and the bitmap covers the
        // box alone. maskOrigin later records where it belongs.
        for (Ccindata* n = temporary.page.shapes.GetFirst(); n != nullptr; n = n->GetNext())
            temporary.page.shapes.ShapeOf(n)->Move(-origin.x, -origin.y);
        bitmap.reset(new (std::nothrow) Cwbmp);
        if (!bitmap) return Fail(-201, __LINE__);
        if (int e = fig_rendertobmp(&temporary, bitmap.get(), m_fontcache); e < 0) return e;
        bitmap->ConvertTo8Bit(0, 1);
    }
    Cfigtransparent* figure = NewTransparency(m_gstate);
    if (figure == nullptr) return -201;
    if (bitmap) {
        figure->maskOrigin = origin;
        figure->maskBitmap = std::move(bitmap);
        figure->luminosity = gs->m_softmask->m_subtype == kSoftMaskLuminosity ? 1 : 0;
    } else {
        figure->opacity = opacity;
        figure->blendMode = 1;
    }
    if (auto* clip = dynamic_cast<Cfigclip*>(m_gstate.container)) figure->path.CopyFrom(clip->path);
    figure->UpdateRect();
    // The target is chosen while the old container is still set. If the list refuses the figure,
    // nobody else owns it and it is deleted here.
    if (TransparencyTarget(target)->AddTail(figure->kind, figure) == nullptr) {
        delete figure;
        return -201;
    }
    m_gstate.container = figure;
    return 0;
}

// Ends in one of three ways: a soft mask, two on/off flags for fully opaque or fully clear paint,
// or a new transparency shape.
int Coperatorcnv::op_setextgstate(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r) {
    if (int e = CheckArgs(o, t, r, 1, __LINE__); e < 0) return e;
    MarkStateChanged();
    const char* name = o->Get(0, nullptr, nullptr);
    auto* gs = static_cast<Cpdfextgstate*>(m_cnv->FindResource(m_cnv->ExtGStates(), name));
    if (gs == nullptr) {
        comerr_set(-23, nullptr, __LINE__);
        comerr_addstr("ExtGState", name);
        return -23;
    }
    if (gs->m_softmask != nullptr && gs->m_softmask->m_group != nullptr) return ApplySoftMask(gs, t);
    const double ca = gs->m_fillalpha, CA = gs->m_strokealpha;
    const bool opaqueOrClear = (ca == 0 || ca == 1) && (CA == 0 || CA == 1) && gs->m_blendmode == 0;
    if (opaqueOrClear) {
        // Returning to opaque paint ends the open transparency and forgets its remembered list. A
        // container of another kind stays in force.
        if (m_gstate.container != nullptr && m_gstate.container->kind == kFigTransparent) {
            m_gstate.container = nullptr;
            m_gstate.transparencyTarget = nullptr;
        }
        // Paint with alpha 0 is switched off by a flag and needs no shape: CA 1 with ca 0 gives
        // strokeOff 0 and fillOff 1.
        m_gstate.strokeOff = CA == 0 ? 1 : 0;
        m_gstate.fillOff = ca == 0 ? 1 : 0;
        return 0;
    }
    if (ca != CA && CA == 1 && gs->m_blendmode == 0) return 0;
    Cfigtransparent* figure = NewTransparency(m_gstate);
    if (figure == nullptr) return -201;
    figure->blendMode = gs->m_blendmode == 1 ? 1 : 0;
    // Opacity is kept in whole percent with the fraction cut off: 0.357 gives 35.
    figure->opacity = static_cast<int>(CA * 100);
    if (TransparencyTarget(t)->AddTail(figure->kind, figure) == nullptr) {
        delete figure;
        return -201;
    }
    m_gstate.container = figure;
    return 0;
}
