// CQoDtbTemp: an element database that serves as a temporary overlay on a figure (the
// working element sets open one). Under one numbering it mixes own records, stored in its
// own cells, and references to elements of the figure's other databases; every entry may
// carry a base element (the element it shows or stands for) and an extra value. The
// overlay draws its entries over the figure and erases them again.
//
// Entry n's own record lives in own cell n; numbers at or above the entry table are plain
// own cells, and continuation cells are always reached in the own storage. A reference
// entry has no cell of its own: its cell and record are the base element's, reached
// through the controller the overlay is bound to (null or -2 without one, or when the
// base database is gone). Writes through the overlay never reach into the base database:
// rewriting a reference's cells is refused, and an update of a reference makes the changed
// record the entry's own. The entry and link tables are not stored with the database.
#pragma once

#include <cstdint>
#include <vector>

#include "cad/kernel/dtb/qo_dtb.h"

class CQoDtbCtrl;
class CQoDtbRecord;
class FigHost;

struct TempElem {
    std::int32_t OwnNo;  // 0: the entry is a reference
    std::int32_t Link;   // index in the link table, 0: none
};
static_assert(sizeof(TempElem) == 8);

struct TempBaseLink {
    std::int32_t ElemNo;
    std::int32_t BaseDtb;
    std::int32_t BaseElem;
    std::int32_t Extra;
};
static_assert(sizeof(TempBaseLink) == 16);

class CQoDtbTemp : public CQoDtb {
    VT_DECLARE_DYNCREATE(CQoDtbTemp)

public:
    static constexpr int kTableStep = 1000;

    CQoDtbTemp();
    explicit CQoDtbTemp(const char* name);
    // A copy of the database part and both tables that reaches the same base databases
    // (the controller pointer is copied; the copy is in no controller's table).
    CQoDtbTemp(const CQoDtbTemp& other);
    // Empties the overlay, then copies the database part and both tables (not the
    // controller).
    CQoDtbTemp& operator=(const CQoDtbTemp& other);
    ~CQoDtbTemp() override = default;

    CQoDtbCtrl* GetDtbCtrl() const { return m_pDtbCtrl; }
    void SetDtbCtrl(CQoDtbCtrl* ctrl) { m_pDtbCtrl = ctrl; }

    int RemoveAll() override;
    CellRecord* GetPtr(std::uint32_t n) override;
    const CellRecord* GetCPtr(std::uint32_t n) const override;
    int GetRecord(std::uint32_t n, DtbRecord* rec) const override;
    int SetRecord(std::uint32_t n, const DtbRecord* rec) override;
    // A reference loses its link (1); an own record is deleted as in any database.
    int DelRecord(std::uint32_t n) override;

    // ---- the link table, sorted by base database and element ----
    // Creates or changes entry n's link (n below 1: the next entry); 1.
    int SetBaseLink(int n, int own, int baseDtb, int baseElem, int extra);
    // Entry n's values; 0 when it has no link.
    int GetBaseLink(int n, int* own, int* baseDtb, int* baseElem, int* extra) const;
    // Link i's values; its entry number, 0 outside 1..count-1.
    int GetBaseLink(int i, int* baseDtb, int* baseElem, int* extra) const;
    const TempBaseLink* GetBaseLink(int* count) const;
    int DelBaseLink(int n);
    int DelBaseLinkAll();
    // An entry linked to the element, 0 when none.
    int FindBaseLinkToElemNo(int baseDtb, int baseElem) const;
    // The first link to the element, -1 when none.
    int GetBaseLinkMiniIndex(int baseDtb, int baseElem) const;
    int FindIndexBaseLinkInsert(const TempBaseLink* link) const;
    // On an overlay without entries: every live own record gets a link to itself. 1 or 0.
    int BuildBaseLink();
    // Changes the link values given; 1, or 0 without a link.
    int Update(int n, const int* baseDtb, const int* baseElem, const int* extra);
    // The links to elements of database baseDtb take the numbers renumber gives (records
    // of that database moved); the table is sorted again.
    using Renumber = std::int32_t (*)(std::int32_t elem, const void* context);
    void RenumberBaseLinks(int baseDtb, Renumber renumber, const void* context);

    // ---- entries ----
    // A new reference entry; its number, 0 on failure.
    long Write(int baseDtb, int baseElem, int extra);
    // A new own record written through the controller; its number, 0 or less on failure.
    long Write(CQoDtbRecord* rec, int baseDtb, int baseElem, int extra);
    // The entry's record (a reference's base record, bound to this overlay with the entry
    // number) and link values; -2 without a link.
    int Read(int n, CQoDtbRecord* rec, int* own, int* baseDtb, int* baseElem, int* extra);
    // Rewrites the entry the record names, with new link values where given; a reference
    // then holds the changed record as its own, the base element stays as it was. 1 or 0.
    int Update(CQoDtbRecord* rec, const int* baseDtb, const int* baseElem, const int* extra);
    // 1, or 0 when the entry has no link.
    int Delete(int n);
    // Deletes entries from the last one down until k entries with an extra value went;
    // 0 while a node is open.
    int Back(int k);

    // ---- drawing, through the controller's views in the overlay's colour ----
    int Draw(int n);  // 0 or less: all
    int DrawLink(int baseDtb, int baseElem, int descendants);
    int Erase();
    int Erase(int n);
    int Erase(int own, int baseDtb, int baseElem);

    int ResetSegmap();
    // Walks the base elements of entries first.. that have a link.
    using ReadProc = int (*)(std::uint32_t flags, CQoDtbRecord* rec, long data);
    int LoopBaseLinkRead(std::uint32_t flags, ReadProc fn, long data, int first);

    // ---- copies ----
    int Add(CQoDtbTemp& other);
    static int CopyChild(CQoDtbRecord* rec, int n, CQoDtbTemp* destination, CQoDtbTemp* source);
    // Own copies of the database's live top-level records (with their child chains),
    // linked to database -1.
    int AddDtb(CQoDtb& dtb, FigHost* fig);
    // Walk callback: the record and its subtree into the overlay given as data, linked to
    // the record's database and number.
    static int ElemCopyFunc(std::uint32_t flags, CQoDtbRecord* rec, long data);

private:
    void Construct();
    // The entry's link, or null.
    const TempBaseLink* LinkOf(int n) const;
    // The base database of a reference, or null.
    CQoDtb* BaseDtb(const TempBaseLink& link) const;
    bool IsReference(std::uint32_t n) const;
    int InsertLink(int index, const TempBaseLink& link);
    void RemoveLink(int index);
    int DrawEntry(int n, int colour);

    CQoDtbCtrl* m_pDtbCtrl = nullptr;
    std::vector<TempElem> m_aTempElem;
    std::vector<TempBaseLink> m_aBaseLink;
    std::int32_t m_nTempElem = 1;
    std::int32_t m_nTempElemAlloc = kTableStep;
    std::int32_t m_nBaseLink = 1;
    std::int32_t m_nBaseLinkAlloc = kTableStep;
};
