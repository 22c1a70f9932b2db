/*
 * Keeps one numbered list of drawing elements in which an entry either has its own record or
 * borrows that of an element in another database. The entry table, indexed by entry number, gives
 * the own cell and a link index; the link table, sorted by base element, names the entry behind
 * each link. The two point at each other, so inserting, removing or sorting links also means
 * repairing entries. Access by number goes through the entry to the own storage or, through the
 * controller, to the base database. So references resolve only once a controller is set.
 */
#include "cad/kernel/dtb/qo_dtb_temp.h"

#include <algorithm>
#include <cstring>

#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/fig_host.h"
#include "cad/kernel/util/system_helpers.h"

VT_IMPLEMENT_DYNCREATE(CQoDtbTemp, CQoDtb)

namespace {

// Only the base database and then the base element decide the order, so links to the same element
// tie and several entries may share one; (2, 9) sorts before (3, 1).
int CompareLink(const void* key, const void* element) {
    const auto* a = static_cast<const TempBaseLink*>(key);
    const auto* b = static_cast<const TempBaseLink*>(element);
    if (a->BaseDtb != b->BaseDtb) return a->BaseDtb < b->BaseDtb ? -1 : 1;
    if (a->BaseElem != b->BaseElem) return a->BaseElem < b->BaseElem ? -1 : 1;
    return 0;
}

// A table that is full grows by a quarter of the size it needs, at least by one step.
std::int32_t Grown(std::int32_t needed) {
    // For 1001 needed the step wins, giving 2001; for 8000 needed the quarter of 2000 wins, giving
    // 10000.
    return needed + std::max<std::int32_t>(needed / 4, CQoDtbTemp::kTableStep);
}

}  // namespace

CQoDtbTemp::CQoDtbTemp() {
    Construct();
}

CQoDtbTemp::CQoDtbTemp(const char* name) : CQoDtb(name) {
    Construct();
}

CQoDtbTemp::CQoDtbTemp(const CQoDtbTemp& other) : CQoDtb(other.GetName()) {
    Construct();
    *this = other;
    // Comes last because Construct clears the pointer and the assignment leaves it alone; without
    // it the copy could not resolve its references.
    m_pDtbCtrl = other.m_pDtbCtrl;
}

void CQoDtbTemp::Construct() {
    m_pDtbCtrl = nullptr;
    m_nTempElemAlloc = kTableStep;
    m_nBaseLinkAlloc = kTableStep;
    m_aTempElem.reserve(static_cast<std::size_t>(m_nTempElemAlloc));
    m_aBaseLink.reserve(static_cast<std::size_t>(m_nBaseLinkAlloc));
    // Reserving only makes room; this call puts the zero entries into slot 0, which the counts and
    // lookups rely on.
    CQoDtbTemp::RemoveAll();
}

CQoDtbTemp& CQoDtbTemp::operator=(const CQoDtbTemp& other) {
    if (this == &other) return *this;
    RemoveAll();
    CQoDtb::operator=(other);
    m_aTempElem = other.m_aTempElem;
    m_aBaseLink = other.m_aBaseLink;
    m_nTempElem = other.m_nTempElem;
    m_nTempElemAlloc = other.m_nTempElemAlloc;
    m_nBaseLink = other.m_nBaseLink;
    m_nBaseLinkAlloc = other.m_nBaseLinkAlloc;
    return *this;
}

int CQoDtbTemp::RemoveAll() {
    m_aTempElem.assign(1, TempElem{0, 0});
    m_aBaseLink.assign(1, TempBaseLink{0, 0, 0, 0});
    // The counts include the zero entry, so 1 means empty and valid numbers run from 1 to the
    // count minus 1.
    m_nTempElem = 1;
    m_nBaseLink = 1;
    return CQoDtb::RemoveAll();
}

// ---- cells and records -----------------------------------------------------------------

