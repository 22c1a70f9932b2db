// CQoElemLoopArray: a set of element arrays, each one a loop (the outline of an area, a
// hole inside it, or a piece of a self-crossing chain), with the operations areas need:
// transforms, ordering outlines before their holes, area and section properties, splitting
// self-crossing chains, nesting, hatch lines and the paths that sew them, repeated offsets,
// clipping and morphing. CQoLoopCrossInfoArray holds lists of crossings of loops.
//
// The loop array owns the element arrays it points to (Remove, RemoveAll and the
// destructor delete them; SetDt does not delete the old one); an entry may be null and is
// then passed over. An index out of range raises CInvalidArgException, except GetDt of an
// empty array (null). Results are ints: 1 success, 0 failure, counts where a count is
// asked for. Directions: -1 marks an outline, +1 a hole (CQoElemArray::CheckDir). Not
// safe for use from two threads at once.
#pragma once

#include <cstdint>
#include <vector>

#include "cad/kernel/calc/records.h"
#include "cad/kernel/elem/qo_elem_array.h"
#include "platform/mfc/object.h"

class CDPointArray;
class CDtArcLineArray;
class CDtLine;

// One crossing of a scan line or chain with a loop; stored as raw bytes.
struct VT_PACKED LoopCrossInfo {
    DPoint Point;
    double Param;  // 0.0 when made by the hatching
    std::int32_t Loop;
};
static_assert(sizeof(LoopCrossInfo) == 28);

class CQoLoopCrossInfoArray {
public:
    using List = std::vector<LoopCrossInfo>;

    CQoLoopCrossInfoArray() = default;
    explicit CQoLoopCrossInfoArray(int n);
    CQoLoopCrossInfoArray(const CQoLoopCrossInfoArray&) = delete;
    CQoLoopCrossInfoArray& operator=(const CQoLoopCrossInfoArray&) = delete;
    ~CQoLoopCrossInfoArray() { RemoveAll(); }

    int GetCount() const { return static_cast<int>(m_lists.size()); }
    // Ownership passes; the new index.
    int Add(List* list);
    // A copy appended; its index.
    int AddDt(const List& list);
    List* GetDt(int i) const;
    // A negative i removes all.
    void Remove(int i);
    void RemoveAll();
    // By the x of the crossing point, ascending; equal x in no fixed order.
    static void SortCrossInfoX(List* list);

private:
    std::vector<List*> m_lists;
};

// Section properties of an area, in the order they are stored.
struct _QoSPInfo {
    double Area, Length, CenterX, CenterY, AngleDeg, AngleRad, I1, I2, Ix, Iy, Ixy;
    double ZxNear, ZxFar, ZyNear, ZyFar, Sx, Sy, Z1Near, Z1Far, Z2Near, Z2Far;
    double ExFar, ExNear, EyFar, EyNear, E2Far, E2Near, E1Far, E1Near;
    double Rx, Ry, R1, R2;
};
static_assert(sizeof(_QoSPInfo) == 33 * sizeof(double));

// The diagnostic drawing hook of element arrays; it draws nothing.
void qoDebugDrawElemArray(const CQoElemArray* chain, ...);

class CQoElemLoopArray : public CObject {
    VT_DECLARE_DYNCREATE(CQoElemLoopArray)

public:
    // A hatch segment with the loops of its first and second crossing; a negative result
    // stops the hatching.
    using HatchProc = int (*)(const DtLine* line, int startLoop, int endLoop, long user);

    CQoElemLoopArray() = default;
    CQoElemLoopArray(const CQoElemLoopArray& o) : CObject() { *this = o; }
    // Deletes the own loops and appends a copy of each of o's (null stays null).
    CQoElemLoopArray& operator=(const CQoElemLoopArray& o);
    ~CQoElemLoopArray() override { RemoveAll(); }

    // --- container -----------------------------------------------------------------------
    int GetCount() const { return static_cast<int>(m_loops.size()); }
    int Add(CQoElemArray* a);
    // A new copy appended; its index.
    int AddDt(const CQoElemArray& a);
    CQoElemArray* GetDt(int i) const;
    void SetDt(int i, CQoElemArray* a);
    // A negative i appends.
    void Insert(int i, CQoElemArray* a);
    // A negative i removes and deletes all.
    void Remove(int i);
    void RemoveAll();
    void Swap(int i, int j);
    // New entry k is old entry order[k]; 0 (nothing moved) when an index repeats or names
    // a null entry.
    int Swap(const int* order);
    void DebugDraw(int, int, int, int, int) {}

    // --- whole set -------------------------------------------------------------------------
    int GetMaxRect(DRect* out);
    int Prll(const DPoint* v);
    int Rote(const DPoint* centre, double angle);
    int Zoom(const DPoint* base, const DPoint* scale);
    int Mirr(const DtLine* axis);
    // On loop i, or on every loop for a negative i.
    void ResetInfo(unsigned long flags, int i);
    // Breaks the polylines of loop i (of every loop for a negative i) into lines; the
    // polylines broken.
    int Resolve(int i);
    // Empties out and appends each loop as a chain of lines and arcs.
    int Convert(CDtArcLineArray* out);
    // The crossings of the infinite line with every loop; their number.
    int GetCrossPoint(const StLine* l, CDPointArray* out);

