// The shrink-wrap: turns loose lines of a working element set into the outline they
// enclose inside a closed boundary. Lines lying on one another are joined, the crossings
// inside the boundary found, line ends inside the boundary pulled back to the crossings,
// inner lines that reach no corner of the outline deleted, and lines cut at their
// crossings so that only the outer pieces stay. Everything is changed in place in the
// working set; a failed or cancelled run leaves a partly processed set.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/geom/point_array.h"
#include "platform/mfc/object.h"

struct ArrangeParam;
class CQoDtbRecord;
class CQoSyncUI;
class CQoWorkDtb;

// A crossing of two lines. Status bits: 1 an inner crossing of both, 2 an end of one of
// them, 4 an end of both (a corner of the outline).
struct ShrinkWrapPoint {
    std::int32_t nElemNo1 = 0;
    std::int32_t nElemNo2 = 0;
    DPoint pt{0.0, 0.0};
    std::uint16_t wStatus = 1;
};

class CZuCvShrinkWrapPtArray : public CObject {
public:
    CZuCvShrinkWrapPtArray() = default;
    CZuCvShrinkWrapPtArray(const CZuCvShrinkWrapPtArray& other);
    CZuCvShrinkWrapPtArray& operator=(const CZuCvShrinkWrapPtArray&) = delete;
    ~CZuCvShrinkWrapPtArray() override { RemoveAll(); }

    // The new index, or -1 when the pair (either order) already has an equal point.
    int AddPoint(int elem1, int elem2, const DPoint& point);
    int Find(int elem1, int elem2, const DPoint& point) const;
    void Remove(int elem);
    void Remove(int elem1, int elem2, const DPoint& point);
    void RemoveAll();
    int GetCount() const { return static_cast<int>(m_points.size()); }
    const ShrinkWrapPoint* GetAt(int index) const;
    ShrinkWrapPoint* RefAt(int index);
    // The points of the element (any, for a negative one) whose status has a bit of the
    // mask, in order: 1 when there are any.
    int GetPoints(int elem, CDPointArray& out, std::uint16_t mask) const;
    // 1 -> 2 -> 4 for the element's entries at the point.
    void SetTipStatus(int elem, const DPoint& point);

private:
    std::vector<ShrinkWrapPoint*> m_points;
};

class CZuCvShrinkWrap : public CObject {
public:
    // Decides whether a pair of elements is looked at (0 skips it).
    using PairFilter = std::function<int(CQoWorkDtb*, CQoDtbRecord*, CQoDtbRecord*)>;
    // A pair step of the pair loop; a negative answer ends it.
    using PairFunc = int (*)(CQoDtbRecord* first, CQoDtbRecord* second, void* context);

    // The boundary is made closed.
    CZuCvShrinkWrap(CQoWorkDtb* work, CDtPolyLine& boundary, PairFilter filter, CQoSyncUI* progress);

    // Every step in order, stopping at the first that fails: the last step's result.
    int DoShrinkWrap();
    int IsAbort() const;

    // 1 when every top-level element is a line.
    int ElemCheck();
    int BindLine();
    // The crossings inside the boundary into the emptied array: their number, -1 when the
    // pair loop failed.
    int GetAllCrossPoints(CZuCvShrinkWrapPtArray& points);
    int FlexLine(CZuCvShrinkWrapPtArray& points);
    int MakeOutShape(CZuCvShrinkWrapPtArray& points);
    int RemoveAllCross(CZuCvShrinkWrapPtArray& points);
    // Calls the function for every pair of readable, undeleted elements.
    int DtbLoopRead(PairFunc function, void* context);

private:
    struct LoopContext;

    // The boundary in the coordinates of the element's base database.
    CDtPolyLine TranslateBoundary(const CQoDtbRecord& record) const;
    const ArrangeParam* BaseArrangement(const CQoDtbRecord& record) const;
    int BaseLink(const CQoDtbRecord& record, int& baseDtb, int& baseElem) const;
    void ShowProgress(unsigned textId) const;
    void StepProgress(long elemNo) const;
    // Splits the line into (start, first crossing) and (last crossing, end).
    void SplitOuter(CQoDtbRecord& record, const CDPointArray& sorted);

    void RectOutTip(CQoDtbRecord& record, CDPointArray crossings);
    void RectInOnsideTip(CQoDtbRecord& record, const CZuCvShrinkWrapPtArray& points);
    void RectIn(CQoDtbRecord& record, const CZuCvShrinkWrapPtArray& points);

    static int BindLineFunc(CQoDtbRecord* first, CQoDtbRecord* second, void* context);
    static int GetCrossPointFunc(CQoDtbRecord* first, CQoDtbRecord* second, void* context);
    static int FlexLineFunc(std::uint32_t flags, CQoDtbRecord* record, int baseDtb, int baseElem, int step, long user);
    static int RemoveUnOutShapeFunc(std::uint32_t flags, CQoDtbRecord* record, int baseDtb, int baseElem, int step,
                                    long user);

    CQoWorkDtb* m_pWorkDtb;
    CDtPolyLine& m_Boundary;
    PairFilter m_Filter;
    CQoSyncUI* m_pProgress;
};