const TempBaseLink* CQoDtbTemp::LinkOf(int n) const {
    if (n < 1 || n >= m_nTempElem) return nullptr;
    const int i = m_aTempElem[static_cast<std::size_t>(n)].Link;
    return i > 0 && i < m_nBaseLink ? &m_aBaseLink[static_cast<std::size_t>(i)] : nullptr;
}

CQoDtb* CQoDtbTemp::BaseDtb(const TempBaseLink& link) const {
    return m_pDtbCtrl != nullptr ? m_pDtbCtrl->GetPtr(link.BaseDtb) : nullptr;
}

bool CQoDtbTemp::IsReference(std::uint32_t n) const {
    return n >= 1 && n < static_cast<std::uint32_t>(m_nTempElem) &&
           m_aTempElem[n].OwnNo == 0;
}

CellRecord* CQoDtbTemp::GetPtr(std::uint32_t n) {
    if (n == 0 || n >= static_cast<std::uint32_t>(m_nTempElem)) return CQoDtb::GetPtr(n);
    const TempElem& e = m_aTempElem[n];
    // The qualified call goes straight to the own storage; an unqualified one would look the
    // number up in the entry table again.
    if (e.OwnNo != 0) return CQoDtb::GetPtr(static_cast<std::uint32_t>(e.OwnNo));
    const TempBaseLink& link = m_aBaseLink[static_cast<std::size_t>(e.Link)];
    CQoDtb* base = BaseDtb(link);
    return base != nullptr && link.BaseElem > 0
               ? base->GetPtr(static_cast<std::uint32_t>(link.BaseElem))
               : nullptr;
}

const CellRecord* CQoDtbTemp::GetCPtr(std::uint32_t n) const {
    if (n == 0 || n >= static_cast<std::uint32_t>(m_nTempElem)) return CQoDtb::GetCPtr(n);
    const TempElem& e = m_aTempElem[n];
    if (e.OwnNo != 0) return CQoDtb::GetCPtr(static_cast<std::uint32_t>(e.OwnNo));
    // Needed here because the last line accepts a BaseElem below 1; the zero entry would otherwise
    // lead to a cell of database 0.
    if (e.Link == 0) return nullptr;
    const TempBaseLink& link = m_aBaseLink[static_cast<std::size_t>(e.Link)];
    const CQoDtb* base = BaseDtb(link);
    if (base == nullptr) return nullptr;
    // Without an element number in the link, the entry's number is used in the base database:
    // entry 12 linked to database 3, element 0, reads cell 12 there. GetPtr returns null for such
    // a link.
    return base->GetCPtr(link.BaseElem >= 1 ? static_cast<std::uint32_t>(link.BaseElem) : n);
}

int CQoDtbTemp::GetRecord(std::uint32_t n, DtbRecord* rec) const {
    if (n == 0 || n >= static_cast<std::uint32_t>(m_nTempElem)) return CQoDtb::GetRecord(n, rec);
    const TempElem& e = m_aTempElem[n];
    if (e.OwnNo != 0) return CQoDtb::GetRecord(static_cast<std::uint32_t>(e.OwnNo), rec);
    const TempBaseLink& link = m_aBaseLink[static_cast<std::size_t>(e.Link)];
    const CQoDtb* base = BaseDtb(link);
    if (base == nullptr || link.BaseElem < 1) return -2;
    return base->GetRecord(static_cast<std::uint32_t>(link.BaseElem), rec);
}

int CQoDtbTemp::SetRecord(std::uint32_t n, const DtbRecord* rec) {
    // A reference's cells are the base database's: the overlay never writes into them.
    if (IsReference(n)) return 0;
    // The number is passed on without a look at OwnNo, which relies on an entry's own record lying
    // in the cell of the same number.
    return CQoDtb::SetRecord(n, rec);
}

int CQoDtbTemp::DelRecord(std::uint32_t n) {
    if (IsReference(n)) {
        DelBaseLink(static_cast<int>(n));
        return 1;
    }
    return CQoDtb::DelRecord(n);
}

