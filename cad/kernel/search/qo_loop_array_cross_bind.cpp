// Binding the crossing loops of an array pair by pair.
#include <memory>

#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/search/qo_loop_array.h"

namespace {

// The source loop at index i, or null.
const CQoLoop* SourceLoop(const CQoLoopArray* source, int i) {
    // Results carry their source index unchecked, so a missing array, a negative index and one
    // past the end all give null here.
    if (source == nullptr || i < 0 || i >= source->GetCount()) return nullptr;
    return source->GetDt(i);
}

bool Flag(const CQoLoop& l, std::uint32_t bit) { return (l.GetFlags() & bit) != 0; }

// Whether two offset results may be bound, judged by the loops they were made from.
bool BelongTogether(const CQoLoopArray* source, const CQoLoop& a, const CQoLoop& b) {
    const CQoLoop* sa = SourceLoop(source, a.GetSrcIndex());
    const CQoLoop* sb = SourceLoop(source, b.GetSrcIndex());
    // Without a source for both there is nothing to judge by, so the pair is allowed.
    if (sa == nullptr || sb == nullptr) return true;
    const bool aTop = a.GetInclude() < 0;
    const bool bTop = b.GetInclude() < 0;
    // A contained loop and an outline belong together when the one's source lay in the other's:
    // for source hole 1 with include 0, a comes from 1 and b from 0, and 0 == 0 allows the pair.
    // Otherwise b must carry kBindInc, or have turned against its source while both sources share
    // one container.
    if (bTop && !aTop) {
        if (sa->GetInclude() != b.GetSrcIndex() && !Flag(b, CQoLoop::kBindInc)) {
            return b.GetDir() != sb->GetDir() && sa->GetInclude() == sb->GetInclude();
        }
        return true;
    }
    // Two outlines from the same source are pieces of one offset and are not bound to each other.
    if (bTop && aTop) return a.GetSrcIndex() != b.GetSrcIndex();
    if (!bTop && !aTop) return sa->GetInclude() == sb->GetInclude();
    return sb->GetInclude() == a.GetSrcIndex() || sb->GetInclude() == sa->GetInclude();
}

}  // namespace

// Takes over the loops in results: the first goes into slot i, the others to the end, and slot j
// is removed last so that i stays valid while the loops are placed. An index of -1 means that
// partner has no slot here. Returns 0 and changes nothing when results is empty.
int CQoLoopArray::AddBindLoop(CQoLoopArray* results, int i, int j) {
    if (results->GetCount() == 0) return 0;
    std::uint32_t marker = 0;
    // Both directions are read now because the loop at i is deleted as soon as the first result
    // arrives.
    if (i >= 0 && j >= 0) marker = GetDt(i)->GetDir() == GetDt(j)->GetDir() ? CQoLoop::kBindSame : CQoLoop::kBindInc;
    const bool jNotOuter = j >= 0 && GetDt(j)->GetDir() >= 0;
    auto place = [&](CQoLoop* l) {
        l->ResetInfo(3);
        l->SetDir(l->CDtArcLine::CheckDir());
        l->SetFlags(l->GetFlags() | marker);
        // Two holes of the same direction can enclose an outline between them; such a result is
        // contained in nothing and starts with no contents.
        if (jNotOuter && marker == CQoLoop::kBindSame && l->GetDir() < 0) {
            l->SetInclude(-1);
            l->SetIncludeCount(0);
        }
    };
    for (int k = 0; k < results->GetCount(); ++k) {
        CQoLoop* l = results->GetDt(k);
        results->SetDt(k, nullptr);  // the loop moves into this array
        if (l == nullptr) continue;
        place(l);
        if (k == 0 && i >= 0) {
            delete GetDt(i);
            SetDt(i, l);
        } else {
            AddDt(l);
        }
    }
    if (j >= 0) Remove(j);
    // The slots were set to null above, so clearing results does not delete the loops that moved.
    results->RemoveAll();
    return 1;
}

