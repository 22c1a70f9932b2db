#include "cad/kernel/dtb/arrange_param.h"

#include <cmath>

#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/qo_dtb.h"

void CQoArrangeParam::Init(const CQoDtb* dtb, const DPoint* scale) {
    static_cast<ArrangeParam&>(*this) = ArrangeParam{};
    LayNo = 0xFFFF;
    ScaleX = 1;
    ScaleY = 1;
    Unit = 1;
    PenNo = -1;
    ColorNo = -1;
    if (dtb == nullptr) return;
    ArrangeParam own{};
    dtb->GetArrangeParam(&own);
    if (!CQoArrangeParam(own).IsValid()) return;
    static_cast<ArrangeParam&>(*this) = own;
    if ((Flags & 0x100) != 0 || scale == nullptr) return;
    if (!ZERO(scale->x - 1) && !ZERO(scale->x)) {
        Point.x /= scale->x;
        Base.x /= scale->x;
    }
    if (!ZERO(scale->y - 1) && !ZERO(scale->y)) {
        Point.y /= scale->y;
        Base.y /= scale->y;
    }
}

int CQoArrangeParam::IsTranslate() const {
    const bool same = ZERO(Point.x - Base.x) && ZERO(Point.y - Base.y);
    return same && ZERO(ScaleX - 1) && ZERO(ScaleY - 1) && ZERO(Angle) ? 0 : 1;
}

int CQoArrangeParam::IsValid() const {
    if (Flags != 0 || LayNo != 0xFFFF || PenNo != -1 || ColorNo != -1) return 1;
    return IsTranslate();
}
