// The loop array's container, whole-set operations, outline ordering, totals of the area
// and the splitting of self-crossing chains into loops.
#include "cad/kernel/elem/qo_elem_loop_array.h"

#include <algorithm>
#include <cmath>

#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/geom/dt_arc_line.h"
#include "cad/kernel/geom/dt_arc_line_array.h"
#include "cad/kernel/geom/point_array.h"
#include "platform/mfc/exceptions.h"

// Keeps a set of owned loops and works on it as one area: transforms and totals run over the
// non-null entries, and holes name their outline by its index in the set. Reordering or removing
// entries therefore changes what those indices mean; SortOrder and GetOutLineLoop renumber them,
// while Swap, Insert and Remove do not. A self-crossing chain is split by SelfCrossDivide, which
// has CrossDivide2 deal its pieces into two sets, lets SelfCrossDivide2CheckDir set the
// directions, and keeps one of the two sets.
VT_IMPLEMENT_DYNCREATE(CQoElemLoopArray, CObject)

// --- crossing lists -------------------------------------------------------------------------

CQoLoopCrossInfoArray::CQoLoopCrossInfoArray(int n) {
    for (int i = 0; i < n; ++i) m_lists.push_back(new List);
}

int CQoLoopCrossInfoArray::Add(List* list) {
    m_lists.push_back(list);
    return GetCount() - 1;
}

int CQoLoopCrossInfoArray::AddDt(const List& list) { return Add(new List(list)); }

// Throws for an empty array too, unlike GetDt of the loop array, which returns null there. The
// array still owns the list returned.
CQoLoopCrossInfoArray::List* CQoLoopCrossInfoArray::GetDt(int i) const {
    if (i < 0 || i >= GetCount()) throw CInvalidArgException();
    return m_lists[i];
}

void CQoLoopCrossInfoArray::Remove(int i) {
    if (i < 0) {
        RemoveAll();
        return;
    }
    if (i >= GetCount()) throw CInvalidArgException();
    delete m_lists[i];
    m_lists.erase(m_lists.begin() + i);
}

void CQoLoopCrossInfoArray::RemoveAll() {
    for (List* l : m_lists) delete l;
    m_lists.clear();
}

void CQoLoopCrossInfoArray::SortCrossInfoX(List* list) {
    std::sort(list->begin(), list->end(),
              [](const LoopCrossInfo& a, const LoopCrossInfo& b) { return a.Point.x < b.Point.x; });
}

// --- container ------------------------------------------------------------------------------

void CQoElemLoopArray::CheckIndex(int i) const {
    if (i < 0 || i >= GetCount()) throw CInvalidArgException();
}

// The self test has to come first, because RemoveAll would otherwise delete the loops about to be
// copied.
CQoElemLoopArray& CQoElemLoopArray::operator=(const CQoElemLoopArray& o) {
    if (this == &o) return *this;
    RemoveAll();
    for (const CQoElemArray* a : o.m_loops) m_loops.push_back(a != nullptr ? new CQoElemArray(*a) : nullptr);
    return *this;
}

int CQoElemLoopArray::Add(CQoElemArray* a) {
    m_loops.push_back(a);
    return GetCount() - 1;
}

int CQoElemLoopArray::AddDt(const CQoElemArray& a) { return Add(new CQoElemArray(a)); }

CQoElemArray* CQoElemLoopArray::GetDt(int i) const {
    if (m_loops.empty()) return nullptr;
    CheckIndex(i);
    return m_loops[i];
}

void CQoElemLoopArray::SetDt(int i, CQoElemArray* a) {
    CheckIndex(i);
    m_loops[i] = a;
}

void CQoElemLoopArray::Insert(int i, CQoElemArray* a) {
    if (i < 0) {
        Add(a);
        return;
    }
    // An index equal to the count is allowed and puts the entry at the end.
    if (i > GetCount()) throw CInvalidArgException();
    m_loops.insert(m_loops.begin() + i, a);
}

// Later entries move down one place, but the m_nOuterLoop values of the remaining loops are left
// as they were; a caller that relies on them must renumber, as GetOutLineLoop does.
void CQoElemLoopArray::Remove(int i) {
    if (i < 0) {
        RemoveAll();
        return;
    }
    CheckIndex(i);
    delete m_loops[i];
    m_loops.erase(m_loops.begin() + i);
}

