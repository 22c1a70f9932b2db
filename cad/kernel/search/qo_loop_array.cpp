/*
 * Keeps loops in an owning array and answers simple questions over them: nearest distance, common
 * rectangle, matching loop or start point. Loops refer to their container by position, so a change
 * of position matters to other loops as well: appending shifts the copied indices and closing gaps
 * lowers some, while inserting and removing leave them alone. The searches and bulk updates skip
 * empty slots, so they can run while an operation still has gaps in the array.
 */
#include "cad/kernel/search/qo_loop_array.h"

#include <vector>

#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/elem/qo_elem_loop_array.h"
#include "cad/kernel/geom/point_array.h"
#include "platform/mfc/exceptions.h"

VT_IMPLEMENT_DYNCREATE(CQoLoopArray, CDtArcLineArray)

CDtArcLine* CQoLoopArray::Create() {
    // The new loop goes into the array at once, so the array owns it and the caller must not
    // delete it.
    auto* l = new CQoLoop;
    m_items.Add(l);
    return l;
}

CQoLoopArray& CQoLoopArray::operator=(const CQoLoopArray& o) {
    // Without this test, self-assignment would delete the loops before they could be copied.
    if (this == &o) return *this;
    RemoveAll();
    Append(o);
    return *this;
}

CQoLoop& CQoLoopArray::operator[](int i) const {
    if (i < 0 || i >= GetCount()) throw CInvalidArgException();
    return *GetDt(i);
}

int CQoLoopArray::AddDt(CQoLoop* loop) {
    return static_cast<int>(m_items.Add(loop));
}

void CQoLoopArray::InsertDt(int i, CQoLoop* loop) {
    // An index equal to the count is allowed and appends.
    if (i < 0 || i > GetCount()) throw CInvalidArgException();
    m_items.InsertAt(i, loop);
}

void CQoLoopArray::SetDt(int i, CQoLoop* loop) {
    m_items.SetAt(i, loop);
}

// Equality compares only rectangle and length, so a loop of another shape with the same values
// matches too.
int CQoLoopArray::FindLoop(const CQoLoop& loop) const {
    for (int i = 0; i < GetCount(); ++i) {
        if (GetDt(i) != nullptr && *GetDt(i) == loop) return i;
    }
    return -1;
}

// A negative index empties the array; one at or past the end does nothing.
void CQoLoopArray::Remove(int i) {
    if (i < 0) {
        RemoveAll();
    } else if (i < GetCount()) {
        delete GetDt(i);
        m_items.RemoveAt(i);
    }
}

void CQoLoopArray::RemoveNULL() {
    for (int i = 0; i < GetCount();) {
        if (GetDt(i) != nullptr) {
            ++i;
            continue;
        }
        // The next slot moves into i, so i is not advanced and neighbouring gaps are caught too.
        m_items.RemoveAt(i);
        for (int k = i; k < GetCount(); ++k) {
            CQoLoop* l = GetDt(k);
            if (l != nullptr && l->GetInclude() > i) l->SetInclude(l->GetInclude() - 1);
        }
    }
}

template <class Source>
int CQoLoopArray::AppendCopies(const Source& o) {
    const int old = GetCount();
    for (int i = 0; i < o.GetCount(); ++i) {
        const auto* src = o.GetDt(i);
        CQoLoop* copy = src != nullptr ? new CQoLoop(*src) : nullptr;
        // With 3 loops already here, a copied index of 1 becomes 4; -1 (no container) stays.
        if (copy != nullptr && copy->GetInclude() >= 0) copy->SetInclude(copy->GetInclude() + old);
        m_items.Add(copy);
    }
    return old;
}

int CQoLoopArray::Append(const CQoLoopArray& o) {
    return AppendCopies(o);
}

int CQoLoopArray::Append(const CQoElemLoopArray& o) {
    return AppendCopies(o);
}

