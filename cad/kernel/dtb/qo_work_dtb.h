// CQoWorkDtb: a working element set, the numbered temporary database that an edit, a
// search or a converter opens in a figure to collect what it builds, shows or hands on.
// Open creates a CQoDtbTemp under a fresh name made from "WORK DTB" in the figure's
// database controller; Close (and the destructor) lets the controller destroy it again.
// Order, colour number and condition are kept while no database exists and applied by
// Open. Each record carries a base link (own number, base database and element, step; a
// nonzero step marks the first record of one user step, which Back counts).
//
// Every operation on a closed set is harmless and gives the value that means nothing was
// done: -1 for Open, Write, Read and LoopRead, 0 for the others.
//
// Copies share the temporary database (GetDtbTemp gives the same object); the last of
// them to close destroys it, the others only let go of it.
#pragma once

#include <cstdint>
#include <memory>

#include "cad/kernel/calc/dtb_record.h"
#include "cad/kernel/dtb/qo_dtb_object.h"

class CDtArcLine;
class CDtLineArc;
class CQoDtbRecord;
class CQoDtbTemp;
class CQoElem;
class CQoElemArray;
class CQoFig;
class CQoSyncUI;
struct TempBaseLink;

// Condition bits every open set's database has: no undo, displayed, a work database.
inline constexpr std::uint32_t kWorkDtbCondition = 0x106;

class CQoWorkDtb : public CQoDtbObject {
    VT_DECLARE_DYNCREATE(CQoWorkDtb)

public:
    // Order 6, colour number 0x10002 (system colour 2), condition 1.
    CQoWorkDtb();
    CQoWorkDtb(int order, int colorNo, std::uint32_t condition);
    // The figure, the database and the temporary database are shared, not duplicated.
    CQoWorkDtb(const CQoWorkDtb& other);
    // Reopens this set (in its own figure, else the other's) with the other's order,
    // colour and condition, then copies the other's records and links.
    CQoWorkDtb& operator=(const CQoWorkDtb& other);
    ~CQoWorkDtb() override;

    void Construct() {}

    int FigClose(CQoFig* fig) override;
    int DtbClose(CQoDtb* dtb) override;

    // ---- lifecycle ----
    virtual int Erase(int recNo);  // 0 or less: the whole set
    virtual int ResetArrangeParam();
    // The new database's number, or a negative value (-1: no figure or already open).
    virtual int Open(FigHost* fig, int order, int colorNo, std::uint32_t condition);
    virtual int Open(FigHost* fig);
    virtual void Close();
    virtual int Sleep();
    virtual int Resume();
    int StopDisplay();
    int StartDisplay();

    int GetOrder() const { return m_iOrder; }
    int GetColorNo() const { return m_iColorNo; }
    std::uint32_t GetCondition() const { return m_dwCondition; }
    void SetOrder(int order);
    void SetColorNo(int colorNo);
    void SetCondition(std::uint32_t condition);
    CQoDtbTemp* GetDtbTemp() const { return m_pDtbTemp; }
    long GetCount() const;

    // ---- records ----
    // The elements of the array on the layer; kElemOwnAttr takes each element's own
    // attribute. Only the first record written gets the step. The first number, 0 for
    // none.
    virtual long Write(int layer, const CQoElemArray& elems, const LinAttr* attr, int baseDtb,
                       int ignored, int step);
    // The lines and arcs of the chain (arcs of one circle joined with joinArcs).
    virtual long Write(int layer, const CDtArcLine& chain, const LinAttr* attr, int joinArcs,
                       int baseDtb, int ignored, int step);
    // A reference to a figure record; its number, 0 when the link cannot be set.
    virtual long Write(int baseDtb, int baseElem, int step);
    // An own copy of the record; its number (greater than 0).
    virtual long Write(CQoDtbRecord* rec, int baseDtb, int baseElem, int step);
    long Write(int layer, const CDtLineArc& item, const LinAttr* attr, int baseDtb, int baseElem,
               int step);
    long Write(int layer, const CQoElem& elem, const LinAttr* attr, int baseDtb, int baseElem,
               int step);
    // Null link pointers keep those values.
    virtual int Update(CQoDtbRecord* rec, const int* baseDtb, const int* baseElem,
                       const int* step);
    // The record and its link values; -2 when the number has no link.
    virtual int Read(int recNo, CQoDtbRecord* rec, int* own, int* baseDtb, int* baseElem,
                     int* step);
    virtual int Delete(int recNo);
    virtual int Draw(int recNo);  // 0 or less: all
    // Deletes records from the end until steps stepped records are gone, then packs.
    virtual int Back(int steps);
    // Renumbers the live records from 1, keeping their links; 1.
    virtual int Pack();
    int DeleteAll();
    int RemoveAll();
    int Add(CQoWorkDtb& other);

