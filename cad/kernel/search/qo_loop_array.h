// CQoLoopArray: an owning array of loops. Removing a loop deletes it; assignment deletes
// the own loops and copies the other's deeply. A slot may be null while an operation
// works (RemoveNULL closes the gaps). Including indices refer to positions in the same
// array. Indices outside the array raise CInvalidArgException.
#pragma once

#include <vector>

#include "cad/kernel/geom/dt_arc_line_array.h"
#include "cad/kernel/search/qo_loop.h"

class CQoElemLoopArray;
class CQoFig;
class CQoSyncUI;

class CQoLoopArray : public CDtArcLineArray {
    VT_DECLARE_DYNCREATE(CQoLoopArray)

public:
    CQoLoopArray() = default;
    CQoLoopArray(const CQoLoopArray& o) : CDtArcLineArray() { *this = o; }
    CQoLoopArray& operator=(const CQoLoopArray& o);
    ~CQoLoopArray() override = default;

    CQoLoop* GetDt(int i) const { return static_cast<CQoLoop*>(GetArcLine(i)); }
    CQoLoop& operator[](int i) const;
    int AddDt(CQoLoop* loop);
    void InsertDt(int i, CQoLoop* loop);
    // Overwrites the slot without deleting the loop that was there.
    void SetDt(int i, CQoLoop* loop);
    int Find(const CQoLoop* loop) const { return CDtArcLineArray::Find(loop); }
    int FindLoop(const CQoLoop& loop) const;
    // Including indices are not renumbered.
    void Remove(int i);
    void RemoveAll() { CDtArcLineArray::RemoveAll(); }
    // Drops empty slots and lowers the including indices behind each.
    void RemoveNULL();
    // Deep copies appended, their including indices raised by the old count; the old count.
    int Append(const CQoLoopArray& o);
    int Append(const CQoElemLoopArray& o);
    void Normalize(int i);

    int IsOnLine(const DPoint* p) const;
    // Nearest distance to any loop; 1.7e308 for an empty array.
    double GetDistance(const DPoint* p, DtLine* link, int* loop) const;
    // Union of the loops' rectangles (an empty one computed from its chain first); 1 when
    // not empty.
    int GetMaxRect(DRect* out);
    void ResetInfo(unsigned long flags);
    // Bits by direction: below 0, above 0, 0.
    void SetLoopConditionON(std::uint32_t neg, std::uint32_t pos, std::uint32_t zero);
    void SetLoopConditionOFF(std::uint32_t neg, std::uint32_t pos, std::uint32_t zero);
    static int FindIndexLoopArray(const CQoLoopArray& a, const DPoint* p);
    int GetOutLineCount() const;
    void DebugDraw() const {}

    // Joins open chains whose ends meet (within 0.0001), closing those that come round;
    // mode 1 also turns a chain that starts where another starts. 1.
    int LoopSew(int mode);

    // --- writing ---------------------------------------------------------------------------
    // Writes the chain as line and arc records of database no with the figure's current
    // line attribute on the active layer; the tip shapes only at the chain's ends. merge
    // joins arcs of one circle (a full circle into one record). The record count before
    // writing when a record was written, else 0.
    static long LoopWrite(const CDtArcLine& chain, CQoFig* fig, int no, int merge);
    // The same inside a node "BaseModule::Group::Offset<group>" when group is not 0 (the
    // node deleted again when nothing was written).
    static long LoopWrite(const CDtArcLine& chain, CQoFig* fig, int no, int group, int merge);
    // Every loop whose condition bit 0 is clear: 1 when one was written, else 0.
    int Write(CQoFig* fig, int no, int group, int merge) const;

    // --- containment and ordering -------------------------------------------------------
    // Finds each loop's container and included count; with remove set drops loops that
    // contradict their place, otherwise gives undecided loops their sense.
    void CheckPosition(int remove, int rotate);
    // Brings each container before the loops it contains.
    void SortOrder();
    // Turns outlines counter-clockwise (-1) and holes clockwise (+1).
    void CheckDir(int recompute, int rotate);
    // Puts each loop of direction 0 or more into the first outline holding or crossing it.
    void CheckPositionAlone();
    // Makes every other loop a hole of the first outline (with test set, dropping those
    // whose first point lies outside it): 1, or 0 without an outline.
    int AllIncludeLoop(int test);
    // Moves outline i (the first for a negative i) with its holes into out: 1 when
    // something was moved.
    int GetOutLineLoop(CQoLoopArray* out, int i);
    // Removes a loop with what depends on it: a lone hole takes its outline along.
    void RemoveEx(int i);
    // Orders the holes of the outline at position 0 by their first points (the point
    // ordering with base p and mode): 1, or 0 when they cannot be ordered.
    int SortInLoop(const DPoint* p, int mode);
    // Orders the loops for a short travel between their first points; by outline keeps
    // each outline with its holes (ordered the same way) and drops loops of no outline. 1.
    int SortArrayLocalSearch(int byOutline, CQoSyncUI* ui);

protected:
    CDtArcLine* Create() override;

private:
    // The first points of the loops the filter takes, in position order.
    template <class Filter>
    std::vector<DPoint> FirstPoints(Filter take) const;
    template <class Source>
    int AppendCopies(const Source& o);
    // Turns loop l into the agreed sense for its place; rotate first moves item 0 to the end.
    static void TurnLoop(CQoLoop* l, int rotate);
};
