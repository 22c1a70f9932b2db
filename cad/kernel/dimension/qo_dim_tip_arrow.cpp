/*
 * Keeps the tip direction, scale and paper size of a dimension's line in memory and moves them to
 * and from the block on its record. Scale and size are two views of one quantity, linked by the
 * base size in the figure's tip table: the setters bring one into line with the other, and while
 * an end's fixed-size bit is on, its effective scale is derived from the size. Drawing hands the
 * effective scales to CQoDimTipArrowProc. The balloon leader reuses this but holds its end size
 * fixed.
 */
#include "cad/kernel/dimension/qo_dim_tip_arrow.h"

#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dimension/qo_dim_block.h"
#include "cad/kernel/dimension/qo_dim_tip_arrow_proc.h"
#include "cad/kernel/dimension/qo_dimension.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_tip_info.h"

VT_IMPLEMENT_DYNCREATE(CQoDimTipArrow, CQoDimEntity)
VT_IMPLEMENT_DYNCREATE(CQoDimBallLeader, CQoDimTipArrow)

unsigned long CQoDimTipArrow::m_dwStaticFlags = 0;
double CQoDimTipArrow::m_dDefSize = 1.0;

CQoDimTipArrow::CQoDimTipArrow() { SetDefaults(); }

CQoDimTipArrow::CQoDimTipArrow(CQoFig* fig) : CQoDimEntity(fig) { SetDefaults(); }

CQoDimTipArrow::CQoDimTipArrow(const CQoDimTipArrow& other) : CQoDimEntity(other) {
    *this = other;
}

CQoDimTipArrow& CQoDimTipArrow::operator=(const CQoDimTipArrow& other) {
    if (this == &other) return *this;
    CQoDimEntity::operator=(other);
    DirectTips = other.DirectTips;
    DirectTipe = other.DirectTipe;
    ScaleTips = other.ScaleTips;
    ScaleTipe = other.ScaleTipe;
    SizeFlags = other.SizeFlags;
    SizeTips = other.SizeTips;
    SizeTipe = other.SizeTipe;
    return *this;
}

void CQoDimTipArrow::SetDefaults() {
    DimAttr = DIMATTR_DIM;
    Modified = 1;
    DirectTips = DirectTipe = 1;
    ScaleTips = ScaleTipe = 1.0;
    SizeFlags = 0;
    SizeTips = SizeTipe = 0.0;
    // Bit 0 wins when both bits are set. With bit 1 the scales stay at 1.0 here, and GetScaleOne
    // works out the effective value from the size when it is asked.
    if ((m_dwStaticFlags & 0x1) != 0) {
        ScaleTips = ScaleTipe = m_dDefSize;
    } else if ((m_dwStaticFlags & 0x2) != 0) {
        SizeFlags = kFixedStart | kFixedEnd;
        SizeTips = SizeTipe = m_dDefSize;
    }
}

CQoDimEntity* CQoDimTipArrow::Clone() {
    SetExAttrDataToRec();
    return new CQoDimTipArrow(*this);
}

void CQoDimTipArrow::Init(CQoFig* fig) {
    CQoDimEntity::Init(fig);
    SetDefaults();
}

const CQoTipInfoCtrl* CQoDimTipArrow::TipTable() const {
    return Fig != nullptr ? Fig->GetTipInfoCtrl() : nullptr;
}

double CQoDimTipArrow::BaseTipSize(const CQoTipInfoCtrl* tips, int code) {
    if (tips == nullptr) return 0.0;
    if (tips->GetTipKind(code) == -1) {
        DSize size{};
        tips->GetTipSize(&size);
        return size.cx;
    }
    return tips->GetTipSize();
}

void CQoDimTipArrow::SetDirectTip(int s, int e) {
    SetDirectTips(s);
    SetDirectTipe(e);
}

void CQoDimTipArrow::SetDirectTips(int direction) {
    if (direction < 0 || direction > 2) return;
    DirectTips = direction;
    Modified = 1;
}

void CQoDimTipArrow::SetDirectTipe(int direction) {
    if (direction < 0 || direction > 2) return;
    DirectTipe = direction;
    Modified = 1;
}

void CQoDimTipArrow::AddDimAttrDIM() {
    DimAttr = (DimAttr & 0xFFF00000UL) | DIMATTR_DIM;
    Modified = 1;
}

void CQoDimTipArrow::AddDimAttrEXTDLINE() {
    DimAttr = (DimAttr & 0xFFF00000UL) | DIMATTR_EXTDLINE;
    Modified = 1;
}