// ---- the link table --------------------------------------------------------------------

int CQoDtbTemp::FindIndexBaseLinkInsert(const TempBaseLink* link) const {
    // Index 0 is the zero entry and never used.
    return 1 + static_cast<int>(qoBSearchInsert(link, m_aBaseLink.data() + 1,
                                                static_cast<unsigned>(m_nBaseLink - 1),
                                                sizeof(TempBaseLink), CompareLink));
}

int CQoDtbTemp::InsertLink(int index, const TempBaseLink& link) {
    if (m_nBaseLink + 1 > m_nBaseLinkAlloc) m_nBaseLinkAlloc = Grown(m_nBaseLink + 1);
    m_aBaseLink.insert(m_aBaseLink.begin() + index, link);
    ++m_nBaseLink;
    for (std::int32_t n = 1; n < m_nTempElem; ++n) {
        // Links at or behind the insertion point move up one place. Inserting at 3 turns 3 and 4
        // into 4 and 5 and leaves 2 alone; 0 stays 0 because the index is at least 1.
        if (m_aTempElem[static_cast<std::size_t>(n)].Link >= index)
            ++m_aTempElem[static_cast<std::size_t>(n)].Link;
    }
    return index;
}

void CQoDtbTemp::RemoveLink(int index) {
    m_aBaseLink.erase(m_aBaseLink.begin() + index);
    --m_nBaseLink;
    for (std::int32_t n = 1; n < m_nTempElem; ++n) {
        std::int32_t& i = m_aTempElem[static_cast<std::size_t>(n)].Link;
        // The entry that held the removed index is not corrected here. The caller must clear or
        // overwrite its Link, or it could name another entry's link.
        if (i > index) --i;
    }
}

int CQoDtbTemp::SetBaseLink(int n, int own, int baseDtb, int baseElem, int extra) {
    if (n < 1) n = static_cast<int>(GetRecordCount()) + 1;
    if (n < m_nTempElem) {
        // The entry keeps its own number; its link moves to keep the table sorted.
        TempElem& e = m_aTempElem[static_cast<std::size_t>(n)];
        // The old link goes out before the search, since it would otherwise count in the new
        // position. With links at 1 to 4, moving link 2 to the end must give position 4, not 5.
        if (e.Link > 0) RemoveLink(e.Link);
        TempBaseLink link{n, baseDtb, baseElem, extra};
        const int at = FindIndexBaseLinkInsert(&link);
        e.Link = 0;
        InsertLink(at, link);
        m_aTempElem[static_cast<std::size_t>(n)].Link = at;
        // An own number already present wins over the argument, so this call can turn a reference
        // into an own entry but not the reverse.
        if (m_aTempElem[static_cast<std::size_t>(n)].OwnNo == 0)
            m_aTempElem[static_cast<std::size_t>(n)].OwnNo = own;
        return 1;
    }
    if (n + 1 > m_nTempElemAlloc) m_nTempElemAlloc = Grown(n + 1);
    // Entries between the former end and n exist with neither own record nor link.
    m_aTempElem.resize(static_cast<std::size_t>(n) + 1, TempElem{0, 0});
    // With a count of 3 and n of 5, entries 3 and 4 come into being empty and the count becomes 6.
    m_nTempElem = n + 1;
    const TempBaseLink link{n, baseDtb, baseElem, extra};
    const int at = FindIndexBaseLinkInsert(&link);
    InsertLink(at, link);
    m_aTempElem[static_cast<std::size_t>(n)] = TempElem{own, at};
    return 1;
}

int CQoDtbTemp::GetBaseLink(int n, int* own, int* baseDtb, int* baseElem, int* extra) const {
    const TempBaseLink* link = LinkOf(n);
    if (link == nullptr) return 0;
    if (own != nullptr) *own = m_aTempElem[static_cast<std::size_t>(n)].OwnNo;
    if (baseDtb != nullptr) *baseDtb = link->BaseDtb;
    if (baseElem != nullptr) *baseElem = link->BaseElem;
    if (extra != nullptr) *extra = link->Extra;
    return 1;
}

