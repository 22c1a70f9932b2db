// The overlap items of dimensions: two dimensions overlap when their settings, their line
// parts with the arrowhead scales, their extension lines and their texts agree.
#include <cstring>
#include <memory>

#include "cad/converters/records/zucv_dim_proc.h"
#include "cad/converters/records/zucv_dim_rec.h"
#include "cad/converters/records/zucv_dim_rule.h"
#include "cad/converters/records/zucv_sxf_check_items.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dimension/qo_dim_ext_line.h"
#include "cad/kernel/dimension/qo_dim_text.h"
#include "cad/kernel/dimension/qo_dim_tip_arrow.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/geom/dt_point.h"
#include "cad/kernel/geom/dt_polyline.h"

// Answers 1 when two stored dimensions count as duplicates and 0 otherwise. DoOverlapCheck of the
// common base reads both records, builds a dimension from each and hands the pair to
// CheckDimension of the concrete item. That method chains the helpers with &&, settings before
// geometry and texts, so the first difference ends the comparison. Lines are paired by their row
// in the element rule, the parts of serial dimensions by their order. The CQoErrorDist objects are
// never read: one sets the tolerance of the comparisons made while it lives.
VT_IMPLEMENT_DYNCREATE(CZuCvSXFDimLSerialCheckerItem, CZuCvSXFDimCheckerItem)
VT_IMPLEMENT_DYNCREATE(CZuCvSXFDimASerialCheckerItem, CZuCvSXFDimCheckerItem)
VT_IMPLEMENT_DYNCREATE(CZuCvSXFDimRadiusCheckerItem, CZuCvSXFDimCheckerItem)
VT_IMPLEMENT_DYNCREATE(CZuCvSXFDimDiameterCheckerItem, CZuCvSXFDimCheckerItem)
VT_IMPLEMENT_DYNCREATE(CZuCvSXFDimLeaderCheckerItem, CZuCvSXFDimCheckerItem)
VT_IMPLEMENT_DYNCREATE(CZuCvSXFDimBalloonCheckerItem, CZuCvSXFDimCheckerItem)
VT_IMPLEMENT_DYNCREATE(CZuCvSXFDimALSerialCheckerItem, CZuCvSXFDimCheckerItem)