    // --- outlines and holes ------------------------------------------------------------------
    // Moves each outline in front of its holes, renumbering the outer loop indices.
    void SortOrder();
    // Moves outline i (the first outline for a negative i) with its holes into out.
    int GetOutLineLoop(CQoElemLoopArray* out, int i);
    int GetOutLineCount();
    // Totals over the loops, holes subtracted (each output may be null). With the area
    // zero the centroid is (0, 0) and the result 0.
    int Analize(double* length, double* area, DPoint* centroid, DPoint* moments, double* product);
    // Section properties; raw (may be null) the second moments about the origin. With the
    // area zero the quotients are 0 and the result 0.
    int Analize(_QoSPInfo* info, double* raw);

    // --- nesting and direction -------------------------------------------------------------
    // Gives every closed loop the direction its place asks (outline -1, hole +1).
    int CheckDir(int recompute, int keepStart);
    // Finds each loop's enclosing loop and counts the holes; removeBad drops loops whose
    // direction contradicts their place.
    void CheckPosition(int removeBad);

    // Joins every hole to its outline by a bridge line from the foot of the perpendicular
    // from the hole's start: 1, 0 when a hole has no end points.
    int LoopSew();

    // --- clipping, offsets, morphing ------------------------------------------------------------
    // Adds the pieces of subject inside the clip loop (outside when outside is set): the
    // number of pieces added (1 for the subject added whole), 0 for none.
    int ClipAdd(const CQoElemArray& clip, const CQoElemArray& subject, int outside);
    // Empties this array and fills it with successive offsets of the chain: with n above 0
    // and a side, at most n generations by x to side; otherwise inwards by |x| until the
    // offset fails or turns over. The number of loops.
    int Offset(const CQoElemArray& chain, int n, double x, int side, unsigned long flags);
    // Appends the shapes between from and to as new loops: steps - 1 of them, or as many as
    // keep them about x apart: 1, or 0 on failure.
    int Morphing(const CQoElemArray& from, const CQoElemArray& to, int relate, int steps);
    int Morphing(const CQoElemArray& from, const CQoElemArray& to, int relate, double x);
    int MorphingEx(const CQoElemArray& from, const CQoElemArray& to, int relate, int steps, double x);

    // --- hatching ------------------------------------------------------------------------------
    // Parallel segments through the loops at the pitch, angle in degrees: 1, or 0 when fn
    // stopped it or |pitch| is within the error distance.
    int Hatching(const DPoint* base, double pitch, double angle, HatchProc fn, long user);
    // Each segment appended to out as a line with parameter (endLoop << 16) + startLoop.
    int Hatching(const DPoint* base, double pitch, double angle, CQoElemArray* out);
    static int HatchingFunc(const DtLine* line, int startLoop, int endLoop, long user);
    // The hatch line met first along the piece of boundary loop `loop`; -1 for none.
    static int FindLine(const CQoElemArray& lines, int loop, const CQoElem& piece, const CDtLine& current, int,
                        int side, double, CQoElem* found, long* foundParam);
    // The boundary path from the current hatch line's end to the next hatch line's start:
    // that line's index, 0 when no boundary element is near, -1 on failure.
    static int GetSewLine(const CQoElemArray& lines, int loop, const CQoElemArray& boundary, const CDtLine& current,
                          int index, int& side, double tolerance, CQoElemArray* path, CQoElem* found,
                          long* foundParam);

    // --- self-crossing chains --------------------------------------------------------------
    static int CrossDivide2(CQoElemLoopArray* a, CQoElemLoopArray* b, const CQoElemArray* chain,
                            CDPointArray* crossings);
    static int SelfCrossDivide2CheckDir(CQoElemLoopArray* a, int dir, int = 0);
    // The loops the chain falls into at its self-crossings; their number.
    int SelfCrossDivide(const CQoElemArray& chain, const CQoElemArray* reference, double tolerance, int mode);

    // Joins the hatch lines (parameters as HatchingFunc gives them) and pieces of the loops
    // into one path from line `first`; hatch lines enter the path with both loop indices
    // plus 1. 1 when the walk ends normally, 0 on failure.
    static int SewHatching(const CQoElemLoopArray& loops, CQoElemArray& lines, double x, CQoElemArray* path,
                           int* startLoop, int first);

protected:
    CQoElemArray* FindLoopStartPoint(const DPoint* p, int* index);
    CQoElemArray* FindLoopEndPoint(const DPoint* p, int* index);
    // The open loop that ends at p, or a new empty one appended.
    CQoElemArray* GetNextLoop(const DPoint* p);
    // Splices the holes of outline `index` (already bridged) into it.
    int LoopSewDiv(CQoElemArray* outline, int index);
    // The repeated offset from generation depth on, the new loops enclosed by loop parent.
    int Offset(const CQoElemArray& chain, int parent, int depth, int limit, double x, int side, unsigned long flags);
    // Routes along and between loops for the hatch sewing.
    static int GetShortRoot(const CQoElemArray& loop, const DPoint* from, const DPoint* to, CQoElemArray* out);
    static int FindNextRoot(const CQoElemLoopArray& loops, const CQoElemArray& lines, int loop, int target,
                            int previous, CQoElemArray* out);
    static int GetMoveRoot(const CQoElemLoopArray& loops, const CQoElemArray& sub, const CQoElem& last, long lastParam,
                           const DPoint* target, int targetLoop, CQoElemArray* out);

private:
    void CheckIndex(int i) const;
    // The loops' section values, outlines added and holes subtracted; lengths added.
    CQoElemArray::Section SumSections() const;

    std::vector<CQoElemArray*> m_loops;
};