int CQoDtbTemp::GetBaseLink(int i, int* baseDtb, int* baseElem, int* extra) const {
    if (i < 1 || i >= m_nBaseLink) return 0;
    const TempBaseLink& link = m_aBaseLink[static_cast<std::size_t>(i)];
    if (baseDtb != nullptr) *baseDtb = link.BaseDtb;
    if (baseElem != nullptr) *baseElem = link.BaseElem;
    if (extra != nullptr) *extra = link.Extra;
    return link.ElemNo;
}

const TempBaseLink* CQoDtbTemp::GetBaseLink(int* count) const {
    if (count != nullptr) *count = m_nBaseLink;
    return m_aBaseLink.data();
}

int CQoDtbTemp::DelBaseLink(int n) {
    if (n < 1 || n >= m_nTempElem) return 0;
    TempElem& e = m_aTempElem[static_cast<std::size_t>(n)];
    if (e.Link > 0) {
        const int index = e.Link;
        e.Link = 0;
        RemoveLink(index);
    }
    return 1;
}

int CQoDtbTemp::DelBaseLinkAll() {
    for (std::int32_t n = 1; n < m_nTempElem; ++n) m_aTempElem[static_cast<std::size_t>(n)].Link = 0;
    m_aBaseLink.assign(1, TempBaseLink{0, 0, 0, 0});
    m_nBaseLink = 1;
    return 1;
}

int CQoDtbTemp::GetBaseLinkMiniIndex(int baseDtb, int baseElem) const {
    const TempBaseLink key{0, baseDtb, baseElem, 0};
    // The search stops at the first link not below the key, so ties give the lowest index. With
    // elements 5, 5 and 8 of one database at links 1 to 3, key 5 gives 1, while key 6 stops at 3
    // and fails the equality test below.
    const auto first = std::lower_bound(
        m_aBaseLink.begin() + 1, m_aBaseLink.end(), key,
        [](const TempBaseLink& a, const TempBaseLink& b) { return CompareLink(&a, &b) < 0; });
    if (first == m_aBaseLink.end() || CompareLink(&*first, &key) != 0) return -1;
    return static_cast<int>(first - m_aBaseLink.begin());
}

int CQoDtbTemp::FindBaseLinkToElemNo(int baseDtb, int baseElem) const {
    const int i = GetBaseLinkMiniIndex(baseDtb, baseElem);
    return i < 0 ? 0 : m_aBaseLink[static_cast<std::size_t>(i)].ElemNo;
}

int CQoDtbTemp::BuildBaseLink() {
    if (m_nTempElem > 1 || m_nBaseLink > 1) return 0;
    for (std::uint32_t n = 1; n <= GetRecordCount(); ++n) {
        const CellRecord* c = CQoDtb::GetCPtr(n);
        // Read and Delete work only on linked entries, so these records get a link although it
        // names no base element: database -1 with element 0.
        if (c != nullptr && c->Head.Status == 0 && c->First.Rec.Etype != 0)
            SetBaseLink(static_cast<int>(n), static_cast<int>(n), -1, 0, 0);
    }
    return 1;
}

int CQoDtbTemp::Update(int n, const int* baseDtb, const int* baseElem, const int* extra) {
    int own = 0;
    int d = 0;
    int e = 0;
    int x = 0;
    if (GetBaseLink(n, &own, &d, &e, &x) == 0) return 0;
    return SetBaseLink(n, own, baseDtb != nullptr ? *baseDtb : d, baseElem != nullptr ? *baseElem : e,
                       extra != nullptr ? *extra : x);
}

