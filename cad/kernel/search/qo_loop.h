// CQoLoop: a chain of lines and arcs that bounds an area (the outline of a hatching, a
// traced closed area, a region being offset or combined), with what the loop operations
// keep about it: its rectangle and length, its sense (-1 counter-clockwise, an outline;
// +1 clockwise, a hole; 0 not yet known), the loop containing it (an index into the same
// loop array, -1 none), how many loops it contains, the loop it was made from, condition
// bits for the caller, operation flags and the crossings found with other loops.
//
// Condition bit 0: not written, copied unchanged by an offset; bit 1: an open chain with it
// is not sewn and, as a candidate container of an open chain, is tested with the plain
// point test. The others are the caller's.
#pragma once

#include <cstdint>
#include <vector>

#include "cad/kernel/geom/dt_arc_line.h"

class CQoDtbRecord;
class CQoElemArray;


class CQoLoop : public CDtArcLine {
    VT_DECLARE_DYNCREATE(CQoLoop)

public:
    struct CrossInfo {
        DPoint Point;
        double Length;
        int Loop;
    };
    using CrossList = std::vector<CrossInfo>;

    // Operation flags.
    enum : std::uint32_t {
        kFixOutLoop = 0x1,
        kNoDistCheck = 0x2,
        kNoCrossLoopBind = 0x4,
        kDivide = 0x10,
        kBindInc = 0x20,
        kBindSame = 0x40,
        kKeep = 0x80,  // never removed by the containment pass
        kBindOut = 0x100,
    };

    CQoLoop() { Reset(); }
    explicit CQoLoop(const CQoDtbRecord* node) { CreateLoop(node); }
    explicit CQoLoop(const CQoElemArray& elems) { *this = elems; }
    CQoLoop(const CQoLoop& o);
    CQoLoop& operator=(const CQoLoop& o);
    CQoLoop& operator=(const CDtArcLine& chain);
    CQoLoop& operator=(const CQoElemArray& elems);
    ~CQoLoop() override = default;

    // Fills the loop from a fixed loop node and its children: 1, or 0 without a database
    // controller or when the walk of the children fails.
    int CreateLoop(const CQoDtbRecord* node);

    // Empties the chain and resets every field; the crossing list stays.
    void Reset();
    // Recomputes from the chain: bit 0 the rectangle, bit 1 the length.
    void ResetInfo(unsigned long flags);

    void GetMaxRect(DRect* out) const { *out = m_rect; }
    // Null when the rectangle is empty.
    const DRect* GetMaxRect() const { return IsRectEmpty(m_rect) ? nullptr : &m_rect; }
    void SetMaxRect(const DRect& r) { m_rect = r; }
    // -1 an empty rectangle, 0 the point in it (edges included), 1 outside.
    int CheckMaxRect(const DPoint* p) const;
    int IsOutSideMaxRect(const DRect* r) const;
    static bool IsRectEmpty(const DRect& r) { return r.Max.x < r.Min.x; }
    // Grows r to hold by; an empty by adds nothing, an empty r becomes by.
    static void UnionRect(DRect* r, const DRect& by);

    double GetLength() const { return m_length; }
    void SetLength(double l) { m_length = l; }
    int GetDir() const { return m_dir; }
    void SetDir(int d) { m_dir = d; }
    std::uint32_t GetCondition() const { return m_condition; }
    void SetCondition(std::uint32_t c) { m_condition = c; }
    void ConditionON(std::uint32_t bits) { m_condition |= bits; }
    void ConditionOFF(std::uint32_t bits) { m_condition &= ~bits; }
    int GetInclude() const { return m_include; }
    void SetInclude(int i) { m_include = i; }
    int GetIncludeCount() const { return m_includeCount; }
    void SetIncludeCount(int n) { m_includeCount = n; }
    int GetSrcIndex() const { return m_srcIndex; }
    void SetSrcIndex(int i) { m_srcIndex = i; }
    std::uint32_t GetFlags() const { return m_flags; }
    void SetFlags(std::uint32_t f) { m_flags = f; }

