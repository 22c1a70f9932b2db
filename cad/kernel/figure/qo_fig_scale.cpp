// Scale, unit and slant of a figure: the settings change, and the stored elements follow
// (zoomed by the old scale over the new, or turned to the new slant) through the process
// controller, with undo.
#include <cmath>
#include <cstddef>
#include <cstring>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/transforms.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_undo_ctrl.h"
#include "cad/kernel/figure/qo_char_style.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_fig_undo.h"
#include "cad/kernel/figure/fig_views.h"
#include "cad/kernel/figure/qo_tip_info.h"
#include "cad/kernel/util/units.h"

namespace {

constexpr std::uint32_t kStatusSlant = 0x10;
// The elements of one database zoomed or turned in place through the edit processes.
void ZoomDtb(CQoFig* fig, CQoDtb* dtb, const DPoint& base, double factor) {
    if (fig != nullptr) fig->GetServices().ZoomDtb(*fig, dtb, base, factor);
}

void TurnDtb(CQoFig* fig, CQoDtb* dtb, const DPoint& base, double angle) {
    if (fig != nullptr) fig->GetServices().TurnDtb(*fig, dtb, base, angle);
}

// Every database but the arrange database, whose part definitions keep their own size.
void ZoomDatabases(CQoFig* fig, double factor, const DPoint* base) {
    // A null figure, or one without a database controller, has nothing to zoom; callers need not
    // check first.
    CQoDtbCtrl* ctrl = fig != nullptr ? fig->GetDtbCtrl() : nullptr;
    if (ctrl == nullptr) return;
    // Without a base point the zoom is about the origin, so coordinates are simply multiplied by
    // the factor.
    const DPoint about = base != nullptr ? *base : DPoint{0, 0};
    for (int no = 0; no < ctrl->GetDtbCount(); ++no) {
        CQoDtb* dtb = ctrl->GetPtr(no);
        if (dtb == nullptr || dtb->GetName() == kArrangeDtbName) continue;
        ZoomDtb(fig, dtb, about, factor);
    }
}

}  // namespace

// ---- Scale ----

double CQoFigInt::GetFigScale(int* numerator, int* denominator) const {
    if (numerator != nullptr) *numerator = m_FigCtrl.Info.ScaleNumerator;
    if (denominator != nullptr) *denominator = m_FigCtrl.Info.ScaleDenominator;
    return m_FigCtrl.Info.FigScale;
}

// Stores the new scale and, with apply set, resizes the stored sizes and elements by the old scale
// over the new. Returns 0 with nothing changed when either number is below 1, otherwise 1, even
// where nothing had to be zoomed.
int CQoFigInt::SetFigScale(int numerator, int denominator, int apply, const DPoint* base) {
    if (numerator < 1 || denominator < 1) return 0;
    FigInfo& info = m_FigCtrl.Info;
    const double oldScale = info.FigScale;
    // Held as doubles, so the products in the ratio below are floating-point and cannot overflow
    // an int.
    const double oldNumerator = info.ScaleNumerator, oldDenominator = info.ScaleDenominator;
    info.ScaleNumerator = numerator;
    info.ScaleDenominator = denominator;
    // The cast keeps 1:100 at 0.01; integer division would give 0, and the factor below divides by
    // this value.
    info.FigScale = static_cast<double>(numerator) / denominator;
    // From 1:1 to 1:100 the ratio is (1 * 100) / (1 * 1) = 100, and a line end at x = 3 moves to
    // 300. From 1:100 to 2:200 it is (1 * 200) / (100 * 2) = 1, so only the numbers change.
    const double ratio = (oldNumerator * denominator) / (oldDenominator * numerator);
    if (apply != 0 && std::fabs(1 - ratio) >= 1e-8) {
        const double f = oldScale / info.FigScale;
        ScaleElemAttr(f);
        ZoomDatabases(GetFig(), f, base);
    }
    return 1;
}

