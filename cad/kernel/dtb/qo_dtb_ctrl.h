// CQoDtbCtrl: the controller of a figure's element databases. It keeps the databases in a
// numbered table (the index is the number; destroyed databases leave empty slots),
// creates and destroys them by name, chooses the active database into which new elements
// go, orders them for display and offers the walks and reads the rest of the kernel uses.
// Changes of records go through its write, update and delete operations, which record
// undo in the figure, let the records' entity processes take part and mark the figure
// modified. A controller without a figure records no undo and draws nothing.
//
// Work databases (condition 0x2 no undo) take numbers 32 and above; all others the lowest
// free number from 0. Results are 1/0 or -1 as each operation says; nothing throws except
// the archive exceptions of Serialize.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "cad/kernel/calc/dtb_record.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"
#include "cad/kernel/dtb/qo_fig_base.h"
#include "platform/mfc/mfc_string.h"

class CQoDtbRecord;
class CQoSubEntityProc;
class CQoElemArray;
class CDtArcLine;
class CStringList;
class CQoFigInt;
class CQoViewCtrl;
struct ElemMask;
struct ArrangeParam;
class CQoElemMask;

inline constexpr char kStandardDtbName[] = "STANDARD DTB";
inline constexpr char kArrangeDtbName[] = "ARRANGE DTB";
inline constexpr char kWorkDtbName[] = "WORK DTB";

// Database walk flags (DtbLoop and the walks built on it).
inline constexpr std::uint32_t kDtbLoopNotRecog = 0x1;  // also databases not recognised
inline constexpr std::uint32_t kDtbLoopWork = 0x100;    // also work databases
inline constexpr std::uint32_t kDtbLoopHidden = 0x200;  // also databases not displayed

// Record walk flag of LoopRead: end with -27 once the Escape key is found pressed.
inline constexpr std::uint32_t kLoopEscape = 0x1000;
inline constexpr int kLoopEscaped = -27;

// The attribute argument of the element-array write: each element keeps its own.
// MoveElemOrder: the records are named by number from other databases.
inline constexpr int kMoveReferenced = -13;

inline const LinAttr* const kElemOwnAttr = reinterpret_cast<const LinAttr*>(-1);

// Callbacks: 0 goes on, a positive value is remembered, a negative one ends the walk.
using DtbReadProc = int (*)(std::uint32_t flags, CQoDtbRecord* rec, long data);
using DtbCtrlLoopProc = int (*)(CQoDtb* dtb, long data);

class CQoDtbCtrl : public CQoFigEntity {
    VT_DECLARE_DYNCREATE(CQoDtbCtrl)

public:
    CQoDtbCtrl();
    explicit CQoDtbCtrl(FigHost* fig);
    CQoDtbCtrl(const CQoDtbCtrl&) = delete;
    // Copies the entity base and clones every database of the other into the same slot.
    CQoDtbCtrl& operator=(const CQoDtbCtrl& other);
    ~CQoDtbCtrl() override;

    // The "@DtbCtrl@" block: every database that is not a work database, then the active
    // database's name.
    void Serialize(CArchive& ar) override;

    // The table.
    int Add(CQoDtb* dtb);  // takes ownership on success; its number, or -1
    int Create(const char* name);
    int CreateWork(int color, std::uint32_t condition, CString* name);
    int GetNewDtbName(CString* name) const;
    int Destroy(int no);
    int Destroy(const char* name);
    int RemoveAll(int no);
    int FindName(const char* name) const;
    int IsExist(const char* name) const { return FindName(name) >= 0 ? 1 : 0; }
    CQoDtb* GetPtr(int no) const;
    CQoDtb* GetPtr(const char* name) const { return GetPtr(FindName(name)); }
    const CQoDtb* GetCPtr(int no) const { return GetPtr(no); }
    const CQoDtb* GetCPtr(const char* name) const { return GetPtr(name); }
    int GetDtbCount() const { return static_cast<int>(m_aDtb.size()); }
    int GetNextDtbNo(int no) const;
    CQoDtb* GetNextDtb(const CQoDtb* dtb) const;
    int GetNextDispOrderDtbNo(int no) const;
    int GetNextDispOrderDtbNo(int group, int no) const;
    int GetActiveDtbNo();
    int SetActiveDtbNo(int no);
    int GetArrangeDtb() const { return m_iArrangeDtb; }
    // Recorded by the arrange controller when it creates or finds "ARRANGE DTB".
    void SetArrangeDtb(int no) { m_iArrangeDtb = no; }

