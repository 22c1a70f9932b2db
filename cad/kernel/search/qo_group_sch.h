// CQoGroupSch: the selection group of a figure, the elements, element parts and points a
// user gathers by picking, window, polygon or circle for a later edit (copy, move, stretch,
// delete). The group lives in a work database whose records are links to the figure's
// elements (database and element number), point records that keep a whole search hit
// (SchPoint, 64 bytes) as the extended attribute "CQoGroupSch::SCHPOINT", or full copies
// of elements and cut pieces with a base link to where they came from. The group database
// is drawn like any database, so the selection shows.
//
// Links are kept ascending by database number, then element number, which lets a merge of
// search hits into the group run in one pass. Colour bit 0x40000 of the group database is
// the cut marker: the cut searches set it, every other adding operation clears it.
//
// Results: 1 done, 0 not done (no group database, a record that cannot be read, a group
// that must be empty and is not, a refused check, a failed write); nothing throws.
#pragma once

#include <cstdint>

#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_fig_base.h"
#include "cad/kernel/dtb/qo_work_dtb.h"
#include "cad/kernel/dtb/sch_point.h"

class CDPointArray;
class CQoElemArray;
class CQoFig;
class CQoSch;
struct DtCircle;
struct SchElem;

// Colour number bit of the group database: the group holds cut pieces.
inline constexpr int kGroupSchCutMarker = 0x40000;
// Number of point kind indexes (qoSchKindIndexGet) with a display point style.
inline constexpr int kGroupSchPointKinds = 12;

class CQoGroupSch : public CQoFigObject {
    VT_DECLARE_DYNCREATE(CQoGroupSch)

public:
    // Called after a rectangle search with the search and the user value; 0 refuses the
    // hits (the group stays as it was).
    using SchRectEntryCheckFunc = int (*)(CQoSch* sch, long value);

    CQoGroupSch();
    // Both database references are copied as they stand (not duplicated); the own and the
    // merge database, the point styles, the work records and the check are copied.
    CQoGroupSch(const CQoGroupSch& other);
    CQoGroupSch& operator=(const CQoGroupSch& other);
    ~CQoGroupSch() override = default;

    void Construct() {}

    // Another figure closes the own, merge, group and point-element databases.
    void SetFig(FigHost* host) override;
    int FigClose(CQoFig* fig) override;
    virtual int Sleep();
    virtual int Resume();

    long GetCount() const;
    // The group database: the own one from construction, or the caller's.
    void Attach(CQoWorkDtb* dtb);
    CQoWorkDtb* Detach();
    CQoWorkDtb* GetDtb() const { return m_pGroupDtb; }
    // Where the elements of transform points are named once; none at construction.
    void AttachPointElemDtb(CQoWorkDtb* dtb);
    CQoWorkDtb* DetachPointElemDtb();
    CQoWorkDtb* GetPointElemDtb() const { return m_pPointElemDtb; }

    void GetSchRectEntryCheckFunc(SchRectEntryCheckFunc* fn, long* value) const;
    void SetSchRectEntryCheckFunc(SchRectEntryCheckFunc fn, long value);
    // The point style (low byte) drawn for a point kind index; 11 for all at first.
    int GetDispPointStyle(int index) const;
    void SetDispPointStyle(int index, int style);

    // ---- whole elements ----
    // Adds the element in order; with toggle an element already there leaves the group.
    int AddElement(CQoFig* fig, int dtbNo, int elemNo, int toggle);
    // Searches the shape (null: every element) and merges the hits; 0 also when the
    // rectangle check refuses.
    int SchRect(CQoSch* sch, CQoFig* fig, int layer, const DRect* rect, int toggle);
    int SchPolygon(CQoSch* sch, CQoFig* fig, int layer, const DtPolyLine* polygon, int toggle);
    int SchCircle(CQoSch* sch, CQoFig* fig, int layer, const DtCircle* circle, int toggle);
    // Merges the search's hits: with toggle a hit already in the group leaves it. 1 when
    // the group was changed.
    int EntSchElemResult(CQoSch* sch, CQoFig* fig, int toggle);