void CQoElemLoopArray::RemoveAll() {
    for (CQoElemArray* a : m_loops) delete a;
    m_loops.clear();
}

// Exchanges only the pointers; holes that refer to i or j by m_nOuterLoop are not renumbered.
void CQoElemLoopArray::Swap(int i, int j) {
    CheckIndex(i);
    CheckIndex(j);
    std::swap(m_loops[i], m_loops[j]);
}

// With order {2, 0, 1} the loops A, B, C become C, A, B. The order must hold GetCount() entries.
// Everything is checked before anything moves, so a throw or a result of 0 leaves the set as it
// was.
int CQoElemLoopArray::Swap(const int* order) {
    const int n = GetCount();
    std::vector<char> used(n, 0);
    for (int k = 0; k < n; ++k) CheckIndex(order[k]);
    for (int k = 0; k < n; ++k) {
        if (used[order[k]] || m_loops[order[k]] == nullptr) return 0;
        used[order[k]] = 1;
    }
    std::vector<CQoElemArray*> moved(n);
    for (int k = 0; k < n; ++k) moved[k] = m_loops[order[k]];
    m_loops = std::move(moved);
    return 1;
}

// --- whole set ------------------------------------------------------------------------------

int CQoElemLoopArray::GetMaxRect(DRect* out) {
    // The first rectangle found replaces this one instead of being merged with it, so the initial
    // value of all never widens the result. When no loop has a rectangle, out is not written.
    CDtRect all;
    bool any = false;
    for (CQoElemArray* a : m_loops) {
        DRect r;
        if (a == nullptr || !a->GetMaxRect(&r)) continue;
        if (!any) all = CDtRect(r);
        else all.OR(r);
        any = true;
    }
    if (!any) return 0;
    *out = all;
    return 1;
}

int CQoElemLoopArray::Prll(const DPoint* v) {
    for (CQoElemArray* a : m_loops)
        if (a != nullptr) a->Prll(v);
    return 1;
}

int CQoElemLoopArray::Rote(const DPoint* centre, double angle) {
    for (CQoElemArray* a : m_loops)
        if (a != nullptr) a->Rote(centre, angle);
    return 1;
}

int CQoElemLoopArray::Zoom(const DPoint* base, const DPoint* scale) {
    for (CQoElemArray* a : m_loops)
        if (a != nullptr) a->Zoom(base, scale);
    return 1;
}

int CQoElemLoopArray::Mirr(const DtLine* axis) {
    for (CQoElemArray* a : m_loops)
        if (a != nullptr) a->Mirr(axis);
    return 1;
}

void CQoElemLoopArray::ResetInfo(unsigned long flags, int i) {
    if (i >= 0) {
        CheckIndex(i);
        if (m_loops[i] != nullptr) m_loops[i]->ResetInfo(static_cast<int>(flags));
        return;
    }
    for (CQoElemArray* a : m_loops)
        if (a != nullptr) a->ResetInfo(static_cast<int>(flags));
}

// Null entries add no chain, so after a null entry the chain indices no longer match the loop
// indices.
int CQoElemLoopArray::Convert(CDtArcLineArray* out) {
    out->RemoveAll();
    for (CQoElemArray* a : m_loops) {
        if (a == nullptr) continue;
        auto* chain = new CDtArcLine;
        a->ConvertArcLine(chain);
        out->Add(chain);
    }
    return 1;
}

int CQoElemLoopArray::GetCrossPoint(const StLine* l, CDPointArray* out) {
    out->RemoveAll();
    CDPointArray here;
    for (CQoElemArray* a : m_loops)
        if (a != nullptr && a->GetCrossPoint(l, &here) > 0) out->Append(here);
    return out->GetCount();
}

// --- outlines and holes -----------------------------------------------------------------------