    // Per database; an absent database answers 0, 0, -1, 0.
    int IsDisplay(int no) const;
    int IsRecog(int no) const;
    long GetRecordCount(int no) const;
    std::uint32_t GetCondition(int no) const;
    int SetCondition(int no, std::uint32_t condition);
    int StopDisplay(int no);
    int StartDisplay(int no);
    int Sleep(int no, int redraw);
    int Resume(int no, int redraw);
    int NodeBegin(int no, std::uint32_t recNo);
    int NodeEnd(int no, int index);

    // Reads and walks.
    int Read(int no, std::uint32_t recNo, CQoDtbRecord* rec);
    // Appends the points, lines, arcs, ellipses and polylines of the live top-level records
    // from first to last (0: all) to the array, each with its attribute word; 1, or 0.
    int Read(int no, std::uint32_t first, CQoElemArray* elems, std::uint32_t last);
    int LoopRead(int no, std::uint32_t flags, DtbReadProc fn, long data, std::uint32_t first = 1);
    int DtbLoop(std::uint32_t dtbFlags, DtbCtrlLoopProc fn, long data);
    int DtbLoopBack(std::uint32_t dtbFlags, DtbCtrlLoopProc fn, long data);
    int DtbLoopRead(std::uint32_t dtbFlags, std::uint32_t flags, DtbReadProc fn, long data);
    int DtbLoopPtr(std::uint32_t dtbFlags, std::uint32_t flags, std::uint16_t mask, DtbLoopProc fn,
                   long data);
    int GetLastMemoryError(int no) const;
    std::uint64_t GetMappedMemorySize(int no) const;

    // The extent in world units of the top-level records of one database, or of the
    // databases that the flags select (DtbLoop), each record measured by its own extent
    // (CQoDtbRecord::GetMaxRect with the level, the scaled flag, the mask and the
    // placement; mask null: the figure's draw mask). A record on a layer that is not
    // active (the placement's layer when it forces one) and whose condition is below the
    // level is left out. *rect starts empty; 1 when it holds an extent, else 0.
    int GetMaxRect(int no, DRect* rect, int level, int scaled, CQoElemMask* mask,
                   const ArrangeParam* param);
    int GetMaxRect(DRect* rect, int level, int scaled, std::uint32_t dtbFlags, CQoElemMask* mask,
                   const ArrangeParam* param);
    // Every record of every database that names an entity process is resolved in place,
    // those of the named processes (names may be null) left whole. 1 when the walk
    // succeeded.
    int Resolve(CStringList* names);

    // Segment maps.
    std::uint16_t Segmap(CQoDtbRecord* rec);
    int ResetSegmap();
    int ClearSegmap(int no, std::uint32_t recNo);
    // The record's segment map in the database: 0 in the arrange database and in a
    // placed one, else what the figure settings compute for its geometry.
    std::uint16_t SegmapSet(const DtbRecord* rec, const CQoDtb* dtb) const;

    // Text search: mode 0x10 substring (with 0x20 whole word), else 0x2 wildcard, else
    // exact; 0x1 upper-cases the tested text first. kinds: 0x8 texts, 0x1000 node names,
    // 0x100 attribute bytes, bit 31 entity-process names, 0x40000000 extended-attribute
    // names. A non-zero check result rejects a match. The number found, else the walk's
    // result (0 or negative).
    using FindCheckProc = int (*)(CQoDtbRecord* rec, long data);
    long FindRecordString(int no, std::uint32_t kinds, const char* pattern, std::uint32_t mode,
                          FindCheckProc check, long data, std::uint32_t first = 1);

    int StartUndoBlock(const char* label);
    int EndUndoBlock(const char* label);
    void ResetUndo();