void CQoDtbTemp::RenumberBaseLinks(int baseDtb, Renumber renumber, const void* context) {
    bool changed = false;
    for (std::int32_t i = 1; i < m_nBaseLink; ++i) {
        TempBaseLink& link = m_aBaseLink[static_cast<std::size_t>(i)];
        if (link.BaseDtb != baseDtb || link.BaseElem < 1) continue;
        const std::int32_t now = renumber(link.BaseElem, context);
        changed = changed || now != link.BaseElem;
        // Changing the key in place can break the sort order for the moment, so no search may run
        // before the sort below.
        link.BaseElem = now;
    }
    if (!changed) return;
    std::stable_sort(m_aBaseLink.begin() + 1, m_aBaseLink.end(),
                     [](const TempBaseLink& a, const TempBaseLink& b) {
                         return CompareLink(&a, &b) < 0;
                     });
    // The sort moves links without telling the entries, so ElemNo is used to find each entry
    // again. If elements 4 and 9 become 12 and 9, links 1 and 2 swap, and so must the Link values.
    for (std::int32_t i = 1; i < m_nBaseLink; ++i) {
        const std::int32_t n = m_aBaseLink[static_cast<std::size_t>(i)].ElemNo;
        if (n >= 1 && n < m_nTempElem) m_aTempElem[static_cast<std::size_t>(n)].Link = i;
    }
}

// ---- entries ---------------------------------------------------------------------------

long CQoDtbTemp::Write(int baseDtb, int baseElem, int extra) {
    const std::uint32_t n = GetRecordCount() + 1;
    // The number is taken in the own storage too; its cell stays empty.
    CellRecord* cell = OwnPtr(n);
    if (cell == nullptr) return 0;
    // Update depends on this clearing: it turns a reference into an own record only while the
    // cell's Status and Etype are 0.
    std::memset(cell, 0, sizeof *cell);
    SetBaseLink(static_cast<int>(n), 0, baseDtb, baseElem, extra);
    // Raising the count reserves n, so the next entry takes n + 1 and does not land on the
    // reference's cell.
    SetRecordCount(n);
    Draw(static_cast<int>(n));
    return static_cast<long>(n);
}

long CQoDtbTemp::Write(CQoDtbRecord* rec, int baseDtb, int baseElem, int extra) {
    if (m_pDtbCtrl == nullptr || rec == nullptr) return 0;
    const int n = static_cast<int>(GetRecordCount()) + 1;
    const std::int32_t end = m_nTempElem;
    SetBaseLink(n, n, baseDtb, baseElem, extra);
    const long written = m_pDtbCtrl->Write(GetDtbNo(), *rec);
    if (written < 1) {
        // No record behind the entry: it goes again.
        DelBaseLink(n);
        // Only an entry appended by this call is cut off. With an end of 5 and n of 5 the table
        // grew to 6 and returns to 5; if n was already inside the table, just its link is removed.
        if (end <= n) {
            m_aTempElem.resize(static_cast<std::size_t>(end));
            m_nTempElem = end;
        }
        return written;
    }
    Draw(static_cast<int>(written));
    return written;
}

int CQoDtbTemp::Read(int n, CQoDtbRecord* rec, int* own, int* baseDtb, int* baseElem,
                     int* extra) {
    const TempBaseLink* link = LinkOf(n);
    if (link == nullptr || rec == nullptr || m_pDtbCtrl == nullptr) return -2;
    // The pointer leads into the link table, where insertions and removals move things, so the
    // values are copied before the controller is called.
    const TempBaseLink values = *link;
    const int ownNo = m_aTempElem[static_cast<std::size_t>(n)].OwnNo;
    int result = 0;
    if (ownNo != 0) {
        result = m_pDtbCtrl->Read(GetDtbNo(), static_cast<std::uint32_t>(ownNo), rec);
    } else {
        result = m_pDtbCtrl->Read(values.BaseDtb, static_cast<std::uint32_t>(values.BaseElem), rec);
        // The record was read under its base number. Binding it to the overlay and the entry
        // number lets a later Update find the entry through GetElemNo.
        rec->SetDtbCtrl(m_pDtbCtrl);
        rec->SetDtb(this);
        rec->SetElemNo(static_cast<std::uint32_t>(n));
    }
    if (own != nullptr) *own = ownNo;
    if (baseDtb != nullptr) *baseDtb = values.BaseDtb;
    if (baseElem != nullptr) *baseElem = values.BaseElem;
    if (extra != nullptr) *extra = values.Extra;
    return result;
}

