// Road cross sections from SIMA survey records, and the splitting of an item's
// horizontal distance into equal lengths.
#include "cad/convkernel/base/install_folders.h"
#include "cad/convkernel/road/zucv_cross_data.h"
#include "cad/convkernel/road/zucv_cross_item.h"
#include "cad/convkernel/terrain/zucv_sima_oud.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/util/num_string.h"

#include <cmath>

// Points left of the centre (negative distances) go to the front of the left side, so
// that points ordered by distance give the left items nearest first.
int CZuCvCrossData::LoadSimaData(const CZuCvSimaOud& record) {
    int result = record.IsHeightInputed() ? 1 : 0;
    CZuCvCrossData work;
    for (int i = 0; i < record.GetCount(); ++i) {
        const CZuCvSimOudPoint* p = record.GetAt(i);
        CZuCvCrossItem* item;
        if (ZEROSM(p->GetPntDist())) {
            work.GetLeftCrossData()->Insert(0);
            item = work.GetLeftCrossData()->GetAt(0);
        } else {
            item = work.GetRightCrossData()->GetAt(work.GetRightCrossData()->Add());
        }
        item->GetCLDistance()->SetValueStr(p->GetStrABSDist());
        item->GetGroundHeight()->SetValueStr(p->GetStrHeight());
        result = 1;
    }
    *this = work;
    return result;
}

int CZuCvCrossItemArray::InsertLength(int index, double length, int repeat) {
    if (index < 0 || index >= GetCount() || ZERO(length)) return 0;
    const CZuCvCrossItem* item = GetAt(index);
    if (!item->IsInputData()) return 0;
    CString text;
    item->GetHorizonDistance()->GetValue(text);
    const double current = CQoNumString(text).GetDouble();
    double rest = std::fabs(current) - std::fabs(length);
    double piece = std::fabs(current);
    int added = 0;
    while (ZEROGR(rest)) {
        double v = ZEROGR(length) ? length : length + piece;
        v = std::fabs(v);
        if (ZEROSM(current)) v = -v;
        if (DoInsertLength(index, v)) {
            ++added;
        } else {
            DebugAssert(0, "CZuCvCrossItemArray::InsertLength()でDoInsertLengthに失敗");
        }
        piece = rest;
        if (length > 0.0) ++index;
        if (repeat == 0) break;
        rest = piece - std::fabs(length);
    }
    NotifyEvent(3, 0);
    return added;
}
