// Drawing an overlay: its own records from its own cells, its references as the base
// elements they show, all in the overlay's colour, on every view of the figure.
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/elem_mask.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_dtb_temp.h"
#include "cad/kernel/dtb/qo_dtb_views.h"

namespace {

// An overlay colour with this bit erases in its own colour instead of the background.
constexpr int kEraseInOwnColor = 0x20000;

// Brackets a scope with BeginViewsPass and EndViewsPass. When the views already have kDrawLockPass
// set, the constructor starts nothing and begun stays false, so the destructor leaves that pass to
// whoever opened it.
struct Pass {
    DtbViews* views = nullptr;
    bool begun = false;

    explicit Pass(const CQoDtbCtrl* ctrl, int option = 0) {
        views = ctrl != nullptr ? ctrl->GetDtbViews() : nullptr;
        if (views != nullptr && (views->GetViewsLock() & kDrawLockPass) == 0) {
            views->BeginViewsPass(option);
            begun = true;
        }
    }
    ~Pass() {
        if (begun) views->EndViewsPass();
    }
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;
    int Draw(int dtb, long n, int colour) const {
        return views != nullptr ? views->DrawOnViews(dtb, n, colour) : 0;
    }
};

}  // namespace

// An entry's own record goes before its link: a reference that was changed is drawn from the
// overlay's cell, not from the base element. An entry with neither, or with a link to nothing,
// gives 0.
int CQoDtbTemp::DrawEntry(int n, int colour) {
    const Pass pass(m_pDtbCtrl);
    // m_nTempElem is one past the last entry. With 5, entries run from 1 to 4, and a 5 is drawn
    // directly as a record of the overlay's database.
    if (n < 1 || n >= m_nTempElem) return pass.Draw(GetDtbNo(), n, colour);
    const TempElem& e = m_aTempElem[static_cast<std::size_t>(n)];
    if (e.OwnNo != 0) return pass.Draw(GetDtbNo(), e.OwnNo, colour);
    const TempBaseLink* link = LinkOf(n);
    if (link == nullptr || link->BaseDtb < 0 || link->BaseElem < 1) return 0;
    return pass.Draw(link->BaseDtb, link->BaseElem, colour);
}

// A positive n passes DrawEntry's result on. Otherwise every linked entry is tried, and the result
// is 1 once at least one draw gave non-zero; entries without a link are passed over.
int CQoDtbTemp::Draw(int n) {
    if (m_pDtbCtrl == nullptr || IsDisplay() == 0) return 0;
    const Pass pass(m_pDtbCtrl);
    if (n > 0) return DrawEntry(n, GetColorNo());
    int drawn = 0;
    for (int i = 1; i < m_nTempElem; ++i) {
        if (LinkOf(i) != nullptr && DrawEntry(i, GetColorNo()) != 0) drawn = 1;
    }
    return drawn;
}

// Looks for the element in three steps: its own links, then the nearest linked ancestor, then, on
// request, linked elements below it. The first of these that finds links ends the search, whatever
// DrawEntry returned.
int CQoDtbTemp::DrawLink(int baseDtb, int baseElem, int descendants) {
    if (m_pDtbCtrl == nullptr || IsDisplay() == 0) return 0;
    const Pass pass(m_pDtbCtrl);
    const int colour = GetColorNo();
    int drawn = 0;
    // Relies on the table being sorted by base database and element: links to one element lie side
    // by side, so the first differing one ends the run.
    const auto drawFrom = [&](int first, int dtb, int elem) {
        for (int i = first; i > 0 && i < m_nBaseLink; ++i) {
            const TempBaseLink& link = m_aBaseLink[static_cast<std::size_t>(i)];
            if (link.BaseDtb != dtb || link.BaseElem != elem) break;
            if (DrawEntry(link.ElemNo, colour) != 0) drawn = 1;
        }
    };
    if (baseDtb < 0 || baseElem <= 0) {
        drawFrom(1, baseDtb, baseElem);
        return drawn;
    }
    const int first = GetBaseLinkMiniIndex(baseDtb, baseElem);
    if (first > 0) {
        drawFrom(first, baseDtb, baseElem);
        return drawn;
    }
    // The first ancestor that the overlay shows stands for the element.
    CQoDtbRecord rec;
    if (m_pDtbCtrl->Read(baseDtb, static_cast<std::uint32_t>(baseElem), &rec) < 0) return 0;
    const bool node = rec.IsNodeType() != 0;
    unsigned level = rec.GetLevel();
    const long records = m_pDtbCtrl->GetRecordCount(baseDtb);
    long steps = 0;
    // Climbs by Link.Father while levels strictly fall: from level 2 the fathers must be on 1 and
    // then 0. A father that is not higher up, a way back to baseElem or more steps than records
    // ends the climb, so a damaged chain cannot loop.
    for (std::uint32_t f = rec.GetDtbRecordPtr()->Rec.Link.Father;
         f != 0 && level != 0 && static_cast<int>(f) != baseElem && steps++ < records;) {
        CQoDtbRecord father;
        if (m_pDtbCtrl->Read(baseDtb, f, &father) < 0 || father.GetLevel() >= level) break;
        const int at = GetBaseLinkMiniIndex(baseDtb, static_cast<int>(f));
        if (at > 0) {
            drawFrom(at, baseDtb, static_cast<int>(f));
            return drawn;
        }
        level = father.GetLevel();
        f = father.GetDtbRecordPtr()->Rec.Link.Father;
    }
    if (descendants == 0 || !node) return drawn;
    // Every linked element below the node.
    for (int i = 1; i < m_nBaseLink; ++i) {
        const TempBaseLink link = m_aBaseLink[static_cast<std::size_t>(i)];
        if (link.BaseDtb != baseDtb || link.BaseElem < 1) continue;
        CQoDtbRecord below;
        steps = 0;
        std::uint32_t f = 0;
        if (m_pDtbCtrl->Read(baseDtb, static_cast<std::uint32_t>(link.BaseElem), &below) >= 0)
            f = below.GetDtbRecordPtr()->Rec.Link.Father;
        // A linked element counts when its climb arrives at baseElem. A failed read or too many
        // steps leave f on another number, and a level 0 record sets it to 0.
        while (f != 0 && static_cast<int>(f) != baseElem && steps++ < records &&
               m_pDtbCtrl->Read(baseDtb, f, &below) >= 0) {
            f = below.GetLevel() != 0 ? below.GetDtbRecordPtr()->Rec.Link.Father : 0;
        }
        if (static_cast<int>(f) == baseElem && DrawEntry(link.ElemNo, colour) != 0) drawn = 1;
    }
    return drawn;
}