void CQoElemLoopArray::SortOrder() {
    const int n = GetCount();
    for (int i = 0; i < n; ++i) {
        CQoElemArray* a = m_loops[i];
        if (a == nullptr) continue;
        const int o = a->m_nOuterLoop;
        // An index past the end names no loop, so the loop is treated as having no outer loop.
        if (o >= n) {
            a->m_nOuterLoop = -1;
        } else if (o > i) {
            std::swap(m_loops[i], m_loops[o]);
            for (int k = i + 1; k < n; ++k)
                if (k != o && m_loops[k] != nullptr && m_loops[k]->m_nOuterLoop == o) m_loops[k]->m_nOuterLoop = i;
            // The hole just moved to place o was left out of the loop above and gets its new outer
            // index here.
            if (m_loops[o] != nullptr) m_loops[o]->m_nOuterLoop = i;
        }
    }
}

int CQoElemLoopArray::GetOutLineCount() {
    int n = 0;
    for (CQoElemArray* a : m_loops)
        if (a != nullptr && a->GetDir() == -1) ++n;
    return n;
}

// Copies the outline and its holes into out, then deletes the originals from this set. out must be
// a different array, since it is emptied first. A result of 0 leaves this set unchanged but out
// empty.
int CQoElemLoopArray::GetOutLineLoop(CQoElemLoopArray* out, int i) {
    out->RemoveAll();
    if (i < 0) {
        for (int k = 0; k < GetCount() && i < 0; ++k)
            if (m_loops[k] != nullptr && m_loops[k]->GetDir() == -1) i = k;
        if (i < 0) return 0;
    } else if (i >= GetCount() || m_loops[i] == nullptr || m_loops[i]->GetDir() != -1) {
        return 0;
    }
    std::vector<int> sources{i};
    out->AddDt(*m_loops[i]);
    // m_nSourceIndex records the place in this set before anything is removed.
    out->GetDt(0)->m_nSourceIndex = i;
    for (int k = 0; k < GetCount(); ++k) {
        if (k == i || m_loops[k] == nullptr || m_loops[k]->m_nOuterLoop != i) continue;
        CQoElemArray* hole = out->GetDt(out->AddDt(*m_loops[k]));
        hole->m_nSourceIndex = k;
        // The outline is entry 0 of out, so its holes must refer to 0 there.
        hole->m_nOuterLoop = 0;
        sources.push_back(k);
    }
    // Removal runs from the highest index down, so the indices still to be removed stay valid.
    for (auto s = sources.rbegin(); s != sources.rend(); ++s) {
        const int gone = *s;
        Remove(gone);
        // Each outline that moved down one place keeps its holes.
        for (int j = gone; j < GetCount(); ++j) {
            if (m_loops[j] == nullptr || m_loops[j]->GetDir() != -1) continue;
            // Only holes behind their outline are looked for, so the set must have outlines first,
            // as SortOrder leaves it. If entry 1 goes and an outline moves from 2 to 1, its holes
            // change from 2 to 1. Since j rises, a hole just set to j is not matched again by the
            // next pass, which looks for j + 2.
            for (int k = j + 1; k < GetCount(); ++k)
                if (m_loops[k] != nullptr && m_loops[k]->m_nOuterLoop == j + 1) m_loops[k]->m_nOuterLoop = j;
        }
    }
    return 1;
}

CQoElemArray::Section CQoElemLoopArray::SumSections() const {
    CQoElemArray::Section total;
    for (CQoElemArray* a : m_loops) {
        if (a == nullptr) continue;
        CQoElemArray::Section s;
        a->AnalizeSum(&s);
        // Any direction other than -1 subtracts, including one not yet set, so directions must be
        // set beforehand. An outline of area 100 and a hole of area 20 total 80, while both
        // lengths are added.
        const double sign = a->GetDir() == -1 ? 1.0 : -1.0;
        total.Length += s.Length;
        total.Area += sign * s.Area;
        total.Sx += sign * s.Sx;
        total.Sy += sign * s.Sy;
        total.Ix += sign * s.Ix;
        total.Iy += sign * s.Iy;
        total.Ixy += sign * s.Ixy;
    }
    return total;
}