// Returns 1 when the array changed. The caller's i may then have moved back, and a and b may be
// deleted, so neither pointer may be used afterwards.
int CQoLoopArray::CrossLoopBind(const CQoLoopArray* source, double distance, CQoLoop* a, int* i, CQoLoop* b,
                                int* j) {
    if (source != nullptr && !BelongTogether(source, *a, *b)) return 0;
    CQoLoopArray work;
    if (LoopBind(a, b, &work) > 0) {
        if (AddBindLoop(&work, *i, *j) == 0) return 0;
        // Removing j below i shifts the later slots down, so the scan resumes from the lower
        // place: i = 5 and j = 2 leave i at 1, and the caller's increment gives 2. With j = 7, i
        // becomes 4 and slot 5 is looked at again.
        if (*j >= 0 && *j < *i) *i = *j;
        --*i;  // the caller's scan looks at the position again
        return 1;
    }
    if (ZERO(distance) || a->GetDir() == b->GetDir()) return 0;
    // An outline piece of an offset that lies inside a hole's piece is replaced by another
    // piece of the same outline.
    CQoLoop* o = a->GetDir() < 0 ? a : b;
    int* oIndex = a->GetDir() < 0 ? i : j;
    const CQoLoop* h = a->GetDir() < 0 ? b : a->GetDir() > 0 ? a : b;
    // A loop marked as a binding result does not count as the swallowing hole, and an empty o has
    // no point to test.
    if (Flag(*h, CQoLoop::kBindInc) || Flag(*h, CQoLoop::kBindSame) || o->GetCount() == 0) return 0;
    DPoint p{};
    o->GetPoint(0, &p, nullptr);
    if (h->IsInSide(&p, 0) == 0) return 0;
    const int oi = Find(o);
    if (oi < 0) return 0;
    for (int x = 0; x < GetCount(); ++x) {
        CQoLoop* other = GetDt(x);
        if (x == oi || other == nullptr || other->GetDir() != o->GetDir() || other->GetSrcIndex() != o->GetSrcIndex())
            continue;
        delete o;
        SetDt(oi, other);
        // The loop from slot x now sits in slot oi, so just its old pointer is taken out; a
        // removal that deletes the loop would leave oi dangling.
        m_items.RemoveAt(x);
        // When x lies before i, loop a has moved down one slot and i must follow: i = 4 and x = 2
        // give 3.
        if (o == b && x < *i) --*i;
        *oIndex -= 1;
        return 1;
    }
    return 0;
}