int CQoDtbTemp::Update(CQoDtbRecord* rec, const int* baseDtb, const int* baseElem,
                       const int* extra) {
    if (rec == nullptr || m_pDtbCtrl == nullptr) return 0;
    const int n = static_cast<int>(rec->GetElemNo());
    int own = 0;
    int d = 0;
    int e = 0;
    int x = 0;
    if (GetBaseLink(n, &own, &d, &e, &x) == 0) return 0;
    if (own == 0) {
        // A reference: the changed record becomes the entry's own, in the cell its number
        // took when it was made; the base database is never written through the overlay.
        const CellRecord* cell =
            static_cast<std::uint32_t>(n) <= GetRecordCount() ? CQoDtb::GetCPtr(n) : nullptr;
        // Anything but the cleared cell that Write left means the number is taken, so the update
        // is refused rather than overwriting a record.
        if (cell == nullptr || cell->Head.Status != 0 || cell->First.Rec.Etype != 0) return 0;
        // Set before the controller writes, because SetRecord refuses and GetPtr leads to the base
        // cell as long as OwnNo is 0.
        m_aTempElem[static_cast<std::size_t>(n)].OwnNo = n;
        rec->SetDtb(this);
        rec->SetElemNo(static_cast<std::uint32_t>(n));
        if (m_pDtbCtrl->Update(*rec) == 0) {
            m_aTempElem[static_cast<std::size_t>(n)].OwnNo = 0;
            return 0;
        }
        own = n;
    } else if (m_pDtbCtrl->Update(*rec) == 0) {
        return 0;
    }
    if (baseDtb != nullptr) d = *baseDtb;
    if (baseElem != nullptr) e = *baseElem;
    if (extra != nullptr) x = *extra;
    if (e >= 1 && IsDisplay() != 0) m_pDtbCtrl->DrawElem(d, static_cast<std::uint32_t>(e), 1);
    SetBaseLink(n, own, d, e, x);
    return 1;
}

int CQoDtbTemp::Delete(int n) {
    const TempBaseLink* link = LinkOf(n);
    if (link == nullptr) return 0;
    const TempBaseLink values = *link;
    const int own = m_aTempElem[static_cast<std::size_t>(n)].OwnNo;
    if (own != 0) {
        if (m_pDtbCtrl != nullptr) {
            m_pDtbCtrl->Delete(GetDtbNo(), static_cast<std::uint32_t>(own));
            CQoDtb* base = values.BaseElem >= 1 ? BaseDtb(values) : nullptr;
            if (base != nullptr && base->IsDisplay() != 0 && IsDisplay() != 0)
                m_pDtbCtrl->DrawElem(values.BaseDtb, static_cast<std::uint32_t>(values.BaseElem), 0);
        }
    } else {
        Erase(n);
    }
    // Just the link is dropped. The entry table keeps its length, so other entries keep their
    // numbers and Back can go on counting down.
    DelBaseLink(n);
    return 1;
}

int CQoDtbTemp::Back(int k) {
    if (GetNodeBeginLevel() > 0) return 0;
    int counted = 0;
    // Entries with an extra value of 0 are deleted on the way without being counted. With extras
    // 1, 0, 1, 0, 0 for entries 1 to 5, Back(1) deletes 5, 4 and 3 and leaves 1 and 2.
    for (int n = m_nTempElem - 1; n >= 1 && counted < k; --n) {
        const TempBaseLink* link = LinkOf(n);
        if (link == nullptr) continue;
        const int extra = link->Extra;
        if (Delete(n) != 0 && extra != 0) ++counted;
    }
    return 1;
}