void CQoLoopArray::Normalize(int i) {
    if (i >= 0) {
        if (GetDt(i) != nullptr) GetDt(i)->CDtArcLine::Normalize();
        return;
    }
    for (int k = 0; k < GetCount(); ++k) Normalize(k);
}

int CQoLoopArray::IsOnLine(const DPoint* p) const {
    for (int i = 0; i < GetCount(); ++i) {
        if (GetDt(i) != nullptr && GetDt(i)->IsOnLine(p) != 0) return 1;
    }
    return 0;
}

double CQoLoopArray::GetDistance(const DPoint* p, DtLine* link, int* loop) const {
    double best = 1.7e308;
    for (int i = 0; i < GetCount(); ++i) {
        if (GetDt(i) == nullptr) continue;
        DtLine l{};
        const double d = GetDt(i)->CDtArcLine::GetDistance(p, &l);
        // On equal distances the earlier loop wins; link and loop stay untouched when no loop is
        // measured.
        if (d < best) {
            best = d;
            if (link != nullptr) *link = l;
            if (loop != nullptr) *loop = i;
        }
    }
    return best;
}

int CQoLoopArray::GetMaxRect(DRect* out) {
    *out = DRect{{1, 1}, {-1, -1}};
    for (int i = 0; i < GetCount(); ++i) {
        CQoLoop* l = GetDt(i);
        if (l == nullptr) continue;
        if (l->GetMaxRect() == nullptr) {
            // Starts inverted at the extremes so that the first extent taken in replaces both
            // corners.
            DRect r{{1.7e308, 1.7e308}, {-1.7e308, -1.7e308}};
            // The result is stored in the loop, so the next call need not compute it again.
            if (l->CDtArcLine::GetMaxRect(&r, 0) != 0) l->SetMaxRect(r);
        }
        if (l->GetMaxRect() != nullptr) CQoLoop::UnionRect(out, *l->GetMaxRect());
    }
    return CQoLoop::IsRectEmpty(*out) ? 0 : 1;
}

void CQoLoopArray::ResetInfo(unsigned long) {
    for (int i = 0; i < GetCount(); ++i) {
        // The argument is ignored: 3 recomputes both rectangle and length.
        if (GetDt(i) != nullptr) GetDt(i)->ResetInfo(3);
    }
}

void CQoLoopArray::SetLoopConditionON(std::uint32_t neg, std::uint32_t pos, std::uint32_t zero) {
    for (int i = 0; i < GetCount(); ++i) {
        CQoLoop* l = GetDt(i);
        // Passing 0 for a direction leaves those loops unchanged.
        if (l != nullptr) l->ConditionON(l->GetDir() < 0 ? neg : l->GetDir() > 0 ? pos : zero);
    }
}

void CQoLoopArray::SetLoopConditionOFF(std::uint32_t neg, std::uint32_t pos, std::uint32_t zero) {
    for (int i = 0; i < GetCount(); ++i) {
        CQoLoop* l = GetDt(i);
        if (l != nullptr) l->ConditionOFF(l->GetDir() < 0 ? neg : l->GetDir() > 0 ? pos : zero);
    }
}

// Compares only each loop's first point, within the tolerance; a point elsewhere on a loop is not
// found.
int CQoLoopArray::FindIndexLoopArray(const CQoLoopArray& a, const DPoint* p) {
    for (int i = 0; i < a.GetCount(); ++i) {
        const CQoLoop* l = a.GetDt(i);
        if (l == nullptr || l->GetCount() == 0) continue;
        DPoint q{};
        l->GetPoint(0, &q, nullptr);
        if (ZERO(q.x - p->x) && ZERO(q.y - p->y)) return i;
    }
    return -1;
}

int CQoLoopArray::GetOutLineCount() const {
    int n = 0;
    for (int i = 0; i < GetCount(); ++i) {
        // Loops of undecided direction (0) are not counted, even without a container.
        if (GetDt(i) != nullptr && GetDt(i)->GetDir() == -1) ++n;
    }
    return n;
}