namespace {

// Two points 0.005 apart in x differ at kPlace but agree at kLoose, so the constant a helper opens
// decides the result.
constexpr double kPlace = 0.00001;
constexpr double kAngle = 1e-11;
constexpr double kLoose = 0.01;

// Compare answers nonzero for equal points, the reverse of strcmp; the tolerance is that of the
// CQoErrorDist alive in the caller.
bool Same(const DPoint& a, const DPoint& b) { return CDtPoint::Compare(&a, &b) != 0; }
bool SameLine(const DtLine& a, const DtLine& b) { return Same(a.Start, b.Start) && Same(a.End, b.End); }
// Once this holds, a null test of one pointer covers both, which is why callers go on to test only
// the first.
bool BothOrNeither(const void* a, const void* b) { return (a == nullptr) == (b == nullptr); }

// The scales of one end of two arrowheads agree at 0.01.
bool SameScale(CQoDimTipArrow* a, CQoDimTipArrow* b, bool end) {
    const CQoErrorDist tolerance(kLoose);
    return ZERO(end ? a->GetScaleTipe() - b->GetScaleTipe() : a->GetScaleTips() - b->GetScaleTips()) != 0;
}

// The row test of the scale walks: 1 agree, 0 differ. A pair of lines that are no
// arrowheads is passed over, except in the serial walk (stopAtPlain), which ends there: 2.
int RowScales(CQoDimension* a, CQoDimension* b, bool end, bool stopAtPlain) {
    const CZuCvDimElemRule* rule = GetZuCvDimElemRule();
    for (int row = 0; row < rule->GetDimLineFlagCount(); ++row) {
        CQoDimEntity* la = rule->FindZuCvDimLine(a, row);
        CQoDimEntity* lb = rule->FindZuCvDimLine(b, row);
        if (!BothOrNeither(la, lb)) return 0;
        if (la == nullptr) continue;
        auto* ta = dynamic_cast<CQoDimTipArrow*>(la);
        auto* tb = dynamic_cast<CQoDimTipArrow*>(lb);
        if (!BothOrNeither(ta, tb)) return 0;
        if (ta == nullptr) {
            // In a serial walk, agreeing arrowheads in row 0 and plain lines on both sides in row
            // 1 give 2, and no later row is looked at.
            if (stopAtPlain) return 2;
            continue;
        }
        if (!SameScale(ta, tb, end)) return 0;
    }
    return 1;
}

bool ScaleWalk(CQoDimension* a, CQoDimension* b, bool end) { return RowScales(a, b, end, false) != 0; }

bool SerialScaleWalk(CQoDimension* a, CQoDimension* b, bool end) {
    POSITION pa = a->GetEntHeadPosition();
    POSITION pb = b->GetEntHeadPosition();
    while (pa != nullptr && pb != nullptr) {
        auto* sa = dynamic_cast<CQoDimension*>(a->GetEntNext(pa));
        auto* sb = dynamic_cast<CQoDimension*>(b->GetEntNext(pb));
        if (sa != nullptr && sb != nullptr) {
            const int rows = RowScales(sa, sb, end, true);
            if (rows == 0) return false;
            // The 2 ends the whole walk, not just this part: later parts and the lengths of the
            // lists then play no role.
            if (rows == 2) return true;
        }
        // GetEntNext has already moved both positions, so this compares what follows: with three
        // parts against two, pa is set and pb is null after the second pair.
        if (!BothOrNeither(pa, pb)) return false;
    }
    // Two empty lists skip the loop and agree; an empty list against a filled one does not.
    return pa == nullptr && pb == nullptr;
}

enum class Scales { Walk, SerialWalk, LSerial };

bool ScalesAgree(CQoDimension* a, CQoDimension* b, Scales kind, bool end) {
    if (kind == Scales::Walk) return ScaleWalk(a, b, end);
    if (kind == Scales::SerialWalk) return SerialScaleWalk(a, b, end);
    // LSerial takes one start and one end scale from the record itself instead of walking
    // arrowheads, so a dimension of another class gives false.
    auto* ra = dynamic_cast<CZuCvDimLSerialRec*>(a);
    auto* rb = dynamic_cast<CZuCvDimLSerialRec*>(b);
    if (ra == nullptr || rb == nullptr) return false;
    double as = 0, ae = 0, bs = 0, be = 0;
    ra->GetScaleTip(&as, &ae);
    rb->GetScaleTip(&bs, &be);
    const CQoErrorDist tolerance(kLoose);
    return ZERO(end ? ae - be : as - bs) != 0;
}

// withEnd adds the end arrowhead and its scale to the test, ballrad the Ballrad value; dimensions
// whose DimInfo cannot be had never agree.
bool SettingsAgree(CQoDimension* a, CQoDimension* b, Scales kind, bool withEnd, bool ballrad) {
    DimInfo ia{};
    DimInfo ib{};
    if (a->GetDimInfo(&ia) == 0 || b->GetDimInfo(&ib) == 0) return false;
    const LinAttr la = ia.LineAttr;
    const LinAttr lb = ib.LineAttr;
    if (la.ColorNo != lb.ColorNo || la.Style != lb.Style || la.Pen != lb.Pen || la.Tips != lb.Tips) return false;
    // Tips is equal on both sides by now, so testing one is enough; with Tips 0 the scales are
    // ignored even if they differ.
    if (la.Tips != 0 && !ScalesAgree(a, b, kind, false)) return false;
    if (withEnd) {
        if (la.Tipe != lb.Tipe) return false;
        if (la.Tipe != 0 && !ScalesAgree(a, b, kind, true)) return false;
    }
    if (ballrad) {
        const CQoErrorDist tolerance(kLoose);
        if (!ZERO(ia.Ballrad - ib.Ballrad)) return false;
    }
    return true;
}

bool TextsAgree(CQoFig* fig, CQoDimension* a, CQoDimension* b) {
    const CZuCvDimElemRule* rule = GetZuCvDimElemRule();
    CQoDimEntity* ea = rule->FindZuCvDimText(a);
    CQoDimEntity* eb = rule->FindZuCvDimText(b);
    if (!BothOrNeither(ea, eb)) return false;
    auto* ta = dynamic_cast<CQoDimText*>(ea);
    auto* tb = dynamic_cast<CQoDimText*>(eb);
    if (!BothOrNeither(ta, tb)) return false;
    if (ta == nullptr) return true;
    DPoint pa{}, pb{};
    unsigned char ha = 0, hb = 0, va = 0, vb = 0;
    double aa = 0, ab = 0;
    const CString sa = ta->GetText(&pa, &ha, &va, &aa);
    const CString sb = tb->GetText(&pb, &hb, &vb, &ab);
    // Font and place are ignored once a text is empty: two empty texts agree wherever they stand,
    // while an empty one never matches "100".
    if (sa.IsEmpty() || sb.IsEmpty()) return std::strcmp(sa, sb) == 0;
    DPoint base{};
    ChrInfo ca{};
    ChrInfo cb{};
    int style = 0;
    // base and style only receive output: both calls write to the same two variables, and neither
    // is compared.
    if (ta->GetDtbRecord()->GetDtChar(&base, &ca, &style) == 0 || tb->GetDtbRecord()->GetDtChar(&base, &cb, &style) == 0)
        return false;
    // Only the lowest option bit counts: options 2 and 4 agree, 2 and 3 do not.
    if ((ca.Attr.Option & 1) != (cb.Attr.Option & 1)) return false;
    const CQoErrorDist tolerance(kLoose);
    // Faces are resolved through the figure and compared by name, so different font numbers agree
    // if they lead to the same face and italic flag.
    const ZuCvTextFace fa = ZuCvTextFaceOf(fig, ca.Attr.FontNo, ca.Slant);
    const ZuCvTextFace fb = ZuCvTextFaceOf(fig, cb.Attr.FontNo, cb.Slant);
    if (std::strcmp(fa.Face, fb.Face) != 0 || fa.Italic != fb.Italic || !ZERO(ca.Height - cb.Height) ||
        !ZERO(ca.Width - cb.Width) || !ZERO(ca.Space - cb.Space))
        return false;
    if (ha != hb || va != vb) return false;
    return SAMEANGLE(aa, ab, 0) != 0 && Same(pa, pb) && std::strcmp(sa, sb) == 0;
}

// Both lines or neither, and existing lines equal at the tolerance.
bool LinesAgree(CQoDimEntity* a, CQoDimEntity* b, double tolerance) {
    DtLine la{};
    DtLine lb{};
    const int ha = a->GetLine(&la);
    const int hb = b->GetLine(&lb);
    // GetLine answers 0 for an entity without a line; two of those agree without la and lb being
    // compared.
    if ((ha != 0) != (hb != 0)) return false;
    const CQoErrorDist scope(tolerance);
    return ha == 0 || SameLine(la, lb);
}

// Walks the rule rows of two dimensions: both have the row's line or neither, both lines
// are arrowheads or neither; pair decides each pair of lines.
template <class Pair>
bool RowPairsAgree(CQoDimension* a, CQoDimension* b, Pair pair) {
    const CZuCvDimElemRule* rule = GetZuCvDimElemRule();
    for (int row = 0; row < rule->GetDimLineFlagCount(); ++row) {
        CQoDimEntity* la = rule->FindZuCvDimLine(a, row);
        CQoDimEntity* lb = rule->FindZuCvDimLine(b, row);
        if (!BothOrNeither(la, lb)) return false;
        if (la == nullptr) continue;
        auto* ta = dynamic_cast<CQoDimTipArrow*>(la);
        auto* tb = dynamic_cast<CQoDimTipArrow*>(lb);
        // pair is called with la and lb set, and with ta and tb both set or both null, so it needs
        // no mixed case.
        if (!BothOrNeither(ta, tb) || !pair(la, lb, ta, tb)) return false;
    }
    return true;
}

// Arrowheads and plain lines alike are compared here, each filled row at 0.00001.
bool SinglePartsLine(CQoFig* fig, CQoDimension* a, CQoDimension* b) {
    const auto lines = [](CQoDimEntity* la, CQoDimEntity* lb, CQoDimTipArrow*, CQoDimTipArrow*) {
        return LinesAgree(la, lb, kPlace);
    };
    return RowPairsAgree(a, b, lines) && TextsAgree(fig, a, b);
}

bool PolylinesAgree(CQoDimTipArrow* ta, CQoDimTipArrow* tb) {
    CDtPolyLine pa;
    CDtPolyLine pb;
    const int ha = ta->GetPolyLine(&pa);
    const int hb = tb->GetPolyLine(&pb);
    if ((ha != 0) != (hb != 0)) return false;
    if (ha == 0) return true;
    const CQoErrorDist tolerance(kLoose);
    return ZuCvSamePolyPoints(pa, pb) != 0;
}

bool SinglePartsPolyline(CQoFig* fig, CQoDimension* a, CQoDimension* b) {
    const auto polylines = [](CQoDimEntity*, CQoDimEntity*, CQoDimTipArrow* ta, CQoDimTipArrow* tb) {
        // Plain lines pass once both dimensions have the row; only arrowheads have their points
        // compared.
        return ta == nullptr || PolylinesAgree(ta, tb);
    };
    return RowPairsAgree(a, b, polylines) && TextsAgree(fig, a, b);
}

bool ExtLinesAgree(CQoDimEntity* a, CQoDimEntity* b, double tolerance) {
    auto* ea = dynamic_cast<CQoDimExtLine*>(a);
    auto* eb = dynamic_cast<CQoDimExtLine*>(b);
    if (!BothOrNeither(ea, eb)) return false;
    // SerialParts sends arrowheads and other lines through here too, so a pair that is no
    // extension line has to count as agreeing.
    if (ea == nullptr) return true;
    {
        // The base point follows the caller's tolerance, while the line is tested at 0.01 in
        // either case; the block closes this scope before LinesAgree opens its own.
        const CQoErrorDist scope(tolerance);
        if (!Same(ea->GetBasePoint(), eb->GetBasePoint())) return false;
    }
    return LinesAgree(a, b, kLoose);
}

bool ArcsAgree(CQoDimEntity* a, CQoDimEntity* b) {
    DtArc aa{};
    DtArc ab{};
    const int ha = a->GetArc(&aa);
    const int hb = b->GetArc(&ab);
    if ((ha != 0) != (hb != 0)) return false;
    if (ha == 0) return true;
    {
        // The block ends the 0.00001 scope of centre and radius before the angles open theirs at
        // 1e-11.
        const CQoErrorDist scope(kPlace);
        if (!Same(aa.Center, ab.Center) || !ZERO(aa.R - ab.R)) return false;
    }
    const CQoErrorDist scope(kAngle);
    return SAMEANGLE(aa.As, ab.As, 0) != 0 && SAMEANGLE(aa.Ae, ab.Ae, 0) != 0;
}

// arcs selects how arrowheads are compared, as arcs or as lines, and how closely extension base
// points must agree: one 0.005 off in x passes with arcs and fails without.
bool SerialParts(CQoFig* fig, CQoDimension* a, CQoDimension* b, bool arcs) {
    const double extTolerance = arcs ? kLoose : kPlace;
    const auto parts = [arcs, extTolerance](CQoDimEntity* la, CQoDimEntity* lb, CQoDimTipArrow* ta,
                                            CQoDimTipArrow* tb) {
        if (ta != nullptr && !(arcs ? ArcsAgree(ta, tb) : LinesAgree(ta, tb, kPlace))) return false;
        return ExtLinesAgree(la, lb, extTolerance);
    };
    POSITION pa = a->GetEntHeadPosition();
    POSITION pb = b->GetEntHeadPosition();
    while (pa != nullptr && pb != nullptr) {
        auto* sa = dynamic_cast<CQoDimension*>(a->GetEntNext(pa));
        auto* sb = dynamic_cast<CQoDimension*>(b->GetEntNext(pb));
        if (sa == nullptr || sb == nullptr) continue;
        if (!RowPairsAgree(sa, sb, parts) || !TextsAgree(fig, sa, sb)) return false;
        // If the part has a text, the arc kinds also need both lists to end together: two parts
        // against one fail here after the first pair.
        if (arcs && GetZuCvDimElemRule()->FindZuCvDimText(sa) != nullptr && !BothOrNeither(pa, pb)) return false;
    }
    return true;
}

// The serial items ask this first because the walk in SerialParts stops at the end of the shorter
// list.
int Counts(CQoDimension* a, CQoDimension* b) { return a->GetDimensionCount() == b->GetDimensionCount() ? 1 : 0; }

}  // namespace