// ---- segment maps and walks ------------------------------------------------------------

int CQoDtbTemp::ResetSegmap() {
    if (m_pDtbCtrl == nullptr) return 0;
    CQoDtbRecord rec(0);
    for (std::int32_t n = 1; n < m_nTempElem; ++n) {
        const int own = m_aTempElem[static_cast<std::size_t>(n)].OwnNo;
        if (own == 0 || LinkOf(n) == nullptr) continue;
        if (CQoDtb::GetRecord(static_cast<std::uint32_t>(own), rec.GetDtbRecordPtr()) < 0) continue;
        CellRecord* cell = CQoDtb::GetPtr(static_cast<std::uint32_t>(own));
        if (cell == nullptr || (cell->Head.Status & kCellDeleted) != 0) continue;
        cell->First.Rec.Segmap = m_pDtbCtrl->SegmapSet(rec.GetDtbRecordPtr(), this);
    }
    return 1;
}

int CQoDtbTemp::LoopBaseLinkRead(std::uint32_t flags, ReadProc fn, long data, int first) {
    if (m_pDtbCtrl == nullptr) return -1;
    CQoDtbRecord rec((flags & kLoopFullRead) != 0 ? 0 : 2);
    // Both limits apply: with 10 records and a table count of 8 the walk ends at entry 7. The
    // limit is fixed beforehand, so entries added by the callback are not visited.
    const int last = std::min<int>(static_cast<int>(GetRecordCount()), m_nTempElem - 1);
    int result = 0;
    for (int n = std::max(first, 1); n <= last; ++n) {
        const TempBaseLink* link = LinkOf(n);
        if (link == nullptr) continue;
        const int read =
            m_pDtbCtrl->Read(link->BaseDtb, static_cast<std::uint32_t>(link->BaseElem), &rec);
        // A result of -3 passes over this entry alone; other negative results end the walk and
        // discard what the callbacks returned so far.
        if (read == -3) continue;
        if (read < 0) return -1;
        if (rec.IsDelete() != 0 && (flags & kLoopDeleted) == 0) continue;
        if (rec.IsTopLevel() == 0 && (flags & kLoopTopLevel) != 0) continue;
        const int r = fn(flags, &rec, data);
        if (r != 0) result = r;
        if (r < 0) break;
    }
    return result;
}

// ---- copies ----------------------------------------------------------------------------

int CQoDtbTemp::Add(CQoDtbTemp& other) {
    CQoDtbRecord rec(0);
    for (std::int32_t n = 1; n < other.m_nTempElem; ++n) {
        int own = 0;
        int d = 0;
        int e = 0;
        int x = 0;
        if (other.GetBaseLink(n, &own, &d, &e, &x) == 0) continue;
        if (other.Read(n, &rec, nullptr, nullptr, nullptr, nullptr) < 0 || rec.IsDelete() != 0)
            continue;
        // A reference is copied as a reference. Of the own records just the top-level ones are
        // taken, because CopyChild brings those below them and they would otherwise appear twice.
        if (own == 0) {
            Write(d, e, x);
        } else if (rec.IsTopLevel() != 0) {
            const long copy = Write(&rec, d, e, x);
            if (copy > 0) CopyChild(&rec, static_cast<int>(copy), this, &other);
        }
    }
    return 1;
}