    // Only runs the search (the caller's mode word is put back afterwards): modeBits are
    // the recogniser bits of the point search, sort (nonzero) orders and thins the
    // recognised points, which replace any the search held. 1.
    static int SchRectElem(CQoSch* sch, CQoFig* fig, int layer, const DRect* rect,
                           std::uint32_t modeBits, int sort);
    int SchPolygonElem(CQoSch* sch, CQoFig* fig, int layer, const DtPolyLine* polygon,
                       std::uint32_t modeBits, int sort);
    int SchCircleElem(CQoSch* sch, CQoFig* fig, int layer, const DtCircle* circle,
                      std::uint32_t modeBits, int sort);

    // ---- points ----
    // Fills an empty group with the points recognised in the shape; 0 when the group is
    // not empty.
    int SchPointRect(CQoSch* sch, CQoFig* fig, int layer, const DRect* rect,
                     std::uint32_t modeBits, int sort, int unused1, int unused2);
    int SchPointPolygon(CQoSch* sch, CQoFig* fig, int layer, const DtPolyLine* polygon,
                        std::uint32_t modeBits, int sort, int unused1, int unused2);
    // 1 and the hit (with the record's current layer and point) for a point record.
    int GetPoint(int recNo, SchPoint* point);
    // The number of the first matching point record from first on (0 means 1), 0 for none.
    int FindPoint(const SchPoint& point, int unused, int first);
    // Deletes the record; with a hit also the links of its elements in the point-element
    // database.
    int DeletePoint(int recNo, const SchPoint* point);
    // With toggle a point already in the group leaves it; 0 for a hit of kind 0 or when
    // adding fails.
    int AddPoint(CQoFig* fig, const SchPoint& point, int unused, int toggle);
    // Writes the hit as a point record (pen -1: the lowest pen shown; colour -1: the
    // figure's system colour 0x10006; style -1: by the hit's kind), its elements into the
    // point-element database; a hit without point (1.7e308) writes no point record. The
    // result of the last write (positive on success).
    long Add(const SchPoint& point, int pen, int colour, int style);
    long Add(const SchPoint& point) { return Add(point, 0, -1, -1); }

    // ---- stretch selection ----
    // Fills an empty group for a stretch: elements inside the window whole, of partly
    // selected parametric elements the points inside the window.
    int SchRectTransform(CQoSch* sch, CQoFig* fig, int layer, const DRect* rect, int toggle);
    int AddElemTransform(CQoFig* fig, int dtbNo, int elemNo, int toggle);
    int AddPointTransform(CQoFig* fig, const SchPoint& point, int toggle);
    // The outermost parent that is not a plain group, 0 when none or unreadable.
    std::uint32_t GetFatherTransform(const CQoDtbRecord& rec);
    // 1 when the record, a parent or a child is in the group (taken out with toggle).
    int AddCheckTransform(const CQoDtbRecord& rec, int toggle);
    static int AddCheckRecord(std::uint32_t flags, CQoDtbRecord* rec, long context);