int CZuCvSXFDimCheckerItem::DoOverlapCheck(CZuCvFig* fig, OverlapParam* first, OverlapParam* second) {
    CQoDtbCtrl* ctrl = fig->GetDtbCtrl();
    if (ctrl == nullptr) return 0;
    // Declared ahead of the dimensions, the records are destroyed after the dimensions built from
    // them.
    CZuCvRecord ra;
    CZuCvRecord rb;
    ctrl->Read(first->nDtbNo, static_cast<std::uint32_t>(first->nElemNo), &ra);
    ctrl->Read(second->nDtbNo, static_cast<std::uint32_t>(second->nElemNo), &rb);
    std::unique_ptr<CQoDimension> a(CreateDimTop(&ra));
    std::unique_ptr<CQoDimension> b(CreateDimTop(&rb));
    if (!a || !b) return 0;
    return CheckDimension(fig, a.get(), b.get());
}

int CZuCvSXFDimLSerialCheckerItem::CheckDimension(CQoFig* fig, CQoDimension* a, CQoDimension* b) {
    return Counts(a, b) != 0 && SettingsAgree(a, b, Scales::LSerial, true, false) && SerialParts(fig, a, b, false) ? 1 : 0;
}

int CZuCvSXFDimASerialCheckerItem::CheckDimension(CQoFig* fig, CQoDimension* a, CQoDimension* b) {
    return Counts(a, b) != 0 && SettingsAgree(a, b, Scales::SerialWalk, true, false) && SerialParts(fig, a, b, true)
               ? 1
               : 0;
}