int CQoDtbTemp::CopyChild(CQoDtbRecord* rec, int n, CQoDtbTemp* destination, CQoDtbTemp* source) {
    if (rec == nullptr || rec->IsNodeType() == 0 || n < 1 || destination == nullptr ||
        source == nullptr || destination->m_pDtbCtrl == nullptr)
        return 1;
    CQoDtbCtrl* ctrl = destination->m_pDtbCtrl;
    if (ctrl->NodeBegin(destination->GetDtbNo(), static_cast<std::uint32_t>(n)) <= 0) return 0;
    struct State {
        CQoDtbTemp* destination;
        CQoDtbTemp* source;
    } state{destination, source};
    const DtbLinkProc copy = [](std::uint32_t, CQoDtbRecord* child, long data) {
        auto* s = reinterpret_cast<State*>(data);
        int d = -1;
        int e = 0;
        int x = 0;
        // If the child has no link in the source, GetBaseLink writes nothing and the values stay
        // -1, 0 and 0, so the copy names no base element.
        s->source->GetBaseLink(static_cast<int>(child->GetElemNo()), nullptr, &d, &e, &x);
        const long written = s->destination->Write(child, d, e, x);
        if (written < 1) return -1;
        // The child's own subtree is copied before its next sibling, and a failure, 0 here,
        // becomes the negative result a walk expects.
        return CopyChild(child, static_cast<int>(written), s->destination, s->source) != 0 ? 0 : -1;
    };
    const int children = rec->LoopChildLink(kLoopFullRead, copy, reinterpret_cast<long>(&state));
    const int attrs = children >= 0
                          ? rec->LoopAttrLink(kLoopFullRead, copy, reinterpret_cast<long>(&state))
                          : children;
    // The node is closed after a failed walk too, since Back refuses to work while one is open.
    ctrl->NodeEnd(destination->GetDtbNo(), -1);
    return children >= 0 && attrs >= 0 ? 1 : 0;
}

namespace {

struct DtbCopy {
    CQoDtbTemp* overlay;
    int baseDtb;  // -1: not linked to the copied records
};

// The record, then (for a node) its child chain below it.
int CopyTree(std::uint32_t, CQoDtbRecord* rec, long data) {
    auto* s = reinterpret_cast<DtbCopy*>(data);
    const int base = s->baseDtb;
    const int elem = base >= 0 ? static_cast<int>(rec->GetElemNo()) : 0;
    // The extra value is 0, so Back deletes these copies without counting them.
    const long n = s->overlay->Write(rec, base, elem, 0);
    if (n < 1) return -1;
    if (rec->IsNodeType() == 0) return 0;
    CQoDtbCtrl* ctrl = s->overlay->GetDtbCtrl();
    if (ctrl->NodeBegin(s->overlay->GetDtbNo(), static_cast<std::uint32_t>(n)) <= 0) return -1;
    // CopyTree is its own callback, so deeper levels follow by recursion. The result is looked at
    // only after NodeEnd has closed the node.
    const int result = rec->LoopChildLink(kLoopFullRead, CopyTree, data);
    ctrl->NodeEnd(s->overlay->GetDtbNo(), -1);
    return result < 0 ? result : 0;
}

}  // namespace

int CQoDtbTemp::AddDtb(CQoDtb& dtb, FigHost* fig) {
    CQoDtbCtrl* figDtbs = fig != nullptr ? fig->GetDtbCtrl() : nullptr;
    CQoDtbCtrl* ctrl = figDtbs != nullptr ? figDtbs : m_pDtbCtrl;
    // The source is read through the figure's controller when it has one, but the copies are
    // written through the overlay's, so that one is required in either case.
    if (ctrl == nullptr || m_pDtbCtrl == nullptr) return 0;
    DtbCopy state{this, -1};
    return ctrl->LoopRead(dtb.GetDtbNo(), kLoopTopLevel | kLoopFullRead, CopyTree,
                          reinterpret_cast<long>(&state), 1) >= 0
               ? 1
               : 0;
}

int CQoDtbTemp::ElemCopyFunc(std::uint32_t flags, CQoDtbRecord* rec, long data) {
    auto* overlay = reinterpret_cast<CQoDtbTemp*>(data);
    const CQoDtb* from = rec->GetDtb();
    if (overlay == nullptr || overlay->GetDtbCtrl() == nullptr || from == nullptr) return -1;
    // With the source database's number instead of -1, CopyTree links each copy, children
    // included, to the number of its original.
    DtbCopy state{overlay, from->GetDtbNo()};
    return CopyTree(flags, rec, reinterpret_cast<long>(&state));
}