// The outputs other than the centroid are filled even when the result is 0. The moments are passed
// on as summed, with no shift to the centroid.
int CQoElemLoopArray::Analize(double* length, double* area, DPoint* centroid, DPoint* moments, double* product) {
    const CQoElemArray::Section total = SumSections();
    if (length != nullptr) *length = total.Length;
    if (area != nullptr) *area = total.Area;
    if (moments != nullptr) *moments = DPoint{total.Ix, total.Iy};
    if (product != nullptr) *product = total.Ixy;
    // An area of zero has no centroid; an infinite one would pass for a result.
    if (total.Area == 0.0) {
        if (centroid != nullptr) *centroid = DPoint{0.0, 0.0};
        return 0;
    }
    // The first moments go in crosswise: Sy gives x and Sx gives y. With Area 50, Sy 200 and Sx
    // 100 the centroid is (4, 2).
    if (centroid != nullptr) *centroid = DPoint{total.Sy / total.Area, total.Sx / total.Area};
    return 1;
}

// --- building loops ---------------------------------------------------------------------------

CQoElemArray* CQoElemLoopArray::FindLoopStartPoint(const DPoint* p, int* index) {
    for (int i = 0; i < GetCount(); ++i) {
        CQoElemArray* a = m_loops[i];
        DPoint s;
        if (a == nullptr || a->IsClose() || !a->GetTipPoint(&s, nullptr) || !CDtPoint::Compare(&s, p)) continue;
        if (index != nullptr) *index = i;
        return a;
    }
    return nullptr;
}

CQoElemArray* CQoElemLoopArray::FindLoopEndPoint(const DPoint* p, int* index) {
    for (int i = 0; i < GetCount(); ++i) {
        CQoElemArray* a = m_loops[i];
        DPoint e;
        if (a == nullptr || a->IsClose() || !a->GetTipPoint(nullptr, &e) || !CDtPoint::Compare(&e, p)) continue;
        if (index != nullptr) *index = i;
        return a;
    }
    return nullptr;
}

// Picking up the open loop that ends at p lets a loop interrupted at a crossing go on when the
// chain returns there.
CQoElemArray* CQoElemLoopArray::GetNextLoop(const DPoint* p) {
    if (CQoElemArray* a = FindLoopEndPoint(p, nullptr)) return a;
    return m_loops[Add(new CQoElemArray)];
}

namespace {

bool EndsMeet(const CQoElemArray& a) {
    DPoint s, e;
    return a.GetTipPoint(&s, &e) && CDtPoint::Compare(&s, &e);
}

}  // namespace

// Walks the chain and changes between sets a and b at every cut. For a figure eight from S through
// X, the piece S to X goes to a, the lobe X to X to b, and the rest from X to S continues the
// first loop in a. Only crossings[next] is ever tested, so the points must be listed in the order
// the chain passes them, with a point passed twice listed twice.
int CQoElemLoopArray::CrossDivide2(CQoElemLoopArray* a, CQoElemLoopArray* b, const CQoElemArray* chain,
                                   CDPointArray* crossings) {
    DPoint start;
    if (!chain->GetTipPoint(&start, nullptr)) return 0;
    CQoElemLoopArray* set = a;
    CQoElemArray* loop = set->GetNextLoop(&start);
    int next = 0;
    CQoElem e;
    long param = 0;
    for (int i = 0; i < chain->GetCount(); ++i) {
        if (!chain->GetElem(i, &e, &param)) continue;
        // A starting value far outside any drawing, so the first crossing is not taken for a
        // repeat.
        DPoint last{1.7e308, 1.7e308};
        bool cut = false;
        while (next < crossings->GetCount()) {
            const DPoint x = (*crossings)[next];
            DPoint es;
            if (!e.IsOnLine(&x, 0)) break;
            // A crossing at the element's start would cut off an empty first part, so the element
            // is left whole here.
            if (e.GetTipPoint(&es, nullptr) && CDtPoint::Compare(&x, &es)) break;
            if (CDtPoint::Compare(&x, &last)) break;
            CQoElem first, second;
            if (!e.Divide(&x, &first, &second)) break;
            loop->AddElem(first, param);
            if (!loop->CheckClose(0)) {
                int k = -1;
                CQoElemArray* s = set->FindLoopStartPoint(&x, &k);
                // The piece may run into an open loop of the same set that starts at x; the two
                // become one. A loop must not be appended to itself, hence the second test.
                if (s != nullptr && s != loop) {
                    loop->Append(*s);
                    // Erasing shifts the indices, but loop is a pointer to a separate object and
                    // stays valid.
                    set->Remove(k);
                    if (loop->GetCount() > 1 && EndsMeet(*loop)) loop->SetClose(1);
                }
            }
            set = set == a ? b : a;
            loop = set->GetNextLoop(&x);
            ++next;
            last = x;
            // The remainder is tested against the next crossing, so one element can be cut several
            // times; all its parts carry the same param.
            e = second;
            cut = true;
        }
        loop->AddElem(e, param);
        if (!cut && loop->CheckClose(0)) loop->SetClose(0);
    }
    for (CQoElemLoopArray* s : {a, b})
        for (CQoElemArray* l : s->m_loops)
            if (l != nullptr && !l->IsClose() && EndsMeet(*l)) l->SetClose(1);
    return 1;
}