    // ---- base links ----
    int SetBaseLink(int recNo, int baseDtb, int baseElem, int step);
    int GetBaseLink(int recNo, int* baseDtb, int* baseElem, int* step) const;
    int GetBaseLink2(int index, int* baseDtb, int* baseElem, int* step) const;
    const TempBaseLink* GetBaseLink(int* count) const;
    int GetBaseLinkMiniIndex(int baseDtb, int baseElem) const;
    int FindBaseLinkToElemNo(int baseDtb, int baseElem) const;
    int DelBaseLinkAll();
    int BuildBaseLink();

    // Calls fn(flags, record, base database, base element, step, user) for the records
    // from first on. Flags: 0x100 top-level only, 0x200 deleted ones too, 0x400 with the
    // extended-attribute buffers. The last nonzero result; a negative one ends the walk.
    using LoopProc = int (*)(std::uint32_t flags, CQoDtbRecord* rec, int baseDtb, int baseElem,
                             int step, long user);
    int LoopRead(std::uint32_t flags, LoopProc fn, long user, int first);

    // Joins the top-level records of figure database dtbNo into as few elements as it can
    // and collects them in this set; the records replaced and joined are noted in the
    // changed set when one is given. 1, or 0 (also when stopped).
    int ElemBind(int dtbNo, CQoWorkDtb* changed);
    // What ElemBindProgress runs on; the caller fills the first four values.
    struct ElemBindContext {
        int DtbNo = -1;                   // source database
        CQoWorkDtb* Work = nullptr;       // collecting set
        CQoDtbCtrl* DtbCtrl = nullptr;    // the figure's controller
        CQoWorkDtb* Changed = nullptr;    // or null
        CQoDtbRecord* Record = nullptr;   // record in hand
        void* PolyLine = nullptr;         // scratch polyline
        int BoundNo = 0;                  // candidate bound last
        int Result = 0;
        int LastPercent = -1;
        long Count = 0;                   // source record count
        int Unused = 0;
        CQoSyncUI* Progress = nullptr;
    };
    // Runs the binding walk of ElemBind with progress and cancel (result -999); 0 without
    // a collecting set or controller, else 1 with the walk's result in the context.
    static int ElemBindProgress(CQoSyncUI* progress, ElemBindContext* context);

protected:
    // Draws the whole database on the figure's views in its own colours.
    void RedrawAll(int dtbNo) const;
    // Binds the set to a temporary database that stays its owner's (a drawing's lasting
    // selection): the set works on it, and Close lets go of it without destroying it.
    void BorrowDtbTemp(FigHost* fig, CQoDtbTemp* temp);

private:
    // The arc-line walk's writer: one line or arc of the chain into the set.
    static int WriteArcLineFunc(int flags, int ordinal, const CDtLineArc& item, void* user);
    // Writes one element built by kind; own (may be null) is the element's own attribute.
    long WriteElem(int layer, const CQoElem& elem, const LinAttr* attr, const ElemAttr* own,
                   int baseDtb, int baseElem, int step);
    // The temporary database is still the controller's (no one destroyed it behind us).
    bool TempIsLive() const;
    static int BindLoop(ElemBindContext& context);

    CQoDtbTemp* m_pDtbTemp = nullptr;
    // Shared by the copies that hold the same temporary database.
    std::shared_ptr<int> m_pTempShare;
    bool m_bBorrowedTemp = false;
    std::int32_t m_iOrder = 6;
    std::int32_t m_iColorNo = 0x10002;
    std::uint32_t m_dwCondition = 1;
};