int CQoLoopArray::CrossLoopBind(const CQoLoopArray* source, double distance) {
    // Zero has to stay exactly zero, since the pairwise step reads it as "no offset" and then
    // skips replacing swallowed pieces.
    if (!ZERO(distance)) distance -= qoCalErrDistGet();
    for (int i = 0; i < GetCount(); ++i) {
        if (GetDt(i) != nullptr) GetDt(i)->DelCrossInfo(-1);
    }
    auto usable = [&](int k) { return GetDt(k) != nullptr && GetDt(k)->IsNoCrossLoopBind() == 0; };
    auto sourceNotOuter = [&](const CQoLoop& l) {
        const CQoLoop* s = SourceLoop(source, l.GetSrcIndex());
        return s != nullptr && s->GetDir() >= 0;
    };
    bool any = false;
    // Each binding replaces a pair by its results; a cap keeps loops that keep crossing
    // their own results from binding for ever.
    long budget = 64L * (GetCount() + 1) * (GetCount() + 1);

    // Binds the pair (i, k); false when the scan of i's partners must stop.
    auto pair = [&](int* i, int k, int begin) {
        // The budget is shared by all passes: three loops at the start allow 64 * 4 * 4 = 1024
        // attempts. Once it is spent, the bindings made so far stand.
        if (--budget < 0) return false;
        int kk = k;
        if (CrossLoopBind(source, distance, GetDt(*i), i, GetDt(k), &kk) != 0) any = true;
        // A binding puts i below begin. The scan of partners must then end, because the loop it
        // was run for is gone.
        return *i >= begin;
    };

    // First pass: loops with their siblings, and pieces bound from holes.
    int remembered = -1;
    for (int i = 0; i < GetCount() - 1; ++i) {
        if (!usable(i)) continue;
        const CQoLoop& A = *GetDt(i);
        // Outlines wait for the later passes, except those bound from loops of one direction whose
        // source was not an outline.
        if (A.GetInclude() < 0 && !(A.IsBindSame() != 0 && sourceNotOuter(A))) continue;
        const int begin = i;
        for (int k = 0; k < GetCount() && i >= begin; ++k) {
            if (k == i || !usable(k)) continue;
            const CQoLoop& B = *GetDt(k);
            if (B.GetInclude() != GetDt(i)->GetInclude() && !(B.IsBindSame() != 0 && sourceNotOuter(B))) continue;
            std::unique_ptr<CQoLoop> copy;
            // Binding deletes B, so a copy is taken beforehand when slot i holds pieces of an
            // earlier split.
            if (remembered >= 0 && i == remembered) copy = std::make_unique<CQoLoop>(B);
            const int before = GetCount();
            const int at = i;
            if (budget-- < 0) break;
            int kk = k;
            if (CrossLoopBind(source, distance, GetDt(i), &i, GetDt(k), &kk) == 0) continue;
            any = true;
            // Two loops go and the results come in, so the count holds only with two or more
            // results: 5 - 2 + 2 = 5. The slot is then remembered as split.
            if (GetCount() >= before) remembered = at;
            if (copy != nullptr && remembered >= 0 && remembered < GetCount()) {
                const int src = GetDt(remembered)->GetSrcIndex();
                // B has met one piece of the split loop; the copy is now tried against the others
                // from the same source.
                for (int x = 0; x < GetCount() && budget-- > 0; ++x) {
                    if (x == remembered || !usable(x) || GetDt(x)->GetSrcIndex() != src) continue;
                    // The copy has no slot in this array; with -1 nothing is removed for it and
                    // the results get no marker.
                    int none = -1;
                    CrossLoopBind(source, distance, GetDt(x), &x, copy.get(), &none);
                }
            }
        }
    }
    // Second pass: outlines with the loops they contain.
    for (int i = 0; i < GetCount() - 1; ++i) {
        if (!usable(i) || GetDt(i)->GetInclude() >= 0) continue;
        const int begin = i;
        for (int k = 0; k < GetCount(); ++k) {
            if (k == i || !usable(k) || GetDt(k)->GetInclude() != i) continue;
            if (!pair(&i, k, begin)) break;
        }
    }
    // Third pass: every other pair.
    for (int i = 0; i < GetCount() - 1; ++i) {
        if (!usable(i)) continue;
        const int begin = i;
        for (int k = 0; k < GetCount(); ++k) {
            if (k == i || !usable(k)) continue;
            // These pairs were tried in the second pass.
            if (GetDt(i)->GetInclude() < 0 && GetDt(k)->GetInclude() == i) continue;
            if (!pair(&i, k, begin)) break;
        }
    }
    SortOrder();
    // Offset takes a 1 as a sign that containment has to be worked out again.
    if (any) return 1;
    if (source != nullptr) {
        for (int i = 0; i < GetCount(); ++i) {
            CQoLoop* l = GetDt(i);
            const CQoLoop* s = l != nullptr ? SourceLoop(source, l->GetSrcIndex()) : nullptr;
            // Offset sets the include count of the pieces it keeps to zero; with nothing bound, an
            // outline made from an outline takes its source's count.
            if (s != nullptr && l->GetDir() < 0 && s->GetDir() < 0) l->SetIncludeCount(s->GetIncludeCount());
        }
    }
    return 0;
}