int CZuCvSXFDimALSerialCheckerItem::CheckDimension(CQoFig* fig, CQoDimension* a, CQoDimension* b) {
    return Counts(a, b) != 0 && SettingsAgree(a, b, Scales::SerialWalk, true, false) && SerialParts(fig, a, b, true)
               ? 1
               : 0;
}

int CZuCvSXFDimRadiusCheckerItem::CheckDimension(CQoFig* fig, CQoDimension* a, CQoDimension* b) {
    return SettingsAgree(a, b, Scales::Walk, true, false) && SinglePartsLine(fig, a, b) ? 1 : 0;
}

int CZuCvSXFDimDiameterCheckerItem::CheckDimension(CQoFig* fig, CQoDimension* a, CQoDimension* b) {
    return SettingsAgree(a, b, Scales::Walk, true, false) && SinglePartsLine(fig, a, b) ? 1 : 0;
}

// withEnd is false, so two leaders that differ only in Tipe still overlap.
int CZuCvSXFDimLeaderCheckerItem::CheckDimension(CQoFig* fig, CQoDimension* a, CQoDimension* b) {
    return SettingsAgree(a, b, Scales::Walk, false, false) && SinglePartsPolyline(fig, a, b) ? 1 : 0;
}

// Tests like the leader item, but Ballrad must also agree at 0.01: 5.0 against 5.2 gives 0.
int CZuCvSXFDimBalloonCheckerItem::CheckDimension(CQoFig* fig, CQoDimension* a, CQoDimension* b) {
    return SettingsAgree(a, b, Scales::Walk, false, true) && SinglePartsPolyline(fig, a, b) ? 1 : 0;
}