// Sets the direction of every loop, even after a match, and brings the first loop with direction
// dir to entry 0. A dir of 0 matches nothing, so the result is then 0.
int CQoElemLoopArray::SelfCrossDivide2CheckDir(CQoElemLoopArray* a, int dir, int) {
    int found = -1;
    for (int i = 0; i < a->GetCount(); ++i) {
        CQoElemArray* l = a->m_loops[i];
        if (l == nullptr) continue;
        const int d = l->CheckDir();
        l->SetDir(d);
        if (found < 0 && dir != 0 && d == dir) found = i;
    }
    if (found < 0) return 0;
    std::swap(a->m_loops[0], a->m_loops[found]);
    return 1;
}

// Neither chain nor reference may belong to this array, because its loops are deleted before they
// are read.
int CQoElemLoopArray::SelfCrossDivide(const CQoElemArray& chain, const CQoElemArray* reference, double tolerance,
                                      int) {
    RemoveAll();
    CDPointArray crossings;
    if (!chain.CheckSelfCross(&crossings)) {
        AddDt(chain);
        return 1;
    }
    CQoElemLoopArray second;
    if (!CrossDivide2(this, &second, &chain, &crossings)) return 0;
    auto directionOf = [](const CQoElemArray& a) {
        // A cached direction is used when there is one; otherwise it is worked out on a copy,
        // leaving the argument untouched.
        return a.GetDirCache() != 0 ? a.GetDirCache() : CQoElemArray(a).CheckDir();
    };
    const int d = directionOf(reference != nullptr ? *reference : chain);
    if (second.GetCount() > 0) {
        // This set is kept if it has a loop running in direction d, otherwise the second set is
        // tried. If neither has one, the array is emptied and the result is 0.
        if (SelfCrossDivide2CheckDir(this, d)) {
            if (reference != nullptr) {
                bool replace = false;
                DPoint rs, fs;
                // Compares the start of the leading loop with that of the reference: for a
                // tolerance of 0.5 and a distance of 0.3, the value tested is 0.2.
                if (reference->GetTipPoint(&rs, nullptr) && m_loops[0]->GetTipPoint(&fs, nullptr) &&
                    ZEROGR(tolerance - std::hypot(fs.x - rs.x, fs.y - rs.y)))
                    replace = true;
                CQoElemArray* other = second.GetCount() > 0 ? second.m_loops[0] : nullptr;
                if (m_loops[0]->GetDirCache() != d && other != nullptr && directionOf(*other) == d) replace = true;
                // After the exchange the rejected loops belong to second, whose destructor deletes
                // them.
                if (replace) std::swap(m_loops, second.m_loops);
            }
        } else {
            if (!SelfCrossDivide2CheckDir(&second, d)) {
                RemoveAll();
                return 0;
            }
            std::swap(m_loops, second.m_loops);
        }
    }
    int loops = 0, small = 0;
    for (CQoElemArray* l : m_loops)
        if (l != nullptr) {
            ++loops;
            if (l->GetCount() < 2) ++small;
        }
    // A chain of three or more elements that leaves just one loop of fewer than two elements
    // yields no usable loop, so the result becomes 0.
    if (chain.GetCount() > 2 && loops == 1 && small == 1) RemoveAll();
    return GetCount();
}