int CQoFigInt::UpdateFigScale(int numerator, int denominator, const DPoint* base, int apply) {
    FigInfo& info = m_FigCtrl.Info;
    // The numbers are compared, not their quotient: 2:200 after 1:100 goes on and leaves an undo
    // record, while the same pair again leaves none.
    if (numerator == info.ScaleNumerator && denominator == info.ScaleDenominator) return 0;
    CQoFigUndoScale rec(GetFig());
    const std::int32_t old[3] = {info.ScaleNumerator, info.ScaleDenominator, apply};
    rec.SetRecOld(old, sizeof old);
    int result;
    {
        // Undo is held off only while the scale is applied, so that the one record put below
        // stands for the whole change. The scope has to close before that record is put.
        CQoUndoDisable quiet(GetFig());
        result = SetFigScale(numerator, denominator, apply, base);
    }
    const std::int32_t now[3] = {numerator, denominator, apply};
    const DPoint point = base != nullptr ? *base : DPoint{0, 0};
    rec.SetRecNew(now, sizeof now);
    rec.AddRecNew(&point, sizeof point);
    qoPutFigUndo(GetFig(), &rec);
    return result;
}

// ---- Unit ----

void CQoFigInt::SetUnit(double unit, int apply, const DPoint* base) {
    FigInfo& info = m_FigCtrl.Info;
    const double old = info.Unit;
    // Going from unit 1 to unit 10 gives 0.1: the same length is a tenth of the number in the
    // larger unit.
    const double f = old / unit;
    info.Unit = unit;
    // EQSCALE gives 0 for units that differ. Units as close as 10 and 10.000001 count as equal:
    // the new one is stored, but nothing is zoomed.
    if (apply != 0 && EQSCALE(old, unit) == 0) {
        ScaleElemAttr(f);
        // The placements move with their hosts but keep their own zoom: the parts they
        // place are drawn in the same units as before.
        CQoFig* fig = GetFig();
        // The former setting is kept and put back after the zoom, so a caller that had already
        // disabled it finds it still disabled.
        const int former = fig != nullptr ? fig->GetServices().SetArrangeZoomDisable(1) : 0;
        ZoomDatabases(fig, f, base);
        if (fig != nullptr) fig->GetServices().SetArrangeZoomDisable(former);
    }
}

void CQoFigInt::UpdateUnit(double unit, int apply, const DPoint* base) {
    CQoFigUndoUnit rec(GetFig());
    const double old = m_FigCtrl.Info.Unit;
    rec.SetRecOld(&old, sizeof old);
    {
        CQoUndoDisable quiet(GetFig());
        SetUnit(unit, apply, base);
    }
    const DPoint point = base != nullptr ? *base : DPoint{0, 0};
    rec.SetRecNew(&unit, sizeof unit);
    rec.AddRecNew(&point, sizeof point);
    qoPutFigUndo(GetFig(), &rec);
}

// ---- Slant ----

void CQoFigInt::SetSlant(double angle, const DPoint* base) {
    // Only the settings change here; UpdateSlant turns the elements. A null base keeps the base
    // point stored earlier, and an angle of zero clears the status bit but leaves that point in
    // place.
    m_FigCtrl.SlantAngle = angle;
    if (base != nullptr) m_FigCtrl.SlantBase = *base;
    if (ZEROANGLE(angle, 0) == 0)
        m_FigCtrl.Status |= kStatusSlant;
    else
        m_FigCtrl.Status &= ~kStatusSlant;
}

int CQoFigInt::IsSlant() const {
    // Both the angle and the status bit must say so: a nonzero angle without the bit is no slant.
    return ZEROANGLE(m_FigCtrl.SlantAngle, 0) == 0 && (m_FigCtrl.Status & kStatusSlant) != 0 ? 1 : 0;
}

int CQoFigInt::GetSlant(double* angle, DPoint* base) const {
    // Without a slant the outputs are zeros, whatever angle or base point is still stored.
    const bool slanted = IsSlant() != 0;
    if (angle != nullptr) *angle = slanted ? m_FigCtrl.SlantAngle : 0;
    if (base != nullptr) *base = slanted ? m_FigCtrl.SlantBase : DPoint{0, 0};
    return slanted ? 1 : 0;
}