    int IsOutLoop() const { return m_dir < 0 || m_include < 0 ? 1 : 0; }
    // An including index of 0 does not count.
    int IsInLoop() const { return m_dir > 0 || m_include > 0 ? 1 : 0; }
    int IsFixOutLoop() const { return Flag(kFixOutLoop); }
    int IsNoDistCheck() const { return Flag(kNoDistCheck); }
    int IsNoCrossLoopBind() const { return Flag(kNoCrossLoopBind); }
    int IsDivide() const { return Flag(kDivide); }
    int IsBindInc() const { return Flag(kBindInc); }
    int IsBindSame() const { return Flag(kBindSame); }

    // Reverses the chain and negates the direction.
    void Turn();
    CQoLoop& operator+=(const DPoint& v);
    CQoLoop& operator-=(const DPoint& v);
    CQoLoop& operator*=(double k);
    CQoLoop& operator/=(double k);
    // Rectangle and length each within the error distance.
    int operator==(const CQoLoop& o) const;
    int operator!=(const CQoLoop& o) const { return *this == o ? 0 : 1; }

    // The first piece from start that crosses the element, with its crossing points; -1
    // when none. From start 0 or below, rectangles apart decide at once.
    int FindCrossElem(const DtEllipse* e, int start, DPoint* pts, int capacity, int* count) const override;
    int FindCrossElem(const DtArc* a, int start, DPoint* pts, int capacity, int* count) const override;
    int FindCrossElem(const DtLine* l, int start, DPoint* pts, int capacity, int* count) const override;

    int IsCross(const CQoLoop& other) const;
    // 1 inside; an open chain gives 0. A point on the loop: see the .cpp.
    int IsInSide(const DPoint* p) const;
    // mode 0: on the loop counts as outside, 1: as inside, 2: gives 2.
    int IsInSide(const DPoint* p, int mode) const;
    // Whether other lies inside this loop.
    int IsInSide(const CQoLoop& other) const;
    // 1 inside, 0 outside, 2 crossing or lying wholly on this loop.
    int IsInSide2(const CQoLoop& other) const;

    using CDtArcLine::GetCrossPoint;
    int GetCrossPoint(const CQoLoop& other, CDPointArray* out) const;
    // The points of the crossing list in list order; their number.
    int GetCrossPoint(CDPointArray* out) const;

    // Records the crossings of the two loops in both lists; their number.
    int AddCrossInfo(CQoLoop* other, int index, int otherIndex);
    void AddCrossInfo(const CrossInfo& c) { m_cross.push_back(c); }
    // A negative index clears the list.
    void DelCrossInfo(int index);
    const CrossList& GetCrossInfo() const { return m_cross; }
    void SortCrossInfoLength();
    void SortCrossInfoX();
    static int LoopCrossInfoCompareLength(const CrossInfo& a, const CrossInfo& b);
    static int LoopCrossInfoCompareX(const CrossInfo& a, const CrossInfo& b);

    void DebugDraw() const {}

private:
    int Flag(std::uint32_t bit) const { return (m_flags & bit) != 0 ? 1 : 0; }
    // This rectangle and r apart, after widening (shrink 0) or shrinking (1) a copy of
    // this rectangle by the error distance.
    bool ApartWithMargin(const DRect& r, int shrink) const;
    // Both rectangles non-empty and apart.
    bool RectsApart(const CQoLoop& other) const;

    DRect m_rect{{1, 1}, {-1, -1}};
    double m_length = 0.0;
    std::int32_t m_dir = 0;
    std::uint32_t m_condition = 0;
    std::int32_t m_include = -1;
    std::int32_t m_includeCount = 0;
    std::int32_t m_srcIndex = -1;
    std::uint32_t m_flags = 0;
    CrossList m_cross;
};
