// The figure's line-end shape control with the converter kernel's additions: tip kinds
// sorted into arrows and circles, the default tip sizes, an update that can be undone
// by a redraw, and the arrow head's geometry for the converter records.
#pragma once

#include "cad/convkernel/model/zucv_cast.h"
#include "cad/kernel/figure/qo_tip_info.h"

class CZuCvTipInfo : public CQoTipInfo {
public:
    using CQoTipInfo::CQoTipInfo;
    CZuCvTipInfo() = default;
    CZuCvTipInfo(const CQoTipInfo& other) : CQoTipInfo(other) {}
    ~CZuCvTipInfo() override = default;
};

// The arrow head: its side length and the kernel's scalar tip size.
struct _ZuCvTip {
    double Length;
    double Size;
};
static_assert(sizeof(_ZuCvTip) == 16);

class CZuCvTipInfoCtrl : public CQoTipInfoCtrl {
public:
    using CQoTipInfoCtrl::CQoTipInfoCtrl;
    CZuCvTipInfoCtrl() = default;
    ~CZuCvTipInfoCtrl() override = default;

    CZuCvTipInfo& operator[](int index) const { return *GetAt(index); }
    CZuCvTipInfo* GetAt(int index) const {
        return ZuCvCast<CZuCvTipInfo>(*this, CQoTipInfoCtrl::GetAt(index));
    }
    CZuCvTipInfo* GetTipInfo(const char* name) const {
        return ZuCvCast<CZuCvTipInfo>(*this, CQoTipInfoCtrl::GetTipInfo(name));
    }
    CZuCvTipInfo* GetTipInfo(int kind) const {
        return ZuCvCast<CZuCvTipInfo>(*this, CQoTipInfoCtrl::GetTipInfo(kind));
    }

    // Built-in arrows are 1, 2, 3, 7, 8, 10 and 12, the other built-in kinds up to 15
    // circles; a user kind (16 and above) answers by its own flag, 0 when undefined.
    int IsKindArrow(int kind) const;
    int IsKindCircle(int kind) const;
    // Tip size 7.5 by 2.5 and scalar size 1.25; 1.
    int InitZuCvTipInfoCtrl();
    // The kernel's update, then a redraw record in the figure's undo control.
    void Update(const CQoTipInfoCtrl& source);
    // The head's side length and the scalar size; *angle half the head's opening, in
    // degrees. 1.
    int GetZuCvTipInfo(_ZuCvTip* tip, double* angle) const;
};