    // Writes, updates and deletes.
    long WriteRecord(CQoDtb* dtb, CQoDtbRecord& rec, int processes);
    long Write(int no, CQoDtbRecord& rec);
    long Write(int no, CQoDtbRecord* rec);
    long Write(int no, int layer, const DPoint& point, const PntAttr& attr,
               const char* exName = nullptr, const void* data = nullptr, std::uint32_t size = 0);
    long Write(int no, int layer, const DtLine& line, const LinAttr& attr,
               const char* exName = nullptr, const void* data = nullptr, std::uint32_t size = 0);
    long Write(int no, int layer, const DtArc& arc, const LinAttr& attr,
               const char* exName = nullptr, const void* data = nullptr, std::uint32_t size = 0);
    long Write(int no, int layer, const DtEllipse& ellipse, const LinAttr& attr,
               const char* exName = nullptr, const void* data = nullptr, std::uint32_t size = 0);
    long Write(int no, int layer, const DtPolyLine& polyline, const LinAttr& attr,
               const char* exName = nullptr, const void* data = nullptr, std::uint32_t size = 0);
    long Write(int no, int layer, const DPoint& base, const ChrInfo& info, const char* text,
               const char* exName = nullptr, const void* data = nullptr, std::uint32_t size = 0);
    // A text laid out by the figure's character style of that number, which it keeps; -1
    // without a style table, for a number of 0 or less or a style that is missing.
    long Write(int no, int layer, const DPoint& base, int styleNo, const char* text,
               const char* exName = nullptr, const void* data = nullptr, std::uint32_t size = 0);
    // One record per element; kElemOwnAttr keeps each element's own attribute. The first
    // number written, 0 when none.
    long Write(int no, int layer, const CQoElemArray& elems, const LinAttr* attr);
    // One record per line or (joined) arc of the chain; *count (may be null) gets the
    // number of records written. The first number written.
    long Write(int no, int layer, const CDtArcLine& chain, const LinAttr* attr, int* count);
    long WriteNode(int no, int layer, const char* nodeName, std::uint32_t condition,
                   const char* exName = nullptr, const void* data = nullptr,
                   std::uint32_t size = 0);
    long WriteNode(int no, const char* nodeName, std::uint32_t condition,
                   const char* exName = nullptr, const void* data = nullptr,
                   std::uint32_t size = 0);
    int WriteNodeBegin(int no, int layer, const char* nodeName, std::uint32_t condition,
                       std::uint32_t* recNo = nullptr, const char* exName = nullptr,
                       const void* data = nullptr, std::uint32_t size = 0);
    int WriteNodeBegin(int no, const char* nodeName, std::uint32_t condition,
                       std::uint32_t* recNo = nullptr, const char* exName = nullptr,
                       const void* data = nullptr, std::uint32_t size = 0);
    int WriteUnionNodeBegin(int no, int layer, const char* name, int pen, int color, int unused,
                            std::uint32_t* recNo);
    int WriteNodeEnd(int no, int index) { return NodeEnd(no, index); }
    int WriteUnionNodeEnd(int no, int index) { return NodeEnd(no, index); }
    long WriteAttr(int no, const void* data, std::uint32_t size);
    int UpdateRecord(CQoDtbRecord& rec, int processes, int redraw);
    int Update(CQoDtbRecord& rec) { return UpdateRecord(rec, 1, 1); }
    int Update(int no, std::uint32_t recNo, CQoDtbRecord& rec);
    int UpdateLinkRecord(CQoDtbRecord& rec, int processes);
    int UpdateLink(int no, std::uint32_t recNo);
    int Delete(CQoDtbRecord& rec);
    int Delete(CQoDtbRecord* rec);
    int Delete(int no, std::uint32_t recNo);
    int DeleteAll(int no);
    int DeleteAttrAll(CQoDtbRecord& node);
    int LinkNextCut(CQoDtbRecord* rec);
    int InsertLink(int no, std::uint32_t father, long after, std::uint32_t recNo);
    int InsertLinkChild(int no, std::uint32_t receiver, long after, std::uint32_t giver);

    // Moves count & 0x0FFFFFFF records (in the array's order) after record position, first
    // (0) or last (negative); mode in bits 28-29: 0 move, 1 undo, 2 redo (the array then
    // also holds the stored successor, and position is the stored target). 0, or a
    // negative code. Overlays showing records of the database follow the move. A move in
    // the arrange database while other databases hold records (whose placed parts name
    // its records by number) is refused with kMoveReferenced.
    int MoveElemOrder(int no, std::uint32_t count, const std::uint32_t* numbers, long position);

