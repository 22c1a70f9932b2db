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

    // --- binding and sewing ------------------------------------------------------------------
    // Cuts two crossing loops at their crossings and sews the stretches that lie on their
    // combined outline into out (emptied first): for outlines the stretches outside the
    // other loop, for a hole and an outline the hole's stretches inside the outline. The
    // number of loops made; 0 when the loops do not cross or nothing closed.
    static int LoopBind(CQoLoop* a, CQoLoop* b, CQoLoopArray* out);
    // LoopBind for loops that cross once: out is replaced only when pieces were joined.
    static int LoopBind2(CQoLoop* a, CQoLoop* b, CQoLoopArray* out);
    // Appends to out the stretches of l outside k (keepOutside) or inside it; their number.
    static int LoopBind2_Div(const CQoLoop* l, const CQoLoop* k, int keepOutside, CQoLoopArray* out);
    // The points where the element crosses the loop (touching points left out); their number.
    static int LoopBind2_ElemCross(const DtLine* l, const CQoLoop* loop, CDPointArray* out);
    static int LoopBind2_ElemCross(const DtArc* a, const CQoLoop* loop, CDPointArray* out);
    // Closes a chain whose start lies on a later piece (or whose end lies on an earlier
    // one), dropping what runs past; the closed flag.
    static int LoopBind2_CheckClose(CQoLoop* l);
    // Puts the loops of results in place of loop i (the first) and behind the array, removes
    // loop j (either index may be -1) and empties results: 1, or 0 without results.
    int AddBindLoop(CQoLoopArray* results, int i, int j);
    // Binds loops a (at *i) and b (at *j) of this array; *i is left one before the position
    // to look at again. source (may be null) holds the loops an offset was made from. 1 when
    // bound or a loop replaced.
    int CrossLoopBind(const CQoLoopArray* source, double distance, CQoLoop* a, int* i, CQoLoop* b, int* j);
    // Binds every eligible crossing pair: 1 when one was bound.
    int CrossLoopBind(const CQoLoopArray* source, double distance);

    // --- boundary difference ----------------------------------------------------------------
    // This array becomes a's boundary with every stretch that it shares with b cut out:
    // open chains where something was cut, closed loops where nothing was. 1.
    int DeleteXor(const CQoLoopArray& a, const CQoLoopArray& b);
    // From position first on (and round to the positions before it), the chain on which p
    // lies other than the one at skip, opened or divided so that it begins at p (a divided
    // rest becomes a new loop); *index gets its position. Null when none.
    CQoLoop* FindDeleteTargetLoop(const DPoint* p, int* index, int skip, int first);
    // The element of d, from start (at most four), on which a later point of l lies; the
    // point and its index in l go to the outputs. -1 when none. A radius not 0 ends the
    // walk once the points have left the circle of twice the radius about l's first point.
    static int FindNextPoint(const CDtArcLine& l, const CDtArcLine& d, int start, double radius, int* index,
                             DPoint* point);

    // --- offset -----------------------------------------------------------------------------
    // The loops at distance from these on side (the sign picks the side); mode bit 0 picks
    // the plain self-crossing division. out gets the results, each with the position of its
    // source loop as source index. 1 when a loop was made, else 0.
    int Offset(CQoLoopArray* out, double distance, int side, unsigned mode) const;
    // Divides an offset chain at its self-crossings into this array and keeps the pieces
    // that run in the sense wanted; their number.
    int SelfCrossDivide2(CDtArcLine* chain, int sense, const CQoLoop* source, double distance, int side);
    // The same after cutting off stretches that double back over the chain.
    int SelfCrossDivide2_Extend(CDtArcLine* chain, int sense, const CQoLoop* source, double distance, int side);
    // Gives each piece its sense and keeps the one wanted first: 1 when a piece runs in the
    // sense (and it is not 0).
    static int SelfCrossDivide2CheckDir(CQoLoopArray* arr, int sense, int side);
    // The element of loop that runs back over the arc (element i) or line, or -1.
    static int FindBindElem_Extend(const CDtArcLine& loop, const DtArc* arc, const DPoint* start, const DPoint* end,
                                   int i);
    static int FindBindElem_Extend(const CDtArcLine& loop, const DtLine* line, int i);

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
