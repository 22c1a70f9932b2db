// CZuCvGroupSch: the kernel's selection group with what the converter kernel adds.
//
// Selection by a crossing line and by a polygon merges the hits into the group in
// database and element order; with the toggle an element found again leaves the group.
// A polyline picked with a line or a point is selected by segment: one entry per picked
// segment (a line record of the segment, tips 0, with the sub-extended attribute
// "ZuCvGroupSchExtendDataProc" holding the segment index), and two adjacent segments of
// one polyline are never both selected, for commands that work on segments.
//
// The cutting search collects the parts of the elements inside (or, with search mode bit
// 0x200000, outside) a polygon into the attached work database list, one work database
// per sheet: crossing elements are cut at the polygon (carried into each sheet's own
// coordinates), nodes are copied with their children, dimension parts are never cut.
//
// CZuCvRectMargin and CZuCvPolyMargin change a rectangle or a closed polygon by a small
// margin for their lifetime and put the saved shape back when they end.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "cad/kernel/calc/records.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/search/qo_group_sch.h"

class CDPointArray;
class CQoDtbRecord;
class CQoFig;
class CQoSch;
class CQoWorkDtb;
class CZuCvNumberSetList;
class CZuCvWorkDtbList;

inline constexpr char kZuCvGroupSchExtendDataProc[] = "ZuCvGroupSchExtendDataProc";

class CZuCvRectMargin {
public:
    // The rectangle grows by 0.0001 on every side with flag 0, shrinks with another flag.
    CZuCvRectMargin(DRect* rect, int flag);
    CZuCvRectMargin(const CZuCvRectMargin&) = default;
    CZuCvRectMargin& operator=(const CZuCvRectMargin&) = default;
    ~CZuCvRectMargin();

private:
    DRect* m_pRect;
    DRect m_Saved;
};

class CZuCvPolyMargin {
public:
    // A closed polygon that does not cross itself is offset by ten error distances:
    // inwards with a flag, outwards with 0. Any other polygon stays as it is.
    CZuCvPolyMargin(CDtPolyLine* poly, int flag);
    CZuCvPolyMargin(const CZuCvPolyMargin&) = default;
    CZuCvPolyMargin& operator=(const CZuCvPolyMargin&) = default;
    ~CZuCvPolyMargin();

private:
    CDtPolyLine* m_pPoly = nullptr;
    CDtPolyLine m_Saved;
};

class CZuCvGroupSch : public CQoGroupSch {
public:
    CZuCvGroupSch() = default;
    CZuCvGroupSch(const CZuCvGroupSch& other) = default;
    CZuCvGroupSch& operator=(const CZuCvGroupSch& other) = default;
    ~CZuCvGroupSch() override = default;

    // --- selection -------------------------------------------------------------------
    // With the layout flag the line is given on the layout paper and polylines are
    // selected by segment. 0 without group database; else 1 when the selection changed
    // (always for an empty selection).
    int ZuCvSchLine(CQoSch* sch, CQoFig* fig, int layer, const DtLine* line, int toggle, int layout);
    // Whole elements; a polyline's segment entries become one entry of the polyline.
    int ZuCvSchPoly(CQoSch* sch, CQoFig* fig, int layer, const DtPolyLine* polygon, int toggle);
    // One element picked at a point: a polyline by its nearest segment. With the toggle an
    // element (segment) already selected leaves the group.
    int AddElementExtend(CQoFig* fig, int dtbNo, std::uint32_t elemNo, const DPoint* pick, int toggle);
    // The record number of the first live segment entry of the polyline's segment; -1.
    static int FindPolyLineLine(CQoWorkDtb* work, int dtbNo, std::uint32_t elemNo, int segment);
    // The segment index the record holds; -1 when it holds none.
    static int GetExAttrExtendPolyIndex(const CQoDtbRecord* rec);
    // One entry of a new selection into target (existing: the entry's number in the group,
    // 2147483647 for a new hit; line null for an entry that was not hit again).
    int WriteDtbSchLine(CQoWorkDtb* target, int existing, int dtbNo, std::uint32_t elemNo, const DtLine* line,
                        int segments, int toggle);
    // The kernel's element search over every database with the figure (distance 0); the
    // mode bits are those of the kernel's group search. 1.
    static int SchPolyElem(CQoSch* sch, CQoFig* fig, int layer, const DtPolyLine* polygon, std::uint32_t modeBits,
                           int unused);
    static int SchRectElem(CQoSch* sch, CQoFig* fig, int layer, const DRect* rect, std::uint32_t modeBits, int unused);
    static int SchLineElem(CQoSch* sch, CQoFig* fig, int layer, const DtLine* line, std::uint32_t modeBits, int unused);
    // Adds the texts of the active database that the line (on the layout paper) crosses
    // or starts or ends in to the search's hits, a text inside a node by its father. 1.
    int SchLineElemChar(CQoSch* sch, CQoFig* fig, int layer, const DtLine* line);