    // Packing copies the live records, node by node, into a work database and back, so
    // that they are numbered without gaps in walk order (top-level records in storage
    // order, each node followed by its children and then its attributes), with undo
    // recording off; invalid top-level records are deleted first (not in the arrange
    // database) and the storage is trimmed. The map, when given, gets old -> new numbers
    // of figure and symbol nodes. The display stays stopped or running as it was.
    // Pack (-1) packs every ordinary database, then the arrange database, whose placed
    // parts everywhere then name their definitions by the new numbers.
    using NumberMap = std::map<std::uint32_t, std::uint32_t>;
    int Pack(int no, NumberMap* map);
    int Pack(int no) { return Pack(no, nullptr); }
    // Copies the live records of one database into another (under its open node); 1 or 0.
    // With a map, a placed part without children of its own is copied as a bare node.
    int Add(int from, int to, NumberMap* map);
    int Add(int from, int to) { return Add(from, to, nullptr); }
    // Deletes the live top-level records whose entity process finds them invalid; 1 when
    // the walk succeeded.
    int PackBeforeCheck(int no);
    // Placed parts and pattern hatchings whose definition number the map holds take the
    // new number (updated through Update); 1 when there is nothing to do or the walk
    // succeeded.
    int PackArrangeLinkUpdate(int no, const NumberMap* map);
    // Unions of database no (negative: of every database) become groups: each union node
    // is renamed "BaseModule::Group::" + its name, loses its union block and its condition,
    // and lends what its block held to the records below it: its layer (unless 0xFFFF)
    // to every record, its pen and colour to points, lines, texts and the lines and texts
    // of dimensions. What an outer union lends stands against an inner one. 1, or 0
    // without such a database.
    int UpdateUnionToGroup(int no);

    // ---- Drawing single elements and their colours ----
    // Record recNo in the database's colour, inside union nodes with the union's colour
    // and pen; with flags, the overlays that show it are drawn over it (flag 0x8000: also
    // those showing an element below a node). 0 for a hidden database, else 1.
    int DrawElem(int no, std::uint32_t recNo, int flags);
    // The record object with its contents in memory. 0 without database or when hidden.
    int DrawElem(CQoDtbRecord& rec);
    // Fixes the views' colour and pen width to those of the union nodes above father
    // (outer unions win) and lets the figure's draw mask admit every colour and pen. The
    // lock bits set (0x10 colour, 0x20 width), 0 when none; the old lock and mask go out.
    std::uint32_t LockUnionInfo(int no, std::uint32_t father, std::uint32_t* oldLock,
                                ElemMask* oldMask);
    void UnlockUnionInfo(std::uint32_t oldLock, const ElemMask* oldMask);
    // Pen and colour of the record's union ancestors (-1 none; a gets 0xFFFF and d -1);
    // whether there is one.
    int GetFatherUnionInfo(int no, std::uint32_t recNo, int* a, int* pen, int* colour, int* d);
    // The colour the element is drawn in: the database's, or the last displayed overlay's
    // that shows it (with colour -1 that of the overlay's record).
    int GetDrawElemColor(int no, std::uint32_t recNo);
    // The palette index to draw the record in: -2 for an absent database or one of colour
    // -2 or without settings, the system pen of a coloured database, else the record's own
    // colour (its pen's for colour 0); -1 for kinds without one.
    int GetColorIndex(const DtbRecord* rec, int no);
    int GetColorIndex(const CQoDtbRecord* rec, int no);

    // Undo primitives of the figure's undo records; -1 for an absent database.
    long UndoNewRec(int no, std::uint32_t recNo, std::uint32_t cells);
    long RedoNewRec(int no, std::uint32_t recNo, std::uint32_t cells);
    long UndoModify(int no, std::uint32_t recNo, const DtbRecord* old);
    long UndoLinkModify(int no, std::uint32_t recNo, const RecHead* oldHead,
                        const DtbRecNode* oldNode);
    int UndoDelete(int no, int count, const std::uint32_t* numbers);
    int RedoDelete(int no, int count, const std::uint32_t* numbers);

    // The database array itself, for controls that reorder it (a database's number is its
    // index: whoever moves one sets the numbers again).
    std::vector<CQoDtb*>& RefDtbArray() { return m_aDtb; }

protected:
    // A database of the figure's class (the kernel's own while unbound); the caller owns it.
    CQoDtb* MakeDtb() const;
    CQoDtb* MakeDtb(const char* name) const;
    // Claims a scratch object the control keeps for the outermost call of a routine that
    // may be entered again from inside (a process that writes records itself): a nested
    // call finds it claimed and takes one of its own.
    class ScratchClaim {
    public:
        explicit ScratchClaim(bool& inUse) : m_pInUse(inUse ? nullptr : &inUse) { inUse = true; }
        ~ScratchClaim() {
            if (m_pInUse != nullptr) *m_pInUse = false;
        }
        ScratchClaim(const ScratchClaim&) = delete;
        ScratchClaim& operator=(const ScratchClaim&) = delete;
        bool Outer() const { return m_pInUse != nullptr; }