// Wipes the own record first and draws the base element after it, since a later wipe would cut
// into what was just restored.
int CQoDtbTemp::Erase(int own, int baseDtb, int baseElem) {
    if (m_pDtbCtrl == nullptr) return 0;
    if (IsDisplay() == 0) return 1;
    const Pass pass(m_pDtbCtrl);
    const int colour = GetColorNo();
    if (own > 0)
        pass.Draw(GetDtbNo(), own, (colour & kEraseInOwnColor) != 0 ? colour : kDrawErase);
    const CQoDtb* base = baseDtb >= 0 ? m_pDtbCtrl->GetPtr(baseDtb) : nullptr;
    if (base != nullptr && baseElem > 0 && base->IsDisplay() != 0) {
        // A highlighted reference was drawn as the base element itself, so its highlight goes
        // before the element is drawn normally.
        if (IsHilite() != 0 && own <= 0) pass.Draw(baseDtb, baseElem, kDrawEraseHilite);
        m_pDtbCtrl->DrawElem(baseDtb, static_cast<std::uint32_t>(baseElem), 0);
    }
    return 1;
}

int CQoDtbTemp::Erase(int n) {
    if (n <= 0) return Erase();
    const TempBaseLink* link = LinkOf(n);
    if (link == nullptr) return 0;
    return Erase(m_aTempElem[static_cast<std::size_t>(n)].OwnNo, link->BaseDtb, link->BaseElem);
}

int CQoDtbTemp::Erase() {
    if (m_pDtbCtrl == nullptr) return 0;
    if (IsDisplay() == 0) return 1;
    DtbViews* views = m_pDtbCtrl->GetDtbViews();
    if (views == nullptr) return 1;
    const int colour = GetColorNo();
    const int erase = (colour & kEraseInOwnColor) != 0 ? colour : kDrawErase;
    {
        // The block makes the destructor end the pass before ResetViewImages runs. The large
        // option applies from 501 records.
        const Pass pass(m_pDtbCtrl, GetRecordCount() > 500 ? kDrawLargePass : 0);
        for (int n = 1; n < m_nTempElem; ++n) {
            const TempElem& e = m_aTempElem[static_cast<std::size_t>(n)];
            const TempBaseLink* link = LinkOf(n);
            if (e.OwnNo != 0) {
                pass.Draw(GetDtbNo(), e.OwnNo, erase);
            } else if (link == nullptr) {
                pass.Draw(GetDtbNo(), n, erase);
            } else if (IsHilite() != 0 && link->BaseDtb >= 0 && link->BaseElem > 0) {
                pass.Draw(link->BaseDtb, link->BaseElem, kDrawEraseHilite);
            }
        }
        // All wiping is flushed before anything is drawn back, or a later wipe could cut into an
        // element already restored.
        views->FlushViewsPass();
        // The elements shown come back in their own colours, union colours included.
        for (int i = 1; i < m_nBaseLink; ++i) {
            const TempBaseLink& link = m_aBaseLink[static_cast<std::size_t>(i)];
            if (link.BaseDtb < 0 || link.BaseElem < 1) continue;
            CQoDtbRecord rec;
            if (m_pDtbCtrl->Read(link.BaseDtb, static_cast<std::uint32_t>(link.BaseElem), &rec) < 0)
                continue;
            std::uint32_t lock = 0;
            ElemMask mask{};
            // The father's union info is locked just around the draw; lock and mask go back to
            // UnlockUnionInfo when locking gave non-zero.
            const std::uint32_t locked = m_pDtbCtrl->LockUnionInfo(
                link.BaseDtb, rec.GetDtbRecordPtr()->Rec.Link.Father, &lock, &mask);
            pass.Draw(link.BaseDtb, link.BaseElem, kDrawOwnColors);
            if (locked != 0) m_pDtbCtrl->UnlockUnionInfo(lock, &mask);
        }
    }
    views->ResetViewImages();
    return 1;
}