    // --- cutting -------------------------------------------------------------------------
    void AttachDtbs(CZuCvWorkDtbList* list) { m_pDtbs = list; }
    CZuCvWorkDtbList* GetAttachedDtbs() const { return m_pDtbs; }
    // 1 when it ran; 0 without attached list, for a polygon with a repeated point, or when
    // the list already holds records.
    int ZuCvSchPolyCut(CQoSch* sch, CQoFig* fig, int layer, const DtPolyLine* polygon, int unused);
    int ZuCvSchRectCut(CQoSch* sch, CQoFig* fig, int layer, const DRect* rect, int unused);
    // The search's hits that decide over their nodes: the first father of a dimension
    // part that is no dimension part, hatching, picture and figure nodes, and children of
    // groups and unions.
    void BuildElemList(CQoFig* fig, CQoSch* sch, CZuCvNumberSetList* list);
    static int FindElemList(const CQoDtbRecord* rec, const CZuCvNumberSetList* list);
    // One element cut at the polygon (given on the layout paper) into the list's work
    // database of its sheet; the kept side only. 1.
    int ZuCvCutElemWrite(const DtPolyLine* polygon, CQoDtbRecord* rec, CZuCvWorkDtbList* list, int keepOutside);
    // The crossings of the polygon's sides with the element; their number.
    static int GetCrossPointPoly(const DtPolyLine* polygon, const CQoDtbRecord* rec, CDPointArray* out);

    struct CutParams {
        CZuCvGroupSch* Group;
        CQoSch* Sch;
        int Layer;
        const DtPolyLine* Polygon;        // the caller's
        const DtPolyLine* SearchPolygon;  // after the margin
        int InsideDim;
        int DispCheck;
        CZuCvWorkDtbList* Dtbs;
        CZuCvNumberSetList* Elems;
        int KeepOutside;
    };
    static int ZuCvAddElemCutFunc(std::uint32_t flags, CQoDtbRecord* rec, long params);

private:
    // Binds the figure and opens the group database on it; clears the cut marker. 0
    // without group database.
    int PrepareSelect(CQoFig* fig);
    // The group is replaced by the scratch database's records and drawn again.
    void ReplaceGroup(CQoWorkDtb& scratch);
    // A new segment entry of the polyline record.
    static long WriteSegment(CQoWorkDtb* target, const CQoDtbRecord& poly, int dtbNo, std::uint32_t elemNo, int segment);
    // The polyline's segment entries from the group into target, but for those marked.
    void CopySegments(CQoWorkDtb* target, int dtbNo, std::uint32_t elemNo, const std::vector<bool>* crossed);
    // Segment i's neighbour already has an entry in target.
    static bool NeighbourSelected(CQoWorkDtb* target, const CQoDtbRecord& poly, int dtbNo, std::uint32_t elemNo,
                                  int segment);
    // The group rebuilt in order with one new entry, written by writeNew at its place.
    int RebuildWith(CQoFig* fig, int dtbNo, std::uint32_t elemNo, const std::function<void(CQoWorkDtb*)>& writeNew);
    int AddElementExtendPolyLine(CQoFig* fig, int dtbNo, std::uint32_t elemNo, const CQoDtbRecord& poly,
                                 const DPoint* pick, int toggle);

    CZuCvWorkDtbList* m_pDtbs = nullptr;
};