double CQoDimTipArrow::GetScaleOne(int end) const {
    const double scale = end != 0 ? ScaleTipe : ScaleTips;
    const double size = end != 0 ? SizeTipe : SizeTips;
    const std::uint32_t bit = end != 0 ? kFixedEnd : kFixedStart;
    const int code = end != 0 ? GetTipe() : GetTips();
    // The stored scale answers unless the end has a tip and its fixed-size bit is on. With a fixed
    // size of 6 and a base size of 3 the result is 2.0, whatever the stored scale; a base of zero
    // falls back to the stored scale, which avoids the division.
    if (Fig == nullptr || code == 0 || (SizeFlags & bit) == 0) return scale;
    const CQoTipInfoCtrl* tips = TipTable();
    if (tips == nullptr || !(size > 0.0) || ZERO(size)) return scale;
    const double base = BaseTipSize(tips, code);
    return ZERO(base) ? scale : size / base;
}

double CQoDimTipArrow::GetScaleTips() const { return GetScaleOne(0); }
double CQoDimTipArrow::GetScaleTipe() const { return GetScaleOne(1); }

int CQoDimTipArrow::SetScaleOne(int end, double scale, int fixed) {
    if (!(scale > 0.0)) return 0;
    double& ownScale = end != 0 ? ScaleTipe : ScaleTips;
    double& ownSize = end != 0 ? SizeTipe : SizeTips;
    const std::uint32_t bit = end != 0 ? kFixedEnd : kFixedStart;
    ownScale = scale;
    Modified = 1;
    if (fixed != 0) {
        SizeFlags &= ~bit;
        ownSize = 0.0;
        return 1;
    }
    const int code = end != 0 ? GetTipe() : GetTips();
    const CQoTipInfoCtrl* tips = TipTable();
    if (code == 0 || (SizeFlags & bit) == 0 || tips == nullptr) return 1;
    // The size has to follow, or GetScaleOne would go on returning the scale of the old size: with
    // a base of 3, scale 2 stores size 6, which reads back as 6 / 3 = 2.
    const double size = scale * BaseTipSize(tips, code);
    if (!ZERO(size) && !ZERO(size - ownSize)) ownSize = size;
    return 1;
}

int CQoDimTipArrow::SetScaleTips(double scale, int fixed) { return SetScaleOne(0, scale, fixed); }
int CQoDimTipArrow::SetScaleTipe(double scale, int fixed) { return SetScaleOne(1, scale, fixed); }

int CQoDimTipArrow::SetScaleTip(double s, double e, int fixed) {
    // Both calls are virtual and both run whatever the first returns, so one refused end does not
    // hold back the other, and a balloon gets its own handling of the end tip.
    const int a = SetScaleTips(s, fixed);
    const int b = SetScaleTipe(e, fixed);
    return a != 0 || b != 0 ? 1 : 0;
}

int CQoDimTipArrow::SetSizeOne(int end, double size, int keep) {
    if (!(size > 0.0)) return 0;
    const std::uint32_t bit = end != 0 ? kFixedEnd : kFixedStart;
    (end != 0 ? SizeTipe : SizeTips) = size;
    const std::uint32_t former = SizeFlags;
    // GetScaleOne uses the size only while the bit is on, so the bit is raised before the call and
    // the former flags come back afterwards when keep is 0. Without a tip code or table the call
    // returns the stored scale, which then stays as it is.
    SizeFlags |= bit;
    (end != 0 ? ScaleTipe : ScaleTips) = GetScaleOne(end);
    if (keep == 0) SizeFlags = former;
    Modified = 1;
    return 1;
}

int CQoDimTipArrow::SetSizeTips(double size, int keep) { return SetSizeOne(0, size, keep); }
int CQoDimTipArrow::SetSizeTipe(double size, int keep) { return SetSizeOne(1, size, keep); }

int CQoDimTipArrow::SetSizeTip(double s, double e, int keep) {
    const int a = SetSizeTips(s, keep);
    const int b = SetSizeTipe(e, keep);
    return a != 0 || b != 0 ? 1 : 0;
}

int CQoDimTipArrow::SetScaleTipAll(double scale, int mode) {
    if (ZERO(scale)) return 0;
    // The factor applies to the stored scales, so 2 turns 1.5 into 3.0; passing 0 for fixed lets a
    // fixed size follow the new scale.
    if (mode == 0)
        SetScaleTip(scale * ScaleTips, scale * ScaleTipe, 0);
    else if (mode == 1)
        SetScaleTip(scale, scale, 0);
    return 1;
}

int CQoDimTipArrow::Draw(CQoViewCtrl* view) {
    if (view == nullptr) return 0;
    if (IsVisible() == 0 || DeleteNext != 0) return 1;
    int tips = 0;
    int tipe = 0;
    GetTip(&tips, &tipe);
    if (tips == 0 && tipe == 0) return 0;
    double scales[2] = {GetScaleTips(), GetScaleTipe()};
    const int drawn = CQoDimTipArrowProc::DrawWithTips(view, DtbRecord, -1, scales, DirectTips == 2,
                                                       DirectTipe == 2);
    return drawn < 0 ? 1 : drawn;
}