// Turns the sheet origin and the standard database back by the old slant, stores the new one, then
// turns them forward by it. Elements are therefore placed as if slanted from the unslanted
// position, not from the previous slant on top.
int CQoFigInt::UpdateSlant(double angle, const DPoint* base, int flag) {
    CQoDtbCtrl* ctrl = GetDtbCtrl();
    const int standard = ctrl != nullptr ? ctrl->FindName(kStandardDtbName) : -1;
    const bool shown = standard >= 0 && ctrl->IsDisplay(standard) != 0;
    // The standard database is taken off display while its elements turn, and is shown again at
    // the end only if it was shown before.
    if (standard >= 0) ctrl->StopDisplay(standard);
    const auto turn = [&](const DPoint& about, double by) {
        DPoint origin = m_FigCtrl.Info.OrgPoint;
        qoRoteDtPoint(&about, by, &origin);
        m_FigCtrl.Info.OrgPoint = origin;
        if (standard >= 0) TurnDtb(GetFig(), ctrl->GetPtr(standard), about, by);
    };
    if (IsSlant() != 0) {
        const DPoint oldBase = m_FigCtrl.SlantBase;
        // This has to come before SetSlant, which overwrites the old angle and may overwrite the
        // old base point.
        turn(oldBase, -m_FigCtrl.SlantAngle);
    } else {
        // An angle stored without its status bit turned nothing, so it is cleared before the undo
        // record takes the old values.
        m_FigCtrl.SlantAngle = 0;
    }
    CQoFigUndoSlant rec(GetFig());
    // This points into the live settings, not at a copy: the same 32 bytes give the old values
    // here and the new ones once SetSlant has run.
    const auto* slant = reinterpret_cast<const std::uint8_t*>(&m_FigCtrl) + offsetof(FigCtrl, SlantAngle);
    rec.SetRecOld(slant, 32);
    SetSlant(angle, base);
    if (ZEROANGLE(angle, 0) == 0) {
        // Read back from the settings rather than from the argument, which may be null; the turn
        // is then about the base point kept from before.
        const DPoint newBase = m_FigCtrl.SlantBase;
        turn(newBase, angle);
    }
    if (FigViews* views = GetFig() != nullptr ? GetFig()->GetViews() : nullptr) {
        views->ResetViewAreas(flag);
        views->RedrawViews();
    }
    rec.SetRecNew(slant, 32);
    if (shown) ctrl->StartDisplay(standard);
    qoPutFigUndo(GetFig(), &rec);
    return 1;
}

// ---- Sizes ----

void CQoFigInt::ScaleElemAttr(double factor) {
    // Takes its argument by value and returns the scaled copy, so the default text size and each
    // character style go through the same four products. A height of 10 with a factor of 100
    // becomes 1000.
    const auto scale = [factor](ChrInfo c) {
        c.Height *= factor;
        c.Width *= factor;
        c.Space *= factor;
        c.LineSpace *= factor;
        return c;
    };
    m_FigCtrl.ChrInfo = scale(m_FigCtrl.ChrInfo);
    if (CQoCharStyleCtrl* styles = GetCharStyleCtrl())
        for (int i = 0; i < styles->GetCount(); ++i) {
            ChrInfo* info = static_cast<ChrInfo*>((*styles)[i]);
            *info = scale(*info);
        }
    DimInfo d = m_FigCtrl.DimInfo;
    d.TextGapL *= factor;
    d.ELExtension *= factor;
    d.ELOffset *= factor;
    d.DLExtension *= factor;
    d.DLOffset *= factor;
    d.Ballrad *= factor;
    d.FinishSize *= factor;
    d.WeldSize *= factor;
    m_FigCtrl.DimInfo = d;
    if (CQoTipInfoCtrl* tips = GetTipInfoCtrl()) {
        DSize arrow;
        tips->GetTipSize(&arrow);
        arrow.cx *= factor;
        arrow.cy *= factor;
        tips->SetTipSize(&arrow, 1);
        tips->SetTipSize(tips->GetTipSize() * factor, 1);
    }
}

// ---- Colours ----

int CQoFigInt::UpdateSaveColorInfo(const ColorInfo* in) {
    if (in == nullptr) return 0;
    // The record is filled before SetSaveColorInfo replaces the old colours; with undo off the
    // colours are still set, just without a record.
    if (qoIsFigUndoEnabled(GetFig()) != 0) {
        CQoFigUndoColorInfo rec(GetFig());
        rec.SetRecOld(&m_SaveColorInfo, sizeof(ColorInfo));
        rec.SetRecNew(in, sizeof(ColorInfo));
        qoPutFigUndo(GetFig(), &rec);
    }
    return SetSaveColorInfo(in);
}