    private:
        bool* m_pInUse;
    };

private:

    template <class Visit>
    int WalkDtb(std::uint32_t dtbFlags, bool backwards, Visit visit);
    void Init();
    void DeleteAllDtb();
    // The figure's side: undo recording, views and settings. Without a figure (or the
    // part of it asked for) they record nothing, draw nothing and compute 0.
    int UndoEnabled(const CQoDtb* dtb) const;
    CQoFigInt* Settings() const;
    void EraseOnViews(int no, std::uint32_t recNo) const;
    void DrawOnViews(int no, std::uint32_t recNo) const;
    void DropDispCache(int no) const;
    void TerminateUndo() const;
    int UndoHolds(int no) const;
    std::uint16_t FigSegmap(const DtbRecord* rec, int layer) const;

    // Entity processes of a record: the own process may refuse an update or a delete (0);
    // the sub-entity processes follow, their results not looked at.
    using ProcSlot = int (CQoSubEntityProc::*)(CQoDtbRecord*);
    int CallProcs(CQoDtbRecord& rec, ProcSlot slot, bool mayRefuse);
    int CallWrite(CQoDtbRecord& rec);
    int CallUpdate(CQoDtbRecord& rec);
    int CallDelete(CQoDtbRecord& rec);
    static void SetLinkBefor(DtbRecord* r, const NodeInfo& entry);
    void SetLinkAfter(CQoDtb* dtb, NodeInfo& entry, std::uint16_t etype, std::uint32_t n);
    // The scratch record of the typed writes, cleared, with the layer and extended data.
    CQoDtbRecord& TypedRecord(int layer, const char* exName, const void* data, std::uint32_t size);
    int ReadInto(CQoDtb* dtb, std::uint32_t n, CQoDtbRecord& rec);
    // Widens rect by the records of one database as GetMaxRect measures them.
    int MeasureDtb(CQoDtb* dtb, DRect* rect, int level, int scaled, CQoElemMask* mask,
                   const ArrangeParam* param);
    long WriteElem(int no, CQoDtbRecord& rec);
    int IsDescendant(CQoDtb* dtb, std::uint32_t node, std::uint32_t n) const;
    void FixChildLevels(CQoDtb* dtb, std::uint32_t node);
    // Undo records of the figure's undo controller.
    void PutUndoNewRec(int no, std::uint32_t n, std::uint32_t cells) const;
    void PutUndoModify(int no, std::uint32_t n, const DtbRecord* now, const DtbRecord* old) const;
    void PutUndoLinks(int no, std::uint32_t n, const DtbRecord* now, const DtbRecord* old) const;
    void PutUndoDelete(int no, const std::vector<std::uint32_t>& numbers) const;
    void PutUndoMove(int no, const std::vector<std::uint32_t>& list) const;
    bool HoldsOuterReferences(int no) const;
    int PackOne(int no, NumberMap* map);
    // Order moves: the copies of the moved records go to cells t+1..t+k.
    void MoveCopies(CQoDtb* dtb, const std::vector<std::uint32_t>& numbers, std::uint32_t t,
                    bool nested, bool first, std::uint32_t* successor);
    void FollowMove(int no, const std::vector<std::uint32_t>& numbers, std::uint32_t t,
                    bool undo);
    void UndoMoveCopies(CQoDtb* dtb, const std::vector<std::uint32_t>& numbers,
                        std::uint32_t t, std::uint32_t successor);

    std::vector<CQoDtb*> m_aDtb;
    std::unique_ptr<CQoDtbRecord> m_pRecord;  // scratch record of the typed writes
    int m_iArrangeDtb = -1;
    int m_iActiveDtb = -1;
    // The sub-entity processes of the record in hand, kept from record to record by the
    // outermost CallProcs; a process that writes records itself gets a list of its own.
    std::vector<CQoSubEntityProc*> m_aSubProcs;
    bool m_bSubProcsInUse = false;
    // The names of the processes CallProcs looked up last: a drawing's records name few.
    StoredNameLookups m_procLookups;
    // The record DrawElem reads, kept likewise.
    std::unique_ptr<CQoDtbRecord> m_pDrawRecord;
    bool m_bDrawRecordInUse = false;
};