int CQoDimTipArrow::GetTipArrowAttr(DimTipArrowAttr* out) const {
    if (out == nullptr) return 0;
    *out = DimTipArrowAttr{};
    GetExAttrData(&out->Head);
    out->Version = CQoDimTipArrowProc::kBlockVersion;
    if (IsValid(1) == 0) return 1;
    out->DirectTips = DirectTips;
    out->DirectTipe = DirectTipe;
    out->ScaleTips = ScaleTips;
    out->ScaleTipe = ScaleTipe;
    out->SizeFlags = SizeFlags;
    out->SizeTips = SizeTips;
    out->SizeTipe = SizeTipe;
    DimInfo info{};
    // SizeFlags also carries the balloon-style bit, which is refreshed from the dimension's
    // current setting; with no parent, or when GetDimInfo gives 0, the bit held in the object is
    // passed on.
    if (Parent != nullptr && GetDimInfo(&info) != 0) {
        if ((info.Attr & DIMINFO_BALLOONSTYLE) != 0)
            out->SizeFlags |= DIMINFO_BALLOONSTYLE;
        else
            out->SizeFlags &= ~DIMINFO_BALLOONSTYLE;
    }
    return 1;
}

int CQoDimTipArrow::SetTipArrowAttr(const DimTipArrowAttr& attr) {
    SetExAttrData(attr.Head);
    if (IsValid(1) == 0) return 1;
    DirectTips = attr.DirectTips;
    DirectTipe = attr.DirectTipe;
    ScaleTips = attr.ScaleTips;
    ScaleTipe = attr.ScaleTipe;
    SizeFlags = attr.SizeFlags;
    SizeTips = attr.SizeTips;
    SizeTipe = attr.SizeTipe;
    return 1;
}

int CQoDimTipArrow::GetExAttrDataFromRec() {
    return TakeExAttrBlock<CQoDimTipArrowProc>(&CQoDimTipArrow::SetTipArrowAttr);
}

int CQoDimTipArrow::SetExAttrDataToRec() {
    return StoreExAttrBlock<CQoDimTipArrowProc>(DIMCOND_PART, &CQoDimTipArrow::GetTipArrowAttr);
}

CQoDimBallLeader::CQoDimBallLeader() { SetBalloonDefaults(); }

CQoDimBallLeader::CQoDimBallLeader(CQoFig* fig) : CQoDimTipArrow(fig) { SetBalloonDefaults(); }

void CQoDimBallLeader::SetBalloonDefaults() {
    // SetDefaults comes first because it sets the dimension-line role and may give both ends the
    // default; the lines after it replace the role and reset the end tip.
    SetDefaults();
    DimAttr = DIMATTR_LEADER;
    // The bubble (the end tip) always has a fixed size; the default applies to the arrow.
    ScaleTips = ScaleTipe = 1.0;
    SizeFlags = kFixedEnd;
    SizeTips = SizeTipe = 0.0;
    if ((m_dwStaticFlags & 0x1) != 0) {
        ScaleTips = m_dDefSize;
    } else if ((m_dwStaticFlags & 0x2) != 0) {
        SizeFlags = kFixedStart | kFixedEnd;
        SizeTips = m_dDefSize;
    }
}

CQoDimEntity* CQoDimBallLeader::Clone() {
    SetExAttrDataToRec();
    return new CQoDimBallLeader(*this);
}

void CQoDimBallLeader::Init(CQoFig* fig) {
    // The Init of CQoDimTipArrow is bypassed, as SetBalloonDefaults runs SetDefaults itself.
    CQoDimEntity::Init(fig);
    SetBalloonDefaults();
}

int CQoDimBallLeader::SetScaleTipe(double scale, int) {
    if (!(scale > 0.0)) return 0;
    ScaleTipe = scale;
    Modified = 1;
    const CQoTipInfoCtrl* tips = TipTable();
    if (tips == nullptr) return 1;
    const int code = GetTipe() != 0 ? GetTipe() : 5;
    // A scale of 1.5 on a base size of 4 fixes the bubble at 6. A base of zero leaves size and
    // flags alone, so just the scale is kept.
    const double size = BaseTipSize(tips, code) * scale;
    if (ZERO(size)) return 1;
    SizeFlags |= kFixedEnd;
    if (!ZERO(size - SizeTipe)) SizeTipe = size;
    return 1;
}

// Passing 1 for keep makes the end bit stay on even when SetSizeTip is called with keep 0.
int CQoDimBallLeader::SetSizeTipe(double size, int) { return CQoDimTipArrow::SetSizeTipe(size, 1); }

int CQoDimBallLeader::SetScaleTipAll(double scale, int mode) {
    if (ZERO(scale)) return 0;
    SetScaleTips(mode == 1 ? scale : scale * ScaleTips, 0);
    return 1;
}
