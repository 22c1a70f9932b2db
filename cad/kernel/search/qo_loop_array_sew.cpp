// Sewing open chains of a loop array into loops.
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/search/qo_loop_array.h"

namespace {

// Drops the last item (it repeats the first point) and closes with its radius.
void CloseOnRepeat(CQoLoop* p) {
    ArcLine last{};
    p->CDtArcLine::GetDt(p->GetCount() - 1, &last);
    p->DelDt(p->GetCount() - 1);
    p->SetClose(1, last.Radius);
}

}  // namespace

int CQoLoopArray::LoopSew(int mode) {
    // Pieces traced from a drawing meet only to within the drawing's own precision.
    const CQoErrorDist tolerance(0.0001);
    for (int i = 0; i < GetCount();) {
        CQoLoop* p = GetDt(i);
        if (p == nullptr || p->IsClose() != 0 || p->GetCount() <= 1 || (p->GetCondition() & 2) != 0) {
            ++i;
            continue;
        }
        DPoint start{}, end{};
        p->GetPoint(0, &start, nullptr);
        p->GetPoint(p->GetCount() - 1, &end, nullptr);
        int qi = -1;
        auto* q = static_cast<CQoLoop*>(FindArcLineStartPoint(&end, &qi, -1));
        if (q == nullptr) {
            int ri = -1;
            auto* r = mode == 1 ? static_cast<CQoLoop*>(FindArcLineStartPoint(&start, &ri, i)) : nullptr;
            // A turned chain now ends where p starts; the scan meets it again later.
            if (r != nullptr) r->Turn();
            ++i;
            continue;
        }
        if (q == p) {
            CloseOnRepeat(p);
            ++i;
            continue;
        }
        p->Append(*q);
        DPoint last{};
        p->GetPoint(p->GetCount() - 1, &last, nullptr);
        if (p->GetCount() > 2 && ZERO(last.x - start.x) && ZERO(last.y - start.y)) CloseOnRepeat(p);
        if ((p->GetCondition() & 1) != 0 && (q->GetCondition() & 1) == 0) {
            p->ConditionOFF(1);
            p->SetFlags(0);
        }
        if (p->GetDir() == q->GetDir()) {
            p->SetFlags(p->GetFlags() | CQoLoop::kBindSame);
        } else if (p->GetDir() > 0 || q->GetDir() > 0) {
            p->SetFlags(p->GetFlags() | CQoLoop::kBindInc);
        }
        if (p->GetDir() != q->GetDir() && q->GetDir() == -1) {
            p->SetInclude(q->GetInclude());
            p->SetIncludeCount(q->GetIncludeCount());
            p->SetSrcIndex(q->GetSrcIndex());
            p->SetDir(-1);
        }
        Remove(qi);
        i = 0;
    }
    return 1;
}