    // ---- cut searches (qo_group_sch_cut.cpp) ----
    // Fill an empty group with the parts of the elements inside the shape (outside with
    // mode bit 0x200000 of the search), crossing elements cut at the boundary.
    int SchRectCut(CQoSch* sch, CQoFig* fig, int layer, const DRect* rect, int unused);
    int SchPolygonCut(CQoSch* sch, CQoFig* fig, int layer, const DtPolyLine* polygon, int unused);
    int SchCircleCut(CQoSch* sch, CQoFig* fig, int layer, const DtCircle* circle, int unused);
    // The element whole (a node with its children) under its parents' copies; with toggle
    // an element already in the group leaves it.
    int AddElemCut(CQoFig* fig, int dtbNo, int elemNo, int toggle);
    // Puts the element's parent chain into the group, each parent as a node record of its
    // own (without its children) that the copies below it can hang from: the parent's
    // group record number, 0 without parent, -1 when a record cannot be read or written.
    int AddElemCutNodeWrite(int dtbNo, int elemNo);
    // The pieces of the record on the wanted side of the shape into the target: pieces
    // keep a line-end shape only at the element's own ends. 1.
    int CutElemWrite(const DRect* rect, CQoDtbRecord* rec, CQoWorkDtb* target, int keepOutside);
    int CutElemWrite(const DtPolyLine* polygon, CQoDtbRecord* rec, CQoWorkDtb* target,
                     int keepOutside);
    int CutElemWrite(const DtCircle* circle, CQoDtbRecord* rec, CQoWorkDtb* target,
                     int keepOutside);
    // The crossings of the record with the shape's boundary where it passes through
    // (touching points left out), each once; their number.
    static int GetCrossPointRect(const DRect* rect, const CQoDtbRecord& rec, CDPointArray* out);
    static int GetCrossPointPolygon(const DtPolyLine* polygon, const CQoDtbRecord& rec,
                                    CDPointArray* out);
    static int GetCrossPointCircle(const DtCircle* circle, const CQoDtbRecord& rec,
                                   CDPointArray* out);
    // Record callbacks of the cut (context: a CutContext); 0.
    static int AddElemCutFunc(std::uint32_t flags, CQoDtbRecord* rec, long context);
    static int AddElemCutFunc2(std::uint32_t flags, CQoDtbRecord* rec, long context);
    static int AddElemCutFunc3(std::uint32_t flags, CQoDtbRecord* rec, long context);
    // Area state of a node's children against the test polygon or circle (context: an
    // AreaState): -1 nothing seen, 0 all outside, 1 all inside, 2 mixed (the walk stops).
    static int CheckInsedeAreaProc(std::uint32_t flags, CQoDtbRecord* rec, long context);
    static int CheckInsideAreaCirProc(std::uint32_t flags, CQoDtbRecord* rec, long context);

    // What the cut callbacks carry; the shapes are those of the callback's kind.
    struct CutContext {
        CQoGroupSch* Group;
        CQoSch* Sch;  // none when writing whole
        int Layer;
        const void* CutShape;   // DRect (scaled), DtPolyLine or DtCircle
        const void* TestShape;  // the same kind brought in by the error distance
        int Whole;              // write records whole, no cutting
        int Explode;            // strip node information
        CQoWorkDtb* Target;
    };
    struct AreaState {
        int State;
        const CutContext* Context;
        const CQoElemArray* Area;  // the closed test polygon (polygon walks)
    };

protected:
    // One transform point (null: an entry without point) of the element on the layer; the
    // element only when it is the first point of that element. 1 when written.
    int AddPointTransform(CQoFig* fig, int layer, const DPoint* point, const SchElem* elem,
                          int unused);

private:
    // Binds the group to the figure and opens the group (and point-element) database for
    // it when needed; sets or clears the cut marker. 0 without group database.
    int Prepare(CQoFig* fig, bool cut);
    // Draws the group on all views (in a large pass above 500 records when allowed).
    void DrawGroup(bool largePass);
    // Runs the element search over the shape of the given kind.
    static int RunSearch(CQoSch* sch, CQoFig* fig, int layer, const void* shape, int kind,
                         std::uint32_t modeBits, int sort);
    // Adds the points the search recognised; pen -1 the lowest pen shown.
    int AddFoundPoints(CQoSch* sch, int pen);
    // The cut search over the prepared shapes (shape kind 0 rectangle, 1 polygon, 2 circle).
    int RunCut(CQoSch* sch, CQoFig* fig, int layer, int kind, const void* searched,
               const void* cutShape, const void* testShape);
    static int AddElemCutCommon(int kind, std::uint32_t flags, CQoDtbRecord* rec,
                                const CutContext& context);
    // Deletes the group records linked to the element; the number deleted.
    int DeleteLinked(CQoWorkDtb* dtb, int dtbNo, int elemNo);

    CQoWorkDtb* m_pGroupDtb = nullptr;
    CQoWorkDtb m_OwnDtb;
    CQoWorkDtb m_MergeDtb;
    CQoWorkDtb* m_pPointElemDtb = nullptr;
    std::int32_t m_aDispPointStyle[kGroupSchPointKinds];
    CQoDtbRecord m_recWork1;
    CQoDtbRecord m_recWork2;
    SchRectEntryCheckFunc m_pfnSchRectEntryCheck = nullptr;
    long m_lSchRectEntryCheckValue = 0;
};
